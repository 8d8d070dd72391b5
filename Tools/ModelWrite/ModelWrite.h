// Synthetic model files for the tests, the fuzz seeds and the model viewer:
// the chunks of each kind of model, and the model effects file.
#pragma once

#include <vector>

#include "Base/Rtl/RtlTypes.h"

enum class ModelWriteKind : u32 {
    Prop,       // a box with one material and one sequence on one key-less node
    Character,  // a walking figure with effects (the table below)
    Anim,       // an animation file: sequences only, no geometry
};

// The character, as the geometry and the skeleton both know it.
// Its bones in skeleton order: the geometry's vertex groups bind to these.
enum ModelWriteNode : u32 {
    MODEL_WRITE_NODE_PELVIS,
    MODEL_WRITE_NODE_SPINE,
    MODEL_WRITE_NODE_HEAD,
    MODEL_WRITE_NODE_ARM,
    MODEL_WRITE_NODE_HAND,
    MODEL_WRITE_NODE_LEG_LEFT,
    MODEL_WRITE_NODE_LEG_RIGHT,
    MODEL_WRITE_NODE_COUNT,
};
// Model and visibility signatures that geometry, skeleton and animation files share.
constexpr u32 MODEL_WRITE_MODEL_SIGNATURE = 0x4F56434D;
constexpr u32 MODEL_WRITE_VIS_SIGNATURE = 0x4F565653;
// Sequence ids of the character.
constexpr u32 MODEL_WRITE_SEQ_IDLE = 10;
constexpr u32 MODEL_WRITE_SEQ_WALK = 20;
constexpr u32 MODEL_WRITE_SEQ_WAVE = 30;
// The hand's action point key (clouds and streaks hang there).
constexpr u32 MODEL_WRITE_HAND_KEY = 0x64B0B3FA;

// The geometry chunk (4000) of a kind, version dword first; empty for Anim.
std::vector<u8> ModelWriteGeometry(ModelWriteKind kind);
// The skeleton chunk (4001) of a kind.
std::vector<u8> ModelWriteSkeleton(ModelWriteKind kind);
// A geometry or skeleton chunk that the loader refuses with that load code;
// empty when the writer has no such case.
std::vector<u8> ModelWriteGeometryBroken(u32 code);
std::vector<u8> ModelWriteSkeletonBroken(u32 code);
// The model effects file.
std::vector<u8> ModelWriteEffects();
// The effects file's effect keys (ids packed largest first into the low byte),
// ascending as the file keeps them.
constexpr u32 MODEL_WRITE_EFFECT_HIGHLIGHT = 4;  // a warm glow over a chosen character
constexpr u32 MODEL_WRITE_EFFECT_FROZEN = 5;     // frost over a tinted model
constexpr u32 MODEL_WRITE_EFFECT_GHOST = 6;      // a pale see-through sheen
constexpr u32 MODEL_WRITE_EFFECT_FROZEN_HIGHLIGHT = 0x0405;
// Archive file ids the effects file names: its two textures, the binary
// material it covers and that material's glowing replacement.
constexpr u32 MODEL_WRITE_EFFECT_TEX_GLOW = 206256;
constexpr u32 MODEL_WRITE_EFFECT_TEX_FROST = 206257;
constexpr u32 MODEL_WRITE_BINARY_MATERIAL = 206258;
constexpr u32 MODEL_WRITE_BINARY_MATERIAL_GLOW = 206259;
// The same effects for models of the art tree: textures, binary keys and
// materials by name under the art root. Keys are relative and lower case
// ("./models/hero/cape.qmat"); one stored with capitals is there to be missed.
std::vector<u8> ModelWriteEffectsByName();
