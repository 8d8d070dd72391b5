// The front end's internal declarations shared by its source files: id
// objects and their tables, the per-device bookkeeping of realised ids, and
// the device's command queues.
#pragma once

#include <atomic>
#include <memory>

#include "Base/Os/OsLock.h"
#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrDdi.h"

// ---------------------------------------------------------------------------
// Id objects: every front-end object a back end must know about. A back end
// never holds the object, only (type, id).
class CIGrIdObject : public CHandleObject {
public:
    CIGrIdObject() = default;
    // Forwards the destruction to the devices that realised the id and frees
    // the id for reuse.
    ~CIGrIdObject() override;

    u32 GetId() const { return m_id; }
    u32 GetType() const { return m_type; }

    // Registered exactly when m_type < DDI_IDS.
    u32 m_id = DDI_INVALID_ID;
    u32 m_type = DDI_IDS;
};

// Takes an id of the type for an unregistered object.
void IGrIdRegister(CIGrIdObject* object, u32 type);
// Gives a registered object's id back, the devices told to forget it, so
// that the object can be registered afresh.
void IGrIdUnregister(CIGrIdObject* object);
// The object of (type, id): null and of another type are fatal. Every
// callback and queued-command path that receives an id goes through it.
CIGrIdObject* IGrIdDeref(u32 type, u32 id);
// True while the id names an object (id 0 never does).
bool IGrIdExists(u32 type, u32 id);
// The object behind a public handle: one that does not resolve, or of the
// wrong type, is fatal.
CIGrIdObject* IGrIdResolve(HandleRec* handle, u32 accessKey, u32 type);

// One table per id type: id → object, with the released ids reused last in,
// first out so that ids stay small and dense. Loading code makes and drops
// ids off the frame thread, so changes take the lock; look-ups, once per
// draw and more, read without it: entries sit in pages that never move.
class IdMgr {
public:
    IdMgr();
    ~IdMgr();
    IdMgr(const IdMgr&) = delete;
    IdMgr& operator=(const IdMgr&) = delete;
    u32 Add(CIGrIdObject* object);
    // Null for id 0; an id past the table or without an object is fatal.
    CIGrIdObject* Get(u32 index) const;
    void Remove(u32 index);
    bool Exists(u32 index) const;

private:
    static constexpr u32 PAGE_BITS = 12;
    static constexpr u32 PAGE_SIZE = 1u << PAGE_BITS;
    static constexpr u32 PAGES = 4096;
    struct Page {
        std::atomic<CIGrIdObject*> entries[PAGE_SIZE];
    };
    static Page* NewPage();
    std::atomic<CIGrIdObject*>& Entry(u32 index) const {
        return m_pages[index >> PAGE_BITS].load(std::memory_order_acquire)->entries[index & (PAGE_SIZE - 1)];
    }
    std::unique_ptr<std::atomic<Page*>[]> m_pages;
    std::atomic<u32> m_count{0};  // entries issued, entry 0 (null) included
    TGrowArray<u32> m_freeList;
    CCritSect m_lock;
};
IdMgr& IGrIdTable(u32 type);

// ---------------------------------------------------------------------------
// Per-device bookkeeping, on the devices' thread only.

// Callback slot 18: the device's back end now holds an object for the id, so
// the id's destruction is forwarded to it.
void DdiIdMarkRealised(u32 deviceId, u32 type, u32 id);
// Marks the selected ids (all when count > 31, else bit i of selectMask) to be
// preloaded at the device's next flush; DDI_INVALID_ID entries are skipped.
void GrIdMarkPreload(u32 deviceId, u32 count, const u32* ids, u32 selectMask, i32 depth);
// Queues the preload set in queue 1; the flush calls it before the queues go out.
void GrIdQueuePreload(u32 deviceId);
// Empties the preload set, keeping its storage; after each flush.
void GrIdClearPreload(u32 deviceId);
// Queues DDI_CMD_DESTROY_ID in queue 0 of every device that realised the id,
// highest device first, and forgets that they did.
void GrIdForwardDestroy(u32 type, u32 id);
// Queues DDI_CMD_UPDATE_TEXTURE in queue 1 of every device that realised the texture.
void GrIdTextureChanged(u32 textureId, const u32 rect[4]);
// Frees the device's bit sets; its record stays.
void GrIdForgetDevice(u32 deviceId);

// The table that device creation hands to the back end. Slots fill as their
// owners are built; until then they are null.
const GrDdiCallbacks* IGrDdiCallbacks();

// ---------------------------------------------------------------------------
// Device command queues

enum : u32 { GR_QUEUE_CHUNK = 0x10000 };

// A command queue: records appended in place into one growing byte buffer,
// by the array growth policy. Kept as pointers, so that appending a record is
// a compare and a bump.
struct GrQueue {
    GrQueue() = default;
    GrQueue(const GrQueue&) = delete;
    GrQueue& operator=(const GrQueue&) = delete;
    ~GrQueue() { MemFree(data); }

    u32 Used() const { return (u32)(end - data); }

    u8* data = nullptr;
    u8* end = nullptr;    // the next record's place
    u8* limit = nullptr;  // the end of the allocation
    u32 chunk = GR_QUEUE_CHUNK;
};
// Makes room for bytes more.
void IGrQueueGrow(GrQueue* queue, u32 bytes);

// Handle access keys of the front end's objects.
constexpr u32 GR_KEY_DEVICE = HANDLE_KEY('g', 'r', 'd', 'v');
constexpr u32 GR_KEY_MODEL = HANDLE_KEY('g', 'r', 'm', 'd');
constexpr u32 GR_KEY_PERF_GRAPH = HANDLE_KEY('g', 'r', 'p', 'g');
constexpr u32 GR_KEY_TEXTURE = HANDLE_KEY('g', 'r', 't', 'x');

enum : u32 {
    GR_DEBUGS = 6,
    GR_MODEL_LAYERS = 32,
    // Everything but the window style, which only the borderless setting raises.
    GR_DIRTY_ALL = 0xFFF7FFFF,
    GR_DIRTY_CLIP_PLANES = 0x2,
    GR_DIRTY_FOG = 0x40,
    GR_DIRTY_TITLE = 0x10000,
    GR_DIRTY_VIEWPORT = 0x40000,
};

// One element of the fog stack; the heights lie in reverse order of their
// command's arguments.
struct GrFogState {
    u32 color;
    float start;
    float end;
    float height2;
    float height1;
};

class CIGrDebug;  // the debug drawing of modes 2 to 5

// The object behind HGrDevice. Devices made here directly (tests of the
// command stream) have no back-end device until a creation record goes out.
class CIGrDevice : public CIGrIdObject {
public:
    // Registers the device as id type 1 and links it into the device count.
    explicit CIGrDevice(u32 interfaceId);
    // Tells the back end, releases what the device holds and forgets its ids.
    ~CIGrDevice() override;

    bool InFrame() const { return m_frameBegun != 0; }
    bool InSubFrame() const { return m_inSubFrame != 0; }

    u32 m_debugMode = 0;
    CIGrDebug* m_debug = nullptr;  // one reference; null in modes 0 and 1
    u32 m_skipPresent = 0;
    TGrowArray<GrFogState> m_fogStack{12};  // never empty
    u32 m_frameBegun = 0;
    u32 m_inSubFrame = 0;
    u32 m_interfaceId;
    TGrowArray<float> m_constants{16 * 4};  // four floats per constant id
    u32 m_metrics[GR_MODES][GR_METRICS] = {};
    u32 m_metricSet[GR_MODES] = {};
    u32 m_mode = GR_MODES;
    GrQueue m_queues[GR_QUEUES];
    // The queue now in the back end, GR_QUEUES outside a flush.
    u32 m_queueFlushing = GR_QUEUES;
    HGrTexture m_cursorTexture = nullptr;
    HGrTexture m_targetTexture = nullptr;
    HGrTexture m_depthTexture = nullptr;
    u32 m_resetCount = 0;
    u32 m_frameCount = 0;  // frames presented
    char* m_title = nullptr;
    u32 m_dirty = GR_DIRTY_ALL;
    u64 m_lastPresentTime = 0;  // 100 ns units
    HGrPerfGraph m_frameGraph = nullptr;
    // The frame graph's smoothed frame time and what smoothing still owes, in s.
    float m_smoothTime = 0.03f;
    float m_smoothResidual = 0;
    float m_layerCosts[GR_MODEL_LAYERS] = {};  // triangles queued per model render layer
    // Storage of destroyed objects that queued records still point at; freed
    // after the next flush has sent them.
    TGrowArray<void*> m_retired;
};
// Keeps the block (MemAlloc) until the device's queues have gone out.
void IGrDeviceRetire(u32 deviceId, void* block);
// Frees the first count retired blocks.
void IGrDeviceFreeRetired(CIGrDevice* device, u32 count);

// The device of a handle; null names the default device.
CIGrDevice* IGrDeviceResolve(HGrDevice device);
// Frame and sub-frame steps shared by the device's operations.
void IGrDeviceBeginFrame(CIGrDevice* device);
void IGrDeviceBeginSubFrame(CIGrDevice* device);
// Flushes and lets the scene drop its per-sub-frame state; 1 when the flush succeeded.
u32 IGrDeviceEndSubFrame(CIGrDevice* device);
// Sends the pending settings when there are any; 1 when none are left.
u32 IGrDeviceApplySettings(CIGrDevice* device);

// A record for the queue now in the back end, placed in the next queue.
void* IGrDeviceAllocRedirected(CIGrDevice* device, u32 queue, u32 bytes);
// A new record in the queue (the next one when that queue is being flushed),
// its size word written. The buffer may move at the next allocation. Inline:
// drawing writes many small records, and a call would cost more than the
// record.
inline void* IGrDeviceAllocCommand(CIGrDevice* device, u32 queue, u32 bytes) {
    ASSERT(queue < GR_QUEUES);
    ASSERT(bytes >= sizeof(DdiCommand) && !(bytes & 3));
    if (queue == device->m_queueFlushing) [[unlikely]]
        return IGrDeviceAllocRedirected(device, queue, bytes);
    GrQueue& q = device->m_queues[queue];
    if ((std::size_t)(q.limit - q.end) < bytes) [[unlikely]]
        IGrQueueGrow(&q, bytes);
    u8* record = q.end;
    q.end += bytes;
    std::memcpy(record, &bytes, sizeof bytes);
    return record;
}
template <class T>
void IGrDeviceQueueRecord(CIGrDevice* device, u32 queue, u32 type, T record) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 4 == 0);
    record.hdr = {(u32)sizeof(T), type};
    std::memcpy(IGrDeviceAllocCommand(device, queue, sizeof(T)), (const void*)&record, sizeof(T));
}
// Hands queues 0, 1, 2 to the back end in that order; 1 when the last
// non-empty one was accepted (also when all were empty).
u32 IGrDeviceFlushQueues(CIGrDevice* device);

// How many devices exist.
u32 IGrDeviceGetCount();
// The default device, null when there is none; a destroyed device stops being it.
CIGrDevice* IGrDeviceGetDefault();
void IGrDeviceSetDefault(CIGrDevice* device);

// The back ends by interface id - 1; GrDeviceDdi and the default interface
// use this one, tests their own.
using GrDdiRegistry = TBackEndRegistry<DdiBackEndOps, DDI_INTERFACES>;
const GrDdiRegistry& IGrDdiRegistry();
// GrDeviceDdi on the registry.
u32 IGrDeviceDdiCall(const GrDdiRegistry& registry, u32 interfaceId, u32 deviceIndex, u32 bytes,
                     const void* buffer);
// The default-interface probe: the first of 3, 1, 2 whose table is not
// refused and answers the probe with 0 and without GR_DEVCAP_REFERENCE,
// else 1.
u32 IGrDeviceProbeInterface(const GrDdiRegistry& registry);

// ---------------------------------------------------------------------------
// Performance counters and graphs

// Start-up state: every counter 0 and one snapshot of them at the current time.
void IGrPerfReset();

class CIGrPerfGraph : public CIGrIdObject {
public:
    CIGrPerfGraph();
    ~CIGrPerfGraph() override;

    wchar* m_title = nullptr;
    TArray<wchar*> m_seriesNames;
    TArray<u32> m_seriesColors;
    GrPerfRange m_range = {};
    TArray<wchar*> m_toggleNames;
    u32 m_toggleMask = 0xFFFFFFFF;  // written by the back end
    float* m_sample = nullptr;      // the newest, one value per series
    // The device whose queue last took a sample; the sample's storage goes to
    // it when the graph goes, because the record there still points at it.
    u32 m_sampleDevice = DDI_INVALID_ID;
};
void IGrPerfGraphAddSample(CIGrPerfGraph* graph, const float values[]);
// Callback slots 21 and 22.
void DdiPerfGraphGetInfo(u32 graphId, const wchar** title, const wchar* const** seriesNames, u32* seriesCount,
                         const u32** seriesColors, float range[2], u32* toggleCount,
                         const wchar* const** toggleNames, u32* toggleMask);
void DdiPerfGraphSetToggleMask(u32 graphId, u32 mask);

// Callback slots 2 to 9.
const float* DdiDeviceGetConstants(u32 deviceId, u32* count);
u32 DdiDeviceGetMetric(u32 deviceId, u32 metric, u32* value);
u32 DdiDeviceGetMode(u32 deviceId, u32* mode);
void* DdiDeviceGetParentWindow(u32 deviceId);
const char* DdiDeviceGetTitle(u32 deviceId);
void DdiDeviceSetMetric(u32 deviceId, u32 mode, u32 metric, u32 value, u32 markDirty);
void DdiDeviceSetMode(u32 deviceId, u32 mode, u32 markDirty);
void DdiDeviceNotifyReset(u32 deviceId);

// ---------------------------------------------------------------------------
// What the device's frames call in the texture, material and font code.
void IGrTextureResetBudget();
void IGrTexturePump();
void IGrTextureCubePump();
void IGrTextureMakeReady(HGrTexture texture);
void GrMaterialPollFiles();
// The shader id of a material that is ready and valid; false while it is not.
bool IGrMaterialGetReadyShader(HGrMaterial material, u32* shaderId);
void GrFontFrameUpdate();
void FntColorAge(u32 releaseAll);
