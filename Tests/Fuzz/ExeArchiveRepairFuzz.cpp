// Repairing any bytes: the file is opened for writing with its repair flag
// set, so it is repaired or made a new archive. Whatever it was, the result
// takes a new file, commits, and then opens cleanly without a repair: its
// header, MFT, chains, extents and directory pass the engine's checks, the
// directory and MFT agree, and every stream's bytes match their checksum.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/Exe/ExeArchiveMemFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Fuzz/FuzzInit.h"

namespace {

u32 s_repairs;
u32 s_reconciled;

void Progress(u32, u32) {
    ++s_repairs;
}

void Log(int, const wchar* text) {
    std::u16string line(text);
    if (line.find(u"exists in") != std::u16string::npos)
        ++s_reconciled;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_logging = (LogAddHandler(Log), true);
    (void)s_logging;
    ExeMemFile f;
    f.bytes.assign(data, data + size);
    if (f.bytes.size() >= ARCHIVE_HEADER_BYTES)
        f.bytes[28] |= HEADER_FLAG_REPAIR;
    if (!f.Open(true))
        __builtin_trap();
    f.Put(0x7FFFFFFF, 9, "after repair");
    f.Close();

    s_repairs = s_reconciled = 0;
    f.readOnly = true;
    if (!f.Open(false, Progress) || s_repairs || s_reconciled)
        __builtin_trap();
    if (f.Get(0x7FFFFFFF, 9) != "after repair")
        __builtin_trap();
    for (const ExeArchiveDirRecord& r : f.archive->m_dirRecords) {
        for (u32 s = 0; r.fileId && s < 256; ++s) {
            if (f.Get(r.fileId, s) == "<bad crc>")
                __builtin_trap();
        }
    }
    ExeArchiveClose(f.archive);
    return 0;
}
