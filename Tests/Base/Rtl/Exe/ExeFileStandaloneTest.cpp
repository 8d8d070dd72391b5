// Standalone files over real files: whole reads shared by openers, whole
// writes through the queue with and without the safe update, deleting.
#include <gtest/gtest.h>

#include <string>

#include "ExeFileTestUtil.h"

namespace {

// Each test keeps to the one path f.bin, and the file layer shares an open file by its path, so a
// file has to be fully let go before the next open can count as a fresh one.
class ExeFileStandaloneTest : public ExeFileTestDir {
protected:
    ExeFileStandalone* Open(u32 flags, u32* error = nullptr) {
        u32 dummy = 0;
        return ExeFileStandaloneOpen(Path("f.bin").c_str(), flags, error ? error : &dummy);
    }
    // A release alone does not say the bytes are on disk, since a queued write can outlast it.
    // Passing false probes the path as an archive, the other kind, which is refused with
    // FILE_ERROR_IN_USE for as long as the standalone file is still held.
    void Close(ExeFileStandalone* file) {
        ExeFileStandaloneRelease(file);
        ASSERT_TRUE(ExeFileTestWaitGone(Path("f.bin"), false));
    }
    // Waits for the bytes on disk to become want (writes end on their own).
    bool WaitFor(const std::string& want) {
        for (int i = 0; i < 5000; ++i) {
            if (Get("f.bin") == want)
                return true;
            ExeSleep(1);
        }
        return false;
    }
};

// Copies the bytes out before the unlock, after which the pointer must not be used. The byte just
// past the counted size is read too: the contents end in a zero that bytes leaves out, even for an
// empty file.
std::string Locked(ExeFileStandalone* file) {
    u32 bytes = 0;
    const char* data = (const char*)ExeFileStandaloneLockData(file, &bytes);
    std::string out(data, bytes);
    EXPECT_EQ(0, data[bytes]);
    ExeFileUnlockData(data);
    return out;
}

TEST_F(ExeFileStandaloneTest, ReadsWholeAndSharesByPath) {
    u32 error = 0;
    EXPECT_EQ(nullptr, Open(FILE_OPEN_READ, &error));
    EXPECT_EQ(FILE_ERROR_NOT_FOUND, error);

    const std::string bytes(200000, 'r');
    Put("f.bin", bytes);
    ExeFileStandalone* file = Open(FILE_OPEN_READ, &error);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(FILE_ERROR_NONE, error);
    ExeFileStandalone* again = Open(FILE_OPEN_READ);
    // The same pointer comes back, but each open counts, so both need a release of their own.
    EXPECT_EQ(file, again);
    EXPECT_EQ(200000u, ExeFileGetSize(file));
    EXPECT_EQ(bytes, Locked(again));
    EXPECT_TRUE(ExeFileStandaloneIsLoaded(file));
    ExeFileStandaloneRelease(again);
    Close(file);

    Put("f.bin", "");
    file = Open(FILE_OPEN_READ);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ("", Locked(file));
    Close(file);
}

TEST_F(ExeFileStandaloneTest, WritesReplaceTheWholeContents) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
        u32 safe;
        // Size on disk before the close. An unsafe shrink leaves the old tail there: "wxyz" over
        // "0123456789" reads "wxyz456789", 10 bytes, and is cut to 4 at the close.
        long long sizeWhileOpen;
    } cases[] = {
        {"grows safely", "abcd", "0123456789", 1, 10},
        {"shrinks safely", "0123456789", "wxyz", 1, 4},
        {"shrinks at close", "0123456789", "wxyz", 0, 10},
        {"grows", "ab", "0123456789", 0, 10},
        {"same size", "0123", "wxyz", 1, 4},
        {"emptied safely", "0123", "", 1, 0},
        {"from nothing", "", "new", 1, 3},
    };
    for (const Case& c : cases) {
        Put("f.bin", c.before);
        ExeFileStandalone* file = Open(FILE_OPEN_READ | FILE_OPEN_WRITE);
        ASSERT_NE(nullptr, file) << c.name;
        ExeFileStandaloneWrite(file, c.after.data(), (u32)c.after.size(), c.safe);
        // Readers of the open file see the new contents at once.
        EXPECT_EQ(c.after, Locked(file)) << c.name;
        std::string onDisk = c.after;
        if (c.sizeWhileOpen > (long long)c.after.size())
            onDisk += c.before.substr(c.after.size());
        EXPECT_TRUE(WaitFor(onDisk)) << c.name;
        EXPECT_EQ(c.sizeWhileOpen, Size("f.bin")) << c.name;
        Close(file);
        EXPECT_EQ(c.after, Get("f.bin")) << c.name;
    }
}

TEST_F(ExeFileStandaloneTest, WritesInQuickSuccessionKeepTheLast) {
    ExeFileStandalone* file = Open(FILE_OPEN_WRITE);
    ASSERT_NE(nullptr, file);
    std::string last;
    for (int i = 0; i < 50; ++i) {
        // Sizes run from 1000 to 6982 bytes. The last write, i = 49, is a safe one of 1000 bytes
        // of 'x', so a tail left by a longer one before it would show.
        last = std::string(1000 + 997 * (i % 7), (char)('a' + i % 26));
        ExeFileStandaloneWrite(file, last.data(), (u32)last.size(), i % 2);
    }
    Close(file);
    EXPECT_EQ(last, Get("f.bin"));
}

TEST_F(ExeFileStandaloneTest, DeleteRefusesOpenFilesOnly) {
    ExeFileStandalone* file = Open(FILE_OPEN_WRITE);
    ASSERT_NE(nullptr, file);
    const std::string data(100000, 'd');
    ExeFileStandaloneWrite(file, data.data(), (u32)data.size(), 0);
    u32 error = 0;
    EXPECT_FALSE(ExeFileStandaloneDelete(Path("f.bin").c_str(), &error));
    EXPECT_EQ(FILE_ERROR_IN_USE, error);
    // Closed with its write maybe still on the way: the delete waits for it.
    ExeFileStandaloneRelease(file);
    EXPECT_TRUE(ExeFileStandaloneDelete(Path("f.bin").c_str(), &error));
    EXPECT_EQ(-1, Size("f.bin"));
    // Deleting a missing file gives FILE_ERROR_OS, while opening one gives FILE_ERROR_NOT_FOUND.
    EXPECT_FALSE(ExeFileStandaloneDelete(Path("f.bin").c_str(), &error));
    EXPECT_EQ(FILE_ERROR_OS, error);
}

}  // namespace
