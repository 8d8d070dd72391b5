// Which ids each device's back end has realised, and the textures its next
// flush preloads: destruction, changes and preloads go only to the devices
// that need them.
#include "Engine/Gr/Private/GrInt.h"

namespace {

struct IdDeviceRec {
    CBitArray realised[DDI_IDS];
    CBitArray preload;
    u32 preloadCount = 0;
};

// Indexed by device id; entry 0 never holds a device.
TGrowArray<IdDeviceRec> s_devices;
// Per id type: some device has realised an id of it.
bool s_everRealised[DDI_IDS];

IdDeviceRec& IdDeviceGrow(u32 deviceId) {
    // Growing may move the records, so a returned reference should not be kept across another call
    // of this.
    if (deviceId >= s_devices.Count())
        s_devices.SetCount(deviceId + 1);
    return s_devices[deviceId];
}

}  // namespace

void DdiIdMarkRealised(u32 deviceId, u32 type, u32 id) {
    ASSERT(type < DDI_IDS);
    IdDeviceRec& rec = IdDeviceGrow(deviceId);
    // Lets GrIdForwardDestroy and GrIdTextureChanged return at once for types that no device has
    // realised.
    s_everRealised[type] = true;
    rec.realised[type].SetBit(id);
}

void GrIdMarkPreload(u32 deviceId, u32 count, const u32* ids, u32 selectMask, i32 depth) {
    ASSERT(depth >= 0);
    IdDeviceRec& rec = IdDeviceGrow(deviceId);
    for (u32 i = 0; i < count; ++i) {
        // The mask selects by position for up to 31 ids; with more, all valid ids are taken. With
        // count 3 and mask 5, ids[0] and ids[2] are marked.
        if (ids[i] == DDI_INVALID_ID || (count <= 31 && !(selectMask >> i & 1)))
            continue;
        // Testing first keeps preloadCount equal to the number of distinct ids marked.
        if (!rec.preload.TestBit(ids[i])) {
            rec.preload.SetBit(ids[i]);
            ++rec.preloadCount;
        }
    }
}

void GrIdQueuePreload(u32 deviceId) {
    if (deviceId >= s_devices.Count())
        return;
    const CBitArray& preload = s_devices[deviceId].preload;
    const u32 words = preload.Count();
    if (!words)
        return;
    // The bit words follow the header directly, so 3 words add 12 bytes to the record.
    const u32 bytes = sizeof(DdiCmdPreloadTextures) + words * 4;
    u8* record = (u8*)GrDeviceQueueCommand(deviceId, 1, bytes);
    const DdiCmdPreloadTextures head = {{bytes, DDI_CMD_PRELOAD_TEXTURES}, words};
    std::memcpy(record, &head, sizeof head);
    std::memcpy(record + sizeof head, preload.Ptr(), words * 4);
}

void GrIdClearPreload(u32 deviceId) {
    if (deviceId >= s_devices.Count())
        return;
    IdDeviceRec& rec = s_devices[deviceId];
    rec.preload.Shrink(0);
    rec.preloadCount = 0;
}

void GrIdForwardDestroy(u32 type, u32 id) {
    ASSERT(type < DDI_IDS);
    if (!s_everRealised[type])
        return;
    // Runs from the last device down to 1 and skips entry 0: with 3 records it visits 2, then 1.
    for (u32 device = s_devices.Count(); device-- > 1;) {
        CBitArray& realised = s_devices[device].realised[type];
        if (!realised.TestBit(id))
            continue;
        // With the bit cleared, a device gets one destroy for an id until it marks the id realised
        // again.
        realised.ClearBit(id);
        GrDeviceQueueRecord(device, 0, DDI_CMD_DESTROY_ID, DdiCmdDestroyId{{}, type, id});
    }
}

void GrIdTextureChanged(u32 textureId, const u32 rect[4]) {
    if (!s_everRealised[DDI_ID_TEXTURE])
        return;
    for (u32 device = s_devices.Count(); device-- > 1;) {
        // The bit stays set here, since the device still has the texture and needs later changes
        // too.
        if (!s_devices[device].realised[DDI_ID_TEXTURE].TestBit(textureId))
            continue;
        GrDeviceQueueRecord(device, 1, DDI_CMD_UPDATE_TEXTURE,
                            DdiCmdUpdateTexture{{}, textureId, {rect[0], rect[1], rect[2], rect[3]}});
    }
}

void GrIdForgetDevice(u32 deviceId) {
    if (deviceId >= s_devices.Count())
        return;
    // The record stays in place, emptied, so a device that later gets this id starts without old
    // marks.
    IdDeviceRec& rec = s_devices[deviceId];
    for (CBitArray& set : rec.realised)
        set.Clear();
    rec.preload.Clear();
    rec.preloadCount = 0;
}
