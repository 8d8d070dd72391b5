// The material conversions of model files: file flag bytes and words to
// render states, stage flags, sort classes, blend ops and address modes. The
// geometry chunk's materials and the effects file's layers share them.
#include "Engine/Model/Private/MdlGeometryData.h"

// File bits 0x10 and 0x20 land on 4 and 8 of the flag word. The last mask lets only file bit 0x4
// through, as 0x80000. With f = 6 the flag word is 2 and the render state 0xE0000.
void ModelConvertMaterialFlags(u32 f, u32* renderState, u32* flagWord) {
    *flagWord = (f & 0x2) | ((f >> 2) & 0xC);
    *renderState = (f & 1 ? 0x80 : 0) | (f & 8 ? 0x40 : 0) | (f & 2 ? 0x20000 : 0) | ((f & 6) == 6 ? 0x40000 : 0) |
                   (((f >> 2) << 19) & 0xFFFFF);
}

u32 ModelConvertStageFlags(u32 f) {
    static const u32 map[][2] = {
        {0x1, 0x1},         {0x2, 0x2},         {0x4, 0x8},         {0x8, 0x20},       {0x10, 0x200000},
        {0x20, 0x40000},    {0x40, 0x800},      {0x80, 0x80},       {0x100, 0x100},    {0x200, 0x200},
        {0x400, 0x400},     {0x800, 0x10},      {0x1000, 0x40},     {0x2000, 0x4000},  {0x4000, 0x8000},
        {0x8000, 0x20000},  {0x10000, 0x80000},
    };
    u32 r = 0;
    for (const auto& m : map)
        if (f & m[0])
            r |= m[1];
    // A pair with both bits set cancels out. After that a bit of 0x3 counts only beside a bit of
    // 0x78 and the other way round: f = 0x5 gives 0x9, while f = 0x1 alone gives 0.
    for (u32 pair : {0x1u | 0x2u, 0x8u | 0x20u, 0x10u | 0x40u})
        if ((r & pair) == pair)
            r &= ~pair;
    if (!(r & 0x3))
        r &= ~0x78u;
    else if (!(r & 0x78))
        r &= ~0x3u;
    return r;
}

u32 ModelConvertSortClass(u32 fileClass) {
    static const u32 map[] = {0, 1, 2, 3, 4, 5, 5, 5, 11, 11, 15};
    return fileClass < arrsize(map) ? map[fileClass] : 0;
}

u32 ModelConvertBlendOp(u32 fileOp) {
    static const u32 map[] = {0, 3, 4, 5, 7, 8, 13, 14, 1, 2, 9, 10, 6};
    return fileOp < arrsize(map) ? map[fileOp] : 0;
}

u32 ModelConvertAddressMode(u32 fileMode) {
    // Mode 0 becomes 6 and modes 1 to 6 drop by one; anything beyond also becomes 6.
    static const u32 map[] = {6, 0, 1, 2, 3, 4, 5};
    return fileMode < arrsize(map) ? map[fileMode] : 6;
}

bool ModelConvertEffectLayer(u32* blendOp, u32* stageFlags, i32 texCoordSource) {
    // A refused layer keeps both words unconverted.
    if (texCoordSource < -3)
        return false;
    *blendOp = ModelConvertBlendOp(*blendOp);
    *stageFlags = ModelConvertStageFlags(*stageFlags);
    return true;
}
