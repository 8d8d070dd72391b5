// The character's skill bar, known skills, attributes and heroes, and a
// map's gates, as the demo world's lines give them.
#include <string>

#include "DemoWorldFields.h"

namespace demo_world {

namespace {

// Looks at the first character alone, which is enough to tell an id from the next field's name.
// Number then judges the whole word, so 12x is taken for a number here and refused there.
bool IsNumber(const std::string& word) {
    return !word.empty() && word[0] >= '0' && word[0] <= '9';
}

// Up to eight skill ids, the rest of the bar empty.
bool ParseBar(Fields& f, DemoWorldSkillBar* bar) {
    u32 hotKey = 0;
    // The loop ends at the first field that is no number and leaves it for the caller, which
    // reports it as unknown. An id of 0 is accepted and still uses up a hot key.
    for (; !f.Done() && IsNumber(f.Next()); ++hotKey) {
        if (hotKey == DEMO_WORLD_HOTKEYS)
            return f.Bad("more than " + std::to_string(DEMO_WORLD_HOTKEYS) + " hot keys");
        if (!f.Number("skill id", DEMO_WORLD_SKILL_LIMIT - 1, &bar->skills[hotKey]))
            return false;
    }
    if (!hotKey)
        return f.Bad("a bar needs one skill at least");
    // The copy numbers depend on the whole bar, so they are worked out after the last id is read.
    DemoWorldNumberCopies(bar);
    return true;
}

bool ParseSkillBar(Fields& f, DemoWorld* world) {
    if (world->hasSkillBar)
        return f.Bad("a second skill bar");
    // Filled apart from the world, so a refused line leaves world->skillBar as it was.
    DemoWorldSkillBar bar;
    if (!ParseBar(f, &bar))
        return false;
    if (!f.Done())
        return f.Unknown();
    world->skillBar = bar;
    world->hasSkillBar = true;
    return true;
}

bool ParseSkill(Fields& f, DemoWorld* world) {
    if (world->skills.size() == DEMO_WORLD_SKILLS_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_SKILLS_MAX) + " known skills");
    // One copy is the default, for a line that gives only the skill id.
    DemoWorldSkill skill{0, 1};
    if (!f.Number("skill id", DEMO_WORLD_SKILL_LIMIT - 1, &skill.skill))
        return false;
    if (f.Word("copies") && !f.Number("copies", DEMO_WORLD_COPIES_MAX, &skill.copies))
        return false;
    if (!f.Done())
        return f.Unknown();
    if (!skill.skill || !skill.copies)
        return f.Bad("a known skill needs a skill and a copy (not 0)");
    // The list is searched before the append, which keeps each skill in it once; a second line for
    // a skill is an error and does not add to its copies.
    for (const DemoWorldSkill& other : world->skills) {
        if (other.skill == skill.skill)
            return f.Bad("skill " + std::to_string(skill.skill) + " is listed twice");
    }
    world->skills.push_back(skill);
    return true;
}

bool ParseAttribute(Fields& f, DemoWorld* world) {
    if (world->attributes.size() == DEMO_WORLD_ATTRIBUTES_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_ATTRIBUTES_MAX) + " attributes");
    DemoWorldAttribute attribute{};
    if (!f.Number("attribute id", DEMO_WORLD_ATTRIBUTE_LIMIT - 1, &attribute.id) || !Expect(f, "rank") ||
        !f.Number("rank", DEMO_WORLD_RANK_MAX, &attribute.rank))
        return false;
    // The value follows the rank unless the line gives its own: "4 rank 9" gives value 9, and "4
    // rank 9 value 11" gives 11. The rank has to be read first for this to work.
    attribute.value = attribute.rank;
    if (f.Word("value") && !f.Number("value", 255, &attribute.value))
        return false;
    if (!f.Done())
        return f.Unknown();
    for (const DemoWorldAttribute& other : world->attributes) {
        if (other.id == attribute.id)
            return f.Bad("attribute " + std::to_string(attribute.id) + " is listed twice");
    }
    world->attributes.push_back(attribute);
    return true;
}

// The bar has to be the line's last field, since ParseBar takes ids until something else stands
// there. The name comes before it as one word, or in quotes when it holds spaces.
bool ParseHero(Fields& f, DemoWorld* world) {
    if (world->heroes.size() == DEMO_WORLD_HEROES_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_HEROES_MAX) + " heroes");
    DemoWorldHero hero{};
    // Kept in a local until all checks have passed, so that a refused hero cannot set the world's
    // party.
    u32 party = 0;
    const bool ok = f.Number("hero", DEMO_WORLD_HERO_LIMIT - 1, &hero.hero) && Expect(f, "party") &&
                    f.Number("party id", 0xFFFF, &party) && Expect(f, "agent") &&
                    f.Number("agent id", DEMO_WORLD_AGENT_LIMIT - 1, &hero.agent) && Expect(f, "class") &&
                    f.Number("class", 0xFFFFFFFF, &hero.classId) && Expect(f, "profession") &&
                    f.Number("profession", DEMO_WORLD_PROFESSIONS - 1, &hero.profession) && Expect(f, "secondary") &&
                    f.Number("secondary profession", DEMO_WORLD_PROFESSIONS - 1, &hero.secondary) &&
                    Expect(f, "level") && f.Number("level", DEMO_WORLD_LEVEL_MAX, &hero.level) &&
                    Expect(f, "name") && f.Text("hero name", DEMO_WORLD_HERO_NAME_MAX, &hero.name) &&
                    Expect(f, "bar") && ParseBar(f, &hero.bar);
    if (!ok)
        return false;
    if (!f.Done())
        return f.Unknown();
    // Number accepts 0 in these fields, so they are tested together here. The secondary profession
    // is not among them and may be 0.
    if (!hero.hero || !party || !hero.agent || !hero.profession || hero.name.empty())
        return f.Bad("a hero needs a number, a party, an agent, a profession and a name (not 0 or empty)");
    if ((hero.classId & DEMO_WORLD_CLASS_BASE_MASK) != DEMO_WORLD_NPC_CLASS_BASE)
        return f.Bad("the class is not an NPC class (0x20000000 and up, below 0x30000000)");
    // A partyId of 0 means that no party is set yet, which works because party 0 is refused above.
    // The first line to set it decides the party, and each hero after that has to name the same
    // one.
    if (world->partyId && world->partyId != party)
        return f.Bad("party " + std::to_string(party) + " is not the party of the henchmen and heroes above");
    // Both numbers must be new: the same hero with another agent is refused, and so is another
    // hero with an agent already used.
    if (DemoWorldFindHero(*world, hero.hero) || DemoWorldFindHeroAgent(*world, hero.agent))
        return f.Bad("hero " + std::to_string(hero.hero) + " or agent " + std::to_string(hero.agent) +
                     " is a hero twice");
    for (const DemoWorldHenchman& henchman : world->henchmen) {
        if (henchman.agent == hero.agent)
            return f.Bad("agent " + std::to_string(hero.agent) + " is a henchman");
    }
    world->partyId = party;
    world->heroes.push_back(hero);
    return true;
}

}  // namespace

// When this returns false, *known tells a refused line (true, error written) from a key that is
// not handled here (false, no error).
bool ParseSkills(const std::string& key, Fields& f, DemoWorld* world, bool* known) {
    *known = true;
    if (key == "skillbar")
        return ParseSkillBar(f, world);
    if (key == "skill")
        return ParseSkill(f, world);
    if (key == "attribute")
        return ParseAttribute(f, world);
    if (key == "hero")
        return ParseHero(f, world);
    *known = false;
    return false;
}

bool ParseGate(Fields& f, DemoWorldMap* map) {
    if (map->gates.size() == DEMO_WORLD_GATES_MAX)
        return f.Bad("more than " + std::to_string(DEMO_WORLD_GATES_MAX) + " gates on the map");
    DemoWorldGate gate{};
    // The four corners' numbers share one range and one name in errors; they are read as low x,
    // low y, high x, high y.
    const auto coord = [&](float* out) { return f.Float("corner", -DEMO_WORLD_COORD_MAX, DEMO_WORLD_COORD_MAX, out); };
    if (!coord(&gate.low.x) || !coord(&gate.low.y) || !coord(&gate.high.x) || !coord(&gate.high.y) ||
        !Expect(f, "to") || !f.Number("map id", DEMO_WORLD_MAP_LIMIT - 1, &gate.toMap))
        return false;
    if (!f.Done())
        return f.Unknown();
    // Both comparisons are strict, so a gate has some width and height: 0 0 100 50 passes, while 0
    // 0 100 0 is refused, as are corners given in the opposite order.
    if (!(gate.low.x < gate.high.x) || !(gate.low.y < gate.high.y))
        return f.Bad("a gate's first corner lies below and left of its second");
    if (gate.toMap == map->id)
        return f.Bad("a gate leads to another map than its own");
    map->gates.push_back(gate);
    return true;
}

// The target is looked up here and not in ParseGate, because two maps may lead to each other and
// one of them is always described first.
bool CheckGates(const DemoWorld& world, std::string* error) {
    for (const DemoWorldMap& map : world.maps) {
        for (const DemoWorldGate& gate : map.gates) {
            if (!DemoWorldFindMap(world, gate.toMap))
                return Fail(error, "map " + std::to_string(map.id) + " has a gate to map " +
                                       std::to_string(gate.toMap) + ", which the world does not describe");
        }
    }
    return true;
}

}  // namespace demo_world

// Returns null for an unknown hero. The pointer leads into world.heroes, and ParseHero's push_back
// may move that vector, so it should not be kept across further hero lines.
const DemoWorldHero* DemoWorldFindHero(const DemoWorld& world, u32 hero) {
    for (const DemoWorldHero& h : world.heroes) {
        if (h.hero == hero)
            return &h;
    }
    return nullptr;
}

const DemoWorldHero* DemoWorldFindHeroAgent(const DemoWorld& world, u32 agent) {
    for (const DemoWorldHero& h : world.heroes) {
        if (h.agent == agent)
            return &h;
    }
    return nullptr;
}

// Gives each hot key the count of earlier keys with the same skill, which tells equal skills on a
// bar apart: skills 5 7 5 0 5 get copies 0 0 1 0 2. A key with skill 0 stays at 0 however many
// there are. Each count is cleared first, so the function can be run again on a changed bar.
void DemoWorldNumberCopies(DemoWorldSkillBar* bar) {
    for (u32 k = 0; k < DEMO_WORLD_HOTKEYS; ++k) {
        bar->copies[k] = 0;
        for (u32 j = 0; j < k && bar->skills[k]; ++j)
            bar->copies[k] += bar->skills[j] == bar->skills[k];
    }
}
