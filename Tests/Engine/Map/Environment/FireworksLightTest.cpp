// The fireworks on the graphics fake: the flash light takes its particle's
// colour and direction and goes dark when that particle dies, and each
// particle is a quad facing the camera, grown and faded with its age.
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Map/Environment/Private/EnvFireworks.h"
#include "Fakes/FakeGrScene.h"
#include "TestContext.h"

namespace envfireworkslight {

TEST(FwFlashLight, TakesItsParticlesColourAndDiesWithIt) {
    FakeGrSceneReset();
    TestContext prop(PROP_FLAG_INTERACTIVE);
    const wchar* textures[4] = {u"a", u"b", u"c", u"d"};
    EnvFireworks* show = FwShowCreate(textures, nullptr, 1);
    for (float& timer : show->spawnTimers)
        timer = 100;
    const FakeGrLight* light = FakeGrLightOf(show->flashLight);
    EXPECT_EQ(light->intensity, 0);
    EXPECT_EQ(light->direction.z, 1);

    FwParticle p{};
    p.pos = {0, 3000, -4000};
    p.lifetime = 1;
    p.fadeIn = 0.5f;
    p.fadeOut = 0.5f;  // full to the end
    const u32 c = FwPaletteColor(1, 2);  // (76, 200, 63)
    p.color[0] = (u8)c;
    p.color[1] = (u8)(c >> 8);
    p.color[2] = (u8)(c >> 16);
    p.color[3] = 255;
    FwAddParticle(show, 0, &p, true);
    const Vec3 focus = {0, 0, 0}, view = {0, 1, 0};
    FwShowUpdate(show, 0.25f, &focus, &view);
    // Half way into its fade-in: half the flash.
    EXPECT_EQ(light->rgb[0], 76);
    EXPECT_EQ(light->rgb[1], 200);
    EXPECT_EQ(light->rgb[2], 63);
    EXPECT_NEAR(light->intensity, 2.0f * 127 / 255, 0.01f);
    EXPECT_NEAR(light->direction.y, -0.6f, 1e-4f);
    EXPECT_NEAR(light->direction.z, 0.8f, 1e-4f);
    FwShowUpdate(show, 0.5f, &focus, &view);
    EXPECT_NEAR(light->intensity, 2.0f, 0.01f);
    FwShowUpdate(show, 0.5f, &focus, &view);
    EXPECT_EQ(show->particles[0].Count(), 0u);
    EXPECT_EQ(show->flashActive, 0u);
    EXPECT_EQ(light->intensity, 0);
    FwShowDestroy(show);
}

TEST(FwQuads, FaceTheCameraGrowAndFade) {
    FakeGrSceneReset();
    TestContext prop(PROP_FLAG_INTERACTIVE);
    const wchar* textures[4] = {u"a", u"b", u"c", u"d"};
    EnvFireworks* show = FwShowCreate(textures, nullptr, 0);
    for (float& timer : show->spawnTimers)
        timer = 100;
    FwParticle p{};
    p.pos = {100, 200, -300};
    p.lifetime = 2;
    p.sizeStart = 10;
    p.sizeEnd = 30;
    p.color[0] = 10;  // blue
    p.color[1] = 20;
    p.color[2] = 30;
    p.color[3] = 200;
    p.fadeIn = 0.1f;
    p.fadeOut = 0.2f;
    FwAddParticle(show, 3, &p, false);
    const Vec3 focus = {0, 0, 0}, north = {0, 1, 0};
    FwShowUpdate(show, 1, &focus, &north);

    const FakeGrDynaset* set = FakeGrDynasetOf(show->dynasets[3]);
    struct Vertex {
        float x, y, z;
        u32 color;
        float u, v;
    };
    ASSERT_EQ(set->vertices.size(), 4 * sizeof(Vertex));
    Vertex v[4];
    std::memcpy(v, set->vertices.data(), sizeof(v));
    // Half its life: 20 on a side; looking north, right is east and up is -z.
    const float corners[4][4] = {{90, -310, 0, 0}, {110, -310, 1, 0}, {110, -290, 1, 1}, {90, -290, 0, 1}};
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, corners[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, 200) << i;
        EXPECT_FLOAT_EQ(v[i].z, corners[i][1]) << i;
        EXPECT_EQ(v[i].u, corners[i][2]) << i;
        EXPECT_EQ(v[i].v, corners[i][3]) << i;
        // Past the fade-in and the full part (0.3 of its life): 1 - 0.2 / 0.7
        // of its alpha, 182 / 255 of 200.
        EXPECT_EQ(v[i].color, 142u << 24 | 30u << 16 | 20u << 8 | 10u) << i;
    }
    const std::vector<u16> indices = {0, 1, 3, 3, 1, 2};
    EXPECT_EQ(set->indices, indices);
    // The other sets hold nothing.
    EXPECT_TRUE(FakeGrDynasetOf(show->dynasets[0])->vertices.empty());
    FwShowDestroy(show);
}

}  // namespace envfireworkslight
