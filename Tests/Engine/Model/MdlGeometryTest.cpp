/*
 * Feeds geometry chunks to MdlGeometryParse and checks either the loaded data or the error code.
 * Chunks come from the model writer or are built by hand on a zeroed header, and many are then
 * edited at fixed byte offsets to break a single rule. Loaded carries each chunk through parse and
 * free. The offsets follow the block order inside the chunk, so a change to the writer's prop or
 * character can move them. One test calls the flag and mode converters directly; the parse tests
 * see their results again in materials and stages.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "Engine/Gr/Gr.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlGeometryData.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace {

using Chunk = std::vector<u8>;

// Chunk offsets need not be multiples of four, so the word is copied bytewise instead of being
// written through a cast pointer. The caller has to make sure that at + 4 stays within the chunk.
void Put32(Chunk* c, size_t at, u32 v) {
    std::memcpy(c->data() + at, &v, 4);
}
void PutF(Chunk* c, size_t at, float v) {
    std::memcpy(c->data() + at, &v, 4);
}
// Reads a word out of records that the loaded data exposes as raw bytes, such as emitters,
// lightning starts and visibility lists.
u32 Get32(const u8* p) {
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}
void Add32(Chunk* c, u32 v) {
    // The chunk grows first, so the write at four bytes before the end lands in the new space.
    c->resize(c->size() + 4);
    Put32(c, c->size() - 4, v);
}
void AddF(Chunk* c, float v) {
    c->resize(c->size() + 4);
    PutF(c, c->size() - 4, v);
}

Chunk EmptyHeader() {
    Chunk c(MODEL_GEOM_HEADER_BYTES, 0);
    // With every count at zero, the version word is all a header needs to load. Tests then raise a
    // count and append the matching block; the two have to agree.
    Put32(&c, 0, MODEL_FILE_VERSION);
    return c;
}

// Loads a chunk and frees it again; the code of the parse.
struct Loaded {
    MdlGeometryData data{};
    u32 code = 0;
    explicit Loaded(const Chunk& chunk, u32 textures = 3) {
        // The name count must be in place before the parse, which checks stage textures against
        // it: with 5 names, index 5 is refused.
        data.textureNameCount = textures;
        code = MdlGeometryParse(&data, chunk.data(), (u32)chunk.size());
    }
    // This also runs after a refused chunk, so MdlGeometryFree has to cope with data that was
    // filled only in part.
    ~Loaded() { MdlGeometryFree(&data); }
};

// Offsets in the character chunk, from its end: the cloud block (one cloud,
// one emitter), the visibility list before it, the streaks before that.
constexpr size_t CLOUD_FROM_END = MODEL_CLOUD_BYTES + MODEL_EMITTER_BYTES;
// The list is a count word and two targets of 8 bytes, kind before index. Counted from its start,
// byte 4 is the first target's kind, 8 its index and 16 the second target's index.
constexpr size_t VIS_FROM_END = CLOUD_FROM_END + 4 + 2 * 8;
constexpr size_t STREAK_FROM_END = VIS_FROM_END + MODEL_STREAK_BYTES;
// The cloth record after header, light and three one-stage materials.
constexpr size_t CHARACTER_CLOTH =
    MODEL_GEOM_HEADER_BYTES + MODEL_GEOM_LIGHT_BYTES + 3 * (MODEL_GEOM_MTL_BYTES + 2 + 1 + 4 + 1 + 1) + 8;
// The prop's one stage: its columns after the material record.
constexpr size_t PROP_STAGE = MODEL_GEOM_HEADER_BYTES + MODEL_GEOM_MTL_BYTES;
// The source is one signed byte after the two bytes of stage flags, so 0xFC reads as -4 and 0xFF
// as -1. The transform hash takes the four bytes after it.
constexpr size_t PROP_STAGE_SOURCE = PROP_STAGE + 2;
constexpr size_t PROP_STAGE_TEXTURE = PROP_STAGE + 2 + 1 + 4 + 1;
// Holds only while the material option leaves out the address column; with that column present,
// the geoset starts one byte later for the prop's single stage.
constexpr size_t PROP_GEOSET = PROP_STAGE + 2 + 1 + 4 + 1 + 1;

TEST(MdlGeometry, PropLoadsItsBoxMaterialAndCollisionMesh) {
    Loaded prop(ModelWriteGeometry(ModelWriteKind::Prop), 1);
    ASSERT_EQ(prop.code, 0u);
    const MdlGeometryData& d = prop.data;
    EXPECT_EQ(d.modelSignature, MODEL_WRITE_MODEL_SIGNATURE);
    EXPECT_EQ(d.visSignature, MODEL_WRITE_VIS_SIGNATURE);
    ASSERT_EQ(MdlGeometryGeosetCount(&d), 1u);
    const MdlGeoset& g = d.geosets[0];
    // A box has 8 corners, but its normals differ from face to face, so drawing takes 6 * 4 = 24
    // vertices. The collision mesh below gets by with 8. Both use 6 * 2 * 3 = 36 indices.
    EXPECT_EQ(g.vertexCount, 24u);
    EXPECT_EQ(g.fvf, (u32)(GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1)));
    EXPECT_EQ(g.vertexSize, 32u);
    EXPECT_EQ(g.indexCount[0], 36u);
    // Levels that repeat the count of the one before share its list.
    EXPECT_EQ(g.indices[1], g.indices[0]);
    EXPECT_EQ(g.indices[2], g.indices[0]);
    EXPECT_EQ(MdlGeometryLevel2IndexCount(&d), 36u);
    EXPECT_EQ(d.nodeCount, 1u);
    EXPECT_EQ(MdlGeometryPartCount(&d), 1u);

    ASSERT_EQ(d.mtlCount, 1u);
    EXPECT_EQ(d.mtls[0].stageCount, 1u);
    EXPECT_EQ(d.mtlStages[0].flags, 0x2u | 0x20u);
    EXPECT_EQ(d.mtlStages[0].addressMode, 6u);  // no address column
    EXPECT_EQ(d.mtlStages[0].texture, MODEL_WRITE_TEX_CRATE);

    ASSERT_EQ(d.collisionCount, 1u);
    EXPECT_EQ(d.collisions[0].indexCount, 36u);
    EXPECT_EQ(d.collisions[0].vertexCount, 8u);
    EXPECT_NE(d.collisions[0].geoset, nullptr);
    EXPECT_EQ(d.geometryFlags, 0u);
}

TEST(MdlGeometry, CharacterLoadsItsPartsAndEffectBindings) {
    Loaded character(ModelWriteGeometry(ModelWriteKind::Character), MODEL_WRITE_CHARACTER_TEXTURES);
    ASSERT_EQ(character.code, 0u);
    const MdlGeometryData& d = character.data;
    ASSERT_EQ(d.geosetCount, 2u);
    const MdlGeoset& body = d.geosets[0];
    EXPECT_EQ(body.vertexCount, 7u * 24);
    EXPECT_TRUE(body.fvf & GR_FVF_GROUP);
    EXPECT_EQ(body.groupCount, 6u);
    EXPECT_EQ(body.groupNodeCounts[0], 2u);  // the waist follows pelvis and spine
    // The first group uses two of the seven references, which leaves five for the other five
    // groups.
    EXPECT_EQ(body.nodeRefCount, 7u);
    EXPECT_EQ(body.indices[1], body.indices[0]);
    EXPECT_NE(body.indices[2], body.indices[1]);  // the far level drops the hand
    // Six of the seven boxes remain at the far level, 216 indices. The sum over both geosets is
    // 252, so the second geoset adds 36.
    EXPECT_EQ(body.indexCount[2], 6u * 36);
    EXPECT_EQ(MdlGeometryLevel2IndexCount(&d), 6u * 36 + 36);
    EXPECT_EQ(d.nodeCount, (u32)MODEL_WRITE_NODE_COUNT);
    // The count is the highest action point in use plus one, not the number of points that are
    // bound.
    EXPECT_EQ(d.actionPointCount, MODEL_WRITE_ACTION_POINT_HAND + 1);

    EXPECT_EQ(d.lightCount, 1u);
    EXPECT_EQ(d.clothCount, 1u);
    EXPECT_EQ(d.cloudCount, 1u);
    EXPECT_EQ(d.emitterCount, 1u);
    EXPECT_EQ(d.streakGroupCount, 1u);
    EXPECT_EQ(d.streakCount, 1u);
    EXPECT_EQ(d.visListCount, 1u);
    EXPECT_EQ(Get32(d.visLists[0]), 2u);
    EXPECT_EQ(MdlGeometryPartCount(&d), 2u + 1 + 1 + 0 + 1);
    // Clouds and the ribbon hang on no node; the cloth makes it an effect geometry.
    EXPECT_EQ(d.geometryFlags, (u32)(MODEL_GEOMETRY_FLAG_STATIC_TRANSFORM | MODEL_GEOMETRY_FLAG_EFFECTS));

    // The glow material: file flag 0x1 draws with render state 0x80; the
    // cloud marks it and lifts sort class 0 to 15. Stages lit by the vertex
    // colour give every material flag 0x1.
    EXPECT_EQ(d.mtls[2].renderState, 0x80u);
    EXPECT_EQ(d.mtls[2].flags, 0x8u | 0x1u);
    EXPECT_EQ(d.mtls[2].sortClass, 15u);
    // Stages of all materials lie in one array. Materials 0 and 1 own one each, so the third
    // material starts at stage 2.
    EXPECT_EQ(d.mtls[2].firstStage, 2u);
    EXPECT_EQ(d.mtlStages[2].blendOp, 5u);
    EXPECT_EQ(d.mtls[1].flags, 0x2u | 0x1u);  // the cape's two sides
    EXPECT_EQ(d.mtls[1].sortClass, 1u);
}

// A chunk with one light and one light animation of the given key times.
Chunk LightAnimChunk(std::vector<float> intensityTimes) {
    Chunk c = EmptyHeader();
    c[MODEL_GEOM_HDR_LIGHTS] = 1;
    c[MODEL_GEOM_HDR_LIGHT_ANIMS] = 1;
    c.resize(c.size() + MODEL_GEOM_LIGHT_BYTES);
    // The record is six words: the light, counted from 1, and further on the key count of the
    // intensity track as the fourth. The zeros leave the other tracks empty.
    Add32(&c, 1);  // light 1
    Add32(&c, 0);
    Add32(&c, 0);
    Add32(&c, (u32)intensityTimes.size());
    Add32(&c, 0);
    Add32(&c, 0);
    // Keys are stored by column, all times before all values, so two keys are t0, t1, v0, v1.
    for (float t : intensityTimes)
        AddF(&c, t);
    for (size_t i = 0; i < intensityTimes.size(); ++i)
        AddF(&c, 1.0f + (float)i);
    return c;
}

TEST(MdlGeometry, LightAnimationTimesBecomeUnitsAndBadTracksAreRefused) {
    Loaded ok(LightAnimChunk({0.0f, 0.5f, 1.23456f}));
    ASSERT_EQ(ok.code, 0u);
    ASSERT_EQ(ok.data.lightAnimCount, 1u);
    const MdlLightKeys& keys = ok.data.lightAnims[0].intensity;
    ASSERT_EQ(keys.count, 3u);
    // Times are scaled by 100000 and stored as integers: 0.5 becomes 50000 and 1.23456 becomes
    // 123456.
    EXPECT_EQ(keys.times[1], 50000);
    EXPECT_EQ(keys.times[2], 123456);
    EXPECT_EQ(ok.data.lightAnims[0].color.count, 0u);

    // A track may be empty, as the colour track above is, but otherwise needs at least two keys
    // with strictly rising times. NaN compares false with everything, so a test that only looks
    // for times going back would let it pass. 1e30 scaled by 100000 is far beyond any integer type
    // used for times.
    const struct {
        std::vector<float> times;
        const char* why;
    } bad[] = {
        {{0.5f}, "one key"},
        {{0.5f, 0.5f}, "equal times"},
        {{1.0f, 0.5f}, "times going back"},
        {{0.0f, 1e30f}, "a time past the unit range"},
        {{0.0f, std::numeric_limits<float>::quiet_NaN()}, "not a number"},
    };
    for (const auto& b : bad)
        EXPECT_EQ(Loaded(LightAnimChunk(b.times)).code, MODEL_LOAD_LIGHTS) << b.why;
    Chunk noLight = LightAnimChunk({0.0f, 1.0f});
    // This word is the animation's light number. Numbers count from 1 and the chunk has one light,
    // so 2 names none.
    Put32(&noLight, MODEL_GEOM_HEADER_BYTES + MODEL_GEOM_LIGHT_BYTES, 2);
    EXPECT_EQ(Loaded(noLight).code, MODEL_LOAD_LIGHTS);
}

// Two clouds of one emitter each; the emitters carry action points 3 and 1.
Chunk TwoCloudChunk() {
    Chunk c = EmptyHeader();
    c[MODEL_GEOM_HDR_MTL_COUNT] = 1;
    // The header states the size of the whole cloud block as well as both counts, so all three
    // have to change together when clouds or emitters are added.
    Put32(&c, MODEL_GEOM_HDR_CLOUD_BYTES, 2 * MODEL_CLOUD_BYTES + 2 * MODEL_EMITTER_BYTES);
    Put32(&c, MODEL_GEOM_HDR_CLOUDS, 2);
    Put32(&c, MODEL_GEOM_HDR_EMITTERS, 2);
    // The clouds' zeroed material field names material 0, and a material index past the count is
    // refused, so one material has to exist even though it draws nothing by itself.
    c.resize(c.size() + MODEL_GEOM_MTL_BYTES);  // a material of no stages
    const size_t clouds = c.size();
    c.resize(c.size() + 2 * MODEL_CLOUD_BYTES + 2 * MODEL_EMITTER_BYTES, 0);
    // Each cloud claims one emitter, and emitters are handed out in file order: the first belongs
    // to cloud 0, the second to cloud 1. Node i per cloud makes the highest node 1.
    for (u32 i = 0; i < 2; ++i) {
        Put32(&c, clouds + i * MODEL_CLOUD_BYTES + MODEL_CLOUD_NODE, i);
        Put32(&c, clouds + i * MODEL_CLOUD_BYTES + MODEL_CLOUD_EMITTERS, 1);
    }
    const size_t emitters = clouds + 2 * MODEL_CLOUD_BYTES;
    Put32(&c, emitters + MODEL_EMITTER_ACTION_POINT, 3);
    Put32(&c, emitters + MODEL_EMITTER_BYTES + MODEL_EMITTER_ACTION_POINT, 1);
    Put32(&c, emitters + MODEL_EMITTER_BYTES + MODEL_EMITTER_KIND, 4);
    return c;
}

TEST(MdlGeometry, EmittersAreSortedByActionPointKeepingTheirClouds) {
    Loaded l(TwoCloudChunk());
    ASSERT_EQ(l.code, 0u);
    const MdlGeometryData& d = l.data;
    ASSERT_EQ(d.emitterCount, 2u);
    // The file has action points 3 and 1, so sorting swaps the two records. The cloud column must
    // be swapped with them, which gives 1 and 0; otherwise each emitter would end up with the
    // other's cloud.
    EXPECT_EQ(Get32(d.emitters + MODEL_EMITTER_ACTION_POINT), 1u);
    EXPECT_EQ(Get32(d.emitters + MODEL_EMITTER_KIND), 4u);  // the record moved whole
    EXPECT_EQ(Get32(d.emitters + MODEL_EMITTER_BYTES + MODEL_EMITTER_ACTION_POINT), 3u);
    EXPECT_EQ(d.emitterCloud[0], 1);
    EXPECT_EQ(d.emitterCloud[1], 0);
    // Both slots are 0 because each emitter is the first of its own cloud; the position in the
    // file or in the sorted array would give one of them 1.
    EXPECT_EQ(d.emitterSlot[0], 0);
    EXPECT_EQ(d.emitterSlot[1], 0);
    // Nodes 0 and 1 give a count of 2, and action point 3 gives 4 although only two points are
    // used.
    EXPECT_EQ(d.nodeCount, 2u);
    EXPECT_EQ(d.actionPointCount, 4u);
    EXPECT_EQ(d.mtls[0].flags, 0x8u);
    EXPECT_EQ(d.mtls[0].sortClass, 15u);
}

// Two binary materials (one stage, three constants, two texture bindings:
// the first has the bindings, the second the stage) and, with lightning, one
// path of two start points and one end point.
struct BinaryChunk {
    // The defaults describe a chunk that loads. Each refusal test changes one of these fields, so
    // the header's totals stay as they are while the records no longer fit them.
    u32 secondConstCount = 2;
    u8 firstRefs = 0;
    u8 secondTransforms = 0;
    bool lightning = true;
    u32 lightningMaterial = 1;
    u32 starts = 2;
    Chunk Make() const {
        // The header totals below are fixed numbers. The per-material counts have to add up to
        // them: constants 1 + 2 = 3, texture references 0 + 1 = 1 and texture bindings 2 + 0 = 2.
        Chunk c = EmptyHeader();
        c[MODEL_GEOM_HDR_BIN_COUNT] = 2;
        c[MODEL_GEOM_HDR_BIN_STAGES] = 1;
        c[MODEL_GEOM_HDR_BIN_CONSTS] = 3;
        c[MODEL_GEOM_HDR_BIN_TRANSFORMS] = 2;
        c[MODEL_GEOM_HDR_MTL_OPTION] = 1;
        if (lightning) {
            c[MODEL_GEOM_HDR_SECTIONS] = MODEL_GEOM_SECTION_LIGHTNING;
            c[MODEL_GEOM_HDR_LIGHTNINGS] = 1;
        }
        // A material record is nine bytes: flags, class byte, a word with its low byte first, then
        // the counts of texture references, constants and bindings. The four middle bytes
        // therefore load as 0x11223344.
        for (const u8 b : std::initializer_list<u8>{0x00, 7, 0x44, 0x33, 0x22, 0x11, firstRefs, 1, 2})
            c.push_back(b);
        for (const u8 b : std::initializer_list<u8>{0x02, 0, 0, 0, 0, 0, 1, 0, secondTransforms})
            c.push_back(b);
        // Byte 7 of the second nine-byte record is its constant count. It was pushed as 0 above
        // and is set here from the field.
        c[MODEL_GEOM_HEADER_BYTES + 9 + 7] = (u8)secondConstCount;
        for (const u8 b : {0x05, 0x00, 0x85, 0x26})  // stage flags, texture byte, address mode
            c.push_back(b);
        // Constants are stored by column: three flag words, then three track hashes, then the
        // names. The third constant thus has flags 6 and hash 0xC.
        for (u32 v : {1u, 2u, 6u, 0xAu, 0xBu, 0xCu})
            Add32(&c, v);
        // Names follow one another with only their terminators between them, so the + 1 that
        // copies the zero byte is what separates them.
        for (const char* name : {"glowColor", "pulse", "tint"})
            c.insert(c.end(), name, name + std::strlen(name) + 1);
        // Two bindings of two words each, 16 bytes in all. The test that cuts off the last name's
        // terminator counts on this size.
        for (u32 v : {1u, 0u, 0x55u, 0u})
            Add32(&c, v);
        if (lightning) {
            const size_t at = c.size();
            c.resize(at + MODEL_LIGHTNING_BYTES, 0);
            Put32(&c, at + MODEL_LIGHTNING_FLAGS, MODEL_LIGHTNING_FLAG_BOLT_TEX_OFFSET);
            Put32(&c, at + MODEL_LIGHTNING_MATERIAL, lightningMaterial);
            Put32(&c, at + MODEL_LIGHTNING_STARTS, starts);
            Put32(&c, at + MODEL_LIGHTNING_ENDS, 1);
            // The path's record is followed by its start points, six words each, and then its end
            // point of four words. The first word is the action point: 0 and 2 for the starts, 5
            // for the end.
            for (u32 i = 0; i < starts; ++i)
                for (u32 v : {2 * i, 1u, 0u, 0u, 0u, 0u})
                    Add32(&c, v);
            for (u32 v : {5u, 0u, 0u, 0u})
                Add32(&c, v);
        }
        return c;
    }
};

TEST(MdlGeometry, BinaryMaterialsKeepTheirConstantRangesAndLightningItsPoints) {
    Loaded l(BinaryChunk{}.Make());
    ASSERT_EQ(l.code, 0u);
    const MdlGeometryData& d = l.data;
    ASSERT_EQ(d.binCount, 2u);
    EXPECT_EQ(d.bins[0].flags, 0x1u);  // always marked
    EXPECT_EQ(d.bins[0].classByte, 7u);
    EXPECT_EQ(d.bins[0].word, 0x11223344u);
    EXPECT_EQ(d.bins[0].texRefCount, 0u);
    // Each material's ranges begin where the previous one's end. The second has no bindings of its
    // own, yet its first binding is still 2, the running total.
    EXPECT_EQ(d.bins[0].texTransformCount, 2u);
    EXPECT_EQ(d.bins[0].firstTexTransform, 0u);
    EXPECT_EQ(d.bins[1].texRefCount, 1u);
    EXPECT_EQ(d.bins[1].firstTexRef, 0u);
    EXPECT_EQ(d.bins[1].texTransformCount, 0u);
    EXPECT_EQ(d.bins[1].firstTexTransform, 2u);
    EXPECT_EQ(d.bins[1].flags, 0x3u);
    // File flag 0x2 turns into render state 0x20000 and flag 0x2, and the mark 0x1 that every
    // binary material gets makes the flags 0x3.
    EXPECT_EQ(d.bins[1].renderState, 0x20000u);
    EXPECT_EQ(d.bins[1].firstConst, 1u);
    EXPECT_EQ(d.bins[1].constCount, 2u);
    // File flags 0x0005 convert to 0x1 and 0x8. The texture byte stays whole here, with bit 7 that
    // also decides the address mode.
    EXPECT_EQ(d.binStages[0].flags, 0x9u);
    EXPECT_EQ(d.binStages[0].texture, 0x85u);
    EXPECT_EQ(d.binStages[0].addressMode, 0x25u);  // file mode 6 with its texture flag, and bit 5
    // Constant names are turned into ids on load and are compared as ids. The id leads back to the
    // name through GrMatConstGetName.
    EXPECT_EQ(d.binConsts[0].id, GrMatConstGetId("glowColor"));
    EXPECT_EQ(d.binConsts[2].id, GrMatConstGetId("tint"));
    EXPECT_STREQ(GrMatConstGetName(d.binConsts[1].id), "pulse");
    EXPECT_EQ(d.binConsts[2].flags, 6u);
    EXPECT_EQ(d.binConsts[2].trackHash, 0xCu);
    EXPECT_EQ(d.binTransforms[1].hash, 0u);

    EXPECT_EQ(d.lightningCount, 1u);
    EXPECT_EQ(d.lightningStartCount, 2u);
    EXPECT_EQ(d.lightningEndCount, 1u);
    EXPECT_EQ(Get32(d.lightningStarts + MODEL_LIGHTNING_START_BYTES), 2u);
    // The end point's action point 5 is the highest, so the count is 6.
    EXPECT_EQ(d.actionPointCount, 6u);
    // The lightning path counts as one part however many points it has, and binary materials add
    // none.
    EXPECT_EQ(MdlGeometryPartCount(&d), 1u);
    EXPECT_EQ(d.geometryFlags, (u32)(MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM |
                                     MODEL_GEOMETRY_FLAG_STATIC_TRANSFORM | MODEL_GEOMETRY_FLAG_EFFECTS));

    BinaryChunk constants;
    // The sum is now 1 + 3 = 4 against 3 in the header.
    constants.secondConstCount = 3;
    EXPECT_EQ(Loaded(constants.Make()).code, MODEL_LOAD_MATERIALS);
    // References or bindings that do not add up to the header's counts.
    BinaryChunk refs;
    refs.firstRefs = 1;
    EXPECT_EQ(Loaded(refs.Make()).code, MODEL_LOAD_MATERIALS);
    BinaryChunk transforms;
    transforms.secondTransforms = 1;
    EXPECT_EQ(Loaded(transforms.Make()).code, MODEL_LOAD_MATERIALS);
    BinaryChunk unnamed;
    unnamed.lightning = false;
    Chunk cut = unnamed.Make();
    // Without lightning the bindings are the last block, so removing 16 bytes leaves the names at
    // the end and one more takes off the final zero. The reader must stop at the chunk's end while
    // it looks for the terminator.
    cut.resize(cut.size() - 16 - 1);  // the last name loses its terminator
    EXPECT_EQ(Loaded(cut).code, MODEL_LOAD_MATERIALS);
    BinaryChunk material;
    // The chunk has binary materials 0 and 1, so 2 is the first index past them.
    material.lightningMaterial = 2;
    EXPECT_EQ(Loaded(material.Make()).code, MODEL_LOAD_LIGHTNING);
    BinaryChunk noStarts;
    noStarts.starts = 0;
    EXPECT_EQ(Loaded(noStarts.Make()).code, MODEL_LOAD_LIGHTNING);
    Chunk noPaths = BinaryChunk{}.Make();
    // The section flag stays set while the path count drops to zero. Its records are removed as
    // well, so the chunk's size still fits and the refusal comes from the flag without any path.
    noPaths[MODEL_GEOM_HDR_LIGHTNINGS] = 0;
    noPaths.resize(noPaths.size() - MODEL_LIGHTNING_BYTES - 2 * MODEL_LIGHTNING_START_BYTES - MODEL_LIGHTNING_END_BYTES);
    EXPECT_EQ(Loaded(noPaths).code, MODEL_LOAD_LIGHTNING);
}

TEST(MdlGeometry, AnEmptyHeaderLoadsAsAnEmptyGeometry) {
    Loaded l(EmptyHeader());
    ASSERT_EQ(l.code, 0u);
    EXPECT_EQ(MdlGeometryPartCount(&l.data), 0u);
    EXPECT_EQ(l.data.nodeCount, 0u);
}

TEST(MdlGeometry, BrokenChunksFromTheWriterAreRefusedWithTheirCodes) {
    // Each number picks the chunk to build and is also the code expected back.
    for (u32 code : {3u, 4u, 11u, 14u, 15u}) {
        const Chunk chunk = ModelWriteGeometryBroken(code);
        ASSERT_FALSE(chunk.empty()) << code;
        EXPECT_EQ(Loaded(chunk).code, code);
    }
}

TEST(MdlGeometry, BadBlocksAreRefusedWithTheBlockCode) {
    const Chunk prop = ModelWriteGeometry(ModelWriteKind::Prop);
    const Chunk character = ModelWriteGeometry(ModelWriteKind::Character);
    // The character's last blocks are addressed from its end, which spares adding up every block
    // before them. The lambdas capture this size by value.
    const size_t end = character.size();
    using Edit = std::function<void(Chunk*)>;
    // Every row makes a small edit to a chunk that otherwise loads and names the code of the block
    // that must object. Rows expecting 0 are the counterpart: they show that a check does not
    // refuse too much. The texture count is part of the case: index 5 fails with 5 names, and the
    // untouched character fails with 2 where 3 are enough.
    const struct {
        const char* what;
        bool onCharacter;
        u32 textures;
        Edit edit;
        u32 code;
    } cases[] = {
        {"five lights", false, 1, [](Chunk* c) { (*c)[MODEL_GEOM_HDR_LIGHTS] = 5; }, MODEL_LOAD_LIGHTS},
        {"texture 5 of 5 names", false, 5, [](Chunk* c) { (*c)[PROP_STAGE_TEXTURE] = 5; }, MODEL_LOAD_MATERIALS},
        {"texture 5 of 5 names, stage without a texture", false, 5,
         [](Chunk* c) {
             (*c)[PROP_STAGE_TEXTURE] = 5;
             (*c)[PROP_STAGE] |= 0x10;  // converts to 0x200000
         },
         0},
        {"texture bit 7 is not part of the index", false, 1, [](Chunk* c) { (*c)[PROP_STAGE_TEXTURE] = 0x80; }, 0},
        {"coordinate source -4", false, 1, [](Chunk* c) { (*c)[PROP_STAGE_SOURCE] = 0xFC; }, MODEL_LOAD_MATERIALS},
        {"projected stage with a transform hash", false, 1,
         [](Chunk* c) {
             (*c)[PROP_STAGE_SOURCE] = 0xFF;
             (*c)[PROP_STAGE_SOURCE + 1] = 1;
         },
         MODEL_LOAD_MATERIALS},
        {"layered material with the binary pixel shader", false, 1,
         [](Chunk* c) { (*c)[MODEL_GEOM_HEADER_BYTES + 6] = MODEL_GEOM_PIXELSHADER_QMAT; }, MODEL_LOAD_MATERIALS},
        {"material option 8", false, 1, [](Chunk* c) { (*c)[MODEL_GEOM_HDR_MTL_OPTION] = 8; }, MODEL_LOAD_MATERIALS},
        {"255 layered materials", false, 1, [](Chunk* c) { (*c)[MODEL_GEOM_HDR_MTL_COUNT] = 255; },
         MODEL_LOAD_MATERIALS},
        {"geoset material past the materials", false, 1, [](Chunk* c) { (*c)[PROP_GEOSET] = 1; },
         MODEL_LOAD_GEOSETS},
        {"65,536 vertices", false, 1, [](Chunk* c) { Put32(c, PROP_GEOSET + MODEL_GEOSET_VERTICES, 65536); },
         MODEL_LOAD_GEOSETS},
        {"index past the vertices", false, 1,
         [](Chunk* c) { (*c)[PROP_GEOSET + MODEL_GEOSET_HEADER_BYTES] = 24; }, MODEL_LOAD_GEOSETS},
        {"no position", false, 1, [](Chunk* c) { (*c)[PROP_GEOSET + MODEL_GEOSET_FVF] &= ~1; },
         MODEL_LOAD_GEOSETS},
        {"collision index past its vertices", false, 1, [](Chunk* c) { (*c)[c->size() - 96 - 2] = 8; },
         MODEL_LOAD_GEOSETS},
        {"the 0x400 block is skipped", false, 1,
         [](Chunk* c) {
             (*c)[MODEL_GEOM_HDR_0X400] = 1;
             // The 18 zero bytes after these words equal 3 * 2 + 1 * 12, in line with the second
             // and third word. The chunk has to load with this block present.
             for (u32 v : {7u, 3u, 1u})
                 Add32(c, v);
             c->resize(c->size() + 6 + 12, 0);
         },
         0},
        {"rigidness 0", true, 3, [](Chunk* c) { (*c)[CHARACTER_CLOTH + MODEL_CLOTH_RIGIDNESS] = 0; },
         MODEL_LOAD_CLOTH},
        {"rigidness 32", true, 3, [](Chunk* c) { (*c)[CHARACTER_CLOTH + MODEL_CLOTH_RIGIDNESS] = 32; },
         MODEL_LOAD_CLOTH},
        {"soft locks without their flag", true, 3,
         [](Chunk* c) { (*c)[CHARACTER_CLOTH + MODEL_CLOTH_SOFT_LOCKS] = 9; }, MODEL_LOAD_CLOTH},
        {"lock count past the simulated vertices", true, 3,
         [](Chunk* c) { (*c)[CHARACTER_CLOTH + MODEL_CLOTH_LOCKS] = 13; }, MODEL_LOAD_CLOTH},
        {"cloth of no texture set", true, 3, [](Chunk* c) { (*c)[CHARACTER_CLOTH + MODEL_CLOTH_TEX_SETS] = 0; },
         MODEL_LOAD_CLOTH},
        {"cloth of no locked vertex", true, 3, [](Chunk* c) { (*c)[CHARACTER_CLOTH + MODEL_CLOTH_LOCKS] = 0; },
         MODEL_LOAD_CLOTH},
        {"cloth node past the limit", true, 3,
         [](Chunk* c) { Put32(c, CHARACTER_CLOTH + MODEL_CLOTH_HEADER_BYTES + 4, MODEL_GEOM_MAX_NODES); },
         MODEL_LOAD_CLOTH},
        {"cloth byte size one short", true, 3,
         [](Chunk* c) { (*c)[CHARACTER_CLOTH - 8] -= 1; }, MODEL_LOAD_CLOTH},
        {"streak group of no emitters", true, 3, [](Chunk* c) { (*c)[MODEL_GEOM_HDR_STREAK_EMITTERS] = 0; },
         MODEL_LOAD_STREAKS},
        {"streak emitter of a missing group", true, 3,
         [end](Chunk* c) { (*c)[end - STREAK_FROM_END + MODEL_STREAK_GROUP] = 1; }, MODEL_LOAD_STREAKS},
        {"visibility target of kind 6", true, 3, [end](Chunk* c) { (*c)[end - VIS_FROM_END + 4] = 6; },
         MODEL_LOAD_VISIBILITY},
        {"visibility target: cloud 1 of 1", true, 3, [end](Chunk* c) { (*c)[end - VIS_FROM_END + 8] = 1; },
         MODEL_LOAD_VISIBILITY},
        {"visibility target: light 1 of 1", true, 3, [end](Chunk* c) { (*c)[end - VIS_FROM_END + 16] = 1; },
         MODEL_LOAD_VISIBILITY},
        {"negative cloud scale", true, 3,
         [end](Chunk* c) { PutF(c, end - CLOUD_FROM_END + MODEL_CLOUD_SCALE, -1.0f); }, MODEL_LOAD_CLOUDS},
        {"flipbook rate without cells", true, 3,
         [end](Chunk* c) { PutF(c, end - CLOUD_FROM_END + MODEL_CLOUD_FLIP_FPS, 10.0f); }, MODEL_LOAD_CLOUDS},
        {"cloud material past the materials", true, 3,
         [end](Chunk* c) { Put32(c, end - CLOUD_FROM_END + MODEL_CLOUD_MATERIAL, 3); }, MODEL_LOAD_CLOUDS},
        {"cloud claims two emitters of one", true, 3,
         [end](Chunk* c) { Put32(c, end - CLOUD_FROM_END + MODEL_CLOUD_EMITTERS, 2); }, MODEL_LOAD_CLOUDS},
        {"texture past the character's names", true, 2, [](Chunk*) {}, MODEL_LOAD_MATERIALS},
    };
    for (const auto& c : cases) {
        // Each row edits a fresh copy, so no edit carries over into the next case.
        Chunk chunk = c.onCharacter ? character : prop;
        c.edit(&chunk);
        EXPECT_EQ(Loaded(chunk, c.textures).code, c.code) << c.what;
    }
}

TEST(MdlGeometry, AddressModesConvertWhenTheMaterialsCarryTheirColumn) {
    const struct {
        u8 file, texture;
        u32 mode;
    } cases[] = {
        {0, 0x00, 6},  {1, 0x00, 0}, {6, 0x00, 6},  // mode 5 needs the texture flag
        {6, 0x80, 5},  {0x22, 0x00, 0x21}, {9, 0x00, 6},
    };
    // File modes 1 to 6 become 0 to 5, and anything else becomes 6. Mode 5 is granted only if bit
    // 7 of the texture byte is set. Bit 5 passes through beside the mode: 0x22 is mode 2 with that
    // bit and gives 0x21.
    for (const auto& c : cases) {
        Chunk chunk = ModelWriteGeometry(ModelWriteKind::Prop);
        // The option tells the parse to expect an address column. Without it, the byte inserted
        // below would be read as the start of the geoset.
        chunk[MODEL_GEOM_HDR_MTL_OPTION] = 1;
        chunk[PROP_STAGE_TEXTURE] = c.texture;
        // With a single stage, the column is one byte right after the texture byte. Later offsets
        // such as PROP_GEOSET are one too low from here on.
        chunk.insert(chunk.begin() + (long)PROP_STAGE_TEXTURE + 1, c.file);
        Loaded l(chunk, 1);
        ASSERT_EQ(l.code, 0u);
        EXPECT_EQ(l.data.mtlStages[0].addressMode, c.mode) << (u32)c.file << " " << (u32)c.texture;
    }
}

TEST(MdlGeometry, AChunkPastTheSizeLimitIsRefusedUnread) {
    Chunk huge = EmptyHeader();
    huge[MODEL_GEOM_HDR_LIGHTS] = 5;  // read, this would fail the lights
    // One byte over the limit is enough. Getting the leftover code instead of the lights code
    // shows that the size is checked before any block is read.
    huge.resize(MODEL_GEOM_MAX_CHUNK_BYTES + 1);
    EXPECT_EQ(Loaded(huge).code, MODEL_LOAD_LEFTOVER);
}

TEST(MdlGeometry, EveryTruncationOfTheCharacterIsRefusedWithoutFault) {
    const Chunk character = ModelWriteGeometry(ModelWriteKind::Character);
    // The loop begins with an empty chunk, whose data pointer may be null, and ends one byte short
    // of the whole file. The exact code depends on the block that the cut falls in, so the check
    // asks only for a failure.
    for (size_t n = 0; n < character.size(); ++n) {
        // Each cut is a vector of its own with n bytes, so a read past the end really leaves the
        // data instead of finding the rest of the character.
        Chunk cut(character.begin(), character.begin() + (long)n);
        EXPECT_NE(Loaded(cut).code, 0u) << n;
    }
}

TEST(MdlGeometry, ConvertsMaterialAndStageFlags) {
    // One file byte feeds two outputs. Bit 0x02 sets something in both, 0x01 and 0x08 only the
    // render state, and 0x30 only the flags. In the 0x06 row, bit 0x04 adds 0x40000 and 0x80000 to
    // the 0x20000 of bit 0x02.
    const struct {
        u32 file, renderState, flags;
    } mtl[] = {
        {0x00, 0x00000, 0x0},
        {0x01, 0x00080, 0x0},
        {0x02, 0x20000, 0x2},
        {0x06, 0x60000 | 0x80000, 0x2},
        {0x08, 0x00040, 0x0},
        {0x30, 0x00000, 0xC},
    };
    for (const auto& m : mtl) {
        u32 r = 0, w = 0;
        ModelConvertMaterialFlags(m.file, &r, &w);
        EXPECT_EQ(r, m.renderState) << m.file;
        EXPECT_EQ(w, m.flags) << m.file;
    }
    // Conflicting bits have to cancel before bits that lack a partner are dropped. For file 0x000D
    // the converted bits are 0x1, 0x8 and 0x20: 0x8 and 0x20 cancel, and then 0x1 has nothing of
    // 0x78 left and goes too. In the other order, 0x1 would survive. Bits from 0x4000 up, as well
    // as 0x780 and 0x800, need no partner.
    const struct {
        u32 file, stage;
    } stage[] = {
        {0x0001 | 0x0004, 0x1 | 0x8},         // colour op with a 0x78 bit
        {0x0001, 0x0},                        // 0x1 without any of 0x78 goes
        {0x0004, 0x0},                        // 0x78 without 0x1 or 0x2 goes
        {0x0001 | 0x0002 | 0x0004, 0x0},      // 0x1 and 0x2 cancel, then 0x8 goes
        {0x0001 | 0x0004 | 0x0008, 0x0},      // 0x8 and 0x20 cancel, then 0x1 goes
        {0x0002 | 0x0800 | 0x1000, 0x0},      // 0x10 and 0x40 cancel
        {0x0002 | 0x0800, 0x2 | 0x10},
        {0x0010, 0x200000},
        {0x10000 | 0x8000 | 0x4000 | 0x2000, 0x80000 | 0x20000 | 0x8000 | 0x4000},
        {0x0040 | 0x0020 | 0x0780, 0x800 | 0x40000 | 0x780},
    };
    for (const auto& s : stage)
        EXPECT_EQ(ModelConvertStageFlags(s.file), s.stage) << std::hex << s.file;
    // The position in the table is the file value. Values 5 to 7 share class 5, 8 and 9 share 11,
    // and the last entry shows that an unknown value falls back to 0.
    const u32 sort[] = {0, 1, 2, 3, 4, 5, 5, 5, 11, 11, 15, 0};
    for (u32 i = 0; i < arrsize(sort); ++i)
        EXPECT_EQ(ModelConvertSortClass(i), sort[i]) << i;
    // File values 0 to 12 are renumbered, for example 2 to 4 and 8 to 1; 13 is past the known ones
    // and gives 0.
    const u32 blend[] = {0, 3, 4, 5, 7, 8, 13, 14, 1, 2, 9, 10, 6, 0};
    for (u32 i = 0; i < arrsize(blend); ++i)
        EXPECT_EQ(ModelConvertBlendOp(i), blend[i]) << i;
    // Here 6 gives 5 without any condition. The rule that mode 5 needs the texture flag is
    // therefore applied by the parse and not by this converter.
    const u32 address[] = {6, 0, 1, 2, 3, 4, 5, 6};
    for (u32 i = 0; i < arrsize(address); ++i)
        EXPECT_EQ(ModelConvertAddressMode(i), address[i]) << i;

    // Both values are converted in place: blend 4 becomes 7 as in the table above, and flags 0x5
    // become 0x9. Source -3 is the lowest one accepted.
    u32 op = 4, flags = 0x1 | 0x4;
    ASSERT_TRUE(ModelConvertEffectLayer(&op, &flags, -3));
    EXPECT_EQ(op, 7u);
    EXPECT_EQ(flags, 0x9u);
    EXPECT_FALSE(ModelConvertEffectLayer(&op, &flags, -4));
    // A refused layer must leave the operation alone. Had it been converted a second time, 7 would
    // have become 14.
    EXPECT_EQ(op, 7u);
}

}  // namespace
