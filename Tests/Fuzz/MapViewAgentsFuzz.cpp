// The map viewer's townsfolk script: any bytes are read, and a script that
// is taken keeps every count within its limit, every agent its class, every
// id one agent's, every item its gadget and every walk, cue and party member
// agents that exist, with finite values in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Base/Os/OsInit.h"
#include "Fuzz/FuzzInit.h"
#include "Tools/MapView/MapViewAgents.h"

namespace {

// Scans the townsfolk alone, so the id of a gadget or an item does not count as known. Walks,
// party members and the targets of shots are held to this narrower test.
bool Known(const MapViewAgentScript& s, u32 id) {
    for (const MapViewAgent& a : s.agents)
        if (a.id == id)
            return true;
    return false;
}

bool IsGadget(const MapViewAgentScript& s, u32 id) {
    for (const MapViewGadget& g : s.gadgets)
        if (g.id == id)
            return true;
    return false;
}

// Townsfolk, gadgets and items: each id once.
bool AnyAgent(const MapViewAgentScript& s, u32 id) {
    // Counts matches over all three lists instead of stopping at the first. An id held by both an
    // agent and an item gives 2 and fails, just as an absent id fails with 0.
    u32 found = 0;
    for (const MapViewAgent& a : s.agents)
        found += a.id == id;
    for (const MapViewGadget& g : s.gadgets)
        found += g.id == id;
    for (const MapViewItem& i : s.items)
        found += i.id == id;
    return found == 1;
}

// Both limits are inclusive, and a coordinate that is infinite or not a number fails.
bool Placed(const Vec2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= MAP_VIEW_COORD_MAX &&
           std::fabs(p.y) <= MAP_VIEW_COORD_MAX;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The size is passed along because the input has no terminator and may hold zero bytes.
    const std::string text((const char*)data, size);
    MapViewAgentScript s;
    std::string error;
    if (!MapViewAgentsRead(text, &s, &error)) {
        if (error.rfind("line ", 0) != 0 || !s.agents.empty())
            __builtin_trap();
        return 0;
    }
    // Ranges of floats are written as a negated "inside" test, here and below, because every
    // comparison with NaN is false. Testing for "below 0 or above the limit" would let NaN
    // through.
    if (s.agents.size() > MAP_VIEW_AGENTS_MAX || s.classes.size() > MAP_VIEW_CLASSES_MAX ||
        s.cues.size() > MAP_VIEW_CUES_MAX || !(s.picture >= 0 && s.picture <= MAP_VIEW_SCRIPT_SECONDS_MAX))
        __builtin_trap();
    for (const MapViewAgent& a : s.agents) {
        bool classed = false;
        for (const MapViewAgentClass& c : s.classes)
            classed |= c.id == a.classId;
        // Id 0 has to stay unused by agents, since a Target cue uses it to name nobody. The facing
        // needs only to be finite; no range is asked of it.
        if (!a.id || a.id > MAP_VIEW_AGENT_ID_MAX || !classed || !Placed(a.at) || !std::isfinite(a.facing))
            __builtin_trap();
    }
    for (const MapViewAgentWalk& w : s.walks) {
        if (!Known(s, w.agent) || w.points.empty() || w.points.size() > MAP_VIEW_ROUTE_MAX ||
            !(w.speed >= 1 && w.speed <= MAP_VIEW_SPEED_MAX))
            __builtin_trap();
        for (const Vec2& p : w.points)
            if (!Placed(p))
                __builtin_trap();
    }
    if (s.gadgets.size() > MAP_VIEW_GADGETS_MAX || s.items.size() > MAP_VIEW_ITEMS_MAX ||
        s.party.size() > MAP_VIEW_PARTY_MAX)
        __builtin_trap();
    // Asking AnyAgent about an entry's own id is the uniqueness check: the entry itself accounts
    // for the one match allowed.
    for (const MapViewGadget& g : s.gadgets)
        if (!AnyAgent(s, g.id) || !g.modelFile || g.team > MAP_VIEW_TEAM_COLORS || !Placed(g.at) ||
            !std::isfinite(g.facing))
            __builtin_trap();
    for (const MapViewItem& i : s.items)
        if (!AnyAgent(s, i.id) || !IsGadget(s, i.gadget) || !i.modelFile || !Placed(i.at))
            __builtin_trap();
    for (u32 agent : s.party)
        if (!Known(s, agent))
            __builtin_trap();
    for (size_t i = 0; i < s.cues.size(); ++i) {
        const MapViewCue& c = s.cues[i];
        // Which list a cue's subject must be in depends on its kind. A Target cue may also carry
        // 0, and the kinds not listed here need a townsperson.
        const bool named = c.kind == MapViewCueKind::Open     ? IsGadget(s, c.agent)
                           : c.kind == MapViewCueKind::Target ? !c.agent || AnyAgent(s, c.agent)
                           : c.kind == MapViewCueKind::Hover  ? AnyAgent(s, c.agent)
                                                              : Known(s, c.agent);
        // Cues must be in time order, with ties allowed: 1, 1, 2 passes and 2, 1 traps. The test
        // of i keeps the first cue from looking at an entry before it. A shot also needs a second
        // townsperson as its target and a flight time above 0.
        if (!named || !(c.time >= 0 && c.time <= MAP_VIEW_SCRIPT_SECONDS_MAX) ||
            (i && s.cues[i - 1].time > c.time) ||
            (c.kind == MapViewCueKind::Shoot && (!Known(s, c.target) || c.target == c.agent || !(c.flight > 0))))
            __builtin_trap();
    }
    return 0;
}
