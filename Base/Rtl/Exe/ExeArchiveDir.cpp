// The directory: file id records, their hash index and the link groups of
// ids that name one first entry; the lookups and id changes built on it.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/Exe/Private/ExeArchive.h"
#include "Base/Rtl/RtlLog.h"

namespace {

// Maps file ids to the first MFT entry of their file. An id has a record in m_dirRecords, the form
// that goes to disk, and a node in m_nodes that sits in two index-linked lists at once: its hash
// bucket, and the group of ids sharing a first entry, whose size is the refCount in m_mftArray.
// ExeArchiveDirAdd and ExeArchiveDirRemove keep all of these in step, and linking, deleting and
// loading go through them. Once a removal leaves refCount at 0, the link and delete calls delete
// the file's entries as well.
enum : u32 {
    MIN_BUCKETS = 16,
    BUCKET_SLACK = 512,
    POOL_BLOCK = 512,
    POOL_SLACK = 767,
};

// Comparing with x / 2 keeps the shift from overflowing: 0xFFFFFFFF stops at 0x80000000. 600 gives
// 512, and 0 gives 1.
u32 HighPow2AtMost(u32 x) {
    u32 p = 1;
    while (p <= x / 2)
        p <<= 1;
    return p;
}

void BucketsRebuild(CExeArchive* a) {
    u32 count = a->m_buckets.Count();
    for (u32& head : a->m_buckets)
        head = EXE_ARCHIVE_NONE;
    // Nodes in use are exactly those named by a record.
    for (u32 i = 0; i < a->m_nodes.Count(); ++i) {
        ExeArchiveDirNode& node = a->m_nodes[i];
        // A free node has id 0 and uses nextInBucket for the unused list, so putting it in a
        // bucket would break that list.
        if (!node.fileId)
            continue;
        u32& head = a->m_buckets[node.fileId & (count - 1)];
        node.nextInBucket = head;
        head = i;
    }
}

u32 NodeFind(const CExeArchive* a, u32 fileId) {
    // With no buckets, as after ExeArchiveDirClear, the mask below would be all ones and index
    // past the array.
    if (!a->m_buckets.Count())
        return EXE_ARCHIVE_NONE;
    u32 i = a->m_buckets[fileId & (a->m_buckets.Count() - 1)];
    while (i != EXE_ARCHIVE_NONE && a->m_nodes[i].fileId != fileId)
        i = a->m_nodes[i].nextInBucket;
    return i;
}

// Walks the ids of a first entry's link group.
template <class F>
void GroupEach(const CExeArchive* a, u32 mftIndex, F&& f) {
    if (mftIndex >= a->m_mftArray.Count())
        return;
    for (u32 i = a->m_mftArray[mftIndex].head; i != EXE_ARCHIVE_NONE; i = a->m_nodes[i].nextInMft)
        f(a->m_nodes[i]);
}

// An empty group leaves lowest at 0xFFFFFFFF and highest at 0, so callers first make sure that the
// group has an id.
void GroupRange(const CExeArchive* a, u32 mftIndex, u32* lowest, u32* highest) {
    *lowest = 0xFFFFFFFF;
    *highest = 0;
    GroupEach(a, mftIndex, [&](const ExeArchiveDirNode& node) {
        if (node.fileId < *lowest)
            *lowest = node.fileId;
        if (node.fileId > *highest)
            *highest = node.fileId;
    });
}

}  // namespace

void ExeArchiveDirClear(CExeArchive* a) {
    a->m_dirRecords.SetCount(0);
    a->m_freeSlots.SetCount(0);
    a->m_buckets.SetCount(0);
    a->m_nodes.SetCount(0);
    a->m_hashUnusedList = EXE_ARCHIVE_NONE;
    a->m_mftArray.SetCount(0);
}

void ExeArchiveDirGrow(CExeArchive* a, u32 recordCount) {
    u32 buckets = HighPow2AtMost(recordCount + BUCKET_SLACK);
    if (buckets < MIN_BUCKETS)
        buckets = MIN_BUCKETS;
    // Rounding down after adding the slack still leaves at least 256 nodes more than the larger of
    // records and buckets. For 1025 records there are 1024 buckets, and 1025 + 767 = 1792 is cut
    // to 1536 nodes.
    u32 wanted = (recordCount > buckets ? recordCount : buckets) + POOL_SLACK;
    wanted -= wanted % POOL_BLOCK;
    u32 old = a->m_nodes.Count();
    if (wanted > old) {
        a->m_nodes.SetCount(wanted);
        // Runs downwards so that the lowest new index ends up at the head of the unused list and
        // is handed out first.
        for (u32 i = wanted; i-- > old;) {
            a->m_nodes[i] = {};
            a->m_nodes[i].nextInBucket = a->m_hashUnusedList;
            a->m_hashUnusedList = i;
        }
    }
    // The bucket count never shrinks here. A larger count changes the mask, so the nodes in use
    // must be hashed again.
    if (buckets > a->m_buckets.Count()) {
        a->m_buckets.SetCount(buckets);
        BucketsRebuild(a);
    }
}

void ExeArchiveMftArrayFit(CExeArchive* a, u32 count) {
    u32 old = a->m_mftArray.Count();
    if (count <= old)
        return;
    a->m_mftArray.SetCount(count);
    for (u32 i = old; i < count; ++i)
        a->m_mftArray[i] = {EXE_ARCHIVE_NONE, 0};
}

void ExeArchiveDirAdd(CExeArchive* a, u32 fileId, u32 mftIndex, u32 slot) {
    ASSERT(fileId != FILE_ID_UNUSED);
    ASSERTMSG(NodeFind(a, fileId) == EXE_ARCHIVE_NONE, "File id already in the archive directory");
    // Growing can resize m_nodes and rebuild the buckets, so it comes before any reference into
    // either array is taken.
    if (a->m_hashUnusedList == EXE_ARCHIVE_NONE)
        ExeArchiveDirGrow(a, a->m_nodes.Count() + 1);
    u32 i = a->m_hashUnusedList;
    ExeArchiveDirNode& node = a->m_nodes[i];
    a->m_hashUnusedList = node.nextInBucket;

    u32& bucket = a->m_buckets[fileId & (a->m_buckets.Count() - 1)];
    node.nextInBucket = bucket;
    bucket = i;

    ExeArchiveMftArrayFit(a, mftIndex + 1);
    ExeArchiveMftRef& ref = a->m_mftArray[mftIndex];
    node.prevInMft = EXE_ARCHIVE_NONE;
    node.nextInMft = ref.head;
    if (ref.head != EXE_ARCHIVE_NONE)
        a->m_nodes[ref.head].prevInMft = i;
    ref.head = i;
    ++ref.refCount;

    // The loader passes the slot where the record already lies; other callers pass
    // EXE_ARCHIVE_NONE and get the slot freed last, or a new one at the end.
    if (slot == EXE_ARCHIVE_NONE) {
        if (a->m_freeSlots.Count()) {
            slot = a->m_freeSlots[a->m_freeSlots.Count() - 1];
            a->m_freeSlots.SetCount(a->m_freeSlots.Count() - 1);
        } else {
            slot = a->m_dirRecords.Count();
            a->m_dirRecords.New();
        }
    }
    a->m_dirRecords[slot] = {fileId, mftIndex};
    node.fileId = fileId;
    node.slot = slot;
    node.mftIndex = mftIndex;
}

u32 ExeArchiveDirRemove(CExeArchive* a, u32 fileId) {
    ASSERT(fileId != FILE_ID_UNUSED);
    u32 i = NodeFind(a, fileId);
    ASSERT(i != EXE_ARCHIVE_NONE);
    // A copy, because the node is wiped and put on the unused list before its slot and mftIndex
    // are last needed.
    ExeArchiveDirNode node = a->m_nodes[i];

    // Following the address of the link, not the node, lets the bucket head and a middle link be
    // unhooked by the same assignment.
    u32* link = &a->m_buckets[fileId & (a->m_buckets.Count() - 1)];
    while (*link != i)
        link = &a->m_nodes[*link].nextInBucket;
    *link = node.nextInBucket;

    ExeArchiveMftRef& ref = a->m_mftArray[node.mftIndex];
    if (node.prevInMft != EXE_ARCHIVE_NONE)
        a->m_nodes[node.prevInMft].nextInMft = node.nextInMft;
    else
        ref.head = node.nextInMft;
    if (node.nextInMft != EXE_ARCHIVE_NONE)
        a->m_nodes[node.nextInMft].prevInMft = node.prevInMft;
    --ref.refCount;

    a->m_nodes[i] = {};
    a->m_nodes[i].nextInBucket = a->m_hashUnusedList;
    a->m_hashUnusedList = i;

    // Just the last record is cut off; one before it becomes a zero hole that a later add fills.
    // Of three records, removing slot 1 leaves a hole, and removing slot 2 then shrinks the count
    // to 2. A hole left at the end is not trimmed, so the numbers in m_freeSlots stay inside
    // m_dirRecords.
    if (node.slot + 1 == a->m_dirRecords.Count()) {
        a->m_dirRecords.SetCount(node.slot);
    } else {
        a->m_dirRecords[node.slot] = {0, 0};
        a->m_freeSlots.Add(node.slot);
    }
    return node.mftIndex;
}

u32 ExeArchiveDirFind(const CExeArchive* a, u32 fileId) {
    u32 i = NodeFind(a, fileId);
    return i == EXE_ARCHIVE_NONE ? EXE_ARCHIVE_NONE : a->m_nodes[i].mftIndex;
}

void ExeArchiveFileDrop(CExeArchive* a, u32 firstIndex, bool deleteEntries) {
    // Each removal takes the id at the group's head and lowers refCount, so the loop ends when no
    // id names the entry.
    while (firstIndex < a->m_mftArray.Count() && a->m_mftArray[firstIndex].refCount)
        ExeArchiveDirRemove(a, a->m_nodes[a->m_mftArray[firstIndex].head].fileId);
    if (deleteEntries)
        ExeArchiveFileDeleteEntries(a, firstIndex);
}

static u32 StreamEntry(CExeArchive* a, u32 fileId, u32 stream) {
    ASSERT(fileId != FILE_ID_UNUSED);
    u32 index = ExeArchiveDirFind(a, fileId);
    if (index == EXE_ARCHIVE_NONE)
        return EXE_ARCHIVE_NONE;
    // Index 0 ends a chain. The step count caps the walk at the number of entries, so even a
    // looping chain comes to an end.
    for (u32 steps = a->m_entryArray.Count(); index && steps; --steps) {
        const ExeArchiveEntry& entry = a->m_entryArray[index];
        if (entry.stream == stream)
            return index;
        index = entry.nextStream;
    }
    return EXE_ARCHIVE_NONE;
}

bool ExeArchiveFindStream(CExeArchive* a, u32 fileId, u32 stream, u32* size, u32* extraBytes, u32* uniqueStreamId) {
    u32 index = StreamEntry(a, fileId, stream);
    if (index == EXE_ARCHIVE_NONE)
        return false;
    const ExeArchiveEntry& entry = a->m_entryArray[index];
    *size = entry.size;
    *extraBytes = entry.extraBytes;
    *uniqueStreamId = index;
    return true;
}

bool ExeArchiveHasStream(CExeArchive* a, u32 fileId, u32 stream, u32* uniqueStreamId) {
    u32 index = StreamEntry(a, fileId, stream);
    if (index == EXE_ARCHIVE_NONE)
        return false;
    *uniqueStreamId = index;
    return true;
}

bool ExeArchiveStreamExists(CExeArchive* a, u32 uniqueStreamId) {
    // Deleting a file's last id deletes its entries at once.
    return uniqueStreamId >= INDEX_FIRST_FILE && uniqueStreamId < a->m_entryArray.Count() &&
           (a->m_entryArray[uniqueStreamId].flags & FLAG_ENTRY_USED);
}

bool ExeArchiveGetLinkRange(CExeArchive* a, u32 fileId, u32* lowest, u32* highest) {
    ASSERT(fileId != FILE_ID_UNUSED);
    u32 index = ExeArchiveDirFind(a, fileId);
    if (index == EXE_ARCHIVE_NONE) {
        *lowest = *highest = 0;
        return false;
    }
    GroupRange(a, index, lowest, highest);
    return true;
}

// Appends to out one record per stream, without clearing it first. The streams of a file carry the
// same lowest and highest id: ids 5, 9 and 12 give 5 and 12.
void ExeArchiveEnumerate(CExeArchive* a, TGrowArray<ExeArchiveRecord>* out) {
    for (u32 first = 0; first < a->m_mftArray.Count(); ++first) {
        if (!a->m_mftArray[first].refCount)
            continue;
        u32 lowest, highest;
        GroupRange(a, first, &lowest, &highest);
        u32 index = first;
        for (u32 steps = a->m_entryArray.Count(); index && steps; --steps) {
            const ExeArchiveEntry& entry = a->m_entryArray[index];
            ExeArchiveRecord& record = *out->New();
            record = {};
            record.offset = entry.offset;
            record.bytes = entry.size + entry.extraBytes;
            record.stream = entry.stream;
            record.lowestId = lowest;
            record.highestId = highest;
            index = entry.nextStream;
        }
    }
}

bool ExeArchiveLinkFile(CExeArchive* a, u32 linkFileId, u32 existingFileId) {
    ASSERT(a->m_writable);
    ASSERT(linkFileId != FILE_ID_UNUSED && existingFileId != FILE_ID_UNUSED);
    u32 first = ExeArchiveDirFind(a, existingFileId);
    if (first == EXE_ARCHIVE_NONE)
        return false;
    if (linkFileId == existingFileId)
        return true;
    // The id leaves its old file, whose entries go if that was its last id. If both ids already
    // name the same file, existingFileId keeps refCount above 0, so the entries survive the
    // removal and the id is simply added again.
    if (ExeArchiveDirFind(a, linkFileId) != EXE_ARCHIVE_NONE) {
        u32 old = ExeArchiveDirRemove(a, linkFileId);
        if (!a->m_mftArray[old].refCount)
            ExeArchiveFileDeleteEntries(a, old);
    }
    ExeArchiveDirAdd(a, linkFileId, first, EXE_ARCHIVE_NONE);
    ExeArchiveChanged(a);
    return true;
}

bool ExeArchiveDeleteFile(CExeArchive* a, u32 fileId) {
    ASSERT(fileId != FILE_ID_UNUSED);
    // A reader that finds a bad file asks to delete it whatever the archive's
    // mode; a read-only archive keeps it.
    if (!a->m_writable) {
        LogMsgA(LOG_ERROR, "Archive: file 0x%x is not deleted from an archive opened read-only", fileId);
        return false;
    }
    if (ExeArchiveDirFind(a, fileId) == EXE_ARCHIVE_NONE)
        return false;
    // Removes one id; the data stays while another id still names the file.
    u32 old = ExeArchiveDirRemove(a, fileId);
    if (!a->m_mftArray[old].refCount)
        ExeArchiveFileDeleteEntries(a, old);
    ExeArchiveChanged(a);
    return true;
}
