// Shared helpers of the crypt tests: reproducible random bytes.
#pragma once

#include <vector>

#include "Base/Rtl/RtlRandom.h"

inline std::vector<u8> RandomBytes(CRandom& random, std::size_t bytes) {
    std::vector<u8> data(bytes);
    for (u8& b : data)
        b = u8(random.Get() >> 7);
    return data;
}
