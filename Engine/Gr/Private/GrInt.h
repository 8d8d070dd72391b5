// The front end's internal declarations shared by its source files: id
// objects and their tables, the per-device bookkeeping of realised ids, and
// the device's command queues.
#pragma once

#include "Base/Os/OsLock.h"
#include "Base/Rtl/Rtl.h"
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
// The object of (type, id): null and of another type are fatal. Every
// callback and queued-command path that receives an id goes through it.
CIGrIdObject* IGrIdDeref(u32 type, u32 id);
// True while the id names an object (id 0 never does).
bool IGrIdExists(u32 type, u32 id);
// The object behind a public handle: one that does not resolve, or of the
// wrong type, is fatal.
CIGrIdObject* IGrIdResolve(HandleRec* handle, u32 accessKey, u32 type);

// One table per id type: id → object, with the released ids reused last in,
// first out so that ids stay small and dense.
class IdMgr {
public:
    IdMgr();
    u32 Add(CIGrIdObject* object);
    // Null for id 0; an id past the table or without an object is fatal.
    CIGrIdObject* Get(u32 index);
    void Remove(u32 index);
    bool Exists(u32 index);

private:
    TGrowArray<CIGrIdObject*> m_refArray;  // entry 0 stays null
    TGrowArray<u32> m_freeList;
    CCritSect m_lock;  // loading code makes and drops ids off the frame thread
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

// The part of the device that the command stream owns; the device's own
// state derives from it.
class CIGrDevice : public CIGrIdObject {
public:
    // Registers the device as id type 1.
    explicit CIGrDevice(u32 interfaceId);
    ~CIGrDevice() override;

    u32 m_interfaceId;
    GrQueue m_queues[GR_QUEUES];
    // The queue now in the back end, GR_QUEUES outside a flush.
    u32 m_queueFlushing = GR_QUEUES;
};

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

// The default device, null when there is none; a destroyed device stops being it.
CIGrDevice* IGrDeviceGetDefault();
void IGrDeviceSetDefault(CIGrDevice* device);

// The default-interface probe over any entry dispatch: the first of 3, 1, 2
// that answers the capability query with 0 and without GR_DEVCAP_REFERENCE,
// else 1.
using FDdiCall = u32 (*)(u32 interfaceId, u32 deviceIndex, u32 bytes, const void* buffer);
u32 IGrDeviceProbeInterface(FDdiCall ddi);
