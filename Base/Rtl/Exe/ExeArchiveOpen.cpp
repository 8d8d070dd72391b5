// Opening: the header, the MFT it names and the directory, each checked
// before it is trusted. Every size read from the file is bounded by the file
// size before anything is allocated for it: the MFT and the directory must lie
// inside the file, and the MFT-group table has one element per MFT entry.
#include <algorithm>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/Exe/Private/ExeArchive.h"
#include "Base/Rtl/RtlCrc.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlMath.h"

namespace {

// Builds a CExeArchive from an existing file, or starts an empty one. ExeArchiveOpen reads the
// header, then ExeArchiveLoadIndex loads the MFT, which yields the entries, the free entries and
// the free space, and after it the directory, which relies on those entries. If a step fails or
// the header asks for it, ExeArchiveRepair gets its turn; if that fails too, a writable archive is
// created anew, unless the header could not be read. Small mismatches between directory and MFT do
// not fail the load: the side without a partner is dropped.
enum : u8 {
    WALK_UNSEEN = 0,
    WALK_ON_PATH = 1,
    WALK_DONE = 2,
};

// Reading nothing succeeds without a callback, which covers an empty directory and an MFT no
// longer than its fixed head.
bool Read(CExeArchive* a, u64 offset, void* buffer, u32 bytes) {
    return !bytes || a->m_io.readSync(a->m_owner, offset, buffer, bytes);
}

bool InsideFile(const CExeArchive* a, u64 offset, u64 size) {
    // Subtracting after the first test avoids a sum that could wrap. In a file of 100 bytes,
    // offset 90 with size 20 fails since 20 exceeds 10.
    return offset <= a->m_fileSize && size <= a->m_fileSize - offset;
}

bool ReservedEntryOk(const ExeArchiveEntry& e) {
    return e.extraBytes == 0 && e.flags == FLAGS_RESERVED_ENTRY && e.stream == 0 && e.nextStream == 0;
}

bool IsUsed(const ExeArchiveEntry& e) {
    return e.flags & FLAG_ENTRY_USED;
}

// All bits of the mask must be set, but other flag bits may be too; ReservedEntryOk wants the
// exact value.
bool IsFirst(const ExeArchiveEntry& e) {
    return (e.flags & FLAGS_RESERVED_ENTRY) == FLAGS_RESERVED_ENTRY;
}

// Chains use indices of files only, reach only used entries and never loop.
// Beyond that no entry is reached from two others and no first entry from any
// (deleting one file would otherwise clear another's entries), and a chain
// holds each stream once.
bool ChainsValid(CExeArchive* a) {
    u32 count = a->m_entryArray.Count();
    TGrowArray<u8> state;
    state.SetCount(count);
    MemZero(state.Ptr(), count);
    // The first pass marks each walk's entries as on the path, so meeting such a mark again means
    // a loop, while a done mark means the rest was checked by an earlier walk. It also proves that
    // the links of used entries are in range, which the two passes below rely on when they index
    // with them.
    for (u32 i = INDEX_FIRST_FILE; i < count; ++i) {
        if (!IsUsed(a->m_entryArray[i]) || state[i] != WALK_UNSEEN)
            continue;
        u32 j = i;
        while (j) {
            if (j < INDEX_FIRST_FILE || j >= count || !IsUsed(a->m_entryArray[j]) || state[j] == WALK_ON_PATH)
                return false;
            if (state[j] == WALK_DONE)
                break;
            state[j] = WALK_ON_PATH;
            j = a->m_entryArray[j].nextStream;
        }
        for (j = i; j && state[j] == WALK_ON_PATH; j = a->m_entryArray[j].nextStream)
            state[j] = WALK_DONE;
    }
    // The array now records which entries have a predecessor; a second one for the same entry
    // fails.
    MemZero(state.Ptr(), count);
    for (u32 i = INDEX_FIRST_FILE; i < count; ++i) {
        u32 next = a->m_entryArray[i].nextStream;
        if (!IsUsed(a->m_entryArray[i]) || !next)
            continue;
        if (state[next] || IsFirst(a->m_entryArray[next]))
            return false;
        state[next] = 1;
    }
    for (u32 i = INDEX_FIRST_FILE; i < count; ++i) {
        if (!IsUsed(a->m_entryArray[i]) || !IsFirst(a->m_entryArray[i]))
            continue;
        // One bit for each value of the 8-bit stream number: stream 70 is bit 6 of word 2.
        u32 seen[256 / 32] = {};
        for (u32 j = i; j; j = a->m_entryArray[j].nextStream) {
            u32 s = a->m_entryArray[j].stream;
            if (seen[s / 32] & (1u << (s % 32)))
                return false;
            seen[s / 32] |= 1u << (s % 32);
        }
    }
    return true;
}

// Free space is every gap between extents; extents must not overlap.
bool FreeSpaceRebuild(CExeArchive* a) {
    ExeArchiveFreeSpaceClear(a);
    TGrowArray<u32> order;
    for (u32 i = 1; i < a->m_entryArray.Count(); ++i) {
        if (a->m_entryArray[i].size)
            order.Add(i);
    }
    // Sorted by offset, each extent need only be compared with the end of the one before. With
    // 512-byte blocks, extents of 32 bytes at 0 and 600 bytes at 1024 leave a gap of 512 bytes at
    // 512 and a logical end of 2048.
    std::sort(order.begin(), order.end(),
              [a](u32 x, u32 y) { return a->m_entryArray[x].offset < a->m_entryArray[y].offset; });
    u64 end = 0;
    for (u32 i : order) {
        const ExeArchiveEntry& e = a->m_entryArray[i];
        // The end is rounded up to a block, so an extent starting in the previous one's last block
        // counts as an overlap.
        if (e.offset < end || !InsideFile(a, e.offset, e.size))
            return false;
        if (e.offset > end)
            ExeArchiveFreeSpaceInsert(a, end, e.offset - end);
        end = ExeArchiveRoundUp(e.offset + e.size, a->m_blockSize);
    }
    a->m_logicalEnd = end;
    return true;
}

}  // namespace

bool ExeArchiveLoadMft(CExeArchive* a, u64 offset, u64 size) {
    // The upper limit keeps size plus one more entry within 32 bits, so the casts to u32 below
    // lose nothing.
    if (size % MFT_ENTRY_BYTES || size < MFT_MIN_BYTES || size > 0xFFFFFFFFu - MFT_ENTRY_BYTES + 1 ||
        !InsideFile(a, offset, size))
        return false;
    u32 count = (u32)(size / MFT_ENTRY_BYTES);
    // The fixed head is read first, so a wrong signature, count or reserved entry is rejected
    // before the whole image is allocated.
    u8 head[MFT_MIN_BYTES];
    if (!Read(a, offset, head, MFT_MIN_BYTES))
        return false;
    if (ExeArchiveGet32(head) != MFT_SIGNATURE || ExeArchiveGet32(head + 8) != 0 || ExeArchiveGet32(head + 12) != count)
        return false;
    ExeArchiveEntry reserved[INDEX_MFT + 1];
    for (u32 i = INDEX_HEADER; i <= INDEX_MFT; ++i) {
        ExeArchiveEntryRead(&reserved[i], head + i * MFT_ENTRY_BYTES);
        if (!ReservedEntryOk(reserved[i]))
            return false;
    }
    // The MFT must name the place it was read from. Its own entry is outside the CRC, so this
    // comparison and ReservedEntryOk are what check it.
    if (reserved[INDEX_HEADER].offset != 0 || reserved[INDEX_HEADER].size != ARCHIVE_HEADER_BYTES ||
        reserved[INDEX_MFT].offset != offset || reserved[INDEX_MFT].size != size)
        return false;

    TGrowArray<u8> image;
    image.SetCount((u32)size);
    MemCopy(image.Ptr(), head, MFT_MIN_BYTES);
    if (!Read(a, offset + MFT_MIN_BYTES, image.Ptr() + MFT_MIN_BYTES, (u32)size - MFT_MIN_BYTES))
        return false;
    if (ExeArchiveMftCrc(image.Ptr(), (u32)size) != reserved[INDEX_MFT].crc)
        return false;

    // The archive's state changes from here on. A later failure leaves it partly filled, and
    // ExeArchiveOpen then repairs, recreates or deletes it.
    a->m_sequence = ExeArchiveGet32(head + 4);
    a->m_entryArray.SetCount(count);
    a->m_entryArray[INDEX_DESCRIPTOR] = {};
    for (u32 i = 1; i < count; ++i) {
        ExeArchiveEntry& e = a->m_entryArray[i];
        ExeArchiveEntryRead(&e, image.Ptr() + i * MFT_ENTRY_BYTES);
        // Extents with data start on a block boundary, as FreeSpaceRebuild and its rounding
        // expect: with 512-byte blocks, offset 1000 fails.
        if (e.size && (e.offset & (a->m_blockSize - 1) || !InsideFile(a, e.offset, e.size)))
            return false;
    }
    if (!ChainsValid(a))
        return false;
    a->m_freeEntries.SetCount(0);
    for (u32 i = INDEX_FIRST_FILE; i < count; ++i) {
        if (!IsUsed(a->m_entryArray[i]))
            a->m_freeEntries.Add(i);
    }
    return FreeSpaceRebuild(a);
}

// Records that name a used first entry join the index; a record naming an
// index no MFT entry can be (0, or beyond the table) is cleared, since an id
// left in place unindexed could later be added a second time.
static bool DirectoryRecordsLoad(CExeArchive* a, const u8* bytes, u32 count) {
    u32 entryCount = a->m_entryArray.Count();
    a->m_dirRecords.SetCount(count);
    for (u32 i = 0; i < count; ++i) {
        ExeArchiveDirRecord& r = a->m_dirRecords[i];
        r = {ExeArchiveGet32(bytes + i * DIR_RECORD_BYTES), ExeArchiveGet32(bytes + i * DIR_RECORD_BYTES + 4)};
        // Too large an index is logged; 0, or one negative as a signed number, is cleared
        // silently. Either way the slot becomes free for a later add.
        if (r.fileId && r.mftIndex >= entryCount) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Entry %u exists in directory but not mft", r.mftIndex);
            r = {0, 0};
        } else if (!r.fileId || (i32)r.mftIndex <= 0) {
            r = {0, 0};
        }
        if (!r.fileId)
            a->m_freeSlots.Add(i);
    }
    // Sized for all records at once, so the adds below do not have to grow the node pool.
    ExeArchiveDirGrow(a, count);
    ExeArchiveMftArrayFit(a, entryCount);
    for (u32 i = 0; i < count; ++i) {
        ExeArchiveDirRecord r = a->m_dirRecords[i];
        if (!r.fileId)
            continue;
        // An id that occurs twice fails the whole directory, since nothing tells which record is
        // right. Checking here also keeps ExeArchiveDirAdd's assertion from firing on file
        // contents.
        if (ExeArchiveDirFind(a, r.fileId) != EXE_ARCHIVE_NONE)
            return false;
        ExeArchiveDirAdd(a, r.fileId, r.mftIndex, i);
    }
    return true;
}

static void DirectoryReconcile(CExeArchive* a) {
    // Starts below INDEX_FIRST_FILE so that ids naming a reserved entry are dropped too, as such
    // an entry never counts as a first one here.
    for (u32 i = 1; i < a->m_entryArray.Count(); ++i) {
        const ExeArchiveEntry& e = a->m_entryArray[i];
        bool first = i >= INDEX_FIRST_FILE && IsFirst(e);
        bool named = i < a->m_mftArray.Count() && a->m_mftArray[i].refCount;
        if (first && !named) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Entry %u exists in mft but not directory", i);
            ExeArchiveFileDeleteEntries(a, i);
        } else if (named && !first) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Entry %u exists in directory but not mft", i);
            // Only the ids go. The entry may belong to the chain of another file, so its data is
            // left for OrphansDrop to judge.
            ExeArchiveFileDrop(a, i, false);
        }
    }
}

// A used entry that no file's chain reaches holds data nobody can name; its
// space would otherwise never come back.
static void OrphansDrop(CExeArchive* a) {
    u32 count = a->m_entryArray.Count();
    TGrowArray<u8> reached;
    reached.SetCount(count);
    MemZero(reached.Ptr(), count);
    for (u32 i = INDEX_FIRST_FILE; i < count; ++i) {
        if (IsUsed(a->m_entryArray[i]) && IsFirst(a->m_entryArray[i])) {
            // Has no step limit: it counts on ChainsValid having ruled out loops and links out of
            // range.
            for (u32 j = i; j; j = a->m_entryArray[j].nextStream)
                reached[j] = 1;
        }
    }
    for (u32 i = INDEX_FIRST_FILE; i < a->m_entryArray.Count(); ++i) {
        if (IsUsed(a->m_entryArray[i]) && !reached[i]) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Entry %u exists in mft but not directory", i);
            ExeArchiveEntryDelete(a, i);
        }
    }
}

bool ExeArchiveLoadDirectory(CExeArchive* a) {
    ExeArchiveDirClear(a);
    const ExeArchiveEntry dir = a->m_entryArray[INDEX_DIRECTORY];
    if (dir.size % DIR_RECORD_BYTES)
        return false;
    TGrowArray<u8> bytes;
    bytes.SetCount(dir.size);
    if (!Read(a, dir.offset, bytes.Ptr(), dir.size) || CrcCompute(0, bytes.Ptr(), dir.size) != dir.crc)
        return false;
    if (!DirectoryRecordsLoad(a, bytes.Ptr(), dir.size / DIR_RECORD_BYTES))
        return false;
    // Runs before OrphansDrop, so that files no id names are already deleted and what remains
    // unreached belongs to no file.
    DirectoryReconcile(a);
    OrphansDrop(a);
    return true;
}

bool ExeArchiveLoadIndex(CExeArchive* a, u64 offset, u64 size) {
    if (!ExeArchiveLoadMft(a, offset, size))
        return false;
    bool files = false;
    for (u32 i = INDEX_FIRST_FILE; i < a->m_entryArray.Count() && !files; ++i)
        files = IsUsed(a->m_entryArray[i]);
    // Without a used file entry the directory is not read at all, so neither its size nor its CRC
    // can fail an empty archive. With files, an empty directory fails the load, as nothing would
    // name them.
    if (!files) {
        ExeArchiveDirClear(a);
        ExeArchiveMftArrayFit(a, a->m_entryArray.Count());
        return true;
    }
    const ExeArchiveEntry& dir = a->m_entryArray[INDEX_DIRECTORY];
    return dir.size && !dir.extraBytes && ExeArchiveLoadDirectory(a);
}

void ExeArchiveCreateNew(CExeArchive* a) {
    a->m_blockSize = ARCHIVE_NEW_BLOCK;
    a->m_sequence = 0;
    a->m_entryArray.SetCount(0);
    a->m_entryArray.SetCount(INDEX_FIRST_FILE);
    for (ExeArchiveEntry& e : a->m_entryArray)
        e = {};
    a->m_freeEntries.SetCount(0);
    for (u32 i = INDEX_HEADER; i <= INDEX_MFT; ++i)
        a->m_entryArray[i].flags = FLAGS_RESERVED_ENTRY;
    a->m_entryArray[INDEX_HEADER].size = ARCHIVE_HEADER_BYTES;
    ExeArchiveFreeSpaceClear(a);
    a->m_logicalEnd = 0;

    ExeArchiveHeader& h = a->m_header;
    h = {};
    h.signature = ExeArchiveSignature();
    h.headerBytes = ARCHIVE_HEADER_BYTES;
    h.blockSize = ARCHIVE_NEW_BLOCK;
    h.headerCrc = ExeArchiveHeaderCrc(h);
    // Set directly because ExeArchiveCommit asserts it. The CRC taken above does not cover the
    // flags, so it stays right.
    h.headerFlags = HEADER_FLAG_MODIFYING;
    // The first allocation in an empty archive has to land at 0, where the header is written below
    // and where ExeArchiveLoadMft expects it. Until the commit writes the tail, mftBytes is 0 and
    // the header names no MFT.
    a->m_entryArray[INDEX_HEADER].offset = ExeArchiveAllocate(a, ARCHIVE_HEADER_BYTES);
    u8 bytes[ARCHIVE_HEADER_BYTES];
    ExeArchiveHeaderWrite(bytes, h);
    a->m_io.writeSync(a->m_owner, 0, bytes, sizeof(bytes));

    ExeArchiveDirClear(a);
    ExeArchiveMftArrayFit(a, INDEX_FIRST_FILE);
    a->m_dirty = true;
    ExeArchiveCommit(a);
}

// Null when the header is no archive's; sets *readFailed when the file could
// not be read at all, which must never turn it into a new archive.
static bool HeaderLoad(CExeArchive* a, bool* readFailed) {
    // Too short a file is not a read failure, so ExeArchiveOpen may turn it into a new archive.
    if (a->m_fileSize < ARCHIVE_HEADER_BYTES)
        return false;
    u8 bytes[ARCHIVE_HEADER_BYTES];
    if (!Read(a, 0, bytes, sizeof(bytes))) {
        *readFailed = true;
        return false;
    }
    ExeArchiveHeader& h = a->m_header;
    ExeArchiveHeaderRead(&h, bytes);
    // Block sizes are powers of two up to 65536: 4096 & 4095 is 0, while 6144 & 6143 is not. A
    // larger headerBytes is accepted.
    if (h.signature != ExeArchiveSignature() || h.headerBytes < ARCHIVE_HEADER_BYTES || !h.blockSize ||
        (h.blockSize & (h.blockSize - 1)) || h.blockSize - 1 > 0xFFFF || ExeArchiveHeaderCrc(h) != h.headerCrc) {
        LogMsgA(LOG_ERROR, "Archive header is not valid");
        return false;
    }
    a->m_blockSize = h.blockSize;
    return true;
}

CExeArchive* ExeArchiveOpen(u64 fileSize, bool create, const ExeArchiveCallbacks& callbacks,
                            ExeFileProgressProc progress, void* owner) {
    ASSERT(callbacks.readSync && callbacks.readAsync);
    auto* a = new CExeArchive;
    a->m_io = callbacks;
    a->m_owner = owner;
    a->m_progress = progress;
    a->m_fileSize = fileSize;
    // A file that could be opened for reading only has no write callbacks,
    // whatever was asked.
    a->m_writable = create && callbacks.flush && callbacks.queueNotify && callbacks.writeAsync && callbacks.writeSync;
    create = a->m_writable;

    bool readFailed = false;
    if (HeaderLoad(a, &readFailed)) {
        const ExeArchiveHeader& h = a->m_header;
        // Worked out before the flags are cleared below. The modifying flag alone does not call
        // for a repair, since an interrupted commit leaves the header naming a complete MFT.
        bool repair = !InsideFile(a, h.mftOffset, h.mftBytes) || (h.headerFlags & HEADER_FLAG_REPAIR);
        a->m_header.headerFlags &= ~(u32)(HEADER_FLAG_MODIFYING | HEADER_FLAG_REPAIR);
        // Tried even when a repair is due, so that ExeArchiveRepair is told whether the index
        // could be loaded.
        bool loaded = h.mftBytes && ExeArchiveLoadIndex(a, h.mftOffset, h.mftBytes);
        if (loaded && !repair)
            return a;
        if (ExeArchiveRepair(a, loaded))
            return a;
    }
    // Reached when there was no valid header or the repair failed. With create set, the file then
    // starts over as an empty archive.
    if (!create || readFailed) {
        delete a;
        return nullptr;
    }
    ExeArchiveCreateNew(a);
    return a;
}

u64 ExeArchiveClose(CExeArchive* archive) {
    // Read before the delete. Nothing here starts a commit or waits for one, so pending changes
    // must be committed and notified beforehand.
    u64 end = archive->m_logicalEnd;
    delete archive;
    return end;
}
