// The general page on the whole frame system with the real preferences and
// the scripted languages, network client and game camera: what the lists and
// boxes show, what each change stores, the languages' lists as the names
// arrive, and a refused language.
#include <gtest/gtest.h>

#include "Base/Rtl/RtlTime.h"
#include "DlgLocal.h"
#include "DlgOptTestUtil.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeLang.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeText.h"
#include "Fakes/FakeUi.h"
#include "FrInputFixture.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Dialog/UiDialog.h"

namespace {

using namespace dlgopt;

// Item parameter of the speech list's entry for following the text language. The other entries
// carry their language number, at most 17 in these tests, so the two cannot be confused.
constexpr u32 FOLLOW_TEXT = 0xFFFF;

// Fixture whose helpers take the page as an argument, so a test can open one page per case. List
// helpers work with item parameters, which for the language lists are language numbers, because an
// entry's index depends on which languages were allowed when the list was filled.
class DlgOptGeneral : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        StartPages();
        // Speech starts with a choice of its own. The refusal test relies on this when it expects
        // the flag to be 0 still after a refused choice.
        PrefSetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT, 0);
        // The real rule: speech only in languages 0 to 5 (and 7).
        for (const u32 language : {6u, 8u, 9u, 10u, 17u})
            FakeUiGet().refusals.push_back({language, LANGUAGE_USE_AUDIO, UI_LANGUAGE_REFUSED_INVALID});
    }
    FrameId Open(void* param = nullptr) {
        // Takes a new code for each page, so that pages opened one after another in a test do not
        // share one. The parameter goes through to the page as its create parameter.
        const FrameId page = FrameCreate(0, 0, m_nextCode++, DlgOptGeneralProc, param, nullptr);
        FramePlace(page, {0, 0}, {500, 1200});
        return page;
    }
    // The names of the languages in their own languages arrive, and every
    // other text the page asked for.
    static void Decode() {
        // Several rounds, so that texts asked for while earlier ones are being handled arrive as
        // well.
        for (int round = 0; round < 3; ++round)
            FakeTextDeliverAll();
    }
    static FrameId Child(FrameId page, u32 code) { return FrameGetChild(page, code); }
    static std::vector<u32> Params(FrameId page, u32 code) {
        std::vector<u32> params;
        const FrameId list = Child(page, code);
        for (u32 i = 0; i < CtlDropListGetCount(list); ++i)
            params.push_back(CtlDropListGetItemParam(list, i));
        return params;
    }
    // Turns the selected index into its parameter. In a list of 0, 2, 8, 1 the selected index 1
    // gives language 2.
    static u32 SelectedParam(FrameId page, u32 code) {
        return CtlDropListGetItemParam(Child(page, code), Selected(page, code));
    }
    // A parameter that is not in the list gives the number of entries, one past the last index, so
    // callers must ask for a listed one.
    static u32 IndexOf(FrameId page, u32 code, u32 param) {
        const std::vector<u32> params = Params(page, code);
        return (u32)(std::find(params.begin(), params.end(), param) - params.begin());
    }
    static void Choose(FrameId page, u32 code, u32 param) {
        const u32 index = IndexOf(page, code, param);
        // Selects before notifying, as a user's click would. Without the selection the list would
        // still stand on the old language, and the refusal test could not tell whether the page
        // had put it back. The notification carries the index, not the language.
        CtlSendValue<CTL_DROPLIST_MSG_SELECT>(Child(page, code), index);
        Notify(page, code, CTL_DROPLIST_NOTIFY_CHANGED, index);
    }
};

// Only the header takes the header style; the labels keep the page's own,
// in the labels' colour.
TEST_F(DlgOptGeneral, LabelsKeepThePageTextStyle) {
    const FrameId page = Open();
    EXPECT_EQ(TextStyleOf(Child(page, DLG_OPT_GENERAL_CHILD_HEADER)), DLG_HEADER_TEXT_STYLE);
    for (const u32 label : {0u, 1u, 2u, 3u, 5u, 31u, 32u, 33u}) {
        EXPECT_EQ(TextStyleOf(Child(page, label)), TextStyleOf(page)) << label;
        EXPECT_EQ(TextColour(Child(page, label)), DLG_LABEL_COLOR) << label;
    }
    // Without this difference the loop above could not tell a label in the page's style from one
    // in the header's.
    EXPECT_NE(TextStyleOf(page), DLG_HEADER_TEXT_STYLE);
}

TEST_F(DlgOptGeneral, ListsShowTheStoredValuesCapped) {
    struct Case {
        const char* what;
        i32 territory;
        u32 clock, scene;
        bool filterEnabled;
        u32 filter, clockShown, sceneShown;
        bool korean;
    };
    // The stored filter level is 1 in each case. Territories 5 and 6 show level 2 in a disabled
    // list instead, and territory 1 alone has the Korean ratings child.
    const Case cases[] = {
        {"stored values", 0, 1, 2, true, 1, 1, 2, false},
        {"the last entries", 0, 2, 3, true, 1, 2, 3, false},
        {"territory 1", 1, 0, 0, true, 1, 0, 0, true},
        {"territory 5", 5, 0, 0, false, 2, 0, 0, false},
        {"territory 6", 6, 0, 0, false, 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeNetGameClientGet().accountTerritory = c.territory;
        PrefSetValue(PREF_VALUE_CLOCK_MODE, c.clock);
        PrefSetValue(PREF_VALUE_PREGAME_SCENE, c.scene);
        PrefSetChatFilterLevel(1);
        const FrameId page = Open();
        EXPECT_EQ(Selected(page, DLG_OPT_GENERAL_CHILD_CLOCK), c.clockShown);
        EXPECT_EQ(Selected(page, DLG_OPT_GENERAL_CHILD_PREGAME_SCENE), c.sceneShown);
        EXPECT_EQ(Selected(page, DLG_OPT_GENERAL_CHILD_FILTER), c.filter);
        EXPECT_EQ(FrameIsEnabled(Child(page, DLG_OPT_GENERAL_CHILD_FILTER)), c.filterEnabled);
        // A child id of 0 means that the page did not create that child.
        EXPECT_EQ(Child(page, DLG_OPT_GENERAL_CHILD_KOREAN_RATINGS) != 0, c.korean);
        FrameDestroy(page);
    }
    // A nonzero create parameter locks the filter too.
    FakeNetGameClientGet().accountTerritory = 0;
    // The territory is back at 0, which leaves the filter enabled, so the create parameter is the
    // one thing left that can lock it.
    int locked = 1;
    EXPECT_FALSE(FrameIsEnabled(Child(Open(&locked), DLG_OPT_GENERAL_CHILD_FILTER)));
}

TEST_F(DlgOptGeneral, ListChoicesAreStored) {
    const FrameId page = Open();
    FakeCalls().clear();
    // The index is stored as it is. The three choices differ, so a value written to the wrong
    // preference would show.
    Notify(page, DLG_OPT_GENERAL_CHILD_CLOCK, CTL_DROPLIST_NOTIFY_CHANGED, 2);
    Notify(page, DLG_OPT_GENERAL_CHILD_PREGAME_SCENE, CTL_DROPLIST_NOTIFY_CHANGED, 3);
    Notify(page, DLG_OPT_GENERAL_CHILD_FILTER, CTL_DROPLIST_NOTIFY_CHANGED, 0);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_CLOCK_MODE), 2u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_PREGAME_SCENE), 3u);
    EXPECT_EQ(PrefGetChatFilterLevel(), 0u);
}

TEST_F(DlgOptGeneral, BoxesShowAndStoreTheirFlagsInvertedWhereTheyAre) {
    struct Case {
        u32 code;
        PrefId flag;
        bool inverted;
    };
    // For an inverted row a flag of 1 shows as an unchecked box.
    const Case cases[] = {
        {DLG_OPT_GENERAL_CHILD_MOUSE_DISABLE_WALK, 23, true},
        {9, 21, true},
        {25, 60, true},
        {11, 22, false},
        {7, PREF_FLAG_HIDE_ACCOUNT_NAME, false},
        {30, PREF_FLAG_START_MENU_DRAGGING, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        PrefSetFlag(c.flag, 1);
        const FrameId page = Open();
        EXPECT_EQ(Checked(page, c.code), !c.inverted);
        // An inverted flag is already 1 here and has to stay so, and it is the check that follows
        // which turns it to 0. A plain flag goes from 1 to 0 here and back to 1 with the check.
        Notify(page, c.code, CTL_BTN_NOTIFY_UNCHECKED);
        EXPECT_EQ(PrefGetFlag(c.flag), c.inverted ? 1u : 0u);
        Notify(page, c.code, CTL_BTN_NOTIFY_CHECKED);
        EXPECT_EQ(PrefGetFlag(c.flag), c.inverted ? 0u : 1u);
        FrameDestroy(page);
    }
}

TEST_F(DlgOptGeneral, SlidersStoreOnlyWhenReleased) {
    PrefSetValue(PREF_VALUE_CAMERA_FOV, 70);
    const FrameId page = Open();
    EXPECT_EQ(SliderValue(page, DLG_OPT_GENERAL_CHILD_CAMERA_FOV), 70);
    // Drops the calls recorded so far, so that what is compared below comes from the slider
    // notifications alone.
    FakeCalls().clear();
    Notify(page, DLG_OPT_GENERAL_CHILD_CAMERA_FOV, CTL_SLIDER_NOTIFY_CHANGED, 90);
    Notify(page, DLG_OPT_GENERAL_CHILD_CAMERA_ROTATE, CTL_SLIDER_NOTIFY_CHANGED, 150);
    // Dragging neither stores a value nor reaches the camera; both wait for the release.
    EXPECT_EQ(PrefGetValue(PREF_VALUE_CAMERA_FOV), 70u);
    EXPECT_TRUE(FakeCalls().empty());
    Notify(page, DLG_OPT_GENERAL_CHILD_CAMERA_FOV, CTL_SLIDER_NOTIFY_RELEASED, 90);
    Notify(page, DLG_OPT_GENERAL_CHILD_CAMERA_ROTATE, CTL_SLIDER_NOTIFY_RELEASED, 150);
    Notify(page, DLG_OPT_GENERAL_CHILD_FLOATER_SCALE, CTL_SLIDER_NOTIFY_RELEASED, 40);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_CAMERA_FOV), 90u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_CAMERA_ROTATION_SPEED), 150u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_FLOATER_SCALE), 40u);
    // The rotation speed is stored in hundredths and handed to the camera as a factor, so 150
    // becomes 1.5, while the field of view goes through unchanged. The floater scale makes no
    // recorded call. The comparison also holds the calls to the order of the releases.
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"GmSetCameraFov 90", "GmSetCameraRotateSpeed 1.5"}));
}

TEST_F(DlgOptGeneral, LanguageListsWaitForEveryNativeName) {
    // The slots are deliberately out of numeric order, so a list sorted by language would fail.
    // Language 7 ends up in neither list although no refusal here names it.
    FakeLangGet().slots = {0, 2, 7, 8, 1, 3, 4, 5, 6, 9, 10, 17};
    FakeUiGet().refusals.push_back({9, LANGUAGE_USE_TEXT, UI_LANGUAGE_REFUSED_IN_STORE});
    FakeUiGet().chosen[LANGUAGE_USE_TEXT] = 2;
    // The text system's current language has to agree with the chosen one, as the entry of the
    // current language is later expected without its native name.
    FakeText().language = 2;
    FakeUiGet().chosen[LANGUAGE_USE_AUDIO] = 3;
    const FrameId page = Open();
    const FrameId text = Child(page, DLG_OPT_GENERAL_CHILD_TEXT_LANGUAGE);
    EXPECT_FALSE(FrameIsEnabled(text));
    EXPECT_FALSE(FrameIsEnabled(Child(page, DLG_OPT_GENERAL_CHILD_AUDIO_LANGUAGE)));
    // Slot order; 7 never for text, 9 not allowed now; speech 0 to 5 only.
    EXPECT_EQ(Params(page, DLG_OPT_GENERAL_CHILD_TEXT_LANGUAGE), (std::vector<u32>{0, 2, 8, 1, 3, 4, 5, 6, 10, 17}));
    EXPECT_EQ(Params(page, DLG_OPT_GENERAL_CHILD_AUDIO_LANGUAGE), (std::vector<u32>{FOLLOW_TEXT, 0, 2, 1, 3, 4, 5}));
    EXPECT_EQ(SelectedParam(page, DLG_OPT_GENERAL_CHILD_TEXT_LANGUAGE), 2u);
    EXPECT_EQ(SelectedParam(page, DLG_OPT_GENERAL_CHILD_AUDIO_LANGUAGE), 3u);

    // Ten names are not enough.
    for (u32 n = 0; n < 10; ++n) {
        // Sent straight to the page with the ids 0 to 9, so id 10 is still outstanding when the
        // list is checked.
        const FrameMsgDecodedText name = {n, u"Name"};
        FrameFromId(page)->msg.Send(FRAME_MSG_DECODED_TEXT, &name, nullptr);
    }
    EXPECT_FALSE(FrameIsEnabled(text));
    Decode();
    EXPECT_TRUE(FrameIsEnabled(text));
    EXPECT_TRUE(FrameIsEnabled(Child(page, DLG_OPT_GENERAL_CHILD_AUDIO_LANGUAGE)));
    // An entry shows the native name beside the name, but for the current
    // language and those past 10.
    Decode();
    const auto entry = [&](u32 language) {
        // Zeroed first, so a request that goes unanswered reads as an empty string.
        wchar buffer[128] = {};
        const CtlDropListText request = {IndexOf(page, DLG_OPT_GENERAL_CHILD_TEXT_LANGUAGE, language),
                                         (u32)std::size(buffer), buffer};
        FrameSendMessage(text, CTL_DROPLIST_MSG_GET_TEXT, &request, nullptr);
        return std::u16string(buffer);
    };
    // 71289 shows up where an entry pairs the two names: in 0, but not in 2, the current language,
    // nor in 17, which is past 10.
    EXPECT_NE(entry(0).find(u"71289"), std::u16string::npos);
    EXPECT_EQ(entry(2).find(u"71289"), std::u16string::npos);
    EXPECT_EQ(entry(17).find(u"71289"), std::u16string::npos);
    // Shows that entry 17 has text of its own, so the missing 71289 above is not just an empty
    // answer.
    EXPECT_NE(entry(17).find(u"2580"), std::u16string::npos);
}

TEST_F(DlgOptGeneral, AudioFollowingTheTextChangesWithIt) {
    // Text and speech start on different languages, so that the speech moving from 0 to 2 is
    // visible as soon as following is chosen.
    FakeUiGet().chosen[LANGUAGE_USE_TEXT] = 2;
    FakeUiGet().chosen[LANGUAGE_USE_AUDIO] = 0;
    const FrameId page = Open();
    Decode();
    Choose(page, DLG_OPT_GENERAL_CHILD_AUDIO_LANGUAGE, FOLLOW_TEXT);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT), 1u);
    EXPECT_EQ(FakeUiGet().chosen[LANGUAGE_USE_AUDIO], 2u);
    Choose(page, DLG_OPT_GENERAL_CHILD_TEXT_LANGUAGE, 3);
    EXPECT_EQ(FakeUiGet().chosen[LANGUAGE_USE_TEXT], 3u);
    EXPECT_EQ(FakeUiGet().chosen[LANGUAGE_USE_AUDIO], 3u);
    // A text language the speech cannot take leaves the speech as it is.
    Choose(page, DLG_OPT_GENERAL_CHILD_TEXT_LANGUAGE, 8);
    // SetUp refuses language 8 for speech, so the text moves on to 8 while the speech keeps 3, the
    // last language both could take.
    EXPECT_EQ(FakeUiGet().chosen[LANGUAGE_USE_TEXT], 8u);
    EXPECT_EQ(FakeUiGet().chosen[LANGUAGE_USE_AUDIO], 3u);
    // Choosing a language of its own ends the following.
    Choose(page, DLG_OPT_GENERAL_CHILD_AUDIO_LANGUAGE, 1);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT), 0u);
    EXPECT_EQ(FakeUiGet().chosen[LANGUAGE_USE_AUDIO], 1u);
    // Speech could take language 4, so its staying at 1 shows that the following has ended and not
    // that the change was refused.
    Choose(page, DLG_OPT_GENERAL_CHILD_TEXT_LANGUAGE, 4);
    EXPECT_EQ(FakeUiGet().chosen[LANGUAGE_USE_AUDIO], 1u);
}

TEST_F(DlgOptGeneral, ARefusedLanguageIsPutBackAndTold) {
    struct Case {
        u32 use;
        u32 reason;
        const char16_t* shown;  // the box's text id, or null for none
    };
    // The reason decides whether a box opens: a home territory refusal puts the language back
    // without one. The store refusal is tried for both uses, which must give the same result.
    const Case cases[] = {
        {LANGUAGE_USE_TEXT, UI_LANGUAGE_REFUSED_RESTRICTED, u"1382"},
        {LANGUAGE_USE_TEXT, UI_LANGUAGE_REFUSED_IN_STORE, u"40930"},
        {LANGUAGE_USE_TEXT, UI_LANGUAGE_REFUSED_HOME_TERRITORY, nullptr},
        {LANGUAGE_USE_AUDIO, UI_LANGUAGE_REFUSED_IN_STORE, u"40930"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Both uses start on 2, so the same put-back value is expected whichever list a case
        // changes.
        FakeUiGet().chosen[LANGUAGE_USE_TEXT] = 2;
        FakeUiGet().chosen[LANGUAGE_USE_AUDIO] = 2;
        FakeUiGet().languageSets.clear();
        // Also removes the refusal of language 4 left by the previous case. With it in force the
        // new list would be filled without 4, and Choose would send an index past the end.
        FakeUiGet().refusals.clear();
        const FrameId page = Open();
        Decode();
        // Allowed when the lists were filled, refused when chosen.
        FakeUiGet().refusals = {{4, c.use, c.reason}};
        const u32 list = c.use == LANGUAGE_USE_TEXT ? DLG_OPT_GENERAL_CHILD_TEXT_LANGUAGE
                                                    : DLG_OPT_GENERAL_CHILD_AUDIO_LANGUAGE;
        Choose(page, list, 4);
        EXPECT_EQ(FakeUiGet().chosen[c.use], 2u);
        // No attempt to set a language may be recorded. The choice alone would not show one that
        // was set and then set back.
        EXPECT_TRUE(FakeUiGet().languageSets.empty());
        EXPECT_EQ(SelectedParam(page, list), 2u);
        EXPECT_EQ(PrefGetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT), 0u);
        // The refusal opens a box at the top of the frames.
        FrameId box = 0;
        // The box is looked for among the root's children, as it does not belong to the page.
        const FrameId root = FrameGetRoot()->Id();
        for (FrameId child = FrameEnumChild(root, FRAME_ENUM_FIRST_CHILD, 0); child;
             child = FrameEnumChild(root, FRAME_ENUM_NEXT_CHILD, child))
            if (FrameHasClass(child, UiErrorTextProc))
                box = child;
        EXPECT_EQ(box != 0, c.shown != nullptr);
        // Destroyed apart from the page, which does not own it. Left open, it would be found again
        // in the next case and fail the one that expects no box.
        if (box)
            FrameDestroy(box);
        FrameDestroy(page);
    }
}

TEST_F(DlgOptGeneral, SizeChangesOfTheControlsLayThePageOutOnce) {
    const FrameId page = Open();
    // Brings the page to a settled layout before the size changes are reported.
    FrameLayoutPass();
    // Sends the page the notification that a child of this code would send on a change of size,
    // without resizing the child.
    const auto sized = [&](u32 code) {
        const FrameMsgNotify notify = {Child(page, code), code, FRAME_NOTIFY_SIZE, 0, nullptr};
        FrameFromId(page)->msg.Send(FRAME_MSG_CHILD_NOTIFY, &notify, nullptr);
    };
    sized(0);
    sized(7);
    // Not for the header, nor the lists past it.
    sized(DLG_OPT_GENERAL_CHILD_HEADER);
    // The page is sent its timer message by hand, so the test does not have to wait for the time
    // to pass.
    const FrameMsgTimer timer = {0, 0};
    FrameFromId(page)->msg.Send(FRAME_MSG_TIMER, &timer, nullptr);
    FramePoint pos;
    FrameGetPlacement(Child(page, DLG_OPT_GENERAL_CHILD_HEADER), &pos, nullptr, nullptr, nullptr);
    // Asks just that the header has been placed away from zero, since its exact position depends
    // on the heights of the controls.
    EXPECT_GT(pos.y, 0);
}

}  // namespace
