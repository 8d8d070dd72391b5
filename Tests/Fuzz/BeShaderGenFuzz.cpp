// Generated vertex shaders for keys whose texture-coordinate words and vertex
// flags come from material data: any words, any flags, any light counts and
// vertex format, through both format readings. The haze mode is the draw
// code's own (0..2) and the Direct3D-style word never names more than eight
// coordinate sets, so those two are kept in range. A key either yields a
// stream that ends with the end token or fails with both arrays empty.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "Base/Os/OsInit.h"
#include "Fuzz/FuzzInit.h"

#include "Engine/Gr/BackEnd/BeShaderGen.h"
#include "Engine/Gr/BackEnd/BeShaderTokens.h"

namespace {

u32 Read(const uint8_t*& data, size_t& size) {
    u32 word = 0;
    const size_t n = size < 4 ? size : 4;
    std::memcpy(&word, data, n);
    data += n;
    size -= n;
    return word;
}

void Check(bool ok, const TGrowArray<u32>& tokens, const TGrowArray<u32>& map) {
    if (ok) {
        ASSERT(tokens.Count() >= 3 && tokens[0] == BE_VERSION_VS_1_1 && tokens[tokens.Count() - 1] == BE_TOKEN_END);
        ASSERT(map.Count() % 2 == 0);
    } else {
        ASSERT(!tokens.Count() && !map.Count());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    u32 lightKey = Read(data, size);
    if ((lightKey & BE_LIGHTKEY_HAZE_MASK) == BE_LIGHTKEY_HAZE_MASK)
        lightKey &= ~(1u << BE_LIGHTKEY_HAZE_SHIFT);
    const u32 fvf = Read(data, size);
    const u32 counts = Read(data, size);
    const u32 texGenCount = counts % (BE_TEXGEN_MAX + 1);
    const u32 boneCount = (counts >> 8) % 64;
    u32 texGen[BE_TEXGEN_MAX] = {};
    for (u32 i = 0; i < texGenCount; ++i)
        texGen[i] = Read(data, size);

    TGrowArray<u32> tokens, map;
    Check(IGlShaderGenVertex(&tokens, &map, lightKey, fvf, texGenCount, texGen, boneCount), tokens, map);
    TGrowArray<u32> dxTokens, dxMap;
    u32 dxFvf = fvf;
    if (((dxFvf >> 8) & 0xF) > 8)
        dxFvf &= ~0x700u;
    Check(IDxShaderGenVertex(&dxTokens, &dxMap, lightKey, dxFvf, texGenCount, texGen, boneCount), dxTokens, dxMap);
    return 0;
}
