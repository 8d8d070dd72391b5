// The badge row's size and placement, its tooltips, the row highlight and the
// edit that lets go of the key focus.
#include <gtest/gtest.h>

#include "GmCtlFixture.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace {

class Badges : public gmctltest::GmCtl {
protected:
    // The mask travels by value inside the create pointer, not as an address. Bit i makes the
    // badge whose child code is i, so 0x5 gives children 0 and 2.
    FrameId MakeList(u32 mask) {
        return FrameCreate(m_owner, 0, 5, GmCtlBadgeListProc, (void*)(unsigned_ptr)mask, nullptr);
    }
    // The list placed at size; the badges' left edges and side.
    static std::vector<float> Place(FrameId list, float w, float h, float* side, float* y) {
        // The layout pass has to run before the badges are read, or their placement would be from
        // an earlier size. Side and y are taken from the last badge found, and stay untouched when
        // the row is empty.
        FramePlace(list, {0, 0}, {w, h});
        FrameLayoutPass();
        std::vector<float> lefts;
        for (u32 i = 0; i < CHAR_BADGES; ++i) {
            const FrameId badge = FrameGetChild(list, i);
            if (!badge)
                continue;
            FramePoint pos, dims;
            FrameGetPlacement(badge, &pos, &dims, nullptr, nullptr);
            lefts.push_back(pos.x);
            *side = dims.x;
            *y = pos.y;
        }
        return lefts;
    }
};

TEST_F(Badges, TheRowMeasuresAndPlacesItsBadges) {
    const FrameId empty = MakeList(0);
    EXPECT_EQ(FrameMeasure(empty, {0, 0}).x, 0);
    EXPECT_EQ(FrameMeasure(empty, {0, 0}).y, 64);
    EXPECT_EQ(FrameMeasure(empty, {300, 0}).y, 64);

    const FrameId list = MakeList(0x7);
    // The natural width is 64 for each badge, 3 * 64 = 192, though they are placed 48 apart and so
    // overlap by a quarter. An empty row keeps the height of 64.
    const FramePoint natural = FrameMeasure(list, {0, 0});
    EXPECT_EQ(natural.x, 192);
    EXPECT_EQ(natural.y, 64);
    float side = 0, y = 0;
    EXPECT_EQ(Place(list, 192, 64, &side, &y), (std::vector<float>{0, 48, 96}));
    EXPECT_EQ(side, 64);

    // Half the room halves the badges; more room never grows them.
    const FramePoint half = FrameMeasure(list, {96, 0});
    EXPECT_EQ(half.x, 96);
    EXPECT_EQ(half.y, 32);
    EXPECT_EQ(FrameMeasure(list, {500, 500}).x, 192);
    // At half the width the side is 32 and the step 24. The room left in the height is split
    // evenly: (80 - 32) / 2 = 24 above the badges.
    EXPECT_EQ(Place(list, 96, 80, &side, &y), (std::vector<float>{0, 24, 48}));
    EXPECT_EQ(side, 32);
    EXPECT_EQ(y, 24);

    // Compact keeps the badges at full size but sets them 16 apart, so the width is 64 + 16 for
    // each further badge: 96 for three and 80 for two.
    FrameSendMessage(list, GM_CTL_BADGE_MSG_SET_COMPACT, (const void*)1, nullptr);
    EXPECT_EQ(FrameMeasure(list, {0, 0}).x, 96);
    EXPECT_EQ(Place(list, 96, 64, &side, &y), (std::vector<float>{0, 16, 32}));

    FrameSendMessage(list, GM_CTL_BADGE_MSG_SET_MASK, (const void*)0x5, nullptr);
    EXPECT_EQ(FrameMeasure(list, {0, 0}).x, 80);
    EXPECT_TRUE(FrameGetChild(list, 0));
    // Badges keep their own index when one is taken out: the third still answers to 2 and does not
    // move up to 1.
    EXPECT_FALSE(FrameGetChild(list, 1));
    EXPECT_TRUE(FrameGetChild(list, 2));
    EXPECT_EQ(FrameGetLayer(FrameGetChild(list, 2)), -2);
}

TEST_F(Badges, ABadgeShowsItsOwnTextOrItsIconsTipWhenAskedTo) {
    const FrameId list = MakeList(0x3);
    EXPECT_FALSE(FrameHasTip(FrameGetChild(list, 0)));
    FrameSendMessage(list, GM_CTL_BADGE_MSG_SET_TIP_FLAG, (const void*)1, nullptr);
    EXPECT_TRUE(FrameHasTip(FrameGetChild(list, 0)));
    EXPECT_TRUE(FrameHasTip(FrameGetChild(list, 1)));

    // The flag goes off again first, so that the tip found on badge 1 can come only from its own
    // text. That text belongs to one badge, while the flag acts on the whole row, and a null text
    // takes it away.
    FrameSendMessage(list, GM_CTL_BADGE_MSG_SET_TIP_FLAG, (const void*)0, nullptr);
    const GmCtlBadgeTip tip = {1, u"Champion of the arena"};
    FrameSendMessage(list, GM_CTL_BADGE_MSG_SET_TIP, &tip, nullptr);
    EXPECT_FALSE(FrameHasTip(FrameGetChild(list, 0)));
    EXPECT_TRUE(FrameHasTip(FrameGetChild(list, 1)));

    const GmCtlBadgeTip none = {1, nullptr};
    FrameSendMessage(list, GM_CTL_BADGE_MSG_SET_TIP, &none, nullptr);
    EXPECT_FALSE(FrameHasTip(FrameGetChild(list, 1)));
}

TEST_F(Badges, ABadgePastTheRowIsOurOwnMistake) {
    const FrameId list = MakeList(0x1);
    const GmCtlBadgeTip tip = {CHAR_BADGES, u"x"};
    // CHAR_BADGES is the first index past the row. The death check runs the call in a child
    // process, so the abort does not end the other tests.
    EXPECT_DEATH(FrameSendMessage(list, GM_CTL_BADGE_MSG_SET_TIP, &tip, nullptr), "badgeIndex < CHAR_BADGES");
}

using Selection = gmctltest::GmCtl;

TEST_F(Selection, TheHighlightTakesNoMouseAndRedrawsOnlyOnAChange) {
    const FrameId row = MakeAt(GmCtlSelectionProc, m_owner, {10, 10, 200, 30});
    FrameUpdateContents(0);
    FrameSendMessage(row, GM_CTL_SELECTION_MSG_SET_HIGHLIGHTED, (const void*)1, nullptr);
    EXPECT_NE(FrameFromId(row)->content.invalid, 0u);
    // Drawing clears the invalid mark, so the next check sees only what the following message did.
    // The value 5 counts as the same "on" as 1 and must not cause a redraw.
    FrameUpdateContents(0);
    FrameSendMessage(row, GM_CTL_SELECTION_MSG_SET_HIGHLIGHTED, (const void*)5, nullptr);
    EXPECT_EQ(FrameFromId(row)->content.invalid, 0u);
    FrameSendMessage(row, GM_CTL_SELECTION_MSG_SET_SELECTED, (const void*)1, nullptr);
    EXPECT_NE(FrameFromId(row)->content.invalid, 0u);
    EXPECT_EQ(FrameFromId(row)->mouse.m_flags, 0u);
}

using ReleaseFocusEdit = gmctltest::GmCtl;

// Only the codes 10, 11 and 12 end the edit, with 9 and 13 as the neighbours that must not. Each
// keep flag guards its own code: keeping 10 still lets 11 drop the focus.
TEST_F(ReleaseFocusEdit, TheEditDropsTheFocusOnItsEndCodesUnlessItsClassKeepsIt) {
    const FrameId edit = FrameCreate(m_owner, 0, 40, GmCtlEditReleaseFocusProc, nullptr, nullptr);
    struct Case {
        u32 keep;
        u32 code;
        bool dropped;
    };
    const Case cases[] = {
        {0, 10, true},
        {0, 11, true},
        {0, 12, true},
        {0, 9, false},
        {0, 13, false},
        {GM_CTL_EDIT_KEEP_FOCUS_10, 10, false},
        {GM_CTL_EDIT_KEEP_FOCUS_10, 11, true},
        {GM_CTL_EDIT_KEEP_FOCUS_11, 11, false},
        {GM_CTL_EDIT_KEEP_FOCUS_12, 12, false},
        {GM_CTL_EDIT_KEEP_FOCUS_11 | GM_CTL_EDIT_KEEP_FOCUS_12, 10, true},
    };
    for (const Case& c : cases) {
        // The third argument sets the case's keep flags and the last clears the rest of the three
        // bits; otherwise a flag from an earlier case would still hold.
        FrameSetSubclassFlags(edit, GmCtlEditReleaseFocusProc, c.keep, 0x7 & ~c.keep);
        // An earlier case may have dropped the focus, so it is taken again and confirmed; without
        // it the check below would count a focus that was never there as dropped.
        FrameSetFocus(edit);
        ASSERT_EQ(FrameGetFocus(), edit);
        FrameNotifyParent(edit, c.code, 0, nullptr);
        EXPECT_EQ(FrameGetFocus() != edit, c.dropped) << c.keep << " " << c.code;
    }
}

}  // namespace
