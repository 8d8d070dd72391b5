// The placement handle of the interface customisation: a frame laid over a
// movable window that the player drags or sizes, or nudges with the arrow
// keys; the window follows and its preference is written at once. Also the
// small companions of the same windows: the title band, the "+" button and
// the customisation page's labels.
#include <algorithm>
#include <cstdlib>

#include "Engine/Controls/CtlText.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiPlace.h"
#include "UiCtlLocal.h"

namespace {

// A style bit read from the window being placed and handed to UiRectClassifyEdges as its last
// argument, so the edge choice can differ from window to window.
constexpr u32 TARGET_NO_CENTRE = 0x800;
// Half the side of a square handle. A handle is 8 units wide and centred on its corner or edge
// middle, so half of it lies outside the rectangle.
constexpr float HANDLE_HALF = 4;
// Compared with a squared length, which saves a square root: 64 stands for 8 units. Differences of
// 6 and 5 give 61 and are let pass, 6 and 6 give 72 and are not.
constexpr float SIZE_SLACK_SQUARED = 64;
constexpr u32 COLOR_FOCUS = 0xFFFFFF00;
constexpr u32 COLOR_HOT = 0xFFFFFFFF;
constexpr u32 COLOR_IDLE = 0xFFC8C8C8;
constexpr u32 COLOR_TITLE = 0xFFFFFF00;
constexpr u32 HANDLE_LAYER_OUTLINE = 0;
constexpr u32 HANDLE_LAYER_TITLE = 3;
constexpr u32 HANDLE_TITLE_EFFECTS = 64;
// The arrow keys' codes and the move each makes.
enum : u32 { KEY_DOWN = 28, KEY_LEFT = 29, KEY_RIGHT = 30, KEY_UP = 31 };

// The handles that move the left edge. OnFrameRectChanged keeps the right edge still for them when
// the window takes another width than the handle has.
bool IsLeftHandle(u32 handle) {
    return handle == FRAME_NC_SIZE_TOPLEFT || handle == FRAME_NC_SIZE_BOTTOMLEFT || handle == FRAME_NC_SIZE_LEFT;
}

bool IsTopHandle(u32 handle) {
    return handle == FRAME_NC_SIZE_TOPLEFT || handle == FRAME_NC_SIZE_TOPRIGHT || handle == FRAME_NC_SIZE_TOP;
}

// A rectangle's edges as quads a unit wide, in dashes of DASH units every
// 2 * DASH when dashed: line models draw nothing on the GL device.
constexpr float DASH = 4;
// Each edge is made of filled quads that stay inside the rectangle. A dashed edge from 0 to 10
// gives 0 to 4 and 8 to 10, the last dash being cut at the end.
void AddRectLine(FrameId frameId, const FrameRect& r, HGrMaterial material, bool dashed, u32 layer) {
    const auto span = [&](float x0, float y0, float x1, float y1) {
        FrameContentAddQuad(frameId, {x0, y0, x1, y1}, material, {1, 1}, {0, 0}, layer, nullptr);
    };
    const auto edge = [&](bool horizontal, float from, float to, float at) {
        // An undashed edge is one step long, so the loop runs once. An empty edge has a step of
        // zero, but then the loop is not entered and cannot hang.
        const float step = dashed ? 2 * DASH : to - from;
        for (float a = from; a < to; a += step) {
            const float b = dashed ? std::min(a + DASH, to) : to;
            if (horizontal)
                span(a, at, b, at + 1);
            else
                span(at, a, at + 1, b);
        }
    };
    // The horizontal edges take the full width; the vertical ones below start and end one unit
    // further in, so no corner is covered twice.
    edge(true, r.left, r.right, r.bottom);
    edge(true, r.left, r.right, r.top - 1);
    edge(false, r.bottom + 1, r.top - 1, r.left);
    edge(false, r.bottom + 1, r.top - 1, r.right - 1);
}

// Left and bottom belong to the rectangle, right and top do not, so a point on the border of two
// adjoining rectangles falls in one of them.
bool Contains(const FrameRect& r, FramePoint p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.bottom && p.y < r.top;
}

// The handle and the window are siblings that follow each other in both directions. SyncToTarget
// lays the handle over the window; a change of the handle's rectangle goes back to the window
// through OnFrameRectChanged. While m_waitingForClientPosition is set the second direction is shut
// and each tick tries the first again. Dragging moves the window at once, but the preference is
// written when the drag ends; an arrow key does both in one go.
class UiCtlPlace : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        ASSERTMSG(msg->createParam, "msg.createParam");
        const auto& create = *(const UiCtlPlaceCreate*)msg->createParam;
        ASSERTMSG(create.pref < PREF_WINDOWS, "pref < PREF_WINDOWS");
        // The code and the preference must be set before SyncToTarget, which finds the window by
        // this code.
        m_targetCode = create.targetCode;
        m_pref = create.pref;
        // Kept from before the player changes anything, as the state a double click returns to.
        PrefGetWindow(m_pref, &m_window);
        SyncToTarget();
        for (u32 id : {UI_MSG_CUSTOMIZE_END, UI_MSG_CUSTOMIZE_SHOWING, (u32)PREF_UI_MSG_WINDOW})
            FrameRegisterMessage(m_frameId, id);
    }
    void OnFrameTick(const FrameMsgTick*) override {
        // Ticks are registered by StartWaiting and dropped by the SyncToTarget that succeeds, so
        // one that comes outside of waiting means the flag and the registration have parted.
        ASSERTMSG(m_waitingForClientPosition, "m_waitingForClientPosition");
        SyncToTarget();
    }
    void OnFrameDraw(const FrameMsgDraw* msg) override {
        const FrameId target = Target();
        if (!target)
            return;
        const FrameRect own = {0, 0, msg->width, msg->height};
        // The shift binds tighter than the mask. The two layers are drawn independently, so a move
        // can redraw the outline and leave the title alone.
        if (msg->layers & 1u << HANDLE_LAYER_OUTLINE)
            DrawOutline(target, own);
        if (msg->layers & 1u << HANDLE_LAYER_TITLE) {
            const wchar* title = FrameGetTitle(target);
            const float rect[4] = {own.left + 1, own.bottom + 1, own.right + 1, own.top + 1};
            FrameContentAddText(m_frameId, title, StrLen(title), rect, 0, FRAME_TEXT_STYLE_DEFAULT,
                                HANDLE_TITLE_EFFECTS, COLOR_TITLE, nullptr, nullptr, HANDLE_LAYER_TITLE);
        }
    }
    // The window is asked which size it would take for the handle's new one, and may answer with
    // another. An extent of zero counts as no opinion and the handle's own is used.
    void OnFrameRectChanged(const FrameMsgRectChanged* msg) override {
        // While waiting, the handle has not been laid over the window yet, so its rectangle must
        // not be forced on the window.
        if (m_waitingForClientPosition)
            return;
        const FrameId target = Target();
        if (!target)
            return;
        FramePoint size = FrameMeasure(target, {msg->width, msg->height});
        if (size.x == 0)
            size.x = msg->width;
        if (size.y == 0)
            size.y = msg->height;
        // The edge opposite the dragged one stays put. With the handle at x 100, 200 wide, and a
        // window that takes 180, a left handle gives x 120 and keeps the right edge at 300;
        // otherwise x stays 100.
        const float x = IsLeftHandle(m_hotHandle) ? msg->x + msg->width - size.x : msg->x;
        // Here y is the bottom edge and grows upwards. A top handle keeps the bottom; the others,
        // and a plain move, keep the top edge.
        const float y = IsTopHandle(m_hotHandle) ? msg->y : msg->y + msg->height - size.y;
        PlaceWithAnchors(target, {x, y}, size);
        FrameInvalidateLayers(m_frameId, 1u << HANDLE_LAYER_OUTLINE);
    }
    void OnFrameKeyAction(const FrameMsgKey* msg) override {
        const FrameId target = Target();
        if (!target)
            return;
        const float px = FrameGetPixelSize();
        FramePoint step;
        switch (msg->key) {
            case KEY_DOWN: step = {0, -px}; break;
            case KEY_LEFT: step = {-px, 0}; break;
            case KEY_RIGHT: step = {px, 0}; break;
            case KEY_UP: step = {0, px}; break;
            // Other keys leave before anything is placed or saved.
            default: return;
        }
        FramePoint pos, size;
        FrameGetPlacement(target, &pos, &size, nullptr, nullptr);
        pos = {pos.x + step.x, pos.y + step.y};
        PlaceWithAnchors(target, pos, size);
        // The handle gets the window's position and size, so both stay aligned without a
        // SyncToTarget.
        PlaceWithAnchors(m_frameId, pos, size);
        // No end of move follows a key press here, so the preference is written with each step.
        SaveTarget(target);
    }
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void*, int* result) {
        *result = 1;
        switch (hdr->msgId) {
            case UI_MSG_CUSTOMIZE_END: FrameDestroy(m_frameId); return true;
            case UI_MSG_CUSTOMIZE_SHOWING: FrameShow(m_frameId, CtlMsgValue(msg) != 0); return true;
            case PREF_UI_MSG_WINDOW:
                // The handle does not read the window's place now but on a later tick, which
                // leaves room for the window to be moved in answer to the same change. A handle
                // that waits already needs nothing more.
                if (msg && ((const PrefUiMsgWindow*)msg)->pref == m_pref && !m_waitingForClientPosition)
                    StartWaiting();
                return true;
            default: return false;
        }
    }
    // The messages the instance binding does not pass on.
    void OnHitTest(const FrameMsgHitTest& hit) const {
        // The point is relative to the frame, hence the rectangle from 0, 0. When nothing is hit
        // the result is left as it came.
        if (const u32 handle = UiCtlPlaceHitHandle({0, 0, hit.width, hit.height}, {hit.x, hit.y}))
            *hit.result = (i32)handle;
    }
    void OnNcElements(const FrameMsgNcElements& msg) {
        if (!Target())
            return;
        const u32 element = msg.clickElement;
        if (element)
            FrameSetFocus(m_frameId);
        if (element == FRAME_NC_CAPTION && (msg.mouseFlags & FRAME_MOUSE_EVENT_DOUBLE_CLICK)) {
            // A double click on the middle puts the window back where it was
            // when customisation began, shown or hidden as it is now.
            const u32 visible = PrefGetWindowVisible(m_pref);
            PrefSetWindow(m_pref, m_window);
            PrefSetWindowVisible(m_pref, visible);
        }
        // Zero when no element is held. OnFrameRectChanged reads this to learn which edge has to
        // stay still.
        m_hotHandle = element;
        FrameInvalidateLayers(m_frameId, 1u << HANDLE_LAYER_OUTLINE);
    }
    void OnMoveOrSizeEnd() {
        // The window may have taken another size than the handle was dragged to. The handle is
        // first fitted to it again, then the window's real place is saved.
        SyncToTarget();
        if (const FrameId target = Target())
            SaveTarget(target);
    }

private:
    // Looked up by code on each use and not stored, since the window can go and come back while
    // the handle lives. Callers must check for zero.
    FrameId Target() const { return FrameGetChild(FrameGetParent(m_frameId), m_targetCode); }

    static void PlaceWithAnchors(FrameId frameId, FramePoint pos, FramePoint size) {
        FramePoint parent;
        FrameGetPlacement(frameId, nullptr, nullptr, &parent, nullptr);
        // The edges are classified against the size of the parent, with the style of the frame
        // that is placed.
        const bool noCentre = FrameTestStyles(frameId, TARGET_NO_CENTRE) != 0;
        FramePlaceAnchored(frameId, pos, size, UiRectClassifyEdges(pos, size, parent, noCentre));
    }
    void SyncToTarget() {
        const FrameId target = Target();
        FramePoint pos = {}, size = {}, parent = {};
        if (target)
            FrameGetPlacement(target, &pos, &size, &parent, nullptr);
        // A window counts as laid out once either extent is positive: 0 by 20 is accepted, 0 by 0
        // waits.
        if (!target || (size.x <= 0 && size.y <= 0)) {
            StartWaiting();
            return;
        }
        // The style comes from the window and not from the handle, so that both get the same
        // anchors.
        const bool noCentre = FrameTestStyles(target, TARGET_NO_CENTRE) != 0;
        FramePlaceAnchored(m_frameId, pos, size, UiRectClassifyEdges(pos, size, parent, noCentre));
        // Cleared after the placing, so a rectangle change raised during it is still ignored and
        // does not come back to the window.
        if (m_waitingForClientPosition) {
            m_waitingForClientPosition = false;
            FrameUnregisterMessage(m_frameId, FRAME_MSG_TICK);
        }
    }
    void StartWaiting() {
        // Keeps the tick registered once, however often waiting is asked for.
        if (m_waitingForClientPosition)
            return;
        m_waitingForClientPosition = true;
        FrameRegisterMessage(m_frameId, FRAME_MSG_TICK);
    }
    void SaveTarget(FrameId target) const { UiCtlPlaceSaveWindow(target, m_pref); }
    void DrawOutline(FrameId target, const FrameRect& own) const {
        FramePoint ownPos, targetPos, targetSize;
        FrameGetPlacement(m_frameId, &ownPos, nullptr, nullptr, nullptr);
        FrameGetPlacement(target, &targetPos, &targetSize, nullptr, nullptr);
        // The window's rectangle in the handle's coordinates. A handle at 100, 50 and a window at
        // 120, 50 of 180 by 90 give 20, 0, 200, 90.
        const FrameRect outline = {targetPos.x - ownPos.x, targetPos.y - ownPos.y,
                                   targetPos.x - ownPos.x + targetSize.x, targetPos.y - ownPos.y + targetSize.y};
        const float dw = targetSize.x - (own.right - own.left), dh = targetSize.y - (own.top - own.bottom);
        const bool focused = FrameHasFocus(m_frameId);
        u32 click = 0, track = 0;
        FrameGetNcElements(m_frameId, &click, &track);
        // Focus wins over a held or hovered element.
        const u32 color = focused ? COLOR_FOCUS : (click || track) ? COLOR_HOT : COLOR_IDLE;
        HGrMaterial material = GrMaterialCreateColor(&color, COLOR_MATERIAL_FLAGS, 0);
        AddRectLine(m_frameId, outline, material, false, HANDLE_LAYER_OUTLINE);
        // The handle's own rectangle is drawn dashed only when its size is clearly off the
        // window's, as when the window refuses the size it is dragged to.
        if (dw * dw + dh * dh > SIZE_SLACK_SQUARED)
            AddRectLine(m_frameId, own, material, true, HANDLE_LAYER_OUTLINE);
        if (focused) {
            // Relies on the eight size codes being consecutive, from the top left to the left one;
            // UiCtlPlaceHitHandle does the same.
            for (u32 handle = FRAME_NC_SIZE_TOPLEFT; handle <= FRAME_NC_SIZE_LEFT; ++handle)
                FrameContentAddQuad(m_frameId, UiCtlPlaceHandleRect(own, handle), material, {1, 1}, {0, 0},
                                    HANDLE_LAYER_OUTLINE, nullptr);
        }
        // Made anew for each drawing and closed after the last quad that uses it.
        HandleClose(material);
    }

    // True exactly while the tick message is registered; StartWaiting and SyncToTarget change both
    // together.
    bool m_waitingForClientPosition = false;
    u32 m_targetCode = 0;
    u32 m_hotHandle = 0;
    // Starts out of range, one past the last window, until OnFrameCreate sets it.
    u32 m_pref = PREF_WINDOWS;
    PrefWindow m_window = {};
};

}  // namespace

// Saves the frame's anchored position, not its plain rectangle, so the anchors chosen by the last
// placing go into the preference with it.
void UiCtlPlaceSaveWindow(FrameId frame, u32 pref) {
    FramePosition position;
    FrameGetPosition(frame, &position);
    const PrefPlacement placement = {position.anchorFlags, {position.x1, position.y1, position.x2, position.y2}};
    PrefWindow window;
    PrefPlacementToWindow(pref, placement, &window);
    PrefSetWindow(pref, window);
}

// The size handles are squares around a point: in a rectangle of 100 by 60 the right one is
// centred on 100, 30 and spans 96, 26 to 104, 34. The caption is the whole rectangle.
FrameRect UiCtlPlaceHandleRect(const FrameRect& r, u32 handle) {
    const float cx = (r.left + r.right) / 2, cy = (r.bottom + r.top) / 2;
    FramePoint p;
    switch (handle) {
        case FRAME_NC_SIZE_TOPLEFT: p = {r.left, r.top}; break;
        case FRAME_NC_SIZE_TOPRIGHT: p = {r.right, r.top}; break;
        case FRAME_NC_SIZE_BOTTOMRIGHT: p = {r.right, r.bottom}; break;
        case FRAME_NC_SIZE_BOTTOMLEFT: p = {r.left, r.bottom}; break;
        case FRAME_NC_SIZE_TOP: p = {cx, r.top}; break;
        case FRAME_NC_SIZE_RIGHT: p = {r.right, cy}; break;
        case FRAME_NC_SIZE_BOTTOM: p = {cx, r.bottom}; break;
        case FRAME_NC_SIZE_LEFT: p = {r.left, cy}; break;
        case FRAME_NC_CAPTION: return r;
        default: ASSERTMSG(false, "No valid case for switch variable 'handle'"); return r;
    }
    return {p.x - HANDLE_HALF, p.y - HANDLE_HALF, p.x + HANDLE_HALF, p.y + HANDLE_HALF};
}

// The small handles go first because they overlap the body. In 100 by 60, the point 2, 2 hits the
// bottom left handle, 50, 30 the caption, and 200, 200 gives 0. Where handles of a tiny rectangle
// overlap, the lowest code wins.
u32 UiCtlPlaceHitHandle(const FrameRect& rect, FramePoint point) {
    for (u32 handle = FRAME_NC_SIZE_TOPLEFT; handle <= FRAME_NC_SIZE_LEFT; ++handle) {
        if (Contains(UiCtlPlaceHandleRect(rect, handle), point))
            return handle;
    }
    return Contains(rect, point) ? (u32)FRAME_NC_CAPTION : 0u;
}

int UiCtlPlaceProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        *((const FrameMsgClassCreate*)msg)->styles |= FRAME_STYLE_POPUP;
        return 1;
    }
    // Without an instance in the slot there is no object to pass these messages to.
    if (hdr->param && *hdr->param) {
        auto* place = UiCtlInstanceGet<UiCtlPlace>(hdr);
        switch (hdr->msgId) {
            // The hit test is answered here in full; the other messages go on to the instance
            // binding as well.
            case FRAME_MSG_HIT_TEST: place->OnHitTest(*(const FrameMsgHitTest*)msg); return 1;
            case FRAME_MSG_NC_ELEMENTS: place->OnNcElements(*(const FrameMsgNcElements*)msg); break;
            // The colour and the eight handles depend on the focus, so the whole frame is drawn
            // again.
            case FRAME_MSG_FOCUS: FrameInvalidate(hdr->frameId); break;
            case FRAME_MSG_MOVE_END:
            case FRAME_MSG_SIZE_END: place->OnMoveOrSizeEnd(); break;
            default: break;
        }
    }
    return UiCtlInstanceProc<UiCtlPlace>(hdr, msg, out);
}

// --- the title band, the "+" button and the style 3 label ---

namespace {

constexpr u32 TITLE_BAND_LAYER = 0;
constexpr u32 TITLE_TEXT_LAYER = 3;
constexpr u32 TITLE_BAND_BLEND = 7;
constexpr u32 TITLE_LAYOUT = FRAME_TEXT_SINGLE_LINE | FRAME_TEXT_VCENTER;
constexpr float TITLE_HEIGHT = 20;
constexpr float PLUS_EXTRA_WIDTH = 16;
constexpr u32 LABEL_STYLE = 3;

}  // namespace

int UiCtlTitleBandProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_DRAW: {
            const auto& draw = *(const FrameMsgDraw*)msg;
            const FrameRect r = UiCtlDrawFrameArea(draw);
            if (draw.layers & 1u << TITLE_BAND_LAYER) {
                const u32 dims[2] = {128, 32};
                // The band reaches 20 units below the top of the area and 12 above it, which makes
                // the 32 units of the art's height.
                const FrameRect band = {r.left + 5, r.top - TITLE_HEIGHT, r.right - 5, r.top + 12};
                FrameContentAddArtSlicedThirds(hdr->frameId, band, UiCtlArtName(UI_CTL_ART_TITLE_BAND).name, dims,
                                               TITLE_BAND_BLEND, 0, TITLE_BAND_LAYER, nullptr);
            }
            if (draw.layers & 1u << TITLE_TEXT_LAYER) {
                const wchar* title = FrameGetTitle(hdr->frameId);
                const float rect[4] = {r.left + 32, r.top - TITLE_HEIGHT, r.right - 32, r.top};
                FrameContentAddText(hdr->frameId, title, StrLen(title), rect, TITLE_LAYOUT, TITLE_TEXT_STYLE,
                                    TITLE_TEXT_EFFECTS, TITLE_TEXT_COLOR, nullptr, nullptr, TITLE_TEXT_LAYER);
            }
            break;
        }
        case FRAME_MSG_GET_INSETS: {
            // The default answer comes first, as the title's height is added to it to keep the
            // content below the band.
            FrameDefProc(hdr, msg, out);
            ((FrameRect*)out)->top += TITLE_HEIGHT;
            return 1;
        }
        default: break;
    }
    return FrameDefProc(hdr, msg, out);
}

int UiCtlPlusBtnProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        // Flags and styles are added to those already asked for, while the base procedure and its
        // parameter, the text, are replaced.
        case FRAME_MSG_CLASS_CREATE: {
            const auto& create = *(const FrameMsgClassCreate*)msg;
            *create.baseProc = UiCtlBtnProc;
            *create.baseFlags |= UI_BTN_SMALL;
            *create.styles |= UI_BTN_STYLE_FACE;
            *create.baseParam = (void*)TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, u"+", TEXT_PARAM_END);
            return 1;
        }
        case FRAME_MSG_MEASURE: {
            // The button measures its text first and is then widened, so the lone character gets a
            // broader button.
            const int result = FrameDefProc(hdr, msg, out);
            ((const FrameMsgMeasure*)msg)->out->x += PLUS_EXTRA_WIDTH;
            return result;
        }
        default: return FrameDefProc(hdr, msg, out);
    }
}

int UiCtlLabelStyle3Proc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE: SetBase(msg, CtlTextProc); return 1;
        case FRAME_MSG_CREATE: {
            // The base handles its creation before the text style is set on the frame.
            const int result = FrameDefProc(hdr, msg, out);
            FrameSetTextStyle(hdr->frameId, LABEL_STYLE);
            return result;
        }
        default: return FrameDefProc(hdr, msg, out);
    }
}
