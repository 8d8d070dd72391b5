// The device's three command queues: records are appended in place and a
// flush hands each queue whole to the back end, id destruction first, so that
// a back end frees objects before it draws the same flush.
#include "Engine/Gr/Private/GrInt.h"
#include "Engine/Gr/Private/GrTexture.h"

namespace {

CIGrDevice* s_defaultDevice;

}  // namespace

CIGrDevice* IGrDeviceGetDefault() {
    return s_defaultDevice;
}

void IGrDeviceSetDefault(CIGrDevice* device) {
    s_defaultDevice = device;
}

u32 GrDeviceGetDefaultId() {
    return s_defaultDevice ? s_defaultDevice->m_id : DDI_INVALID_ID;
}

void IGrQueueGrow(GrQueue* queue, u32 bytes) {
    const u32 used = queue->Used();
    const u32 required = used + bytes;
    ASSERT(required > used);
    const u32 capacity = ArrayCalcAlloc(required, (u32)(queue->limit - queue->data), &queue->chunk);
    u8* data = (u8*)ArrayRealloc(queue->data, capacity);
    if (data != queue->data) {
        if (used)
            std::memcpy(data, queue->data, used);
        MemFree(queue->data);
        queue->data = data;
    }
    queue->end = data + used;
    queue->limit = data + capacity;
}

void IGrDeviceRetire(u32 deviceId, void* block) {
    static_cast<CIGrDevice*>(IGrIdDeref(DDI_ID_DEVICE, deviceId))->m_retired.Add(block);
}

void IGrDeviceFreeRetired(CIGrDevice* device, u32 count) {
    TGrowArray<void*>& retired = device->m_retired;
    for (u32 i = 0; i < count; ++i)
        MemFree(retired[i]);
    const u32 left = retired.Count() - count;
    if (left)
        std::memmove(retired.Ptr(), retired.Ptr() + count, left * sizeof(void*));
    retired.Shrink(left);
}

void* IGrDeviceAllocRedirected(CIGrDevice* device, u32 queue, u32 bytes) {
    // What the back end is reading now must not grow under it: such a record
    // goes to the next queue (after a queue-2 flush, ahead of the next one).
    return IGrDeviceAllocCommand(device, (queue + 1) % GR_QUEUES, bytes);
}

void* GrDeviceQueueCommand(u32 deviceId, u32 queue, u32 bytes) {
    ASSERTMSG(queue < GR_QUEUES, "type < GR_QUEUES");
    return IGrDeviceAllocCommand(static_cast<CIGrDevice*>(IGrIdDeref(DDI_ID_DEVICE, deviceId)), queue, bytes);
}

u32 IGrDeviceFlushQueues(CIGrDevice* device) {
    ASSERTMSG(device->m_queueFlushing == GR_QUEUES, "m_queueFlushing == GR_QUEUES");
    const u32 id = device->m_id;
    GrIdQueuePreload(id);
    // Blocks retired during this flush may back records it redirected to the
    // next one.
    const u32 retired = device->m_retired.Count();
    IGrTextureFlushUpdates();
    u32 success = 1;
    device->m_queueFlushing = 0;
    for (u32 q = 0; q < GR_QUEUES; ++q) {
        GrQueue& queue = device->m_queues[q];
        if (const u32 used = queue.Used()) {
            const u32 result = GrDeviceDdi(device->m_interfaceId, id, used, queue.data);
            queue.end = queue.data;
            success = result == DDI_RESULT_OK;
        }
        device->m_queueFlushing = q + 1;
    }
    GrIdClearPreload(id);
    IGrDeviceFreeRetired(device, retired);
    return success;
}
