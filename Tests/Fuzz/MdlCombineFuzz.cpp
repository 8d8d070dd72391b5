// A part file from any bytes, combined with the composite figure's body on
// its composited skeleton as a part change would: a part the loader takes is
// either left out or combined, and the combined record's every index names
// memory it owns.
#include <cstddef>
#include <cstdint>

#include "Engine/Gr/Gr.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzTouch.h"

#include "Base/Rtl/RtlHandle.h"
#include "Base/Services/SvcRiff.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlBytes.h"
#include "Engine/Model/Private/MdlCombine.h"
#include "Engine/Model/Private/MdlFile.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace {

// The part's records as the loader fills them; false when it refuses them.
bool LoadPart(CModelGeometry* part, const u8* data, size_t size) {
    // Once the riff is open, every path reaches the HandleClose below, and each chunk that locks
    // is unlocked before the next step.
    HRiff riff = RiffOpen(RIFF_FLAG_NO_COPY, (u32)size, data);
    if (!riff)
        return false;
    u32 bytes = 0;
    if (const u8* names = static_cast<const u8*>(RiffChunkLock(riff, MODEL_CHUNK_TEXTURE_NAMES, &bytes))) {
        MdlFileParseNames(names, bytes, &part->m_textureNames);
        RiffChunkUnlock(riff, MODEL_CHUNK_TEXTURE_NAMES);
    }
    // The name count is set before the geometry is parsed, because the parser is handed this same
    // record. A file without a names chunk still goes on to the geometry.
    part->m_data.textureNameCount = part->m_textureNames.count;
    bool ok = false;
    if (const u8* chunk = static_cast<const u8*>(RiffChunkLock(riff, MODEL_CHUNK_GEOMETRY, &bytes))) {
        // The order matters: the length check guards the four bytes of the version word, and the
        // parser runs only on a matching version. The parser returns 0 for success, hence the
        // negation. Without a geometry chunk ok stays false.
        ok = bytes >= 4 && MdlLe32(chunk) == MODEL_FILE_VERSION && !MdlGeometryParse(&part->m_data, chunk, bytes);
        RiffChunkUnlock(riff, MODEL_CHUNK_GEOMETRY);
    }
    HandleClose(riff);
    return ok;
}

// Checks each index against the count of the table it points into, then touches the memory it
// leads to. Node and action point indices are held against the skeleton, the others against the
// combined geometry.
void Walk(const MdlGeometryData& d, const MdlSkeletonData& s) {
    for (u32 i = 0; i < d.geosetCount; ++i) {
        const MdlGeoset& g = d.geosets[i];
        for (u32 l = 0; l < 3; ++l)
            for (u32 n = 0; n < g.indexCount[l]; ++n) {
                // The bound is tested before the address is formed. With a vertexSize of 32, index
                // 5 touches bytes 160 to 191 of the vertices; the cast to size_t keeps that
                // product from wrapping at 32 bits.
                if (g.indices[l][n] >= g.vertexCount)
                    __builtin_trap();
                FuzzTouch(g.vertices + (size_t)g.indices[l][n] * g.vertexSize, g.vertexSize);
            }
        for (u32 n = 0; n < g.nodeRefCount; ++n)
            if (g.nodes[n] >= s.nodeCount)
                __builtin_trap();
        // Material indices run on across two tables. With an mtlCount of 3 and a binCount of 2,
        // indices 0 to 4 pass and 5 traps.
        if (g.material >= d.mtlCount + d.binCount)
            __builtin_trap();
    }
    // Only the masked bits of the texture field are the index, so the other bits must be stripped
    // before comparing.
    for (u32 i = 0; i < d.mtlStageCount; ++i)
        if ((d.mtlStages[i].texture & MODEL_GEOM_STAGE_TEX_MASK) >= d.textureNameCount)
            __builtin_trap();
    for (u32 i = 0; i < d.emitterCount; ++i) {
        // The cloud index comes from an array parallel to the emitters, while the action point is
        // read out of the emitter's packed bytes at its offset.
        if (d.emitterCloud[i] >= d.cloudCount ||
            MdlLe32(d.emitters + (size_t)i * MODEL_EMITTER_BYTES + MODEL_EMITTER_ACTION_POINT) >= s.actionPointCount)
            __builtin_trap();
        FuzzTouch(d.clouds + (size_t)d.emitterCloud[i] * MODEL_CLOUD_BYTES, MODEL_CLOUD_BYTES);
    }
    // A list is a count word followed by 8 bytes per entry, so a count of 3 touches 4 + 24 = 28
    // bytes.
    for (u32 i = 0; i < d.visListCount; ++i)
        FuzzTouch(d.visLists[i], 4 + 8 * (size_t)MdlLe32(d.visLists[i]));
    for (u32 i = 0; i < d.clothCount; ++i)
        FuzzTouch(d.cloths[i], MdlGeometryClothLayout(d.cloths[i]).bytes);
    for (u32 i = 0; i < s.actionPointCount; ++i)
        if (s.actionPoints[i].node >= s.nodeCount)
            __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MODEL_CHUNK_MAX_BYTES)
        return 0;
    // Allocated before the load is tried and deleted at the end on both routes, whether or not the
    // loader takes the bytes.
    auto* part = new CModelGeometry(u"/fuzz/part.mdl");
    if (LoadPart(part, data, size)) {
        auto* file = new CModelSkeleton(u"/fuzz/skel.mdl");
        const std::vector<u8> skeleton = ModelWriteSkeletonBytes(ModelWriteCompositeSkeletonDesc());
        MdlSkeletonParse(&file->m_data, skeleton.data(), (u32)skeleton.size());
        CModelSkeleton* clone = MdlCompositeCloneSkeleton(file);
        // This reference holds the clone through the combining and the walk, which reads its nodes
        // and action points. It is dropped only after the combined record and the body are
        // deleted.
        MdlSharedAddRef(clone);
        auto* body = new CModelGeometry(u"/fuzz/body.mdl");
        const std::vector<u8> bodyFile = ModelWriteCompositePartFile(ModelWriteCompositePart::Body);
        LoadPart(body, bodyFile.data(), bodyFile.size());
        CModelGeometry* parts[2] = {body, part};
        auto* out = new CModelGeometry(u"");
        u32 words[2];
        // A combination that is refused is a valid outcome, and its record is not walked.
        if (ModelCombineGeometry(out, 2, parts, clone, nullptr, words))
            Walk(out->m_data, clone->m_data);
        delete out;
        delete body;
        MdlSharedRelease(clone, true);
        MdlSharedDestroyUnused();
    }
    delete part;
    return 0;
}
