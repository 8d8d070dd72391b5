// Fixed-width types and small helpers that every module of the tree uses.
#pragma once

#include <cstddef>
#include <cstdint>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

// Wide text is 16-bit everywhere: strings, files and the wire.
using wchar = char16_t;

template <typename T, std::size_t N>
constexpr std::size_t arrsize(const T (&)[N]) {
    return N;
}

#define OV_STRINGIZE2(x) #x
#define OV_STRINGIZE(x) OV_STRINGIZE2(x)
