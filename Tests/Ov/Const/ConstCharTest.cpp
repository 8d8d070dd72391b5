// The character tables: text ids, attributes by profession, titles, heroes,
// the appearance catalogue and its spanning lists, and the account forms'
// code lists.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <string>

#include "Fakes/FakeText.h"
#include "Ov/Const/Const.h"

namespace {

// The entries that do not follow a plain run.
TEST(ConstChar, TextIdsAtTheIrregularEntries) {
    // The getters share one signature, so a single loop can check several tables through a
    // function pointer. The values sit where counting on from a neighbour would go wrong: medal 2
    // is 33635 but medal 3 is 33634.
    const struct {
        const char* what;
        u32 (*get)(u32);
        u32 index, text;
    } cases[] = {
        {"name", ConstCharGetProfessionName, 9, 31548},     {"abbrev", ConstCharGetProfessionAbbrev, 10, 31554},
        {"text", ConstCharGetProfessionText, 8, 2066},      {"text", ConstCharGetProfessionText, 10, 34524},
        {"chapter", ConstCharGetProfessionChapter, 6, 0},   {"chapter", ConstCharGetProfessionChapter, 7, 2},
        {"chapter", ConstCharGetProfessionChapter, 10, 3},  {"faction", ConstCharGetFactionName, 3, 95122},
        {"condition", ConstCharGetConditionName, 8, 24984}, {"damage", ConstCharGetDamageName, 4, 2006},
        {"damage", ConstCharGetDamageName, 11, 2005},       {"damage", ConstCharGetDamageName, 13, 2009},
        {"damage", ConstCharGetDamageText, 12, 2024},       {"kind", ConstCharGetKindName, 0, 2039},
        {"slaying", ConstCharGetKindSlayingName, 11, 2403}, {"medal", ConstCharGetMissionMedalName, 2, 33635},
        {"medal", ConstCharGetMissionMedalName, 3, 33634},
    };
    for (const auto& c : cases) {
        // The index alone would not identify a failing row, since abbrev, text and chapter are all
        // asked for index 10.
        SCOPED_TRACE(testing::Message() << c.what << " " << c.index);
        EXPECT_EQ(c.get(c.index), c.text);
    }
}

TEST(ConstAttrib, EnumerationFollowsEachProfessionsFixedOrder) {
    // Collects one profession's attributes in the order they are handed out. The cursor carries
    // the position from call to call, so it must start at 0 and be handed back untouched.
    const auto list = [](u32 profession) {
        std::vector<u32> ids;
        u32 cursor = 0;
        // CHAR_ATTRIB_NONE is the end mark and stops the loop before it could be pushed into the
        // list.
        for (u32 id; (id = ConstAttribEnumByProfession(profession, &cursor)) != CHAR_ATTRIB_NONE;)
            ids.push_back(id);
        // The end stays the end.
        EXPECT_EQ(ConstAttribEnumByProfession(profession, &cursor), CHAR_ATTRIB_NONE);
        return ids;
    };
    // Comparing vectors checks the order as well as the members: 38 comes last here, although
    // sorting would put it second.
    EXPECT_EQ(list(9), (std::vector<u32>{37, 39, 40, 38}));
    // 35 is profession 7's although its id lies among profession 8's.
    EXPECT_EQ(list(7), (std::vector<u32>{31, 35, 29, 30}));
    EXPECT_EQ(list(1), (std::vector<u32>{20, 21, 17, 19, 18}));
    // Professions 0 and 12 give the end mark on the first call; they do not stop with an
    // assertion.
    EXPECT_TRUE(list(0).empty());
    EXPECT_TRUE(list(12).empty());

    // A multiset keeps duplicates, so an attribute listed under two professions, or twice under
    // one, shows up as a count of 2. A plain set would hide it. The loop includes
    // CHAR_PROFESSION_NONE so that ids listed there are counted too.
    std::multiset<u32> seen;
    for (u32 profession = 1; profession <= CHAR_PROFESSION_NONE; ++profession) {
        SCOPED_TRACE(profession);
        u32 primaries = 0;
        for (u32 id : list(profession)) {
            seen.insert(id);
            EXPECT_EQ(ConstAttribGetProfession(id), profession);
            primaries += ConstAttribIsPrimary(id);
        }
        // ConstAttribIsPrimary adds 1 for a primary attribute, so the sum must be exactly 1 for a
        // real profession and 0 for the attributes that belong to none.
        EXPECT_EQ(primaries, profession == CHAR_PROFESSION_NONE ? 0u : 1u);
    }
    // The total and the counts below work together. If every id below CHAR_ATTRIBS occurs once and
    // the total is CHAR_ATTRIBS, no id outside that range can have been listed.
    EXPECT_EQ(seen.size(), CHAR_ATTRIBS);
    for (u32 id = 0; id < CHAR_ATTRIBS; ++id)
        EXPECT_EQ(seen.count(id), 1u) << id;
}

TEST(ConstChar, TitleFlagsAndHeroValues) {
    // The titles whose flag is 0; a title added to the table is expected to have flag 1 unless its
    // id is entered here.
    const std::set<u32> unflagged = {0, 3, 4, 5, 6, 15, 16, 22, 23, 44, 45, 46, 47};
    for (u32 title = 0; title < CHAR_TITLES; ++title) {
        const ConstTitle* record = ConstTitleGetClientData(title);
        // Each record repeats its own index, so a row inserted or dropped in the middle of the
        // table is caught here.
        EXPECT_EQ(record->id, title);
        EXPECT_EQ(record->flag, unflagged.count(title) ? 0u : 1u) << title;
    }
    // Several rows sit side by side where the value changes: 15, 16 and 17 give 6000, 999999 and
    // 7777, and 35 to 37 give 3000, 6000 and 10000.
    const struct {
        u32 hero, value;
    } cases[] = {
        {0, 0}, {1, 3000}, {2, 6000}, {15, 6000}, {16, 999999}, {17, 7777}, {35, 3000}, {36, 6000}, {37, 10000},
    };
    for (const auto& c : cases) {
        const ConstHero* hero = ConstHeroGetClientData(c.hero);
        EXPECT_EQ(hero->id, c.hero);
        EXPECT_EQ(hero->value, c.value) << c.hero;
        EXPECT_EQ(hero->fileId, 157942u);
    }
}

TEST(ConstCharAppearance, CountsBySlotChapterProfessionAndSex) {
    // Slots 3 to 6 offer no choices at all. Profession starts at 1 because 0 stops with an
    // assertion in ConstCharGetAppearanceCount.
    for (u32 slot = 3; slot <= 6; ++slot)
        for (u32 chapter = 0; chapter < 3; ++chapter)
            for (u32 profession = 1; profession < CHAR_PROFESSIONS; ++profession)
                for (u32 sex = 0; sex < 2; ++sex)
                    EXPECT_EQ(ConstCharGetAppearanceCount(slot, chapter, profession, sex), 0u);
    // Counts differ by chapter and profession and can be 0 for a real slot: in slot 1, chapter 2,
    // profession 7 has no choices while profession 9 has 16.
    const struct {
        u32 slot, chapter, profession, sex, count;
    } cases[] = {
        {1, 2, 7, 0, 0},  {1, 2, 9, 1, 16}, {0, 0, 1, 1, 16}, {0, 1, 6, 1, 8},  {0, 2, 9, 0, 10},
        {2, 0, 3, 0, 12}, {2, 2, 9, 1, 13}, {7, 0, 6, 1, 9},  {7, 1, 8, 0, 7},  {7, 2, 10, 1, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot << " " << c.chapter << " " << c.profession << " " << c.sex);
        EXPECT_EQ(ConstCharGetAppearanceCount(c.slot, c.chapter, c.profession, c.sex), c.count);
    }
}

// The slots' lists behind one interface: slot 1 and 7 ignore the sex.
struct SpanSlot {
    // Must be 1, 2 or 7. The methods below treat anything that is not 1 or 2 as slot 7.
    u32 slot;
    u32 Total(u32 profession, u32 sex) const {
        return slot == 1 ? ConstCharAppearance1Total(profession)
               : slot == 2 ? ConstCharAppearance2Total(profession, sex)
                           : ConstCharAppearance7Total(profession);
    }
    // Splits a position in the list that spans all chapters into a chapter and a choice within
    // that chapter. Both results come back through the pointers.
    void ToChapter(u32 global, u32 profession, u32 sex, u32* local, u32* chapter) const {
        if (slot == 1)
            ConstCharAppearance1ToChapter(global, profession, local, chapter);
        else if (slot == 2)
            ConstCharAppearance2ToChapter(global, profession, sex, local, chapter);
        else
            ConstCharAppearance7ToChapter(global, profession, local, chapter);
    }
    // The way back from a chapter's choice to the spanning position. Several choices can share one
    // position, so this direction loses information and ToChapter cannot restore every choice.
    u32 FromChapter(u32 local, u32 chapter, u32 profession, u32 sex) const {
        return slot == 1 ? ConstCharAppearance1FromChapter(local, chapter, profession)
               : slot == 2 ? ConstCharAppearance2FromChapter(local, chapter, profession, sex)
                           : ConstCharAppearance7FromChapter(local, chapter, profession);
    }
};

TEST(ConstCharAppearance, SpanningListCases) {
    // In slot 1, profession 4 has chapter 0's choice 10 at position 10, chapter 1's choice 8 at 11
    // and chapter 2's choice 0 at 12. The local number therefore does not restart at 0 with each
    // chapter, because repeated choices get no position of their own.
    const struct {
        u32 slot, profession, sex, global, chapter, local;
    } cases[] = {
        {1, 4, 0, 11, 1, 8}, {1, 4, 0, 10, 0, 10}, {1, 4, 0, 12, 2, 0},  {1, 2, 0, 9, 1, 6},  {1, 7, 0, 3, 1, 3},
        {1, 9, 1, 15, 2, 15}, {7, 1, 0, 13, 1, 6}, {7, 1, 0, 12, 1, 4},  {2, 1, 0, 18, 2, 0}, {2, 1, 0, 19, 2, 2},
        {2, 3, 1, 18, 1, 9}, {2, 3, 1, 22, 2, 4},  {2, 4, 1, 31, 2, 10}, {2, 10, 1, 10, 2, 10},
        // 32 or more reads as 0.
        {2, 4, 1, 32, 0, 0}, {1, 8, 0, 40, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " profession " << c.profession << " sex " << c.sex
                                        << " global " << c.global);
        // 99 is no valid result, so an output that was left unwritten fails the checks.
        u32 local = 99, chapter = 99;
        SpanSlot{c.slot}.ToChapter(c.global, c.profession, c.sex, &local, &chapter);
        EXPECT_EQ(chapter, c.chapter);
        EXPECT_EQ(local, c.local);
    }
}

// Every position of every list comes back as itself.
TEST(ConstCharAppearance, EveryListPositionRoundTrips) {
    for (u32 slot : {1u, 2u, 7u}) {
        for (u32 profession = 1; profession < CHAR_PROFESSIONS; ++profession) {
            for (u32 sex = 0; sex < 2; ++sex) {
                const SpanSlot span{slot};
                const u32 total = span.Total(profession, sex);
                // Positions of 32 and above read as 0, so a longer list could not come back as
                // itself.
                ASSERT_LE(total, 32u);
                for (u32 global = 0; global < total; ++global) {
                    SCOPED_TRACE(testing::Message() << "slot " << slot << " profession " << profession << " sex "
                                                    << sex << " global " << global);
                    u32 local = 99, chapter = 99;
                    span.ToChapter(global, profession, sex, &local, &chapter);
                    // This has to stop the test, because the next line passes the chapter to
                    // ConstCharGetAppearanceCount, which asserts that it is below 3.
                    ASSERT_LT(chapter, 3u);
                    EXPECT_LT(local, ConstCharGetAppearanceCount(slot, chapter, profession, sex));
                    EXPECT_EQ(span.FromChapter(local, chapter, profession, sex), global);
                }
            }
        }
    }
}

// Choices of a later chapter that repeat an earlier one point back at it.
TEST(ConstCharAppearance, RepeatsMapToTheEarlierChoice) {
    // Position 4 of slot 2, profession 3, sex 1 is reached from chapter 1's choice 6 and from
    // chapter 2's choice 3. A choice that is new in its chapter keeps its own position, as chapter
    // 1's choice 8 does at 11 in the first row.
    const struct {
        u32 slot, profession, sex, chapter, local, global;
    } cases[] = {
        {1, 4, 0, 1, 8, 11}, {1, 4, 0, 1, 0, 3},  {1, 1, 0, 1, 2, 0},  {1, 6, 1, 1, 9, 5},  {1, 3, 0, 2, 0, 8},
        {1, 8, 0, 2, 5, 5},  {2, 3, 0, 1, 0, 0},  {2, 1, 0, 2, 1, 0},  {2, 3, 0, 2, 0, 0},  {2, 3, 1, 1, 6, 4},
        {2, 3, 1, 2, 3, 4},  {2, 3, 1, 1, 7, 16}, {7, 1, 0, 1, 5, 0},  {7, 6, 1, 1, 5, 0},  {7, 5, 0, 2, 7, 6},
        {7, 7, 0, 1, 5, 5},  {7, 5, 0, 0, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " profession " << c.profession << " sex " << c.sex
                                        << " chapter " << c.chapter << " local " << c.local);
        EXPECT_EQ(SpanSlot{c.slot}.FromChapter(c.local, c.chapter, c.profession, c.sex), c.global);
    }
}

TEST(ConstChar, SlotValuesAndNoneCodes) {
    // The first and last valid ids, both 28 above the id; 8 is refused with an assertion.
    EXPECT_EQ(ConstCharGetSlotValue(0), 28u);
    EXPECT_EQ(ConstCharGetSlotValue(7), 35u);
    EXPECT_EQ(ConstCharIsNoneCode(0x6E6F6E63), 1u);  // "nonc"
    EXPECT_EQ(ConstCharIsNoneCode(0x6E6F6E6E), 1u);  // "nonn"
    // The bytes of "nonc" in reverse order, which must not match: the first letter belongs in the
    // highest byte.
    EXPECT_EQ(ConstCharIsNoneCode(0x636E6F6E), 0u);
    EXPECT_EQ(ConstCharIsNoneCode(0), 0u);
}

// Builds the string expected for a text id: the character 0x100 followed by the id in decimal, so
// 203 becomes 0x100, '2', '0', '3'. The digits are joined at run time because a hex escape in a
// literal would swallow digits written directly after it.
std::u16string Coded(u32 textId) {
    const std::string digits = std::to_string(textId);
    return u"\x100" + std::u16string(digits.begin(), digits.end());
}

TEST(ConstChar, CountryAndStateLists) {
    FakeTextReset();
    EXPECT_STREQ(ConstCharGetCountryCode(0), "AF");
    EXPECT_EQ(ConstCharGetCountryName(0), Coded(203));
    EXPECT_STREQ(ConstCharGetCountryCode(195), "ZW");
    // Country names have consecutive text ids from 203, so the last one, index 195, is 398.
    EXPECT_EQ(ConstCharGetCountryName(195), Coded(203 + 195));
    // An index equal to the count gives null for both lists, unlike the profession, title and hero
    // tables, which assert.
    EXPECT_EQ(ConstCharGetCountryCode(CONST_COUNTRIES), nullptr);
    EXPECT_EQ(ConstCharGetCountryName(CONST_COUNTRIES), nullptr);
    EXPECT_STREQ(ConstCharGetStateCode(0), "AL");
    EXPECT_STREQ(ConstCharGetStateCode(60), "Ot");
    EXPECT_EQ(ConstCharGetStateName(60), Coded(40460));
    EXPECT_EQ(ConstCharGetStateCode(CONST_STATES), nullptr);
    EXPECT_EQ(ConstCharGetStateName(CONST_STATES), nullptr);
    for (u32 i = 0; i < CONST_COUNTRIES; ++i)
        EXPECT_EQ(std::string(ConstCharGetCountryCode(i)).size(), 2u) << i;
    TextReleaseBuffers();
}

TEST(ConstCharDeathTest, BadArgumentsStopWithTheirAssertion) {
    u32 local = 0, chapter = 0;
    // std::function gives all rows one type, including the lambda that captures local and chapter.
    // The text tells which check has to stop the call: the medal getter has one for
    // CHAR_MISSION_MEDAL_NONE and another for ids past its table.
    const struct {
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {[] { ConstCharGetProfessionName(CHAR_PROFESSIONS); }, "profession < arrsize(s_charProfession)"},
        {[] { ConstCharGetProfessionText(CHAR_PROFESSIONS); }, "profession < arrsize(s_charProfession)"},
        {[] { ConstCharGetProfessionChapter(CHAR_PROFESSIONS); }, "profession < arrsize(s_profChapter)"},
        {[] { ConstCharGetDamageText(14); }, "damage < arrsize(s_charDamage)"},
        {[] { ConstCharGetKindSlayingName(12); }, "kind < arrsize(s_charKindSlaying)"},
        {[] { ConstCharGetMissionMedalName(CHAR_MISSION_MEDAL_NONE); }, "missionMedal != CHAR_MISSION_MEDAL_NONE"},
        {[] { ConstCharGetMissionMedalName(4); }, "missionMedal < arrsize(s_charMissionMedal)"},
        {[] { ConstAttribGetName(CHAR_ATTRIBS); }, "index < arrsize(s_attrib)"},
        {[] { ConstTitleGetClientData(CHAR_TITLES); }, "index < arrsize(s_titleClientData)"},
        {[] { ConstHeroGetClientData(CHAR_HEROES); }, "index < arrsize(s_heroClientData)"},
        {[] { ConstCharGetAppearanceCount(8, 0, 1, 0); }, "appearance < CHAR_APPEARANCES"},
        {[] { ConstCharGetAppearanceCount(0, 3, 1, 0); }, "chapter < 3"},
        {[] { ConstCharGetAppearanceCount(0, 0, 0, 0); }, "profession"},
        {[] { ConstCharGetAppearanceCount(0, 0, 1, 2); }, "sex <= 1"},
        {[] { ConstCharAppearance2Total(CHAR_PROFESSIONS, 0); }, "profession < CHAR_PROFESSIONS"},
        {[&] { ConstCharAppearance7ToChapter(0, 0, &local, &chapter); }, "profession"},
        {[] { ConstCharAppearance1FromChapter(0, 3, 1); }, "chapter < 3"},
        {[] { ConstCharGetSlotValue(8); }, "id < 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // EXPECT_DEATH takes a regular expression, in which bare parentheses form a group and
        // match no character. "arrsize(s_attrib)" therefore becomes "arrsize\(s_attrib\)".
        const std::string pattern = std::regex_replace(c.text, std::regex(R"([()])"), R"(\$&)");
        // The call dies in a child process, so the loop goes on to the next row.
        EXPECT_DEATH(c.call(), pattern);
    }
}

}  // namespace
