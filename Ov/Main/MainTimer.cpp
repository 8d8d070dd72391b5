// The system timer period. The timer already ticks finely here: the query
// reports the clock's resolution, and asking for a period changes nothing.
#include <ctime>

#include "Ov/Main/Main.h"

static bool TimerGetDevCaps(u32* periodMin, u32* periodMax) {
    timespec resolution{};
    if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0)
        return false;
    *periodMin = (u32)(resolution.tv_sec * 1000 + resolution.tv_nsec / 1000000);
    *periodMax = 1000000;
    return true;
}

u32 MainTimerPeriodFromCaps(u32 periodMin, u32 periodMax) {
    const u32 period = periodMin < 1 ? 1 : periodMin;
    return period > periodMax ? periodMax : period;
}

bool MainTimerBeginPeriod(u32* period) {
    u32 periodMin = 0, periodMax = 0;
    if (!TimerGetDevCaps(&periodMin, &periodMax))
        return false;
    *period = MainTimerPeriodFromCaps(periodMin, periodMax);
    return true;
}

void MainTimerEndPeriod(u32) {}
