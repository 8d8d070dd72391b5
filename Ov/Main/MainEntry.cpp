#include "Base/Os/OsExe.h"
#include "Ov/Main/Main.h"

int main(int, char**) {
    // Before any thread exists, so that every thread inherits the mask.
    MainSignalBlock();
    OvStaticInit();

    u32 period = 0;
    const bool periodSet = MainTimerBeginPeriod(&period);

    MainSignalStartWatcher();
    MainCliStart();
    ExeRun();
    MainCliShutdown();

    if (periodSet)
        MainTimerEndPeriod(period);
    return 0;
}
