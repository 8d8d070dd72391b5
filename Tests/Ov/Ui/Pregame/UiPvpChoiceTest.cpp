// The PvP/PvE choice: which card is open and selected for the account, the
// hint over a card the account may not take, and what Back, Next and an
// activated card report.
#include "Fakes/FakeMissionCli.h"
#include "UiPregameFixture.h"

namespace {

// One report of the choice to its host, kept in arrival order so that a test can check both how
// many came and what each carried.
struct ChoiceNote {
    u32 code;
    u32 param;
};

// HostProc is a plain function without access to the fixture, so the reports go through this
// static. It outlives a single test, which is why SetUp empties it.
std::vector<ChoiceNote>& ChoiceNotes() {
    static std::vector<ChoiceNote> s_notes;
    return s_notes;
}

// Stands in as the parent the choice reports to. Only Back and Chosen are recorded, but every
// child notification is answered with 1, so none of them falls through to FrameDefProc.
int HostProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto* notify = (const FrameMsgNotify*)msg;
        if (notify->code == PVP_CHOICE_NOTIFY_BACK || notify->code == PVP_CHOICE_NOTIFY_CHOSEN)
            ChoiceNotes().push_back({notify->code, notify->notifyParam});
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

constexpr u32 CHILD_CARDS = 2, CHILD_BACK = 3, CHILD_NEXT = 4, CHILD_PVE_HINT = 5, CHILD_PVP_HINT = 6;

class UiPvpChoiceTest : public UiPregameTest {
protected:
    void SetUp() override {
        UiPregameTest::SetUp();
        FakeMissionCliGet() = {};
        ChoiceNotes().clear();
        m_host = FrameCreate(m_parent, FRAME_STYLE_FILL_PARENT, 7, HostProc, nullptr, u"Host");
    }
    FrameId Create(u32 pveMask, u32 pvpMask) {
        // The masks are set before the frame is made, since the tests read the selection right
        // after creation.
        FakeMissionCliGet().pveChapterMask = pveMask;
        FakeMissionCliGet().pvpChapterMask = pvpMask;
        m_choice = FrameCreate(m_host, FRAME_STYLE_FILL_PARENT, PREGAME_CHILD_PVP_CHOICE, UiPvpChoiceProc, nullptr,
                               u"CharCreate-PvpPvm");
        return m_choice;
    }
    FrameId Child(u32 code) const { return FrameGetChild(m_choice, code); }
    i32 Selected() const {
        // -2 is neither a card nor the -1 of no selection, so a message that nobody answers cannot
        // pass for an empty selection.
        i32 selected = -2;
        FrameSendMessage(Child(CHILD_CARDS), CARDSEL_MSG_GET_SELECTED, nullptr, &selected);
        return selected;
    }
    void Press(u32 child) const { FrameNotifyParent(Child(child), FRAME_NOTIFY_EX, 0, nullptr); }
    // The card scene's report as it sends it.
    void Cards(u32 code, u32 value, u32 index) const {
        // The note lives on the stack here, so a receiver may use it only while the notification
        // runs.
        UiCardSelectNote note{value, index};
        FrameNotifyParent(Child(CHILD_CARDS), code, index, &note);
    }

    FrameId m_host = 0;
    FrameId m_choice = 0;
};

TEST_F(UiPvpChoiceTest, TheFirstKindTheAccountMayMakeIsSelected) {
    struct Case {
        u32 pve, pvp;
        i32 selected;
    };
    // Neither kind: two grey cards, none selected, and Next reports none.
    for (const Case& c : {Case{0x3F, 0x3F, 0}, Case{0, 0x2, 1}, Case{0x1, 0, 0}, Case{0, 0, -1}}) {
        Create(c.pve, c.pvp);
        ASSERT_TRUE(Child(CHILD_CARDS));
        EXPECT_TRUE(Child(CHILD_BACK) && Child(CHILD_NEXT) && FrameGetChild(m_choice, 1));
        EXPECT_EQ(Selected(), c.selected) << c.pve << " " << c.pvp;
        Press(CHILD_NEXT);
        ASSERT_EQ(ChoiceNotes().size(), 1u);
        EXPECT_EQ(ChoiceNotes()[0].code, (u32)PVP_CHOICE_NOTIFY_CHOSEN);
        // The parameter is unsigned: no selection travels as 0xFFFFFFFF, and the cast turns it
        // back into -1.
        EXPECT_EQ((i32)ChoiceNotes()[0].param, c.selected);
        ChoiceNotes().clear();
        FrameDestroy(m_choice);
    }
}

TEST_F(UiPvpChoiceTest, HoveringAClosedCardShowsItsHintAndLeavingFadesIt) {
    Create(0, 0x3F);
    EXPECT_FALSE(Child(CHILD_PVE_HINT));
    Cards(CARDSEL_NOTIFY_HOT, 1, 0);
    const FrameId hint = Child(CHILD_PVE_HINT);
    ASSERT_TRUE(hint);
    FrameUpdateContents(1.0f);
    EXPECT_NEAR(FrameGetOpacity(hint), 1, 1e-3f);
    // The open card has no hint, and leaves the other's alone.
    Cards(CARDSEL_NOTIFY_HOT, 1, 1);
    Cards(CARDSEL_NOTIFY_HOT, 0, 1);
    EXPECT_FALSE(Child(CHILD_PVP_HINT));
    FrameUpdateContents(1.0f);
    EXPECT_NEAR(FrameGetOpacity(hint), 1, 1e-3f);
    Cards(CARDSEL_NOTIFY_HOT, 0, 0);
    FrameUpdateContents(1.0f);
    // A faded hint stays a child at opacity 0, so its existence alone does not tell whether it can
    // be seen.
    EXPECT_EQ(Child(CHILD_PVE_HINT), hint);
    EXPECT_NEAR(FrameGetOpacity(hint), 0, 1e-3f);
    // Hovered again: the same hint comes back.
    Cards(CARDSEL_NOTIFY_HOT, 1, 0);
    EXPECT_EQ(Child(CHILD_PVE_HINT), hint);
}

TEST_F(UiPvpChoiceTest, AnActivatedCardReportsAsNextDoes) {
    Create(0x3F, 0x3F);
    // The index 1 travels in the pointer value itself; it is not an address to read from.
    FrameSendMessage(Child(CHILD_CARDS), CARDSEL_MSG_SELECT, (const void*)(unsigned_ptr)1, nullptr);
    // A plain choice only selects.
    Cards(CARDSEL_NOTIFY_CHOSEN, 0, 1);
    EXPECT_TRUE(ChoiceNotes().empty());
    // The value 1 instead of 0 is what makes the same notification an activation. It reports card
    // 1, and Next then reports the same card, which gives the two equal notes below.
    Cards(CARDSEL_NOTIFY_CHOSEN, 1, 1);
    Press(CHILD_NEXT);
    ASSERT_EQ(ChoiceNotes().size(), 2u);
    for (const ChoiceNote& note : ChoiceNotes()) {
        EXPECT_EQ(note.code, (u32)PVP_CHOICE_NOTIFY_CHOSEN);
        EXPECT_EQ(note.param, 1u);
    }
}

TEST_F(UiPvpChoiceTest, BackDisablesTheChoiceAndReturns) {
    Create(0x3F, 0x3F);
    Press(CHILD_BACK);
    ASSERT_EQ(ChoiceNotes().size(), 1u);
    EXPECT_EQ(ChoiceNotes()[0].code, (u32)PVP_CHOICE_NOTIFY_BACK);
    EXPECT_FALSE(FrameIsEnabled(m_choice));
}

}  // namespace
