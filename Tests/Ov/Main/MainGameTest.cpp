// The game context on the real worker pool with the services it starts
// scripted. The pool and the quit that releases ExeRun are process-wide and
// happen once, so every scenario runs in a child process of its own and
// reports through its exit code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Event/Event.h"
#include "Engine/Event/EvtScenario.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeSound.h"
#include "Fakes/FakeText.h"
#include "Fakes/FakeUi.h"
#include "Net/FileCli/FileCli.h"
#include "Ov/Const/Const.h"
#include "Ov/Main/Main.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "TestFile.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

namespace {

using Calls = std::vector<std::string>;

void PrintCalls(const char* what, const Calls& calls) {
    std::fprintf(stderr, "%s:", what);
    for (const auto& call : calls)
        std::fprintf(stderr, " [%s]", call.c_str());
    std::fprintf(stderr, "\n");
}

#define CHECK_CALLS(expected, actual)             \
    do {                                          \
        if ((expected) != (actual)) {             \
            PrintCalls("expected", (expected));   \
            PrintCalls("actual", (actual));       \
            CHECK((expected) == (actual));        \
        }                                         \
    } while (0)

#define EXPECT_SCENARIO(scenario) EXPECT_SCENARIO_CHILD(60, scenario())

// The case of a table that the next scenario runs.
std::size_t s_case;

const Calls kTeardown = {"UiDestroy", "AgentClearAll 1", "NetGameClientShutdown", "SndShutdown"};

bool Has(const std::string& call) {
    for (const auto& c : FakeCalls())
        if (c == call)
            return true;
    return false;
}

// Runs the game context until it ends; true when ExeRun returned.
void RunGame(const wchar* recordFile = nullptr) {
    CHECK(EventContextCreate(MainCliOnCreate, 0, nullptr, recordFile) != nullptr);
    ExeRun();
}

void QuitOnStart() {
    FakeUiGet().onStart = [] { EventQuit(); };
}

void CheckTeardownLast() {
    const Calls& calls = FakeCalls();
    CHECK(calls.size() >= kTeardown.size());
    if (calls.size() >= kTeardown.size())
        CHECK_CALLS(kTeardown, Calls(calls.end() - (long)kTeardown.size(), calls.end()));
}

}  // namespace

// Entering with the patch UI: the game's property context registers the
// cinematic actors' and the gadget and item agent kinds, the services start
// in order, and the quit tears them down in order.
void RunEntersTheGameAndQuits() {
    QuitOnStart();
    RunGame();
    const Calls expected = {"AgentRegisterDef 5", "AgentRegisterDef 2", "AgentRegisterDef 3", "AgentRegisterDef 4",
                            "DownloadRunPatchUi 1 0 0 0 0", "NetGameClientStartup", "DownloadGameRunning",
                            "UiCreate", "SndLoadCategories af57 0102", "SndLoadEnvironments af56 0102",
                            "SndInitialize 0", "UiStart", "UiDestroy", "AgentClearAll 1",
                            "NetGameClientShutdown", "SndShutdown"};
    CHECK_CALLS(expected, FakeCalls());
    CHECK(FakeNetGameClientGet().serverPort == FcGetServerPort());
    CHECK(FakeText().stringTableCount == CONST_TEXT_STRINGS);
}

TEST(MainGame, EntersTheGameAndQuits) {
    EXPECT_SCENARIO(RunEntersTheGameAndQuits);
}

// Every way out, before, during and after the game's entry, ends the context
// and the process loop; the teardown runs each time.
namespace {

struct QuitCase {
    const char* name;
    void (*setUp)();
    std::vector<const char*> present;
    std::vector<const char*> absent;
};

void Headless(std::vector<u32> statuses) {
    ParamSetFlag(PARAM_FLAG_NOPATCHUI, 1);
    FakeDownloadGet().statuses = std::move(statuses);
}

// Set when the headless download has started: its first progress line.
std::atomic<bool> s_downloading;

void NoteDownloading(int, const wchar* text) {
    if (std::u16string_view(text).find(u"Download progress: connecting") != std::u16string_view::npos)
        s_downloading = true;
}

const QuitCase kQuitCases[] = {
    {"patch UI declines", [] { FakeDownloadGet().patchUiResult = 0; }, {}, {"NetGameClientStartup"}},
    {"network start fails", [] { FakeNetGameClientGet().startupResult = 0; }, {"NetGameClientStartup"},
     {"UiCreate"}},
    // The context does not stay behind without its UI.
    {"UI creation fails", [] { FakeUiGet().createResult = 0; }, {"UiCreate"}, {"SndInitialize 0", "UiStart"}},
    {"download fails", [] { Headless({DOWNLOAD_STATUS_FILES, DOWNLOAD_STATUS_FILES, DOWNLOAD_STATUS_FAILED}); },
     {"DownloadStartHeadless 0 0", "DownloadResetProgress 0 0"}, {"NetGameClientStartup"}},
    {"executable patched",
     [] { Headless({DOWNLOAD_STATUS_NONE, DOWNLOAD_STATUS_EXECUTABLE, DOWNLOAD_STATUS_PATCHED}); },
     {"DownloadStartHeadless 0 0"}, {"NetGameClientStartup"}},
    {"quit while downloading",
     [] {
         Headless({DOWNLOAD_STATUS_FILES});
         // From another thread, once the download runs.
         LogAddHandler(NoteDownloading);
         std::thread([] {
             while (!s_downloading)
                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
             EventQuit();
         }).detach();
     },
     {"DownloadStartHeadless 0 0"}, {"NetGameClientStartup"}},
    {"headless download done", [] { Headless({DOWNLOAD_STATUS_FILES, DOWNLOAD_STATUS_DONE}); QuitOnStart(); },
     {"UiStart", "DownloadGameRunning"}, {}},
    {"game running", [] { QuitOnStart(); }, {"UiStart", "DownloadGameRunning"}, {}},
};

void RunQuitCase() {
    const QuitCase& tc = kQuitCases[s_case];
    tc.setUp();
    RunGame();
    for (const char* call : tc.present)
        if (!Has(call))
            std::fprintf(stderr, "missing: %s\n", call), g_scenarioFailed = true;
    for (const char* call : tc.absent)
        if (Has(call))
            std::fprintf(stderr, "unexpected: %s\n", call), g_scenarioFailed = true;
    CheckTeardownLast();
    // The tick sends what the connections gathered at the interval the UI
    // sets from the server's tuning, never one of its own.
    CHECK(FakeNetGameClientGet().flushIntervals.empty());
    // Ticks before the entry do nothing.
    if (!Has("UiStart")) {
        CHECK(FakeAgentGet().ticks.empty());
        CHECK(FakeUiGet().frameRateLimits.empty());
    }
}

}  // namespace

TEST(MainGame, QuitsFromEveryState) {
    for (s_case = 0; s_case < std::size(kQuitCases); ++s_case) {
        SCOPED_TRACE(kQuitCases[s_case].name);
        EXPECT_SCENARIO(RunQuitCase);
    }
}

// A login that worked is said on standard output, with no control character
// of the name the network gave; a failed one says nothing there.
namespace {

void QuitAfterLogins(const EventInfo* info, const void* data) {
    EventPostHeader header;
    if (EventPostedHeader(info, data, &header) && header.type == NET_EVENT_LOGIN && header.source == 2)
        EventQuit();
}

void RunTheLoginIsSaid() {
    const std::string out = std::string(std::getenv("OV_TEST_ROOT")) + "/said.txt";
    CHECK(std::freopen(out.c_str(), "w", stdout) != nullptr);
    FakeNetGameClientGet().characters.resize(1);
    FakeUiGet().onStart = [] {
        // Handlers of one priority run in the order they came: this one last.
        EventRegisterHandler(EVENT_POSTED, QuitAfterLogins, 0);
        NetLoginEvent failed{};
        failed.result = NET_ERR_AUTH_NOT_REACHABLE;
        StrCopy(failed.loginName, u"nobody@example.org", NET_LOGIN_NAME_CHARS);
        NetLoginEvent login{};
        login.result = NET_SUCCESS;
        StrCopy(login.loginName, u"eve\x1B[2J\x9B@example.org", NET_LOGIN_NAME_CHARS);
        EventPost(EventContextGetActive(), 1, NET_EVENT_LOGIN, &failed, sizeof(failed));
        EventPost(EventContextGetActive(), 2, NET_EVENT_LOGIN, &login, sizeof(login));
    };
    RunGame();
    std::fflush(stdout);
    const std::string said = TestReadFile(out);
    const std::string line = ": logged in as eve?[2J?@example.org with 1 character\n";
    CHECK(said.size() > line.size() && said.find(line) == said.size() - line.size() &&
          said.find('\n') == said.size() - 1);
    if (g_scenarioFailed)
        std::fprintf(stderr, "said: %s\n", said.c_str());
}

}  // namespace

TEST(MainGame, TheLoginIsSaidOnTheTerminal) {
    EXPECT_SCENARIO(RunTheLoginIsSaid);
}

// The first sound option given chooses the driver.
namespace {

struct SoundCase {
    std::vector<u32> flags;
    Calls calls;
};

const SoundCase kSoundCases[] = {
    {{}, {}},
    {{PARAM_FLAG_NOSOUND, PARAM_FLAG_MUTE}, {"SndSetDeviceChoice 4"}},
    {{PARAM_FLAG_MUTE, PARAM_FLAG_DSOUND}, {"SndSetDeviceChoice 3"}},
    {{PARAM_FLAG_DSOUND, PARAM_FLAG_FMOD}, {"SndSetDeviceChoice 2"}},
    {{PARAM_FLAG_SNDASIO, PARAM_FLAG_SNDFASTBUF}, {"SndSetVar 0x30027bea 1", "SndSetDeviceChoice 1"}},
    {{PARAM_FLAG_SNDWINMM}, {"SndSetVar 0x30311cd0 1", "SndSetDeviceChoice 1"}},
    {{PARAM_FLAG_SNDFASTBUF, PARAM_FLAG_FMOD}, {"SndSetVar 0x636fff0f 1"}},
    {{PARAM_FLAG_FMOD}, {"SndSetDeviceChoice 1"}},
};

void RunSoundCase() {
    for (u32 flag : kSoundCases[s_case].flags)
        ParamSetFlag(flag, 1);
    QuitOnStart();
    RunGame();
    Calls chosen;
    bool between = false;
    for (const auto& call : FakeCalls()) {
        if (call.rfind("SndLoadCategories", 0) == 0)
            break;
        if (between)
            chosen.push_back(call);
        between = between || call == "UiCreate";
    }
    CHECK_CALLS(kSoundCases[s_case].calls, chosen);
}

}  // namespace

TEST(MainGame, SoundDriverOptions) {
    for (s_case = 0; s_case < std::size(kSoundCases); ++s_case) {
        SCOPED_TRACE(s_case);
        EXPECT_SCENARIO(RunSoundCase);
    }
}

// Focus and activation switch the active state: sound and the frame-rate cap.
namespace {

struct FocusStep {
    u32 event;
    u32 data;
    u32 grMode;
    Calls calls;
    std::vector<u32> limits;
    u32 active;
};

const FocusStep kFocusSteps[] = {
    {EVENT_FOCUS_GAINED, 0, 0, {"SndSetActive 1"}, {0}, 1},
    {EVENT_FOCUS_GAINED, 0, 0, {}, {}, 1},  // twice changes nothing
    {EVENT_FOCUS_LOST, 0, 0, {"SndSetActive 0"}, {60}, 0},
    {EVENT_FOCUS_LOST, 0, 0, {}, {}, 0},
    {EVENT_ACTIVATE_APP, 1, 1, {}, {}, 0},  // only in device mode 0
    {EVENT_ACTIVATE_APP, 1, 0, {"SndSetActive 1"}, {0}, 1},
    {EVENT_ACTIVATE_APP, 2, 0, {}, {}, 1},  // 2 after 1 is no change
    {EVENT_TICK, 16, 0, {}, {0}, 1},
    {EVENT_ACTIVATE_APP, 0, 0, {"SndSetActive 0"}, {60}, 0},
    {EVENT_TICK, 17, 0, {}, {60}, 0},
    {EVENT_ACTIVATE_APP, 2, 0, {"SndSetActive 1"}, {0}, 2},  // stored as given
    {EVENT_FOCUS_GAINED, 0, 0, {"SndSetActive 1"}, {0}, 1},  // 2 is not 1
};

void FocusScript(const EventInfo*, const void*) {
    CHECK(MainCliGetActive() == 0);
    for (const FocusStep& step : kFocusSteps) {
        FakeCalls().clear();
        FakeUiGet().frameRateLimits.clear();
        FakeAgentGet().ticks.clear();
        FakeGrDevice().currentMode = step.grMode;
        EventTestDispatch(step.event, sizeof(step.data), &step.data);
        CHECK_CALLS(step.calls, FakeCalls());
        CHECK(step.limits == FakeUiGet().frameRateLimits);
        CHECK(MainCliGetActive() == step.active);
        if (step.event == EVENT_TICK)
            CHECK(FakeAgentGet().ticks == std::vector<u32>{step.data});
    }
    EventQuit();
}

}  // namespace

void RunFocusSwitchesTheActiveState() {
    FakeUiGet().onStart = [] { EventSetTimer(0.0f, FocusScript, 0); };
    RunGame();
    CheckTeardownLast();
}

TEST(MainGame, FocusSwitchesTheActiveState) {
    EXPECT_SCENARIO(RunFocusSwitchesTheActiveState);
}

// The start record takes the options before the preferences; the password
// reaches the UI's copy only, and neither the option nor the recording keeps it.
void RunStartRecordAndPassword() {
    char dir[] = "/tmp/OvMainGameXXXXXX";
    CHECK(mkdtemp(dir) != nullptr);
    const std::string record = std::string(dir) + "/game.rec";
    const std::u16string wideRecord(record.begin(), record.end());
    ParamSetString(PARAM_STRING_PASSWORD, u"s3cr3t-Pw");
    ParamSetString(PARAM_STRING_EMAIL, u"player@orvane.example");
    ParamSetString(PARAM_STRING_CHARACTER, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    ParamSetFlag(PARAM_FLAG_FMOD, 1);
    ParamSetFlag(PARAM_FLAG_START_B, 1);
    QuitOnStart();
    RunGame(wideRecord.c_str());

    CHECK(FakeUiGet().created.size() == 1);
    if (FakeUiGet().created.size() == 1) {
        const MainCliStartInfo& info = FakeUiGet().created[0];
        CHECK(std::u16string(info.password) == u"s3cr3t-Pw");
        CHECK(std::u16string(info.email) == u"player@orvane.example");
        CHECK(std::u16string(info.securityCharacterName) == u"ABCDEFGHIJKLMNOPQRS");
        CHECK(info.flags == MAIN_START_FLAG_B);
        CHECK(info.soundSoftware3d == 0);  // not with fmod
        CHECK(info.volMaster == 100);
        CHECK(info.soundQuality == 2);
        CHECK(info.modifierKeysHeld == 0);
    }
    CHECK(ParamGetString(PARAM_STRING_PASSWORD)[0] == 0);
    const std::string bytes = TestReadFile(record);
    CHECK(!bytes.empty());
    std::string wide;
    for (char c : std::string("s3cr3t-Pw"))
        wide += std::string{c, 0};
    CHECK(bytes.find("s3cr3t-Pw") == std::string::npos);
    CHECK(bytes.find(wide) == std::string::npos);
    std::remove(record.c_str());
    rmdir(dir);
}

TEST(MainGame, StartRecordAndPassword) {
    EXPECT_SCENARIO(RunStartRecordAndPassword);
}

// Without the options: the preferences' defaults.
void RunStartRecordFromPreferences() {
    QuitOnStart();
    RunGame();
    CHECK(FakeUiGet().created.size() == 1);
    if (FakeUiGet().created.size() == 1) {
        const MainCliStartInfo& info = FakeUiGet().created[0];
        CHECK(info.password[0] == 0);
        CHECK(info.email[0] == 0);
        CHECK(info.flags == 0);
        CHECK(info.soundSoftware3d == 1);
    }
}

TEST(MainGame, StartRecordFromPreferences) {
    EXPECT_SCENARIO(RunStartRecordFromPreferences);
}

// The account context's set-up drops unsaved account changes before the
// blob is applied; the character blob closes its window; changes pending at
// the quit are saved.
namespace {

PrefId FirstAccountFlag() {
    PrefId pref = 0;
    PrefFlagInfo info;
    CHECK(PrConstNextFlag(PREF_LOCATION_ACCT, &pref, &info));
    return pref;
}

}  // namespace

void RunPreferencesFollowTheAccountAndAreSavedAtTheQuit() {
    FakeUiGet().onStart = [] {
        const PrefId flag = FirstAccountFlag();
        const u32 initial = PrefGetFlag(flag);
        PrefSetFlag(flag, !initial);
        FakeNetGameClientSetUpAccount("");
        CHECK(PrefGetFlag(flag) == initial);
        PrefSetWindowVisible(96, 1);
        FakeCharCliDeliverPrefs("");
        CHECK(PrefGetWindowVisible(96) == 0);
        PrefSetFlag(flag, !initial);
        EventQuit();
    };
    RunGame();
    CHECK(FakeNetGameClientGet().accountPrefs.size() == 1);
}

TEST(MainGame, PreferencesFollowTheAccountAndAreSavedAtTheQuit) {
    EXPECT_SCENARIO(RunPreferencesFollowTheAccountAndAreSavedAtTheQuit);
}

#undef EXPECT_SCENARIO
#undef CHECK_CALLS
