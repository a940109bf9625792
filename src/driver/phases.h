// The phases of a run after rewriting, each owned by its subsystem's driver
// code. Each returns what it decided; the pipeline ends the run.
#pragma once

// What a phase decided: go on with the next phase, or end the run with a
// status (statistics, when asked for, are printed already).
struct PhaseOutcome {
    bool endsRun = false;
    int status = 0;
    static PhaseOutcome next() { return {}; }
    static PhaseOutcome end(int status) { return {true, status}; }
};

// Instantiation: grounding, the ground debug printouts, freezing the ground
// atoms, the cost bound against the facts, --depgraph and -instantiate.
// Goes on when the ground program is to be answered.
PhaseOutcome RunGroundingPhase(bool builtinsUsed);

// The non-ground program shows that the ground one has no head cycle.
bool ProgramKnownHeadCycleFree();

// No ground rule is left: grounding decided the only candidate, which is
// printed or handed to the front end. Returns the status of the run.
int AnswerFromGrounding();

// Model generation over the ground program; returns the status of the run.
int RunSearchPhase(bool headCycleFree);
