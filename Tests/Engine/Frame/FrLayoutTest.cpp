// Frame rectangles, the layout queue and the screen size in UI units.
#include <cmath>

#include "Fakes/FakeGrDevice.h"
#include "FrRecorder.h"
#include "TestContext.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

namespace frtest {
namespace {

// What the classes of each frame answer, and what the geometry messages said.
struct Geometry {
    std::map<FrameId, FrameRect> insets;
    std::map<FrameId, FramePoint> sizes;
    std::vector<std::pair<FrameId, FrameMsgRectChanged>> changed;
    std::vector<std::pair<FrameId, FrameMsgPlace>> placed;
    u32 measures = 0;
};

void SetScreen(u32 w, u32 h) {
    const u32 pixels[2] = {w, h};
    FrameSetScreenSize(pixels, 1.0f);
}

class FrLayout : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        SetScreen(640, 480);  // 792 x 594 units
        FrameRelayoutAll();
        FrameLayoutPass();
        proc = Named<0>("P");
        Rec().action = [this](const char*, const FrameMsgHdr* hdr, const void* msg, void* out) {
            switch (hdr->msgId) {
                case FRAME_MSG_GET_INSETS:
                    if (geo.insets.count(hdr->frameId))
                        *(FrameRect*)out = geo.insets[hdr->frameId];
                    break;
                case FRAME_MSG_MEASURE:
                    ++geo.measures;
                    if (geo.sizes.count(hdr->frameId))
                        *((const FrameMsgMeasure*)msg)->out = geo.sizes[hdr->frameId];
                    break;
                case FRAME_MSG_RECT_CHANGED:
                    geo.changed.push_back({hdr->frameId, *(const FrameMsgRectChanged*)msg});
                    break;
                case FRAME_MSG_PLACE:
                    geo.placed.push_back({hdr->frameId, *(const FrameMsgPlace*)msg});
                    break;
                default:
                    break;
            }
        };
    }
    void TearDown() override {
        SetScreen(1024, 768);
        FrameTest::TearDown();
    }
    FrameId Make(FrameId parent = 0, u32 styles = 0, u32 code = 1) {
        return FrameCreate(parent, styles, code, proc, nullptr, nullptr);
    }
    // One pass; the log of the messages it sent is returned.
    Log Pass() {
        Take();
        FrameLayoutPass();
        return Take();
    }

    FrameProc proc = nullptr;
    Geometry geo;
};

TEST_F(FrLayout, ScreenSizeGivesTheRootItsUnits) {
    struct Case {
        u32 w, h;
        float rootW, rootH, pixel;
    };
    const Case cases[] = {
        {640, 480, 792, 594, 1},                             // small: at least 792 x 536
        {700, 1000, 792, 1000 / (700 / 792.0f), 1},          // narrow
        {1024, 600, 1024 / 0.9f, 600 / 0.9f, 1 / 0.9f},      // below a 1280 diagonal
        {1024, 768, 1024, 768, 1},                           // exactly 1280: no text scale
        {1920, 1080, 1920, 1080, 1},
        {0, 0, 0, 0, 1},                                     // minimised: no division
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SetScreen(c.w, c.h);
        FrameRelayoutAll();
        FrameLayoutPass();
        const FramePoint root = FrameGetRootSize();
        EXPECT_NEAR(root.x, c.rootW, 0.01f);
        EXPECT_NEAR(root.y, c.rootH, 0.01f);
        EXPECT_NEAR(FrameGetPixelSize(), c.pixel, 1e-5f);
    }
}

TEST_F(FrLayout, ScreenChangeIsBroadcastOnlyWhenThePixelsChange) {
    const FrameId f = Make();
    FrameRegisterMessage(f, FRAME_MSG_SCREEN_CHANGED);
    Take();
    SetScreen(640, 480);  // unchanged
    SetScreen(800, 600);
    SetScreen(800, 600);
    EXPECT_EQ(Take(), (Log{"P 83 " + F(f)}));
}

// Every anchoring of a placed rectangle reads back as the same rectangle.
TEST_F(FrLayout, PlaceRoundTripsUnderEveryAnchoring) {
    const FrameId f = Make();
    for (u32 flags = 0; flags < 0x20; flags += 2) {
        SCOPED_TRACE(flags);
        FramePlaceAnchored(f, {110, 120}, {50, 40}, flags);
        FrameLayoutPass();
        ExpectRect(FrameGetFrameRect(f), 110, 120, 160, 160);
        FramePoint pos, dims, parentDims;
        u32 anchors;
        FrameGetPlacement(f, &pos, &dims, &parentDims, &anchors);
        EXPECT_NEAR(pos.x, 110, 1e-3f);
        EXPECT_NEAR(pos.y, 120, 1e-3f);
        EXPECT_NEAR(dims.x, 50, 1e-3f);
        EXPECT_NEAR(dims.y, 40, 1e-3f);
        EXPECT_NEAR(parentDims.x, 792, 1e-3f);
        EXPECT_NEAR(parentDims.y, 594, 1e-3f);
        EXPECT_EQ(anchors, flags);

        // A new size keeps the anchored edge, or the centre; a stretched axis keeps both.
        FrameSetSize(f, {70, -5});  // a negative size counts as 1
        FrameLayoutPass();
        const FrameRect r = FrameGetFrameRect(f);
        const bool l = flags & FRAME_ANCHOR_LEFT, rt = flags & FRAME_ANCHOR_RIGHT;
        const bool b = flags & FRAME_ANCHOR_BOTTOM, t = flags & FRAME_ANCHOR_TOP;
        const float x0 = l && rt ? 110 : l ? 110 : rt ? 90 : 100;
        const float w = l && rt ? 50 : 70;
        const float y0 = b && t ? 120 : b ? 120 : t ? 159 : 139.5f;
        const float h = b && t ? 40 : 1;
        ExpectRect(r, x0, y0, x0 + w, y0 + h, "resized");
    }
    FrameFromId(f)->rect.MoveFromTopLeft({10, 20});  // y down from the parent's top
    FrameLayoutPass();
    EXPECT_EQ(FrameFromId(f)->rect.position.anchorFlags, (u32)(FRAME_ANCHOR_LEFT | FRAME_ANCHOR_TOP));
    ExpectRect(FrameGetFrameRect(f), 10, 594 - 20 - 40, 10 + 50, 594 - 20);
    FramePoint rootDims;
    FrameGetPlacement(0, nullptr, nullptr, &rootDims, nullptr);
    EXPECT_NEAR(rootDims.x, 792, 1e-3f);
}

TEST_F(FrLayout, PositionRecordsBecomeRectangles) {
    struct Case {
        const char* name;
        FramePosition pos;
        FramePoint content;  // what FRAME_MSG_MEASURE answers
        i16 defSize[2];
        FrameRect expect;
    };
    const float W = 792, H = 594;
    const Case cases[] = {
        {"left bottom", {0x6, 110, 120, 160, 160}, {}, {}, {110, 120, 160, 160}},
        {"right top", {0x18, W - 110, H - 120, W - 160, H - 160}, {}, {}, {110, 120, 160, 160}},
        {"centred", {0, W / 2 - 110, H / 2 - 120, 160 - W / 2, 160 - H / 2}, {}, {}, {110, 120, 160, 160}},
        {"stretched", {0x1E, 110, 120, W - 160, H - 160}, {}, {}, {110, 120, 160, 160}},
        // Right edge left of the left edge: zero width at x1, never inverted.
        {"stretched too far", {0xE, 100, 120, 750, 160}, {}, {}, {100, 120, 100, 160}},
        // Left edge right of the right edge: clamped to zero width, not inverted.
        {"inverted", {0x6, 160, 120, 110, 160}, {}, {}, {110, 120, 110, 160}},
        // No height of its own under a top anchor: grows downward from the top edge.
        {"top, content height", {0x12, 110, 100, 160, 100}, {0, 30}, {}, {110, H - 130, 160, H - 100}},
        {"auto, content size", {}, {70, 30}, {}, {0, 0, 70, 30}},
        {"auto, at least defSize", {}, {70, 30}, {100, 10}, {0, 0, 100, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameId f = Make();
        geo.sizes[f] = c.content;
        FrameSetDefSize(f, c.defSize[0], c.defSize[1]);
        FrameSetPosition(f, &c.pos);
        FrameLayoutPass();
        ExpectRect(FrameGetFrameRect(f), c.expect.left, c.expect.bottom, c.expect.right, c.expect.top);
        FrameDestroy(f);
    }
}

TEST_F(FrLayout, ChildrenLiveInTheParentsClientRectangle) {
    const FrameId parent = Make();
    geo.insets[parent] = {5, 6, 7, 8};
    FramePlace(parent, {100, 100}, {200, 150});
    const FrameId child = Make(parent);
    FramePlace(child, {10, 20}, {30, 40});
    const Log log = Pass();

    ExpectRect(FrameGetClientRect(parent), 105, 106, 293, 242, "client = frame - insets");
    ExpectRect(FrameGetFrameRect(child), 115, 126, 145, 166, "child from the client bottom-left");
    ExpectRect(FrameGetVisibleRect(child), 0, 0, 792, 594, "no clipping: the parent's visible rect");
    ASSERT_EQ(geo.placed.size(), 2u);  // both got a new client size
    EXPECT_EQ(geo.placed[0].first, parent);
    EXPECT_NEAR(geo.placed[0].second.clientWidth, 188, 1e-3f);
    ExpectRect(geo.placed[0].second.rect, -5, -6, 195, 144, "the frame around its client");
    ASSERT_EQ(geo.changed.size(), 2u);
    EXPECT_EQ(geo.changed[1].first, child);
    const FrameMsgRectChanged& rc = geo.changed[1].second;
    EXPECT_NEAR(rc.x, 10, 1e-3f);
    EXPECT_NEAR(rc.y, 20, 1e-3f);
    EXPECT_NEAR(rc.width, 30, 1e-3f);
    EXPECT_NEAR(rc.parentWidth, 188, 1e-3f);
    EXPECT_NEAR(rc.parentHeight, 136, 1e-3f);

    // Conversions between the two frames' local coordinates and the root.
    const FramePoint p = FrameMapPoint(child, {1, 2}, parent);
    EXPECT_NEAR(p.x, 11, 1e-3f);
    EXPECT_NEAR(p.y, 22, 1e-3f);
    const FramePoint r = FrameMapPoint(child, {0, 0}, 0);
    EXPECT_NEAR(r.x, 115, 1e-3f);
    const FramePoint n = FrameNormalizedToLocal(child, {0, 1});
    EXPECT_NEAR(n.x, 15, 1e-3f);
    EXPECT_NEAR(n.y, 40, 1e-3f);
    const FramePoint back = FrameLocalToNormalized(child, n);
    EXPECT_NEAR(back.x, 0, 1e-5f);
    EXPECT_NEAR(back.y, 1, 1e-5f);
    EXPECT_DEATH(FrameMapPoint(child, {0, 0}, child), "srcFrameId != dstFrameId");
}

TEST_F(FrLayout, InsetsLargerThanTheFrameGiveAnEmptyClientNotAnInvertedOne) {
    const FrameId f = Make();
    geo.insets[f] = {30, 30, 30, 30};
    FramePlace(f, {100, 100}, {40, 40});
    FrameLayoutPass();
    const FrameRect c = FrameGetClientRect(f);
    EXPECT_LE(c.left, c.right);
    EXPECT_LE(c.bottom, c.top);
    ExpectRect(c, 110, 110, 110, 110);
}

TEST_F(FrLayout, PopupsStayOnTheScreenAndModalPopupsAreCentred) {
    const FrameId popup = Make(0, FRAME_STYLE_POPUP);
    FramePlace(popup, {700, 100}, {150, 50});
    FrameLayoutPass();
    ExpectRect(FrameGetFrameRect(popup), 642, 100, 792, 150, "shifted left");
    FramePlace(popup, {-100, -20}, {1000, 50});
    FrameLayoutPass();
    ExpectRect(FrameGetFrameRect(popup), 0, 0, 792, 50, "wider than the screen");

    const FrameId modal = Make(0, FRAME_STYLE_POPUP | FRAME_STYLE_MODAL, 2);
    FramePlace(modal, {10, 10}, {100, 60});
    FrameLayoutPass();
    ExpectRect(FrameGetFrameRect(modal), 346, 267, 446, 327);
}

TEST_F(FrLayout, MovesBelowTheToleranceChangeNothing) {
    const FrameId parent = Make();
    FramePlace(parent, {100, 100}, {200, 150});
    const FrameId child = Make(parent);
    FramePlace(child, {10, 10}, {20, 20});
    FrameLayoutPass();
    geo.changed.clear();

    FramePlace(parent, {100.05f, 99.95f}, {200, 150});
    EXPECT_EQ(Pass(), Log{"P 21 " + F(parent)});  // its insets were asked, nothing more
    EXPECT_TRUE(geo.changed.empty());
    ExpectRect(FrameGetFrameRect(parent), 100, 100, 300, 250, "the old rectangle stays");

    FramePlace(parent, {101, 100}, {200, 150});
    FrameLayoutPass();
    ASSERT_EQ(geo.changed.size(), 2u);  // the parent, then its re-queued child
    EXPECT_EQ(geo.changed[1].first, child);
    ExpectRect(FrameGetFrameRect(child), 111, 110, 131, 130);
}

TEST_F(FrLayout, ScrollOffsetsAreWholeUnitsAndMoveTheChildren) {
    const FrameId parent = Make();
    FramePlace(parent, {100, 100}, {200, 150});
    const FrameId child = Make(parent);
    FramePlace(child, {10, 10}, {20, 20});
    FrameLayoutPass();

    FrameSetScrollOffset(parent, {2.5f, -2.5f});
    const CRect& rect = FrameFromId(parent)->rect;
    EXPECT_EQ(rect.scroll[0], 3);
    EXPECT_EQ(rect.scroll[1], -3);
    EXPECT_TRUE(FrameFromId(parent)->state.Test(FRAME_STATE_SCROLLED));
    FrameLayoutPass();
    ExpectRect(FrameGetFrameRect(child), 113, 107, 133, 127);
    // Scrolled: the children are clipped to the client rectangle.
    ExpectRect(FrameGetVisibleRect(parent), 100, 100, 300, 250);

    // Moving the child out of the scrolled area clips it out.
    FrameMove(child, {300, 10});
    FrameLayoutPass();
    EXPECT_FALSE(FrameIsVisible(child));
    EXPECT_TRUE(FrameIsShown(child));
    FrameMove(child, {10, 10});
    FrameLayoutPass();
    EXPECT_TRUE(FrameIsVisible(child));

    // Past the 16-bit range an offset stops at its end instead of wrapping.
    FrameSetScrollOffset(parent, {40000.0f, -1e9f});
    EXPECT_EQ(rect.scroll[0], 32767);
    EXPECT_EQ(rect.scroll[1], -32768);
}

TEST_F(FrLayout, ChildQueuedBeforeItsParentIsLaidOutWithIt) {
    const FrameId parent = Make();
    FramePlace(parent, {100, 100}, {200, 150});
    const FrameId child = Make(parent);
    FramePlace(child, {10, 10}, {20, 20});
    FrameLayoutPass();

    // The parent forgets its layout; its child comes first in the queue.
    FrameFromId(parent)->state.Change(0, FRAME_STATE_LAID_OUT, 0);
    FrameMove(child, {30, 30});
    FramePlace(parent, {200, 200}, {200, 150});
    geo.changed.clear();
    FrameLayoutPass();
    ASSERT_EQ(geo.changed.size(), 2u);  // dropped once, laid out once after its parent
    EXPECT_EQ(geo.changed[0].first, parent);
    EXPECT_EQ(geo.changed[1].first, child);
    ExpectRect(FrameGetFrameRect(child), 230, 230, 250, 250);
}

TEST_F(FrLayout, RelayoutAllSettlesInOnePass) {
    const FrameId parent = Make();
    FramePlace(parent, {100, 100}, {200, 150});
    const FrameId a = Make(parent, 0, 1);
    const FrameId b = Make(a, 0, 1);
    geo.sizes[b] = {15, 25};
    FramePlace(a, {1, 2}, {50, 60});
    FrameLayoutPass();
    EXPECT_EQ(Pass(), Log{});  // a stable UI costs nothing

    FrameRelayoutAll();
    geo.changed.clear();
    FrameLayoutPass();
    EXPECT_EQ(geo.changed.size(), 3u);
    EXPECT_EQ(Pass(), Log{});
    ExpectRect(FrameGetFrameRect(b), 101, 102, 116, 127);
    EXPECT_TRUE(FrameFromId(b)->state.Test(FRAME_STATE_LAID_OUT));
}

TEST_F(FrLayout, ContentChangesRelayTheParentThatAsks) {
    const FrameId parent = Make();
    FramePlace(parent, {100, 100}, {200, 150});
    const FrameId child = Make(parent, FRAME_STYLE_RELAYOUT_PARENT);
    FramePlace(child, {10, 10}, {20, 20});
    FrameLayoutPass();
    geo.placed.clear();

    Take();
    FrameUpdateLayout(child);
    // The child tells its parent of the size change, and the parent places again.
    const Log log = Take();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "P CHILD_NOTIFY " + F(parent) + " child=" + std::to_string(child) + " code=4"),
              log.end());
    FrameLayoutPass();
    ASSERT_EQ(geo.placed.size(), 1u);
    EXPECT_EQ(geo.placed[0].first, parent);
    EXPECT_FALSE(FrameFromId(parent)->state.Test(FRAME_STATE_LAYOUT_INVALID));

    // A frame that sizes to its content is measured again.
    const FrameId sized = Make(parent, 0, 2);
    geo.sizes[sized] = {10, 10};
    FrameLayoutPass();
    geo.sizes[sized] = {40, 10};
    const u32 before = geo.measures;
    FrameUpdateLayout(sized);
    FrameLayoutPass();
    EXPECT_GT(geo.measures, before);
    ExpectRect(FrameGetFrameRect(sized), 100, 100, 140, 110);
}

TEST_F(FrLayout, HitTestsAreHalfOpenAndAskTheClasses) {
    const FrameId f = Make();
    FramePlace(f, {100, 100}, {50, 50});
    FrameLayoutPass();
    CRect& rect = FrameFromId(f)->rect;

    i32 areaAnswer = -1;     // what FRAME_MSG_HIT_TEST writes, -1: nothing
    i32 elementAnswer = -1;  // what FRAME_MSG_HIT_TEST_ELEMENT writes
    std::vector<FrameMsgHitTest> seen;
    Rec().action = [&](const char*, const FrameMsgHdr* hdr, const void* msg, void*) {
        const auto* hit = (const FrameMsgHitTest*)msg;
        if (hdr->msgId == FRAME_MSG_HIT_TEST || hdr->msgId == FRAME_MSG_HIT_TEST_ELEMENT)
            seen.push_back(*hit);
        if (hdr->msgId == FRAME_MSG_HIT_TEST && areaAnswer >= 0)
            *hit->result = areaAnswer;
        if (hdr->msgId == FRAME_MSG_HIT_TEST_ELEMENT && elementAnswer >= 0)
            *hit->result = elementAnswer;
    };
    EXPECT_EQ(rect.HitTest({100, 100}), 1);  // left and bottom edges are inside
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0].x, 0, 1e-3f);
    EXPECT_NEAR(seen[0].width, 50, 1e-3f);
    EXPECT_EQ(rect.HitTest({150, 120}), 0);  // the right edge is outside
    EXPECT_EQ(rect.HitTest({120, 150}), 0);
    seen.clear();
    EXPECT_EQ(rect.HitTest({-1, 120}), 0);  // outside the clip rectangle: the classes are not asked
    EXPECT_TRUE(seen.empty());

    elementAnswer = 5;
    EXPECT_EQ(rect.HitTest({120, 120}), 5);
    areaAnswer = 0;  // the frame's shape misses the point: no element test
    seen.clear();
    EXPECT_EQ(rect.HitTest({120, 120}), 0);
    EXPECT_EQ(seen.size(), 1u);
    areaAnswer = -1;
    elementAnswer = -1;

    float d = -1;
    EXPECT_EQ(rect.HitTestNear({160, 125}, 100, &d), 1);  // exactly on the radius
    EXPECT_NEAR(d, 100, 1e-3f);
    EXPECT_EQ(rect.HitTestNear({170, 125}, 100, &d), 0);
    EXPECT_NEAR(d, 400, 1e-3f);
    EXPECT_EQ(rect.HitTestNear({120, 125}, 100, nullptr), 1);
}

TEST_F(FrLayout, TheFrameHitTestsWalkTheDrawListFromTheTop) {
    const FrameId a = Make(0, 0, 1);
    FramePlace(a, {0, 0}, {100, 100});
    const FrameId b = Make(0, 0, 2);  // drawn above a
    FramePlace(b, {50, 0}, {100, 100});
    const FrameId inner = Make(a, 0, 1);
    FramePlace(inner, {10, 10}, {10, 10});
    FrameLayoutPass();
    i32 element = -1;
    EXPECT_EQ(FrameHitTest({75, 50}, 0, &element), FrameFromId(b));
    EXPECT_EQ(element, 1);
    FrameFromId(a)->mouse.m_flags = 0x4;
    EXPECT_EQ(FrameHitTest({75, 50}, 0x4, &element), FrameFromId(a));  // b lacks the flag
    EXPECT_EQ(FrameHitTest({500, 500}, 0, &element), FrameGetRoot());  // the root is a frame too
    EXPECT_EQ(FrameHitTest({500, 500}, 0x4, &element), nullptr);
    EXPECT_EQ(element, 0);
    FrameFromId(b)->touch.m_flags = 0x8;
    EXPECT_EQ(FrameHitTestTouch({75, 50}, 0x8, 0x4, &element), FrameFromId(b));  // b by touch
    EXPECT_EQ(FrameHitTestTouch({75, 50}, 0x10, 0x4, &element), FrameFromId(a));  // a by mouse

    // The nearest element within the radius; a container never takes the hit
    // from its own contents even when the point lies inside it.
    EXPECT_EQ(FrameHitTestNear({160, 50}, 20, 0, &element), FrameFromId(b));
    EXPECT_EQ(FrameHitTestNear({25, 15}, 10, 0, &element), FrameFromId(inner));
    EXPECT_EQ(FrameHitTestNear({300, 300}, 10, 0x4, &element), nullptr);

    // A modal popup hides everything below it.
    const FrameId modal = Make(0, FRAME_STYLE_POPUP | FRAME_STYLE_MODAL, 3);
    FramePlace(modal, {0, 0}, {10, 10});
    FrameLayoutPass();
    EXPECT_EQ(FrameHitTest({75, 50}, 0, &element), nullptr);
    EXPECT_EQ(FrameHitTestNear({75, 50}, 5, 0, &element), nullptr);
    EXPECT_DEATH(FrameHitTest({0, 0}, 0, nullptr), "element");
}

TEST_F(FrLayout, BadRectanglesAndIdsAreFatal) {
    const FrameId f = Make();
    EXPECT_DEATH(FrameFromId(f)->rect.SetRect({10, 0, 0, 10}), "MathRectIsValid\\(rect\\)");
    EXPECT_DEATH(FrameGetPosition(f, nullptr), "position");
    EXPECT_DEATH(FrameMove(0, {0, 0}), "frameId");
}

// The frame system on a hand-driven event context: a window size event sets
// the root's units and re-lays every frame before the next drawing.
TEST(FrLayoutEvents, WindowSizeRelaysTheTreeInUnits) {
    Rec() = Recorder();
    FakeGrDeviceReset();
    TestContext prop(PROP_FLAG_INTERACTIVE);
    ASSERT_TRUE(EventTestHasContext());
    FrameSystemInit(FakeGrDeviceHandle());
    FrameLayoutPass();  // placing reads the parent's client size: the root's first
    Rec().names[&Proc<0>] = "P";
    const FrameId right = FrameCreate(0, 0, 1, &Proc<0>, nullptr, nullptr);
    FramePlaceAnchored(right, {900, 650}, {50, 50}, FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_TOP);
    const FramePosition before = [&] {
        FramePosition pos;
        FrameGetPosition(right, &pos);
        return pos;
    }();

    const u32 size[2] = {640, 480};
    EventTestDispatch(EVENT_SIZE, sizeof(size), size);
    const u32 ms = 16;
    u8 frameData[8] = {};
    EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
    EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, frameData);

    const FramePoint root = FrameGetRootSize();
    EXPECT_NEAR(root.x, 792, 1e-3f);
    EXPECT_NEAR(root.y, 594, 1e-3f);
    // Kept its distances to the right and top edges of the new root.
    EXPECT_NEAR(before.x1, 124, 1e-3f);
    ExpectRect(FrameGetFrameRect(right), 792 - 124, 594 - 118, 792 - 74, 594 - 68);
    ExpectRect(FrameGetFrameRect(right), 792 - before.x1, 594 - before.y1, 792 - before.x2, 594 - before.y2);

    Rec().action = nullptr;
    FrameSystemShutdown();
    EventTestReleaseGrDevice();
    FrameIdReleasePending();
    prop.Stop();
    Rec() = Recorder();
    const u32 reset[2] = {1024, 768};
    FrameSetScreenSize(reset, 1.0f);
}

}  // namespace
}  // namespace frtest
