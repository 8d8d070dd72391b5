// The UI's creation, its device choices and its root frame on the recording
// back end, with the frame system, the preferences and the fakes of the
// neighbours: weak cards by scripted PCI ids, display modes, the root's
// children, its screenshot key, its web-address box, the preferences its
// layout keeps, and what the UI's end closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsInput.h"
#include "Base/Os/OsShell.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Gr/GrDdi.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeArchive.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeChat.h"
#include "Fakes/FakeCommCli.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeGrDdi.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeOsInput.h"
#include "Fakes/FakeText.h"
#include "Ov/Main/Main.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/UiInput.h"
#include "Ov/Ui/UiLanguage.h"
#include "Ov/Ui/UiServices.h"
#include "TestContext.h"
#include "Ov/Char/Char.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Party/PartyCli.h"
#include "Tests/Engine/Event/EvtTestDrive.h"
#include "Tests/Ov/Ui/UiDemoTexts.h"
#include "Tools/UiData/UiData.h"
#include "UiShellLocal.h"

namespace {

namespace fs = std::filesystem;

struct Card {
    u32 vendor, device;
};
Card s_card;
u32 s_asked;
bool s_answer;
std::vector<std::string> s_launched;
std::vector<std::string> s_heard;

bool Ask(const wchar*, const wchar*) {
    ++s_asked;
    return s_answer;
}

bool Launch(const char* url) {
    s_launched.push_back(url);
    return true;
}

// Hears the URL messages the root sends.
int Listener(const FrameMsgHdr* hdr, const void* msg, void*) {
    if (hdr->msgId == UI_MSG_URL_DECLINED || hdr->msgId == UI_MSG_URL_LAUNCHED)
        s_heard.push_back((hdr->msgId == UI_MSG_URL_DECLINED ? "declined " : "launched ") +
                          std::string((const char*)msg));
    return 0;
}

class UiRoot : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDdiReset();
        FakeOsInputInstall();
        FakeTextReset();
        FakeDownloadGet() = {};
        FakeMissionCliGet() = {};
        FakeNetGameClientGet() = {};
        FakeCalls().clear();
        m_prop.Start(PROP_FLAG_INTERACTIVE | TEST_MANUAL_CLOCK | TEST_CLOCK_NOW);
        ASSERT_TRUE(EventTestHasContext());
        PrefInitialize();
        ParamSetFlag(PARAM_FLAG_WINDOWED, 1);
        MainScreensStaticInit();
        IUiSetDeviceInterface(DDI_INTERFACE_NULL);
        IUiSetAskProc(Ask);
        s_card = {};
        s_asked = 0;
        s_answer = false;
        s_launched.clear();
        s_heard.clear();
        // The recording device reports the scripted card as a real one would.
        FakeGrDdiSetHook([](u32 deviceIndex, const DdiCommand* cmd) {
            if (cmd->type != DDI_CMD_CREATE_DEVICE)
                return;
            for (u32 mode = 0; mode < GR_MODES; ++mode) {
                FakeGrDdiCallbacks()->DeviceSetMetric(deviceIndex, mode, GR_METRIC_VENDOR_ID, s_card.vendor, 0);
                FakeGrDdiCallbacks()->DeviceSetMetric(deviceIndex, mode, GR_METRIC_DEVICE_ID, s_card.device, 0);
            }
        });
        m_oldLaunch = OsShellSetLaunchProc(Launch);
    }
    void TearDown() override {
        UiDestroy();
        OsShellSetLaunchProc(m_oldLaunch);
        EventTestReleaseGrDevice();
        IUiSetDeviceInterface(DDI_INTERFACE_GLES3);
        IUiSetAskProc(nullptr);
        ParamSetFlag(PARAM_FLAG_WINDOWED, 0);
        m_prop.Stop();
        FakeGrDdiReset();
        FakeOsInputRemove();
    }
    // With the forms of the data set, which the fake file layer does not hold by id.
    static u32 Create(const wchar* password = u"") {
        MainCliStartInfo info = {};
        StrCopy(info.password, password, arrsize(info.password));
        const u32 created = UiCreate(info);
        if (created) {
            const std::vector<u8> forms = UiDataProfile(g_uiDataForms);
            FakeStandalonePut(u"/ui/Forms.txt", std::string(forms.begin(), forms.end()));
            FrameLoadFormFile(u"/ui/Forms.txt");
        }
        return created;
    }
    static FrameId Root() { return FrameFindChildByName(0, StrHashI(u"Root")); }

    TestContext m_prop;
    OsShellLaunchProc m_oldLaunch = nullptr;
};

// One pass of ms: the game clock, the event timers and the frame system's
// timers and fades.
void Step(u32 ms) {
    u8 frameData[8] = {};
    TimeContextAdvance(ms);
    EventTestFireTimers(ms);
    EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
    EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, frameData);
}

void BindKey(u32 osKey, u32 action) {
    u32 table[KEYS];
    FrameGetKeyRemap(KEYS, table);
    table[osKey] = action;
    FrameSetKeyRemap(KEYS, table);
}

void KeyDown(u32 osKey, u32 modifiers) {
    const EventKeyRecord key = {osKey, 0, modifiers};
    EventTestDispatch(EVENT_KEY_DOWN, sizeof(key), &key);
}

void KeyUp(u32 osKey, u32 modifiers) {
    const EventKeyRecord key = {osKey, 0, modifiers};
    EventTestDispatch(EVENT_KEY_UP, sizeof(key), &key);
}

TEST(UiCard, TablesOfWeakCards) {
    const struct {
        u32 vendor, device, want;
    } cases[] = {
        {0x10DE, 0x0020, UI_CARD_ALWAYS_WARN}, {0x10DE, 0x002D, UI_CARD_ALWAYS_WARN},
        {0x10DE, 0x0030, UI_CARD_OK},          {0x5333, 0x8D04, UI_CARD_ALWAYS_WARN},
        {0x1002, 0x4C5A, UI_CARD_WARN_ONCE},   {0x1002, 0x4C5B, UI_CARD_OK},
        {0x8086, 0x7125, UI_CARD_WARN_ONCE},   {0x10DE, 0x015F, UI_CARD_WARN_ONCE},
        {0x10DE, 0x0160, UI_CARD_OK},          {0x8086, 0x0020, UI_CARD_OK},  // the id of another vendor's
        {0, 0, UI_CARD_OK},                    // what Mesa reports
    };
    for (const auto& c : cases)
        EXPECT_EQ(UiCardClassify(c.vendor, c.device), c.want) << std::hex << c.vendor << " " << c.device;
}

TEST(UiDisplayModes, PreferredModeOrTheSafeOne) {
    const UiDisplayMode modes[] = {
        {1024, 768, 24, 60}, {1024, 768, 24, 75}, {1280, 720, 24, 60}, {1280, 720, 16, 85}, {1920, 1080, 24, 60},
    };
    const struct {
        u32 width, height, refresh;
        bool safe;
        u32 wantWidth, wantHeight, wantRefresh;
    } cases[] = {
        {1024, 768, 75, false, 1024, 768, 75},
        {1024, 768, 85, false, 1024, 768, 0},  // a refresh not offered: any
        {1280, 720, 85, false, 1280, 720, 0},  // 85 only at 16 bits
        {1600, 900, 60, false, 800, 600, 0},   // a size not offered
        {1920, 1080, 60, true, 800, 600, 0},   // safe mode
    };
    for (const auto& c : cases) {
        u32 w, h, r;
        UiChooseFullscreenMode(modes, std::size(modes), c.width, c.height, c.refresh, c.safe, &w, &h, &r);
        EXPECT_EQ(w, c.wantWidth);
        EXPECT_EQ(h, c.wantHeight);
        EXPECT_EQ(r, c.wantRefresh) << c.width << " " << c.refresh;
    }
    u32 w, h, r;
    UiChooseFullscreenMode(nullptr, 0, 1024, 768, 60, false, &w, &h, &r);
    EXPECT_EQ(w, 800u);
}

TEST_F(UiRoot, WeakCardAsksOnceOrAlwaysAndNoEndsTheCreation) {
    // A card that is always warned about: declined, nothing stays.
    s_card = {0x10DE, 0x0028};
    EXPECT_EQ(Create(u"tide"), 0u);
    EXPECT_EQ(s_asked, 1u);
    EXPECT_FALSE(GrDeviceIsCreated());
    EXPECT_EQ(UiGetStartRecord()->password[0], 0) << "a failed creation keeps no password";

    // A card warned about once: asked the first time, not again for the same
    // card, again when the card changes.
    s_answer = true;
    PrefSetValue(PREF_VALUE_LAST_DEVICE, 0);
    const struct {
        Card card;
        u32 asked;
    } starts[] = {{{0x8086, 0x2562}, 1}, {{0x8086, 0x2562}, 0}, {{0x8086, 0x7120}, 1}, {{0x8086, 0x2562}, 1}, {{0, 0}, 0}};
    for (const auto& start : starts) {
        s_card = start.card;
        s_asked = 0;
        ASSERT_EQ(Create(u"tide"), 1u);
        EXPECT_EQ(s_asked, start.asked) << std::hex << start.card.device;
        // The copy keeps the password for the automatic login until the UI ends.
        EXPECT_EQ(std::u16string(UiGetStartRecord()->password), u"tide");
        UiDestroy();
        EXPECT_EQ(UiGetStartRecord()->password[0], 0);
        EventTestReleaseGrDevice();
    }
}

TEST_F(UiRoot, RootHoldsTheGameFrameAndTheWindowButtons) {
    PrefSetValue(PREF_VALUE_SCREEN_BORDERLESS, 0);  // the default is borderless
    ASSERT_EQ(Create(), 1u);
    // The model effects come from the data archive's file alone: no second table.
    EXPECT_EQ(std::count(FakeCalls().begin(), FakeCalls().end(), "ModelEffectsLoad 206255"), 1);
    UiStart();
    const FrameId root = Root();
    ASSERT_TRUE(root);
    for (u32 code : {UI_ROOT_CHILD_GAME, UI_ROOT_CHILD_BTN_EXIT, UI_ROOT_CHILD_BTN_RESTORE, UI_ROOT_CHILD_BTN_MIN})
        EXPECT_TRUE(FrameGetChild(root, code)) << code;
    EXPECT_FALSE(FrameGetChild(root, UI_ROOT_CHILD_MOCK_DEVICE));
    // The game frame opens the pregame at its login screen.
    EXPECT_EQ(UiGetState(), UI_STATE_PREGAME_LOGIN);

    // A window with its own frame needs no buttons of ours; a borderless one does.
    const u32 size[2] = {1024, 768};
    EventTestDispatch(EVENT_SIZE, sizeof(size), size);
    FrameLayoutPass();
    EXPECT_FALSE(FrameIsShown(FrameGetChild(root, UI_ROOT_CHILD_BTN_EXIT)));
    GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, 1);
    FrameInvalidateLayout(root);
    FrameLayoutPass();
    EXPECT_TRUE(FrameIsShown(FrameGetChild(root, UI_ROOT_CHILD_BTN_EXIT)));
    EXPECT_EQ(PrefGetValue(PREF_VALUE_SCREEN_BORDERLESS), 1u);

    // The per-frame update keeps to the server's flush interval until the world is ready.
    FakeMissionCliGet().config[u"MsgQueueFlushMs"] = 5000;
    const u32 ms = 16;
    u8 frameData[8] = {};
    EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
    EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, frameData);
    EXPECT_EQ(FakeDownloadGet().pollFilesCalls, 1u);
    EXPECT_EQ(FakeNetGameClientGet().flushIntervals, std::vector<u32>{1000});
    FrameBroadcastMessage(CHAR_UI_STATE_RESET, nullptr, nullptr);
    EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
    EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, frameData);
    EXPECT_EQ(FakeDownloadGet().pollFilesCalls, 1u);
    FrameBroadcastMessage(UI_MSG_GAME_LEAVING, nullptr, nullptr);
    EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
    EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, frameData);
    EXPECT_EQ(FakeDownloadGet().pollFilesCalls, 2u);

    // The confirmation's values.
    const u32 stored = 7;
    u32 out = 0;
    FrameBroadcastMessage(UI_MSG_STORED_SET, &stored, nullptr);
    FrameBroadcastMessage(UI_MSG_STORED_GET, nullptr, &out);
    EXPECT_EQ(out, 7u);
}

// The screenshot key action, bound to an OS key as the player's bindings do:
// the key raises the detail, the shot is read after the next rendered frame,
// once; with Shift the interface is gone for that frame.
TEST_F(UiRoot, ScreenshotKeyShootsAfterTheNextRender) {
    ASSERT_EQ(Create(), 1u);
    UiStart();
    const u32 size[2] = {1024, 768};  // a window of a size: frames are rendered
    EventTestDispatch(EVENT_SIZE, sizeof(size), size);
    u32 table[KEYS];
    FrameGetKeyRemap(KEYS, table);
    table[OS_KEY_PRINT_SCREEN] = 174;
    FrameSetKeyRemap(KEYS, table);
    fs::remove_all(fs::path(std::getenv("XDG_DATA_HOME")) / "Orvane" / "Screens");
    const auto press = [](u32 modifiers) {
        const EventKeyRecord down = {OS_KEY_PRINT_SCREEN, 0, modifiers};
        EventTestDispatch(EVENT_KEY_DOWN, sizeof(down), &down);
        EventTestDispatch(EVENT_KEY_UP, sizeof(down), &down);
    };
    const auto render = [] {
        const u32 ms = 16;
        u8 frameData[8] = {};
        EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
        EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, frameData);
    };
    // Reads of the whole back buffer since the last call.
    const auto shots = [] {
        const std::string whole = " " + std::to_string(GrDeviceGetMetric(GR_METRIC_WIDTH)) + "x" +
                                  std::to_string(GrDeviceGetMetric(GR_METRIC_HEIGHT)) + "\n";
        const std::string log = FakeGrDdiTakeLog();
        size_t count = 0;
        for (size_t at = log.find("READ_BACK_BUFFER"); at != std::string::npos;
             at = log.find("READ_BACK_BUFFER", at + 1)) {
            const std::string line = log.substr(at, log.find('\n', at) - at + 1);
            EXPECT_NE(line.find(whole), std::string::npos) << line;
            ++count;
        }
        return count;
    };
    render();
    FakeCalls().clear();
    FakeCommCliGet() = {};
    shots();

    press(0);
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"MapSetPref 2 3", "MapSetPref 1 3", "AvPrefsSet 0 3",
                                                     "MapApplyTerrainPrefs"}));
    EXPECT_FALSE(FrameIsCursorShown());
    press(0);  // again before the shot: nothing more
    EXPECT_EQ(FakeCalls().size(), 4u);
    EXPECT_EQ(shots(), 0u);
    render();
    EXPECT_EQ(shots(), 1u);
    EXPECT_TRUE(FrameIsCursorShown());
    ASSERT_EQ(FakeCommCliGet().lines.size(), 1u);
    EXPECT_EQ(FakeCommCliGet().lines[0].commType, (u32)COMM_TYPE_NOTICE);
    const fs::path first = fs::path(std::getenv("XDG_DATA_HOME")) / "Orvane" / "Screens" / "ov001.jpg";
    const std::string firstName = first.string();
    const std::u16string firstWide(firstName.begin(), firstName.end());
    EXPECT_EQ(FakeCommCliGet().lines[0].codedText, u"\x100" u"1862[7:" + firstWide + u"]");
    EXPECT_EQ(FakeCalls().back(), "MapApplyTerrainPrefs");
    render();  // one key, one shot
    EXPECT_EQ(shots(), 0u);
    EXPECT_EQ(FakeCommCliGet().lines.size(), 1u);

    FakeCalls().clear();
    press(EVENT_MOD_SHIFT);
    ASSERT_FALSE(FakeCalls().empty());
    EXPECT_EQ(FakeCalls()[0], "AvDisable");
    render();
    EXPECT_EQ(shots(), 1u);
    EXPECT_EQ(FakeCommCliGet().lines.size(), 2u);
    EXPECT_EQ(std::count(FakeCalls().begin(), FakeCalls().end(), "AvEnable"), 1);
    fs::remove_all(first.parent_path());
}

// The glyph sheets of key actions belong to the frame system: the UI's end
// closes them with it, and the next UI makes its own.
TEST_F(UiRoot, DestroyClosesTheInputGlyphSheets) {
    ASSERT_EQ(Create(), 1u);
    UiDestroy();
    EventTestReleaseGrDevice();
    u32 before = 0, after = 0, chunks = 0;
    HandleGetCounts(&before, &chunks);

    ASSERT_EQ(Create(), 1u);
    HFrameImageList first = nullptr;
    u32 index = 0;
    UiInputGetButtonGlyph(0, &first, &index);
    ASSERT_NE(first, nullptr);
    UiDestroy();
    EventTestReleaseGrDevice();
    HandleGetCounts(&after, &chunks);
    EXPECT_EQ(after, before);

    ASSERT_EQ(Create(), 1u);
    HFrameImageList second = nullptr;
    UiInputGetButtonGlyph(0, &second, &index);
    ASSERT_NE(second, nullptr);
    FramePoint dims = {};
    FrameImageListGetImageDims(&dims, second);  // a live list of this frame system
    EXPECT_GT(dims.x, 0);
}

TEST_F(UiRoot, WebAddressesAskFirstWhenThePlayerWantsIt) {
    ASSERT_EQ(Create(), 1u);
    UiStart();
    const FrameId root = Root();
    const FrameId listener = FrameCreate(0, 0, 77, Listener, nullptr, nullptr);
    FrameRegisterMessage(listener, UI_MSG_URL_DECLINED);
    FrameRegisterMessage(listener, UI_MSG_URL_LAUNCHED);
    const char* wiki = "https://wiki.orvane.example/Harbour";
    const char* site = "https://www.orvane.example/";

    // Not asked: straight out.
    PrefSetFlag(PREF_FLAG_WARN_ON_URL_LAUNCH_GENERIC, 0);
    UiOpenUrlStringA(site);
    EXPECT_EQ(s_launched, (std::vector<std::string>{site}));
    EXPECT_FALSE(FrameGetChild(root, UI_ROOT_CHILD_URL_BOX));

    // Asked: a box; a second request replaces it; no opens nothing.
    s_launched.clear();
    s_heard.clear();
    PrefSetFlag(PREF_FLAG_WARN_ON_URL_LAUNCH_WIKI, 1);
    UiOpenUrlStringA(wiki);
    const FrameId first = FrameGetChild(root, UI_ROOT_CHILD_URL_BOX);
    ASSERT_TRUE(first);
    // A game message box in the game dialog's chrome.
    EXPECT_TRUE(FrameHasClass(first, UiCtlMsgBoxProc));
    EXPECT_TRUE(FrameHasClass(first, UiCtlDlgProc));
    EXPECT_TRUE(FrameHasClass(first, DlgMsgProc));
    EXPECT_TRUE(FrameHasClass(FrameGetChild(first, DLG_MSG_CHILD_BTN_ACCEPT), UiCtlBtnProc));
    UiOpenUrlStringA(wiki);
    EXPECT_TRUE(s_launched.empty());
    FrameId box = FrameGetChild(root, UI_ROOT_CHILD_URL_BOX);
    ASSERT_TRUE(box);
    EXPECT_FALSE(FrameIsValid(first));
    FrameNotifyParent(box, DLG_MSG_NOTIFY_CANCEL, 0, nullptr);
    EXPECT_TRUE(s_launched.empty());
    EXPECT_EQ(s_heard, (std::vector<std::string>{std::string("declined ") + wiki}));

    // Yes with "do not ask again": the wiki's flag goes, the page opens.
    s_heard.clear();
    UiOpenUrlStringA(wiki);
    box = FrameGetChild(root, UI_ROOT_CHILD_URL_BOX);
    ASSERT_TRUE(box);
    FrameSendMessage(box, DLG_MSG_MSG_SET_CHECKED, (const void*)1, nullptr);
    FrameNotifyParent(box, DLG_MSG_NOTIFY_ACCEPT, 0, nullptr);
    EXPECT_EQ(s_launched, (std::vector<std::string>{wiki}));
    EXPECT_EQ(s_heard, (std::vector<std::string>{std::string("launched ") + wiki}));
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_WARN_ON_URL_LAUNCH_WIKI), 0u);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_WARN_ON_URL_LAUNCH_GENERIC), 0u);
    // Its copy of the address goes with the box.
    FrameDestroy(box);
    FrameDestroy(listener);
}

// The question before a page opens reads in the demo's words, and its
// buttons wear the game button's face while its check box keeps its box.
TEST_F(UiRoot, WebAddressQuestionHasTheDemosTextsAndFramedButtons) {
    ASSERT_EQ(Create(), 1u);
    UiStart();
    PrefSetFlag(PREF_FLAG_WARN_ON_URL_LAUNCH_GENERIC, 1);
    FakeTextReset();
    UiOpenUrlStringA("https://www.orvane.example/account");
    const FrameId box = FrameGetChild(Root(), UI_ROOT_CHILD_URL_BOX);
    ASSERT_TRUE(box);
    std::vector<u32> asked, missing;
    for (const FakeTextRequest& request : FakeText().pending) {
        const std::u16string& coded = request.coded;
        for (size_t i = 0; i + 1 < coded.size(); ++i) {
            if (coded[i] != u'\x100' || coded[i + 1] < u'0' || coded[i + 1] > u'9')
                continue;
            u32 id = 0;
            for (size_t k = i + 1; k < coded.size() && coded[k] >= u'0' && coded[k] <= u'9'; ++k)
                id = id * 10 + (coded[k] - u'0');
            asked.push_back(id);
        }
    }
    EXPECT_GE(asked.size(), 4u) << "the question, the check box and two buttons";
    UiDemoTextsOf(asked, &missing);
    EXPECT_TRUE(missing.empty()) << "the demo lacks text " << (missing.empty() ? 0 : missing[0]);

    const FrameRect face = {10, 11, 10, 9};
    for (const u32 code : {DLG_MSG_CHILD_BTN_ACCEPT, DLG_MSG_CHILD_BTN_CANCEL}) {
        SCOPED_TRACE(code);
        const FrameRect insets = FrameGetInsets(FrameGetChild(box, code));
        EXPECT_EQ(insets.left, face.left);
        EXPECT_EQ(insets.bottom, face.bottom);
        EXPECT_EQ(insets.right, face.right);
        EXPECT_EQ(insets.top, face.top);
    }
    const FrameId check = FrameGetChild(box, DLG_MSG_CHILD_CHECK);
    ASSERT_TRUE(check);
    EXPECT_NE(FrameGetInsets(check).left, face.left) << "a check box has no face";
    FrameDestroy(box);
}

// Addresses from downloaded data: only web addresses, and always asked,
// whatever the player chose for the game's own pages.
TEST_F(UiRoot, DownloadedAddressesAreAlwaysAskedAndOnlyWebOnes) {
    ASSERT_EQ(Create(), 1u);
    UiStart();
    const FrameId root = Root();
    PrefSetFlag(PREF_FLAG_WARN_ON_URL_LAUNCH_GENERIC, 0);
    PrefSetFlag(PREF_FLAG_WARN_ON_URL_LAUNCH_WIKI, 0);
    for (const wchar* refused : {u"file:///etc/passwd", u"javascript:alert(1)", u"www.orvane.example", u"http://",
                                 u"https://", u"httpx://orvane.example", u""}) {
        EXPECT_FALSE(UiOpenUrlStringAsk(refused));
        EXPECT_FALSE(FrameGetChild(root, UI_ROOT_CHILD_URL_BOX));
    }
    EXPECT_TRUE(UiOpenUrlStringAsk(u"HTTPS://www.orvane.example/news"));
    const FrameId box = FrameGetChild(root, UI_ROOT_CHILD_URL_BOX);
    ASSERT_TRUE(box);
    EXPECT_TRUE(s_launched.empty());
    FrameNotifyParent(box, DLG_MSG_NOTIFY_ACCEPT, 0, nullptr);
    EXPECT_EQ(s_launched, (std::vector<std::string>{"HTTPS://www.orvane.example/news"}));
    FrameDestroy(box);
    EXPECT_TRUE(UiIsWebUrl(u"http://a"));
    EXPECT_FALSE(UiIsWebUrl(nullptr));
}

TEST(UiRootPrefs, WindowSizeGoesToTheModesOwnPreferences) {
    // Without the preference store's start the values are never read: a
    // private store for this test only.
    TestContext prop(PROP_FLAG_INTERACTIVE | TEST_CLOCK_NOW);
    ASSERT_TRUE(EventTestHasContext());
    PrefInitialize();
    const u32 screen[2] = {PrefGetValue(PREF_VALUE_SCREEN_SIZE_X), PrefGetValue(PREF_VALUE_SCREEN_SIZE_Y)};
    UiRootStoreWindowPrefs(GR_MODE_WINDOWED, 0, 1111, 666);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_WINDOW_SIZE_X), 1111u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_WINDOW_SIZE_Y), 666u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_SCREEN_SIZE_X), screen[0]);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_SCREEN_SIZE_Y), screen[1]);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_WINDOWED), 1u);
    UiRootStoreWindowPrefs(GR_MODE_FULLSCREEN, 0, 1600, 900);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_SCREEN_SIZE_X), 1600u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_WINDOW_SIZE_X), 1111u);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_WINDOWED), 0u);
    // Sizes out of a preference's range are kept to it, never a fatal store.
    UiRootStoreWindowPrefs(GR_MODE_WINDOWED, 0, 5, 5);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_WINDOW_SIZE_X), 20u);
    EventTestReleaseGrDevice();
    prop.Stop();
}

TEST(UiRootFlush, IntervalIsKeptToOneToAThousandMs) {
    const u32 cases[][2] = {{0, 1}, {1, 1}, {16, 16}, {1000, 1000}, {1001, 1000}, {0xFFFFFFFF, 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(UiRootFlushInterval(c[0]), c[1]) << c[0];
}

// Shift+F10 shows the network graph: the traffic always, the ping for game
// masters, the server's load for accounts of type 1, fed once a second from
// the first showing until the root goes.
TEST_F(UiRoot, NetworkGraphShowsTrafficAndTheGraphsOfTheAccount) {
    struct Sample {
        std::u16string title;
        std::vector<float> values;
    };
    static std::vector<Sample> s_samples;
    const struct {
        bool gameMaster;
        u32 accountType;
        std::vector<std::u16string> titles;
    } cases[] = {
        {false, 0, {u"Network Traffic"}},
        {true, 0, {u"Network Traffic", u"Ping (ms)"}},
        {false, 1, {u"Network Traffic", u"Srv Context Cpu"}},
    };
    for (const auto& c : cases) {
        FakeMissionCliGet().gameMaster = c.gameMaster;
        FakeNetGameClientGet().accountType = c.accountType;
        FakeNetGameClientGet().latencyLatest = 42;
        FakeNetGameClientGet().latencyAverage = 37;
        FakeNetGameClientGet().serverLoad = 0.25f;
        FakeNetGameClientGet().serverLoadWord = 20;
        ASSERT_EQ(Create(), 1u);
        UiStart();
        const u32 size[2] = {1024, 768};
        EventTestDispatch(EVENT_SIZE, sizeof(size), size);
        BindKey(OS_KEY_F10, 41);
        s_samples.clear();
        FakeGrDdiSetHook([](u32, const DdiCommand* cmd) {
            if (cmd->type != DDI_CMD_PERF_GRAPH)
                return;
            const DdiCmdPerfGraph record = DdiCommandRead<DdiCmdPerfGraph>(cmd);
            const wchar* title = nullptr;
            const wchar* const* names = nullptr;
            const wchar* const* toggles = nullptr;
            const u32* colors = nullptr;
            u32 count = 0, toggleCount = 0, toggleMask = 0;
            float range[2];
            FakeGrDdiCallbacks()->PerfGraphGetInfo(record.graph, &title, &names, &count, &colors, range, &toggleCount,
                                                   &toggles, &toggleMask);
            if (title && std::u16string(title) != u"Frame Time (ms)")
                s_samples.push_back({title, std::vector<float>(record.sample, record.sample + count)});
        });
        Step(16);
        FakeGrDdiTakeLog();

        KeyDown(OS_KEY_F10, 0);  // without Shift: nothing
        KeyUp(OS_KEY_F10, 0);
        EXPECT_FALSE(UiNetGraphIsShown());
        KeyDown(OS_KEY_F10, EVENT_MOD_SHIFT);
        KeyUp(OS_KEY_F10, EVENT_MOD_SHIFT);
        EXPECT_TRUE(UiNetGraphIsShown());
        Step(16);
        EXPECT_NE(FakeGrDdiTakeLog().find("SHOW_PERF_HUD 1"), std::string::npos);
        EXPECT_TRUE(s_samples.empty());
        Step(1000);
        std::vector<std::u16string> titles;
        for (const Sample& sample : s_samples) {
            titles.push_back(sample.title);
            if (sample.title == u"Network Traffic")
                EXPECT_EQ(sample.values.size(), 2u);
            else if (sample.title == u"Ping (ms)")
                EXPECT_EQ(sample.values, (std::vector<float>{42, 37}));
            else
                EXPECT_EQ(sample.values, (std::vector<float>{25, 20}));
        }
        EXPECT_EQ(titles, c.titles);
        Step(1000);
        EXPECT_EQ(s_samples.size(), 2 * c.titles.size());

        KeyDown(OS_KEY_F10, EVENT_MOD_SHIFT);
        EXPECT_FALSE(UiNetGraphIsShown());
        Step(16);
        EXPECT_NE(FakeGrDdiTakeLog().find("SHOW_PERF_HUD 0"), std::string::npos);
        // The root's end stops the feed with the graphs.
        UiDestroy();
        EventTestReleaseGrDevice();
        EventTestFireTimers(3000);  // a feed left running would sample closed graphs
        FakeGrDdiSetHook(nullptr);
    }
}

// The language key shows the other language while it is held.
TEST_F(UiRoot, LanguageKeyShowsTheOtherLanguageWhileHeld) {
    ASSERT_EQ(Create(), 1u);
    UiStart();
    ASSERT_TRUE(UiLanguageTrySet(2, LANGUAGE_USE_TEXT, nullptr));
    BindKey(OS_KEY_F11, 187);
    KeyDown(OS_KEY_F11, 0);
    EXPECT_EQ(UiLanguageGet(LANGUAGE_USE_TEXT), 0u);
    EXPECT_EQ(UiLanguageGetChosen(LANGUAGE_USE_TEXT), 2u);
    KeyUp(OS_KEY_F11, 0);
    EXPECT_EQ(UiLanguageGet(LANGUAGE_USE_TEXT), 2u);
}

// A game session's chat: the log starts with the session, holds its lines
// while a map loads, takes the lines of the UI messages, and stops with the root.
TEST_F(UiRoot, ChatLogFollowsTheSessionAndTakesTheLinesOfUiMessages) {
    ASSERT_EQ(Create(), 1u);
    UiStart();
    FakeCalls().clear();
    FakeChatGet() = {};
    FakeCharCliGet().playerNames[5] = u"\x100" u"Mira";
    const UiMsgChatAppend plain = {3, u"hello", nullptr, nullptr};
    // Before a session the lines have no log to go to.
    FrameBroadcastMessage(UI_MSG_COMM_LINE, &plain, nullptr);
    EXPECT_TRUE(FakeChatGet().lines.empty());
    const u32 session[2] = {0, 1};
    FrameBroadcastMessage(UI_MSG_GAME_SESSION, session, nullptr);
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"CommClearTextCache", "ChatInit"}));

    const UiMsgChatAppend value = {4, u"t", u"v", nullptr};
    const UiMsgChatAppend named = {4, u"t", u"v", u"Ann"};
    const UiMsgChatAppend unnamed = {4, u"t", u"v", u""};
    const UiMsgChatAppend noText = {4, nullptr, u"v", u"Ann"};
    const UiMsgChatAppendPlayer player = {11, u"t", 5};
    const UiMsgChatAppendPlayer unknown = {6, u"t", 99};
    const struct {
        u32 msgId;
        const void* msg;
        bool observer;
        u32 channel;
        std::u16string line;  // empty: none
    } cases[] = {
        {UI_MSG_COMM_LINE, &plain, false, 3, u"hello"},
        {UI_MSG_CHAR_AGENT_CHAT, &value, false, 4,
         u"\x100"
         u"1643[10:v][11:t]"},
        {UI_MSG_CHAR_NAMED_CHAT, &named, false, 4,
         u"\x100"
         u"1643[10:\x100"
         u"2067[7:v][8:Ann]][11:t]"},
        {UI_MSG_CHAR_NAMED_CHAT, &unnamed, false, 4,
         u"\x100"
         u"1643[10:v][11:t]"},
        {UI_MSG_CHAR_NAMED_CHAT, &noText, false, 0, u""},
        {UI_MSG_CHAR_PLAYER_CHAT_ALT, &player, false, 11,
         u"\x100"
         u"1643[10:\x100"
         u"Mira][11:t]"},
        {UI_MSG_CHAR_PLAYER_CHAT_ALT, &player, true, 11,
         u"\x100"
         u"1644[10:\x100"
         u"Mira][11:t]"},
        {UI_MSG_CHAR_PLAYER_CHAT_ALT, &unknown, true, 6,
         u"\x100"
         u"1643[10:][11:t]"},
        {UI_MSG_CHAR_PLAYER_CHAT_ALT, nullptr, false, 0, u""},
    };
    for (const auto& c : cases) {
        FakeChatGet().lines.clear();
        FakeMissionCliGet().observer = c.observer;
        FrameBroadcastMessage(c.msgId, c.msg, nullptr);
        if (c.line.empty()) {
            EXPECT_TRUE(FakeChatGet().lines.empty()) << std::hex << c.msgId;
            continue;
        }
        ASSERT_EQ(FakeChatGet().lines.size(), 1u) << std::hex << c.msgId;
        EXPECT_EQ(FakeChatGet().lines[0].commType, c.channel);
        EXPECT_EQ(FakeChatGet().lines[0].codedText, c.line) << std::hex << c.msgId;
    }

    // Leaving holds the lines until the next world is ready; the chat edit
    // line follows what it offers.
    FakeCalls().clear();
    FrameBroadcastMessage(UI_MSG_GAME_LEAVING, nullptr, nullptr);
    EXPECT_EQ(FakeMissionCliGet().leaves, 1u);
    FrameBroadcastMessage(CHAR_UI_STATE_RESET, nullptr, nullptr);
    FrameBroadcastMessage(PARTY_UI_PLAYER_ADD, nullptr, nullptr);
    UiDestroy();
    const std::vector<std::string> want = {"ChatWhispersSetNotReady", "ChatWhispersSetReady", "ChatEditRebuildNameSet", "ChatShutdown"};
    std::vector<std::string> chat;
    for (const std::string& call : FakeCalls())
        if (call.rfind("Chat", 0) == 0)
            chat.push_back(call);
    EXPECT_EQ(chat, want);
}

// The play-time reminder: every 300 s of a session, once 60 minutes have
// passed since the last one; the long form after 120 minutes of session.
TEST_F(UiRoot, PlayTimeReminderEveryHourOfASession) {
    // The game context's clock, as the event context uses it, for this test only.
    struct ContextClock {
        ContextClock() { TimeUseContextClock(); }
        ~ContextClock() { TimeUseSystemClock(); }
    } clock;
    ASSERT_EQ(Create(), 1u);
    UiStart();
    const u32 session[2] = {1, 0};
    FrameBroadcastMessage(UI_MSG_GAME_SESSION, session, nullptr);
    FakeCommCliGet() = {};
    std::vector<std::u16string> lines;  // by 5-minute step, where one came
    for (u32 step = 1; step <= 36; ++step) {
        Step(300000);
        for (const auto& line : FakeCommCliGet().lines) {
            EXPECT_EQ(line.commType, 2u);
            lines.push_back(line.codedText);
        }
        if (!FakeCommCliGet().lines.empty()) {
            EXPECT_TRUE(step == 12 || step == 24 || step == 36) << step;
        }
        FakeCommCliGet().lines.clear();
    }
    // The elapsed time in its largest whole unit: 1, 2, then 3 hours (text 1638).
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"\x100" u"31476[10:\x100" u"1635[1:1][10:\x100" u"1638]]",
                                                   u"\x100" u"31476[10:\x100" u"1635[1:2][10:\x100" u"1638]]",
                                                   u"\x100" u"31477[10:\x100" u"1635[1:3][10:\x100" u"1638]]"}));
    // The session's end stops the reminders.
    const u32 ended[2] = {0, 0};
    FrameBroadcastMessage(UI_MSG_GAME_SESSION, ended, nullptr);
    for (u32 step = 0; step < 13; ++step)
        Step(300000);
    EXPECT_TRUE(FakeCommCliGet().lines.empty());
}

// The rating notice: a second after it is asked for, then hourly, for accounts
// of territory 1 that keep the preference; it fades out by itself.
TEST_F(UiRoot, RatingNoticeShowsHourlyForTheTerritoryThatAsksForIt) {
    const struct {
        i32 territory;
        u32 flag;
        bool shown;
    } cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}};
    for (const auto& c : cases) {
        FakeNetGameClientGet().accountTerritory = c.territory;
        ASSERT_EQ(Create(), 1u);
        UiStart();
        PrefSetFlag(18, c.flag);
        const u32 size[2] = {1024, 768};  // rendered: the fades run
        EventTestDispatch(EVENT_SIZE, sizeof(size), size);
        const FrameId root = Root();
        FrameBroadcastMessage(UI_MSG_RATING_NOTICE_START, nullptr, nullptr);
        Step(900);
        EXPECT_FALSE(FrameGetChild(root, UI_ROOT_CHILD_RATING));
        Step(200);
        const FrameId notice = FrameGetChild(root, UI_ROOT_CHILD_RATING);
        EXPECT_EQ(notice != 0, c.shown) << c.territory << " " << c.flag;
        if (notice) {
            Step(3600);  // shown 3.5 s, then a fade that frees it
            Step(300);
            Step(16);
            EXPECT_FALSE(FrameIsValid(notice));
            Step(3600 * 1000);
            EXPECT_TRUE(FrameGetChild(root, UI_ROOT_CHILD_RATING));
            // Stopped: no more notices.
            FrameBroadcastMessage(UI_MSG_RATING_NOTICE_STOP, nullptr, nullptr);
            Step(4000);
            Step(16);
            EXPECT_FALSE(FrameGetChild(root, UI_ROOT_CHILD_RATING));
            Step(3600 * 1000);
            EXPECT_FALSE(FrameGetChild(root, UI_ROOT_CHILD_RATING));
        }
        UiDestroy();
        EventTestReleaseGrDevice();
    }
}

TEST_F(UiRoot, InterfaceSoundsPlayOnceInTwoDimensions) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(96693, name);
    char hex[16];
    std::snprintf(hex, sizeof(hex), "%04x %04x", (unsigned)name[0], (unsigned)name[1]);
    FakeCalls().clear();
    UiPlaySound(96693, false);
    UiPlaySound(96693, true);
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{std::string("SndPlay ") + hex + " 8258",
                                                     std::string("SndPlay ") + hex + " 8290"}));
}

// The UI size and handheld mode come from the mock device, else on a Steam
// Deck from MobileUiScale, else from UiScale; a Steam Deck needs no window
// buttons of ours.
TEST_F(UiRoot, UiSizeAndHandheldModeFollowTheDevice) {
    const struct {
        const wchar* mock;
        bool steamDeck;
        i32 size;
        bool handheld;
        bool buttons;
    } cases[] = {
        {nullptr, false, 1, false, true},
        {nullptr, true, 0, true, false},
        {u"steamdeck", false, 2, true, true},
    };
    for (const auto& c : cases) {
        ParamSetString(PARAM_STRING_MOCK, c.mock ? c.mock : u"");
        FakeNetGameClientGet().steamDeck = c.steamDeck;
        PrefSetValue(PREF_VALUE_MOBILE_UI_SCALE, 0);
        PrefSetEnum(PREF_ENUM_UI_SCALE, 1);
        PrefSetValue(PREF_VALUE_SCREEN_BORDERLESS, 1);
        ASSERT_EQ(Create(), 1u);
        EXPECT_EQ(FrameGetUiSize(), c.size) << c.steamDeck;
        EXPECT_EQ(FrameIsHandheld(), c.handheld) << c.steamDeck;
        UiStart();
        const u32 size[2] = {1024, 768};
        EventTestDispatch(EVENT_SIZE, sizeof(size), size);
        FrameLayoutPass();
        EXPECT_EQ(FrameGetUiSize(), c.size) << c.steamDeck;
        EXPECT_EQ(FrameIsShown(FrameGetChild(Root(), UI_ROOT_CHILD_BTN_EXIT)), c.buttons) << c.steamDeck;
        UiDestroy();
        EventTestReleaseGrDevice();
    }
    ParamSetString(PARAM_STRING_MOCK, u"");
}

struct CountingOsk final : OsInputProvider {
    void RunCallbacks(OsInputTranslateProc, void*) override {}
    int IsAvailable() override { return 1; }
    int OskShow(const float*) override {
        ++shows;
        return 1;
    }
    void OskHide() override {}
    u32 shows = 0;
};

// The edit controls open the on-screen keyboard only for accounts with the feature.
TEST_F(UiRoot, OnScreenKeyboardFollowsTheAccountFeature) {
    for (bool feature : {false, true}) {
        FakeDownloadGet().featureMask = feature ? 1u << CLIENT_FEATURE_ON_SCREEN_KEYBOARD : 0;
        ASSERT_EQ(Create(), 1u);
        UiStart();
        const u32 size[2] = {1024, 768};
        EventTestDispatch(EVENT_SIZE, sizeof(size), size);
        Step(16);
        CountingOsk osk;
        OsInputRegisterProvider(&osk, 100);
        const FrameId edit = FrameCreate(Root(), 0, 50, CtlEditProc, nullptr, nullptr);
        FramePlace(edit, {100, 100}, {200, 20});
        FrameSetFocus(edit);
        Step(16);
        EXPECT_EQ(osk.shows != 0, feature);
        FrameSetFocus(0);
        OsInputUnregisterProvider(&osk);
        UiDestroy();
        EventTestReleaseGrDevice();
    }
    CtlEditSetOskEnabled(false);
}

// Post-processing runs when the start record asks for it, with the effects
// of the preferences, and stops with the UI.
TEST_F(UiRoot, PostProcessingStartsWithTheRecordAndStopsWithTheUi) {
    for (u32 postProcess : {0u, 1u}) {
        FakeCalls().clear();
        MainCliStartInfo info = {};
        info.postProcess = postProcess;
        ASSERT_EQ(UiCreate(info), 1u);
        char init[32];
        std::snprintf(init, sizeof(init), "PostProcInit 0x%x", PrefGetPostProcessMask());
        EXPECT_EQ(std::count(FakeCalls().begin(), FakeCalls().end(), init), postProcess ? 1 : 0);
        UiDestroy();
        EventTestReleaseGrDevice();
        EXPECT_EQ(std::count(FakeCalls().begin(), FakeCalls().end(), "PostProcShutdown"), 1);
    }
}

// The confirmation box of UI message UI_MSG_CONFIRM: asked only for a nonzero
// value; yes leaves the game with the chapter masks to be asked again.
TEST_F(UiRoot, ConfirmationBoxYesLeavesTheGame) {
    ASSERT_EQ(Create(), 1u);
    UiStart();
    const FrameId root = Root();
    u32 value = 0;
    FrameBroadcastMessage(UI_MSG_CONFIRM, &value, nullptr);
    EXPECT_FALSE(FrameGetChild(root, UI_ROOT_CHILD_CONFIRM_BOX));
    value = 5;
    FrameBroadcastMessage(UI_MSG_CONFIRM, &value, nullptr);
    const FrameId box = FrameGetChild(root, UI_ROOT_CHILD_CONFIRM_BOX);
    ASSERT_TRUE(box);
    u32 pending = 0;
    FrameBroadcastMessage(UI_MSG_CONFIRM_GET, nullptr, &pending);
    EXPECT_EQ(pending, 5u);
    FrameNotifyParent(box, DLG_MSG_NOTIFY_ACCEPT, 0, nullptr);
    FrameBroadcastMessage(UI_MSG_CONFIRM_GET, nullptr, &pending);
    EXPECT_EQ(pending, 1u);
    EXPECT_EQ(FakeMissionCliGet().chapterMaskResets, 1u);
    EXPECT_EQ(FakeMissionCliGet().leaves, 1u);  // the root hears the leaving too
}

// The game view takes its camera's preferences at the UI's start: the field of
// view in degrees, the rotation speed as a factor.
TEST_F(UiRoot, CameraPreferencesGoToTheGameView) {
    PrefSetValue(PREF_VALUE_CAMERA_FOV, 90);
    PrefSetValue(PREF_VALUE_CAMERA_ROTATION_SPEED, 150);
    FakeCalls().clear();
    ASSERT_EQ(Create(), 1u);
    for (const char* call : {"GmSetCameraFov 90", "GmSetCameraRotateSpeed 1.5"})
        EXPECT_EQ(std::count(FakeCalls().begin(), FakeCalls().end(), call), 1) << call;
}

// While the UI runs, the list items of mark-up texts wear its bullet, one
// 16 x 16 cell; the bullet's material goes with the UI, before the device.
TEST_F(UiRoot, MarkupListItemsWearTheBulletWhileTheUiRuns) {
    ASSERT_EQ(Create(), 1u);
    UiStart();
    const FrameId ml = FrameCreate(Root(), 0, 0x7000, CtlTextMlProc, (void*)u"\x100<li>one</li><li>two", nullptr);
    FramePlace(ml, {0, 0}, {300, 100});
    FrameLayoutPass();
    FakeTextDeliverAll();
    FrameLayoutPass();
    u32 bullets = 0;
    for (FrameId c = FrameEnumChild(ml, FRAME_ENUM_FIRST_CHILD, 0); c; c = FrameEnumChild(ml, FRAME_ENUM_NEXT_CHILD, c)) {
        FramePosition pos;
        FrameGetPosition(c, &pos);
        EXPECT_EQ(pos.x2 - pos.x1, 16);
        EXPECT_EQ(pos.y2 - pos.y1, 16);
        ++bullets;
    }
    EXPECT_EQ(bullets, 2u);

    UiDestroy();
    EventTestReleaseGrDevice();
    u32 left = 0, after = 0, chunks = 0;
    HandleGetCounts(&left, &chunks);
    CtlTextMlSetBullet(nullptr, nullptr, nullptr, nullptr, nullptr);
    HandleGetCounts(&after, &chunks);
    EXPECT_EQ(after, left) << "the UI's end left the bullet";
}

}  // namespace
