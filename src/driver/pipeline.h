// The fixed sequence of phases of one run.
#pragma once

// Runs one job for the command line; returns the status main ends with when
// the run stops before reading input (otherwise it ends through SafeExit).
int RunKelto(int argc, char** argv);

// Hooks a front end sets: after parsing (to build its program) and after
// grounding (to inspect the instantiation). Null when unused.
extern void (*CallbackAfterParsing)();
extern void (*CallbackAfterGrounding)();
