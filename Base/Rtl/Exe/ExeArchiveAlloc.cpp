// Free space, freed extents and MFT entries of an open archive.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/Exe/Private/ExeArchive.h"

namespace {

// Offset breaks ties, so extents of equal size stay distinct keys and the lowest offset among them
// sorts first.
int CompareBySize(const void* a, const void* b, void*) {
    const auto* x = (const ExeArchiveExtent*)a;
    const auto* y = (const ExeArchiveExtent*)b;
    if (x->size != y->size)
        return x->size < y->size ? -1 : 1;
    if (x->offset != y->offset)
        return x->offset < y->offset ? -1 : 1;
    return 0;
}

// A key of size 0 sorts ahead of every real extent at the same offset; ReleaseOne searches with
// such keys.
int CompareByOffset(const void* a, const void* b, void*) {
    const auto* x = (const ExeArchiveExtent*)a;
    const auto* y = (const ExeArchiveExtent*)b;
    if (x->offset != y->offset)
        return x->offset < y->offset ? -1 : 1;
    if (x->size != y->size)
        return x->size < y->size ? -1 : 1;
    return 0;
}

// Taken by value: callers pass a record that lives in one of the trees, and the second removal
// still needs its contents after the first.
void FreeSpaceRemove(CExeArchive* a, ExeArchiveExtent extent) {
    a->m_freeBySize.Remove(&extent);
    a->m_freeByOffset.Remove(&extent);
}

void FreedListDelete(ExeArchiveFreed* node) {
    while (node) {
        ExeArchiveFreed* next = node->next;
        delete node;
        node = next;
    }
}

}  // namespace

CExeArchive::CExeArchive()
    : m_freeBySize(CompareBySize, sizeof(ExeArchiveExtent)),
      m_freeByOffset(CompareByOffset, sizeof(ExeArchiveExtent)) {}

CExeArchive::~CExeArchive() {
    FreedListDelete(m_pending);
    FreedListDelete(m_committing);
    FreedListDelete(m_spare);
}

// Resets the free trees and all three node lists; m_logicalEnd and the entry table keep their
// values.
void ExeArchiveFreeSpaceClear(CExeArchive* a) {
    a->m_freeBySize.Clear();
    a->m_freeByOffset.Clear();
    FreedListDelete(a->m_pending);
    FreedListDelete(a->m_committing);
    FreedListDelete(a->m_spare);
    a->m_pending = a->m_committing = a->m_spare = nullptr;
    a->m_spareCount = 0;
}

// Both trees must hold the same extents. Nothing is merged here, so joining neighbours is up to
// the caller, as ReleaseOne does.
void ExeArchiveFreeSpaceInsert(CExeArchive* a, u64 offset, u64 size) {
    ExeArchiveExtent extent{offset, size};
    a->m_freeBySize.Insert(&extent);
    a->m_freeByOffset.Insert(&extent);
}

// Best fit: the smallest free extent that is large enough, else the archive's end grows. With
// 512-byte blocks, a size of 700 takes 1024; from a free extent of 4096 at 8192 it returns 8192
// and leaves 3072 at 9216.
u64 ExeArchiveAllocate(CExeArchive* a, u32 size) {
    ASSERT(size);
    u64 rounded = ExeArchiveRoundUp(size, a->m_blockSize);
    ExeArchiveExtent key{0, rounded};
    auto* fit = (ExeArchiveExtent*)a->m_freeBySize.FindAtLeast(&key);
    if (!fit) {
        u64 offset = a->m_logicalEnd;
        a->m_logicalEnd += rounded;
        return offset;
    }
    // Copied before the removal, since fit points into the tree.
    ExeArchiveExtent found = *fit;
    FreeSpaceRemove(a, found);
    if (found.size > rounded)
        ExeArchiveFreeSpaceInsert(a, found.offset + rounded, found.size - rounded);
    return found.offset;
}

// Only queues the extent: ExeArchiveAllocate cannot hand it out until ExeArchiveListsMove and then
// ExeArchiveReleaseCommitting have run.
void ExeArchiveFreeExtent(CExeArchive* a, u64 offset, u32 size) {
    if (!size)
        return;
    ExeArchiveFreed* node = a->m_spare;
    if (node) {
        a->m_spare = node->next;
        --a->m_spareCount;
    } else {
        node = new ExeArchiveFreed;
    }
    node->offset = offset;
    // Entries keep the unrounded size, so it is rounded again to give back exactly what
    // ExeArchiveAllocate took.
    node->size = ExeArchiveRoundUp(size, a->m_blockSize);
    node->next = a->m_pending;
    a->m_pending = node;
}

// Extents freed after this call gather in m_pending again and wait for the next move.
void ExeArchiveListsMove(CExeArchive* a) {
    while (ExeArchiveFreed* node = a->m_pending) {
        a->m_pending = node->next;
        node->next = a->m_committing;
        a->m_committing = node;
    }
}

// Returns one extent to the free trees, or lowers the end when it is the last one. In blocks: with
// 100-199 and 300-399 free, releasing 200-299 leaves the single extent 100-399.
static void ReleaseOne(CExeArchive* a, u64 offset, u64 size) {
    u64 end = offset + size;
    ASSERTMSG(end <= a->m_logicalEnd, "Freed extent beyond the archive's end");
    if (end < a->m_logicalEnd) {
        ExeArchiveExtent key{offset, 0};
        ExeArchiveExtent merged{offset, size};
        if (auto* prev = (ExeArchiveExtent*)a->m_freeByOffset.FindBelow(&key)) {
            ASSERTMSG(prev->offset + prev->size <= offset, "Free extents overlap");
            if (prev->offset + prev->size == offset) {
                merged = {prev->offset, prev->size + size};
                FreeSpaceRemove(a, *prev);
            }
        }
        if (auto* next = (ExeArchiveExtent*)a->m_freeByOffset.FindAtLeast(&key)) {
            ASSERTMSG(next->offset >= end, "Free extents overlap");
            if (next->offset == end) {
                merged.size += next->size;
                FreeSpaceRemove(a, *next);
            }
        }
        ExeArchiveFreeSpaceInsert(a, merged.offset, merged.size);
        return;
    }
    // No free extent may touch the end, so one that now does is absorbed too. With the end at 1000
    // and 600-799 free, releasing 800-999 lowers the end to 800, then to 600. One step is enough
    // because free neighbours are already merged.
    a->m_logicalEnd = offset;
    ExeArchiveExtent key{a->m_logicalEnd, 0};
    if (auto* last = (ExeArchiveExtent*)a->m_freeByOffset.FindBelow(&key)) {
        if (last->offset + last->size == a->m_logicalEnd) {
            a->m_logicalEnd = last->offset;
            FreeSpaceRemove(a, *last);
        }
    }
}

void ExeArchiveReleaseCommitting(CExeArchive* a) {
    while (ExeArchiveFreed* node = a->m_committing) {
        a->m_committing = node->next;
        ReleaseOne(a, node->offset, node->size);
        // Up to MAX_SPARE nodes are kept for ExeArchiveFreeExtent to reuse.
        if (a->m_spareCount < CExeArchive::MAX_SPARE) {
            node->next = a->m_spare;
            a->m_spare = node;
            ++a->m_spareCount;
        } else {
            delete node;
        }
    }
}

void ExeArchiveFreeSpaceList(CExeArchive* a, TGrowArray<ExeArchiveExtent>* out) {
    out->SetCount(0);
    BTree::CIterator it;
    // Inserting at the front makes the list run opposite to the tree walk.
    for (void* e = it.Start(&a->m_freeByOffset); e; e = it.Step())
        out->Insert(0, *(const ExeArchiveExtent*)e);
}

u32 ExeArchiveEntryNew(CExeArchive* a, bool first) {
    u32 index;
    if (a->m_freeEntries.Count()) {
        index = a->m_freeEntries[a->m_freeEntries.Count() - 1];
        a->m_freeEntries.SetCount(a->m_freeEntries.Count() - 1);
    } else {
        index = a->m_entryArray.Count();
        // Keeps the table's size in bytes from exceeding EXE_ARCHIVE_NONE.
        ASSERTMSG(index < (u32)EXE_ARCHIVE_NONE / MFT_ENTRY_BYTES, "Archive entry table full");
        a->m_entryArray.New();
    }
    // Bound only after New, which may move the array.
    ExeArchiveEntry& entry = a->m_entryArray[index];
    entry = {};
    entry.flags = first ? FLAGS_RESERVED_ENTRY : FLAG_ENTRY_USED;
    return index;
}

void ExeArchiveEntryDelete(CExeArchive* a, u32 index) {
    ASSERT(index >= INDEX_FIRST_FILE && index < a->m_entryArray.Count());
    ExeArchiveEntry& entry = a->m_entryArray[index];
    ExeArchiveFreeExtent(a, entry.offset, entry.size);
    entry = {};
    // Only the entry being deleted is ever cut off, so indices in m_freeEntries stay within the
    // array.
    if (index + 1 == a->m_entryArray.Count())
        a->m_entryArray.SetCount(index);
    else
        a->m_freeEntries.Add(index);
}

void ExeArchiveFileDeleteEntries(CExeArchive* a, u32 firstIndex) {
    // Chains were checked for loops on load; the bound guards our own state too.
    u32 index = firstIndex;
    for (u32 steps = a->m_entryArray.Count(); index && steps; --steps) {
        ASSERT(index < a->m_entryArray.Count());
        // Read first, because the deletion clears the entry. Index 0 ends the chain.
        u32 next = a->m_entryArray[index].nextStream;
        ExeArchiveEntryDelete(a, index);
        index = next;
    }
}
