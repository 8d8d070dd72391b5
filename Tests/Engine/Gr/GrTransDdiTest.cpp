// The transform services the back ends call for models, on a real model:
// its transforms in the back ends' forms, the depth rows under a view state,
// and the texture transforms with entries left alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Engine/Gr/Private/GrModel.h"
#include "Engine/Gr/Private/GrViewState.h"
#include "GrSceneTestUtil.h"

namespace {

// The tests reach the same model in two ways: through the handle for the engine's own getters, and
// through modelId for the callbacks. SetUp fills both, and keeps the pointer to the model's
// transform that the expected values are computed from.
class GrTransDdi : public GrSceneTest {
protected:
    // A triangle model whose world transform 0 is turned and moved, and
    // whose texture transforms 0 and 1 are set.
    void SetUp() override {
        GrSceneTest::SetUp();
        const Vec3 eye = {5, -30, 8}, target = {0, 0, 0}, up = {0, 0, 1}, axis = {0, 0, 1};
        GrTransLookAt(GR_TRANSFORM_VIEW, &eye, &target, &up);
        u32 color = 0xFF808080;
        HGrTexture texture = Keep(GrTextureCreateColor(&color));
        const u32 op = GR_TEXOP_LOAD, texFlags = GR_TEXFLAG_TRANSFORM;
        const int texArray = 0, texTransform = 0;
        HGrMaterial material = Keep(GrMaterialCreate(1, &texture, &op, &texFlags, &texArray, &texTransform, 0, 2));
        HGrGeoset geoset = Triangle(0, 0, 0);
        model = Keep(GrModelCreate(1, &geoset, &material, nullptr, nullptr));
        const float offset[3] = {1, 2, 3}, texOffset[3] = {0.25f, -0.5f, 0};
        GrTransTranslate(GR_TRANSFORM_WORLD, offset);
        GrTransRotate(GR_TRANSFORM_WORLD, 0.5f, &axis);
        // The model takes what the world stack holds at this call, so the translation and rotation
        // have to come first. The stack is left unchanged afterwards, which lets a test compare
        // the two.
        GrModelSetTransform(model, 0);
        GrTransIdentity(GR_TRANSFORM_TEXTURE);
        // Stored while the texture stack is still the identity, so transforms 0 and 1 differ and a
        // wrong index shows up in the comparisons.
        GrModelSetTexTransform(model, 0);
        GrTransRotate(GR_TRANSFORM_TEXTURE, 0.3f, &axis);
        GrTransTranslate(GR_TRANSFORM_TEXTURE, texOffset);
        GrModelSetTexTransform(model, 1);
        modelId = IGrModelResolve(model)->GetId();
        IGrModelGetSubmodelTransforms(IGrModelResolve(model), 0, &count, &transforms);
        // A fatal failure in SetUp makes gtest skip the test body, so no test reads transforms
        // when this fails.
        ASSERT_EQ(count, 1u);
    }
    const GrDdiCallbacks& Ddi() { return *IGrDdiCallbacks(); }

    HGrModel model = nullptr;
    u32 modelId = 0;
    u32 count = 0;
    const GrMatrix* transforms = nullptr;
};

TEST_F(GrTransDdi, ModelTransformsInTheirThreeForms) {
    const GrMatrix* direct = nullptr;
    Ddi().TransGetModelTransforms(modelId, 0, &direct);
    // Pointer equality: this form hands out the model's own matrix, not a converted copy.
    EXPECT_EQ(direct, transforms);
    EXPECT_EQ(std::memcmp(direct, GrTransGetMatrix(GR_TRANSFORM_WORLD), sizeof(GrMatrix)), 0);

    u32 n = 0;
    const float(*m4)[16] = nullptr;
    Ddi().TransGetModelMatrices4x4(modelId, 0, &n, &m4);
    ASSERT_EQ(n, 1u);
    float expected[16];
    GrTransMatrixTo4x4(transforms, expected);
    EXPECT_EQ(std::memcmp(m4[0], expected, sizeof expected), 0);

    const float(*m12)[12] = nullptr;
    GrTransGetModelMatrices(modelId, 0, &n, &m12);
    ASSERT_EQ(n, 1u);
    // The size is that of the 3x4 member alone, 12 floats, so the flags stay out of the
    // comparison.
    EXPECT_EQ(std::memcmp(m12[0], transforms->m, sizeof transforms->m), 0) << "the rows, flags dropped";
}

// row . (x, y, z, 1) is the w that the projection gives the vertex after the
// view and the model transform.
TEST_F(GrTransDdi, DepthRowsGiveEachVertexItsW) {
    // Every term of the projection's row 2 in play.
    const Vec3 tilt = {1, 0, 0};
    const float shift[3] = {1, 2, 3};
    GrTransRotate(GR_TRANSFORM_PROJECTION, 0.2f, &tilt);
    GrTransTranslate(GR_TRANSFORM_PROJECTION, shift);
    // Fetched after the projection is changed, because the expected w is built from this state's
    // matrices.
    GrViewState* state = GrTransGetViewState();
    const float(*rows)[4] = nullptr;
    Ddi().TransGetModelDepthRows(state->GetId(), modelId, 0, &rows);
    const float points[3][3] = {{0, 0, 0}, {1, -2, 3}, {-40, 7, 0.5f}};
    for (const auto& p : points) {
        double world[3], view[3];
        // Applies a 3x4 matrix to a point with an implied w of 1, in double so that the chained
        // products add little rounding to the expected value.
        const auto apply = [](const GrMatrix& m, const double in[3], double out[3]) {
            for (int r = 0; r < 3; ++r)
                out[r] = m.m[r][0] * in[0] + m.m[r][1] * in[1] + m.m[r][2] * in[2] + m.m[r][3];
        };
        const double local[3] = {p[0], p[1], p[2]};
        apply(*transforms, local, world);
        apply(state->m_view, world, view);
        const auto& proj = state->m_projection.m[2];
        const double w = proj[0] * view[0] + proj[1] * view[1] + proj[2] * view[2] + proj[3];
        const double fromRow = rows[0][0] * p[0] + rows[0][1] * p[1] + rows[0][2] * p[2] + rows[0][3];
        // The tolerance grows with the result: at w = 40 it is 4.1e-5, near zero it is 1e-6.
        EXPECT_NEAR(fromRow, w, 1e-6 * (1 + std::fabs(w)));
    }
}

TEST_F(GrTransDdi, TextureTransformsSkipUnusedEntriesAndTakeTheLowByte) {
    u32 tcount;
    const GrMatrix* tex;
    IGrModelGetTexTransforms(IGrModelResolve(model), &tcount, &tex);
    ASSERT_EQ(tcount, 2u);
    const auto& t = tex[1].m;
    const float(*m2)[4] = nullptr;
    // The low byte of 0x101 is 1, so the third entry has to yield transform 1.
    const u32 first[3] = {0, 0, 0x101};
    Ddi().TransGetModelTexTransforms2x2(modelId, 3, first, &m2);
    // The 2x2 form is transposed: t[1][0] comes second, as suits a row vector multiplied from the
    // left.
    const float identity2[4] = {1, 0, 0, 1}, turned[4] = {t[0][0], t[1][0], t[0][1], t[1][1]};
    EXPECT_EQ(std::memcmp(m2[1], identity2, sizeof identity2), 0);
    EXPECT_EQ(std::memcmp(m2[2], turned, sizeof turned), 0) << "transform 0x101 & 0xFF";
    // Entry 1 got the identity from transform 0 in the first call. The invalid id must leave it
    // alone, so the order of the two calls matters.
    const u32 second[3] = {1, DDI_INVALID_ID, 0};
    Ddi().TransGetModelTexTransforms2x2(modelId, 3, second, &m2);
    EXPECT_EQ(std::memcmp(m2[0], turned, sizeof turned), 0);
    EXPECT_EQ(std::memcmp(m2[1], identity2, sizeof identity2), 0) << "left as the previous call left it";
    EXPECT_EQ(std::memcmp(m2[2], identity2, sizeof identity2), 0);

    const float(*m4)[16] = nullptr;
    // Both entries use transform 1, so the results differ through is3d alone.
    const u32 indices[2] = {1, 1}, is3d[2] = {1, 0};
    Ddi().TransGetModelTexTransforms4x4(modelId, 2, indices, is3d, &m4);
    float full[16];
    GrTransMatrixTo4x4(&tex[1], full);
    EXPECT_EQ(std::memcmp(m4[0], full, sizeof full), 0);
    // The 2-D form moves (u, v, 1, 0) as the transform moves (u, v).
    const float u = 0.7f, v = -0.2f, in[4] = {u, v, 1, 0};
    for (int c = 0; c < 4; ++c) {
        float out = 0;
        // Row vector times matrix. As in[2] is 1, row 2 is added whole, and the translation
        // therefore has to sit there.
        for (int r = 0; r < 4; ++r)
            out += in[r] * m4[1][4 * r + c];
        const float expected[4] = {t[0][0] * u + t[0][1] * v + t[0][3], t[1][0] * u + t[1][1] * v + t[1][3], 1, 0};
        EXPECT_FLOAT_EQ(out, expected[c]) << c;
    }
}

using GrTransDdiDeathTest = GrTransDdi;

TEST_F(GrTransDdiDeathTest, UnknownIdsAndTransformsStop) {
    const float(*out)[4] = nullptr;
    // The model has texture transforms 0 and 1, so 2 is the first index out of range.
    const u32 past[1] = {2};
    EXPECT_DEATH(Ddi().TransGetModelTexTransforms2x2(modelId, 1, past, &out), "index < transformCount");
    const GrMatrix* direct;
    EXPECT_DEATH(Ddi().TransGetModelTransforms(0, 0, &direct), "ptr");
    // The model id is valid here, so the stop comes from the view state's id.
    EXPECT_DEATH(Ddi().TransGetModelDepthRows(0, modelId, 0, &out), "ptr");
}

}  // namespace
