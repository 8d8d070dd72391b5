// The graphics device: creation and destruction, the default device, the
// per-mode settings and metrics with their dirty bits, and the callbacks by
// which a back end reads and reports them.
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Private/GrInt.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrViewState.h"
#include "Engine/Gr/Private/GrModel.h"

namespace {

// The dirty bit that a setting raises when its mode is current.
constexpr u32 s_metricDirty[GR_METRICS] = {
    0x1,    0x4,    0x8,     0x10,    0x20, 0x100, 0x400, 0x400, 0x800, 0x1000, 0x2000, 0x2000, 0x4000,
    0x8000, 0x20000, 0x800, 0x82400, 0,    0,     0,     0,     0,     0,      0,      0,      0,
};

// Serves twice: the constructor stores it for every mode, and GrDeviceGetShaderQuality falls back
// to it where no value is set.
constexpr u32 GR_SHADER_QUALITY_DEFAULT = 3;

// Raised by the constructor and lowered by the destructor; reaching 0 triggers the teardown of
// state that devices share.
u32 s_liveDevices;

CIGrDevice* DeviceOfId(u32 deviceId) {
    return static_cast<CIGrDevice*>(IGrIdDeref(DDI_ID_DEVICE, deviceId));
}

// Stores a value and marks it as set, which is how a stored 0 is told from a metric never given.
// Metric 16 in the current mode raises 0x82400, which includes the bits of metrics 6 and 7 (0x400)
// and of 10 and 11 (0x2000).
void StoreMetric(CIGrDevice* ptr, u32 mode, u32 metric, u32 value, bool markDirty) {
    ASSERT(mode < GR_MODES);
    ASSERT(metric < GR_METRICS);
    ptr->m_metrics[mode][metric] = value;
    ptr->m_metricSet[mode] |= 1u << metric;
    // A value for another mode raises nothing yet; GrDeviceSetMode marks everything dirty when it
    // switches to that mode.
    if (markDirty && mode == ptr->m_mode)
        ptr->m_dirty |= s_metricDirty[metric];
}

// Returns 0 for an unset metric or a mode out of range, so a caller cannot tell those from a
// stored 0. DdiDeviceGetMetric reports the difference.
u32 ReadMetric(const CIGrDevice* ptr, u32 mode, u32 metric) {
    ASSERT(metric < GR_METRICS);
    if (mode >= GR_MODES || !(ptr->m_metricSet[mode] >> metric & 1))
        return 0;
    return ptr->m_metrics[mode][metric];
}

// Queries see the settings as the back end has them when no drawing holds
// them back.
void ApplyIfIdle(CIGrDevice* ptr) {
    if (!ptr->InFrame())
        IGrDeviceApplySettings(ptr);
}

void CreateFrameGraph(CIGrDevice* ptr) {
    static const wchar* const names[] = {u"Time", u"Smooth time"};
    static const u32 colors[] = {0xFF4040FF, 0xFFFFFF00};
    const GrPerfRange range = {0, 100};
    ptr->m_frameGraph = GrPerfGraphCreate(u"Frame Time (ms)", 2, names, colors, &range, 0, nullptr);
}

}  // namespace

CIGrDevice::CIGrDevice(u32 interfaceId) : m_interfaceId(interfaceId) {
    IGrIdRegister(this, DDI_ID_DEVICE);
    m_fogStack.New();
    // Without this, a fresh device would read its shader quality as 0 through ReadMetric. No dirty
    // bit is raised.
    for (u32 mode = 0; mode < GR_MODES; ++mode)
        StoreMetric(this, mode, GR_METRIC_SHADER_QUALITY, GR_SHADER_QUALITY_DEFAULT, false);
    ++s_liveDevices;
}

// The order matters: the destroy command is flushed while the id is still registered and the title
// still allocated, because the callbacks look the device up by id and hand out its title.
CIGrDevice::~CIGrDevice() {
    IGrModelReleaseRenderQueue(m_id);
    GrFontFrameUpdate();
    IGrDeviceQueueRecord(this, 2, DDI_CMD_DESTROY_DEVICE, DdiCmdBare{});
    IGrDeviceFlushQueues(this);
    GrIdForgetDevice(m_id);
    if (m_debug)
        GrDebugRelease(m_debug);
    for (HGrTexture texture : {m_cursorTexture, m_targetTexture, m_depthTexture})
        if (texture)
            HandleClose(texture);
    MemFree(m_title);
    if (m_frameGraph)
        HandleClose(m_frameGraph);
    // Nothing is queued any more that could point at these.
    IGrDeviceFreeRetired(this, m_retired.Count());
    // Clearing the default makes a later null handle fail the assertion in IGrDeviceResolve
    // instead of reaching a deleted device.
    if (IGrDeviceGetDefault() == this)
        IGrDeviceSetDefault(nullptr);
    // With two devices, the first destruction leaves 1 and skips this; the second leaves 0 and
    // drops the shared view states.
    if (!--s_liveDevices) {
        GrTransDestroyViewStates();
        FntColorAge(1);
    }
}

// A null handle stands for the default device, which must exist by then.
CIGrDevice* IGrDeviceResolve(HGrDevice device) {
    if (device)
        return static_cast<CIGrDevice*>(IGrIdResolve(device, GR_KEY_DEVICE, DDI_ID_DEVICE));
    CIGrDevice* ptr = IGrDeviceGetDefault();
    ASSERT(ptr);
    return ptr;
}

// The template is copied before the create command is flushed, so callbacks made during creation
// already see the copied mode, metrics and title. Constants, disabled caps and the debug mode are
// not copied.
HGrDevice GrDeviceCreate(u32 interfaceId, u32 value, HGrDevice templateDevice) {
    ASSERT(PropIsInteractive());
    auto* ptr = new CIGrDevice(interfaceId ? interfaceId : GrDeviceGetDefaultInterface());
    if (templateDevice) {
        const CIGrDevice* source = IGrDeviceResolve(templateDevice);
        std::memcpy(ptr->m_metrics, source->m_metrics, sizeof ptr->m_metrics);
        // The set bits must travel with the values, or the copied metrics would still read as
        // unset.
        std::memcpy(ptr->m_metricSet, source->m_metricSet, sizeof ptr->m_metricSet);
        ptr->m_mode = source->m_mode;
        if (source->m_title) {
            ASSERT(!ptr->m_title);
            // Each device needs its own string, since each destructor frees its title.
            ptr->m_title = StrDupA(source->m_title);
        }
    }
    IGrDeviceQueueRecord(ptr, 2, DDI_CMD_CREATE_DEVICE, DdiCmdCreateDevice{{}, value, IGrDdiCallbacks()});
    if (!IGrDeviceFlushQueues(ptr)) {
        // The destructor also undoes the registration and the live count, so a failed creation
        // goes through the full teardown, including the shared part if no other device lives.
        delete ptr;
        return nullptr;
    }
    CreateFrameGraph(ptr);
    // The first successful device becomes the default; later ones take over only through
    // GrDeviceSetDefault or once the default is gone.
    if (!IGrDeviceGetDefault())
        IGrDeviceSetDefault(ptr);
    return HandleCreate(ptr, "HGrDevice", GR_KEY_DEVICE, nullptr, nullptr);
}

void GrDeviceSetDefault(HGrDevice device) {
    // Null resolves to the present default, so passing it changes nothing and cannot clear the
    // default.
    IGrDeviceSetDefault(IGrDeviceResolve(device));
}

u32 IGrDeviceGetCount() {
    return s_liveDevices;
}

int GrDeviceIsCreated() {
    return IGrDeviceGetDefault() != nullptr;
}

u32 GrDeviceGetInterface(HGrDevice device) {
    return IGrDeviceResolve(device)->m_interfaceId;
}

void GrDeviceSetModeMetric(HGrDevice device, u32 mode, u32 metric, u32 value) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    ASSERT(mode < GR_MODES);
    ASSERT(metric < GR_METRICS);
    // Callers may not set the two texture maxima; DdiDeviceSetMetric accepts them from the back
    // end.
    ASSERT(metric != GR_METRIC_TEXTURE_MAX_CX);
    ASSERT(metric != GR_METRIC_TEXTURE_MAX_CY);
    // The old value is not compared, so storing the same value again still raises the dirty bit.
    StoreMetric(ptr, mode, metric, value, true);
}

u32 GrDeviceGetModeMetric(HGrDevice device, u32 mode, u32 metric) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    // Applying first lets the back end correct mode and metrics through its callbacks before they
    // are read. Inside a frame the stored values are returned as they stand.
    ApplyIfIdle(ptr);
    return ReadMetric(ptr, mode, metric);
}

u32 GrDeviceGetMetric(HGrDevice device, u32 metric) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    ApplyIfIdle(ptr);
    return ReadMetric(ptr, ptr->m_mode, metric);
}

u32 GrDeviceGetMetric(u32 metric) {
    return GrDeviceGetMetric(nullptr, metric);
}

void GrDeviceSetMode(HGrDevice device, u32 mode) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    ASSERT(mode < GR_MODES);
    if (mode != ptr->m_mode) {
        ptr->m_mode = mode;
        // Each mode has its own row of metrics, so a switch can change all of them at once.
        // Choosing the current mode again leaves pending bits alone.
        ptr->m_dirty = GR_DIRTY_ALL;
    }
}

u32 GrDeviceGetMode(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    ApplyIfIdle(ptr);
    return ptr->m_mode;
}

// Returns 1 when nothing was pending or the flush succeeded, 0 when it failed. The command carries
// the dirty mask as it was when queued.
u32 IGrDeviceApplySettings(CIGrDevice* ptr) {
    if (!ptr->m_dirty)
        return 1;
    IGrDeviceQueueRecord(ptr, 2, DDI_CMD_APPLY_SETTINGS, DdiCmdApplySettings{{}, ptr->m_dirty});
    // A failed apply keeps the settings pending, to be tried again.
    if (!IGrDeviceFlushQueues(ptr))
        return 0;
    // Clearing the whole mask also drops bits that callbacks raised during the flush, so values
    // reported back then cause no second apply.
    ptr->m_dirty = 0;
    return 1;
}

int GrDeviceValidate(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    ASSERTMSG(!ptr->InSubFrame(), "!ptr->InSubFrame()");
    // Unlike the getters, this applies pending settings even within a frame, as long as no
    // subframe is open.
    return (int)IGrDeviceApplySettings(ptr);
}

u32 GrDeviceGetShaderQuality(u32 deviceId) {
    const CIGrDevice* ptr = DeviceOfId(deviceId);
    // An unset quality gives 3 here, where ReadMetric would give 0. Pending settings are not
    // applied first.
    if (ptr->m_mode >= GR_MODES || !(ptr->m_metricSet[ptr->m_mode] >> GR_METRIC_SHADER_QUALITY & 1))
        return GR_SHADER_QUALITY_DEFAULT;
    return ptr->m_metrics[ptr->m_mode][GR_METRIC_SHADER_QUALITY];
}

int GrDeviceDisableCaps(HGrDevice device, u32 caps) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    IGrDeviceQueueRecord(ptr, 2, DDI_CMD_DISABLE_CAPS, DdiCmdDisableCaps{{}, caps});
    return (int)IGrDeviceFlushQueues(ptr);
}

// Constants lie packed, four floats each: constant 2 fills floats 8 to 11 and needs a count of 12.
// The array only grows, and no dirty bit is raised, since the back end pulls the values through
// DdiDeviceGetConstants.
void GrDeviceSetConstant(HGrDevice device, u32 constantId, const float value[4]) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    if (constantId * 4 + 4 > ptr->m_constants.Count())
        ptr->m_constants.SetCount(constantId * 4 + 4);
    std::memcpy(&ptr->m_constants[constantId * 4], value, 4 * sizeof(float));
}

void GrDeviceSetDebugMode(HGrDevice device, u32 mode) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    ASSERT(mode < GR_DEBUGS);
    if (ptr->m_debug)
        GrDebugRelease(ptr->m_debug);
    ptr->m_debug = GrDebugCreate(mode, ptr->m_id);
    ptr->m_debugMode = mode;
}

void GrDeviceShowPerf(HGrDevice device, bool on) {
    // The command is only queued, with no flush here, so the caller learns nothing of its success.
    GrDeviceQueueRecord(IGrDeviceResolve(device)->m_id, 1, DDI_CMD_SHOW_PERF_HUD, DdiCmdShowPerfHud{{}, on ? 1u : 0u});
}

u32 GrDeviceGetDebugMode(HGrDevice device) {
    return IGrDeviceResolve(device)->m_debugMode;
}

// ---------------------------------------------------------------------------
// Callback slots 2 to 9

const float* DdiDeviceGetConstants(u32 deviceId, u32* count) {
    const CIGrDevice* ptr = DeviceOfId(deviceId);
    *count = ptr->m_constants.Count() / 4;
    // The count is in constants, so 12 floats give 3. The pointer leads into the device's own
    // array, which GrDeviceSetConstant may grow.
    return ptr->m_constants.Ptr();
}

u32 DdiDeviceGetMetric(u32 deviceId, u32 metric, u32* value) {
    const CIGrDevice* ptr = DeviceOfId(deviceId);
    ASSERT(metric < GR_METRICS);
    // On failure the output is left untouched, so the caller must test the result before using it.
    if (ptr->m_mode >= GR_MODES || !(ptr->m_metricSet[ptr->m_mode] >> metric & 1))
        return 0;
    *value = ptr->m_metrics[ptr->m_mode][metric];
    return 1;
}

u32 DdiDeviceGetMode(u32 deviceId, u32* mode) {
    const CIGrDevice* ptr = DeviceOfId(deviceId);
    if (ptr->m_mode >= GR_MODES)
        return 0;
    *mode = ptr->m_mode;
    return 1;
}

void* DdiDeviceGetParentWindow(u32 deviceId) {
    DeviceOfId(deviceId);
    return nullptr;
}

const char* DdiDeviceGetTitle(u32 deviceId) {
    const CIGrDevice* ptr = DeviceOfId(deviceId);
    return ptr->m_title ? ptr->m_title : "Untitled";
}

// A back end passes markDirty as 0 to report a value it already uses without asking for another
// apply.
void DdiDeviceSetMetric(u32 deviceId, u32 mode, u32 metric, u32 value, u32 markDirty) {
    StoreMetric(DeviceOfId(deviceId), mode, metric, value, markDirty != 0);
}

void DdiDeviceSetMode(u32 deviceId, u32 mode, u32 markDirty) {
    CIGrDevice* ptr = DeviceOfId(deviceId);
    ASSERT(mode < GR_MODES);
    // The comparison needs the old mode, so it comes before the assignment. With markDirty 0 the
    // mode changes without anything becoming pending.
    if (mode != ptr->m_mode && markDirty)
        ptr->m_dirty = GR_DIRTY_ALL;
    ptr->m_mode = mode;
}

void DdiDeviceNotifyReset(u32 deviceId) {
    CIGrDevice* ptr = DeviceOfId(deviceId);
    ++ptr->m_resetCount;
    ptr->m_skipPresent = 1;
}
