// The diagnosis front end: abductive diagnosis (-FD, -FDmin, -FDsingle,
// -FDmincost) and consistency-based diagnosis after Reiter (-FR, -FRmin,
// -FRsingle). The theory is the program read; the hypotheses and
// observations come from .hyp and .obs files (frontends/diag_input.h).
#pragma once

#include <vector>

#include "core/program.h"
#include "frontends/diag_input.h"
#include "generate/model_callback.h"

// The variants, the values of FDiag.
enum DIAG_VARIANT : int { DIAG_GENERAL = 0, DIAG_MINIMAL = 1, DIAG_SINGLE = 2, DIAG_MINCOST = 3 };

// Adds to the program the rules, constraints and weak constraints whose
// answer sets are the diagnoses: hypothesis i is chosen when _sol(i)
// holds. Called once after parsing, before the consistency constraints
// and the query handling. A theory the variant cannot handle ends the run
// with a message and status 1.
void CreateDiagnosis(RULES& idb, const std::vector<WEIGHTEDATOM>& hypotheses, const std::vector<LITERAL>& observations);

// Model callback: prints "Diagnosis:" and the chosen hypotheses, once per
// set of chosen positions however many answer sets carry it; each printed
// diagnosis counts against -n.
bool DiagCallback(MODEL_GENERATOR* generator, const INTERPRET* interpret, const GINTERPRET* ginterpret);

// Forgets the generated predicates and the diagnoses printed (for tests).
void ResetDiagnosis();
