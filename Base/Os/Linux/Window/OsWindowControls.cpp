// Plain control shapes on the canvas, shared by the message box and the
// crash dialog: outlines, the focus rectangle and push buttons.
#include "Base/Os/OsWindow.h"

namespace {

// These colours are stored blue first, matching the canvas, so the pressed face below is a light
// blue.
const u8 BUTTON_FACE[3] = {225, 225, 225};
const u8 BUTTON_BORDER[3] = {173, 173, 173};
const u8 BUTTON_DOWN_FACE[3] = {247, 228, 204};
const u8 DEFAULT_BORDER[3] = {215, 120, 0};  // blue, green, red
const u8 TEXT[3] = {0, 0, 0};
const u8 DISABLED_TEXT[3] = {109, 109, 109};

}  // namespace

// The frame lies wholly inside the rectangle. The sides run between the top and bottom strips, so
// no corner is filled twice: with height 23 and thickness 2 they span 2 to 21.
void OsWindowDrawFrame(OsWindow* owner, const u8 colour[3], const OsRect& rect, i32 thickness) {
    const OsRect& r = rect;
    const i32 t = thickness;
    OsWindowFillRect(owner, colour, {r.left, r.top, r.right, r.top + t});
    OsWindowFillRect(owner, colour, {r.left, r.bottom - t, r.right, r.bottom});
    OsWindowFillRect(owner, colour, {r.left, r.top + t, r.left + t, r.bottom - t});
    OsWindowFillRect(owner, colour, {r.right - t, r.top + t, r.right, r.bottom - t});
}

void OsWindowDrawFocus(OsWindow* owner, const OsRect& rect) {
    // Dots on every second pixel; right and bottom are exclusive, hence the - 1 for the last row.
    for (i32 x = rect.left; x < rect.right; x += 2) {
        OsWindowFillRect(owner, TEXT, {x, rect.top, x + 1, rect.top + 1});
        OsWindowFillRect(owner, TEXT, {x, rect.bottom - 1, x + 1, rect.bottom});
    }
    // Starts two down to keep the spacing from the corner dot, and stops short of the bottom row,
    // which is already dotted.
    for (i32 y = rect.top + 2; y < rect.bottom - 1; y += 2) {
        OsWindowFillRect(owner, TEXT, {rect.left, y, rect.left + 1, y + 1});
        OsWindowFillRect(owner, TEXT, {rect.right - 1, y, rect.right, y + 1});
    }
}

void OsWindowDrawButton(OsWindow* owner, u32 font, const OsRect& rect, const char* text, u32 flags) {
    OsWindowFillRect(owner, (flags & OS_PUSH_DOWN) ? BUTTON_DOWN_FACE : BUTTON_FACE, rect);
    // A disabled button loses the thick default border even when it is the default.
    const bool strong = (flags & OS_PUSH_DEFAULT) && !(flags & OS_PUSH_DISABLED);
    OsWindowDrawFrame(owner, strong ? DEFAULT_BORDER : BUTTON_BORDER, rect, strong ? 2 : 1);
    // An inset of 3 leaves one clear pixel inside the 2-pixel default border.
    if (flags & OS_PUSH_FOCUS)
        OsWindowDrawFocus(owner, {rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3});
    // Drawn last, because the face fill would cover it.
    OsWindowDrawText(owner, font, (flags & OS_PUSH_DISABLED) ? DISABLED_TEXT : TEXT,
                     {rect.left + 2, rect.top, rect.right - 2, rect.bottom}, OS_TEXT_CENTER | OS_TEXT_VCENTER, text,
                     nullptr);
}
