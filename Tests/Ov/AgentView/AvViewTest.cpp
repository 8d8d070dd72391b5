// The base view: turning, the ground, placing and fading the model, the
// state bits with what the overhead texts hear, picking and the floating
// texts.
#include <cmath>

#include "AvCoreFixture.h"
#include "Base/Services/SvcTestLog.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/AgentView/Private/AvView.h"

namespace {

using av_test::AvCoreTest;
using av_test::TestView;

constexpr float DEG = 3.14159265f / 180;

// Unit vector at an angle from +x, the form in which agents hold their direction.
Vec2 Dir(float degrees) {
    return {std::cos(degrees * DEG), std::sin(degrees * DEG)};
}

using AvViewTest = AvCoreTest;

// The view is made facing one way, then its agent's direction is changed and a single update turns
// it. The expected headings follow from a rate of 20 / pi per radian left to turn, but at least 5
// rad/s; the two meet at 45 degrees. For 60 degrees that is 1.0472 * 20 / pi = 6.667 rad/s, or
// 0.0667 rad in 0.01 s.
TEST_F(AvViewTest, TurnsAtTheViewsRatesWithoutOvershooting) {
    struct Case {
        float from, to;  // degrees
        float seconds;
        float heading;  // radians after one update
        // The turn bit expected alone: a growing heading sets TURNED_CW, a shrinking one
        // TURNED_CCW.
        u32 bit;
    };
    const Case cases[] = {
        // 179 degrees start at 3.124 rad x 20 / pi.
        {0, 179, 0.001f, 0.0198892f, AV_STATE_TURNED_CW},
        {0, -179, 0.001f, -0.0198892f, AV_STATE_TURNED_CCW},
        {0, 60, 0.01f, 0.0666667f, AV_STATE_TURNED_CW},
        // Under 45 degrees the rate stays at 5 rad/s.
        {0, 40, 0.01f, 0.05f, AV_STATE_TURNED_CW},
        {0, -10, 0.01f, -0.05f, AV_STATE_TURNED_CCW},
        // The short way round through pi.
        {170, -170, 0.001f, 170 * DEG + 0.005f, AV_STATE_TURNED_CW},
        // A long step ends on the agent's facing, not past it.
        {0, 10, 1.0f, 10 * DEG, AV_STATE_TURNED_CW},
        {0, -30, 5.0f, -30 * DEG, AV_STATE_TURNED_CCW},
        // Under one degree it snaps, even without time.
        {20, 20.5f, 0, 20.5f * DEG, AV_STATE_TURNED_CW},
    };
    u32 id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        AddAgent(id, 100, 100, Dir(c.from));
        TestView view(id, AV_TYPE_GADGET);
        Agent(id).direction = Dir(c.to);
        view.Update(c.seconds);
        EXPECT_NEAR(view.m_heading, c.heading, 2e-5f);
        EXPECT_NEAR(view.m_facing.x, std::cos(c.heading), 2e-5f);
        // Both bits are masked in, so the opposite one has to be clear as well.
        EXPECT_EQ(view.m_flags & (AV_STATE_TURNED_CW | AV_STATE_TURNED_CCW), c.bit);
        ++id;
    }
}

TEST_F(AvViewTest, AStraightTurnEndsSnappedAndStill) {
    AddAgent(1, 0, 0, Dir(0));
    TestView view(1);
    Agent(1).direction = Dir(179);
    int frames = 0;
    float last = 0;
    // Compares floats exactly on purpose: the turn must end by taking over the agent's direction,
    // not by coming close to it.
    while (view.m_facing.x != Agent(1).direction.x || view.m_facing.y != Agent(1).direction.y) {
        view.Update(1.0f / 60);
        // Even at the lowest rate of 5 rad/s the 3.124 rad need only 38 frames of 1/60 s, so this
        // limit is reached only if the turn does not settle.
        ASSERT_LT(++frames, 100);
        // Never past the target on the way.
        ASSERT_LE(view.m_heading, 179 * DEG + 1e-6f);
        ASSERT_GE(view.m_heading, last);
        last = view.m_heading;
    }
    // Exactly the angle of the direction, with no rounding error left from the steps added up on
    // the way.
    EXPECT_EQ(view.m_heading, std::atan2(Agent(1).direction.y, Agent(1).direction.x));
    // The frame that finishes the turn may still carry a turn bit; one more update with nothing
    // left to turn has to clear it.
    view.Update(1.0f / 60);
    EXPECT_FALSE(view.m_flags & (AV_STATE_TURNED_CW | AV_STATE_TURNED_CCW));
}

// A zero direction has no angle, so the view falls back to heading 0, and the update must not
// treat the missing direction as something to turn towards.
TEST_F(AvViewTest, AnAgentWithoutAFacingFacesPlusX) {
    AddAgent(1, 0, 0, {0, 0});
    TestView view(1);
    EXPECT_EQ(view.m_facing.x, 1.0f);
    EXPECT_EQ(view.m_facing.y, 0.0f);
    EXPECT_EQ(view.m_heading, 0.0f);
    EXPECT_EQ(view.m_forward.x, 1.0f);
    view.Update(0.1f);
    EXPECT_EQ(view.m_heading, 0.0f);
    EXPECT_FALSE(view.m_flags & (AV_STATE_TURNED_CW | AV_STATE_TURNED_CCW));
}

// The fade runs from full at 4750 units to nothing at 5000 and scales the view's own opacity,
// dropping the fraction: at 4875 half of 255 gives 127 and half of 100 gives 50. Beyond the end it
// stays at 0 instead of wrapping round in the byte. Cinematic mode replaces the opacity with 255
// unless it is locked, but the distance still counts.
TEST_F(AvViewTest, FadesOverTheLastQuarterThousandUnits) {
    struct Case {
        float distance;
        u8 opacity;
        u32 mode;
        bool locked;
        u8 alpha;
    };
    const Case cases[] = {
        {4000, 255, 0, false, 255},    {4750, 255, 0, false, 255}, {4875, 255, 0, false, 127},
        {4875, 100, 0, false, 50},     {5000, 255, 0, false, 0},   {5000.1f, 255, 0, false, 0},
        {4000, 100, AV_MODE_CINEMATIC, false, 255},                {4000, 100, AV_MODE_CINEMATIC, true, 100},
        {4875, 100, AV_MODE_CINEMATIC, false, 127},
    };
    TestView* view = AddDrawnView(1, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " opacity " << (int)c.opacity);
        // Shifted from the view along x alone, so the distance to the eye is the case's number.
        const float eye[3] = {view->m_position.x + c.distance, view->m_position.y, view->m_position.z};
        const float target[3] = {0, 0, 0};
        AvSetCamera(eye, target);
        AvViewSetOpacity(view, c.opacity);
        AvViewSetOpacityLock(view, c.locked);
        // Cleared first, because a case with mode 0 would otherwise keep the cinematic mode of the
        // one before.
        ManagerClearMode(AV_MODE_CINEMATIC);
        ManagerSetMode(c.mode);
        AvViewUpdateFade(view);
        EXPECT_EQ(view->m_alpha, c.alpha);
        EXPECT_EQ(FakeModelGetState(view->m_model).opacity, c.alpha);
    }
}

TEST_F(AvViewTest, StandsOnTheGroundAndQueriesItOnlyWhenNeeded) {
    AddAgent(1, 100, 200);
    TestView view(1);
    FakeMapGet().slope[0] = 0.5f;
    view.Update(0.1f);
    // Still where it was made: the ground is not asked.
    EXPECT_EQ(FakeMapGet().altitudeQueries, 0u);
    Agent(1).point.x = 110;
    view.Update(0.1f);
    // The fake ground is at -50 plus 0.5 per unit of x, here 55, and the view stands one unit
    // above it; up is -z, hence the minus.
    EXPECT_EQ(view.m_position.z, -50 + 55 - 1.0f);
    EXPECT_EQ(FakeMapGet().altitudeQueries, 1u);
    // The normal of a slope of 0.5 has the x part 0.5 / sqrt(1 + 0.25).
    EXPECT_NEAR(view.m_groundNormal.x, 0.4472136f, 1e-6f);
    // Standing on plane 0: no more queries.
    for (int i = 0; i < 3; ++i)
        view.Update(0.1f);
    EXPECT_EQ(FakeMapGet().altitudeQueries, 1u);

    // Off the map on a plane: the last height stays, asked again each frame.
    FakeMapGet().groundRect = {-1000, -1000, 1000, 1000};
    Agent(1).point = {2000, 200, 3, 0};
    view.Update(0.1f);
    EXPECT_TRUE(view.m_flags & AV_STATE_GROUND_FAILED);
    EXPECT_EQ(view.m_position.z, 4.0f);
    view.Update(0.1f);
    view.Update(0.1f);
    // One query from the first move and one for each of the three updates off the map.
    EXPECT_EQ(FakeMapGet().altitudeQueries, 4u);
    // Back on the map the flag goes.
    Agent(1).point = {20, 200, 3, 0};
    view.Update(0.1f);
    EXPECT_FALSE(view.m_flags & AV_STATE_GROUND_FAILED);
    EXPECT_EQ(view.m_position.z, -50 + 10 - 1.0f);
}

TEST_F(AvViewTest, TheModelStandsUprightTiltsOrLeansAlongItsFacing) {
    // Ground rising along +x: its normal leans towards +x.
    FakeMapGet().slope[0] = 0.5f;
    // The unit normal of a slope of 0.5: 0.5 / sqrt(1.25) and 1 / sqrt(1.25).
    const float a = 0.4472136f, c = 0.8944272f;
    struct Case {
        Vec2 facing;
        bool tilt;
        // Bit 8 in the model file's flags makes the model lean; tilt is instead set on the view
        // and takes the whole ground normal whatever the facing.
        u32 modelFlags;
        Vec3 up;
    };
    const Case cases[] = {
        {{1, 0}, false, 0, {0, 0, -1}},
        {{1, 0}, true, 0, {a, 0, -c}},
        {{0, 1}, true, 0, {a, 0, -c}},
        // Leaning follows the slope along the facing only.
        {{1, 0}, false, 8, {a, 0, -c}},
        {{0, 1}, false, 8, {0, 0, -1}},
    };
    u32 id = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "case " << id);
        FakeModelGet().files[u""].modelFlags = k.modelFlags;
        AddAgent(id, 0, 0, k.facing);
        TestView view(id);
        AvViewAttachModel(&view, NewModel());
        AvViewSetTilt(&view, k.tilt);
        // A view that has not moved does not ask for the ground, so without this step there would
        // be no slope to follow.
        Agent(id).point.x = 10;
        view.Update(0.1f);
        EXPECT_NEAR(view.m_up.x, k.up.x, 1e-6f);
        EXPECT_NEAR(view.m_up.y, k.up.y, 1e-6f);
        EXPECT_NEAR(view.m_up.z, k.up.z, 1e-6f);
        // Forward stays square to up, and the model gets the second and
        // third rows of (side, forward, up).
        EXPECT_NEAR(view.m_forward.x * view.m_up.x + view.m_forward.y * view.m_up.y + view.m_forward.z * view.m_up.z,
                    0, 1e-6f);
        const FakeModelState& placed = FakeModelGetState(view.m_model);
        EXPECT_EQ(placed.position.x, 10.0f);
        EXPECT_NEAR(placed.forward.y, view.m_forward.y, 1e-6f);
        EXPECT_NEAR(placed.up.z, view.m_up.z, 1e-6f);
        ++id;
    }
    // Upright, facing +x: the rows are the facing and straight up.
    AddAgent(10, 0, 0, {1, 0});
    // The last case left the leaning bit in the shared fake file.
    FakeModelGet().files[u""].modelFlags = 0;
    TestView view(10);
    AvViewAttachModel(&view, NewModel());
    // No update has run on this view: attaching by itself must already have placed the model.
    const FakeModelState& placed = FakeModelGetState(view.m_model);
    EXPECT_EQ(placed.forward.x, 1.0f);
    EXPECT_EQ(placed.forward.y, 0.0f);
    EXPECT_EQ(placed.up.z, -1.0f);
}

// With scale 2 the radius is 2 * 40 = 80 and the height 2 * (180 - 20) = 320, the span between top
// and bottom and not the top alone.
TEST_F(AvViewTest, AttachingTakesTheBoundScaledAndReleasingWaitsAFrame) {
    FakeModelFile& file = FakeModelGet().files[u""];
    file.radius = 40;
    file.top = 180;
    file.bottom = 20;
    TestView* view = AddView(1, 0, 0);
    AvViewSetScale(view, 2, 0);
    AvViewSetOpacity(view, 90);
    view->m_alpha = 90;
    const u32 live = FakeModelLiveCount();
    HModel model = FakeModelCreateBare();
    AvViewAttachModel(view, model);
    // The test gives up its own handle; the view's has to keep the model alive for the checks
    // below.
    HandleClose(model);
    EXPECT_EQ(view->Radius(), 80.0f);
    EXPECT_EQ(view->Height(), 320.0f);
    EXPECT_EQ(view->m_position.z, -51.0f);
    EXPECT_EQ(FakeModelGetState(view->m_model).opacity, 90u);
    // Scale 0 counts as 1; the sizes follow the scale.
    AvViewSetScale(view, 0, 1);
    EXPECT_EQ(view->Radius(), 40.0f);
    EXPECT_EQ(FakeModelGetState(view->m_model).scale, 1.0f);

    AvViewReleaseModel(view);
    EXPECT_FALSE(view->m_model);
    // The view has let go, but the model lives on until the next manager update, so the count is
    // still one above the start.
    EXPECT_EQ(FakeModelLiveCount(), live + 1);
    ManagerUpdate(0.01f);
    EXPECT_EQ(FakeModelLiveCount(), live);
}

TEST_F(AvViewTest, NearnessFollowsTheViewPoint) {
    TestView* view = AddView(1, 1000, 0);
    ManagerUpdate(0.1f);
    EXPECT_TRUE(view->m_flags & AV_STATE_NEAR);
    const float far[3] = {2600, 0, -50};
    // 1600 units from the view along x, far enough to lose the bit at the next manager update.
    ManagerSetViewPoint(far);
    ManagerUpdate(0.1f);
    EXPECT_FALSE(view->m_flags & AV_STATE_NEAR);
}

// Walks one view through its state bits and checks the message each step sends. Reading Ui() also
// empties the log, so a check sees only what came since the last one, and a bare Ui() throws
// messages away. The fifth word is the display state: 2 hovered, 1 targeted, 0 merely near.
TEST_F(AvViewTest, StateChangesReachTheOverheadTexts) {
    TestView* view = AddView(7, 0, 0);
    view->m_label = {u"L11", 0, 0xFF0000AA, 0xFF0000BB, 5};
    view->m_targetLabel = {u"T21", 22, 23, 24, 25};
    Ui();
    // A bit that is already clear: nothing.
    AvViewSetState(view, AV_STATE_HOVER, 0);
    EXPECT_TRUE(Ui().empty());

    // Hovered: shown, with the target label's words 0, 2 and 4.
    const AvViewStateChange change = AvViewSetState(view, AV_STATE_HOVER, 1);
    EXPECT_EQ(change.oldState, 0u);
    EXPECT_EQ(change.newState, AV_STATE_HOVER);
    // 4278190250 is 0xFF0000AA, the label's first colour, used while the view is hovered or
    // targeted. The near-only message further down carries 4278190267, which is 0xFF0000BB.
    EXPECT_EQ(Ui(), (std::vector<std::string>{fr_test::UiLogHead(AV_UI_INTEREST_SHOW) +
                                              " {7, 1, 1, L11, 2, 4278190250, 5, 256, T21, 23, 25}"}));
    AvViewSetState(view, AV_STATE_HOVER, 1);
    EXPECT_TRUE(Ui().empty());
    // Targeted too: the display state stays 2 while hovered.
    AvViewSetState(view, AV_STATE_TARGET, 1);
    // The target bit changed, but the message would be the same as the last one, so none is sent.
    EXPECT_TRUE(Ui().empty());
    AvViewSetState(view, AV_STATE_HOVER, 0);
    // With the hover gone the text stays up for the target, so this is a change and not a hide,
    // and the words of the target label go back to zero.
    EXPECT_EQ(Ui(), (std::vector<std::string>{fr_test::UiLogHead(AV_UI_INTEREST_CHANGE) +
                                              " {7, 1, 1, L11, 1, 4278190250, 5, 0, 0, 0, 0}"}));
    AvViewSetState(view, AV_STATE_TARGET, 0);
    EXPECT_EQ(Ui(), (std::vector<std::string>{fr_test::UiLogHead(AV_UI_INTEREST_HIDE) + " 7"}));

    // Near only: filter B and near, hidden unless always.
    AvViewSetState(view, AV_STATE_FILTER_B, 1);
    EXPECT_TRUE(Ui().empty());
    AvViewSetState(view, AV_STATE_NEAR, 1);
    EXPECT_EQ(Ui(), (std::vector<std::string>{fr_test::UiLogHead(AV_UI_INTEREST_SHOW) +
                                              " {7, 0, 0, L11, 0, 4278190267, 5, 0, 0, 0, 0}"}));
    // Disabled views show nothing; an item not the follower's neither.
    AvViewSetState(view, AV_STATE_DISABLED, 1);
    EXPECT_EQ(Ui(), (std::vector<std::string>{fr_test::UiLogHead(AV_UI_INTEREST_HIDE) + " 7"}));
    AvViewSetState(view, AV_STATE_DISABLED, 0);
    // Enabling showed the text again; that message is dropped here so that the hide caused by the
    // ownership bit stands alone.
    Ui();
    AvViewSetState(view, AV_STATE_OWNERSHIP, 1);
    EXPECT_EQ(Ui(), (std::vector<std::string>{fr_test::UiLogHead(AV_UI_INTEREST_HIDE) + " 7"}));

    // Without a text there is nothing to show.
    view->m_label.text = nullptr;
    AvViewSetState(view, AV_STATE_TARGET, 1);
    EXPECT_TRUE(Ui().empty());
    // A view of interest that goes says so.
    ManagerDestroyView(view);
    EXPECT_EQ(Ui(), (std::vector<std::string>{fr_test::UiLogHead(AV_UI_INTEREST_HIDE) + " 7"}));
}

TEST_F(AvViewTest, HoverAndTargetMarksWithoutRings) {
    TestView* view = AddDrawnView(1, 0, 0);
    AvViewSetHover(view, 1);
    // Without a ring the hover is drawn by effect bit 5 on the model.
    EXPECT_EQ(FakeModelGetState(view->m_model).effects, 1u << 5);
    AvViewSetTargetRing(view, 1);
    EXPECT_EQ(view->m_flags & (AV_STATE_HOVER | AV_STATE_TARGET), AV_STATE_HOVER | AV_STATE_TARGET);
    AvViewSetHover(view, 0);
    // The highlight goes with the hover even though the view is still targeted.
    EXPECT_EQ(FakeModelGetState(view->m_model).effects, 0u);
    EXPECT_EQ(view->m_flags & (AV_STATE_HOVER | AV_STATE_TARGET), AV_STATE_TARGET);
    AvViewSetTargetRing(view, 0);
    AvViewSetAutoMark(view, 1);
    EXPECT_EQ(view->m_flags & (AV_STATE_HOVER | AV_STATE_TARGET | AV_STATE_AUTO_MARK), AV_STATE_AUTO_MARK);
    EXPECT_FALSE(view->m_ring);
    // The followed agent is not highlighted.
    ManagerSetViewAgent(1);
    AvViewSetHover(view, 1);
    // Only the highlight is held back for the followed agent; the state bit is set as usual.
    EXPECT_EQ(FakeModelGetState(view->m_model).effects, 0u);
    EXPECT_TRUE(view->m_flags & AV_STATE_HOVER);
}

// The cylinder stands upright on the view's position and reaches towards -z. The ray runs along +x
// at 5 units beside the axis and enters after 100 - sqrt(20 * 20 - 5 * 5), about 80.6 units.
TEST_F(AvViewTest, PickingRaysHitTheCylinderAndVerticalOnesMiss) {
    TestView* view = AddView(1, 0, 0);
    view->m_position = {0, 0, -10};
    view->m_sizes[2] = 20;   // radius
    view->m_sizes[3] = 100;  // height: z from -110 to -10
    const float across[3] = {1, 0, 0};
    const float down[3] = {0, 0, 1};
    const float from[3] = {-100, 5, -50};
    const float above[3] = {0, 0, -500};

    EXPECT_TRUE(AvViewCylinderHit(view, from, across, 5000, 0));
    // A reach of 50 ends before the cylinder begins.
    EXPECT_FALSE(AvViewCylinderHit(view, from, across, 50, 0));
    const float high[3] = {-100, 5, -300};
    // At z -300 the ray passes over the top at -110.
    EXPECT_FALSE(AvViewCylinderHit(view, high, across, 5000, 0));
    // Straight down onto the view: no closest approach, a miss.
    EXPECT_FALSE(AvViewCylinderHit(view, above, down, 5000, 0.125f));

    float distance = 1000;
    EXPECT_TRUE(view->HitTestRay(from, across, &distance));
    EXPECT_NEAR(distance, 100 - std::sqrt(400.0f - 25), 1e-3f);
    // The distance is passed in as the nearest hit so far and lowered only by a closer one; 80.6
    // does not beat 50, so the value must stay as it was.
    float nearer = 50;
    EXPECT_FALSE(view->HitTestRay(from, across, &nearer));
    EXPECT_EQ(nearer, 50.0f);
    // Put back up after the hit lowered it, so that the misses below come from the geometry and
    // not from the limit.
    distance = 1000;
    EXPECT_FALSE(view->HitTestRay(above, down, &distance));
    EXPECT_FALSE(view->HitTestRay(high, across, &distance));

    // A fully faded view cannot be picked, though the same rays hit it above.
    view->m_alpha = 0;
    distance = 1000;
    EXPECT_FALSE(AvViewCylinderHit(view, from, across, 5000, 0));
    EXPECT_FALSE(view->HitTestRay(from, across, &distance));
}

TEST_F(AvViewTest, VelocityAndActionPointFromTheGround) {
    TestView* view = AddView(1, 0, 0);
    view->m_position = {0, 0, -61};
    view->m_velocity = {3, 4, 0};
    view->m_sizes[3] = 100;
    float v[3];
    AvViewGetVelocity(view, v);
    EXPECT_EQ(v[0], 3.0f);
    // The vertical speed is not the stored one but the height above the standing level of -51,
    // divided by 0.1: 10 units up gives -100. The x part is passed through, and the result is
    // written back to m_velocity.
    EXPECT_NEAR(v[2], (-61 + 51) / 0.1f, 1e-3f);
    EXPECT_EQ(view->m_velocity.z, v[2]);
    float point[3];
    AvViewGetActionPoint(view, 99, point);
    // With no drawn model the point lies half the height above the position: -61 - 100 / 2.
    EXPECT_EQ(point[2], -111.0f);
    // A model drawn this frame gives its link point of the key.
    AvViewAttachModel(view, NewModel());
    FakeModelGet().linkPoints[99] = {{{1, 2, 3}}, {}};
    AvViewGetActionPoint(view, 99, point);
    // The model and its link point are there, but until the view has the DREW bit the position is
    // used instead.
    EXPECT_EQ(point[0], view->m_position.x);
    view->m_flags |= AV_STATE_DREW;
    AvViewGetActionPoint(view, 99, point);
    EXPECT_EQ(point[0], 1.0f);
    EXPECT_EQ(point[2], 3.0f);
    // No link point has key 98, so even a drawn model falls back to the position.
    AvViewGetActionPoint(view, 98, point);
    EXPECT_EQ(point[0], view->m_position.x);
}

TEST_F(AvViewTest, DisabledViewsStartDisabledButTheWorldViewNever) {
    ManagerDisable();
    AddAgent(1, 0, 0);
    TestView view(1);
    // Agent 0 is the world view: it is made under the same disabled manager and must still start
    // with no bits at all.
    TestView world(0, AV_TYPE_CHAR);
    EXPECT_TRUE(view.m_flags & AV_STATE_DISABLED);
    EXPECT_EQ(world.m_flags, 0u);
    ManagerEnable();
}

TEST_F(AvViewTest, FloatingTextsOnlyNearEnabledAndVisibleViews) {
    TestView* view = AddView(4, 0, 0);
    const float eye[3] = {0, 0, -100}, target[3] = {1, 0, -100};
    AvSetCamera(eye, target);
    Ui();
    AvViewPostNumber(view, 1, 2, 3);
    AvViewPostEvent(view, 5, 6, 7, 8);
    // The last argument goes second, right after the agent id; a number puts its first two near
    // the end in reverse, an event puts its first three straight after.
    EXPECT_EQ(Ui(), (std::vector<std::string>{fr_test::UiLogHead(AV_UI_NUMBER) + " {4, 3, 0, 0, 0, 0, 0, 0, 2, 1, 0}",
                                              fr_test::UiLogHead(AV_UI_EVENT) + " {4, 8, 5, 6, 7, 0, 0, 0, 0, 0, 0}"}));
    const u32 b = 9;
    AvViewPostText(view, 1, u"hit", &b, 2, 3);
    EXPECT_EQ(Ui(), std::vector<std::string>{fr_test::UiLogHead(AV_UI_TEXT)});
    {
        SvcLogCapture log;
        AvViewPostText(view, 1, nullptr, &b, 2, 3);
        // A null text is logged once and not posted; the empty Ui() at the end covers that as
        // well.
        EXPECT_EQ(log.Count(u"without text"), 1u);
    }
    // Not while disabled, beyond the fade's end or nearly transparent.
    ManagerDisable();
    AvViewPostNumber(view, 1, 2, 3);
    // The obstacles are lifted one by one, so that each refused post has a single cause.
    ManagerEnable();
    AvViewSetOpacity(view, 1);
    AvViewPostNumber(view, 1, 2, 3);
    AvViewSetOpacity(view, 255);
    const float far[3] = {0, 5001, -100};
    // Just past 5000 units, where the fade has reached zero.
    AvSetCamera(far, target);
    AvViewPostEvent(view, 1, 2, 3, 4);
    EXPECT_TRUE(Ui().empty());
}

}  // namespace
