// The pass layer: surfaces, binding, pass models and constants on the
// recording back end; the distortion lattice; the 4 x 4 inverse against Eigen.
#include <Eigen/Dense>

#include <random>

#include "PostProcTestUtil.h"

namespace {

// The search resumes one character after each hit, so overlapping matches count too. The text is
// matched as a plain substring: a short command name also counts lines where it is only the start
// of a longer word, so callers add arguments when they need one exact form.
u32 CountOf(const std::string& log, const std::string& text) {
    u32 count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// Builds the expected value in the shape that Constant returns. The vectors are compared with
// exact float equality, so an expected expression has to round just as the pass code does.
std::vector<float> Four(float x, float y, float z, float w) {
    return {x, y, z, w};
}

// 40 x 40 points give 1600 vertices; 39 x 39 cells of two triangles give 1521 x 6 = 9126 indices.
TEST(PostProcGrid, LatticeOf1600VerticesAnd9126Indices) {
    EXPECT_EQ(POST_GRID_VERTICES, 1600u);
    EXPECT_EQ(POST_GRID_INDICES, 9126u);
    std::vector<float> vertices(POST_GRID_VERTICES * 3);
    std::vector<u16> indices(POST_GRID_INDICES);
    PostProcBuildGrid(vertices.data(), indices.data());
    // Vertex row x 40 + column at (column / 39, row / 39, 0).
    const struct {
        // The four corners fix the range, and the points off the diagonal catch a swap of row and
        // column: {17, 5} is vertex 17 x 40 + 5 = 685, so its x is 5 / 39 and its y 17 / 39.
        u32 row, column;
    } points[] = {{0, 0}, {0, 39}, {39, 0}, {39, 39}, {17, 5}};
    for (const auto& p : points) {
        const float* v = &vertices[(p.row * 40 + p.column) * 3];
        EXPECT_FLOAT_EQ(v[0], (float)p.column / 39.0f);
        EXPECT_FLOAT_EQ(v[1], (float)p.row / 39.0f);
        EXPECT_EQ(v[2], 0.0f);
    }
    // The first cell, and the last cell's corner a = 38 x 40 + 38.
    EXPECT_EQ(std::vector<u16>(indices.begin(), indices.begin() + 6), (std::vector<u16>{0, 1, 40, 40, 1, 41}));
    // A cell with corner a is the triangles (a, a + 1, a + 40) and (a + 40, a + 1, a + 41), which
    // share a diagonal. With a = 1558 the last index is 1599, the last vertex of the lattice.
    EXPECT_EQ(std::vector<u16>(indices.end() - 6, indices.end()),
              (std::vector<u16>{1558, 1559, 1598, 1598, 1559, 1599}));
    for (u16 index : indices)
        ASSERT_LT(index, 1600u);
}

TEST(PostProcInverse, MatchesEigenAndGivesZerosWhenSingular) {
    // The fixed seed makes every run try the same matrices, so the round printed on a failure can
    // be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-3, 3);
    for (int round = 0; round < 200; ++round) {
        float m[16], out[16];
        for (float& x : m)
            x = value(random);
        // The reference is worked out in double precision. Filling it by (row, column) makes the
        // flat array row-major whatever Eigen's own storage order: m[6] lands in row 1, column 2.
        Eigen::Matrix4d e;
        for (int i = 0; i < 16; ++i)
            e(i / 4, i % 4) = m[i];
        // Float error grows as the determinant nears zero and would exceed the tolerance, so such
        // rounds are skipped and fewer than 200 may be compared.
        if (std::abs(e.determinant()) < 0.05)
            continue;
        const Eigen::Matrix4d inverse = e.inverse();
        PostProcInvertMatrix4(m, out);
        for (int i = 0; i < 16; ++i)
            ASSERT_NEAR(out[i], inverse(i / 4, i % 4), 2e-3 * (1 + std::abs(inverse(i / 4, i % 4)))) << round;
    }
    // Determinant -2 inverts normally.
    const float d2[16] = {2, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 3, 0, 0, 0, 1};
    float out[16];
    PostProcInvertMatrix4(d2, out);
    // The scales 2 and -1 become 0.5 and -1, and the offset 3 in the third row becomes -3. The
    // negative determinant shows that the singular check must go by magnitude, not by sign.
    const float expected[16] = {0.5f, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, -3, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    // |det| at 1e-8 or below: zeros; just above it inverts.
    for (const auto& c : {std::pair{1e-8f, true}, std::pair{-5e-9f, true}, std::pair{2e-8f, false}}) {
        // The other diagonal entries are 1, so the determinant is exactly c.first.
        const float m[16] = {c.first, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // Filled with a value that is neither zero nor a likely result, so the zeros must have
        // been written by the call and not left over from before.
        for (float& x : out)
            x = 9;
        PostProcInvertMatrix4(m, out);
        EXPECT_EQ(out[0] == 0 && out[5] == 0 && out[15] == 0, c.second) << c.first;
    }
}

using PostProcPasses = PostProcTest;

TEST_F(PostProcPasses, SurfacesFollowTheMaskAndTheirSizes) {
    // Bit s of the mask asks for surface s. 0x1FC sets bits 2 to 8, hence the s >= 2 below.
    PostProcInitPasses(0x1FC);
    ASSERT_TRUE(PostProcBeginPasses());
    PostProcEndPasses();
    for (int s = 0; s < POST_SURFACES; ++s)
        EXPECT_EQ(PostProcGetPassSurface(s) != nullptr, s >= 2) << s;
    // Against a 1280 x 720 back buffer, surfaces 2 and 3 are half size, 4 and 5 a quarter, and 6
    // and 8 full size.
    const struct {
        int surface;
        u32 w, h;
    } sizes[] = {{2, 640, 360}, {3, 640, 360}, {4, 320, 180}, {5, 320, 180}, {6, 1280, 720}, {8, 1280, 720}};
    for (const auto& c : sizes) {
        u32 dims[2];
        PostProcGetSurfaceDims(c.surface, dims);
        EXPECT_EQ(dims[0], c.w) << c.surface;
        EXPECT_EQ(dims[1], c.h) << c.surface;
    }
    PostProcReleasePasses();
    EXPECT_EQ(PostProcGetPassSurface(6), nullptr);
}

TEST_F(PostProcPasses, ResizeKeepsHandlesAndTheSceneSurfaceIsStable) {
    // Bits 4, 5 and 6: the two quarter-size surfaces and the full-size scene surface.
    PostProcInitPasses(0x70);
    HGrTexture scene = PostProcGetPassSurface(6);
    ASSERT_NE(scene, nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        GrDeviceEndFrame(nullptr);
        ASSERT_TRUE(PostProcBeginPasses());
        PostProcEndPasses();
        EXPECT_EQ(PostProcGetPassSurface(6), scene);
    }
    // Taking the log also empties it, so the count at the end covers only what follows the resize.
    TakeLog();
    SetSize(1920, 1080);
    GrDeviceEndFrame(nullptr);
    ASSERT_TRUE(PostProcBeginPasses());
    PostProcEndPasses();
    EXPECT_EQ(PostProcGetPassSurface(6), scene);
    u32 dims[2];
    PostProcGetSurfaceDims(4, dims);
    // A quarter of the new width: 1920 / 4 = 480.
    EXPECT_EQ(dims[0], 480u);
    // The resized targets present once after their validation.
    EXPECT_EQ(CountOf(TakeLog(), "PRESENT"), 2u);
}

TEST_F(PostProcPasses, ValidationRunsOncePerFrameCount) {
    PostProcInitPasses(0x70);
    GrDeviceEndFrame(nullptr);
    TakeLog();
    ASSERT_TRUE(PostProcBeginPasses());
    PostProcEndPasses();
    // No frame has ended since the first begin, so this one must add no binds; a second validation
    // would push the count past 4.
    ASSERT_TRUE(PostProcBeginPasses());
    PostProcEndPasses();
    // Surfaces 6, 4 and 5 are each bound once and the back buffer after them.
    EXPECT_EQ(CountOf(TakeLog(), "SET_RENDER_TARGET"), 4u);
}

TEST_F(PostProcPasses, FailedValidationIsStickyAndZeroSizeIsNot) {
    SetSize(0, 0);
    PostProcInitPasses(0x70);
    EXPECT_FALSE(PostProcBeginPasses());
    // There is no new init in between: a zero size fails only the begin that meets it.
    SetSize(640, 480);
    EXPECT_TRUE(PostProcBeginPasses());
    PostProcEndPasses();
    // A device that cannot draw into its targets fails them until the next init.
    SetSize(800, 600);
    FakeGrDdiSetResult(DDI_CMD_SET_RENDER_TARGET, DDI_RESULT_UNSUPPORTED);
    EXPECT_FALSE(PostProcBeginPasses());
    EXPECT_EQ(PostProcGetPassSurface(6), nullptr);
    FakeGrDdiSetResult(DDI_CMD_SET_RENDER_TARGET, DDI_RESULT_OK);
    // The device accepts targets again and a new frame has started, so a failure here can only
    // come from the remembered one.
    GrDeviceEndFrame(nullptr);
    EXPECT_FALSE(PostProcBeginPasses());
    PostProcInitPasses(0x70);
    EXPECT_TRUE(PostProcBeginPasses());
    PostProcEndPasses();
}

TEST_F(PostProcPasses, NoRebindIntoTheSameTargetAndTheBackBufferGetsItsDepth) {
    PostProcInitPasses(0x70);
    GrDeviceEndFrame(nullptr);
    ASSERT_TRUE(PostProcBeginPasses());
    // Drops the binds made by the validation inside the begin, leaving only those of the passes.
    TakeLog();
    // Both blurs write surface 5, so the second finds its target already bound: one bind, two
    // draws.
    PostProcBlurH(4, 5, 1.0f);
    PostProcBlurV(4, 5, 1.0f);
    std::string log = TakeLog();
    EXPECT_EQ(CountOf(log, "SET_RENDER_TARGET"), 1u) << log;
    EXPECT_EQ(CountOf(log, "DRAW_BATCH"), 2u) << log;
    PostProcCopy(6, 0);
    log = TakeLog();
    EXPECT_EQ(CountOf(log, "SET_RENDER_TARGET -1 -1 depth=1"), 1u) << log;
    PostProcEndPasses();
    // The back buffer with its depth is bound already.
    EXPECT_EQ(CountOf(TakeLog(), "SET_RENDER_TARGET"), 0u);
}

TEST_F(PostProcPasses, PassModelsAreCachedPerSlotAndKey) {
    PostProcInitPasses(0x70);
    const HGrTexture a[2] = {PostProcGetPassSurface(4), PostProcGetPassSurface(5)};
    // The same two textures in swapped order, so a and b differ in their first texture as well as
    // their second.
    const HGrTexture b[2] = {PostProcGetPassSurface(5), PostProcGetPassSurface(4)};
    const PostProcFxRecord copy = PostProcTestFx(POST_FX_COPY);
    const PostProcFxRecord add = PostProcTestFx(POST_FX_COMBINE_ADD);
    HGrModel model = PostProcGetPassModel(6, copy.bytes, copy.data, 1, a, 0);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(PostProcGetPassModel(6, copy.bytes, copy.data, 1, a, 0), model);
    // Another texture, effect or geometry keeps the model and changes its material.
    EXPECT_EQ(PostProcGetPassModel(6, copy.bytes, copy.data, 1, b, 0), model);
    EXPECT_EQ(PostProcGetPassModel(6, add.bytes, add.data, 2, b, 1), model);
    // The inputs equal those of the first call, so only the slot can account for a different
    // model.
    EXPECT_NE(PostProcGetPassModel(7, copy.bytes, copy.data, 1, a, 0), model);
    // The second texture counts only for two-texture passes.
    EXPECT_EQ(PostProcGetPassModel(0, add.bytes, add.data, 2, a, 0), PostProcGetPassModel(0, add.bytes, add.data, 2, a, 0));
    PostProcReleasePassModels();
    EXPECT_NE(PostProcGetPassModel(6, copy.bytes, copy.data, 1, a, 0), nullptr);
}

TEST_F(PostProcPasses, AnEffectWithoutARecordDrawsNothing) {
    // The horizontal blur has no record; its pass still binds its target.
    PostProcSetFxSource([](PostProcFx fx) { return fx == POST_FX_BLUR_H ? PostProcFxRecord{} : PostProcTestFx(fx); });
    PostProcInitPasses(0x70);
    GrDeviceEndFrame(nullptr);
    ASSERT_TRUE(PostProcBeginPasses());
    TakeLog();
    PostProcBlurH(4, 5, 1.0f);
    std::string log = TakeLog();
    EXPECT_EQ(CountOf(log, "DRAW_BATCH"), 0u) << log;
    EXPECT_EQ(CountOf(log, "SET_RENDER_TARGET"), 1u) << log;
    // The vertical one has its record and draws.
    PostProcBlurV(5, 4, 1.0f);
    // This blur writes surface 4 where the last one wrote 5, so a new bind is expected.
    log = TakeLog();
    EXPECT_GE(CountOf(log, "DRAW_BATCH"), 1u) << log;
    EXPECT_EQ(CountOf(log, "SET_RENDER_TARGET"), 1u) << log;
    PostProcEndPasses();
}

TEST_F(PostProcPasses, ConstantsOfEachPass) {
    PostProcInitPasses(0x1FC);
    ASSERT_TRUE(PostProcBeginPasses());
    const float rgb[3] = {0.25f, 0.5f, 1.0f};
    // "BloomAmount" = x * 0.98 + 0.008, and the saturation the same way.
    for (float x : {0.0f, 0.5f, 1.0f}) {
        // The constants are read back straight after the pass that sets them. The ones checked
        // below the loop are those left by its last round.
        PostProcCombineTint(6, 4, 0, x, 0.75f, 0.5f, rgb);
        // Inputs 0, 0.5 and 1 give 0.008, 0.498 and 0.988, so the constant never reaches 0 or 1.
        const float amount = x * 0.98f + 0.008f;
        EXPECT_EQ(Constant(POST_CONST_BLOOM_AMOUNT), Four(amount, amount, amount, amount)) << x;
    }
    const float saturation = 0.5f * 0.98f + 0.008f;
    EXPECT_EQ(Constant(POST_CONST_SATURATION), Four(saturation, saturation, saturation, saturation));
    EXPECT_EQ(Constant(POST_CONST_SCREEN_DIMS_INV), Four(1 / 1280.0f, 1 / 720.0f, 0, 0));
    EXPECT_EQ(Constant(POST_CONST_BLOOM_DIMS_INV), Four(1 / 320.0f, 1 / 180.0f, 0, 0));
    EXPECT_EQ(Constant(POST_CONST_TINT_COLOR), Four(0.25f, 0.5f, 1.0f, 0.75f));
    // Each colour channel is one minus the tint's, as 1 - 0.25 = 0.75, while the fourth component
    // stays the tint amount.
    EXPECT_EQ(Constant(POST_CONST_TINT_COLOR_COMP), Four(0.75f, 0.5f, 0.0f, 0.75f));
    PostProcCombineDistort(6, 4, 0, 1, 0, 1, rgb, 0.1f, 2.0f, 0.3f);
    EXPECT_EQ(Constant(POST_CONST_DISTORT_AFT), Four(0.1f, 2.0f * 3.1415927f, 0.3f, 0));
    PostProcZoomBlur(6, 0, 0.4f, 1.5f);
    EXPECT_EQ(Constant(POST_CONST_MOTION_BLUR), Four(0.25f, 0.5f, 0, 0.4f));
    PostProcBlurH(4, 5, 2.0f);
    EXPECT_EQ(Constant(POST_CONST_BLUR_PARAMS), Four(1 / 320.0f, 1 / 180.0f, 0, 2.0f));
    PostProcTransfer(3, 6, 0.6f);
    EXPECT_EQ(Constant(POST_CONST_TRANSFER_AMOUNT), Four(0.6f, 0.6f, 0.6f, 0.6f));
    // Half of surface 2 in each direction: 320 / 640 and 180 / 360 are both 0.5.
    const u32 valid[2] = {320, 180};
    PostProcDownsampleHd(2, 3, valid, 0);
    EXPECT_EQ(Constant(POST_CONST_SCREEN_VIEWPORT), Four(0, 0.5f, 0.5f, 1));
    PostProcEndPasses();
}

TEST_F(PostProcPasses, SsaoGetsTheInverseProjectionRows) {
    PostProcInitPasses(0x1FC);
    // The pass takes the projection that is current when it runs, so it is set before the pass and
    // popped after it to leave the stack as it was.
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 1000.0f, 16.0f / 9.0f, GR_PERSPECTIVE_HORIZONTAL);
    float view[16], proj[16], inverse[16];
    GrTransGetViewProjection(view, proj);
    // The expected rows come from the same inverse function the test above holds against Eigen,
    // which allows exact equality here.
    PostProcInvertMatrix4(proj, inverse);
    ASSERT_TRUE(PostProcBeginPasses());
    PostProcSsao(8, 7);
    PostProcEndPasses();
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    for (u32 row = 0; row < 4; ++row)
        EXPECT_EQ(Constant(POST_CONST_PROJ_INV_0 + row),
                  Four(inverse[row * 4], inverse[row * 4 + 1], inverse[row * 4 + 2], inverse[row * 4 + 3]));
    EXPECT_EQ(Constant(POST_CONST_PROJ_SCALE), Four(proj[0], proj[5], proj[6], proj[10]));
    EXPECT_EQ(Constant(POST_CONST_SSAO_PARAMS), Four(40.0f, 15.0f * 3.1415927f / 180.0f, 0.9f, 0));
    EXPECT_EQ(Constant(POST_CONST_SCREEN_DIMS_INV), Four(1 / 1280.0f, 1 / 720.0f, 0, 0));
}

TEST_F(PostProcPasses, HdLevelsDrawIntoTheDestinationCorner) {
    PostProcInitPasses(0x7C);
    ASSERT_TRUE(PostProcBeginPasses());
    TakeLog();
    // All of surface 2 is valid, and halving it fills 320 x 180 of the 640 x 360 target, a
    // viewport of 0.5.
    const u32 valid[2] = {640, 360};
    PostProcDownsampleHd(2, 3, valid, 0);
    // Doubling 160 x 90 gives 320 x 180, again half of the target, so both levels log the same
    // viewport and each count is 2.
    const u32 small[2] = {160, 90};
    PostProcUpsampleHd(3, 2, small, 0);
    PostProcEndPasses();
    GrDeviceFlush(nullptr);
    // Each level's viewport, then the whole target again.
    const std::string log = TakeLog();
    EXPECT_EQ(CountOf(log, "SET_VIEWPORT 0 0 0.5 0.5"), 2u) << log;
    EXPECT_EQ(CountOf(log, "SET_VIEWPORT 0 0 1 1"), 2u) << log;
}

}  // namespace
