// The parser's passes: validation, leaf ids, keys, substitution with
// placeholders and numbers, and the failure dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Text/Private/TextInt.h"
#include "TextTestUtil.h"

namespace {

using W = std::vector<u16>;

// Fixture whose context member gives each test a new text context, so debug pointers or buffers of
// one test don't reach the next. The helpers run a substitution pass and check what must hold for
// its result in every case.
class TextParser : public ::testing::Test {
protected:
    // The parser takes a start and an end pointer, with the end one past the terminator. Using
    // size() keeps inner zeros in the range: the three words 0105 0000 0105 give an end four words
    // on. The pointer is good as long as s lives unchanged.
    static const wchar* Term(const std::u16string& s) { return s.c_str() + s.size() + 1; }

    // One substitution pass; the output as a string, the ready ids in *ids.
    static std::u16string Substitute(const std::u16string& coded, u32 textId, const wchar* decoded,
                                     std::vector<u32>* ids = nullptr) {
        TGrowArray<wchar> out;
        TGrowArray<u32> found;
        // A pass has to consume its whole input, so it must return the end pointer it was given.
        EXPECT_EQ(Term(coded), CParser::Substitute(coded.c_str(), Term(coded), textId, decoded, &out, &found));
        EXPECT_TRUE(out.Count() && !*(out.Term() - 1));
        // assign replaces the old content, so a test can reuse one vector and see just the ids of
        // the latest pass.
        if (ids)
            ids->assign(found.begin(), found.end());
        // The length comes from the count, less the terminator, so a zero in the middle would stay
        // visible to the comparison.
        return std::u16string(out.Ptr(), out.Count() - 1);
    }

    // The text that a part of id 5 with params becomes when decoded arrives.
    static std::u16string Filled(const std::u16string& params, const wchar* decoded) {
        // Ids are stored with 0x100 added, so 0x0105 is id 5, the id this pass substitutes.
        const std::u16string out = Substitute(u"\x0105" + params, 5, decoded);
        EXPECT_EQ(u'\x0003', out.front());
        EXPECT_EQ(u'\x0001', out.back());
        // Cuts off the opening and closing words checked above, so the cases list just the text
        // between them.
        return out.substr(1, out.size() - 2);
    }

    TextTestContext m_context;
};

TEST_F(TextParser, ValidateFollowsTheGrammar) {
    struct Case {
        // A string object rather than a pointer, because one case holds a zero in the middle and
        // has to carry its own length.
        std::u16string words;  // a terminator follows, unless stated
        bool valid;
    };
    // Literals are split where a hex digit follows an escape: in one piece, \x000Aa would be read
    // as a single longer escape.
    const Case cases[] = {
        {u"\x0105", true},
        {std::u16string(u"\x0105\x0000\x0105", 3), false},  // a word behind TERM_FINAL
        {u"\x0105\x8101\x0100", true},   // with a key
        {u"\x0003\x000A" u"a\x0001\x0002\x0105", true},
        {u"\x0003\x0004\x0001", false},  // words 4 to 9 are no characters
        {u"\x0003\x0009\x0001", false},
        {u"\x0105\x010A\x0106\x0002\x0107\x0001\x0103\x8101\x0100", true},
        {u"\x0105\x010A\x0106\x0001\x0001", false},  // TERM_INTERMEDIATE at the top
        {u"\x0105\x010E\x0100", true},               // player-id parameter
        {u"\x0105\x0111", false},
        {u"\x0105\x0002", false},
        {u"\x0105\x0002\x0003" u"ab\x0001", false},
    };
    for (const Case& c : cases) {
        const wchar* term = Term(c.words);
        // Success means returning the end pointer. Any other result counts as refused, and with
        // false as the last argument a fault is returned instead of being fatal.
        EXPECT_EQ(c.valid, CParser::Validate(c.words.c_str(), term, false) == term) << TextTestHex(c.words);
    }
    // No terminator in the range.
    const std::u16string id = u"\x0105";
    // The zero still lies in memory right behind this range, so the null result shows that the end
    // pointer decides, not the zero.
    EXPECT_EQ(nullptr, CParser::Validate(id.c_str(), id.c_str() + 1, false));
}

TEST_F(TextParser, KeysAndLeafIds) {
    // Id 5 with key 32512 and a segment holding 6 (with a segment holding 7)
    // and 8; then 9.
    const std::u16string coded =
        u"\x0105\x8101\x0100\x010A\x0106\x010B\x0107\x0001\x0002\x0108\x0001\x0002\x0109\x0107z\x0001";
    TGrowArray<u32> ids;
    // Just ids without a segment inside are leaves: 5 and 6 contain others and are left out, and
    // the rest come in the order they stand.
    EXPECT_EQ(Term(coded), CParser::CollectLeafIds(coded.c_str(), Term(coded), &ids));
    EXPECT_EQ((std::vector<u32>{7, 8, 9}), std::vector<u32>(ids.begin(), ids.end()));

    // 77 is a marker value that tells a key written as 0 from one not written at all.
    u64 key = 77;
    CParser::FindKey(coded.c_str(), Term(coded), 5, &key);
    // The top bit of 0x8101 says that another word follows. Each word less 0x100 is a digit in
    // base 0x7F00, so 1 * 32512 + 0 = 32512.
    EXPECT_EQ(32512u, key);
    CParser::FindKey(coded.c_str(), Term(coded), 7, &key);
    // Id 7 is found inside nested segments but has no key, which is reported as 0.
    EXPECT_EQ(0u, key);
    key = 77;
    CParser::FindKey(coded.c_str(), Term(coded), 4, &key);
    // Id 4 does not occur in the string, so the caller's value stays untouched.
    EXPECT_EQ(77u, key);
}

TEST_F(TextParser, SubstitutionWorksBottomUp) {
    // 8 holds a segment with 7; 8's string waits for 7's.
    CodedString coded = TextFormat(8, TEXT_PARAM_CODED1, TextFromId(7), TEXT_PARAM_NUM1, 3, TEXT_PARAM_END);
    std::u16string words = coded;
    std::vector<u32> ids;
    // Id 8 still contains the unresolved 7, so this pass copies the words as they are and reports
    // nothing as ready.
    EXPECT_EQ(words, Substitute(words, 8, u"outer", &ids));
    EXPECT_TRUE(ids.empty());

    words = Substitute(words, 7, u"inner", &ids);
    EXPECT_EQ(u"\x0108\x010A\x0003inner\x0001\x0001\x0101\x0103", words);
    // With 7 turned into literal text, nothing inside 8 is open any more, so 8 is reported for the
    // next pass.
    EXPECT_EQ(std::vector<u32>{8}, ids);

    words = Substitute(words, 8, u"<%str1%|%num1%>", &ids);
    // The inner text loses its opening and closing words when it is put in place of %str1%. No
    // part encloses 8, so no further id becomes ready.
    EXPECT_EQ(u"\x0003<inner|3[plur]>\x0001", words);
    EXPECT_TRUE(ids.empty());
    TextReleaseBuffers();
}

TEST_F(TextParser, PlaceholdersAndNumbers) {
    struct Case {
        const char* name;
        // 0x0101 opens num1 and the value words follow. For 0x8125 0x7C87 that is 37 * 32512 +
        // 31623 = 1234567.
        std::u16string params;
        const wchar* decoded;
        std::u16string filled;
    };
    // Numbers get a [sep] marker between groups of three digits, first needed at 1000, and end in
    // [sing] for 1 or [plur] for the others, 0 included. The grammar pass later turns these
    // markers into the language's own form.
    const Case cases[] = {
        {"1234567", u"\x0101\x8125\x7C87", u"%num1%", u"1[sep]234[sep]567[plur]"},
        {"1", u"\x0101\x0101", u"%num1%", u"1[sing]"},
        {"999", u"\x0101\x04E7", u"%num1%", u"999[plur]"},
        {"1000", u"\x0101\x04E8", u"%num1%", u"1[sep]000[plur]"},
        {"0", u"\x0101\x0100", u"%NUM1%", u"0[plur]"},
        {"percent", u"", u"100%% sure", u"100% sure"},
        {"missing kind", u"\x0107x\x0001", u"a%str2%b", u"ab"},
        {"unknown name", u"", u"a%abcde%b", u"ab"},
        {"unclosed", u"\x0101\x0102", u"a%num1", u"a"},
        {"first of its kind", u"\x0102\x0105\x0102\x0106", u"%num2%", u"5[plur]"},
        {"segment counts as literal", u"\x010B\x0003q\x0001\x0003r\x0001\x0001", u"%str2%", u"qr"},
        {"literal keeps escapes", u"\x0109\\[s\\]\x0001", u"%str3%", u"\\[s\\]"},
        {"control characters stay refusable", u"", u"a\tb", u"a\x001A" u"b"},
        {"line feed", u"", u"a\nb", u"a\nb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.filled, Filled(c.params, c.decoded)) << c.name;
}

TEST_F(TextParser, TypedTextNeverBecomesMarkup) {
    CodedString coded = TextFormat(5, TEXT_PARAM_STR1, u"<b>[x]\\", TEXT_PARAM_END);
    const std::u16string words = coded;
    // Seven characters once the grammar pass has taken the escapes out.
    EXPECT_EQ(u"\x0003" u"said <quote=7><b>\\[x\\]\\\\\x0001", Substitute(words, 5, u"said %str1%"));
    TextReleaseBuffers();
}

TEST_F(TextParser, ResolvingKeepsTheDebugRecordBalanced) {
    // A resolver that formats texts of its own while the pass is open.
    CodedString coded = TextFormat(5, TEXT_PARAM_PLAYER1, 2, TEXT_PARAM_END);
    // The resolver gets player 2 and returns text 42, stored as 0x012A. The player parameter
    // becomes a segment opened by 0x010A and closed by 0x0001.
    CodedString resolved = TextResolveParams(coded, TEXT_PARAM_PLAYER1, TEXT_PARAM_PLAYER1,
                                             [](u32 player) { return TextFromId(40 + player); });
    EXPECT_EQ(std::u16string(u"\x0105\x010A\x012A\x0001"), std::u16string(resolved));
    // The start pointer must be null again after the pass, because a strict Validate refuses to
    // run while it is set.
    EXPECT_EQ(nullptr, TextContextGet()->parserDebugDataStart);
    TextReleaseBuffers();
}

TEST_F(TextParser, FailureDumpNamesTheWords) {
    // Two words, ten letters and the closing word make 13. The end pointer set below adds the
    // terminator, so 14 words are dumped, eight on the first line and six on the second.
    const std::u16string data = std::u16string(u"\x0105\x0107" u"abcdefghij\x0001", 13);
    TextContext* context = TextContextGet();
    context->parserDebugDataStart = data.c_str();
    context->parserDebugDataTerm = data.c_str() + data.size() + 1;
    context->substituteId = 5;
    context->substituteString = u"AB";
    TextTestLog log;
    TextParserDump(context);
    EXPECT_EQ(u"Text parser data string:\n"
              u"0105 0107 0061 0062 0063 0064 0065 0066 \n"
              u"0067 0068 0069 006a 0001 0000 \n"
              u"\n"
              u"Text parser substitute string 5:\n"
              u"0041 0042 \n"
              u"\n",
              log.Text());
    // These pointers lead into data local to this test, and a start left set would trip the next
    // strict pass.
    context->parserDebugDataStart = context->parserDebugDataTerm = nullptr;
    context->substituteString = nullptr;
}

using TextParserDeathTest = TextParser;

// The DeathTest suffix makes gtest run this suite ahead of the ordinary ones.
TEST_F(TextParserDeathTest, StrictFaultsAreFatal) {
    const std::u16string bad = u"\x0105\x0003";
    // The pattern is a regular expression, so the brackets, bars and star of the asserted
    // condition need escaping.
    EXPECT_DEATH(CParser::Validate(bad.c_str(), Term(bad), true),
                 "\\(\\*data == TERM_INTERMEDIATE\\) \\|\\| \\(\\*data >= STRING_CHAR_FIRST\\)");
    const std::u16string ok = u"\x0105";
    // The statement runs in a child process, so the debug pointer it sets does not stay set in the
    // test itself. The string is valid, so the leftover pointer alone causes the fault.
    EXPECT_DEATH(
        {
            TextContextGet()->parserDebugDataStart = ok.c_str();
            CParser::Validate(ok.c_str(), Term(ok), true);
        },
        "!context->parserDebugDataStart");
}

}  // namespace
