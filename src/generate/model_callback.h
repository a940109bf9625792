// The type of the functions that receive the answer sets the model
// generator accepts: plain printing, brave and cautious reasoning, and the
// front ends each install one.
#pragma once

#include "core/atomset.h"
#include "core/ginterpret.h"

class MODEL_GENERATOR;

// Called once per accepted answer set; false ends the search. When
// grounding alone decided the program, generator and ginterpret are null.
using MODEL_CALLBACK = bool (*)(MODEL_GENERATOR* generator, const INTERPRET* interpret,
                                const GINTERPRET* ginterpret);

// Counts an answer set the callback has made final (printed, or used):
// stops the first-answer timer on the first, and ends the search once -n
// answer sets are counted.
void CountAnswerSet(MODEL_GENERATOR* generator);
