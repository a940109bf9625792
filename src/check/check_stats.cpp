// The model checker's own statistics: its worst single check times and the
// largest candidate set that reached the satisfiability solver, kept for the
// whole run and printed with the search timers.
#include <iostream>

#include "check/check.h"
#include "check/check_steps.h"

long double global_worst_time = 0;
long double global_worst_inner_time = 0;
unsigned global_max_rwiplus = 0;

WORST_TIME::~WORST_TIME()
{
    std::chrono::duration<long double> elapsed = std::chrono::steady_clock::now() - start;
    if (elapsed.count() > worst) worst = elapsed.count();
}

void ModelCheckerStats(std::ostream& out)
{
    out << "Worst single MC time      : " << global_worst_time << "s" << std::endl;
    out << "Worst single inner MC time: " << global_worst_inner_time << "s" << std::endl;
    out << "Max. atoms for inner MC   : " << global_max_rwiplus << std::endl;
}

void ModelCheckerStats() { ModelCheckerStats(std::cerr); }
