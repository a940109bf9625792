// TIMER, an accumulating wall-clock stopwatch, and the driver's phase timers.
// start() subtracts the time of day and stop() adds it, so one timer sums
// any number of start/stop pairs without remembering when it was started.
#pragma once

#include <cstdint>
#include <ostream>

struct TIMER {
    int64_t sec = 0;   // accumulated seconds (64 bits: the time of day passes through it)
    int32_t usec = 0;  // accumulated microseconds, normally 0..999999
    bool running = false;

    void start();  // on a clock failure: a warning, counters unchanged
    void stop();
    void reset() { *this = TIMER(); }
    TIMER& operator+=(const TIMER& other);
    TIMER& operator-=(const TIMER& other);
};
TIMER operator+(TIMER a, const TIMER& b);
TIMER operator-(TIMER a, const TIMER& b);

// "s.uuuuuu" (six digits), or "TIMING ERROR." for a negative time.
std::ostream& operator<<(std::ostream& out, const TIMER& t);

// The driver's phase timers, in the order the final statistics name them.
enum TIMER_SLOT : unsigned {
    TIMER_PARSING,
    TIMER_REWRITING_BASIC,
    TIMER_REWRITING_PROJECTION,
    TIMER_SUBSUMPTION_CHECKING,
    TIMER_INSTANTIATION,
    TIMER_DEPGRAPH,
    TIMER_POSTPROCESSING,  // run by the grounder
    TIMER_CONSTRAINTS,     // run by the grounder
    TIMER_TOTAL,           // from the start of the run until the search is set up
    TIMER_SLOTS
};
extern TIMER timer[TIMER_SLOTS];
