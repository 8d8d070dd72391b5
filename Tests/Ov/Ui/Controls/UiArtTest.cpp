// The shared art helpers on the whole frame system: which highlight an item's
// state draws and where, the check image of each state, and the bullet, check
// and panel classes' art, insets and size.
#include <gtest/gtest.h>

#include "Base/Rtl/RtlTime.h"
#include "FrInputFixture.h"
#include "UiCtlArtProbe.h"

namespace {

using uictltest::ArtFiles;
using uictltest::LayerArt;

struct HighlightRequest {
    // The first two fields are what the test asks for; result and out are what the draw call
    // returned and what it wrote through its pointer.
    bool selected, highlighted;
    HGrModel result;
    HGrModel out;
};
// Shared by the test and HighlightProc, which runs inside the frame system and stores its answer
// here. It must be filled before the frame draws.
HighlightRequest s_request;

// Draws the requested highlight around (10, 10, 50, 30) on layer 2.
int HighlightProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_DRAW && (((const FrameMsgDraw*)msg)->layers & 1u << 2)) {
        // A handle that is not null, so the test can tell a handle the helper cleared from one it
        // never touched. It must not be closed or read as a model.
        s_request.out = (HGrModel)1;
        s_request.result = UiArtAddHighlight(hdr->frameId, {10, 10, 50, 30}, 2, s_request.selected,
                                             s_request.highlighted, &s_request.out);
    }
    // The default procedure sees every message, the draw message included.
    return FrameDefProc(hdr, msg, out);
}

// Draws the loading banner over the frame on layer 3.
int BannerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const auto* draw = (const FrameMsgDraw*)msg;
    // The layers field is a bit mask, so the banner is added only when layer 3 is among those
    // being drawn.
    if (hdr->msgId == FRAME_MSG_DRAW && (draw->layers & 1u << 3))
        UiArtAddLoadingBanner(hdr->frameId, {draw->width, draw->height}, 3);
    return FrameDefProc(hdr, msg, out);
}

class UiArt : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        FakeGrSceneReset();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
    }
};

TEST_F(UiArt, TheHighlightFollowsTheStateAndGrowsTwoUnits) {
    struct Case {
        bool selected, highlighted;
        u32 art;  // 0: nothing drawn
    };
    const Case cases[] = {
        {false, false, 0},
        {false, true, UI_ART_HIGHLIGHT_LIT},
        {true, false, UI_ART_HIGHLIGHT_SELECTED},
        {true, true, UI_ART_HIGHLIGHT_BOTH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected * 2 + c.highlighted);
        // Set before the frame is made and updated, since the draw message reads the request.
        s_request = {c.selected, c.highlighted, nullptr, nullptr};
        const FrameId id = MakeAt(HighlightProc, 0, {100, 100, 300, 200});
        FrameUpdateContents(0);
        EXPECT_EQ(UiArtHighlightArt(c.selected, c.highlighted), c.art);
        if (!c.art) {
            // Nothing added, and the caller's handle cleared.
            EXPECT_EQ(s_request.result, nullptr);
            EXPECT_EQ(s_request.out, nullptr);
            EXPECT_TRUE(LayerArt(id, 2).empty());
        } else {
            ASSERT_NE(s_request.out, nullptr);
            EXPECT_EQ(s_request.result, s_request.out);
            EXPECT_EQ(LayerArt(id, 2), ArtFiles({c.art}));
            // The requested rectangle (10, 10, 50, 30) grows by two units on each side to (8, 8,
            // 52, 32).
            const FrameRect r = uictltest::ModelBounds(s_request.out);
            EXPECT_EQ(r.left, 8);
            EXPECT_EQ(r.bottom, 8);
            EXPECT_EQ(r.right, 52);
            EXPECT_EQ(r.top, 32);
            // The handle written to out is the caller's to close. The returned one is the same
            // handle, so it is closed once.
            HandleClose(s_request.out);
        }
        FrameDestroy(id);
    }
}

TEST_F(UiArt, TheBannersCapsMeetInTheMiddleOfANarrowBanner) {
    struct Case {
        float width;
        // The caps are 384 wide, or half the banner if that is less: 600 gives two caps of 300
        // that leave the middle no width.
        float x[4];  // cap, stretched middle, mirrored cap
        // The inner edge's u is the cap's width over 512: 384 gives 0.75 and 300 gives 0.5859375,
        // so a narrow cap shows less of the art instead of squeezing it.
        float u;     // of the caps' inner edges
    };
    const Case cases[] = {
        {1000, {0, 384, 616, 1000}, 0.75f},
        {768, {0, 384, 384, 768}, 0.75f},
        {600, {0, 300, 300, 600}, 0.5859375f},  // the cap keeps the art's scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        float v[UI_ART_BANNER_VERTICES][5];
        UiArtBannerVertices({c.width, 300}, v);
        // The vertices come in pairs, upper then lower, one pair for each x. The banner hangs from
        // the top of the frame and is 128 high, from 300 down to 172.
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(v[2 * i][0], c.x[i]);
            EXPECT_EQ(v[2 * i + 1][0], c.x[i]);
            EXPECT_EQ(v[2 * i][1], 300);
            EXPECT_EQ(v[2 * i + 1][1], 172);
        }
        EXPECT_EQ(v[0][3], 1.0f / 1024);
        EXPECT_FLOAT_EQ(v[2][3], c.u);
        // Vertex 5 belongs to the right cap's inner edge. From there u runs back to 0 at the right
        // end, which mirrors the art.
        EXPECT_FLOAT_EQ(v[5][3], c.u);
        EXPECT_EQ(v[6][3], 0);
        EXPECT_EQ(v[0][4], 1.0f / 256);
        EXPECT_EQ(v[1][4], 0.99609375f);
    }
    // On the frame system: one model of the three quads, drawn from the banner's art.
    const FrameId id = MakeAt(BannerProc, 0, {0, 0, 1000, 300});
    FrameUpdateContents(0);
    EXPECT_EQ(LayerArt(id, 3), ArtFiles({UI_ART_LOADING_BANNER}));
    const auto& layer = FrameFromId(id)->content.layers[3];
    ASSERT_EQ(layer.Count(), 1u);
    EXPECT_EQ(FakeGrGeosetOf(FakeGrModelOf(layer[0])->geoset)->indices.size(), 18u);
    // Its world transform is stored, the identity: the frame places it.
    const FakeGrModel* model = FakeGrModelOf(layer[0]);
    // A fresh fake matrix may match the expected one without any call, so the count shows that a
    // transform was really set.
    EXPECT_GE(model->transforms, 1u);
    const FakeGrMatrix identity;
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(model->world.m[i], identity.m[i]) << i;
}

TEST_F(UiArt, AMultiTextureQuadSpansEachSetFromItsOrigin) {
    // Each set starts at its origin in the lower-numbered corner, vertex 0, and adds its span
    // across and down. The second set runs from u 0.25 to 0.75 and, with its negative span, from v
    // 3 down to 1.
    const FramePoint spans[2] = {{1, 1}, {0.5f, -2}};
    const FramePoint origins[2] = {{0, 0}, {0.25f, 3}};
    struct Case {
        u32 count;
        std::vector<float> vertices;  // x, y, z, then u, v of each set
    };
    // The corners go upper left, upper right, lower left, lower right. Each texture set adds two
    // floats to a vertex, so the stride is 3, 5 or 7.
    const Case cases[] = {
        {0, {0, 20, 0, 40, 20, 0, 0, 0, 0, 40, 0, 0}},
        {1, {0, 20, 0, 0, 0, 40, 20, 0, 1, 0, 0, 0, 0, 0, 1, 40, 0, 0, 1, 1}},
        {2, {0,  20, 0, 0, 0, 0.25f, 3,  40, 20, 0, 1, 0, 0.75f, 3,
             0,  0,  0, 0, 1, 0.25f, 1,  40, 0,  0, 1, 1, 0.75f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        HGrGeoset quad = UiArtCreateMultiTexQuad({40, 20}, c.count, spans, origins);
        ASSERT_TRUE(quad);
        const FakeGrGeoset* geoset = FakeGrGeosetOf(quad);
        EXPECT_EQ(geoset->fvf, GR_FVF_POSITION | GR_FVF_TEXCOORDS(c.count));
        EXPECT_EQ(geoset->vertices, c.vertices);
        // Two triangles that share the edge between vertices 1 and 2.
        EXPECT_EQ(geoset->indices, (std::vector<u16>{0, 1, 2, 1, 3, 2}));
        HandleClose(quad);
    }
}

TEST_F(UiArt, ACheckIsLitUnlessDisabled) {
    struct Case {
        bool enabled, lit;
        u32 image;
    };
    // A disabled, checked button shows the disabled image.
    const Case cases[] = {{true, false, 0}, {true, true, 1}, {false, false, 2}, {false, true, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(UiArtCheckImage(c.enabled, c.lit), c.image) << c.enabled << c.lit;
}

TEST_F(UiArt, TheSmallClassesDrawTheirArtWithTheirInsetsAndSize) {
    const FrameId panel = MakeAt(FrameDefProc, 0, {100, 100, 300, 200});
    FrameSubclass(panel, UiArtPanelProc, 0);
    const FrameId bullet = MakeAt(FrameDefProc, 0, {100, 300, 300, 320});
    FrameSubclass(bullet, UiArtBulletProc, 0);
    // Made on the button class and given no rectangle, because the test only measures it and asks
    // for its insets.
    const FrameId check = FrameCreate(0, 0, 60, CtlBtnProc, nullptr, nullptr);
    FrameSubclass(check, UiArtCheckProc, 0);
    FrameUpdateContents(0);

    EXPECT_EQ(LayerArt(panel, 0), ArtFiles({UI_ART_PANEL}));
    const FrameRect insets = FrameGetInsets(panel);
    EXPECT_EQ(insets.left, 8);
    EXPECT_EQ(insets.bottom, 14);
    EXPECT_EQ(insets.right, 16);
    EXPECT_EQ(insets.top, 10);
    EXPECT_EQ(LayerArt(bullet, 0), ArtFiles({UI_ART_BULLET}));

    // Measured with no room offered, the check still answers with its own size of 32 by 16.
    const FramePoint size = FrameMeasure(check, {0, 0});
    EXPECT_EQ(size.x, 32);
    EXPECT_EQ(size.y, 16);
    const FrameRect none = FrameGetInsets(check);
    EXPECT_EQ(none.left + none.bottom + none.right + none.top, 0);
}

}  // namespace
