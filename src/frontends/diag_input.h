// What the hypothesis (.hyp) and observation (.obs) files hold once read:
// the hypotheses in reading order (position i is element i-1) with their
// weights, and the observations, ground atoms possibly default-negated.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

#include "core/program.h"

struct WEIGHTEDATOM {
    ATOM atom;            // ground
    uint64_t weight = 0;  // as written (whole units); 0 when none was given
};

extern std::vector<WEIGHTEDATOM> diagH;  // hypotheses in reading order
extern std::vector<LITERAL> diagO;       // observations in reading order

// Reads one hypothesis file (observations false) or observation file to
// its end; the caller sets parser_file and parser_line. Errors are
// reported through yyerror and counted in parser_errors. A weight that
// does not fit the selected variant ends the run with status 1.
void ReadDiagnosisFile(std::istream& in, bool observations);

// Makes the atom's predicate an IDB predicate, moving its facts from EDB
// to IDB as rules without body: the generated rules may derive it.
void setAtomIDB(const ATOM& atom);

// Forgets the hypotheses and observations read (for tests, which read
// many inputs in one process).
void ResetDiagnosisInput();
