// The game view of the program on llvmpipe against the loopback game server
// playing the demo world, on the stepped clock (GmViewWorld.h), the UI
// started as the program starts it (GmViewWorldUi.h): the arrival;
// the character walking forward for 2 s with the camera swung behind it;
// the eye pulled in by a house wall and lifted on the hill, the character
// placed there by the server's start; first person, the character faded;
// the skill bar at the view's foot, unlocked in the town and locked on a
// game map, a skill's tooltip under the pointer, hero 1's bar as the
// commanders embed it, and the labels of hero 1 and of the character as the
// party windows embed them; the gold and split dialogs that dropping the
// gold or a stack on a game map opens, and the red error text. Each is held
// against a golden picture; OV_WRITE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Base/Os/GoldenPicture.h"
#include "Engine/Map/Map.h"
#include "Engine/Services/PostProc/PostProc.h"
#include "GmViewWorldUi.h"
#include "Ov/Char/Char.h"
#include "Ov/Cinematic/CinematicCli.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Const/ConstTextId.h"
#include "Engine/Text/Text.h"
#include "Engine/Frame/FrameInput.h"
#include "Ov/Ui/Game/Cam/GmCam.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Doll/GmDoll.h"
#include "Ov/Ui/Game/Walk/GmWalk.h"
#include "TestPaths.h"

namespace {

using namespace GcScenario;

// llvmpipe's rounding of interpolated colours moves by a step between Mesa
// releases; within it, every channel is the golden one's: the frames are the
// clocks' steps (GmViewWorld.h), so that any build on any load draws the
// same scene.
constexpr unsigned TOLERANCE = 3;
constexpr u32 SETTLE_MS = 500;
// Half a second more before a still picture, for the camera to ease to where
// it is going, in the scenario's own steps: a step as long as the server's
// tick set the agents' clock running a 32nd fast, with the rounding it
// carries from the connection's steps, which differ from run to run, and the
// figures came out a millisecond apart.
constexpr u32 REST_MS = 500;
constexpr u32 WALK_MS = 2000;
// How far the client's walk may be from the server's, as the server takes it.
constexpr float WALK_TOLERANCE = 32;
// The camera behind the character on open ground: its distance and pitch
// (radians down).
constexpr float OPEN_DISTANCE = 400;
constexpr float OPEN_PITCH = 0.213f;
// Nearer than this to the eye, the character is gone from the picture.
constexpr float FADED_WITHIN = 55;
// How far over the ground a cinematic's eye stays at least.
constexpr float CINEMATIC_EYE_CLEARANCE = 40;

// The stand-in shape of a model whose file is missing is drawn unlit in pure
// white; below the horizon nothing else is, but for a few pixels of the
// fountain and the houses' walls in the sun.
constexpr u32 STAND_IN_WHITE = 0xFFFFFF;
constexpr unsigned WHITE_BELOW_HORIZON_MAX = GM_WORLD_WIDTH * GM_WORLD_HEIGHT / 2 / 100;
unsigned WhiteBelowHorizon(const std::vector<u32>& pixels) {
    unsigned white = 0;
    for (size_t i = (size_t)GM_WORLD_WIDTH * GM_WORLD_HEIGHT / 2; i < pixels.size(); ++i)
        white += (pixels[i] & 0xFFFFFF) == STAND_IN_WHITE;
    return white;
}

void CheckGoldenRgb(const std::vector<std::uint8_t>& rgb, u32 width, u32 height, const char* name) {
    std::string why;
    if (!GoldenPictureMatches(OvTestSourcePath(OV_GOLDEN_DIR) + "/" + name, rgb, width, height, TOLERANCE, 0, &why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        CHECK(!"the picture is the golden one");
    }
}

// Against Golden/<name> beside the tests.
void CheckGolden(const std::vector<u32>& pixels, const char* name) {
    const unsigned white = WhiteBelowHorizon(pixels);
    if (white > WHITE_BELOW_HORIZON_MAX) {
        std::fprintf(stderr, "%s: %u pure white pixels below the horizon\n", name, white);
        CHECK(!"no model's stand-in shape is drawn");
    }
    CheckGoldenRgb(mapviewtest::Rgb(pixels), GM_WORLD_WIDTH, GM_WORLD_HEIGHT, name);
}

void Rest() {
    StepPeerClocks(REST_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
}

AgentPoint PlayerPoint() {
    AgentPoint point{};
    OnContext([&] { AgentGetPoint(&point, GM_WORLD_PLAYER_AGENT); });
    return point;
}

// The camera as the view last placed it: how far the eye is from the point
// it looks at, and how steeply it looks down (z points down).
struct Eye {
    float distance;
    float pitch;
};
Eye CameraEye() {
    Vec3 eye{}, target{};
    float fov = 0;
    OnContext([&] { GmCamGetView(&eye, &target, &fov); });
    const float flat = std::hypot(target.x - eye.x, target.y - eye.y);
    return {std::hypot(flat, target.z - eye.z), std::atan2(target.z - eye.z, flat)};
}

// The character stands where the server put it, the camera behind it at
// its open-ground distance and pitch.
void Arrival() {
    if (!GmWorldArrive())
        return;
    StepPeerClocks(SETTLE_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    Rest();
    const Eye eye = CameraEye();
    CHECK(std::fabs(eye.distance - OPEN_DISTANCE) < 5);
    CHECK(std::fabs(eye.pitch - OPEN_PITCH) < 0.02f);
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
    // The walk starts at once, as on the program's next pass: the frames
    // wait for the clocks' next step, and the server would hear of the walk
    // a step late.
    OnContext([&] {
        GmWalkKeyDown(GM_WALK_KEY_FORWARD, &handled);
        GmWalkUpdate(0);
    });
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

// A screen effect of the first kind at full strength over the arrival,
// faded in for two seconds: the town tinted blue, blurred toward the middle
// and rippling.
constexpr u32 EFFECT_FADE_MS = 2000;
void ScreenEffect() {
    if (!GmWorldArrive())
        return;
    StepPeerClocks(SETTLE_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    OnContext([] {
        // The program starts the post-processing with the UI; the other
        // pictures are drawn without it.
        PostProcInit(POST_PROC_BLOOM | POST_PROC_ZOOM_BLUR | POST_PROC_TINT);
        const CharScreenEffectMsg effect = {0, 1.0f};
        FrameBroadcastMessage(UI_MSG_CHAR_SCREEN_EFFECT, &effect, nullptr);
    });
    StepPeerClocks(EFFECT_FADE_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    bool supported = false;
    OnContext([&] { supported = PostProcIsInitialized(); });
    CHECK(supported);
    CheckGolden(GmWorldCapture(), "ScreenEffect0.ppm");
    OnContext([] { PostProcShutdown(); });
}

// The character placed in the town by the peer's start, facing by its byte.
template <int X, int Y, u32 FACING>
void StartAt(DemoWorld* world) {
    for (DemoWorldMap& map : world->maps) {
        if (map.id != GM_WORLD_TOWN)
            continue;
        map.spawn = {(float)X, (float)Y};
        map.facing = FACING;
    }
}


// With its back to the middle house's front wall, facing the square: the
// eye behind the character would be inside the house, and comes in short of
// the wall.
void BackToTheWall() {
    if (!GmWorldArrive())
        return;
    StepPeerClocks(SETTLE_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    Rest();
    const Eye eye = CameraEye();
    CHECK(eye.distance < OPEN_DISTANCE / 2);
    CheckGolden(GmWorldCapture(), "BackToTheWall.ppm");
}

// At the hill's foot facing the square: the eye behind the character is up
// the slope, and rises over the ground.
void OnTheHill() {
    if (!GmWorldArrive())
        return;
    StepPeerClocks(SETTLE_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    Rest();
    const Eye eye = CameraEye();
    CHECK(eye.pitch > OPEN_PITCH + 0.2f);
    CheckGolden(GmWorldCapture(), "OnTheHill.ppm");
}

// Zoomed all the way in: the eye is in the character's head, which fades
// out of the picture.
void FirstPerson() {
    if (!GmWorldArrive())
        return;
    StepPeerClocks(SETTLE_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    OnContext([] { GmCamZoom(100); });
    StepPeerClocks(SETTLE_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    Rest();
    const Eye eye = CameraEye();
    u32 faded = 0;
    OnContext([&] { faded = CharCliPlayerIsFaded(); });
    CHECK(eye.distance < FADED_WITHIN);
    CHECK(faded);
    CheckGolden(GmWorldCapture(), "FirstPerson.ppm");
}

// The arrival cinematic, not skipped: it starts from the view's camera, and
// every frame of it films from above the ground, its eye the walking
// camera's clearance over the terrain beneath.
void ArrivalCinematic() {
    const bool entered = GcPeerEnterTown(GM_WORLD_CONNECT_STEP_MS, GM_WORLD_CHARACTER_NAME);
    CHECK(!entered || WaitOnContext([] { return GmWorld().view != 0; }));
    OnContext([] { FrameSystemHoldFrames(false); });
    if (!entered)
        return;
    u32 frames = 0;
    float lowest = -HUGE_VALF;  // the eye's least height over its ground (z points down)
    for (u32 ms = 0; ms < 4000; ms += GM_WORLD_STEP_MS) {
        StepPeerClocks(GM_WORLD_STEP_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
        OnContext([&] {
            if (!CinematicCliIsPlaying())
                return;
            Vec3 eye{}, target{};
            float fov = 0;
            GmCamGetView(&eye, &target, &fov);
            const MapPoint at = {eye.x, eye.y, 0, 0};
            lowest = std::max(lowest, eye.z - MapGetAltitude(&at, 0));
            ++frames;
        });
    }
    CHECK(frames > 20);
    CHECK(lowest <= -CINEMATIC_EYE_CLEARANCE);
    CHECK(!Logged(u"gave no camera"));
}

// Hero 1's bar as the commanders embed it, in the view.
constexpr AgentId HERO_AGENT = 64;
constexpr u32 CODE_HERO_BAR = 200;
// The parts of the screen they show in, from the top-left corner: the
// view's bar at the foot, its tooltip above it and the hero's bar standing
// at the right edge.
struct Part {
    u32 x, y, width, height;
};
constexpr Part BAR_PART = {400, 570, 480, 100};
constexpr Part TIP_PART = {400, 490, 480, 180};
constexpr Part HERO_BAR_PART = {1180, 120, 96, 464};
// The party's labels as its windows embed them, one above the other over
// the grass beyond the character: the character's, by its player number,
// and hero 1's, by its agent; with their texts' font flags.
constexpr u32 CODE_LABEL_FIRST = 201;
constexpr u32 LABEL_FONT_FLAGS = 0x10;
constexpr FramePoint LABEL_AT = {460, 450}, LABEL_SIZE = {260, 22};
constexpr float LABEL_ROW = 26;
constexpr Part LABELS_PART = {452, 244, 276, 56};
// The slot the pointer rests on: skill 1002, whose numbers grow with rank.
constexpr u32 TIP_HOT_KEY = 1;
constexpr u32 TIP_WITHIN_MS = 1000;

// The part of the screen against Golden/<name>.
void CheckGoldenPart(const std::vector<u32>& pixels, const Part& part, const char* name) {
    const std::vector<std::uint8_t> screen = mapviewtest::Rgb(pixels);
    std::vector<std::uint8_t> rgb;
    rgb.reserve((size_t)part.width * part.height * 3);
    for (u32 y = part.y; y < part.y + part.height; ++y) {
        const auto row = screen.begin() + ((ptrdiff_t)y * GM_WORLD_WIDTH + part.x) * 3;
        rgb.insert(rgb.end(), row, row + (ptrdiff_t)part.width * 3);
    }
    CheckGoldenRgb(rgb, part.width, part.height, name);
}

// The tip shows as the root's last child.
FrameId TipFrame() {
    return FrameGetChild(0, (u32)-1);
}

// The middle of a slot of the view's bar, as the pointer's place.
FramePoint BarSlotMiddle(u32 hotKey) {
    FramePoint point{};
    OnContext([&] {
        const FrameId bar = FrameGetChild(GmWorld().view, GM_WINDOW_SKILL_BAR);
        CHECK(bar);
        const FrameRect r = FrameGetFrameRect(FrameGetChild(bar, hotKey));
        point = {(r.left + r.right) / 2 / GM_WORLD_WIDTH, (r.bottom + r.top) / 2 / GM_WORLD_HEIGHT};
    });
    return point;
}

// In the town, an outpost: the view's bar unlocked, hero 1's bar beside
// it; then the pointer enters the window onto slot 2, and the
// skill's tooltip shows above the bar.
void SkillWindows() {
    if (!GmWorldArrive())
        return;
    StepPeerClocks(SETTLE_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    OnContext([] {
        const FrameId bar = FrameCreate(GmWorld().view, SKILL_SLOT_STYLE_USABLE | SKILL_BAR_STYLE_BACKGROUND,
                                        CODE_HERO_BAR, GmSkBarProc, nullptr, nullptr);
        FramePlace(bar, {GM_WORLD_WIDTH - 80.0f, 160}, {52, 416});
        FrameSendMessage(bar, SKILL_BAR_MSG_SET_AGENT, (const void*)(unsigned_ptr)HERO_AGENT, nullptr);
        const u32 player = AvCharGetPlayerId(GM_WORLD_PLAYER_AGENT);
        CHECK(player);
        const struct {
            u32 msgId, id;
        } labels[] = {{GM_AGENT_LABEL_MSG_SET_PLAYER, player}, {GM_AGENT_LABEL_MSG_SET_AGENT, HERO_AGENT}};
        for (u32 i = 0; i < std::size(labels); ++i) {
            const FrameId label = FrameCreate(GmWorld().view, FRAME_STYLE_RELAYOUT_PARENT, CODE_LABEL_FIRST + i,
                                              GmAgentLabelProc, nullptr, nullptr);
            FramePlace(label, {LABEL_AT.x, LABEL_AT.y - LABEL_ROW * (float)i}, LABEL_SIZE);
            FrameSendMessage(label, GM_AGENT_LABEL_MSG_SET_FONT_FLAGS, (const void*)(unsigned_ptr)LABEL_FONT_FLAGS,
                             nullptr);
            FrameSendMessage(label, labels[i].msgId, (const void*)(unsigned_ptr)labels[i].id, nullptr);
        }
    });
    Rest();
    const std::vector<u32> windows = GmWorldCapture();
    CheckGoldenPart(windows, BAR_PART, "SkillBarUnlocked.ppm");
    CheckGoldenPart(windows, HERO_BAR_PART, "HeroBar.ppm");
    CheckGoldenPart(windows, LABELS_PART, "PartyLabels.ppm");
    // Before the pointer has entered the window, nothing is hovered.
    FrameId tip = 0;
    OnContext([&] { tip = TipFrame(); });
    CHECK(!tip);
    const FramePoint slot = BarSlotMiddle(TIP_HOT_KEY);
    OnContext([&] { FrameMouseMove(slot); });
    for (u32 ms = 0; ms < TIP_WITHIN_MS && !tip; ms += GM_WORLD_STEP_MS) {
        StepPeerClocks(GM_WORLD_STEP_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
        OnContext([&] { tip = TipFrame(); });
    }
    CHECK(tip);
    Rest();
    CheckGoldenPart(GmWorldCapture(), TIP_PART, "SkillTooltip.ppm");
}

// The town taken for a game map: a bar made there is locked.
void TownAsGameMap(DemoWorld* world) {
    for (DemoWorldMap& map : world->maps) {
        if (map.id == GM_WORLD_TOWN)
            map.kind = 1;
    }
}

void LockedBar() {
    if (!GmWorldArrive())
        return;
    StepPeerClocks(SETTLE_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    Rest();
    CheckGoldenPart(GmWorldCapture(), BAR_PART, "SkillBarLocked.ppm");
}

// The friends list opened by its key's dialog command: a window in its
// chrome at its place in the form, with its title and hotkey hint.
constexpr Part DIALOG_PART = {16, 112, 320, 456};

void ADialog() {
    if (!GmWorldArrive())
        return;
    StepPeerClocks(SETTLE_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    OnContext([] { CHECK(GmViewOpenDialog(GmWorld().view, DLG_FRIENDS, 1, nullptr)); });
    Rest();
    CheckGoldenPart(GmWorldCapture(), DIALOG_PART, "Dialog.ppm");
}

// A drag of the player's, as a window of theirs starts it, dropped on the
// scene: the view hears the drop as from the frame system.
void DropOnTheScene(u32 dragType, const u32* data, u32 dataBytes) {
    OnContext([&] {
        const FramePoint at = {0.5f, 0.4f};
        FrameMouseMove(at);
        FrameBeginDrag(GmWorld().view, 0, FRAME_DRAG_STICKY, dragType, data, dataBytes);
        FrameMouseMove({at.x + 0.01f, at.y});
        FrameMouseButtonDown({at.x + 0.01f, at.y}, 0, false);
        FrameMouseButtonUp({at.x + 0.01f, at.y}, 0);
    });
}

// Arrived, the player does what opens the view's child at code: the part of
// the screen against Golden/<name>.
void OpensAPicture(void (*act)(), u32 code, const Part& part, const char* name) {
    if (!GmWorldArrive())
        return;
    StepPeerClocks(SETTLE_MS, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    act();
    Rest();
    OnContext([&] { CHECK(FrameGetChild(GmWorld().view, code)); });
    CheckGoldenPart(GmWorldCapture(), part, name);
}

// On a game map, the gold dragged from the belongings onto the scene asks
// how much to drop, and the stack of five (item 104) how many of it: each
// in its dialog at the view's middle.
constexpr u32 DRAG_GOLD = 3, DRAG_ITEM = 5;
constexpr u32 STACK_ITEM = 104;
constexpr Part AMOUNT_DIALOG_PART = {464, 264, 352, 192};

void GoldDialog() {
    OpensAPicture([] { DropOnTheScene(DRAG_GOLD, nullptr, 0); }, GM_WINDOW_GOLD_DROP, AMOUNT_DIALOG_PART,
                  "GoldDialog.ppm");
}

void SplitDialog() {
    OpensAPicture(
        [] {
            const u32 item = STACK_ITEM;
            DropOnTheScene(DRAG_ITEM, &item, sizeof(item));
        },
        GM_WINDOW_SPLIT, AMOUNT_DIALOG_PART, "SplitDialog.ppm");
}

// The server's error line: the red text above the skill bar, as long as it
// lasts.
constexpr u32 ERROR_CHANNEL = 7;
constexpr Part ERROR_PART = {240, 490, 800, 64};

void ErrorText() {
    OpensAPicture(
        [] {
            OnContext([] {
                const CommLineMsg line = {ERROR_CHANNEL, TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1,
                                                                    u"Your inventory is full.", TEXT_PARAM_END)};
                FrameBroadcastMessage(UI_MSG_COMM_LINE, &line, nullptr);
            });
        },
        GM_WINDOW_ERROR_TEXT, ERROR_PART, "ErrorText.ppm");
}

// A scenario with the UI started as the program starts it.
void RunWithUi(void (*scenario)(), void (*edit)(DemoWorld*) = nullptr) {
    GcPeerRunOnWorld(GmWorldCreateWithUi, scenario, GmWorldEnd, GmWorldUseArchiveWithUi, edit);
}

TEST(GmViewWorld, InTheTownTheBarIsUnlockedAndAHoverShowsASkillsTooltip) {
    EXPECT_SCENARIO_CHILD(240, RunWithUi(SkillWindows));
}

TEST(GmViewWorld, AFloatingDialogOpensInItsChrome) {
    EXPECT_SCENARIO_CHILD(240, RunWithUi(ADialog));
}

TEST(GmViewWorld, GoldDroppedOnAGameMapAsksHowMuch) {
    EXPECT_SCENARIO_CHILD(240, RunWithUi(GoldDialog, TownAsGameMap));
}

TEST(GmViewWorld, AStackDroppedOnAGameMapAsksHowMany) {
    EXPECT_SCENARIO_CHILD(240, RunWithUi(SplitDialog, TownAsGameMap));
}

TEST(GmViewWorld, AnErrorLineShowsInRedOverTheScene) {
    EXPECT_SCENARIO_CHILD(240, RunWithUi(ErrorText));
}

TEST(GmViewWorld, OnAGameMapTheBarIsLocked) {
    EXPECT_SCENARIO_CHILD(240, RunWithUi(LockedBar, TownAsGameMap));
}

TEST(GmViewWorld, TheArrivalCinematicFilmsFromAboveTheGround) {
    EXPECT_SCENARIO_CHILD(240, GcPeerRunOnWorld(GmWorldCreate, ArrivalCinematic, GmWorldEnd, GmWorldUseArchive));
}

TEST(GmViewWorld, ArrivalShowsTheCharacterOnTheGroundWithTheCameraBehind) {
    EXPECT_SCENARIO_CHILD(240, RunWithUi(Arrival));
}

TEST(GmViewWorld, WalkingForwardMovesWithTheServerAndSwingsTheCameraBehind) {
    EXPECT_SCENARIO_CHILD(240, RunWithUi(WalkForward));
}

// In front of the house at (0, 2120), facing south (192).
TEST(GmViewWorld, AHouseWallPullsTheEyeIn) {
    EXPECT_SCENARIO_CHILD(240, RunWithUi(BackToTheWall, StartAt<0, 1850, 192>));
}

// On the hill's slope south-west of its top at (3800, 3800), facing the square.
TEST(GmViewWorld, TheHillLiftsTheEye) {
    EXPECT_SCENARIO_CHILD(240, RunWithUi(OnTheHill, StartAt<2700, 2700, 160>));
}

TEST(GmViewWorld, FirstPersonFadesTheCharacter) {
    EXPECT_SCENARIO_CHILD(240, RunWithUi(FirstPerson));
}

TEST(GmViewWorld, AScreenEffectTintsBlursAndRipplesTheTown) {
    EXPECT_SCENARIO_CHILD(240, RunWithUi(ScreenEffect));
}

}  // namespace
