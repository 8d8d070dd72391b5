// Copying one archive's files into another: only what the destination lacks,
// in the order the source's data lies on disk, stored bytes moved as they
// are, and each file's ids set up only once all its streams are in place.
#include <algorithm>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/Exe/Private/ExeArchive.h"

namespace {

bool ByIdThenStream(const ExeArchiveRecord& x, const ExeArchiveRecord& y) {
    if (x.lowestId != y.lowestId)
        return x.lowestId < y.lowestId;
    return x.stream < y.stream;
}

// A file is copied whole or not at all: it is left alone when the
// destination holds a newer version (a higher highest id for its lowest id)
// or already holds every one of its streams. Copying only the missing
// streams would lose the others when the file's ids move to the copy.
void PlanFile(ExeArchiveRecord* begin, ExeArchiveRecord* end, const ExeArchiveRecord* dst, const ExeArchiveRecord* dstEnd,
              u64* total) {
    bool newer = false;
    u32 present = 0;
    for (const ExeArchiveRecord* d = dst; d != dstEnd; ++d) {
        newer = newer || d->highestId > begin->highestId;
        for (const ExeArchiveRecord* s = begin; s != end; ++s)
            present += s->stream == d->stream;
    }
    bool copy = !newer && present < (u32)(end - begin);
    ExeArchiveRecord* finish = nullptr;
    for (ExeArchiveRecord* s = begin; s != end; ++s) {
        s->copyFlags = copy ? EXE_ARCHIVE_COPY : 0;
        if (!copy)
            continue;
        *total += s->bytes;
        if (!finish || s->offset > finish->offset)
            finish = s;
    }
    if (finish)
        finish->copyFlags |= EXE_ARCHIVE_COPY_FINISH;
}

// Moves the file from its temporary id to its lowest and highest id, after
// removing the destination's older version and any leftover temporary id.
void Finish(const ExeArchiveCopyOps& ops, void* host, const ExeArchiveRecord& rec) {
    u32 temp = rec.highestId | FILE_ID_TEMP_BIT;
    u32 lowest, highest;
    // Nothing arrived (every stream vanished or was corrupt): keep what is there.
    if (!ops.getDestLinkRange(host, temp, &lowest, &highest))
        return;
    while (ops.getDestLinkRange(host, rec.lowestId, &lowest, &highest) && highest != temp) {
        ops.deleteDest(host, highest);
        if ((highest | FILE_ID_TEMP_BIT) != temp)
            ops.deleteDest(host, highest | FILE_ID_TEMP_BIT);
        if (lowest == highest)
            break;
    }
    ops.linkDest(host, rec.highestId, temp);
    ops.linkDest(host, rec.lowestId, temp);
    ops.deleteDest(host, temp);
}

}  // namespace

u64 ExeArchiveCopyPlan(TGrowArray<ExeArchiveRecord>* sourceRecords, TGrowArray<ExeArchiveRecord>* destRecords) {
    ASSERT(sourceRecords->Count());
    for (const ExeArchiveRecord& r : *sourceRecords)
        ASSERTMSG(r.lowestId && r.highestId, "Archive copy record without ids");
    std::sort(sourceRecords->begin(), sourceRecords->end(), ByIdThenStream);
    std::sort(destRecords->begin(), destRecords->end(), ByIdThenStream);

    u64 total = 0;
    const ExeArchiveRecord* d = destRecords->begin();
    for (ExeArchiveRecord* s = sourceRecords->begin(); s != sourceRecords->end();) {
        ExeArchiveRecord* runEnd = s;
        while (runEnd != sourceRecords->end() && runEnd->lowestId == s->lowestId && runEnd->highestId == s->highestId)
            ++runEnd;
        while (d != destRecords->end() && d->lowestId < s->lowestId)
            ++d;
        const ExeArchiveRecord* dEnd = d;
        while (dEnd != destRecords->end() && dEnd->lowestId == s->lowestId)
            ++dEnd;
        PlanFile(s, runEnd, d, dEnd, &total);
        s = runEnd;
    }
    std::stable_sort(sourceRecords->begin(), sourceRecords->end(),
                     [](const ExeArchiveRecord& x, const ExeArchiveRecord& y) { return x.offset < y.offset; });
    return total;
}

void ExeArchiveCopy(const ExeArchiveCopyOps& ops, void* host, TGrowArray<ExeArchiveRecord>* sourceRecords,
                    ExeArchiveCopyProgress progress, void* progressArg, u32* canceled) {
    ASSERT(progress && canceled);
    *canceled = 0;
    TGrowArray<ExeArchiveRecord> dest;
    ops.enumerateDest(host, &dest);
    u64 total = ExeArchiveCopyPlan(sourceRecords, &dest);

    ops.setDestAutoCommit(host, false);
    ops.setThrottle(host, EXE_ARCHIVE_COPY_THROTTLE);
    u64 done = 0;
    u64 lastOffset = 0;
    for (const ExeArchiveRecord& rec : *sourceRecords) {
        ASSERTMSG(rec.offset >= lastOffset, "Archive copy records out of order");
        lastOffset = rec.offset;
        if (!(rec.copyFlags & EXE_ARCHIVE_COPY))
            continue;
        u32 bytes = 0, extraBytes = 0;
        if (const void* data = ops.lockSource(host, rec.highestId, rec.stream, &bytes, &extraBytes)) {
            if (bytes)
                ops.writeDest(host, rec.highestId | FILE_ID_TEMP_BIT, rec.stream, data, bytes, extraBytes);
            ops.releaseSource(host, rec.highestId, rec.stream, data);
        }
        done += rec.bytes;
        if (!progress(progressArg, done, total)) {
            *canceled = 1;
            break;
        }
        if (rec.copyFlags & EXE_ARCHIVE_COPY_FINISH)
            Finish(ops, host, rec);
    }
    ops.setThrottle(host, 0);
    ops.setDestAutoCommit(host, true);
}
