// Image controls: the picture's placement for each aspect style, point
// mapping, measuring, texture transforms and the pointer notifications.
#include "CtlDrawFixture.h"
#include "Engine/Gr/Gr.h"

namespace ctltest {
namespace {

// Parent of every image control in these tests. Codes from FRAME_NOTIFY_EX up go into InputLog()
// as "notify <code> param <n>", with " data" added when the notification carries a record; lower
// codes are not logged. Every message, logged or not, still ends in FrameDefProc, so the parent
// otherwise behaves as a default frame.
int ImgParentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameMsgNotify*)msg)->code >= FRAME_NOTIFY_EX) {
        const auto& n = *(const FrameMsgNotify*)msg;
        InputLog().push_back("notify " + W(n.code) + " param " + W(n.notifyParam) + (n.notifyData ? " data" : ""));
    }
    return FrameDefProc(hdr, msg, out);
}

class CtlImgTest : public CtlDrawTest {
protected:
    void SetUp() override {
        CtlDrawTest::SetUp();
        const u32 white = 0xffffffff;
        m_material = GrMaterialCreateColor(&white, 0, 0);
        m_parent = MakeAt(&ImgParentProc, 0, {0, 0, 600, 400});
    }
    void TearDown() override {
        HandleCloseSafe(m_material);
        CtlDrawTest::TearDown();
    }
    // A 200 x 100 frame showing texels (10, 20) to (50, 60) of a 100 x 100 picture.
    FrameId Img(u32 styles, FrameRect rect = {0, 0, 200, 100}, float dimX = 100, float dimY = 100) {
        // The texel range is start plus size: 10 + 40 = 50 and 20 + 40 = 60. dimX and dimY are the
        // picture's natural size, which the aspect styles and measuring work from.
        const CtlImgImage image = {m_material, {40, 40}, {10, 20}, {dimX, dimY}};
        // The pointer is to a local record, so it is good only for the length of this call.
        const FrameId id = FrameCreate(m_parent, styles, 1, &CtlImgProc, (void*)&image, nullptr);
        Frame* frame = FrameFromId(id);
        // The rectangles are written straight into the frame, with no layout pass, and the rect is
        // then unlinked from its list. A test draws at exactly the size it asked for.
        frame->rect.frameRect = frame->rect.clientRect = frame->rect.visibleRect = rect;
        frame->rect.link.Unlink();
        return id;
    }
    static std::string Quad(FrameId id) { return CtlDrawTest::Quad(id, CTL_LAYER_IMAGE); }
    static FramePoint ToFrame(FrameId id, FramePoint uv) {
        FramePoint out = {};
        FrameSendMessage(id, CTL_IMG_MSG_TO_FRAME, &uv, &out);
        return out;
    }
    static FramePoint FromFrame(FrameId id, FramePoint p) {
        // Starts at -1 so that a message nobody answers cannot pass for the origin that
        // EmptyPictureMapsToTheOrigin expects.
        FramePoint out = {-1, -1};
        FrameSendMessage(id, CTL_IMG_MSG_FROM_FRAME, &p, &out);
        return out;
    }
    // Texture v runs down while frame y runs up, so {0, 1} is the bottom-left corner and {1, 0}
    // the top-right. The result has the same order as the rect part of Quad.
    static std::string Corners(FrameId id) {
        const FramePoint a = ToFrame(id, {0, 1});
        const FramePoint b = ToFrame(id, {1, 0});
        return Fmt(a.x, a.y, b.x, b.y);
    }

    HGrMaterial m_material = nullptr;
    FrameId m_parent = 0;
};

// A frame twice as wide as the square picture.
TEST_F(CtlImgTest, AspectStylesPlaceThePictureAndPickTheTexels) {
    struct Case {
        u32 styles;
        const char* quad;     // drawn rect | texture coordinates
        const char* picture;  // the whole texture rect: bottom-left, top-right
    };
    // FIT scales the 100 x 100 picture by the smaller of 200 / 100 and 100 / 100, which is 1, and
    // centres it at x 50..150. FILL scales by the larger, 2, and centres 200 x 200 at y -50..150;
    // the frame shows the middle half of that height, so texels 20..60 narrow to 30..50.
    const Case cases[] = {
        {0, "0 0 200 100 | 10 20 50 60", "0 0 200 100"},
        {CTL_IMG_STYLE_FIT, "50 0 150 100 | 10 20 50 60", "50 0 150 100"},
        {CTL_IMG_STYLE_FILL, "0 0 200 100 | 10 30 50 50", "0 -50 200 150"},
        {CTL_IMG_STYLE_FILL_CORNER, "0 0 200 100 | 10 20 50 40", "0 0 200 200"},
    };
    for (const Case& test : cases) {
        const FrameId id = Img(test.styles);
        // The corners are read after the draw because mapping depends on it: a frame that was
        // never drawn maps each point to the origin.
        Draw();
        EXPECT_EQ(Quad(id), test.quad) << test.styles;
        EXPECT_EQ(Corners(id), test.picture) << test.styles;
        FrameDestroy(id);
    }
}

TEST_F(CtlImgTest, PointMappingRoundTripsOverThePicture) {
    const FrameId id = Img(CTL_IMG_STYLE_FIT);
    Draw();
    // FIT puts the picture at x 50..150, y 0..100, so x = 50 + 0.25 * 100 = 75 and, with v running
    // down, y = 100 - 0.25 * 100 = 75.
    const FramePoint p = ToFrame(id, {0.25f, 0.25f});
    EXPECT_FLOAT_EQ(p.x, 75);
    EXPECT_FLOAT_EQ(p.y, 75);
    const FramePoint uv = FromFrame(id, p);
    EXPECT_FLOAT_EQ(uv.x, 0.25f);
    EXPECT_FLOAT_EQ(uv.y, 0.25f);
}

// Nothing drawn yet, an empty frame or a picture of no size: no division by zero.
TEST_F(CtlImgTest, EmptyPictureMapsToTheOrigin) {
    const FrameId undrawn = Img(0);
    const FramePoint uv = FromFrame(undrawn, {5, 5});
    EXPECT_EQ(uv.x, 0);
    EXPECT_EQ(uv.y, 0);
    for (const u32 styles : {(u32)CTL_IMG_STYLE_FIT, (u32)CTL_IMG_STYLE_FILL}) {
        const FrameId flat = Img(styles, {0, 0, 200, 0});
        // With no natural size there is no aspect to keep, so the quad covers the whole frame with
        // the given texels, as with style 0.
        const FrameId noDims = Img(styles, {0, 0, 200, 100}, 0, 0);
        Draw();
        const FramePoint flatUv = FromFrame(flat, {5, 0});
        EXPECT_EQ(Fmt(flatUv.x, flatUv.y, 0, 0), "0 0 0 0") << styles;
        EXPECT_EQ(Quad(noDims), "0 0 200 100 | 10 20 50 60") << styles;
    }
}

// The scale is the smallest of 1, max.x / 200 and max.y / 100. For {400, 30} that is 0.3, giving
// 60 x 30; for {1000, 1000} the 1 wins and the picture keeps its 200 x 100.
TEST_F(CtlImgTest, MeasureScalesTheNaturalSizeDownOnly) {
    struct Case {
        FramePoint max;
        FramePoint want;
    };
    const Case cases[] = {
        {{100, 100}, {100, 50}},
        {{400, 30}, {60, 30}},
        {{1000, 1000}, {200, 100}},
        {{50, 10}, {20, 10}},
    };
    // The frame's own 10 x 10 is no limit here; only the maximum in the message counts.
    const FrameId id = Img(0, {0, 0, 10, 10}, 200, 100);
    for (const Case& test : cases) {
        FramePoint out = {-1, -1};
        // The answer comes back through the record's pointer, which is why Send gets a null out.
        const FrameMsgMeasure measure = {test.max.x, test.max.y, &out};
        FrameFromId(id)->msg.Send(FRAME_MSG_MEASURE, &measure, nullptr);
        EXPECT_FLOAT_EQ(out.x, test.want.x) << test.max.x << "x" << test.max.y;
        EXPECT_FLOAT_EQ(out.y, test.want.y) << test.max.x << "x" << test.max.y;
    }
}

TEST_F(CtlImgTest, TextureTransformsGoToTheQuadAtTheirIndex) {
    const FrameId id = Img(0);
    // A record is a texture index and three rows of four numbers. The 0.5 at the end of the first
    // row is read back below as m[3].
    const CtlImgTexTransform records[2] = {
        {1, {{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}},
        {3, {{1, 0, 0, 0.5f}, {0, 1, 0, 0}, {0, 0, 1, 0}}},
    };
    const CtlImgTexTransforms transforms = {2, records};
    CtlSendData<CTL_IMG_MSG_SET_TEX_TRANSFORMS>(id, &transforms);
    Draw();
    // Fatal on failure, since the next lines take the model and then its transforms by index.
    ASSERT_EQ(Models(id, CTL_LAYER_IMAGE), 1u);
    const auto& stored = FakeGrModelOf(Model(id, CTL_LAYER_IMAGE))->texTransforms;
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].first, 1u);
    EXPECT_EQ(stored[0].second.m[0], 2);
    EXPECT_EQ(stored[1].first, 3u);
    EXPECT_EQ(stored[1].second.m[0], 1) << "each starts from the identity";
    EXPECT_EQ(stored[1].second.m[3], 0.5f);
}

TEST_F(CtlImgTest, SetImageReplacesTheMaterialAndNullHidesIt) {
    const FrameId id = Img(0);
    const float dims[2] = {10, 10};
    const float pos[2] = {0, 0};
    const float size[2] = {1, 1};
    CtlImgSetImage(id, nullptr, dims, pos, size);
    Draw();
    // Quad gives this text when the layer holds no model, so hiding means nothing is drawn at all.
    EXPECT_EQ(Quad(id), "models 0");
    const u32 red = 0xffff0000;
    HGrMaterial other = GrMaterialCreateColor(&red, 0, 0);
    CtlImgSetImage(id, other, dims, pos, size);
    HandleClose(other);  // the control keeps its own reference
    Draw();
    // Style 0 ignores the new 10 x 10 dims and stretches over the frame; only the texel range
    // changes, to 0..1.
    EXPECT_EQ(Quad(id), "0 0 200 100 | 0 0 1 1");
}

TEST_F(CtlImgTest, PointerMessagesBecomeNotifications) {
    const FrameId id = Img(0);
    FrameMouseEvent mouse = {};
    // Drops whatever creating the frame logged, so that the comparison sees the three messages
    // alone.
    InputLog().clear();
    FrameFromId(id)->msg.Send(FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    // Hover carries its flag in the message pointer itself, not behind it. It arrives as the
    // notification's param, without data.
    FrameFromId(id)->msg.Send(FRAME_MSG_MOUSE_HOVER, (const void*)(unsigned_ptr)1, nullptr);
    FrameFromId(id)->msg.Send(FRAME_MSG_MOUSE_HOVER, (const void*)(unsigned_ptr)0, nullptr);
    EXPECT_EQ(Take(), (Log{"notify 8 param 0 data", "notify 7 param 1", "notify 7 param 0"}));
}

// An image list of 16 x 8 cells.
TEST_F(CtlImgTest, ImageListShowsItsImageAndHandsOutDuplicates) {
    const u32 cell[2] = {16, 8};
    HFrameImageList list = FrameImageListCreate(GR_FORMAT_ARGB8888, 0, 0, cell);
    for (int i = 0; i < 4; ++i)
        FrameImageListAllocIndex(list);
    const CtlImageListImage image = {list, 2};
    const FrameId id = FrameCreate(m_parent, 0, 2, &CtlImageListProc, (void*)&image, nullptr);
    // The test's handle goes at once; the queries and the draw below work on the reference the
    // control holds.
    HandleClose(list);
    EXPECT_EQ(CtlQueryMsg86(id), 2u);
    CtlSendValue87(id, 3);
    HFrameImageList got = nullptr;
    u32 index = 0;
    CtlImageListGetImage(id, &got, &index);
    EXPECT_EQ(index, 3u);
    ASSERT_NE(got, nullptr);
    FramePoint dims = {};
    FrameImageListGetImageDims(&dims, got);
    // The list handed out is a duplicate that belongs to the caller, who has to close it.
    HandleClose(got);
    // A maximum of 0 means no limit, so the answer is the full 16 x 8 cell.
    const FramePoint size = FrameMeasure(id, {0, 0});
    EXPECT_EQ(size.x, 16);
    EXPECT_EQ(size.y, 8);
    Frame* frame = FrameFromId(id);
    frame->rect.frameRect = frame->rect.clientRect = frame->rect.visibleRect = {0, 0, 40, 20};
    Draw();
    // Ten characters are the rect and its trailing space; the texture coordinates after them are
    // left out of the comparison.
    EXPECT_EQ(Quad(id).substr(0, 10), "0 0 40 20 ") << "the image covers the frame";
    CtlImageListGetImage(id, nullptr, nullptr);  // the duplicate is closed for the caller
    FrameDestroy(id);
}

}  // namespace
}  // namespace ctltest
