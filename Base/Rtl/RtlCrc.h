// The standard CRC-32 (reflected, polynomial 0xEDB88320).
#pragma once

#include <cstddef>

#include "Base/Rtl/RtlTypes.h"

// Continues from crc: CrcCompute(0, data, n) is the usual CRC-32, and a long
// buffer may be done in pieces by passing each result on.
u32 CrcCompute(u32 crc, const void* data, std::size_t bytes);
