// Walking on the stepped clock: the character client, the agent, its view,
// the map's ray and the camera are fakes; the requests are read back from
// the character client's fake and the camera's mode requests.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Engine/Frame/FrameInput.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeGmView.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeUi.h"
#include "Ov/Ui/Game/Walk/GmWalk.h"
#include "Tests/Ov/Ui/UiFrameFixture.h"

namespace {

constexpr u32 PLAYER = 2;
constexpr u32 AGENT = 5;
constexpr float START_X = 1000, START_Y = 2000;

using Move = FakeCharMove;
constexpr float PI = std::numbers::pi_v<float>;

class WalkTest : public UiFrameTest {
protected:
    TestManualClock m_clock;
    void SetUp() override {
        UiFrameTest::SetUp();
        ExeTimeTestStep(10000);
        FakeCharCliGet() = {};
        FakeAgentGet() = {};
        FakeAgentViewGet() = {};
        FakeMapGet() = {};
        FakeGmCamGet() = {};
        FakeUiGet().tuning.autorunCancelCos = std::cos(PI / 4);
        FakeCharCliGet().playerAgents[PLAYER] = AGENT;
        FakeAgentViewGet().places[AGENT] = {};
        FakeAgentRec agent;
        agent.id = AGENT;
        agent.point = {START_X, START_Y, 0, 0};
        FakeAgentGet().agents.push_back(agent);
        // The camera looks along +y; the character faces +x until it turns.
        FakeGmCamGet().viewDir = {0, 3, -1};
        GmWalkClear();
        GmWalkSetPlayer(PLAYER);
    }
    void TearDown() override {
        // Whatever the case, no request carries an undefined number.
        for (const Move& move : FakeCharCliGet().moves) {
            EXPECT_TRUE(std::isfinite(move.x) && std::isfinite(move.y) && std::isfinite(move.value))
                << "kind " << move.kind;
        }
        GmWalkClear();
        UiFrameTest::TearDown();
    }
    // One frame of ms: the clocks (the context's one walking reads) and the tap
    // timers move on, then the update.
    static void Frame(u32 ms) {
        ExeTimeTestStep(ms);
        TimeContextAdvance(ms);
        EventTestFireTimers(ms);
        GmWalkUpdate((float)ms / 1000.0f);
    }
    static void Key(u32 action, bool down) {
        u32 handled = 0;
        if (down)
            GmWalkKeyDown(action, &handled);
        else
            GmWalkKeyUp(action, &handled);
        EXPECT_EQ(handled, 1u) << action;
    }
    // The agent walks on: its point moves and its view reports a velocity.
    static void Walk(float dx, float dy) {
        AgentPoint& point = FakeAgentFind(AGENT)->point;
        point.x += dx;
        point.y += dy;
        FakeAgentViewGet().velocities[AGENT] = {dx, dy, 0};
    }
    static std::vector<Move> Moves(Move::Kind kind, bool sentOnly = true) {
        std::vector<Move> out;
        for (const Move& move : FakeCharCliGet().moves) {
            if (move.kind == kind && (move.send || !sentOnly || kind != Move::DIRECTION))
                out.push_back(move);
        }
        return out;
    }
    static void ClearMoves() { FakeCharCliGet().moves.clear(); }
    static float Angle(float x, float y) { return std::atan2(y, x) * 180 / PI; }
    // The angle from one facing to the next, in (-180, 180].
    static float Turned(const Vec2& from, const Vec2& to) {
        float degrees = Angle(to.x, to.y) - Angle(from.x, from.y);
        while (degrees > 180)
            degrees -= 360;
        while (degrees <= -180)
            degrees += 360;
        return degrees;
    }
};

// Held forward: the first request at once along the camera's view, then
// nothing while the target ahead holds, until it is within 256 units.
TEST_F(WalkTest, HeldForwardResendsOnlyWhenTheTargetRunsOut) {
    Key(GM_WALK_KEY_FORWARD, true);
    std::vector<u32> sendTimes;
    const float speed = 300;  // units a second
    for (u32 t = 0; t <= 2000; t += 16) {
        const size_t before = Moves(Move::DIRECTION).size();
        Frame(16);
        if (Moves(Move::DIRECTION).size() > before)
            sendTimes.push_back(t);
        Walk(0, speed * 0.016f);
    }
    const std::vector<Move> sent = Moves(Move::DIRECTION);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sendTimes[0], 0u);
    // 768 ahead, resent once 512 units were walked: about 1.7 s later.
    EXPECT_NEAR(sendTimes[1], 512 / speed * 1000, 40);
    for (const Move& move : sent) {
        EXPECT_NEAR(move.x, 0, 1e-6);
        EXPECT_NEAR(move.y, 1, 1e-6);
        EXPECT_EQ(move.value, 768);
        EXPECT_EQ(move.forward, 1);
        EXPECT_EQ(move.side, 0);
    }
    // The character turned to the camera first, and the walking camera is up.
    ASSERT_FALSE(Moves(Move::FACING).empty());
    EXPECT_NEAR(Moves(Move::FACING)[0].y, 1, 1e-6);
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_KEY_WALK), 1u);

    Key(GM_WALK_KEY_FORWARD, false);
    Frame(16);
    EXPECT_EQ(Moves(Move::REPORT).size(), 1u);
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_KEY_WALK), 0u);
}

// A change of the keys is resent at once; a turn of the facing about 30
// degrees or more after 250 ms, a smaller one only after 500 ms.
TEST_F(WalkTest, DirectionChangesResendByTheirSizeAndAge) {
    Key(GM_WALK_KEY_FORWARD, true);
    Frame(16);
    ASSERT_EQ(Moves(Move::DIRECTION).size(), 1u);
    // The facing swings behind walking's back (a server turn, say): 40
    // degrees are resent once 250 ms passed, not before.
    const auto swing = [](float degrees) {
        const float a = (90 + degrees) * PI / 180;
        FakeCharCliGet().facing = {std::cos(a), std::sin(a)};
    };
    swing(40);
    Frame(60);
    EXPECT_EQ(Moves(Move::DIRECTION).size(), 1u);
    // Only the local movement follows in between.
    ASSERT_EQ(Moves(Move::DIRECTION, false).size(), 2u);
    EXPECT_FALSE(Moves(Move::DIRECTION, false)[1].send);
    Frame(173);
    EXPECT_EQ(Moves(Move::DIRECTION).size(), 1u);
    Frame(17);
    ASSERT_EQ(Moves(Move::DIRECTION).size(), 2u);
    EXPECT_NEAR(Angle(Moves(Move::DIRECTION)[1].x, Moves(Move::DIRECTION)[1].y), 130, 1e-3);
    // 10 degrees more are small: resent only once 500 ms passed.
    swing(50);
    Frame(300);
    EXPECT_EQ(Moves(Move::DIRECTION).size(), 2u);
    Frame(199);
    EXPECT_EQ(Moves(Move::DIRECTION).size(), 2u);
    Frame(1);
    ASSERT_EQ(Moves(Move::DIRECTION).size(), 3u);
    EXPECT_NEAR(Angle(Moves(Move::DIRECTION)[2].x, Moves(Move::DIRECTION)[2].y), 140, 1e-3);
    // Strafing now changes the axes: resent on the same frame.
    Key(GM_WALK_KEY_STRAFE_RIGHT, true);
    Frame(16);
    EXPECT_EQ(Moves(Move::DIRECTION).size(), 4u);
}

// The keys' walking direction against the facing (+y after turning to the
// camera); forward with a strafe is about 27 degrees off, not 45.
TEST_F(WalkTest, KeysWalkInTheirDirections) {
    struct Case {
        std::vector<u32> keys;
        float degrees;  // world angle of the request
        int forward, side;
    };
    const Case cases[] = {
        {{GM_WALK_KEY_FORWARD}, 90, 1, 0},
        {{GM_WALK_KEY_BACKWARD}, -90, -1, 0},
        {{GM_WALK_KEY_STRAFE_RIGHT}, 0, 0, 1},
        {{GM_WALK_KEY_STRAFE_LEFT}, 180, 0, -1},
        {{GM_WALK_KEY_FORWARD, GM_WALK_KEY_STRAFE_RIGHT}, 90 - 26.565f, 1, 1},
        {{GM_WALK_KEY_FORWARD, GM_WALK_KEY_STRAFE_LEFT}, 90 + 26.565f, 1, -1},
        {{GM_WALK_KEY_BACKWARD, GM_WALK_KEY_STRAFE_RIGHT}, -45, -1, 1},
        {{GM_WALK_KEY_AUTO_RUN, GM_WALK_KEY_STRAFE_RIGHT}, 90 - 26.565f, 1, 1},
    };
    for (const Case& c : cases) {
        GmWalkClear();
        GmWalkSetPlayer(PLAYER);
        FakeCharCliGet().facing = {1, 0};
        ClearMoves();
        for (u32 key : c.keys)
            Key(key, true);
        Frame(16);
        const std::vector<Move> sent = Moves(Move::DIRECTION);
        ASSERT_EQ(sent.size(), 1u) << c.degrees;
        EXPECT_NEAR(Angle(sent[0].x, sent[0].y), c.degrees, 1e-3);
        EXPECT_EQ(sent[0].forward, c.forward) << c.degrees;
        EXPECT_EQ(sent[0].side, c.side) << c.degrees;
        for (u32 key : c.keys) {
            if (key != GM_WALK_KEY_AUTO_RUN)
                Key(key, false);
        }
        Frame(16);
    }
}

// Releasing a key of a pair hands over to its partner while a key bound to
// the partner is held, with no new key-down; with none held walking stops.
TEST_F(WalkTest, ReleasingAKeyHandsOverToAHeldPartner) {
    u32 table[KEYS] = {};
    table[OS_KEY_A] = GM_WALK_KEY_STRAFE_LEFT;
    table[OS_KEY_D] = GM_WALK_KEY_STRAFE_RIGHT;
    table[OS_KEY_S] = GM_WALK_KEY_BACKWARD;
    table[OS_KEY_W] = GM_WALK_KEY_FORWARD;
    FrameSetKeyRemap(KEYS, table);
    struct Case {
        u32 held;     // OS key, 0: none
        u32 partner;  // its action
        u32 pressed;  // the action pressed and released over it
        int forward, side;
    };
    const Case cases[] = {
        {OS_KEY_D, GM_WALK_KEY_STRAFE_RIGHT, GM_WALK_KEY_STRAFE_LEFT, 0, 1},
        {OS_KEY_A, GM_WALK_KEY_STRAFE_LEFT, GM_WALK_KEY_STRAFE_RIGHT, 0, -1},
        {OS_KEY_W, GM_WALK_KEY_FORWARD, GM_WALK_KEY_BACKWARD, 1, 0},
        {OS_KEY_S, GM_WALK_KEY_BACKWARD, GM_WALK_KEY_FORWARD, -1, 0},
        {0, 0, GM_WALK_KEY_STRAFE_LEFT, 0, 0},
    };
    for (const Case& c : cases) {
        if (c.held) {
            EventTestInput({OS_MSG_KEY_DOWN, 0, 0, c.held, 0, nullptr}, true);
            Key(c.partner, true);
            Frame(16);
        }
        Key(c.pressed, true);
        Frame(16);
        ClearMoves();
        Key(c.pressed, false);
        Frame(16);
        if (c.held) {
            const std::vector<Move> sent = Moves(Move::DIRECTION);
            ASSERT_EQ(sent.size(), 1u) << c.pressed;
            EXPECT_EQ(sent[0].forward, c.forward) << c.pressed;
            EXPECT_EQ(sent[0].side, c.side) << c.pressed;
            EventTestInput({OS_MSG_KEY_UP, 0, 0, c.held, 0, nullptr}, true);
            Key(c.partner, false);
        } else {
            EXPECT_TRUE(Moves(Move::DIRECTION, false).empty());
            EXPECT_EQ(Moves(Move::REPORT).size(), 1u);
        }
        Frame(16);
    }
}

// Double-tap mode: forward twice within 0.2 s runs on after the key is up; a
// slower second tap only walks while it is held.
TEST_F(WalkTest, DoubleTapForwardStartsAutoRun) {
    GmWalkSetDoubleTap(1);
    struct Case {
        u32 gapMs;
        bool autoRun;
    };
    for (const Case c : {Case{150, true}, Case{250, false}}) {
        GmWalkStopAutoRun();
        Frame(16);
        Key(GM_WALK_KEY_FORWARD, true);
        Frame(16);
        Key(GM_WALK_KEY_FORWARD, false);
        Frame(c.gapMs - 16);
        Key(GM_WALK_KEY_FORWARD, true);
        Frame(16);
        Key(GM_WALK_KEY_FORWARD, false);
        ClearMoves();
        Frame(16);
        Frame(400);
        if (c.autoRun) {
            EXPECT_TRUE(Moves(Move::REPORT).empty());
            EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_KEY_WALK), 1u);
        } else {
            EXPECT_EQ(Moves(Move::REPORT).size(), 1u) << "stopped at the key's release";
            EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_KEY_WALK), 0u);
        }
    }
}

// Backward twice within 0.2 s turns the character to the camera with a
// 2-unit step; the walking camera drops 500 ms after the turn-around even
// though no key is held by then.
TEST_F(WalkTest, DoubleTapBackwardTurnsAround) {
    GmWalkSetDoubleTap(1);
    Key(GM_WALK_KEY_BACKWARD, true);
    Frame(16);
    Key(GM_WALK_KEY_BACKWARD, false);
    Frame(16);
    ASSERT_EQ(GmCamGetMode(GM_CAM_MODE_KEY_WALK), 0u);
    ClearMoves();
    Key(GM_WALK_KEY_BACKWARD, true);
    Key(GM_WALK_KEY_BACKWARD, false);
    Frame(16);
    const std::vector<Move> sent = Moves(Move::DIRECTION);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value, 2);
    EXPECT_NEAR(Angle(sent[0].x, sent[0].y), -90, 1e-3);
    EXPECT_NEAR(Angle(FakeCharCliGet().facing.x, FakeCharCliGet().facing.y), -90, 1e-3);
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_KEY_WALK), 1u);
    Frame(483);
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_KEY_WALK), 1u);
    Frame(1);
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_KEY_WALK), 0u);
    EXPECT_EQ(Moves(Move::DIRECTION, false).size(), 1u);
}

// A turn-around asked for while a mouse button is held, or with a camera
// that gives no direction, sends nothing.
TEST_F(WalkTest, TurnAroundNeedsFreeButtonsAndAView) {
    GmWalkMouseButtons(0x4, 0);
    Key(GM_WALK_KEY_TURN_AROUND, true);
    Frame(16);
    EXPECT_TRUE(Moves(Move::DIRECTION).empty());
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_KEY_WALK), 0u);
    GmWalkMouseButtons(0, 0);
    FakeGmCamGet().viewDir = {0, 0, -1};
    Key(GM_WALK_KEY_TURN_AROUND, true);
    Frame(16);
    EXPECT_TRUE(Moves(Move::DIRECTION, false).empty());
    EXPECT_TRUE(Moves(Move::FACING).empty());
}

// Turning while walking eases in from 0.425 of 120 degrees a second to the
// full rate after a second; turning in place is at the full rate at once.
TEST_F(WalkTest, TurningEasesInWhileWalking) {
    Key(GM_WALK_KEY_FORWARD, true);
    Key(GM_WALK_KEY_TURN_LEFT, true);
    // Frames of 1/8 s: the factor by the time the keys were held before it.
    const float factors[] = {0.425f, 0.425f, 0.425f, 0.425f, 0.565f, 0.565f, 0.752f, 0.752f, 1, 1};
    for (float factor : factors) {
        const Vec2 before = FakeCharCliGet().facing;
        Frame(125);
        Walk(1, 1);
        float turned = Turned(before, FakeCharCliGet().facing);
        if (before.x == 1 && before.y == 0)
            turned -= 90;  // the first frame also turns to the camera
        EXPECT_NEAR(turned, factor * 120 / 8, 1e-3);
    }
    EXPECT_EQ(FakeGmCamGet().keyTurns, 1u);
    // In place: the full rate from the first frame.
    Key(GM_WALK_KEY_FORWARD, false);
    Frame(16);
    FakeAgentViewGet().velocities[AGENT] = {};
    const Vec2 before = FakeCharCliGet().facing;
    Frame(125);
    EXPECT_NEAR(Turned(before, FakeCharCliGet().facing), 120 / 8.0f, 1e-3);
}

// A click on the ground walks to the hit and marks it; held, the button
// re-aims the walk at the cursor from 750 ms on, every 100 ms, and its
// release stops the character facing the camera.
TEST_F(WalkTest, MouseClickAndHold) {
    FakeGrScene().unprojectRay = true;
    FakeMap& map = FakeMapGet();
    map.rayHits = true;
    map.rayHit = {1300, 2000, -5};
    map.rayPlane = 3;
    FakeCalls().clear();
    GmWalkMouseDownAt({0.25f, -0.5f});
    std::vector<Move> points = Moves(Move::POINT);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].x, 1300);
    EXPECT_EQ(points[0].y, 2000);
    EXPECT_EQ(points[0].plane, 3u);
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"SelectSetTargetCursor 1300 2000 plane 3"});

    // The cursor now points north of the character.
    map.rayHit = {START_X, START_Y + 400, 0};
    Frame(749);
    EXPECT_TRUE(Moves(Move::DIRECTION).empty());
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_MOUSE_WALK), 0u);
    Frame(1);
    std::vector<Move> sent = Moves(Move::DIRECTION);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NEAR(Angle(sent[0].x, sent[0].y), 90, 1e-3);
    EXPECT_EQ(sent[0].value, 768);
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_MOUSE_WALK), 1u);
    map.rayHit = {START_X - 400, START_Y, 0};
    Frame(99);
    EXPECT_EQ(Moves(Move::DIRECTION).size(), 1u);
    Frame(1);
    sent = Moves(Move::DIRECTION);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NEAR(Angle(sent[1].x, sent[1].y), 180, 1e-3);
    // The cursor on the character itself gives no direction: nothing goes.
    map.rayHit = {START_X, START_Y, 0};
    Frame(100);
    EXPECT_EQ(Moves(Move::DIRECTION, false).size(), 2u);

    ClearMoves();
    GmWalkMouseUp();
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_MOUSE_WALK), 0u);
    EXPECT_EQ(Moves(Move::REPORT).size(), 1u);
    ASSERT_EQ(Moves(Move::FACING).size(), 1u);
    EXPECT_NEAR(Moves(Move::FACING)[0].y, 1, 1e-6);
}

// Clicking the same point twice sends it once; a click that hits nothing
// sends nothing; the rotation button ends a running hold.
TEST_F(WalkTest, ClicksAndButtonsAroundTheHold) {
    FakeGrScene().unprojectRay = true;
    FakeMapGet().rayHits = true;
    FakeMapGet().rayHit = {1300, 2000, 0};
    GmWalkMouseDownAt({0, 0});
    GmWalkMouseUp();
    GmWalkMouseDownAt({0, 0});
    GmWalkMouseUp();
    EXPECT_EQ(Moves(Move::POINT).size(), 1u);
    FakeMapGet().rayHits = false;
    GmWalkMouseDownAt({0.5f, 0.5f});
    EXPECT_EQ(Moves(Move::POINT).size(), 1u);
    FakeMapGet().rayHits = true;
    FakeMapGet().rayHit = {START_X + 400, START_Y, 0};
    Frame(750);
    ASSERT_EQ(GmCamGetMode(GM_CAM_MODE_MOUSE_WALK), 1u);
    GmWalkMouseButtons(0x4, 0);
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_MOUSE_WALK), 0u);
    // Both the moving and the rotation button held walk forward.
    ClearMoves();
    Frame(16);
    ASSERT_EQ(Moves(Move::DIRECTION).size(), 1u);
    EXPECT_EQ(Moves(Move::DIRECTION)[0].forward, 1);
}

// The stick walks along the camera's view, at most every 100 ms, under the
// stick camera; let go, the character stops facing the view. Pulled back
// past the cancel angle it ends auto-run.
TEST_F(WalkTest, StickWalksAlongTheView) {
    GmWalkSetStick({0, 1});
    Frame(16);
    ASSERT_EQ(Moves(Move::DIRECTION).size(), 1u);
    EXPECT_NEAR(Angle(Moves(Move::DIRECTION)[0].x, Moves(Move::DIRECTION)[0].y), 90, 1e-3);
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_STICK_WALK), 1u);
    GmWalkSetStick({1, 0});
    EXPECT_EQ(FakeGmCamGet().stickDir.x, 1);
    EXPECT_NEAR(FakeAgentViewGet().aim[0], 1, 1e-6);
    Frame(50);
    EXPECT_EQ(Moves(Move::DIRECTION).size(), 1u);
    Frame(50);
    ASSERT_EQ(Moves(Move::DIRECTION).size(), 2u);
    EXPECT_NEAR(Angle(Moves(Move::DIRECTION)[1].x, Moves(Move::DIRECTION)[1].y), 0, 1e-3);
    GmWalkSetStick({0, 0});
    Frame(16);
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_STICK_WALK), 0u);
    EXPECT_EQ(Moves(Move::REPORT).size(), 1u);

    struct Case {
        Vec2 stick;
        bool cancels;
    };
    for (const Case c : {Case{{0, -0.8f}, true}, Case{{0.7f, -0.6f}, false}, Case{{0, 1}, false}}) {
        Key(GM_WALK_KEY_AUTO_RUN, true);  // toggles it on
        GmWalkSetStick(c.stick);
        GmWalkSetStick({0, 0});
        Frame(16);
        EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_KEY_WALK), c.cancels ? 0u : 1u) << c.stick.x << "," << c.stick.y;
        GmWalkStopAutoRun();
        Frame(16);
    }
}

// Input that is not a number (a pad's stick, the cursor, a ray's hit, the
// camera's view) moves nothing and reaches no request.
TEST_F(WalkTest, InputThatIsNoNumberMovesNothing) {
    const float nan = __builtin_nanf("");
    GmWalkSetStick({nan, 1});
    Frame(16);
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_STICK_WALK), 0u);
    EXPECT_EQ(FakeGmCamGet().stickDir.x, 0);
    FakeGrScene().unprojectRay = true;
    FakeMapGet().rayHits = true;
    FakeMapGet().rayHit = {1300, 2000, 0};
    GmWalkMouseDownAt({nan, 0});
    GmWalkMouseUp();
    FakeMapGet().rayHit = {nan, 2000, 0};
    GmWalkMouseDownAt({0, 0});
    Frame(800);
    GmWalkMouseUp();
    for (const Move& move : FakeCharCliGet().moves)
        EXPECT_NE(move.kind, Move::POINT);
    FakeGmCamGet().viewDir = {nan, nan, 0};
    FakeCharCliGet().facing = {1, 0};
    ClearMoves();
    Key(GM_WALK_KEY_FORWARD, true);
    Frame(16);
    Key(GM_WALK_KEY_TURN_AROUND, true);
    Frame(16);
    EXPECT_TRUE(Moves(Move::FACING).empty());
    ASSERT_EQ(Moves(Move::DIRECTION).size(), 1u);
    EXPECT_EQ(Moves(Move::DIRECTION)[0].x, 1) << "along the character's own facing";
}

// A new player (a new map) has heard nothing yet: a turn held across it is
// sent again, and so is a walk toward the old target.
TEST_F(WalkTest, ANewPlayerHearsTheHeldKeysAgain) {
    for (u32 key : {GM_WALK_KEY_TURN_LEFT, GM_WALK_KEY_FORWARD}) {
        for (int round = 0; round < 2; ++round) {
            GmWalkSetPlayer(PLAYER);
            FakeCharCliGet().facing = {1, 0};
            ClearMoves();
            Key(key, true);
            Frame(16);
            EXPECT_EQ(Moves(key == GM_WALK_KEY_FORWARD ? Move::DIRECTION : Move::TURN).size(), 1u) << key << round;
        }
        Key(key, false);
        Frame(16);
    }
}

// Without a player or a valid agent, and while the view holds the keys
// (observing, the free camera), walking sends nothing.
TEST_F(WalkTest, NoWalkingWithoutAPlayerOrWhileKeysAreStopped) {
    Key(GM_WALK_KEY_FORWARD, true);
    FakeAgentViewGet().places.clear();
    Frame(16);
    GmWalkClear();
    Key(GM_WALK_KEY_FORWARD, true);
    Frame(16);
    GmWalkMouseDownAt({0, 0});
    EXPECT_TRUE(FakeCharCliGet().moves.empty());

    FakeAgentViewGet().places[AGENT] = {};
    GmWalkSetPlayer(PLAYER);
    Key(GM_WALK_KEY_FORWARD, true);
    Frame(16);
    ASSERT_EQ(Moves(Move::DIRECTION).size(), 1u);
    GmWalkStopKeys();
    ClearMoves();
    for (int i = 0; i < 100; ++i) {
        Walk(0, 10);
        Frame(16);
    }
    EXPECT_TRUE(FakeCharCliGet().moves.empty());
}

}  // namespace
