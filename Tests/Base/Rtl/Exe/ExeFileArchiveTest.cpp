// The file layer over real archive files: opening and its errors, streams
// written and read back (compressed, stored, empty), the open flags, links
// and deletes, reads racing writes, truncation at close and damaged streams.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Base/Compress/Compress.h"
#include "Base/Rtl/RtlLog.h"
#include "ExeFileInt.h"
#include "ExeFileTestUtil.h"
#include "Tests/Base/Services/SvcTestLog.h"

namespace {

class ExeFileArchiveTest : public ExeFileTestDir {
protected:
    ExeFileArchive* Open(u32 flags, u32* error = nullptr) {
        u32 dummy = 0;
        return ExeFileArchiveOpen(Path("a.dat").c_str(), flags, ExeFileArchiveOpenParams{error ? error : &dummy, nullptr});
    }
    void Close(ExeFileArchive* archive) {
        ExeFileArchiveRelease(archive);
        ASSERT_TRUE(ExeFileTestWaitGone(Path("a.dat"), true));
    }
};

void Write(ExeFileArchive* archive, u32 fileId, u32 stream, const std::string& data, u32 flags = 0) {
    u32 opened = 0;
    ExeFileWrite(archive, fileId, stream, data.data(), (u32)data.size(), flags, &opened);
    EXPECT_EQ(1u, opened);
    ExeFileClose(archive, fileId, stream, &opened);
}

// The stream's decoded contents; "<missing>" when it cannot be opened.
std::string Read(ExeFileArchive* archive, u32 fileId, u32 stream = 0) {
    std::string out;
    return ExeFileTestRead(archive, fileId, stream, &out) ? out : "<missing>";
}

std::string Text(u32 bytes) {
    std::string out;
    while (out.size() < bytes)
        out += "the archive keeps every committed file; ";
    out.resize(bytes);
    return out;
}

std::vector<ExeArchiveRecord> Records(ExeFileArchive* archive) {
    TGrowArray<ExeArchiveRecord> records;
    ExeFileEnumerate(archive, &records);
    return std::vector<ExeArchiveRecord>(records.begin(), records.end());
}

std::u16string Drain(LogQueue* queue) {
    std::u16string logged;
    int severity = 0;
    while (const wchar* text = LogQueueGet(queue, &severity))
        logged += std::u16string(text) + u"\n";
    return logged;
}

TEST_F(ExeFileArchiveTest, OpenErrorsAndNewArchives) {
    u32 error = 0;
    EXPECT_EQ(nullptr, Open(FILE_OPEN_READ, &error));
    EXPECT_EQ(FILE_ERROR_NOT_FOUND, error);

    // Too short to be an archive: refused for reading, made anew for writing.
    Put("a.dat", std::string(31, 'x'));
    EXPECT_EQ(nullptr, Open(FILE_OPEN_READ, &error));
    EXPECT_EQ(FILE_ERROR_NOT_ARCHIVE, error);
    ExeFileArchive* archive = Open(FILE_OPEN_WRITE, &error);
    ASSERT_NE(nullptr, archive);
    EXPECT_EQ(FILE_ERROR_NONE, error);

    // Openers share it; the same path as a standalone file is refused.
    ExeFileArchive* again = Open(FILE_OPEN_READ, &error);
    EXPECT_EQ(archive, again);
    ExeFileArchiveRelease(again);
    EXPECT_EQ(nullptr, ExeFileStandaloneOpen(Path("a.dat").c_str(), FILE_OPEN_READ, &error));
    EXPECT_EQ(FILE_ERROR_IN_USE, error);
    EXPECT_FALSE(ExeFileStandaloneDelete(Path("a.dat").c_str(), &error));
    EXPECT_EQ(FILE_ERROR_IN_USE, error);
    EXPECT_GT(ExeFileArchiveGetTime(archive), EXE_FILETIME_UNIX_EPOCH);
    Close(archive);
    EXPECT_EQ(512 + 16 * 24, Size("a.dat"));  // the header's block, then the first MFT

    // A new file is private.
    archive = ExeFileArchiveOpen(Path("b.dat").c_str(), FILE_OPEN_WRITE, ExeFileArchiveOpenParams{&error, nullptr});
    ASSERT_NE(nullptr, archive);
    ExeFileArchiveRelease(archive);
    ASSERT_TRUE(ExeFileTestWaitGone(Path("b.dat"), true));
    struct stat st;
    ASSERT_EQ(0, stat(Native("b.dat").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);

    // And the other way round.
    ExeFileStandalone* file = ExeFileStandaloneOpen(Path("a.dat").c_str(), FILE_OPEN_READ, &error);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(nullptr, Open(FILE_OPEN_READ, &error));
    EXPECT_EQ(FILE_ERROR_IN_USE, error);
    ExeFileStandaloneRelease(file);
}

// A link planted in the archive's place, to a file where anyone may write, or
// a folder others may write to: the archive and the files beside it are
// refused with a log line, and nothing is written through the link.
TEST_F(ExeFileArchiveTest, NeverWrittenThroughALinkOrIntoAFolderOthersMayWrite) {
    const std::string shared = Native("shared");
    ASSERT_EQ(0, mkdir(shared.c_str(), 0700));
    ASSERT_EQ(0, chmod(shared.c_str(), 01777));
    Put("shared/target.dat", "keep");
    ASSERT_EQ(0, symlink((shared + "/target.dat").c_str(), Native("a.dat").c_str()));
    ASSERT_EQ(0, symlink((shared + "/target.dat").c_str(), Native("b.txt").c_str()));
    const struct {
        const char* name;
        bool archive;
        const char16_t* logged;
    } cases[] = {
        {"a.dat", true, u"a.dat refused: it is a symbolic link"},
        {"b.txt", false, u"b.txt refused: it is a symbolic link"},
        {"shared/c.dat", true, u"/shared belongs to another user or others may write to it"},
        {"shared/d.txt", false, u"/shared belongs to another user or others may write to it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogQueue* queue = LogQueueCreate(0);
        u32 error = 0;
        if (c.archive) {
            EXPECT_EQ(nullptr, ExeFileArchiveOpen(Path(c.name).c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE,
                                                  ExeFileArchiveOpenParams{&error, nullptr}));
        } else {
            EXPECT_EQ(nullptr, ExeFileStandaloneOpen(Path(c.name).c_str(), FILE_OPEN_WRITE, &error));
        }
        EXPECT_NE(FILE_ERROR_NONE, error);
        EXPECT_NE(std::u16string::npos, Drain(queue).find(c.logged));
        LogQueueDestroy(queue);
    }
    EXPECT_EQ("keep", Get("shared/target.dat"));
    EXPECT_EQ(-1, Size("shared/c.dat"));
    EXPECT_EQ(-1, Size("shared/d.txt"));
    struct stat st;
    ASSERT_EQ(0, lstat(Native("a.dat").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // Reading needs no private folder: a read-only open of the shared folder's file still works.
    Put("shared/e.txt", "read me");
    u32 error = 0;
    ExeFileStandalone* reader = ExeFileStandaloneOpen(Path("shared/e.txt").c_str(), FILE_OPEN_READ, &error);
    ASSERT_NE(nullptr, reader);
    ExeFileStandaloneRelease(reader);
}

TEST_F(ExeFileArchiveTest, StreamsRoundTripInEveryStoredForm) {
    struct Case {
        u32 fileId;
        u32 stream;
        std::string data;
        u32 flags;
        bool compressed;
    };
    const Case cases[] = {
        {1, 0, "", 0, false},
        {2, 0, "x", 0, false},
        {3, 0, ExeFileTestRandom(100, 1), 0, false},            // compression would not save
        {4, 0, Text(65536), 0, true},
        {5, 0, Text(65536), FILE_WRITE_UNCOMPRESSED, false},
        {6, 255, Text(3000), 0, true},                // two streams of one file
        {6, 0, ExeFileTestRandom(5000, 2), 0, false},
        {7, 0, ExeFileTestRandom(700000, 3), 0, false},           // many blocks
    };
    ExeFileArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_NE(nullptr, archive);
    for (const Case& c : cases)
        Write(archive, c.fileId, c.stream, c.data, c.flags);
    // Read back at once, while the writes may still be on their way.
    for (const Case& c : cases)
        EXPECT_EQ(c.data, Read(archive, c.fileId, c.stream)) << c.fileId;
    Close(archive);

    archive = Open(FILE_OPEN_READ);
    ASSERT_NE(nullptr, archive);
    for (const Case& c : cases) {
        EXPECT_TRUE(ExeFileFind(archive, c.fileId, c.stream)) << c.fileId;
        EXPECT_EQ(c.data, Read(archive, c.fileId, c.stream)) << c.fileId;
    }
    EXPECT_FALSE(ExeFileFind(archive, 6, 1));
    EXPECT_FALSE(ExeFileFind(archive, 8, 0));
    for (const ExeArchiveRecord& r : Records(archive)) {
        for (const Case& c : cases) {
            if (c.fileId != r.highestId || c.stream != r.stream)
                continue;
            if (c.compressed)
                EXPECT_LT(r.bytes, c.data.size()) << c.fileId;
            else
                EXPECT_EQ(c.data.size(), r.bytes) << c.fileId;
        }
    }
    // A compressed stream is decoded once: later locks get the same data.
    u32 opened = 0;
    ASSERT_TRUE(ExeFileOpen(archive, 4, ExeFileOpenParams{0, FILE_OPEN_READ, &opened}));
    u32 bytes = 0;
    const void* first = ExeFileLockData(archive, 4, 0, &bytes);
    const void* second = ExeFileLockData(archive, 4, 0, &bytes);
    EXPECT_EQ(first, second);
    EXPECT_EQ(0, ((const char*)first)[bytes]);  // a wide terminator behind the data
    EXPECT_EQ(0, ((const char*)first)[bytes + 1]);
    EXPECT_TRUE(ExeFileIsLoaded(archive, 4, 0));
    ExeFileUnlockData(first);
    ExeFileUnlockData(second);
    ExeFileClose(archive, 4, 0, &opened);
    EXPECT_EQ(0u, opened);
    Close(archive);
}

TEST_F(ExeFileArchiveTest, OpenFlags) {
    ExeFileArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_NE(nullptr, archive);
    Write(archive, 1, 0, "present");
    struct Case {
        u32 fileId;
        u32 flags;
        bool result;
        u32 opened;
    } cases[] = {
        {1, 0, true, 0},                               // existence only
        {2, 0, false, 0},
        {1, FILE_OPEN_READ, true, 1},
        {2, FILE_OPEN_READ, false, 0},
        {2, FILE_OPEN_READ | FILE_OPEN_WRITE, true, 0},  // about to be written
        {1, FILE_OPEN_READ | FILE_OPEN_WRITE, true, 1},
        {2, FILE_OPEN_WRITE, true, 0},
    };
    for (const Case& c : cases) {
        u32 opened = 0;
        EXPECT_EQ(c.result, ExeFileOpen(archive, c.fileId, ExeFileOpenParams{0, c.flags, &opened}))
            << c.fileId << " " << c.flags;
        EXPECT_EQ(c.opened, opened) << c.fileId << " " << c.flags;
        ExeFileClose(archive, c.fileId, 0, &opened);
    }
    Close(archive);
}

TEST_F(ExeFileArchiveTest, LinksAndDeletes) {
    ExeFileArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_NE(nullptr, archive);
    Write(archive, 10, 0, "ten");
    Write(archive, 10, 3, "ten-3");
    EXPECT_TRUE(ExeFileLink(archive, 12, 10));
    EXPECT_FALSE(ExeFileLink(archive, 13, 11));
    u32 low = 0, high = 0;
    EXPECT_TRUE(ExeFileGetIdRange(archive, 12, &low, &high));
    EXPECT_EQ(10u, low);
    EXPECT_EQ(12u, high);
    EXPECT_EQ("ten-3", Read(archive, 12, 3));

    // A stream open while its file goes is still closed cleanly, and a new
    // file under the same id is not mistaken for it.
    u32 opened = 0;
    ASSERT_TRUE(ExeFileOpen(archive, 12, ExeFileOpenParams{0, FILE_OPEN_READ, &opened}));
    EXPECT_TRUE(ExeFileDelete(archive, 10));
    EXPECT_TRUE(ExeFileDelete(archive, 12));
    EXPECT_FALSE(ExeFileDelete(archive, 12));
    EXPECT_FALSE(ExeFileFind(archive, 10, 0));
    Write(archive, 12, 0, "new twelve");
    EXPECT_EQ("new twelve", Read(archive, 12));
    u32 bytes = 0;
    const char* data = (const char*)ExeFileLockData(archive, 12, 0, &bytes);
    EXPECT_EQ("ten", std::string(data, bytes));
    ExeFileUnlockData(data);
    ExeFileClose(archive, 12, 0, &opened);
    Close(archive);

    archive = Open(FILE_OPEN_READ);
    EXPECT_EQ("<missing>", Read(archive, 10));
    EXPECT_EQ("new twelve", Read(archive, 12));
    EXPECT_FALSE(ExeFileGetIdRange(archive, 10, &low, &high));
    Close(archive);
}

// A reader that finds a bad file asks to delete it; in an archive opened for
// reading the file stays, the archive's bytes too, and one line says why.
TEST_F(ExeFileArchiveTest, ADeleteInAnArchiveOpenedForReadingIsRefused) {
    ExeFileArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_NE(nullptr, archive);
    Write(archive, 10, 0, "ten");
    Close(archive);
    const long long size = Size("a.dat");
    archive = Open(FILE_OPEN_READ);
    ASSERT_NE(nullptr, archive);
    {
        SvcLogCapture log;
        EXPECT_FALSE(ExeFileDelete(archive, 10));
        EXPECT_EQ(1u, log.Total()) << log.Text();
        EXPECT_EQ(1u, log.Count(u"read-only", LOG_ERROR)) << log.Text();
    }
    EXPECT_EQ("ten", Read(archive, 10));
    Close(archive);
    EXPECT_EQ(size, Size("a.dat"));
    archive = Open(FILE_OPEN_READ);
    EXPECT_EQ("ten", Read(archive, 10));
    Close(archive);
}

TEST_F(ExeFileArchiveTest, StreamMovedAsideWhileItsWriteIsOutReadsWhole) {
    ExeFileArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_NE(nullptr, archive);
    LogQueue* queue = LogQueueCreate(0);
    // Large enough that the read would overtake the write: written, then
    // moved to a temporary id at once, its old id deleted, and read back.
    constexpr u32 TEMP = 0x80000000u;
    for (u32 round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        const std::string data = ExeFileTestRandom(8u << 20, round);
        Write(archive, round, 0, data, FILE_WRITE_UNCOMPRESSED);
        ASSERT_TRUE(ExeFileLink(archive, TEMP | round, round));
        ASSERT_TRUE(ExeFileDelete(archive, round));
        EXPECT_TRUE(Read(archive, TEMP | round) == data);
        EXPECT_TRUE(Read(archive, TEMP | round) == data);
    }
    Close(archive);
    EXPECT_EQ(std::u16string::npos, Drain(queue).find(u"is corrupt"));
    LogQueueDestroy(queue);

    archive = Open(FILE_OPEN_READ);
    EXPECT_TRUE(Read(archive, TEMP | 4) == ExeFileTestRandom(8u << 20, 4));
    EXPECT_EQ("<missing>", Read(archive, 4));
    Close(archive);
}

// A hold keeps changes for its release and leaves the auto-commit switch as
// its caller set it; what is not committed when the archive closes is gone
// when it opens again. (With the switch off, a release during the commit of
// the archive's creation leaves its changes for the next change of the
// switch: file 1 is not checked there.)
TEST_F(ExeFileArchiveTest, CommitHoldsAndTheSwitchAreApart) {
    struct Case {
        const char* name;
        u32 switchOn;
        bool releaseHold;
        const char* held;   // file 1, written under the hold; null: not checked
        const char* after;  // file 2, written after the release (or under the hold)
    };
    const Case cases[] = {
        {"released with the switch on, both commit", 1, true, "held", "after"},
        {"never released: nothing committed", 1, false, "<missing>", "<missing>"},
        {"released with the switch off, it stays off", 0, true, nullptr, "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExeFileArchive* archive = Open(FILE_OPEN_WRITE);
        ASSERT_NE(nullptr, archive);
        ExeFileArchiveSetCommit(archive, c.switchOn);
        ExeFileArchiveHoldCommit(archive, true);
        Write(archive, 1, 0, "held");
        if (c.releaseHold)
            ExeFileArchiveHoldCommit(archive, false);
        Write(archive, 2, 0, "after");
        Close(archive);
        archive = Open(FILE_OPEN_READ);
        ASSERT_NE(nullptr, archive);
        if (c.held) {
            EXPECT_EQ(c.held, Read(archive, 1));
        }
        EXPECT_EQ(c.after, Read(archive, 2));
        Close(archive);
        ASSERT_EQ(0, unlink(Native("a.dat").c_str()));
    }
}

TEST_F(ExeFileArchiveTest, ModifiedArchiveIsCutToItsEndAtClose) {
    ExeFileArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_NE(nullptr, archive);
    Write(archive, 1, 0, "small");
    Close(archive);
    const long long end = Size("a.dat");
    for (bool modify : {false, true}) {
        // Bytes past the logical end, as a writer that died may leave them.
        std::ofstream(Native("a.dat"), std::ios::binary | std::ios::app) << std::string(100000, 'z');
        const long long longer = Size("a.dat");
        archive = Open(FILE_OPEN_WRITE);
        ASSERT_NE(nullptr, archive);
        if (modify)
            Write(archive, 2, 0, "more");
        EXPECT_EQ("small", Read(archive, 1));
        Close(archive);
        if (modify)
            EXPECT_LT(Size("a.dat"), end + 4096);
        else
            EXPECT_EQ(longer, Size("a.dat"));
    }
    archive = Open(FILE_OPEN_READ);
    EXPECT_EQ("small", Read(archive, 1));
    EXPECT_EQ("more", Read(archive, 2));
    Close(archive);
}

TEST_F(ExeFileArchiveTest, DamagedStreamReadsEmptyAndIsRepairedAway) {
    ExeFileArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_NE(nullptr, archive);
    Write(archive, 7, 0, Text(600), FILE_WRITE_UNCOMPRESSED);
    Write(archive, 7, 2, "second stream");
    Write(archive, 8, 0, "intact");
    Close(archive);

    archive = Open(FILE_OPEN_READ);
    u64 offset = 0;
    for (const ExeArchiveRecord& r : Records(archive)) {
        if (r.highestId == 7 && r.stream == 0)
            offset = r.offset;
    }
    Close(archive);
    ASSERT_NE(0u, offset);
    const int fd = open(Native("a.dat").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(1, pwrite(fd, "#", 1, (off_t)offset + 100));
    close(fd);

    LogQueue* queue = LogQueueCreate(0);
    archive = Open(FILE_OPEN_WRITE);
    EXPECT_TRUE(ExeFileFind(archive, 7, 0));
    for (int lock = 0; lock < 2; ++lock) {
        u32 opened = 0;
        ASSERT_TRUE(ExeFileOpen(archive, 7, ExeFileOpenParams{0, FILE_OPEN_READ, &opened}));
        u32 bytes = 99;
        const void* data = ExeFileLockData(archive, 7, 0, &bytes);
        EXPECT_EQ(0u, bytes);
        ExeFileUnlockData(data);
        ExeFileClose(archive, 7, 0, &opened);
    }
    Close(archive);
    EXPECT_NE(std::u16string::npos, Drain(queue).find(u"File 0x7 stream 0x0 is corrupt"));
    LogQueueDestroy(queue);

    // The next open repairs: the whole damaged file goes, the others stay.
    archive = Open(FILE_OPEN_WRITE);
    EXPECT_FALSE(ExeFileFind(archive, 7, 0));
    EXPECT_FALSE(ExeFileFind(archive, 7, 2));
    EXPECT_EQ("intact", Read(archive, 8));
    Close(archive);
}

TEST_F(ExeFileArchiveTest, StoredTrailers) {
    auto stored = [](const std::string& payload, const std::string& trailer) {
        return std::make_pair(payload + trailer, (u32)trailer.size());
    };
    auto record = [](u16 length, u16 type, const std::string& data) {
        std::string out{(char)(length & 0xff), (char)(length >> 8), (char)(type & 0xff), (char)(type >> 8)};
        return out + data;
    };
    auto u32le = [](u32 v) { return std::string{(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)}; };
    const std::string text = Text(4000);
    std::string packed(text.size(), 0);
    u32 packedBytes = (u32)text.size();
    CmpCompress(text.data(), (u32)text.size(), packed.data(), &packedBytes, nullptr, 0, 0);
    ASSERT_LT(packedBytes, text.size());
    packed.resize(packedBytes);

    struct Case {
        const char* name;
        std::pair<std::string, u32> stored;
        std::string expected;  // empty: corrupt
    } cases[] = {
        {"no trailer", stored("plain", ""), "plain"},
        {"size record", stored(packed, record(8, 0x8001, u32le(4000))), text},
        {"skipped record first", stored(packed, record(6, 0x0002, "ab") + record(8, 0x8001, u32le(4000))), text},
        {"unknown record only", stored("plain", record(4, 0x0010, "")), "plain"},
        {"reserved type", stored("plain", record(4, 0x8002, "")), ""},
        {"size record too long", stored(packed, record(12, 0x8001, u32le(4000) + "abcd")), ""},
        {"record past the end", stored("plain", record(9, 0x0002, "ab")), ""},
        {"short head", stored("plain", "ab"), ""},
        {"size past the cap", stored(packed, record(8, 0x8001, u32le(FILE_MAX_STREAM_BYTES + 1))), ""},
        {"garbage payload", stored(ExeFileTestRandom(64, 5), record(8, 0x8001, u32le(4000))), ""},
    };
    ExeFileArchive* archive = Open(FILE_OPEN_WRITE);
    ASSERT_NE(nullptr, archive);
    u32 fileId = 100;
    for (const Case& c : cases) {
        CExeFileBuffer* buffer = ExeBufferCreate((u32)c.stored.first.size());
        std::memcpy(buffer->Data(), c.stored.first.data(), c.stored.first.size());
        buffer->extraBytes = c.stored.second;
        u32 opened = 0;
        ExeFileWriteStored(archive, ++fileId, 0, buffer, &opened);
        ExeFileClose(archive, fileId, 0, &opened);
    }
    Close(archive);
    // Read-only: damage is reported but no repair is asked for.
    archive = Open(FILE_OPEN_READ | FILE_OPEN_READ_ONLY);
    ASSERT_NE(nullptr, archive);
    fileId = 100;
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Read(archive, ++fileId)) << c.name;
    Close(archive);
    archive = Open(FILE_OPEN_WRITE);
    EXPECT_EQ("plain", Read(archive, 101));
    Close(archive);
}

TEST_F(ExeFileArchiveTest, CopyInstallsMissingFilesUnderTheirLowestAndHighestIds) {
    u32 error = 0;
    ExeFileArchive* source =
        ExeFileArchiveOpen(Path("s.dat").c_str(), FILE_OPEN_WRITE, ExeFileArchiveOpenParams{&error, nullptr});
    ASSERT_NE(nullptr, source);
    Write(source, 20, 0, Text(5000));
    Write(source, 20, 1, "one");
    Write(source, 20, 2, "two");
    EXPECT_TRUE(ExeFileLink(source, 25, 20));
    Write(source, 30, 0, "thirty");
    ExeFileArchive* dest = Open(FILE_OPEN_WRITE);
    ASSERT_NE(nullptr, dest);
    Write(dest, 30, 0, "kept");

    TGrowArray<ExeArchiveRecord> records;
    ExeFileEnumerate(source, &records);
    u32 canceled = 9;
    u32 calls = 0;
    ExeFileCopyArchive(source, dest, &records,
                       [](void* arg, u64, u64) -> u32 {
                           ++*(u32*)arg;
                           return 1;
                       },
                       &calls, &canceled);
    EXPECT_EQ(0u, canceled);
    EXPECT_EQ(3u, calls);
    ExeFileArchiveRelease(source);
    ASSERT_TRUE(ExeFileTestWaitGone(Path("s.dat"), true));
    Close(dest);

    dest = Open(FILE_OPEN_READ);
    EXPECT_EQ(Text(5000), Read(dest, 20, 0));
    EXPECT_EQ("one", Read(dest, 25, 1));
    EXPECT_EQ("two", Read(dest, 20, 2));
    EXPECT_EQ("kept", Read(dest, 30));
    EXPECT_FALSE(ExeFileFind(dest, 25 | FILE_ID_TEMP_BIT, 0));
    Close(dest);
}

}  // namespace
