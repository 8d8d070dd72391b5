// The adapter list with each adapter's capability and compatibility words,
// and the caps and mode queries that read it.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"

#include <cstring>

#include "Base/Os/OsSys.h"

namespace {

// Builds the list of usable Direct3D 9 adapters and answers queries from it. IDxEnumAdapters
// empties the list and offers each ordinal to IDxEnumAddAdapter, which reads the driver's caps,
// applies the compatibility flags and fills one record. Video memory comes from DXGI, failing that
// from DirectDraw, and failing that from a fixed figure. The queries index s_enumAdapters, so they
// find no device until enumeration has run, and they ask Direct3D afresh for names and modes.
constexpr u32 ENUM_VIDEO_MEMORY_MAX = 0xDFFFFFFF;
constexpr u32 ENUM_VIDEO_MEMORY_DEFAULT = 0x20000000;
constexpr u32 ENUM_VIDEO_MEMORY_16MB = 0x1000000;
constexpr u32 ENUM_VIDEO_MEMORY_64MB = 0x4000000;

// Shader versions are words with a type mark in the high half, then major and minor bytes. Words
// of one type compare by size, and a driver without shaders reports 0, which falls below all of
// these.
constexpr u32 ENUM_PS_1_1 = 0xFFFF0101;
constexpr u32 ENUM_PS_1_4 = 0xFFFF0104;
constexpr u32 ENUM_PS_2_0 = 0xFFFF0200;
constexpr u32 ENUM_PS_3_0 = 0xFFFF0300;
constexpr u32 ENUM_VS_1_1 = 0xFFFE0101;

constexpr u32 ENUM_VS_CONST_MIN = 96;
constexpr u32 ENUM_VS_CONST_MAX = 256;
constexpr u32 ENUM_VS_FIGURE = 128;

// An index into this list is not always a Direct3D ordinal: a refused adapter gets no record, so
// later ones move up. Calls to Direct3D must use record->adapter.
TGrowArray<DxAdapter> s_enumAdapters;

// DXGI's figure for the adapter of the same ordinal, with its description; 0 without one.
u32 EnumDxgiVideoMemory(DxgiFactory* factory, u32 ordinal, DxAdapter* record) {
    if (!factory)
        return 0;
    DxgiAdapter* dxgi = nullptr;
    if (D3dFailed(factory->EnumAdapters(ordinal, &dxgi)) || !dxgi)
        return 0;
    DxgiAdapterDesc desc = {};
    u32 memory = 0;
    if (!D3dFailed(dxgi->GetDesc(&desc))) {
        // Both terms are 64-bit; their sum may not fit either.
        const u64 sum = desc.dedicatedVideoMemory + desc.sharedSystemMemory;
        // An unsigned sum smaller than one of its terms has wrapped. The cap matters too:
        // 0xC0000000 + 0x40000000 is 0x100000000, which the cast alone would turn into 0, read by
        // the caller as no answer.
        const bool wrapped = sum < desc.dedicatedVideoMemory;
        memory = wrapped || sum >= ENUM_VIDEO_MEMORY_MAX ? ENUM_VIDEO_MEMORY_MAX : (u32)sum;
        u32 n = 0;
        // Stops at the end of either array or at the terminator, keeping one place in the record
        // for the zero written after the loop.
        for (; n + 1 < arrsize(record->description) && n < arrsize(desc.description) && desc.description[n]; ++n)
            record->description[n] = desc.description[n];
        record->description[n] = 0;
    }
    dxgi->Release();
    return memory;
}

// DirectDraw's local 3-D video memory; 0 when it cannot tell.
u32 EnumDDrawVideoMemory() {
    D3dModule* module = DDrawLoad();
    if (!module)
        return 0;
    u32 total = 0;
    DDraw* draw = nullptr;
    FDirectDrawCreate create = DDrawGetCreate(module);
    if (create && !D3dFailed(create(&draw)) && draw) {
        DDraw7* draw7 = nullptr;
        if (!D3dFailed(draw->QueryDraw7(&draw7)) && draw7) {
            u32 free = 0;
            // The call wants a place for the free amount as well, but only the total is used. A
            // failed call resets the total, so the caller moves on to its default.
            if (D3dFailed(draw7->GetAvailableVidMem(DDSCAPS_LOCALVIDMEM_3DDEVICE, &total, &free)))
                total = 0;
            draw7->Release();
        }
        draw->Release();
    }
    // Unloading comes last, since the interfaces released above run code from this module.
    D3dUnload(module);
    return total;
}

// Needs record->adapter set. The DirectDraw fallback takes no ordinal, so its figure is the same
// whichever adapter is being filled.
void EnumSetVideoMemory(DxAdapter* record, DxgiFactory* factory) {
    record->videoMemory = EnumDxgiVideoMemory(factory, record->adapter, record);
    if (!record->videoMemory) {
        const u32 total = EnumDDrawVideoMemory();
        record->videoMemory = !total ? ENUM_VIDEO_MEMORY_DEFAULT : total > ENUM_VIDEO_MEMORY_MAX ? ENUM_VIDEO_MEMORY_MAX : total;
    }
}

// The system information of the primary adapter.
void EnumReportPrimary(const DxAdapter& record) {
    OsGraphicsInfo info = {};
    info.word1 = record.vendorId;
    info.word2 = record.deviceId;
    // Bytes to megabytes: 0x20000000 gives 512.
    info.videoMemoryMb = record.videoMemory >> 20;
    // The fields take their whole width, without a terminator.
    char text[sizeof info.description + 1];
    StrToUtf8(text, record.description, sizeof text);
    std::memcpy(info.description, text, sizeof info.description);
    // The buffer is reused, so the driver field must be no longer than the description field. The
    // extra byte gives the terminator a place, and the copy below leaves it behind.
    StrToUtf8(text, record.driverVersion, sizeof info.driver + 1);
    std::memcpy(info.driver, text, sizeof info.driver);
    OsSetGraphicsInfo(info);
}

u32 EnumBaseCaps(const D3dCaps& caps, u32 devType, u32 compatFlags) {
    u32 devCaps = GR_DEVCAP_DIRECT3D9;
    if (devType == D3DDEVTYPE_HAL) {
        devCaps |= GR_DEVCAP_HARDWARE;
        if (caps.devCaps & D3DDEVCAPS_HWRASTERIZATION)
            devCaps |= GR_DEVCAP_HW_RASTER;
        if (caps.devCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)
            devCaps |= GR_DEVCAP_HW_TNL;
    } else if (devType == D3DDEVTYPE_REF) {
        devCaps |= GR_DEVCAP_REFERENCE;
    }
    if (caps.caps2 & D3DCAPS2_FULLSCREENGAMMA)
        devCaps |= GR_DEVCAP_GAMMA;
    // The levels add up: a maximum of 8 sets the 4X and 8X bits, and a maximum of 2 sets none.
    if ((caps.textureFilterCaps & D3DPTFILTERCAPS_MINFANISOTROPIC) && !(compatFlags & COMPAT_NO_ANISOTROPY)) {
        if (caps.maxAnisotropy >= 4)
            devCaps |= GR_DEVCAP_ANISOTROPY_4X;
        if (caps.maxAnisotropy >= 8)
            devCaps |= GR_DEVCAP_ANISOTROPY_8X;
        if (caps.maxAnisotropy >= 16)
            devCaps |= GR_DEVCAP_ANISOTROPY_16X;
    }
    if (caps.textureFilterCaps & D3DPTFILTERCAPS_MIPFLINEAR)
        devCaps |= GR_DEVCAP_TRILINEAR;
    if (caps.cubeTextureFilterCaps & D3DPTFILTERCAPS_MIPFPOINT)
        devCaps |= GR_DEVCAP_CUBE_MIPMAP;
    return devCaps;
}

// Shader bits, in the order that lets the vertex-shader bit survive a driver
// whose 1.1 pixel shaders are switched off.
void EnumShaderCaps(DxAdapter* record, u32 maxVertexShaderConst) {
    u32& devCaps = record->devCaps;
    // Each test stands alone, so a 2.0 driver gets the 1.1, 1.4 and 2.0 bits.
    if (record->psVersion >= ENUM_PS_1_1)
        devCaps |= GR_DEVCAP_PS_1_1;
    if (record->psVersion >= ENUM_PS_1_4)
        devCaps |= GR_DEVCAP_PS_1_4;
    if (record->psVersion >= ENUM_PS_2_0)
        devCaps |= GR_DEVCAP_PS_2_0;
    if (record->psVersion >= ENUM_PS_3_0)
        devCaps |= GR_DEVCAP_PS_3_0;
    if (record->vsVersion >= ENUM_VS_1_1)
        devCaps |= GR_DEVCAP_VERTEX_SHADER;
    // Software vertex processing replaces whatever version the driver gave, and also claims
    // hardware transform so that callers see the same bits as on a capable adapter.
    if (record->compatFlags & COMPAT_SOFTWARE_VS_1_1) {
        ASSERTMSG(record->compatFlags & COMPAT_DISABLE_HARDWARE_VERTEX_PROCESSING,
                  "device->compatFlags & COMPAT_DISABLE_HARDWARE_VERTEX_PROCESSING");
        record->vsVersion = ENUM_VS_1_1;
        devCaps |= GR_DEVCAP_VERTEX_SHADER | GR_DEVCAP_HW_TNL;
    }
    // Vertex shaders are offered only beside 1.1 pixel shaders, and this holds for the software
    // case too. It looks at the bit before the compatibility step below can clear it.
    if ((devCaps & GR_DEVCAP_VERTEX_SHADER) && !(devCaps & GR_DEVCAP_PS_1_1))
        devCaps &= ~GR_DEVCAP_VERTEX_SHADER;
    // Clears the 1.1 bit alone; bits for higher versions stay.
    if (record->compatFlags & COMPAT_NO_PS_1_1)
        devCaps &= ~GR_DEVCAP_PS_1_1;
    if (record->compatFlags & COMPAT_NO_VERTEX_SHADER)
        devCaps &= ~GR_DEVCAP_VERTEX_SHADER;
    if (devCaps & GR_DEVCAP_VERTEX_SHADER) {
        devCaps |= GR_DEVCAP_VS_CONSTANTS;
        // A driver figure of 64 is raised to 96, and one of 1024 is cut to 256.
        record->vsConstCount = maxVertexShaderConst < ENUM_VS_CONST_MIN   ? ENUM_VS_CONST_MIN
                               : maxVertexShaderConst > ENUM_VS_CONST_MAX ? ENUM_VS_CONST_MAX
                                                                     : maxVertexShaderConst;
        record->vsFigure = ENUM_VS_FIGURE;
    } else {
        record->vsConstCount = 0;
        record->vsFigure = 0;
    }
}

void EnumAntialiasCaps(D3d9* d3d, DxAdapter* record) {
    struct Level {
        u32 samples;
        u32 cap;
    };
    static constexpr Level LEVELS[] = {
        {2, GR_DEVCAP_AA_2X}, {3, GR_DEVCAP_AA_3X}, {4, GR_DEVCAP_AA_4X}, {8, GR_DEVCAP_AA_8X}};
    for (const Level& level : LEVELS)
        if (!D3dFailed(d3d->CheckDeviceMultiSampleType(record->adapter, record->devType, D3DFMT_X8R8G8B8, 0,
                                                       level.samples, nullptr)))
            record->devCaps |= level.cap;
    // Any ordinary 2, 3 or 4 sample mode ends the search. An 8X mode by itself does not, so the
    // quality levels below are still tried.
    if (record->devCaps & (GR_DEVCAP_AA_2X | GR_DEVCAP_AA_3X | GR_DEVCAP_AA_4X))
        return;

    u32 qualities = 0;
    if (D3dFailed(d3d->CheckDeviceMultiSampleType(record->adapter, record->devType, D3DFMT_X8R8G8B8, 0,
                                                  D3DMULTISAMPLE_NONMASKABLE, &qualities)))
        return;
    // A level is offered only when the driver has its quality.
    static constexpr u32 ENUM_NVIDIA_QUALITY[5] = {0, 0, 1, 2, 2};
    static constexpr u32 ENUM_OTHER_QUALITY[5] = {0, 0, 0, 1, 1};
    // Entry 1 guards 2X, entry 2 guards 3X and entry 3 guards 4X. The driver returns a count of
    // qualities numbered from 0, hence the greater-than tests: with the first table, a count of 2
    // passes entries 0 and 1, giving 2X and 3X, but fails entry 2 and so 4X.
    const u32* quality = record->vendorId == 0x10DE ? ENUM_NVIDIA_QUALITY : ENUM_OTHER_QUALITY;
    if (qualities <= quality[1])
        return;
    record->devCaps |= GR_DEVCAP_AA_2X;
    record->aaNonMaskable = 1;
    std::memcpy(record->aaQuality, quality, sizeof record->aaQuality);
    // In the other table this entry equals the one for 2X, so 3X would be no different there.
    if (record->vendorId == 0x10DE && qualities > quality[2])
        record->devCaps |= GR_DEVCAP_AA_3X;
    if (qualities > quality[3])
        record->devCaps |= GR_DEVCAP_AA_4X;
}

void IDxEnumAddAdapter(TGrowArray<DxAdapter>* list, D3d9* d3d, DxgiFactory* factory, u32 ordinal, u32 devType) {
    D3dCaps caps = {};
    if (D3dFailed(d3d->GetDeviceCaps(ordinal, devType, &caps)))
        return;
    // A HAL must rasterize in hardware, and nothing else may claim to.
    const bool hal = devType == D3DDEVTYPE_HAL;
    const bool hwRaster = (caps.devCaps & D3DDEVCAPS_HWRASTERIZATION) != 0;
    if (hal != hwRaster)
        return;

    // Taken only after the checks above, so a refused adapter leaves no half-filled record in the
    // list.
    DxAdapter* record = list->New();
    record->adapter = ordinal;
    record->devType = devType;
    record->maxClipPlanes = caps.maxUserClipPlanes;
    record->psVersion = caps.pixelShaderVersion;
    // A stage needs both a blend stage and a texture, so the smaller limit counts.
    record->maxStages = caps.maxTextureBlendStages < caps.maxSimultaneousTextures ? caps.maxTextureBlendStages
                                                                                   : caps.maxSimultaneousTextures;
    record->vsVersion = caps.vertexShaderVersion;
    // Has to run before the memory and caps steps, which read compatFlags.
    IDxCompatInit(record);

    EnumSetVideoMemory(record, factory);
    // Reported before the overrides below, so the system information carries the measured size and
    // not the forced one.
    if (ordinal == 0)
        EnumReportPrimary(*record);
    if (record->compatFlags & COMPAT_VIDMEM_16MB)
        record->videoMemory = ENUM_VIDEO_MEMORY_16MB;
    else if (record->compatFlags & COMPAT_VIDMEM_64MB)
        record->videoMemory = ENUM_VIDEO_MEMORY_64MB;

    record->devCaps = EnumBaseCaps(caps, devType, record->compatFlags);
    // Conditional support is enough. Otherwise the driver must not demand power-of-two sizes.
    if ((caps.textureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) || !(caps.textureCaps & D3DPTEXTURECAPS_POW2))
        record->devCaps |= GR_DEVCAP_NONPOW2;
    EnumShaderCaps(record, caps.maxVertexShaderConst);
    if (!(record->compatFlags & COMPAT_NO_MULTISAMPLE))
        EnumAntialiasCaps(d3d, record);
}

const DxAdapter* EnumFindAdapter(u32 index) {
    return index < s_enumAdapters.Count() ? &s_enumAdapters[index] : nullptr;
}

// The Direct3D object and the listed adapter a query names, or the answer
// when either is missing.
u32 EnumQueryTarget(u32 index, D3d9** d3d, const DxAdapter** record) {
    *d3d = IDxBindGetD3d();
    if (!*d3d)
        return DDI_RESULT_NO_API;
    *record = EnumFindAdapter(index);
    return *record ? DDI_RESULT_OK : DDI_RESULT_NO_DEVICE;
}

}  // namespace

void IDxEnumAdapters(D3d9* d3d, DxgiFactory* factory) {
    ASSERTMSG(d3d, "d3d");
    // A new run replaces the old list, so pointers from EnumFindAdapter must not be kept across
    // it. IDxEnumGetAdapter hands out a copy instead.
    s_enumAdapters.Shrink(0);
    const u32 count = d3d->GetAdapterCount();
    for (u32 ordinal = 0; ordinal < count; ++ordinal)
        IDxEnumAddAdapter(&s_enumAdapters, d3d, factory, ordinal, D3DDEVTYPE_HAL);
    s_enumAdapters.SetAlloc(s_enumAdapters.Count(), s_enumAdapters.Count());
}

bool IDxEnumGetAdapter(u32 index, DxAdapter* out) {
    const DxAdapter* record = EnumFindAdapter(index);
    if (!record)
        return false;
    *out = *record;
    return true;
}

u32 IDxEnumAdapterCount() {
    return s_enumAdapters.Count();
}

void IDxEnumFreeAdapters() {
    s_enumAdapters.Clear();
}

u32 IDxEnumQueryCaps(const DdiCommand* cmd) {
    const DdiCmdGetCaps args = DdiCommandRead<DdiCmdGetCaps>(cmd);
    D3d9* d3d;
    const DxAdapter* record;
    // Works because DDI_RESULT_OK is zero; any other answer goes straight back to the caller. Past
    // this point both pointers are set.
    if (const u32 result = EnumQueryTarget(args.adapter, &d3d, &record))
        return result;
    D3dAdapterIdentifier id = {};
    DX_ASSERT_RESULT(d3d->GetAdapterIdentifier(record->adapter, 0, &id));
    // Direct3D's own description, not DXGI's.
    if (args.name && args.nameCapacity)
        StrFromUtf8N(args.name, id.description, args.nameCapacity,
                     (unsigned)strnlen(id.description, sizeof id.description));
    // Each output is optional, and a null pointer skips it.
    if (args.caps)
        *args.caps = record->devCaps;
    if (args.videoMemory)
        *args.videoMemory = record->videoMemory;
    return DDI_RESULT_OK;
}

u32 IDxEnumQueryMode(const DdiCommand* cmd) {
    const DdiCmdGetDisplayMode args = DdiCommandRead<DdiCmdGetDisplayMode>(cmd);
    D3d9* d3d;
    const DxAdapter* record;
    if (const u32 result = EnumQueryTarget(args.adapter, &d3d, &record))
        return result;
    // A caller can count the mode index up from 0 until it gets DDI_RESULT_NO_MORE.
    if (args.mode >= d3d->GetAdapterModeCount(record->adapter, D3DFMT_X8R8G8B8))
        return DDI_RESULT_NO_MORE;
    D3dDisplayMode mode = {};
    DX_ASSERT_RESULT(d3d->EnumAdapterModes(record->adapter, D3DFMT_X8R8G8B8, args.mode, &mode));
    const bool bits24 =
        mode.format == D3DFMT_R8G8B8 || mode.format == D3DFMT_A8R8G8B8 || mode.format == D3DFMT_X8R8G8B8;
    if (args.width)
        *args.width = mode.width;
    if (args.height)
        *args.height = mode.height;
    // Counts colour bits without alpha or padding, so the 32-bit formats report 24 and formats
    // outside the three tests report 16.
    if (args.colorBits)
        *args.colorBits = bits24 ? 24 : 16;
    if (args.refreshRate)
        *args.refreshRate = mode.refreshRate;
    return DDI_RESULT_OK;
}
