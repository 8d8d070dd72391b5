// A map's timed events: when each falls due and the action it names, read by
// the action table, a row an action with the words it takes.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "DemoWorldFields.h"

namespace demo_world {

namespace {

// WORD_NONE has to stay 0: words left out of a row, as in defeat and revive, are zero-filled, and
// ParseEvent skips a word of that kind.
enum WordKind : u32 {
    WORD_NONE,
    WORD_NUMBER,    // 0 to max (min 1 when positive)
    WORD_FIFTHS,    // a number from 0 to 1 in fifths, kept as fifths
    WORD_TEXT,      // a text of 1 to max characters
    WORD_HERO,      // a hero line above
    WORD_ITEM,      // an item placed above, so the client holds it
};

// max counts for WORD_NUMBER and WORD_TEXT, and positive for WORD_NUMBER. The other kinds get
// their limits in Fifths and Value, so their rows hold 0 and false here.
struct Word {
    WordKind kind;
    const char* what;
    u32 max;
    bool positive;
};

struct ActionRow {
    const char* name;
    Word words[2];
    bool needsInventory;
};

// A row's place is the action's number, which ParseEvent stores and DemoWorldActionName turns back
// into a name: effect is 0, quantity is 6. Moving a row renumbers the actions, and the assert
// below checks the count, not the order.
constexpr ActionRow s_actions[] = {
    {"effect", {{WORD_NUMBER, "effect kind", DEMO_WORLD_EFFECT_KINDS - 1, false}, {WORD_FIFTHS, "strength", 0, false}},
     false},
    {"error", {{WORD_TEXT, "error text", DEMO_WORLD_EVENT_TEXT_MAX, false}, {}}, false},
    {"defeat", {}, false},
    {"revive", {}, false},
    {"heromode", {{WORD_HERO, "hero", 0, false}, {WORD_NUMBER, "AI mode", DEMO_WORLD_HERO_MODES - 1, false}}, false},
    {"gold", {{WORD_NUMBER, "gold", 0xFFFFFFFF, false}, {}}, true},
    {"quantity", {{WORD_ITEM, "item id", 0, false}, {WORD_NUMBER, "quantity", 0xFFFF, true}}, true},
};
static_assert(std::size(s_actions) == DEMO_WORLD_ACTIONS, "a row for each action");

// A decimal such as 0.6 has no exact float, so a product within 0.001 of a whole number counts as
// that number. With five steps, 0.6 is kept as 3, while 0.5 gives 2.5 and is refused.
bool Fifths(Fields& f, const char* what, u32* out) {
    float value;
    if (!f.Float(what, 0.0f, 1.0f, &value))
        return false;
    const float steps = value * DEMO_WORLD_EFFECT_STEPS;
    const float whole = std::round(steps);
    if (std::fabs(steps - whole) > 1e-3f)
        return f.Bad(std::string("the ") + what + " is not a multiple of 0.2");
    *out = u32(whole);
    return true;
}

bool TextWord(Fields& f, const Word& word, std::u16string* out) {
    if (!f.Text(word.what, word.max, out))
        return false;
    // The line reader refuses control characters, which would end the coded
    // form's literal run.
    return !out->empty() || f.Bad(std::string("the ") + word.what + " is empty");
}

// A number lands in values at its word's place in the row: heromode 3 1 sets values[0] to 3 and
// values[1] to 1. A text goes to event->text instead and leaves its value at 0.
bool Value(Fields& f, const DemoWorld& world, const Word& word, DemoWorldEvent* event, u32 index) {
    u32* value = &event->values[index];
    switch (word.kind) {
        case WORD_NUMBER:
            if (!f.Number(word.what, word.max, value))
                return false;
            if (word.positive && !*value)
                return f.Bad(std::string("the ") + word.what + " is 0");
            return true;
        case WORD_FIFTHS: return Fifths(f, word.what, value);
        case WORD_TEXT: return TextWord(f, word, &event->text);
        case WORD_HERO:
            if (!f.Number(word.what, DEMO_WORLD_HERO_LIMIT - 1, value))
                return false;
            if (!DemoWorldFindHero(world, *value))
                return f.Bad("hero " + std::to_string(*value) + " has no hero line above");
            return true;
        case WORD_ITEM: {
            if (!f.Number(word.what, DEMO_WORLD_ITEM_LIMIT - 1, value))
                return false;
            const u32 item = *value;
            // This sees the places read so far, so the item's line has to come before the event's.
            const bool placed = std::any_of(world.places.begin(), world.places.end(),
                                            [&](const DemoWorldPlace& place) { return place.item == item; });
            if (!placed)
                return f.Bad("item " + std::to_string(item) + " is placed in no bag above");
            return true;
        }
        case WORD_NONE: break;
    }
    return true;
}

}  // namespace

bool ParseEvent(Fields& f, const DemoWorld& world, DemoWorldMap* map) {
    if (map->events.size() == DEMO_WORLD_EVENTS_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_EVENTS_MAX) + " events on the map");
    // The event is built apart and appended after the last check, so a refused line adds nothing
    // to the map.
    DemoWorldEvent event{};
    if (!Expect(f, "after") || !f.Number("time", DEMO_WORLD_EVENT_MS_MAX, &event.afterMs))
        return false;
    // Without this word everyMs stays 0. Number checks the upper bound alone, hence the separate
    // test for the minimum.
    if (f.Word("every")) {
        if (!f.Number("repeat time", DEMO_WORLD_EVENT_MS_MAX, &event.everyMs))
            return false;
        if (event.everyMs < DEMO_WORLD_EVENT_EVERY_MIN)
            return f.Bad("the repeat time is below " + std::to_string(DEMO_WORLD_EVENT_EVERY_MIN) + " ms");
    }
    if (f.Done())
        return f.Bad("no action");
    const std::string name = f.Next();
    const ActionRow* row = nullptr;
    for (const ActionRow& candidate : s_actions)
        row = name == candidate.name ? &candidate : row;
    // Next only looked at the name; Word takes it. Word refuses a quoted field, so a quoted gold
    // is an unknown action although its row was found.
    if (!row || !f.Word(row->name))
        return f.Bad("unknown action \"" + name + "\"");
    event.action = u32(row - s_actions);
    if (row->needsInventory && !world.inventory)
        return f.Bad(std::string("the ") + row->name + " action needs an inventory line above");
    for (u32 i = 0; i < std::size(row->words); ++i) {
        if (row->words[i].kind != WORD_NONE && !Value(f, world, row->words[i], &event, i))
            return false;
    }
    if (!f.Done())
        return f.Unknown();
    map->events.push_back(event);
    return true;
}

}  // namespace demo_world

const char* DemoWorldActionName(u32 action) {
    // A number past the table gives an empty text, never null.
    return action < DEMO_WORLD_ACTIONS ? demo_world::s_actions[action].name : "";
}
