// Inside the map manifests: the id coding of the phase buffers and the
// manifest cache with its file, both pure so that tests and the fuzzer
// reach them without a connection.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Ov/Mission/Manifest/MissionManifest.h"

// The manifests' record in the thread's property context: a slot that
// RtlProp.h leaves without an owner, beside the mission client's 17.
constexpr unsigned PROP_SLOT_MISSION_MANIFEST = 18;

// Archive file 5 holds the cache: a chunk file of type 4.
constexpr u32 MANIFEST_CACHE_FILE_ID = 5;
constexpr u32 MANIFEST_CACHE_RIFF_TYPE = 4;
// The mask is cleared when it was last cleared more than 24 hours ago (or in
// the future): 100-ns units.
constexpr u64 MANIFEST_CACHE_MAX_AGE = 864000000000ull;
// Each phase buffer holds at most this much; a server that sends more has the
// manifest dropped.
constexpr u32 MANIFEST_BUFFER_MAX_BYTES = 1u << 20;

enum : u32 {
    MANIFEST_CACHE_DIRTY = 0x2,
    MANIFEST_CACHE_LOADED = 0x4,
};

struct MissionManifestCache {
    u32 versions[MISSIONS];
    u32 flags;
    u64 resetTime;
    u8 mask[MISSION_MASK_BYTES];
};

// Appends the ids of one phase buffer. False, with a log line and nothing
// appended, for a buffer of one byte or a code whose bytes run past the end.
bool MissionManifestDecode(u32 bytes, const u8* data, TGrowArray<u32>* ids);

// The cache as the file's bytes say at that time (null or not accepted: an
// empty cache, dirty); the loaded flag is set either way.
void MissionManifestCacheLoad(u32 bytes, const void* data, u64 now, MissionManifestCache* cache);
// The file's bytes of a cache.
void MissionManifestCacheWrite(const MissionManifestCache& cache, TGrowArray<u8>* out);
// 880 zero versions, a clear mask, reset time 0, dirty and not loaded.
void MissionManifestCacheClear(MissionManifestCache* cache);

