// Layout anchors: placing children against the container and against their
// siblings, and measuring the room they need.
#include "FrRecorder.h"
#include "FrTextLocal.h"

namespace frtest {
namespace {

class FrAnchor : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        const u32 screen[2] = {1024, 768};
        FrameSetScreenSize(screen, 1.0f);
        FrameRelayoutAll();
        FrameLayoutPass();
        proc = Named<0>("P");
        Rec().action = [this](const char*, const FrameMsgHdr* hdr, const void* msg, void*) {
            if (hdr->msgId == FRAME_MSG_MEASURE && sizes.count(hdr->frameId))
                *((const FrameMsgMeasure*)msg)->out = sizes[hdr->frameId];
        };
        container = FrameCreate(0, 0, 100, proc, nullptr, nullptr);
        FramePlace(container, {100, 100}, {200, 100});
    }
    void TearDown() override {
        FrameFontsClear();
        FrameTextStylesClear();
        FrameTest::TearDown();
    }
    // The gap that FRAME_LAYOUT_GAP leaves: the height of text style 0's font.
    static void SetGap(u32 height) {
        const u32 extents[2] = {height / 2, height};
        FrameDefineFont(0, 0, 0, 0, extents, 0, nullptr, nullptr, 0);
        FrameDefineTextStyle(0, 0, 0, 0xFF000000, nullptr);
    }
    FrameId Child(u32 code, FramePoint content, u32 styles = 0) {
        const FrameId id = FrameCreate(container, styles, code, proc, nullptr, nullptr);
        sizes[id] = content;
        return id;
    }
    // The child's rectangle relative to the container's client bottom-left.
    FrameRect Local(FrameId id) {
        const FrameRect r = FrameGetFrameRect(id);
        const FrameRect c = FrameGetClientRect(container);
        return {r.left - c.left, r.bottom - c.bottom, r.right - c.left, r.top - c.bottom};
    }

    FrameProc proc = nullptr;
    FrameId container = 0;
    std::map<FrameId, FramePoint> sizes;
};

TEST_F(FrAnchor, OneAnchorPlacesItsChildAgainstTheContainer) {
    struct Case {
        const char* name;
        u32 flags;
        FramePoint content;
        FrameRect expect;  // in the 200 x 100 client area
    };
    const Case cases[] = {
        {"right: vertically centred", FRAME_LAYOUT_RIGHT, {20, 30}, {180, 35, 200, 65}},
        {"left", FRAME_LAYOUT_LEFT, {20, 30}, {0, 35, 20, 65}},
        {"top left", FRAME_LAYOUT_LEFT | FRAME_LAYOUT_TOP, {20, 30}, {0, 70, 20, 100}},
        {"centre", 0, {20, 30}, {90, 35, 110, 65}},
        {"wider than the container: clamped to 0", FRAME_LAYOUT_RIGHT, {300, 30}, {0, 35, 300, 65}},
        {"fill width at the bottom", FRAME_LAYOUT_FILL_WIDTH | FRAME_LAYOUT_BOTTOM, {20, 30}, {0, 0, 200, 30}},
    };
    u32 code = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameDestroy(container);
        container = FrameCreate(0, 0, 100, proc, nullptr, nullptr);
        FramePlace(container, {100, 100}, {200, 100});
        const FrameId child = Child(code, c.content);
        FrameAddLayoutItem(container, code, c.flags, -1);
        ++code;
        FrameLayoutPass();
        const FrameRect r = Local(child);
        ExpectRect(r, c.expect.left, c.expect.bottom, c.expect.right, c.expect.top);
        // Measured children re-lay their container when their content changes.
        EXPECT_EQ(FrameTestStyles(child, FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_RESIZE_PARENT),
                  (u32)(FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_RESIZE_PARENT));
        EXPECT_EQ(FrameFromId(container)->layout.items[0]->flags, c.flags | FRAME_LAYOUT_CONTAINER);
    }
}

TEST_F(FrAnchor, SiblingsFollowEachOtherAndGroupsUseTheWholeColumn) {
    SetGap(5);
    const FrameId a = Child(1, {50, 20});
    const FrameId b = Child(2, {60, 10});
    const FrameId c = Child(3, {30, 10});
    const FrameId d = Child(4, {30, 10});
    FrameAddLayoutItem(container, 1, FRAME_LAYOUT_LEFT | FRAME_LAYOUT_TOP, -1);
    FrameAddLayoutItem(container, 2, FRAME_LAYOUT_BELOW | FRAME_LAYOUT_LEFT | FRAME_LAYOUT_GAP, -1);
    FrameAddLayoutItem(container, 3, FRAME_LAYOUT_RIGHT_OF | FRAME_LAYOUT_GROUP, 1);
    FrameAddLayoutItem(container, 4, FRAME_LAYOUT_RIGHT_OF | FRAME_LAYOUT_GAP, 1);
    FrameLayoutPass();
    ExpectRect(Local(a), 0, 80, 50, 100, "container top left");
    ExpectRect(Local(b), 0, 65, 60, 75, "below a, aligned left, one gap apart");
    ExpectRect(Local(c), 60, 90, 90, 100, "right of a's whole column, at a's top");
    ExpectRect(Local(d), 55, 90, 85, 100, "right of a itself, one gap apart");

    // The layout and the queue settle in one pass: nothing is left to do.
    Take();
    FrameLayoutPass();
    EXPECT_EQ(Take(), Log{});
}

TEST_F(FrAnchor, MissingAndHiddenChildrenTakeNoRoom) {
    const FrameId a = Child(1, {50, 20}, FRAME_STYLE_HIDDEN);
    const FrameId b = Child(2, {40, 10});
    FrameAddLayoutItem(container, 1, FRAME_LAYOUT_LEFT | FRAME_LAYOUT_SKIP_HIDDEN, -1);
    FrameAddLayoutItem(container, 9, FRAME_LAYOUT_LEFT, -1);  // no such child
    FrameAddLayoutItem(container, 2, FRAME_LAYOUT_RIGHT_OF, -1);
    FrameLayoutPass();
    // The hidden child's entry is empty at the left edge, and so is the missing
    // one's, so b starts at the left edge too.
    EXPECT_FALSE(FrameIsShown(a));
    ExpectRect(Local(b), 0, 45, 40, 55);
}

TEST_F(FrAnchor, MeasuringAddsTheRegionsAndTheGaps) {
    SetGap(12);
    const FrameId box = FrameCreate(0, 0, 200, proc, nullptr, nullptr);  // sizes to its anchors
    FrameCreate(box, 0, 1, proc, nullptr, nullptr);
    FrameCreate(box, 0, 2, proc, nullptr, nullptr);
    sizes[FrameGetChild(box, 1)] = {30, 10};
    sizes[FrameGetChild(box, 2)] = {40, 10};
    FrameAddLayoutItem(box, 1, FRAME_LAYOUT_BOTTOM | FRAME_LAYOUT_LEFT, -1);
    FrameAddLayoutItem(box, 2, FRAME_LAYOUT_BOTTOM | FRAME_LAYOUT_RIGHT | FRAME_LAYOUT_CONTAINER, -1);
    const FramePoint need = FrameMeasureUnbounded(box);
    EXPECT_NEAR(need.x, 82, 1e-3f);
    EXPECT_NEAR(need.y, 10, 1e-3f);

    FrameLayoutPass();
    ExpectRect(FrameGetFrameRect(box), 0, 0, 82, 10, "an automatic frame takes the measured size");
    ExpectRect(FrameGetFrameRect(FrameGetChild(box, 2)), 42, 0, 82, 10);

    // A centred anchor beside its sibling keeps the sibling's room on both
    // sides: (gap + 30) * 2 + 40, more than the row's 40 + 2 * 30 + gap.
    const FrameId row = FrameCreate(0, 0, 300, proc, nullptr, nullptr);
    FrameCreate(row, 0, 1, proc, nullptr, nullptr);
    FrameCreate(row, 0, 2, proc, nullptr, nullptr);
    sizes[FrameGetChild(row, 1)] = {30, 10};
    sizes[FrameGetChild(row, 2)] = {40, 20};
    FrameAddLayoutItem(row, 1, FRAME_LAYOUT_LEFT, -1);
    FrameAddLayoutItem(row, 2, FRAME_LAYOUT_RIGHT_OF | FRAME_LAYOUT_CONTAINER, -1);
    const FramePoint rowNeed = FrameMeasureUnbounded(row);
    EXPECT_NEAR(rowNeed.x, (12 + 30) * 2 + 40, 1e-3f);
    EXPECT_NEAR(rowNeed.y, 20, 1e-3f);

    // The first anchor has no entry before it to be beside.
    const FrameId bad = FrameCreate(0, 0, 400, proc, nullptr, nullptr);
    FrameCreate(bad, 0, 1, proc, nullptr, nullptr);
    FrameAddLayoutItem(bad, 1, FRAME_LAYOUT_RIGHT_OF, -1);
    EXPECT_DEATH(FrameMeasureUnbounded(bad), "siblingIndex < state.anchorFlags.Count\\(\\)");
}

}  // namespace
}  // namespace frtest
