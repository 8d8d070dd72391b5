// The draw list, the cached render commands and the frame models, on the
// recording graphics fakes.
#include <cmath>

#include "FrDrawFixture.h"
#include "TestContext.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

namespace frtest {
namespace {

using Lines = std::vector<std::string>;
const FrameRect FULL = {0, 0, 1024, 768};

// Make takes the name, parent, rectangle, used layers and style, and DrawList returns "name:order"
// in drawing order. Frames with the same order are siblings that can be drawn together, as the
// batching test below shows.
TEST_F(FrDraw, DrawOrderFollowsParentsLayersAndTopLevelFrames) {
    const FrameId p = Make("P", 0, {0, 0, 500, 500});
    const FrameId a = Make("A", p, {0, 0, 100, 100});
    const FrameId c = Make("C", p, {0, 0, 100, 100});
    const FrameId b = Make("B", p, {0, 0, 100, 100});
    Make("A1", a, {0, 0, 50, 50});
    // C was created before B, yet layer 1 moves it behind B and even behind A1, which lies one
    // level deeper.
    FrameSetLayer(c, 1);
    (void)b;
    // Layer-0 children share the parent's order + 1; the layer-1 child comes
    // after the highest order inside them.
    EXPECT_EQ(DrawList(), (Lines{"root:0", "P:1", "A:2", "B:2", "A1:3", "C:4"}));

    // A popup draws after every overlay, which draws after the root tree,
    // wherever they sit in the tree.
    const FrameId popup = Make("Pop", a, {0, 0, 10, 10}, {}, FRAME_STYLE_POPUP);
    Make("Ov", p, {0, 0, 10, 10}, {}, FRAME_STYLE_OVERLAY);
    Make("PopChild", popup, {0, 0, 5, 5});
    EXPECT_EQ(DrawList(), (Lines{"root:0", "P:1", "A:2", "B:2", "A1:3", "C:4", "Ov:5", "Pop:6", "PopChild:7"}));
    // The overlay and the popup take orders after the root tree, so adding them leaves C at 4.
    EXPECT_EQ(F(c)->cache.GetOrder(), 4u);
}

TEST_F(FrDraw, HiddenAndHideableFramesLeaveTheDrawList) {
    const FrameId p = Make("P", 0, {0, 0, 500, 500});
    const FrameId a = Make("A", p, {0, 0, 100, 100});
    const FrameId a1 = Make("A1", a, {0, 0, 50, 50});
    const FrameId b = Make("B", p, {0, 0, 100, 100});
    EXPECT_EQ(DrawList(), (Lines{"root:0", "P:1", "A:2", "B:2", "A1:3"}));
    FrameShow(a, false);
    EXPECT_EQ(DrawList(), (Lines{"root:0", "P:1", "B:2"}));
    FrameShow(a, true);

    // Frames start hideable; here only the root and A stay so. Hidden, A's
    // child still draws.
    for (FrameId id : {p, a1, b})
        FrameSetHideable(id, false);
    FrameShowHideable(false);
    EXPECT_EQ(DrawList(), (Lines{"P:1", "B:2", "A1:3"}));
    // A second hide does not rebuild; one show leaves the count at -1.
    u32 count;
    // Brings the list up to date, so that no rebuild is due when the next line plants its marker.
    FrameGetDrawList(&count);
    // Plants a value that a rebuild would replace by 2. Reading B:99 below therefore proves that
    // the list was kept.
    F(b)->cache.order = 99;
    FrameShowHideable(false);
    FrameShowHideable(true);
    EXPECT_EQ(DrawList(), (Lines{"P:1", "B:99", "A1:3"}));
    // The count went -1, -2, -1 and now reaches 0. Only this last step brings the hideable frames
    // back and rebuilds the list, which also restores B to 2.
    FrameShowHideable(true);
    EXPECT_EQ(DrawList(), (Lines{"root:0", "P:1", "A:2", "B:2", "A1:3"}));
}

// Each batch takes the next used layer of every sibling, whatever its number. The first holds A0,
// B2 and C6, the second A6 and B6, and the third only B9, since A and C have run out.
TEST_F(FrDraw, SiblingsAreBatchedLayerByLayerInOneDrawList) {
    const FrameId p = Make("P", 0, {0, 0, 1024, 768}, {0});
    Make("A", p, {0, 0, 100, 100}, {0, 6});
    Make("B", p, {100, 0, 200, 100}, {2, 6, 9});
    Make("C", p, {200, 0, 300, 100}, {6});
    const FrameId d = Make("D", 0, {0, 0, 100, 100}, {0});
    FrameSetLayer(d, 1);
    Pass();
    EXPECT_EQ(Draws(), (Lines{"Viewport 0.000 0.000 1.000 1.000", "Render P0", "Render A0 B2 C6", "Render A6 B6",
                              "Render B9", "Render D0", "Viewport 0.000 0.000 1.000 1.000"}));
    // Five frames give five draw requests, though A and B fill several layers: one request covers
    // all the layers a frame needs.
    EXPECT_EQ(m_drawn.size(), 5u);
}

TEST_F(FrDraw, AnUnchangedPassCreatesNoModelsAndRebuildsNothing) {
    const FrameId p = Make("P", 0, {0, 0, 1024, 768}, {0, 5});
    const FrameId a = Make("A", p, {0, 0, 100, 100}, {0, 7});
    Pass();
    const Lines first = Draws();
    const u32 models = FakeGrScene().modelsCreated;
    const size_t drawn = m_drawn.size();
    for (int i = 0; i < 3; ++i) {
        Pass();
        EXPECT_EQ(Draws(), first);
    }
    EXPECT_EQ(FakeGrScene().modelsCreated, models);
    EXPECT_EQ(m_drawn.size(), drawn);
    // Still 1 after four passes, so the model was cached in the first and reused in the others.
    for (HGrModel model : Layer(a, 0))
        EXPECT_EQ(FakeGrModelOf(model)->cachedCount, 1u);

    // One invalid layer rebuilds that layer of that frame alone, and the
    // commands once.
    F(a)->content.Invalidate(1u << 7);
    Pass();
    EXPECT_EQ(FakeGrScene().modelsCreated, models + 1);
    // The entry is the frame's name and the mask of layers to rebuild: 1 << 7 is 128, so layer 0
    // was not asked for.
    EXPECT_EQ(m_drawn.back(), "A 128");
    EXPECT_EQ(m_drawn.size(), drawn + 1);
    EXPECT_EQ(Draws().size(), first.size());
    // Moving a frame re-attaches its transforms without new models.
    const u32 views = FakeGrModelOf(Layer(p, 5)[0])->viewStates;
    F(p)->content.OnRectChanged(3, 0);
    Pass();
    // One more view state on the same model, while the model count below stays at the one extra
    // from the rebuild of layer 7.
    EXPECT_EQ(FakeGrModelOf(Layer(p, 5)[0])->viewStates, views + 1);
    EXPECT_EQ(FakeGrScene().modelsCreated, models + 1);
}

TEST_F(FrDraw, ViewportsFollowTheLayerPassesAndSkipFramesOffScreen) {
    // The area starts at 512 of 1024 and 384 of 768, which gives the viewport 0.5, 0.5 to 1, 1 in
    // the expected lines.
    const FrameId clip = Make("K", 0, {512, 384, 1024, 768}, {0, 4, 9}, FRAME_STYLE_CLIP_CHILDREN);
    const FrameId far = Make("Far", 0, {2000, 0, 2100, 100}, {}, FRAME_STYLE_CLIP_CHILDREN);
    // Puts the visible area wholly to the right of the 1024 units on screen, so neither Far nor
    // its child Off may add a line.
    F(far)->rect.visibleRect = {2000, 0, 2100, 100};
    // Names and layers are joined without a separator: "K10" and "K14" below are layers 0 and 4 of
    // K1, not layers 10 and 14 of K.
    Make("K1", clip, {600, 400, 700, 500}, {0, 4});
    Make("Off", far, {2000, 0, 2100, 100}, {0, 5});
    Pass();
    // The 3-D render sits between the frame's layers 0-3 and 4-8; its child
    // draws in the clipping frame's visible area; nothing of the frame whose
    // area lies off screen is drawn.
    EXPECT_EQ(Draws(), (Lines{"Viewport 0.000 0.000 1.000 1.000", "Render K0", "Viewport 0.500 0.500 1.000 1.000",
                              "Render3d P", "Render K4", "Viewport 0.000 0.000 1.000 1.000", "Render K9",
                              "Viewport 0.000 0.000 1.000 1.000", "Viewport 0.500 0.500 1.000 1.000",
                              "Render K10", "Render K14", "Viewport 0.000 0.000 1.000 1.000"}));
}

TEST_F(FrDraw, ThreeDFramesRenderOncePerPassUnlessNotRendered) {
    const FrameId clip = Make("K", 0, {0, 0, 1024, 768}, {}, FRAME_STYLE_CLIP_CHILDREN);
    std::vector<FrameMsgRender3d> renders;
    // Stores a copy of each message, so its values can be checked once the pass is over.
    m_extra = [&](const char*, const FrameMsgHdr* hdr, const void* msg) {
        if (hdr->msgId == FRAME_MSG_RENDER_3D)
            renders.push_back(*(const FrameMsgRender3d*)msg);
    };
    Pass(0.25f);
    Pass(0.5f);
    ASSERT_EQ(renders.size(), 2u);
    EXPECT_EQ(renders[1].renderElapsed, 0.5f);
    EXPECT_EQ(renders[1].viewport[2], 1.0f);
    // Switching rendering off must stop the 3-D message too, so the count stays at 2 after another
    // pass.
    FrameSetRenderEnabled(clip, false);
    Pass();
    EXPECT_EQ(renders.size(), 2u);
}

// The frame system's own draw pass, driven through the event context: the
// second of two unchanged passes draws the same and makes nothing new.
TEST(FrDrawPass, UnchangedPassesReplayTheCachedCommands) {
    // This is a plain TEST without the drawing fixture, so it has to reset the shared recorder and
    // fakes itself, here and again at the end.
    Rec() = Recorder();
    FakeGrDeviceReset();
    FakeGrSceneReset();
    // The hardware cursor keeps the software cursor's model out of the counts.
    FakeGrDevice().caps = GR_CAPS_HARDWARE_CURSOR;
    TestContext prop(PROP_FLAG_INTERACTIVE);
    ASSERT_TRUE(EventTestHasContext());
    FrameSystemInit(FakeGrDeviceHandle());
    u32 drawn = 0;
    // Stands in for real drawing: each request adds one new quad, so the number of requests and
    // the number of models rise together.
    Rec().action = [&](const char*, const FrameMsgHdr* hdr, const void*, void*) {
        if (hdr->msgId != FRAME_MSG_DRAW)
            return;
        ++drawn;
        HGrModel model = Quad();
        FrameFromId(hdr->frameId)->content.AddModels(1, &model, 0, true);
    };
    Rec().names[&Proc<0>] = "P";
    const FrameId a = FrameCreate(0, 0, 1, &Proc<0>, nullptr, nullptr);
    FramePlace(a, {10, 10}, {100, 50});
    FramePlace(FrameCreate(0, 0, 2, &Proc<0>, nullptr, nullptr), {200, 10}, {100, 50});

    const u32 size[2] = {1024, 768};
    EventTestDispatch(EVENT_SIZE, sizeof(size), size);
    u8 frameData[8] = {};
    // Runs one tick and one frame of 16 ms and takes the draw log, so each result holds the lines
    // of that pass alone.
    auto pass = [&] {
        const u32 ms = 16;
        EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
        EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, frameData);
        return TakeLog(FakeGrScene().draws);
    };
    const std::vector<std::string> first = pass();
    const u32 models = FakeGrScene().modelsCreated;
    // One request and one model for each of the two frames, all in the first pass. The same totals
    // after the second pass show that the cache was used.
    EXPECT_EQ(drawn, 2u);
    EXPECT_EQ(models, 2u);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[1].substr(0, 7), "Render ");
    EXPECT_EQ(pass(), first);
    EXPECT_EQ(FakeGrScene().modelsCreated, models);
    EXPECT_EQ(drawn, 2u);

    // A resized frame rebuilds its content alone.
    FrameSetSize(a, {120, 50});
    pass();
    // Only the resized frame is asked again: 2 + 1 = 3.
    EXPECT_EQ(drawn, 3u);

    // Cleared before the shutdown, because the handler refers to a local of this test and frames
    // may still get messages while they are destroyed.
    Rec().action = nullptr;
    FrameSystemShutdown();
    EventTestReleaseGrDevice();
    FrameIdReleasePending();
    prop.Stop();
    Rec() = Recorder();
}

// ---------------------------------------------------------------------------
// Frame models
// ---------------------------------------------------------------------------
std::vector<float> Column(HGrModel model, u32 component) {
    const FakeGrGeoset* geoset = FakeGrGeosetOf(FakeGrModelOf(model)->geoset);
    std::vector<float> out;
    // A vertex is five floats, with x at 0, u at 3 and v at 4. For a quad of 20 floats, component
    // 4 reads positions 4, 9, 14 and 19.
    for (size_t i = component; i < geoset->vertices.size(); i += 5)
        out.push_back(geoset->vertices[i]);
    return out;
}

TEST_F(FrDraw, QuadAndArtModelsMapTextureRowsDownward) {
    const float rect[4] = {10, 20, 30, 60};
    const float texMin[2] = {0.25f, 0.5f};
    const float texMax[2] = {0.75f, 1.0f};
    HGrModel quad = FrameMakeQuadModel(rect, texMin, texMax, nullptr);
    // The first two vertices, at the lower y, get the larger v, so the art's bottom row lies at
    // the bottom of the rectangle.
    EXPECT_EQ(Column(quad, 4), (std::vector<float>{1.0f, 1.0f, 0.5f, 0.5f}));
    EXPECT_EQ(FakeGrGeosetOf(FakeGrModelOf(quad)->geoset)->indices, (std::vector<u16>{0, 2, 1, 1, 2, 3}));
    EXPECT_EQ(FakeGrModelOf(quad)->debugId, HANDLE_KEY('f', 'r', 'm', 'e'));
    EXPECT_EQ(FakeGrModelOf(quad)->layer, 6u);
    HandleClose(quad);

    // The piece covers texture columns 0 to 64 and rows 8 to 24. Half a texel is taken off each
    // side, giving 0.5 to 63.5 and 8.5 to 23.5, so filtering does not pick up neighbouring pixels.
    const u32 dims[2] = {64, 32};
    const u32 pos[2] = {0, 8};
    const u32 size[2] = {64, 16};
    HGrModel art = FrameMakeArtQuadModel(rect, u"Art\\Button.tga", dims, pos, size, 13, 0);
    EXPECT_EQ(Column(art, 3), (std::vector<float>{0.5f / 64, 63.5f / 64, 63.5f / 64, 0.5f / 64}));
    EXPECT_EQ(Column(art, 4), (std::vector<float>{23.5f / 32, 23.5f / 32, 8.5f / 32, 8.5f / 32}));
    const FakeGrMaterial* material = FakeGrMaterialOf(FakeGrModelOf(art)->material);
    EXPECT_EQ(material->sortOrder, 12u);
    EXPECT_EQ(material->layerFlags[0], 0x192u);
    EXPECT_EQ(material->renderFlags, 0x20003E0u);
    // The texture is loaded once per name, whatever the case.
    HGrModel again = FrameMakeArtQuadModel(rect, u"art\\BUTTON.tga", dims, pos, size, 2, 0x100000);
    EXPECT_EQ(FakeGrScene().filesLoaded, 1u);
    // The last argument, 0x100000, appears in the layer flags of this model and not in those of
    // the first.
    EXPECT_EQ(FakeGrMaterialOf(FakeGrModelOf(again)->material)->layerFlags[0], 0x100180u);
    EXPECT_EQ(FakeGrMaterialOf(FakeGrModelOf(again)->material)->sortOrder, 0u);
    HandleClose(art);
    HandleClose(again);
}

// The model is a grid of four by four vertices. The outer columns and rows keep the size of their
// margins and only the middle stretches, unless the margins do not fit.
TEST_F(FrDraw, SlicedModelsKeepBorderPixelsAndDropTheMiddleWhenTooSmall) {
    const u32 dims[2] = {64, 64};
    struct Case {
        float rect[4];
        float margins[4];
        std::vector<float> xs, us;
    };
    const float h = 0.5f / 64;
    // In the first case the right inner column lies at 100 - 16 = 84. Its u is three quarters of
    // the way through the inset range, because 48 of 64 pixels lie before it. In the second, 8 + 8
    // exceeds 10, so each side gets 5 units and shows 5 pixels of its border, up to 5/64 and from
    // 59/64.
    const Case cases[] = {
        {{0, 0, 100, 100},
         {16, 16, 16, 16},
         {0, 16, 84, 100},
         {h, h + (1 - 2 * h) * 0.25f, h + (1 - 2 * h) * 0.75f, 1 - h}},
        // Ten units with margins of 8: both inner columns at x0 + 5.
        {{0, 0, 10, 100}, {8, 16, 8, 16}, {0, 5, 5, 10}, {h, 5.0f / 64, 59.0f / 64, 1 - h}},
    };
    for (const Case& c : cases) {
        HGrModel model = FrameMakeSlicedArtModel(c.rect, c.margins, u"Frame.tga", dims, 0, 0);
        const std::vector<float> xs = Column(model, 0);
        const std::vector<float> us = Column(model, 3);
        EXPECT_EQ(std::vector<float>(xs.begin(), xs.begin() + 4), c.xs);
        for (u32 i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(us[i], c.us[i]) << i;
        // Rows: v runs from the art's bottom at y0 to its top at y1.
        const std::vector<float> vs = Column(model, 4);
        // Entries 0, 4, 8 and 12 start the four rows. Both cases are 100 units high with vertical
        // margins of 16, so one set of values fits both.
        EXPECT_FLOAT_EQ(vs[0], 1 - h);
        EXPECT_FLOAT_EQ(vs[4], h + (1 - 2 * h) * 0.75f);
        EXPECT_FLOAT_EQ(vs[8], h + (1 - 2 * h) * 0.25f);
        EXPECT_FLOAT_EQ(vs[12], h);
        // Nine cells of two triangles give 9 * 6 = 54 indices, also when the middle column has no
        // width.
        EXPECT_EQ(FakeGrGeosetOf(FakeGrModelOf(model)->geoset)->indices.size(), 54u);
        HandleClose(model);
    }
}

TEST_F(FrDraw, OutlinesRepeatTheirDashEveryThirtyTwoUnits) {
    const float rect[4] = {0, 0, 64, 16};
    HGrModel model = FrameMakeOutlineModel(rect, 0xFFFF0000, 0x0F0F0F0F);
    const FakeGrMaterial* material = FakeGrMaterialOf(FakeGrModelOf(model)->material);
    const FakeGrTexture* texture = FakeGrTextureOf(material->textures[0]);
    ASSERT_EQ(texture->pixels.size(), 1024u);
    // The dash bits run from the lowest up: 0x0F0F0F0F has bits 0 to 3 set and bit 4 clear, so
    // column 0 is coloured and column 4 is empty. Row 5 is just a sample row.
    EXPECT_EQ(texture->pixels[32 * 5 + 0], 0xFFFF0000u);
    EXPECT_EQ(texture->pixels[32 * 5 + 4], 0u);
    EXPECT_EQ(material->layerFlags[0], 0x400312u);
    // The long edges run to 64 / 32 = 2 repeats and the short ones to 16 / 32 = 0.5.
    EXPECT_EQ(Column(model, 3), (std::vector<float>{0, 2, 0, 2, 0, 0.5f, 0, 0.5f}));
    HandleClose(model);
}

TEST_F(FrDraw, FailedArtTexturesAreFatal) {
    FakeGrScene().failFileTextures = true;
    const float rect[4] = {0, 0, 1, 1};
    const u32 dims[2] = {4, 4}, pos[2] = {0, 0};
    EXPECT_DEATH(FrameMakeArtQuadModel(rect, u"Missing.tga", dims, pos, dims, 0, 0), "texture");
    // The death happens in a child process, so this process keeps the switch set and has to turn
    // it off again.
    FakeGrScene().failFileTextures = false;
}

}  // namespace
}  // namespace frtest
