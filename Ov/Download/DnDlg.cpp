// The download windows' dialog: controls in drawing order, their input, and
// painting into the dialog window's canvas.
#include <algorithm>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Event/Event.h"
#include "Ov/Download/Private/DnDlg.h"

namespace {

// The order is fixed by FontIndex: entry 0 is the height used without a flag, and entries 1 to 3
// belong to the 18, 22 and 36 flags.
constexpr i32 FONT_HEIGHTS[DN_DLG_FONT_HEIGHTS] = {-15, -18, -22, -36};
constexpr unsigned TEXT_BYTES = 4096;
constexpr unsigned WINDOW_TITLE_BYTES = 256;

// One hook shared by all dialogs, null when unset.
DnDlgCanvasHook s_canvasHook;

// The place in m_fonts, which DnDlgCreate fills in this same order. With several flags the
// greatest height wins, and bold wins over underline: bold at height 22 is 2 * DN_DLG_FONT_STYLES
// + 1.
u32 FontIndex(u32 textFlags) {
    const u32 height = (textFlags & DN_TEXT_HEIGHT_36)   ? 3
                       : (textFlags & DN_TEXT_HEIGHT_22) ? 2
                       : (textFlags & DN_TEXT_HEIGHT_18) ? 1
                                                         : 0;
    const u32 style = (textFlags & DN_TEXT_BOLD) ? 1 : (textFlags & DN_TEXT_UNDERLINE) ? 2 : 0;
    return height * DN_DLG_FONT_STYLES + style;
}

// Left and top belong to the rectangle, right and bottom don't, so a point on the shared edge of
// two neighbours hits just one.
bool Inside(const OsRect& r, i32 x, i32 y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

// ---------------------------------------------------------------------------
// Canvas
// ---------------------------------------------------------------------------
u32 DnCanvas::PixelX(i32 x) const {
    // Design units to canvas pixels, rounded down, with negatives taken as 0. On a canvas 1024
    // wide and a design of 512, 192 becomes 384. Equal inputs give equal pixels, so controls that
    // touch in the design touch on the canvas.
    return (u32)((i64)std::max(x, 0) * size.width / dlg->m_designWidth);
}

u32 DnCanvas::PixelY(i32 y) const {
    return (u32)((i64)std::max(y, 0) * size.height / dlg->m_designHeight);
}

OsRect DnCanvas::ToPixels(const OsRect& d) const {
    return {(i32)PixelX(d.left), (i32)PixelY(d.top), (i32)PixelX(d.right), (i32)PixelY(d.bottom)};
}

// Mixes one pixel by the colour's alpha; points outside the canvas are ignored, so callers may
// pass negative coordinates cast to unsigned. Alpha 255 gives the colour itself and 0 leaves the
// pixel as it was.
void DnCanvas::Blend(u32 x, u32 y, DnArgb colour) {
    if (x >= size.width || y >= size.height)
        return;
    // Three bytes per pixel, rows without padding.
    u8* p = pixels + ((size_t)y * size.width + x) * 3;
    const u32 a = colour >> 24;
    for (u32 i = 0; i < 3; ++i) {
        const u32 src = (colour >> (8 * i)) & 0xFF;  // blue, green, red
        p[i] = (u8)((src * a + p[i] * (255 - a) + 128) / 255);
    }
}

// Cuts the rectangle to the canvas. Negatives are raised to 0 before the cast to unsigned, and an
// empty or inverted rectangle draws nothing.
void DnCanvas::Fill(const OsRect& r, DnArgb colour) {
    const u32 right = std::min((u32)std::max(r.right, 0), size.width);
    const u32 bottom = std::min((u32)std::max(r.bottom, 0), size.height);
    for (u32 y = (u32)std::max(r.top, 0); y < bottom; ++y) {
        for (u32 x = (u32)std::max(r.left, 0); x < right; ++x)
            Blend(x, y, colour);
    }
}

// ---------------------------------------------------------------------------
// Window
// ---------------------------------------------------------------------------
DnDlg::~DnDlg() {
    DnDlgDestroy();
}

// Must not be called again before DnDlgDestroy. The design size fixes the units that controls are
// placed in; canvas and mouse positions are scaled against it.
void DnDlg::DnDlgCreate(const wchar* title, u32 designWidth, u32 designHeight, u32 style) {
    ASSERT(!m_created && designWidth && designHeight);
    m_designWidth = m_windowWidth = designWidth;
    m_designHeight = m_windowHeight = designHeight;
    char utf8[WINDOW_TITLE_BYTES];
    StrToUtf8(utf8, title, sizeof(utf8));
    OsWindowCreate(this, utf8, m_windowWidth, m_windowHeight, style != 0);
    for (u32 h = 0; h < DN_DLG_FONT_HEIGHTS; ++h) {
        // Plain, bold, underlined: the style numbers 0, 1 and 2 of FontIndex.
        m_fonts[h * DN_DLG_FONT_STYLES] = OsWindowAddFont(this, FONT_HEIGHTS[h], false, false);
        m_fonts[h * DN_DLG_FONT_STYLES + 1] = OsWindowAddFont(this, FONT_HEIGHTS[h], true, false);
        m_fonts[h * DN_DLG_FONT_STYLES + 2] = OsWindowAddFont(this, FONT_HEIGHTS[h], false, true);
    }
    m_created = true;
    m_dirty = true;
}

// Takes ownership and appends, so the new controls are drawn over those already there.
void DnDlg::DnDlgAddControls(std::vector<std::unique_ptr<DnCtl>> controls) {
    for (auto& ctl : controls)
        m_controls.push_back(std::move(ctl));
    // The focus goes to a control that already has it, else to the first that asks for it, else to
    // the first tab stop. A page without any of these has no focus, and Enter and Space do
    // nothing.
    DnCtl* focus = nullptr;
    for (const auto& ctl : m_controls) {
        if (ctl->m_flags & DNCTL_FLAG_FOCUSED)
            focus = ctl.get();
    }
    for (const auto& ctl : m_controls) {
        if (!focus && (ctl->m_flags & DNCTL_FLAG_INITIAL_FOCUS))
            focus = ctl.get();
    }
    for (const auto& ctl : m_controls) {
        if (!focus && (ctl->m_flags & DNCTL_FLAG_TAB_STOP))
            focus = ctl.get();
    }
    if (focus) {
        focus->m_flags |= DNCTL_FLAG_FOCUSED;
        if (focus->m_flags & DNCTL_FLAG_DEFAULT)
            focus->m_flags |= DNCTL_FLAG_DRAWN_DEFAULT;
    }
    m_dirty = true;
}

// Destroys the controls, last added first. Pointers from Find or HitTest are dead afterwards.
void DnDlg::DnDlgClearControls() {
    while (!m_controls.empty())
        m_controls.pop_back();
    m_dirty = true;
}

DnCtl* DnDlg::Find(u32 id) {
    for (const auto& ctl : m_controls) {
        if (ctl->m_id == id)
            return ctl.get();
    }
    return nullptr;
}

// The control must already be in the dialog, so a page adds its controls before it sets their
// values. The change shows at the next DnDlgRepaint or DnDlgPump.
void DnDlg::DnDlgSetValue(u32 id, const void* data, u32 bytes) {
    DnCtl* ctl = Find(id);
    ASSERTMSG(ctl, "ctl");
    ctl->SetData(data, bytes);
    m_dirty = true;
}

void DnDlg::DnDlgSetText(u32 id, const wchar* text) {
    DnDlgSetValue(id, text, (u32)((StrLen(text) + 1) * sizeof(wchar)));
}

void DnDlg::DnDlgRepaint() {
    if (!m_dirty)
        return;
    // Cleared before the redraw, so that a change made while it runs marks the window again
    // instead of being lost.
    m_dirty = false;
    OsWindowRedraw(this);
}

// May be called repeatedly: the destructor calls it too, and m_created lets only the first call
// after a DnDlgCreate through.
void DnDlg::DnDlgDestroy() {
    if (!m_created)
        return;
    DnDlgClearControls();
    OsWindowClose(this);
    OsWindowDestroy(this);
    m_created = false;
}

bool DnDlg::DnDlgIsOpen() {
    return m_created && OsWindowIsOpen(this);
}

// One pass of a window's wait loop: handles waiting messages, repaints if needed and tells whether
// the window is still open. Callers loop on it and sleep between passes.
bool DnDlg::DnDlgPump() {
    // A quit request closes every download window as its close box would:
    // each of them waits in a loop of its own.
    if (EventIsQuitting())
        return false;
    // Each call handles one message; a few per pass keep the window lively.
    constexpr u32 MESSAGES_PER_PASS = 32;
    for (u32 i = 0; i < MESSAGES_PER_PASS && OsWindowPumpMessage(false); ++i) {
    }
    // Painting once after the batch merges the changes of up to 32 messages into one redraw.
    DnDlgRepaint();
    return DnDlgIsOpen();
}

// Draws in the order the controls were added, so later ones cover earlier ones. The hook comes
// last and sees the canvas with all controls drawn.
void DnDlg::OnDraw(u8* pixels, const OsSize& size) {
    DnCanvas canvas = {this, pixels, size};
    for (const auto& ctl : m_controls)
        ctl->Draw(canvas);
    if (s_canvasHook)
        s_canvasHook(this, pixels, size);
}

// Text goes through the window's own text drawing, not into the canvas pixels, so the rectangle is
// converted to window units rather than by ToPixels.
void DnDlg::DrawText(DnCanvas& canvas, const OsRect& design, DnArgb colour, u32 textFlags, const wchar* text) {
    (void)canvas;
    char utf8[TEXT_BYTES];
    StrToUtf8(utf8, text, sizeof(utf8));
    const auto unitsX = [&](i32 x) { return (i32)((i64)x * m_windowWidth / m_designWidth); };
    const auto unitsY = [&](i32 y) { return (i32)((i64)y * m_windowHeight / m_designHeight); };
    OsRect rect = {unitsX(design.left), unitsY(design.top), unitsX(design.right), unitsY(design.bottom)};
    const u8 bgr[3] = {(u8)colour, (u8)(colour >> 8), (u8)(colour >> 16)};
    const u32 font = m_fonts[FontIndex(textFlags)];
    // The alignment bits are handed to OsWindowDrawText unconverted, so these DN_TEXT flags must
    // keep the values it expects.
    const u32 align = textFlags & (DN_TEXT_CENTER | DN_TEXT_RIGHT | DN_TEXT_VCENTER | DN_TEXT_BOTTOM);
    if (!(textFlags & DN_TEXT_LINES)) {
        OsWindowDrawText(this, font, bgr, rect, align, utf8, nullptr);
        return;
    }
    const i32 step = (i32)(OsWindowGetFontHeight(this, font) + OsWindowGetLineGap(this, font));
    // Vertical alignment is dropped here, as each line gets a rectangle exactly one step high.
    const u32 lineAlign = align & (DN_TEXT_CENTER | DN_TEXT_RIGHT);
    // Each call moves line on to the text left over. The loop ends with the text or once a line
    // would start at or below the bottom.
    for (const char* line = utf8; *line && rect.top < rect.bottom; rect.top += step)
        OsWindowDrawText(this, font, bgr, {rect.left, rect.top, rect.right, rect.top + step}, lineAlign | OS_TEXT_FIT,
                         line, &line);
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------
DnCtl* DnDlg::HitTest(i32 x, i32 y, u32 needFlags) {
    const i32 dx = (i32)((i64)x * m_designWidth / m_windowWidth);
    const i32 dy = (i32)((i64)y * m_designHeight / m_windowHeight);
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) {
        if (((*it)->m_flags & needFlags) && Inside((*it)->m_rect, dx, dy))
            return it->get();
    }
    return nullptr;
}

// Ends a press, by mouse or key. ButtonPressed runs only if the control under the release is the
// one marked at the press, so sliding off before letting go cancels it. Null and controls with id
// 0 are allowed and report nothing.
void DnDlg::Click(DnCtl* ctl) {
    const bool pressed = ctl && (ctl->m_flags & DNCTL_FLAG_PRESSED) && ctl->m_id;
    for (const auto& c : m_controls)
        c->m_flags &= ~DNCTL_FLAG_PRESSED;
    m_dirty = true;
    // Comes last because the handler may replace the controls, which would leave ctl and the loop
    // above with dead pointers.
    if (pressed)
        ButtonPressed(ctl->m_id);
}

void DnDlg::MoveFocus(bool forward) {
    const size_t count = m_controls.size();
    // The value count stands for no focused control.
    size_t current = count;
    for (size_t i = 0; i < count; ++i) {
        if (m_controls[i]->m_flags & DNCTL_FLAG_FOCUSED)
            current = i;
    }
    for (size_t step = 1; step <= count; ++step) {
        // Without a focus the start is chosen so that the first step lands on the first control
        // going forward, or on the last going back.
        const size_t start = current == count ? (forward ? count - 1 : 0) : current;
        // Adding count keeps the backward case from going below zero: with 4 controls, two steps
        // back from 1 is (1 + 4 - 2) % 4 = 3. The last step returns to the start, so a lone tab
        // stop keeps the focus.
        const size_t i = forward ? (start + step) % count : (start + count - step % count) % count;
        DnCtl* next = m_controls[i].get();
        if (!(next->m_flags & DNCTL_FLAG_TAB_STOP))
            continue;
        for (const auto& c : m_controls)
            c->m_flags &= ~(DNCTL_FLAG_FOCUSED | DNCTL_FLAG_DRAWN_DEFAULT);
        next->m_flags |= DNCTL_FLAG_FOCUSED;
        if (next->m_flags & DNCTL_FLAG_DEFAULT)
            next->m_flags |= DNCTL_FLAG_DRAWN_DEFAULT;
        m_dirty = true;
        return;
    }
}

void DnDlg::OnInput(const OsMsg& msg) {
    constexpr u32 clickable = DNCTL_FLAG_TAB_STOP | DNCTL_FLAG_HOVERS;
    switch (msg.type) {
        case OS_MSG_MOUSE_MOVE: {
            DnCtl* hover = HitTest(msg.x, msg.y, DNCTL_FLAG_HOVERS);
            DnCtl* old = nullptr;
            for (const auto& c : m_controls) {
                if (c->m_flags & DNCTL_FLAG_HOVERED)
                    old = c.get();
            }
            // Movement within the same control changes nothing and so causes no repaint.
            if (hover == old)
                return;
            if (old)
                old->m_flags &= ~DNCTL_FLAG_HOVERED;
            if (hover) {
                hover->m_flags |= DNCTL_FLAG_HOVERED;
                OsWindowSetTimer(this, DN_HOVER_TIMER_MS);
            }
            m_dirty = true;
            return;
        }
        case OS_MSG_BUTTON_DOWN:
            // Only marks the control; the action waits for the release, see Click.
            if (DnCtl* ctl = HitTest(msg.x, msg.y, clickable))
                ctl->m_flags |= DNCTL_FLAG_PRESSED;
            m_dirty = true;
            return;
        case OS_MSG_BUTTON_UP:
            Click(HitTest(msg.x, msg.y, clickable));
            return;
        case OS_MSG_KEY_DOWN:
        case OS_MSG_KEY_UP:
            break;
        case OS_MSG_ACTIVATE:
            if (msg.param)
                Activated();
            return;
        default:
            return;
    }
    DnCtl* focused = nullptr;
    DnCtl* focusedDefault = nullptr;
    for (const auto& c : m_controls) {
        if (c->m_flags & DNCTL_FLAG_FOCUSED) {
            focused = c.get();
            if (c->m_flags & DNCTL_FLAG_DRAWN_DEFAULT)
                focusedDefault = c.get();
        }
    }
    // Also needed on release: if the key went down elsewhere, the target has no PRESSED mark and
    // Click reports nothing.
    DnCtl* target = focusedDefault ? focusedDefault : focused;
    if (msg.param == OS_KEY_ENTER || msg.param == OS_KEY_SPACE) {
        if (msg.type == OS_MSG_KEY_DOWN && target) {
            target->m_flags |= DNCTL_FLAG_PRESSED;
            m_dirty = true;
        } else if (msg.type == OS_MSG_KEY_UP) {
            Click(target);
        }
        return;
    }
    // Focus moves on the key going down only, otherwise each stroke would move it twice.
    if (msg.type != OS_MSG_KEY_DOWN || m_controls.empty())
        return;
    switch (msg.param) {
        case OS_KEY_TAB:
            MoveFocus(!OsInputIsKeyDownAsync(OS_KEY_SHIFT));
            break;
        case OS_KEY_DOWN:
        case OS_KEY_RIGHT:
            MoveFocus(true);
            break;
        case OS_KEY_LEFT:
        case OS_KEY_UP:
            MoveFocus(false);
            break;
        default:
            break;
    }
}

// Centres a window of this size on area, then shifts it into bounds. The left and top limits are
// applied last, so a window larger than bounds keeps its top left corner inside. With area 0 to
// 100, width 300 and bounds 0 to 1000, left goes from -100 to 0.
OsRect DnDlgFitRect(const OsRect& area, const OsSize& size, const OsRect& bounds) {
    const i32 w = (i32)size.width;
    const i32 h = (i32)size.height;
    i32 left = area.left + (area.right - area.left - w) / 2;
    i32 top = area.top + (area.bottom - area.top - h) / 2;
    left = std::max(std::min(left, bounds.right - w), bounds.left);
    top = std::max(std::min(top, bounds.bottom - h), bounds.top);
    return {left, top, left + w, top + h};
}

// Passing null turns the hook off again.
void DnDlgSetCanvasHookForTests(DnDlgCanvasHook hook) {
    s_canvasHook = hook;
}
