// Shared by the fuzz targets of the scene effects (lightning, streak ribbons):
// model values read from the input, and the vertex pull of a back end.
#pragma once

#include <cstring>
#include <vector>

#include "Engine/Gr/GrScene.h"
#include "Fuzz/FuzzReader.h"

constexpr u32 FUZZ_EFFECT_STEPS = 48;

// Half the time a plain value in steps of 1/8 (a model's usual numbers), else
// raw bits: infinities, NaNs, denormals.
inline float FuzzEffectFloat(FuzzReader& in) {
    const u32 kind = in.Read(1);
    if (kind & 1) {
        const u32 bits = in.Read(4);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    return (float)(i16)in.Read(2) / 8.0f;
}

inline Vec3 FuzzEffectVec(FuzzReader& in) {
    const float x = FuzzEffectFloat(in), y = FuzzEffectFloat(in);
    return {x, y, FuzzEffectFloat(in)};
}

// Pulls the vertices as a back end does, from a view the input places, and
// traps on an index past them. Vertex is the effect's vertex record.
template <class Vertex, class Object>
void FuzzEffectDraw(Object* object, FuzzReader& in) {
    const u32 vertexCount = object->GetVertexCount();
    const u32 indexCount = object->GetIndexCount();
    std::vector<Vertex> vertices(vertexCount + 1);
    std::vector<u16> indices(indexCount + 1);
    GrMatrix transforms, view;
    transforms.SetIdentity();
    view.SetIdentity();
    view.m[0][3] = FuzzEffectFloat(in);
    view.m[2][3] = FuzzEffectFloat(in);
    const bool withView = in.Read(1) & 1;
    u32 outFlag = 7;
    object->OutputVertices(vertexCount, vertices.data(), object->GetVertexFvf(), indexCount, indices.data(),
                           &transforms, withView ? &view : nullptr, &outFlag, in.Read(4));
    for (u32 i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            __builtin_trap();
}
