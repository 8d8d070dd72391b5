// The model file as it is stored: streams, chunk ids, versions and the record
// layouts that the model writer and the loader share. Every integer is
// little-endian; floats are IEEE single precision.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// --- streams and chunks ---

// --- geometry chunk records ---

// --- skeleton chunk records ---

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
