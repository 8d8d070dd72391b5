/*
 * Checks the skeleton parser from two sides: bytes made by the model writer must parse into the
 * expected record, and damaged ones must be refused with the number of the block at fault, where 0
 * means success. Many tests start from a valid description, change one thing, turn it into bytes
 * and parse these through a small holder that keeps the record beside its result code and frees it
 * at the end of the scope. Indices into tables that lie outside the chunk (sound paths, lineage,
 * model names) are tested through separate calls that take the size of that table.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlSkeletonData.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace {
namespace skeleton_test {

using Desc = ModelWriteSkeletonDesc;

// A parsed skeleton that frees itself.
struct Skel {
    // Must stay ahead of code: members are initialised in the order of declaration, and the
    // initialiser of code already parses into data. In the other order the braces would zero the
    // record after the parse.
    MdlSkeletonData data{};
    u32 code;
    explicit Skel(const std::vector<u8>& bytes) : code(MdlSkeletonParse(&data, bytes.data(), (u32)bytes.size())) {}
    // The bytes are a temporary that is gone once the constructor returns, while the tests read
    // data long after, so the parsed record cannot point into its input.
    explicit Skel(const Desc& d) : Skel(ModelWriteSkeletonBytes(d)) {}
    // Runs after a refused parse too, and after a test has freed the record itself. The null
    // parent means that no array is shared, so all of them are freed.
    ~Skel() { MdlSkeletonFree(&data, nullptr); }
};

// One node, one sequence and no tracks: little enough that a refusal can be put down to the one
// thing a test changed.
Desc Prop() {
    return ModelWriteSkeletonDescOf(ModelWriteKind::Prop);
}

void ExpectCylinder(const MdlCylinder& c, float radius, float top, float bottom) {
    EXPECT_EQ(c.radius, radius);
    EXPECT_EQ(c.top, top);
    EXPECT_EQ(c.bottom, bottom);
}

TEST(MdlSkeleton, ParsesTheWrittenKinds) {
    const struct {
        ModelWriteKind kind;
        u32 nodes, seqs, actionPoints, visTracks, soundEffects, texAnims, colors, flags;
    } cases[] = {
        {ModelWriteKind::Prop, 1, 1, 0, 0, 0, 0, 0, MDL_SKEL_FLAG_IMPOSTOR},
        {ModelWriteKind::Character, MODEL_WRITE_NODE_COUNT, 3, 1, 1, 2, 1, 1,
         MDL_SKEL_FLAG_IMPOSTOR | MDL_SKEL_FLAG_ANIMATED},
        {ModelWriteKind::Anim, MODEL_WRITE_NODE_COUNT, 3, 0, 0, 0, 0, 0, MDL_SKEL_FLAG_IMPOSTOR | MDL_SKEL_FLAG_ANIMATED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((u32)c.kind);
        Skel s(ModelWriteSkeleton(c.kind));
        // Stops here on a refusal, since the counts below would then only repeat the same failure.
        ASSERT_EQ(s.code, 0u);
        const MdlSkeletonData& d = s.data;
        EXPECT_EQ(d.nodeCount, c.nodes);
        EXPECT_EQ(MdlSkeletonSequenceCount(&d), c.seqs);
        EXPECT_EQ(d.actionPointCount, c.actionPoints);
        EXPECT_EQ(d.visTrackCount, c.visTracks);
        EXPECT_EQ(d.soundEffectCount, c.soundEffects);
        EXPECT_EQ(d.texAnimCount, c.texAnims);
        EXPECT_EQ(d.colorTrackCount, c.colors);
        EXPECT_EQ(MdlSkeletonFlags(&d), c.flags);
        EXPECT_EQ(d.modelSignature, MODEL_WRITE_MODEL_SIGNATURE);
        EXPECT_EQ(d.visSignature, MODEL_WRITE_VIS_SIGNATURE);
        for (const MdlCylinder& cyl : d.cylinders)
            ExpectCylinder(cyl, 36, 72, 0);
        EXPECT_EQ(d.impostorDistance, 3000.0f);
    }
}

TEST(MdlSkeleton, CharacterCarriesItsSequencesPointsAndTracks) {
    Skel s(ModelWriteSkeleton(ModelWriteKind::Character));
    ASSERT_EQ(s.code, 0u);
    const MdlSkeletonData& d = s.data;
    const u32 ids[] = {MODEL_WRITE_SEQ_IDLE, MODEL_WRITE_SEQ_WALK, MODEL_WRITE_SEQ_WAVE};
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(d.sequences[i].id, ids[i]);
    // Key times run at 100,000 units a second.
    EXPECT_EQ(d.sequences[0].end - d.sequences[0].start, 200000u);  // two seconds
    EXPECT_GT(d.sequences[1].loopOffset, 0u);
    ASSERT_EQ(d.sequences[2].markerCount, 2u);
    // The sequence points into the record's shared marker table instead of holding a copy. Its
    // range begins at entry 0, so the two pointers are equal.
    EXPECT_EQ(d.sequences[2].markers, d.markers);
    EXPECT_EQ(d.markers[1].key, 2u);

    const MdlActionPoint& hand = d.actionPoints[0];
    EXPECT_EQ(hand.key, MODEL_WRITE_HAND_KEY);
    EXPECT_EQ(hand.node, (u32)MODEL_WRITE_NODE_HAND);
    EXPECT_EQ(d.soundFiles[0].key, MODEL_WRITE_SOUND_STEP_KEY);
    EXPECT_EQ(MdlSkeletonCheckSoundPaths(&d, 1), 0u);
    // The same record fails once the caller says there are no paths: the parser cannot know that
    // number, so this check comes after the parse.
    EXPECT_EQ(MdlSkeletonCheckSoundPaths(&d, 0), 25u);
    EXPECT_EQ(d.colorTracks[0].hash, MODEL_WRITE_COLOR_HASH);
    EXPECT_EQ(d.colorTracks[0].values[1], 0xFFE8ECFFu);
    EXPECT_EQ(d.texAnims[0].hash, MODEL_WRITE_TEX_ANIM_HASH);

    // The legs swing against each other: mirrored rotations at every key.
    const MdlTrack& left = d.nodes[MODEL_WRITE_NODE_LEG_LEFT].rotation;
    const MdlTrack& right = d.nodes[MODEL_WRITE_NODE_LEG_RIGHT].rotation;
    ASSERT_EQ(left.count, right.count);
    ASSERT_GE(left.count, 4u);
    bool swings = false;
    for (u32 k = 0; k < left.count; ++k) {
        EXPECT_EQ(left.times[k], right.times[k]);
        // A rotation takes four floats a key, so 4 * k is the first component of key k; key 3
        // starts at value 12. Only this component is compared, with its sign turned.
        EXPECT_FLOAT_EQ(left.values[4 * k], -right.values[4 * k]);
        // Tracks of nothing but zeros would pass the mirror check as well, so at least one key has
        // to swing past 0.2.
        swings |= left.values[4 * k] > 0.2f;
    }
    EXPECT_TRUE(swings);
    EXPECT_GE(d.nodes[MODEL_WRITE_NODE_PELVIS].translation.count, 2u);  // bobs
}

TEST(MdlSkeleton, RefusesBrokenChunksWithTheBlocksCode) {
    for (u32 code : {3u, 6u, 8u, 9u, 12u, 13u, 15u, 17u, 18u, 19u, 23u, 25u, 30u, 31u, 32u, 33u, 34u}) {
        SCOPED_TRACE(code);
        const std::vector<u8> bytes = ModelWriteSkeletonBroken(code);
        // The writer returns no bytes for a code it has no sample for; without this check such a
        // code would be parsed as an empty chunk.
        ASSERT_FALSE(bytes.empty());
        Skel s(bytes);
        EXPECT_EQ(s.code, code);
        // A refusal must not leave a half-filled record: no nodes, no sequences, and the cylinders
        // back at their defaults.
        EXPECT_EQ(s.data.nodes, nullptr);
        EXPECT_EQ(s.data.seqCount, 0u);
        ExpectCylinder(s.data.cylinders[2], 36, 72, 0);
    }
    EXPECT_TRUE(ModelWriteSkeletonBroken(1).empty());
}

TEST(MdlSkeleton, RefusesEveryTruncationAndShortVersion) {
    const std::vector<u8> whole = ModelWriteSkeleton(ModelWriteKind::Character);
    // Starts at 0 bytes, where data() may be null, and stops one byte short of the whole chunk,
    // which would parse.
    for (size_t n = 0; n < whole.size(); ++n) {
        Skel s(std::vector<u8>(whole.begin(), whole.begin() + (long)n));
        // Under 4 bytes the code is 6, under the header's size it is 3. Beyond the header the
        // expected value is s.code itself, which always matches: the block that a cut hits varies,
        // so only the next check, that the code is not 0, counts there.
        EXPECT_EQ(s.code, n < 4 ? 6u : n < MODEL_SKEL_HEADER_BYTES ? 3u : s.code);
        EXPECT_NE(s.code, 0u) << n;
    }
}

// A slot that no record names takes the first record listed, whichever slot that one is for: a
// lone record for slot 1 with 5, 6, 7 fills slots 0 and 2 as well. The defaults 36, 72, 0 stand
// only when there are no records.
TEST(MdlSkeleton, FillsCylinderSlotsFromTheFirstRecord) {
    const struct {
        std::vector<Desc::Cylinder> records;
        MdlCylinder slots[3];
    } cases[] = {
        {{}, {{36, 72, 0}, {36, 72, 0}, {36, 72, 0}}},
        {{{0, 10, 20, 1}, {2, 30, 40, 2}}, {{10, 20, 1}, {10, 20, 1}, {30, 40, 2}}},
        {{{1, 5, 6, 7}}, {{5, 6, 7}, {5, 6, 7}, {5, 6, 7}}},
    };
    for (const auto& c : cases) {
        Desc d = Prop();
        d.cylinders = c.records;
        Skel s(d);
        ASSERT_EQ(s.code, 0u);
        for (u32 i = 0; i < 3; ++i)
            ExpectCylinder(s.data.cylinders[i], c.slots[i].radius, c.slots[i].top, c.slots[i].bottom);
        // A record that was freed (zeroed) and loaded again gets the same slots.
        MdlSkeletonFree(&s.data, nullptr);
        const std::vector<u8> bytes = ModelWriteSkeletonBytes(d);
        ASSERT_EQ(MdlSkeletonParse(&s.data, bytes.data(), (u32)bytes.size()), 0u);
        ExpectCylinder(s.data.cylinders[1], c.slots[1].radius, c.slots[1].top, c.slots[1].bottom);
    }
}

TEST(MdlSkeleton, RefusesKeyTimesThatDoNotRiseAndOneKeyTracks) {
    // The values stay empty here because their number depends on the kind of track; the loop below
    // fills them in.
    const Desc::Track rising{{0, 5}, {}}, equal{{5, 5}, {}}, falling{{5, 0}, {}}, one{{5}, {}};
    struct Case {
        const char* what;
        void (*set)(Desc&, const Desc::Track&);
        // Floats for each key, and the code of the block that holds this kind of track.
        u32 width, code;
    };
    const Case kinds[] = {
        {"node rotation", [](Desc& d, const Desc::Track& t) { d.nodes[0].rotation = t; }, 4, 12},
        {"node scale", [](Desc& d, const Desc::Track& t) { d.nodes[0].scale = t; }, 3, 12},
        {"texture animation",
         [](Desc& d, const Desc::Track& t) { d.texAnims = {{{0, 0, 0}, 0, 1, {}, t}}; }, 3, 13},
        {"cloud scale", [](Desc& d, const Desc::Track& t) { d.cloudScaleTracks = {{1, t}}; }, 1, 15},
        {"float", [](Desc& d, const Desc::Track& t) { d.floatTracks = {{1, t}}; }, 1, 30},
        {"four-float", [](Desc& d, const Desc::Track& t) { d.fourFloatTracks = {{1, t}}; }, 4, 32},
    };
    for (const Case& k : kinds)
        for (const Desc::Track* t : {&rising, &equal, &falling, &one}) {
            SCOPED_TRACE(k.what);
            Desc::Track track = *t;
            // Gives the track as many values as its keys need, so that only the times can be at
            // fault: two rotation keys take 2 * 4 = 8 floats.
            track.values.assign(track.times.size() * k.width, 1.0f);
            Desc d = Prop();
            k.set(d, track);
            Skel s(d);
            // A single key is refused with the same code as times that stand still or fall.
            EXPECT_EQ(s.code, t == &rising ? 0u : k.code) << t->times.size();
        }
    // Colour and byte tracks keep values of their own widths.
    Desc d = Prop();
    d.colorTracks = {{1, {7, 7}, {1, 2}}};
    EXPECT_EQ(Skel(d).code, 18u);
    d = Prop();
    d.byteTracks = {{1, {9, 3}, {1, 2}}};
    EXPECT_EQ(Skel(d).code, 31u);
    // A visibility track may switch once.
    d = Prop();
    d.visTracks = {{31, 0, {1000}}};
    EXPECT_EQ(Skel(d).code, 0u);
}

TEST(MdlSkeleton, SetsTheAnimatedFlagUnlessStatic) {
    const Skel still(Prop());
    EXPECT_EQ(MdlSkeletonFlags(&still.data) & MDL_SKEL_FLAG_ANIMATED, 0u);
    Desc d = Prop();
    // A colour track alone is enough to count as animated, with the node left still.
    d.colorTracks = {{1, {0, 10}, {1, 2}}};
    const Skel tinted(d);
    EXPECT_NE(MdlSkeletonFlags(&tinted.data) & MDL_SKEL_FLAG_ANIMATED, 0u);
    d = Prop();
    d.flags = 0x1;  // property bit alone: no impostor
    Skel s(d);
    EXPECT_EQ(MdlSkeletonFlags(&s.data), (u32)MDL_SKEL_FLAG_PROPERTY);
    // Replaces the whole set instead of adding to it: the property flag from the header is gone
    // afterwards.
    MdlSkeletonSetFlags(&s.data, MDL_SKEL_FLAG_ANIMATED);
    EXPECT_EQ(MdlSkeletonFlags(&s.data), (u32)MDL_SKEL_FLAG_ANIMATED);
}

// With 0 in the header the distance comes from the cylinder: the diameter times 5.2083335 /
// 0.767327, held between 3000 and 16000. Radius 36 gives 72 * 6.788 = 488.7 and ends at 3000;
// radius 5000 gives about 67,900 and ends at 16000. A positive header value replaces the derived
// one but is held to the same far limit.
TEST(MdlSkeleton, DerivesTheImpostorDistance) {
    const struct {
        float header, radius, top, expected;
    } cases[] = {
        {0, 36, 72, 3000},                          // 488.7, raised to the floor
        {0, 500, 100, 1000 * 5.2083335f / 0.767327f},
        {0, 5000, 72, 16000},
        {-5, 36, 72, 3000},
        {4000, 36, 72, 4000},                       // the header's own value
        {3e19f, 36, 72, 16000},                     // and held to the far limit
        {16001, 36, 72, 16000},
    };
    for (const auto& c : cases) {
        Desc d = Prop();
        d.impostorDistance = c.header;
        d.cylinders = {{0, c.radius, c.top, 0}};
        Skel s(d);
        ASSERT_EQ(s.code, 0u);
        EXPECT_FLOAT_EQ(s.data.impostorDistance, c.expected) << c.radius;
    }
}

TEST(MdlSkeleton, GivesSequencesTheirMarkers) {
    Desc d = Prop();
    d.markers = {{0, 1}, {1, 2}, {2, 3}, {150000, 4}, {200000, 5}};
    // The range is half open: 3 to 5 takes entries 3 and 4, whose keys are 4 and 5.
    d.sequences[0].firstMarker = 3;
    d.sequences[0].endMarker = 5;
    Skel s(d);
    ASSERT_EQ(s.code, 0u);
    const MdlSequence& seq = s.data.sequences[0];
    ASSERT_EQ(seq.markerCount, 2u);
    EXPECT_EQ(seq.markers[0].key, 4u);
    // The file's integer time becomes seconds: 150000 / 100000 = 1.5.
    EXPECT_FLOAT_EQ(seq.markers[0].time, 1.5f);
    EXPECT_FLOAT_EQ(seq.markers[1].time, 2.0f);
}

TEST(MdlSkeleton, RefusesSequencesTheAnimationCannotPlay) {
    const struct {
        const char* what;
        // Each change breaks one rule of a valid sequence. The first needs no marker of its own:
        // the table is empty, so an end of 1 already lies past it.
        void (*change)(Desc&);
    } cases[] = {
        {"markers past the table", [](Desc& d) { d.sequences[0].endMarker = 1; }},
        {"markers backwards", [](Desc& d) { d.markers = {{0, 1}}; d.sequences[0].firstMarker = 1; }},
        {"end before start", [](Desc& d) { d.sequences[0].start = 200000; }},
        {"loop offset past the end", [](Desc& d) { d.sequences[0].loopOffset = 100000; }},
        {"end past the model time", [](Desc& d) { d.sequences[0].end = 0x80000000u; }},
        {"ids out of order",
         [](Desc& d) { d.sequences.insert(d.sequences.begin(), {0, 99, 0, 10, 0, 0, 0, 0}); }},
    };
    for (const auto& c : cases) {
        Desc d = Prop();
        c.change(d);
        EXPECT_EQ(Skel(d).code, 8u) << c.what;
    }
    Desc d = Prop();
    // Equal ids may stand side by side; only an id lower than the one before it breaks the order.
    d.sequences.push_back(d.sequences[0]);  // a shared id
    d.sequences[1].skeleton = 2;
    d.sequences[1].start = d.sequences[1].end = 5;  // empty: no loop to divide by
    Skel s(d);
    ASSERT_EQ(s.code, 0u);
    // Number 2 fits a lineage of two files but not of one, so the highest number allowed equals
    // the count.
    EXPECT_EQ(MdlSkeletonCheckLineage(&s.data, 2), 0u);
    EXPECT_EQ(MdlSkeletonCheckLineage(&s.data, 1), 8u);
}

TEST(MdlSkeleton, ChecksPopCountsAndActionPointsAgainstTheNodes) {
    Desc base = ModelWriteSkeletonDescOf(ModelWriteKind::Character);
    EXPECT_EQ(Skel(base).code, 0u);
    // The low bits of a node's flags hold its pop count. Setting bit 0 makes the first node pop
    // with nothing above it; adding 2 makes the left leg pop two levels more, past the root.
    const struct {
        const char* what;
        // The points must match the nodes' own counts both ways, so one too many and one too few
        // both give 9. The case without nodes clears the points too, leaving none that refer to a
        // missing node.
        void (*change)(Desc&);
        u32 code;
    } cases[] = {
        {"first node pops", [](Desc& d) { d.nodes[0].flags |= 1; }, 12},
        {"pop past the root", [](Desc& d) { d.nodes[MODEL_WRITE_NODE_LEG_LEFT].flags += 2; }, 12},
        {"final pop past the root", [](Desc& d) { d.finalPop = 3; }, 12},
        {"no nodes", [](Desc& d) { d.nodes.clear(); d.actionPoints.clear(); }, 12},
        {"point counted by no node", [](Desc& d) { d.actionPoints.push_back(d.actionPoints[0]); }, 9},
        {"node counts a missing point", [](Desc& d) { d.actionPoints.clear(); }, 9},
        {"visibility track past the table", [](Desc& d) { d.actionPoints[0].visTrack = 2; }, 9},
        {"33 visibility tracks", [](Desc& d) { d.visTracks.resize(33); }, 17},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that the changes do not add up.
        Desc b = base;
        c.change(b);
        EXPECT_EQ(Skel(b).code, c.code) << c.what;
    }
    // The character has one visibility track. Number 1 is accepted and 2 was refused above, so
    // these numbers count from 1.
    base.actionPoints[0].visTrack = 1;
    EXPECT_EQ(Skel(base).code, 0u);
}

TEST(MdlSkeleton, SortsSearchedTablesAndChecksTheirIndices) {
    Desc d = ModelWriteSkeletonDescOf(ModelWriteKind::Character);
    // Listed out of order on purpose. The parser sorts by sequence id, then by variant: 20/0,
    // 30/0, 30/1, which moves the first entry here to the end.
    d.deformers = {{7, 30, 1, {1, 4}}, {0, 20, 0, {7}}, {0, 30, 0, {2}}};
    d.soundFiles = {{0, 0, 9}, {0, 5, 3}};
    d.soundEffects = {{2, 50, 0, 1, 0, 0, 0}, {1, 10, 0, 1, 0, 0, 0}, {2, -5, 0, 1, 0, 0, 0}};
    d.events = {{500, 0, 1}, {100, 3, 7}, {0x7FFFFFFF, 0, 0}};
    d.byteTracks = {{5, {1, 2, 3}, {7, 8, 9}}};
    d.fourFloatTracks = {{6, {{4, 8}, {1, 2, 3, 4, 5, 6, 7, 8}}}};
    Skel s(d);
    ASSERT_EQ(s.code, 0u);
    const MdlSkeletonData& k = s.data;
    EXPECT_EQ(k.deformers[0].seqId, 20u);
    EXPECT_EQ(k.deformers[1].variant, 0u);
    EXPECT_EQ(k.deformers[2].reserved, 7u);  // copied unchanged
    ASSERT_EQ(k.deformers[2].count, 2u);
    EXPECT_EQ(k.deformers[2].numbers[1], 4u);  // node 3, counted from 1
    EXPECT_EQ(k.soundFiles[0].key, 3u);
    EXPECT_EQ(k.soundFiles[0].further, 5u);
    EXPECT_EQ(k.soundEffects[0].seqIndex, 1u);
    // Within a sequence the effects go by time, compared as signed numbers: as unsigned ones, -5
    // would land behind 50.
    EXPECT_EQ(k.soundEffects[1].time, -5);
    EXPECT_EQ(k.soundEffects[2].time, 50);
    // Keys stay whole behind a track of odd byte size.
    EXPECT_EQ(k.byteTracks[0].values[2], 9u);
    EXPECT_EQ(k.fourFloatTracks[0].track.times[1], 8u);
    EXPECT_EQ(k.fourFloatTracks[0].track.values[7], 8.0f);
    EXPECT_EQ(k.modelEvents[0].time, 100u);
    // The permanent time is the largest of the three, so a plain sort by time puts such an event
    // last.
    EXPECT_EQ(k.modelEvents[2].time, (u32)MODEL_EVENT_TIME_PERMANENT);
    // Only events that link a model name one.
    EXPECT_EQ(MdlSkeletonCheckModelNames(&k, 2), 0u);
    // The event at 500 uses name 1, which needs a table of two. The one at 100 carries 7 but is of
    // another type, so its number is not held against the table.
    EXPECT_EQ(MdlSkeletonCheckModelNames(&k, 1), 34u);

    // The two numbers just outside the valid range, which runs from 1 to the node count.
    for (u32 number : {0u, (u32)MODEL_WRITE_NODE_COUNT + 1}) {
        d.deformers = {{0, 30, 0, {number}}};
        EXPECT_EQ(Skel(d).code, 33u) << number;
    }
}

TEST(MdlSkeleton, FreesOnlyTheArraysAChildOwns) {
    Skel parent(ModelWriteSkeleton(ModelWriteKind::Character));
    ASSERT_EQ(parent.code, 0u);
    Skel other(ModelWriteSkeleton(ModelWriteKind::Prop));
    // A plain copy: every array pointer is now shared with the parent.
    MdlSkeletonData child = parent.data;
    child.nodes = other.data.nodes;  // the child's own array now
    child.nodeCount = other.data.nodeCount;
    // Hands the array over to the child; otherwise the destructor of other would free it a second
    // time.
    other.data.nodes = nullptr;
    // Frees an array only where the child's pointer differs from the parent's, here just the
    // nodes. The child has no holder to do this for it, and a shared array freed here would be
    // freed again with the parent.
    MdlSkeletonFree(&child, &parent.data);
    EXPECT_EQ(child.nodes, nullptr);
    // Counts are cleared for the shared arrays too, though their memory stays with the parent.
    EXPECT_EQ(child.seqCount, 0u);
    // The parent's arrays are still whole.
    EXPECT_EQ(parent.data.sequences[2].id, MODEL_WRITE_SEQ_WAVE);
}

}  // namespace skeleton_test
}  // namespace
