// The skin's drawing steps: quads of its pictures, text records, bevels and
// framed boxes, and the panels, wells, rows and screen that frames of the
// caller's draw.
#include "Engine/Frame/FrameText.h"
#include "SkinInt.h"

namespace {

constexpr u32 RENDER_STATE_UI = 0x20003E0;

constexpr u32 PANEL_LIGHT = 0xFF5A6479;  // the top and left of a panel's frame
constexpr u32 PANEL_DARK = 0xFF353C4B;
constexpr u32 WELL_SHADOW = 0xFF06070A;
constexpr float TITLE_MARK_WIDTH = 4;    // the accent mark before a title

}  // namespace

// An empty rect adds no quad, and a caller that passed model gets null there instead of whatever
// its variable held before. Otherwise the picture goes into a material of one texture, with blend
// choosing the texture's op.
void ISkinQuad(FrameId frameId, const FrameRect& rect, const SkinPicture& picture, bool blend, u32 layer,
               HGrModel* model) {
    if (ISkinIsEmpty(rect)) {
        if (model)
            *model = nullptr;
        return;
    }
    const u32 op = blend ? GR_TEXOP_BLEND : GR_TEXOP_LOAD;
    const u32 flags = SKIN_LAYER_FLAGS;
    HGrMaterial material = GrMaterialCreate(1, &picture.texture, &op, &flags, nullptr, nullptr, RENDER_STATE_UI, 0);
    FrameContentAddQuad(frameId, rect, material, picture.texDims, {0, 0}, layer, model);
    // The handle made here is closed here; the early return comes before the material exists, so
    // that path has nothing to close.
    HandleClose(material);
}

void ISkinDrawText(FrameId frameId, const FrameMsgText& record, u32 color, float drop, u32 layer) {
    // Both vertical edges go down by the same drop, so the text keeps its height: with a drop of
    // 1, a record from 10 to 30 is drawn from 9 to 29.
    const float rect[4] = {record.rect[0], record.rect[1] - drop, record.rect[2], record.rect[3] - drop};
    FrameContentAddText(frameId, record.text, record.chars, rect, record.layoutFlags, FRAME_TEXT_STYLE_DEFAULT,
                        record.effectFlags, color, record.params, record.models, layer);
}

void SkinDrawFlat(FrameId frameId, const FrameRect& rect, u32 argb, u32 layer) {
    if (ISkinIsEmpty(rect))
        return;
    HGrMaterial material = GrMaterialCreateColor(&argb, RENDER_STATE_UI, 0);
    FrameContentAddQuad(frameId, rect, material, {1, 1}, {0, 0}, layer, nullptr);
    HandleClose(material);
}

void ISkinEdge(FrameId frameId, const FrameRect& r, u32 topLeft, u32 bottomRight, u32 layer) {
    // Below 2 units either way, opposite strips would overlap, so nothing is drawn.
    if (r.right - r.left < 2 || r.top - r.bottom < 2)
        return;
    // Vertical coordinates grow upward. The top and bottom strips take the corners and the side
    // strips stop 1 short of them, so no spot is painted twice. For {0, 0, 10, 6} the top is {0,
    // 5, 10, 6} and the left {0, 1, 1, 5}.
    SkinDrawFlat(frameId, {r.left, r.top - 1, r.right, r.top}, topLeft, layer);
    SkinDrawFlat(frameId, {r.left, r.bottom + 1, r.left + 1, r.top - 1}, topLeft, layer);
    SkinDrawFlat(frameId, {r.left, r.bottom, r.right, r.bottom + 1}, bottomRight, layer);
    SkinDrawFlat(frameId, {r.right - 1, r.bottom + 1, r.right, r.top - 1}, bottomRight, layer);
}

void ISkinBox(FrameId frameId, FrameRect rect, const SkinBoxLook& look, u32 layer) {
    // An outline of 0 means none: the bevel then lies on the rect's outermost ring. With an
    // outline the rect shrinks first, so a 100 x 50 box is filled over 96 x 46 instead of 98 x 48.
    if (look.outline) {
        ISkinEdge(frameId, rect, look.outline, look.outline, layer);
        rect = ISkinInset(rect, 1);
    }
    ISkinEdge(frameId, rect, look.light, look.dark, layer);
    ISkinQuad(frameId, ISkinInset(rect, 1), ISkinGradient(look.gradient), false, layer, nullptr);
}

void SkinDrawPanel(FrameId frameId, const FrameRect& rect, float titleHeight, u32 layer) {
    ISkinBox(frameId, rect, {SKIN_COLOR_OUTLINE, PANEL_LIGHT, PANEL_DARK, SKIN_GRADIENT_PANEL}, layer);
    if (titleHeight <= 0)
        return;
    // Two units are the outline and the bevel that ISkinBox has just drawn; a change to that frame
    // has to be followed here.
    const FrameRect inner = ISkinInset(rect, 2);
    const FrameRect bar = {inner.left, inner.top - titleHeight, inner.right, inner.top};
    ISkinQuad(frameId, bar, ISkinGradient(SKIN_GRADIENT_TITLE), false, layer, nullptr);
    // The accent line under the bar, fading into the panel's frame at the right.
    SkinDrawFlat(frameId, {bar.left, bar.bottom - 1, bar.right, bar.bottom}, SKIN_COLOR_ACCENT_DARK, layer);
    SkinDrawFlat(frameId, {bar.left, bar.bottom - 2, bar.right, bar.bottom - 1}, SKIN_COLOR_OUTLINE, layer);
    // The same bar of 24 gives a mark from 81 to 91; a titleHeight of 14 or less leaves it no
    // height.
    const float markBottom = bar.bottom + 7, markTop = bar.top - 7;
    SkinDrawFlat(frameId, {bar.left + 8, markBottom, bar.left + 8 + TITLE_MARK_WIDTH, markTop}, SKIN_COLOR_ACCENT,
                 layer);
}

void SkinDrawWell(FrameId frameId, const FrameRect& rect, u32 layer) {
    // The dark shade goes on the top and left, where a panel has its light one, which makes the
    // box look sunken.
    ISkinBox(frameId, rect, {0, WELL_SHADOW, SKIN_COLOR_WELL_EDGE, SKIN_GRADIENT_WELL}, layer);
}

void ISkinDrawFocusWell(FrameId frameId, const FrameRect& rect, bool focused, u32 layer) {
    SkinDrawWell(frameId, rect, layer);
    // A well has no outline, so this ring falls exactly on its bevel and has to be added after it;
    // gaining focus moves nothing inside.
    if (focused)
        ISkinEdge(frameId, rect, SKIN_COLOR_ACCENT_DARK, SKIN_COLOR_ACCENT_DARK, layer);
}

void SkinDrawRow(FrameId frameId, const FrameRect& rect, u32 rowState, u32 layer) {
    switch (rowState) {
        case SKIN_ROW_SELECTED:
            ISkinQuad(frameId, rect, ISkinGradient(SKIN_GRADIENT_SELECTION), false, layer, nullptr);
            // The accent strip covers the left 3 units of the gradient, so it is added second.
            SkinDrawFlat(frameId, {rect.left, rect.bottom, rect.left + 3, rect.top}, SKIN_COLOR_ACCENT, layer);
            break;
        case SKIN_ROW_HOVER:
            SkinDrawFlat(frameId, rect, SKIN_COLOR_HOVER, layer);
            break;
        case SKIN_ROW_ALTERNATE:
            SkinDrawFlat(frameId, rect, SKIN_COLOR_ROW, layer);
            break;
        // Any other state draws nothing and leaves the background as it is.
        default:
            break;
    }
}

void SkinDrawScreen(FrameId frameId, const FrameRect& rect, float bandHeight, u32 layer) {
    ISkinQuad(frameId, rect, ISkinGradient(SKIN_GRADIENT_SCREEN), false, layer, nullptr);
    if (bandHeight <= 0)
        return;
    // Unlike a panel's title, the band runs to the rect's own edges, since the screen has no
    // frame. Its two lines again lie below it, taking 2 more units.
    const FrameRect band = {rect.left, rect.top - bandHeight, rect.right, rect.top};
    ISkinQuad(frameId, band, ISkinGradient(SKIN_GRADIENT_BAND), false, layer, nullptr);
    SkinDrawFlat(frameId, {band.left, band.bottom - 1, band.right, band.bottom}, SKIN_COLOR_ACCENT_DARK, layer);
    SkinDrawFlat(frameId, {band.left, band.bottom - 2, band.right, band.bottom - 1}, SKIN_COLOR_OUTLINE, layer);
}
