// The demo account's state file: what a write keeps reads back whole, and a
// file that is not whole, not private or another account's is refused, set
// aside and never taken in part.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Tools/DemoAccount/DemoAccount.h"
#include "Tools/DemoAccount/DemoState.h"

namespace {

// Two valid GUIDs in the same form: one owns the sample state, the other stands for a different
// account and serves as a character id in the refused lines.
const char USER_ID[] = "6F3C2A10-5B7D-4E21-9A3B-2C4D5E6F7081";
const char OTHER_ID[] = "0D9E8F7A-6B5C-4D3E-8F1A-2B3C4D5E6F70";
const std::string HEAD = std::string("user id = ") + USER_ID + "\nagreement = 3\n";

// Builds the same state on each call, so a test can pass one copy in and compare with a fresh one
// afterwards. Its values are the awkward ones for a text format: a name with two spaces inside and
// a letter outside ASCII, an empty summary beside one with 0x00 and 0xFF, and preference bytes
// that include zeros.
DemoState Sample() {
    DemoState state;
    EXPECT_TRUE(DemoGuidFromText(USER_ID, state.userId));
    state.acceptedEula = 7;
    // The braces give only the first bytes of the id; aggregate initialisation sets the rest to
    // zero. Both ids are whole 16-byte values all the same, and they differ in the first byte.
    DemoStateCharacter made{u"Testa Name", {0xC0, 1}, 0, {0x08, 0x00, 0xFF, 0x10}};
    DemoStateCharacter listed{u"\u00C9lan  Two", {0x11}, 4, {}};
    state.characters = {made, listed};
    state.accountPrefs = {0x08, 0x00, 'f', 0x09, 0x00, 0x04};
    // The made character's bar and one of its heroes'.
    DemoStateBar own{{0xC0, 1}, 0, {1001, 1002, 1001, 0, 1005, 1006, 1007, 3435}, {0, 0, 1, 0, 0, 0, 0, 0}};
    DemoStateBar hero{{0xC0, 1}, 37, {1009, 0, 0, 0, 0, 0, 0, 0}, {}};
    // The bars share a character id and differ in the hero number, 0 and 37; that pair is what may
    // not occur twice. In the first bar skill 1001 stands at hot keys 0 and 2, and the second one
    // carries copy 1.
    state.bars = {own, hero};
    return state;
}

// Compares field by field so that a failure names the field. The sizes are asserted before each
// loop, because the loop indexes both sides by the count of the first. An ASSERT in a helper
// leaves only the helper, so the calling test goes on.
void ExpectSame(const DemoState& a, const DemoState& b) {
    EXPECT_EQ(0, std::memcmp(a.userId, b.userId, 16));
    EXPECT_EQ(a.acceptedEula, b.acceptedEula);
    EXPECT_EQ(a.accountPrefs, b.accountPrefs);
    ASSERT_EQ(a.characters.size(), b.characters.size());
    for (size_t i = 0; i < a.characters.size(); ++i) {
        EXPECT_EQ(a.characters[i].name, b.characters[i].name);
        EXPECT_EQ(0, std::memcmp(a.characters[i].id, b.characters[i].id, 16));
        EXPECT_EQ(a.characters[i].status, b.characters[i].status);
        EXPECT_EQ(a.characters[i].summary, b.characters[i].summary);
    }
    ASSERT_EQ(a.bars.size(), b.bars.size());
    for (size_t i = 0; i < a.bars.size(); ++i) {
        EXPECT_EQ(0, std::memcmp(a.bars[i].character, b.bars[i].character, 16));
        EXPECT_EQ(a.bars[i].hero, b.bars[i].hero);
        for (u32 k = 0; k < DEMO_STATE_HOTKEYS; ++k) {
            EXPECT_EQ(a.bars[i].skills[k], b.bars[i].skills[k]) << i << " " << k;
            EXPECT_EQ(a.bars[i].copies[k], b.bars[i].copies[k]) << i << " " << k;
        }
    }
}

// Returns the bytes of the file as a string. A file that cannot be opened gives an empty string,
// so a comparison with expected text still fails.
std::string Slurp(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Uses lstat, so a symbolic link is looked at itself and not through to its target. The failure
// value 0xFFFFFFFF has bits outside the mask 07777, so it can't be mistaken for a mode; the tests
// below use it to mean that nothing has this name.
u32 Mode(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? u32(st.st_mode & 07777) : 0xFFFFFFFF;
}

TEST(DemoState, WrittenStateReadsBackWhole) {
    const std::string dir = std::getenv("HOME");
    // The state file lies in the folder of the account file, under its own name. A path without a
    // folder must give a bare name, with no slash put in front.
    const std::string path = DemoStatePath(dir + "/DemoAccount.txt");
    EXPECT_EQ(path, dir + "/DemoState.txt");
    EXPECT_EQ(DemoStatePath("DemoAccount.txt"), "DemoState.txt");
    DemoState read;
    std::string error;
    // A file that does not exist is a case of its own, NONE, and not a refusal: a first run has no
    // state yet. The test needs a HOME without DemoState.txt for this.
    EXPECT_EQ(DemoStateRead(path, Sample().userId, &read, &error), DemoStateLoad::NONE);

    ASSERT_TRUE(DemoStateWrite(path, Sample(), &error)) << error;
    // The mode has to be exact, since the reader refuses a state that others may read or write. A
    // write with a wider mode would be set aside on the next run.
    EXPECT_EQ(Mode(path), 0600u);
    ASSERT_EQ(DemoStateRead(path, Sample().userId, &read, &error), DemoStateLoad::LOADED) << error;
    ExpectSame(read, Sample());

    // A later write replaces it whole: no character of the earlier state stays.
    DemoState fewer = Sample();
    // The shorter state drops a character and the preferences but keeps both bars. Comparing the
    // file with it shows that neither the dropped line nor the old preferences remain.
    fewer.characters.pop_back();
    fewer.accountPrefs.clear();
    ASSERT_TRUE(DemoStateWrite(path, fewer, &error)) << error;
    ASSERT_EQ(DemoStateRead(path, Sample().userId, &read, &error), DemoStateLoad::LOADED) << error;
    ExpectSame(read, fewer);
}

TEST(DemoState, BadLinesAreRefused) {
    // A character line that lacks nothing but its name: status 0, and a dash where the summary's
    // hex digits would stand. A case appends the name it wants to test.
    const std::string character = std::string("character = ") + OTHER_ID + " 0 - ";
    // Most texts break one rule at its edge. 4294967296 is 2 to the 32nd, one more than a 32-bit
    // number holds; 130 hex digits are 65 bytes and 4098 digits are 2049 bytes, the same sizes
    // that the write test below refuses. The two bars of seven and nine skills stand on either
    // side of the required eight.
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"empty", "", "needs a user id and an agreement"},
        {"no agreement", std::string("user id = ") + USER_ID + "\n", "needs a user id and an agreement"},
        {"no equals sign", HEAD + "agreement 3\n", "line 3: not \"key = value\""},
        {"unknown key", HEAD + "level = 20\n", "line 3: unknown key \"level\""},
        {"agreement twice", HEAD + "agreement = 4\n", "line 3: the agreement is given twice"},
        {"agreement not a number", std::string("user id = ") + USER_ID + "\nagreement = -1\n", "line 2: the agreement"},
        {"agreement past a word", std::string("user id = ") + USER_ID + "\nagreement = 4294967296\n",
         "line 2: the agreement"},
        {"bad user id", "user id = 6F3C2A10\n", "line 1: the user id"},
        {"character without a name", HEAD + std::string("character = ") + OTHER_ID + " 0 -\n", "line 3: not \"<id>"},
        {"character id not a GUID", HEAD + "character = 12 0 - Aria\n", "line 3: the character id"},
        {"status not a number", HEAD + std::string("character = ") + OTHER_ID + " x - Aria\n",
         "line 3: the character status"},
        {"odd summary", HEAD + std::string("character = ") + OTHER_ID + " 0 abc Aria\n", "line 3: the summary"},
        {"summary not hex", HEAD + std::string("character = ") + OTHER_ID + " 0 zz Aria\n", "line 3: the summary"},
        {"summary too long", HEAD + std::string("character = ") + OTHER_ID + " 0 " + std::string(130, 'a') + " Aria\n",
         "line 3: the summary"},
        {"long name", HEAD + character + "Twenty Characters Now\n", "line 3: the character name is empty or longer"},
        {"name not UTF-8", HEAD + character + "\xFF\xFE\n", "line 3: the character name is not UTF-8"},
        {"name twice", HEAD + character + "Aria\n" + std::string("character = ") + USER_ID + " 0 - Aria\n",
         "line 4: a character's name or id is listed twice"},
        {"id twice", HEAD + character + "Aria\n" + character + "Tobin\n", "line 4: a character's name or id"},
        {"control character", HEAD + character + "Ar\x01ia\n", "line 3: a control character"},
        {"prefs too long", HEAD + "prefs = " + std::string(4098, '0') + "\n", "line 3: the preferences"},
        {"prefs twice", HEAD + "prefs = 00\nprefs = 01\n", "line 4: the preferences"},
        {"bar of seven skills", HEAD + "bar = " + OTHER_ID + " 0 1 0 2 0 3 0 4 0 5 0 6 0 7 0\n",
         "line 3: not \"<character id> <hero> <skill> <copy> ...\" with eight skills"},
        {"bar of nine skills", HEAD + "bar = " + OTHER_ID + " 0 1 0 2 0 3 0 4 0 5 0 6 0 7 0 8 0 9 0\n",
         "line 3: not \"<character id>"},
        {"bar id not a GUID", HEAD + "bar = 12 0 1 0 2 0 3 0 4 0 5 0 6 0 7 0 8 0\n", "line 3: the character id"},
        {"bar skill not a number", HEAD + "bar = " + OTHER_ID + " 0 1 0 2 0 3 0 4 0 5 0 6 0 7 0 -8 0\n",
         "line 3: the hero, a skill or a copy is not a number"},
        {"bar twice", HEAD + "bar = " + OTHER_ID + " 2 1 0 2 0 3 0 4 0 5 0 6 0 7 0 8 0\nbar = " + OTHER_ID +
                          " 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
         "line 4: a bar of that character and hero is listed twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The state starts out full, not empty. A refused text must leave it equal to the sample,
        // so a parser that cleared or filled its output before it found the error would fail here.
        DemoState state = Sample();
        std::string error;
        EXPECT_FALSE(DemoStateParse(c.text, &state, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        ExpectSame(state, Sample());
    }
    // Thirty-two characters are whole; one more is not.
    std::string many = HEAD;
    // The text grows by one character a round, so round n holds n + 1 of them. Round 31 holds 32
    // and must parse; round 32 holds 33 and must not. Number n goes into both the id and the name,
    // so no round fails for a duplicate.
    for (u32 n = 0; n <= DEMO_CHARACTERS_MAX; ++n) {
        char id[40];
        std::snprintf(id, sizeof(id), "6F3C2A10-5B7D-4E21-9A3B-2C4D5E6F%04X", n);
        many += std::string("character = ") + id + " 0 - Hero " + std::to_string(n) + "\n";
        DemoState state;
        std::string error;
        EXPECT_EQ(n < DEMO_CHARACTERS_MAX, DemoStateParse(many, &state, &error)) << n << " " << error;
    }
}

// Each file the peer must not take: refused with a line that names it and
// says why, kept under another name, and the state left as it was; a second
// refusal keeps the first one's file.
TEST(DemoState, RefusedFilesAreSetAside) {
    const std::string dir = std::getenv("HOME");
    const std::string path = dir + "/DemoState.txt";
    const std::string whole = DemoStateFormat(Sample());
    enum Kind { TEXT, LINK, FOLDER };
    // The binary text is built with its length, 4, because it begins with a zero byte and would be
    // empty as a C string. The large text carries a filler as long as the limit itself, so
    // together with the state it is past the limit.
    const struct {
        const char* name;
        Kind kind;
        std::string text;
        u32 mode;
        const char* error;
    } cases[] = {
        {"cut short", TEXT, whole.substr(0, whole.find("character = ") + 20), 0600, "line 6: not \"<id>"},
        {"another account's", TEXT, std::string("user id = ") + OTHER_ID + "\nagreement = 1\n", 0600,
         "another account (user id 0D9E8F7A"},
        {"others may read it", TEXT, whole, 0644, "not private"},
        {"others may write it", TEXT, whole, 0666, "not private"},
        {"binary", TEXT, std::string("\0\x01\x02\xFF", 4), 0600, "line 1: not \"key = value\""},
        {"too large", TEXT, whole + "# " + std::string(DEMO_STATE_FILE_MAX_BYTES, 'x') + "\n", 0600,
         "larger than 64 KiB"},
        {"a symbolic link", LINK, whole, 0600, "not a regular file"},
        {"a folder", FOLDER, "", 0700, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string target;
        if (c.kind == FOLDER) {
            ASSERT_EQ(0, mkdir(path.c_str(), c.mode));
        } else {
            // For a link the text goes into another file and the link takes the state's name. That
            // file is whole and private, so the refusal comes from the link alone.
            target = c.kind == LINK ? dir + "/elsewhere.txt" : path;
            std::ofstream(target, std::ios::binary) << c.text;
            // The mode is set after the write, since the one given at creation depends on the
            // umask.
            ASSERT_EQ(0, chmod(target.c_str(), c.mode));
            if (c.kind == LINK) {
                ASSERT_EQ(0, symlink(target.c_str(), path.c_str()));
            }
        }
        // Two refusals in a row for the same contents. The first must take the name .refused; the
        // second finds that name in use and must go on to .refused.1.
        for (const char* aside : {".refused", ".refused.1"}) {
            DemoState state = Sample();
            std::string error;
            EXPECT_EQ(DemoStateRead(path, Sample().userId, &state, &error), DemoStateLoad::REFUSED);
            EXPECT_NE(error.find(path + " was not read: "), std::string::npos) << error;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_NE(error.find("kept as " + path + aside), std::string::npos) << error;
            ExpectSame(state, Sample());
            // The refused file must have left its name, or a later write would go over it.
            EXPECT_EQ(Mode(path), 0xFFFFFFFFu) << "the refused file is still in the way";
            // Only the plain files are compared by content: a folder has no text, and reading a
            // link would show the target.
            if (c.kind == TEXT) {
                EXPECT_EQ(Slurp(path + aside), c.text);
            }
            if (std::string(aside) == ".refused") {
                // The next run refuses the same again.
                ASSERT_EQ(0, std::rename((path + aside).c_str(), path.c_str()));
                // Sets up the second round: the file has just gone back to its own name, and a
                // copy now fills .refused. The -a option copies a link as a link and a folder as a
                // folder and keeps the modes, so one command serves the three kinds.
                ASSERT_EQ(0, std::system(("cp -a '" + path + "' '" + path + aside + "'").c_str()));
            }
        }
        // Clears the names for the next case, which expects .refused to be free again. The star
        // stands outside the quotes so that the shell expands it, while the folder's name stays
        // quoted.
        ASSERT_EQ(0, std::system(("rm -rf '" + dir + "'/DemoState* '" + dir + "/elsewhere.txt'").c_str()));
    }
}

// A refused file that cannot be set aside is left alone, and the reader says
// that nothing is to be written over it.
TEST(DemoState, RefusedFileThatCannotBeSetAsideIsLeft) {
    const std::string dir = std::getenv("HOME");
    const std::string path = dir + "/DemoState.txt";
    std::ofstream(path) << "not a state\n";
    ASSERT_EQ(0, chmod(path.c_str(), 0600));
    std::ofstream(path + ".refused") << "earlier\n";
    // Fills .refused.1 to .refused.99, which with the plain .refused makes 100 names in use. With
    // these taken the reader gives up and reports REFUSED_LEFT in place of REFUSED.
    for (u32 n = 1; n < 100; ++n)
        std::ofstream(path + ".refused." + std::to_string(n)) << "earlier\n";
    DemoState state = Sample();
    std::string error;
    EXPECT_EQ(DemoStateRead(path, Sample().userId, &state, &error), DemoStateLoad::REFUSED_LEFT);
    EXPECT_NE(error.find("could not be set aside, so changes are not kept"), std::string::npos) << error;
    // The caller must still find the refused file unchanged under its own name; the result and the
    // message tell it not to write there.
    EXPECT_EQ(Slurp(path), "not a state\n");
    ExpectSame(state, Sample());
}

// A state whose file the next run would refuse, or read back otherwise, is
// not written: the file keeps the last state that reads back whole.
TEST(DemoState, StatesThatWouldNotReadBackAreNotWritten) {
    const std::string path = std::string(std::getenv("HOME")) + "/DemoState.txt";
    std::string error;
    // Puts a good file in place first. Each case then tries to replace it, and the comparison at
    // the end of the loop shows that it is still this one, byte for byte.
    ASSERT_TRUE(DemoStateWrite(path, Sample(), &error)) << error;
    const struct {
        const char* name;
        void (*change)(DemoState*);
        const char* why;
    } cases[] = {
        {"empty name", [](DemoState* s) { s->characters[0].name.clear(); }, "line 6: not \"<id>"},
        {"name that writes a line of its own", [](DemoState* s) { s->characters[0].name = u"Aria\nagreement = 1"; },
         "line 7: the agreement is given twice"},
        {"name with a space at its end", [](DemoState* s) { s->characters[0].name = u"Aria "; },
         "would not read back the same"},
        {"name with a zero", [](DemoState* s) { s->characters[0].name = std::u16string(u"Ar\0ia", 5); },
         "would not read back the same"},
        {"long name", [](DemoState* s) { s->characters[0].name = u"Twenty Characters Now"; },
         "longer than 19 characters"},
        {"names alike", [](DemoState* s) { s->characters[1].name = s->characters[0].name; }, "listed twice"},
        {"summary too long", [](DemoState* s) { s->characters[0].summary.assign(65, 1); }, "the summary"},
        {"prefs too long", [](DemoState* s) { s->accountPrefs.assign(2049, 1); }, "the preferences"},
        {"too many characters",
         [](DemoState* s) {
             // Adds 32 characters to the sample's two, which makes 34. Each has its own letter in
             // the name and its own second id byte, so the count is the first rule that can refuse
             // the state.
             for (u32 n = 0; n < DEMO_CHARACTERS_MAX; ++n)
                 s->characters.push_back({u"Hero " + std::u16string(1, char16_t(u'A' + n)), {0xD0, u8(n)}, 0, {}});
         },
         "more than 32 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DemoState state = Sample();
        c.change(&state);
        EXPECT_FALSE(DemoStateWrite(path, state, &error));
        EXPECT_NE(error.find("not writing " + path), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(Slurp(path), DemoStateFormat(Sample()));
    }
}

TEST(DemoState, WriteKeepsTheOldFileWhenItCannotReplaceIt) {
    // A folder of its own, so that its mode can be changed without touching HOME. It must not
    // exist before the test, or mkdir fails.
    const std::string dir = std::string(std::getenv("HOME")) + "/shared";
    ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
    const std::string path = dir + "/DemoState.txt";
    std::string error;
    ASSERT_TRUE(DemoStateWrite(path, Sample(), &error)) << error;
    // A folder others may write to holds no private file.
    ASSERT_EQ(0, chmod(dir.c_str(), 0777));
    // This state differs from the file and is valid in itself, so a write that went through would
    // show in the comparison below, and the folder's mode is the reason left for refusing.
    DemoState fewer = Sample();
    fewer.characters.clear();
    EXPECT_FALSE(DemoStateWrite(path, fewer, &error));
    EXPECT_NE(error.find("cannot write " + path), std::string::npos) << error;
    EXPECT_EQ(Slurp(path), DemoStateFormat(Sample()));
}

}  // namespace
