// Opening any bytes as an archive, read-only: the header, MFT and directory
// checks, and a full scan when the named MFT is unusable. An archive that
// opens is walked: every id's link group and every stream's bytes.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/Exe/ExeArchiveMemFile.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ExeMemFile f;
    f.bytes.assign(data, data + size);
    f.readOnly = true;
    if (!f.Open(false))
        return 0;
    TGrowArray<ExeArchiveRecord> records;
    ExeArchiveEnumerate(f.archive, &records);
    for (const ExeArchiveDirRecord& r : f.archive->m_dirRecords) {
        if (!r.fileId)
            continue;
        u32 lowest, highest;
        if (!ExeArchiveGetLinkRange(f.archive, r.fileId, &lowest, &highest) || lowest > r.fileId || highest < r.fileId)
            __builtin_trap();
        for (u32 s = 0; s < 256; ++s)
            f.Get(r.fileId, s);
    }
    ExeArchiveClose(f.archive);
    return 0;
}
