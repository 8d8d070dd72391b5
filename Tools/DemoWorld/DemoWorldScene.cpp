// A map's scene as the demo world's lines give it: the map's manifest and
// the versions told at its start, the archers' duel, the chests and the
// arrival's cinematic, whose shots are written here as the script's bytes.
#include <algorithm>
#include <bit>
#include <cctype>
#include <string>

#include "DemoWorldFields.h"

namespace demo_world {

namespace {

// The script's statements that the shots write.
enum : u32 {
    // Each value goes out as the first byte of its statement, so changing one changes the script
    // that the shots produce.
    ST_FADE_IN = 10,
    ST_HOLD = 28,
    ST_GROUND = 9,
    ST_ANGLE = 23,
    ST_FOV = 25,
    ST_LOOK_CHAR = 29,
    ST_LOOK_POSITION = 30,
};
constexpr u8 SCRIPT_VERSION = 0;  // statements without groups
constexpr u32 KEY_EASE = 0x01;
constexpr u32 SHOT_DISTANCE_MAX = 0xFFFF;

// Looks at the player and at the npcs, archers and chests read so far. A chest holds two agents,
// its own and its drop's. An npc line further down is not seen here; CheckScene compares those at
// the end.
bool AgentTaken(const DemoWorldMap& map, u32 agent) {
    if (agent == map.playerAgent)
        return true;
    for (const DemoWorldNpc& npc : map.npcs) {
        if (npc.agent == agent)
            return true;
    }
    for (const DemoWorldArcher& archer : map.archers) {
        if (archer.agent == agent)
            return true;
    }
    for (const DemoWorldChest& chest : map.chests) {
        if (chest.agent == agent || chest.dropAgent == agent)
            return true;
    }
    return false;
}

// Agent 0 is refused, and so is one already in use on the map. The agent is compared with entries
// already appended, so a line that reads two agents must compare them with each other itself, as
// ParseChest does.
bool NewAgent(Fields& f, const DemoWorldMap& map, const char* what, u32* agent) {
    if (!f.Number(what, DEMO_WORLD_AGENT_LIMIT - 1, agent))
        return false;
    if (!*agent || AgentTaken(map, *agent))
        return f.Bad("agent " + std::to_string(*agent) + " is 0 or another's of the map");
    return true;
}

bool At(Fields& f, DemoWorldPoint* point) {
    return Expect(f, "at") && f.Float("point", -DEMO_WORLD_COORD_MAX, DEMO_WORLD_COORD_MAX, &point->x) &&
           f.Float("point", -DEMO_WORLD_COORD_MAX, DEMO_WORLD_COORD_MAX, &point->y);
}

// Ids up to the end of the line or the next field's name, ascending.
bool Ids(Fields& f, const char* what, std::vector<u32>* ids) {
    // A field that starts with no digit ends the list without being taken, so in "files 5 9
    // composites 12" the list stops at composites and the caller reads on from there. The cast is
    // needed because isdigit is undefined for a negative char.
    while (!f.Done() && std::isdigit((unsigned char)f.Next()[0])) {
        if (ids->size() == DEMO_WORLD_MANIFEST_IDS_MAX)
            return f.Bad(std::string("more than ") + std::to_string(DEMO_WORLD_MANIFEST_IDS_MAX) + " " + what);
        u32 id;
        if (!f.Number(what, 0xFFFFFFFF, &id))
            return false;
        // Comparing with the last id alone is enough to keep out duplicates: 5 9 12 passes, 5 9 9
        // and 5 9 7 are refused.
        if (!id || (!ids->empty() && id <= ids->back()))
            return f.Bad(std::string("the ") + what + " are not ascending ids above 0");
        ids->push_back(id);
    }
    return true;
}

bool ParseManifest(Fields& f, DemoWorldMap* map) {
    if (map->hasManifest)
        return f.Bad("a second manifest");
    // The fields are written straight into the map, so a refused line can leave some of them
    // filled. hasManifest is set last and tells whether the manifest is complete.
    DemoWorldManifest& manifest = map->manifest;
    if (!Expect(f, "version") || !f.Number("version", 0xFFFFFFFF, &manifest.version) || !Expect(f, "files") ||
        !Ids(f, "files", &manifest.files))
        return false;
    // The composites may be left out, whereas the files may not: Ids accepts an empty list, so the
    // test for a file stands on its own below.
    if (f.Word("composites") && !Ids(f, "composites", &manifest.composites))
        return false;
    if (!f.Done())
        return f.Unknown();
    if (manifest.files.empty())
        return f.Bad("a manifest needs a file");
    map->hasManifest = true;
    return true;
}

// Checks the form of the line alone: ids in range, none twice, at least one. Whether each map
// exists and has a manifest waits for CheckScene, since that map may be described further down.
bool ParseVersions(Fields& f, DemoWorldMap* map) {
    if (!map->versions.empty())
        return f.Bad("a second versions line");
    while (!f.Done()) {
        if (map->versions.size() == DEMO_WORLD_VERSIONS_MAX)
            return f.Bad("more than " + std::to_string(DEMO_WORLD_VERSIONS_MAX) + " maps");
        u32 mapId;
        if (!f.Number("map id", DEMO_WORLD_MAP_LIMIT - 1, &mapId))
            return false;
        if (std::find(map->versions.begin(), map->versions.end(), mapId) != map->versions.end())
            return f.Bad("map " + std::to_string(mapId) + " is named twice");
        map->versions.push_back(mapId);
    }
    if (map->versions.empty())
        return f.Bad("a versions line needs a map");
    return true;
}

bool ParseArcher(Fields& f, DemoWorldMap* map) {
    if (map->archers.size() == DEMO_WORLD_ARCHERS_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_ARCHERS_MAX) + " archers on the map");
    DemoWorldArcher a{};
    // The chain stops at the first field that fails, so the error tells of that field and the
    // later ones are not read. The order here is the order the line must have.
    const bool ok = NewAgent(f, *map, "agent id", &a.agent) && Expect(f, "class") &&
                    f.Number("class", 0xFFFFFFFF, &a.classId) && Expect(f, "radius") &&
                    f.Float("radius", 1.0f, DEMO_WORLD_RADIUS_MAX, &a.radius) && At(f, &a.at) && Expect(f, "foe") &&
                    f.Number("foe", DEMO_WORLD_AGENT_LIMIT - 1, &a.foe) && Expect(f, "after") &&
                    f.Number("delay", DEMO_WORLD_PAUSE_MAX, &a.afterMs) && Expect(f, "every") &&
                    f.Number("interval", DEMO_WORLD_PAUSE_MAX, &a.everyMs) && Expect(f, "flight") &&
                    f.Number("flight", DEMO_WORLD_PAUSE_MAX, &a.flightMs) && Expect(f, "damage") &&
                    f.Float("damage", 0.001f, 1.0f, &a.damage);
    if (!ok)
        return false;
    if (!f.Done())
        return f.Unknown();
    if ((a.classId & DEMO_WORLD_CLASS_BASE_MASK) != DEMO_WORLD_NPC_CLASS_BASE)
        return f.Bad("the class is not an NPC class (0x20000000 and up, below 0x30000000)");
    // An arrow lands before the next leaves, so that a shot's events stay in order.
    if (!a.everyMs || a.flightMs >= a.everyMs)
        return f.Bad("an arrow's flight must be shorter than the time between shots");
    // The foe may be an archer whose line comes later, so only the archer itself can be ruled out
    // here. CheckScene looks the foe up among the map's archers.
    if (a.foe == a.agent)
        return f.Bad("an archer shoots at another, not itself");
    map->archers.push_back(a);
    return true;
}

bool ParseChest(Fields& f, DemoWorldMap* map) {
    if (map->chests.size() == DEMO_WORLD_CHESTS_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_CHESTS_MAX) + " chests on the map");
    DemoWorldChest c{};
    // The chest is not in map->chests while its line is read, so the second NewAgent cannot see
    // the first agent. The comparison of dropAgent with agent below closes that gap.
    const bool ok = Expect(f, "agent") && NewAgent(f, *map, "agent id", &c.agent) && Expect(f, "gadget") &&
                    f.Number("gadget index", DEMO_WORLD_GADGETS_MAX - 1, &c.gadget) && Expect(f, "model") &&
                    f.Number("model", 0xFFFFFFFF, &c.model) && Expect(f, "scale") &&
                    f.Number("scale", 255, &c.scale) && Expect(f, "name") &&
                    f.Text("name", DEMO_WORLD_GADGET_NAME_MAX, &c.name) && At(f, &c.at) && Expect(f, "opens") &&
                    f.Number("opening", DEMO_WORLD_PAUSE_MAX, &c.opensMs) && Expect(f, "item") &&
                    f.Number("item id", DEMO_WORLD_ITEM_LIMIT - 1, &c.item) && Expect(f, "drop") &&
                    NewAgent(f, *map, "drop agent", &c.dropAgent);
    if (!ok)
        return false;
    if (!f.Done())
        return f.Unknown();
    if (c.dropAgent == c.agent)
        return f.Bad("the drop agent is the chest's own");
    // Number accepts 0 for both fields, so 0 is refused here.
    if (!c.model || !c.scale)
        return f.Bad("a chest needs a model and a scale (not 0)");
    map->chests.push_back(c);
    return true;
}

bool ParseCinematic(Fields& f, DemoWorldMap* map) {
    if (map->hasCinematic)
        return f.Bad("a second cinematic");
    DemoWorldCinematic& c = map->cinematic;
    if (!Expect(f, "end") || !f.Number("end", DEMO_WORLD_PAUSE_MAX, &c.endMs))
        return false;
    // The binding is optional. Token 0 stands for no binding, which is why a line may not name it.
    if (f.Word("bind")) {
        if (!f.Number("token", DEMO_WORLD_CINE_TOKENS - 1, &c.bindToken))
            return false;
        if (!c.bindToken)
            return f.Bad("token 0 binds nothing");
    }
    if (!f.Done())
        return f.Unknown();
    // The script starts as its version byte alone and ParseShot appends to it. CheckScene relies
    // on this: a script still one byte long has no shot.
    c.script = {SCRIPT_VERSION};
    map->hasCinematic = true;
    return true;
}

// Appends values to a byte vector it does not own, which has to outlive it. Each call returns the
// writer, so a statement is written as one chain, in the order of its bytes.
class ScriptOut {
public:
    explicit ScriptOut(std::vector<u8>* out) : m_out(out) {}
    ScriptOut& U8(u32 v) { return Put(v, 1); }
    ScriptOut& U16(u32 v) { return Put(v, 2); }
    ScriptOut& U32(u32 v) { return Put(v, 4); }
    ScriptOut& Float(float v) { return U32(std::bit_cast<u32>(v)); }
    // The six bytes that begin each statement but ground: the statement, the track and the time in
    // four bytes.
    ScriptOut& Timed(u32 statement, u32 track, u32 ms) { return U8(statement).U8(track).U32(ms); }

private:
    // The lowest byte goes first, whatever the machine's own order: U16(0x1234) appends 34 12, and
    // Float(1.0f), whose bits are 0x3F800000, appends 00 00 80 3F. Bits above the given count are
    // dropped, so callers check ranges beforehand.
    ScriptOut& Put(u32 v, u32 bytes) {
        for (u32 i = 0; i < bytes; ++i)
            m_out->push_back(u8(v >> (8 * i)));
        return *this;
    }
    std::vector<u8>* m_out;
};

// Tracks and tokens share this limit, and both are written with U8, which keeps the low eight
// bits.
bool Byte(Fields& f, const char* what, u32* out) {
    return f.Number(what, DEMO_WORLD_CINE_TOKENS - 1, out);
}

bool TrackAndMs(Fields& f, u32* track, u32* ms) {
    return Byte(f, "track", track) && f.Number("time", DEMO_WORLD_SHOT_MS_MAX, ms);
}

// One shot as the script's statement.
bool ShotBytes(Fields& f, ScriptOut& out) {
    const std::string kind = f.Next();
    if (kind == "ground") {
        // Word's result can be ignored. A quoted kind is not taken, and the number expected next
        // then fails on that same field.
        f.Word("ground");
        u32 token;
        DemoWorldPoint p;
        if (!Byte(f, "token", &token) || !f.Float("x", -DEMO_WORLD_COORD_MAX, DEMO_WORLD_COORD_MAX, &p.x) ||
            !f.Float("y", -DEMO_WORLD_COORD_MAX, DEMO_WORLD_COORD_MAX, &p.y))
            return false;
        // Ground has no track or time, so it does not go through Timed. It takes ten bytes:
        // statement, token and two floats.
        out.U8(ST_GROUND).U8(token).Float(p.x).Float(p.y);
        return true;
    }
    // The kind is checked before track and time are read, so a misspelt shot is reported as such
    // and not as a bad track. A new kind needs its name here as well as a branch below; without a
    // branch it would be written as hold.
    if (kind != "look" && kind != "follow" && kind != "angle" && kind != "fov" && kind != "fade" && kind != "hold")
        return f.Bad("unknown shot \"" + kind + "\"");
    f.Word(kind.c_str());
    u32 track, ms;
    if (!TrackAndMs(f, &track, &ms))
        return false;
    if (kind == "look" || kind == "follow") {
        u32 token;
        if (!Byte(f, "token", &token))
            return false;
        // "look 1 500 2" becomes 30, 1, F4 01 00 00, 2, 0: statement, track, 500 ms with the
        // lowest byte first, token and a closing zero. follow differs in the statement alone.
        out.Timed(kind == "look" ? ST_LOOK_POSITION : ST_LOOK_CHAR, track, ms).U8(token).U8(0);
    } else if (kind == "angle") {
        u32 distance;
        i32 yaw, pitch;
        if (!f.Number("distance", SHOT_DISTANCE_MAX, &distance) || !f.Int("yaw", -180, 359, &yaw) ||
            !f.Int("pitch", -89, 89, &pitch))
            return false;
        // Number's range starts at 0, so 0 is refused separately, with a message that gives the
        // true range.
        if (!distance)
            return f.Bad("the distance is not a number from 1 to 65535");
        const u32 flags = f.Word("ease") ? KEY_EASE : 0;
        // Negative angles are kept in two's complement, cut to the field's width: yaw -90 is
        // written as 0xFFA6 and pitch -30 as 0xE2. Yaw 270 is written as 0x010E, so it does not
        // give the same bytes as -90.
        out.Timed(ST_ANGLE, track, ms).U16(distance).U16(u32(yaw) & 0xFFFF).U8(u32(pitch) & 0xFF).U8(flags);
    } else if (kind == "fov") {
        u32 degrees;
        if (!f.Number("field of view", 179, &degrees))
            return false;
        if (!degrees)
            return f.Bad("the field of view is not a number from 1 to 179");
        out.Timed(ST_FOV, track, ms).U8(degrees).U8(0);
    } else if (kind == "fade") {
        u32 length;
        if (!f.Number("fade", 0xFFFF, &length))
            return false;
        out.Timed(ST_FADE_IN, track, ms).U16(length);
    } else {
        out.Timed(ST_HOLD, track, ms);
    }
    return true;
}

bool ParseShot(Fields& f, DemoWorldMap* map) {
    if (!map->hasCinematic)
        return f.Bad("a shot before the map's cinematic line");
    // The shot is built in its own buffer and joined to the script once the whole line has passed.
    // A bad field, a field too many or a script over the limit thus leaves no half statement
    // behind.
    std::vector<u8> bytes;
    ScriptOut out(&bytes);
    if (!ShotBytes(f, out))
        return false;
    if (!f.Done())
        return f.Unknown();
    std::vector<u8>& script = map->cinematic.script;
    if (script.size() + bytes.size() > DEMO_WORLD_SCRIPT_MAX_BYTES)
        return f.Bad("a script of more than " + std::to_string(DEMO_WORLD_SCRIPT_MAX_BYTES) + " bytes");
    script.insert(script.end(), bytes.begin(), bytes.end());
    return true;
}

// Returns null when no archer has the agent. The pointer leads into map.archers, so it holds until
// that vector changes.
const DemoWorldArcher* FindArcher(const DemoWorldMap& map, u32 agent) {
    for (const DemoWorldArcher& archer : map.archers) {
        if (archer.agent == agent)
            return &archer;
    }
    return nullptr;
}

bool FindChestAgent(const DemoWorldMap& map, u32 agent) {
    for (const DemoWorldChest& chest : map.chests) {
        if (chest.agent == agent || chest.dropAgent == agent)
            return true;
    }
    return false;
}

}  // namespace

// A false result has two meanings, told apart by *known: true means the key is one of these and
// its line was refused with an error, false means the key belongs to another parser and no error
// was written.
bool ParseScene(const std::string& key, Fields& f, const DemoWorld&, DemoWorldMap* map, bool* known) {
    *known = true;
    if (key == "manifest")
        return ParseManifest(f, map);
    if (key == "versions")
        return ParseVersions(f, map);
    if (key == "archer")
        return ParseArcher(f, map);
    if (key == "chest")
        return ParseChest(f, map);
    if (key == "cinematic")
        return ParseCinematic(f, map);
    if (key == "shot")
        return ParseShot(f, map);
    *known = false;
    return false;
}

// Holds the checks that a single line cannot make, because a line may name something described
// below it. The first failure ends the run and is the one reported.
bool CheckScene(const DemoWorld& world, std::string* error) {
    for (const DemoWorldMap& map : world.maps) {
        const std::string where = "map " + std::to_string(map.id) + ": ";
        for (const DemoWorldArcher& archer : map.archers) {
            if (!FindArcher(map, archer.foe))
                return Fail(error, where + "archer " + std::to_string(archer.agent) + "'s foe " +
                                       std::to_string(archer.foe) + " is no archer of the map");
        }
        // NewAgent already refuses an archer or chest whose agent an npc above holds. This catches
        // the other order, an npc line below the archer or chest.
        for (const DemoWorldNpc& npc : map.npcs) {
            if (FindArcher(map, npc.agent) || FindChestAgent(map, npc.agent))
                return Fail(error, where + "agent " + std::to_string(npc.agent) + " walks and is an archer or a chest's");
        }
        for (const DemoWorldChest& chest : map.chests) {
            if (!DemoWorldFindItem(world, chest.item))
                return Fail(error, where + "chest " + std::to_string(chest.agent) + "'s item " +
                                       std::to_string(chest.item) + " is no item of the world");
        }
        for (u32 mapId : map.versions) {
            const DemoWorldMap* named = DemoWorldFindMap(world, mapId);
            // The map must be described and also have its own manifest line; being in the world is
            // not enough.
            if (!named || !named->hasManifest)
                return Fail(error, where + "the versions name map " + std::to_string(mapId) +
                                       ", which has no manifest");
        }
        if (map.hasCinematic && map.cinematic.script.size() == 1)
            return Fail(error, where + "the cinematic has no shot");
    }
    return true;
}

}  // namespace demo_world
