// Calls straight to a back end's entry: the registry of back ends, the
// default-interface probe and the queries that need no device.
#include <iterator>

#include "Engine/Gr/Private/GrDynGeom.h"
#include "Engine/Gr/Private/GrFvf.h"
#include "Engine/Gr/Private/GrGeoset.h"
#include "Engine/Gr/Private/GrInt.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrModel.h"
#include "Engine/Gr/Private/GrTexture.h"
#include "Engine/Gr/Private/GrViewState.h"

namespace {

// In interface order: DDI_INTERFACE_DX9, DDI_INTERFACE_GLES3, DDI_INTERFACE_NULL.
const DdiBackEndOps* const s_backEnds[] = {&g_dx9DdiOps, &g_glDdiOps, &g_nullDdiOps};
// A back end added to the table without a matching interface kind, or the reverse, stops the build
// here instead of leaving an id without its entry.
static_assert(std::size(s_backEnds) == DDI_INTERFACES, "one back end per interface kind");

// The platform's preference for the default interface. The null back end
// answers no query, so it is only ever chosen by name.
constexpr u32 s_probeOrder[] = {DDI_INTERFACE_NULL, DDI_INTERFACE_DX9, DDI_INTERFACE_GLES3};

}  // namespace

// The registry is built on the first call and lives until the program ends, so references to it
// may be kept.
const GrDdiRegistry& IGrDdiRegistry() {
    static const GrDdiRegistry s_registry("Graphics", DDI_VERSION, s_backEnds);
    return s_registry;
}

// Takes the registry as a parameter, so the checks and the dispatch work on whichever one is
// passed; GrDeviceDdi supplies the program's own.
u32 IGrDeviceDdiCall(const GrDdiRegistry& registry, u32 interfaceId, u32 deviceIndex, u32 bytes,
                     const void* buffer) {
    // The default is a request, not a back end, and must be turned into a real interface before
    // the call, as IGrDeviceInterface does for the queries below.
    if (interfaceId == DDI_INTERFACE_DEFAULT || interfaceId > DDI_INTERFACES)
        ErrFatal("No valid case for switch variable 'interfaceId'", __FILE__, __LINE__);
    // Interface ids count from one and registry slots from zero: id 1 reads slot 0, and id
    // DDI_INTERFACES reads the last slot.
    const DdiBackEndOps* ops = registry.Get(interfaceId - 1);
    // An empty slot is an ordinary outcome that the caller sees as a result code, whereas an id
    // outside the range is fatal.
    return ops ? ops->entry(deviceIndex, bytes, buffer) : DDI_RESULT_NO_API;
}

u32 GrDeviceDdi(u32 interfaceId, u32 deviceIndex, u32 bytes, const void* buffer) {
    return IGrDeviceDdiCall(IGrDdiRegistry(), interfaceId, deviceIndex, bytes, buffer);
}

namespace {

// The back ends' trace: shown nowhere in this program.
void IGrDdiDebugMsg(const char*, ...) {}

}  // namespace

// One table serves every caller. It is filled once, on the first call, and the pointer stays valid
// for the rest of the program.
const GrDdiCallbacks* IGrDdiCallbacks() {
    static const GrDdiCallbacks s_callbacks = [] {
        // Clearing the table first means that a callback added to the structure but not assigned
        // below is null, not garbage.
        GrDdiCallbacks callbacks = {};
        callbacks.TextureSetGetTextures = DdiTextureSetGetTextures;
        callbacks.DebugMsg = IGrDdiDebugMsg;
        callbacks.DeviceGetConstants = DdiDeviceGetConstants;
        callbacks.DeviceGetMetric = DdiDeviceGetMetric;
        callbacks.DeviceGetMode = DdiDeviceGetMode;
        callbacks.DeviceGetParentWindow = DdiDeviceGetParentWindow;
        callbacks.DeviceGetTitle = DdiDeviceGetTitle;
        callbacks.DeviceSetMetric = DdiDeviceSetMetric;
        callbacks.DeviceSetMode = DdiDeviceSetMode;
        callbacks.DeviceNotifyReset = DdiDeviceNotifyReset;
        callbacks.GeometryGetVertexFvf = DdiGeometryGetVertexFvf;
        callbacks.GeometryGetIndexCount = DdiGeometryGetIndexCount;
        callbacks.GeometryGetVertexCount = DdiGeometryGetVertexCount;
        callbacks.GeometryOutput = DdiGeometryOutput;
        callbacks.FvfComputeDepths = DdiFvfComputeDepths;
        callbacks.FvfConvert = DdiFvfConvert;
        callbacks.GeosetGetIndices = DdiGeosetGetIndices;
        callbacks.GeosetGetVertices = DdiGeosetGetVertices;
        callbacks.IdMarkRealised = DdiIdMarkRealised;
        callbacks.ModelGetDebugId = DdiModelGetDebugId;
        callbacks.PerfAddCounter = GrPerfAddCounter;
        callbacks.PerfGraphGetInfo = DdiPerfGraphGetInfo;
        callbacks.PerfGraphSetToggleMask = DdiPerfGraphSetToggleMask;
        callbacks.MaterialGetPass = DdiMaterialGetPass;
        callbacks.MaterialProgramGetData = DdiMaterialProgramGetData;
        callbacks.MaterialProgramGetData2 = DdiMaterialProgramGetData2;
        callbacks.MatConstRegister = GrMatConstRegister;
        callbacks.MatConstGetName = GrMatConstGetName;
        callbacks.MaterialGetChunk = DdiMaterialGetChunk;
        callbacks.MaterialIsBinary = DdiMaterialIsBinary;
        callbacks.TextureReleaseBits = DdiTextureReleaseBits;
        callbacks.TextureBlt = DdiTextureBlt;
        callbacks.TextureBltRect = DdiTextureBltRect;
        callbacks.TextureCubeBlt = DdiTextureCubeBlt;
        callbacks.TextureGetInfo = DdiTextureGetInfo;
        callbacks.TextureGetFormat = DdiTextureGetFormat;
        callbacks.TextureGetType = DdiTextureGetType;
        callbacks.TextureExists = DdiTextureExists;
        callbacks.TransGetViewStateMatrices = GrTransGetViewStateMatrices;
        callbacks.TransGetModelDepthRows = GrTransGetModelDepthRows;
        callbacks.TransGetModelTransforms = GrTransGetModelTransforms;
        callbacks.TransGetModelMatrices4x4 = GrTransGetModelMatrices4x4;
        callbacks.TransGetModelTexTransforms2x2 = GrTransGetModelTexTransforms2x2;
        callbacks.TransGetModelTexTransforms4x4 = GrTransGetModelTexTransforms4x4;
        return callbacks;
    }();
    return &s_callbacks;
}

// Returns the first interface in probe order that is registered, whose probe succeeds and whose
// capabilities lack the reference bit.
u32 IGrDeviceProbeInterface(const GrDdiRegistry& registry) {
    for (u32 interfaceId : s_probeOrder) {
        const DdiBackEndOps* ops = registry.Get(interfaceId - 1);
        // Reset for each candidate, so that bits reported by one back end cannot disqualify the
        // next.
        u32 caps = 0;
        if (ops && ops->probe(&caps) == DDI_RESULT_OK && !(caps & GR_DEVCAP_REFERENCE))
            return interfaceId;
    }
    // With no acceptable candidate an interface is still named, so callers get a valid id; if that
    // slot is empty, their calls then answer DDI_RESULT_NO_API.
    return DDI_INTERFACE_DX9;
}

u32 GrDeviceGetDefaultInterface() {
    static u32 s_interfaceId;
    // Zero means not probed yet, which no real interface id can be since ids start at one. The
    // answer is kept, so the probes run once and later changes go unnoticed.
    if (!s_interfaceId)
        s_interfaceId = IGrDeviceProbeInterface(IGrDdiRegistry());
    return s_interfaceId;
}

namespace {

// Replaces only the default. Any other value passes unchanged, and a bad one is caught in
// IGrDeviceDdiCall.
u32 IGrDeviceInterface(u32 interfaceId) {
    return interfaceId == DDI_INTERFACE_DEFAULT ? GrDeviceGetDefaultInterface() : interfaceId;
}

}  // namespace

// Name, caps and videoMemory are each optional. Those given are cleared before the call, so a
// failed query leaves zeros and an empty name rather than old contents.
int GrDeviceQueryAdapter(u32 interfaceId, u32 adapter, u32 nameCapacity, wchar* name, u32* caps, u32* videoMemory) {
    // The capacity counts characters, not bytes: 64 clears 64 * sizeof(wchar) bytes.
    if (name && nameCapacity)
        std::memset(name, 0, (std::size_t)nameCapacity * sizeof(wchar));
    if (caps)
        *caps = 0;
    if (videoMemory)
        *videoMemory = 0;
    // The record carries the caller's own pointers, so the back end writes its answers straight
    // into the caller's variables.
    DdiCmdGetCaps cmd = {{sizeof cmd, DDI_CMD_GET_CAPS}, adapter, nameCapacity, name, caps, videoMemory};
    // No device is needed here, so the device index is just 0; the adapter asked about travels in
    // the record.
    return GrDeviceDdi(IGrDeviceInterface(interfaceId), 0, sizeof cmd, &cmd) == DDI_RESULT_OK;
}

// The third and fourth parameters are ignored. No name is requested, which is why capacity 0 goes
// with a null pointer; caps is required here, though GrDeviceQueryAdapter itself accepts null.
int GrDeviceQueryCaps(u32 backEnd, u32 adapter, u32, const void*, u32* caps, u32* videoMemory) {
    ASSERT(caps);
    return GrDeviceQueryAdapter(backEnd, adapter, 0, nullptr, caps, videoMemory);
}

// All four outputs are required, unlike those of GrDeviceQueryAdapter, and they read zero when the
// query fails without writing them.
int GrDeviceEnumDisplayMode(u32 interfaceId, u32 adapter, u32 mode, u32* width, u32* height, u32* colorBits,
                            u32* refreshRate) {
    ASSERT(width);
    ASSERT(height);
    ASSERT(refreshRate);
    ASSERT(colorBits);
    *width = *height = *colorBits = *refreshRate = 0;
    DdiCmdGetDisplayMode cmd = {{sizeof cmd, DDI_CMD_GET_DISPLAY_MODE}, adapter, mode, width, height, colorBits,
                                refreshRate};
    return GrDeviceDdi(IGrDeviceInterface(interfaceId), 0, sizeof cmd, &cmd) == DDI_RESULT_OK;
}
