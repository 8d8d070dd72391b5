// Sealed skill decks: a deck is derived from its seed alone, so the same
// picks both list the deck and test a skill's membership.
#include <algorithm>
#include <iterator>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlRandom.h"
#include "Ov/Const/Private/ConstSkillData.h"

namespace {

// Derives skill decks by repeatable random draws instead of storing them. The seed is expanded
// into numbered sub-seeds, and the main and secondary picks each start their own generator from
// one of them, so a membership test can redo just one part. Building and testing share the pick
// helpers and agree for the standard deck size. Changing the order of draws or of candidates
// changes the decks of existing seeds. Seed 0 means no sealed deck: building adds nothing and the
// test accepts every skill.
constexpr u32 NO_PROFESSION = 0;                   // the deck of the common skills only
constexpr u32 ALL_PROFESSIONS = CHAR_PROFESSIONS;  // every profession's deck
constexpr u32 STANDARD_DECK_SIZE = 20;

struct SubSeeds {
    u32 draw[CONST_DECK_DRAWS + 1];  // 1-based, as the deck data numbers them
};

SubSeeds Draw(u32 seed) {
    SubSeeds seeds{};
    CRandom random;
    random.Seed(seed);
    // Starts at 1, leaving element 0 unused at zero.
    for (u32 k = 1; k <= CONST_DECK_DRAWS; ++k)
        seeds.draw[k] = random.Get();
    return seeds;
}

// Has to skip the same empty entries as the loop in BuildProfession, or the test would draw a
// different number of main skills.
u32 RealFixedCount(const ConstDeck& deck) {
    return (u32)std::count_if(std::begin(deck.fixed), std::end(deck.fixed), [](u32 skill) { return skill != SKILL_NONE; });
}

void PickMain(std::vector<u32>* out, const ConstDeck& deck, const SubSeeds& seeds, u32 count) {
    ConstSealedDeckPick(out, deck.main, deck.extra1, deck.extra2, seeds.draw[deck.mainDraw], count);
}

void PickSecondary(std::vector<u32>* out, const ConstDeck& deck, const SubSeeds& seeds, u32 count) {
    ConstSealedDeckPick(out, deck.secondary, {}, {}, seeds.draw[deck.secondaryDraw], count);
}

void BuildProfession(std::vector<u32>* skills, const ConstDeck& deck, const SubSeeds& seeds, u32 deckSize,
                     bool noSecondary) {
    // The division rounds down and main takes the rest: size 30 splits into 7 and 23. The standard
    // size uses the split of the deck data instead.
    u32 secondary = deckSize / 4;
    u32 main = deckSize - secondary;
    if (deckSize == STANDARD_DECK_SIZE) {
        main = deck.standardMain;
        secondary = deck.standardSecondary;
    }
    u32 fixed = 0;
    for (u32 skill : deck.fixed) {
        if (skill == SKILL_NONE)
            continue;
        skills->push_back(skill);
        ++fixed;
    }
    // A deck too small for its fixed skills gets no main picks beyond the extras.
    PickMain(skills, deck, seeds, main > fixed ? main - fixed : 0);
    if (!noSecondary)
        PickSecondary(skills, deck, seeds, secondary);
}

bool Contains(const std::vector<u32>& skills, u32 skill) {
    return std::find(skills.begin(), skills.end(), skill) != skills.end();
}

// Both ends of a range belong to it; a count of 0 matches nothing.
bool InRanges(const ConstMapRange* ranges, u32 count, u32 mapId) {
    for (u32 i = 0; i < count; ++i)
        if (mapId >= ranges[i].first && mapId <= ranges[i].last)
            return true;
    return false;
}

}  // namespace

void ConstSealedDeckPick(std::vector<u32>* out, ConstDeckPool pool, ConstDeckPool extra1, ConstDeckPool extra2,
                         u32 subSeed, u32 count) {
    CRandom random;
    random.Seed(subSeed);
    std::vector<u32> candidates;
    candidates.reserve(pool.count + extra1.count + extra2.count);
    // One skill of each extra pool is always taken, even past the count.
    for (const ConstDeckPool& extra : {extra1, extra2}) {
        if (!extra.count)
            continue;
        const u32 chosen = random.Get() % extra.count;
        out->push_back(extra.skills[chosen]);
        // The guard stops an unsigned count of 0 from wrapping. With count 5 and both extra pools
        // filled, 3 picks remain for the loop below.
        if (count)
            --count;
        // The extras not chosen join the candidates ahead of the main pool and can still be
        // picked.
        for (u32 i = 0; i < extra.count; ++i)
            if (i != chosen)
                candidates.push_back(extra.skills[i]);
    }
    candidates.insert(candidates.end(), pool.skills, pool.skills + pool.count);
    // Ends early when the candidates run out, so fewer skills than asked may be added.
    for (; count && !candidates.empty(); --count) {
        const u32 index = random.Get() % (u32)candidates.size();
        out->push_back(candidates[index]);
        // Removal prevents picking the same entry twice. It keeps the order of the rest, on which
        // later picks depend, so swapping with the last entry would alter decks.
        candidates.erase(candidates.begin() + index);
    }
}

void ConstSealedDeckBuild(std::vector<u32>* skills, u32 seed, u32 deckSize, u32 profession, bool noSecondary) {
    ASSERTMSG(profession <= ALL_PROFESSIONS, "profession <= CHAR_PROFESSIONS");
    if (!seed)
        return;
    const SubSeeds seeds = Draw(seed);
    if (profession == ALL_PROFESSIONS) {
        for (u32 each : s_deckOrder)
            BuildProfession(skills, s_deck[each], seeds, deckSize, noSecondary);
    } else if (profession != NO_PROFESSION) {
        BuildProfession(skills, s_deck[profession], seeds, deckSize, noSecondary);
        // A single profession's deck leaves out the common skills; they are added only for no
        // profession or for all.
        return;
    }
    skills->insert(skills->end(), std::begin(s_deckCommon), std::end(s_deckCommon));
}

u32 ConstSealedDeckHasSkill(u32 skill, u32 seed, u32 profession, bool secondary) {
    if (!seed)
        return 1;
    if (profession == NO_PROFESSION)
        return std::find(std::begin(s_deckCommon), std::end(s_deckCommon), skill) != std::end(s_deckCommon);
    // Unlike ConstSealedDeckBuild, this takes one profession at a time and not the value for all.
    ASSERTMSG(profession < CHAR_PROFESSIONS, "profession < CHAR_PROFESSIONS");
    const ConstDeck& deck = s_deck[profession];
    const SubSeeds seeds = Draw(seed);
    std::vector<u32> picked;
    if (secondary) {
        PickSecondary(&picked, deck, seeds, deck.standardSecondary);
        return Contains(picked, skill);
    }
    const u32 fixed = RealFixedCount(deck);
    // Must ask for the same count as BuildProfession does at the standard size, since this result
    // is compared with those decks.
    PickMain(&picked, deck, seeds, deck.standardMain > fixed ? deck.standardMain - fixed : 0);
    // The empty marker may fill unused fixed entries, so it must not count as a fixed skill.
    const bool isFixed = skill != SKILL_NONE && std::find(std::begin(deck.fixed), std::end(deck.fixed), skill) != std::end(deck.fixed);
    return Contains(picked, skill) || isFixed;
}

u32 ConstSealedDeckIsMap(u32 mapId) {
    return InRanges(s_deckMaps, s_deckMapCount, mapId);
}

u32 ConstSealedDeckIsMap2(u32 mapId) {
    return InRanges(s_deckMaps2, s_deckMap2Count, mapId);
}
