// Expansion of a packed model file (stream 0) into the expanded file (stream
// 2) and the collision file (stream 11): the driver with its resumable state,
// the chunk loop, the raw chunks and the two variable-length codecs.
// Expansion may run on the downloader's thread: everything lives in the state.
#include "Engine/Model/Private/MdlDecomp.h"

#include <cstring>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlBytes.h"

namespace {

// One expansion, from the first call to the last.
struct MdlDecompState {
    u32 riffType = 0;
    bool started = false;
    // Once set it stays set to the end; Finish turns it into the result. One bad chunk does not
    // stop the others from being expanded.
    bool failed = false;
    HFile expandedFile = nullptr;
    HRiff expanded = nullptr;
    // Also marks progress: MdlDecompBloat takes a nonzero count to mean that the chunks are
    // already expanded and written.
    TGrowArray<u8> expandedBytes{256};
    HFile collisionFile = nullptr;
    HRiff collision = nullptr;
    TGrowArray<u8> collisionBytes{256};
    wchar name[FILE_ID_PATH_CHARS] = {};  // the archive name, for the merge's relative paths
    wchar display[16] = {};               // the name of log lines
};

void ReportFailure(const MdlDecompState& state, u32 chunkId, const u8* data, u32 bytes, u32 flags) {
    LogMsgA(LOG_ERROR, "Model Decomp failed on '%S' chunk %u size %u flags %x", state.display, chunkId, bytes, flags);
    LogMsgA(LOG_ERROR, "checksum %x", MdlDecompChecksum(data, bytes));
}

const u8* Lock(HRiff riff, u32 chunkId, u32* bytes) {
    *bytes = 0;
    const u8* data = (const u8*)RiffChunkLock(riff, chunkId, bytes);
    // Null data and a size of zero go together from here on, so the decoders can test either one.
    if (!data)
        *bytes = 0;
    return data;
}

// Runs one packed chunk through decode into target chunk targetId; a chunk
// that fails is reported and left empty, so the written file omits it.
template <class Decode>
void ExpandOne(MdlDecompState& state, HRiff packed, u32 sourceId, HRiff target, u32 targetId, const u32* flags,
               Decode&& decode) {
    u32 bytes = 0;
    const u8* data = Lock(packed, sourceId, &bytes);
    TGrowArray<u8>* out = RiffChunkWriteLock(target, targetId);
    if (!decode(data, bytes, out)) {
        // flags is a pointer because the decoder may fill the value in while it runs; it must be
        // read after decode, as here, for the log to show what was found.
        ReportFailure(state, sourceId, data, bytes, flags ? *flags : 0);
        // Drops whatever the decoder had put out before it failed.
        out->SetCount(0);
        state.failed = true;
    }
    RiffChunkWriteUnlock(target, targetId);
    if (data)
        RiffChunkUnlock(packed, sourceId);
}

// The raw rule: a nonempty chunk must open with the dword 1.
bool RawCopy(const u8* data, u32 bytes, TGrowArray<u8>* out, bool keepVersion) {
    // A missing chunk is not an error: it succeeds and leaves the target empty.
    if (!data)
        return true;
    if (bytes < 4 || MdlLe32(data) != 1)
        return false;
    // The leading dword is dropped except where the target keeps its version: a 12-byte chunk
    // gives 8 bytes, the cameras all 12.
    const u32 skip = keepVersion ? 0 : 4;
    MdlDecompPut(out, data + skip, bytes - skip);
    return true;
}

bool CollisionPoints(const u8* data, u32 bytes, TGrowArray<u8>* out) {
    if (!data || bytes < MODEL_LIST_HEADER_BYTES)
        return true;
    const u32 count = MdlLe32(data + 4);
    // The product is taken in 64 bits so that a huge count from the file cannot wrap and pass. The
    // subtraction cannot go below zero after the test for a full header above.
    if (MdlLe32(data) != MODEL_COLLISION_POINT_VERSION ||
        (u64)count * MODEL_COLLISION_POINT_BYTES > bytes - MODEL_LIST_HEADER_BYTES)
        return false;
    MdlDecompPut32(out, MODEL_COLLISION_POINT_VERSION);
    MdlDecompPut32(out, count);
    // Only the counted points are copied; bytes after the last one are left behind.
    MdlDecompPut(out, data + MODEL_LIST_HEADER_BYTES, (u64)count * MODEL_COLLISION_POINT_BYTES);
    return true;
}

bool Hulls(const u8* data, u32 bytes, TGrowArray<u8>* out) {
    if (!data || bytes <= 4)
        return true;
    MdlDecompReader in{data, data + bytes};
    u32 version = 0, count = 0;
    // A chunk of up to four bytes passes as empty, but one that has a header must list at least
    // one hull.
    if (!in.U32(&version) || !in.U32(&count) || version != MODEL_HULL_VERSION || !count)
        return false;
    const u8* first = in.at;
    // The walk copies nothing. It checks that each header and the planes it counts lie inside the
    // chunk, and leaves in.at behind the last hull, so the whole run from first can be copied in
    // one go.
    for (u32 i = 0; i < count; ++i) {
        const u8* header = in.Take(MODEL_HULL_HEADER_BYTES);
        if (!header || !in.Take((u64)MdlLe32(header + 4) * MODEL_PLANE_BYTES))
            return false;
    }
    MdlDecompPut32(out, MODEL_HULL_VERSION);
    MdlDecompPut32(out, count);
    MdlDecompPut(out, first, (u64)(in.at - first));
    return true;
}

void ExpandChunks(MdlDecompState& state, HRiff packed) {
    // Filled in while the geometry is decoded and needed again for the class flags below; stays 0
    // when there is no geometry chunk.
    u32 geometryFlags = 0;
    ExpandOne(state, packed, MODEL_CHUNK_PACKED_GEOMETRY, state.expanded, MODEL_CHUNK_GEOMETRY, &geometryFlags,
              [&](const u8* data, u32 bytes, TGrowArray<u8>* out) {
                  return !data || MdlDecompGeometry(data, bytes, out, &geometryFlags);
              });
    static constexpr u32 RAW[][2] = {
        {MODEL_CHUNK_PACKED_TEXTURE_NAMES, MODEL_CHUNK_TEXTURE_NAMES},
        {MODEL_CHUNK_PACKED_SOUND_NAMES, MODEL_CHUNK_SOUND_NAMES},
        {MODEL_CHUNK_PACKED_EFFECT_MATERIAL_NAMES, MODEL_CHUNK_EFFECT_MATERIAL_NAMES},
        {MODEL_CHUNK_PACKED_LINKED_MODEL_NAMES, MODEL_CHUNK_LINKED_MODEL_NAMES},
        {MODEL_CHUNK_PACKED_CAMERAS, MODEL_CHUNK_CAMERAS},
    };
    for (const auto& pair : RAW) {
        // The cameras are the one raw chunk whose version dword goes into the expanded file.
        const bool keepVersion = pair[0] == MODEL_CHUNK_PACKED_CAMERAS;
        ExpandOne(state, packed, pair[0], state.expanded, pair[1], nullptr,
                  [&](const u8* data, u32 bytes, TGrowArray<u8>* out) { return RawCopy(data, bytes, out, keepVersion); });
    }
    // Carries more than the skeleton chunk: the animation file names, the class flags and the
    // cylinders become chunks of their own below, so the skeleton has to be expanded before them.
    MdlDecompSkeletonResult skeleton;
    ExpandOne(state, packed, MODEL_CHUNK_PACKED_SKELETON, state.expanded, MODEL_CHUNK_SKELETON,
              &skeleton.classFlags, [&](const u8* data, u32 bytes, TGrowArray<u8>* out) {
                  return !data || MdlDecompSkeleton(data, bytes, state.name, state.display, packed, out, &skeleton);
              });
    if (skeleton.nameCount) {
        TGrowArray<u8>* out = RiffChunkWriteLock(state.expanded, MODEL_CHUNK_ANIM_FILES);
        MdlDecompPut32(out, skeleton.nameCount);
        MdlDecompPut(out, skeleton.names.Ptr(), skeleton.names.Bytes());
        RiffChunkWriteUnlock(state.expanded, MODEL_CHUNK_ANIM_FILES);
    }
    // Written for every model, with zeros for what is missing. It must follow both the geometry
    // and the skeleton, which supply its two flag words.
    TGrowArray<u8>* classFlags = RiffChunkWriteLock(state.collision, MODEL_CHUNK_CLASS_FLAGS);
    MdlDecompPut32(classFlags, MODEL_CLASS_FLAGS_VERSION);
    MdlDecompPut32(classFlags, geometryFlags);
    MdlDecompPut32(classFlags, skeleton.classFlags);
    RiffChunkWriteUnlock(state.collision, MODEL_CHUNK_CLASS_FLAGS);
    ExpandOne(state, packed, MODEL_CHUNK_PACKED_COLLISION_POINTS, state.collision, MODEL_CHUNK_COLLISION_POINTS,
              nullptr, CollisionPoints);
    if (skeleton.cylinderCount) {
        TGrowArray<u8>* out = RiffChunkWriteLock(state.collision, MODEL_CHUNK_CYLINDERS);
        MdlDecompPut32(out, MODEL_CYLINDER_VERSION);
        MdlDecompPut32(out, skeleton.cylinderCount);
        MdlDecompPut(out, skeleton.cylinders.Ptr(), skeleton.cylinders.Bytes());
        RiffChunkWriteUnlock(state.collision, MODEL_CHUNK_CYLINDERS);
    }
    ExpandOne(state, packed, MODEL_CHUNK_PACKED_HULLS, state.collision, MODEL_CHUNK_HULLS, nullptr, Hulls);
}

void WriteStream(u32 fileId, u32 stream, const u8* data, u32 bytes) {
    HFile file = FileOpenIdEx(nullptr, fileId, stream, FILE_OPEN_WRITE, nullptr);
    // A stream that cannot be opened is skipped without a report; WriteUiImages tells only whether
    // the chunk was there.
    if (!file)
        return;
    FileWrite(file, data, bytes);
    HandleClose(file);
}

// Chunks 4003 and 4010 of a packed file into streams 1 and 12; true when 4003 exists.
bool WriteUiImages(u32 fileId, HRiff packed) {
    bool found = false;
    static constexpr u32 IMAGES[][2] = {{MODEL_CHUNK_UI_IMAGE, MODEL_STREAM_UI_IMAGE},
                                        {MODEL_CHUNK_UI_IMAGE2, MODEL_STREAM_UI_IMAGE2}};
    for (const auto& image : IMAGES) {
        u32 bytes = 0;
        const u8* data = Lock(packed, image[0], &bytes);
        if (!data)
            continue;
        // The second image is written as well but does not count towards the result.
        found |= image[0] == MODEL_CHUNK_UI_IMAGE;
        WriteStream(fileId, image[1], data, bytes);
        RiffChunkUnlock(packed, image[0]);
    }
    return found;
}

void CloseSafe(HandleRec** handle) {
    if (*handle)
        HandleClose(*handle);
    *handle = nullptr;
}

u32 Finish(MdlDecompState* state, void** stateAddress) {
    // Read before the state is deleted. The result is 0 only if failed was set on the way.
    const bool failed = state->failed;
    // The handles may still be null when the first call ends early, so each is closed only if it
    // was opened.
    CloseSafe(&state->expanded);
    CloseSafe(&state->expandedFile);
    CloseSafe(&state->collision);
    CloseSafe(&state->collisionFile);
    delete state;
    // With the caller's pointer cleared, its next call starts a new expansion and does not touch
    // the deleted state.
    if (stateAddress)
        *stateAddress = nullptr;
    return failed ? 0 : 1;
}

}  // namespace

bool MdlDecompReader::U32(u32* value) {
    // Take gives null when too few bytes are left; the value is then 0 and the result false, so a
    // caller may check either at once or after several reads.
    const u8* p = Take(4);
    *value = p ? MdlLe32(p) : 0;
    return p != nullptr;
}

bool MdlDecompReader::U16(u32* value) {
    const u8* p = Take(2);
    *value = p ? MdlLe16(p) : 0;
    return p != nullptr;
}

bool MdlDecompReader::U8(u32* value) {
    const u8* p = Take(1);
    *value = p ? *p : 0;
    return p != nullptr;
}

void MdlDecompPut(TGrowArray<u8>* out, const void* data, u64 bytes) {
    // Zero bytes are a no-op, so an empty array's pointer is never handed on, whatever it is.
    if (bytes)
        out->Append((const u8*)data, (u32)bytes);
}

void MdlDecompPut32(TGrowArray<u8>* out, u32 value) {
    // Split by shifts, so the file is little-endian on any host: 0x12345678 becomes 78 56 34 12.
    const u8 bytes[4] = {(u8)value, (u8)(value >> 8), (u8)(value >> 16), (u8)(value >> 24)};
    out->Append(bytes, 4);
}

void MdlDecompPut16(TGrowArray<u8>* out, u32 value) {
    const u8 bytes[2] = {(u8)value, (u8)(value >> 8)};
    out->Append(bytes, 2);
}

void MdlDecompSet32(TGrowArray<u8>* out, u32 at, u32 value) {
    // Overwrites bytes that are already there and does not grow the array: at + 3 must lie inside
    // it.
    for (u32 i = 0; i < 4; ++i)
        (*out)[at + i] = (u8)(value >> (8 * i));
}

void MdlDecompSet16(TGrowArray<u8>* out, u32 at, u32 value) {
    (*out)[at] = (u8)value;
    (*out)[at + 1] = (u8)(value >> 8);
}

u32 MdlDecompChecksum(const u8* data, u64 bytes) {
    // Without bytes the result is this start value. A single byte 1 mixes in 1 ^ 4 = 5, giving
    // 0xA20B56F0, and the shift makes it 0x4416ADE0.
    u32 sum = 0xA20B56F5;
    for (u64 i = 0; i < bytes; ++i) {
        const u32 c = data[i];
        sum ^= c ^ (c << 2);
        sum <<= 1;
    }
    return sum;
}

bool ExpandSignedDeltaVLEToWord(const u8** cursor, const u8* end, u16* out, u16 previous) {
    // Works on a copy of the cursor. The caller's cursor and output change only on success, so
    // after a failure they still stand at the value that could not be read.
    const u8* p = *cursor;
    u32 level = 0;
    if (p >= end)
        goto parseError;
    {
        // The block ends the life of these variables before the label, which C++ needs for the
        // jumps to parseError.
        const u32 b0 = *p++;
        // Six bits of magnitude, then bit 0x40 for subtract and 0x80 for another byte. C5 02 gives
        // 5 + (2 << 6) = 133 to subtract, so a previous 1000 becomes 867. Results wrap at 16 bits:
        // 2 - 5 is 65533.
        u32 magnitude = b0 & 0x3F;
        if (b0 & 0x80) {
            level = 1;
            if (p >= end)
                goto parseError;
            const u32 b1 = *p++;
            magnitude |= (b1 & 0x7F) << 6;
            if (b1 & 0x80) {
                level = 2;
                if (p >= end)
                    goto parseError;
                const u32 b2 = *p++;
                level = 3;
                // Six and seven bits are already in, so the third byte has room for three more to
                // fill 16.
                if (b2 > 7)
                    goto parseError;
                magnitude |= b2 << 13;
            }
        }
        *out = (u16)(b0 & 0x40 ? previous - magnitude : previous + magnitude);
        *cursor = p;
        return true;
    }
parseError:
    LogMsgA(LOG_ERROR, "ExpandSignedDeltaVLEToWord() parse error lvl(%d)", (int)level);
    return false;
}

bool ExpandUnsignedDeltaDeltaVLEToDword(u32** out, const u8** cursor, const u8* end, u32 count) {
    const u8* p = *cursor;
    u32* dest = *out;
    // Both start at 0, so the first value is predicted as 0 and is given by its magnitude alone.
    u32 last1 = 0, last2 = 0;
    for (u32 n = 0; n < count; ++n) {
        if (p >= end)
            return false;
        const u32 b0 = *p++;
        u32 magnitude = b0 & 0x3F;
        bool more = b0 & 0x80;
        for (u32 level = 0; more && level < 4; ++level) {
            if (p >= end) {
                LogMsgA(LOG_ERROR, "ExpandUnsignedDeltaDeltaVLEToDword() parse error lvl(%d)", (int)level);
                return false;
            }
            const u32 b = *p++;
            // The fifth byte fills bits 27 to 31, after 6 + 7 + 7 + 7 bits, so more than five bits
            // in it cannot be valid. It also ends the value whatever happens.
            if (level == 3) {
                if (b > 31) {
                    LogMsgA(LOG_ERROR, "ExpandUnsignedDeltaDeltaVLEToDword() parse error lvl(%d)", 4);
                    return false;
                }
                magnitude |= b << 27;
                more = false;
            } else {
                magnitude |= (b & 0x7F) << (6 + 7 * level);
                more = b & 0x80;
            }
        }
        // Continues the last step: after 10 and 20 it expects 30. The bytes 4A 40 03 give 10, then
        // 20 with no correction, then 30 - 3 = 27. Bit 0x40 adds here, while in the word codec it
        // subtracts.
        const u32 predicted = last1 + (last1 - last2);
        const u32 value = b0 & 0x40 ? predicted + magnitude : predicted - magnitude;
        // Values may repeat but never fall, so a sum that wrapped past 32 bits to a smaller number
        // is refused too.
        if (value < last1) {
            LogMsgA(LOG_ERROR, "ExpandUnsignedDeltaDeltaVLEToDword() decomp error %u %u %u %u", value, last1, last2,
                    magnitude);
            LogMsgA(LOG_ERROR, "ExpandUnsignedDeltaDeltaVLEToDword() parse error lvl(%d)", 5);
            return false;
        }
        *dest++ = value;
        last2 = last1;
        last1 = value;
    }
    *cursor = p;
    *out = dest;
    // Cursor and output pointer move only once all values are read. After a failure they are
    // unchanged, though some values may already be in the buffer.
    return true;
}

u32 MdlDecompBloat(u32 fileId, u32 bytes, const void* data, void** stateAddress) {
    // Without a stateAddress the state lives for this call only and everything is done in one go.
    // With one, the caller passes the same address until it comes back null.
    MdlDecompState* state = stateAddress && *stateAddress ? (MdlDecompState*)*stateAddress : new MdlDecompState;
    if (stateAddress)
        *stateAddress = state;
    if (!state->started) {
        state->started = true;
        state->riffType = RiffGetType(bytes, data);
        if (state->riffType != MODEL_RIFF_TYPE && state->riffType != MODEL_RIFF_TYPE_UI_IMAGES)
            return Finish(state, stateAddress);
        state->expandedFile = FileOpenIdEx(nullptr, fileId, MODEL_STREAM_EXPANDED, FILE_OPEN_WRITE, nullptr);
        if (!state->expandedFile)
            return Finish(state, stateAddress);
        FileIdToPath(fileId, state->name);
        StrPrintf(state->display, 16, u"%#08x", fileId);
        // The expanded file takes the type of the packed one; the collision file has the model
        // type in either case.
        state->expanded = RiffCreate(state->riffType);
        state->collisionFile = FileOpenIdEx(nullptr, fileId, MODEL_STREAM_COLLISION, FILE_OPEN_WRITE, nullptr);
        if (!state->collisionFile)
            return Finish(state, stateAddress);
        state->collision = RiffCreate(MODEL_RIFF_TYPE);
    }
    // The packed file is opened from each call's bytes: the caller's buffer
    // need not outlive the call.
    HRiff packed = RiffGetType(bytes, data) == state->riffType ? RiffOpen(RIFF_FLAG_NO_COPY, bytes, data) : nullptr;
    // On a later call the type must match the one seen first, since the state already holds
    // results made from those bytes.
    if (!packed) {
        LogMsgA(LOG_ERROR, "Model Decomp: '%S' changed between its calls", state->display);
        state->failed = true;
        return Finish(state, stateAddress);
    }
    if (!state->expandedBytes.Count()) {
        ExpandChunks(*state, packed);
        RiffWrite(state->expanded, &state->expandedBytes);
        FileWrite(state->expandedFile, state->expandedBytes.Ptr(), state->expandedBytes.Count());
        if (!state->collisionBytes.Count()) {
            RiffWrite(state->collision, &state->collisionBytes);
            FileWrite(state->collisionFile, state->collisionBytes.Ptr(), state->collisionBytes.Count());
        }
        // A file with images is spread over two calls. The first returns here with the state kept,
        // so the caller must call again; the second finds expandedBytes filled, skips the
        // expansion, writes the images and finishes. Stopping after the first call would leave the
        // state and its files open.
        if (stateAddress && state->riffType == MODEL_RIFF_TYPE_UI_IMAGES) {
            HandleClose(packed);
            return state->failed ? 0 : 1;
        }
    }
    if (state->riffType == MODEL_RIFF_TYPE_UI_IMAGES)
        WriteUiImages(fileId, packed);
    HandleClose(packed);
    return Finish(state, stateAddress);
}

u32 IMdlDecompUnpackUiImpostor(u32 fileId) {
    HFile file = FileOpenIdEx(nullptr, fileId, MODEL_STREAM_PACKED, FILE_OPEN_READ, nullptr);
    if (!file)
        return 0;
    u32 bytes = 0;
    // Writes only the image streams, straight from the packed stream and without expanding the
    // model.
    const void* data = FileLockData(file, &bytes);
    bool found = false;
    if (!data || !bytes) {
        LogMsgA(LOG_ERROR, "IMdlDecompUnpackUiImpostor: unable to lock file %x", fileId);
    } else if (HRiff packed = RiffGetType(bytes, data) ? RiffOpen(RIFF_FLAG_NO_COPY, bytes, data) : nullptr) {
        found = WriteUiImages(fileId, packed);
        HandleClose(packed);
    }
    // Tested on its own because a lock may give data with a size of zero, which is reported above
    // but must still be released.
    if (data)
        FileUnlockData(file, data);
    HandleClose(file);
    return found ? 1 : 0;
}
