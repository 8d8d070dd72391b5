// Non-client elements: dragging the caption and the borders, the close button
// and the toggle, driven as the mouse module drives them; and the titles,
// decoded through the text fake.
#include "Fakes/FakeText.h"
#include "FrRecorder.h"
#include "FrRectLocal.h"

namespace frtest {
namespace {

// Floats, so that At can divide pixels down to screen fractions: x 512 of 1024 becomes 0.5.
constexpr float SCREEN_W = 1024, SCREEN_H = 768;

// Each test starts with one frame, m_id, placed at 100,100 with size 200 by 100, so its rectangle
// is left 100, bottom 100, right 300, top 200. Drag plays a whole press, move and release through
// the FrameNc calls; the outcome is then read from the rectangle, from the message log through
// Count, or from m_toggles.
class FrNonClient : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        FakeTextReset();
        const u32 screen[2] = {(u32)SCREEN_W, (u32)SCREEN_H};
        FrameSetScreenSize(screen, 1);
        Frame* root = FrameGetRoot();
        // The root gets its rectangles by hand, so the child's placement has a full screen to lie
        // in when the layout pass runs.
        root->rect.frameRect = root->rect.clientRect = root->rect.visibleRect = {0, 0, SCREEN_W, SCREEN_H};
        m_id = FrameCreate(0, 0, 1, Named<0>("P"), nullptr, nullptr);
        FramePlace(m_id, {100, 100}, {200, 100});
        FrameLayoutPass();
        Rec().action = [this](const char*, const FrameMsgHdr* hdr, const void* msg, void*) {
            if (hdr->msgId == FRAME_MSG_NC_TOGGLE)
                m_toggles.push_back(((const FrameMsgNcToggle*)msg)->value);
            // As the mouse module does for a frame that goes.
            if (hdr->msgId == FRAME_MSG_DESTROY)
                FrameNcReleaseFocus(FrameFromId(hdr->frameId));
        };
        // Drops the messages of creation and first layout, so that a test counts only what it
        // causes itself.
        Take();
    }
    // The base class clears the action before it frees the root, so the focus release on
    // FRAME_MSG_DESTROY no longer runs by then. It is done here first, while the frame still
    // exists.
    void TearDown() override {
        if (FrameIsValid(m_id))
            FrameNcReleaseFocus(FrameFromId(m_id));
        FrameTest::TearDown();
    }
    // Takes a point in pixels and gives the event in fractions of the screen; all other fields
    // stay zero.
    static FrameMouseEvent At(FramePoint p, u32 button = 0) {
        FrameMouseEvent evt = {};
        evt.button = button;
        evt.x = p.x / SCREEN_W;
        evt.y = p.y / SCREEN_H;
        return evt;
    }
    // Press at from on element, move by d, release there over element.
    void Drag(u32 element, FramePoint from, FramePoint d, u32 releaseOver) {
        Frame* frame = FrameFromId(m_id);
        FrameNcSetFocus(frame);
        FrameNcBeginTrack(frame, At(from), (i32)element);
        const FramePoint to = {from.x + d.x, from.y + d.y};
        FrameNcTrack(frame, At(to), (i32)element);
        // The id is checked and looked up again, because handlers run during the move and the
        // frame pointer may not outlive them.
        if (FrameIsValid(m_id))
            FrameNcEndTrack(FrameFromId(m_id), At(to), (i32)releaseOver);
        // Rect() reads laid out values, so the new placement has to go through a layout pass
        // first.
        FrameLayoutPass();
    }
    FrameRect Rect() const { return FrameFromId(m_id)->rect.GetRelativeRect(); }
    // Rebuilds the line that Record writes for an id without a name in MsgName, the number in
    // decimal and then the frame. An id that MsgName does know is logged by its name and would
    // count as 0 here.
    u32 Count(const Log& log, u32 msgId) const {
        return (u32)std::count(log.begin(), log.end(), "P " + std::to_string(msgId) + " " + F(m_id));
    }

    FrameId m_id = 0;
    std::vector<u32> m_toggles;
};

// The caption has to travel more than 4 pixels before a move begins: 2,2 gives a squared distance
// of 8, below 16, and leaves the frame at 100; 3,3 gives 18 and moves it to 103,103.
TEST_F(FrNonClient, CaptionMovesOncePastTheThreshold) {
    Drag(FRAME_NC_CAPTION, {150, 190}, {2, 2}, FRAME_NC_CAPTION);
    Log log = Take();
    EXPECT_EQ(Count(log, FRAME_MSG_MOVE_BEGIN), 0u);
    EXPECT_EQ(Rect().left, 100);
    Drag(FRAME_NC_CAPTION, {150, 190}, {3, 3}, FRAME_NC_CAPTION);
    log = Take();
    EXPECT_EQ(Count(log, FRAME_MSG_MOVE_BEGIN), 1u);
    EXPECT_EQ(Count(log, FRAME_MSG_MOVE_END), 1u);
    EXPECT_NEAR(Rect().left, 103, 1e-3);
    EXPECT_NEAR(Rect().bottom, 103, 1e-3);
    EXPECT_FALSE(FrameFromId(m_id)->state.Test(FRAME_STATE_MOVING));
}

TEST_F(FrNonClient, BordersResizeWithinTheLimits) {
    struct Case {
        const char* name;
        u32 element;
        FramePoint d;
        // Width, then height. A default size acts as the lower limit of a resize, and a zero
        // maximum leaves that direction unlimited.
        i16 def[2], max[2];
        // In the order left, bottom, right, top. Dragging left by 250 would put it at 350, beyond
        // the right edge at 300; it stops at 290, which keeps a width of 10, or at 250 when the
        // default width is 50.
        FrameRect after;
    };
    const Case cases[] = {
        {"left past the minimum", FRAME_NC_SIZE_LEFT, {250, 0}, {0, 0}, {0, 0}, {290, 100, 300, 200}},
        {"left past the default", FRAME_NC_SIZE_LEFT, {250, 0}, {50, 20}, {0, 0}, {250, 100, 300, 200}},
        {"bottom keeps the top", FRAME_NC_SIZE_BOTTOM, {0, 30}, {0, 0}, {0, 0}, {100, 130, 300, 200}},
        {"top keeps the bottom", FRAME_NC_SIZE_TOP, {0, -30}, {0, 0}, {0, 0}, {100, 100, 300, 170}},
        {"no maximum", FRAME_NC_SIZE_RIGHT, {500, 0}, {0, 0}, {0, 300}, {100, 100, 800, 200}},
        {"maximum width", FRAME_NC_SIZE_TOPRIGHT, {500, 500}, {0, 0}, {250, 0}, {100, 100, 350, 700}},
        {"within the threshold", FRAME_NC_SIZE_BOTTOMLEFT, {2, -2}, {0, 0}, {0, 0}, {100, 100, 300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from 100,100 to 300,200, whatever the one before left behind.
        FramePlace(m_id, {100, 100}, {200, 100});
        FrameSetDefSize(m_id, c.def[0], c.def[1]);
        FrameSetMaxSize(m_id, c.max[0], c.max[1]);
        FrameLayoutPass();
        Take();
        // The release is over element 0, not over the border, and the resize must still end
        // properly.
        Drag(c.element, {100, 100}, c.d, 0);
        const FrameRect r = Rect();
        EXPECT_NEAR(r.left, c.after.left, 1e-3);
        EXPECT_NEAR(r.bottom, c.after.bottom, 1e-3);
        EXPECT_NEAR(r.right, c.after.right, 1e-3);
        EXPECT_NEAR(r.top, c.after.top, 1e-3);
        // The same threshold as for the caption, squared: 2,-2 gives 8 and must send neither the
        // begin nor the end message.
        const bool moved = c.d.x * c.d.x + c.d.y * c.d.y > 16;
        const Log log = Take();
        EXPECT_EQ(Count(log, FRAME_MSG_SIZE_BEGIN), moved ? 1u : 0u);
        EXPECT_EQ(Count(log, FRAME_MSG_SIZE_END), moved ? 1u : 0u);
    }
}

TEST_F(FrNonClient, CloseOnlyOverTheCloseButtonAndToggleFlips) {
    // A press without any travel flips the toggle, even though the release is over element 0. The
    // first press reports 1 and the second 0, which leaves the anchor flag clear.
    Drag(FRAME_NC_TOGGLE, {120, 120}, {0, 0}, 0);
    Drag(FRAME_NC_TOGGLE, {120, 120}, {0, 0}, 0);
    EXPECT_EQ(m_toggles, (std::vector<u32>{1, 0}));
    EXPECT_FALSE(FrameFromId(m_id)->rect.position.anchorFlags & FRAME_ANCHOR_TOGGLE);

    // Another button neither starts tracking nor ends it.
    Frame* frame = FrameFromId(m_id);
    FrameNcSetFocus(frame);
    FrameNcBeginTrack(frame, At({120, 120}, 2), FRAME_NC_CLOSE);
    u32 click, track;
    FrameNcGetElements(frame, &click, &track);
    EXPECT_EQ(click, 0u);

    // Unlike the toggle, the close button needs the release over itself: letting go over the
    // caption keeps the frame. The press that does close comes last, since it destroys m_id.
    Drag(FRAME_NC_CLOSE, {120, 120}, {0, 0}, FRAME_NC_CAPTION);
    EXPECT_TRUE(FrameIsValid(m_id));
    Drag(FRAME_NC_CLOSE, {120, 120}, {0, 0}, FRAME_NC_CLOSE);
    EXPECT_FALSE(FrameIsValid(m_id));
}

TEST_F(FrNonClient, ElementsAreReportedWhenTheyChange) {
    std::vector<FrameMsgNcElements> seen;
    // Replaces the action from SetUp, so toggles are not gathered in this test.
    Rec().action = [&](const char*, const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId == FRAME_MSG_NC_ELEMENTS)
            seen.push_back(*(const FrameMsgNcElements*)msg);
    };
    Frame* frame = FrameFromId(m_id);
    FrameNcSetFocus(frame);
    FrameNcTrack(frame, At({120, 120}), FRAME_NC_CLOSE);
    // Still the same element, so this move must report nothing; the three messages come from the
    // first move, the press and the release.
    FrameNcTrack(frame, At({121, 120}), FRAME_NC_CLOSE);
    FrameNcBeginTrack(frame, At({121, 120}), FRAME_NC_CLOSE);
    FrameNcReleaseFocus(frame);
    ASSERT_EQ(seen.size(), 3u);
    // The mask has a bit for the element left and one for the element entered, here 0 and the
    // close button.
    EXPECT_EQ(seen[0].changedMask, 1u << 0 | 1u << FRAME_NC_CLOSE);
    EXPECT_EQ(seen[1].clickElement, (u32)FRAME_NC_CLOSE);
    EXPECT_EQ(seen[1].changedMask, 1u << 0 | 1u << FRAME_NC_CLOSE);
    EXPECT_EQ(seen[2].clickElement, 0u);
    EXPECT_EQ(seen[2].trackElement, 0u);
    // Start values other than zero show that the call really writes both results.
    u32 click = 9, track = 9;
    FrameNcGetElements(frame, &click, &track);
    EXPECT_EQ(click + track, 0u);
}

TEST_F(FrNonClient, TitlesDecodeLaterAndAgainInANewLanguage) {
    EXPECT_EQ(std::u16string(FrameGetTitle(m_id)), u"");
    // The hex escape takes in every hex digit that follows, so the text after it must not begin
    // with 0 to 9 or A to F; T, [ and O all end it.
    FrameSetTitle(m_id, u"\x100Title");
    FrameSetHotkey(m_id, u"\x100[T]");
    // Decoding is asynchronous: until the fake delivers, the title reads as empty rather than as
    // the coded text.
    EXPECT_EQ(std::u16string(FrameGetTitle(m_id)), u"");
    FakeTextDeliverAll();
    EXPECT_EQ(std::u16string(FrameGetTitle(m_id)), u"Title");
    EXPECT_EQ(std::u16string(FrameGetHotkey(m_id)), u"[T]");

    // Empties the title at once and asks for its text again; the new delivery may differ from the
    // old one.
    FrameNcRedecodeTitles();
    EXPECT_EQ(std::u16string(FrameGetTitle(m_id)), u"");
    ASSERT_EQ(FakeText().pending.size(), 1u);  // the hot key stays decoded
    FakeTextDeliver(0, u"Titel");
    EXPECT_EQ(std::u16string(FrameGetTitle(m_id)), u"Titel");
    EXPECT_EQ(std::u16string(FrameGetHotkey(m_id)), u"[T]");

    // A frame that goes withdraws what it still waits for.
    FrameSetTitle(m_id, u"\x100Other");
    // Compared as a difference, so that earlier cancellations do not matter.
    const u32 cancelledBefore = FakeText().cancelled;
    FrameDestroy(m_id);
    EXPECT_EQ(FakeText().cancelled, cancelledBefore + 1);
    EXPECT_TRUE(FakeText().pending.empty());
    // The statement runs in a child process, which must die with "text" in its error output.
    EXPECT_DEATH(FrameSetTitle(1, nullptr), "text");
}

}  // namespace
}  // namespace frtest
