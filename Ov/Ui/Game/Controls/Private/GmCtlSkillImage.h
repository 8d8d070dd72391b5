// The skill image's own pieces: frame kinds, skill colours, requirements, the
// overlay rules and the effect procedures of its children.
#pragma once

#include <cmath>

#include "Engine/Gr/Gr.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

// The fields of a skill record the skill images read, named here until the
// constant tables name them.
inline u32 SkillComboRequirement(const SkillData& skill) {
    return skill.values2[0] & 0x1F;
}
inline u32 SkillWeaponRequirement(const SkillData& skill) {
    return skill.values2[1];
}
inline u32 SkillComboKind(const SkillData& skill) {
    return skill.bytes[0];
}
inline u32 SkillTypeDetail(const SkillData& skill) {
    return skill.bytes[2];
}

enum : u32 {
    SKILL_TYPE_HEX = 4,
    SKILL_TYPE_ENCHANTMENT = 6,
    SKILL_TYPE_SPECIAL = 8,
    SKILL_TYPE_ATTACK_CHAIN = 25,
    SKILL_TYPE_DETAIL_WEAPON_SPELL = 10,
    SKILL_FRAME_KINDS = 12,
    SKILL_FRAME_KIND_PLAIN = 8,
    SKILL_FRAME_CELL = 56,
    SKILL_FRAME_ART_SIZE = 256,
    SKILL_COMBO_LINK_NONE = 6,
    SKILL_WEAPON_TYPE_NONE = 9,
    SKILL_STIPULATIONS_WEAPON_TYPES = 9,
};

// The class statics: tests read them.
namespace Controls::SkillImage {
extern HGrTexture sm_desaturationFallbackTexture;
extern HGrTexture sm_framesTexture;
extern HGrMaterial sm_emptySkillMaterial;
extern HGrMaterial sm_emptySkillDesaturatedMaterial;
extern HGrGeoset sm_iconGeosets[SKILL_FRAME_KINDS];
}  // namespace Controls::SkillImage

// The frame kind 0-11 of a skill (0: the empty slot) under the image's styles;
// the cell of the frame art that a kind shows.
u32 SkillImageFrameKind(u32 skillId, u32 styles);
u32 SkillImageFrameCell(u32 kind);
// The tint of the duration bar.
u32 SkillImageGetSkillColor(u32 skillId, u32 styles);
// The combo link 0-5 that the skill provides, SKILL_COMBO_LINK_NONE for none.
u32 SkillImageProvidedComboLink(u32 skillId);
void SkillImageGetComboRequirement(u32 agentId, u32 skillId, u32* link, bool* failed);
void SkillImageGetWeaponRequirement(u32 agentId, u32 skillId, u32* weaponType, bool* failed);

// What the requirement marks child is sent.
struct SkillRequirementMsg {
    u32 providedLink;
    u32 requiredLink;
    u32 weaponType;
    u32 failed;
};
enum : u32 {
    SKILL_REQ_MSG_GET_FAILED = 85,  // out u32
    SKILL_REQ_MSG_SET = 86,         // SkillRequirementMsg, out u32 changed
};
// The images of the marks: provided and required links, weapon types.
u32 SkillProvidedLinkImage(u32 link);
u32 SkillRequiredLinkImage(u32 link);
u32 SkillWeaponImage(u32 weaponType);

// The charge overlay's blinking and animation, stepped by the tick; Tick
// answers whether the picture changed.
struct SkillChargeState {
    float fraction = 1.0f;
    u32 animFrame = 0;
    float animTime = 0;
    float timer = INFINITY;
    float nextToggle = 0;
    bool covered = false;

    void SetTimer(float seconds);
    bool Tick(float elapsed);
    // The height of the charged part in a frame of that height.
    float ChargedHeight(float height) const { return covered ? 0 : height * fraction; }
};
constexpr float SKILL_ANIM_STEP = 0.0625f;
constexpr u32 SKILL_ANIM_FRAMES = 16;

// The duration bar's value for {remaining, total} on a bar of that maximum,
// and its rate per second.
void SkillDurationValue(float remaining, float total, u32 maximum, u32* value, float* rate);
constexpr u32 SKILL_DURATION_MAX = 10000;

// The effect procedures.
int SkillChargeProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int SkillDurationProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int SkillKeyProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int SkillDownloadProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int SkillGlowProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int SkillRechargeProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int SkillRequirementsProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int SkillNotAllowedProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The fixed marks and the ready glow, by their child code (0, 5, 8, 10, 11, 14).
::FrameProc SkillMarkProc(u32 childCode);

enum : u32 {
    SKILL_EFFECT_MSG_85 = 85,
    SKILL_EFFECT_MSG_86 = 86,
    // The charge overlay's and the recharge clock's notification when done.
    SKILL_RECHARGE_NOTIFY_DONE = 7,
};

// The icon materials over the icon and frame textures (and the fallback
// texture when desaturated); null when a texture is missing.
HGrMaterial SkillImageCreateMaterial(HGrTexture icon, HGrTexture frames, HGrTexture fallback, bool desaturated);
