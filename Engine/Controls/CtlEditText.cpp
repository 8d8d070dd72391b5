// The edit's text and its rules: the buffer that leaves no copy of a
// password behind, the character filter of the style bits, word bounds, and
// measuring along one line.
#include <cstring>

#include "Base/Services/SvcCharClass.h"
#include "CtlEditInt.h"

namespace {

// Holds an edit's characters in a zero-terminated array and offers the plain functions that
// filter, split and measure them. Changes to the buffer's content go through Replace, which
// Truncate also uses, so the terminator and the wiping of a secure text are handled in one place.
// The filter, word and measuring functions keep no state: they work on the characters and indexes
// passed in, and the measuring ones ask the frame for its font's layout.
constexpr wchar SPACE = u' ';
constexpr wchar LINE_FEED = u'\n';

}  // namespace

CtlEditText::CtlEditText() {
    // The array holds the terminator from the start, so an empty text has one element and Replace
    // always has a tail to move.
    m_chars.Add(0);
}

CtlEditText::~CtlEditText() {
    // Covers the whole allocation, not only the part in use, and has to come before Clear.
    Wipe(0, m_chars.Alloc());
    m_chars.Clear();
}

void CtlEditText::Wipe(u32 from, u32 to) {
    if (m_secure && to > from)
        std::memset(m_chars.Ptr() + from, 0, (to - from) * sizeof(wchar));
}

// Puts count characters in place of first up to term, term excluded. For "abcd" with 1, 3 and one
// new character, the tail is 2 and the array goes from 5 elements to 4. chars must not point into
// this buffer, whose tail moves before they are copied.
void CtlEditText::Replace(u32 first, u32 term, const wchar* chars, u32 count) {
    ASSERT(first <= term && term <= Length());
    const u32 oldCount = m_chars.Count();
    const u32 tail = oldCount - term;  // terminator included
    const u32 newCount = first + count + tail;
    if (m_secure && newCount > m_chars.Alloc()) {
        // Grown into a fresh block: the old one is zeroed before it goes.
        TGrowArray<wchar> fresh{m_chars.Chunk()};
        fresh.Grow(newCount, newCount);
        std::memcpy(fresh.Ptr(), m_chars.Ptr(), first * sizeof(wchar));
        if (count)
            std::memcpy(fresh.Ptr() + first, chars, count * sizeof(wchar));
        std::memcpy(fresh.Ptr() + first + count, m_chars.Ptr() + term, tail * sizeof(wchar));
        Wipe(0, m_chars.Alloc());
        m_chars = std::move(fresh);
        return;
    }
    // Growth comes before the move and shrinking after it, so that both ends of the move lie
    // inside the array.
    if (newCount > oldCount)
        m_chars.SetCount(newCount);
    std::memmove(m_chars.Ptr() + first + count, m_chars.Ptr() + term, tail * sizeof(wchar));
    if (count)
        std::memcpy(m_chars.Ptr() + first, chars, count * sizeof(wchar));
    if (newCount < oldCount) {
        Wipe(newCount, oldCount);
        m_chars.SetCount(newCount);
    }
}

void CtlEditText::Truncate(u32 length) {
    if (length < Length())
        Replace(length, Length(), nullptr, 0);
}

bool CtlEditIsBlank(wchar ch) {
    return ch == SPACE || (ch >= 9 && ch <= 13);
}

// Returns the character to insert, or 0 to refuse it. Control characters become spaces before the
// rules are tried, so a tab is judged as a blank. Both case bits together capitalise the first
// letter of each word.
wchar CtlEditFilterChar(u32 styles, wchar ch, wchar prev, wchar next) {
    // A typed 0 is what a recording keeps of a password's characters.
    if (!ch)
        return 0;
    if ((ch < SPACE || ch == 127) && !(ch == LINE_FEED && (styles & CTL_EDIT_STYLE_MULTILINE)))
        ch = SPACE;
    const bool lower = (styles & CTL_EDIT_STYLE_LOWERCASE) != 0;
    const bool upper = (styles & CTL_EDIT_STYLE_UPPERCASE) != 0;
    if (lower && upper)
        ch = !prev || CtlEditIsBlank(prev) ? CharClassToUpper(ch) : CharClassToLower(ch);
    else if (lower)
        ch = CharClassToLower(ch);
    else if (upper)
        ch = CharClassToUpper(ch);

    constexpr u32 RULES = CTL_EDIT_STYLE_ALPHA | CTL_EDIT_STYLE_MULTIWORD | CTL_EDIT_STYLE_NO_NEWLINE |
                          CTL_EDIT_STYLE_NO_WHITESPACE | CTL_EDIT_STYLE_NUMERIC;
    if (!(styles & RULES))
        return ch;
    const bool blank = CtlEditIsBlank(ch);
    if ((styles & CTL_EDIT_STYLE_NO_NEWLINE) && ch == LINE_FEED)
        return 0;
    if ((styles & CTL_EDIT_STYLE_NO_WHITESPACE) && blank)
        return 0;
    if ((styles & CTL_EDIT_STYLE_MULTIWORD) && blank) {
        // Keeps single blanks between words: one at the start of the text or beside another blank
        // is refused.
        if (!prev || CtlEditIsBlank(prev) || CtlEditIsBlank(next))
            return 0;
        return SPACE;
    }
    if (!(styles & (CTL_EDIT_STYLE_ALPHA | CTL_EDIT_STYLE_NUMERIC)))
        return ch;
    if ((styles & CTL_EDIT_STYLE_ALPHA) && CharClassIsLetter(ch))
        return ch;
    if ((styles & CTL_EDIT_STYLE_NUMERIC) && ch >= u'0' && ch <= u'9')
        return ch;
    return 0;
}

// Skips blanks backward, then the word before them: in "ab  cd", index 4 gives 0.
u32 CtlEditWordStart(const wchar* text, u32 index) {
    while (index && CtlEditIsBlank(text[index - 1]))
        --index;
    while (index && !CtlEditIsBlank(text[index - 1]))
        --index;
    return index;
}

// Goes past the word and the blanks behind it, so in "ab  cd" index 0 gives 4, the start of the
// next word.
u32 CtlEditWordEnd(const wchar* text, u32 length, u32 index) {
    while (index < length && !CtlEditIsBlank(text[index]))
        ++index;
    while (index < length && CtlEditIsBlank(text[index]))
        ++index;
    return index;
}

float CtlEditMeasure(FrameId frameId, const wchar* text, u32 count) {
    if (!count)
        return 0;
    const float rect[4] = {0, 0, CTL_EDIT_UNLIMITED, CTL_EDIT_UNLIMITED};
    return FrameMeasureText(frameId, text, count, rect, FRAME_TEXT_SINGLE_LINE, FRAME_TEXT_STYLE_DEFAULT, 0, nullptr)
        .x;
}

u32 CtlEditIndexAtX(FrameId frameId, const wchar* text, u32 count, float x) {
    if (!(x > 0) || !count)
        return 0;
    u32 fit = 0;
    const TextLayoutParams params = {FRAME_TEXT_PARAM_CHARS, nullptr, &fit, nullptr, nullptr};
    const float rect[4] = {0, 0, x, CTL_EDIT_UNLIMITED};
    FrameMeasureText(frameId, text, count, rect, FRAME_TEXT_SINGLE_LINE, FRAME_TEXT_STYLE_DEFAULT, 0, &params);
    if (fit >= count)
        return count;
    // The nearer of the two character ends around x.
    const float before = CtlEditMeasure(frameId, text, fit);
    const float after = CtlEditMeasure(frameId, text, fit + 1);
    // With character ends at 30 and 40, an x of 36 is 6 from the first and 4 from the second and
    // takes the later one. A tie stays with the earlier.
    return x - before > after - x ? fit + 1 : fit;
}
