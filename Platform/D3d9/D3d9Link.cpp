// Direct3D 9 as this system has it: not available. No library loads, so the
// back end reports Direct3D absent and no interface is ever made.
#include "Base/Os/OsErr.h"
#include "Platform/D3d9/D3d9.h"

namespace {

[[noreturn]] void NotLoaded(const char* call) {
    ErrFatal(call, __FILE__, __LINE__);
}

}  // namespace

D3dModule* D3d9Load() {
    return nullptr;
}

D3dModule* DxgiLoad() {
    return nullptr;
}

D3dModule* DDrawLoad() {
    return nullptr;
}

void D3dUnload(D3dModule*) {
    NotLoaded("D3dUnload without a loaded library");
}

FDirect3DCreate9 D3d9GetCreate(D3dModule*) {
    NotLoaded("D3d9GetCreate without D3d9Load");
}

FCreateDxgiFactory DxgiGetCreateFactory(D3dModule*) {
    NotLoaded("DxgiGetCreateFactory without DxgiLoad");
}

FDirectDrawCreate DDrawGetCreate(D3dModule*) {
    NotLoaded("DDrawGetCreate without DDrawLoad");
}

u32 D3dGetVersion() {
    return 0;
}

bool D3dGdiTextRows(const char16_t* const*, u32, u32, u32, u32*) {
    return false;
}
