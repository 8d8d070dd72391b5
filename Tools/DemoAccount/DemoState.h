// What the loopback auth server keeps of the demo account between runs: the
// character list as the player left it (made, renamed, deleted), the user
// agreement's version accepted last and the account's stored preferences.
// One small text file beside the account file, private to the user and
// replaced whole on each change; lines are "key = value", '#' starts a
// comment line:
//
//   user id = XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX   the account it belongs to
//   agreement = 3
//   character = <id GUID> <status> <summary hex or -> <name>   in list order
//   prefs = <hex>
//   bar = <character id GUID> <hero> <skill> <copy> ... (eight pairs)
//     a character's skill bar (hero 0) or one of its heroes' bars as the
//     player last arranged it
//
// A file that is not whole, or belongs to another account, is never taken in
// part: it is set aside under another name, and the account starts from its
// account file.
#pragma once

#include <string>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

constexpr u32 DEMO_STATE_SUMMARY_MAX_BYTES = 64;
constexpr u32 DEMO_STATE_PREFS_MAX_BYTES = 2048;
constexpr u32 DEMO_STATE_FILE_MAX_BYTES = 64 * 1024;
// The file's name, in the account file's folder.
#define DEMO_STATE_FILE_NAME "DemoState.txt"

struct DemoStateCharacter {
    std::u16string name;
    u8 id[16] = {};
    u32 status = 0;
    std::vector<u8> summary;  // empty: the demo's summary of its place in the list
};

constexpr u32 DEMO_STATE_HOTKEYS = 8;
constexpr u32 DEMO_STATE_BARS_MAX = 256;
struct DemoStateBar {
    u8 character[16] = {};
    u32 hero = 0;  // 0: the character's own bar
    u32 skills[DEMO_STATE_HOTKEYS] = {};
    u32 copies[DEMO_STATE_HOTKEYS] = {};
};

struct DemoState {
    u8 userId[16] = {};
    u32 acceptedEula = 0;
    std::vector<DemoStateCharacter> characters;
    std::vector<u8> accountPrefs;
    std::vector<DemoStateBar> bars;  // one per character and hero
};

// The state file beside the account file.
std::string DemoStatePath(const std::string& accountPath);
std::string DemoStateFormat(const DemoState& state);
// False with a message naming the line when the text is not a whole state.
bool DemoStateParse(const std::string& text, DemoState* state, std::string* error);

enum class DemoStateLoad : u32 {
    NONE,     // no state file yet
    LOADED,
    REFUSED,       // error says why, and where the file was set aside
    REFUSED_LEFT,  // refused, and could not be set aside: it must not be written over
};
// Reads the state of the account with this user id. A file that cannot be
// read whole, is not private to the user, or is another account's is renamed
// to "<path>.refused" (".refused.1" and on when that is taken), so that the
// next write does not lose it. In every case but LOADED the state is left
// as it was.
DemoStateLoad DemoStateRead(const std::string& path, const u8 userId[16], DemoState* state, std::string* error);
// Replaces the file whole (a new private file renamed over it): a failed
// write leaves what it held. A state that would not read back the same (a
// name the file cannot hold, more than it takes) is not written.
bool DemoStateWrite(const std::string& path, const DemoState& state, std::string* error);
