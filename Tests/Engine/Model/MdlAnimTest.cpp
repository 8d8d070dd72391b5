#include <cmath>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlArray.h"
#include "Engine/Gr/GrScene.h"
#include "MdlAnimFixture.h"

namespace {
namespace anim_test {

using Window = std::pair<i32, i32>;

std::vector<Window>& Windows() {
    static std::vector<Window> windows;
    return windows;
}
void RecordWindow(CModel*, const MdlSeqSlot*, i32 from, i32 to) {
    Windows().emplace_back(from, to);
}
std::vector<u32>& Events() {
    static std::vector<u32> events;
    return events;
}
void RecordEvent(CModel*, const MdlModelEvent* event) {
    Events().push_back(event->time);
}

class MdlAnim : public MdlAnimFixture {
protected:
    void SetUp() override {
        MdlAnimFixture::SetUp();
        Windows().clear();
        Events().clear();
        MdlAnimSetSeams(&RecordWindow, &RecordEvent);
    }
    // The character with its sequences replaced by the test's.
    void MakeWith(std::vector<Desc::Sequence> sequences, std::vector<Desc::Event> events = {}) {
        Desc d = Character();
        for (Desc::Sequence& s : sequences)
            s.endMarker = s.firstMarker = 0;
        d.sequences = std::move(sequences);
        d.soundEffects.clear();
        d.events = std::move(events);
        Make(d);
    }
};

TEST_F(MdlAnim, FrameUpdateAdvancesTheClockInUnits) {
    const i32 start = MdlGetModelTime();
    MdlAnimFrame(0.0f);
    EXPECT_EQ(MdlGetModelTime(), start);
    MdlAnimFrame(0.5f);
    EXPECT_EQ(MdlGetModelTime(), start + 50000);
    EXPECT_EQ(MdlSecondsToUnits(0.25f), 25000);
    EXPECT_EQ(MdlSecondsToUnits(-0.5f), -50000);
    // Out-of-range and NaN seconds saturate instead of overflowing.
    EXPECT_EQ(MdlSecondsToUnits(1e30f), INT32_MAX);
    EXPECT_EQ(MdlSecondsToUnits(std::nanf("")), 0);
}

TEST_F(MdlAnim, SlotAdvanceLoopsPlaysOnceAndFreezes) {
    // A loop from 0 to 100000 restarting at 20000, and the same played once.
    MakeWith({{0, 1, 0, 100000, 0, 0, 20000, 0}, {0, 2, 0, 100000, 0, 0, 0, 0}, {0, 3, 5000, 5000, 0, 0, 0, 0}});
    ASSERT_TRUE(m_made);
    const struct {
        u32 seq, flags;
        i32 from, units, to;
        bool moved;
        std::vector<Window> windows;
    } cases[] = {
        {0, 0, 10000, 5000, 15000, true, {{10000, 15000}}},
        {0, 0, 90000, 50000, 60000, true, {{90000, 100000}, {20000, 60000}}},
        {0, 0, 90000, 10000, 20000, true, {{90000, 100000}}},
        {0, 0, 90000, 370000, 60000, true, {{90000, 100000}, {20000, 60000}}},  // several turns
        {1, 0x4, 90000, 50000, 100000, true, {{90000, 100000}}},
        {1, 0x4, 100000, 10000, 100000, false, {}},  // already at the end
        {0, 0x8, 30000, 50000, 30000, true, {}},     // frozen
        {2, 0x8, 5000, 50000, 5000, false, {}},      // frozen on an empty range
        {2, 0, 5000, 1000, 5000, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + c.units);
        Windows().clear();
        MdlSeqSlot slot = {c.flags, c.from, Sequence(c.seq)};
        EXPECT_EQ(MdlSlotAdvance(m_model, &slot, c.units), c.moved);
        EXPECT_EQ(slot.time, c.to);
        EXPECT_EQ(Windows(), c.windows);
    }
}

TEST_F(MdlAnim, ModelEventsFireFromTheWindowStartToBeforeItsEnd) {
    MakeWith({{0, 1, 0, 100000, 0, 0, 0, 0}}, {{20000, 0, 0}, {30000, 0, 0}, {25000, 1, 0}, {90000, 0, 0}});
    ASSERT_TRUE(m_made);
    MdlSeqSlot slot = {0, 20000, Sequence(0)};
    MdlSlotAdvance(m_model, &slot, 10000);
    EXPECT_EQ(Events(), std::vector<u32>({20000}));  // kind 1 is no model
    Events().clear();
    slot.time = 80000;  // wraps to 10000: [80000, 100000) then [0, 10000)
    MdlSlotAdvance(m_model, &slot, 30000);
    EXPECT_EQ(Events(), std::vector<u32>({90000}));
}

TEST_F(MdlAnim, LoopSeamBlendsOnlyLongPlainLoops) {
    MakeWith({{0, 1, 0, 30000, 0, 0, 0, 0}, {0, 2, 0, 15000, 0, 0, 0, 0}, {0, 3, 0, 30000, 0, 0, 5000, 0}});
    ASSERT_TRUE(m_made);
    const struct {
        u32 seq, flags;
        i32 time;
        float w;
        i32 previousTime;
    } cases[] = {
        {0, 0, 0, 0.5f, 30000},      // the start mixes with the end
        {0, 0, 5000, 0.25f, 30000},
        {0, 0, 25000, 0.25f, 0},     // near the end, with the start
        {0, 0, 15000, 0.0f, -1},     // the middle is plain
        {1, 0, 0, 0.0f, -1},         // too short for a seam
        {2, 0, 0, 0.0f, -1},         // loops from an offset
        {0, 0x4, 0, 0.0f, -1},       // plays once
        {0, 0x2, 0, 0.0f, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        m_model->previous = {0, -1, nullptr};
        m_model->blendRatio = 1;
        Play(c.seq, c.time, c.flags | 0x8);  // frozen: the advance keeps the time
        EXPECT_FLOAT_EQ(MdlSeqAdvance(m_model, 0), c.w);
        EXPECT_EQ(m_model->previous.time, c.previousTime);
        if (c.previousTime >= 0) {
            EXPECT_EQ(m_model->previous.sequence, Sequence(c.seq));
            EXPECT_EQ(m_model->blendRatio, 0.0f);
        }
    }
}

TEST_F(MdlAnim, CrossFadeFollowsItsRampAndEnds) {
    Make(Character());
    ASSERT_TRUE(m_made);
    Play(1, 0);
    m_model->previous = {0, 0, Sequence(0)};
    m_model->blendLength = 100000;
    m_model->blendRampIn = 20000;
    m_model->blendRampOut = 20000;
    m_model->blendRatio = 1.0f;
    EXPECT_FLOAT_EQ(MdlSeqAdvance(m_model, 15000), 0.75f);
    EXPECT_EQ(m_model->previous.time, 15000);
    EXPECT_FLOAT_EQ(MdlSeqAdvance(m_model, 35000), 1.0f);
    EXPECT_FLOAT_EQ(MdlSeqAdvance(m_model, 40000), 0.5f);  // 90000: half way down
    EXPECT_FLOAT_EQ(MdlSeqAdvance(m_model, 10000), 0.0f);
    EXPECT_EQ(m_model->blendLength, 0);
    EXPECT_EQ(m_model->blendElapsed, 0);

    // An overlay that ends clears its flag.
    m_model->flagsA |= MODEL_INST_FLAG_OVERLAY_BLEND;
    m_model->blendLength = 10000;
    m_model->blendRatio = 0.5f;
    m_model->blendRampIn = 10000;
    EXPECT_FLOAT_EQ(MdlSeqAdvance(m_model, 5000), 0.25f);
    MdlSeqAdvance(m_model, 5000);
    EXPECT_FALSE(m_model->flagsA & MODEL_INST_FLAG_OVERLAY_BLEND);
}

TEST_F(MdlAnim, DeformersThatStopAreDropped) {
    MakeWith({{0, 1, 0, 100000, 0, 0, 0, 0}, {0, 2, 0, 100000, 0, 0, 0, 0}});
    ASSERT_TRUE(m_made);
    Play(0, 0);
    m_model->deformers.Add({0x4, 95000, Sequence(1), 1, 0.5f});
    m_model->deformers.Add({0x4, 100000, Sequence(1), 2, 0.5f});  // already done
    m_model->deformers.Add({0, 0, Sequence(1), 3, 0.5f});
    MdlSeqAdvance(m_model, 10000);
    ASSERT_EQ(m_model->deformers.Count(), 2u);
    EXPECT_EQ(m_model->deformers[0].bone, 1u);
    EXPECT_EQ(m_model->deformers[0].time, 100000);
    EXPECT_EQ(m_model->deformers[1].bone, 3u);
    MdlSeqAdvance(m_model, 10000);
    EXPECT_EQ(m_model->deformers.Count(), 1u);
}

TEST_F(MdlAnim, VisibilityTracksFollowTheirParents) {
    Desc d = Character();
    d.sequences = {{0, 1, 0, 100000, 0, 0, 0, 0}};
    d.soundEffects.clear();
    d.visTracks = {
        {31, 1, {0, 50000}},         // shown until 50000
        {0, 1, {0, 90000}},          // shown until 90000, but only while track 0 is
        {31, 0, {}},                 // no keys: hidden
        {1, 0, {0, 20000, 40000}},   // shown from 20000 to 40000 while track 1 is
    };
    Make(d);
    ASSERT_TRUE(m_made);
    const struct {
        i32 time;
        u32 bits;
    } cases[] = {{10000, 0x3}, {30000, 0xB}, {60000, 0x0}, {10000, 0x3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        Play(0, c.time);
        MdlAnimVisibility(m_model);
        EXPECT_EQ(m_model->visibilityMask & 0xF, c.bits);
        EXPECT_EQ(m_model->visibilityMask >> 4, 0x0FFFFFFFu);  // bits without a track stay set
    }
}

// Two bones in a chain and a third back at the first's level: pop counts,
// quaternion rows and the action point on the second.
ModelWriteSkeletonDesc ChainDesc() {
    using Desc = ModelWriteSkeletonDesc;
    const float s = std::sqrt(0.5f);
    Desc d = ModelWriteSkeletonDescOf(ModelWriteKind::Character);
    d.sequences = {{0, 1, 0, 100000, 0, 0, 0, 0}};
    d.soundEffects.clear();
    d.visTracks.clear();
    d.actionPoints = {{MODEL_WRITE_HAND_KEY, 1, 0, 5, 1, 0}};
    d.nodes.assign(3, Desc::Node{});
    d.nodes[0].translation = {{0, 100000}, {10, 0, 0, 10, 0, 0}};
    d.nodes[1].pivot[2] = 5;
    d.nodes[1].flags = 1u << MODEL_NODE_ACTION_POINT_SHIFT;
    d.nodes[1].rotation = {{0, 100000}, {0, 0, s, s, 0, 0, s, s}};
    d.nodes[1].scale = {{0, 100000}, {2, 2, 2, 2, 2, 2}};
    d.nodes[2].flags = 1;  // the second bone's sibling
    d.finalPop = 1;
    return d;
}

void ExpectRows(const GrMatrix& m, const float rows[3][4]) {
    for (u32 i = 0; i < 3; ++i)
        for (u32 j = 0; j < 4; ++j)
            EXPECT_NEAR(m.m[i][j], rows[i][j], 1e-5f) << i << "," << j;
}

TEST_F(MdlAnim, PoseWalksPopCountsAndPlacesActionPoints) {
    Desc d = ChainDesc();
    Make(d);
    ASSERT_TRUE(m_made);
    Play(0, 30000);
    GrMatrix base;
    base.SetIdentity();
    TGrowArray<GrMatrix> bones;
    ASSERT_TRUE(MdlAnimPoseMatrices(m_model, 0, base, &bones));
    ASSERT_EQ(bones.Count(), 3u);
    const float first[3][4] = {{1, 0, 0, 10}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    // The quarter turn's rows, scaled by 2, then back by the pivot (0, 0, 5).
    const float second[3][4] = {{0, 2, 0, 10}, {-2, 0, 0, 0}, {0, 0, 2, -5}};
    ExpectRows(bones[0], first);
    ExpectRows(bones[1], second);
    ExpectRows(bones[2], first);
    // The action point (1, 0, 5) in the second bone's frame before its pivot.
    const MdlActionPointState& ap = m_model->m_actionPoints[0];
    EXPECT_NEAR(ap.position.x, 10, 1e-5f);
    EXPECT_NEAR(ap.position.y, -2, 1e-5f);
    EXPECT_NEAR(ap.position.z, 15, 1e-5f);
    EXPECT_NEAR(ap.direction.x, 2, 1e-5f);
    EXPECT_NEAR(ap.direction.y, 0, 1e-5f);
    EXPECT_EQ(ap.key, MODEL_WRITE_HAND_KEY);
}

Vec3 Apply(const GrMatrix& m, const Vec3& p) {
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
            m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
            m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
}

void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// The written character holds together in every pose: each joint, a point
// in model space that the geometry shares between a bone and its parent,
// lands at one place under both bones' matrices, and the hand's action point
// (where its effects and children hang) lands inside the hand's box.
TEST_F(MdlAnim, CharacterBoneChainStaysJoined) {
    Make(Character());
    ASSERT_TRUE(m_made);
    const MdlSkeletonData& skel = m_skel->m_data;
    ASSERT_EQ(skel.nodeCount, (u32)MODEL_WRITE_NODE_COUNT);
    ASSERT_EQ(skel.actionPointCount, 1u);
    // Joint, child bone, parent bone: the geometry's boxes meet there.
    const struct {
        Vec3 joint;
        u32 child, parent;
    } joints[] = {
        {{0, 0, -52}, MODEL_WRITE_NODE_SPINE, MODEL_WRITE_NODE_PELVIS},
        {{0, 0, -66}, MODEL_WRITE_NODE_HEAD, MODEL_WRITE_NODE_SPINE},
        {{8, 0, -62}, MODEL_WRITE_NODE_ARM, MODEL_WRITE_NODE_SPINE},
        {{8, 0, -48}, MODEL_WRITE_NODE_HAND, MODEL_WRITE_NODE_ARM},
        {{-4, 0, -40}, MODEL_WRITE_NODE_LEG_LEFT, MODEL_WRITE_NODE_PELVIS},
        {{4, 0, -40}, MODEL_WRITE_NODE_LEG_RIGHT, MODEL_WRITE_NODE_PELVIS},
    };
    // The hand's box in model space and the action point's rest position in it.
    const MdlNode& hand = skel.nodes[MODEL_WRITE_NODE_HAND];
    const MdlActionPoint& record = skel.actionPoints[0];
    const Vec3 rest = {hand.pivot[0] + record.pos[0], hand.pivot[1] + record.pos[1], hand.pivot[2] + record.pos[2]};
    EXPECT_TRUE(rest.x >= 7 && rest.x <= 10 && rest.y >= -2 && rest.y <= 2 && rest.z >= -48 && rest.z <= -42)
        << rest.x << ", " << rest.y << ", " << rest.z;
    // Idle, walk at a quarter and three quarters of the stride, the raised
    // wave with the hand turned; the instance moved and turned a quarter.
    const std::pair<u32, i32> poses[] = {{0, 50000}, {1, 235000}, {1, 285000}, {2, 380000}, {2, 400000}};
    GrMatrix base;
    const float baseRows[3][4] = {{0, -1, 0, 100}, {1, 0, 0, 50}, {0, 0, 1, -3}};
    base.SetRows(baseRows[0], baseRows[1], baseRows[2]);
    TGrowArray<GrMatrix> bones;
    for (const auto& [sequence, time] : poses) {
        SCOPED_TRACE(time);
        Play(sequence, time);
        ASSERT_TRUE(MdlAnimPoseMatrices(m_model, 0, base, &bones));
        ASSERT_EQ(bones.Count(), (u32)MODEL_WRITE_NODE_COUNT);
        for (const auto& j : joints) {
            SCOPED_TRACE(j.child);
            ExpectNear(Apply(bones[j.child], j.joint), Apply(bones[j.parent], j.joint));
        }
        ExpectNear(m_model->m_actionPoints[0].position, Apply(bones[MODEL_WRITE_NODE_HAND], rest));
    }
}

TEST_F(MdlAnim, PoseRefusesWhatItCannotWalk) {
    Make(ChainDesc());
    ASSERT_TRUE(m_made);
    GrMatrix base;
    base.SetIdentity();
    TGrowArray<GrMatrix> bones;
    // A sequence of a lineage entry the skeleton does not have.
    MdlSequence borrowed = *Sequence(0);
    borrowed.skeletonIndex = 1;
    m_model->current = {0, 0, &borrowed};
    EXPECT_FALSE(MdlAnimPoseMatrices(m_model, 0, base, &bones));
    EXPECT_TRUE(Logged(u"has no skeleton for its sequence"));
    // A pop past the pose's start (the loader refuses it too).
    Play(0, 0);
    m_skel->m_data.nodes[2].flags = 3;
    EXPECT_FALSE(MdlAnimPoseMatrices(m_model, 0, base, &bones));
    EXPECT_TRUE(Logged(u"pops 3 levels of 2"));
}

TEST_F(MdlAnim, ALongChainPosesAndPopsBackNearItsRoot) {
    // Forty bones, each a unit step along z from its parent; the last pops
    // back to the first bone's level.
    Desc d = ChainDesc();
    d.actionPoints.clear();
    d.nodes.assign(40, Desc::Node{});
    for (Desc::Node& n : d.nodes)
        n.translation = {{0, 100000}, {0, 0, 1, 0, 0, 1}};
    d.nodes[39].flags = 38;
    d.finalPop = 1;
    Make(d);
    ASSERT_TRUE(m_made);
    Play(0, 50000);
    GrMatrix base;
    base.SetIdentity();
    TGrowArray<GrMatrix> bones;
    ASSERT_TRUE(MdlAnimPoseMatrices(m_model, 0, base, &bones));
    ASSERT_EQ(bones.Count(), 40u);
    for (u32 i : {0u, 31u, 32u, 38u, 39u}) {
        const float z = i == 39 ? 2.0f : (float)(i + 1);
        const float rows[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, z}};
        SCOPED_TRACE(i);
        ExpectRows(bones[i], rows);
    }
}

TEST_F(MdlAnim, PlacementLogsBadAxes) {
    Make(Character());
    ASSERT_TRUE(m_made);
    const Vec3 p = {1, 2, 3}, longForward = {0, 2, 0}, up = {0, 0, -1}, f = {1, 0, 0};
    m_model->flagsA = 0;
    MdlAnimSetPosition(m_model, &p, &longForward, &up);
    EXPECT_TRUE(Logged(u"ModelSetPosition: Invalid forward(0.000000,2.000000,0.000000) mag 4.000000 or "
                       u"up(0.000000,0.000000,-1.000000) mag 1.000000"));
    EXPECT_EQ(m_model->forward.y, 1.0f);
    EXPECT_EQ(m_model->flagsA, MODEL_INST_FLAG_CHANGED | MODEL_INST_FLAG_ORIENTED);

    Lines().clear();
    MdlAnimSetPosition(m_model, &p, &f, &up);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(m_model->forward.x, 1.0f);

    MdlAnimSetPositionForward(m_model, &p, &longForward);
    EXPECT_TRUE(Logged(u"ModelSetPosition: Invalid forward(0.000000,2.000000,0.000000)"));
    EXPECT_EQ(m_model->forward.y, 2.0f);  // kept as given

    MdlAnimSetLocation(m_model, &p);
    EXPECT_FALSE(m_model->flagsA & MODEL_INST_FLAG_ORIENTED);
    EXPECT_EQ(m_model->forward.y, 1.0f);
    EXPECT_EQ(m_model->position.z, 3.0f);

    m_model->flagsA = 0;
    MdlAnimSetScale(m_model, 2.5f);
    EXPECT_EQ(m_model->scale, 2.5f);
    EXPECT_EQ(m_model->flagsA, MODEL_INST_FLAG_CHANGED);
}

TEST_F(MdlAnim, WorldMatrixRows) {
    const Vec3 p = {1, 2, 3}, up = {0, 0, -1};
    const struct {
        Vec3 forward;
        float scale;
        float rows[3][4];
    } cases[] = {
        {{0, 1, 0}, 1, {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}}},
        {{0, 1, 0}, 2, {{2, 0, 0, 1}, {0, 2, 0, 2}, {0, 0, 2, 3}}},
        {{1, 0, 0}, 1, {{0, 1, 0, 1}, {-1, 0, 0, 2}, {0, 0, 1, 3}}},
    };
    for (const auto& c : cases) {
        float r[3][4];
        MdlAnimWorldRows(p, c.forward, up, c.scale, r);
        for (u32 i = 0; i < 3; ++i)
            for (u32 j = 0; j < 4; ++j)
                EXPECT_EQ(r[i][j], c.rows[i][j]) << i << "," << j;
    }
}

TEST_F(MdlAnim, UpdateAdvancesPosesAndSettles) {
    MakeWith({{0, 1, 0, 100000, 0, 0, 0, 0}});
    ASSERT_TRUE(m_made);
    Play(0, 0, 0x4);
    TGrowArray<HGrModel> queue;
    MdlAnimUpdate(m_model, 0.5f, &queue, 0);
    EXPECT_EQ(m_model->current.time, 50000);
    EXPECT_TRUE(m_model->flagsA & MODEL_INST_FLAG_POSED);
    EXPECT_TRUE(m_model->flagsA & MODEL_INST_FLAG_SHOWN);
    EXPECT_TRUE(m_model->flagsA & MODEL_INST_FLAG_CHANGED);  // it moved
    MdlAnimUpdate(m_model, 1.0f, &queue, 0);
    EXPECT_EQ(m_model->current.time, 100000);
    // At the end nothing moves: the flag clears and stays clear.
    m_model->flagsA &= ~MODEL_INST_FLAG_ANIMATED;
    MdlAnimUpdate(m_model, 1.0f, &queue, 0);
    EXPECT_FALSE(m_model->flagsA & MODEL_INST_FLAG_CHANGED);
    MdlAnimUpdate(m_model, 1.0f, &queue, 0);
    EXPECT_EQ(m_model->current.time, 100000);
    EXPECT_TRUE(queue.Count() == 0);  // no graphics model to draw
}

TEST_F(MdlAnim, ChildrenFollowTheirActionPoint) {
    Make(ChainDesc());
    ASSERT_TRUE(m_made);
    Play(0, 30000);
    // Two children on the action point: one drawn in the parent's frame, one placed in the world.
    auto child = [&](u32 flags) {
        auto* c = new CModel;
        c->m_skel = m_skel.get();
        c->flagsA = MODEL_INST_FLAG_LOADED | MODEL_INST_FLAG_ANIMATED | MODEL_INST_FLAG_CHANGED | flags;
        c->current = {0, 0, Sequence(0)};
        c->m_actionPoints.SetCountExact(m_skel->m_data.actionPointCount);
        for (MdlActionPointState& ap : c->m_actionPoints)
            ap = {{0, 0, 0}, {0, 0, 0}, 1, 0, nullptr};
        return c;
    };
    CModel* attached = child(0);
    CModel* placed = child(MODEL_INST_FLAG_WORLD_PLACED);
    TGrowArray<CModel*> children;
    children.Add(attached);
    children.Add(placed);
    MdlActionPointState& ap = m_model->m_actionPoints[0];
    ap.children = &children;
    const Vec3 p = {100, 0, 0};
    MdlAnimSetLocation(m_model, &p);

    TGrowArray<HGrModel> queue;
    MdlAnimUpdate(m_model, 0.1f, &queue, 0);
    EXPECT_EQ(attached->current.time, 10000);  // animated with the parent's step
    EXPECT_EQ(attached->position.x, 100.0f);   // and given the parent's position
    EXPECT_EQ(placed->current.time, 0);        // world-placed children update on their own
    EXPECT_NEAR(placed->position.x, 110, 1e-4f);
    EXPECT_NEAR(placed->position.y, -2, 1e-4f);
    EXPECT_NEAR(placed->position.z, 15, 1e-4f);
    EXPECT_TRUE(placed->flagsA & MODEL_INST_FLAG_ORIENTED);

    // A disabled action point holds its children still unless they always update.
    ap.enabled = 0;
    m_model->flagsA |= MODEL_INST_FLAG_CHANGED;
    MdlAnimUpdate(m_model, 0.1f, &queue, 0);
    EXPECT_EQ(attached->current.time, 10000);
    attached->flagsA |= MODEL_INST_FLAG_ALWAYS_UPDATE;
    MdlAnimUpdate(m_model, 0.1f, &queue, 0);
    EXPECT_EQ(attached->current.time, 20000);

    ap.children = nullptr;
    attached->m_skel = placed->m_skel = nullptr;  // the test's own record
    delete attached;
    delete placed;
}

TEST_F(MdlAnim, DrawQueueAndBoneTransforms) {
    // The box has one transform: the other bones take no slot.
    Desc d = ChainDesc();
    d.nodes[1].flags |= MODEL_NODE_FLAG_NO_TRANSFORM;
    d.nodes[2].flags |= MODEL_NODE_FLAG_NO_TRANSFORM;
    Make(d);
    ASSERT_TRUE(m_made);
    Play(0, 30000, 0x8);
    const Vec3 lo = {-1, -1, -1}, hi = {1, 1, 1};
    HGrGeoset box = GrBuildBox(&lo, &hi);
    const u32 white = 0xFFFFFFFF, op = GR_TEXOP_LOAD;
    HGrTexture texture = GrTextureCreateColorEx(&white, 0);
    HGrMaterial plain = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, 0, 0);
    HandleClose(texture);
    m_model->m_grModel = GrModelCreate(1, &box, &plain, nullptr, nullptr);
    HandleClose(box);
    HandleClose(plain);
    ASSERT_TRUE(m_model->m_grModel);
    const Vec3 p = {100, 200, 300};
    MdlAnimSetLocation(m_model, &p);

    TGrowArray<HGrModel> queue;
    ModelForceMaterialLoad(true);  // no material set: ready only when forced
    MdlAnimUpdate(m_model, 0.0f, &queue, 0);
    ModelForceMaterialLoad(false);
    ASSERT_EQ(queue.Count(), 1u);
    EXPECT_EQ(queue[0], m_model->m_grModel);
    // Bone 0's transform: the placement, then the bone's own translation.
    GrModelLoadTransform(m_model->m_grModel, 0);
    const float first[3][4] = {{1, 0, 0, 110}, {0, 1, 0, 200}, {0, 0, 1, 300}};
    ExpectRows(*GrTransGetMatrix(GR_TRANSFORM_WORLD), first);

    // Nothing changed and nothing animates: the queue-only path, which still
    // honours the opacity and the no-queue flag.
    m_model->flagsA &= ~(MODEL_INST_FLAG_ANIMATED | MODEL_INST_FLAG_CHANGED);
    const struct {
        u32 opacity, flags, queued;
    } cases[] = {{255, 0, 1}, {0, 0, 0}, {255, 0x8, 0}};
    for (const auto& c : cases) {
        queue.SetCount(0);
        m_model->opacity = m_model->targetOpacity = c.opacity;
        EXPECT_EQ(MdlAnimUpdate(m_model, 0.1f, &queue, c.flags), m_model->flagsA);
        EXPECT_EQ(queue.Count(), c.queued);
    }
    HandleClose(m_model->m_grModel);
    m_model->m_grModel = nullptr;
}

TEST_F(MdlAnim, CountersPair) {
    EXPECT_EQ(MdlAnimCountSuppressImpostors(true), 1);
    EXPECT_EQ(MdlAnimSuppressImpostors(), 1);
    EXPECT_EQ(MdlAnimCountSuppressImpostors(false), -1);
    EXPECT_EQ(MdlAnimSuppressImpostors(), 0);
    MdlAnimCountFullLod(true);
    EXPECT_EQ(MdlAnimFullLod(), 1);
    MdlAnimCountFullLod(false);
    const Vec3 wind = {1, 2, 3};
    MdlAnimSetWind(wind);
    EXPECT_EQ(MdlAnimWind().y, 2.0f);
}

}  // namespace anim_test
}  // namespace
