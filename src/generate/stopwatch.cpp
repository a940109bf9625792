// Wall-clock stopwatch: start subtracts the time of day, stop adds it, so
// one stopwatch accumulates over many start/stop pairs.
#include "generate/stopwatch.h"

#include <sys/time.h>

#include <cstdio>
#include <iostream>

// Keeps a time as a seconds and microseconds pair that every arithmetic step ends by normalising.
// One carry is enough, since two values in 0..999999 add up to at most 1999998 and differ by at
// least -999999; 5 s and -200000 us become 4 s and 800000 us.
static void normalise(STOPWATCH& t)
{
    if (t.usec < 0) {
        --t.sec;
        t.usec += 1000000;
    } else if (t.usec > 999999) {
        ++t.sec;
        t.usec -= 1000000;
    }
}

static bool now(timeval& tv)
{
    if (gettimeofday(&tv, nullptr) == 0) return true;
    std::cerr << "Warning: gettimeofday failed, timing results will be wrong\n";
    return false;
}

void STOPWATCH::start()
{
    running = true;
    timeval tv;
    if (!now(tv)) return;
    sec -= tv.tv_sec;
    usec -= tv.tv_usec;
    normalise(*this);
}

void STOPWATCH::stop()
{
    running = false;
    timeval tv;
    if (!now(tv)) return;
    sec += tv.tv_sec;
    usec += tv.tv_usec;
    normalise(*this);
}

STOPWATCH& STOPWATCH::operator+=(const STOPWATCH& o)
{
    sec += o.sec;
    usec += o.usec;
    normalise(*this);
    return *this;
}

STOPWATCH& STOPWATCH::operator-=(const STOPWATCH& o)
{
    sec -= o.sec;
    usec -= o.usec;
    normalise(*this);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const STOPWATCH& t)
{
    // Between start and stop the pair holds a negated time of day, so printing a running stopwatch
    // gives the error text.
    if (t.sec < 0 || t.usec < 0) return out << "TIMING ERROR.";
    char buf[64];
    snprintf(buf, sizeof buf, "%ld.%06ld", t.sec, t.usec);
    return out << buf;
}
