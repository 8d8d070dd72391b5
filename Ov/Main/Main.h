// The program's start-up and shutdown.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct EventInfo;

// Every module's start-up step, in order: the first thing the program does.
void OvStaticInit();

// The start-up sequence on the main thread: options, logs, installation
// check, download set-up and the game's event context. Every refusal asks for
// the quit, so that the process loop returns at once.
void MainCliStart();
// After the process loop: stops the download, closes the logs, and runs the
// exit-time steps of the installer.
void MainCliShutdown();
// The process's exit status: 1 when a playback file was refused or ended on
// an invalid record, else 0.
int MainCliExitCode();

// 1 to continue start-up, 0 to stop; param goes on to the update splash.
u32 MainInstCheck(u32 param);
// Whether this run is the installed copy.
u32 MainInstIsCurrent();
// Gives the installer its texts.
void MainCliInitInstallText();

// The create handler of the game's event context.
void MainCliOnCreate(const EventInfo* info, const void* startRecord);

// The system timer period to request from the timer's range: the minimum,
// raised to at least 1 ms and cut to the maximum.
u32 MainTimerPeriodFromCaps(u32 periodMin, u32 periodMax);
// Queries the timer's range and requests the period; false when the query or
// the request failed (then nothing is to be released).
bool MainTimerBeginPeriod(u32* period);
void MainTimerEndPeriod(u32 period);
