/*
 * Runs the Direct3D 9 binding and its adapter list against a scripted fake of the system
 * libraries. A test fills the fake's adapters and failure switches, makes the binding, which
 * builds the list once, and then reads records or sends caps and mode queries by list index. The
 * script is global and the list is a snapshot of it, so a changed script shows up only after
 * IDxBindDestroy and a new binding. The fixture resets both around each test and requires that no
 * reference is left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "Base/Os/OsSys.h"
#include "Engine/Gr/Dx9/Private/Dx9Int.h"
#include "Fakes/FakeD3d9.h"

namespace {

// The surface caps word as the fake logs it.
std::string CapsText(u32 caps) {
    // Eight hex digits, the prefix and the terminator take 11 characters, so no 32-bit value is
    // cut.
    char text[16];
    std::snprintf(text, sizeof(text), "0x%x", caps);
    return text;
}

constexpr u32 NVIDIA = 0x10DE;
constexpr u32 INTEL = 0x8086;
constexpr u32 AMD = 0x1002;

// Global because the log handler is a plain function without a context argument; the fixture
// empties it before each test.
std::vector<std::u16string> s_errors;

void OnLog(int severity, const wchar* text) {
    if (severity == LOG_ERROR)
        s_errors.emplace_back(text);
}

// Matches part of a line, so text around the message does not matter.
bool Logged(const char16_t* text) {
    for (const std::u16string& line : s_errors)
        if (line.find(text) != std::u16string::npos)
            return true;
    return false;
}

// Everything the caps table names, with shader model 3.0.
D3dCaps EveryCap() {
    D3dCaps caps = {};
    caps.deviceType = D3DDEVTYPE_HAL;
    caps.caps2 = D3DCAPS2_FULLSCREENGAMMA;
    caps.devCaps = D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps.textureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
    caps.textureFilterCaps = D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MIPFLINEAR;
    caps.cubeTextureFilterCaps = D3DPTFILTERCAPS_MIPFPOINT;
    caps.maxAnisotropy = 16;
    caps.maxUserClipPlanes = 6;
    caps.maxTextureBlendStages = 8;
    caps.maxSimultaneousTextures = 16;
    // The low word carries the version, major number in its high byte: 0x0300 is 3.0. The high
    // word tells vertex shaders (0xFFFE) from pixel shaders (0xFFFF).
    caps.vertexShaderVersion = 0xFFFE0300;
    caps.maxVertexShaderConst = 256;
    caps.pixelShaderVersion = 0xFFFF0300;
    return caps;
}

// Without DXGI's description or multisampling, unless a test adds them.
FakeD3dAdapter Adapter(u32 vendorId, u32 deviceId, u64 driver = FakeD3dDriver(6, 14, 10, 7000),
                       const char* description = "Scripted adapter") {
    FakeD3dAdapter adapter = FakeD3dCapableAdapter(vendorId, deviceId, driver, description);
    // EveryCap starts from a zeroed structure, so the ordinal has to be carried over the
    // replacement of the caps.
    const u32 ordinal = adapter.caps.adapterOrdinal;
    adapter.caps = EveryCap();
    adapter.caps.adapterOrdinal = ordinal;
    adapter.multiSampleTypes.clear();
    adapter.nonMaskableQualities = 0;
    adapter.hasDxgi = false;
    return adapter;
}

// The binding goes first: it holds objects of the script.
void ResetScript() {
    IDxBindDestroy();
    FakeD3dReset();
    // 128 MB, the figure a record gets when DXGI gives none and the driver tables do not override
    // it. It is set after the reset, which would otherwise replace it.
    FakeD3dGet().ddrawTotal = 0x8000000;
}

void SetDxgiName(FakeD3dAdapter* adapter, const std::u16string& name) {
    // copy writes no terminator, so the zero fill provides it. The name must be shorter than the
    // array.
    std::fill(std::begin(adapter->dxgi.description), std::end(adapter->dxgi.description), 0);
    name.copy(adapter->dxgi.description, name.size());
}

// A failed lookup is reported but does not stop the test; the caller then compares against a
// zeroed record.
DxAdapter Listed(u32 index) {
    DxAdapter record = {};
    EXPECT_TRUE(IDxEnumGetAdapter(index, &record));
    return record;
}

// The first listed adapter of a binding made on the script.
DxAdapter Enumerated() {
    // Destroying first makes the new list reflect the current script, so a test can change the
    // script and call this again.
    IDxBindDestroy();
    EXPECT_NE(nullptr, IDxBindGetD3d());
    EXPECT_EQ(1u, IDxEnumAdapterCount());
    return Listed(0);
}

u32 QueryCaps(u32 adapter, u32* caps, u32* memory, wchar* name = nullptr, u32 capacity = 0) {
    // Results come back through the pointers in the command, and the header's size and id describe
    // which command it is. By default no name is asked for: a null buffer with capacity 0.
    const DdiCmdGetCaps cmd = {{sizeof cmd, DDI_CMD_GET_CAPS}, adapter, capacity, name, caps, memory};
    return IDxEnumQueryCaps(&cmd.hdr);
}

struct Mode {
    u32 width = 0, height = 0, bits = 0, refresh = 0;
};
u32 QueryMode(u32 adapter, u32 mode, Mode* out) {
    const DdiCmdGetDisplayMode cmd = {{sizeof cmd, DDI_CMD_GET_DISPLAY_MODE}, adapter, mode, &out->width,
                                      &out->height,  &out->bits, &out->refresh};
    return IDxEnumQueryMode(&cmd.hdr);
}

class Dx9Bind : public ::testing::Test {
protected:
    void SetUp() override {
        // The script is reset before the handler is attached, so nothing logged by clearing an
        // earlier binding counts as this test's error.
        ResetScript();
        s_errors.clear();
        LogAddHandler(OnLog);
    }
    void TearDown() override {
        LogRemoveHandler(OnLog);
        // Checked before ResetScript, because the test itself must have released whatever it
        // acquired.
        EXPECT_EQ(0u, IDxBindRefCount());
        ResetScript();
    }
};

using Dx9Enum = Dx9Bind;

// ---------------------------------------------------------------------------
// The binding

TEST_F(Dx9Bind, WithoutDirect3dQueriesAnswerNoApiAndAcquireStillCounts) {
    // Four ways for creation to fail, from a missing library to a fault inside the entry point.
    // All must look the same to callers; only the fault leaves an error in the log.
    const struct {
        const char* what;
        bool library;
        FakeD3dCreate create;
    } cases[] = {
        {"no d3d9 library", false, FakeD3dCreate::Works},
        {"no Direct3DCreate9", true, FakeD3dCreate::Missing},
        {"Direct3DCreate9 answers null", true, FakeD3dCreate::ReturnsNull},
        {"Direct3DCreate9 faults", true, FakeD3dCreate::Throws},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetScript();
        // A usable adapter is scripted, so an empty list can only come from the failed creation.
        FakeD3dGet().adapters.push_back(Adapter(NVIDIA, 0x0400));
        FakeD3dGet().d3d9Library = c.library;
        FakeD3dGet().create = c.create;
        s_errors.clear();

        EXPECT_FALSE(IDxBindCreate());
        EXPECT_EQ(nullptr, IDxBindGetD3d());
        // Marker values: a query answered with NO_API must leave the caller's outputs untouched.
        u32 caps = 0xAAAA, memory = 0xBBBB;
        EXPECT_EQ((u32)DDI_RESULT_NO_API, QueryCaps(0, &caps, &memory));
        EXPECT_EQ(0xAAAAu, caps);
        EXPECT_EQ(0xBBBBu, memory);
        Mode mode;
        EXPECT_EQ((u32)DDI_RESULT_NO_API, QueryMode(0, 0, &mode));
        EXPECT_EQ(0u, IDxEnumAdapterCount());

        // A failed acquire still raises the count, so the caller owes a release whatever the
        // answer was.
        EXPECT_FALSE(IDxBindAcquire());
        EXPECT_EQ(1u, IDxBindRefCount());
        IDxBindRelease();
        EXPECT_EQ(0u, IDxBindRefCount());
        EXPECT_EQ(c.create == FakeD3dCreate::Throws, Logged(u"Direct3D9 initialization exception caught"));
        IDxBindDestroy();
    }
}

TEST_F(Dx9Bind, ReferencesKeepTheBindingUntilTheLastRelease) {
    FakeD3dGet().adapters.push_back(Adapter(NVIDIA, 0x0400));
    EXPECT_TRUE(IDxBindAcquire());
    D3d9* d3d = IDxBindGetD3d();
    ASSERT_NE(nullptr, d3d);
    EXPECT_TRUE(IDxBindAcquire());
    EXPECT_EQ(2u, IDxBindRefCount());
    EXPECT_EQ(d3d, IDxBindGetD3d());  // the same object, not a new one

    // Going from two references to one must keep both the object and the adapter list; the next
    // release, down to zero, frees them.
    IDxBindRelease();
    EXPECT_EQ(1u, IDxBindRefCount());
    EXPECT_EQ(1u, IDxEnumAdapterCount());
    EXPECT_EQ(d3d, IDxBindGetD3d());

    IDxBindRelease();
    EXPECT_EQ(0u, IDxEnumAdapterCount());
    // Live objects and library loads are counted separately: releasing the interfaces is not
    // enough, the libraries must be unloaded too.
    EXPECT_EQ(0u, FakeD3dLiveObjects());
    EXPECT_EQ(0u, FakeD3dGet().loads);

    // A release without a matching acquire trips an assertion on the count. The death test runs it
    // in a child, so the count here stays 0 for TearDown.
    EXPECT_DEATH(IDxBindRelease(), "m_refCount");
}

TEST_F(Dx9Bind, EachCreationRebuildsTheList) {
    FakeD3dGet().adapters.push_back(Adapter(NVIDIA, 0x0400));
    ASSERT_NE(nullptr, IDxBindGetD3d());
    EXPECT_EQ(1u, IDxEnumAdapterCount());
    // A query alone keeps the binding; a new script is seen only after a destroy.
    FakeD3dGet().adapters.push_back(Adapter(INTEL, 0x2582));
    ASSERT_NE(nullptr, IDxBindGetD3d());
    EXPECT_EQ(1u, IDxEnumAdapterCount());
    IDxBindDestroy();
    ASSERT_NE(nullptr, IDxBindGetD3d());
    EXPECT_EQ(2u, IDxEnumAdapterCount());
    EXPECT_EQ(INTEL, Listed(1).vendorId);
}

TEST_F(Dx9Bind, CreationAndDestructionCallTheLayerInOrder) {
    FakeD3dAdapter adapter = Adapter(NVIDIA, 0x0400);
    // With only type 4 available, the log shows one probe succeeding between failing ones.
    adapter.multiSampleTypes = {4};
    FakeD3dGet().adapters.push_back(adapter);
    // Drops whatever has been logged so far, so the comparison starts at the creation.
    FakeD3dTakeLog();
    ASSERT_NE(nullptr, IDxBindGetD3d());
    IDxBindDestroy();
    // The order carries the dependencies. DXGI is opened before the adapters are listed, because
    // their memory is asked there first. It knows no adapter here, so DirectDraw is loaded, asked
    // and unloaded within the listing, and its 134217728 bytes are the 0x8000000 of ResetScript.
    // On destruction each interface is released before its library is unloaded, Direct3D before
    // DXGI.
    const std::vector<std::string> expected = {
        "D3d9Load -> d3d9",
        "D3d9GetCreate -> Direct3DCreate9",
        "Direct3DCreate9 32 -> #d3d1",
        "DxgiLoad -> dxgi",
        "DxgiGetCreateFactory -> CreateDXGIFactory",
        "CreateDXGIFactory -> #dxgi1",
        "#d3d1.GetAdapterCount -> 1",
        "#d3d1.GetDeviceCaps 0 HAL",
        "#d3d1.GetAdapterIdentifier 0 0x0",
        "D3dGetVersion -> 0x0106",
        "#dxgi1.EnumAdapters 0 = NOTAVAILABLE",
        "DDrawLoad -> ddraw",
        "DDrawGetCreate -> DirectDrawCreate",
        "DirectDrawCreate -> #ddraw1",
        "#ddraw1.QueryDraw7 -> #ddraw7_1",
        "#ddraw7_1.GetAvailableVidMem " + CapsText(DDSCAPS_LOCALVIDMEM_3DDEVICE) + " -> 134217728",
        "#ddraw7_1.Release -> 0",
        "#ddraw1.Release -> 0",
        "D3dUnload ddraw",
        "#d3d1.CheckDeviceMultiSampleType 0 HAL X8R8G8B8 0 2 = NOTAVAILABLE",
        "#d3d1.CheckDeviceMultiSampleType 0 HAL X8R8G8B8 0 3 = NOTAVAILABLE",
        "#d3d1.CheckDeviceMultiSampleType 0 HAL X8R8G8B8 0 4",
        "#d3d1.CheckDeviceMultiSampleType 0 HAL X8R8G8B8 0 8 = NOTAVAILABLE",
        "#d3d1.Release -> 0",
        "D3dUnload d3d9",
        "#dxgi1.Release -> 0",
        "D3dUnload dxgi",
    };
    EXPECT_EQ(expected, FakeD3dTakeLog());
}

TEST_F(Dx9Bind, ADriverFaultWhileListingLeavesTheBindingAbsent) {
    FakeD3dGet().adapters.push_back(Adapter(NVIDIA, 0x0400));
    // The fault strikes once, in the middle of listing, after the Direct3D object exists. Creation
    // must catch it and leave neither a binding nor a partly filled list.
    FakeD3dThrowNext("GetDeviceCaps", 1);
    EXPECT_FALSE(IDxBindCreate());
    EXPECT_TRUE(Logged(u"Direct3D9 initialization exception caught"));
    EXPECT_EQ(0u, IDxEnumAdapterCount());
    DxAdapter record;
    EXPECT_FALSE(IDxEnumGetAdapter(0, &record));
    // The next query binds anew.
    EXPECT_NE(nullptr, IDxBindGetD3d());
    EXPECT_EQ(1u, IDxEnumAdapterCount());
}

TEST_F(Dx9Bind, FailingDriverAnswersAreFatal) {
    FakeD3dGet().adapters.push_back(Adapter(NVIDIA, 0x0400));
    // The failures are scripted inside the children, so this process keeps none.
    EXPECT_DEATH(
        {
            FakeD3dFailNext("GetAdapterIdentifier", 1, D3DERR_INVALIDCALL);
            IDxBindGetD3d();
        },
        "!FAILED\\(result\\)");

    // The binding is made here, before the children start, so the scripted failure hits the query
    // and not the creation, which calls GetAdapterIdentifier as well.
    ASSERT_NE(nullptr, IDxBindGetD3d());
    u32 caps = 0;
    // The identifier is read even though no name is requested, so its failure ends this query too.
    EXPECT_DEATH(
        {
            FakeD3dFailNext("GetAdapterIdentifier", 1, D3DERR_INVALIDCALL);
            QueryCaps(0, &caps, nullptr);
        },
        "!FAILED\\(result\\)");
    Mode mode;
    EXPECT_DEATH(
        {
            FakeD3dFailNext("EnumAdapterModes", 1, D3DERR_INVALIDCALL);
            QueryMode(0, 0, &mode);
        },
        "!FAILED\\(result\\)");
}

// ---------------------------------------------------------------------------
// Adapter records

TEST_F(Dx9Enum, ShaderModel3AdapterWithEveryCap) {
    FakeD3dAdapter adapter = Adapter(NVIDIA, 0x0400, FakeD3dDriver(6, 14, 10, 7000), "GeForce Scripted");
    // These maskable types are enough for the record to report no use of quality levels, hence
    // aaNonMaskable is 0 below.
    adapter.multiSampleTypes = {2, 4, 8};
    FakeD3dGet().adapters.push_back(adapter);

    const DxAdapter record = Enumerated();
    // Compares the whole word, so a bit gained or lost anywhere in the caps mapping shows here;
    // the table test that follows isolates the single rules.
    EXPECT_EQ(0xB07F5FFu, record.devCaps) << std::hex << record.devCaps;
    EXPECT_EQ(0x1000001u, record.compatFlags);
    EXPECT_EQ(0u, record.adapter);
    EXPECT_EQ((u32)D3DDEVTYPE_HAL, record.devType);
    EXPECT_EQ(NVIDIA, record.vendorId);
    EXPECT_EQ(0x0400u, record.deviceId);
    EXPECT_EQ(6u, record.maxClipPlanes);
    EXPECT_EQ(8u, record.maxStages);
    EXPECT_EQ(0xFFFF0300u, record.psVersion);
    EXPECT_EQ(0xFFFE0300u, record.vsVersion);
    EXPECT_EQ(256u, record.vsConstCount);
    EXPECT_EQ(128u, record.vsFigure);
    EXPECT_EQ(0u, record.aaNonMaskable);
    EXPECT_EQ(2u, record.detailLevel20);
    EXPECT_EQ(2u, record.detailLevel21);
    // The adapter has no DXGI description, so this is DirectDraw's figure from ResetScript.
    EXPECT_EQ(0x8000000u, record.videoMemory);
    EXPECT_EQ(std::u16string(u"NVIDIA"), record.vendorName);
    EXPECT_EQ(std::u16string(u"GeForce Scripted"), record.description);
    EXPECT_EQ(std::u16string(u"6.14.10.7000"), record.driverVersion);

    // The query must give the same caps and memory as the record it is answered from.
    u32 caps = 0, memory = 0;
    EXPECT_EQ((u32)DDI_RESULT_OK, QueryCaps(0, &caps, &memory));
    EXPECT_EQ(0xB07F5FFu, caps);
    EXPECT_EQ(0x8000000u, memory);
}

TEST_F(Dx9Enum, CapsFollowTheDeviceCapsAndTheDriverFlags) {
    // Each case starts from EveryCap, lets its script change a few fields and compares only the
    // bits in mask. Bits outside the mask are ignored, so a case states just the rule it is about.
    struct CapsCase {
        const char* what;
        u32 vendorId;
        u32 deviceId;
        u32 versionWord;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*script)(D3dCaps*);
        u32 mask;
        u32 devCaps;
        u32 vsConstCount;
    };
    // The three bits are cumulative: a maximum of 8 gives the 4X and 8X bits but not 16X.
    constexpr u32 ANISOTROPY = GR_DEVCAP_ANISOTROPY_4X | GR_DEVCAP_ANISOTROPY_8X | GR_DEVCAP_ANISOTROPY_16X;
    constexpr u32 SHADERS = GR_DEVCAP_PS_1_1 | GR_DEVCAP_PS_1_4 | GR_DEVCAP_PS_2_0 | GR_DEVCAP_PS_3_0 |
                            GR_DEVCAP_VERTEX_SHADER | GR_DEVCAP_VS_CONSTANTS;
    const CapsCase cases[] = {
        {"anisotropy 8", NVIDIA, 0x0400, 0x0106, [](D3dCaps* c) { c->maxAnisotropy = 8; }, ANISOTROPY,
         GR_DEVCAP_ANISOTROPY_4X | GR_DEVCAP_ANISOTROPY_8X, 256},
        {"anisotropy 4 without the filter", NVIDIA, 0x0400, 0x0106,
         [](D3dCaps* c) {
             c->maxAnisotropy = 4;
             // Without the anisotropic minification filter the reported maximum counts for
             // nothing, while trilinear depends on its own filter bit and stays.
             c->textureFilterCaps = D3DPTFILTERCAPS_MIPFLINEAR;
         },
         ANISOTROPY | GR_DEVCAP_TRILINEAR, GR_DEVCAP_TRILINEAR, 256},
        // Class 13 has COMPAT_NO_ANISOTROPY.
        {"anisotropy switched off by the driver table", AMD, 0x4237, 0x0106, [](D3dCaps*) {}, ANISOTROPY, 0, 256},
        {"no gamma, mipmaps or T&L", NVIDIA, 0x0400, 0x0106,
         [](D3dCaps* c) {
             // Gamma, mipmaps and T&L each hang on a separate field, so clearing them together
             // must leave exactly the rasterization, hardware and Direct3D 9 bits.
             c->caps2 = 0;
             c->textureFilterCaps = 0;
             c->cubeTextureFilterCaps = 0;
             c->devCaps = D3DDEVCAPS_HWRASTERIZATION;
         },
         GR_DEVCAP_GAMMA | GR_DEVCAP_TRILINEAR | GR_DEVCAP_CUBE_MIPMAP | GR_DEVCAP_HW_TNL | GR_DEVCAP_HW_RASTER |
             GR_DEVCAP_HARDWARE | GR_DEVCAP_DIRECT3D9,
         GR_DEVCAP_HW_RASTER | GR_DEVCAP_HARDWARE | GR_DEVCAP_DIRECT3D9, 256},
        {"powers of two only", NVIDIA, 0x0400, 0x0106, [](D3dCaps* c) { c->textureCaps = D3DPTEXTURECAPS_POW2; },
         GR_DEVCAP_NONPOW2, 0, 256},
        {"no texture caps", NVIDIA, 0x0400, 0x0106, [](D3dCaps* c) { c->textureCaps = 0; }, GR_DEVCAP_NONPOW2,
         GR_DEVCAP_NONPOW2, 256},
        {"shader model 1.4, few constants", NVIDIA, 0x0400, 0x0106,
         [](D3dCaps* c) {
             // Version 1.4 also grants the 1.1 bit. The constant count is held between 96 and 256:
             // 50 is raised to 96 here, and 1000 is lowered to 256 in the next case.
             c->pixelShaderVersion = 0xFFFF0104;
             c->vertexShaderVersion = 0xFFFE0101;
             c->maxVertexShaderConst = 50;
         },
         SHADERS, GR_DEVCAP_PS_1_1 | GR_DEVCAP_PS_1_4 | GR_DEVCAP_VERTEX_SHADER | GR_DEVCAP_VS_CONSTANTS, 96},
        {"many constants", NVIDIA, 0x0400, 0x0106, [](D3dCaps* c) { c->maxVertexShaderConst = 1000; }, SHADERS, SHADERS,
         256},
        {"pixel shader 1.0 only", NVIDIA, 0x0400, 0x0106,
         [](D3dCaps* c) {
             // Pixel shader 1.0 grants no shader bit. The vertex shader bits and the constant
             // count go as well, although the device reports vertex shader 1.1.
             c->pixelShaderVersion = 0xFFFF0100;
             c->vertexShaderVersion = 0xFFFE0101;
         },
         SHADERS, 0, 0},
        // System class 1 sets COMPAT_NO_PS_1_1 and COMPAT_NO_VERTEX_SHADER.
        {"1.1 pixel and vertex shaders switched off", NVIDIA, 0x0400, 0x0004, [](D3dCaps*) {}, SHADERS,
         GR_DEVCAP_PS_1_4 | GR_DEVCAP_PS_2_0 | GR_DEVCAP_PS_3_0, 0},
        // Class 30 runs vertex shaders 1.1 in software: shader and T&L bits without hardware support.
        {"software vertex shaders", INTEL, 0x2582, 0x0106,
         [](D3dCaps* c) {
             // The device reports no vertex shader at all, yet the record shows the shader and T&L
             // bits and the minimum of 96 constants, because the driver table asks for software
             // processing.
             c->vertexShaderVersion = 0;
             c->maxVertexShaderConst = 0;
             c->devCaps = D3DDEVCAPS_HWRASTERIZATION;
         },
         SHADERS | GR_DEVCAP_HW_TNL, SHADERS | GR_DEVCAP_HW_TNL, 96},
    };
    for (const CapsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset comes first, since it would wipe the version word and the adapter set below.
        ResetScript();
        FakeD3dGet().versionWord = c.versionWord;
        FakeD3dAdapter adapter = Adapter(c.vendorId, c.deviceId);
        // Runs after Adapter has filled in every cap, so the script's changes are the last word.
        c.script(&adapter.caps);
        FakeD3dGet().adapters.push_back(adapter);
        const DxAdapter record = Enumerated();
        EXPECT_EQ(c.devCaps, record.devCaps & c.mask) << std::hex << record.devCaps;
        EXPECT_EQ(c.vsConstCount, record.vsConstCount);
        // The figure follows the constant count: 128 whenever there are constants, 0 when vertex
        // shaders are off.
        EXPECT_EQ(c.vsConstCount ? 128u : 0u, record.vsFigure);
    }
    // The last case reports vertex shader 1.1.
    EXPECT_EQ(0xFFFE0101u, Listed(0).vsVersion);
}

TEST_F(Dx9Enum, AntialiasLevelsFromMaskableTypesOrQualityLevels) {
    // Samples come either from maskable types, used when enough are available, or from the quality
    // levels of the non-maskable type. The cases vary both and check which route was taken, the
    // bits it gives and the quality index kept per level.
    struct AaCase {
        const char* what;
        u32 vendorId;
        u32 deviceId;
        u64 driver;
        std::vector<u32> types;
        // The number of quality levels, so the valid indices run from 0 to one less. With two on
        // NVIDIA, indices 0 and 1 exist: 2X and 3X are granted, while 4X needs index 2 and is not.
        u32 qualities;
        u32 aaCaps;
        u32 nonMaskable;
        // Indexed by antialias level. The entries depend on the vendor and not on how many
        // qualities exist: NVIDIA's row is the same for one, two and three.
        u32 quality[5];
    };
    constexpr u32 AA_ALL = GR_DEVCAP_AA_2X | GR_DEVCAP_AA_3X | GR_DEVCAP_AA_4X | GR_DEVCAP_AA_8X;
    constexpr u64 DRIVER = FakeD3dDriver(6, 14, 10, 7000);
    // Type 8 is judged separately. In the third case it is the only maskable type, so 2X comes
    // from the quality levels, yet the 8X bit is still set.
    const AaCase cases[] = {
        {"2, 3, 4 and 8 samples", NVIDIA, 0x0400, DRIVER, {2, 3, 4, 8}, 4, AA_ALL, 0, {}},
        {"2, 4 and 8 samples", NVIDIA, 0x0400, DRIVER, {2, 4, 8}, 4,
         GR_DEVCAP_AA_2X | GR_DEVCAP_AA_4X | GR_DEVCAP_AA_8X, 0, {}},
        // Level 2 needs quality 1, level 3 quality 2.
        {"NVIDIA, one quality", NVIDIA, 0x0400, DRIVER, {8}, 1, GR_DEVCAP_AA_2X | GR_DEVCAP_AA_8X, 1, {0, 0, 1, 2, 2}},
        {"NVIDIA, two qualities", NVIDIA, 0x0400, DRIVER, {}, 2, GR_DEVCAP_AA_2X | GR_DEVCAP_AA_3X, 1, {0, 0, 1, 2, 2}},
        {"NVIDIA, three qualities", NVIDIA, 0x0400, DRIVER, {}, 3,
         GR_DEVCAP_AA_2X | GR_DEVCAP_AA_3X | GR_DEVCAP_AA_4X, 1, {0, 0, 1, 2, 2}},
        // Level 3 needs quality 1.
        {"AMD, one quality", AMD, 0x9999, DRIVER, {}, 1, GR_DEVCAP_AA_2X, 1, {0, 0, 0, 1, 1}},
        {"AMD, two qualities", AMD, 0x9999, DRIVER, {}, 2, GR_DEVCAP_AA_2X | GR_DEVCAP_AA_4X, 1, {0, 0, 0, 1, 1}},
        {"no multisampling", AMD, 0x9999, DRIVER, {}, 0, 0, 0, {}},
        // 6.14.10.5670 has COMPAT_NO_MULTISAMPLE.
        {"switched off by the driver table", NVIDIA, 0x0324, FakeD3dDriver(6, 14, 10, 5670), {2, 3, 4, 8}, 4, 0, 0, {}},
    };
    for (const AaCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetScript();
        FakeD3dAdapter adapter = Adapter(c.vendorId, c.deviceId, c.driver);
        adapter.multiSampleTypes = c.types;
        adapter.nonMaskableQualities = c.qualities;
        FakeD3dGet().adapters.push_back(adapter);
        const DxAdapter record = Enumerated();
        EXPECT_EQ(c.aaCaps, record.devCaps & AA_ALL) << std::hex << record.devCaps;
        EXPECT_EQ(c.nonMaskable, record.aaNonMaskable);
        // All five entries are compared, so the cases with maskable types also prove that the
        // table stays zero.
        for (u32 level = 0; level < 5; ++level)
            EXPECT_EQ(c.quality[level], record.aaQuality[level]) << level;
    }
}

TEST_F(Dx9Enum, DriverTablesSetFlagsMemoryAndNames) {
    // All rows share one driver version, so the differences come from vendor and device alone. The
    // Intel rows replace the detected 128 MB by 64 and 16 MB. The last vendor is unknown: it gets
    // an empty name, keeps the detected memory and has detail level 2 in both columns.
    const struct {
        u32 vendorId;
        u32 deviceId;
        u32 compatFlags;
        u32 videoMemory;
        const char16_t* vendorName;
        u32 level20;
        u32 level21;
    } cases[] = {
        {NVIDIA, 0x0324, 0x1400209, 0x8000000, u"NVIDIA", 0, 1},
        {INTEL, 0x2582, 0x140000C1, 0x4000000, u"Intel", 1, 1},
        {INTEL, 0x7125, 0x8001081, 0x1000000, u"Intel", 0, 0},
        {0x4D4F4351, 0x0001, 0x20001, 0x8000000, u"Qualcomm", 2, 2},
        {0x1234, 0x0001, 0x1, 0x8000000, u"", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deviceId);
        ResetScript();
        FakeD3dGet().adapters.push_back(Adapter(c.vendorId, c.deviceId, FakeD3dDriver(6, 14, 10, 5670)));
        const DxAdapter record = Enumerated();
        EXPECT_EQ(c.compatFlags, record.compatFlags) << std::hex << record.compatFlags;
        EXPECT_EQ(c.videoMemory, record.videoMemory);
        EXPECT_EQ(std::u16string(c.vendorName), record.vendorName);
        EXPECT_EQ(c.level20, record.detailLevel20);
        EXPECT_EQ(c.level21, record.detailLevel21);
    }
}

TEST_F(Dx9Enum, ThePrimaryAdapterGoesToTheSystemInformationBeforeItsMemoryIsOverridden) {
    FakeD3dAdapter primary = Adapter(INTEL, 0x2582, FakeD3dDriver(6, 14, 10, 4800), "Intel Scripted");
    primary.hasDxgi = true;
    // DXGI's dedicated and shared memory add up to 0x18000000, well apart from the 0x4000000 of
    // the driver table, so the two figures cannot be confused.
    primary.dxgi.dedicatedVideoMemory = 0x10000000;
    primary.dxgi.sharedSystemMemory = 0x8000000;
    const std::u16string dxgiName = u"An adapter whose DXGI name is longer than the system information takes, "
                                    u"which is sixty-four characters";
    SetDxgiName(&primary, dxgiName);
    FakeD3dGet().adapters.push_back(primary);
    // A second adapter makes sure that the system information describes the first in the list and
    // is not overwritten by a later one.
    FakeD3dGet().adapters.push_back(Adapter(NVIDIA, 0x0400, FakeD3dDriver(6, 14, 10, 7000), "Second"));
    IDxBindDestroy();
    ASSERT_NE(nullptr, IDxBindGetD3d());
    // The record holds the overridden figure and the full DXGI name; the system information below
    // keeps the detected figure and a cut name.
    EXPECT_EQ(0x4000000u, Listed(0).videoMemory);
    EXPECT_EQ(dxgiName, Listed(0).description);

    OsSystemInfo info;
    OsGetSystemInfo(&info);
    EXPECT_EQ(INTEL, info.graphicsWord1);
    EXPECT_EQ(0x2582u, info.graphicsWord2);
    EXPECT_EQ(0x180u, info.videoMemoryMb);  // 384 MB from DXGI, not the 64 of the driver table
    // The expected text is exactly 64 characters and fills the field without a terminating zero,
    // so strnlen has to bound the read.
    EXPECT_EQ(std::string("An adapter whose DXGI name is longer than the system information"),
              std::string(info.graphicsDescription, strnlen(info.graphicsDescription, 64)));
    EXPECT_STREQ("6.14.10.4800", info.graphicsDriver);
}

TEST_F(Dx9Enum, VideoMemoryFromDxgiThenDirectDrawThenTheDefault) {
    // The sources are tried in order: DXGI's dedicated plus shared memory, DirectDraw's total,
    // then a fixed 0x20000000. A source that fails or answers zero passes on to the next, and the
    // result is capped at 0xDFFFFFFF.
    const struct {
        const char* what;
        bool hasDxgi;
        // Both are 64-bit and their sum can wrap. In the case beyond 64 bits, 0xFFFFFFFFFFFFFF00 +
        // 0x200 would come out as 0x100; the expected answer is the cap, not 256 bytes.
        u64 dedicated;
        u64 shared;
        bool ddrawLibrary;
        D3dResult ddrawCreate;
        u32 ddrawTotal;
        u32 videoMemory;
    } cases[] = {
        {"DXGI", true, 0x10000000, 0x8000000, true, D3D_OK, 0x1000000, 0x18000000},
        {"DXGI above 3.5 GB", true, 0xC0000000, 0x30000000, true, D3D_OK, 0x1000000, 0xDFFFFFFF},
        {"DXGI at the bound", true, 0xDFFFFFFF, 0, true, D3D_OK, 0x1000000, 0xDFFFFFFF},
        {"DXGI below the bound", true, 0xC0000000, 0x1FFFFFFE, true, D3D_OK, 0x1000000, 0xDFFFFFFE},
        {"DXGI beyond 64 bits", true, ~(u64)0 - 0xFF, 0x200, true, D3D_OK, 0x1000000, 0xDFFFFFFF},
        {"DXGI without memory", true, 0, 0, true, D3D_OK, 0x1000000, 0x1000000},
        {"DirectDraw", false, 0, 0, true, D3D_OK, 0x1000000, 0x1000000},
        {"DirectDraw above the bound", false, 0, 0, true, D3D_OK, 0xF0000000, 0xDFFFFFFF},
        {"DirectDraw without memory", false, 0, 0, true, D3D_OK, 0, 0x20000000},
        {"DirectDraw failing", false, 0, 0, true, D3D_E_FAIL, 0x1000000, 0x20000000},
        {"no DirectDraw", false, 0, 0, false, D3D_OK, 0x1000000, 0x20000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetScript();
        FakeD3dAdapter adapter = Adapter(NVIDIA, 0x0400);
        adapter.hasDxgi = c.hasDxgi;
        adapter.dxgi.dedicatedVideoMemory = c.dedicated;
        adapter.dxgi.sharedSystemMemory = c.shared;
        adapter.dxgi.dedicatedSystemMemory = 0x40000000;  // never counted
        FakeD3dGet().adapters.push_back(adapter);
        FakeD3dGet().ddrawLibrary = c.ddrawLibrary;
        FakeD3dGet().ddrawCreateResult = c.ddrawCreate;
        FakeD3dGet().ddrawTotal = c.ddrawTotal;
        EXPECT_EQ(c.videoMemory, Enumerated().videoMemory);
        IDxBindDestroy();
        // Checked for each source, so a failing DirectDraw or an unused DXGI must not leave a
        // library loaded either.
        EXPECT_EQ(0u, FakeD3dGet().loads);
    }
}

// Each case runs in a child: a process finds DXGI unavailable only once. The
// figure stays the same after DXGI is mended and the binding is made again.
void ExpectWithoutDxgi(void (*breakDxgi)(FakeD3d9*), u32 videoMemory) {
    // The child judges the figures itself and reports through its exit code, since a failed
    // expectation there would not reach this process. A missing binding counts as figure 0 and so
    // fails, and the line on stderr shows both values.
    EXPECT_EXIT(
        {
            ResetScript();
            FakeD3dAdapter adapter = Adapter(NVIDIA, 0x0400);
            adapter.hasDxgi = true;
            adapter.dxgi.dedicatedVideoMemory = 0x10000000;
            FakeD3dGet().adapters.push_back(adapter);
            FakeD3dGet().ddrawTotal = 0x1000000;
            breakDxgi(&FakeD3dGet());
            const u32 first = IDxBindGetD3d() ? Listed(0).videoMemory : 0;
            FakeD3dGet().dxgiLibrary = true;
            FakeD3dGet().dxgiCreateResult = D3D_OK;
            IDxBindDestroy();
            const u32 second = IDxBindGetD3d() ? Listed(0).videoMemory : 0;
            IDxBindDestroy();
            std::fprintf(stderr, "video memory 0x%x then 0x%x\n", first, second);
            std::_Exit(first == videoMemory && second == videoMemory ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Dx9Enum, WithoutDxgiMemoryComesFromDirectDrawAndDxgiIsNotTriedAgain) {
    // A missing library and a failing factory are both remembered, so the second figure is still
    // DirectDraw's 16 MB rather than the 256 MB of the mended DXGI.
    ExpectWithoutDxgi([](FakeD3d9* fake) { fake->dxgiLibrary = false; }, 0x1000000);
    ExpectWithoutDxgi([](FakeD3d9* fake) { fake->dxgiCreateResult = D3D_E_FAIL; }, 0x1000000);
    ExpectWithoutDxgi(
        [](FakeD3d9* fake) {
            // With DirectDraw gone as well, the fixed default of 512 MB remains, again for both
            // bindings.
            fake->dxgiLibrary = false;
            fake->ddrawLibrary = false;
        },
        0x20000000);
}

TEST_F(Dx9Enum, ADxgiWithoutItsEntryPointIsTriedAgain) {
    FakeD3dAdapter adapter = Adapter(NVIDIA, 0x0400);
    adapter.hasDxgi = true;
    adapter.dxgi.dedicatedVideoMemory = 0x10000000;
    FakeD3dGet().adapters.push_back(adapter);
    FakeD3dGet().ddrawTotal = 0x1000000;
    // A library that loads but lacks the factory function is not remembered as unavailable. This
    // test can therefore run in the main process without spoiling DXGI for later ones.
    FakeD3dGet().dxgiEntry = false;
    EXPECT_EQ(0x1000000u, Enumerated().videoMemory);
    FakeD3dGet().dxgiEntry = true;
    // Enumerated makes a new binding, and this time DXGI's 256 MB replaces DirectDraw's 16 MB.
    EXPECT_EQ(0x10000000u, Enumerated().videoMemory);
}

// ---------------------------------------------------------------------------
// The list and the queries

TEST_F(Dx9Enum, TheListSkipsAHalWithoutHardwareRasterization) {
    FakeD3dAdapter noRaster = Adapter(AMD, 0x1111, FakeD3dDriver(8, 0, 0, 0), "HAL without raster");
    // Transform and lighting alone does not qualify an adapter; hardware rasterization is what
    // decides.
    noRaster.caps.devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    FakeD3dAdapter second = Adapter(INTEL, 0x2582, FakeD3dDriver(6, 14, 10, 4800), "Intel Scripted");
    second.hasDxgi = true;
    const std::u16string dxgiName = u"DXGI name";
    SetDxgiName(&second, dxgiName);
    FakeD3dGet().adapters = {Adapter(NVIDIA, 0x0400, FakeD3dDriver(6, 14, 10, 7000), "First"), noRaster, second};
    ASSERT_NE(nullptr, IDxBindGetD3d());
    ASSERT_EQ(2u, IDxEnumAdapterCount());
    // A list index and a Direct3D ordinal part ways once an adapter is skipped: index 1 is ordinal
    // 2. The record keeps the ordinal for calls into Direct3D.
    EXPECT_EQ(0u, Listed(0).adapter);
    EXPECT_EQ(2u, Listed(1).adapter);
    EXPECT_EQ(dxgiName, Listed(1).description);

    // Indices are list indices; the name is Direct3D's, cut to the buffer.
    u32 caps = 0, memory = 0;
    // Eight characters hold seven of the name plus the terminator, hence "Intel S". The record's
    // description, by contrast, is DXGI's name.
    wchar name[8] = {};
    EXPECT_EQ((u32)DDI_RESULT_OK, QueryCaps(1, &caps, &memory, name, 8));
    EXPECT_EQ(Listed(1).devCaps, caps);
    EXPECT_EQ(0x4000000u, memory);
    EXPECT_EQ(std::u16string(u"Intel S"), name);
    // Null outputs and a capacity of 0 are allowed, and the query still succeeds.
    EXPECT_EQ((u32)DDI_RESULT_OK, QueryCaps(1, nullptr, nullptr, name, 0));
    // 2 is a valid ordinal but lies past the end of the list, which shows that queries do not take
    // ordinals.
    EXPECT_EQ((u32)DDI_RESULT_NO_DEVICE, QueryCaps(2, &caps, &memory, name, 8));
    Mode mode;
    EXPECT_EQ((u32)DDI_RESULT_OK, QueryMode(1, 0, &mode));
    EXPECT_EQ((u32)DDI_RESULT_NO_DEVICE, QueryMode(2, 0, &mode));

    // An adapter whose caps cannot be read is not listed either.
    IDxBindDestroy();
    // The single failure hits the first adapter. The second still lacks rasterization, so only the
    // third is listed and moves to index 0.
    FakeD3dFailNext("GetDeviceCaps", 1, D3DERR_NOTAVAILABLE);
    ASSERT_NE(nullptr, IDxBindGetD3d());
    ASSERT_EQ(1u, IDxEnumAdapterCount());
    EXPECT_EQ(2u, Listed(0).adapter);
}

TEST_F(Dx9Enum, OtherDeviceTypesQualifyOnlyWithoutHardwareRasterization) {
    FakeD3dGet().adapters.push_back(Adapter(NVIDIA, 0x0400));
    D3d9* d3d = IDxBindGetD3d();
    ASSERT_NE(nullptr, d3d);
    // A separate list, so the calls below add to it without touching the binding's own, which
    // already holds the HAL device.
    TGrowArray<DxAdapter> list;
    IDxEnumAddAdapter(&list, d3d, nullptr, 0, D3DDEVTYPE_REF);
    EXPECT_EQ(0u, list.Count());

    // Changed in the live script: the call below reads the device caps afresh, so no new binding
    // is needed.
    FakeD3dGet().adapters[0].caps.devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    IDxEnumAddAdapter(&list, d3d, nullptr, 0, D3DDEVTYPE_REF);
    ASSERT_EQ(1u, list.Count());
    // No hardware bits, and the driver tables are not consulted.
    constexpr u32 REFERENCE = GR_DEVCAP_REFERENCE;
    // The mask includes the hardware bits to prove them absent; the T&L bit stays off although the
    // scripted caps report transform and lighting.
    constexpr u32 KIND = REFERENCE | GR_DEVCAP_DIRECT3D9 | GR_DEVCAP_HARDWARE | GR_DEVCAP_HW_RASTER | GR_DEVCAP_HW_TNL;
    EXPECT_EQ(REFERENCE | GR_DEVCAP_DIRECT3D9, list[0].devCaps & KIND);
    EXPECT_EQ((u32)D3DDEVTYPE_REF, list[0].devType);
    EXPECT_EQ(0u, list[0].compatFlags);
    EXPECT_EQ(0u, list[0].vendorId);
    EXPECT_EQ(2u, list[0].detailLevel20);
    EXPECT_EQ(2u, list[0].detailLevel21);
}

TEST_F(Dx9Enum, ModesOfAListedAdapter) {
    FakeD3dAdapter adapter = Adapter(NVIDIA, 0x0400);
    // The 16-bit mode is not one of the 32-bit modes asked for.
    adapter.modes = {{640, 480, 60, D3DFMT_X8R8G8B8}, {800, 600, 75, D3DFMT_X8R8G8B8}, {1280, 1024, 60, D3DFMT_R5G6B5},
                     {1024, 768, 85, D3DFMT_X8R8G8B8}};
    FakeD3dGet().adapters.push_back(adapter);
    // Indices count only modes of the requested format, so index 2 is the fourth scripted mode,
    // 1024x768, and no gap is left where the 16-bit one stood.
    const struct {
        u32 width, height, refresh;
    } expected[] = {{640, 480, 60}, {800, 600, 75}, {1024, 768, 85}};
    for (u32 i = 0; i < 3; ++i) {
        Mode mode;
        EXPECT_EQ((u32)DDI_RESULT_OK, QueryMode(0, i, &mode));
        EXPECT_EQ(expected[i].width, mode.width);
        EXPECT_EQ(expected[i].height, mode.height);
        // X8R8G8B8 is reported by its 24 colour bits, without the unused eight.
        EXPECT_EQ(24u, mode.bits);
        EXPECT_EQ(expected[i].refresh, mode.refresh);
    }
    // Index 3 is one past the last matching mode. NO_MORE ends a caller's loop, and these markers
    // show that the outputs are not written.
    Mode untouched = {1, 2, 3, 4};
    EXPECT_EQ((u32)DDI_RESULT_NO_MORE, QueryMode(0, 3, &untouched));
    EXPECT_EQ(1u, untouched.width);
    EXPECT_EQ(4u, untouched.refresh);
}

}  // namespace
