// The demo world file as the loopback game server reads it: any bytes are
// parsed, and a world that is taken keeps every count within its limit and
// every value the road computes with or sends at an event in its range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Base/Os/OsInit.h"
#include "Fuzz/FuzzInit.h"
#include "Tools/DemoWorld/DemoWorld.h"

// Every rule is checked with __builtin_trap, which ends the process, so the fuzzer keeps the input
// that broke it. Limits on single values are checked first, then the references between lists, and
// the events last, since they look up heroes and places.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text((const char*)data, size);
    DemoWorld world;
    std::string error;
    // A failed parse must still leave a message in error and no maps in world.
    if (!DemoWorldParse(text, &world, &error)) {
        if (error.empty() || !world.maps.empty())
            __builtin_trap();
        return 0;
    }
    if (world.maps.empty() || world.maps.size() > DEMO_WORLD_MAPS_MAX || world.observes.size() > DEMO_WORLD_OBSERVES_MAX)
        __builtin_trap();
    for (const DemoWorldMap& map : world.maps) {
        // The address comparison also proves map ids unique: if two maps had id 5, the lookup
        // would return the same one for both, and the other would trap here.
        if (!map.id || map.id >= DEMO_WORLD_MAP_LIMIT || map.npcs.size() > DEMO_WORLD_NPCS_MAX ||
            map.teams.size() > DEMO_WORLD_TEAMS_MAX || map.scores.size() > DEMO_WORLD_SCORES_MAX ||
            map.facing > 255 || map.gameType >= DEMO_WORLD_GAME_TYPES || DemoWorldFindMap(world, map.id) != &map)
            __builtin_trap();
        for (const DemoWorldNpc& npc : map.npcs) {
            // The speed and radius tests are written as !(low && high) so that NaN traps too: each
            // comparison with NaN is false, whereas "below low or above high" would let it
            // through.
            if (!npc.agent || npc.agent >= DEMO_WORLD_AGENT_LIMIT || npc.agent == map.playerAgent ||
                npc.route.size() < 2 || npc.route.size() > DEMO_WORLD_ROUTE_POINTS_MAX ||
                !(npc.maxSpeed >= 1.0f && npc.maxSpeed <= DEMO_WORLD_SPEED_MAX) ||
                !(npc.radius >= 1.0f && npc.radius <= DEMO_WORLD_RADIUS_MAX))
                __builtin_trap();
            for (const DemoWorldPoint& p : npc.route) {
                // isfinite is what catches NaN, because fabs(NaN) > limit is false.
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > DEMO_WORLD_COORD_MAX ||
                    std::fabs(p.y) > DEMO_WORLD_COORD_MAX)
                    __builtin_trap();
            }
        }
        for (const DemoWorldTeam& team : map.teams) {
            if (team.partyId > 0xFFFF || team.name.size() > DEMO_WORLD_TEAM_NAME_MAX)
                __builtin_trap();
        }
    }
    for (const DemoWorldObserve& match : world.observes) {
        if (match.sides.size() > DEMO_WORLD_SIDES_MAX)
            __builtin_trap();
    }
    // The belongings: what the loopback server sends of them names only
    // items and bags that exist, within their tables' limits.
    if (world.items.size() > DEMO_WORLD_ITEMS_MAX || world.bags.size() > DEMO_WORLD_BAGS_MAX ||
        world.henchmen.size() > DEMO_WORLD_HENCHMEN_MAX || world.tournaments.size() > DEMO_WORLD_TOURNAMENTS_MAX ||
        world.entries.size() > DEMO_WORLD_ENTRIES_MAX || world.matches.size() > DEMO_WORLD_MATCHES_MAX ||
        (!world.inventory && (!world.bags.empty() || !world.places.empty() || world.hasGold)))
        __builtin_trap();
    for (const DemoWorldItem& item : world.items) {
        // empty() must come before back(), which is undefined on an empty container.
        if (!item.id || item.id >= DEMO_WORLD_ITEM_LIMIT || !item.fileId || item.fileId > 0x7FFFFFFF ||
            !item.quantity || item.code.size() > DEMO_WORLD_CODE_WORDS_MAX ||
            (!item.code.empty() && item.code.back() == DEMO_WORLD_CODE_TERMINATOR))
            __builtin_trap();
    }
    for (const DemoWorldBag& bag : world.bags) {
        // A container of 0 means none; any other value must name an item of this world.
        if (!bag.id || !bag.slots || (bag.container && !DemoWorldFindItem(world, bag.container)))
            __builtin_trap();
    }
    for (const DemoWorldPlace& place : world.places) {
        const DemoWorldBag* bag = DemoWorldFindBag(world, place.bag);
        // The null test on bag must stay ahead of the slot test. Slots count from zero: a bag with
        // 20 takes 0 to 19.
        if (!DemoWorldFindItem(world, place.item) || !bag || place.slot >= bag->slots)
            __builtin_trap();
    }
    for (const DemoWorldEntry& entry : world.entries) {
        if (!DemoWorldFindTournament(world, entry.tournament))
            __builtin_trap();
    }
    for (const DemoWorldMap& map : world.maps) {
        if ((map.hasPartner && !DemoWorldFindItem(world, map.partner.item)) || map.bars.size() > DEMO_WORLD_BARS_MAX)
            __builtin_trap();
        for (const DemoWorldBar& bar : map.bars) {
            // Only the fraction is bounded; a rate may be any finite number, negative included.
            if (bar.id >= DEMO_WORLD_BARS_MAX || !std::isfinite(bar.rate) || !(bar.fraction >= 0 && bar.fraction <= 1))
                __builtin_trap();
        }
        // The events the road times and sends: times in range, a repeat that
        // cannot flood, and each action's words what its message carries.
        if (map.events.size() > DEMO_WORLD_EVENTS_MAX)
            __builtin_trap();
        for (const DemoWorldEvent& event : map.events) {
            // What the two values mean depends on the action, so they are tested only in the cases
            // that use them.
            const u32 a = event.values[0], b = event.values[1];
            // An everyMs of 0 means no repeat and is exempt from the minimum.
            bool ok = event.afterMs <= DEMO_WORLD_EVENT_MS_MAX && event.everyMs <= DEMO_WORLD_EVENT_MS_MAX &&
                      (!event.everyMs || event.everyMs >= DEMO_WORLD_EVENT_EVERY_MIN);
            // Cases use &= so that they can only clear ok; a plain assignment would forget a
            // failed time check.
            switch (event.action) {
                case DEMO_WORLD_ACTION_EFFECT: ok &= a < DEMO_WORLD_EFFECT_KINDS && b <= DEMO_WORLD_EFFECT_STEPS; break;
                case DEMO_WORLD_ACTION_ERROR:
                    ok &= !event.text.empty() && event.text.size() <= DEMO_WORLD_EVENT_TEXT_MAX;
                    // Codes below 10 are refused: a newline (10) passes, a tab (9) or a null (0)
                    // traps.
                    for (const char16_t c : event.text)
                        ok &= c >= u'\n';
                    break;
                case DEMO_WORLD_ACTION_DEFEAT:
                case DEMO_WORLD_ACTION_REVIVE: break;
                case DEMO_WORLD_ACTION_HERO_MODE: ok &= DemoWorldFindHero(world, a) && b < DEMO_WORLD_HERO_MODES; break;
                case DEMO_WORLD_ACTION_GOLD: ok &= world.inventory != 0; break;
                // Here a is an item id that some place must hold, and b is the quantity, 1 to
                // 65535.
                case DEMO_WORLD_ACTION_QUANTITY: {
                    bool placed = false;
                    for (const DemoWorldPlace& place : world.places)
                        placed |= place.item == a;
                    ok &= placed && b && b <= 0xFFFF;
                    break;
                }
                // An action without a case here traps, so a new one the parser accepts needs its
                // own case.
                default: ok = false; break;
            }
            if (!ok)
                __builtin_trap();
        }
    }
    return 0;
}
