// The message for a front end that this build does not contain, so that
// selecting one ends the run plainly instead of half-working.
#include "driver/frontend_support.h"

#include <iostream>

#include "driver/messages.h"

void FrontendNotSupported(const char* what)
{
    std::cout.flush();
    std::cerr << "Error: " << what << " is not supported in this build." << std::endl;
    SafeExit(1);
}
