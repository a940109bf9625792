// Search phase of the run (placeholder until the model generator lands).
#include <iostream>

#include "driver/messages.h"
#include "driver/phases.h"

void RunSearchPhase(bool headCycleFree)
{
    std::cerr << "Error: answer-set search is not available in this build yet." << std::endl;
    SafeExit(1);
}
