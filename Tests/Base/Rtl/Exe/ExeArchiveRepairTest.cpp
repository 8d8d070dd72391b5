/*
 * Damages a known good archive in many ways and checks what opening it recovers, logs and reports
 * as progress. Good builds the fixture, the edit helpers patch its header, MFT, directory or data,
 * and Present lists the ids that can still be read. The table test opens a copy first, then the
 * damaged file with create, then the written result again, which must need no further repair. The
 * remaining tests cover the choice between several MFTs, files that are no archive, and the
 * progress steps of a full scan.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Base/Rtl/Exe/ExeArchiveMemFile.h"
#include "Base/Rtl/RtlLog.h"

namespace {

// The progress and log callbacks take no user argument, so they record into these globals; tests
// clear them before the open they look at.
std::vector<std::pair<u32, u32>> s_progress;
std::vector<std::string> s_log;

void Progress(u32 numerator, u32 denominator) {
    s_progress.push_back({numerator, denominator});
}

void LogLine(int severity, const wchar* text) {
    std::string line;
    // Narrows each character, which is enough for the ASCII messages compared here. A recorded
    // line is the severity, a space and the text, such as "1 Repairing corrupt archive".
    for (; *text; ++text)
        line += (char)*text;
    s_log.push_back(std::to_string(severity) + " " + line);
}

// 100: two streams; 200: one; 300 and 301: one file under two ids.
ExeMemFile Good() {
    ExeMemFile f;
    f.Open(true);
    // The order of these writes fixes the entry numbers that the expected log lines contain: file
    // 100 takes entries 16 and 17, file 200 takes 18 and file 300 takes 19.
    f.Put(100, 0, std::string(700, 'a'));
    f.Put(100, 1, "hundred/1");
    f.Put(200, 0, "two hundred");
    f.Put(300, 0, std::string(1200, 'c'));
    ExeArchiveLinkFile(f.archive, 301, 300);
    f.Close();
    // Each write above committed an MFT. If an older one survived, the cases that expect no
    // archive could be recovered from it.
    f.Scrub();
    return f;
}

const u32 kIds[] = {100, 200, 300, 301};

// Lists the ids whose stream 0 reads back intact, in the order of kIds, for example "100 300 301".
// Other streams are not looked at, so damage to stream 1 shows only if the whole file is dropped.
std::string Present(ExeMemFile* f) {
    std::string out;
    for (u32 id : kIds) {
        std::string data = f->Get(id, 0);
        if (data != "<none>" && data != "<bad crc>")
            out += (out.empty() ? "" : " ") + std::to_string(id);
    }
    return out;
}

// Finds the entry by walking the file's chain in the stored bytes, without opening the archive. On
// failure it marks the test as failed and returns 0, which is not a file's entry.
u32 EntryOf(ExeMemFile* f, u32 fileId, u32 stream) {
    std::vector<ExeArchiveEntry> mft = f->Mft();
    for (ExeArchiveDirRecord r : f->Directory(mft)) {
        if (r.fileId != fileId)
            continue;
        for (u32 i = r.mftIndex; i; i = mft[i].nextStream) {
            if (mft[i].stream == stream)
                return i;
        }
    }
    ADD_FAILURE() << "no entry for " << fileId;
    return 0;
}

void SetFlags(ExeMemFile* f, u32 flags) {
    ExeArchiveHeader h = f->Header();
    // Replaces the whole flag field rather than adding to it.
    h.headerFlags = flags;
    f->SetHeader(h);
}

void Overwrite(ExeMemFile* f, u32 fileId, u32 stream) {
    // Flips one bit in the fourth byte, so the stream must hold at least four. The stored checksum
    // stays as it was and no longer matches.
    f->bytes[f->Mft()[EntryOf(f, fileId, stream)].offset + 3] ^= 0x40;
    // The flag makes the next open check the streams; without it the MFT looks sound and the
    // damage shows only when the stream is read.
    SetFlags(f, HEADER_FLAG_REPAIR);
}

// SetMft recomputes the checksum after the edit, so the engine gets past that test and has to
// notice the inconsistency itself.
void EditMft(ExeMemFile* f, const std::function<void(ExeMemFile*, std::vector<ExeArchiveEntry>*)>& edit) {
    std::vector<ExeArchiveEntry> mft = f->Mft();
    edit(f, &mft);
    f->SetMft(mft);
}

// A copy of the current MFT at the end of the file, naming itself.
u64 CopyMft(ExeMemFile* f, u32 sequence, u64 misalign = 0) {
    std::vector<ExeArchiveEntry> mft = f->Mft();
    // misalign is added after rounding up to a block, so a nonzero value puts an otherwise valid
    // copy off the 512-byte grid.
    u64 offset = ExeArchiveRoundUp(f->bytes.size(), 512) + misalign;
    mft[0].crc = sequence;
    // The copy must name its own position, as the original does, or it would describe an MFT lying
    // elsewhere.
    mft[INDEX_MFT].offset = offset;
    f->SetMft(mft, offset);
    return offset;
}

void SetSequence(ExeMemFile* f, u32 sequence) {
    EditMft(f, [sequence](ExeMemFile*, std::vector<ExeArchiveEntry>* m) { (*m)[0].crc = sequence; });
}

void BreakHeaderMft(ExeMemFile* f) {
    ExeArchiveHeader h = f->Header();
    // With size 0 the header leads to no MFT, so opening has to scan the file for one.
    h.mftBytes = 0;
    f->SetHeader(h);
}

// One row of the table: the edit applied to a fresh Good archive and what opening it must then
// show.
struct RepairCase {
    const char* name;
    std::function<void(ExeMemFile*)> edit;
    const char* present;  // null: not an archive
    // The stream check counts as 10 steps and the scan as one per started MiB. A repair from an
    // intact MFT therefore ends at 10, and one that first scans this small file ends at 11.
    u32 denominator;      // 0: no repair
    const char* log;      // a line the open logs, or null
};

TEST(ExeArchiveRepair, Fixtures) {
    const RepairCase cases[] = {
        {"intact", [](ExeMemFile*) {}, "100 200 300 301", 0, nullptr},
        {"repair flag with an intact MFT", [](ExeMemFile* f) { SetFlags(f, HEADER_FLAG_REPAIR | HEADER_FLAG_MODIFYING); },
         "100 200 300 301", 10, "1 Repairing corrupt archive"},
        {"modification flag alone", [](ExeMemFile* f) { SetFlags(f, HEADER_FLAG_MODIFYING); }, "100 200 300 301", 0,
         nullptr},
        {"MFT ends one byte beyond the file",
         [](ExeMemFile* f) {
             ExeArchiveHeader h = f->Header();
             // Cuts off the last byte of the MFT. Good left no other one, so nothing can be
             // recovered.
             f->bytes.resize(h.mftOffset + h.mftBytes - 1);
         },
         nullptr, 0, "1 Repairing corrupt archive"},
        {"MFT ends one byte beyond the file, with an older copy",
         [](ExeMemFile* f) {
             CopyMft(f, 1);
             ExeArchiveHeader h = f->Header();
             // Size minus mftBytes plus 1 makes the range named by the header end exactly one byte
             // too far.
             h.mftOffset = f->bytes.size() - h.mftBytes + 1;
             f->SetHeader(h);
         },
         "100 200 300 301", 11, nullptr},
        {"MFT size 0", BreakHeaderMft, "100 200 300 301", 11, nullptr},
        {"MFT checksum broken, older copy intact",
         [](ExeMemFile* f) {
             CopyMft(f, 2);
             // Entry 5 is reserved and unused, so the flipped bit harms no file and only the
             // checksum can reveal it.
             f->bytes[f->Header().mftOffset + 5 * MFT_ENTRY_BYTES] ^= 1;
         },
         "100 200 300 301", 11, nullptr},
        {"descriptor copy off the block grid is never found",
         [](ExeMemFile* f) {
             // The copy is valid in itself, but the scan looks only at block boundaries. The next
             // line breaks the signature of the original, so neither is found.
             CopyMft(f, 2, 8);
             f->bytes[f->Header().mftOffset] ^= 1;
         },
         nullptr, 0, nullptr},
        {"stream overwritten", [](ExeMemFile* f) { Overwrite(f, 200, 0); }, "100 300 301", 10, nullptr},
        {"one stream of two overwritten", [](ExeMemFile* f) { Overwrite(f, 100, 1); }, "200 300 301", 10, nullptr},
        {"linked file overwritten", [](ExeMemFile* f) { Overwrite(f, 300, 0); }, "100 200", 10, nullptr},
        {"overwritten without repair flag: read as damaged",
         [](ExeMemFile* f) { f->bytes[f->Mft()[EntryOf(f, 200, 0)].offset] ^= 1; }, "100 300 301", 0, nullptr},
        {"directory names an index beyond the MFT",
         [](ExeMemFile* f) {
             std::vector<ExeArchiveEntry> mft = f->Mft();
             std::vector<ExeArchiveDirRecord> dir = f->Directory(mft);
             // A record pointing outside the MFT is logged and ignored; the other files survive
             // and no repair is started.
             dir.push_back({400, 4000});
             f->SetDirectory(&mft, dir);
         },
         "100 200 300 301", 0, "2 Entry 4000 exists in directory but not mft"},
        {"directory names a reserved entry",
         [](ExeMemFile* f) {
             std::vector<ExeArchiveEntry> mft = f->Mft();
             std::vector<ExeArchiveDirRecord> dir = f->Directory(mft);
             dir.push_back({400, INDEX_MFT});
             f->SetDirectory(&mft, dir);
         },
         "100 200 300 301", 0, "2 Entry 3 exists in directory but not mft"},
        {"first entry missing from the directory",
         [](ExeMemFile* f) {
             std::vector<ExeArchiveEntry> mft = f->Mft();
             std::vector<ExeArchiveDirRecord> dir = f->Directory(mft);
             for (auto& r : dir) {
                 if (r.fileId == 200)
                     r = {0, 0};
             }
             f->SetDirectory(&mft, dir);
         },
         "100 300 301", 0, "2 Entry 18 exists in mft but not directory"},
        {"entry on no chain",
         [](ExeMemFile* f) {
             u32 first = EntryOf(f, 100, 0);
             // Cuts the chain of file 100 behind its first entry. Stream 0 stays readable, and
             // entry 17 is left over and logged.
             EditMft(f, [=](ExeMemFile*, std::vector<ExeArchiveEntry>* m) { (*m)[first].nextStream = 0; });
         },
         "100 200 300 301", 0, "2 Entry 17 exists in mft but not directory"},
        {"duplicate file id",
         [](ExeMemFile* f) {
             std::vector<ExeArchiveEntry> mft = f->Mft();
             std::vector<ExeArchiveDirRecord> dir = f->Directory(mft);
             // A file id may occur once in the directory. A second record makes the whole archive
             // unusable, even though it names the same entry.
             dir.push_back(dir[0]);
             f->SetDirectory(&mft, dir);
         },
         nullptr, 0, nullptr},
        {"directory checksum broken",
         [](ExeMemFile* f) { f->bytes[f->Mft()[INDEX_DIRECTORY].offset] ^= 1; }, nullptr, 0, nullptr},
        {"chain loops back to its own second entry",
         [](ExeMemFile* f) {
             u32 second = EntryOf(f, 100, 1);
             // Following this chain would never end, so the engine has to recognise an entry it
             // has already visited.
             EditMft(f, [second](ExeMemFile*, std::vector<ExeArchiveEntry>* m) { (*m)[second].nextStream = second; });
         },
         nullptr, 0, nullptr},
        {"chains share a tail",
         [](ExeMemFile* f) {
             u32 second = EntryOf(f, 100, 1);
             u32 other = EntryOf(f, 200, 0);
             // Two ids may share a first entry, as 300 and 301 do, but two chains may not run into
             // each other further along.
             EditMft(f, [=](ExeMemFile*, std::vector<ExeArchiveEntry>* m) { (*m)[other].nextStream = second; });
         },
         nullptr, 0, nullptr},
        {"stream repeated on a chain",
         [](ExeMemFile* f) {
             u32 second = EntryOf(f, 100, 1);
             EditMft(f, [=](ExeMemFile*, std::vector<ExeArchiveEntry>* m) { (*m)[second].stream = 0; });
         },
         nullptr, 0, nullptr},
        {"extents overlap",
         [](ExeMemFile* f) {
             u32 a = EntryOf(f, 100, 0);
             u32 b = EntryOf(f, 200, 0);
             // File 100's stream 0 has 700 bytes and fills two blocks. Adding 512 lands in the
             // second one, still on the grid, so the overlap is the only thing wrong.
             EditMft(f, [=](ExeMemFile*, std::vector<ExeArchiveEntry>* m) { (*m)[b].offset = (*m)[a].offset + 512; });
         },
         nullptr, 0, nullptr},
        {"extent off the block grid",
         [](ExeMemFile* f) {
             u32 b = EntryOf(f, 200, 0);
             // Leaves the 512-byte grid on which extents must start.
             EditMft(f, [=](ExeMemFile*, std::vector<ExeArchiveEntry>* m) { (*m)[b].offset += 4; });
         },
         nullptr, 0, nullptr},
        {"extent beyond the file",
         [](ExeMemFile* f) {
             u32 b = EntryOf(f, 200, 0);
             EditMft(f, [=](ExeMemFile* g, std::vector<ExeArchiveEntry>* m) { (*m)[b].offset = g->bytes.size() + 512; });
         },
         nullptr, 0, nullptr},
        {"chain leaves the MFT",
         [](ExeMemFile* f) {
             u32 b = EntryOf(f, 200, 0);
             // An index far beyond the entry count; unlike a bad directory record, a chain leaving
             // the MFT rejects the archive.
             EditMft(f, [=](ExeMemFile*, std::vector<ExeArchiveEntry>* m) { (*m)[b].nextStream = 100000; });
         },
         nullptr, 0, nullptr},
        {"header entry moved",
         [](ExeMemFile* f) { EditMft(f, [](ExeMemFile*, std::vector<ExeArchiveEntry>* m) { (*m)[INDEX_HEADER].offset = 512; }); },
         nullptr, 0, nullptr},
    };
    LogAddHandler(LogLine);
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExeMemFile f = Good();
        c.edit(&f);
        s_progress.clear();
        // Cleared after building and editing, so only what the open below produces is judged.
        s_log.clear();
        // The first open works on a copy, so that f is still damaged when it is opened for writing
        // further down.
        ExeMemFile copy = f;
        copy.Open(false, Progress);
        if (!c.present) {
            EXPECT_EQ(copy.archive, nullptr);
            // The open with create is skipped for these cases, since it would replace the unusable
            // file with a new empty archive.
            continue;
        }
        ASSERT_NE(copy.archive, nullptr);
        EXPECT_EQ(Present(&copy), c.present);
        if (c.denominator) {
            ASSERT_FALSE(s_progress.empty());
            // Progress has to start at 0 and end with numerator equal to denominator.
            EXPECT_EQ(s_progress.back(), std::make_pair(c.denominator, c.denominator));
            EXPECT_EQ(s_progress.front().first, 0u);
        } else {
            EXPECT_TRUE(s_progress.empty());
        }
        if (c.log) {
            EXPECT_NE(std::find(s_log.begin(), s_log.end(), c.log), s_log.end());
        }
        ExeArchiveClose(copy.archive);

        // Opened for writing, the result is committed and opens cleanly.
        ASSERT_NE(f.Open(true), nullptr);
        EXPECT_EQ(Present(&f), c.present);
        f.Close();
        if (c.denominator) {
            // Committing the repair clears both the repair and the modifying flag; otherwise the
            // next open would repair again.
            EXPECT_EQ(f.Header().headerFlags, 0u);
        }
        s_progress.clear();
        ASSERT_NE(f.Open(false, Progress), nullptr);
        EXPECT_EQ(Present(&f), c.present);
        // No progress on the third open shows that the repaired state was stored.
        EXPECT_TRUE(s_progress.empty());
        f.Close();
    }
    LogRemoveHandler(LogLine);
}

TEST(ExeArchiveRepair, NewestSequenceAcrossTheWrap) {
    struct Case {
        u32 original, copy;
        // Sequence 1 counts as newer than 0xFFFFFFFF because the counter wraps. On a tie, 7 and 7,
        // the original is kept; it lies before the copy in the file.
        bool copyChosen;
    } cases[] = {{1, 0xFFFFFFFF, false}, {0xFFFFFFFF, 1, true}, {5, 3, false}, {3, 5, true}, {7, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copy);
        ExeMemFile f = Good();
        u64 original = f.Header().mftOffset;
        SetSequence(&f, c.original);
        u64 copy = CopyMft(&f, c.copy);
        // Without this the header would lead straight to the original, and the copy would not be
        // considered.
        BreakHeaderMft(&f);
        ASSERT_NE(f.Open(false), nullptr);
        // Each MFT names its own offset, so this entry tells which of the two was chosen.
        EXPECT_EQ(f.archive->m_entryArray[INDEX_MFT].offset, c.copyChosen ? copy : original);
        EXPECT_EQ(Present(&f), "100 200 300 301");
        ExeArchiveClose(f.archive);
    }
}

TEST(ExeArchiveRepair, NotAnArchiveBecomesNewOnlyWithWriteAccess) {
    ExeMemFile f = Good();
    ExeArchiveHeader h = f.Header();
    // SetHeader recomputes the checksum, so the signature is the only thing wrong.
    ++h.signature;
    f.SetHeader(h);
    ExeMemFile readOnly = f;
    EXPECT_EQ(readOnly.Open(false), nullptr);
    readOnly.readOnly = true;
    // Create is requested, but without write callbacks the open must fail and leave the bytes
    // unchanged.
    EXPECT_EQ(readOnly.Open(true), nullptr);
    EXPECT_EQ(readOnly.bytes, f.bytes);
    ASSERT_NE(f.Open(true), nullptr);
    // With write access the file is replaced by a new archive and the old files are gone, leaving
    // the two blocks of an empty one.
    EXPECT_EQ(Present(&f), "");
    f.Close();
    EXPECT_EQ(f.bytes.size(), 1024u);
}

TEST(ExeArchiveRepair, ProgressOfAFullScan) {
    // 3 MiB of data: three scan pieces, and a check share of 10 (at least 10).
    ExeMemFile f;
    f.Open(true);
    // Holds back the commits so that the 30 writes produce one at the end. Committing after each
    // write would add MFTs to the file and could change its size and thus the number of scan
    // pieces.
    ExeArchiveSetAutoCommit(f.archive, false);
    for (u32 id = 1; id <= 30; ++id)
        f.Put(id, 0, std::string(100000, (char)id));
    ExeArchiveSetAutoCommit(f.archive, true);
    f.Close();
    BreakHeaderMft(&f);
    s_progress.clear();
    ASSERT_NE(f.Open(false, Progress), nullptr);
    ExeArchiveClose(f.archive);
    // Rounds up to whole MiB: a file of just under 3 MiB gives three pieces.
    u32 mib = (u32)((f.bytes.size() + 1048575) / 1048576);
    ASSERT_EQ(mib, 3u);
    // Three scan steps, ten check steps and the final call make 14. The calls run from 0 of 13 to
    // 12 of 13, then 13 of 13.
    ASSERT_EQ(s_progress.size(), 3u + 10u + 1u);
    for (u32 i = 0; i + 1 < s_progress.size(); ++i)
        EXPECT_EQ(s_progress[i], std::make_pair(i, 13u));
    EXPECT_EQ(s_progress.back(), std::make_pair(13u, 13u));
}

}  // namespace
