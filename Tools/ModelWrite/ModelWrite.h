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

// Texture indices (into chunk 4005's names) that the geometry's materials use.
constexpr u32 MODEL_WRITE_TEX_CRATE = 0;  // the prop's one texture
constexpr u32 MODEL_WRITE_TEX_BODY = 0;   // the character: body, cape, and the glow of cloud and streak
constexpr u32 MODEL_WRITE_TEX_CAPE = 1;
constexpr u32 MODEL_WRITE_TEX_GLOW = 2;
constexpr u32 MODEL_WRITE_CHARACTER_TEXTURES = 3;
// The character's clouds and streaks hang on action point 0: the hand's.
// The figure as the geometry draws it, around the skeleton's pivots (faces
// +y, -z up, feet on z = 0): legs at x -4 and 4 up to the hips at z -40,
// waist and chest to the shoulders at z -64, head to -72; the arm at x 8
// hangs from z -63 to -48 and its hand below to -42 (the light and the
// hand's effects sit there); the cape hangs behind the back (y = -5) from
// z -63 down to -30.
constexpr u32 MODEL_WRITE_ACTION_POINT_HAND = 0;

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
