// Registry keys and values in the settings file: types kept apart, keys
// compared ignoring case, no machine-wide root, and a damaged file read as
// far as it goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "Base/Os/OsPath.h"
#include "Base/Os/OsReg.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "TestFile.h"

namespace {

// The config folder's path must end in a slash, since the file name is joined on with nothing
// between. Three UTF-8 bytes per UTF-16 unit is enough room: a surrogate pair takes four bytes but
// fills two units.
std::string SettingsFile() {
    wchar dir[MAX_PATH];
    PathGetConfigDir(dir, MAX_PATH);
    char utf8[MAX_PATH * 3];
    StrToUtf8(utf8, dir, sizeof(utf8));
    return std::string(utf8) + "Settings";
}

std::string ReadText(const std::string& path) {
    return TestReadFile(path);
}

TEST(OsReg, ValuesKeepTheirTypeAndKeysIgnoreCase) {
    HKEY key = OsRegCreateKey(HKEY_CURRENT_USER, u"Software\\Test\\Reg", KEY_ALL_ACCESS);
    ASSERT_TRUE(key);
    // Tab, newline and backslash are the characters the settings file uses to part fields, end
    // records and start escapes, so the value comes back whole only if they are escaped on the way
    // out.
    EXPECT_TRUE(OsRegSetString(key, u"Text", u"a\tb\\c\nd \u00e9"));
    // Above 2147483647, so a trip through a signed 32-bit number would show.
    EXPECT_TRUE(OsRegSetDword(key, u"Number", 4000000000u));
    OsRegCloseKey(key);

    // Another case, forward slashes and a trailing slash must all lead to the key made above.
    key = OsRegOpenKey(HKEY_CURRENT_USER, u"software/TEST/reg/", KEY_READ);
    ASSERT_TRUE(key);
    wchar text[64];
    u32 number = 7;
    OsRegGetString(key, u"text", arrsize(text), text);
    EXPECT_EQ(std::u16string(u"a\tb\\c\nd \u00e9"), text);
    EXPECT_EQ(1u, OsRegGetDword(key, u"NUMBER", &number));
    EXPECT_EQ(4000000000u, number);
    // Each type read as the other is empty.
    OsRegGetString(key, u"Number", arrsize(text), text);
    EXPECT_EQ(std::u16string(), text);
    // number still holds 4000000000 here, so the zero below shows that a failed read through a
    // valid key clears the result.
    EXPECT_EQ(0u, OsRegGetDword(key, u"Text", &number));
    EXPECT_EQ(0u, number);
    // A cut string.
    OsRegGetString(key, u"Text", 4, text);
    // The size counts the terminator: 4 units leave room for "a", the tab and "b".
    EXPECT_EQ(std::u16string(u"a\tb"), text);
    OsRegDeleteValue(key, u"Text");
    OsRegGetString(key, u"Text", arrsize(text), text);
    EXPECT_EQ(std::u16string(), text);
    OsRegCloseKey(key);

    // A key with a subkey stays; without it, it goes with its values.
    EXPECT_EQ(ENOTEMPTY, OsRegDeleteKey(HKEY_CURRENT_USER, u"Software\\Test"));
    // This key was not created by name; it exists because its subkey does.
    HKEY parent = OsRegOpenKey(HKEY_CURRENT_USER, u"Software\\Test", KEY_READ);
    EXPECT_TRUE(parent);
    OsRegCloseKey(parent);
    // Deleting answers 0 for success and an errno value otherwise, so the result must not be read
    // as a bool.
    EXPECT_EQ(0, OsRegDeleteKey(HKEY_CURRENT_USER, u"Software\\Test\\Reg"));
    // Parents exist only while a subkey does.
    EXPECT_EQ(ENOENT, OsRegDeleteKey(HKEY_CURRENT_USER, u"Software\\Test"));
    EXPECT_FALSE(OsRegOpenKey(HKEY_CURRENT_USER, u"Software\\Test\\Reg", KEY_READ));
}

// Settings that another user could have written (the install record among
// them) are not used: a settings folder others may write to, or a link to
// one, is neither read nor written, and each refusal names the folder.
TEST(OsReg, ASettingsFolderOthersMayWriteIsRefused) {
    // Stored while the folder is still private, so that the empty reads below come from the
    // refusal and not from a missing value.
    HKEY key = OsRegCreateKey(HKEY_CURRENT_USER, u"Software\\Installed", KEY_ALL_ACCESS);
    ASSERT_TRUE(key);
    ASSERT_TRUE(OsRegSetString(key, u"Path", u"/prog/Ov"));
    OsRegCloseKey(key);
    const std::string file = SettingsFile();
    // Cut before the last slash, because rename, symlink and unlink below must act on the folder's
    // own name.
    const std::string folder = file.substr(0, file.rfind('/'));
    const std::string real = folder + ".real";
    const std::string settings = ReadText(file);

    // The second round moves the folder aside and puts a link in its place, so the mode under test
    // is that of the folder behind the link.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a link to a folder open to all" : "a folder open to all");
        if (linked) {
            ASSERT_EQ(0, rename(folder.c_str(), real.c_str()));
            ASSERT_EQ(0, symlink(real.c_str(), folder.c_str()));
        }
        ASSERT_EQ(0, chmod(linked ? real.c_str() : folder.c_str(), 0777));
        LogQueue* queue = LogQueueCreate(0);
        for (int read = 0; read < 3; ++read) {
            // Starting from "x" proves that a refused read empties the buffer instead of leaving
            // it alone.
            wchar path[64] = u"x";
            OsRegGetProgramString(u"Installed", u"Path", path, arrsize(path));
            EXPECT_EQ(std::u16string(), path);
        }
        key = OsRegCreateKey(HKEY_CURRENT_USER, u"Software\\Other", KEY_ALL_ACCESS);
        EXPECT_FALSE(key);
        // The key is null when the refusal works, so closing must accept null.
        OsRegCloseKey(key);
        std::vector<std::u16string> lines;
        int severity = 0;
        while (const wchar* text = LogQueueGet(queue, &severity))
            lines.emplace_back(text);
        LogQueueDestroy(queue);
        // An empty list would pass the loop below without checking anything.
        ASSERT_FALSE(lines.empty());
        for (const std::u16string& line : lines) {
            // The path is widened byte by byte, which matches the logged text only while the
            // folder's name is ASCII.
            EXPECT_NE(std::u16string::npos,
                      line.find(std::u16string(folder.begin(), folder.end()) +
                                u" belongs to another user or others may write to it"))
                << std::string(line.begin(), line.end());
        }
        EXPECT_EQ(settings, ReadText(file)) << "the settings were written";

        ASSERT_EQ(0, chmod(linked ? real.c_str() : folder.c_str(), 0700));
        if (linked) {
            // The link goes first: a folder cannot be renamed onto a name held by a symbolic link.
            ASSERT_EQ(0, unlink(folder.c_str()));
            ASSERT_EQ(0, rename(real.c_str(), folder.c_str()));
        }
        // Private again, the record is back.
        wchar path[64];
        // The same process reads the value again, so a refusal must not be remembered once the
        // folder is private.
        OsRegGetProgramString(u"Installed", u"Path", path, arrsize(path));
        EXPECT_EQ(std::u16string(u"/prog/Ov"), path);
    }
    EXPECT_EQ(0, OsRegDeleteKey(HKEY_CURRENT_USER, u"Software\\Installed"));
}

// Settings hold no secret: a file others may read is used. One that another
// user could have written is not, nor replaced by a write; each refusal is
// said in the log and, once for all the reads, on standard error.
TEST(OsReg, SettingsOthersMayReadAreUsedAndOnesOthersMayWriteAreNot) {
    const std::string file = SettingsFile();
    // Fields are parted by tabs: K names a key, S gives a key, a value name and its text.
    const std::string text = "# Orvane settings\nK\tPortal\nS\tPortal\tCa\t/certs/ca.pem\n";
    const struct {
        mode_t mode;
        bool otherOwner;
        // Expected for reading and for writing alike. A write bit for group or others, or another
        // owner, rules the file out. 0444 has no write bit at all, yet creating a key must still
        // succeed.
        bool used;
    } cases[] = {
        {0600, false, true},  {0644, false, true},  {0640, false, true},  {0604, false, true},
        {0444, false, true},  {0664, false, false}, {0620, false, false}, {0602, false, false},
        {0666, false, false}, {0600, true, false},  {0644, true, false},
    };
    for (const auto& c : cases) {
        if (c.otherOwner && geteuid() != 0)
            continue;  // only root may give a file away
        char mode[8];
        std::snprintf(mode, sizeof(mode), "%03o", (unsigned)c.mode);
        SCOPED_TRACE(std::string(mode) + (c.otherOwner ? " another user's" : ""));
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the first read. The chmod then sets the exact mode whatever the umask left.
        std::ofstream(file) << text;
        ASSERT_EQ(0, chmod(file.c_str(), c.mode));
        if (c.otherOwner) {
            ASSERT_EQ(0, chown(file.c_str(), 1, 1));
        }
        // Capturing starts before the first read, since that is when the message may be printed.
        testing::internal::CaptureStderr();
        LogQueue* queue = LogQueueCreate(0);
        // Several reads in a row, to show that standard error gets one line and not three.
        for (int read = 0; read < 3; ++read) {
            HKEY key = OsRegOpenKey(HKEY_CURRENT_USER, u"Portal", KEY_READ);
            wchar ca[32] = u"x";
            OsRegGetString(key, u"Ca", arrsize(ca), ca);
            EXPECT_EQ(std::u16string(c.used ? u"/certs/ca.pem" : u""), ca);
            OsRegCloseKey(key);
        }
        HKEY other = OsRegCreateKey(HKEY_CURRENT_USER, u"Other", KEY_ALL_ACCESS);
        EXPECT_EQ(c.used, other != nullptr);
        OsRegCloseKey(other);
        std::string lines;
        int severity = 0;
        while (const wchar* line = LogQueueGet(queue, &severity)) {
            if (severity == LOG_ERROR)
                lines += std::string(line, line + StrLen(line)) + "\n";
        }
        LogQueueDestroy(queue);
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.used) {
            EXPECT_EQ("", lines);
            EXPECT_EQ("", said);
        } else {
            const std::string why =
                file + " belongs to another user or others may write to it (mode " + std::string(mode) + ")";
            EXPECT_NE(std::string::npos, lines.find("others may write to it (mode " + std::string(mode) + ")"))
                << lines;
            EXPECT_NE(std::string::npos, said.find(why)) << said;
            // Refused cases follow one another, as 0664 and 0620 do, and each expects its own
            // line, so the message cannot be held back for the life of the process.
            EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << said;
            EXPECT_EQ(text, ReadText(file)) << "the settings were replaced";
        }
        // The next case needs a new file: without root, a 0444 one could not be opened for
        // writing.
        ASSERT_EQ(0, unlink(file.c_str()));
    }
}

TEST(OsReg, NullKeysAndTheMachineRootGiveNothing) {
    EXPECT_FALSE(OsRegCreateKey(HKEY_LOCAL_MACHINE, u"Software\\Test", KEY_ALL_ACCESS));
    EXPECT_FALSE(OsRegOpenKey(HKEY_CURRENT_USER, u"", KEY_READ));
    u32 number = 9;
    EXPECT_EQ(0u, OsRegGetDword(nullptr, u"X", &number));
    // A null key leaves the number untouched, unlike a failed read through a valid key, which sets
    // it to 0. The string read below does empty its buffer.
    EXPECT_EQ(9u, number);
    EXPECT_FALSE(OsRegSetString(nullptr, u"X", u"y"));
    wchar text[8] = u"x";
    OsRegGetString(nullptr, u"X", arrsize(text), text);
    EXPECT_EQ(std::u16string(), text);

    HKEY key = OsRegCreateKey(HKEY_CURRENT_USER, u"Software\\Prog", KEY_ALL_ACCESS);
    ASSERT_TRUE(key);
    OsRegSetString(key, u"Value", u"user");
    OsRegCloseKey(key);
    // The program's name is looked up below "Software", so "Prog" finds the key just made.
    OsRegGetProgramString(u"Prog", u"Value", text, arrsize(text));
    EXPECT_EQ(std::u16string(u"user"), text);
    OsRegGetProgramString(u"None", u"Value", text, arrsize(text));
    EXPECT_EQ(std::u16string(), text);
    EXPECT_EQ(0, OsRegDeleteKey(HKEY_CURRENT_USER, u"Software\\Prog"));
}

TEST(OsReg, BadLinesAreDroppedAndTheRestIsKept) {
    // Between the good lines stand an unknown record letter, a string without its value field, a
    // number with a letter after its digits and an unknown escape. M comes last, so reading it
    // proves that parsing went on past them all.
    std::ofstream(SettingsFile()) << "# Orvane settings\nK\tGood\nS\tGood\tA\tkept\nX\tnonsense\nS\tGood\tB\n"
                                     "D\tGood\tN\t12x\nS\tGood\tC\tbad\\q escape\nD\tGood\tM\t5\n";
    // Replaces the whole mode with 0600. Under a umask of 002 the new file would be 0664, which is
    // refused for its group write bit.
    std::filesystem::permissions(SettingsFile(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    HKEY key = OsRegOpenKey(HKEY_CURRENT_USER, u"Good", KEY_READ);
    ASSERT_TRUE(key);
    wchar text[16];
    u32 number = 0;
    OsRegGetString(key, u"A", arrsize(text), text);
    EXPECT_EQ(std::u16string(u"kept"), text);
    // "12x" must not be taken as 12.
    EXPECT_EQ(0u, OsRegGetDword(key, u"N", &number));
    EXPECT_EQ(1u, OsRegGetDword(key, u"M", &number));
    EXPECT_EQ(5u, number);
    OsRegCloseKey(key);
    // The last key gone, the file goes too.
    EXPECT_EQ(0, OsRegDeleteKey(HKEY_CURRENT_USER, u"Good"));
    EXPECT_FALSE(std::ifstream(SettingsFile()).good());
}

}  // namespace
