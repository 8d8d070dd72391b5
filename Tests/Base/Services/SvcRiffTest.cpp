/*
 * Builds chunk files byte by byte and compares them with what the Riff functions read and write,
 * so the expected bytes never come from the writer under test. The layout is a five-byte header
 * (four signature bytes and a type), then chunks of id, size and data with no padding. Helpers
 * wrap the lock and unlock pairs, so a test can treat a chunk as a plain string. The tests go from
 * opening and round trips through damaged input, rewriting and appending to the misuse that must
 * be fatal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlTestFatal.h"
#include "Base/Services/Services.h"
#include "SvcTestLog.h"

namespace {

using Bytes = std::vector<u8>;

// Low byte first, whatever the host's byte order: 0x10 becomes 10 00 00 00.
void PutU32(Bytes* out, u32 value) {
    for (int i = 0; i < 4; ++i)
        out->push_back((u8)(value >> (8 * i)));
}

Bytes Header(u8 type) {
    return {'f', 'f', 'q', 'e', type};
}

// The size field counts the data alone, so "alpha" adds 13 bytes: 4 for the id, 4 for the size and
// 5 for the text.
void PutChunk(Bytes* out, u32 id, const std::string& data) {
    PutU32(out, id);
    PutU32(out, (u32)data.size());
    out->insert(out->end(), data.begin(), data.end());
}

// Starting bytes at 99 proves that a failed lock sets the size to 0 rather than leaving it alone.
// Only a successful lock is paired with an unlock, and the text is copied out before the lock is
// released.
std::string Chunk(HRiff riff, u32 id) {
    u32 bytes = 99;
    const void* data = RiffChunkLock(riff, id, &bytes);
    if (!data) {
        EXPECT_EQ(bytes, 0u);
        return "<none>";
    }
    std::string text((const char*)data, bytes);
    RiffChunkUnlock(riff, id);
    return text;
}

Bytes Write(HRiff riff) {
    TGrowArray<u8> out;
    RiffWrite(riff, &out);
    return Bytes(out.begin(), out.end());
}

// The write lock must hand over an empty array even if the chunk already had data, so a second
// write to the same id replaces the contents instead of extending them.
void WriteChunk(HRiff riff, u32 id, const std::string& data) {
    TGrowArray<u8>* array = RiffChunkWriteLock(riff, id);
    EXPECT_EQ(array->Count(), 0u);
    array->Append((const u8*)data.data(), (u32)data.size());
    RiffChunkWriteUnlock(riff, id);
}

}  // namespace

TEST(SvcRiff, GetTypeChecksSizeSignatureAndType) {
    struct Case {
        Bytes data;
        u32 type;
    } cases[] = {
        {Header(1), 1},       {Header(8), 8},          {Header(9), 0},           {Header(0), 0},
        {Header(255), 0},     {{'f', 'f', 'q', 'e'}, 0}, {{'F', 'f', 'q', 'e', 1}, 0}, {{}, 0},
    };
    for (const Case& c : cases) {
        // An empty vector's data() may be null, so the empty case passes a real address with size
        // 0.
        const u8 dummy = 0;
        EXPECT_EQ(RiffGetType((u32)c.data.size(), c.data.empty() ? &dummy : c.data.data()), c.type);
    }
}

TEST(SvcRiff, OpenRefusesABadHeaderWithALogLine) {
    const Bytes cases[] = {
        {}, {'f', 'f', 'q', 'e'}, {'f', 'f', 'q', 'f', 1}, {'F', 'f', 'q', 'e', 1, 0, 0, 0, 0, 0, 0, 0, 0},
        Header(9), Header(255),
    };
    for (const Bytes& c : cases) {
        SCOPED_TRACE(c.size());
        SvcLogCapture log;
        // Null is allowed here because the size is 0. Null with a nonzero size is fatal, as the
        // last test checks.
        EXPECT_EQ(RiffOpen(0, (u32)c.size(), c.empty() ? nullptr : c.data()), nullptr);
        const std::string bytes = std::to_string(c.size());
        // Widening char by char works because the text holds only ASCII digits.
        const std::u16string line = u"Riff: Not a chunk file (" + std::u16string(bytes.begin(), bytes.end()) + u" bytes)";
        EXPECT_EQ(log.Count(line, LOG_ERROR), 1u);
    }
    // A type byte of 0, which RiffGetType calls invalid, still opens.
    Bytes zero = Header(0);
    PutChunk(&zero, 1, "z");
    HRiff riff = RiffOpen(RIFF_FLAG_NO_COPY, (u32)zero.size(), zero.data());
    ASSERT_NE(riff, nullptr);
    EXPECT_EQ(Chunk(riff, 1), "z");
    HandleClose(riff);
}

TEST(SvcRiff, OpenAndWriteBackReproducesTheFile) {
    Bytes file = Header(3);
    PutChunk(&file, 0x10, "alpha");
    // The explicit length of 3 keeps the leading zero byte; without it the string would end there
    // and be empty.
    PutChunk(&file, 0x7, std::string("\0b\xff", 3));
    PutChunk(&file, 0xFFFFFFFF, std::string(1000, 'z'));
    // The casts give the list a single element type, which the loop needs to deduce it. Each mode
    // must read and write back the same bytes.
    for (u32 flags : {(u32)RIFF_FLAG_NO_COPY, 0u, (u32)(RIFF_FLAG_NO_COPY | RIFF_CREATE_WRITE)}) {
        HRiff riff = RiffOpen(flags, (u32)file.size(), file.data());
        EXPECT_EQ(Chunk(riff, 0x10), "alpha");
        EXPECT_EQ(Chunk(riff, 0x7), std::string("\0b\xff", 3));
        EXPECT_EQ(Chunk(riff, 0xFFFFFFFF), std::string(1000, 'z'));
        EXPECT_EQ(Chunk(riff, 0x11), "<none>");
        EXPECT_EQ(Write(riff), file);
        HandleClose(riff);
    }

    // Only a header: no chunks, and the same 5 bytes back.
    Bytes bare = Header(8);
    HRiff riff = RiffOpen(RIFF_FLAG_NO_COPY, 5, bare.data());
    EXPECT_EQ(Write(riff), bare);
    HandleClose(riff);
}

TEST(SvcRiff, CorruptTailsAreIgnoredAndEmptyChunksLogged) {
    Bytes file = Header(2);
    PutChunk(&file, 1, "one");
    PutChunk(&file, 2, "");  // dropped with a log line
    PutChunk(&file, 3, "three");
    PutChunk(&file, 1, "uno");  // replaces chunk 1 in its place
    Bytes good = file;
    PutU32(&file, 4);
    // The data would start at offset 56 of a 58-byte file. Added in 32 bits, 56 + 0xFFFFFFF0 wraps
    // to 40, which looks in range, so this also catches a bounds check that overflows.
    PutU32(&file, 0xFFFFFFF0);  // runs past the end: it and all after it are ignored
    file.insert(file.end(), {'x', 'y'});

    // Every cut of the buffer opens without reading past it.
    for (size_t size = 5; size <= file.size(); ++size) {
        // Each cut gets its own buffer of exactly that size, so a memory checker can notice a read
        // beyond it. Cuts start at 5 because anything shorter lacks a full header and would not
        // open.
        Bytes copy(file.begin(), file.begin() + (long)size);
        HRiff riff = RiffOpen(0, (u32)copy.size(), copy.data());
        const Bytes written = Write(riff);
        ASSERT_GE(written.size(), 5u);
        HandleClose(riff);
    }

    // Starts after the loop, since the longer cuts also contain the empty chunk and would add to
    // the count.
    SvcLogCapture log;
    HRiff riff = RiffOpen(0, (u32)file.size(), file.data());
    EXPECT_EQ(log.Count(u"Riff: Discarding zero byte chunk 2", LOG_PERF), 1u);
    EXPECT_EQ(Chunk(riff, 1), "uno");
    EXPECT_EQ(Chunk(riff, 2), "<none>");
    EXPECT_EQ(Chunk(riff, 3), "three");
    EXPECT_EQ(Chunk(riff, 4), "<none>");
    Bytes expected = Header(2);
    PutChunk(&expected, 1, "uno");
    PutChunk(&expected, 3, "three");
    EXPECT_EQ(Write(riff), expected);
    HandleClose(riff);
}

TEST(SvcRiff, BuildRewriteAndEmptyChunks) {
    HRiff riff = RiffCreate(5);
    WriteChunk(riff, 100, "first");
    WriteChunk(riff, 200, "");  // kept but never written
    WriteChunk(riff, 300, "third");
    WriteChunk(riff, 100, "FIRST, longer");  // keeps its place
    // Reading an empty chunk gives the same result as reading an id that was never added.
    EXPECT_EQ(Chunk(riff, 200), "<none>");
    Bytes expected = Header(5);
    PutChunk(&expected, 100, "FIRST, longer");
    PutChunk(&expected, 300, "third");
    EXPECT_EQ(Write(riff), expected);

    // The empty chunk can be written again; it stays in its first place.
    WriteChunk(riff, 200, "second");
    WriteChunk(riff, 400, "fourth");
    expected = Header(5);
    PutChunk(&expected, 100, "FIRST, longer");
    PutChunk(&expected, 200, "second");
    PutChunk(&expected, 300, "third");
    PutChunk(&expected, 400, "fourth");
    EXPECT_EQ(Write(riff), expected);

    // Appends to what the output already holds.
    TGrowArray<u8> out;
    // A byte placed beforehand shows whether the write clears the array or overwrites its start.
    out.Add(0xAA);
    RiffWrite(riff, &out);
    ASSERT_EQ(out.Count(), expected.size() + 1);
    EXPECT_EQ(out[0], 0xAA);
    EXPECT_EQ(Bytes(out.begin() + 1, out.end()), expected);
    HandleClose(riff);

    // A loaded file opened for writing rewrites a chunk in its place.
    riff = RiffOpen(RIFF_FLAG_NO_COPY | RIFF_CREATE_WRITE, (u32)expected.size(), expected.data());
    // The chunk shrinks from 5 bytes to 1, so chunk 400 must move up in the output with its
    // contents intact.
    WriteChunk(riff, 300, "3");
    Bytes rewritten = Header(5);
    PutChunk(&rewritten, 100, "FIRST, longer");
    PutChunk(&rewritten, 200, "second");
    PutChunk(&rewritten, 300, "3");
    PutChunk(&rewritten, 400, "fourth");
    EXPECT_EQ(Write(riff), rewritten);
    HandleClose(riff);
}

TEST(SvcRiff, AppendAddsChunksOnly) {
    Bytes file = Header(4);
    PutChunk(&file, 1, "kept");
    // Append mode accepts new ids only; write-locking chunk 1 here would be fatal.
    HRiff riff = RiffOpen(RIFF_FLAG_NO_COPY | RIFF_CREATE_APPEND, (u32)file.size(), file.data());
    WriteChunk(riff, 2, "added");
    Bytes expected = file;  // the file's own buffer must stay as it is
    PutChunk(&expected, 2, "added");
    EXPECT_EQ(Write(riff), expected);
    HandleClose(riff);
}

// Each expected text is the condition that fails, so a case passes only if the intended check
// stops it and not some other one.
TEST(SvcRiffDeathTest, MisuseIsFatal) {
    Bytes file = Header(1);
    PutChunk(&file, 1, "data");
    EXPECT_FATAL(RiffCreate(0), "type != RIFF_TYPE_INVALID && type < RIFF_TYPES");
    EXPECT_FATAL(RiffCreate(9), "type != RIFF_TYPE_INVALID && type < RIFF_TYPES");
    EXPECT_FATAL(RiffOpen(0, 5, nullptr), "data || !dataBytes");
    EXPECT_FATAL(RiffChunkWriteLock(RiffOpen(RIFF_FLAG_NO_COPY, (u32)file.size(), file.data()), 1),
                 "riff->flags & (RIFF_CREATE_WRITE | RIFF_CREATE_APPEND)");
    // The read lock is deliberately left held: a chunk can't be rewritten while a reader may still
    // hold its data pointer.
    EXPECT_FATAL(
        {
            HRiff riff = RiffOpen(RIFF_FLAG_NO_COPY | RIFF_CREATE_WRITE, (u32)file.size(), file.data());
            u32 bytes;
            RiffChunkLock(riff, 1, &bytes);
            RiffChunkWriteLock(riff, 1);
        },
        "!chunk->readLock");
    // The reverse order: a chunk can't be read until its write lock is released.
    EXPECT_FATAL(
        {
            HRiff riff = RiffCreate(1);
            RiffChunkWriteLock(riff, 1);
            u32 bytes;
            RiffChunkLock(riff, 1, &bytes);
        },
        "!(chunk->flags & CHUNK_FLAG_WRITE_LOCK)");
    EXPECT_FATAL(RiffChunkUnlock(RiffCreate(1), 7), "chunk");
    // Chunk 1 came from the file, so append mode refuses to open it for writing.
    EXPECT_FATAL(RiffChunkWriteLock(RiffOpen(RIFF_FLAG_NO_COPY | RIFF_CREATE_APPEND, (u32)file.size(), file.data()), 1),
                 "!(riff->flags & RIFF_CREATE_APPEND)");
    EXPECT_FATAL(RiffWrite(nullptr, nullptr), "riff");
}
