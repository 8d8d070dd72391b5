// The system timer period that the program asks for while it runs.
#include "Base/Os/OsExe.h"
#include "Ov/Main/Main.h"

u32 MainTimerPeriodFromCaps(u32 periodMin, u32 periodMax) {
    const u32 period = periodMin < 1 ? 1 : periodMin;
    return period > periodMax ? periodMax : period;
}

bool MainTimerBeginPeriod(u32* period) {
    u32 periodMin = 0, periodMax = 0;
    if (!ExeTimeGetDevCaps(&periodMin, &periodMax))
        return false;
    *period = MainTimerPeriodFromCaps(periodMin, periodMax);
    return ExeTimeBeginPeriod(*period);
}

void MainTimerEndPeriod(u32 period) {
    ExeTimeEndPeriod(period);
}
