// The doll cell: a player composite of the appearance it is given, made on
// the first message that needs it, framed for its view, lit by a key and a
// fill light and drawn in the frame system's 3-D pass. Its animation clock
// runs by the frame's seconds and stands still after message 85.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Model.h"
#include "Ov/Char/Char.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Private/GmDollLocal.h"

namespace {

// Shows one player model in a frame, with its state in a GmDoll that the frame's user data holds
// from create to destroy. Prepare messages only add up animation seconds; the 3-D render message
// spends them, moves the camera, sets the lights and draws. A close-up needs points from a loaded
// model, so one asked for too early waits in pendingFraming until Render finds the model loaded
// and posed. The composite is made by the first appearance message and made again when it cannot
// take a new appearance.
constexpr u32 ART_DIMS[2] = {64, 64};
constexpr float ART_RIM[4] = {12, 12, 12, 12};
constexpr u32 FRAME_LAYER = 0;

constexpr float PI = 3.14159265f;
constexpr float TWO_PI = 2 * PI;
constexpr float EYE_DISTANCE = 110;
// The eye stands 7 degrees above the look-at point, 110 away.
constexpr float EYE_LEVEL_DISTANCE = 109.180075f;
// 110 x sin 7 degrees is 13.4056, negative because up is -z; the level part above is 110 x cos 7
// degrees.
constexpr float EYE_RISE = -13.405627f;
constexpr float FAR_PLANE = 250;
constexpr float MIN_FOV = 0.17453294f;  // 10 degrees
// Applied to the height between the model's top and the link point when the model has no camera
// point.
constexpr float SIZE_TO_FOV = 0.7f;
constexpr Vec3 UP = {0, 0, -1};  // altitude grows toward -z
constexpr u32 BOUND_POINT_BODY = 1;
constexpr u32 CAMERA_POINT_KIND = 2;
// A usage kind of 6: the preview's model flags, items linked once loaded.
constexpr u32 COMPOSITE_FLAGS = COMPOSITE_CREATE_MODEL_FLAGS_ALT | COMPOSITE_CREATE_LINK_WHEN_LOADED;
constexpr u32 DEFAULT_PROFESSION = 1;
constexpr u32 BLACK = 0xFF000000;

// One close-up. The depth offset is used only for a model without a camera point; the link point
// is also read when the row takes its viewing direction from it.
struct FramingRow {
    u32 linkKey;
    float depthOffset;
    float fov;  // infinity: from the model's size
    float verticalOffset;
    u32 useLinkDirection;
};

// The index is the view number, so the order is fixed: row 3 is the upper body, 4 the face, 5 the
// hair. The row count must match DOLL_FRAMING_NONE, which is also the first number that means no
// close-up.
const FramingRow FRAMINGS[DOLL_FRAMING_NONE] = {
    {0x8EBF, 8.7f, 0.22f, 0, 0},
    {0x8EBF, -13.5f, 0.51f, 0, 1},
    {0x9A20, -9.5f, 0.53f, 0, 0},
    {0x9A20, 0.1f, INFINITY, 0, 0},
    {0x9A20, 0, 0.09f, 0, 0},
    {0x9A20, 0.1f, 0.18f, -27.7f, 0},
    {0x2483CC, 34.0f, 0.9075712f, 0, 0},
    {0x5F19EA9B, 3.7f, 0.42f, 0, 0},
    {0x0932B878, 3.7f, 0.42f, 0, 0},
    {0x8EBF, 0, 0.33f, 0, 0},
    {0x8EBF, -20.0f, 0.5f, 0, 0},
    {0x9A20, 0, 0.22f, 0, 0},
    {0x0932A411, 12.0f, 0.4f, 0, 0},
    {0x0932B878, 0, 0.25f, 0, 0},
};

// The angles are in radians and relative to the camera's level viewing direction, so the lights
// turn with the camera.
struct LightRow {
    u32 diffuse;
    float diffuseIntensity;
    u32 ambient;
    float ambientIntensity;
    float azimuth;
    float elevation;
};

// The first light is turned by about 14.5 degrees and tilted by about 29; the second keeps the
// viewing direction.
const LightRow LIGHTS[DOLL_LIGHTS] = {
    {0xFFD1A486, 0.347f, 0xFF626270, 1.0f, 0.25386599f, 0.50773197f},
    {0xFF7DCDFF, 0.323232f, 0, 0, 0, 0},
};

// The angles are filled only when useLinkDirection is set; test it before reading them.
struct Framing {
    Vec3 position;
    float fov;
    bool useLinkDirection;
    float currentAngle;
    float targetAngle;
};

// Reused by every doll's framing.
TGrowArray<Vec3> s_linkPositions;
// Emptied before each use, so the contents hold only until the next ComputeFraming call, for
// whichever doll that is.
TGrowArray<Vec3> s_linkDirections;

GmDoll* DollOf(FrameId frameId) {
    return (GmDoll*)FrameGetUserData(frameId);
}

// --- the composite ---

void CloseComposite(GmDoll& doll) {
    // Pointers are cleared because CreatePlayerComposite asserts that both are null, and the
    // render list because its entries came from the closed model. Clearing modelReady lets Render
    // apply a waiting framing to the next model.
    HandleCloseSafe(doll.composite);
    HandleCloseSafe(doll.model);
    doll.composite = nullptr;
    doll.model = nullptr;
    doll.renderList.SetCount(0);
    doll.modelReady = false;
}

void CreatePlayerComposite(GmDoll& doll) {
    ASSERTMSG(!doll.composite, "!m_compositePlayer");
    ASSERTMSG(!doll.model, "!m_model");
    const u32 appearance =
        doll.hasAppearance ? doll.appearance : CharCliAppearancePack(CHAR_APPEARANCE_PROFESSION, DEFAULT_PROFESSION);
    const Vec3 origin = {0, 0, 0};
    doll.composite =
        CompositeCreatePlayer(COMPOSITE_FLAGS, COMPOSITE_RESOLUTION_FULL, appearance, &origin, &doll.model, nullptr);
    // The size may have been set before there was a model, so it is applied here. 1 is the natural
    // scale and needs no call; 0 is never applied.
    if (doll.model && doll.size > 0 && doll.size != 1)
        ModelSetScale(doll.model, doll.size);
    // A new body is framed again once it stands ready.
    if (doll.framing != DOLL_FRAMING_NONE)
        doll.pendingFraming = doll.framing;
}

void SetAppearance(GmDoll& doll, u32 appearance) {
    // Stored before anything is built, since CreatePlayerComposite reads the appearance from the
    // doll.
    doll.appearance = appearance;
    doll.hasAppearance = true;
    if (!doll.composite) {
        CreatePlayerComposite(doll);
        return;
    }
    // Another race, sex or profession needs other base models.
    if (!CompositeSetAppearance(doll.composite, appearance, nullptr)) {
        CloseComposite(doll);
        CreatePlayerComposite(doll);
    }
}

// --- framing ---

float NearestAngle(float current, float t) {
    // Picks the turn of t that lies nearest to current, so that the angle takes the short way
    // round. For current 3.0 and t -3.0 the result is 3.283, a turn of 0.283 and not 6. One full
    // turn is enough because current lies within two pi of 0 and t within pi.
    if (std::fabs(current - t) < PI)
        return t;
    return std::fabs(current - (t - TWO_PI)) < std::fabs(current - (t + TWO_PI)) ? t - TWO_PI : t + TWO_PI;
}

bool ComputeFraming(GmDoll& doll, u32 mode, Framing* out) {
    // The only way to fail, and it comes before anything is written to out. SetFraming then keeps
    // the mode for later.
    if (mode >= DOLL_FRAMING_NONE || !doll.model || !ModelIsLoaded(doll.model))
        return false;
    // Pose it once so that its points can be read.
    if (!ModelHasPose(doll.model)) {
        // A step of 0 poses the model without using animation time. The list it fills is not for
        // drawing and is emptied again.
        ModelUpdate(doll.model, 0, &doll.renderList, 0);
        doll.renderList.SetCount(0);
    }
    const FramingRow& row = FRAMINGS[mode];
    out->fov = row.fov;
    out->useLinkDirection = row.useLinkDirection != 0;
    float cameraSize = 0;
    // A camera point in the model, if present, gives the position to look at, in place of the
    // row's link point.
    const bool hasCamera = ModelGetLinkSphere(doll.model, CAMERA_POINT_KIND, &out->position, &cameraSize) != 0;
    Vec3 position = {0, 0, 0};
    if (!hasCamera || row.useLinkDirection) {
        s_linkPositions.SetCount(0);
        s_linkDirections.SetCount(0);
        ModelGetLinkPoints(doll.model, row.linkKey, &s_linkPositions, &s_linkDirections);
        // Defaults keep index 0 valid when the model lacks the link: the origin as the point and
        // +y as the direction.
        if (!s_linkPositions.Count())
            s_linkPositions.Add({0, 0, 0});
        if (!s_linkDirections.Count())
            s_linkDirections.Add({0, 1, 0});
        position = s_linkPositions[0];
        // Up is -z, so a positive offset raises the point: z -60 with an offset of 8.7 becomes
        // -68.7.
        if (!hasCamera)
            out->position = {position.x, position.y, position.z - row.depthOffset};
        if (row.useLinkDirection) {
            const float current = std::fmod(doll.yaw.value, TWO_PI);
            out->currentAngle = current;
            // The negated direction puts the eye behind the link, looking along it: for direction
            // (0, 1, 0) the yaw is -pi/2, which places the eye on the -y side.
            out->targetAngle = NearestAngle(current, std::atan2(-s_linkDirections[0].y, -s_linkDirections[0].x));
        }
    }
    if (std::isinf(out->fov)) {
        const float scale = ModelGetScale(doll.model);
        float size;
        if (hasCamera) {
            size = scale * cameraSize;
        } else {
            float radius, top, bottom;
            ModelGetBoundPoint(doll.model, BOUND_POINT_BODY, &radius, &top, &bottom);
            // The link position is known here, since without a camera point the branch above has
            // run. With scale 1, top 70 and link z -40 the size is 30 x 0.7 = 21.
            size = std::fabs(-scale * top - position.z) * SIZE_TO_FOV;
        }
        // A size of 20 gives 2 x atan(20 / 110), about 0.36 or 20.6 degrees. A size of 5 would
        // give 0.09 and is raised to the 10-degree minimum.
        out->fov = std::max(2 * std::atan2(size, EYE_DISTANCE), MIN_FOV);
    }
    return true;
}

void SetFraming(GmDoll& doll, u32 mode) {
    Framing framing = {};
    if (!ComputeFraming(doll, mode, &framing)) {
        doll.pendingFraming = mode;
        return;
    }
    doll.pendingFraming = DOLL_FRAMING_NONE;
    doll.framing = mode;
    // A cell shows its framing at once, without a move toward it.
    doll.fov.value = doll.fov.target = framing.fov;
    const float at[3] = {framing.position.x, framing.position.y, framing.position.z};
    for (u32 i = 0; i < 3; ++i)
        doll.lookAt.value[i] = doll.lookAt.target[i] = at[i];
    if (framing.useLinkDirection)
        doll.yaw.value = doll.yaw.target = framing.targetAngle;
}

void SetView(GmDoll& doll, u32 view) {
    doll.view = view;
    if (view < DOLL_FRAMING_NONE) {
        SetFraming(doll, view);
        return;
    }
    // This also cancels a close-up that is still waiting, which Render would otherwise apply
    // later.
    doll.framing = doll.pendingFraming = DOLL_FRAMING_NONE;
}

// --- drawing ---

Vec3 RotateAxis(const Vec3& v, const Vec3& axis, float angle) {
    // Turns v about an axis that must have length 1. A quarter turn of (1, 0, 0) about UP gives
    // (0, -1, 0).
    const float c = std::cos(angle), s = std::sin(angle);
    const Vec3 cross = {axis.y * v.z - axis.z * v.y, axis.z * v.x - axis.x * v.z, axis.x * v.y - axis.y * v.x};
    const float dot = axis.x * v.x + axis.y * v.y + axis.z * v.z;
    return {v.x * c + cross.x * s + axis.x * dot * (1 - c), v.y * c + cross.y * s + axis.y * dot * (1 - c),
            v.z * c + cross.z * s + axis.z * dot * (1 - c)};
}

void ColorBytes(u32 color, u8 rgb[3]) {
    // Lowest byte first, with the top byte left out: 0xFFD1A486 becomes 0x86, 0xA4, 0xD1.
    for (u32 i = 0; i < 3; ++i)
        rgb[i] = (u8)(color >> 8 * i);
}

void SetLights(GmDoll& doll, float yaw) {
    // Any texture quality setting other than 0 halves the strengths: the first light's diffuse 1.5
    // x 0.347 = 0.52 becomes 0.26.
    const float quality = ModelGetTextureQuality() ? 0.5f : 1.0f;
    for (u32 i = 0; i < DOLL_LIGHTS; ++i) {
        const LightRow& row = LIGHTS[i];
        u8 rgb[3];
        ColorBytes(row.diffuse, rgb);
        GrLightSetDiffuse(doll.lights[i], rgb, 1.5f * row.diffuseIntensity * quality);
        ColorBytes(row.ambient, rgb);
        GrLightSetAmbient(doll.lights[i], rgb, row.ambientIntensity * quality);
        // Starts from the level line from eye to model and turns it about the vertical. The axis k
        // built from the result is level and at right angles to it, so the second turn is a pure
        // tilt toward -z: the first light's direction ends with z = -sin 0.508, about -0.486.
        const Vec3 v = RotateAxis({-std::cos(yaw), -std::sin(yaw), 0}, UP, row.azimuth);
        const float length = MathFastRecipSqrt(v.x * v.x + v.y * v.y);
        const Vec3 k = {-v.y * length, v.x * length, 0};
        const Vec3 direction = RotateAxis(v, k, row.elevation);
        GrLightSetDirection(doll.lights[i], &direction, 0);
    }
}

void Render(GmDoll& doll, FrameId frameId, float seconds) {
    if (!doll.model)
        return;
    MathSmoothDamp(&doll.fov, seconds);
    MathSmoothDamp(&doll.yaw, seconds);
    MathSmoothDamp3(&doll.lookAt, seconds);
    // Done once for each model, as CloseComposite clears the flag. It comes after the smoothing
    // and before the camera is read, so a waiting close-up shows in this very frame.
    if (!doll.modelReady && ModelIsLoaded(doll.model) && ModelHasPose(doll.model)) {
        doll.modelReady = true;
        if (doll.pendingFraming != DOLL_FRAMING_NONE)
            SetFraming(doll, doll.pendingFraming);
    }
    // The upper body's framing follows the model.
    Framing framing;
    // Only the look-at point is renewed each frame; the field of view stays, so the animation does
    // not make the picture zoom.
    if (doll.framing == GM_DOLL_VIEW_BUST && ComputeFraming(doll, GM_DOLL_VIEW_BUST, &framing)) {
        const float at[3] = {framing.position.x, framing.position.y, framing.position.z};
        for (u32 i = 0; i < 3; ++i)
            doll.lookAt.value[i] = doll.lookAt.target[i] = at[i];
    }

    const float yaw = doll.yaw.value;
    const Vec3 target = {doll.lookAt.value[0], doll.lookAt.value[1], doll.lookAt.value[2]};
    const Vec3 eye = {target.x + EYE_LEVEL_DISTANCE * std::cos(yaw), target.y + EYE_LEVEL_DISTANCE * std::sin(yaw),
                      target.z + EYE_RISE};
    SetLights(doll, yaw);

    // Both pushes are undone at the end of the function, so no return may be added in between.
    GrTransPush(GR_TRANS_PROJECTION);
    GrTransPush(GR_TRANS_VIEW);
    GrTransIdentity(GR_TRANS_PROJECTION);
    GrTransIdentity(GR_TRANS_VIEW);
    GrTransLookAt(GR_TRANS_VIEW, &eye, &target, &UP);
    FrameSetProjection(frameId, doll.fov.value, FAR_PLANE, 0);

    doll.renderList.SetCount(0);
    ModelViewPush();
    float camera[3];
    // The camera point and ray are read back from the transforms set just above, so this has to
    // follow them. The model view set from them is in force for the model update only.
    GrTransUnproject(camera, 0, 0, false);
    const Vec3 cameraPoint = {camera[0], camera[1], camera[2]};
    Vec3 direction;
    GrTransGetPickRay(&direction, 0, 0);
    ModelViewSet(&cameraPoint, &direction);
    // Taken and cleared at once: two prepares of 0.016 before a render make one step of 0.032, and
    // no second is played twice.
    const float step = doll.pendingStep;
    doll.pendingStep = 0;
    ModelUpdate(doll.model, step, &doll.renderList, 0);
    ModelViewPop();

    if (const u32 count = doll.renderList.Count()) {
        GrModelAttachViewStateArray(count, doll.renderList.Ptr());
        GrModelSetLightZone(count, doll.renderList.Ptr(), doll.lightZone);
        GrDevicePushFog(nullptr);
        const u32 noFog = 0;
        GrDeviceSetFog(nullptr, &noFog, 0, 0);
        GrDeviceSetFogHeight(nullptr, 0, 0);
        const u32 black = BLACK;
        // Clears depth alone, so earlier depth values cannot hide the model while the colours
        // already drawn remain.
        GrDeviceClear(nullptr, GR_CLEAR_DEPTH, &black);
        // The lights are on only around this draw call; they are otherwise kept disabled from
        // their creation on.
        for (HGrLight light : doll.lights)
            GrLightEnable(light);
        GrDeviceRenderModels(nullptr, count, doll.renderList.Ptr(), 0);
        for (HGrLight light : doll.lights)
            GrLightDisable(light);
        GrDevicePopFog(nullptr);
    }
    GrTransPop(GR_TRANS_PROJECTION, 1);
    GrTransPop(GR_TRANS_VIEW, 1);
}

void Draw(FrameId frameId, const FrameMsgDraw& draw) {
    // The shift binds before the mask, so this tests bit 0; a draw for other layers adds no art.
    if (!(draw.layers & 1u << FRAME_LAYER))
        return;
    const FrameRect rect = UiCtlDrawFrameArea(draw);
    FrameContentAddArtSliced(frameId, rect, ART_RIM, UiCtlArtName(GM_ART_DOLL_FRAME).name, ART_DIMS, GR_TEXOP_BLEND, 0,
                             FRAME_LAYER, nullptr);
}

void Advance(GmDoll& doll, float seconds) {
    // Written as a negated test so that a NaN is turned away along with 0 and negative times.
    if (!(seconds > 0))
        return;
    if (doll.hold > 0) {
        // The frame that ends a hold is used up whole: with 0.1 left and a frame of 0.3 the hold
        // becomes 0 and the other 0.2 is not played.
        doll.hold = doll.hold > seconds ? doll.hold - seconds : 0;
        return;
    }
    doll.animation += seconds;
    doll.pendingStep += seconds;
}

// Seconds and sizes come from other windows; what is not a finite,
// non-negative number is refused rather than kept.
bool ReadNumber(const void* msg, float* value) {
    if (!msg)
        return false;
    const float v = *(const float*)msg;
    // The negated test catches NaN, and the upper limit catches infinity. On refusal the old value
    // stays. 0 is accepted, so a hold of 0 ends a running one.
    if (!(v >= 0) || v > 1e6f) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmDoll: a time or size of %g is dropped", (double)v);
        return false;
    }
    *value = v;
    return true;
}

GmDoll* Create(FrameId frameId, const FrameMsgCreate* create) {
    auto* doll = new GmDoll;
    doll->lightZone = GrLightZoneCreate(GR_LIGHT_ZONE_EXCLUSIVE);
    const u8 none[3] = {};
    for (HGrLight& light : doll->lights) {
        light = GrLightCreateInZone(doll->lightZone, GR_LIGHT_DIRECTIONAL, none, 0);
        GrLightDisable(light);
    }
    FrameSetUserData(frameId, (unsigned_ptr)doll);
    FrameRegisterMessage(frameId, FRAME_MSG_PREPARE);
    // There is no composite yet, so a close-up asked for here goes to pendingFraming. Without a
    // create message the view is 0.
    SetView(*doll, create ? (u32)(unsigned_ptr)create->createParam : 0);
    return doll;
}

void Destroy(FrameId frameId, GmDoll* doll) {
    if (doll) {
        // The lights are closed before the zone they were made in. Clearing the user data at the
        // end makes DollOf give null for later messages.
        for (HGrLight light : doll->lights)
            HandleCloseSafe(light);
        HandleCloseSafe(doll->lightZone);
        CloseComposite(*doll);
        delete doll;
    }
    FrameSetUserData(frameId, 0);
}

}  // namespace

const GmDoll* GmDollGet(FrameId frameId) {
    // The class is checked first, because another class's user data would be read as a GmDoll.
    return FrameHasClass(frameId, GmDollProc) ? DollOf(frameId) : nullptr;
}

int GmDollProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Handled before any user data is read, as this message concerns the class and not a frame.
    // The style has to be added before the default handler gets the message.
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        // The frame system gives its 3-D pass to the frames that clip their children.
        *((const FrameMsgClassCreate*)msg)->styles |= FRAME_STYLE_CLIP_CHILDREN;
        return FrameDefProc(hdr, msg, out);
    }
    if (!hdr->frameId)
        return FrameDefProc(hdr, msg, out);
    GmDoll* doll = DollOf(hdr->frameId);
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            Create(hdr->frameId, (const FrameMsgCreate*)msg);
            return 0;
        case FRAME_MSG_DESTROY:
            Destroy(hdr->frameId, doll);
            return FrameDefProc(hdr, msg, out);
        default:
            break;
    }
    // Create and destroy are dealt with above because they can come without a doll; the cases
    // below all use it.
    if (!doll)
        return FrameDefProc(hdr, msg, out);
    switch (hdr->msgId) {
        case FRAME_MSG_PREPARE:
            if (msg)
                Advance(*doll, ((const FrameMsgPrepare*)msg)->renderElapsed);
            break;
        case FRAME_MSG_DRAW:
            Draw(hdr->frameId, *(const FrameMsgDraw*)msg);
            break;
        case FRAME_MSG_RENDER_3D:
            Render(*doll, hdr->frameId, ((const FrameMsgRender3d*)msg)->renderElapsed);
            return FrameDefProc(hdr, msg, out);
        case GM_DOLL_MSG_HOLD:
            // The argument points to a float, while appearance and view travel in the pointer's
            // own bits and must not be dereferenced. A refused number still returns 1.
            ReadNumber(msg, &doll->hold);
            return 1;
        case GM_DOLL_MSG_SET_APPEARANCE:
            SetAppearance(*doll, (u32)(unsigned_ptr)msg);
            FrameInvalidate(hdr->frameId);
            return 1;
        case GM_DOLL_MSG_SET_SIZE:
            // The size is stored even without a model, and CreatePlayerComposite applies it later.
            if (ReadNumber(msg, &doll->size)) {
                // A scale of 0 would fold the model away.
                if (doll->model && doll->size > 0)
                    ModelSetScale(doll->model, doll->size);
                FrameInvalidate(hdr->frameId);
            }
            return 1;
        case GM_DOLL_MSG_GET_VIEW:
            if (out)
                *(u32*)out = doll->view;
            return 1;
        case GM_DOLL_MSG_SET_VIEW:
            SetView(*doll, (u32)(unsigned_ptr)msg);
            FrameInvalidate(hdr->frameId);
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
