// Procedural shapes and solid-colour blocks: the shapes read back through the
// geometry-set callbacks the back ends use, the blocks through the DXT decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Private/GrGeoset.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrModel.h"
#include "TestContext.h"

namespace {

// The field order is a memory layout: ReadSet casts the raw vertex buffer to this type, so these
// eight floats (32 bytes) must match BUILD_FVF, which is position, normal, then one texture pair.
// The tests compare the set's fvf with BUILD_FVF because a different format would be read here as
// garbage.
struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

// A set as a back end reads it through slots 16 and 17.
struct Shape {
    u32 id = 0;
    u32 fvf = 0;
    std::vector<Vertex> vertices;
    std::vector<u16> indices;
};

// Goes through the set's id, as a back end would, and copies both buffers. The result therefore
// stays readable after the set is destroyed, which Read and ReadModel depend on.
Shape ReadSet(const CIGrGeoset* set) {
    Shape shape;
    shape.id = set->GetId();
    u32 vertexCount = 0, indexCount = 0, inUse = 0;
    const void* vertices = nullptr;
    const u16* indices = nullptr;
    DdiGeosetGetVertices(shape.id, &vertexCount, &vertices, &shape.fvf);
    DdiGeosetGetIndices(shape.id, &indexCount, &indices, &inUse);
    // The builders are expected to use their whole vertex buffer, so the count in use equals the
    // allocated count.
    EXPECT_EQ(inUse, vertexCount);
    shape.vertices.assign((const Vertex*)vertices, (const Vertex*)vertices + vertexCount);
    shape.indices.assign(indices, indices + indexCount);
    return shape;
}

// Consumes the handle: the set is copied and then closed, so the caller must not use the handle
// again. Passing a builder's result straight in keeps the tests free of leaks.
Shape Read(HGrGeoset geoset) {
    Shape shape = ReadSet(IGrGeosetResolve(geoset));
    HandleClose(geoset);
    return shape;
}

Vec3 Sub(const Vertex& a, const Vertex& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Every triangle lies on one face: its vertices share a normal, and
// (b - a) x (c - a) points along it.
void ExpectTrianglesFaceTheirNormals(const Shape& shape) {
    // An ASSERT here leaves only this helper. The calling test carries on with its next check.
    ASSERT_EQ(shape.indices.size() % 3, 0u);
    for (size_t t = 0; t < shape.indices.size(); t += 3) {
        SCOPED_TRACE(t / 3);
        // Indices are checked before they are used below, so a bad one fails the test instead of
        // reading past the vector.
        for (u32 k = 0; k < 3; ++k)
            ASSERT_LT(shape.indices[t + k], shape.vertices.size());
        const Vertex& a = shape.vertices[shape.indices[t]];
        const Vertex& b = shape.vertices[shape.indices[t + 1]];
        const Vertex& c = shape.vertices[shape.indices[t + 2]];
        const Vec3 e1 = Sub(b, a), e2 = Sub(c, a);
        const Vec3 n = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        ASSERT_GT(length, 0.0f) << "degenerate";
        // A zero nz selects the looser check, since neighbouring corners of a round side have
        // different normals. With three rings each corner's unit normal is 60 degrees off the flat
        // face's normal, so the sum of three dot products is 3 x 0.5 = 1.5, above the limit of
        // 0.5. An inward winding gives a negative sum.
        if (a.nz == 0) {  // a side: its corners' normals point outward, each its own way
            EXPECT_GT((n.x * (a.nx + b.nx + c.nx) + n.y * (a.ny + b.ny + c.ny)) / length, 0.5f);
            continue;
        }
        for (const Vertex* p : {&b, &c}) {
            EXPECT_EQ(a.nx, p->nx);
            EXPECT_EQ(a.ny, p->ny);
            EXPECT_EQ(a.nz, p->nz);
        }
        // A result of 1 needs both a unit-length normal and a winding that agrees with it. A
        // flipped triangle gives -1.
        EXPECT_NEAR((n.x * a.nx + n.y * a.ny + n.z * a.nz) / length, 1.0f, 1e-5f);
    }
}

constexpr u32 BUILD_FVF = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1);


TEST(GrBuildColorBlock, FormatAndWordsFollowTheAlpha) {
    const struct {
        u32 argb;
        GR_FORMAT format;
        // The words are little-endian pairs. In 0xFFFEFFFF colour0 is 0xFFFF and colour1 is
        // 0xFFFE, and keeping colour0 the larger selects the four-colour mode, which has no
        // transparent entry. Black goes the other way: colour0 steps up to 1, colour1 stays 0, and
        // 0x55555555 gives all sixteen pixels index 1. For alpha 0 both colours are equal, which
        // selects the three-colour mode, where index 3 is transparent black.
        u32 words[4];
    } cases[] = {
        // Alpha 0: the transparent black block, whatever the colour.
        {0x00FFFFFF, GR_FORMAT_DXT1, {0, 0xFFFFFFFF}},
        {0x00123456, GR_FORMAT_DXT1, {0, 0xFFFFFFFF}},
        // Opaque white has no code above it: colour1 steps down, all index 0.
        {0xFFFFFFFF, GR_FORMAT_DXT1, {0xFFFEFFFF, 0}},
        // Alpha block of one value, then the colour block.
        {0x80FFFFFF, GR_FORMAT_DXT5, {0x8080, 0, 0xFFFEFFFF, 0}},
        {0x01000000, GR_FORMAT_DXT5, {0x0101, 0, 0x00000001, 0x55555555}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argb);
        // The filler shows which words were written: a DXT1 result must leave word 2 as it was.
        u32 block[4] = {0xDEAD, 0xDEAD, 0xDEAD, 0xDEAD};
        GR_FORMAT format = GR_FORMATS;
        GrBuildColorBlock(&c.argb, &format, block);
        EXPECT_EQ(c.format, format);
        // A DXT1 block is 8 bytes and a DXT5 block 16. The expected words 2 and 3 of a DXT1 case
        // are only zero fill and are not compared.
        const u32 words = format == GR_FORMAT_DXT1 ? 2 : 4;
        for (u32 i = 0; i < words; ++i)
            EXPECT_EQ(c.words[i], block[i]) << i;
        if (words == 2) {
            EXPECT_EQ(0xDEADu, block[2]) << "a DXT1 block is two words";
        }
    }
}

TEST(GrBuildColorBlock, EveryPixelDecodesToTheColour) {
    // The one colour with alpha 0 is black, because a transparent block decodes to black and would
    // lose any other colour. With alpha 1 the colour has to survive, as 0x01FFFFFF checks.
    const u32 colors[] = {0xFF000000, 0xFF808080, 0xFF123456, 0xFFFF8001, 0x40C0A020, 0xFE0B1C2D, 0x01FFFFFF,
                          0x00000000};
    for (const u32 argb : colors) {
        SCOPED_TRACE(argb);
        u32 block[4];
        GR_FORMAT format;
        GrBuildColorBlock(&argb, &format, block);
        u32 pixels[16];
        if (format == GR_FORMAT_DXT1)
            ImgDxtDecodeBlock(pixels, block, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
        else
            ImgDxtDecodeBlock(pixels, block, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT);
        for (const u32 pixel : pixels) {
            // Alpha must be exact: 0 and 255 come from the DXT1 modes, and anything between is
            // stored as a full 8-bit end point of the DXT5 alpha block.
            EXPECT_EQ(argb >> 24, pixel >> 24);
            // Colours are stored with 5, 6 and 5 bits. Neighbouring 5-bit codes lie about 255 / 31
            // = 8.2 apart, so the nearest one is at most 4 away in whole steps.
            for (u32 shift = 0; shift < 24; shift += 8)
                EXPECT_NEAR((int)(argb >> shift & 0xFF), (int)(pixel >> shift & 0xFF), 4) << shift;
        }
    }
}


// Holds the running context and one material for the model builders. The material is created after
// the context starts and closed before it stops, so its whole life lies inside the context's.
class GrBuild : public ::testing::Test {
protected:
    void SetUp() override {
        prop.Start(PROP_FLAG_INTERACTIVE);
        const u32 white = 0xFFFFFFFF;
        material = GrMaterialCreateColorDefault(&white);
    }
    void TearDown() override {
        HandleClose(material);
        prop.Stop();
    }
    // The model's one submodel; the model's handle is closed, and with it
    // the last hold on the set.
    Shape ReadModel(HGrModel model) {
        CIGrModel* object = IGrModelResolve(model);
        EXPECT_EQ(IGrModelGetSubmodelCount(object), 1u);
        const GrSubmodel* submodel = IGrModelGetSubmodel(object, 0);
        // The submodel must refer to the very material object passed in, not to a copy of it.
        EXPECT_EQ(submodel->material, IGrMaterialResolve(material));
        EXPECT_EQ(submodel->dynaset, nullptr);
        // The set has to be copied before the model is closed, since the submodel and its geoset
        // pointer go away with the model. The id kept in the shape is what the check after the
        // close looks up.
        Shape shape = ReadSet(submodel->geoset);
        HandleClose(model);
        EXPECT_FALSE(IGrIdExists(DDI_ID_GEOSET, shape.id)) << "the builder kept a handle to the set";
        return shape;
    }

    TestContext prop;
    HGrMaterial material = nullptr;
};

TEST_F(GrBuild, QuadCornersAndTextureModes) {
    // The order is min x, min y, max x, max y, as the corners below show.
    const float rect[4] = {-2, 1, 3, 5};
    // Mode 1 maps the rectangle to the unit square with v running against y: the lower left corner
    // gets (0, 1) and the upper left (0, 0). Modes 0 and 2 both span -1 to 1 with v rising along
    // y.
    const struct {
        int texMode;
        float uv[4][2];
    } cases[] = {
        {1, {{0, 1}, {0, 0}, {1, 1}, {1, 0}}},
        {0, {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}},
        {2, {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}},
    };
    const float corners[4][2] = {{-2, 1}, {-2, 5}, {3, 1}, {3, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texMode);
        // The bare set and the model must carry the same geometry, so both entry points face the
        // same checks.
        for (const bool model : {false, true}) {
            const Shape quad = model ? ReadModel(GrBuildQuad(rect, 0.25f, c.texMode, material))
                                     : Read(GrBuildQuadGeoset(rect, 0.25f, c.texMode));
            EXPECT_EQ(quad.fvf, BUILD_FVF);
            ASSERT_EQ(quad.vertices.size(), 4u);
            // The quad faces -z. For the first triangle the edges are (0, 4) and (5, 0), whose
            // cross product has z = 0 x 0 - 4 x 5 = -20.
            EXPECT_EQ(quad.indices, (std::vector<u16>{0, 1, 2, 2, 1, 3}));
            for (u32 k = 0; k < 4; ++k) {
                const Vertex& v = quad.vertices[k];
                EXPECT_EQ(v.x, corners[k][0]);
                EXPECT_EQ(v.y, corners[k][1]);
                EXPECT_EQ(v.z, 0.25f);
                EXPECT_EQ(v.u, c.uv[k][0]) << k;
                EXPECT_EQ(v.v, c.uv[k][1]) << k;
            }
            ExpectTrianglesFaceTheirNormals(quad);
        }
    }
}

TEST_F(GrBuild, BoxFacesAndTheirTextureQuarters) {
    const Vec3 lo = {-1, 2, 10}, hi = {3, 4, 11};
    const Shape box = Read(GrBuildBox(&lo, &hi));
    EXPECT_EQ(box.fvf, BUILD_FVF);
    // Two caps of a centre and four corners make 10 vertices, and four sides with four corners of
    // their own make 16. Corners are not shared between faces because each face needs its own
    // normal.
    ASSERT_EQ(box.vertices.size(), 26u);
    // Eight cap triangles take 24 indices and two triangles on each of the four sides take another
    // 24.
    ASSERT_EQ(box.indices.size(), 48u);
    ExpectTrianglesFaceTheirNormals(box);
    // The caps come first, as fans around vertices 0 and 5. The two fans run in opposite
    // directions because one faces down and the other up.
    const std::vector<u16> caps(box.indices.begin(), box.indices.begin() + 24);
    EXPECT_EQ(caps, (std::vector<u16>{0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4, 5, 6, 7, 5, 7, 8, 5, 8, 9, 5, 9, 6}));

    // Every vertex lies on the plane of its face.
    for (const Vertex& v : box.vertices) {
        // With an axis-aligned unit normal this is the distance of the face's plane along that
        // normal. On the min.y side it is -1 x 2 = -2, which is -lo.y.
        const float along = v.nx * v.x + v.ny * v.y + v.nz * v.z;
        const float face = v.nx > 0   ? hi.x
                           : v.nx < 0 ? -lo.x
                           : v.ny > 0 ? hi.y
                           : v.ny < 0 ? -lo.y
                           : v.nz > 0 ? hi.z
                                      : -lo.z;
        EXPECT_EQ(along, face);
    }
    EXPECT_EQ(box.vertices[0].x, 1.0f) << "the caps' centres";
    EXPECT_EQ(box.vertices[5].y, 3.0f);

    // Going round the box, u advances by a quarter per corner, and the last side ends at 1 rather
    // than wrapping to 0. The sides use v from 0.25 to 0.75, and the caps run on from there to
    // their centres at v 0 and 1.
    const float uv[26][2] = {
        {0, 0},       {0, 0.25f},   {0.25f, 0.25f}, {0.5f, 0.25f},  {0.75f, 0.25f},  // bottom
        {0, 1},       {0, 0.75f},   {0.25f, 0.75f}, {0.5f, 0.75f},  {0.75f, 0.75f},  // top
        {0, 0.25f},   {0.25f, 0.25f}, {0, 0.75f},     {0.25f, 0.75f},                // y = min.y
        {0.25f, 0.25f}, {0.5f, 0.25f}, {0.25f, 0.75f}, {0.5f, 0.75f},                // x = max.x
        {0.5f, 0.25f}, {0.75f, 0.25f}, {0.5f, 0.75f},  {0.75f, 0.75f},               // y = max.y
        {0.75f, 0.25f}, {1, 0.25f},    {0.75f, 0.75f}, {1, 0.75f},                   // x = min.x
    };
    for (u32 k = 0; k < 26; ++k) {
        EXPECT_EQ(box.vertices[k].u, uv[k][0]) << k;
        EXPECT_EQ(box.vertices[k].v, uv[k][1]) << k;
    }

    // A point is a degenerate box, still whole.
    const Shape point = Read(GrBuildBox(&lo, &lo));
    // The triangle check is left out here because each triangle has no area and would fail as
    // degenerate.
    EXPECT_EQ(point.vertices.size(), 26u);
    EXPECT_EQ(point.indices.size(), 48u);
    for (const Vertex& v : point.vertices)
        EXPECT_TRUE(v.x == lo.x && v.y == lo.y && v.z == lo.z);
}

TEST_F(GrBuild, DiscIsAFanFromTheCentre) {
    const Vec3 centre = {1, 2, 3};
    const Shape disc = ReadModel(GrBuildDisc(&centre, 2, 3, 1, material));
    EXPECT_EQ(disc.fvf, BUILD_FVF);
    ASSERT_EQ(disc.vertices.size(), 4u);
    // Each ring adds one triangle, and the last, (0, 1, 3), closes the fan back to the first rim
    // vertex without repeating it. The winding makes the disc face -z.
    EXPECT_EQ(disc.indices, (std::vector<u16>{0, 2, 1, 0, 3, 2, 0, 1, 3}));
    ExpectTrianglesFaceTheirNormals(disc);
    EXPECT_EQ(disc.vertices[0].u, 0.5f);
    EXPECT_EQ(disc.vertices[0].v, 0.5f);
    const float third = 6.2831855f / 3;
    for (u32 k = 1; k <= 3; ++k) {
        const Vertex& v = disc.vertices[k];
        const float c = std::cos(third * (k - 1)), s = std::sin(third * (k - 1));
        EXPECT_FLOAT_EQ(v.x, 1 + 2 * c);
        EXPECT_FLOAT_EQ(v.y, 2 + 2 * s);
        EXPECT_EQ(v.z, 3.0f);
        EXPECT_FLOAT_EQ(v.u, 0.5f + 0.5f * c) << "the unit square, v opposite to y";
        EXPECT_FLOAT_EQ(v.v, 0.5f - 0.5f * s);
    }

    const Shape plain = ReadModel(GrBuildDisc(&centre, 2, 16, 0, material));
    ASSERT_EQ(plain.vertices.size(), 17u);
    EXPECT_EQ(plain.indices.size(), 48u);
    ExpectTrianglesFaceTheirNormals(plain);
    EXPECT_TRUE(plain.vertices[0].u == 0 && plain.vertices[0].v == 0);
    EXPECT_TRUE(plain.vertices[1].u == 1 && plain.vertices[1].v == 0) << "(cos, sin)";
    // Vertex 5 is four sixteenths of the way round, at 90 degrees. The cosine of a rounded float
    // angle is not quite 0, so this needs a tolerance.
    EXPECT_NEAR(plain.vertices[5].u, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(plain.vertices[5].v, 1.0f);
}

TEST_F(GrBuild, CylinderRingsCapsAndSeam) {
    const Vec2 centre = {1, -1};
    const struct {
        float zRange[2];
        // The values fit 0.5 plus the rim's elevation seen from the middle over 180 degrees: 45 /
        // 180 + 0.5 = 0.75, and 0.5 when flat. The bottom rim mirrors it at 1 - vTop.
        float vTop;
    } cases[] = {
        {{0, 2}, 0.75f},   // half height equal to the radius: 45 degrees
        {{2, 0}, 0.75f},   // upside down: the height counts unsigned
        {{5, 5}, 0.5f},    // flat: both rims at v 0.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zRange[1]);
        const Shape cylinder = Read(GrBuildCylinder(&centre, 1, c.zRange, 3));
        EXPECT_EQ(cylinder.fvf, BUILD_FVF);
        // With n rings there are 4n + 6 vertices: two centres, two cap rims of n + 1, and n + 1
        // pairs for the side. Indices come to 12n, 3n for each cap and 6n for the side, so 36
        // here.
        ASSERT_EQ(cylinder.vertices.size(), 18u);
        ASSERT_EQ(cylinder.indices.size(), 36u);
        const Vertex& top = cylinder.vertices[0];
        const Vertex& bottom = cylinder.vertices[5];
        EXPECT_TRUE(top.z == c.zRange[1] && top.u == 0.5f && top.v == 1 && top.nz == 1);
        EXPECT_TRUE(bottom.z == c.zRange[0] && bottom.u == 0.5f && bottom.v == 0 && bottom.nz == -1);
        // Rims: top 1-4, bottom 6-9, sides 10-17 in top/bottom pairs.
        for (const u32 first : {1u, 6u, 10u, 11u}) {
            // Side vertices alternate between top and bottom, so one rim is every second vertex
            // there.
            const u32 step = first >= 10 ? 2 : 1;
            const bool atTop = first == 1 || first == 10;
            // A rim of three rings has four vertices: the last repeats the first position with u =
            // 1 instead of 0, so that the texture does not run backwards across the seam.
            for (u32 i = 0; i <= 3; ++i) {
                const Vertex& v = cylinder.vertices[first + step * i];
                EXPECT_NEAR(std::hypot(v.x - centre.x, v.y - centre.y), 1.0f, 1e-6f);
                EXPECT_EQ(v.z, c.zRange[atTop ? 1 : 0]);
                EXPECT_EQ(v.u, (float)i / 3);
                EXPECT_FLOAT_EQ(v.v, atTop ? c.vTop : 1 - c.vTop);
            }
            // Compared exactly, since even a rounding difference between the two ends would open a
            // crack.
            const Vertex& seam0 = cylinder.vertices[first];
            const Vertex& seam3 = cylinder.vertices[first + 3 * step];
            EXPECT_TRUE(seam0.x == seam3.x && seam0.y == seam3.y && seam0.nx == seam3.nx) << "the seam closes";
        }
        // The flat case is skipped as well, because its side triangles have no area.
        if (c.zRange[0] < c.zRange[1])  // upside down it is inside out
            ExpectTrianglesFaceTheirNormals(cylinder);
    }

    const float zRange[2] = {0, 1};
    for (const bool model : {false, true}) {
        const Shape many = model ? ReadModel(GrBuildCylinderModel(&centre, 0.5f, zRange, 16, material))
                                 : Read(GrBuildCylinder(&centre, 0.5f, zRange, 16));
        EXPECT_EQ(many.vertices.size(), 70u);
        EXPECT_EQ(many.indices.size(), 192u);
        ExpectTrianglesFaceTheirNormals(many);
    }
}

TEST_F(GrBuild, RingsUpToWhatSixteenBitIndicesReach) {
    const Vec2 centre = {0, 0};
    const float zRange[2] = {0, 1};
    // 4 x 16382 + 6 = 65534 vertices, so the last index, 65533, still fits in 16 bits. One more
    // ring would need 65538 vertices.
    const Shape most = Read(GrBuildCylinder(&centre, 1, zRange, 16382));
    EXPECT_EQ(most.vertices.size(), 65534u);
    u32 highest = 0;
    for (const u16 index : most.indices)
        highest = std::max<u32>(highest, index);
    EXPECT_EQ(highest, 65533u);
    EXPECT_DEATH(GrBuildCylinder(&centre, 1, zRange, 16383), "rings <= MAX_CYLINDER_RINGS");
    const Vec3 disc = {0, 0, 0};
    // 65536 rings and the centre make 65537 vertices, one more than 16-bit indices can address.
    EXPECT_DEATH(GrBuildDisc(&disc, 1, 65536, 1, material), "rings <= MAX_DISC_RINGS");
}

TEST_F(GrBuild, BrokenArgumentsAreFatal) {
    const Vec3 lo = {0, 0, 0};
    const Vec2 centre = {0, 0};
    const float zRange[2] = {0, 1};
    const float rect[4] = {0, 0, 1, 1};
    const struct {
        Vec3 hi;
        const char* text;
    } boxes[] = {
        {{-1, 1, 1}, "maxPoint.x >= minPoint.x"},
        {{1, -1, 1}, "maxPoint.y >= minPoint.y"},
        {{1, 1, -1}, "maxPoint.z >= minPoint.z"},
    };
    // A death test runs its statement in a child process, so the next case can still run here. The
    // text is matched as a regular expression against what the child prints. Each box breaks one
    // axis only, so that the reported condition is the one meant.
    for (const auto& c : boxes)
        EXPECT_DEATH(GrBuildBox(&lo, &c.hi), c.text);
    EXPECT_DEATH(GrBuildDisc(&lo, 1, 2, 1, material), "rings >= 3");
    EXPECT_DEATH(GrBuildCylinder(&centre, 1, zRange, 2), "rings >= 3");
    EXPECT_DEATH(GrBuildCylinderModel(&centre, 1, zRange, 2, material), "rings >= 3");
    // The ring count is valid in these calls so that the missing material is what stops them.
    EXPECT_DEATH(GrBuildDisc(&lo, 1, 3, 1, nullptr), "materialPtr");
    EXPECT_DEATH(GrBuildQuad(rect, 0, 1, nullptr), "materialPtr");
    EXPECT_DEATH(GrBuildCylinderModel(&centre, 1, zRange, 3, nullptr), "materialPtr");
}

}  // namespace
