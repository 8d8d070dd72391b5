/*
 * Exercises the filter that copies chat text and puts '#' in place of characters the language does
 * not allow. Each table row sends one source string through GmChatTextValidate and compares the
 * text, the failure bits and the result code. Two more tests cover filtering a buffer onto itself
 * and the fatal checks on missing arguments. The ideograph rows depend on the data behind
 * CharClassIdeographFlags, so that data is asserted before the table runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "Base/Rtl/RtlTestFatal.h"
#include "Base/Services/SvcCharClass.h"
#include "Net/GameLib/GmRules.h"

namespace {

// 0x4E00 carries ideograph flag 0x10; 0x4E0C carries 0x40 without 0x10.
constexpr wchar kIdeoTrad = 0x4E00;
constexpr wchar kIdeoSimpOnly = 0x4E0C;

struct ChatCase {
    const char* name;
    std::u16string src;
    unsigned language;
    bool unrestricted;
    unsigned maxDst;
    std::u16string expect;
    unsigned flags;
};

}  // namespace

TEST(GmChatText, Table) {
    // Language 3 looks for bit 0x10 and language 5 for 0x40. 0x4E0C has only the second, so the
    // rows expect it to fail in 3 and pass in 5.
    ASSERT_EQ(CharClassIdeographFlags(kIdeoTrad) & 0x50, 0x50);
    ASSERT_EQ(CharClassIdeographFlags(kIdeoSimpOnly) & 0x50, 0x40);
    // Failure bits add up over a string: a tab gives 0x02 and disallowed kana 0x08, so both
    // together give 0x0A. Bit 0x01 marks a cut: "abcd" in a buffer of 4 keeps three letters plus
    // the terminator.
    const ChatCase cases[] = {
        {"latin accents and cyrillic pass in 0", u"Caf\u00E9 \u0416!", 0, false, 64, u"Caf\u00E9 \u0416!", 0},
        {"ideograph, kana, hangul fail in 0", u"a\u4E00\u3042\u30A2\uAC00b", 0, false, 64, u"a####b", 0x08},
        {"unknown language uses row 0", u"\u3042", 99, false, 64, u"#", 0x08},
        {"tab in 0", u"a\tb", 0, false, 64, u"a#b", 0x02},
        {"tab in 7", u"a\tb", 7, false, 64, u"a#b", 0x02},
        {"tab unrestricted", u"a\tb", 0, true, 64, u"a#b", 0x02},
        {"unranged char", u"a\u0180", 7, false, 64, u"a#", 0x02},
        {"both flags", u"\t\u3042", 0, false, 64, u"##", 0x0A},
        {"unrestricted allows kana", u"\u3042\u4E0C", 0, true, 64, u"\u3042\u4E0C", 0},
        {"language 3 keeps 0x10 ideograph", std::u16string(1, kIdeoTrad), 3, false, 64, std::u16string(1, kIdeoTrad), 0},
        {"language 3 drops 0x40-only ideograph", std::u16string(1, kIdeoSimpOnly), 3, false, 64, u"#", 0x08},
        {"language 5 keeps 0x40 ideograph", std::u16string(1, kIdeoSimpOnly), 5, false, 64, std::u16string(1, kIdeoSimpOnly), 0},
        {"language 4 keeps kana, drops hangul", u"\u3042\u30A2\uFF76\uAC00", 4, false, 64, u"\u3042\u30A2\uFF76#", 0x08},
        {"language 1 keeps hangul, drops cyrillic", u"\uAC00\u3131\u0416", 1, false, 64, u"\uAC00\u3131#", 0x08},
        {"exact fit", u"abc", 0, false, 4, u"abc", 0},
        {"no room for terminator", u"abcd", 0, false, 4, u"abc", 0x01},
        {"one char buffer", u"abcd", 0, false, 1, u"", 0x01},
        {"empty", u"", 0, false, 1, u"", 0},
    };
    for (const ChatCase& c : cases) {
        // The '?' fill and the 0xDEAD below make the comparisons fail if the call omits the
        // terminator or leaves the flags unwritten.
        std::u16string dst(c.maxDst, u'?');
        unsigned flags = 0xDEAD;
        const unsigned result = GmChatTextValidate(dst.data(), c.src.c_str(), c.maxDst, c.language, c.unrestricted, &flags);
        EXPECT_EQ(flags, c.flags) << c.name;
        EXPECT_EQ(result, c.flags ? 138u : 0u) << c.name;
        EXPECT_EQ(std::u16string(dst.c_str()), c.expect) << c.name;
    }
}

TEST(GmChatText, InPlace) {
    // A rejected character becomes exactly one '#', so the length stays the same and the
    // terminator keeps its place.
    std::u16string text = u"hi\u3042";
    unsigned flags = 0;
    EXPECT_EQ(GmChatTextValidate(text.data(), text.data(), 8, 2, false, &flags), 138u);
    EXPECT_EQ(text, u"hi#");
}

TEST(GmChatTextDeathTest, MissingArgumentsAreFatal) {
    wchar dst[4];
    unsigned flags;
    EXPECT_FATAL(GmChatTextValidate(nullptr, u"a", 4, 0, false, &flags), "dst");
    EXPECT_FATAL(GmChatTextValidate(dst, u"a", 0, 0, false, &flags), "maxDstChars");
    EXPECT_FATAL(GmChatTextValidate(dst, nullptr, 4, 0, false, &flags), "src");
    EXPECT_FATAL(GmChatTextValidate(dst, u"a", 4, 0, false, nullptr), "failureFlags");
}
