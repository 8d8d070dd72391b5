// The demo account file: a whole account with every key, the default, and
// the lines a reader must refuse with the line's number.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Tools/DemoAccount/DemoAccount.h"

namespace {

const std::string BASE =
    "email = demo@orvane.example\n"
    "password = p\n"
    "alias = Demo\n"
    "user id = 6F3C2A10-5B7D-4E21-9A3B-2C4D5E6F7081\n"
    "token = 0D9E8F7A-6B5C-4D3E-8F1A-2B3C4D5E6F70\n";

TEST(DemoAccount, WholeAccount) {
    // The text mixes in what a hand-edited file may hold: CRLF ends, a comment, a blank line,
    // spare blanks round a value and a lower-case GUID. The expected values show that the password
    // loses its outer blanks but keeps the inner ones, and that GUID text is written back in upper
    // case.
    const std::string text =
        "# the demo account\r\n"
        "\r\n"
        "email = Player@Orvane.example\r\n"
        "password =  two words and \xC3\xA9 \r\n"
        "alias = Main & <Alt>\r\n"
        "user id = 6f3c2a10-5b7d-4e21-9a3b-2c4d5e6f7081\r\n"
        "token = 0D9E8F7A-6B5C-4D3E-8F1A-2B3C4D5E6F70\r\n"
        "second factor = totp\r\n"
        "otp = 246810\r\n"
        "character = Aria Quill\r\n"
        "character = \xC3\x89lan\r\n"
        "character slots = 3\r\n";
    DemoAccount account;
    std::string error;
    ASSERT_TRUE(DemoAccountParse(text, &account, &error)) << error;
    EXPECT_EQ(account.email, "Player@Orvane.example");
    EXPECT_EQ(account.password, "two words and \xC3\xA9");
    EXPECT_EQ(account.alias, "Main & <Alt>");
    EXPECT_EQ(DemoGuidText(account.userId), "6F3C2A10-5B7D-4E21-9A3B-2C4D5E6F7081");
    EXPECT_EQ(DemoGuidText(account.token), "0D9E8F7A-6B5C-4D3E-8F1A-2B3C4D5E6F70");
    EXPECT_EQ(account.secondFactor, DEMO_SECOND_FACTOR_TOTP);
    EXPECT_STREQ(DemoSecondFactorName(account.secondFactor), "Totp");
    EXPECT_EQ(account.otp, "246810");
    ASSERT_EQ(account.characters.size(), 2u);
    // Names go from UTF-8 to UTF-16: the bytes C3 89 in the text become the one unit U+00C9.
    EXPECT_EQ(account.characters[0].name, u"Aria Quill");
    EXPECT_EQ(account.characters[1].name, u"\u00C9lan");
    // The two lines give no ids, yet the ids must differ. They are 16 raw bytes, so the length is
    // passed: a zero byte would otherwise end the comparison early.
    EXPECT_NE(std::string((const char*)account.characters[0].id, 16),
              std::string((const char*)account.characters[1].id, 16));
    EXPECT_EQ(account.extraSlots, 3u);

    const DemoAccount fallback = DemoAccountDefault();
    EXPECT_FALSE(fallback.email.empty());
    EXPECT_EQ(fallback.secondFactor, DEMO_SECOND_FACTOR_NONE);
    EXPECT_EQ(fallback.characters.size(), 2u);
}

TEST(DemoAccount, BadLinesAreRefused) {
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"empty", "", "needs an email"},
        {"no token", "email = a\npassword = p\nalias = A\nuser id = 6F3C2A10-5B7D-4E21-9A3B-2C4D5E6F7081\n",
         "needs an email"},
        {"no equals sign", BASE + "character Aria\n", "line 6: not \"key = value\""},
        {"unknown key", BASE + "level = 20\n", "line 6: unknown key \"level\""},
        {"bad GUID", "user id = {6F3C2A10-5B7D-4E21-9A3B-2C4D5E6F7081}\n", "line 1: the user id is not GUID text"},
        {"short GUID", "token = 0D9E8F7A-6B5C\n", "line 1: the token is not GUID text"},
        {"second factor without otp", BASE + "second factor = SMS\n", "a second factor needs an otp line"},
        {"unknown second factor", BASE + "second factor = pigeon\n", "line 6: the second factor is none of"},
        {"long character name", BASE + "character = Twenty Characters Now\n", "line 6: the character name"},
        {"character twice", BASE + "character = Aria\ncharacter = Aria\n", "line 7: the character is listed twice"},
        {"long password", BASE + "password = " + std::string(203, 'p') + "\n", "line 6: the password"},
        {"not UTF-8", BASE + "alias = \xFF\xFE\n", "line 6: the value is not UTF-8 text"},
        {"control character", BASE + "alias = a\x01z\n", "line 6: a control character"},
        {"slots not a number", BASE + "character slots = two\n", "line 6: the character slots"},
        {"too many slots", BASE + "character slots = 31\n", "line 6: the character slots"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DemoAccount account;
        // A marker put in before the call. If a refused parse had filled the account in part, or
        // cleared it, the marker would be gone.
        account.email = "kept";
        std::string error;
        EXPECT_FALSE(DemoAccountParse(c.text, &account, &error));
        // The expected text is a fragment, so a case pins the line number and the start of the
        // reason but not the wording after it.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(account.email, "kept");
    }
}

TEST(DemoAccount, ReadsARegularFileOnly) {
    // HOME must be set and hold neither name used here yet, since symlink fails when link.txt
    // exists.
    const std::string dir = std::getenv("HOME");
    const std::string path = dir + "/account.txt";
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
    // mode is set and the file is read.
    std::ofstream(path) << BASE << "character = Aria\n";
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    DemoAccount account;
    std::string error;
    ASSERT_TRUE(DemoAccountRead(path, &account, &error)) << error;
    EXPECT_EQ(account.characters.size(), 1u);

    // The link points at the file that was just read with success, so the link itself is the one
    // thing left to refuse.
    const std::string link = dir + "/link.txt";
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    EXPECT_FALSE(DemoAccountRead(link, &account, &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    EXPECT_FALSE(DemoAccountRead(dir + "/missing.txt", &account, &error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
    // It holds a password: a file others may read is refused.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    EXPECT_FALSE(DemoAccountRead(path, &account, &error));
    EXPECT_NE(error.find("is not private"), std::string::npos) << error;
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    std::ofstream(path, std::ios::app) << "bad line\n";
    EXPECT_FALSE(DemoAccountRead(path, &account, &error));
    EXPECT_NE(error.find(path + ": line 7"), std::string::npos) << error;
}

}  // namespace
