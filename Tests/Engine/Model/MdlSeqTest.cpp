// Sequences: look-ups and aliases, plays and their cross-fades, overlay
// blends, followers, table queries and deformers.
#include "Engine/Model/Private/MdlSeq.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Model/Private/MdlApi.h"
#include "Engine/Model/Private/MdlModel.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace mdlseq {

using Desc = ModelWriteSkeletonDesc;

// Ids 10, 20, 20, 30 one second apart; 30 carries the two markers; 20 and
// 30 have deformers (30 only in variant 1).
Desc Table() {
    Desc d = ModelWriteSkeletonDescOf(ModelWriteKind::Character);
    // Marker times lie on the skeleton's one timeline, not relative to a sequence: both fall
    // within record 3, which runs from 300000 to 400000.
    d.markers = {{340000, 1}, {360000, 2}};
    d.sequences = {
        {0, 10, 0, 100000, 0, 0, 0, 1.5f},
        {0, 20, 100000, 200000, 0, 0, 20000, 150.0f},
        {0, 20, 200000, 300000, 0, 0, 0, 0.0f},
        {0, 30, 300000, 400000, 0, 2, 0, 0.0f},
    };
    // Bone numbers in this table are one above the node index a deformer ends up with: {3, 5}
    // plays bones 2 and 4.
    d.deformers = {{0, 30, 1, {2}}, {0, 20, 0, {3, 5}}};
    return d;
}

// The caller owns the result. A parse error is reported with EXPECT because ASSERT needs a
// function that returns void.
CModelSkeleton* NewSkeleton(const Desc& d, const wchar* name) {
    auto* skeleton = new CModelSkeleton(name);
    const std::vector<u8> bytes = ModelWriteSkeletonBytes(d);
    EXPECT_EQ(MdlSkeletonParse(&skeleton->m_data, bytes.data(), (u32)bytes.size()), 0u);
    return skeleton;
}

// An instance as creation leaves it: on the first record, settled.
struct Instance {
    // A null skeleton is allowed and gives an instance without sequences. Any other must already
    // hold at least one record, since the start of record 0 is read here.
    explicit Instance(CModelSkeleton* skeleton) : model(new CModel) {
        model->m_skel = skeleton;
        model->current = {0, skeleton ? (i32)skeleton->m_data.sequences[0].start : 0, MdlSeqFirst(skeleton)};
        handle = HandleCreate(model, "HModel", MODEL_ACCESS_KEY, nullptr, nullptr);
    }
    ~Instance() {
        // Frees just the pointer lists that Link allocated. The child models belong to their own
        // Instance and may already be gone, as locals are destroyed in reverse order of
        // declaration, so they must not be touched here.
        for (MdlActionPointState& point : model->m_actionPoints) {
            delete point.children;
            point.children = nullptr;
        }
        model->m_skel = nullptr;  // the test's own record, not the cache's
        HandleClose(handle);
    }
    const MdlSequence* Seq(u32 index) const { return &model->m_skel->m_data.sequences[index]; }
    // Plain pointer distance, so the sequence must come from this instance's own skeleton table.
    u32 Index(const MdlSequence* sequence) const { return (u32)(sequence - Seq(0)); }
    u32 CurrentIndex() const { return Index(model->current.sequence); }
    // The share of the pose that the previous slot has, the current one taking the rest. With
    // ratio 1 and 5000 gone of a 20000 ramp-out it is 0.75.
    float Weight() const { return model->blendRatio * MdlSeqRamp(model, model->blendElapsed); }
    // Links child at a new action point with the key.
    void Link(u32 key, Instance& child) {
        // Each call adds a point of its own, even for a key already in use, and keeps childCount
        // in step with the lists.
        const u32 at = model->m_actionPoints.Count();
        model->m_actionPoints.SetAlloc(at + 1, at + 1);
        model->m_actionPoints[at] = {};
        model->m_actionPoints[at].key = key;
        model->m_actionPoints[at].children = new TGrowArray<CModel*>;
        model->m_actionPoints[at].children->Add(child.model);
        ++model->childCount;
    }

    CModel* model;
    HModel handle;
};

struct Logged {
    int severity;
    std::string text;
};

class MdlSeq : public ::testing::Test {
protected:
    void SetUp() override {
        Lines().clear();
        LogAddHandler(&Capture);
        m_skel.reset(NewSkeleton(Table(), u"/m/Figure.mdl"));
    }
    void TearDown() override { LogRemoveHandler(&Capture); }

    // The log handler is a plain function pointer and cannot reach the fixture object, so the
    // lines live in a static list. It outlasts a single test, which is why SetUp clears it.
    static std::vector<Logged>& Lines() {
        static std::vector<Logged> lines;
        return lines;
    }

    std::unique_ptr<CModelSkeleton> m_skel;

private:
    static void Capture(int severity, const wchar* text) {
        std::string line;
        // Characters outside ASCII become '?', which is enough for searching the messages as
        // narrow strings.
        for (; *text; ++text)
            line.push_back(*text < 0x80 ? (char)*text : '?');
        Lines().push_back({severity, line});
    }
};

TEST_F(MdlSeq, RangesAndPlaysFindTheFirstRecordOfAnId) {
    Instance inst(m_skel.get());
    const struct {
        u32 id, count, start;
    } ranges[] = {{10, 1, 0}, {20, 2, 1}, {25, 0, 3}, {30, 1, 3}, {5, 0, 0}, {31, 0, 4}};
    // An id without records gives count 0 and the place where it would be inserted: 25 falls
    // before record 3, and 31 falls past the end at 4.
    for (const auto& r : ranges) {
        u32 count = 99, start = 99;
        ModelGetSequenceRange(inst.handle, r.id, &count, &start);
        EXPECT_EQ(count, r.count) << r.id;
        EXPECT_EQ(start, r.start) << r.id;
    }
    // Two records have id 20, and a play by id takes the first. Record 2 can be reached by index
    // only, as below.
    ModelPlaySequence(inst.handle, 20, 0);
    EXPECT_EQ(inst.CurrentIndex(), 1u);
    EXPECT_EQ(inst.model->current.time, 100000);
    EXPECT_TRUE(inst.model->flagsA & MODEL_INST_FLAG_CHANGED);
    // An id that is in no record and has no alias plays record 0.
    ModelPlaySequence(inst.handle, 25, 0);
    EXPECT_EQ(inst.CurrentIndex(), 0u);
    // Record 2 runs from 200000 to 300000, so a play at the end starts at 300000.
    ModelPlaySequenceIndex(inst.handle, 2, MDL_SEQ_PLAY_AT_END);
    EXPECT_EQ(inst.CurrentIndex(), 2u);
    EXPECT_EQ(inst.model->current.time, 300000);
    EXPECT_EQ(inst.model->current.flags, (u32)MDL_SEQ_PLAY_AT_END);
}

TEST_F(MdlSeq, AliasesAreFollowedOneLevelAndMissOnRecordZero) {
    // 99 leads to 30, which is record 3. 98 leads to an id that is in no record, and 95 would need
    // a second step through 99, so both end on record 0. The alias for 20 is ignored because the
    // table has that id itself.
    const ModelSequenceFallback pairs[] = {{99, 30}, {98, 97}, {96, 0xFFFFFFFF}, {95, 99}, {20, 30}};
    ModelSequenceSetFallbacks(5, pairs);
    Instance inst(m_skel.get());
    const struct {
        u32 id, index;
    } cases[] = {{99, 3}, {98, 0}, {96, 0}, {95, 0}, {20, 1}, {30, 3}, {97, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(inst.Index(MdlSeqFind(inst.model, c.id)), c.index) << c.id;
        ModelPlaySequence(inst.handle, c.id, MDL_SEQ_PLAY_CUT);
        EXPECT_EQ(inst.CurrentIndex(), c.index) << c.id;
    }
    EXPECT_TRUE(Lines().empty());
    // The aliases can be set once in a process; with a table already in place the call dies.
    EXPECT_DEATH(ModelSequenceSetFallbacks(1, pairs), "!s_fallback");
}

// R settled, P played, Q 0.05 s later: the fade from R still shows R at
// 0.75, so R stays the previous slot; later in the fade P would take its place.
TEST_F(MdlSeq, APlayDuringAMostlyOldCrossFadeKeepsFadingTheOldSequence) {
    Instance inst(m_skel.get());
    ModelPlaySequence(inst.handle, 30, 0);
    EXPECT_EQ(inst.Index(inst.model->previous.sequence), 0u);
    EXPECT_EQ(inst.model->blendLength, 20000);
    EXPECT_EQ(inst.model->blendRampIn, 0);
    // The ramp-out is as long as the whole fade, so the old sequence's weight falls in a straight
    // line from the first tick.
    EXPECT_EQ(inst.model->blendRampOut, 20000);
    EXPECT_EQ(inst.model->blendRatio, 1.0f);
    EXPECT_EQ(inst.model->blendElapsed, 0);
    EXPECT_EQ(inst.Weight(), 1.0f);

    inst.model->blendElapsed = 5000;
    EXPECT_EQ(inst.Weight(), 0.75f);
    // The current slot changes to record 1, but the fade from record 0 runs on with its elapsed
    // time and length, so the old sequence does not jump.
    ModelPlaySequence(inst.handle, 20, 0);
    EXPECT_EQ(inst.CurrentIndex(), 1u);
    EXPECT_EQ(inst.Index(inst.model->previous.sequence), 0u);
    EXPECT_EQ(inst.model->blendElapsed, 5000);
    EXPECT_EQ(inst.model->blendLength, 20000);

    // Past the middle of the fade the sequence being replaced fades instead.
    inst.model->blendElapsed = 12000;
    inst.model->current.time = 150000;
    // At 12000 of 20000 the old sequence is down to 0.4. The current one, record 1 at 150000, now
    // moves to the previous slot with its time, and a new fade starts at 0.
    ModelPlaySequence(inst.handle, 30, 0);
    EXPECT_EQ(inst.Index(inst.model->previous.sequence), 1u);
    EXPECT_EQ(inst.model->previous.time, 150000);
    EXPECT_EQ(inst.model->blendElapsed, 0);
}

TEST_F(MdlSeq, KeepPlayingKeepsTimeAndARestartFadesFromItself) {
    Instance inst(m_skel.get());
    ModelPlaySequence(inst.handle, 30, MDL_SEQ_PLAY_CUT);
    EXPECT_EQ(inst.model->blendLength, 0);
    inst.model->current.time = 350000;
    // Cleared so that the changed flag checked below can only come from the next call. That call
    // keeps the time and starts no fade, yet still stores its flags and marks the instance
    // changed.
    inst.model->flagsA = 0;
    ModelPlaySequence(inst.handle, 30, MDL_SEQ_PLAY_KEEP | 0x4);
    EXPECT_EQ(inst.model->current.time, 350000);
    EXPECT_EQ(inst.model->current.flags, (u32)MDL_SEQ_PLAY_KEEP | 0x4);
    EXPECT_EQ(inst.model->blendLength, 0);
    EXPECT_TRUE(inst.model->flagsA & MODEL_INST_FLAG_CHANGED);

    // Without the keep flag the same id restarts. Both slots then hold record 3, the current one
    // at its start and the previous one at the 350000 where it was interrupted.
    ModelPlaySequence(inst.handle, 30, 0);
    EXPECT_EQ(inst.model->current.time, 300000);
    EXPECT_EQ(inst.Index(inst.model->previous.sequence), 3u);
    EXPECT_EQ(inst.model->previous.time, 350000);
    EXPECT_EQ(inst.model->blendLength, 20000);

    // A cut drops the fade it interrupts.
    ModelPlaySequence(inst.handle, 10, MDL_SEQ_PLAY_CUT);
    EXPECT_EQ(inst.model->blendLength, 0);
    EXPECT_EQ(inst.model->blendRatio, 0.0f);
    EXPECT_EQ(inst.Weight(), 0.0f);
}

TEST_F(MdlSeq, OverlayBlendsRampUpAndDownAndTakeOneRequestAtATime) {
    Instance inst(m_skel.get());
    // The overlay goes into the previous slot and leaves the current sequence alone. Its offset of
    // 0.25 into the one-second record 3 gives 300000 + 25000 = 325000.
    ModelBlendSequence(inst.handle, 3, 0.25f, 1.0f, 0.5f, 0.5f, 0.8f);
    CModel* m = inst.model;
    EXPECT_TRUE(m->flagsA & MODEL_INST_FLAG_OVERLAY_BLEND);
    EXPECT_EQ(inst.Index(m->previous.sequence), 3u);
    EXPECT_EQ(m->previous.time, 325000);
    EXPECT_EQ(m->previous.flags, 0u);
    EXPECT_EQ(inst.CurrentIndex(), 0u);
    // Ramps of half a second at each end of a one-second blend peak at the ratio: at 25000 the
    // weight is 0.8 * 25000 / 50000 = 0.4, and the way down mirrors it.
    const struct {
        i32 elapsed;
        float weight;
    } ramp[] = {{0, 0.0f}, {25000, 0.4f}, {50000, 0.8f}, {75000, 0.4f}, {100000, 0.0f}};
    for (const auto& r : ramp) {
        m->blendElapsed = r.elapsed;
        EXPECT_FLOAT_EQ(inst.Weight(), r.weight) << r.elapsed;
    }

    // A second overlay while one runs is dropped.
    ModelBlendSequence(inst.handle, 1, 0.0f, 0.5f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(inst.Index(m->previous.sequence), 3u);

    // The overlay mostly shows itself: a play leaves the blend alone.
    m->blendElapsed = 50000;
    ModelPlaySequence(inst.handle, 20, 0);
    EXPECT_EQ(inst.CurrentIndex(), 1u);
    EXPECT_EQ(inst.Index(m->previous.sequence), 3u);
    EXPECT_EQ(m->blendLength, 100000);

    // The overlay shows a quarter: the current sequence fades out over 0.05 s.
    m->blendRatio = 0.5f;
    m->blendElapsed = 25000;
    ModelPlaySequence(inst.handle, 30, 0);
    EXPECT_EQ(inst.Index(m->previous.sequence), 1u);
    // The overlay's share is 0.5 * 0.5 = 0.25, so the current sequence was showing 0.75. It takes
    // the previous slot with that as its ratio.
    EXPECT_EQ(m->blendRatio, 0.75f);
    EXPECT_EQ(m->blendLength, 5000);
    EXPECT_EQ(m->blendRampOut, 5000);
    EXPECT_EQ(m->blendRampIn, 0);
    EXPECT_EQ(m->blendElapsed, 25000);
    EXPECT_TRUE(m->flagsA & MODEL_INST_FLAG_OVERLAY_BLEND);

    // A cut ends the overlay.
    ModelPlaySequence(inst.handle, 10, MDL_SEQ_PLAY_CUT);
    EXPECT_FALSE(m->flagsA & MODEL_INST_FLAG_OVERLAY_BLEND);

    // An offset past the end starts the overlay at the end.
    ModelBlendSequence(inst.handle, 0, 5.0f, 0.2f, 0.1f, 0.0f, 1.0f);
    EXPECT_EQ(m->previous.time, 100000);
    // A blend without ramp-out is over once past its length.
    m->blendElapsed = 30000;
    EXPECT_EQ(inst.Weight(), 0.0f);
}

TEST_F(MdlSeq, FollowersPlayTheParentsIdThroughTheirOwnChildren) {
    Instance parent(m_skel.get()), follower(m_skel.get()), grandchild(m_skel.get()), other(m_skel.get()),
        keyed(m_skel.get()), unlinking(m_skel.get());
    // other is left out: it is linked like the rest, but without the follow flag it stays on
    // record 0 throughout.
    for (Instance* child : {&follower, &grandchild, &keyed, &unlinking})
        child->model->flagsA |= MODEL_INST_FLAG_FOLLOW_SEQUENCE;
    unlinking.model->flagsA |= MODEL_INST_FLAG_AUTO_UNLINK;
    for (Instance* child : {&keyed, &unlinking}) {
        // Both are put on the parent's next id, well into it, so that a restart would show as a
        // jump back from 380000 to 300000.
        ModelPlaySequence(child->handle, 30, MDL_SEQ_PLAY_CUT);
        child->model->current.time = 380000;
    }
    parent.Link(MODEL_WRITE_HAND_KEY, follower);
    parent.Link(MODEL_WRITE_HAND_KEY, other);
    parent.Link(MDL_SEQ_KEEP_TIME_KEY, keyed);
    parent.Link(MODEL_WRITE_HAND_KEY, unlinking);
    follower.Link(MODEL_WRITE_HAND_KEY, grandchild);

    ModelPlaySequence(parent.handle, 30, 0);
    EXPECT_EQ(follower.CurrentIndex(), 3u);
    EXPECT_EQ(follower.model->current.time, 300000);
    EXPECT_EQ(grandchild.CurrentIndex(), 3u);
    EXPECT_EQ(other.CurrentIndex(), 0u);
    for (Instance* child : {&keyed, &unlinking}) {
        EXPECT_EQ(child->model->current.time, 380000);
        // The parent's play had no flags. These two were given cut and keep instead, one for the
        // key it is linked at, the other for its auto-unlink flag.
        EXPECT_EQ(child->model->current.flags, (u32)MDL_SEQ_PLAY_CUT | MDL_SEQ_PLAY_KEEP);
    }
    // An overlay's id is what the followers play.
    ModelBlendSequence(parent.handle, 1, 0.0f, 1.0f, 0.5f, 0.5f, 1.0f);
    // The parent blends by record index, but id 20 is what is handed down, and it reaches the
    // grandchild through the follower.
    EXPECT_EQ(follower.CurrentIndex(), 1u);
    EXPECT_EQ(grandchild.CurrentIndex(), 1u);
}

TEST_F(MdlSeq, QueriesAnswerFromTheTable) {
    Desc d = Table();
    d.sequences.push_back({0, 40, 400000, 450000, 0, 0, 0, 0.0f});
    std::unique_ptr<CModelSkeleton> five(NewSkeleton(d, u"/m/Five.mdl"));
    Instance inst(five.get());
    ModelSequenceInfo info = {};
    EXPECT_EQ(ModelGetSequenceInfo(inst.handle, 1, &info), 100000);
    EXPECT_EQ(info.id, 20u);
    EXPECT_FLOAT_EQ(info.seconds, 1.0f);
    EXPECT_EQ(info.value, 150.0f);
    EXPECT_TRUE(Lines().empty());
    // An index past the table answers for record 0 and logs an error. The length alone would not
    // show it, as records 0 and 1 both last 100000; the id and the value do.
    EXPECT_EQ(ModelGetSequenceInfo(inst.handle, 7, &info), 100000);
    EXPECT_EQ(info.id, 10u);
    EXPECT_EQ(info.value, 1.5f);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].severity, LOG_ERROR);
    EXPECT_NE(Lines()[0].text.find("Attempt to query invalid sequence 7 on model /m/Five.mdl"), std::string::npos);

    u32 count = 99;
    const ModelSequenceMarker* markers = ModelGetSequenceMarkers(inst.handle, 3, &count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(markers[0].key, 1u);
    // 340000 ticks at 100000 a second: the time is counted from the start of the timeline, not
    // from the start of record 3 at 300000.
    EXPECT_FLOAT_EQ(markers[0].time, 3.4f);
    EXPECT_EQ(markers[1].key, 2u);
    ModelGetSequenceMarkers(inst.handle, 0, &count);
    EXPECT_EQ(count, 0u);
    count = 99;
    EXPECT_EQ(ModelGetSequenceMarkers(inst.handle, 5, &count), nullptr);
    EXPECT_EQ(count, 0u);

    TGrowArray<u32> ids;
    // The 7 already in the array shows that the call appends to it. Ids come out once per record,
    // so 20 appears twice.
    ids.Add(7);
    ModelGetSequenceIds(inst.handle, &ids);
    EXPECT_EQ(std::vector<u32>(ids.begin(), ids.end()), (std::vector<u32>{7, 10, 20, 20, 30, 40}));
}

TEST_F(MdlSeq, AnInstanceWithoutSequencesAnswersEmpty) {
    Instance inst(nullptr);
    ModelPlaySequence(inst.handle, 10, 0);
    ModelPlaySequenceIndex(inst.handle, 3, 0);
    // On a skeleton with records, the ramps of 1.2 s in a blend of 1 s would be fatal. Without
    // sequences the call returns before that check.
    ModelBlendSequence(inst.handle, 3, 0, 1, 0.6f, 0.6f, 1.0f);
    ModelDeformSequence(inst.handle, 20, 1.0f, 0);
    ModelDeformSetPosition(inst.handle, 20, 0.5f);
    ModelDeformStop(inst.handle, 20);
    MdlSeqPlayId(inst.model, 10, 0);
    EXPECT_EQ(inst.model->current.sequence, nullptr);
    EXPECT_EQ(inst.model->flagsA, 0u);
    EXPECT_EQ(inst.model->deformers.Count(), 0u);
    u32 count = 9, start = 9;
    ModelGetSequenceRange(inst.handle, 10, &count, &start);
    EXPECT_EQ(count + start, 0u);
    // Filled with ones so that the checks below show the query clearing the fields even when it
    // has no record to answer from.
    ModelSequenceInfo info = {1, 1, 1};
    EXPECT_EQ(ModelGetSequenceInfo(inst.handle, 0, &info), 0);
    EXPECT_EQ(info.id, 0u);
    EXPECT_EQ(info.seconds, 0.0f);
    // One line for all the calls so far: the info query's error. The plays, the blend and the
    // deform calls stay silent.
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(ModelGetSequenceMarkers(inst.handle, 0, &count), nullptr);
    TGrowArray<u32> ids;
    ModelGetSequenceIds(inst.handle, &ids);
    EXPECT_EQ(ids.Count(), 0u);
}

// An index past the table logs the model's name: its skeleton's file, else
// its geometry's, else that it was made of no file (as the composite stand-in
// makes one), never a blank.
TEST_F(MdlSeq, InvalidIndexNamesTheModel) {
    struct Case {
        const char* what;
        const wchar* skeleton;  // null: no skeleton record
        const wchar* geometry;  // null: no geometry record
        const char* line;
    };
    const Case cases[] = {
        {"skeleton file", u"/m/Five.mdl", u"/m/Body.mdl", "Attempt to query invalid sequence 0 on model /m/Five.mdl"},
        {"geometry file", u"", u"/m/Body.mdl", "Attempt to query invalid sequence 0 on model /m/Body.mdl"},
        {"no file", u"", u"", "Attempt to query invalid sequence 0 on model (no file)"},
        {"no records", nullptr, nullptr, "Attempt to query invalid sequence 0 on model (no file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two cases log the same text, which the throttle would take for a repeat.
        LogThrottleFlush();
        Lines().clear();
        std::unique_ptr<CModelSkeleton> skeleton(c.skeleton ? new CModelSkeleton(c.skeleton) : nullptr);
        std::unique_ptr<CModelGeometry> geometry(c.geometry ? new CModelGeometry(c.geometry) : nullptr);
        // Built with no skeleton and given the records afterwards, because the constructor would
        // read record 0 of a skeleton that was never parsed.
        Instance inst(nullptr);
        inst.model->m_skel = skeleton.get();
        inst.model->m_geom = geometry.get();
        ModelSequenceInfo info = {};
        EXPECT_EQ(ModelGetSequenceInfo(inst.handle, 0, &info), 0);
        // Done ahead of the ASSERT, which leaves the function when it fails. The destructor of
        // Instance lets go of the skeleton only, so the geometry has to be taken off here.
        inst.model->m_geom = nullptr;  // the test's own record
        ASSERT_EQ(Lines().size(), 1u);
        EXPECT_NE(Lines()[0].text.find(c.line), std::string::npos) << Lines()[0].text;
    }
}

TEST_F(MdlSeq, CallerFaultsAreFatal) {
    Instance inst(m_skel.get());
    ModelSequenceInfo info;
    u32 count;
    // Four records make 4 the first bad index. EXPECT_DEATH runs each call in a child process, so
    // inst stays usable for the next one.
    EXPECT_DEATH(ModelPlaySequenceIndex(inst.handle, 4, 0), "seqIndex < m_skel->m_seqCount");
    EXPECT_DEATH(ModelBlendSequence(inst.handle, 4, 0, 1, 0, 0, 1), "seqIndex < m_skel->m_seqCount");
    EXPECT_DEATH(ModelBlendSequence(inst.handle, 0, 0, 1, 0, 0, 0), "blendRatio > 0");
    // A ratio of 1 is accepted and 1.01 is not. The upper limit fails with a message that holds
    // the same text as the lower one.
    EXPECT_DEATH(ModelBlendSequence(inst.handle, 0, 0, 1, 0, 0, 1.01f), "blendRatio > 0");
    EXPECT_DEATH(ModelBlendSequence(inst.handle, 0, 0, 1.0f, 0.6f, 0.5f, 1), "rampInTime\\+rampOutTime<=blendTime");
    EXPECT_DEATH(ModelGetSequenceRange(inst.handle, 10, nullptr, &count), "seqCount");
    EXPECT_DEATH(ModelGetSequenceInfo(inst.handle, 0, nullptr), "data");
    EXPECT_DEATH(ModelGetSequenceMarkers(inst.handle, 0, nullptr), "count");
    EXPECT_DEATH(ModelGetSequenceIds(inst.handle, nullptr), "sequenceArray");
    EXPECT_DEATH(MdlGetModel(nullptr), "iModel");
    (void)info;
}

// Pairs come out in list order, so comparing them checks the sorting as well as the contents.
std::vector<std::pair<u32, float>> Playing(const CModel* m) {
    std::vector<std::pair<u32, float>> out;
    for (const MdlDeformer& d : m->deformers)
        out.push_back({d.bone, d.weight});
    return out;
}

TEST_F(MdlSeq, DeformersStartUpdateMoveAndStopSortedByWeight) {
    Instance inst(m_skel.get());
    CModel* m = inst.model;
    ModelDeformSequence(inst.handle, 20, 0.8f, 0);
    ModelDeformSequence(inst.handle, 30, 0.3f, 0x4);  // its table entry is variant 1
    using P = std::vector<std::pair<u32, float>>;
    // The lighter sequence comes first although it was started second. Id 20 has two bones in its
    // table entry and so gets two deformers with one weight.
    EXPECT_EQ(Playing(m), (P{{1, 0.3f}, {2, 0.8f}, {4, 0.8f}}));
    EXPECT_EQ(m->deformers[1].sequence, inst.Seq(1));
    EXPECT_EQ(m->deformers[1].time, 100000);
    EXPECT_EQ(m->deformers[0].flags, 0x4u);
    // Weights are clamped, NaN to 0.
    ModelDeformSequence(inst.handle, 20, 2.0f, 0);
    // Id 20 is already playing, so asking again adds no deformers and leaves the weight it started
    // with.
    EXPECT_EQ(Playing(m), (P{{1, 0.3f}, {2, 0.8f}, {4, 0.8f}}));

    ModelDeformSetPosition(inst.handle, 20, 0.25f);
    // A quarter of the way through record 1 is 100000 + 25000. Both bones of id 20 move together,
    // and id 30 is left where it was.
    EXPECT_EQ(m->deformers[1].time, 125000);
    EXPECT_EQ(m->deformers[2].time, 125000);
    EXPECT_EQ(m->deformers[0].time, 300000);
    m->flagsA = 0;
    ModelDeformSequence(inst.handle, 20, 0.1f, MDL_SEQ_PLAY_KEEP);
    EXPECT_EQ(m->deformers[1].time, 125000);
    EXPECT_EQ(m->deformers[1].flags, (u32)MDL_SEQ_PLAY_KEEP);
    EXPECT_TRUE(m->flagsA & MODEL_INST_FLAG_CHANGED);
    // Without the keep flag a repeated call rewinds to the start of the record.
    ModelDeformSequence(inst.handle, 20, 0.1f, 0);
    EXPECT_EQ(m->deformers[1].time, 100000);
    ModelDeformSetPosition(inst.handle, 20, 3.0f);
    // Positions past either end stop at the record's limits: 3 gives the end, 200000, and -1 the
    // start, 100000.
    EXPECT_EQ(m->deformers[2].time, 200000);
    ModelDeformSetPosition(inst.handle, 20, -1.0f);
    EXPECT_EQ(m->deformers[2].time, 100000);

    ModelDeformStop(inst.handle, 20);
    EXPECT_EQ(Playing(m), (P{{1, 0.3f}}));
    // Stopping an id that is not playing changes nothing and logs nothing.
    ModelDeformStop(inst.handle, 25);
    EXPECT_EQ(m->deformers.Count(), 1u);
    EXPECT_EQ(m->deformers.Chunk(), 12u);
    EXPECT_TRUE(Lines().empty());

    // No record, and a record without a table entry: logged, nothing plays.
    ModelDeformSequence(inst.handle, 25, 1.0f, 0);
    // Id 10 has a record but no deformer entry, which gives a different message from that for 25,
    // an id with no record. Both print the id in hex: 25 as 0x19, 10 as 0xa.
    ModelDeformSequence(inst.handle, 10, 1.0f, 0);
    EXPECT_EQ(m->deformers.Count(), 1u);
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0].severity, LOG_DEBUG);
    EXPECT_NE(Lines()[0].text.find("model /m/Figure.mdl has no deformers for sequence 0x19"), std::string::npos);
    EXPECT_EQ(Lines()[1].severity, LOG_DEBUG);
    EXPECT_NE(Lines()[1].text.find("model /m/Figure.mdl has no deformers for sequence 0xa:0"), std::string::npos);
}

// A record from an animation file takes that file's deformers; a file
// that did not load has none.
TEST_F(MdlSeq, DeformersOfALineageRecordComeFromItsAnimationFile) {
    Desc d = Table();
    // The number is one above the index in m_lineage, so 1 means m_lineage[0]; 0 is the skeleton
    // itself.
    d.sequences[3].skeleton = 1;
    std::unique_ptr<CModelSkeleton> holder(NewSkeleton(d, u"/m/Holder.mdl"));
    Desc a = ModelWriteSkeletonDescOf(ModelWriteKind::Anim);
    a.deformers = {{0, 30, 0, {6, 7}}};
    CModelSkeleton* anim = NewSkeleton(a, u"/m/Anim.mdl");
    // The lineage slot holds a reference of its own, which the test gives back below before it
    // clears the slot.
    MdlSharedAddRef(anim);
    holder->m_lineage = (CModelSkeleton**)MEMALLOC(sizeof(CModelSkeleton*), 0);
    holder->m_lineage[0] = anim;
    holder->m_lineageCount = 1;

    Instance inst(holder.get());
    ModelDeformSequence(inst.handle, 30, 0.5f, 0);
    // Bones 5 and 6 come from {6, 7} in the animation file. The holder's own entry for id 30 would
    // have given bone 1.
    EXPECT_EQ(Playing(inst.model), (std::vector<std::pair<u32, float>>{{5, 0.5f}, {6, 0.5f}}));
    ModelDeformStop(inst.handle, 30);

    MdlSharedRelease(anim, true);
    holder->m_lineage[0] = nullptr;
    ModelDeformSequence(inst.handle, 30, 0.5f, 0);
    // With the slot empty there is no falling back to the holder's own entry for id 30: nothing
    // plays and one line is logged.
    EXPECT_EQ(inst.model->deformers.Count(), 0u);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_NE(Lines()[0].text.find("no deformers for sequence 0x1e:0"), std::string::npos);
}

}  // namespace mdlseq
