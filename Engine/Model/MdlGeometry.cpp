// Chunk 4000: lights, materials, cloth, lightning, geosets, collision meshes,
// streaks, visibility targets and clouds. The chunk comes from a file, so
// every count, offset and index is checked before it is used; a bad block
// is refused with its load code and the caller resets the geometry.
#include "Engine/Model/Private/MdlGeometryData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlBytes.h"
#include "Engine/Model/Private/MdlFvf.h"

static_assert(std::endian::native == std::endian::little, "records are copied as they lie in the file");

namespace {

// Action point indices past this are refused: the count sizes the binding
// the file loader checks against the skeleton.
constexpr u32 MAX_ACTION_POINTS = 65535;


using Cursor = MdlCursor;

// Returns the code it logs, so that a reader can refuse its block in one statement. Throughout the
// parse 0 means success.
u32 Fail(u32 code, const char* what) {
    LogMsgA(LOG_DEBUG, "Model geometry: %s (%u)", what, code);
    return code;
}

// The source range must already have been taken from a cursor, as nothing is checked here. The
// copy belongs to the data's allocations and is freed with them.
template <class T>
const T* Copy(MdlGeometryData* data, const u8* source, u64 count) {
    T* out = MdlGeometryAllocArray<T>(data, count);
    if (count)
        std::memcpy(out, source, count * sizeof(T));
    return out;
}

// Accepts MDL_NO_NODE and flags the geometry for it; a caller that needs a real node has to test
// for that value itself. Otherwise nodeCount grows to cover the highest index seen: nodes 4, 0 and
// 2 leave it at 5.
bool NoteNode(MdlGeometryData* data, u32 node) {
    if (node == MDL_NO_NODE) {
        data->geometryFlags |= MODEL_GEOMETRY_FLAG_STATIC_TRANSFORM;
        return true;
    }
    if (node >= MODEL_GEOM_MAX_NODES)
        return false;
    data->nodeCount = std::max(data->nodeCount, node + 1);
    return true;
}
// Grows actionPointCount in the same way: index 7 makes it at least 8. Several blocks add to it,
// so it is final only after the whole chunk is read.
bool NoteActionPoint(MdlGeometryData* data, u32 index) {
    if (index >= MAX_ACTION_POINTS)
        return false;
    data->actionPointCount = std::max(data->actionPointCount, index + 1);
    return true;
}
// Layered and binary materials share one range of indices, the layered ones first. With 3 layered
// and 2 binary, index 4 is the second binary one. The total is right only after both material
// blocks are read, so the blocks that name a material come later.
u32 MaterialTotal(const MdlGeometryData* data) {
    return data->mtlCount + data->binCount;
}

// Float seconds to time units, truncated toward zero; false for a value
// that has no such time.
bool SecondsToUnits(float seconds, i32* units) {
    const double value = (double)(seconds * 100000.0f);
    // The test is written so that NaN fails it too. It also keeps the conversion below within i32,
    // outside of which it would be undefined.
    if (!(value > -2147483648.0 && value < 2147483648.0))
        return false;
    *units = (i32)value;
    return true;
}

u32 ReadLights(MdlGeometryData* data, Cursor* c, u32 count) {
    const u8* at = c->Take((u64)count * MODEL_GEOM_LIGHT_BYTES);
    if (!at)
        return Fail(MODEL_LOAD_LIGHTS, "lights do not fit");
    data->lightCount = count;
    data->lights = Copy<u8>(data, at, (u64)count * MODEL_GEOM_LIGHT_BYTES);
    return 0;
}

// One key track of a light animation: times strictly increasing, and no
// track of a single key (the interpolation needs two).
bool ReadLightKeys(MdlGeometryData* data, Cursor* c, u32 count, u32 valueBytes, MdlLightKeys* keys) {
    if (count == 1)
        return false;
    const u8* times = c->Take((u64)count * 4);
    const u8* values = times ? c->Take((u64)count * valueBytes) : nullptr;
    if (!values)
        return false;
    // Nothing needs freeing on the failure paths below, since the array is linked into the data
    // and goes when the geometry is reset.
    i32* outTimes = MdlGeometryAllocArray<i32>(data, count);
    for (u32 i = 0; i < count; ++i) {
        // The order is tested after the conversion, so two times that differ as floats but fall in
        // the same unit are refused as well: 0.000011 and 0.000019 seconds both become 1.
        if (!SecondsToUnits(MdlLeFloat(times + 4 * i), &outTimes[i]) || (i && outTimes[i] <= outTimes[i - 1]))
            return false;
    }
    keys->count = count;
    keys->times = outTimes;
    keys->values = Copy<u8>(data, values, (u64)count * valueBytes);
    return true;
}

u32 ReadLightAnims(MdlGeometryData* data, Cursor* c, u32 count) {
    // Tested before the allocation, so a count that the chunk cannot hold does not get to size an
    // array.
    if ((u64)count * MODEL_GEOM_LIGHT_ANIM_BYTES > c->Left())
        return Fail(MODEL_LOAD_LIGHTS, "light animations do not fit");
    data->lightAnims = MdlGeometryAllocArray<MdlLightAnim>(data, count);
    data->lightAnimCount = count;
    for (u32 i = 0; i < count; ++i) {
        const u8* h = c->Take(MODEL_GEOM_LIGHT_ANIM_BYTES);
        if (!h)
            return Fail(MODEL_LOAD_LIGHTS, "light animation header does not fit");
        MdlLightAnim& anim = data->lightAnims[i];
        anim.lightId = MdlLe32(h);
        // Light ids count from 1: id 1 is the first light and 0 names none.
        if (anim.lightId == 0 || anim.lightId > data->lightCount)
            return Fail(MODEL_LOAD_LIGHTS, "light animation names no light");
        // The four tracks follow the header in this order, and each read moves the cursor on, so
        // the calls cannot be rearranged. A color key has 3 bytes, the others 4.
        if (!ReadLightKeys(data, c, MdlLe32(h + 8), 3, &anim.color) ||
            !ReadLightKeys(data, c, MdlLe32(h + 12), 4, &anim.intensity) ||
            !ReadLightKeys(data, c, MdlLe32(h + 16), 4, &anim.nearDist) ||
            !ReadLightKeys(data, c, MdlLe32(h + 20), 4, &anim.farDist))
            return Fail(MODEL_LOAD_LIGHTS, "bad light animation track");
    }
    return 0;
}

// The low five bits are the mode and bit 0x20 is passed through unchanged. Mode 5 holds only for a
// texture byte with MODEL_GEOM_STAGE_TEX_FLAG and otherwise becomes 6, which is also the mode when
// the chunk has no address bytes.
u32 ConvertAddress(u32 fileByte, u32 textureByte, bool present) {
    if (!present)
        return 6;
    u32 mode = ModelConvertAddressMode(fileByte & 0x1F);
    if (mode == 5 && !(textureByte & MODEL_GEOM_STAGE_TEX_FLAG))
        mode = 6;
    return mode | (fileByte & 0x20);
}

// The block lies in the chunk as parallel arrays, one entry per stage across all materials, after
// the material records. The arrays are taken first, and then the loop deals the stages out to the
// materials in order.
u32 ReadLayeredMaterials(MdlGeometryData* data, Cursor* c, u32 count, u32 stages) {
    const u32 option = data->materialOption;
    const u8* recs = c->Take((u64)count * MODEL_GEOM_MTL_BYTES);
    const u8* flags = recs ? c->Take((u64)stages * 2) : nullptr;
    const u8* sources = flags ? c->Take(stages) : nullptr;
    const u8* hashes = sources ? c->Take((u64)stages * 4) : nullptr;
    const u8* ops = hashes ? c->Take(stages) : nullptr;
    const u8* textures = ops ? c->Take(stages) : nullptr;
    // Without the option there are no address bytes. The pointer then repeats textures only to
    // show that the takes succeeded, and its bytes are not read as modes.
    const u8* address = textures && option ? c->Take(stages) : textures;
    // Each take runs only if the one before succeeded, so this single test covers all of them.
    if (!address)
        return Fail(MODEL_LOAD_MATERIALS, "layered materials do not fit");
    data->mtlCount = count;
    data->mtlStageCount = stages;
    data->mtls = MdlGeometryAllocArray<MdlLayeredMaterial>(data, count);
    data->mtlStages = MdlGeometryAllocArray<MdlLayeredStage>(data, stages);
    u32 next = 0;
    for (u32 m = 0; m < count; ++m) {
        const u8* r = recs + (u64)m * MODEL_GEOM_MTL_BYTES;
        MdlLayeredMaterial& mtl = data->mtls[m];
        ModelConvertMaterialFlags(r[0], &mtl.renderState, &mtl.flags);
        mtl.sortClass = ModelConvertSortClass(r[1] & 0x7F);
        mtl.word = MdlLe32(r + 2);
        mtl.pixelShader = r[6];
        mtl.stageCount = r[7];
        mtl.firstStage = next;
        if (mtl.pixelShader == MODEL_GEOM_PIXELSHADER_QMAT)
            return Fail(MODEL_LOAD_MATERIALS, "layered material with the binary pixel shader");
        // next never exceeds stages, so the subtraction cannot wrap, and the stages of this
        // material are known to exist before the loop below touches them.
        if (mtl.stageCount > MODEL_GEOM_MAX_STAGES_PER_MATERIAL || mtl.stageCount > stages - next)
            return Fail(MODEL_LOAD_MATERIALS, "material stage counts do not match");
        for (u32 s = next; s < next + mtl.stageCount; ++s) {
            MdlLayeredStage& stage = data->mtlStages[s];
            stage.flags = ModelConvertStageFlags(MdlLe16(flags + 2 * s));
            // The byte is signed: 0xFF is -1, and 0xFC, which is -4, is refused below.
            stage.texCoordSource = (i8)sources[s];
            stage.texTransformHash = MdlLe32(hashes + 4 * s);
            stage.blendOp = ModelConvertBlendOp(ops[s]);
            stage.texture = textures[s];
            stage.addressMode = ConvertAddress(option ? address[s] : 0, textures[s], option != 0);
            if (stage.texCoordSource < -3)
                return Fail(MODEL_LOAD_MATERIALS, "texture coordinate source below -3");
            // The index is compared without its flag bits. textureNameCount is not in the chunk,
            // so the caller must set it before the parse. Stages with flag 0x200000 are exempt.
            if ((stage.texture & MODEL_GEOM_STAGE_TEX_MASK) >= data->textureNameCount && !(stage.flags & 0x200000))
                return Fail(MODEL_LOAD_MATERIALS, "texture index past the texture names");
            // One stage with either flag is enough to mark the whole material.
            if (stage.flags & (0x20 | 0x40))
                mtl.flags |= 0x1;
            // A negative source without flag 0x800 uses a projection. It cannot have a texture
            // animation as well, and the geometry has to reserve the projection transform for it.
            if (stage.texCoordSource < 0 && !(stage.flags & 0x800)) {
                if (stage.texTransformHash)
                    return Fail(MODEL_LOAD_MATERIALS, "projected stage names a texture animation");
                data->geometryFlags |= MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM;
            }
        }
        next += mtl.stageCount;
    }
    // Every stage must belong to a material. Counts of 1 and 3 need exactly 4 stages, with the
    // second material starting at 1.
    if (next != stages)
        return Fail(MODEL_LOAD_MATERIALS, "material stage counts do not match");
    return 0;
}

u32 ReadBinaryMaterials(MdlGeometryData* data, Cursor* c, u32 count, u32 stages, u32 consts, u32 transforms) {
    const u32 option = data->materialOption;
    const u8* recs = c->Take((u64)count * MODEL_GEOM_BIN_MTL_BYTES);
    const u8* flags = recs ? c->Take((u64)stages * 2) : nullptr;
    const u8* textures = flags ? c->Take(stages) : nullptr;
    const u8* address = textures && option ? c->Take(stages) : textures;
    const u8* constFlags = address ? c->Take((u64)consts * 4) : nullptr;
    const u8* constHashes = constFlags ? c->Take((u64)consts * 4) : nullptr;
    if (!constHashes)
        return Fail(MODEL_LOAD_MATERIALS, "binary materials do not fit");
    data->binCount = count;
    data->binStageCount = stages;
    data->binConstCount = consts;
    data->binTransformCount = transforms;
    data->bins = MdlGeometryAllocArray<MdlBinaryMaterial>(data, count);
    data->binStages = MdlGeometryAllocArray<MdlBinaryStage>(data, stages);
    data->binConsts = MdlGeometryAllocArray<MdlBinaryConst>(data, consts);
    data->binTransforms = MdlGeometryAllocArray<MdlTexBinding>(data, transforms);
    // Running totals that become the first index of each material's slice. The loop only records
    // the slices; nothing is read through them before the totals are compared with the header's
    // counts.
    u32 next = 0, nextRef = 0, nextTransform = 0;
    for (u32 m = 0; m < count; ++m) {
        const u8* r = recs + (u64)m * MODEL_GEOM_BIN_MTL_BYTES;
        MdlBinaryMaterial& mtl = data->bins[m];
        ModelConvertMaterialFlags(r[0], &mtl.renderState, &mtl.flags);
        // Binary materials get this flag without a condition, while a layered one gets it from its
        // stages.
        mtl.flags |= 0x1;
        mtl.classByte = r[1];
        mtl.word = MdlLe32(r + 2);
        mtl.shader = r[6];
        mtl.constCount = r[7];
        mtl.furtherCount = r[8];
        mtl.firstConst = next;
        next += mtl.constCount;
        mtl.texRefCount = mtl.shader;
        mtl.firstTexRef = nextRef;
        nextRef += mtl.texRefCount;
        mtl.texTransformCount = mtl.furtherCount;
        mtl.firstTexTransform = nextTransform;
        nextTransform += mtl.texTransformCount;
    }
    if (next != consts)
        return Fail(MODEL_LOAD_MATERIALS, "material constant counts do not match");
    if (nextRef != stages || nextTransform != transforms)
        return Fail(MODEL_LOAD_MATERIALS, "material texture reference counts do not match");
    for (u32 s = 0; s < stages; ++s) {
        data->binStages[s].flags = ModelConvertStageFlags(MdlLe16(flags + 2 * s));
        data->binStages[s].texture = textures[s];
        data->binStages[s].addressMode = ConvertAddress(option ? address[s] : 0, textures[s], option != 0);
    }
    for (u32 i = 0; i < consts; ++i) {
        const u8* name = c->at;
        // The names are strings of varying length, one after another. The search is bounded by the
        // bytes left, so the id lookup below gets a string that ends inside the chunk.
        const u8* nul = static_cast<const u8*>(std::memchr(name, 0, c->Left()));
        if (!nul)
            return Fail(MODEL_LOAD_MATERIALS, "material constant name runs past the chunk");
        // The cursor is moved by hand, past the terminator, because the length was not known
        // ahead. The texture bindings start where the last name ends.
        c->at = nul + 1;
        data->binConsts[i] = {MdlLe32(constFlags + 4 * i), MdlLe32(constHashes + 4 * i),
                              GrMatConstGetId(reinterpret_cast<const char*>(name))};
    }
    const u8* tFlags = c->Take((u64)transforms * 4);
    const u8* tHashes = tFlags ? c->Take((u64)transforms * 4) : nullptr;
    if (!tHashes)
        return Fail(MODEL_LOAD_MATERIALS, "texture bindings do not fit");
    for (u32 i = 0; i < transforms; ++i) {
        data->binTransforms[i] = {MdlLe32(tFlags + 4 * i), MdlLe32(tHashes + 4 * i)};
        // A binding without a hash names no animation, so an identity transform is reserved for
        // it.
        if (!data->binTransforms[i].hash)
            data->geometryFlags |= MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM;
    }
    return 0;
}

// Every u16 of a list below a limit.
bool IndicesBelow(const u8* at, u64 count, u32 limit) {
    for (u64 i = 0; i < count; ++i)
        if (MdlLe16(at + 2 * i) >= limit)
            return false;
    return true;
}

// One expanded cloth record: its size from its header, its counts and
// indices checked; null when it is refused.
const u8* TakeCloth(MdlGeometryData* data, Cursor* c, u64* recordBytes) {
    // The record is read from the cursor's position without moving it; it is taken only at the
    // end, when everything has passed.
    const u8* h = c->at;
    if (c->Left() < MODEL_CLOTH_HEADER_BYTES)
        return nullptr;
    const MdlClothHeader ch = MdlGeometryClothHeader(h);
    // Widened to 64 bits so that the sizes and offsets worked out below from these counts do not
    // wrap.
    const u64 groups = ch.groups, refs = ch.refs, v = ch.vertices, indices = ch.indices, k = ch.locks;
    const u64 spheres = ch.spheres, soft = ch.soft, e0 = ch.edges, e1 = ch.simEdges, m = ch.simulated;
    const u64 simIndices = ch.simIndices;
    const u32 flags = ch.flags, rigid = ch.rigidness, sets = ch.texSets;
    const bool softLocks = flags & MODEL_CLOTH_FLAG_SOFT_LOCKS;
    // With soft locks there is one lock entry for each vertex, otherwise one for each locked
    // vertex. Transitions belong to the vertices that are not simulated: 100 vertices with 80
    // simulated have 20.
    const u64 locks = softLocks ? v : k;
    // The simulated count has not been compared with the vertices yet, so the minimum keeps the
    // difference from wrapping.
    const u64 transitions = (flags & MODEL_CLOTH_FLAG_NO_TRANSITIONS) ? 0 : v - std::min(m, v);
    const u64 maxVertices =
        (flags & MODEL_CLOTH_FLAG_OBJECT) ? MODEL_CLOTH_MAX_DOUBLE_SIDED_VERTICES : MODEL_GEOM_MAX_VERTICES;
    // The simulated vertices are a leading part of all vertices and the locked ones no more than
    // those, hence k <= m <= v. With the flag, the soft entries must cover exactly the vertices
    // that are not locked.
    if (rigid < 1 || rigid > MODEL_CLOTH_MAX_RIGIDNESS || sets < 1 || sets > MODEL_CLOTH_MAX_TEX_SETS || !groups ||
        !v || v > maxVertices || !locks || k > m || m > v || indices % 3 || simIndices % 3 ||
        soft != (softLocks ? v - k : 0) || MdlLe32(h + MODEL_CLOTH_MATERIAL) >= MaterialTotal(data))
        return nullptr;
    const u64 bytes = MdlGeometryClothLayout(h).bytes;
    // The whole record is known to fit from here on, so the walk below needs no further size
    // tests. It must step through the same arrays as MdlGeometryClothLayout adds up.
    if (bytes > c->Left())
        return nullptr;
    const u8* at = h + MODEL_CLOTH_HEADER_BYTES;
    u64 sum = 0;
    for (u64 g = 0; g < groups; ++g, at += 4) {
        if (MdlLe32(at) < 1 || MdlLe32(at) > MODEL_GEOM_MAX_GROUP_NODES)
            return nullptr;
        sum += MdlLe32(at);
    }
    // The groups share out one list of node references, so their counts must add up to its length.
    if (sum != refs)
        return nullptr;
    for (u64 r = 0; r < refs; ++r, at += 4)
        if (!NoteNode(data, MdlLe32(at)) || MdlLe32(at) == MDL_NO_NODE)
            return nullptr;
    // Steps over the locks and the vertices, which are 12 bytes and 8 more for each texture set.
    // Their values are not checked.
    at += 4 * locks + v * (12 + 8 * sets);
    if (!IndicesBelow(at, indices, (u32)v))
        return nullptr;
    at += 2 * indices;
    for (u64 s = 0; s < spheres; ++s, at += MODEL_CLOTH_SPHERE_BYTES)
        if (!NoteNode(data, MdlLe32(at)) || MdlLe32(at) == MDL_NO_NODE)
            return nullptr;
    at += 4 * soft;
    // An edge takes 8 bytes, but only 4 are indices. The pairs of all edges come first, and the
    // rest of the array is stepped over.
    if (!IndicesBelow(at, 2 * e0, (u32)v))
        return nullptr;
    at += 8 * e0;
    // The arrays of the simulation are held to the simulated count and not to all vertices, here
    // and in the two checks below.
    if (!IndicesBelow(at, 2 * e1, (u32)m))
        return nullptr;
    at += 8 * e1;
    if (!IndicesBelow(at, simIndices, (u32)m))
        return nullptr;
    // A transition has 12 bytes of values and 6 of indices. The values of all transitions come
    // first and are skipped to reach the indices.
    at += 2 * simIndices + 12 * transitions;
    if (!IndicesBelow(at, 3 * transitions, (u32)m))
        return nullptr;
    *recordBytes = bytes;
    return c->Take(bytes);
}

u32 ReadCloths(MdlGeometryData* data, Cursor* c) {
    const u8* h = c->Take(8);
    if (!h)
        return Fail(MODEL_LOAD_CLOTH, "cloth header does not fit");
    const u64 size = MdlLe32(h), count = MdlLe32(h + 4);
    if (size > c->Left() || count * MODEL_CLOTH_HEADER_BYTES > size)
        return Fail(MODEL_LOAD_CLOTH, "cloth records do not fit");
    // A cursor of its own bounds the records to the stated size, so a bad record cannot run on
    // into the next block.
    Cursor block{c->at, c->at + size};
    const u8* records = c->Take(size);
    auto** out = MdlGeometryAllocArray<const u8*>(data, count);
    const u8* copy = Copy<u8>(data, records, size);
    for (u64 i = 0; i < count; ++i) {
        u64 bytes = 0;
        const u8* record = TakeCloth(data, &block, &bytes);
        if (!record)
            return Fail(MODEL_LOAD_CLOTH, "bad cloth record");
        // The records are copied as one piece, so a record's place in the copy is its offset in
        // the source.
        out[i] = copy + (record - records);
    }
    if (block.Left())
        return Fail(MODEL_LOAD_CLOTH, "cloth byte size does not match its records");
    data->clothCount = (u32)count;
    data->cloths = out;
    return 0;
}

u32 ReadLightnings(MdlGeometryData* data, Cursor* c, u32 count) {
    const u8* recs = c->Take((u64)count * MODEL_LIGHTNING_BYTES);
    if (!recs)
        return Fail(MODEL_LOAD_LIGHTNING, "lightning does not fit");
    // The points of all lightnings lie in two shared arrays, so their sizes are the sums over the
    // records. The sums are 64-bit because each count is a full u32.
    u64 starts = 0, ends = 0;
    for (u32 i = 0; i < count; ++i) {
        const u8* r = recs + (u64)i * MODEL_LIGHTNING_BYTES;
        if (MdlLe32(r + MODEL_LIGHTNING_MATERIAL) >= MaterialTotal(data))
            return Fail(MODEL_LOAD_LIGHTNING, "lightning material past the materials");
        starts += MdlLe32(r + MODEL_LIGHTNING_STARTS);
        ends += MdlLe32(r + MODEL_LIGHTNING_ENDS);
    }
    const u8* s = c->Take(starts * MODEL_LIGHTNING_START_BYTES);
    const u8* e = s ? c->Take(ends * MODEL_LIGHTNING_END_BYTES) : nullptr;
    // A chunk that announces lightning must have at least one start and one end in total. A count
    // of zero lightnings is therefore refused too.
    if (!starts || !ends || !e)
        return Fail(MODEL_LOAD_LIGHTNING, "lightning points missing or do not fit");
    for (u64 i = 0; i < starts; ++i)
        if (!NoteActionPoint(data, MdlLe32(s + i * MODEL_LIGHTNING_START_BYTES)))
            return Fail(MODEL_LOAD_LIGHTNING, "lightning action point out of range");
    for (u64 i = 0; i < ends; ++i)
        if (!NoteActionPoint(data, MdlLe32(e + i * MODEL_LIGHTNING_END_BYTES)))
            return Fail(MODEL_LOAD_LIGHTNING, "lightning action point out of range");
    data->lightningCount = count;
    data->lightningStartCount = (u32)starts;
    data->lightningEndCount = (u32)ends;
    data->lightnings = Copy<u8>(data, recs, (u64)count * MODEL_LIGHTNING_BYTES);
    data->lightningStarts = Copy<u8>(data, s, starts * MODEL_LIGHTNING_START_BYTES);
    data->lightningEnds = Copy<u8>(data, e, ends * MODEL_LIGHTNING_END_BYTES);
    data->geometryFlags |= MODEL_GEOMETRY_FLAG_STATIC_TRANSFORM;
    return 0;
}

// Checks a geoset fully before its vertices, groups, nodes and anchors are copied. The arrays
// follow the header in the order they are taken here, so that order is part of the format.
u32 ReadGeoset(MdlGeometryData* data, Cursor* c, MdlGeoset* g) {
    const u8* h = c->Take(MODEL_GEOSET_HEADER_BYTES);
    if (!h)
        return Fail(MODEL_LOAD_GEOSETS, "geoset header does not fit");
    g->material = MdlLe16(h + MODEL_GEOSET_MATERIAL);
    g->flags = MdlLe16(h + MODEL_GEOSET_FLAGS);
    for (u32 l = 0; l < 3; ++l)
        g->indexCount[l] = MdlLe32(h + MODEL_GEOSET_INDICES0 + 4 * l);
    g->vertexCount = MdlLe32(h + MODEL_GEOSET_VERTICES);
    const u32 modelFvf = MdlLe32(h + MODEL_GEOSET_FVF);
    g->groupCount = MdlLe32(h + MODEL_GEOSET_GROUPS);
    g->nodeRefCount = MdlLe32(h + MODEL_GEOSET_NODE_REFS);
    g->anchorCount = MdlLe32(h + MODEL_GEOSET_ANCHORS);
    g->fvf = ModelFvfToGrFvf(modelFvf);
    g->vertexSize = GrFvfGetVertexSize(g->fvf);
    // More than one group needs a group number in each vertex; with a single group the component
    // may be left out.
    if (g->material >= MaterialTotal(data) || !g->indexCount[0] || !g->vertexCount ||
        g->vertexCount > MODEL_GEOM_MAX_VERTICES || !g->groupCount || !g->nodeRefCount ||
        !(g->fvf & GR_FVF_POSITION) || (g->groupCount > 1 && !(g->fvf & GR_FVF_GROUP)))
        return Fail(MODEL_LOAD_GEOSETS, "bad geoset header");
    for (u32 l = 0; l < 3; ++l) {
        // A level with as many indices as the one before it has none of its own in the chunk and
        // shares that list. Counts of 300, 300 and 120 are stored as 300 and 120 indices.
        if (l && g->indexCount[l] == g->indexCount[l - 1]) {
            g->indices[l] = g->indices[l - 1];
            continue;
        }
        const u8* at = c->Take((u64)g->indexCount[l] * 2);
        if (!at || !IndicesBelow(at, g->indexCount[l], g->vertexCount))
            return Fail(MODEL_LOAD_GEOSETS, "geoset indices do not fit or name no vertex");
        g->indices[l] = Copy<u16>(data, at, g->indexCount[l]);
    }
    const u8* vertices = c->Take((u64)g->vertexCount * g->vertexSize);
    const u8* groupCounts = vertices ? c->Take((u64)g->groupCount * 4) : nullptr;
    const u8* nodes = groupCounts ? c->Take((u64)g->nodeRefCount * 4) : nullptr;
    const u8* anchors = nodes ? c->Take((u64)g->anchorCount * MODEL_GEOSET_ANCHOR_BYTES) : nullptr;
    if (!anchors)
        return Fail(MODEL_LOAD_GEOSETS, "geoset data does not fit");
    u64 sum = 0;
    for (u32 i = 0; i < g->groupCount; ++i) {
        const u32 n = MdlLe32(groupCounts + 4 * i);
        if (n < 1 || n > MODEL_GEOM_MAX_GROUP_NODES)
            return Fail(MODEL_LOAD_GEOSETS, "vertex group of no or too many nodes");
        sum += n;
    }
    // The groups divide the node list among them in order, so a sum that differs would leave nodes
    // over or make a group read past the end.
    if (sum != g->nodeRefCount)
        return Fail(MODEL_LOAD_GEOSETS, "vertex group node counts do not match");
    for (u32 i = 0; i < g->nodeRefCount; ++i)
        if (MdlLe32(nodes + 4 * i) == MDL_NO_NODE || !NoteNode(data, MdlLe32(nodes + 4 * i)))
            return Fail(MODEL_LOAD_GEOSETS, "geoset node out of range");
    if (g->fvf & GR_FVF_GROUP) {
        // The group number lies behind the components of the lower format bits, so their size is
        // its offset.
        const u32 groupAt = GrFvfGetVertexSize(g->fvf & (GR_FVF_GROUP - 1));
        // The graphics layer takes vertices in group order.
        for (u32 v = 0, last = 0; v < g->vertexCount; ++v) {
            const u32 group = MdlLe32(vertices + (u64)v * g->vertexSize + groupAt);
            // Groups 0, 0, 1, 2 pass and 0, 1, 0 is refused. A group may be skipped, as only a
            // step back is tested.
            if (group >= g->groupCount || group < last)
                return Fail(MODEL_LOAD_GEOSETS, "vertex of no group or out of group order");
            last = group;
        }
    }
    for (u32 a = 0; a < g->anchorCount; ++a) {
        const u32 vertex = MdlLe32(anchors + (u64)a * MODEL_GEOSET_ANCHOR_BYTES);
        // Anchors must rise strictly by vertex, which also rules out two anchors on one vertex.
        if (vertex >= g->vertexCount || (a && vertex <= MdlLe32(anchors + (u64)(a - 1) * MODEL_GEOSET_ANCHOR_BYTES)))
            return Fail(MODEL_LOAD_GEOSETS, "anchor out of range or order");
    }
    g->vertices = Copy<u8>(data, vertices, (u64)g->vertexCount * g->vertexSize);
    g->groupNodeCounts = Copy<u32>(data, groupCounts, g->groupCount);
    g->nodes = Copy<u32>(data, nodes, g->nodeRefCount);
    g->anchors = Copy<u8>(data, anchors, (u64)g->anchorCount * MODEL_GEOSET_ANCHOR_BYTES);
    return 0;
}

u32 ReadGeosets(MdlGeometryData* data, Cursor* c, u32 count) {
    if (count > MODEL_GEOM_MAX_GEOSETS)
        return Fail(MODEL_LOAD_GEOSETS, "too many geosets");
    data->geosets = MdlGeometryAllocArray<MdlGeoset>(data, count);
    // The count is set before the geosets are read. The array is zeroed, so after a refusal the
    // remaining ones are empty and not random.
    data->geosetCount = count;
    for (u32 i = 0; i < count; ++i)
        if (const u32 code = ReadGeoset(data, c, &data->geosets[i]))
            return code;
    return 0;
}

// Collision meshes; with skip, the 0x400 block's records, which carry one
// more leading word and are not kept.
u32 ReadCollisions(MdlGeometryData* data, Cursor* c, u32 count, bool skip) {
    // Each record has at least two counts, so this bounds the number of records before the array
    // is allocated.
    if ((u64)count * 8 > c->Left())
        return Fail(MODEL_LOAD_GEOSETS, "collision meshes do not fit");
    if (!skip) {
        data->collisions = MdlGeometryAllocArray<MdlCollisionMesh>(data, count);
        // Set ahead of the loop so that MdlGeometryFree also closes the geosets made before a
        // later mesh is refused. The meshes not reached have a null handle, which the free
        // tolerates.
        data->collisionCount = count;
    }
    for (u32 i = 0; i < count; ++i) {
        if (skip && !c->Take(4))
            return Fail(MODEL_LOAD_GEOSETS, "skipped block does not fit");
        const u8* h = c->Take(8);
        const u32 a = h ? MdlLe32(h) : 0, b = h ? MdlLe32(h + 4) : 0;
        const u8* indices = h ? c->Take((u64)a * 2) : nullptr;
        const u8* positions = indices ? c->Take((u64)b * 12) : nullptr;
        // Skipped records only have to fit. Their contents are not checked, because nothing of
        // them is stored.
        if (!positions || (!skip && (!a || !b || b > MODEL_GEOM_MAX_VERTICES || !IndicesBelow(indices, a, b))))
            return Fail(MODEL_LOAD_GEOSETS, "bad collision mesh");
        if (skip)
            continue;
        MdlCollisionMesh& mesh = data->collisions[i];
        mesh.indexCount = a;
        mesh.vertexCount = b;
        mesh.indices = Copy<u16>(data, indices, a);
        mesh.positions = Copy<float>(data, positions, (u64)b * 3);
        // The handle belongs to the mesh and is closed in MdlGeometryFree, unlike the arrays,
        // which go with the allocations.
        mesh.geoset = GrGeosetCreate(b, GR_FVF_POSITION, mesh.positions, a, mesh.indices, 0);
        if (!mesh.geoset)
            return Fail(MODEL_LOAD_GEOSETS, "collision mesh refused by the graphics layer");
    }
    return 0;
}

u32 ReadStreaks(MdlGeometryData* data, Cursor* c, u32 groups, u32 emitters) {
    // Groups and emitters must both be present or both be absent.
    if (groups > MODEL_GEOM_MAX_STREAK_GROUPS || !emitters != !groups)
        return Fail(MODEL_LOAD_STREAKS, "streak counts do not match");
    const u8* g = c->Take((u64)groups * MODEL_STREAK_GROUP_BYTES);
    const u8* e = g ? c->Take((u64)emitters * MODEL_STREAK_BYTES) : nullptr;
    if (!e)
        return Fail(MODEL_LOAD_STREAKS, "streaks do not fit");
    for (u32 i = 0; i < groups; ++i) {
        const u8* r = g + i * MODEL_STREAK_GROUP_BYTES;
        // A group may name no node, which NoteNode accepts and flags. An emitter must name an
        // existing group and an action point.
        if (MdlLe32(r + MODEL_STREAK_GROUP_MATERIAL) >= MaterialTotal(data) ||
            !NoteNode(data, MdlLe32(r + MODEL_STREAK_GROUP_NODE)))
            return Fail(MODEL_LOAD_STREAKS, "streak group material or node out of range");
    }
    for (u32 i = 0; i < emitters; ++i) {
        const u8* r = e + i * MODEL_STREAK_BYTES;
        if (MdlLe32(r + MODEL_STREAK_GROUP) >= groups || !NoteActionPoint(data, MdlLe32(r + MODEL_STREAK_ACTION_POINT)))
            return Fail(MODEL_LOAD_STREAKS, "streak emitter group or action point out of range");
    }
    data->streakGroupCount = groups;
    data->streakCount = emitters;
    data->streakGroups = Copy<u8>(data, g, (u64)groups * MODEL_STREAK_GROUP_BYTES);
    data->streaks = Copy<u8>(data, e, (u64)emitters * MODEL_STREAK_BYTES);
    return 0;
}

// Reads lists of varying length: a count and then that many pairs of kind and index. Targets are
// checked against the blocks already read. Clouds come later in the chunk, so their number is
// passed in from the header.
u32 ReadVisLists(MdlGeometryData* data, Cursor* c, u32 count, u32 cloudCount) {
    if ((u64)count * 4 > c->Left())
        return Fail(MODEL_LOAD_VISIBILITY, "visibility lists do not fit");
    const u8* start = c->at;
    std::vector<u64> offsets(count);
    for (u32 i = 0; i < count; ++i) {
        // Offsets are kept because the lists are copied together only after all have passed. A
        // first list of two pairs takes 4 + 16 bytes, so the second starts at 20.
        offsets[i] = (u64)(c->at - start);
        const u8* k = c->Take(4);
        const u8* pairs = k ? c->Take((u64)MdlLe32(k) * 8) : nullptr;
        if (!pairs)
            return Fail(MODEL_LOAD_VISIBILITY, "visibility list does not fit");
        for (u32 p = 0; p < MdlLe32(k); ++p) {
            const u32 kind = MdlLe32(pairs + 8 * p), index = MdlLe32(pairs + 8 * p + 4);
            bool ok = false;
            switch (kind) {
            case MODEL_VIS_GEOSET:
            case MODEL_VIS_GEOSET_ALT: ok = index < data->geosetCount; break;
            case MODEL_VIS_LIGHT: ok = index < data->lightCount; break;
            case MODEL_VIS_CLOUD: ok = index < cloudCount; break;
            // Action points are not stored in the geometry, so there is no count to test against.
            // The index raises the number that the geometry asks for.
            case MODEL_VIS_ACTION_POINT: ok = NoteActionPoint(data, index); break;
            case MODEL_VIS_CLOTH: ok = index < data->clothCount; break;
            default: break;
            }
            if (!ok)
                return Fail(MODEL_LOAD_VISIBILITY, "visibility target of unknown kind or out of range");
        }
    }
    const u8* copy = Copy<u8>(data, start, (u64)(c->at - start));
    auto** lists = MdlGeometryAllocArray<const u8*>(data, count);
    for (u32 i = 0; i < count; ++i)
        lists[i] = copy + offsets[i];
    data->visListCount = count;
    data->visLists = lists;
    return 0;
}

// Checks one cloud and marks the material it uses. The material itself is changed, so other parts
// that share it see the change too.
u32 ReadCloud(MdlGeometryData* data, const u8* r, u32 cloudCount) {
    const u32 material = MdlLe32(r + MODEL_CLOUD_MATERIAL);
    const float scale = MdlLeFloat(r + MODEL_CLOUD_SCALE);
    const u32 rebirth = MdlLe32(r + MODEL_CLOUD_FLAGS) >> 16;
    const bool flipbook = MdlLe32(r + MODEL_CLOUD_FLIP_X) != 0;
    // The scale test is written so that NaN is refused with the negative values. The upper half of
    // the flags word may go up to the number of clouds, that number included.
    if (!NoteNode(data, MdlLe32(r + MODEL_CLOUD_NODE)) || material >= MaterialTotal(data) || !(scale >= 0) ||
        rebirth > cloudCount)
        return Fail(MODEL_LOAD_CLOUDS, "cloud node, material, scale or rebirth out of range");
    // The first flipbook value decides whether there is a flipbook. If it is zero, the other four
    // must be zero as well.
    if (!flipbook && (MdlLe32(r + MODEL_CLOUD_FLIP_Y) || MdlLe32(r + MODEL_CLOUD_FLIP_START) ||
                      MdlLe32(r + MODEL_CLOUD_FLIP_COUNT) || MdlLe32(r + MODEL_CLOUD_FLIP_FPS)))
        return Fail(MODEL_LOAD_CLOUDS, "flipbook values without a flipbook");
    if (material < data->mtlCount) {
        MdlLayeredMaterial& mtl = data->mtls[material];
        mtl.flags |= 0x8;
        // Only the two sort classes 0 and 11 are changed to 15; any other class is left as the
        // material set it.
        if (mtl.sortClass == 0 || mtl.sortClass == 11)
            mtl.sortClass = 15;
    } else {
        // Indices past the layered materials are binary ones, counted again from zero. These have
        // no sort class to change.
        data->bins[material - data->mtlCount].flags |= 0x8;
    }
    return 0;
}

u32 ReadClouds(MdlGeometryData* data, Cursor* c, u64 size, u32 clouds, u32 emitters, u32 obstacles) {
    if (size != (u64)clouds * MODEL_CLOUD_BYTES + (u64)emitters * MODEL_EMITTER_BYTES +
                    (u64)obstacles * MODEL_OBSTACLE_BYTES)
        return Fail(MODEL_LOAD_CLOUDS, "cloud block size does not match its counts");
    // Emitters name their cloud and place in it by a byte.
    if (clouds > 256)
        return Fail(MODEL_LOAD_CLOUDS, "too many clouds");
    const u8* cr = c->Take((u64)clouds * MODEL_CLOUD_BYTES);
    const u8* er = cr ? c->Take((u64)emitters * MODEL_EMITTER_BYTES) : nullptr;
    // Obstacles are not stored as records: the planes of all come first, four floats each, then
    // their damping values and then their kinds.
    const u8* planes = er ? c->Take((u64)obstacles * 16) : nullptr;
    const u8* damping = planes ? c->Take((u64)obstacles * 4) : nullptr;
    const u8* kinds = damping ? c->Take((u64)obstacles * 4) : nullptr;
    if (!kinds)
        return Fail(MODEL_LOAD_CLOUDS, "cloud block does not fit");
    u64 emitterSum = 0, obstacleSum = 0;
    std::vector<u8> owner(emitters);
    for (u32 i = 0; i < clouds; ++i) {
        const u8* r = cr + (u64)i * MODEL_CLOUD_BYTES;
        const u32 n = MdlLe32(r + MODEL_CLOUD_EMITTERS);
        if (const u32 code = ReadCloud(data, r, clouds))
            return code;
        // Up to 256 emitters fit, as their places then run from 0 to 255. emitterSum never exceeds
        // emitters, so the subtraction does not wrap.
        if (n > 256 || n > emitters - emitterSum)
            return Fail(MODEL_LOAD_CLOUDS, "cloud emitter counts do not match");
        // The emitters lie in the order of their clouds. Clouds with 2 and 3 emitters give the
        // owners 0, 0, 1, 1, 1, which are needed once sorting has mixed them.
        std::fill(owner.begin() + (long)emitterSum, owner.begin() + (long)(emitterSum + n), (u8)i);
        emitterSum += n;
        obstacleSum += MdlLe32(r + MODEL_CLOUD_OBSTACLES);
    }
    if (emitterSum != emitters || obstacleSum != obstacles)
        return Fail(MODEL_LOAD_CLOUDS, "cloud emitter or obstacle counts do not match");
    for (u32 i = 0; i < emitters; ++i)
        if (!NoteActionPoint(data, MdlLe32(er + (u64)i * MODEL_EMITTER_BYTES + MODEL_EMITTER_ACTION_POINT)))
            return Fail(MODEL_LOAD_CLOUDS, "emitter action point out of range");
    MdlGeometryArrangeEmitters(data, er, owner.data(), emitters, clouds);
    u32* outKinds = MdlGeometryAllocArray<u32>(data, obstacles);
    for (u32 i = 0; i < obstacles; ++i) {
        const u32 kind = MdlLe32(kinds + 4 * i);
        // An unknown kind is no reason to refuse the chunk; it becomes kind 0.
        outKinds[i] = kind < 4 ? kind : 0;
    }
    data->cloudCount = clouds;
    data->emitterCount = emitters;
    data->obstacleCount = obstacles;
    data->clouds = Copy<u8>(data, cr, (u64)clouds * MODEL_CLOUD_BYTES);
    data->obstaclePlanes = Copy<float>(data, planes, (u64)obstacles * 4);
    data->obstacleDamping = Copy<float>(data, damping, obstacles);
    data->obstacleKinds = outKinds;
    return 0;
}

// Reads the blocks in the order they lie in the chunk. Only the header says which are there, so
// one cursor runs through all of them, and a block read with the wrong size would shift those
// after it. The order also serves the checks: materials come before what names them, and geosets,
// lights and cloths before the visibility lists.
u32 ParseBlocks(MdlGeometryData* data, const u8* chunk, u32 bytes) {
    const u8* h = chunk;
    Cursor c{chunk + MODEL_GEOM_HEADER_BYTES, chunk + bytes};
    data->sectionFlags = MdlLe32(h + MODEL_GEOM_HDR_SECTIONS);
    data->modelSignature = MdlLe32(h + MODEL_GEOM_HDR_MODEL_SIG);
    data->visSignature = MdlLe32(h + MODEL_GEOM_HDR_VIS_SIG);
    data->classFlags = MdlLe32(h + MODEL_GEOM_HDR_CLASS_FLAGS);
    data->lodRatio[0] = MdlLeFloat(h + MODEL_GEOM_HDR_LOD_RATIO1);
    data->lodRatio[1] = MdlLeFloat(h + MODEL_GEOM_HDR_LOD_RATIO2);
    data->materialOption = MdlLe32(h + MODEL_GEOM_HDR_MTL_OPTION);

    const u32 lights = h[MODEL_GEOM_HDR_LIGHTS];
    if (lights > MODEL_GEOM_MAX_LIGHTS)
        return Fail(MODEL_LOAD_LIGHTS, "too many lights");
    if (u32 code = ReadLights(data, &c, lights))
        return code;
    if (u32 code = ReadLightAnims(data, &c, MdlLe16(h + MODEL_GEOM_HDR_LIGHT_ANIMS)))
        return code;

    const u32 mtls = h[MODEL_GEOM_HDR_MTL_COUNT], mtlStages = h[MODEL_GEOM_HDR_MTL_STAGES];
    const u32 bins = h[MODEL_GEOM_HDR_BIN_COUNT], binConsts = MdlLe16(h + MODEL_GEOM_HDR_BIN_CONSTS);
    const u32 binTransforms = MdlLe16(h + MODEL_GEOM_HDR_BIN_TRANSFORMS);
    if (mtls > MODEL_GEOM_MAX_MATERIALS || bins > MODEL_GEOM_MAX_MATERIALS || mtlStages > MODEL_GEOM_MAX_MTL_STAGES ||
        binConsts > MODEL_GEOM_MAX_BIN_CONSTS || binTransforms > MODEL_GEOM_MAX_BIN_TRANSFORMS ||
        data->materialOption > MODEL_GEOM_MAX_MTL_OPTION)
        return Fail(MODEL_LOAD_MATERIALS, "material counts out of range");
    // Stages without materials still go to the reader, which refuses them because the totals do
    // not match. The binary block below is treated the same way.
    if (mtls || mtlStages)
        if (u32 code = ReadLayeredMaterials(data, &c, mtls, mtlStages))
            return code;
    if (bins || h[MODEL_GEOM_HDR_BIN_STAGES] || binConsts || binTransforms)
        if (u32 code = ReadBinaryMaterials(data, &c, bins, h[MODEL_GEOM_HDR_BIN_STAGES], binConsts, binTransforms))
            return code;

    if (data->sectionFlags & MODEL_GEOM_SECTION_CLOTH)
        if (u32 code = ReadCloths(data, &c))
            return code;
    if (data->sectionFlags & MODEL_GEOM_SECTION_LIGHTNING)
        if (u32 code = ReadLightnings(data, &c, MdlLe16(h + MODEL_GEOM_HDR_LIGHTNINGS)))
            return code;
    if (u32 code = ReadGeosets(data, &c, MdlLe32(h + MODEL_GEOM_HDR_GEOSETS)))
        return code;
    if (u32 code = ReadCollisions(data, &c, MdlLe16(h + MODEL_GEOM_HDR_COLLISIONS), false))
        return code;
    // Read only to get past it; the streaks start where it ends.
    if (u32 code = ReadCollisions(data, &c, MdlLe16(h + MODEL_GEOM_HDR_0X400), true))
        return code;
    if (u32 code = ReadStreaks(data, &c, h[MODEL_GEOM_HDR_STREAK_GROUPS], h[MODEL_GEOM_HDR_STREAK_EMITTERS]))
        return code;
    const u32 clouds = MdlLe32(h + MODEL_GEOM_HDR_CLOUDS), emitters = MdlLe32(h + MODEL_GEOM_HDR_EMITTERS);
    // Clouds need emitters. If either count is zero, the cloud block is not read, and a visibility
    // target that names a cloud is refused.
    const bool hasClouds = clouds && emitters;
    if (u32 code = ReadVisLists(data, &c, MdlLe32(h + MODEL_GEOM_HDR_VIS_LISTS), hasClouds ? clouds : 0))
        return code;
    if (hasClouds)
        if (u32 code = ReadClouds(data, &c, MdlLe32(h + MODEL_GEOM_HDR_CLOUD_BYTES), clouds, emitters,
                                  MdlLe32(h + MODEL_GEOM_HDR_OBSTACLES)))
            return code;
    // Every byte must belong to a block. Anything left means that the header and the blocks
    // disagree.
    if (c.Left())
        return Fail(MODEL_LOAD_LEFTOVER, "bytes left over");

    if (data->cloudCount || data->clothCount || data->lightningCount)
        data->geometryFlags |= MODEL_GEOMETRY_FLAG_EFFECTS;
    if (data->classFlags & 0x1000)
        data->geometryFlags |= MODEL_GEOMETRY_FLAG_CLASS_1000;
    if (data->classFlags & 0x10000)
        data->geometryFlags |= MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM;
    if (data->classFlags & 0x8000)
        data->geometryFlags |= MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM;
    return 0;
}

}  // namespace

// The data must be empty apart from textureNameCount, because the parse adds to the flags, the
// node count and the allocations it finds there. After a failure it is left partly filled.
u32 MdlGeometryParse(MdlGeometryData* data, const u8* chunk, u32 bytes) {
    if (bytes < MODEL_GEOM_HEADER_BYTES)
        return Fail(MODEL_LOAD_SHORT, "shorter than its header");
    if (bytes > MODEL_GEOM_MAX_CHUNK_BYTES)
        return Fail(MODEL_LOAD_LEFTOVER, "larger than a geometry chunk may be");
    return ParseBlocks(data, chunk, bytes);
}

// Each block of the parse is one zeroed allocation linked into the data.
void* MdlGeometryAlloc(MdlGeometryData* data, u64 bytes) {
    // One pointer ahead of the payload links to the block allocated before, and the caller gets
    // the address behind it. The result must therefore not be freed on its own.
    auto* block = static_cast<void**>(MEMALLOC(sizeof(void*) + (size_t)bytes, MEM_FLAG_ZERO));
    *block = data->allocations;
    data->allocations = block;
    return block + 1;
}

// The collision geosets are closed first, since their handles are stored inside one of the blocks
// freed below.
void MdlGeometryFree(MdlGeometryData* data) {
    for (u32 i = 0; i < data->collisionCount; ++i)
        HandleCloseSafe(data->collisions ? data->collisions[i].geoset : nullptr);
    for (void* block = data->allocations; block;) {
        // Read before the block is freed, as the link is part of it.
        void* next = *static_cast<void**>(block);
        MemFree(block);
        block = next;
    }
    // Leaves the data empty and ready for another parse, so freeing twice does no harm. It clears
    // textureNameCount too, which has to be set again.
    std::memset(data, 0, sizeof(*data));
}

u32 MdlGeometryLevel2IndexCount(const MdlGeometryData* data) {
    u64 sum = 0;
    for (u32 i = 0; i < data->geosetCount; ++i)
        sum += data->geosets[i].indexCount[2];
    // Held at the largest u32 and not wrapped, so that a huge model does not pass for a small one
    // in the impostor test.
    return sum > 0xFFFFFFFF ? 0xFFFFFFFF : (u32)sum;
}

// Zero tells ModelFileLoadSet that there is nothing to draw. Collision meshes are not counted, so
// a geometry of those alone has no parts.
u32 MdlGeometryPartCount(const MdlGeometryData* data) {
    return data->geosetCount + data->cloudCount + data->clothCount + data->lightningCount + data->streakGroupCount;
}

u32 MdlGeometryGeosetCount(const MdlGeometryData* data) {
    return data->geosetCount;
}

// Reads the fields with their widths in the file: flags, rigidness and texture sets are bytes, and
// some counts have 16 bits while others have 32. The header must lie fully within readable bytes;
// the values are not checked here.
MdlClothHeader MdlGeometryClothHeader(const u8* h) {
    MdlClothHeader c;
    c.groups = MdlLe32(h + MODEL_CLOTH_GROUPS);
    c.refs = MdlLe32(h + MODEL_CLOTH_NODE_REFS);
    c.flags = h[MODEL_CLOTH_FLAGS];
    c.rigidness = h[MODEL_CLOTH_RIGIDNESS];
    c.texSets = h[MODEL_CLOTH_TEX_SETS];
    c.vertices = MdlLe16(h + MODEL_CLOTH_VERTICES);
    c.indices = MdlLe32(h + MODEL_CLOTH_INDICES);
    c.locks = MdlLe32(h + MODEL_CLOTH_LOCKS);
    c.spheres = MdlLe32(h + MODEL_CLOTH_SPHERES);
    c.soft = MdlLe16(h + MODEL_CLOTH_SOFT_LOCKS);
    c.edges = MdlLe16(h + MODEL_CLOTH_EDGES);
    c.simEdges = MdlLe16(h + MODEL_CLOTH_SIM_EDGES);
    c.simulated = MdlLe16(h + MODEL_CLOTH_SIMULATED);
    c.simIndices = MdlLe32(h + MODEL_CLOTH_SIM_INDICES);
    return c;
}

// Works out where the spheres start and how long the record is, from the header alone. TakeCloth
// uses the length to bound the record, so a change in the record's arrays has to be made in both
// places.
MdlClothLayout MdlGeometryClothLayout(const u8* h) {
    const MdlClothHeader c = MdlGeometryClothHeader(h);
    const u64 v = c.vertices, m = c.simulated;
    const u64 locks = (c.flags & MODEL_CLOTH_FLAG_SOFT_LOCKS) ? v : c.locks;
    const u64 transitions = (c.flags & MODEL_CLOTH_FLAG_NO_TRANSITIONS) ? 0 : v - std::min(m, v);
    MdlClothLayout layout;
    // With 4 groups, 6 references, 20 locks, 100 vertices of one texture set and 300 indices, the
    // spheres start 120 + 2000 + 600 = 2720 bytes after the header.
    layout.spheresAt =
        MODEL_CLOTH_HEADER_BYTES + 4 * (c.groups + c.refs + locks) + v * (12 + 8 * (u64)c.texSets) + 2 * c.indices;
    // A transition counts 18 bytes, 12 of values and 6 of indices. If the record above has 80
    // simulated vertices, its 20 transitions add 360.
    layout.bytes = layout.spheresAt + MODEL_CLOTH_SPHERE_BYTES * c.spheres + 4 * c.soft + 8 * (c.edges + c.simEdges) +
                   2 * c.simIndices + 18 * transitions;
    return layout;
}

// Stores the emitters sorted, with the cloud and the place in that cloud beside each. The owners
// are given in file order and have to be looked up through the sorted order.
void MdlGeometryArrangeEmitters(MdlGeometryData* data, const u8* emitters, const u8* owners, u32 count,
                                u32 cloudCount) {
    std::vector<u32> order(count);
    for (u32 i = 0; i < count; ++i)
        order[i] = i;
    // The key is the first byte of the action point field, its lowest, so action point 260 sorts
    // as 4.
    auto byteOf = [&](u32 i) { return emitters[(u64)i * MODEL_EMITTER_BYTES + MODEL_EMITTER_ACTION_POINT]; };
    // The sort is stable, so emitters with equal keys keep their order in the file and their
    // places come out the same on each load.
    std::stable_sort(order.begin(), order.end(), [&](u32 a, u32 b) { return byteOf(a) < byteOf(b); });
    u8* sorted = MdlGeometryAllocArray<u8>(data, (u64)count * MODEL_EMITTER_BYTES);
    data->emitterCloud = MdlGeometryAllocArray<u8>(data, count);
    data->emitterSlot = MdlGeometryAllocArray<u8>(data, count);
    std::vector<u32> running(cloudCount, 0);
    for (u32 i = 0; i < count; ++i) {
        std::memcpy(sorted + (u64)i * MODEL_EMITTER_BYTES, emitters + (u64)order[i] * MODEL_EMITTER_BYTES,
                    MODEL_EMITTER_BYTES);
        data->emitterCloud[i] = owners[order[i]];
        // Places are counted per cloud in sorted order. Owners 0, 0, 1 with keys 5, 2, 2 are
        // stored as clouds 0, 1, 0 and places 0, 0, 1.
        data->emitterSlot[i] = (u8)running[owners[order[i]]]++;
    }
    data->emitters = sorted;
    data->emitterCount = count;
}
