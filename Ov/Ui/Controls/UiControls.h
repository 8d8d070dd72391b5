// The game's own controls and the binding of a window's state to its frame.
// A game window is a frame procedure plus a class derived from UiCtlInstance:
// the procedure UiCtlInstanceProc<Class> creates one instance per frame and
// class entry on FRAME_MSG_CREATE, turns the frame messages into the virtual
// handlers below and frees the instance after FRAME_MSG_DESTROY. The engine
// controls' form of the binding is CtlInstance (Engine/Controls/CtlInstance.h).
// Everything runs on the game context's thread; nothing is locked.
#pragma once

#include <concepts>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Text/Text.h"

// The game's text colours: normal; highlighted, selected and the labels of
// options pages; disabled.
constexpr u32 UI_TEXT_COLOR = 0xFFF0F0F0;
constexpr u32 UI_TEXT_LIT_COLOR = 0xFFFFEAB8;
constexpr u32 UI_TEXT_DIM_COLOR = 0xFFA0A0A0;

class UiCtlInstance {
public:
    UiCtlInstance() = default;
    UiCtlInstance(const UiCtlInstance&) = delete;
    UiCtlInstance& operator=(const UiCtlInstance&) = delete;
    // A class releases what it owns in OnFrameDestroy, not here.
    virtual ~UiCtlInstance() = default;

    // Calls the handler of hdr->msgId, then returns FrameDefProc's answer.
    int DispatchFrameMsg(const FrameMsgHdr* hdr, const void* msg, void* out);

    // The handlers, in slot order; every default body is empty.
    virtual void OnFrameUpdate(const FrameMsgUpdate* msg) {}
    virtual void OnFrameTick(const FrameMsgTick* msg) {}
    virtual void OnFrameDrawElement(const FrameMsgDrawElement* msg) {}
    virtual void OnFrameKeyChar(const FrameMsgKeyChar* msg) {}
    // Set *breakClose nonzero to refuse the close.
    virtual void OnFrameClose(u32* breakClose) {}
    virtual void OnFrameDraw(const FrameMsgDraw* msg) {}
    // After OnFrameCreate, with the class entry's flags.
    virtual void OnFramePostCreate(const FrameMsgCreate* msg, u32 classFlags) {}
    // m_frameId is set already.
    virtual void OnFrameCreate(const FrameMsgCreate* msg) {}
    virtual void OnFrameReserved8() {}
    virtual void OnFrameDestroy() {}
    virtual void OnFrameEnable(bool enabled) {}
    virtual void OnFrameGamepadButton(const FrameMsgGamepadButton* msg, u32* handled) {}
    virtual void OnFrameGamepadNavigate(const FrameMsgGamepadNavigate* msg, FrameGamepadNavigateReply* reply) {}
    // insets {left, bottom, right, top}, zeroed before the call.
    virtual void OnFrameGetInsets(FrameRect* insets) {}
    virtual void OnFrameReserved14(const void* arg) {}
    virtual void OnFrameReserved15(const void* arg) {}
    virtual void OnFrameKeyAction(const FrameMsgKey* msg) {}
    virtual void OnFrameKeyRemap() {}
    virtual void OnFrameLanguage(const FrameMsgLanguage* msg) {}
    virtual void OnFrameMouseDown(const FrameMouseEvent* msg) {}
    virtual void OnFrameMouseHover(const FrameMouseEvent* msg) {}
    virtual void OnFrameMouseMove(const FrameMouseEvent* msg) {}
    virtual void OnFrameMouseUp(const FrameMouseEvent* msg) {}
    // The vertical scroll: the wheel (120 a notch) or the pad's stick.
    virtual void OnFrameMouseScroll(const FrameMouseEvent* msg) {}
    // The horizontal scroll of the pad's stick.
    virtual void OnFrameMouseWheel(const FrameMouseEvent* msg) {}
    virtual void OnFrameNet(const FrameMsgNet* msg) {}
    virtual void OnFrameChildNotify(const FrameMsgNotify* msg) {}
    virtual void OnFrameNotifySelf(const FrameMsgNotify* msg, u32* handled) {}
    virtual void OnFrameRectChanged(const FrameMsgRectChanged* msg) {}
    virtual void OnFramePrepare(const FrameMsgPrepare* msg) {}
    virtual void OnFrameRender3d(const FrameMsgRender3d* msg) {}
    virtual void OnFrameShow(bool shown) {}
    virtual void OnFramePlace(const FrameMsgPlace* msg) {}
    // The size goes through msg->out.
    virtual void OnFrameMeasure(const FrameMsgMeasure* msg) {}
    virtual void OnFrameDecodedText(const FrameMsgDecodedText* msg) {}
    virtual void OnFrameTimer(const FrameMsgTimer* msg) {}

    FrameId m_frameId = 0;
};

// The instance in the cell that hdr->param points to.
inline UiCtlInstance* UiCtlInstanceGet(const FrameMsgHdr* hdr) {
    ASSERTMSG(hdr->param, "hdr.param");
    UiCtlInstance* ptr = (UiCtlInstance*)*hdr->param;
    ASSERTMSG(ptr, "ptr");
    return ptr;
}

template <class T>
T* UiCtlInstanceGet(const FrameMsgHdr* hdr) {
    return static_cast<T*>(UiCtlInstanceGet(hdr));
}

// The frame procedure of a class T derived from UiCtlInstance. T may add
//   bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result);
// for its control messages (85 and up) and the UI messages it subscribed to:
// returning true keeps the message from the handlers and from FrameDefProc.
template <class T>
int UiCtlInstanceProc(const FrameMsgHdr* hdr, const void* msg, void* out);

namespace IUiCtl {

template <class T>
concept HasOwnMessages = requires(T* t, const FrameMsgHdr* hdr, const void* msg, void* out, int* result) {
    { t->HandleOwnMessage(hdr, msg, out, result) } -> std::same_as<bool>;
};

}  // namespace IUiCtl

template <class T>
int UiCtlInstanceProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE) {
        ASSERTMSG(hdr->param, "hdr.param");
        ASSERTMSG(!*hdr->param, "!*hdr.param");
        *hdr->param = static_cast<UiCtlInstance*>(new T());
        UiCtlInstanceGet(hdr)->m_frameId = hdr->frameId;
    }
    if constexpr (IUiCtl::HasOwnMessages<T>) {
        if (hdr->msgId >= FRAME_MSG_EX && hdr->param && *hdr->param) {
            int result = 0;
            if (UiCtlInstanceGet<T>(hdr)->HandleOwnMessage(hdr, msg, out, &result))
                return result;
        }
    }
    // Class messages and anything after the last instance find the cell empty:
    // such a class names no base, so the chain ends here.
    if (!hdr->param || !*hdr->param)
        return 1;
    UiCtlInstanceGet(hdr)->DispatchFrameMsg(hdr, msg, out);
    if (hdr->msgId == FRAME_MSG_DESTROY) {
        UiCtlInstance* ptr = UiCtlInstanceGet(hdr);
        *hdr->param = nullptr;
        delete ptr;
    }
    return 1;
}

// --- the mock device frame ---
// A device that the program only imitates (option "mock"): its screen size,
// display scaling, UI size and handheld flag, and the nine pieces of its bezel
// (art drawn around the screen), or none.
struct UiMockBezelPiece {
    const wchar* artFile;  // null: no piece here
    u32 width, height;     // the art's size in pixels
};
constexpr u32 UI_MOCK_BEZEL_PIECES = 9;
struct UiMockDevice {
    const wchar* name;
    u32 width, height;
    u32 dpiScaling;
    i32 uiSize;
    u32 handheld;
    const UiMockBezelPiece* bezel;  // UI_MOCK_BEZEL_PIECES pieces, or null
};
// The mock device of option "mock" (a case-insensitive name), or null.
const UiMockDevice* UiFindMockDevice(const wchar* name);

// The "MockDevice" child of the root: draws the bezel pieces of its create
// parameter (a UiMockDevice) over its whole rect and lets every click through.
int UiMockDeviceProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Where piece `index` of the bezel goes in a frame of frameDims:
// {left, bottom, right, top}.
FrameRect UiMockBezelPlacePiece(const UiMockDevice& device, u32 index, FramePoint frameDims);

// ---------------------------------------------------------------------------
// The game's art
// ---------------------------------------------------------------------------
// Art files the game's controls draw, by archive file id; Tools/UiData paints
// each at the size given beside it (pixels).
enum : u32 {
    UI_CTL_ART_DLG_BUTTONS = 134733,       // 128 x 16: close, lit, pressed; maximise, lit; restore, lit
    UI_CTL_ART_DLG_PLAIN = 134710,         // 128 x 128: a window without a title bar
    UI_CTL_ART_DLG_TITLE = 134731,         // 128 x 32: the title bar
    UI_CTL_ART_DLG_BODY = 134712,          // 128 x 128: under a title bar, fixed size
    UI_CTL_ART_DLG_BODY_SIZE_H = 293020,   // 128 x 128: resizable in width
    UI_CTL_ART_DLG_BODY_SIZE_V = 293021,   // 128 x 128: resizable in height
    UI_CTL_ART_DLG_BODY_SIZE = 134711,     // 128 x 128: resizable both ways
    UI_CTL_ART_DLG_BODY_COLOR = 158484,    // 128 x 128: resizable, over a background colour
};

// The name the texture calls take for an art file.
struct UiCtlArtName {
    explicit UiCtlArtName(u32 fileId) { FileIdToPath(fileId, name); }
    wchar name[FILE_ID_PATH_CHARS];
};

// ---------------------------------------------------------------------------
// The game dialog
// ---------------------------------------------------------------------------
// UiCtlDlgProc gives a window its chrome: the background, an optional title
// bar, close and maximise buttons, the resize grip, the hit test that lets the
// frame system move and size the window, and the keys that close it. Its
// options are its class entry's flags (FrameSubclass, the base flags of
// FRAME_MSG_CLASS_CREATE, FrameSetSubclassFlags); its class entry's cell holds
// a background colour (ARGB, drawn with a title bar when its alpha is not 0).
enum : u32 {
    UI_DLG_CLOSE = 0x1,           // close button; also the close keys
    UI_DLG_NO_CLOSE_KEYS = 0x2,   // no close keys, no gamepad close glyph
    UI_DLG_NO_MOVE_NOTIFY = 0x4,  // no UI_MSG_WINDOW_MOVED after the player moved or sized it
    UI_DLG_RESIZE_H = 0x8,        // resizable in width (has a title bar)
    UI_DLG_RESIZE_V = 0x10,       // resizable in height (has a title bar)
    UI_DLG_NO_MARGIN = 0x20,      // no extra border margin in the insets
    UI_DLG_TITLE = 0x40,          // title bar: caption drag, title text
    UI_DLG_TRANSLUCENT = 0x80,    // without a title bar, the background tinted 0x50FFFFFF
    UI_DLG_MAXIMIZE = 0x100,      // maximise and restore button
    UI_DLG_FILL_ROOT = 0x200,     // fills the root less 8 units on each side
};
// The ARGB in the message pointer's place: the background colour of a game
// dialog or a tip frame.
constexpr u32 UI_CTL_MSG_SET_BACKGROUND = 0x7FFFFFFF;
// Broadcast {FrameId} after the player maximised, restored, moved or sized a window.
constexpr u32 UI_MSG_WINDOW_MOVED = 0x10000084;
// The options dialog's customisation page: it closed (no record), and, when
// the current page changes, 1 in the pointer while it shows, else 0.
constexpr u32 UI_MSG_CUSTOMIZE_END = 0x10000179;
constexpr u32 UI_MSG_CUSTOMIZE_SHOWING = 0x1000017A;
// The key actions that close a dialog: Escape, and the gamepad's back button.
constexpr u32 UI_KEY_CLOSE = 9;
constexpr u32 UI_KEY_PAD_CLOSE = 302;

int UiCtlDlgProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The game's message box: the engine message box (DlgMsgProc) whose buttons
// and text wear the game's look. Callers add UiCtlDlgProc on top.
int UiCtlMsgBoxProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// A question in the game's message box at code under parent, with its two
// answers: the first notifies DLG_MSG_NOTIFY_OPTION_A, the second
// DLG_MSG_NOTIFY_OPTION_B.
FrameId UiCtlMsgBoxAsk(FrameId parent, u32 styles, u32 code, const wchar* question, const wchar* yes,
                       const wchar* no, const wchar* name = nullptr);
// The maximised state the frame system toggles (FRAME_ANCHOR_TOGGLE).
bool UiCtlFrameIsMaximized(FrameId frameId);
// Registers the close keys of a window that has a close button and may close
// now, else removes them. The account option "CheckWindowDisableClose" leaves
// only the gamepad's key.
void UiCtlDlgSetCloseKeys(FrameId frameId, bool hasClose, bool allowed);
// Element by element.
FrameRect UiCtlRectAdd(const FrameRect& a, const FrameRect& b);

// ---------------------------------------------------------------------------
// The game button
// ---------------------------------------------------------------------------
// UiCtlBtnProc: the engine button (CtlBtnProc is its base) with the game's
// face art, check images and label colours. The button's styles choose the
// face; its class entry's flags choose the small art set and a minimum width.
constexpr u32 UI_BTN_STYLE_FACE = CTL_BTN_STYLE_NOBOX;  // drawn on a face
constexpr u32 UI_BTN_STYLE_ALT_FACE = 0x8000;  // the other face pair (not with Enter or the keys)
enum : u32 {
    UI_BTN_SMALL = 0x1,  // class flags
    UI_BTN_MIN_WIDTH_100 = 0x2,
    UI_BTN_MIN_WIDTH_120 = 0x4,
};
// The button's art, 32 x 32 faces but for the check images (128 x 32, six
// 21 x 21: unchecked, unchecked pushed, checked, checked pushed, disabled
// checked, disabled unchecked).
enum : u32 {
    UI_CTL_ART_BTN_CHECKS = 134699,
    UI_CTL_ART_BTN_HOVER = 134700,
    UI_CTL_ART_BTN_DEFAULT_UP = 134702,
    UI_CTL_ART_BTN_DEFAULT_DOWN = 195338,
    UI_CTL_ART_BTN_DISABLED = 134703,
    UI_CTL_ART_BTN_DOWN = 134704,
    UI_CTL_ART_BTN_UP = 134705,
    UI_CTL_ART_BTN_SMALL_DISABLED = 134707,
    UI_CTL_ART_BTN_SMALL_DOWN = 134708,
    UI_CTL_ART_BTN_SMALL_UP = 134709,
    UI_CTL_ART_BTN_ALT_UP = 382135,
    UI_CTL_ART_BTN_ALT_DOWN = 382137,
};
int UiCtlBtnProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The check image of a box in that state.
u32 UiCtlBtnCheckImage(bool enabled, bool checked, bool pushed);
// The insets of a face button: the label moves with the face when down.
FrameRect UiCtlBtnInsets(u32 classFlags, bool down);

// UiCtlCornerBtnProc: an engine button whose clickable area a sloped line
// cuts. A class over it answers UI_CORNER_BTN_MSG_GET_CORNER.
constexpr u32 UI_CORNER_BTN_MSG_GET_CORNER = 96;  // out UiCtlCornerBtnCorner, preset {0, 0.5}
struct UiCtlCornerBtnCorner {
    u32 index;  // the corner, 0 to 3
    float t;    // where the line crosses
};
int UiCtlCornerBtnProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Whether (x, y) of a w x h button lies on the clickable side of the line.
bool UiCtlCornerBtnIsInside(const UiCtlCornerBtnCorner& corner, float x, float y, float w, float h);

// ---------------------------------------------------------------------------
// Shared art
// ---------------------------------------------------------------------------
enum : u32 {
    UI_ART_HIGHLIGHT_LIT = 122679,       // 16 x 16: under the pointer
    UI_ART_HIGHLIGHT_SELECTED = 122681,  // 16 x 16: chosen
    UI_ART_HIGHLIGHT_BOTH = 122683,      // 16 x 16: chosen and under the pointer
    UI_ART_CHECK = 151338,               // 64 x 32: three 32 x 16 checks: idle, lit, disabled
    UI_ART_BAR = 164426,                 // 256 x 64: the band along a screen's bottom
    UI_ART_PANEL = 164437,               // 128 x 128: a framed panel
    UI_ART_BULLET = 192402,              // 16 x 16
    UI_ART_LOADING_BANNER = 205455,      // 1024 x 256: the loading screen's banner, its cap at the left
};
// The highlight art of an item in that state; 0 for none.
u32 UiArtHighlightArt(bool selected, bool highlighted);
// Adds the highlight two units outside rect on the layer; nothing (null) when
// neither flag is set. With modelOut the caller owns the model written there.
HGrModel UiArtAddHighlight(FrameId frameId, const FrameRect& rect, u32 layer, bool selected, bool highlighted,
                           HGrModel* modelOut);
// The art bar from (0, 0) to (size.x, 64).
void UiArtAddBar(FrameId frameId, FramePoint size, u32 layer);
// The loading screen's banner along the top 128 units of a frame of size:
// its cap at each end, the cap's inner column stretched between them.
void UiArtAddLoadingBanner(FrameId frameId, FramePoint size, u32 layer);
// The banner's vertices, left to right in top and bottom pairs:
// {x, y, z, u, v}.
constexpr u32 UI_ART_BANNER_VERTICES = 8;
void UiArtBannerVertices(FramePoint size, float vertices[UI_ART_BANNER_VERTICES][5]);
// The check image: lit under the pointer, checked or pushed.
u32 UiArtCheckImage(bool enabled, bool lit);
// A quad from (0, 0) to size with count texture-coordinate sets: set i runs
// from origins[i] at the top left to origins[i] + spans[i] at the bottom
// right. Vertices top left, top right, bottom left, bottom right; triangles
// {0, 1, 2} and {1, 3, 2}. The caller closes the geometry.
constexpr u32 UI_ART_QUAD_MAX_SETS = 8;
HGrGeoset UiArtCreateMultiTexQuad(FramePoint size, u32 count, const FramePoint spans[], const FramePoint origins[]);
// A bullet left of the frame's first line.
int UiArtBulletProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// A three-state check drawn on the button it is subclassed onto; 32 x 16.
int UiArtCheckProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// A framed panel behind the frame's contents.
int UiArtPanelProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// The game's skins of the engine controls
// ---------------------------------------------------------------------------
// The process's UI style: the touch look gives thin scroll bars that only show
// where a view is, the views scrolling by swipes.
enum : u32 { UI_CTL_STYLE_TOUCH = 0x1 };
// flags = set | (flags & ~clear).
void UiCtlSetStyleFlags(u32 set, u32 clear);
// Whether all the bits are set.
bool UiCtlTestStyleFlags(u32 bits);

// The skins' art, sized beside each.
enum : u32 {
    UI_CTL_ART_PANEL_DARK = 134696,             // 32 x 32
    UI_CTL_ART_PANEL_LIGHT = 134697,            // 32 x 32
    UI_CTL_ART_PANEL = 134698,                  // 32 x 32
    UI_CTL_ART_DROP = 134713,                   // 128 x 32: the closed box
    UI_CTL_ART_DROP_POPUP = 134714,             // 32 x 32: the open list
    UI_CTL_ART_DROP_OPEN = 134715,              // 128 x 32: the box while its list is open
    UI_CTL_ART_TAB_PAGE = 134720,               // 32 x 32
    UI_CTL_ART_TAB_SELECTED = 134721,           // 32 x 32
    UI_CTL_ART_TAB = 134722,                    // 32 x 32
    UI_CTL_ART_SCROLL_ARROWS_V = 134723,        // 64 x 16: up, down, each pressed
    UI_CTL_ART_SCROLL_ARROWS_H = 134724,        // 64 x 16: left, right, each pressed
    UI_CTL_ART_SCROLL_TRACK_V = 134725,         // 16 x 16
    UI_CTL_ART_SCROLL_TRACK_H = 134726,         // 16 x 16
    UI_CTL_ART_SCROLL_THUMB_V = 134727,         // 16 x 16
    UI_CTL_ART_SCROLL_THUMB_H = 134728,         // 16 x 16
    UI_CTL_ART_SLIDER_TRACK = 134729,           // 32 x 16
    UI_CTL_ART_SLIDER_THUMB = 134730,           // 32 x 32
    UI_CTL_ART_PANEL_OVERLAY = 144524,          // 32 x 32
    UI_CTL_ART_PANEL_GLOW = 156340,             // 32 x 32, added to what is below
    UI_CTL_ART_TOP_BAR = 164469,                // 512 x 32
    UI_CTL_ART_PANEL_WARM = 191395,             // 32 x 32
    UI_CTL_ART_SLIDER_TRACK_DISABLED = 205451,  // 32 x 16
    UI_CTL_ART_SLIDER_THUMB_DISABLED = 205452,  // 32 x 32
    UI_CTL_ART_DROP_DISABLED = 300838,          // 128 x 32
    UI_CTL_ART_SCROLL_TRACK_TOUCH_V = 386884,   // 8 x 8
    UI_CTL_ART_SCROLL_TRACK_TOUCH_H = 386886,   // 8 x 8
    UI_CTL_ART_SCROLL_THUMB_TOUCH_V = 386888,   // 8 x 8
    UI_CTL_ART_SCROLL_THUMB_TOUCH_H = 386890,   // 8 x 8
};

// Skins that name their engine control as base, and the pieces the engine
// controls ask for: the view's bars, the drop list's open list, the page
// control's tabs and page bodies.
int UiCtlScrollViewProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlScrollBarProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlDropListProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlDropListPopupProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlListProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlSliderProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlPagesProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlTabProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlTabPageProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The bar of text along the top of a screen.
int UiCtlTopBarTextProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Plain game text; with UI_CTL_TEXT_STYLE_SPACED half a line above and below.
constexpr u32 UI_CTL_TEXT_STYLE_SPACED = 0x20000;
int UiCtlTextProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// An image list's picture fitted to its frame; the first byte of the create
// parameter is the fit, 0 leaving the drawing to the image list.
enum : u32 {
    UI_CTL_FIT_NONE = 0,
    UI_CTL_FIT_STRETCH = 1,  // over the whole frame
    UI_CTL_FIT_GROW = 2,     // scaled up to cover the frame, never down
    UI_CTL_FIT_SHRINK = 3,   // scaled down to fit inside, never up
};
int UiCtlImageFitProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The size an image of `image` takes in a frame of `frame` with the fit.
FramePoint UiCtlImageFitSize(u32 mode, FramePoint image, FramePoint frame);
// A panel behind a frame's contents, subclassed with one of the looks.
enum : u32 {
    UI_CTL_PANEL_OVERLAY = 0x1,  // drawn over the contents, the insets left alone
    UI_CTL_PANEL_DARK = 0x2,
    UI_CTL_PANEL_LIGHT = 0x4,
    UI_CTL_PANEL_GLOW = 0x8,
    UI_CTL_PANEL_WARM = 0x10,
    UI_CTL_PANEL_TINTED = 0x20,  // half transparent
};
int UiCtlPanelProc(const FrameMsgHdr* hdr, const void* msg, void* out);
u32 UiCtlPanelArt(u32 classFlags);
// The scroll bar's arrow image: the element while that part is pressed.
u32 UiCtlScrollArrowImage(u32 element, u32 pressedPart);
// The drop list's box art.
u32 UiCtlDropListArt(bool open, bool enabled);

// ---------------------------------------------------------------------------
// Tip frame, running light and web page button
// ---------------------------------------------------------------------------
enum : u32 {
    UI_CTL_ART_TIP = 143005,              // 32 x 32: a tip's frame and body
    UI_CTL_ART_SELECTION_LIGHT = 164397,  // 64 x 64: the running light's band
    UI_CTL_ART_TIP_COLOR = 284000,        // 32 x 32: a tip's frame over its background colour
    UI_CTL_ART_MODE_ICONS = 386816,       // 256 x 64: four 64 x 64 mode icons
};
// UiCtlTipProc: the chrome of tooltips and pop-up panels, subclassed or taken
// as base; its class entry's cell holds a background colour
// (UI_CTL_MSG_SET_BACKGROUND, drawn when its alpha is not 0).
enum : u32 { UI_TIP_CLOSE = 0x1 };  // class flag: a close button
int UiCtlTipProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Where the close button of a tip of rect r lies.
FrameRect UiCtlTipCloseRect(const FrameRect& r);
// The 16 x 16 close button of a chrome, right and top units in from the
// corner of r; and whether a hit test's point lies on it.
FrameRect UiCtlCloseBox(const FrameRect& r, float right, float top);
bool UiCtlHitCloseBox(const FrameMsgHitTest& hit, float right, float top);
// The close button's part of a chrome: the insets (the top taller with the
// button), the button's hit test and the redraw of its layer. True when the
// message is answered; the others go on.
struct UiCtlCloseChrome {
    bool close;
    FrameRect insets;  // without the button
    float closeTop;    // the top inset with it
    float right, top;  // where its box lies (UiCtlCloseBox)
    u32 layer;
};
bool UiCtlCloseChromeMsg(const FrameMsgHdr* hdr, const void* msg, void* out, const UiCtlCloseChrome& chrome);
// The close button's image: lit under the pointer, pressed while held there.
u32 UiCtlTipCloseImage(u32 hot, u32 pressed);

// UiCtlAnimSelectionProc: a band of running light around its frame.
constexpr u32 UI_ANIM_SELECTION_STYLE_SLOW = 0x1000;  // slower and thinner

// ---------------------------------------------------------------------------
// Progress and stat bars
// ---------------------------------------------------------------------------
// Four looks over the engine progress bar, which is their base and keeps the
// value (its messages 85-91): the stat bar of the heads-up display and the
// attribute windows, the action bar (the loading screen, skill progress), the
// colour bar (mission progress) and the thin flash bar (durations). Each
// keeps its record in the frame's cell.
int UiCtlProgressStatProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlProgressActionProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlProgressColorProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlProgressFlashProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The bars' own messages; a value travels in the message pointer, a colour as
// a pointer to its ARGB.
enum : u32 {
    UI_CTL_PROGRESS_STAT_MSG_MARK_A = 95,     // nonzero: on
    UI_CTL_PROGRESS_STAT_MSG_LOW_MAX = 96,    // the cap shown below the maximum
    UI_CTL_PROGRESS_STAT_MSG_ARROWS = 97,     // i32: rising (> 0) or falling (< 0) arrows
    UI_CTL_PROGRESS_STAT_MSG_MARK_B = 98,
    UI_CTL_PROGRESS_STAT_MSG_SKIN = 99,       // 0 to UI_CTL_PROGRESS_STAT_SKINS
    UI_CTL_PROGRESS_STAT_MSG_COLOR_ID = 100,  // team colour 0 to 7, UI_CTL_PROGRESS_COLOR_IDS for none
    UI_CTL_PROGRESS_ACTION_MSG_FLASH_A = 95,
    UI_CTL_PROGRESS_ACTION_MSG_FLASH_B = 96,
    UI_CTL_PROGRESS_ACTION_MSG_SKIN = 97,     // 0 to UI_CTL_PROGRESS_ACTION_SKINS
    UI_CTL_PROGRESS_COLOR_MSG_BORDER = 95,    // const u32* ARGB, fades in
    UI_CTL_PROGRESS_COLOR_MSG_FILL = 96,      // const u32* ARGB, fades in
    UI_CTL_PROGRESS_COLOR_MSG_ARROWS = 97,    // i32
    UI_CTL_PROGRESS_FLASH_MSG_FLASH = 95,
    UI_CTL_PROGRESS_FLASH_MSG_COLOR = 96,     // const u32* ARGB
};
// The last value of each is "none".
constexpr u32 UI_CTL_PROGRESS_STAT_SKINS = 9;
constexpr u32 UI_CTL_PROGRESS_ACTION_SKINS = 4;
constexpr u32 UI_CTL_PROGRESS_COLOR_IDS = 8;
// Stat bar styles.
enum : u32 {
    UI_CTL_PROGRESS_STAT_STYLE_TEXT = 0x8000,         // the text always, over a wider rect
    UI_CTL_PROGRESS_STAT_STYLE_WIDE_FRAME = 0x10000,  // the heads-up frame, no insets
    UI_CTL_PROGRESS_STAT_STYLE_FADED = 0x20000,       // drawn faint, skins change at once
    UI_CTL_PROGRESS_STAT_STYLE_OPEN_RIGHT = 0x40000,  // wide frame: the right end open
    UI_CTL_PROGRESS_STAT_STYLE_OPEN_LEFT = 0x80000,   // wide frame: the left end open
};
// The bars' art, sized beside each.
enum : u32 {
    UI_CTL_ART_PROGRESS_RATE_ARROWS = 31522,    // 32 x 16: falling and rising arrows, 10 x 16 each
    UI_CTL_ART_PROGRESS_COLOR_FILL = 198581,    // 16 x 16, white: tinted
    UI_CTL_ART_PROGRESS_COLOR_MARKER = 198582,  // 16 x 16
    UI_CTL_ART_PROGRESS_COLOR_BORDER = 198583,  // 16 x 16, white: tinted
    UI_CTL_ART_PROGRESS_ACTION_FILL = 205419,   // 256 x 16 each, four skins from here
    UI_CTL_ART_PROGRESS_ACTION_FLASH_A = 205423,  // 32 x 32
    UI_CTL_ART_PROGRESS_ACTION_FRAME = 205424,    // 32 x 32
    UI_CTL_ART_PROGRESS_ACTION_FLASH_B = 205425,  // 32 x 32
    UI_CTL_ART_PROGRESS_STAT_FILL = 205426,       // 16 x 16 each, skins 0 to 8 from here but 205435
    UI_CTL_ART_PROGRESS_STAT_TEAM = 205435,       // 16 x 16, grey: recoloured per team
    UI_CTL_ART_PROGRESS_STAT_FILL_LAST = 205436,  // 16 x 16
    UI_CTL_ART_PROGRESS_STAT_FRAME_WIDE = 205437,  // 32 x 32
    UI_CTL_ART_PROGRESS_STAT_FRAME = 205438,       // 16 x 16
    UI_CTL_ART_PROGRESS_STAT_MARK_A = 205439,      // 16 x 16
    UI_CTL_ART_PROGRESS_STAT_MARK_B = 205440,      // 16 x 16
    UI_CTL_ART_PROGRESS_STAT_MARK_AB = 205441,     // 16 x 16
    UI_CTL_ART_PROGRESS_STAT_FRAME_OPEN_RIGHT = 382133,  // 32 x 32
    UI_CTL_ART_PROGRESS_STAT_FRAME_OPEN_LEFT = 382134,   // 32 x 32
};

// One textured bar image: its material and place in the texture, its size,
// and the columns that mark the fill's leading edge.
struct UiCtlProgressFillSource {
    HGrMaterial material;
    float uMin, vMin, uMax, vMax;
    u32 cellWidth, cellHeight;
    u32 edgeLeft, edgeRight;
};
// A span of the fill strip: x0 to x1 showing u0 to u1.
struct UiCtlProgressFillSpan {
    float x0, x1, u0, u1;
};
// The fill strip over [left, right] at curr / max (0 for max 0, at most 1): the image's
// leading edge at the fill, its first column stretched to the left and its
// last to the right. Writes up to three spans, returns the count.
u32 UiCtlProgressFillSpans(float left, float right, const UiCtlProgressFillSource& source, u32 curr, u32 max,
                           UiCtlProgressFillSpan spans[3]);
// 1 when duration <= 0, else the smoothstep of 1 - remaining / duration.
float UiCtlProgressFadeFactor(float remaining, float duration);
// A colour fade of 0.5 s: time 0.5 gives from, 0 gives to.
u32 UiCtlProgressBlendColor(float time, u32 from, u32 to);
constexpr float UI_CTL_PROGRESS_COLOR_FADE = 0.5f;
// The action bar's flash: its brightness flashTime seconds after its start,
// or a negative value once it is over (1.2 s).
float UiCtlProgressFlashIntensity(float flashTime);
constexpr float UI_CTL_PROGRESS_FLASH_RISE = 0.2f;
constexpr float UI_CTL_PROGRESS_FLASH_TIME = 1.2f;
// The flash bar's colours at an opacity and a flash value (0 to 1).
void UiCtlProgressFlashColors(float opacity, float flash, u32 color, u32* background, u32* foreground);
// The stat bar's fill source for a skin and colour id; 18 for none.
constexpr u32 UI_CTL_PROGRESS_STAT_FILL_SOURCES = 18;
u32 UiCtlProgressStatFillSource(u32 skin, u32 colorId);
// Where the rate arrows go in rect: up to capacity rects of arrowHeight,
// cells of cell's aspect, left of the middle for falling arrows (< 0), right
// of it for rising ones, clear of a text of textWidth (0: none). Arrows that
// would cross the rect's ends are dropped. Returns the count.
u32 UiCtlProgressArrowRects(const FrameRect& rect, i32 arrows, float arrowHeight, float textWidth, FramePoint cell,
                            FrameRect* out, u32 capacity);
// Adds those arrows to a content layer of the frame; models, when given,
// receives a handle of each (the caller's).
void UiCtlProgressAddRateArrows(FrameId frameId, u32 layer, const FrameRect& rect, i32 arrows, float arrowHeight,
                                float textWidth, TGrowArray<HGrModel>* models);
constexpr u32 UI_ANIM_SELECTION_LAYER = 9;
constexpr float UI_ANIM_SELECTION_PERIOD = 0.01666f;
int UiCtlAnimSelectionProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The light's next phase, in [0, 1): speed in texture widths a second.
float UiCtlAnimSelectionStep(float phase, float speed, float seconds);

// UiCtlModeIconProc: one of the game's four mode icons, 64 x 64 and scaled
// down to a smaller frame; the create parameter (in the pointer) and
// UI_MODE_ICON_MSG_SET choose it, UI_MODE_ICONS showing none.
constexpr u32 UI_MODE_ICONS = 4;
constexpr u32 UI_MODE_ICON_MSG_SET = 85;  // the icon in the pointer
int UiCtlModeIconProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The icon's picture in the art; ~0u for none.
u32 UiCtlModeIconImage(u32 icon);

// UiCtlUrlProc: a text button that opens one of the game's web pages; the
// create parameter is the page's index (below UI_CTL_URLS) in the pointer.
constexpr u32 UI_CTL_URLS = 26;
constexpr u32 UI_CTL_URL_MSG_SET = 96;  // the index in the pointer: another page and its label
int UiCtlUrlProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The URL id (Ov/Ui/Ui.h) the index opens.
u32 UiCtlUrlId(u32 index);
// Message 86 {on} in the pointer: the icon's tooltip (the shell's text tip)
// while on, for the icons that have one.
constexpr u32 UI_MODE_ICON_MSG_SET_TIP = 86;
// The icon's tooltip text; 0 for none.
u32 UiCtlModeIconTipText(u32 icon);

// UiCtlTipBtnProc: a tip frame holding a small game button (child 0), made
// with the tip button's create parameter; button messages (85 and up) go to
// the button and its notifications come out as the tip button's.
int UiCtlTipBtnProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// Hint, group header, web link and shy text
// ---------------------------------------------------------------------------
enum : u32 {
    UI_CTL_ART_BULLET_LIGHTS = 108147,     // 32 x 16: lit and dark 13 x 13 bullets
    UI_CTL_ART_HINT = 151817,              // 32 x 32
    UI_CTL_ART_HINT_CLOSE = 151818,        // 32 x 16: close, lit
    UI_CTL_ART_HINT_WARNING = 151819,      // 32 x 32
    UI_CTL_ART_HINT_CLOSE_WARNING = 151820,  // 32 x 16: close, lit
    UI_CTL_ART_EXPAND = 193142,            // 32 x 32: four 16 x 16: closed, lit; open, lit
    UI_CTL_ART_HINT_ALT = 344369,          // 32 x 32
};
// UiCtlHintProc: the chrome of hint boxes, subclassed with its class flags.
enum : u32 {
    UI_HINT_CLOSE = 0x1,
    UI_HINT_WARNING = 0x2,
    UI_HINT_ALT = 0x4,  // the second look
};
int UiCtlHintProc(const FrameMsgHdr* hdr, const void* msg, void* out);
u32 UiCtlHintArt(u32 classFlags);
// Where the close button of a hint of rect r lies.
FrameRect UiCtlHintCloseRect(const FrameRect& r);

// UiCtlGroupHeaderProc: the header of a collapsible group, an expand button
// (child 0) and the name (child 1, a text button made with the create
// parameter, the coded name).
enum : u32 {
    UI_GROUP_HEADER_STYLE_FIXED = 0x1000,       // cannot collapse: no button, the name disabled
    UI_GROUP_HEADER_STYLE_NAME_INERT = 0x2000,  // the name takes no pointer input
    UI_GROUP_HEADER_MSG_GET_OPEN = 85,   // out u32
    UI_GROUP_HEADER_MSG_GET_NAME = 86,   // out TGrowArray<wchar>: the decoded name
    UI_GROUP_HEADER_MSG_SET_OPEN = 87,   // the state in the pointer
    UI_GROUP_HEADER_MSG_SET_NAME = 88,   // coded name
    UI_GROUP_HEADER_NOTIFY_OPEN = FRAME_NOTIFY_EX,       // param 1 opened, 0 closed
    UI_GROUP_HEADER_NOTIFY_NAME = FRAME_NOTIFY_EX + 1,   // param: the name's decode param
};
class UiCtlGroupHeader : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override;
    void OnFrameChildNotify(const FrameMsgNotify* msg) override;
    // The expand button, also written to *frameId.
    virtual FrameId GetOpenButton(FrameId* frameId);
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result);
};
int UiCtlGroupHeaderProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// UiCtlWebLinkProc: a text link to one of the game's pages (a URL id) or to
// the wiki's page about a quest, guild, map, skill or profession; it starts as
// a link to URL id UI_WEB_LINK_INITIAL_URL. Its tooltip shows where it goes.
enum : u32 {
    UI_WEB_LINK_URL = 0,
    UI_WEB_LINK_QUEST = 1,
    UI_WEB_LINK_GUILD = 2,
    UI_WEB_LINK_MAP = 3,
    UI_WEB_LINK_SKILL = 4,
    UI_WEB_LINK_PROFESSION = 5,
    UI_WEB_LINK_TYPES = 6,
};
enum : u32 {
    UI_WEB_LINK_INITIAL_URL = 4,
    UI_WEB_LINK_CHALLENGES = 1453,
    UI_WEB_LINK_MISSIONS = 880,
    UI_WEB_LINK_MISSION_MAPS = 2,
    UI_WEB_LINK_MAP_OUTPOST = 0,
    UI_WEB_LINK_SKILLS = 3436,
    UI_WEB_LINK_PROFESSIONS = 11,
    UI_WEB_LINK_STYLE_TALL = 0x1000,  // 8 units taller than its text
};
enum : u32 {
    UI_WEB_LINK_MSG_SET_URL = 85,         // URL id in the pointer
    UI_WEB_LINK_MSG_SET_QUEST = 86,       // quest id in the pointer
    UI_WEB_LINK_MSG_SET_GUILD = 87,       // const wchar* guild name, not empty
    UI_WEB_LINK_MSG_SET_MAP = 88,         // const UiWebLinkMap*
    UI_WEB_LINK_MSG_SET_SKILL = 89,       // skill id in the pointer
    UI_WEB_LINK_MSG_SET_PROFESSION = 90,  // profession id in the pointer
    UI_WEB_LINK_MSG_GET_TEXT = 91,        // out TGrowArray<wchar>: the decoded link text
    UI_WEB_LINK_MSG_GET_AVAILABLE = 92,   // out u32
    UI_WEB_LINK_MSG_SET_TEXT = 93,        // coded link text
    UI_WEB_LINK_NOTIFY_DECODED = FRAME_NOTIFY_EX + 1,  // param: the text's decode param
};
struct UiWebLinkMap {
    u32 missionId;
    u32 missionMap;  // UI_WEB_LINK_MAP_OUTPOST, or 1 a mission or explorable area
};
int UiCtlWebLinkProc(const FrameMsgHdr* hdr, const void* msg, void* out);
struct UiCtlWebLink;
// The link's address, cut to charCount - 1 characters.
void UiCtlWebLinkGetUrl(const UiCtlWebLink* link, char* urlText, u32 charCount);
// What the tooltip shows of url: without its scheme, and of a wiki only the host.
void UiCtlWebLinkTipText(const char* url, char* shown, u32 chars);

// UiCtlTextShyProc: a text (CtlTextProc) that fades to 0.2 while the pointer
// is over a sibling, or inside it, and back when it leaves.
constexpr u32 UI_TEXT_SHY_MSG_SET_SIBLING = 93;  // the sibling's child code in the pointer; -1 none
int UiCtlTextShyProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// Bullet, hide-UI, fade panel and expand button
// ---------------------------------------------------------------------------
// UiCtlBulletProc: a lit or dark bullet (an image list control).
constexpr u32 UI_BULLET_MSG_SET_LIT = 89;  // nonzero in the pointer: lit
enum : u32 { UI_BULLET_IMAGE_LIT = 0, UI_BULLET_IMAGE_DARK = 1 };
int UiCtlBulletProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// UiCtlHideUiProc: a check button; checked, it hides the hideable interface
// and the cursor after a 1 s wait and a 10 s countdown shown in its label, and
// any input brings them back and starts the wait again. One at a time: a new
// one destroys the old one.
constexpr u32 UI_HIDE_UI_MSG_SET_ACTIVE = 86;  // nonzero in the pointer: as checking it
constexpr u32 UI_CTL_TEXT_HIDE_UI = 50513;
int UiCtlHideUiProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// UiCtlFadePanelProc: a panel at 70 % opacity, fully opaque while the pointer
// is inside it.
int UiCtlFadePanelProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// UiCtlBtnExpandProc: the plus and minus button of a group; open is checked.
int UiCtlBtnExpandProc(const FrameMsgHdr* hdr, const void* msg, void* out);
u32 UiCtlBtnExpandImage(bool open, bool mouseOver);

// ---------------------------------------------------------------------------
// Drop menu, its entries and separators, and the toggle
// ---------------------------------------------------------------------------
// UiCtlDropMenuProc: a button (the caller's procedure, child
// UI_DROPMENU_CHILD_BUTTON) that opens a pop-up list of entries under itself
// (child UI_DROPMENU_CHILD_LIST, a frame list in the tip chrome). The button
// opens it by notifying CTL_BTN_NOTIFY_CHECKED (a toggle turned on, data the
// mouse record) and closes it with CTL_BTN_NOTIFY_ACTIVATED (turned off); a
// toggle (UiCtlToggleProc) is turned off again when the list goes.
// The owner fills the list on UI_DROPMENU_NOTIFY_FILL and hears the chosen
// entry's value with UI_DROPMENU_NOTIFY_CHOSEN (param).
enum : u32 {
    UI_DROPMENU_CHILD_BUTTON = 0,
    UI_DROPMENU_CHILD_LIST = 1,
    UI_DROPMENU_MSG_ADD = 85,             // const UiCtlDropMenuEntry*
    UI_DROPMENU_MSG_ADD_DISABLED = 86,    // const UiCtlDropMenuEntry*: the entry is disabled
    UI_DROPMENU_MSG_ADD_SEPARATOR = 87,   // out FrameProc* or null: the separator's procedure
    UI_DROPMENU_MSG_GET_BUTTON = 88,      // out FrameId
    UI_DROPMENU_MSG_REFILL = 89,          // an open list is emptied and the owner asked to fill it
    UI_DROPMENU_MSG_SET_BUTTON = 90,      // value in the pointer, forwarded to the button as its message 86
    UI_DROPMENU_NOTIFY_FILL = FRAME_NOTIFY_EX,
    UI_DROPMENU_NOTIFY_CHOSEN = FRAME_NOTIFY_EX + 1,  // param: the entry's value
    // Item codes of the list: entries and separators.
    UI_DROPMENU_ITEM_ENTRY = 0,
    UI_DROPMENU_ITEM_SEPARATOR = 1,
};
// The drop menu's create record.
struct UiCtlDropMenuCreate {
    FrameProc buttonProc;
    void* buttonParam;
};
// An entry: proc null is UiCtlDropMenuEntryProc, whose create record is a
// UiCtlDropMenuEntryCreate.
struct UiCtlDropMenuEntry {
    u32 value;  // what UI_DROPMENU_NOTIFY_CHOSEN reports
    FrameProc proc;
    const void* createParam;
};
struct UiCtlDropMenuEntryCreate {
    FrameProc iconProc;  // null: no icon
    void* iconParam;
    const wchar* codedText;  // null: no text
};
int UiCtlDropMenuProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// An entry: an optional icon and a text, lit under the pointer; a release of
// the left button over it notifies FRAME_NOTIFY_EX. Its icon hears message
// 85 with 1 while the entry is lit.
int UiCtlDropMenuEntryProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// A rule between entries; styles choose its look and direction.
enum : u32 {
    UI_SEPARATOR_STYLE_ALT = 0x1000,       // the other rule
    UI_SEPARATOR_STYLE_BAR = 0x2000,       // a sliced bar 12 pixels thick, no insets
    UI_SEPARATOR_STYLE_VERTICAL = 0x4000,  // between entries side by side
};
enum : u32 {
    UI_CTL_ART_SEPARATOR = 143760,      // 32 x 4: the rule in its top row
    UI_CTL_ART_SEPARATOR_ALT = 329728,  // 32 x 4
    UI_CTL_ART_SEPARATOR_BAR = 294789,  // 32 x 16
};
int UiCtlDropMenuSeparatorProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// UiCtlToggleProc: a two-state button whose pictures a procedure over it
// draws (FRAME_MSG_DRAW_ELEMENT, the UI_TOGGLE_ELEMENT_* below). A click
// turns it on (notifies CTL_BTN_NOTIFY_CHECKED) or off
// (CTL_BTN_NOTIFY_ACTIVATED), with the mouse record as data; a touch press
// waits for the release over it.
enum : u32 {
    UI_TOGGLE_STYLE_PASSIVE = 0x1000,  // an indicator: no input, no face
    UI_TOGGLE_MSG_SET_HIGHLIGHT = 85,  // value
    UI_TOGGLE_MSG_SET_PARAM = 86,      // value: the element parameter of the content
    UI_TOGGLE_MSG_SET_ON = 87,         // value
    UI_TOGGLE_ELEMENT_FACE_DOWN = 1,   // pressed or on
    UI_TOGGLE_ELEMENT_FACE = 2,
    UI_TOGGLE_ELEMENT_HOVER = 3,
    UI_TOGGLE_ELEMENT_CONTENT_DOWN = 4,  // param: the element parameter
    UI_TOGGLE_ELEMENT_CONTENT = 5,
    UI_TOGGLE_LAYER_FACE = 0,
    UI_TOGGLE_LAYER_CONTENT = 1,
    UI_TOGGLE_LAYER_HOVER = 2,
};
int UiCtlToggleProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// A frame's contents are drawn from its client's origin: the frame's and the
// client's rectangles of a draw message in those coordinates.
FrameRect UiCtlDrawFrameArea(const FrameMsgDraw& draw);
FrameRect UiCtlDrawClientArea(const FrameMsgDraw& draw);

// ---------------------------------------------------------------------------
// Game edit box, label edit, suggestion list and the input method's windows
// ---------------------------------------------------------------------------
// UiCtlEditBoxProc, subclassed onto an edit (CtlEditProc): the game's look of
// its background, caret, selection, input-method indicator and text, and the
// game's pop-ups for input-method candidates and reading.
enum : u32 {
    UI_CTL_ART_EDIT = 134716,        // 32 x 16: an edit without the key focus, or read-only
    UI_CTL_ART_EDIT_FOCUS = 134717,  // 32 x 16: an edit taking typing
    UI_CTL_ART_IME_MODES = 8959,     // 128 x 128: 24 input-method indicators of 17 x 17
    UI_CTL_ART_IME_CHECK = 157942,   // 64 x 64: the chosen page button's mark in its right half
    UI_CTL_ART_SUGGESTIONS = 142998, // 32 x 32: the suggestion list's body
};
constexpr u32 UI_CTL_IME_MODE_IMAGES = 24;
// The input-method language without an indicator.
constexpr u32 UI_IME_LANG_NO_INDICATOR = 5;
int UiCtlEditBoxProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The indicator image of the input method's language and conversion state
// (below 0x10000 on or off, else the mode in the high half), or -1 for none.
i32 UiCtlEditImeIndicatorImage(bool focused, u32 imeLang, u32 imeMode);
// An edit with the game look.
int UiCtlEditProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// An auto-complete edit with the game look and the game's suggestion list.
int UiCtlEditAutoCompleteProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlSuggestionListProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlSuggestionItemProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// UiCtlLabelEditProc: an edit (child UI_LABELEDIT_CHILD_EDIT) with a label at
// its left (child UI_LABELEDIT_CHILD_LABEL). Messages 85 to 96 go to the
// edit; its notifications come from the label edit.
enum : u32 {
    UI_LABELEDIT_CHILD_EDIT = 0,
    UI_LABELEDIT_CHILD_LABEL = 1,
    UI_LABELEDIT_MSG_GET_LABEL_SIZE = 97,  // out FramePoint
    UI_LABELEDIT_MSG_SET_LABEL = 98,       // coded text
};
struct UiCtlLabelEditCreate {
    u32 editStyles;
    const wchar* codedLabel;
};
int UiCtlLabelEditProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The label's measured size: windows line up the labels of several edits.
void UiCtlLabelEditGetLabelSize(FramePoint* size, FrameId frameId);

// The input method's candidate and reading windows on a panel, and their parts.
int UiCtlImeCandProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlImeReadingProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlImeFlatBtnProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlImeNextProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlImePrevProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlImeEntryProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlImeTextProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// District selector
// ---------------------------------------------------------------------------
// A district: one of the parallel copies of a map, by the servers' territory,
// the district language and the district number. Also the record of
// UI_MSG_CONNECT_DISTRICT and of the selector's notifications.
struct UiCtlDistrictRecord {
    u32 mission;    // UI_DISTRICT_NO_MISSION: none
    i32 territory;  // 0 to 6, or -2 the international territory; UI_DISTRICT_NO_TERRITORY: none
    u32 language;   // 0 to 10; UI_DISTRICT_NO_LANGUAGE: none
    i32 instance;   // the district's number; 0 any district, -1 none
};
constexpr u32 UI_DISTRICT_NO_MISSION = 880;
constexpr i32 UI_DISTRICT_NO_TERRITORY = 7;
constexpr u32 UI_DISTRICT_NO_LANGUAGE = 18;
constexpr i32 UI_DISTRICT_TERRITORY_INTERNATIONAL = -2;
// Regions group the territories in the lists; the last is none.
constexpr u32 UI_DISTRICT_REGIONS = 6;
constexpr UiCtlDistrictRecord UI_DISTRICT_NONE = {UI_DISTRICT_NO_MISSION, UI_DISTRICT_NO_TERRITORY,
                                                  UI_DISTRICT_NO_LANGUAGE, -1};
bool UiCtlDistrictEqual(const UiCtlDistrictRecord& a, const UiCtlDistrictRecord& b);

// UiCtlDistrictProc: a drop list of the district in use and the common
// choices. Not in travel mode it notifies UI_DISTRICT_NOTIFY_CHOSEN with the
// chosen district as data; in travel mode it asks for confirmation and
// broadcasts UI_MSG_CONNECT_DISTRICT itself. The list stays insensitive while
// counts are awaited, a travel is pending or one of its pop-ups is open.
enum : u32 {
    UI_DISTRICT_STYLE_FULL_WIDTH = 0x1000,  // the list takes the whole width placed
    UI_DISTRICT_STYLE_TRAVEL = 0x2000,
    UI_DISTRICT_STYLE_WIDE = 0x4000,        // measures as wide as allowed
    UI_DISTRICT_MSG_SET = 85,               // const UiCtlDistrictRecord*: the district in use
    UI_DISTRICT_NOTIFY_CHOSEN = FRAME_NOTIFY_EX,
    UI_DISTRICT_CHILD_LIST = 0,
    UI_DISTRICT_CHILD_DIALOG = 1,
    UI_DISTRICT_CHILD_CONFIRM = 2,
};
int UiCtlDistrictProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// UiCtlDistrictDlgProc: the selection dialog, three lists (region, language,
// district number) and accept and cancel buttons. It reports to its parent
// and destroys itself after accept or cancel.
enum : u32 {
    UI_DISTRICT_DLG_STYLE_TRAVEL = 0x1000,  // the accept button says so
    UI_DISTRICT_DLG_MSG_SET = 85,           // const UiCtlDistrictRecord*: presets the lists
    UI_DISTRICT_DLG_NOTIFY_ACCEPTED = 85,   // data: const UiCtlDistrictRecord*
    UI_DISTRICT_DLG_NOTIFY_CANCELLED = 86,
    UI_DISTRICT_DLG_NOTIFY_CHANGED = 87,    // data: const UiCtlDistrictRecord*
    UI_DISTRICT_DLG_CHILD_ACCEPT = 0,
    UI_DISTRICT_DLG_CHILD_CANCEL = 1,
    UI_DISTRICT_DLG_CHILD_NUMBERS = 2,
    UI_DISTRICT_DLG_CHILD_LANGUAGES = 3,
    UI_DISTRICT_DLG_CHILD_REGIONS = 4,
};
int UiCtlDistrictDlgProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The region of a territory; UI_DISTRICT_REGIONS (with a log line) for a
// territory the selector does not know.
u32 UiCtlDistrictRegionOf(i32 territory);
// The territory of a region and a language; UI_DISTRICT_NO_TERRITORY for none.
i32 UiCtlDistrictTerritoryOf(u32 region, u32 language);
// The regions in the order the lists show them.
constexpr u32 UI_DISTRICT_REGION_ORDER[UI_DISTRICT_REGIONS] = {0, 4, 3, 1, 2, 5};
// The name of a district: its region, and its language where it has one.
CodedString UiCtlDistrictName(i32 territory, u32 language);
// A drop list entry's parameter: territory << 24 | language << 16 | kind << 12 | number.
enum : u32 {
    UI_DISTRICT_KIND_ANY = 0,     // any district of (territory, language)
    UI_DISTRICT_KIND_DIALOG = 1,  // the dialog on (territory, language)
    UI_DISTRICT_KIND_MORE = 2,    // the dialog on the district in use
    UI_DISTRICT_KIND_NUMBER = 3,  // a district by number
};
constexpr u32 UI_DISTRICT_PARAM_MORE = 0x07122000;
struct UiCtlDistrictParam {
    i32 territory;
    u32 language;
    u32 kind;
    u32 number;
};
u32 UiCtlDistrictEncodeParam(i32 territory, u32 language, u32 kind, u32 number);
UiCtlDistrictParam UiCtlDistrictDecodeParam(u32 param);

// ---------------------------------------------------------------------------
// Placement handle, stat line, title band, plus button
// ---------------------------------------------------------------------------
// UiCtlPlaceProc: the handle beside a movable window while the interface is
// customised. It follows its target (a sibling), draws its outline, its size
// handles and its title, moves and sizes it by the mouse or the arrow keys
// and writes every change to the window's preference.
struct UiCtlPlaceCreate {
    u32 targetCode;  // the target's child code among the handle's siblings
    u32 pref;        // its window preference, below PREF_WINDOWS
};
int UiCtlPlaceProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The 8 x 8 square of a size handle (FRAME_NC_SIZE_TOPLEFT to _LEFT) of rect;
// FRAME_NC_CAPTION gives the whole rect.
FrameRect UiCtlPlaceHandleRect(const FrameRect& rect, u32 handle);
// The handle of the rect under a point: a size handle, else FRAME_NC_CAPTION
// inside the rect, else 0.
u32 UiCtlPlaceHitHandle(const FrameRect& rect, FramePoint point);
// Writes where the frame now is into its window preference.
void UiCtlPlaceSaveWindow(FrameId frame, u32 pref);

// UiCtlStatProc: a name on the left and a framed value on the right.
enum : u32 {
    UI_STAT_MSG_SET_NAME = 85,   // coded name
    UI_STAT_MSG_SET_TEXT = 86,   // coded value text
    UI_STAT_MSG_SET_VALUE = 87,  // i32 in the pointer: the value as a number
    UI_STAT_CHILD_NAME = 0,
    UI_STAT_CHILD_VALUE = 1,
};
int UiCtlStatProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The value: a centred text on a panel, at least UI_STAT_VALUE_MIN_WIDTH wide.
constexpr float UI_STAT_VALUE_MIN_WIDTH = 23;
int UiCtlStatValueProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiCtlStatValueBackProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The text of a number: text 4 for 0 and up, text 5 for a negative one.
CodedString UiCtlStatNumberText(i32 value);

// UiCtlTitleBandProc, subclassed: the title band of a panel that is no dialog,
// with the frame's title.
constexpr u32 UI_CTL_ART_TITLE_BAND = 134732;  // 128 x 32
int UiCtlTitleBandProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// UiCtlPlusBtnProc: a small face button labelled "+".
int UiCtlPlusBtnProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// UiCtlLabelStyle3Proc: a text in text style 3.
int UiCtlLabelStyle3Proc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// Spin buttons
// ---------------------------------------------------------------------------
// UiCtlSpinProc: two small arrow buttons that step a number kept by the
// parent: a click on one notifies UI_SPIN_NOTIFY_UP or UI_SPIN_NOTIFY_DOWN.
enum : u32 {
    UI_SPIN_STYLE_VERTICAL = 0x8000,  // up over down; else down left of up
    UI_SPIN_MSG_SET_RANGE = 94,       // const UiCtlSpinRange*
    UI_SPIN_NOTIFY_DOWN = FRAME_NOTIFY_EX,
    UI_SPIN_NOTIFY_UP = FRAME_NOTIFY_EX + 1,
    UI_SPIN_CHILD_DOWN = 0,
    UI_SPIN_CHILD_UP = 1,
};
// The steps' range as the owner sets it; the owner applies the steps.
struct UiCtlSpinRange {
    u32 low;
    u32 high;
};
int UiCtlSpinProc(const FrameMsgHdr* hdr, const void* msg, void* out);
