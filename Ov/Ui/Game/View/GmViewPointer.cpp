// The pointer and the stick on the 3D scene: clicks select and interact with
// agents or walk, drags turn the camera, the wheel zooms, and what is dropped
// on the scene is dropped or used. Every fourth frame the agent under the
// cursor becomes the hover agent and picks the cursor.
#include <cmath>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameGamepad.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameTree.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Cinematic/CinematicCli.h"
#include "Ov/Const/Const.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/Manifest/MissionManifest.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/AgentText/GmAgentText.h"
#include "Ov/Ui/UiInput.h"
#include "Ov/Ui/Game/Cam/GmCam.h"
#include "Ov/Ui/Game/Controls/GmApi.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmInteractCore.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"
#include "Ov/Ui/Game/Walk/GmWalk.h"

namespace {

constexpr u32 AV_TYPE_CHAR = 219;
constexpr u32 AV_TYPE_ITEM = 1024;
constexpr u32 AV_CHAR_FLAG_DOWN = 0x10;
constexpr u32 ALLEGIANCE_FOE = 3;

// Agents under the pointer: while something is dragged over the scene only
// the kinds it may be dropped on.
constexpr u32 PICK_OBSERVING = 0x40026DB;
// The playing masks are the observing ones plus the bit 0x2000000: 0x40026DB becomes 0x60026DB
// here, and 0x200 becomes 0x2000200 for drags. The drag masks are subsets of the full ones, so a
// drag only narrows what can be picked.
constexpr u32 PICK_PLAYING = 0x60026DB;
constexpr u32 PICK_DRAG_OBSERVING = 0x200;
constexpr u32 PICK_DRAG_PLAYING = 0x2000200;
constexpr u32 PICK_FOLLOW = 219;
// A privileged player's click with these buttons held follows the character.
constexpr u32 FOLLOW_BUTTONS = 0x7;
constexpr u32 MAP_NO_CLICK_WALK = 467;
constexpr u32 VIEW_FLAGS_NO_CLICK_WALK = (u32)GM_VIEW_FLAG_PREF23_OFF | (u32)GM_VIEW_FLAG_NO_ACTIONS;

constexpr float WHEEL_NOTCH = 120;
constexpr u32 BUTTON_LEFT = 0;
constexpr u32 BUTTON_MIDDLE = 1;
constexpr u32 BUTTON_RIGHT = 2;
constexpr u32 STICK_WALK = 1;
constexpr u32 STICK_CAMERA = 2;

// Failed interactions in maps where the player may be lost before a hint.
constexpr u32 MAP_TYPE_HINT_A = 7;
constexpr u32 MAP_TYPE_HINT_B = 11;
constexpr u32 MAP_FLAG_NO_RETRY_HINT = 0x40000;
constexpr float RETRIES_FOR_HINT = 5;
constexpr TextId TEXT_RETRY_HINT = 2243;
constexpr u32 RETRY_HINT_MS = 15000;
constexpr u32 RETRY_HINT_VALUE5 = 18;

// The gamepad button's glyph over an agent.
constexpr float PROMPT_SIZE = 16;
constexpr u32 PROMPT_LAYER = 6;

constexpr u32 ANNOUNCE_DOWN = 0;
constexpr u32 ANNOUNCE_TARGET = 10;

// Drags over the scene and what the view answers.
enum : u32 {
    DRAG_COMPASS = 0,
    DRAG_GOLD = 3,
    DRAG_ITEM = 5,
    DRAG_BAG_ITEM = 6,
    DRAG_CART_ITEM = 7,
    DRAG_SKILL = 8,
    DRAG_KIND_9 = 9,
    DRAG_KIND_10 = 10,
    DRAG_ON_AGENT = 15,
};
constexpr i32 DROP_ACCEPT = 5;
constexpr u32 ITEM_FLAG_NO_DROP = 0x100;
constexpr u32 ITEM_FLAG_TAKES_DROP = 0x4;
constexpr u32 SKILL_FROM_OUTSIDE_BAR = 8;
constexpr TextId TEXT_GOLD_DROP_TITLE = 809;
constexpr TextId TEXT_GOLD_DROP_PROMPT = 808;
constexpr u32 BAG_INDEX_NONE = 21;
constexpr u32 COMPASS_MSG_DROP = 85;

// The cursors over agents (art files of the game data).
constexpr u32 CURSOR_ART_SELECT = 9076;
constexpr u32 CURSOR_ART_ENEMY = 9077;
constexpr u32 CURSOR_HOT_SPOT[2] = {0, 0};
constexpr u32 CURSOR_FRAMES = 4;
enum Cursor : u32 { CURSOR_NONE, CURSOR_SELECT, CURSOR_ENEMY };

// A left press on the ground walks when it is let go or held still this
// long; moved further than this many pixels first, it is a drag that turns
// the camera and never walks.
constexpr u32 PRESS_HOLD_MS = 750;
constexpr float PRESS_DRAG_PIXELS = 4;

// What the pointer remembers between messages and rendered frames. The mouse handlers write the
// press and drag fields, GmViewCursorStep reads them and keeps the pick and the cursor, and
// GmViewPointerReset clears all of it.
struct Pointer {
    u32 captured = 0;  // the buttons held on the scene
    u32 frames = 0;
    u32 pick = 0;
    Cursor cursor = CURSOR_NONE;
    // The left press: where it went down, its time while its walk waits,
    // and the last point of its drag.
    bool leftHeld = false;
    // Once set, it stays set until the left button is pressed again or let go, so moving back to
    // the press point does not turn a drag into a click.
    bool leftDrag = false;
    bool dragLooks = false;  // the drag put the camera into free look
    // Zero means that no walk is waiting, so a real start time must never be stored as zero.
    u32 walkPendingSince = 0;
    Vec2 pressAt = {0, 0};
    Vec2 dragAt = {0, 0};
};
Pointer s_pointer;

// True for a click that is not a double click, whatever other flags are set. A selection without
// the click flag, such as 0, is not single and is treated like a double click.
bool Single(u32 selectFlags) {
    return (selectFlags & (UiMsgGameSelect::FLAG_DBL_CLICK | UiMsgGameSelect::FLAG_DUE_TO_CLICK)) ==
           UiMsgGameSelect::FLAG_DUE_TO_CLICK;
}

bool IsFriendlyAllegiance(u32 allegiance) {
    return allegiance == 1 || allegiance == 2 || allegiance == 4 || allegiance == 5;
}

// Follows the drag flag that DropQuery raises and OnMouseMove clears, so the pick made in
// GmViewCursorStep changes with what the pointer is doing.
u32 PickFilter() {
    if (GmViewGetState().flags & GM_VIEW_FLAG_DRAG_HOVER)
        return GmViewGetState().observing ? PICK_DRAG_OBSERVING : PICK_DRAG_PLAYING;
    return GmViewGetState().observing ? PICK_OBSERVING : PICK_PLAYING;
}

// Leaves the drag flag out on purpose: it stands until the next mouse move, and a click that comes
// before that move must still find every kind it can select.
u32 ClickFilter() {
    return GmViewGetState().observing ? PICK_OBSERVING : PICK_PLAYING;
}

void SetCursor(FrameId view, Cursor cursor) {
    if (cursor == CURSOR_NONE) {
        FrameResetCursor(view);
        return;
    }
    const UiCtlArtName art(cursor == CURSOR_ENEMY ? CURSOR_ART_ENEMY : CURSOR_ART_SELECT);
    FrameSetCursorArt(view, art.name, CURSOR_HOT_SPOT);
}

// The agent is validated before its type is asked, and the type before its allegiance, because
// only characters are asked for one. Zero or an agent that has gone gives no cursor.
Cursor CursorFor(u32 agent) {
    if (!agent || !AvValidate(agent))
        return CURSOR_NONE;
    if (AvGetType(agent) == AV_TYPE_CHAR && AvCharGetAllegiance(agent) == ALLEGIANCE_FOE)
        return CURSOR_ENEMY;
    return CURSOR_SELECT;
}

void NoteCursor(const FrameMouseEvent& event) {
    GmViewState& view = GmViewGetState();
    if (view.lastCursor.x != event.x || view.lastCursor.y != event.y)
        view.flags |= GM_VIEW_FLAG_CURSOR_MOVED;
    view.lastCursor = {event.x, event.y};
}

// Declared early because OnMouseDown needs it; the body stands further down, beside
// GmViewSelectAtPoint, its other caller.
bool SelectOrGround(FrameId view, const FrameMouseEvent& click);

// Screen pixels between two points of the view (normalised, y up).
Vec2 PixelDelta(const Vec2& from, const Vec2& to) {
    const FramePoint root = FrameGetRootSize();
    // The view is two units across and two high, hence the half, and y is turned round because
    // pixels count downwards. On a 1920 by 1080 root, a move of 0.01 on both axes gives 9.6 and
    // -5.4.
    return {(to.x - from.x) * root.x * 0.5f, (from.y - to.y) * root.y * 0.5f};
}

// The waiting walk of a left press starts: the moving button goes down at
// the press's point, as a click on the ground.
void StartPendingWalk() {
    // Cleared first so that one press starts one walk: when GmViewCursorStep has already started
    // it for a held press, OnMouseUp finds zero and only ends it.
    s_pointer.walkPendingSince = 0;
    GmCamNoteActionClick();
    GmWalkMouseDownAt(s_pointer.pressAt);
}

// A left press alone selects or prepares a walk, a left press with another button held walks at
// once, and the middle and right buttons drag the camera. The event's buttonState must already
// include the button that went down, since the tests below compare against it.
void OnMouseDown(FrameId view, const FrameMouseEvent& event) {
    s_pointer.captured = event.buttonState;
    if (event.button == BUTTON_LEFT) {
        s_pointer.leftHeld = true;
        s_pointer.leftDrag = false;
        s_pointer.walkPendingSince = 0;
        // Both points start together, so the drag distance and the first camera turn are measured
        // from the press.
        s_pointer.pressAt = s_pointer.dragAt = {event.x, event.y};
        if (event.buttonState == 1u << BUTTON_LEFT) {
            if (SelectOrGround(view, event)) {
                // The target is shown at the press, although the walk itself starts only on
                // release or after the hold.
                GmWalkShowTargetAt(s_pointer.pressAt);
                const u32 now = TimeGetMs();
                // The clock can read 0, which would mean that no walk waits; 1 stands in for it at
                // the cost of one millisecond.
                s_pointer.walkPendingSince = now ? now : 1;
            }
        } else if (GmViewIsPlaying()) {
            GmViewCloseInteractionDialogs(view);
            GmWalkMouseDown();
        }
    }
    // The middle and the right button each drag the camera unless the other
    // one already does.
    const bool drag = (event.button == BUTTON_MIDDLE && !(event.buttonState & 1u << BUTTON_RIGHT)) ||
                      (event.button == BUTTON_RIGHT && !(event.buttonState & 1u << BUTTON_MIDDLE));
    // With the middle button held, a right press arrives with buttonState 6; the middle bit, 2, is
    // set, so the mode is not switched on a second time.
    if (drag) {
        GmCamSetMode(GM_CAM_MODE_MOUSE_DRAG, 1);
        FrameCaptureButton(event.button);
    }
    if (GmViewIsPlaying())
        GmWalkMouseButtons(event.buttonState, 1);
}

// OnPointer sends releases here even during a cinematic or under the world map, where presses are
// ignored, so a button let go there does not stay recorded as held.
void OnMouseUp(const FrameMouseEvent& event) {
    s_pointer.captured = event.buttonState;
    if (event.button == BUTTON_MIDDLE || event.button == BUTTON_RIGHT)
        GmCamSetMode(GM_CAM_MODE_MOUSE_DRAG, 0);
    if (event.button == BUTTON_LEFT) {
        // A short click walks here. The press is handed on before GmWalkMouseUp below, so the walk
        // sees down and then up, in that order.
        if (s_pointer.walkPendingSince && GmViewIsPlaying())
            StartPendingWalk();
        s_pointer.walkPendingSince = 0;
        // Free look is ended only if this drag began it; one that was already on before the press
        // stays on.
        if (s_pointer.dragLooks)
            GmCamSetFreeLook(0);
        s_pointer.leftHeld = s_pointer.leftDrag = s_pointer.dragLooks = false;
    }
    if (event.button == BUTTON_LEFT && GmViewIsPlaying())
        GmWalkMouseUp();
    if (GmViewIsPlaying())
        GmWalkMouseButtons(event.buttonState, 0);
}

void OnMouseMove(const FrameMouseEvent& event) {
    GmViewState& view = GmViewGetState();
    NoteCursor(event);
    // A plain move ends the drag hover and decides afresh whether the cursor is over the view.
    // Without this the narrow drag filter would outlive the drag.
    view.flags = (view.flags & ~(GM_VIEW_FLAG_CURSOR_OVER | GM_VIEW_FLAG_DRAG_HOVER)) |
                 (event.under ? (u32)GM_VIEW_FLAG_CURSOR_OVER : 0u);
    const Vec2 point = {event.x, event.y};
    // The left button alone is not captured, so its drag turns the camera
    // from the pointer's moves; the drag's press walks nowhere.
    if (s_pointer.leftHeld && event.buttonState == 1u << BUTTON_LEFT && std::isfinite(point.x) &&
        std::isfinite(point.y)) {
        if (!s_pointer.leftDrag) {
            const Vec2 moved = PixelDelta(s_pointer.pressAt, point);
            // Squared lengths are compared, which saves the root. On a root 1920 pixels wide, a
            // sideways move of 0.004 is 3.84 pixels and still a click; 0.005 is 4.8 pixels and
            // becomes a drag.
            s_pointer.leftDrag = moved.x * moved.x + moved.y * moved.y > PRESS_DRAG_PIXELS * PRESS_DRAG_PIXELS;
            if (s_pointer.leftDrag) {
                // The drag looks round; she keeps her facing.
                s_pointer.walkPendingSince = 0;
                s_pointer.dragLooks = !GmCamIsFreeLook();
                if (s_pointer.dragLooks)
                    GmCamSetFreeLook(1);
            }
        }
        if (s_pointer.leftDrag) {
            // Each move turns the camera by the step since the last one. The first step runs from
            // the press point, so the pixels spent on reaching the threshold are not lost.
            GmCamRotate(GM_CAM_BUTTON_ROTATE, PixelDelta(s_pointer.dragAt, point));
            s_pointer.dragAt = point;
            // The walk is not told of moves that belong to a camera drag.
            return;
        }
    }
    if (GmViewIsPlaying())
        GmWalkMouseMove(point);
}

void OnWheel(const FrameMouseEvent& event) {
    if (const float notches = GmViewWheelNotches(event.wheelDelta))
        GmCamZoom(notches);
}

void OnStick(FrameId view, const FrameMsgGamepadStick& stick) {
    // The camera stick also works while observing; the walking stick needs a playing view and
    // closes the interaction dialogs first.
    if (stick.binding == STICK_CAMERA) {
        GmCamSetRotateInput({stick.x, stick.y});
    } else if (stick.binding == STICK_WALK && GmViewIsPlaying()) {
        GmViewCloseInteractionDialogs(view);
        GmWalkSetStick({stick.x, stick.y});
    }
}

// Copies the bytes, so the drag's data need not be aligned. No data gives 0, which Drop takes as
// no item.
u32 FirstWord(const void* data) {
    u32 word = 0;
    if (data)
        std::memcpy(&word, data, sizeof(word));
    return word;
}

// Answers whether a drag may be dropped at this point: 0 refuses, and the other values differ by
// kind. It changes view state only for DRAG_ON_AGENT, where it keeps the hover pick going during
// the drag.
i32 DropQuery(const FrameDragEvent& drag) {
    GmViewState& view = GmViewGetState();
    const bool explorable = GmViewIsExplorable() && !GmViewIsCinematic();
    switch (drag.dragType) {
        case DRAG_COMPASS:
            return 1;
        case DRAG_GOLD:
            return explorable ? DROP_ACCEPT : 0;
        case DRAG_ITEM: {
            const ItemData* data = ItemCliGetData(FirstWord(drag.data));
            return explorable && data && !(data->flags & ITEM_FLAG_NO_DROP) ? DROP_ACCEPT : 0;
        }
        case DRAG_BAG_ITEM: {
            u32 bagIndex = BAG_INDEX_NONE;
            u32 items = 0;
            ItemCliGetContainerBag(FirstWord(drag.data), &bagIndex, &items);
            // A bag is accepted only when it is empty and its index is not 0.
            return explorable && bagIndex && !items ? DROP_ACCEPT : 0;
        }
        case DRAG_CART_ITEM:
            return DROP_ACCEPT;
        case DRAG_SKILL: {
            u32 skill[3] = {};
            // The data of a skill drag must hold three words, as twelve bytes are read; the third
            // is the one that tells where the skill came from.
            if (drag.data)
                std::memcpy(skill, drag.data, sizeof(skill));
            if (view.outpost && skill[2] != SKILL_FROM_OUTSIDE_BAR)
                return DROP_ACCEPT;
            // Leaves the answer that is already there. The pointer can be read because OnPointer
            // calls DropQuery only when resultOut is set.
            return *drag.resultOut;
        }
        case DRAG_KIND_9:
            return DRAG_KIND_9;
        case DRAG_KIND_10:
            return DRAG_KIND_10;
        case DRAG_ON_AGENT: {
            const FrameMouseEvent at = {{0}, 0, drag.x, drag.y, 1, 0, 0};
            // Only x and y of this made-up event are used, to record the pointer as a mouse move
            // would.
            NoteCursor(at);
            view.flags |= GM_VIEW_FLAG_CURSOR_OVER | GM_VIEW_FLAG_DRAG_HOVER;
            // This is the hover agent of an earlier GmViewCursorStep, so the answer can trail the
            // pointer by a few frames; the flags just set steer the next pick.
            const u32 hover = AvGetHover();
            if (hover && AvValidate(hover) && AvGetType(hover) == AV_TYPE_ITEM) {
                const ItemData* data = ItemCliGetData(AvItemGetItemId(hover));
                if (data && (data->flags & ITEM_FLAG_TAKES_DROP))
                    return DRAG_ON_AGENT;
            }
            return 0;
        }
        default:
            return 0;
    }
}

// Carries out a drop by its kind. Cart items, skills and kinds 9 and 10 get an answer from
// DropQuery but have no case here, so dropping them on the scene does nothing in this method.
void Drop(FrameId view, const FrameDragEvent& drag) {
    switch (drag.dragType) {
        case DRAG_COMPASS:
            if (const FrameId compass = FrameGetChild(view, GM_WINDOW_COMPASS))
                FrameSendMessage(compass, COMPASS_MSG_DROP, &drag, nullptr);
            break;
        case DRAG_GOLD:
            // The last coin goes without asking how many.
            if (ItemCliGetGold() < 2)
                CharCliDropGold(1);
            else
                GmGoldDlgOpen(view, GM_WINDOW_GOLD_DROP, TEXT_GOLD_DROP_TITLE, TEXT_GOLD_DROP_PROMPT);
            break;
        case DRAG_ITEM:
        case DRAG_BAG_ITEM:
            if (const u32 item = FirstWord(drag.data))
                GmViewDropItemPrompt(view, item);
            break;
        case DRAG_ON_AGENT: {
            const u32 hover = AvGetHover();
            if (hover && AvValidate(hover))
                CharCliUseOnAgent(hover, FirstWord(drag.data));
            break;
        }
        default:
            break;
    }
}

// Targets the agent, reports it, notes the click for the camera and then tries to interact. An
// agent that is not valid, for example from a player who has none in view, ends the selection
// before anything changes.
void SelectAgent(u32 agent, u32 player, u32 flags) {
    if (!AvValidate(agent))
        return;
    AvSetTarget(agent);
    if (!(GmViewGetState().flags & GM_VIEW_FLAG_NO_ACTIONS))
        GmViewReportSelection(agent, player);
    if (flags & UiMsgGameSelect::FLAG_DUE_TO_CLICK)
        GmCamNoteSelectClick();
    // The guard is required: GmViewGetInteraction asserts that FLAG_NO_INTERACT never reaches it.
    if (!(flags & UiMsgGameSelect::FLAG_NO_INTERACT))
        GmViewInteract(agent, 0, flags);
}

// GmViewInteract calls this for each action 0, so it counts attempts and does not learn their
// outcome. Only the two map types above count, and a map's own flag can opt out.
void CountFailedInteraction() {
    const u32 map = MissionCliGetMapId();
    const u32 type = MissionCliGetMapType(map);
    if (type != MAP_TYPE_HINT_A && type != MAP_TYPE_HINT_B)
        return;
    const MissionClientData* data = ConstMissionGetClientData(map);
    if (data && (data->words[CONST_MISSION_WORD_FLAGS] & MAP_FLAG_NO_RETRY_HINT))
        return;
    GmViewState& view = GmViewGetState();
    view.interactionRetries += 1;
    // The first four calls return here; the fifth goes on to the hint and starts the count again.
    if (view.interactionRetries < RETRIES_FOR_HINT)
        return;
    // Reset before the visibility test, so a player who has hidden hints also begins again from
    // zero instead of passing the threshold on every further attempt.
    view.interactionRetries = 0;
    if (view.visibility[GM_WINDOW_HINT] & (1u << GM_SHOW_TYPE_PLAYER))
        return;
    const UiMsgHint hint = {UiMsgHint::HINT_ID_BIT_CLIENT, {TextFromId(TEXT_RETRY_HINT), nullptr, nullptr},
                            {0, 0, 0}, RETRY_HINT_MS, RETRY_HINT_VALUE5};
    FrameBroadcastMessage(UI_MSG_CHAR_HINT, &hint, nullptr);
}

}  // namespace

// Less than one notch gives 0 and is not saved up, while larger turns keep their fraction: 60
// gives 0, 180 gives 1.5 and -240 gives -2.
float GmViewWheelNotches(float delta) {
    // A NaN compares false and zooms nothing.
    return std::fabs(delta) >= WHEEL_NOTCH ? delta / WHEEL_NOTCH : 0;
}

u32 GmViewGetCursorArt() {
    switch (s_pointer.cursor) {
        case CURSOR_SELECT:
            return CURSOR_ART_SELECT;
        case CURSOR_ENEMY:
            return CURSOR_ART_ENEMY;
        default:
            return 0;
    }
}

bool GmViewIsCinematic() {
    return CinematicCliIsPlaying();
}

// The flag alone is not enough, since the window can exist and be hidden. The frame is tested
// first because the child is looked up under it.
bool GmViewIsWorldMapShown() {
    const GmViewState& view = GmViewGetState();
    return (view.flags & GM_VIEW_FLAG_WORLD_MAP) && view.frame &&
           FrameIsShown(FrameGetChild(view.frame, GM_WINDOW_WORLD_MAP));
}

// Clears only this state; neither the camera nor the walk is told.
void GmViewPointerReset() {
    s_pointer = {};
}

// Returns 1 for a message dealt with here and 0 for the rest. A change of gamepad mode returns 0
// although it is acted on.
int GmViewOnPointer(FrameId view, u32 msgId, const void* msg, void* out) {
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            if (!GmViewIsWorldMapShown() && !GmViewIsCinematic())
                OnMouseDown(view, *(const FrameMouseEvent*)msg);
            return 1;
        case FRAME_MSG_MOUSE_UP:
            OnMouseUp(*(const FrameMouseEvent*)msg);
            return 1;
        case FRAME_MSG_MOUSE_MOVE:
            OnMouseMove(*(const FrameMouseEvent*)msg);
            return 1;
        case FRAME_MSG_MOUSE_DELTA: {
            const FrameMouseEvent& event = *(const FrameMouseEvent*)msg;
            // Here x and y are the movement itself, not a position, so they go to the camera
            // without PixelDelta.
            GmCamRotate(event.buttonState, {event.x, event.y});
            return 1;
        }
        case FRAME_MSG_WHEEL:
            if (!GmViewIsWorldMapShown() && !GmViewIsCinematic())
                OnWheel(*(const FrameMouseEvent*)msg);
            return 1;
        case FRAME_MSG_GAMEPAD_STICK:
            if (!GmViewIsCinematic()) {
                OnStick(view, *(const FrameMsgGamepadStick*)msg);
                if (out)
                    *(u32*)out = 1;
            }
            return 1;
        case FRAME_MSG_GAMEPAD_MODE:
            if (!GmViewIsCinematic() && GmViewIsPlaying()) {
                // Both sticks are set to rest, so that the last values they sent do not go on
                // turning the camera or walking after the change.
                GmCamSetRotateInput({0, 0});
                GmWalkSetStick({0, 0});
            }
            return 0;
        case FRAME_MSG_DRAG_OVER: {
            const FrameDragEvent& drag = *(const FrameDragEvent*)msg;
            if (drag.resultOut)
                *drag.resultOut = DropQuery(drag);
            return 1;
        }
        case FRAME_MSG_DROP:
            Drop(view, *(const FrameDragEvent*)msg);
            return 1;
        default:
            return 0;
    }
}

// Runs once for each scene drawn, from GmViewOnRender after the agent views. The held press is
// checked on every call, while picking waits for every fourth, so the hold is not timed in steps
// of four frames.
void GmViewCursorStep() {
    GmViewState& view = GmViewGetState();
    if (!view.frame)
        return;
    // A press held still walks as a click would, and the walk's hold takes
    // over from there.
    if (s_pointer.walkPendingSince && TimeGetMs() - s_pointer.walkPendingSince >= PRESS_HOLD_MS &&
        GmViewIsPlaying())
        StartPendingWalk();
    if (GmViewIsCinematic()) {
        FrameResetCursor(view.frame);
        s_pointer.cursor = CURSOR_NONE;
        return;
    }
    // Calls 1 to 3 return here and call 4 picks, then 8, 12 and so on. The counter may wrap
    // without harm, since its range is a multiple of four.
    if (++s_pointer.frames % CURSOR_FRAMES)
        return;
    if (view.flags & GM_VIEW_FLAG_CURSOR_OVER) {
        const float point[2] = {view.lastCursor.x, view.lastCursor.y};
        s_pointer.pick = AvPickAgent(PickFilter(), point);
    } else {
        s_pointer.pick = 0;
    }
    const u32 buttons = 1u << BUTTON_LEFT | 1u << BUTTON_MIDDLE | 1u << BUTTON_RIGHT;
    // The pick becomes the hover agent only if the cursor has moved, AGENT_HOVERED is not set and
    // no button is held, so turning the camera does not change the hover agent as the scene passes
    // under the pointer.
    if ((view.flags & (GM_VIEW_FLAG_CURSOR_MOVED | GM_VIEW_FLAG_AGENT_HOVERED)) == GM_VIEW_FLAG_CURSOR_MOVED &&
        !(s_pointer.captured & buttons))
        AvSelectHover(s_pointer.pick);
    const Cursor cursor = CursorFor(s_pointer.pick);
    // The frame is told only when the kind changes; moving from one foe to another keeps the same
    // art.
    if (cursor != s_pointer.cursor) {
        s_pointer.cursor = cursor;
        SetCursor(view.frame, cursor);
    }
}

namespace {

// A click's selection at a point: an agent there is selected; true when the
// click falls on the ground where the character may walk.
bool SelectOrGround(FrameId view, const FrameMouseEvent& click) {
    // The handler of raw points stops bad numbers here, before any dialog closes or focus moves.
    // Past this line both happen even when the click finds nothing.
    if (!std::isfinite(click.x) || !std::isfinite(click.y))
        return false;
    GmViewCloseInteractionDialogs(view);
    FrameSetFocus(0);
    const float point[2] = {click.x, click.y};
    // All three buttons must be down, 1, 2 and 4 making 7. OnMouseDown calls with the left button
    // alone, so this can be met only through GmViewSelectAtPoint.
    if (MissionCliHasPrivilege() && (click.buttonState & FOLLOW_BUTTONS) == FOLLOW_BUTTONS) {
        if (const u32 agent = AvPickAgent(PICK_FOLLOW, point))
            GmCamSetAgent(agent);
        return false;
    }
    if (click.flags & FRAME_MOUSE_EVENT_GAMEPAD)
        return false;
    const u32 agent = AvPickAgent(ClickFilter(), point);
    if (agent && AvValidate(agent)) {
        UiMsgGameSelect select = {UiMsgGameSelect::FLAG_DUE_TO_CLICK, agent};
        if (click.flags & FRAME_MOUSE_EVENT_DOUBLE_CLICK)
            select.flags |= UiMsgGameSelect::FLAG_DBL_CLICK;
        // The selection is broadcast instead of made here, so clicks and selections from other
        // windows take the same path through GmViewOnSelect.
        FrameBroadcastMessage(UI_MSG_GAME_SELECT, &select, nullptr);
        return false;
    }
    return GmViewIsPlaying() && !(GmViewGetState().flags & VIEW_FLAGS_NO_CLICK_WALK) &&
           MissionCliGetMapId() != MAP_NO_CLICK_WALK;
}

}  // namespace

// Unlike a press in OnMouseDown, a click given here walks at once, without waiting for a release
// or a hold.
void GmViewSelectAtPoint(FrameId view, const FrameMouseEvent& click) {
    if (!SelectOrGround(view, click))
        return;
    GmCamNoteActionClick();
    GmWalkMouseDownAt({click.x, click.y});
}

void GmViewOnSelect(u32 msgId, const void* msg) {
    UiMsgGameSelect select;
    if (!GmViewRead(msg, &select))
        return;
    // Any window may select: a double click is always a click too.
    if (select.flags & UiMsgGameSelect::FLAG_DBL_CLICK)
        select.flags |= UiMsgGameSelect::FLAG_DUE_TO_CLICK;
    // For this message the agent field carries a player's id, which is turned into that player's
    // agent and also passed on for the report.
    if (msgId == UI_MSG_GAME_SELECT_PLAYER)
        SelectAgent(CharCliPlayerGetAgent(select.agent), select.agent, select.flags);
    else
        SelectAgent(select.agent, 0, select.flags);
}

// A player of 0 means unknown and is looked up from the agent. The target is set even when actions
// are off; only the message to the party is held back, and at most one of the two is sent, the
// player's first.
void GmViewReportSelection(u32 agent, u32 player) {
    if (!player && agent)
        player = AvCharGetPlayerId(agent);
    if (AvValidate(agent))
        AvSetTarget(agent);
    if (GmViewGetState().flags & GM_VIEW_FLAG_NO_ACTIONS)
        return;
    if (GmApiIsOwnPartyPlayer(player))
        CharCliSendMsg68(player);
    else if (GmApiIsOwnPartyAgent(agent))
        CharCliSendMsg66(agent);
}

// Decides what acting on an agent would do, without doing it. GM_WORLD_ACTION_NONE means nothing;
// callers must not pass FLAG_NO_INTERACT, nor a double click without the click flag.
u32 GmViewGetInteraction(u32 agent, u32 call, u32 selectFlags) {
    ASSERTMSG(!(selectFlags & UiMsgGameSelect::FLAG_NO_INTERACT), "!(selectFlags & UiMsgGameSelect::FLAG_NO_INTERACT)");
    ASSERTMSG(!((selectFlags & UiMsgGameSelect::FLAG_DBL_CLICK) && !(selectFlags & UiMsgGameSelect::FLAG_DUE_TO_CLICK)),
              "!( (selectFlags & UiMsgGameSelect::FLAG_DBL_CLICK) && !(selectFlags & "
              "UiMsgGameSelect::FLAG_DUE_TO_CLICK) )");
    const GmViewState& view = GmViewGetState();
    if (!AvValidate(agent) || view.observing || (view.flags & GM_VIEW_FLAG_NO_ACTIONS))
        return GM_WORLD_ACTION_NONE;
    const bool single = selectFlags == UiMsgGameSelect::FLAG_DUE_TO_CLICK;
    // This setting stops single clicks only; a double click, or a call with flags 0, still gets
    // its action.
    if (single && (view.flags & GM_VIEW_FLAG_PREF21_OFF))
        return GM_WORLD_ACTION_NONE;
    const u32 controlled = CharCliAgentGetControlled();
    if (!controlled || (AvCharGetFlags(controlled) & AV_CHAR_FLAG_DOWN) || agent == controlled)
        return GM_WORLD_ACTION_NONE;
    // A click on a friend only selects it; a double click talks to it.
    if (single && AvGetType(agent) == AV_TYPE_CHAR && IsFriendlyAllegiance(AvCharGetAllegiance(agent)))
        return GM_WORLD_ACTION_NONE;
    const u32 action = GmCoreActionGetWorldAction(agent);
    // With call set, actions 0, 2, 3 and 5 are all answered as 1; the others pass through
    // unchanged.
    if (call && (action == 0 || action == 2 || action == 3 || action == 5))
        return 1;
    return action;
}

void GmViewInteract(u32 agent, u32 call, u32 selectFlags) {
    u32 action = GmViewGetInteraction(agent, call, selectFlags);
    const bool single = Single(selectFlags);
    if (action >= GM_WORLD_ACTION_NONE) {
        // With nothing to do, a double click or a selection without a click can still announce the
        // agent while the call key is down; a single click never does.
        if (!single && GmChatIsCallKeyDown()) {
            const bool down = AvGetType(agent) == AV_TYPE_CHAR && (AvCharGetFlags(agent) & AV_CHAR_FLAG_DOWN);
            CharCliSendAnnounce(down ? ANNOUNCE_DOWN : ANNOUNCE_TARGET, agent);
        }
        return;
    }
    if (action == 0)
        CountFailedInteraction();
    if (selectFlags & UiMsgGameSelect::FLAG_DUE_TO_CLICK)
        GmCamNoteActionClick();
    // Right after the views chose a target in front of the player, acting on
    // that one is what the player meant.
    if (action == 0 && AvIsAutoTargetRecent()) {
        const u32 autoTarget = AvGetAutoTarget();
        // The swap is made only if the automatic target would also give action 0, so the action
        // worked out for the first agent holds for the second.
        if (autoTarget && autoTarget != agent && AvValidate(autoTarget) && GmCoreActionGetWorldAction(autoTarget) == 0)
            agent = autoTarget;
    }
    GmCoreActionDoWorldAction(action, agent, single ? 1 : 0);
}

// The old prompt goes first, so calling this with an agent that is no longer valid simply removes
// it. The code must have a row that GmViewFindWindow can find.
void GmViewShowGamepadPrompt(FrameId view, u32 agent, u32 code, u32 keyAction) {
    GmViewDestroyChild(view, code);
    if (!FrameIsGamepadActive() || !AvValidate(agent) ||
        GmViewGetInteraction(agent, 0, 0) == GM_WORLD_ACTION_NONE)
        return;
    AtImageRecord image = {agent, nullptr, 0, {PROMPT_SIZE, PROMPT_SIZE}, PROMPT_LAYER};
    if (UiInputGetActionSlot(keyAction, &image.imageList, &image.index, nullptr, nullptr, nullptr))
        GmViewMakeWindow(view, *GmViewFindWindow(code), 0, &image, false);
}

// Only another player's character qualifies: a player id of 0 means the agent is no player, and
// the player's own id and foes are refused.
u32 GmViewCanTradeWith(u32 agent) {
    if (!agent)
        return 0;
    const u32 player = AvCharGetPlayerId(agent);
    return player && player != MissionCliGetPlayerId() && AvCharGetAllegiance(agent) != ALLEGIANCE_FOE ? 1 : 0;
}
