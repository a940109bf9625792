// Signal handlers of interrupted and time-limited runs, and the timer that
// spaces the writes of answer sets. The handlers only store flags or write
// a fixed line and _exit, which is all that is safe inside a handler; the
// search does the rest at its next poll.
#include "base/interrupts.h"

#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>

#include "base/messages.h"

volatile std::sig_atomic_t StopRequested = 0;
volatile std::sig_atomic_t SearchAttention = 0;

namespace {

// The longest an answer set waits in the output buffer, in CPU time of the
// search (the timer runs while the search does).
constexpr long WRITE_INTERVAL_USEC = 20000;

volatile std::sig_atomic_t writeTimerArmed = 0;
bool outputPending = false;
bool outputBroken = false;

volatile std::sig_atomic_t searchStoppable = 0;

int statusOf(int signal)
{
    switch (signal) {
    case SIGALRM:
        return STATUS_TIME_LIMIT;
    case SIGINT:
        return STATUS_INTERRUPTED;
    default:
        return STATUS_TERMINATED;
    }
}

[[noreturn]] void endNow(int status)
{
    const char* message = StopMessage(status);
    ssize_t written = write(STDERR_FILENO, message, strlen(message));
    written = write(STDERR_FILENO, "\n", 1);
    (void)written;
    _exit(status);
}

void onStopSignal(int signal)
{
    int status = statusOf(signal);
    if (!searchStoppable || (signal == SIGINT && StopRequested)) endNow(status);
    if (!StopRequested) StopRequested = status;
    SearchAttention = 1;
}

void onWriteTimer(int)
{
    writeTimerArmed = 0;
    SearchAttention = 1;
}

void handle(int signal, void (*handler)(int) = onStopSignal)
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

void armWriteTimer()
{
    static bool handled = false;
    if (!handled) handle(SIGVTALRM, onWriteTimer);
    handled = true;
    itimerval interval{};
    interval.it_value.tv_usec = WRITE_INTERVAL_USEC;
    writeTimerArmed = 1;
    setitimer(ITIMER_VIRTUAL, &interval, nullptr);
}

void writePending()
{
    if (!outputPending) return;
    outputPending = false;
    if (!FlushOutput()) outputBroken = true;
    else armWriteTimer();
}


}  // namespace

bool AttendToSearch()
{
    SearchAttention = 0;
    writePending();
    if (StopRequested) SearchAttention = 1;  // every later poll stops too
    return StopRequested != 0 || outputBroken;
}

bool WriteResultsSoon()
{
    if (outputBroken) return false;
    if (writeTimerArmed) {
        outputPending = true;
        return !(std::cout.fail() || ferror(stdout));
    }
    outputPending = true;
    writePending();
    return !outputBroken;
}

void InstallStopHandlers(unsigned timeLimitSeconds)
{
    handle(SIGINT);
    handle(SIGTERM);
    if (timeLimitSeconds == 0) return;
    handle(SIGALRM);
    alarm(timeLimitSeconds);
}

void EnterStoppableSearch()
{
    searchStoppable = 1;
}

void LeaveStoppableSearch() { searchStoppable = 0; }

const char* StopMessage(int status)
{
    switch (status) {
    case STATUS_TIME_LIMIT:
        return "Time limit reached: the search did not finish.";
    case STATUS_INTERRUPTED:
        return "Interrupted: the search did not finish.";
    default:
        return "Terminated: the search did not finish.";
    }
}
