// The model file loader: records from the expanded stream, with one
// re-expansion of a file whose skeleton cannot be read.
#include "Engine/Model/Private/MdlFile.h"

#include <cmath>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/Private/MdlBytes.h"

namespace {

u32 ExpandWithoutState(u32 fileId, u32 bytes, const void* data) {
    return MdlDecompBloat(fileId, bytes, data, nullptr);
}

// Starts as the expander that passes no state, and MdlFileSetExpander puts it back for null, so
// the pointer can be called without a test.
MdlFileExpandProc s_expand = &ExpandWithoutState;

// The files whose skeletons are loading, outermost first: an animation file
// that names one of them, or nests deeper than this, is refused.
const wchar* s_loadPath[MODEL_LINEAGE_MAX_DEPTH + 1];
// Number of names in s_loadPath. LoadRecords raises it around a skeleton load, and LoadLineage
// reads it to refuse cycles and deep nesting.
u32 s_loadDepth;


void LogLoadFailed(const wchar* fileName, u32 code) {
    wchar name[PATH_MAX_CHARS];
    FileDisplayName(fileName, name, arrsize(name));
    LogMsgA(LOG_ERROR, "Model: load failed on '%S' (%u)", name, code);
}

// Stream 0 through the expander; false when stream 0 does not open.
bool ExpandPacked(u32 fileId, u32 flags) {
    HFile packed = FileOpenIdEx(nullptr, fileId, MODEL_STREAM_PACKED, flags, nullptr);
    if (!packed)
        return false;
    u32 bytes = 0;
    const void* data = FileLockData(packed, &bytes);
    // The expander's result is not looked at. Callers learn whether it worked by opening or
    // reading the expanded stream afterwards.
    if (data && bytes)
        s_expand(fileId, bytes, data);
    if (data)
        FileUnlockData(packed, data);
    HandleClose(packed);
    return true;
}

// A chunk of a size the loader reads, or null.
const u8* LockChunk(HRiff riff, u32 chunkId, u32* bytes) {
    const void* data = RiffChunkLock(riff, chunkId, bytes);
    if (data && *bytes > MODEL_CHUNK_MAX_BYTES) {
        // The lock is given back here because the caller sees null and will not release it. The
        // size is then set past the limit, which lets callers tell a chunk that is too large from
        // an absent one, whose size stays 0.
        RiffChunkUnlock(riff, chunkId);
        *bytes = MODEL_CHUNK_MAX_BYTES + 1;
        return nullptr;
    }
    return static_cast<const u8*>(data);
}

// 4000 or 4001 through its parser: 0, or the load code.
template <class Data>
u32 ParseVersioned(HRiff riff, u32 chunkId, u32 version, Data* data, u32 (*parse)(Data*, const u8*, u32)) {
    u32 bytes = 0;
    const u8* chunk = LockChunk(riff, chunkId, &bytes);
    if (!chunk)
        return bytes ? MODEL_FILE_LOAD_VERSION : MODEL_FILE_LOAD_OK;  // too large, or absent
    // The size is tested first, so that the version word is not read from a chunk shorter than 4
    // bytes.
    const u32 code = (bytes >= 4 && MdlLe32(chunk) == version) ? parse(data, chunk, bytes) : MODEL_FILE_LOAD_VERSION;
    RiffChunkUnlock(riff, chunkId);
    return code;
}

bool IsAbsolute(const wchar* name) {
    if (name[0] == u'/' || name[0] == u'\\')
        return true;
    return name[0] && name[1] == u':';
}

// Compares without regard to case. A name found here is still being loaded further out, so loading
// it again would make a skeleton depend on itself.
bool OnLoadPath(const wchar* name) {
    for (u32 i = 0; i < s_loadDepth; ++i) {
        if (!StrCmpI(s_loadPath[i], name))
            return true;
    }
    return false;
}

// An animation file's name as the loader opens it: relative names from the
// holding file's folder. False for a name the loader refuses.
bool ResolveLineageName(const wchar* holder, const wchar* name, wchar* out) {
    if (!name[0])
        return false;
    // A name that carries an archive id does not depend on the holder's folder and is passed on
    // unchanged. This comes before the absolute test, so such a name is accepted whatever its
    // form.
    if (ExtractArchiveFileId(name, nullptr)) {
        StrCopy(out, name, PATH_MAX_CHARS);
        return true;
    }
    if (IsAbsolute(name))
        return false;
    wchar folder[PATH_MAX_CHARS];
    PathRemoveFilename(folder, holder, PATH_MAX_CHARS);
    if ((u64)StrLen(folder) + StrLen(name) >= PATH_MAX_CHARS)
        return false;
    // A holder without a folder part leaves the folder empty; the name is then used as it is.
    if (folder[0])
        PathJoin(out, folder, name, PATH_MAX_CHARS);
    else
        StrCopy(out, name, PATH_MAX_CHARS);
    return true;
}

// The skeletons of the animation files of 4008, each taken into use.
u32 LoadLineage(CModelSkeleton* skeleton, const wchar* fileName) {
    const MdlNameList& files = skeleton->m_animFiles;
    if (!files.count)
        return MODEL_FILE_LOAD_OK;
    wchar holder[PATH_MAX_CHARS];
    FileDisplayName(fileName, holder, arrsize(holder));
    if (files.count > MODEL_LINEAGE_MAX_FILES) {
        LogMsgA(LOG_ERROR, "Model: %u animation files in '%S'", files.count, holder);
        return MODEL_FILE_LOAD_LEFT_OVER;
    }
    // The array is zeroed and its count set before any entry loads, so a return halfway leaves
    // null in the places not reached, and the skeleton already owns what was loaded.
    skeleton->m_lineage = (CModelSkeleton**)MEMALLOC(files.count * sizeof(CModelSkeleton*), MEM_FLAG_ZERO);
    skeleton->m_lineageCount = files.count;
    for (u32 i = 0; i < files.count; ++i) {
        wchar name[PATH_MAX_CHARS];
        // LoadRecords has already counted the holding file in s_loadDepth. A depth above
        // MODEL_LINEAGE_MAX_DEPTH means that s_loadPath is full and one more nested load would
        // write past it.
        if (!ResolveLineageName(fileName, files.names[i], name) || OnLoadPath(name) ||
            s_loadDepth > MODEL_LINEAGE_MAX_DEPTH) {
            wchar listed[PATH_MAX_CHARS];
            FileDisplayName(files.names[i], listed, arrsize(listed));
            LogMsgA(LOG_ERROR, "Model: animation file '%S' of '%S' refused", listed, holder);
            return MODEL_FILE_LOAD_LEFT_OVER;
        }
        CModelSkeleton* entry = nullptr;
        // This may come back here through LoadRecords and LoadSkeleton when the named file lists
        // animation files of its own. A file already in the cache is returned without being read
        // again.
        ModelFileLoad(name, nullptr, &entry, nullptr);
        // ModelFileLoad returns no result, so a skeleton without sequences is the sign that the
        // file did not load or is of no use as an animation file.
        if (!MdlSkeletonSequenceCount(&entry->m_data)) {
            LogLoadFailed(fileName, MODEL_FILE_LOAD_NO_SEQUENCES);
            // Others may hold it; only a record nobody uses goes.
            if (!entry->m_instanceCount)
                delete entry;
            return MODEL_FILE_LOAD_LEFT_OVER;
        }
        // The reference is taken only once the entry is accepted; the skeleton holds it from then
        // on.
        MdlSharedAddRef(entry);
        skeleton->m_lineage[i] = entry;
    }
    return MODEL_FILE_LOAD_OK;
}

// Fills the skeleton from its chunks and returns 0 or the load code. The name lists come first
// because the parsed data is checked against their counts. The animation files come last, so other
// files are opened only for a skeleton that passed its own checks. After a failure the skeleton is
// reset, which lets LoadRecords call this again on the same record.
u32 LoadSkeleton(CModelSkeleton* skeleton, HRiff riff, const wchar* fileName) {
    ModelFileLoadNames(riff, MODEL_CHUNK_SOUND_NAMES, &skeleton->m_soundNames);
    ModelFileLoadNames(riff, MODEL_CHUNK_ANIM_FILES, &skeleton->m_animFiles);
    ModelFileLoadNames(riff, MODEL_CHUNK_LINKED_MODEL_NAMES, &skeleton->m_linkedModels);
    u32 code = ParseVersioned(riff, MODEL_CHUNK_SKELETON, MODEL_EXPANDED_VERSION, &skeleton->m_data,
                              MdlSkeletonParse);
    // The chunk names sounds, animation files and models by index into the lists beside it.
    if (!code)
        code = MdlSkeletonCheckSoundPaths(&skeleton->m_data, skeleton->m_soundNames.count);
    if (!code)
        code = MdlSkeletonCheckLineage(&skeleton->m_data, skeleton->m_animFiles.count);
    if (!code)
        code = MdlSkeletonCheckModelNames(&skeleton->m_data, skeleton->m_linkedModels.count);
    if (!code)
        code = LoadLineage(skeleton, fileName);
    if (code) {
        LogLoadFailed(fileName, code);
        skeleton->Reset();
    }
    return code;
}

// Unlike a skeleton, a geometry that fails is not expanded again: it is logged and reset, and the
// record stays with its caller.
void LoadGeometry(CModelGeometry* geometry, HRiff riff, const wchar* fileName) {
    ModelFileLoadNames(riff, MODEL_CHUNK_TEXTURE_NAMES, &geometry->m_textureNames);
    ModelFileLoadNames(riff, MODEL_CHUNK_EFFECT_MATERIAL_NAMES, &geometry->m_effectMaterialNames);
    // Materials name textures by their index in 4005: the parse checks them against it.
    geometry->m_data.textureNameCount = geometry->m_textureNames.count;
    const u32 code = ParseVersioned(riff, MODEL_CHUNK_GEOMETRY, MODEL_EXPANDED_VERSION, &geometry->m_data,
                                    MdlGeometryParse);
    if (code) {
        LogLoadFailed(fileName, code);
        geometry->Reset();
    }
}

// A lock that got no data has nothing to release.
void Unlock(HFile file, const void* data) {
    if (data)
        FileUnlockData(file, data);
}

// On failure the bytes may still be locked. They are handed back through data, and the caller has
// to release them in either case.
HRiff OpenRiff(HFile file, const void** data) {
    u32 bytes = 0;
    *data = FileLockData(file, &bytes);
    if (!*data)
        return nullptr;
    const u32 type = RiffGetType(bytes, *data);
    if (type != MODEL_RIFF_TYPE && type != MODEL_RIFF_TYPE_UI_IMAGES)
        return nullptr;
    // The file is opened in place over the locked bytes, so the handle must be closed before they
    // are unlocked.
    return RiffOpen(RIFF_FLAG_NO_COPY | RIFF_CREATE_WRITE, bytes, *data);
}

// Steps 4 to 8 of a load: the records that are marked, from the open file.
void LoadRecords(HFile file, const wchar* fileName, CModelGeometry* geometry, CModelSkeleton* skeleton) {
    const u32 fileId = ExtractArchiveFileId(fileName, nullptr);
    const void* data = nullptr;
    HRiff riff = OpenRiff(file, &data);
    if (!riff) {
        wchar name[PATH_MAX_CHARS];
        FileDisplayName(fileName, name, arrsize(name));
        LogMsgA(LOG_ERROR, "Model: invalid model file '%S'", name);
        Unlock(file, data);
        return;
    }
    if (skeleton) {
        ASSERT(s_loadDepth <= MODEL_LINEAGE_MAX_DEPTH);
        // Only the pointer is stored. The name must outlive the load, which it does because it
        // belongs to a caller further up the stack.
        s_loadPath[s_loadDepth++] = fileName;
        if (LoadSkeleton(skeleton, riff, fileName)) {
            wchar name[PATH_MAX_CHARS];
            FileDisplayName(fileName, name, arrsize(name));
            LogMsgA(LOG_PERF, "Model: rebloating '%S'", name);
            // The old handle and lock go before the expansion, because the stream is about to be
            // written anew and OpenRiff will overwrite data with the new lock.
            HandleClose(riff);
            Unlock(file, data);
            if (fileId)
                ExpandPacked(fileId, FILE_OPEN_READ);
            // This second try is the last: its code is not looked at, and a skeleton that fails
            // again stays reset. A file without an archive id is just read once more, as there is
            // no packed stream to expand.
            riff = OpenRiff(file, &data);
            if (riff)
                LoadSkeleton(skeleton, riff, fileName);
        }
        // Popped before the return below, so that a file that cannot be reopened does not stay on
        // the path and block later loads.
        --s_loadDepth;
        if (!riff) {
            Unlock(file, data);
            return;
        }
    }
    if (geometry) {
        LoadGeometry(geometry, riff, fileName);
        if (!fileId)
            geometry->m_flags |= MODEL_GEOMETRY_FLAG_PLAIN_PATH;
        const MdlGeometryData* geo = &geometry->m_data;
        // The impostor test needs both halves of the file, so it is made only when this call loads
        // the geometry and the skeleton together.
        if (skeleton && MdlFileImpostorCleared(MdlGeometryLevel2IndexCount(geo), MdlGeometryPartCount(geo),
                                               MdlGeometryGeosetCount(geo), skeleton->m_data.cylinders[0]))
            MdlSkeletonSetFlags(&skeleton->m_data, MdlSkeletonFlags(&skeleton->m_data) & ~MODEL_SKELETON_FLAG_IMPOSTOR);
    }
    HandleClose(riff);
    Unlock(file, data);
}

template <class Record>
Record* FindOrCreate(u32 kind, const wchar* fileName, bool* created) {
    // A found record leaves created untouched, so the caller must have set it to false.
    if (CModelShared* found = MdlSharedFind(kind, fileName))
        return static_cast<Record*>(found);
    Record* record = new Record(fileName);
    // The record joins the cache before its file is read. A name that fails to load therefore
    // stays cached as an empty record, and a later load gets that record instead of trying the
    // file again.
    MdlSharedCacheAdd(record);
    *created = true;
    return record;
}

}  // namespace

void MdlFileSetExpander(MdlFileExpandProc expand) {
    s_expand = expand ? expand : &ExpandWithoutState;
}

bool MdlFileExpandPacked(u32 fileId) {
    return ExpandPacked(fileId, FILE_OPEN_READ);
}

const u8* MdlFileLockChunk(HRiff riff, u32 chunkId, u32* bytes) {
    return LockChunk(riff, chunkId, bytes);
}

// An archive file is opened by its expanded stream. If that is missing, the packed stream is
// expanded and the open tried once more; a caller that wants to write gets null instead. Names
// without an archive id are opened directly.
HFile ModelFileOpen(const wchar* fileName, u32 flags) {
    const u32 fileId = ExtractArchiveFileId(fileName, nullptr);
    if (!fileId)
        return FileOpen(fileName, flags, nullptr);
    if (HFile file = FileOpenIdEx(nullptr, fileId, MODEL_STREAM_EXPANDED, flags, nullptr))
        return file;
    if ((flags & FILE_OPEN_WRITE) || !ExpandPacked(fileId, flags))
        return nullptr;
    return FileOpenIdEx(nullptr, fileId, MODEL_STREAM_EXPANDED, flags, nullptr);
}

// Gives cached records where they exist and reads the file for those just created. Callers get no
// error: a failed load shows as an empty record. The file is handed out through fileOut, and then
// is the caller's to close, only when something was read; with both records cached it stays null.
void ModelFileLoad(const wchar* fileName, CModelGeometry** geometryOut, CModelSkeleton** skeletonOut,
                   HFile* fileOut) {
    ASSERT(fileName);
    if (fileOut)
        *fileOut = nullptr;
    bool loadGeometry = false;
    bool loadSkeleton = false;
    CModelGeometry* geometry = nullptr;
    CModelSkeleton* skeleton = nullptr;
    if (geometryOut)
        *geometryOut = geometry = FindOrCreate<CModelGeometry>(MDL_SHARED_KIND_GEOMETRY, fileName, &loadGeometry);
    if (skeletonOut)
        *skeletonOut = skeleton = FindOrCreate<CModelSkeleton>(MDL_SHARED_KIND_SKELETON, fileName, &loadSkeleton);
    if (!loadGeometry && !loadSkeleton)
        return;
    HFile file = ModelFileOpen(fileName, FILE_OPEN_READ);
    if (!file)
        return;
    // Records that came from the cache are passed as null, so that a load for the other half does
    // not parse over data already in use.
    LoadRecords(file, fileName, loadGeometry ? geometry : nullptr, loadSkeleton ? skeleton : nullptr);
    if (fileOut)
        *fileOut = file;
    else
        HandleClose(file);
}

void ModelFileLoadSet(u32 count, const wchar* const* fileNames, CModelGeometry** geometryOut) {
    for (u32 i = 0; i < count; ++i) {
        geometryOut[i] = nullptr;
        // Opened ahead of the load so that a missing file is skipped before ModelFileLoad can put
        // an empty record for it in the cache.
        HFile file = ModelFileOpen(fileNames[i], FILE_OPEN_READ);
        if (!file)
            continue;
        CModelGeometry* geometry = nullptr;
        ModelFileLoad(fileNames[i], &geometry, nullptr, nullptr);
        MdlSharedAddRef(geometry);
        HandleClose(file);
        // No parts means that the load failed or the file has nothing to draw. The reference just
        // taken is given back, and the result stays null.
        if (!MdlGeometryPartCount(&geometry->m_data)) {
            MdlSharedRelease(geometry, true);
            continue;
        }
        geometryOut[i] = geometry;
    }
}

u32 ModelFileCacheHas(u32 kind, const wchar* fileName) {
    return MdlSharedFind(kind, fileName) != nullptr;
}

void ModelFileLoadNames(HRiff riff, u32 chunkId, MdlNameList* list) {
    // The old names go first, so a missing or oversized chunk leaves an empty list and not the
    // names of an earlier load.
    MdlNameListFree(list);
    u32 bytes = 0;
    const u8* chunk = LockChunk(riff, chunkId, &bytes);
    if (!chunk)
        return;
    MdlFileParseNames(chunk, bytes, list);
    RiffChunkUnlock(riff, chunkId);
}

void MdlFileParseNames(const u8* chunk, u32 bytes, MdlNameList* list) {
    MdlNameListFree(list);
    if (bytes < 4)
        return;
    const u32 count = MdlLe32(chunk);
    // Each string holds at least its terminator.
    const u64 available = (bytes - 4) / sizeof(wchar);
    // An impossible count stops here, before it can size anything: 14 bytes leave room for 5
    // units, so at most 5 names.
    if (!count || count > available)
        return;
    u64 units = 0;
    u32 found = 0;
    // Counts the units up to the terminator of the last name. Bytes after it are ignored, while a
    // chunk with too few terminators leaves the list empty.
    for (u64 at = 0; at < available && found < count; ++at) {
        ++units;
        if (!chunk[4 + at * 2] && !chunk[5 + at * 2])
            ++found;
    }
    if (found < count)
        return;
    const u64 pointerBytes = (u64)count * sizeof(wchar*);
    // One block holds the pointers and then the text, with the pointers first for their alignment.
    // With 8-byte pointers and 2-byte units, the names "a" and "bc" take 16 bytes of pointers and
    // 10 of text.
    u8* block = (u8*)MEMALLOC(pointerBytes + units * sizeof(wchar), 0);
    wchar** names = (wchar**)block;
    wchar* text = (wchar*)(block + pointerBytes);
    for (u64 i = 0; i < units; ++i)
        text[i] = (wchar)(chunk[4 + i * 2] | chunk[5 + i * 2] << 8);
    for (u32 i = 0; i < count; ++i) {
        names[i] = text;
        // The step stays inside the block because the scan above found a terminator for every
        // name.
        text += StrLen(text) + 1;
    }
    list->count = count;
    list->names = names;
}

// Turns seconds into units of 1/100000 second, truncated toward zero: 1.5 becomes 150000. NaN
// gives 0, and values outside the i32 range are held at its ends, because converting them directly
// would be undefined.
i32 MdlFileSecondsToUnits(float seconds) {
    const double units = (double)seconds * 100000.0;
    if (!(units == units))
        return 0;
    if (units >= 2147483647.0)
        return 2147483647;
    if (units <= -2147483648.0)
        return (i32)-2147483647 - 1;
    return (i32)units;
}

// Works in two passes. The first walks the records and checks their sizes without writing
// anything; the second decodes them. The skeleton is touched only at the end, so a refused chunk
// leaves its earlier cameras in place.
u32 MdlFileParseCameras(CModelSkeleton* skeleton, const u8* chunk, u32 bytes) {
    if (bytes < 4 || MdlLe32(chunk) != MODEL_CAMERA_VERSION)
        return MODEL_FILE_LOAD_VERSION;
    if (bytes < MODEL_LIST_HEADER_BYTES)
        return MODEL_FILE_LOAD_CAMERA_SHORT;
    const u32 count = MdlLe32(chunk + 4);
    u64 at = MODEL_LIST_HEADER_BYTES;
    for (u32 i = 0; i < count; ++i) {
        if (bytes - at < MODEL_CAMERA_HEADER_BYTES)
            return MODEL_FILE_LOAD_CAMERA_SHORT;
        const u8* header = chunk + at;
        // A key is a time and its value, 4 bytes each float: 16 for a position, 20 for a rotation
        // and 8 for a field of view. Two position keys and one rotation key add 52 bytes to the
        // header. The 64-bit sum cannot wrap for any counts.
        const u64 size = MODEL_CAMERA_HEADER_BYTES + 16ull * MdlLe32(header + 36) + 20ull * MdlLe32(header + 40) +
                         8ull * MdlLe32(header + 44);
        if (size > bytes - at)
            return MODEL_FILE_LOAD_CAMERA_SHORT;
        at += size;
    }
    if (at != bytes)
        return MODEL_FILE_LOAD_LEFT_OVER;

    // The chunk's words decoded into one block that the cameras point into,
    // their times turned into units.
    const u32 words = bytes / 4;
    u32* keys = (u32*)MEMALLOC((u64)words * 4, 0);
    for (u32 i = 0; i < words; ++i)
        keys[i] = MdlLe32(chunk + 4ull * i);
    MdlCamera* cameras = count ? (MdlCamera*)MEMALLOC(count * sizeof(MdlCamera), MEM_FLAG_ZERO) : nullptr;
    u32 word = MODEL_LIST_HEADER_BYTES / 4;
    // Hands out one track and moves word past it: first the times, then the values. The times are
    // converted in place, an i32 over each float, so the cameras can point straight into the
    // block.
    auto group = [&](u32 keyCount, u32 valueFloats, const i32** times, const float** values) {
        i32* unitTimes = (i32*)(keys + word);
        for (u32 k = 0; k < keyCount; ++k) {
            float seconds;
            std::memcpy(&seconds, &keys[word + k], 4);
            unitTimes[k] = MdlFileSecondsToUnits(seconds);
        }
        *times = unitTimes;
        word += keyCount;
        *values = (const float*)(keys + word);
        word += valueFloats * keyCount;
    };
    for (u32 i = 0; i < count; ++i) {
        const u8* header = chunk + 4ull * word;
        MdlCamera& camera = cameras[i];
        camera.id = MdlLe32(header);
        for (u32 k = 0; k < 3; ++k)
            camera.position[k] = MdlLeFloat(header + 4 + 4 * k);
        for (u32 k = 0; k < 4; ++k)
            camera.rotation[k] = MdlLeFloat(header + 16 + 4 * k);
        camera.fov = MdlLeFloat(header + 32);
        camera.positionKeys = MdlLe32(header + 36);
        camera.rotationKeys = MdlLe32(header + 40);
        camera.fovKeys = MdlLe32(header + 44);
        word += MODEL_CAMERA_HEADER_BYTES / 4;
        // The three calls must stay in the order of the file, since each starts where the one
        // before left word.
        group(camera.positionKeys, 3, &camera.positionTimes, &camera.positions);
        group(camera.rotationKeys, 4, &camera.rotationTimes, &camera.rotations);
        group(camera.fovKeys, 1, &camera.fovTimes, &camera.fovs);
    }
    // The old arrays are freed only now that the new ones are complete. The skeleton owns both new
    // blocks, and the cameras point into the second, so the two must be replaced together.
    if (skeleton->m_cameras)
        MemFree(skeleton->m_cameras);
    if (skeleton->m_cameraKeys)
        MemFree(skeleton->m_cameraKeys);
    skeleton->m_cameras = cameras;
    skeleton->m_cameraKeys = (u8*)keys;
    skeleton->m_cameraCount = count;
    return MODEL_FILE_LOAD_OK;
}

u32 ModelFileLoadCameras(CModelSkeleton* skeleton, HRiff riff) {
    u32 bytes = 0;
    const u8* chunk = LockChunk(riff, MODEL_CHUNK_CAMERAS, &bytes);
    // A null chunk with size 0 means that the file has no cameras, which is no error. Null with a
    // size means that LockChunk refused it as too large.
    if (!chunk && !bytes)
        return MODEL_FILE_LOAD_OK;
    const u32 code = chunk ? MdlFileParseCameras(skeleton, chunk, bytes) : MODEL_FILE_LOAD_VERSION;
    if (chunk)
        RiffChunkUnlock(riff, MODEL_CHUNK_CAMERAS);
    if (code)
        LogLoadFailed(skeleton->m_name, code);
    return code;
}

// Tells whether the impostor flag has to go. With geosets present, it does for a model that is low
// in both indices and parts, or whose first cylinder is too short. A model without geosets keeps
// its flag.
bool MdlFileImpostorCleared(u32 level2IndexCount, u32 partCount, u32 geosetCount, const MdlCylinder& first) {
    if (!geosetCount)
        return false;
    const bool small = level2IndexCount < MDL_IMPOSTOR_MIN_INDICES && partCount < MDL_IMPOSTOR_MIN_PARTS;
    return small || std::fabs(first.top - first.bottom) < MDL_IMPOSTOR_MIN_HEIGHT;
}

bool MdlFileParseCollisionPoints(const u8* chunk, u32 bytes, TGrowArray<ModelCollisionPoint>* points) {
    if (bytes < MODEL_LIST_HEADER_BYTES || MdlLe32(chunk) != MODEL_COLLISION_POINT_VERSION)
        return false;
    const u32 count = MdlLe32(chunk + 4);
    // The product is 64-bit, so a huge count cannot wrap and pass. The list is appended to only
    // after this test, so a refused chunk adds nothing.
    if ((u64)count * MODEL_COLLISION_POINT_BYTES > bytes - MODEL_LIST_HEADER_BYTES)
        return false;
    for (u32 i = 0; i < count; ++i) {
        const u8* p = chunk + MODEL_LIST_HEADER_BYTES + (u64)i * MODEL_COLLISION_POINT_BYTES;
        points->Add({p[0], p[1], p[2], p[3], MdlLeFloat(p + 4), MdlLeFloat(p + 8), MdlLeFloat(p + 12)});
    }
    return true;
}

bool MdlFileParseCylinderRecords(const u8* chunk, u32 bytes, TGrowArray<ModelCylinder>* cylinders) {
    if (bytes < MODEL_LIST_HEADER_BYTES || MdlLe32(chunk) != MODEL_CYLINDER_VERSION)
        return false;
    const u32 count = MdlLe32(chunk + 4);
    if ((u64)count * MODEL_CYLINDER_BYTES > bytes - MODEL_LIST_HEADER_BYTES)
        return false;
    for (u32 i = 0; i < count; ++i) {
        const u8* p = chunk + MODEL_LIST_HEADER_BYTES + (u64)i * MODEL_CYLINDER_BYTES;
        cylinders->Add({MdlLe32(p), MdlLeFloat(p + 4), MdlLeFloat(p + 8), MdlLeFloat(p + 12)});
    }
    return true;
}

bool MdlFileParseCylinders(const u8* chunk, u32 bytes, MdlCylinder cylinders[MODEL_CYLINDER_SLOTS]) {
    // The defaults are written first, so they are what the caller has after a false return or a
    // chunk with no records.
    for (u32 i = 0; i < MODEL_CYLINDER_SLOTS; ++i)
        cylinders[i] = {MODEL_CYLINDER_DEFAULT_RADIUS, MODEL_CYLINDER_DEFAULT_TOP, MODEL_CYLINDER_DEFAULT_BOTTOM};
    TGrowArray<ModelCylinder> records;
    if (!MdlFileParseCylinderRecords(chunk, bytes, &records))
        return false;
    if (!records.Count())
        return true;
    MdlCylinder read[MODEL_CYLINDER_SLOTS] = {};
    bool present[MODEL_CYLINDER_SLOTS] = {};
    u32 next = 0;  // slots come once each, in ascending order
    for (const ModelCylinder& record : records) {
        // One test refuses both a repeated and a descending slot: after slot 2 the next must be at
        // least 3.
        if (record.slot < next || record.slot >= MODEL_CYLINDER_SLOTS)
            return false;
        read[record.slot] = {record.radius, record.top, record.bottom};
        present[record.slot] = true;
        next = record.slot + 1;
    }
    const ModelCylinder& first = records[0];
    // Slots without a record take the values of the first one, which is the lowest slot given. A
    // single record for the last slot thus fills them all.
    for (u32 i = 0; i < MODEL_CYLINDER_SLOTS; ++i)
        cylinders[i] = present[i] ? read[i] : MdlCylinder{first.radius, first.top, first.bottom};
    return true;
}

bool MdlFileParseHulls(const u8* chunk, u32 bytes, TGrowArray<MdlHull>* hulls, TGrowArray<ModelPlane>* planes) {
    if (bytes < MODEL_LIST_HEADER_BYTES || MdlLe32(chunk) != MODEL_HULL_VERSION)
        return false;
    const u32 count = MdlLe32(chunk + 4);
    u64 at = MODEL_LIST_HEADER_BYTES;
    for (u32 i = 0; i < count; ++i) {
        // A hull that does not fit ends the list but not the parse: the hulls read before it are
        // kept and the result is still true.
        if (bytes - at < MODEL_HULL_HEADER_BYTES)
            break;
        const u32 kind = MdlLe32(chunk + at);
        const u32 planeCount = MdlLe32(chunk + at + 4);
        const u64 planeBytes = (u64)planeCount * MODEL_PLANE_BYTES;
        if (planeBytes > bytes - at - MODEL_HULL_HEADER_BYTES)
            break;
        at += MODEL_HULL_HEADER_BYTES;
        if (kind <= MODEL_HULL_KIND_LAST) {
            // The third value is the index of the hull's first plane, taken before its planes are
            // added. Into an empty list, hulls of 6 and 4 planes start at 0 and 6.
            hulls->Add({kind, planeCount, planes->Count()});
            for (u32 k = 0; k < planeCount; ++k) {
                const u8* p = chunk + at + (u64)k * MODEL_PLANE_BYTES;
                planes->Add({MdlLeFloat(p), MdlLeFloat(p + 4), MdlLeFloat(p + 8), MdlLeFloat(p + 12)});
            }
        }
        // Also done for a hull of unknown kind, so that it is stepped over and the next header is
        // read from the right place.
        at += planeBytes;
    }
    return true;
}

// Both words are zeroed ahead of the test, so a caller that ignores the result sees no flags after
// a refusal.
bool MdlFileParseClassFlags(const u8* chunk, u32 bytes, u32* geometryFlags, u32* skeletonFlags) {
    *geometryFlags = 0;
    *skeletonFlags = 0;
    if (bytes < MODEL_CLASS_FLAGS_BYTES || MdlLe32(chunk) != MODEL_CLASS_FLAGS_VERSION)
        return false;
    *geometryFlags = MdlLe32(chunk + 4);
    *skeletonFlags = MdlLe32(chunk + 8);
    return true;
}
