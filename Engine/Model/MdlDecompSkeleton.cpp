// Packed skeleton chunk (3001) into the expanded skeleton chunk (4001): node
// tracks with delta-coded times and rotations from three angles, texture
// animations, sequences, sound effects bound to their sequences and model
// events; the animation files of chunk 3005 merged in.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlBytes.h"
#include "Engine/Model/Private/MdlDecomp.h"

namespace {

// Expands a packed skeleton chunk in two stages: Read walks the sections once, in order, into a
// Blocks, then Assemble writes the expanded layout from it. Blocks that need no change stay as
// pointers into the chunk, while nodes, sequences, texture animations and events are rewritten
// into arrays of their own. When a packed file is given, a first Assemble without sound effects
// feeds the animation merge, which may replace the sequences and markers. Only then are sound
// effects bound, because they refer to sequences by index in the final table. The input chunk must
// stay alive until the second Assemble returns.
constexpr u32 PACKED_SKELETON_HEADER_BYTES = 44;
constexpr u32 PACKED_NODE_HEADER_BYTES = 22;
constexpr u32 PACKED_SEQUENCE_BYTES = 22;
constexpr u32 PACKED_TEX_ANIM_HEADER_BYTES = 24;
constexpr u32 PACKED_SOUND_EFFECT_BYTES = 20;
constexpr u32 WIDE_SOUND_EFFECT_BYTES = 21;
constexpr u32 SOUND_EFFECTS_WIDE = 0x10000;
constexpr u32 MAX_MERGED_MARKERS = 255;  // marker ranges are stored in bytes

// Packed section flags, in the order the sections follow each other.
enum : u32 {
    SECTION_ACTION_POINTS = 0x8,
    SECTION_NODES = 0x10,
    SECTION_TEX_ANIMS = 0x20,
    SECTION_COLOR_TRACKS = 0x40,
    SECTION_VIS_TRACKS = 0x80,
    SECTION_MARKERS = 0x100,
    SECTION_SOUND_EFFECTS = 0x200,
    SECTION_CLOUD_SCALES = 0x400,
    SECTION_FLOAT_TRACKS = 0x800,
    SECTION_FOUR_FLOATS = 0x1000,
    SECTION_BYTE_TRACKS = 0x2000,
    SECTION_DEFORMERS = 0x4000,
    SECTION_EVENTS = 0x8000,
};

// Angle words: w k - p radians.
constexpr float ANGLE_STEP = 0.000095875264f;  // 2 pi / 65535
// Word 0 gives -pi and word 65535 gives about +pi. No word gives exactly 0: 32767 and 32768 land
// about 0.00005 radians on either side of it.
constexpr float ANGLE_BASE = 3.1415927f;
// Compared with the squared length, so sums of squares from about 0.9 to 1.1 pass.
constexpr float QUATERNION_TOLERANCE = 0.1f;

// The result is false on every path, so a caller can log and fail in a single return statement.
bool SkeletonRefused(const char* what) {
    LogMsgA(LOG_ERROR, "Model Decomp: skeleton refused: %s", what);
    return false;
}

// A block copied as it stands.
struct Span {
    // data points into the packed chunk and owns nothing. A section whose flag is clear keeps
    // count 0, a null pointer and 0 bytes.
    u32 count = 0;
    const u8* data = nullptr;
    u64 bytes = 0;
};

// ordinal picks one of several sequences that share sequenceId. index stays 0 until Bind sets it
// to a position in the final sequence table.
struct SoundEffect {
    i32 time;
    u32 sequenceId;
    u32 ordinal;
    u32 path;
    u8 rest[10];  // float distance, i16 x, y, z
    u32 index;
};

// The spans and header borrow from the chunk, while the grow arrays hold rewritten bytes. Nodes
// and texture animations keep headers and bodies in separate arrays because the output stores all
// headers before the first body, whereas the packed form interleaves them.
struct Blocks {
    const u8* header = nullptr;
    Span cylinders, actionPoints, markerTimes, markerKeys, deformers, soundFiles, colorTracks, floatTracks,
        byteTracks, fourFloats, visTracks, cloudScales;
    u32 nodeCount = 0;
    u32 finalPop = 0;
    TGrowArray<u8> nodeHeaders, nodeBodies;
    u32 sequenceCount = 0;
    TGrowArray<u8> sequences;
    std::vector<SoundEffect> soundEffects;
    u32 texAnimCount = 0, texAnimCopy = 0;
    TGrowArray<u8> texAnimHeaders, texAnimBodies;
    u32 eventCount = 0;
    TGrowArray<u8> events;
};

// A null pointer from the reader is the failure signal, so a count of 0 succeeds only if the
// reader returns a non-null pointer for zero bytes. On failure count and bytes are already set;
// test data, not count, to see whether the block was read.
bool Take(MdlDecompReader& in, Span* span, u32 count, u64 bytes) {
    span->count = count;
    span->bytes = bytes;
    span->data = in.Take(bytes);
    return span->data != nullptr;
}

// n records of a fixed header whose body is perKey bytes times the key count at keyAt.
bool TakeRecords(MdlDecompReader& in, Span* span, u32 headerBytes, u32 keyAt, u64 perKey) {
    // The records vary in length, so the only way to find the end of the block is to walk it. With
    // perKey 8 and a header that says 3 keys, the walk takes the header and then 24 bytes. The
    // headers and bodies are later copied as one run.
    u32 count = 0;
    if (!in.U32(&count))
        return false;
    // Set after the count is read, so the span starts at the first record and the count is not
    // part of the copied bytes.
    const u8* first = in.at;
    for (u32 i = 0; i < count; ++i) {
        const u8* header = in.Take(headerBytes);
        // perKey is 64 bits wide, so a large 32-bit key count cannot wrap the product to a small
        // size.
        if (!header || !in.Take(perKey * MdlLe32(header + keyAt)))
            return false;
    }
    span->count = count;
    span->data = first;
    span->bytes = (u64)(in.at - first);
    return true;
}

// count key times, rising strictly (the key tracks' interpolation needs it).
bool Times(MdlDecompReader& in, u32 count, TGrowArray<u8>* out) {
    // Allocated before any key is decoded. The callers pass counts read from 16-bit fields, which
    // keeps this to at most 65535 entries.
    std::vector<u32> times(count);
    u32* at = times.data();
    if (count && !ExpandUnsignedDeltaDeltaVLEToDword(&at, &in.at, in.end, count))
        return SkeletonRefused("key times do not decode");
    // Equal neighbours are refused as well: 0, 33, 66 passes, 0, 33, 33 does not. The first time
    // may have any value.
    for (u32 i = 1; i < count; ++i)
        if (times[i] <= times[i - 1])
            return SkeletonRefused("key times do not rise");
    // Output starts only after the whole list has passed, so a refused list appends nothing.
    for (u32 t : times)
        MdlDecompPut32(out, t);
    return true;
}

// The quaternion of M = Rx Ry Rz by the trace method.
bool Quaternion(const float angles[3], float q[4]) {
    // The matrices are laid out for row vectors, which fixes the signs of the differences below: a
    // turn by a about x alone gives x = sin(a/2), w = cos(a/2). Transposing a matrix or swapping
    // the order of the products would change the rotations.
    const float cx = std::cos(angles[0]), sx = std::sin(angles[0]);
    const float cy = std::cos(angles[1]), sy = std::sin(angles[1]);
    const float cz = std::cos(angles[2]), sz = std::sin(angles[2]);
    const float rx[3][3] = {{1, 0, 0}, {0, cx, sx}, {0, -sx, cx}};
    const float ry[3][3] = {{cy, 0, -sy}, {0, 1, 0}, {sy, 0, cy}};
    const float rz[3][3] = {{cz, sz, 0}, {-sz, cz, 0}, {0, 0, 1}};
    float rxy[3][3], m[3][3];
    for (u32 r = 0; r < 3; ++r)
        for (u32 c = 0; c < 3; ++c)
            rxy[r][c] = rx[r][0] * ry[0][c] + rx[r][1] * ry[1][c] + rx[r][2] * ry[2][c];
    for (u32 r = 0; r < 3; ++r)
        for (u32 c = 0; c < 3; ++c)
            m[r][c] = rxy[r][0] * rz[0][c] + rxy[r][1] * rz[1][c] + rxy[r][2] * rz[2][c];
    const float trace = m[0][0] + m[1][1] + m[2][2];
    float &x = q[0], &y = q[1], &z = q[2], &w = q[3];
    // Each branch first solves for a component that is known to be large, so the divisor 2s stays
    // well away from zero. Angles 0, 0, 0 give trace 3, s = 2 and w = 1 with the rest 0.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f);
        w = s * 0.5f;
        x = (m[1][2] - m[2][1]) / (2.0f * s);
        y = (m[2][0] - m[0][2]) / (2.0f * s);
        z = (m[0][1] - m[1][0]) / (2.0f * s);
    } else if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
        // Reached when the trace is not positive, as for a half turn: pi about x gives the
        // diagonal 1, -1, -1, so s = 2, x = 1 and the rest about 0. The next two branches do the
        // same for y and z.
        const float s = std::sqrt(m[0][0] - m[1][1] - m[2][2] + 1.0f);
        x = s * 0.5f;
        y = (m[0][1] + m[1][0]) / (2.0f * s);
        z = (m[0][2] + m[2][0]) / (2.0f * s);
        w = (m[1][2] - m[2][1]) / (2.0f * s);
    } else if (m[1][1] >= m[2][2]) {
        const float s = std::sqrt(m[1][1] - m[2][2] - m[0][0] + 1.0f);
        y = s * 0.5f;
        x = (m[0][1] + m[1][0]) / (2.0f * s);
        z = (m[1][2] + m[2][1]) / (2.0f * s);
        w = (m[2][0] - m[0][2]) / (2.0f * s);
    } else {
        const float s = std::sqrt(m[2][2] - m[0][0] - m[1][1] + 1.0f);
        z = s * 0.5f;
        x = (m[0][2] + m[2][0]) / (2.0f * s);
        y = (m[1][2] + m[2][1]) / (2.0f * s);
        w = (m[0][1] - m[1][0]) / (2.0f * s);
    }
    // A NaN component makes this comparison false, so it is refused too.
    return std::fabs(x * x + y * y + z * z + w * w - 1.0f) <= QUATERNION_TOLERANCE;
}

// Writes all key times first, then 16 bytes of x, y, z, w for each key. The packed data has the
// same split: the time list, then three angle deltas per key.
bool RotationKeys(MdlDecompReader& in, u32 count, TGrowArray<u8>* out) {
    if (!Times(in, count, out))
        return false;
    // Kept across keys, since each angle is coded as a difference from the same axis in the
    // previous key. The first key's differences count from 0, which stands for -pi.
    u16 words[3] = {0, 0, 0};
    float previous[4] = {0, 0, 0, 0};
    for (u32 k = 0; k < count; ++k) {
        float angles[3], q[4];
        for (u32 j = 0; j < 3; ++j) {
            if (!ExpandSignedDeltaVLEToWord(&in.at, in.end, &words[j], words[j]))
                return SkeletonRefused("a rotation does not decode");
            angles[j] = (float)words[j] * ANGLE_STEP - ANGLE_BASE;
        }
        if (!Quaternion(angles, q))
            return SkeletonRefused("a rotation is not of unit length");
        // q and -q are the same rotation, so the sign is free to choose. The first key gets w >=
        // 0; each later one is turned to the side of the key before it, so that interpolation does
        // not take the long way round. After (0.8, 0, 0, 0.6), a key (-0.8, 0, 0, 0.6) has dot
        // product -0.28 and is written as (0.8, 0, 0, -0.6).
        const float side = k ? q[0] * previous[0] + q[1] * previous[1] + q[2] * previous[2] + q[3] * previous[3] : q[3];
        for (u32 j = 0; j < 4; ++j) {
            if (side < 0.0f)
                q[j] = -q[j];
            // Stored after the sign change, so the next key is compared with what was written.
            // side has to be computed before this loop, which overwrites previous.
            previous[j] = q[j];
            u32 bits;
            std::memcpy(&bits, &q[j], 4);
            MdlDecompPut32(out, bits);
        }
    }
    return true;
}

// Splits each packed node into a header part and a body part, and expands its three tracks in the
// order translation, rotation, scale. In the body, each track's times come before its values. With
// 2 translation, 1 rotation and 0 scale keys, the tracks take 2*4 + 2*12 + 4 + 16 = 52 bytes.
bool Nodes(MdlDecompReader& in, Blocks* b) {
    u32 count = 0;
    if (!in.U32(&count) || !in.U32(&b->finalPop))
        return SkeletonRefused("the nodes do not fit");
    for (u32 i = 0; i < count; ++i) {
        const u8* h = in.Take(PACKED_NODE_HEADER_BYTES);
        if (!h)
            return SkeletonRefused("a node does not fit");
        MdlDecompPut(&b->nodeHeaders, h, MODEL_SKEL_NODE_HEADER_BYTES);
        const u32 nT = MdlLe16(h + 16), nR = MdlLe16(h + 18), nS = MdlLe16(h + 20);
        // The body starts at offset 16, where the three 16-bit key counts are, so they come
        // directly before the tracks they describe.
        MdlDecompPut(&b->nodeBodies, h + 16, MODEL_SKEL_NODE_BODY_BYTES);
        const u8* translations = nullptr;
        const u8* scales = nullptr;
        if (!Times(in, nT, &b->nodeBodies) || !(translations = in.Take(12ull * nT)))
            return SkeletonRefused("a node's translations do not fit");
        MdlDecompPut(&b->nodeBodies, translations, 12ull * nT);
        // RotationKeys has already logged the reason, so no second message is added here.
        if (!RotationKeys(in, nR, &b->nodeBodies))
            return false;
        if (!Times(in, nS, &b->nodeBodies) || !(scales = in.Take(12ull * nS)))
            return SkeletonRefused("a node's scales do not fit");
        MdlDecompPut(&b->nodeBodies, scales, 12ull * nS);
    }
    b->nodeCount = count;
    return true;
}

// The count comes from the chunk header, and the block has no section flag: Read always calls
// this, and a count of 0 reads nothing.
bool Sequences(MdlDecompReader& in, Blocks* b) {
    b->sequenceCount = MdlLe32(b->header + MODEL_SKEL_OFS_SEQ_COUNT);
    for (u32 i = 0; i < b->sequenceCount; ++i) {
        const u8* s = in.Take(PACKED_SEQUENCE_BYTES);
        if (!s)
            return SkeletonRefused("the sequences do not fit");
        if (!MdlLe32(s))
            return SkeletonRefused("a sequence has id 0");
        TGrowArray<u8>& out = b->sequences;
        // Each 22-byte packed record becomes 1 + 14 + 4 + 4 = 23 bytes: a zero byte in front, and
        // the last two fields swapped. Bind and Assemble step through this array by
        // MODEL_SKEL_SEQUENCE_BYTES, so the bytes written here must add up to that size.
        const u8 zero = 0;
        MdlDecompPut(&out, &zero, 1);
        MdlDecompPut(&out, s, 14);      // id, start, end, first marker, marker end
        MdlDecompPut(&out, s + 18, 4);  // loop offset
        MdlDecompPut(&out, s + 14, 4);  // value
    }
    return true;
}

bool SoundEffects(MdlDecompReader& in, Blocks* b) {
    u32 word = 0, files = 0;
    if (!in.U32(&word) || !in.U32(&files))
        return SkeletonRefused("the sound effects do not fit");
    // The low 16 bits hold the count and bit 16 selects the record form: 0x10003 means 3 records
    // of 21 bytes.
    const u32 count = word & 0xFFFF;
    const bool wide = word & SOUND_EFFECTS_WIDE;
    const u32 recordBytes = wide ? WIDE_SOUND_EFFECT_BYTES : PACKED_SOUND_EFFECT_BYTES;
    for (u32 i = 0; i < count; ++i) {
        const u8* r = in.Take(recordBytes);
        if (!r)
            return SkeletonRefused("the sound effects do not fit");
        SoundEffect e{};
        e.time = (i32)MdlLe32(r);
        e.sequenceId = MdlLe32(r + 4);
        // The wide form only widens the ordinal from one byte to two, which moves the path byte
        // and the 10 bytes after it up by one.
        e.ordinal = wide ? MdlLe16(r + 8) : r[8];
        const u8* rest = r + (wide ? 10 : 9);
        e.path = rest[0];
        std::memcpy(e.rest, rest + 1, sizeof(e.rest));
        b->soundEffects.push_back(e);
    }
    if (!Take(in, &b->soundFiles, files, (u64)MODEL_SKEL_SOUND_FILE_BYTES * files))
        return SkeletonRefused("the sound files do not fit");
    return true;
}

// Works like Nodes, but each animation has two tracks. Their 16-bit key counts open the body, and
// each key has a time and a 12-byte value.
bool TexAnims(MdlDecompReader& in, Blocks* b) {
    if (!in.U32(&b->texAnimCount) || !in.U32(&b->texAnimCopy))
        return SkeletonRefused("the texture animations do not fit");
    for (u32 i = 0; i < b->texAnimCount; ++i) {
        const u8* h = in.Take(PACKED_TEX_ANIM_HEADER_BYTES);
        if (!h)
            return SkeletonRefused("a texture animation does not fit");
        MdlDecompPut(&b->texAnimHeaders, h, MODEL_SKEL_TEX_ANIM_HEADER_BYTES);
        MdlDecompPut(&b->texAnimBodies, h + MODEL_SKEL_TEX_ANIM_HEADER_BYTES, MODEL_SKEL_TEX_ANIM_BODY_BYTES);
        for (u32 track = 0; track < 2; ++track) {
            const u32 keys = MdlLe16(h + MODEL_SKEL_TEX_ANIM_HEADER_BYTES + 2 * track);
            const u8* values = nullptr;
            if (!Times(in, keys, &b->texAnimBodies) || !(values = in.Take(12ull * keys)))
                return SkeletonRefused("a texture animation's keys do not fit");
            MdlDecompPut(&b->texAnimBodies, values, 12ull * keys);
        }
    }
    return true;
}

bool Events(MdlDecompReader& in, Blocks* b) {
    u32 count = 0;
    const u8 *times = nullptr, *kinds = nullptr, *names = nullptr;
    // The limit is that of the 16-bit event count in the expanded header.
    if (!in.U32(&count) || count > 0xFFFF || !(times = in.Take(4ull * count)) || !(kinds = in.Take(count)) ||
        !(names = in.Take(count)))
        return SkeletonRefused("the model events do not fit");
    b->eventCount = count;
    MdlDecompPut(&b->events, times, 4ull * count);
    // Kind and name are two separate byte columns in the packed data and become pairs of 32-bit
    // words. Two events grow from 12 bytes to 8 bytes of times plus 16 bytes of pairs.
    for (u32 i = 0; i < count; ++i) {
        MdlDecompPut32(&b->events, kinds[i]);
        MdlDecompPut32(&b->events, names[i]);
    }
    return true;
}

// The packed sections in their packed order.
bool Read(MdlDecompReader& in, Blocks* b) {
    // Sections carry no offsets, so each one is found only by having consumed those before it. The
    // order of the calls below is therefore part of the format, and it differs from both the order
    // of the flag bits and the order Assemble writes.
    const u32 flags = MdlLe32(b->header + MODEL_SKEL_OFS_FLAGS);
    const u32 cylinders = MdlLe32(b->header + MODEL_SKEL_OFS_CYLINDER_COUNT);
    if (!Take(in, &b->cylinders, cylinders, (u64)MODEL_SKEL_CYLINDER_BYTES * cylinders))
        return SkeletonRefused("the cylinders do not fit");
    u32 n = 0;
    if ((flags & SECTION_ACTION_POINTS) &&
        (!in.U32(&n) || !Take(in, &b->actionPoints, n, (u64)MODEL_SKEL_ACTION_POINT_BYTES * n)))
        return SkeletonRefused("the action points do not fit");
    if ((flags & SECTION_NODES) && !Nodes(in, b))
        return false;
    if ((flags & SECTION_MARKERS) && (!in.U32(&n) || n > 0xFFFF || !Take(in, &b->markerTimes, n, 4ull * n) ||
                                      !Take(in, &b->markerKeys, n, n)))
        return SkeletonRefused("the markers do not fit");
    if (!Sequences(in, b))
        return false;
    // Deformers keep their key count at offset 12 with 4 bytes per key; the track sections below
    // keep theirs at offset 4. The flag with a count of 0 is refused here, unlike in the other
    // sections.
    if ((flags & SECTION_DEFORMERS) &&
        (!TakeRecords(in, &b->deformers, MODEL_SKEL_DEFORMER_HEADER_BYTES, 12, 4) || !b->deformers.count ||
         b->deformers.count > 0xFFFF))
        return SkeletonRefused("the deformers do not fit");
    if ((flags & SECTION_SOUND_EFFECTS) && !SoundEffects(in, b))
        return false;
    if ((flags & SECTION_COLOR_TRACKS) &&
        (!TakeRecords(in, &b->colorTracks, MODEL_SKEL_TRACK_HEADER_BYTES, 4, 8) || b->colorTracks.count > 0xFFFF))
        return SkeletonRefused("the colour tracks do not fit");
    if ((flags & SECTION_TEX_ANIMS) && !TexAnims(in, b))
        return false;
    // Counts that end up in a single byte of the expanded header are held to 0xFF, those in 16
    // bits to 0xFFFF. Assemble narrows them without another check.
    if ((flags & SECTION_FLOAT_TRACKS) &&
        (!TakeRecords(in, &b->floatTracks, MODEL_SKEL_TRACK_HEADER_BYTES, 4, 8) || b->floatTracks.count > 0xFF))
        return SkeletonRefused("the float tracks do not fit");
    if ((flags & SECTION_BYTE_TRACKS) &&
        (!TakeRecords(in, &b->byteTracks, MODEL_SKEL_TRACK_HEADER_BYTES, 4, 5) || b->byteTracks.count > 0xFF))
        return SkeletonRefused("the byte tracks do not fit");
    if ((flags & SECTION_FOUR_FLOATS) &&
        (!TakeRecords(in, &b->fourFloats, MODEL_SKEL_TRACK_HEADER_BYTES, 4, 20) || b->fourFloats.count > 0xFF))
        return SkeletonRefused("the four-float tracks do not fit");
    if ((flags & SECTION_EVENTS) && !Events(in, b))
        return false;
    // Needs no upper limit, because the expanded header stores this count in 32 bits.
    if ((flags & SECTION_VIS_TRACKS) && !TakeRecords(in, &b->visTracks, MODEL_SKEL_VIS_HEADER_BYTES, 4, 4))
        return SkeletonRefused("the visibility tracks do not fit");
    if ((flags & SECTION_CLOUD_SCALES) &&
        (!TakeRecords(in, &b->cloudScales, MODEL_SKEL_TRACK_HEADER_BYTES, 4, 8) || b->cloudScales.count > 0xFF))
        return SkeletonRefused("the cloud scale tracks do not fit");
    // Leftover bytes mean that the flags or a count disagree with the data, so the chunk is
    // refused even though every section was read.
    if (in.Left())
        return SkeletonRefused("bytes are left after the last section");
    return true;
}

// The effects over the final sequences (sorted by id): the first sequence of
// the effect's id plus its ordinal; ambient effects take 0x10000.
std::vector<SoundEffect> Bind(const std::vector<SoundEffect>& effects, const u8* sequences, u32 sequenceCount,
                              const wchar* displayName) {
    std::vector<SoundEffect> kept;
    const auto idAt = [&](u32 i) { return MdlLe32(sequences + (u64)i * MODEL_SKEL_SEQUENCE_BYTES + MODEL_SKEL_SEQ_OFS_ID); };
    for (SoundEffect e : effects) {
        // Finds the first sequence whose id is not below the effect's, so sequences with equal ids
        // must be adjacent. With ids 5, 7, 7, 9, an effect for id 7 gets lo = 1; ordinal 1 gives
        // index 2, while ordinal 2 gives index 3, whose id is 9, and counts as missing.
        u32 lo = 0, hi = sequenceCount;
        while (lo < hi) {
            const u32 mid = lo + (hi - lo) / 2;
            if (idAt(mid) < e.sequenceId)
                lo = mid + 1;
            else
                hi = mid;
        }
        // Added in 64 bits so that the sum cannot wrap. The range test comes before idAt, which
        // would otherwise read past the table.
        const u64 index = (u64)lo + e.ordinal;
        if (index < sequenceCount && idAt((u32)index) == e.sequenceId) {
            // A real sequence with the ambient id takes precedence over the ambient case, which is
            // tried only when the lookup fails.
            e.index = (u32)index;
        } else if (e.sequenceId == MDL_DECOMP_AMBIENT_SEQUENCE_ID) {
            e.index = MODEL_SOUND_SEQ_AMBIENT;
            e.time = 0;
        } else {
            LogMsgA(LOG_ERROR, "Model (%S): Sound effect missing sequence %u:%u", displayName, e.sequenceId,
                    e.ordinal);
            // Only this effect is dropped and the skeleton still loads, so the count that Assemble
            // writes can be lower than the packed one.
            continue;
        }
        kept.push_back(e);
    }
    // Sorted by sequence, then by signed time. The stable sort keeps effects with the same
    // sequence and time in their packed order.
    std::stable_sort(kept.begin(), kept.end(), [](const SoundEffect& a, const SoundEffect& b) {
        return a.index != b.index ? a.index < b.index : a.time < b.time;
    });
    return kept;
}

void Put(TGrowArray<u8>* out, const Span& span) {
    MdlDecompPut(out, span.data, span.bytes);
}

// The final sequences and markers: the model's own, or the merged ones.
struct SequenceTables {
    u32 sequenceCount;
    // These pointers own nothing. The arrays behind them must outlive the Assemble call and must
    // not grow in between.
    const u8* sequences;
    u32 markerCount;
    const u8* markerTimes;
    const u8* markerKeys;
};

// The expanded chunk in the block order of the loader.
void Assemble(const Blocks& b, const SequenceTables& t, const std::vector<SoundEffect>* effects, TGrowArray<u8>* out) {
    // Header fields are patched relative to base, so out may already hold other data, and the new
    // chunk is appended after it.
    const u32 base = out->Count();
    MdlDecompPut(out, b.header, PACKED_SKELETON_HEADER_BYTES);
    // The packed header is shorter than the expanded one. The rest is zeroed first, and the counts
    // collected while reading are then set over it.
    for (u32 i = PACKED_SKELETON_HEADER_BYTES; i < MODEL_SKEL_HEADER_BYTES; i += 4)
        MdlDecompPut32(out, 0);
    // Set again although the copied header already has a sequence count, because a merge can
    // change it.
    MdlDecompSet32(out, base + MODEL_SKEL_OFS_SEQ_COUNT, t.sequenceCount);
    MdlDecompSet32(out, base + MODEL_SKEL_OFS_NODE_COUNT, b.nodeCount);
    MdlDecompSet32(out, base + MODEL_SKEL_OFS_FINAL_POP, b.finalPop);
    MdlDecompSet32(out, base + MODEL_SKEL_OFS_ACTION_POINT_COUNT, b.actionPoints.count);
    MdlDecompSet32(out, base + MODEL_SKEL_OFS_VIS_TRACK_COUNT, b.visTracks.count);
    MdlDecompSet16(out, base + MODEL_SKEL_OFS_MARKER_COUNT, t.markerCount);
    MdlDecompSet16(out, base + MODEL_SKEL_OFS_EVENT_COUNT, b.eventCount);
    // A null effects pointer writes both counts as 0 and leaves out the blocks below, so header
    // and contents still agree in the copy made for the merge.
    MdlDecompSet32(out, base + MODEL_SKEL_OFS_SOUND_EFFECT_COUNT, effects ? (u32)effects->size() : 0);
    MdlDecompSet32(out, base + MODEL_SKEL_OFS_SOUND_FILE_COUNT, effects ? b.soundFiles.count : 0);
    MdlDecompSet32(out, base + MODEL_SKEL_OFS_TEX_ANIM_COUNT, b.texAnimCount);
    MdlDecompSet32(out, base + MODEL_SKEL_OFS_TEX_ANIM_COPY, b.texAnimCopy);
    MdlDecompSet16(out, base + MODEL_SKEL_OFS_COLOR_TRACK_COUNT, b.colorTracks.count);
    MdlDecompSet16(out, base + MODEL_SKEL_OFS_DEFORMER_COUNT, b.deformers.count);
    (*out)[base + MODEL_SKEL_OFS_CLOUD_SCALE_COUNT] = (u8)b.cloudScales.count;
    (*out)[base + MODEL_SKEL_OFS_FLOAT_TRACK_COUNT] = (u8)b.floatTracks.count;
    (*out)[base + MODEL_SKEL_OFS_BYTE_TRACK_COUNT] = (u8)b.byteTracks.count;
    (*out)[base + MODEL_SKEL_OFS_FOUR_FLOAT_COUNT] = (u8)b.fourFloats.count;

    Put(out, b.cylinders);
    Put(out, b.actionPoints);
    MdlDecompPut(out, b.nodeHeaders.Ptr(), b.nodeHeaders.Count());
    MdlDecompPut(out, b.nodeBodies.Ptr(), b.nodeBodies.Count());
    Put(out, b.visTracks);
    MdlDecompPut(out, t.markerTimes, 4ull * t.markerCount);
    MdlDecompPut(out, t.markerKeys, t.markerCount);
    MdlDecompPut(out, t.sequences, (u64)MODEL_SKEL_SEQUENCE_BYTES * t.sequenceCount);
    Put(out, b.deformers);
    if (effects) {
        // All indices come first and the effect records follow, so two passes are needed. The
        // record is 4 + 4 + 10 = 18 bytes: three effects take 12 bytes of indices and 54 of
        // records. Both passes must use the same order.
        for (const SoundEffect& e : *effects)
            MdlDecompPut32(out, e.index);
        for (const SoundEffect& e : *effects) {
            MdlDecompPut32(out, (u32)e.time);
            MdlDecompPut32(out, e.path);
            MdlDecompPut(out, e.rest, sizeof(e.rest));
        }
        Put(out, b.soundFiles);
    }
    MdlDecompPut(out, b.texAnimHeaders.Ptr(), b.texAnimHeaders.Count());
    MdlDecompPut(out, b.texAnimBodies.Ptr(), b.texAnimBodies.Count());
    Put(out, b.colorTracks);
    Put(out, b.cloudScales);
    Put(out, b.floatTracks);
    Put(out, b.byteTracks);
    Put(out, b.fourFloats);
    MdlDecompPut(out, b.events.Ptr(), b.events.Count());
}

bool MergedTablesValid(const MdlBloatMergeResult& merge) {
    if (merge.markerCount > MAX_MERGED_MARKERS)
        return SkeletonRefused("more than 255 markers after the merge");
    // Sequences are counted in bytes, marker times and keys in elements. This has to come before
    // the loop below and before Assemble, since both read as far as the counts say.
    if (merge.sequences.Count() != (u64)merge.sequenceCount * MODEL_SKEL_SEQUENCE_BYTES ||
        merge.markerTimes.Count() != merge.markerCount || merge.markerKeys.Count() != merge.markerCount)
        return SkeletonRefused("the merged tables disagree with their counts");
    for (u32 i = 0; i < merge.sequenceCount; ++i)
        if (!MdlLe32(merge.sequences.Ptr() + (u64)i * MODEL_SKEL_SEQUENCE_BYTES + MODEL_SKEL_SEQ_OFS_ID))
            return SkeletonRefused("a merged sequence has id 0");
    return true;
}

}  // namespace

bool MdlDecompSkeleton(const u8* chunk, u64 bytes, const wchar* fileName, const wchar* displayName,
                       HRiff packedRiff, TGrowArray<u8>* out, MdlDecompSkeletonResult* result) {
    // A chunk of at most 4 bytes counts as success, with out and result left untouched.
    if (bytes <= 4)
        return true;
    if (bytes < PACKED_SKELETON_HEADER_BYTES || bytes > MODEL_CHUNK_MAX_BYTES)
        return SkeletonRefused("the chunk's size is out of range");
    Blocks b;
    b.header = chunk;
    // Set before the sections are read, so the caller gets it even when a later section is
    // refused.
    result->classFlags = MdlLe32(chunk + MODEL_SKEL_OFS_CLASS_FLAGS);
    MdlDecompReader in{chunk + PACKED_SKELETON_HEADER_BYTES, chunk + bytes};
    const bool read = Read(in, &b);
    // The collision file takes the cylinders even when a later section fails.
    if (b.cylinders.data) {
        result->cylinderCount = b.cylinders.count;
        MdlDecompPut(&result->cylinders, b.cylinders.data, b.cylinders.bytes);
    }
    if (!read)
        return false;

    // The merge reads the model's own skeleton as it will be written.
    SequenceTables own{b.sequenceCount, b.sequences.Ptr(), b.markerTimes.count, b.markerTimes.data, b.markerKeys.data};
    MdlBloatMergeResult merge;
    // The sound effects are left out of this copy because their indices depend on the sequences
    // the merge produces. plain exists only inside this block, so the merge result must not point
    // into it.
    if (packedRiff) {  // a chunk decoded without its file has no list of animation files
        TGrowArray<u8> plain;
        Assemble(b, own, nullptr, &plain);
        MdlBloatMerge(fileName, packedRiff, plain.Ptr(), plain.Count(), &merge);
        if (merge.failed)
            return SkeletonRefused("the animation files cannot be merged");
    }
    SequenceTables tables = own;
    // Declared outside the block below because tables.markerTimes points into it until the final
    // Assemble.
    TGrowArray<u8> mergedTimes;
    if (merge.merged) {
        if (!MergedTablesValid(merge))
            return false;
        for (u32 time : merge.markerTimes)
            MdlDecompPut32(&mergedTimes, time);
        // Taken after the loop has filled mergedTimes, as growing an array can move its storage.
        tables = {merge.sequenceCount, merge.sequences.Ptr(), merge.markerCount, mergedTimes.Ptr(),
                  merge.markerKeys.Ptr()};
        result->nameCount = merge.nameCount;
        result->names.Append(merge.names.Ptr(), merge.names.Count());
    }
    // Must use the final table: if the model has ids 5 and 9 and a merge adds 7 between them, the
    // index for id 9 moves from 1 to 2.
    const std::vector<SoundEffect> effects = Bind(b.soundEffects, tables.sequences, tables.sequenceCount, displayName);
    // The first write to out, so a refused skeleton leaves it unchanged.
    Assemble(b, tables, &effects, out);
    return true;
}
