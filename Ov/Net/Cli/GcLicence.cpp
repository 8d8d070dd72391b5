// The licence text file beside the program. No library is written or loaded
// from the archive: the graphics and sound libraries are the system's.
#include "GcLicence.h"

#include <cstring>

#include "Base/Os/OsPath.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlStr.h"

namespace {

bool SameBytes(const wchar* path, const u8* data, u32 bytes) {
    OsFileData file;
    // One byte more than the archive's: a longer file is a different one.
    if (OsReadFileWhole(path, OS_READ_NO_FOLLOW, bytes + 1, &file) != OS_READ_OK)
        return false;
    const bool same = file.bytes == bytes && (!bytes || !std::memcmp(file.data, data, bytes));
    MemFree(file.data);
    return same;
}

}  // namespace

void GcLicenceTextWriteTo(const wchar* folder) {
    HFile file = FileOpenIdEx(nullptr, GC_LICENCE_FILE_ID, 0, FILE_OPEN_READ, nullptr);
    if (!file)
        return;
    u32 bytes = 0;
    if (const u8* data = (const u8*)FileLockData(file, &bytes)) {
        wchar path[MAX_PATH];
        PathJoin(path, folder, GC_LICENCE_FILE_NAME, arrsize(path));
        // Failures are not the game's concern; the writer logs a refusal.
        if (!SameBytes(path, data, bytes))
            OsWriteWholeFile(path, data, bytes);
        FileUnlockData(file, data);
    }
    HandleClose(file);
}

void GcLicenceTextWrite() {
    wchar folder[MAX_PATH];
    PathGetProgramDir(folder, arrsize(folder));
    GcLicenceTextWriteTo(folder);
}
