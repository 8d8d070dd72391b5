// The model file as it is stored: streams, chunk ids, versions and the record
// layouts that the model writer and the loader share. Every integer is
// little-endian; floats are IEEE single precision.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// --- streams and chunks ---
// Streams of a model file id in the data store.
enum : u32 {
    MODEL_STREAM_PACKED = 0,      // as downloaded
    MODEL_STREAM_UI_IMAGE = 1,    // the bytes of chunk 4003
    MODEL_STREAM_EXPANDED = 2,    // the expanded model file
    MODEL_STREAM_COLLISION = 11,  // the model collision file (RIFF type 2)
    MODEL_STREAM_UI_IMAGE2 = 12,  // the bytes of chunk 4010
};
// RIFF types of a model file; the collision file is always the first.
enum : u32 {
    MODEL_RIFF_TYPE = 2,
    MODEL_RIFF_TYPE_UI_IMAGES = 5,  // the packed file also carries 4003 and 4010
};
// Chunk ids: packed chunks from 3000, expanded chunks from 4000 (4002 unused).
enum : u32 {
    MODEL_CHUNK_PACKED_GEOMETRY = 3000,
    MODEL_CHUNK_PACKED_SKELETON = 3001,
    MODEL_CHUNK_PACKED_COLLISION_POINTS = 3002,
    MODEL_CHUNK_PACKED_TEXTURE_NAMES = 3003,
    MODEL_CHUNK_PACKED_SOUND_NAMES = 3004,
    MODEL_CHUNK_PACKED_ANIM_FILES = 3005,
    MODEL_CHUNK_PACKED_CAMERAS = 3006,
    MODEL_CHUNK_PACKED_HULLS = 3007,
    MODEL_CHUNK_PACKED_EFFECT_MATERIAL_NAMES = 3008,
    MODEL_CHUNK_PACKED_LINKED_MODEL_NAMES = 3009,
    MODEL_CHUNK_GEOMETRY = 4000,
    MODEL_CHUNK_SKELETON = 4001,
    MODEL_CHUNK_UI_IMAGE = 4003,
    MODEL_CHUNK_COLLISION_POINTS = 4004,
    MODEL_CHUNK_TEXTURE_NAMES = 4005,
    MODEL_CHUNK_SOUND_NAMES = 4006,
    MODEL_CHUNK_CYLINDERS = 4007,
    MODEL_CHUNK_ANIM_FILES = 4008,
    MODEL_CHUNK_CAMERAS = 4009,
    MODEL_CHUNK_UI_IMAGE2 = 4010,
    MODEL_CHUNK_HULLS = 4011,
    MODEL_CHUNK_CLASS_FLAGS = 4012,
    MODEL_CHUNK_EFFECT_MATERIAL_NAMES = 4013,
    MODEL_CHUNK_LINKED_MODEL_NAMES = 4014,
};
// The version dword that opens each chunk.
enum : u32 {
    MODEL_EXPANDED_VERSION = 38,  // the geometry (4000) and the skeleton (4001)
    MODEL_CAMERA_VERSION = 1,
    MODEL_COLLISION_POINT_VERSION = 2,
    MODEL_CYLINDER_VERSION = 1,
    MODEL_HULL_VERSION = 1,
    MODEL_CLASS_FLAGS_VERSION = 1,
    MODEL_UI_IMAGE_VERSION = 1,
};
// Load codes that the file itself gives; the geometry and skeleton chunks add
// their own (3 and 4 among them).
enum : u32 {
    MODEL_FILE_LOAD_OK = 0,
    MODEL_FILE_LOAD_NO_SEQUENCES = 2,   // an animation file of 4008 has no sequences
    MODEL_FILE_LOAD_SHORT = 3,          // a chunk shorter than its header, or a header value out of range
    MODEL_FILE_LOAD_LEFT_OVER = 4,      // bytes after the last block, or a failed animation file
    MODEL_FILE_LOAD_VERSION = 6,        // shorter than its version or another version
    MODEL_FILE_LOAD_CAMERA_SHORT = 26,  // a camera record does not fit
};
// No chunk of a model file is larger.
constexpr u32 MODEL_CHUNK_MAX_BYTES = 64u << 20;
// Animation files (4008): at most this many files in all, and this many nested.
constexpr u32 MODEL_LINEAGE_MAX_FILES = 255;
constexpr u32 MODEL_LINEAGE_MAX_DEPTH = 8;
// Geometry flags that the loader sets.
enum : u32 {
    MODEL_GEOMETRY_FLAG_PLAIN_PATH = 0x40,  // read from a path, not from the data store
};
// Skeleton flags (the 4001 header's).
enum : u32 {
    MODEL_SKELETON_FLAG_IMPOSTOR = 0x1,  // a distant picture may stand in
};
// The cylinder of a skeleton slot without a record.
constexpr float MODEL_CYLINDER_DEFAULT_RADIUS = 36.0f;
constexpr float MODEL_CYLINDER_DEFAULT_TOP = 72.0f;
constexpr float MODEL_CYLINDER_DEFAULT_BOTTOM = 0.0f;
constexpr u32 MODEL_CYLINDER_SLOTS = 3;

// Record layouts, as byte sizes; every field is a little-endian 32-bit word
// or float unless its line says otherwise.
// Chunks 4005, 4006, 4008, 4013 and 4014: count, then count NUL-terminated
// strings of 16-bit characters back to back.
constexpr u32 MODEL_STRING_LIST_HEADER_BYTES = 4;
// Chunks 4004, 4007, 4009 and 4011 open with version and count.
constexpr u32 MODEL_LIST_HEADER_BYTES = 8;
// Chunk 4009: camera count records, each a camera header {id, position x, y,
// z, rotation x, y, z, w, field of view, nP, nR, nF} and its keys in three
// groups (times first, then values): nP of position (3 floats), nR of
// rotation (4 floats), nF of field of view (1 float). Times are float seconds.
constexpr u32 MODEL_CAMERA_HEADER_BYTES = 48;
// Chunk 4004 (and 3002): count points {u8 surface (0 the ground, n walking
// surface n), u8 flags, u8 portal (0 none), u8 target surface, x, y, z}.
constexpr u32 MODEL_COLLISION_POINT_BYTES = 16;
// Chunk 4007: count cylinders {slot, radius, top, bottom} in ascending slot order.
constexpr u32 MODEL_CYLINDER_BYTES = 16;
// Chunk 4011 (and 3007): hulls, each {kind (0 to 4), planeCount} and
// planeCount planes {a, b, c, d}.
constexpr u32 MODEL_HULL_HEADER_BYTES = 8;
constexpr u32 MODEL_PLANE_BYTES = 16;
constexpr u32 MODEL_HULL_KIND_LAST = 4;
// Chunk 4012: version, geometry class flags, skeleton class flags.
constexpr u32 MODEL_CLASS_FLAGS_BYTES = 12;
// Chunks 4003 and 4010 (and streams 1 and 12): version, reserved, 1, and the
// offset of an image file from the record's start (at least 16).
constexpr u32 MODEL_UI_IMAGE_HEADER_BYTES = 16;

// --- geometry chunk records ---
// Chunk 4000: an 84-byte header, then the blocks in the order below, each
// present when its count is nonzero. Offsets are bytes from a record's start.
constexpr u32 MODEL_FILE_VERSION = 38;
constexpr u32 MODEL_GEOM_HEADER_BYTES = 84;
enum : u32 {
    MODEL_GEOM_HDR_VERSION = 0,
    MODEL_GEOM_HDR_SECTIONS = 8,        // packed section flags
    MODEL_GEOM_HDR_MODEL_SIG = 12,
    MODEL_GEOM_HDR_VIS_SIG = 16,
    MODEL_GEOM_HDR_MTL_COUNT = 24,      // u8 layered materials
    MODEL_GEOM_HDR_BIN_COUNT = 25,      // u8 binary materials
    MODEL_GEOM_HDR_BIN_CONSTS = 26,     // u16
    MODEL_GEOM_HDR_MTL_STAGES = 28,     // u8
    MODEL_GEOM_HDR_BIN_STAGES = 29,     // u8
    MODEL_GEOM_HDR_BIN_TRANSFORMS = 30, // u16
    MODEL_GEOM_HDR_MTL_OPTION = 32,
    MODEL_GEOM_HDR_CLASS_FLAGS = 36,
    MODEL_GEOM_HDR_LOD_RATIO1 = 40,     // float
    MODEL_GEOM_HDR_LOD_RATIO2 = 44,     // float
    MODEL_GEOM_HDR_LIGHTS = 48,         // u8
    MODEL_GEOM_HDR_STREAK_GROUPS = 49,  // u8
    MODEL_GEOM_HDR_STREAK_EMITTERS = 50,// u8
    MODEL_GEOM_HDR_CLOUD_BYTES = 52,
    MODEL_GEOM_HDR_CLOUDS = 56,
    MODEL_GEOM_HDR_EMITTERS = 60,
    MODEL_GEOM_HDR_OBSTACLES = 64,
    MODEL_GEOM_HDR_GEOSETS = 68,
    MODEL_GEOM_HDR_VIS_LISTS = 72,
    MODEL_GEOM_HDR_COLLISIONS = 76,     // u16
    MODEL_GEOM_HDR_0X400 = 78,          // u16, records skipped at load
    MODEL_GEOM_HDR_LIGHT_ANIMS = 80,    // u16
    MODEL_GEOM_HDR_LIGHTNINGS = 82,     // u16
};
// Packed section flags the loader reads.
enum : u32 {
    // Every geoset's vertices carry their group, even a geoset of one group:
    // a part combined onto a skeleton needs them.
    MODEL_GEOM_SECTION_GROUPED = 0x1,
    MODEL_GEOM_SECTION_CLOTH = 0x20,
    MODEL_GEOM_SECTION_LIGHTNING = 0x80,
};
constexpr u32 MODEL_GEOM_MAX_LIGHTS = 4;
constexpr u32 MODEL_GEOM_MAX_MATERIALS = 254;
constexpr u32 MODEL_GEOM_MAX_MTL_STAGES = 127;
constexpr u32 MODEL_GEOM_MAX_STAGES_PER_MATERIAL = 16;
constexpr u32 MODEL_GEOM_MAX_BIN_CONSTS = 255;
constexpr u32 MODEL_GEOM_MAX_BIN_TRANSFORMS = 255;
constexpr u32 MODEL_GEOM_MAX_MTL_OPTION = 7;
constexpr u32 MODEL_GEOM_MAX_STREAK_GROUPS = 32;
constexpr u32 MODEL_GEOM_MAX_GEOSETS = 254;
constexpr u32 MODEL_GEOM_MAX_VERTICES = 65535;
constexpr u32 MODEL_GEOM_MAX_CHUNK_BYTES = 64u << 20;
// Node indices past this are refused: the node count sizes the bone tables.
constexpr u32 MODEL_GEOM_MAX_NODES = 65535;
// A vertex group (geoset or cloth) follows 1 to 4 nodes.
constexpr u32 MODEL_GEOM_MAX_GROUP_NODES = 4;
// Layered material pixel shader id that only binary materials may use.
constexpr u32 MODEL_GEOM_PIXELSHADER_QMAT = 8;

// Light: 28 bytes {u8 type, u8 red, u8 green, u8 blue, float intensity,
// float near, float far (0: no range), 3 floats position or direction}.
constexpr u32 MODEL_GEOM_LIGHT_BYTES = 28;
enum : u32 { MODEL_GEOM_LIGHT_OMNI = 0, MODEL_GEOM_LIGHT_DIRECTIONAL = 1 };
// Light animation: {u32 light id (1-based), u32 0, u32 n1..n4}, then colour
// keys (n1 times, n1 x 3 bytes red, green, blue), then intensity, near and
// far keys (n times, n floats each). Times: float seconds in the file.
constexpr u32 MODEL_GEOM_LIGHT_ANIM_BYTES = 24;

// Layered material record: {u8 flags, u8 sort class, u32 word, u8 pixel
// shader id, u8 stage count}; binary: {u8 flags, u8 class, u32 word, u8
// shader, u8 constant count, u8 further count}.
constexpr u32 MODEL_GEOM_MTL_BYTES = 8;
constexpr u32 MODEL_GEOM_BIN_MTL_BYTES = 9;
// Texture index byte of a stage: bits 0-6 the texture, bit 7 a flag.
constexpr u32 MODEL_GEOM_STAGE_TEX_MASK = 0x7F;
constexpr u32 MODEL_GEOM_STAGE_TEX_FLAG = 0x80;

// Cloth block: {u32 byte size of the records, u32 count}, then the records.
// Expanded cloth record header (46 bytes), arrays after it:
//   a u32 group node counts, b u32 node indices, f float lock values (v with
//   flag 0x40, else k), v vertices of 12 + 8t bytes, render indices (u16),
//   spheres (36 bytes), s soft weights (float), e0 u16 pairs + e0 floats,
//   e1 u16 pairs + e1 floats, simulation indices (u16), then unless flag 0x2
//   (v - m) x 3 float weights and (v - m) x 3 u16 vertex indices.
enum : u32 {
    MODEL_CLOTH_GROUPS = 0,          // u32 a
    MODEL_CLOTH_NODE_REFS = 4,       // u32 b
    MODEL_CLOTH_MATERIAL = 8,        // u32
    MODEL_CLOTH_FLAGS = 12,          // u8
    MODEL_CLOTH_MASS = 13,           // float
    MODEL_CLOTH_RIGIDNESS = 17,      // u8, 1 to 31
    MODEL_CLOTH_BEND_EDGES = 18,     // u8
    MODEL_CLOTH_TEX_SETS = 19,       // u8 t
    MODEL_CLOTH_VERTICES = 20,       // u16 v
    MODEL_CLOTH_INDICES = 22,        // u32
    MODEL_CLOTH_LOCKS = 26,          // u32 k
    MODEL_CLOTH_SPHERES = 30,        // u32
    MODEL_CLOTH_SOFT_LOCKS = 34,     // u16 s
    MODEL_CLOTH_EDGES = 36,          // u16 e0
    MODEL_CLOTH_SIM_EDGES = 38,      // u16 e1
    MODEL_CLOTH_SIMULATED = 40,      // u16 m
    MODEL_CLOTH_SIM_INDICES = 42,    // u32
};
constexpr u32 MODEL_CLOTH_HEADER_BYTES = 46;
enum : u32 {
    MODEL_CLOTH_FLAG_OBJECT = 0x1,         // handed to the cloth object: drawn on both sides
    MODEL_CLOTH_FLAG_NO_TRANSITIONS = 0x2,
    MODEL_CLOTH_FLAG_SOFT_LOCKS = 0x40,
};
constexpr u32 MODEL_CLOTH_SPHERE_BYTES = 36;  // {u32 node, u32, 3 floats, 3 floats, float radius}
constexpr u32 MODEL_CLOTH_MAX_RIGIDNESS = 31;
// What the cloth object takes: 1 to 4 texture sets, and half the vertices
// when both sides are drawn.
constexpr u32 MODEL_CLOTH_MAX_TEX_SETS = 4;
constexpr u32 MODEL_CLOTH_MAX_DOUBLE_SIDED_VERTICES = 32768;

// Lightning path record (48 bytes), the parameters of GrLightningCreate.
enum : u32 {
    MODEL_LIGHTNING_FLAGS = 0,         // u32; 0x4 each bolt shifts its texture
    MODEL_LIGHTNING_MATERIAL = 4,      // u32
    MODEL_LIGHTNING_LIFETIME = 8,      // 2 floats, seconds
    MODEL_LIGHTNING_FLICKER = 16,      // float
    MODEL_LIGHTNING_SEGMENTS = 20,     // u32
    MODEL_LIGHTNING_SCROLL = 24,       // float
    MODEL_LIGHTNING_TEX_LENGTH = 28,   // float
    MODEL_LIGHTNING_HALF_WIDTH = 32,   // float
    MODEL_LIGHTNING_JITTER = 36,       // float
    MODEL_LIGHTNING_STARTS = 40,       // u32
    MODEL_LIGHTNING_ENDS = 44,         // u32
};
constexpr u32 MODEL_LIGHTNING_BYTES = 48;
constexpr u32 MODEL_LIGHTNING_FLAG_BOLT_TEX_OFFSET = 0x4;
// Start point (24 bytes): {u32 action point, u32 kind 0-2, float period,
// 3 floats offset from the action point}. End point (16 bytes): {u32 action
// point, u32 kind, float size min, float size max}.
constexpr u32 MODEL_LIGHTNING_START_BYTES = 24;
constexpr u32 MODEL_LIGHTNING_END_BYTES = 16;

// Streak group (16 bytes): {u32 material, u32 0, i32 node or -1, u32 0}.
enum : u32 {
    MODEL_STREAK_GROUP_MATERIAL = 0,
    MODEL_STREAK_GROUP_NODE = 8,
};
constexpr u32 MODEL_STREAK_GROUP_BYTES = 16;
// Streak emitter (84 bytes), the parameters of GrStreakAddEmitter and the
// two vectors the action point turns: the ribbon runs between them.
enum : u32 {
    MODEL_STREAK_GROUP = 0,           // u32 index of its group
    MODEL_STREAK_FLAGS = 4,           // u32, low 3 bits GR_STREAK_*
    MODEL_STREAK_COLOR_HASH = 8,      // u32 colour track, 0 for none
    MODEL_STREAK_ACTION_POINT = 12,   // u32
    MODEL_STREAK_LIFE = 16,           // float seconds
    MODEL_STREAK_PERIOD = 20,         // float seconds
    MODEL_STREAK_TEX_SCALE = 24,      // float
    MODEL_STREAK_POINT_A = 28,        // 3 floats
    MODEL_STREAK_POINT_B = 40,        // 3 floats; 52 to 83 reserved, 0
};
constexpr u32 MODEL_STREAK_BYTES = 84;

// Visibility target list: {u32 k, k x {u32 kind, u32 index}}.
enum : u32 {
    MODEL_VIS_GEOSET = 0,
    MODEL_VIS_LIGHT = 1,
    MODEL_VIS_CLOUD = 2,
    MODEL_VIS_ACTION_POINT = 3,
    MODEL_VIS_CLOTH = 4,
    MODEL_VIS_GEOSET_ALT = 5,
};

// Cloud record (88 bytes), the parameters of GrCloudCreate.
enum : u32 {
    MODEL_CLOUD_FLAGS = 0,          // u32: low 16 bits GR_CLOUD_*, high 16 the rebirth cloud + 1
    MODEL_CLOUD_NODE = 4,           // i32 node or -1
    MODEL_CLOUD_MATERIAL = 8,       // u32 (layered, then binary)
    MODEL_CLOUD_SCALE_HASH = 12,    // u32, 0 for none
    MODEL_CLOUD_SCALE = 16,         // float, not negative
    MODEL_CLOUD_FORCE = 20,         // 3 floats
    MODEL_CLOUD_ACCELERATION = 32,  // 3 floats
    MODEL_CLOUD_DRAG = 44,          // float
    MODEL_CLOUD_LIFETIME = 48,      // 2 floats, seconds
    MODEL_CLOUD_REBIRTH = 56,       // float probability
    MODEL_CLOUD_FLIP_X = 60,        // u32 cell width; 0: no flipbook
    MODEL_CLOUD_FLIP_Y = 64,
    MODEL_CLOUD_FLIP_START = 68,
    MODEL_CLOUD_FLIP_COUNT = 72,
    MODEL_CLOUD_FLIP_FPS = 76,      // float
    MODEL_CLOUD_EMITTERS = 80,      // u32 its emitters
    MODEL_CLOUD_OBSTACLES = 84,     // u32 its obstacles
};
constexpr u32 MODEL_CLOUD_BYTES = 88;
// Cloud emitter (80 bytes), the parameters of GrCloudAddEmitter.
enum : u32 {
    MODEL_EMITTER_KIND = 0,          // u32 file kind (0-4: ring, axis, surface, ball, rectangle)
    MODEL_EMITTER_PERIOD = 4,        // float seconds
    MODEL_EMITTER_SIZE = 8,          // 2 floats
    MODEL_EMITTER_ACTION_POINT = 16, // u32; its low byte orders the emitters
    MODEL_EMITTER_VELOCITY = 20,     // 3 floats
    MODEL_EMITTER_INHERIT = 32,      // 2 floats
    MODEL_EMITTER_RADIAL = 40,       // 2 floats
    MODEL_EMITTER_JITTER = 48,       // 2 floats
    MODEL_EMITTER_MASS = 56,         // 2 floats; 64 to 79 reserved, 0
};
constexpr u32 MODEL_EMITTER_BYTES = 80;
// Obstacles: count planes of 4 floats, count floats of damping, count u32 kinds.
constexpr u32 MODEL_OBSTACLE_BYTES = 24;

// Geoset record header (36 bytes); data after it as the loader reads it.
enum : u32 {
    MODEL_GEOSET_MATERIAL = 0,    // u16
    MODEL_GEOSET_FLAGS = 2,       // u16; 0x1 hidden at the far level
    MODEL_GEOSET_INDICES0 = 4,
    MODEL_GEOSET_INDICES1 = 8,
    MODEL_GEOSET_INDICES2 = 12,
    MODEL_GEOSET_VERTICES = 16,
    MODEL_GEOSET_FVF = 20,        // model vertex format word
    MODEL_GEOSET_GROUPS = 24,
    MODEL_GEOSET_NODE_REFS = 28,
    MODEL_GEOSET_ANCHORS = 32,
};
constexpr u32 MODEL_GEOSET_HEADER_BYTES = 36;
constexpr u32 MODEL_GEOSET_FLAG_HIDE_FAR = 0x1;
constexpr u32 MODEL_GEOSET_ANCHOR_BYTES = 12;  // {u32 vertex, u32 seam a, u32 seam b}
// Collision mesh: {u32 index count a, u32 vertex count b, a u16, b x 3 floats}.
// The 0x400 block's records carry one more leading u32.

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
// The model effects file: for each effect key, the layers it lays over
// layered materials and the material files it puts in place of binary
// materials. Words are u32; a "rel" word holds a byte offset counted from the
// word's own position (negative: backwards).
constexpr u32 QMET_MAGIC = 0x54454D51;  // "QMET"
constexpr u32 QMET_VERSION = 1;
// Header flag: texture entries and binary keys and materials are archive file
// ids; clear, they are rel words to wide names under the art root.
constexpr u32 QMET_FLAG_FILE_IDS = 0x1;
// Byte offsets of the header words (20, 28, 36, 40, 48, 56, 64, 72 are rel).
enum : u32 {
    QMET_HEADER_MAGIC = 0,
    QMET_HEADER_VERSION = 4,
    QMET_HEADER_SIZE_CHECK = 8,  // below the file's length, not used otherwise
    QMET_HEADER_FLAGS = 12,
    QMET_HEADER_EFFECT_COUNT = 16,
    QMET_HEADER_EFFECT_KEYS = 20,    // effectCount keys, ascending
    QMET_HEADER_LAYER_RECORDS = 28,  // effectCount rel words, one record per key
    QMET_HEADER_BINARY_KEY_COUNT = 32,
    QMET_HEADER_BINARY_KEYS = 36,    // binaryKeyCount ids or rel words to lower-case names ("./dir/file"), ascending
    QMET_HEADER_BINARY_TABLES = 40,  // effectCount rel words, binaryKeyCount entries each
    QMET_HEADER_CONST_NAMES = 48,    // rel words to narrow shader-constant names
    QMET_HEADER_TEX_COUNT = 52,
    QMET_HEADER_TEXTURES = 56,  // texCount ids or rel words to names
    QMET_HEADER_COLOR_COUNT = 60,
    QMET_HEADER_COLORS = 64,        // colorCount ARGB words
    QMET_HEADER_CONST_VALUES = 72,  // four floats each
    QMET_HEADER_BYTES = 76,
};
// A layer record: its flags, its layer count and five rel words to arrays of
// layerCount words.
enum : u32 {
    QMET_RECORD_FLAGS = 0,
    QMET_RECORD_LAYER_COUNT = 4,
    QMET_RECORD_TEX_OP = 8,       // stored texture operations (file blend ops)
    QMET_RECORD_TEX_TYPE = 12,    // QMET_TEX_TYPE_*
    QMET_RECORD_TEX_INDEX = 16,   // into the colour or the texture list
    QMET_RECORD_LAYER_FLAGS = 20, // stored stage flags
    QMET_RECORD_TEX_ARRAY = 24,   // texture-coordinate set; -1 to -3 procedural
    QMET_RECORD_BYTES = 28,
};
enum : u32 {
    QMET_RECORD_FLAG_TINT = 0x1,           // the model takes instance flag 0x1000
    QMET_RECORD_FLAG_ENV_TRANSFORM = 0x2,  // instance flag 0x800; layers take the effect transform
};
enum : u32 {
    QMET_TEX_TYPE_COLOR = 0,
    QMET_TEX_TYPE_TEXTURE = 1,
    QMET_TEX_TYPE_NONE = 2,
};
constexpr i32 QMET_TEX_ARRAY_MIN = -3;
// A binary table entry.
enum : u32 {
    QMET_ENTRY_MATERIAL = 0,  // file id or rel word to a name; 0 or "" = no entry
    QMET_ENTRY_TEX_COUNT = 4,
    QMET_ENTRY_TEX_TYPE = 8,  // QMET_ENTRY_TEX_*
    QMET_ENTRY_TEX_INDEX = 12,
    QMET_ENTRY_CONST_COUNT = 16,
    QMET_ENTRY_CONST_NAME = 20,   // indices into the constant names
    QMET_ENTRY_CONST_TYPE = 24,   // QMET_CONST_*
    QMET_ENTRY_CONST_VALUE = 28,  // index into the values, or the model's animated constant
    QMET_ENTRY_BYTES = 32,
};
enum : u32 {
    QMET_ENTRY_TEX_EFFECT = 1,  // an effect texture
    QMET_ENTRY_TEX_MODEL = 2,   // one of the material's own texture references
};
enum : u32 {
    QMET_CONST_FIXED = 3,     // a value from the constant values
    QMET_CONST_ANIMATED = 4,  // one of the model's animated constants
};
constexpr u32 QMET_CONST_VALUE_BYTES = 16;

// --- the flag byte of a collision point (chunk 4004), as the path data reads it ---
enum : u32 {
    MODEL_FLAG_COLLISION_POINT = 0x1,    // a seed point, not a chain vertex
    MODEL_FLAG_COLLISION_END = 0x2,      // the chain ends here: no segment to the next record
    MODEL_FLAG_COLLISION_PORTAL = 0x4,   // the segment to the next record is a portal
    MODEL_FLAG_COLLISION_CLOSED_LEFT = 0x8,    // that portal is closed from its left side
    MODEL_FLAG_COLLISION_CLOSED_RIGHT = 0x10,  // ... and from its right side
};
