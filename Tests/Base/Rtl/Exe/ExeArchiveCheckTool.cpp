// The engine's side of the cross-check with ArchiveCheck.py:
//   write OUT   writes an archive with a fixed set of files through the engine
//   list IN     opens an archive read-only and lists "id stream extraBytes crc size"
//               for every stream of every id, in id and stream order
//   repair IN   opens an archive for writing with its repair flag set, in place
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/Exe/ExeArchiveMemFile.h"
#include "TestFile.h"

namespace {

std::string Trailed(const std::string& payload, u32 uncompressed) {
    std::string out = payload;
    u8 trailer[8];
    ExeArchivePut32(trailer, 0x80010008);
    ExeArchivePut32(trailer + 4, uncompressed);
    out.append((const char*)trailer, sizeof(trailer));
    return out;
}

void Load(ExeMemFile* f, const char* path) {
    f->bytes = TestReadFile<std::vector<u8>>(path);
}

bool Save(const ExeMemFile& f, const char* path) {
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)f.bytes.data(), (std::streamsize)f.bytes.size());
    return (bool)out;
}

int Write(const char* path) {
    ExeMemFile f;
    if (!f.Open(true))
        return 1;
    f.Put(1, 0, "hello");
    f.Put(1, 1, Trailed("packed", 4000), 8);
    f.Put(2, 0, std::string(2000, 'b'));
    ExeArchiveLinkFile(f.archive, 3, 2);
    f.Put(4, 0, "");
    f.Put(5, 0, "gone soon");
    f.Put(0x80000006, 7, "temporary");
    ExeArchiveSetAutoCommit(f.archive, false);
    for (u32 id = 100; id < 140; ++id)
        f.Put(id, id % 3, std::string(id * 7, (char)id));
    ExeArchiveSetAutoCommit(f.archive, true);
    f.Drain();
    ExeArchiveDeleteFile(f.archive, 5);
    ExeArchiveDeleteFile(f.archive, 120);
    f.Put(2, 0, std::string(100, 'B'));
    f.Close();
    return Save(f, path) ? 0 : 1;
}

int Repair(const char* path) {
    ExeMemFile f;
    Load(&f, path);
    if (f.bytes.size() >= ARCHIVE_HEADER_BYTES)
        f.bytes[28] |= HEADER_FLAG_REPAIR;
    if (!f.Open(true))
        return 1;
    f.Close();
    return Save(f, path) ? 0 : 1;
}

int List(const char* path) {
    ExeMemFile f;
    Load(&f, path);
    f.readOnly = true;
    if (!f.Open(false)) {
        std::printf("not an archive\n");
        return 1;
    }
    std::set<u32> ids;
    for (const ExeArchiveDirRecord& r : f.archive->m_dirRecords) {
        if (r.fileId)
            ids.insert(r.fileId);
    }
    int rc = 0;
    for (u32 id : ids) {
        for (u32 s = 0; s < 256; ++s) {
            u32 size, extra, uid;
            if (!ExeArchiveFindStream(f.archive, id, s, &size, &extra, &uid))
                continue;
            std::string data = f.Get(id, s);
            if (data == "<bad crc>")
                rc = 1;
            std::printf("%u %u %u %08x %u\n", id, s, extra, CrcCompute(0, data.data(), data.size()), size);
        }
    }
    ExeArchiveClose(f.archive);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    if (argc == 3 && std::string(argv[1]) == "write")
        return Write(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "list")
        return List(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "repair")
        return Repair(argv[2]);
    std::fprintf(stderr, "usage: %s write|list|repair FILE\n", argv[0]);
    return 2;
}
