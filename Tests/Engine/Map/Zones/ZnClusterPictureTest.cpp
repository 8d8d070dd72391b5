// Ground cover drawn for real on llvmpipe: white sprites from the atlas, lit
// through the terrain's light texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Zones/Private/ZnParts.h"
#include "TestPaths.h"
#include "Fakes/FakeModel.h"
#include "Fakes/FakeTerrain.h"
#include "ZnTestZones.h"

namespace {

constexpr u32 WIDTH = 96, HEIGHT = 64;
const Vec3 EYE = {6144, 5700, -190}, TARGET = {6144, 6144, -110}, UP = {0, 0, -1};

HGrTexture Solid(u32 argb) {
    const u32 dims[2] = {4, 4};
    void* bits = GrImageAlloc(GR_FORMAT_ARGB8888, dims, 1, nullptr);
    u32* pixels = ((u32**)bits)[0];
    for (u32 i = 0; i < 16; ++i)
        pixels[i] = argb;
    HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, 0);
    GrImageFree(bits);
    return texture;
}

// Left and right halves of one colour each.
HGrTexture Halves(u32 left, u32 right) {
    const u32 dims[2] = {4, 4};
    void* bits = GrImageAlloc(GR_FORMAT_ARGB8888, dims, 1, nullptr);
    u32* pixels = ((u32**)bits)[0];
    for (u32 i = 0; i < 16; ++i)
        pixels[i] = (i & 3) < 2 ? left : right;
    HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, 0);
    GrImageFree(bits);
    return texture;
}

class ZnClusterPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_device.Ok());
        FakeModelGet() = {};
        FakeTerrainGet() = {};
        ZnSetDensity(1);
        const float lit[4] = {0.9f, 0.85f, 0.8f, 1}, ambient[4] = {0.3f, 0.3f, 0.35f, 1};
        GrDeviceSetConstant(m_device.Handle(), GrMatConstGetId("lightDiffusePlusAmbient"), lit);
        GrDeviceSetConstant(m_device.Handle(), GrMatConstGetId("lightAmbient"), ambient);
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransPerspectiveDevice(GR_TRANSFORM_PROJECTION, 1.1f, 30000, GR_PERSPECTIVE_HORIZONTAL);
    }
    void TearDown() override {
        if (FakeTerrainGet().lightTexture)
            HandleClose(FakeTerrainGet().lightTexture);
        FakeTerrainGet().lightTexture = nullptr;
    }

    std::vector<u32> Draw(Zones* zones, float elapsed, float windRate) {
        ZnUpdate(zones, &EYE, &TARGET);
        TGrowArray<HGrModel> models;
        ZnRender(zones, 0, elapsed, windRate, ++m_frame, &models);
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, &EYE, &TARGET, &UP);
        if (models.Count())
            GrModelAttachViewStateArray(models.Count(), models.Ptr());
        const u32 black = 0xFF000000;
        GrDeviceClear(m_device.Handle(), GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &black);
        GrDeviceRenderModels(m_device.Handle(), models.Count(), models.Ptr(), 0);
        GrDeviceFlush(m_device.Handle());
        std::vector<u32> pixels = m_device.Capture();
        GrDeviceEndFrame(m_device.Handle());
        return pixels;
    }

    GlTestDevice m_device{WIDTH, HEIGHT};
    u32 m_frame = 0;
};

// This device takes no programs of its own, so ground cover draws with the
// fixed record: the atlas's sprites, lit through the light texture.
TEST_F(ZnClusterPicture, SpritesStandLitByTheTerrainsLightTexture) {
    // A light texel and the red of the brightest pixel: full sun gives the
    // diffuse light, ground turned from the sun the ambient.
    struct Case {
        bool light;
        u32 texel;
        int red;
    };
    // Without a light texture the plain material draws the sprites as they
    // are.
    const Case cases[] = {{true, 0x00000000, 230}, {true, 0xFF000000, 77}, {false, 0, 255}};
    for (const auto& [hasLight, texel, red] : cases) {
        if (FakeTerrainGet().lightTexture)
            HandleClose(FakeTerrainGet().lightTexture);
        FakeTerrainGet().lightTexture = hasLight ? Solid(texel) : nullptr;
        zntest::ZoneWorld world;
        Terrain* terrain = TrnCreateEmpty(&world.zones->propMap.mapRect, 0);
        ZnZoneSetTerrain(world.zones, terrain);
        const u32 def = world.AddDef({{5, 1, 4, 0, 0, u"Tuft.cmdl"}});
        world.SetTextures({u"Tuft.cmdl"}, {{8, 8}});
        world.AddSquare(def, 5760, 5760, 6528, 6528);
        ZnPropMapFinish(world.zones);

        const std::vector<u32> pixels = Draw(world.zones, 0.1f, 1.0f);
        const auto& listed = world.zones->propMap.clusterLists[0];
        ASSERT_EQ(listed.size(), 4u);
        for (const ZoneCluster* cluster : listed)
            EXPECT_EQ((bool)(cluster->flags & CLUSTER_FLAG_MULTITEXTURED), hasLight);
        u32 drawn = 0, brightest = 0;
        for (u32 p : pixels) {
            drawn += p != 0xFF000000;
            brightest = std::max(brightest, p >> 16 & 0xFF);
        }
        EXPECT_GT(drawn, WIDTH * HEIGHT / 20) << std::hex << texel;
        EXPECT_LT(drawn, WIDTH * HEIGHT * 9 / 10) << std::hex << texel;
        EXPECT_NEAR((int)brightest, red, 6) << std::hex << texel;

        ZnZoneSetTerrain(world.zones, nullptr);
        TrnDestroy(terrain);
    }
}

// The light texture spans the terrain chunk under each cluster: the zone
// straddles the chunks' edge at x 6144, which falls near the right edge of
// the light texture to its west and near the left edge to its east. The
// texture's halves, lit and shaded, show on the two sides of the edge.
TEST_F(ZnClusterPicture, TheLightTextureSpansEachClustersChunk) {
    const u32 LIT = 0x00000000, SHADED = 0xFF000000;
    for (const bool litWest : {false, true}) {
        if (FakeTerrainGet().lightTexture)
            HandleClose(FakeTerrainGet().lightTexture);
        FakeTerrainGet().lightTexture = litWest ? Halves(SHADED, LIT) : Halves(LIT, SHADED);
        zntest::ZoneWorld world;
        Terrain* terrain = TrnCreateEmpty(&world.zones->propMap.mapRect, 0);
        ZnZoneSetTerrain(world.zones, terrain);
        const u32 def = world.AddDef({{5, 1, 4, 0, 0, u"Tuft.cmdl"}});
        world.SetTextures({u"Tuft.cmdl"}, {{8, 8}});
        world.AddSquare(def, 5760, 5760, 6528, 6528);
        ZnPropMapFinish(world.zones);
        const std::vector<u32> pixels = Draw(world.zones, 0.1f, 1.0f);
        // Bright and dim sprite pixels on each side of the picture.
        u32 bright[2] = {}, dim[2] = {};
        for (u32 y = 0; y < HEIGHT; ++y)
            for (u32 x = 0; x < WIDTH; ++x) {
                const u32 red = pixels[y * WIDTH + x] >> 16 & 0xFF;
                const u32 side = x < WIDTH / 2 ? 0 : 1;
                bright[side] += red > 150;
                dim[side] += red > 20 && red < 110;
            }
        // The camera looks north from the edge: west lies on the left.
        const u32 lit = litWest ? 0 : 1, shaded = 1 - lit;
        EXPECT_GT(bright[lit], 3 * dim[lit]) << litWest;
        EXPECT_GT(dim[shaded], 3 * bright[shaded]) << litWest;
        EXPECT_GT(bright[lit], 500u) << litWest;
        ZnZoneSetTerrain(world.zones, nullptr);
        TrnDestroy(terrain);
    }
}

// The swaying program itself, compiled and linked with its pixel program as
// the generator writes them, drawn on one blade: a strip whose even vertices
// are roots and odd ones tips.
std::string FxSource(const char* name) {
    std::ifstream in(OvTestSourcePath(std::string("Engine/Map/Zones/Fx/") + name));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

GLuint Link(const std::string& defines) {
    const std::string head = "#version 300 es\n" + defines;
    const std::string texts[2] = {head + FxSource("GroundCover.vert"), head + FxSource("GroundCover.frag")};
    const GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    GLuint program = glCreateProgram();
    for (int i = 0; i < 2; ++i) {
        GLuint shader = glCreateShader(kinds[i]);
        const char* text = texts[i].c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        EXPECT_TRUE(ok) << defines << (i ? " pixel" : " vertex");
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    char log[512] = "";
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    EXPECT_TRUE(linked) << defines << log;
    return program;
}

GLuint Texel(u32 rgba) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

TEST(ZnGroundCoverProgram, TipsSwayWithTheWindAndRootsStay) {
    GlTestContext gl(64, 64);
    ASSERT_TRUE(gl.Ok());
    for (const char* defines : {"", "#define ZN_ALT\n", "#define ZN_SECOND\n", "#define ZN_ALT\n#define ZN_SECOND\n"})
        glDeleteProgram(Link(defines));

    GLuint program = Link("");
    glUseProgram(program);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (const char* name : {"grViewProj", "grWorld", "grTexTrans0"})
        glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, identity);
    const std::pair<const char*, std::array<float, 4>> constants[] = {
        {"znConst1", {6.2831855f, -3.1415927f, 1.0f, -0.5f}},
        {"znConst2", {-2.5239851e-7f, 2.4760900e-5f, -0.0013888397f, 0.041666642f}},
        {"znConst3", {0.15915494f, 0.25f, 0.001f, 0.0f}},
        {"lightDiffusePlusAmbient", {1, 1, 1, 1}},
        {"lightAmbient", {0, 0, 0, 1}},
        {"grModelColor", {1, 1, 1, 1}},
    };
    for (const auto& [name, value] : constants)
        glUniform4fv(glGetUniformLocation(program, name), 1, value.data());
    glUniform1i(glGetUniformLocation(program, "s_tex0"), 0);
    glUniform1i(glGetUniformLocation(program, "s_tex1"), 1);
    glActiveTexture(GL_TEXTURE1);
    GLuint light = Texel(0x00000000);  // fully lit, untinted
    glActiveTexture(GL_TEXTURE0);
    GLuint white = Texel(0xFFFFFFFF);

    // A blade in clip space: roots along y = -0.5, tips along y = 0.5.
    const float vertices[4][6] = {{-0.1f, -0.5f, 0, 0, 1, 0}, {-0.1f, 0.5f, 0, 0, 0, 0},
                                  {0.1f, -0.5f, 0, 1, 1, 0},  {0.1f, 0.5f, 0, 1, 0, 0}};
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    GLuint array = 0;
    glGenVertexArrays(1, &array);
    glBindVertexArray(array);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, 24, (const void*)12);

    // Pixels in GL's rows from the bottom: a root, a tip at rest, and where
    // a tip bent a quarter turn of the wind stands.
    auto at = [](const std::vector<u32>& pixels, float x, float y) {
        const u32 col = (u32)((x + 1) * 32), row = 63 - (u32)((y + 1) * 32);
        return pixels[row * 64 + col] != 0xFF000000;
    };
    for (const float phase : {0.0f, 1.5707964f}) {
        const float afs[4] = {0.5f, 0.2f, 0, phase};
        glUniform4fv(glGetUniformLocation(program, "znAfs"), 1, afs);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        const std::vector<u32> pixels = gl.ReadPixels();
        EXPECT_TRUE(at(pixels, 0.0f, -0.45f)) << phase;
        EXPECT_EQ(at(pixels, 0.0f, 0.45f), phase == 0) << phase;
        EXPECT_EQ(at(pixels, 0.33f, 0.3f), phase != 0) << phase;
        // White lit in full: the blade's own colour.
        EXPECT_EQ(pixels[(63 - 16) * 64 + 32], 0xFFFFFFFFu) << phase;
    }
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &array);
    glDeleteTextures(1, &light);
    glDeleteTextures(1, &white);
    glDeleteProgram(program);
}

}  // namespace
