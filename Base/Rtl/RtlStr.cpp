// String primitives shared by the wide and narrow families.
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlStr.h"

namespace {

// Narrow text compares as signed bytes, wide text as unsigned units.
inline int CharValue(char ch) {
    // The cast fixes the order whether plain char is signed or not: byte 0xE9 counts as -23 and
    // sorts before 'A'.
    return (signed char)ch;
}
inline int CharValue(wchar ch) {
    return ch;
}

template <class Ch>
inline Ch AsciiLower(Ch ch) {
    return (ch >= 'A' && ch <= 'Z') ? (Ch)(ch + ('a' - 'A')) : ch;
}

template <class Ch>
unsigned Len(const Ch* str) {
    ASSERT(str);
    const Ch* p = str;
    while (*p)
        ++p;
    return (unsigned)(p - str);
}

template <class Ch>
const Ch* Chr(const Ch* str, Ch ch, unsigned maxChars) {
    ASSERT(str);
    for (; maxChars; --maxChars, ++str) {
        // The match is tested before the terminator, which is what lets a search for 0 succeed.
        if (*str == ch)
            return str;
        if (!*str)
            break;
    }
    return nullptr;
}

template <class Ch>
const Ch* ChrR(const Ch* str, Ch ch) {
    ASSERT(str);
    const Ch* last = nullptr;
    // The loop ends before the terminator is compared, so unlike Chr a search for 0 returns null.
    for (; *str; ++str) {
        if (*str == ch)
            last = str;
    }
    return last;
}

template <bool fold, class Ch>
int Cmp(const Ch* a, const Ch* b, unsigned maxChars) {
    ASSERT(a && b);
    for (; maxChars; --maxChars, ++a, ++b) {
        int ca = CharValue(fold ? AsciiLower(*a) : *a);
        int cb = CharValue(fold ? AsciiLower(*b) : *b);
        if (ca != cb)
            return ca > cb ? 1 : -1;
        // Both characters are equal here, so a zero means both strings ended together.
        if (!ca)
            break;
    }
    return 0;
}

template <bool fold, class Ch>
const Ch* Str(const Ch* str, const Ch* sub) {
    ASSERT(str && sub);
    if (!*sub)
        return str;
    for (; *str; ++str) {
        const Ch* s = str;
        const Ch* t = sub;
        // Testing *s keeps the inner scan inside str. *t needs no test, because sub is not empty
        // and the loop returns as soon as t reaches its end.
        while (*s && (fold ? AsciiLower(*s) == AsciiLower(*t) : *s == *t)) {
            ++s;
            ++t;
            if (!*t)
                return str;
        }
    }
    return nullptr;
}

template <class Ch>
unsigned CopyLen(Ch* dst, const Ch* src, unsigned dstChars) {
    // A zero size returns before the assert, so null pointers are accepted in that case.
    if (!dstChars)
        return 0;
    ASSERT(dst && src);
    unsigned count = 0;
    // One place is kept for the terminator: "hello" into 4 characters stores "hel" and returns 3.
    while (count + 1 < dstChars && src[count]) {
        dst[count] = src[count];
        ++count;
    }
    dst[count] = 0;
    return count;
}

template <class Ch>
void Cat(Ch* dst, const Ch* src, unsigned dstChars) {
    if (!dstChars)
        return;
    ASSERT(dst && src);
    unsigned len = 0;
    // The scan is bounded by the buffer size, so an unterminated dst is not read past its end.
    while (len < dstChars && dst[len])
        ++len;
    if (len == dstChars) {
        // dst was not terminated within its buffer: keep it bounded.
        dst[dstChars - 1] = 0;
        return;
    }
    // The space passed on includes the place of dst's old terminator: "ab" in a buffer of 5 leaves
    // 3, enough for two more characters and the new terminator.
    CopyLen(dst + len, src, dstChars - len);
}

template <class Ch>
Ch* Dup(const Ch* str) {
    ASSERT(str);
    const std::size_t bytes = (Len(str) + 1) * sizeof(Ch);
    Ch* copy = (Ch*)MemAlloc(bytes, 0, "Base\\Rtl\\Str", 252);
    std::memcpy(copy, str, bytes);
    return copy;
}

const u32 s_hashTable[16] = {
    0x92B9A528, 0x25D4FC88, 0xEDCBEFB8, 0x51063A80, 0x91341C61, 0x0261229D, 0x726F48ED, 0xCE1C088C,
    0x76253EB5, 0x31E3A0DE, 0xA2AAD215, 0xCA7D6D27, 0xA5F98970, 0x0541C365, 0x3C14FF04, 0x5056AF4F,
};

template <bool upper, class Ch>
u32 Hash(const Ch* str, unsigned maxChars) {
    ASSERT(str);
    u32 h = 0xE2C15C9D;
    u32 s = 0x2170A28A;
    u32 r = 0x325D1EAE;
    for (; maxChars && *str; --maxChars, ++str) {
        // StrHashI folds to upper case while StrCmpI folds to lower, but both touch ASCII letters
        // only, so names that StrCmpI finds equal hash alike.
        Ch ch = *str;
        if (upper && ch >= 'a' && ch <= 'z')
            ch = (Ch)(ch - ('a' - 'A'));
        const u32 c = (u32)CharValue(ch);  // narrow bytes sign-extend
        // The three updates depend on their order. A character is shifted out of h after 11 more
        // steps, but its effect stays in s and r.
        h = (h << 3) ^ c;
        s += s_hashTable[h & 15];
        r ^= s + h;
    }
    return r;
}

//----------------------------------------------------------------------------
// Numbers: the strtol family with a 32-bit long, as the program expects.
//----------------------------------------------------------------------------
template <class Ch>
inline bool IsSpace(Ch ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

template <class Ch>
inline int DigitValue(Ch ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'z')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'Z')
        return ch - 'A' + 10;
    // 99 is above every accepted base, so any other character, the terminator included, ends the
    // digit loop.
    return 99;
}

// The sign is kept apart from the magnitude so that each caller can apply its own range and
// saturation.
struct ParsedNumber {
    u64 magnitude;
    bool negative;
    bool overflow;  // the magnitude passed `limit`
};

// Parses [blanks][sign][0x|0]digits; magnitudes above limit set overflow.
// *end is str itself when no digit was read.
template <class Ch>
ParsedNumber ParseNumber(const Ch* str, const Ch** end, int base, u64 limit) {
    ASSERT(str);
    ParsedNumber result{0, false, false};
    const Ch* p = str;
    while (IsSpace(*p))
        ++p;
    if (*p == '-' || *p == '+') {
        result.negative = *p == '-';
        ++p;
    }
    if (base < 0 || base == 1 || base > 36) {
        errno = EINVAL;
        if (end)
            *end = str;
        return {0, false, false};
    }
    // The prefix counts only when a hex digit follows: "0xg" parses as 0 and *end points at the x.
    // The tests run left to right and stop at a terminator, so nothing is read beyond it.
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        DigitValue(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        // The leading 0 is not skipped, so it counts as a digit and a lone "0" is a valid number.
        base = p[0] == '0' ? 8 : 10;
    }
    const Ch* digits = p;
    for (int d; (d = DigitValue(*p)) < base; ++p) {
        // Digits are still consumed after an overflow, so *end passes the whole number.
        if (result.overflow)
            continue;
        // The test is rearranged so that it cannot overflow itself. With limit 4294967295 and base
        // 10, magnitude 429496729 accepts a 5, since 4294967290 / 10 is 429496729, but a 6 gives
        // 429496728 and sets overflow.
        if (result.magnitude > (limit - (u64)d) / (u64)base)
            result.overflow = true;
        else
            result.magnitude = result.magnitude * (u64)base + (u64)d;
    }
    // Blanks and a sign alone are no number, so *end goes back to the very start of the text.
    if (p == digits) {
        if (end)
            *end = str;
        return {0, false, false};
    }
    if (end)
        *end = p;
    return result;
}

template <class Ch>
i32 ToInt(const Ch* str, const Ch** end, int base) {
    // The limit is one above INT32_MAX so that "-2147483648" parses without overflow; the same
    // magnitude without the minus is caught further down.
    ParsedNumber n = ParseNumber(str, end, base, (u64)INT32_MAX + 1);
    if (n.negative) {
        if (n.overflow) {
            errno = ERANGE;
            return INT32_MIN;
        }
        // Negated in 64 bits, because a magnitude of 2147483648 does not fit in an i32.
        return (i32)(-(i64)n.magnitude);
    }
    if (n.overflow || n.magnitude > (u64)INT32_MAX) {
        errno = ERANGE;
        return INT32_MAX;
    }
    return (i32)n.magnitude;
}

template <class Ch>
u32 ToUnsigned(const Ch* str, const Ch** end, int base) {
    ParsedNumber n = ParseNumber(str, end, base, UINT32_MAX);
    // Overflow is handled before the sign, so "-4294967296" gives UINT32_MAX, just as the positive
    // number does.
    if (n.overflow) {
        errno = ERANGE;
        return UINT32_MAX;
    }
    // A minus sign negates in unsigned arithmetic, as strtoul does.
    return n.negative ? (u32)(0u - (u32)n.magnitude) : (u32)n.magnitude;
}

//----------------------------------------------------------------------------
// Tokens
//----------------------------------------------------------------------------
// Runs StrToken's scan; `put` receives every character of the token.
template <class Put>
bool ScanToken(const wchar** cursor, const wchar* separators, Put put) {
    ASSERT(cursor && *cursor && separators);
    const wchar* p = *cursor;
    bool quoted = false;
    // *p is tested first because StrChr would find a 0 in the terminator of separators and walk
    // past the end of the text.
    for (; *p && StrChr(separators, *p); ++p) {
        if (*p == '"') {
            // The opening quote is consumed and skipping ends, so separators right after it belong
            // to the token.
            quoted = true;
            ++p;
            break;
        }
    }
    bool stored = false;
    for (; *p; ++p) {
        // Only separators that include the double quote start a quoted token.
        if (quoted ? *p == '"' : StrChr(separators, *p) != nullptr)
            break;
        put(*p);
        stored = true;
    }
    // The closing quote is consumed too, or the next call would take it for an opening one. An
    // unquoted token leaves the cursor on the separator that ended it.
    if (quoted && *p == '"')
        ++p;
    *cursor = p;
    // A quoted empty token counts as found. With blank and quote as separators, the text ""
    // returns true with nothing stored, while text of blanks alone returns false.
    return stored || quoted;
}

}  // namespace

unsigned StrLen(const wchar* str) { return Len(str); }
unsigned StrLenA(const char* str) { return Len(str); }
unsigned StrBytes(const wchar* str) { return (Len(str) + 1) * sizeof(wchar); }
unsigned StrBytesA(const char* str) { return Len(str) + 1; }

const wchar* StrChr(const wchar* str, wchar ch, unsigned maxChars) { return Chr(str, ch, maxChars); }
const char* StrChrA(const char* str, char ch, unsigned maxChars) { return Chr(str, ch, maxChars); }
const wchar* StrChrR(const wchar* str, wchar ch) { return ChrR(str, ch); }
const char* StrChrRA(const char* str, char ch) { return ChrR(str, ch); }

int StrCmp(const wchar* a, const wchar* b, unsigned maxChars) { return Cmp<false>(a, b, maxChars); }
int StrCmpA(const char* a, const char* b, unsigned maxChars) { return Cmp<false>(a, b, maxChars); }
int StrCmpI(const wchar* a, const wchar* b, unsigned maxChars) { return Cmp<true>(a, b, maxChars); }
int StrCmpIA(const char* a, const char* b, unsigned maxChars) { return Cmp<true>(a, b, maxChars); }

const wchar* StrStr(const wchar* str, const wchar* sub) { return Str<false>(str, sub); }
const char* StrStrA(const char* str, const char* sub) { return Str<false>(str, sub); }
const wchar* StrStrI(const wchar* str, const wchar* sub) { return Str<true>(str, sub); }
const char* StrStrIA(const char* str, const char* sub) { return Str<true>(str, sub); }

void StrCopy(wchar* dst, const wchar* src, unsigned dstChars) { CopyLen(dst, src, dstChars); }
void StrCopyA(char* dst, const char* src, unsigned dstChars) { CopyLen(dst, src, dstChars); }
unsigned StrCopyLen(wchar* dst, const wchar* src, unsigned dstChars) { return CopyLen(dst, src, dstChars); }
void StrCat(wchar* dst, const wchar* src, unsigned dstChars) { Cat(dst, src, dstChars); }
void StrCatA(char* dst, const char* src, unsigned dstChars) { Cat(dst, src, dstChars); }
wchar* StrDup(const wchar* str) { return Dup(str); }
char* StrDupA(const char* str) { return Dup(str); }

wchar* StrLower(wchar* str, unsigned maxChars) {
    ASSERT(str);
    for (; maxChars > 1 && *str; --maxChars, ++str)
        *str = AsciiLower(*str);
    return str;
}

void StrLowerCopy(wchar* dst, const wchar* src, unsigned dstChars) {
    if (!dstChars)
        return;
    ASSERT(dst && src);
    // Stopping at 1 keeps the last place for the terminator.
    for (; dstChars > 1 && *src; --dstChars)
        *dst++ = AsciiLower(*src++);
    *dst = 0;
}

wchar StrCharLower(wchar ch) {
    // U+00C9 becomes U+00E9. U+00D7 is the multiplication sign, and adding 32 would turn it into
    // the division sign. The comparisons do not use this folding; theirs stops at ASCII.
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 0xC0 && ch <= 0xDD && ch != 0xD7 && ch != 0xD8))
        return (wchar)(ch + 32);
    return ch;
}

wchar StrHexDigit(unsigned value) {
    return (wchar) "0123456789ABCDEF"[value & 15];
}

u32 StrHash(const wchar* str, unsigned maxChars) { return Hash<false>(str, maxChars); }
u32 StrHashA(const char* str, unsigned maxChars) { return Hash<false>(str, maxChars); }
u32 StrHashI(const wchar* str, unsigned maxChars) { return Hash<true>(str, maxChars); }

i32 StrToInt(const wchar* str, const wchar** end, int base) { return ToInt(str, end, base); }
i32 StrToIntA(const char* str, const char** end, int base) { return ToInt(str, end, base); }
u32 StrToUnsigned(const wchar* str, const wchar** end, int base) { return ToUnsigned(str, end, base); }
u32 StrToUnsignedA(const char* str, const char** end, int base) { return ToUnsigned(str, end, base); }

i64 StrToInt64A(const char* str, const char** end, int base) {
    // The limit of 2^63 lets INT64_MIN parse without overflow.
    ParsedNumber n = ParseNumber(str, end, base, (u64)INT64_MAX + 1);
    if (n.negative) {
        if (n.overflow) {
            errno = ERANGE;
            return INT64_MIN;
        }
        // The subtraction is unsigned, so a magnitude of 2^63 wraps to itself and converts to
        // INT64_MIN.
        return (i64)(0 - n.magnitude);
    }
    if (n.overflow || n.magnitude > (u64)INT64_MAX) {
        errno = ERANGE;
        return INT64_MAX;
    }
    return (i64)n.magnitude;
}

float StrToFloat(const wchar* str, const wchar** end) {
    ASSERT(str);
    // Numbers are ASCII: copy the ASCII prefix and let the C library parse it,
    // in the "C" locale whatever the process locale is.
    char text[512];
    unsigned count = 0;
    // At most 511 characters are copied, so anything later takes no part in the number.
    while (count + 1 < sizeof(text) && str[count] && str[count] < 0x80) {
        text[count] = (char)str[count];
        ++count;
    }
    text[count] = 0;
    // Created once, on the first call, and kept for the life of the process. If creation fails,
    // strtod parses by the process locale instead.
    static locale_t s_cLocale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    char* stop = text;
    const double value = s_cLocale ? strtod_l(text, &stop, s_cLocale) : strtod(text, &stop);
    // Each copied unit took one byte, so an offset in text is the same offset in str. When nothing
    // parses, stop is still at text and *end becomes str.
    if (end)
        *end = str + (stop - text);
    return (float)value;
}

bool StrToken(const wchar** cursor, wchar* dst, unsigned dstChars, const wchar* separators) {
    ASSERT(dst);
    unsigned offset = 0;
    const unsigned chars = dstChars;
    const bool result = ScanToken(cursor, separators, [&](wchar ch) {
        // Characters beyond the buffer are dropped while the scan goes on, which is how the cursor
        // passes a token that was cut.
        if (offset + 1 < chars)
            dst[offset++] = ch;
    });
    // Also fires when dstChars is 0: the buffer needs room for the terminator at least.
    ASSERT(offset < chars);
    dst[offset] = 0;
    return result;
}

bool StrTokenArray(const wchar** cursor, TGrowArray<wchar>* destArray, const wchar* separators) {
    ASSERT(destArray);
    ASSERT(!destArray->Count());
    const bool result = ScanToken(cursor, separators, [&](wchar ch) { destArray->Add(ch); });
    // Added even when no token was found, so the array holds a terminated string either way and
    // its count includes the terminator.
    destArray->Add(0);
    return result;
}

bool StrHexToBytesA(const char** cursor, unsigned bytes, u8* dst, const char* skipChars) {
    ASSERT(cursor && *cursor);
    ASSERT(dst || !bytes);
    const char* p = *cursor;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    // p moves on every pass but nibble only on a digit, so skipped characters do not count towards
    // the length. Characters after the last digit are left unread.
    for (unsigned nibble = 0; nibble < 2 * bytes; ++p) {
        const char ch = AsciiLower(*p);
        // The terminator must be caught before the skipChars search, which would find it at the
        // end of skipChars and read on past the text.
        if (!ch)
            return false;
        int value;
        if (ch >= '0' && ch <= '9')
            value = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            value = ch - 'a' + 10;
        else if (skipChars && StrChrA(skipChars, ch))
            continue;
        else
            return false;
        u8& out = dst[nibble / 2];
        // The high digit comes first and overwrites the whole byte, so dst needs no clearing: "4f"
        // stores 0x40, then 0x4F. A failure further on leaves the bytes already written in dst.
        out = (nibble & 1) ? (u8)(out | value) : (u8)(value << 4);
        ++nibble;
    }
    *cursor = p;
    return true;
}
