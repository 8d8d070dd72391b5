// Synthetic model files for the tests, the fuzz seeds and the model viewer:
// the chunks of each kind of model, and the model effects file.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlHandle.h"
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

// --- the model file and its collision file ---
// The expanded model file of a kind (RIFF type 2): geometry, skeleton, the
// string lists and, for the character, its camera.
std::vector<u8> ModelWriteFile(ModelWriteKind kind);
// The collision file beside it (stream 11, or "<out>.col" beside a plain
// file): collision points, cylinders, hulls and class flags.
std::vector<u8> ModelWriteCollisionFile(ModelWriteKind kind);
// A character file that the loader refuses with that load code; empty when
// no writer has the case. The camera cases (4, 26) fail in ModelFileLoadCameras.
std::vector<u8> ModelWriteBrokenFile(u32 code);
constexpr u32 MODEL_WRITE_BROKEN_CODES[] = {3, 4, 6, 8, 11, 14, 15, 26};
// A chunk file of the given RIFF type from {id, data} chunks in order.
std::vector<u8> ModelWriteRiff(u32 type, const std::vector<std::pair<u32, std::vector<u8>>>& chunks);
// A string list chunk (4005, 4006, 4008, 4013, 4014).
std::vector<u8> ModelWriteStringList(const std::vector<std::u16string>& names);
// The names the kinds' string lists hold, in order (their indices are what
// the geometry and skeleton chunks refer to).
std::vector<std::u16string> ModelWriteTextureNames(ModelWriteKind kind);
std::vector<std::u16string> ModelWriteSoundNames(ModelWriteKind kind);
std::vector<std::u16string> ModelWriteEffectMaterialNames(ModelWriteKind kind);
// The character's camera chunk (4009): one camera with keys in all three groups.
std::vector<u8> ModelWriteCameras();
// Little-endian dwords, for hand-made chunks.
std::vector<u8> ModelWriteDwords(std::initializer_list<u32> values);
// The file id that -archive stores a model under (streams 2 and 11).
constexpr u32 MODEL_WRITE_ARCHIVE_FILE_ID = 0x1000;
// Writes the model file and its collision file of a kind as streams 2 and 11
// of a file id in an open archive; false when a stream cannot be written.
bool ModelWriteToArchive(HandleRec* archive, u32 fileId, ModelWriteKind kind);
