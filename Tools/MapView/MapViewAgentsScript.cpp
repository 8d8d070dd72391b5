// The townsfolk's script: records of classes, agents, walks and cues, one
// a line, checked whole before anything is made of them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "Tools/MapView/MapViewAgents.h"

namespace {

constexpr float PI = 3.14159265f;
// The mask keeps an id's top four bits, so 0x20000000 to 0x2FFFFFFF pass and 0x30000000 does not.
constexpr u32 CLASS_BASE = 0x20000000, CLASS_BASE_MASK = 0xF0000000;
constexpr float RADIUS_DEFAULT = 24;
// Seconds in the air for a shot whose record has no `flight`; the other cue kinds carry the figure
// along unread.
constexpr float FLIGHT_DEFAULT = 1.0f;

// The words of one record after its `key =`.
class Words {
public:
    // Splitting on white space also drops the carriage return of a CRLF line, so the last word of
    // a record never carries one.
    explicit Words(const std::string& text) {
        std::istringstream in(text);
        for (std::string w; in >> w;)
            m_words.push_back(w);
    }
    bool Done() const { return m_at >= m_words.size(); }
    // Hands out the next word and moves past it. At the end it returns false and leaves *word as
    // it was, which is what ends the callers' word loops.
    bool Next(std::string* word) {
        if (Done())
            return false;
        *word = m_words[m_at++];
        return true;
    }
    // Takes one word as a number from lo to hi, both included. A refused word is used up all the
    // same, but *out keeps its old value, so a default set by the caller is replaced only by a
    // good number.
    bool Number(float* out, float lo, float hi) {
        std::string w;
        if (!Next(&w))
            return false;
        char* end = nullptr;
        const float v = std::strtof(w.c_str(), &end);
        // The whole word must be the number: "12abc" stops at 'a' and is refused, as is "1e99",
        // which overflows to infinity. The finite test also catches "nan", which would slip
        // through both range comparisons because they are false for it.
        if (end == w.c_str() || *end || !std::isfinite(v) || v < lo || v > hi)
            return false;
        *out = v;
        return true;
    }
    bool Whole(u32* out, u32 lo, u32 hi) {
        std::string w;
        // strtoull takes a minus sign and wraps the value round, so "-18446744073709551615" would
        // come out as 1; the sign is refused before it gets there.
        if (!Next(&w) || w.empty() || w[0] == '-')
            return false;
        // Decimal, or hex after 0x (a leading 0 is no octal).
        const bool hex = w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X');
        char* end = nullptr;
        const unsigned long long v = std::strtoull(w.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
        // A word without digits leaves end at its start, on a character that is not the
        // terminator, so this one test covers it too. A number too large for strtoull comes back
        // as the largest 64-bit value, which is above any u32 limit.
        if (*end || v < lo || v > hi)
            return false;
        *out = (u32)v;
        return true;
    }
    // Reads x and then y. When y fails, x has already been written, so a caller must drop the
    // point on false.
    bool Point(Vec2* out) {
        return Number(&out->x, -MAP_VIEW_COORD_MAX, MAP_VIEW_COORD_MAX) &&
               Number(&out->y, -MAP_VIEW_COORD_MAX, MAP_VIEW_COORD_MAX);
    }

private:
    std::vector<std::string> m_words;
    size_t m_at = 0;
};

// Turns records into entries of *s, one Line call for each. A record may name only what stands
// above it, since each lookup searches what has been read so far: class before agent, agent before
// walk or cue, gadget before item. After a failure *s may be half filled and is to be thrown away.
struct Reader {
    MapViewAgentScript* s;
    std::string why;

    // Returns false so that a check can end in `return Fail(...)` or `|| Fail(...)`. A helper that
    // has already failed this way is passed on with a plain `return false`, which keeps its more
    // exact reason.
    bool Fail(const std::string& text) {
        why = text;
        return false;
    }
    // The pointer goes into the agents vector and is good only until the next agent is added; use
    // it at once and don't keep it.
    const MapViewAgent* Agent(u32 id) const {
        for (const MapViewAgent& a : s->agents)
            if (a.id == id)
                return &a;
        return nullptr;
    }
    const MapViewGadget* Gadget(u32 id) const {
        for (const MapViewGadget& g : s->gadgets)
            if (g.id == id)
                return &g;
        return nullptr;
    }
    // Townsfolk, gadgets and items share the simulation's ids.
    bool Taken(u32 id) const {
        return Agent(id) || Gadget(id) ||
               std::any_of(s->items.begin(), s->items.end(), [&](const MapViewItem& i) { return i.id == id; });
    }
    // Ids start at 1 because 0 means "none" in a cue's agent or target and in an item's gadget.
    bool NewId(Words& w, u32* id) {
        if (!w.Whole(id, 1, MAP_VIEW_AGENT_ID_MAX))
            return Fail("an agent's id lies from 1 to " + std::to_string(MAP_VIEW_AGENT_ID_MAX));
        if (Taken(*id))
            return Fail("agent " + std::to_string(*id) + " is there twice");
        return true;
    }

    bool Camera(Words& w) {
        float v[6];
        for (float& f : v)
            if (!w.Number(&f, -MAP_VIEW_COORD_MAX, MAP_VIEW_COORD_MAX))
                return Fail("a camera is the eye's x y z and the target's x y z");
        // An eye on its target gives no direction to look in. The comparison is exact, so even a
        // tiny distance between them is accepted.
        if (v[0] == v[3] && v[1] == v[4] && v[2] == v[5])
            return Fail("the camera's eye is on its target");
        s->hasCamera = true;
        s->eye = {v[0], v[1], v[2]};
        s->target = {v[3], v[4], v[5]};
        return w.Done() || Fail("words after the camera");
    }

    bool Class(Words& w) {
        MapViewAgentClass c{0, 0, 1, false};
        std::string word;
        // The range given to Whole is all of u32; the mask does the real check. 0x20000010 passes,
        // while a plain 16 is refused.
        if (!w.Whole(&c.id, 0, 0xFFFFFFFF) || (c.id & CLASS_BASE_MASK) != CLASS_BASE)
            return Fail("a class id lies from 0x20000000 to 0x2FFFFFFF");
        if (!w.Next(&word) || word != "model" || !w.Whole(&c.modelFile, 1, 0xFFFFFF))
            return Fail("a class names its model file: model <file id>");
        // The level is optional and stays 1 without it. If it is given more than once, the last
        // one counts.
        while (w.Next(&word)) {
            if (word != "level" || !w.Whole(&c.level, 1, 254))
                return Fail("a class takes level 1 to 254");
        }
        for (const MapViewAgentClass& other : s->classes)
            if (other.id == c.id)
                return Fail("the class is described twice");
        // Tested before the push, so the sixteenth class is still taken and the seventeenth
        // refused. The other lists keep their limits in the same way.
        if (s->classes.size() == MAP_VIEW_CLASSES_MAX)
            return Fail("more than " + std::to_string(MAP_VIEW_CLASSES_MAX) + " classes");
        s->classes.push_back(c);
        return true;
    }

    // After the id the words come in any order, and a repeated one overrides the earlier. The
    // checks on the record as a whole therefore wait until its words have run out.
    bool AgentRecord(Words& w) {
        MapViewAgent a{0, 0, {}, 0, RADIUS_DEFAULT};
        std::string word;
        if (!NewId(w, &a.id))
            return false;
        // Flags are needed here because the values can't tell: 0 0 is a proper place to stand, and
        // a class id of 0 may have been typed.
        bool placed = false, classed = false;
        while (w.Next(&word)) {
            if (word == "class") {
                if (!w.Whole(&a.classId, 0, 0xFFFFFFFF))
                    return Fail("class <id>");
                classed = true;
            } else if (word == "at") {
                if (!w.Point(&a.at))
                    return Fail("at <x> <y>");
                placed = true;
            } else if (word == "facing") {
                if (!Facing(w, &a.facing))
                    return false;
            } else if (word == "radius") {
                if (!w.Number(&a.radius, 1, 200))
                    return Fail("radius 1 to 200");
            } else {
                return Fail("an agent takes class, at, facing and radius, not " + word);
            }
        }
        if (!placed || !classed)
            return Fail("an agent needs its class and where it stands");
        // Looks only at classes already read, so a class record placed below its agent does not
        // count.
        if (std::none_of(s->classes.begin(), s->classes.end(),
                         [&](const MapViewAgentClass& c) { return c.id == a.classId; }))
            return Fail("the agent's class is not described above it");
        if (s->agents.size() == MAP_VIEW_AGENTS_MAX)
            return Fail("more than " + std::to_string(MAP_VIEW_AGENTS_MAX) + " agents");
        s->agents.push_back(a);
        return true;
    }

    // The script speaks in degrees and the scene in radians: 90 becomes about 1.571, a quarter
    // turn from +x to +y. Agents and gadgets share this.
    bool Facing(Words& w, float* radians) {
        float degrees;
        if (!w.Number(&degrees, -360, 360))
            return Fail("facing <degrees>, -360 to 360");
        *radians = degrees * PI / 180;
        return true;
    }

    bool GadgetRecord(Words& w) {
        MapViewGadget g{0, 0, {}, 0, 0};
        if (!NewId(w, &g.id))
            return false;
        bool placed = false;
        std::string word;
        while (w.Next(&word)) {
            if (word == "model") {
                if (!w.Whole(&g.modelFile, 1, 0xFFFFFF))
                    return Fail("model <file id>");
            } else if (word == "at") {
                if (!w.Point(&g.at))
                    return Fail("at <x> <y>");
                placed = true;
            } else if (word == "facing") {
                if (!Facing(w, &g.facing))
                    return false;
            } else if (word == "team") {
                if (!w.Whole(&g.team, 1, MAP_VIEW_TEAM_COLORS))
                    return Fail("team 1 to " + std::to_string(MAP_VIEW_TEAM_COLORS));
            } else {
                return Fail("a gadget takes model, at, facing and team, not " + word);
            }
        }
        // A file id is read from 1 up, so 0 can only mean that no model was given. The position
        // needs its own flag, since the origin is a valid place.
        if (!g.modelFile || !placed)
            return Fail("a gadget needs its model and where it stands");
        if (s->gadgets.size() == MAP_VIEW_GADGETS_MAX)
            return Fail("more than " + std::to_string(MAP_VIEW_GADGETS_MAX) + " gadgets");
        s->gadgets.push_back(g);
        return true;
    }

    bool ItemRecord(Words& w) {
        MapViewItem item{0, 0, 0, {}};
        if (!NewId(w, &item.id))
            return false;
        bool placed = false;
        std::string word;
        while (w.Next(&word)) {
            if (word == "from") {
                // The lookup is among gadgets alone, so the id of a townsperson or of another item
                // is refused even though they share one range of ids.
                if (!w.Whole(&item.gadget, 1, MAP_VIEW_AGENT_ID_MAX) || !Gadget(item.gadget))
                    return Fail("from <gadget>: no such gadget above this line");
            } else if (word == "model") {
                if (!w.Whole(&item.modelFile, 1, 0xFFFFFF))
                    return Fail("model <file id>");
            } else if (word == "at") {
                if (!w.Point(&item.at))
                    return Fail("at <x> <y>");
                placed = true;
            } else {
                return Fail("an item takes from, model and at, not " + word);
            }
        }
        if (!item.gadget || !item.modelFile || !placed)
            return Fail("an item needs the gadget it comes from, its model and where it falls");
        if (s->items.size() == MAP_VIEW_ITEMS_MAX)
            return Fail("more than " + std::to_string(MAP_VIEW_ITEMS_MAX) + " items");
        s->items.push_back(item);
        return true;
    }

    // A selection or a gadget's cue: the agent (0 clears a target) and its time.
    bool Moment(Words& w, MapViewCueKind kind) {
        MapViewCue cue{0, kind, 0, 0, 0, 0};
        // Only a target cue may name agent 0, which clears the selection; hover and open start at
        // 1.
        if (!w.Whole(&cue.agent, kind == MapViewCueKind::Target ? 0 : 1, MAP_VIEW_AGENT_ID_MAX))
            return Fail("no such agent above this line");
        if (kind == MapViewCueKind::Open && !Gadget(cue.agent))
            return Fail("no such gadget above this line");
        // Taken rather than Agent, so gadgets and items can be selected or hovered as well as
        // townsfolk. For agent 0 the lookup is skipped.
        if (cue.agent && !Taken(cue.agent))
            return Fail("no such agent above this line");
        std::string word;
        // The form is fixed, unlike the other cues: `target = 5 at 2.5` is the whole record, and
        // one more word refuses it.
        if (!w.Next(&word) || word != "at" || !w.Number(&cue.time, 0, MAP_VIEW_SCRIPT_SECONDS_MAX) || !w.Done())
            return Fail("<agent> at <seconds>");
        if (s->cues.size() == MAP_VIEW_CUES_MAX)
            return Fail("more than " + std::to_string(MAP_VIEW_CUES_MAX) + " cues");
        s->cues.push_back(cue);
        return true;
    }

    bool Party(Words& w) {
        u32 id;
        if (!KnownAgent(w, &id))
            return false;
        if (!w.Done())
            return Fail("party = <agent>");
        if (std::find(s->party.begin(), s->party.end(), id) != s->party.end())
            return Fail("the agent is in the party twice");
        if (s->party.size() == MAP_VIEW_PARTY_MAX)
            return Fail("more than " + std::to_string(MAP_VIEW_PARTY_MAX) + " in the party");
        s->party.push_back(id);
        // The party flag belongs to the class, not to the agent: MapViewClassWords turns it into
        // the henchman's flag, so other agents of the same class get it too. Agent(id) can't be
        // null here, because KnownAgent has just found it.
        for (MapViewAgentClass& c : s->classes)
            if (c.id == Agent(id)->classId)
                c.party = true;
        return true;
    }

    // Accepts townsfolk only, not gadgets or items; walks, party members, and the doers and
    // targets of swings, shots and casts go through it.
    bool KnownAgent(Words& w, u32* id) {
        if (!w.Whole(id, 1, MAP_VIEW_AGENT_ID_MAX) || !Agent(*id))
            return Fail("no such agent above this line");
        return true;
    }

    // Each `to` adds a point, and the order of writing is the route. `at` may be left out, and the
    // walk then starts at 0 seconds.
    bool Walk(Words& w) {
        MapViewAgentWalk walk{0, 0, 0, {}, false};
        if (!KnownAgent(w, &walk.agent))
            return false;
        std::string word;
        while (w.Next(&word)) {
            if (word == "at") {
                if (!w.Number(&walk.start, 0, MAP_VIEW_SCRIPT_SECONDS_MAX))
                    return Fail("at <seconds>");
            } else if (word == "speed") {
                if (!w.Number(&walk.speed, 1, MAP_VIEW_SPEED_MAX))
                    return Fail("speed 1 to " + std::to_string((int)MAP_VIEW_SPEED_MAX));
            } else if (word == "to") {
                Vec2 p;
                if (!w.Point(&p))
                    return Fail("to <x> <y>");
                if (walk.points.size() == MAP_VIEW_ROUTE_MAX)
                    return Fail("more than " + std::to_string(MAP_VIEW_ROUTE_MAX) + " points");
                walk.points.push_back(p);
            } else if (word == "loop") {
                walk.loop = true;
            } else {
                return Fail("a walk takes at, speed, to and loop, not " + word);
            }
        }
        // A given speed is at least 1, so 0 means that it was left out.
        if (!walk.speed || walk.points.empty())
            return Fail("a walk needs its speed and a point to walk to");
        // Arrivals are reported by agent id alone, so with two walks for one agent a single
        // arrival would move both of them on.
        for (const MapViewAgentWalk& other : s->walks)
            if (other.agent == walk.agent)
                return Fail("the agent walks twice");
        s->walks.push_back(walk);
        return true;
    }

    // Reads swing, shoot and cast. A word that the kind does not take falls through to the last
    // branch: `flight` on a swing, or `target` on a cast, is refused by name.
    bool Cue(Words& w, MapViewCueKind kind) {
        MapViewCue cue{0, kind, 0, 0, FLIGHT_DEFAULT, 0};
        if (!KnownAgent(w, &cue.agent))
            return false;
        // Time 0 is a valid moment, so a flag tells it from a missing `at`.
        bool timed = false;
        std::string word;
        while (w.Next(&word)) {
            if (word == "at") {
                if (!w.Number(&cue.time, 0, MAP_VIEW_SCRIPT_SECONDS_MAX))
                    return Fail("at <seconds>");
                timed = true;
            } else if (word == "target" && kind != MapViewCueKind::Cast) {
                if (!KnownAgent(w, &cue.target))
                    return false;
            } else if (word == "flight" && kind == MapViewCueKind::Shoot) {
                if (!w.Number(&cue.flight, 0.05f, 10))
                    return Fail("flight 0.05 to 10 seconds");
            } else if (word == "streak" && kind == MapViewCueKind::Shoot) {
                if (!w.Whole(&cue.streak, 1, 255))
                    return Fail("streak <class> from 1");
            } else {
                return Fail("the cue does not take " + word);
            }
        }
        if (!timed)
            return Fail("a cue needs its time: at <seconds>");
        // A shot must have a target, whereas a swing may go without one and keeps 0.
        if (kind == MapViewCueKind::Shoot && (!cue.target || cue.target == cue.agent))
            return Fail("a shot needs another agent as its target");
        // A cue without a target passes, since its 0 never equals an agent id, which starts at 1.
        if (cue.target == cue.agent)
            return Fail("an agent does not strike itself");
        if (s->cues.size() == MAP_VIEW_CUES_MAX)
            return Fail("more than " + std::to_string(MAP_VIEW_CUES_MAX) + " cues");
        s->cues.push_back(cue);
        return true;
    }

    // Picks the reader by the record's key, which must match exactly, case included. The result is
    // false only after Fail has set the reason, and MapViewAgentsRead relies on that.
    bool Line(const std::string& key, Words& w) {
        if (key == "camera")
            return Camera(w);
        if (key == "picture")
            return (w.Number(&s->picture, 0, MAP_VIEW_SCRIPT_SECONDS_MAX) && w.Done()) ||
                   Fail("picture = <seconds>");
        if (key == "class")
            return Class(w);
        if (key == "agent")
            return AgentRecord(w);
        if (key == "walk")
            return Walk(w);
        if (key == "swing")
            return Cue(w, MapViewCueKind::Swing);
        if (key == "shoot")
            return Cue(w, MapViewCueKind::Shoot);
        if (key == "cast")
            return Cue(w, MapViewCueKind::Cast);
        if (key == "party")
            return Party(w);
        if (key == "gadget")
            return GadgetRecord(w);
        if (key == "item")
            return ItemRecord(w);
        if (key == "target")
            return Moment(w, MapViewCueKind::Target);
        if (key == "hover")
            return Moment(w, MapViewCueKind::Hover);
        if (key == "open")
            return Moment(w, MapViewCueKind::Open);
        return Fail("unknown record " + key);
    }
};

}  // namespace

bool MapViewAgentsRead(const std::string& text, MapViewAgentScript* script, std::string* error) {
    // Filled aside and moved to *script only at the end, so a refused text leaves the caller's
    // script as it was.
    MapViewAgentScript read;
    Reader reader{&read, {}};
    std::istringstream in(text);
    std::string line;
    // The count goes up for blank and comment lines too, so the number in the error is the one an
    // editor shows.
    for (u32 number = 1; std::getline(in, line); ++number) {
        // There is no quoting: a '#' anywhere cuts the rest, and `swing = 5 at 3 # first blow` is
        // read as `swing = 5 at 3`.
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.resize(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        // The first '=' divides key from words; a later one stays among the words and is refused
        // there.
        const size_t eq = line.find('=');
        std::string key = eq == std::string::npos ? std::string() : line.substr(0, eq);
        // On a key of blanks alone the search returns npos and the erase empties it; the next line
        // then finds npos as well, and npos + 1 wraps to 0, which is harmless on an empty string.
        key.erase(0, key.find_first_not_of(" \t"));
        key.erase(key.find_last_not_of(" \t") + 1);
        Words words(eq == std::string::npos ? std::string() : line.substr(eq + 1));
        // The two tests before reader.Line are the only ways here with `why` still empty, and they
        // get the general message. Reading stops at the first bad line.
        if (eq == std::string::npos || key.empty() || !reader.Line(key, words)) {
            *error = "line " + std::to_string(number) + ": " +
                     (reader.why.empty() ? std::string("not a `key = value` record") : reader.why);
            return false;
        }
    }
    // Cues may be written in any order, but Step walks them with one index and stops at the first
    // that is not yet due, so they must be in time order. The sort is stable: times 5, 2, 2 become
    // 2, 2, 5, and the two at 2 fire as written.
    std::stable_sort(read.cues.begin(), read.cues.end(),
                     [](const MapViewCue& a, const MapViewCue& b) { return a.time < b.time; });
    *script = std::move(read);
    // A text of blanks and comments alone also ends here, giving an empty script without a camera.
    return true;
}
