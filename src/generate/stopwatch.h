// An accumulating wall-clock stopwatch for the search's own timings
// (initialisation, well-founded model, choices, checks, callbacks).
#pragma once

#include <ostream>

struct STOPWATCH {
    long sec = 0;   // accumulated seconds
    long usec = 0;  // accumulated microseconds, normally 0..999999
    bool running = false;

    void start();
    void stop();
    void reset() { sec = usec = 0; running = false; }
    STOPWATCH& operator+=(const STOPWATCH& o);
    STOPWATCH& operator-=(const STOPWATCH& o);
};

// "s.uuuuuu", or "TIMING ERROR." for a negative time.
std::ostream& operator<<(std::ostream& out, const STOPWATCH& t);
