// The main thread's start-up sequence and shutdown step.
#include <cstdio>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsInput.h"
#include "Base/Os/OsInstall.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsPatch.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsProcess.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcUrl.h"
#include "Engine/Event/Event.h"
#include "Net/DiagLib/NetDiag.h"
#include "Net/FileCli/FileCli.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Main/Main.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Param/Param.h"

static LogQueue* s_logQueue;
static unsigned s_fileLog;
static u32 s_downloadStarted;
static u32 s_installedRun;
// Set once the game's context runs: only a client that ran says it stopped.
static u32 s_contextStarted;

// The product's Game Explorer GUID.
static constexpr GUID s_gameGuid = {0x4F3A8C21, 0x6B1D, 0x4E57, {0x9A, 0x02, 0xC7, 0x5E, 0x13, 0xB8, 0x46, 0xD9}};

// Narrow copies of built-in texts for the modules that keep narrow pointers.
// They live for the whole process.
static const char* NarrowCopy(const wchar* text) {
    const unsigned bytes = StrUtf8Bytes(text);
    char* copy = static_cast<char*>(MEMALLOC(bytes, 0));
    StrToUtf8(copy, text, bytes);
    return copy;
}

// The program's folder + short name + extension.
static void ProgramFilePath(wchar* dst, unsigned dstChars, const wchar* extension) {
    wchar dir[MAX_PATH];
    PathGetProgramDir(dir, arrsize(dir));
    wchar name[MAX_PATH];
    StrCopy(name, dir, arrsize(name));
    StrCat(name, ProgramGetShortName(), arrsize(name));
    PathSetDefaultExtension(dst, name, extension, dstChars);
}

// The build named in the start-up line: its type from the build files, its
// commit from a source that every build writes anew.
#ifndef OV_BUILD_TYPE
#define OV_BUILD_TYPE "unknown"
#endif
const char* MainBuildCommit();

// The first line of every log: which program and build runs from where, so
// that a log sent in says what produced it.
static void MainCliLogStart() {
    wchar dir[MAX_PATH];
    PathGetProgramDir(dir, arrsize(dir));
    LogMsgA(LOG_DEBUG, "%S (%S) build %u, %s, commit %s; program folder %S", ProgramGetTitle(),
            ProgramGetShortName(), ProgramGetBuild(), OV_BUILD_TYPE, MainBuildCommit(), dir);
}

// The options the parse could not take: on standard error, where the user
// who typed them looks, and in the log, one line each. Asked for, the option
// list is the program's output and no error.
static void MainCliReportOptions() {
    const wchar* report = ParamGetParseReport();
    if (!report[0])
        return;
    const bool help = ParamHelpRequested();
    const unsigned bytes = StrUtf8Bytes(report);
    char* text = static_cast<char*>(MEMALLOC(bytes, 0));
    StrToUtf8(text, report, bytes);
    std::FILE* out = help ? stdout : stderr;
    std::fputs(text, out);
    std::fflush(out);
    MemFree(text);
    if (help)
        return;
    for (const wchar* line = report; *line;) {
        const wchar* end = StrChr(line, u'\n');
        if (!end)
            end = line + StrLen(line);
        LogMsg(LOG_ERROR, u"%.*s", (int)(end - line), line);
        line = *end ? end + 1 : end;
    }
}

void MainCliInitInstallText() {
    static const char* s_texts[INSTALL_STRINGS];
    for (unsigned i = 0; i < INSTALL_STRINGS; ++i)
        s_texts[i] = NarrowCopy(ConstTxtEmbGet(CONST_TXT_EMB_INSTALL_FIRST + i));
    InstallInit(s_texts, s_gameGuid);
}

u32 MainInstIsCurrent() {
    return s_installedRun;
}

u32 MainInstCheck(u32 param) {
    wchar installed[MAX_PATH];
    InstallGetPath(arrsize(installed), installed);
    if (!installed[0])
        return 1;

    wchar path[MAX_PATH];
    ProgramFilePath(path, arrsize(path), u".snapshot");
    if (PathIsFile(path)) {
        s_installedRun = 1;
        return 1;
    }

    const u32 uninstall = ParamGetFlag(PARAM_FLAG_UNINSTALL);
    wchar program[MAX_PATH];
    PathGetProgramPath(program, arrsize(program));
    // Update decisions are for the program itself, never for an update's twin.
    if (!PathHasProgramExtension(program))
        return 1;

    if (!uninstall) {
        if (!StrCmpI(program, installed)) {
            s_installedRun = 1;
            return 1;
        }
        ProgramFilePath(path, arrsize(path), u".dat");
        if (PathIsFile(path)) {
            s_installedRun = 1;
            return 1;
        }
    }

    if (!InstallRequireAdmin())
        return 0;

    switch (const u32 inst = DownloadSplash(installed, uninstall, param)) {
    case DOWNLOAD_SPLASH_RUN_INSTALLED:
        if (PathIsFile(installed)) {
            OsPatchRun(nullptr, 0, installed, param);
            return 0;
        }
        return 1;
    case DOWNLOAD_SPLASH_NOT_INSTALLED:
        s_installedRun = 0;
        return 1;
    case DOWNLOAD_SPLASH_UNINSTALL:
        InstallUninstall();
        return 0;
    case DOWNLOAD_SPLASH_STOP:
        return 0;
    default:
        (void)inst;
        ErrFatal("No valid case for switch variable 'inst'", __FILE__, __LINE__);
    }
}

void MainCliStart() {
    PathSetCurrentToProgramDir();
    UrlSetLanguage((int)OsGetDefaultLanguage());

    static const char* s_crashTexts[ERR_CRASH_TEXTS];
    for (unsigned i = 0; i < ERR_CRASH_TEXTS; ++i) {
        s_crashTexts[i] = NarrowCopy(ConstTxtEmbGet(CONST_TXT_EMB_CRASH_FIRST + i));
        ErrSetText(i, s_crashTexts[i]);
    }
    MainCliLoadMailSettings();

    ExeThreadSetDumpFlags(1, 0);

    ParamParse();
    if (ParamGetFlag(PARAM_FLAG_LOCAL_SERVERS)) {
        ParamSetString(PARAM_STRING_AUTHSRV, u"127.0.0.1");
        ParamSetString(PARAM_STRING_PORTAL, u"127.0.0.1");
    }
    if (ParamGetFlag(PARAM_FLAG_WAIT_FOR_DEBUGGER)) {
        while (!OsIsDebuggerPresent() && !EventIsQuitting())
            ExeSleep(100);
    }

    s_logQueue = LogQueueCreate(0);
    if (ParamGetFlag(PARAM_FLAG_LOG)) {
        wchar path[MAX_PATH];
        ProgramFilePath(path, arrsize(path), u".log");
        s_fileLog = LogFileOpen(path);
        if (!s_fileLog) {
            // The user asked for the log and will look for it beside the program.
            char name[MAX_PATH * 3];
            StrToUtf8(name, path, sizeof(name));
            std::fprintf(stderr, "No log file: %s could not be created, or it or its folder is a link or "
                                 "writable by another user\n", name);
        }
    }
    MainCliLogStart();
    MainCliReportOptions();

    if (ParamGetFlag(PARAM_FLAG_EXIT) || ParamHelpRequested()) {
        EventQuit();
        return;
    }

    MainCliInitInstallText();

    wchar userDataDir[MAX_PATH];
    InstallGetUserDataDir(userDataDir, arrsize(userDataDir));
    OsSetAppDataDir(userDataDir);
    ErrSetDumpDir(userDataDir);
    wchar configDir[MAX_PATH];
    PathGetConfigDir(configDir, arrsize(configDir));
    LogMsgA(LOG_DEBUG, "User data folder %S; settings folder %S", userDataDir, configDir);

    if (ParamGetFlag(PARAM_FLAG_DIAG)) {
        wchar logPath[MAX_PATH];
        PathJoin(logPath, userDataDir, u"NetworkDiag.log", arrsize(logPath));
        NetDiagRun(logPath);
        EventQuit();
        return;
    }

    if (!MainInstCheck(0)) {
        EventQuit();
        return;
    }

    if (const wchar* authServer = ParamGetString(PARAM_STRING_AUTHSRV); authServer[0])
        NetGameClientSetAuthServer(authServer);
    FcSetFileServer(ParamGetString(PARAM_STRING_FILESRV));

    s_downloadStarted = 1;
    DownloadSetup(ParamGetFlag(PARAM_FLAG_NO_DOWNLOAD_QUEUES) ? 0 : 1);
    if (!DownloadStartup()) {
        EventQuit();
        return;
    }

    // Neither option has a command-line name; only a build that sets them uses these.
    if (const wchar* playback = ParamGetString(PARAM_STRING_PLAYBACK); playback[0]) {
        s_contextStarted = 1;
        DownloadSetGameStarted();
        if (!EventContextCreatePlayback(MainCliOnCreate, playback)) {
            // The event module said why; a script that replays files must see it too.
            wchar text[MAX_PATH + 64];
            StrPrintf(text, arrsize(text), u"Playback of '%s' refused; not running", playback);
            OsReportExitError(text);
            EventQuit();
            return;
        }
        // The process loop ends with the playback's context, as with the game's.
        return;
    }
    if (ParamGetString(PARAM_STRING_NO_CONTEXT)[0])
        return;

    DownloadSetGameStarted();
    const wchar* record = ParamGetString(PARAM_STRING_RECORD);
    s_contextStarted = 1;
    EventContextCreate(MainCliOnCreate, 0, nullptr, record[0] ? record : nullptr);
}

int MainCliExitCode() {
    return OsGetExitStatus() || EventPlaybackFailed() ? 1 : 0;
}

void MainCliSay(const char* text) {
    char name[MAX_PATH * 3];
    StrToUtf8(name, ProgramGetShortName(), sizeof(name));
    std::printf("%s: %s\n", name, text);
    std::fflush(stdout);
}

void MainCliShutdown() {
    if (s_downloadStarted) {
        s_downloadStarted = 0;
        DownloadShutdown();
    }
    if (s_logQueue) {
        LogQueueDestroy(s_logQueue);
        s_logQueue = nullptr;
    }
    if (s_fileLog) {
        LogFileClose(s_fileLog);
        s_fileLog = 0;
    }
    if (ParamGetFlag(PARAM_FLAG_MCE))
        OsShellLaunchMediaCenter();
    InstallRunElevated();
    if (s_contextStarted)
        MainCliSay("stopped");
}
