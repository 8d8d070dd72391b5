// The file names a map chunk depends on, as the chunk table hands them over:
// terminated wide names one after another, ended by an empty one. A chunk
// names them by a u16 index.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

// A list holds at most this many names.
constexpr u32 MS_PATH_PACK_MAX_NAMES = 65536;

struct MsPathPack {
    const wchar* m_names = nullptr;  // not owned
    TGrowArray<u32> m_charIndex;     // the character offset of each name
};
// Indexes a run of names (null: none); names past the cap are not indexed.
// The pack must not be indexed yet.
void MsPathPackBuildIndex(MsPathPack* pack, const wchar* names);
u32 MsPathPackCount(const MsPathPack* pack);
// The name of an index, or null past the names.
const wchar* MsPathPackGet(const MsPathPack* pack, u32 index);
