// The debug displays on any bytes: as the collision file of the writer's
// crate (hulls, path chains) and as a model file of its own (normal lines,
// skin colours, cylinders, lights, sounds, complexity, the cluster check).
// Nothing stays after each input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Engine/Gr/Gr.h"
#include "Fuzz/FuzzInit.h"

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlInstance.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Fakes/FakeArchive.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace {

constexpr u32 kCrateId = 0x3001;

void EveryDisplay(HModel model) {
    for (u32 kind = 1; kind <= 11; ++kind)
        ModelSetEffectModel(model, kind);
    ModelSetEffectModel(model, 0);
    ModelSetMaterialMode(model, 2);
    ModelSetMaterialMode(model, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x1000000)
        return 0;
    const std::string bytes((const char*)data, size);
    static const std::vector<u8> crate = ModelWriteFile(ModelWriteKind::Prop);
    // The default archive is set from the default context, before the game's.
    HArchive archive = FileArchiveOpen(u"/fuzz/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
    FileArchiveSetDefault(archive);
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
    ExeFileArchive* container = (ExeFileArchive*)FileGetContainer(archive);
    FakeArchivePut(container, kCrateId, MODEL_STREAM_EXPANDED, std::string(crate.begin(), crate.end()));
    FakeArchivePut(container, kCrateId, MODEL_STREAM_COLLISION, bytes);
    FakeStandalonePut(u"/fuzz/m/model.mdl", bytes);

    wchar crateName[FILE_ID_PATH_CHARS];
    FileIdToPath(kCrateId, crateName);
    const Vec3 origin = {0, 0, 0};
    for (const wchar* name : {(const wchar*)crateName, u"/fuzz/m/model.mdl"}) {
        HModel model = ModelCreateAt(name, &origin);
        EveryDisplay(model);
        HandleClose(model);
    }
    const wchar* names[] = {u"/fuzz/m/model.mdl"};
    HGrGeoset geoset = nullptr;
    HGrTexture texture = nullptr;
    u32 index, flags, textures;
    ModelGetClusterInfo(1, names, &geoset, &index, &texture, &flags, &textures);
    HandleCloseSafe(geoset);
    HandleCloseSafe(texture);

    ModelShutdown();
    MdlSharedDestroyAll();
    HandleClose(device);
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    FileArchiveSetDefault(nullptr);
    HandleClose(archive);
    FakeArchiveReset();
    return 0;
}
