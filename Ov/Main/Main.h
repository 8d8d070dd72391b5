// The program's start-up and shutdown.
#pragma once

#include "Ov/Ui/Shell/UiShell.h"

#include "Base/Rtl/RtlTypes.h"

struct EventInfo;

// Every module's start-up step, in order: the first thing the program does.
void OvStaticInit();
// Hands the game frame the table of its screens (MainScreens.cpp); the
// program's next step after OvStaticInit, and every test's that makes the
// game frame.
void MainScreensStaticInit();

// The start-up sequence on the main thread: options, logs, installation
// check, download set-up and the game's event context. Every refusal asks for
// the quit, so that the process loop returns at once.
void MainCliStart();
// After the process loop: stops the download, closes the logs, and runs the
// exit-time steps of the installer.
void MainCliShutdown();
// The process's exit status: 1 when an error ended the program
// (OsReportExitError) or a playback ended on an invalid record, else 0.
int MainCliExitCode();
// One line on standard output for whoever started the program from a
// terminal, after the program's short name: only the login and the stop.
void MainCliSay(const char* text);
// The whole process of the program: start-up, the process loop, shutdown;
// its exit status. beforeStart, when given, runs just before MainCliStart,
// with every module started.
int MainProgramRun(int argc, char** argv, void (*beforeStart)());

// 1 to continue start-up, 0 to stop; param goes on to the update splash.
u32 MainInstCheck(u32 param);
// Whether this run is the installed copy.
u32 MainInstIsCurrent();
// Gives the installer its texts.
void MainCliInitInstallText();

// The start-up settings of the mailed crash report: what the settings file
// holds under OS_PATCH_KEY_SETTING_KEY (Base/Os/OsPatch.h), the defaults of
// Base/Os/OsErr.h for the values it lacks.
#define MAIN_MAIL_SERVER_SETTING u"CrashMailServer"  // "host" or "host:port"
#define MAIN_MAIL_DOMAIN_SETTING u"CrashMailDomain"
#define MAIN_MAIL_SENDER_SETTING u"CrashMailSender"
#define MAIN_MAIL_RECIPIENTS_SETTING u"CrashMailRecipients"  // separated by ';'
void MainCliLoadMailSettings();

// --- the game context ---
void MainCliGetStartInfo(MainCliStartInfo* info);

// The frame rate while the game runs in the background.
constexpr u32 MAIN_INACTIVE_FRAME_RATE = 60;
// The archive files of the sound settings and environments (file ids 175192 and 175191).
#define MAIN_SOUND_SETTINGS_FILE u"\xAF57\x0102"
#define MAIN_SOUND_ENVIRONMENTS_FILE u"\xAF56\x0102"
// Interval of the headless download's progress poll.
constexpr float MAIN_DOWNLOAD_POLL_SECONDS = 0.01f;

// The create handler of the game's event context.
void MainCliOnCreate(const EventInfo* info, const void* startRecord);
// Brings up the network, preferences, the UI and sound once the data is current.
void MainCliEnterGame();
// The event timer of the headless download.
void MainCliPollDownload(const EventInfo* info, const void* data);
// Nonzero while the application is active: sound audible, no background frame cap.
void MainCliSetActive(u32 value);
u32 MainCliGetActive();
// Registers the quit, focus and tick handlers on the current context.
void MainCliRegisterHandlers();
// Focus handlers: the application's activation (only in device mode 0), the
// window's focus gained and lost.
void MainCliOnActivateApp(const EventInfo* info, const void* data);
void MainCliOnActivate(const EventInfo* info, const void* data);
void MainCliOnDeactivate(const EventInfo* info, const void* data);

// The system timer period to request from the timer's range: the minimum,
// raised to at least 1 ms and cut to the maximum.
u32 MainTimerPeriodFromCaps(u32 periodMin, u32 periodMax);
// Queries the timer's range and requests the period; false when the query or
// the request failed (then nothing is to be released).
bool MainTimerBeginPeriod(u32* period);
void MainTimerEndPeriod(u32 period);
