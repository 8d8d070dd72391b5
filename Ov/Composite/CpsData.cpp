// The composite data file: read once at start-up into three flat tables,
// the id lists' counts and offsets per race, the pool of ids they point
// into, and the records.
#include "Ov/Composite/Private/CpsData.h"

#include <utility>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Ov/Const/Const.h"

namespace {

// One race's lists, by profession and type. An offset counts ids, not bytes, so a list is
// pool[offset] up to pool[offset + count - 1]; pointers would not do here, because the pool moves
// as it grows during parsing.
struct RaceRow {
    u16 count[COMPOSITE_PROFESSIONS][COMPOSITE_TYPES];
    u32 offset[COMPOSITE_PROFESSIONS][COMPOSITE_TYPES];
};

// Indexed by the file slot of a record, the same number as the slot's bit in the record word; 1
// marks a slot that holds a texture.
constexpr u8 s_fileFlags[COMPOSITE_FILES] = {0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0};

struct Tables {
    TGrowArray<RaceRow> type;
    TGrowArray<u16> pool;
    TGrowArray<CompositeRecord> items;
};

// Either empty or filled from a file that passed Parse() whole. The lookups below return pointers
// into it, so these die with the next load or destroy.
Tables s_tables;

// Every read checks that its bytes are there first.
class Cursor {
public:
    Cursor(const u8* data, u32 bytes) : m_data(data), m_left(bytes) {}
    u32 Left() const { return m_left; }
    bool Read8(u8* value) {
        if (m_left < 1)
            return false;
        *value = *m_data++;
        --m_left;
        return true;
    }
    // Low byte first, whatever the machine's own order or alignment: bytes 34 12 give 0x1234. When
    // too few bytes are left, neither the value nor the position changes.
    bool Read16(u16* value) {
        if (m_left < 2)
            return false;
        *value = (u16)(m_data[0] | m_data[1] << 8);
        m_data += 2;
        m_left -= 2;
        return true;
    }
    // The casts come before the shifts because a u8 would otherwise be widened to int, and a top
    // byte of 0x80 or more shifted by 24 does not fit there.
    bool Read32(u32* value) {
        if (m_left < 4)
            return false;
        *value = (u32)m_data[0] | (u32)m_data[1] << 8 | (u32)m_data[2] << 16 | (u32)m_data[3] << 24;
        m_data += 4;
        m_left -= 4;
        return true;
    }

private:
    const u8* m_data;
    u32 m_left;
};

// Layout: one byte with the number of races, then for each race, profession and type a u16 count
// with that many u16 ids straight after it.
bool ParseLists(Cursor* cursor, Tables* tables) {
    u8 races;
    if (!cursor->Read8(&races))
        return false;
    tables->type.SetCount(races);
    for (u32 race = 0; race < races; ++race) {
        RaceRow& row = tables->type[race];
        for (u32 profession = 0; profession < COMPOSITE_PROFESSIONS; ++profession) {
            for (u32 type = 0; type < COMPOSITE_TYPES; ++type) {
                u16 count;
                // Checked before the pool grows, so a bad count can't ask for more memory than the
                // file could fill. With 5 bytes left, 5 / 2 = 2 ids fit and a count of 3 fails. It
                // also lets the loop below ignore the result of Read16().
                if (!cursor->Read16(&count) || cursor->Left() / 2 < count)
                    return false;
                const u32 offset = tables->pool.Count();
                row.count[profession][type] = count;
                row.offset[profession][type] = offset;
                tables->pool.SetCount(offset + count);
                for (u32 i = 0; i < count; ++i)
                    cursor->Read16(&tables->pool[offset + i]);
            }
        }
    }
    return true;
}

// A record has no stored id: its id is its position here. The low bits of its word tell which file
// ids follow, so a word ending in binary 101 is followed by two, for slots 0 and 2, and the record
// takes 12 bytes.
bool ParseRecords(Cursor* cursor, Tables* tables) {
    // Fewer bytes than a word are padding after the last record.
    while (cursor->Left() >= 4) {
        // Slots without a bit must read as 0, since users of the record take 0 for "no such file".
        CompositeRecord record{};
        cursor->Read32(&record.word);
        for (u32 file = 0; file < COMPOSITE_FILES; ++file) {
            if (!(record.word >> file & 1))
                continue;
            // The file ids become archive names, which end at FILE_ID_MAX.
            if (!cursor->Read32(&record.file[file]) || record.file[file] > FILE_ID_MAX)
                return false;
        }
        tables->items.Add(record);
    }
    return true;
}

bool Parse(const u8* data, u32 bytes, Tables* tables) {
    if (!data || bytes > COMPOSITE_DATA_MAX_BYTES)
        return false;
    Cursor cursor(data, bytes);
    if (!ParseLists(&cursor, tables) || !ParseRecords(&cursor, tables))
        return false;
    // A listed id must name a record, and record 0 is only a placeholder.
    const u32 records = tables->items.Count();
    for (u32 i = 0; i < tables->pool.Count(); ++i) {
        if (!tables->pool[i] || tables->pool[i] >= records)
            return false;
    }
    return true;
}

void FreeTables() {
    s_tables.type.Clear();
    s_tables.pool.Clear();
    s_tables.items.Clear();
}

}  // namespace

// The old tables go first, so after any failure the lookups find nothing rather than data of an
// earlier file.
void CompositeDataLoad(u32 fileId) {
    FreeTables();
    HFile file = FileOpenId(fileId, FILE_OPEN_READ, nullptr);
    if (!file) {
        LogMsg(LOG_PERF, u"Failed to open composite data file");
        return;
    }
    u32 bytes = 0;
    const void* data = FileLockData(file, &bytes);
    // Parsed into a local set and moved over only on success, so a file that breaks off halfway
    // leaves no half-filled tables behind.
    Tables tables;
    const bool parsed = Parse((const u8*)data, bytes, &tables);
    if (data)
        FileUnlockData(file, data);
    HandleClose(file);
    if (parsed) {
        s_tables = std::move(tables);
        return;
    }
    // The game goes on without composites; the next start fetches the file
    // again. Committing now keeps the deletion across a crash.
    LogMsg(LOG_ERROR, u"Failed to parse composite data file (corrupt)");
    FileDeleteId(nullptr, fileId);
    FileArchiveSetCommit(nullptr, 1);
}

void CompositeDataDestroy() {
    FreeTables();
}

// Returns the ids and their count, or nullptr with a count of 0. The result may be another race's
// list, so a caller can't conclude from it that the race has one of its own.
const u16* CompositeDataLookup(u32 type, u32 race, u32 profession, u32* count) {
    ASSERTMSG(profession < COMPOSITE_PROFESSIONS, "profession < arrsize(s_type[0].count)");
    ASSERTMSG(type < COMPOSITE_TYPES, "type < arrsize(s_type[0].count[0])");
    ASSERTMSG(count, "count");
    *count = 0;
    const u32 rows = s_tables.type.Count();
    if (race >= rows)
        return nullptr;
    u32 row = race;
    u32 n = s_tables.type[row].count[profession][type];
    if (!n) {
        // A race without its own list takes the one of the chapter that
        // brought the profession.
        const u32 chapter = ConstCharGetProfessionChapter(profession);
        // Chapters count from 1 and rows from 0: chapter 3 gives row 2, and chapter 0 falls to row
        // 0. Row 0 exists, since race < rows held above.
        row = chapter ? chapter - 1 : 0;
        if (row >= rows)
            row = 0;
        n = s_tables.type[row].count[profession][type];
        if (!n)
            return nullptr;
    }
    *count = n;
    return s_tables.pool.Ptr() + s_tables.type[row].offset[profession][type];
}

// Id 0 gives nullptr like an id past the end, so the result of a failed list lookup can be passed
// straight in.
const CompositeRecord* CompositeDataGetRecord(u32 id) {
    if (!id || id >= s_tables.items.Count())
        return nullptr;
    return &s_tables.items[id];
}

// The count includes the placeholder at index 0, which keeps ids usable as indexes into the array.
const CompositeRecord* CompositeDataGetRecords(u32* count) {
    ASSERTMSG(count, "count");
    *count = s_tables.items.Count();
    return s_tables.items.Ptr();
}

// The length is only checked, not passed on, so the buffer must really hold FILE_ID_PATH_CHARS
// characters.
void CompositeDataGetPath(u32 fileId, wchar* path, u32 pathLength) {
    ASSERTMSG(fileId, "fileId");
    ASSERTMSG(fileId <= FILE_ID_MAX, "!(fileId & FILE_ID_RESERVED_BIT)");
    ASSERTMSG(pathLength >= FILE_ID_PATH_CHARS, "pathLength >= FILE_ID_MAX_PATH");
    FileIdToPath(fileId, path);
}

u32 CompositeDataIsBuiltIn(u32 fileId) {
    ASSERTMSG(fileId, "id");
    ASSERTMSG(fileId <= FILE_ID_MAX, "!(id & FILE_ID_RESERVED_BIT)");
    return 0;
}

u32 CompositeDataFileIsTexture(u32 file) {
    ASSERTMSG(file < arrsize(s_fileFlags), "file < arrsize(s_fileFlags)");
    return s_fileFlags[file];
}

// A type out of range gives the same answer as one without a component, so callers need a single
// test against COMPOSITE_COMPONENT_NONE.
u32 CompositeDataGetComponent(u32 type) {
    return type < COMPOSITE_TYPES ? ConstCompositeGetComponent(type) : COMPOSITE_COMPONENT_NONE;
}
