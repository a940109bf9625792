// Printed form of answer sets and costs, and the model callback type that
// the search hands every accepted answer set to.
#pragma once

#include <ostream>

#include "core/atomset.h"
#include "core/ginterpret.h"

class MODEL_GENERATOR;

// Called once per accepted answer set; false ends the search. When
// grounding alone decided the program, generator and ginterpret are null.
using MODEL_CALLBACK = bool (*)(MODEL_GENERATOR* generator, const INTERPRET* interpret,
                                const GINTERPRET* ginterpret);

// The callbacks chosen by the driver for the selected front end.
extern MODEL_CALLBACK ModelCallback;
extern MODEL_CALLBACK CheckCallback;

// Writes "{...}" with the visible facts (unless -nofacts), the atoms that
// grounding decided, and the true ground atoms; no line end.
void printModel(std::ostream& out, const INTERPRET* interpret, const GINTERPRET* ginterpret);

// "<[3:1],[1.500:2]>", or "<0>" without levels.
void printCost(std::ostream& out, const COST& cost);
