// Building coded strings: the word format, joins, the enciphered-id check,
// scratch buffers and the untrusted-string check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Text/Private/TextInt.h"
#include "Fakes/FakeCharCli.h"
#include "TextTestUtil.h"

namespace {

using W = std::vector<u16>;

class TextCoded : public ::testing::Test {
    // Built before each test body and destroyed after it, so buffer counts and enciphered ids set
    // in one test do not reach the next.
    TextTestContext m_context;
};

TEST_F(TextCoded, EncodesTheWordFormat) {
    struct Case {
        const char* name;
        CodedString coded;
        W words;
    };
    // Values are written high digit first in base 32512. Each word is the digit plus 0x100, and
    // 0x8000 marks that another digit follows. 4294967295 splits into 4, 2056 and 2047, which
    // gives 0x8104, 0x8908 and 0x08FF. Parameter keys use the same offset, so kind 1 is the word
    // 0x101.
    const Case cases[] = {
        {"id 0", TextFromId(0), {0x100, 0}},
        {"id 5", TextFromId(5), {0x105, 0}},
        {"id 32512 takes two digits", TextFromId(32512), {0x8101, 0x100, 0}},
        {"largest value", TextFormat(1, TEXT_PARAM_NUM1, 4294967295u, TEXT_PARAM_END),
         {0x101, 0x101, 0x8104, 0x8908, 0x08FF, 0}},
        {"numeric parameter", TextFormat(5, TEXT_PARAM_NUM1, 1, TEXT_PARAM_END), {0x105, 0x101, 0x101, 0}},
        {"literal escapes brackets and backslash", TextFormat(5, TEXT_PARAM_STR1, u"a[b]\\", TEXT_PARAM_END),
         {0x105, 0x107, 'a', '\\', '[', 'b', '\\', ']', '\\', '\\', 1, 0}},
        {"control characters cannot end the literal", TextFormat(5, TEXT_PARAM_STR1, u"a\tb\x0001", TEXT_PARAM_END),
         {0x105, 0x107, 'a', 0x1A, 'b', 0x1A, 1, 0}},
        {"segment drops the inner terminator", TextFormat(8, TEXT_PARAM_CODED1, TextFromId(7), TEXT_PARAM_END),
         {0x108, 0x10A, 0x107, 1, 0}},
        {"append replaces the terminator", TextAppendId(TextFromId(1), 2), {0x101, 2, 0x102, 0}},
        {"append to nothing starts the string", TextAppendId(u"", 2), {0x102, 0}},
        {"concat", TextConcat(TextFromId(1), TextFormat(3, TEXT_PARAM_NUM2, 7, TEXT_PARAM_END)),
         {0x101, 2, 0x103, 0x102, 0x107, 0}},
        {"format coded keeps id and key, drops the rest",
         TextFormatCoded(u"\x0105\x8101\x0100\x0101\x0109\x0002\x0106", TEXT_PARAM_NUM3, 4, TEXT_PARAM_END),
         {0x105, 0x8101, 0x100, 0x103, 0x104, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.words, TextTestWords(c.coded)) << c.name;
    // Released only after the loop: every row's string is built before the first comparison, and a
    // released buffer can be handed out again.
    TextReleaseBuffers();
}

TEST_F(TextCoded, CallerBuffersKeepTheirStrings) {
    TGrowArray<wchar> buffer;
    TextFormatTo(&buffer, 9, TEXT_PARAM_NUM1, 2, TEXT_PARAM_END);
    TextAppendFormatTo(&buffer, 4, TEXT_PARAM_STR2, u"x", TEXT_PARAM_END);
    TextAppendCodedTo(&buffer, TextFromId(6));
    // Releasing before the comparison shows that the joined string lives in the caller's array and
    // not in a scratch buffer.
    TextReleaseBuffers();
    EXPECT_EQ((W{0x109, 0x101, 0x102, 2, 0x104, 0x108, 'x', 1, 2, 0x106, 0}), TextTestWords(buffer.Ptr()));
    // Unlike the append calls, this replaces what the array held, so only id 3 and the terminator
    // remain.
    TextFromIdTo(&buffer, 3);
    EXPECT_EQ((W{0x103, 0}), TextTestWords(buffer.Ptr()));
}

TEST_F(TextCoded, EncipheredIdsAreNotEncoded) {
    TextTestLog log;
    // One bit per id, 32 to a word: 35 / 32 picks word 1 and 35 % 32 picks bit 3.
    static const u32 bitmap[2] = {0, 1u << 3};  // id 35
    TextSetEncryptedIds(40, bitmap);
    // A marked id is replaced by id 0, while its unmarked neighbour 34 encodes normally as 0x100 +
    // 34 = 0x122.
    EXPECT_EQ((W{0x100, 0}), TextTestWords(TextFromId(35)));
    EXPECT_EQ((W{0x122, 0}), TextTestWords(TextFromId(34)));
    EXPECT_EQ((W{0x100 + 45, 0}), TextTestWords(TextFromId(45)));  // past the count
    TextReleaseBuffers();
    EXPECT_NE(std::string::npos,
              log.Text().find(u"Text: Encoding encrypted string (35). Check this string's security field."));
}

TEST_F(TextCoded, ReleaseKeepsSixteenBuffersInListOrder) {
    TextContext* context = TextContextGet();
    // Kept only to compare addresses. After the release the strings must not be read through these
    // pointers.
    std::vector<const wchar*> first;
    for (u32 i = 0; i < 20; ++i)
        first.push_back(TextFromId(i));
    EXPECT_EQ(20u, context->usedCount);
    TextReleaseBuffers();
    EXPECT_EQ(0u, context->usedCount);
    EXPECT_EQ(16u, context->m_freeCount);
    // The four oldest went; the rest come back in the order they were used.
    for (u32 i = 4; i < 20; ++i)
        EXPECT_EQ(first[i], TextFromId(100)) << i;
    // The sixteen calls above emptied the free list, one buffer each.
    EXPECT_EQ(0u, context->m_freeCount);
    TextReleaseBuffers();
}

TEST_F(TextCoded, ValidateCodedRefusesWithoutFailing) {
    struct Case {
        std::u16string words;  // the terminator follows
        int valid;
    };
    // The second row reads as id 5, numeric parameter 1 with value 9, a join to id 6, then a
    // joined literal "xy" closed by 1. The row with a leading 2 is the same text that is fatal as
    // the second operand of TextConcat; here it only returns 0.
    const Case cases[] = {
        {u"\x0105", 1},
        {u"\x0105\x0101\x0109\x0002\x0106\x0003xy\x0001", 1},
        {u"", 0},
        {u"\x0002\x0105", 0},                 // leading CONCAT_CODED
        {u"\x0003" u"ab\x0001", 0},           // leading CONCAT_LITERAL
        {u"\x8105", 0},                       // truncated value
        {u"\x0105\x0107" u"ab", 0},           // literal without its end
        {u"\x0105\x010A\x0107", 0},           // segment without its end
        {u"\x0105\x0107" u"a\x0009\x0001", 0},  // a tab in a literal
        {u"\x0105\x0110", 0},                 // not a parameter word
        {u"\x0105\x0101", 0},                 // numeric parameter without value
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, TextValidateCoded(c.words.c_str())) << TextTestHex(c.words);
    EXPECT_EQ(0, TextValidateCoded(nullptr));
}

TEST_F(TextCoded, ValidateCodedCapsTheNesting) {
    // Each level opens a segment parameter (0x10A) holding id 5, and all segments are closed
    // together at the end. Depth 2 gives 105 10A 105 10A 105 1 1, so only the depth can make the
    // string invalid.
    auto nested = [](u32 depth) {
        std::u16string words = u"\x0105";
        for (u32 i = 0; i < depth; ++i)
            words += u"\x010A\x0105";
        words += std::u16string(depth, u'\x0001');
        return words;
    };
    EXPECT_EQ(1, TextValidateCoded(nested(TEXT_PARSE_DEPTH_MAX).c_str()));
    EXPECT_EQ(0, TextValidateCoded(nested(TEXT_PARSE_DEPTH_MAX + 1).c_str()));
    // Far past the limit the answer must still be a plain 0, which recursion without a cap could
    // not promise on a finite stack.
    EXPECT_EQ(0, TextValidateCoded(nested(100000).c_str()));
}

TEST_F(TextCoded, ResolvesPlayerParameters) {
    FakeCharCliGet() = {};
    // The name is itself a coded string, id 20 with a literal, so resolving nests it as a segment
    // and does not insert bare characters.
    FakeCharCliGet().playerNames[7] = TextTestString(TextFormat(20, TEXT_PARAM_STR1, u"Ana", TEXT_PARAM_END));
    CodedString coded = TextFormat(3, TEXT_PARAM_PLAYER1, 7, TEXT_PARAM_PLAYER2, 8, TEXT_PARAM_NUM1, 7,
                                   TEXT_PARAM_CODED1, TextFormat(4, TEXT_PARAM_PLAYER3, 7, TEXT_PARAM_END),
                                   TEXT_PARAM_END);
    // The two kinds bound an inclusive range, 13 to 15. A resolved parameter keeps its slot:
    // player 1 becomes coded 1 (0x10A) and player 3 becomes coded 3 (0x10C), while player 2, who
    // has no name, becomes string 2 (0x108).
    CodedString resolved =
        TextResolveParams(coded, TEXT_PARAM_PLAYER1, TEXT_PARAM_PLAYER3, CharCliPlayerGetName);
    // NUM1 keeps its 7 although that is also a player's number, since the kind decides. In the
    // last row the three 1s close the literal, the name's segment and the outer segment.
    const W expected = {0x103, 0x10A, 0x114, 0x107, 'A', 'n', 'a', 1, 1,  // kind 13: the name
                        0x108, 1,                                         // kind 14, no player: empty literal
                        0x101, 0x107,                                     // other kinds stay
                        0x10A, 0x104, 0x10C, 0x114, 0x107, 'A', 'n', 'a', 1, 1, 1, 0};
    EXPECT_EQ(expected, TextTestWords(resolved));
    // A name that would break the string gives the string of id 0.
    FakeCharCliGet().playerNames[7] = u"\x0105\x0009";
    // One bad name discards the whole result, not just its own parameter.
    EXPECT_EQ((W{0x100, 0}), TextTestWords(TextResolveParams(coded, 13, 15, CharCliPlayerGetName)));
    // So does a malformed input.
    EXPECT_EQ((W{0x100, 0}), TextTestWords(TextResolveParams(u"\x0105\x010D", 13, 15, CharCliPlayerGetName)));
    TextReleaseBuffers();
}

using TextCodedDeathTest = TextCoded;

// Each statement runs in a child process, so the state it changes does not reach the next check.
// The second argument is a regular expression matched against the child's error output.
TEST_F(TextCodedDeathTest, BrokenContractsAreFatal) {
    EXPECT_DEATH(TextFormat(1, TEXT_PARAM_STR1, (const wchar*)nullptr, TEXT_PARAM_END), "string");
    EXPECT_DEATH(TextConcat(TextFromId(1), u"\x0002\x0105"), "WORD_VALUE_BASE");
    // The string ends right after 3, the word that opens a joined literal, so there is no complete
    // string to append to.
    EXPECT_DEATH(TextAppendId(u"\x0105\x0003", 2), "TERM_INTERMEDIATE");
    // The array holds an id but no terminating 0, which appending needs to find in order to
    // replace it.
    EXPECT_DEATH(
        {
            TGrowArray<wchar> buffer;
            buffer.Add(0x105);
            TextAppendIdTo(&buffer, 2);
        },
        "data < term");
    // Once a count is set, a different one is refused: 4, then 5. The bars and parentheses are
    // escaped because they are operators in the pattern.
    EXPECT_DEATH(
        {
            static const u32 bitmap[1] = {};
            TextSetEncryptedIds(4, bitmap);
            TextSetEncryptedIds(5, bitmap);
        },
        "!context->strCount \\|\\| \\(context->strCount == count\\)");
}

}  // namespace
