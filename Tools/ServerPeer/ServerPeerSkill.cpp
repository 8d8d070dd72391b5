// The skills and heroes on the map road: the character's professions,
// attributes, known skills and skill bar, its heroes with their agents and
// bars at the map's start; the answers to skill use on a game map (an
// activation for the skill's time, its completion, recharge and energy), to
// the heroes' commands, and to the bar edits, which an outpost takes and a
// game map refuses. The skills' times and costs are the data set's skill
// table's, read as the client reads it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ServerPeer.h"
#include "ServerPeerMsgForm.h"

#include "Base/Rtl/RtlLog.h"
#include "Ov/Const/Const.h"

namespace {

// The C2S ids are matched against record[0], and the S2C ids go out as the first word of a
// message. The log lines of EditBar and HeroCommand spell out 92, 94, 95, 25, 28 and 29 as text,
// so a changed id has to be changed there too.
enum : u32 {
    C2S_HOT_KEY_TOGGLE = 25,
    C2S_HERO_SKILL_USE = 28,
    C2S_HERO_SKILL_CANCEL = 29,
    C2S_SKILL_USE_TYPE_14 = 39,
    C2S_SKILL_USE = 70,
    C2S_BAR_SET_HOT_KEY = 92,
    C2S_BAR_SWAP = 94,
    C2S_BAR_MOVE = 95,
    S2C_ATTRIB_CREATE = 55,
    S2C_ATTRIB_SET_ALL = 58,
    S2C_BAR_FLAG = 100,
    S2C_BAR_CURRENT = 104,
    S2C_BAR_CURRENT_CLEAR = 105,
    S2C_HERO_ACTIVATE = 114,
    S2C_HERO_DATA = 115,
    S2C_AGENT_NAME = 155,
    S2C_AGENT_FLOAT = 162,
    S2C_PROFESSION = 183,
    S2C_SKILL_BAR = 218,
    S2C_SKILL_INV_ADD = 220,
    S2C_PENDING_DONE = 226,
    S2C_SKILL_OTHER = 228,
    S2C_RECHARGE_START = 229,
    S2C_RECHARGE_END = 230,
    S2C_RECHARGE_HOLD = 231,
    S2C_PARTY_HERO_ADD = 0x1C2,
};
// SkillRefusal refuses a use on a map of this kind and EditBar refuses an edit on a map of another
// kind, so one map never takes both.
constexpr u32 MAP_KIND_OUTPOST = 0;
// The heroes stand on either side of the player's spawn, half a step
// behind, where the camera behind the player sees all of them.
constexpr float HERO_STEP = 170.0f;
constexpr float HERO_BACK = 60.0f;
constexpr float HERO_SPEED = 200.0f;
constexpr float HERO_RADIUS = 24.0f;
constexpr u32 HERO_AI_MODE = 1;
// Agent events that set an agent's level: the second also a hero's.
constexpr u32 EVENT_LEVEL = 36;
constexpr u32 EVENT_HERO_LEVEL = 37;
// A recharge of this many seconds never ends.
constexpr u32 RECHARGE_ENDLESS = 0x7FFFFFFF;
// The player's energy, in points: a float property (kind 52) tells a cost
// as the fraction of it that is spent.
constexpr float PLAYER_ENERGY = 30.0f;
constexpr u32 FLOAT_ENERGY = 52;

uintptr_t Bits(float value) {
    return ServerPeerBits(value);
}

ServerPeerMsg Msg(std::initializer_list<uintptr_t> args) {
    return ServerPeerMake(args);
}

// An array field: its count, then its words, which the message holds.
void Words(ServerPeerMsg* msg, const u32* words, size_t count) {
    // The count is in words and the held block in bytes: three words push 3 and hold 12 bytes.
    msg->args.push_back(count);
    msg->args.push_back(ServerPeerHold(msg, words, count * sizeof(u32)));
}

// The skill's energy cost: its code's entry in the energy table, nothing for
// a code past the table.
u32 EnergyCost(const SkillData& skill) {
    // The code is the second lowest byte of value13, since the shift binds before the mask: 0x0A05
    // gives 0x0A, the table's entry 10.
    const u32 code = skill.value13 >> 8 & 0xFF;
    return code < CONST_SKILL_ENERGIES ? *ConstSkillGetEnergy(code) : 0;
}

// Seconds to the nearest millisecond, so 0.75 gives 750. A time that is zero, negative or not
// finite gives 0, which Activate and Complete both take to mean that the skill has no activation
// phase.
u32 ActivationMs(const SkillData& skill) {
    return std::isfinite(skill.timeA) && skill.timeA > 0 ? u32(std::lround(skill.timeA * 1000.0f)) : 0;
}

}  // namespace

// Builds m_bars anew, first from the world's bars and then with the character's kept bars laid
// over them. The player's bar is filed under m_map.playerAgent, so the map has to be set before
// this runs. The overlay does not set m_barsChanged, as these bars are already kept.
void ServerPeerRoad::UseCharacter(const u8 id[16], u32 primary, u32 secondary, u32 level,
                                  const std::vector<DemoStateBar>& kept) {
    std::memcpy(m_characterId, id, sizeof(m_characterId));
    m_primary = primary;
    m_secondary = secondary;
    m_level = level;
    m_bars.clear();
    const DemoWorld& world = *m_world;
    // The player's own bar goes under hero number 0, the number by which a kept bar finds it
    // again. Without a bar here the player's every skill use is refused.
    if (world.hasSkillBar)
        m_bars.push_back({m_map.playerAgent, 0, world.skillBar});
    for (const DemoWorldHero& hero : world.heroes)
        m_bars.push_back({hero.agent, hero.hero, hero.bar});
    for (const DemoStateBar& bar : kept) {
        // A nonzero result means that the ids differ: the state holds bars of several characters,
        // and only this one's are laid over.
        if (std::memcmp(bar.character, id, 16))
            continue;
        // The state file is the user's to edit: a bar of skills no table
        // holds is the world's again.
        bool fits = true;
        // One slot out of range drops the whole bar. Skill 0, the empty slot, passes; the skill
        // limit is itself out of range, while the highest copy number is still in it.
        for (u32 k = 0; k < DEMO_WORLD_HOTKEYS; ++k)
            fits &= bar.skills[k] < DEMO_WORLD_SKILL_LIMIT && bar.copies[k] <= DEMO_WORLD_COPIES_MAX;
        if (!fits) {
            LogMsgA(LOG_PERF, "ServerPeer: the kept bar of hero %u holds no skill of the table; the world's serves",
                    bar.hero);
            continue;
        }
        // A kept bar whose hero has no bar in this world changes nothing. When two kept bars name
        // the same hero, the later one wins.
        for (Bar& own : m_bars) {
            if (own.hero != bar.hero)
                continue;
            std::copy(bar.skills, bar.skills + DEMO_WORLD_HOTKEYS, own.slots.skills);
            std::copy(bar.copies, bar.copies + DEMO_WORLD_HOTKEYS, own.slots.copies);
        }
    }
}

// Reading the flag clears it, so several edits between two calls are told once. A caller that gets
// true has to fetch Bars() then, because the next call returns false until another edit is taken.
bool ServerPeerRoad::BarsChanged() {
    const bool changed = m_barsChanged;
    m_barsChanged = false;
    return changed;
}

// The counterpart of UseCharacter's overlay: bars are keyed by character and hero number. The
// agent and the disabled hot keys are not part of what is kept.
std::vector<DemoStateBar> ServerPeerRoad::Bars() const {
    std::vector<DemoStateBar> bars;
    for (const Bar& own : m_bars) {
        DemoStateBar bar;
        std::memcpy(bar.character, m_characterId, 16);
        bar.hero = own.hero;
        std::copy(own.slots.skills, own.slots.skills + DEMO_WORLD_HOTKEYS, bar.skills);
        std::copy(own.slots.copies, own.slots.copies + DEMO_WORLD_HOTKEYS, bar.copies);
        bars.push_back(bar);
    }
    return bars;
}

// The pointer leads into m_bars and is valid only until UseCharacter rebuilds the list. An agent
// without a bar gives null.
ServerPeerRoad::Bar* ServerPeerRoad::FindBar(u32 agent) {
    for (Bar& bar : m_bars) {
        if (bar.agent == agent)
            return &bar;
    }
    return nullptr;
}

// Skills passes a reset of 1 when it first sends the bars at the map's start; EditBar passes 0
// when it sends a bar back after a refused edit.
ServerPeerMsg ServerPeerRoad::BarMsg(const Bar& bar, u32 reset) const {
    ServerPeerMsg msg = Msg({S2C_SKILL_BAR, bar.agent});
    Words(&msg, bar.slots.skills, DEMO_WORLD_HOTKEYS);
    Words(&msg, bar.slots.copies, DEMO_WORLD_HOTKEYS);
    msg.args.push_back(reset);
    return msg;
}

// The caller's list of class numbers already defined is read and extended here, so that a class
// shared by two heroes, or defined earlier by the caller, is defined once. A definition goes out
// ahead of the first agent that uses it.
void ServerPeerRoad::HeroAgents(std::vector<u32>* described, std::vector<ServerPeerMsg>* out) const {
    // The map's facing counts 255 steps to a full turn: 0 faces along +x, and 64 is a little over
    // 90 degrees.
    const float angle = float(m_map.facing) * 6.2831855f / 255.0f;
    const DemoWorldPoint facing = {std::cos(angle), std::sin(angle)};
    for (size_t i = 0; i < m_world->heroes.size(); ++i) {
        const DemoWorldHero& hero = m_world->heroes[i];
        // Only the low 28 bits number the class, so 0x20000123 is listed as 0x123. The definition
        // and the agent still get the whole classId.
        const u32 classNumber = hero.classId & 0x0FFFFFFF;
        if (std::find(described->begin(), described->end(), classNumber) == described->end()) {
            described->push_back(classNumber);
            out->push_back(ServerPeerNpcDefine(hero.classId));
        }
        // Left and right in turn, each pair a step further out.
        const float side = HERO_STEP * float(i / 2 + 1) * (i % 2 ? -1.0f : 1.0f);
        // The facing turned a quarter, (-y, x), gives the sideways direction. With the spawn at
        // (0, 0) and a facing of (1, 0), the first four heroes stand at (-60, 170), (-60, -170),
        // (-60, 340) and (-60, -340).
        const DemoWorldPoint at = {m_map.spawn.x - facing.x * HERO_BACK - facing.y * side,
                                   m_map.spawn.y - facing.y * HERO_BACK + facing.x * side};
        out->push_back(ServerPeerAgentCreate(hero.agent, hero.classId, SERVER_PEER_AGENT_KIND, 0, at, facing,
                                             HERO_SPEED, HERO_RADIUS, m_serverTime));
        // The client takes an agent's name as a coded text: the hero
        // table's name text.
        if (hero.hero >= CHAR_HEROES) {
            // The agent's creation is already queued by now, so such a hero still appears and only
            // its name message is left out.
            LogMsgA(LOG_PERF, "ServerPeer: hero %u is past the hero table; its agent has no name", hero.hero);
            continue;
        }
        ServerPeerMsg name = Msg({S2C_AGENT_NAME, hero.agent});
        // The text is held by the message itself, so the message has to exist before this field
        // can be added to it.
        name.args.push_back(ServerPeerHold(&name, ServerPeerCodedText(ConstHeroGetClientData(hero.hero)->nameText)));
        out->push_back(std::move(name));
    }
}

void ServerPeerRoad::HeroRows(u32 party, std::vector<ServerPeerMsg>* out) const {
    for (const DemoWorldHero& hero : m_world->heroes)
        out->push_back(Msg({S2C_PARTY_HERO_ADD, party, m_map.player, hero.agent, hero.hero, 0}));
}

void ServerPeerRoad::Skills(std::vector<ServerPeerMsg>* out) const {
    const DemoWorld& world = *m_world;
    // A world with none of these sends nothing at all, not even the professions; any one of them
    // is enough for the whole sequence.
    if (!world.hasSkillBar && world.skills.empty() && world.attributes.empty() && world.heroes.empty())
        return;
    const u32 player = m_map.playerAgent;
    out->push_back(Msg({S2C_PROFESSION, player, m_primary, m_secondary, 0}));
    // A level of 0 stands for none given and sends no event.
    if (m_level)
        out->push_back(ServerPeerAgentEvent(EVENT_LEVEL, player, m_level));
    for (const DemoWorldHero& hero : world.heroes)
        out->push_back(Msg({S2C_PROFESSION, hero.agent, hero.profession, hero.secondary, 0}));
    if (!world.attributes.empty()) {
        out->push_back(Msg({S2C_ATTRIB_CREATE, player, 0, 0}));
        // The ids, then the ranks, then the values.
        std::vector<u32> words;
        for (const DemoWorldAttribute& a : world.attributes)
            words.push_back(a.id);
        for (const DemoWorldAttribute& a : world.attributes)
            words.push_back(a.rank);
        for (const DemoWorldAttribute& a : world.attributes)
            words.push_back(a.value);
        ServerPeerMsg all = Msg({S2C_ATTRIB_SET_ALL, player});
        // Three runs share one array field, so its count is three times the number of attributes.
        // Attributes (id 1, rank 9, value 10) and (id 2, rank 3, value 4) go out as 6, then 1 2 9
        // 3 10 4.
        Words(&all, words.data(), words.size());
        out->push_back(std::move(all));
    }
    for (const DemoWorldSkill& skill : world.skills)
        out->push_back(Msg({S2C_SKILL_INV_ADD, skill.skill, skill.copies}));
    for (const DemoWorldHero& hero : world.heroes) {
        ServerPeerMsg data = Msg({S2C_HERO_DATA, hero.hero, hero.level, hero.profession, 0, 0, 0});
        std::vector<u32> skills;
        // This list leaves out empty slots and so loses the positions: slots 5, 0, 7 are sent as
        // 5, 7. The positions follow in the bar messages at the end.
        for (const u32 skill : hero.bar.skills) {
            if (skill)
                skills.push_back(skill);
        }
        Words(&data, skills.data(), skills.size());
        // These two fields come after the array in the message, so they can only be added once
        // Words has run.
        data.args.insert(data.args.end(), {0, 0});
        out->push_back(std::move(data));
        // Ties the hero number, which the data above is keyed by, to the agent, which the level
        // event and the bar message below are keyed by.
        out->push_back(Msg({S2C_HERO_ACTIVATE, hero.hero, hero.agent, 0, HERO_AI_MODE}));
        out->push_back(ServerPeerAgentEvent(EVENT_HERO_LEVEL, hero.agent, hero.level));
    }
    // Sent from m_bars and not from the world, so that the character's kept edits reach the
    // client.
    for (const Bar& bar : m_bars)
        out->push_back(BarMsg(bar, 1));
}

// One bit for each chapter that a skill on a bar, the heroes' included, or a known skill belongs
// to: chapters 0 and 2 give 5. Empty slots and skills the table lacks add nothing.
u32 ServerPeerRoad::SkillChapters() const {
    u32 mask = 0;
    const auto add = [&](u32 skill) {
        const SkillData* data = skill ? ConstSkillGet(skill) : nullptr;
        // A shift by 32 or more is undefined for a u32, so such a chapter is left out of the mask.
        if (data && data->chapter < 32)
            mask |= 1u << data->chapter;
    };
    for (const Bar& bar : m_bars) {
        for (const u32 skill : bar.slots.skills)
            add(skill);
    }
    for (const DemoWorldSkill& skill : m_world->skills)
        add(skill.skill);
    return mask;
}

// True means that the record was one of these commands, even if it was then refused; the refusal
// is told in m_lines and, for some commands, to the client. False means that nothing was done and
// the record is free for another handler.
bool ServerPeerRoad::AnswerSkill(const u32* record, std::vector<ServerPeerMsg>* out) {
    switch (record[0]) {
        case C2S_SKILL_USE:
        case C2S_SKILL_USE_TYPE_14:
            UseSkill(record, out);
            return true;
        case C2S_BAR_SET_HOT_KEY:
        case C2S_BAR_SWAP:
        case C2S_BAR_MOVE:
            EditBar(record, out);
            return true;
        case C2S_HOT_KEY_TOGGLE:
        case C2S_HERO_SKILL_USE:
        case C2S_HERO_SKILL_CANCEL:
            HeroCommand(record, out);
            return true;
        default:
            return false;
    }
}

// Null means that the use may go ahead. Callers have to ask this before Activate, since the table
// check here is what lets UseSkill, Activate and Complete dereference ConstSkillGet without a
// check of their own.
const char* ServerPeerRoad::SkillRefusal(u32 agent, u32 skill, u32 copy) const {
    if (m_map.kind == MAP_KIND_OUTPOST)
        return "not on a game map";
    // FindBar is not const and cannot be called from here, hence the search of its own.
    const Bar* bar = nullptr;
    for (const Bar& b : m_bars) {
        if (b.agent == agent)
            bar = &b;
    }
    bool onBar = false;
    // Without a bar the loop does not run and the use is refused. Skill 0 never matches, or an
    // empty slot would count as a skill on the bar.
    for (u32 k = 0; bar && k < DEMO_WORLD_HOTKEYS; ++k)
        onBar |= skill && bar->slots.skills[k] == skill && bar->slots.copies[k] == copy;
    if (!onBar)
        return "not on the agent's bar";
    if (!ConstSkillGet(skill))
        return "no skill of the table";
    // An activation blocks every skill of its agent, a recharge only the same copy of the same
    // skill: while copy 1 of a skill recharges, copy 2 may still be used. Other agents' timers do
    // not matter.
    for (const SkillTimer& timer : m_skillTimers) {
        if (timer.agent != agent)
            continue;
        if (timer.activation)
            return "the agent is activating a skill";
        if (timer.skill == skill && timer.copy == copy)
            return "recharging";
    }
    return nullptr;
}

// {skill, copy, target, modifier}: the player's use, which the client shows
// pending from the moment it sends it.
void ServerPeerRoad::UseSkill(const u32* record, std::vector<ServerPeerMsg>* out) {
    const u32 agent = m_map.playerAgent, skill = record[1], copy = record[2];
    char line[160];
    if (const char* why = SkillRefusal(agent, skill, copy)) {
        std::snprintf(line, sizeof(line), "client %u skill %u copy %u target %u refused: %s", record[0], skill, copy,
                      record[3], why);
        m_lines.push_back(line);
        // A refused use has to be answered too, as the client already shows it pending and this is
        // the message that ends that.
        out->push_back(Msg({S2C_PENDING_DONE, agent, skill, copy}));
        return;
    }
    const SkillData& data = *ConstSkillGet(skill);
    const u32 energy = EnergyCost(data);
    std::snprintf(line, sizeof(line), "client %u skill %u copy %u target %u: activation %u ms, recharge %u s, energy %u",
                  record[0], skill, copy, record[3], ActivationMs(data), data.recharge, energy);
    m_lines.push_back(line);
    // The cost is sent when the use begins, as a negative fraction: 10 points of 30 give about
    // -0.333. A skill that costs nothing sends no message.
    if (energy)
        out->push_back(Msg({S2C_AGENT_FLOAT, FLOAT_ENERGY, agent, Bits(-float(energy) / PLAYER_ENERGY)}));
    Activate(agent, skill, copy, out);
}

// Expects a use that SkillRefusal has let through. A skill without activation time completes
// within the same answer; for others the client is told the current skill, and a timer brings
// Complete later through SkillsDue.
void ServerPeerRoad::Activate(u32 agent, u32 skill, u32 copy, std::vector<ServerPeerMsg>* out) {
    const u32 ms = ActivationMs(*ConstSkillGet(skill));
    if (!ms) {
        Complete(agent, skill, copy, m_now, out);
        return;
    }
    out->push_back(Msg({S2C_BAR_CURRENT, agent, skill, copy}));
    Schedule({m_now + ms, agent, skill, copy, true});
}

// The activation is over at that peer time: no longer current, no longer
// pending, and recharging for the skill's time.
void ServerPeerRoad::Complete(u32 agent, u32 skill, u32 copy, u64 at, std::vector<ServerPeerMsg>* out) {
    // The time passed in is when the activation was due, not when the tick got to it, so a late
    // tick does not stretch the recharge: due at 5000, handled at 5040, a recharge of 8 seconds
    // still ends at 13000.
    const SkillData& data = *ConstSkillGet(skill);
    char line[96];
    std::snprintf(line, sizeof(line), "agent %u skill %u copy %u activated", agent, skill, copy);
    m_lines.push_back(line);
    // Activate names a current skill only when there is an activation time, so only then is there
    // one to clear.
    if (ActivationMs(data))
        out->push_back(Msg({S2C_BAR_CURRENT_CLEAR, agent}));
    out->push_back(Msg({S2C_PENDING_DONE, agent, skill, copy}));
    // No timer is set, so the skill can be used again at once.
    if (!data.recharge)
        return;
    // The client is told to hold the recharge, and no timer is set, so no end is ever sent for it.
    if (data.recharge >= RECHARGE_ENDLESS) {
        out->push_back(Msg({S2C_RECHARGE_HOLD, agent, skill, copy}));
        return;
    }
    out->push_back(Msg({S2C_RECHARGE_START, agent, skill, copy, data.recharge}));
    // The message counts seconds, the timer milliseconds. The widening comes before the product
    // because a u32 would overflow from 4294968 seconds on.
    Schedule({at + u64(data.recharge) * 1000, agent, skill, copy, false});
}

// After those due at the same time, so that they fall due in the order they came.
void ServerPeerRoad::Schedule(const SkillTimer& timer) {
    // Keeps m_skillTimers sorted by due time, which SkillsDue and SkillsNextDue rely on when they
    // look only at the front.
    m_skillTimers.insert(std::upper_bound(m_skillTimers.begin(), m_skillTimers.end(), timer,
                                          [](const SkillTimer& a, const SkillTimer& b) { return a.at < b.at; }),
                         timer);
}

void ServerPeerRoad::SkillsDue(u64 now, std::vector<ServerPeerMsg>* out) {
    // The front is looked at afresh each round because Complete may add a timer that is itself
    // due. With an activation due at 1000, a recharge of 2 seconds and now at 3500, the same call
    // completes the skill and ends its recharge.
    while (!m_skillTimers.empty() && m_skillTimers.front().at <= now) {
        // Copied and erased before it is handled: Complete may insert into the vector, which would
        // leave a reference to the front pointing at something else.
        const SkillTimer timer = m_skillTimers.front();
        m_skillTimers.erase(m_skillTimers.begin());
        if (timer.activation) {
            Complete(timer.agent, timer.skill, timer.copy, timer.at, out);
            continue;
        }
        char line[96];
        std::snprintf(line, sizeof(line), "agent %u skill %u copy %u recharged", timer.agent, timer.skill, timer.copy);
        m_lines.push_back(line);
        out->push_back(Msg({S2C_RECHARGE_END, timer.agent, timer.skill, timer.copy}));
    }
}

// With no timer waiting this is the largest u64, so it can be compared with other due times
// without a special case.
u64 ServerPeerRoad::SkillsNextDue() const {
    return m_skillTimers.empty() ? ~0ull : m_skillTimers.front().at;
}

// 92 {agent, hot key, skill, copy}, 94 {agent, skill, copy, skill, copy} and
// 95 {agent, skill, copy, hot key}, taken in an outpost. A refused edit gets
// the bar as the server keeps it, which the client's copy takes again.
void ServerPeerRoad::EditBar(const u32* record, std::vector<ServerPeerMsg>* out) {
    const u32 id = record[0], agent = record[1];
    Bar* bar = FindBar(agent);
    const char* why = nullptr;
    // Both stay null when the agent has no bar. The find below reads through them, so it may be
    // called only in the branches after the check for a bar.
    u32* skills = bar ? bar->slots.skills : nullptr;
    u32* copies = bar ? bar->slots.copies : nullptr;
    // Gives the slot that holds this copy of the skill, or DEMO_WORLD_HOTKEYS when no slot does.
    const auto find = [&](u32 skill, u32 copy) {
        u32 k = 0;
        while (k < DEMO_WORLD_HOTKEYS && !(skills[k] == skill && copies[k] == copy))
            ++k;
        return k;
    };
    char line[160];
    if (id == C2S_BAR_SET_HOT_KEY)
        std::snprintf(line, sizeof(line), "client 92 agent %u hot key %u skill %u copy %u", agent, record[2],
                      record[3], record[4]);
    else if (id == C2S_BAR_SWAP)
        std::snprintf(line, sizeof(line), "client 94 agent %u skill %u copy %u with skill %u copy %u", agent,
                      record[2], record[3], record[4], record[5]);
    else
        std::snprintf(line, sizeof(line), "client 95 agent %u skill %u copy %u to hot key %u", agent, record[2],
                      record[3], record[4]);
    if (m_map.kind != MAP_KIND_OUTPOST) {
        why = "not in an outpost";
    } else if (!bar) {
        why = "no bar of the agent";
    } else if (id == C2S_BAR_SET_HOT_KEY) {
        const u32 hotKey = record[2], skill = record[3], copy = record[4];
        // Skill 0 with copy 0 is allowed and empties the hot key; skill 0 with another copy is
        // not. The limits are those UseCharacter sets for a kept bar, so an edit taken here is
        // accepted again when it is loaded.
        if (hotKey >= DEMO_WORLD_HOTKEYS || skill >= DEMO_WORLD_SKILL_LIMIT || copy > DEMO_WORLD_COPIES_MAX ||
            (!skill && copy))
            why = "no such hot key or skill";
        else if (skill && find(skill, copy) != DEMO_WORLD_HOTKEYS && find(skill, copy) != hotKey)
            why = "that copy is on another hot key";
        else
            skills[hotKey] = skill, copies[hotKey] = copy;
    } else if (id == C2S_BAR_SWAP) {
        const u32 a = find(record[2], record[3]), b = find(record[4], record[5]);
        // Skill 0 is refused by itself, because find would take an empty slot for it.
        if (!record[2] || !record[4] || a == DEMO_WORLD_HOTKEYS || b == DEMO_WORLD_HOTKEYS)
            why = "a skill that is not on the bar";
        else
            std::swap(skills[a], skills[b]), std::swap(copies[a], copies[b]);
    } else {
        const u32 from = find(record[2], record[3]), to = record[4];
        // The range of the hot key is tested before skills[to] is read. As the goal must be empty,
        // the swap that follows is a plain move: slots 7, 0 become 0, 7. Moving a skill onto its
        // own hot key is refused as not empty.
        if (!record[2] || from == DEMO_WORLD_HOTKEYS || to >= DEMO_WORLD_HOTKEYS || skills[to])
            why = "a skill that is not on the bar, or a hot key that is not empty";
        else
            std::swap(skills[from], skills[to]), std::swap(copies[from], copies[to]);
    }
    m_lines.push_back(std::string(line) + (why ? std::string(" refused: ") + why : std::string(" taken")));
    if (why) {
        // With no bar for the agent there is nothing to send back, and the refusal shows only in
        // the log line.
        if (bar)
            out->push_back(BarMsg(*bar, 0));
        return;
    }
    // A taken edit gets no message in answer; it is only marked for BarsChanged.
    m_barsChanged = true;
}

// 25 {agent, hot key}: the hero's hot key is disabled or enabled again;
// 28 {agent, skill, copy, target}: the hero uses it; 29 {agent, skill, copy}:
// the hero's activation of it is cancelled.
void ServerPeerRoad::HeroCommand(const u32* record, std::vector<ServerPeerMsg>* out) {
    const u32 id = record[0], agent = record[1];
    // The agent has to be one of the world's heroes and have a bar. The player's agent has a bar
    // too, but its commands do not come this way.
    Bar* bar = DemoWorldFindHeroAgent(*m_world, agent) ? FindBar(agent) : nullptr;
    char line[160];
    if (!bar) {
        std::snprintf(line, sizeof(line), "client %u agent %u refused: no hero of the party", id, agent);
        m_lines.push_back(line);
        return;
    }
    if (id == C2S_HOT_KEY_TOGGLE) {
        const u32 hotKey = record[2];
        if (hotKey >= DEMO_WORLD_HOTKEYS) {
            std::snprintf(line, sizeof(line), "client 25 agent %u hot key %u refused: no such hot key", agent, hotKey);
            m_lines.push_back(line);
            return;
        }
        // Each message flips one bit of the mask: for hot key 2 it goes from 0 to 4 and back to 0.
        // The range check above also keeps the shift within the word.
        bar->disabled ^= 1u << hotKey;
        const u32 on = bar->disabled >> hotKey & 1;
        std::snprintf(line, sizeof(line), "client 25 agent %u hot key %u %s", agent, hotKey,
                      on ? "disabled" : "enabled");
        m_lines.push_back(line);
        out->push_back(Msg({S2C_BAR_FLAG, agent, hotKey, on}));
        return;
    }
    const u32 skill = record[2], copy = record[3];
    if (id == C2S_HERO_SKILL_CANCEL) {
        // Only an activation still under way can be cancelled; a timer of the same skill that
        // counts its recharge is passed over.
        const auto activation = std::find_if(m_skillTimers.begin(), m_skillTimers.end(), [&](const SkillTimer& t) {
            return t.activation && t.agent == agent && t.skill == skill && t.copy == copy;
        });
        const bool under = activation != m_skillTimers.end();
        std::snprintf(line, sizeof(line), "client 29 agent %u skill %u copy %u %s", agent, skill, copy,
                      under ? "cancelled" : "refused: not activating it");
        m_lines.push_back(line);
        if (!under)
            return;
        // With the timer gone Complete never runs for this use, so no recharge starts. The two
        // messages that would have closed the activation are therefore sent here.
        m_skillTimers.erase(activation);
        out->push_back(Msg({S2C_BAR_CURRENT_CLEAR, agent}));
        out->push_back(Msg({S2C_PENDING_DONE, agent, skill, copy}));
        return;
    }
    const char* why = SkillRefusal(agent, skill, copy);
    std::snprintf(line, sizeof(line), "client 28 agent %u skill %u copy %u target %u %s%s", agent, skill, copy,
                  record[4], why ? "refused: " : "used", why ? why : "");
    m_lines.push_back(line);
    if (why)
        return;
    // The client shows another agent's use pending once the server says so.
    out->push_back(Msg({S2C_SKILL_OTHER, agent, skill, copy}));
    // Has to follow the message above: a skill without activation time sends its end of pending
    // from within this call.
    Activate(agent, skill, copy, out);
}

void ServerPeerRoad::GateTick(u32 time, std::vector<ServerPeerMsg>* out) {
    // The flags are matched to the gates by index, so nothing is tested until there is one flag
    // for each gate.
    if (m_inGate.size() != m_map.gates.size())
        return;
    const DemoWorldPoint at = PlayerPoint(time);
    for (size_t i = 0; i < m_map.gates.size(); ++i) {
        const DemoWorldGate& gate = m_map.gates[i];
        const bool inside = at.x >= gate.low.x && at.x <= gate.high.x && at.y >= gate.low.y && at.y <= gate.high.y;
        // The order goes out on the step into the gate, not while the player stands in it: ten
        // ticks inside give one order, and leaving and coming back gives another.
        if (inside && !m_inGate[i]) {
            char line[96];
            std::snprintf(line, sizeof(line), "gate to map %u at (%g, %g)", gate.toMap, double(at.x), double(at.y));
            m_lines.push_back(line);
            out->push_back(ConnectOrder(gate.toMap));
        }
        // Set after the test above, which needs the value of the tick before.
        m_inGate[i] = inside;
    }
}
