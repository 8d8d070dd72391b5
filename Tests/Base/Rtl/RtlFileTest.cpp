// Names and ids, and OS files through the program's file-layer stand-in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"

TEST(RtlFile, IdNamesTable) {
    struct Case {
        u32 fileId;
        u32 stream;
        wchar c0, c1, c2;
    } cases[] = {
        {1, 0, 0x100, 0x100, 0},
        {256, 0, 0x1FF, 0x100, 0},
        {65280, 0, 0xFFFF, 0x100, 0},
        {65281, 0, 0x100, 0x101, 0},
        {FILE_ID_MAX, 0, 0xFFFF, 0x24F, 0},
        {0x10034AD, 0x7, 0x36AC, 0x201, 0x107},  // the text files' ids
        {0x6587 - 0xFF, 0, 0x6587, 0x100, 0},  // the low character may be any
        {7, 0x105, 0x106, 0x100, 0x105},
        {7, 0x100, 0x106, 0x100, 0},  // a zero stream byte adds no character
        {7, 0xFF, 0x106, 0x100, 0x1FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileId);
        wchar path[FILE_ID_PATH_CHARS];
        memset(path, 0xAB, sizeof(path));
        FileIdStreamToPath(c.fileId, c.stream, path);
        EXPECT_EQ(c.c0, path[0]);
        EXPECT_EQ(c.c1, path[1]);
        EXPECT_EQ(c.c2, path[2]);
        if (c.c2) {
            EXPECT_EQ(0, path[3]);
        }
        u32 stream = 99;
        EXPECT_EQ(c.fileId, ExtractArchiveFileId(path, &stream));
        EXPECT_EQ(c.stream & 0xff, stream);
        EXPECT_EQ(c.fileId, ExtractArchiveFileId(path, nullptr));
        if (!(c.stream & 0xff)) {
            wchar plain[FILE_ID_PATH_CHARS];
            FileIdToPath(c.fileId, plain);
            EXPECT_EQ(0, memcmp(plain, path, 3 * sizeof(wchar)));
        }
    }
}

TEST(RtlFile, OrdinaryPathsAreNotIdNames) {
    const wchar* notIds[] = {
        u"", u"a", u"file.txt", u"\u0100", u"\u0100\u00ff", u"\u00ff\u0100",
        u"\u0100\u0100\u00ff", u"\u0100\u0100\u0101\u0101", u"\u0100\u0100x",
        // Names in other scripts: the high character stays below 0x250, the stream one below 0x200.
        u"\u6587\u4ef6", u"\u8868\u5355", u"\u8868\u5355\u540d", u"\u0444\u0430", u"\u03a9\u03bc",
        u"\u0100\u0250", u"\u0100\uffff", u"\u0100\u0100\u0200", u"\u0100\u024f\uffff",
        u"\u0100\u0100\u0100",  // a stream character is written only for a stream byte
    };
    for (const wchar* path : notIds) {
        u32 stream = 99;
        EXPECT_EQ(0u, ExtractArchiveFileId(path, &stream));
        EXPECT_EQ(0u, stream);
    }
}

TEST(RtlFileDeathTest, IdNameAsserts) {
    wchar path[FILE_ID_PATH_CHARS];
    EXPECT_DEATH(FileIdToPath(0, path), "fileId");
    EXPECT_DEATH(FileIdToPath(FILE_ID_MAX + 1, path), "fileId <= FILE_ID_MAX");
    EXPECT_DEATH(ExtractArchiveFileId(nullptr, nullptr), "data");
}

namespace {
class RtlFileOs : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[4096];
        snprintf(tmpl, sizeof(tmpl), "%s/fileXXXXXX", getenv("HOME"));
        ASSERT_TRUE(mkdtemp(tmpl));
        m_root = tmpl;
        ASSERT_TRUE(getcwd(m_saved, sizeof(m_saved)));
        ASSERT_EQ(0, chdir(m_root.c_str()));
    }
    void TearDown() override {
        ASSERT_EQ(0, chdir(m_saved));
        const std::string cmd = "rm -rf '" + m_root + "'";
        ASSERT_EQ(0, system(cmd.c_str()));
    }
    void Put(const char* name, const std::string& bytes) {
        const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ((ssize_t)bytes.size(), write(fd, bytes.data(), bytes.size()));
        close(fd);
    }
    std::string m_root;
    char m_saved[4096];
};

std::u16string LockedText(HFile file) {
    u32 bytes = 0;
    wchar* text = FileLockText(file, &bytes);
    std::u16string out(text, bytes / sizeof(wchar));
    FileUnlockData(file, text);
    return out;
}

TEST_F(RtlFileOs, ReadsRelativePathsFromTheCurrentFolder) {
    Put("data.bin", std::string("\x01\x02\x00\x03", 4));
    u32 error = 99;
    HFile file = FileOpen(u"data.bin", FILE_OPEN_READ, &error);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(0u, error);
    u32 bytes = 0;
    const u8* data = (const u8*)FileLockData(file, &bytes);
    // The lock waited for the read that the open started.
    EXPECT_TRUE(FileIsLoaded(file));
    ASSERT_EQ(4u, bytes);
    EXPECT_EQ(0, memcmp(data, "\x01\x02\x00\x03", 4));
    // Two openers share the data; each lock is counted on its own handle.
    HFile again = FileOpen(u"./sub/../data.bin", FILE_OPEN_READ, nullptr);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(FileGetContainer(file), FileGetContainer(again));
    HandleClose(again);
    FileUnlockData(file, data);
    EXPECT_GT(FileGetTime(file), 116444736000000000ull);
    HandleClose(file);

    EXPECT_EQ(nullptr, FileOpen(u"missing.bin", FILE_OPEN_READ, &error));
    EXPECT_EQ(FILE_ERROR_NOT_FOUND, error);
}

TEST_F(RtlFileOs, TextInEveryEncoding) {
    struct Case {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"h\xc3\xa9!", u"\ufeffh\u00e9!"},
        {std::string("\xff\xfe" "A\0B\0", 6), u"\ufeffAB"},
        {std::string("\xfe\xff\0A\0B", 6), u"\ufeffAB"},
        {"", u"\ufeff"},
    };
    for (const Case& c : cases) {
        Put("t.txt", c.bytes);
        HFile file = FileOpen(u"t.txt", FILE_OPEN_READ, nullptr);
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(c.text, LockedText(file));
        HandleClose(file);
    }
}

TEST_F(RtlFileOs, WriteCreatesAPrivateFileAndDeleteRemovesIt) {
    HFile file = FileOpen(u"out.dat", FILE_OPEN_WRITE, nullptr);
    ASSERT_NE(nullptr, file);
    FileWrite(file, "abc", 3);
    u32 error = 0;
    // The file layer holds the path open: no delete yet.
    EXPECT_FALSE(FileDelete(u"out.dat", &error));
    EXPECT_EQ(FILE_ERROR_IN_USE, error);
    HandleClose(file);
    // The write goes to disk after the close.
    struct stat st;
    for (int i = 0; i < 5000 && (stat("out.dat", &st) || st.st_size != 3); ++i)
        usleep(1000);
    ASSERT_EQ(0, stat("out.dat", &st));
    EXPECT_EQ(3, st.st_size);
    EXPECT_EQ(0600u, st.st_mode & 0777);
    EXPECT_TRUE(FileDelete(u"out.dat", &error));
    EXPECT_FALSE(FileDelete(u"out.dat", &error));
    EXPECT_EQ(FILE_ERROR_OS, error);
}

TEST_F(RtlFileOs, MissingArchiveIsNotFound) {
    u32 error = 0;
    EXPECT_EQ(nullptr, FileArchiveOpen(u"Ov.dat", FILE_OPEN_READ, &error, nullptr));
    EXPECT_EQ(FILE_ERROR_NOT_FOUND, error);
}

TEST_F(RtlFileOs, NonLatinShortNamesAreOsFiles) {
    // UTF-8 names on disk of the same two and three characters.
    Put("\xe6\x96\x87\xe4\xbb\xb6", "two");
    Put("\xe8\xa1\xa8\xe5\x8d\x95\xe5\x90\x8d", "three");
    struct Case {
        const wchar* path;
        const char* data;
    } cases[] = {{u"\u6587\u4ef6", "two"}, {u"\u8868\u5355\u540d", "three"}};
    for (const Case& c : cases) {
        u32 error = 99;
        HFile file = FileOpen(c.path, FILE_OPEN_READ, &error);
        ASSERT_NE(nullptr, file) << c.data;
        EXPECT_EQ(0u, error);
        u32 bytes = 0;
        const char* data = (const char*)FileLockData(file, &bytes);
        EXPECT_EQ(c.data, std::string(data, bytes));
        FileUnlockData(file, data);
        HandleClose(file);
    }
}

TEST_F(RtlFileOs, IdsWithoutAnArchiveMissWithALogLine) {
    wchar path[FILE_ID_PATH_CHARS];
    FileIdStreamToPath(3, 0x105, path);
    LogQueue* queue = LogQueueCreate(0);
    u32 error = 0;
    EXPECT_EQ(nullptr, FileOpen(path, FILE_OPEN_READ, &error));
    EXPECT_EQ(FILE_ERROR_NOT_FOUND, error);
    EXPECT_EQ(nullptr, FileOpenId(4, FILE_OPEN_WRITE, &error));
    EXPECT_EQ(FILE_ERROR_NOT_FOUND, error);
    EXPECT_FALSE(FileExistsPath(nullptr, path));
    EXPECT_FALSE(FileIdExists(nullptr, 5, 0));
    u32 low = 9, high = 9;
    EXPECT_FALSE(FileGetIdRange(nullptr, 6, &low, &high));
    EXPECT_EQ(0u, low + high);
    EXPECT_FALSE(FileDeleteId(nullptr, 7));
    FileIdToPath(8, path);
    EXPECT_FALSE(FileDelete(path, &error));
    EXPECT_EQ(FILE_ERROR_NOT_FOUND, error);
    // Ids come from data: after the first few lines the rest are counted.
    LogThrottleFlush();
    std::u16string logged;
    int severity = 0;
    while (const wchar* text = LogQueueGet(queue, &severity))
        logged += std::u16string(text) + u"\n";
    LogQueueDestroy(queue);
    static_assert(LOG_THROTTLE_LINES == 3);
    EXPECT_EQ(logged,
              u"File: No archive is open for file 0x000003\n"
              u"File: No archive is open for file 0x000004\n"
              u"File: No archive is open for file 0x000005\n"
              u"Log: 4 more lines like \"File: No archive is open for file 0x000003\" were not logged\n");
}

TEST_F(RtlFileOs, ReadRightsAreAsserted) {
    HFile file = FileOpen(u"w.dat", FILE_OPEN_WRITE, nullptr);
    ASSERT_NE(nullptr, file);
    u32 bytes;
    EXPECT_DEATH(FileLockData(file, &bytes), "m_flags & FILE_OPEN_READ");
    EXPECT_DEATH(FileLockData(file, nullptr), "bytes");
    EXPECT_DEATH(FileWrite(file, nullptr, 0), "buffer");
    EXPECT_DEATH(FileOpen(nullptr, 0, nullptr), "path");
    HandleClose(file);
    Put("r.dat", "x");
    file = FileOpen(u"r.dat", FILE_OPEN_READ, nullptr);
    EXPECT_DEATH(FileWrite(file, "x", 1), "m_flags & FILE_OPEN_WRITE");
    // Closing while data is locked is fatal.
    EXPECT_DEATH(
        {
            FileLockData(file, &bytes);
            HandleClose(file);
        },
        "!m_lockCount");
    HandleClose(file);
}

}  // namespace
