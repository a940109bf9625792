// The phase sequence of one run (placeholder until the driver lands).
#include "driver/pipeline.h"

#include "core/atom.h"

int RunKelto(int argc, char** argv)
{
    registerBuiltins();
    return 0;
}
