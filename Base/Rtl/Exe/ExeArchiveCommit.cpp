// Stream writes and the commit protocol: directory and MFT to new space, a
// flush, the header tail, a flush and a marker; only then is freed space
// reused. Whatever moment the process dies at, the header tail on disk names
// an MFT that was wholly written and flushed.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/Exe/Private/ExeArchive.h"
#include "Base/Rtl/RtlCrc.h"
#include "Base/Rtl/RtlMath.h"

// Makes changes durable in steps. A change sets m_dirty and, when no commit is in flight, writes
// the modifying flag to the header; ExeArchiveChanged then commits if auto commit is on.
// ExeArchiveCommit queues the directory and MFT writes and asks for a flush, and ExeArchiveNotify
// carries on from the owner's notifications, moving m_writeState from ready to MFT written to
// header written and back to ready. Changes made in between just set m_dirty, which is looked at
// when the commit ends.
void ExeArchiveWriteHeaderTail(CExeArchive* a) {
    u8 tail[ARCHIVE_HEADER_TAIL_BYTES];
    // Same layout as bytes 16 to 31 in ExeArchiveHeaderWrite. The header CRC covers the first 12
    // bytes, so the tail can change without a new CRC.
    ExeArchivePut64(tail, a->m_header.mftOffset);
    ExeArchivePut32(tail + 8, a->m_header.mftBytes);
    ExeArchivePut32(tail + 12, a->m_header.headerFlags);
    a->m_io.writeAsync(a->m_owner, ARCHIVE_HEADER_TAIL, tail, sizeof(tail));
}

void ExeArchiveMftImage(CExeArchive* a, TGrowArray<u8>* out) {
    u32 count = a->m_entryArray.Count();
    out->SetCount(count * MFT_ENTRY_BYTES);
    u8* p = out->Ptr();
    MemZero(p, MFT_ENTRY_BYTES);
    ExeArchivePut32(p, MFT_SIGNATURE);
    ExeArchivePut32(p + 4, a->m_sequence);
    ExeArchivePut32(p + 12, count);
    for (u32 i = 1; i < count; ++i)
        ExeArchiveEntryWrite(p + i * MFT_ENTRY_BYTES, a->m_entryArray[i]);
}

void ExeArchiveMarkDirty(CExeArchive* a) {
    a->m_dirty = true;
    // During a commit m_header may already name an MFT that is not flushed yet, so the tail must
    // not go out from here. The flag is still set then, as ExeArchiveNotify clears it only when
    // nothing is dirty.
    if (a->m_writeState != STATE_READY)
        return;
    a->m_header.headerFlags |= HEADER_FLAG_MODIFYING;
    ExeArchiveWriteHeaderTail(a);
}

void ExeArchiveChanged(CExeArchive* a) {
    if (!a->m_dirty)
        ExeArchiveMarkDirty(a);
    if (a->m_writeState == STATE_READY && a->m_autoCommit)
        ExeArchiveCommit(a);
}

static void CommitDirectory(CExeArchive* a) {
    u32 count = a->m_dirRecords.Count();
    TGrowArray<u8> bytes;
    bytes.SetCount(count * DIR_RECORD_BYTES);
    for (u32 i = 0; i < count; ++i) {
        ExeArchivePut32(bytes.Ptr() + i * DIR_RECORD_BYTES, a->m_dirRecords[i].fileId);
        ExeArchivePut32(bytes.Ptr() + i * DIR_RECORD_BYTES + 4, a->m_dirRecords[i].mftIndex);
    }
    ExeArchiveEntry& dir = a->m_entryArray[INDEX_DIRECTORY];
    ExeArchiveFreeExtent(a, dir.offset, dir.size);
    dir.size = bytes.Count();
    dir.offset = dir.size ? ExeArchiveAllocate(a, dir.size) : 0;
    dir.crc = CrcCompute(0, bytes.Ptr(), bytes.Count());
    if (dir.size)
        a->m_io.writeAsync(a->m_owner, dir.offset, bytes.Ptr(), dir.size);
}

void ExeArchiveCommit(CExeArchive* a) {
    ASSERTMSG(a->m_writeState == STATE_READY, "Archive commit while a commit is in flight");
    ASSERTMSG(a->m_header.headerFlags & HEADER_FLAG_MODIFYING, "Archive commit without modification flag");
    // Cleared before the work starts, so that a change arriving during the commit sets it again
    // and ExeArchiveNotify sees it.
    a->m_dirty = false;
    ExeArchiveListsMove(a);
    CommitDirectory(a);

    a->m_sequence = a->m_sequence == 0xFFFFFFFF ? 1 : a->m_sequence + 1;

    u32 mftBytes = a->m_entryArray.Count() * MFT_ENTRY_BYTES;
    ExeArchiveEntry& mft = a->m_entryArray[INDEX_MFT];
    ExeArchiveFreeExtent(a, mft.offset, mft.size);
    mft.offset = ExeArchiveAllocate(a, mftBytes);
    mft.size = mftBytes;
    TGrowArray<u8> image;
    // The image includes the MFT's own entry, whose offset and size ExeArchiveLoadMft compares, so
    // both are set first. The CRC leaves that entry out, and it is patched into the image
    // afterwards.
    ExeArchiveMftImage(a, &image);
    mft.crc = ExeArchiveMftCrc(image.Ptr(), mftBytes);
    ExeArchiveEntryWrite(image.Ptr() + MFT_CRC_SKIP_BEGIN, mft);
    a->m_io.writeAsync(a->m_owner, mft.offset, image.Ptr(), mftBytes);

    a->m_header.mftOffset = mft.offset;
    a->m_header.mftBytes = mftBytes;
    a->m_writeState = STATE_MFT_WRITTEN;
    a->m_io.flush(a->m_owner);
}

void ExeArchiveNotify(CExeArchive* a, u32 code) {
    if (a->m_writeState == STATE_MFT_WRITTEN && code == EXE_ARCHIVE_NOTIFY_FLUSH) {
        ExeArchiveWriteHeaderTail(a);
        a->m_writeState = STATE_HEADER_WRITTEN;
        a->m_io.flush(a->m_owner);
        // The marker ends the commit; a flush notification arriving in the header-written state
        // matches neither branch and is ignored.
        a->m_io.queueNotify(a->m_owner);
    } else if (a->m_writeState == STATE_HEADER_WRITTEN && code == EXE_ARCHIVE_NOTIFY_MARKER) {
        ExeArchiveReleaseCommitting(a);
        a->m_writeState = STATE_READY;
        if (a->m_dirty) {
            if (a->m_autoCommit)
                ExeArchiveCommit(a);
        } else {
            a->m_header.headerFlags &= ~(u32)HEADER_FLAG_MODIFYING;
            ExeArchiveWriteHeaderTail(a);
        }
    }
}

void ExeArchiveSetAutoCommit(CExeArchive* a, bool on) {
    a->m_autoCommit = on;
    // Turning auto commit off commits pending changes too. Writes made while it is off gather
    // under m_dirty and go out together when it is turned on.
    if (a->m_dirty && a->m_writeState == STATE_READY)
        ExeArchiveCommit(a);
}

void ExeArchiveRequestRepair(CExeArchive* a) {
    a->m_header.headerFlags |= HEADER_FLAG_REPAIR;
    if (a->m_writable && a->m_writeState == STATE_READY)
        ExeArchiveWriteHeaderTail(a);
}

u32 ExeArchiveReadStream(CExeArchive* a, u32 uniqueStreamId, void* buffer) {
    ASSERT(uniqueStreamId >= INDEX_FIRST_FILE && uniqueStreamId < a->m_entryArray.Count());
    const ExeArchiveEntry& entry = a->m_entryArray[uniqueStreamId];
    ASSERT(entry.flags & FLAG_ENTRY_USED);
    ASSERT(entry.size);
    // The read may finish after the return, so the buffer must hold entry.size bytes and stay
    // valid until then. The CRC returned is the stored one; nothing is compared here.
    a->m_io.readAsync(a->m_owner, entry.offset, buffer, entry.size);
    return entry.crc;
}

u32 ExeArchiveWriteStream(CExeArchive* a, u32 fileId, u32 stream, const void* data, u32 size, u32 extraBytes) {
    ASSERT(a->m_writable);
    ASSERT(fileId != FILE_ID_UNUSED);
    ASSERT(stream <= 0xFF && extraBytes <= size && extraBytes <= 0xFFFF);
    if (!a->m_dirty)
        ExeArchiveMarkDirty(a);

    u32 first = ExeArchiveDirFind(a, fileId);
    u32 index = EXE_ARCHIVE_NONE;
    if (first == EXE_ARCHIVE_NONE) {
        first = index = ExeArchiveEntryNew(a, true);
        a->m_entryArray[index].stream = (u8)stream;
        ExeArchiveDirAdd(a, fileId, first, EXE_ARCHIVE_NONE);
    } else if (!ExeArchiveHasStream(a, fileId, stream, &index)) {
        // The new entry goes right behind the first, which keeps its index, so the directory
        // record need not change: adding 7 to the chain 3, 5 gives 3, 7, 5.
        index = ExeArchiveEntryNew(a, false);
        ExeArchiveEntry& added = a->m_entryArray[index];
        added.stream = (u8)stream;
        added.nextStream = a->m_entryArray[first].nextStream;
        a->m_entryArray[first].nextStream = index;
    }

    ExeArchiveEntry& entry = a->m_entryArray[index];
    u32 crc = CrcCompute(0, data, size);
    ExeArchiveFreeExtent(a, entry.offset, entry.size);
    // An empty stream keeps its entry, with offset 0 and no write.
    entry.offset = size ? ExeArchiveAllocate(a, size) : 0;
    entry.size = size;
    entry.extraBytes = (u16)extraBytes;
    entry.crc = crc;
    if (size)
        a->m_io.writeAsync(a->m_owner, entry.offset, data, size);
    ExeArchiveChanged(a);
    return index;
}
