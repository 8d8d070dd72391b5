// Start-up of the image library: checks the constant tables against their
// formulas, then builds the converter registry. Nothing is registered later,
// so the registries are read without locks.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgDxtAvx2.h"
#include "Engine/Gr/Img/Private/ImgPrivate.h"

#include "Base/Os/OsInit.h"

void ImgStaticInit() {
    static bool s_done;
    if (s_done)
        return;
    s_done = true;
    BaseStaticInit();
    ImgPrecVerify();
    ImgAlphaVerify();
    ImgBltRegistryInit();
    // Converter families; each adds its converters to the registry.
    ImgConvExpandRegister();
    ImgConvNarrowRegister();
    ImgConvDxtRegister();
    // Mip filters, then flip routines.
    ImgMipRegistryInit();
    ImgMipRegister();
    ImgMipDxtRegister();
    ImgFlipRegistryInit();
    ImgFlipRegister();
    ImgConvPlainRegister();
    ImgConvBlendRegister();
    ImgConvDxtDecodeRegister();
    ImgConvDxtBlendRegister();
    ImgDxtAvx2Init();
    ImgAdjRegister();
    ImgUnpackRegister();
}
