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
//
// The character's belongings, the same on every map (an item, bag or
// tournament line comes before the lines that name it):
//   inventory = 1
//     the character's own inventory; the bag, place, set and gold lines need it.
//   bag = type 1 index 0 id 10 slots 20 [container 105]
//     a bag of the inventory: its type (1 carried, 2 equipment, 3 and 5
//     auxiliary, 4 storage), its place in the inventory (0 to 4 for a carried
//     bag, 7 to 20 for storage, 21 for equipment, 6 and 5 for the auxiliary
//     ones), its id, its slots and the bag item that forms it (an item of type 3).
//   item = id 101 type 27 file 385101 flags 0 quantity 1 name 100701
//       [value 40] [slots 10] [code 0x2488160F ...]
//     an item: its type, its model's file id (its icon inside), flags, stack size, the text id
//     of its name, the value of one unit in gold, the slots of a bag item and
//     its modifier words. An item that lies nowhere is told of only when the
//     trade partner offers it.
//   place = item 101 bag 12 slot 0
//   set = 0 main 101 off 102
//     an equip set's main and off hand (0: none).
//   gold = 1250 storage 4800
//   henchman = party 4 agent 30 name "Edda Flint" values 1 3
//     a henchman of the character's party (of that id), with its two values.
//   tournament = id 3 kind 2 name 100760 delay 5400 state 1 [schedule 0]
//     a tournament of the schedule, its name's text id, the seconds to its
//     next event and its state.
//   entry = tournament 3 value 1 state 1 name "Red Sails"
//     the character's entry in a tournament.
//   match = tournament 3 round 1 seed 1 team "Red Sails" tag "RS"
//     a match of a tournament's round, sent when the client asks for the round.
// The character's skills and heroes, the same on every map:
//   skillbar = 1001 1002 1003 1004 1005 1006 1007 1008
//     the skills on the character's eight hot keys in order (0 an empty hot
//     key; fewer than eight leave the rest empty); a skill that stands on the
//     bar again is its next copy.
//   skill = 1005 [copies 2]
//     a skill the character knows, with the copies of it it holds (1 when
//     not given); the bar's skills need not be listed.
//   attribute = 13 rank 12 [value 13]
//     one of the character's attributes (an attribute id of the character
//     tables), its rank and its value with bonuses (the rank when not given).
//   hero = 1 party 4 agent 64 class 0x20000006 profession 1 secondary 0
//       level 20 name "Aldric Vane" bar 1009 1010 1011 1001
//     a hero of the character's party (the henchmen's), its agent on every
//     map, where it stands beside the player's spawn in the figure of that
//     NPC class, its professions, level and shown name (its name in the
//     pool is the hero table's text), and the skills on its hot keys as the
//     skill bar line gives them.
// Under a map:
//   gate = -400 -5900 400 -5600 to 2
//     a rectangle (x0 y0 x1 y1) that sends the connect order to that map of
//     the world when the player's agent walks into it.
//   partner = agent 12 after 8000 gold 150 item 120 quantity 1
//     that agent asks for a trade after ms from the map's start, offers the
//     gold and the item, and ends the trade when the player accepts.
//   clock = text 100770 flags 0 elapsed 0 limit 900000
//   bar = id 0 text 100771 text2 0 value 0 rate 0.02 fraction 0.25
//       value2 0 value3 0
//     the mission clock and a progress bar (rate: of the bar a second), their
//     texts named by text id (0: none).
//   manifest = version 3 files 387016 23098 84584 [composites 40 41]
//     the files a client needs on the map (and the composite items whose
//     files it needs), at that version: told whole as the map starts, and
//     again to a client that asks for the map's manifest.
//   versions = 1 2
//     the maps whose manifest versions the server tells as the map starts;
//     each has a manifest line.
//   archer = 18 class 0x2000000B radius 24 at -1900 -2300 foe 19 after 1500
//       every 3000 flight 700 damage 0.15
//     an NPC that stands there and shoots at its foe (another archer of the
//     map) every so many ms from after ms past the ready; an arrow flies for
//     flight ms and takes that fraction of the foe's health, which comes back
//     whole once it is gone.
//   chest = agent 40 gadget 1 model 387016 scale 100 name "Oak Chest"
//       at 2250 2150 opens 6000 item 130 drop 41
//     a gadget of that kind (its index in the gadget table, model, scale in
//     percent and name) standing at a point, that opens opens ms after the
//     ready and lets out the item (an item line that lies nowhere) as an
//     item agent of the drop id.
//   cinematic = end 5000 [bind 2]
//   shot = ground 1 0 0
//   shot = look 1 0 1
//   shot = angle 1 0 1400 200 -25 [ease]
//     the cinematic played on arrival: its shots (below) make the script,
//     track 1 starts right after the ready and the server ends it after end
//     ms; bind names the token the player's agent is bound to. The shots, a
//     track and its ms first where the shot is timed:
//       ground T X Y       token T stands on the ground at X, Y
//       look TRACK MS T    the camera looks at token T's point
//       follow TRACK MS T  the camera looks at the bound character T
//       angle TRACK MS DISTANCE YAW PITCH [ease]
//                          the camera stands DISTANCE from what it looks at,
//                          turned YAW degrees round and PITCH degrees up or
//                          down; ease: it glides there from the key before
//       fov TRACK MS DEGREES   the field of view
//       fade TRACK MS LENGTH   the screen fades in over LENGTH ms
//       hold TRACK MS      nothing happens, but the track lasts till then
//   event = after 5000 [every 10000] effect 2 0.4
//     what the server does after ms from the map's ready (the client's
//     0x91), and again every so many ms when every is given; the action and
//     its words, one of:
//       effect KIND STRENGTH  a screen effect: kind 0 to 8, strength 0 to 1
//                             in fifths (0 fades the effects out)
//       error "TEXT"          the red error text (chat channel 7)
//       defeat                the player's agent falls
//       revive                the player's agent is revived
//       heromode HERO MODE    a hero's AI mode (0 to 2); the hero line
//                             comes before
//       gold AMOUNT           the character's gold becomes that amount
//       quantity ITEM N       the stack's quantity becomes N (1 to 65535);
//                             the item's place line comes before
#pragma once

#include <string>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

// Fixed limits of what a world holds.
constexpr u32 DEMO_WORLD_ITEMS_MAX = 128;
constexpr u32 DEMO_WORLD_BAGS_MAX = 24;
constexpr u32 DEMO_WORLD_CODE_WORDS_MAX = 64;
constexpr u32 DEMO_WORLD_HENCHMEN_MAX = 7;
constexpr u32 DEMO_WORLD_TOURNAMENTS_MAX = 16;
constexpr u32 DEMO_WORLD_ENTRIES_MAX = 16;
constexpr u32 DEMO_WORLD_MATCHES_MAX = 64;
constexpr u32 DEMO_WORLD_BARS_MAX = 32;           // per map; bar ids are below it
constexpr u32 DEMO_WORLD_ITEM_LIMIT = 65536;      // item and tournament ids are below it
constexpr u32 DEMO_WORLD_EQUIP_SETS = 4;
constexpr u32 DEMO_WORLD_CHARACTERS_MAX = 8;
constexpr u32 DEMO_WORLD_WORN_MAX = 5;          // a summary's items
constexpr u32 DEMO_WORLD_PROFESSIONS = 11;      // 1 to 10 are playable
constexpr u32 DEMO_WORLD_CHAPTERS = 4;          // 0 to 3; race = chapter - 1, or 0
constexpr u32 DEMO_WORLD_BAG_TYPE_CARRIED = 1;
constexpr u32 DEMO_WORLD_BAG_TYPE_EQUIPMENT = 2;
constexpr u32 DEMO_WORLD_BAG_TYPE_STORAGE = 4;
constexpr u32 DEMO_WORLD_ITEM_TYPE_BAG = 3;
constexpr u32 DEMO_WORLD_CODE_TERMINATOR = 0xC0000000;  // no item's words end with it
// The skills, attributes and heroes.
constexpr u32 DEMO_WORLD_HOTKEYS = 8;
constexpr u32 DEMO_WORLD_SKILL_LIMIT = 3436;     // skill ids are below it
constexpr u32 DEMO_WORLD_SKILLS_MAX = 256;       // known skills
constexpr u32 DEMO_WORLD_COPIES_MAX = 255;
constexpr u32 DEMO_WORLD_ATTRIBUTE_LIMIT = 51;   // attribute ids are below it
constexpr u32 DEMO_WORLD_ATTRIBUTES_MAX = 16;    // what one message tells
constexpr u32 DEMO_WORLD_RANK_MAX = 12;
constexpr u32 DEMO_WORLD_HEROES_MAX = 7;
constexpr u32 DEMO_WORLD_HERO_LIMIT = 38;        // hero numbers are below it
constexpr u32 DEMO_WORLD_LEVEL_MAX = 255;
constexpr u32 DEMO_WORLD_HERO_NAME_MAX = 19;
constexpr u32 DEMO_WORLD_GATES_MAX = 8;          // per map
// The timed events of a map.
constexpr u32 DEMO_WORLD_EVENTS_MAX = 64;         // per map
constexpr u32 DEMO_WORLD_EVENT_MS_MAX = 3600000;  // an hour: after and every
constexpr u32 DEMO_WORLD_EVENT_EVERY_MIN = 100;   // ms; a shorter one floods the client
constexpr u32 DEMO_WORLD_EVENT_TEXT_MAX = 200;
constexpr u32 DEMO_WORLD_EFFECT_KINDS = 9;
constexpr u32 DEMO_WORLD_EFFECT_STEPS = 5;        // strength is told in fifths
constexpr u32 DEMO_WORLD_HERO_MODES = 3;
// Texts of the belongings, in characters without the terminator.
constexpr u32 DEMO_WORLD_HENCHMAN_NAME_MAX = 19;
constexpr u32 DEMO_WORLD_ENTRY_NAME_MAX = 31;
constexpr u32 DEMO_WORLD_TEAM_TAG_MAX = 5;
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
constexpr u32 DEMO_WORLD_MANIFEST_IDS_MAX = 4096;  // files or composites of a manifest
constexpr u32 DEMO_WORLD_VERSIONS_MAX = 16;        // maps a version list names
constexpr u32 DEMO_WORLD_ARCHERS_MAX = 8;          // per map
constexpr u32 DEMO_WORLD_CHESTS_MAX = 8;           // per map
constexpr u32 DEMO_WORLD_GADGETS_MAX = 65536;      // gadget indexes are below it
constexpr u32 DEMO_WORLD_GADGET_NAME_MAX = 31;
constexpr u32 DEMO_WORLD_SHOT_MS_MAX = 600000;     // a shot's time in its track
constexpr u32 DEMO_WORLD_SCRIPT_MAX_BYTES = 16384;
constexpr u32 DEMO_WORLD_CINE_TOKENS = 256;        // tokens and tracks are bytes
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

struct DemoWorldBag {
    u32 type;
    u32 index;  // its bag slot in the inventory
    u32 id;     // 16 bits, not 0
    u32 slots;  // byte
    u32 container = 0;  // the bag item that forms it, or 0
};

struct DemoWorldItem {
    u32 id;  // below DEMO_WORLD_ITEM_LIMIT, not 0
    u32 type;  // byte
    u32 fileId;  // 31 bits, not 0
    u32 flags;
    u32 quantity;  // 16 bits, not 0
    u32 nameText;  // the text id of its base name
    u32 value = 0;  // of one unit, in gold
    u32 slots = 0;  // a bag item's
    std::vector<u32> code;
};

// One of the account's characters as its list shows it: its look, the
// appearance choices as creation numbers them (height signed, -8 to 7), its
// career, and the composite armour it wears with each piece's dye colour.
struct DemoWorldWorn {
    u32 id;      // a composite item id, 16 bits, not 0
    u32 colour;  // a dye word, 16 bits; 0 the item's own colours
};
struct DemoWorldCharacter {
    u32 profession, secondary, chapter, level, sex;
    u32 face, hairColour, hairStyle, skin;
    i32 height;
    u32 pvp;
    std::vector<DemoWorldWorn> worn;  // at most DEMO_WORLD_WORN_MAX
};

struct DemoWorldPlace {
    u32 item, bag, slot;
};

struct DemoWorldSet {
    u32 set, main, off;
};

struct DemoWorldHenchman {
    u32 agent;  // 16 bits
    std::u16string name;
    u32 valueA, valueB;  // bytes
};

struct DemoWorldTournament {
    u32 id;  // below DEMO_WORLD_ITEM_LIMIT
    u32 kind;  // byte
    u32 nameText;
    u32 delay;  // seconds to its next event
    u32 state;  // byte
    u32 schedule = 0;  // byte
};

struct DemoWorldEntry {
    u32 tournament;
    u32 value;  // 16 bits
    u32 state;  // byte
    std::u16string name;
};

struct DemoWorldMatch {
    u32 tournament;
    u32 round;  // 16 bits
    u32 seed;   // 16 bits
    std::u16string team;
    std::u16string tag;
};

// A skill bar: the skill and copy on each hot key (skill 0: empty).
struct DemoWorldSkillBar {
    u32 skills[DEMO_WORLD_HOTKEYS] = {};
    u32 copies[DEMO_WORLD_HOTKEYS] = {};
};

struct DemoWorldSkill {
    u32 skill;  // below DEMO_WORLD_SKILL_LIMIT, not 0
    u32 copies;  // 1 to DEMO_WORLD_COPIES_MAX
};

struct DemoWorldAttribute {
    u32 id;     // below DEMO_WORLD_ATTRIBUTE_LIMIT
    u32 rank;   // at most DEMO_WORLD_RANK_MAX
    u32 value;  // with bonuses
};

struct DemoWorldHero {
    u32 hero;   // 1 to DEMO_WORLD_HERO_LIMIT - 1
    u32 agent;  // below DEMO_WORLD_AGENT_LIMIT
    u32 classId;  // an NPC class
    u32 profession, secondary;  // below DEMO_WORLD_PROFESSIONS
    u32 level;
    std::u16string name;
    DemoWorldSkillBar bar;
};

struct DemoWorldGate {
    DemoWorldPoint low, high;  // the rectangle's corners, low below high
    u32 toMap;  // a map of the world
};

struct DemoWorldPartner {
    u32 agent;
    u32 afterMs;
    u32 gold;
    u32 item;
    u32 quantity;  // byte
};

struct DemoWorldClock {
    u32 text;  // a text id
    u32 flags;  // byte
    u32 elapsedMs;
    u32 limitMs;  // 0: the clock counts up
};

struct DemoWorldBar {
    u32 id;  // below DEMO_WORLD_BARS_MAX
    u32 text1, text2;  // text ids; 0: no text
    u32 value;  // byte
    float rate;      // of the bar a second
    float fraction;  // 0 to 1
    u32 value2, value3;
};

// A map's manifest: its version and the files and composite items it needs.
struct DemoWorldManifest {
    u32 version;
    std::vector<u32> files;       // ascending, not 0
    std::vector<u32> composites;  // ascending, not 0
};

struct DemoWorldArcher {
    u32 agent;
    u32 classId;
    float radius;
    DemoWorldPoint at;
    u32 foe;  // another archer of the map
    u32 afterMs, everyMs, flightMs;
    float damage;  // a fraction of the health, above 0 and at most 1
};

struct DemoWorldChest {
    u32 agent;
    u32 gadget;  // its index in the gadget table
    u32 model;   // file id
    u32 scale;   // percent, a byte
    std::u16string name;
    DemoWorldPoint at;
    u32 opensMs;
    u32 item;     // an item of the world
    u32 dropAgent;
};

// The arrival's cinematic: the script's bytes as the client reads them.
struct DemoWorldCinematic {
    u32 endMs;
    u32 bindToken = 0;  // 0: nothing bound
    std::vector<u8> script;
};

// What the server does at an event. One row of the action table a kind
// (DemoWorldEvents.cpp); the loopback server sends each by its own table.
enum : u32 {
    DEMO_WORLD_ACTION_EFFECT,     // values: kind, strength in fifths
    DEMO_WORLD_ACTION_ERROR,      // text
    DEMO_WORLD_ACTION_DEFEAT,
    DEMO_WORLD_ACTION_REVIVE,
    DEMO_WORLD_ACTION_HERO_MODE,  // values: hero, mode
    DEMO_WORLD_ACTION_GOLD,       // values: amount
    DEMO_WORLD_ACTION_QUANTITY,   // values: item, quantity
    DEMO_WORLD_ACTIONS
};

struct DemoWorldEvent {
    u32 afterMs;       // from the map's ready
    u32 everyMs = 0;   // 0: once
    u32 action;        // DEMO_WORLD_ACTION_*
    u32 values[2] = {};  // the action's numbers in the line's order
    std::u16string text;
};
// The action's name as a line gives it.
const char* DemoWorldActionName(u32 action);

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
    bool hasPartner = false;
    DemoWorldPartner partner{};
    bool hasClock = false;
    DemoWorldClock clock{};
    std::vector<DemoWorldBar> bars;
    bool hasManifest = false;
    DemoWorldManifest manifest{};
    std::vector<u32> versions;  // maps whose manifest versions are told
    std::vector<DemoWorldArcher> archers;
    std::vector<DemoWorldChest> chests;
    bool hasCinematic = false;
    DemoWorldCinematic cinematic{};
    std::vector<DemoWorldGate> gates;
    std::vector<DemoWorldEvent> events;  // in the order of their lines
};

struct DemoWorld {
    std::vector<DemoWorldMap> maps;
    std::vector<DemoWorldObserve> observes;
    // The character's belongings; inventory 0: none.
    u32 inventory = 0;
    std::vector<DemoWorldBag> bags;
    std::vector<DemoWorldItem> items;
    std::vector<DemoWorldPlace> places;
    std::vector<DemoWorldSet> sets;
    bool hasGold = false;
    u32 gold = 0, storageGold = 0;
    // The character's party: its id (0: no party) and its henchmen.
    u32 partyId = 0;
    std::vector<DemoWorldHenchman> henchmen;
    std::vector<DemoWorldTournament> tournaments;
    std::vector<DemoWorldEntry> entries;
    std::vector<DemoWorldMatch> matches;
    // The account's characters, in list order.
    std::vector<DemoWorldCharacter> characters;
    // The character's skill bar, known skills, attributes and heroes.
    bool hasSkillBar = false;
    DemoWorldSkillBar skillBar;
    std::vector<DemoWorldSkill> skills;
    std::vector<DemoWorldAttribute> attributes;
    std::vector<DemoWorldHero> heroes;
};

// False with a message naming the line and why when the text is not a whole
// world; *world is left as it was then.
bool DemoWorldParse(const std::string& text, DemoWorld* world, std::string* error);
// Reads the file and parses it; errors start with the path.
bool DemoWorldRead(const std::string& path, DemoWorld* world, std::string* error);
// The map of that id, or null.
const DemoWorldMap* DemoWorldFindMap(const DemoWorld& world, u32 mapId);
// The item, bag or tournament of that id, or null.
const DemoWorldItem* DemoWorldFindItem(const DemoWorld& world, u32 itemId);
const DemoWorldBag* DemoWorldFindBag(const DemoWorld& world, u32 bagId);
const DemoWorldTournament* DemoWorldFindTournament(const DemoWorld& world, u32 tournamentId);
// The hero of that number or agent, or null.
const DemoWorldHero* DemoWorldFindHero(const DemoWorld& world, u32 hero);
const DemoWorldHero* DemoWorldFindHeroAgent(const DemoWorld& world, u32 agent);
// The copies of each skill as a bar of these skills numbers them: a skill
// that stood on an earlier hot key is its next copy.
void DemoWorldNumberCopies(DemoWorldSkillBar* bar);
