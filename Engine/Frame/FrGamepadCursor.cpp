// The gamepad cursor: an image-control overlay that the left stick moves,
// with the mouse cursor's picture mirrored at its top-right corner, and the
// flicks of the stick that move the focus or snap the cursor onto a frame.
#include <cmath>

#include "Engine/Gr/Gr.h"
#include "FrGamepadLocal.h"

namespace {

// The largest value an i32 can hold, so no other layer number lies above the cursor's.
constexpr i32 CURSOR_LAYER = 0x7fffffff;
constexpr u32 CURSOR_CHILD_CODE = 1;
constexpr u32 CURSOR_ART_FLAGS = 48;
constexpr u32 CURSOR_RENDER_FLAGS = 0x20003e0;
constexpr u32 CURSOR_SORT_ORDER = 11;
constexpr u32 CURSOR_TEX_OP = 7;  // the picture's alpha blends, as the mouse cursor's does
// Each update moves the magnitude towards the stick by elapsed seconds times this, at most by the
// whole difference. At 10 ms that is 0.55 of it; from about 19 ms on the stick's value is taken as
// it is.
constexpr float FLICK_RATE = 55;        // smoothing of the magnitude, per second
constexpr float STICK_IN_MOTION = 0.01f;  // magnitude of a stick in motion
constexpr float SCROLL_RATE = 1.2f;     // wheel units per millisecond at full deflection
// Compared with a squared length, so it stands for a deflection of 0.01.
constexpr float STILL_SQUARED = 0.0001f;

const float TEX_POS[2] = {0, 0};
const float TEX_SIZE[2] = {1, 1};

// The handle is set to null after closing, so a second call on it does nothing. Shutdown and a
// later change of art may both come here.
void CloseHandle(HHandle* handle) {
    if (*handle) {
        HandleClose(*handle);
        *handle = nullptr;
    }
}

HGrMaterial MakeMaterial(HGrTexture texture) {
    const u32 texOp = CURSOR_TEX_OP;
    return GrMaterialCreate(1, &texture, &texOp, nullptr, nullptr, nullptr, CURSOR_RENDER_FLAGS, CURSOR_SORT_ORDER);
}

// The cursor frame puts the mouse cursor's picture at its top-right corner.
int CursorProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &CtlImgProc;
            return 0;
        case FRAME_MSG_PLACE: {
            const FrGamepadState& s = FrGamepad();
            // The cursor frame is created before its child, so it can be placed while there is no
            // overlay yet.
            if (s.overlayFrame && FrameIdIsLive(s.overlayFrame)) {
                const auto* place = (const FrameMsgPlace*)msg;
                const float side = s.overlaySize;
                // Measured from the lower left corner. In a client area of 32 by 32, a side of 16
                // puts the picture at {16, 16}, flush with the top and right edges.
                FrameFromId(s.overlayFrame)
                    ->rect.Place({place->clientWidth - side, place->clientHeight - side}, {side, side},
                                 FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM);
            }
            break;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// The hot spot is given from the top of the picture, while frame positions count from the bottom.
// A height of 32 and a hot spot of {4, 6} give {4, 26}. Without a cursor frame the offset is zero,
// and cursorPos is then the point itself.
FramePoint HotSpotOffset() {
    const FrGamepadState& s = FrGamepad();
    if (!s.cursorFrame)
        return {0, 0};
    return {s.hotSpot.x, s.cursorDims.y - s.hotSpot.y};
}

void PlaceCursorFrame() {
    const FrGamepadState& s = FrGamepad();
    if (s.cursorFrame)
        FrameFromId(s.cursorFrame)->rect.Place(s.cursorPos, s.cursorDims, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM);
}

void DestroyCursorFrame() {
    FrGamepadState& s = FrGamepad();
    // The frame goes before the material and picture it shows. The mirrored mouse picture is kept,
    // as it does not belong to this art.
    if (s.cursorFrame)
        FrameDestroy(s.cursorFrame);
    s.cursorFrame = s.overlayFrame = 0;
    CloseHandle(&s.material);
    CloseHandle(&s.picture);
}

// What lies beyond the dead zone is stretched to the full range, so the cursor starts slowly at
// the edge instead of jumping. With d = 0.05 an input of 0.525 gives 0.475 / 0.95 = 0.5, and the
// sign is kept.
float DeadZone(float v, float d) {
    // A dead zone of the whole range leaves nothing to scale.
    if (std::fabs(v) < d || d >= 1)
        return 0;
    return std::copysign((std::fabs(v) - d) / (1 - d), v);
}

u32 FlickDirection(FramePoint v) {
    // The larger component decides, and a tie goes to the horizontal: {-0.6, 0.6} is a flick to
    // the left.
    if (std::fabs(v.y) <= std::fabs(v.x))
        return v.x < 0 ? FRAME_GAMEPAD_DIR_LEFT : FRAME_GAMEPAD_DIR_RIGHT;
    return v.y < 0 ? FRAME_GAMEPAD_DIR_DOWN : FRAME_GAMEPAD_DIR_UP;
}

bool CanSnapTo(Frame* frame) {
    // A frame must be visible, ask for snapping and take a left click or hover. Its area must not
    // exceed snapArea, so the cursor is not pulled to the middle of large frames.
    if (!frame->state.IsVisibleInTree() || !(frame->gamepad.flags & FRAME_GAMEPAD_SNAP) ||
        !(frame->mouse.m_flags & (FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER)))
        return false;
    const FrameRect& r = frame->rect.frameRect;
    return (r.right - r.left) * (r.top - r.bottom) <= FrGamepad().snapArea;
}

}  // namespace

// ---------------------------------------------------------------------------
// Between the gamepad files
// ---------------------------------------------------------------------------
FramePoint FrGamepadCursorPoint() {
    const FrGamepadState& s = FrGamepad();
    const FramePoint offset = HotSpotOffset();
    return {s.cursorPos.x + offset.x, s.cursorPos.y + offset.y};
}

// The exact reverse of FrGamepadCursorPoint: the point is where the hot spot goes, and cursorPos
// is the frame's lower left corner. Outside gamepad mode the frame moves but the mouse is not
// told.
void FrGamepadMoveCursorTo(FramePoint point) {
    FrGamepadState& s = FrGamepad();
    const FramePoint offset = HotSpotOffset();
    s.cursorPos = {point.x - offset.x, point.y - offset.y};
    PlaceCursorFrame();
    // The pointer frame, where focus moves start, follows the cursor.
    if (s.mode) {
        const FramePoint root = FrameGetRootSize();
        FrameMouseGamepadMove({point.x / root.x, point.y / root.y});
    }
}

FrameRect FrGamepadCursorRect() {
    const FrGamepadState& s = FrGamepad();
    return {s.cursorPos.x, s.cursorPos.y, s.cursorPos.x + s.cursorDims.x, s.cursorPos.y + s.cursorDims.y};
}

void FrGamepadShowCursor(bool shown) {
    const FrGamepadState& s = FrGamepad();
    if (s.cursorFrame)
        FrameShow(s.cursorFrame, shown);
}

void FrGamepadClearSticks() {
    FrGamepadState& s = FrGamepad();
    s.left = s.right = {0, 0};
    s.magnitude = 0;
    // The next call of FrGamepadFlicks then starts afresh: it only arms the detection and asks for
    // a snap if the pointer is over a frame.
    s.flickStarted = false;
    s.flickState = FLICK_ARMED;
    s.flickTimer = 0;
    s.flickFrame = nullptr;
    s.flickVector = {0, 0};
    s.snapDue = false;
    s.currentSpeed = 0;
}

// Follows the left stick from rest to rest. Motion starts the timer, passing the threshold makes
// it a possible flick, and the return to rest decides. Returns true when it has moved the focus or
// snapped the cursor, and the caller then skips the stick movement.
bool FrGamepadFlicks(u32 elapsedMs) {
    FrGamepadState& s = FrGamepad();
    const float t = (float)elapsedMs / 1000;
    const float stick = std::sqrt(s.left.x * s.left.x + s.left.y * s.left.y);
    s.magnitude += (stick - s.magnitude) * std::fmin(t * FLICK_RATE, 1.0f);
    Frame* pointer = FrGamepadPointerFrame();
    bool flick = false;
    if (!s.flickStarted) {
        s.flickStarted = true;
        s.flickState = FLICK_ARMED;
        s.snapDue = pointer != nullptr;
    } else if (s.flickState == FLICK_ARMED) {
        if (s.magnitude >= STICK_IN_MOTION) {
            s.flickTimer = 0;
            // The frame under the pointer at the start is remembered, to tell at the end whether
            // the cursor has left it.
            s.flickFrame = pointer;
            s.flickState = FLICK_MOVING;
        }
    } else if (s.magnitude >= STICK_IN_MOTION) {
        s.flickTimer += t;
        if (s.magnitude >= s.flickThreshold) {
            s.flickState = FLICK_PAST_THRESHOLD;
            // Updated only while past the threshold, so the direction comes from the strong part
            // of the movement and not from the stick's way back. The state stays past the
            // threshold until the stick rests.
            s.flickVector = s.left;
        }
    } else {
        const u32 was = s.flickState;
        s.flickState = FLICK_ARMED;
        // The stick came to rest over another frame, so the cursor should settle on it.
        if (pointer && pointer != s.flickFrame)
            s.snapDue = true;
        // With a threshold of 0.8 and a time of 0.3, a push to 0.9 that is back in 0.2 seconds is
        // a flick, while one of 0.5 seconds only moved the cursor. It also fails if the pointer
        // has left the frame it started on.
        if (was == FLICK_PAST_THRESHOLD && s.flickTimer <= s.flickTime) {
            Frame* remembered = s.flickFrame;
            s.flickFrame = nullptr;
            flick = !remembered || pointer == remembered;
        }
    }
    if (flick && FrameGamepadMoveFocus(FlickDirection(s.flickVector)))
        return true;
    if (!s.snapDue)
        return false;
    s.snapDue = false;
    // Fetched again, because the attempt to move the focus may have changed or destroyed the frame
    // under the pointer.
    pointer = FrGamepadPointerFrame();
    if (!pointer || !CanSnapTo(pointer))
        return false;
    FrGamepadPlaceCursor(pointer);
    return true;
}

void FrGamepadMoveByStick(u32 elapsedMs) {
    FrGamepadState& s = FrGamepad();
    const float t = (float)elapsedMs;
    FramePoint v = {DeadZone(s.left.x, s.deadZone[0]), DeadZone(s.left.y, s.deadZone[1])};
    const float squared = v.x * v.x + v.y * v.y;
    const float r = squared <= STILL_SQUARED ? 0 : std::sqrt(squared);
    // The cube gives fine control near the center. At speed 1 a deflection of 0.5 means 0.125
    // units per millisecond, so 2 units in 16 ms, and full deflection means 16.
    const float target = r * r * r * s.speed;
    if (target > 0) {
        // Acceleration limits only the gain in speed, per second; slowing down takes effect at
        // once. An acceleration of 0 means no limit.
        if (target > s.currentSpeed && s.acceleration > 0)
            s.currentSpeed = std::fmin(target, s.currentSpeed + s.acceleration * t / 1000);
        else
            s.currentSpeed = target;
        // Dividing by r takes the length out of v, so only its direction counts and the speed is
        // not applied twice. target is above 0 only if r is, so there is no division by zero.
        const float step = s.currentSpeed * t / r;
        const FramePoint root = FrameGetRootSize();
        FramePoint p = FrGamepadCursorPoint();
        // The hot spot is kept inside the root, not the whole picture, so it can reach each edge.
        p.x = std::fmin(std::fmax(p.x + v.x * step, 0.0f), root.x);
        p.y = std::fmin(std::fmax(p.y + v.y * step, 0.0f), root.y);
        FrGamepadMoveCursorTo(p);
    } else {
        // The next movement accelerates from rest again.
        s.currentSpeed = 0;
    }
    // The right stick has no dead zone here. A deflection of 0.5 for 10 ms scrolls by 6 wheel
    // units.
    if (s.right.x != 0 || s.right.y != 0)
        FrameMouseGamepadScroll({s.right.x * t * SCROLL_RATE, s.right.y * t * SCROLL_RATE});
}

void FrGamepadCursorShutdown() {
    FrGamepadState& s = FrGamepad();
    CloseHandle(&s.mirrored);
    CloseHandle(&s.material);
    CloseHandle(&s.picture);
}

// ---------------------------------------------------------------------------
// API
// ---------------------------------------------------------------------------
void FrameGamepadSetCursorPicture(HGrTexture texture) {
    FrGamepadState& s = FrGamepad();
    CloseHandle(&s.mirrored);
    // The material is kept even if there is no overlay yet; FrameSetGamepadCursorArt uses it when
    // it creates one. A null texture leaves the overlay without a picture.
    if (texture)
        s.mirrored = MakeMaterial(texture);
    if (s.overlayFrame) {
        const float dims[2] = {s.overlaySize, s.overlaySize};
        CtlImgSetImage(s.overlayFrame, s.mirrored, dims, TEX_POS, TEX_SIZE);
    }
}

void FrameSetGamepadCursorArt(const wchar* artFilename, const u32 dims[2], const u32 hotSpot[2], float overlaySize) {
    ASSERTMSG(dims && hotSpot, "dims && hotSpot");
    ASSERTMSG(overlaySize > 0, "overlaySize > 0");
    FrGamepadState& s = FrGamepad();
    if (!s.enabled)
        return;
    // The cursor point stays where it was.
    const FramePoint point = FrGamepadCursorPoint();
    DestroyCursorFrame();
    s.cursorDims = {(float)dims[0], (float)dims[1]};
    s.hotSpot = {(float)hotSpot[0], (float)hotSpot[1]};
    s.overlaySize = overlaySize;
    if (artFilename) {
        s.picture = GrTextureCreateFromFile(artFilename, CURSOR_ART_FLAGS);
        if (!s.picture)
            LogMsg(LOG_ERROR, u"Frame: gamepad cursor art %s not loaded", artFilename);
    }
    // Without a file name, or if loading failed, there is no cursor frame, and gamepad mode cannot
    // be on.
    if (s.picture) {
        s.material = MakeMaterial(s.picture);
        // Created hidden outside the mode; SwitchOn shows it later.
        const u32 styles = s.mode ? (u32)FRAME_STYLE_OVERLAY : (u32)(FRAME_STYLE_OVERLAY | FRAME_STYLE_HIDDEN);
        s.cursorFrame = FrameCreate(0, styles, 0, &CursorProc, nullptr, nullptr);
        s.overlayFrame = FrameCreate(s.cursorFrame, 0, CURSOR_CHILD_CODE, &CtlImgProc, nullptr, nullptr);
        ASSERTMSG(s.overlayFrame, "overlayId");
        const float size[2] = {s.cursorDims.x, s.cursorDims.y};
        CtlImgSetImage(s.cursorFrame, s.material, size, TEX_POS, TEX_SIZE);
        const float overlay[2] = {overlaySize, overlaySize};
        CtlImgSetImage(s.overlayFrame, s.mirrored, overlay, TEX_POS, TEX_SIZE);
        FrameSetLayer(s.cursorFrame, CURSOR_LAYER);
    }
    // Uses the new offset, which is zero if no frame was made. A point of {100, 100} with an
    // offset of {4, 26} puts the frame at {96, 74}.
    s.cursorPos = {point.x - HotSpotOffset().x, point.y - HotSpotOffset().y};
    PlaceCursorFrame();
    // Having a cursor frame is one of the conditions of the mode, and it may just have changed
    // either way.
    FrGamepadUpdateMode();
}

float FrameGamepadCursorRadius() {
    const FrGamepadState& s = FrGamepad();
    if (!s.cursorFrame)
        return 1.0f;
    // Half the shorter side: a cursor of 32 by 48 gives 16.
    return std::fmin(s.cursorDims.x, s.cursorDims.y) / 2;
}

void FrameSetGamepadCursorSpeed(float speed, float acceleration) {
    FrGamepadState& s = FrGamepad();
    if (!s.enabled)
        return;
    // Negative values become 0. A speed of 0 stops the cursor, while an acceleration of 0 lets it
    // reach its speed at once.
    s.speed = std::fmax(speed, 0.0f);
    s.acceleration = std::fmax(acceleration, 0.0f);
}

void FrameSetGamepadDeadZone(const float deadZone[2]) {
    ASSERTMSG(deadZone, "deadZone");
    FrGamepadState& s = FrGamepad();
    if (!s.enabled)
        return;
    // One value for each axis, horizontal first. They are stored as given, and DeadZone copes with
    // values of 1 and above.
    s.deadZone[0] = deadZone[0];
    s.deadZone[1] = deadZone[1];
}

void FrameSetGamepadFlickParams(float threshold, float time, float area) {
    FrGamepadState& s = FrGamepad();
    if (!s.enabled)
        return;
    s.flickThreshold = std::fmax(threshold, 0.0f);
    s.flickTime = std::fmax(time, 0.0f);
    // The area is not limited to 0: a negative one turns snapping off, since no frame's area is
    // that small.
    s.snapArea = area;
}

void FrameMoveGamepadCursor(FramePoint point) {
    // Works outside gamepad mode too. The point is in root units and, unlike the stick's movement,
    // is not held inside the root here.
    if (FrGamepad().enabled)
        FrGamepadMoveCursorTo(point);
}
