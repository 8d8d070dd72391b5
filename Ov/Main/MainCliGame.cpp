// The game context's start: the download, then the game's entry with the
// network, preferences, the UI and sound, and their teardown at the quit.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsProcess.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlRandom.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Event/Event.h"
#include "Engine/Model/Model.h"
#include "Engine/Sound/Sound.h"
#include "Engine/Text/Text.h"
#include "Net/FileCli/FileCli.h"
#include "Ov/Char/Char.h"
#include "Ov/Composite/Composite.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Main/Main.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Shell/UiShell.h"
#include "Ov/Ui/UiServices.h"

namespace {

u32 s_gameEntered;
u32 s_lastDownloadPhase;

void MainCliOnQuit(const EventInfo*, const void*) {
    // Changes still waiting for their delayed save are kept, not dropped.
    PrefFlushAll();
    UiDestroy();
    AgentClearAll(1);
    NetGameClientShutdown();
    CompositeDestroy();
    ModelShutdown();
    SndShutdown();
}

void MainCliOnTick(const EventInfo*, const void* data) {
    // Frames are timed finely only for a device that shows them; without
    // one, the idle client sleeps between frames instead of spinning.
    EventSetFinePacing(GrDeviceIsCreated());
    // The server connections send what they gathered once a frame, from the login on.
    NetGameClientFlush();
    if (!s_gameEntered)
        return;
    UiSetFrameRate(MainCliGetActive() ? 0 : MAIN_INACTIVE_FRAME_RATE);
    AgentUpdate((i32)*(const u32*)data);
}

// Each set-up of the account context starts from the account defaults.
void MainCliOnAccountPrefs(u32 bytes, const void* data) {
    PrefResetAccount();
    PrefLoadAccount(bytes, data);
}

void MainCliOnCharacterPrefs(u32 bytes, const void* data) {
    PrefLoadCharacter(bytes, data);
}

// A login that worked, on the terminal too: headless, nothing else there says so.
void MainCliOnPosted(const EventInfo* info, const void* data) {
    EventPostHeader header;
    if (!EventPostedHeader(info, data, &header) || header.type != NET_EVENT_LOGIN)
        return;
    NetLoginEvent login;
    if (!EventPostedPayload(info, data, header, &login, sizeof(login), "Main") || login.result != NET_SUCCESS)
        return;
    wchar name[NET_LOGIN_NAME_CHARS];
    StrCopy(name, login.loginName, arrsize(name));
    // The name came over the network: no control character reaches the terminal.
    for (wchar* c = name; *c; ++c)
        if (*c < 0x20 || (*c >= 0x7F && *c < 0xA0))
            *c = u'?';
    u32 characters = 0;
    CharacterInfo character;
    while (NetGameClientGetCharacter(characters, &character))
        ++characters;
    char line[NET_LOGIN_NAME_CHARS * 3 + 64];
    StrPrintfA(line, sizeof(line), "logged in as %S with %u character%s", name, characters, characters == 1 ? "" : "s");
    MainCliSay(line);
}

// RandomSeed from the context's start time, each half's bytes hashed in memory order.
void MainCliSeedRandom() {
    const u64 fileTime = TimeGetFileTime();
    const u32 hi = (u32)(fileTime >> 32), lo = (u32)fileTime;
    const u32 a = ((hi << 22) | (lo >> 10)) ^ ~lo;
    const u32 b = ~hi ^ lo;
    const u8 aBytes[4] = {(u8)a, (u8)(a >> 8), (u8)(a >> 16), (u8)(a >> 24)};
    const u8 bBytes[4] = {(u8)b, (u8)(b >> 8), (u8)(b >> 16), (u8)(b >> 24)};
    u32 seed0, seed1;
    HashBytes(&seed0, aBytes, sizeof(aBytes));
    HashBytes(&seed1, bBytes, sizeof(bBytes));
    RandomSeed(seed0, seed1);
}

// The device the sound layer started on, for the player's log.
void LogSoundDevice() {
    OsSystemInfo info = {};
    OsGetSystemInfo(&info);
    info.soundName[sizeof(info.soundName) - 1] = 0;
    LogMsgA(LOG_PERF, "Sound device: %s", info.soundName[0] ? info.soundName : "none");
}

// The first of the sound options given chooses the driver.
void MainCliSetSoundDriver() {
    if (ParamGetFlag(PARAM_FLAG_NOSOUND)) {
        SndSetDeviceChoice(SND_DEVICE_NONE);
    } else if (ParamGetFlag(PARAM_FLAG_MUTE)) {
        SndSetDeviceChoice(SND_DEVICE_MUTE);
    } else if (ParamGetFlag(PARAM_FLAG_DSOUND)) {
        SndSetDeviceChoice(SND_DEVICE_DSOUND);
    } else if (ParamGetFlag(PARAM_FLAG_SNDASIO)) {
        SndSetVar(SND_VAR_ASIO, 1);
        SndSetDeviceChoice(SND_DEVICE_FMOD);
    } else if (ParamGetFlag(PARAM_FLAG_SNDWINMM)) {
        SndSetVar(SND_VAR_WINMM, 1);
        SndSetDeviceChoice(SND_DEVICE_FMOD);
    } else if (ParamGetFlag(PARAM_FLAG_SNDFASTBUF)) {
        SndSetVar(SND_VAR_FAST_BUFFER, 1);
    } else if (ParamGetFlag(PARAM_FLAG_FMOD)) {
        SndSetDeviceChoice(SND_DEVICE_FMOD);
    }
}

// The UI takes its copy of the record; the password is then wiped from the
// record and from its option, so that the process keeps it nowhere else.
u32 MainCliCreateUi() {
    MainCliStartInfo info;
    MainCliGetStartInfo(&info);
    const u32 created = UiCreate(info);
    OsSecureZeroMemory(&info, sizeof(info));
    ParamSetString(PARAM_STRING_PASSWORD, u"");
    return created;
}

}  // namespace

void MainCliRegisterHandlers() {
    EventRegisterHandler(EVENT_QUIT, MainCliOnQuit, 0);
    EventRegisterHandler(EVENT_ACTIVATE_APP, MainCliOnActivateApp, 0);
    EventRegisterHandler(EVENT_FOCUS_GAINED, MainCliOnActivate, 0);
    EventRegisterHandler(EVENT_FOCUS_LOST, MainCliOnDeactivate, 0);
    // Before the tick handlers of priority 0.
    EventRegisterHandler(EVENT_TICK, MainCliOnTick, 1);
}

void MainCliOnCreate(const EventInfo*, const void*) {
    MainCliRegisterHandlers();
    EventSetFrameRate(MAIN_INACTIVE_FRAME_RATE);
    MainCliSeedRandom();
    TextSetStringTable(CONST_TEXT_STRINGS, ConstTextGetTable());
    ModelSetRetainUnused(1);
    if (EventIsPlayback())
        ModelSuppressImpostors(true);

    if (ParamGetFlag(PARAM_FLAG_NOPATCHUI)) {
        DownloadStartHeadless(ParamGetFlag(PARAM_FLAG_IMAGE), 0);
        DownloadResetProgress(0, 0);
        LogMsgA(LOG_DEBUG, "Download progress: connecting");
        MainCliPollDownload(nullptr, nullptr);
        return;
    }
    const u32 updateOrRepair = ParamGetFlag(PARAM_FLAG_UPDATE) || ParamGetFlag(PARAM_FLAG_REPAIR) ? 1 : 0;
    if (DownloadRunPatchUi(!MainInstIsCurrent(), ParamGetFlag(PARAM_FLAG_IMAGE), updateOrRepair, 0,
                           ParamGetFlag(PARAM_FLAG_FQDN)))
        MainCliEnterGame();
    else
        EventQuit();
}

void MainCliPollDownload(const EventInfo*, const void*) {
    switch (const u32 status = DownloadGetStatus()) {
        case DOWNLOAD_STATUS_FAILED:
            OsReportExitError(DOWNLOAD_FAILED_TEXT);
            EventQuit();
            return;
        case DOWNLOAD_STATUS_PATCHED:
            LogMsgA(LOG_ERROR, "Executable patched, shutting down.");
            EventQuit();
            return;
        case DOWNLOAD_STATUS_DONE:
            MainCliEnterGame();
            return;
        case DOWNLOAD_STATUS_NONE:
            break;
        default: {
            u32 progressValue, percent, phase, a, b, filesRemaining;
            DownloadGetProgress(&progressValue, &percent, &phase, &a, &b, &filesRemaining);
            if (progressValue != s_lastDownloadPhase || percent == 100) {
                s_lastDownloadPhase = progressValue;
                if (status == DOWNLOAD_STATUS_EXECUTABLE)
                    LogMsgA(LOG_DEBUG, "Download executable progress: %u%%", percent);
                // No count while the request is still being resolved.
                else if (filesRemaining != DOWNLOAD_FILES_UNKNOWN)
                    LogMsgA(LOG_DEBUG, "Download manifest progress: %u files remaining (%u%%)", filesRemaining,
                            percent);
            }
            break;
        }
    }
    EventSetTimer(MAIN_DOWNLOAD_POLL_SECONDS, MainCliPollDownload, 0);
}

void MainCliEnterGame() {
    s_gameEntered = 1;
    CompositeDataLoad();
    NetGameClientSetServerPort(FcGetServerPort());
    if (!NetGameClientStartup(FileClientGetHandle())) {
        OsReportExitError(u"The network client could not start, shutting down.");
        EventQuit();
        return;
    }
    EventRegisterHandler(EVENT_POSTED, MainCliOnPosted, 0);
    PrefInitialize();
    NetGameClientSetAccountPrefsHandler(MainCliOnAccountPrefs);
    CharCliSetPrefsHandler(MainCliOnCharacterPrefs);

    // The patch splash goes before the game window comes: the two windows
    // would share the display's drawing on this thread.
    DownloadGameRunning();
    if (!MainCliCreateUi()) {
        // A context left running without its UI could never be closed.
        OsReportExitError(u"UI creation failed, shutting down.");
        EventQuit();
        return;
    }

    MainCliSetSoundDriver();
    SndLoadCategories(MAIN_SOUND_SETTINGS_FILE);
    SndLoadEnvironments(MAIN_SOUND_ENVIRONMENTS_FILE);
    SndInitialize(0);
    LogSoundDevice();
    UiStart();
    if (ParamGetFlag(PARAM_FLAG_LODFULL)) {
        ModelSetFullLod(true);
        ModelSuppressImpostors(true);
    }
}
