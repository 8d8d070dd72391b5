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
    MODEL_FILE_LOAD_SHORT = 3,          // a chunk shorter than its header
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

#pragma pack(push, 1)
// Chunks 4005, 4006, 4008, 4013 and 4014: count, then count NUL-terminated
// strings of 16-bit characters back to back.
struct ModelFileStringListHdr {
    u32 count;
};
// Chunk 4009: the header, then camera count records, each a camera header and
// its keys in three groups (times first, then values): nP of position (3
// floats), nR of rotation (4 floats), nF of field of view (1 float). Times
// are float seconds.
struct ModelFileCamerasHdr {
    u32 version;
    u32 count;
};
struct ModelFileCamera {
    u32 id;
    float position[3];
    float rotation[4];  // x, y, z, w
    float fov;
    u32 positionKeys;
    u32 rotationKeys;
    u32 fovKeys;
};
// Chunk 4004 (and 3002): version, count, then count points.
struct ModelFileCollisionPointsHdr {
    u32 version;
    u32 count;
};
struct ModelFileCollisionPoint {
    u8 surface;  // 0 the ground, n walking surface n
    u8 flags;
    u8 portal;   // 0 none
    u8 targetSurface;
    float x, y, z;
};
// Chunk 4007: version, count, then count cylinders in ascending slot order.
struct ModelFileCylindersHdr {
    u32 version;
    u32 count;
};
struct ModelFileCylinder {
    u32 slot;
    float radius, top, bottom;
};
// Chunk 4011 (and 3007): version, hull count, then hulls, each a hull header
// and planeCount planes.
struct ModelFileHullsHdr {
    u32 version;
    u32 count;
};
struct ModelFileHull {
    u32 kind;  // 0 to 4
    u32 planeCount;
};
struct ModelFilePlane {
    float a, b, c, d;
};
constexpr u32 MODEL_HULL_KIND_LAST = 4;
// Chunk 4012.
struct ModelFileClassFlags {
    u32 version;
    u32 geometryFlags;
    u32 skeletonFlags;
};
// Chunks 4003 and 4010 (and streams 1 and 12): an image file at dataOffset.
struct ModelFileUiImage {
    u32 version;
    u32 reserved;
    u32 one;
    u32 dataOffset;  // from the record's start, at least 16
};
#pragma pack(pop)
static_assert(sizeof(ModelFileCamera) == 48 && sizeof(ModelFileCollisionPoint) == 16);
static_assert(sizeof(ModelFileCylinder) == 16 && sizeof(ModelFilePlane) == 16 && sizeof(ModelFileHull) == 8);
static_assert(sizeof(ModelFileClassFlags) == 12 && sizeof(ModelFileUiImage) == 16);

// --- geometry chunk records ---

// --- skeleton chunk records ---

// --- model effects file ---
