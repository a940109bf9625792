// Instantiation phase of the run (placeholder until the grounder lands).
#include <iostream>

#include "driver/messages.h"
#include "driver/phases.h"

void RunGroundingPhase(bool builtinsUsed)
{
    std::cerr << "Error: instantiation is not available in this build yet." << std::endl;
    SafeExit(1);
}
