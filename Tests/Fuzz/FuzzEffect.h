// Shared by the fuzz targets of the scene effects (cloth, clouds, lightning,
// streak ribbons):
// model values read from the input, the vertex pull of a back end, and the
// frame of one input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Base/Rtl/RtlProp.h"
#include "Engine/Gr/GrRand.h"
#include "Engine/Gr/GrScene.h"
#include "Fuzz/FuzzReader.h"

constexpr u32 FUZZ_EFFECT_STEPS = 48;

// Any four bytes: infinities, NaNs, denormals included.
inline float FuzzEffectRawFloat(FuzzReader& in) {
    const u32 bits = in.Read(4);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

inline Vec3 FuzzEffectRawVec(FuzzReader& in) {
    const float x = FuzzEffectRawFloat(in), y = FuzzEffectRawFloat(in);
    return {x, y, FuzzEffectRawFloat(in)};
}

// Half the time a plain value in steps of 1/8 (a model's usual numbers), else
// raw bits.
inline float FuzzEffectFloat(FuzzReader& in) {
    const u32 kind = in.Read(1);
    if (kind & 1)
        return FuzzEffectRawFloat(in);
    return (float)(i16)in.Read(2) / 8.0f;
}

inline Vec3 FuzzEffectVec(FuzzReader& in) {
    const float x = FuzzEffectFloat(in), y = FuzzEffectFloat(in);
    return {x, y, FuzzEffectFloat(in)};
}

// Pulls the vertices as a back end does and traps on an index past them.
template <class Object>
void FuzzEffectPull(Object* object, const GrMatrix* transforms, const GrMatrix* view, u32 extra) {
    const u32 vertexCount = object->GetVertexCount();
    const u32 indexCount = object->GetIndexCount();
    const u32 fvf = object->GetVertexFvf();
    std::vector<u8> vertices((size_t)vertexCount * GrFvfGetVertexSize(fvf) + 1);
    std::vector<u16> indices(indexCount + 1);
    u32 outFlag = 7;
    object->OutputVertices(vertexCount, vertices.data(), fvf, indexCount, indices.data(), transforms, view, &outFlag,
                           extra);
    for (u32 i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            __builtin_trap();
}

// The same from a view the input places.
template <class Object>
void FuzzEffectDraw(Object* object, FuzzReader& in) {
    GrMatrix transforms, view;
    transforms.SetIdentity();
    view.SetIdentity();
    view.m[0][3] = FuzzEffectFloat(in);
    view.m[2][3] = FuzzEffectFloat(in);
    const bool withView = in.Read(1) & 1;
    FuzzEffectPull(object, &transforms, withView ? &view : nullptr, in.Read(4));
}

// One input: on an interactive thread, as the scene code runs the effects,
// with the effects' generator seeded from the input's first two bytes.
template <class F>
void FuzzEffectRun(const uint8_t* data, size_t size, F run) {
    if (size > 0x10000)
        return;
    FuzzReader in{data, size};
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    GrRandSeed(in.Read(2));
    run(in);
    PropContextSet(nullptr);
    PropContextDestroy(prop);
}
