// Model files from any bytes that the loader takes, built into an instance
// on the null device and released again: whatever the file holds past its
// load checks, the build refuses it or builds it, never reads outside it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Engine/Gr/Gr.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

#include "Base/Rtl/RtlProp.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Model/Private/MdlBuild.h"
#include "Engine/Model/Private/MdlFile.h"
#include "Fakes/FakeArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x100000)
        return 0;
    FuzzLogBudget budget;
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
    FakeStandalonePut(u"/fuzz/m/model.mdl", std::string((const char*)data, size));
    auto* model = new CModel;
    ModelFileLoad(u"/fuzz/m/model.mdl", &model->m_geom, &model->m_skel, nullptr);
    if (model->m_geom && model->m_skel) {
        MdlSharedAddRef(model->m_geom);
        MdlSharedAddRef(model->m_skel);
        model->opacity = size & 1 ? 255 : 100;
        MdlBuild(model);
        MdlBuildRelease(model);
        MdlBuild(model);  // a second instance's build reuses the bindings
        MdlBuildRelease(model);
    }
    delete model;
    MdlSharedDestroyAll();
    HandleClose(device);
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    FakeArchiveReset();
    return 0;
}
