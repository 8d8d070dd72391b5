// Model files from any bytes, read as a plain file: both records with their
// string lists and animation files (the same bytes also stand at "a.mdl" and
// "b.mdl" beside it, so that a list can name loadable files), the cameras,
// and the collision file's chunks of the same chunk file. A refused file
// leaves empty records; every record goes again after each input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Engine/Gr/Gr.h"
#include "Fuzz/FuzzInit.h"

#include "Engine/Model/Private/MdlFile.h"
#include "Fakes/FakeArchive.h"

namespace {

// Each chunk is handled alone: a lock that gives null skips it, and a lock that succeeds is paired
// with an unlock after the last use of the chunk. The bytes variable is shared, so its value
// belongs to the latest lock.
void ReadCollision(HRiff riff) {
    u32 bytes = 0;
    if (const u8* chunk = (const u8*)RiffChunkLock(riff, MODEL_CHUNK_COLLISION_POINTS, &bytes)) {
        TGrowArray<ModelCollisionPoint> points;
        float sum = 0;
        if (MdlFileParseCollisionPoints(chunk, bytes, &points)) {
            for (const ModelCollisionPoint& point : points)
                sum += point.z;
        }
        (void)sum;
        RiffChunkUnlock(riff, MODEL_CHUNK_COLLISION_POINTS);
    }
    if (const u8* chunk = (const u8*)RiffChunkLock(riff, MODEL_CHUNK_CYLINDERS, &bytes)) {
        MdlCylinder cylinders[MODEL_CYLINDER_SLOTS];
        MdlFileParseCylinders(chunk, bytes, cylinders);
        RiffChunkUnlock(riff, MODEL_CHUNK_CYLINDERS);
    }
    if (const u8* chunk = (const u8*)RiffChunkLock(riff, MODEL_CHUNK_HULLS, &bytes)) {
        TGrowArray<MdlHull> hulls;
        TGrowArray<ModelPlane> planes;
        MdlFileParseHulls(chunk, bytes, &hulls, &planes);
        float sum = 0;
        // The parser's result does not gate this loop, so whatever a refused chunk leaves in the
        // arrays has to pass as well. The u64 cast keeps the range test from wrapping: in 32 bits,
        // firstPlane 0xFFFFFFFF plus planeCount 2 would come to 1 and pass.
        for (const MdlHull& hull : hulls) {
            if (hull.kind > MODEL_HULL_KIND_LAST || (u64)hull.firstPlane + hull.planeCount > planes.Count())
                __builtin_trap();
            for (u32 i = 0; i < hull.planeCount; ++i)
                sum += planes[hull.firstPlane + i].d;
        }
        RiffChunkUnlock(riff, MODEL_CHUNK_HULLS);
        (void)sum;
    }
    if (const u8* chunk = (const u8*)RiffChunkLock(riff, MODEL_CHUNK_CLASS_FLAGS, &bytes)) {
        u32 geometryFlags, skeletonFlags;
        MdlFileParseClassFlags(chunk, bytes, &geometryFlags, &skeletonFlags);
        RiffChunkUnlock(riff, MODEL_CHUNK_CLASS_FLAGS);
    }
}

void ReadCameras(const CModelSkeleton* skeleton) {
    float sum = 0;
    for (u32 c = 0; c < skeleton->m_cameraCount; ++c) {
        const MdlCamera& camera = skeleton->m_cameras[c];
        // The last component of each key is read, so the arrays must reach their full length: 4
        // position keys end at index 11, 4 rotation keys at index 15.
        for (u32 k = 0; k < camera.positionKeys; ++k)
            sum += camera.positions[3 * k + 2] + (float)camera.positionTimes[k];
        for (u32 k = 0; k < camera.rotationKeys; ++k)
            sum += camera.rotations[4 * k + 3] + (float)camera.rotationTimes[k];
        for (u32 k = 0; k < camera.fovKeys; ++k)
            sum += camera.fovs[k] + (float)camera.fovTimes[k];
    }
    (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x1000000)
        return 0;
    const std::string bytes((const char*)data, size);
    for (const char16_t* name : {u"/fuzz/m/model.mdl", u"/fuzz/m/a.mdl", u"/fuzz/m/b.mdl"})
        FakeStandalonePut(name, bytes);
    CModelGeometry* geometry = nullptr;
    CModelSkeleton* skeleton = nullptr;
    HFile file = nullptr;
    ModelFileLoad(u"/fuzz/m/model.mdl", &geometry, &skeleton, &file);
    if (file) {
        u32 fileBytes = 0;
        const void* fileData = FileLockData(file, &fileBytes);
        if (fileData && RiffGetType(fileBytes, fileData)) {
            if (HRiff riff = RiffOpen(RIFF_FLAG_NO_COPY, fileBytes, fileData)) {
                // Zero means the cameras loaded; any other result leaves them unread, while the
                // collision chunks are read either way.
                if (!ModelFileLoadCameras(skeleton, riff))
                    ReadCameras(skeleton);
                ReadCollision(riff);
                // The container was opened with RIFF_FLAG_NO_COPY on the locked bytes, so it
                // closes before they are unlocked and before the file handle goes.
                HandleClose(riff);
            }
        }
        if (fileData)
            FileUnlockData(file, fileData);
        HandleClose(file);
    }
    // This stands outside the file test, so ModelFileLoad has to set geometry even when it gives
    // no file. StrLen runs to the terminator, so a name without one would be read past its end.
    for (u32 i = 0; i < geometry->m_textureNames.count; ++i)
        StrLen(geometry->m_textureNames.names[i]);
    MdlSharedDestroyAll();
    FakeArchiveReset();
    return 0;
}
