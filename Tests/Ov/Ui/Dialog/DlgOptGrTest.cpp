// The graphics page, its advanced panel and the timeout box on the real
// device front end over the recording back end, which lists scripted display
// modes and refuses the settings a test names; the timers run on the stepped
// clock. The map, agent views, post-processing and account features are the
// shared fakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Agent/Agent.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Event/Event.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Map/Map.h"
#include "Engine/Services/PostProc/PostProc.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeGrDdi.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeOsInput.h"
#include "Fakes/FakePostProc.h"
#include "Fakes/FakeText.h"
#include "Ov/Download/Download.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "TestContext.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

namespace dlgoptgr {

// Passed to SetBoth in SetUp, so a test starts with a device that can offer the whole multisample
// list. A test that needs a poorer device overwrites the metric before Open.
constexpr u32 CAPS_ALL_MULTISAMPLES = 0x40000 | 0x400 | 0x800 | 0x1000 | 0x2000;
constexpr u32 CODE_PARENT = 1, CODE_PAGE = 2;

std::vector<FakeGrDdiMode> DefaultModes() {
    return {{640, 480, 32, 60}, {800, 600, 32, 60}, {1024, 768, 32, 60}, {1024, 768, 32, 75}, {1600, 1200, 32, 60}};
}

class DlgOptGr : public ::testing::Test {
protected:
    // The fakes are emptied first, the context is started next, and the modes and the hook are in
    // place before the device is created. Post-processing is only switched on as a preference
    // here; nothing starts it, so a test that needs it running calls PostProcInit or clicks the
    // box.
    void SetUp() override {
        FakeGrDdiReset();
        FakeTextReset();
        FakeMapGet() = {};
        FakeAgentGet() = {};
        FakeAgentViewGet() = {};
        FakePostProcReset();
        FakeDownloadGet() = {};
        FakeNetGameClientGet() = {};
        FakeOsInputInstall();
        m_prop.Start(PROP_FLAG_INTERACTIVE | TEST_MANUAL_CLOCK | TEST_CLOCK_NOW);
        ASSERT_TRUE(EventTestHasContext());
        PrefInitialize();
        // The preference store lives as long as the process.
        PrefSetFlag(PREF_FLAG_POST_PROCESS, 1);
        // These flags would otherwise carry over from an earlier test in the same process.
        for (const PrefId flag : {PREF_FLAG_POST_PROC_FXAA, PREF_FLAG_POST_PROC_BLOOM_HD, PREF_FLAG_POST_PROC_SSAO,
                                  PREF_FLAG_PLAYER_RESOLUTION, PREF_FLAG_NO_LOD, PREF_FLAG_HD_UI})
            PrefSetFlag(flag, 0);
        FakeGrDdiSetModes(DefaultModes());
        // The device refuses what the test's rule names when it applies settings.
        FakeGrDdiSetHook([this](u32 deviceIndex, const DdiCommand* cmd) {
            // The hook sees the back end's commands, and only the one that applies settings gets a
            // scripted result.
            if (cmd->type != DDI_CMD_APPLY_SETTINGS)
                return;
            // The mode and width are read back from the front end at the moment of applying, so a
            // rule in m_refuse judges the settings being tried, not those in force before.
            u32 mode = 0, width = 0;
            FakeGrDdiCallbacks()->DeviceGetMode(deviceIndex, &mode);
            FakeGrDdiCallbacks()->DeviceGetMetric(deviceIndex, GR_METRIC_WIDTH, &width);
            // An empty m_refuse means that nothing is refused. It has to be tested first, because
            // calling an empty std::function throws.
            const bool refuse = m_refuse && m_refuse(mode, width);
            // The result is set for both outcomes. After a refusal the page applies the old
            // settings again, and that second attempt must be judged on its own mode and width.
            FakeGrDdiSetResult(DDI_CMD_APPLY_SETTINGS, refuse ? DDI_RESULT_SETTINGS_FAILED : DDI_RESULT_OK);
        });
        HGrDevice device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        ASSERT_TRUE(device);
        FrameSystemInit(device);
        // The test gives up its own handle once the frame system has the device. From here on the
        // tests pass nullptr as the device.
        HandleClose(device);
        // The window's size: the frames are laid out in each pass.
        const u32 size[2] = {1024, 768};
        EventTestDispatch(EVENT_SIZE, sizeof(size), size);
        // The starting point of the tests is a 1024 x 768 window, which is also what an
        // unconfirmed or refused full-screen mode has to return to.
        SetDevice(GR_MODE_WINDOWED, 1024, 768, 0);
        SetBoth(GR_METRIC_CAPS, CAPS_ALL_MULTISAMPLES);
    }
    // Takes things down against the order of SetUp: the frame system goes before the device it was
    // given, and the context stops after both.
    void TearDown() override {
        FrameSystemShutdown();
        EventTestReleaseGrDevice();
        m_prop.Stop();
        FakeOsInputRemove();
        FakeGrDdiReset();
    }

    // Metrics are held separately for the window and for full screen. A setting that does not
    // depend on the mode has to be written to both, or it would change when the mode does.
    static void SetBoth(u32 metric, u32 value) {
        GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, metric, value);
        GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, metric, value);
    }
    // Writes the size and rate of the mode first, then switches to it, then validates, so the
    // device takes the new settings in one go. The assertion in here leaves only this helper when
    // it fails; the calling test is marked as failed but runs on.
    static void SetDevice(u32 mode, u32 width, u32 height, u32 refresh) {
        GrDeviceSetModeMetric(nullptr, mode, GR_METRIC_WIDTH, width);
        GrDeviceSetModeMetric(nullptr, mode, GR_METRIC_HEIGHT, height);
        GrDeviceSetModeMetric(nullptr, mode, GR_METRIC_REFRESH_RATE, refresh);
        GrDeviceSetMode(nullptr, mode);
        ASSERT_TRUE(GrDeviceValidate(nullptr));
    }
    // Builds a fresh page under a plain parent and lays it out with a pass of no time. The page
    // takes its first selections from the device, preferences and fakes, so a test sets those
    // before calling this. Tests that open the page repeatedly destroy m_parent first, because
    // both ids are overwritten here.
    FrameId Open() {
        m_parent = FrameCreate(0, 0, CODE_PARENT, FrameDefProc, nullptr, nullptr);
        FramePlace(m_parent, {0, 0}, {1024, 768});
        m_page = FrameCreate(m_parent, 0, CODE_PAGE, DlgOptGrProc, nullptr, nullptr);
        FramePlace(m_page, {0, 0}, {700, 768});
        Step(0);
        return m_page;
    }
    // The result is 0 when the page has no such child, which is how the tests check whether the
    // confirmation or failure box is up.
    FrameId Child(u32 code) const { return FrameGetChild(m_page, code); }
    // Goes through the advanced panel, whose controls are children of the panel and not of the
    // page.
    FrameId Advanced(u32 code) const { return FrameGetChild(Child(DLG_OPT_GR_CHILD_ADVANCED), code); }
    // A pass of ms on the stepped clock: the frame timers run and the
    // frames are laid out.
    void Step(u32 ms) {
        // The clock moves before the events go out, so that a timer due within ms is already due
        // when the tick is handled. The frame event follows the tick and lays out whatever the
        // timers changed.
        ExeTimeTestStep(ms);
        EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
        EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, m_frameData);
    }

    // Keeps the order of the lines, so comparing the result with a list checks sorting as well as
    // content.
    static std::vector<u32> Params(FrameId list) {
        std::vector<u32> params;
        for (u32 i = 0; i < CtlDropListGetCount(list); ++i)
            params.push_back(CtlDropListGetItemParam(list, i));
        return params;
    }
    // Gives ~0u when no line is selected. The interface scale list has a line with that same
    // param, for size -1, so its tests compare line numbers instead.
    static u32 SelectedParam(FrameId list) {
        const u32 line = CtlDropListGetSelected(list);
        return line == CTL_DROPLIST_INDEX_NULL ? ~0u : CtlDropListGetItemParam(list, line);
    }
    // As the player picks a line.
    static void Choose(FrameId list, u32 line) {
        // The message only moves the selection. The page acts on the notification, so both are
        // needed to stand for a player's choice.
        CtlSendValue<CTL_DROPLIST_MSG_SELECT>(list, line);
        FrameNotifyParent(list, CTL_DROPLIST_NOTIFY_CHANGED, line, nullptr);
    }
    // Finds the line by its param, for lists whose line numbers depend on what the device offers.
    // If the param is missing, the test fails but goes on, and nothing is chosen.
    static void ChooseParam(FrameId list, u32 param) {
        const std::vector<u32> params = Params(list);
        for (u32 line = 0; line < params.size(); ++line)
            if (params[line] == param)
                return Choose(list, line);
        ADD_FAILURE() << "no line with param " << param;
    }
    // Works like Choose: the message sets the position quietly and the notification makes the
    // owner apply it. The signed value travels as u32.
    static void Slide(FrameId slider, i32 value) {
        CtlSendValue<CTL_SLIDER_MSG_SET_VALUE>(slider, (u32)value);
        FrameNotifyParent(slider, CTL_SLIDER_NOTIFY_CHANGED, (u32)value, nullptr);
    }
    // Unlike Choose and Slide, this sends no notification by hand; the button does that itself
    // when pressed.
    static void Click(FrameId button) { FrameSendMessage(button, CTL_BTN_MSG_PRESS, nullptr, nullptr); }
    static bool Checked(FrameId box) { return CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(box) != 0; }
    static i32 SliderValue(FrameId slider) { return (i32)CtlQueryMsg<CTL_SLIDER_MSG_GET_VALUE>(slider); }
    static u32 Metric(u32 mode, u32 metric) { return GrDeviceGetModeMetric(nullptr, mode, metric); }

    // Asked at each applying of settings, with the mode and width being tried; true refuses them.
    // Tests set it after SetUp, so the device always comes up first.
    std::function<bool(u32 mode, u32 width)> m_refuse;
    TestContext m_prop;
    FrameId m_parent = 0, m_page = 0;
    u8 m_frameData[8] = {};
};

// --- display modes ---

TEST_F(DlgOptGr, ResolutionListOffersTheWindowKindsThenDeepLargeModesBySize) {
    struct Case {
        std::vector<FakeGrDdiMode> modes;
        std::vector<std::pair<u32, u32>> sizes;  // the full-screen lines
    };
    // In the second case five modes become three lines: 1024 x 768 stays because of its 32-bit
    // entry, while 799 x 600 misses the width limit by one. The last case has no modes at all and
    // leaves just the three window kinds.
    const Case cases[] = {
        {{{640, 480, 32, 60}, {800, 600, 32, 60}}, {{800, 600}}},
        // Shallow and small modes are left out; sizes sort by width, then height.
        {{{1280, 1024, 32, 60}, {1024, 768, 16, 60}, {1280, 720, 32, 60}, {1024, 768, 32, 60}, {799, 600, 32, 60}},
         {{1024, 768}, {1280, 720}, {1280, 1024}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        FakeGrDdiSetModes(c.modes);
        Open();
        const FrameId list = Child(DLG_OPT_GR_CHILD_RESOLUTION);
        ASSERT_EQ(CtlDropListGetCount(list), 3 + c.sizes.size());
        // The line under each full-screen size shows it.
        FakeTextDeliverAll();
        for (u32 i = 0; i < c.sizes.size(); ++i) {
            wchar text[64] = {};
            const CtlDropListText request = {3 + i, 64, text};
            FrameSendMessage(list, CTL_DROPLIST_MSG_GET_TEXT, &request, nullptr);
            // The fake text system writes out the text id and its arguments instead of a
            // translated string. For 800 x 600 the line reads 1352[7:800 x 600].
            const std::string expected = "1352[7:" + std::to_string(c.sizes[i].first) + " x " +
                                         std::to_string(c.sizes[i].second) + "]";
            EXPECT_EQ(FakeNarrow(text), expected);
        }
        // The list is filled for the modes of this case, so the page goes before the next case
        // changes them.
        FrameDestroy(m_parent);
    }
}

TEST_F(DlgOptGr, RefreshListHoldsTheDefaultThenEachRateOfTheSizeOnce) {
    // The 24-bit and the 32-bit mode at 60 Hz count as one rate, and the 16-bit mode is too
    // shallow, so its 85 Hz is not offered. With the default as param 0 in front, the sorted list
    // is 0, 60, 75.
    FakeGrDdiSetModes({{1024, 768, 32, 75}, {1024, 768, 32, 60}, {1024, 768, 24, 60}, {1024, 768, 16, 85}});
    SetDevice(GR_MODE_FULLSCREEN, 1024, 768, 75);
    Open();
    const FrameId refresh = Child(DLG_OPT_GR_CHILD_REFRESH);
    EXPECT_EQ(CtlDropListGetSelected(Child(DLG_OPT_GR_CHILD_RESOLUTION)), 3u);
    EXPECT_EQ(Params(refresh), (std::vector<u32>{0, 60, 75}));
    EXPECT_EQ(SelectedParam(refresh), 75u) << "the device's rate is chosen";
    EXPECT_TRUE(FrameIsEnabled(refresh));
    FakeTextDeliverAll();
    wchar text[64] = {};
    const CtlDropListText request = {0, 64, text};
    FrameSendMessage(refresh, CTL_DROPLIST_MSG_GET_TEXT, &request, nullptr);
    EXPECT_EQ(FakeNarrow(text), "1355");
}

TEST_F(DlgOptGr, CurrentModeSelectsItsLineOrTheFirst) {
    struct Case {
        u32 mode, width, height, kind;
        u32 line;
        bool refreshEnabled;
    };
    const Case cases[] = {
        {GR_MODE_WINDOWED, 1024, 768, 1, 1, false},
        {GR_MODE_WINDOWED, 1024, 768, 2, 2, false},
        {GR_MODE_FULLSCREEN, 1600, 1200, 0, 5, true},
        {GR_MODE_FULLSCREEN, 1152, 864, 0, 0, false},  // a size the device does not list
    };
    for (const Case& c : cases) {
        GrDeviceSetModeMetric(nullptr, c.mode, GR_METRIC_BORDERLESS, c.kind);
        SetDevice(c.mode, c.width, c.height, 0);
        Open();
        EXPECT_EQ(CtlDropListGetSelected(Child(DLG_OPT_GR_CHILD_RESOLUTION)), c.line) << c.width;
        EXPECT_EQ(FrameIsEnabled(Child(DLG_OPT_GR_CHILD_REFRESH)), c.refreshEnabled) << c.width;
        FrameDestroy(m_parent);
    }
}

TEST_F(DlgOptGr, WindowKindIsSetAndKept) {
    Open();
    Choose(Child(DLG_OPT_GR_CHILD_RESOLUTION), 2);
    EXPECT_EQ(Metric(GR_MODE_WINDOWED, GR_METRIC_BORDERLESS), 2u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_SCREEN_BORDERLESS), 2u);
    EXPECT_FALSE(Child(DLG_OPT_GR_CHILD_CONFIRM)) << "a window needs no confirmation";
}

// A full-screen change, with the multisampling chosen before it, waits for
// the player's word for 15 s; unanswered, all of it goes back.
TEST_F(DlgOptGr, UnconfirmedFullScreenModeRevertsWithItsMultisampling) {
    Open();
    // Entries from 2 up stand for a device level one lower, so param 3 sets level 2. Param 1 is
    // the post-processing antialiasing, which uses level 0.
    ChooseParam(Child(DLG_OPT_GR_CHILD_MULTISAMPLE), 3);
    ASSERT_EQ(Metric(GR_MODE_WINDOWED, GR_METRIC_ANTIALIAS), 2u);
    Choose(Child(DLG_OPT_GR_CHILD_RESOLUTION), 4);  // 1024 x 768
    EXPECT_EQ(GrDeviceGetMode(nullptr), GR_MODE_FULLSCREEN);
    EXPECT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH), 1024u);
    ASSERT_TRUE(Child(DLG_OPT_GR_CHILD_CONFIRM));
    // A change while the mode waits goes back with it.
    ChooseParam(Child(DLG_OPT_GR_CHILD_MULTISAMPLE), 0);
    EXPECT_EQ(Metric(GR_MODE_WINDOWED, GR_METRIC_ANTIALIAS), 0u);

    // Fourteen seconds must leave the box standing; the single step after this loop is the
    // fifteenth and brings the revert.
    for (u32 s = 0; s < 14; ++s)
        Step(1000);
    ASSERT_TRUE(Child(DLG_OPT_GR_CHILD_CONFIRM)) << "15 s to answer";
    Step(1000);
    EXPECT_FALSE(Child(DLG_OPT_GR_CHILD_CONFIRM));
    EXPECT_EQ(GrDeviceGetMode(nullptr), GR_MODE_WINDOWED);
    EXPECT_EQ(CtlDropListGetSelected(Child(DLG_OPT_GR_CHILD_RESOLUTION)), 0u);
    // Level 2 was in force when the full-screen mode was chosen, and the change to 0 came while
    // the box was waiting. The revert therefore restores entry 3, in the list and in the device.
    EXPECT_EQ(SelectedParam(Child(DLG_OPT_GR_CHILD_MULTISAMPLE)), 3u);
    EXPECT_EQ(Metric(GR_MODE_WINDOWED, GR_METRIC_ANTIALIAS), 2u);
    // Running out of time is an ordinary answer, so the box for refused settings does not appear.
    EXPECT_FALSE(Child(DLG_OPT_GR_CHILD_FAILED));
}

TEST_F(DlgOptGr, ConfirmedModeStaysAndAnotherRefreshAsksAgain) {
    Open();
    Choose(Child(DLG_OPT_GR_CHILD_RESOLUTION), 4);
    ASSERT_TRUE(Child(DLG_OPT_GR_CHILD_CONFIRM));
    // The answer is sent to the page by hand in place of a button press, so the box has to be
    // destroyed by hand as well.
    FrameNotifyParent(Child(DLG_OPT_GR_CHILD_CONFIRM), DLG_TIMEOUT_NOTIFY_KEEP, 0, nullptr);
    FrameDestroy(Child(DLG_OPT_GR_CHILD_CONFIRM));
    // Twenty seconds is longer than the countdown, so a timer that outlived the answer would bring
    // the window back here.
    for (u32 s = 0; s < 20; ++s)
        Step(1000);
    EXPECT_EQ(GrDeviceGetMode(nullptr), GR_MODE_FULLSCREEN);

    Choose(Child(DLG_OPT_GR_CHILD_REFRESH), 2);  // 75 Hz
    EXPECT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE), 75u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_REFRESH), 75u);
    ASSERT_TRUE(Child(DLG_OPT_GR_CHILD_CONFIRM));
    // The revert button goes back to the confirmed mode, not to the window.
    FrameNotifyParent(Child(DLG_OPT_GR_CHILD_CONFIRM), DLG_TIMEOUT_NOTIFY_REVERT, 0, nullptr);
    EXPECT_EQ(GrDeviceGetMode(nullptr), GR_MODE_FULLSCREEN);
    // The mode confirmed earlier used the default rate, which is 0, so that is the rate to go back
    // to.
    EXPECT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE), 0u);
    EXPECT_EQ(SelectedParam(Child(DLG_OPT_GR_CHILD_REFRESH)), 0u);
}

TEST_F(DlgOptGr, RefusedModeGoesBackAtOnceAndSaysSo) {
    // Only the new mode is refused. The window the page falls back to is accepted, which keeps
    // this case apart from the one where the program has to end.
    m_refuse = [](u32 mode, u32 width) { return mode == GR_MODE_FULLSCREEN && width == 1600; };
    Open();
    Choose(Child(DLG_OPT_GR_CHILD_RESOLUTION), 5);  // 1600 x 1200
    EXPECT_EQ(GrDeviceGetMode(nullptr), GR_MODE_WINDOWED);
    EXPECT_EQ(CtlDropListGetSelected(Child(DLG_OPT_GR_CHILD_RESOLUTION)), 0u);
    EXPECT_TRUE(Child(DLG_OPT_GR_CHILD_FAILED));
    EXPECT_FALSE(Child(DLG_OPT_GR_CHILD_CONFIRM));
    EXPECT_FALSE(EventIsQuitting());
}

TEST_F(DlgOptGr, DeviceRefusingTheOldModeTooEndsTheProgram) {
    // In this style the child process starts the test program afresh and runs this test from the
    // beginning, SetUp included, instead of continuing from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs only in the child, so the rule that refuses everything never reaches this
    // process. The child reports through its exit code: 3 if quitting was requested and no failure
    // box was shown, 4 otherwise. The error output must also contain the message.
    EXPECT_EXIT(
        {
            m_refuse = [](u32, u32) { return true; };
            Open();
            Choose(Child(DLG_OPT_GR_CHILD_RESOLUTION), 5);
            std::_Exit(EventIsQuitting() && !Child(DLG_OPT_GR_CHILD_FAILED) ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "Unable to revert to previous video settings");
}

// --- multisampling ---

TEST_F(DlgOptGr, MultisampleListOffersWhatTheDeviceAndPostProcessingAllow) {
    struct Case {
        u32 caps;
        bool postProcess;
        u32 mode;
        bool dialogMode;
        std::vector<u32> values;
    };
    // Entry 0 is offered in each case, and entry 1 needs the post-processing preference. Caps
    // 0x400 and 0x1000 alone give entries 2 and 4. Dialog mode cuts the list to 0 and 1 only when
    // the device is in full screen; the last case has the same metric set but runs in a window,
    // and keeps the full list.
    const Case cases[] = {
        {CAPS_ALL_MULTISAMPLES, true, GR_MODE_WINDOWED, false, {0, 1, 2, 3, 4, 5}},
        {CAPS_ALL_MULTISAMPLES, false, GR_MODE_WINDOWED, false, {0, 2, 3, 4, 5}},
        {0x400 | 0x1000, true, GR_MODE_WINDOWED, false, {0, 2, 4}},
        {CAPS_ALL_MULTISAMPLES, true, GR_MODE_FULLSCREEN, true, {0, 1}},
        {CAPS_ALL_MULTISAMPLES, true, GR_MODE_WINDOWED, true, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SetBoth(GR_METRIC_CAPS, c.caps);
        GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_DIALOG_MODE, c.dialogMode);
        // Only the preference is set and post-processing is not started: the list goes by what the
        // player wants, not by what is running.
        PrefSetFlag(PREF_FLAG_POST_PROCESS, c.postProcess);
        SetDevice(c.mode, 1024, 768, 0);
        Open();
        EXPECT_EQ(Params(Child(DLG_OPT_GR_CHILD_MULTISAMPLE)), c.values) << c.caps << " " << c.mode;
        FrameDestroy(m_parent);
    }
}

TEST_F(DlgOptGr, AntialiasingEntrySetsLevelZeroAndItsFlag) {
    SetBoth(GR_METRIC_ANTIALIAS, 2);
    // Post-processing has to be running already, because the change of its flag is expected to
    // restart it with a new mask.
    PostProcInit(PrefGetPostProcessMask());
    Open();
    EXPECT_EQ(SelectedParam(Child(DLG_OPT_GR_CHILD_MULTISAMPLE)), 3u);
    // Drops the calls made while setting up and opening, so that the comparison below sees just
    // the restart.
    FakeCalls().clear();
    ChooseParam(Child(DLG_OPT_GR_CHILD_MULTISAMPLE), DLG_OPT_GR_MULTISAMPLE_FXAA);
    EXPECT_EQ(Metric(GR_MODE_WINDOWED, GR_METRIC_ANTIALIAS), 0u);
    EXPECT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_ANTIALIAS), 0u);
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_MULTI_SAMPLE), 0);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_POST_PROC_FXAA), 1u);
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"PostProcShutdown", "PostProcInit 0x3d"}));
    // Reopened, the page shows the antialiasing again.
    FrameDestroy(m_parent);
    Open();
    // Off and the antialiasing entry both have level 0 on the device. Only the flag tells them
    // apart, so the reopened page must have read it.
    EXPECT_EQ(SelectedParam(Child(DLG_OPT_GR_CHILD_MULTISAMPLE)), 1u);
}

// Post-processing the player switched off stays off when the antialiasing
// flag changes under it.
TEST_F(DlgOptGr, StoppedPostProcessingIsNotStartedByAMultisampleChange) {
    PrefSetFlag(PREF_FLAG_POST_PROC_FXAA, 1);
    PrefSetFlag(PREF_FLAG_POST_PROCESS, 0);
    Open();
    // The wanted antialiasing is not offered now: the list shows off.
    EXPECT_EQ(SelectedParam(Child(DLG_OPT_GR_CHILD_MULTISAMPLE)), 0u);
    FakeCalls().clear();
    // Choosing a device level clears the antialiasing flag. With post-processing running that
    // would mean a restart; here the preference changes and no call may be made.
    ChooseParam(Child(DLG_OPT_GR_CHILD_MULTISAMPLE), 2);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_POST_PROC_FXAA), 0u);
    EXPECT_FALSE(PostProcIsInitialized());
    EXPECT_TRUE(FakeCalls().empty());
}

// An input method in its dialog mode puts a full-screen device in its own
// dialog mode, which rules multisampling out.
TEST_F(DlgOptGr, DialogModeOfTheInputMethodRefillsTheList) {
    SetDevice(GR_MODE_FULLSCREEN, 1024, 768, 0);
    Open();
    ASSERT_EQ(CtlDropListGetCount(Child(DLG_OPT_GR_CHILD_MULTISAMPLE)), 6u);
    // The two events differ only in their third value. 2 must leave the list alone, and 3 is the
    // dialog mode that sets the device metric and refills it.
    const u32 other[3] = {0, 1, 2};
    EventTestDispatch(EVENT_IME_STATUS, sizeof(other), other);
    EXPECT_EQ(CtlDropListGetCount(Child(DLG_OPT_GR_CHILD_MULTISAMPLE)), 6u);
    const u32 dialog[3] = {0, 1, 3};
    EventTestDispatch(EVENT_IME_STATUS, sizeof(dialog), dialog);
    ASSERT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_DIALOG_MODE), 1u);
    EXPECT_EQ(Params(Child(DLG_OPT_GR_CHILD_MULTISAMPLE)), (std::vector<u32>{0, 1}));
}

// --- interface scale and DPI ---

TEST_F(DlgOptGr, ScaleListWorksOnlyAboveTheSmallestScreens) {
    struct Case {
        u32 width, height;
        u32 features;
        bool steamDeck;
        bool enabled;
        u32 lines;
    };
    // The feature adds two lines to the usual four, but not on a Steam Deck. At 800 x 600 the list
    // is disabled and shows its first line, although the frame system's size is still 1.
    const Case cases[] = {
        {800, 600, 0, false, false, 4},
        {1024, 768, 0, false, true, 4},
        {1024, 768, 1u << CLIENT_FEATURE_LARGEST_FONTS, false, true, 6},
        {1024, 768, 1u << CLIENT_FEATURE_LARGEST_FONTS, true, true, 4},
    };
    FrameSetUiSize(1);
    for (const Case& c : cases) {
        FakeDownloadGet().featureMask = c.features;
        FakeNetGameClientGet().steamDeck = c.steamDeck;
        SetDevice(GR_MODE_WINDOWED, c.width, c.height, 0);
        Open();
        const FrameId list = Child(DLG_OPT_GR_CHILD_SCALE);
        EXPECT_EQ(FrameIsEnabled(list), c.enabled) << c.width;
        EXPECT_EQ(CtlDropListGetCount(list), c.lines);
        EXPECT_EQ(CtlDropListGetSelected(list), c.enabled ? 2u : 0u) << "the frame system's size, else the first";
        FrameDestroy(m_parent);
    }
    FrameSetUiSize(0);
}

TEST_F(DlgOptGr, ChosenScaleGoesToTheFrameSystemAndItsPreference) {
    Open();
    ChooseParam(Child(DLG_OPT_GR_CHILD_SCALE), (u32)-1);
    EXPECT_EQ(FrameGetUiSize(), -1);
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_UI_SCALE), -1);
    // The page is already open when this changes, so the choice of preference is made at the
    // moment a scale is picked. Size 2 goes to the mobile preference and the other one keeps -1.
    FakeNetGameClientGet().steamDeck = true;
    ChooseParam(Child(DLG_OPT_GR_CHILD_SCALE), 2);
    EXPECT_EQ(FrameGetUiSize(), 2);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_MOBILE_UI_SCALE), 2u);
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_UI_SCALE), -1);
    FrameSetUiSize(0);

    // SetUp does not reset this flag and the preferences outlive a test, so its value before the
    // click is unknown. The test therefore compares the preference with the box instead of
    // expecting a fixed value.
    Click(Child(DLG_OPT_GR_CHILD_DPI_SCALING));
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_DPI_SCALING), Checked(Child(DLG_OPT_GR_CHILD_DPI_SCALING)) ? 1u : 0u);
}

TEST_F(DlgOptGr, SmallerScreenDisablesTheScaleList) {
    Open();
    const FrameId list = Child(DLG_OPT_GR_CHILD_SCALE);
    ASSERT_TRUE(FrameIsEnabled(list));
    SetDevice(GR_MODE_WINDOWED, 800, 600, 0);
    const u32 screen[2] = {800, 600};
    // Changing the device does not by itself tell the frames; this call does, and the open page
    // reacts to it by disabling the list.
    FrameSetScreenSize(screen, 1);
    EXPECT_FALSE(FrameIsEnabled(list));
    EXPECT_EQ(CtlDropListGetSelected(list), 0u);
    EXPECT_EQ(CtlDropListGetCount(list), 4u) << "not refilled";
}

// --- quality ---

struct Settings {
    u32 terrain, reflections, shader, filtering, shadows, textureLod;
    bool postProcess;
    u32 playerResolution;
};

TEST_F(DlgOptGr, QualityLevelsWriteTheirSettingsAndTheSliderFindsThemAgain) {
    // One row for each slider position, in the field order of Settings. Filtering and the player
    // resolution flag change only at the top level, and post-processing runs from level 2 up.
    const Settings levels[DLG_OPT_GR_QUALITY_LEVELS] = {
        {1, 0, 1, 0, 1, 1, false, 0},
        {2, 1, 2, 0, 2, 0, false, 0},
        {3, 2, 3, 0, 3, 0, true, 0},
        {3, 3, 3, 1, 4, 0, true, 1},
    };
    Open();
    const FrameId slider = Child(DLG_OPT_GR_CHILD_QUALITY);
    // In this order post-processing is switched at each step: on for 3, off for 0, on for 2 and
    // off for 1. Both directions are covered twice.
    for (u32 level : {3u, 0u, 2u, 1u}) {
        Slide(slider, (i32)level);
        const Settings& s = levels[level];
        EXPECT_EQ(MapGetPref(MAP_PREF_TERRAIN_QUALITY), s.terrain) << level;
        EXPECT_EQ(PrefGetEnum(PREF_ENUM_TERRAIN_QUALITY), (i32)s.terrain);
        EXPECT_EQ(MapGetPref(MAP_PREF_REFLECTIONS), s.reflections);
        EXPECT_EQ(PrefGetEnum(PREF_ENUM_REFLECTIONS), (i32)s.reflections);
        for (u32 mode : {GR_MODE_WINDOWED, GR_MODE_FULLSCREEN}) {
            EXPECT_EQ(Metric(mode, GR_METRIC_SHADER_QUALITY), s.shader);
            EXPECT_EQ(Metric(mode, GR_METRIC_TEXTURE_FILTER), s.filtering);
            EXPECT_EQ(Metric(mode, GR_METRIC_TEXTURE_LOD), s.textureLod);
        }
        EXPECT_EQ(PrefGetEnum(PREF_ENUM_SHADER_QUALITY), (i32)s.shader);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_TEX_FILTER_MODE), s.filtering);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_TEXTURE_LOD), s.textureLod);
        EXPECT_EQ(AvPrefsGet(AV_PREFS_SHADOW_QUALITY), s.shadows);
        EXPECT_EQ(PrefGetEnum(PREF_ENUM_SHADOW_QUALITY), (i32)s.shadows);
        EXPECT_EQ(PostProcIsInitialized(), s.postProcess);
        EXPECT_EQ(PrefGetFlag(PREF_FLAG_POST_PROCESS), s.postProcess ? 1u : 0u);
        EXPECT_EQ(PrefGetFlag(PREF_FLAG_PLAYER_RESOLUTION), s.playerResolution);
        // The panel shows the new settings, and a fresh look at them puts
        // the slider where it was moved.
        EXPECT_EQ(SelectedParam(Advanced(DLG_OPT_GR_ADV_CHILD_SHADOWS)), s.shadows);
        // The message moves the slider to 0 without applying anything. The notification then makes
        // the page work the position out again from the settings, so the value checked below is
        // not simply the one left by Slide.
        CtlSendValue<CTL_SLIDER_MSG_SET_VALUE>(slider, 0);
        FrameNotifyParent(Child(DLG_OPT_GR_CHILD_ADVANCED), DLG_OPT_GR_ADV_NOTIFY_APPLIED, 0, nullptr);
        EXPECT_EQ(SliderValue(slider), (i32)level);
    }
}

TEST_F(DlgOptGr, SliderPositionFollowsTheSettings) {
    struct Case {
        u32 terrain, reflections, shadows;
        bool postProcess;
        i32 position;
    };
    // Running post-processing lifts the first settings from 0 to 2. Reflections 3 with shadows 4
    // give position 3 even with terrain 1 and no post-processing, whereas the same reflections
    // with shadows 3 stay at 2.
    const Case cases[] = {
        {1, 0, 1, false, 0}, {1, 0, 1, true, 2}, {2, 1, 2, false, 1}, {2, 1, 2, true, 2},
        {3, 2, 3, false, 2}, {3, 3, 4, true, 3}, {1, 3, 4, false, 3}, {3, 3, 3, true, 2},
        {0, 0, 0, false, 0}, {4, 0, 0, false, 2},  // terrain the slider never writes
    };
    for (const Case& c : cases) {
        // The values go straight into the fakes, past the page, so the slider can only get its
        // position by reading them when the page opens.
        FakeMapGet().prefs[MAP_PREF_TERRAIN_QUALITY] = c.terrain;
        FakeMapGet().prefs[MAP_PREF_REFLECTIONS] = c.reflections;
        FakeAgentViewGet().shadowQuality = c.shadows;
        // Stops what the previous case may have started. Post-processing started with an empty
        // mask still counts as running.
        FakePostProcReset();
        if (c.postProcess)
            PostProcInit(0);
        Open();
        EXPECT_EQ(SliderValue(Child(DLG_OPT_GR_CHILD_QUALITY)), c.position) << c.terrain << c.reflections << c.shadows;
        FrameDestroy(m_parent);
    }
}

// With the mobile interface the page's own rows take the left half and the
// advanced panel a column at the right.
TEST_F(DlgOptGr, MobileInterfacePutsThePanelBesideTheRows) {
    for (const bool mobile : {false, true}) {
        FakeDownloadGet().featureMask = mobile ? 1u << CLIENT_FEATURE_MOBILE_HUD : 0;
        Open();
        FramePoint advanced, resolution;
        FrameGetPlacement(Child(DLG_OPT_GR_CHILD_ADVANCED), &advanced, nullptr, nullptr, nullptr);
        FramePoint list;
        // Despite their names, these hold the position and the size of the refresh list. Their x
        // values add up to its right edge.
        FrameGetPlacement(Child(DLG_OPT_GR_CHILD_REFRESH), &resolution, &list, nullptr, nullptr);
        if (mobile) {
            EXPECT_GE(advanced.x, 700 * 0.5f) << "the panel's column";
            // The page is 700 wide, so its half is 350 and the rows must end by 330. The extra
            // 0.01 allows for rounding in the layout.
            EXPECT_LE(resolution.x + list.x, 700 * 0.5f - 20 + 0.01f) << "the rows' column";
        } else {
            EXPECT_EQ(advanced.x, 0);
            EXPECT_GT(resolution.x + list.x, 700 * 0.5f);
        }
        FrameDestroy(m_parent);
    }
}

// --- the advanced panel ---

TEST_F(DlgOptGr, GammaSliderScale) {
    struct Case {
        u32 gamma16;
        i32 slider;
    };
    // Gamma is 16.16 fixed point and the slider covers 0.5 to 3.5 in 1000 steps, so 131072, which
    // is 2.0, gives 500. 1.0 lies at 166.67 and is cut to 166. A gamma of 0 means unset and reads
    // as 1.0, while other values outside the range stop at its ends, as 1 does at 0.
    for (const Case c : {Case{0, 166}, Case{65536, 166}, Case{131072, 500}, Case{32768, 0}, Case{229376, 1000},
                         Case{1, 0}, Case{0xFFFFFFFF, 1000}})
        EXPECT_EQ(DlgOptGrGammaSlider(c.gamma16), c.slider) << c.gamma16;
    EXPECT_EQ(DlgOptGrGammaValue(500), 131072u);
    EXPECT_EQ(DlgOptGrGammaValue(0), 32768u);
    EXPECT_EQ(DlgOptGrGammaValue(1000), 229376u);
    // 0.5 + 0.166 * 3 is 0.998, or 65405 of 65536. A gamma of 1.0 taken through the slider and
    // back therefore does not return as exactly 65536.
    EXPECT_EQ(DlgOptGrGammaValue(166), 65405u);
    EXPECT_EQ(DlgOptGrGammaValue(-5), 32768u);
}

TEST_F(DlgOptGr, GammaSliderWritesBothModesAndTheValue) {
    Open();
    const FrameId gamma = Advanced(DLG_OPT_GR_ADV_CHILD_GAMMA);
    EXPECT_EQ(SliderValue(gamma), 166) << "no gamma set reads as 1.0";
    Slide(gamma, 500);
    EXPECT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_GAMMA), 131072u);
    EXPECT_EQ(Metric(GR_MODE_WINDOWED, GR_METRIC_GAMMA), 131072u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_FULLSCREEN_GAMMA), 131072u);
}

TEST_F(DlgOptGr, FrameRateListIsFixedByTheCommandLine) {
    for (u32 fps : {0u, 30u}) {
        ParamSetValue(PARAM_VALUE_FPS, fps);
        Open();
        EXPECT_EQ(FrameIsEnabled(Advanced(DLG_OPT_GR_ADV_CHILD_FPS_LIMIT)), fps == 0);
        FrameDestroy(m_parent);
    }
    // The value is kept outside the fixture, so it is cleared both for the page opened next and
    // for later tests.
    ParamSetValue(PARAM_VALUE_FPS, 0);
    Open();
    ChooseParam(Advanced(DLG_OPT_GR_ADV_CHILD_FPS_LIMIT), 2);
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_FPS_LIMIT), 2);
}

TEST_F(DlgOptGr, BloomAndSsaoNeedTheFeatureAndRunningPostProcessing) {
    Open();
    // Without the feature the two boxes are not created at all, which differs from the disabled
    // state checked further down.
    EXPECT_FALSE(Advanced(DLG_OPT_GR_ADV_CHILD_BLOOM_HD));
    EXPECT_FALSE(Advanced(DLG_OPT_GR_ADV_CHILD_SSAO));
    FrameDestroy(m_parent);

    FakeDownloadGet().featureMask = 1u << CLIENT_FEATURE_ADVANCED_POST_PROCESSING;
    Open();
    const FrameId box = Advanced(DLG_OPT_GR_ADV_CHILD_POST_PROCESS);
    const FrameId bloom = Advanced(DLG_OPT_GR_ADV_CHILD_BLOOM_HD);
    ASSERT_TRUE(bloom);
    ASSERT_TRUE(Advanced(DLG_OPT_GR_ADV_CHILD_SSAO));
    EXPECT_FALSE(FrameIsEnabled(bloom)) << "post-processing is not running";
    // The preference has been 1 since SetUp, yet nothing was running; the first click starts
    // post-processing and enables both boxes.
    Click(box);
    EXPECT_TRUE(PostProcIsInitialized());
    EXPECT_TRUE(FrameIsEnabled(bloom));
    EXPECT_TRUE(FrameIsEnabled(Advanced(DLG_OPT_GR_ADV_CHILD_SSAO)));
    FakeCalls().clear();
    Click(bloom);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_POST_PROC_BLOOM_HD), 1u);
    const std::vector<std::string> restart = {"PostProcShutdown", "PostProcInit 0x1f"};
    // Looks for the shutdown directly followed by the start with the new mask, and allows other
    // recorded calls before and after the pair.
    EXPECT_NE(std::search(FakeCalls().begin(), FakeCalls().end(), restart.begin(), restart.end()), FakeCalls().end());
    Click(box);
    EXPECT_FALSE(PostProcIsInitialized());
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_POST_PROCESS), 0u);
    EXPECT_FALSE(FrameIsEnabled(bloom));
    EXPECT_FALSE(FrameIsEnabled(Advanced(DLG_OPT_GR_ADV_CHILD_SSAO)));
}

TEST_F(DlgOptGr, AutoDetectTurnsVsyncOnAndPlayerResolutionAndNoLodOff) {
    PrefSetFlag(PREF_FLAG_PLAYER_RESOLUTION, 1);
    PrefSetFlag(PREF_FLAG_NO_LOD, 1);
    // The three settings start away from what detection should leave, so that each check below
    // needs a real change.
    SetBoth(GR_METRIC_GAMMA, 131072);
    Open();
    ASSERT_TRUE(Checked(Advanced(DLG_OPT_GR_ADV_CHILD_PLAYER_RESOLUTION)));
    Click(Advanced(DLG_OPT_GR_ADV_CHILD_AUTO_DETECT));
    EXPECT_TRUE(Checked(Advanced(DLG_OPT_GR_ADV_CHILD_VSYNC)));
    EXPECT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_VSYNC), 1u);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_VERTICAL_SYNC), 1u);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_PLAYER_RESOLUTION), 0u);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_NO_LOD), 0u);
    EXPECT_EQ(MapGetPref(MAP_PREF_NO_LOD), 0u);
    EXPECT_EQ(SliderValue(Advanced(DLG_OPT_GR_ADV_CHILD_GAMMA)), 166);
    // The gamma is written by way of the slider position, so the device gets 65405 and not an
    // exact 1.0.
    EXPECT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_GAMMA), DlgOptGrGammaValue(166));
}

TEST_F(DlgOptGr, PanelChangesMoveThePageSlider) {
    Open();
    Slide(Child(DLG_OPT_GR_CHILD_QUALITY), 2);
    // Quality 2 set reflections 2 and shadows 3. Raising reflections alone leaves the slider at 2;
    // it takes shadows 4 as well to reach 3.
    ChooseParam(Advanced(DLG_OPT_GR_ADV_CHILD_REFLECTIONS), 3);
    EXPECT_EQ(SliderValue(Child(DLG_OPT_GR_CHILD_QUALITY)), 2);
    ChooseParam(Advanced(DLG_OPT_GR_ADV_CHILD_SHADOWS), 4);
    EXPECT_EQ(SliderValue(Child(DLG_OPT_GR_CHILD_QUALITY)), 3);
    // Only a changed list writes its device metric.
    SetBoth(GR_METRIC_SHADER_QUALITY, 2);
    ChooseParam(Advanced(DLG_OPT_GR_ADV_CHILD_TERRAIN), 1);
    EXPECT_EQ(Metric(GR_MODE_WINDOWED, GR_METRIC_SHADER_QUALITY), 2u);
    ChooseParam(Advanced(DLG_OPT_GR_ADV_CHILD_TEXTURE), 2);
    EXPECT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_TEXTURE_LOD), 2u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_TEXTURE_LOD), 2u);
}

// --- the timeout box ---

std::vector<std::string> s_bodies;

// Sits over the box and keeps each text it is given.
int BodySpy(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Records the text and then passes the message on regardless, so the box still shows it.
    if (hdr->msgId == DLG_MSG_MSG_SET_TEXT && msg)
        s_bodies.push_back(FakeNarrow((const wchar*)msg));
    return FrameDefProc(hdr, msg, out);
}

// The answers the box gives its parent, kept outside the fixture for the same reason as s_bodies.
std::vector<u32> s_heard;
int Listener(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const u32 code = ((const FrameMsgNotify*)msg)->code;
        // Codes below FRAME_NOTIFY_EX are left out, so that only the box's own answers are
        // counted. Returning 1 keeps notifications from the default procedure.
        if (code >= FRAME_NOTIFY_EX)
            s_heard.push_back(code);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

TEST_F(DlgOptGr, TimeoutBoxCountsDownFromFifteenAndAnswersAtZero) {
    s_bodies.clear();
    s_heard.clear();
    const FrameId parent = FrameCreate(0, 0, CODE_PARENT, Listener, nullptr, nullptr);
    const DlgMsgCreate create = {TextFromId(1373)};
    const FrameId box = FrameCreate(parent, 0x20, 8, DlgTimeoutProc, (void*)&create, nullptr);
    // The spy goes on before the countdown starts, otherwise the first text, with 15 seconds,
    // would be missed.
    FrameSubclass(box, BodySpy, 0);
    DlgTimeoutStart(box, DLG_OPT_GR_CONFIRM_SECONDS);
    Step(0);
    // The check comes before the step, so no answer may arrive during the first fourteen seconds;
    // the last step must bring it.
    for (u32 s = 0; s < 15; ++s) {
        EXPECT_TRUE(s_heard.empty());
        Step(1000);
    }
    std::vector<std::string> expected;
    // The text is set at the start and once a second, down to and including 0, which makes
    // sixteen. The counter is signed because the loop has to pass below zero to end.
    for (i32 n = 15; n >= 0; --n)
        expected.push_back("?1416[10:?1373][1:" + std::to_string(n) + "]");
    EXPECT_EQ(s_bodies, expected);
    EXPECT_EQ(s_heard, std::vector<u32>{DLG_TIMEOUT_NOTIFY_REVERT});
    EXPECT_FALSE(FrameIsValid(box));
}

TEST_F(DlgOptGr, TimeoutBoxButtonsAnswerAndALateFrameCountsItsSeconds) {
    s_heard.clear();
    s_bodies.clear();
    const FrameId parent = FrameCreate(0, 0, CODE_PARENT, Listener, nullptr, nullptr);
    const DlgMsgCreate create = {TextFromId(1373)};
    FrameId box = FrameCreate(parent, 0x20, 8, DlgTimeoutProc, (void*)&create, nullptr);
    FrameSubclass(box, BodySpy, 0);
    DlgTimeoutStart(box, 15);
    Step(0);
    // A single pass of four seconds must take four off the count, to 11, and not just one for the
    // one frame.
    Step(4000);
    EXPECT_EQ(s_bodies.back(), "?1416[10:?1373][1:11]");
    Click(FrameGetChild(box, DLG_MSG_CHILD_BTN_OPTION_A));
    EXPECT_EQ(s_heard, std::vector<u32>{DLG_TIMEOUT_NOTIFY_KEEP});
    EXPECT_FALSE(FrameIsValid(box));

    // This box is never started: its buttons must answer without a countdown. The list still holds
    // the earlier answer, so only its last entry is compared.
    box = FrameCreate(parent, 0x20, 8, DlgTimeoutProc, (void*)&create, nullptr);
    Click(FrameGetChild(box, DLG_MSG_CHILD_BTN_OPTION_B));
    EXPECT_EQ(s_heard.back(), DLG_TIMEOUT_NOTIFY_REVERT);
}

}  // namespace dlgoptgr
