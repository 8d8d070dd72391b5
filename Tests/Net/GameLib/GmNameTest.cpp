/*
 * Exercises the rules for character names, guild names, guild tags, email addresses and passwords.
 * The validators copy a name, put '#' in place of rejected characters, and report failure bits
 * plus the number of character places still free. Separate tests pin the rule bits and length
 * limits behind those results for each mode, and the modes offered to each territory. The failure
 * bits in the name table are the same bits as in the rule flags, so a change to a mode's rules or
 * limits usually needs both tables updated.
 */
#include <gtest/gtest.h>

#include <string>

#include "Base/Rtl/RtlTestFatal.h"
#include "Base/Services/SvcCharClass.h"
#include "Net/GameLib/GmRules.h"

namespace {

enum Kind { CHARACTER, GUILD, TAG };

// vacant is the upper limit minus the places used: "Abe Lincoln" in mode 2 uses 11 of 19 and
// leaves 8.
struct NameCase {
    const char* name;
    Kind kind;
    unsigned mode;
    std::u16string src;
    unsigned dstChars;
    std::u16string expect;
    unsigned flags;
    unsigned vacant;
};

// 0x4E00 and 0x4E0C both carry ideograph flag 0x40 (Simplified Chinese).
const std::u16string kTwoIdeographs = u"\u4E00\u4E0C";

}  // namespace

TEST(GmName, ValidateTable) {
    // The mode 0 rows need both characters to count as Simplified Chinese; otherwise they would
    // fail because of the class data and not the name rules.
    ASSERT_TRUE(CharClassIdeographFlags(0x4E00) & 0x40);
    ASSERT_TRUE(CharClassIdeographFlags(0x4E0C) & 0x40);
    // In modes 0 and 3 an ideograph or kana takes two places, so two of them leave 12 of 16; in
    // mode 4 a hangul syllable takes one. A replaced character still takes its places. In "Abe
    // L1n" the digit gives 0x20 and the 'n' after it is judged as a first letter, adding 0x10,
    // whereas a wrongly cased letter does not restart the word. In the row cut by the buffer, the
    // space that found no room still counts: 19 - 4 leaves 15, and 0x08 for a single word stays
    // clear.
    const NameCase cases[] = {
        {"two capitalised words", CHARACTER, 2, u"Abe Lincoln", 33, u"Abe Lincoln", 0, 8},
        {"two lower-case words", CHARACTER, 2, u"abe lincoln", 33, u"#be #incoln", 0x10, 8},
        {"one word alone", CHARACTER, 2, u"Abe", 33, u"Abe", 0x08, 16},
        {"double space", CHARACTER, 2, u"Abe  Lincoln", 33, u"Abe #Lincoln", 0x10, 7},
        {"trailing space", CHARACTER, 2, u"Abe Lin ", 33, u"Abe Lin#", 0x10, 11},
        {"upper case inside a word", CHARACTER, 2, u"AbE Lin", 33, u"Ab# Lin", 0x10, 12},
        {"digit, then judged as first", CHARACTER, 2, u"Abe L1n", 33, u"Abe L##", 0x30, 12},
        {"foreign letter", CHARACTER, 2, u"Ab\u00E9 Lin", 33, u"Ab# Lin", 0x10, 12},
        {"empty english", CHARACTER, 2, u"", 33, u"", 0x0A, 19},
        {"too short", CHARACTER, 2, u"A", 33, u"A", 0x0A, 18},
        {"20 letters", CHARACTER, 2, u"Abcdefghijklmnopqrst", 33, u"Abcdefghijklmnopqrs#", 0x09, 0},
        {"cut by the buffer", CHARACTER, 2, u"Abe Lincoln", 4, u"Abe", 0x01, 15},
        {"guild name longer limit", GUILD, 2, u"Abcdefghijklmnop Qrst", 33, u"Abcdefghijklmnop Qrst", 0, 10},
        {"english tag relaxed case", TAG, 2, u"aBc", 8, u"aBc", 0, 1},
        {"english tag no spaces", TAG, 2, u"A B", 8, u"A#B", 0x40, 1},
        {"chinese two ideographs", CHARACTER, 0, kTwoIdeographs, 33, kTwoIdeographs, 0, 12},
        {"chinese tag counts once", TAG, 0, kTwoIdeographs, 8, kTwoIdeographs, 0, 0},
        {"chinese one ideograph too short", CHARACTER, 0, u"\u4E00", 33, u"\u4E00", 0x02, 14},
        {"chinese latin only", CHARACTER, 0, u"Abcd", 33, u"Abcd", 0x04, 12},
        {"chinese space", CHARACTER, 0, u"\u4E00 \u4E0C", 33, u"\u4E00#\u4E0C", 0x40, 11},
        {"chinese empty", CHARACTER, 0, u"", 33, u"", 0x06, 16},
        {"japanese kana", CHARACTER, 3, u"\u3042\u30A2", 33, u"\u3042\u30A2", 0, 12},
        {"japanese trailing middle dot", CHARACTER, 3, u"\u3042\u30A2\u30FB", 33, u"\u3042\u30A2#", 0x10, 10},
        {"japanese middle dot first", CHARACTER, 3, u"\u30FB\u3042\u30A2", 33, u"#\u3042\u30A2", 0x10, 10},
        {"japanese prolonged after latin", CHARACTER, 3, u"Ab\u30FC\u3042", 33, u"Ab#\u3042", 0x10, 10},
        {"korean hangul counts once", CHARACTER, 4, u"\uAC00\uAC01\uAC02", 33, u"\uAC00\uAC01\uAC02", 0, 16},
        {"korean digits allowed", CHARACTER, 4, u"\uAC00\uAC01 9", 33, u"\uAC00\uAC01 9", 0, 15},
        {"korean needs hangul", CHARACTER, 4, u"Kim", 33, u"Kim", 0x04, 16},
        {"korean tag no digits", TAG, 4, u"\uAC00\u0031", 8, u"\uAC00#", 0x20, 2},
    };
    for (const NameCase& c : cases) {
        std::u16string dst(c.dstChars, u'?');
        unsigned flags = 0xDEAD, vacant = 0xDEAD;
        // The three validators share one signature, which lets the conditional yield a single
        // function pointer.
        auto validate = c.kind == CHARACTER ? GmNameValidateCharacterName
                        : c.kind == GUILD   ? GmNameValidateGuildName
                                            : GmNameValidateGuildTag;
        validate(dst.data(), c.src.c_str(), c.dstChars, c.mode, &flags, &vacant);
        EXPECT_EQ(flags, c.flags) << c.name;
        EXPECT_EQ(vacant, c.vacant) << c.name;
        EXPECT_EQ(std::u16string(dst.c_str()), c.expect) << c.name;
    }
}

TEST(GmName, LimitsAndModes) {
    // Mode 2 (0x3B) lacks 0x40, so spaces pass, but has 0x08, which asks for a second word. Mode 4
    // (0x17) lacks both 0x20 and 0x40, so digits and spaces pass.
    const unsigned rules[] = {0x77, 0x77, 0x3B, 0x77, 0x17, 0};
    const unsigned charLimits[][2] = {{4, 16}, {3, 16}, {3, 19}, {4, 16}, {3, 19}, {0, 0}};
    const unsigned guildLimits[][2] = {{4, 16}, {3, 16}, {3, 31}, {4, 16}, {3, 31}, {0, 0}};
    // The loop deliberately goes one past the last mode: the getters answer zero there, while tag
    // limits stay 2 and 4. The tables therefore need one more row than there are modes.
    for (unsigned mode = 0; mode <= NAME_MODES; ++mode) {
        unsigned lo, hi;
        EXPECT_EQ(GmNameGetRuleFlags(mode), rules[mode]) << mode;
        GmNameGetCharLimits(mode, &lo, &hi);
        EXPECT_EQ(lo, charLimits[mode][0]) << mode;
        EXPECT_EQ(hi, charLimits[mode][1]) << mode;
        GmNameGetGuildLimits(mode, &lo, &hi);
        EXPECT_EQ(lo, guildLimits[mode][0]) << mode;
        EXPECT_EQ(hi, guildLimits[mode][1]) << mode;
        GmNameGetTagLimits(mode, &lo, &hi);
        EXPECT_EQ(lo, 2u);
        EXPECT_EQ(hi, 4u);
    }
    EXPECT_EQ(GmNameGetTagRuleFlags(), 0x73u);

    // Each digit is one mode, in list order, so u"42" means 4 and then 2. The tag mode is the
    // first mode of the same territory's name list, and the last entry is the answer for a
    // territory just out of range.
    const std::u16string modes[] = {u"2", u"42", u"2", u"12", u"32", u"02", u"02", u"2"};
    const std::u16string tagModes[] = {u"2", u"4", u"2", u"1", u"3", u"0", u"0", u"2"};
    for (unsigned territory = 0; territory <= NAME_TERRITORIES; ++territory) {
        unsigned count;
        const unsigned* list = GmNameGetModes(territory, &count);
        std::u16string got;
        for (unsigned i = 0; i < count; ++i)
            got += (char16_t)('0' + list[i]);
        EXPECT_EQ(got, modes[territory]) << territory;
        list = GmNameGetTagModes(territory, &count);
        got.clear();
        for (unsigned i = 0; i < count; ++i)
            got += (char16_t)('0' + list[i]);
        EXPECT_EQ(got, tagModes[territory]) << territory;
    }
}

TEST(GmName, EmailTable) {
    struct Case {
        std::u16string src;
        unsigned flags;
        unsigned dstChars;
        unsigned result;
        std::u16string expect;
    } cases[] = {
        {u"joe@mail.com", 0, 64, 0, u"joe@mail.com"},
        {u"joe@mail", 0, 64, 27, u"joe@mail"},
        {u"joe@mail", EMAIL_FLAG_NO_DOT, 64, 0, u"joe@mail"},
        {u"Joe@mail.com", 0, 64, 28, u"#oe@mail.com"},
        {u"joe@mail..com", 0, 64, 28, u"joe@mail.#com"},
        {u"@mail.com", 0, 64, 27, u"@mail.com"},
        {u"joe", 0, 64, 27, u"joe"},
        {u"joe@a@b.com", 0, 64, 28, u"joe@a#b.com"},
        {u"joe@+b.com", 0, 64, 28, u"joe@#b.com"},
        {u"jo+e@b.com", 0, 64, 0, u"jo+e@b.com"},
        {u"joe@b.com.", 0, 64, 28, u"joe@b.com#"},
        {u"joe.@b.com", 0, 64, 28, u"joe.#b.com"},
        {u"joe\\b.com", EMAIL_FLAG_BACKSLASH, 64, 0, u"joe\\b.com"},
        {u"joe\\b.com", 0, 64, 27, u"joe#b.com"},
        {u"joe@mail.com", 0, 12, 30, u"joe@mail.co"},
        {u"joe@mail.com", 0, 13, 0, u"joe@mail.com"},
    };
    for (const Case& c : cases) {
        std::u16string dst(c.dstChars, u'?');
        // Narrowing the source for the failure message loses nothing, as the rows are plain ASCII.
        EXPECT_EQ(GmNameValidateEmail(dst.data(), c.src.c_str(), c.dstChars, c.flags), c.result)
            << std::string(c.src.begin(), c.src.end());
        EXPECT_EQ(std::u16string(dst.c_str()), c.expect) << std::string(c.src.begin(), c.src.end());
    }
    std::u16string inPlace = u"Joe@b.com";
    EXPECT_EQ(GmNameValidateEmail(inPlace.data(), inPlace.data(), 16, 0), 28u);
    EXPECT_EQ(inPlace, u"#oe@b.com");
}

// Normalizing trims the ends, turns each inner run of blanks into one space and sets the case of
// each word. Fewer than two remaining characters give 27, though the text is still rewritten: "a"
// becomes "A".
TEST(GmName, NormalizeAndPassword) {
    struct Case {
        std::u16string src, expect;
        unsigned result;
    } cases[] = {
        {u"  jOHN \t  smITH  ", u"John Smith", 0},
        {u"a", u"A", 27},
        {u" \r\n", u"", 27},
        {u"ab", u"Ab", 0},
    };
    for (const Case& c : cases) {
        std::u16string name = c.src;
        EXPECT_EQ(GmNameNormalize(name.data()), c.result);
        // The text may shrink in place while the string object keeps its old size, so the
        // comparison reads only up to the terminator.
        EXPECT_EQ(std::u16string(name.c_str()), c.expect);
    }
    // Seven characters is the shortest accepted password.
    EXPECT_TRUE(GmPasswordIsLongEnough(u"1234567"));
    EXPECT_FALSE(GmPasswordIsLongEnough(u"123456"));
}

// Each call breaks one precondition and names the check expected to stop it. A buffer of 1 is
// tried in modes 2 and 3 because the two report it through different checks.
TEST(GmNameDeathTest, MisuseIsFatal) {
    wchar dst[8];
    unsigned flags, vacant, count;
    EXPECT_FATAL(GmNameValidateCharacterName(nullptr, u"Ab", 8, 2, &flags, &vacant), "dst");
    EXPECT_FATAL(GmNameValidateCharacterName(dst, u"Ab", 8, 5, &flags, &vacant), "(unsigned)nameMode < NAME_MODES");
    EXPECT_FATAL(GmNameValidateCharacterName(dst, u"Ab", 1, 2, &flags, &vacant), "1 < maxDstChars");
    EXPECT_FATAL(GmNameValidateCharacterName(dst, u"Ab", 1, 3, &flags, &vacant), "maxDstChars > 1");
    EXPECT_FATAL(GmNameValidateGuildTag(dst, u"Ab", 8, 2, &flags, nullptr), "vacantEnglishCount");
    EXPECT_FATAL(GmNameGetCharLimits(2, nullptr, &count), "cchMin");
    EXPECT_FATAL(GmNameGetModes(0, nullptr), "nameModeCount");
    EXPECT_FATAL(GmNameNormalize(nullptr), "name");
    EXPECT_FATAL(GmNameValidateEmail(dst, u"a", 0, 0), "cchMaxDst");
}
