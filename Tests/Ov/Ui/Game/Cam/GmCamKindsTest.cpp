// The camera kinds on a stepped clock over the agent views', character
// client's, map's and cinematic client's fakes: first person, the death
// orbit, the walking camera's swing and creep, the pair camera, the
// cinematic glide and cut, the observers and their speed caps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeCinematicCli.h"
#include "Fakes/FakeCommCli.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeMap.h"
#include "GmCamLocal.h"
#include "Ov/Cinematic/CinematicCli.h"

namespace {

constexpr u32 PLAYER = 5;
constexpr float FRAME = 1.0f / 60;
constexpr float PI = 3.14159265f;

class GmCamKindsTest : public ::testing::Test {
protected:
    GmCamState state;
    std::unique_ptr<CCamController> cam;

    void SetUp() override {
        FakeAgentViewGet() = {};
        FakeAgentGet() = {};
        FakeCharCliGet() = {};
        FakeMapGet() = {};
        FakeDownloadGet() = {};
        FakeCinematicCliFrames().clear();
        FakeCinematicCliOnEnd() = nullptr;
        FakeCinematicCliPlaying() = false;
        FakeCommCliGet() = {};
        FakeCalls().clear();
        Put(PLAYER, {0, 0, 0}, {1, 0});
        // Long after the last reset, rotation and clicks.
        state.timers[GM_CAM_TIMER_SINCE_RESET] = 100;
    }
    static void Put(u32 agent, const Vec3& position, const Vec2& facing, float height = 100) {
        FakeViewPlace& place = FakeAgentViewGet().places[agent];
        place.position[0] = position.x;
        place.position[1] = position.y;
        place.position[2] = position.z;
        place.facing[0] = facing.x;
        place.facing[1] = facing.y;
        place.height = height;
    }
    u32 Step(float seconds = FRAME, u32 agent = PLAYER) { return cam->Update(&state, seconds, agent); }
    void Run(float seconds, u32 agent = PLAYER) {
        for (int frames = int(std::lround(seconds / FRAME)); frames > 0; --frames)
            Step(FRAME, agent);
    }
    // A drawn view: the current points as a placement left them.
    void View(const Vec3& eye, const Vec3& lookAt) {
        state.eye.current = state.eye.target = eye;
        state.lookAt.current = state.lookAt.target = lookAt;
    }
    bool FirstPerson() const { return state.minDistance == 1 && state.maxDistance == 2; }
};

// ---- First person (shared by the follow and key walking cameras).
TEST_F(GmCamKindsTest, ZoomingFullyInEntersFirstPersonAndThreeQuickNotchesOutLeaveIt) {
    cam = GmCamCreateFollow(&state, 0);
    Step();
    for (int i = 0; i < 4; ++i)
        cam->Zoom(&state, 1);
    EXPECT_EQ(state.distanceTarget, 25);
    Step();
    EXPECT_TRUE(FirstPerson());
    EXPECT_LE(state.distanceTarget, 2);
    // The walking camera keeps it; in first person the wheel inward does nothing.
    cam = GmCamCreateWalk(&state);
    Step();
    EXPECT_TRUE(FirstPerson());
    cam->Zoom(&state, 1);
    EXPECT_LE(state.distanceTarget, 2);

    // Outward notches count 1 each and the count decays by 0.5 a second;
    // past 2 the camera leaves first person, one notch out from 25.
    struct Case {
        std::vector<float> gaps;  // seconds before each further notch
        bool leaves;
    };
    const Case cases[] = {
        {{1.1f, 1.1f}, false},
        {{0.4f, 0.5f}, true},
    };
    for (const Case& c : cases) {
        Run(5);  // the count back at 0
        cam->Zoom(&state, -1);
        for (float gap : c.gaps) {
            Run(gap);
            cam->Zoom(&state, -1);
        }
        Step();
        EXPECT_EQ(FirstPerson(), !c.leaves) << c.gaps[0];
    }
    EXPECT_FLOAT_EQ(state.distanceTarget, 118.75f);
    EXPECT_EQ(state.minDistance, 25);
    EXPECT_EQ(state.maxDistance, 900);
}

TEST_F(GmCamKindsTest, TheWideViewBuffKeepsFirstPersonOut) {
    cam = GmCamCreateFollow(&state, 0);
    cam->OnBuffAdded(2504);
    Step();
    for (int i = 0; i < 8; ++i)
        cam->Zoom(&state, 1);
    Step();
    EXPECT_EQ(state.distanceTarget, 400);
    EXPECT_EQ(state.minDistance, 400);
    EXPECT_EQ(state.maxDistance, 550);
    // Ahead of the character and high.
    EXPECT_FLOAT_EQ(state.lookAt.target.x, 150);
    EXPECT_FLOAT_EQ(state.lookAt.target.z, -180);
    cam->OnBuffRemoved(2504);
    cam->OnDeactivate(&state);
    EXPECT_EQ(state.minDistance, 25);
    EXPECT_EQ(state.maxDistance, 900);
}

// ---- Every kind that follows an agent waits for a valid one.
TEST_F(GmCamKindsTest, WithoutAValidAgentNoKindPlacesTheCamera) {
    using Maker = std::unique_ptr<CCamController> (*)(GmCamState*);
    struct Row {
        Maker make;
        bool observer;  // made for agent 9, which it must be given
    };
    const Row rows[] = {
        {[](GmCamState* s) { return GmCamCreateFollow(s, 0); }, false},
        {[](GmCamState* s) { return GmCamCreateWalk(s); }, false},
        {[](GmCamState* s) { return GmCamCreateMouseWalk(s); }, false},
        {[](GmCamState* s) { return GmCamCreateStick(s, 0); }, false},
        {[](GmCamState* s) { return GmCamCreateDeath(s, 9); }, false},
        {[](GmCamState* s) { return GmCamCreatePair(s); }, false},
        {[](GmCamState* s) { return GmCamCreateFreeFly(s); }, false},
        {[](GmCamState* s) { return GmCamCreateObserver(s, 9, 0); }, true},
        {[](GmCamState* s) { return GmCamCreateObserverAuto(s, 9, 0); }, true},
    };
    View({-400, 0, -200}, {0, 0, -92});
    for (u32 i = 0; i < std::size(rows); ++i) {
        cam = rows[i].make(&state);
        ASSERT_TRUE(cam) << i;
        const float yawTarget = state.yawTarget;
        if (!rows[i].observer) {
            EXPECT_EQ(Step(FRAME, 0), 0u) << i;
        }
        EXPECT_EQ(Step(FRAME, 9), 0u) << i;
        EXPECT_EQ(state.eye.current.x, -400) << i;
        EXPECT_EQ(state.lookAt.current.z, -92) << i;
        EXPECT_EQ(state.yawTarget, yawTarget) << i;
        cam->OnDeactivate(&state);
    }
}

// ---- The death camera.
TEST_F(GmCamKindsTest, DeathCameraOrbitsTheShortWayAtAFixedRate) {
    // The view's yaw a and the body's facing b decide the orbit's sign.
    struct Case {
        float a, b, sign;
    };
    const Case cases[] = {{0, 1, 1}, {0, -1, -1}, {-3, 3, -1}, {3, -3, 1}};
    for (const Case& c : cases) {
        state = {};
        state.timers[GM_CAM_TIMER_SINCE_RESET] = 100;
        View({-std::cos(c.a) * 400, -std::sin(c.a) * 400, -300}, {0, 0, -92});
        Put(PLAYER, {0, 0, 0}, {std::cos(c.b), std::sin(c.b)});
        cam = GmCamCreateDeath(&state, PLAYER);
        EXPECT_NEAR(state.yawTarget, c.a, 1e-5) << c.a;
        Step(0.5f);
        EXPECT_NEAR(state.yawTarget, c.a + c.sign * 0.02f, 1e-5) << c.a << " " << c.b;
    }
    // From above, over 150 .. 700 units; 0.04 rad a second.
    EXPECT_EQ(state.minDistance, 150);
    EXPECT_EQ(state.pitchMode, 0u);
    EXPECT_EQ(state.distanceTarget, 700);
    EXPECT_FLOAT_EQ(state.curveNearPitch, 0.2617994f);
    EXPECT_FLOAT_EQ(state.curveFarPitch, 0.7853982f);
    const float before = state.yawTarget;
    Run(10);
    EXPECT_NEAR(std::remainder(state.yawTarget - before, 2 * PI), 0.4f, 1e-3);
    // The first drag ends the orbit and frees the pitch.
    cam->Rotate(&state, GM_CAM_BUTTON_ROTATE, {0, 10});
    EXPECT_EQ(state.pitchMode, 1u);
    const float dragged = state.yawTarget;
    Run(5);
    EXPECT_EQ(state.yawTarget, dragged);
    cam->OnDeactivate(&state);
    EXPECT_EQ(state.minDistance, 25);
    EXPECT_EQ(state.curveNearDistance, 150);
}

TEST_F(GmCamKindsTest, DeathCameraLowersTheLookAtToTheBodyAtAHundredUnitsASecond) {
    cam = GmCamCreateDeath(&state, PLAYER);
    Step(0.5f);
    EXPECT_FLOAT_EQ(state.heightOffsetTarget, -50);
    Step(0.5f);
    EXPECT_FLOAT_EQ(state.heightOffsetTarget, -92);
    // Lying down: back to the ground point.
    FakeAgentViewGet().chars[PLAYER].flags = 0x10;
    Step(0.5f);
    EXPECT_FLOAT_EQ(state.heightOffsetTarget, -42);
    Step(1);
    EXPECT_FLOAT_EQ(state.heightOffsetTarget, 0);
}

// ---- The walking cameras.
TEST_F(GmCamKindsTest, WalkCameraSwingsBehindAQuarterSecondAfterTheLastRotation) {
    for (bool freeLook : {false, true}) {
        state = {};
        state.timers[GM_CAM_TIMER_SINCE_RESET] = 100;
        state.yawTarget = state.yaw = state.persistentAngle = 0;
        state.flags = freeLook ? u32(GM_CAM_FLAG_FREE_LOOK) : 0u;
        FakeCharCliGet().facing = {0, 1};
        cam = GmCamCreateWalk(&state);
        state.timers[GM_CAM_TIMER_MOUSE_ROTATION] = 0;
        float swungAt = -1;
        for (int frame = 1; frame <= 60 && swungAt < 0; ++frame) {
            Step();
            if (state.yawTarget != 0)
                swungAt = frame * FRAME;
        }
        if (freeLook) {
            EXPECT_EQ(swungAt, -1);
        } else {
            EXPECT_NEAR(state.yawTarget, PI / 2, 1e-5);
            EXPECT_GE(swungAt, 0.25f);
            EXPECT_LE(swungAt, 0.25f + 2.5f * FRAME);
        }
    }
}

TEST_F(GmCamKindsTest, WalkingCamerasCreepTo275WhileNothingHappens) {
    struct Case {
        const char* name;
        float actionClick;
        float zoom;
        float after20s;
    };
    const Case cases[] = {
        {"idle", HUGE_VALF, HUGE_VALF, 300},
        {"a click 40 s ago", 20, HUGE_VALF, 400},
        {"zoomed once", HUGE_VALF, 1000, 400},
    };
    for (const Case& c : cases) {
        for (bool mouse : {false, true}) {
            state = {};
            state.timers[GM_CAM_TIMER_SINCE_RESET] = 100;
            state.timers[GM_CAM_TIMER_ACTION_CLICK] = c.actionClick;
            state.timers[GM_CAM_TIMER_SINCE_ZOOM] = c.zoom;
            cam = mouse ? GmCamCreateMouseWalk(&state) : GmCamCreateWalk(&state);
            Run(20);
            EXPECT_NEAR(state.distanceTarget, c.after20s, 0.05f) << c.name << " mouse " << mouse;
        }
    }
    // Idle for a minute: it stops at 275; a wheel notch ends the creep.
    state = {};
    cam = GmCamCreateWalk(&state);
    Run(60);
    EXPECT_EQ(state.distanceTarget, 275);
    state.distanceTarget = 500;
    cam->Zoom(&state, -1);
    Run(10);
    EXPECT_EQ(state.distanceTarget, 593.75f);
}

TEST_F(GmCamKindsTest, MouseWalkCameraIgnoresTheMouseAndLeavesTheDrawnView) {
    cam = GmCamCreateMouseWalk(&state);
    Run(1);
    const float yawTarget = state.yawTarget;
    const float distanceTarget = state.distanceTarget;
    cam->Rotate(&state, GM_CAM_BUTTON_ROTATE, {100, 100});
    cam->Zoom(&state, 2);
    EXPECT_EQ(state.yawTarget, yawTarget);
    EXPECT_EQ(state.distanceTarget, distanceTarget);
    // The next kind starts from the view as drawn.
    View({0, -400, -200}, {0, 0, -92});
    cam->OnDeactivate(&state);
    EXPECT_FLOAT_EQ(state.yawTarget, PI / 2);
    EXPECT_FLOAT_EQ(state.yaw, PI / 2);
}

TEST_F(GmCamKindsTest, StickCameraFollowsASidewaysStickAndHoldsForOneTowardTheView) {
    struct Case {
        Vec2 stick;
        float yawTarget;  // after a second, from a view looking north at a character facing east
        float tension;
    };
    const Case cases[] = {
        {{1, 0}, 0, 0.7f},
        {{0, 1}, PI / 2, 8},
        {{0, -1}, PI / 2, 8},
    };
    for (const Case& c : cases) {
        state = {};
        state.timers[GM_CAM_TIMER_SINCE_RESET] = 100;
        View({0, -400, -200}, {0, 0, -92});
        state.yawTarget = state.yaw = state.persistentAngle = 0.3f;
        cam = GmCamCreateStick(&state, 0);
        cam->SetStickDirection(&state, {c.stick.x * 3, c.stick.y * 3});
        Run(1);
        EXPECT_NEAR(state.yawTarget, c.yawTarget, 1e-4) << c.stick.x << "," << c.stick.y;
        EXPECT_FLOAT_EQ(state.tension, c.tension);
    }
    // The stick's rotation eases; with a focus agent it is ignored.
    state.yawTarget = state.yaw = 0;
    cam->Rotate(&state, 0, {-100, 0});
    EXPECT_NEAR(state.yawTarget, 0.13962634f, 1e-6);
    EXPECT_EQ(state.yaw, 0);
    Put(7, {0, 500, 0}, {1, 0});
    cam = GmCamCreateStick(&state, 7);
    cam->Rotate(&state, 0, {-100, 0});
    EXPECT_NEAR(state.yawTarget, 0.13962634f, 1e-6);
    Step();
    EXPECT_NEAR(state.yawTarget, PI / 2, 1e-5);
    EXPECT_EQ(state.tension, 3);
}

// ---- The follow camera turns toward a focus agent and the character with it.
TEST_F(GmCamKindsTest, FollowCameraTurnsToTheFocusAgentAndTurnsTheCharacterOnRotation) {
    Put(7, {-300, 0, 0}, {1, 0});
    cam = GmCamCreateFollow(&state, 7);
    Step();
    EXPECT_NEAR(state.yawTarget, PI, 1e-5);
    EXPECT_EQ(state.tension, 3);
    // A focus agent without a view is no focus.
    FakeAgentViewGet().places.erase(7);
    Step();
    EXPECT_NEAR(state.yawTarget, PI, 1e-5);
    EXPECT_GT(state.tension, 3);
    // Rotating turns the character unless free look is on.
    cam->Rotate(&state, GM_CAM_BUTTON_ROTATE, {-100, 0});
    ASSERT_EQ(FakeCharCliGet().moves.size(), 1u);
    EXPECT_EQ(FakeCharCliGet().moves[0].kind, FakeCharMove::FACING);
    const float yaw = std::atan2(FakeCharCliGet().facing.y, FakeCharCliGet().facing.x);
    EXPECT_NEAR(yaw, state.yawTarget, 1e-5);
    state.flags |= GM_CAM_FLAG_FREE_LOOK;
    cam->Rotate(&state, GM_CAM_BUTTON_ROTATE, {-100, 0});
    EXPECT_EQ(FakeCharCliGet().moves.size(), 1u);
}

// Before the first placement the yaw target is unset (no controlled
// character gave a facing): a drag or a notch then turns no one, and the
// character's facing stays a number.
TEST_F(GmCamKindsTest, RotatingBeforeTheFirstPlacementTurnsNoCharacter) {
    FakeCharCliGet().facing = {0, 0};
    for (bool walk : {false, true}) {
        state = {};
        FakeCharCliGet().moves.clear();
        cam = walk ? GmCamCreateWalk(&state) : GmCamCreateFollow(&state, 0);
        ASSERT_EQ(state.yawTarget, GM_CAM_UNSET) << walk;
        cam->Rotate(&state, GM_CAM_BUTTON_ROTATE, {-100, 0});
        cam->Zoom(&state, 1);
        EXPECT_TRUE(FakeCharCliGet().moves.empty()) << walk;
        // Once placed, the drag turns the character again.
        Step();
        cam->Rotate(&state, GM_CAM_BUTTON_ROTATE, {-100, 0});
        ASSERT_FALSE(FakeCharCliGet().moves.empty()) << walk;
        EXPECT_TRUE(std::isfinite(FakeCharCliGet().facing.x) && std::isfinite(FakeCharCliGet().facing.y)) << walk;
    }
}

TEST_F(GmCamKindsTest, FollowCameraStartsBehindTheCharacterOnlyWhenNotJustRotated) {
    FakeCharCliGet().facing = {0, -1};
    for (float sinceRotation : {0.1f, 0.3f}) {
        state.yawTarget = state.persistentAngle = 0;
        state.timers[GM_CAM_TIMER_MOUSE_ROTATION] = sinceRotation;
        cam = GmCamCreateFollow(&state, 0);
        EXPECT_NEAR(state.yawTarget, sinceRotation < 0.25f ? 0 : -PI / 2, 1e-6) << sinceRotation;
    }
}

// ---- The pair camera.
TEST_F(GmCamKindsTest, PairCameraFramesBothAgentsFromTheirMidpoint) {
    struct Case {
        const char* name;
        u32 teamToken;  // of agent 6, listed for the team filter
        bool other;     // agent 7, listed for the other filter
        Vec3 lookAt;
        float minDistance, maxDistance;
    };
    const Case cases[] = {
        {"team agent", 0x6E6F6E63, true, {500, 0, -92}, 600, 800},
        {"other agent", 1, true, {0, 500, -92}, 600, 800},
        {"none", 1, false, {0, 0, -92}, 25, 900},
    };
    for (const Case& c : cases) {
        state = {};
        state.timers[GM_CAM_TIMER_SINCE_RESET] = 100;
        FakeAgentViewGet().places.clear();
        FakeAgentGet().agents.clear();
        Put(PLAYER, {0, 0, 0}, {1, 0});
        FakeAgentViewGet().places[PLAYER].filter = 0x88;
        Put(6, {1000, 0, 0}, {1, 0}, 50);
        FakeAgentViewGet().places[6].filter = 0x80;
        FakeAgentGet().agents.push_back({.id = 6, .teamToken = c.teamToken});
        if (c.other) {
            Put(7, {0, 1000, 0}, {1, 0});
            FakeAgentViewGet().places[7].filter = 0x8;
        }
        cam = GmCamCreatePair(&state);
        Run(1);
        EXPECT_FLOAT_EQ(state.lookAt.target.x, c.lookAt.x) << c.name;
        EXPECT_FLOAT_EQ(state.lookAt.target.y, c.lookAt.y) << c.name;
        EXPECT_FLOAT_EQ(state.lookAt.target.z, c.lookAt.z) << c.name;
        EXPECT_EQ(state.minDistance, c.minDistance) << c.name;
        EXPECT_EQ(state.maxDistance, c.maxDistance) << c.name;
        EXPECT_GE(state.distanceTarget, c.minDistance) << c.name;
        EXPECT_LE(state.distanceTarget, c.maxDistance) << c.name;
        // Zooming frees the pitch.
        state.pitchMode = 0;
        cam->Zoom(&state, 1);
        EXPECT_EQ(state.pitchMode, 1u);
    }
}

// ---- The cinematic camera.
TEST_F(GmCamKindsTest, CinematicCameraGlidesAroundTheTargetOrCuts) {
    const Vec3 target = {100, 100, -50};
    for (u32 flags : {0u, u32(CIN_UPDATE_LOOK_MOVING)}) {
        state = {};
        cam = GmCamCreateCinematic(&state);
        FakeCinematicCliPlaying() = true;
        FakeCinematicCliFrames() = {{{0, 100, -50}, target, 1.0f, 0}, {{100, 200, -50}, target, 0.5f, flags}};
        EXPECT_EQ(Step(), 1u);
        EXPECT_EQ(state.fov, 1.0f);
        EXPECT_EQ(Step(), 1u);
        // The mirrored eye stands as far behind the target.
        EXPECT_EQ(state.mirroredEye.target.x, 100);
        EXPECT_EQ(state.mirroredEye.target.y, 0);
        const Vec3& eye = state.eye.current;
        if (flags) {
            // A sixth of the way round the target, at the same radius.
            EXPECT_NEAR(std::atan2(eye.y - target.y, eye.x - target.x), PI - PI / 12, 1e-4);
            EXPECT_NEAR(std::hypot(eye.x - target.x, eye.y - target.y), 100, 1e-3);
            EXPECT_NEAR(state.fov, 1.0f - 0.5f / 6, 1e-5);
        } else {
            EXPECT_EQ(eye.x, 100);
            EXPECT_EQ(eye.y, 200);
            EXPECT_EQ(state.fov, 0.5f);
            EXPECT_EQ(state.fovTarget, 0.5f);
        }
    }
}

TEST_F(GmCamKindsTest, CinematicFieldOfViewThatIsZeroOrNotFiniteKeepsTheCurrentOneWithOneLogLine) {
    SvcLogCapture log;
    cam = GmCamCreateCinematic(&state);
    FakeCinematicCliPlaying() = true;
    const Vec3 target = {0, 0, -50};
    FakeCinematicCliFrames() = {{{0, 100, -50}, target, 0.8f, 0},
                                {{0, 110, -50}, target, 0, 0},
                                {{0, 120, -50}, target, NAN, CIN_UPDATE_LOOK_MOVING},
                                {{0, 130, -50}, target, HUGE_VALF, 0},
                                {{NAN, 0, 0}, target, 0.8f, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Step(), 1u) << i;
        EXPECT_EQ(state.fov, 0.8f) << i;
    }
    EXPECT_EQ(state.eye.current.y, 130);
    // A point that is not finite places nothing.
    EXPECT_EQ(Step(), 0u);
    EXPECT_EQ(state.eye.current.y, 130);
    EXPECT_EQ(log.Count(u"cinematic field of view"), 1u) << log.Text();
    // Not playing: the script's camera is gone, the camera stays.
    FakeCinematicCliPlaying() = false;
    EXPECT_EQ(Step(), 0u);
}

// A script's eye never films from under the ground: it is kept the walking
// camera's clearance above the ground beneath it, whether it cuts or glides;
// an eye high enough, or over ground that gives no answer, stays.
TEST_F(GmCamKindsTest, CinematicEyeStaysTheClearanceAboveTheGround) {
    struct Case {
        float eyeZ;
        float ground;  // below the eye (x 200); the target's ground is 0
        float wantZ;
    } const cases[] = {
        {30, -10, -50},      // under the ground
        {-45, -10, -50},     // above it, but closer than the clearance
        {-200, -10, -200},   // high enough
        {30, NAN, 30},       // no ground to measure from
    };
    const Vec3 target = {0, 0, -50};
    for (u32 flags : {0u, u32(CIN_UPDATE_LOOK_MOVING)}) {
        for (const Case& c : cases) {
            state = {};
            FakeMapGet().heightField = [ground = c.ground](float x, float, u32, Vec3*) { return x > 100 ? ground : 0; };
            cam = GmCamCreateCinematic(&state);
            FakeCinematicCliPlaying() = true;
            FakeCinematicCliFrames() = {{{200, 0, c.eyeZ}, target, 1.0f, flags}};
            EXPECT_EQ(Step(), 1u);
            EXPECT_EQ(state.eye.target.z, c.wantZ) << c.eyeZ << " over " << c.ground << " flags " << flags;
            // The mirrored eye stands behind the target from the kept eye.
            EXPECT_EQ(state.mirroredEye.target.z, 2 * target.z - c.wantZ);
        }
    }
}

// ---- The observer cameras.
TEST_F(GmCamKindsTest, ObserverLooksAtAKnownMarkerAndNoControllerServesAnUnknownOne) {
    FakeCharCliGet().markers[3] = {400, 0, 0, 0};
    FakeMapGet().altitude = -30;
    {
        SvcLogCapture log;
        EXPECT_FALSE(GmCamCreateObserver(&state, 0, 4));
        EXPECT_FALSE(GmCamCreateObserverAuto(&state, 0, 4));
        EXPECT_EQ(log.Count(u"unknown marker 4"), 2u) << log.Text();
    }
    View({-400, 0, -300}, {0, 0, -92});
    state.flags = GM_CAM_FLAG_PERSISTENT;
    cam = GmCamCreateObserver(&state, 0, 3);
    ASSERT_TRUE(cam);
    EXPECT_EQ(state.flags, GM_CAM_FLAG_NO_SIGHT | GM_CAM_FLAG_ABOVE_GROUND);
    EXPECT_EQ(state.minDistance, 150);
    EXPECT_EQ(state.maxDistance, 1400);
    EXPECT_EQ(state.pitchMode, 0u);
    EXPECT_EQ(state.distanceTarget, 700);
    EXPECT_FLOAT_EQ(state.curveFarPitch, 0.6283185f);
    // The look-at glides from where the camera looked (rate 2.5 a second).
    Step(0.1f, 0);
    EXPECT_FLOAT_EQ(state.lookAt.target.x, 100);
    Run(5, 0);
    EXPECT_NEAR(state.lookAt.target.x, 400, 0.1f);
    EXPECT_NEAR(state.lookAt.target.z, -130, 0.1f);
    cam->OnDeactivate(&state);
    EXPECT_EQ(state.flags, 0u);
    EXPECT_EQ(state.minDistance, 25);
    EXPECT_EQ(state.maxDistance, 900);
}

TEST_F(GmCamKindsTest, AutoObserverChasesTheGroupAtMost300AtDistance500And1800From1225) {
    struct Case {
        float distanceTarget;
        float jump;
        float speed;
    };
    const Case cases[] = {{500, 1500, 300}, {1225, 3000, 1800}, {2250, 3000, 1800}};
    for (const Case& c : cases) {
        state = {};
        state.flags = GM_CAM_FLAG_PERSISTENT;
        Put(PLAYER, {0, -10, 0}, {1, 0});
        cam = GmCamCreateObserverAuto(&state, PLAYER, 0);
        EXPECT_EQ(state.minDistance, 500);
        EXPECT_EQ(state.maxDistance, 2250);
        state.distanceTarget = c.distanceTarget;
        // The group, the player and a friend, leaves at once.
        Put(PLAYER, {c.jump, -10, 0}, {1, 0});
        Put(8, {c.jump, 10, 0}, {1, 0});
        float before = 0;
        for (int frame = 0; frame < 10; ++frame) {
            Step();
            EXPECT_NEAR(state.lookAt.target.x - before, c.speed * FRAME, 1e-2) << c.distanceTarget << " " << frame;
            before = state.lookAt.target.x;
        }
        // It started without a view to turn, and turned none into a number.
        EXPECT_TRUE(std::isfinite(state.yawTarget));
        EXPECT_TRUE(std::isfinite(state.eye.current.x));
    }
}

TEST_F(GmCamKindsTest, AutoObserverTurnsTowardTheOtherSideAfterTheBlendIn) {
    FakeAgentGet().agents.push_back({.id = PLAYER, .teamToken = 1});
    for (u32 enemy = 10; enemy < 13; ++enemy) {
        Put(enemy, {1500, 50.0f * (float(enemy) - 11), 0}, {1, 0});
        FakeAgentGet().agents.push_back({.id = enemy, .teamToken = 2});
    }
    state.flags = GM_CAM_FLAG_PERSISTENT;
    View({0, -500, -300}, {0, 0, -100});
    cam = GmCamCreateObserverAuto(&state, PLAYER, 0);
    const float start = state.yawTarget;
    EXPECT_NEAR(start, PI / 2, 1e-5);
    // Just rotated by the player: hands off for 2 s.
    state.timers[GM_CAM_TIMER_MOUSE_ROTATION] = 0;
    Run(1.9f);
    EXPECT_EQ(state.yawTarget, start);
    // Then the group is seen from behind, toward the east.
    Run(30);
    EXPECT_LT(std::fabs(state.yawTarget), PI / 8);
}

// ---- The developer free camera.
void DevKey(u32 key, bool down) {
    u32 handled = 0;
    if (down)
        GmCamDevKeyDown(key, &handled);
    else
        GmCamDevKeyUp(key, &handled);
}

TEST_F(GmCamKindsTest, FreeCameraAcceleratesTo5000In2_83SecondsAndKey7LowersTheBounds) {
    constexpr u32 KEY_FORWARD = 87;
    constexpr u32 KEY_SLOWER = 7;
    constexpr u32 KEY_FASTER = 8;
    View({-400, 0, -200}, {0, 0, -200});
    state.pitch = state.pitchTarget = 0;
    cam = GmCamCreateFreeFly(&state);
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"MapUpdateTerrain 1"});
    EXPECT_EQ(state.flags & (GM_CAM_FLAG_NO_SIGHT | GM_CAM_FLAG_NO_TERRAIN),
              u32(GM_CAM_FLAG_NO_SIGHT | GM_CAM_FLAG_NO_TERRAIN));
    // The speed each frame moved the camera with, along the view.
    float x = -400;
    auto speed = [&] {
        Step();
        const float moved = state.lookAt.target.x - x;
        x = state.lookAt.target.x;
        return moved / FRAME;
    };
    DevKey(KEY_FORWARD, true);
    EXPECT_NEAR(speed(), 50, 0.01f);
    int frame = 1;
    while (speed() < 4999 && frame < 600)
        ++frame;
    EXPECT_NEAR(frame * FRAME, 2.83f, 2 * FRAME);
    EXPECT_NEAR(speed(), 5000, 1);

    // Three presses of key 7: every bound 0.42 of its value.
    for (int i = 0; i < 3; ++i)
        DevKey(KEY_SLOWER, true);
    EXPECT_FLOAT_EQ(GmCamDevSpeedMultiplier(), 0.421875f);
    Run(2);
    x = state.lookAt.target.x;
    EXPECT_NEAR(speed(), 5000 * 0.421875f, 1);
    DevKey(KEY_FORWARD, false);
    Run(2);
    EXPECT_EQ(speed(), 0);
    DevKey(KEY_FORWARD, true);
    EXPECT_NEAR(speed(), 50 * 0.421875f, 0.01f);
    DevKey(KEY_FORWARD, false);
    for (int i = 0; i < 3; ++i)
        DevKey(KEY_FASTER, true);
    EXPECT_NEAR(GmCamDevSpeedMultiplier(), 1, 1e-6);

    // Leaving it lets the terrain update run again.
    cam->OnDeactivate(&state);
    EXPECT_EQ(FakeCalls().back(), "MapUpdateTerrain 0");
    EXPECT_EQ(state.flags & (GM_CAM_FLAG_NO_SIGHT | GM_CAM_FLAG_NO_TERRAIN), 0u);
}

TEST_F(GmCamKindsTest, FreeCameraPrintsItsLineOncePerPressOfKey0) {
    constexpr u32 KEY_PRINT = 0;
    // Started before the camera had an eye, it waits for one.
    cam = GmCamCreateFreeFly(&state);
    EXPECT_EQ(Step(), 0u);
    cam->OnDeactivate(&state);
    View({-400, 0, -200}, {0, 0, -200});
    state.pitch = state.pitchTarget = 0;
    cam = GmCamCreateFreeFly(&state);
    Run(2);
    DevKey(KEY_PRINT, true);
    Run(0.5f);
    DevKey(KEY_PRINT, false);
    Step();
    DevKey(KEY_PRINT, true);
    Step();
    DevKey(KEY_PRINT, false);
    ASSERT_EQ(FakeCommCliGet().lines.size(), 2u);
    const FakeCommCli::Line& line = FakeCommCliGet().lines[0];
    EXPECT_EQ(line.commType, 10u);
    EXPECT_NE(line.codedText.find(u"TargetPos: (-400, 0, -200)    CameraPos: (-800, 0, -200)    Angle: (180, 0)    "
                                  u"ViewDistance: (400)    Fov: (75)"),
              std::u16string::npos)
        << std::string(line.codedText.begin(), line.codedText.end());
    cam->OnDeactivate(&state);
}

// ---- Through the camera's record.
class GmCamKindsRecordTest : public GmCamKindsTest {
protected:
    void SetUp() override {
        GmCamKindsTest::SetUp();
        GmCamReset();
    }
    void TearDown() override { GmCamReset(); }
    static float ViewYaw() {
        Vec3 dir;
        GmCamGetViewDir(&dir, 0);
        return std::atan2(dir.y, dir.x);
    }
    static void Frames(float seconds) {
        Vec3 eye, target;
        float fov;
        for (int frames = int(std::lround(seconds / FRAME)); frames > 0; --frames)
            GmCamUpdate(FRAME, &eye, &target, &fov);
    }
};

TEST_F(GmCamKindsRecordTest, TheFocusAgentTurnsTheFollowCameraUntilItIsToggledOff) {
    Put(7, {0, 600, 0}, {1, 0});
    GmCamSetAgent(PLAYER);
    Frames(1);
    GmCamSetFocusAgent(7);
    Frames(3);
    EXPECT_NEAR(ViewYaw(), PI / 2, 0.01f);
    // The same agent again clears the focus: the camera goes back behind
    // the character, wherever the agent goes.
    FakeCharCliGet().facing = {-1, 0};
    GmCamSetFocusAgent(7);
    EXPECT_EQ(GmCamFocusAgent(), 0u);
    Put(7, {0, -600, 0}, {1, 0});
    Frames(3);
    EXPECT_NEAR(std::fabs(ViewYaw()), PI, 0.01f);
    GmCamSetFocusAgent(7);
    Frames(3);
    EXPECT_NEAR(ViewYaw(), -PI / 2, 0.01f);
}

TEST_F(GmCamKindsRecordTest, TheScriptsEndDropsTheCinematicEvenWhenTheViewDropsItFirst) {
    for (bool viewDrops : {false, true}) {
        GmCamReset();
        GmCamSetAgent(PLAYER);
        GmCamSetMode(GM_CAM_MODE_CINEMATIC, 1);
        EXPECT_EQ(GmCamGetKind(), GM_CAM_KIND_CINEMATIC);
        FakeCinematicCliPlaying() = true;
        FakeCinematicCliFrames() = {{{0, 100, -50}, {0, 0, -50}, 1, 0}, {{0, 90, -50}, {0, 0, -50}, 1, CIN_UPDATE_ENDED}};
        if (viewDrops)
            FakeCinematicCliOnEnd() = [] { GmCamSetMode(GM_CAM_MODE_CINEMATIC, 0); };
        Vec3 eye, target;
        float fov;
        EXPECT_EQ(GmCamUpdate(FRAME, &eye, &target, &fov), 1u);
        EXPECT_EQ(GmCamUpdate(FRAME, &eye, &target, &fov), 1u);
        EXPECT_EQ(eye.y, 90);
        EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_CINEMATIC), 0u) << viewDrops;
        EXPECT_EQ(GmCamGetKind(), GM_CAM_KIND_FOLLOW) << viewDrops;
        Frames(0.5f);
    }
}

}  // namespace
