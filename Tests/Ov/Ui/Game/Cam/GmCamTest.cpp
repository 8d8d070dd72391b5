// The camera record on the fakes: which kind wins the mode requests and when
// the controller is rebuilt, the frame update with a scripted controller,
// the view as handed out, the fade of the view agent, buffs, and the API's
// input, settings and developer keys.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "GmCamRecord.h"
#include "Ov/Ui/Game/Controls/GmApi.h"

namespace {

// Places eye and look-at where the test says and counts what reaches it.
class ScriptedController : public CCamController {
public:
    Vec3 eye = {-400, 0, -100}, lookAt = {0, 0, -100};
    u32 placed = 1;
    std::vector<u32> added, removed;
    u32* deactivated = nullptr;

    u32 Update(GmCamState* state, float, u32) override {
        state->eye.current = state->mirroredEye.current = eye;
        state->mirroredEye.current.x = -eye.x;
        state->lookAt.current = lookAt;
        return placed;
    }
    void OnBuffAdded(u32 skillId) override { added.push_back(skillId); }
    void OnBuffRemoved(u32 skillId) override { removed.push_back(skillId); }
    void OnDeactivate(GmCamState*) override {
        if (deactivated)
            ++*deactivated;
    }
};

class GmCamTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeMapGet() = {};
        FakeAgentViewGet() = {};
        FakeCharCliGet() = {};
        FakeMissionCliGet() = {};
        GmCamSetFov(75);
        GmCamReset();
    }
    void TearDown() override { GmCamReset(); }
    ScriptedController* Script() {
        auto controller = std::make_unique<ScriptedController>();
        ScriptedController* raw = controller.get();
        GmCamGetRecord().controller = std::move(controller);
        return raw;
    }
    static void Raise(std::initializer_list<u32> requests) {
        for (const u32 request : requests)
            GmCamSetMode(request, 1);
    }
};

TEST_F(GmCamTest, ArbitrationPicksTheFirstRaisedRequestByPriority) {
    const struct {
        std::vector<u32> raised;
        u32 kind;
    } cases[] = {
        {{GM_CAM_MODE_KEY_WALK, GM_CAM_MODE_FREE_FLY}, GM_CAM_KIND_FREE_FLY},
        {{GM_CAM_MODE_MOUSE_DRAG}, GM_CAM_KIND_FOLLOW},
        {{GM_CAM_MODE_NO_MAP}, GM_CAM_KIND_FOLLOW},
        {{GM_CAM_MODE_OBSERVER, GM_CAM_MODE_OBSERVER_AUTO}, GM_CAM_KIND_OBSERVER_AUTO},
        {{GM_CAM_MODE_PAIR, GM_CAM_MODE_MOUSE_WALK, GM_CAM_MODE_STICK_WALK, GM_CAM_MODE_KEY_WALK}, GM_CAM_KIND_PAIR},
        {{GM_CAM_MODE_CINEMATIC, GM_CAM_MODE_DEATH}, GM_CAM_KIND_CINEMATIC},
        {{GM_CAM_MODE_DEATH, GM_CAM_MODE_PAIR}, GM_CAM_KIND_DEATH},
        {{GM_CAM_MODE_STICK_WALK, GM_CAM_MODE_KEY_WALK}, GM_CAM_KIND_STICK},
        {{GM_CAM_MODE_OBSERVER, GM_CAM_MODE_CINEMATIC}, GM_CAM_KIND_OBSERVER},
    };
    for (const auto& c : cases) {
        GmCamReset();
        for (const u32 request : c.raised)
            GmCamSetMode(request, 1);
        EXPECT_EQ(GmCamGetKind(), c.kind) << c.raised.front();
        for (const u32 request : c.raised)
            EXPECT_EQ(GmCamGetMode(request), 1u);
    }
}

TEST_F(GmCamTest, OnlyAChangeOfKindRebuilds) {
    Raise({GM_CAM_MODE_KEY_WALK, GM_CAM_MODE_FREE_FLY});
    ASSERT_EQ(GmCamGetKind(), GM_CAM_KIND_FREE_FLY);
    // Dropping the free camera returns to walking, not following.
    const u32 before = GmCamRebuildCount();
    GmCamSetMode(GM_CAM_MODE_FREE_FLY, 0);
    EXPECT_EQ(GmCamGetKind(), GM_CAM_KIND_WALK);
    EXPECT_EQ(GmCamRebuildCount(), before + 1);
    // Raising what is raised, or dropping or raising what does not win, keeps the controller.
    u32 deactivated = 0;
    Script()->deactivated = &deactivated;
    Raise({GM_CAM_MODE_KEY_WALK, GM_CAM_MODE_MOUSE_DRAG, GM_CAM_MODE_NO_MAP});
    GmCamSetMode(GM_CAM_MODE_MOUSE_DRAG, 0);
    EXPECT_EQ(GmCamRebuildCount(), before + 1);
    EXPECT_EQ(deactivated, 0u);
    // A new winner deactivates the old controller once.
    GmCamSetMode(GM_CAM_MODE_KEY_WALK, 0);
    EXPECT_EQ(GmCamGetKind(), GM_CAM_KIND_FOLLOW);
    EXPECT_EQ(deactivated, 1u);
    EXPECT_EQ(GmCamRebuildCount(), before + 2);
    // A reset drops every request without a rebuild.
    Raise({GM_CAM_MODE_DEATH});
    GmCamReset();
    for (u32 request = 0; request < GM_CAM_MODES; ++request)
        EXPECT_EQ(GmCamGetMode(request), 0u);
    EXPECT_EQ(GmCamGetKind(), GM_CAM_KIND_FOLLOW);
}

TEST_F(GmCamTest, AgentMarkerAndFocusRebuild) {
    FakeAgentViewGet().places[5] = {};
    u32 rebuilds = GmCamRebuildCount();
    GmCamSetAgent(5);
    GmCamSetMarker(3);
    EXPECT_EQ(GmCamRebuildCount(), rebuilds += 2);
    GmCamSetAgent(5);
    GmCamOnAgentRemoved(6);  // not followed
    EXPECT_EQ(GmCamRebuildCount(), rebuilds += 1);
    GmCamOnAgentRemoved(5);
    EXPECT_EQ(GmCamRebuildCount(), rebuilds += 1);
    // The cinematic plays on without its agent.
    GmCamSetAgent(5);
    Raise({GM_CAM_MODE_CINEMATIC});
    rebuilds = GmCamRebuildCount();
    GmCamOnAgentRemoved(5);
    EXPECT_EQ(GmCamRebuildCount(), rebuilds);

    // Focus: 0 with none set changes nothing; the same agent again clears it.
    GmCamSetFocusAgent(0);
    EXPECT_EQ(GmCamRebuildCount(), rebuilds);
    GmCamSetFocusAgent(9);
    EXPECT_EQ(GmCamFocusAgent(), 9u);
    GmCamSetFocusAgent(9);
    EXPECT_EQ(GmCamFocusAgent(), 0u);
    EXPECT_EQ(GmCamRebuildCount(), rebuilds + 2);
}

TEST_F(GmCamTest, UpdateHandsOutTheViewOnlyWhenPlaced) {
    Vec3 eye = {7, 7, 7}, target = {8, 8, 8};
    float fov = 9;
    EXPECT_EQ(GmCamUpdate(0.1f, &eye, &target, &fov), 0u);  // no controller
    ScriptedController* script = Script();
    script->placed = 0;
    EXPECT_EQ(GmCamUpdate(0.1f, &eye, &target, &fov), 0u);
    EXPECT_EQ(eye.x, 7);
    script->placed = 1;
    EXPECT_EQ(GmCamUpdate(0.1f, &eye, &target, &fov), 1u);
    EXPECT_EQ(eye.x, -400);
    EXPECT_EQ(target.z, -100);
    EXPECT_FLOAT_EQ(fov, 75 * 3.1415927f / 180);
    // Reverse hands out the mirrored eye, unless the free camera is asked for.
    GmCamSetReverse(1);
    GmCamGetView(&eye, &target, &fov);
    EXPECT_EQ(eye.x, 400);
    Vec3 dir;
    GmCamGetViewDir(&dir, 0);
    EXPECT_EQ(dir.x, 400);
    GmCamSetReverse(0);
    GmCamGetRecord().modes[GM_CAM_MODE_FREE_FLY] = 1;
    GmCamSetReverse(1);
    GmCamGetView(&eye, &target, &fov);
    EXPECT_EQ(eye.x, -400);
}

// A controller whose agent stands at a point that is not finite.
class LostController : public CCamController {
public:
    u32 Update(GmCamState* state, float seconds, u32) override {
        GmCamPlace(state, seconds, 6, {NAN, 0, -100}, {1, 0}, GmCamDefaultFov());
        return 1;
    }
};

TEST_F(GmCamTest, APlacementRefusedForANonFinitePointPlacesNothing) {
    GmCamGetRecord().controller = std::make_unique<LostController>();
    Vec3 eye = {7, 7, 7}, target = {8, 8, 8};
    float fov = 9;
    EXPECT_EQ(GmCamUpdate(0.1f, &eye, &target, &fov), 0u);
    EXPECT_EQ(eye.x, 7);
    EXPECT_EQ(fov, 9);
}

TEST_F(GmCamTest, AViewStraightDownRepeatsTheLastOne) {
    Vec3 eye, target;
    float fov;
    GmCamGetView(&eye, &target, &fov);  // nothing placed yet: the start values
    EXPECT_EQ(eye.x, 1);
    EXPECT_EQ(target.x, 0);
    ScriptedController* script = Script();
    GmCamUpdate(0.1f, &eye, &target, &fov);
    script->eye = {0, 0, -500};
    EXPECT_EQ(GmCamUpdate(0.1f, &eye, &target, &fov), 1u);
    EXPECT_EQ(eye.x, -400);
    EXPECT_EQ(eye.z, -100);
}

TEST_F(GmCamTest, ViewAgentFadesAsTheEyeComesInside) {
    FakeAgentViewGet().viewAgent = 5;
    FakeAgentViewGet().places[5] = {};
    ScriptedController* script = Script();
    const struct {
        float distance;
        u8 alpha;
        u32 faded;
    } cases[] = {{57, 51, 0}, {55, 0, 1}, {30, 0, 1}, {60, 128, 0}, {65, 255, 0}};
    for (const auto& c : cases) {
        script->eye = {-c.distance, 0, -100};
        Vec3 eye, target;
        float fov;
        ASSERT_EQ(GmCamUpdate(0.016f, &eye, &target, &fov), 1u);
        // The square root is the table's, a few tenths of a unit off: "about" 51.
        EXPECT_NEAR(FakeAgentViewGet().opacity[5], c.alpha, 3) << c.distance;
        EXPECT_EQ(FakeCharCliGet().playerFaded, c.faded) << c.distance;
    }
    // A new view agent gets the fade; the old one is made opaque again.
    script->eye = {-55, 0, -100};
    Vec3 eye, target;
    float fov;
    GmCamUpdate(0.016f, &eye, &target, &fov);
    FakeAgentViewGet().viewAgent = 6;
    FakeAgentViewGet().places[6] = {};
    GmCamUpdate(0.016f, &eye, &target, &fov);
    EXPECT_EQ(FakeAgentViewGet().opacity[5], 255);
    EXPECT_EQ(FakeAgentViewGet().opacity[6], 0);
    // With the wide-view buff the fade stays as it was.
    GmCamOnBuffAdded({2504, 0, 77, 0});
    script->eye = {-400, 0, -100};
    GmCamUpdate(0.016f, &eye, &target, &fov);
    EXPECT_EQ(FakeAgentViewGet().opacity[6], 0);
}

TEST_F(GmCamTest, BuffsReachTheControllerOnceAndPairBuffsHoldThePairCamera) {
    ScriptedController* script = Script();
    GmCamOnBuffAdded({3401, 0, 10, 0});
    GmCamOnBuffAdded({3401, 0, 10, 0});  // held already: dropped
    GmCamOnBuffRemoved(99);              // never added
    GmCamOnBuffRemoved(10);
    EXPECT_EQ(script->added, std::vector<u32>{3401});
    EXPECT_EQ(script->removed, std::vector<u32>{3401});
    EXPECT_TRUE(GmCamGetRecord().buffs.empty());

    // Pair skills count only in their maps; two overlapping keep it raised.
    GmCamOnBuffAdded({2310, 0, 11, 0});
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_PAIR), 0u);
    GmCamOnBuffRemoved(11);
    FakeMissionCliGet().map = 687;
    GmCamOnBuffAdded({2310, 0, 11, 0});
    GmCamOnBuffAdded({2410, 0, 12, 0});
    EXPECT_EQ(GmCamGetKind(), GM_CAM_KIND_PAIR);
    GmCamOnBuffRemoved(11);
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_PAIR), 1u);
    GmCamOnBuffRemoved(12);
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_PAIR), 0u);
    EXPECT_EQ(GmCamGetKind(), GM_CAM_KIND_FOLLOW);
}

TEST_F(GmCamTest, SplineRunsFromTheMiddlePointToTheLast) {
    const Vec3 p0 = {1, 2, 3}, p1 = {-4, 5, 6}, p2 = {7, -8, 9};
    const struct {
        float t, w0, w1, w2;
    } cases[] = {{0, 0, 1, 0}, {1, 0, 0, 1}, {0.5f, -0.09375f, 0.6875f, 0.40625f}};
    for (const auto& c : cases) {
        const Vec3 point = GmCamSpline(p0, p1, p2, c.t);
        EXPECT_NEAR(point.x, p0.x * c.w0 + p1.x * c.w1 + p2.x * c.w2, 1e-5f) << c.t;
        EXPECT_NEAR(point.y, p0.y * c.w0 + p1.y * c.w1 + p2.y * c.w2, 1e-5f) << c.t;
        EXPECT_NEAR(point.z, p0.z * c.w0 + p1.z * c.w1 + p2.z * c.w2, 1e-5f) << c.t;
    }
}

TEST_F(GmCamTest, JitterAndShakeMoveEyeAndTargetTogetherUntilTheirTimeRunsOut) {
    Script();
    Vec3 eye, target;
    float fov;
    GmCamSetJitter(10, 0.5f);
    for (int frame = 0; frame < 4; ++frame) {
        GmCamUpdate(0.1f, &eye, &target, &fov);
        EXPECT_LE(std::fabs(eye.x + 400), 5);
        EXPECT_NEAR(eye.x + 400, target.x, 1e-4f);
    }
    GmCamUpdate(0.2f, &eye, &target, &fov);  // the time runs out
    GmCamUpdate(0.1f, &eye, &target, &fov);
    EXPECT_EQ(eye.x, -400);

    // A smooth shake follows the spline of its points and clears at its end;
    // a jitter started during it keeps the spline.
    GmCamShake(20, 0.25f, 1);
    GmCamSetJitter(1000, 0.5f);
    const GmCamRecord& cam = GmCamGetRecord();
    for (int frame = 0; frame < 4; ++frame) {
        GmCamUpdate(0.1f, &eye, &target, &fov);
        const Vec3 expected = GmCamSpline(cam.shakePoints[0], cam.shakePoints[1], cam.shakePoints[2], cam.shakePhase);
        EXPECT_NEAR(eye.x, -400 + expected.x, 1e-3f);
        EXPECT_LE(std::fabs(expected.x), 20);
    }
    GmCamUpdate(0.2f, &eye, &target, &fov);
    GmCamUpdate(0.1f, &eye, &target, &fov);
    // Values a message could carry that are not finite start nothing.
    GmCamSetJitter(NAN, 1);
    GmCamShake(5, INFINITY, 1);
    GmCamShake(5, 0.2f, NAN);
    GmCamUpdate(0.1f, &eye, &target, &fov);
    EXPECT_EQ(cam.shakePeriodCopy, 0);
    EXPECT_EQ(cam.shakeAmplitude, 0);
    EXPECT_EQ(eye.x, -400);
    // A period far below the frame's time moves on by three fresh points at
    // most, at once, and stays within its amplitude.
    GmCamShake(20, 1e-30f, 1);
    GmCamUpdate(0.1f, &eye, &target, &fov);
    EXPECT_GE(cam.shakePhase, 0);
    EXPECT_LE(cam.shakePhase, 1);
    EXPECT_LE(std::fabs(eye.x + 400), 20);
}

TEST_F(GmCamTest, InputReachesTheController) {
    Script();
    GmCamState& state = GmCamGetRecord().state;
    state.yaw = state.yawTarget = 0;
    // Half a notch of the wheel.
    GmCamZoom(0.5f);
    EXPECT_FLOAT_EQ(state.distance, 400 - 46.875f);
    EXPECT_EQ(state.timers[GM_CAM_TIMER_MOUSE_ROTATION], 0);
    // Inverted vertical input turns the pitch the other way.
    const float pitch = state.pitchTarget;
    GmCamSetInvertY(1);
    GmCamRotate(GM_CAM_BUTTON_ROTATE, {0, 10});
    EXPECT_NEAR(state.pitch, pitch + 10 * 0.0013962634f, 1e-6f);
    GmCamSetInvertY(0);
    // The second stick turns at 1600 units a second.
    GmCamSetRotateInput({0.5f, 0});
    Vec3 eye, target;
    float fov;
    GmCamUpdate(0.1f, &eye, &target, &fov);
    EXPECT_NEAR(state.yaw, -80 * 0.0013962634f, 1e-6f);
    GmCamSetFreeLook(1);
    EXPECT_EQ(GmCamIsFreeLook(), 1u);
    GmCamSetFreeLook(0);
    EXPECT_EQ(GmCamIsFreeLook(), 0u);
    GmCamNoteKeyTurn();
    GmCamNoteSelectClick();
    GmCamNoteActionClick();
    EXPECT_EQ(state.timers[GM_CAM_TIMER_KEY_TURN] + state.timers[GM_CAM_TIMER_SELECT_CLICK] +
                  state.timers[GM_CAM_TIMER_ACTION_CLICK],
              0);
}

TEST_F(GmCamTest, SettingsAndTheFixedViewOfAMapPoint) {
    EXPECT_FLOAT_EQ(GmCamDefaultFov(), 75 * 3.1415927f / 180);
    GmCamSetFov(90);
    GmCamReset();
    EXPECT_FLOAT_EQ(GmCamGetRecord().state.fov, 3.1415927f / 2);
    GmCamSetRotationSpeed(0);
    EXPECT_FLOAT_EQ(GmCamRotationSpeed(), 0.001f);
    GmCamSetRotationSpeed(1);
    // The camera's fixed view is the kit's.
    Vec3 eye, lookAt, kitEye, kitTarget;
    GmCamComputeEye({100, 200}, 0.5f, &eye, &lookAt);
    GmApiGetCameraPlacement({100, 200}, 0.5f, &kitEye, &kitTarget);
    EXPECT_EQ(eye.x, kitEye.x);
    EXPECT_EQ(lookAt.z, kitTarget.z);
}

TEST_F(GmCamTest, DeveloperKeys) {
    u32 handled = 9;
    const struct {
        bool down;
        u32 key, handled, flags;
    } steps[] = {
        {true, 87, 1, GM_CAM_DEV_FORWARD},
        {true, 83, 1, GM_CAM_DEV_BACKWARD},  // clears forward
        {true, 27, 1, GM_CAM_DEV_BACKWARD | GM_CAM_DEV_UP},
        {true, 0, 0, GM_CAM_DEV_BACKWARD | GM_CAM_DEV_UP | GM_CAM_DEV_PRINT},
        {true, 91, 0, GM_CAM_DEV_BACKWARD | GM_CAM_DEV_UP | GM_CAM_DEV_PRINT},
        {true, 1, 0, GM_CAM_DEV_BACKWARD | GM_CAM_DEV_UP | GM_CAM_DEV_PRINT},
        {false, 0, 0, GM_CAM_DEV_BACKWARD | GM_CAM_DEV_UP},
        {false, 83, 1, GM_CAM_DEV_UP},
        {false, 27, 1, 0},
    };
    for (const auto& s : steps) {
        if (s.down)
            GmCamDevKeyDown(s.key, &handled);
        else
            GmCamDevKeyUp(s.key, &handled);
        EXPECT_EQ(handled, s.handled) << s.key;
        EXPECT_EQ(GmCamDevKeys(), s.flags) << s.key;
    }
    // Key 7 three times: 0.75 cubed.
    for (int i = 0; i < 3; ++i) {
        GmCamDevKeyDown(7, &handled);
        EXPECT_EQ(handled, 1u);
    }
    EXPECT_NEAR(GmCamDevSpeedMultiplier(), 0.421875f, 1e-6f);
    for (int i = 0; i < 3; ++i)
        GmCamDevKeyDown(8, &handled);
    EXPECT_NEAR(GmCamDevSpeedMultiplier(), 1, 1e-6f);
}

}  // namespace
