// The natural order: numbers count as numbers, in the base their start names,
// and decide only when the text up to the next digits, or the end, is equal.
#include <gtest/gtest.h>

#include "Engine/Controls/CtlText.h"

namespace ctltest {
namespace {

TEST(CtlTextNatural, NumbersCountAsNumbersInTheBaseTheirStartNames) {
    struct Case {
        const wchar* a;
        const wchar* b;
        int result;
    };
    const Case cases[] = {
        {u"a9", u"a10", -1},
        {u"a10", u"a9", 1},
        {u"a10b", u"a9c", -1},  // the characters after the numbers differ first
        {u"x2y1", u"x1y2", 1},  // at the next digits the first numbers decide
        {u"a08", u"a008", 0},   // octal 0 each, then the 8 as a character
        {u"a08", u"a09", -1},
        {u"a010", u"a9", -1},   // octal 8
        {u"0x1F", u"31", 0},
        {u"0x", u"0", 1},       // no hexadecimal digit: the 0 alone, then 'x'
        {u"n4294967296", u"n99999999999", 0},  // both saturate
        {u"n4294967295", u"n4294967294", 1},
        {u"item 2", u"item 2", 0},
        {u"", u"", 0},
        {u"a", u"", 1},
        {u"abc", u"abd", -1},
        {u"\u00e9", u"z", 1},  // unsigned 16-bit units
    };
    for (const Case& c : cases)
        EXPECT_EQ(CtlTextNaturalCompare(c.a, c.b), c.result)
            << std::string(c.a, c.a + std::char_traits<char16_t>::length(c.a)) << " "
            << std::string(c.b, c.b + std::char_traits<char16_t>::length(c.b));
}

TEST(CtlTextNatural, NullStringsFailTheirAssertion) {
    EXPECT_DEATH(CtlTextNaturalCompare(nullptr, u"a"), "str1");
    EXPECT_DEATH(CtlTextNaturalCompare(u"a", nullptr), "str2");
}

}  // namespace
}  // namespace ctltest
