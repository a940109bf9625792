// The planning front end as the driver sees it: reading ".plan" files, the
// hooks after parsing and after grounding, the model callback that prints
// plans and the check callback that keeps only secure ones.
#pragma once

#include <istream>

#include "generate/model_callback.h"

// Reads one ".plan" file (the caller sets parser_file and parser_line);
// errors are reported with their line and counted in parser_errors.
void ReadPlanFile(std::istream& in);

// Checks the background program and translates the planning problem into
// rules, constraints, weak constraints and facts of the main language.
void PlanCallbackAfterParsing();
// Classifies the ground atoms, forbids $abs and tests the ground domain
// for mux-stratification (secure and interactive modes).
void PlanCallbackAfterGrounding();

// Prints each plan; in interactive mode asks whether to check it and
// whether to go on.
bool PlanCallback(MODEL_GENERATOR* generator, const INTERPRET* interpret, const GINTERPRET* ginterpret);
// In secure mode rejects candidates whose plan is not secure.
bool PlanCallbackCheck(MODEL_GENERATOR* generator, const INTERPRET* interpret, const GINTERPRET* ginterpret);

// Security checks run and the ones answered from the plan cache.
extern unsigned planCheckCounter;
extern unsigned planCacheHit;

// Forgets everything read and decided for planning (for tests that run
// several problems in one process).
void ResetPlanning();
