// The camera points that the views measure fading, texts and picking from.
#include "Ov/AgentView/Api/AgentView.h"

#include <cmath>

namespace {

float s_eye[3];
float s_target[3];
float s_dir[3] = {1.0f, 0.0f, 0.0f};
float s_dir2d[2] = {1.0f, 0.0f};

}  // namespace

void AvSetCamera(const float eye[3], const float target[3])
{
    for (int i = 0; i < 3; ++i) {
        s_eye[i] = eye[i];
        s_target[i] = target[i];
    }
    // An eye on its target (or straight above it, for the flat direction)
    // keeps the last direction rather than dividing by zero.
    const float d[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (len > 0.0f && std::isfinite(len)) {
        for (int i = 0; i < 3; ++i)
            s_dir[i] = d[i] / len;
    }
    const float len2 = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    if (len2 > 0.0f && std::isfinite(len2)) {
        s_dir2d[0] = d[0] / len2;
        s_dir2d[1] = d[1] / len2;
    }
}

const float* AvGetCameraEye()
{
    return s_eye;
}

const float* AvGetCameraTarget()
{
    return s_target;
}

const float* AvGetCameraDirection()
{
    return s_dir;
}

float AvGetCameraDistance(const float point[3])
{
    const float dx = point[0] - s_eye[0];
    const float dy = point[1] - s_eye[1];
    const float dz = point[2] - s_eye[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

const float* AvGetCameraDirection2d()
{
    return s_dir2d;
}

void AvCameraReset()
{
    const float zero[3] = {};
    const float ahead[3] = {1.0f, 0.0f, 0.0f};
    AvSetCamera(zero, ahead);
}
