/*
 * Makes monster bodies through the composite calls while the models and the character client's
 * class table are fakes. A test fills in or leaves out a class, creates the monster, then reads
 * what the fake model code recorded. The fakes are global, so each test resets the ones it uses
 * first.
 */
#include <gtest/gtest.h>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeModel.h"
#include "Ov/Composite/Composite.h"

namespace {

constexpr u32 MONSTER_CLASS = 0x20000004;
constexpr u32 MODEL_FILE = 1000;

TEST(CompositeStandInTest, AMonsterIsItsClassModelFileOnLayerOne)
{
    FakeCalls().clear();
    FakeModelGet() = {};
    FakeCharCliGet() = {};
    FakeCharCliGet().classes[MONSTER_CLASS] = {MODEL_FILE, 0, 0, 0, 0, 0, 0, 0};
    const Vec3 position = {10, 20, 0};
    HModel model = nullptr;
    float scale = 0.0f;
    HComposite composite = CompositeCreateMonster(5, MONSTER_CLASS, &position, &model, &scale);
    ASSERT_TRUE(composite);
    ASSERT_TRUE(model);
    EXPECT_EQ(scale, 1.0f);
    ASSERT_EQ(FakeModelGet().createdFiles.size(), 1u);
    EXPECT_EQ(FakeModelGet().createdFiles[0], MODEL_FILE);
    EXPECT_EQ(FakeModelGetState(model).layer, 1u);

    // The body lives while either the composite or the caller holds it.
    HandleClose(composite);
    // The caller's own model handle still counts after the composite is gone.
    EXPECT_EQ(FakeModelLiveCount(), 1u);
    HandleClose(model);
    EXPECT_EQ(FakeModelLiveCount(), 0u);
}

TEST(CompositeStandInTest, AClassTheClientDoesNotKnowMakesNoBody)
{
    FakeModelGet() = {};
    FakeCharCliGet() = {};
    HModel model = nullptr;
    float scale = 0.0f;
    EXPECT_FALSE(CompositeCreateMonster(5, MONSTER_CLASS, nullptr, &model, &scale));
    EXPECT_FALSE(model);
    EXPECT_EQ(scale, 1.0f);
    EXPECT_EQ(FakeModelLiveCount(), 0u);
    // The three pointer arguments may be null even when creation fails.
    EXPECT_FALSE(CompositeCreateMonster(5, MONSTER_CLASS, nullptr, nullptr, nullptr));
}

}  // namespace
