/*
 * Checks a token table that is filled once by Init and then asked in two ways: Match compares the
 * start of a text and moves the caller's pointer past the token, while Find compares a whole word.
 * Both ignore case for ASCII letters and write -1 when nothing fits. The later tests cover the
 * slot count, lookups in larger tables and the definitions that Init refuses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlTestFatal.h"
#include "Base/Services/Services.h"

namespace {

// The order matters: "<br" and "<b" are also prefixes of "<brx", so a shorter token placed first
// would win and leave the rest of the tag unread.
const TokenDef s_tags[] = {
    {u"<brx", 1}, {u"<br", 2}, {u"<img", 3}, {u"</font", (i32)0xC0000004}, {u"<b", 5},
};

const TokenDef s_align[] = {{u"center", 10}, {u"left", 11}, {u"right", 12}};

}  // namespace

TEST(SvcTokenTable, MatchTakesTheFirstDefinedPrefixAndAdvances) {
    CTokenTable table;
    table.Init(arrsize(s_tags), s_tags);
    struct Case {
        const wchar* text;
        bool found;
        i32 value;
        unsigned advance;
    } cases[] = {
        {u"<brx>rest", true, 1, 4}, {u"<br>rest", true, 2, 3},  {u"<b>rest", true, 5, 2},
        {u"<BR>", true, 2, 3},      {u"</FONT x", true, (i32)0xC0000004, 6},
        {u"<i>", false, -1, 0},     {u"<", false, -1, 0},      {u"", false, -1, 0},
    };
    for (const Case& c : cases) {
        const wchar* text = c.text;
        // 77 is neither a token value nor the miss value, so a call that wrote nothing would show.
        i32 value = 77;
        EXPECT_EQ(table.Match(&text, &value), c.found);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(text, c.text + c.advance);
    }
}

TEST(SvcTokenTable, FindIsWholeWordAndAsciiCaseOnly) {
    CTokenTable table;
    table.Init(arrsize(s_align), s_align);
    // Twice 3 tokens is 6, and the next power of two is 8; the other counts tested here fit the
    // same sum.
    EXPECT_EQ(table.SlotCount(), 8u);
    i32 value = 0;
    EXPECT_TRUE(table.Find(u"CENTER", &value));
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(table.Find(u"Right", &value));
    EXPECT_EQ(value, 12);
    EXPECT_FALSE(table.Find(u"centered", &value));
    EXPECT_EQ(value, -1);
    EXPECT_FALSE(table.Find(u"cen", &value));
    EXPECT_EQ(value, -1);

    // Only ASCII letters fold: U+00C9 and U+00E9 are different tokens.
    const TokenDef accented[] = {{u"caf\u00e9", 1}};
    CTokenTable other;
    other.Init(1, accented);
    EXPECT_EQ(other.SlotCount(), 2u);
    EXPECT_TRUE(other.Find(u"CAF\u00e9", &value));
    EXPECT_FALSE(other.Find(u"caf\u00c9", &value));
    const wchar* text = u"CAF\u00c9!";
    EXPECT_FALSE(other.Match(&text, &value));
}

TEST(SvcTokenTable, SlotCountsAndEveryTokenFindable) {
    // 12 tokens give 32 slots, 18 and 21 give 64; collisions stay findable.
    for (u32 count : {12u, 18u, 21u}) {
        std::vector<std::u16string> names;
        for (u32 i = 0; i < count; ++i)
            names.push_back(u"Tok" + std::u16string(1, (char16_t)(u'A' + i)) + u"x");
        std::vector<TokenDef> defs;
        // Pointers are taken only once names is full: growing the vector moves its strings, and
        // the c_str() of a short one would then dangle.
        for (u32 i = 0; i < count; ++i)
            defs.push_back({names[i].c_str(), (i32)i});
        CTokenTable table;
        table.Init(count, defs.data());
        EXPECT_EQ(table.SlotCount(), count == 12 ? 32u : 64u);
        for (u32 i = 0; i < count; ++i) {
            i32 value = -5;
            EXPECT_TRUE(table.Find(names[i].c_str(), &value));
            EXPECT_EQ(value, (i32)i);
        }
    }
}

TEST(SvcTokenTableDeathTest, EmptyDefinitionsAreFatal) {
    const TokenDef empty[] = {{u"ok", 1}, {u"", 2}};
    EXPECT_FATAL(CTokenTable().Init(2, empty), "m_hashLength");
    EXPECT_FATAL(CTokenTable().Init(0, empty), "count");
}
