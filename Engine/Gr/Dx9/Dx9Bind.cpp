// The process-wide Direct3D binding: the libraries, the Direct3D object and
// the DXGI factory, held while a device context needs them.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"

#include <cstdlib>

namespace {

struct DxBindState {
    D3d9* d3d;
    D3dModule* d3d9Module;
    DxgiFactory* dxgiFactory;
    D3dModule* dxgiModule;
    u32 refCount;
    // Once DXGI failed to load or to make its factory, it is never tried again.
    u32 dxgiUnavailable;
    bool exitRegistered;
};

DxBindState s_bind;

void BindAtExit() {
    IDxBindDestroy();
}

void BindCreateDxgiFactory() {
    if (!s_bind.dxgiModule && !s_bind.dxgiUnavailable) {
        s_bind.dxgiModule = DxgiLoad();
        if (!s_bind.dxgiModule)
            s_bind.dxgiUnavailable = 1;
    }
    if (!s_bind.dxgiModule || s_bind.dxgiFactory || s_bind.dxgiUnavailable)
        return;
    // A library without the entry point may be a newer one: try again next time.
    FCreateDxgiFactory create = DxgiGetCreateFactory(s_bind.dxgiModule);
    if (!create)
        return;
    DxgiFactory* factory = nullptr;
    if (D3dFailed(create(&factory)) || !factory) {
        s_bind.dxgiUnavailable = 1;
        return;
    }
    s_bind.dxgiFactory = factory;
    s_bind.dxgiUnavailable = 0;
}

bool BindCreate() {
    if (!s_bind.d3d9Module) {
        s_bind.d3d9Module = D3d9Load();
        if (!s_bind.d3d9Module)
            return false;
        // Registered once something is loaded, so it runs before the
        // libraries' own exit work.
        if (!s_bind.exitRegistered) {
            s_bind.exitRegistered = true;
            std::atexit(BindAtExit);
        }
    }
    if (!s_bind.d3d) {
        FDirect3DCreate9 create = D3d9GetCreate(s_bind.d3d9Module);
        if (!create)
            return false;
        s_bind.d3d = create(D3D_SDK_VERSION);
        if (!s_bind.d3d)
            return false;
    }
    BindCreateDxgiFactory();
    IDxEnumAdapters(s_bind.d3d, s_bind.dxgiFactory);
    return true;
}

}  // namespace

bool IDxBindCreate() {
    try {
        return BindCreate();
    } catch (const D3dException&) {
        LogMsgA(LOG_ERROR, "Direct3D9 initialization exception caught");
        // A driver that faulted is left loaded and untouched: releasing it
        // could fault again.
        s_bind.d3d = nullptr;
        s_bind.d3d9Module = nullptr;
        IDxEnumFreeAdapters();
        return false;
    }
}

D3d9* IDxBindGetD3d() {
    if (!s_bind.d3d)
        IDxBindCreate();
    return s_bind.d3d;
}

bool IDxBindAcquire() {
    const bool exists = s_bind.d3d || IDxBindCreate();
    // The matching release comes whether or not creation worked.
    ++s_bind.refCount;
    return exists;
}

void IDxBindRelease() {
    ASSERTMSG(s_bind.refCount, "m_refCount");
    if (--s_bind.refCount == 0)
        IDxBindDestroy();
}

void IDxBindDestroy() {
    IDxEnumFreeAdapters();
    if (s_bind.d3d) {
        s_bind.d3d->Release();
        s_bind.d3d = nullptr;
    }
    if (s_bind.d3d9Module) {
        D3dUnload(s_bind.d3d9Module);
        s_bind.d3d9Module = nullptr;
    }
    if (s_bind.dxgiFactory) {
        s_bind.dxgiFactory->Release();
        s_bind.dxgiFactory = nullptr;
    }
    if (s_bind.dxgiModule) {
        D3dUnload(s_bind.dxgiModule);
        s_bind.dxgiModule = nullptr;
    }
}

u32 IDxBindRefCount() {
    return s_bind.refCount;
}
