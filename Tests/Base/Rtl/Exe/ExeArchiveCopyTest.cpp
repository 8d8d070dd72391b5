/*
 * Runs ExeArchiveCopy between two in-memory archives and checks what the destination holds
 * afterwards. kOps turns the steps the copy asks for into direct engine calls on a Host, which
 * also records throttles, locks, commits and progress. Pair opens both archives, and its Copy
 * enumerates the source, runs the copy and drains the destination. Contents then flattens an
 * archive into a map that two states can be compared by. The last test feeds hand-made records to
 * the planner alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Base/Rtl/Exe/ExeArchiveMemFile.h"

namespace {

// The file layer's single steps, done straight on two engines.
struct Host {
    ExeMemFile* src;
    ExeMemFile* dst;
    u32 throttle = 0;
    std::vector<u32> throttles;
    std::vector<std::string> data;  // locked source bytes
    u32 locks = 0;
    u32 progressCalls = 0;
    u32 cancelAt = 0;  // progress call that cancels, 0: never
    std::vector<std::pair<u64, u64>> progress;
    u32 commits = 0;
};

Host* H(void* host) {
    return (Host*)host;
}

// The initializers are positional, so their order has to match the fields of ExeArchiveCopyOps.
// The lambdas capture nothing; their state comes in through the host pointer.
const ExeArchiveCopyOps kOps = {
    [](void* host, TGrowArray<ExeArchiveRecord>* out) { ExeArchiveEnumerate(H(host)->dst->archive, out); },
    [](void* host, bool on) {
        // A commit advances m_sequence, so comparing it before and after the switch shows whether
        // switching caused one. The drain comes before the comparison so that queued completions
        // are handled first. However far the sequence moves, one switch adds at most 1.
        u32 before = H(host)->dst->archive->m_sequence;
        ExeArchiveSetAutoCommit(H(host)->dst->archive, on);
        H(host)->dst->Drain();
        H(host)->commits += H(host)->dst->archive->m_sequence != before;
    },
    [](void* host, u32 bytes) { H(host)->throttles.push_back(bytes); },
    [](void* host, u32 fileId, u32 stream, u32* bytes, u32* extraBytes) -> const void* {
        Host* h = H(host);
        u32 size, extra, id;
        // A missing stream returns null before the lock count rises, so no unlock is owed for it.
        if (!ExeArchiveFindStream(h->src->archive, fileId, stream, &size, &extra, &id))
            return nullptr;
        // The copy in data keeps the bytes alive after this returns; unlocking lowers the count
        // but does not drop the string.
        h->data.push_back(h->src->Get(fileId, stream));
        ++h->locks;
        *bytes = (u32)h->data.back().size();
        *extraBytes = extra;
        return h->data.back().data();
    },
    [](void* host, u32, u32, const void*) { --H(host)->locks; },
    [](void* host, u32 fileId, u32 stream, const void* data, u32 bytes, u32 extraBytes) {
        ExeArchiveWriteStream(H(host)->dst->archive, fileId, stream, data, bytes, extraBytes);
        H(host)->dst->Drain();
    },
    [](void* host, u32 fileId, u32* lowest, u32* highest) {
        return ExeArchiveGetLinkRange(H(host)->dst->archive, fileId, lowest, highest);
    },
    [](void* host, u32 fileId) { return ExeArchiveDeleteFile(H(host)->dst->archive, fileId); },
    [](void* host, u32 linkId, u32 existingId) { return ExeArchiveLinkFile(H(host)->dst->archive, linkId, existingId); },
};

u32 Progress(void* arg, u64 done, u64 total) {
    Host* h = H(arg);
    h->progress.push_back({done, total});
    // Zero cancels. With cancelAt 1 the first call counts to 1 and returns 0; with cancelAt 0 the
    // count is already 1 at the first comparison, so nothing cancels.
    return ++h->progressCalls != h->cancelAt;
}

// Every id with its streams' stored bytes and trailer sizes.
std::map<u32, std::string> Contents(ExeMemFile* f) {
    std::map<u32, std::string> out;
    std::vector<ExeArchiveEntry> mft = f->Mft(f->archive->m_header.mftOffset);
    for (const ExeArchiveDirRecord& r : f->archive->m_dirRecords) {
        // Directory slots with id 0 name no file.
        if (!r.fileId)
            continue;
        std::string text;
        // Streams 0 to 3 are probed, so a test that stores a higher stream number would not see it
        // here.
        for (u32 s = 0; s < 4; ++s) {
            u32 size, extra, id;
            if (ExeArchiveFindStream(f->archive, r.fileId, s, &size, &extra, &id))
                text += "[" + std::to_string(s) + ":" + f->Get(r.fileId, s) + "/" + std::to_string(extra) + "]";
        }
        out[r.fileId] = text;
    }
    return out;
}

// Owns both archives for one test: they are created on construction and closed on destruction, so
// tests may inspect them until the end of their scope.
struct Pair {
    ExeMemFile src, dst;
    Pair() {
        src.Open(true);
        dst.Open(true);
    }
    ~Pair() {
        src.Close();
        dst.Close();
    }
    u32 Copy(Host* h) {
        TGrowArray<ExeArchiveRecord> records;
        ExeArchiveEnumerate(src.archive, &records);
        // 7 is neither expected outcome, so a copy that leaves the flag unset fails a check for 0
        // or 1.
        u32 canceled = 7;
        ExeArchiveCopy(kOps, h, &records, Progress, h, &canceled);
        dst.Drain();
        return canceled;
    }
};

// Stores the streams under the highest id and links the other two ids to it. For 10 and 20 the
// middle link is 15. Stream 1 gets one trailer byte so that the tests see extraBytes carried over.
void ThreeStreams(ExeMemFile* f, u32 lowest, u32 highest, const std::string& tag) {
    f->Put(highest, 0, tag + "0");
    f->Put(highest, 1, tag + "1", 1);
    f->Put(highest, 2, tag + "2");
    ExeArchiveLinkFile(f->archive, lowest, highest);
    ExeArchiveLinkFile(f->archive, (lowest + highest) / 2, highest);
    f->Drain();
}

TEST(ExeArchiveCopy, FileArrivesUnderItsLowestAndHighestId) {
    Pair p;
    ThreeStreams(&p.src, 10, 20, "ten");
    p.src.Put(30, 0, std::string(3000, 't'));
    Host h{&p.src, &p.dst};
    EXPECT_EQ(p.Copy(&h), 0u);
    std::map<u32, std::string> got = Contents(&p.dst);
    EXPECT_EQ(got.size(), 3u);  // 10, 20, 30: not 15
    EXPECT_EQ(got[10], "[0:ten0/0][1:ten1/1][2:ten2/0]");
    EXPECT_EQ(got[20], got[10]);
    EXPECT_EQ(got[30], "[0:" + std::string(3000, 't') + "/0]");
    u32 lo, hi;
    ASSERT_TRUE(ExeArchiveGetLinkRange(p.dst.archive, 20, &lo, &hi));
    EXPECT_EQ(lo, 10u);
    EXPECT_EQ(hi, 20u);
    // The temporary id used while copying must be gone once the file is complete.
    EXPECT_FALSE(ExeArchiveGetLinkRange(p.dst.archive, 20 | FILE_ID_TEMP_BIT, &lo, &hi));
    // Throttling is switched on once at the start and back to 0 at the end.
    EXPECT_EQ(h.throttles, (std::vector<u32>{EXE_ARCHIVE_COPY_THROTTLE, 0}));
    EXPECT_EQ(h.locks, 0u);
    // Four streams are copied, three of file 20 and one of file 30, and the last call must report
    // done equal to total.
    ASSERT_EQ(h.progress.size(), 4u);
    EXPECT_EQ(h.progress.back().first, h.progress.back().second);
    EXPECT_TRUE(p.dst.archive->m_autoCommit);
    EXPECT_EQ(h.commits, 1u);  // everything copied, committed once at the end
}

TEST(ExeArchiveCopy, DestinationHoldingEverythingCopiesNothing) {
    Pair p;
    ThreeStreams(&p.src, 10, 20, "ten");
    ThreeStreams(&p.dst, 10, 20, "old");
    // With auto-commit off, file 99 stays uncommitted. The copy finds nothing to do but still
    // turns auto-commit on, and that accounts for the one commit expected below.
    ExeArchiveSetAutoCommit(p.dst.archive, false);
    p.dst.Put(99, 0, "pending");
    Host h{&p.src, &p.dst};
    std::map<u32, std::string> before = Contents(&p.dst);
    EXPECT_EQ(p.Copy(&h), 0u);
    // The streams hold "old0" where the source has "ten0", the same size, and must stay: the copy
    // does not compare contents.
    EXPECT_EQ(Contents(&p.dst), before);
    EXPECT_EQ(h.progressCalls, 0u);
    EXPECT_EQ(h.commits, 1u);
}

TEST(ExeArchiveCopy, NewerFileInTheDestinationIsKept) {
    Pair p;
    ThreeStreams(&p.src, 10, 20, "src");
    // The destination's file spans 10 to 25 and the source's 10 to 20. The higher top id wins, so
    // id 20 must not appear and id 10 keeps its data.
    p.dst.Put(25, 0, "newer");
    ExeArchiveLinkFile(p.dst.archive, 10, 25);
    p.dst.Drain();
    Host h{&p.src, &p.dst};
    EXPECT_EQ(p.Copy(&h), 0u);
    std::map<u32, std::string> got = Contents(&p.dst);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(got[10], "[0:newer/0]");
    EXPECT_EQ(h.progressCalls, 0u);
}

TEST(ExeArchiveCopy, OlderFileInTheDestinationIsReplaced) {
    Pair p;
    ThreeStreams(&p.src, 10, 20, "src");
    // Here the destination spans 10 to 12, below the source's 20, so it gives way. Two ids must
    // remain, 10 and 20: both 12 and the leftover temporary id have to go.
    p.dst.Put(12, 0, "older");
    ExeArchiveLinkFile(p.dst.archive, 10, 12);
    p.dst.Put(12 | FILE_ID_TEMP_BIT, 0, "left from a cancelled copy");
    Host h{&p.src, &p.dst};
    EXPECT_EQ(p.Copy(&h), 0u);
    std::map<u32, std::string> got = Contents(&p.dst);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(got[10], "[0:src0/0][1:src1/1][2:src2/0]");
    EXPECT_EQ(got[20], got[10]);
}

TEST(ExeArchiveCopy, FileMissingAStreamIsCopiedWhole) {
    Pair p;
    ThreeStreams(&p.src, 10, 20, "src");
    // The id range 10 to 20 already matches, but streams 1 and 2 are absent, so a matching range
    // alone must not count as present.
    p.dst.Put(20, 0, "src0");
    ExeArchiveLinkFile(p.dst.archive, 10, 20);
    p.dst.Drain();
    Host h{&p.src, &p.dst};
    EXPECT_EQ(p.Copy(&h), 0u);
    std::map<u32, std::string> got = Contents(&p.dst);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(got[10], "[0:src0/0][1:src1/1][2:src2/0]");
}

TEST(ExeArchiveCopy, CancelAtTheFirstProgress) {
    Pair p;
    ThreeStreams(&p.src, 10, 20, "ten");
    Host h{&p.src, &p.dst};
    h.cancelAt = 1;
    EXPECT_EQ(p.Copy(&h), 1u);
    std::map<u32, std::string> got = Contents(&p.dst);
    ASSERT_EQ(got.size(), 1u);
    // Data goes to the temporary id first; a cancelled copy must not expose a partial file as 20
    // or create the link 10.
    EXPECT_EQ(got.begin()->first, 20u | FILE_ID_TEMP_BIT);
    // The stream whose data lies first in the source, alone.
    EXPECT_EQ(std::count(got.begin()->second.begin(), got.begin()->second.end(), '['), 1);
    EXPECT_EQ(h.throttles.back(), 0u);
    EXPECT_TRUE(p.dst.archive->m_autoCommit);
    // Even when cancelled, the copy commits what it wrote and restores auto-commit.
    EXPECT_FALSE(p.dst.archive->m_dirty);
}

TEST(ExeArchiveCopy, PlanReadsInOffsetOrder) {
    TGrowArray<ExeArchiveRecord> src, dst;
    auto rec = [](u64 offset, u32 bytes, u8 stream, u32 lo, u32 hi) {
        return ExeArchiveRecord{offset, bytes, stream, 0, 0, lo, hi};
    };
    src.Add(rec(9000, 10, 0, 5, 5));
    src.Add(rec(1000, 20, 1, 5, 5));
    src.Add(rec(4000, 30, 0, 7, 8));
    // An empty stream has offset 0, so it sorts first and is still marked for copying.
    src.Add(rec(0, 0, 2, 5, 5));
    src.Add(rec(2000, 40, 0, 9, 9));
    // Matches file 9 although the offsets are 512 and 2000: where a stream lies does not affect
    // whether it is present.
    dst.Add(rec(512, 40, 0, 9, 9));
    // 10 + 20 + 30 + 0 = 60; the 40 bytes of file 9 are left out.
    EXPECT_EQ(ExeArchiveCopyPlan(&src, &dst), 60u);
    std::vector<std::pair<u64, u8>> got;
    for (const ExeArchiveRecord& r : src)
        got.push_back({r.offset, r.copyFlags});
    // The finish flag goes to a file's last stream in offset order, since only then is the file
    // complete. File 5 has streams at 0, 1000 and 9000, so 9000 finishes it; file 7 to 8 has a
    // single stream, which finishes it at once.
    EXPECT_EQ(got, (std::vector<std::pair<u64, u8>>{
                       {0, EXE_ARCHIVE_COPY},
                       {1000, EXE_ARCHIVE_COPY},
                       {2000, 0},
                       {4000, EXE_ARCHIVE_COPY | EXE_ARCHIVE_COPY_FINISH},
                       {9000, EXE_ARCHIVE_COPY | EXE_ARCHIVE_COPY_FINISH},
                   }));
}

}  // namespace
