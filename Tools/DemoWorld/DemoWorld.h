// The local demo's world: the maps the loopback game server serves, where the
// player starts on each, the NPCs that walk there, and the teams, score lines
// and observable matches it tells the client of. One record a line,
// "key = value" ('#' starts a comment line); a line's fields are words and
// numbers (decimal or 0x hex), and a text with spaces stands in double quotes.
//
//   map = 1 file 0x20001 spawn 2048 2048 facing 64 district 1
//       [kind 0|1] [game N] [player N] [agent N]
//     starts a map's section: its file id, the player's spawn point and facing
//     byte (0 to 255 is one turn), the district; the map's kind (0 outpost,
//     1 game map), the game type a connect to it names, the player's number
//     and the id of the player's agent. The lines below it, up to the next
//     map line, belong to that map.
//   npc = 12 class 0x20000003 radius 24 max 200 route x y x y ... [pause 2000]
//     an NPC agent of that id and character class, its bounding radius and
//     top speed (units a second), walking its route from the first point to
//     the last and back to the first, again and again, standing for pause ms
//     at each point.
//   team = party 1 token 0x100 flags 0 colour 1 kind 0 name "Harbour Watch"
//   score = index 0 flags 2 limit 10 text "Catches" value 0 text2 "" value2 0
//       value3 0 value4 0
//   observe = key 81 values 2 0 1 0 0 side 1 0 3 0 0 0 0 7 1 "Red Sails"
//       [side ...]
//     a match that may be watched: its game key, five values, and at most two
//     sides, each of seven bytes, a 16-bit value, a byte and a name.
#pragma once

#include <string>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

// Fixed limits of what a world holds.
constexpr u32 DEMO_WORLD_MAPS_MAX = 8;
constexpr u32 DEMO_WORLD_NPCS_MAX = 64;           // per map
constexpr u32 DEMO_WORLD_ROUTE_POINTS_MAX = 32;
constexpr u32 DEMO_WORLD_TEAMS_MAX = 16;          // per map
constexpr u32 DEMO_WORLD_SCORES_MAX = 16;         // per map
constexpr u32 DEMO_WORLD_OBSERVES_MAX = 32;
constexpr u32 DEMO_WORLD_SIDES_MAX = 2;
constexpr u32 DEMO_WORLD_AGENT_LIMIT = 4096;      // agent ids are below it
constexpr u32 DEMO_WORLD_MAP_LIMIT = 880;         // map ids are below it
constexpr u32 DEMO_WORLD_GAME_TYPES = 17;         // game types are below it
constexpr float DEMO_WORLD_COORD_MAX = 100000.0f;
constexpr float DEMO_WORLD_RADIUS_MAX = 1000.0f;
constexpr float DEMO_WORLD_SPEED_MAX = 2000.0f;
constexpr u32 DEMO_WORLD_PAUSE_MAX = 600000;
constexpr u32 DEMO_WORLD_FILE_MAX_BYTES = 256 * 1024;
// The texts' limits, in characters without the terminator.
constexpr u32 DEMO_WORLD_TEAM_NAME_MAX = 19;
constexpr u32 DEMO_WORLD_SCORE_TEXT_MAX = 121;
constexpr u32 DEMO_WORLD_SIDE_NAME_MAX = 47;
// Character classes of NPCs: the monster base plus the class number.
constexpr u32 DEMO_WORLD_NPC_CLASS_BASE = 0x20000000;
constexpr u32 DEMO_WORLD_CLASS_BASE_MASK = 0xF0000000;

struct DemoWorldPoint {
    float x;
    float y;
};

struct DemoWorldNpc {
    u32 agent;
    u32 classId;
    float radius;
    float maxSpeed;
    std::vector<DemoWorldPoint> route;  // at least two points
    u32 pauseMs = 0;
};

struct DemoWorldTeam {
    u32 partyId;  // 16 bits
    u32 token;
    u32 flags, colour, kind;  // bytes
    std::u16string name;
};

struct DemoWorldScore {
    u32 index;  // byte
    u32 flags;  // byte
    u32 limit;
    std::u16string text1;
    u32 value1;
    std::u16string text2;
    u32 value2;
    u32 value3, value4;  // bytes
};

struct DemoWorldSide {
    u8 bytes[7];
    u32 value;  // 16 bits
    u32 last;   // byte
    std::u16string name;
};

struct DemoWorldObserve {
    u32 key;
    u32 values[5];  // two 16-bit values, then three bytes
    std::vector<DemoWorldSide> sides;  // at most two
};

struct DemoWorldMap {
    u32 id;
    u32 fileId;
    DemoWorldPoint spawn;
    u32 facing;    // byte
    u32 district;
    u32 kind = 0;  // 0 outpost, 1 game map
    u32 gameType = 1;
    u32 player = 1;       // the player's number
    u32 playerAgent = 1;  // the player's agent
    std::vector<DemoWorldNpc> npcs;
    std::vector<DemoWorldTeam> teams;
    std::vector<DemoWorldScore> scores;
};

struct DemoWorld {
    std::vector<DemoWorldMap> maps;
    std::vector<DemoWorldObserve> observes;
};

// False with a message naming the line and why when the text is not a whole
// world; *world is left as it was then.
bool DemoWorldParse(const std::string& text, DemoWorld* world, std::string* error);
// Reads the file and parses it; errors start with the path.
bool DemoWorldRead(const std::string& path, DemoWorld* world, std::string* error);
// The map of that id, or null.
const DemoWorldMap* DemoWorldFindMap(const DemoWorld& world, u32 mapId);
