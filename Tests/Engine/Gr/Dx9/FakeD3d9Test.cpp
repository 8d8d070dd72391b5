// The scripted Direct3D 9 itself: its scripts, the device rules the back end
// relies on, its pixels and its log.
#include "Fakes/FakeD3d9.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

// The surface caps word as the fake logs it.
std::string CapsText(u32 caps) {
    // Ten characters cover the longest result, "0x" and eight hex digits, so 16 bytes hold it with
    // its terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "0x%x", caps);
    return text;
}

// Starts from a zeroed struct, so the back buffer count, multisampling, flags and presentation
// interval stay 0 unless a test sets them. The automatic depth surface is on, which lets a test
// clear depth and stencil without making a surface first.
D3dPresentParams Windowed(u32 width, u32 height) {
    D3dPresentParams p = {};
    p.backBufferWidth = width;
    p.backBufferHeight = height;
    p.backBufferFormat = D3DFMT_X8R8G8B8;
    p.swapEffect = D3DSWAPEFFECT_DISCARD;
    p.windowed = 1;
    p.enableAutoDepthStencil = 1;
    p.autoDepthStencilFormat = D3DFMT_D24S8;
    return p;
}

// A Direct3D object on one capable adapter, and a device on it.
class FakeD3d9Test : public ::testing::Test {
protected:
    // The reset comes first so that the pushed adapter is number 0 and the only one. Tests rely on
    // both: they pass adapter 0 everywhere and expect GetAdapterCount to give 1.
    void SetUp() override {
        FakeD3dReset();
        FakeD3dGet().adapters.push_back(
            FakeD3dCapableAdapter(0x10DE, 0x0400, FakeD3dDriver(6, 14, 10, 7000), "Fake GPU"));
    }
    // Clears the scripts, the log and whatever a test left alive, so a test that stops at a failed
    // ASSERT does not disturb the next one.
    void TearDown() override { FakeD3dReset(); }

    // Keeps the module as well as the object, because ReleaseAll unloads it last. A test that
    // changes the adapter's script calls this itself before making the device.
    D3d9* MakeD3d() {
        module = D3d9Load();
        EXPECT_TRUE(module);
        d3d = D3d9GetCreate(module)(D3D_SDK_VERSION);
        EXPECT_TRUE(d3d);
        return d3d;
    }
    // Takes the settings by value, since CreateDevice wants a pointer it can write through; the
    // caller's struct stays as it was and can be altered for a later Reset. Expects success, so a
    // test of a refused device calls CreateDevice directly.
    D3dDevice* MakeDevice(D3dPresentParams p = Windowed(64, 32)) {
        if (!d3d)
            MakeD3d();
        EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
                  D3D_OK);
        return device;
    }
    // Goes from the device to the Direct3D object to the module, the reverse of their making.
    // Expecting 0 from each Release doubles as a leak check: a resource still alive holds the
    // device, whose Release then returns more than 0. A test therefore releases its own objects
    // first.
    void ReleaseAll() {
        if (device) {
            EXPECT_EQ(device->Release(), 0u);
        }
        if (d3d) {
            EXPECT_EQ(d3d->Release(), 0u);
        }
        if (module)
            D3dUnload(module);
        // Nulling the pointers lets a second call do nothing and makes MakeDevice start over with
        // a new Direct3D object.
        device = nullptr;
        d3d = nullptr;
        module = nullptr;
    }

    // Null means not made yet; ReleaseAll skips what is null and MakeDevice calls MakeD3d on a
    // null d3d.
    D3dModule* module = nullptr;
    D3d9* d3d = nullptr;
    D3dDevice* device = nullptr;
};

// Reads one pixel of a 32-bit format. Rows are pitch bytes apart, so pixel (3, 3) at pitch 16
// starts at byte 3 * 16 + 3 * 4 = 60. The copy avoids any demand on alignment. Nothing checks the
// range: x and y must lie inside the picture.
u32 Pixel32(const FakeD3dPixels& p, u32 x, u32 y) {
    u32 value;
    std::memcpy(&value, p.bytes.data() + (size_t)y * p.pitch + (size_t)x * 4, 4);
    return value;
}

// Walks each loader through its scripted failures before its success. The script is a live object:
// a field changed between two calls takes effect at the next call, even on a module already
// loaded.
TEST_F(FakeD3d9Test, LibrariesAndCreationFollowTheScript) {
    FakeD3d9& f = FakeD3dGet();
    f.d3d9Library = false;
    EXPECT_EQ(D3d9Load(), nullptr);
    f.d3d9Library = true;

    D3dModule* m = D3d9Load();
    ASSERT_TRUE(m);
    // The load that returned null above did not count; only a successful one does, and D3dUnload
    // takes it back.
    EXPECT_EQ(f.loads, 1u);
    f.create = FakeD3dCreate::Missing;
    EXPECT_EQ(D3d9GetCreate(m), nullptr);
    f.create = FakeD3dCreate::ReturnsNull;
    EXPECT_EQ(D3d9GetCreate(m)(D3D_SDK_VERSION), nullptr);
    f.create = FakeD3dCreate::Throws;
    // The entry point itself is still found here. The exception comes from calling it, unlike
    // Missing, where the lookup gives null.
    EXPECT_THROW(D3d9GetCreate(m)(D3D_SDK_VERSION), D3dException);
    f.create = FakeD3dCreate::Works;
    // The log shows D3D_SDK_VERSION as 32, so 31 is refused even with the script set to Works.
    EXPECT_EQ(D3d9GetCreate(m)(31), nullptr) << "another SDK version";
    D3dUnload(m);
    EXPECT_EQ(f.loads, 0u);

    // DXGI: absent, without its entry, failing, or describing the adapter.
    f.dxgiLibrary = false;
    EXPECT_EQ(DxgiLoad(), nullptr);
    f.dxgiLibrary = true;
    D3dModule* dxgi = DxgiLoad();
    f.dxgiEntry = false;
    EXPECT_EQ(DxgiGetCreateFactory(dxgi), nullptr);
    f.dxgiEntry = true;
    DxgiFactory* factory = nullptr;
    f.dxgiCreateResult = D3D_E_FAIL;
    EXPECT_EQ(DxgiGetCreateFactory(dxgi)(&factory), D3D_E_FAIL);
    f.dxgiCreateResult = D3D_OK;
    ASSERT_EQ(DxgiGetCreateFactory(dxgi)(&factory), D3D_OK);
    // With the 0x10000000 bytes of dedicated memory that the capable adapter already has, this
    // shared figure makes the 0x40000000 checked below.
    f.adapters[0].dxgi.sharedSystemMemory = 0x30000000;
    DxgiAdapter* adapter = nullptr;
    // One adapter is scripted, so index 1 is the first past the end, the code that ends an
    // enumeration.
    EXPECT_EQ(factory->EnumAdapters(1, &adapter), D3DERR_NOTAVAILABLE);
    ASSERT_EQ(factory->EnumAdapters(0, &adapter), D3D_OK);
    DxgiAdapterDesc desc = {};
    ASSERT_EQ(adapter->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.dedicatedVideoMemory + desc.sharedSystemMemory, 0x40000000u);
    EXPECT_EQ(desc.description[0], u'F');
    adapter->Release();
    factory->Release();
    D3dUnload(dxgi);

    // DirectDraw's figure.
    f.ddrawTotal = 0x12345678;
    // The memory figure takes two steps: the created object is only asked for its version 7
    // interface, which answers GetAvailableVidMem. Both are separate references and both are
    // released.
    D3dModule* ddraw = DDrawLoad();
    DDraw* draw = nullptr;
    ASSERT_EQ(DDrawGetCreate(ddraw)(&draw), D3D_OK);
    DDraw7* draw7 = nullptr;
    ASSERT_EQ(draw->QueryDraw7(&draw7), D3D_OK);
    u32 total = 0, free = 0;
    EXPECT_EQ(draw7->GetAvailableVidMem(DDSCAPS_LOCALVIDMEM_3DDEVICE, &total, &free), D3D_OK);
    EXPECT_EQ(total, 0x12345678u);
    draw7->Release();
    draw->Release();
    D3dUnload(ddraw);
    f.versionWord = 0x0A04;
    EXPECT_EQ(D3dGetVersion(), 0x0A04u);

    // Every object made above has been released by now, and the fixture's own pointers were never
    // used, so nothing may be left.
    EXPECT_EQ(FakeD3dLiveObjects(), 0u);
    const std::vector<std::string> log = FakeD3dTakeLog();
    // The fixed positions count every call so far: 0 is the failed load, 1 the good one, 2 the
    // missing entry, 3 and 4 the lookup and the null create, 5 and 6 the lookup and the create
    // that throws. An extra call near the top of this test shifts them.
    EXPECT_EQ(log[0], "D3d9Load -> null");
    EXPECT_EQ(log[5], "D3d9GetCreate -> Direct3DCreate9");
    EXPECT_EQ(log[6], "Direct3DCreate9 32 = EXCEPTION");
    // Later lines are searched for instead of indexed. Sizes are logged in decimal: 805306368 is
    // 0x30000000 and 305419896 is 0x12345678.
    EXPECT_NE(std::find(log.begin(), log.end(), "CreateDXGIFactory = E_FAIL"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "#dxgiad1.GetDesc -> 0x10de:0x0400 268435456 0 805306368"),
              log.end());
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "#ddraw7_1.GetAvailableVidMem " + CapsText(DDSCAPS_LOCALVIDMEM_3DDEVICE) + " -> 305419896"),
              log.end());
}

TEST_F(FakeD3d9Test, TheNextCallsFailOrThrowAsScripted) {
    MakeDevice();
    // Taking the log also empties it, so the exact comparison below starts at the first Present
    // and not at the creation lines.
    FakeD3dTakeLog();
    // Scripts are kept per method name and used up call by call: with a count of 2 the third
    // Present succeeds. Calls to other methods in between do not consume them.
    FakeD3dFailNext("Present", 2, D3DERR_DEVICELOST);
    FakeD3dThrowNext("CreateTexture", 1);
    // GetAdapterCount returns a number and not a result code, so its scripted failure appears as a
    // count of 0 and the code itself is not visible.
    FakeD3dFailNext("GetAdapterCount", 1, D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device->Present(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(), D3D_OK);
    D3dTexture* texture = nullptr;
    EXPECT_THROW(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3dException);
    // The attempt that threw used up no name, so this texture is #tex1 in the log.
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    EXPECT_EQ(d3d->GetAdapterCount(), 0u);
    EXPECT_EQ(d3d->GetAdapterCount(), 1u);
    // A code outside the layer's names is shown as a number.
    FakeD3dFailNext("LockRect", 1, 0x88760999);
    // Left uninitialised on purpose of the check below: a null bits pointer can only come from the
    // failed LockRect having written it.
    D3dLockedRect locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), 0x88760999u);
    EXPECT_EQ(locked.bits, nullptr);
    texture->Release();
    EXPECT_EQ(FakeD3dTakeLog(), (std::vector<std::string>{
                                    "#dev1.Present = DEVICELOST",
                                    "#dev1.Present = DEVICELOST",
                                    "#dev1.Present",
                                    "#dev1.CreateTexture 8x8 1 0x0 A8R8G8B8 MANAGED = EXCEPTION",
                                    "#dev1.CreateTexture 8x8 1 0x0 A8R8G8B8 MANAGED -> #tex1",
                                    "#d3d1.GetAdapterCount -> 0",
                                    "#d3d1.GetAdapterCount -> 1",
                                    "#tex1.LockRect 0 whole 0x0 = 0x88760999",
                                    "#tex1.Release -> 0",
                                }));
    ReleaseAll();
    EXPECT_EQ(FakeD3dLiveObjects(), 0u);
}

TEST_F(FakeD3d9Test, ResetFailsWhileADefaultPoolResourceLives) {
    MakeDevice();
    // One kind of resource and whether it must stand in the way of a Reset. The maker returns the
    // common base, so that the loop can release any kind the same way.
    struct Case {
        const char* what;
        bool blocks;
        std::function<D3dUnknown*(D3dDevice*)> make;
    };
    // Makers ignore the result code; a failed creation leaves the pointer null and the loop's
    // ASSERT catches it. Both sides are covered: eight kinds that block and four that do not.
    const Case cases[] = {
        {"default texture", true,
         [](D3dDevice* d) {
             D3dTexture* t = nullptr;
             d->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t);
             return (D3dUnknown*)t;
         }},
        {"render-target texture", true,
         [](D3dDevice* d) {
             D3dTexture* t = nullptr;
             d->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t);
             return (D3dUnknown*)t;
         }},
        {"default cube", true,
         [](D3dDevice* d) {
             D3dCubeTexture* t = nullptr;
             d->CreateCubeTexture(8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t);
             return (D3dUnknown*)t;
         }},
        {"default vertex buffer", true,
         [](D3dDevice* d) {
             D3dVertexBuffer* b = nullptr;
             d->CreateVertexBuffer(64, 0x208, 0, D3DPOOL_DEFAULT, &b);
             return (D3dUnknown*)b;
         }},
        {"default index buffer", true,
         [](D3dDevice* d) {
             D3dIndexBuffer* b = nullptr;
             d->CreateIndexBuffer(64, 0x208, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &b);
             return (D3dUnknown*)b;
         }},
        {"render target", true,
         [](D3dDevice* d) {
             D3dSurface* s = nullptr;
             // This call has no pool argument, yet the surface counts as a default-pool one. The
             // same goes for the depth surface in the next case.
             d->CreateRenderTarget(8, 8, D3DFMT_X8R8G8B8, 0, 0, 0, &s);
             return (D3dUnknown*)s;
         }},
        {"depth surface", true,
         [](D3dDevice* d) {
             D3dSurface* s = nullptr;
             d->CreateDepthStencilSurface(8, 8, D3DFMT_D16, 0, 0, 1, &s);
             return (D3dUnknown*)s;
         }},
        {"default offscreen surface", true,
         [](D3dDevice* d) {
             D3dSurface* s = nullptr;
             d->CreateOffscreenPlainSurface(8, 8, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &s);
             return (D3dUnknown*)s;
         }},
        {"managed texture", false,
         [](D3dDevice* d) {
             D3dTexture* t = nullptr;
             d->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t);
             return (D3dUnknown*)t;
         }},
        {"system-memory surface", false,
         [](D3dDevice* d) {
             D3dSurface* s = nullptr;
             d->CreateOffscreenPlainSurface(8, 8, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &s);
             return (D3dUnknown*)s;
         }},
        {"managed vertex buffer", false,
         [](D3dDevice* d) {
             D3dVertexBuffer* b = nullptr;
             d->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &b);
             return (D3dUnknown*)b;
         }},
        {"held back buffer", false,
         [](D3dDevice* d) {
             D3dSurface* s = nullptr;
             // The back buffer belongs to the device, so a held reference is not counted as a
             // default-pool resource and does not block the Reset.
             d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &s);
             return (D3dUnknown*)s;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        D3dUnknown* object = c.make(device);
        ASSERT_TRUE(object);
        // Checked before the Reset, so a wrong count is told apart from a wrong decision. Each
        // pass releases its object, which is why the count is never above 1.
        EXPECT_EQ(FakeD3dLiveDefaultPool(), c.blocks ? 1u : 0u);
        D3dPresentParams p = Windowed(96, 48);
        EXPECT_EQ(device->Reset(&p), c.blocks ? D3DERR_INVALIDCALL : D3D_OK);
        // For the held back buffer the Reset has already replaced the device's buffer, so the
        // caller's reference is the last one here too.
        EXPECT_EQ(object->Release(), 0u);
        // The same settings now pass, which shows that a refused Reset leaves the device usable
        // and that the released object was the only obstacle.
        EXPECT_EQ(device->Reset(&p), D3D_OK);
    }
    // The back buffer and the depth surface follow the settings.
    D3dPresentParams p = Windowed(40, 20);
    p.autoDepthStencilFormat = D3DFMT_D16;
    ASSERT_EQ(device->Reset(&p), D3D_OK);
    D3dSurface* surface = nullptr;
    D3dSurfaceDesc desc;
    ASSERT_EQ(device->GetDepthStencilSurface(&surface), D3D_OK);
    surface->GetDesc(&desc);
    EXPECT_EQ(desc.format, (u32)D3DFMT_D16);
    EXPECT_EQ(desc.width, 40u);
    // GetDepthStencilSurface hands out a reference that the caller owns, so it must go back before
    // ReleaseAll expects a clean device.
    surface->Release();
    EXPECT_EQ(FakeD3dBackBuffer().width, 40u);
    EXPECT_EQ(FakeD3dBackBuffer().height, 20u);
    ReleaseAll();
    EXPECT_EQ(FakeD3dLiveObjects(), 0u);
}

TEST_F(FakeD3d9Test, AQualityAtOrAboveTheAdaptersCountIsRefused) {
    // With the list empty no plain sample count is supported, so types 2 and 4 below fail whatever
    // their quality. Only the non-maskable type is left, with three levels: qualities 0, 1 and 2.
    FakeD3dGet().adapters[0].multiSampleTypes.clear();
    FakeD3dGet().adapters[0].nonMaskableQualities = 3;
    MakeD3d();
    u32 levels = 0;
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DMULTISAMPLE_NONMASKABLE,
                                              &levels),
              D3D_OK);
    EXPECT_EQ(levels, 3u);
    // The pointer for the level count is optional, and null is passed here.
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, 2, nullptr), D3DERR_NOTAVAILABLE);

    D3dPresentParams p = Windowed(32, 32);
    p.multiSampleType = D3DMULTISAMPLE_NONMASKABLE;
    // A count of 3 makes 2 the highest quality, so this is the first value refused. The same bound
    // is then tried on the device, on Reset, on a render target and on a depth surface.
    p.multiSampleQuality = 3;
    D3dDevice* refused = nullptr;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &refused),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(refused, nullptr);
    p.multiSampleQuality = 2;
    // Reuses the Direct3D object made above, since MakeDevice only creates one when there is none.
    MakeDevice(p);
    p.multiSampleQuality = 3;
    EXPECT_EQ(device->Reset(&p), D3DERR_INVALIDCALL);
    D3dSurface* s = nullptr;
    EXPECT_EQ(device->CreateRenderTarget(8, 8, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONMASKABLE, 3, 0, &s),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateDepthStencilSurface(8, 8, D3DFMT_D24S8, D3DMULTISAMPLE_NONMASKABLE, 3, 1, &s),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateRenderTarget(8, 8, D3DFMT_X8R8G8B8, 4, 0, 0, &s), D3DERR_INVALIDCALL) << "no 4 samples";
    ASSERT_EQ(device->CreateDepthStencilSurface(8, 8, D3DFMT_D24S8, D3DMULTISAMPLE_NONMASKABLE, 2, 1, &s), D3D_OK);
    s->Release();
    ReleaseAll();
}

// Sizes carry no padding: pitch is exactly the bytes of one row of pixels or blocks, so a test can
// compute where any byte lies.
TEST_F(FakeD3d9Test, LockedLevelsAreExactSize) {
    MakeDevice();
    // For block formats, rows counts rows of 4x4 blocks and not of pixels.
    struct Case {
        u32 format, width, height, level;
        u32 pitch, rows;
    };
    // Each level halves the size, rounded down and at least 1, and blocks round up. 5x3 at level 1
    // is 2x1, so 2 * 4 = 8 bytes in one row. 10x6 in DXT1 is 3 by 2 blocks of 8 bytes, so pitch
    // 24; DXT5 has 16-byte blocks, so 48. At level 2 it is 2x1, still one whole block.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, 5, 3, 0, 20, 3}, {D3DFMT_A8R8G8B8, 5, 3, 1, 8, 1}, {D3DFMT_R5G6B5, 7, 2, 0, 14, 2},
        {D3DFMT_L8, 3, 3, 0, 3, 3},        {D3DFMT_DXT1, 10, 6, 0, 24, 2},   {D3DFMT_DXT5, 10, 6, 0, 48, 2},
        {D3DFMT_DXT1, 10, 6, 2, 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.width << "x" << c.height << " level " << c.level);
        D3dTexture* t = nullptr;
        // A level count of 0 asks for the full chain, which is what makes levels 1 and 2 exist.
        ASSERT_EQ(device->CreateTexture(c.width, c.height, 0, 0, c.format, D3DPOOL_MANAGED, &t), D3D_OK);
        D3dLockedRect locked;
        ASSERT_EQ(t->LockRect(c.level, &locked, nullptr, 0), D3D_OK);
        EXPECT_EQ((u32)locked.pitch, c.pitch);
        D3dLockedRect again;
        // The refused second lock must leave the first one valid, because the fill below still
        // writes through it. It gets its own struct so that the first pointer is not overwritten.
        EXPECT_EQ(t->LockRect(c.level, &again, nullptr, 0), D3DERR_INVALIDCALL) << "locked twice";
        std::memset(locked.bits, 0xAB, (size_t)c.pitch * c.rows);
        EXPECT_EQ(t->UnlockRect(c.level), D3D_OK);
        const FakeD3dPixels pixels = FakeD3dTexturePixels(t, 0, c.level);
        EXPECT_EQ(pixels.bytes.size(), (size_t)c.pitch * c.rows);
        // The very last byte shows that the whole locked range reached the texture, not just its
        // start.
        EXPECT_EQ(pixels.bytes.back(), 0xAB);
        t->Release();
    }
    // Cube faces lock level by level.
    D3dCubeTexture* cube = nullptr;
    // An edge of 8 gives levels of 8, 4, 2 and 1. Level 1 is 4x4 pixels of 4 bytes: pitch 16, 64
    // bytes in all, and element 15 is pixel (3, 3).
    ASSERT_EQ(device->CreateCubeTexture(8, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
    EXPECT_EQ(cube->GetLevelCount(), 4u);
    D3dLockedRect face;
    ASSERT_EQ(cube->LockRect(5, 1, &face, nullptr, 0), D3D_OK);
    EXPECT_EQ(face.pitch, 16);
    static_cast<u32*>(face.bits)[15] = 0x01020304;
    // Faces run from 0 to 5. The call reuses the struct, so the pixel had to be written before it.
    EXPECT_EQ(cube->LockRect(6, 0, &face, nullptr, 0), D3DERR_INVALIDCALL);
    cube->UnlockRect(5, 1);
    const FakeD3dPixels facePixels = FakeD3dTexturePixels(cube, 5, 1);
    EXPECT_EQ(facePixels.bytes.size(), 64u);
    EXPECT_EQ(Pixel32(facePixels, 3, 3), 0x01020304u);
    cube->Release();

    // Targets and non-dynamic default-pool textures do not lock.
    D3dTexture* target = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target), D3D_OK);
    D3dLockedRect locked;
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    target->Release();

    // A buffer lock hands out the locked range, written back at the unlock.
    D3dVertexBuffer* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &vb), D3D_OK);
    void* data = nullptr;
    // 60 + 8 is 68, past the 64 bytes. The refusal leaves the buffer unlocked, so the next Lock
    // can succeed.
    EXPECT_EQ(vb->Lock(60, 8, &data, 0), D3DERR_INVALIDCALL) << "past the end";
    ASSERT_EQ(vb->Lock(16, 8, &data, D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK), D3D_OK);
    std::memset(data, 7, 8);
    EXPECT_EQ(vb->Unlock(), D3D_OK);
    // The first Unlock ended the lock; one without a lock is an error.
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
    vb->Release();
    D3dIndexBuffer* ib = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
    EXPECT_EQ(ib->Lock(0, 0, &data, D3DLOCK_DISCARD), D3DERR_INVALIDCALL) << "discard needs a dynamic buffer";
    ib->Release();
    ReleaseAll();
}

TEST_F(FakeD3d9Test, MemoryPastTheDevicesIsRefused) {
    MakeDevice();
    D3dTexture* t = nullptr;
    // The top level alone is 8192 * 8192 * 4 bytes, 256 MB, and the full chain adds about a third.
    // The same size in system memory fails with a different code, which a caller can use to tell
    // the two shortages apart.
    EXPECT_EQ(device->CreateTexture(8192, 8192, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(device->CreateTexture(8192, 8192, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &t), D3D_E_OUTOFMEMORY);
    // One more than 16384. At 4 rows the texture is small, so it is the width that is refused,
    // with the code for a bad argument and not for lack of memory.
    EXPECT_EQ(device->CreateTexture(16385, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
    // 192 MB fit; the next 128 MB do not until they are given back.
    D3dTexture* big = nullptr;
    // Two bytes a pixel make this 128 MB, and the vertex buffer below adds 64 MB.
    ASSERT_EQ(device->CreateTexture(8192, 8192, 1, 0, D3DFMT_A8L8, D3DPOOL_MANAGED, &big), D3D_OK);
    D3dVertexBuffer* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64u << 20, 0, 0, D3DPOOL_MANAGED, &vb), D3D_OK);
    EXPECT_EQ(device->CreateTexture(8192, 8192, 1, 0, D3DFMT_A8L8, D3DPOOL_MANAGED, &t), D3DERR_OUTOFVIDEOMEMORY);
    // Leaves only the 64 MB buffer, so the same request now comes to 192 MB again and passes.
    big->Release();
    ASSERT_EQ(device->CreateTexture(8192, 8192, 1, 0, D3DFMT_A8L8, D3DPOOL_MANAGED, &t), D3D_OK);
    t->Release();
    vb->Release();
    ReleaseAll();
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(FakeD3d9Test, AWritePastALockIsAHeapOverrun) {
    MakeDevice();
    D3dVertexBuffer* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(256, 0x208, 0, D3DPOOL_DEFAULT, &vb), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(16, 8, &data, 0), D3D_OK);
    // The locked range is a heap block of its own, 8 bytes long, so byte 8 is already outside
    // although the buffer has 256. EXPECT_DEATH runs the write in a child process; the lock in
    // this process stays open and is ended below. The volatile access keeps the write from being
    // optimised away.
    EXPECT_DEATH(static_cast<volatile u8*>(data)[8] = 1, "heap-buffer-overflow");
    vb->Unlock();
    D3dTexture* t = nullptr;
    // 3x3 pixels round up to a single DXT1 block, so the whole level is 8 bytes.
    ASSERT_EQ(device->CreateTexture(3, 3, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &t), D3D_OK);
    D3dLockedRect locked;
    ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_DEATH(static_cast<volatile u8*>(locked.bits)[8] = 1, "heap-buffer-overflow") << "one 8-byte block";
    t->UnlockRect(0);
    t->Release();
    vb->Release();
    ReleaseAll();
}
#endif

TEST_F(FakeD3d9Test, LogLinesNameObjectsAndArguments) {
    // The log is not emptied after the device is made, so the expected lines begin with the load
    // of the library.
    D3dPresentParams p = Windowed(640, 480);
    p.flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    p.presentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    MakeDevice(p);
    D3dTexture* t = nullptr;
    ASSERT_EQ(device->CreateTexture(256, 128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t), D3D_OK);
    D3dSurface* s = nullptr;
    ASSERT_EQ(t->GetSurfaceLevel(0, &s), D3D_OK);
    device->SetRenderTarget(0, s);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // 300 fits the 640-wide back buffer but not the 256-wide texture that is now the target, so
    // the INVALIDCALL in the log shows that the viewport is checked against the current render
    // target.
    const D3dViewport viewport = {0, 0, 300, 100, 0, 1};
    device->SetViewport(&viewport);
    // The surface is still the render target, yet its Release and then the texture's both log 0:
    // being bound does not add to the count that Release reports.
    s->Release();
    t->Release();
    D3dVertexBuffer* vb = nullptr;
    device->CreateVertexBuffer(0x40000, 0x218, 0, D3DPOOL_SYSTEMMEM, &vb);
    void* data;
    // The two flags are logged as one combined word, 0x2800. Offsets and sizes are in decimal.
    vb->Lock(0, 64, &data, D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK);
    vb->Unlock();
    vb->Release();
    // Offsets follow the sizes: three floats take bytes 0 to 11 and the colour 12 to 15, so the
    // texture coordinates begin at 16. The usage index is logged behind the usage, hence
    // TEXCOORD1, and the end marker is not logged.
    const D3dVertexElement elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                         {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                         {0, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
                                         D3DDECL_END};
    D3dVertexDeclaration* decl = nullptr;
    device->CreateVertexDeclaration(elements, &decl);
    decl->Release();
    // Changes the settings the device was made with. The presentation interval is left alone, so
    // it appears in the Reset line as before. The render-target texture had to be released by now
    // or the Reset would be refused.
    p.backBufferWidth = 800;
    p.backBufferHeight = 600;
    p.windowed = 0;
    p.fullScreenRefreshRate = 60;
    p.autoDepthStencilFormat = D3DFMT_D16;
    p.multiSampleType = 4;
    p.flags = 0;
    device->Reset(&p);
    EXPECT_EQ(FakeD3dTakeLog(),
              (std::vector<std::string>{
                  "D3d9Load -> d3d9",
                  "D3d9GetCreate -> Direct3DCreate9",
                  "Direct3DCreate9 32 -> #d3d1",
                  "#d3d1.CreateDevice 0 HAL null 0x40 {640x480 X8R8G8B8 count=0 ms=0 q=0 swap=1 wnd=null windowed=1 "
                  "autoDepth=1 D24S8 flags=0x1 refresh=0 interval=0x80000000} -> #dev1",
                  "#dev1.CreateTexture 256x128 1 0x1 A8R8G8B8 DEFAULT -> #tex1",
                  "#tex1.GetSurfaceLevel 0 -> #surf3",
                  "#dev1.SetRenderTarget 0 #surf3",
                  "#dev1.SetRenderState ZFUNC 0x4",
                  "#dev1.SetViewport 0 0 300 100 0 1 = INVALIDCALL",
                  "#surf3.Release -> 0",
                  "#tex1.Release -> 0",
                  "#dev1.CreateVertexBuffer 262144 0x218 0x0 SYSTEMMEM -> #vb1",
                  "#vb1.Lock 0 64 0x2800",
                  "#vb1.Unlock",
                  "#vb1.Release -> 0",
                  "#dev1.CreateVertexDeclaration POSITION0 @0:FLOAT3 COLOR0 @12:D3DCOLOR TEXCOORD1 @16:FLOAT2 -> #decl1",
                  "#decl1.Release -> 0",
                  "#dev1.Reset {800x600 X8R8G8B8 count=0 ms=4 q=0 swap=1 wnd=null windowed=0 autoDepth=1 D16 flags=0x0 "
                  "refresh=60 interval=0x80000000}",
              }));
    ReleaseAll();
}

TEST_F(FakeD3d9Test, ClearAndTheCopiesMovePixels) {
    MakeDevice(Windowed(16, 8));
    // Depth and stencil can be cleared along with the colour because the device has its automatic
    // D24S8 surface.
    ASSERT_EQ(device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF204060, 1.0f, 0), D3D_OK);
    // The far corner of the 16x8 buffer, so the clear must have reached every row and the full
    // width. The top byte is kept as given although the format has no alpha.
    EXPECT_EQ(Pixel32(FakeD3dBackBuffer(), 15, 7), 0xFF204060u);

    // Back buffer to system memory.
    D3dSurface* back = nullptr;
    D3dSurface* read = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // GetRenderTargetData does not scale, so the destination has the size and format of the back
    // buffer.
    ASSERT_EQ(device->CreateOffscreenPlainSurface(16, 8, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &read), D3D_OK);
    ASSERT_EQ(device->GetRenderTargetData(back, read), D3D_OK);
    D3dLockedRect locked;
    ASSERT_EQ(read->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<const u32*>(locked.bits)[0], 0xFF204060u);
    read->UnlockRect();

    // Back buffer into a render-target texture of another size: the whole of one to the whole of the other.
    D3dTexture* target = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target), D3D_OK);
    D3dSurface* level = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(device->StretchRect(back, nullptr, level, nullptr, D3DTEXF_NONE), D3D_OK);
    EXPECT_EQ(Pixel32(FakeD3dTexturePixels(target, 0, 0), 7, 3), 0xFF204060u);
    // Render into the texture and read it back; the back buffer keeps its colour.
    ASSERT_EQ(device->SetRenderTarget(0, level), D3D_OK);
    // Without this the depth clear below would find a surface and succeed.
    ASSERT_EQ(device->SetDepthStencilSurface(nullptr), D3D_OK);
    ASSERT_EQ(device->Clear(D3DCLEAR_TARGET, 0x80102030, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Clear(D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL) << "no depth surface";
    EXPECT_EQ(Pixel32(FakeD3dSurfacePixels(level), 0, 0), 0x80102030u);
    EXPECT_EQ(Pixel32(FakeD3dBackBuffer(), 0, 0), 0xFF204060u);
    EXPECT_EQ(device->GetRenderTargetData(level, read), D3DERR_INVALIDCALL) << "another size";
    EXPECT_EQ(device->StretchRect(read, nullptr, level, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL)
        << "from system memory";
    // A 16-bit target stretched into the 32-bit texture converts.
    D3dSurface* rt16 = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(2, 2, D3DFMT_R5G6B5, 0, 0, 0, &rt16), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, rt16), D3D_OK);
    ASSERT_EQ(device->Clear(D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->StretchRect(rt16, nullptr, level, nullptr, D3DTEXF_POINT), D3D_OK);
    // Five and six bits lose precision. Blue 0x60 becomes 12 of 31, and 12 * 255 / 31 is 98, or
    // 0x62. Red 0x20 becomes 4 of 31 and green 0x40 becomes 16 of 63; both come back to their old
    // values when rounded down. Alpha, which the 16-bit format lacks, reads as 0xFF.
    EXPECT_EQ(Pixel32(FakeD3dSurfacePixels(level), 7, 3), 0xFF204062u);
    rt16->Release();

    // System memory into the default pool, every level.
    D3dTexture* staging = nullptr;
    D3dTexture* dest = nullptr;
    // A 4x4 texture has three levels, 4, 2 and 1, which the loop below marks with 0x11111111,
    // 0x22222222 and 0x33333333.
    ASSERT_EQ(device->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &staging), D3D_OK);
    ASSERT_EQ(device->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &dest), D3D_OK);
    for (u32 i = 0; i < 3; ++i) {
        ASSERT_EQ(staging->LockRect(i, &locked, nullptr, 0), D3D_OK);
        static_cast<u32*>(locked.bits)[0] = 0x11111111u * (i + 1);
        staging->UnlockRect(i);
    }
    ASSERT_EQ(device->UpdateTexture(staging, dest), D3D_OK);
    // The last level is the one a copy of the top level alone would miss.
    EXPECT_EQ(Pixel32(FakeD3dTexturePixels(dest, 0, 2), 0, 0), 0x33333333u);
    // The copy goes one way only, from system memory to the default pool.
    EXPECT_EQ(device->UpdateTexture(dest, staging), D3DERR_INVALIDCALL);

    for (D3dUnknown* object : std::initializer_list<D3dUnknown*>{back, read, level, target, staging, dest})
        object->Release();
    ReleaseAll();
    EXPECT_EQ(FakeD3dLiveObjects(), 0u);
}

TEST_F(FakeD3d9Test, ShaderBytecodeNeedsItsVersionAndEndTokens) {
    MakeDevice();
    // The word count is kept apart from the vector, so a case can announce fewer words than it
    // holds.
    struct Case {
        const char* what;
        std::vector<u32> code;
        u32 words;
        bool vertexOk, pixelOk;
    };
    // The first word marks the kind, 0xFFFE in its upper half for vertex and 0xFFFF for pixel
    // shaders, and 0x0000FFFF ends the code. The fourth case has an end token, but as word 3 of an
    // announced 2.
    const Case cases[] = {
        {"vertex shader", {0xFFFE0300, 0x1, 0x0000FFFF}, 3, true, false},
        {"pixel shader", {0xFFFF0200, 0x1, 0x0000FFFF}, 3, false, true},
        {"no version token", {0x00000300, 0x1, 0x0000FFFF}, 3, false, false},
        {"end token past the count", {0xFFFE0300, 0x1, 0x0000FFFF}, 2, false, false},
        {"no end token", {0xFFFF0200, 0x1, 0x2}, 3, false, false},
        {"version only", {0xFFFE0300}, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        D3dVertexShader* vs = nullptr;
        D3dPixelShader* ps = nullptr;
        // Every case goes to both creators, so valid code of one kind is also shown to be refused
        // as the other.
        EXPECT_EQ(device->CreateVertexShader(c.code.data(), c.words, &vs), c.vertexOk ? D3D_OK : D3DERR_INVALIDCALL);
        EXPECT_EQ(device->CreatePixelShader(c.code.data(), c.words, &ps), c.pixelOk ? D3D_OK : D3DERR_INVALIDCALL);
        // A refusal must leave the pointer null, since callers may decide by it whether there is
        // something to release.
        EXPECT_EQ(vs != nullptr, c.vertexOk);
        EXPECT_EQ(ps != nullptr, c.pixelOk);
        if (vs)
            vs->Release();
        if (ps)
            ps->Release();
    }
    ReleaseAll();
    EXPECT_EQ(FakeD3dLiveObjects(), 0u);
}

// Runs without the fixture, as no adapter or device is involved, so it resets the fake itself at
// both ends.
TEST(FakeD3d9Text, RowsAreRedCellsClippedToTheBuffer) {
    FakeD3dReset();
    // Filled with a value that is neither red nor black, so a pixel the call fails to write would
    // show.
    std::vector<u32> pixels(12 * 20, 0x12345678);
    const char16_t* rows[] = {u"AB", u"C"};
    ASSERT_TRUE(D3dGdiTextRows(rows, 2, 12, 20, pixels.data()));
    // Captures the vector by reference, so it also reads the result of the second call below.
    auto at = [&](u32 x, u32 y) { return pixels[y * 12 + x]; };
    EXPECT_EQ(at(0, 0), 0x00FF0000u);
    // A character cell is 8 wide and 16 high. The second would span x 8 to 15 and is cut at 11;
    // row 1 starts at y 16 and is cut at 19.
    EXPECT_EQ(at(11, 15), 0x00FF0000u) << "the second cell, clipped at x 12";
    EXPECT_EQ(at(7, 16), 0x00FF0000u);
    EXPECT_EQ(at(8, 16), 0u) << "row 1 has one character";
    EXPECT_EQ(at(0, 19), 0x00FF0000u) << "row 1, clipped at y 20";
    ASSERT_EQ(FakeD3dGet().textRows.size(), 1u);
    EXPECT_EQ(FakeD3dGet().textRows[0], (std::vector<std::u16string>{u"AB", u"C"}));

    FakeD3dGet().gdiWorks = false;
    // A failure still blackens the buffer and logs its line, but the rows are not recorded, so the
    // recorded count stays at 1.
    EXPECT_FALSE(D3dGdiTextRows(rows, 2, 12, 20, pixels.data()));
    EXPECT_EQ(at(0, 0), 0u) << "black";
    EXPECT_EQ(FakeD3dGet().textRows.size(), 1u);
    EXPECT_EQ(FakeD3dTakeLog().back(), "D3dGdiTextRows 2 12x20 \"AB\" \"C\" -> false");
    FakeD3dReset();
}

TEST_F(FakeD3d9Test, DrawsAreCheckedAndRecorded) {
    MakeDevice();
    D3dVertexBuffer* vb = nullptr;
    D3dIndexBuffer* ib = nullptr;
    // Four vertices of three floats, 12 bytes each, so the valid vertex numbers are 0 to 3.
    ASSERT_EQ(device->CreateVertexBuffer(12 * 4, 0x208, 0, D3DPOOL_DEFAULT, &vb), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(12, 0x208, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(ib->Lock(0, 12, &data, D3DLOCK_DISCARD), D3D_OK);
    // Two triangles, of which only the second reaches vertex 4, one past the buffer. Drawing one
    // triangle is therefore fine and drawing two is refused.
    const u16 indices[6] = {0, 1, 2, 2, 1, 4};
    std::memcpy(data, indices, sizeof(indices));
    ib->Unlock();
    device->SetFVF(D3DFVF_XYZ);
    device->SetStreamSource(0, vb, 0, 12);
    device->SetIndices(ib);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1), D3DERR_INVALIDCALL) << "no scene";
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1), D3D_OK);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL) << "index 4";
    // The first argument after the type is added to each index, so the vertices 0 to 3 of the draw
    // become 1 to 4.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 1), D3DERR_INVALIDCALL) << "past the VB";
    // A strip of two triangles uses 2 + 2 = 4 vertices, exactly the buffer; starting at 1 runs
    // over.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2), D3DERR_INVALIDCALL);

    D3dTexture* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    device->SetTexture(0, texture);
    device->SetRenderState(D3DRS_ZENABLE, 1);
    EXPECT_EQ(FakeD3dBoundTexture(0), texture);
    EXPECT_EQ(FakeD3dRenderState(D3DRS_ZENABLE), 1u);
    // Two vertices of five 4-byte values, which gives the stride of 20 and the 40 bytes recorded.
    const float line[2][5] = {{0, 0, 0, 1, 0}, {4, 4, 0, 1, 0}};
    device->SetFVF(0x44);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, 20), D3D_OK);
    // This draw passed earlier. Drawing from user memory unsets stream 0, so code that mixes the
    // two has to set its stream again.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL) << "stream 0 was left";
    device->EndScene();
    // Two buffer draws succeeded as well, but only the draw from user memory is recorded here,
    // with a copy of its vertices.
    ASSERT_EQ(FakeD3dUpDraws().size(), 1u);
    const FakeD3dUpDraw& up = FakeD3dUpDraws()[0];
    EXPECT_EQ(up.fvf, 0x44u);
    EXPECT_EQ(up.texture, "#tex1");
    EXPECT_EQ(up.vertices.size(), 40u);
    EXPECT_EQ(std::memcmp(up.vertices.data(), line, 40), 0);

    // A released texture leaves its stage.
    texture->Release();
    EXPECT_EQ(FakeD3dBoundTexture(0), nullptr);
    vb->Release();
    ib->Release();
    ReleaseAll();
    EXPECT_EQ(FakeD3dLiveObjects(), 0u);
}

TEST_F(FakeD3d9Test, ReferencesAreRealAndLeaksShow) {
    MakeDevice();
    D3dTexture* texture = nullptr;
    // Two levels, so level 1 exists and is 4 pixels wide.
    ASSERT_EQ(device->CreateTexture(8, 8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3dSurface* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(1, &level), D3D_OK);
    const std::string levelName = FakeD3dName(level);
    EXPECT_EQ(texture->Release(), 1u) << "the level holds its texture";
    D3dSurfaceDesc desc;
    ASSERT_EQ(level->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.width, 4u);
    // Frees the level and, as its last holder, the texture; the live count of 2 below shows that
    // neither remains.
    EXPECT_EQ(level->Release(), 0u);
    // Looks up a pointer whose object is gone. The fake answers with a fixed name, so a log or a
    // check can mention a dead object.
    EXPECT_EQ(FakeD3dName(level), "#stale");
    EXPECT_EQ(FakeD3dLiveObjects(), 2u) << "the Direct3D object and the device";

    // A back buffer held across a Reset outlives it and shows as live.
    D3dSurface* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // Still 2: a back buffer is not counted while the device owns it. After the Reset the device
    // has a new one, and the old one is counted until its holder lets go.
    EXPECT_EQ(FakeD3dLiveObjects(), 2u);
    D3dPresentParams p = Windowed(16, 16);
    ASSERT_EQ(device->Reset(&p), D3D_OK);
    EXPECT_EQ(FakeD3dLiveObjects(), 3u);
    EXPECT_NE(FakeD3dName(back), FakeD3dName(nullptr));
    EXPECT_EQ(back->Release(), 0u);
    EXPECT_EQ(FakeD3dLiveObjects(), 2u);

    // A leaked buffer keeps the device; FakeD3dReset frees it all.
    D3dVertexBuffer* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, &vb), D3D_OK);
    // The buffer holds the device, so its Release returns 1 and all three objects, the buffer, the
    // device and the Direct3D object, remain.
    EXPECT_EQ(device->Release(), 1u);
    EXPECT_EQ(FakeD3dLiveObjects(), 3u);
    EXPECT_EQ(FakeD3dName(vb), "#vb1");
    // The fixture's pointers dangle from here on, so this test must not end with ReleaseAll.
    FakeD3dReset();
    EXPECT_EQ(FakeD3dLiveObjects(), 0u);
}

TEST_F(FakeD3d9Test, CountingModeKeepsOnlyCounts) {
    MakeDevice();
    FakeD3dTakeLog();
    // From here calls are counted without log lines or copies of vertices, so a long loop does not
    // pile up memory.
    FakeD3dGet().countingOnly = true;
    const float constants[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    device->SetFVF(D3DFVF_XYZ);
    device->BeginScene();
    for (u32 i = 0; i < 1000; ++i) {
        // The last argument counts registers of four floats, so 2 uses all eight values.
        device->SetVertexShaderConstantF(0, constants, 2);
        device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, constants, 16);
    }
    device->EndScene();
    EXPECT_TRUE(FakeD3dTakeLog().empty());
    EXPECT_TRUE(FakeD3dUpDraws().empty());
    const FakeD3dCounts& counts = FakeD3dGet().counts;
    EXPECT_EQ(counts["DrawPrimitiveUP"], 1000u);
    EXPECT_EQ(counts["SetVertexShaderConstantF"], 1000u);
    // The device was made before counting mode was turned on, so counts are kept in both modes,
    // and taking the log does not clear them.
    EXPECT_EQ(counts.ByName().at("CreateDevice"), 1u);
    // A method that was never called reads as 0.
    EXPECT_EQ(counts["Reset"], 0u);

    // Logging again: constants with their values.
    FakeD3dGet().countingOnly = false;
    // The line gives the first register, the register count and then the eight values.
    device->SetVertexShaderConstantF(4, constants, 2);
    EXPECT_EQ(FakeD3dTakeLog(), std::vector<std::string>{"#dev1.SetVertexShaderConstantF 4 2 1 2 3 4 5 6 7 8"});
    ReleaseAll();
}

}  // namespace
