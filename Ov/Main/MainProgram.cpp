// The program's process from its options to its exit status, shared by the
// program and the builds that set options the command line cannot give.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsProcess.h"
#include "Engine/Event/Event.h"
#include "Engine/Gr/GrDdi.h"
#include "Net/DiagLib/NetDiag.h"
#include "Ov/Main/Main.h"

int MainProgramRun(int argc, char** argv, void (*beforeStart)()) {
    // The parse of the options blanks the password where the system shows the arguments.
    OsSetProcessArgv(argc, argv);
    // Before any thread exists, so that every thread inherits the mask.
    ExeQuitSignalsBlock();
    OvStaticInit();
    MainScreensStaticInit();
    // The program's crashes and hardware failures speak through its dialog
    // windows (with a display); tests never open them.
    ErrDialogStaticInit();
    // The diagnostic tool reports the driver of the graphics back end that draws here.
    NetDiagSetGraphicsProc(GlDdiDriverReport);

    u32 period = 0;
    const bool periodSet = MainTimerBeginPeriod(&period);

    // A terminal's Ctrl+C or a session's SIGTERM quits as the game would.
    ExeQuitSignalsWatch(EventQuit);
    if (beforeStart)
        beforeStart();
    MainCliStart();
    ExeRun();
    MainCliShutdown();

    if (periodSet)
        MainTimerEndPeriod(period);
    return MainCliExitCode();
}
