// Work on one record of the local store: reading parked data back,
// decompressing against the delta base, checking, expanding and installing,
// parking, and the archive's files against a new dependency table.
#include <algorithm>
#include <cstring>

#include "Base/Compress/Compress.h"
#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/Archive.h"
#include "Base/Rtl/RtlCrc.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Event/Event.h"
#include "FcCli.h"
#include "FcDep.h"
#include "FcStoreInt.h"

namespace {

// Runs fn with the store's lock left: calls into the file client and long
// work never hold it. The lock is held exactly once here.
template <class F>
void Unlocked(F&& fn) {
    CCritSect& lock = FcArchiveGetState().lock;
    // Other threads may enter the store until Enter: the record can change priority, and one that
    // holds nothing can be given data by FcArchiveStoreReceived. Its working flag keeps
    // FcArchiveProcess from starting on it again.
    lock.Leave();
    fn();
    lock.Enter();
}

// The id's bytes, lowest first, continue the checksum of the data, so equal data under another
// file id gives another value. Id 0x1234 adds 34 12 00 00.
u32 DataCrc(u32 fileId, const void* data, u32 bytes) {
    const u8 id[4] = {(u8)fileId, (u8)(fileId >> 8), (u8)(fileId >> 16), (u8)(fileId >> 24)};
    return CrcCompute(CrcCompute(0, data, bytes), id, sizeof(id));
}

bool IsDepTable(u32 baseId) {
    return baseId == FILECLI_BASE_DEPEND_TABLE || baseId == FCARCHIVE_BASE_DEP_TABLE_OLD;
}

// The new data may arrive before the host's call returns, and FcArchiveStoreReceived drops it if
// the record still has data or savedDataOnDisk set. Callers therefore clear both first.
void Refetch(FcArchiveRec* rec) {
    const FcArchiveHost& host = FcArchiveGetState().host;
    if (host.refetchFile)
        Unlocked([&] { host.refetchFile(rec->fileId, rec->baseId); });
}

void CloseDeltaBase(FcArchiveRec* rec) {
    FcArchiveState& st = FcArchiveGetState();
    // The handle is closed under the name built from deltaBaseId, so this must run before that id
    // is cleared or replaced.
    if (rec->deltaFileOpened)
        ExeFileClose(st.data, rec->deltaBaseId | FCARCHIVE_TEMP_ID, FCARCHIVE_STREAM_CONTENTS,
                     &rec->deltaFileOpened);
}

void DropData(FcArchiveRec* rec) {
    MemFree(rec->data);
    rec->data = nullptr;
}

// Reads the parked form back: the data, padding, then crc, outputBytes,
// compressedBytes. Returns an outcome, or FCARCHIVE_DONE + 1 to go on.
constexpr u32 GO_ON = FCARCHIVE_TO_CLIENT + 1;
u32 ReadParked(FcArchiveRec* rec) {
    FcArchiveState& st = FcArchiveGetState();
    if (!rec->savedFileOpened &&
        !ExeFileOpen(st.data, rec->fileId, {FCARCHIVE_STREAM_PARKED, FILE_OPEN_READ, &rec->savedFileOpened})) {
        rec->savedDataOnDisk = false;
        return FCARCHIVE_WAIT;
    }
    // savedFileOpened stays set, so the next pass skips the open and only asks again whether the
    // stream has loaded.
    if (!ExeFileIsLoaded(st.data, rec->fileId, FCARCHIVE_STREAM_PARKED))
        return FCARCHIVE_PENDING;
    u32 bytes = 0;
    const u8* parked =
        static_cast<const u8*>(ExeFileLockData(st.data, rec->fileId, FCARCHIVE_STREAM_PARKED, &bytes));
    bool usable = false;
    if (bytes > FCARCHIVE_PARKED_TAIL_BYTES) {
        const u8* tail = parked + bytes - FCARCHIVE_PARKED_TAIL_BYTES;
        const u32 crc = FcGetU32(tail), outputBytes = FcGetU32(tail + 4), compressedBytes = FcGetU32(tail + 8);
        // compressedBytes of 0 means that the data is held whole, and outputBytes is then its
        // length.
        const u32 length = compressedBytes ? compressedBytes : outputBytes;
        // The tail's values are checked before they size an allocation or a copy. For 10 data
        // bytes, padded to 12, the length 10 must fit in the 12 bytes ahead of the tail.
        if (length && length <= bytes - FCARCHIVE_PARKED_TAIL_BYTES && outputBytes <= FILE_MAX_STREAM_BYTES) {
            rec->crc = crc;
            rec->outputBytes = outputBytes;
            rec->compressedBytes = compressedBytes;
            rec->data = static_cast<u8*>(MEMALLOC(length, 0));
            std::memcpy(rec->data, parked, length);
            usable = true;
        }
    }
    ExeFileUnlockData(parked);
    ExeFileClose(st.data, rec->fileId, FCARCHIVE_STREAM_PARKED, &rec->savedFileOpened);
    // savedDataOnDisk stays true here: the parked stream still exists, so a later FcArchivePark
    // only frees the memory copy.
    if (usable)
        return GO_ON;
    LogMsgThrottled(2, __FILE__, __LINE__, u"Parked data of file %#x unusable (%u bytes)", rec->fileId, bytes);
    rec->savedDataOnDisk = false;
    ExeFileDelete(st.data, rec->fileId);
    Refetch(rec);
    return FCARCHIVE_WAIT;
}

// A table update sent as a delta: files whose base id left the table go,
// with their temporary names. A table that does not list is left alone
// here; its install reports it.
void DropLeftTables(const void* oldData, u32 oldBytes, const void* newData, u32 newBytes) {
    TGrowArray<FcFilePair> oldPairs, newPairs;
    // A non-zero result means that the table could not be listed.
    if (FcDepListFlat(oldBytes, oldData, &oldPairs) || FcDepListFlat(newBytes, newData, &newPairs))
        return;
    auto byBase = [](const FcFilePair& a, const FcFilePair& b) { return a.baseId < b.baseId; };
    std::sort(oldPairs.begin(), oldPairs.end(), byBase);
    std::sort(newPairs.begin(), newPairs.end(), byBase);
    ExeFileArchive* archive = FcArchiveGetState().data;
    const FcFilePair* next = newPairs.begin();
    for (const FcFilePair& old : oldPairs) {
        // Both lists are sorted by base id, so one forward walk is enough. With old bases 10, 20,
        // 30 and new bases 10, 30, only 20 is dropped. next is not advanced on a match, so a
        // repeated old base id matches again.
        while (next != newPairs.end() && next->baseId < old.baseId)
            ++next;
        if (next != newPairs.end() && next->baseId == old.baseId)
            continue;
        for (u32 id : {old.fileId, old.baseId}) {
            ExeFileDelete(archive, id);
            ExeFileDelete(archive, id | FCARCHIVE_TEMP_ID);
        }
    }
}

// Replaces the compressed data by the checked output. Work has already opened the delta base, if
// there is one, and seen it loaded. On failure the record is left empty and the file is asked for
// again.
bool Decompress(FcArchiveRec* rec) {
    FcArchiveState& st = FcArchiveGetState();
    const u32 deltaId = rec->deltaBaseId | FCARCHIVE_TEMP_ID;
    u32 oldBytes = 0;
    const void* old = rec->deltaBaseId ? ExeFileLockData(st.data, deltaId, FCARCHIVE_STREAM_CONTENTS, &oldBytes)
                                       : nullptr;
    // At least one byte is requested, so an empty file does not lead to an allocation of size 0.
    u8* output = static_cast<u8*>(MEMALLOC(rec->outputBytes ? rec->outputBytes : 1, 0));
    bool ok = false;
    Unlocked([&] {
        // The old contents stay locked in the archive while the store's lock is left, as the
        // decompressor reads them. The checksum covers the output, so a wrong delta base shows up
        // here as well.
        ok = CmpDecompress(output, rec->outputBytes, rec->data, rec->compressedBytes, old, oldBytes) &&
             DataCrc(rec->fileId, output, rec->outputBytes) == rec->crc;
    });
    // Must come before the unlock below, because the old table is still read.
    if (ok && old && IsDepTable(rec->baseId))
        DropLeftTables(old, oldBytes, output, rec->outputBytes);
    if (old)
        ExeFileUnlockData(old);
    CloseDeltaBase(rec);
    rec->deltaBaseId = 0;
    DropData(rec);
    if (ok) {
        rec->data = output;
        // Marks the data as whole, so a later pass does not decompress it again.
        rec->compressedBytes = 0;
        return true;
    }
    LogMsgThrottled(2, __FILE__, __LINE__, u"File %#x failed its check", rec->fileId);
    MemFree(output);
    rec->savedDataOnDisk = false;
    Refetch(rec);
    return false;
}

bool Install(FcArchiveRec* rec, bool finishing, bool heldBack) {
    FcArchiveState& st = FcArchiveGetState();
    // Only before the first step of an expansion. Deleting the file id takes its parked stream
    // too, hence the cleared flag; from here the data exists only in memory.
    if (!rec->incrementalBloat) {
        CloseDeltaBase(rec);
        rec->deltaBaseId = 0;
        rec->savedDataOnDisk = false;
        ExeFileDelete(st.data, rec->fileId);
    }
    u32 failed = 0;
    TGrowArray<u8> expanded;
    // A null state asks for the expansion in one go. Steps are allowed when one is already under
    // way or when the store is held back.
    void** state = rec->incrementalBloat || heldBack ? &rec->incrementalBloat : nullptr;
    do {
        Unlocked([&] { DnBloatFile(rec->fileId, rec->outputBytes, rec->data, &failed, &expanded, state); });
        // One step a pass: Work turns false into FCARCHIVE_PENDING and the next pass continues
        // from the saved state. A finishing pass loops until the state is null.
        if (rec->incrementalBloat && !finishing)
            return false;
    } while (rec->incrementalBloat);
    // A dependency table is stored as it came, and the host below is given rec->data, so an
    // expanded form is refused like a failed expansion.
    if (!failed && expanded.Count() && IsDepTable(rec->baseId)) {
        LogMsgThrottled(2, __FILE__, __LINE__, u"Dependency table %#x expanded", rec->fileId);
        failed = 1;
    }
    if (failed) {
        DropData(rec);
        rec->savedDataOnDisk = false;
        Refetch(rec);
        // This also becomes FCARCHIVE_PENDING. The next pass waits if the refetch has not brought
        // data by then.
        return false;
    }
    u32 opened = 0;
    if (expanded.Count())
        ExeFileWrite(st.data, rec->fileId, FCARCHIVE_STREAM_CONTENTS, expanded.Ptr(), expanded.Count(), 0, &opened);
    else
        ExeFileWrite(st.data, rec->fileId, FCARCHIVE_STREAM_CONTENTS, rec->data, rec->outputBytes, 0, &opened);
    ExeFileClose(st.data, rec->fileId, FCARCHIVE_STREAM_CONTENTS, &opened);
    u32 low = 0, high = 0;
    // Present accepts a file only when its highest id is fileId, so higher ids in the range are
    // removed. The delta base is closed by now and no longer needed. A refused deletion ends the
    // loop, which would otherwise find the same id again.
    while (ExeFileGetIdRange(st.data, rec->baseId | FCARCHIVE_TEMP_ID, &low, &high) && high > rec->fileId) {
        if (!ExeFileDelete(st.data, high))
            break;
    }
    // Present also expects the base id as the lowest id, which this link provides. A file whose
    // two ids are equal needs none.
    if (rec->baseId != rec->fileId && !ExeFileLink(st.data, rec->baseId, rec->fileId))
        LogMsgThrottled(2, __FILE__, __LINE__, u"File %#x:%#x not linked", rec->fileId, rec->baseId);
    if (IsDepTable(rec->baseId)) {
        const FcArchiveHost& host = st.host;
        if (host.onDepTableReceived) {
            Unlocked([&] {
                const u32 error = host.onDepTableReceived(rec->baseId, rec->outputBytes, rec->data);
                if (host.fileCorrupt)
                    host.fileCorrupt(rec->fileId, rec->baseId, error);
            });
        }
    }
    return true;
}

// Takes the record as far as it can go in one pass. The order matters: the data must be in memory,
// then decompressed and checked, before its class can be read and the thread chosen. Whatever was
// reached stays in the record, so a later pass resumes there.
u32 Work(FcArchiveRec* rec, bool finishing, bool heldBack) {
    FcArchiveState& st = FcArchiveGetState();
    // Parking keeps the data for a later run. An expansion under way has already deleted its
    // parked copy and is completed instead.
    if (finishing && !rec->incrementalBloat) {
        FcArchivePark(rec);
        return FCARCHIVE_DONE;
    }
    if (rec->savedDataOnDisk && !rec->data) {
        const u32 outcome = ReadParked(rec);
        if (outcome != GO_ON)
            return outcome;
    }
    if (rec->data && rec->compressedBytes) {
        // If the delta base cannot be opened, decompression goes ahead without one and its check
        // decides whether the result is usable.
        if (rec->deltaBaseId && !rec->deltaFileOpened &&
            !ExeFileOpen(st.data, rec->deltaBaseId | FCARCHIVE_TEMP_ID,
                         {FCARCHIVE_STREAM_CONTENTS, FILE_OPEN_READ, &rec->deltaFileOpened}))
            rec->deltaBaseId = 0;
        if (rec->deltaBaseId &&
            !ExeFileIsLoaded(st.data, rec->deltaBaseId | FCARCHIVE_TEMP_ID, FCARCHIVE_STREAM_CONTENTS))
            return FCARCHIVE_PENDING;
        if (!Decompress(rec))
            return FCARCHIVE_WAIT;
    } else if (rec->data && !rec->incrementalBloat && DataCrc(rec->fileId, rec->data, rec->outputBytes) != rec->crc) {
        // Data sent whole is checked too, so that it cannot be installed
        // under another id either.
        LogMsgThrottled(2, __FILE__, __LINE__, u"File %#x failed its check", rec->fileId);
        DropData(rec);
        rec->savedDataOnDisk = false;
        Refetch(rec);
        return FCARCHIVE_WAIT;
    }
    if (!rec->data)
        return FCARCHIVE_WAIT;
    // The class depends on the file's contents, so it is found once, after decompression, and
    // kept.
    if (rec->queueClass == FCARCHIVE_CLASS_UNKNOWN)
        rec->queueClass = DnBloatGetQueueClass(rec->outputBytes, rec->data);
    if (rec->queueClass & FCARCHIVE_CLASS_CLIENT) {
        if (!st.clientContext) {
            // Without a client context nothing can run this expansion, so the data is parked and
            // the record is finished.
            FcArchivePark(rec);
            return FCARCHIVE_DONE;
        }
        // FcArchiveProcess moves the record to the foreground queue, where FcArchivePoll takes it
        // up on the client context with the decompressed data still in memory.
        if (EventContextGetActive() != st.clientContext)
            return FCARCHIVE_TO_CLIENT;
    }
    if (heldBack && (rec->queueClass & FCARCHIVE_CLASS_LIMITED))
        return FCARCHIVE_WAIT;
    return Install(rec, finishing, heldBack) ? FCARCHIVE_DONE : FCARCHIVE_PENDING;
}

}  // namespace

u32 FcArchiveWorkRecord(FcArchiveRec* rec, bool finishing, bool heldBack) {
    // Stays set while Work leaves the lock; FcArchiveProcess reports more work instead of entering
    // the same record twice.
    rec->working = true;
    const u32 outcome = Work(rec, finishing, heldBack);
    rec->working = false;
    return outcome;
}

void FcArchivePark(FcArchiveRec* rec) {
    FcArchiveState& st = FcArchiveGetState();
    // Data already on disk is not written again.
    if (rec->data && !rec->savedDataOnDisk && st.data) {
        const u32 bytes = rec->compressedBytes ? rec->compressedBytes : rec->outputBytes;
        // Rounds up to a multiple of 4: 10 becomes 12 and 12 stays 12. The buffer is zeroed, so
        // the padding has a fixed value.
        const u32 padded = (bytes + 3) & ~3u;
        u8* parked = static_cast<u8*>(MEMALLOC(padded + FCARCHIVE_PARKED_TAIL_BYTES, MEM_FLAG_ZERO));
        std::memcpy(parked, rec->data, bytes);
        FcPutU32(parked + padded, rec->crc);
        FcPutU32(parked + padded + 4, rec->outputBytes);
        FcPutU32(parked + padded + 8, rec->compressedBytes);
        u32 opened = 0;
        ExeFileWrite(st.data, rec->fileId, FCARCHIVE_STREAM_PARKED, parked, padded + FCARCHIVE_PARKED_TAIL_BYTES,
                     FILE_WRITE_UNCOMPRESSED, &opened);
        ExeFileClose(st.data, rec->fileId, FCARCHIVE_STREAM_PARKED, &opened);
        MemFree(parked);
        rec->savedDataOnDisk = true;
    }
    // Memory is freed in either case. A record that stays queued is read back by ReadParked.
    DropData(rec);
}

// Closes what the record holds open and frees its data, but leaves a parked stream in the archive,
// where FcArchiveGetStatus finds it on the next request. Queue and map entries are DeleteRec's
// part.
void FcArchiveReleaseRec(FcArchiveRec* rec) {
    FcArchiveState& st = FcArchiveGetState();
    CloseDeltaBase(rec);
    if (rec->savedFileOpened)
        ExeFileClose(st.data, rec->fileId, FCARCHIVE_STREAM_PARKED, &rec->savedFileOpened);
    DropData(rec);
}

bool FcArchiveMoveAside(ExeFileArchive* archive, u32 id) {
    // The link comes first, so the contents keep a name throughout; if it fails, the old id is not
    // deleted.
    return ExeFileLink(archive, id | FCARCHIVE_TEMP_ID, id) && ExeFileDelete(archive, id);
}

void FcArchiveOnDepTableChanged() {
    FcArchiveState& st = FcArchiveGetState();
    std::lock_guard lock(st.lock);
    if (!st.data)
        return;
    ExeFileArchiveSetCommit(st.data, 0);
    TGrowArray<FcFilePair> pairs;
    FcDepAllEntries(&pairs);
    // The table's base ids stand for the archive's lowest ids: a file whose
    // lowest id no entry names is left as it is.
    for (const FcFilePair& pair : pairs) {
        if (pair.baseId <= FCARCHIVE_BASE_EXEMPT_MAX || (pair.baseId & FCARCHIVE_TEMP_ID))
            continue;
        u32 low = 0, high = 0;
        // A file whose highest id is already the table's file id is current and stays.
        if (!ExeFileGetIdRange(st.data, pair.baseId, &low, &high) || low != pair.baseId || high == pair.fileId)
            continue;
        // The outdated version keeps its contents under temporary ids, where ClearWay can offer it
        // as a delta base. If base 0x2000 held file 0x5000 and the table now names 0x6000, a
        // request for 0x6000 can be sent as a delta against 0x5000.
        FcArchiveMoveAside(st.data, low);
        // With a single id, low and high are the same and the move above has already dealt with
        // it.
        if (high != low)
            FcArchiveMoveAside(st.data, high);
    }
    ExeFileArchiveSetCommit(st.data, 1);
}
