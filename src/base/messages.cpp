// Error reporting and the orderly exit.
#include "base/messages.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>

#include "base/options.h"

std::string WhoAmI = "kelto";
std::string parser_file;
unsigned parser_line = 0;
unsigned parser_errors = 0;
bool ParserStateInternal = true;
void (*SafeExitHook)(int status) = nullptr;
void (*DocumentExitHook)(int status) = nullptr;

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

// The cap is checked before an error is reported, so that every reported
// error keeps the lines that follow it (the unsafe variables).
void parseError(const std::string& message)
{
    if (parser_errors >= MAX_PARSE_ERRORS) {
        ReportError("Too many errors (" + std::to_string(MAX_PARSE_ERRORS) + "), stopping here.");
        TerminateWithError("Aborting due to parser errors.");
    }
    yyerror(message.c_str());
    ++parser_errors;
}

std::string SourceLocation()
{
    if (ParserStateInternal) return "";
    return (parser_file.empty() ? "" : parser_file + ": ") + "line " + std::to_string(parser_line) + ": ";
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

// Nothing may be allocated here: the line is written straight to the
// error stream. Answer sets already printed have been flushed.
static void outOfMemory()
{
    static const char message[] = "Error: out of memory.\n";
    fflush(stdout);
    ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    (void)written;
    _exit(1);
}

void InstallOutOfMemoryHandler() { std::set_new_handler(outOfMemory); }

void InternalError(const char* what)
{
    std::cout.flush();
    std::cerr << std::endl
              << "An internal error occurred (" << what << ")." << std::endl
              << "Please report this to the Kelto maintainers, together with the input that caused it." << std::endl;
    exit(99);
}

// The way standard tools end on a closed pipe: by SIGPIPE, with no message.
[[noreturn]] static void endOnClosedPipe()
{
    signal(SIGPIPE, SIG_DFL);
    raise(SIGPIPE);
    _exit(141);
}

// A write may have failed long before the failure is looked at, when errno
// says something else: a pipe whose reader is gone reports POLLERR.
static bool readerGone()
{
    pollfd out{STDOUT_FILENO, POLLOUT, 0};
    return poll(&out, 1, 0) == 1 && (out.revents & (POLLERR | POLLHUP)) != 0;
}

bool FlushOutput()
{
    std::cout.flush();
    errno = 0;
    bool flushed = fflush(stdout) == 0;
    if (flushed && !std::cout.fail() && !ferror(stdout)) return true;
    if (errno == EPIPE || readerGone()) endOnClosedPipe();
    return false;
}

void SafeExit(int status)
{
    if (SafeExitHook) SafeExitHook(status);
    if (DocumentExitHook) DocumentExitHook(status);
    if (OptionWait) {
        std::cout << std::endl;
        char buffer[1024];
        if (!fgets(buffer, sizeof buffer, stdin)) buffer[0] = 0;
    }
    // Answers that could not be written must not end as a success.
    if (!FlushOutput()) {
        std::cerr << "Error: could not write the output." << std::endl;
        exit(status == 0 ? 1 : status);
    }
    exit(status);
}
