// The archive engine's state and its container format. Only the engine's own
// files and its tests include this.
#pragma once

#include "Base/Rtl/Exe/Private/ExeArchiveInt.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlBTree.h"
#include "Base/Rtl/RtlTypes.h"

// Container format: all integers little-endian.
enum : u32 {
    ARCHIVE_SIGNATURE_BASE = 0x1A465132,  // plus the program id
    ARCHIVE_HEADER_BYTES = 32,
    ARCHIVE_HEADER_TAIL = 16,       // offset of the header tail (mftOffset, mftBytes, headerFlags)
    ARCHIVE_HEADER_TAIL_BYTES = 16,
    ARCHIVE_MAX_BLOCK = 65536,
    ARCHIVE_NEW_BLOCK = 512,
    HEADER_FLAG_MODIFYING = 1,      // a modification is in progress
    HEADER_FLAG_REPAIR = 2,         // the next open repairs
    MFT_SIGNATURE = 0x1A74664D,     // "Mft" 0x1A
    MFT_ENTRY_BYTES = 24,
    INDEX_DESCRIPTOR = 0,
    INDEX_HEADER = 1,
    INDEX_DIRECTORY = 2,
    INDEX_MFT = 3,
    INDEX_FIRST_FILE = 16,
    MFT_MIN_BYTES = INDEX_FIRST_FILE * MFT_ENTRY_BYTES,
    // The MFT checksum skips entry 3, which holds it.
    MFT_CRC_SKIP_BEGIN = INDEX_MFT * MFT_ENTRY_BYTES,
    MFT_CRC_SKIP_END = (INDEX_MFT + 1) * MFT_ENTRY_BYTES,
    DIR_RECORD_BYTES = 8,
    TRAILER_COMPRESSED = 0x8001,    // u32 payload size after decompression
    TRAILER_COMPRESSED_BYTES = 8,
    // Repair reads the file in pieces of this size (a multiple of every block size).
    REPAIR_PIECE_BYTES = 1048576,
    REPAIR_MIN_CHECK_STEPS = 10,
};

enum : u8 {
    FLAG_ENTRY_USED = 1,
    FLAG_FIRST_STREAM = 2,
    FLAGS_RESERVED_ENTRY = FLAG_ENTRY_USED | FLAG_FIRST_STREAM,
};

// Commit states.
enum : u32 {
    STATE_READY = 0,
    STATE_MFT_WRITTEN = 1,     // directory and MFT written, first flush requested
    STATE_HEADER_WRITTEN = 2,  // header tail written, second flush and marker requested
};

// Little-endian fields, byte by byte.
u16 ExeArchiveGet16(const u8* p);
u32 ExeArchiveGet32(const u8* p);
u64 ExeArchiveGet64(const u8* p);
void ExeArchivePut16(u8* p, u16 v);
void ExeArchivePut32(u8* p, u32 v);
void ExeArchivePut64(u8* p, u64 v);
u32 ExeArchiveSignature();
u64 ExeArchiveRoundUp(u64 bytes, u32 blockSize);

struct ExeArchiveEntry {
    u64 offset;
    u32 size;
    u16 extraBytes;
    u8 flags;
    u8 stream;
    u32 nextStream;
    u32 crc;
};
void ExeArchiveEntryRead(ExeArchiveEntry* entry, const u8* src);
void ExeArchiveEntryWrite(u8* dst, const ExeArchiveEntry& entry);

// The 32-byte header.
struct ExeArchiveHeader {
    u32 signature;
    u32 headerBytes;
    u32 blockSize;
    u32 headerCrc;
    u64 mftOffset;
    u32 mftBytes;
    u32 headerFlags;
};
void ExeArchiveHeaderRead(ExeArchiveHeader* header, const u8* src);
void ExeArchiveHeaderWrite(u8* dst, const ExeArchiveHeader& header);
u32 ExeArchiveHeaderCrc(const ExeArchiveHeader& header);
// CRC-32 of an MFT image without its entry 3.
u32 ExeArchiveMftCrc(const u8* mft, u32 bytes);

// Free and freed extents hold u64 sizes: a gap between two extents read from
// disk may exceed 4 GiB.
struct ExeArchiveExtent {
    u64 offset;
    u64 size;
};

// A freed extent that is not yet free space.
struct ExeArchiveFreed {
    ExeArchiveFreed* next;
    u64 offset;
    u64 size;
};

enum : u32 { EXE_ARCHIVE_NONE = 0xFFFFFFFF };

// One file id in the directory index.
struct ExeArchiveDirNode {
    u32 prevInMft;
    u32 nextInMft;
    u32 nextInBucket;
    u32 fileId;
    u32 slot;
    u32 mftIndex;
};

struct ExeArchiveMftRef {
    u32 head;  // first node of the ids that name this first entry
    u32 refCount;
};

struct ExeArchiveDirRecord {
    u32 fileId;
    u32 mftIndex;
};

class CExeArchive {
public:
    CExeArchive();
    ~CExeArchive();
    CExeArchive(const CExeArchive&) = delete;
    CExeArchive& operator=(const CExeArchive&) = delete;

    // I/O
    ExeArchiveCallbacks m_io{};
    void* m_owner = nullptr;
    ExeFileProgressProc m_progress = nullptr;
    u64 m_fileSize = 0;
    bool m_writable = false;

    u32 m_blockSize = ARCHIVE_NEW_BLOCK;
    u64 m_logicalEnd = 0;
    ExeArchiveHeader m_header{};

    // MFT: entry 0 is the descriptor, kept in the fields below.
    u32 m_sequence = 0;
    TGrowArray<ExeArchiveEntry> m_entryArray;
    TGrowArray<u32> m_freeEntries;

    // Directory and its index.
    TGrowArray<ExeArchiveDirRecord> m_dirRecords;
    TGrowArray<u32> m_freeSlots;
    TGrowArray<u32> m_buckets;
    TGrowArray<ExeArchiveDirNode> m_nodes;
    u32 m_hashUnusedList = EXE_ARCHIVE_NONE;
    TGrowArray<ExeArchiveMftRef> m_mftArray;

    // Free space, ordered by size then offset and by offset then size.
    BTree m_freeBySize;
    BTree m_freeByOffset;
    ExeArchiveFreed* m_pending = nullptr;
    ExeArchiveFreed* m_committing = nullptr;
    ExeArchiveFreed* m_spare = nullptr;
    u32 m_spareCount = 0;
    enum : u32 { MAX_SPARE = 16 };

    bool m_dirty = false;
    bool m_autoCommit = true;
    u32 m_writeState = STATE_READY;
};

// Space (ExeArchiveAlloc.cpp).
void ExeArchiveFreeSpaceClear(CExeArchive* a);
void ExeArchiveFreeSpaceInsert(CExeArchive* a, u64 offset, u64 size);
u64 ExeArchiveAllocate(CExeArchive* a, u32 size);
void ExeArchiveFreeExtent(CExeArchive* a, u64 offset, u32 size);
void ExeArchiveReleaseCommitting(CExeArchive* a);
void ExeArchiveListsMove(CExeArchive* a);
u32 ExeArchiveEntryNew(CExeArchive* a, bool first);
void ExeArchiveEntryDelete(CExeArchive* a, u32 index);
void ExeArchiveFileDeleteEntries(CExeArchive* a, u32 firstIndex);
// Free extents in offset order, for tests and checks.
void ExeArchiveFreeSpaceList(CExeArchive* a, TGrowArray<ExeArchiveExtent>* out);

// Directory index (ExeArchiveDir.cpp).
void ExeArchiveDirClear(CExeArchive* a);
void ExeArchiveDirGrow(CExeArchive* a, u32 recordCount);
void ExeArchiveDirAdd(CExeArchive* a, u32 fileId, u32 mftIndex, u32 slot);
// Returns the MFT index the id named; its refCount may have dropped to 0.
u32 ExeArchiveDirRemove(CExeArchive* a, u32 fileId);
u32 ExeArchiveDirFind(const CExeArchive* a, u32 fileId);  // MFT index or EXE_ARCHIVE_NONE
// Removes every id naming the first entry, and deletes the file's entries.
void ExeArchiveFileDrop(CExeArchive* a, u32 firstIndex, bool deleteEntries);
void ExeArchiveMftArrayFit(CExeArchive* a, u32 count);

// Commits (ExeArchiveCommit.cpp).
void ExeArchiveMarkDirty(CExeArchive* a);
// After a change: marks dirty when not yet, commits when idle and auto-committing.
void ExeArchiveChanged(CExeArchive* a);
void ExeArchiveCommit(CExeArchive* a);
void ExeArchiveWriteHeaderTail(CExeArchive* a);
void ExeArchiveMftImage(CExeArchive* a, TGrowArray<u8>* out);

// Loading (ExeArchiveOpen.cpp).
bool ExeArchiveLoadMft(CExeArchive* a, u64 offset, u64 size);
bool ExeArchiveLoadDirectory(CExeArchive* a);
// Loads the MFT and its directory; false when either fails.
bool ExeArchiveLoadIndex(CExeArchive* a, u64 offset, u64 size);
void ExeArchiveCreateNew(CExeArchive* a);

// Repair (ExeArchiveRepair.cpp): mftLoaded when the header's MFT is used as it is.
bool ExeArchiveRepair(CExeArchive* a, bool mftLoaded);
