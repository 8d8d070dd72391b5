// The data folder or archive that a tool's command line names, with the file
// in it, opened the way the client opens its archive.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlStr.h"

// A folder leaves *archive null and *name empty: the file is a path in it.
// An archive (a file) is opened and made the default archive, and *name is
// the archive name of the file, a file id (decimal or 0x hex). False with a
// message in *error when the source cannot be used; `what` names the file
// in it.
inline bool ToolOpenSource(const char* source, const char* file, const char* what, HArchive* archive,
                           std::u16string* name, std::string* error) {
    *archive = nullptr;
    name->clear();
    struct stat info = {};
    if (stat(source, &info) != 0) {
        *error = std::string("no such folder or archive: ") + source;
        return false;
    }
    if (S_ISDIR(info.st_mode))
        return true;
    char* end = nullptr;
    const unsigned long long fileId = std::strtoull(file, &end, 0);
    if (!*file || *end || fileId == 0 || fileId > FILE_ID_MAX) {
        *error = std::string(what) + " in an archive is a file id, not " + file;
        return false;
    }
    const std::string narrow = source;
    std::vector<wchar> path(narrow.size() + 1);
    StrFromUtf8(path.data(), narrow.c_str(), (unsigned)path.size());
    *archive = FileArchiveOpen(path.data(), FILE_OPEN_READ, nullptr, nullptr);
    if (!*archive) {
        *error = std::string("cannot open the archive ") + source;
        return false;
    }
    FileArchiveSetDefault(*archive);
    wchar id[FILE_ID_PATH_CHARS];
    FileIdToPath((u32)fileId, id);
    *name = id;
    return true;
}
