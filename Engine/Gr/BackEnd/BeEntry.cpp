// The back ends' shared entry walk.
#include "Engine/Gr/BackEnd/BackEnd.h"

#include <atomic>

#include "Base/Os/OsProcess.h"

// Runs a buffer of variable-length commands against one device: creation and destruction go to the
// back end's ops, other types to the dispatch function. The first thread to run a back end becomes
// its owner, known by an id from here, until a trim finds no device left and clears it. Ids count
// from 1, since the counter is raised before use, which leaves 0 to mean no owner.
u32 DdiThreadGetId() {
    static std::atomic<u32> s_lastId;
    thread_local const u32 t_id = ++s_lastId;
    return t_id;
}

u32 DdiBackEndDestroyUnrealisedId(const DdiCommand* cmd) {
    const DdiCmdDestroyId destroy = DdiCommandRead<DdiCmdDestroyId>(cmd);
    switch (destroy.idType) {
        case DDI_ID_GEOSET:
        case DDI_ID_PERF_GRAPH:
        case DDI_ID_SHADER:
        case DDI_ID_TEXTURE:
            return DDI_RESULT_OK;
        default:
            ErrFatal("No valid case for switch variable 'cmd.type'", __FILE__, __LINE__);
    }
}

// Drops only the empty slots at the end, so a live device keeps its index: {A, null, B, null}
// shrinks to three.
void DdiBackEndTrim(DdiBackEnd* backEnd) {
    u32 count = backEnd->devices.Count();
    while (count && !backEnd->devices[count - 1])
        --count;
    backEnd->devices.Shrink(count);
    if (!count)
        backEnd->threadId = 0;
}

u32 DdiBackEndRun(DdiBackEnd* backEnd, const DdiBackEndOps& ops, u32 deviceIndex, u32 bytes, const void* buffer,
                  FDdiDispatch dispatch) {
    const u32 threadId = DdiThreadGetId();
    if (!backEnd->threadId)
        backEnd->threadId = threadId;
    ASSERTMSG(backEnd->threadId == threadId, "s_threadId == threadId");
    if (deviceIndex >= backEnd->devices.Count())
        backEnd->devices.SetCount(deviceIndex + 1);
    // Back ends run in single precision, the window's handlers too; on
    // x86-64 this only reaches x87 code, SSE math is single or double by type.
    const u32 precision = OsSetFpuPrecision(OS_FPU_PRECISION_SINGLE);
    const u8* at = (const u8*)buffer;
    u32 remaining = bytes;
    u32 result = DDI_RESULT_OK;
    while (remaining) {
        ASSERT(remaining >= sizeof(DdiCommand));
        const DdiCommand* cmd = (const DdiCommand*)at;
        // Dispatch gets the address of this size, so it can change how far the walk advances.
        u32 size = cmd->bytes;
        if (cmd->type == DDI_CMD_CREATE_DEVICE)
            result = ops.create(deviceIndex, cmd);
        else if (cmd->type == DDI_CMD_DESTROY_DEVICE)
            result = ops.destroy(deviceIndex, cmd);
        else  // the context anew per record: creation and destruction change it mid-buffer
            result = dispatch(backEnd, deviceIndex, DdiBackEndGetContext(backEnd, deviceIndex), cmd, &size);
        if (result == DDI_RESULT_DEVICE_LOST || result == DDI_RESULT_RESET_PENDING)
            result = DDI_RESULT_OK;
        ASSERT(size);
        // A record that claims more than is left, say 16 of 12 bytes, ends the walk; unclamped,
        // the unsigned remainder would wrap.
        if (size > remaining)
            size = remaining;
        at += size;
        remaining -= size;
    }
    OsSetFpuPrecision(precision);
    return result;
}
