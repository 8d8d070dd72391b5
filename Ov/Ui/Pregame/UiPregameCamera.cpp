// The pregame's camera: an orbit around the characters' placement, with the
// presets of each screen, damped springs toward them, the mouse's turns and
// zoom, and the framing that fits the focused character to the screen.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Base/Os/OsErr.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Sound/Sound.h"
#include "Ov/Param/Param.h"
#include "Ov/Ui/UiServices.h"
#include "PreEnvironment.h"
#include "UiPregameLocal.h"

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float FAR_PLANE = 48000;
// Camera permissions of the states: pitch by drag, yaw by drag, distance.
constexpr u32 ALLOW_PITCH = 0x1;
constexpr u32 ALLOW_YAW = 0x2;
constexpr u32 ALLOW_DISTANCE = 0x4;
constexpr u32 PERMISSIONS[PREGAME_CAMERA_STATES] = {0, ALLOW_YAW, ALLOW_PITCH | ALLOW_YAW | ALLOW_DISTANCE,
                                                    ALLOW_PITCH | ALLOW_YAW | ALLOW_DISTANCE};
// Mouse: radians a unit of drag, the pitch's limits, distance a unit of drag and a wheel notch.
constexpr float TURN_RATE = 0.0013962634f;
constexpr float PITCH_MIN = -0.24504423f;
constexpr float PITCH_MAX = 0.94247788f;
constexpr float DRAG_DISTANCE_RATE = 750;
constexpr float WHEEL_NOTCH = 120;
constexpr float WHEEL_DISTANCE = 13.75f;
// Dragging with the middle button zooms, with the right one turns; each is
// taken only while the other is not held.
constexpr u32 BUTTON_ZOOM = 1;
constexpr u32 BUTTON_TURN = 2;
constexpr u32 HELD_ZOOM = 1u << BUTTON_ZOOM;
constexpr u32 HELD_TURN = 1u << BUTTON_TURN;
// The orbit's own turn in state 0, radians a second.
constexpr float ORBIT_RATE = 0.01f;
// Framing: the look-at point stands this far above the placement.
constexpr float FRAME_SIDE = 0;
constexpr float FRAME_HEIGHT = 35;
constexpr float TURN_SCREEN_SHARE = 0.8f;
// Creation keeps its step strip and the step's title over this many of the
// screen's top rows (frame units); the close-up frames the head under them,
// where faces and hair are chosen.
constexpr float CREATE_TOP_ROWS = 110;
// The smallest and the largest build are this share shorter and taller than
// the middle one (the body scale's 0.08 either side of its base).
constexpr float BODY_SCALE_SPAN = 0.08f;

float WrapAngle(float angle) {
    while (angle > PI)
        angle -= 2 * PI;
    while (angle < -PI)
        angle += 2 * PI;
    return angle;
}

Vec3 Placement(const UiPregame* p) {
    Vec3 position{0, 0, 0};
    if (p->m_scene)
        p->m_scene->GetPlacement(&position, nullptr);
    return position;
}

bool SceneCamera(const UiPregame* p) {
    return p->m_scene && p->m_scene->HasSceneCamera();
}

u32 ProjectionType(const UiPregame* p) {
    if (ParamGetFlag(PARAM_FLAG_OLDFOV))
        return GR_PERSPECTIVE_DIAGONAL;
    return SceneCamera(p) ? GR_PERSPECTIVE_HORIZONTAL : GR_PERSPECTIVE_VERTICAL;
}

// Projection and view of the orbit's targets, looking at a point; the caller pops both.
void PushTargetView(const UiPregame* p, const Vec3& camera, const Vec3& target) {
    GrTransPush(GR_TRANS_PROJECTION);
    GrTransPush(GR_TRANS_VIEW);
    FrameSetProjection(p->m_frameId, p->m_fov.target, FAR_PLANE, ProjectionType(p));
    GrTransIdentity(GR_TRANS_VIEW);
    GrTransLookAt(GR_TRANS_VIEW, &camera, &target, &PRE_UP);
}

void PopView() {
    GrTransPop(GR_TRANS_PROJECTION, 1);
    GrTransPop(GR_TRANS_VIEW, 1);
}

Vec3 Direction(const Vec3& from, const Vec3& to) {
    const Vec3 d{to.x - from.x, to.y - from.y, to.z - from.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return length > 0 ? Vec3{d.x / length, d.y / length, d.z / length} : Vec3{0, 1, 0};
}

void ChangeDistance(UiPregame* p, float change) {
    if (!(PERMISSIONS[p->m_cameraState] & ALLOW_DISTANCE))
        return;
    p->m_distance.value = p->m_distance.target =
        std::clamp(p->m_distance.value + change, PREGAME_DISTANCE_MIN, PREGAME_DISTANCE_MAX);
}

void ApplyPreset(UiPregame* p, u32 state) {
    switch (state) {
        case PREGAME_CAMERA_ORBIT:
            p->m_pitch.target = 0;
            p->m_distance.target = PREGAME_DISTANCE;
            p->m_fov.target = PREGAME_FOV;
            break;
        case PREGAME_CAMERA_TURN:
            p->m_pitch.target = PREGAME_PITCH_VIEW;
            p->m_distance.target = PREGAME_DISTANCE_TURN;
            p->m_fov.target = PREGAME_FOV;
            break;
        case PREGAME_CAMERA_CLOSE:
            p->m_pitch.target = PREGAME_PITCH_VIEW;
            p->m_distance.target = PREGAME_DISTANCE_MIN;
            p->m_fov.target = PREGAME_FOV_CLOSE;
            p->m_yaw.target = 0;
            break;
        default:
            p->m_fov.target = PREGAME_FOV;
            if (p->m_cameraState == PREGAME_CAMERA_ORBIT) {
                p->m_pitch.target = PREGAME_PITCH_VIEW;
                p->m_distance.target = PREGAME_DISTANCE;
                p->m_yaw.target = 0;
            }
            break;
    }
}

}  // namespace

void UiPregameSnapCamera(UiPregame* p) {
    for (SmoothValue* s : {&p->m_pitch, &p->m_distance, &p->m_fov, &p->m_yaw}) {
        s->value = s->target;
        s->velocity = 0;
    }
    for (u32 i = 0; i < 2; ++i) {
        p->m_offset.value[i] = p->m_offset.target[i];
        p->m_offset.velocity[i] = 0;
    }
}

void UiPregameSetCameraState(UiPregame* p, u32 state) {
    ASSERT(state < PREGAME_CAMERA_STATES);
    ApplyPreset(p, state);
    if (state != p->m_cameraState && p->m_cameraState == PREGAME_CAMERA_ORBIT) {
        Vec3 camera, lookAt;
        float fov = 0;
        const bool sceneCamera = p->m_scene && p->m_scene->GetCamera(0, &camera, &lookAt, &fov);
        p->m_cameraState = state;
        UiPregameFrameModel(p, true);
        if (sceneCamera)
            UiPregameSnapCamera(p);
        return;
    }
    p->m_cameraState = state;
    UiPregameFrameModel(p, true);
}

void UiPregameResetOrbit(UiPregame* p) {
    p->m_cameraState = PREGAME_CAMERA_ORBIT;
    p->m_pitch.target = 0;
    p->m_distance.target = PREGAME_DISTANCE;
    p->m_fov.target = PREGAME_FOV;
    p->m_offset.target[0] = PREGAME_ORBIT_SIDE;
    p->m_offset.target[1] = PREGAME_ORBIT_HEIGHT;
}

void UiPregameGetCamera(const UiPregame* p, bool useTargets, Vec3* camera, Vec3* lookAt) {
    ASSERT(camera && lookAt);
    const float pitch = useTargets ? p->m_pitch.target : p->m_pitch.value;
    const float yaw = useTargets ? p->m_yaw.target : p->m_yaw.value;
    const float distance = useTargets ? p->m_distance.target : p->m_distance.value;
    const float side = useTargets ? p->m_offset.target[0] : p->m_offset.value[0];
    const float height = useTargets ? p->m_offset.target[1] : p->m_offset.value[1];
    const Vec3 at = Placement(p);
    const float sinYaw = std::sin(yaw), cosYaw = std::cos(yaw);
    *lookAt = {at.x + side * sinYaw, at.y + side * cosYaw, at.z - height};
    const float across = distance * std::cos(pitch);
    *camera = {lookAt->x + across * sinYaw, lookAt->y + across * cosYaw, lookAt->z - distance * std::sin(pitch)};
}

void UiPregameFrameModel(UiPregame* p, bool poll) {
    if (p->m_cameraState == PREGAME_CAMERA_ORBIT) {
        p->m_offset.target[0] = PREGAME_ORBIT_SIDE;
        p->m_offset.target[1] = PREGAME_ORBIT_HEIGHT;
        return;
    }
    p->m_offset.target[0] = FRAME_SIDE;
    p->m_offset.target[1] = FRAME_HEIGHT;
    Vec3 camera, lookAt;
    UiPregameGetCamera(p, true, &camera, &lookAt);
    const Vec3 at = Placement(p);
    const Vec3 target{at.x, at.y, at.z - FRAME_HEIGHT};
    // How much of the world's height the screen shows at the placement's distance.
    PushTargetView(p, camera, target);
    float bottom[3];
    GrTransUnproject(bottom, 0, -1, false);
    const float d = std::hypot(at.x - bottom[0], at.y - bottom[1]);
    // The world's z at that distance of the screen's centre line at height y (-1 bottom, 1 top).
    const auto zAt = [&](float y) {
        float point[3];
        GrTransUnproject(point, 0, y, false);
        return point[2] + d * Direction(camera, {point[0], point[1], point[2]}).z;
    };
    const float visible = zAt(-1) - zAt(1);
    // The close-up's top is that of the scene's area under creation's strip:
    // the view twice as high as from its centre line up to there.
    const FrameRect client = FrameGetClientRect(p->m_frameId);
    const float rows = client.top - client.bottom;
    const float areaTop = rows > 2 * CREATE_TOP_ROWS ? 1 - 2 * CREATE_TOP_ROWS / rows : 1;
    const float closeVisible = 2 * (zAt(0) - zAt(areaTop));
    PopView();
    UiChModel* model = p->m_scene ? p->m_scene->GetFocusModel() : nullptr;
    if (!model)
        return;
    if (poll)
        CompositePollPending();
    float heights[2];
    model->MeasureHeight(heights, &p->m_modelHeight);
    p->m_modelHeightMin = heights[0];
    p->m_modelHeightMax = heights[1];
    if (p->m_modelHeightMin == 0 && p->m_modelHeightMax == 0)
        p->m_modelHeight = p->m_modelHeightMin = p->m_modelHeightMax = PREGAME_MODEL_HEIGHT;
    const bool turn = p->m_cameraState == PREGAME_CAMERA_TURN;
    const float h = turn ? p->m_modelHeightMax : p->m_modelHeight;
    const float v = turn                                         ? TURN_SCREEN_SHARE * visible
                    : p->m_cameraState == PREGAME_CAMERA_CLOSE ? closeVisible
                                                               : visible;
    p->m_offset.target[1] = v < h ? h - v / 2 : h / 2;
    p->m_offset.target[0] = 0;
}

void UiPregameOnMouseDown(UiPregame* p, const FrameMouseEvent& event) {
    if (UiGetState() == UI_STATE_STORE)
        return;
    if (event.button == BUTTON_ZOOM && !(event.buttonState & HELD_TURN))
        FrameCaptureButton(BUTTON_ZOOM);
    else if (event.button == BUTTON_TURN && !(event.buttonState & HELD_ZOOM) && !SceneCamera(p))
        FrameCaptureButton(BUTTON_TURN);
}

void UiPregameOnMouseDelta(UiPregame* p, const FrameMouseEvent& event) {
    const u32 allowed = PERMISSIONS[p->m_cameraState];
    if (event.buttonState & HELD_TURN) {
        if (event.x != 0 && (allowed & ALLOW_YAW))
            p->m_yaw.value = p->m_yaw.target = WrapAngle(p->m_yaw.value + event.x * TURN_RATE);
        if (event.y != 0 && (allowed & ALLOW_PITCH))
            p->m_pitch.value = p->m_pitch.target =
                std::clamp(p->m_pitch.value - event.y * TURN_RATE, PITCH_MIN, PITCH_MAX);
    } else if ((event.buttonState & HELD_ZOOM) && event.y != 0) {
        ChangeDistance(p, -event.y * DRAG_DISTANCE_RATE);
    }
}

void UiPregameOnWheel(UiPregame* p, const FrameMouseEvent& event) {
    if (UiGetState() == UI_STATE_STORE || p->m_cameraState == PREGAME_CAMERA_ORBIT)
        return;
    ChangeDistance(p, event.wheelDelta / -WHEEL_NOTCH * WHEEL_DISTANCE);
}

void UiPregameStepCamera(UiPregame* p, float seconds) {
    if (p->m_cameraState == PREGAME_CAMERA_ORBIT) {
        float yaw = p->m_yaw.value + seconds * ORBIT_RATE;
        if (yaw > PI)
            yaw -= 2 * PI;
        p->m_yaw.value = p->m_yaw.target = yaw;
    }
    MathSmoothDamp(&p->m_pitch, seconds);
    MathSmoothDamp(&p->m_distance, seconds);
    MathSmoothDamp(&p->m_fov, seconds);
    MathSmoothDamp(&p->m_yaw, seconds);
    MathSmoothDamp2(&p->m_offset, seconds);
}

void UiPregameRender(UiPregame* p, const FrameMsgRender3d& render) {
    Vec3 camera, lookAt;
    float fov = p->m_fov.value;
    if (p->m_cameraState != PREGAME_CAMERA_ORBIT || !p->m_scene ||
        !p->m_scene->GetCamera(render.renderElapsed, &camera, &lookAt, &fov)) {
        UiPregameGetCamera(p, false, &camera, &lookAt);
        fov = p->m_fov.value;
    }
    p->m_cameraPos = camera;
    p->m_cameraTarget = lookAt;
    const Vec3 facing = Direction(camera, lookAt);
    SndSetListener(&camera, &facing);
    GrDeviceFlush(nullptr);
    FrameSetProjection(p->m_frameId, fov, FAR_PLANE, ProjectionType(p));
    GrTransIdentity(GR_TRANS_VIEW);
    GrTransLookAt(GR_TRANS_VIEW, &camera, &lookAt, &PRE_UP);
    ModelViewSet(&camera, &facing);
    if (p->m_scene)
        p->m_scene->Update(render.renderElapsed, camera, lookAt);
}

void UiPregameGetScreenRange(UiPregame* p, float out[2]) {
    out[0] = out[1] = 0;
    UiChModel* model =
        p->m_charCreation != PREGAME_NONE ? UiPregameSlotModel(p, p->m_charCreation) : nullptr;
    if (!model)
        return;
    float heights[2], height;
    model->MeasureHeight(heights, &height);
    // A body not drawn yet has no size of its own: it stands for one of the
    // framing's height whose builds span the body scale's share either way,
    // so that the height slider still has its place beside it.
    if (heights[0] == 0 && heights[1] == 0) {
        heights[0] = PREGAME_MODEL_HEIGHT * (1 - BODY_SCALE_SPAN);
        heights[1] = PREGAME_MODEL_HEIGHT * (1 + BODY_SCALE_SPAN);
    }
    Vec3 camera, lookAt;
    UiPregameGetCamera(p, true, &camera, &lookAt);
    const Vec3 at = Placement(p);
    PushTargetView(p, camera, {at.x, at.y, at.z - FRAME_HEIGHT});
    for (u32 i = 0; i < 2; ++i) {
        const Vec3 top{at.x, at.y, at.z - heights[i]};
        Vec2 screen;
        GrTransProjectPoint(&screen, &top);
        out[i] = screen.y;
    }
    PopView();
    if (out[0] > out[1])
        std::swap(out[0], out[1]);
}
