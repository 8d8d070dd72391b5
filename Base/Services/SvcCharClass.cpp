/*
 * Classifies single 16-bit units by table, and maps case by arithmetic for ASCII alone. Surrogates
 * are looked at one by one and fall in no range.
 */
#include "Base/Services/SvcCharClass.h"

extern const u8 s_ideographFlags[20902];

namespace {

// Both ends belong to the range.
struct CharRange {
    wchar first;
    wchar last;
};

// Rows must stay ascending and disjoint for the binary search. Their positions are the indices
// callers receive, so a row put in the middle renumbers those after it.
const CharRange s_charRanges[CHAR_CLASS_RANGES] = {
    {0x0000, 0x001F}, {0x0020, 0x007E}, {0x00A1, 0x017F}, {0x0391, 0x045F}, {0x2010, 0x20B5}, {0x2100, 0x266A},
    {0x3000, 0x301F}, {0x3041, 0x3094}, {0x30A1, 0x30FE}, {0x3105, 0x3129}, {0x3131, 0x318E}, {0x4E00, 0x9FA5},
    {0xAC00, 0xD7A3}, {0xF900, 0xFA6A}, {0xFF01, 0xFF64}, {0xFF65, 0xFF9F}, {0xFFE0, 0xFFE6},
};

// Scanned from the top, so these rows need no order.
const CharRange s_letterRanges[] = {
    {0x0041, 0x005A}, {0x0061, 0x007A}, {0x00C0, 0x017F}, {0x0391, 0x045F}, {0x3131, 0x318E},
    {0xAC00, 0xD7A3}, {0x3105, 0x3129}, {0x3041, 0x3094}, {0x30A1, 0x30FE}, {0x4E00, 0x9FA5},
    {0xF900, 0xFA6A}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A},
};

// One byte for each ideograph: 0x9FA5 - 0x4E00 + 1 = 20902.
static_assert(sizeof(s_ideographFlags) == CHAR_CLASS_IDEOGRAPH_LAST - CHAR_CLASS_IDEOGRAPH_FIRST + 1);

}  // namespace

int CharClassRangeIndex(wchar ch) {
    // The first row whose last is at least ch.
    unsigned lo = 0, hi = CHAR_CLASS_RANGES;
    while (lo < hi) {
        const unsigned mid = (lo + hi) / 2;
        if (s_charRanges[mid].last < ch)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The search may stop at the row above a gap: 0x007F lands on the row that starts at 0x00A1
    // and is refused here.
    if (lo < CHAR_CLASS_RANGES && ch >= s_charRanges[lo].first)
        return (int)lo;
    return -1;
}

bool CharClassIsLetter(wchar ch) {
    for (const CharRange& range : s_letterRanges) {
        if (ch >= range.first && ch <= range.last)
            return true;
    }
    return false;
}

wchar CharClassToLower(wchar ch) {
    return ch >= 'A' && ch <= 'Z' ? (wchar)(ch + 0x20) : ch;
}

wchar CharClassToUpper(wchar ch) {
    return ch >= 'a' && ch <= 'z' ? (wchar)(ch - 0x20) : ch;
}

u8 CharClassIdeographFlags(wchar ch) {
    if (ch < CHAR_CLASS_IDEOGRAPH_FIRST || ch > CHAR_CLASS_IDEOGRAPH_LAST)
        return 0;
    return s_ideographFlags[ch - CHAR_CLASS_IDEOGRAPH_FIRST];
}
