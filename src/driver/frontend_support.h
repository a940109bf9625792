// Front ends that this build does not contain: one message for all of them.
#pragma once

// Writes "Error: <what> is not supported in this build." to the error
// stream and ends the run with status 1.
[[noreturn]] void FrontendNotSupported(const char* what);
