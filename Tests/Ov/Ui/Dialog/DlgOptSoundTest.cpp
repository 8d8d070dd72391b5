// The sound page on the whole frame system with the real preferences and the
// scripted sound engine: what the controls show, what each change tells the
// engine and stores, restoring the defaults, and the plug-in's icon.
#include <gtest/gtest.h>

#include "Base/Rtl/RtlTime.h"
#include "DlgLocal.h"
#include "DlgOptTestUtil.h"
#include "Engine/Controls/CtlImg.h"
#include "Fakes/FakeSound.h"
#include "FrInputFixture.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Dialog/UiDialog.h"

namespace {

using namespace dlgopt;

// Runs the sound page against a scripted engine and checks three places: the controls, the logged
// engine calls and the stored preferences. A test first writes its script into the shared
// FakeSoundGet() state, then opens the page, then plays the player through Notify, which sends a
// child's notification to the page. The script has to come before Open, because the tests read the
// controls straight after it. SetUp puts the script, the call log and the preferences back to
// their start, so no test depends on another's values.
class DlgOptSound : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        StartPages();
        ParamSetFlag(PARAM_FLAG_FMOD, 0);
    }
    void TearDown() override {
        // One test turns this flag on. Clearing it here as well as in SetUp keeps it from reaching
        // tests of other fixtures, even when an assertion ends that test early.
        ParamSetFlag(PARAM_FLAG_FMOD, 0);
        FrInput::TearDown();
    }
    // Tests that open the page in a loop destroy it before the next round, so that each round
    // builds a page from its own script.
    FrameId Open() { return MakeAt(DlgOptSoundProc, 0, {0, 0, 400, 900}); }
};

// Only the header takes the header style; the labels keep the page's own,
// in the labels' colour, and the speaker line its style's colour too.
TEST_F(DlgOptSound, LabelsKeepThePageTextStyle) {
    const FrameId page = Open();
    EXPECT_EQ(TextStyleOf(FrameGetChild(page, DLG_OPT_SOUND_CHILD_HEADER)), DLG_HEADER_TEXT_STYLE);
    for (const u32 label : {DLG_OPT_SOUND_CHILD_MASTER_TEXT, DLG_OPT_SOUND_CHILD_MUSIC_TEXT,
                            DLG_OPT_SOUND_CHILD_BACKGROUND_TEXT, DLG_OPT_SOUND_CHILD_EFFECT_TEXT,
                            DLG_OPT_SOUND_CHILD_DIALOG_TEXT, DLG_OPT_SOUND_CHILD_UI_TEXT,
                            DLG_OPT_SOUND_CHILD_OUTPUT_TEXT, DLG_OPT_SOUND_CHILD_QUALITY_HEADER,
                            DLG_OPT_SOUND_CHILD_QUALITY_TEXT}) {
        // The page's own style is the reference rather than a constant, so the check holds
        // whatever style the page inherits.
        EXPECT_EQ(TextStyleOf(FrameGetChild(page, label)), TextStyleOf(page)) << label;
        EXPECT_EQ(TextColour(FrameGetChild(page, label)), DLG_LABEL_COLOR) << label;
    }
    const FrameId speakers = FrameGetChild(page, DLG_OPT_SOUND_CHILD_SPEAKERS);
    EXPECT_EQ(TextStyleOf(speakers), TextStyleOf(page));
    EXPECT_EQ(TextColour(speakers), 0u);
    // Without this, the label checks above would also pass on a page that wore the header style
    // itself.
    EXPECT_NE(TextStyleOf(page), DLG_HEADER_TEXT_STYLE);
}

TEST_F(DlgOptSound, TheControlsShowTheEngineAndTheMasterPreference) {
    FakeSoundOptions& options = FakeSoundGet().options;
    // 0.337 and 0.999 tell rounding down from rounding to nearest: they must show as 33 and 99,
    // where the nearest percents would be 34 and 100.
    options.typeVolume[SND_TYPE_MUSIC] = 0.337f;
    options.typeVolume[SND_TYPE_BACKGROUND] = 0;
    options.typeVolume[SND_TYPE_DIALOG] = 0.999f;
    options.quality = 3;
    options.globalFocus = true;
    options.outputOption = 1;
    options.openAl = false;
    // The master slider follows the stored preference, not the engine, so its value is set here
    // and not in the script.
    PrefSetValue(PREF_VALUE_VOL_MASTER, 70);
    const FrameId page = Open();
    EXPECT_EQ(SliderValue(page, DLG_OPT_SOUND_CHILD_MASTER), 70);
    // The engine's volumes, rounded down to whole percent.
    EXPECT_EQ(SliderValue(page, DLG_OPT_SOUND_CHILD_MUSIC_TEXT + 1), 33);
    // A volume slider's child code is its label's code plus one.
    EXPECT_EQ(SliderValue(page, DLG_OPT_SOUND_CHILD_BACKGROUND_TEXT + 1), 0);
    EXPECT_EQ(SliderValue(page, DLG_OPT_SOUND_CHILD_EFFECT_TEXT + 1), 100);
    EXPECT_EQ(SliderValue(page, DLG_OPT_SOUND_CHILD_DIALOG_TEXT + 1), 99);
    EXPECT_EQ(SliderValue(page, DLG_OPT_SOUND_CHILD_QUALITY), 3);
    // The focus box asks for silence without the focus: the engine's negation.
    EXPECT_FALSE(Checked(page, DLG_OPT_SOUND_CHILD_FOCUS));
    EXPECT_TRUE(Checked(page, DLG_OPT_SOUND_CHILD_OPTIMIZE_STEREO));
    EXPECT_FALSE(Checked(page, DLG_OPT_SOUND_CHILD_SOFTWARE_3D));
    // Unchecked is not disabled: with the FMOD flag off the player can still turn the box on.
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(page, DLG_OPT_SOUND_CHILD_SOFTWARE_3D)));

    // A layout reads the engine again.
    options.quality = 1;
    // The height differs by one from the one Open gave, so the page's placement really changes
    // before the layout pass.
    FramePlace(page, {0, 0}, {400, 901});
    FrameLayoutPass();
    EXPECT_EQ(SliderValue(page, DLG_OPT_SOUND_CHILD_QUALITY), 1);
}

// Quality 9 must stop at SND_QUALITY_MAX, and a volume of 1.5, which would be 150 percent, at 100.
TEST_F(DlgOptSound, ValuesPastTheSlidersStopAtTheirEnds) {
    FakeSoundGet().options.quality = 9;
    FakeSoundGet().options.typeVolume[SND_TYPE_MUSIC] = 1.5f;
    const FrameId page = Open();
    EXPECT_EQ(SliderValue(page, DLG_OPT_SOUND_CHILD_QUALITY), (i32)SND_QUALITY_MAX);
    EXPECT_EQ(SliderValue(page, DLG_OPT_SOUND_CHILD_MUSIC_TEXT + 1), 100);
}

TEST_F(DlgOptSound, EachSliderGoesToTheEngineAndItsPreferenceAsItMoves) {
    struct Case {
        u32 slider;
        i32 value;
        // The expected log entry. Volumes reach the engine as fractions of the slider's percent,
        // so 40 becomes 0.4 and 5 becomes 0.05, while quality goes through unscaled.
        const char* call;
        PrefId pref;
    };
    const Case cases[] = {
        {DLG_OPT_SOUND_CHILD_MUSIC_TEXT + 1, 40, "SndSetTypeVolume 3 0.4", PREF_VALUE_VOL_MUSIC},
        {DLG_OPT_SOUND_CHILD_BACKGROUND_TEXT + 1, 25, "SndSetTypeVolume 0 0.25", PREF_VALUE_VOL_BACKGROUND},
        {DLG_OPT_SOUND_CHILD_EFFECT_TEXT + 1, 100, "SndSetTypeVolume 1 1", PREF_VALUE_VOL_EFFECT},
        {DLG_OPT_SOUND_CHILD_DIALOG_TEXT + 1, 5, "SndSetTypeVolume 4 0.05", PREF_VALUE_VOL_DIALOG},
        {DLG_OPT_SOUND_CHILD_UI_TEXT + 1, 0, "SndSetTypeVolume 2 0", PREF_VALUE_VOL_UI},
        {DLG_OPT_SOUND_CHILD_QUALITY, 4, "SndSetQuality 4", PREF_VALUE_SOUND_QUALITY},
        {DLG_OPT_SOUND_CHILD_MASTER, 55, "SndSetMasterVolume 0.55", PREF_VALUE_VOL_MASTER},
    };
    const FrameId page = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Emptied for each case, since the whole log is compared: a second call to the engine
        // would fail the case.
        FakeCalls().clear();
        // Notify doesn't move the slider itself, so the new value reaches the page only as the
        // notification's parameter.
        Notify(page, c.slider, CTL_SLIDER_NOTIFY_CHANGED, (u32)c.value);
        EXPECT_EQ(FakeCalls(), std::vector<std::string>{c.call});
        // The preference keeps the whole percent, not the fraction the engine gets.
        EXPECT_EQ(PrefGetValue(c.pref), (u32)c.value);
    }
}

TEST_F(DlgOptSound, MasterAtZeroLeavesTheTypeSlidersAlone) {
    const FrameId page = Open();
    // The player moves the music slider, then the master one.
    CtlSendValue<CTL_SLIDER_MSG_SET_VALUE>(FrameGetChild(page, DLG_OPT_SOUND_CHILD_MUSIC_TEXT + 1), 60);
    Notify(page, DLG_OPT_SOUND_CHILD_MUSIC_TEXT + 1, CTL_SLIDER_NOTIFY_CHANGED, 60);
    FakeCalls().clear();
    Notify(page, DLG_OPT_SOUND_CHILD_MASTER, CTL_SLIDER_NOTIFY_CHANGED, 0);
    // The master change must be the only call; a type volume sent along with it would show up
    // here.
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"SndSetMasterVolume 0"});
    EXPECT_EQ(PrefGetValue(PREF_VALUE_VOL_MASTER), 0u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_VOL_MUSIC), 60u);
    EXPECT_EQ(SliderValue(page, DLG_OPT_SOUND_CHILD_MUSIC_TEXT + 1), 60);
}

TEST_F(DlgOptSound, BoxesSetTheEngineAndTheirFlags) {
    struct Case {
        u32 box;
        u32 notify;
        const char* call;
        PrefId flag;
        // The focus preference holds the engine's sense, not the box's: checking the box sends 0
        // and stores 0. The other two flags follow their boxes.
        u32 stored;
    };
    const Case cases[] = {
        {DLG_OPT_SOUND_CHILD_FOCUS, CTL_BTN_NOTIFY_CHECKED, "SndSetGlobalFocus 0", PREF_FLAG_SOUND_GLOBAL_FOCUS, 0},
        {DLG_OPT_SOUND_CHILD_FOCUS, CTL_BTN_NOTIFY_UNCHECKED, "SndSetGlobalFocus 1", PREF_FLAG_SOUND_GLOBAL_FOCUS, 1},
        {DLG_OPT_SOUND_CHILD_SOFTWARE_3D, CTL_BTN_NOTIFY_UNCHECKED, "SndSetOpenAl 0", PREF_FLAG_SOUND_SOFTWARE_3D,
         0},
        {DLG_OPT_SOUND_CHILD_SOFTWARE_3D, CTL_BTN_NOTIFY_CHECKED, "SndSetOpenAl 1", PREF_FLAG_SOUND_SOFTWARE_3D, 1},
        {DLG_OPT_SOUND_CHILD_OPTIMIZE_STEREO, CTL_BTN_NOTIFY_CHECKED, "SndSetOutputOption 1",
         PREF_FLAG_SOUND_OPTIMIZE_STEREO, 1},
        {DLG_OPT_SOUND_CHILD_OPTIMIZE_STEREO, CTL_BTN_NOTIFY_UNCHECKED, "SndSetOutputOption 0",
         PREF_FLAG_SOUND_OPTIMIZE_STEREO, 0},
    };
    const FrameId page = Open();
    // Every flag is expected once as 0 and once as 1, so a page that never wrote it would fail one
    // of the two rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        FakeCalls().clear();
        Notify(page, c.box, c.notify);
        EXPECT_EQ(FakeCalls(), std::vector<std::string>{c.call});
        EXPECT_EQ(PrefGetFlag(c.flag), c.stored);
    }
}

TEST_F(DlgOptSound, RestoringTheDefaultsCopiesTheEngineIntoThePreferences) {
    FakeSound& fake = FakeSoundGet();
    // The defaults are scripted apart from the options the page opens with, so 80 and 50 percent
    // below can only come from the reset.
    fake.defaults.typeVolume[SND_TYPE_MUSIC] = 0.8f;
    fake.defaults.typeVolume[SND_TYPE_UI] = 0.5f;
    fake.defaults.quality = 1;
    fake.defaults.outputOption = 1;
    fake.defaults.hardware3d = true;  // what the engine reports, though nothing here offers it
    // Off in the defaults, yet the box and its preference must end up on: the page turns it on
    // itself after the reset.
    fake.defaults.openAl = false;
    fake.defaults.globalFocus = true;
    // Starts away from 100, so that the check below proves the master preference was written.
    PrefSetValue(PREF_VALUE_VOL_MASTER, 10);
    const FrameId page = Open();
    FakeCalls().clear();
    Notify(page, DLG_OPT_SOUND_CHILD_DEFAULTS, CTL_BTN_NOTIFY_ACTIVATED);
    // The order counts: the reset comes first and SndSetOpenAl after it, so the page's choice
    // stands over the engine's default.
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"SndResetSettings", "SndSetOpenAl 1"}));
    EXPECT_EQ(PrefGetValue(PREF_VALUE_VOL_MASTER), 100u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_VOL_MUSIC), 80u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_VOL_UI), 50u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_VOL_EFFECT), 100u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_SOUND_QUALITY), 1u);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_SOUND_OPTIMIZE_STEREO), 1u);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_SOUND_HARDWARE_3D), 1u);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_SOUND_EAX), 0u);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_SOUND_SOFTWARE_3D), 1u);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_SOUND_GLOBAL_FOCUS), 1u);
    // The controls show the restored state.
    EXPECT_EQ(SliderValue(page, DLG_OPT_SOUND_CHILD_MASTER), 100);
    EXPECT_EQ(SliderValue(page, DLG_OPT_SOUND_CHILD_MUSIC_TEXT + 1), 80);
    EXPECT_EQ(SliderValue(page, DLG_OPT_SOUND_CHILD_QUALITY), 1);
    EXPECT_TRUE(Checked(page, DLG_OPT_SOUND_CHILD_SOFTWARE_3D));
    // Global focus is on after the reset, and the box shows its negation.
    EXPECT_FALSE(Checked(page, DLG_OPT_SOUND_CHILD_FOCUS));
}

TEST_F(DlgOptSound, WithTheOtherSoundLibrarySoftware3dStaysOffAndDisabled) {
    // Set before Open, so the page is built with the flag already on.
    ParamSetFlag(PARAM_FLAG_FMOD, 1);
    FakeSoundGet().options.openAl = false;
    FakeSoundGet().defaults.openAl = false;
    const FrameId page = Open();
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(page, DLG_OPT_SOUND_CHILD_SOFTWARE_3D)));
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(page, DLG_OPT_SOUND_CHILD_OPTIMIZE_STEREO)));
    Notify(page, DLG_OPT_SOUND_CHILD_DEFAULTS, CTL_BTN_NOTIFY_ACTIVATED);
    // With the flag off the same button adds "SndSetOpenAl 1" after the reset; here the page must
    // leave that call out, and the preference stays 0.
    EXPECT_TRUE(CallsOf("SndSetOpenAl").empty());
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_SOUND_SOFTWARE_3D), 0u);
    EXPECT_FALSE(Checked(page, DLG_OPT_SOUND_CHILD_SOFTWARE_3D));
}

// Modes 1 to 4 have a text each; 0 and 5, on either side of that range, share 83471.
TEST_F(DlgOptSound, TheSpeakerModeNamesItsText) {
    const std::pair<u32, const char16_t*> cases[] = {
        {1, u"83472"}, {2, u"83473"}, {3, u"83474"}, {4, u"83475"}, {0, u"83471"}, {5, u"83471"},
    };
    for (const auto& [mode, text] : cases) {
        FakeSoundGet().speakerMode = mode;
        const FrameId page = Open();
        const std::u16string coded = Coded(FrameGetChild(page, DLG_OPT_SOUND_CHILD_SPEAKERS));
        // The line's coded text carries two ids, 83470 in every mode and the mode's own. They are
        // looked for separately, so their order isn't checked.
        EXPECT_NE(coded.find(u"83470"), std::u16string::npos) << mode;
        EXPECT_NE(coded.find(text), std::u16string::npos) << mode;
        FrameDestroy(page);
    }
}

TEST_F(DlgOptSound, ThePluginIconFollowsItsStatus) {
    struct Case {
        u32 status;
        bool icon;
        // The icon's index in its image list, which doesn't run in step with the status: 2 shows
        // image 3 and 3 shows image 0. Rows without an icon don't use it.
        u32 image;
    };
    const Case cases[] = {{0, false, 0}, {1, true, 1}, {2, true, 3}, {3, true, 0}, {4, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        FakeSoundGet().musicPluginState = c.status;
        const FrameId page = Open();
        const FrameId status = FrameGetChild(page, DLG_OPT_SOUND_CHILD_PLUGIN);
        // The status frame exists for every status; only its child 0, the icon, comes and goes.
        ASSERT_TRUE(status);
        const FrameId icon = FrameGetChild(status, 0);
        EXPECT_EQ(icon != 0, c.icon);
        if (icon) {
            HFrameImageList list = nullptr;
            u32 image = 0;
            CtlImageListGetImage(icon, &list, &image);
            EXPECT_EQ(image, c.image);
            // The list handle received from CtlImageListGetImage is closed here, once the index
            // has been compared.
            HandleCloseSafe(list);
        } else {
            // Without an icon the status frame must measure zero both ways, so it asks for no room
            // on the page.
            const FramePoint size = FrameMeasureUnbounded(status);
            EXPECT_EQ(size.x, 0);
            EXPECT_EQ(size.y, 0);
        }
        FrameDestroy(page);
    }
}

}  // namespace
