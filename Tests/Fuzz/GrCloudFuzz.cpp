// Particle clouds built from any values, as a model file would hand them
// over: creation, emitters of every shape (a model surface from a small
// geometry set), transforms, ramps, a flipbook and obstacle planes, then a
// run of updates, each followed by a draw as a back end pulls it. Whatever
// the values, the counts stay within the cap and every index names a vertex.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Gr/GrEffect.h"
#include "Engine/Gr/GrRand.h"
#include "Fuzz/FuzzEffect.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"
#include "Fuzz/FuzzReader.h"

#include "Engine/Gr/Private/GrCloud.h"

namespace {

// Plays one libFuzzer input as the whole life of one particle cloud, with Reader adding float,
// vector and matrix reads to the plain byte reader. The entry point creates the cloud from raw
// values, Build gives it emitters, ramps, a flipbook and obstacles, and a short loop then updates
// and draws it. All of them share one reader, so the order of reads is the input format. The world
// transform is shared state as well: it is loaded just before a call that uses it and put back to
// identity at the end.
struct Reader : FuzzReader {
    float F() { return FuzzEffectRawFloat(*this); }
    Vec3 V() { return FuzzEffectRawVec(*this); }
    void Pair(float out[2]) {
        out[0] = F();
        out[1] = F();
    }
    GrMatrix M() {
        GrMatrix m;
        m.SetIdentity();
        if (Read(1) & 1)
            for (auto& row : m.m)
                for (float& v : row)
                    v = F();
        return m;
    }
};

void Draw(Reader& in, CIGrCloud* cloud) {
    // Checked before the pull, so a count over its cap stops the process here, where libFuzzer
    // reports it, and not inside the output code.
    if (cloud->GetVertexCount() > GR_EFFECT_MAX_VERTICES || cloud->ParticleCount() > GR_CLOUD_MAX_PARTICLES)
        __builtin_trap();
    const GrMatrix palette = in.M(), view = in.M();
    FuzzEffectPull(cloud, &palette, &view, in.Read(4));
}

HGrModel SurfaceModel(Reader& in, HGrGeoset* geoset, HGrMaterial* material) {
    struct Vertex {
        Vec3 position, normal;
    };
    const u32 count = in.Read(1) % 6 + 1;
    std::vector<Vertex> vertices(count);
    for (Vertex& v : vertices)
        v = {in.V(), in.V()};
    // The remainder keeps the triangle inside the vertex list: 1 vertex gives 0, 0, 0, 2 give 0,
    // 1, 0, and 3 or more give 0, 1, 2.
    const u16 indices[3] = {0, (u16)(1 % count), (u16)(2 % count)};
    *geoset = GrGeosetCreate(count, GR_FVF_POSITION | GR_FVF_NORMAL, vertices.data(), 3, indices, 0);
    // On a refused set both handles stay null, and Build then closes nothing.
    if (!*geoset)
        return nullptr;
    const u32 white = 0xFFFFFFFF;
    *material = GrMaterialCreateColor(&white, 0, 0);
    HGrModel model = GrModelCreate(1, geoset, material, nullptr, nullptr);
    const GrMatrix world = in.M();
    GrTransLoad(GR_TRANS_WORLD, &world);
    GrModelSetTransform(model, 0);
    return model;
}

void Build(Reader& in, HGrCloud cloud) {
    const u32 emitters = in.Read(1) % 5;
    for (u32 e = 0; e < emitters; ++e) {
        const u32 shape = in.Read(1) % 7;  // 5 and 6 are unknown
        const float period = in.F();
        float size[2], inherit[2], radial[2], jitter[2], mass[2];
        in.Pair(size);
        const Vec3 velocity = in.V();
        in.Pair(inherit);
        in.Pair(radial);
        in.Pair(jitter);
        in.Pair(mass);
        GrCloudAddEmitter(cloud, shape, period, size, &velocity, inherit, radial, jitter, mass);
        const GrMatrix matrix = in.M();
        GrTransLoad(GR_TRANS_WORLD, &matrix);
        // At most 4 emitters are added, so indices 4 and 5 name none, and a lower one may name an
        // emitter not added yet.
        GrCloudSetEmitterTransform(cloud, in.Read(1) % 6);
    }
    if (in.Read(1) & 1) {
        HGrGeoset geoset = nullptr;
        HGrMaterial material = nullptr;
        if (HGrModel model = SurfaceModel(in, &geoset, &material)) {
            // The surface model has one submodel, so 1 and 2 are out of range. The braces fix the
            // order of the two reads.
            const u32 submodels[2] = {in.Read(1) % 3, in.Read(1) % 3};
            const u32 emitter = in.Read(1) % 5, count = in.Read(1) % 3;
            GrCloudSetEmitterModel(cloud, emitter, model, count, submodels);
            HandleClose(model);
            HandleClose(material);
        }
        if (geoset)
            HandleClose(geoset);
    }
    for (u32 ramp = 0; ramp < 2; ++ramp) {
        const u32 keys = in.Read(1) % 6;
        // One spare element keeps data() pointing at real storage when there are 0 keys.
        std::vector<float> times(keys + 1), scales(keys + 1);
        std::vector<u32> colors(keys + 1);
        // Both ramps read a time, a scale and a colour for each key, and each leaves unused the
        // one it does not take.
        for (u32 k = 0; k < keys; ++k) {
            times[k] = in.F();
            scales[k] = in.F();
            colors[k] = in.Read(4);
        }
        if (ramp == 0)
            GrCloudSetColorRamp(cloud, keys, times.data(), colors.data());
        else
            GrCloudSetScaleRamp(cloud, keys, times.data(), scales.data());
    }
    if (in.Read(1) & 1) {
        // Either cell count can be 0, and start and count are not held to the number of cells.
        const u32 cellsX = in.Read(1), cellsY = in.Read(1), start = in.Read(4), count = in.Read(3);
        GrCloudSetFlipbook(cloud, cellsX, cellsY, start, count, in.F());
    }
    const u32 obstacles = in.Read(1) % 4;
    float planes[4][4];
    u32 types[4];
    float damping[4];
    // At most 3 of the 4 slots are filled; the rest stay unset, so the count passed below must go
    // with them.
    for (u32 i = 0; i < obstacles; ++i) {
        for (float& v : planes[i])
            v = in.F();
        types[i] = in.Read(1) % 5;  // 4 is unknown
        damping[i] = in.F();
    }
    GrCloudSetObstacles(cloud, obstacles, planes, types, damping);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x10000)
        return 0;
    FuzzLogBudget budget;
    // The inner braces initialise the FuzzReader base, the outer ones Reader itself.
    Reader in{{data, size}};
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    GrRandSeed(in.Read(2));

    const u32 flags = in.Read(1);
    const float cloudSize = in.F();
    const Vec3 force = in.V(), acceleration = in.V();
    const float drag = in.F();
    float lifetime[2];
    in.Pair(lifetime);
    if (HGrCloud cloud = GrCloudCreate(0, cloudSize, &force, &acceleration, drag, lifetime, 0.0f, nullptr, flags)) {
        CIGrCloud* object = static_cast<CIGrCloud*>(HandleGetObject(cloud, GR_KEY_DYNASET));
        Build(in, cloud);
        const u32 updates = in.Read(1) % 8;
        for (u32 u = 0; u < updates; ++u) {
            const u32 bits = in.Read(1);
            // An enabled entry is zero or its own bit, not 0 or 1. For bits of 0x95 the entries
            // are 1, 0, 4, 0, and the count below is 9 % 5 = 4, which never exceeds the array.
            const u32 enabled[4] = {bits & 1, bits & 2, bits & 4, bits & 8};
            GrCloudUpdate(cloud, in.F(), nullptr, (bits >> 4) % 5, enabled);
            Draw(in, object);
            // A stop halfway leaves later rounds to update a stopped cloud: with 5 updates it
            // comes after the third, and two more follow.
            if (u == updates / 2 && (bits & 0x80)) {
                GrCloudGetLife(cloud);
                GrCloudStop(cloud);
            }
        }
        GrCloudStop(cloud);
        // Covers an update with no mask at all, after a stop that may be the second one.
        GrCloudUpdate(cloud, in.F(), nullptr, 0, nullptr);
        Draw(in, object);
        HandleClose(cloud);
    }
    // Build leaves its own matrices loaded, so identity is put back while the context is still
    // set.
    const GrMatrix identity = [] {
        GrMatrix m;
        m.SetIdentity();
        return m;
    }();
    GrTransLoad(GR_TRANS_WORLD, &identity);
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    return 0;
}
