// Error reporting and the orderly exit.
#include "base/messages.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "base/options.h"

std::string WhoAmI = "kelto";
std::string parser_file;
unsigned parser_line = 0;
unsigned parser_errors = 0;
bool ParserStateInternal = true;
void (*SafeExitHook)(int status) = nullptr;

void yyerror(const char* message)
{
    std::cout.flush();
    if (ParserStateInternal) {
        std::cerr << "Internal parser invocation: " << message << "." << std::endl;
        return;
    }
    if (OptionVerbosity) std::cerr << WhoAmI << " (";
    if (!parser_file.empty()) std::cerr << parser_file << ": ";
    std::cerr << "line " << parser_line;
    if (OptionVerbosity) std::cerr << ")";
    std::cerr << ": " << message << "." << std::endl;
}

void parseError(const std::string& message)
{
    yyerror(message.c_str());
    ++parser_errors;
}

void ReportError(std::string_view text)
{
    std::cout.flush();
    std::cerr << text << std::endl;
}

void ExitWithError(std::string_view text, int status)
{
    ReportError(text);
    SafeExit(status);
}

void TerminateWithError(std::string_view text, int status)
{
    ReportError(text);
    exit(status);
}

void InternalError(const char* what)
{
    std::cout.flush();
    std::cerr << std::endl
              << "An internal error occurred (" << what << ")." << std::endl
              << "Please report this to the Kelto maintainers, together with the input that caused it." << std::endl;
    exit(99);
}

void SafeExit(int status)
{
    if (SafeExitHook) SafeExitHook(status);
    if (OptionWait) {
        std::cout << std::endl;
        char buffer[1024];
        if (!fgets(buffer, sizeof buffer, stdin)) buffer[0] = 0;
    }
    // Answers that could not be written must not end as a success.
    std::cout.flush();
    if (std::cout.fail() || fflush(stdout) != 0 || ferror(stdout)) {
        std::cerr << "Error: could not write the output." << std::endl;
        exit(status == 0 ? 1 : status);
    }
    exit(status);
}
