// The player's side of the skill bars: bar edits, the bar and inventory
// queries, skill use from a hot key and the skill target rules.
#include "CharCliContext.h"
#include "CharCliSkill.h"
#include "CharMsgSend.h"

#include "Base/Rtl/RtlTime.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Const/Const.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Party/PartyCli.h"

namespace {


// Skill types that are never used from a hot key, and those that keep the
// character moving.
enum : u32 {
    SKILL_TYPE_NONE = 0,
    SKILL_TYPE_MESSAGE_39 = 14,
    SKILL_TYPE_UNUSABLE = 17,
};
// CharCliSkillUse halts the character for a type missing here, unless the skill's flags exempt it
// through KeepsMoving.
constexpr u32 s_keepMovingTypes[] = {3, 15, 16, 20};
constexpr u32 PLAYER_FLAG_PVP = 0x800;

// Maps where every chapter's skills may be used: 721 to 725 and the sealed-deck maps.
bool MapOpensAllChapters(u32 mapId) {
    return (mapId >= 721 && mapId <= 725) || mapId == 796 || (mapId >= 823 && mapId <= 836);
}

// Team tokens (four-character codes).
constexpr u32 TEAM_ANIM = 0x616E696D;
constexpr u32 TEAM_NONC = 0x6E6F6E63;
constexpr u32 TEAM_NONN = 0x6E6F6E6E;

enum : u32 {
    // Tested with &, so either bit alone makes an own-team character an ally in Relation.
    CLASS_FLAG_ALLY = 0x30,  // 0x10 or 0x20
    CLASS_FLAG_100 = 0x100,
    CLASS_FLAG_200 = 0x200,
    CLASS_FLAG_4000 = 0x4000,
    CLASS_FLAG_08 = 0x08,
};
constexpr u32 CHAR_STATUS_04 = 0x04;

CharCliContext* Context() {
    return CharCliGetContext();
}

void AssertAgent(u32 agent) {
    // Agent 0 is tolerated just while the SYNTH flag is set. The bar queries run this check before
    // they look a bar up.
    ASSERTMSG(agent || (Context()->clientFlags & CHAR_CLIENT_FLAG_SYNTH),
              "agent || (context->clientFlags & CHAR_CLIENT_FLAG_SYNTH)");
}

HotKeySlot* SlotOf(HotKeyState* bar, u32 hotKey) {
    ASSERTMSG(hotKey < arrsize(bar->hotKey), "hotKey < arrsize(hotKeyState->hotKey)");
    return &bar->hotKey[hotKey];
}

// Setting and loading a bar ask this first; a refusal returns before anything is sent or changed
// locally.
bool EditAllowed() {
    return MissionCliGetMapKind() == MISSION_MAP_OUTPOST || (Context()->clientFlags & CHAR_CLIENT_FLAG_SYNTH);
}

u32 RechargeLeft(const HotKeySlot& slot) {
    // The two special values of rechargeEnd are not times, so they must be sorted out before the
    // subtraction.
    if (slot.rechargeEnd == CHAR_RECHARGE_READY)
        return 0;
    if (slot.rechargeEnd == CHAR_RECHARGE_HELD)
        return CHAR_RECHARGE_LEFT_HELD;
    // The unsigned difference read as signed survives a wrap of the clock: an end of 0x00000010
    // seen at 0xFFFFFFF0 gives 32 ms left.
    const i32 left = (i32)(slot.rechargeEnd - TimeGetMs());
    // An end time already past yields 1, not 0. The slot therefore still counts as recharging, and
    // CharCliSkillUse still refuses it, until rechargeEnd itself becomes CHAR_RECHARGE_READY.
    return left > 0 ? (u32)left : 1;
}

bool IsPlayerClass(CharClassId classId) {
    return (classId & CHAR_CLASS_BASE_MASK) == CHAR_CLASS_PLAYER_BASE;
}

// The flag word of the class record: an NPC class's, or a player's flags.
u32 ClassFlags(CharClassId classId) {
    CharCliContext* context = Context();
    // The base bits pick the table and the remaining bits are the record number in it. A missing
    // record or another base gives flags 0, which fails each class flag test made by the callers.
    const u32 number = classId & ~CHAR_CLASS_BASE_MASK;
    if (IsPlayerClass(classId)) {
        const PlayerRecord* player = CharCliDirectFind(&context->playerRecords, number);
        return player ? player->data[4] : 0;
    }
    if ((classId & CHAR_CLASS_BASE_MASK) == CHAR_CLASS_MONSTER_BASE) {
        const NpcClass* npcClass = CharCliDirectFind(&context->npcClasses, number);
        return npcClass ? npcClass->words[4] : 0;
    }
    return 0;
}

// The agent's relation to the controlled character: 1 ally, 2 animal, 3
// hostile, 4 to 6 neutral kinds of the own team.
u32 Relation(u32 agent, CharClassId classId) {
    const u32 token = AgentGetTeamToken(agent);
    const u32 flags = ClassFlags(classId);
    if (token == Context()->playerTeamToken) {
        if (IsPlayerClass(classId) || (flags & CLASS_FLAG_ALLY))
            return 1;
        // The order decides when several flags are set: an own-team NPC with 0x300 gets 6, because
        // CLASS_FLAG_200 is tested before CLASS_FLAG_100.
        if (flags & CLASS_FLAG_200)
            return 6;
        if (flags & CLASS_FLAG_100)
            return 5;
        return 4;
    }
    if (token == TEAM_ANIM)
        return 2;
    if (token == TEAM_NONC || token == TEAM_NONN)
        return 6;
    return 3;
}

bool InOwnParty(u32 agent, CharClassId classId) {
    // Players are looked up by player number, which is the class id without its base; everyone
    // else is looked up by agent.
    if (IsPlayerClass(classId))
        return PartyCliFindMemberByPlayer(PARTY_OWN, classId & ~CHAR_CLASS_BASE_MASK) != nullptr;
    return PartyCliFindMemberByAgent(PARTY_OWN, agent) != nullptr;
}

bool OwnPet(u32 agent, u32 controlled) {
    const TGrowArray<Pet>& pets = Context()->petTable;
    // The table is indexed by agent number, but an index in range does not prove that the entry is
    // about this agent, so the entry's own agent field must match before its owner counts.
    return agent < pets.Count() && pets[agent].agent == agent && pets[agent].owner == controlled;
}

bool KeepsMoving(const SkillData& skill) {
    for (u32 type : s_keepMovingTypes) {
        if (skill.type == type)
            return true;
    }
    // A type outside the list still keeps the character moving when the skill carries
    // SKILL_FLAG_CHAR.
    return (skill.flags & SKILL_FLAG_CHAR) != 0;
}

}  // namespace

// --- Bar edits ---

void CharCliSkillBarSetHotKey(u32 agent, u32 hotKey, u32 skill, u32 copy) {
    // The edit takes effect locally at once: the message goes out, the slot is written and
    // listeners are told, without waiting for a reply.
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar || !EditAllowed())
        return;
    HotKeySlot* slot = SlotOf(bar, hotKey);
    CharMsgSendSkillBarSetHotKey(agent, hotKey, skill, copy);
    *slot = HotKeySlot{};
    // The slot was just reset as a whole, so the recharge and adrenaline of the skill that stood
    // here do not pass to the new one.
    slot->skill = skill;
    slot->copy = copy;
    // The flag bits live outside the slots, so resetting a slot leaves its bit behind and it must
    // be cleared separately.
    bar->flagBits &= ~(1u << hotKey);
    FrameBroadcastMessage(UI_MSG_SKILL_BAR, &agent, nullptr);
}

void CharCliSkillBarLoad(u32 agent, u32 count, const u32* skills) {
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar || !EditAllowed())
        return;
    CharMsgSendSkillBarLoad(agent, count, skills);
    // The loop runs over the whole bar, not just count entries, so keys past a short list end up
    // empty.
    for (u32 k = 0; k < CHAR_SKILL_HOTKEYS; ++k) {
        HotKeySlot& slot = bar->hotKey[k];
        slot = HotKeySlot{};
        if (k >= count)
            continue;
        slot.skill = skills[k];
        // Equal skills are told apart by how many came before them: skills {7, 9, 7} get copies 0,
        // 0 and 1.
        for (u32 j = 0; j < k; ++j)
            slot.copy += skills[j] == skills[k];
    }
    bar->flagBits = 0;
    FrameBroadcastMessage(UI_MSG_SKILL_BAR, &agent, nullptr);
}

void CharCliSkillBarSwapHotKeys(u32 agent, u32 hotKey1, u32 hotKey2) {
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar)
        return;
    HotKeySlot* slot1 = SlotOf(bar, hotKey1);
    HotKeySlot* slot2 = SlotOf(bar, hotKey2);
    // Two skills are sent as a swap, a single one as a move to the other key, and two empty keys
    // send nothing. This must come before std::swap, which would exchange the skills and copies
    // that the messages name.
    if (slot1->skill && slot2->skill)
        CharMsgSendSkillBarSwapHotKeys(agent, slot1->skill, slot1->copy, slot2->skill, slot2->copy);
    else if (slot1->skill)
        CharMsgSendSkillBarMoveToHotKey(agent, slot1->skill, slot1->copy, hotKey2);
    else if (slot2->skill)
        CharMsgSendSkillBarMoveToHotKey(agent, slot2->skill, slot2->copy, hotKey1);
    std::swap(*slot1, *slot2);
    // Both bits are read before either is cleared. With flagBits 0b0010 and keys 1 and 3, bit1 is
    // 1 and bit2 is 0; clearing gives 0 and setting bit1 at key 3 gives 0b1000.
    const u32 bit1 = bar->flagBits >> hotKey1 & 1, bit2 = bar->flagBits >> hotKey2 & 1;
    bar->flagBits &= ~((1u << hotKey1) | (1u << hotKey2));
    bar->flagBits |= bit1 << hotKey2 | bit2 << hotKey1;
    FrameBroadcastMessage(UI_MSG_SKILL_BAR, &agent, nullptr);
}

// --- Bar queries ---

u32 CharCliSkillBarGetHotKey(u32 agent, u32 hotKey, u32* skill, u32* copy) {
    // The return value is the copy number, not a success flag: 0 also comes back for a first copy,
    // an empty key or a missing bar. Test *skill to learn whether there is a skill.
    AssertAgent(agent);
    *skill = *copy = 0;
    if (HotKeyState* bar = CharCliSkillBarFind(agent)) {
        const HotKeySlot* slot = SlotOf(bar, hotKey);
        *skill = slot->skill;
        *copy = slot->copy;
    }
    return *copy;
}

u32 CharCliSkillBarGetHotKeyData(u32 agent, u32 hotKey) {
    AssertAgent(agent);
    HotKeyState* bar = CharCliSkillBarFind(agent);
    return bar ? SlotOf(bar, hotKey)->adrenalineShown : 0;
}

u32 CharCliSkillBarTestHotKeyFlag(u32 agent, u32 hotKey) {
    AssertAgent(agent);
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar)
        return 0;
    // Called for its range assertion alone, which has to precede the shift by hotKey.
    SlotOf(bar, hotKey);
    return bar->flagBits >> hotKey & 1;
}

bool CharCliSkillBarIsHotKeyPending(u32 agent, u32 hotKey) {
    AssertAgent(agent);
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar)
        return false;
    const HotKeySlot* slot = SlotOf(bar, hotKey);
    // Pending uses are matched by skill and copy, not by key number, so a use is still found after
    // its skill moves to another key. Skill 5, copy 1 packs to 0x50001.
    const u32 key = (slot->skill << 16) + slot->copy;
    for (const PendingUse& use : bar->pendingUses) {
        if (use.key == key)
            return true;
    }
    return false;
}

bool CharCliSkillBarIsHotKeyActive(u32 agent, u32 hotKey) {
    AssertAgent(agent);
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar)
        return false;
    SlotOf(bar, hotKey);
    return bar->currentHotKey == hotKey;
}

u32 CharCliSkillBarGetRecharge(u32 agent, u32 hotKey) {
    AssertAgent(agent);
    HotKeyState* bar = CharCliSkillBarFind(agent);
    // 0 means ready but also no bar. CharCliSkillUse can take it as a go-ahead because a missing
    // bar has already given it skill 0 and stopped it.
    return bar ? RechargeLeft(*SlotOf(bar, hotKey)) : 0;
}

// --- The skill inventory ---

u32 CharCliSkillIsKnown(u32 skill) {
    // Returns the number of copies rather than a yes or no. The owned bit decides first, so a
    // count entry for a skill that is not owned is disregarded.
    SkillInventory& inventory = Context()->skillInventory;
    if (!inventory.ownedSkillBits.TestBit(skill))
        return 0;
    for (const SkillCount& entry : inventory.m_inventoryCountSortArray) {
        if (entry.skill == skill)
            return entry.copies;
    }
    // An owned skill without an entry in the count list has one copy.
    return 1;
}

u32 CharCliSkillEnumKnown(u32* iterator, u32* skill, u32* copies) {
    // *iterator is the next id to look at: start at 0 and pass it back until the result is 0. With
    // skills 3 and 40 owned, the calls give 3 and leave 4, give 40 and leave 41, then end.
    const CBitArray& bits = Context()->skillInventory.ownedSkillBits;
    *skill = *copies = 0;
    const u32 word = *iterator / 32;
    if (word >= bits.Count())
        return 0;
    // The mask hides ids below the iterator within its word: iterator 37 means word 1 and mask
    // 0xFFFFFFE0.
    const int found = bits.FindFirstSet(word, 0xFFFFFFFFu << (*iterator % 32));
    if (found < 0)
        return 0;
    *skill = (u32)found;
    // Id 0 stands for no skill, so bit 0 must not be set among the owned bits.
    ASSERTMSG(*skill, "*skill");
    *copies = CharCliSkillIsKnown(*skill);
    ASSERTMSG(*copies, "*copies");
    *iterator = *skill + 1;
    return 1;
}

u32 CharCliSkillFindNext(u32 chapter, u32 profession, u32* skill, u32* found) {
    // The search starts after *skill, so a caller continues by passing the last hit back. When
    // nothing is left, both outputs keep their old values.
    for (u32 id = *skill + 1; id < CONST_SKILLS; ++id) {
        const SkillData* data = ConstSkillGet(id);
        if (data && data->bytes[3] == 1 && data->chapter == chapter && data->profession == profession) {
            *skill = *found = id;
            return 1;
        }
    }
    return 0;
}

const CBitArray* CharCliGetKnownSkillBits() {
    // This is the live array inside the context, not a copy, so later changes show through the
    // pointer.
    return &Context()->skillInventory.ownedSkillBits;
}

u32 CharCliGetDataTableValue(u32 flag, u32 index) {
    return CharDataGetTableValue(index, flag ? 1 : 0);
}

// --- Skill use ---

void CharCliSkillUse(u32 agent, u32 hotKey, u32 targetAgent, u8 modifier) {
    // All refusals come first and are silent: wrong map kind, dead character, empty or recharging
    // key, closed chapter, unusable type. Nothing is halted, recorded or sent until they have
    // passed.
    ASSERTMSG(hotKey < CHAR_SKILL_HOTKEYS, "hotKey < CHAR_SKILL_HOTKEYS");
    CharCliContext* context = Context();
    if (MissionCliGetMapKind() != MISSION_MAP_GAME)
        return;
    ChCliChar* controlled = context->playerControlledChar;
    if (!controlled || (controlled->m_status & CHAR_STATUS_DEAD))
        return;
    u32 skillId, copy;
    CharCliSkillBarGetHotKey(agent, hotKey, &skillId, &copy);
    if (!skillId || CharCliSkillBarGetRecharge(agent, hotKey))
        return;
    const SkillData* skill = ConstSkillGet(skillId);
    if (!skill)
        return;
    if (!MapOpensAllChapters(MissionCliGetMapId())) {
        const PlayerRecord* player = CharCliDirectFind(&context->playerRecords, context->controlledPlayer);
        const bool pvp = player && (player->flags & PLAYER_FLAG_PVP);
        // A player without a record counts as not PvP and gets the PvE mask.
        const u32 mask = pvp ? MissionCliGetPvpChapterMask() : MissionCliGetPveChapterMask();
        // One bit for each chapter: mask 0b0101 opens chapters 0 and 2. The bound is tested first
        // because shifting a 32-bit value by 32 or more is undefined.
        if (skill->chapter >= 32 || !(mask >> skill->chapter & 1))
            return;
    }
    if (skill->type == SKILL_TYPE_NONE || skill->type == SKILL_TYPE_UNUSABLE)
        return;
    if (!KeepsMoving(*skill))
        CharCliCharHalt(controlled);
    // Skill and copy are the same pair that CharCliSkillBarIsHotKeyPending looks for.
    CharCliPendingUseAdd(agent, skillId, copy);
    if (skill->type == SKILL_TYPE_MESSAGE_39)
        CharMsgSendSkillUseType14(skillId, copy, targetAgent, modifier);
    else
        CharMsgSendSkillUse(skillId, copy, targetAgent, modifier);
}

void CharCliSkillBarSendHotKey(u32 agent, u32 hotKey) {
    // Unlike CharCliSkillUse, this sends the key number instead of the skill and leaves the local
    // bar and pending uses untouched.
    ASSERTMSG(hotKey < CHAR_SKILL_HOTKEYS, "hotKey < CHAR_SKILL_HOTKEYS");
    CharMsgSendHotKeyRequest(agent, hotKey);
}

namespace {

// The hero's slot when the hero's hot key may be sent, else null with the
// result in *result.
const HotKeySlot* HeroSlot(u32 agent, u32 hotKey, u32* result) {
    *result = 0;
    // *result is 0 for a usable slot and for a missing bar alike, so a 0 from the callers does not
    // prove that a message went out. On other maps it is the map kind.
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar)
        return nullptr;
    const HotKeySlot* slot = SlotOf(bar, hotKey);
    const u32 kind = MissionCliGetMapKind();
    if (kind != MISSION_MAP_GAME) {
        *result = kind;
        return nullptr;
    }
    return slot;
}

}  // namespace

u32 CharCliHeroSkillUse(u32 agent, u32 hotKey, u32 targetAgent) {
    u32 result;
    // Just the bar and the map kind are checked here; recharge, chapter and skill type are not
    // looked at.
    if (const HotKeySlot* slot = HeroSlot(agent, hotKey, &result))
        CharMsgSendHeroSkillUse(agent, slot->skill, slot->copy, targetAgent);
    return result;
}

u32 CharCliHeroSkillCancel(u32 agent, u32 hotKey) {
    u32 result;
    if (const HotKeySlot* slot = HeroSlot(agent, hotKey, &result))
        CharMsgSendHeroSkillCancel(agent, slot->skill, slot->copy);
    return result;
}

// --- Skill targets ---

u32 CharCliSkillTargetIsValid(u32 targetType, u32 targetAgent) {
    ASSERTMSG(targetAgent, "targetAgent");
    u32 definition;
    void* object;
    if (!AgentGetDef(targetAgent, &definition, &object) || definition != OV_AGENTDEF_CHAR)
        return 0;
    CharCliContext* context = Context();
    // A controlled character is a precondition and its absence asserts, whereas a target that is
    // not a character is simply refused with 0.
    const u32 controlledAgent = context->playerControlledChar ? context->playerControlledChar->m_agent : 0;
    ASSERTMSG(controlledAgent, "controlledAgent");
    u32 agentDef;
    if (!AgentGetDef(controlledAgent, &agentDef, &object))
        return 0;
    ASSERTMSG(agentDef == OV_AGENTDEF_CHAR, "agentDef == OV_AGENTDEF_CHAR");

    const ChCliChar* target = CharCliCharFind(targetAgent);
    const CharClassId classId = target ? target->classId : 0;
    const u32 relation = Relation(targetAgent, classId);
    const u32 classFlags = ClassFlags(classId);
    // The type is asserted before the missing target is handled, so a bad type is reported even
    // when the agent has no character record.
    const bool validType = targetType <= 19 && targetType != 17;
    ASSERTMSG(validType, "No valid case for switch variable 'targetType'");
    if (!target)
        return 0;
    const bool alive = !(target->m_status & CHAR_STATUS_DEAD);
    const bool self = target == context->playerControlledChar;
    // Everything but relation 3 is friendly, animals and neutrals included: a living animal,
    // relation 2, passes type 3 and fails type 5.
    const bool friendly = relation != 3;
    const bool player = IsPlayerClass(classId);
    bool valid = false;
    switch (targetType) {
    case 0: valid = alive && self; break;
    case 1: valid = alive; break;
    case 2: valid = alive && !self; break;
    case 3: valid = friendly && alive; break;
    case 4: valid = friendly && alive && !self; break;
    case 5:
    case 16: valid = !friendly && alive; break;
    // Types 6, 7, 11 and 15 want a dead target; the other types that can succeed want a living
    // one.
    case 6: valid = !alive && !self && InOwnParty(targetAgent, classId); break;
    case 7: valid = OwnPet(targetAgent, controlledAgent) && !alive; break;
    // Types 8 and 10 pass the assertion above, yet no character satisfies them.
    case 8:
    case 10: valid = false; break;
    case 9: valid = alive && (classFlags & CLASS_FLAG_200); break;
    // Relation plays no part in this rule, so a dead hostile can qualify.
    case 11: valid = !alive && !(target->m_status & CHAR_STATUS_04) && (classFlags & CLASS_FLAG_08); break;
    case 12: valid = alive && player; break;
    case 13: valid = alive && player && !self; break;
    case 14: valid = friendly && alive && (classFlags & CLASS_FLAG_100); break;
    case 15: valid = friendly && !alive && !self; break;
    case 18: valid = friendly && alive && (classFlags & CLASS_FLAG_4000); break;
    case 19: valid = alive && (classFlags & CLASS_FLAG_4000); break;
    default: break;
    }
    return valid ? 1 : 0;
}
