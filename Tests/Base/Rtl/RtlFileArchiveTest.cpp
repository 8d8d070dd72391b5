// Archives through the handle-level front, on the scripted file layer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlStr.h"
#include "Fakes/FakeArchive.h"

namespace {
std::u16string Cwd() {
    wchar dir[MAX_PATH];
    OsGetCurrentDirectory(MAX_PATH, dir);
    return dir;
}

std::string ReadAll(HFile file) {
    u32 bytes = 0;
    const char* data = (const char*)FileLockData(file, &bytes);
    std::string out(data, bytes);
    FileUnlockData(file, data);
    return out;
}

class RtlFileArchive : public ::testing::Test {
protected:
    void SetUp() override {
        FakeArchiveReset();
        m_main = Open(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE);
        m_old = Open(u"/data/old.dat", FILE_OPEN_READ);
        m_new = Open(u"/data/new.dat", FILE_OPEN_READ);
        FileArchiveSetDefault(m_main);
        FileArchiveRegister(m_old);
        FileArchiveRegister(m_new);
    }
    void TearDown() override {
        for (HArchive a : {m_main, m_old, m_new}) {
            if (a)
                HandleClose(a);
        }
        FakeArchiveReset();
    }
    HArchive Open(const char16_t* path, u32 flags) {
        u32 error = 99;
        HArchive archive = FileArchiveOpen(path, flags, &error, nullptr);
        EXPECT_NE(nullptr, archive);
        EXPECT_EQ(0u, error);
        return archive;
    }
    ExeFileArchive* C(HArchive a) { return (ExeFileArchive*)FileGetContainer(a); }

    HArchive m_main = nullptr;
    HArchive m_old = nullptr;
    HArchive m_new = nullptr;
};

TEST_F(RtlFileArchive, RegisteredArchivesAreSearchedNewestFirstOnlyForReading) {
    FakeArchivePut(C(m_old), 10, 0, "old");
    FakeArchivePut(C(m_new), 10, 0, "new");
    FakeArchivePut(C(m_old), 11, 0, "only old");
    FakeArchivePut(C(m_main), 12, 0, "main");
    FakeArchivePut(C(m_new), 12, 0, "shadowed");

    struct Case {
        u32 fileId;
        const char* data;
    } cases[] = {{10, "new"}, {11, "only old"}, {12, "main"}};
    for (const Case& c : cases) {
        u32 error = 99;
        HFile file = FileOpenId(c.fileId, FILE_OPEN_READ, &error);
        ASSERT_NE(nullptr, file) << c.fileId;
        EXPECT_EQ(0u, error);
        EXPECT_EQ(c.data, ReadAll(file));
        HandleClose(file);
        EXPECT_TRUE(FileIdExists(nullptr, c.fileId, 0));
    }
    // Asking for write rights opens in the default archive alone (a stream to be
    // written), never the registered copy.
    u32 error = 0;
    HFile write = FileOpenId(11, FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
    ASSERT_NE(nullptr, write);
    EXPECT_EQ((void*)C(m_main), FileGetContainer(write));
    HandleClose(write);
    EXPECT_EQ(nullptr, FileOpenId(99, FILE_OPEN_READ, &error));
    EXPECT_EQ(FILE_ERROR_NOT_FOUND, error);
    // A named archive is searched alone.
    EXPECT_EQ(nullptr, FileOpenIdEx(m_main, 11, 0, FILE_OPEN_READ, &error));
    EXPECT_FALSE(FileIdExists(m_main, 11, 0));
    EXPECT_TRUE(FileIdExists(m_old, 11, 0));
    EXPECT_FALSE(FileIdExists(nullptr, 13, 0));
}

TEST_F(RtlFileArchive, IdNamesOpenWithTheirStream) {
    FakeArchivePut(C(m_main), 70000, 5, "stream five");
    wchar path[FILE_ID_PATH_CHARS];
    FileIdStreamToPath(70000, 5, path);
    EXPECT_TRUE(FileExistsPath(nullptr, path));
    HFile file = FileOpen(path, FILE_OPEN_READ, nullptr);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ("stream five", ReadAll(file));
    EXPECT_EQ(1u, FakeArchiveOpenStreams(C(m_main)));
    HandleClose(file);
    EXPECT_EQ(0u, FakeArchiveOpenStreams(C(m_main)));  // closing the handle closes the stream
    FileIdToPath(70000, path);
    EXPECT_FALSE(FileExistsPath(nullptr, path));
    EXPECT_FALSE(FileExistsPath(nullptr, u"plain.txt"));
}

TEST_F(RtlFileArchive, WriteTextTimeAndDelete) {
    HFile file = FileOpenId(20, FILE_OPEN_WRITE, nullptr);
    ASSERT_NE(nullptr, file);
    FileWrite(file, "h\xc3\xa9", 3);
    HandleClose(file);
    EXPECT_EQ("h\xc3\xa9", FakeArchiveData(C(m_main), 20, 0));

    FakeArchiveSetTime(C(m_main), 0x01d0000000000000ull);
    file = FileOpenId(20, FILE_OPEN_READ, nullptr);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(0x01d0000000000000ull, FileGetTime(file));
    u32 bytes = 0;
    wchar* text = FileLockText(file, &bytes);
    EXPECT_EQ(std::u16string(u"\ufeffh\u00e9"), std::u16string(text, bytes / 2));
    FileUnlockData(file, text);
    HandleClose(file);

    wchar path[FILE_ID_PATH_CHARS];
    FileIdToPath(20, path);
    u32 error = 0;
    EXPECT_TRUE(FileDelete(path, &error));
    EXPECT_FALSE(FileDelete(path, &error));
    EXPECT_EQ(FILE_ERROR_NOT_FOUND, error);
    FakeArchivePut(C(m_main), 21, 0, "x");
    EXPECT_TRUE(FileDeleteId(nullptr, 21));
    EXPECT_FALSE(FileDeleteId(nullptr, 21));
}

TEST_F(RtlFileArchive, IdRangesSearchOldestRegisteredFirst) {
    FakeArchiveSetRange(C(m_old), 30, 28, 31);
    FakeArchiveSetRange(C(m_new), 30, 30, 35);
    u32 low = 9, high = 9;
    EXPECT_TRUE(FileGetIdRange(nullptr, 30, &low, &high));
    EXPECT_EQ(28u, low);
    EXPECT_EQ(31u, high);
    EXPECT_TRUE(FileGetIdRange(m_new, 30, &low, &high));
    EXPECT_EQ(30u, low);
    EXPECT_FALSE(FileGetIdRange(nullptr, 31, &low, &high));
    EXPECT_EQ(0u, low);
    EXPECT_EQ(0u, high);
    FileArchiveSetCommit(nullptr, 1);
    EXPECT_EQ(1u, FakeArchiveCommit(C(m_main)));
}

TEST_F(RtlFileArchive, ClosingArchivesUnhooksThem) {
    FakeArchivePut(C(m_old), 40, 0, "old");
    FakeArchivePut(C(m_new), 40, 0, "new");
    ExeFileArchive* newer = C(m_new);
    HandleClose(m_new);
    m_new = nullptr;
    EXPECT_EQ(0u, FakeArchiveRefs(newer));
    HFile file = FileOpenId(40, FILE_OPEN_READ, nullptr);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ("old", ReadAll(file));
    HandleClose(file);

    // Without a default archive the registered ones are not searched either.
    HandleClose(m_main);
    m_main = nullptr;
    u32 error = 0;
    EXPECT_EQ(nullptr, FileOpenId(40, FILE_OPEN_READ, &error));
    EXPECT_EQ(FILE_ERROR_NOT_FOUND, error);
    EXPECT_FALSE(FileIdExists(nullptr, 40, 0));
}

TEST_F(RtlFileArchive, OsPathsAreMadeAbsolute) {
    const std::u16string full = Cwd() + u"/cfg/x.ini";
    FakeStandalonePut(full, "k=v");
    HFile file = FileOpen(u"cfg\\x.ini", FILE_OPEN_READ, nullptr);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(full, FakeStandaloneLastPath());
    EXPECT_EQ("k=v", ReadAll(file));
    HandleClose(file);

    file = FileOpen(u"cfg/y.ini", FILE_OPEN_WRITE | FILE_OPEN_FLAG_4, nullptr);
    ASSERT_NE(nullptr, file);
    FileWrite(file, "new", 3);
    EXPECT_EQ(FILE_OPEN_FLAG_4, FakeStandaloneLastWriteFlag());
    HandleClose(file);
    EXPECT_EQ("new", FakeStandaloneData(Cwd() + u"/cfg/y.ini"));
    u32 error = 0;
    EXPECT_TRUE(FileDelete(u"cfg/y.ini", &error));
    EXPECT_FALSE(FakeStandaloneHas(Cwd() + u"/cfg/y.ini"));
    // Paths that cannot be made absolute.
    EXPECT_EQ(nullptr, FileOpen(u"", FILE_OPEN_READ, &error));
    EXPECT_EQ(FILE_ERROR_FULL_PATH, error);
    EXPECT_FALSE(FileDelete(u"", &error));
    EXPECT_EQ(FILE_ERROR_FULL_PATH, error);
    EXPECT_EQ(nullptr, FileArchiveOpen(u"", FILE_OPEN_READ, &error, nullptr));
    EXPECT_EQ(FILE_ERROR_FULL_PATH, error);
}

TEST_F(RtlFileArchive, FailedArchiveOpenReportsTheLayersError) {
    FakeArchiveSetFailOpen(Cwd() + u"/bad.dat", true);
    u32 error = 0;
    EXPECT_EQ(nullptr, FileArchiveOpen(u"bad.dat", FILE_OPEN_READ, &error, nullptr));
    EXPECT_EQ(FILE_ERROR_OS, error);
}

TEST_F(RtlFileArchive, ProgrammingErrorsAreFatal) {
    FakeArchivePut(C(m_old), 50, 0, "x");
    HFile file = FileOpenId(50, FILE_OPEN_READ, nullptr);
    ASSERT_NE(nullptr, file);
    // An OS file's handle where an archive belongs.
    FakeStandalonePut(Cwd() + u"/plain.txt", "p");
    HFile plain = FileOpen(u"plain.txt", FILE_OPEN_READ, nullptr);
    ASSERT_NE(nullptr, plain);
    EXPECT_DEATH(FileIdExists(plain, 50, 0), "m_archive");
    HandleClose(plain);
    // More rights than the archive was opened with.
    EXPECT_DEATH(FileOpenIdEx(m_old, 50, 0, FILE_OPEN_WRITE, nullptr),
                 "!\\(flags & \\(FILE_OPEN_READ \\| FILE_OPEN_WRITE\\) & ~source.m_flags\\)");
    EXPECT_DEATH(FileOpenId(0, FILE_OPEN_READ, nullptr), "fileId");
    wchar path[FILE_ID_PATH_CHARS];
    FileIdToPath(3, path);
    EXPECT_DEATH(FileArchiveOpen(path, 0, nullptr, nullptr), "!ExtractArchiveFileId");
    HandleClose(file);
}

}  // namespace
