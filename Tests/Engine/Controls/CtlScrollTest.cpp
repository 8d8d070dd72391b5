// The scroll bar on the whole frame system: the thumb's size and place, the
// repeats of a held press on the stepped clock, the thumb dragged, keys,
// making a range visible, and the smooth scroll, under a parent that moves
// the position as it is told.
#include <map>

#include "CtlPointerFixture.h"

namespace ctltest {
namespace {

// A vertical bar 12 x 224 at x 100, y 100: arrows of 12, so the track runs
// from y 12 to 212 in the bar (200 units).
constexpr FrameRect SCROLL_RECT = {100, 100, 112, 324};
constexpr float SCROLL_X = 106;

// The owner: steps by 1 and pages by the page size, and takes the
// positions the bar names.
bool g_scrollOwner = true;
int ScrollOwnerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && g_scrollOwner) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        const u32 pos = CtlQueryMsg88(notify.frameId);
        const u32 page = CtlQueryMsg87(notify.frameId);
        switch (notify.code) {
        case CTL_SCROLL_NOTIFY_STEP_FORWARD: CtlSendValue93(notify.frameId, pos + 1); break;
        case CTL_SCROLL_NOTIFY_STEP_BACK: CtlSendValue93(notify.frameId, pos - 1); break;
        case CTL_SCROLL_NOTIFY_PAGE_FORWARD: CtlSendValue93(notify.frameId, pos + page); break;
        case CTL_SCROLL_NOTIFY_PAGE_BACK: CtlSendValue93(notify.frameId, pos - page); break;
        case CTL_SCROLL_NOTIFY_POSITION: CtlSendValue93(notify.frameId, notify.notifyParam); break;
        default: break;
        }
    }
    return FrameDefProc(hdr, msg, out);
}

// A skin that keeps the rect of each element the bar draws.
std::map<u32, FrameRect>& ScrollDrawn() {
    static std::map<u32, FrameRect> s_drawn;
    return s_drawn;
}
CtlScrollLook g_scrollLook;
int ScrollSkinProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_DRAW_ELEMENT) {
        const auto& element = *(const FrameMsgDrawElement*)msg;
        ScrollDrawn()[element.element] = {element.rect[0], element.rect[1], element.rect[2], element.rect[3]};
        return 0;
    }
    if (hdr->msgId == CTL_SCROLL_MSG_GET_LOOK) {
        *(CtlScrollLook*)out = g_scrollLook;
        return 0;
    }
    return FrameDefProc(hdr, msg, out);
}

std::string RectText(const FrameRect& r) {
    return frtest::Num(r.left) + " " + frtest::Num(r.bottom) + " " + frtest::Num(r.right) + " " + frtest::Num(r.top);
}

class CtlScroll : public CtlPointerTest {
protected:
    void SetUp() override {
        CtlPointerTest::SetUp();
        g_scrollOwner = true;
        g_scrollLook = {};
        ScrollDrawn().clear();
        FrameSubclass(m_parent, &ScrollOwnerProc, 0);
    }
    void TearDown() override {
        CtlPointerTest::TearDown();
        ScrollDrawn().clear();
    }
    FrameId Make(CtlScrollRange range, u32 page, u32 pos, u32 styles = 0, FrameRect rect = SCROLL_RECT) {
        const FrameId id = MakeControl(&CtlScrollProc, styles, nullptr, rect, &ScrollSkinProc);
        CtlSendValue92(id, page);
        CtlSendData94(id, &range);
        CtlSendValue93(id, pos);
        Step(16);
        Take();
        return id;
    }
    // The thumb as last drawn, after a redraw.
    std::string Thumb(FrameId id) {
        FrameInvalidate(id);
        Step(16);
        return RectText(ScrollDrawn()[CTL_SCROLL_ELEMENT_THUMB]);
    }
};

TEST_F(CtlScroll, TheThumbShowsThePageInTheTrackAndIsNeverShorterThan32OrHalfAShortTrack) {
    struct Case {
        u32 styles;
        FrameRect rect;
        CtlScrollRange range;
        u32 page, pos;
        const char* thumb;
    };
    constexpr FrameRect SCROLL_SHORT_RECT = {100, 100, 112, 184};    // a track of 60
    constexpr FrameRect SCROLL_WIDE_RECT = {100, 100, 324, 112};     // horizontal, track x 12..212
    const Case cases[] = {
        {0, SCROLL_RECT, {0, 99}, 50, 0, "0 112 12 212"},          // half the range: half the track, at the top
        {0, SCROLL_RECT, {0, 99}, 50, 80, "0 12 12 112"},          // clamped to the last position, 50
        {0, SCROLL_RECT, {0, 9999}, 10, 0, "0 180 12 212"},        // 0.2 units long: 32
        {0, SCROLL_SHORT_RECT, {0, 9999}, 10, 0, "0 42 12 72"},         // half of 60
        {0, SCROLL_RECT, {0, 9}, 10, 5, "0 12 12 212"},            // the page holds the range: the whole track
        {CTL_SCROLL_STYLE_REVERSED, SCROLL_RECT, {0, 99}, 50, 0, "0 12 12 112"},  // position 0 at the bottom
        {CTL_SCROLL_STYLE_HORIZONTAL, SCROLL_WIDE_RECT, {0, 99}, 50, 25, "62 0 162 12"},
        // A range that starts past 0 keeps the thumb in its track.
        {0, SCROLL_RECT, {100, 199}, 50, 150, "0 12 12 112"},
        {0, SCROLL_RECT, {100, 199}, 50, 100, "0 112 12 212"},
    };
    for (const Case& c : cases) {
        const FrameId id = Make(c.range, c.page, c.pos, c.styles, c.rect);
        EXPECT_EQ(Thumb(id), c.thumb) << c.range.max << " " << c.pos << " " << c.styles;
        FrameDestroy(id);
    }
    const FrameId id = Make({0, 9}, 10, 5);
    EXPECT_EQ(CtlQueryMsg88(id), 0u);
    EXPECT_EQ(RectText(ScrollDrawn()[CTL_SCROLL_ELEMENT_TRACK]), "0 12 12 212");
    EXPECT_EQ(RectText(ScrollDrawn()[CTL_SCROLL_ELEMENT_BACK_ARROW]), "0 212 12 224");
    EXPECT_EQ(RectText(ScrollDrawn()[CTL_SCROLL_ELEMENT_FORWARD_ARROW]), "0 0 12 12");
}

TEST_F(CtlScroll, AHeldArrowStepsAtOnceAfterHalfASecondThenEveryTenthAndPausesOffTheArrow) {
    g_scrollOwner = false;
    const FrameId id = Make({0, 99}, 10, 50);
    PointerDown(SCROLL_X, 106);  // the forward arrow, at the bottom
    EXPECT_EQ(Take(), Log({"notify 7 0"}));
    EXPECT_EQ(CtlQueryMsg86(id), CTL_SCROLL_PART_FORWARD_ARROW);
    Step(250);
    EXPECT_EQ(Take(), Log{});
    Step(250);
    EXPECT_EQ(Take(), Log({"notify 7 0"}));
    Step(100);
    Step(100);
    EXPECT_EQ(Take(), Log({"notify 7 0", "notify 7 0"}));
    PointerMove(SCROLL_X, 150);  // onto the track: the press holds, the repeats pause
    Step(100);
    Step(100);
    EXPECT_EQ(Take(), Log{});
    PointerMove(SCROLL_X, 104);
    Step(100);
    EXPECT_EQ(Take(), Log({"notify 7 0"}));
    PointerUp(SCROLL_X, 104);
    EXPECT_EQ(CtlQueryMsg86(id), CTL_SCROLL_PART_NONE);
    for (int i = 0; i < 8; ++i)
        Step(100);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(CtlScroll, AHeldPageAreaPagesUntilTheThumbReachesThePointer) {
    // Page 10 of 100: a thumb of 32, 168 / 90 units a position; the press at
    // y 50 is under the thumb once the position is 70.
    const FrameId id = Make({0, 99}, 10, 0);
    PointerDown(SCROLL_X, 150);
    Step(250);
    Step(250);
    for (int i = 0; i < 8; ++i)
        Step(100);
    PointerUp(SCROLL_X, 150);
    EXPECT_EQ(Take(), Log(7, "notify 9 0"));
    EXPECT_EQ(CtlQueryMsg88(id), 70u);
}

TEST_F(CtlScroll, TheDraggedThumbFollowsThePointerAndNamesThePositionsItPasses) {
    // Page 50 of 100: a thumb of 100, 2 units a position.
    const FrameId id = Make({0, 99}, 50, 0);
    PointerDown(SCROLL_X, 300);  // 12 below the thumb's top edge
    EXPECT_EQ(CtlQueryMsg86(id), CTL_SCROLL_PART_THUMB);
    PointerMove(SCROLL_X, 280);
    EXPECT_EQ(Take(), Log({"notify 11 10"}));
    EXPECT_EQ(Thumb(id), "0 92 12 192");
    PointerMove(SCROLL_X, 281);  // half a position: rounds to the same one
    EXPECT_EQ(Take(), Log{});
    PointerMove(SCROLL_X, 50);  // past the end: the last position, the thumb against the arrow
    PointerMove(SCROLL_X, 20);
    EXPECT_EQ(Take(), Log({"notify 11 50"}));
    EXPECT_EQ(Thumb(id), "0 12 12 112");
    PointerUp(SCROLL_X, 20);
    EXPECT_EQ(CtlQueryMsg88(id), 50u);
    EXPECT_EQ(Thumb(id), "0 12 12 112");
    FrameDestroy(id);

    // Reversed: dragging down counts the position down from the last one.
    const FrameId reversed = Make({0, 99}, 50, 50, CTL_SCROLL_STYLE_REVERSED);
    PointerDown(SCROLL_X, 300);
    PointerMove(SCROLL_X, 280);
    PointerUp(SCROLL_X, 280);
    EXPECT_EQ(Take(), Log({"notify 11 40"}));
    EXPECT_EQ(CtlQueryMsg88(reversed), 40u);
}

TEST_F(CtlScroll, KeysStepAndPageAndAReversedBarSwapsTheirDirections) {
    g_scrollOwner = false;
    for (u32 styles : {0u, (u32)CTL_SCROLL_STYLE_REVERSED}) {
        const FrameId id = Make({0, 99}, 10, 50, styles);
        FrameSetFocus(id);
        Take();
        for (u32 key : {OS_KEY_PAGE_DOWN, OS_KEY_PAGE_UP, OS_KEY_DOWN, OS_KEY_RIGHT, OS_KEY_LEFT, OS_KEY_UP, OS_KEY_A})
            Press(key);
        const Log expected = styles ? Log({"notify 10 0", "notify 9 0", "notify 8 0", "notify 8 0", "notify 7 0",
                                           "notify 7 0"})
                                    : Log({"notify 9 0", "notify 10 0", "notify 7 0", "notify 7 0", "notify 8 0",
                                           "notify 8 0"});
        EXPECT_EQ(Take(), expected) << styles;
        FrameDestroy(id);
    }
}

TEST_F(CtlScroll, MakeVisibleNamesThePositionThatShowsTheRangeAndNothingWhenItNeedsNone) {
    g_scrollOwner = false;
    struct Case {
        CtlScrollRange range;
        const char* notified;  // null: nothing
    };
    // Page 10 at position 20 of 100.
    const Case cases[] = {
        {{22, 25}, nullptr},      // inside
        {{10, 40}, nullptr},      // over both sides
        {{5, 8}, "notify 11 5"},  // before, fits: its start at the top
        {{0, 25}, "notify 11 15"},  // before, too long: its end at the bottom
        {{40, 45}, "notify 11 35"},  // after, fits: its end at the bottom
        {{25, 60}, "notify 11 25"},  // after, too long: its start at the top
        {{99, 99}, "notify 11 89"},
    };
    const FrameId id = Make({0, 99}, 10, 20);
    for (const Case& c : cases) {
        CtlSendData91(id, &c.range);
        EXPECT_EQ(Take(), c.notified ? Log({c.notified}) : Log{}) << c.range.min << " " << c.range.max;
    }
}

TEST_F(CtlScroll, PageRangeAndPositionAreKeptConsistent) {
    struct Case {
        CtlScrollRange range;
        u32 page, pos;
        u32 wantPage, wantPos;
        bool needed;
    };
    const Case cases[] = {
        {{0, 0}, 0, 0, 1, 0, false},
        {{0, 9}, 10, 5, 10, 0, false},
        {{0, 10}, 10, 5, 10, 1, true},
        {{5, 20}, 4, 2, 4, 5, true},
        {{5, 20}, 4, 100, 4, 17, true},
    };
    for (const Case& c : cases) {
        const FrameId id = Make(c.range, c.page, c.pos);
        EXPECT_EQ(CtlQueryMsg87(id), c.wantPage);
        EXPECT_EQ(CtlQueryMsg88(id), c.wantPos) << c.range.max << " " << c.pos;
        EXPECT_EQ(CtlScrollIsNeeded(id), c.needed);
        CtlScrollRange range = {};
        CtlQueryData89(id, &range);
        EXPECT_EQ(range.min, c.range.min);
        EXPECT_EQ(range.max, c.range.max);
        FrameDestroy(id);
    }
    EXPECT_EQ(Take(), Log{});
}

TEST_F(CtlScroll, ASmoothScrollEasesToItsTargetAndTakesFurtherScrollsOnTheWay) {
    const FrameId id = Make({0, 999}, 100, 0);
    CtlSendValue90(id, 200);
    Step(16);
    CtlSendValue90(id, 100);
    u32 last = 0;
    u32 steps = 0;
    for (bool done = false; !done && steps < 100; ++steps) {
        Step(16);
        const u32 pos = CtlQueryMsg88(id);
        EXPECT_GE(pos, last);
        last = pos;
        done = Take() == Log({"notify 11 300"});
    }
    EXPECT_EQ(last, 300u);
    EXPECT_LT(steps, 40u);  // about a quarter second
    for (int i = 0; i < 4; ++i)
        Step(16);
    EXPECT_EQ(Take(), Log{});

    // Past the start: the target is the first position.
    CtlSendValue90(id, (u32)-5000);
    for (int i = 0; i < 60; ++i)
        Step(16);
    EXPECT_EQ(CtlQueryMsg88(id), 0u);
}

TEST_F(CtlScroll, MeasuresItsThicknessAcrossAndStretchesAlongUnlessArrowsOnly) {
    struct Case {
        u32 styles;
        CtlScrollLook look;
        FramePoint size;
    };
    const Case cases[] = {
        {0, {}, {12, 300}},
        {CTL_SCROLL_STYLE_HORIZONTAL, {}, {50, 12}},
        {CTL_SCROLL_STYLE_ARROWS_ONLY, {}, {12, 24}},
        {CTL_SCROLL_STYLE_ARROWS_ONLY, {8, 20}, {8, 40}},
    };
    for (const Case& c : cases) {
        g_scrollLook = c.look;
        const FrameId id = Make({0, 9}, 1, 0, c.styles);
        const FramePoint size = FrameMeasure(id, {50, 300});
        EXPECT_EQ(size.x, c.size.x) << c.styles;
        EXPECT_EQ(size.y, c.size.y) << c.styles;
        FrameDestroy(id);
    }
}

}  // namespace
}  // namespace ctltest
