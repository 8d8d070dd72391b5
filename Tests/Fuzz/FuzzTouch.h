// Reads every byte of a block a reader handed out, so that a span running
// past its buffer shows under the sanitizers.
#pragma once

#include <cstddef>

#include "Base/Rtl/RtlTypes.h"

inline volatile u32 g_fuzzTouchSink;

inline void FuzzTouch(const void* p, size_t bytes) {
    u32 sum = 0;
    for (size_t i = 0; i < bytes; ++i)
        sum += static_cast<const u8*>(p)[i];
    g_fuzzTouchSink = g_fuzzTouchSink + sum;
}
