/*
 * Runs MdlBloatMerge on small files written for each test and checks the tables it returns:
 * sequences sorted by id, their markers, and the names of the animation files the sequences came
 * from. A test puts animation files into the archive or on disk, hands the merge a model skeleton
 * and a packed list, then decodes the result into Seq rows and name strings. Skipped files and
 * refused merges show up as log lines, which are shared state, so cases that count them clear the
 * lines and flush the throttle first. The last test writes a merged result back into a model file
 * and loads it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Base/Services/SvcRiff.h"
#include "Engine/Model/Private/MdlBytes.h"
#include "Engine/Model/Private/MdlDecomp.h"
#include "MdlFileFixture.h"

namespace {

using SkelDesc = ModelWriteSkeletonDesc;

// The table of unusable files further down counts its own ids up from 0x5101, so it never
// overwrites these three.
constexpr u32 MODEL_ID = 0x5000;
constexpr u32 ANIM_A = 0x5001;
constexpr u32 ANIM_B = 0x5002;

// One row of the merged sequence table, decoded for comparison. The marker range is half open: 2-4
// means markers 2 and 3, and 4-4 means none. Skeleton 0 is the model itself and 1 the first merged
// animation file. The byte fields are widened to u32 so that they print as numbers and not as
// characters.
struct Seq {
    u32 skeleton, id, start, end, firstMarker, endMarker;
    bool operator==(const Seq&) const = default;
};

// Lets gtest print readable rows when a comparison of sequence tables fails.
std::ostream& operator<<(std::ostream& os, const Seq& s) {
    return os << "{skeleton " << s.skeleton << ", id " << s.id << ", " << s.start << "-" << s.end << ", markers "
              << s.firstMarker << "-" << s.endMarker << "}";
}

// The figure's skeleton with only the given sequences and markers.
SkelDesc AnimWith(std::vector<SkelDesc::Sequence> sequences, std::vector<SkelDesc::Marker> markers = {}) {
    // Starting from the Anim kind keeps the node count and both signatures equal to the
    // character's, which the merge demands before it takes a file.
    SkelDesc d = ModelWriteSkeletonDescOf(ModelWriteKind::Anim);
    d.sequences = std::move(sequences);
    d.markers = std::move(markers);
    return d;
}

// Each sequence made here lasts 50000 units, so a start of 100000 gives 100000-150000. The start
// is what tells apart two sequences with the same id.
SkelDesc::Sequence Sequence(u32 id, u32 start, u8 firstMarker = 0, u8 endMarker = 0) {
    return {0, id, start, start + 50000, firstMarker, endMarker, 0, 0.0f};
}

// The character, its own sequences 10, 20 and 30 (two markers on 30).
SkelDesc Model() {
    return ModelWriteSkeletonDescOf(ModelWriteKind::Character);
}

class MdlBloatTest : public MdlFileFixture {
protected:
    // The tests count exact log lines, so a line or a throttle state left by an earlier test would
    // change their result.
    void SetUp() override {
        MdlFileFixture::SetUp();
        LogThrottleFlush();
        Lines().clear();
    }

public:  // the case tables' functions put files through these
    using MdlFileFixture::PutStream;

    // An animation file in the archive: its skeleton as stream 2, its own list as stream 0.
    void PutAnim(u32 fileId, const SkelDesc& skeleton, const std::vector<std::u16string>& list = {}) {
        PutStream(fileId, MODEL_STREAM_EXPANDED,
                  ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_SKELETON, ModelWriteSkeletonBytes(skeleton)}}));
        // The list stream is put even when the list is empty, so an archive animation file here
        // has both streams.
        PutStream(fileId, MODEL_STREAM_PACKED, ModelWriteAnimList(list));
    }
    // An animation file on disk: one chunk file holds its skeleton and its list.
    static void PutPlainAnim(const std::u16string& path, const SkelDesc& skeleton,
                             const std::vector<std::u16string>& list = {}) {
        // The 1 written ahead of the strings is the list's version; a list of version 2 is not
        // accepted, as a later test checks.
        ModelWriteBytes listChunk;
        listChunk.U32(1);
        listChunk.Append(ModelWriteStringList(list));
        PutPlain(path, ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_SKELETON, ModelWriteSkeletonBytes(skeleton)},
                                                         {MODEL_CHUNK_PACKED_ANIM_FILES, listChunk.out}}));
    }
    // Returns through `out` because ASSERT_TRUE needs a void function. A failed assert leaves only
    // this function, so the caller goes on with an untouched result.
    static void Merge(const std::u16string& fileName, const SkelDesc& model, const std::vector<u8>& packed,
                      MdlBloatMergeResult* out) {
        const std::vector<u8> skeleton = ModelWriteSkeletonBytes(model);
        // The chunk file is opened without a copy of the bytes, so `packed` has to outlive the
        // handle, which is closed before returning.
        HRiff riff = RiffOpen(RIFF_FLAG_NO_COPY, (u32)packed.size(), packed.data());
        ASSERT_TRUE(riff);
        MdlBloatMerge(fileName.c_str(), riff, skeleton.data(), skeleton.size(), out);
        HandleClose(riff);
    }
    // Merges under the archive name of MODEL_ID. The test for lists that lead back to the model
    // relies on exactly this name.
    void MergeListed(const std::vector<std::u16string>& list, MdlBloatMergeResult* out,
                     const SkelDesc& model = Model()) {
        Merge(IdName(MODEL_ID), model, ModelWriteAnimList(list), out);
    }

    // Decodes the packed records: ids and times are little-endian dwords, while the skeleton index
    // and marker bounds are single bytes. That width is why the merge has limits of 255.
    static std::vector<Seq> Sequences(const MdlBloatMergeResult& r) {
        std::vector<Seq> out;
        EXPECT_EQ(r.sequences.Count(), r.sequenceCount * MODEL_SKEL_SEQUENCE_BYTES);
        for (u32 i = 0; i < r.sequenceCount; ++i) {
            const u8* s = r.sequences.Ptr() + (size_t)i * MODEL_SKEL_SEQUENCE_BYTES;
            out.push_back({s[MODEL_SKEL_SEQ_OFS_SKELETON], MdlLe32(s + MODEL_SKEL_SEQ_OFS_ID),
                           MdlLe32(s + MODEL_SKEL_SEQ_OFS_START), MdlLe32(s + MODEL_SKEL_SEQ_OFS_END),
                           s[MODEL_SKEL_SEQ_OFS_FIRST_MARKER], s[MODEL_SKEL_SEQ_OFS_END_MARKER]});
        }
        return out;
    }
    // The names lie one after another, each with its terminator, so the step is the length plus
    // one: u"anims/a.mdl" has 11 characters and the next name starts at 12. The result also checks
    // nameCount against the names really found.
    static std::vector<std::u16string> Names(const MdlBloatMergeResult& r) {
        std::vector<std::u16string> out;
        for (u32 at = 0; at < r.names.Count(); at += (u32)out.back().size() + 1)
            out.push_back(r.names.Ptr() + at);
        EXPECT_EQ(out.size(), r.nameCount);
        return out;
    }
    // Leaves `failed` to the caller, because an empty result follows both from a list with nothing
    // to merge and from a merge that broke a limit.
    static void ExpectNothingMerged(const MdlBloatMergeResult& r) {
        EXPECT_FALSE(r.merged);
        EXPECT_EQ(r.sequenceCount, 0u);
        EXPECT_EQ(r.markerCount, 0u);
        EXPECT_EQ(r.nameCount, 0u);
        EXPECT_EQ(r.names.Count(), 0u);
    }
};

// Id 7 is in both files: the model's row starts at 900000 and the animation file's at 0, so the
// expected start shows which one was kept.
TEST_F(MdlBloatTest, SequencesOfBothFilesAreSortedAndTheModelKeepsAnIdBothHave) {
    SkelDesc model = Model();
    // Put at the front, so idle and walk move to indices 1 and 2, which the expected rows below
    // use.
    model.sequences.insert(model.sequences.begin(), Sequence(7, 900000));
    PutAnim(ANIM_A, AnimWith({Sequence(7, 0), Sequence(25, 100000, 0, 2), Sequence(40, 200000)},
                             {{120000, 5}, {130000, 6}}));
    MdlBloatMergeResult r;
    MergeListed({IdName(ANIM_A)}, &r, model);
    ASSERT_TRUE(r.merged);
    EXPECT_FALSE(r.failed);
    const SkelDesc::Sequence& wave = model.sequences.back();
    const std::vector<Seq> expected = {
        {0, 7, 900000, 950000, 0, 0},
        {0, MODEL_WRITE_SEQ_IDLE, model.sequences[1].start, model.sequences[1].end, 0, 0},
        {0, MODEL_WRITE_SEQ_WALK, model.sequences[2].start, model.sequences[2].end, 0, 0},
        {1, 25, 100000, 150000, 0, 2},
        {0, MODEL_WRITE_SEQ_WAVE, wave.start, wave.end, 2, 4},
        {1, 40, 200000, 250000, 4, 4},
    };
    // Marker ranges are renumbered in sorted order. Sequence 25 brings two markers and gets 0-2,
    // so the wave's own 0-2 becomes 2-4, and 40, which has none, gets the empty range 4-4.
    EXPECT_EQ(Sequences(r), expected);
    // The markers follow their sequences: the animation file's, then the wave's.
    ASSERT_EQ(r.markerCount, 4u);
    const std::vector<u32> times(r.markerTimes.Ptr(), r.markerTimes.Ptr() + 4);
    const std::vector<u8> keys(r.markerKeys.Ptr(), r.markerKeys.Ptr() + 4);
    EXPECT_EQ(times, (std::vector<u32>{120000, 130000, model.markers[0].time, model.markers[1].time}));
    EXPECT_EQ(keys, (std::vector<u8>{5, 6, model.markers[0].key, model.markers[1].key}));
    EXPECT_EQ(Names(r), (std::vector<std::u16string>{IdName(ANIM_A)}));
    // The walk's loop offset and speed came along unchanged.
    const u8* walk = r.sequences.Ptr() + 2 * MODEL_SKEL_SEQUENCE_BYTES;
    // Row 2 is the walk because the sorted ids begin 7, 10, 20. Seq does not carry these two
    // fields, so they are read from the raw record.
    EXPECT_EQ(MdlLe32(walk + MODEL_SKEL_SEQ_OFS_LOOP_OFFSET), model.sequences[2].loopOffset);
    EXPECT_EQ(MdlLeFloat(walk + MODEL_SKEL_SEQ_OFS_VALUE), model.sequences[2].value);
}

// A repeated file is no cycle: it gets a new index for each listing, even where all its sequences
// are hidden by an earlier file with the same ids.
TEST_F(MdlBloatTest, AFileListedTwiceIsMergedTwiceUnderTwoIndices) {
    // The model lists A and B; B lists A again.
    PutAnim(ANIM_A, AnimWith({Sequence(40, 0)}));
    PutAnim(ANIM_B, AnimWith({Sequence(40, 100000), Sequence(50, 200000)}), {IdName(ANIM_A)});
    MdlBloatMergeResult r;
    MergeListed({IdName(ANIM_A), IdName(ANIM_B)}, &r);
    ASSERT_TRUE(r.merged);
    EXPECT_EQ(Names(r), (std::vector<std::u16string>{IdName(ANIM_A), IdName(ANIM_B), IdName(ANIM_A)}));
    std::vector<Seq> seqs = Sequences(r);
    ASSERT_EQ(seqs.size(), 5u);
    // 40 from the first A (B's and the second A's are hidden), 50 from B.
    EXPECT_EQ(seqs[3], (Seq{1, 40, 0, 50000, 2, 2}));
    EXPECT_EQ(seqs[4], (Seq{2, 50, 200000, 250000, 2, 2}));
}

// Each case lists an unusable file ahead of a good one. The bad file must log its own reason once
// and leave no name, sequence or index behind.
TEST_F(MdlBloatTest, FilesThatDoNotBelongAreSkippedWithTheirReason) {
    // Each case puts its file under its own id.
    using Put = void (*)(MdlBloatTest*, u32 fileId);
    const struct {
        const char* name;
        Put put;
        const char* line;
    } cases[] = {
        {"node count",
         [](MdlBloatTest* t, u32 id) {
             SkelDesc d = AnimWith({Sequence(40, 0)});
             // One node fewer than the model has; the file is otherwise well formed, so only the
             // comparison of counts can turn it down.
             d.nodes.pop_back();
             t->PutAnim(id, d);
         },
         "MdlBloat: Animation counts differ"},
        {"model signature",
         [](MdlBloatTest* t, u32 id) {
             SkelDesc d = AnimWith({Sequence(40, 0)});
             d.modelSignature ^= 1;
             t->PutAnim(id, d);
         },
         "MdlBloat: Model signatures differ"},
        {"visibility signature",
         [](MdlBloatTest* t, u32 id) {
             SkelDesc d = AnimWith({Sequence(40, 0)});
             d.visSignature ^= 1;
             t->PutAnim(id, d);
         },
         "MdlBloat: Vis signatures differ"},
        {"no expanded stream",
         [](MdlBloatTest* t, u32 id) { t->PutStream(id, MODEL_STREAM_PACKED, ModelWriteAnimList({})); },
         "MdlBloat: unable to find anim file 0x"},
        {"not a chunk file",
         [](MdlBloatTest* t, u32 id) { t->PutStream(id, MODEL_STREAM_EXPANDED, {1, 2, 3, 4, 5, 6}); },
         "failed to create riff"},
        {"bytes after the skeleton",
         [](MdlBloatTest* t, u32 id) {
             std::vector<u8> skeleton = ModelWriteSkeletonBytes(AnimWith({Sequence(40, 0)}));
             // The skeleton itself is complete. A single byte left over in the chunk is enough to
             // refuse the file.
             skeleton.push_back(0);
             t->PutStream(id, MODEL_STREAM_EXPANDED,
                          ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_SKELETON, skeleton}}));
         },
         "MdlBloat: Parse error"},
        {"visibility track of 65538 keys",
         [](MdlBloatTest* t, u32 id) {
             SkelDesc d = AnimWith({Sequence(40, 0)});
             d.visTracks = {{0, 0, {1, 2}}};
             std::vector<u8> skeleton = ModelWriteSkeletonBytes(d);
             // The track's key count, after the header, the cylinders and the nodes.
             size_t at = MODEL_SKEL_HEADER_BYTES + d.cylinders.size() * MODEL_SKEL_CYLINDER_BYTES;
             at += d.nodes.size() * MODEL_SKEL_NODE_HEADER_BYTES;
             for (const SkelDesc::Node& n : d.nodes)
                 at += 6 + 16 * n.translation.times.size() + 20 * n.rotation.times.size() +
                       16 * n.scale.times.size();
             ASSERT_EQ(MdlLe32(skeleton.data() + at + 4), 2u);
             // Sets the third byte of the little-endian count, turning 2 into 0x10002, or 65538.
             // Cut to 16 bits that would be 2 again, the number of keys really stored, so a reader
             // that narrows the count too early would accept the file.
             skeleton[at + 6] = 1;
             t->PutStream(id, MODEL_STREAM_EXPANDED,
                          ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_SKELETON, skeleton}}));
         },
         "PartialSkeleton decomp error"},
    };
    PutAnim(ANIM_B, AnimWith({Sequence(40, 0)}));
    // A new id per case keeps streams of one case out of the next; "no expanded stream" depends on
    // an id that never had one.
    u32 id = 0x5100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lines().clear();
        LogThrottleFlush();
        c.put(this, ++id);
        // The good file after the bad one is still merged, as the first animation file.
        MdlBloatMergeResult r;
        MergeListed({IdName(id), IdName(ANIM_B)}, &r);
        EXPECT_EQ(CountLines(c.line), 1u);
        EXPECT_EQ(CountLines("failed to combine skeleton 0x"), 1u);
        EXPECT_EQ(Names(r), (std::vector<std::u16string>{IdName(ANIM_B)}));
        ASSERT_EQ(r.sequenceCount, 4u);
        // Index 1, not 2: a skipped file uses up no index. The markers are 2-2 because the wave
        // before it took 0-2.
        EXPECT_EQ(Sequences(r)[3], (Seq{1, 40, 0, 50000, 2, 2}));
    }
    // A path in an archive file's list has no folder to be read from.
    Lines().clear();
    MdlBloatMergeResult r;
    MergeListed({u"anims/a.mdl", IdName(ANIM_B)}, &r);
    EXPECT_EQ(CountLines("is neither an archive file nor a relative path"), 1u);
    EXPECT_EQ(Names(r), (std::vector<std::u16string>{IdName(ANIM_B)}));
}

TEST_F(MdlBloatTest, ListsWithoutAnAcceptedFileMergeNothing) {
    // The file exists and would merge, so in the "version 2" case only the list's version stands
    // in the way.
    PutAnim(ANIM_A, AnimWith({Sequence(40, 0)}));
    const struct {
        const char* name;
        std::vector<u8> packed;
    } cases[] = {
        {"version 2", ModelWriteAnimList({IdName(ANIM_A)}, 2)},
        {"no list", ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_PACKED_CAMERAS, ModelWriteDwords({1, 0})}})},
        {"empty list", ModelWriteAnimList({})},
        {"a name without its end", [] {
             // The twelve bytes are cut to ten, so the unit 0x0041 stays with no zero unit after
             // it. The reader has to stop at the chunk's end.
             std::vector<u8> list = ModelWriteDwords({1, 1, 0x0041});  // "A" and half its terminator
             list.resize(list.size() - 2);
             return ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_PACKED_ANIM_FILES, list}});
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MdlBloatMergeResult r;
        Merge(IdName(MODEL_ID), Model(), c.packed, &r);
        ExpectNothingMerged(r);
        EXPECT_FALSE(r.failed);
    }
    // The lines are not cleared between cases, so this covers the whole table: a list that is not
    // accepted is ignored silently.
    EXPECT_TRUE(Lines().empty());
}

// Only the looping entry is dropped. The file that lists it stays merged, and so does the model's
// own data.
TEST_F(MdlBloatTest, AListThatLeadsBackToAFileBeingMergedIsRefused) {
    const struct {
        const char* name;
        u32 listedByA;
    } cases[] = {{"back to the model", MODEL_ID}, {"to itself", ANIM_A}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lines().clear();
        LogThrottleFlush();
        PutAnim(ANIM_A, AnimWith({Sequence(40, 0)}), {IdName(c.listedByA)});
        MdlBloatMergeResult r;
        MergeListed({IdName(ANIM_A)}, &r);
        EXPECT_TRUE(r.merged);
        EXPECT_EQ(Names(r), (std::vector<std::u16string>{IdName(ANIM_A)}));
        EXPECT_EQ(CountLines("is already being merged"), 1u);
    }
}

// Going over a limit fails the whole merge, unlike an unusable file, which is only skipped. The
// cases stand on both sides of each limit: 2 + 253 markers pass and 2 + 254 do not.
TEST_F(MdlBloatTest, TablesThatBytesCannotIndexFailTheMerge) {
    // The character's wave carries two markers: 253 more make 255, 254 too many.
    auto markers = [](u32 n) {
        std::vector<SkelDesc::Marker> m;
        for (u32 i = 0; i < n; ++i)
            m.push_back({1000 * i, (u8)i});
        return m;
    };
    const struct {
        const char* name;
        SkelDesc anim;
        // How often the same file is listed. Each listing takes an index, so one small file is
        // enough to reach 255 and 256.
        u32 listings;
        const char* line;  // null: merged
    } cases[] = {
        {"255 markers", AnimWith({Sequence(40, 0, 0, 253)}, markers(253)), 1, nullptr},
        {"256 markers", AnimWith({Sequence(40, 0, 0, 254)}, markers(254)), 1, "more than 255"},
        {"sequence id 0", AnimWith({Sequence(0, 0)}), 1, "sequence id 0"},
        {"255 animation files", AnimWith({Sequence(40, 0)}), 255, nullptr},
        {"256 animation files", AnimWith({Sequence(40, 0)}), 256, "more than 255 animation files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lines().clear();
        LogThrottleFlush();
        PutAnim(ANIM_A, c.anim);
        MdlBloatMergeResult r;
        MergeListed(std::vector<std::u16string>(c.listings, IdName(ANIM_A)), &r);
        EXPECT_EQ(r.failed, c.line != nullptr);
        if (c.line) {
            ExpectNothingMerged(r);
            EXPECT_EQ(CountLines(c.line), 1u);
        } else {
            EXPECT_TRUE(r.merged);
            EXPECT_EQ(r.nameCount, c.listings);
            EXPECT_LE(r.markerCount, 255u);
            // Id 40 sorts last, so the end of its marker range must equal the total: 255 in the
            // marker case, and 2 where only the wave has markers.
            EXPECT_EQ(Sequences(r).back().endMarker, r.markerCount);
        }
    }
}

// The file's ids run from 1000 to 66534. With the character's three that makes 65538 rows, so the
// last three after sorting are cut and 66531 is the highest id left. The merge still succeeds.
TEST_F(MdlBloatTest, MoreThan65535SequencesAreCutAfterSorting) {
    std::vector<SkelDesc::Sequence> many;
    for (u32 i = 0; i < 65535; ++i)
        many.push_back(Sequence(1000 + i, 0));
    PutAnim(ANIM_A, AnimWith(many));
    MdlBloatMergeResult r;
    MergeListed({IdName(ANIM_A)}, &r);
    ASSERT_TRUE(r.merged);
    EXPECT_EQ(CountLines("skeleton exceeds maximum sequences after combination"), 1u);
    const std::vector<Seq> seqs = Sequences(r);
    ASSERT_EQ(seqs.size(), 65535u);
    EXPECT_EQ(seqs[2].id, MODEL_WRITE_SEQ_WAVE);
    EXPECT_EQ(seqs.back().id, 1000u + 65531);
}

TEST_F(MdlBloatTest, PathsAreReadFromTheListingFilesFolderAndNamedFromTheModels) {
    PutPlainAnim(u"/data/m/anims/a.mdl", AnimWith({Sequence(40, 0)}), {u"b.mdl", u"/data/m/c.mdl"});
    PutPlainAnim(u"/data/m/anims/b.mdl", AnimWith({Sequence(50, 0)}));
    // This file exists, so it is refused for its absolute path and not because it cannot be found.
    PutPlainAnim(u"/data/m/c.mdl", AnimWith({Sequence(60, 0)}));
    MdlBloatMergeResult r;
    Merge(u"/data/m/char.mdl", Model(), ModelWriteAnimList({u"anims/a.mdl", u"missing.mdl"}), &r);
    ASSERT_TRUE(r.merged);
    // The file a.mdl lists b.mdl from its own folder, which gives /data/m/anims/b.mdl; the stored
    // name is relative to the model's folder, hence anims/b.mdl.
    EXPECT_EQ(Names(r), (std::vector<std::u16string>{u"anims/a.mdl", u"anims/b.mdl"}));
    EXPECT_EQ(Sequences(r)[4], (Seq{2, 50, 0, 50000, 2, 2}));
    EXPECT_EQ(CountLines("MdlBloat: unable to find anim file /data/m/missing.mdl"), 1u);
    EXPECT_EQ(CountLines("is neither an archive file nor a relative path"), 1u);  // the absolute one
}

// The merged tables in the model's skeleton and the names as 4008: the
// loader takes the animation file as the skeleton behind index 1.
TEST_F(MdlBloatTest, TheMergedModelLoadsWithItsAnimationFile) {
    PutAnim(ANIM_A, AnimWith({Sequence(25, 100000, 0, 2)}, {{120000, 5}, {130000, 6}}));
    MdlBloatMergeResult r;
    MergeListed({IdName(ANIM_A)}, &r);
    ASSERT_TRUE(r.merged);
    SkelDesc model = Model();
    model.sequences.clear();
    // Seq has no loop offset or value, so both are written as zero; nothing below looks at them.
    for (const Seq& q : Sequences(r))
        model.sequences.push_back({(u8)q.skeleton, q.id, q.start, q.end, (u8)q.firstMarker, (u8)q.endMarker, 0, 0.0f});
    model.markers.clear();
    for (u32 m = 0; m < r.markerCount; ++m)
        model.markers.push_back({r.markerTimes[m], r.markerKeys[m]});
    const ModelWriteKind kind = ModelWriteKind::Character;
    const std::vector<u8> file = ModelWriteRiff(
        MODEL_RIFF_TYPE, {{MODEL_CHUNK_GEOMETRY, ModelWriteGeometry(kind)},
                          {MODEL_CHUNK_SKELETON, ModelWriteSkeletonBytes(model)},
                          {MODEL_CHUNK_TEXTURE_NAMES, ModelWriteStringList(ModelWriteTextureNames(kind))},
                          {MODEL_CHUNK_SOUND_NAMES, ModelWriteStringList(ModelWriteSoundNames(kind))},
                          {MODEL_CHUNK_ANIM_FILES, ModelWriteStringList(Names(r))}});
    PutStream(MODEL_ID, MODEL_STREAM_EXPANDED, file);

    CModelSkeleton* skeleton = nullptr;
    ModelFileLoad(IdName(MODEL_ID).c_str(), nullptr, &skeleton, nullptr);
    ASSERT_TRUE(skeleton);
    EXPECT_EQ(CountLines("Model:"), 0u);
    ASSERT_EQ(skeleton->m_lineageCount, 1u);
    const MdlSkeletonData& d = skeleton->m_data;
    ASSERT_EQ(d.seqCount, 4u);
    // The sorted ids are 10, 20, 25 and 30, which puts the lent sequence at index 2.
    const MdlSequence& lent = d.sequences[2];
    EXPECT_EQ(lent.id, 25u);
    EXPECT_EQ(lent.skeletonIndex, 1u);
    ASSERT_EQ(lent.markerCount, 2u);
    // The loader turns times into seconds at 100000 units each, so the marker at 130000 becomes
    // 1.3.
    EXPECT_FLOAT_EQ(lent.markers[1].time, 1.3f);
    EXPECT_EQ(d.sequences[3].markerCount, 2u);  // the wave's own, after the lent ones
    EXPECT_EQ(d.sequences[3].markers, d.markers + 2);
}

}  // namespace
