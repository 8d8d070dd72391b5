// The character's belongings and a map's trade partner, clock and bars, as
// the demo world's lines give them.
#include <cctype>
#include <string>

#include "DemoWorldFields.h"

namespace demo_world {

namespace {

// The number of the bag slot a bag of the type takes; for a carried bag or
// storage a range of them.
bool BagIndexFits(u32 type, u32 index) {
    // No index fits two types: 6 belongs to type 3 alone, 5 to type 5 alone, and storage stops at
    // 20, just below the 21 of equipment. ParseBag can therefore compare bags by index only,
    // without looking at their types.
    switch (type) {
        case DEMO_WORLD_BAG_TYPE_CARRIED: return index <= 4;
        case DEMO_WORLD_BAG_TYPE_EQUIPMENT: return index == 21;
        case 3: return index == 6;
        case DEMO_WORLD_BAG_TYPE_STORAGE: return index >= 7 && index <= 20;
        case 5: return index == 5;
        default: return false;
    }
}

// A zero inventory means that no inventory line has been read yet, which holds because
// ParseInventory refuses the id 0. The message is built only when the inventory is missing.
bool NeedInventory(Fields& f, const DemoWorld& world, const char* what) {
    return world.inventory || f.Bad(std::string("a ") + what + " line before the inventory line");
}

// Writes to the world itself, but only after the whole line has passed, so a refused line leaves
// the inventory at zero and the lines that need it stay refused.
bool ParseInventory(Fields& f, DemoWorld* world) {
    if (world->inventory)
        return f.Bad("a second inventory");
    u32 id;
    if (!f.Number("inventory id", 0xFFFF, &id))
        return false;
    // Zero is the mark for "no inventory yet". If it were stored, NeedInventory would go on
    // refusing bags, places, sets and gold, and a second inventory line would be let in.
    if (!id)
        return f.Bad("inventory 0 is no inventory");
    if (!f.Done())
        return f.Unknown();
    world->inventory = id;
    return true;
}

// Fills the caller's bag and compares it with what the world already holds; ParseBelonging adds it
// when this returns true. Order matters: a container item must be described before its bag, and a
// bag before the places in it.
bool ParseBag(Fields& f, const DemoWorld& world, DemoWorldBag* bag) {
    if (!NeedInventory(f, world, "bag"))
        return false;
    if (world.bags.size() == DEMO_WORLD_BAGS_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_BAGS_MAX) + " bags");
    // The fields come in this fixed order, and the chain stops at the first one that fails, so
    // later fields are not read after an error.
    if (!Expect(f, "type") || !f.Number("bag type", 5, &bag->type) || !Expect(f, "index") ||
        !f.Number("bag index", 21, &bag->index) || !Expect(f, "id") || !f.Number("bag id", 0xFFFF, &bag->id) ||
        !Expect(f, "slots") || !f.Number("slot count", 255, &bag->slots))
        return false;
    // The container is optional. Without the word, the bag keeps the start value from
    // ParseBelonging, and a container of 0 is handled below as none.
    if (f.Word("container") && !f.Number("container item", DEMO_WORLD_ITEM_LIMIT - 1, &bag->container))
        return false;
    if (!f.Done())
        return f.Unknown();
    // Number limits type and index one by one; this checks the pair. Type 5 with index 4 passes
    // both limits but is refused here, since type 5 takes index 5 only.
    if (!bag->type || !BagIndexFits(bag->type, bag->index))
        return f.Bad("bag index " + std::to_string(bag->index) + " does not fit a bag of type " +
                     std::to_string(bag->type));
    // A bag with 0 slots could hold nothing, because ParsePlace refuses a slot that is not below
    // the slot count.
    if (!bag->id || !bag->slots)
        return f.Bad("a bag needs an id and slots (not 0)");
    for (const DemoWorldBag& other : world.bags) {
        if (other.id == bag->id)
            return f.Bad("bag " + std::to_string(bag->id) + " is described twice");
        if (other.index == bag->index)
            return f.Bad("bag slot " + std::to_string(bag->index) + " holds two bags");
        // The test for a non-zero container comes first because bags without one share the value 0
        // and would otherwise count as formed by the same item.
        if (bag->container && other.container == bag->container)
            return f.Bad("item " + std::to_string(bag->container) + " forms two bags");
    }
    if (bag->container) {
        const DemoWorldItem* item = DemoWorldFindItem(world, bag->container);
        if (!item || item->type != DEMO_WORLD_ITEM_TYPE_BAG)
            return f.Bad("item " + std::to_string(bag->container) + " is no bag item described above");
        // An item either forms a bag or lies in one. ParsePlace makes the opposite check, so the
        // rule holds whichever of the two lines comes first.
        for (const DemoWorldPlace& place : world.places) {
            if (place.item == bag->container)
                return f.Bad("item " + std::to_string(bag->container) + " lies in a bag");
        }
    }
    return true;
}

// Needs no inventory line, so items can be described ahead of it. The required fields come first
// in fixed order, then the optional ones; the checks that weigh fields against each other wait
// until the whole line is read.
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
    // The optional parts may come in any order. Each pass either takes a known word with its
    // numbers or returns, so the loop ends with the line.
    while (!f.Done()) {
        bool ok;
        if (f.Word("value")) {
            ok = f.Number("unit value", 0xFFFFFFFF, &item->value);
        } else if (f.Word("slots")) {
            ok = f.Number("slot count", 255, &item->slots);
        } else if (f.Word("code")) {
            // A non-empty list is enough to show an earlier code, since a code without words is
            // refused below.
            if (!item->code.empty())
                return f.Bad("a second code");
            ok = true;
            // Takes words until the line ends or a field does not start with a digit: "code 12 34
            // value 5" gives two words and leaves "value" to the outer loop. Done is asked first
            // so that there is a field to look at. The cast is needed because isdigit is undefined
            // for a negative char.
            while (ok && !f.Done() && std::isdigit((unsigned char)f.Next()[0])) {
                // Tested before the next word is read, so a code of exactly the maximum length
                // passes.
                if (item->code.size() == DEMO_WORLD_CODE_WORDS_MAX)
                    return f.Bad("more than " + std::to_string(DEMO_WORLD_CODE_WORDS_MAX) + " code words");
                u32 word;
                ok = f.Number("code word", 0xFFFFFFFF, &word);
                item->code.push_back(word);
            }
            // Catches "code" at the end of the line or directly before another keyword.
            if (ok && item->code.empty())
                return f.Bad("no code word");
        } else {
            return f.Unknown();
        }
        if (!ok)
            return false;
    }
    // Type, flags and unit value may be 0; these four may not. The id matters to the other lines
    // too, where 0 stands for no item, as in a bag's container or an empty hand of a set.
    if (!item->id || !item->fileId || !item->quantity || !item->nameText)
        return f.Bad("an item needs an id, a file id, a quantity and a name text (not 0)");
    // A terminator at the end is refused, not stripped. Only the last word is looked at.
    if (!item->code.empty() && item->code.back() == DEMO_WORLD_CODE_TERMINATOR)
        return f.Bad("the code ends with the terminator word");
    // Slots of 0 count as not given, so they pass for an item of another type.
    if (item->slots && item->type != DEMO_WORLD_ITEM_TYPE_BAG)
        return f.Bad("slots for an item that is no bag item");
    if (DemoWorldFindItem(world, item->id))
        return f.Bad("item " + std::to_string(item->id) + " is described twice");
    return true;
}

// Both the item and the bag must have been described on earlier lines, as they are looked up in
// the world read so far. The place itself is added by ParseBelonging.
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
    // Slots count from 0: a bag with 20 slots takes 0 to 19, and slot 20 is refused.
    if (place->slot >= bag->slots)
        return f.Bad("bag " + std::to_string(bag->id) + " has no slot " + std::to_string(place->slot));
    // The counterpart of the check in ParseBag. Bags without a container hold 0 and cannot match,
    // because the item was found above and ParseItem lets no item with id 0 through.
    for (const DemoWorldBag& other : world.bags) {
        if (other.container == place->item)
            return f.Bad(item + " forms a bag");
    }
    // Keeps two rules in one pass: an item lies in one place only, and a slot holds one item. Bag
    // and slot are compared together, so slot 3 of two different bags is no clash.
    for (const DemoWorldPlace& other : world.places) {
        if (other.item == place->item)
            return f.Bad(item + " is placed twice");
        if (other.bag == place->bag && other.slot == place->slot)
            return f.Bad("slot " + std::to_string(place->slot) + " of bag " + std::to_string(place->bag) +
                         " holds two items");
    }
    return true;
}

// Sets are numbered from 0, so unlike most ids here a set number of 0 is valid.
bool ParseSet(Fields& f, const DemoWorld& world, DemoWorldSet* set) {
    if (!NeedInventory(f, world, "set"))
        return false;
    if (!f.Number("equip set", DEMO_WORLD_EQUIP_SETS - 1, &set->set) || !Expect(f, "main") ||
        !f.Number("main hand item", DEMO_WORLD_ITEM_LIMIT - 1, &set->main) || !Expect(f, "off") ||
        !f.Number("off hand item", DEMO_WORLD_ITEM_LIMIT - 1, &set->off))
        return false;
    if (!f.Done())
        return f.Unknown();
    // Id 0 leaves that hand empty and skips the lookup. Other ids must name an item described
    // above, though it need not be placed in a bag.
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

// Reads straight into the world. The amounts may already be changed when a later field fails, so
// hasGold, set last, is what tells that a full line was read.
bool ParseGold(Fields& f, DemoWorld* world) {
    if (!NeedInventory(f, *world, "gold"))
        return false;
    // The flag is needed because 0 is a valid amount, so the amounts cannot show whether a gold
    // line was read.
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

// The party belongs to the world and not to the henchman, so it is handed back separately;
// ParseBelonging stores both once the line has passed.
bool ParseHenchman(Fields& f, const DemoWorld& world, u32* partyId, DemoWorldHenchman* henchman) {
    if (world.henchmen.size() == DEMO_WORLD_HENCHMEN_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_HENCHMEN_MAX) + " henchmen");
    // The single word "values" is followed by two numbers, valueA and then valueB.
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
    // The first henchman sets the party, and later ones must repeat it: after a line with party 3,
    // a line with party 4 is refused. A partyId of 0 means that none is set yet.
    if (world.partyId && world.partyId != *partyId)
        return f.Bad("party " + std::to_string(*partyId) + " is not the party of the henchmen above");
    for (const DemoWorldHenchman& other : world.henchmen) {
        if (other.agent == henchman->agent)
            return f.Bad("agent " + std::to_string(henchman->agent) + " is a henchman twice");
    }
    return true;
}

// Tournaments must come before their entries and matches, which refer to them by id. That is also
// why the id has to be unique and not 0.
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
    // The schedule is optional and can only stand at the end of the line.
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
    // The limit on the number above spans the full 32 bits, so this lookup is what refuses an id
    // that is out of range, 0 or not yet described.
    if (!DemoWorldFindTournament(world, entry->tournament))
        return f.Bad("no tournament " + std::to_string(entry->tournament) + " above");
    return true;
}

// Tied to its tournament by id, as an entry is. The team is taken as text and not compared with
// the names of the entries.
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

}  // namespace

// The map's NPCs and the offered item must be known before this line. The fields are read straight
// into the map, so after a refused line the partner may be partly filled; hasPartner is set only
// when everything has passed.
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
    // The partner has to be one of the NPCs already read for this map; an agent described further
    // down is not found.
    bool npc = false;
    for (const DemoWorldNpc& other : map->npcs)
        npc = npc || other.agent == p.agent;
    if (!npc)
        return f.Bad("agent " + std::to_string(p.agent) + " is no NPC of the map above");
    if (!DemoWorldFindItem(world, p.item) || !p.quantity)
        return f.Bad("the partner offers no item described above, or none of it");
    // The offered item must be the partner's own, so it may not be one that a place line has
    // already put into the character's bags.
    for (const DemoWorldPlace& place : world.places) {
        if (place.item == p.item)
            return f.Bad("item " + std::to_string(p.item) + " lies in the character's bags");
    }
    map->hasPartner = true;
    return true;
}

// Works as ParsePartner does: the fields go straight into the map's clock, and hasClock marks it
// as complete only at the end.
bool ParseClock(Fields& f, DemoWorldMap* map) {
    if (map->hasClock)
        return f.Bad("a second clock on the map");
    DemoWorldClock& c = map->clock;
    // Flags run from 0 to 3. The two times are capped at the largest signed 32-bit value and are
    // not compared with each other.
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

// Checks the bar against those on the map but does not add it; that is left to the caller. Bar id
// 0 is valid.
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
    // Ids lie below DEMO_WORLD_BARS_MAX and may not repeat, so this check also bounds the number
    // of bars, and no separate count is needed.
    for (const DemoWorldBar& other : map->bars) {
        if (other.id == bar->id)
            return f.Bad("bar " + std::to_string(bar->id) + " is on the map twice");
    }
    return true;
}

// "profession P secondary S chapter C level L sex X face F haircolour H hair
// Y skin K height T pvp V [wear ID COLOUR ...]".
bool ParseCharacter(Fields& f, const DemoWorld& world, DemoWorldCharacter* c) {
    if (world.characters.size() == DEMO_WORLD_CHARACTERS_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_CHARACTERS_MAX) + " characters");
    // Profession numbers start at 0, so the highest is one below the count. As secondary
    // profession 0 is accepted; as the first one it is refused further down.
    const u32 professionMax = DEMO_WORLD_PROFESSIONS - 1;
    const bool ok =
        Expect(f, "profession") && f.Number("profession", professionMax, &c->profession) && Expect(f, "secondary") &&
        f.Number("secondary profession", professionMax, &c->secondary) && Expect(f, "chapter") &&
        f.Number("chapter", DEMO_WORLD_CHAPTERS - 1, &c->chapter) && Expect(f, "level") &&
        f.Number("level", 31, &c->level) && Expect(f, "sex") && f.Number("sex", 1, &c->sex) && Expect(f, "face") &&
        f.Number("face", 31, &c->face) && Expect(f, "haircolour") && f.Number("hair colour", 31, &c->hairColour) &&
        Expect(f, "hair") && f.Number("hair style", 31, &c->hairStyle) && Expect(f, "skin") &&
        f.Number("skin colour", 31, &c->skin) && Expect(f, "height") && f.Int("height", -8, 7, &c->height) &&
        Expect(f, "pvp") && f.Number("pvp", 1, &c->pvp);
    if (!ok)
        return false;
    if (!c->profession)
        return f.Bad("a character needs a profession (not 0)");
    // This part takes all the remaining fields in pairs of item and colour, so it has to come
    // last: "wear 12 3 40 0" gives item 12 in colour 3 and item 40 in colour 0. A colour may be 0,
    // an item may not. The word with nothing after it gives no pieces.
    if (f.Word("wear")) {
        while (!f.Done()) {
            if (c->worn.size() == DEMO_WORLD_WORN_MAX)
                return f.Bad("more than " + std::to_string(DEMO_WORLD_WORN_MAX) + " worn pieces");
            DemoWorldWorn worn{};
            if (!f.Number("worn item", 0xFFFF, &worn.id) || !f.Number("dye colour", 0xFFFF, &worn.colour))
                return false;
            if (!worn.id)
                return f.Bad("worn item 0 is no item");
            c->worn.push_back(worn);
        }
    }
    // After the worn pieces the line is always used up; this catches extra fields on a line
    // without them.
    return f.Done() || f.Unknown();
}

// The character's lines, on no map; false for a key of none of them.
bool ParseBelonging(const std::string& key, Fields& f, DemoWorld* world, bool* known) {
    *known = true;
    // From here on known stays true even when the line is refused, so the caller can tell a faulty
    // line of the character from a key that belongs elsewhere.
    if (key == "inventory")
        return ParseInventory(f, world);
    if (key == "gold")
        return ParseGold(f, world);
    if (key == "bag") {
        // Each kind of line is parsed into a fresh object, which joins the world only when its
        // parser succeeds, so a refused line leaves no half-read entry in the lists. The comma
        // turns the push into the value true.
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
        // Party and henchman are stored together after all checks, so a refused first henchman
        // does not fix the party for later ones.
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
    if (key == "character") {
        DemoWorldCharacter character{};
        return ParseCharacter(f, *world, &character) && (world->characters.push_back(character), true);
    }
    if (key == "match") {
        DemoWorldMatch match{};
        return ParseMatch(f, *world, &match) && (world->matches.push_back(match), true);
    }
    *known = false;
    // No error is reported through the fields here; false together with known being false only
    // says that the key is not one of these.
    return false;
}

}  // namespace demo_world

// Searches in the order of description and returns null when nothing matches. The pointer leads
// into world.items, so it should not be kept while items are added; the parsers above use it only
// within one line.
const DemoWorldItem* DemoWorldFindItem(const DemoWorld& world, u32 itemId) {
    for (const DemoWorldItem& item : world.items) {
        if (item.id == itemId)
            return &item;
    }
    return nullptr;
}

// Looks for the bag's id, not for its index, which is the number of the slot the bag takes. Null
// when no bag read so far has the id.
const DemoWorldBag* DemoWorldFindBag(const DemoWorld& world, u32 bagId) {
    for (const DemoWorldBag& bag : world.bags) {
        if (bag.id == bagId)
            return &bag;
    }
    return nullptr;
}

// Returns null for an id not described yet. ParseTournament relies on that to accept a new id,
// ParseEntry and ParseMatch to refuse an unknown one.
const DemoWorldTournament* DemoWorldFindTournament(const DemoWorld& world, u32 tournamentId) {
    for (const DemoWorldTournament& tourn : world.tournaments) {
        if (tourn.id == tournamentId)
            return &tourn;
    }
    return nullptr;
}
