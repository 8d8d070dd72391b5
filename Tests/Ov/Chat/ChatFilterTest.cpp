// The chat filter: what its one parser makes of filter files, how the lists
// clean texts, and when the player's and the server's files are read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "ChatFilterInt.h"
#include "ChatState.h"
#include "Fakes/FakeArchive.h"
#include "Fakes/FakeNetGameClient.h"
#include "Ov/Chat/Chat.h"
#include "TestContext.h"

namespace fs = std::filesystem;
using Rules = std::vector<std::string>;

namespace {

// "kind:phrase" of each rule, phrases in ASCII.
Rules Describe(const ChatFilterList& list) {
    // The kind is itself a printable letter: "w" for a whole word, "a" for a match anywhere.
    // "w:ass" is thus a rule that leaves "class" alone.
    Rules rules;
    for (const ChatFilterRule& rule : list)
        rules.push_back(std::string(1, (char)rule.kind) + ":" + std::string(rule.phrase.begin(), rule.phrase.end()));
    return rules;
}

// The mark is put in front as an ordinary character, so it comes out in the chosen byte order too:
// FF FE for little endian, FE FF for big endian.
std::string Utf16(const std::u16string& text, bool bigEndian, bool mark) {
    std::string bytes;
    for (char16_t ch : (mark ? u"\uFEFF" : u"") + text) {
        const char lo = (char)(ch & 0xFF), hi = (char)(ch >> 8);
        bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
}

// The log handler is a plain function that can't carry state of its own, so the lines it receives
// are kept in this static list until a test clears them.
std::vector<std::u16string>& Logs() {
    static std::vector<std::u16string> s_logs;
    return s_logs;
}
void OnLog(int, const wchar* text) {
    Logs().emplace_back(text);
}
// Counts lines, not occurrences: a line that holds the part twice counts once.
size_t LogsHolding(const std::u16string& part) {
    size_t count = 0;
    for (const std::u16string& line : Logs())
        count += line.find(part) != std::u16string::npos;
    return count;
}

}  // namespace

TEST(ChatFilterParse, ActionsModesAndRepeats) {
    const std::string file =
        "; the player's list\r\n"
        "[Other]\r\n"
        "elsewhere = Suppress\r\n"
        "[chatfilter]\r\n"
        "Ass = Censor, Word\r\n"
        "foo=Suppress\r\n"
        "  bar =\r\n"
        "baz\r\n"
        "heck = Maybe\r\n"
        "two words = \"suppress\" ; why\r\n"
        "quoted = Censor, \"word\"\r\n"
        "again = Suppress\r\n"
        "AGAIN = Censor\r\n"
        "gone = Censor\r\n"
        "gone = Ignore\r\n"
        "spaced=censor,WORD , extra\n"
        "[Other]\n"
        "later = Censor\n"
        "[ChatFilter]\n"
        "last";
    // Phrases are stored in lower case and the section's name matches in any case. Lines under
    // another section are passed over, and a second [ChatFilter] section continues the first. The
    // last line needs no line end.
    ChatFilterLists lists;
    ASSERT_TRUE(ChatFilterParse(file.data(), (u32)file.size(), &lists));
    // A repeated phrase takes its last action: "again" moves from suppress to censor, and "gone"
    // vanishes because an unknown action leaves it without a rule. "heck" has no rule for the same
    // reason.
    EXPECT_EQ(Describe(lists.suppress), (Rules{"a:foo", "a:two words"}));
    EXPECT_EQ(Describe(lists.censor), (Rules{"w:ass", "a:bar", "a:baz", "w:quoted", "a:again", "w:spaced", "a:last"}));
}

TEST(ChatFilterParse, EncodingsGiveTheSameLists) {
    const std::u16string text = u"[ChatFilter]\r\nfoo = Suppress\r\nbar = Censor, Word\r\n";
    const std::string narrow(text.begin(), text.end());
    // Plain bytes, UTF-8 with its mark, then UTF-16 in both byte orders, first with the mark and
    // then without. For the last two the parser has only the text itself to tell the order from.
    const std::string files[] = {
        narrow,
        "\xEF\xBB\xBF" + narrow,
        Utf16(text, false, true),
        Utf16(text, true, true),
        Utf16(text, false, false),
        Utf16(text, true, false),
    };
    for (const std::string& file : files) {
        ChatFilterLists lists;
        ASSERT_TRUE(ChatFilterParse(file.data(), (u32)file.size(), &lists));
        EXPECT_EQ(Describe(lists.suppress), Rules{"a:foo"}) << file.size();
        EXPECT_EQ(Describe(lists.censor), Rules{"w:bar"}) << file.size();
    }
}

TEST(ChatFilterParse, BadLinesAreSkippedAndCapsHold) {
    LogAddHandler(OnLog);
    Logs().clear();
    // A phrase of exactly the maximum length is kept; the one below with one character more is
    // skipped.
    const std::string longest(CHAT_FILTER_PHRASE_MAX, 'x');
    const std::string file = "[ChatFilter]\n"
                             "= Suppress\n" +
                             std::string(CHAT_FILTER_PHRASE_MAX + 1, 'y') + " = Suppress\n" +
                             "open = \"Suppress\n" + longest + "\n" + "kept\n";
    ChatFilterLists lists;
    ASSERT_TRUE(ChatFilterParse(file.data(), (u32)file.size(), &lists));
    EXPECT_TRUE(lists.suppress.empty());
    EXPECT_EQ(Describe(lists.censor), (Rules{"a:" + longest, "a:kept"}));
    // The three are the empty phrase, the phrase that is too long and the value whose quote is
    // never closed.
    EXPECT_EQ(LogsHolding(u"is skipped"), 3u);

    // Phrases past the cap are skipped; a phrase already held may still change.
    std::string many = "[ChatFilter]\n";
    // The loop's "<=" writes one phrase more than the cap, p0 up to p followed by the cap itself,
    // so only the last is refused.
    for (u32 i = 0; i <= CHAT_FILTER_RULES_MAX; ++i)
        many += "p" + std::to_string(i) + "\n";
    many += "p0 = Suppress\n";
    ASSERT_TRUE(ChatFilterParse(many.data(), (u32)many.size(), &lists));
    EXPECT_EQ(Describe(lists.suppress), Rules{"a:p0"});
    // The cap held p0 as well. Once p0 moves to the suppress list, one rule fewer is left for
    // censoring, and the newest accepted phrase is still at the end.
    EXPECT_EQ(lists.censor.size(), CHAT_FILTER_RULES_MAX - 1u);
    EXPECT_EQ(Describe(lists.censor).back(), "a:p" + std::to_string(CHAT_FILTER_RULES_MAX - 1));

    // The file's size: at most the cap, else nothing is read.
    std::string big = "[ChatFilter]\nfoo\n";
    // Padding with line ends brings the file to exactly the largest size allowed without adding a
    // rule.
    big.resize(CHAT_FILTER_FILE_MAX_BYTES, '\n');
    ASSERT_TRUE(ChatFilterParse(big.data(), (u32)big.size(), &lists));
    EXPECT_EQ(Describe(lists.censor), Rules{"a:foo"});
    big += '\n';
    EXPECT_FALSE(ChatFilterParse(big.data(), (u32)big.size(), &lists));
    // A refused file also empties the lists, which held "foo" from the parse before.
    EXPECT_TRUE(lists.censor.empty() && lists.suppress.empty());
    LogRemoveHandler(OnLog);
}

// Each test gets a data folder and an archive of its own, and time moves only when the test steps
// it.
class ChatFilterTest : public ::testing::Test {
protected:
    TestManualClock m_clock;
    void SetUp() override {
        // OV_TEST_ROOT must be set. mkdtemp writes the folder's final name over the X's in this
        // same string, so dir is right for the lines that follow.
        std::string dir = std::string(std::getenv("OV_TEST_ROOT")) + "/chatfilterXXXXXX";
        ASSERT_TRUE(mkdtemp(dir.data()));
        // This must come before the first filter call, so that the player's file is looked for in
        // the test's folder.
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
        m_file = fs::path(dir) / "Orvane" / "ChatFilter.ini";
        IChatTestReset();
        FakeNetGameClientGet() = {};
        FakeArchiveReset();
        u32 error = 0;
        m_archive = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        ASSERT_TRUE(m_archive);
        FileArchiveSetDefault(m_archive);
        LogAddHandler(OnLog);
        Logs().clear();
    }
    // The default archive is cleared before its handle is closed, so the default never refers to a
    // closed archive.
    void TearDown() override {
        LogRemoveHandler(OnLog);
        IChatTestReset();
        FileArchiveSetDefault(nullptr);
        HandleClose(m_archive);
    }

    // Writes the player's file, dated `later` seconds after what it replaces.
    void WriteUserFile(const std::string& rules, int later = 2) {
        // The new time is counted from the old file's time, not from now. Two quick writes could
        // otherwise carry the same time, and zero or a negative value lets a test make a file that
        // is no newer.
        const bool existed = fs::exists(m_file);
        const fs::file_time_type before = existed ? fs::last_write_time(m_file) : fs::file_time_type{};
        fs::create_directories(m_file.parent_path());
        std::ofstream(m_file, std::ios::binary) << "[ChatFilter]\n" << rules;
        if (existed)
            fs::last_write_time(m_file, before + std::chrono::seconds(later));
    }
    void PutServerFile(const std::string& rules) {
        FakeArchivePut((ExeFileArchive*)FileGetContainer(m_archive), CHAT_FILTER_SERVER_FILE_ID, 0,
                       "[ChatFilter]\n" + rules);
    }
    // The text after filtering, and whether it was suppressed.
    static std::u16string Filter(const std::u16string& text, u32 level = 0, u32* suppressed = nullptr) {
        // The filter writes its hyphens into the text it is given, so it works on a copy.
        std::u16string copy = text;
        const u32 result = ChatFilterApply(copy.data(), level);
        if (suppressed)
            *suppressed = result;
        if (result)
            return std::u16string();
        // Censoring keeps the length.
        EXPECT_EQ(std::char_traits<char16_t>::length(copy.c_str()), text.size());
        return copy;
    }

    fs::path m_file;
    HArchive m_archive = nullptr;
};

TEST_F(ChatFilterTest, UserListsCleanTexts) {
    WriteUserFile(
        "bad = Censor\n"
        "evil = Suppress\n"
        "ass = Censor, Word\n"
        "darn\n"
        "heck = Maybe\n"
        "ab = Censor\n"
        "x- = Censor\n");
    struct Case {
        std::u16string text;
        std::u16string expected;  // empty: suppressed
    };
    // A word rule looks at the first occurrence only. In "class ass" that one lies inside "class",
    // so the free word after it is not touched. In "xab" the rule for "ab" gives "x--", which then
    // matches the later phrase "x-" and becomes "---".
    const Case cases[] = {
        // Suppression beats censoring, whatever the order of the phrases.
        {u"bad and EVIL", u""},
        {u"so bad", u"so ---"},
        // A whole word only between boundaries, and only its first occurrence.
        {u"class", u"class"},
        {u"class ass", u"class ass"},
        {u"the ass.", u"the ---."},
        {u"ASS", u"---"},
        {u"<ass>\"ass\"", u"<--->\"ass\""},
        {u"ass,ass", u"---,ass"},
        {u"-ass:", u"----:"},
        {u";ass", u";---"},
        {u"ass!", u"ass!"},
        {u"_ass", u"_ass"},
        // No value censors, anywhere, once; an unknown action does nothing.
        {u"DaRn it", u"---- it"},
        {u"darned darn", u"----ed darn"},
        {u"heck", u"heck"},
        // Hyphens of one phrase can complete a later one.
        {u"xab", u"---"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        u32 suppressed = 0;
        EXPECT_EQ(Filter(c.text, 0, &suppressed), c.expected) << std::string(c.text.begin(), c.text.end());
        // The last case is empty before filtering and must not count as suppressed, so an empty
        // expectation alone does not decide.
        EXPECT_EQ(suppressed != 0, c.expected.empty() && !c.text.empty()) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(ChatFilterTest, EditsTakeEffectASecondAfterTheLastCheck) {
    WriteUserFile("darn\n");
    EXPECT_EQ(Filter(u"darn heck"), u"---- heck");

    // The file is newer at once, but the filter looks at it again only when the check interval has
    // passed since the last look.
    WriteUserFile("heck\n");
    EXPECT_EQ(Filter(u"darn heck"), u"---- heck");
    // One millisecond short of the interval the old list still applies; the single millisecond
    // after it brings in the new one.
    ExeTimeTestStep(CHAT_FILTER_CHECK_MS - 1);
    EXPECT_EQ(Filter(u"darn heck"), u"---- heck");
    ExeTimeTestStep(1);
    EXPECT_EQ(Filter(u"darn heck"), u"darn ----");

    // A file of the same time or older is not read again.
    WriteUserFile("darn\n", 0);
    // The clock is stepped by the full interval here and below, so a check is due and the file's
    // time alone keeps the old rules in use.
    ExeTimeTestStep(CHAT_FILTER_CHECK_MS);
    EXPECT_EQ(Filter(u"darn heck"), u"darn ----");
    WriteUserFile("darn\n", -10);
    ExeTimeTestStep(CHAT_FILTER_CHECK_MS);
    EXPECT_EQ(Filter(u"darn heck"), u"darn ----");

    // A file too large, or gone, leaves the lists read before in use.
    std::string big(CHAT_FILTER_FILE_MAX_BYTES, '\n');
    WriteUserFile("darn\n" + big);
    ExeTimeTestStep(CHAT_FILTER_CHECK_MS);
    EXPECT_EQ(Filter(u"darn heck"), u"darn ----");
    fs::remove(m_file);
    ExeTimeTestStep(CHAT_FILTER_CHECK_MS);
    EXPECT_EQ(Filter(u"darn heck"), u"darn ----");

    // Without any file there is nothing to match; one that appears is read at once.
    IChatTestReset();
    // The reset dropped the lists, and the file was removed above, so nothing matches. When the
    // file is written again no clock step is needed.
    EXPECT_EQ(Filter(u"darn heck"), u"darn heck");
    WriteUserFile("darn\n");
    EXPECT_EQ(Filter(u"darn heck"), u"---- heck");
}

TEST_F(ChatFilterTest, ServerFileOnceTheServerAnsweredAndAboveLevelZero) {
    WriteUserFile("darn\n");
    PutServerFile("heck = Censor\nvile = Suppress\n");

    // Before the server's answer the file is not read.
    EXPECT_EQ(Filter(u"darn heck", 1), u"---- heck");
    FakeNetGameClientGet().chatFilterStatus = 0;
    // The level decides on each call: zero leaves the server's list out even after the answer, and
    // one applies both lists.
    EXPECT_EQ(Filter(u"darn heck", 0), u"---- heck");
    EXPECT_EQ(Filter(u"darn heck", 1), u"---- ----");
    EXPECT_EQ(Filter(u"so vile", 3), u"");

    // Read once: a later file in the archive changes nothing.
    PutServerFile("darn = Suppress\n");
    // "darn" is only censored, by the player's file. Had the replaced server file been read, the
    // whole text would have been suppressed.
    EXPECT_EQ(Filter(u"darn heck", 2), u"---- ----");
    EXPECT_EQ(LogsHolding(u"Failed to load message of the day file."), 0u);
}

TEST_F(ChatFilterTest, ServerFileMissingIsLoggedOnce) {
    FakeNetGameClientGet().chatFilterStatus = 0;
    WriteUserFile("darn\n");
    EXPECT_EQ(Filter(u"darn heck", 1), u"---- heck");
    // The second call doesn't try the missing file again, so the log holds one line, and the
    // player's own list works on regardless.
    EXPECT_EQ(Filter(u"darn heck", 1), u"---- heck");
    EXPECT_EQ(LogsHolding(u"Failed to load message of the day file."), 1u);
}

TEST(ChatFilterDeathTest, TextMustBeGiven) {
    EXPECT_DEATH(ChatFilterApply(nullptr, 0), "text");
}
