// Vertex conversion: the registered fast paths, the general path they must
// match, and the per-vertex steps both share. Components lie in bit order
// (position, group, normal, diffuse, tangent, bitangent, tangent frame, then
// the texture sets), so a component's offset is the size of the bits below it.
// Diffuse therefore sits right after the normal, also beside a tangent or
// bitangent: both back ends' vertex declarations and attribute bindings must
// read it there.
#pragma once

#include <cstring>

#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/GrScene.h"

namespace GrFvfTables {
// Bytes of bits 0-3, of bits 4-6, and of one nibble of texture sets.
inline constexpr u8 s_sizeLow[16] = {0, 12, 4, 16, 12, 24, 16, 28, 4, 16, 8, 20, 16, 28, 20, 32};
inline constexpr u8 s_sizeFrame[8] = {0, 12, 12, 24, 12, 24, 24, 36};
inline constexpr u8 s_sizeSets[16] = {0, 8, 8, 16, 8, 16, 16, 24, 8, 16, 16, 24, 16, 24, 24, 32};
}  // namespace GrFvfTables

// GrFvfGetVertexSize, inline for the conversions' offsets.
constexpr u32 IGrFvfSize(u32 fvf) {
    using namespace GrFvfTables;
    return (u32)s_sizeLow[fvf & 0xF] + s_sizeFrame[(fvf >> 4) & 0x7] + s_sizeSets[(fvf >> 8) & 0xF] +
           s_sizeSets[(fvf >> 12) & 0xF];
}
// Offset of the component with bit `component` in a vertex of fvf.
constexpr u32 IGrFvfOffset(u32 fvf, u32 component) {
    return IGrFvfSize(fvf & (component - 1));
}

// One word of a tangent frame: each component in [-1, 1] becomes the top
// eight bits of the fraction of 1.5 + (2^20 - 1) / 2^21 x v.
inline u32 IGrFvfPackByte(float v) {
    float f = 1.5f + 0.4999995231628418f * v;
    u32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    return (bits >> 15) & 0xFF;
}
inline u32 IGrFvfPackUnit(const float v[3]) {
    return IGrFvfPackByte(v[0]) << 16 | IGrFvfPackByte(v[1]) << 8 | IGrFvfPackByte(v[2]);
}

// A registered fast path for one (destFvf, sourceFvf, transform).
class GrFvfConverter {
public:
    GrFvfConverter(u32 dest, u32 source, u32 transformed) : destFvf(dest), sourceFvf(source), transform(transformed) {}
    virtual ~GrFvfConverter() = default;
    GrFvfConverter(const GrFvfConverter&) = delete;
    GrFvfConverter& operator=(const GrFvfConverter&) = delete;

    // count vertices; stops the program unless it ends exactly at destTerm.
    virtual void Convert(void* dest, void* destTerm, const void* source, u32 count,
                         const GrMatrix* transforms) const = 0;

    u32 destFvf;
    u32 sourceFvf;
    u32 transform;
    THashLink<GrFvfConverter> m_link;
};

// Adds the converter to the registry; a fast path that would drop a group
// without transforming is fatal.
void IGrFvfConverterRegister(GrFvfConverter* converter);
// The fast path for the triple, null when there is none.
const GrFvfConverter* IGrFvfFindConverter(u32 destFvf, u32 sourceFvf, u32 transform);
// The registered fast paths in registration order.
const GrFvfConverter* IGrFvfFirstConverter();
const GrFvfConverter* IGrFvfNextConverter(const GrFvfConverter* converter);
// Registers the fast paths; from GrStaticInit.
void IGrFvfStaticInit();

// The general path: every component tested per vertex. transform as
// ConvertFvf has decided it.
void IGrFvfConvertGeneral(void* dest, u32 destFvf, const void* source, u32 sourceFvf, u32 count,
                          const GrMatrix* transforms, bool transform);

// Callback slots 14 and 15.
void DdiFvfComputeDepths(float* out, const void* vertices, u32 fvf, u32 count, const float (*vectors)[4]);
void DdiFvfConvert(void* dest, u32 destFvf, const void* source, u32 sourceFvf, u32 count,
                   const GrMatrix* transforms);
