// What a skill image shows of a skill: its frame kind and colour, the combo
// links it provides and needs, the weapon it needs and whether the player's
// agent meets those needs now.
#include "Engine/Agent/Agent.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "GmCtlSkillImage.h"
#include "Ov/Char/Char.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Ui/Game/Controls/GmContext.h"

namespace {

constexpr u32 ALLEGIANCE_FOE = 2, ALLEGIANCE_FOE_OTHER = 3;
constexpr u32 WEAPON_SLOT = 0;

// Combo requirement bits and the state of the target each one asks for.
enum : u32 {
    // The bits do not follow the stage numbers: stage 3 is 0x1, stage 1 is 0x2 and stage 2 is 0x4.
    COMBO_STATE_3 = 0x1,
    COMBO_STATE_1 = 0x2,
    COMBO_STATE_2 = 0x4,
    COMBO_TARGET_FLAG_80 = 0x8,
    COMBO_TARGET_FLAG_800 = 0x10,
};

// Skill 0 gives null, which the callers treat as an empty slot.
const SkillData* Skill(u32 skillId) {
    return skillId ? ConstSkillGet(skillId) : nullptr;
}

// Answers in the same bits as a skill's combo requirement, so the two can be masked directly. A
// foe at stage 2 with flag 0x80 gives 0x4 | 0x8 = 0xC; no target, an invalid one or one that is
// not a foe gives 0.
u32 TargetCombo() {
    const u32 target = AvGetTarget();
    if (!target || !AgentValidate(target))
        return 0;
    const u32 allegiance = AvCharGetAllegiance(target);
    if (allegiance != ALLEGIANCE_FOE && allegiance != ALLEGIANCE_FOE_OTHER)
        return 0;
    u32 satisfied = 0;
    switch (AvCharGetComboStage(target)) {
        case 3: satisfied |= COMBO_STATE_3; break;
        case 1: satisfied |= COMBO_STATE_1; break;
        case 2: satisfied |= COMBO_STATE_2; break;
        default: break;
    }
    const u32 flags = AvCharGetFlags(target);
    if (flags & 0x80)
        satisfied |= COMBO_TARGET_FLAG_80;
    if (flags & 0x800)
        satisfied |= COMBO_TARGET_FLAG_800;
    return satisfied;
}

// The weapon bit of the item type that the agent holds.
u32 HeldWeaponBit(u32 agentId) {
    // An empty slot or an item without data ends as 0, which satisfies no weapon requirement.
    const u32 item = ItemCliGetEquipped(GmItemGetAgentInventory(agentId), WEAPON_SLOT, nullptr);
    const ItemData* data = item ? ItemCliGetData(item) : nullptr;
    if (!data)
        return 0;
    switch (data->type) {
        case 2: return 0x1;
        case 5: return 0x2;
        case 15: return 0x10;
        case 22:
        case 26: return 0x4;
        case 27: return 0x80;
        case 32: return 0x8;
        case 35: return 0x20;
        case 36: return 0x40;
        default: return 0;
    }
}

}  // namespace

// Kinds come in pairs, with the elite form one above the base. An elite hex in the typed style is
// 4 + 1 = 5; without that style every skill uses the plain pair.
u32 SkillImageFrameKind(u32 skillId, u32 styles) {
    const SkillData* skill = Skill(skillId);
    if (!skill)
        return SKILL_FRAME_KIND_PLAIN;
    u32 base = SKILL_FRAME_KIND_PLAIN;
    if (styles & GM_CTL_SKILL_IMAGE_STYLE_TYPED) {
        switch (skill->type) {
            case SKILL_TYPE_SPECIAL: base = 0; break;
            case SKILL_TYPE_ENCHANTMENT:
                base = SkillTypeDetail(*skill) == SKILL_TYPE_DETAIL_WEAPON_SPELL ? 10 : 2;
                break;
            case SKILL_TYPE_HEX: base = 4; break;
            default: base = 6; break;
        }
    }
    return base + ((skill->flags & SKILL_FLAG_ELITE) ? 1 : 0);
}

// Splits the types as SkillImageFrameKind does, so the duration bar agrees with the frame; a new
// case belongs in both.
u32 SkillImageGetSkillColor(u32 skillId, u32 styles) {
    const SkillData* skill = Skill(skillId);
    if (!skill)
        return 0xFFFFFFFF;
    if (!(styles & GM_CTL_SKILL_IMAGE_STYLE_TYPED))
        return 0xFFC3C1BB;
    switch (skill->type) {
        case SKILL_TYPE_HEX: return 0xFFE93DB5;
        case SKILL_TYPE_ENCHANTMENT:
            return SkillTypeDetail(*skill) == SKILL_TYPE_DETAIL_WEAPON_SPELL ? 0xFFBE9F49 : 0xFFA8D438;
        case SKILL_TYPE_SPECIAL: return 0xFFDFB13E;
        default: return 0xFF4E9C49;
    }
}

u32 SkillImageProvidedComboLink(u32 skillId) {
    const SkillData* skill = Skill(skillId);
    if (!skill)
        return SKILL_COMBO_LINK_NONE;
    // The combo kind wins over the skill type. Kind 3 becomes link 0, while 1 and 2 keep their
    // numbers.
    switch (SkillComboKind(*skill)) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 0;
        default: break;
    }
    switch (skill->type) {
        case SKILL_TYPE_HEX: return 4;
        case SKILL_TYPE_ENCHANTMENT: return 3;
        case SKILL_TYPE_ATTACK_CHAIN: return 5;
        default: return SKILL_COMBO_LINK_NONE;
    }
}

void SkillImageGetComboRequirement(u32 agentId, u32 skillId, u32* link, bool* failed) {
    *link = SKILL_COMBO_LINK_NONE;
    *failed = false;
    const SkillData* skill = Skill(skillId);
    // Only the controlled agent's combo needs are reported, since they are judged against the
    // player's own target.
    if (!agentId || agentId != CharCliAgentGetControlled() || !skill)
        return;
    const u32 required = SkillComboRequirement(*skill);
    if (!required)
        return;
    // One link is shown even if several bits are required, but failure tests them all. With 0x6
    // required and a target at stage 1, the link is 1 and 0x6 & ~0x2 leaves 0x4, so it fails.
    if (required & COMBO_STATE_1)
        *link = 1;
    else if (required & COMBO_STATE_2)
        *link = 2;
    else if (required & COMBO_STATE_3)
        *link = 0;
    else if (required & COMBO_TARGET_FLAG_80)
        *link = 3;
    else
        *link = 4;
    *failed = (required & ~TargetCombo()) != 0;
}

void SkillImageGetWeaponRequirement(u32 agentId, u32 skillId, u32* weaponType, bool* failed) {
    *weaponType = SKILL_WEAPON_TYPE_NONE;
    *failed = false;
    const SkillData* skill = Skill(skillId);
    if (!agentId || !skill)
        return;
    const u32 required = SkillWeaponRequirement(*skill);
    if (!required)
        return;
    u32 type = SKILL_WEAPON_TYPE_NONE;
    // Whole weapon groups are tried before single weapons, because a group's mask also contains
    // single bits. 0xB9 combines 0x1, 0x8, 0x10, 0x20 and 0x80; 0x46 combines 0x2, 0x4 and 0x40.
    if ((required & 0xB9) == 0xB9)
        type = 4;
    else if ((required & 0x46) == 0x46)
        type = 5;
    else {
        static const struct {
            u32 bit, type;
        } kOrder[] = {{0x1, 0}, {0x2, 1}, {0x8, 2}, {0x10, 3}, {0x20, 6}, {0x40, 7}, {0x80, 8}};
        // The first match names the weapon: 0x12 contains 0x2 and 0x10 and gives type 1.
        for (const auto& entry : kOrder)
            if (required & entry.bit) {
                type = entry.type;
                break;
            }
    }
    *weaponType = type;
    // Any one of the required bits is enough, so holding 0x10 meets 0x12. An observer is not shown
    // a failure.
    if (type != SKILL_WEAPON_TYPE_NONE && !MissionCliIsObserver())
        *failed = !(required & HeldWeaponBit(agentId));
}

// Maps a link to its picture's index, which has an order of its own: link 0 is picture 3. The
// caller must filter out NONE first.
u32 SkillProvidedLinkImage(u32 link) {
    static const u32 kImages[] = {3, 0, 1, 2, 4, 5};
    ASSERTMSG(link < 6, "link < SKILL_COMBO_LINKS");
    return kImages[link];
}

// One entry shorter than the provided table, because link 5 can be provided but is not among the
// links that SkillImageGetComboRequirement returns.
u32 SkillRequiredLinkImage(u32 link) {
    static const u32 kImages[] = {3, 0, 1, 2, 4};
    ASSERTMSG(link < 5, "msg.requiredComboLink != 5");
    return kImages[link];
}

// Covers types 0 to 8, including the two groups: type 4 is picture 5 and type 5 is picture 7.
u32 SkillWeaponImage(u32 weaponType) {
    static const u32 kImages[] = {3, 0, 4, 2, 5, 7, 8, 6, 1};
    ASSERTMSG(weaponType < 9, "weaponType < SKILL_STIPULATIONS_WEAPON_TYPES");
    return kImages[weaponType];
}
