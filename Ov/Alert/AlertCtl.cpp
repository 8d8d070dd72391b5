// The alert dialog's controls: focus, input and drawing into the dialog
// window's canvas.
#include <algorithm>

#include "Base/Os/OsErr.h"
#include "Ov/Alert/Private/AlertCtl.h"

namespace {

// Keeps the dialog's controls in one list, whose order decides painting, hit testing and focus,
// and keeps their state as flag bits. OnInput turns keys, mouse messages and the hover timer into
// changes of these flags, and OnDraw paints from them. A press only sets a flag; the release goes
// through Click, which hands the command to RunCommand. FocusFirst must follow the Add calls,
// since it chooses among the controls already in the list.
constexpr u32 FONT_HEIGHTS[ALERT_FONT_SIZES] = {15, 18, 22};
constexpr i32 BEVEL = 64;
// Comes off all four sides, 8 units per axis, so FOCUS_MIN must be at least twice this or the
// dotted rectangle could turn inside out.
constexpr i32 FOCUS_INSET = 4;
constexpr i32 FOCUS_MIN = 8;    // a focused button shows its dotted rectangle above this size
constexpr i32 BUTTON_MIN = 2;   // smaller buttons are not drawn
constexpr AlertArgb BLACK = 0xFF000000;

// Null unless a test sets it; OnDraw then skips the call.
AlertDrawHook s_drawHook;

// The canvas takes blue, green, red. Every colour of the dialog is opaque,
// so a fill replaces what lies below.
struct Bgr {
    u8 c[3];
};
// Drops the alpha byte: 0xFF003399 becomes {0x99, 0x33, 0x00}.
Bgr ToBgr(AlertArgb argb) {
    return {{(u8)argb, (u8)(argb >> 8), (u8)(argb >> 16)}};
}

// Adds delta to each colour channel and keeps alpha. The clamp comes before the shift, so no
// channel spills into its neighbour: 0xFFECE9D8 with +64 gives 0xFFFFFFFF, with -64 it gives
// 0xFFACA998.
AlertArgb Shade(AlertArgb c, i32 delta) {
    AlertArgb out = c & 0xFF000000;
    for (u32 shift = 0; shift < 24; shift += 8)
        out |= (u32)std::clamp((i32)((c >> shift) & 0xFF) + delta, 0, 255) << shift;
    return out;
}

// The right and bottom edges lie outside, so touching controls share no point: with one ending at
// y = 128 and the next starting there, 128 belongs to the second.
bool Inside(const OsRect& r, i32 x, i32 y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool IsArrowOrTab(u32 key) {
    return key == OS_KEY_TAB || key == OS_KEY_UP || key == OS_KEY_DOWN || key == OS_KEY_LEFT || key == OS_KEY_RIGHT;
}

}  // namespace

void AlertSetDrawHookForTests(AlertDrawHook hook) {
    s_drawHook = hook;
}

// ---------------------------------------------------------------------------
// Window and controls
// ---------------------------------------------------------------------------
AlertDlg::~AlertDlg() {
    Destroy();
}

bool AlertDlg::Create(const char* title, u32 urlId) {
    ASSERT(!m_created);
    m_urlId = urlId;
    OsWindowCreate(this, title, ALERT_WIDTH, ALERT_HEIGHT, true);
    // Set before the check below, so that Destroy also releases a window that did not open.
    m_created = true;
    if (!OsWindowIsOpen(this))
        return false;
    // Each size owns a row of ALERT_FONT_STYLES slots: plain, bold, underlined. Font() computes
    // the same index, so the two must change together.
    for (u32 size = 0; size < ALERT_FONT_SIZES; ++size) {
        const i32 height = (i32)FONT_HEIGHTS[size];
        m_fonts[size * ALERT_FONT_STYLES] = OsWindowAddFont(this, height, false, false);
        m_fonts[size * ALERT_FONT_STYLES + 1] = OsWindowAddFont(this, height, true, false);
        m_fonts[size * ALERT_FONT_STYLES + 2] = OsWindowAddFont(this, height, false, true);
    }
    return true;
}

// May be called repeatedly: m_created guards the release, and clearing it lets Create run again.
void AlertDlg::Destroy() {
    if (!m_created)
        return;
    m_controls.clear();
    OsWindowClose(this);
    OsWindowDestroy(this);
    m_created = false;
}

namespace {

AlertCtl MakeCtl(AlertCtlKind kind, u32 command, u32 flags, const OsRect& rect, const char* text) {
    AlertCtl ctl = {};
    ctl.kind = kind;
    ctl.command = command;
    ctl.flags = flags;
    ctl.rect = rect;
    // A reversed rectangle counts as size 0, which DrawButton then skips.
    ctl.width = (u32)std::max(rect.right - rect.left, 0);
    ctl.height = (u32)std::max(rect.bottom - rect.top, 0);
    ctl.text = text ? text : "";
    return ctl;
}

}  // namespace

void AlertDlg::AddPanel(const OsRect& rect, AlertArgb colour) {
    AlertCtl ctl = MakeCtl(ALERT_CTL_PANEL, ALERT_CMD_NONE, 0, rect, nullptr);
    ctl.colour = colour;
    m_controls.push_back(ctl);
}

void AlertDlg::AddLabel(const OsRect& rect, AlertArgb colour, u32 format, const char* text) {
    AlertCtl ctl = MakeCtl(ALERT_CTL_LABEL, ALERT_CMD_NONE, 0, rect, text);
    ctl.colour = colour;
    ctl.format = format;
    m_controls.push_back(ctl);
}

void AlertDlg::AddButton(u32 command, u32 extraFlags, const OsRect& rect, AlertArgb face, AlertArgb textColour,
                         const char* text) {
    AlertCtl ctl = MakeCtl(ALERT_CTL_BUTTON, command, ALERT_CTL_BUTTON_FLAGS | extraFlags, rect, text);
    ctl.colour = face;
    // The second colour depends on the kind: a button's text here, a link's hover colour in
    // AddLink.
    ctl.other = textColour;
    m_controls.push_back(ctl);
}

void AlertDlg::AddLink(u32 command, const OsRect& rect, AlertArgb colour, AlertArgb hover, u32 format,
                       const char* text) {
    // Tab and a resting mouse reach a link, but it is no button: the default
    // button keeps its mark and Enter.
    AlertCtl ctl = MakeCtl(ALERT_CTL_LINK, command, ALERT_CTL_TRACKS_HOVER | ALERT_CTL_TAB_STOP, rect, text);
    ctl.colour = colour;
    ctl.other = hover;
    ctl.format = format | ALERT_TEXT_UNDERLINE;
    m_controls.push_back(ctl);
}

// The first control, in the order added, that has all the given bits; null when there is none. The
// pointer leads into m_controls and must not outlive a change of that list.
AlertCtl* AlertDlg::FindFlags(u32 flags) {
    for (AlertCtl& ctl : m_controls) {
        if ((ctl.flags & flags) == flags)
            return &ctl;
    }
    return nullptr;
}

bool AlertDlg::AnyPressed() const {
    return std::any_of(m_controls.begin(), m_controls.end(),
                       [](const AlertCtl& ctl) { return ctl.flags & ALERT_CTL_PRESSED; });
}

// With needFlags 0 any control matches, the panel and labels included; otherwise controls lacking
// a needed bit are passed over and one below them can be found.
AlertCtl* AlertDlg::HitTest(i32 x, i32 y, u32 needFlags) {
    // The last control drawn lies on top.
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) {
        if ((it->flags & needFlags) == needFlags && Inside(it->rect, x, y))
            return &*it;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Focus and input
// ---------------------------------------------------------------------------
void AlertDlg::FocusFirst() {
    // Without an old focus MoveFocus starts at index 0 instead of behind the focused control.
    for (AlertCtl& ctl : m_controls)
        ctl.flags &= ~ALERT_CTL_FOCUSED;
    MoveFocus(true);
}

void AlertDlg::MoveFocus(bool forward) {
    const size_t count = m_controls.size();
    size_t focused = count;
    for (size_t i = 0; i < count; ++i) {
        if (m_controls[i].flags & ALERT_CTL_FOCUSED)
            focused = i;
    }
    // From the focused control on; with none (or at an end) from the first or the last.
    size_t next = count;
    // Step runs up to count, so the focused control itself is tried last and a lone tab stop keeps
    // the focus. With four controls and the focus on index 3, forward tries 0, 1, 2, 3 and
    // backward 2, 1, 0, 3.
    for (size_t step = 1; step <= count && next == count; ++step) {
        size_t i;
        if (forward)
            i = focused == count ? step - 1 : (focused + step) % count;
        else
            i = focused == count ? count - step : (focused + count - step) % count;
        if (m_controls[i].flags & ALERT_CTL_TAB_STOP)
            next = i;
    }
    // No tab stop at all: focus and default mark stay as they are.
    if (next == count)
        return;
    for (AlertCtl& ctl : m_controls)
        ctl.flags &= ~(ALERT_CTL_FOCUSED | ALERT_CTL_DEFAULT_MARK);
    AlertCtl& target = m_controls[next];
    target.flags |= ALERT_CTL_FOCUSED;
    // A focused button takes the default mark itself; a focused link leaves it to the button
    // created as the default.
    AlertCtl* mark = (target.flags & ALERT_CTL_CAN_DEFAULT) ? &target : FindFlags(ALERT_CTL_DEFAULT);
    if (mark)
        mark->flags |= ALERT_CTL_DEFAULT_MARK;
    m_dirty = true;
}

void AlertDlg::Click(AlertCtl* ctl) {
    // The release counts only on a control that was also pressed, so moving off a button before
    // letting go cancels it. Read this before the loop below clears the flags; ctl may be null.
    const u32 command = ctl && (ctl->flags & ALERT_CTL_PRESSED) ? ctl->command : ALERT_CMD_NONE;
    for (AlertCtl& c : m_controls)
        c.flags &= ~ALERT_CTL_PRESSED;
    m_dirty = true;
    // Comes last because the command may close the window.
    if (command != ALERT_CMD_NONE)
        RunCommand(command);
}

void AlertDlg::OnKey(const OsMsg& msg) {
    const u32 key = msg.param;
    if (msg.type == OS_MSG_KEY_UP) {
        if (key == OS_KEY_ENTER || key == OS_KEY_SPACE) {
            // Asking for a control that can be the default keeps a key release from firing a link
            // held down by the mouse.
            if (AlertCtl* pressed = FindFlags(ALERT_CTL_PRESSED | ALERT_CTL_CAN_DEFAULT))
                Click(pressed);
        }
        return;
    }
    // A pending hover timer would otherwise move the focus away from where the keyboard just put
    // it.
    if (key == OS_KEY_ENTER || key == OS_KEY_SPACE || IsArrowOrTab(key))
        OsWindowKillTimer(this);
    AlertCtl* target = nullptr;
    if (key == OS_KEY_ENTER) {
        // Enter prefers the focused button and falls back to the marked one, so it also works
        // while a link has the focus. Space has no such fallback.
        target = FindFlags(ALERT_CTL_FOCUSED | ALERT_CTL_CAN_DEFAULT);
        if (!target)
            target = FindFlags(ALERT_CTL_DEFAULT_MARK | ALERT_CTL_CAN_DEFAULT);
    } else if (key == OS_KEY_SPACE) {
        target = FindFlags(ALERT_CTL_FOCUSED | ALERT_CTL_CAN_DEFAULT);
    } else if (IsArrowOrTab(key) && !AnyPressed()) {
        // Shift reverses Tab only; the arrows carry their own direction. Focus does not move while
        // a control is pressed.
        const bool backward = key == OS_KEY_LEFT || key == OS_KEY_UP ||
                              (key == OS_KEY_TAB && OsInputIsKeyDownAsync(OS_KEY_SHIFT));
        MoveFocus(!backward);
    }
    if (target) {
        // Only the look changes now; the command waits for the key's release.
        target->flags |= ALERT_CTL_PRESSED;
        m_dirty = true;
    }
}

void AlertDlg::OnInput(const OsMsg& msg) {
    switch (msg.type) {
        case OS_MSG_KEY_DOWN:
        case OS_MSG_KEY_UP:
            OnKey(msg);
            break;
        case OS_MSG_BUTTON_DOWN:
            OsWindowKillTimer(this);
            // A press on bare panel marks the panel, which has no command, so its release does
            // nothing.
            if (AlertCtl* ctl = HitTest(msg.x, msg.y, 0)) {
                ctl->flags |= ALERT_CTL_PRESSED;
                m_dirty = true;
            }
            break;
        case OS_MSG_BUTTON_UP:
            Click(HitTest(msg.x, msg.y, 0));
            break;
        case OS_MSG_MOUSE_MOVE: {
            AlertCtl* over = HitTest(msg.x, msg.y, ALERT_CTL_TRACKS_HOVER);
            AlertCtl* hovered = FindFlags(ALERT_CTL_HOVERED);
            // Moving about within one control must not restart the timer, so the delay counts from
            // entering it.
            if (over == hovered)
                break;
            if (hovered)
                hovered->flags &= ~ALERT_CTL_HOVERED;
            if (over) {
                over->flags |= ALERT_CTL_HOVERED;
                OsWindowSetTimer(this, ALERT_HOVER_MS);
            } else {
                OsWindowKillTimer(this);
            }
            m_dirty = true;
            break;
        }
        case OS_MSG_TIMER: {
            // Resting on a control gives it the focus; the default mark stays.
            // Once is enough until the mouse moves on.
            OsWindowKillTimer(this);
            AlertCtl* hovered = FindFlags(ALERT_CTL_HOVERED);
            // The mouse may have left, or the control may have the focus already; neither needs a
            // redraw.
            if (!hovered || (hovered->flags & ALERT_CTL_FOCUSED))
                break;
            for (AlertCtl& ctl : m_controls)
                ctl.flags &= ~ALERT_CTL_FOCUSED;
            hovered->flags |= ALERT_CTL_FOCUSED;
            m_dirty = true;
            break;
        }
        default:
            break;
    }
    // One redraw covers all changes of a message. After a closing command m_done is set and the
    // window must not be drawn again.
    if (m_dirty && !m_done) {
        m_dirty = false;
        OsWindowRedraw(this);
    }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------
u32 AlertDlg::Font(u32 format) const {
    // The larger size wins when both bits are set, and bold wins over underline. The indices 0, 1,
    // 2 follow FONT_HEIGHTS: 15, 18, 22.
    const u32 size = (format & ALERT_TEXT_SIZE_22) ? 2 : (format & ALERT_TEXT_SIZE_18) ? 1 : 0;
    const u32 style = (format & ALERT_TEXT_BOLD) ? 1 : (format & ALERT_TEXT_UNDERLINE) ? 2 : 0;
    return m_fonts[size * ALERT_FONT_STYLES + style];
}

void AlertDlg::DrawText(const OsRect& rect, AlertArgb colour, u32 format, const char* text) {
    const Bgr bgr = ToBgr(colour);
    const u32 font = Font(format);
    const u32 align = format & (ALERT_TEXT_CENTER | ALERT_TEXT_RIGHT | ALERT_TEXT_VCENTER | ALERT_TEXT_BOTTOM);
    // The alignment bits go to the window layer untranslated, so both sets must have equal values.
    static_assert((u32)ALERT_TEXT_CENTER == (u32)OS_TEXT_CENTER && (u32)ALERT_TEXT_RIGHT == (u32)OS_TEXT_RIGHT &&
                  (u32)ALERT_TEXT_VCENTER == (u32)OS_TEXT_VCENTER && (u32)ALERT_TEXT_BOTTOM == (u32)OS_TEXT_BOTTOM);
    if (!(format & ALERT_TEXT_WRAP)) {
        OsWindowDrawText(this, font, bgr.c, rect, align, text, nullptr);
        return;
    }
    // Each pass draws one line and moves text on to what is left. With a step of 18, a rectangle
    // from 16 to 128 takes six lines, the last ending at 124; text beyond that is not drawn.
    const i32 step = (i32)(OsWindowGetFontHeight(this, font) + OsWindowGetLineGap(this, font));
    // Wrapped text starts at the top, so the vertical alignment bits are dropped.
    const u32 lineAlign = align & (ALERT_TEXT_CENTER | ALERT_TEXT_RIGHT);
    // Whole lines only: the last one ends at the rectangle's bottom.
    for (OsRect line = {rect.left, rect.top, rect.right, rect.top + step}; *text && line.bottom <= rect.bottom;
         line.top += step, line.bottom += step)
        OsWindowDrawText(this, font, bgr.c, line, lineAlign | OS_TEXT_FIT, text, &text);
}

void AlertDlg::DrawButton(const AlertCtl& ctl) {
    if ((i32)ctl.width < BUTTON_MIN || (i32)ctl.height < BUTTON_MIN)
        return;
    OsRect r = ctl.rect;
    if (ctl.flags & ALERT_CTL_DEFAULT_MARK) {
        OsWindowDrawFrame(this, ToBgr(BLACK).c, r, 1);
        // The face shrinks inside the black frame. Text and focus rectangle use ctl.rect, so they
        // stay put when the mark comes or goes.
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    const bool pressed = ctl.flags & ALERT_CTL_PRESSED;
    // A pressed button swaps the two shades and so looks sunken.
    const Bgr light = ToBgr(Shade(ctl.colour, pressed ? -BEVEL : BEVEL));
    const Bgr dark = ToBgr(Shade(ctl.colour, pressed ? BEVEL : -BEVEL));
    OsWindowFillRect(this, ToBgr(ctl.colour).c, r);
    // The four strips meet without overlapping; the top right and bottom left corners go to the
    // dark ones.
    OsWindowFillRect(this, light.c, {r.left, r.top, r.right - 1, r.top + 1});
    OsWindowFillRect(this, light.c, {r.left, r.top + 1, r.left + 1, r.bottom - 1});
    OsWindowFillRect(this, dark.c, {r.left, r.bottom - 1, r.right, r.bottom});
    OsWindowFillRect(this, dark.c, {r.right - 1, r.top, r.right, r.bottom - 1});
    DrawText(ctl.rect, ctl.other, ALERT_TEXT_CENTER | ALERT_TEXT_VCENTER, ctl.text.c_str());
    if ((ctl.flags & ALERT_CTL_FOCUSED) && (i32)ctl.width > FOCUS_MIN && (i32)ctl.height > FOCUS_MIN)
        OsWindowDrawFocus(this, {ctl.rect.left + FOCUS_INSET, ctl.rect.top + FOCUS_INSET,
                                 ctl.rect.right - FOCUS_INSET, ctl.rect.bottom - FOCUS_INSET});
}

void AlertDlg::DrawLink(const AlertCtl& ctl) {
    const AlertArgb colour = (ctl.flags & ALERT_CTL_HOVERED) ? ctl.other : ctl.colour;
    DrawText(ctl.rect, colour, ctl.format, ctl.text.c_str());
    if (!(ctl.flags & ALERT_CTL_FOCUSED))
        return;
    // Around the text, one unit off it, inside the control.
    const u32 font = Font(ctl.format);
    // Measured because the focus rectangle hugs the text, not the control, which may be far wider;
    // this relies on the text starting at the top left.
    const i32 width = (i32)OsWindowGetTextWidth(this, font, ctl.text.c_str());
    const i32 height = (i32)OsWindowGetFontHeight(this, font);
    const OsRect r = ctl.rect;
    // A text 200 wide and 15 high in the control {16, 128, 584, 144} gets a rectangle from 15 to
    // 217 across and 128 to 144 down.
    OsWindowDrawFocus(this, {std::max(r.left - 1, 0), r.top, std::min(r.left + width + 1, r.right),
                             std::min(r.top + height + 1, r.bottom)});
}

void AlertDlg::OnDraw(u8* pixels, const OsSize& size) {
    // List order is painting order, the reverse of HitTest's search.
    for (const AlertCtl& ctl : m_controls) {
        switch (ctl.kind) {
            case ALERT_CTL_PANEL:
                OsWindowFillRect(this, ToBgr(ctl.colour).c, ctl.rect);
                break;
            case ALERT_CTL_BUTTON:
                DrawButton(ctl);
                break;
            case ALERT_CTL_LINK:
                DrawLink(ctl);
                break;
            case ALERT_CTL_LABEL:
                DrawText(ctl.rect, ctl.colour, ctl.format, ctl.text.c_str());
                break;
        }
    }
    // Runs after all controls, so the hook gets the finished picture.
    if (s_drawHook)
        s_drawHook(this, pixels, size);
}
