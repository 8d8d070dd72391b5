// Children placed in a parent's margins, pixel snapping, and the content
// calls that put models into a frame's layers.
#include <cmath>

#include "FrDrawFixture.h"

namespace frtest {
namespace {

// Frames that measure at the size a test gives them.
class FrMargins : public FrameTest {
protected:
    // The action answers each measure message from m_sizes, keyed by the receiving frame. A frame
    // with no entry gets a default one from the map and so measures as {0, 0}.
    void SetUp() override {
        FrameTest::SetUp();
        Rec().names[&Proc<0>] = "P";
        Rec().action = [this](const char*, const FrameMsgHdr* hdr, const void* msg, void*) {
            if (hdr->msgId == FRAME_MSG_MEASURE)
                *((const FrameMsgMeasure*)msg)->out = m_sizes[hdr->frameId];
        };
    }
    // The size can only be stored once FrameCreate has returned the id, so a measure sent during
    // creation would see {0, 0}. Each child takes the next code, which keeps the codes within one
    // test distinct.
    FrameId Child(FramePoint size) {
        const FrameId id = FrameCreate(0, 0, m_nextCode++, &Proc<0>, nullptr, nullptr);
        m_sizes[id] = size;
        return id;
    }
    // Where the child went, relative to the root's client area.
    static FrameRect Placed(FrameId id) { return FrameFromId(id)->rect.GetRelativeRect(); }

    std::map<FrameId, FramePoint> m_sizes;
    u32 m_nextCode = 1;
};

// An exact comparison with no tolerance, so the tables must hold values that floats represent
// exactly. Rectangles are written left, bottom, right, top with y growing upward: a child 10 high
// at the top of a 50 high area spans 40 to 50.
bool Same(const FrameRect& a, const FrameRect& b) {
    return a.left == b.left && a.bottom == b.bottom && a.right == b.right && a.top == b.top;
}

TEST_F(FrMargins, ChildrenGoWhereTheFlagsSayAndConsumeTheirSpace) {
    // A row gives the free area before the call, the size the child reports and the optional size
    // request, then the rectangle the child must get and the area that must be left over.
    struct Case {
        const char* name;
        u32 flags;
        FrameRect margins;
        FramePoint measured;
        FrameMarginsParams params;
        FrameRect placed;
        FrameRect marginsAfter;
    };
    const u32 L = FRAME_PLACE_LEFT, R = FRAME_PLACE_RIGHT, B = FRAME_PLACE_BOTTOM, T = FRAME_PLACE_TOP;
    const u32 CX = FRAME_PLACE_CONSUME_X, CY = FRAME_PLACE_CONSUME_Y;
    const FrameRect M = {0, 0, 100, 50};
    // The second row starts from what the first one leaves: 20 wide at the right of {30..100}
    // gives 80..100 and moves the right margin to 80. Centring gives (100 - 30) / 2 = 35 and (50 -
    // 10) / 2 = 20. Filling x and consuming it has no single edge to move, so both margins meet at
    // 50. A child of 130 keeps its width, but the left margin stops at 100.
    const Case cases[] = {
        {"left bottom, consumes x", L | B | CX, M, {30, 10}, {}, {0, 0, 30, 10}, {30, 0, 100, 50}},
        {"second child at the right", R | B | CX, {30, 0, 100, 50}, {20, 10}, {}, {80, 0, 100, 10}, {30, 0, 80, 50}},
        {"centre", FRAME_PLACE_CENTER, M, {30, 10}, {}, {35, 20, 65, 30}, M},
        {"top, consumes y", L | T | CY, M, {30, 10}, {}, {0, 40, 30, 50}, {0, 0, 100, 40}},
        {"fill x consumed collapses", FRAME_PLACE_FILL_X | B | CX, M, {30, 10}, {}, {0, 0, 100, 10},
         {50, 0, 50, 50}},
        {"fill y", L | FRAME_PLACE_FILL_Y, M, {30, 10}, {}, {0, 0, 30, 50}, M},
        {"exact width", L | B, M, {30, 10}, {FrameMarginsParams::INPUT_WIDTH_EXACT, 44, 0}, {0, 0, 44, 10}, M},
        {"at most", L | B, M, {30, 10}, {FrameMarginsParams::INPUT_WIDTH_MAX, 20, 0}, {0, 0, 20, 10}, M},
        {"at least", L | B, M, {30, 10}, {FrameMarginsParams::INPUT_HEIGHT_MIN, 0, 25}, {0, 0, 30, 25}, M},
        {"wider than the room, consumed", L | B | CX, M, {130, 10}, {}, {0, 0, 130, 10}, {100, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameId id = Child(c.measured);
        // The call writes to both the margins and the params, so each row works on copies and the
        // table stays constant.
        FrameRect margins = c.margins;
        FrameMarginsParams params = c.params;
        FramePlaceInMargins(id, c.flags, &margins, &params);
        // The layout pass comes between placing and reading, so that Placed sees the rectangle
        // after layout.
        FrameLayoutPass();
        EXPECT_TRUE(Same(Placed(id), c.placed)) << Placed(id).left << "," << Placed(id).bottom << ","
                                                << Placed(id).right << "," << Placed(id).top;
        EXPECT_TRUE(Same(margins, c.marginsAfter)) << margins.left << "," << margins.right;
        // The params carry results back as well as requests in: the row at the right edge returns
        // x 80 and width 20, the exact width row returns x 0 and width 44.
        EXPECT_EQ(params.x, c.placed.left);
        EXPECT_EQ(params.width, c.placed.right - c.placed.left);
    }
}

// With x consumed the widths add up, 30 + 20 = 50; without it the children overlap and the wider
// one counts, 30. No pass consumes y, so the height is the larger of 10 and 12 both times.
TEST_F(FrMargins, MeasuringAddsConsumedWidthsAndTakesTheLargestOtherwise) {
    const FrameId a = Child({30, 10});
    const FrameId b = Child({20, 12});
    for (const bool consume : {true, false}) {
        SCOPED_TRACE(consume);
        const u32 flags = FRAME_PLACE_LEFT | FRAME_PLACE_BOTTOM | (consume ? (u32)FRAME_PLACE_CONSUME_X : 0u);
        // Both calls build on the same margins and the same occupied size, so these start afresh
        // for each setting of the flag.
        FrameRect margins = {0, 0, 100, 50};
        FramePoint occupied = {0, 0};
        FrameMeasureInMargins(a, flags, &margins, &occupied, nullptr);
        FrameMeasureInMargins(b, flags, &margins, &occupied, nullptr);
        EXPECT_EQ(occupied.x, consume ? 50 : 30);
        EXPECT_EQ(occupied.y, 12);
    }
    // Measuring moves nothing.
    EXPECT_EQ(FrameFromId(a)->rect.position.anchorFlags, (u32)FRAME_ANCHOR_AUTO);
}

// A shrink larger than the area leaves an empty rectangle instead of an inverted one: the left
// edge asked to move by 500 stops at the right edge, 100.
TEST_F(FrMargins, ShrinkStopsAtTheOppositeEdgeAndConsumeCountsWhatMoved) {
    FrameRect m = {0, 0, 100, 50};
    FrameMarginsShrink(500, FRAME_PLACE_LEFT, &m);
    EXPECT_TRUE(Same(m, {100, 0, 100, 50}));
    m = {0, 0, 100, 50};
    // Two edges in one call move independently: the top comes down to the bottom at 0 and the
    // right comes in to the left at 0.
    FrameMarginsShrink(500, FRAME_PLACE_TOP | FRAME_PLACE_RIGHT, &m);
    EXPECT_TRUE(Same(m, {0, 0, 0, 0}));

    m = {0, 0, 100, 50};
    // Starting from a non-zero size shows that consuming adds to what is there. In x that is 1 +
    // 40 = 41. In y the bottom takes 40 and the top only the remaining 10, so 2 + 40 + 10 = 52.
    FramePoint occupied = {1, 2};
    FrameMarginsConsume(40, FRAME_PLACE_LEFT | FRAME_PLACE_BOTTOM, &m, &occupied);
    FrameMarginsConsume(40, FRAME_PLACE_TOP, &m, &occupied);  // only 10 left
    EXPECT_TRUE(Same(m, {40, 40, 100, 40}));
    EXPECT_EQ(occupied.x, 41);
    EXPECT_EQ(occupied.y, 52);
}

// Each axis needs a placement flag, so LEFT alone lacks the vertical one and TOP alone the
// horizontal one. A death test runs its statement in a child process, so id and m stay usable for
// the next check.
TEST_F(FrMargins, MisusedMarginsAreFatal) {
    const FrameId id = Child({30, 10});
    FrameRect m = {0, 0, 100, 50};
    EXPECT_DEATH(FramePlaceInMargins(id, FRAME_PLACE_LEFT, &m, nullptr),
                 "No vertical placement flags were specified\\.");
    EXPECT_DEATH(FramePlaceInMargins(id, FRAME_PLACE_TOP, &m, nullptr),
                 "No horizontal placement flags were specified\\.");
    // Consuming along a centred axis has no edge to move.
    EXPECT_DEATH(FramePlaceInMargins(id, FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_X, &m, nullptr),
                 "marginsFlags & EDGE_FLAGS");
    FrameMarginsParams bad = {FrameMarginsParams::INPUT_ILLEGAL_BIT_FIRST, 0, 0};
    EXPECT_DEATH(FramePlaceInMargins(id, FRAME_PLACE_CENTER, &m, &bad), "INPUT_ILLEGAL_BIT_FIRST");
    // The left edge at 10 lies beyond the right edge at 0. An empty area is allowed, as the shrink
    // test shows, but an inverted one is refused.
    FrameRect inverted = {10, 0, 0, 50};
    EXPECT_DEATH(FramePlaceInMargins(id, FRAME_PLACE_CENTER, &inverted, nullptr), "MathRectIsValid");
}

TEST_F(FrMargins, PixelSnapping) {
    struct Case {
        u32 screen[2];  // a small diagonal makes pixels 1 / 0.9 units
        float value, up, nearest;
    };
    // The size of one pixel in units at 1000 by 700. At 1024 by 768 a pixel is exactly one unit.
    const float small = 1 / 0.9f;
    // Rounding up has a small tolerance: 10.005 stays at 10 while 10.02 goes to 11. Rounding to
    // the nearest takes halves away from zero, so -10.5 gives -11. At the small size 10.3 is 9.27
    // pixels, which goes up to 10 pixels or to the nearest 9, and a value already on a pixel stays
    // there.
    const Case cases[] = {
        {{1024, 768}, 10.005f, 10, 10},       {{1024, 768}, 10.02f, 11, 10},
        {{1024, 768}, 10.5f, 11, 11},         {{1024, 768}, -10.5f, -10, -11},
        {{1024, 768}, 0, 0, 0},               {{1000, 700}, 10.3f, 10 * small, 9 * small},
        {{1000, 700}, 10 * small, 10 * small, 10 * small},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The pixel size follows from the screen size, so it is set before each rounding.
        FrameSetScreenSize(c.screen, 1);
        EXPECT_FLOAT_EQ(FrameRoundUpToPixel(c.value), c.up);
        EXPECT_FLOAT_EQ(FrameRoundToPixel({c.value, c.value}).x, c.nearest);
    }
    // The last rows left the screen at 1000 by 700, and the values below are whole only with
    // pixels of one unit.
    const u32 screen[2] = {1024, 768};
    FrameSetScreenSize(screen, 1);
    // All four edges are rounded up, the left and bottom included: 0.004 is within the tolerance
    // and gives 0, 1.2 gives 2, 9.999 gives 10 and 20.011 is just past the tolerance and gives 21.
    FrameRect r = {0.004f, 1.2f, 9.999f, 20.011f};
    FrameSnapRectUp(&r);
    EXPECT_TRUE(Same(r, {0, 2, 10, 21}));
    const FramePoint n = FrameRootToNormalized({512, 192});
    EXPECT_EQ(n.x, 0.5f);
    EXPECT_EQ(n.y, 0.25f);
}

// ---------------------------------------------------------------------------
// Content calls
// ---------------------------------------------------------------------------
// Each test's frame runs its content calls while its layers are rebuilt.
class FrContentCalls : public FrDraw {
protected:
    // The hook holds its own copy of calls, but the tests' lambdas capture their locals by
    // reference, so those locals must still exist when Pass runs the draw. The check on id keeps
    // the calls away from other frames' draw messages.
    FrameId MakeWith(std::function<void(FrameId)> calls) {
        const FrameId id = Make("A", 0, {0, 0, 200, 100});
        m_extra = [id, calls](const char*, const FrameMsgHdr* hdr, const void*) {
            if (hdr->msgId == FRAME_MSG_DRAW && hdr->frameId == id)
                calls(id);
        };
        return id;
    }
};

TEST_F(FrContentCalls, ZeroWidthArtAddsNothing) {
    const u32 dims[2] = {64, 32}, pos[2] = {0, 0};
    // A non-null start value, so that the null expected below can only come from the call itself.
    HGrModel out = (HGrModel)(unsigned_ptr)1;
    const u32 modelsBefore = FakeGrScene().modelsCreated;
    const FrameId id = MakeWith([&](FrameId self) {
        FrameContentAddArt(self, {10, 10, 10, 40}, u"Art.tga", dims, pos, dims, 0, 0, 2, &out);
    });
    Pass();
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(Layer(id, 2).empty());
    EXPECT_EQ(FakeGrScene().modelsCreated, modelsBefore);
}

TEST_F(FrContentCalls, ThirdsSliceTheArtIntoThirds) {
    const u32 dims[2] = {64, 32};
    const FrameId id = MakeWith([&](FrameId self) {
        FrameContentAddArtSlicedThirds(self, {0, 0, 200, 100}, u"Frame.tga", dims, 0, 0, 1, nullptr);
    });
    Pass();
    // A fatal check, because the next line indexes the first model of the layer.
    ASSERT_EQ(Layer(id, 1).size(), 1u);
    // The inner vertex columns sit a third of the art in from each edge.
    const FakeGrGeoset* geoset = FakeGrGeosetOf(FakeGrModelOf(Layer(id, 1)[0])->geoset);
    // Each vertex takes five floats, with the position in the first two, and the vertices form
    // rows of four. Vertices 1 and 2 are the inner columns, at 64 / 3 = 21.33 and 200 - 21.33 =
    // 178.67. Vertices 4 and 8 start the inner rows, at 10.67 and 89.33. The borders keep the
    // art's size and only the middle stretches.
    const std::vector<float>& v = geoset->vertices;
    EXPECT_NEAR(v[5 * 1 + 0], 64.0f / 3, 1e-4);
    EXPECT_NEAR(v[5 * 2 + 0], 200 - 64.0f / 3, 1e-4);
    EXPECT_NEAR(v[5 * 4 + 1], 32.0f / 3, 1e-4);
    EXPECT_NEAR(v[5 * 8 + 1], 100 - 32.0f / 3, 1e-4);
}

TEST_F(FrContentCalls, AModelOutIsTheCallersWhileTheLayerKeepsItsOwn) {
    const u32 cell[2] = {32, 32};
    HFrameImageList list = FrameImageListCreate(GR_FORMAT_ARGB8888, 0, 0, cell);
    const u32 index = FrameImageListAllocIndex(list);
    HGrModel out = nullptr;
    HGrModel taken = nullptr;
    const FrameId id = MakeWith([&](FrameId self) {
        // The assertion takes its arguments by reference, so out is read after the call has filled
        // it in.
        EXPECT_EQ(FrameContentAddImage(self, {0.3f, 0, 32, 32}, list, index, 4, &out), out);
        // Without a place for the model the call returns null, though the quad is still added to
        // layer 5.
        taken = FrameContentAddQuad(self, {0, 0, 8, 8}, nullptr, {1, 1}, {0, 0}, 5, nullptr);
    });
    Pass();
    EXPECT_EQ(taken, nullptr);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(Layer(id, 4).size(), 1u);
    EXPECT_EQ(Layer(id, 5).size(), 1u);
    const FakeGrModel* model = FakeGrModelOf(out);
    // The models behind the handles are compared, since the caller and the layer each hold a
    // handle of their own.
    EXPECT_EQ(FakeGrModelOf(Layer(id, 4)[0]), model);
    // Snapped up, over the image's texels with a half-texel inset.
    const std::vector<float>& v = FakeGrGeosetOf(model->geoset)->vertices;
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[3], 0.5f / 32);
    // Closing the caller's handle must leave the layer's model alive, which the two checks after
    // it confirm.
    HandleClose(out);
    EXPECT_EQ(Layer(id, 4).size(), 1u);
    EXPECT_EQ(FakeGrModelOf(Layer(id, 4)[0]), model);
    HandleClose(list);
}

TEST_F(FrContentCalls, TheElementFallbackDrawsTheLayersColour) {
    HGrModel out = nullptr;
    const FrameId id = Make("A", 0, {0, 0, 200, 100});
    FrameSubclass(id, &FrameElementDefProc, 0);
    m_extra = [&](const char*, const FrameMsgHdr* hdr, const void*) {
        if (hdr->msgId == FRAME_MSG_DRAW)
            FrameDrawElement(id, 7, 0, {1, 2, 30, 40}, 8, &out);
    };
    Pass();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Layer(id, 8).size(), 1u);
    // The expected name contains the serial of the material that the returned model uses, which
    // ties the colour texture to this very model.
    EXPECT_EQ(FakeGrScene().textures.back(), "MaterialColor #" +
                                                 std::to_string(FakeGrMaterialOf(FakeGrModelOf(out)->material)->serial) +
                                                 " 20000000 20003e0 0");
    HandleClose(out);
    // The hook refers to this test's locals and has done its work, so it is removed before the
    // direct call.
    m_extra = nullptr;
    // FRAME_CONTENT_LAYERS is one past the last layer, the smallest index that must be refused.
    EXPECT_DEATH(FrameDrawElement(id, 7, 0, {1, 2, 30, 40}, FRAME_CONTENT_LAYERS, nullptr),
                 "add.layer < arrsize\\(s_layerColor\\)");
}

}  // namespace
}  // namespace frtest
