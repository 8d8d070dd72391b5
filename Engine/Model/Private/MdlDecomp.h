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
