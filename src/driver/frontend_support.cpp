// The message for a front end that this build does not contain, so that
// selecting one ends the run plainly instead of half-working.
#include "driver/frontend_support.h"

#include <iostream>

#include "base/messages.h"

void FrontendNotSupported(const char* what)
{
    ExitWithError(std::string("Error: ") + what + " is not supported in this build.");
}
