// The skin's pictures and drawing steps, shared by its files.
#pragma once

#include "Engine/Gr/Gr.h"
#include "Tools/CtlGallery/Skin.h"

// Pictures of a fixed size, drawn once; each is shown at its own size.
enum : u32 {
    SKIN_ART_CHECK = 0,        // 5 states: off, off under the pointer, on, on under the pointer, disabled
    SKIN_ART_RADIO = 5,        // the same 5 states
    SKIN_ART_THUMB = 10,       // slider thumbs: across, across under the pointer, upright, upright under the pointer
    SKIN_ART_ARROW = 14,       // scroll arrows pointing up, down, left, right; then the same pressed
    SKIN_ART_COUNT = 22,
};
enum : u32 { SKIN_STATE_OFF = 0, SKIN_STATE_OFF_HOVER = 1, SKIN_STATE_ON = 2, SKIN_STATE_ON_HOVER = 3, SKIN_STATE_DISABLED = 4 };
enum : u32 { SKIN_ARROW_UP = 0, SKIN_ARROW_DOWN = 1, SKIN_ARROW_LEFT = 2, SKIN_ARROW_RIGHT = 3, SKIN_ARROW_PRESSED = 4 };

// Vertical gradients, stretched over any height.
enum : u32 {
    SKIN_GRADIENT_SCREEN = 0,
    SKIN_GRADIENT_BAND,
    SKIN_GRADIENT_PANEL,
    SKIN_GRADIENT_TITLE,
    SKIN_GRADIENT_BUTTON,
    SKIN_GRADIENT_BUTTON_HOVER,
    SKIN_GRADIENT_BUTTON_PRESSED,
    SKIN_GRADIENT_BUTTON_DISABLED,
    SKIN_GRADIENT_TAB,
    SKIN_GRADIENT_TAB_CURRENT,
    SKIN_GRADIENT_PAGE,
    SKIN_GRADIENT_WELL,
    SKIN_GRADIENT_ACCENT,
    SKIN_GRADIENT_ACCENT_HOVER,
    SKIN_GRADIENT_SELECTION,
    SKIN_GRADIENT_COUNT,
};

// A picture's layer: modulated by the frame's opacity, its coordinates clamped.
constexpr u32 SKIN_LAYER_FLAGS =
    GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_CONSTANT_ALPHA | GR_TEXFLAG_CLAMP_U | GR_TEXFLAG_CLAMP_V;

// Content and bars keep this far inside a well's edge: scroll views, lists, edits.
constexpr float SKIN_WELL_INSET = 2;

// Art sizes.
constexpr u32 SKIN_ART_BOX = 16;        // check boxes and radio buttons
constexpr u32 SKIN_THUMB_LENGTH = 12;   // a slider thumb along its track
constexpr u32 SKIN_THUMB_BREADTH = 20;  // and across it
constexpr u32 SKIN_ARROW = 14;          // a scroll arrow, the bar's thickness

// A picture in the top-left corner of its texture, whose sides the device
// wants in powers of two: texDims is the picture's share of each side.
struct SkinPicture {
    HGrTexture texture;
    FramePoint texDims;
};

// The picture, made on first use; the skin keeps it.
SkinPicture ISkinArt(u32 art);
SkinPicture ISkinGradient(u32 gradient);
void ISkinArtRelease();

// A quad of the picture over rect; blend for pictures with transparent parts.
// model (optional) receives a duplicate of the quad's model.
void ISkinQuad(FrameId frameId, const FrameRect& rect, const SkinPicture& picture, bool blend, u32 layer,
               HGrModel* model);
// One-unit lines just inside rect: the top and left ones in one colour, the
// bottom and right ones in the other (a bevel).
void ISkinEdge(FrameId frameId, const FrameRect& rect, u32 topLeft, u32 bottomRight, u32 layer);

// A framed box: an outline (0: none), a bevel and a gradient body.
struct SkinBoxLook {
    u32 outline;
    u32 light;  // top and left of the bevel
    u32 dark;   // bottom and right
    u32 gradient;
};
void ISkinBox(FrameId frameId, FrameRect rect, const SkinBoxLook& look, u32 layer);

// A raised box that stands over other things: open lists, the input method's windows.
constexpr SkinBoxLook SKIN_LOOK_POPUP = {SKIN_COLOR_OUTLINE, 0xFF5A6479, 0xFF2C323E, SKIN_GRADIENT_TITLE};

inline FrameRect ISkinInset(const FrameRect& r, float by) {
    return {r.left + by, r.bottom + by, r.right - by, r.top - by};
}
inline bool ISkinIsEmpty(const FrameRect& r) {
    return r.right <= r.left || r.top <= r.bottom;
}

// Pieces of the control skins (SkinCtl.cpp, SkinEdit.cpp).
inline const FrameMsgDrawElement& ISkinElement(const void* msg) {
    return *(const FrameMsgDrawElement*)msg;
}
inline FrameRect ISkinRect(const FrameMsgDrawElement& element) {
    return {element.rect[0], element.rect[1], element.rect[2], element.rect[3]};
}
// A well whose edge the key focus lights: lists, edits.
void ISkinDrawFocusWell(FrameId frameId, const FrameRect& rect, bool focused, u32 layer);
// A text record drawn in the skin's colour, moved down by drop units.
void ISkinDrawText(FrameId frameId, const FrameMsgText& record, u32 color, float drop, u32 layer);
// The skin of buttons and scroll bars, subclassed on top of them.
int ISkinBtnProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int ISkinScrollProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The skin of edits (SkinEdit.cpp).
int ISkinEditProc(const FrameMsgHdr* hdr, const void* msg, void* out);
