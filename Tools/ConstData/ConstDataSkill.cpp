// The skills description to its table source: skills, energy values,
// effects, auras, glows, NPC markers, feats, streak classes, the agent views'
// pairs and the sealed-deck data.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "Tools/ConstData/ConstData.h"

namespace {

// Filler tables of this description (the first argument of ConstDataHash).
enum : u32 {
    // The values count up from here, so T_PAIR is 0x5107. Inserting or removing a name in the
    // middle shifts those after it and changes their filler.
    T_SKILL = 0x5100,
    T_DECK,
    T_EFFECT,
    T_AURA,
    T_NPC_BANG,
    T_FEAT,
    T_STREAK,  // unused now that the rows are described; keeps the pairs' filler as it was
    T_PAIR,
};

// Filler fields of a skill.
enum : u32 {
    // These numbers are part of the key of each draw, so their order matters: moving a name
    // changes the filler of that field in the generated table.
    F_PROFESSION,
    F_PLAYER,
    F_CHAPTER,
    F_TYPE,
    F_BAR_FLAG,
    F_CHAR_FLAG,
    F_VALUES1,
    F_VALUES2,
    F_ATTRIB,
    F_ATTRIB_NONE,
    F_TITLE,
    F_TITLE_WHICH,
    F_LINKED,
    F_LINKED_TO,
    F_TARGET,
    F_VALUE13,
    F_ADRENALINE,
    F_ADRENALINE_COST,
    F_TIME_A,
    F_TIME_B,
    F_TIME_B_WHICH,
    F_VALUES17,
    F_RECHARGE,
    F_VALUES20,
    F_SCALE,
    // The four numbers from F_SCALE on are the low value and the rise of two scale pairs.
    F_DISTANCE = F_SCALE + 4,
    F_EFFECT = F_DISTANCE + 2,
    // Leaves a number for each of a skill's six effect slots.
    F_EFFECT2 = F_EFFECT + 6,
    F_ICON_ALT,
    F_ICON_HD,
};

// Professions run from 0 to 10. Profession 0 has no deck, so the deck loops start at 1.
constexpr u32 PROFESSIONS = 11;
// The value for no attribute. The draw for skills that are not a player's includes it as its upper
// bound.
constexpr u32 NO_ATTRIB = 51;
// The value for no title, one past the last title drawn; WriteSkill also uses it as the modulus
// when it draws one.
constexpr u32 NO_TITLE = 48;
constexpr u32 SKILLS_NONE = 3436;  // no linked skill

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "OvConstData: Skills.txt: %s\n", what.c_str());
    std::exit(1);
}

// Compares a draw from 0 to 99 with percent: 0 is never true, 100 always, and 3 is true for the
// draws 0, 1 and 2.
bool Percent(u32 table, u32 row, u32 field, u32 percent) {
    return ConstDataPick(table, row, field, 0, 99) < percent;
}

// Draws one entry of a list, which must not be empty. The result is a reference into values, so
// with a temporary list it has to be used within the same expression, as WriteSkill does.
template <typename T>
const T& PickOf(const std::vector<T>& values, u32 table, u32 row, u32 field) {
    return values[ConstDataPick(table, row, field, 0, (u32)values.size() - 1)];
}

// Writes a braced initialiser; the comma goes before each value but the first, and an empty list
// gives "{}".
std::string Floats(const std::vector<float>& values) {
    std::string text = "{";
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? ", " : "") + ConstDataFloat(values[i]);
    return text + "}";
}

// Ten characters and the terminator fit the buffer for any 32-bit value.
std::string Hex(u32 value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", value);
    return text;
}

// player is 0 or 1 and is written to the table as a number. The order of the members counts, since
// ChooseProfessions assigns rows as {1, profession}.
struct Skill {
    u32 player = 0;
    u32 profession = 0;
};

// A skill the description writes out whole (the demo's own), by the columns
// of its "named.<id>" line.
enum : u32 {
    // The order is that of the columns in the description line, so a new column has to be added in
    // the same place in both.
    N_CHAPTER,
    N_TYPE,
    N_FLAGS,
    N_PROFESSION,
    N_ATTRIBUTE,
    N_TITLE,
    N_COMBO,
    N_WEAPONS,
    N_TARGET,
    N_ENERGY,
    N_ADRENALINE,
    N_ACTIVATION_MS,
    N_RECHARGE,
    N_VALUE1,  // from, to
    // Each value takes two columns, its from and its to, hence the steps of 2.
    N_VALUE2 = N_VALUE1 + 2,
    N_VALUE3 = N_VALUE2 + 2,
    // Thirteen single columns and three pairs make 19; ChooseProfessions rejects a row of another
    // length.
    N_COLUMNS = N_VALUE3 + 2,
};

// What is settled about the skills before any text is written. rows is indexed by skill id and has
// count entries; ChooseDecks and WriteSkill both read it, so they agree on who owns a skill.
struct Skills {
    u32 count = 0;
    std::vector<Skill> rows;
    // ChooseDecks treats these as taken from the start, so none of them is drawn into a pool.
    std::set<u32> fixedRows;  // skills whose profession the description gives
    // The description's columns by skill id. WriteSkill looks here first and hands a hit to
    // WriteNamed.
    std::map<u32, std::vector<u32>> named;
};

// Gives each skill a filler profession and player flag, then lays the description's lists over
// them. The order decides conflicts: a later list overrides an earlier one, so an id in both
// playerSkills and nonPlayerSkills ends as not a player's but keeps its listed profession.
Skills ChooseProfessions(const ConstDataDesc& desc) {
    Skills skills;
    skills.count = desc.U32("skills");
    skills.rows.resize(skills.count);
    const u32 playerPercent = desc.U32("playerPercent");
    for (u32 id = 0; id < skills.count; ++id) {
        skills.rows[id].profession = ConstDataPick(T_SKILL, id, F_PROFESSION, 0, PROFESSIONS - 1);
        skills.rows[id].player = Percent(T_SKILL, id, F_PLAYER, playerPercent);
    }
    const std::vector<u32> player = desc.U32s("playerSkills");
    // The list is read two at a time as id and profession, so an odd length would leave an id
    // without its profession.
    if (player.size() % 2)
        Fail("playerSkills: pairs expected");
    for (size_t i = 0; i < player.size(); i += 2) {
        // Both halves are checked before the write below, which uses the id as an index.
        if (player[i] >= skills.count || player[i + 1] >= PROFESSIONS)
            Fail("playerSkills: bad row");
        skills.rows[player[i]] = {1, player[i + 1]};
        skills.fixedRows.insert(player[i]);
    }
    for (u32 id : desc.U32s("namedSkills")) {
        const std::vector<u32> row = desc.U32s("named." + std::to_string(id));
        // The length is tested before N_PROFESSION is read, so a short row fails here and is not
        // read past its end.
        if (id >= skills.count || row.size() != N_COLUMNS || row[N_PROFESSION] >= PROFESSIONS)
            Fail("named." + std::to_string(id) + ": bad row");
        skills.named[id] = row;
        skills.rows[id] = {1, row[N_PROFESSION]};
        skills.fixedRows.insert(id);
    }
    for (u32 id : desc.U32s("nonPlayerSkills")) {
        if (id >= skills.count)
            Fail("nonPlayerSkills: bad row");
        // Only the player flag changes; the profession stays what the filler or an earlier list
        // gave.
        skills.rows[id].player = 0;
        skills.fixedRows.insert(id);
    }
    return skills;
}

//----------------------------------------------------------------------------
// Sealed decks
//----------------------------------------------------------------------------
struct Deck {
    // One or two skill ids. An id equal to the skill count stands for an empty slot.
    std::vector<u32> fixed;
    std::vector<u32> pools[4];  // main, extra 1, extra 2, secondary
    // Exactly two values, checked in ChooseDecks.
    std::vector<u32> standard;
    // Position in deckOrder counted from 1; 0 only in the unused entry of profession 0.
    u32 mainDraw = 0;
};

// Each profession's pools take player skills of that profession that no
// other pool holds, in a hashed order, and list them by id.
std::vector<Deck> ChooseDecks(const ConstDataDesc& desc, const Skills& skills) {
    // Indexed by profession, so entry 0 exists but stays empty.
    std::vector<Deck> decks(PROFESSIONS);
    // Grows with each pool filled, which is what keeps a skill out of a second pool.
    std::set<u32> taken(skills.fixedRows);
    const std::vector<u32> order = desc.U32s("deckOrder");
    // Ten entries, together with the search below that must find each profession from 1 to 10,
    // mean that each occurs exactly once.
    if (order.size() != PROFESSIONS - 1)
        Fail("deckOrder: ten professions expected");
    for (u32 profession = 1; profession < PROFESSIONS; ++profession) {
        Deck& deck = decks[profession];
        const std::string key = std::to_string(profession);
        deck.fixed = desc.U32s("deckFixed." + key);
        const std::vector<u32> lengths = desc.U32s("deckPools." + key);
        deck.standard = desc.U32s("deckStandard." + key);
        if (deck.fixed.empty() || deck.fixed.size() > 2 || lengths.size() != 4 || deck.standard.size() != 2)
            Fail("deck rows of profession " + key);
        // An id equal to skills.count is let through without a look at the rows.
        for (u32 id : deck.fixed)
            if (id != skills.count && (!skills.rows[id].player || skills.rows[id].profession != profession))
                Fail("deck fixed skill " + std::to_string(id) + " is not a player skill of its profession");
        const auto draw = std::find(order.begin(), order.end(), profession);
        if (draw == order.end())
            Fail("deckOrder: profession " + key + " missing");
        // With a deckOrder that begins 3, 1, profession 3 gets 1 and profession 1 gets 2.
        deck.mainDraw = (u32)(draw - order.begin()) + 1;

        // The hash stands first so that sorting the pairs shuffles the skills; the id breaks ties
        // and keeps the result the same on each run.
        std::vector<std::pair<u32, u32>> candidates;  // (hash, id)
        for (u32 id = 0; id < skills.count; ++id)
            if (!taken.count(id) && skills.rows[id].player && skills.rows[id].profession == profession)
                candidates.push_back({ConstDataHash(T_DECK, id, profession), id});
        std::sort(candidates.begin(), candidates.end());
        size_t next = 0;
        // The pools take consecutive stretches of the shuffled list. With lengths 4, 2, 2, 3 the
        // main pool gets candidates 0 to 3, the first extra pool 4 and 5, and so on.
        for (u32 pool = 0; pool < 4; ++pool) {
            if (next + lengths[pool] > candidates.size())
                Fail("too few player skills of profession " + key + " for its deck pools");
            for (u32 i = 0; i < lengths[pool]; ++i) {
                deck.pools[pool].push_back(candidates[next].second);
                taken.insert(candidates[next++].second);
            }
            // Only the listing order changes here; which skills the pool holds was settled by the
            // hash order.
            std::sort(deck.pools[pool].begin(), deck.pools[pool].end());
        }
    }
    return decks;
}

std::string WriteDecks(const ConstDataDesc& desc, const std::vector<Deck>& decks, u32 skillCount) {
    // The profession number is appended to these. The underscore keeps the two numbers apart: the
    // first extra pool of profession 2 is s_deckExtra1_2.
    static const char* const POOL_NAMES[4] = {"Main", "Extra1_", "Extra2_", "Secondary"};
    std::string text;
    // An empty pool gets no array, since C++ has no array of length zero. The rows below write
    // {nullptr, 0} for it, so both loops must test the same condition and build the same names.
    for (u32 profession = 1; profession < PROFESSIONS; ++profession)
        for (u32 pool = 0; pool < 4; ++pool)
            if (!decks[profession].pools[pool].empty())
                text += "const u32 s_deck" + std::string(POOL_NAMES[pool]) + std::to_string(profession) + "[] = " +
                        ConstDataList(decks[profession].pools[pool]) + ";\n";
    // Closes the namespace that ConstDataWriteSkills opens just before calling this. The pool
    // arrays stay local to the generated source, while s_deck and what follows lie outside. The
    // blank first row is profession 0, so s_deck can be indexed by profession.
    text += "\n}  // namespace\n\nconst ConstDeck s_deck[CHAR_PROFESSIONS] = {\n    {{SKILL_NONE, SKILL_NONE}, {}, {}, {}, {}, 0, "
            "0, 0, 0},\n";
    for (u32 profession = 1; profession < PROFESSIONS; ++profession) {
        const Deck& deck = decks[profession];
        // A deck with one fixed skill gets the skill count as its second, the same value that
        // marks an empty slot in the description.
        const u32 second = deck.fixed.size() > 1 ? deck.fixed[1] : skillCount;
        text += "    {{" + std::to_string(deck.fixed[0]) + ", " + std::to_string(second) + "}";
        for (u32 pool = 0; pool < 4; ++pool) {
            const std::string name = "s_deck" + std::string(POOL_NAMES[pool]) + std::to_string(profession);
            text += deck.pools[pool].empty() ? ", {nullptr, 0}" : ", {" + name + ", " + std::to_string(deck.pools[pool].size()) + "}";
        }
        // The last two numbers are the deck's position in deckOrder and that position plus ten:
        // third in the order gives 3 and 13.
        text += ", " + std::to_string(deck.standard[0]) + ", " + std::to_string(deck.standard[1]) + ", " +
                std::to_string(deck.mainDraw) + ", " + std::to_string(deck.mainDraw + 10) + "},\n";
    }
    text += "};\n";
    text += "const u32 s_deckOrder[CONST_DECK_PROFESSIONS] = " + ConstDataList(desc.U32s("deckOrder")) + ";\n";
    text += "const u32 s_deckCommon[2] = " + ConstDataList(desc.U32s("deckCommon")) + ";\n";
    const std::pair<const char*, const char*> mapLists[] = {{"deckMaps", "s_deckMapCount"}, {"deckMaps2", "s_deckMap2Count"}};
    for (const auto& [key, countName] : mapLists) {
        const std::vector<u32> ranges = desc.U32s(key);
        // The list is read as pairs and becomes an array, so it must be even and not empty. "5 9
        // 20 20" gives {5, 9}, {20, 20} and a count of 2.
        if (ranges.empty() || ranges.size() % 2)
            Fail(std::string(key) + ": pairs expected");
        text += "const ConstMapRange s_" + std::string(key) + "[] = {";
        for (size_t i = 0; i < ranges.size(); i += 2)
            text += std::string(i ? ", " : "") + "{" + std::to_string(ranges[i]) + ", " + std::to_string(ranges[i + 1]) + "}";
        text += "};\nconst u32 " + std::string(countName) + " = " + std::to_string(ranges.size() / 2) + ";\n";
    }
    return text;
}

//----------------------------------------------------------------------------
// Skills
//----------------------------------------------------------------------------
// A named skill: its columns, the filler's effects and the rest of its words
// plain; its texts and icon from the named bases, in id order.
std::string WriteNamed(const ConstDataDesc& desc, u32 id, const std::vector<u32>& n) {
    // Counted from the first id of namedSkills, so that one has to be the smallest. If it is 3000,
    // skill 3002 has index 2, its icon is namedIconBase + 2 and its texts are namedTextBase + 6 to
    // + 8.
    const u32 index = id - desc.U32s("namedSkills")[0];
    const u32 text = desc.U32("namedTextBase") + 3 * index;
    // The effect count is one past the last effect and fills the slots without one. Slot 0 is
    // drawn with the same key as in WriteSkill, so a skill keeps its effect when it becomes a
    // named one.
    std::vector<u32> effects(6, desc.U32("effects"));
    effects[0] = ConstDataPick(T_SKILL, id, F_EFFECT, 0, desc.U32("effects") - 1);
    // The values are positional: this row and those of WriteSkill initialise the same table, so a
    // member added to SkillData needs a value at the same place in both.
    std::string line = "    {" + std::to_string(id) + ", 1, " + std::to_string(n[N_CHAPTER]) + ", " +
                       std::to_string(n[N_TYPE]) + ", " + Hex(n[N_FLAGS]) + ", {0, 0, 0}, ";
    line += ConstDataList({0, n[N_WEAPONS]}) + ", " + std::to_string(n[N_PROFESSION]) + ", " +
            std::to_string(n[N_ATTRIBUTE]) + ", " + std::to_string(n[N_TITLE]) + ", 0, " + std::to_string(SKILLS_NONE) +
            ", ";
    // The energy is stored shifted up by 8 bits: 10 becomes 2560. The 1 that ends the list is the
    // player flag, which WriteSkill writes there from the row.
    line += ConstDataList({n[N_COMBO], n[N_TARGET], 0, 1}) + ", " + std::to_string(n[N_ENERGY] << 8) + ", " +
            std::to_string(n[N_ADRENALINE]) + ", ";
    // The description has milliseconds and the table seconds: 750 becomes 0.75.
    line += ConstDataFloat((float)n[N_ACTIVATION_MS] / 1000) + ", " + ConstDataFloat(0.75f) + ", ";
    // The third value goes ahead of the recharge and the first two after it, so the order here is
    // not that of the columns.
    line += ConstDataList({n[N_VALUE3], n[N_VALUE3 + 1]}) + ", " + std::to_string(n[N_RECHARGE]) + ", {0, 0, 0}, ";
    line += ConstDataList({n[N_VALUE1], n[N_VALUE1 + 1]}) + ", " + ConstDataList({n[N_VALUE2], n[N_VALUE2 + 1]}) + ", ";
    line += "{240.f, 240.f}, " + ConstDataList(effects) + ", " + Hex(desc.U32("namedIconBase") + index) +
            ", 0x00000000, 0x00000000, ";
    line += std::to_string(text) + ", " + std::to_string(text + 1) + ", " + std::to_string(text + 2) + "},\n";
    return line;
}

// Writes one row of s_skill. Each draw is keyed by skill id and field, so a skill's filler does
// not depend on its neighbours, and leaving out the draws of a plain skill does not shift its
// other values.
std::string WriteSkill(const ConstDataDesc& desc, const Skills& skills, u32 id) {
    if (const auto named = skills.named.find(id); named != skills.named.end())
        return WriteNamed(desc, id, named->second);
    const Skill& row = skills.rows[id];
    // A plain skill gets no flags and no title; the rest of its row is filled as usual.
    const bool plain = [&] {
        for (u32 plainId : desc.U32s("plainSkills"))
            if (plainId == id)
                return true;
        return false;
    }();

    u32 flags = 0;
    if (!plain) {
        const u32 elite = desc.U32("elitePercent"), repeatable = desc.U32("repeatablePercent");
        const u32 limited = desc.U32("limitedPercent");
        // One roll decides between three flags, so a skill has at most one of them. With 10, 5 and
        // 2 percent, rolls 0 to 9 are elite, 10 to 14 repeatable, 15 and 16 limited, and the rest
        // have none.
        const u32 barFlag = ConstDataPick(T_SKILL, id, F_BAR_FLAG, 0, 99);
        if (barFlag < elite)
            flags |= 0x4;
        else if (barFlag < elite + repeatable)
            flags |= 0x10;
        else if (barFlag < elite + repeatable + limited)
            flags |= 0x80000;
        // A roll of its own, so this flag can go together with any of the three above.
        if (Percent(T_SKILL, id, F_CHAR_FLAG, desc.U32("charFlagPercent")))
            flags |= 0x800000;
    }

    u32 title = NO_TITLE;
    if (!plain) {
        const u32 opposite = desc.U32("titleOppositePercent"), other = desc.U32("titleOtherPercent");
        // One roll again splits the skills into three groups. The second draws 0 to 45, adds 7 and
        // wraps at 48: 0 gives 7, 40 gives 47, 41 gives 0 and 45 gives 4, which is how 5 and 6 are
        // left to the first group.
        const u32 roll = ConstDataPick(T_SKILL, id, F_TITLE, 0, 99);
        if (roll < opposite)
            title = ConstDataPick(T_SKILL, id, F_TITLE_WHICH, 5, 6);
        else if (roll < opposite + other)
            title = (ConstDataPick(T_SKILL, id, F_TITLE_WHICH, 0, 45) + 7) % NO_TITLE;  // never 5 or 6
    }

    // A skill that is not a player's may have any attribute or none. A player's skill draws again
    // from its own profession's list, with none in about one case in five.
    u32 attribute = ConstDataPick(T_SKILL, id, F_ATTRIB, 0, NO_ATTRIB);
    if (row.player) {
        const std::vector<u32> own = desc.U32s("attributes." + std::to_string(row.profession));
        attribute = Percent(T_SKILL, id, F_ATTRIB_NONE, 20) ? NO_ATTRIB : PickOf(own, T_SKILL, id, F_ATTRIB);
    }

    // About three skills in a hundred are linked; the others hold the skill count, one past the
    // last id.
    const u32 linked = Percent(T_SKILL, id, F_LINKED, 3) ? ConstDataPick(T_SKILL, id, F_LINKED_TO, 0, skills.count - 1)
                                                          : skills.count;
    // Lowest and highest cost; skills outside the percentage cost 0.
    const std::vector<u32> adrenalineBounds = desc.U32s("adrenaline");
    const u32 adrenaline = Percent(T_SKILL, id, F_ADRENALINE, desc.U32("adrenalinePercent"))
                               ? ConstDataPick(T_SKILL, id, F_ADRENALINE_COST, adrenalineBounds[0], adrenalineBounds[1])
                               : 0;
    // The first entry is the usual time. The other draw covers the whole list, so it can land on
    // the first one too.
    const std::vector<float> timeB = desc.Floats("timeB");
    const float timeBValue = Percent(T_SKILL, id, F_TIME_B, desc.U32("timeBOtherPercent"))
                                 ? PickOf(timeB, T_SKILL, id, F_TIME_B_WHICH)
                                 : timeB[0];

    // Two pairs of low and high. The high value is the low one plus a drawn rise, so it is not
    // below it: a low of 10 and a rise of 15 give 10, 25.
    std::vector<u32> scale;
    const std::vector<u32> at0 = desc.U32s("scaleAt0"), rise = desc.U32s("scaleRise");
    for (u32 pair = 0; pair < 2; ++pair) {
        const u32 low = ConstDataPick(T_SKILL, id, F_SCALE + 2 * pair, at0[0], at0[1]);
        scale.push_back(low);
        scale.push_back(low + ConstDataPick(T_SKILL, id, F_SCALE + 2 * pair + 1, rise[0], rise[1]));
    }
    const std::vector<float> distances = desc.Floats("distances");

    const u32 effectCount = desc.U32("effects");
    // All slots start at the count, which is no effect's index. Slot 0 always gets an effect, slot
    // 1 only within secondEffectPercent.
    std::vector<u32> effects(6, effectCount);
    effects[0] = ConstDataPick(T_SKILL, id, F_EFFECT, 0, effectCount - 1);
    if (Percent(T_SKILL, id, F_EFFECT2, desc.U32("secondEffectPercent")))
        effects[1] = ConstDataPick(T_SKILL, id, F_EFFECT + 1, 0, effectCount - 1);

    // 0 stands for no such icon; otherwise the file id is the base plus the skill id.
    const u32 iconAlt = Percent(T_SKILL, id, F_ICON_ALT, desc.U32("iconAltPercent")) ? desc.U32("iconAltBase") + id : 0;
    const u32 iconHd = Percent(T_SKILL, id, F_ICON_HD, desc.U32("iconHdPercent")) ? desc.U32("iconHdBase") + id : 0;
    // Each skill owns three text ids in a row: skill 5 has textBase + 15 to + 17.
    const u32 text = desc.U32("textBase") + 3 * id;

    // From here the row is written in the member order of SkillData, so moving one of these lines
    // puts values into the wrong members without an error from this tool.
    std::string line = "    {" + std::to_string(id) + ", " + std::to_string(row.player) + ", ";
    line += std::to_string(ConstDataPick(T_SKILL, id, F_CHAPTER, 0, 5)) + ", ";
    line += std::to_string(ConstDataPick(T_SKILL, id, F_TYPE, 0, 29)) + ", " + Hex(flags) + ", ";
    line += ConstDataList({0, 0, ConstDataPick(T_SKILL, id, F_VALUES1, 0, 3)}) + ", ";
    line += ConstDataList({ConstDataPick(T_SKILL, id, F_VALUES2, 0, 10), ConstDataPick(T_SKILL, id, F_VALUES2 + 1, 0, 10)});
    line += ", " + std::to_string(row.profession) + ", " + std::to_string(attribute) + ", " + std::to_string(title) + ", 0, ";
    line += std::to_string(linked) + ", ";
    // The player flag is written a second time here, beside its place near the start of the row.
    line += ConstDataList({0, ConstDataPick(T_SKILL, id, F_TARGET, 0, 19), 0, row.player}) + ", ";
    line += std::to_string(ConstDataPick(T_SKILL, id, F_VALUE13, 0, 5)) + ", " + std::to_string(adrenaline) + ", ";
    line += ConstDataFloat(PickOf(desc.Floats("timeA"), T_SKILL, id, F_TIME_A)) + ", " + ConstDataFloat(timeBValue) + ", ";
    line += ConstDataList({ConstDataPick(T_SKILL, id, F_VALUES17, 0, 3), ConstDataPick(T_SKILL, id, F_VALUES17 + 1, 0, 3)});
    line += ", " + std::to_string(PickOf(desc.U32s("recharge"), T_SKILL, id, F_RECHARGE)) + ", ";
    line += ConstDataList({0, ConstDataPick(T_SKILL, id, F_VALUES20, 0, 2), ConstDataPick(T_SKILL, id, F_VALUES20 + 1, 0, 7)});
    line += ", " + ConstDataList({scale[0], scale[1]}) + ", " + ConstDataList({scale[2], scale[3]}) + ", ";
    line += Floats({PickOf(distances, T_SKILL, id, F_DISTANCE), PickOf(distances, T_SKILL, id, F_DISTANCE + 1)}) + ", ";
    line += ConstDataList(effects) + ", " + Hex(desc.U32("iconBase") + id) + ", " + Hex(iconAlt) + ", " + Hex(iconHd);
    line += ", " + std::to_string(text) + ", " + std::to_string(text + 1) + ", " + std::to_string(text + 2) + "},\n";
    return line;
}

//----------------------------------------------------------------------------
// Small tables
//----------------------------------------------------------------------------
std::string WriteSmallTables(const ConstDataDesc& desc) {
    std::string text;
    text += "const u32 s_energyTable[CONST_SKILL_ENERGIES] = " + ConstDataList(desc.U32s("energy")) + ";\n\n";

    // Row i carries its index and the file id base plus i. The last word has 100 in its top byte
    // and a draw in its lower 16 bits: a draw of 0x1234 gives 0x64001234.
    text += "const ConstEffect s_effect[CONST_EFFECTS] = {\n";
    for (u32 i = 0; i < desc.U32("effects"); ++i)
        text += "    {" + std::to_string(i) + ", " + Hex(desc.U32("effectFileBase") + i) + ", 0, " +
                Hex(100u << 24 | ConstDataPick(T_EFFECT, i, 0, 0, 0xFFFF)) + "},\n";
    text += "};\n\n";

    text += "const ConstAura s_aura[CONST_AURAS] = {\n";
    for (u32 i = 0; i < desc.U32("auras"); ++i)
        text += "    {" + std::to_string(i) + ", " + Hex(desc.U32("auraFileBase") + i) + ", " +
                Hex(100u << 24 | ConstDataPick(T_AURA, i, 0, 0, 0xFFFF)) + "},\n";
    text += "};\n\n";

    text += "const ConstGlow s_glow[CONST_GLOWS] = {\n";
    // The glows' values are listed in the description, and the length of that list sets the number
    // of rows.
    const std::vector<u32> glows = desc.U32s("glows");
    for (u32 i = 0; i < glows.size(); ++i)
        text += "    {" + std::to_string(i) + ", " + Hex(glows[i]) + "},\n";
    text += "};\n\n";

    const u32 bangs = desc.U32("npcBangs");
    // Which marker's files each marker uses, at first its own.
    std::vector<u32> bangSource(bangs);
    for (u32 i = 0; i < bangs; ++i)
        bangSource[i] = i;
    // Pairs of source and copy: "2 5" makes marker 5 use the three files of marker 2, base + 6 to
    // + 8. The loop's bound leaves out a last entry without a partner.
    const std::vector<u32> same = desc.U32s("npcBangSame");
    for (size_t i = 0; i + 1 < same.size(); i += 2)
        bangSource[same[i + 1]] = same[i];
    text += "const ConstNpcBang s_npcBang[CONST_NPC_BANGS] = {\n";
    for (u32 i = 0; i < bangs; ++i) {
        const u32 base = desc.U32("npcBangFileBase") + 3 * bangSource[i];
        text += "    {" + std::to_string(i) + ", {" + Hex(base) + ", " + Hex(base + 1) + ", " + Hex(base + 2) + "}},\n";
    }
    text += "};\n\n";

    const std::vector<u32> points = desc.U32s("featPoints"), noName = desc.U32s("featNoName");
    // The rows below take their number from points, so its length has to match the number of
    // feats.
    if (points.size() != desc.U32("feats"))
        Fail("featPoints: one per feat expected");
    text += "const ConstFeat s_featData[CONST_FEATS] = {\n";
    for (u32 i = 0; i < points.size(); ++i) {
        // True when the feat is not in featNoName. Feats in that list get the noText id in place
        // of a text of their own.
        const bool named = std::find(noName.begin(), noName.end(), i) == noName.end();
        text += "    {" + std::to_string(i) + ", " + std::to_string(ConstDataPick(T_FEAT, i, 0, 1, 20)) + ", " +
                std::to_string(named ? desc.U32("featTextBase") + i : desc.U32("noText")) + ", " +
                std::to_string(points[i]) + "},\n";
    }
    text += "};\n\n";

    text += "const ConstStreakClass s_streakClass[CONST_STREAK_CLASSES] = {\n";
    for (u32 i = 0; i < desc.U32("streakClasses"); ++i) {
        const std::vector<float> row = desc.Floats("streak." + std::to_string(i));
        // Checked before the fixed indices below are used.
        if (row.size() != 7)
            Fail("streak." + std::to_string(i) + ": count, fade, texture, hue, saturation, value, alpha expected");
        // Packed with the hue in the lowest byte and alpha in the highest: 1, 2, 3, 255 gives
        // 0xFF030201. Fractions are cut off, and each value has to lie in 0 to 255 to stay within
        // its byte.
        const u32 colour = (u32)row[3] | (u32)row[4] << 8 | (u32)row[5] << 16 | (u32)row[6] << 24;
        text += "    {" + std::to_string((u32)row[0]) + ", " + ConstDataFloat(row[1]) + ", {" +
                std::to_string((u32)row[2]) + ", " + Hex(colour) + "}},\n";
    }
    text += "};\n\n";

    // Two separate draws per row, fields 0 and 1, both from 0 to 255 whatever the skill count is.
    text += "const u32 s_skillPair[CONST_SKILL_PAIRS][2] = {\n";
    for (u32 i = 0; i < desc.U32("skillPairs"); ++i)
        text += "    {" + std::to_string(ConstDataPick(T_PAIR, i, 0, 0, 255)) + ", " +
                std::to_string(ConstDataPick(T_PAIR, i, 1, 0, 255)) + "},\n";
    return text + "};\n\n";
}

}  // namespace

// The professions are settled first because both the decks and the skill rows depend on them. Bad
// skill lists and deck pools thus stop the tool before any text is built.
std::string ConstDataWriteSkills(const ConstDataDesc& desc) {
    const Skills skills = ChooseProfessions(desc);
    const std::vector<Deck> decks = ChooseDecks(desc, skills);

    std::string text = ConstDataPreamble("The skills tables.", {"Ov/Const/Private/ConstSkillData.h"});
    text += "const SkillData s_skill[SKILLS] = {\n";
    // Rows go out in id order, so a skill's id is its index in s_skill.
    for (u32 id = 0; id < skills.count; ++id)
        text += WriteSkill(desc, skills, id);
    text += "};\n\n";
    text += WriteSmallTables(desc);
    // Left open here on purpose: WriteDecks puts its pool arrays inside and closes the namespace
    // itself, so it has to come next.
    text += "namespace {\n\n";
    text += WriteDecks(desc, decks, skills.count);
    return text;
}
