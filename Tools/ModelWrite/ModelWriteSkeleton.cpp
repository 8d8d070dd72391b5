// The skeleton chunk of each kind: a still prop, and a figure that idles,
// walks and waves, with the tracks its effects use. The animation file holds
// the figure's bones and sequences alone.
#include <cmath>
#include <cstring>

#include "Engine/Model/ModelFile.h"
#include "ModelWrite.h"

namespace {
// Named so that its names stay apart from the other writers' in a batch.
namespace skeleton {

using Desc = ModelWriteSkeletonDesc;

struct Out : ModelWriteBytes {
    void Times(const std::vector<u32>& t) {
        for (u32 v : t)
            U32(v);
    }
    void Floats(const std::vector<float>& f) {
        for (float v : f)
            F(v);
    }
    void Track(const Desc::Track& t) {
        Times(t.times);
        Floats(t.values);
    }
};

// Sequences on the figure's timeline, with gaps so that every track's times
// rise across them.
constexpr u32 IDLE_START = 0, IDLE_END = 200000;
constexpr u32 WALK_START = 210000, WALK_END = 310000;  // one stride a second
constexpr u32 WAVE_START = 320000, WAVE_END = 470000;
constexpr u32 WALK_LOOP_OFFSET = 20000;  // the loop picks up after the first step
constexpr u32 WALK_STEPS = 8;            // keys per stride
constexpr float PI = 3.14159265f;

// A swing about the x axis (the figure faces +y) over one stride.
void AddSwing(Desc::Track& t, float amplitude, float phase) {
    for (u32 k = 0; k <= WALK_STEPS; ++k)
        ModelWriteAddRotation(t, WALK_START + k * (WALK_END - WALK_START) / WALK_STEPS, 1, 0, 0,
                    amplitude * std::sin(2 * PI * (float)k / WALK_STEPS + phase));
}

void AddRest(Desc::Track& t, u32 start, u32 end) {
    ModelWriteAddRotation(t, start, 1, 0, 0, 0);
    ModelWriteAddRotation(t, end, 1, 0, 0, 0);
}

std::vector<Desc::Node> FigureNodes() {
    // z is down: the pelvis stands 40 units above the feet. Pop counts make
    // the tree pelvis { spine { head, arm { hand } }, leg, leg }. Pivots are
    // joints in model space, where the geometry's vertices are, not offsets
    // from the parent: the pose turns each bone about its own pivot.
    std::vector<Desc::Node> n(MODEL_WRITE_NODE_COUNT);
    n[MODEL_WRITE_NODE_PELVIS] = ModelWriteSkeletonNode(0, 0, -40, 0);
    n[MODEL_WRITE_NODE_SPINE] = ModelWriteSkeletonNode(0, 0, -52, 0);
    n[MODEL_WRITE_NODE_HEAD] = ModelWriteSkeletonNode(0, 0, -66, 0);
    n[MODEL_WRITE_NODE_ARM] = ModelWriteSkeletonNode(8, 0, -62, 1);        // the head's sibling
    n[MODEL_WRITE_NODE_HAND] = ModelWriteSkeletonNode(8, 0, -48, 0, 1);    // the arm's child
    n[MODEL_WRITE_NODE_LEG_LEFT] = ModelWriteSkeletonNode(-4, 0, -40, 3);  // back to the pelvis
    n[MODEL_WRITE_NODE_LEG_RIGHT] = ModelWriteSkeletonNode(4, 0, -40, 1);

    Desc::Track& pelvis = n[MODEL_WRITE_NODE_PELVIS].translation;
    for (u32 k = 0; k <= WALK_STEPS; ++k) {
        // Up at each passing leg, down at each stride's widest point.
        const float s = std::sin(2 * PI * (float)k / WALK_STEPS);
        pelvis.times.push_back(WALK_START + k * (WALK_END - WALK_START) / WALK_STEPS);
        pelvis.values.insert(pelvis.values.end(), {0.0f, 0.0f, 1.5f * s * s - 1.5f});
    }

    Desc::Track& spine = n[MODEL_WRITE_NODE_SPINE].rotation;  // breathes at rest
    ModelWriteAddRotation(spine, IDLE_START, 1, 0, 0, 0);
    ModelWriteAddRotation(spine, (IDLE_START + IDLE_END) / 2, 1, 0, 0, 0.04f);
    ModelWriteAddRotation(spine, IDLE_END, 1, 0, 0, 0);
    AddSwing(spine, 0.05f, PI / 2);
    AddRest(spine, WAVE_START, WAVE_END);

    Desc::Track& arm = n[MODEL_WRITE_NODE_ARM].rotation;
    AddRest(arm, IDLE_START, IDLE_END);
    AddSwing(arm, -0.4f, 0);  // against the left leg
    ModelWriteAddRotation(arm, WAVE_START, 0, 1, 0, 0);
    ModelWriteAddRotation(arm, WAVE_START + 40000, 0, 1, 0, -2.6f);
    ModelWriteAddRotation(arm, WAVE_END - 40000, 0, 1, 0, -2.6f);
    ModelWriteAddRotation(arm, WAVE_END, 0, 1, 0, 0);

    Desc::Track& hand = n[MODEL_WRITE_NODE_HAND].rotation;
    for (u32 k = 0; k <= 4; ++k)
        ModelWriteAddRotation(hand, WAVE_START + 40000 + k * 17500, 1, 0, 0, k % 2 ? 0.5f : -0.5f);

    AddRest(n[MODEL_WRITE_NODE_LEG_LEFT].rotation, IDLE_START, IDLE_END);
    AddSwing(n[MODEL_WRITE_NODE_LEG_LEFT].rotation, 0.5f, 0);
    AddRest(n[MODEL_WRITE_NODE_LEG_RIGHT].rotation, IDLE_START, IDLE_END);
    AddSwing(n[MODEL_WRITE_NODE_LEG_RIGHT].rotation, -0.5f, 0);
    return n;
}

Desc Figure() {
    Desc d;
    d.flags = 0x2;  // impostor allowed
    d.finalPop = 2;  // the legs' level back to the instance's
    d.cylinders = {{0, 36.0f, 72.0f, 0.0f}};
    d.nodes = FigureNodes();
    d.markers = {{WAVE_START + 40000, 1}, {WAVE_END - 40000, 2}};  // hand up, hand down
    d.sequences = {
        {0, MODEL_WRITE_SEQ_IDLE, IDLE_START, IDLE_END, 0, 0, 0, 0.0f},
        {0, MODEL_WRITE_SEQ_WALK, WALK_START, WALK_END, 0, 0, WALK_LOOP_OFFSET, 150.0f},  // speed
        {0, MODEL_WRITE_SEQ_WAVE, WAVE_START, WAVE_END, 0, 2, 0, 0.0f},
    };
    return d;
}

Desc Character() {
    Desc d = Figure();
    d.actionPoints = {{MODEL_WRITE_HAND_KEY, 0, 0, 4, MODEL_WRITE_NODE_HAND, 0}};
    // Shown while the figure waves; bit 31 belongs to no track, so it stays set.
    d.visTracks = {{31, 0, {IDLE_START, WAVE_START, WAVE_END}}};
    d.soundEffects = {{1, 0, MODEL_WRITE_SOUND_STEP, 1500.0f, -4, 0, 0},
                      {1, (i32)(WALK_END - WALK_START) / 2, MODEL_WRITE_SOUND_STEP, 1500.0f, 4, 0, 0}};
    d.soundFiles = {{MODEL_WRITE_SOUND_STEP, 0, MODEL_WRITE_SOUND_STEP_KEY}};
    Desc::TexAnim cape{{0, 0, 0}, MODEL_TEX_ANIM_FLAG_LOOP, MODEL_WRITE_TEX_ANIM_HASH, {}, {}};
    cape.translation = {{0, 100000}, {0, 0, 0, 0, 1, 0}};
    d.texAnims = {cape};
    d.colorTracks = {{MODEL_WRITE_COLOR_HASH, {IDLE_START, WALK_START, WAVE_END}, {0xFFFFFFFF, 0xFFE8ECFF, 0xFFFFFFFF}}};
    return d;
}

Desc Anim() {
    Desc d = Figure();
    for (Desc::Node& n : d.nodes)
        n.flags &= MODEL_NODE_POP_MASK;  // no action points here
    return d;
}

Desc Prop() {
    Desc d;
    d.flags = 0x2;
    d.finalPop = 1;
    d.cylinders = {{0, 36.0f, 72.0f, 0.0f}};
    d.nodes = {ModelWriteSkeletonNode(0, 0, 0, 0)};
    d.sequences = {{0, MODEL_WRITE_SEQ_IDLE, 0, 100000, 0, 0, 0, 0.0f}};
    return d;
}

void HashTracks(Out& o, const std::vector<Desc::HashTrack>& tracks) {
    for (const Desc::HashTrack& t : tracks) {
        o.U32(t.hash);
        o.U32((u32)t.track.times.size());
        o.Track(t.track);
    }
}

void Header(Out& o, const Desc& d) {
    o.U32(d.version);
    o.U32(0);
    o.U32(d.flags);
    o.U32(d.modelSignature);
    o.U32(d.visSignature);
    o.U32((u32)d.cylinders.size());
    o.U32((u32)d.sequences.size());
    o.U32(d.classFlags);
    o.F(d.impostorDistance);
    o.U32(d.linkKey);
    o.F(d.scale);
    o.U32((u32)d.nodes.size());
    o.U32((u32)d.finalPop);
    o.U32((u32)d.actionPoints.size());
    o.U32((u32)d.visTracks.size());
    o.U16((u32)d.markers.size());
    o.U16((u32)d.events.size());
    o.U32((u32)d.soundEffects.size());
    o.U32((u32)d.soundFiles.size());
    o.U32((u32)d.texAnims.size());
    o.U32(0);
    o.U16((u32)d.colorTracks.size());
    o.U16((u32)d.deformers.size());
    o.U8((u32)d.cloudScaleTracks.size());
    o.U8((u32)d.floatTracks.size());
    o.U8((u32)d.byteTracks.size());
    o.U8((u32)d.fourFloatTracks.size());
}

void Bones(Out& o, const Desc& d) {
    for (const Desc::Cylinder& c : d.cylinders) {
        o.U32(c.slot);
        o.F(c.radius);
        o.F(c.top);
        o.F(c.bottom);
    }
    for (const Desc::ActionPoint& a : d.actionPoints) {
        o.U32(a.key);
        o.F(a.x);
        o.F(a.y);
        o.F(a.z);
        o.U32(a.node);
        o.U32(a.visTrack);
    }
    for (const Desc::Node& n : d.nodes) {
        o.Floats({n.pivot[0], n.pivot[1], n.pivot[2]});
        o.U32(n.flags);
    }
    for (const Desc::Node& n : d.nodes) {
        o.U16((u32)n.translation.times.size());
        o.U16((u32)n.rotation.times.size());
        o.U16((u32)n.scale.times.size());
        o.Track(n.translation);
        o.Track(n.rotation);
        o.Track(n.scale);
    }
    for (const Desc::VisTrack& v : d.visTracks) {
        o.U32(v.parentBit);
        o.U32((u32)v.times.size());
        o.U32(v.initialState);
        o.Times(v.times);
    }
}

void Sequences(Out& o, const Desc& d) {
    for (const Desc::Marker& m : d.markers)
        o.U32(m.time);
    for (const Desc::Marker& m : d.markers)
        o.U8(m.key);
    for (const Desc::Sequence& s : d.sequences) {
        o.U8(s.skeleton);
        o.U32(s.id);
        o.U32(s.start);
        o.U32(s.end);
        o.U8(s.firstMarker);
        o.U8(s.endMarker);
        o.U32(s.loopOffset);
        o.F(s.value);
    }
    for (const Desc::Deformer& f : d.deformers) {
        o.U32(f.reserved);
        o.U32(f.seqId);
        o.U32(f.variant);
        o.U32((u32)f.numbers.size());
        o.Times(f.numbers);
    }
}

void Effects(Out& o, const Desc& d) {
    for (const Desc::SoundEffect& s : d.soundEffects)
        o.U32(s.seqIndex);
    for (const Desc::SoundEffect& s : d.soundEffects) {
        o.U32((u32)s.time);
        o.U32(s.path);
        o.F(s.distance);
        o.U16((u16)s.x);
        o.U16((u16)s.y);
        o.U16((u16)s.z);
    }
    for (const Desc::SoundFile& s : d.soundFiles) {
        o.U32(s.path);
        o.U32(s.further);
        o.U32(s.key);
    }
    for (const Desc::TexAnim& t : d.texAnims) {
        o.Floats({t.base[0], t.base[1], t.base[2]});
        o.U32(t.flags);
        o.U32(t.hash);
    }
    for (const Desc::TexAnim& t : d.texAnims) {
        o.U16((u32)t.translation.times.size());
        o.U16((u32)t.scale.times.size());
        o.Track(t.translation);
        o.Track(t.scale);
    }
    for (const Desc::ColorTrack& c : d.colorTracks) {
        o.U32(c.hash);
        o.U32((u32)c.times.size());
        o.Times(c.times);
        o.Times(c.colors);
    }
    HashTracks(o, d.cloudScaleTracks);
    HashTracks(o, d.floatTracks);
    for (const Desc::ByteTrack& t : d.byteTracks) {
        o.U32(t.hash);
        o.U32((u32)t.times.size());
        o.Times(t.times);
        o.out.insert(o.out.end(), t.values.begin(), t.values.end());
    }
    HashTracks(o, d.fourFloatTracks);
    for (const Desc::Event& e : d.events)
        o.U32(e.time);
    for (const Desc::Event& e : d.events) {
        o.U32(e.kind);
        o.U32(e.nameIndex);
    }
}

void PutU16(std::vector<u8>& b, u32 at, u32 v) {
    b[at] = (u8)v;
    b[at + 1] = (u8)(v >> 8);
}

}  // namespace skeleton
}  // namespace

void ModelWriteAddRotation(ModelWriteSkeletonDesc::Track& t, u32 time, float ax, float ay, float az, float angle) {
    const float s = std::sin(angle * 0.5f);
    t.times.push_back(time);
    t.values.insert(t.values.end(), {ax * s, ay * s, az * s, std::cos(angle * 0.5f)});
}

ModelWriteSkeletonDesc::Node ModelWriteSkeletonNode(float x, float y, float z, u32 pop, u32 actionPoints) {
    ModelWriteSkeletonDesc::Node n{};
    n.pivot[0] = x;
    n.pivot[1] = y;
    n.pivot[2] = z;
    n.flags = pop | actionPoints << MODEL_NODE_ACTION_POINT_SHIFT;
    return n;
}

ModelWriteSkeletonDesc ModelWriteSkeletonDescOf(ModelWriteKind kind) {
    using namespace skeleton;
    switch (kind) {
    case ModelWriteKind::Prop:
        return skeleton::Prop();
    case ModelWriteKind::Character:
        return Character();
    case ModelWriteKind::Anim:
        return Anim();
    }
    return skeleton::Prop();
}

std::vector<u8> ModelWriteSkeletonBytes(const ModelWriteSkeletonDesc& desc) {
    using namespace skeleton;
    Out o;
    Header(o, desc);
    Bones(o, desc);
    Sequences(o, desc);
    Effects(o, desc);
    return o.out;
}

std::vector<u8> ModelWriteSkeleton(ModelWriteKind kind) {
    return ModelWriteSkeletonBytes(ModelWriteSkeletonDescOf(kind));
}

std::vector<u8> ModelWriteSkeletonBroken(u32 code) {
    using namespace skeleton;
    Desc d = Character();
    const Desc::Track oneKey{{0}, {1.0f}};
    switch (code) {
    case 3: {
        std::vector<u8> b = ModelWriteSkeletonBytes(d);
        b.resize(MODEL_SKEL_HEADER_BYTES - 1);
        return b;
    }
    case 6: d.version = 37; break;
    case 8: d.sequences.clear(); break;
    case 9: d.actionPoints[0].node = MODEL_WRITE_NODE_ARM; break;  // not the node that counts it
    case 12: d.nodes[MODEL_WRITE_NODE_HAND].rotation.times[1] = d.nodes[MODEL_WRITE_NODE_HAND].rotation.times[0]; break;
    case 13: d.texAnims[0].translation.times = {100000, 0}; break;
    case 15: d.cloudScaleTracks = {{1, oneKey}}; break;
    case 17: d.visTracks[0].times = {WAVE_START, IDLE_START}; break;
    case 18: d.colorTracks[0] = {MODEL_WRITE_COLOR_HASH, {0}, {0xFFFFFFFF}}; break;
    case 19: d.cylinders[0].slot = MODEL_SKEL_CYLINDER_SLOTS; break;
    case 30: d.floatTracks = {{1, oneKey}}; break;
    case 31: d.byteTracks = {{1, {0}, {1}}}; break;
    case 32: d.fourFloatTracks = {{1, {{0}, {1, 1, 1, 1}}}}; break;
    case 33: d.deformers = {{0, MODEL_WRITE_SEQ_WAVE, 0, {MODEL_WRITE_NODE_COUNT + 1}}}; break;
    case 23:
    case 25:
    case 34: {
        // The block's count claims more than the chunk holds.
        std::vector<u8> b = ModelWriteSkeletonBytes(d);
        const u32 at = code == 23 ? MODEL_SKEL_OFS_MARKER_COUNT
                       : code == 25 ? MODEL_SKEL_OFS_SOUND_EFFECT_COUNT
                                    : MODEL_SKEL_OFS_EVENT_COUNT;
        PutU16(b, at, 0xFFFF);
        return b;
    }
    default: return {};
    }
    return ModelWriteSkeletonBytes(d);
}
