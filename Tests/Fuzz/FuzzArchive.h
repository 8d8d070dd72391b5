// Fuzz targets that read files from the data archive: the default archive on
// the scripted file layer, opened once on the default property context as the
// program opens its own, and one file put into it per input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Base/Rtl/RtlFile.h"
#include "Fakes/FakeArchive.h"

// The bytes become archive file fileId; name receives its id name.
inline void FuzzArchivePut(u32 fileId, const uint8_t* data, size_t size, wchar name[FILE_ID_PATH_CHARS]) {
    static HArchive s_archive = [] {
        HArchive archive = FileArchiveOpen(u"/fuzz/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        FileArchiveSetDefault(archive);
        return archive;
    }();
    FakeArchivePut((ExeFileArchive*)FileGetContainer(s_archive), fileId, 0, std::string((const char*)data, size));
    FileIdToPath(fileId, name);
}
