/*
 * Checks the command line in both directions: zero-terminated UTF-8 arguments are joined into one
 * quoted line, and a line is parsed into flags, strings and numbers that are read back by id. The
 * parsed values are global, so the table tests parse afresh for each row and thereby also show
 * that a parse resets what the previous one set. Where a parse stops or rejects a value, the
 * report text is examined, and the help text is compared with the option table itself. The rest
 * covers length limits, setters, the password buffer and ids out of range.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlCmd.h"
#include "Base/Rtl/RtlStr.h"
#include "Ov/Param/Param.h"
#include "Ov/Param/Private/ParamInt.h"

namespace {

using std::u16string;

// The arguments contain zero bytes, so they travel as a std::string with its size. The returned
// line belongs to the caller and is copied before MemFree releases it.
u16string BuildLine(const std::string& args) {
    wchar* line = ParamBuildCommandLine(args.data(), args.size());
    u16string result = line;
    MemFree(line);
    return result;
}

TEST(ParamCommandLine, QuotesWhatTheTokenizerWouldSplit) {
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes inside the literals; built from a plain char pointer, the
    // string would end at the first one.
    EXPECT_EQ(u"", BuildLine(""s));
    EXPECT_EQ(u"Ov -log", BuildLine("Ov\0-log\0"s));
    // Two zero bytes in a row enclose an empty argument, which becomes a pair of quotes so that it
    // is not lost. Arguments without white space stay bare.
    EXPECT_EQ(u"\"/opt/my games/Ov\" -email \"a b\" \"\" x", BuildLine("/opt/my games/Ov\0-email\0a b\0\0x\0"s));
    // A tab separates arguments just as a space does, so it needs quotes too. The bytes C3 A9 are
    // UTF-8 for the single character U+00E9.
    EXPECT_EQ(u"Ov \"a\tb\" caf\u00e9", BuildLine("Ov\0a\tb\0caf\xc3\xa9\0"s));
    EXPECT_EQ(u"Ov cut", BuildLine("Ov\0cut"s));  // the last argument without its zero byte
}

TEST(ParamCommandLine, ArgumentsSurviveTheRoundTrip) {
    using namespace std::string_literals;
    // The empty value after -authsrv is the delicate part: if its quotes were lost, -log would be
    // the next token after -authsrv.
    const u16string text = BuildLine("/opt/my games/Ov\0-email\0a b\0-authsrv\0\0-log\0"s);
    // Without its program, as the parse of the process command line sees it.
    ParamParseCommandLine(text.c_str() + text.find(u" -email"));
    EXPECT_EQ(u16string(u"a b"), ParamGetString(PARAM_STRING_EMAIL));
    EXPECT_EQ(u16string(u""), ParamGetString(PARAM_STRING_AUTHSRV));
    EXPECT_EQ(1u, ParamGetFlag(PARAM_FLAG_LOG));
}

TEST(ParamParse, OptionTable) {
    struct {
        const char16_t* text;
        std::vector<u32> flags;               // set flags; every other flag is 0
        std::vector<std::pair<u32, u16string>> strings;
        std::vector<std::pair<u32, u32>> values;
    } cases[] = {
        {u"", {}, {}, {}},
        {u"-exit -log", {PARAM_FLAG_EXIT, PARAM_FLAG_LOG}, {}, {}},
        {u"/windowed -nosound+ -mute-", {PARAM_FLAG_WINDOWED, PARAM_FLAG_NOSOUND}, {}, {}},
        {u"-authsrv auth.example -portal=p -filesrv 127.0.0.1:6112 -fps 30 -port:6112 -stress 0x10",
         {},
         {{PARAM_STRING_AUTHSRV, u"auth.example"}, {PARAM_STRING_PORTAL, u"p"}, {PARAM_STRING_FILESRV, u"127.0.0.1:6112"}},
         {{PARAM_VALUE_FPS, 30}, {PARAM_VALUE_PORT, 6112}, {PARAM_VALUE_STRESS, 16}}},
        {u"-portaldll d -character \"Ann Bee\" -email e -password pw -map m -mock k -sai 3",
         {},
         {{PARAM_STRING_PORTALDLL, u"d"}, {PARAM_STRING_CHARACTER, u"Ann Bee"}, {PARAM_STRING_EMAIL, u"e"},
          {PARAM_STRING_PASSWORD, u"pw"}, {PARAM_STRING_MAP, u"m"}, {PARAM_STRING_MOCK, u"k"}},
         {{PARAM_VALUE_SAI, 3}}},
        {u"-lodfull -nofqdn -fqdn -image -update -repair -uninstall -diag -mce",
         {PARAM_FLAG_LODFULL, PARAM_FLAG_NOFQDN, PARAM_FLAG_FQDN, PARAM_FLAG_IMAGE, PARAM_FLAG_UPDATE,
          PARAM_FLAG_REPAIR, PARAM_FLAG_UNINSTALL, PARAM_FLAG_DIAG, PARAM_FLAG_MCE},
         {},
         {}},
        {u"-autologin -bmp -dsound -nopatchui -noshaders -noui -oldfov -fmod -perf -prefresetlocal -resetmap "
         u"-sndasio -sndfastbuf -sndwinmm -uisizenormal",
         {PARAM_FLAG_AUTOLOGIN, PARAM_FLAG_BMP, PARAM_FLAG_DSOUND, PARAM_FLAG_NOPATCHUI, PARAM_FLAG_NOSHADERS,
          PARAM_FLAG_NOUI, PARAM_FLAG_OLDFOV, PARAM_FLAG_FMOD, PARAM_FLAG_PERF, PARAM_FLAG_PREFRESETLOCAL,
          PARAM_FLAG_RESETMAP, PARAM_FLAG_SNDASIO, PARAM_FLAG_SNDFASTBUF, PARAM_FLAG_SNDWINMM,
          PARAM_FLAG_UISIZENORMAL},
         {},
         {}},
        // An unknown option ends the parse; what came before it stays.
        {u"-log -bogus -exit", {PARAM_FLAG_LOG}, {}, {}},
        {u"stray -log", {}, {}, {}},
        {u"-authsrv a -authsrv b", {}, {{PARAM_STRING_AUTHSRV, u"b"}}, {}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.text, tc.text + std::char_traits<char16_t>::length(tc.text)));
        ParamParseCommandLine(tc.text);
        // The whole id range is walked, not just the listed flags, so a flag set by mistake or
        // left over from the row before fails as well.
        for (u32 id = PARAM_FLAG_FIRST; id < PARAM_FLAG_FIRST + PARAM_FLAG_COUNT; ++id) {
            bool set = false;
            for (u32 f : tc.flags)
                set |= f == id;
            EXPECT_EQ(set ? 1u : 0u, ParamGetFlag(id)) << "flag " << id;
        }
        for (u32 id = PARAM_STRING_FIRST; id < PARAM_STRING_FIRST + PARAM_STRING_COUNT; ++id) {
            u16string expected;
            for (const auto& s : tc.strings)
                if (s.first == id)
                    expected = s.second;
            const wchar* actual = ParamGetString(id);
            // A string that was not given reads as empty, never as null, so callers need no null
            // check.
            ASSERT_NE(nullptr, actual);
            EXPECT_EQ(expected, u16string(actual)) << "string " << id;
        }
        for (u32 id = PARAM_VALUE_FIRST; id < PARAM_VALUE_FIRST + PARAM_VALUE_COUNT; ++id) {
            u32 expected = 0;
            for (const auto& v : tc.values)
                if (v.first == id)
                    expected = v.second;
            EXPECT_EQ(expected, ParamGetValue(id)) << "value " << id;
        }
    }
}

// The parse rule stays (the table above); what it loses is reported.
TEST(ParamParse, ReportNamesWhatTheParseCouldNotTake) {
    const u16string ignored = u": it and every argument after it are ignored.\n";
    u16string tenBadValues;
    // Ten complaints, of which the report prints eight and sums up the others as "... and 2 more."
    for (int i = 0; i < 10; ++i)
        tenBadValues += u"-fps x ";
    // flagStillParsed shows where the parse went on or stopped: -log stands before the argument
    // that ends it, while -exit after "-port 61x2" is still reached. In "-log/bogus" the slash
    // starts a second option within the same token, so -log is taken and the complaint quotes both
    // the part and the whole. The 300 letters are quoted as 64 and an ellipsis.
    struct {
        u16string text;
        std::vector<u16string> lines;  // empty: nothing to report
        u32 flagStillParsed;           // a flag given before or after the complaint
    } cases[] = {
        {u"-log -authsrv a.example -fps 30", {}, PARAM_FLAG_LOG},
        {u"-log -bogus -exit", {u"Unknown option \"-bogus\"" + ignored}, PARAM_FLAG_LOG},
        {u"-log/bogus", {u"Unknown option \"bogus\" in \"-log/bogus\"" + ignored}, PARAM_FLAG_LOG},
        {u"-log stray -exit", {u"Unexpected argument \"stray\"" + ignored}, PARAM_FLAG_LOG},
        {u"-log @/nonexistent/args -exit",
         {u"Cannot read the response file \"/nonexistent/args\"" + ignored},
         PARAM_FLAG_LOG},
        // A bad value does not end the parse.
        {u"-port 61x2 -exit", {u"Option \"-port\" has a bad value \"61x2\".\n"}, PARAM_FLAG_EXIT},
        {u"-exit " + u16string(300, u'z'), {u"Unexpected argument \"" + u16string(64, u'z') + u"...\"" + ignored},
         PARAM_FLAG_EXIT},
        {tenBadValues + u"-log", {u"\"x\".\n... and 2 more.\nOptions"}, PARAM_FLAG_LOG},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.text.begin(), tc.text.end()));
        ParamParseCommandLine(tc.text.c_str());
        EXPECT_EQ(1u, ParamGetFlag(tc.flagStillParsed));
        const u16string report = ParamGetParseReport();
        // A parse without complaints gives an entirely empty report, without even the option list.
        if (tc.lines.empty()) {
            EXPECT_EQ(u"", report);
            continue;
        }
        for (const auto& line : tc.lines)
            EXPECT_NE(u16string::npos, report.find(line)) << std::string(report.begin(), report.end());
        // Every option of the table is listed, values with their kind.
        const std::size_t list = report.find(u"\nOptions");
        ASSERT_NE(u16string::npos, list);
        for (const char16_t* option : {u"-authsrv <text>", u"-autologin", u"-exit", u"-fps <number>",
                                       u"-uisizenormal", u"-windowed"})
            EXPECT_NE(u16string::npos, report.find(option, list));
    }
}

// A help request ends the parse as any unknown argument would, but the report
// is the option list alone, with no complaint about it.
TEST(ParamParse, HelpAsksForTheOptionList) {
    // One or two dashes or a slash are accepted, in either case of letters. Three dashes, no
    // prefix at all or a longer word such as -helpme make it an ordinary bad argument.
    struct {
        u16string text;
        bool help;
    } cases[] = {
        {u"-help", true},
        {u"-log --help -exit", true},
        {u"-?", true},
        {u"/?", true},
        {u"/HELP", true},
        {u"-helpme", false},
        {u"---help", false},
        {u"help", false},
        {u"-log stray -help", false},  // the parse ended before it
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.text.begin(), tc.text.end()));
        ParamParseCommandLine(tc.text.c_str());
        EXPECT_EQ(tc.help, ParamHelpRequested());
        const u16string report = ParamGetParseReport();
        ASSERT_NE(u16string::npos, report.find(u"Options")) << std::string(report.begin(), report.end());
        // Every row yields the list, so its position tells them apart: at 0 for a help request,
        // after a complaint otherwise.
        EXPECT_EQ(tc.help, report.find(u"Options") == 0) << std::string(report.begin(), report.end());
        EXPECT_NE(u16string::npos, report.find(u"-windowed"));
    }
    // A later parse drops both the help request and the report of the one before.
    ParamParseCommandLine(u"-log");
    EXPECT_FALSE(ParamHelpRequested());
    EXPECT_EQ(u"", u16string(ParamGetParseReport()));
    // A bad value does not end the parse: its complaint comes before the list.
    ParamParseCommandLine(u"-port x -help");
    EXPECT_TRUE(ParamHelpRequested());
    EXPECT_EQ(0u, u16string(ParamGetParseReport()).find(u"Option \"-port\" has a bad value \"x\".\nOptions"));
}

// The help is a line per option of the table: its name and kind, what it
// does, and a mark on those this program takes but does not act on.
TEST(ParamParse, HelpDescribesEveryOption) {
    ParamParseCommandLine(u"-help");
    const u16string report = ParamGetParseReport();
    std::vector<u16string> lines;
    // Splits at line feeds. Text after the last one would not be collected, so an unterminated
    // final line shows up in the count check below.
    for (std::size_t at = 0, end; (end = report.find(u'\n', at)) != u16string::npos; at = end + 1)
        lines.push_back(report.substr(at, end - at));
    u32 count = 0;
    const CmdArgDef* options = ParamGetOptions(&count);
    // The heading, then the options in table order; nothing is cut off.
    ASSERT_EQ(count + 1, lines.size()) << std::string(report.begin(), report.end());
    for (u32 i = 0; i < count; ++i) {
        const u16string& line = lines[i + 1];
        SCOPED_TRACE(std::string(line.begin(), line.end()));
        // Types other than string and flag are all shown as a number.
        const u32 type = options[i].flags & CMD_TYPE_MASK;
        const u16string item = u"  -" + u16string(options[i].name) +
                               (type == CMD_TYPE_STRING ? u" <text>" : type == CMD_TYPE_FLAG ? u"" : u" <number>");
        // The space after the item makes sure that the name or its kind ends there and is not just
        // the start of a longer word.
        ASSERT_EQ(0u, line.find(item + u" "));
        // What it does follows, in words, and fits a terminal.
        const std::size_t text = line.find_first_not_of(u' ', item.size());
        ASSERT_NE(u16string::npos, text);
        EXPECT_GT(line.size() - text, 20u);
        EXPECT_LE(line.size(), 100u);
    }
    // The two leading spaces and the trailing one tie each search to the start of an option's own
    // line, not to a mention of the option in another description.
    struct {
        const char16_t* option;
        bool inert;
    } marks[] = {
        {u"  -dsound ", true},   {u"  -fmod ", true},     {u"  -sndasio ", true}, {u"  -sndwinmm ", true},
        {u"  -sndfastbuf ", true}, {u"  -map <text> ", true}, {u"  -port <number> ", true},
        {u"  -portaldll <text> ", true}, {u"  -sai <number> ", true},
        {u"  -windowed ", false}, {u"  -log ", false},    {u"  -exit ", false},   {u"  -nosound ", false},
        {u"  -mce ", false},
    };
    for (const auto& mark : marks) {
        const std::size_t at = report.find(mark.option);
        ASSERT_NE(u16string::npos, at) << std::string(mark.option, mark.option + StrLen(mark.option));
        // Cut at the line feed so that a mark on a following line is not credited to this option.
        const u16string line = report.substr(at, report.find(u'\n', at) - at);
        EXPECT_EQ(mark.inert, line.find(u"(does nothing here)") != u16string::npos)
            << std::string(line.begin(), line.end());
    }
}

TEST(ParamParse, LongStringIsCut) {
    const u16string text = u"-email " + u16string(300, u'x');
    ParamParseCommandLine(text.c_str());
    // The parser and the setter share the limit of 259 characters. Cutting is not an error: the
    // setter still returns 1.
    EXPECT_EQ(u16string(259, u'x'), ParamGetString(PARAM_STRING_EMAIL));
    const u16string longer(400, u'y');
    EXPECT_EQ(1u, ParamSetString(PARAM_STRING_PORTAL, longer.c_str()));
    EXPECT_EQ(u16string(259, u'y'), ParamGetString(PARAM_STRING_PORTAL));
}

TEST(ParamParse, SettersAndTheOnceOnlyParse) {
    // The first call has to come before the setters. If the second one parsed again, it would
    // reset both values, since a parse clears options that are not on its line.
    ParamParse();  // the test program's own command line
    EXPECT_EQ(1u, ParamSetString(PARAM_STRING_AUTHSRV, u"127.0.0.1"));
    EXPECT_EQ(1u, ParamSetFlag(PARAM_FLAG_LOCAL_SERVERS, 1));
    ParamParse();  // a second call changes nothing
    EXPECT_EQ(u16string(u"127.0.0.1"), ParamGetString(PARAM_STRING_AUTHSRV));
    EXPECT_EQ(1u, ParamGetFlag(PARAM_FLAG_LOCAL_SERVERS));
    EXPECT_NE(u16string(), u16string(ParamGetCommandLine()));
}

// A shorter password, or none, leaves nothing of the one before in the buffer.
TEST(ParamParse, PasswordBufferKeepsNothingOfAnOlderValue) {
    // Covers the three ways a password is replaced: by a shorter one on a new line, by a line
    // without the option, and through the setter.
    const struct {
        const char16_t* before;  // parsed first
        const char16_t* after;   // parsed, or set when it does not start with '-'
        u16string expect;
    } cases[] = {
        {u"-password a-long-old-secret", u"-password ab", u"ab"},
        {u"-password a-long-old-secret", u"-exit", u""},
        {u"-password a-long-old-secret", u"ab", u"ab"},
    };
    for (const auto& tc : cases) {
        ParamParseCommandLine(tc.before);
        if (tc.after[0] == u'-')
            ParamParseCommandLine(tc.after);
        else
            ParamSetString(PARAM_STRING_PASSWORD, tc.after);
        const wchar* buffer = ParamGetString(PARAM_STRING_PASSWORD);
        EXPECT_EQ(tc.expect, u16string(buffer));
        // Reading the buffer as a string stops at the first zero and would miss leftovers. Writing
        // "ab" and its terminator over "a-long-old-secret" without clearing would leave
        // "ong-old-secret" behind, so everything from the end of the value up to
        // PARAM_STRING_CHARS is compared with zeros.
        EXPECT_EQ(u16string(PARAM_STRING_CHARS - tc.expect.size(), 0),
                  u16string(buffer + tc.expect.size(), PARAM_STRING_CHARS - tc.expect.size()));
    }
}

// Each check runs in a child process, so the fatal error does not end the test program. The
// expected text is the subtraction inside the failed check: with unsigned ids, one below the first
// wraps to a huge number, so a single upper bound can catch both sides.
TEST(ParamDeathTest, IdsOutsideTheirKindAreFatal) {
    EXPECT_DEATH(ParamGetFlag(44), "flag - PARAM_FLAG_FIRST");
    EXPECT_DEATH(ParamGetValue(56), "value - PARAM_VALUE_FIRST");
    EXPECT_DEATH(ParamGetString(43), "string - PARAM_STRING_FIRST");
    EXPECT_DEATH(ParamGetString(57), "string - PARAM_STRING_FIRST");
    EXPECT_DEATH(ParamSetFlag(44, 1), "flag - PARAM_FLAG_FIRST");
    EXPECT_DEATH(ParamSetString(57, u"x"), "string - PARAM_STRING_FIRST");
}

}  // namespace
