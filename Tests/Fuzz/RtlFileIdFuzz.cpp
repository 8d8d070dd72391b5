// Archive id names from any text: a name that decodes to an id is exactly the
// name of that id, and, with no archive open, every lookup by it misses.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlFile.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Little-endian units, terminated as a path from data would be.
    std::vector<wchar> path(size / 2 + 1);
    for (size_t i = 0; i < size / 2; ++i)
        path[i] = (wchar)(data[2 * i] | data[2 * i + 1] << 8);
    path[size / 2] = 0;

    u32 stream = 0xDEAD;
    const u32 fileId = ExtractArchiveFileId(path.data(), &stream);
    if (ExtractArchiveFileId(path.data(), nullptr) != fileId)
        __builtin_trap();
    if (!fileId) {
        if (stream)
            __builtin_trap();
        return 0;
    }
    if (fileId > FILE_ID_MAX || stream > 0xFF)
        __builtin_trap();
    wchar name[FILE_ID_PATH_CHARS] = {};
    FileIdStreamToPath(fileId, 0x100 | stream, name);
    const size_t chars = stream ? 3 : 2;
    if (path[chars] || std::memcmp(name, path.data(), (chars + 1) * sizeof(wchar)))
        __builtin_trap();

    // The program's file layer opens no archive.
    u32 error = 0;
    if (FileOpen(path.data(), FILE_OPEN_READ, &error) || error != FILE_ERROR_NOT_FOUND)
        __builtin_trap();
    if (FileExistsPath(nullptr, path.data()) || FileDelete(path.data(), &error))
        __builtin_trap();
    return 0;
}
