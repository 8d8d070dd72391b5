// The dependency table: for every base id the current file id and the base ids
// it needs. Loaded once per run from the table file; resolves requests into
// the files to fetch, each after the files it depends on.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

// (file id, base id); on input to FcDepResolve only the base id is read.
struct FcFilePair {
    u32 fileId;
    u32 baseId;
};

// Load and listing errors. The table comes from the server or the disk, so
// every malformation is an error result, never fatal.
enum : u32 {
    FCDEP_OK = 0,
    FCDEP_ERR_SHORT = 1,         // shorter than the version word
    FCDEP_ERR_VERSION = 2,       // version is not 0
    FCDEP_ERR_FILE_ID = 3,       // an entry's file id is 0
    FCDEP_ERR_BASE_ID = 4,       // an entry's base id is 0
    FCDEP_ERR_UNTERMINATED = 5,  // a dependency list runs to the end without its 0
    FCDEP_ERR_DUPLICATE = 6,     // a base id appears twice
    FCDEP_ERR_CYCLE = 7,         // the dependencies form a cycle
};

constexpr u32 FCDEP_VERSION = 0;

// Resolve work kept by one caller between uses; created on first use.
struct FcDepWork;

// Adds the table's entries; on an error nothing is added.
u32 FcDepLoad(u32 bytes, const void* data);
// Replaces pairs by the resolved list: dependencies before dependents, each
// file once, those of the first pair first. Base ids not in the table are
// dropped; a dependency missing from the table is logged and skipped.
// noDepends: only the named files.
void FcDepResolve(TGrowArray<FcFilePair>* pairs, FcDepWork** work, bool noDepends);
// Appends (file id, base id) of every entry, in table order.
void FcDepAllEntries(TGrowArray<FcFilePair>* pairs);
void FcDepFreeWork(FcDepWork* work);
// Appends every entry of a table without loading it; returns 0 or the error
// (pairs then hold the entries before the error).
u32 FcDepListFlat(u32 bytes, const void* data, TGrowArray<FcFilePair>* pairs);
// Forgets every entry (the file client's shutdown).
void FcDepClear();
