// Counting of the answer sets that model callbacks hand out, shared by the
// plain printing and the front ends' callbacks.
#include "generate/model_callback.h"

#include "generate/generator.h"

void CountAnswerSet(MODEL_GENERATOR* generator)
{
    ++generator->answerSetsPrinted;
    if (generator->answerSetsPrinted == 1 && generator->firstAnswerTimer.running) generator->firstAnswerTimer.stop();
    if (generator->maxModels != 0 && generator->maxModels == generator->answerSetsPrinted) generator->searchState = 1;
}
