// The game view of the program on llvmpipe against the loopback game server
// playing the demo world, on the stepped clock (GmViewWorld.h): the arrival,
// and the character walking forward for 2 s with the camera swung behind
// it, each held against a golden picture. OV_WRITE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Base/Os/GoldenPicture.h"
#include "GmViewWorld.h"
#include "Ov/Ui/Game/Walk/GmWalk.h"
#include "TestPaths.h"

namespace {

using namespace GcScenario;

constexpr unsigned TOLERANCE = 3;
// The tussocks at the square's edge differ by a few pixels between builds,
// as in the viewer's pictures; a figure or the sky missing changes far more.
constexpr unsigned ALLOWED_OFF = GM_WORLD_WIDTH * GM_WORLD_HEIGHT * 3 * 35 / 1000;
constexpr u32 SETTLE_MS = 500;
constexpr u32 WALK_MS = 2000;
// How far the client's walk may be from the server's, as the server takes it.
constexpr float WALK_TOLERANCE = 32;

// Against Golden/<name> beside the tests.
void CheckGolden(const std::vector<u32>& pixels, const char* name) {
    std::string why;
    if (!GoldenPictureMatches(OvTestSourcePath(OV_GOLDEN_DIR) + "/" + name, mapviewtest::Rgb(pixels),
                              GM_WORLD_WIDTH, GM_WORLD_HEIGHT, TOLERANCE, ALLOWED_OFF, &why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        CHECK(!"the picture is the golden one");
    }
}

AgentPoint PlayerPoint() {
    AgentPoint point{};
    OnContext([&] { AgentGetPoint(&point, GM_WORLD_PLAYER_AGENT); });
    return point;
}

// The character stands where the server put it, the camera behind it.
void Arrival() {
    if (!GmWorldArrive())
        return;
    StepPeerClocks(SETTLE_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    CheckGolden(GmWorldCapture(), "Arrival.ppm");
}

// Forward for 2 s through walking's key: the character moves off, the
// server's walk agrees with the client's, and the camera has swung behind.
void WalkForward() {
    if (!GmWorldArrive())
        return;
    StepPeerClocks(SETTLE_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    const AgentPoint start = PlayerPoint();
    u32 handled = 0;
    OnContext([&] { GmWalkKeyDown(GM_WALK_KEY_FORWARD, &handled); });
    CHECK(handled);
    StepPeerClocks(WALK_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    const AgentPoint walked = PlayerPoint();
    CHECK(std::hypot(walked.x - start.x, walked.y - start.y) > 300);
    DemoWorldPoint server{};
    CHECK(s_peer->PlayerPoint(GM_WORLD_TOWN, s_peer->ServerTime(GM_WORLD_TOWN), &server));
    if (std::hypot(walked.x - server.x, walked.y - server.y) > WALK_TOLERANCE) {
        std::fprintf(stderr, "client (%.1f, %.1f), server (%.1f, %.1f)\n", walked.x, walked.y, server.x, server.y);
        CHECK(!"the client's walk agrees with the server's");
    }
    CheckGolden(GmWorldCapture(), "WalkForward.ppm");
    OnContext([&] { GmWalkKeyUp(GM_WALK_KEY_FORWARD, &handled); });
}

TEST(GmViewWorld, ArrivalShowsTheCharacterOnTheGroundWithTheCameraBehind) {
    EXPECT_SCENARIO_CHILD(240, GcPeerRunOnWorld(GmWorldCreate, Arrival, GmWorldEnd, GmWorldUseArchive));
}

TEST(GmViewWorld, WalkingForwardMovesWithTheServerAndSwingsTheCameraBehind) {
    EXPECT_SCENARIO_CHILD(240, GcPeerRunOnWorld(GmWorldCreate, WalkForward, GmWorldEnd, GmWorldUseArchive));
}

}  // namespace
