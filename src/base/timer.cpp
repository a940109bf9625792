// Wall-clock timing by the time of day. A failing clock leaves the counters
// as they are and says so; a timer it spoiled may turn negative and then
// prints "TIMING ERROR." instead of a time.
#include "base/timer.h"

#include <sys/time.h>

#include <cstdio>
#include <iostream>

TIMER timer[TIMER_SLOTS];

namespace {

// One step suffices: both operands of every addition are normalised.
void normalise(TIMER& t)
{
    if (t.usec < 0) {
        --t.sec;
        t.usec += 1000000;
    } else if (t.usec > 999999) {
        ++t.sec;
        t.usec -= 1000000;
    }
}

bool timeOfDay(timeval& now)
{
    if (gettimeofday(&now, nullptr) == 0) return true;
    std::cerr << "Warning: gettimeofday failed, timing results will be wrong\n";
    return false;
}

}  // namespace

void TIMER::start()
{
    running = true;
    timeval now;
    if (!timeOfDay(now)) return;
    sec -= now.tv_sec;
    usec -= static_cast<int32_t>(now.tv_usec);
    normalise(*this);
}

void TIMER::stop()
{
    running = false;
    timeval now;
    if (!timeOfDay(now)) return;
    sec += now.tv_sec;
    usec += static_cast<int32_t>(now.tv_usec);
    normalise(*this);
}

TIMER& TIMER::operator+=(const TIMER& other)
{
    sec += other.sec;
    usec += other.usec;
    normalise(*this);
    return *this;
}

TIMER& TIMER::operator-=(const TIMER& other)
{
    sec -= other.sec;
    usec -= other.usec;
    normalise(*this);
    return *this;
}

TIMER operator+(TIMER a, const TIMER& b) { return a += b; }
TIMER operator-(TIMER a, const TIMER& b) { return a -= b; }

std::ostream& operator<<(std::ostream& out, const TIMER& t)
{
    if (t.sec < 0 || t.usec < 0) return out << "TIMING ERROR.";
    char text[40];
    snprintf(text, sizeof text, "%lld.%06d", static_cast<long long>(t.sec), static_cast<int>(t.usec));
    return out << text;
}
