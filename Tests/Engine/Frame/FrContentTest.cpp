// Content layers: rebuilding on demand, the caret layer, opacity and fades,
// and the dimming quad of modal frames.
#include "FrDrawFixture.h"

namespace frtest {
namespace {

using Lines = std::vector<std::string>;

// Flips the focus bit on the frame's state directly, with no input or focus handling in between.
// Change takes the bits to set first and the bits to clear second.
void Focus(FrameId id, bool on) {
    const u32 bit = FRAME_STATE_FOCUS;
    FrameFromId(id)->state.Change(on ? bit : 0, on ? 0 : bit, 0);
}

// Reads the visible flag of the first model in layer 7, the caret layer. The layer must have been
// built by a Pass before this is called.
bool CaretShown(FrameId id) {
    const std::vector<HGrModel> models = [&] {
        const CContent& content = FrameFromId(id)->content;
        return std::vector<HGrModel>(content.layers[7].begin(), content.layers[7].end());
    }();
    EXPECT_FALSE(models.empty());
    return FakeGrModelOf(models[0])->visible;
}

TEST_F(FrDraw, TheCaretLayerBlinksOnlyOnTheFocusFrame) {
    const FrameId edit = Make("E", 0, {0, 0, 100, 20}, {0, 7});
    const FrameId other = Make("O", 0, {0, 30, 100, 50}, {7});
    Pass();
    EXPECT_FALSE(CaretShown(edit));
    EXPECT_FALSE(CaretShown(other));

    Focus(edit, true);
    EXPECT_TRUE(CaretShown(edit));
    Pass(0.3f);
    EXPECT_TRUE(CaretShown(edit));
    Pass(0.3f);  // 0.6 s: the off half
    EXPECT_FALSE(CaretShown(edit));
    Pass(0.51f);
    EXPECT_TRUE(CaretShown(edit));
    // Rebuilt while focused and visible: the new models show.
    F(edit)->content.Invalidate(1u << 7);
    // A short step keeps the clock at 1.12 s, still in an on half, so a hidden caret here could
    // only come from the rebuild.
    Pass(0.01f);
    EXPECT_TRUE(CaretShown(edit));
    EXPECT_FALSE(CaretShown(other));

    Focus(edit, false);
    EXPECT_FALSE(CaretShown(edit));
    // Each step is just over half a blink period, so a blink still running would land in an on
    // half within these four passes.
    for (int i = 0; i < 4; ++i) {
        Pass(0.51f);
        EXPECT_FALSE(CaretShown(edit));
    }
}

TEST_F(FrDraw, AddingModelsOutsideTheirLayersRebuildIsFatal) {
    const FrameId id = Make("A", 0, {0, 0, 10, 10}, {0});
    Pass();
    HGrModel model = Quad();
    EXPECT_DEATH(F(id)->content.AddModels(1, &model, 0, false), "s_layerInvalid & 1 << layer");
    // The death test runs its statement in a child process, so this process still owns the model.
    // Left open, it would upset the live object count in TearDown.
    HandleClose(model);
}

TEST_F(FrDraw, LayersRebuildOnDemandAndCyclesAreLogged) {
    const FrameId a = Make("A", 0, {10, 20, 110, 70}, {0, 3});
    std::vector<FrameMsgDraw> draws;
    std::vector<FrameMsgDrawElement> elements;
    int again = 1;
    // The fixture calls this hook after it has added the layer's models, so the Invalidate below
    // hits a layer that was just filled. The counter lets that happen on the first draw only.
    m_extra = [&](const char*, const FrameMsgHdr* hdr, const void* msg) {
        if (hdr->msgId == FRAME_MSG_DRAW_ELEMENT)
            elements.push_back(*(const FrameMsgDrawElement*)msg);
        if (hdr->msgId != FRAME_MSG_DRAW)
            return;
        draws.push_back(*(const FrameMsgDraw*)msg);
        // Invalidating a layer while drawing rebuilds it once more in the same pass.
        if (again-- > 0)
            F(a)->content.Invalidate(1u << 3);
    };
    // Insets the client rectangle by 5 on each side, so that frame and client coordinates can be
    // told apart below.
    F(a)->rect.clientRect = {15, 25, 105, 65};
    Pass();
    ASSERT_EQ(draws.size(), 2u);
    // The first draw asks for every layer; the second asks only for the invalidated one, 1 << 3 =
    // 8.
    EXPECT_EQ(draws[0].layers, ~0u);
    EXPECT_EQ(draws[1].layers, 8u);
    EXPECT_EQ(draws[0].width, 100.0f);
    EXPECT_EQ(draws[0].height, 50.0f);
    // The client rectangle is told relative to the frame's corner (10, 20): 15 - 10 = 5, 25 - 20 =
    // 5, 105 - 10 = 95, 65 - 20 = 45.
    EXPECT_EQ((std::vector<float>(draws[0].clientRect, draws[0].clientRect + 4)),
              (std::vector<float>{5, 5, 95, 45}));
    ASSERT_EQ(elements.size(), 1u);
    // The element rectangle is the frame measured from the client corner (15, 25): 10 - 15 = -5
    // and 110 - 15 = 95. It arrives once, though the frame drew twice.
    EXPECT_EQ((std::vector<float>(elements[0].rect, elements[0].rect + 4)), (std::vector<float>{-5, -5, 95, 45}));
    // Both draws added a model to layer 3, so a single one left means the rebuild dropped the
    // earlier one.
    EXPECT_EQ(Layer(a, 3).size(), 1u);

    // Hidden: the models go and the layers wait for the frame to show again.
    FrameShow(a, false);
    Pass();
    EXPECT_TRUE(Layer(a, 0).empty());
    EXPECT_EQ(draws.size(), 2u);
    FrameShow(a, true);
    Pass();
    EXPECT_EQ(draws.size(), 3u);
    EXPECT_EQ(Layer(a, 0).size(), 1u);
}

TEST_F(FrDraw, AFrameDestroyedByItsOwnDrawIsLeftAlone) {
    const FrameId a = Make("A", 0, {0, 0, 10, 10}, {0});
    Make("B", 0, {0, 0, 10, 10}, {0});
    // The hook runs after the fixture has given A its model, so A dies with content in place. B
    // must still draw, and TearDown's count shows whether A's model was released.
    m_extra = [&](const char*, const FrameMsgHdr* hdr, const void*) {
        if (hdr->msgId == FRAME_MSG_DRAW && hdr->frameId == a)
            FrameDestroy(a);
    };
    Pass();
    EXPECT_FALSE(FrameIsValid(a));
    EXPECT_EQ(Draws(), (Lines{"Viewport 0.000 0.000 1.000 1.000", "Render B0", "Viewport 0.000 0.000 1.000 1.000"}));
}

// ---------------------------------------------------------------------------
// Opacity
// ---------------------------------------------------------------------------
u8 Alpha(FrameId id) {
    return FakeGrModelOf(FrameFromId(id)->content.layers[0][0])->alpha;
}

// Alpha is the product times 255, rounded: 0.5 gives 128 and 0.25 gives 64. Had the parent's
// opacity passed the popup, the child would be at 0.125, which is 32.
TEST_F(FrDraw, OpacityMultipliesUpToTheTopLevelFrame) {
    const FrameId parent = Make("Q", 0, {0, 0, 500, 500}, {0});
    const FrameId popup = Make("Pop", parent, {0, 0, 100, 100}, {0}, FRAME_STYLE_POPUP);
    const FrameId child = Make("C", popup, {0, 0, 50, 50}, {0});
    const FrameId sibling = Make("S", parent, {0, 0, 50, 50}, {0});
    Pass();
    FrameSetOpacity(parent, 0.5f);
    FrameSetOpacity(popup, 0.5f);
    FrameSetOpacity(child, 0.5f);
    EXPECT_EQ(Alpha(parent), 128);
    EXPECT_EQ(Alpha(sibling), 128);
    EXPECT_EQ(Alpha(popup), 128);  // the parent's opacity stops at the popup
    EXPECT_EQ(Alpha(child), 64);
    // Models added later take the alpha at once.
    F(child)->content.Invalidate(1);
    Pass();
    EXPECT_EQ(Alpha(child), 64);

    // Opacity 0 makes the frame transparent (and drops it from drawing).
    FrameSetOpacity(sibling, 0);
    EXPECT_TRUE(F(sibling)->state.Test(FRAME_STATE_TRANSPARENT));
    EXPECT_FALSE(FrameIsVisible(sibling));
    FrameSetOpacity(sibling, 0.01f);
    EXPECT_FALSE(F(sibling)->state.Test(FRAME_STATE_TRANSPARENT));
}

TEST_F(FrDraw, FramesThatTakeTheirOpacityHearItInstead) {
    const FrameId a = Make("A", 0, {0, 0, 10, 10}, {0});
    Pass();
    FrameSetOpacityNotify(a, true);
    std::vector<float> told;
    m_extra = [&](const char*, const FrameMsgHdr* hdr, const void* msg) {
        if (hdr->msgId == FRAME_MSG_OPACITY)
            told.push_back(*(const float*)msg);
    };
    FrameSetOpacity(a, 0.25f);
    EXPECT_EQ(told, (std::vector<float>{0.25f}));
    // The model keeps full alpha, because applying the opacity is now left to the frame that was
    // told of it.
    EXPECT_EQ(Alpha(a), 255);
}

TEST_F(FrDraw, FadesStartWhereTheOpacityLiesOnTheRamp) {
    const FrameId a = Make("A", 0, {0, 0, 10, 10}, {0});
    Pass();
    FrameSetOpacity(a, 0.5f);
    // The ramp runs from 0 to 1 in 2 s, and the current 0.5 lies halfway along it, so 1 s remains.
    // After 0.5 s the opacity is 0.5 + 0.5 / 2 = 0.75.
    FrameAnimateOpacity(a, 0, 1, 2, 0);
    Pass(0.5f);
    EXPECT_FLOAT_EQ(F(a)->content.opacity, 0.75f);
    Pass(0.5f);  // ends after 1 s, not 2
    EXPECT_FLOAT_EQ(F(a)->content.opacity, 1.0f);
    EXPECT_EQ(Alpha(a), 255);
    // Off the fade list: a later opacity stays.
    FrameSetOpacity(a, 0.2f);
    Pass(0.5f);
    EXPECT_FLOAT_EQ(F(a)->content.opacity, 0.2f);

    // With FRAME_FADE_FROM_SOURCE the fade starts at the source; a fade of
    // length 0 ends at once.
    FrameAnimateOpacity(a, 1, 0.6f, 1, FRAME_FADE_FROM_SOURCE);
    Pass(0.25f);
    // Starting from 1 and not from the current 0.2, a quarter of the way to 0.6 is 1 - 0.4 * 0.25
    // = 0.9.
    EXPECT_FLOAT_EQ(F(a)->content.opacity, 0.9f);
    FrameAnimateOpacity(a, 0, 0.4f, 0, 0);
    Pass(0);
    EXPECT_FLOAT_EQ(F(a)->content.opacity, 0.4f);
}

TEST_F(FrDraw, AFadeThatFreesTheFrameFreesItOnTheNextPass) {
    const FrameId a = Make("A", 0, {0, 0, 10, 10}, {0});
    Pass();
    FrameAnimateOpacity(a, 1, 0, 0.5f, FRAME_FADE_FREE);
    Pass(0.25f);
    // The fade reaches 0 here. The frame turns transparent but stays valid until the following
    // pass, so its id can still be used in between.
    Pass(0.25f);
    EXPECT_TRUE(FrameIsValid(a));
    EXPECT_TRUE(F(a)->state.Test(FRAME_STATE_TRANSPARENT));
    Pass(0.25f);
    EXPECT_FALSE(FrameIsValid(a));
}

TEST_F(FrDraw, ModalFramesDrawADimQuadThatFadesIn) {
    const FrameId modal = Make("M", 0, {100, 100, 200, 200}, {0}, FRAME_STYLE_MODAL);
    Pass(0);
    // The dim quad comes first in layer 0 and covers the root.
    const Lines draws = Draws();
    ASSERT_GE(draws.size(), 2u);
    // The two spaces are expected: the dim quad was not made by the fixture, so its serial maps to
    // an empty name ahead of M0.
    EXPECT_EQ(draws[1].rfind("Render  M0", 0), 0u) << draws[1];
    // One shared black material for every modal frame.
    const u32 materials = FakeGrScene().materialsCreated;
    const FrameId other = Make("M2", 0, {0, 0, 10, 10}, {}, FRAME_STYLE_MODAL);
    Pass(0);
    EXPECT_EQ(FakeGrScene().materialsCreated, materials);
    FrameDestroy(other);

    std::vector<u8> alphas;
    TGrowArray<HHandle> collected;
    F(modal)->content.CollectLayer(0, &collected);
    ASSERT_EQ(collected.Count(), 2u);
    const FakeGrModel* quad = FakeGrModelOf(collected[0]);
    const std::vector<float>& v = FakeGrGeosetOf(quad->geoset)->vertices;
    // The values at 0 and 1 are one corner's x and y, those at 15 and 16 the opposite corner's.
    // Together they span the 1024 x 768 root, not the modal's own rectangle.
    EXPECT_EQ((std::vector<float>{v[0], v[1], v[15], v[16]}), (std::vector<float>{0, 0, 1024, 768}));
    // The alpha is read before each step, so the list starts at 0. It eases out over 0.25 s
    // towards 51, which is 0.2 * 255: a quarter of the way in, 51 * (1 - 0.75 * 0.75) is about 22.
    // The last long step checks that it stays there.
    for (float step : {0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.25f}) {
        alphas.push_back(quad->alpha);
        Pass(step);
    }
    alphas.push_back(quad->alpha);
    EXPECT_EQ(alphas, (std::vector<u8>{0, 22, 38, 48, 51, 51}));
}

}  // namespace
}  // namespace frtest
