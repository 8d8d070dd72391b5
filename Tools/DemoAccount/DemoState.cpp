/*
 * Keeps the demo account's changing state in a text file of "key = value" lines, using the line
 * reader and text helpers of the account file. DemoStateFormat writes the text and DemoStateParse
 * reads it, so a change to a line's form has to be made in both. DemoStateWrite parses its own
 * text and compares the result with Same before it replaces the file. DemoStateRead moves a file
 * it refuses to another name, so that a later write cannot destroy it, and tells the caller
 * through its result whether that worked.
 */
#include "DemoState.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Base/Os/OsMem.h"
#include "Base/Os/OsSafeFile.h"
#include "DemoAccount.h"
#include "DemoLocal.h"

namespace {

// The names tried are ".refused", then ".refused.1" up to ".refused.99".
constexpr u32 ASIDE_NAMES_MAX = 100;

std::string Hex(const std::vector<u8>& bytes) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (const u8 b : bytes) {
        text += DIGITS[b >> 4];
        text += DIGITS[b & 15];
    }
    return text;
}

// Gives -1 for anything but a hex digit. Upper case is taken too, although Hex writes lower case
// only.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Empty text succeeds with no bytes, so a caller that needs some must test for that itself. After
// a bad digit the output holds the bytes before it and must be dropped.
bool FromHex(const std::string& text, u32 maxBytes, std::vector<u8>* bytes) {
    // The limit counts bytes, not digits: 64 bytes allow 128 digits.
    if (text.size() % 2 || text.size() / 2 > maxBytes)
        return false;
    bytes->clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes->push_back(u8(high << 4 | low));
    }
    return true;
}

// A decimal word without sign or spaces.
bool Word(const std::string& text, u32* value) {
    // Testing the digits first refuses "-1" and " 1", which strtoull would take. Ten digits are as
    // many as the largest u32 has, and far too few to overflow the 64-bit parse.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long parsed = std::strtoull(text.c_str(), nullptr, 10);
    // Ten digits can still be too many: 4294967295 passes and 4294967296 does not.
    if (parsed > 0xFFFFFFFFull)
        return false;
    *value = u32(parsed);
    return true;
}

// "<id> <status> <summary> <name>": the name last, as it may hold spaces.
bool ParseCharacter(const std::string& value, DemoStateCharacter* character, std::string* why) {
    // The first three words are cut off one by one, and at then stands on the name. In "<id> 3 -
    // Aria Quill" the fields are the id, "3" and "-", and the rest, "Aria Quill", is the name with
    // its space.
    std::string fields[3];
    size_t at = 0;
    for (std::string& field : fields) {
        const size_t space = value.find(' ', at);
        if (space == std::string::npos)
            return DemoFail(why, "not \"<id> <status> <summary> <name>\"");
        field = value.substr(at, space - at);
        at = value.find_first_not_of(' ', space);
        // Nothing follows this field, so there is no name; going on after the last field would
        // make the substr for the name throw.
        if (at == std::string::npos)
            return DemoFail(why, "not \"<id> <status> <summary> <name>\"");
    }
    if (!DemoGuidFromText(fields[0], character->id))
        return DemoFail(why, "the character id is not GUID text");
    if (!Word(fields[1], &character->status))
        return DemoFail(why, "the character status is not a number");
    // The '-' keeps the place of an empty summary. Without it the run of spaces would be skipped
    // as one gap, and the first word of the name would be read as hex. For '-' the summary is not
    // touched, so the caller has to pass a fresh character.
    if (fields[2] != "-" && (!FromHex(fields[2], DEMO_STATE_SUMMARY_MAX_BYTES, &character->summary) ||
                             character->summary.empty()))
        return DemoFail(why, "the summary is not '-' or up to 64 bytes in hex");
    if (!DemoTextFromUtf8(value.substr(at), &character->name))
        return DemoFail(why, "the character name is not UTF-8 text");
    if (character->name.empty() || character->name.size() > DEMO_CHARACTER_NAME_MAX_CHARS)
        return DemoFail(why, "the character name is empty or longer than 19 characters");
    return true;
}

// "<character id> <hero> <skill> <copy> ...": eight pairs.
bool ParseBar(const std::string& value, DemoStateBar* bar, std::string* why) {
    std::vector<std::string> words;
    for (size_t at = value.find_first_not_of(' '); at != std::string::npos; at = value.find_first_not_of(' ', at)) {
        // The last word has no space after it, so find gives npos and min turns that into the end
        // of the value. The next search then finds nothing and ends the loop.
        const size_t end = std::min(value.find(' ', at), value.size());
        words.push_back(value.substr(at, end - at));
        at = end;
    }
    // With eight hotkeys this is 18 words: the id, the hero and eight pairs. The exact count makes
    // the indexing below valid.
    if (words.size() != 2 + 2 * DEMO_STATE_HOTKEYS)
        return DemoFail(why, "not \"<character id> <hero> <skill> <copy> ...\" with eight skills");
    if (!DemoGuidFromText(words[0], bar->character))
        return DemoFail(why, "the character id is not GUID text");
    bool numbers = Word(words[1], &bar->hero);
    // Pair k is in words 2 + 2k and 3 + 2k, so the first is in words 2 and 3 and the last in 16
    // and 17. The loop ends at the first word that is not a number.
    for (u32 k = 0; numbers && k < DEMO_STATE_HOTKEYS; ++k)
        numbers = Word(words[2 + 2 * k], &bar->skills[k]) && Word(words[3 + 2 * k], &bar->copies[k]);
    if (!numbers)
        return DemoFail(why, "the hero, a skill or a copy is not a number");
    return true;
}

bool SameBar(const DemoStateBar& a, const DemoStateBar& b) {
    return !std::memcmp(a.character, b.character, 16) && a.hero == b.hero &&
           std::equal(a.skills, a.skills + DEMO_STATE_HOTKEYS, b.skills) &&
           std::equal(a.copies, a.copies + DEMO_STATE_HOTKEYS, b.copies);
}

// Compares each field that DemoStateFormat writes, with lists in order. A field added to the state
// must be added here and in SameBar if it belongs to a bar, or DemoStateWrite would not notice
// that it was lost.
bool Same(const DemoState& a, const DemoState& b) {
    // The sizes come first because this form of std::equal reads as many bars from b as a has.
    if (a.bars.size() != b.bars.size() || !std::equal(a.bars.begin(), a.bars.end(), b.bars.begin(), SameBar))
        return false;
    if (std::memcmp(a.userId, b.userId, 16) || a.acceptedEula != b.acceptedEula || a.accountPrefs != b.accountPrefs ||
        a.characters.size() != b.characters.size())
        return false;
    for (size_t i = 0; i < a.characters.size(); ++i) {
        const DemoStateCharacter& x = a.characters[i];
        const DemoStateCharacter& y = b.characters[i];
        if (x.name != y.name || std::memcmp(x.id, y.id, 16) || x.status != y.status || x.summary != y.summary)
            return false;
    }
    return true;
}

// Renames the file to the first free "<path>.refused" name; that name, or
// empty when none could be taken.
std::string SetAside(const std::string& path) {
    for (u32 n = 0; n < ASIDE_NAMES_MAX; ++n) {
        const std::string aside = path + ".refused" + (n ? "." + std::to_string(n) : "");
        std::error_code ec;
        // symlink_status looks at the link itself, so a link to nothing also counts as a taken
        // name; following it would make the name seem free, and the rename would replace the link.
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec)))
            continue;
        // Only the first free name is tried; if the rename to it fails, the file stays where it
        // was.
        return std::rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
    }
    return std::string();
}

}  // namespace

// The state file lies in the account file's folder: "demo/account.txt" gives "demo/" and the state
// file's name. A path without a slash gives the name alone, relative to the current folder.
std::string DemoStatePath(const std::string& accountPath) {
    const size_t slash = accountPath.rfind('/');
    return (slash == std::string::npos ? std::string() : accountPath.substr(0, slash + 1)) + DEMO_STATE_FILE_NAME;
}

std::string DemoStateFormat(const DemoState& state) {
    // The heading's lines start with '#', so DemoParseLines skips them.
    std::string text =
        "# The demo account's state, kept by the loopback auth server (OvServerPeer)\n"
        "# and replaced whole on each change. Delete it to start again from the\n"
        "# account file.\n";
    text += "user id = " + DemoGuidText(state.userId) + "\n";
    text += "agreement = " + std::to_string(state.acceptedEula) + "\n";
    for (const DemoStateCharacter& c : state.characters) {
        text += "character = " + DemoGuidText(c.id) + " " + std::to_string(c.status) + " " +
                (c.summary.empty() ? std::string("-") : Hex(c.summary)) + " " + DemoTextToUtf8(c.name) + "\n";
    }
    // Left out when empty; a text without the line reads back as empty preferences, so the
    // comparison before a write still holds.
    if (!state.accountPrefs.empty())
        text += "prefs = " + Hex(state.accountPrefs) + "\n";
    for (const DemoStateBar& bar : state.bars) {
        text += "bar = " + DemoGuidText(bar.character) + " " + std::to_string(bar.hero);
        // Skill before copy in each pair, the order in which ParseBar takes them.
        for (u32 k = 0; k < DEMO_STATE_HOTKEYS; ++k)
            text += " " + std::to_string(bar.skills[k]) + " " + std::to_string(bar.copies[k]);
        text += "\n";
    }
    return text;
}

bool DemoStateParse(const std::string& text, DemoState* state, std::string* error) {
    DemoState parsed;
    bool haveUserId = false, haveEula = false, havePrefs = false;
    // Tabs are refused here, unlike in the account file, so a name with a tab inside it cannot be
    // kept in the state.
    const bool read = DemoParseLines(text, false, [&](const std::string& key, const std::string& value,
                                                      const std::string& where) {
        std::string why;
        if (key == "user id") {
            // Keys that hold one value are refused when repeated, where the account file lets the
            // last one win.
            if (haveUserId || !DemoGuidFromText(value, parsed.userId))
                return DemoFail(error, where + "the user id is given twice or is not GUID text");
            haveUserId = true;
        } else if (key == "agreement") {
            if (haveEula || !Word(value, &parsed.acceptedEula))
                return DemoFail(error, where + "the agreement is given twice or is not a number");
            haveEula = true;
        } else if (key == "character") {
            DemoStateCharacter character;
            if (!ParseCharacter(value, &character, &why))
                return DemoFail(error, where + why);
            if (parsed.characters.size() == DEMO_CHARACTERS_MAX)
                return DemoFail(error, where + "more than 32 characters");
            for (const DemoStateCharacter& other : parsed.characters) {
                // Either one alone is enough to refuse the line: two characters may share neither
                // a name nor an id.
                if (other.name == character.name || !std::memcmp(other.id, character.id, 16))
                    return DemoFail(error, where + "a character's name or id is listed twice");
            }
            parsed.characters.push_back(std::move(character));
        } else if (key == "bar") {
            DemoStateBar bar;
            if (!ParseBar(value, &bar, &why))
                return DemoFail(error, where + why);
            if (parsed.bars.size() == DEMO_STATE_BARS_MAX)
                return DemoFail(error, where + "more than " + std::to_string(DEMO_STATE_BARS_MAX) + " bars");
            for (const DemoStateBar& other : parsed.bars) {
                // A character may have several bars, one for each hero; only the pair of both must
                // be unique.
                if (!std::memcmp(other.character, bar.character, 16) && other.hero == bar.hero)
                    return DemoFail(error, where + "a bar of that character and hero is listed twice");
            }
            parsed.bars.push_back(bar);
        } else if (key == "prefs") {
            if (havePrefs || !FromHex(value, DEMO_STATE_PREFS_MAX_BYTES, &parsed.accountPrefs))
                return DemoFail(error, where + "the preferences are given twice or are not up to 2048 bytes in hex");
            havePrefs = true;
        } else {
            return DemoFail(error, where + "unknown key \"" + key + "\"");
        }
        return true;
    }, error);
    if (!read)
        return false;
    // Characters, bars and preferences may be absent, as a state without them is whole.
    if (!haveUserId || !haveEula)
        return DemoFail(error, "the state needs a user id and an agreement line");
    *state = std::move(parsed);
    return true;
}

// The state is written only for LOADED, and the error is set only when a file is refused. A
// missing file gives NONE without a message, because starting without a state is normal.
DemoStateLoad DemoStateRead(const std::string& path, const u8 userId[16], DemoState* state, std::string* error) {
    std::u16string wide;
    DemoTextFromUtf8(path, &wide);
    OsFileData file{};
    std::string why;
    // Only a private file of the user's, not through a link: what others
    // could write is not taken as the account's.
    switch (OsReadFileWhole(wide.c_str(), OS_READ_NO_FOLLOW | OS_READ_PRIVATE, DEMO_STATE_FILE_MAX_BYTES, &file)) {
        case OS_READ_OK: {
            const std::string text((const char*)file.data, file.bytes);
            MemFree(file.data);
            DemoState parsed;
            // This break leaves the switch with why filled, and so goes on to setting the file
            // aside, as the other refusals do.
            if (!DemoStateParse(text, &parsed, &why))
                break;
            // A well-formed file of another account is set aside too; left in place, it would be
            // replaced by this account's next write.
            if (std::memcmp(parsed.userId, userId, 16) != 0) {
                why = "it is the state of another account (user id " + DemoGuidText(parsed.userId) + ")";
                break;
            }
            *state = std::move(parsed);
            return DemoStateLoad::LOADED;
        }
        case OS_READ_NOT_FOUND:
            return DemoStateLoad::NONE;
        case OS_READ_NOT_PRIVATE:
            why = "it is not private to the user (mode 0600 in a folder of the user's)";
            break;
        case OS_READ_TOO_LARGE:
            why = "it is larger than 64 KiB";
            break;
        default:
            why = "it is not a regular file that can be read";
            break;
    }
    // Reached only by refusals, since a loaded file and a missing one have returned above.
    const std::string aside = SetAside(path);
    DemoFail(error, path + " was not read: " + why + "; " +
                    (aside.empty() ? std::string("it could not be set aside, so changes are not kept")
                                   : "it is kept as " + aside) +
                    ", and the account starts from its account file");
    // REFUSED_LEFT means that the refused file is still at the path. The message says that changes
    // are not kept, so the caller must not write there in this case.
    return aside.empty() ? DemoStateLoad::REFUSED_LEFT : DemoStateLoad::REFUSED;
}

bool DemoStateWrite(const std::string& path, const DemoState& state, std::string* error) {
    const std::string text = DemoStateFormat(state);
    // Only what the next run takes back the same: a file it would refuse
    // would lose every change in it.
    DemoState again;
    std::string why;
    // A name with a space at its end shows why both tests are needed: its line parses, but
    // trimming drops the space and Same finds the difference. In that case why is empty, and the
    // message below gives its own reason.
    if (!DemoStateParse(text, &again, &why) || !Same(again, state))
        return DemoFail(error, "not writing " + path + ": its file cannot hold the state (" +
                               (why.empty() ? std::string("a name would not read back the same") : why) + ")");
    // Mode 0600 lets only the owner read and write the file, in keeping with the private file that
    // DemoStateRead asks for.
    if (!OsReplacePrivateFile(path.c_str(), text.data(), text.size(), 0600))
        return DemoFail(error, "cannot write " + path + ": " + std::strerror(errno));
    return true;
}
