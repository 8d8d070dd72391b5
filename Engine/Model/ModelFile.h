// The model file as it is stored: streams, chunk ids, versions and the record
// layouts that the model writer and the loader share. Every integer is
// little-endian; floats are IEEE single precision.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// --- streams and chunks ---

// --- geometry chunk records ---

// --- skeleton chunk records ---
// Chunk 4001: an 88-byte header, then its blocks in the order of the header's
// counts. Times are u32 units of 10 microseconds; a key track stores all its
// times, then all its values.
constexpr u32 MODEL_SKELETON_VERSION = 38;
constexpr u32 MODEL_SKEL_HEADER_BYTES = 88;
// Header offsets.
constexpr u32 MODEL_SKEL_OFS_FLAGS = 8;            // bits 0-2 skeleton properties
constexpr u32 MODEL_SKEL_OFS_MODEL_SIGNATURE = 12;
constexpr u32 MODEL_SKEL_OFS_VIS_SIGNATURE = 16;
constexpr u32 MODEL_SKEL_OFS_CYLINDER_COUNT = 20;
constexpr u32 MODEL_SKEL_OFS_SEQ_COUNT = 24;
constexpr u32 MODEL_SKEL_OFS_CLASS_FLAGS = 28;
constexpr u32 MODEL_SKEL_OFS_IMPOSTOR_DISTANCE = 32;  // float
constexpr u32 MODEL_SKEL_OFS_LINK_KEY = 36;
constexpr u32 MODEL_SKEL_OFS_SCALE = 40;           // float, 0 reads as 1
constexpr u32 MODEL_SKEL_OFS_NODE_COUNT = 44;
constexpr u32 MODEL_SKEL_OFS_FINAL_POP = 48;       // i32
constexpr u32 MODEL_SKEL_OFS_ACTION_POINT_COUNT = 52;
constexpr u32 MODEL_SKEL_OFS_VIS_TRACK_COUNT = 56;
constexpr u32 MODEL_SKEL_OFS_MARKER_COUNT = 60;    // u16
constexpr u32 MODEL_SKEL_OFS_EVENT_COUNT = 62;     // u16
constexpr u32 MODEL_SKEL_OFS_SOUND_EFFECT_COUNT = 64;
constexpr u32 MODEL_SKEL_OFS_SOUND_FILE_COUNT = 68;
constexpr u32 MODEL_SKEL_OFS_TEX_ANIM_COUNT = 72;
constexpr u32 MODEL_SKEL_OFS_TEX_ANIM_COPY = 76;   // not read
constexpr u32 MODEL_SKEL_OFS_COLOR_TRACK_COUNT = 80;     // u16
constexpr u32 MODEL_SKEL_OFS_DEFORMER_COUNT = 82;        // u16
constexpr u32 MODEL_SKEL_OFS_CLOUD_SCALE_COUNT = 84;     // u8
constexpr u32 MODEL_SKEL_OFS_FLOAT_TRACK_COUNT = 85;     // u8
constexpr u32 MODEL_SKEL_OFS_BYTE_TRACK_COUNT = 86;      // u8
constexpr u32 MODEL_SKEL_OFS_FOUR_FLOAT_COUNT = 87;      // u8
// Header flag bits.
constexpr u32 MODEL_SKEL_HEADER_FLAG_PROPERTY = 0x1;   // skeleton flag 0x4
constexpr u32 MODEL_SKEL_HEADER_FLAG_IMPOSTOR = 0x6;   // either bit allows an impostor
// Fixed record sizes.
constexpr u32 MODEL_SKEL_CYLINDER_BYTES = 16;      // {u32 slot, f32 radius, top, bottom}
constexpr u32 MODEL_SKEL_CYLINDER_SLOTS = 3;
constexpr u32 MODEL_SKEL_ACTION_POINT_BYTES = 24;  // {u32 key, f32 x, y, z, u32 node, u32 vis track (1-based)}
constexpr u32 MODEL_SKEL_NODE_HEADER_BYTES = 16;   // {f32 pivot x, y, z, u32 node flags}
constexpr u32 MODEL_SKEL_NODE_BODY_BYTES = 6;      // {u16 nT, nR, nS} then the three tracks
constexpr u32 MODEL_SKEL_VIS_HEADER_BYTES = 12;    // {u32 parent bit, u32 key count, u32 initial state}
constexpr u32 MODEL_SKEL_SEQUENCE_BYTES = 23;      // packed, see the offsets below
constexpr u32 MODEL_SKEL_SEQ_OFS_SKELETON = 0;     // u8: 0 this file, n the n-th file of 4008
constexpr u32 MODEL_SKEL_SEQ_OFS_ID = 1;
constexpr u32 MODEL_SKEL_SEQ_OFS_START = 5;
constexpr u32 MODEL_SKEL_SEQ_OFS_END = 9;
constexpr u32 MODEL_SKEL_SEQ_OFS_FIRST_MARKER = 13;  // u8
constexpr u32 MODEL_SKEL_SEQ_OFS_END_MARKER = 14;    // u8, one past the last
constexpr u32 MODEL_SKEL_SEQ_OFS_LOOP_OFFSET = 15;
constexpr u32 MODEL_SKEL_SEQ_OFS_VALUE = 19;          // float
constexpr u32 MODEL_SKEL_DEFORMER_HEADER_BYTES = 16;  // {u32 -, u32 sequence id, u32 variant, u32 count}, count u32 node numbers from 1
constexpr u32 MODEL_SKEL_SOUND_EFFECT_BYTES = 18;     // {i32 time, u32 sound path, f32 distance, i16 x, y, z}
constexpr u32 MODEL_SKEL_SOUND_FILE_BYTES = 12;       // {u32 sound path, u32 further, u32 key}
constexpr u32 MODEL_SKEL_TEX_ANIM_HEADER_BYTES = 20;  // {f32 base x, y, z, u32 flags, u32 hash}
constexpr u32 MODEL_SKEL_TEX_ANIM_BODY_BYTES = 4;     // {u16 translation keys, u16 scale keys}
constexpr u32 MODEL_SKEL_TRACK_HEADER_BYTES = 8;      // {u32 hash, u32 key count}
constexpr u32 MODEL_SKEL_EVENT_BYTES = 8;             // {u32 kind, u32 model name index}, after the times
// Node flag word.
constexpr u32 MODEL_NODE_POP_MASK = 0xFF;
constexpr u32 MODEL_NODE_ACTION_POINT_SHIFT = 8;
constexpr u32 MODEL_NODE_ACTION_POINT_MASK = 0x1F;
constexpr u32 MODEL_NODE_FLAG_LIGHT = 0x4000000;
constexpr u32 MODEL_NODE_FLAG_NO_TRANSFORM = 0x10000000;
constexpr u32 MODEL_NODE_FLAG_BILLBOARD = 0x40000000;
constexpr u32 MODEL_NODE_FLAG_UPRIGHT_BILLBOARD = 0x80000000;
// Other values of the blocks.
constexpr u32 MODEL_SOUND_SEQ_AMBIENT = 0x10000;       // or any index past the sequences
constexpr u32 MODEL_TEX_ANIM_FLAG_LOOP = 0x8000000;    // runs on the model clock
constexpr u32 MODEL_EVENT_KIND_LINK = 0;
constexpr u32 MODEL_EVENT_TIME_PERMANENT = 0x7FFFFFFF;

// --- model effects file ---
