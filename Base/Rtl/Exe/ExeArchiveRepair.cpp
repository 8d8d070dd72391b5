// Repair: find the newest intact MFT (scanning the whole file when the one
// the header names is unusable), verify every stream and drop each file with
// a damaged stream together with its ids.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/Exe/Private/ExeArchive.h"
#include "Base/Rtl/RtlCrc.h"
#include "Base/Rtl/RtlLog.h"

namespace {

struct Repair {
    CExeArchive* a;
    TGrowArray<u8> buffer;
    u32 numerator = 0;
    u32 denominator = 0;

    void Progress() {
        if (a->m_progress)
            a->m_progress(numerator, denominator);
    }
};

bool IsDescriptor(const u8* p) {
    return ExeArchiveGet32(p) == MFT_SIGNATURE && ExeArchiveGet32(p + 8) == 0 &&
           ExeArchiveGet32(p + 12) >= INDEX_FIRST_FILE;
}

// The candidate with the newest sequence, compared across the wrap.
bool Scan(Repair* r) {
    CExeArchive* a = r->a;
    bool chosen = false;
    bool stateIsChosen = false;
    u64 chosenOffset = 0, chosenBytes = 0;
    u32 chosenSequence = 0;
    for (u64 pos = 0; pos < a->m_fileSize; pos += REPAIR_PIECE_BYTES) {
        r->Progress();
        ++r->numerator;
        u32 len = (u32)(a->m_fileSize - pos < REPAIR_PIECE_BYTES ? a->m_fileSize - pos : (u64)REPAIR_PIECE_BYTES);
        if (!a->m_io.readSync(a->m_owner, pos, r->buffer.Ptr(), len))
            continue;
        for (u32 off = 0; len >= MFT_ENTRY_BYTES && off <= len - MFT_ENTRY_BYTES; off += a->m_blockSize) {
            const u8* p = r->buffer.Ptr() + off;
            if (!IsDescriptor(p))
                continue;
            u64 bytes = (u64)ExeArchiveGet32(p + 12) * MFT_ENTRY_BYTES;
            // A failed load leaves the engine's tables undefined.
            stateIsChosen = false;
            if (!ExeArchiveLoadIndex(a, pos + off, bytes))
                continue;
            if (!chosen || (i32)(a->m_sequence - chosenSequence) >= 1) {
                stateIsChosen = true;
                chosen = true;
                chosenOffset = pos + off;
                chosenBytes = bytes;
                chosenSequence = a->m_sequence;
            }
        }
    }
    if (!chosen)
        return false;
    if (!stateIsChosen)
        ASSERTMSG(ExeArchiveLoadIndex(a, chosenOffset, chosenBytes), "Archive MFT changed during repair");
    return true;
}

bool StreamIntact(Repair* r, const ExeArchiveEntry& e) {
    CExeArchive* a = r->a;
    u32 crc = 0;
    for (u32 done = 0; done < e.size;) {
        u32 len = e.size - done < r->buffer.Count() ? e.size - done : r->buffer.Count();
        if (!a->m_io.readSync(a->m_owner, e.offset + done, r->buffer.Ptr(), len))
            return false;
        crc = CrcCompute(crc, r->buffer.Ptr(), len);
        done += len;
    }
    return crc == e.crc;
}

void CheckStreams(Repair* r, u32 checkShare) {
    CExeArchive* a = r->a;
    u32 entries = a->m_entryArray.Count();
    // Each entry's predecessor on its chain; chains were checked to be
    // loop-free with one predecessor each, and a cleared entry stops the walk.
    TGrowArray<u32> pred;
    pred.SetCount(entries);
    for (u32& p : pred)
        p = 0;
    for (u32 i = INDEX_FIRST_FILE; i < entries; ++i) {
        if (a->m_entryArray[i].flags & FLAG_ENTRY_USED)
            pred[a->m_entryArray[i].nextStream] = i;
    }
    pred[0] = 0;
    u32 steps = 0;
    for (u32 t = INDEX_FIRST_FILE; t < a->m_entryArray.Count(); ++t) {
        const ExeArchiveEntry e = a->m_entryArray[t];
        if (!(e.flags & FLAG_ENTRY_USED))
            continue;
        if ((u64)t * 65536 / entries >= (u64)steps * 65536 / checkShare) {
            r->Progress();
            ++r->numerator;
            ++steps;
        }
        if (StreamIntact(r, e))
            continue;
        u32 first = t;
        while (!(a->m_entryArray[first].flags & FLAG_FIRST_STREAM)) {
            u32 p = pred[first];
            if (!p || p >= a->m_entryArray.Count() || a->m_entryArray[p].nextStream != first ||
                !(a->m_entryArray[p].flags & FLAG_ENTRY_USED))
                break;
            first = p;
        }
        ExeArchiveFileDrop(a, first, true);
    }
}

}  // namespace

bool ExeArchiveRepair(CExeArchive* a, bool mftLoaded) {
    LogMsgA(LOG_PERF, "Repairing corrupt archive");
    Repair r{a};
    // Pieces never exceed the file, so a small file needs no full piece buffer.
    r.buffer.SetCount(a->m_fileSize < REPAIR_PIECE_BYTES ? (u32)a->m_fileSize + 1 : (u32)REPAIR_PIECE_BYTES);
    u64 mib = (a->m_fileSize + REPAIR_PIECE_BYTES - 1) / REPAIR_PIECE_BYTES;
    u32 fileShare = mib > 0x7FFFFFFF ? 0x7FFFFFFF : (u32)mib;
    u32 checkShare = fileShare < REPAIR_MIN_CHECK_STEPS ? (u32)REPAIR_MIN_CHECK_STEPS : fileShare;
    r.denominator = (mftLoaded ? 0 : fileShare) + checkShare;
    if (!mftLoaded && !Scan(&r))
        return false;
    CheckStreams(&r, checkShare);
    r.numerator = r.denominator;
    r.Progress();
    if (a->m_writable) {
        ExeArchiveMarkDirty(a);
        ExeArchiveCommit(a);
    }
    return true;
}
