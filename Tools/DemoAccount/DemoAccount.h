// The local demo's account: one small text file that the loopback portal and
// the auth peer both read, so that the portal's token, the auth server's
// login and the character list agree. Lines are "key = value" (spaces around
// the value are dropped), '#' starts a comment line:
//
//   email = demo@orvane.example
//   password = ...
//   alias = Demo              the game account's alias at the portal
//   user id = XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX
//   token = XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX
//   second factor = none      or SMS, Smartphone, Vasco, Email, Totp
//   otp = 123456              the one-time password, with a second factor
//   character = Aria Quill    one line per character, in list order
//   character slots = 2       slots beyond the two every account has
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

// Limits of what the client sends and shows.
constexpr u32 DEMO_EMAIL_MAX_CHARS = 63;
constexpr u32 DEMO_PASSWORD_MAX_BYTES = 202;  // UTF-8
constexpr u32 DEMO_ALIAS_MAX_CHARS = 63;
constexpr u32 DEMO_OTP_MAX_CHARS = 32;
constexpr u32 DEMO_CHARACTER_NAME_MAX_CHARS = 19;
constexpr u32 DEMO_CHARACTERS_MAX = 32;
constexpr u32 DEMO_EXTRA_SLOTS_MAX = 30;
constexpr u32 DEMO_FILE_MAX_BYTES = 64 * 1024;

// Second-factor types, as the portal names them.
enum : u32 {
    DEMO_SECOND_FACTOR_NONE = 0,
    DEMO_SECOND_FACTOR_TOTP = 5,
    DEMO_SECOND_FACTORS = 6,
};

struct DemoCharacter {
    std::u16string name;
    u8 id[16];  // made from the user id and the character's place in the list
};

struct DemoAccount {
    std::string email;
    std::string password;
    std::string alias;
    u8 userId[16] = {};
    u8 token[16] = {};
    u32 secondFactor = DEMO_SECOND_FACTOR_NONE;
    std::string otp;
    std::vector<DemoCharacter> characters;
    u32 extraSlots = 0;
};

// The account of the tests and of a peer started without a file.
DemoAccount DemoAccountDefault();
// False with a message naming the line when the text is not a whole account.
bool DemoAccountParse(const std::string& text, DemoAccount* account, std::string* error);
// The "key = value" lines of a demo file, each trimmed; blank lines and '#'
// comments are skipped, and a value holds no control character (a tab only
// where tabs are allowed). take gets each line's key and value and the
// line's name for its errors ("line N: "); false, with the error, at the
// first line that is not such a line or that take refuses.
using DemoLineTaker = std::function<bool(const std::string& key, const std::string& value, const std::string& where)>;
bool DemoParseLines(const std::string& text, bool tabsAllowed, const DemoLineTaker& take, std::string* error);
// Reads the file (not through a symbolic link) and parses it.
bool DemoAccountRead(const std::string& path, DemoAccount* account, std::string* error);
// "None" to "Totp"; null outside the table.
const char* DemoSecondFactorName(u32 type);
// The GUID text of 16 bytes, as the portal writes ids and tokens.
std::string DemoGuidText(const u8 bytes[16]);
// The 16 bytes of GUID text; false when it is not.
bool DemoGuidFromText(const std::string& text, u8 bytes[16]);
// UTF-8 text as the string module reads it; false when it is not UTF-8.
bool DemoTextFromUtf8(const std::string& text, std::u16string* out);
std::string DemoTextToUtf8(const std::u16string& text);
