// The packed model file of each kind, as the file servers deliver it: the
// expanded geometry repacked (quantised normals, texture coordinates in runs,
// no levels of detail), the skeleton with delta-coded times and rotations as
// three angles, and the raw chunks with their version dword.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Engine/Model/ModelFile.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace {

using Bytes = ModelWriteBytes;
using Desc = ModelWriteSkeletonDesc;

// As a float this is slightly above true pi, so an angle of -pi plus PI is not negative in
// ModelWritePackedAngles, and an angle of +pi still rounds to 65535.
constexpr float PI = 3.14159265358979f;

// The chunk of a written RIFF, or empty.
std::vector<u8> ChunkOf(const std::vector<u8>& riff, u32 id) {
    // Chunks begin after a four-byte signature and one type byte, the byte that
    // ModelWritePackedUiFile rewrites.
    size_t at = 5;
    // A tail too short for an id and a length ends the search, so an empty riff gives an empty
    // result.
    while (at + 8 <= riff.size()) {
        u32 chunkId, bytes;
        std::memcpy(&chunkId, &riff[at], 4);
        std::memcpy(&bytes, &riff[at + 4], 4);
        // The first chunk of that id wins, and its eight-byte header is left out of the copy. The
        // stored length must lie within the riff.
        if (chunkId == id)
            return std::vector<u8>(riff.begin() + (long)at + 8, riff.begin() + (long)(at + 8 + bytes));
        at += 8 + bytes;
    }
    return {};
}

// Little-endian reading of the expanded chunks the writer made.
struct In {
    // A reference, so the chunk must outlive its reader. The reads do not check bounds: the counts
    // in the chunk must agree with its size.
    const std::vector<u8>& b;
    size_t at = 0;
    u32 U32() {
        u32 v;
        std::memcpy(&v, &b[at], 4);
        at += 4;
        return v;
    }
    u32 U16() {
        const u32 v = (u32)b[at] | (u32)b[at + 1] << 8;
        at += 2;
        return v;
    }
    float F() {
        float v;
        std::memcpy(&v, &b[at], 4);
        at += 4;
        return v;
    }
    // Reads at an absolute offset and leaves the cursor alone, for header fields and for sizing
    // records before they are taken.
    u32 At32(size_t offset) const {
        u32 v;
        std::memcpy(&v, &b[offset], 4);
        return v;
    }
    std::vector<u8> Take(size_t n) {
        std::vector<u8> out(b.begin() + (long)at, b.begin() + (long)(at + n));
        at += n;
        return out;
    }
};

// Writes no count, so a caller must have stored the number of keys before this.
void PutTimes(Bytes* out, const std::vector<u32>& times) {
    ModelWriteDeltaDelta(&out->out, times);
}

// {length, integer part} runs of the integer parts of one coordinate.
struct Runs {
    // Parallel arrays: integers[i] applies to the next lengths[i] coordinates.
    std::vector<u32> lengths;
    std::vector<i32> integers;
    void Add(i32 integer) {
        // A length is stored in 16 bits, so a full run is closed and a new one opened with the
        // same integer: 70000 equal values become runs of 65535 and 4465.
        if (lengths.empty() || integers.back() != integer || lengths.back() == 0xFFFF) {
            lengths.push_back(0);
            integers.push_back(integer);
        }
        ++lengths.back();
    }
};

// One expanded geoset (read from in) as a packed geoset.
void PackGeoset(In& in, Bytes* out) {
    // Reads the geoset strictly front to back. Every field must be consumed, even those the packed
    // form drops, because the next geoset starts where the cursor ends.
    const u32 material = in.U16();
    const u32 flags = in.U16();
    // The braces evaluate left to right, which keeps the three reads in file order.
    const u32 counts[3] = {in.U32(), in.U32(), in.U32()};
    const u32 v = in.U32(), fvf = in.U32(), groups = in.U32(), refs = in.U32(), anchors = in.U32();
    std::vector<u16> indices(counts[0]);
    for (u16& i : indices)
        i = (u16)in.U16();
    // Only the first level is kept. A later level has bytes to skip only if its count differs from
    // the one before: with counts 36, 36, 12 nothing is skipped here and 24 bytes below.
    if (counts[1] != counts[0])
        in.at += 2ull * counts[1];
    if (counts[2] != counts[1])
        in.at += 2ull * counts[2];
    const bool grouped = fvf & 0x2, normal = fvf & 0x4, tangent = fvf & 0x1000, bitangent = fvf & 0x2000;
    // Texture sets are counted from bit 4 upwards until the first clear bit, at most the eight
    // that uv can hold. An fvf of 0x37 has bits 4 and 5 set, so two sets.
    u32 sets = 0;
    while (sets < 8 && (fvf >> (4 + sets) & 1))
        ++sets;
    // Components in the graphics layer's order: position, group, normal,
    // tangent, bitangent, texture sets.
    std::vector<float> pos, nrm, tan, bit, uv[8];
    std::vector<u32> group;
    for (u32 i = 0; i < v; ++i) {
        for (u32 c = 0; c < 3; ++c)
            pos.push_back(in.F());
        // Without group indices every vertex counts as group 0, and no dword is read for it.
        group.push_back(grouped ? in.U32() : 0);
        // The component's flag sits in the loop condition, so an absent component consumes no
        // bytes and the cursor stays aligned with the vertex layout.
        for (u32 c = 0; normal && c < 3; ++c)
            nrm.push_back(in.F());
        for (u32 c = 0; tangent && c < 3; ++c)
            tan.push_back(in.F());
        for (u32 c = 0; bitangent && c < 3; ++c)
            bit.push_back(in.F());
        for (u32 s = 0; s < sets; ++s) {
            uv[s].push_back(in.F());
            uv[s].push_back(in.F());
        }
    }
    // refCounts holds how many nodes each group uses, and nodes holds those lists end to end, so
    // the counts should sum to refs.
    std::vector<u32> refCounts(groups), nodes(refs);
    for (u32& c : refCounts)
        c = in.U32();
    for (u32& n : nodes)
        n = in.U32();
    const std::vector<u8> anchorRecords = in.Take((size_t)anchors * MODEL_GEOSET_ANCHOR_BYTES);

    // The flags are renumbered for the packed form: only the hide-far flag is carried over, and
    // the tangent and bitangent bits come from the vertex format.
    out->U32((flags & MODEL_GEOSET_FLAG_HIDE_FAR ? 0x20 : 0) | (tangent ? 0x8 : 0) | (bitangent ? 0x10 : 0));
    out->U32(material);
    out->U32(counts[0]);
    out->U32(v);
    out->U32(sets);
    out->U32(groups);
    out->U32(refs);
    out->U32(anchors);
    for (u16 i : indices)
        out->U16(i);
    for (float f : pos)
        out->F(f);
    // Whole arrays follow one another, not interleaved by vertex. An absent component has an empty
    // array and writes nothing; a present one takes four bytes a vector in place of twelve.
    for (const std::vector<float>* vectors : {&nrm, &tan, &bit})
        for (size_t i = 0; i + 2 < vectors->size(); i += 3)
            ModelWritePackedNormal(&out->out, (*vectors)[i], (*vectors)[i + 1], (*vectors)[i + 2]);
    // The runs are not restarted between texture sets, so one run may span the end of a set and
    // the start of the next.
    Runs ru, rv;
    std::vector<u32> fractions;
    for (u32 s = 0; s < sets; ++s)
        for (u32 i = 0; i < v; ++i) {
            const float u = uv[s][2 * i], w = uv[s][2 * i + 1];
            // Rounding down, not towards zero, keeps the fraction in 0..1 for negative coordinates
            // too: -0.25 becomes integer -1 and fraction 0.75, stored as 49151.
            const float iu = std::floor(u), iw = std::floor(w);
            ru.Add((i32)iu);
            rv.Add((i32)iw);
            fractions.push_back((u32)std::lround((u - iu) * 65535.0f));
            fractions.push_back((u32)std::lround((w - iw) * 65535.0f));
        }
    out->U16((u32)ru.lengths.size());
    out->U16((u32)rv.lengths.size());
    // Both length lists come first, then both integer lists, each time u before v. The two run
    // counts above tell where each list ends.
    for (const Runs* r : {&ru, &rv})
        for (u32 length : r->lengths)
            out->U16(length);
    for (const Runs* r : {&ru, &rv})
        for (i32 integer : r->integers)
            out->U16((u32)integer);
    for (u32 f : fractions)
        out->U16(f);
    // Vertex counts of the groups: the vertices come in group order.
    std::vector<u32> groupCounts(groups, 0);
    // The packed geoset stores no group index per vertex, only these counts, so vertices out of
    // group order would be given to the wrong groups. An index past the last group is not counted.
    for (u32 g : group)
        if (g < groups)
            ++groupCounts[g];
    for (u32 c : groupCounts)
        out->U16(c);
    for (u32 c : refCounts)
        out->U8(c);
    for (u32 n : nodes)
        out->U8(n);
    out->Append(anchorRecords);
}

// Records of a fixed header whose size follows from it, copied.
template <class Size>
std::vector<u8> TakeRecords(In& in, u32 count, u32 headerBytes, Size&& size) {
    // The size callback gets the offset of the record's header and returns only the bytes that
    // follow that header. It must read through At32, since the cursor has already moved past the
    // header when it is called.
    const size_t first = in.at;
    for (u32 i = 0; i < count; ++i) {
        const size_t header = in.at;
        in.at += headerBytes;
        in.at += size(header);
    }
    return std::vector<u8>(in.b.begin() + (long)first, in.b.begin() + (long)in.at);
}

// Walks the expanded chunk once, section by section, copying or repacking each into body and
// setting its bit in sections. The blocks must stay in the order of the expanded chunk, as each
// finds its start where the last one left the cursor. An empty packedCloth drops the cloth, and
// lods only decides whether the detail ratios are kept.
std::vector<u8> PackGeometry(const std::vector<u8>& chunk, const std::vector<u8>& packedCloth, bool lods) {
    if (chunk.empty())
        return {};
    In in{chunk};
    const u8* h = chunk.data();
    Bytes header, body;
    // Only the first 48 bytes of the expanded header are kept. Most sections therefore repeat
    // their counts in front of their own data.
    header.out.assign(chunk.begin(), chunk.begin() + 48);
    // Of the old section bits only the grouped one is carried over; the others are set below as
    // their sections are written.
    u32 sections = in.At32(MODEL_GEOM_HDR_SECTIONS) & MODEL_GEOM_SECTION_GROUPED;
    in.at = MODEL_GEOM_HEADER_BYTES;
    if (const u32 n = h[MODEL_GEOM_HDR_LIGHTS]) {
        sections |= 0x2;
        body.U32(n);
        body.Append(in.Take((size_t)n * MODEL_GEOM_LIGHT_BYTES));
    }
    if (const u32 n = (u32)h[MODEL_GEOM_HDR_LIGHT_ANIMS] | (u32)h[MODEL_GEOM_HDR_LIGHT_ANIMS + 1] << 8) {
        sections |= 0x40;
        body.U32(n);
        body.Append(TakeRecords(in, n, MODEL_GEOM_LIGHT_ANIM_BYTES, [&](size_t r) {
            // The first count is of seven-byte entries and the other four...
            return 7ull * in.At32(r + 8) + 8ull * (in.At32(r + 12) + in.At32(r + 16) + in.At32(r + 20));
        }));
    }
    const bool option = in.At32(MODEL_GEOM_HDR_MTL_OPTION) != 0;
    // Materials get neither a count nor a section bit in the body. Each takes 8 bytes plus 9 per
    // stage, or 10 with the option: two materials with three stages and no option take 16 + 27 =
    // 43 bytes.
    if (const u32 m = h[MODEL_GEOM_HDR_MTL_COUNT])
        body.Append(in.Take(8ull * m + (9 + (option ? 1 : 0)) * (size_t)h[MODEL_GEOM_HDR_MTL_STAGES]));
    if (const u32 n = h[MODEL_GEOM_HDR_BIN_COUNT]) {
        const u32 c = (u32)h[26] | (u32)h[27] << 8, t = (u32)h[30] | (u32)h[31] << 8;
        size_t size = 9ull * n + (3 + (option ? 1 : 0)) * (size_t)h[MODEL_GEOM_HDR_BIN_STAGES] + 8ull * c;
        // The c strings have no stored length, so each is scanned to its zero byte. The increment
        // in the condition counts that zero too, leaving size at the start of the next string.
        for (u32 i = 0; i < c; ++i)
            while (chunk[in.at + size++]) {
            }
        body.Append(in.Take(size + 8ull * t));
    }
    if (in.At32(MODEL_GEOM_HDR_SECTIONS) & MODEL_GEOM_SECTION_CLOTH) {
        // The first dword is the length after an eight-byte header. The expanded cloth is stepped
        // over even when no packed cloth replaces it, or the sections after it would be read from
        // the wrong place.
        in.at += 8 + in.At32(in.at);
        if (!packedCloth.empty()) {
            sections |= 0x20;
            body.Append(packedCloth);
        }
    }
    if (const u32 a = (u32)h[MODEL_GEOM_HDR_LIGHTNINGS] | (u32)h[MODEL_GEOM_HDR_LIGHTNINGS + 1] << 8) {
        // The start and end entries follow all the records, so their totals must be summed over
        // the records before the block can be sized. The cursor does not move until Take.
        u32 starts = 0, ends = 0;
        for (u32 i = 0; i < a; ++i) {
            starts += in.At32(in.at + MODEL_LIGHTNING_BYTES * i + MODEL_LIGHTNING_STARTS);
            ends += in.At32(in.at + MODEL_LIGHTNING_BYTES * i + MODEL_LIGHTNING_ENDS);
        }
        sections |= 0x80;
        body.U32(a);
        body.U32(starts);
        body.U32(ends);
        body.Append(in.Take((size_t)MODEL_LIGHTNING_BYTES * a + (size_t)MODEL_LIGHTNING_START_BYTES * starts +
                            (size_t)MODEL_LIGHTNING_END_BYTES * ends));
    }
    if (const u32 n = in.At32(MODEL_GEOM_HDR_GEOSETS)) {
        sections |= 0x8;
        body.U32(n);
        for (u32 i = 0; i < n; ++i)
            PackGeoset(in, &body);
    }
    // A mesh record opens with its index and vertex counts, at 2 and 12 bytes each: 6 indices and
    // 4 vertices give 12 + 48 = 60 bytes after the header.
    const auto mesh = [&](size_t r) { return 2ull * in.At32(r) + 12ull * in.At32(r + 4); };
    if (const u32 n = (u32)h[MODEL_GEOM_HDR_COLLISIONS] | (u32)h[MODEL_GEOM_HDR_COLLISIONS + 1] << 8) {
        sections |= 0x10;
        body.U32(n);
        body.Append(TakeRecords(in, n, 8, mesh));
    }
    if (const u32 n = (u32)h[MODEL_GEOM_HDR_0X400] | (u32)h[MODEL_GEOM_HDR_0X400 + 1] << 8) {
        sections |= 0x400;
        body.U32(n);
        // These records have one dword before the two mesh counts, hence the 12-byte header and
        // the offset of 4.
        body.Append(TakeRecords(in, n, 12, [&](size_t r) { return mesh(r + 4); }));
    }
    if (const u32 groups = h[MODEL_GEOM_HDR_STREAK_GROUPS]) {
        const u32 emitters = h[MODEL_GEOM_HDR_STREAK_EMITTERS];
        sections |= 0x200;
        body.U32(groups);
        body.U32(emitters);
        body.Append(in.Take((size_t)MODEL_STREAK_GROUP_BYTES * groups + (size_t)MODEL_STREAK_BYTES * emitters));
    }
    if (const u32 n = in.At32(MODEL_GEOM_HDR_VIS_LISTS)) {
        sections |= 0x100;
        body.U32(n);
        body.Append(TakeRecords(in, n, 4, [&](size_t r) { return 8ull * in.At32(r); }));
    }
    // Written only when both counts are non-zero. The block's byte size comes from the header, so
    // its contents are copied without being parsed.
    if (in.At32(MODEL_GEOM_HDR_CLOUDS) && in.At32(MODEL_GEOM_HDR_EMITTERS)) {
        sections |= 0x4;
        const u32 size = in.At32(MODEL_GEOM_HDR_CLOUD_BYTES);
        for (u32 at : {MODEL_GEOM_HDR_CLOUD_BYTES, MODEL_GEOM_HDR_CLOUDS, MODEL_GEOM_HDR_EMITTERS,
                       MODEL_GEOM_HDR_OBSTACLES})
            body.U32(in.At32(at));
        body.Append(in.Take(size));
    }
    // The section bits are complete only after the whole walk, so the kept header is patched here,
    // before the body is joined to it.
    header.Set32(MODEL_GEOM_HDR_SECTIONS, sections);
    if (!lods) {
        header.Set32(MODEL_GEOM_HDR_LOD_RATIO1, 0);
        header.Set32(MODEL_GEOM_HDR_LOD_RATIO2, 0);
    }
    header.Append(body.out);
    return header.out;
}

// The times come first as one coded list, then all the values as plain floats. The track must hold
// floatsPerKey values for each time; an empty track writes nothing.
void PutTrack(Bytes* out, const Desc::Track& track, u32 floatsPerKey) {
    PutTimes(out, track.times);
    for (size_t i = 0; i < track.times.size() * floatsPerKey; ++i)
        out->F(track.values[i]);
}

void PutRotations(Bytes* out, const Desc::Track& track) {
    PutTimes(out, track.times);
    // Each of the three angles is coded against the same angle of the key before it, and the first
    // key against zero. A decoder has to start from the same zeros.
    u16 previous[3] = {0, 0, 0};
    for (size_t k = 0; k < track.times.size(); ++k) {
        u16 words[3];
        ModelWritePackedAngles(&track.values[4 * k], words);
        for (u32 j = 0; j < 3; ++j) {
            ModelWriteSignedDelta(&out->out, words[j], previous[j]);
            previous[j] = words[j];
        }
    }
}

// The sequence id and ordinal among the sequences of that id of a sequence index.
void SequenceOf(const Desc& d, u32 index, u32* id, u32* ordinal) {
    if (index >= d.sequences.size()) {
        *id = 0xD3BDF2C9;  // ambient
        *ordinal = 0;
        return;
    }
    *id = d.sequences[index].id;
    *ordinal = 0;
    // Counts backwards through neighbours with the same id, so sequences sharing an id must stand
    // together. For ids A, A, A, B, index 2 gives ordinal 2 and index 3 gives 0.
    while (*ordinal < index && d.sequences[index - *ordinal - 1].id == *id)
        ++*ordinal;
}

// The blocks of the directly written skeleton chunk that the packed chunk
// carries as they are, in the chunk's order.
struct SkeletonBlocks {
    std::vector<u8> header, cylinders, actionPoints, visTracks, markers, deformers, soundFiles, colorTracks,
        cloudScales, floatTracks, byteTracks, fourFloats;
};

// Writes the whole expanded skeleton, then cuts out the blocks that need no repacking. Parts that
// the packed skeleton writes anew are stepped over. The steps must match the layout of
// ModelWriteSkeletonBytes exactly, since one wrong size shifts every later block.
SkeletonBlocks SliceSkeleton(const Desc& d) {
    const std::vector<u8> chunk = ModelWriteSkeletonBytes(d);
    size_t at = MODEL_SKEL_HEADER_BYTES;
    const auto take = [&](size_t bytes) {
        std::vector<u8> block(chunk.begin() + (long)at, chunk.begin() + (long)(at + bytes));
        at += bytes;
        return block;
    };
    // Sums the bytes of a list of keyed records: a fixed header for each plus perKey for each of
    // its keys. Two tracks with 3 and 1 keys, at 8 bytes a key, take two headers and 32 bytes.
    const auto keyed = [](const auto& tracks, size_t header, size_t perKey, auto keys) {
        size_t bytes = 0;
        for (const auto& t : tracks)
            bytes += header + perKey * keys(t);
        return bytes;
    };
    const auto times = [](const auto& t) { return t.track.times.size(); };
    SkeletonBlocks b;
    b.header.assign(chunk.begin(), chunk.begin() + 44);
    b.cylinders = take(MODEL_SKEL_CYLINDER_BYTES * d.cylinders.size());
    b.actionPoints = take(MODEL_SKEL_ACTION_POINT_BYTES * d.actionPoints.size());
    at += keyed(d.nodes, MODEL_SKEL_NODE_HEADER_BYTES + MODEL_SKEL_NODE_BODY_BYTES, 0, [](const auto&) { return 0; });
    // A key is a four-byte time and its floats: three for translation and scale, making 16 bytes,
    // and four for rotation, making 20.
    for (const Desc::Node& n : d.nodes)
        at += 16 * n.translation.times.size() + 20 * n.rotation.times.size() + 16 * n.scale.times.size();
    b.visTracks = take(keyed(d.visTracks, MODEL_SKEL_VIS_HEADER_BYTES, 4, [](const auto& v) { return v.times.size(); }));
    b.markers = take(5 * d.markers.size());
    at += MODEL_SKEL_SEQUENCE_BYTES * d.sequences.size();
    b.deformers = take(keyed(d.deformers, MODEL_SKEL_DEFORMER_HEADER_BYTES, 4, [](const auto& f) { return f.numbers.size(); }));
    // Sound effects are skipped because the packed form names their sequence by id and ordinal
    // instead of by index.
    at += (4 + MODEL_SKEL_SOUND_EFFECT_BYTES) * d.soundEffects.size();
    b.soundFiles = take(MODEL_SKEL_SOUND_FILE_BYTES * d.soundFiles.size());
    at += keyed(d.texAnims, MODEL_SKEL_TEX_ANIM_HEADER_BYTES + MODEL_SKEL_TEX_ANIM_BODY_BYTES, 0, [](const auto&) { return 0; });
    for (const Desc::TexAnim& t : d.texAnims)
        at += 16 * (t.translation.times.size() + t.scale.times.size());
    b.colorTracks = take(keyed(d.colorTracks, MODEL_SKEL_TRACK_HEADER_BYTES, 8, [](const auto& c) { return c.times.size(); }));
    b.cloudScales = take(keyed(d.cloudScaleTracks, MODEL_SKEL_TRACK_HEADER_BYTES, 8, times));
    b.floatTracks = take(keyed(d.floatTracks, MODEL_SKEL_TRACK_HEADER_BYTES, 8, times));
    b.byteTracks = take(keyed(d.byteTracks, MODEL_SKEL_TRACK_HEADER_BYTES, 5, [](const auto& t) { return t.times.size(); }));
    b.fourFloats = take(keyed(d.fourFloatTracks, MODEL_SKEL_TRACK_HEADER_BYTES, 20, times));
    return b;
}

// A section of n records carried as they are.
void PutCounted(Bytes* o, size_t count, const std::vector<u8>& records) {
    o->U32((u32)count);
    o->Append(records);
}

}  // namespace

// Codes the shorter way round the 16-bit circle, so stepping from 65530 to 10 is +16 and takes one
// byte. The first byte holds six bits of magnitude, 0x40 for a negative step and 0x80 if more
// follows. Going from 300 to 100 gives magnitude 200, written as C8 03.
void ModelWriteSignedDelta(std::vector<u8>* out, u16 value, u16 previous) {
    const u16 up = (u16)(value - previous);
    const bool negative = up > 0x8000;
    const u32 magnitude = negative ? 0x10000u - up : up;
    out->push_back((u8)((magnitude & 0x3F) | (negative ? 0x40 : 0) | (magnitude >= 0x40 ? 0x80 : 0)));
    if (magnitude >= 0x40)
        out->push_back((u8)(((magnitude >> 6) & 0x7F) | (magnitude >= 0x2000 ? 0x80 : 0)));
    // The magnitude is at most 0x8000, so after 6 and 7 bits the rest fits in this byte with no
    // continuation bit.
    if (magnitude >= 0x2000)
        out->push_back((u8)(magnitude >> 13));
}

// Each value is predicted by repeating the previous step, and only the error is stored, so evenly
// spaced times cost one byte each. The values 0, 100, 200, 300 become 40, E4 01, 40, 40. Here 0x40
// marks an error to be added, the reverse of its sense in ModelWriteSignedDelta.
void ModelWriteDeltaDelta(std::vector<u8>* out, const std::vector<u32>& values) {
    u32 last1 = 0, last2 = 0;
    for (u32 value : values) {
        // Unsigned arithmetic wraps, so a value below its prediction gives a difference in the
        // upper half of the range, which the next lines turn into a magnitude to subtract.
        const u32 difference = value - (last1 + (last1 - last2));
        const bool add = difference <= 0x7FFFFFFF;
        u32 magnitude = add ? difference : 0u - difference;
        out->push_back((u8)((magnitude & 0x3F) | (add ? 0x40 : 0) | (magnitude >= 0x40 ? 0x80 : 0)));
        magnitude >>= 6;
        // Six bits and three groups of seven make 27. Whatever is left of the 32 goes whole into a
        // last byte, which needs no continuation bit.
        for (u32 level = 0; magnitude && level < 3; ++level) {
            out->push_back((u8)((magnitude & 0x7F) | (magnitude >= 0x80 ? 0x80 : 0)));
            magnitude >>= 7;
        }
        if (magnitude)
            out->push_back((u8)magnitude);
        // The older value must be saved before last1 is overwritten, or the predicted step would
        // always be zero.
        last2 = last1;
        last1 = value;
    }
}

// x takes 16 bits and y takes 15, leaving the top bit for the sign of z, whose size follows from
// unit length. The components must lie in -1..1, as a larger y would spill into the sign bit. (0,
// 0, 1) becomes 8000 and 4000 in hex, and (0, 0, -1) becomes 8000 and C000.
void ModelWritePackedNormal(std::vector<u8>* out, float x, float y, float z) {
    const u32 a = (u32)std::lround((x + 1.0f) * (65535.0f / 2.0f));
    const u32 b = (u32)std::lround((y + 1.0f) * (32767.0f / 2.0f)) | (z < 0.0f ? 0x8000 : 0);
    for (u32 v : {a, b}) {
        out->push_back((u8)v);
        out->push_back((u8)(v >> 8));
    }
}

// Expects a unit quaternion in the order x, y, z, w, and writes the turns about x, y and z. Only
// the five matrix entries that the angles need are worked out.
void ModelWritePackedAngles(const float q[4], u16 words[3]) {
    // M is the transpose of the usual rotation matrix of q.
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double m00 = 1 - 2 * (y * y + z * z), m01 = 2 * (x * y + z * w), m02 = 2 * (x * z - y * w);
    const double m12 = 2 * (y * z + x * w), m22 = 1 - 2 * (x * x + y * y);
    // Rounding can push m02 just past 1 or -1, where asin would return NaN, so such values are set
    // to the limit first.
    const double angles[3] = {std::atan2(m12, m22), std::asin(m02 < -1 ? 1 : m02 > 1 ? -1 : -m02),
                              std::atan2(m01, m00)};
    for (u32 j = 0; j < 3; ++j) {
        // Maps -pi..pi onto 0..65535, so a zero angle lands at the middle, and the clamp below
        // keeps a rounding slip from wrapping to the other end.
        const long word = std::lround((angles[j] + PI) * (65535.0 / (2.0 * PI)));
        words[j] = (u16)(word < 0 ? 0 : word > 65535 ? 65535 : word);
    }
}

std::vector<u8> ModelWritePackedGeometry(ModelWriteKind kind, bool lods) {
    return PackGeometry(ModelWriteGeometry(kind), ModelWritePackedClothSection(kind), lods);
}

// The section bits are gathered first, since they go into the header and also decide below which
// sections are written. The sections follow a fixed order that is neither that of the bits nor
// fully that of the expanded chunk.
std::vector<u8> ModelWritePackedSkeleton(const ModelWriteSkeletonDesc& d) {
    const SkeletonBlocks blocks = SliceSkeleton(d);
    u32 sections = 0;
    sections |= d.actionPoints.empty() ? 0 : 0x8;
    sections |= d.nodes.empty() ? 0 : 0x10;
    sections |= d.markers.empty() ? 0 : 0x100;
    sections |= d.deformers.empty() ? 0 : 0x4000;
    // Effects and files share one section, so either alone opens it and the other is then written
    // with a count of zero.
    sections |= d.soundEffects.empty() && d.soundFiles.empty() ? 0 : 0x200;
    sections |= d.colorTracks.empty() ? 0 : 0x40;
    sections |= d.texAnims.empty() ? 0 : 0x20;
    sections |= d.floatTracks.empty() ? 0 : 0x800;
    sections |= d.byteTracks.empty() ? 0 : 0x2000;
    sections |= d.fourFloatTracks.empty() ? 0 : 0x1000;
    sections |= d.events.empty() ? 0 : 0x8000;
    sections |= d.visTracks.empty() ? 0 : 0x80;
    sections |= d.cloudScaleTracks.empty() ? 0 : 0x400;
    Bytes o{blocks.header};
    // Only the low three flag bits of the description are passed on; the bits above them are the
    // section bits.
    o.Set32(MODEL_SKEL_OFS_FLAGS, (d.flags & 0x7) | sections);
    o.Append(blocks.cylinders);
    if (sections & 0x8)
        PutCounted(&o, d.actionPoints.size(), blocks.actionPoints);
    if (sections & 0x10) {
        o.U32((u32)d.nodes.size());
        o.U32((u32)d.finalPop);
        // Each node is written complete, with its three key counts ahead of its tracks because the
        // coded tracks do not store their own lengths.
        for (const Desc::Node& n : d.nodes) {
            o.F3(n.pivot[0], n.pivot[1], n.pivot[2]);
            o.U32(n.flags);
            o.U16((u32)n.translation.times.size());
            o.U16((u32)n.rotation.times.size());
            o.U16((u32)n.scale.times.size());
            PutTrack(&o, n.translation, 3);
            PutRotations(&o, n.rotation);
            PutTrack(&o, n.scale, 3);
        }
    }
    if (sections & 0x100)
        PutCounted(&o, d.markers.size(), blocks.markers);
    // Sequences, like the cylinders above, have no section bit and no count here.
    for (const Desc::Sequence& s : d.sequences) {
        o.U32(s.id);
        o.U32(s.start);
        o.U32(s.end);
        o.U8(s.firstMarker);
        o.U8(s.endMarker);
        o.F(s.value);
        o.U32(s.loopOffset);
    }
    if (sections & 0x4000)
        PutCounted(&o, d.deformers.size(), blocks.deformers);
    if (sections & 0x200) {
        o.U32((u32)d.soundEffects.size());
        o.U32((u32)d.soundFiles.size());
        for (const Desc::SoundEffect& s : d.soundEffects) {
            u32 id, ordinal;
            SequenceOf(d, s.seqIndex, &id, &ordinal);
            o.U32((u32)s.time);
            o.U32(id);
            o.U8(ordinal);
            o.U8(s.path);
            o.F(s.distance);
            o.U16((u16)s.x);
            o.U16((u16)s.y);
            o.U16((u16)s.z);
        }
        o.Append(blocks.soundFiles);
    }
    if (sections & 0x40)
        PutCounted(&o, d.colorTracks.size(), blocks.colorTracks);
    if (sections & 0x20) {
        o.U32((u32)d.texAnims.size());
        o.U32(0);
        for (const Desc::TexAnim& t : d.texAnims) {
            o.F3(t.base[0], t.base[1], t.base[2]);
            o.U32(t.flags);
            o.U32(t.hash);
            o.U16((u32)t.translation.times.size());
            o.U16((u32)t.scale.times.size());
            PutTrack(&o, t.translation, 3);
            PutTrack(&o, t.scale, 3);
        }
    }
    if (sections & 0x800)
        PutCounted(&o, d.floatTracks.size(), blocks.floatTracks);
    if (sections & 0x2000)
        PutCounted(&o, d.byteTracks.size(), blocks.byteTracks);
    if (sections & 0x1000)
        PutCounted(&o, d.fourFloatTracks.size(), blocks.fourFloats);
    if (sections & 0x8000) {
        o.U32((u32)d.events.size());
        // Events are stored by column: all times, then all kinds, then all name indices, so the
        // three loops must run over the same list in the same order.
        for (const Desc::Event& e : d.events)
            o.U32(e.time);
        for (const Desc::Event& e : d.events)
            o.U8(e.kind);
        for (const Desc::Event& e : d.events)
            o.U8(e.nameIndex);
    }
    // Visibility tracks follow the nodes in the expanded chunk but come near the end here, which
    // is why SliceSkeleton keeps each block apart.
    if (sections & 0x80)
        PutCounted(&o, d.visTracks.size(), blocks.visTracks);
    if (sections & 0x400)
        PutCounted(&o, d.cloudScaleTracks.size(), blocks.cloudScales);
    return o.out;
}

std::vector<u8> ModelWritePack(const std::vector<u8>& expanded, const std::vector<u8>& collision,
                               const ModelWriteSkeletonDesc& skeleton, const std::vector<u8>& packedCloth,
                               const std::vector<std::pair<u32, std::vector<u8>>>& extra) {
    // Raw chunks open with the dword 1; the cameras' own version is that dword.
    const auto raw = [&](u32 id) {
        // A missing chunk stays empty instead of becoming a lone version dword, which would look
        // like a chunk with content.
        std::vector<u8> chunk = ChunkOf(expanded, id);
        if (chunk.empty())
            return chunk;
        std::vector<u8> out = ModelWriteDwords({1});
        out.insert(out.end(), chunk.begin(), chunk.end());
        return out;
    };
    std::vector<std::pair<u32, std::vector<u8>>> chunks = {
        {MODEL_CHUNK_PACKED_GEOMETRY, PackGeometry(ChunkOf(expanded, MODEL_CHUNK_GEOMETRY), packedCloth, true)},
        {MODEL_CHUNK_PACKED_SKELETON, ModelWritePackedSkeleton(skeleton)},
        {MODEL_CHUNK_PACKED_COLLISION_POINTS, ChunkOf(collision, MODEL_CHUNK_COLLISION_POINTS)},
        {MODEL_CHUNK_PACKED_TEXTURE_NAMES, raw(MODEL_CHUNK_TEXTURE_NAMES)},
        {MODEL_CHUNK_PACKED_SOUND_NAMES, raw(MODEL_CHUNK_SOUND_NAMES)},
        {MODEL_CHUNK_PACKED_CAMERAS, ChunkOf(expanded, MODEL_CHUNK_CAMERAS)},
        {MODEL_CHUNK_PACKED_HULLS, ChunkOf(collision, MODEL_CHUNK_HULLS)},
        {MODEL_CHUNK_PACKED_EFFECT_MATERIAL_NAMES, raw(MODEL_CHUNK_EFFECT_MATERIAL_NAMES)},
        {MODEL_CHUNK_PACKED_LINKED_MODEL_NAMES, raw(MODEL_CHUNK_LINKED_MODEL_NAMES)},
    };
    // An extra chunk takes the place of a standard one with the same id, keeping its position; a
    // new id is added at the end. If two extras share an id, the later one wins.
    for (const auto& chunk : extra) {
        const auto same = std::find_if(chunks.begin(), chunks.end(), [&](const auto& c) { return c.first == chunk.first; });
        if (same != chunks.end())
            same->second = chunk.second;
        else
            chunks.push_back(chunk);
    }
    return ModelWriteRiff(MODEL_RIFF_TYPE, chunks);
}

std::vector<u8> ModelWritePackedFile(ModelWriteKind kind, const std::vector<std::pair<u32, std::vector<u8>>>& extra) {
    return ModelWritePack(ModelWriteFile(kind), ModelWriteCollisionFile(kind), ModelWriteSkeletonDescOf(kind),
                          ModelWritePackedClothSection(kind), extra);
}

std::vector<u8> ModelWriteUiImageOf(const std::vector<u8>& image) {
    std::vector<u8> record = ModelWriteDwords({MODEL_UI_IMAGE_VERSION, 0, 1, MODEL_UI_IMAGE_HEADER_BYTES});
    record.insert(record.end(), image.begin(), image.end());
    return record;
}

std::vector<u8> ModelWriteUiImage(u32 size) {
    // A soft round shadow of the model on a clear ground.
    return ModelWriteUiImageOf(ModelWriteTga(size, [](u32 x, u32 y) -> u32 {
        // Doubling the coordinates puts the centre between texels 15 and 16, so the disc is
        // symmetric at a size of 32. Its radius is 15 texels: (16, 16) gives 2, inside 900, while
        // the corner (0, 0) gives 1922 and stays clear.
        const int dx = (int)x * 2 - 31, dy = (int)y * 2 - 31;
        return dx * dx + dy * dy < 30 * 30 ? 0xC0303848u : 0x00000000u;
    }));
}

std::vector<u8> ModelWritePackedUiFile(ModelWriteKind kind) {
    std::vector<u8> file = ModelWritePackedFile(kind, {{MODEL_CHUNK_UI_IMAGE, ModelWriteUiImage(32)},
                                                       {MODEL_CHUNK_UI_IMAGE2, ModelWriteUiImage(32)}});
    // The type byte follows the four-byte signature and is changed in place after the file is
    // built, so the chunks and their offsets are unaffected.
    file[4] = MODEL_RIFF_TYPE_UI_IMAGES;
    return file;
}
