// The natural order of texts that lists of names sort by: numbers in them
// count as numbers, so that "Item 9" comes before "Item 10".
#include "Engine/Controls/CtlText.h"

namespace {

constexpr u32 SATURATED = 0xFFFFFFFF;

bool IsDigit(wchar ch) {
    return ch >= u'0' && ch <= u'9';
}

// The value of ch as a digit of base, or base when it is none.
u32 DigitValue(wchar ch, u32 base) {
    u32 value = base;
    if (IsDigit(ch))
        value = ch - u'0';
    else if (ch >= u'a' && ch <= u'f')
        value = ch - u'a' + 10;
    else if (ch >= u'A' && ch <= u'F')
        value = ch - u'A' + 10;
    return value < base ? value : base;
}

// Reads an unsigned number the way its start names the base and returns the
// character after it; a value past 32 bits stays at the largest.
const wchar* ReadNumber(const wchar* str, u32* out) {
    u32 base = 10;
    if (str[0] == u'0') {
        base = 8;
        if ((str[1] == u'x' || str[1] == u'X') && DigitValue(str[2], 16) < 16) {
            base = 16;
            str += 2;
        }
    }
    u64 value = 0;
    for (u32 digit; (digit = DigitValue(*str, base)) < base; ++str)
        value = value * base + digit > SATURATED ? SATURATED : value * base + digit;
    *out = (u32)value;
    return str;
}

}  // namespace

int CtlTextNaturalCompare(const wchar* str1, const wchar* str2) {
    ASSERTMSG(str1, "str1");
    ASSERTMSG(str2, "str2");
    u32 m1 = 0;
    u32 m2 = 0;
    for (;;) {
        if (IsDigit(*str1) && IsDigit(*str2)) {
            if (m1 != m2)
                return m1 > m2 ? 1 : -1;
            str1 = ReadNumber(str1, &m1);
            str2 = ReadNumber(str2, &m2);
        }
        if (*str1 != *str2)
            return (u16)*str1 > (u16)*str2 ? 1 : -1;
        if (!*str1)
            return m1 == m2 ? 0 : (m1 > m2 ? 1 : -1);
        ++str1;
        ++str2;
    }
}
