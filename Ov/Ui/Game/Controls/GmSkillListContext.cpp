// The open and closed skill-list groups of the controlled character and the
// player's heroes, kept for the program's life and told to every list.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlLog.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

namespace {

// One past the last user index, so it must be ruled out before Users() is indexed.
constexpr u32 NO_USER = SkillListContext::SKILL_LIST_USERS;
// Attribute groups take the attribute's id as their key; higher keys are the
// title and no-attribute groups.
constexpr u32 LAST_ATTRIB_GROUP = CHAR_ATTRIBS - 1;

// Names one group of a list. The hash covers the struct as three adjacent words, so a new field
// has to be added to the hash and to Equal as well.
struct GroupKey {
    u32 prefType;
    u32 sortMethod;
    u32 groupKey;
};
static_assert(sizeof(GroupKey) == 12, "the hash reads the three words");

// Exists only for a group that was toggled or opened by a refresh; a group without one has its
// default state. The owning User deletes it.
struct GroupState {
    GroupKey key;
    THashLink<GroupState> link;
    u32 expanded;
};

class GroupKeyHash {
public:
    using Key = GroupKey;
    // HashKey12 is given the address of the first word and reads on through the other two.
    static u32 Hash(const GroupKey& key) { return HashKey12(&key.prefType); }
    static u32 NodeHash(const GroupState* node) { return Hash(node->key); }
    static bool Equal(const GroupState* node, const GroupKey& key) {
        return node->key.prefType == key.prefType && node->key.sortMethod == key.sortMethod &&
               node->key.groupKey == key.groupKey;
    }
};

// What is remembered for one agent: index 0 is the controlled character, and hero n has index n +
// 1.
struct User {
    HASH_DECLARE(GroupState, GroupKeyHash, link) groups;
    TArray<u32> attribBits;  // bit n: attribute n had points; no trailing zero word

    ~User() { DestroyGroups(); }
    void DestroyGroups() {
        // Each state is unlinked before it is deleted, so the table never points at freed memory.
        while (GroupState* state = groups.Head()) {
            groups.Remove(state);
            delete state;
        }
    }
    // Attribute 37 is bit 5 of word 1. A word past the array reads as no points.
    bool AttribBit(u32 attrib) const {
        const u32 word = attrib / 32;
        return word < attribBits.Count() && (attribBits[word] >> (attrib % 32) & 1);
    }
    void SetAttribBit(u32 attrib, bool on) {
        const u32 word = attrib / 32;
        if (on) {
            if (word >= attribBits.Count())
                attribBits.SetAlloc(word + 1, word + 1);
            attribBits[word] |= 1u << (attrib % 32);
            return;
        }
        if (word >= attribBits.Count())
            return;
        attribBits[word] &= ~(1u << (attrib % 32));
        // Drops zero words from the end: {4, 0} shrinks to one word, and an array of zeros to
        // none.
        u32 count = attribBits.Count();
        while (count && !attribBits[count - 1])
            --count;
        attribBits.Shrink(count);
    }
};

// Made on first use, which is before any list opens; freed at exit.
User* Users() {
    static User s_users[SkillListContext::SKILL_LIST_USERS];
    return s_users;
}

// The user of the controlled character or of a hero; NO_USER for any other
// agent and for heroes past the users kept.
u32 UserOf(u32 agent) {
    if (!agent)
        return NO_USER;
    if (agent == CharCliAgentGetControlled())
        return 0;
    const HeroActive* hero = CharCliHeroFindByAgent(agent);
    if (!hero || hero->hero + 1 >= SkillListContext::SKILL_LIST_USERS)
        return NO_USER;
    return hero->hero + 1;
}

// GM_CTL_SKILL_LIST_PREF_NONE is itself allowed, hence <= here; the callers treat it as a list
// without memory.
void AssertKey(u32 prefType, u32 sortMethod) {
    ASSERTMSG(prefType <= GM_CTL_SKILL_LIST_PREF_NONE, "prefType <= GM_CTL_SKILL_LIST_PREF_TYPES");
    ASSERTMSG(sortMethod < SKILL_LIST_SORT_METHODS, "sortMethod < SKILL_LIST_SORT_METHODS");
}

// Stores the state before the broadcast, so a list that asks again while handling it gets the new
// value. Nothing is sent if the state is unchanged.
void SetExpanded(u32 agent, GroupState* state, bool expanded) {
    if (!!state->expanded == expanded)
        return;
    state->expanded = expanded;
    SkillListExpandedMsg notice = {agent, state->key.prefType, state->key.sortMethod, state->key.groupKey, expanded};
    FrameBroadcastMessage(UI_MSG_SKILL_LIST_EXPANDED, &notice, nullptr);
}

// A new state starts from the default, which is what the list was showing, so the first toggle
// flips what the user saw.
GroupState* FindOrAdd(User& user, const GroupKey& key) {
    if (GroupState* state = user.groups.Find(key))
        return state;
    GroupState* state = new GroupState{key, {}, SkillListContextDefaultExpanded(key.prefType, key.sortMethod,
                                                                                 key.groupKey)};
    user.groups.Add(state);
    return state;
}

// Acts only when an attribute goes from no points to some or back. Raising it from 3 to 5 changes
// nothing, so a group the user closed by hand stays closed.
void RefreshAttribute(u32 agent, u32 userIndex, u32 attrib) {
    User& user = Users()[userIndex];
    const AttribRecord* record = CharCliAttribGet(agent, attrib);
    const bool hasPoints = record && record->baseValue != 0;
    if (user.AttribBit(attrib) == hasPoints)
        return;
    user.SetAttribBit(attrib, hasPoints);
    const GroupKey key = {GM_CTL_SKILL_LIST_PREF_DECK, SKILL_LIST_SORT_BY_ATTRIBUTE, attrib};
    GroupState* state = user.groups.Find(key);
    // Without a stored state the group already shows its default; if that is the wanted state, no
    // entry is made and no broadcast sent.
    if (!state && hasPoints == SkillListContextDefaultExpanded(key.prefType, key.sortMethod, key.groupKey))
        return;
    SetExpanded(agent, state ? state : FindOrAdd(user, key), hasPoints);
}

void RefreshAgent(u32 agent) {
    const u32 userIndex = UserOf(agent);
    if (userIndex == NO_USER) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "SkillList: agent %u is neither the controlled character nor a kept hero", agent);
        return;
    }
    for (u32 attrib = CHAR_ATTRIBS; attrib-- > 0;)
        RefreshAttribute(agent, userIndex, attrib);
}

}  // namespace

// Every group starts open except the attribute groups of the deck list sorted by attribute, which
// start closed. There key 3 gives false and key CHAR_ATTRIBS gives true.
bool SkillListContextDefaultExpanded(u32 prefType, u32 sortMethod, u32 groupKey) {
    return !(prefType == GM_CTL_SKILL_LIST_PREF_DECK && sortMethod == SKILL_LIST_SORT_BY_ATTRIBUTE &&
             groupKey <= LAST_ATTRIB_GROUP);
}

// Only looks up and never adds an entry. With no agent or no preference type a group is always
// open, in step with the toggle, which ignores both.
bool SkillListContextIsExpanded(u32 agent, u32 prefType, u32 sortMethod, u32 groupKey) {
    AssertKey(prefType, sortMethod);
    if (!agent || prefType == GM_CTL_SKILL_LIST_PREF_NONE)
        return true;
    const u32 userIndex = UserOf(agent);
    if (userIndex != NO_USER) {
        if (const GroupState* state = Users()[userIndex].groups.Find({prefType, sortMethod, groupKey}))
            return state->expanded != 0;
    }
    return SkillListContextDefaultExpanded(prefType, sortMethod, groupKey);
}

void SkillListContextToggle(u32 agent, u32 prefType, u32 sortMethod, u32 groupKey) {
    AssertKey(prefType, sortMethod);
    if (!agent || prefType == GM_CTL_SKILL_LIST_PREF_NONE)
        return;
    const u32 userIndex = UserOf(agent);
    if (userIndex == NO_USER) {
        // The hero list comes from the server: a hero we keep no memory for.
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "SkillList: agent %u is neither the controlled character nor a kept hero", agent);
        return;
    }
    GroupState* state = FindOrAdd(Users()[userIndex], {prefType, sortMethod, groupKey});
    SetExpanded(agent, state, !state->expanded);
}

// The bound keeps a bad attribute id from growing the bit array. An agent without a kept user is
// passed over silently.
void SkillListContextRefreshAttribute(u32 agent, u32 attrib) {
    if (attrib >= CHAR_ATTRIBS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "SkillList: attribute %u of agent %u is past the table",
                         attrib, agent);
        return;
    }
    const u32 userIndex = UserOf(agent);
    if (userIndex != NO_USER)
        RefreshAttribute(agent, userIndex, attrib);
}

void SkillListContextRefreshPlayer(const SkillListPlayerAgent* msg) {
    ASSERTMSG(msg, "msg");
    // Messages about other players' agents are ignored.
    if (msg->playerId == MissionCliGetPlayerId())
        RefreshAgent(msg->agent);
}

void SkillListContextRefreshAll() {
    // With no controlled character this step is skipped, since RefreshAgent would log agent 0 as
    // an error.
    if (const u32 controlled = CharCliAgentGetControlled())
        RefreshAgent(controlled);
    u32 iterator = 0;
    while (const HeroActive* hero = CharCliHeroEnum(&iterator))
        RefreshAgent(hero->agent);
}

// Clears the attribute bits together with the groups. If they stayed, the next refresh would see
// no change and leave the groups of attributes with points closed. No broadcast is sent.
void SkillListContextReset() {
    for (u32 i = 0; i < SkillListContext::SKILL_LIST_USERS; ++i) {
        Users()[i].DestroyGroups();
        Users()[i].attribBits.Clear();
    }
}
