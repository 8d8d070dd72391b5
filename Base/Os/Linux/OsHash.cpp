// The program's byte hash, over the table that HashDword uses.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlHash.h"

void HashBytes(u32* hash, const void* data, std::size_t bytes) {
    ASSERT(hash);
    ASSERT(data || !bytes);
    const u8* p = static_cast<const u8*>(data);
    u32 h = 0x325D1EAE;
    for (std::size_t i = 0; i < bytes; ++i)
        h += g_hashTable[h >> 24] ^ g_hashTable[p[i]] ^ (h >> 6);
    *hash = h;
}
