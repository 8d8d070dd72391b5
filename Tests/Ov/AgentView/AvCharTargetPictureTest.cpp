// A composite of the demo's composite set as the target of a fight, drawn on
// llvmpipe with the health bar and the target pointer of the character views
// over its head, held against a golden picture (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "AvCharLook.h"
#include "AvView.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Tests/Tools/ModelView/ModelViewCompositeSetFixture.h"

namespace {

// The viewer's camera: its vertical field of view and the way from the model to the eye.
constexpr float VIEWER_FIELD_OF_VIEW = 0.7f;
constexpr float VIEWER_TOWARD[3] = {-0.42f, 0.86f, -0.29f};

using AvCharTargetPicture = ModelViewCompositeSet;

// The knight as the target of a fight: his health bar, two fifths gone,
// over his head, bigger as the target's is, and the pointer above it.
TEST_F(AvCharTargetPicture, KnightWithHealthBarAndPointer) {
    ModelViewCompositeOrder order;
    order.appearance = Appearance(0, 0, 3, 1, 0, 3, 2);
    order.items = {{40, 0, 1}, {41, 0, 1}, {42, 0, 1}, {43, 0, 1}, {44, 0, 1}};
    HModel model = nullptr;
    m_composite = ModelViewCompositeMake(order, &model);
    ASSERT_TRUE(model && ModelIsLoaded(model));
    float radius = 0, top = 0, bottom = 0;
    ModelGetBoundPoint(model, 0, &radius, &top, &bottom);
    ModelViewScene scene(MODEL_VIEW_TEST_WIDTH, MODEL_VIEW_TEST_HEIGHT);
    scene.Show(model);
    const Vec3 origin = {0, 0, 0}, forward = {0, 1, 0};
    ModelSetPositionForward(model, &origin, &forward);
    // The viewer's camera seen over a taller figure, so that the bar and the
    // pointer over the head are in the picture; they turn to face it.
    ModelViewShot shot;
    shot.distance = 1.6f;
    scene.Play(shot);
    // Where the viewer puts its camera for that shot: over the model's middle,
    // back along its fixed direction by the distance that frames it.
    const float size = std::max(std::max(std::fabs(top - bottom), 1.0f), 2 * radius);
    const float distance = shot.distance * size * 0.75f / std::tan(VIEWER_FIELD_OF_VIEW / 2);
    const float targetAt[3] = {0, 0, -std::fabs(top + bottom) / 2};
    const float eyeAt[3] = {targetAt[0] + VIEWER_TOWARD[0] * distance, targetAt[1] + VIEWER_TOWARD[1] * distance,
                            targetAt[2] + VIEWER_TOWARD[2] * distance};
    AvSetCamera(eyeAt, targetAt);

    AvCharLookInitialize();
    AvCharHealthBar bar;
    AvCharHealthBarCreate(&bar);
    bar.fraction = 0.6f;
    AvCharBuildHealthBar(&bar);
    // z grows downward: the bound's heights are the other way up.
    const float head[3] = {0, 0, -std::max(std::fabs(top), std::fabs(bottom))};
    TGrowArray<HGrModel> overlay;
    AvCharDrawHealthBar(&bar, head, AV_STATE_TARGET, &overlay);
    ASSERT_EQ(overlay.Count(), 2u);

    scene.Draw();
    GrModelAttachViewStateArray(overlay.Count(), overlay.Ptr());
    GrDeviceRenderModels(nullptr, overlay.Count(), overlay.Ptr(), 0);
    const std::vector<std::uint8_t> rgb = Capture();
    AvCharHealthBarDestroy(&bar);
    AvCharLookShutdown();
    Expect("CompositeKnightTargetBar.ppm", rgb);
}

}  // namespace
