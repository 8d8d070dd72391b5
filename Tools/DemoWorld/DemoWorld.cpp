/*
 * Turns the text of a world file into a DemoWorld and refuses it whole at the first thing wrong.
 * DemoWorldRead loads the file and hands its text to DemoWorldParse, which sends each "key =
 * value" line to the reader for that key. Readers fill a fresh record, and it joins the world
 * being built only once the line has passed. Order matters: a line under a map goes to the map
 * line read last, so a map line must come before it. Checks that span several lines run at the
 * end, and only then is the caller's world replaced.
 */
#include "DemoWorld.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Base/Os/OsMem.h"
#include "Base/Os/OsSafeFile.h"
#include "DemoWorldFields.h"

namespace {

using namespace demo_world;

// Reads x and then y, each from -100000 to 100000. When x fails, y is not read, so the message is
// about the first bad number.
bool Point(Fields& f, const char* what, DemoWorldPoint* point) {
    return f.Float(what, -DEMO_WORLD_COORD_MAX, DEMO_WORLD_COORD_MAX, &point->x) &&
           f.Float(what, -DEMO_WORLD_COORD_MAX, DEMO_WORLD_COORD_MAX, &point->y);
}

// Options may come in any order after the id. Those left out keep the defaults of DemoWorldMap,
// such as game type 1 and player agent 1, so the caller must pass a freshly made map.
bool ParseMap(Fields& f, const DemoWorld& world, DemoWorldMap* map) {
    // Comparing for equality is enough because maps are added one at a time, each after this
    // check.
    if (world.maps.size() == DEMO_WORLD_MAPS_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_MAPS_MAX) + " maps");
    // The bound given to Number is the largest value taken: ids are below 880, so 879 is the last.
    if (!f.Number("map id", DEMO_WORLD_MAP_LIMIT - 1, &map->id))
        return false;
    if (!map->id)
        return f.Bad("map 0 is no map");
    if (DemoWorldFindMap(world, map->id))
        return f.Bad("map " + std::to_string(map->id) + " is described twice");
    // These are set inside the && chains below, so a flag turns true only when its value was read,
    // and the assignment itself yields true and leaves ok as it was.
    bool file = false, spawn = false;
    while (!f.Done()) {
        bool ok;
        if (f.Word("file"))
            ok = f.Number("file id", 0xFFFFFFFF, &map->fileId) && (file = true);
        else if (f.Word("spawn"))
            ok = Point(f, "spawn point", &map->spawn) && (spawn = true);
        else if (f.Word("facing"))
            ok = f.Number("facing", 255, &map->facing);
        else if (f.Word("district"))
            ok = f.Number("district", 0xFFFFFFFF, &map->district);
        else if (f.Word("kind"))
            ok = f.Number("kind", 1, &map->kind);
        else if (f.Word("game"))
            ok = f.Number("game type", DEMO_WORLD_GAME_TYPES - 1, &map->gameType);
        else if (f.Word("player"))
            ok = f.Number("player number", 0x0FFFFFFF, &map->player);
        else if (f.Word("agent"))
            ok = f.Number("player's agent", DEMO_WORLD_AGENT_LIMIT - 1, &map->playerAgent);
        else
            return f.Unknown();
        if (!ok)
            return false;
    }
    // Number sets only an upper bound, so a file id of 0 gets this far and has to be refused here.
    if (!file || !map->fileId || !spawn)
        return f.Bad("a map needs a file id (not 0) and a spawn point");
    if (!map->playerAgent)
        return f.Bad("agent 0 is no agent");
    return true;
}

// Reads one NPC for the given map. The map line is complete by now, so playerAgent is final and
// can be compared with the NPC's id.
bool ParseNpc(Fields& f, DemoWorldMap* map, DemoWorldNpc* npc) {
    if (map->npcs.size() == DEMO_WORLD_NPCS_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_NPCS_MAX) + " NPCs on the map");
    if (!f.Number("agent id", DEMO_WORLD_AGENT_LIMIT - 1, &npc->agent))
        return false;
    if (!npc->agent || npc->agent == map->playerAgent)
        return f.Bad("agent " + std::to_string(npc->agent) + " is not an NPC's (0 or the player's)");
    for (const DemoWorldNpc& other : map->npcs) {
        if (other.agent == npc->agent)
            return f.Bad("agent " + std::to_string(npc->agent) + " is on the map twice");
    }
    bool haveClass = false, haveRadius = false, haveMax = false;
    while (!f.Done()) {
        bool ok = true;
        if (f.Word("class")) {
            ok = f.Number("class", 0xFFFFFFFF, &npc->classId) && (haveClass = true);
            // Only the top four bits are compared: 0x20000003 masks to 0x20000000 and passes,
            // while 0x30000001 masks to 0x30000000 and is refused.
            if (ok && (npc->classId & DEMO_WORLD_CLASS_BASE_MASK) != DEMO_WORLD_NPC_CLASS_BASE)
                return f.Bad("the class is not an NPC class (0x20000000 and up, below 0x30000000)");
        } else if (f.Word("radius")) {
            ok = f.Float("radius", 1.0f, DEMO_WORLD_RADIUS_MAX, &npc->radius) && (haveRadius = true);
        } else if (f.Word("max")) {
            ok = f.Float("top speed", 1.0f, DEMO_WORLD_SPEED_MAX, &npc->maxSpeed) && (haveMax = true);
        } else if (f.Word("pause")) {
            ok = f.Number("pause", DEMO_WORLD_PAUSE_MAX, &npc->pauseMs);
        } else if (f.Word("route")) {
            if (!npc->route.empty())
                return f.Bad("a second route");
            // The route has no count, so it runs on while the next word starts like a number. In
            // "route 0 0 500 0 pause 2000" two points are read, and "pause" ends the loop and goes
            // back to the option loop. The cast is needed because isdigit is undefined for
            // negative char values, which bytes outside ASCII can give.
            while (!f.Done() && (f.Next()[0] == '-' || f.Next()[0] == '.' || std::isdigit((unsigned char)f.Next()[0]))) {
                if (npc->route.size() == DEMO_WORLD_ROUTE_POINTS_MAX)
                    return f.Bad("a route of more than " + std::to_string(DEMO_WORLD_ROUTE_POINTS_MAX) + " points");
                DemoWorldPoint point;
                if (!Point(f, "route point", &point))
                    return false;
                npc->route.push_back(point);
            }
        } else {
            return f.Unknown();
        }
        if (!ok)
            return false;
    }
    if (!haveClass || !haveRadius || !haveMax)
        return f.Bad("an NPC needs a class, a radius and a top speed");
    // This also catches a line with no route at all, whose list is still empty.
    if (npc->route.size() < 2)
        return f.Bad("a route needs two points at least");
    // The modulo pairs the last point with the first, since the NPC walks back there: with three
    // points, i = 2 is checked against point 0. Repeating the first point at the end to close the
    // loop is therefore refused.
    for (size_t i = 0; i < npc->route.size(); ++i) {
        const DemoWorldPoint& a = npc->route[i];
        const DemoWorldPoint& b = npc->route[(i + 1) % npc->route.size()];
        // A step of a unit or less is no walk: the client puts the agent there at once.
        const float dx = b.x - a.x, dy = b.y - a.y;
        // Squared lengths avoid a root: a step of (1, 0) gives 1 and is refused, (1, 1) gives 2
        // and passes.
        if (dx * dx + dy * dy <= 1.0f)
            return f.Bad("route point " + std::to_string(i + 1) + " is within a unit of the next one");
    }
    return true;
}

// Unlike the map and NPC lines, every field is required and in this order; the && chain stops at
// the first one that does not fit.
bool ParseTeam(Fields& f, DemoWorldMap* map, DemoWorldTeam* team) {
    if (map->teams.size() == DEMO_WORLD_TEAMS_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_TEAMS_MAX) + " teams on the map");
    const bool ok = Expect(f, "party") && f.Number("party id", 0xFFFF, &team->partyId) && Expect(f, "token") &&
                    f.Number("token", 0xFFFFFFFF, &team->token) && Expect(f, "flags") &&
                    f.Number("flags", 255, &team->flags) && Expect(f, "colour") &&
                    f.Number("colour", 255, &team->colour) && Expect(f, "kind") && f.Number("kind", 255, &team->kind) &&
                    Expect(f, "name") && f.Text("team name", DEMO_WORLD_TEAM_NAME_MAX, &team->name);
    if (!ok)
        return false;
    if (!f.Done())
        return f.Unknown();
    for (const DemoWorldTeam& other : map->teams) {
        if (other.partyId == team->partyId)
            return f.Bad("party " + std::to_string(team->partyId) + " is on the map twice");
    }
    return true;
}

// Same fixed order as a team line. The second text and the later values must be written out even
// when unused, as text2 "" value2 0.
bool ParseScore(Fields& f, DemoWorldMap* map, DemoWorldScore* score) {
    if (map->scores.size() == DEMO_WORLD_SCORES_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_SCORES_MAX) + " score lines on the map");
    const bool ok = Expect(f, "index") && f.Number("index", 255, &score->index) && Expect(f, "flags") &&
                    f.Number("flags", 255, &score->flags) && Expect(f, "limit") &&
                    f.Number("limit", 0xFFFFFFFF, &score->limit) && Expect(f, "text") &&
                    f.Text("text", DEMO_WORLD_SCORE_TEXT_MAX, &score->text1) && Expect(f, "value") &&
                    f.Number("value", 0xFFFFFFFF, &score->value1) && Expect(f, "text2") &&
                    f.Text("second text", DEMO_WORLD_SCORE_TEXT_MAX, &score->text2) && Expect(f, "value2") &&
                    f.Number("second value", 0xFFFFFFFF, &score->value2) && Expect(f, "value3") &&
                    f.Number("third value", 255, &score->value3) && Expect(f, "value4") &&
                    f.Number("fourth value", 255, &score->value4);
    if (!ok)
        return false;
    if (!f.Done())
        return f.Unknown();
    for (const DemoWorldScore& other : map->scores) {
        if (other.index == score->index)
            return f.Bad("score line " + std::to_string(score->index) + " is on the map twice");
    }
    return true;
}

// Takes the world and not a map, because observable matches belong to no map and their keys must
// be unique across the whole file.
bool ParseObserve(Fields& f, const DemoWorld& world, DemoWorldObserve* match) {
    if (world.observes.size() == DEMO_WORLD_OBSERVES_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_OBSERVES_MAX) + " observable matches");
    if (!Expect(f, "key") || !f.Number("game key", 0xFFFFFFFF, &match->key) || !Expect(f, "values"))
        return false;
    // The limits follow the widths noted at DemoWorldObserve: two 16-bit values, then three bytes.
    const u32 maxes[5] = {0xFFFF, 0xFFFF, 255, 255, 255};
    for (u32 i = 0; i < 5; ++i) {
        if (!f.Number("value", maxes[i], &match->values[i]))
            return false;
    }
    while (f.Word("side")) {
        if (match->sides.size() == DEMO_WORLD_SIDES_MAX)
            return f.Bad("more than two sides");
        DemoWorldSide side{};
        // Number writes a u32, so each byte goes through a local; the bound of 255 means the
        // narrowing loses nothing.
        for (u8& byte : side.bytes) {
            u32 value;
            if (!f.Number("side byte", 255, &value))
                return false;
            byte = u8(value);
        }
        if (!f.Number("side value", 0xFFFF, &side.value) || !f.Number("side byte", 255, &side.last) ||
            !f.Text("side name", DEMO_WORLD_SIDE_NAME_MAX, &side.name))
            return false;
        match->sides.push_back(side);
    }
    if (!f.Done())
        return f.Unknown();
    for (const DemoWorldObserve& other : world.observes) {
        if (other.key == match->key)
            return f.Bad("match " + std::to_string(match->key) + " is listed twice");
    }
    return true;
}

}  // namespace

// The pointer leads into world.maps and is good only until that list changes.
const DemoWorldMap* DemoWorldFindMap(const DemoWorld& world, u32 mapId) {
    for (const DemoWorldMap& map : world.maps) {
        if (map.id == mapId)
            return &map;
    }
    return nullptr;
}

// Everything is gathered in a local world and moved out at the very end, so each failing return
// leaves *world untouched.
bool DemoWorldParse(const std::string& text, DemoWorld* world, std::string* error) {
    DemoWorld parsed;
    const bool read = DemoParseLines(text, false, [&](const std::string& key, const std::string& value,
                                                      const std::string& where) {
        Fields f(where, error);
        if (!f.Split(value))
            return false;
        // Looked up again for each line, since adding a map can move the list's storage and leave
        // an older pointer dangling.
        DemoWorldMap* map = parsed.maps.empty() ? nullptr : &parsed.maps.back();
        if (key == "map") {
            DemoWorldMap added{};
            if (!ParseMap(f, parsed, &added))
                return false;
            parsed.maps.push_back(added);
            return true;
        }
        if (key == "observe") {
            DemoWorldObserve match{};
            if (!ParseObserve(f, parsed, &match))
                return false;
            parsed.observes.push_back(match);
            return true;
        }
        bool known = false;
        // Two answers are needed: known says whether the key was this reader's, the result whether
        // the line was good. Without known, a bad line could not be told from another reader's
        // key. These readers come before the map check, so their lines may stand above the first
        // map.
        const bool belonging = ParseBelonging(key, f, &parsed, &known);
        if (known)
            return belonging;
        const bool skills = ParseSkills(key, f, &parsed, &known);
        if (known)
            return skills;
        // Tested before the missing-map check, so that a misspelt key is reported as unknown even
        // at the top of the file. A key added here also needs a reader below: whatever no branch
        // takes ends in the last one and is read as a score line.
        static const char* const s_mapKeys[] = {"npc",      "team",   "score",  "partner", "clock",     "bar",
                                                "manifest", "versions", "archer", "chest",   "cinematic", "shot",
                                                "gate",     "event"};
        if (std::find(std::begin(s_mapKeys), std::end(s_mapKeys), key) == std::end(s_mapKeys))
            return Fail(error, where + "unknown key \"" + key + "\"");
        if (!map)
            return Fail(error, where + "a " + key + " line before any map line");
        bool scene = false;
        const bool sceneRead = ParseScene(key, f, parsed, map, &scene);
        if (scene)
            return sceneRead;
        if (key == "npc") {
            DemoWorldNpc npc{};
            if (!ParseNpc(f, map, &npc))
                return false;
            map->npcs.push_back(npc);
        } else if (key == "team") {
            DemoWorldTeam team{};
            if (!ParseTeam(f, map, &team))
                return false;
            map->teams.push_back(team);
        } else if (key == "gate") {
            // The gate, event, partner and clock readers are given the map itself, so nothing is
            // added here after they return.
            return ParseGate(f, map);
        } else if (key == "event") {
            return ParseEvent(f, parsed, map);
        } else if (key == "partner") {
            return ParsePartner(f, parsed, map);
        } else if (key == "clock") {
            return ParseClock(f, map);
        } else if (key == "bar") {
            DemoWorldBar bar{};
            if (!ParseBar(f, map, &bar))
                return false;
            map->bars.push_back(bar);
        } else {
            DemoWorldScore score{};
            if (!ParseScore(f, map, &score))
                return false;
            map->scores.push_back(score);
        }
        return true;
    }, error);
    if (!read)
        return false;
    if (parsed.maps.empty())
        return Fail(error, "the world has no map");
    // These wait for the last line because a record may name something described further down,
    // such as a gate to a later map.
    if (!CheckScene(parsed, error) || !CheckGates(parsed, error))
        return false;
    *world = std::move(parsed);
    return true;
}

bool DemoWorldRead(const std::string& path, DemoWorld* world, std::string* error) {
    std::u16string wide;
    if (!DemoTextFromUtf8(path, &wide))
        return Fail(error, path + ": the path is not UTF-8 text");
    OsFileData file{};
    switch (OsReadFileWhole(wide.c_str(), 0, DEMO_WORLD_FILE_MAX_BYTES, &file)) {
        case OS_READ_OK:
            break;
        case OS_READ_NOT_FOUND:
            return Fail(error, "cannot open " + path + ": no such file");
        case OS_READ_TOO_LARGE:
            return Fail(error, path + " is larger than 256 KiB");
        default:
            return Fail(error, "cannot read " + path + " as a regular file");
    }
    // Built from the byte count, so the data needs no terminator. The copy lets the buffer be
    // freed at once, before any return below.
    const std::string text((const char*)file.data, file.bytes);
    MemFree(file.data);
    if (!DemoWorldParse(text, world, error)) {
        // Parse errors name only the line, so the path is put in front here; the messages above
        // already carry it.
        if (error)
            *error = path + ": " + *error;
        return false;
    }
    return true;
}
