// An instance of a model file from any bytes, asked everything that reads
// its records (link points, sounds, cameras, collision layers), and the same
// bytes read as its collision file. Nothing stays after each input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Engine/Gr/Gr.h"
#include "Fuzz/FuzzInit.h"

#include "Base/Rtl/RtlProp.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Model/Private/MdlInstance.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Fakes/FakeArchive.h"

namespace {

// Makes its queries with keys taken from the model's own records where it can, since arbitrary
// keys would seldom match and the lookups would end early.
void AskInstance(HModel model) {
    TGrowArray<u32> keys(8);
    ModelGetLinkPointKeys(model, &keys);
    TGrowArray<Vec3> positions(8), directions(8);
    for (u32 key : keys)
        ModelGetLinkPoints(model, key, &positions, &directions);
    Vec3 at;
    float radius;
    ModelGetLinkSphere(model, 2, &at, &radius);

    const MdlSkeletonData& skel = MdlGetModel(model)->m_skel->m_data;
    TGrowArray<const wchar*> files(4);
    for (u32 i = 0; i < skel.soundFileCount; ++i)
        ModelGetSoundFiles(model, skel.soundFiles[i].key, &files);
    // The length is thrown away; measuring it reads each returned name through to its terminator.
    for (const wchar* file : files)
        StrLen(file);

    float rotation[4], fov;
    // The time is written straight into the current sequence slot, so the camera is asked at a
    // fixed moment without advancing the animation.
    MdlGetModel(model)->current.time = 70000;
    ModelGetAnimatedCamera(model, 1, &at, rotation, &fov);

    // The collision queries run only for geometry that has collision records.
    if (MdlGetModel(model)->m_geom->m_data.collisionCount) {
        const Vec3 point = {1, 2, 0};
        float height;
        ModelCollisionGetHeight(model, &point, 1, 1.0f, &height);
        // Starts as null because the query may hand back no geoset; one that is handed back is
        // closed here by the caller.
        HGrGeoset geoset = nullptr;
        u32 checksum = 0, changed = 0;
        ModelGetCollisionGeoset(model, &point, 1, 1.0f, &geoset, &checksum, &changed);
        HandleCloseSafe(geoset);
        // The ray runs along positive z through the same x and y as the point above. From z =
        // -1000 it reaches the point's height of 0 after 1000 units, well within the starting
        // distance of 5000.
        const Vec3 origin = {1, 2, -1000};
        const Vec3 down = {0, 0, 1};
        float dist = 5000;
        u32 layer;
        ModelCollisionIntersectRay(model, &origin, &down, 1.0f, &dist, &layer);
    }
}

// Both readers work on the one open handle, which is closed here; a file that does not open ends
// the check without a trap.
void ReadCollisionFile(const wchar* name) {
    HFile file = ModelLoadCollision(name, nullptr);
    if (!file)
        return;
    u32 skeletonFlags, geometryFlags;
    TGrowArray<ModelCollisionPoint> points(8);
    TGrowArray<ModelCylinder> cylinders(4);
    ModelFileReadCollision(file, &skeletonFlags, &geometryFlags, &points, &cylinders);
    TGrowArray<u32> flags(4), counts(4);
    TGrowArray<ModelPlane> planes(8);
    ModelFileReadPlanes(file, &flags, &counts, &planes);
    HandleClose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x1000000)
        return 0;
    const std::string bytes((const char*)data, size);
    // The build makes graphics objects: a device to make them on.
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
    // The same bytes stand under both names, so one input drives the model loader and the
    // collision reader.
    FakeStandalonePut(u"/fuzz/m/model.mdl", bytes);
    FakeStandalonePut(u"/fuzz/m/model.col", bytes);

    const Vec3 origin = {0, 0, 0};
    // Two instances of one file, so that there is a child to link to the first. The link needs a
    // key the model reports, hence the count check before keys[0] is read.
    HModel model = ModelCreateAt(u"/fuzz/m/model.mdl", &origin);
    HModel child = ModelCreateAt(u"/fuzz/m/model.mdl", &origin);
    TGrowArray<u32> keys(8);
    ModelGetLinkPointKeys(model, &keys);
    if (keys.Count())
        ModelLink(model, keys[0], child, 0x1);
    AskInstance(model);
    HandleClose(child);
    HandleClose(model);
    ReadCollisionFile(u"/fuzz/m/model.col");

    // Teardown runs against the order of creation: the instances are already closed, then the
    // shared model data goes, then the device, and last the context that was current when the
    // device was made.
    ModelShutdown();
    MdlSharedDestroyAll();
    HandleClose(device);
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    FakeArchiveReset();
    return 0;
}
