// The model update of a crowd: 500 instances of the writer's character, each
// walking at its own phase on a grid, put through one ModelFrameUpdate and a
// ModelUpdate each with a draw queue on the null device (the tests' recording
// back end; nothing is drawn), against a plain Eigen evaluation of the same
// bone tracks for the same 500 phases (interval search, lerp of translations,
// nlerp of quaternions, Affine3f products along the pop counts).
//
// The walkers are the character's body and head: the reference does only
// the pose, and the update also runs the clock, the sequence advance with
// its sound windows, the fade and the queue, and hands every bone to the
// graphics model. The Dressed runs take the whole character, whose cape,
// ribbon, sparks and light the update simulates too, against the same
// reference: that ratio says what the effects cost, not the animation. Before the runs the two
// are checked against each other: after a step of both, every instance's
// slot time and bone matrices must agree. The Pose runs set the module's
// pose alone (MdlAnimPoseMatrices, after the same time step) against the
// same reference, to tell the pose from the rest of the update.
#include <benchmark/benchmark.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlProp.h"
#include "BenchRatio.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlAnim.h"
#include "Engine/Model/Private/MdlApi.h"
#include "Engine/Model/Private/MdlModel.h"
#include "Engine/Model/Private/MdlSeq.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Fakes/FakeArchive.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace {

constexpr u32 COUNT = 500;
constexpr u32 ROW = 25;  // instances a grid row
constexpr float SPACING = 100.0f;
constexpr float STEP_SECONDS = 1.0f / 60;
constexpr const wchar* BARE_NAME = u"/bench/walker.mdl";
constexpr const wchar* DRESSED_NAME = u"/bench/dressed.mdl";

// --- the reference ---

struct RefBone {
    Eigen::Vector3f pivot;
    u32 pop;
    bool slot;  // has a transform slot
    MdlTrack translation, rotation, scale;
};

struct RefWalker {
    i32 time;
    Eigen::Affine3f world;
};

struct Reference {
    std::vector<RefBone> bones;
    i32 start = 0, end = 0, loopStart = 0;
    std::vector<RefWalker> walkers;
    std::vector<Eigen::Affine3f, Eigen::aligned_allocator<Eigen::Affine3f>> out;  // bones of every walker
    u32 slots = 0;

    // Interval and fraction of t among the times; false without keys.
    static bool Interval(const MdlTrack& track, i32 t, u32* lo, float* f) {
        if (!track.count)
            return false;
        const u32* times = track.times;
        const u32 n = track.count;
        if (t <= (i64)times[0]) {
            *lo = 0;
            *f = 0;
        } else if (t >= (i64)times[n - 1]) {
            *lo = n - 2;
            *f = 1;
        } else {
            *lo = (u32)(std::upper_bound(times, times + n, (u32)t) - times) - 1;
            *f = (float)(t - (i64)times[*lo]) / (float)(times[*lo + 1] - times[*lo]);
        }
        return true;
    }
    static bool Lerp3(const MdlTrack& track, i32 t, Eigen::Vector3f* v) {
        u32 lo;
        float f;
        if (!Interval(track, t, &lo, &f))
            return false;
        const Eigen::Map<const Eigen::Vector3f> a(track.values + 3 * lo), b(track.values + 3 * lo + 3);
        *v = a + f * (b - a);
        return true;
    }
    // The rotation as the module's rows hold it: the transpose of Eigen's
    // matrix of (x, y, z, w), which is the matrix of its conjugate.
    static bool Nlerp(const MdlTrack& track, i32 t, Eigen::Matrix3f* r) {
        u32 lo;
        float f;
        if (!Interval(track, t, &lo, &f))
            return false;
        const Eigen::Map<const Eigen::Vector4f> a(track.values + 4 * lo), b(track.values + 4 * lo + 4);
        const Eigen::Vector4f q = ((1 - f) * a + (a.dot(b) >= 0 ? f : -f) * b).normalized();
        *r = Eigen::Quaternionf(q[3], -q[0], -q[1], -q[2]).toRotationMatrix();
        return true;
    }

    // The walk's time after units, wrapping to the loop's start.
    i32 Next(i32 time, i32 units) const {
        const i64 t = (i64)time + units;
        return (i32)(t >= end ? loopStart + (t - loopStart) % (end - loopStart) : t);
    }
    void Step(i32 units) {
        for (RefWalker& w : walkers)
            w.time = Next(w.time, units);
    }

    void Pose() {
        Eigen::Affine3f saves[16];
        Eigen::Affine3f* o = out.data();
        for (const RefWalker& w : walkers) {
            u32 depth = 0;
            Eigen::Affine3f m = w.world;
            for (const RefBone& bone : bones) {
                saves[depth++] = m;
                depth -= bone.pop;
                m = saves[depth - 1];
                Eigen::Vector3f p = bone.pivot, v;
                if (Lerp3(bone.translation, w.time, &v))
                    p += v;
                Eigen::Affine3f local = Eigen::Affine3f::Identity();
                Eigen::Matrix3f r;
                if (Nlerp(bone.rotation, w.time, &r))
                    local.linear() = r;
                local.translation() = p;
                m = m * local;
                if (Lerp3(bone.scale, w.time, &v))
                    m = m * Eigen::Scaling(v);
                m = m * Eigen::Translation3f(-bone.pivot);
                if (bone.slot)
                    *o++ = m;
            }
        }
    }
};

// --- the module's side ---

// The archive, property context and null device that both crowds share.
struct Stage {
    HArchive archive = nullptr;
    PropContext* prop = nullptr;
    HGrDevice device = nullptr;

    bool Make() {
        FakeArchiveReset();
        archive = FileArchiveOpen(u"/bench/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        FileArchiveSetDefault(archive);
        prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(prop);
        constexpr ModelWriteKind CHARACTER = ModelWriteKind::Character;
        // The walker's skeleton: the bones, the hand and the sequences.
        ModelWriteSkeletonDesc walker = ModelWriteSkeletonDescOf(CHARACTER);
        walker.texAnims.clear();
        walker.colorTracks.clear();
        walker.soundEffects.clear();
        walker.soundFiles.clear();
        walker.events.clear();
        std::vector<u8> bytes = ModelWriteRiff(
            MODEL_RIFF_TYPE, {{MODEL_CHUNK_GEOMETRY, ModelWriteCharacterGeometryBare()},
                              {MODEL_CHUNK_SKELETON, ModelWriteSkeletonBytes(walker)},
                              {MODEL_CHUNK_TEXTURE_NAMES, ModelWriteStringList(ModelWriteTextureNames(CHARACTER))},
                              {MODEL_CHUNK_SOUND_NAMES, ModelWriteStringList(ModelWriteSoundNames(CHARACTER))}});
        FakeStandalonePut(BARE_NAME, std::string(bytes.begin(), bytes.end()));
        bytes = ModelWriteFile(ModelWriteKind::Character);
        FakeStandalonePut(DRESSED_NAME, std::string(bytes.begin(), bytes.end()));
        ModelSetRetainUnused(1);
        device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        if (!archive || !device) {
            std::fprintf(stderr, "no archive or null device\n");
            return false;
        }
        return true;
    }

    void Free() {
        ModelSetRetainUnused(0);
        ModelShutdown();
        if (device)
            HandleClose(device);
        PropContextSet(nullptr);
        PropContextDestroy(prop);
        FileArchiveSetDefault(nullptr);
        if (archive)
            HandleClose(archive);
        FakeArchiveReset();
    }
};

struct Crowd {
    std::vector<HModel> handles;
    TGrowArray<HGrModel> queue;
    Reference ref;
    std::vector<GrMatrix> bases;  // the walkers' world matrices, for the pose alone
    TGrowArray<GrMatrix> bones;

    bool Make(const wchar* fileName) {
        for (u32 i = 0; i < COUNT; ++i) {
            const Vec3 at = {(float)(i % ROW) * SPACING, (float)(i / ROW) * SPACING, 0};
            HModel handle = ModelCreateAt(fileName, &at);
            if (!handle) {
                std::fprintf(stderr, "walker %u not created\n", i);
                return false;
            }
            handles.push_back(handle);
            CModel* model = MdlGetModel(handle);
            if (!(model->flagsA & MODEL_INST_FLAG_LOADED)) {
                std::fprintf(stderr, "walker %u not loaded\n", i);
                return false;
            }
            const float a = 0.37f * (float)i;
            const Vec3 forward = {std::sin(a), std::cos(a), 0}, up = {0, 0, -1};
            ModelSetPosition(handle, &at, &forward, &up);
            ModelPlaySequence(handle, MODEL_WRITE_SEQ_WALK, MDL_SEQ_PLAY_CUT);
            const MdlSequence* walk = model->current.sequence;
            if (!walk || walk->id != MODEL_WRITE_SEQ_WALK || !walk->loopOffset) {
                std::fprintf(stderr, "walker %u does not walk\n", i);
                return false;
            }
            // Phases spread over the loop.
            const u32 loopStart = walk->start + walk->loopOffset, loopLength = walk->end - loopStart;
            model->current.time = (i32)(loopStart + (u64)loopLength * i / COUNT);
        }
        return MakeReference();
    }

    bool MakeReference() {
        const CModel* first = MdlGetModel(handles[0]);
        const MdlSkeletonData& skel = first->m_skel->m_data;
        if (skel.nodeCount >= 16)
            return false;
        for (u32 i = 0; i < skel.nodeCount; ++i) {
            const MdlNode& n = skel.nodes[i];
            const bool slot = !(n.flags & MODEL_NODE_FLAG_NO_TRANSFORM);
            ref.bones.push_back({{n.pivot[0], n.pivot[1], n.pivot[2]}, n.flags & MODEL_NODE_POP_MASK, slot,
                                 n.translation, n.rotation, n.scale});
            ref.slots += slot;
        }
        const MdlSequence* walk = first->current.sequence;
        ref.start = (i32)walk->start;
        ref.end = (i32)walk->end;
        ref.loopStart = (i32)(walk->start + walk->loopOffset);
        for (HModel handle : handles) {
            const CModel* model = MdlGetModel(handle);
            float rows[3][4];
            MdlAnimEvaluateWorld(model, rows);
            Eigen::Affine3f world = Eigen::Affine3f::Identity();
            for (u32 r = 0; r < 3; ++r)
                for (u32 c = 0; c < 4; ++c)
                    world.matrix()(r, c) = rows[r][c];
            ref.walkers.push_back({model->current.time, world});
            bases.emplace_back();
            bases.back().SetRows(rows[0], rows[1], rows[2]);
        }
        ref.out.resize((size_t)COUNT * ref.slots);
        return true;
    }

    void Update() {
        queue.SetCount(0);
        ModelFrameUpdate(STEP_SECONDS);
        for (HModel handle : handles)
            ModelUpdate(handle, STEP_SECONDS, &queue, 0);
    }

    // The module's pose of every walker without the rest of the update: the
    // same work as the reference's, plus the action point and its effects.
    void Pose() {
        const i32 units = MdlSecondsToUnits(STEP_SECONDS);
        for (u32 i = 0; i < COUNT; ++i) {
            CModel* model = MdlGetModel(handles[i]);
            model->current.time = ref.Next(model->current.time, units);
            MdlAnimPoseMatrices(model, 0, bases[i], &bones);
        }
    }

    void Free() {
        for (HModel handle : handles)
            HandleClose(handle);
        handles.clear();
    }

    // One step of both, then the slot times and every bone compared.
    bool Check() {
        Update();
        ref.Step(MdlSecondsToUnits(STEP_SECONDS));
        ref.Pose();
        double worst = 0;
        u32 queued = queue.Count();
        for (u32 i = 0; i < COUNT; ++i) {
            CModel* model = MdlGetModel(handles[i]);
            if (model->current.time != ref.walkers[i].time) {
                std::fprintf(stderr, "walker %u is at %d, the reference at %d\n", i, model->current.time,
                             ref.walkers[i].time);
                return false;
            }
            if (!MdlAnimPoseMatrices(model, 0, bases[i], &bones) || bones.Count() != ref.slots)
                return false;
            for (u32 b = 0; b < ref.slots; ++b)
                for (u32 r = 0; r < 3; ++r)
                    for (u32 c = 0; c < 4; ++c) {
                        const double want = ref.out[(size_t)i * ref.slots + b].matrix()(r, c);
                        worst = std::max(worst, std::fabs(bones[b].m[r][c] - want) / std::max(1.0, std::fabs(want)));
                    }
        }
        std::printf("%u walkers of %u bones; %u graphics models queued a frame; largest bone difference %.2g\n",
                    COUNT, ref.slots, queued, worst);
        return worst < 1e-4 && queued >= COUNT;
    }
};

Crowd* s_crowd;

void RunModel(benchmark::State& state, Crowd* crowd) {
    for (auto _ : state) {
        crowd->Update();
        benchmark::DoNotOptimize(crowd->queue.Ptr());
    }
    state.SetItemsProcessed((i64)state.iterations() * COUNT);
}

void RunModelPose(benchmark::State& state) {
    for (auto _ : state) {
        s_crowd->Pose();
        benchmark::DoNotOptimize(s_crowd->bones.Ptr());
    }
    state.SetItemsProcessed((i64)state.iterations() * COUNT);
}

void RunEigen(benchmark::State& state) {
    const i32 units = MdlSecondsToUnits(STEP_SECONDS);
    for (auto _ : state) {
        s_crowd->ref.Step(units);
        s_crowd->ref.Pose();
        benchmark::DoNotOptimize(s_crowd->ref.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed((i64)state.iterations() * COUNT);
}

}  // namespace

int main(int argc, char** argv) {
    GrStaticInit();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Stage stage;
    Crowd crowd, dressed;
    s_crowd = &crowd;
    int result = 0;
    if (!stage.Make() || !crowd.Make(BARE_NAME) || !dressed.Make(DRESSED_NAME)) {
        std::fprintf(stderr, "the walkers could not be made\n");
        result = 1;
    } else if (!crowd.Check() || !dressed.Check()) {
        std::fprintf(stderr, "the update and the reference do not agree\n");
        result = 1;
    }
    if (!result) {
        benchmark::RegisterBenchmark("Walkers500/Ov", RunModel, &crowd)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Walkers500/Eigen", RunEigen)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Pose500/Ov", RunModelPose)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Pose500/Eigen", RunEigen)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Dressed500/Ov", RunModel, &dressed)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Dressed500/Eigen", RunEigen)->Unit(benchmark::kMicrosecond);
        BenchRatioReporter reporter({"Eigen"});
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatios();
    }
    crowd.Free();
    dressed.Free();
    stage.Free();
    benchmark::Shutdown();
    return result;
}
