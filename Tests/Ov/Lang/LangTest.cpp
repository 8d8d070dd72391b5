// The language list on systems of different languages: the enumeration order,
// the alternate a language falls back to, and the names of every id.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "LangInt.h"
#include "Ov/Lang/Lang.h"

namespace {

// Runs the list as on a system whose only locale setting is LANG.
void UseSystemLocale(const char* lang) {
    // LC_ALL and LC_MESSAGES outrank LANG, so either one set on the machine would decide the
    // language. The order is kept between calls and has to be rebuilt after the change; the
    // environment stays changed for the tests that follow.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", lang, 1);
    LangRebuildEnumOrder();
}

std::vector<u32> EnumAll() {
    std::vector<u32> ids;
    for (u32 index = 0; index < LangGetCount(); ++index)
        ids.push_back(LangEnum(index));
    return ids;
}

}  // namespace

TEST(LangApi, EnumPutsTheSystemLanguageFirst) {
    struct Case {
        const char* lang;
        u32 system;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", 3}, {"ko_KR.UTF-8", 1}, {"fr_FR", 2}, {"it_IT.UTF-8", 4}, {"es_ES.UTF-8", 5},
        {"en_US.UTF-8", 0}, {"ja_JP.UTF-8", 0}, {"ru_RU.UTF-8", 0}, {"C", 0},
    };
    for (const Case& c : cases) {
        UseSystemLocale(c.lang);
        std::vector<u32> expected = {c.system};
        // The system's language moves to the front and is skipped where it stood; the rest stay in
        // ascending order, with 17 straight after 10.
        for (u32 id : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 17u}) {
            if (id != c.system)
                expected.push_back(id);
        }
        EXPECT_EQ(EnumAll(), expected) << c.lang;
    }
    UseSystemLocale("de_DE.UTF-8");
    EXPECT_EQ(EnumAll(), (std::vector<u32>{3, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 17}));
}

TEST(LangApi, MakeValidAlternateFallsBackToTheSystemLanguage) {
    struct Case {
        const char* lang;
        u32 language;
        u32 alternate;
    };
    // An id that may be an alternate is kept, as 7 and 2 are on the German system. Others, such as
    // 6, 9 or the unlisted 100, become the system's language: 3 for German, 2 for French, 0 for
    // ja_JP.
    const Case cases[] = {
        {"en_US.UTF-8", 9, 0}, {"en_US.UTF-8", 17, 0}, {"de_DE.UTF-8", 9, 3}, {"de_DE.UTF-8", 6, 3},
        {"de_DE.UTF-8", 7, 7}, {"de_DE.UTF-8", 2, 2},  {"ja_JP.UTF-8", 8, 0}, {"fr_FR.UTF-8", 100, 2},
    };
    for (const Case& c : cases) {
        UseSystemLocale(c.lang);
        EXPECT_EQ(LangMakeValidAlternate(c.language), c.alternate) << c.lang << " " << c.language;
    }
}

TEST(LangApi, NamesAndUsesOfEveryId) {
    struct Case {
        u32 language;
        u32 label;
        u32 second;
        bool primary;
        bool alternate;
    };
    // In this table 7 alone is an alternate but no primary. 11, 16 and 18, which the enumeration
    // leaves out, still count as primary and share one text id for both labels.
    const Case cases[] = {
        {0, 2563, 57796, true, true},      {1, 2564, 57797, true, true},    {2, 2565, 57798, true, true},
        {3, 2566, 57799, true, true},      {4, 2567, 57800, true, true},    {5, 2568, 57801, true, true},
        {6, 2569, 57802, true, false},     {7, 2570, 57803, false, true},   {8, 57795, 57804, true, false},
        {9, 44179, 57805, true, false},    {10, 58781, 58782, true, false}, {17, 2572, 57806, true, false},
        {11, 100298, 100298, true, false}, {16, 100298, 100298, true, false},
        {18, 100298, 100298, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LangGetLabelTextId(c.language), c.label) << c.language;
        EXPECT_EQ(LangGetSecondLabelTextId(c.language), c.second) << c.language;
        EXPECT_EQ(LangIsValidPrimary(c.language), c.primary) << c.language;
        EXPECT_EQ(LangIsValidAlternate(c.language), c.alternate) << c.language;
    }
}

TEST(LangApiDeathTest, EnumPastTheListIsFatal) {
    // The call runs in a child process, which the fatal error ends; its message is matched as a
    // regular expression, hence the escaped parentheses.
    EXPECT_DEATH(LangEnum(LANG_COUNT), "index < arrsize\\(s_langEnumLUT\\)");
}
