// The doll cell: what it is told it keeps, its player composite made on
// the first appearance and remade for other base models, its framing for
// the view, and its animation standing still for the held seconds while the
// frame's seconds run them down.
#include <algorithm>
#include <cmath>

#include "Engine/Frame/FrameDraw.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeComposite.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeModel.h"
#include "FrTestPass.h"
#include "Ov/Char/Char.h"
#include "Private/GmDollLocal.h"
#include "Tests/Ov/Ui/UiFrameFixture.h"

namespace {

class GmDollTest : public UiFrameTest {
protected:
    void SetUp() override {
        UiFrameTest::SetUp();
        FakeModelGet() = {};
        FakeCompositeGet() = {};
        FakeCalls().clear();
        doll = FrameCreate(0, 0, 1, GmDollProc, (void*)(unsigned_ptr)GM_DOLL_VIEW_FACE, nullptr);
    }
    void Prepare(float seconds) {
        const FrameMsgPrepare prepare = {seconds};
        frtest::Broadcast(FRAME_MSG_PREPARE, &prepare);
    }
    void TearDown() override {
        Release();
        if (doll)
            FrameDestroy(doll);
        UiFrameTest::TearDown();
        FakeModelGet() = {};
        FakeCompositeGet() = {};
    }
    void Render(float seconds = 0) {
        const FrameMsgRender3d render = {seconds, {0, 0, 1, 1}};
        FrameFromId(doll)->msg.Send(FRAME_MSG_RENDER_3D, &render, nullptr);
    }
    void SetAppearance(u32 appearance) {
        FrameSendMessage(doll, GM_DOLL_MSG_SET_APPEARANCE, (const void*)(unsigned_ptr)appearance, nullptr);
    }
    // The fake device draws only models held in a render cache, as the
    // frame system's own are; the test holds the body's while it draws.
    void Hold() {
        ModelUpdate(State().model, 0, &held, 0);
        GrModelCache(held.Count(), held.Ptr());
    }
    void Release() {
        GrModelUncache(held.Count(), held.Ptr());
        held.SetCount(0);
    }
    TGrowArray<HGrModel> held;
    float ModelSeconds() const { return FakeModelGetState(State().model).seconds; }
    u32 Count(const std::string& prefix) const {
        return (u32)std::count_if(FakeCalls().begin(), FakeCalls().end(),
                                  [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }
    const GmDoll& State() const { return *GmDollGet(doll); }
    FrameId doll = 0;
};

constexpr u32 HEAD_LINK = 0x9A20;

u32 Appearance(u32 profession, u32 face) {
    return CharCliAppearancePack(CHAR_APPEARANCE_PROFESSION, (i32)profession) |
           CharCliAppearancePack(CHAR_APPEARANCE_FACE, (i32)face);
}

TEST_F(GmDollTest, KeepsItsAppearanceViewAndSize) {
    EXPECT_FALSE(State().hasAppearance);
    FrameSendMessage(doll, GM_DOLL_MSG_SET_APPEARANCE, (const void*)(unsigned_ptr)0x8F123456u, nullptr);
    EXPECT_TRUE(State().hasAppearance);
    EXPECT_EQ(State().appearance, 0x8F123456u);

    u32 view = 99;
    FrameSendMessage(doll, GM_DOLL_MSG_GET_VIEW, nullptr, &view);
    EXPECT_EQ(view, GM_DOLL_VIEW_FACE);
    FrameSendMessage(doll, GM_DOLL_MSG_SET_VIEW, (const void*)(unsigned_ptr)GM_DOLL_VIEW_HAIR, nullptr);
    FrameSendMessage(doll, GM_DOLL_MSG_GET_VIEW, nullptr, &view);
    EXPECT_EQ(view, GM_DOLL_VIEW_HAIR);

    const float size = 1.5f;
    FrameSendMessage(doll, GM_DOLL_MSG_SET_SIZE, &size, nullptr);
    EXPECT_EQ(State().size, 1.5f);
}

TEST_F(GmDollTest, HeldAnimationStandsStillUntilTheSecondsRunOut) {
    Prepare(0.25f);
    EXPECT_FLOAT_EQ(State().animation, 0.25f);
    const float hold = 0.5f;
    FrameSendMessage(doll, GM_DOLL_MSG_HOLD, &hold, nullptr);
    Prepare(0.2f);
    Prepare(0.2f);
    EXPECT_FLOAT_EQ(State().animation, 0.25f);
    EXPECT_NEAR(State().hold, 0.1f, 1e-6);
    // The frame that ends the hold does not run the animation yet.
    Prepare(0.2f);
    EXPECT_EQ(State().hold, 0);
    EXPECT_FLOAT_EQ(State().animation, 0.25f);
    Prepare(0.1f);
    EXPECT_FLOAT_EQ(State().animation, 0.35f);
}

TEST_F(GmDollTest, RefusesTimesAndSizesThatAreNotNumbers) {
    const float bad[] = {-1.0f, NAN, INFINITY};
    for (float value : bad) {
        FrameSendMessage(doll, GM_DOLL_MSG_HOLD, &value, nullptr);
        FrameSendMessage(doll, GM_DOLL_MSG_SET_SIZE, &value, nullptr);
        EXPECT_EQ(State().hold, 0) << value;
        EXPECT_EQ(State().size, 1) << value;
    }
    FrameSendMessage(doll, GM_DOLL_MSG_HOLD, nullptr, nullptr);
    Prepare(0.5f);
    EXPECT_FLOAT_EQ(State().animation, 0.5f);
}

// Nothing is built until an appearance comes; faces and colours change the
// body in place, another profession builds a new one; the cell closes its
// composite with its frame.
TEST_F(GmDollTest, BuildsItsCompositeOnTheFirstAppearanceAndRebuildsForNewBaseModels) {
    Render(0.1f);
    EXPECT_EQ(FakeCompositeLivePlayers(), 0u);
    EXPECT_EQ(State().model, nullptr);

    SetAppearance(Appearance(3, 1));
    ASSERT_EQ(FakeCompositeLivePlayers(), 1u);
    EXPECT_EQ(Count("CompositeCreatePlayer"), 1u);
    EXPECT_EQ(Count("CompositeCreatePlayer #1 6 " + std::to_string(Appearance(3, 1))), 1u);
    EXPECT_NE(State().model, nullptr);

    FakeCompositeGet().inPlace = true;
    SetAppearance(Appearance(3, 2));
    EXPECT_EQ(Count("CompositeCreatePlayer"), 1u);
    EXPECT_EQ(Count("CompositeSetAppearance #1 " + std::to_string(Appearance(3, 2))), 1u);

    FakeCompositeGet().inPlace = false;
    SetAppearance(Appearance(5, 2));
    EXPECT_EQ(Count("CompositeCreatePlayer"), 2u);
    EXPECT_EQ(FakeCompositeLivePlayers(), 1u);
    EXPECT_EQ(State().appearance, Appearance(5, 2));

    FrameDestroy(doll);
    doll = 0;
    EXPECT_EQ(FakeCompositeLivePlayers(), 0u);
}

// A composite that cannot be made leaves an empty cell, and the next
// appearance tries again.
TEST_F(GmDollTest, ACompositeThatFailsLeavesTheCellEmpty) {
    FakeCompositeGet().failCreate = true;
    SetAppearance(Appearance(3, 1));
    Render(0.1f);
    EXPECT_EQ(FakeGrScene().draws.size(), 0u);
    EXPECT_EQ(State().model, nullptr);
    FakeCompositeGet().failCreate = false;
    SetAppearance(Appearance(3, 1));
    EXPECT_NE(State().model, nullptr);
}

// The model's own clock takes the frame's seconds when it draws, none of
// them while it is held.
TEST_F(GmDollTest, TheModelIsNotAdvancedWhileHeld) {
    SetAppearance(Appearance(3, 1));
    Hold();
    Prepare(0.25f);
    Render(0.25f);
    EXPECT_FLOAT_EQ(ModelSeconds(), 0.25f);
    const float hold = 0.3f;
    FrameSendMessage(doll, GM_DOLL_MSG_HOLD, &hold, nullptr);
    Prepare(0.2f);
    Render(0.2f);
    Prepare(0.2f);
    Render(0.2f);
    EXPECT_FLOAT_EQ(ModelSeconds(), 0.25f);
    // Two frames between draws reach the model together, once.
    Prepare(0.1f);
    Prepare(0.1f);
    Render(0.1f);
    Render(0.1f);
    EXPECT_FLOAT_EQ(ModelSeconds(), 0.45f);
}

// Each view looks at its point of the body with its own field of view; the
// upper body's widens with the body's height, never below 10 degrees; a
// body without the point is looked at from its feet; the full body keeps
// the wide view.
TEST_F(GmDollTest, EachViewFramesItsPartOfTheBody) {
    struct Case {
        const char* name;
        u32 view;
        bool headPoint;
        float top;  // the body's bound point
        Vec3 lookAt;
        float fov;
    } cases[] = {
        {"face", GM_DOLL_VIEW_FACE, true, 200, {1, 2, -60}, 0.09f},
        {"hair", GM_DOLL_VIEW_HAIR, true, 200, {1, 2, -60.1f}, 0.18f},
        {"bust of a tall body", GM_DOLL_VIEW_BUST, true, 100, {1, 2, -60.1f}, 2 * std::atan2(28.0f, 110.0f)},
        {"bust of a small body", GM_DOLL_VIEW_BUST, true, 60, {1, 2, -60.1f}, 0.17453294f},
        {"face without a head point", GM_DOLL_VIEW_FACE, false, 200, {0, 0, 0}, 0.09f},
        {"full body", 20, true, 200, {0, 0, -34}, 0.90757126f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Release();
        FrameDestroy(doll);
        FakeModelGet() = {};
        FakeModelFile file;
        file.boundPoints = {{0, 0, 0}, {0, c.top, 0}};
        FakeModelGet().files[u""] = file;
        if (c.headPoint)
            FakeModelGet().linkPoints[HEAD_LINK] = {{{1, 2, -60}}, {{0, 1, 0}}};
        doll = FrameCreate(0, 0, 1, GmDollProc, (void*)(unsigned_ptr)c.view, nullptr);
        SetAppearance(Appearance(3, 1));
        Hold();
        Render(0);
        EXPECT_NEAR(State().lookAt.value[0], c.lookAt.x, 1e-4);
        EXPECT_NEAR(State().lookAt.value[1], c.lookAt.y, 1e-4);
        EXPECT_NEAR(State().lookAt.value[2], c.lookAt.z, 1e-4);
        EXPECT_NEAR(State().fov.value, c.fov, 1e-4);
    }
}

// A view asked for before the body has loaded is framed on the first draw
// after it has; a later view asked for meanwhile replaces it.
TEST_F(GmDollTest, AViewBeforeTheBodyLoadsIsFramedOnceItHas) {
    FakeModelGet().linkPoints[HEAD_LINK] = {{{0, 0, -60}}, {{0, 1, 0}}};
    FakeModelGet().loaded = 0;
    SetAppearance(Appearance(3, 1));
    Hold();
    FrameSendMessage(doll, GM_DOLL_MSG_SET_VIEW, (const void*)(unsigned_ptr)GM_DOLL_VIEW_HAIR, nullptr);
    Render(0.1f);
    EXPECT_NEAR(State().fov.value, 0.90757126f, 1e-4);
    EXPECT_NEAR(State().lookAt.value[2], -34, 1e-4);
    FakeModelGet().loaded = 1;
    Render(0.1f);
    EXPECT_NEAR(State().fov.value, 0.18f, 1e-4);
    EXPECT_NEAR(State().lookAt.value[2], -60.1f, 1e-4);
    u32 view = 0;
    FrameSendMessage(doll, GM_DOLL_MSG_GET_VIEW, nullptr, &view);
    EXPECT_EQ(view, GM_DOLL_VIEW_HAIR);
}

TEST_F(GmDollTest, OnlyDollCellsHaveARecord) {
    const FrameId other = FrameCreate(0, 0, 2, FrameDefProc, nullptr, nullptr);
    EXPECT_EQ(GmDollGet(other), nullptr);
    EXPECT_NE(GmDollGet(doll), nullptr);
}

}  // namespace
