// Texture objects of the Direct3D 9 back end on the recording device: the
// candidate choice with the drivers' restrictions, the placeholder of textures
// the device cannot hold, filling, updates, surfaces, stage binding, preload,
// level-of-detail skipping and the video-memory controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Engine/Gr/Dx9/Private/Dx9Int.h"
#include "Engine/Gr/Dx9/Private/Dx9Texture.h"
#include "Engine/Gr/Gr.h"
#include "Fakes/FakeD3d9.h"

using IDx9::DxTexture;
using IDx9::DxTextureState;

namespace {

// One entry of the list TextureGetFormat hands out. The bit depth is reported exactly as scripted,
// so tests build entries with C(), which takes it from BITS.
struct Candidate {
    GR_FORMAT format;
    u32 bits;
};

// What the front end says about one texture id. Tests fill it by position, so the member order
// (type, width, height, levels, flags, candidates) is part of their tables. Candidates stand in
// order of preference: index 0 is offered first.
struct ScriptTexture {
    u32 type = DDI_TEXTURE_2D;
    u32 width = 16;
    u32 height = 16;
    u32 levels = 1;
    u32 flags = 0;
    std::vector<Candidate> candidates = {{GR_FORMAT_ARGB8888, 32}};
};

// The whole state behind the scripted callbacks. These are captureless lambdas with no context
// argument of their own, so what they read and record has to be reachable through S(). SetUp puts
// in a fresh Script, so nothing carries over from one test to the next.
struct Script {
    std::map<u32, ScriptTexture> textures;
    std::vector<std::string> errors;  // log lines of severity LOG_ERROR
    std::vector<std::string> calls;  // the front end's side: "Blt 3 L1", "CubeBlt 3 F2 L0", "BltRect 3 ..."
    // Ids passed to TextureReleaseBits, one entry per call, so a second release of the same
    // texture would show.
    std::vector<u32> released;
    // Ids in the order IdMarkRealised reported them; the preload test reads the order of creation
    // from here.
    std::vector<u32> realised;
    u32 generation = 0;  // changes the texels BltRect writes
};

// Built on first use and then kept. SetUp assigns a new value to the same object, so references to
// it stay good across that.
Script& S() {
    static Script s_script;
    return s_script;
}

// Texel (x, y) of a level of a face, distinct for every one of them.
u32 Texel(u32 id, u32 face, u32 level, u32 x, u32 y, u32 generation = 0) {
    // The top byte mixes id, face, level and generation, and the shift drops what exceeds eight
    // bits. Then come x, y and a mix of x, y and level. Texel(2, 4, 0, 5, 3): 2 * 59 + 4 * 81 =
    // 442 = 0x1BA, which leaves 0xBA; 5 * 7 + 3 * 3 = 44 = 0x2C; the result is 0xBA05032C.
    return (id * 0x3B + face * 0x51 + level * 0x17 + generation * 0x6D) << 24 | (x & 0xFF) << 16 | (y & 0xFF) << 8 |
           ((x * 7 + y * 3 + level) & 0xFF);
}

// Size of one side at a mip level, never below 1. A 16 x 8 texture at level 4 gives 16 >> 4 = 1
// and 8 >> 4 = 0, raised to 1, so the last level is 1 x 1.
u32 Dim(u32 size, u32 level) {
    return std::max(1u, size >> level);
}

// Writes 32-bit texels; other formats are left as the lock gave them.
void WriteLevel(u32 id, u32 face, u8* dest, GR_FORMAT format, u32 pitch, u32 level) {
    // at() throws for an id no test has scripted, where operator[] would quietly add a default 16
    // x 16 texture.
    const ScriptTexture& t = S().textures.at(id);
    if (format != GR_FORMAT_ARGB8888 && format != GR_FORMAT_XRGB8888)
        return;
    // Rows are stepped by the pitch of the lock, which may be larger than width * 4. The size_t
    // cast keeps the offset from being computed in 32 bits.
    for (u32 y = 0; y < Dim(t.height, level); ++y)
        for (u32 x = 0; x < Dim(t.width, level); ++x) {
            const u32 texel = Texel(id, face, level, x, y);
            std::memcpy(dest + (size_t)y * pitch + x * 4, &texel, 4);
        }
}

// Log handler for the length of a test. Lower severities are dropped, so a test can count errors
// exactly.
void CaptureLog(int severity, const wchar* text) {
    if (severity != LOG_ERROR)
        return;
    // Narrowed to plain ASCII so that tests can search with ordinary strings; a character from
    // 0x80 up becomes a question mark.
    std::string line;
    for (; *text; ++text)
        line.push_back(*text < 0x80 ? (char)*text : '?');
    S().errors.push_back(line);
}

// The table is built once and shared by all tests. That works because the lambdas look up S() when
// they are called and keep nothing themselves.
const GrDdiCallbacks& Callbacks() {
    static const GrDdiCallbacks s_callbacks = [] {
        // Entries not assigned below stay null, so a test that leads the back end to another
        // callback needs that one scripted here first.
        GrDdiCallbacks c = {};
        c.TextureGetType = [](u32 id) { return S().textures.at(id).type; };
        c.TextureGetInfo = [](u32 id, u32 dims[2], u32* levels, u32* flags) {
            const ScriptTexture& t = S().textures.at(id);
            dims[0] = t.width;
            dims[1] = t.height;
            *levels = t.levels;
            *flags = t.flags;
        };
        c.TextureGetFormat = [](u32 id, u32 index, GR_FORMAT* format, u32* bits) -> u32 {
            const ScriptTexture& t = S().textures.at(id);
            // Returning 0 ends the candidate list. With an empty list this happens at index 0,
            // which is the "no candidate at all" case of the placeholder test.
            if (index >= t.candidates.size())
                return 0;
            *format = t.candidates[index].format;
            *bits = t.candidates[index].bits;
            return 1;
        };
        c.TextureBlt = [](u32 id, void* dest, GR_FORMAT format, u32 pitch, u32 level) {
            // Logged before the fill, so a call also shows for formats WriteLevel leaves alone,
            // such as DXT1.
            S().calls.push_back("Blt " + std::to_string(id) + " L" + std::to_string(level));
            WriteLevel(id, 0, (u8*)dest, format, pitch, level);
        };
        c.TextureCubeBlt = [](u32 id, u32 face, void* dest, GR_FORMAT format, u32 pitch, u32 level) {
            S().calls.push_back("CubeBlt " + std::to_string(id) + " F" + std::to_string(face) + " L" +
                                std::to_string(level));
            WriteLevel(id, face, (u8*)dest, format, pitch, level);
        };
        // The next generation's texels over the rectangle in level 0.
        c.TextureBltRect = [](u32 id, void* const* dest, GR_FORMAT format, const u32 pos[2], const u32 dims[2],
                              const u32* pitches, const u32 rect[4], u32 levels) {
            Script& s = S();
            // The arguments go into the log as received. The update test compares the whole line
            // and so checks the clamped rectangle, its position, the level size and the level
            // count at once.
            s.calls.push_back("BltRect " + std::to_string(id) + " " + std::to_string(rect[0]) + "," +
                              std::to_string(rect[1]) + "-" + std::to_string(rect[2]) + "," +
                              std::to_string(rect[3]) + " at " + std::to_string(pos[0]) + "," +
                              std::to_string(pos[1]) + " of " + std::to_string(dims[0]) + "x" +
                              std::to_string(dims[1]) + " levels " + std::to_string(levels));
            EXPECT_EQ(format, GR_FORMAT_ARGB8888);
            // The rectangle is half-open: columns rect[0] to rect[2] - 1 and rows rect[1] to
            // rect[3] - 1. Offsets count from the origin of level 0, so dest[0] must point at the
            // start of the level and not at the corner of the rectangle.
            for (u32 y = rect[1]; y < rect[3]; ++y)
                for (u32 x = rect[0]; x < rect[2]; ++x) {
                    // WriteLevel fills with generation 0. Once a test sets generation to 1 the top
                    // byte moves by 0x6D, which tells updated texels from the first fill.
                    const u32 texel = Texel(id, 0, 0, x, y, s.generation);
                    std::memcpy((u8*)dest[0] + (size_t)y * pitches[0] + x * 4, &texel, 4);
                }
        };
        c.TextureReleaseBits = [](u32 id) { S().released.push_back(id); };
        // The first parameter is ignored; the type is checked here so that tests need to compare
        // ids alone.
        c.IdMarkRealised = [](u32, u32 type, u32 id) {
            EXPECT_EQ(type, (u32)DDI_ID_TEXTURE);
            S().realised.push_back(id);
        };
        return c;
    }();
    return s_callbacks;
}

// Bits for every GR_FORMAT as the front end reports them.
constexpr u32 BITS[GR_FORMATS] = {32, 32, 16, 16, 24, 16, 16, 32, 16, 8, 8, 8, 8, 8, 16, 4,
                                  8,  8,  8,  8,  8,  8,  8,  32, 32, 24, 16};

// The format indexes BITS directly, so it must be a real format below GR_FORMATS.
Candidate C(GR_FORMAT format) {
    return {format, BITS[format]};
}

// Every format with a Direct3D form, as a device that takes them all reports.
u32 EveryFormat() {
    // Bit i stands for GR_FORMAT i, the layout of texSupportedFormats and
    // texSupportedRenderTargets.
    u32 mask = 0;
    for (u32 i = 0; i < GR_FORMATS; ++i)
        mask |= IDxTextureD3dFormat(i) != D3DFMT_UNKNOWN ? 1u << i : 0;
    return mask;
}

// A device on the fake, a hand-made context on it and the scripted front end.
class Dx9TextureTest : public ::testing::Test {
protected:
    // The order matters: the fake is emptied before the adapter is added, the adapter exists
    // before Configure() changes it, and Configure() runs before the Direct3D object and the
    // device are made from it.
    void SetUp() override {
        FakeD3dReset();
        S() = Script{};
        FakeD3dGet().adapters.push_back(
            FakeD3dCapableAdapter(0x10DE, 0x0400, FakeD3dDriver(6, 14, 10, 7000), "Scripted adapter"));
        Configure();
        // An ASSERT that fails inside MakeDevice returns from MakeDevice alone, and SetUp carries
        // on. TearDown therefore has to cope with a null m_context.
        MakeDevice();
        IDxSetCallbacks(Callbacks());
        LogAddHandler(&CaptureLog);
    }
    // Releases in the reverse order of creation: textures, device, context, binding, Direct3D
    // object, module. The count of live objects is taken only after all of these.
    void TearDown() override {
        // Taken off first, and before the early return, so the handler is gone however far SetUp
        // came.
        LogRemoveHandler(&CaptureLog);
        if (!m_context) {
            FakeD3dReset();
            return;
        }
        // With true everything goes, managed textures and the texture state included; the reset
        // test passes false and keeps the managed ones. It has to come before the device is
        // released, as the textures were made by that device.
        IDxTextureReleaseAll(m_context, true);
        EXPECT_EQ(m_context->textures, nullptr);
        EXPECT_EQ(m_context->texArray.Count(), 0u);
        if (m_context->device)
            m_context->device->Release();
        delete m_context;
        // The format query made the binding: it goes before the fake's objects do.
        IDxBindDestroy();
        if (m_d3d)
            m_d3d->Release();
        if (m_module)
            D3dUnload(m_module);
        // The leak check for each test in this fixture: a surface or texture reference a test
        // forgets to release makes it fail here. This is why the tests release each surface they
        // are given.
        EXPECT_EQ(FakeD3dLiveObjects(), 0u);
        FakeD3dReset();
    }

    // Adapters are scripted here, before the device is made.
    virtual void Configure() {}

    // Builds the context by hand instead of through the back end's own device creation, setting
    // just the fields listed here. The caller can pick the back buffer format, which also becomes
    // the display format.
    void MakeDevice(u32 backBufferFormat = D3DFMT_X8R8G8B8) {
        m_module = D3d9Load();
        ASSERT_NE(m_module, nullptr);
        m_d3d = D3d9GetCreate(m_module)(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        D3dPresentParams params = {};
        params.backBufferWidth = 640;
        params.backBufferHeight = 480;
        params.backBufferFormat = backBufferFormat;
        params.backBufferCount = 1;
        params.swapEffect = D3DSWAPEFFECT_DISCARD;
        params.windowed = 1;
        params.enableAutoDepthStencil = 1;
        params.autoDepthStencilFormat = D3DFMT_D24S8;
        D3dDevice* device = nullptr;
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                                      &device),
                  (u32)D3D_OK);
        // Value-initialised, so fields not set below start as zero or null. The fixture owns it
        // and deletes it in TearDown.
        m_context = new DxContext{};
        m_context->deviceId = 5;
        // The context now holds the single reference from CreateDevice; TearDown releases it
        // through the context.
        m_context->device = device;
        m_context->adapter.adapter = 0;
        m_context->adapter.devType = D3DDEVTYPE_HAL;
        // Cube mip filtering is on by default, and the fill test clears the bit to see a cube cut
        // to one level.
        m_context->adapter.devCaps = GR_DEVCAP_CUBE_MIPMAP | GR_DEVCAP_DIRECT3D9;
        m_context->frameNumber = 1;
        // No texture is the current render target.
        m_context->devRenderTarget = DDI_INVALID_ID;
        m_context->displayMode = {640, 480, 60, backBufferFormat};
        // Afterwards m_context->textures is set, and State() relies on that: it returns the
        // pointer without making anything.
        DxTextureState* state = IDxTextureStateOf(m_context);
        // The masks are written by hand, so these tests do not depend on IDxTextureQueryFormats,
        // which has its own fixture below.
        state->texSupportedFormats = EveryFormat();
        // DXT1 and L8 are missing on purpose of the fatal-target test: they pass as textures but
        // not as targets.
        state->texSupportedRenderTargets = 1u << GR_FORMAT_ARGB8888 | 1u << GR_FORMAT_XRGB8888 |
                                           1u << GR_FORMAT_ARGB4444 | 1u << GR_FORMAT_INTZ;
        state->displayFormat = backBufferFormat;
        // Drops the calls of the set-up, so a test's first FakeD3dTakeLog() starts with its own
        // calls.
        FakeD3dTakeLog();
    }

    // Scripts the id, then makes the object at once. Tests of creation on demand fill S().textures
    // themselves and leave this out. The context owns the object returned, and IDxTextureDestroyId
    // ends it.
    DxTexture* Create(u32 id, const ScriptTexture& t) {
        S().textures[id] = t;
        return IDxTextureCreate(m_context, id);
    }
    DxTextureState* State() { return m_context->textures; }

    // The fake's log lines that contain every given word.
    static std::vector<std::string> Lines(const std::vector<std::string>& log,
                                          std::initializer_list<const char*> words) {
        // Words match as substrings in any position, so "Create" finds both CreateTexture and
        // CreateCubeTexture. The order of the log is kept, which the tests of call order need.
        std::vector<std::string> out;
        for (const std::string& line : log) {
            bool all = true;
            for (const char* word : words)
                all = all && line.find(word) != std::string::npos;
            if (all)
                out.push_back(line);
        }
        return out;
    }

    // Starts a frame as far as the texture code is concerned: a new number and a zero byte count.
    // It does not run the memory controller; a test calls IDxTextureEndFrame for that.
    void NextFrame() {
        ++m_context->frameNumber;
        m_context->usedTextureBytes = 0;
    }
    // Binds the texture alone, as a draw of a batch does, and ends the batch.
    void Draw(u32 id, float distance) {
        // One stage with one distance. Because the stages are reset straight after, the next
        // Draw() of the same texture binds it again and goes through the accounting once more.
        IDxTextureSetStages(m_context, 1, &id, distance);
        IDxTextureResetStages(m_context);
    }

    D3dModule* m_module = nullptr;
    D3d9* m_d3d = nullptr;
    // Null until MakeDevice has a working device; TearDown takes null as a set-up that stopped
    // early.
    DxContext* m_context = nullptr;
};

// ---------------------------------------------------------------------------
// Formats

TEST_F(Dx9TextureTest, SurfaceBytesFollowTheBitsOfTheFormat) {
    struct Case {
        u32 format;
        u32 bytes;
    };
    // 64 x 32 is 2048 pixels: 6144 bytes at 24 bits, 8192 at 32, 4096 at 16, 2048 at 8 and 1024
    // for DXT1 at 4 bits. D24S8 and L8 are expected to count as 0.
    const Case cases[] = {{D3DFMT_R8G8B8, 64 * 32 * 3},  {D3DFMT_X8R8G8B8, 64 * 32 * 4}, {D3DFMT_Q8W8V8U8, 64 * 32 * 4},
                          {D3DFMT_A8P8, 64 * 32 * 2},    {D3DFMT_R3G3B2, 64 * 32},      {D3DFMT_DXT1, 64 * 32 / 2},
                          {D3DFMT_DXT4, 64 * 32},        {D3DFMT_D24S8, 0},             {D3DFMT_L8, 0}};
    for (const Case& c : cases) {
        D3dSurfaceDesc desc = {};
        desc.format = c.format;
        desc.width = 64;
        desc.height = 32;
        EXPECT_EQ(IDxSurfaceBytes(desc), c.bytes) << c.format;
    }
    // 65536 x 65536 at 32 bits does not fit 32 bits: the figure saturates.
    D3dSurfaceDesc huge = {D3DFMT_A8R8G8B8, D3DRTYPE_SURFACE, 0, D3DPOOL_DEFAULT, 0, 0, 65536, 65536};
    // The true figure is 2^32 pixels times 4 bytes, or 2^34; cut to 32 bits it would read 0, as if
    // the surface cost nothing.
    EXPECT_EQ(IDxSurfaceBytes(huge), 0xFFFFFFFFu);

    // GR_FORMATS is one past the last format, so this list also checks that an index out of range
    // gives D3DFMT_UNKNOWN.
    const u32 none[] = {GR_FORMAT_AL8, GR_FORMAT_P8, GR_FORMAT_DXTA, GR_FORMAT_ABGR8888, GR_FORMAT_BGR888,
                        GR_FORMAT_UV88, GR_FORMATS};
    for (u32 format : none)
        EXPECT_EQ(IDxTextureD3dFormat(format), (u32)D3DFMT_UNKNOWN) << format;
    // DXTL and DXTN have no Direct3D format of their own and share DXT5. An adapter that takes
    // DXT5 therefore sets three bits in the format mask, as the query test expects.
    EXPECT_EQ(IDxTextureD3dFormat(GR_FORMAT_DXTL), (u32)D3DFMT_DXT5);
    EXPECT_EQ(IDxTextureD3dFormat(GR_FORMAT_DXTN), (u32)D3DFMT_DXT5);
    EXPECT_EQ(IDxTextureD3dFormat(GR_FORMAT_INTZ), (u32)D3DFMT_INTZ);
}

// The query runs on the binding's Direct3D object.
class Dx9TextureQueryTest : public Dx9TextureTest {
protected:
    // Runs inside SetUp after the adapter is added and before Direct3D is loaded, so adapters[0]
    // exists and the query sees the narrowed list.
    void Configure() override {
        FakeD3dAdapter& adapter = FakeD3dGet().adapters[0];
        // With this off the fake accepts just the listed combinations of usage, resource type and
        // format.
        adapter.allFormats = false;
        adapter.formats = {{0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8},
                           {0, D3DRTYPE_TEXTURE, D3DFMT_R5G6B5},
                           {0, D3DRTYPE_TEXTURE, D3DFMT_DXT1},
                           {0, D3DRTYPE_TEXTURE, D3DFMT_DXT5},
                           {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8},
                           {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8},
                           {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, D3DFMT_INTZ},
                           {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8}};
    }
    bool HaveBinding() { return IDxBindGetD3d() != nullptr; }
};

TEST_F(Dx9TextureQueryTest, MasksAndCapsFollowTheChecks) {
    // Asked before anything else, because IDxTextureQueryFormats checks formats through this
    // object and not through m_d3d.
    if (!HaveBinding())
        GTEST_SKIP() << "the binding has no Direct3D object in this build";
    struct Case {
        u32 compat;
        u32 formats;
        u32 targets;
        u32 caps;
    };
    // Four texture formats on the adapter give six bits, since DXT5 also answers for DXTL and
    // DXTN.
    const u32 textures = 1u << GR_FORMAT_ARGB8888 | 1u << GR_FORMAT_RGB565 | 1u << GR_FORMAT_DXT1 |
                         1u << GR_FORMAT_DXT5 | 1u << GR_FORMAT_DXTL | 1u << GR_FORMAT_DXTN;
    // Without 32-bit textures the ARGB8888 texture and both 32-bit colour targets go, and with
    // them the two target caps, while the INTZ depth texture stays. Without render targets INTZ
    // goes as well and no target bit or cap is left.
    const Case cases[] = {
        {0, textures, 1u << GR_FORMAT_ARGB8888 | 1u << GR_FORMAT_XRGB8888 | 1u << GR_FORMAT_INTZ,
         GR_DEVCAP_RENDER_TARGET | GR_DEVCAP_RENDER_TARGET_ALPHA | GR_DEVCAP_DEPTH_TEXTURE},
        {COMPAT_NO_32BIT_TEXTURES, textures & ~(1u << GR_FORMAT_ARGB8888), 1u << GR_FORMAT_INTZ,
         GR_DEVCAP_DEPTH_TEXTURE},
        {COMPAT_NO_RENDER_TARGETS, textures, 0, 0},
    };
    const u32 rtCaps = GR_DEVCAP_RENDER_TARGET | GR_DEVCAP_RENDER_TARGET_ALPHA | GR_DEVCAP_DEPTH_TEXTURE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compat);
        // The same context is queried again for each case, so a result left over from the case
        // before would fail the comparison.
        m_context->adapter.compatFlags = c.compat;
        // The query clears the target bits it may set again.
        m_context->adapter.devCaps = GR_DEVCAP_DIRECT3D9 | GR_DEVCAP_RENDER_TARGET | GR_DEVCAP_RENDER_TARGET_ALPHA;
        IDxTextureQueryFormats(m_context);
        EXPECT_EQ(State()->texSupportedFormats, c.formats);
        EXPECT_EQ(State()->texSupportedRenderTargets, c.targets);
        // Masked to the three target caps, because devCaps also holds bits this test does not
        // compare, GR_DEVCAP_DIRECT3D9 among them.
        EXPECT_EQ(m_context->adapter.devCaps & rtCaps, c.caps);
        EXPECT_EQ(State()->displayFormat, (u32)D3DFMT_X8R8G8B8);
    }
}

// ---------------------------------------------------------------------------
// Creation

TEST_F(Dx9TextureTest, CandidatesAreSkippedForTheDriversRestrictions) {
    // Flags and display format go in; the front end's format, its Direct3D form and the end of the
    // creation line come out.
    struct Case {
        const char* name;
        u32 compat;
        u32 flags;
        u32 display;
        std::vector<Candidate> candidates;
        GR_FORMAT chosen;
        u32 d3dFormat;
        // Usage, format and pool as the fake logs them: 0x0 is a plain texture, 0x1 a render
        // target.
        const char* created;  // the device's creation call
    };
    const std::vector<Candidate> dxt = {C(GR_FORMAT_DXT1), C(GR_FORMAT_DXT5)};
    const std::vector<Candidate> rt = {C(GR_FORMAT_ARGB4444), C(GR_FORMAT_ARGB8888)};
    const u32 RT = DDI_TEXTURE_RENDER_TARGET;
    // Each restriction is tried with one of its conditions missing. DXT1 is passed over when both
    // the driver's flag and the texture's flag are set. The 16-bit target is passed over when the
    // driver has the restriction, the texture is a target and the display is not 16-bit.
    const Case cases[] = {
        {"restricted DXT1 with 0x80", COMPAT_RESTRICT_DXT1, DX_TEXTURE_RESTRICT_DXT1, D3DFMT_X8R8G8B8, dxt,
         GR_FORMAT_DXT5, D3DFMT_DXT5, "0x0 DXT5 MANAGED"},
        {"restricted DXT1 without 0x80", COMPAT_RESTRICT_DXT1, 0, D3DFMT_X8R8G8B8, dxt, GR_FORMAT_DXT1, D3DFMT_DXT1,
         "0x0 DXT1 MANAGED"},
        {"0x80 on a driver without the restriction", 0, DX_TEXTURE_RESTRICT_DXT1, D3DFMT_X8R8G8B8, dxt,
         GR_FORMAT_DXT1, D3DFMT_DXT1, "0x0 DXT1 MANAGED"},
        {"16-bit target on a 32-bit display", COMPAT_RT16_NEEDS_16BIT_DISPLAY, RT, D3DFMT_X8R8G8B8, rt,
         GR_FORMAT_ARGB8888, D3DFMT_A8R8G8B8, "0x1 A8R8G8B8 DEFAULT"},
        {"16-bit target on a 16-bit display", COMPAT_RT16_NEEDS_16BIT_DISPLAY, RT, D3DFMT_R5G6B5, rt,
         GR_FORMAT_ARGB4444, D3DFMT_A4R4G4B4, "0x1 A4R4G4B4 DEFAULT"},
        {"16-bit target on an X1R5G5B5 display", COMPAT_RT16_NEEDS_16BIT_DISPLAY, RT, D3DFMT_X1R5G5B5, rt,
         GR_FORMAT_ARGB4444, D3DFMT_A4R4G4B4, "0x1 A4R4G4B4 DEFAULT"},
        {"16-bit target without the restriction", 0, RT, D3DFMT_X8R8G8B8, rt, GR_FORMAT_ARGB4444, D3DFMT_A4R4G4B4,
         "0x1 A4R4G4B4 DEFAULT"},
        {"16-bit texture is never restricted", COMPAT_RT16_NEEDS_16BIT_DISPLAY, 0, D3DFMT_X8R8G8B8, rt,
         GR_FORMAT_ARGB4444, D3DFMT_A4R4G4B4, "0x0 A4R4G4B4 MANAGED"},
        {"formats without a Direct3D form", 0, 0, D3DFMT_X8R8G8B8,
         {C(GR_FORMAT_ABGR8888), C(GR_FORMAT_AL8), C(GR_FORMAT_L8)}, GR_FORMAT_L8, D3DFMT_L8, "0x0 L8 MANAGED"},
    };
    // Each case creates exactly one device texture, so the fake's #tex numbers run along with the
    // ids and the expected line can use id for both.
    u32 id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_context->adapter.compatFlags = c.compat;
        // The choice reads the display format from the texture state, so it can change per case
        // while the device stays as it was made.
        State()->displayFormat = c.display;
        const DxTexture* texture = Create(id, {DDI_TEXTURE_2D, 8, 8, 1, c.flags, c.candidates});
        EXPECT_EQ(texture->m_format, (u32)c.chosen);
        EXPECT_EQ(texture->bitsPerPixel, BITS[c.chosen]);
        ASSERT_NE(texture->texture, nullptr);
        // One creation line in all: a candidate that is passed over must not reach the device as a
        // failed attempt.
        EXPECT_EQ(Lines(FakeD3dTakeLog(), {"CreateTexture"}),
                  std::vector<std::string>{"#dev1.CreateTexture 8x8 1 " + std::string(c.created) + " -> #tex" +
                                           std::to_string(id)});
        D3dSurfaceDesc desc = {};
        static_cast<D3dTexture*>(texture->texture)->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.format, c.d3dFormat);
        // Targets live in the default pool and are lost at a device reset; plain textures are
        // managed and outlive it.
        EXPECT_EQ(desc.pool, (u32)((c.flags & RT) ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED));
        EXPECT_EQ(desc.usage, (u32)((c.flags & RT) ? (u32)D3DUSAGE_RENDERTARGET : 0u));
        ++id;
    }
}

// A depth format asked for as a render target has to be created with usage 0x2, depth-stencil,
// where colour targets get 0x1.
TEST_F(Dx9TextureTest, IntzTargetIsADepthStencilTexture) {
    const DxTexture* texture =
        Create(3, {DDI_TEXTURE_2D, 256, 128, 1, DDI_TEXTURE_RENDER_TARGET, {C(GR_FORMAT_INTZ)}});
    ASSERT_NE(texture->texture, nullptr);
    // Not managed, so a reset has to release it and make it again.
    EXPECT_EQ(texture->managed, 0u);
    const std::vector<std::string> log = FakeD3dTakeLog();
    EXPECT_EQ(Lines(log, {"Create"}), std::vector<std::string>{"#dev1.CreateTexture 256x128 1 0x2 INTZ DEFAULT -> #tex1"});
    D3dSurfaceDesc desc = {};
    static_cast<D3dTexture*>(texture->texture)->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.format, (u32)D3DFMT_INTZ);
    EXPECT_EQ(desc.usage, (u32)D3DUSAGE_DEPTHSTENCIL);
    EXPECT_EQ(desc.pool, (u32)D3DPOOL_DEFAULT);
    // Render targets are not filled.
    EXPECT_TRUE(S().calls.empty());
    EXPECT_EQ(Lines(log, {"LockRect"}).size(), 0u);
}

// Textures the device cannot hold, and texture data no device could: the
// stand-in, a log line, nothing filled.
TEST_F(Dx9TextureTest, UnusableTexturesGetThePlaceholder) {
    struct Case {
        const char* name;
        ScriptTexture t;
        // Null when the texture data itself is the reason, so that no device call needs to fail.
        const char* failCall;  // the fake refuses the next such call
    };
    // Each entry breaks one rule. A side of 16 has five levels (16, 8, 4, 2, 1), so six is one too
    // many. A side of 0x100000 = 2^20 has 21 levels, so there the level count fits and the size
    // alone is refused. The 16 x 32 cube fails because its faces are not square.
    const Case cases[] = {
        {"no supported candidate", {DDI_TEXTURE_2D, 64, 64, 7, 0, {C(GR_FORMAT_ABGR8888), C(GR_FORMAT_P8)}},
         nullptr},
        {"no candidate at all", {DDI_TEXTURE_2D, 64, 64, 7, 0, {}}, nullptr},
        {"creation refused", {DDI_TEXTURE_2D, 64, 64, 7, 0, {C(GR_FORMAT_ARGB8888)}}, "CreateTexture"},
        {"zero width", {DDI_TEXTURE_2D, 0, 64, 1, 0, {C(GR_FORMAT_ARGB8888)}}, nullptr},
        {"absurd size", {DDI_TEXTURE_2D, 0x100000, 0x100000, 21, 0, {C(GR_FORMAT_ARGB8888)}}, nullptr},
        {"zero levels", {DDI_TEXTURE_2D, 64, 64, 0, 0, {C(GR_FORMAT_ARGB8888)}}, nullptr},
        {"more levels than the size has", {DDI_TEXTURE_2D, 16, 16, 6, 0, {C(GR_FORMAT_ARGB8888)}}, nullptr},
        {"cube without a supported candidate", {DDI_TEXTURE_CUBE, 32, 32, 6, 0, {C(GR_FORMAT_BGR888)}}, nullptr},
        {"cube higher than wide", {DDI_TEXTURE_CUBE, 16, 32, 5, 0, {C(GR_FORMAT_ARGB8888)}}, nullptr},
    };
    u32 id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Armed for a single call: the texture itself is refused and the creation of the
        // placeholder right after it succeeds.
        if (c.failCall)
            FakeD3dFailNext(c.failCall, 1, D3DERR_OUTOFVIDEOMEMORY);
        const DxTexture* texture = Create(id, c.t);
        ASSERT_NE(texture->texture, nullptr);
        EXPECT_EQ(texture->placeholder, 1u);
        EXPECT_EQ(texture->managed, 1u);
        // Size and level count now describe the placeholder and no longer what the front end
        // reported.
        EXPECT_EQ(texture->width, 4u);
        EXPECT_EQ(texture->height, 4u);
        EXPECT_EQ(texture->levels, 1u);
        // 4 x 4 texels at 16 bits, A4R4G4B4, make 32 bytes. The memory accounting then counts what
        // the device really holds.
        EXPECT_EQ(texture->memBytes, 32u);
        EXPECT_EQ(texture->texture->GetLevelCount(), 1u);
        // A cube is not a D3dTexture, so the cast holds for 2D textures alone; cubes are checked
        // by their creation line below.
        if (c.t.type == DDI_TEXTURE_2D) {
            D3dSurfaceDesc desc = {};
            static_cast<D3dTexture*>(texture->texture)->GetLevelDesc(0, &desc);
            EXPECT_EQ(desc.format, (u32)D3DFMT_A4R4G4B4);
            EXPECT_EQ(desc.pool, (u32)D3DPOOL_MANAGED);
            EXPECT_EQ(desc.width, 4u);
        }
        const std::vector<std::string> log = FakeD3dTakeLog();
        const std::vector<std::string> created = Lines(log, {"Create"});
        ASSERT_FALSE(created.empty());
        // The last creation is the placeholder's; a refused attempt, where there is one, comes
        // before it.
        EXPECT_NE(created.back().find(c.t.type == DDI_TEXTURE_2D ? "CreateTexture 4x4 1 0x0 A4R4G4B4 MANAGED -> #"
                                                                 : "CreateCubeTexture 4 1 0x0 A4R4G4B4 MANAGED -> #"),
                  std::string::npos)
            << created.back();
        // Two lines when the device refused: the failed attempt and the placeholder. One
        // otherwise, which shows that unusable data is caught before the device is asked.
        EXPECT_EQ(created.size(), c.failCall ? 2u : 1u);
        EXPECT_EQ(Lines(log, {"LockRect"}).size(), 0u);
        EXPECT_TRUE(S().calls.empty());
        // The id is marked realised with a placeholder too, so the front end sees the texture as
        // made.
        EXPECT_EQ(S().realised.back(), id);
        ASSERT_EQ(S().errors.size(), 1u);
        EXPECT_NE(S().errors[0].find("Texture " + std::to_string(id) + ": "), std::string::npos) << S().errors[0];
        EXPECT_NE(S().errors[0].find("a placeholder stands in"), std::string::npos) << S().errors[0];
        // Emptied so that the next case can again expect exactly one error.
        S().errors.clear();
        ++id;
    }
    // Never reduced, never updated.
    IDxTextureSetLodSkip(m_context, 2);
    // Id 10 is the first case. Its script has seven levels, but the placeholder has one and
    // nothing to drop.
    EXPECT_EQ(m_context->texArray[10]->skip, 0u);
    DdiCmdUpdateTexture update = {{sizeof update, DDI_CMD_UPDATE_TEXTURE}, 10, {0, 0, 4, 4}};
    IDxTextureUpdate(m_context, &update.hdr);
    EXPECT_TRUE(S().calls.empty());
}

// Fills a 2D texture and a cube through the callbacks, then compares the device's own pixels with
// Texel(), so a swapped level, face, row or column would show.
TEST_F(Dx9TextureTest, LevelsAndFacesAreFilledInPlace) {
    const DxTexture* plain =
        Create(1, {DDI_TEXTURE_2D, 16, 8, 5, DDI_TEXTURE_TRANSFER_DEVICE, {C(GR_FORMAT_ARGB8888)}});
    ASSERT_NE(plain->texture, nullptr);
    // 16 x 8 has five levels: 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
    for (u32 level = 0; level < 5; ++level) {
        const FakeD3dPixels pixels = FakeD3dTexturePixels(plain->texture, 0, level);
        ASSERT_EQ(pixels.width, Dim(16, level));
        ASSERT_EQ(pixels.height, Dim(8, level));
        for (u32 y = 0; y < pixels.height; ++y)
            for (u32 x = 0; x < pixels.width; ++x) {
                u32 texel;
                std::memcpy(&texel, pixels.bytes.data() + (size_t)y * pixels.pitch + x * 4, 4);
                ASSERT_EQ(texel, Texel(1, 0, level, x, y)) << level << ": " << x << ", " << y;
            }
    }
    // The bits are released once for this texture, after all its levels. The cube below lacks
    // DDI_TEXTURE_TRANSFER_DEVICE, and the list stays as it is.
    EXPECT_EQ(S().released, std::vector<u32>{1});
    // A mip chain is counted as level 0 times 4/3: 512 * 4 / 3 = 682 bytes. This is an estimate,
    // as the five levels really add up to 684.
    EXPECT_EQ(plain->memBytes, 16u * 8 * 4 * 4 / 3);

    // A cube on an adapter without cube mip filtering: one level, six faces.
    m_context->adapter.devCaps &= ~(u32)GR_DEVCAP_CUBE_MIPMAP;
    S().calls.clear();
    FakeD3dTakeLog();
    const DxTexture* cube = Create(2, {DDI_TEXTURE_CUBE, 8, 8, 4, 0, {C(GR_FORMAT_ARGB8888)}});
    ASSERT_NE(cube->texture, nullptr);
    EXPECT_EQ(Lines(FakeD3dTakeLog(), {"Create"}),
              std::vector<std::string>{"#dev1.CreateCubeTexture 8 1 0x0 A8R8G8B8 MANAGED -> #cube1"});
    EXPECT_EQ(cube->levels, 1u);
    EXPECT_EQ(cube->texture->GetLevelCount(), 1u);
    // Four levels are scripted, yet the callback is asked for level 0 of each face alone, so the
    // cut is made before the fill.
    EXPECT_EQ(S().calls, (std::vector<std::string>{"CubeBlt 2 F0 L0", "CubeBlt 2 F1 L0", "CubeBlt 2 F2 L0",
                                                   "CubeBlt 2 F3 L0", "CubeBlt 2 F4 L0", "CubeBlt 2 F5 L0"}));
    const FakeD3dPixels face4 = FakeD3dTexturePixels(cube->texture, 4, 0);
    u32 texel;
    // Row 3, column 5 of face 4, so x is 5 and y is 3 in the Texel() below.
    std::memcpy(&texel, face4.bytes.data() + 3 * face4.pitch + 5 * 4, 4);
    EXPECT_EQ(texel, Texel(2, 4, 0, 5, 3));
    EXPECT_EQ(S().released, std::vector<u32>{1});

    // With cube mip filtering the levels stay.
    m_context->adapter.devCaps |= GR_DEVCAP_CUBE_MIPMAP;
    EXPECT_EQ(Create(3, {DDI_TEXTURE_CUBE, 8, 8, 4, 0, {C(GR_FORMAT_ARGB8888)}})->levels, 4u);

    // A level that does not lock is skipped.
    S().calls.clear();
    // The single failure hits the lock of level 0. Levels 1 and 2 are still filled, so one failed
    // lock does not end the loop over the levels.
    FakeD3dFailNext("LockRect", 1, D3DERR_INVALIDCALL);
    Create(4, {DDI_TEXTURE_2D, 4, 4, 3, 0, {C(GR_FORMAT_ARGB8888)}});
    EXPECT_EQ(S().calls, (std::vector<std::string>{"Blt 4 L1", "Blt 4 L2"}));
}

// A target takes another path than a plain texture: after a refusal the managed resources are
// evicted and the creation is tried once more. If that fails too there is no placeholder; the
// object stays with its format, size and flags but without a texture.
TEST_F(Dx9TextureTest, RenderTargetRetriesOnceThenStaysWithoutTexture) {
    const ScriptTexture target = {DDI_TEXTURE_2D, 64, 64, 1, DDI_TEXTURE_RENDER_TARGET, {C(GR_FORMAT_ARGB8888)}};
    FakeD3dFailNext("CreateTexture", 1, D3DERR_OUTOFVIDEOMEMORY);
    const DxTexture* second = Create(1, target);
    EXPECT_NE(second->texture, nullptr);
    EXPECT_EQ(FakeD3dTakeLog(), (std::vector<std::string>{
                                   "#dev1.CreateTexture 64x64 1 0x1 A8R8G8B8 DEFAULT = OUTOFVIDEOMEMORY",
                                   "#dev1.EvictManagedResources",
                                   "#dev1.CreateTexture 64x64 1 0x1 A8R8G8B8 DEFAULT -> #tex1",
                               }));

    // Two failures use up both the first attempt and the retry.
    FakeD3dFailNext("CreateTexture", 2, D3DERR_OUTOFVIDEOMEMORY);
    const DxTexture* failed = Create(2, target);
    EXPECT_EQ(failed->texture, nullptr);
    EXPECT_EQ(failed->placeholder, 0u);
    EXPECT_EQ(failed->flags & DDI_TEXTURE_RENDER_TARGET, (u32)DDI_TEXTURE_RENDER_TARGET);
    u32 format = 0, size[2] = {};
    D3dSurface* surface = nullptr;
    EXPECT_EQ(IDxTextureGetSurface(m_context, 2, false, true, &format, size, &surface),
              (u32)DDI_RESULT_OUT_OF_VIDEO_MEMORY);
    EXPECT_EQ(surface, nullptr);
    // Format and size are filled in even though the call fails, since the object still knows them.
    EXPECT_EQ(format, (u32)GR_FORMAT_ARGB8888);
    EXPECT_EQ(size[0], 64u);
    // Bound, it leaves the stage empty.
    const u32 id = 2;
    IDxTextureSetStages(m_context, 1, &id, 1.0f);
    EXPECT_EQ(FakeD3dBoundTexture(0), nullptr);
    IDxTextureResetStages(m_context);
}

// Targets are the program's own: one no format fits stops it.
TEST_F(Dx9TextureTest, TargetWithoutATargetFormatIsFatal) {
    // Scripted here and created inside EXPECT_DEATH, which runs the statement in a child process.
    // The object never appears in this process, and TearDown finds nothing extra.
    S().textures[1] = {DDI_TEXTURE_2D, 64, 64, 1, DDI_TEXTURE_RENDER_TARGET, {C(GR_FORMAT_DXT1), C(GR_FORMAT_L8)}};
    // Neither candidate is in the target mask set by MakeDevice. The pattern is a regular
    // expression matched against the text of the failed check, so its parentheses are escaped.
    EXPECT_DEATH(IDxTextureCreate(m_context, 1), "texSupportedRenderTargets & \\(1 << m_format\\)");
}

// ---------------------------------------------------------------------------
// Surfaces and updates

TEST_F(Dx9TextureTest, SurfacesOfTargetsAndTextures) {
    // Scripted but not created: the first IDxTextureGetSurface for each id has to make the object.
    S().textures[1] = {DDI_TEXTURE_2D, 32, 16, 3, 0, {C(GR_FORMAT_ARGB8888)}};
    S().textures[2] = {DDI_TEXTURE_2D, 32, 16, 1, DDI_TEXTURE_RENDER_TARGET, {C(GR_FORMAT_XRGB8888)}};
    u32 format = 0, size[2] = {};
    D3dSurface* surface = nullptr;
    // Made on demand, grown into texArray.
    EXPECT_EQ(IDxTextureGetSurface(m_context, 1, false, true, &format, size, &surface), (u32)DDI_RESULT_UNSUPPORTED);
    EXPECT_EQ(surface, nullptr);
    // Ids index texArray directly, so id 1 needs slots 0 and 1.
    EXPECT_EQ(m_context->texArray.Count(), 2u);
    ASSERT_EQ(IDxTextureGetSurface(m_context, 1, true, false, &format, size, &surface), (u32)DDI_RESULT_OK);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(FakeD3dSurfacePixels(surface).width, 32u);
    // The caller is given a reference of its own and has to release it.
    surface->Release();

    // Read-back of a target goes through its staging copy.
    ASSERT_EQ(IDxTextureGetSurface(m_context, 2, true, true, &format, size, &surface), (u32)DDI_RESULT_OK);
    EXPECT_EQ(format, (u32)GR_FORMAT_XRGB8888);
    EXPECT_EQ(size[0], 32u);
    EXPECT_EQ(size[1], 16u);
    D3dSurfaceDesc desc = {};
    surface->GetDesc(&desc);
    // The surface handed out belongs to the copy in system memory and not to the target, which
    // lives in the default pool.
    EXPECT_EQ(desc.pool, (u32)D3DPOOL_SYSTEMMEM);
    surface->Release();
    // The staging copy is kept on the texture object after the call, for later read-backs.
    EXPECT_NE(m_context->texArray[2]->m_bufferStaging, nullptr);
    EXPECT_EQ(Lines(FakeD3dTakeLog(), {"GetRenderTargetData"}).size(), 1u);

    // Maps a failed copy to the result for the front end. An internal driver error becomes a
    // pending reset and sets driverError; a lost device and an unavailable call leave that mark at
    // 0.
    struct Case {
        D3dResult failure;
        u32 result;
        u32 driverError;
    };
    const Case cases[] = {{D3DERR_DRIVERINTERNALERROR, DDI_RESULT_RESET_PENDING, 1},
                          {D3DERR_DEVICELOST, DDI_RESULT_DEVICE_LOST, 0},
                          {D3DERR_NOTAVAILABLE, DDI_RESULT_UNSUPPORTED, 0}};
    for (const Case& c : cases) {
        // Cleared each round, so a 1 can come from this failure alone.
        m_context->driverError = 0;
        FakeD3dFailNext("GetRenderTargetData", 1, c.failure);
        EXPECT_EQ(IDxTextureGetSurface(m_context, 2, true, true, &format, size, &surface), c.result) << c.failure;
        // In the first round the variable still holds the surface released above, so the failing
        // call must itself write null.
        EXPECT_EQ(surface, nullptr);
        EXPECT_EQ(m_context->driverError, c.driverError);
    }
    // Without forRead the target's own surface.
    ASSERT_EQ(IDxTextureGetSurface(m_context, 2, false, true, &format, size, &surface), (u32)DDI_RESULT_OK);
    surface->GetDesc(&desc);
    EXPECT_EQ(desc.pool, (u32)D3DPOOL_DEFAULT);
    surface->Release();
    // The staging copy may fail: 8.
    IDxTextureDestroyId(m_context, 2);
    // This refusal meets the target's first attempt, and the retry after eviction succeeds.
    FakeD3dFailNext("CreateTexture", 1, D3DERR_OUTOFVIDEOMEMORY);
    S().textures[2].candidates = {C(GR_FORMAT_ARGB8888)};
    IDxTextureCreate(m_context, 2);
    // One refusal is enough here: the staging texture is not tried a second time, unlike a target.
    FakeD3dFailNext("CreateTexture", 1, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(IDxTextureGetSurface(m_context, 2, true, true, &format, size, &surface),
              (u32)DDI_RESULT_OUT_OF_VIDEO_MEMORY);
}

// Reads one 32-bit texel of a copied level; the row offset uses the pitch, as WriteLevel does.
u32 LevelTexel(const FakeD3dPixels& pixels, u32 x, u32 y) {
    u32 texel;
    std::memcpy(&texel, pixels.bytes.data() + (size_t)y * pixels.pitch + x * 4, 4);
    return texel;
}

// The same update on both routes: a managed texture is written in place, while a target is written
// through its staging texture and carried over with UpdateTexture.
TEST_F(Dx9TextureTest, UpdatesWriteTheClampedRectangle) {
    struct Case {
        u32 flags;
        bool staging;
    };
    const Case cases[] = {{0, false}, {DDI_TEXTURE_RENDER_TARGET, true}};
    u32 id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Five levels are the full chain of a 16 x 16 texture.
        const u32 levels = c.staging ? 1 : 5;
        const DxTexture* texture = Create(id, {DDI_TEXTURE_2D, 16, 16, levels, c.flags, {C(GR_FORMAT_ARGB8888)}});
        // Forgets the first fill, so the update's calls stand alone in the list.
        S().calls.clear();
        FakeD3dTakeLog();
        // From here BltRect writes texels that differ from those of the first fill.
        S().generation = 1;
        // Left, top, right, bottom. The right edge of 99 is clamped to the width of 16, which
        // leaves columns 12 to 15 and rows 2 to 4.
        DdiCmdUpdateTexture update = {{sizeof update, DDI_CMD_UPDATE_TEXTURE}, id, {12, 2, 99, 5}};
        IDxTextureUpdate(m_context, &update.hdr);
        EXPECT_EQ(S().calls, std::vector<std::string>{"BltRect " + std::to_string(id) + " 12,2-16,5 at 12,2 of 16x16 levels " +
                                                      std::to_string(levels)});
        const std::vector<std::string> log = FakeD3dTakeLog();
        EXPECT_EQ(Lines(log, {"AddDirtyRect"}).size(), 1u);
        EXPECT_EQ(Lines(log, {"UpdateTexture"}).size(), c.staging ? 1u : 0u);
        // The staging texture is made by the first update of a target; a managed texture never
        // gets one here.
        EXPECT_EQ(texture->m_bufferStaging != nullptr, c.staging);
        const FakeD3dPixels pixels = FakeD3dTexturePixels(texture->texture, 0, 0);
        EXPECT_EQ(LevelTexel(pixels, 12, 2), Texel(id, 0, 0, 12, 2, 1));
        // The last texel inside, as the right edge 16 and the bottom edge 5 are exclusive.
        EXPECT_EQ(LevelTexel(pixels, 15, 4), Texel(id, 0, 0, 15, 4, 1));
        // A target is not filled at creation, so its texels outside the rectangle have no known
        // value to compare.
        if (!c.staging) {
            EXPECT_EQ(LevelTexel(pixels, 11, 2), Texel(id, 0, 0, 11, 2));
        }

        // Empty rectangles do nothing.
        DdiCmdUpdateTexture empty = {{sizeof empty, DDI_CMD_UPDATE_TEXTURE}, id, {5, 5, 5, 9}};
        IDxTextureUpdate(m_context, &empty.hdr);
        // Starts at x 20 in a texture 16 wide, so clamping leaves no columns.
        DdiCmdUpdateTexture outside = {{sizeof outside, DDI_CMD_UPDATE_TEXTURE}, id, {20, 0, 30, 4}};
        IDxTextureUpdate(m_context, &outside.hdr);
        EXPECT_EQ(S().calls.size(), 1u);
        ++id;
    }
    // An id without an object.
    DdiCmdUpdateTexture absent = {{sizeof absent, DDI_CMD_UPDATE_TEXTURE}, 40, {0, 0, 4, 4}};
    // Id 40 is not scripted either, so creating it on demand here would throw in the callbacks. An
    // update must leave an unknown id alone.
    IDxTextureUpdate(m_context, &absent.hdr);
    EXPECT_EQ(S().calls.size(), 1u);
}

// ---------------------------------------------------------------------------
// Binding and preload

TEST_F(Dx9TextureTest, StagesRebindOnlyWhatChanged) {
    for (u32 id : {5u, 6u, 7u, 8u})
        S().textures[id] = {DDI_TEXTURE_2D, 8, 8, 1, 0, {C(GR_FORMAT_ARGB8888)}};
    const u32 first[] = {5, 6, 7, 8};
    IDxTextureSetStages(m_context, 4, first, 10.0f);
    // Stages are set from the highest down and textures are made on the way, which is why id 8 on
    // stage 3 becomes #tex1 and id 5 on stage 0 becomes #tex4.
    EXPECT_EQ(Lines(FakeD3dTakeLog(), {"SetTexture"}),
              (std::vector<std::string>{"#dev1.SetTexture 3 #tex1", "#dev1.SetTexture 2 #tex2",
                                        "#dev1.SetTexture 1 #tex3", "#dev1.SetTexture 0 #tex4"}));
    EXPECT_EQ(FakeD3dBoundTexture(3), m_context->texArray[8]->texture);

    // Two reasons for an empty stage: stage 1 holds the invalid id, and stage 3 lies beyond the
    // three stages given. Stages 0 and 2 keep their textures, so no call is made for them.
    const u32 second[] = {5, DDI_INVALID_ID, 7};
    IDxTextureSetStages(m_context, 3, second, 4.0f);
    EXPECT_EQ(FakeD3dTakeLog(), (std::vector<std::string>{"#dev1.SetTexture 3 null", "#dev1.SetTexture 1 null"}));
    EXPECT_EQ(FakeD3dBoundTexture(0), m_context->texArray[5]->texture);
    EXPECT_EQ(FakeD3dBoundTexture(1), nullptr);
    EXPECT_EQ(FakeD3dBoundTexture(2), m_context->texArray[7]->texture);
    EXPECT_EQ(FakeD3dBoundTexture(3), nullptr);
    // Still four although three were passed: the count covers all stages touched since the last
    // reset, and the reset goes by it.
    EXPECT_EQ(State()->stageCount, 4u);

    IDxTextureResetStages(m_context);
    EXPECT_EQ(State()->stageCount, 0u);
    // Stages 3 and 1 are already empty, so they cost no further call.
    EXPECT_EQ(FakeD3dTakeLog(), (std::vector<std::string>{"#dev1.SetTexture 2 null", "#dev1.SetTexture 0 null"}));

    // Destroying a bound texture unbinds it; its id is bound anew when made again.
    IDxTextureSetStages(m_context, 1, first, 1.0f);
    IDxTextureDestroyId(m_context, 5);
    EXPECT_EQ(FakeD3dBoundTexture(0), nullptr);
    EXPECT_EQ(m_context->texArray[5], nullptr);
    IDxTextureSetStages(m_context, 1, first, 1.0f);
    // Made again on demand, because the script for id 5 is still there.
    ASSERT_NE(m_context->texArray[5], nullptr);
    EXPECT_EQ(FakeD3dBoundTexture(0), m_context->texArray[5]->texture);
    IDxTextureResetStages(m_context);
}

TEST_F(Dx9TextureTest, TextureBoundTwiceInAFrameCountsOnceAndKeepsTheNearest) {
    S().textures[3] = {DDI_TEXTURE_2D, 32, 32, 1, 0, {C(GR_FORMAT_ARGB8888)}};
    S().textures[4] = {DDI_TEXTURE_2D, 16, 16, 1, 0, {C(GR_FORMAT_ARGB8888)}};
    NextFrame();
    const u32 ids[] = {3, 4};
    IDxTextureSetStages(m_context, 2, ids, 9.0f);  // made in this frame: not counted again
    IDxTextureResetStages(m_context);
    // A texture created in the current frame adds nothing to the bytes used by it, although its
    // distance is recorded.
    EXPECT_EQ(m_context->usedTextureBytes, 0u);
    EXPECT_EQ(m_context->texArray[3]->nearestDistance, 9.0f);

    NextFrame();
    Draw(3, 9.0f);
    Draw(3, 2.0f);
    Draw(3, 5.0f);
    Draw(4, 7.0f);
    // 4096 + 1024 = 5120 bytes. The three draws of texture 3 count once.
    EXPECT_EQ(m_context->usedTextureBytes, 32u * 32 * 4 + 16 * 16 * 4);
    // The smallest of 9, 2 and 5, whatever order they come in.
    EXPECT_EQ(m_context->texArray[3]->nearestDistance, 2.0f);
    EXPECT_EQ(m_context->texArray[4]->nearestDistance, 7.0f);
    // The list runs from least to most recently used, so the texture drawn last is at the tail.
    EXPECT_EQ(State()->textures.Tail(), m_context->texArray[4]);

    // The next frame starts from its first distance.
    NextFrame();
    Draw(3, 6.0f);
    // 6 replaces the nearer 2, because the minimum is kept within one frame only.
    EXPECT_EQ(m_context->texArray[3]->nearestDistance, 6.0f);
    EXPECT_EQ(m_context->usedTextureBytes, 32u * 32 * 4);
    EXPECT_EQ(State()->textures.Tail(), m_context->texArray[3]);
}

TEST_F(Dx9TextureTest, PreloadOfIds0And33GrowsTexArrayTo65) {
    for (u32 id : {0u, 33u})
        S().textures[id] = {DDI_TEXTURE_2D, 8, 8, 1, 0, {C(GR_FORMAT_ARGB8888)}};
    // The command carries a bit set behind its header: bit b of word w asks for id w * 32 + b. Bit
    // 0 of word 0 is id 0, and bit 1 of word 1 is id 33. The words must follow the command
    // directly in memory.
    struct {
        DdiCmdPreloadTextures cmd;
        u32 words[2];
    } preload = {{{sizeof preload, DDI_CMD_PRELOAD_TEXTURES}, 2}, {1u << 0, 1u << 1}};
    NextFrame();
    Create(0, S().textures[0]);  // made in an earlier frame
    NextFrame();
    FakeD3dTakeLog();
    IDxTexturePreload(m_context, &preload.cmd.hdr);
    // The array is sized by the words and not by the highest bit set: two words give 2 * 32 + 1 =
    // 65 slots, where id 33 alone would need 34.
    EXPECT_EQ(m_context->texArray.Count(), 65u);
    // Id 0 exists already, so one texture is created and it is the fake's second.
    EXPECT_EQ(Lines(FakeD3dTakeLog(), {"Create"}),
              std::vector<std::string>{"#dev1.CreateTexture 8x8 1 0x0 A8R8G8B8 MANAGED -> #tex2"});
    ASSERT_NE(m_context->texArray[33], nullptr);
    EXPECT_EQ(m_context->texArray[32], nullptr);
    EXPECT_EQ(S().realised, (std::vector<u32>{0, 33}));
    // Only the older one counts: the new one was made in this frame.
    EXPECT_EQ(m_context->usedTextureBytes, 8u * 8 * 4);
    EXPECT_EQ(State()->textures.Tail(), m_context->texArray[33]);
    // The same command again in the same frame adds no bytes, as with a second draw.
    IDxTexturePreload(m_context, &preload.cmd.hdr);
    EXPECT_EQ(m_context->usedTextureBytes, 8u * 8 * 4);

    // Within a word, from the highest bit down.
    struct {
        DdiCmdPreloadTextures cmd;
        u32 words[1];
    } one = {{{sizeof one, DDI_CMD_PRELOAD_TEXTURES}, 1}, {1u << 2 | 1u << 9}};
    S().textures[2] = S().textures[9] = {DDI_TEXTURE_2D, 8, 8, 1, 0, {C(GR_FORMAT_ARGB8888)}};
    IDxTexturePreload(m_context, &one.cmd.hdr);
    // Bit 9 is handled before bit 2, so id 2 is made last and ends at the tail of the list.
    EXPECT_EQ(S().realised, (std::vector<u32>{0, 33, 9, 2}));
    EXPECT_EQ(State()->textures.Tail(), m_context->texArray[2]);
}

// ---------------------------------------------------------------------------
// Level of detail and the memory controller

TEST_F(Dx9TextureTest, LodSkipDropsLevelsOfManagedTextures) {
    struct Case {
        const char* name;
        ScriptTexture t;
        // The skip expected when the setting is 2.
        u32 skip;
    };
    const u32 RT = DDI_TEXTURE_RENDER_TARGET;
    // The limits in turn: the setting itself, one less for the detail flag, levels - 1 for a short
    // chain, and nothing for a texture no larger than 4 x 4. One side above 4 is enough to be
    // reduced, so 8 x 4 loses two levels.
    const Case cases[] = {
        {"mipmapped", {DDI_TEXTURE_2D, 64, 64, 7, 0, {C(GR_FORMAT_ARGB8888)}}, 2},
        {"flag 0x8: one less", {DDI_TEXTURE_2D, 64, 64, 7, DX_TEXTURE_DETAIL_LESS, {C(GR_FORMAT_ARGB8888)}}, 1},
        {"at most levels - 1", {DDI_TEXTURE_2D, 64, 64, 2, 0, {C(GR_FORMAT_ARGB8888)}}, 1},
        {"4 x 4 is never reduced", {DDI_TEXTURE_2D, 4, 4, 3, 0, {C(GR_FORMAT_ARGB8888)}}, 0},
        {"8 x 4 is", {DDI_TEXTURE_2D, 8, 4, 4, 0, {C(GR_FORMAT_ARGB8888)}}, 2},
        {"no lod", {DDI_TEXTURE_2D, 64, 64, 7, GR_TEXTURE_NO_LOD, {C(GR_FORMAT_ARGB8888)}}, 0},
        {"render target", {DDI_TEXTURE_2D, 64, 64, 1, RT, {C(GR_FORMAT_ARGB8888)}}, 0},
    };
    // Set before creation and after it: the same skips.
    for (bool before : {false, true}) {
        SCOPED_TRACE(before ? "set before creation" : "set after creation");
        if (before)
            IDxTextureSetLodSkip(m_context, 2);
        // Ids follow the order of the table. The pass with the setting changed after creation runs
        // first, on a fresh fake, so #tex1 to #tex7 match the ids in the log it checks.
        u32 id = 1;
        for (const Case& c : cases)
            Create(id++, c.t);
        if (!before) {
            FakeD3dTakeLog();
            IDxTextureSetLodSkip(m_context, 2);
            // Not the 4 x 4 texture (#tex4), the one without lod or the target.
            EXPECT_EQ(Lines(FakeD3dTakeLog(), {"SetLOD"}),
                      (std::vector<std::string>{"#tex1.SetLOD 2 -> 0", "#tex2.SetLOD 1 -> 0", "#tex3.SetLOD 1 -> 0",
                                                "#tex5.SetLOD 2 -> 0"}));
        }
        id = 1;
        for (const Case& c : cases) {
            const DxTexture* texture = m_context->texArray[id];
            EXPECT_EQ(texture->skip, c.skip) << c.name;
            if (c.t.flags != RT) {
                // What is left after the skip, with the 4/3 for the chain: 64 x 64 at skip 2 is 16
                // * 16 * 4 * 4 / 3 = 1365 bytes, and 8 x 4 is 2 * 1 * 4 * 4 / 3 = 10.
                EXPECT_EQ(texture->memBytes,
                          std::max(1u, c.t.width >> c.skip) * std::max(1u, c.t.height >> c.skip) * 4 * 4 / 3)
                    << c.name;
            }
            IDxTextureDestroyId(m_context, id++);
        }
        EXPECT_EQ(State()->reducedCount, 0u);
        // Back to full detail, so the second pass starts from the same setting as the first.
        IDxTextureSetLodSkip(m_context, 0);
    }
    // The device's side: the levels it was told.
    DxTexture* texture = Create(1, cases[0].t);
    FakeD3dTakeLog();
    IDxTextureSetLodSkip(m_context, 1);
    EXPECT_EQ(Lines(FakeD3dTakeLog(), {"SetLOD"}).size(), 1u);
    // SetLOD returns the value set before, which makes it a way to ask the device what it was
    // told.
    EXPECT_EQ(texture->texture->SetLOD(1), 1u);  // the old skip
    FakeD3dTakeLog();
    IDxTextureSetLodSkip(m_context, 1);  // unchanged: nothing
    EXPECT_EQ(Lines(FakeD3dTakeLog(), {"SetLOD"}).size(), 0u);
}

// Six textures of 256 x 256 with 9 levels, each drawn alone at its own distance.
class Dx9TextureControllerTest : public Dx9TextureTest {
protected:
    static constexpr u32 BUDGET = 0x80000000u;  // 2 GB
    static constexpr u32 COUNT = 6;

    // Each texture counts 256 * 256 * 4 * 4 / 3 = 349525 bytes. That is tiny beside the budget, so
    // the load comes from the numbers passed to Frame().
    void MakeTextures() {
        m_context->textureBudget = BUDGET;
        for (u32 id = 1; id <= COUNT; ++id)
            Create(id, {DDI_TEXTURE_2D, 256, 256, 9, 0, {C(GR_FORMAT_ARGB8888)}});
    }
    // Texture id is drawn at distance id.
    void DrawAll() {
        for (u32 id = 1; id <= COUNT; ++id)
            Draw(id, (float)id);
    }
    // Index 0 is id 1, the nearest texture; the last entry is id 6, the farthest.
    std::vector<u32> Skips() {
        std::vector<u32> skips;
        for (u32 id = 1; id <= COUNT; ++id)
            skips.push_back(m_context->texArray[id]->skip);
        return skips;
    }
    // A frame whose drawing needs `used` bytes beyond its textures.
    void Frame(u32 frameBytes, u32 extraUsed) {
        // The order is fixed: NextFrame clears the byte count, the draws add the textures and
        // record their distances, the extra bytes go on top, and the controller decides last.
        NextFrame();
        DrawAll();
        m_context->usedTextureBytes += extraUsed;
        IDxTextureEndFrame(m_context, frameBytes);
    }
};

TEST_F(Dx9TextureControllerTest, FourStepsDownThenOneUpAfter600Frames) {
    MakeTextures();
    // 1.5 GB of frame is below 7/8 of 2 GB only in 64 bits (in 32 the
    // product wraps to 2 GB and its eighth is 256 MB).
    const u32 frameBytes = 1500000000u;
    // Neither number is over the budget by itself. Together with about 2 million bytes of textures
    // they make some 2.202 billion against 2,147,483,648, so the controller has to add frame and
    // textures.
    const u32 over = 700000000u;
    FakeD3dTakeLog();
    Frame(frameBytes, over);
    // Four steps in one frame and no more, though six textures could still be reduced.
    EXPECT_EQ(Lines(FakeD3dTakeLog(), {"SetLOD"}),
              (std::vector<std::string>{"#tex6.SetLOD 1 -> 0", "#tex5.SetLOD 1 -> 0", "#tex4.SetLOD 1 -> 0",
                                        "#tex3.SetLOD 1 -> 0"}));
    const u32 overFrame = m_context->frameNumber;
    EXPECT_EQ(Skips(), (std::vector<u32>{0, 0, 1, 1, 1, 1}));  // the farthest first
    EXPECT_EQ(State()->lastOverBudgetFrame, overFrame);
    EXPECT_EQ(State()->reducedCount, 4u);
    // 65536 * 4 / 3 = 87381 bytes, down from 349525: one level less is about a quarter.
    EXPECT_EQ(m_context->texArray[6]->memBytes, 128u * 128 * 4 * 4 / 3);

    // Lowest skip first, then the farthest.
    Frame(frameBytes, over);
    // Textures 2 and 1 still have skip 0 and go first, the farther one ahead. The two steps left
    // go to 6 and 5, the farthest of those at skip 1.
    EXPECT_EQ(Lines(FakeD3dTakeLog(), {"SetLOD"}),
              (std::vector<std::string>{"#tex2.SetLOD 1 -> 0", "#tex1.SetLOD 1 -> 0", "#tex6.SetLOD 2 -> 1",
                                        "#tex5.SetLOD 2 -> 1"}));
    const u32 lastOver = m_context->frameNumber;
    EXPECT_EQ(Skips(), (std::vector<u32>{1, 1, 1, 1, 2, 2}));
    // Counts reduced textures and not steps: eight steps have been taken on six textures.
    EXPECT_EQ(State()->reducedCount, 6u);

    // Under budget: nothing for 600 frames after the last overload.
    while (m_context->frameNumber < lastOver + 599)
        Frame(0, 0);
    FakeD3dTakeLog();
    // Exactly 600 frames after the last overload is still too early; the first step back comes in
    // frame 601.
    Frame(0, 0);
    EXPECT_EQ(m_context->frameNumber, lastOver + 600);
    EXPECT_EQ(Skips(), (std::vector<u32>{1, 1, 1, 1, 2, 2}));
    // Then one texture per frame, the highest skip and nearest first.
    Frame(0, 0);
    // Both 5 and 6 are at skip 2, and 5 is the nearer.
    EXPECT_EQ(Skips(), (std::vector<u32>{1, 1, 1, 1, 1, 2}));
    EXPECT_EQ(Lines(FakeD3dTakeLog(), {"SetLOD"}), std::vector<std::string>{"#tex5.SetLOD 1 -> 2"});
    Frame(0, 0);
    EXPECT_EQ(Skips(), (std::vector<u32>{1, 1, 1, 1, 1, 1}));
    Frame(0, 0);
    // With all skips equal the nearest, id 1, comes first and is back at full size, so it leaves
    // the reduced count.
    EXPECT_EQ(Skips(), (std::vector<u32>{0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(State()->reducedCount, 5u);
}

TEST_F(Dx9TextureControllerTest, ControllerStaysIdleOutsideItsWindow) {
    MakeTextures();
    struct Case {
        const char* name;
        u32 budget;
        u32 frameBytes;
        u32 extra;
    };
    // Each case stops at a different check. A budget of 0 turns the controller off. A frame of
    // exactly 7/8, 0x70000000, already counts as too large for textures to help. In the last case
    // the use equals the budget to the byte, 6 * 349525 for the textures plus the rest, and equal
    // is not over.
    const Case cases[] = {
        {"no budget", 0, 0, 0xF0000000u},
        {"frame alone at 7/8 of the budget", BUDGET, BUDGET / 8 * 7, 0x70000000u},
        {"within the budget", BUDGET, 0, BUDGET - 6 * (256 * 256 * 4 * 4 / 3)},
    };
    for (const Case& c : cases) {
        m_context->textureBudget = c.budget;
        Frame(c.frameBytes, c.extra);
        EXPECT_EQ(Skips(), std::vector<u32>(COUNT, 0)) << c.name;
    }
    // Textures that may not change are never candidates.
    m_context->textureBudget = BUDGET;
    S().textures[7] = {DDI_TEXTURE_2D, 256, 256, 9, GR_TEXTURE_SINGLE_LEVEL, {C(GR_FORMAT_ARGB8888)}};
    S().textures[8] = {DDI_TEXTURE_2D, 256, 256, 9, GR_TEXTURE_NO_LOD, {C(GR_FORMAT_ARGB8888)}};
    IDxTextureCreate(m_context, 7);
    IDxTextureCreate(m_context, 8);
    NextFrame();
    // At distance 100 these would be the first to be reduced if they were allowed to be.
    Draw(7, 100.0f);
    Draw(8, 100.0f);
    // The budget plus the bytes of the two textures, so this frame is over.
    m_context->usedTextureBytes += BUDGET;
    IDxTextureEndFrame(m_context, 0);
    EXPECT_EQ(m_context->texArray[7]->skip, 0u);
    EXPECT_EQ(m_context->texArray[8]->skip, 0u);
}

// ---------------------------------------------------------------------------
// Reset and destruction

TEST_F(Dx9TextureTest, ResetReleasesDefaultPoolAndRestoreMakesItAgain) {
    S().textures[1] = {DDI_TEXTURE_2D, 64, 64, 1, DDI_TEXTURE_RENDER_TARGET, {C(GR_FORMAT_ARGB8888)}};
    S().textures[2] = {DDI_TEXTURE_2D, 64, 64, 7, 0, {C(GR_FORMAT_ARGB8888)}};
    IDxTextureCreate(m_context, 1);
    IDxTextureCreate(m_context, 2);
    u32 format = 0, size[2] = {};
    D3dSurface* surface = nullptr;
    // Reading the target back gives it a staging copy, so the release below has two things to
    // drop.
    ASSERT_EQ(IDxTextureGetSurface(m_context, 1, true, true, &format, size, &surface), (u32)DDI_RESULT_OK);
    surface->Release();
    const DxTexture* managed = m_context->texArray[2];
    IDxTextureReleaseAll(m_context, false);
    // Direct3D 9 refuses to reset a device while default pool resources are alive, so this must be
    // zero before a reset.
    EXPECT_EQ(FakeD3dLiveDefaultPool(), 0u);
    EXPECT_EQ(m_context->texArray[1]->texture, nullptr);
    EXPECT_EQ(m_context->texArray[1]->m_bufferStaging, nullptr);
    // Same object and same texture: managed textures are kept by Direct3D through a reset.
    EXPECT_EQ(m_context->texArray[2], managed);
    EXPECT_NE(managed->texture, nullptr);
    u32 dims[2] = {};
    // The size comes from the object, so it can be asked between release and restore. Id 3 has no
    // object yet and gives false.
    EXPECT_TRUE(IDxTextureGetSize(m_context, 1, dims));
    EXPECT_EQ(dims[0], 64u);
    EXPECT_FALSE(IDxTextureGetSize(m_context, 3, dims));

    if (!IDxBindGetD3d())
        GTEST_SKIP() << "the binding has no Direct3D object in this build";
    IDxTextureRestore(m_context);
    ASSERT_NE(m_context->texArray[1], nullptr);
    EXPECT_NE(m_context->texArray[1]->texture, nullptr);
    EXPECT_EQ(m_context->texArray[2], managed);

    // Targets come back largest first, before anything else without its texture.
    S().textures[3] = {DDI_TEXTURE_2D, 16, 16, 1, DDI_TEXTURE_RENDER_TARGET, {C(GR_FORMAT_ARGB8888)}};
    S().textures[4] = {DDI_TEXTURE_2D, 128, 64, 1, DDI_TEXTURE_RENDER_TARGET, {C(GR_FORMAT_ARGB8888)}};
    IDxTextureCreate(m_context, 3);
    IDxTextureCreate(m_context, 4);
    // Now the three targets 1, 3 and 4 are without a texture, created in the order 64 x 64, 16 x
    // 16, 128 x 64.
    IDxTextureReleaseAll(m_context, false);
    FakeD3dTakeLog();
    IDxTextureRestore(m_context);
    // Takes the second word of each creation line, the text between the first and second space,
    // such as 128x64.
    std::vector<std::string> sizes;
    for (const std::string& line : Lines(FakeD3dTakeLog(), {"CreateTexture"}))
        sizes.push_back(line.substr(line.find(' ') + 1, line.find(' ', line.find(' ') + 1) - line.find(' ') - 1));
    EXPECT_EQ(sizes, (std::vector<std::string>{"128x64", "64x64", "16x16"}));
}

TEST_F(Dx9TextureTest, DestroyKeepsTheReducedCount) {
    const DxTexture* texture = Create(1, {DDI_TEXTURE_2D, 64, 64, 7, 0, {C(GR_FORMAT_ARGB8888)}});
    Create(2, {DDI_TEXTURE_2D, 64, 64, 7, 0, {C(GR_FORMAT_ARGB8888)}});
    m_context->textureBudget = 0x80000000u;
    NextFrame();
    Draw(1, 1.0f);
    Draw(2, 2.0f);
    // Set outright after the draws, in place of their sum, to put the frame over the budget.
    m_context->usedTextureBytes = 0xF0000000u;
    IDxTextureEndFrame(m_context, 0);
    // Four steps are allowed in a frame, but each of the two textures takes one: no texture drops
    // two levels at once.
    EXPECT_EQ(texture->skip, 1u);
    EXPECT_EQ(State()->reducedCount, 2u);
    IDxTextureDestroyId(m_context, 1);
    // Destroying a reduced texture must take it off the count, or the count would stay above zero
    // with nothing left to restore.
    EXPECT_EQ(State()->reducedCount, 1u);
    IDxTextureDestroyId(m_context, 1);  // no object: nothing
    // A setting changed while the device is lost counts what stays reduced.
    m_context->devLost = 1;
    // Texture 2 has skip 1, which is now what the setting itself asks for, so it no longer counts
    // as reduced.
    IDxTextureSetLodSkip(m_context, 1);
    EXPECT_EQ(State()->reducedCount, 0u);
    // The setting goes back to 0 while the texture keeps skip 1 on the lost device, so it counts
    // as reduced again.
    IDxTextureSetLodSkip(m_context, 0);
    EXPECT_EQ(State()->reducedCount, 1u);
    IDxTextureDestroyId(m_context, 2);
    EXPECT_EQ(State()->reducedCount, 0u);
}

}  // namespace
