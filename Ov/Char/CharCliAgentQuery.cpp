// The character client's queries on agents and classes: names, composites,
// equipment, class records and the relation to the player's team.
#include "CharCliContext.h"
#include "CharCliPlayer.h"

#include "Engine/Agent/Agent.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Mission/MissionMsg.h"

namespace {

// Answers questions about agents and classes from the tables that the message handlers fill,
// falling back step by step when the server sent nothing special for an agent. A character's
// object gives its class id, the base bits of that id choose the NPC or the player table, and the
// rest is the index there. Most lookups by class prefer the display class over the character's
// own, while names and the relation to the player's team use the own class. Some queries assert
// that the agent is a character and others return zero or null, so check which kind you call.
constexpr u32 WEAPON_KIND_BUNDLE = 6;
constexpr u32 EVENT_RECENT_MS = 2500;
constexpr u32 TEAM_ANIMAL = 0x616E696D;      // "anim"
constexpr u32 TEAM_NEUTRAL_C = 0x6E6F6E63;   // "nonc"
constexpr u32 TEAM_NEUTRAL_N = 0x6E6F6E6E;   // "nonn"
constexpr u32 CLASS_FLAG_ALLY = 0x30;
constexpr u32 CLASS_FLAG_5 = 0x100;
constexpr u32 CLASS_FLAG_6 = 0x200;

// The agent's client object; the agent must be a character.
ChCliChar* GetChar(u32 agent) {
    // The cast at the end is right only for character agents, which is why the definition is
    // asserted first. Use FindChar when the agent may be unknown or an item.
    u32 definition = 0;
    void* object = nullptr;
    const u32 result = AgentGetDef(agent, &definition, &object);
    ASSERTMSG(result, "result");
    ASSERTMSG(definition == OV_AGENTDEF_CHAR, "targetDef == OV_AGENTDEF_CHAR");
    return (ChCliChar*)object;
}

// The object of a character agent, or null for any other agent.
ChCliChar* FindChar(u32 agent) {
    u32 definition = 0;
    void* object = nullptr;
    if (!AgentGetDef(agent, &definition, &object) || definition != OV_AGENTDEF_CHAR)
        return nullptr;
    return (ChCliChar*)object;
}

NpcClass* NpcClassOf(CharCliContext* context, CharClassId classId) {
    // The index is unsigned, so an id below the base wraps to a huge number and fails the same
    // range check as one that is too large.
    const u32 index = classId - CHAR_CLASS_MONSTER_BASE;
    ASSERTMSG(index < context->npcClasses.Count(), "index < m_count");
    return &context->npcClasses[index];
}

PlayerRecord* PlayerOf(CharCliContext* context, CharClassId classId) {
    const u32 index = classId - CHAR_CLASS_PLAYER_BASE;
    ASSERTMSG(index < context->playerRecords.Count(), "index < m_count");
    return &context->playerRecords[index];
}

// A class's record words: eight NPC class words or eight player-data words.
u32* ClassWords(CharCliContext* context, CharClassId classId) {
    // The base must be one of the two handled here. For an id that may be of any kind, use
    // CharCliClassFindRecord, which returns null instead of asserting.
    switch (classId & CHAR_CLASS_BASE_MASK) {
        case CHAR_CLASS_MONSTER_BASE: return NpcClassOf(context, classId)->words;
        case CHAR_CLASS_PLAYER_BASE: return PlayerOf(context, classId)->data;
        default: ASSERTMSG(false, "No valid case for switch variable 'baseClass'"); return nullptr;
    }
}

CharClassId EffectiveClass(const ChCliChar* ch) {
    // Zero means that no display class is set. CharCliOnAgentClass sets and clears it.
    return ch->displayClassId ? ch->displayClassId : ch->classId;
}

AgentRecord* FindRecord(u32 agent) {
    return CharCliDirectFind(&CharCliGetContext()->agentRecords, agent);
}

}  // namespace

// Tries the sources from the most specific to the most general: the player's override, the name
// the server sent, the hero's name, then the class. The stored name is tested by pointer, so a
// name sent as empty still wins over the later sources.
const wchar* CharCliAgentGetName(u32 agent) {
    CharCliContext* context = CharCliGetContext();
    if (context->playerNameOverride && agent && agent == CharCliAgentGetControlled())
        return context->playerNameOverride;
    if (const AgentRecord* record = FindRecord(agent); record && record->name)
        return record->name;
    // The active table is indexed by agent number, and the entry must also name this agent, since
    // an entry can exist without belonging to a hero.
    if (const HeroActive* hero = CharCliDirectFind(&context->heroTable.active, agent); hero && hero->agent == agent) {
        ASSERTMSG(hero->hero, "hero->hero");
        return CharCliHeroNameText(hero->hero);
    }
    u32 definition = 0;
    void* object = nullptr;
    if (!AgentGetDef(agent, &definition, &object))
        return TextFromId(CONST_TEXT_ID_UNKNOWN);
    ASSERTMSG(definition == OV_AGENTDEF_CHAR, "targetDef == OV_AGENTDEF_CHAR");
    // Uses the character's own class, not the display class, so changing how a character is shown
    // does not rename it.
    const CharClassId classId = ((ChCliChar*)object)->classId;
    if ((classId & CHAR_CLASS_BASE_MASK) == CHAR_CLASS_MONSTER_BASE)
        return NpcClassOf(context, classId)->name;
    ASSERTMSG((classId & CHAR_CLASS_BASE_MASK) == CHAR_CLASS_PLAYER_BASE, "baseClass == CHAR_CLASS_PLAYER_BASE");
    return PlayerOf(context, classId)->displayName;
}

// Every character view asks, also for agents the server told nothing of.
u32 CharCliAgentGetComposite(u32 agent) {
    const AgentRecord* record = FindRecord(agent);
    return record ? record->compositeId : 0;
}

u32 CharCliAgentGetCompositePart(u32 agent, u32 part) {
    ASSERTMSG(part < 5, "id < 5");
    const AgentRecord* record = FindRecord(agent);
    return record ? record->parts[part] : 0;
}

u32 CharCliAgentGetCompositeColor(u32 agent, u32 part) {
    ASSERTMSG(part < 5, "id < 5");
    const AgentRecord* record = FindRecord(agent);
    return record ? record->colours[part] : 0;
}

u32 CharCliAgentGetBundle(u32 agent) {
    const ChCliChar* ch = FindChar(agent);
    // Slot 0 counts as a bundle only while the weapon kind says so. With any other kind, or for an
    // agent that is no character, the answer is 0.
    return ch && ch->weaponKind == WEAPON_KIND_BUNDLE ? ch->equip[0] : 0;
}

u32 CharCliAgentGetEquipItem(u32 agent, u32 slotCode) {
    // The views number slots 3 to 6 in another order than the objects keep them.
    static constexpr u32 SLOT_OF_CODE[CHAR_EQUIP_SLOTS] = {0, 1, 2, 4, 6, 3, 5, 7, 8};
    ASSERTMSG(slotCode < CHAR_EQUIP_SLOTS, "No valid case for switch variable 'prop'");
    // Code 3 reads slot 4, code 4 slot 6, code 5 slot 3 and code 6 slot 5; the other codes match
    // their slots.
    return GetChar(agent)->equip[SLOT_OF_CODE[slotCode]];
}

// Steps through the model files, with the caller's index as the cursor; start it at 0. Bits set in
// eventValue13 hide models: with three files and the value 2, the first call gives file 0 and sets
// the index to 1, the second skips file 1, gives file 2 and sets 3, and the third returns 0. A
// class without the monster base returns 0 and leaves both outputs alone.
u32 CharCliAgentEnumModels(u32 agent, u32* index, u32* fileId) {
    const ChCliChar* ch = GetChar(agent);
    const CharClassId classId = EffectiveClass(ch);
    if ((classId & CHAR_CLASS_BASE_MASK) != CHAR_CLASS_MONSTER_BASE)
        return 0;
    const NpcClass* npcClass = NpcClassOf(CharCliGetContext(), classId);
    for (u32 i = *index; i < npcClass->modelFiles.Count(); ++i) {
        // The mask has 32 bits and a shift by 32 or more is undefined, so models from index 32 on
        // cannot be hidden.
        if (i < 32 && (ch->eventValue13 >> i) & 1)
            continue;
        *fileId = npcClass->modelFiles[i];
        *index = i + 1;
        return 1;
    }
    *index = npcClass->modelFiles.Count();
    return 0;
}

u32 CharCliAgentGetModelValue(u32 agent) {
    // The stored value counts only if its top byte is set: 0x01000000 is returned, while
    // 0x00FFFFFF gives way to word 2 of the class.
    if (const AgentRecord* record = FindRecord(agent); record && (record->modelValue >> 24))
        return record->modelValue;
    return CharCliAgentGetClassData(agent)[2];
}

u32 CharCliAgentGetClassValue(u32 agent) {
    // Here any value but zero replaces word 7 of the class.
    if (const AgentRecord* record = FindRecord(agent); record && record->classValue)
        return record->classValue;
    return CharCliAgentGetClassData(agent)[7];
}

const u32* CharCliAgentGetClassData(u32 agent) {
    return ClassWords(CharCliGetContext(), EffectiveClass(GetChar(agent)));
}

// Ignores the display class, so while one is set this can differ from CharCliAgentGetClassData.
const u32* CharCliAgentGetBaseClassData(u32 agent) {
    return ClassWords(CharCliGetContext(), GetChar(agent)->classId);
}

// The order of the tests decides the result. The animal and neutral teams come first, so they keep
// their codes even if the player's team has the same token. The class flags matter only for an NPC
// on the player's team.
u32 CharCliAgentGetRelation(u32 agent) {
    CharCliContext* context = CharCliGetContext();
    const ChCliChar* ch = GetChar(agent);
    if (agent < CHARCLI_AGENT_LIMIT)
        CharCliDirectGrow(&context->agentRecords, agent, CHARCLI_AGENT_LIMIT);
    const u32 team = AgentGetTeamToken(agent);
    if (team == TEAM_ANIMAL)
        return 2;
    if (team == TEAM_NEUTRAL_C || team == TEAM_NEUTRAL_N)
        return 6;
    if (team != context->playerTeamToken)
        return 3;
    if ((ch->classId & CHAR_CLASS_BASE_MASK) == CHAR_CLASS_PLAYER_BASE)
        return 1;
    const u32 flags = ClassWords(context, ch->classId)[4];
    // Either of the two bits is enough, and this test beats the later ones: flags 0x210 give 1,
    // 0x300 give 6, 0x100 gives 5, and none of them gives 4.
    if (flags & CLASS_FLAG_ALLY)
        return 1;
    if (flags & CLASS_FLAG_6)
        return 6;
    if (flags & CLASS_FLAG_5)
        return 5;
    return 4;
}

bool CharCliAgentHasDisplay(u32 agent) {
    return agent && CharCliDisplayFind(CharCliGetContext(), agent);
}

// The agent must have a display; ask CharCliAgentHasDisplay first if that is not certain.
const u32* CharCliDisplayGetClass(u32 agent) {
    CharCliContext* context = CharCliGetContext();
    const Display* display = CharCliDisplayFind(context, agent);
    ASSERTMSG(display, "display");
    ASSERTMSG((display->classId & CHAR_CLASS_BASE_MASK) == CHAR_CLASS_MONSTER_BASE,
              "baseClass == CHAR_CLASS_MONSTER_BASE");
    return NpcClassOf(context, display->classId)->words;
}

const u32* CharCliClassGetRecord(u32 classId) {
    return ClassWords(CharCliGetContext(), classId);
}

// The forgiving form of CharCliClassGetRecord: an unknown base or an index past the table gives
// null.
const u32* CharCliClassFindRecord(u32 classId) {
    CharCliContext* context = CharCliGetContext();
    const u32 index = classId & ~CHAR_CLASS_BASE_MASK;
    switch (classId & CHAR_CLASS_BASE_MASK) {
        case CHAR_CLASS_MONSTER_BASE:
            return index < context->npcClasses.Count() ? context->npcClasses[index].words : nullptr;
        case CHAR_CLASS_PLAYER_BASE:
            return index < context->playerRecords.Count() ? context->playerRecords[index].data : nullptr;
        default: return nullptr;
    }
}

// --- The controlled character ---

u32 CharCliGetControlledBundle() {
    // No character may be under control, so this query and the ones below answer zero in that
    // case.
    const ChCliChar* ch = CharCliGetContext()->playerControlledChar;
    return ch ? CharCliAgentGetBundle(ch->m_agent) : 0;
}

void CharCliGetControlledFacing(float facing[2]) {
    const ChCliChar* ch = CharCliGetContext()->playerControlledChar;
    facing[0] = ch ? ch->facing.x : 0.0f;
    facing[1] = ch ? ch->facing.y : 0.0f;
}

u32 CharCliControlledIsHalted() {
    const ChCliChar* ch = CharCliGetContext()->playerControlledChar;
    return ch ? ch->m_flags & 1 : 0;
}

u32 CharCliControlledEventIsRecent() {
    const ChCliChar* ch = CharCliGetContext()->playerControlledChar;
    // An eventTime of 0 means no event. For one at 10000, the answer is 1 up to 12499 and 0 from
    // 12500 on.
    return ch && ch->eventTime && AgentGetTime() - ch->eventTime < EVENT_RECENT_MS;
}
