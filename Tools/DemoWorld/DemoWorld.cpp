#include "DemoWorld.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Base/Os/OsMem.h"
#include "Base/Os/OsSafeFile.h"
#include "Tools/DemoAccount/DemoAccount.h"

namespace {

bool Fail(std::string* error, const std::string& text) {
    if (error)
        *error = text;
    return false;
}

struct Token {
    std::string text;
    bool quoted;
};

// A line's fields, read in order; each failure names the line and the field.
class Fields {
public:
    Fields(const std::string& where, std::string* error) : m_where(where), m_error(error) {}

    bool Split(const std::string& value) {
        size_t i = 0;
        while (i < value.size()) {
            if (value[i] == ' ' || value[i] == '\t') {
                ++i;
                continue;
            }
            if (value[i] == '"') {
                const size_t close = value.find('"', i + 1);
                if (close == std::string::npos)
                    return Bad("a text without its closing quote");
                m_tokens.push_back({value.substr(i + 1, close - i - 1), true});
                i = close + 1;
                if (i < value.size() && value[i] != ' ' && value[i] != '\t')
                    return Bad("a closing quote not followed by a space");
                continue;
            }
            size_t end = i;
            while (end < value.size() && value[end] != ' ' && value[end] != '\t')
                ++end;
            m_tokens.push_back({value.substr(i, end - i), false});
            i = end;
        }
        return true;
    }

    bool Done() const { return m_at == m_tokens.size(); }
    // The next token when it is this word, taken; else false and nothing taken.
    bool Word(const char* word) {
        if (Done() || m_tokens[m_at].quoted || m_tokens[m_at].text != word)
            return false;
        ++m_at;
        return true;
    }
    std::string Next() const { return Done() ? std::string() : m_tokens[m_at].text; }

    bool Number(const char* what, u32 max, u32* out) {
        if (Done())
            return Bad(std::string("no ") + what);
        const Token& token = m_tokens[m_at];
        const char* text = token.text.c_str();
        char* rest = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(text, &rest, 0);
        if (token.quoted || !*text || *text == '-' || *text == '+' || *rest || errno || value > max)
            return Bad(std::string("the ") + what + " is not a number from 0 to " + std::to_string(max));
        ++m_at;
        *out = (u32)value;
        return true;
    }

    bool Float(const char* what, float low, float high, float* out) {
        if (Done())
            return Bad(std::string("no ") + what);
        const Token& token = m_tokens[m_at];
        const char* text = token.text.c_str();
        char* rest = nullptr;
        errno = 0;
        const float value = std::strtof(text, &rest);
        if (token.quoted || !*text || *rest || errno || !std::isfinite(value) || value < low || value > high) {
            char range[64];
            std::snprintf(range, sizeof(range), " is not a number from %g to %g", low, high);
            return Bad(std::string("the ") + what + range);
        }
        ++m_at;
        *out = value;
        return true;
    }

    // A quoted text, or one word.
    bool Text(const char* what, u32 maxChars, std::u16string* out) {
        if (Done())
            return Bad(std::string("no ") + what);
        std::u16string wide;
        if (!DemoTextFromUtf8(m_tokens[m_at].text, &wide))
            return Bad(std::string("the ") + what + " is not UTF-8 text");
        if (wide.size() > maxChars)
            return Bad(std::string("the ") + what + " is longer than " + std::to_string(maxChars) + " characters");
        ++m_at;
        *out = wide;
        return true;
    }

    bool Bad(const std::string& why) { return Fail(m_error, m_where + why); }
    bool Unknown() { return Bad("unknown field \"" + Next() + "\""); }

private:
    std::string m_where;
    std::string* m_error;
    std::vector<Token> m_tokens;
    size_t m_at = 0;
};

// The next field's name, or an error naming what stands there instead.
bool Expect(Fields& f, const char* word) {
    return f.Word(word) || f.Bad(std::string("expected \"") + word + "\", not \"" + f.Next() + "\"");
}

bool Point(Fields& f, const char* what, DemoWorldPoint* point) {
    return f.Float(what, -DEMO_WORLD_COORD_MAX, DEMO_WORLD_COORD_MAX, &point->x) &&
           f.Float(what, -DEMO_WORLD_COORD_MAX, DEMO_WORLD_COORD_MAX, &point->y);
}

bool ParseMap(Fields& f, const DemoWorld& world, DemoWorldMap* map) {
    if (world.maps.size() == DEMO_WORLD_MAPS_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_MAPS_MAX) + " maps");
    if (!f.Number("map id", DEMO_WORLD_MAP_LIMIT - 1, &map->id))
        return false;
    if (!map->id)
        return f.Bad("map 0 is no map");
    if (DemoWorldFindMap(world, map->id))
        return f.Bad("map " + std::to_string(map->id) + " is described twice");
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
    if (!file || !map->fileId || !spawn)
        return f.Bad("a map needs a file id (not 0) and a spawn point");
    if (!map->playerAgent)
        return f.Bad("agent 0 is no agent");
    return true;
}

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
    if (npc->route.size() < 2)
        return f.Bad("a route needs two points at least");
    for (size_t i = 0; i < npc->route.size(); ++i) {
        const DemoWorldPoint& a = npc->route[i];
        const DemoWorldPoint& b = npc->route[(i + 1) % npc->route.size()];
        // A step of a unit or less is no walk: the client puts the agent there at once.
        const float dx = b.x - a.x, dy = b.y - a.y;
        if (dx * dx + dy * dy <= 1.0f)
            return f.Bad("route point " + std::to_string(i + 1) + " is within a unit of the next one");
    }
    return true;
}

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

bool ParseObserve(Fields& f, const DemoWorld& world, DemoWorldObserve* match) {
    if (world.observes.size() == DEMO_WORLD_OBSERVES_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_OBSERVES_MAX) + " observable matches");
    if (!Expect(f, "key") || !f.Number("game key", 0xFFFFFFFF, &match->key) || !Expect(f, "values"))
        return false;
    const u32 maxes[5] = {0xFFFF, 0xFFFF, 255, 255, 255};
    for (u32 i = 0; i < 5; ++i) {
        if (!f.Number("value", maxes[i], &match->values[i]))
            return false;
    }
    while (f.Word("side")) {
        if (match->sides.size() == DEMO_WORLD_SIDES_MAX)
            return f.Bad("more than two sides");
        DemoWorldSide side{};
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

// The number of the bag slot a bag of the type takes; for a carried bag or
// storage a range of them.
bool BagIndexFits(u32 type, u32 index) {
    switch (type) {
        case DEMO_WORLD_BAG_TYPE_CARRIED: return index <= 4;
        case DEMO_WORLD_BAG_TYPE_EQUIPMENT: return index == 21;
        case 3: return index == 6;
        case DEMO_WORLD_BAG_TYPE_STORAGE: return index >= 7 && index <= 20;
        case 5: return index == 5;
        default: return false;
    }
}

bool NeedInventory(Fields& f, const DemoWorld& world, const char* what) {
    return world.inventory || f.Bad(std::string("a ") + what + " line before the inventory line");
}

bool ParseInventory(Fields& f, DemoWorld* world) {
    if (world->inventory)
        return f.Bad("a second inventory");
    u32 id;
    if (!f.Number("inventory id", 0xFFFF, &id))
        return false;
    if (!id)
        return f.Bad("inventory 0 is no inventory");
    if (!f.Done())
        return f.Unknown();
    world->inventory = id;
    return true;
}

bool ParseBag(Fields& f, const DemoWorld& world, DemoWorldBag* bag) {
    if (!NeedInventory(f, world, "bag"))
        return false;
    if (world.bags.size() == DEMO_WORLD_BAGS_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_BAGS_MAX) + " bags");
    if (!Expect(f, "type") || !f.Number("bag type", 5, &bag->type) || !Expect(f, "index") ||
        !f.Number("bag index", 21, &bag->index) || !Expect(f, "id") || !f.Number("bag id", 0xFFFF, &bag->id) ||
        !Expect(f, "slots") || !f.Number("slot count", 255, &bag->slots))
        return false;
    if (f.Word("container") && !f.Number("container item", DEMO_WORLD_ITEM_LIMIT - 1, &bag->container))
        return false;
    if (!f.Done())
        return f.Unknown();
    if (!bag->type || !BagIndexFits(bag->type, bag->index))
        return f.Bad("bag index " + std::to_string(bag->index) + " does not fit a bag of type " +
                     std::to_string(bag->type));
    if (!bag->id || !bag->slots)
        return f.Bad("a bag needs an id and slots (not 0)");
    for (const DemoWorldBag& other : world.bags) {
        if (other.id == bag->id)
            return f.Bad("bag " + std::to_string(bag->id) + " is described twice");
        if (other.index == bag->index)
            return f.Bad("bag slot " + std::to_string(bag->index) + " holds two bags");
        if (bag->container && other.container == bag->container)
            return f.Bad("item " + std::to_string(bag->container) + " forms two bags");
    }
    if (bag->container) {
        const DemoWorldItem* item = DemoWorldFindItem(world, bag->container);
        if (!item || item->type != DEMO_WORLD_ITEM_TYPE_BAG)
            return f.Bad("item " + std::to_string(bag->container) + " is no bag item described above");
        for (const DemoWorldPlace& place : world.places) {
            if (place.item == bag->container)
                return f.Bad("item " + std::to_string(bag->container) + " lies in a bag");
        }
    }
    return true;
}

bool ParseItem(Fields& f, const DemoWorld& world, DemoWorldItem* item) {
    if (world.items.size() == DEMO_WORLD_ITEMS_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_ITEMS_MAX) + " items");
    if (!Expect(f, "id") || !f.Number("item id", DEMO_WORLD_ITEM_LIMIT - 1, &item->id) || !Expect(f, "type") ||
        !f.Number("item type", 255, &item->type) || !Expect(f, "file") ||
        !f.Number("file id", 0x7FFFFFFF, &item->fileId) || !Expect(f, "flags") ||
        !f.Number("flags", 0xFFFFFFFF, &item->flags) || !Expect(f, "quantity") ||
        !f.Number("quantity", 0xFFFF, &item->quantity) || !Expect(f, "name") ||
        !f.Number("name text", 0xFFFFFFFF, &item->nameText))
        return false;
    while (!f.Done()) {
        bool ok;
        if (f.Word("value")) {
            ok = f.Number("unit value", 0xFFFFFFFF, &item->value);
        } else if (f.Word("slots")) {
            ok = f.Number("slot count", 255, &item->slots);
        } else if (f.Word("code")) {
            if (!item->code.empty())
                return f.Bad("a second code");
            ok = true;
            while (ok && !f.Done() && std::isdigit((unsigned char)f.Next()[0])) {
                if (item->code.size() == DEMO_WORLD_CODE_WORDS_MAX)
                    return f.Bad("more than " + std::to_string(DEMO_WORLD_CODE_WORDS_MAX) + " code words");
                u32 word;
                ok = f.Number("code word", 0xFFFFFFFF, &word);
                item->code.push_back(word);
            }
            if (ok && item->code.empty())
                return f.Bad("no code word");
        } else {
            return f.Unknown();
        }
        if (!ok)
            return false;
    }
    if (!item->id || !item->fileId || !item->quantity || !item->nameText)
        return f.Bad("an item needs an id, a file id, a quantity and a name text (not 0)");
    if (!item->code.empty() && item->code.back() == DEMO_WORLD_CODE_TERMINATOR)
        return f.Bad("the code ends with the terminator word");
    if (item->slots && item->type != DEMO_WORLD_ITEM_TYPE_BAG)
        return f.Bad("slots for an item that is no bag item");
    if (DemoWorldFindItem(world, item->id))
        return f.Bad("item " + std::to_string(item->id) + " is described twice");
    return true;
}

bool ParsePlace(Fields& f, const DemoWorld& world, DemoWorldPlace* place) {
    if (!NeedInventory(f, world, "place"))
        return false;
    if (!Expect(f, "item") || !f.Number("item id", DEMO_WORLD_ITEM_LIMIT - 1, &place->item) || !Expect(f, "bag") ||
        !f.Number("bag id", 0xFFFF, &place->bag) || !Expect(f, "slot") || !f.Number("slot", 255, &place->slot))
        return false;
    if (!f.Done())
        return f.Unknown();
    const std::string item = "item " + std::to_string(place->item);
    if (!DemoWorldFindItem(world, place->item))
        return f.Bad("no " + item + " above");
    const DemoWorldBag* bag = DemoWorldFindBag(world, place->bag);
    if (!bag)
        return f.Bad("no bag " + std::to_string(place->bag) + " above");
    if (place->slot >= bag->slots)
        return f.Bad("bag " + std::to_string(bag->id) + " has no slot " + std::to_string(place->slot));
    for (const DemoWorldBag& other : world.bags) {
        if (other.container == place->item)
            return f.Bad(item + " forms a bag");
    }
    for (const DemoWorldPlace& other : world.places) {
        if (other.item == place->item)
            return f.Bad(item + " is placed twice");
        if (other.bag == place->bag && other.slot == place->slot)
            return f.Bad("slot " + std::to_string(place->slot) + " of bag " + std::to_string(place->bag) +
                         " holds two items");
    }
    return true;
}

bool ParseSet(Fields& f, const DemoWorld& world, DemoWorldSet* set) {
    if (!NeedInventory(f, world, "set"))
        return false;
    if (!f.Number("equip set", DEMO_WORLD_EQUIP_SETS - 1, &set->set) || !Expect(f, "main") ||
        !f.Number("main hand item", DEMO_WORLD_ITEM_LIMIT - 1, &set->main) || !Expect(f, "off") ||
        !f.Number("off hand item", DEMO_WORLD_ITEM_LIMIT - 1, &set->off))
        return false;
    if (!f.Done())
        return f.Unknown();
    for (const u32 id : {set->main, set->off}) {
        if (id && !DemoWorldFindItem(world, id))
            return f.Bad("no item " + std::to_string(id) + " above");
    }
    for (const DemoWorldSet& other : world.sets) {
        if (other.set == set->set)
            return f.Bad("equip set " + std::to_string(set->set) + " is described twice");
    }
    return true;
}

bool ParseGold(Fields& f, DemoWorld* world) {
    if (!NeedInventory(f, *world, "gold"))
        return false;
    if (world->hasGold)
        return f.Bad("a second gold line");
    if (!f.Number("gold", 0xFFFFFFFF, &world->gold) || !Expect(f, "storage") ||
        !f.Number("storage gold", 0xFFFFFFFF, &world->storageGold))
        return false;
    if (!f.Done())
        return f.Unknown();
    world->hasGold = true;
    return true;
}

bool ParseHenchman(Fields& f, const DemoWorld& world, u32* partyId, DemoWorldHenchman* henchman) {
    if (world.henchmen.size() == DEMO_WORLD_HENCHMEN_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_HENCHMEN_MAX) + " henchmen");
    const bool ok = Expect(f, "party") && f.Number("party id", 0xFFFF, partyId) && Expect(f, "agent") &&
                    f.Number("agent id", 0xFFFF, &henchman->agent) && Expect(f, "name") &&
                    f.Text("henchman name", DEMO_WORLD_HENCHMAN_NAME_MAX, &henchman->name) && Expect(f, "values") &&
                    f.Number("value", 255, &henchman->valueA) && f.Number("value", 255, &henchman->valueB);
    if (!ok)
        return false;
    if (!f.Done())
        return f.Unknown();
    if (!*partyId || !henchman->agent)
        return f.Bad("a henchman needs a party and an agent (not 0)");
    if (world.partyId && world.partyId != *partyId)
        return f.Bad("party " + std::to_string(*partyId) + " is not the party of the henchmen above");
    for (const DemoWorldHenchman& other : world.henchmen) {
        if (other.agent == henchman->agent)
            return f.Bad("agent " + std::to_string(henchman->agent) + " is a henchman twice");
    }
    return true;
}

bool ParseTournament(Fields& f, const DemoWorld& world, DemoWorldTournament* tourn) {
    if (world.tournaments.size() == DEMO_WORLD_TOURNAMENTS_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_TOURNAMENTS_MAX) + " tournaments");
    const bool ok = Expect(f, "id") && f.Number("tournament id", DEMO_WORLD_ITEM_LIMIT - 1, &tourn->id) &&
                    Expect(f, "kind") && f.Number("kind", 255, &tourn->kind) && Expect(f, "name") &&
                    f.Number("name text", 0xFFFFFFFF, &tourn->nameText) && Expect(f, "delay") &&
                    f.Number("delay", 0xFFFFFFFF, &tourn->delay) && Expect(f, "state") &&
                    f.Number("state", 255, &tourn->state);
    if (!ok)
        return false;
    if (f.Word("schedule") && !f.Number("schedule", 255, &tourn->schedule))
        return false;
    if (!f.Done())
        return f.Unknown();
    if (!tourn->id || !tourn->nameText)
        return f.Bad("a tournament needs an id and a name text (not 0)");
    if (DemoWorldFindTournament(world, tourn->id))
        return f.Bad("tournament " + std::to_string(tourn->id) + " is described twice");
    return true;
}

bool ParseEntry(Fields& f, const DemoWorld& world, DemoWorldEntry* entry) {
    if (world.entries.size() == DEMO_WORLD_ENTRIES_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_ENTRIES_MAX) + " entries");
    const bool ok = Expect(f, "tournament") && f.Number("tournament id", 0xFFFFFFFF, &entry->tournament) &&
                    Expect(f, "value") && f.Number("value", 0xFFFF, &entry->value) && Expect(f, "state") &&
                    f.Number("state", 255, &entry->state) && Expect(f, "name") &&
                    f.Text("entry name", DEMO_WORLD_ENTRY_NAME_MAX, &entry->name);
    if (!ok)
        return false;
    if (!f.Done())
        return f.Unknown();
    if (!DemoWorldFindTournament(world, entry->tournament))
        return f.Bad("no tournament " + std::to_string(entry->tournament) + " above");
    return true;
}

bool ParseMatch(Fields& f, const DemoWorld& world, DemoWorldMatch* match) {
    if (world.matches.size() == DEMO_WORLD_MATCHES_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_MATCHES_MAX) + " matches");
    const bool ok = Expect(f, "tournament") && f.Number("tournament id", 0xFFFFFFFF, &match->tournament) &&
                    Expect(f, "round") && f.Number("round", 0xFFFF, &match->round) && Expect(f, "seed") &&
                    f.Number("seed", 0xFFFF, &match->seed) && Expect(f, "team") &&
                    f.Text("team name", DEMO_WORLD_ENTRY_NAME_MAX, &match->team) && Expect(f, "tag") &&
                    f.Text("team tag", DEMO_WORLD_TEAM_TAG_MAX, &match->tag);
    if (!ok)
        return false;
    if (!f.Done())
        return f.Unknown();
    if (!DemoWorldFindTournament(world, match->tournament))
        return f.Bad("no tournament " + std::to_string(match->tournament) + " above");
    return true;
}

bool ParsePartner(Fields& f, const DemoWorld& world, DemoWorldMap* map) {
    if (map->hasPartner)
        return f.Bad("a second trade partner on the map");
    DemoWorldPartner& p = map->partner;
    const bool ok = Expect(f, "agent") && f.Number("agent id", DEMO_WORLD_AGENT_LIMIT - 1, &p.agent) &&
                    Expect(f, "after") && f.Number("time", DEMO_WORLD_PAUSE_MAX, &p.afterMs) && Expect(f, "gold") &&
                    f.Number("gold", 0xFFFFFFFF, &p.gold) && Expect(f, "item") &&
                    f.Number("item id", DEMO_WORLD_ITEM_LIMIT - 1, &p.item) && Expect(f, "quantity") &&
                    f.Number("quantity", 255, &p.quantity);
    if (!ok)
        return false;
    if (!f.Done())
        return f.Unknown();
    bool npc = false;
    for (const DemoWorldNpc& other : map->npcs)
        npc = npc || other.agent == p.agent;
    if (!npc)
        return f.Bad("agent " + std::to_string(p.agent) + " is no NPC of the map above");
    if (!DemoWorldFindItem(world, p.item) || !p.quantity)
        return f.Bad("the partner offers no item described above, or none of it");
    for (const DemoWorldPlace& place : world.places) {
        if (place.item == p.item)
            return f.Bad("item " + std::to_string(p.item) + " lies in the character's bags");
    }
    map->hasPartner = true;
    return true;
}

bool ParseClock(Fields& f, DemoWorldMap* map) {
    if (map->hasClock)
        return f.Bad("a second clock on the map");
    DemoWorldClock& c = map->clock;
    const bool ok = Expect(f, "text") && f.Number("clock text", 0xFFFFFFFF, &c.text) &&
                    Expect(f, "flags") && f.Number("flags", 3, &c.flags) && Expect(f, "elapsed") &&
                    f.Number("elapsed time", 0x7FFFFFFF, &c.elapsedMs) && Expect(f, "limit") &&
                    f.Number("limit", 0x7FFFFFFF, &c.limitMs);
    if (!ok)
        return false;
    if (!f.Done())
        return f.Unknown();
    if (!c.text)
        return f.Bad("a clock needs a text");
    map->hasClock = true;
    return true;
}

bool ParseBar(Fields& f, DemoWorldMap* map, DemoWorldBar* bar) {
    const bool ok = Expect(f, "id") && f.Number("bar id", DEMO_WORLD_BARS_MAX - 1, &bar->id) && Expect(f, "text") &&
                    f.Number("text", 0xFFFFFFFF, &bar->text1) && Expect(f, "text2") &&
                    f.Number("second text", 0xFFFFFFFF, &bar->text2) && Expect(f, "value") &&
                    f.Number("value", 255, &bar->value) && Expect(f, "rate") &&
                    f.Float("rate", -10.0f, 10.0f, &bar->rate) && Expect(f, "fraction") &&
                    f.Float("fraction", 0.0f, 1.0f, &bar->fraction) && Expect(f, "value2") &&
                    f.Number("second value", 0xFFFFFFFF, &bar->value2) && Expect(f, "value3") &&
                    f.Number("third value", 0xFFFFFFFF, &bar->value3);
    if (!ok)
        return false;
    if (!f.Done())
        return f.Unknown();
    for (const DemoWorldBar& other : map->bars) {
        if (other.id == bar->id)
            return f.Bad("bar " + std::to_string(bar->id) + " is on the map twice");
    }
    return true;
}

// The character's lines, on no map; false for a key of none of them.
bool ParseBelonging(const std::string& key, Fields& f, DemoWorld* world, bool* known) {
    *known = true;
    if (key == "inventory")
        return ParseInventory(f, world);
    if (key == "gold")
        return ParseGold(f, world);
    if (key == "bag") {
        DemoWorldBag bag{};
        return ParseBag(f, *world, &bag) && (world->bags.push_back(bag), true);
    }
    if (key == "item") {
        DemoWorldItem item{};
        return ParseItem(f, *world, &item) && (world->items.push_back(item), true);
    }
    if (key == "place") {
        DemoWorldPlace place{};
        return ParsePlace(f, *world, &place) && (world->places.push_back(place), true);
    }
    if (key == "set") {
        DemoWorldSet set{};
        return ParseSet(f, *world, &set) && (world->sets.push_back(set), true);
    }
    if (key == "henchman") {
        DemoWorldHenchman henchman{};
        u32 party = 0;
        if (!ParseHenchman(f, *world, &party, &henchman))
            return false;
        world->partyId = party;
        world->henchmen.push_back(henchman);
        return true;
    }
    if (key == "tournament") {
        DemoWorldTournament tourn{};
        return ParseTournament(f, *world, &tourn) && (world->tournaments.push_back(tourn), true);
    }
    if (key == "entry") {
        DemoWorldEntry entry{};
        return ParseEntry(f, *world, &entry) && (world->entries.push_back(entry), true);
    }
    if (key == "match") {
        DemoWorldMatch match{};
        return ParseMatch(f, *world, &match) && (world->matches.push_back(match), true);
    }
    *known = false;
    return false;
}

}  // namespace

const DemoWorldItem* DemoWorldFindItem(const DemoWorld& world, u32 itemId) {
    for (const DemoWorldItem& item : world.items) {
        if (item.id == itemId)
            return &item;
    }
    return nullptr;
}

const DemoWorldBag* DemoWorldFindBag(const DemoWorld& world, u32 bagId) {
    for (const DemoWorldBag& bag : world.bags) {
        if (bag.id == bagId)
            return &bag;
    }
    return nullptr;
}

const DemoWorldTournament* DemoWorldFindTournament(const DemoWorld& world, u32 tournamentId) {
    for (const DemoWorldTournament& tourn : world.tournaments) {
        if (tourn.id == tournamentId)
            return &tourn;
    }
    return nullptr;
}

const DemoWorldMap* DemoWorldFindMap(const DemoWorld& world, u32 mapId) {
    for (const DemoWorldMap& map : world.maps) {
        if (map.id == mapId)
            return &map;
    }
    return nullptr;
}

bool DemoWorldParse(const std::string& text, DemoWorld* world, std::string* error) {
    DemoWorld parsed;
    const bool read = DemoParseLines(text, false, [&](const std::string& key, const std::string& value,
                                                      const std::string& where) {
        Fields f(where, error);
        if (!f.Split(value))
            return false;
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
        const bool belonging = ParseBelonging(key, f, &parsed, &known);
        if (known)
            return belonging;
        if (key != "npc" && key != "team" && key != "score" && key != "partner" && key != "clock" && key != "bar")
            return Fail(error, where + "unknown key \"" + key + "\"");
        if (!map)
            return Fail(error, where + "a " + key + " line before any map line");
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
    const std::string text((const char*)file.data, file.bytes);
    MemFree(file.data);
    if (!DemoWorldParse(text, world, error)) {
        if (error)
            *error = path + ": " + *error;
        return false;
    }
    return true;
}
