// The fireworks' flash light on the graphics fake: it takes its particle's
// colour and direction, and goes dark when that particle dies.
#include <gtest/gtest.h>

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

}  // namespace envfireworkslight
