/*
 * Pins down the string library by comparing results with literals, and most narrow formatting with
 * the C library's snprintf. Where a function has a char and a 16-bit form, tables hold char text
 * and W widens it, so one row can drive both. Buffer sizes passed in count the terminator, whereas
 * the lengths returned by copies, formatting and conversions leave it out. Cut output, size zero
 * and the position where parsing stops are checked as carefully as the values, since callers
 * continue from them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Rtl/Rtl.h"
#include "Base/Rtl/RtlArray.h"

namespace {

// The cast through u8 keeps a byte above 0x7F from being sign-extended: 0xE9 becomes U+00E9, not
// U+FFE9.
std::u16string W(const char* ascii) {
    std::u16string s;
    for (; *ascii; ++ascii)
        s += (char16_t)(u8)*ascii;
    return s;
}

// Arguments are taken by value, so arrays and literals arrive as pointers, as a printf-style call
// expects. Results beyond 255 units would be cut without notice.
template <class... Args>
std::u16string Fmt(const wchar* format, Args... args) {
    wchar buf[256];
    StrPrintf(buf, arrsize(buf), format, args...);
    return buf;
}

template <class... Args>
std::string FmtA(const char* format, Args... args) {
    char buf[256];
    StrPrintfA(buf, arrsize(buf), format, args...);
    return buf;
}

}  // namespace

//============================================================================
// Searches and comparisons
//============================================================================
TEST(RtlStr, ChrLimitsAndTerminator) {
    const wchar* s = u"abcabc";
    EXPECT_EQ(StrChr(s, u'c'), s + 2);
    // The limit counts units looked at: two units cover u"ab", and the first u'c' is at index 2.
    EXPECT_EQ(StrChr(s, u'c', 2), nullptr);
    EXPECT_EQ(StrChr(s, u'a', 0), nullptr);
    EXPECT_EQ(StrChr(s, 0), s + 6);  // the terminator is compared before the search ends
    EXPECT_EQ(StrChr(s, u'x'), nullptr);
    EXPECT_EQ(StrChrR(s, u'b'), s + 4);
    EXPECT_EQ(StrChrR(u"", u'b'), nullptr);
    EXPECT_EQ(StrChrRA("a/b/c", '/'), std::strchr("a/b/c", '/') + 2);
    EXPECT_EQ(StrLen(s), 6u);
    // Bytes include the terminator: (6 + 1) * 2.
    EXPECT_EQ(StrBytes(s), 14u);
    EXPECT_EQ(StrBytesA("abc"), 4u);
}

TEST(RtlStr, CompareTable) {
    // Results are exactly -1, 0 or 1, not just a sign. A limit of 2 makes "abc" and "abd" equal,
    // and a limit of 0 makes any pair equal. Folding can turn an order round: 'Z' (0x5A) is below
    // 'a' (0x61), but z comes after a.
    struct Case {
        const char* a;
        const char* b;
        unsigned maxChars;
        int cmp;
        int cmpI;
    } cases[] = {
        {"abc", "abc", STR_NO_LIMIT, 0, 0},     {"abc", "abd", STR_NO_LIMIT, -1, -1},
        {"abd", "abc", STR_NO_LIMIT, 1, 1},     {"ab", "abc", STR_NO_LIMIT, -1, -1},
        {"abc", "abd", 2, 0, 0},                {"x", "y", 0, 0, 0},
        {"ABC", "abc", STR_NO_LIMIT, -1, 0},    {"Zeta", "alpha", STR_NO_LIMIT, -1, 1},
        {"a[", "A{", STR_NO_LIMIT, 1, -1},  // only A-Z fold: '[' stays below '{'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(StrCmpA(c.a, c.b, c.maxChars), c.cmp);
        EXPECT_EQ(StrCmp(W(c.a).c_str(), W(c.b).c_str(), c.maxChars), c.cmp);
        EXPECT_EQ(StrCmpIA(c.a, c.b, c.maxChars), c.cmpI);
        EXPECT_EQ(StrCmpI(W(c.a).c_str(), W(c.b).c_str(), c.maxChars), c.cmpI);
    }
    // Narrow bytes are signed: 0xE9 sorts before 'a'; the wide unit U+00E9 after it.
    EXPECT_EQ(StrCmpA("\xE9", "a"), -1);
    EXPECT_EQ(StrCmp(u"\u00E9", u"a"), 1);
    EXPECT_NE(StrCmpI(u"\u00C9", u"\u00E9"), 0);  // nothing outside ASCII folds
}

TEST(RtlStr, Substrings) {
    const wchar* s = u"Hello World";
    // An empty needle matches at the start of the text.
    EXPECT_EQ(StrStr(s, u""), s);
    EXPECT_EQ(StrStr(s, u"World"), s + 6);
    EXPECT_EQ(StrStr(s, u"world"), nullptr);
    EXPECT_EQ(StrStrI(s, u"wORLD"), s + 6);
    EXPECT_EQ(StrStr(s, u"Worlds"), nullptr);
    const char* t = "aaab";
    // After "aa" matches at index 0 and the next character does not, the search must resume at
    // index 1, not behind the partial match.
    EXPECT_EQ(StrStrA(t, "aab"), t + 1);
    EXPECT_EQ(StrStrIA(t, "AAB"), t + 1);
}

//============================================================================
// Copies and case
//============================================================================
TEST(RtlStr, BoundedCopies) {
    wchar buf[8];
    std::fill(std::begin(buf), std::end(buf), u'#');
    StrCopy(buf, u"abc", 0);
    EXPECT_EQ(buf[0], u'#');  // dstChars 0 writes nothing
    StrCopy(buf, u"abc", 1);
    EXPECT_EQ(buf[0], 0);
    // Nothing is written behind the terminator, so the filler from above is still there.
    EXPECT_EQ(buf[1], u'#');
    // The return value is the number of characters stored, 3 of 6 here, not the length of the
    // source.
    EXPECT_EQ(StrCopyLen(buf, u"abcdef", 4), 3u);
    EXPECT_EQ(std::u16string(buf), u"abc");
    EXPECT_EQ(StrCopyLen(buf, u"ab", 8), 2u);

    // The size is that of the whole buffer, not of the free part: u"ab" and five more characters
    // fill 7 of 8 units.
    StrCat(buf, u"cdefghij", 8);
    EXPECT_EQ(std::u16string(buf), u"abcdefg");
    StrCat(buf, u"x", 8);  // already full
    EXPECT_EQ(std::u16string(buf), u"abcdefg");

    char a[4];
    StrCopyA(a, "hello", sizeof(a));
    EXPECT_STREQ(a, "hel");
    // An append looks for the end of dst first, so dst has to hold a terminated string.
    a[0] = 0;
    StrCatA(a, "xy", sizeof(a));
    StrCatA(a, "zw", sizeof(a));
    EXPECT_STREQ(a, "xyz");

    wchar* dup = StrDup(u"copy");
    EXPECT_EQ(std::u16string(dup), u"copy");
    // Four characters and the terminator take 10 bytes; the block may be larger. The caller owns
    // the copy and releases it with MemFree.
    EXPECT_GE(MemSize(dup), 10u);
    MemFree(dup);
    char* dupA = StrDupA("copy");
    EXPECT_STREQ(dupA, "copy");
    MemFree(dupA);
}

TEST(RtlStr, LowerCase) {
    wchar buf[] = u"ABC\u00C9DEF";
    // The limit includes room for a terminator, hence 3 characters, and the returned pointer marks
    // where the work stopped.
    wchar* stop = StrLower(buf, 4);  // at most 3 characters
    EXPECT_EQ(stop, buf + 3);
    EXPECT_EQ(std::u16string(buf), u"abc\u00C9DEF");
    StrLower(buf);
    EXPECT_EQ(std::u16string(buf), u"abc\u00C9def");  // only ASCII

    wchar dst[4];
    StrLowerCopy(dst, u"XYZW", arrsize(dst));
    EXPECT_EQ(std::u16string(dst), u"xyz");

    // A single character folds further than StrLower does: beyond A-Z, 0xC0 goes to 0xE0 and 0xD6
    // to 0xF6. The neighbours 0xBF and 0xD7 fix the ends of that range.
    const struct {
        wchar in, out;
    } chars[] = {{u'A', u'a'},         {u'Z', u'z'},         {u'a', u'a'},
                 {u'@', u'@'},         {0xC0, 0xE0},         {0xD6, 0xF6},
                 {0xD7, 0xD7},         {0xD8, 0xD8},         {0xDD, 0xFD},
                 {0xDE, 0xDE},         {0xBF, 0xBF},         {0x100, 0x100}};
    for (auto c : chars)
        EXPECT_EQ(StrCharLower(c.in), c.out) << std::hex << (unsigned)c.in;
    EXPECT_EQ(StrHexDigit(10), u'A');
    // The low four bits decide: 0x13 gives the digit for 3.
    EXPECT_EQ(StrHexDigit(0x13), u'3');
}

//============================================================================
// Hashes
//============================================================================
TEST(RtlStr, HashValues) {
    // Literal values make a change of the algorithm visible even when the functions still agree
    // with one another.
    EXPECT_EQ(StrHash(u""), 0x325D1EAEu);
    EXPECT_EQ(StrHashA(""), 0x325D1EAEu);
    EXPECT_EQ(StrHash(u"abc"), 0x34EA71C8u);
    EXPECT_EQ(StrHashA("abc"), 0x34EA71C8u);
    EXPECT_EQ(StrHashI(u"abc"), 0x34EA7428u);
    EXPECT_EQ(StrHashI(u"aBC"), 0x34EA7428u);
    // The case-insensitive hash folds to upper case, so it equals the plain hash of u"ABC".
    EXPECT_EQ(StrHash(u"ABC"), StrHashI(u"abc"));
    EXPECT_EQ(StrHash(u"abcdef", 3), StrHash(u"abc"));
    // With a limit of 0 no character is hashed, which gives the value of the empty string.
    EXPECT_EQ(StrHash(u"abc", 0), 0x325D1EAEu);
    // Narrow bytes sign-extend, so 0xE9 differs from the wide unit U+00E9.
    EXPECT_NE(StrHashA("\xE9"), StrHash(u"\u00E9"));
}

//============================================================================
// Formatting
//============================================================================
TEST(RtlStrFmt, NarrowMatchesCLibrary) {
    char ours[128];
    char ref[128];
// Arguments are expanded twice, so they must have no side effects. The results can be compared
// only while the text fits: snprintf returns the full length, StrPrintfA the length stored.
#define CHECK_FMT(...)                                          \
    do {                                                        \
        int a = StrPrintfA(ours, sizeof(ours), __VA_ARGS__);    \
        int b = std::snprintf(ref, sizeof(ref), __VA_ARGS__);   \
        EXPECT_STREQ(ours, ref);                                \
        EXPECT_EQ(a, b) << ref;                                 \
    } while (0)
    CHECK_FMT("%d|%i|%u", -42, 7, 4000000000u);
    // The zero flag pads between sign and digits: -42 in %05d gives -0042.
    CHECK_FMT("[%5d][%-5d][%05d][%+d][% d]", 42, 42, -42, 42, 42);
    // Precision is a minimum number of digits, so -7 with %8.3d is -007 after four spaces, and 0
    // with %.0d prints no digit.
    CHECK_FMT("[%.3d][%8.3d][%-8.3d][%.0d]", 7, -7, 7, 0);
    EXPECT_EQ(FmtA("[%08.3d]", 5), "[     005]");  // 0 is ignored with a precision
    // Zero gets no 0x prefix even with the # flag.
    CHECK_FMT("[%x][%X][%#x][%#X][%#o][%o][%#x]", 255u, 255u, 255u, 255u, 8u, 8u, 0u);
    // With precision 0 a zero prints nothing, except that # in octal still demands one 0.
    CHECK_FMT("[%#.0o][%.0x]", 0u, 0u);
    // A negative width from an argument means left-aligned; a negative precision counts as none
    // given.
    CHECK_FMT("[%*d][%-*d][%*d][%.*d][%.*d]", 6, 1, 6, 2, -6, 3, 4, 4, -1, 5);
    // The length prefix narrows the value first: 70000 becomes 4464 as a short and 300 becomes 44
    // as a char.
    CHECK_FMT("[%hd][%hu][%hhd][%hhu]", 70000, 70000, 300, 300);
    CHECK_FMT("[%ld][%lld][%llu][%zu][%lx]", -5L, -9000000000LL, 18446744073709551615ull,
              (size_t)12345, 0xdeadbeefcafeUL);
    CHECK_FMT("[%s][%10s][%-10s][%.2s][%5.1s]", "abc", "abc", "abc", "abc", "abc");
    CHECK_FMT("[%c][%3c][%-3c]", 'x', 'y', 'z');
    CHECK_FMT("[%f][%.2f][%10.3f][%-10.1f][%010.2f][%+.1e][%g][%G][%#g]", 3.14159, 2.5, -1.0, 0.25,
              -3.5, 12345.678, 0.0001, 1e20, 1.0);
    // 2.5 and 3.5 are exact halves and round to the even neighbour, 2 and 4.
    CHECK_FMT("[%e][%E][%.0f][%5.0f][%a]", 1e-300, 6.02e23, 2.5, 3.5, 1.0);
    // Infinity and NaN are padded with spaces even under the zero flag.
    CHECK_FMT("[%08f][%-8f][%8f]", -1.0 / 0.0, 1.0 / 0.0, 0.0 / 0.0);
    CHECK_FMT("[%Lf]", (long double)1.5);
    CHECK_FMT("%d%%%s", 100, "done");
#undef CHECK_FMT
    EXPECT_EQ(FmtA("[%I64d][%I64u][%I32d][%Id]", -9000000000LL, 9000000000ULL, -3, (ptrdiff_t)-4),
              "[-9000000000][9000000000][-3][-4]");
    // The smallest value has no positive counterpart in its type, so a plain negation before
    // printing the digits would overflow.
    EXPECT_EQ(FmtA("[%d][%d]", INT_MIN, INT_MAX), "[-2147483648][2147483647]");
    EXPECT_EQ(FmtA("[%lld]", LLONG_MIN), "[-9223372036854775808]");
}

TEST(RtlStrFmt, WideAndNarrowStrings) {
    // In a wide format %s is wide and %S narrow; in a narrow format the reverse.
    EXPECT_EQ(Fmt(u"[%s][%S][%hs][%ls][%ws]", u"w1", "n1", "n2", u"w2", u"w3"), u"[w1][n1][n2][w2][w3]");
    EXPECT_EQ(FmtA("[%s][%S][%hS][%ls][%ws]", "n1", u"w1", "n2", u"w2", u"w3"), "[n1][w1][n2][w2][w3]");
    EXPECT_EQ(Fmt(u"[%c][%C][%hc][%lc]", u'\u20AC', 'n', 'm', u'w'), u"[\u20AC][n][m][w]");
    EXPECT_EQ(FmtA("[%c][%C][%lc]", 'n', u'\u20AC', u'\u00E9'), "[n][\xE2\x82\xAC][\xC3\xA9]");
    // Narrow text is UTF-8 both ways; precision counts output units.
    EXPECT_EQ(Fmt(u"[%S][%.2S][%4S]", "\xE2\x82\xAC!", "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9"),
              u"[\u20AC!][\u00E9\u00E9][   \u00E9]");
    // The euro sign needs three bytes. A precision of 2 drops it whole rather than splitting it,
    // and 3 lets it through. The width counts bytes too, so the two-byte U+00E9 gets two spaces in
    // a field of 4.
    EXPECT_EQ(FmtA("[%S][%.2S][%.3S][%-4S]", u"\u20AC", u"\u20AC", u"\u20AC", u"\u00E9"),
              "[\xE2\x82\xAC][][\xE2\x82\xAC][\xC3\xA9  ]");
    // A null string prints as (null) instead of being read.
    EXPECT_EQ(Fmt(u"[%s][%S]", (const wchar*)nullptr, (const char*)nullptr), u"[(null)][(null)]");
    EXPECT_EQ(Fmt(u"[%5s][%-5s][%.1s]", u"ab", u"ab", u"ab"), u"[   ab][ab   ][a]");

    // A precision reads no further than it needs: the text need not be terminated.
    const char unterminated[3] = {'a', 'b', 'c'};
    EXPECT_EQ(FmtA("%.3s", unterminated), "abc");
    const wchar unterminatedW[2] = {u'x', u'y'};
    EXPECT_EQ(FmtA("%.2S", unterminatedW), "xy");
}

TEST(RtlStrFmt, WideNumbersPointersAndOddConversions) {
    EXPECT_EQ(Fmt(u"%08X-%04x|%5.2f|%-4d|%+d|%u", 0xBEEFu, 0xABu, 3.14159, 7, 3, 4000000000u),
              u"0000BEEF-00ab| 3.14|7   |+3|4000000000");
    // Pointers print as 16 upper-case hex digits without a prefix, which is why they are not
    // compared with snprintf.
    EXPECT_EQ(Fmt(u"%p", (void*)0x1234), u"0000000000001234");
    EXPECT_EQ(FmtA("%p", (void*)0xABCDEF0123456789ull), "ABCDEF0123456789");
    EXPECT_EQ(Fmt(u"%I64u %zd %lld", 18446744073709551615ull, (ptrdiff_t)-2, -1LL),
              u"18446744073709551615 -2 -1");
    EXPECT_EQ(Fmt(u"100%% %y"), u"100% %y");  // unknown conversions show as written
    int untouched = 1234;
    // %n consumes its argument but stores nothing. The %d after it still reads 5, so the argument
    // list stays in step.
    EXPECT_EQ(Fmt(u"ab%ncd%d", &untouched, 5), u"abcd5");
    EXPECT_EQ(untouched, 1234);
    // A lone % at the end of the format has no conversion and prints nothing.
    EXPECT_EQ(Fmt(u"trailing %"), u"trailing ");
}

TEST(RtlStrFmt, BufferBoundsAndResults) {
    wchar buf[8];
    std::fill(std::begin(buf), std::end(buf), u'#');
    EXPECT_EQ(StrPrintf(buf, 0, u"abcde"), 0);
    EXPECT_EQ(buf[0], u'#');
    // The return value is what was stored, 4, not the 5 characters the full text needs.
    EXPECT_EQ(StrPrintf(buf, 5, u"%s", u"abcde"), 4);  // exactly full: cut to make room
    EXPECT_EQ(std::u16string(buf), u"abcd");
    EXPECT_EQ(StrPrintf(buf, 6, u"%s", u"abcde"), 5);
    EXPECT_EQ(std::u16string(buf), u"abcde");
    EXPECT_EQ(StrPrintf(buf, 8, u"%d-%d-%d", 123, 456, 789), 7);
    EXPECT_EQ(std::u16string(buf), u"123-456");
    // Size 1 leaves room for the terminator alone.
    EXPECT_EQ(StrPrintf(buf, 1, u"x"), 0);
    EXPECT_EQ(buf[0], 0);

    char a[6];
    EXPECT_EQ(StrPrintfA(a, sizeof(a), "%s", "hello world"), 5);
    EXPECT_STREQ(a, "hello");
    // A huge width is cut without writing or taking time.
    EXPECT_EQ(StrPrintfA(a, sizeof(a), "%*d|%.*f", INT_MAX, 1, 100000, 1.0), 5);
    // The padding for the width fills the buffer, so neither the 1 nor the second number shows.
    EXPECT_STREQ(a, "     ");
    // Multi-byte output is cut by units of the buffer.
    EXPECT_EQ(StrPrintfA(a, 3, "%S", u"\u20AC"), 2);
    // The buffer's end may split a character, unlike a precision, so a cut result can end in
    // incomplete UTF-8.
    EXPECT_STREQ(a, "\xE2\x82");
}

TEST(RtlStrFmt, AppendFormatGrowsBuilder) {
    TGrowArray<wchar> builder;
    StrAppendFormat(&builder, u"%s=%d", u"a", 1);
    EXPECT_EQ(builder.Count(), 4u);  // the count includes the terminator
    EXPECT_EQ(std::u16string(builder.Ptr()), u"a=1");
    // A 300-character result takes the 512-character round.
    std::u16string longText(300, u'x');
    StrAppendFormat(&builder, u";%s", longText.c_str());
    // The new text starts on the old terminator: u"a=1" is 3, the semicolon 1, the long text 300,
    // and one terminator closes it.
    EXPECT_EQ(builder.Count(), 3u + 1 + 300 + 1);
    EXPECT_EQ(std::u16string(builder.Ptr()), u"a=1;" + longText);
    EXPECT_GE(builder.Alloc(), 3u + 512);

    TGrowArray<char> narrow;
    StrAppendFormatA(&narrow, "%s", "");
    // Even an empty result leaves a terminator, so Ptr() can be used as a string straight away.
    EXPECT_EQ(narrow.Count(), 1u);
    StrAppendFormatA(&narrow, "%03d", 7);
    StrAppendFormatA(&narrow, "%S", u"\u00E9");
    EXPECT_STREQ(narrow.Ptr(), "007\xC3\xA9");
    // Three digits, two bytes for U+00E9 and the terminator.
    EXPECT_EQ(narrow.Count(), 6u);

    // A builder without a terminator is appended to at its end.
    TGrowArray<char> raw;
    // The last element is 'b', not a zero, so there is no terminator to overwrite and the new text
    // goes behind it.
    raw.Append("ab", 2);
    StrAppendFormatA(&raw, "c");
    EXPECT_STREQ(raw.Ptr(), "abc");
}

TEST(RtlStrFmt, PrintUInt64) {
    // The largest value has 20 digits, which leaves room for the terminator.
    char buf[24];
    EXPECT_EQ(StrPrintUInt64A(buf, 4, 1234567), 3u);  // a short buffer keeps the leading digits
    EXPECT_STREQ(buf, "123");
    EXPECT_EQ(StrPrintUInt64A(buf, sizeof(buf), 0), 1u);
    EXPECT_STREQ(buf, "0");
    EXPECT_EQ(StrPrintUInt64A(buf, sizeof(buf), 18446744073709551615ull), 20u);
    EXPECT_STREQ(buf, "18446744073709551615");
    buf[0] = '#';
    EXPECT_EQ(StrPrintUInt64A(buf, 0, 5), 0u);
    EXPECT_EQ(buf[0], '#');
    EXPECT_EQ(StrPrintUInt64A(buf, 1, 5), 0u);
    EXPECT_EQ(buf[0], 0);
}

TEST(RtlStrFmtDeath, BadArguments) {
    wchar buf[4];
    EXPECT_DEATH(StrPrintf(buf, 4, nullptr), "format");
    TGrowArray<wchar> builder;
    // StrTokenArray demands an empty array, and one element is enough to trip the check.
    builder.Add(u'x');
    const wchar* cursor = u"a b";
    EXPECT_DEATH(StrTokenArray(&cursor, &builder, u" "), "!destArray->Count\\(\\)");
    // StrToken treats size 0 as an error, unlike StrCopy, which accepts it and writes nothing.
    EXPECT_DEATH(StrToken(&cursor, buf, 0, u" "), "offset < chars");
}

//============================================================================
// Number conversions
//============================================================================
TEST(RtlStr, NumberConversions) {
    // used includes leading blanks and the sign, so "  -12abc" gives 5, while text without a
    // number gives 0. Base 0 follows the prefix, making "017" octal 15. Values out of range stop
    // at the limit but consume their digits: "-99999999999" uses 12 characters. For unsigned
    // results a minus sign wraps, so -1 becomes UINT32_MAX.
    struct Case {
        const char* text;
        int base;
        i32 value;
        u32 unsignedValue;
        int used;  // characters consumed
    } cases[] = {
        {"  -12abc", 10, -12, (u32)-12, 5},
        {"+7", 10, 7, 7, 2},
        {"0x1F", 0, 31, 31, 4},
        {"0x1F", 16, 31, 31, 4},
        {"1F", 16, 31, 31, 2},
        {"017", 0, 15, 15, 3},
        {"0xg", 0, 0, 0, 1},  // "0" then an unusable x
        {"z", 36, 35, 35, 1},
        {"xyz", 10, 0, 0, 0},
        {"", 10, 0, 0, 0},
        {"2147483647", 10, INT32_MAX, 2147483647u, 10},
        {"2147483648", 10, INT32_MAX, 2147483648u, 10},
        {"-2147483648", 10, INT32_MIN, 2147483648u, 11},
        {"-99999999999", 10, INT32_MIN, UINT32_MAX, 12},
        {"4294967295", 10, INT32_MAX, UINT32_MAX, 10},
        {"4294967296", 10, INT32_MAX, UINT32_MAX, 10},
        {"-1", 10, -1, UINT32_MAX, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* end = nullptr;
        EXPECT_EQ(StrToIntA(c.text, &end, c.base), c.value);
        EXPECT_EQ(end - c.text, c.used);
        EXPECT_EQ(StrToUnsignedA(c.text, &end, c.base), c.unsignedValue);
        EXPECT_EQ(end - c.text, c.used);
        const std::u16string w = W(c.text);
        const wchar* wend = nullptr;
        EXPECT_EQ(StrToInt(w.c_str(), &wend, c.base), c.value);
        EXPECT_EQ(wend - w.c_str(), c.used);
        // The end pointer is optional; null is passed here.
        EXPECT_EQ(StrToUnsigned(w.c_str(), nullptr, c.base), c.unsignedValue);
    }
    const char* end;
    EXPECT_EQ(StrToInt64A("-9223372036854775808", &end, 10), INT64_MIN);
    EXPECT_EQ(StrToInt64A("9223372036854775808", &end, 10), INT64_MAX);
    EXPECT_EQ(StrToInt64A(" 0x7fffffffff;", &end, 0), 0x7fffffffffll);
    EXPECT_EQ(*end, ';');

    const wchar* text = u" 1.5e3x";
    const wchar* wend;
    EXPECT_FLOAT_EQ(StrToFloat(text, &wend), 1500.0f);
    // The blank and "1.5e3" are six characters; the x ends the number.
    EXPECT_EQ(wend, text + 6);
    text = u"-0.25\u00B0";
    EXPECT_FLOAT_EQ(StrToFloat(text, &wend), -0.25f);
    EXPECT_EQ(wend, text + 5);
    text = u"\u00B01";
    // Without a number the result is 0 and the end pointer stays at the start, which tells it from
    // a real zero.
    EXPECT_EQ(StrToFloat(text, &wend), 0.0f);
    EXPECT_EQ(wend, text);
}

//============================================================================
// Tokens and hex
//============================================================================
TEST(RtlStr, TokensWithQuotes) {
    // The '"' in this set is what switches quoting on; the last part of the test leaves it out.
    const wchar* separators = u" \"\t\r\n";
    const wchar* text = u" a \"b c\" \"\"";
    const wchar* cursor = text;
    wchar token[16];
    ASSERT_TRUE(StrToken(&cursor, token, arrsize(token), separators));
    EXPECT_EQ(std::u16string(token), u"a");
    EXPECT_EQ(*cursor, u' ');  // left on the separator that ended it
    ASSERT_TRUE(StrToken(&cursor, token, arrsize(token), separators));
    EXPECT_EQ(std::u16string(token), u"b c");
    ASSERT_TRUE(StrToken(&cursor, token, arrsize(token), separators));
    // An empty pair of quotes is a token in its own right, so the return value, not the text,
    // tells when input has run out.
    EXPECT_EQ(std::u16string(token), u"");
    EXPECT_FALSE(StrToken(&cursor, token, arrsize(token), separators));
    EXPECT_EQ(*cursor, 0);

    // The same through a builder.
    cursor = text;
    const char16_t* expected[] = {u"a", u"b c", u""};
    for (const char16_t* e : expected) {
        // A new builder each round, since StrTokenArray insists on an empty one.
        TGrowArray<wchar> builder;
        ASSERT_TRUE(StrTokenArray(&cursor, &builder, separators));
        EXPECT_EQ(std::u16string(builder.Ptr()), e);
    }
    TGrowArray<wchar> builder;
    EXPECT_FALSE(StrTokenArray(&cursor, &builder, separators));

    // A long token is cut but passed over whole; an unclosed quote runs to the end.
    cursor = u"abcdefgh next \"open quote";
    // Size 4 keeps u"abc"; the remaining u"defgh" is skipped, or it would come back as the next
    // token.
    ASSERT_TRUE(StrToken(&cursor, token, 4, separators));
    EXPECT_EQ(std::u16string(token), u"abc");
    ASSERT_TRUE(StrToken(&cursor, token, arrsize(token), separators));
    EXPECT_EQ(std::u16string(token), u"next");
    ASSERT_TRUE(StrToken(&cursor, token, arrsize(token), separators));
    EXPECT_EQ(std::u16string(token), u"open quote");
    EXPECT_EQ(*cursor, 0);

    // Without '"' among the separators quotes are ordinary characters.
    cursor = u"\"x y\"";
    ASSERT_TRUE(StrToken(&cursor, token, arrsize(token), u" "));
    EXPECT_EQ(std::u16string(token), u"\"x");
}

TEST(RtlStr, HexToBytes) {
    u8 bytes[4] = {};
    const char* text = "0x0aFF7;";
    const char* cursor = text;
    ASSERT_TRUE(StrHexToBytesA(&cursor, 2, bytes, nullptr));
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0xFF);
    // Two bytes were asked for, so reading stops after the prefix and four digits, with the 7
    // still ahead.
    EXPECT_EQ(cursor, text + 6);

    cursor = "12-34 - 56-78";
    // The last argument is a set of characters that may stand between bytes, also several in a row
    // as in " - ".
    ASSERT_TRUE(StrHexToBytesA(&cursor, 4, bytes, "- "));
    EXPECT_EQ(bytes[0], 0x12);
    EXPECT_EQ(bytes[3], 0x78);
    EXPECT_EQ(*cursor, 0);

    // Too few digits, a character that is no digit, a blank that is not in the set, and a prefix
    // with nothing after it.
    const char* failures[] = {"12", "12g4", "12 34", "0x"};
    for (const char* f : failures) {
        cursor = f;
        EXPECT_FALSE(StrHexToBytesA(&cursor, 2, bytes, "-")) << f;
        EXPECT_EQ(cursor, f);  // unchanged on failure
    }
}

//============================================================================
// UTF-8
//============================================================================
TEST(RtlUtf8, EncodeBoundsAndSizes) {
    char buf[8];
    std::memset(buf, '#', sizeof(buf));
    // Three bytes and a terminator do not fit in 3, so the character is left out whole.
    EXPECT_EQ(StrToUtf8(buf, u"\u20AC", 3), 0u);  // no room with the terminator kept free
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(StrToUtf8(buf, u"\u20AC", 4), 3u);
    EXPECT_STREQ(buf, "\xE2\x82\xAC");
    EXPECT_EQ(StrToUtf8(buf, u"a\u00E9\u20AC", sizeof(buf)), 6u);
    EXPECT_STREQ(buf, "a\xC3\xA9\xE2\x82\xAC");
    // Surrogate halves are encoded one by one.
    EXPECT_EQ(StrToUtf8(buf, u"\xD83D", sizeof(buf)), 3u);
    EXPECT_STREQ(buf, "\xED\xA0\xBD");
    buf[0] = '#';
    EXPECT_EQ(StrToUtf8(buf, u"abc", 0), 0u);
    EXPECT_EQ(buf[0], '#');

    // The size counts the terminator: 1 + 2 + 3 + 1. It can therefore be used directly as a buffer
    // size.
    EXPECT_EQ(StrUtf8Bytes(u"a\u00E9\u20AC"), 7u);
    EXPECT_EQ(StrUtf8Bytes(u"a\u00E9\u20AC", 2), 4u);
    EXPECT_EQ(StrUtf8Bytes(u"abc", 0), 1u);
}

TEST(RtlUtf8, DecodeMalformedInput) {
    // For "\xC3(x" the lead byte contributes the value 3, and '(' is swallowed without adding
    // bits, so U+0003 comes out before x.
    struct Case {
        const char* bytes;
        const char16_t* text;
    } cases[] = {
        {"a\xC3\xA9\xE2\x82\xAC", u"a\u00E9\u20AC"},
        {"\x80" "a\xBF", u"a"},                 // stray continuation bytes are skipped
        {"\xF0\x9F\x98\x80z", u"z"},            // 4-byte sequences are not decoded
        {"\xC3(x", u"\u0003x"},                 // a non-continuation is consumed without bits
        {"\xE2\x82", u""},                      // cut short by the terminator
        {"ab\xE2", u"ab"},
    };
    for (const Case& c : cases) {
        wchar out[16];
        const unsigned n = StrFromUtf8(out, c.bytes, arrsize(out));
        EXPECT_EQ(std::u16string(out), c.text) << c.bytes;
        EXPECT_EQ(n, std::char_traits<char16_t>::length(c.text));
    }
    // Nothing past the terminator is read.
    const char guarded[] = {'\xE2', '\x82', 0, 'A', 'B'};
    // The zero byte ends the sequence before its third byte, so the A behind it must not be taken
    // for text.
    wchar out[8];
    EXPECT_EQ(StrFromUtf8(out, guarded, arrsize(out)), 0u);
    EXPECT_EQ(out[0], 0);

    // Output bounds and byte limits.
    EXPECT_EQ(StrFromUtf8(out, "abcdef", 4), 3u);
    EXPECT_EQ(std::u16string(out), u"abc");
    EXPECT_EQ(StrFromUtf8(out, "abc", 0), 0u);
    EXPECT_EQ(StrFromUtf8N(out, "abcdef", arrsize(out), 2), 2u);
    EXPECT_EQ(std::u16string(out), u"ab");
    // Three bytes cover 'a' and two of the euro sign's three, so the incomplete character is
    // dropped.
    EXPECT_EQ(StrFromUtf8N(out, "a\xE2\x82\xAC", arrsize(out), 3), 1u);  // sequence cut by the limit
    EXPECT_EQ(std::u16string(out), u"a");
}

TEST(RtlUtf8, EveryUnitRoundTrips) {
    // Starts at 1, because unit 0 is the terminator. Surrogate halves are included and come back
    // unchanged as well.
    for (unsigned unit = 1; unit <= 0xFFFF; ++unit) {
        const wchar in[2] = {(wchar)unit, 0};
        // One unit needs at most three bytes, plus the terminator.
        char bytes[4];
        ASSERT_EQ(StrToUtf8(bytes, in, sizeof(bytes)), StrUtf8Bytes(in) - 1);
        wchar out[2];
        ASSERT_EQ(StrFromUtf8(out, bytes, 2), 1u) << unit;
        ASSERT_EQ(out[0], (wchar)unit);
    }
}

TEST(RtlUtf8, DecodeCharTakesFourByteSequencesOnlyWhenAsked) {
    // Both columns describe the same bytes. In "\xF0\x9F(\x98\x80z" the lead takes three more
    // bytes; '(' adds nothing, so 0x1F and 0x18 give 0x1F << 6 | 0x18 = 0x7D8. The leftover \x80
    // is skipped as a stray. With fourByte off the lead starts nothing and '(' is ordinary text.
    struct Case {
        const char* bytes;
        std::vector<u32> fourByte;
        std::vector<u32> units;  // as StrFromUtf8 decodes
    } cases[] = {
        {"\xF0\x9F\x98\x80z", {0x1F600, 'z'}, {'z'}},
        {"\xF4\x8F\xBF\xBF", {0x10FFFF}, {}},
        {"\xF4\x90\x80\x80z", {'z'}, {'z'}},          // past U+10FFFF
        {"\xF8\x88\x80\x80\x80z", {'z'}, {'z'}},      // a 5-byte lead starts nothing
        {"\xF0\x9F(\x98\x80z", {0x7D8, 'z'}, {'(', 'z'}},  // a non-continuation adds no bits
        {"\xE2\x82\xAC\xF0\x9F\x98", {0x20AC}, {0x20AC}},  // cut short by the terminator
    };
    for (const Case& c : cases) {
        for (const bool fourByte : {true, false}) {
            const char* src = c.bytes;
            // SIZE_MAX leaves the terminator as the only end of the input.
            std::size_t limit = SIZE_MAX;
            std::vector<u32> got;
            u32 code;
            while (StrUtf8DecodeChar(&src, &limit, &code, fourByte))
                got.push_back(code);
            EXPECT_EQ(got, fourByte ? c.fourByte : c.units) << c.bytes << " fourByte " << fourByte;
        }
    }
    // The byte limit ends a sequence as the terminator does.
    const char* src = "\xF0\x9F\x98\x80";
    std::size_t limit = 3;
    u32 code;
    EXPECT_FALSE(StrUtf8DecodeChar(&src, &limit, &code, true));
}

//============================================================================
// Text files
//============================================================================
TEST(RtlText, EveryEncodingBecomesWideTextThatBeginsWithTheMark) {
    struct Case {
        // Texts with zero bytes need the explicit length, or std::string would stop at the first
        // one.
        std::string bytes;
        std::u16string text;
        bool wide;  // already little-endian UTF-16 with its mark
    } cases[] = {
        {std::string("\xFF\xFE" "A\0\xAC\x20", 6), u"\uFEFFA\u20AC", true},
        {std::string("\xFF\xFE" "A\0B", 5), u"\uFEFFA", true},  // an odd last byte is dropped
        {std::string("\xFE\xFF\0A\x20\xAC", 6), u"\uFEFFA\u20AC", false},
        {"h\xC3\xA9!", u"\uFEFFh\u00E9!", false},
        {std::string("ab\0cd", 5), u"\uFEFFab", false},  // UTF-8 ends at a zero byte
        {"\xFF", u"\uFEFF", false},
        {"", u"\uFEFF", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrTextIsWide(c.bytes.data(), (unsigned)c.bytes.size()), c.wide) << c.bytes;
        unsigned chars = 0;
        // chars counts the mark but not the terminator, so an empty input gives 1. The caller owns
        // the result and frees it with MemFree.
        wchar* text = StrTextToWide(c.bytes.data(), (unsigned)c.bytes.size(), &chars);
        EXPECT_EQ(std::u16string(text, chars), c.text) << c.bytes;
        EXPECT_EQ(text[chars], 0);
        MemFree(text);
    }
}

//============================================================================
// GUID text
//============================================================================
TEST(RtlGuid, TextRoundTripAndRejects) {
    // Each byte has a different value, so a wrong byte order in a field would show in the text.
    const GUID guid = {0x01234567, 0x89AB, 0xCDEF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};
    wchar text[40];
    GuidToString(guid, arrsize(text), text);
    EXPECT_EQ(std::u16string(text), u"01234567-89AB-CDEF-FEDC-BA9876543210");

    char narrow[40];
    StrToUtf8(narrow, text, sizeof(narrow));
    GUID back;
    ASSERT_TRUE(GuidFromStringA(&back, narrow));
    EXPECT_EQ(0, std::memcmp(&back, &guid, sizeof(GUID)));
    // Dashes are optional and the case of the digits does not matter.
    ASSERT_TRUE(GuidFromStringA(&back, "0123456789abcdefFEDCBA9876543210"));
    EXPECT_EQ(0, std::memcmp(&back, &guid, sizeof(GUID)));

    const char* bad[] = {
        "{01234567-89AB-CDEF-FEDC-BA9876543210}",
        "01234567-89AB-CDEF-FEDC-BA987654321",
        "01234567 89AB CDEF FEDC BA9876543210",
        "",
    };
    for (const char* b : bad) {
        GUID g;
        // Filled with 0xAA so that the zeros expected after a failure must have been written by
        // the call.
        std::memset(&g, 0xAA, sizeof(g));
        EXPECT_FALSE(GuidFromStringA(&g, b)) << b;
        const GUID zero = {};
        EXPECT_EQ(0, std::memcmp(&g, &zero, sizeof(GUID))) << b;
    }

    // Nine units hold the first eight digits and the terminator. The size comes before the buffer
    // here, unlike in StrCopy.
    GuidToString(guid, 9, text);  // cut, terminated
    EXPECT_EQ(std::u16string(text), u"01234567");
}
