// Composite data files from any bytes: a file that loads lists only ids of
// its records, and every record's files have archive names; one that does
// not leaves no tables.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Fuzz/FuzzArchive.h"
#include "Fuzz/FuzzInit.h"
#include "Ov/Composite/Private/CpsData.h"

// The bytes go into the archive under the composite data's file id and are loaded from there; then
// the records are read by id and the lists by type, race and profession. Destroying the tables at
// the end lets the next input start without them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > COMPOSITE_DATA_MAX_BYTES + 1)
        return 0;
    wchar name[FILE_ID_PATH_CHARS];
    FuzzArchivePut(COMPOSITE_DATA_FILE_ID, data, size, name);
    CompositeDataLoad(COMPOSITE_DATA_FILE_ID);

    u32 records = 0;
    const CompositeRecord* all = CompositeDataGetRecords(&records);
    // Id 0 is no record, so the walk starts at 1; a count of 0 or 1 skips it.
    for (u32 id = 1; id < records; ++id) {
        if (CompositeDataGetRecord(id) != &all[id])
            __builtin_trap();
        CompositeDataGetComponent(CompositeDataRecordType(all[id]));
        for (u32 file = 0; file < COMPOSITE_FILES; ++file) {
            if (!all[id].file[file])
                continue;
            wchar path[FILE_ID_PATH_CHARS];
            CompositeDataGetPath(all[id].file[file], path, FILE_ID_PATH_CHARS);
            CompositeDataIsBuiltIn(all[id].file[file]);
        }
    }
    // The ids just outside the table at either end must give null; with no records both calls ask
    // for id 0.
    if (CompositeDataGetRecord(0) || CompositeDataGetRecord(records))
        __builtin_trap();
    for (u32 race = 0; race < 4; ++race) {
        for (u32 profession = 0; profession < COMPOSITE_PROFESSIONS; ++profession) {
            for (u32 type = 0; type < COMPOSITE_TYPES; ++type) {
                u32 count = 0;
                const u16* ids = CompositeDataLookup(type, race, profession, &count);
                // The pointer is null exactly when the count is 0.
                if (!ids != !count)
                    __builtin_trap();
                for (u32 i = 0; i < count; ++i) {
                    if (!CompositeDataGetRecord(ids[i]))
                        __builtin_trap();
                }
            }
        }
    }
    CompositeDataDestroy();
    return 0;
}
