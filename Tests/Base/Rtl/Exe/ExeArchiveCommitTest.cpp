/*
 * Drives the archive's write path against an in-memory file and checks how a change becomes
 * durable: which writes and flushes go out, in which order, and when the space of replaced data
 * can be used again. File calls are queued as completions, and a commit moves on only when these
 * are handed back, either one by one through ExeArchiveNotify or all together through Drain. A
 * test can therefore stop halfway through a commit and look at the state and the header. The
 * allocator tests need no file and work on a bare CExeArchive with a logical end set by hand.
 */
#include <gtest/gtest.h>

#include "Base/Rtl/Exe/ExeArchiveMemFile.h"
#include "Base/Rtl/RtlTestFatal.h"

namespace {

// Swapping empties the log, so a call returns only the operations since the previous call.
std::vector<std::string> Ops(ExeMemFile* f) {
    std::vector<std::string> ops;
    ops.swap(f->ops);
    return ops;
}

// The id that the lookup returns is an index into m_entryArray, where the extent is kept.
u64 StreamOffset(ExeMemFile* f, u32 fileId, u32 stream) {
    u32 size, extra, id;
    EXPECT_TRUE(ExeArchiveFindStream(f->archive, fileId, stream, &size, &extra, &id));
    return f->archive->m_entryArray[id].offset;
}

// Copied to plain pairs of offset and size, so that a whole list can be compared in one
// expectation.
std::vector<std::pair<u64, u64>> FreeList(ExeMemFile* f) {
    TGrowArray<ExeArchiveExtent> list;
    ExeArchiveFreeSpaceList(f->archive, &list);
    std::vector<std::pair<u64, u64>> out;
    for (const ExeArchiveExtent& e : list)
        out.push_back({e.offset, e.size});
    return out;
}

// Steps one commit by hand. The header may point at the new MFT only after the flush that covers
// it, and the modification flag goes only after the header's own flush. In any other order an
// interruption could leave a header that points at an MFT not yet on disk.
TEST(ExeArchiveCommit, WritesAndFlushesInOrder) {
    ExeMemFile f;
    ASSERT_TRUE(f.Open(true));
    f.log = true;
    // Called directly and not through Put, so that the completions stay queued for the steps
    // below.
    ExeArchiveWriteStream(f.archive, 1, 0, "data", 4, 0);
    // Header tail with the modification flag, the data, then the commit's
    // directory and MFT in new space, and a flush.
    EXPECT_EQ(Ops(&f), (std::vector<std::string>{"W 16 16", "W 1024 4", "W 1536 8", "W 2048 408", "F"}));
    EXPECT_EQ(f.archive->m_writeState, (u32)STATE_MFT_WRITTEN);
    EXPECT_EQ(f.Header().mftOffset, 512u);  // the old MFT until the flush is done
    EXPECT_EQ(f.Header().headerFlags, (u32)HEADER_FLAG_MODIFYING);

    // The marker counts only once the header is written; arriving in this state it must not move
    // the commit on.
    ExeArchiveNotify(f.archive, EXE_ARCHIVE_NOTIFY_MARKER);  // ignored here
    EXPECT_EQ(f.archive->m_writeState, (u32)STATE_MFT_WRITTEN);
    // The first flush is done: the header now takes the new MFT offset, 2048, and a second flush
    // and the marker ("N") are queued behind it.
    ExeArchiveNotify(f.archive, f.completions.front());
    f.completions.pop_front();
    EXPECT_EQ(Ops(&f), (std::vector<std::string>{"W 16 16", "F", "N"}));
    EXPECT_EQ(f.archive->m_writeState, (u32)STATE_HEADER_WRITTEN);
    EXPECT_EQ(f.Header().mftOffset, 2048u);
    EXPECT_EQ(f.Header().headerFlags, (u32)HEADER_FLAG_MODIFYING);

    ExeArchiveNotify(f.archive, f.completions.front());  // the second flush: ignored
    f.completions.pop_front();
    EXPECT_EQ(f.archive->m_writeState, (u32)STATE_HEADER_WRITTEN);
    // This one is the marker. It ends the commit, and the last header write clears the
    // modification flag.
    ExeArchiveNotify(f.archive, f.completions.front());
    f.completions.pop_front();
    EXPECT_EQ(Ops(&f), (std::vector<std::string>{"W 16 16"}));
    EXPECT_EQ(f.archive->m_writeState, (u32)STATE_READY);
    EXPECT_EQ(f.Header().headerFlags, 0u);
    // The replaced MFT's block becomes free after the commit after this one.
    EXPECT_TRUE(FreeList(&f).empty());
    f.log = false;
    // A second full commit. It frees the first MFT at 512, while the blocks that the first commit
    // wrote at 1536 and 2048 are not in the list yet.
    f.Put(2, 0, "more");
    EXPECT_EQ(FreeList(&f), (std::vector<std::pair<u64, u64>>{{512, 512}}));
    f.Close();
}

TEST(ExeArchiveCommit, SynchronousCompletionsCommitInline) {
    ExeMemFile f;
    ASSERT_TRUE(f.Open(true));
    // Completions now arrive inside the call that causes them, so the whole chain of states runs
    // before Put returns.
    f.sync = true;
    f.Put(1, 0, "a");
    EXPECT_EQ(f.archive->m_writeState, (u32)STATE_READY);
    EXPECT_FALSE(f.archive->m_dirty);
    EXPECT_TRUE(f.completions.empty());
    f.Close();
    ASSERT_TRUE(f.Open(false));
    EXPECT_EQ(f.Get(1, 0), "a");
    f.Close();
}

TEST(ExeArchiveCommit, FreedSpaceWaitsForTheCommit) {
    ExeMemFile f;
    ASSERT_TRUE(f.Open(true));
    ExeArchiveSetAutoCommit(f.archive, false);
    f.Put(1, 0, "first");
    u64 first = StreamOffset(&f, 1, 0);
    f.Put(1, 0, "second");
    u64 second = StreamOffset(&f, 1, 0);
    EXPECT_NE(first, second);
    f.Put(2, 0, "third");
    EXPECT_NE(StreamOffset(&f, 2, 0), first);
    // Tests for containment, not for an equal offset, because a freed extent may have merged with
    // its neighbours.
    auto isFree = [&f](u64 offset) {
        for (auto [o, s] : FreeList(&f)) {
            if (o <= offset && offset < o + s)
                return true;
        }
        return false;
    };
    EXPECT_FALSE(isFree(first));
    // The archive is dirty, so switching auto commit on starts a commit at once.
    ExeArchiveSetAutoCommit(f.archive, true);
    EXPECT_FALSE(isFree(first));  // the commit is in flight
    f.Drain();
    EXPECT_TRUE(isFree(first));
    EXPECT_FALSE(isFree(second));
    f.Close();
}

TEST(ExeArchiveCommit, ChangeDuringCommitIsCommittedByItsMarker) {
    ExeMemFile f;
    ASSERT_TRUE(f.Open(true));
    ExeArchiveWriteStream(f.archive, 1, 0, "a", 1, 0);
    EXPECT_EQ(f.archive->m_writeState, (u32)STATE_MFT_WRITTEN);
    f.log = true;
    // The modification flag is already set by the commit in flight, so this change only writes its
    // data and marks the archive dirty.
    ExeArchiveWriteStream(f.archive, 2, 0, "b", 1, 0);
    EXPECT_EQ(Ops(&f).size(), 1u);  // only the data: no header write, no commit
    EXPECT_TRUE(f.archive->m_dirty);
    // The commit in flight has already counted itself, so the one step expected after Drain is the
    // second commit.
    u32 sequence = f.archive->m_sequence;
    f.Drain();
    EXPECT_EQ(f.archive->m_sequence, sequence + 1);
    EXPECT_FALSE(f.archive->m_dirty);
    EXPECT_EQ(f.Header().headerFlags, 0u);
    f.Close();
    ASSERT_TRUE(f.Open(false));
    EXPECT_EQ(f.Get(2, 0), "b");
    f.Close();
}

TEST(ExeArchiveCommit, AutoCommitSwitch) {
    ExeMemFile f;
    ASSERT_TRUE(f.Open(true));
    ExeArchiveSetAutoCommit(f.archive, false);
    u32 sequence = f.archive->m_sequence;
    f.Put(1, 0, "a");
    EXPECT_TRUE(ExeArchiveLinkFile(f.archive, 2, 1));
    EXPECT_TRUE(ExeArchiveDeleteFile(f.archive, 1));
    EXPECT_EQ(f.archive->m_sequence, sequence);
    EXPECT_EQ(f.Header().headerFlags, (u32)HEADER_FLAG_MODIFYING);
    // Off again, on a dirty and idle archive: commits at once.
    ExeArchiveSetAutoCommit(f.archive, false);
    f.Drain();
    EXPECT_EQ(f.archive->m_sequence, sequence + 1);
    // Nothing is dirty now, so the same call starts no commit and the sequence stays.
    ExeArchiveSetAutoCommit(f.archive, false);
    f.Drain();
    EXPECT_EQ(f.archive->m_sequence, sequence + 1);
    f.Close();
}

// Sizes are rounded up to blocks of 512 and the smallest extent that fits wins. 513 becomes 1024
// and takes the extent at 10240, not the larger one at 4096. Among equal sizes the lowest offset
// wins, and with no fit (1536) the space comes from the logical end.
TEST(ExeArchiveCommit, BestFit) {
    struct Case {
        u32 request;
        std::vector<std::pair<u64, u64>> free;
        u64 expected;
    } cases[] = {
        {100, {{4096, 1024}, {8192, 512}}, 8192},
        {100, {{4096, 512}, {8192, 512}}, 4096},
        {1536, {{4096, 1024}, {8192, 512}}, 16384},
        {1024, {{4096, 1024}, {8192, 512}}, 4096},
        {513, {{4096, 2048}, {10240, 1024}}, 10240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        CExeArchive a;
        a.m_logicalEnd = 16384;
        for (auto [offset, size] : c.free)
            ExeArchiveFreeSpaceInsert(&a, offset, size);
        EXPECT_EQ(ExeArchiveAllocate(&a, c.request), c.expected);
    }
    // The rest of a larger extent stays free.
    CExeArchive a;
    a.m_logicalEnd = 16384;
    ExeArchiveFreeSpaceInsert(&a, 4096, 2048);
    // 600 takes 1024 bytes at 4096 and leaves 1024 at 5120, which the next request uses up. The
    // last one finds the list empty and moves the end by one block, from 16384 to 16896.
    EXPECT_EQ(ExeArchiveAllocate(&a, 600), 4096u);
    EXPECT_EQ(ExeArchiveAllocate(&a, 1024), 5120u);
    EXPECT_EQ(ExeArchiveAllocate(&a, 1), 16384u);
    EXPECT_EQ(a.m_logicalEnd, 16896u);
}

TEST(ExeArchiveCommit, ReleaseMergesAndLowersTheEnd) {
    CExeArchive a;
    a.m_logicalEnd = 8192;
    ExeArchiveFreeSpaceInsert(&a, 1024, 512);
    ExeArchiveFreeSpaceInsert(&a, 3072, 1024);
    ExeArchiveFreeSpaceInsert(&a, 6144, 1024);
    // 1500 rounds up to 1536, so the extent covers 1536 to 3072 and closes the gap: 1024 to 4096
    // becomes one extent of 3072 bytes.
    ExeArchiveFreeExtent(&a, 1536, 1500);   // joins both neighbours
    // Joined with the extent at 6144 it runs up to the end at 8192. Such space is not listed as
    // free; the logical end drops to 6144 instead.
    ExeArchiveFreeExtent(&a, 7168, 1024);   // reaches the end
    // No commit runs here, so its two steps for freed extents are called by hand: moving them on,
    // then releasing them into the free list.
    ExeArchiveListsMove(&a);
    ExeArchiveReleaseCommitting(&a);
    EXPECT_EQ(a.m_logicalEnd, 6144u);
    TGrowArray<ExeArchiveExtent> list;
    ExeArchiveFreeSpaceList(&a, &list);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list[0].offset, 1024u);
    EXPECT_EQ(list[0].size, 3072u);
    EXPECT_EQ(a.m_spareCount, 2u);
}

TEST(ExeArchiveCommit, EmptyStreamFreesItsExtent) {
    ExeMemFile f;
    ASSERT_TRUE(f.Open(true));
    f.Put(1, 0, std::string(700, 'z'));
    u64 old = StreamOffset(&f, 1, 0);
    f.log = true;
    // Without a commit the freed extent stays on the pending list, where it is checked below: 700
    // bytes held two blocks, 1024 bytes.
    ExeArchiveSetAutoCommit(f.archive, false);
    f.Put(1, 0, "");
    EXPECT_EQ(Ops(&f), (std::vector<std::string>{"W 16 16"}));  // no data written
    u32 size, extra, id;
    ASSERT_TRUE(ExeArchiveFindStream(f.archive, 1, 0, &size, &extra, &id));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(f.archive->m_entryArray[id].offset, 0u);
    EXPECT_EQ(f.archive->m_entryArray[id].crc, 0u);
    EXPECT_EQ(f.archive->m_pending->offset, old);
    EXPECT_EQ(f.archive->m_pending->size, 1024u);
    f.Close();
}

TEST(ExeArchiveCommit, LinkAndDelete) {
    ExeMemFile f;
    ASSERT_TRUE(f.Open(true));
    f.Put(1, 0, "one");
    f.Put(2, 0, "two");
    EXPECT_FALSE(ExeArchiveLinkFile(f.archive, 3, 9));
    u32 sequence = f.archive->m_sequence;
    // Linking an id to the file it already names succeeds but must not make the archive dirty.
    EXPECT_TRUE(ExeArchiveLinkFile(f.archive, 1, 1));
    EXPECT_EQ(f.archive->m_sequence, sequence);  // no change, no commit
    u32 entries = f.archive->m_entryArray.Count();
    // 2 was the last id of its file: moving it deletes that file's entries.
    EXPECT_TRUE(ExeArchiveLinkFile(f.archive, 2, 1));
    f.Drain();
    EXPECT_EQ(f.Get(2, 0), "one");
    EXPECT_EQ(f.archive->m_entryArray.Count(), entries - 1);
    EXPECT_FALSE(ExeArchiveDeleteFile(f.archive, 5));
    // Id 2 still names the same file, so only the id goes and the data stays readable through 2.
    EXPECT_TRUE(ExeArchiveDeleteFile(f.archive, 1));
    f.Drain();
    EXPECT_EQ(f.Get(2, 0), "one");
    EXPECT_TRUE(ExeArchiveDeleteFile(f.archive, 2));
    f.Drain();
    EXPECT_EQ(f.Get(2, 0), "<none>");
    EXPECT_EQ(f.archive->m_entryArray.Count(), (u32)INDEX_FIRST_FILE);
    // Deleting the last record shortens the array; the slot before it stays free.
    ASSERT_EQ(f.archive->m_dirRecords.Count(), 1u);
    EXPECT_EQ(f.archive->m_dirRecords[0].fileId, 0u);
    f.Close();
}

// Ids 1 to 4 take slots 0 to 3 and entries 16 to 19. Deleting 1 and 3 leaves holes in the middle,
// so the record count stays 4 until the last record goes.
TEST(ExeArchiveCommit, DirectorySlotsAndEntriesAreReusedLastFreedFirst) {
    ExeMemFile f;
    ASSERT_TRUE(f.Open(true));
    for (u32 id = 1; id <= 4; ++id)
        f.Put(id, 0, "x");
    ASSERT_TRUE(ExeArchiveDeleteFile(f.archive, 1));
    ASSERT_TRUE(ExeArchiveDeleteFile(f.archive, 3));
    f.Drain();
    EXPECT_EQ(f.archive->m_dirRecords.Count(), 4u);
    f.Put(9, 0, "y");
    EXPECT_EQ(f.archive->m_dirRecords[2].fileId, 9u);  // slot of 3, freed last
    EXPECT_EQ(ExeArchiveDirFind(f.archive, 9), 18u);   // entry of 3
    ASSERT_TRUE(ExeArchiveDeleteFile(f.archive, 4));   // the last record: shortens
    f.Drain();
    EXPECT_EQ(f.archive->m_dirRecords.Count(), 3u);
    f.Close();
}

TEST(ExeArchiveCommit, ManyIdsGrowTheIndex) {
    ExeMemFile f;
    ASSERT_TRUE(f.Open(true));
    ExeArchiveSetAutoCommit(f.archive, false);
    for (u32 id = 1; id <= 3000; ++id) {
        // The factor spreads the ids out, so that id * 7919 + 1 is never another file's id and
        // must be missing for odd ids.
        ExeArchiveWriteStream(f.archive, id * 7919, 0, &id, sizeof(id), 0);
        if (id % 2 == 0) {
            ASSERT_TRUE(ExeArchiveLinkFile(f.archive, id * 7919 + 1, id * 7919));
        }
    }
    // All 3000 files and 1500 links go into this one commit, which Close has to bring to its end
    // before the archive is opened again.
    ExeArchiveSetAutoCommit(f.archive, true);
    f.Close();
    ASSERT_TRUE(f.Open(false));
    for (u32 id = 1; id <= 3000; ++id) {
        std::string want((const char*)&id, sizeof(id));
        ASSERT_EQ(f.Get(id * 7919, 0), want);
        ASSERT_EQ(f.Get(id * 7919 + 1, 0), id % 2 == 0 ? want : "<none>");
    }
    f.Close();
}

TEST(ExeArchiveCommitDeathTest, BrokenInvariantsAreFatal) {
    ExeMemFile f;
    ASSERT_TRUE(f.Open(true));
    f.Put(1, 0, "a");
    // Id 0 marks a free directory slot, so no file may have it.
    EXPECT_FATAL(ExeArchiveWriteStream(f.archive, 0, 0, "a", 1, 0), "fileId != FILE_ID_UNUSED");
    EXPECT_FATAL(ExeArchiveDirAdd(f.archive, 1, 16, EXE_ARCHIVE_NONE), "File id already in the archive directory");
    // Leaves a commit in flight, since no completion is handed back before the next commit is
    // asked for.
    ExeArchiveWriteStream(f.archive, 2, 0, "a", 1, 0);
    EXPECT_FATAL(ExeArchiveCommit(f.archive), "Archive commit while a commit is in flight");
    f.Close();
}

}  // namespace
