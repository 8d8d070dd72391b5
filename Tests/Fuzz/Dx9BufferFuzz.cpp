// Geometry sets from any bytes (the GrGeoset corpus, FuzzGeoset.h) through
// the Direct3D 9 back end's preparation on the recording device: uploaded,
// cached, sorted back to front and skinned on the processor under several
// shader flags and bone capacities, bound, released and aged.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Engine/Gr/Gr.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzGeoset.h"

#include "Engine/Gr/BackEnd/BeSort.h"
#include "Engine/Gr/Dx9/Private/Dx9Buffer.h"
#include "Engine/Gr/Private/GrGeoset.h"
#include "Engine/Gr/Private/GrInt.h"
#include "Engine/Gr/GrScene.h"
#include "Fakes/FakeD3d9.h"

namespace {

// Every group a set may name has a transform and a depth row.
GrMatrix s_bones[GR_GEOSET_MAX_TRANSFORMS];
float s_rows[GR_GEOSET_MAX_TRANSFORMS][4];

// The formats a model's loader builds; packed tangent frames come only from
// the conversion a shader asks for.
constexpr u32 FUZZ_SOURCE_FVF =
    GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT | GR_FVF_TEXCOORDS_MASK;

struct Config {
    u32 shaderFlags;
    u32 drawFlags;
    u32 boneCapacity;
    u32 compatFlags;
};

DxContext* Context() {
    static DxContext* s_context = [] {
        for (GrMatrix& bone : s_bones)
            bone.SetIdentity();
        for (auto& row : s_rows)
            row[2] = row[3] = 1;
        FakeD3dReset();
        FakeD3d9& fake = FakeD3dGet();
        fake.countingOnly = true;
        fake.adapters.push_back(FakeD3dCapableAdapter(0x10DE, 0x0400, FakeD3dDriver(6, 14, 10, 7000), "Fuzz"));
        static D3dModule* s_module = D3d9Load();
        static D3d9* s_d3d = D3d9GetCreate(s_module)(D3D_SDK_VERSION);
        D3dPresentParams params = {};
        params.backBufferWidth = params.backBufferHeight = 16;
        params.backBufferFormat = D3DFMT_X8R8G8B8;
        params.backBufferCount = 1;
        params.swapEffect = D3DSWAPEFFECT_DISCARD;
        params.windowed = 1;
        auto* context = new DxContext{};
        if (s_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                              &context->device) != D3D_OK)
            __builtin_trap();
        GrDdiCallbacks callbacks = *IGrDdiCallbacks();
        callbacks.TransGetModelTransforms = [](u32, u32, const GrMatrix** transforms) { *transforms = s_bones; };
        callbacks.TransGetModelDepthRows = [](u32, u32, u32, const float (**rows)[4]) { *rows = s_rows; };
        callbacks.IdMarkRealised = [](u32, u32, u32) {};
        callbacks.PerfAddCounter = [](u32, u32) {};
        IDxSetCallbacks(callbacks);
        return context;
    }();
    return s_context;
}

// The uploaded indices are the set's, sorted or not: whole triangles moved
// as a block, a stray tail left in place.
void CheckIndices(u32 set, const IDx9::DxBufferAlloc* index, bool sorted) {
    u32 count = 0, inUse = 0;
    const u16* indices = nullptr;
    IGrDdiCallbacks()->GeosetGetIndices(set, &count, &indices, &inUse);
    if (index->used != count * 2)
        __builtin_trap();
    void* data = nullptr;
    if (index->buffer->index->Lock(index->offset, index->used, &data, D3DLOCK_READONLY) != D3D_OK)
        return;  // a zero-byte allocation at the buffer's end
    std::vector<u16> uploaded((const u16*)data, (const u16*)data + count);
    index->buffer->index->Unlock();
    std::vector<u16> expected(indices, indices + count);
    if (sorted) {
        using Triangle = std::array<u16, 3>;
        auto triangles = [&](const std::vector<u16>& v) {
            std::vector<Triangle> t(count / 3);
            if (!t.empty())
                std::memcpy(t.data(), v.data(), t.size() * sizeof(Triangle));
            std::sort(t.begin(), t.end());
            return t;
        };
        if (triangles(uploaded) != triangles(expected) ||
            !std::equal(uploaded.end() - count % 3, uploaded.end(), expected.end() - count % 3))
            __builtin_trap();
    } else if (uploaded != expected) {
        __builtin_trap();
    }
}

void Prepare(DxContext* context, u32 set, const Config& config) {
    context->boneCapacity = config.boneCapacity;
    context->adapter.compatFlags = config.compatFlags;
    DdiCmdBatchDraw draw = {};
    draw.hdr = {sizeof draw, DDI_CMD_BATCH_DRAW_GEOSET};
    draw.set = set;
    draw.drawFlags = config.drawFlags;
    // Twice: the second draw takes what the first cached.
    for (int pass = 0; pass < 2; ++pass) {
        u32 software = 0, fvf = 0, vertexCount = 0;
        IDx9::DxBufferAlloc *vertex = nullptr, *index = nullptr;
        IDxBufferPrepareGeoset(context, config.shaderFlags, draw, &software, &fvf, &vertex, &index, &vertexCount);
        if (!vertex || !index)
            continue;
        CheckIndices(set, index, config.drawFlags & BE_SORTED);
        u32 start = 0, count = 0;
        IDxBufferGetRange(vertex, &start, &count);
        IDxBufferGetRange(index, &start, &count);
        IDxFvfSetFormat(context, fvf);
        IDxBufferSetStream(context, vertex);
        IDxBufferSetIndices(context, index);
    }
    IDxBufferEndFrame(context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x100000)
        return 0;
    DxContext* context = Context();
    FuzzReader in{data, size};
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    if (HGrGeoset geoset = FuzzGeosetCreate(in, size, FUZZ_SOURCE_FVF)) {
        const u32 set = IGrGeosetResolve(geoset)->GetId();
        const Config configs[] = {
            {0, 0, 67, 0},
            {0x80000, BE_SORT_MIN, 0, 0},
            {0x200000, BE_SORT_SUM, 67, COMPAT_SOFTWARE_SKINNING},
            {0x100000, BE_SORT_MAX, 256, COMPAT_BUFFER_NO_LOCK_FLAGS},
            // The bytes after the set choose one more.
            {in.Read(1) << 16 & 0x380000, in.Read(1) << 16 & BE_SORTED, in.Read(1), in.Read(1) & 1 ? 0x20000u : 0},
        };
        for (const Config& config : configs)
            Prepare(context, set, config);
        IDxBufferReleaseGeoset(context, set);
        IDxBufferEndFrame(context);
        HandleClose(geoset);
    }
    IDxFvfDestroyDeclarations(context);
    IDxBufferReleaseAll(context);
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    return 0;
}
