// What every back end's entry does the same way: its table of device
// contexts, its owning thread, its copy of the front end's callbacks, and the
// walk over a buffer of command records that hands each record to the back
// end's dispatcher.
#pragma once

#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/GrDdi.h"

struct DdiBackEnd {
    TGrowArray<void*> devices;  // context per device index, null where there is none
    u32 threadId;               // 0 while unowned
    GrDdiCallbacks callbacks;   // copied at every device creation
};

// Handles one record other than a device's creation and destruction; *size
// receives how far the walk advances: the record's bytes, or a draw batch's
// batch bytes. context is null before creation.
using FDdiDispatch = u32 (*)(DdiBackEnd* backEnd, u32 deviceIndex, void* context, const DdiCommand* cmd, u32* size);

// The entry: binds the back end to the calling thread on its first call (a
// call from another thread is fatal), walks the buffer and answers the last
// record's result, with device-lost and reset-pending reported as done. An
// empty buffer answers 0. Creation and destruction records go to the back
// end's table (ops.create, ops.destroy), every other record to dispatch.
u32 DdiBackEndRun(DdiBackEnd* backEnd, const DdiBackEndOps& ops, u32 deviceIndex, u32 bytes, const void* buffer,
                  FDdiDispatch dispatch);

// The context of the device index, null where there is none.
inline void* DdiBackEndGetContext(const DdiBackEnd* backEnd, u32 deviceIndex) {
    return deviceIndex < backEnd->devices.Count() ? backEnd->devices[deviceIndex] : nullptr;
}

// Drops the null entries at the table's end; an empty table frees the thread.
void DdiBackEndTrim(DdiBackEnd* backEnd);

// A small id per thread, never 0.
u32 DdiThreadGetId();

// The id destruction of a back end that never realised an id: done for the
// kinds a back end may hold, fatal for any other.
u32 DdiBackEndDestroyUnrealisedId(const DdiCommand* cmd);

// The creation record's part every back end shares: keep the callbacks, make
// the context and store it at the device index. The context's second word
// holds the device index.
template <class T>
T* DdiBackEndCreateContext(DdiBackEnd* backEnd, u32 deviceIndex, const DdiCommand* cmd) {
    const DdiCmdCreateDevice create = DdiCommandRead<DdiCmdCreateDevice>(cmd);
    ASSERT(create.callbacks);
    backEnd->callbacks = *create.callbacks;
    T* context = new T{};
    context->deviceId = deviceIndex;
    backEnd->devices[deviceIndex] = context;
    return context;
}

// Frees the context of the device index and trims the table.
template <class T>
void DdiBackEndDestroyContext(DdiBackEnd* backEnd, u32 deviceIndex) {
    delete static_cast<T*>(backEnd->devices[deviceIndex]);
    backEnd->devices[deviceIndex] = nullptr;
    DdiBackEndTrim(backEnd);
}

// The estimated bytes of a texture that both back ends count against a
// frame's texture use: the first level in use (the skipped levels count only
// with a mip chain), a third more for the chain below it.
inline u32 DdiBackEndTextureBytes(u32 width, u32 height, u32 bitsPerPixel, u32 levels, u32 skip) {
    const u32 k = levels > 1 ? (skip < 32 ? skip : 31) : 0;
    const u64 w = width >> k ? width >> k : 1;
    const u64 h = height >> k ? height >> k : 1;
    u64 bytes = w * h * bitsPerPixel / 8;
    if (levels > 1)
        bytes = bytes * 4 / 3;
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : (u32)bytes;
}

// The words of a texture preload record (bit b of word w is texture id
// 32 w + b); the record must hold them.
inline u32 DdiBackEndPreloadWords(const DdiCommand* cmd) {
    const DdiCmdPreloadTextures preload = DdiCommandRead<DdiCmdPreloadTextures>(cmd);
    ASSERT((u64)sizeof preload + (u64)preload.count * 4 <= cmd->bytes);
    return preload.count;
}

// Calls each(id) for every id of a preload record, word by word and within a
// word from the highest bit down.
template <class F>
void DdiBackEndForEachPreloadId(const DdiCommand* cmd, F&& each) {
    const u32 count = DdiBackEndPreloadWords(cmd);
    const u8* words = (const u8*)cmd + sizeof(DdiCmdPreloadTextures);
    for (u32 w = 0; w < count; ++w) {
        u32 word;
        std::memcpy(&word, words + 4 * w, sizeof word);
        for (u32 b = 32; b-- > 0;) {
            if (word & (1u << b))
                each(32 * w + b);
        }
    }
}

// A clip planes record's planes (four floats each) into planes; the record
// must hold them.
DdiCmdSetClipPlanes DdiBackEndReadClipPlanes(const DdiCommand* cmd, TGrowArray<float>* planes);

// A window command (the input method's) for the window of the input id.
void DdiBackEndWindowCommand(u32 window, u32 command);

// Whether the cursor texture fits a cursor image of size x size pixels: the
// blits write its whole level, so a larger one (logged) would run past it.
bool DdiBackEndCursorFits(const GrDdiCallbacks& callbacks, u32 texture, u32 size);
