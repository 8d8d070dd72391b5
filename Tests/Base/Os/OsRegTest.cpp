// Registry keys and values in the settings file: types kept apart, keys
// compared ignoring case, no machine-wide root, and a damaged file read as
// far as it goes.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "Base/Os/OsPath.h"
#include "Base/Os/OsReg.h"
#include "Base/Rtl/RtlStr.h"

namespace {

std::string SettingsFile() {
    wchar dir[MAX_PATH];
    PathGetConfigDir(dir, MAX_PATH);
    char utf8[MAX_PATH * 3];
    StrToUtf8(utf8, dir, sizeof(utf8));
    return std::string(utf8) + "Settings";
}

TEST(OsReg, ValuesKeepTheirTypeAndKeysIgnoreCase) {
    HKEY key = OsRegCreateKey(HKEY_CURRENT_USER, u"Software\\Test\\Reg", KEY_ALL_ACCESS);
    ASSERT_TRUE(key);
    EXPECT_TRUE(OsRegSetString(key, u"Text", u"a\tb\\c\nd \u00e9"));
    EXPECT_TRUE(OsRegSetDword(key, u"Number", 4000000000u));
    OsRegCloseKey(key);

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
    EXPECT_EQ(0u, OsRegGetDword(key, u"Text", &number));
    EXPECT_EQ(0u, number);
    // A cut string.
    OsRegGetString(key, u"Text", 4, text);
    EXPECT_EQ(std::u16string(u"a\tb"), text);
    OsRegDeleteValue(key, u"Text");
    OsRegGetString(key, u"Text", arrsize(text), text);
    EXPECT_EQ(std::u16string(), text);
    OsRegCloseKey(key);

    // A key with a subkey stays; without it, it goes with its values.
    EXPECT_EQ(ENOTEMPTY, OsRegDeleteKey(HKEY_CURRENT_USER, u"Software\\Test"));
    HKEY parent = OsRegOpenKey(HKEY_CURRENT_USER, u"Software\\Test", KEY_READ);
    EXPECT_TRUE(parent);
    OsRegCloseKey(parent);
    EXPECT_EQ(0, OsRegDeleteKey(HKEY_CURRENT_USER, u"Software\\Test\\Reg"));
    // Parents exist only while a subkey does.
    EXPECT_EQ(ENOENT, OsRegDeleteKey(HKEY_CURRENT_USER, u"Software\\Test"));
    EXPECT_FALSE(OsRegOpenKey(HKEY_CURRENT_USER, u"Software\\Test\\Reg", KEY_READ));
}

TEST(OsReg, NullKeysAndTheMachineRootGiveNothing) {
    EXPECT_FALSE(OsRegCreateKey(HKEY_LOCAL_MACHINE, u"Software\\Test", KEY_ALL_ACCESS));
    EXPECT_FALSE(OsRegOpenKey(HKEY_CURRENT_USER, u"", KEY_READ));
    u32 number = 9;
    EXPECT_EQ(0u, OsRegGetDword(nullptr, u"X", &number));
    EXPECT_EQ(9u, number);
    EXPECT_FALSE(OsRegSetString(nullptr, u"X", u"y"));
    wchar text[8] = u"x";
    OsRegGetString(nullptr, u"X", arrsize(text), text);
    EXPECT_EQ(std::u16string(), text);

    HKEY key = OsRegCreateKey(HKEY_CURRENT_USER, u"Software\\Prog", KEY_ALL_ACCESS);
    ASSERT_TRUE(key);
    OsRegSetString(key, u"Value", u"user");
    OsRegCloseKey(key);
    OsRegGetProgramString(u"Prog", u"Value", text, arrsize(text));
    EXPECT_EQ(std::u16string(u"user"), text);
    OsRegGetProgramString(u"None", u"Value", text, arrsize(text));
    EXPECT_EQ(std::u16string(), text);
    EXPECT_EQ(0, OsRegDeleteKey(HKEY_CURRENT_USER, u"Software\\Prog"));
}

TEST(OsReg, BadLinesAreDroppedAndTheRestIsKept) {
    std::ofstream(SettingsFile()) << "# Orvane settings\nK\tGood\nS\tGood\tA\tkept\nX\tnonsense\nS\tGood\tB\n"
                                     "D\tGood\tN\t12x\nS\tGood\tC\tbad\\q escape\nD\tGood\tM\t5\n";
    std::filesystem::permissions(SettingsFile(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    HKEY key = OsRegOpenKey(HKEY_CURRENT_USER, u"Good", KEY_READ);
    ASSERT_TRUE(key);
    wchar text[16];
    u32 number = 0;
    OsRegGetString(key, u"A", arrsize(text), text);
    EXPECT_EQ(std::u16string(u"kept"), text);
    EXPECT_EQ(0u, OsRegGetDword(key, u"N", &number));
    EXPECT_EQ(1u, OsRegGetDword(key, u"M", &number));
    EXPECT_EQ(5u, number);
    OsRegCloseKey(key);
    // The last key gone, the file goes too.
    EXPECT_EQ(0, OsRegDeleteKey(HKEY_CURRENT_USER, u"Good"));
    EXPECT_FALSE(std::ifstream(SettingsFile()).good());
}

}  // namespace
