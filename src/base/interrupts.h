// Interrupted and time-limited runs, and answer sets that reach a reader
// promptly: SIGINT, SIGTERM and the alarm of --time-limit= ask the search to
// stop at its next safe point, and a short timer asks it to write the
// answer sets printed since the last write. The engines poll SearchAttention
// once per decision. Outside the search a stop signal ends the run at once.
// The exit status tells a complete answer from a partial one.
#pragma once

#include <csignal>

// Exit statuses of a run that did not finish.
constexpr int STATUS_TIME_LIMIT = 124;
constexpr int STATUS_INTERRUPTED = 130;
constexpr int STATUS_TERMINATED = 143;

// 0 while the run may go on, else the status the run is to end with. Set
// only by the signal handlers.
extern volatile std::sig_atomic_t StopRequested;
// Nonzero when a stop or a write of pending output waits for the search's
// next safe point, where the engine calls AttendToSearch.
extern volatile std::sig_atomic_t SearchAttention;
// Writes pending answer sets; true when the search is to end now (a stop
// request, or output that can no longer be written).
bool AttendToSearch();

// After an answer set was printed: the first one is written at once, later
// ones at most one write per short interval (a write per answer set would
// slow enumeration into a file down several times). Returns false once the
// output cannot be written.
bool WriteResultsSoon();

// Installs the handlers of SIGINT and SIGTERM, and the alarm after
// timeLimitSeconds (0: none).
void InstallStopHandlers(unsigned timeLimitSeconds);
// Between these two calls a signal only sets StopRequested; elsewhere it
// ends the process with its status and the line of StopMessage. A second
// SIGINT always ends the process at once.
void EnterStoppableSearch();
void LeaveStoppableSearch();

// The line for the error stream that says why the run did not finish.
const char* StopMessage(int status);
