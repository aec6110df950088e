#pragma once
// Durations of phases and heuristics are wall-clock seconds from a monotonic clock.
// (The C runtime's clock() is CPU time on Linux, summed over all threads, and would
// overstate every parallel phase.)
#include <chrono>

inline double steady_seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
