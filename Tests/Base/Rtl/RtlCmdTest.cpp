/*
 * Tests the command-line parser from option tables to response files. A test creates a parser over
 * a table, parses one text and reads values back by their ids, while errors and leftover arguments
 * reach a Recorder through the user pointer. Further tests read arguments from @ files and from
 * the process command line, and take one option out of an argument list. Each case gets a new
 * parser, so no value carries over from the one before.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/OsTestFifo.h"
#include "Base/Rtl/RtlCmd.h"
#include "Base/Rtl/RtlStr.h"

namespace {

using std::u16string;

enum : u32 {
    ID_A = 1,
    ID_B = 2,
    ID_C = 3,  // default on
    ID_LOD = 4,
    ID_LODFULL = 5,
    ID_PORT = 6,
    ID_NUM = 7,
    ID_F = 8,
    ID_NAME = 9,
    ID_CS = 10,  // case-sensitive name "Cs"
    ID_FAR = 1000,  // beyond the id map: found by search
};

// "lod" begins "lodfull", so the longer name has to win for -lodfull to set only the second. "c"
// and "Cs" also meet: -cs does not fit the case-sensitive name, so it is read as c and an unknown
// s.
const CmdArgDef s_named[] = {
    {CMD_TYPE_FLAG, u"a", ID_A},
    {CMD_TYPE_FLAG, u"b", ID_B},
    {CMD_TYPE_FLAG | CMD_FLAG_DEFAULT_ON, u"c", ID_C},
    {CMD_TYPE_FLAG, u"lod", ID_LOD},
    {CMD_TYPE_FLAG, u"lodfull", ID_LODFULL},
    {CMD_TYPE_UNSIGNED, u"port", ID_PORT},
    {CMD_TYPE_INT, u"num", ID_NUM},
    {CMD_TYPE_FLOAT, u"f", ID_F},
    {CMD_TYPE_STRING, u"name", ID_NAME},
    {CMD_TYPE_FLAG | CMD_NAME_CASE_SENSITIVE, u"Cs", ID_CS},
    {CMD_TYPE_FLAG, u"far", ID_FAR},
};

struct Error {
    u32 code;
    u16string message;
};

struct Recorder {
    std::vector<Error> errors;
    std::vector<u16string> extra;
    bool acceptExtra = false;
};

void RecordError(const wchar* message, u32 code, const wchar*, const wchar*, void* user) {
    static_cast<Recorder*>(user)->errors.push_back({code, message});
}

// True takes the argument and lets the parse go on; false makes the parser report code 4 and fail.
bool RecordExtra(const wchar* token, void* user) {
    auto* rec = static_cast<Recorder*>(user);
    rec->extra.push_back(token);
    return rec->acceptExtra;
}

// A float value comes back as its bits in a u32, so they are copied over and not converted as a
// number.
float AsFloat(u32 bits) {
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

std::string Narrow(const u16string& text) {
    std::string out;
    for (char16_t c : text)
        out += c < 128 ? (char)c : '?';
    return out;
}

// One case: the text, the parse result, the errors in order, and the values
// of the named options afterwards (string option as text).
struct NamedCase {
    const char16_t* text;
    // A bad value does not make the parse fail: "-port 61x2" reports code 2, keeps the digits read
    // so far, 61, and returns true. An unknown option or positional text ends it with false, and
    // options after that point keep their start values, such as b in "-a -zz -b".
    bool result;
    std::vector<Error> errors;
    // c starts at 1, and naming it without a sign turns it off: "-c" and "-c-" give 0, "-c+" gives
    // 1.
    u32 a, b, c, lod, lodfull, port;
    // The prefix picks the base: "-num=010" is octal and gives 8, as "-port 0x10" gives 16.
    i32 num;
    float f;
    const char16_t* name;
};

class CmdNamed : public ::testing::TestWithParam<NamedCase> {};

// A sign after a flag belongs to that flag, so "-a-b" turns a off and b on, while "-ab" turns both
// on.
TEST_P(CmdNamed, Parses) {
    const NamedCase& tc = GetParam();
    HCmdParser parser = HCmdParserCreate(s_named, arrsize(s_named));
    Recorder rec;
    EXPECT_EQ(tc.result, HCmdParserParse(parser, nullptr, RecordError, tc.text, &rec));
    ASSERT_EQ(tc.errors.size(), rec.errors.size()) << Narrow(tc.text);
    for (size_t i = 0; i < tc.errors.size(); ++i) {
        EXPECT_EQ(tc.errors[i].code, rec.errors[i].code);
        EXPECT_EQ(Narrow(tc.errors[i].message), Narrow(rec.errors[i].message));
    }
    EXPECT_EQ(tc.a, HCmdParserGetValue(parser, ID_A));
    EXPECT_EQ(tc.b, HCmdParserGetValue(parser, ID_B));
    EXPECT_EQ(tc.c, HCmdParserGetValue(parser, ID_C));
    EXPECT_EQ(tc.lod, HCmdParserGetValue(parser, ID_LOD));
    EXPECT_EQ(tc.lodfull, HCmdParserGetValue(parser, ID_LODFULL));
    EXPECT_EQ(tc.port, HCmdParserGetValue(parser, ID_PORT));
    EXPECT_EQ(tc.num, (i32)HCmdParserGetValue(parser, ID_NUM));
    EXPECT_EQ(tc.f, AsFloat(HCmdParserGetValue(parser, ID_F)));
    EXPECT_EQ(Narrow(tc.name), Narrow(HCmdParserGetString(parser, ID_NAME)));
    HandleClose(parser);
}

// a b c lod lodfull port num f name
INSTANTIATE_TEST_SUITE_P(
    Table, CmdNamed,
    ::testing::Values(
        NamedCase{u"", true, {}, 0, 0, 1, 0, 0, 0, 0, 0.0f, u""},
        // Flags: runs, signs, prefixes.
        NamedCase{u"-ab", true, {}, 1, 1, 1, 0, 0, 0, 0, 0.0f, u""},
        NamedCase{u"-a-b", true, {}, 0, 1, 1, 0, 0, 0, 0, 0.0f, u""},
        NamedCase{u"/a+", true, {}, 1, 0, 1, 0, 0, 0, 0, 0.0f, u""},
        NamedCase{u"--a /b- -a+b", true, {}, 1, 1, 1, 0, 0, 0, 0, 0.0f, u""},
        NamedCase{u"-c", true, {}, 0, 0, 0, 0, 0, 0, 0, 0.0f, u""},
        NamedCase{u"-c- -c+", true, {}, 0, 0, 1, 0, 0, 0, 0, 0.0f, u""},
        NamedCase{u"-A -B", true, {}, 1, 1, 1, 0, 0, 0, 0, 0.0f, u""},
        NamedCase{u"-lodfull", true, {}, 0, 0, 1, 0, 1, 0, 0, 0.0f, u""},
        NamedCase{u"-lod", true, {}, 0, 0, 1, 1, 0, 0, 0, 0.0f, u""},
        NamedCase{u"-alod", true, {}, 1, 0, 1, 1, 0, 0, 0, 0.0f, u""},
        NamedCase{u"-a=+ -b:-", true, {}, 1, 0, 1, 0, 0, 0, 0, 0.0f, u""},
        NamedCase{u"-a=x", true, {{2, u"Argument a invalid value: x"}}, 0, 0, 1, 0, 0, 0, 0, 0.0f, u""},
        // Values: every way of giving one.
        NamedCase{u"-port 6112", true, {}, 0, 0, 1, 0, 0, 6112, 0, 0.0f, u""},
        NamedCase{u"-port=6112", true, {}, 0, 0, 1, 0, 0, 6112, 0, 0.0f, u""},
        NamedCase{u"-port:6112", true, {}, 0, 0, 1, 0, 0, 6112, 0, 0.0f, u""},
        NamedCase{u"-port6112", true, {}, 0, 0, 1, 0, 0, 6112, 0, 0.0f, u""},
        NamedCase{u"-abport7", true, {}, 1, 1, 1, 0, 0, 7, 0, 0.0f, u""},
        NamedCase{u"-port 61x2", true, {{2, u"Argument port invalid value: 61x2"}}, 0, 0, 1, 0, 0, 61, 0, 0.0f,
                  u""},
        NamedCase{u"-port 0x10 -num -5", true, {}, 0, 0, 1, 0, 0, 16, -5, 0.0f, u""},
        NamedCase{u"-num=010 -f=1.5", true, {}, 0, 0, 1, 0, 0, 0, 8, 1.5f, u""},
        NamedCase{u"-port 1 -port 2", true, {}, 0, 0, 1, 0, 0, 2, 0, 0.0f, u""},
        NamedCase{u"-name first -name=second", true, {}, 0, 0, 1, 0, 0, 0, 0, 0.0f, u"second"},
        NamedCase{u"-name \"a b\" -a", true, {}, 1, 0, 1, 0, 0, 0, 0, 0.0f, u"a b"},
        NamedCase{u"\"-name=x y\"", true, {}, 0, 0, 1, 0, 0, 0, 0, 0.0f, u"x y"},
        NamedCase{u"-name=-a", true, {}, 0, 0, 1, 0, 0, 0, 0, 0.0f, u"-a"},
        NamedCase{u"-name", true, {}, 0, 0, 1, 0, 0, 0, 0, 0.0f, u""},
        // Unknown options and positional text stop a parser without positional rows.
        NamedCase{u"-a -zz -b",
                  false,
                  {{0, u"Invalid argument: zz"}, {4, u"Too many arguments: -zz"}},
                  1, 0, 1, 0, 0, 0, 0, 0.0f, u""},
        NamedCase{u"x -a", false, {{4, u"Too many arguments: x"}}, 0, 0, 1, 0, 0, 0, 0, 0.0f, u""},
        NamedCase{u"-cs", false, {{0, u"Invalid argument: s"}, {4, u"Too many arguments: -cs"}}, 0, 0, 0, 0, 0, 0,
                  0, 0.0f, u""}));

TEST(Cmd, CaseSensitiveNameAndFarId) {
    HCmdParser parser = HCmdParserCreate(s_named, arrsize(s_named));
    EXPECT_TRUE(HCmdParserParse(parser, nullptr, nullptr, u"-Cs -FAR", nullptr));
    EXPECT_EQ(1u, HCmdParserGetValue(parser, ID_CS));
    EXPECT_EQ(1u, HCmdParserGetValue(parser, ID_FAR));
    HandleClose(parser);
}

TEST(Cmd, Positional) {
    // Rows without a name take arguments by position. The optional row stands first here but is
    // filled last: "in 5 out" gives in to id 2, 5 to id 3 and out to id 1.
    const CmdArgDef defs[] = {
        {CMD_KIND_OPTIONAL | CMD_TYPE_STRING, nullptr, 1},
        {CMD_KIND_REQUIRED | CMD_TYPE_STRING, nullptr, 2},
        {CMD_KIND_REQUIRED | CMD_TYPE_UNSIGNED, nullptr, 3},
        {CMD_TYPE_FLAG, u"a", 4},
    };
    struct {
        const char16_t* text;
        bool acceptExtra;
        bool result;
        const char16_t* first;  // required rows take the first places, then the optional one
        u32 count;
        const char16_t* optional;
        // Code 2 is a bad value, 3 a missing required argument and 4 one argument too many. The
        // empty text lacks two required arguments but reports 3 just once.
        std::vector<u32> codes;
        size_t extra;
    } cases[] = {
        {u"in 5 out -a", false, true, u"in", 5, u"out", {}, 0},
        {u"in", false, false, u"in", 0, u"", {3}, 0},
        {u"", false, false, u"", 0, u"", {3}, 0},
        {u"\"\" 1", false, true, u"", 1, u"", {}, 0},  // an empty quoted argument counts
        {u"in 5 out more", false, false, u"in", 5, u"out", {4}, 1},
        {u"in 5 out more", true, true, u"in", 5, u"out", {}, 1},
        {u"in 5x", false, true, u"in", 5, u"", {2}, 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(Narrow(tc.text));
        HCmdParser parser = HCmdParserCreate(defs, arrsize(defs));
        Recorder rec;
        rec.acceptExtra = tc.acceptExtra;
        EXPECT_EQ(tc.result, HCmdParserParse(parser, RecordExtra, RecordError, tc.text, &rec));
        EXPECT_EQ(Narrow(tc.first), Narrow(HCmdParserGetString(parser, 2)));
        EXPECT_EQ(tc.count, HCmdParserGetValue(parser, 3));
        EXPECT_EQ(Narrow(tc.optional), Narrow(HCmdParserGetString(parser, 1)));
        std::vector<u32> codes;
        for (const auto& e : rec.errors)
            codes.push_back(e.code);
        EXPECT_EQ(tc.codes, codes);
        EXPECT_EQ(tc.extra, rec.extra.size());
        HandleClose(parser);
    }
}

class CmdResponseFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable
        // array.
        char dir[] = "/tmp/OvCmdXXXXXX";
        ASSERT_TRUE(mkdtemp(dir));
        m_dir = dir;
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + m_dir + "'";
        EXPECT_EQ(0, std::system(cmd.c_str()));
    }
    std::string Write(const char* name, const std::string& bytes) {
        const std::string path = m_dir + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_TRUE(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
    // Starts with a byte-order mark and then puts a zero byte before or after each character, so
    // the text must be plain ASCII: '-' becomes 00 2D big-endian and 2D 00 little-endian.
    static std::string Utf16(const char* text, bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char* p = text; *p; ++p) {
            out += bigEndian ? '\0' : *p;
            out += bigEndian ? *p : '\0';
        }
        return out;
    }
    static u16string Wide(const std::string& text) {
        return u16string(text.begin(), text.end());
    }
    bool Parse(const u16string& text, HCmdParser parser, Recorder* rec) {
        return HCmdParserParse(parser, nullptr, RecordError, text.c_str(), rec);
    }
    std::string m_dir;
};

TEST_F(CmdResponseFile, ReadsEveryEncoding) {
    const std::string files[] = {
        Write("le.rsp", Utf16("-a -port 5\r\n-name \"x y\"", false)),
        Write("be.rsp", Utf16("-a -port 5\r\n-name \"x y\"", true)),
        Write("utf8.rsp", "-a -port 5\n-name \"x y\""),  // no byte-order mark: taken as UTF-8
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        HCmdParser parser = HCmdParserCreate(s_named, arrsize(s_named));
        Recorder rec;
        // The file's arguments are read in the place of the @ argument and go to the same parser,
        // so -b from the text and -a from the file are both set. The quotes inside the file keep
        // "x y" together.
        EXPECT_TRUE(Parse(Wide("-b @" + file), parser, &rec));
        EXPECT_TRUE(rec.errors.empty());
        EXPECT_EQ(1u, HCmdParserGetValue(parser, ID_A));
        EXPECT_EQ(1u, HCmdParserGetValue(parser, ID_B));
        EXPECT_EQ(5u, HCmdParserGetValue(parser, ID_PORT));
        EXPECT_EQ("x y", Narrow(HCmdParserGetString(parser, ID_NAME)));
        HandleClose(parser);
    }
}

TEST_F(CmdResponseFile, PendingValueCrossesTheFileEnd) {
    // The file ends while port still waits for its value. The parser has to keep that wait past
    // the end of the file, so that 77 is taken as the port and not as a positional argument.
    const std::string file = Write("tail.rsp", "-port");
    HCmdParser parser = HCmdParserCreate(s_named, arrsize(s_named));
    Recorder rec;
    EXPECT_TRUE(Parse(Wide("@" + file + " 77"), parser, &rec));
    EXPECT_EQ(77u, HCmdParserGetValue(parser, ID_PORT));
    HandleClose(parser);
}

TEST_F(CmdResponseFile, MissingFileStopsTheParse) {
    HCmdParser parser = HCmdParserCreate(s_named, arrsize(s_named));
    Recorder rec;
    const std::string missing = m_dir + "/none.rsp";
    // -a stands after the file, so it stays 0 when the parse ends there.
    EXPECT_FALSE(Parse(Wide("@" + missing + " -a"), parser, &rec));
    ASSERT_EQ(1u, rec.errors.size());
    EXPECT_EQ(1u, rec.errors[0].code);
    EXPECT_EQ("Invalid file: " + missing, Narrow(rec.errors[0].message));
    EXPECT_EQ(0u, HCmdParserGetValue(parser, ID_A));
    HandleClose(parser);
}

TEST_F(CmdResponseFile, FolderFifoAndSelfReferenceAreInvalidFiles) {
    // A file that names itself would recurse without end; the nesting is capped.
    const std::string self = m_dir + "/self.rsp";
    Write("self.rsp", "-a @" + self);
    // A FIFO would hold the start-up until something writes to it.
    const std::string fifo = m_dir + "/fifo.rsp";
    MakeFifo(fifo);
    for (const std::string& text : {"@" + m_dir, "@" + self, "@" + fifo}) {
        SCOPED_TRACE(text);
        HCmdParser parser = HCmdParserCreate(s_named, arrsize(s_named));
        Recorder rec;
        EXPECT_TRUE(ReturnsWithoutWaiting(fifo, [&] { EXPECT_FALSE(Parse(Wide(text), parser, &rec)); }))
            << "waited on a FIFO";
        // One error even for the file that names itself: the levels already open must not each add
        // their own as the parse unwinds.
        ASSERT_EQ(1u, rec.errors.size());
        EXPECT_EQ(1u, rec.errors[0].code);
        HandleClose(parser);
    }
}

TEST(Cmd, ProcessCommandLineSkipsTheProgram) {
    // The command line is shared by the whole process, so it is put back at the end for later
    // tests.
    const wchar* saved = CmdGetProcessCommandLine();
    const wchar* lines[] = {u"prog -a", u"\"/opt/my games/prog\"  \t-a", u"prog\t-a"};
    for (const wchar* line : lines) {
        CmdSetProcessCommandLine(line);
        HCmdParser parser = HCmdParserCreate(s_named, arrsize(s_named));
        // A null text makes the parser read the process command line and skip its first argument,
        // which may be quoted with blanks inside or end at a tab.
        EXPECT_TRUE(HCmdParserParse(parser, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(1u, HCmdParserGetValue(parser, ID_A));
        HandleClose(parser);
    }
    CmdSetProcessCommandLine(saved);
}

// The option "name" (a string, standing for a secret) leaves the list with
// its value however it was given; everything else reads as before.
TEST(Cmd, RemoveOptionKeepsEveryOtherArgument) {
    struct Case {
        std::vector<u16string> in, out;
    };
    // The minus in "-a-name=secret" is the sign of a, so it stays and a still reads as off. With
    // "-aname" and "secret", the value is an argument of its own and goes too.
    const Case cases[] = {
        {{u"-name", u"secret", u"-a"}, {u"-a"}},
        {{u"-name=secret", u"/name:other", u"-port6112"}, {u"-port6112"}},
        {{u"-NAMEsecret", u"-b"}, {u"-b"}},
        // Flags before it in the same argument stay, with their sign.
        {{u"-aname", u"secret"}, {u"-a"}},
        {{u"-a-name=secret"}, {u"-a-"}},
        {{u"-a+b/name=x"}, {u"-a+b"}},
        // A value that looks like an option is still the value.
        {{u"-name", u"-a", u"-b"}, {u"-b"}},
        // Another option's value that reads "-name" is that option's.
        {{u"-num", u"-name", u"-a"}, {u"-num", u"-name", u"-a"}},
        {{u"-name"}, {}},
        {{u"positional", u"@file", u"-lodfull", u"-"}, {u"positional", u"@file", u"-lodfull", u"-"}},
        {{u"-zzz", u"-name", u"x"}, {u"-zzz"}},
    };
    for (const Case& c : cases) {
        // The parser takes writable pointers and shortens arguments, so each case works on a copy.
        // args points into storage, which must not grow while args is in use.
        std::vector<u16string> storage = c.in;
        std::vector<wchar*> args;
        for (u16string& arg : storage)
            args.push_back(arg.data());
        HCmdParser parser = HCmdParserCreate(s_named, arrsize(s_named));
        // The return value is the new length; the arguments that remain are the first count
        // entries of args, in their old order.
        const u32 count = HCmdParserRemoveOption(parser, ID_NAME, args.data(), (u32)args.size());
        std::vector<u16string> out;
        u16string before, after;
        for (u32 i = 0; i < count; ++i)
            out.emplace_back(args[i]);
        // Joining with blanks gives the same arguments back when parsed, since no case holds a
        // blank or a quote.
        for (const u16string& arg : c.in)
            before += arg + u" ";
        for (const u16string& arg : out)
            after += arg + u" ";
        EXPECT_EQ(c.out, out) << Narrow(before);
        HandleClose(parser);

        // Parsed again, the list gives the same values but the removed one.
        HCmdParser was = HCmdParserCreate(s_named, arrsize(s_named));
        HCmdParser now = HCmdParserCreate(s_named, arrsize(s_named));
        // The results are left unchecked because some lists end the parse early, at "positional"
        // or "-zzz". Both parsers then stop at the same point, which still gives equal values.
        HCmdParserParse(was, nullptr, nullptr, before.c_str(), nullptr);
        HCmdParserParse(now, nullptr, nullptr, after.c_str(), nullptr);
        for (u32 id : {ID_A, ID_B, ID_C, ID_LOD, ID_LODFULL, ID_PORT, ID_NUM})
            EXPECT_EQ(HCmdParserGetValue(was, id), HCmdParserGetValue(now, id)) << Narrow(before) << " id " << id;
        EXPECT_EQ(u16string(), u16string(HCmdParserGetString(now, ID_NAME))) << Narrow(before);
        HandleClose(was);
        HandleClose(now);
    }
}

TEST(CmdDeathTest, DefinitionAndLookupErrorsAreFatal) {
    // A positional row must have no name, so a required row called x is refused when the parser is
    // created.
    const CmdArgDef namedPositional[] = {{CMD_KIND_REQUIRED | CMD_TYPE_STRING, u"x", 1}};
    EXPECT_DEATH(HCmdParserCreate(namedPositional, 1), "flagged \\|\\| !def\\[loop\\].name");
    const CmdArgDef badType[] = {{0x500, u"x", 1}};
    EXPECT_DEATH(HCmdParserCreate(badType, 1), "No valid case for switch variable 'argType'");
    // An id that is not in the table is fatal and does not read as 0. The block runs in a child
    // process, so the parser made in it goes with that process.
    EXPECT_DEATH(
        {
            HCmdParser parser = HCmdParserCreate(s_named, arrsize(s_named));
            HCmdParserGetValue(parser, 999);
        },
        "arg");
}

}  // namespace
