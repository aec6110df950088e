#pragma once
// The progress dialog's gauge arithmetic without the toolkit. Progress events only set the
// dialog's `progress_arrived`; its 100 ms timer moves the gauge one step when it finds the flag
// set, so the gauge shows activity at most ten times a second however fast the run reports.

inline constexpr int k_progress_gauge_range = 100;

// One timer tick. `tick` is the next gauge value (0 to 100). When progress arrived since the
// last tick: gauge_value = tick, the flag cleared, tick advanced (100 wraps to 0), true.
// Otherwise false and nothing changes.
inline bool progress_gauge_tick(int& tick, bool& progress_arrived, int& gauge_value)
{
    if (!progress_arrived)
        return false;
    gauge_value = tick;
    progress_arrived = false;
    tick = (tick + 1) % (k_progress_gauge_range + 1);
    return true;
}
