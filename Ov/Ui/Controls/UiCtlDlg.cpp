// The game dialog's chrome: background art, title bar, close and maximise
// buttons, resize grip, the hit test the frame system moves and sizes the
// window by, and the close keys; and the game's message box.
#include "Base/Rtl/RtlStr.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiInput.h"
#include "UiCtlLocal.h"

namespace {

// The side of one cell in the button strip. The hit test and the button rectangles spell the same
// 16 out as a literal, so a new size has to be carried to them as well.
constexpr u32 BUTTON_SIZE = 16;
// Three close pictures at 0 to 2, two maximise pictures at 3 and 4, and the same two again at 5
// and 6 for a maximised window, which DrawButtons reaches by adding 2.
constexpr u32 BUTTON_IMAGES = 7;
enum : u32 {
    IMG_CLOSE = 0,
    IMG_CLOSE_HOT = 1,
    IMG_CLOSE_PRESSED = 2,
    IMG_MAXIMIZE = 3,
    IMG_MAXIMIZE_HOT = 4,
};
// Height of the title art, measured down from the enlarged art rectangle and not from the frame
// itself; the body art starts where it ends.
constexpr u32 TITLE_BAND = 32;
constexpr u32 TITLE_CHARS = 64;
// White with 0x50 in the top byte, 80 of 255, so the art keeps its colours at about 31 per cent
// strength.
constexpr u32 TRANSLUCENT_TINT = 0x50FFFFFF;
constexpr float FILL_ROOT_MARGIN = 8;

// Layer numbers double as bit positions: a draw message carries a mask, and a layer is drawn when
// 1u << layer is set in it. A new layer needs its own test in Draw or DrawBackground.
enum : u32 {
    LAYER_COLOR = 0,
    LAYER_BACKGROUND = 1,
    LAYER_BUTTONS = 2,
    LAYER_TITLE = 3,
    LAYER_PAD_GLYPH = 5,
};
// The frame system reports changed elements as bits numbered by their codes, so this picks out the
// two elements that have a hover or pressed picture.
constexpr u32 NC_BUTTONS_MASK = 1u << FRAME_NC_CLOSE | 1u << FRAME_NC_TOGGLE;

// Shared by the windows of this class, made at class init and closed at class term. While it is
// null DrawButtons draws nothing.
HFrameImageList s_imgList;

// What the options make of the chrome, worked out afresh for every message.
struct DlgLook {
    u32 options;
    bool title;
    // Offsets of a button's right and top edges from the frame's right and top edges; the left and
    // bottom edges lie 16 further in.
    float closeDx, maxDx, buttonDy;
};

// A resizable window gets a title bar even without UI_DLG_TITLE. With a title and a width of 200,
// the close button's hit area runs from 176 to 192 and maximise from 158 to 174, leaving a gap of
// 2.
DlgLook DlgLookOf(u32 options) {
    const bool title = (options & (UI_DLG_RESIZE_H | UI_DLG_RESIZE_V)) || (options & UI_DLG_TITLE);
    return {options, title, title ? -8.0f : -10.0f, title ? -26.0f : -28.0f, title ? -2.0f : 2.0f};
}

// The colour is packed into the frame's parameter slot itself, not pointed to by it, so there is
// nothing to free. A frame without a slot reads as 0, which has no alpha.
u32 Background(const FrameMsgHdr* hdr) {
    return hdr->param ? (u32)(unsigned_ptr)*hdr->param : 0;
}

// Pass null for modelOut unless the model must be altered afterwards; a model that is handed out
// is the caller's to close.
void AddArt(FrameId frameId, const FrameRect& rect, u32 art, u32 width, u32 height, u32 layer, HGrModel* modelOut) {
    const u32 dims[2] = {width, height};
    FrameContentAddArtSlicedThirds(frameId, rect, UiCtlArtName(art).name, dims, ART_BLEND, 0, layer, modelOut);
}

// The order of the tests decides: a fixed-size window keeps the plain body whatever its colour,
// and on a resizable one a colour with alpha wins over the art that shows the resize direction.
u32 BodyArt(u32 options, u32 background) {
    const u32 resize = options & (UI_DLG_RESIZE_H | UI_DLG_RESIZE_V);
    if (!resize)
        return UI_CTL_ART_DLG_BODY;
    if (HasAlpha(background))
        return UI_CTL_ART_DLG_BODY_COLOR;
    if (resize == (UI_DLG_RESIZE_H | UI_DLG_RESIZE_V))
        return UI_CTL_ART_DLG_BODY_SIZE;
    return resize == UI_DLG_RESIZE_H ? UI_CTL_ART_DLG_BODY_SIZE_H : UI_CTL_ART_DLG_BODY_SIZE_V;
}

void DrawBackground(FrameId frameId, const DlgLook& look, const FrameRect& outer, u32 background, u32 layers) {
    // Y grows upwards, so the band is taken off the top: with outer.top at 112 the body ends at 80
    // and the title art fills 80 to 112.
    const FrameRect body = {outer.left, outer.bottom, outer.right, outer.top - TITLE_BAND};
    if (layers & 1u << LAYER_BACKGROUND) {
        if (!look.title) {
            HGrModel model = nullptr;
            AddArt(frameId, outer, UI_CTL_ART_DLG_PLAIN, 128, 128, LAYER_BACKGROUND, &model);
            if (model && (look.options & UI_DLG_TRANSLUCENT))
                GrModelSetColor(model, &TRANSLUCENT_TINT);
            // The handle is closed whether or not the tint was applied; a return placed before
            // this would leak a model on each redraw.
            if (model)
                HandleClose(model);
        } else {
            AddArt(frameId, {outer.left, outer.top - TITLE_BAND, outer.right, outer.top}, UI_CTL_ART_DLG_TITLE, 128,
                   TITLE_BAND, LAYER_BACKGROUND, nullptr);
            AddArt(frameId, body, BodyArt(look.options, background), 128, 128, LAYER_BACKGROUND, nullptr);
        }
    }
    if ((layers & 1u << LAYER_COLOR) && look.title && HasAlpha(background)) {
        HGrMaterial material = GrMaterialCreateColor(&background, COLOR_MATERIAL_FLAGS, 0);
        // Offsets are signed per edge: left and bottom move in by 10 and 14, right by -10, and the
        // top stays flush with the title band.
        FrameContentAddQuad(frameId, UiCtlRectAdd(body, {10, 14, -10, 0}), material, {1, 1}, {0, 0}, LAYER_COLOR,
                            nullptr);
        HandleClose(material);
    }
}

// The hotkey is shown in brackets after the title, as in "Map  [M]", unless the gamepad is active.
// That choice is made at draw time, which is why a gamepad change invalidates the window.
void DrawTitle(FrameId frameId, const DlgLook& look, const FrameRect& r) {
    const wchar* title = FrameGetTitle(frameId);
    const wchar* hotkey = FrameGetHotkey(frameId);
    wchar text[TITLE_CHARS];
    if (hotkey && hotkey[0] && !FrameIsGamepadActive())
        StrPrintf(text, TITLE_CHARS, u"%s  [%s]", title, hotkey);
    else
        StrCopy(text, title, TITLE_CHARS);
    // Edges in the order left, bottom, right, top. In a window 200 wide the text spans 16 to 154
    // with a close button and 16 to 184 without. The reserve of 46 also clears a maximise button,
    // whose left edge lies 42 from the right.
    const float rect[4] = {r.left + 16, r.top - 20, r.right - ((look.options & UI_DLG_CLOSE) ? 46.0f : 16.0f), r.top};
    FrameContentAddText(frameId, text, (u32)-1, rect, FRAME_TEXT_VCENTER | FRAME_TEXT_SINGLE_LINE, TITLE_TEXT_STYLE,
                        TITLE_TEXT_EFFECTS, TITLE_TEXT_COLOR, nullptr, nullptr, LAYER_TITLE);
}

void DrawButtons(FrameId frameId, const DlgLook& look, const FrameRect& r, u32 hot, u32 pressed) {
    if (!s_imgList)
        return;
    if (look.options & UI_DLG_CLOSE) {
        u32 image = IMG_CLOSE;
        // Hover is tested first, so a button held down while the pointer has slid off it goes back
        // to the idle picture.
        if (hot == FRAME_NC_CLOSE)
            image = pressed == FRAME_NC_CLOSE ? IMG_CLOSE_PRESSED : IMG_CLOSE_HOT;
        FrameContentAddImage(frameId, {r.right - 24, r.top - 18, r.right - 8, r.top - 2}, s_imgList, image,
                             LAYER_BUTTONS, nullptr);
    }
    if (look.options & UI_DLG_MAXIMIZE) {
        // Maximise has no pressed picture; holding it down drops the hover picture and shows the
        // idle one.
        u32 image = hot == FRAME_NC_TOGGLE && pressed != FRAME_NC_TOGGLE ? IMG_MAXIMIZE_HOT : IMG_MAXIMIZE;
        if (UiCtlFrameIsMaximized(frameId))
            image += 2;
        const float x1 = r.right + look.maxDx, y1 = r.top + look.buttonDy;
        FrameContentAddImage(frameId, {x1 - 16, y1 - 16, x1, y1}, s_imgList, image, LAYER_BUTTONS, nullptr);
    }
}

// One rule shared by key registration, key handling and the pad glyph, so that the glyph is not
// shown for a key the window would refuse. A maximised window refuses the close keys; its close
// button is not governed by this.
bool CloseAllowed(FrameId frameId, u32 options) {
    return !(options & UI_DLG_NO_CLOSE_KEYS) && !UiCtlFrameIsMaximized(frameId);
}

// The pad's close button beside the close box, while the pad drives the UI
// and the pad's key closes this window.
void DrawPadGlyph(FrameId frameId, const DlgLook& look, const FrameRect& r) {
    if (!(look.options & UI_DLG_CLOSE) || !FrameIsGamepadActive() || !CloseAllowed(frameId, look.options))
        return;
    HFrameImageList glyphs = nullptr;
    u32 index = 0;
    if (!UiInputGetActionSlot(UI_KEY_PAD_CLOSE, &glyphs, &index, nullptr, nullptr, nullptr) || !glyphs)
        return;
    // A 13 by 13 square that overlaps the lower right corner of the close picture, on a layer of
    // its own so that both can be seen.
    FrameContentAddImage(frameId, {r.right - 16, r.top - 22, r.right - 3, r.top - 9}, glyphs, index, LAYER_PAD_GLYPH,
                         nullptr);
}

void Draw(const FrameMsgHdr* hdr, const DlgLook& look, const FrameMsgDraw& draw) {
    const FrameId frameId = hdr->frameId;
    const FrameRect r = UiCtlDrawFrameArea(draw);
    // The art spills over the frame's edges. A frame of 200 by 100 gives -3, -5, 203, 112; less
    // the 32 of the title band, the body starts at 80, the same height at which HitTest begins the
    // caption (100 - 20).
    const FrameRect outer = UiCtlRectAdd(r, {-3, -5, 3, 12});
    DrawBackground(frameId, look, outer, Background(hdr), draw.layers);
    if ((draw.layers & 1u << LAYER_TITLE) && look.title)
        DrawTitle(frameId, look, r);
    if (draw.layers & 1u << LAYER_BUTTONS) {
        u32 pressed = 0, hot = 0;
        FrameGetNcElements(frameId, &pressed, &hot);
        DrawButtons(frameId, look, r, hot, pressed);
    }
    if (draw.layers & 1u << LAYER_PAD_GLYPH)
        DrawPadGlyph(frameId, look, r);
}

// Insets run left, bottom, right, top. The base 9, 10, 9, 3 becomes 14, 16, 14, 10 with the
// margin, and a title raises the top to 30. An untitled window with buttons replaces the top
// instead of adding to it: 16 - 2 + 2 = 16, which clears the button row by 2.
FrameRect Insets(const DlgLook& look) {
    FrameRect insets = {9, 10, 9, 3};
    if (!(look.options & UI_DLG_NO_MARGIN))
        insets = UiCtlRectAdd(insets, {5, 6, 5, 7});
    if (look.title)
        insets.top += 20;
    else if (look.options & (UI_DLG_CLOSE | UI_DLG_MAXIMIZE))
        insets.top = 16 - look.buttonDy + 2;
    return insets;
}

// The upper bound is excluded, so two areas that share an edge never both claim the point on it.
bool Within(float v, float lo, float hi) {
    return v >= lo && v < hi;
}

// The element at the point, or 0 for none of the chrome's.
u32 HitTest(const DlgLook& look, const FrameMsgHitTest& hit) {
    const float x = hit.x, y = hit.y, w = hit.width, h = hit.height;
    const u32 resize = look.options & (UI_DLG_RESIZE_H | UI_DLG_RESIZE_V);
    // Measured from the bottom left, so the grip is the bottom right corner, 28 wide and 24 high.
    // It is tested first and therefore wins where a very small window makes it overlap the
    // buttons.
    if (resize && Within(x, w - 28, w) && Within(y, 0, 24)) {
        if (resize == (UI_DLG_RESIZE_H | UI_DLG_RESIZE_V))
            return FRAME_NC_SIZE_BOTTOMRIGHT;
        return resize == UI_DLG_RESIZE_H ? FRAME_NC_SIZE_RIGHT : FRAME_NC_SIZE_BOTTOM;
    }
    // The buttons must be tested before the caption, because they lie inside it: in a titled
    // window 100 high the row covers 82 to 98 and the caption 80 to 100. The other way round, a
    // click on close would start a move.
    const bool buttonRow = Within(y, h + look.buttonDy - 16, h + look.buttonDy);
    if ((look.options & UI_DLG_CLOSE) && buttonRow && Within(x, w + look.closeDx - 16, w + look.closeDx))
        return FRAME_NC_CLOSE;
    if ((look.options & UI_DLG_MAXIMIZE) && buttonRow && Within(x, w + look.maxDx - 16, w + look.maxDx))
        return FRAME_NC_TOGGLE;
    if (look.title && Within(x, 0, w) && Within(y, h - 20, h))
        return FRAME_NC_CAPTION;
    return 0;
}

// Run again whenever an input to the rule may have changed: at creation, on a maximise toggle, on
// a new rectangle and on a change of the preference.
void UpdateCloseKeys(FrameId frameId, u32 options) {
    UiCtlDlgSetCloseKeys(frameId, (options & UI_DLG_CLOSE) != 0, CloseAllowed(frameId, options));
}

// Only the keys the window holds close it: Escape stays with the focus's
// owner when the window has no close button or the player turned it off.
bool ClosesOn(FrameId frameId, u32 options, u32 key) {
    if (!(options & UI_DLG_CLOSE) || !CloseAllowed(frameId, options))
        return false;
    // The preference turns off UI_KEY_CLOSE alone; the pad's key still closes the window.
    return key == UI_KEY_PAD_CLOSE || (key == UI_KEY_CLOSE && !PrefGetFlag(PREF_FLAG_WINDOW_DISABLE_CLOSE));
}

// A listener may destroy the window during the broadcast, so callers must check FrameIsValid
// before they touch the frame again.
void NotifyMoved(FrameId frameId) {
    FrameBroadcastMessage(UI_MSG_WINDOW_MOVED, &frameId, nullptr);
}

void OnCreate(const FrameMsgHdr* hdr, const FrameMsgCreate* create) {
    // The creation parameter is the background colour itself. Without a slot or a creation record
    // there is nothing to store.
    if (hdr->param && create)
        *hdr->param = create->createParam;
    // The window takes the pointer, so that its close button, caption and
    // grip answer it and clicks on it stay off the screen behind.
    FrameSetMouseFlags(hdr->frameId, FRAME_MOUSE_LEFT, 0);
    UpdateCloseKeys(hdr->frameId, hdr->flags);
    FrameRegisterMessage(hdr->frameId, PREF_UI_MSG_FLAG);
    FrameRegisterMessage(hdr->frameId, FRAME_MSG_GAMEPAD_ACTIVE);
}

void OnRectChanged(FrameId frameId, u32 options) {
    // A window that may not be maximised can still arrive with the toggle anchor set. Just that
    // flag is cleared and the other anchors stay as they were.
    if (!(options & UI_DLG_MAXIMIZE) && UiCtlFrameIsMaximized(frameId)) {
        FramePosition position;
        FrameGetPosition(frameId, &position);
        position.anchorFlags &= ~FRAME_ANCHOR_TOGGLE;
        FrameSetPosition(frameId, &position);
    }
    // Done after the correction above, since the maximised state decides whether the keys are
    // allowed.
    UpdateCloseKeys(frameId, options);
}

void SetBackground(const FrameMsgHdr* hdr, u32 argb) {
    // An unchanged colour costs no redraw, and a frame without a slot ignores the request.
    if (!hdr->param || Background(hdr) == argb)
        return;
    *hdr->param = (void*)(unsigned_ptr)argb;
    FrameInvalidate(hdr->frameId);
}

// Over a message box's push button: the game button below it sees the face
// style the box could not give at creation.
int MsgBoxFaceProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The header is const, so the style is added to a copy and lasts for this one message; the
    // frame's own styles are not changed.
    FrameMsgHdr faced = *hdr;
    faced.styles |= UI_BTN_STYLE_FACE;
    return FrameDefProc(&faced, msg, out);
}

}  // namespace

FrameId UiCtlMsgBoxAsk(FrameId parent, u32 styles, u32 code, const wchar* question, const wchar* yes,
                       const wchar* no, const wchar* name) {
    DlgMsgCreate create = {question};
    const FrameId box = FrameCreate(parent, styles, code, UiCtlMsgBoxProc, &create, name);
    // The options are 0, so the chrome is the plain untitled background with no buttons, and the
    // box holds no close keys.
    FrameSubclass(box, UiCtlDlgProc, 0);
    FrameSendMessage(box, DLG_MSG_MSG_SET_OPTION_A_TEXT, yes, nullptr);
    FrameSendMessage(box, DLG_MSG_MSG_SET_OPTION_B_TEXT, no, nullptr);
    return box;
}

// The second rectangle holds signed offsets for the edges, not a size. Growing an area takes
// negative left and bottom with positive right and top, whereas insets grow with four positive
// values.
FrameRect UiCtlRectAdd(const FrameRect& a, const FrameRect& b) {
    return {a.left + b.left, a.bottom + b.bottom, a.right + b.right, a.top + b.top};
}

bool UiCtlFrameIsMaximized(FrameId frameId) {
    // Starts at 0 so that a query that writes nothing reads as not maximised.
    u32 anchorFlags = 0;
    FrameGetPlacement(frameId, nullptr, nullptr, nullptr, &anchorFlags);
    return (anchorFlags & FRAME_ANCHOR_TOGGLE) != 0;
}

// Sets the keys from the present state instead of toggling them, so it may be called at any time.
// With the preference on, UI_KEY_CLOSE is given up and the pad's key is kept.
void UiCtlDlgSetCloseKeys(FrameId frameId, bool hasClose, bool allowed) {
    if (hasClose && allowed) {
        if (PrefGetFlag(PREF_FLAG_WINDOW_DISABLE_CLOSE))
            FrameUnregisterKey(frameId, UI_KEY_CLOSE, 0);
        else
            FrameRegisterKey(frameId, UI_KEY_CLOSE, 0);
        FrameRegisterKey(frameId, UI_KEY_PAD_CLOSE, 0);
        return;
    }
    FrameUnregisterKey(frameId, UI_KEY_CLOSE, 0);
    FrameUnregisterKey(frameId, UI_KEY_PAD_CLOSE, 0);
}

// The look is derived first, from the options in the header, and handed to drawing, insets and hit
// test alike. Cases that break go on to FrameDefProc; those that return 1 end here.
int UiCtlDlgProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    const DlgLook look = DlgLookOf(hdr->flags);
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT: {
            ASSERTMSG(!s_imgList, "!s_imgList");
            const u32 cell[2] = {BUTTON_SIZE, BUTTON_SIZE};
            // The strip has room for eight 16-wide cells, of which seven are used.
            const u32 art[2] = {128, 16};
            s_imgList = FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, ART_BLEND, IMAGE_FLAGS, cell, art,
                                                    UiCtlArtName(UI_CTL_ART_DLG_BUTTONS).name, BUTTON_IMAGES);
            return 1;
        }
        case FRAME_MSG_CLASS_TERM:
            if (s_imgList)
                HandleClose(s_imgList);
            // Cleared so that a later class init passes its assertion and no draw can use the
            // closed list.
            s_imgList = nullptr;
            return 1;
        case FRAME_MSG_CREATE:
            OnCreate(hdr, (const FrameMsgCreate*)msg);
            return 1;
        case FRAME_MSG_DESTROY:
            return 1;
        case FRAME_MSG_DRAW:
            Draw(hdr, look, *(const FrameMsgDraw*)msg);
            break;
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = Insets(look);
            return 1;
        case FRAME_MSG_HIT_TEST: {
            const auto& hit = *(const FrameMsgHitTest*)msg;
            // Element 0 means no part of the chrome was hit; the question then goes on to the
            // default handler.
            if (const u32 element = HitTest(look, hit)) {
                *hit.result = (i32)element;
                return 1;
            }
            break;
        }
        case FRAME_MSG_NC_ELEMENTS:
            if (((const FrameMsgNcElements*)msg)->changedMask & NC_BUTTONS_MASK)
                FrameInvalidateLayers(frameId, 1u << LAYER_BUTTONS | 1u << LAYER_PAD_GLYPH);
            break;
        case FRAME_MSG_NC_TOGGLE:
            NotifyMoved(frameId);
            // The broadcast may have ended the window, and neither the key update nor the default
            // handler may run on a dead frame.
            if (!FrameIsValid(frameId))
                return 1;
            UpdateCloseKeys(frameId, hdr->flags);
            break;
        case FRAME_MSG_RECT_CHANGED:
            OnRectChanged(frameId, hdr->flags);
            break;
        case FRAME_MSG_PLACE:
            if (hdr->flags & UI_DLG_FILL_ROOT) {
                const FramePoint root = FrameGetRootSize();
                // A root of 800 by 600 gives a window of 784 by 584 placed at 8, 8, which leaves
                // the same margin on all four sides.
                FramePlace(frameId, {FILL_ROOT_MARGIN, FILL_ROOT_MARGIN},
                           {root.x - 2 * FILL_ROOT_MARGIN, root.y - 2 * FILL_ROOT_MARGIN});
            }
            break;
        case FRAME_MSG_MOVE_END:
        case FRAME_MSG_SIZE_END:
            if (!(hdr->flags & UI_DLG_NO_MOVE_NOTIFY)) {
                NotifyMoved(frameId);
                if (!FrameIsValid(frameId))
                    return 1;
            }
            break;
        case FRAME_MSG_KEY_ACTION:
            if (ClosesOn(frameId, hdr->flags, ((const FrameMsgKey*)msg)->key)) {
                FrameClose(frameId);
                // Closing can destroy the frame at once. If it survives, the message still goes on
                // to the default handler.
                if (!FrameIsValid(frameId))
                    return 1;
            }
            break;
        case FRAME_MSG_GAMEPAD_ACTIVE:
            // The whole window is redrawn because the title's hotkey text and the pad glyph both
            // depend on the gamepad.
            FrameInvalidate(frameId);
            break;
        case PREF_UI_MSG_FLAG:
            if (msg && ((const PrefUiMsg*)msg)->pref == PREF_FLAG_WINDOW_DISABLE_CLOSE)
                UpdateCloseKeys(frameId, hdr->flags);
            break;
        case UI_CTL_MSG_SET_BACKGROUND:
            SetBackground(hdr, CtlMsgValue(msg));
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int UiCtlMsgBoxProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &DlgMsgProc;
            return 1;
        case DLG_MSG_MSG_GET_LOOK:
            *(DlgMsgLook*)out = {&UiCtlBtnProc, &UiCtlScrollViewProc};
            return 1;
        case FRAME_MSG_CREATED: {
            // The engine box made its buttons before it heard of the game's
            // look, so they lack the style that gives a game button its face.
            const int result = FrameDefProc(hdr, msg, out);
            // A box need not have all four buttons; a child that is not there comes back as 0 and
            // is passed over.
            for (u32 code : {DLG_MSG_CHILD_BTN_CANCEL, DLG_MSG_CHILD_BTN_OPTION_B, DLG_MSG_CHILD_BTN_ACCEPT,
                             DLG_MSG_CHILD_BTN_OPTION_A}) {
                if (const FrameId button = hdr->frameId ? FrameGetChild(hdr->frameId, code) : 0)
                    FrameSubclass(button, &MsgBoxFaceProc, 0);
            }
            return result;
        }
        default:
            return FrameDefProc(hdr, msg, out);
    }
}
