// The lists of file names that a map chunk depends on: a run of terminated
// wide names ended by an empty one, stored in a Dependencies chunk.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

constexpr u32 MAP_PATH_SIGNATURE = 0x29939830;
constexpr u32 MAP_PATH_SIGNATURE_OLD = 0x76981124;
constexpr u32 MAP_PATH_VERSION = 1;
constexpr u32 MAP_PATH_HEADER_BYTES = 5;
// A name has 1 to this many characters.
constexpr u32 MAP_PATH_MAX_CHARS = 259;
// A list has at most this many names.
constexpr u32 MAP_PATH_MAX_NAMES = 65536;

// Appends every name with its terminator (the caller adds the final 0); on a
// bad chunk logs why and leaves names as it was.
u32 MapPathRead(u32 bytes, const u8* data, TGrowArray<wchar>* names);
// Writes the header and the names up to, not including, the final empty one.
void MapPathWrite(const wchar* names, TGrowArray<u8>* out);
// How a map file or a name is shown in messages: "%#08x" of an archive id
// name's file id, else the name itself.
void MapDisplayName(const wchar* name, wchar (&out)[260]);
