// The scripted archive as the default archive while a front-end test runs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Base/Rtl/RtlFile.h"
#include "Fakes/FakeArchive.h"

class GrTestArchive {
public:
    void Open() {
        FakeArchiveReset();
        m_archive = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_NE(nullptr, m_archive);
        FileArchiveSetDefault(m_archive);
    }
    void Close() {
        FileArchiveSetDefault(nullptr);
        HandleClose(m_archive);
        m_archive = nullptr;
        FakeArchiveReset();
    }
    ExeFileArchive* Container() const { return (ExeFileArchive*)FileGetContainer(m_archive); }
    // The archive id name of the file, now holding bytes.
    std::u16string Put(u32 fileId, const std::string& bytes) {
        FakeArchivePut(Container(), fileId, 0, bytes);
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(fileId, name);
        return name;
    }

private:
    HArchive m_archive = nullptr;
};
