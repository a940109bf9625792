// Entry point: one run is one job, carried out phase by phase.
#include "driver/pipeline.h"

int main(int argc, char** argv) { return RunKelto(argc, argv); }
