// Map files in the archive: the expanded copy (stream 1) is what loads; a
// copy that is missing or does not load is made again once from the
// stripped form (stream 0).
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Event/Event.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Private/MapNames.h"
#include "Engine/Map/Private/MapRecord.h"

namespace {

// Loads a map from a caller's buffer, from nothing for the name "(null)", or from a file, and
// rewrites a file's expanded stream when it cannot be used. The load loop reads and tries the
// expanded bytes; on failure it reads the stripped stream, has it converted and written back, and
// goes round once more. The same convert-and-write step also serves callers who bring their own
// stripped bytes.
constexpr u32 MAP_STREAM_STRIPPED = 0;
constexpr u32 MAP_STREAM_EXPANDED = 1;

// The bytes of a file, read whole; empty when it does not open.
bool ReadFile(HFile file, TGrowArray<u8>* out) {
    // Takes over the handle and closes it, so callers can pass the result of an open call
    // directly, null included. An empty file gives false, like one that did not open.
    out->Clear();
    if (!file)
        return false;
    u32 bytes = 0;
    const void* data = FileLockData(file, &bytes);
    if (data && bytes)
        out->Append((const u8*)data, bytes);
    // The lock belongs to the handle, so it is released before the handle is closed.
    if (data)
        FileUnlockData(file, data);
    HandleClose(file);
    return out->Count() != 0;
}

}  // namespace

Map* MapLoad(const wchar* filename, u32 mapType, u32 userArg, TGrowArray<u8>* cacheBuffer, MsProgress* progress) {
    ASSERT(filename);
    wchar shown[260];
    MapDisplayName(filename, shown);
    // A filled buffer is the sole source: if it does not load, control goes to the error at the
    // end and the file is not opened.
    if (cacheBuffer && cacheBuffer->Count()) {
        if (Map* map = MapDataLoad(mapType, filename, userArg, cacheBuffer->Count(), cacheBuffer->Ptr(), progress))
            return map;
    } else if (!StrCmp(filename, u"(null)")) {
        // The name "(null)" stands for no file and gives a square map of the default size.
        const float dims[2] = {MAP_DEFAULT_DIMS, MAP_DEFAULT_DIMS};
        Map* map = MapDataCreate(mapType, dims, progress);
        ASSERTMSG(map, "map");
        return map;
    } else {
        // An id of 0 means the name is opened as a plain path; there is then no stripped stream to
        // repair from, so one attempt is made.
        const u32 fileId = ExtractArchiveFileId(filename, nullptr);
        TGrowArray<u8> bytes;
        for (u32 attempt = 1;; ++attempt) {
            const HFile file = fileId ? FileOpenIdEx(nullptr, fileId, MAP_STREAM_EXPANDED, FILE_OPEN_READ, nullptr)
                                      : FileOpen(filename, FILE_OPEN_READ, nullptr);
            if (ReadFile(file, &bytes)) {
                if (cacheBuffer) {
                    // Cleared on each attempt, so after a repair the caller holds the new bytes
                    // and not the bad ones followed by the new.
                    cacheBuffer->Clear();
                    cacheBuffer->Append(bytes.Ptr(), bytes.Count());
                }
                if (Map* map = MapDataLoad(mapType, filename, userArg, bytes.Count(), bytes.Ptr(), progress))
                    return map;
            }
            // Tested before the repair, so at most one conversion is done and the second attempt
            // is the last.
            if (attempt == 2 || !fileId)
                break;
            LogMsg(LOG_PERF, u"Map file '%s' failed to load.  Attempting to re-bloat.", shown);
            TGrowArray<u8> stripped;
            if (!ReadFile(FileOpenIdEx(nullptr, fileId, MAP_STREAM_STRIPPED, FILE_OPEN_READ, nullptr), &stripped))
                break;
            TGrowArray<u8> expanded(256);
            // The repair gets its own progress without a callback, so it does not move the
            // caller's.
            MsProgress quiet;
            MsProgressInit(&quiet, nullptr, 0);
            // The expanded bytes are dropped here; the next attempt reads them back from the
            // stream just written.
            if (!MapRebloatToFile(fileId, mapType, stripped.Count(), stripped.Ptr(), &expanded, &quiet))
                break;
        }
    }
    if (!EventIsPlayback())
        LogMsg(LOG_ERROR, u"Map '%s' failed to load", shown);
    return nullptr;
}

// On success dstBuffer holds the same bytes that went to the file. The id is turned into a path
// for use in messages.
u32 MapRebloatToFile(u32 fileId, u32 mapType, u32 bytes, const u8* data, TGrowArray<u8>* dstBuffer,
                     MsProgress* progress) {
    ASSERT(dstBuffer);
    wchar name[FILE_ID_PATH_CHARS + 1];
    FileIdToPath(fileId, name);
    dstBuffer->Clear();
    // Converted before the stream is opened for writing, so a failed conversion leaves the old
    // copy untouched. With no rename function the names are kept as they are.
    if (!MapDataBloat(name, bytes, data, mapType, MAP_STAGE_BLOAT, progress, dstBuffer, nullptr, 0))
        return 0;
    if (HFile file = FileOpenIdEx(nullptr, fileId, MAP_STREAM_EXPANDED, FILE_OPEN_WRITE, nullptr)) {
        FileWrite(file, dstBuffer->Ptr(), dstBuffer->Count());
        HandleClose(file);
        return 1;
    }
    if (!EventIsPlayback()) {
        wchar shown[260];
        MapDisplayName(name, shown);
        LogMsg(LOG_ERROR, u"Map '%s' could not be opened for writing", shown);
    }
    return 0;
}

// Expands for the client type. The conversion needs a buffer to write to, so a local one stands in
// when the caller wants none.
u32 MapBloatFile(u32 fileId, u32 bytes, const u8* data, TGrowArray<u8>* outBuffer, MsProgressCallback callback,
                 u32 progressUser) {
    MsProgress progress;
    MsProgressInit(&progress, callback, progressUser);
    TGrowArray<u8> own(256);
    return MapRebloatToFile(fileId, MAP_TYPE_CLIENT, bytes, data, outBuffer ? outBuffer : &own, &progress);
}
