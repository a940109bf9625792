// The later phases of a run, each owned by its subsystem's driver code.
#pragma once

// Instantiation and what follows it (-instantiate printing, the answer set
// decided by grounding alone, or the search). Never returns.
[[noreturn]] void RunGroundingPhase(bool builtinsUsed);

// Model generation over the ground program and the end of the run.
// Never returns.
[[noreturn]] void RunSearchPhase(bool headCycleFree);
