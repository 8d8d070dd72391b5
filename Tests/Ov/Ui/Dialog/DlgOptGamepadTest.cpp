// The gamepad options page on the whole frame system with the real
// preferences and controls, the UI tuning and the account features scripted:
// the cursor speed's encoding and presets, the slider, the input switch and
// the targeting box, and the layout with and without the mobile HUD.
#include <gtest/gtest.h>

#include <string>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlList.h"
#include "Engine/Controls/CtlSlider.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeText.h"
#include "Fakes/FakeUi.h"
#include "FrInputFixture.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Dialog/UiDialog.h"

namespace dlggamepadtest {

// The data set's presets: slow, normal (the default), fast.
constexpr u32 SLOW = 61, NORMAL = 101, FAST = 161;

// Fixture holding one page at a time in m_page, which the helpers read through Child. Tests script
// the tuning and preferences first, then open the page, then play a control's part with Notify and
// look at the other controls and the stored preference.
class DlgOptGamepad : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        FakeTextReset();
        FakeDownloadGet() = {};
        FakeUiGet() = {};
        // In hundredths plus one these three speeds are 61, 101 and 161, the values of SLOW,
        // NORMAL and FAST, so the two sets must change together.
        FakeUiGet().tuning.cursorSpeeds[0] = 0.6f;
        FakeUiGet().tuning.cursorSpeeds[1] = 1;
        FakeUiGet().tuning.cursorSpeeds[2] = 1.6f;
        FakeUiGet().tuning.cursorAccelerationTime = 0.5f;
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        FrameEnableGamepad();
    }
    // Choosing entry 0 in the input list switches gamepad input off for the frame system, so it is
    // switched on again here, while that system still runs, whatever the test left.
    void TearDown() override {
        FrameSetGamepadEnabled(true);
        FakeUiGet() = {};
        FakeDownloadGet() = {};
        FrInput::TearDown();
    }
    // Replaces m_page without destroying the page it held, so a test that opens several destroys
    // each before the next.
    FrameId Open() {
        m_page = MakeAt(DlgOptGamepadProc, 0, {100, 100, 600, 400});
        return m_page;
    }
    FrameId Child(u32 code) const { return FrameGetChild(m_page, code); }
    u32 Preset() const { return CtlQueryMsg<CTL_DROPLIST_MSG_GET_SELECTED>(Child(DLG_GAMEPAD_CHILD_PRESET)); }
    // The result stays 0 if the slider does not answer, which cannot pass for a speed, as even a
    // speed of zero encodes to 1.
    i32 Slider() const {
        i32 value = 0;
        FrameSendMessage(Child(DLG_GAMEPAD_CHILD_SLIDER), CTL_SLIDER_MSG_GET_VALUE, nullptr, &value);
        return value;
    }
    // Returns the coded text, which may hold more than the number; callers therefore search it
    // with Has instead of comparing it whole. An empty array is caught first, since its pointer
    // need not lead to a terminated string.
    std::u16string Speed() const {
        TGrowArray<wchar> coded;
        CtlTextGetCoded(Child(DLG_GAMEPAD_CHILD_SPEED), &coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    // Sends the notification in the child's name but does not change the child. A slider that
    // moves after a preset's notification was thus moved by the page.
    void Notify(u32 child, u32 code, u32 param) const { FrameNotifyParent(Child(child), code, param, nullptr); }
    static u32 Stored() { return PrefGetValue(PREF_VALUE_GAMEPAD_CURSOR_SPEED); }
    // Whether a pad's button reaches the frame system: it makes the pad the active one.
    static bool PadHeard() {
        const EventPadButtonRecord record = {0, 1};
        EventTestDispatch(EVENT_PAD_BUTTON_DOWN, sizeof(record), &record);
        EventTestDispatch(EVENT_PAD_BUTTON_UP, sizeof(record), &record);
        const bool heard = FrameGetActiveGamepad() == 0;
        // Leaves no pad active, or a second call would find pad 0 still active from the first and
        // report it as heard even with input switched off.
        FrameSetGamepadActive(false, -1);
        return heard;
    }

    FrameId m_page = 0;
};

bool Has(const std::u16string& text, const std::u16string& part) {
    return text.find(part) != std::u16string::npos;
}

TEST_F(DlgOptGamepad, SpeedsAreStoredAsHundredthsPlusOneAndMatchTheirPresetExactly) {
    struct Case {
        u32 value;
        u32 preset;
    };
    // 131 is 1.30 and lies between presets. 62 is one hundredth above SLOW and still matches none,
    // so the nearest preset is not good enough.
    const Case cases[] = {{SLOW, 0}, {NORMAL, 1}, {FAST, 2}, {131, DLG_GAMEPAD_SPEED_FREE}, {62, 3}, {1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DlgGamepadPresetOf(c.value), c.preset);
        // The round trip must give back the same integer: 131 becomes 1.30, then 130 hundredths
        // plus one. A conversion that cut off the fraction could come out one lower.
        EXPECT_EQ(UiCursorSpeedToPref(UiCursorSpeedFromPref(c.value)), c.value);
    }
    EXPECT_EQ(UiCursorSpeedToPref(1.6f), FAST);
    EXPECT_EQ(UiCursorSpeedToPref(0), 1u) << "0 stays free for unset";
}

TEST_F(DlgOptGamepad, OpeningShowsTheStoredSpeedAndWritesTheDefaultWhenThereIsNone) {
    struct Case {
        const char* what;
        u32 stored;
        i32 slider;
        u32 preset;
        const char16_t* shown;
        u32 storedAfter;
    };
    // The slider ends at the slowest and fastest presets, 61 and 161. A stored 201, a speed of
    // 2.00, is shown as 1.60 yet stays 201; opening writes the preference just for the unset value
    // 0.
    const Case cases[] = {
        {"unset: the default speed, written", 0, NORMAL, 1, u"1.00", NORMAL},
        {"the slow preset", SLOW, SLOW, 0, u"0.60", SLOW},
        {"between presets", 131, 131, DLG_GAMEPAD_SPEED_FREE, u"1.30", 131},
        {"past the fast preset: shown there, kept", 201, FAST, 2, u"1.60", 201},
        {"below the slow preset: shown there, kept", 11, SLOW, 0, u"0.60", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrefSetValue(PREF_VALUE_GAMEPAD_CURSOR_SPEED, c.stored);
        Open();
        EXPECT_EQ(Slider(), c.slider);
        EXPECT_EQ(Preset(), c.preset);
        EXPECT_TRUE(Has(Speed(), c.shown));
        EXPECT_EQ(Stored(), c.storedAfter);
        FrameDestroy(m_page);
    }
}

TEST_F(DlgOptGamepad, PresetsAndTheSliderCommitTheSpeed) {
    PrefSetValue(PREF_VALUE_GAMEPAD_CURSOR_SPEED, NORMAL);
    Open();
    // The parameter is the list index; 2 is the fast preset, so slider and preference both go to
    // 161.
    Notify(DLG_GAMEPAD_CHILD_PRESET, CTL_DROPLIST_NOTIFY_CHANGED, 2);
    EXPECT_EQ(Slider(), (i32)FAST);
    EXPECT_EQ(Stored(), FAST);

    // The free entry moves nothing.
    Notify(DLG_GAMEPAD_CHILD_PRESET, CTL_DROPLIST_NOTIFY_CHANGED, DLG_GAMEPAD_SPEED_FREE);
    EXPECT_EQ(Slider(), (i32)FAST);
    EXPECT_EQ(Stored(), FAST);

    // Moving shows; only the release commits.
    Notify(DLG_GAMEPAD_CHILD_SLIDER, CTL_SLIDER_NOTIFY_CHANGED, 131);
    EXPECT_EQ(Preset(), DLG_GAMEPAD_SPEED_FREE);
    EXPECT_TRUE(Has(Speed(), u"1.30"));
    EXPECT_EQ(Stored(), FAST);
    Notify(DLG_GAMEPAD_CHILD_SLIDER, CTL_SLIDER_NOTIFY_CHANGED, SLOW);
    // The slider's value falls exactly on SLOW, so the preset list follows during the drag, before
    // anything is stored.
    EXPECT_EQ(Preset(), 0u);
    Notify(DLG_GAMEPAD_CHILD_SLIDER, CTL_SLIDER_NOTIFY_RELEASED, SLOW);
    EXPECT_EQ(Stored(), SLOW);
}

TEST_F(DlgOptGamepad, TheInputSwitchAndTheTargetingBoxFollowTheirFlags) {
    PrefSetFlag(PREF_FLAG_ENABLE_GAMEPAD, 1);
    PrefSetFlag(PREF_FLAG_GAMEPAD_ADVANCED_TARGETING_DYNAMIC_MODE, 1);
    Open();
    EXPECT_EQ(CtlQueryMsg<CTL_DROPLIST_MSG_GET_SELECTED>(Child(DLG_GAMEPAD_CHILD_INPUT)), 1u);
    EXPECT_EQ(CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(Child(DLG_GAMEPAD_CHILD_DYNAMIC_MODE)), 1u);

    Notify(DLG_GAMEPAD_CHILD_INPUT, CTL_DROPLIST_NOTIFY_CHANGED, 0);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_ENABLE_GAMEPAD), 0u);
    // Checks the effect and not just the flag: a button press must no longer make the pad active.
    EXPECT_FALSE(PadHeard());
    Notify(DLG_GAMEPAD_CHILD_INPUT, CTL_DROPLIST_NOTIFY_CHANGED, 1);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_ENABLE_GAMEPAD), 1u);
    EXPECT_TRUE(PadHeard());

    Notify(DLG_GAMEPAD_CHILD_DYNAMIC_MODE, CTL_BTN_NOTIFY_UNCHECKED, 0);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_GAMEPAD_ADVANCED_TARGETING_DYNAMIC_MODE), 0u);
    Notify(DLG_GAMEPAD_CHILD_DYNAMIC_MODE, CTL_BTN_NOTIFY_CHECKED, 0);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_GAMEPAD_ADVANCED_TARGETING_DYNAMIC_MODE), 1u);
}

TEST_F(DlgOptGamepad, PresetsListedFastToSlowStillMakeAnOrderedSlider) {
    // Swaps the outer presets, so the first is now the fastest. The slider's ends must come from
    // the smallest and largest speed; taken by position they would run from 161 down to 61 and
    // could not hold 131 properly.
    FakeUiGet().tuning.cursorSpeeds[0] = 1.6f;
    FakeUiGet().tuning.cursorSpeeds[2] = 0.6f;
    PrefSetValue(PREF_VALUE_GAMEPAD_CURSOR_SPEED, 131);
    Open();
    EXPECT_EQ(Slider(), 131);
    EXPECT_EQ(Preset(), DLG_GAMEPAD_SPEED_FREE);
}

TEST_F(DlgOptGamepad, RowsStackUnderTheHeaderAndTheMobileHudMovesTheBoxRight) {
    for (const bool mobile : {false, true}) {
        SCOPED_TRACE(mobile);
        // Set before the page is created, so that each pass builds its page under its own feature
        // mask.
        FakeDownloadGet().featureMask = mobile ? 1u << CLIENT_FEATURE_MOBILE_HUD : 0;
        m_page = FrameCreate(0, 0, 77, DlgOptGamepadProc, nullptr, nullptr);
        FramePlace(m_page, {100, 100}, {500, 300});
        FrameLayoutPass();
        FrameLayoutPass();
        // Looks the child up through m_page at each call, so it reads the page of the current
        // pass.
        const auto rect = [&](u32 code) { return FrameGetFrameRect(Child(code)); };
        const FrameRect page = FrameGetFrameRect(m_page);
        EXPECT_EQ(rect(DLG_GAMEPAD_CHILD_HEADER).top, page.top);
        // The first row overlaps the header by 6.
        EXPECT_EQ(rect(DLG_GAMEPAD_CHILD_INPUT_LABEL).top, rect(DLG_GAMEPAD_CHILD_HEADER).bottom - 6);
        EXPECT_EQ(rect(DLG_GAMEPAD_CHILD_INPUT).left, page.left + 180);
        EXPECT_EQ(rect(DLG_GAMEPAD_CHILD_PRESET).top, rect(DLG_GAMEPAD_CHILD_INPUT).bottom);
        EXPECT_EQ(rect(DLG_GAMEPAD_CHILD_SPEED).left, page.left + 180);
        // The speed's text starts at 180 and the slider at 240, which leaves the text a column of
        // 60.
        EXPECT_EQ(rect(DLG_GAMEPAD_CHILD_SLIDER).left, page.left + 240);
        const FrameRect box = rect(DLG_GAMEPAD_CHILD_DYNAMIC_MODE);
        if (mobile) {
            // With the mobile HUD the input list is just 70 wide, from 180 to 250, which frees the
            // right of its row for the box.
            EXPECT_EQ(rect(DLG_GAMEPAD_CHILD_INPUT).right, page.left + 250);
            EXPECT_EQ(box.right, page.right - 20);
            EXPECT_EQ(box.top, rect(DLG_GAMEPAD_CHILD_INPUT_LABEL).top);
        } else {
            EXPECT_EQ(rect(DLG_GAMEPAD_CHILD_INPUT).right, page.right);
            EXPECT_EQ(box.left, page.left);
            // Without the HUD the box has a row of its own under the slider, with the same overlap
            // of 6 as under the header.
            EXPECT_EQ(box.top, rect(DLG_GAMEPAD_CHILD_SLIDER).bottom - 6);
        }
        FrameDestroy(m_page);
    }
}

}  // namespace dlggamepadtest
