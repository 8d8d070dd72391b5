// Expansion of packed model files (stream 0) into the expanded file (stream 2)
// and the collision file (stream 11): the two variable-length codecs, the
// cloth decoder and the merge of animation files into the skeleton.
// Packed files come from the file servers: every count and size is checked,
// and a chunk that breaks a rule fails alone, with a log line.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Base/Services/SvcRiff.h"

// --- codecs ---
// One signed delta code (up to three bytes) against previous; false on a
// missing or oversized byte (logged with its level).
bool ExpandSignedDeltaVLEToWord(const u8** cursor, const u8* end, u16* out, u16 previous);
// count values of a non-decreasing sequence, second-order delta coded, into
// consecutive u32 at *out, which moves past them; false on a parse error or a
// value below the one before (logged).
bool ExpandUnsignedDeltaDeltaVLEToDword(u32** out, const u8** cursor, const u8* end, u32 count);

// --- cloth (section 0x20 of the packed geometry chunk) ---
// Decodes clothCount packed records (records, recordBytes: the section less
// its 8-byte header) and appends the expanded section, {u32 expanded byte
// size, u32 cloth count} and the expanded records, to out. False when a
// record does not fit or breaks a rule; out may then hold a partial section.
bool MdlDecompCloth(u32 clothCount, const u8* records, u64 recordBytes, TGrowArray<u8>* out);
// True when every edge of the mesh is connected to one of the locked
// vertices 0..lockCount-1 (logs the first edge that is not).
bool MdlClothValidate(u32 vertexCount, u32 indexCount, const u16* indices, u32 lockCount);

// --- animation file merge (chunk 3005 of the packed file) ---
// What the merge hands back to the skeleton decoder.
struct MdlBloatMergeResult {
    // False when no animation file was accepted: the model's own sequences
    // and markers stand as they are and the tables below are empty.
    bool merged = false;
    u32 sequenceCount = 0;
    TGrowArray<u8> sequences;  // sequenceCount expanded records of 23 bytes
    u32 markerCount = 0;
    TGrowArray<u32> markerTimes;  // markerCount
    TGrowArray<u8> markerKeys;    // markerCount
    // Chunk 4008's names, in skeleton index order, each with its terminator.
    u32 nameCount = 0;
    TGrowArray<wchar> names;
    // True when the merged tables cannot be written (a 256th animation file,
    // a sequence id 0, more than 255 markers): the skeleton chunk fails, and
    // everything above is empty.
    bool failed = false;
};
// Merges the animation files that chunk 3005 of packedRiff lists (and, in
// turn, the lists of those files) into the model's sequence and marker
// tables. fileName is the model's archive name or path; skeleton4001 is the
// model's own expanded skeleton chunk as the decoder assembled it. Rejected
// files are logged and skipped; a file already on the current path of the
// walk is refused.
void MdlBloatMerge(const wchar* fileName, HRiff packedRiff, const u8* skeleton4001, u64 skeletonBytes,
                   MdlBloatMergeResult* out);

// --- the chunk decoders and their helpers ---
// Bounds-checked reading of a packed chunk: every take checks the bytes left
// in 64-bit arithmetic, and the first miss sticks.
struct MdlDecompReader {
    const u8* at;
    const u8* end;
    bool ok = true;

    u64 Left() const { return (u64)(end - at); }
    const u8* Take(u64 bytes) {
        if (!ok || Left() < bytes) {
            ok = false;
            return nullptr;
        }
        const u8* p = at;
        at += bytes;
        return p;
    }
    bool U32(u32* value);
    bool U16(u32* value);
    bool U8(u32* value);
};
// Little-endian appends to an expanded chunk.
void MdlDecompPut(TGrowArray<u8>* out, const void* data, u64 bytes);
void MdlDecompPut32(TGrowArray<u8>* out, u32 value);
void MdlDecompPut16(TGrowArray<u8>* out, u32 value);
void MdlDecompSet32(TGrowArray<u8>* out, u32 at, u32 value);
void MdlDecompSet16(TGrowArray<u8>* out, u32 at, u32 value);

// The diagnostic checksum logged beside a failed chunk.
u32 MdlDecompChecksum(const u8* data, u64 bytes);

// Caps on packed data, beyond the ones the expanded chunks set.
constexpr u32 MDL_DECOMP_MAX_TEX_SETS = 8;
constexpr u32 MDL_DECOMP_MAX_GROUPS = 256;
constexpr u32 MDL_DECOMP_MAX_REDUCED_INDICES = 65535;  // a reduced list stays below
constexpr float MDL_DECOMP_WELD_DISTANCE = 0.1f;
constexpr float MDL_DECOMP_LOD_KEEP = 0.9f;  // a reduced level must drop a tenth of the indices
constexpr float MDL_DECOMP_REDUCE_WEIGHT = 100.0f;
// A sound effect of this sequence id plays for as long as the instance lives.
constexpr u32 MDL_DECOMP_AMBIENT_SEQUENCE_ID = 0xD3BDF2C9;

// Chunk 3000 into an expanded 4000 appended to out (nothing for an empty
// chunk). *classFlags gets the header's class flags as soon as they are read.
// False when the chunk breaks a rule (logged).
bool MdlDecompGeometry(const u8* chunk, u64 bytes, TGrowArray<u8>* out, u32* classFlags);
// What the skeleton decoder hands back besides its chunk.
struct MdlDecompSkeletonResult {
    u32 classFlags = 0;
    u32 cylinderCount = 0;
    TGrowArray<u8> cylinders;  // cylinderCount records of 16 bytes
    u32 nameCount = 0;         // chunk 4008's names, with their terminators
    TGrowArray<wchar> names;
};
// Chunk 3001 into an expanded 4001 appended to out, the animation files of
// packedRiff's 3005 merged (none without packedRiff). displayName names the
// file in log lines.
bool MdlDecompSkeleton(const u8* chunk, u64 bytes, const wchar* fileName, const wchar* displayName,
                       HRiff packedRiff, TGrowArray<u8>* out, MdlDecompSkeletonResult* result);
