/*
 * Reads the account text into a DemoAccount and converts GUIDs and UTF-8 names for it and for the
 * state file. DemoAccountRead loads the file and passes its text to DemoAccountParse, which has
 * DemoParseLines cut it into trimmed key and value pairs and fills a local account from them. That
 * local account replaces the caller's only once the whole text has passed, so a failed parse
 * leaves the caller's account as it was. The built-in default account goes through the same
 * parser.
 */
#include "DemoAccount.h"

#include <cstdlib>
#include <cstring>

#include "Base/Os/OsMem.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Rtl/RtlStr.h"
#include "DemoLocal.h"

namespace {

// The position is the type number kept in secondFactor, so the order matters: "Totp" stands at 5,
// which is DEMO_SECOND_FACTOR_TOTP.
const char* const SECOND_FACTOR_NAMES[DEMO_SECOND_FACTORS] = {"None", "SMS", "Smartphone", "Vasco", "Email", "Totp"};

// Dropping '\r' lets files with CRLF line ends read the same as those with LF.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool SameIgnoringCase(const std::string& a, const char* b) {
    return StrCmpIA(a.c_str(), b) == 0;
}

// Changes the last two bytes of the user id, so the same account and list order give the same ids
// at each start. With the default account, whose id ends in 70 81, the first character's id ends
// in B4 80 and the second's in B4 83. Moving a character in the list changes its id.
void CharacterId(const u8 userId[16], u32 index, u8 id[16]) {
    std::memcpy(id, userId, 16);
    id[14] ^= 0xC4;
    id[15] ^= u8(index + 1);
}

}  // namespace

// The text must remain a whole account by the parser's rules, because a failed parse would leave
// the struct at its defaults.
DemoAccount DemoAccountDefault() {
    DemoAccount account;
    std::string error;
    DemoAccountParse("email = demo@orvane.example\n"
                     "password = quill demo\n"
                     "alias = Demo\n"
                     "user id = 6F3C2A10-5B7D-4E21-9A3B-2C4D5E6F7081\n"
                     "token = 0D9E8F7A-6B5C-4D3E-8F1A-2B3C4D5E6F70\n"
                     "second factor = none\n"
                     "character = Aria Quill\n"
                     "character = Tobin Reed\n",
                     &account, &error);
    return account;
}

bool DemoParseLines(const std::string& text, bool tabsAllowed, const DemoLineTaker& take, std::string* error) {
    size_t start = 0;
    // Blank and comment lines are counted too, so the number in a message is the one an editor
    // shows. An empty text runs no round and succeeds; the callers find out afterwards that
    // required keys are absent.
    for (u32 number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = Trim(text.substr(start, end - start));
        // Moved on before the tests below, as their continue would otherwise read the same line
        // again. After a last line without a newline, start is one past the size and ends the
        // loop.
        start = end + 1;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (line.empty() || line[0] == '#')
            continue;
        // The first '=' splits the line, so a value may hold more of them: "password = a=b" gives
        // "a=b".
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            return DemoFail(error, where + "not \"key = value\"");
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = Trim(line.substr(equals + 1));
        for (const char c : value) {
            // Where char is signed, bytes of multi-byte UTF-8 characters are negative and would
            // count as below a space without the cast.
            if ((unsigned char)c < ' ' && !(tabsAllowed && c == '\t'))
                return DemoFail(error, where + "a control character in the value");
        }
        if (!take(key, value, where))
            return false;
    }
    return true;
}

bool DemoAccountParse(const std::string& text, DemoAccount* account, std::string* error) {
    // A key given twice keeps its last value, except "character", which adds to the list.
    DemoAccount parsed;
    bool haveUserId = false, haveToken = false;
    const bool read = DemoParseLines(text, true, [&](const std::string& key, const std::string& value,
                                                     const std::string& where) {
        // The wide form serves the limits counted in UTF-16 units; the password's limit counts
        // UTF-8 bytes instead.
        std::u16string wide;
        if (!DemoTextFromUtf8(value, &wide))
            return DemoFail(error, where + "the value is not UTF-8 text");
        if (key == "email") {
            if (value.empty() || wide.size() > DEMO_EMAIL_MAX_CHARS)
                return DemoFail(error, where + "the e-mail is empty or longer than 63 characters");
            parsed.email = value;
        } else if (key == "password") {
            if (value.empty() || value.size() > DEMO_PASSWORD_MAX_BYTES)
                return DemoFail(error, where + "the password is empty or longer than 202 bytes");
            parsed.password = value;
        } else if (key == "alias") {
            if (value.empty() || wide.size() > DEMO_ALIAS_MAX_CHARS)
                return DemoFail(error, where + "the alias is empty or longer than 63 characters");
            parsed.alias = value;
        } else if (key == "user id") {
            if (!DemoGuidFromText(value, parsed.userId))
                return DemoFail(error, where + "the user id is not GUID text");
            // Records that the line was there, which the id's bytes alone could not show.
            haveUserId = true;
        } else if (key == "token") {
            if (!DemoGuidFromText(value, parsed.token))
                return DemoFail(error, where + "the token is not GUID text");
            haveToken = true;
        } else if (key == "second factor") {
            u32 type = 0;
            // Stops at the matching name's index, or at DEMO_SECOND_FACTORS when there is none;
            // "totp" gives 5.
            while (type < DEMO_SECOND_FACTORS && !SameIgnoringCase(value, SECOND_FACTOR_NAMES[type]))
                ++type;
            if (type == DEMO_SECOND_FACTORS)
                return DemoFail(error, where + "the second factor is none of None, SMS, Smartphone, Vasco, Email, Totp");
            parsed.secondFactor = type;
        } else if (key == "otp") {
            if (value.empty() || wide.size() > DEMO_OTP_MAX_CHARS)
                return DemoFail(error, where + "the one-time password is empty or longer than 32 characters");
            parsed.otp = value;
        } else if (key == "character") {
            if (wide.empty() || wide.size() > DEMO_CHARACTER_NAME_MAX_CHARS)
                return DemoFail(error, where + "the character name is empty or longer than 19 characters");
            // This cap also keeps index + 1 in CharacterId within one byte, so no two ids of the
            // list are equal.
            if (parsed.characters.size() == DEMO_CHARACTERS_MAX)
                return DemoFail(error, where + "more than 32 characters");
            for (const DemoCharacter& other : parsed.characters) {
                if (other.name == wide)
                    return DemoFail(error, where + "the character is listed twice");
            }
            // The id stays zero for now, since the user id line may come after the characters.
            parsed.characters.push_back({wide, {}});
        } else if (key == "character slots") {
            char* rest = nullptr;
            const unsigned long slots = std::strtoul(value.c_str(), &rest, 10);
            // An empty value would parse as 0, so it is tested by itself. "3x" leaves rest at the
            // "x", and "-1" wraps to a huge number that fails the limit.
            if (value.empty() || *rest || slots > DEMO_EXTRA_SLOTS_MAX)
                return DemoFail(error, where + "the character slots are not a number from 0 to 30");
            parsed.extraSlots = (u32)slots;
        } else {
            return DemoFail(error, where + "unknown key \"" + key + "\"");
        }
        return true;
    }, error);
    if (!read)
        return false;
    // Empty strings mean absent keys here, as the branches above refuse empty values.
    if (parsed.email.empty() || parsed.password.empty() || parsed.alias.empty() || !haveUserId || !haveToken)
        return DemoFail(error, "the account needs an email, a password, an alias, a user id and a token");
    // Tested after the last line so that the otp and second factor lines may come in either order.
    if (parsed.secondFactor != DEMO_SECOND_FACTOR_NONE && parsed.otp.empty())
        return DemoFail(error, "a second factor needs an otp line");
    for (u32 i = 0; i < parsed.characters.size(); ++i)
        CharacterId(parsed.userId, i, parsed.characters[i].id);
    *account = std::move(parsed);
    return true;
}

bool DemoAccountRead(const std::string& path, DemoAccount* account, std::string* error) {
    // UTF-16 never needs more units than UTF-8 has bytes, so one extra place for the terminator is
    // enough.
    std::u16string wide(path.size() + 1, u'\0');
    wide.resize(StrFromUtf8(wide.data(), path.c_str(), u32(wide.size())));
    OsFileData file{};
    // The file holds a password: only a private file of the user's, not through a link.
    switch (OsReadFileWhole(wide.c_str(), OS_READ_NO_FOLLOW | OS_READ_PRIVATE, DEMO_FILE_MAX_BYTES, &file)) {
        case OS_READ_OK:
            break;
        case OS_READ_NOT_FOUND:
            return DemoFail(error, "cannot open " + path + ": no such file");
        case OS_READ_NOT_PRIVATE:
            return DemoFail(error, path + " is not private to the user (mode 0600 in a folder of the user's)");
        case OS_READ_TOO_LARGE:
            return DemoFail(error, path + " is larger than 64 KiB");
        default:
            return DemoFail(error, "cannot read " + path + " as a regular file");
    }
    // Copied by length before the buffer is freed, so zero bytes in the file reach the parser
    // instead of cutting the text short.
    const std::string text((const char*)file.data, file.bytes);
    MemFree(file.data);
    if (!DemoAccountParse(text, account, error)) {
        // The parser's message names at most a line, so the path goes in front of it.
        if (error)
            *error = path + ": " + *error;
        return false;
    }
    return true;
}

const char* DemoSecondFactorName(u32 type) {
    return type < DEMO_SECOND_FACTORS ? SECOND_FACTOR_NAMES[type] : nullptr;
}

std::string DemoGuidText(const u8 bytes[16]) {
    GUID guid;
    std::memcpy(&guid, bytes, 16);
    // Room for the braced form of 38 characters and its terminator.
    wchar wide[40];
    GuidToString(guid, arrsize(wide), wide);
    return std::string(wide, wide + std::char_traits<char16_t>::length(wide));
}

bool DemoGuidFromText(const std::string& text, u8 bytes[16]) {
    GUID guid{};
    if (!GuidFromStringA(&guid, text.c_str()))
        return false;
    // Written only on success, as the GUID's bytes in memory; DemoGuidText copies them back the
    // same way, so the text and the bytes agree.
    std::memcpy(bytes, &guid, 16);
    return true;
}

// Characters by the string module's rules; the text must come back the same.
bool DemoTextFromUtf8(const std::string& text, std::u16string* out) {
    std::u16string wide(text.size() + 1, u'\0');
    const u32 chars = StrFromUtf8N(wide.data(), text.c_str(), u32(wide.size()), u32(text.size()));
    wide.resize(chars);
    // Cuts at the first null, which drops a counted terminator. A null inside the text shortens
    // the result as well, and the comparison below then fails.
    wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
    *out = wide;
    // The output is filled even when this is false; DemoStateRead uses it for a path without
    // looking at the result.
    return DemoTextToUtf8(wide) == text;
}

std::string DemoTextToUtf8(const std::u16string& text) {
    // Three bytes for each unit cover the worst case, since a surrogate pair needs four bytes for
    // its two units.
    std::string bytes(text.size() * 3 + 1, '\0');
    bytes.resize(StrToUtf8(bytes.data(), text.c_str(), u32(bytes.size())));
    bytes.resize(std::strlen(bytes.c_str()));
    return bytes;
}
