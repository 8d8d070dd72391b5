// Pixels of whole front-end draws on a headless device: an uncompressed
// texture lands texel for texel, a lit model matches the lighting sum worked
// out by hand (a directional light, a point light), fog switched on and off
// again reaches the pixels, a render target read at projected screen
// positions, the inverse blend's alpha test, and which faces culling keeps.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrScene.h"

namespace {

constexpr u32 SIZE = 16;

class GlDrawPixel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_device.Ok());
        // A quarter turn across: at depth 2 the screen spans x and y -2..2.
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransPerspective(GR_TRANSFORM_PROJECTION, 3.14159265f / 2, 1000.0f, 1.0f, GR_PERSPECTIVE_HORIZONTAL);
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransIdentity(GR_TRANSFORM_WORLD);
    }
    // One quad over the whole screen; each vertex has the given floats after
    // its position.
    std::vector<u32> Render(u32 fvf, const std::vector<float>& extra, HGrTexture texture, u32 modelColor,
                          u32 texFlags = 0, u32 op = GR_TEXOP_LOAD) {
        return Draw(Quad(fvf, extra), Material(texture, op, texFlags), modelColor, {});
    }
    // The quad's triangles turn clockwise on screen unless turned round.
    HGrGeoset Quad(u32 fvf, const std::vector<float>& extra, bool turnedRound = false) {
        const u32 per = (u32)extra.size() / 4;
        const float corners[4][2] = {{-2, 2}, {2, 2}, {-2, -2}, {2, -2}};
        std::vector<float> vertices;
        for (u32 v = 0; v < 4; ++v) {
            vertices.insert(vertices.end(), {corners[v][0], corners[v][1], 2.0f});
            vertices.insert(vertices.end(), extra.begin() + v * per, extra.begin() + (v + 1) * per);
        }
        const u16 clockwise[6] = {0, 1, 2, 2, 1, 3};
        const u16 counter[6] = {0, 2, 1, 2, 3, 1};
        return GrGeosetCreate(4, fvf, vertices.data(), 6, turnedRound ? counter : clockwise, 0);
    }
    // A square texture of side x side texels, top row first.
    HGrTexture Texture(const std::vector<u32>& texels, u32 side) {
        u8* levels[1] = {(u8*)texels.data()};
        const u32 dims[2] = {side, side};
        return GrTextureCreate(levels, GR_FORMAT_ARGB8888, dims, 1, 0);
    }
    HGrMaterial Material(HGrTexture texture, u32 op, u32 texFlags, int texArray = 0, int texTransform = 0) {
        return GrMaterialCreate(1, &texture, &op, &texFlags, &texArray, &texTransform, GR_MATERIAL_DISABLE_CULLING,
                                1);
    }
    // The set drawn once as a model: with no transforms given the world
    // matrix places it, else transforms[i] is its world transform i;
    // prepare sets up the model further. The set and the material are closed.
    std::vector<u32> Draw(HGrGeoset geoset, HGrMaterial material, u32 modelColor,
                          const std::vector<GrMatrix>& transforms,
                          const std::function<void(HGrModel)>& prepare = {}) {
        HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, &modelColor);
        if (transforms.empty())
            GrModelSetTransform(model, 0);
        else
            GrModelSetTransforms(model, 0, (u32)transforms.size(), transforms.data());
        if (prepare)
            prepare(model);
        GrModelAttachViewState(model);
        const u32 black = 0xFF000000;
        GrDeviceClear(m_device.Handle(), DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &black);
        GrDeviceRenderModels(m_device.Handle(), 1, &model, 0);
        GrDeviceFlush(m_device.Handle());
        std::vector<u32> pixels = m_device.Capture();
        GrDeviceFlush(m_device.Handle());
        for (HHandle handle : {(HHandle)model, (HHandle)material, (HHandle)geoset})
            HandleClose(handle);
        return pixels;
    }

    GlTestDevice m_device{SIZE, SIZE};
};

// Every texel its own colour.
std::vector<u32> Pattern() {
    std::vector<u32> texels(SIZE * SIZE);
    for (u32 y = 0; y < SIZE; ++y)
        for (u32 x = 0; x < SIZE; ++x)
            texels[y * SIZE + x] = 0xFF000000 | (x * 17) << 16 | (y * 17) << 8 | ((x * 7 + y * 13) & 0xFF);
    return texels;
}

TEST_F(GlDrawPixel, UncompressedTextureLandsTexelForTexel) {
    // Texture coordinates 0..1 over the screen put each texel centre on a
    // pixel centre, so the texture comes back exactly, row 0 at the top.
    const std::vector<u32> texels = Pattern();
    HGrTexture texture = Texture(texels, SIZE);
    const std::vector<float> uv = {0, 0, 1, 0, 0, 1, 1, 1};
    const std::vector<u32> pixels = Render(GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), uv, texture, 0xFFFFFFFF);
    HandleClose((HHandle)texture);
    ASSERT_EQ(pixels.size(), texels.size());
    for (u32 at = 0; at < pixels.size(); ++at)
        ASSERT_EQ(pixels[at], texels[at]) << "pixel " << at % SIZE << ", " << at / SIZE;
}

TEST_F(GlDrawPixel, DirectionalLightAndAmbientTimesMaterialColour) {
    // Normal towards the camera, the light travelling away from it at 0.6
    // across, 0.8 deep: N.L = 0.8. Each channel is
    // material x (ambient + 0.8 x diffuse) / 255, within 1 for the 8-bit
    // texture, the interpolated colour and the frame buffer.
    const u8 diffuse[3] = {200, 100, 50};
    const u8 ambient[3] = {20, 40, 60};
    const u8 material[3] = {128, 192, 255};
    HGrLight light = GrLightCreate(GR_LIGHT_DIRECTIONAL, diffuse, 1.0f);
    GrLightSetAmbient(light, ambient, 1.0f);
    const Vec3 dir = {0.6f, 0.0f, 0.8f};
    GrLightSetDirection(light, &dir, 0);
    const std::vector<u32> texels(16, 0xFF000000u | material[0] << 16 | material[1] << 8 | material[2]);
    HGrTexture texture = Texture(texels, 4);
    std::vector<float> normals;
    for (u32 v = 0; v < 4; ++v)
        normals.insert(normals.end(), {0, 0, -1});
    const std::vector<u32> pixels = Render(GR_FVF_POSITION | GR_FVF_NORMAL, normals, texture, 0xFFFFFFFF,
                                           GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_DIFFUSE_COLOR);
    HandleClose((HHandle)texture);
    HandleClose((HHandle)light);
    for (u32 at : {0u, 8 * SIZE + 8, SIZE * SIZE - 1}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(pixels[at] >> 24, 255u);
        for (u32 c = 0; c < 3; ++c) {
            const double lit = (ambient[c] + 0.8 * diffuse[c]) / 255.0;
            EXPECT_NEAR((double)(pixels[at] >> (16 - 8 * c) & 0xFF), material[c] * lit, 1.0) << "channel " << c;
        }
    }
}

// A point light one unit in front of a lit grid, away from the origin in both
// the world and the camera: colour x N.L x (range / 32) / distance, nothing
// at or past the range. The grid has a vertex on every pixel centre, so the
// per-vertex sum shows exactly there; no other light, no ambient part.
TEST_F(GlDrawPixel, PointLightLightsWithinItsRangeOnly) {
    const float worldOffset[3] = {5, -3, 7}, viewOffset[3] = {-5, 3, -5};
    GrTransTranslate(GR_TRANSFORM_WORLD, worldOffset);
    GrTransTranslate(GR_TRANSFORM_VIEW, viewOffset);
    const u8 rgb[3] = {255, 128, 0};
    HGrLight light = GrLightCreate(GR_LIGHT_OMNI, rgb, 8.0f);
    const float range = 2.0f;
    GrLightSetRange(light, 0.0f, range);
    // Over the centre of pixel (8, 8), at depth 1 in the camera.
    const Vec3 pos = {5.125f, -3.125f, 6.0f};
    GrLightSetPosition(light, &pos, 0);
    struct Vertex {
        float x, y, z, nx, ny, nz;
    };
    std::vector<Vertex> vertices;
    for (u32 row = 0; row < SIZE; ++row)
        for (u32 col = 0; col < SIZE; ++col)
            vertices.push_back({-1.875f + 0.25f * col, 1.875f - 0.25f * row, 0.0f, 0, 0, -1});
    std::vector<u16> indices;
    for (u32 row = 0; row + 1 < SIZE; ++row) {
        for (u32 col = 0; col + 1 < SIZE; ++col) {
            const u16 v = (u16)(row * SIZE + col);
            indices.insert(indices.end(), {v, (u16)(v + 1), (u16)(v + SIZE), (u16)(v + SIZE), (u16)(v + 1),
                                           (u16)(v + SIZE + 1)});
        }
    }
    HGrGeoset geoset = GrGeosetCreate((u32)vertices.size(), GR_FVF_POSITION | GR_FVF_NORMAL, vertices.data(),
                                      (u32)indices.size(), indices.data(), 0);
    const std::vector<u32> texels(16, 0xFFFFFFFFu);
    u8* levels[1] = {(u8*)texels.data()};
    const u32 dims[2] = {4, 4};
    HGrTexture texture = GrTextureCreate(levels, GR_FORMAT_ARGB8888, dims, 1, 0);
    const std::vector<u32> pixels =
        Draw(geoset, Material(texture, GR_TEXOP_LOAD, GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_DIFFUSE_COLOR), 0xFFFFFFFF,
             {});
    HandleClose((HHandle)texture);
    HandleClose((HHandle)light);
    struct Case {
        u32 x, y;
        double across;  // distance along the grid from the spot under the light
    };
    const Case cases[] = {
        {8, 8, 0.0},      // under the light
        {12, 8, 1.0},     // N.L and distance both 1 / sqrt 2
        {8, 2, 1.5},      // just inside the range
        {15, 8, 1.75},    // just past it
        {0, 0, 2.0 * std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel " << c.x << ", " << c.y);
        const double dist = std::sqrt(1.0 + c.across * c.across);
        const double scale = dist < range ? (1.0 / dist) * (range / 32.0) / dist : 0.0;
        const u32 pixel = pixels[c.y * SIZE + c.x];
        for (u32 ch = 0; ch < 3; ++ch) {
            const double lit = std::fmin(8.0 * rgb[ch] / 255.0 * scale, 1.0);
            EXPECT_NEAR((double)(pixel >> (16 - 8 * ch) & 0xFF), 255.0 * lit, 1.0) << "channel " << ch;
        }
    }
}

// Draws without fog, alpha test or depth texture take the fragment shader
// without its epilogue; switching fog on must bring the epilogue back, and
// off again the plain texel.
TEST_F(GlDrawPixel, FogOnAndOffAgain) {
    const std::vector<u32> texels(16, 0xFF4080C0u);
    HGrTexture texture = Texture(texels, 4);
    const std::vector<float> uv = {0, 0, 1, 0, 0, 1, 1, 1};
    const u32 fvf = GR_FVF_POSITION | GR_FVF_TEXCOORDS(1);
    const u32 at = 8 * SIZE + 8;
    EXPECT_EQ(Render(fvf, uv, texture, 0xFFFFFFFF)[at], 0xFF4080C0u);
    const u32 red = 0xFFFF0000;
    GrDeviceSetFog(m_device.Handle(), &red, 1.0f, 3.0f);
    const u32 fogged = Render(fvf, uv, texture, 0xFFFFFFFF)[at];
    EXPECT_GT(fogged >> 16 & 0xFF, 0x40u) << std::hex << fogged;
    EXPECT_LT(fogged & 0xFF, 0xC0u) << std::hex << fogged;
    GrDeviceSetFog(m_device.Handle(), &red, 0.0f, 0.0f);
    EXPECT_EQ(Render(fvf, uv, texture, 0xFFFFFFFF)[at], 0xFF4080C0u);
    HandleClose((HHandle)texture);
}

// A grouped set draws each group through its own world transform, read by
// the vertex program from the bone rows. Group 1 is a quad seen edge on,
// which a quarter turn about one axis (and a step to depth 2) lays face on
// in one rectangle of the screen; the turn applied the other way round
// would put it on the opposite side. Group 0, only moved, marks the top
// left corner.
TEST_F(GlDrawPixel, EachGroupIsDrawnThroughItsOwnTurnedTransform) {
    struct Vertex {
        float x, y, z;
        u32 group;
    };
    struct Case {
        const char* axis;
        float quad[4][3];  // group 1, in the model's own space
        float rows[3][4];  // its transform
        u32 rect[4];       // the pixels it covers: left, top, right, bottom, exclusive
    };
    const Case cases[] = {
        {"y", {{0, -0.5f, 0.5f}, {0, -0.5f, 1.5f}, {0, 0.5f, 0.5f}, {0, 0.5f, 1.5f}},
         {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 2}}, {10, 6, 14, 10}},
        {"x", {{-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 1.5f}, {0.5f, 0, 1.5f}},
         {{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 2}}, {6, 10, 10, 14}},
        {"z", {{0.5f, -0.5f, 0}, {1.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {1.5f, 0.5f, 0}},
         {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 2}}, {6, 2, 10, 6}},
    };
    const u32 marker[4] = {1, 1, 3, 3};
    const std::vector<u32> texels(16, 0xFFFFFFFFu);
    HGrTexture texture = Texture(texels, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("a quarter turn about ") + c.axis);
        std::vector<Vertex> vertices = {
            {-1.75f, 1.75f, 0, 0}, {-1.25f, 1.75f, 0, 0}, {-1.75f, 1.25f, 0, 0}, {-1.25f, 1.25f, 0, 0}};
        for (const float* p : c.quad)
            vertices.push_back({p[0], p[1], p[2], 1});
        const u16 indices[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
        const u32 counts[2] = {1, 1}, list[2] = {0, 1};
        HGrGeoset geoset = GrGeosetCreateGrouped(8, GR_FVF_POSITION | GR_FVF_GROUP, vertices.data(), 12, indices, 2,
                                                 counts, 2, list, 0);
        ASSERT_NE(geoset, nullptr);
        std::vector<GrMatrix> transforms(2);
        const float moved[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 2}};
        transforms[0].SetRows(moved[0], moved[1], moved[2]);
        transforms[1].SetRows(c.rows[0], c.rows[1], c.rows[2]);
        const std::vector<u32> pixels =
            Draw(geoset, Material(texture, GR_TEXOP_LOAD, 0), 0xFFFFFFFF, transforms);
        auto inside = [](const u32 r[4], u32 x, u32 y) { return x >= r[0] && x < r[2] && y >= r[1] && y < r[3]; };
        std::string drawn, expected;
        for (u32 y = 0; y < SIZE; ++y) {
            for (u32 x = 0; x < SIZE; ++x) {
                drawn += pixels[y * SIZE + x] == 0xFF000000 ? '.' : '#';
                expected += inside(marker, x, y) || inside(c.rect, x, y) ? '#' : '.';
            }
            drawn += '\n';
            expected += '\n';
        }
        EXPECT_EQ(drawn, expected);
    }
    HandleClose((HHandle)texture);
}

// A render target read at the projected view position, mapped onto the
// screen's (0, 0)..(1, 1) as the water reads its reflection. The target's
// rows lie bottom-up in GL, so v turns to w - v before the divide by w; the
// mapping's v grows upwards, so the top row of the screen reads the bottom
// row of the target.
TEST_F(GlDrawPixel, ARenderTargetReadAtProjectedScreenPositions) {
    const std::vector<u32> texels = Pattern();
    HGrTexture texture = Texture(texels, SIZE);
    const u32 dims[2] = {SIZE, SIZE};
    HGrTexture target = GrTextureCreateRenderTarget(dims, 0);
    GrDeviceSetRenderTarget(m_device.Handle(), target, 1, nullptr);
    const std::vector<float> uv = {0, 0, 1, 0, 0, 1, 1, 1};
    EXPECT_EQ(Render(GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), uv, texture, 0xFFFFFFFF), texels);
    GrDeviceSetRenderTarget(m_device.Handle(), nullptr, 1, nullptr);
    HandleClose((HHandle)texture);

    const u32 flags = GR_TEXFLAG_PROCEDURAL | GR_TEXFLAG_TRANSFORM | GR_TEXFLAG_CLAMP_U | GR_TEXFLAG_CLAMP_V;
    const int viewPosition = -1;
    // A quarter turn across: the tangents span -1..1.
    const float from[4] = {-1, -1, 1, 1}, to[4] = {0, 0, 1, 1};
    const Vec2 offset = {0, 0}, scale = {1, 1};
    const std::vector<u32> pixels = Draw(Quad(GR_FVF_POSITION, {}),
                                         Material(target, GR_TEXOP_LOAD, flags, viewPosition), 0xFFFFFFFF, {},
                                         [&](HGrModel model) {
                                             GrTransIdentity(GR_TRANSFORM_TEXTURE);
                                             GrTransRemapRect(GR_TRANSFORM_TEXTURE, from, to, &offset, &scale, true);
                                             GrModelSetTexTransform(model, 0);
                                         });
    HandleClose((HHandle)target);
    std::string wrong;
    for (u32 y = 0; y < SIZE; ++y)
        for (u32 x = 0; x < SIZE; ++x)
            if (!GlTestPixelNear(pixels[y * SIZE + x], texels[(SIZE - 1 - y) * SIZE + x]))
                wrong += " " + std::to_string(x) + "," + std::to_string(y);
    EXPECT_EQ(wrong, "") << "pixels that read the wrong texel";
}

// The cutouts keep the texels on their side of a half (alpha at least 128,
// or at most 127) and draw them opaque; the inverse blend shows the texel
// by 1 - alpha over the frame, its alpha test (at most 254) dropping only
// the texels that would leave the frame as it was. Columns of four pixels
// with alphas 0, 127, 128 and 255 of red over black. The texels at a
// reference pass, though llvmpipe's conversion of their byte lands a float
// rounding below the reference's.
TEST_F(GlDrawPixel, AlphaTestedOpsDrawWhereTheirAlphaLetsThemThrough) {
    const u8 alphas[4] = {0, 127, 128, 255};
    std::vector<u32> texels(SIZE * SIZE);
    for (u32 at = 0; at < texels.size(); ++at)
        texels[at] = (u32)alphas[at % SIZE / 4] << 24 | 0xFF0000;
    HGrTexture texture = Texture(texels, SIZE);
    const std::vector<float> uv = {0, 0, 1, 0, 0, 1, 1, 1};
    const struct {
        const char* name;
        u32 op;
        int red[4];
    } cases[] = {
        {"cutout", GR_TEXOP_CUTOUT, {0, 0, 255, 255}},
        {"cutout inverse", GR_TEXOP_CUTOUT_INVERSE, {255, 255, 0, 0}},
        {"blend inverse", GR_TEXOP_BLEND_INVERSE, {255, 128, 127, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<u32> pixels =
            Render(GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), uv, texture, 0xFFFFFFFF, 0, c.op);
        for (u32 column = 0; column < 4; ++column) {
            const u32 pixel = pixels[8 * SIZE + 4 * column + 1];
            EXPECT_NEAR((int)(pixel >> 16 & 0xFF), c.red[column], 1) << "alpha " << (u32)alphas[column];
            EXPECT_EQ(pixel & 0xFFFF, 0u) << std::hex << pixel;
        }
    }
    HandleClose((HHandle)texture);
}

// A wireframe layer is a pass of its own; GL ES has no polygon mode, so it
// must draw the triangles' edges only: the transparent black layer darkens
// the quad's diagonal and leaves the texture between the edges.
TEST_F(GlDrawPixel, WireframePassDrawsOnlyTheEdges) {
    const std::vector<u32> texels = Pattern();
    HGrTexture pattern = Texture(texels, SIZE);
    // Transparent black of one colour, as the ground's wireframe display uses.
    const u32 clear = 0;
    HGrTexture black = GrTextureCreateColor(&clear);
    const HGrTexture textures[2] = {pattern, black};
    const u32 ops[2] = {GR_TEXOP_LOAD, GR_TEXOP_MODULATE};
    const u32 flags[2] = {0, GR_TEXFLAG_WIREFRAME};
    HGrMaterial material =
        GrMaterialCreate(2, textures, ops, flags, nullptr, nullptr, GR_MATERIAL_DISABLE_CULLING, 1);
    const std::vector<float> uv = {0, 0, 1, 0, 0, 1, 1, 1};
    const std::vector<u32> pixels = Draw(Quad(GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), uv), material, 0xFFFFFFFF, {});
    HandleClose((HHandle)pattern);
    HandleClose((HHandle)black);
    // The shared edge runs from the top right corner to the bottom left one.
    u32 dark = 0;
    for (u32 x = 1; x + 1 < SIZE; ++x)
        dark += (pixels[(SIZE - 1 - x) * SIZE + x] & 0xFFFFFF) == 0;
    EXPECT_GE(dark, SIZE - 4);
    for (const auto& [x, y] : {std::pair{4u, 4u}, {11u, 11u}, {3u, 8u}, {12u, 6u}})
        EXPECT_EQ(pixels[y * SIZE + x], texels[y * SIZE + x]) << x << ", " << y;
}

TEST_F(GlDrawPixel, DefaultCullingKeepsTheFacesTurningClockwise) {
    const u32 whiteColor = 0xFFFFFFFF;
    HGrTexture white = GrTextureCreateColor(&whiteColor);
    for (const bool turnedRound : {false, true}) {
        u32 op = GR_TEXOP_LOAD, texFlags = 0;
        int texArray = 0, texTransform = 0;
        HGrMaterial material = GrMaterialCreate(1, &white, &op, &texFlags, &texArray, &texTransform, 0, 1);
        const std::vector<u32> pixels =
            Draw(Quad(GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), {0, 0, 1, 0, 0, 1, 1, 1}, turnedRound), material,
                 0xFFFFFFFF, {});
        EXPECT_EQ(pixels[8 * SIZE + 8] & 0xFFFFFF, turnedRound ? 0u : 0xFFFFFFu) << "turned round " << turnedRound;
    }
    HandleClose((HHandle)white);
}

}  // namespace
