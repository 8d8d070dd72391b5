// An edit driven by any bytes: typed characters, keys, pastes, compositions
// and their selections, candidate lists and reading strings, presses, the
// wheel, the maximum, the focus and drawing, on the frame system with the graphics and clipboard fakes. The
// frame messages go straight to the edit's handlers. After
// every step the text is terminated and holds nothing else of 0, it keeps
// to its maximum (a composition in progress aside), and the cursor and the
// selection lie inside it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CtlEditInt.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeClipboard.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeText.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

namespace {

// Creates one edit per input, with a style set picked by the first byte, and spends the remaining
// bytes on up to 256 steps, checking the edit's state after each. Reader hands out the bytes and
// gives 0 once they run out, so a step begun on the last byte still completes. The frame system,
// its context and the clipboard fake start once and last until exit, while the graphics and text
// fakes are reset for each input. EditProc keeps the live instance in s_edit, which the steps use
// directly, so the frame must exist before the first of them.
constexpr u32 STYLES[] = {
    0,
    CTL_EDIT_STYLE_MULTILINE,
    CTL_EDIT_STYLE_MULTIWORD | CTL_EDIT_STYLE_ALPHA,
    CTL_EDIT_STYLE_LOWERCASE | CTL_EDIT_STYLE_UPPERCASE,
    CTL_EDIT_STYLE_NUMERIC | CTL_EDIT_STYLE_NO_PASTE,
    CTL_EDIT_STYLE_NO_WHITESPACE | CTL_EDIT_STYLE_KEEP_SELECTION,
    CTL_EDIT_STYLE_PASSWORD,
    CTL_EDIT_STYLE_ENABLE_IME,
    CTL_EDIT_STYLE_ENABLE_IME | CTL_EDIT_STYLE_MULTILINE,
    CTL_EDIT_STYLE_ENABLE_IME | CTL_EDIT_STYLE_MULTIWORD | CTL_EDIT_STYLE_NUMERIC,
    CTL_EDIT_STYLE_ENABLE_IME | CTL_EDIT_STYLE_MULTILINE | CTL_EDIT_STYLE_NO_NEWLINE |
        CTL_EDIT_STYLE_NO_SCROLLBAR,
};

constexpr u32 KEYS[] = {OS_KEY_BACKSPACE, OS_KEY_DELETE, OS_KEY_LEFT, OS_KEY_RIGHT, OS_KEY_UP, OS_KEY_DOWN,
                        OS_KEY_HOME, OS_KEY_END, OS_KEY_PAGE_UP, OS_KEY_PAGE_DOWN, OS_KEY_ENTER, OS_KEY_A,
                        OS_KEY_C, OS_KEY_V, OS_KEY_X, OS_KEY_CAPS_LOCK};

PropContext* s_context;
FakeClipboard* s_clipboard;
// Set on the create message and cleared on destroy. The steps use it without a test; Check returns
// when it is null.
CtlEdit* s_edit;

// Undoes StartOnce in reverse order: the frame system shuts down while its context is still
// current, and the context is unset before it is destroyed.
void Stop() {
    FakeClipboardRemove();
    FrameSystemShutdown();
    PropContextSet(nullptr);
    PropContextDestroy(s_context);
}

// A context that is already set marks the start as done, so the exit handler is registered once.
void StartOnce() {
    if (s_context)
        return;
    s_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(s_context);
    FrameSystemInit(FakeGrDeviceHandle());
    const u32 screen[2] = {1024, 768};
    FrameSetScreenSize(screen, 1);
    const u32 extents[2] = {5, 10};
    const wchar* names[] = {u"Latin.fnt"};
    const FrameFontRange ranges[] = {{0x20, 0x7E}};
    FrameDefineFont(0, 0, 0, 0, extents, 1, names, ranges, 0);
    FrameDefineTextStyle(0, 0, 0, 0xFFFFFFFF, nullptr);
    s_clipboard = FakeClipboardInstall();
    std::atexit(Stop);
}

// The edit's own procedure under a class of this file, which keeps the
// instance it makes.
int EditProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Runs first, because the instance is read from the header's param after the edit's own
    // procedure has handled the create message.
    const int result = CtlEditProc(hdr, msg, out);
    if (hdr->msgId == FRAME_MSG_CREATE)
        s_edit = (CtlEdit*)*hdr->param;
    else if (hdr->msgId == FRAME_MSG_DESTROY)
        s_edit = nullptr;
    return result;
}

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_left(size) {}
    bool More() const { return m_left != 0; }
    u32 Byte() {
        if (!m_left)
            return 0;
        --m_left;
        return *m_data++;
    }
    u32 Word() { return Byte() | Byte() << 8; }
    // Text from bytes: mostly printable, sometimes anything.
    std::u16string Text(u32 chars) {
        std::u16string text;
        for (u32 i = 0; i < chars && More(); ++i) {
            const u32 b = Byte();
            // Bytes below 0x60 map to 0x20 to 0x7F, and those up to 0xEF to a lowercase letter:
            // 0x60 is 96, 96 % 26 is 18, giving 's'. From 0xF0 up a whole 16-bit unit is read,
            // which may be 0 or half of a surrogate pair.
            text += b < 0xF0 ? (char16_t)(b < 0x60 ? u' ' + b : u'a' + b % 26) : (char16_t)Word();
        }
        return text;
    }

private:
    const uint8_t* m_data;
    size_t m_left;
};

void Key(u32 key, u32 modifiers) {
    s_edit->OnKey({key, 0, modifiers});
}

// The record points at the local text and clauses, so its pointers hold only until this function
// returns.
void Compose(Reader& in) {
    FrameMsgImeComposition record = {};
    for (u32& word : record.header)
        word = in.Word();
    record.header[3] &= 1;
    record.header[4] &= 1;
    // Mostly the edit's own text with something put in, as the input method sends it.
    std::u16string text(s_edit->m_text.Ptr(), s_edit->m_text.Length());
    // The end of the text is a valid place too: with 5 characters, byte 11 gives 11 % 6 = 5, which
    // appends.
    const u32 at = text.empty() ? 0 : in.Byte() % (text.size() + 1);
    // Usually at most 11 characters, but a length byte divisible by 8 allows up to 599, far past
    // any maximum that step 5 sets.
    const std::u16string inserted = in.Text(in.Byte() % 8 ? in.Byte() % 12 : in.Word() % 600);
    text.insert(at, inserted);
    // Half of the records mark the inserted part, so 4 characters put in at 3 give 3 and 7. The
    // others keep arbitrary words, which may lie past the text or be in reverse order.
    if (in.Byte() & 1) {
        record.header[0] = at;
        record.header[1] = at + (u32)inserted.size();
    }
    CtlEditClause clauses[4];
    // At most 4, the size of the array. The clauses' own values are not fitted to the text.
    const u32 clauseCount = in.Byte() % 5;
    for (u32 i = 0; i < clauseCount; ++i)
        clauses[i] = {in.Byte(), in.Byte(), in.Byte() % 12};
    record.text = text.c_str();
    record.chars = (u32)text.size();
    record.clauses = clauseCount ? clauses : nullptr;
    record.clauseCount = clauseCount;
    s_edit->OnComposition(record);
}

// Points run from -20 to 235 across and -10 to 69 down, so they go past the 200 by 60 that the
// frame is placed with. Without a press the cursor moves to the point, but not while a composition
// is in progress.
void Mouse(Reader& in, bool press) {
    FrameMouseEvent mouse = {};
    mouse.button = in.Byte() % 3;
    mouse.flags = in.Byte() & FRAME_MOUSE_EVENT_DOUBLE_CLICK;
    mouse.x = (float)in.Byte() - 20;
    mouse.y = (float)(in.Byte() % 80) - 10;
    mouse.modifiers = in.Byte() & CTL_KEY_MOD_SHIFT;
    if (press)
        s_edit->OnMouseDown(mouse);
    else if (!s_edit->m_composing)
        s_edit->MoveCursor(s_edit->CursorFromPoint({mouse.x, mouse.y}), true);
}

void Step(FrameId id, Reader& in) {
    switch (in.Byte() % 16) {
    case 0:
        s_edit->TypeChar((wchar)in.Word());
        break;
    case 1:
        Key(KEYS[in.Byte() % arrsize(KEYS)], in.Byte() & 7);
        break;
    case 2:
        s_clipboard->text = in.Text(in.Byte() % 80);
        Key(OS_KEY_V, CTL_KEY_MOD_CTRL);
        break;
    case 3:
        Compose(in);
        break;
    case 4: {
        FrameMsgImeSelection record;
        for (u32& word : record.words)
            word = in.Byte() % 40;
        s_edit->OnCompositionSelection(record);
        break;
    }
    case 5:
        // Never 0: Check compares the maximum with a count that is at least 1. A new maximum may
        // be below the present text's length, and the text must then fit it by the end of the
        // step.
        CtlEditSetMaxLength(id, 1 + in.Byte() % 48);
        break;
    case 6:
        Mouse(in, true);
        break;
    case 7:
        Mouse(in, false);
        break;
    case 8:
        FrameSetFocus(in.Byte() & 1 ? id : 0);
        break;
    case 9:
        FrameLayoutPass();
        FrameUpdateContents(0);
        break;
    case 10:
        s_edit->OnWheel((float)((i32)in.Byte() - 128));
        break;
    case 11:
        // The text may contain a 0 from a raw unit; only the part before it is then set, since
        // just the pointer is passed.
        CtlEditSetText(id, in.Text(in.Byte() % 64).c_str());
        break;
    case 12: {
        // The count includes the terminator, so it is a valid divisor even for empty text, and a
        // remainder can reach the position after the last character. The two ends may come in
        // either order.
        const u32 count = s_edit->m_text.Count();
        CtlEditSetSelection(id, in.Byte() % count, in.Byte() % count);
        break;
    }
    case 13:
        s_edit->m_imeIndicatorOn = in.Byte() & 1;
        break;
    case 14: {
        // A candidate list as a recording may hold it: any header, any strings.
        FrameMsgImeCandidates record = {};
        // Mostly small values from 0 to 13; a byte divisible by 4 takes a full 32-bit value
        // instead, so counts and offsets far outside the strings occur.
        for (u32& word : record.header)
            word = in.Byte() % 4 ? in.Byte() % 14 : in.Word() << 16 | in.Word();
        const std::u16string strings = in.Text(in.Byte() % 40);
        record.strings = strings.c_str();
        // The size is in bytes, not characters: 5 units give 10, and the terminator that c_str()
        // adds is not counted.
        record.stringBytes = (u32)(strings.size() * sizeof(wchar));
        s_edit->ForwardCandidates(in.Byte() & 1 ? FRAME_MSG_IME_CANDIDATES_OPENED : FRAME_MSG_IME_CANDIDATES_CHANGED,
                                  record);
        break;
    }
    default: {
        FrameMsgImeReading record = {};
        for (u32& word : record.header)
            word = in.Byte() % 4 ? in.Byte() % 24 : in.Word() << 16 | in.Word();
        const std::u16string strings = in.Text(in.Byte() % 40);
        record.chars = strings.c_str();
        record.bytes = (u32)(strings.size() * sizeof(wchar));
        s_edit->ForwardReading(record);
        break;
    }
    }
}

void Check() {
    if (!s_edit)
        return;
    const CtlEditText& text = s_edit->m_text;
    // While composing, the selection's extent is taken as the composition's length and left out of
    // the limit: a count of 14 with 5 composing is 9, which fits a maximum of 10.
    const u32 composition = s_edit->m_composing ? s_edit->SelMax() - s_edit->SelMin() : 0;
    // The cursor and the selection may equal the length, which is the place after the last
    // character. The count is tested first, so the terminator is read only when there is one.
    bool ok = text.Count() >= 1 && text.Count() - composition <= s_edit->m_maxCharCount &&
              s_edit->m_cursor < text.Count() && s_edit->m_selection < text.Count() && text.Ptr()[text.Length()] == 0;
    for (u32 i = 0; ok && i < text.Length(); ++i)
        ok = text.Ptr()[i] != 0;
    // The lines laid out again where the text changed are those of a whole new layout.
    if (auto* ml = dynamic_cast<CtlEditMultiLine*>(s_edit); ok && ml && ml->m_linesValid) {
        ml->UpdateLines();
        const TGrowArray<CtlEditMultiLine::Line>& kept = ml->m_lines;
        // A copy is needed because the second layout rewrites the array that kept refers to.
        std::vector<CtlEditMultiLine::Line> lines(kept.begin(), kept.end());
        ml->TextChanged();
        ml->UpdateLines();
        // The sizes are compared first so that the loop's index stays inside both lists.
        ok = lines.size() == ml->m_lines.Count();
        for (u32 i = 0; ok && i < lines.size(); ++i)
            ok = lines[i].start == ml->m_lines[i].start && lines[i].chars == ml->m_lines[i].chars &&
                 lines[i].consumed == ml->m_lines[i].consumed;
    }
    if (!ok) {
        // Printed before the trap, which ends the process without a message of its own.
        std::fprintf(stderr, "count %u max %u cursor %u selection %u composing %d composition %u\n", text.Count(),
                     s_edit->m_maxCharCount, s_edit->m_cursor, s_edit->m_selection, s_edit->m_composing, composition);
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    FuzzLogBudget budget;
    FakeGrDeviceReset();
    FakeGrSceneReset();
    FakeTextReset();
    Reader in(data, size);
    const FrameId id = FrameCreate(0, STYLES[in.Byte() % arrsize(STYLES)], 1, &EditProc, nullptr, nullptr);
    FramePlace(id, {10, 10}, {200, 60});
    // The escape ends at H, which is no hex digit, so the first unit is 0x100; a hint beginning
    // with a to f would be read into the number.
    CtlSendData<CTL_EDIT_MSG_SET_HINT>(id, u"\x100Hint");
    FakeTextDeliverAll();
    // The cap bounds the time for long inputs, as a check may lay the whole text out again.
    for (u32 steps = 0; in.More() && steps < 256; ++steps) {
        Step(id, in);
        Check();
    }
    // The destroy message reaches EditProc, which clears s_edit before the next input creates its
    // own edit.
    FrameDestroy(id);
    return 0;
}
