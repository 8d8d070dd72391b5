// The geometry chunk from any bytes, as a model file hands it over. A chunk
// that loads is walked as the build would walk it, so that every count the
// loader keeps covers the memory behind it.
#include <cstddef>
#include <cstdint>

#include "Engine/Gr/Gr.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzTouch.h"

#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlGeometryData.h"

namespace {

// Counts are widened to size_t before they are multiplied by a record size, so that the product
// does not wrap at 32 bits where size_t is wider.
void Walk(const MdlGeometryData& d) {
    FuzzTouch(d.lights, (size_t)d.lightCount * MODEL_GEOM_LIGHT_BYTES);
    for (u32 i = 0; i < d.lightAnimCount; ++i)
        for (const MdlLightKeys* k : {&d.lightAnims[i].color, &d.lightAnims[i].intensity, &d.lightAnims[i].nearDist,
                                      &d.lightAnims[i].farDist})
            FuzzTouch(k->times, (size_t)k->count * 4);
    // Each material names a run in the shared mtlStages array: firstStage 5 with stageCount 2
    // covers entries 5 and 6.
    for (u32 i = 0; i < d.mtlCount; ++i)
        FuzzTouch(&d.mtlStages[d.mtls[i].firstStage], d.mtls[i].stageCount * sizeof(MdlLayeredStage));
    for (u32 i = 0; i < d.binCount; ++i)
        FuzzTouch(&d.binConsts[d.bins[i].firstConst], d.bins[i].constCount * sizeof(MdlBinaryConst));
    for (u32 i = 0; i < d.geosetCount; ++i) {
        const MdlGeoset& g = d.geosets[i];
        // Only vertices that an index names are touched, over all three index lists; index 7 with
        // vertexSize 32 starts at offset 224.
        for (u32 l = 0; l < 3; ++l)
            for (u32 n = 0; n < g.indexCount[l]; ++n)
                FuzzTouch(g.vertices + (size_t)g.indices[l][n] * g.vertexSize, g.vertexSize);
        FuzzTouch(g.nodes, (size_t)g.nodeRefCount * 4);
        FuzzTouch(g.anchors, (size_t)g.anchorCount * MODEL_GEOSET_ANCHOR_BYTES);
    }
    for (u32 i = 0; i < d.collisionCount; ++i)
        for (u32 n = 0; n < d.collisions[i].indexCount; ++n)
            FuzzTouch(d.collisions[i].positions + 3 * d.collisions[i].indices[n], 12);
    FuzzTouch(d.lightningStarts, (size_t)d.lightningStartCount * MODEL_LIGHTNING_START_BYTES);
    FuzzTouch(d.lightningEnds, (size_t)d.lightningEndCount * MODEL_LIGHTNING_END_BYTES);
    FuzzTouch(d.streaks, (size_t)d.streakCount * MODEL_STREAK_BYTES);
    // A list starts with its own entry count, followed by 8 bytes an entry, so 3 entries make 28
    // bytes. The copy reads that count without asking for alignment.
    for (u32 i = 0; i < d.visListCount; ++i) {
        u32 k;
        __builtin_memcpy(&k, d.visLists[i], 4);
        FuzzTouch(d.visLists[i], 4 + (size_t)k * 8);
    }
    for (u32 i = 0; i < d.emitterCount; ++i)
        FuzzTouch(d.clouds + (size_t)d.emitterCloud[i] * MODEL_CLOUD_BYTES, MODEL_CLOUD_BYTES);
    FuzzTouch(d.obstacleKinds, (size_t)d.obstacleCount * 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MODEL_GEOM_MAX_CHUNK_BYTES)
        return 0;
    MdlGeometryData geometry{};
    // This must be set before the parse, which gets the count through the structure; everything
    // else in it is still zero.
    geometry.textureNameCount = 3;
    if (MdlGeometryParse(&geometry, data, (u32)size) == 0)
        Walk(geometry);
    // Freeing comes after the walk, which reads the loaded memory, and also runs for a chunk that
    // was refused.
    MdlGeometryFree(&geometry);
    return 0;
}
