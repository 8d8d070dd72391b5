// The drivers that walk a map type's load order: create an empty map, load
// one from file bytes, destroy it, and expand a map file by one stage; and
// the file-level entries that find a map in the archive and repair a bad
// expanded copy.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcRiff.h"
#include "Engine/Event/Event.h"
#include "Engine/Map/Private/MapNames.h"
#include "Engine/Map/Private/MapRecord.h"
#include "Engine/Map/Terrain/Terrain.h"

namespace {

// Builds, loads, destroys and converts maps by walking a table of chunk types picked by the map
// type. Creating and loading go forwards through the order and call the create or load step of
// each chunk's row; undoing goes backwards, so later parts go before the earlier ones. The
// converter reads one stage's chunks from a riff and writes the next stage's into a new riff,
// carrying a shared state from chunk to chunk. In both riff walks the first bad or missing chunk
// ends the work, and the caller gets null or 0.
const wchar* const STAGE_TEXT[MAP_STAGES] = {u"Raw", u"Stripped", u"Bloated"};
const wchar* const KIND_TEXT[2] = {u"Data", u"Dependencies"};
// These values index KIND_TEXT, just as a stage number indexes STAGE_TEXT, so a new value needs
// its word at the same place.
enum : u32 { KIND_DATA = 0, KIND_DEPENDENCIES = 1 };

// The sequence is the order of creation and loading. The parameters have to come before any chunk
// that may be absent, because MapDataLoad takes the size for a created chunk from map->params.
const MapChunkOrder CLIENT_ORDER[] = {{0, 0},  {12, 0}, {4, 0},  {3, 0},  {14, 0}, {19, 0}, {2, 0},
                                      {7, 0},  {6, 0},  {8, 0},  {9, 0},  {10, 0}, {15, 0}, {16, 0},
                                      {17, 0}, {18, 0}, {20, 0}, {21, 0}, {22, 0}};
// The same sequence as CLIENT_ORDER, with type 1 put in after 12 and type 13 added at the end.
const MapChunkOrder EDIT_ORDER[] = {{0, 0},  {12, 0}, {1, 0},  {4, 0},  {3, 0},  {14, 0}, {19, 0},
                                    {2, 0},  {7, 0},  {6, 0},  {8, 0},  {9, 0},  {10, 0}, {15, 0},
                                    {16, 0}, {17, 0}, {18, 0}, {20, 0}, {21, 0}, {22, 0}, {13, 0}};
// A subset of CLIENT_ORDER in the same sequence. Flag 1 on types 4 and 2 makes MapDataBloat pass
// over their Dependencies chunks, so its output holds no names for them.
const MapChunkOrder SERVER_ORDER[] = {{0, 0}, {12, 0}, {4, 1}, {2, 1}, {7, 0}, {8, 0}, {10, 0}, {17, 0}, {22, 0}};

// Types 1 and 3 are the ones MapDataBloat writes, from the last column of g_mapTypeInfo. Either is
// accepted whatever the map type.
bool IsValidRiffType(u32 bytes, const u8* data) {
    const u32 type = RiffGetType(bytes, data);
    return type == 1 || type == 3;
}

void LogNotRiff(const wchar* filename) {
    wchar shown[260];
    MapDisplayName(filename, shown);
    LogMsg(LOG_ERROR, u"Map '%s' is not a valid riff type", shown);
}

// Reads a Dependencies chunk into names (ended by an extra 0); false when it
// is present and bad. present says whether there was one.
bool ReadNames(HRiff riff, u32 id, TGrowArray<wchar>* names, bool* present) {
    // The callers use one array for the whole walk, so names left from the chunk before must go
    // first.
    names->Clear();
    u32 bytes = 0;
    const void* data = RiffChunkLock(riff, id, &bytes);
    *present = data != nullptr;
    // Absence is no error: the caller learns of it through present, not through the result.
    if (!data)
        return true;
    // The size is tested first, so an oversized chunk is refused without being parsed.
    const bool ok = bytes <= MAP_CHUNK_MAX_BYTES && MapPathRead(bytes, (const u8*)data, names);
    RiffChunkUnlock(riff, id);
    // This further 0 is the empty name at which the renaming walk in MapDataBloat stops.
    if (ok)
        names->Add(0);
    return ok;
}

// Undoes the entries below failed, last first: with failed at 3 it visits 2, 1 and 0, and with 0
// it does nothing. The entry at failed is left out, so a load step that returns false gets no
// destroy call. Passing the full count takes down the whole map.
void DestroyBefore(Map* map, const MapTypeInfo& info, u32 failed, u32 stage) {
    for (u32 i = failed; i-- > 0;) {
        const MapChunkInfo& row = g_mapChunkInfo[info.order[i].type];
        if (row.destroy)
            row.destroy(stage, map);
    }
}

}  // namespace

// Indexed by map type: length of the order, the order, the stage whose chunks are loaded, and the
// riff type written. The length has to match its array, since the loops run by it alone.
const MapTypeInfo g_mapTypeInfo[MAP_TYPES] = {
    {19, CLIENT_ORDER, MAP_STAGE_BLOAT, 3},
    {21, EDIT_ORDER, MAP_STAGE_RAW, 1},
    {9, SERVER_ORDER, MAP_STAGE_BLOAT, 1},
    {21, EDIT_ORDER, MAP_STAGE_BLOAT, 1},
};

// For a chunk named Props with stage 2 and kind 1 the message ends in 'Props Bloated
// Dependencies'.
void MapDataLogChunk(u32 severity, const wchar* filename, const wchar* problem, const wchar* chunkName, u32 stage,
                     u32 kind) {
    ASSERTMSG(stage < MAP_STAGES, "mapStage < arrsize(s_stageText)");
    ASSERTMSG(kind < 2, "chunkType < arrsize(s_typeText)");
    wchar shown[260];
    MapDisplayName(filename, shown);
    LogMsg((int)severity, u"Map '%s' %s chunk '%s %s %s'", shown, problem, chunkName, STAGE_TEXT[stage],
           KIND_TEXT[kind]);
}

// The parts come from their create steps alone. A type without one is passed over, though it still
// uses up its share of the progress.
Map* MapDataCreate(u32 mapType, const float dims[2], MsProgress* progress) {
    ASSERTMSG(mapType < MAP_TYPES, "type < MAP_TYPES");
    Map* map = MapDataInit();
    map->type = mapType;
    const MapTypeInfo& info = g_mapTypeInfo[mapType];
    // Equal shares whatever the work behind them: an order of 19 entries gives each chunk 1/19 of
    // the range.
    const float cost = 1.0f / (float)info.count;
    for (u32 i = 0; i < info.count; ++i) {
        const u32 type = info.order[i].type;
        ASSERTMSG(type < MAP_CHUNK_TYPES, "ptr->id < arrsize(s_chunkInfo)");
        MsProgressBegin(progress, cost);
        if (g_mapChunkInfo[type].create)
            g_mapChunkInfo[type].create(dims, mapType, info.stage, progress, map);
        MsProgressEnd(progress);
    }
    return map;
}

// For each chunk the names are read first, then the data, and both go to the row's load step. The
// result is a finished map or null; a half-made one is taken down here.
Map* MapDataLoad(u32 mapType, const wchar* filename, u32 userArg, u32 bytes, const u8* data, MsProgress* progress) {
    ASSERTMSG(mapType < MAP_TYPES, "type < MAP_TYPES");
    ASSERT(filename);
    if (!data || !IsValidRiffType(bytes, data)) {
        LogNotRiff(filename);
        return nullptr;
    }
    // The riff is opened without a copy, so data must stay in place until the riff is closed.
    HRiff riff = RiffOpen(RIFF_FLAG_NO_COPY, bytes, data);
    if (!riff) {
        LogNotRiff(filename);
        return nullptr;
    }
    Map* map = MapDataInit();
    map->type = mapType;
    TGrowArray<wchar> names(4096);
    const MapTypeInfo& info = g_mapTypeInfo[mapType];
    const u32 stage = info.stage;
    const float cost = 1.0f / (float)info.count;
    for (u32 i = 0; i < info.count && map; ++i) {
        const u32 type = info.order[i].type;
        ASSERTMSG(type < MAP_CHUNK_TYPES, "ptr->id < arrsize(s_chunkInfo)");
        const MapChunkInfo& row = g_mapChunkInfo[type];
        ASSERTMSG(row.load, "info.load");
        MsProgressBegin(progress, cost);
        const wchar* problem = nullptr;
        u32 kind = KIND_DATA;
        bool hasNames = false;
        if (!ReadNames(riff, MapChunkId(type, stage, true), &names, &hasNames)) {
            problem = u"corrupt";
            kind = KIND_DEPENDENCIES;
        } else {
            const u32 dataId = MapChunkId(type, stage, false);
            u32 chunkBytes = 0;
            const u8* chunk = (const u8*)RiffChunkLock(riff, dataId, &chunkBytes);
            // With neither chunk present the part is created empty or reported missing. With just
            // one of them load still runs and gets null for the other.
            if (!chunk && !hasNames) {
                // A file's rectangle comes from its parameters: made up from
                // nothing it would be a map of no size.
                if (!row.create || type == MAP_CHUNK_PARAMS) {
                    problem = u"missing";
                } else {
                    // The parameters were loaded earlier in the walk, so the rectangle is known: x
                    // from -3072 to 3072 gives a width of 6144.
                    const float dims[2] = {map->params.x1 - map->params.x0, map->params.y1 - map->params.y0};
                    row.create(dims, mapType, stage, progress, map);
                }
            } else {
                // The limit comes first in the condition, so load does not see an oversized chunk.
                if (chunkBytes > MAP_CHUNK_MAX_BYTES ||
                    !row.load(stage, filename, mapType, userArg, chunkBytes, chunk, hasNames ? names.Ptr() : nullptr,
                              progress, map))
                    problem = u"corrupt";
                // Done after a failed load too, so the lock does not outlast this chunk.
                if (chunk)
                    RiffChunkUnlock(riff, dataId);
            }
        }
        if (problem) {
            // The progress range of the failing chunk stays open: the load is over.
            MapDataLogChunk(LOG_ERROR, filename, problem, row.name, stage, kind);
            // The parts go before the record that points to them. Entry i is not among them
            // because it did not finish loading.
            DestroyBefore(map, info, i, stage);
            MapDataFree(map);
            map = nullptr;
            break;
        }
        MsProgressEnd(progress);
    }
    HandleClose(riff);
    // A map is left here only if every chunk got in, so the parameters of a failed file are not
    // applied.
    if (map)
        MapParamsApply(&map->params);
    return map;
}

// map->type picks the order and the stage to undo, so it must still be the type the map was made
// with.
void MapDataDestroy(Map* map) {
    ASSERT(map);
    MapParamsClear();
    const MapTypeInfo& info = g_mapTypeInfo[map->type];
    // The whole order is checked before the first part is destroyed.
    for (u32 i = 0; i < info.count; ++i)
        ASSERTMSG(info.order[i].type < MAP_CHUNK_TYPES, "ptr->id < arrsize(s_chunkInfo)");
    DestroyBefore(map, info, info.count, info.stage);
    MapDataFree(map);
}

// Converts chunk by chunk into a riff held in memory and writes that to dstBuffer at the end, once
// all chunks went through. Returns 1 on success and 0 after a logged failure.
u32 MapDataBloat(const wchar* filename, u32 bytes, const u8* data, u32 mapType, u32 dstStage, MsProgress* progress,
                 TGrowArray<u8>* dstBuffer, MapRenameFunc rename, u32 renameUser) {
    ASSERT(filename);
    ASSERTMSG(mapType < MAP_TYPES, "mapType < MAP_TYPES");
    ASSERTMSG(dstStage < MAP_STAGES, "mapStage < MAP_STAGES");
    ASSERTMSG(mapType != MAP_TYPE_EDIT || dstStage == MAP_STAGE_RAW, "mapType != MAP_TYPE_EDIT || mapStage == MAP_STAGE_RAW");
    ASSERTMSG(dstBuffer, "buffer");
    if (!data || !IsValidRiffType(bytes, data)) {
        LogNotRiff(filename);
        return 0;
    }
    // Stage 2 is made from 1 and stage 1 from 0; stage 0 has nothing below it and is read from
    // itself.
    const u32 srcStage = dstStage ? dstStage - 1 : 0;
    HRiff src = RiffOpen(RIFF_FLAG_NO_COPY, bytes, data);
    if (!src) {
        LogNotRiff(filename);
        return 0;
    }
    const MapTypeInfo& info = g_mapTypeInfo[mapType];
    HRiff dst = RiffCreate(info.riffType);
    MapBloatState state;
    // Zeroed so that the terrain test below and the free at the end find unset fields, even when
    // the walk stops at the first chunk.
    std::memset(&state, 0, sizeof(state));
    TGrowArray<wchar> names(128);
    TGrowArray<wchar> renamed(128);
    const float cost = 1.0f / (float)info.count;
    // Declared outside the loop because it also tells the outcome: a break leaves it short of
    // info.count.
    u32 done = 0;
    for (; done < info.count; ++done) {
        const u32 type = info.order[done].type;
        ASSERTMSG(type < MAP_CHUNK_TYPES, "ptr->id < arrsize(s_chunkInfo)");
        const MapChunkInfo& row = g_mapChunkInfo[type];
        MsProgressBegin(progress, cost);
        bool hasNames = false;
        names.Clear();
        // With flag 1 the names are neither read nor checked. hasNames then stays false, and
        // without data the chunk counts as absent.
        if (!(info.order[done].flags & 1) &&
            !ReadNames(src, MapChunkId(type, srcStage, true), &names, &hasNames)) {
            MapDataLogChunk(LOG_ERROR, filename, u"corrupt", row.name, srcStage, KIND_DEPENDENCIES);
            break;
        }
        const u32 srcId = MapChunkId(type, srcStage, false);
        u32 chunkBytes = 0;
        const u8* chunk = (const u8*)RiffChunkLock(src, srcId, &chunkBytes);
        if (!chunk && !hasNames) {
            if (!row.create) {
                MapDataLogChunk(LOG_ERROR, filename, u"missing", row.name, srcStage, KIND_DATA);
                break;
            }
            // A map without ground data loads over empty ground (the chunk's
            // create step); the later parts expand over the same ground.
            if (type == MAP_CHUNK_TERRAIN && dstStage == MAP_STAGE_BLOAT && !state.terrain) {
                // The rectangle comes from state.params, so the parameters have to be converted
                // earlier in the order.
                const MathRect rect = MapParamsRect(state.params);
                state.terrain = TrnCreateEmpty(&rect, state.params.flags);
            }
            // The continue skips the end of the loop body, so the progress range is closed here.
            MsProgressEnd(progress);
            continue;
        }
        const u32 dstId = MapChunkId(type, dstStage, false);
        TGrowArray<u8>* out = RiffChunkWriteLock(dst, dstId);
        ASSERTMSG(out, "dstBuffer");
        bool ok = chunkBytes <= MAP_CHUNK_MAX_BYTES;
        if (ok && row.bloat) {
            ok = row.bloat(dstStage, mapType, chunkBytes, chunk, hasNames ? names.Ptr() : nullptr, &state, progress,
                           out) != 0;
            // A converter that succeeds but writes nothing leaves the chunk as it is, and the
            // source bytes are copied unchanged.
            if (ok && !out->Count())
                MsChunkCopy(chunkBytes, chunk, out);
        } else if (ok) {
            MsChunkCopy(chunkBytes, chunk, out);
        }
        if (chunk)
            RiffChunkUnlock(src, srcId);
        // Both locks are released before ok is tested, so the break below leaves neither held.
        RiffChunkWriteUnlock(dst, dstId);
        if (!ok) {
            MapDataLogChunk(LOG_ERROR, filename, u"corrupt", row.name, srcStage, KIND_DATA);
            break;
        }
        if (hasNames) {
            const wchar* list = names.Ptr();
            if (rename) {
                renamed.Clear();
                // Steps over each name and its 0 until it meets an empty name. For "a", "bc" and
                // the end mark the steps are 2 and 3, then it stops.
                for (const wchar* name = names.Ptr(); *name; name += StrLen(name) + 1) {
                    wchar buffer[260];
                    // rename may hand back buffer or another string, but not null. The text is
                    // copied at once, since buffer lasts for this pass only.
                    const wchar* stored = rename(name, 260, buffer, renameUser);
                    ASSERTMSG(stored, "dst");
                    renamed.Append(stored, StrLen(stored) + 1);
                }
                renamed.Add(0);
                list = renamed.Ptr();
            }
            const u32 depId = MapChunkId(type, dstStage, true);
            TGrowArray<u8>* depOut = RiffChunkWriteLock(dst, depId);
            ASSERTMSG(depOut, "dstBuffer");
            MapPathWrite(list, depOut);
            RiffChunkWriteUnlock(dst, depId);
        }
        MsProgressEnd(progress);
    }
    // Freed on success and failure alike, since a walk that broke off may already have made the
    // ground.
    MapBloatStateFree(&state);
    const bool ok = done == info.count;
    // After a failure dstBuffer is not written, so a partial riff does not reach the caller.
    if (ok)
        RiffWrite(dst, dstBuffer);
    HandleClose(src);
    HandleClose(dst);
    return ok;
}
