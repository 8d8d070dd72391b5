// The map manifests: the server's phase buffers turned into a download, the
// per-map versions of complete downloads kept in archive file 5, and the
// background fetch of every other map's manifest that ends in the mission mask.
#include "Ov/Mission/Manifest/MissionManifest.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Base/Services/SvcIdCache.h"
#include "Engine/Frame/FrameMsg.h"
#include "MissionManifestInt.h"
#include "Net/Msg/Msg.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

constexpr u32 MANIFEST_PHASES = 2;
// One past the last phase, so it must not be used to index the buffers; MissionManifestOnData
// tests for it first.
constexpr u32 MANIFEST_PHASE_NONE = 2;
constexpr u32 MANIFEST_TYPES = 4;
constexpr u32 BUFFER_GROWTH = 256;
constexpr u32 SKILL_FILE_GROWTH = 64;
// The mask goes as a byte array field: its count, then its bytes.
constexpr u32 MASK_RECORD_WORDS = 2 + MISSION_MASK_BYTES / 4;

enum : u32 {
    PHASE_COMPOSITES = 0,
    PHASE_FILES = 1,
};

// These values index TYPES. Type 1 has a row there but no name, because no code treats it
// specially.
enum : u32 {
    TYPE_ENTERED_MAP = 0,
    TYPE_NO_SKILLS = 2,
    TYPE_OTHER_MAP = 3,
};

// A type's priority decides what happens when its manifest starts during another download: lower
// is dropped, higher cancels the running one, equal joins it. Without completion, OnComplete is
// not registered for the type.
struct ManifestType {
    u32 downloadFlags;
    u32 priority;
    bool completion;
    u32 completionList;
};
// Only the last row, 9 = 8 + 1, contains FLAG_THROTTLED, so only TYPE_OTHER_MAP is given up while
// the downloader is throttled.
constexpr ManifestType TYPES[MANIFEST_TYPES] = {
    {3, 3, true, 1},
    {0x11, 2, true, 1},
    {1, 3, false, 1},
    {9, 1, true, 0},
};
// Flag bit of a type that the downloader's throttle drops.
constexpr u32 FLAG_THROTTLED = 0x8;

// The state of one context: the manifest being received (buffers, phase, broken), the download
// being run (type, mapId, value), and the cache with the queue that feeds the background fetch.
struct ManifestContext {
    TGrowArray<u8> buffers[MANIFEST_PHASES] = {TGrowArray<u8>(BUFFER_GROWTH), TGrowArray<u8>(BUFFER_GROWTH)};
    u32 phase = MANIFEST_PHASE_NONE;
    // A manifest lost part of its bytes: its start is dropped too.
    bool broken = false;
    // MANIFEST_TYPES means that no download is on record; Start, OnComplete and
    // MissionCliManifestEnd rely on this.
    u32 type = MANIFEST_TYPES;
    u32 mapId = MISSIONS;
    // The version that came with the start message. It enters the cache only once the files are
    // present.
    u32 value = 0;
    // Maps whose manifests are still to be asked for, each once.
    std::deque<u32> queue;
    TGrowArray<u32> skillFiles{SKILL_FILE_GROWTH};
    // Filled once by MissionCliBuildSkillFileSet; Start picks a download's skill files out by it.
    CIdCache skillFileSet;
    MissionManifestCache cache;
};

// The calls start-up hands the manifests before any context exists: one set
// for the process.
struct ManifestCalls {
    u32 (*mapKind)() = nullptr;
    MissionManifestCompositeCalls composite = {};
};
constinit ManifestCalls s_manifestCalls;

void* Create() {
    auto* context = new ManifestContext;
    MissionManifestCacheClear(&context->cache);
    return context;
}

// Nothing is saved or cancelled here. MissionCliManifestEnd does both and has to run while the
// context still exists.
void Destroy(void* object) {
    delete static_cast<ManifestContext*>(object);
}

ManifestContext* Get() {
    auto* context = static_cast<ManifestContext*>(PropGet(PROP_SLOT_MISSION_MANIFEST));
    ASSERT(context);
    return context;
}

// MISSION_MAPS stands for no map, also when no callback was set; MissionManifestOnStart refuses a
// manifest then.
u32 MapKind() {
    return s_manifestCalls.mapKind ? s_manifestCalls.mapKind() : MISSION_MAPS;
}

// Without a game connection the record is dropped silently and not kept for later.
void Send(u32 bytes, const void* record) {
    if (MsgConn* conn = GcGameGetConn())
        MsgConnSend(conn, bytes, record);
}

void EmptyBuffers(ManifestContext* context) {
    for (TGrowArray<u8>& buffer : context->buffers)
        buffer.Clear();
}

// Bytes from the server that the manifests cannot take: the download being
// built is gone.
u32 Drop(ManifestContext* context, const char* what, u32 value, bool untilStart) {
    // With untilStart the broken flag outlives the phases that follow, so the rest of the damaged
    // manifest cannot pass for a whole one. For example, data past the limit sets it, a new phase
    // message leaves it set, and the start message is refused and clears it. The result 1 is what
    // the handlers also return on success.
    LogMsgA(LOG_ERROR, "MissionManifest: a manifest is dropped: %s %u", what, value);
    EmptyBuffers(context);
    context->phase = MANIFEST_PHASE_NONE;
    context->broken = untilStart;
    return 1;
}

// Callers may call this before every use of the cache, as the loaded flag makes repeated calls
// free.
void Load(ManifestContext* context) {
    if (context->cache.flags & MANIFEST_CACHE_LOADED)
        return;
    const u64 now = TimeGetFileTime();
    HFile file = FileIdExists(nullptr, MANIFEST_CACHE_FILE_ID, 0)
                     ? FileOpenId(MANIFEST_CACHE_FILE_ID, FILE_OPEN_READ, nullptr)
                     : nullptr;
    u32 bytes = 0;
    // A file that is missing or cannot be opened reaches the cache loader as 0 bytes and a null
    // pointer.
    const void* data = file ? FileLockData(file, &bytes) : nullptr;
    MissionManifestCacheLoad(bytes, data, now, &context->cache);
    if (data)
        FileUnlockData(file, data);
    if (file)
        HandleClose(file);
}

// Writes only a cache that was both loaded and changed, so one that was never read cannot
// overwrite the file.
void Save(ManifestContext* context) {
    MissionManifestCache& cache = context->cache;
    if ((cache.flags & (MANIFEST_CACHE_LOADED | MANIFEST_CACHE_DIRTY)) !=
        (MANIFEST_CACHE_LOADED | MANIFEST_CACHE_DIRTY))
        return;
    cache.flags &= ~MANIFEST_CACHE_DIRTY;
    TGrowArray<u8> bytes;
    MissionManifestCacheWrite(cache, &bytes);
    HFile file = FileOpenId(MANIFEST_CACHE_FILE_ID, FILE_OPEN_WRITE, nullptr);
    if (!file) {
        LogMsgA(LOG_ERROR, "MissionManifest: the manifest cache could not be written");
        return;
    }
    FileWrite(file, bytes.Ptr(), bytes.Count());
    HandleClose(file);
}

// Changes memory only; the caller saves, which lets MissionManifestOnVersions mark many maps with
// one write.
void MarkComplete(ManifestContext* context, u32 mapId, u32 value) {
    ASSERTMSG(mapId < MISSIONS, "mission < MISSIONS");
    Load(context);
    MissionManifestCache& cache = context->cache;
    // Map 10, for example, is byte 1 and bit 2, the value 4.
    u8& byte = cache.mask[mapId / 8];
    const u8 bit = (u8)(1u << (mapId % 8));
    // A map already marked with this version leaves the cache unchanged, so Save has nothing to
    // write.
    if ((byte & bit) && cache.versions[mapId] == value)
        return;
    byte |= bit;
    cache.versions[mapId] = value;
    cache.flags |= MANIFEST_CACHE_DIRTY;
}

// Takes one step of the background fetch. Each call asks for a single map, and OnComplete calls
// again when that map's files are present; once the queue is empty the mask is sent instead.
void Next(ManifestContext* context) {
    Load(context);
    if (!context->queue.empty()) {
        const u32 request[2] = {MISSION_SEND_MANIFEST_REQUEST, context->queue.front()};
        context->queue.pop_front();
        Send(sizeof(request), request);
        return;
    }
    u32 record[MASK_RECORD_WORDS] = {MISSION_SEND_MISSION_MASK, MISSION_MASK_BYTES};
    std::memcpy(record + 2, context->cache.mask, MISSION_MASK_BYTES);
    Send(sizeof(record), record);
}

// Only forgets the download; CancelDownload is what also stops it.
void StopDownload(ManifestContext* context) {
    context->type = MANIFEST_TYPES;
    context->mapId = MISSIONS;
    context->value = 0;
}

// The downloader's word that a manifest's files are present.
void OnComplete() {
    ManifestContext* context = Get();
    // Copied out because StopDownload resets all three. Type 1 needs nothing beyond that reset, so
    // it matches neither branch below.
    const u32 type = context->type;
    const u32 mapId = context->mapId;
    const u32 value = context->value;
    StopDownload(context);
    if (type == TYPE_OTHER_MAP) {
        MarkComplete(context, mapId, value);
        Save(context);
        Next(context);
    } else if (type == TYPE_ENTERED_MAP) {
        // Only a game map is marked and announces its skill files, but the done message below goes
        // out for every kind of map.
        if (MapKind() == MISSION_MAP_GAME) {
            MarkComplete(context, mapId, value);
            Save(context);
            if (context->skillFiles.Count()) {
                const MissionUiSkillFiles files = {context->skillFiles.Count(), context->skillFiles.Ptr()};
                FrameBroadcastMessage(MISSION_UI_SKILL_FILES, &files, nullptr);
                context->skillFiles.Clear();
            }
        }
        const u32 done = MISSION_SEND_MANIFEST_DONE;
        Send(sizeof(done), &done);
    }
}

void CancelDownload(ManifestContext* context) {
    // The callback goes first, so that OnComplete cannot run for a download that is being
    // cancelled.
    DownloadRemoveCompletionCallback(OnComplete);
    DownloadCancelAll();
    StopDownload(context);
}

// The files of the decoded buffers, or false when one cannot be decoded.
bool Decode(ManifestContext* context, TGrowArray<u32>* files, TGrowArray<u32>* composites) {
    const TGrowArray<u8>& fileBytes = context->buffers[PHASE_FILES];
    const TGrowArray<u8>& compositeBytes = context->buffers[PHASE_COMPOSITES];
    return MissionManifestDecode(fileBytes.Count(), fileBytes.Ptr(), files) &&
           MissionManifestDecode(compositeBytes.Count(), compositeBytes.Ptr(), composites);
}

// The type must be below MANIFEST_TYPES and the map below MISSIONS, which MissionManifestOnStart
// checks. A manifest that is turned away empties the buffers and leaves a running download as it
// was.
void Start(ManifestContext* context, u32 type, u32 mapId, u32 value, u32 mapKind) {
    const ManifestType& row = TYPES[type];
    if ((row.downloadFlags & FLAG_THROTTLED) && DownloadIsThrottled()) {
        EmptyBuffers(context);
        return;
    }
    const bool running = context->type != MANIFEST_TYPES;
    // For example, another map's manifest (1) is dropped while the entered map (3) is downloading.
    if (running && row.priority < TYPES[context->type].priority) {
        EmptyBuffers(context);
        return;
    }
    TGrowArray<u32> files;
    TGrowArray<u32> composites;
    // Decoded before anything is cancelled, so that an unreadable manifest does not cost the
    // running download.
    if (!Decode(context, &files, &composites)) {
        EmptyBuffers(context);
        return;
    }
    if (running && row.priority > TYPES[context->type].priority)
        CancelDownload(context);
    if (type == TYPE_ENTERED_MAP && mapKind == MISSION_MAP_OUTPOST && s_manifestCalls.composite.missingFiles)
        s_manifestCalls.composite.missingFiles(&files);
    // The composites' own files join the list before the skill files are picked out, so they are
    // examined too.
    if (s_manifestCalls.composite.manifestFiles)
        s_manifestCalls.composite.manifestFiles(composites.Count(), composites.Ptr(), &files);
    if (type != TYPE_NO_SKILLS && mapKind == MISSION_MAP_GAME) {
        for (u32 i = 0; i < files.Count(); ++i) {
            if (context->skillFileSet.Contains(files[i]))
                context->skillFiles.Add(files[i]);
        }
    }
    // The record is complete before the request is made, because OnComplete reads it and may
    // follow at any time after the callback is added.
    context->value = value;
    context->mapId = mapId;
    context->phase = MANIFEST_PHASE_NONE;
    context->type = type;
    EmptyBuffers(context);
    DownloadRequest(files.Count(), files.Ptr(), row.downloadFlags);
    if (row.completion)
        DownloadAddCompletionCallback(OnComplete, row.completionList);
}

}  // namespace

// A later call replaces the callback but does not register the slot's procedures again.
void MissionManifestStaticInit(u32 (*mapKind)()) {
    static bool s_registered = false;
    s_manifestCalls.mapKind = mapKind;
    if (s_registered)
        return;
    s_registered = true;
    PropRegisterCreateProc(PROP_SLOT_MISSION_MANIFEST, Create);
    PropRegisterDestroyProc(PROP_SLOT_MISSION_MANIFEST, Destroy);
}

// Either pointer may be null; Start then skips that step.
void MissionManifestSetCompositeCalls(const MissionManifestCompositeCalls& calls) {
    s_manifestCalls.composite = calls;
}

// 0x198: the phase whose bytes follow; it starts empty.
u32 MissionManifestOnPhase(const u32* record, void*) {
    ManifestContext* context = Get();
    const u32 phase = record[1];
    if (phase >= MANIFEST_PHASES)
        return Drop(context, "phase", phase, true);
    // The other phase's buffer is kept, since Start needs both.
    context->buffers[phase].Clear();
    context->phase = phase;
    return 1;
}

// 0x196: bytes of the current phase.
u32 MissionManifestOnData(const u32* record, void*) {
    ManifestContext* context = Get();
    MsgRecordReader reader(record);
    u32 bytes = 0;
    const u8* data = reader.Array<u8>(0, &bytes);
    if (context->phase == MANIFEST_PHASE_NONE)
        return Drop(context, "data without a phase, bytes", bytes, true);
    TGrowArray<u8>& buffer = context->buffers[context->phase];
    // Subtracting from the limit cannot wrap, as the buffer never grows past it, whereas adding an
    // oversized count to the buffer's size could.
    if (bytes > MANIFEST_BUFFER_MAX_BYTES - buffer.Count())
        return Drop(context, "a phase buffer past its limit, bytes", buffer.Count() + bytes, true);
    buffer.Append(data, bytes);
    return 1;
}

// 0x197: the manifest is complete: its type, map and version.
u32 MissionManifestOnStart(const u32* record, void*) {
    ManifestContext* context = Get();
    const u32 type = record[1];
    const u32 mapId = record[2];
    const u32 value = record[3];
    const u32 mapKind = MapKind();
    // Tested before the other fields, so that the start of a damaged manifest is used up whatever
    // it names, and the next manifest begins with the flag cleared.
    if (context->broken)
        return Drop(context, "the start of a broken one, type", type, false);
    if (mapKind >= MISSION_MAPS)
        return Drop(context, "a start without a map, type", type, false);
    if (type >= MANIFEST_TYPES)
        return Drop(context, "type", type, false);
    if (mapId >= MISSIONS)
        return Drop(context, "map", mapId, false);
    Start(context, type, mapId, value, mapKind);
    return 1;
}

// 0x19F: the current versions of up to 16 maps.
u32 MissionManifestOnVersions(const u32* record, void*) {
    ManifestContext* context = Get();
    const u32 count = record[1];
    const u32* pairs = record + 2;
    // All the maps are checked before any is applied: one bad id drops the whole message and
    // leaves cache and queue untouched.
    for (u32 i = 0; i < count; ++i) {
        if (pairs[2 * i] >= MISSIONS) {
            LogMsgA(LOG_ERROR, "MissionManifest: manifest versions naming map %u are dropped", pairs[2 * i]);
            return 1;
        }
    }
    Load(context);
    for (u32 i = 0; i < count; ++i) {
        const u32 mapId = pairs[2 * i];
        const u32 value = pairs[2 * i + 1];
        // An equal version sets the map's bit again without a download, which restores the mask
        // after MissionManifestInvalidateMask. With version 5 cached for map 10, a 5 marks it and
        // a 6 queues it, unless it is already waiting.
        if (value == context->cache.versions[mapId])
            MarkComplete(context, mapId, value);
        else if (std::find(context->queue.begin(), context->queue.end(), mapId) == context->queue.end())
            context->queue.push_back(mapId);
    }
    Save(context);
    Next(context);
    return 1;
}

// Ends the manifests of a connection. The cache is saved before it is cleared, or changes not yet
// written would be lost.
void MissionCliManifestEnd() {
    ManifestContext* context = Get();
    if (context->type != MANIFEST_TYPES)
        CancelDownload(context);
    // Half a manifest of the lost connection must not join the next one's.
    EmptyBuffers(context);
    context->phase = MANIFEST_PHASE_NONE;
    context->broken = false;
    Save(context);
    MissionManifestCacheClear(&context->cache);
}

void MissionCliManifestNext() {
    Next(Get());
}

void MissionCliBuildSkillFileSet() {
    CIdCache& set = Get()->skillFileSet;
    // A filled set is kept, so repeated calls cost nothing.
    if (set.Count())
        return;
    set.Init(SKILLS);
    for (u32 id = 0; id < SKILLS; ++id) {
        const SkillData* skill = ConstSkillGet(id);
        if (!skill)
            continue;
        // A skill can name up to three icon files; an id of 0 is skipped as no file.
        for (u32 fileId : {skill->iconFileId, skill->iconAltFileId, skill->iconHdFileId}) {
            if (fileId)
                set.AddMany(1, &fileId);
        }
    }
}

// Clears only the mask. The versions stay, so maps that are still current can be marked again
// without fetching their files.
void MissionManifestInvalidateMask() {
    ManifestContext* context = Get();
    Load(context);
    std::memset(context->cache.mask, 0, sizeof(context->cache.mask));
    context->cache.resetTime = TimeGetFileTime();
    context->cache.flags |= MANIFEST_CACHE_DIRTY;
    Save(context);
}

bool MissionManifestIsMapComplete(u32 mapId) {
    // Answered before Get, so an id out of range needs no context.
    if (mapId >= MISSIONS)
        return false;
    ManifestContext* context = Get();
    Load(context);
    // The shift binds tighter than the mask: map 10 reads byte 1, shifts it right by 2 and keeps
    // the lowest bit.
    return context->cache.mask[mapId / 8] >> (mapId % 8) & 1;
}
