// The index of a chunk's name list.
#include "Engine/Map/Services/MsPathPack.h"

#include "Base/Os/OsErr.h"

void MsPathPackBuildIndex(MsPathPack* pack, const wchar* names) {
    ASSERT(pack);
    ASSERTMSG(!pack->m_charIndex.Count(), "!m_charIndex.Count()");
    pack->m_names = names;
    if (!names)
        return;
    u32 at = 0;
    // The names "ab" and "c" get offsets 0 and 3, and the empty name at 5 stops the loop. The cap
    // keeps every index within u16.
    while (names[at] && pack->m_charIndex.Count() < MS_PATH_PACK_MAX_NAMES) {
        pack->m_charIndex.Add(at);
        while (names[at])
            ++at;
        ++at;
    }
}

u32 MsPathPackCount(const MsPathPack* pack) {
    ASSERT(pack);
    return pack->m_charIndex.Count();
}

const wchar* MsPathPackGet(const MsPathPack* pack, u32 index) {
    ASSERT(pack);
    // Points into the caller's list, which must outlive the pack.
    return index < pack->m_charIndex.Count() ? pack->m_names + pack->m_charIndex[index] : nullptr;
}
