// Query handling (placeholder until query answering lands).
#include "driver/query.h"

#include <iostream>

#include "core/program.h"
#include "driver/options.h"

bool HandleQuery()
{
    if (!Query) {
        if (OptionFrontend == 1 || OptionFrontend == 2) {
            std::cerr << "No query supplied. Cannot continue." << std::endl;
            return false;
        }
        return true;
    }
    std::cerr << "Error: queries are not available in this build yet." << std::endl;
    return false;
}
