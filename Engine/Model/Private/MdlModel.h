// The model instance record behind an HModel, shared by the instance, build,
// material, animation, sequence, effect and view code of the module.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Model/Private/MdlApi.h"

class CModelGeometry;
class CModelSkeleton;
struct MdlSequence;  // the skeleton's sequence record
struct MtlSet;       // a shared material set of the material layer

// The handle's access key: the characters 'mdl '.
constexpr u32 MODEL_ACCESS_KEY = 0x6D646C20;

// Flag word A.
enum : u32 {
    MODEL_INST_FLAG_CALLER_TEXTURES = 0x1,
    MODEL_INST_FLAG_NO_IMPOSTOR = 0x2,
    MODEL_INST_FLAG_NO_SOUNDS = 0x4,
    MODEL_INST_FLAG_SOUND_2000 = 0x8,
    MODEL_INST_FLAG_FULL_LOD = 0x10,
    MODEL_INST_FLAG_SHOWN = 0x20,
    MODEL_INST_FLAG_EFFECT_MIRRORS = 0x400,
    MODEL_INST_FLAG_EFFECT_800 = 0x800,
    MODEL_INST_FLAG_EFFECT_OWNS_MATERIALS = 0x1000,
    MODEL_INST_FLAG_INHERIT_OPACITY = 0x2000,
    MODEL_INST_FLAG_FOLLOW_SEQUENCE = 0x4000,
    MODEL_INST_FLAG_WORLD_PLACED = 0x8000,
    MODEL_INST_FLAG_OVERLAY_BLEND = 0x10000,
    MODEL_INST_FLAG_ORIENTED = 0x20000,
    MODEL_INST_FLAG_ANIMATED = 0x40000,
    MODEL_INST_FLAG_AUTO_UNLINK = 0x80000,
    MODEL_INST_FLAG_STOPPING = 0x100000,
    MODEL_INST_FLAG_ALWAYS_UPDATE = 0x200000,
    MODEL_INST_FLAG_SOUNDS_MOVED = 0x400000,
    MODEL_INST_FLAG_LINKED = 0x800000,
    MODEL_INST_FLAG_LOADED = 0x1000000,
    MODEL_INST_FLAG_POSED = 0x2000000,
    MODEL_INST_FLAG_CHANGED = 0x4000000,
    MODEL_INST_FLAG_IMPOSTOR = 0x8000000,
    MODEL_INST_FLAG_CLOUDS_PENDING = 0x10000000,
    MODEL_INST_FLAG_COLOR_DIRTY = 0x20000000,
    MODEL_INST_FLAG_COLOR_ANIMS = 0x40000000,
    MODEL_INST_FLAG_BINARY_MATERIALS = 0x80000000,
};

// Flag word B: bits 0 to 2 the level of detail in use (1 full, 2 middle, 4 far).
enum : u32 {
    MODEL_INST_B_LOD_MASK = 0x7,
    MODEL_INST_B_CLOTH = 0x8,
    MODEL_INST_B_FADE_PENDING = 0x10,
    MODEL_INST_B_READY = 0x20,
    MODEL_INST_B_EMITTERS_HIDDEN = 0x40,
    MODEL_INST_B_GEOSETS_HIDDEN = 0x80,
};

// One of the two sequence slots.
struct MdlSeqSlot {
    u32 flags;
    i32 time;  // model time units on the skeleton's timeline
    const MdlSequence* sequence;
};

// A playing deformer.
struct MdlDeformer {
    u32 flags;
    i32 time;
    const MdlSequence* sequence;
    u32 bone;
    float weight;
};

struct MdlCloudSlot {
    u32 enabled;
    HandleRec* cloud;  // HGrCloud
};

struct MdlStreakEmitterState {
    u32 colorTrack;  // 1-based, 0 for none
    u32 words[6];
};

// The runtime record of one action point.
struct MdlActionPointState {
    Vec3 position;   // world, +infinity until first evaluated
    Vec3 direction;  // world direction of the point's forward axis
    u32 enabled;
    u32 key;
    TGrowArray<struct CModel*>* children;  // made on the first link
};

struct MdlPlacedSound {
    HandleRec* sound;  // HSound
    Vec3 position;     // in the model's frame
};

struct MdlSoundVariable {
    u32 id;
    u32 value;
};

struct CModel : CHandleObject {
    CModel();
    ~CModel() override;

    CModelGeometry* m_geom = nullptr;
    CModelSkeleton* m_skel = nullptr;

    Vec3 position = {0, 0, 0};
    Vec3 forward = {0, 1, 0};
    Vec3 up = {0, 0, -1};
    float scale = 1.0f;

    HGrModel m_grModel = nullptr;
    HGrModel m_grEffectModel = nullptr;

    u32 impostor = 0;  // id of the impostor system
    float impostorDistanceSq = 0;

    i32 fadeStart = 0;
    u32 childCount = 0;

    MdlSeqSlot current = {};
    MdlSeqSlot previous = {};
    // The cross-fade or overlay blend.
    i32 blendElapsed = 0;
    float blendRatio = 0;
    i32 blendLength = 0;
    i32 blendRampIn = 0;
    i32 blendRampOut = 0;

    // One entry per cloud, cloth, light, lightning path and streak type of the geometry.
    TArray<MdlCloudSlot> clouds;
    TArray<HandleRec*> cloths;      // HGrCloth
    TArray<HandleRec*> lights;      // HGrLight
    TArray<HandleRec*> lightnings;  // HGrLightning
    TArray<HandleRec*> streaks;     // HGrStreak
    TArray<MdlStreakEmitterState> streakEmitters;
    i32 cloudTime = 0;

    MtlSet* m_iOpaqueMtls = nullptr;
    MtlSet* m_translucentMtls = nullptr;
    // Effect ids 1 to 255 in descending order, unused bytes 0; as a
    // little-endian word the instance's effect key.
    u8 effects[4] = {};
    u32 materialMode = 0;
    u32 effectModelKind = 0;

    TArray<MdlActionPointState> m_actionPoints;
    TGrowArray<MdlDeformer> deformers;
    HGrTexture blitTextures[MODEL_NUM_TEX_BLITIDS] = {};

    u32 visibilityMask = 0xFFFFFFFF;
    u32 targetOpacity = 255;
    u32 opacity = 255;

    u32 flagsA = 0;
    u32 flagsB = 0;

    TGrowArray<MdlPlacedSound> eventSounds;
    TGrowArray<MdlSoundVariable> soundVariables;  // sorted by id
    TGrowArray<MdlPlacedSound> ambientSounds;

    // Value slots: 0 material effects, 1 and 2 lightning targets, 3 the tint.
    float vectors[4][4] = {{}, {}, {}, {0.4f, 0.4f, 0.5f, 1.0f}};

    // Effect animation: the update's time for the steps after the clouds, and
    // per streak emitter its two ribbon ends and directions from the pose (world).
    i32 effectUnits = 0;
    struct StreakEnds {
        Vec3 points[2];
        Vec3 directions[2];
    };
    TArray<StreakEnds> streakEnds;
};

// The instance of a handle; asserts "iModel" for a null or foreign one.
CModel* MdlGetModel(HModel model);
