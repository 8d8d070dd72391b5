// Positioned sounds of agents: weapon impacts (with a crowd sound when many
// land at once), footsteps by surface, movement, the sounds a model file
// lists and a few fixed ones. No sound is kept: each is started and its
// handle closed (or handed back).
#pragma once

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Model/Model.h"
#include "Engine/Sound/Sound.h"

constexpr u32 SOUND_EFFECTS = 1;
// Impact categories: 1 to 7 from the table, 8 to 14 the item types' own, 0
// the attacker model's.
constexpr u32 AV_SOUND_CATEGORIES = 15;
// Target bits 1 to 512 (the kind of thing hit).
constexpr u32 AV_SOUND_TARGET_BITS = 10;
// Surface types 1 to 12, variants 1 to 10, two steps each.
constexpr u32 AV_SOUND_TILE_TYPES = 12;
constexpr u32 AV_SOUND_TILE_VARIANTS = 10;
constexpr u32 AV_SOUND_TILE_IDS = AV_SOUND_TILE_TYPES * AV_SOUND_TILE_VARIANTS * 2;
// Model sound slots of AvSoundPlayModelSound (0: a projectile's impact).
constexpr u32 AV_SOUND_MODEL_SLOTS = 6;

// Play flags: started at once (no handle kept), or started after the
// script's values are set.
enum : u32 {
    AV_SOUND_PLAY_AT_ONCE = (u32)SND_TYPE_EFFECT | (u32)SND_FLAG_NO_HANDLE,
    AV_SOUND_PLAY_SCRIPTED = (u32)SND_TYPE_EFFECT,
};

// Script values the sounds read.
enum : u32 {
    AV_SOUND_VAR_IMPACT_A = 0xD2064289,
    AV_SOUND_VAR_IMPACT_B = 0xD204D98E,
    AV_SOUND_VAR_BETWEEN = 0xF604410C,
    AV_SOUND_VAR_SCRIPTED_A = 0x590BA63D,
    AV_SOUND_VAR_SCRIPTED_C = 0x590BC47E,
    AV_SOUND_VAR_SCRIPTED_BIT = 0x590BC668,
};

// Builds the impact table and starts the crowd counter afresh.
void AvSoundInit();
void AvSoundShutdown();

// targets: nonzero bits 1..512 (0 counts as bit 1); distance 0: default.
void AvSoundPlayImpact(HModel attacker, u32 category, u32 targets, const Vec3* position, float distance, bool flagA,
                       bool flagB, bool important);
// index 0 or 1, variant 0 (as 2) to 10, tile type 1..12 (0 and above 12 play
// nothing).
void AvSoundPlayTile(HModel model, u32 index, u32 variant, u32 tileType, const Vec3* position, bool important);
// kind 0 or 1; the first of the state bits 0x20, 0x2, 0x200, 0x40 picks the sound.
void AvSoundPlayMovement(u32 kind, u32 stateBits, const Vec3* position, bool important);
// A random file that the model lists for the slot's id; null without one
// (or from a sound system that keeps no handle of a started sound).
HSound AvSoundPlayModelSound(HModel model, u32 slot, const Vec3* position, bool important);
HSound AvSoundPlayFile(const wchar* file, const Vec3* position, bool important);
void AvSoundPlayEffect(u32 effect, const Vec3* position, bool important);
void AvSoundPlayBetween(float value, const Vec3* from, const Vec3* to, bool important);
void AvSoundPlayScripted(u32 valueA, u32 bitsB, u32 valueC, const Vec3* position, bool important);
u32 AvSoundCategoryOfItemType(u32 itemType);
// Impacts the crowd counter holds over its four buckets.
u32 AvSoundCrowdCount();

// One of the files the model lists under the id, at random; null for none.
const wchar* AvSoundPickModelFile(HModel model, u32 id);
// A file id as the two-character reference the sound system reads.
struct AvSoundFileRef {
    wchar chars[3];
};
AvSoundFileRef AvSoundFileRefOf(u32 fileId);
