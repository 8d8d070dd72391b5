// The model file tests' world: an in-memory default archive and plain files,
// a context clock the tests step, the log lines, and a counting expansion.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Model/Private/MdlFile.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Fakes/FakeArchive.h"
#include "TestContext.h"
#include "Tools/ModelWrite/ModelWrite.h"

// The model file of a kind with its skeleton chunk made from a varied description.
inline std::vector<u8> MdlFileWithSkeleton(ModelWriteKind kind, const ModelWriteSkeletonDesc& skeleton) {
    // Sound names go in beside the skeleton because a skeleton with sounds but no such list is
    // refused with code 25.
    return ModelWriteRiff(MODEL_RIFF_TYPE,
                          {{MODEL_CHUNK_GEOMETRY, ModelWriteGeometry(kind)},
                           {MODEL_CHUNK_SKELETON, ModelWriteSkeletonBytes(skeleton)},
                           {MODEL_CHUNK_TEXTURE_NAMES, ModelWriteStringList(ModelWriteTextureNames(kind))},
                           {MODEL_CHUNK_SOUND_NAMES, ModelWriteStringList(ModelWriteSoundNames(kind))}});
}

class MdlFileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Streams put by an earlier test would still be in the fake archive, so it is emptied
        // before the default archive is opened.
        FakeArchiveReset();
        m_archive = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(m_archive);
        FileArchiveSetDefault(m_archive);
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        TimeUseContextClock();
        TimeContextSet(ExeTimeGetFileTime(), 5000);
        // gtest builds a new fixture object for each test, but these function-local statics live
        // as long as the program, so they are cleared by hand.
        Lines().clear();
        LogAddHandler(&Capture);
        Expansions() = 0;
        ExpandInto() = {};
        MdlFileSetExpander(&Expand);
    }
    void TearDown() override {
        // Undoes SetUp roughly backwards. The shared records go while the context still runs and
        // the archive is open, and the default archive is unset before its handle closes.
        MdlFileSetExpander(nullptr);
        LogRemoveHandler(&Capture);
        MdlSharedDestroyAll();
        m_prop.Stop();
        FileArchiveSetDefault(nullptr);
        HandleClose(m_archive);
        FakeArchiveReset();
    }

    // Building the string from an iterator pair keeps the zero bytes inside the file; a C string
    // would end at the first one.
    static void PutPlain(const std::u16string& path, const std::vector<u8>& bytes) {
        FakeStandalonePut(path, std::string(bytes.begin(), bytes.end()));
    }
    void PutStream(u32 fileId, u32 stream, const std::vector<u8>& bytes) {
        FakeArchivePut(Container(), fileId, stream, std::string(bytes.begin(), bytes.end()));
    }
    ExeFileArchive* Container() { return (ExeFileArchive*)FileGetContainer(m_archive); }
    static std::u16string IdName(u32 fileId) {
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(fileId, name);
        return name;
    }

    // Log lines, as ASCII.
    static std::vector<std::string>& Lines() {
        // Capture is a plain callback without a fixture pointer, so the lines must be reachable
        // without an object.
        static std::vector<std::string> lines;
        return lines;
    }
    // Counts lines, not occurrences: a line that holds the text twice adds 1.
    static size_t CountLines(const std::string& text) {
        size_t count = 0;
        for (const std::string& line : Lines())
            count += line.find(text) != std::string::npos;
        return count;
    }
    // What the expansion writes into stream 2 of the file it expands (nothing when empty).
    static u32& Expansions() {
        static u32 count;
        return count;
    }
    static std::vector<u8>& ExpandInto() {
        static std::vector<u8> bytes;
        return bytes;
    }

    HArchive m_archive = nullptr;
    TestContext m_prop;

private:
    static void Capture(int, const wchar* text) {
        std::string line;
        // Works on one UTF-16 unit at a time, so a surrogate pair becomes two question marks.
        for (; *text; ++text)
            line.push_back(*text < 0x80 ? (char)*text : '?');
        Lines().push_back(line);
    }
    // Stands in for the real expansion and ignores what stream 0 holds. The file is closed before
    // the return so the loader can read the new stream. The result is 1 even when nothing was
    // written, which lets a test see what the loader does after an expansion that changed nothing.
    static u32 Expand(u32 fileId, u32, const void*) {
        ++Expansions();
        if (!ExpandInto().empty()) {
            HFile file = FileOpenIdEx(nullptr, fileId, MODEL_STREAM_EXPANDED, FILE_OPEN_WRITE, nullptr);
            FileWrite(file, ExpandInto().data(), (u32)ExpandInto().size());
            HandleClose(file);
        }
        return 1;
    }
};
