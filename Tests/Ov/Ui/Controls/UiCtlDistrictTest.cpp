// The district selector on the real district counts: the entries of the drop
// list and the dialog for an account and a UI language, asking the server
// again for old counts, travelling with confirmation, and territories the
// selector does not know, which are logged and left out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "FrInputFixture.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiAccountFeature.h"
#include "Ov/Ui/UiGameFrame.h"
#include "Ov/Ui/UiLanguage.h"

namespace {

// Runs the selector and its dialog as real frames under a recording parent, with the game client
// and mission client replaced by fakes. A test builds a control, acts as the player by selecting
// list entries and raising the notifications a click would raise, and acts as the server by
// dispatching a posted count event. What the controls report goes through the parent's message
// procedure into the vectors below, which the assertions read. Because that state and the fakes
// outlive a test, the fixture resets them before each one.
constexpr u32 MAP = 148;

std::vector<UiCtlDistrictRecord> s_chosen;     // the parent's notifications
std::vector<UiCtlDistrictRecord> s_travels;    // UI_MSG_CONNECT_DISTRICT
std::vector<u32> s_dialogCodes;
std::vector<UiCtlDistrictRecord> s_dialogRecords;
u32 s_errors = 0;

// Stands in for the window that owns the controls. It copies the records by value, so a test can
// still inspect them after the message has returned or the sender is destroyed. All child
// notifications are answered with 1, including those it does not record.
int ParentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (FrameHasClass(notify.frameId, UiCtlDistrictProc) && notify.code == UI_DISTRICT_NOTIFY_CHOSEN)
            s_chosen.push_back(*(const UiCtlDistrictRecord*)notify.notifyData);
        // Codes below FRAME_MSG_EX are dropped, which lets a test compare the recorded codes with
        // an exact list. A code without data is still recorded, so the two dialog vectors can
        // differ in length.
        if (FrameHasClass(notify.frameId, UiCtlDistrictDlgProc) && notify.code >= FRAME_MSG_EX) {
            s_dialogCodes.push_back(notify.code);
            if (notify.notifyData)
                s_dialogRecords.push_back(*(const UiCtlDistrictRecord*)notify.notifyData);
        }
        return 1;
    }
    if (hdr->msgId == UI_MSG_CONNECT_DISTRICT) {
        s_travels.push_back(*(const UiCtlDistrictRecord*)msg);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// The selector's own error lines.
void OnLog(int severity, const wchar* text) {
    // Both conditions matter: warnings and errors of other parts of the engine must not upset the
    // tests that expect zero errors.
    if (severity == LOG_ERROR && std::u16string_view(text).find(u"District") != std::u16string_view::npos)
        ++s_errors;
}

// Tests reach the controls through m_parent, so a dialog made directly under it reports to
// ParentProc, while a dialog opened by a selector is the selector's own child.
class UiCtlDistrict : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        // Pins the time context at the start, so the age of the counts changes only by what a test
        // adds with TimeContextAdvance.
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        FakeNetGameClientGet() = {};
        FakeNetGameClientGet().loggedIn = true;
        FakeMissionCliGet() = {};
        s_chosen.clear();
        s_travels.clear();
        s_dialogCodes.clear();
        s_dialogRecords.clear();
        s_errors = 0;
        // The throttle's memory of repeated lines must not carry over from an earlier test, or an
        // expected error might never reach OnLog.
        LogThrottleFlush();
        LogAddHandler(OnLog);
        UiDistrictCountsCreate();
        m_parent = MakeAt(ParentProc, 0, {0, 0, 600, 400});
        // The travel request arrives as a message of its own, not wrapped in a child notification,
        // so the parent registers for it.
        FrameRegisterMessage(m_parent, UI_MSG_CONNECT_DISTRICT);
    }
    void TearDown() override {
        // Reverse order of SetUp: the frames go first, while the counts they read still exist.
        FrameDestroy(m_parent);
        UiDistrictCountsDestroy();
        LogRemoveHandler(OnLog);
        LogThrottleFlush();
        FrInput::TearDown();
    }
    // Records are written as mission, territory, language, instance: {MAP, 2, 3, 0} is territory
    // 2, language 3, no particular number. The district is set only after creation, so fakes that
    // influence the entries must be filled in before this call.
    FrameId MakeSelector(const UiCtlDistrictRecord& current, u32 styles = 0) {
        const FrameId id = MakeAt(UiCtlDistrictProc, m_parent, {10, 10, 250, 40}, styles);
        FrameSendMessage(id, UI_DISTRICT_MSG_SET, &current, nullptr);
        return id;
    }
    static FrameId List(FrameId selector) { return FrameGetChild(selector, UI_DISTRICT_CHILD_LIST); }
    // Keeps the order of the list, so tests can check positions as well as contents.
    static std::vector<u32> Params(FrameId list) {
        std::vector<u32> params;
        for (u32 i = 0; i < CtlDropListGetCount(list); ++i)
            params.push_back(CtlDropListGetItemParam(list, i));
        return params;
    }
    static u32 SelectedParam(FrameId list) {
        return CtlDropListGetItemParam(list, CtlDropListGetSelected(list));
    }
    // The player picks the entry with that parameter.
    static void Choose(FrameId list, u32 param) {
        const std::vector<u32> params = Params(list);
        for (u32 i = 0; i < params.size(); ++i) {
            if (params[i] == param) {
                // Selects first and notifies second, because the parent may read the list's
                // selection when it hears of the change. The notification carries the entry's
                // index, not its parameter.
                CtlSendValue<CTL_DROPLIST_MSG_SELECT>(list, i);
                FrameNotifyParent(list, CTL_DROPLIST_NOTIFY_CHANGED, i, nullptr);
                // Leaves at once, since the notification may have rebuilt the list and the
                // remaining indices would mean nothing.
                return;
            }
        }
        ADD_FAILURE() << "no entry " << std::hex << param;
    }
    // The player opens the list.
    static void Open(FrameId list) {
        // Closes first so that a list left open by an earlier step is really opened again. The
        // selector acts on the last call, the notification, and may close the list once more when
        // its counts are old.
        FrameSendMessage(list, CTL_DROPLIST_MSG_CLOSE, nullptr, nullptr);
        CtlDropListOpen(list);
        FrameNotifyParent(list, CTL_DROPLIST_NOTIFY_OPENED, 0, nullptr);
    }
    // The server's counts of a map and territory: count districts in every language.
    static void Reply(u32 map, i32 territory, u32 count) {
        NetDistrictQueryEvent event = {};
        event.second = map;
        // Territory travels as an unsigned word, so -2 is sent as 0xFFFFFFFE.
        event.third = (u32)territory;
        for (u32& c : event.counts)
            c = count;
        // A posted event is one run of bytes, the header directly followed by the event; memcpy
        // builds it without alignment concerns.
        u8 posted[sizeof(EventPostHeader) + sizeof(event)];
        const EventPostHeader header = {NET_EVENT_DISTRICT_QUERY, 0, sizeof(event)};
        std::memcpy(posted, &header, sizeof(header));
        std::memcpy(posted + sizeof(header), &event, sizeof(event));
        EventTestDispatch(EVENT_POSTED, sizeof(posted), posted);
    }
    static u32 Any(i32 territory, u32 language) {
        return UiCtlDistrictEncodeParam(territory, language, UI_DISTRICT_KIND_ANY, 0);
    }
    static u32 Number(i32 territory, u32 language, u32 number) {
        return UiCtlDistrictEncodeParam(territory, language, UI_DISTRICT_KIND_NUMBER, number);
    }
    FrameId m_parent = 0;
};

TEST_F(UiCtlDistrict, ParametersAndRegionsFollowTheTables) {
    EXPECT_EQ(UiCtlDistrictEncodeParam(UI_DISTRICT_NO_TERRITORY, UI_DISTRICT_NO_LANGUAGE, UI_DISTRICT_KIND_MORE, 0),
              UI_DISTRICT_PARAM_MORE);
    // Decodes a literal rather than an encoded value, so a change of the bit layout fails here
    // even when encoder and decoder still agree with each other.
    const UiCtlDistrictParam more = UiCtlDistrictDecodeParam(0x07122000);
    EXPECT_EQ(more.territory, UI_DISTRICT_NO_TERRITORY);
    EXPECT_EQ(more.language, UI_DISTRICT_NO_LANGUAGE);
    EXPECT_EQ(more.kind, (u32)UI_DISTRICT_KIND_MORE);
    // A negative territory and a number of twelve one bits must survive side by side, without one
    // spilling into the other.
    const UiCtlDistrictParam international = UiCtlDistrictDecodeParam(Number(-2, 0, 4095));
    EXPECT_EQ(international.territory, -2);
    EXPECT_EQ(international.number, 4095u);

    struct Case {
        i32 territory;
        u32 region;
        u32 language;  // with which the region gives the territory back
    };
    // Region 3 holds territories 1, 3 and 4, so the way back needs the language: 1 gives territory
    // 1, 6 gives 3 and 8 gives 4.
    const Case cases[] = {{0, 0, 0}, {1, 3, 1}, {2, 4, 5}, {3, 3, 6}, {4, 3, 8}, {5, 2, 7}, {6, 1, 7}, {-2, 5, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(UiCtlDistrictRegionOf(c.territory), c.region) << c.territory;
        EXPECT_EQ(UiCtlDistrictTerritoryOf(c.region, c.language), c.territory) << c.territory;
    }
    // Language 0 picks none of region 3's territories. That is an ordinary answer, not an error,
    // hence the zero count that follows.
    EXPECT_EQ(UiCtlDistrictTerritoryOf(3, 0), UI_DISTRICT_NO_TERRITORY);
    EXPECT_EQ(s_errors, 0u);
    // A territory from the server that the selector does not know.
    EXPECT_EQ(UiCtlDistrictRegionOf(9), UI_DISTRICT_REGIONS);
    // The unknown marker is UI_DISTRICT_REGIONS, so callers must test for it before using the
    // result as a region.
    EXPECT_EQ(UiCtlDistrictRegionOf(-3), UI_DISTRICT_REGIONS);
    EXPECT_GE(s_errors, 1u);
}

TEST_F(UiCtlDistrict, TheDialogOffersTheAccountsRegionsInOrder) {
    struct Case {
        i32 account;
        std::vector<u32> regions;
    };
    // Territories 0-4 and the international one; 5 and 6 only their own.
    const Case cases[] = {{0, {0, 4, 3, 5}}, {3, {0, 4, 3, 5}}, {5, {2}}, {6, {1}}};
    for (const Case& c : cases) {
        // Set before the dialog is made and given its district, because the offered regions depend
        // on the account.
        FakeNetGameClientGet().accountTerritory = c.account;
        FakeNetGameClientGet().territory = c.account;
        const FrameId dialog = MakeAt(UiCtlDistrictDlgProc, m_parent, {10, 10, 400, 200});
        const UiCtlDistrictRecord district = {MAP, c.account, 0, 0};
        FrameSendMessage(dialog, UI_DISTRICT_DLG_MSG_SET, &district, nullptr);
        EXPECT_EQ(Params(FrameGetChild(dialog, UI_DISTRICT_DLG_CHILD_REGIONS)), c.regions) << c.account;
        EXPECT_EQ(SelectedParam(FrameGetChild(dialog, UI_DISTRICT_DLG_CHILD_REGIONS)), UiCtlDistrictRegionOf(c.account));
        FrameDestroy(dialog);
    }
    EXPECT_EQ(s_errors, 0u);
}

TEST_F(UiCtlDistrict, TheDialogsListsFollowTheRegionAndTheCounts) {
    const FrameId dialog = MakeAt(UiCtlDistrictDlgProc, m_parent, {10, 10, 400, 200});
    const FrameId regions = FrameGetChild(dialog, UI_DISTRICT_DLG_CHILD_REGIONS);
    const FrameId languages = FrameGetChild(dialog, UI_DISTRICT_DLG_CHILD_LANGUAGES);
    const FrameId numbers = FrameGetChild(dialog, UI_DISTRICT_DLG_CHILD_NUMBERS);
    // No counts known: "any" and 1, and the requested 7.
    const UiCtlDistrictRecord district = {MAP, 2, 5, 7};
    FrameSendMessage(dialog, UI_DISTRICT_DLG_MSG_SET, &district, nullptr);
    EXPECT_EQ(Params(languages), (std::vector<u32>{0, 2, 3, 4, 5, 9, 10}));
    EXPECT_EQ(SelectedParam(languages), 5u);
    // Parameter 0 is the "any" entry. The requested 7 is kept although no count supports it, so
    // the dialog can show the district it was given.
    EXPECT_EQ(Params(numbers), (std::vector<u32>{0, 1, 7}));
    EXPECT_EQ(SelectedParam(numbers), 7u);
    EXPECT_TRUE(FrameIsShown(languages));

    // Six districts known: the requested 7 is the eighth entry.
    UiDistrictCountsRequest(MAP, 2);
    Reply(MAP, 2, 6);
    // A second dialog is built after the reply to see the numbers a new list gets: 0 for "any", 1
    // to 6 from the count, then 7.
    const FrameId again = MakeAt(UiCtlDistrictDlgProc, m_parent, {10, 10, 400, 200});
    FrameSendMessage(again, UI_DISTRICT_DLG_MSG_SET, &district, nullptr);
    EXPECT_EQ(Params(FrameGetChild(again, UI_DISTRICT_DLG_CHILD_NUMBERS)),
              (std::vector<u32>{0, 1, 2, 3, 4, 5, 6, 7}));
    FrameDestroy(again);

    // Region 3: the fixed languages of territories 1, 3 and 4; each choice is told.
    Choose(regions, 3);
    EXPECT_EQ(Params(languages), (std::vector<u32>{1, 6, 8}));
    // In this region the language decides the territory: language 6 means territory 3, as the
    // record below shows.
    Choose(languages, 6);
    ASSERT_FALSE(s_dialogRecords.empty());
    const UiCtlDistrictRecord changed = s_dialogRecords.back();
    EXPECT_EQ(changed.territory, 3);
    EXPECT_EQ(changed.language, 0u);  // territory 3's districts name no language of their own
    // The international region has no language list.
    Choose(regions, 5);
    EXPECT_FALSE(FrameIsShown(languages));

    // Accepting reports the selection and closes the dialog.
    s_dialogCodes.clear();
    s_dialogRecords.clear();
    FrameNotifyParent(FrameGetChild(dialog, UI_DISTRICT_DLG_CHILD_ACCEPT), CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
    ASSERT_EQ(s_dialogCodes, (std::vector<u32>{UI_DISTRICT_DLG_NOTIFY_ACCEPTED}));
    // Region 5 was the last one chosen, and it stands for territory -2.
    EXPECT_EQ(s_dialogRecords[0].territory, -2);
    EXPECT_EQ(s_dialogRecords[0].mission, MAP);
    EXPECT_FALSE(FrameIsValid(dialog));
}

TEST_F(UiCtlDistrict, Territory2WithUiLanguage5OffersLanguages0And5) {
    PrefInitialize();
    UiLanguageSet(5, LANGUAGE_USE_TEXT);
    const FrameId selector = MakeSelector({MAP, 2, 3, 0});
    const std::vector<u32> params = Params(List(selector));
    // The current language 3 comes first with "any" and number 1, as no counts are known.
    // Languages 0 and 5 follow with "any" only, then the international entry, and "more" closes
    // the list.
    const std::vector<u32> expected = {Any(2, 3), Number(2, 3, 1), Any(2, 0), Any(2, 5), Any(-2, 0),
                                       UI_DISTRICT_PARAM_MORE};
    EXPECT_EQ(params, expected);
    EXPECT_EQ(SelectedParam(List(selector)), Any(2, 3));
    // The UI language outlives the test, so it is put back. The checks above do not abort on
    // failure, so this line is still reached.
    UiLanguageSet(0, LANGUAGE_USE_TEXT);
    EXPECT_EQ(s_errors, 0u);
}

TEST_F(UiCtlDistrict, AnAccountOutsideTheInternationalGroupNeverSeesIt) {
    FakeNetGameClientGet().accountTerritory = 5;
    const FrameId selector = MakeSelector({MAP, 5, 0, 0});
    for (u32 param : Params(List(selector)))
        EXPECT_NE(UiCtlDistrictDecodeParam(param).territory, -2) << std::hex << param;
}

TEST_F(UiCtlDistrict, OldCountsAreAskedAgainAndTheListReopensWhenTheyCome) {
    const FrameId selector = MakeSelector({MAP, 0, 0, 0});
    const FrameId list = List(selector);
    UiDistrictCountsRequest(MAP, 0);
    Reply(MAP, 0, 2);
    ASSERT_EQ(FakeNetGameClientGet().districtQueries.size(), 1u);
    // Fresh: the list reopens at once with the numbers known.
    Open(list);
    EXPECT_TRUE(CtlDropListIsOpen(list));
    // Index 0 is "any" and index 1 is number 1, so number n sits at index n; the same holds for
    // index 4 further down.
    EXPECT_EQ(Params(list)[2], Number(0, 0, 2));
    EXPECT_EQ(FakeNetGameClientGet().districtQueries.size(), 1u);

    // Enough time for the counts to be old. Opening now sends a second query and leaves the list
    // closed and disabled until the answer comes.
    TimeContextAdvance(31000);
    Open(list);
    EXPECT_FALSE(CtlDropListIsOpen(list));
    EXPECT_FALSE(FrameIsEnabled(list));
    ASSERT_EQ(FakeNetGameClientGet().districtQueries.size(), 2u);
    // Counts of another map change nothing.
    UiDistrictCountsRequest(MAP + 1, 0);
    Reply(MAP + 1, 0, 9);
    // Still waiting: a reply releases the list only when it is for the selector's own map.
    EXPECT_FALSE(FrameIsEnabled(list));

    Reply(MAP, 0, 4);
    EXPECT_TRUE(FrameIsEnabled(list));
    EXPECT_TRUE(CtlDropListIsOpen(list));
    EXPECT_EQ(Params(list)[4], Number(0, 0, 4));
}

TEST_F(UiCtlDistrict, AChoiceIsToldWithInstance0WhenItsLanguageHasNoDistrict) {
    const FrameId selector = MakeSelector({MAP, 0, 0, 0});
    // With no counts known, number 1 is passed on as chosen. Once the server reports 0 districts,
    // the same entry is told as instance 0.
    Choose(List(selector), Number(0, 0, 1));
    ASSERT_EQ(s_chosen.size(), 1u);
    EXPECT_EQ(s_chosen[0].instance, 1);
    EXPECT_EQ(s_chosen[0].mission, MAP);
    UiDistrictCountsRequest(MAP, 0);
    Reply(MAP, 0, 0);
    Choose(List(selector), Number(0, 0, 1));
    ASSERT_EQ(s_chosen.size(), 2u);
    EXPECT_EQ(s_chosen[1].instance, 0);
    // Without the travel style the selector only tells its parent and never asks to connect.
    EXPECT_TRUE(s_travels.empty());
}

TEST_F(UiCtlDistrict, TravelIsConfirmedAndTheListWaitsUntilTheConnectionEnds) {
    // The fake places the player in district 1 of the map, matching the selector's record, so
    // picking number 1 is no change.
    FakeMissionCliGet().map = MAP;
    FakeMissionCliGet().districtNumber = 1;
    const FrameId selector = MakeSelector({MAP, 0, 0, 1}, UI_DISTRICT_STYLE_TRAVEL);
    const FrameId list = List(selector);
    // Where the player is already: nothing happens.
    Choose(list, Number(0, 0, 1));
    EXPECT_FALSE(FrameGetChild(selector, UI_DISTRICT_CHILD_CONFIRM));
    EXPECT_TRUE(FrameIsEnabled(list));

    Choose(list, Any(-2, 0));
    const FrameId box = FrameGetChild(selector, UI_DISTRICT_CHILD_CONFIRM);
    ASSERT_TRUE(box);
    EXPECT_FALSE(FrameIsEnabled(list));
    EXPECT_TRUE(s_chosen.empty());
    // The answer must be sent while the box still exists, since the notification finds its
    // receiver through the box's parent.
    FrameNotifyParent(box, DLG_MSG_NOTIFY_OPTION_A, 0, nullptr);
    FrameDestroy(box);
    ASSERT_EQ(s_travels.size(), 1u);
    EXPECT_EQ(s_travels[0].territory, -2);
    EXPECT_EQ(s_travels[0].mission, MAP);
    EXPECT_FALSE(FrameIsEnabled(list));  // until the connection is given up or made

    FrameBroadcastMessage(UI_MSG_CONNECT_CANCELLED, nullptr, nullptr);
    EXPECT_TRUE(FrameIsEnabled(list));
    // A cancelled connection also undoes the selection, so the list does not show a district the
    // player never reached.
    EXPECT_EQ(SelectedParam(list), Number(0, 0, 1));

    // Refused: back to the district in use, no travel.
    Choose(list, Any(-2, 0));
    FrameNotifyParent(FrameGetChild(selector, UI_DISTRICT_CHILD_CONFIRM), DLG_MSG_NOTIFY_OPTION_B, 0, nullptr);
    // Still the one travel from the first half; refusing adds none.
    EXPECT_EQ(s_travels.size(), 1u);
    EXPECT_TRUE(FrameIsEnabled(list));
    EXPECT_EQ(SelectedParam(list), Number(0, 0, 1));
}

TEST_F(UiCtlDistrict, TheMoreEntryOpensTheDialogWhoseAnswerIsTravelledTo) {
    const FrameId selector = MakeSelector({MAP, 0, 0, 0}, UI_DISTRICT_STYLE_TRAVEL);
    const FrameId list = List(selector);
    Choose(list, UI_DISTRICT_PARAM_MORE);
    const FrameId dialog = FrameGetChild(selector, UI_DISTRICT_CHILD_DIALOG);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(FrameIsEnabled(list));
    Choose(FrameGetChild(dialog, UI_DISTRICT_DLG_CHILD_REGIONS), 4);  // territory 2
    EXPECT_EQ(SelectedParam(list), Any(2, 0));  // the list shows the dialog's choice
    FrameNotifyParent(FrameGetChild(dialog, UI_DISTRICT_DLG_CHILD_ACCEPT), CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
    EXPECT_FALSE(FrameIsValid(dialog));
    // Accepting in the dialog is confirmation enough: the travel request follows without a confirm
    // box.
    ASSERT_EQ(s_travels.size(), 1u);
    EXPECT_EQ(s_travels[0].territory, 2);
    EXPECT_FALSE(FrameIsEnabled(list));
    // A queued state of 0 ends the wait as well, a second way to release the list beside the
    // cancelled connection.
    const u32 inactive = 0;
    FrameBroadcastMessage(PARTY_UI_QUEUED, &inactive, nullptr);
    EXPECT_TRUE(FrameIsEnabled(list));
}

TEST_F(UiCtlDistrict, UnknownTerritoriesAreLoggedAndLeftOut) {
    const FrameId selector = MakeSelector({MAP, 9, 0, 3});
    for (u32 param : Params(List(selector)))
        EXPECT_NE(UiCtlDistrictDecodeParam(param).territory, 9);
    EXPECT_GE(s_errors, 1u);
    // Opening asks nothing of the server for such a territory: the list opens.
    Open(List(selector));
    EXPECT_TRUE(FakeNetGameClientGet().districtQueries.empty());
    EXPECT_TRUE(FrameIsEnabled(List(selector)));

    // The second half must produce its own error. The count starts again, and the throttle is
    // flushed so that a line already logged for territory 9 is not held back.
    s_errors = 0;
    LogThrottleFlush();
    FakeNetGameClientGet().accountTerritory = 42;  // no region at all
    const FrameId dialog = MakeAt(UiCtlDistrictDlgProc, m_parent, {10, 10, 400, 200});
    const UiCtlDistrictRecord district = {MAP, 9, 0, 0};
    FrameSendMessage(dialog, UI_DISTRICT_DLG_MSG_SET, &district, nullptr);
    EXPECT_GE(s_errors, 1u);
    // Nothing complete to report: accepting keeps the dialog.
    FrameNotifyParent(FrameGetChild(dialog, UI_DISTRICT_DLG_CHILD_ACCEPT), CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
    // Also shows that setting the unknown district reported no choice to the parent.
    EXPECT_TRUE(s_dialogCodes.empty());
    EXPECT_TRUE(FrameIsValid(dialog));
}

}  // namespace
