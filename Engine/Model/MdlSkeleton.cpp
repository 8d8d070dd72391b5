// The skeleton chunk: nodes and their key tracks, sequences, action points and
// the effect tracks, copied into aligned arrays with their checks. The chunk
// comes from a file, so every count, index and key time is checked here; the
// animation code then relies on them without checking again.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlBytes.h"
#include "Engine/Model/Private/MdlSkeletonData.h"

namespace {

// Load codes of the blocks.
enum : u32 {
    CODE_HEADER = 3,
    CODE_VERSION = 6,
    CODE_SEQUENCES = 8,
    CODE_ACTION_POINTS = 9,
    CODE_NODES = 12,
    CODE_TEX_ANIMS = 13,
    CODE_CLOUD_SCALES = 15,
    CODE_VIS_TRACKS = 17,
    CODE_COLORS = 18,
    CODE_CYLINDERS = 19,
    CODE_MARKERS = 23,
    CODE_SOUNDS = 25,
    CODE_FLOATS = 30,
    CODE_BYTES = 31,
    CODE_FOUR_FLOATS = 32,
    CODE_DEFORMERS = 33,
    CODE_EVENTS = 34,
};

constexpr u32 MAX_CHUNK_BYTES = 64u << 20;
constexpr u32 MAX_VIS_TRACKS = 32;  // one bit each of a 32-bit mask
constexpr u32 MAX_MODEL_TIME = 0x7FFFFFFF;  // model time is signed 32-bit
// The impostor distance's limits. A file's own distance is kept below the far
// one too: its square must stay finite for the impostor's camera.
constexpr float IMPOSTOR_DISTANCE_NEAR = 3000.0f;
constexpr float IMPOSTOR_DISTANCE_FAR = 16000.0f;


void GetVec3(const u8* p, float* out) {
    for (u32 i = 0; i < 3; ++i)
        out[i] = MdlLeFloat(p + 4 * i);
}

using Cursor = MdlCursor;

// Key storage of a block behind its records. The measuring pass has no
// memory and only counts the bytes the filling pass will use.
struct Pool {
    u8* base = nullptr;
    u64 used = 0;

    template <class T>
    const T* Copy(const u8* src, u64 count) {
        used = (used + 3) & ~(u64)3;
        T* out = base ? (T*)(base + used) : nullptr;
        if (base)
            for (u64 i = 0; i < count; ++i) {
                if constexpr (sizeof(T) == 4) {
                    const u32 v = MdlLe32(src + 4 * i);
                    std::memcpy(&out[i], &v, 4);
                } else {
                    out[i] = (T)src[i];
                }
            }
        used += count * sizeof(T);
        return out;
    }
};

bool TimesIncrease(const u8* times, u32 count) {
    for (u32 i = 1; i < count; ++i)
        if (MdlLe32(times + 4 * i) <= MdlLe32(times + 4 * (i - 1)))
            return false;
    return true;
}

// count key times, then count values of width bytes each, as one track.
// False when they do not fit, a track has one key or its times do not rise.
bool ReadKeys(Cursor& cur, Pool& pool, u32 count, u32 width, const u32** times, const u8** values) {
    if (count == 1)
        return false;
    const u8* t = cur.Take((u64)count * 4);
    const u8* v = t ? cur.Take((u64)count * width) : nullptr;
    if (!v || !TimesIncrease(t, count))
        return false;
    *times = pool.Copy<u32>(t, count);
    *values = v;
    return true;
}

bool ReadTrack(Cursor& cur, Pool& pool, u32 count, u32 floats, MdlTrack* track) {
    const u8* values = nullptr;
    if (!ReadKeys(cur, pool, count, 4 * floats, &track->times, &values))
        return false;
    track->count = count;
    track->values = pool.Copy<float>(values, (u64)count * floats);
    return true;
}

// A block of count records as one allocation: the records, then their keys.
// readOne(cursor, record, pool, index) reads one record and says whether it
// fits and is valid; it runs once to measure and once to fill.
template <class Rec, class Fn>
bool ReadBlock(Cursor& cur, u32 count, Rec** out, Fn&& readOne) {
    if (!count)
        return true;
    const Cursor start = cur;
    Pool measure;
    for (u32 i = 0; i < count; ++i) {
        Rec scratch{};
        if (!readOne(cur, scratch, measure, i))
            return false;
    }
    const u64 recBytes = (u64)count * sizeof(Rec);
    u8* block = (u8*)MEMALLOC(recBytes + measure.used, MEM_FLAG_ZERO);
    Rec* recs = (Rec*)block;
    Pool fill{block + recBytes, 0};
    cur = start;
    for (u32 i = 0; i < count; ++i)
        readOne(cur, recs[i], fill, i);
    *out = recs;
    return true;
}

// The records of a block whose fixed headers all come first.
const u8* TakeHeaders(Cursor& cur, u32 count, u32 bytes) {
    return count ? cur.Take((u64)count * bytes) : cur.at;
}

struct Header {
    u32 cylinders, seqs, nodes, actionPoints, visTracks, markers, events, soundEffects, soundFiles, texAnims,
        colors, deformers, cloudScales, floats, bytes, fourFloats;
};

Header ReadHeader(MdlSkeletonData* d, const u8* h) {
    d->headerFlags = MdlLe32(h + MODEL_SKEL_OFS_FLAGS);
    d->modelSignature = MdlLe32(h + MODEL_SKEL_OFS_MODEL_SIGNATURE);
    d->visSignature = MdlLe32(h + MODEL_SKEL_OFS_VIS_SIGNATURE);
    d->classFlags = MdlLe32(h + MODEL_SKEL_OFS_CLASS_FLAGS);
    d->impostorDistance = MdlLeFloat(h + MODEL_SKEL_OFS_IMPOSTOR_DISTANCE);
    d->linkKey = MdlLe32(h + MODEL_SKEL_OFS_LINK_KEY);
    d->scale = MdlLeFloat(h + MODEL_SKEL_OFS_SCALE);
    d->finalPop = (i32)MdlLe32(h + MODEL_SKEL_OFS_FINAL_POP);
    Header c;
    c.cylinders = MdlLe32(h + MODEL_SKEL_OFS_CYLINDER_COUNT);
    c.seqs = MdlLe32(h + MODEL_SKEL_OFS_SEQ_COUNT);
    c.nodes = MdlLe32(h + MODEL_SKEL_OFS_NODE_COUNT);
    c.actionPoints = MdlLe32(h + MODEL_SKEL_OFS_ACTION_POINT_COUNT);
    c.visTracks = MdlLe32(h + MODEL_SKEL_OFS_VIS_TRACK_COUNT);
    c.markers = MdlLe16(h + MODEL_SKEL_OFS_MARKER_COUNT);
    c.events = MdlLe16(h + MODEL_SKEL_OFS_EVENT_COUNT);
    c.soundEffects = MdlLe32(h + MODEL_SKEL_OFS_SOUND_EFFECT_COUNT);
    c.soundFiles = MdlLe32(h + MODEL_SKEL_OFS_SOUND_FILE_COUNT);
    c.texAnims = MdlLe32(h + MODEL_SKEL_OFS_TEX_ANIM_COUNT);
    c.colors = MdlLe16(h + MODEL_SKEL_OFS_COLOR_TRACK_COUNT);
    c.deformers = MdlLe16(h + MODEL_SKEL_OFS_DEFORMER_COUNT);
    c.cloudScales = h[MODEL_SKEL_OFS_CLOUD_SCALE_COUNT];
    c.floats = h[MODEL_SKEL_OFS_FLOAT_TRACK_COUNT];
    c.bytes = h[MODEL_SKEL_OFS_BYTE_TRACK_COUNT];
    c.fourFloats = h[MODEL_SKEL_OFS_FOUR_FLOAT_COUNT];
    return c;
}

// A slot without a record takes the values of the first record. The bounds
// size the impostor's camera and the level of detail: no infinity or NaN.
bool ReadCylinders(Cursor& cur, MdlSkeletonData* d, u32 count) {
    const u8* p = cur.Take((u64)count * MODEL_SKEL_CYLINDER_BYTES);
    if (!p)
        return false;
    for (u32 i = 0; i < count; ++i, p += MODEL_SKEL_CYLINDER_BYTES) {
        const u32 slot = MdlLe32(p);
        const MdlCylinder cylinder = {MdlLeFloat(p + 4), MdlLeFloat(p + 8), MdlLeFloat(p + 12)};
        if (slot >= MODEL_SKEL_CYLINDER_SLOTS || !std::isfinite(cylinder.radius) || !std::isfinite(cylinder.top) ||
            !std::isfinite(cylinder.bottom))
            return false;
        d->cylinders[slot] = cylinder;
        if (i == 0)
            for (MdlCylinder& c : d->cylinders)
                c = d->cylinders[slot];
    }
    return true;
}

bool ReadActionPoints(Cursor& cur, MdlSkeletonData* d, u32 count) {
    d->actionPointCount = count;
    return ReadBlock(cur, count, &d->actionPoints, [](Cursor& c, MdlActionPoint& ap, Pool&, u32) {
        const u8* p = c.Take(MODEL_SKEL_ACTION_POINT_BYTES);
        if (!p)
            return false;
        ap.key = MdlLe32(p);
        GetVec3(p + 4, ap.pos);
        ap.node = MdlLe32(p + 16);
        ap.visTrack = MdlLe32(p + 20);
        return true;
    });
}

bool ReadNodes(Cursor& cur, MdlSkeletonData* d, u32 count) {
    const u8* headers = TakeHeaders(cur, count, MODEL_SKEL_NODE_HEADER_BYTES);
    if (!count || !headers)
        return false;
    d->nodeCount = count;
    return ReadBlock(cur, count, &d->nodes, [headers](Cursor& c, MdlNode& n, Pool& pool, u32 i) {
        const u8* h = headers + (u64)i * MODEL_SKEL_NODE_HEADER_BYTES;
        GetVec3(h, n.pivot);
        n.flags = MdlLe32(h + 12);
        const u8* body = c.Take(MODEL_SKEL_NODE_BODY_BYTES);
        return body && ReadTrack(c, pool, MdlLe16(body), 3, &n.translation) &&
               ReadTrack(c, pool, MdlLe16(body + 2), 4, &n.rotation) && ReadTrack(c, pool, MdlLe16(body + 4), 3, &n.scale);
    });
}

// Each node pops back at most to the level its first ancestor started from,
// and the final pop at most to the level the skeleton started from.
bool PopCountsFit(const MdlSkeletonData* d) {
    i64 level = 0;
    for (u32 i = 0; i < d->nodeCount; ++i) {
        const u32 pop = d->nodes[i].flags & MODEL_NODE_POP_MASK;
        if (pop > level)
            return false;
        level = level - pop + 1;
    }
    return d->finalPop <= level;
}

// A composited skeleton's nodes name their parent (1-based, 0 for a root)
// where others keep a pop count; a parent comes before its children.
bool IsComposited(const MdlSkeletonData* d) {
    return d->headerFlags & MODEL_SKEL_HEADER_FLAG_PROPERTY;
}
bool ParentsFit(const MdlSkeletonData* d) {
    for (u32 i = 0; i < d->nodeCount; ++i)
        if ((d->nodes[i].flags & MODEL_NODE_POP_MASK) > i)
            return false;
    return true;
}

// The action points follow their nodes: as many for each node as its flag
// word says, each naming that node, and a visibility track that exists. A
// composited skeleton's combine sorts them itself: each names a node that
// exists.
bool ActionPointsFit(const MdlSkeletonData* d) {
    if (IsComposited(d)) {
        for (u32 i = 0; i < d->actionPointCount; ++i)
            if (d->actionPoints[i].node >= d->nodeCount || d->actionPoints[i].visTrack > d->visTrackCount)
                return false;
        return true;
    }
    u32 at = 0;
    for (u32 i = 0; i < d->nodeCount; ++i) {
        const u32 n = (d->nodes[i].flags >> MODEL_NODE_ACTION_POINT_SHIFT) & MODEL_NODE_ACTION_POINT_MASK;
        for (u32 k = 0; k < n; ++k, ++at)
            if (at >= d->actionPointCount || d->actionPoints[at].node != i ||
                d->actionPoints[at].visTrack > d->visTrackCount)
                return false;
    }
    return at == d->actionPointCount;
}

bool ReadVisTracks(Cursor& cur, MdlSkeletonData* d, u32 count) {
    if (count > MAX_VIS_TRACKS)
        return false;
    d->visTrackCount = count;
    return ReadBlock(cur, count, &d->visTracks, [](Cursor& c, MdlVisTrack& v, Pool& pool, u32) {
        const u8* h = c.Take(MODEL_SKEL_VIS_HEADER_BYTES);
        if (!h)
            return false;
        v.parentBit = MdlLe32(h);
        v.count = MdlLe32(h + 4);
        v.initialState = MdlLe32(h + 8);
        // A single key is a state change like any other here.
        const u8* t = c.Take((u64)v.count * 4);
        if (!t || !TimesIncrease(t, v.count))
            return false;
        v.times = pool.Copy<u32>(t, v.count);
        return true;
    });
}

bool ReadMarkers(Cursor& cur, MdlSkeletonData* d, u32 count) {
    const u8* times = TakeHeaders(cur, count, 4);
    const u8* keys = times ? TakeHeaders(cur, count, 1) : nullptr;
    if (!keys)
        return false;
    d->markerCount = count;
    return ReadBlock(cur, count, &d->markers, [times, keys](Cursor&, MdlMarker& m, Pool&, u32 i) {
        m = {keys[i], (float)MdlLe32(times + 4 * i) * 0.00001f};
        return true;
    });
}

// The instance code searches sequences by id and divides by the loop's
// length, so ids must be sorted and every loop must have a length.
bool ReadSequences(Cursor& cur, MdlSkeletonData* d, u32 count) {
    if (!count)
        return false;
    d->seqCount = count;
    return ReadBlock(cur, count, &d->sequences, [d](Cursor& c, MdlSequence& s, Pool&, u32 i) {
        const u8* p = c.Take(MODEL_SKEL_SEQUENCE_BYTES);
        if (!p)
            return false;
        const u32 first = p[MODEL_SKEL_SEQ_OFS_FIRST_MARKER];
        const u32 past = p[MODEL_SKEL_SEQ_OFS_END_MARKER];
        s.id = MdlLe32(p + MODEL_SKEL_SEQ_OFS_ID);
        s.skeletonIndex = p[MODEL_SKEL_SEQ_OFS_SKELETON];
        s.start = MdlLe32(p + MODEL_SKEL_SEQ_OFS_START);
        s.end = MdlLe32(p + MODEL_SKEL_SEQ_OFS_END);
        s.loopOffset = MdlLe32(p + MODEL_SKEL_SEQ_OFS_LOOP_OFFSET);
        s.value = MdlLeFloat(p + MODEL_SKEL_SEQ_OFS_VALUE);
        if (first > past || past > d->markerCount || s.end < s.start || s.end > MAX_MODEL_TIME)
            return false;
        s.markerCount = past - first;
        s.markers = d->markers ? d->markers + first : nullptr;
        if (s.end > s.start && s.loopOffset >= s.end - s.start)
            return false;
        return i == 0 || MdlLe32(p + MODEL_SKEL_SEQ_OFS_ID - MODEL_SKEL_SEQUENCE_BYTES) <= s.id;
    });
}

bool ReadDeformers(Cursor& cur, MdlSkeletonData* d, u32 count) {
    d->deformerCount = count;
    const u32 nodeCount = d->nodeCount;
    if (!ReadBlock(cur, count, &d->deformers, [nodeCount](Cursor& c, MdlDeformerTable& t, Pool& pool, u32) {
            const u8* h = c.Take(MODEL_SKEL_DEFORMER_HEADER_BYTES);
            if (!h)
                return false;
            t.reserved = MdlLe32(h);
            t.seqId = MdlLe32(h + 4);
            t.variant = MdlLe32(h + 8);
            t.count = MdlLe32(h + 12);
            const u8* numbers = c.Take((u64)t.count * 4);
            if (!numbers)
                return false;
            for (u32 k = 0; k < t.count; ++k)
                if (MdlLe32(numbers + 4 * k) - 1 >= nodeCount)  // 0 wraps
                    return false;
            t.numbers = pool.Copy<u32>(numbers, t.count);
            return true;
        }))
        return false;
    // Searched by (sequence id, variant); files need not come sorted.
    if (count)
        std::stable_sort(d->deformers, d->deformers + count, [](const MdlDeformerTable& a, const MdlDeformerTable& b) {
            return a.seqId != b.seqId ? a.seqId < b.seqId : a.variant < b.variant;
        });
    return true;
}

bool ReadSounds(Cursor& cur, MdlSkeletonData* d, u32 effects, u32 files) {
    const u8* seqs = TakeHeaders(cur, effects, 4);
    const u8* recs = seqs ? TakeHeaders(cur, effects, MODEL_SKEL_SOUND_EFFECT_BYTES) : nullptr;
    const u8* fileRecs = recs ? TakeHeaders(cur, files, MODEL_SKEL_SOUND_FILE_BYTES) : nullptr;
    if (!fileRecs)
        return false;
    if (!effects && !files)
        return true;
    // One allocation: the effects, then the sound files.
    const u64 effectBytes = ((u64)effects * sizeof(MdlSoundEffect) + 7) & ~(u64)7;
    u8* block = (u8*)MEMALLOC(effectBytes + (u64)files * sizeof(MdlSoundFile), MEM_FLAG_ZERO);
    d->soundEffects = (MdlSoundEffect*)block;
    d->soundFiles = (MdlSoundFile*)(block + effectBytes);
    d->soundEffectCount = effects;
    d->soundFileCount = files;
    for (u32 i = 0; i < effects; ++i) {
        const u8* r = recs + (u64)i * MODEL_SKEL_SOUND_EFFECT_BYTES;
        d->soundEffects[i] = {MdlLe32(seqs + 4 * i), (i32)MdlLe32(r), MdlLe32(r + 4), MdlLeFloat(r + 8),
                              {(i16)MdlLe16(r + 12), (i16)MdlLe16(r + 14), (i16)MdlLe16(r + 16)}};
    }
    for (u32 i = 0; i < files; ++i) {
        const u8* r = fileRecs + (u64)i * MODEL_SKEL_SOUND_FILE_BYTES;
        d->soundFiles[i] = {MdlLe32(r), MdlLe32(r + 4), MdlLe32(r + 8)};
    }
    // The windows of an advance and the key look-up search these in order.
    std::stable_sort(d->soundEffects, d->soundEffects + effects, [](const MdlSoundEffect& a, const MdlSoundEffect& b) {
        return a.seqIndex != b.seqIndex ? a.seqIndex < b.seqIndex : a.time < b.time;
    });
    std::stable_sort(d->soundFiles, d->soundFiles + files,
                     [](const MdlSoundFile& a, const MdlSoundFile& b) { return a.key < b.key; });
    return true;
}

bool ReadTexAnims(Cursor& cur, MdlSkeletonData* d, u32 count) {
    const u8* headers = TakeHeaders(cur, count, MODEL_SKEL_TEX_ANIM_HEADER_BYTES);
    if (!headers)
        return false;
    d->texAnimCount = count;
    return ReadBlock(cur, count, &d->texAnims, [headers](Cursor& c, MdlTexAnim& t, Pool& pool, u32 i) {
        const u8* h = headers + (u64)i * MODEL_SKEL_TEX_ANIM_HEADER_BYTES;
        GetVec3(h, t.base);
        t.flags = MdlLe32(h + 12);
        t.hash = MdlLe32(h + 16);
        const u8* body = c.Take(MODEL_SKEL_TEX_ANIM_BODY_BYTES);
        return body && ReadTrack(c, pool, MdlLe16(body), 3, &t.translation) &&
               ReadTrack(c, pool, MdlLe16(body + 2), 3, &t.scale);
    });
}

// Colour (ARGB words) and byte tracks: a hash, then keys of one T each.
template <class T, class Rec>
bool ReadScalarTracks(Cursor& cur, u32 count, u32* countOut, Rec** out) {
    *countOut = count;
    return ReadBlock(cur, count, out, [](Cursor& c, Rec& t, Pool& pool, u32) {
        const u8* h = c.Take(MODEL_SKEL_TRACK_HEADER_BYTES);
        const u8* values = nullptr;
        if (!h || !ReadKeys(c, pool, MdlLe32(h + 4), sizeof(T), &t.times, &values))
            return false;
        t.hash = MdlLe32(h);
        t.count = MdlLe32(h + 4);
        t.values = pool.Copy<T>(values, t.count);
        return true;
    });
}

bool ReadValueTracks(Cursor& cur, u32 count, u32 floats, u32* countOut, MdlValueTrack** out) {
    *countOut = count;
    return ReadBlock(cur, count, out, [floats](Cursor& c, MdlValueTrack& t, Pool& pool, u32) {
        const u8* h = c.Take(MODEL_SKEL_TRACK_HEADER_BYTES);
        if (!h)
            return false;
        t.hash = MdlLe32(h);
        return ReadTrack(c, pool, MdlLe32(h + 4), floats, &t.track);
    });
}

bool ReadModelEvents(Cursor& cur, MdlSkeletonData* d, u32 count) {
    const u8* times = TakeHeaders(cur, count, 4);
    const u8* pairs = times ? TakeHeaders(cur, count, MODEL_SKEL_EVENT_BYTES) : nullptr;
    if (!pairs)
        return false;
    d->modelEventCount = count;
    if (!ReadBlock(cur, count, &d->modelEvents, [times, pairs](Cursor&, MdlModelEvent& e, Pool&, u32 i) {
            const u8* p = pairs + (u64)i * MODEL_SKEL_EVENT_BYTES;
            e = {MdlLe32(times + 4 * i), MdlLe32(p), MdlLe32(p + 4)};
            return true;
        }))
        return false;
    // Windows of the timeline are searched from the first event at their start.
    if (count)
        std::stable_sort(d->modelEvents, d->modelEvents + count,
                         [](const MdlModelEvent& a, const MdlModelEvent& b) { return a.time < b.time; });
    return true;
}

bool IsStatic(const MdlSkeletonData* d) {
    const MdlNode& n = d->nodes[0];
    return d->seqCount == 1 && d->visTrackCount == 0 && d->nodeCount == 1 && !n.translation.count &&
           !n.rotation.count && !n.scale.count && d->finalPop >= 0 && !d->colorTrackCount && !d->texAnimCount;
}

float ImpostorDistance(const MdlSkeletonData* d) {
    if (d->impostorDistance > 0.0f)
        return std::min(d->impostorDistance, IMPOSTOR_DISTANCE_FAR);
    const MdlCylinder& c = d->cylinders[0];
    const float size = std::max(2.0f * c.radius, c.top);
    const float dist = size * 5.2083335f / 0.767327f;
    return dist >= IMPOSTOR_DISTANCE_FAR ? IMPOSTOR_DISTANCE_FAR
           : dist > IMPOSTOR_DISTANCE_NEAR ? dist
                                           : IMPOSTOR_DISTANCE_NEAR;
}

u32 ParseBlocks(MdlSkeletonData* d, const u8* chunk, u32 bytes) {
    if (bytes < MODEL_SKEL_HEADER_BYTES)
        return CODE_HEADER;
    const Header c = ReadHeader(d, chunk);
    if (!std::isfinite(d->impostorDistance))
        return CODE_HEADER;
    for (MdlCylinder& cyl : d->cylinders)
        cyl = MdlSkeletonData{}.cylinders[0];
    Cursor cur{chunk + MODEL_SKEL_HEADER_BYTES, chunk + bytes};
    if (!ReadCylinders(cur, d, c.cylinders))
        return CODE_CYLINDERS;
    if (!ReadActionPoints(cur, d, c.actionPoints))
        return CODE_ACTION_POINTS;
    if (!ReadNodes(cur, d, c.nodes) || !(IsComposited(d) ? ParentsFit(d) : PopCountsFit(d)))
        return CODE_NODES;
    if (!ReadVisTracks(cur, d, c.visTracks))
        return CODE_VIS_TRACKS;
    if (!ActionPointsFit(d))
        return CODE_ACTION_POINTS;
    if (!ReadMarkers(cur, d, c.markers))
        return CODE_MARKERS;
    if (!ReadSequences(cur, d, c.seqs))
        return CODE_SEQUENCES;
    if (!ReadDeformers(cur, d, c.deformers))
        return CODE_DEFORMERS;
    if (!ReadSounds(cur, d, c.soundEffects, c.soundFiles))
        return CODE_SOUNDS;
    if (!ReadTexAnims(cur, d, c.texAnims))
        return CODE_TEX_ANIMS;
    if (!ReadScalarTracks<u32>(cur, c.colors, &d->colorTrackCount, &d->colorTracks))
        return CODE_COLORS;
    if (!ReadValueTracks(cur, c.cloudScales, 1, &d->cloudScaleTrackCount, &d->cloudScaleTracks))
        return CODE_CLOUD_SCALES;
    if (!ReadValueTracks(cur, c.floats, 1, &d->floatTrackCount, &d->floatTracks))
        return CODE_FLOATS;
    if (!ReadScalarTracks<u8>(cur, c.bytes, &d->byteTrackCount, &d->byteTracks))
        return CODE_BYTES;
    if (!ReadValueTracks(cur, c.fourFloats, 4, &d->fourFloatTrackCount, &d->fourFloatTracks))
        return CODE_FOUR_FLOATS;
    if (!ReadModelEvents(cur, d, c.events))
        return CODE_EVENTS;

    d->skeletonFlags = MDL_SKEL_FLAG_ANIMATED;
    if (d->headerFlags & MODEL_SKEL_HEADER_FLAG_IMPOSTOR)
        d->skeletonFlags |= MDL_SKEL_FLAG_IMPOSTOR;
    if (d->headerFlags & MODEL_SKEL_HEADER_FLAG_PROPERTY)
        d->skeletonFlags |= MDL_SKEL_FLAG_PROPERTY;
    if (IsStatic(d))
        d->skeletonFlags &= ~(u32)MDL_SKEL_FLAG_ANIMATED;
    d->impostorDistance = ImpostorDistance(d);
    return 0;
}

template <class T>
void FreeArray(T*& array, const T* parentArray) {
    if (array != parentArray)
        MemFree(array);
    array = nullptr;
}

}  // namespace

u32 MdlSkeletonParse(MdlSkeletonData* data, const u8* chunk, u32 bytes) {
    u32 code = 0;
    if (bytes < 4 || MdlLe32(chunk) != MODEL_SKELETON_VERSION)
        code = CODE_VERSION;
    else if (bytes > MAX_CHUNK_BYTES)
        code = CODE_HEADER;  // no block of a real skeleton comes near the cap
    else
        code = ParseBlocks(data, chunk, bytes);
    // The loader logs the code with the file's name.
    if (code) {
        MdlSkeletonFree(data, nullptr);
        *data = MdlSkeletonData{};
    }
    return code;
}

void MdlSkeletonFree(MdlSkeletonData* data, const MdlSkeletonData* parent) {
    static const MdlSkeletonData none{};
    const MdlSkeletonData* p = parent ? parent : &none;
    FreeArray(data->nodes, p->nodes);
    FreeArray(data->actionPoints, p->actionPoints);
    FreeArray(data->visTracks, p->visTracks);
    FreeArray(data->markers, p->markers);
    FreeArray(data->sequences, p->sequences);
    FreeArray(data->deformers, p->deformers);
    // The sound files live in the effects' allocation.
    FreeArray(data->soundEffects, p->soundEffects);
    FreeArray(data->texAnims, p->texAnims);
    FreeArray(data->colorTracks, p->colorTracks);
    FreeArray(data->cloudScaleTracks, p->cloudScaleTracks);
    FreeArray(data->floatTracks, p->floatTracks);
    FreeArray(data->byteTracks, p->byteTracks);
    FreeArray(data->fourFloatTracks, p->fourFloatTracks);
    FreeArray(data->modelEvents, p->modelEvents);
    MemZero(data, sizeof *data);
}

u32 MdlSkeletonSequenceCount(const MdlSkeletonData* data) {
    return data->seqCount;
}

u32 MdlSkeletonFlags(const MdlSkeletonData* data) {
    return data->skeletonFlags;
}

void MdlSkeletonSetFlags(MdlSkeletonData* data, u32 flags) {
    data->skeletonFlags = flags;
}

u32 MdlSkeletonCheckSoundPaths(const MdlSkeletonData* data, u32 soundPathCount) {
    for (u32 i = 0; i < data->soundEffectCount; ++i)
        if (data->soundEffects[i].pathIndex >= soundPathCount)
            return CODE_SOUNDS;
    for (u32 i = 0; i < data->soundFileCount; ++i)
        if (data->soundFiles[i].pathIndex >= soundPathCount)
            return CODE_SOUNDS;
    return 0;
}

u32 MdlSkeletonCheckLineage(const MdlSkeletonData* data, u32 lineageCount) {
    for (u32 i = 0; i < data->seqCount; ++i)
        if (data->sequences[i].skeletonIndex > lineageCount)
            return CODE_SEQUENCES;
    return 0;
}

u32 MdlSkeletonCheckModelNames(const MdlSkeletonData* data, u32 modelNameCount) {
    for (u32 i = 0; i < data->modelEventCount; ++i)
        if (data->modelEvents[i].kind == MODEL_EVENT_KIND_LINK && data->modelEvents[i].nameIndex >= modelNameCount)
            return CODE_EVENTS;
    return 0;
}
