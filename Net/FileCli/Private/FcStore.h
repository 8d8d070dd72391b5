// The file client's local store: answers whether a version of a file is
// present, moves outdated versions aside as delta bases, takes in the data
// that the file servers send, decompresses, checks, expands and installs it
// in the data archive, and parks what cannot be installed yet in stream 255.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Net/FileCli/FileCli.h"

struct ExeFileArchive;
struct FcDepWork;
class PropContext;

// Work queues: the foreground queue is worked on the client context (map
// expansion runs there), the background queue by the store's timer.
enum : u32 {
    THREAD_FG = 0,
    THREAD_BG = 1,
    FCARCHIVE_NUM_QUEUES = 2,
};

// FcArchiveProcess result bits.
enum : u32 {
    FCARCHIVE_PROCESS_FINISHED = 1,  // a record was finished
    FCARCHIVE_PROCESS_MORE = 2,      // more work may be waiting
};

// Names in the data archive.
constexpr u32 FCARCHIVE_TEMP_ID = 0x80000000;       // outdated versions held as delta bases
constexpr u32 FCARCHIVE_STREAM_CONTENTS = 0;
constexpr u32 FCARCHIVE_STREAM_PARKED = 255;        // downloaded data not installed yet
constexpr u32 FCARCHIVE_BASE_DEP_TABLE_OLD = 0x1000;  // installed like FILECLI_BASE_DEPEND_TABLE
constexpr u32 FCARCHIVE_BASE_EXEMPT_MAX = 0x1FFF;   // not checked against the table
constexpr u32 FCARCHIVE_PARKED_TAIL_BYTES = 12;     // u32 crc, outputBytes, compressedBytes

// Queue class of a record: bit 0 the expansion runs on the client context,
// bit 1 held back while the expansion limit is on.
constexpr u32 FCARCHIVE_CLASS_UNKNOWN = 0x80000000;
constexpr u32 FCARCHIVE_CLASS_CLIENT = FILECLI_CLASS_CLIENT;
constexpr u32 FCARCHIVE_CLASS_LIMITED = FILECLI_CLASS_LIMITED;

// What the store calls in the file client core. All are called without the
// store's lock held.
struct FcArchiveHost {
    PropContext* context;  // the file client's own context: the timer runs on it
    // A version failed its checks or its parked data cannot be read back.
    void (*refetchFile)(u32 fileId, u32 baseId);
    // A dependency table was installed: 0 or a parse error.
    u32 (*onDepTableReceived)(u32 baseId, u32 bytes, const void* data);
    // Told the result of the above; a nonzero error removes the file.
    void (*fileCorrupt)(u32 fileId, u32 baseId, u32 error);
    // The sender and the completion check, after each pass of the timer.
    void (*afterPass)(bool finished);
};

// The calling thread's event context becomes the client context; its quit
// event finishes the foreground queue.
void FcArchiveSetClientContext();
void FcArchiveInitialize(ExeFileArchive* data, ExeFileArchive* snapshot, const FcArchiveHost& host);
// 1 when the version is present; else 0 with the delta base to ask the server
// for (0: none) and whether data for it is at hand.
u32 FcArchiveGetStatus(FcDepWork** depWork, u32 priority, u32 fileId, u32 baseId, u32* deltaBaseId,
                       u32* pending);
// Takes over data (from FcDataAlloc, freed with MemFree): compressedBytes bytes when compressed,
// else outputBytes bytes.
void FcArchiveStoreReceived(u32 fileId, u32 deltaBaseId, u32 crc, u32 outputBytes, u32 compressedBytes,
                            void* data);
// One step of work on a queue; FCARCHIVE_PROCESS_* bits.
u32 FcArchiveProcess(u32 queue, bool finishing);
// FcPoll's share: on the client context, one foreground step unless a pass
// runs elsewhere (then 0).
u32 FcArchivePoll();
void FcArchiveSetWorkModes(u32 priorityThreshold, bool expansionLimit);
// Moves aside every archive file whose version the new table no longer names.
void FcArchiveOnDepTableChanged();
void FcArchiveResetPriorities();
// After the client context has quit.
void FcArchiveShutdown();
