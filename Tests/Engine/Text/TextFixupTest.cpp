/*
 * Checks the lookup that turns a token's hash, a language and a position into a grammar rule. The
 * first test hashes each token with StrHashI, passes the listed hash to TextFixupFind and compares
 * the row it returns field by field. The second covers hashes without a rule, rules that exist for
 * another language or position, and both ends of the hash range. Nothing here runs the rules on a
 * text.
 */
#include <gtest/gtest.h>

#include "Base/Rtl/RtlStr.h"
#include "Engine/Text/Text.h"
#include "TextTestUtil.h"

namespace {

// In a query this accepts a rule of any language, and in a found row it marks a rule shared by the
// languages. "s" asked with ANY gives the Spanish row, while "m" asked in English gives a row
// marked ANY.
constexpr u32 ANY = TEXT_LANGUAGE_ANY;
// EITHER works both ways too: the French "un" has an EITHER rule that a query for AFTER finds, and
// a query for EITHER finds the French "s", whose rule says AFTER.
constexpr u32 AFTER = FIXUP_POSITION_AFTER_WORD, START = FIXUP_POSITION_WORD_START, EITHER = FIXUP_POSITION_ANY;

// Every token of the rules, its hash and the rule the text engine finds for
// it in that language and position.
TEST(TextFixup, TokensFindTheirRules) {
    const struct {
        const char16_t* token;
        // Written out as a number so that a change in StrHashI is noticed: rows are found by these
        // values, and tokens would lose their rules if the two drifted apart.
        u32 hash;
        u32 language, position;
        // What the row itself says, which may differ from the query. "n" in German is a plural
        // ending after a word, but at a word start it finds the shared row of type 4.
        u32 expectLanguage, expectType, expectPosition;
    } cases[] = {
        {u"m", 0x0B81B762, EN, START, ANY, 4, START},
        {u"U", 0x0EE05402, DE, START, ANY, 4, START},  // case does not matter
        {u"e", 0x0EE05432, DE, AFTER, DE, FIXUP_TYPE_PLURAL, AFTER},
        {u"e", 0x0EE05432, ANY, AFTER, IT, FIXUP_TYPE_PLURAL, AFTER},
        {u"einem", 0x16B35BF5, DE, START, DE, FIXUP_TYPE_ARTICLE, EITHER},
        {u"pn", 0x1BFFDE88, KO, START, ANY, 4, START},
        {u"pf", 0x25A194EB, KO, START, ANY, 4, START},
        {u"den", 0x2BF9BD5E, DE, AFTER, DE, FIXUP_TYPE_ARTICLE, EITHER},
        {u"an", 0x2D1887E4, EN, START, EN, FIXUP_TYPE_ARTICLE, EITHER},
        {u"nosep", 0x2F8DE7BE, FR, START, ANY, 4, START},
        {u"s", 0x33A5EAC2, ANY, AFTER, ES, FIXUP_TYPE_PLURAL, AFTER},
        {u"s", 0x33A5EAC2, EN, AFTER, EN, FIXUP_TYPE_PLURAL, AFTER},
        {u"s", 0x33A5EAC2, FR, EITHER, FR, FIXUP_TYPE_PLURAL, AFTER},
        {u"s", 0x33A5EAC2, DE, AFTER, DE, FIXUP_TYPE_PLURAL, AFTER},
        {u"f", 0x41CD9892, EN, START, ANY, 4, START},
        {u"en", 0x47988030, DE, AFTER, DE, FIXUP_TYPE_PLURAL, AFTER},
        {u"un", 0x47988080, ES, START, ES, FIXUP_TYPE_ARTICLE, EITHER},
        {u"un", 0x47988080, FR, AFTER, FR, FIXUP_TYPE_ARTICLE, EITHER},
        {u"un", 0x47988080, IT, START, IT, FIXUP_TYPE_ARTICLE, EITHER},
        {u"plur", 0x48D633B8, EN, AFTER, ANY, 4, EITHER},
        {u"a", 0x5B0236BF, IT, AFTER, IT, FIXUP_TYPE_PLURAL, AFTER},
        {u"eines", 0x5EAF9055, DE, START, DE, FIXUP_TYPE_ARTICLE, EITHER},
        {u"el", 0x66DDF346, ES, START, ES, FIXUP_TYPE_ARTICLE, EITHER},
        {u"hi", 0x6E0D3F25, IT, AFTER, IT, FIXUP_TYPE_PLURAL, AFTER},
        {u"i", 0x6F0D9D1D, IT, AFTER, IT, FIXUP_TYPE_PLURAL, AFTER},
        {u"er", 0x7754090C, DE, AFTER, DE, FIXUP_TYPE_PLURAL, AFTER},
        {u"sep", FIXUP_ESCAPE_AUTO_DIGIT_SEPARATOR, EN, AFTER, ANY, FIXUP_TYPE_ESCAPE, EITHER},
        {u"der", 0x7A253792, DE, START, DE, FIXUP_TYPE_ARTICLE, EITHER},
        {u"des", 0x820B988D, DE, START, DE, FIXUP_TYPE_ARTICLE, EITHER},
        {u"einen", 0x86A175A2, DE, START, DE, FIXUP_TYPE_ARTICLE, EITHER},
        {u"null", 0x9439A742, KO, START, ANY, FIXUP_TYPE_ESCAPE, EITHER},
        {u"n", 0x9BB7CEB3, DE, AFTER, DE, FIXUP_TYPE_PLURAL, AFTER},
        {u"n", 0x9BB7CEB3, DE, START, ANY, 4, START},
        {u"sing", 0x9F439ECD, FR, AFTER, ANY, 4, EITHER},
        {u"le", 0x9FAFBBCC, FR, START, FR, FIXUP_TYPE_ARTICLE, EITHER},
        {u"p", 0x9FFDDB59, EN, START, ANY, 4, START},
        {u"es", 0xAF66AC63, ES, AFTER, ES, FIXUP_TYPE_PLURAL, AFTER},
        {u"ein", 0xB3910700, DE, START, DE, FIXUP_TYPE_ARTICLE, EITHER},
        {u"the", 0xC067241E, EN, START, EN, FIXUP_TYPE_ARTICLE, EITHER},
        {u"al", 0xCFDDB272, FR, AFTER, FR, FIXUP_TYPE_PLURAL, AFTER},
        {u"pm", 0xD2D31168, EN, START, ANY, 4, START},
        {u"il", 0xE7DD7DAA, IT, START, IT, FIXUP_TYPE_ARTICLE, EITHER},
        {u"b", 0xE87B47E7, EN, START, ANY, 0, EITHER},
        {u"x", 0xF86832CC, FR, AFTER, FR, FIXUP_TYPE_PLURAL, AFTER},
    };
    for (const auto& tc : cases) {
        // Copying the 16-bit characters one by one into a narrow string works because the tokens
        // in this table are plain ASCII.
        SCOPED_TRACE(std::string(tc.token, tc.token + StrLen(tc.token)) + " " + std::to_string(tc.language) + " " +
                     std::to_string(tc.position));
        EXPECT_EQ(tc.hash, StrHashI(tc.token));
        // The lookup takes the listed hash, not the one just computed, so a hashing fault and a
        // lookup fault show up separately.
        const TextFixupData* row = TextFixupFind(tc.hash, tc.language, tc.position);
        // ASSERT because the row is read below. A miss ends the whole test, so the rows after it
        // are not tried.
        ASSERT_NE(nullptr, row);
        // Guards against a search that stops on a neighbouring row instead of the exact hash.
        EXPECT_EQ(tc.hash, row->fixup);
        EXPECT_EQ(tc.expectLanguage, row->language);
        EXPECT_EQ(tc.expectType, row->type);
        EXPECT_EQ(tc.expectPosition, row->position);
    }
}

TEST(TextFixup, MissesAndEnds) {
    const struct {
        // A miss has one of two causes: the hash has no rule, or its rules don't fit the language
        // or position. 0x0477E019 lies one below the first rule and 0xF86832CD one above the last.
        // 0x0477E01A does have a rule, but not for English after a word; the hits below find it
        // for Korean at a word start.
        u32 hash, language, position;
    } misses[] = {
        {0x00000000, ANY, EITHER},  // below every rule: the scan starts at row 0
        {0x0477E019, ANY, EITHER},
        {0xF86832CD, ANY, EITHER},  // above every rule: nothing past the last row is read
        {0xFFFFFFFF, ANY, EITHER},
        {0x33A5EAC2, EN, START},    // "s" only follows a word
        {0x33A5EAC2, IT, AFTER},
        {0x47988080, DE, EITHER},   // no German "un"
        {0x2D1887E4, FR, EITHER},   // "an" is English only
        {0x0477E01A, EN, AFTER},
    };
    // Hex output lets a failing hash be matched with the table as written.
    for (const auto& tc : misses)
        EXPECT_EQ(nullptr, TextFixupFind(tc.hash, tc.language, tc.position)) << std::hex << tc.hash;

    // The first and the last rule, and the escapes that stand for brackets.
    const struct {
        // Here type is the expected result and the other three fields are the query. The row's own
        // language and position are not compared.
        u32 hash, language, position, type;
    } hits[] = {
        {0x0477E01A, KO, START, 4},
        {0xF86832CC, ANY, EITHER, FIXUP_TYPE_PLURAL},
        {0x45FB21B0, EN, AFTER, FIXUP_TYPE_ESCAPE},
        {0x69D5F712, DE, START, FIXUP_TYPE_ESCAPE},
        {0xF327AD12, KO, AFTER, FIXUP_TYPE_PLURAL},
        {0x0F42F2A2, KO, START, 6},
    };
    for (const auto& tc : hits) {
        const TextFixupData* row = TextFixupFind(tc.hash, tc.language, tc.position);
        // The hash is streamed because this loop sets no trace that would name the failing row.
        ASSERT_NE(nullptr, row) << std::hex << tc.hash;
        EXPECT_EQ(tc.hash, row->fixup);
        EXPECT_EQ(tc.type, row->type);
    }
}

}  // namespace
