#include "Ov/AgentView/Api/AgentView.h"

#include <gtest/gtest.h>

namespace {

TEST(AvApiTest, CameraKeepsPointsDistanceAndDirections)
{
    AvCameraReset();
    const float eye[3] = {100.0f, 200.0f, -300.0f};
    const float target[3] = {103.0f, 204.0f, -300.0f};
    AvSetCamera(eye, target);
    EXPECT_EQ(AvGetCameraEye()[0], 100.0f);
    EXPECT_EQ(AvGetCameraTarget()[1], 204.0f);
    const float p[3] = {100.0f, 200.0f, 0.0f};
    EXPECT_FLOAT_EQ(AvGetCameraDistance(p), 300.0f);
    EXPECT_FLOAT_EQ(AvGetCameraDirection2d()[0], 0.6f);
    EXPECT_FLOAT_EQ(AvGetCameraDirection2d()[1], 0.8f);
    EXPECT_FLOAT_EQ(AvGetCameraDirection()[2], 0.0f);

    // Looking straight down keeps the last flat direction; the eye on its
    // target keeps both.
    const float below[3] = {100.0f, 200.0f, 0.0f};
    AvSetCamera(eye, below);
    EXPECT_FLOAT_EQ(AvGetCameraDirection()[2], 1.0f);
    EXPECT_FLOAT_EQ(AvGetCameraDirection2d()[0], 0.6f);
    AvSetCamera(eye, eye);
    EXPECT_FLOAT_EQ(AvGetCameraDirection()[2], 1.0f);
    EXPECT_EQ(AvGetCameraEye()[2], -300.0f);
}

}  // namespace
