// The transform services the back ends call for models: a model's
// transforms, their depth rows under a view state, and its texture
// transforms, in the forms the back ends load. Each keeps one array, reused
// by its next call.
#include <cstring>

#include "Engine/Gr/Private/GrModel.h"
#include "Engine/Gr/Private/GrViewState.h"

namespace {

// A service's array of count records of N floats, kept until exit.
template <u32 N>
auto Output(TGrowArray<float>& array, u32 count) -> float (*)[N] {
    array.SetCount(count * N);
    return reinterpret_cast<float(*)[N]>(array.Ptr());
}

void SubmodelTransforms(u32 modelId, u32 submodel, u32* count, const GrMatrix** transforms) {
    IGrModelGetSubmodelTransforms(IGrModelFromId(modelId), submodel, count, transforms);
}

// write(transform, entry) for each of the submodel's transforms.
template <u32 N, class Write>
auto EachSubmodelTransform(TGrowArray<float>& array, u32 modelId, u32 submodel, u32* count, Write write)
    -> const float (*)[N] {
    const GrMatrix* transforms;
    SubmodelTransforms(modelId, submodel, count, &transforms);
    float(*result)[N] = Output<N>(array, *count);
    for (u32 i = 0; i < *count; ++i)
        write(transforms[i], result[i]);
    return result;
}

// write(i, transform, entry) for each entry whose index is not -1; the
// others keep what the last call left there.
template <u32 N, class Write>
auto EachTexTransform(TGrowArray<float>& array, u32 modelId, u32 count, const u32* indices, Write write)
    -> const float (*)[N] {
    u32 transformCount;
    const GrMatrix* transforms;
    IGrModelGetTexTransforms(IGrModelFromId(modelId), &transformCount, &transforms);
    float(*result)[N] = Output<N>(array, count);
    for (u32 i = 0; i < count; ++i) {
        if (indices[i] == DDI_INVALID_ID)
            continue;
        const u32 index = indices[i] & 0xFF;
        ASSERTMSG(index < transformCount, "index < transformCount");
        write(i, transforms[index], result[i]);
    }
    return result;
}

}  // namespace

void GrTransGetModelDepthRows(u32 viewStateId, u32 modelId, u32 submodel, const float (**rows)[4]) {
    static TGrowArray<float> s_rows;
    const GrViewState* state = IGrViewStateOf(viewStateId);
    u32 count;
    const GrMatrix* transforms;
    SubmodelTransforms(modelId, submodel, &count, &transforms);
    // Row 2 of projection x view: w (or orthographic depth) from world space.
    const auto& p = state->m_projection.m;
    const auto& v = state->m_view.m;
    float r[4];
    for (int c = 0; c < 4; ++c)
        r[c] = p[2][0] * v[0][c] + p[2][1] * v[1][c] + p[2][2] * v[2][c];
    r[3] += p[2][3];
    float(*out)[4] = Output<4>(s_rows, count);
    for (u32 i = 0; i < count; ++i) {
        const auto& m = transforms[i].m;
        for (int c = 0; c < 4; ++c)
            out[i][c] = r[0] * m[0][c] + r[1] * m[1][c] + r[2] * m[2][c];
        out[i][3] += r[3];
    }
    *rows = out;
}

void GrTransGetModelTransforms(u32 modelId, u32 submodel, const GrMatrix** transforms) {
    u32 count;
    SubmodelTransforms(modelId, submodel, &count, transforms);
}

void GrTransGetModelMatrices4x4(u32 modelId, u32 submodel, u32* count, const float (**matrices)[16]) {
    static TGrowArray<float> s_matrices;
    *matrices = EachSubmodelTransform<16>(s_matrices, modelId, submodel, count,
                                          [](const GrMatrix& transform, float* entry) {
                                              GrTransMatrixTo4x4(&transform, entry);
                                          });
}

void GrTransGetModelMatrices(u32 modelId, u32 submodel, u32* count, const float (**matrices)[12]) {
    static TGrowArray<float> s_matrices;
    *matrices = EachSubmodelTransform<12>(s_matrices, modelId, submodel, count,
                                          [](const GrMatrix& transform, float* entry) {
                                              std::memcpy(entry, transform.m, sizeof transform.m);
                                          });
}

void GrTransGetModelTexTransforms2x2(u32 modelId, u32 count, const u32* indices, const float (**out)[4]) {
    static TGrowArray<float> s_matrices;
    *out = EachTexTransform<4>(s_matrices, modelId, count, indices, [](u32, const GrMatrix& transform, float* entry) {
        const auto& m = transform.m;
        const float values[4] = {m[0][0], m[1][0], m[0][1], m[1][1]};
        std::memcpy(entry, values, sizeof values);
    });
}

void GrTransGetModelTexTransforms4x4(u32 modelId, u32 count, const u32* indices, const u32* is3d,
                                     const float (**out)[16]) {
    static TGrowArray<float> s_matrices;
    *out = EachTexTransform<16>(s_matrices, modelId, count, indices, [is3d](u32 i, const GrMatrix& transform,
                                                                            float* entry) {
        if (is3d[i]) {
            GrTransMatrixTo4x4(&transform, entry);
            return;
        }
        // Two coordinates extended by 1: the translation rides on the third row.
        const auto& m = transform.m;
        const float values[16] = {m[0][0], m[1][0], 0, 0, m[0][1], m[1][1], 0, 0, m[0][3], m[1][3], 1, 0, 0, 0, 0, 1};
        std::memcpy(entry, values, sizeof values);
    });
}
