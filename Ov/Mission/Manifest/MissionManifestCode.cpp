// The manifests' id coding and the manifest cache's file.
#include <cstring>

#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Services/SvcRiff.h"
#include "MissionManifestInt.h"

namespace {

// Codes 0 to 253 stand for deltas 1 to 254; 254 and 255 carry theirs.
constexpr u8 CODE_WORD = 254;
constexpr u8 CODE_DWORD = 255;
// The one-byte codes end at delta 254, so the word form starts at 255: a word of 0 means 255 and
// the largest, 65535, means 65790. A greater delta takes the dword form, which holds it as it is.
constexpr u32 CODE_WORD_BASE = 255;

enum : u32 {
    CHUNK_HEADER = 0,
    CHUNK_MASK = 1,
    CHUNK_VERSIONS = 2,
};
constexpr u32 HEADER_BYTES = 12;
constexpr u32 VERSIONS_BYTES = MISSIONS * 4;

u32 Le16(const u8* at) {
    return (u32)at[0] | (u32)at[1] << 8;
}

u32 Le32(const u8* at) {
    return Le16(at) | Le16(at + 2) << 16;
}

void PutLe32(u8* at, u32 value) {
    for (u32 i = 0; i < 4; ++i)
        at[i] = (u8)(value >> (8 * i));
}

// Returns false in every case, so that the decoder can log and fail in one statement.
bool Truncated(const char* what) {
    LogMsgA(LOG_ERROR, "MissionManifest: a manifest is dropped: %s", what);
    return false;
}

// Copies the chunk when it has exactly that length.
bool Chunk(HRiff riff, u32 id, u32 bytes, u8* out) {
    u32 found = 0;
    const void* data = RiffChunkLock(riff, id, &found);
    if (!data)
        return false;
    if (found == bytes)
        std::memcpy(out, data, bytes);
    // The lock is given back on a wrong length too, and out is then left as it was.
    RiffChunkUnlock(riff, id);
    return found == bytes;
}

// Versions, mask and reset time of an accepted file.
bool Read(u32 bytes, const void* data, MissionManifestCache* cache) {
    if (!data || RiffGetType(bytes, data) != MANIFEST_CACHE_RIFF_TYPE)
        return false;
    HRiff riff = RiffOpen(RIFF_FLAG_NO_COPY, bytes, data);
    if (!riff)
        return false;
    u8 header[HEADER_BYTES] = {};
    u8 versions[VERSIONS_BYTES] = {};
    // The mask goes straight into the cache while later checks can still refuse the file, so after
    // false the cache may be half filled and the caller has to clear it. The third header word
    // ties the file to the current number of maps.
    const bool accepted = Chunk(riff, CHUNK_HEADER, HEADER_BYTES, header) &&
                          Chunk(riff, CHUNK_MASK, MISSION_MASK_BYTES, cache->mask) &&
                          Chunk(riff, CHUNK_VERSIONS, VERSIONS_BYTES, versions) && Le32(header + 8) == MISSIONS;
    HandleClose(riff);
    if (!accepted)
        return false;
    cache->resetTime = (u64)Le32(header) | (u64)Le32(header + 4) << 32;
    for (u32 m = 0; m < MISSIONS; ++m)
        cache->versions[m] = Le32(versions + 4 * m);
    return true;
}

}  // namespace

// Layout: a count word, the first id as a dword, then one delta code for each further id. The
// bytes 02 00, 0A 00 00 00, 00, FE 05 00 give 10, then 11 (code 0 adds 1), then 271 (the word 5
// adds 260).
bool MissionManifestDecode(u32 bytes, const u8* data, TGrowArray<u32>* ids) {
    if (!bytes)
        return true;
    if (bytes < 2)
        return Truncated("bytes >= sizeof(word)");
    const u8* at = data;
    const u8* const end = data + bytes;
    const u32 count = Le16(at);
    at += 2;
    // A count of zero ends the decoding with success, whatever bytes follow it.
    if (!count)
        return true;
    if (end - at < 4)
        return Truncated("ptr + sizeof(dword) <= term");
    u32 id = Le32(at);
    at += 4;
    // The count is only a capacity hint, and one from outside: not used.
    const u32 first = ids->Count();
    ids->Add(id);
    while (at < end) {
        const u8 code = *at++;
        u32 delta = code + 1u;
        if (code == CODE_WORD) {
            if (end - at < 2) {
                // Takes back this buffer's ids, the first one included, but keeps those the list
                // held on entry, so one list can gather several buffers.
                ids->Shrink(first);
                return Truncated("ptr + sizeof(word) <= term");
            }
            delta = Le16(at) + CODE_WORD_BASE;
            at += 2;
        } else if (code == CODE_DWORD) {
            if (end - at < 4) {
                ids->Shrink(first);
                return Truncated("ptr + sizeof(dword) <= term");
            }
            delta = Le32(at);
            at += 4;
        }
        id += delta;  // ids may wrap
        ids->Add(id);
    }
    return true;
}

void MissionManifestCacheClear(MissionManifestCache* cache) {
    std::memset(cache->versions, 0, sizeof(cache->versions));
    std::memset(cache->mask, 0, sizeof(cache->mask));
    cache->resetTime = 0;
    // Assigned, not or-ed: this also drops the loaded flag, which the loader sets again as its
    // last step.
    cache->flags = MANIFEST_CACHE_DIRTY;
}

// Clearing first leaves the dirty flag set, and only a file that is accepted and recent enough
// removes it. The caller can thus tell from the flags whether the file needs writing again.
void MissionManifestCacheLoad(u32 bytes, const void* data, u64 now, MissionManifestCache* cache) {
    MissionManifestCacheClear(cache);
    if (!Read(bytes, data, cache)) {
        // Read may have filled the mask before it refused the file.
        MissionManifestCacheClear(cache);
        if (data)
            LogMsgA(LOG_DEBUG, "MissionManifest: the manifest cache file of %u bytes is replaced", bytes);
    } else if (cache->resetTime > now || now - cache->resetTime > MANIFEST_CACHE_MAX_AGE) {
        // Only the mask expires; the versions just read stay. The cache remains dirty because its
        // new reset time is not in the file yet. An age of exactly 24 hours does not expire.
        std::memset(cache->mask, 0, sizeof(cache->mask));
        cache->resetTime = now;
    } else {
        cache->flags = 0;
    }
    cache->flags |= MANIFEST_CACHE_LOADED;
}

// The chunks must keep the ids and exact lengths that Read demands, or the next load starts from
// an empty cache. The flags are not stored.
void MissionManifestCacheWrite(const MissionManifestCache& cache, TGrowArray<u8>* out) {
    HRiff riff = RiffCreate(MANIFEST_CACHE_RIFF_TYPE);
    TGrowArray<u8>* chunk = RiffChunkWriteLock(riff, CHUNK_HEADER);
    chunk->SetCount(HEADER_BYTES);
    // The 64-bit time is split into its low and high halves, in the order in which Read joins
    // them.
    PutLe32(chunk->Ptr(), (u32)cache.resetTime);
    PutLe32(chunk->Ptr() + 4, (u32)(cache.resetTime >> 32));
    PutLe32(chunk->Ptr() + 8, MISSIONS);
    RiffChunkWriteUnlock(riff, CHUNK_HEADER);
    chunk = RiffChunkWriteLock(riff, CHUNK_MASK);
    chunk->Append(cache.mask, MISSION_MASK_BYTES);
    RiffChunkWriteUnlock(riff, CHUNK_MASK);
    chunk = RiffChunkWriteLock(riff, CHUNK_VERSIONS);
    chunk->SetCount(VERSIONS_BYTES);
    for (u32 m = 0; m < MISSIONS; ++m)
        PutLe32(chunk->Ptr() + 4 * m, cache.versions[m]);
    RiffChunkWriteUnlock(riff, CHUNK_VERSIONS);
    RiffWrite(riff, out);
    HandleClose(riff);
}
