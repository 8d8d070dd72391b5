/*
 * Pins down the stored layout of an archive and the rules for opening one, on archives held in
 * memory. Some tests write through the engine, close, and read the header, entries and directory
 * back from the raw bytes. Others alter the bytes or the access first and check whether Open
 * accepts the result. BuildEmpty lays out an archive by hand, which allows block sizes and header
 * values that the engine does not give a new archive.
 */
#include <gtest/gtest.h>

#include "Base/Rtl/Exe/ExeArchiveMemFile.h"

namespace {

// A minimal valid archive with any block size: header in block 0, an empty
// 16-entry MFT in block 1.
ExeMemFile BuildEmpty(u32 blockSize) {
    ExeMemFile f;
    // With blocks smaller than the header, block 1 would overlap it, so the MFT starts right
    // behind the header: offset 32 for block size 1, but 512 for block size 512.
    u64 mftOffset = blockSize < ARCHIVE_HEADER_BYTES ? ARCHIVE_HEADER_BYTES : blockSize;
    f.bytes.assign(mftOffset + MFT_MIN_BYTES, 0);
    f.SetHeader({ExeArchiveSignature(), ARCHIVE_HEADER_BYTES, blockSize, 0, mftOffset, MFT_MIN_BYTES, 0});
    std::vector<ExeArchiveEntry> mft(INDEX_FIRST_FILE);
    mft[0].crc = 1;
    for (u32 i = INDEX_HEADER; i <= INDEX_MFT; ++i)
        mft[i].flags = FLAGS_RESERVED_ENTRY;
    mft[INDEX_HEADER].size = ARCHIVE_HEADER_BYTES;
    // The MFT describes itself, so its place and size must be set before SetMft, which fills in
    // this entry's checksum.
    mft[INDEX_MFT].offset = mftOffset;
    mft[INDEX_MFT].size = MFT_MIN_BYTES;
    f.SetMft(mft);
    return f;
}

TEST(ExeArchiveFormat, NewArchiveIsTwoBlocks) {
    // Both sizes are below the 32-byte header, so the bytes cannot be an archive: opening fails
    // without create, and with it the old content is discarded.
    for (u32 size : {0u, 31u}) {
        SCOPED_TRACE(size);
        ExeMemFile none;
        none.bytes.assign(size, 0x5A);
        EXPECT_EQ(none.Open(false), nullptr);

        ExeMemFile f;
        f.bytes.assign(size, 0x5A);
        ASSERT_NE(f.Open(true), nullptr);
        f.Close();
        // One 512-byte block for the header and one for the MFT, of which 16 entries of 24 bytes
        // use 384.
        ASSERT_EQ(f.bytes.size(), 1024u);
        ExeArchiveHeader h = f.Header();
        EXPECT_EQ(h.signature, 0x1A465133u);
        EXPECT_EQ(h.headerBytes, 32u);
        EXPECT_EQ(h.blockSize, 512u);
        EXPECT_EQ(h.mftOffset, 512u);
        EXPECT_EQ(h.mftBytes, 384u);
        EXPECT_EQ(h.headerFlags, 0u);
        std::vector<ExeArchiveEntry> mft = f.Mft();
        EXPECT_EQ(mft[0].crc, 1u);  // sequence
        EXPECT_EQ(mft[INDEX_DIRECTORY].size, 0u);
        EXPECT_EQ(mft[INDEX_DIRECTORY].offset, 0u);
        EXPECT_EQ(mft[INDEX_DIRECTORY].crc, 0u);
        for (u32 i = 4; i < INDEX_FIRST_FILE; ++i)
            EXPECT_EQ(mft[i].flags | mft[i].size | mft[i].offset, 0u);
        EXPECT_NE(f.Open(false), nullptr);
        f.Close();
    }
}

// Accepted sizes are powers of two from 1 to 65536. 768 is no power of two, and 131072 is the
// first power of two that is too large.
TEST(ExeArchiveFormat, BlockSizes) {
    struct Case {
        u32 blockSize;
        bool archive;
    } cases[] = {{1, true}, {2, true}, {512, true}, {4096, true}, {65536, true},
                 {0, false}, {768, false}, {131072, false}, {0x80000000u, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockSize);
        // A size that must be refused is only patched into the header of a sound 512-byte layout,
        // so blockSize is the sole reason for the refusal.
        ExeMemFile f = BuildEmpty(c.blockSize == 0 || c.blockSize == 768 || c.blockSize > 65536 ? 512 : c.blockSize);
        ExeArchiveHeader h = f.Header();
        h.blockSize = c.blockSize;
        f.SetHeader(h);
        EXPECT_EQ(f.Open(false) != nullptr, c.archive);
        if (f.archive)
            f.Close();
    }
}

// The edits recompute the header checksum except for the headerCrc case, which passes false;
// otherwise a checksum mismatch would hide the check under test.
TEST(ExeArchiveFormat, HeaderChecks) {
    struct Case {
        const char* name;
        void (*edit)(ExeMemFile*);
    } cases[] = {
        {"signature", [](ExeMemFile* f) { auto h = f->Header(); ++h.signature; f->SetHeader(h); }},
        {"headerBytes 31", [](ExeMemFile* f) { auto h = f->Header(); h.headerBytes = 31; f->SetHeader(h); }},
        {"headerCrc", [](ExeMemFile* f) { auto h = f->Header(); ++h.headerCrc; f->SetHeader(h, false); }},
        {"short file", [](ExeMemFile* f) { f->bytes.resize(31); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExeMemFile f = BuildEmpty(512);
        c.edit(&f);
        EXPECT_EQ(f.Open(false), nullptr);
    }
    // A larger headerBytes is read as 32.
    ExeMemFile f = BuildEmpty(512);
    auto h = f.Header();
    h.headerBytes = 4096;
    f.SetHeader(h);
    EXPECT_NE(f.Open(false), nullptr);
    f.Close();
}

TEST(ExeArchiveFormat, FilesRoundTrip) {
    ExeMemFile f;
    ASSERT_TRUE(f.Open(true));
    f.Put(7, 0, "seven");
    f.Put(7, 3, std::string(1500, 'x'));
    // An id with the top bit set is stored and found like other ids.
    f.Put(0x80000009, 0, "temp");
    f.Put(8, 1, "");
    f.Close();
    // Reopening makes the engine rebuild its state from the stored bytes, so the reads below do
    // not rely on what it held in memory.
    ASSERT_TRUE(f.Open(false));
    EXPECT_EQ(f.Get(7, 0), "seven");
    EXPECT_EQ(f.Get(7, 3), std::string(1500, 'x'));
    EXPECT_EQ(f.Get(7, 1), "<none>");
    EXPECT_EQ(f.Get(0x80000009, 0), "temp");
    EXPECT_EQ(f.Get(8, 1), "");
    EXPECT_EQ(f.Get(8, 0), "<none>");
    u32 size, extra, id;
    ASSERT_TRUE(ExeArchiveFindStream(f.archive, 8, 1, &size, &extra, &id));
    EXPECT_EQ(f.archive->m_entryArray[id].offset, 0u);
    EXPECT_EQ(f.archive->m_entryArray[id].crc, 0u);
    f.Close();
}

TEST(ExeArchiveFormat, NewStreamsFollowTheFirstEntry) {
    ExeMemFile f;
    ASSERT_TRUE(f.Open(true));
    f.Put(5, 0, "a");
    f.Put(5, 1, "b");
    f.Put(5, 2, "c");
    f.Close();
    std::vector<ExeArchiveEntry> mft = f.Mft();
    std::vector<ExeArchiveDirRecord> dir = f.Directory(mft);
    ASSERT_EQ(dir.size(), 1u);
    std::vector<u32> streams;
    // Index 0 ends a chain. Stream 1 gives 0, 1; stream 2 is then put right behind the first
    // entry, giving 0, 2, 1. The first entry stays in place because the directory refers to it.
    for (u32 i = dir[0].mftIndex; i; i = mft[i].nextStream)
        streams.push_back(mft[i].stream);
    EXPECT_EQ(streams, (std::vector<u32>{0, 2, 1}));
    EXPECT_EQ(mft[dir[0].mftIndex].flags, FLAG_ENTRY_USED | FLAG_FIRST_STREAM);
    EXPECT_EQ(mft[mft[dir[0].mftIndex].nextStream].flags, FLAG_ENTRY_USED);
}

TEST(ExeArchiveFormat, LinksAreStoredOnce) {
    ExeMemFile f;
    ASSERT_TRUE(f.Open(true));
    f.Put(10, 0, std::string(600, 'L'));
    EXPECT_TRUE(ExeArchiveLinkFile(f.archive, 12, 10));
    // 12 is itself a link, so 11 must end up at the same entry as 10 rather than at another link.
    EXPECT_TRUE(ExeArchiveLinkFile(f.archive, 11, 12));
    f.Drain();
    u32 lo, hi;
    EXPECT_TRUE(ExeArchiveGetLinkRange(f.archive, 11, &lo, &hi));
    EXPECT_EQ(lo, 10u);
    EXPECT_EQ(hi, 12u);
    EXPECT_FALSE(ExeArchiveGetLinkRange(f.archive, 13, &lo, &hi));
    // A failed lookup sets both outputs to 0.
    EXPECT_EQ(lo | hi, 0u);
    TGrowArray<ExeArchiveRecord> records;
    ExeArchiveEnumerate(f.archive, &records);
    ASSERT_EQ(records.Count(), 1u);
    EXPECT_EQ(records[0].lowestId, 10u);
    EXPECT_EQ(records[0].highestId, 12u);
    f.Close();
    std::vector<ExeArchiveEntry> mft = f.Mft();
    std::vector<ExeArchiveDirRecord> dir = f.Directory(mft);
    ASSERT_EQ(dir.size(), 3u);
    EXPECT_EQ(dir[0].mftIndex, dir[1].mftIndex);
    EXPECT_EQ(dir[0].mftIndex, dir[2].mftIndex);
    // Counts the used entries behind the reserved ones: three ids share a single stored stream.
    u32 used = 0;
    for (u32 i = INDEX_FIRST_FILE; i < mft.size(); ++i)
        used += mft[i].flags != 0;
    EXPECT_EQ(used, 1u);
}

TEST(ExeArchiveFormat, SequenceWrapsToOne) {
    ExeMemFile f;
    ASSERT_TRUE(f.Open(true));
    // Each Put here commits once. The sequence goes from 0xFFFFFFFE to 0xFFFFFFFF and then to 1,
    // skipping 0.
    f.archive->m_sequence = 0xFFFFFFFE;
    f.Put(1, 0, "a");
    EXPECT_EQ(f.archive->m_sequence, 0xFFFFFFFFu);
    f.Put(1, 0, "b");
    EXPECT_EQ(f.archive->m_sequence, 1u);
    f.Close();
    EXPECT_EQ(f.Mft()[0].crc, 1u);
    ASSERT_TRUE(f.Open(false));
    EXPECT_EQ(f.Get(1, 0), "b");
    f.Close();
}

TEST(ExeArchiveFormat, UnreadableFileIsNeverReplaced) {
    ExeMemFile f = BuildEmpty(512);
    std::vector<u8> before = f.bytes;
    // A failed read says nothing about whether the file is an archive, so even create must leave
    // the bytes alone.
    f.failReads = true;
    EXPECT_EQ(f.Open(true), nullptr);
    EXPECT_EQ(f.bytes, before);
}

TEST(ExeArchiveFormat, ReadOnlyArchiveIsNeverCreatedOrWritten) {
    ExeMemFile f;
    // Callbacks leaves out the write functions in this mode, so create has no way to build an
    // archive from the 10 bytes.
    f.readOnly = true;
    f.bytes.assign(10, 0);
    EXPECT_EQ(f.Open(true), nullptr);
    EXPECT_EQ(f.bytes.size(), 10u);
}

}  // namespace
