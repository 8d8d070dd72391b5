// The terrain's data: the shadow and height codecs, the expansion of
// stripped data and the import of bloated data (each against the map
// writer's encoder), their refusals of bad bytes, the empty terrain, the
// preferences and the view radius.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Terrain/Private/TrnApi.h"
#include "Engine/Map/Terrain/Private/TrnCodec.h"
#include "Engine/Map/Terrain/Private/TrnLight.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Tests/TestPaths.h"
#include "Tools/MapWrite/MapWrite.h"
#include "Tools/MapWrite/MapWriteTerrain.h"

namespace {

using Bytes = std::vector<u8>;
// Tests count this line after a refusal. Each refused expansion or import has to log it exactly
// once.
const std::u16string FAILED = u"Terrain: Failed to import data.";
// The literal holds two zero characters, an empty first name and its end, so it reads as a list
// without names.
const wchar NO_NAMES[] = u"\0";

// The rectangle covers exactly dx by dy cells of 96 units, since import refuses dims that disagree
// with it. Whole pairs of chunks straddle the origin: 64 cells give x from -3072 to 3072, 96 cells
// give -3072 to 6144, and a single chunk of 32 gives 0 to 3072.
MathRect RectOf(u32 dx, u32 dy) {
    // Centred as the map's parameters are.
    const float x1 = 96.0f * (float)(dx - dx / 64 * 32), y1 = 96.0f * (float)(dy - dy / 64 * 32);
    return {x1 - 96.0f * (float)dx, y1 - 96.0f * (float)dy, x1, y1};
}

// A progress bar without a callback, for tests that don't count its steps. Each expansion or
// import gets a fresh one.
struct Progress {
    MsProgress p;
    Progress() { MsProgressInit(&p, nullptr, 0); }
};

// Stripped bytes to bloated bytes; empty when the expansion refuses them.
Bytes Bloat(const Bytes& stripped, const MathRect& rect) {
    Progress progress;
    TGrowArray<u8> out;
    if (!TrnBloat(&rect, (u32)stripped.size(), stripped.data(), &progress.p, &out))
        return {};
    return Bytes(out.Ptr(), out.Ptr() + out.Count());
}

// Returns null when the bytes are refused. Otherwise the caller owns the terrain and must pass it
// to TrnDestroy.
Terrain* Import(const Bytes& bloated, const MathRect& rect, u32 flags = 0, const wchar* names = NO_NAMES) {
    Progress progress;
    return TrnCreate(&rect, flags, (u32)bloated.size(), bloated.data(), names, &progress.p);
}

// A terrain of random hills, cliffs and spikes, with random tiles and
// shadowed cells.
MapTerrainDesc RandomTerrain(u32 dx, u32 dy, u32 seed) {
    // The seed drives every random draw, and also sets the tile count and the view distance
    // directly, so inserting or reordering a draw changes all the values drawn after it.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0, 1);
    MapTerrainDesc d;
    d.dims[0] = dx;
    d.dims[1] = dy;
    const float fx = 0.02f + 0.2f * unit(rng), fy = 0.02f + 0.2f * unit(rng), amp = 50 + 3000 * unit(rng);
    for (u32 y = 0; y < dy; ++y)
        for (u32 x = 0; x < dx; ++x) {
            float z = -200 - amp * (1 + std::sin((float)x * fx) * std::cos((float)y * fy));
            if (unit(rng) < 0.02f)
                z += 4000 * (unit(rng) - 0.5f);  // spikes that need escaped values
            if (x > dx / 2 && y % 7 == 0)
                z -= 700;  // cliffs
            // Heights are rounded to quarter units before encoding. Tests still compare with the
            // heights the encoder reports as decoded, not with these inputs.
            d.heights.push_back(std::round(z * 4) / 4);
        }
    // Gives 1 to 7 tiles; seed 9, for example, gives 1 + 9 % 7 = 3. Tile map entries are drawn
    // below this count, because import refuses an index beyond the tiles.
    const u32 tiles = 1 + seed % 7;
    for (u32 i = 0; i < tiles; ++i) {
        // Values stay below 128 because import keeps only seven bits of a tile id; a larger id
        // would not compare equal afterwards.
        d.tileBytes.push_back((u8)(rng() % 128));
        d.tileIds.push_back((u8)(rng() % 128));
    }
    for (u32 i = 0; i < dx * dy; ++i) {
        d.tileMap.push_back((u8)(rng() % tiles));
        d.shadowCells.push_back(unit(rng) < 0.1f);
    }
    d.viewChunks = seed % 64;
    // The remainder is at most 254, the last angle byte that import accepts. A byte of 255 would
    // lie beyond a right angle.
    d.lightAngle = (u8)(rng() % 255);
    d.shadowTint = (u16)rng();
    return d;
}

// The offset of the body of the n-th bloated record with the tag.
size_t BodyOf(const Bytes& bloated, u32 tag, u32 nth = 0) {
    // Records start after the 8-byte header. Each is a tag byte, a 32-bit body size and the body,
    // so the size field sits 4 bytes before the returned offset. Tests rely on that to spoil
    // sizes.
    size_t at = 8;
    while (at + 5 <= bloated.size()) {
        u32 size;
        std::memcpy(&size, &bloated[at + 1], 4);
        // The count only goes down on a matching tag, because && skips the right side otherwise.
        // Thus nth = 1 finds the second record with the tag.
        if (bloated[at] == tag && nth-- == 0)
            return at + 5;
        at += 5 + size;
    }
    // This marks the test as failed but does not stop it; the caller goes on with offset 0.
    ADD_FAILURE() << "no record " << tag;
    return 0;
}

// Copying bytes avoids an unaligned write: the 5-byte record heads leave values at odd offsets.
void PutF32(Bytes* b, size_t at, float v) {
    std::memcpy(&(*b)[at], &v, 4);
}
void PutU32(Bytes* b, size_t at, u32 v) {
    std::memcpy(&(*b)[at], &v, 4);
}

// Checks a terrain against what the encoder wrote.
void ExpectTerrainIs(Terrain* t, const MapTerrainDesc& d, const std::vector<float>& decoded) {
    // An ASSERT failing in this function returns from here only, and the calling test runs on to
    // its TrnDestroy.
    const u32 dx = d.dims[0], dy = d.dims[1];
    u32 dims[2];
    TGrowArray<float> heights;
    TrnMapGetHeights(t, dims, &heights);
    ASSERT_EQ(dims[0], dx);
    ASSERT_EQ(dims[1], dy);
    ASSERT_EQ(heights.Count(), dx * dy);
    // Mismatches are counted and reported once, so that one broken codec step does not print
    // thousands of failures.
    u32 wrong = 0;
    for (u32 i = 0; i < dx * dy; ++i)
        wrong += heights[i] != decoded[i];
    EXPECT_EQ(wrong, 0u);

    // The extra column and row repeat the last ones, read through a cursor.
    TrnRect edge{dx, 0, dx + 1, dy + 1};
    TrnGridCursor<float> cursor;
    TrnMapHeightCursor(&cursor, t, &edge);
    for (u32 y = 0; y <= dy; ++y, cursor.Step())
        ASSERT_EQ(*cursor, decoded[(y < dy ? y : dy - 1) * dx + dx - 1]) << y;
    // Single vertices read the same grid, the extra row and column included.
    for (u32 y = 0; y <= dy; y += 7)
        for (u32 x = 0; x <= dx; x += 5)
            ASSERT_EQ(TrnGetVertexHeight(t, x, y), decoded[std::min(y, dy - 1) * dx + std::min(x, dx - 1)]) << x;
    EXPECT_EQ(TrnGetVertexHeight(t, dx, dy), decoded[dy * dx - 1]);

    for (u32 y = 0; y < dy; y += 5)
        for (u32 x = 0; x < dx; x += 3) {
            const u32 at[2] = {x, y};
            ASSERT_EQ(TrnMapGetTileAt(t, at), d.tileIds[d.tileMap[y * dx + x]]);
        }
    u32 count = 0;
    const u32* ids = TrnMapGetTiles(t, &count);
    ASSERT_EQ(count, d.tileIds.size());
    for (u32 i = 0; i < count; ++i)
        EXPECT_EQ(ids[i], d.tileIds[i]);

    // Intensity in its place: each sample against its neighbours' heights.
    const float angle = (float)d.lightAngle * 282.74335f / 45720;
    // The scale turns the angle byte into radians: 254 * 282.74335 / 45720 is about 1.5708, a
    // right angle. The light lies in the x-z plane, so it has no y part.
    const Vec3 light = {std::cos(angle), 0, std::sin(angle)};
    // A neighbour beyond the grid counts as level with the sample itself. The coordinates are
    // signed 64-bit so that y - 1 in row 0 is -1 and fails the range test instead of wrapping to a
    // huge value.
    auto z = [&](i64 x, i64 y, float self) {
        return x < 0 || y < 0 || x >= dx || y >= dy ? self : decoded[(size_t)y * dx + (size_t)x];
    };
    for (u32 y = 0; y < dy; y += 3)
        for (u32 x = 0; x < dx; x += 2) {
            const float o = decoded[y * dx + x];
            ASSERT_EQ(t->mapMgr.intensity.At(x, y),
                      TrnSampleIntensity(z(x, (i64)y - 1, o), z((i64)x - 1, y, o), o, z(x + 1, y, o), z(x, y + 1, o), &light))
                << x << ", " << y;
        }

    // Chunk bounds over each chunk's 33 x 33 samples, and the shadow bits.
    std::vector<u8> bitmap(TRN_SHADOW_BITMAP_BYTES);
    // Neighbouring chunks share their border samples, hence 33 per side. At the last column or row
    // the index is clamped, matching the repeated edge of the height grid.
    for (u32 cy = 0; cy < dy / 32; ++cy)
        for (u32 cx = 0; cx < dx / 32; ++cx) {
            float lo = INFINITY, hi = -INFINITY;
            for (u32 y = cy * 32; y <= cy * 32 + 32; ++y)
                for (u32 x = cx * 32; x <= cx * 32 + 32; ++x) {
                    lo = std::fmin(lo, z(x < dx ? x : dx - 1, y < dy ? y : dy - 1, 0));
                    hi = std::fmax(hi, z(x < dx ? x : dx - 1, y < dy ? y : dy - 1, 0));
                }
            const u32 chunk[2] = {cx, cy};
            TrnBox box;
            TrnMapGetChunkBounds(t, chunk, &box);
            EXPECT_EQ(box.min.z, lo);
            EXPECT_EQ(box.max.z, hi);
            // A chunk is 32 cells of 96 units, or 3072. Columns count from the left edge, rect[0],
            // while rows count down from the top edge, rect[3].
            EXPECT_EQ(box.min.x, t->rect[0] + 3072.0f * (float)cx);
            EXPECT_EQ(box.max.y, t->rect[3] - 3072.0f * (float)cy);
            if (d.shadowCells.empty())
                continue;
            ASSERT_TRUE(TrnMapDecodeShadow(t, chunk, bitmap.data()));
            for (u32 r = 0; r < 32; ++r)
                for (u32 c = 0; c < 32; ++c) {
                    // A cell covers 8 by 8 bits, and the bitmap has a border of one cell around
                    // the chunk, hence the + 1. The offsets 3 and 5 pick a bit inside the cell.
                    // Cell (0, 0) is read at bit 11 of row 13: byte 1, shifted right by 4.
                    const u32 bx = (c + 1) * 8 + 3, by = (r + 1) * 8 + 5;
                    const bool bit = bitmap[by * TRN_SHADOW_STRIDE + bx / 8] >> (7 - bx % 8) & 1;
                    ASSERT_EQ(bit, d.shadowCells[(cy * 32 + r) * dx + cx * 32 + c] != 0) << c << ", " << r;
                }
        }
}

}  // namespace

// ---------------------------------------------------------------------------
// Codecs

TEST(TrnShadowCodec, RowsBecomeRunsOfTheirBits) {
    // Runs alternate between zeros and ones and begin with zeros, so a row that starts with a one
    // has a leading run of 0. The byte 255 stands for 254 bits with no change of value after it. A
    // row is 272 bits: all zeros become 255, 18, while a run of exactly 254 is the plain byte 254.
    struct Case {
        const char* name;
        std::function<bool(u32)> bit;
        Bytes runs;
    };
    const Case cases[] = {
        {"all zero", [](u32) { return false; }, {255, 18}},
        {"all one", [](u32) { return true; }, {0, 255, 18}},
        {"half and half", [](u32 i) { return i >= 136; }, {136, 136}},
        {"a run of exactly 254", [](u32 i) { return i >= 254; }, {254, 18}},
        {"a run of 508 never fits a row; 255 then the rest", [](u32 i) { return i < 2 || i > 260; }, {0, 2, 255, 5, 11}},
    };
    for (const Case& c : cases) {
        u8 row[TRN_SHADOW_STRIDE] = {};
        // Bits are stored highest first: bit 0 of the row is 0x80 of byte 0.
        for (u32 i = 0; i < TRN_SHADOW_BITS; ++i)
            if (c.bit(i))
                row[i / 8] |= (u8)(0x80 >> (i % 8));
        u8 out[64];
        u32 n = 0;
        ASSERT_TRUE(TrnShadowEncode(row, TRN_SHADOW_BITS, TRN_SHADOW_STRIDE, 1, sizeof(out), out, &n)) << c.name;
        EXPECT_EQ(Bytes(out, out + n), c.runs) << c.name;
        // The map writer has its own encoder. Requiring the same runs from both keeps them from
        // drifting apart together with the decoder.
        EXPECT_EQ(MapTerrainShadowRuns(row, TRN_SHADOW_BITS, TRN_SHADOW_STRIDE, 1), c.runs) << c.name;
        u8 back[TRN_SHADOW_STRIDE];
        // The filler makes the comparison fail if the decoder leaves any byte of the row
        // unwritten.
        std::memset(back, 0xA5, sizeof(back));
        ASSERT_TRUE(TrnShadowDecode(n, out, back, TRN_SHADOW_BITS, TRN_SHADOW_STRIDE, 1)) << c.name;
        EXPECT_EQ(0, std::memcmp(back, row, sizeof(row))) << c.name;
        // Too little room is refused, not overrun.
        EXPECT_FALSE(TrnShadowEncode(row, TRN_SHADOW_BITS, TRN_SHADOW_STRIDE, 1, n - 1, out, &n)) << c.name;
    }
}

// With 272 bits to a row, 255, 19 gives 273 and 255, 17 gives 271; both are refused. A run may not
// spill into the next row either: after 271 bits, a further 254 do not fit even though the bitmap
// has a second row.
TEST(TrnShadowCodec, RunsThatDoNotAddUpToTheRowAreRefused) {
    const Bytes cases[] = {{}, {255}, {255, 19}, {255, 17}, {200, 200}, {255, 17, 255}};
    for (const Bytes& runs : cases) {
        u8 bitmap[2 * TRN_SHADOW_STRIDE];
        EXPECT_FALSE(TrnShadowDecode((u32)runs.size(), runs.data(), bitmap, TRN_SHADOW_BITS, TRN_SHADOW_STRIDE, 2))
            << runs.size();
    }
    // 254 + 17 + 1 makes a row; a second row follows.
    const Bytes two = {255, 17, 1, 255, 18};
    u8 bitmap[2 * TRN_SHADOW_STRIDE];
    ASSERT_TRUE(TrnShadowDecode((u32)two.size(), two.data(), bitmap, TRN_SHADOW_BITS, TRN_SHADOW_STRIDE, 2));
    // The 271 zeros leave only the last bit of the first row set, which is the lowest bit of its
    // last byte.
    EXPECT_EQ(bitmap[TRN_SHADOW_STRIDE - 1], 0x01);
    EXPECT_EQ(bitmap[2 * TRN_SHADOW_STRIDE - 1], 0x00);
}

namespace {

// One chunk's stream with a Huffman table of one code: bases, widths, the
// table, then each sub-block's first value and codes.
Bytes OneCodeChunk(i32 base1, u32 codeLength, const std::function<void(TrnBitWriter*, u32)>& subBlock) {
    // The buffer is larger than any stream built here and is trimmed at the end. Even at 126 bits
    // for each of the 64 sub-blocks, the values and codes take just 1008 bytes.
    Bytes out(4096);
    TrnBitWriter bits(out.data(), out.data() + out.size());
    // The casts keep the low sixteen bits of a negative base without its sign extension: -300 is
    // written as 0xFED4.
    bits.Write((u16)(i16)base1, 16);
    // Widths are stored less one, so the field holds 5 for six bits. Six bits hold 0 to 63, enough
    // to give each sub-block its own number.
    bits.Write(6 - 1, 4);  // six bits of first value
    bits.Write(0, 16);
    bits.Write(0, 4);
    bits.Align();
    bits.Write(0, 8);  // counts in one bit
    // One count for each code length from 1 to 18. Only the wanted length has a count of 1, so the
    // table holds a single code, made of that many zero bits.
    for (u32 len = 1; len <= 18; ++len)
        bits.Write(len == codeLength, 1);
    bits.Write(TRN_HUFF_ZERO, 10);
    for (u32 sb = 0; sb < 64; ++sb)
        subBlock(&bits, sb);
    // Pending bits must be flushed before the length is taken. The stream is then cut to it, since
    // a test checks that decoding ends exactly at the last byte.
    EXPECT_TRUE(bits.Flush());
    out.resize(bits.BytesWritten());
    return out;
}

}  // namespace

// A chunk is 8 by 8 sub-blocks of 4 by 4 samples. Each has one first value, added to the chunk's
// base, and 15 coded coefficients. When all of those are zero, the whole sub-block has the height
// base + first value: sub-block 9 covers x 4 to 7 and y 4 to 7 at -300 + 9 = -291.
TEST(TrnHeightCodec, FifteenZeroSymbolsGiveFlatPatchesAtTheFirstValue) {
    const Bytes stream = OneCodeChunk(-300, 1, [](TrnBitWriter* bits, u32 sb) {
        bits->Write(sb, 6);
        for (u32 i = 0; i < 15; ++i)
            bits->Write(0, 1);
    });
    const u32 dims[2] = {32, 32};
    const u8* cursor = stream.data();
    TGrowArray<u8> out;
    out.Add(7);  // decoding appends
    ASSERT_TRUE(TrnHeightDecode(dims, &cursor, stream.data() + stream.size(), &out));
    // The cursor is the caller's way to find what follows the heights, so success must leave it
    // just past the stream, and failure must leave it where it was.
    EXPECT_EQ(cursor, stream.data() + stream.size());
    ASSERT_EQ(out.Count(), 1u + 4096);
    for (u32 y = 0; y < 32; ++y)
        for (u32 x = 0; x < 32; ++x) {
            float z;
            // The byte added beforehand puts the floats at odd addresses, so they are copied out
            // instead of read through a float pointer.
            std::memcpy(&z, out.Ptr() + 1 + 4 * (y * 32 + x), 4);
            ASSERT_EQ(z, -300.0f + (float)((y / 4) * 8 + x / 4)) << x << ", " << y;
        }

    // Cut short anywhere, the stream fails and appends nothing.
    for (size_t cut : {size_t(0), size_t(3), size_t(8), stream.size() / 2, stream.size() - 2}) {
        const u8* at = stream.data();
        TGrowArray<u8> none;
        EXPECT_FALSE(TrnHeightDecode(dims, &at, stream.data() + cut, &none)) << cut;
        EXPECT_EQ(none.Count(), 0u);
        EXPECT_EQ(at, stream.data());
    }
}

TEST(TrnHeightCodec, ACodeOutsideTheTableDecodesAsSymbolZero) {
    // The table has the code 00 only; 11111111 matches nothing.
    const Bytes stream = OneCodeChunk(5, 2, [](TrnBitWriter* bits, u32) {
        bits->Write(0, 6);
        for (u32 i = 0; i < 15; ++i)
            bits->Write(0xFF, 8);
    });
    const u32 dims[2] = {32, 32};
    const u8* cursor = stream.data();
    TGrowArray<u8> out;
    ASSERT_TRUE(TrnHeightDecode(dims, &cursor, stream.data() + stream.size(), &out));
    i32 coeffs[16], z[16];
    coeffs[0] = 5;
    // Symbols are offset by 512, so symbol 0 stands for the coefficient -512. The first
    // coefficient is the base 5 plus the sub-block's first value of 0.
    for (u32 i = 1; i < 16; ++i)
        coeffs[i] = -512;
    // The map writer's inverse transform supplies the expected samples. Only the first sub-block
    // is compared, its four rows lying 32 samples apart in the output.
    MapTerrainInverse(coeffs, z);
    for (u32 i = 0; i < 16; ++i) {
        float got;
        std::memcpy(&got, out.Ptr() + 4 * ((i / 4) * 32 + i % 4), 4);
        EXPECT_EQ(got, (float)z[i]) << i;
    }
}

// Only two codes of one bit exist, so three are refused. Ten-bit symbols allow 1024 different
// ones, so 1025 codes are too many. The third table is refused for the width of its counts alone.
TEST(TrnHeightCodec, TablesThatNoCodeFitsAreRefused) {
    struct Case {
        const char* name;
        u32 width;
        std::vector<std::pair<u32, u32>> counts;  // length, count
    };
    const Case cases[] = {
        {"three codes of one bit", 2, {{1, 3}}},
        {"more codes than symbols", 11, {{10, 1025}}},
        {"counts wider than a read", 32, {{1, 1}}},
    };
    for (const Case& c : cases) {
        Bytes stream(8192);
        TrnBitWriter bits(stream.data(), stream.data() + stream.size());
        bits.Write(0, 16);
        bits.Write(0, 4);
        bits.Write(0, 16);
        bits.Write(0, 4);
        bits.Align();
        bits.Write(c.width - 1, 8);
        u32 total = 0;
        for (u32 len = 1; len <= 18; ++len) {
            u32 n = 0;
            for (const auto& [l, k] : c.counts)
                n = l == len ? k : n;
            // For the width of 32 this writes 30-bit fields, which also keeps the shift below 32,
            // where it would be undefined.
            bits.Write(n & ((1u << (c.width < 31 ? c.width : 30)) - 1), c.width < 31 ? c.width : 30);
            total += n;
        }
        // The symbols are capped at 1000 to bound the stream. The zero bytes after them cover the
        // 25 left out in the second case, so the table is not simply cut short.
        for (u32 i = 0; i < total && i < 1000; ++i)
            bits.Write(i & 1023, 10);
        for (u32 i = 0; i < 1000; ++i)
            bits.Write(0, 8);
        bits.Flush();
        const u32 dims[2] = {32, 32};
        const u8* cursor = stream.data();
        TGrowArray<u8> out;
        EXPECT_FALSE(TrnHeightDecode(dims, &cursor, stream.data() + bits.BytesWritten(), &out)) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Expansion and import

TEST(TrnData, RandomTerrainsComeBackAsTheEncoderDecodedThem) {
    struct Size {
        u32 dx, dy;
    };
    u32 seed = 1;
    // The sizes cover one chunk, a row, a column and grids of chunks, so mixing up width and
    // height or placing a chunk wrongly shows. The seed keeps rising across sizes, from 1 to 10.
    for (const Size s : {Size{32, 32}, Size{64, 32}, Size{32, 96}, Size{96, 64}, Size{64, 64}}) {
        for (u32 round = 0; round < 2; ++round, ++seed) {
            const MapTerrainDesc d = RandomTerrain(s.dx, s.dy, seed);
            std::vector<float> decoded;
            const Bytes stripped = MapTerrainEncode(d, &decoded);
            ASSERT_FALSE(stripped.empty());
            const MathRect rect = RectOf(s.dx, s.dy);
            const Bytes bloated = Bloat(stripped, rect);
            ASSERT_FALSE(bloated.empty()) << seed;
            Terrain* t = Import(bloated, rect);
            ASSERT_TRUE(t) << seed;
            // The checks sit in a shared function, so without the trace a failure would not tell
            // which seed produced it.
            SCOPED_TRACE(seed);
            ExpectTerrainIs(t, d, decoded);
            EXPECT_EQ(t->update.viewRadius, TrnViewRadius(3072.0f * (float)d.viewChunks));
            // The 16-bit tint is held in both halves of the 32-bit value.
            EXPECT_EQ(t->tex.shadowTint, (u32)d.shadowTint << 16 | d.shadowTint);
            // The factor byte is scaled so that 255 means 2, and the result never drops below
            // 0.01: a byte of 0 gives 0.01, not 0.
            EXPECT_FLOAT_EQ(t->tex.ambient, std::fmax(0.01f, d.lightFactors[0] * 2 / 255.0f));
            TrnDestroy(t);
        }
    }
}

// Unlike the random terrains, this one goes through the scene text and its builder first, so it
// also checks that a built scene can be encoded and imported.
TEST(TrnData, TheTownSquareComesBackAsTheEncoderDecodedIt) {
    MapTerrainScene scene;
    std::string error;
    ASSERT_TRUE(MapTerrainSceneFromText(MapWriteBuiltInText("TownSquare.txt"), &scene, &error)) << error;
    MapTerrainDesc d;
    ASSERT_TRUE(MapTerrainBuild(scene, &d, &error)) << error;
    std::vector<float> decoded;
    const Bytes stripped = MapTerrainEncode(d, &decoded);
    const MathRect rect = RectOf(d.dims[0], d.dims[1]);
    const Bytes bloated = Bloat(stripped, rect);
    Terrain* t = Import(bloated, rect);
    ASSERT_TRUE(t);
    ExpectTerrainIs(t, d, decoded);
    // The pond's basin is the lowest ground, and all of it stays below z -20.
    float lowest = -INFINITY;
    // Starting from minus infinity, fmax leaves the greatest decoded height, so the check holds
    // every sample at z -100 or below.
    for (float z : decoded)
        lowest = std::fmax(lowest, z);
    EXPECT_EQ(lowest, -100.0f);
    TrnDestroy(t);
}

// The fuzz targets' seeds: the town square's Terrain chunk as the map
// writer writes it, expanded, and its height stream and shadow runs; and a
// small random terrain with the shiny record. OV_WRITE_SEEDS=1 writes them
// into Tests/Fuzz/Corpus.
TEST(TrnData, FuzzSeedsComeFromTheMapWriter) {
    MapTerrainScene scene;
    std::string error;
    ASSERT_TRUE(MapTerrainSceneFromText(MapWriteBuiltInText("TownSquare.txt"), &scene, &error)) << error;
    MapTerrainDesc town;
    ASSERT_TRUE(MapTerrainBuild(scene, &town, &error)) << error;
    MapTerrainDesc small = RandomTerrain(64, 32, 11);
    small.shiny = true;
    struct Seed {
        std::string corpus, name;
        Bytes bytes;
    };
    std::vector<Seed> seeds;
    // Both terrains go through expansion and import before any seed is kept, so each seed starts
    // from bytes that the code accepts.
    for (const auto& [name, desc] : {std::pair<std::string, MapTerrainDesc>{"written_town_square", town},
                                     std::pair<std::string, MapTerrainDesc>{"random_64x32_shiny", small}}) {
        const Bytes stripped = MapTerrainEncode(desc, nullptr);
        const MathRect rect = RectOf(desc.dims[0], desc.dims[1]);
        const Bytes bloated = Bloat(stripped, rect);
        ASSERT_FALSE(bloated.empty()) << name;
        Terrain* t = Import(bloated, rect);
        ASSERT_TRUE(t) << name;
        TrnDestroy(t);
        seeds.push_back({"TrnBloat", name, stripped});
        seeds.push_back({"TrnImport", name, bloated});
        // The height stream from after the packed record, behind its dims byte.
        const u8* cursor = stripped.data() + 19;
        TGrowArray<u8> heights;
        ASSERT_TRUE(TrnHeightDecode(desc.dims, &cursor, stripped.data() + stripped.size(), &heights));
        // Each side is packed as its chunk count less one, x in the low bits and y from bit 2. The
        // 64 by 32 terrain gives 1 | 0 << 2 = 1.
        Bytes stream{(u8)((desc.dims[0] / 32 - 1) | (desc.dims[1] / 32 - 1) << 2)};
        // The decoder has moved the cursor past the last height byte, and that gives the end of
        // the stream; the stripped data stores no length for it.
        stream.insert(stream.end(), stripped.begin() + 19, stripped.begin() + (cursor - stripped.data()));
        seeds.push_back({"TrnCodecHeightDecode", name, stream});
        // The runs of the most shadowed chunk.
        const size_t at = BodyOf(bloated, TRN_TAG_SHADOWS);
        size_t longest = at, longestBytes = 0;
        // The shadow record has one entry per chunk: a 32-bit length, that many bytes of runs, and
        // a fixed block. The step at the end of the loop must pass over all three.
        for (u32 i = 0, p = (u32)at; i < desc.dims[0] / 32 * (desc.dims[1] / 32); ++i) {
            u32 n;
            std::memcpy(&n, &bloated[p], 4);
            if (n > longestBytes)
                longest = p, longestBytes = n;
            p += 4 + n + TRN_SHADOW_BLOCK_BYTES;
        }
        seeds.push_back({"TrnCodecShadowDecode", name, Bytes(bloated.begin() + (long)longest + 4,
                                                         bloated.begin() + (long)(longest + 4 + longestBytes))});
    }
    // An ordinary run stops here and leaves the source tree alone; the checks above have run by
    // then.
    const char* write = std::getenv("OV_WRITE_SEEDS");
    if (!write || std::string(write) != "1")
        return;
    for (const Seed& seed : seeds) {
        const std::filesystem::path dir = OvTestSourcePath("Tests/Fuzz/Corpus/" + seed.corpus);
        std::filesystem::create_directories(dir);
        // Truncating replaces an old seed fully, so a shorter one leaves no tail of its
        // predecessor.
        std::ofstream file(dir / seed.name, std::ios::binary | std::ios::trunc);
        file.write((const char*)seed.bytes.data(), (std::streamsize)seed.bytes.size());
        EXPECT_TRUE(file.good()) << seed.name;
    }
}

TEST(TrnData, WithoutShadowsOrShinyTheExpansionStillImports) {
    MapTerrainDesc d = RandomTerrain(32, 64, 5);
    d.shadowCells.clear();
    d.viewChunks = 0;
    const MathRect rect = RectOf(32, 64);
    std::vector<float> decoded;
    const Bytes bloated = Bloat(MapTerrainEncode(d, &decoded), rect);
    ASSERT_FALSE(bloated.empty());
    Terrain* t = Import(bloated, rect);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->update.viewRadius, 3u);  // a view distance of 0
    // Each chunk has an empty shadow record: no shadow, and no decoding
    // failure for the light step to log.
    std::vector<u8> bitmap(TRN_SHADOW_BITMAP_BYTES, 0xFF);
    // The terrain is one chunk wide and two high, so this is the second chunk. Reading it shows
    // that the empty records are stepped over correctly, not just the first.
    const u32 chunk[2] = {0, 1};
    EXPECT_TRUE(TrnMapDecodeShadow(t, chunk, bitmap.data()));
    EXPECT_EQ(bitmap, std::vector<u8>(TRN_SHADOW_BITMAP_BYTES, 0));
    for (u32 i = 0; i < TRN_SHADOW_BLOCK_BYTES; ++i)
        ASSERT_EQ(TrnMapShadowBlock(t, chunk)[i], 0);
    TrnDestroy(t);

    // With the shiny record, the second tag 3 reads as it.
    d.shiny = true;
    // Both values are exact in binary, so they can be compared without a tolerance.
    d.shinyValues[0] = 1.5f;
    d.shinyValues[3] = 0.25f;
    t = Import(Bloat(MapTerrainEncode(d, nullptr), rect), rect);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->tex.shiny[TRN_SHINY_NSCALE], 1.5f);
    EXPECT_EQ(t->tex.shiny[TRN_SHINY_STRENGTH], 0.25f);
    TrnDestroy(t);
}

// The record stores whole chunks of 256 bytes, 32 rows of 8 bytes with four cells to a byte, while
// the map stores rows across the full width. Chunk 3, row 5, byte 1 holds 3 * 64 + 10 + 1 = 203:
// it sits at 3 * 256 + 5 * 8 + 1 = 809 in the record and must arrive at (32 + 5) * 16 + 8 + 1 =
// 601 in the map.
TEST(TrnData, SurfaceBytesArePlacedChunkByChunkAndTileIdsKeepSevenBits) {
    const MapTerrainDesc d = RandomTerrain(64, 64, 7);
    const MathRect rect = RectOf(64, 64);
    Bytes bloated = Bloat(MapTerrainEncode(d, nullptr), rect);
    const size_t surface = BodyOf(bloated, TRN_TAG_SURFACE), ids = BodyOf(bloated, TRN_TAG_TILE_IDS);
    // Chunk k's row r, byte b holds k * 64 + r * 2 + b % 2 (low bits only).
    for (u32 k = 0; k < 4; ++k)
        for (u32 r = 0; r < 32; ++r)
            for (u32 b = 0; b < 8; ++b)
                bloated[surface + k * 256 + r * 8 + b] = (u8)(k * 64 + r * 2 + b % 2);
    // The list starts with its count, so ids + 1 is the first id. Setting its top bit must not
    // change what the import reports.
    bloated[ids + 1] |= 0x80;
    Terrain* t = Import(bloated, rect);
    ASSERT_TRUE(t);
    const TrnSurfaceMap& map = t->mapMgr.surface;
    ASSERT_EQ(map.bits.Count(), 64u / 4 * 64);
    for (u32 cy = 0; cy < 2; ++cy)
        for (u32 cx = 0; cx < 2; ++cx)
            for (u32 r = 0; r < 32; ++r)
                for (u32 b = 0; b < 8; ++b)
                    ASSERT_EQ(map.bits[(32 * cy + r) * 16 + 8 * cx + b], (u8)((cy * 2 + cx) * 64 + r * 2 + b % 2));
    u32 count;
    EXPECT_EQ(TrnMapGetTiles(t, &count)[0], d.tileIds[0] & 0x7Fu);
    TrnDestroy(t);
}

// The names are zero-terminated strings in a row, ended by an empty one. With the shiny flag the
// first is taken as the shiny texture and the rest are tiles; without it the same three names are
// all tiles.
TEST(TrnData, TheNamesGiveTheShinyTextureAndTheTiles) {
    const MapTerrainDesc d = RandomTerrain(32, 32, 3);
    const MathRect rect = RectOf(32, 32);
    const Bytes bloated = Bloat(MapTerrainEncode(d, nullptr), rect);
    const wchar names[] = u"shiny.dds\0a.dds\0b.dds\0\0";
    Terrain* t = Import(bloated, rect, TERRAIN_FLAG_SHINY_MAP, names);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->tex.shinyTexture, u"shiny.dds");
    EXPECT_EQ(t->tex.tileTextures, (std::vector<std::u16string>{u"a.dds", u"b.dds"}));
    TrnDestroy(t);
    t = Import(bloated, rect, 0, names);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->tex.shinyTexture.empty());
    EXPECT_EQ(t->tex.tileTextures.size(), 3u);
    TrnDestroy(t);
}

TEST(TrnData, BadBloatedBytesAreRefusedWithOneLogLine) {
    MapTerrainDesc d = RandomTerrain(32, 64, 9);
    // Three known tiles make the offsets and limits below predictable: each list body is a count
    // and three bytes, and 3 is the first tile index out of range.
    d.tileBytes = {1, 2, 3};
    d.tileIds = {4, 5, 6};
    for (u8& t : d.tileMap)
        t %= 3;
    const MathRect rect = RectOf(32, 64);
    const Bytes good = Bloat(MapTerrainEncode(d, nullptr), rect);
    ASSERT_FALSE(good.empty());
    // The offsets are taken from the intact bytes. They hold for every case, because each one
    // spoils its own fresh copy.
    const size_t terrain = BodyOf(good, TRN_TAG_TERRAIN), tileBytes = BodyOf(good, TRN_TAG_TILE_BYTES),
                 tileIds = BodyOf(good, TRN_TAG_TILE_IDS), tileMap = BodyOf(good, TRN_TAG_TILE_MAP),
                 shadows = BodyOf(good, TRN_TAG_SHADOWS);
    struct Case {
        const char* name;
        // In the terrain record the dims lie at 0 and 4, the view distance at 8, the light angle
        // at 12 and the first light factor at 18; the body is 26 bytes, so a size of 25 is one
        // short. The cut in the heights adds the next record's 5-byte head and 1000 bytes, well
        // inside the 32 * 64 * 4 = 8192 bytes of heights.
        std::function<void(Bytes*)> spoil;
    };
    const Case cases[] = {
        {"signature", [](Bytes* b) { (*b)[0] ^= 1; }},
        {"version", [](Bytes* b) { (*b)[4] = 16; }},
        {"short terrain record", [&](Bytes* b) { PutU32(b, terrain - 4, 25); }},
        {"dims not a multiple of 32", [&](Bytes* b) { PutU32(b, terrain, 48); }},
        {"dims over 4096", [&](Bytes* b) { PutU32(b, terrain + 4, 4096 + 32); }},
        {"dims of zero", [&](Bytes* b) { PutU32(b, terrain, 0); }},
        {"dims beside the map's rect", [&](Bytes* b) { PutU32(b, terrain + 4, 32); }},
        {"negative view distance", [&](Bytes* b) { PutF32(b, terrain + 8, -1); }},
        {"endless view distance", [&](Bytes* b) { PutF32(b, terrain + 8, INFINITY); }},
        {"view distance not a number", [&](Bytes* b) { PutF32(b, terrain + 8, NAN); }},
        {"light angle above a right angle", [&](Bytes* b) { PutF32(b, terrain + 12, 1.5708f); }},
        {"negative light angle", [&](Bytes* b) { PutF32(b, terrain + 12, -0.01f); }},
        {"light factor not a number", [&](Bytes* b) { PutF32(b, terrain + 18, NAN); }},
        {"tile index beyond the tiles", [&](Bytes* b) { (*b)[tileMap + 77] = 3; }},
        {"tile bytes and ids disagree", [&](Bytes* b) { (*b)[tileIds] = 2; }},
        {"tile count beyond the record", [&](Bytes* b) { (*b)[tileBytes] = 4; }},
        {"64 tiles", [&](Bytes* b) {
             // The list grows, so the bytes are rebuilt around it. This copy stops before the size
             // field and so keeps the record's tag.
             Bytes more(b->begin(), b->begin() + (long)tileBytes - 4);
             const Bytes list = [] {
                 // The braces make one byte of value 64, the count, not 64 bytes. With the 64
                 // entries after it, the body is 65 bytes.
                 Bytes l{64};
                 l.insert(l.end(), 64, 0);
                 return l;
             }();
             const u32 size = (u32)list.size();
             more.insert(more.end(), {(u8)size, (u8)(size >> 8), 0, 0});
             more.insert(more.end(), list.begin(), list.end());
             // The old body was 4 bytes, a count and three tiles, so the copy resumes at the next
             // record.
             more.insert(more.end(), b->begin() + (long)tileBytes + 4, b->end());
             *b = more;
         }},
        {"shadow length beyond the record", [&](Bytes* b) { PutU32(b, shadows, 1u << 30); }},
        {"shadow record cut short", [&](Bytes* b) { PutU32(b, shadows - 4, 100); }},
        {"no end", [](Bytes* b) { b->back() = 254; }},
        {"cut in the heights", [&](Bytes* b) { b->resize(terrain + 26 + 5 + 1000); }},
        {"cut anywhere else", [](Bytes* b) { b->resize(b->size() - 1); }},
        {"empty", [](Bytes* b) { b->clear(); }},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        c.spoil(&bad);
        // A new capture for each case keeps the count at one and prevents earlier refusals from
        // adding to it.
        SvcLogCapture log;
        Progress progress;
        // An empty buffer is the map's business; the import itself takes it.
        Terrain* t = TrnImport(&rect, 0, (u32)bad.size(), bad.data(), NO_NAMES, &progress.p);
        EXPECT_FALSE(t) << c.name;
        EXPECT_EQ(log.Count(FAILED, LOG_ERROR), 1u) << c.name;
        if (t)
            TrnDestroy(t);
    }
    Terrain* t = Import(good, rect);
    EXPECT_TRUE(t);
    TrnDestroy(t);
    // An empty chunk is refused; a chunk without names imports with none.
    SvcLogCapture log;
    Progress progress;
    EXPECT_FALSE(TrnCreate(&rect, 0, 0, nullptr, NO_NAMES, &progress.p));
    EXPECT_EQ(log.Count(FAILED, LOG_ERROR), 1u);
    // Null names are accepted even with the shiny flag, which would otherwise take the first name.
    t = TrnCreate(&rect, TERRAIN_FLAG_SHINY_MAP, (u32)good.size(), good.data(), nullptr, &progress.p);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->tex.tileTextures.empty());
    TrnDestroy(t);
}

TEST(TrnData, BadStrippedBytesAreRefusedAndLeaveTheBufferAsItWas) {
    const MapTerrainDesc d = RandomTerrain(32, 32, 4);
    const MathRect rect = RectOf(32, 32);
    const Bytes good = MapTerrainEncode(d, nullptr);
    // Offsets: header 8, tag 0 at 8 and its 9 bytes, tag 1 at 18.
    const size_t word = 9, angle = 13;
    // The tile bytes' list follows the height stream and the tile map.
    const u8* cursor = good.data() + 19;
    TGrowArray<u8> heights;
    const u32 dims[2] = {32, 32};
    ASSERT_TRUE(TrnHeightDecode(dims, &cursor, good.data() + good.size(), &heights));
    // After the heights come the tile map's tag and one byte for each of the 32 * 32 cells. The
    // next check makes sure this arithmetic lands on the tile bytes' tag before cases are built on
    // it.
    const size_t listAt = (size_t)(cursor - good.data()) + 1 + 32 * 32;
    ASSERT_EQ(good[listAt], TRN_TAG_TILE_BYTES);
    struct Case {
        const char* name;
        std::function<void(Bytes*)> spoil;
        MathRect rect;
    };
    // Moving the right edge by 96 * 32 makes the rectangle 64 cells wide against 32 in the data,
    // so the unchanged bytes are refused for that alone.
    const MathRect wide = {rect.x0, rect.y0, rect.x1 + 96 * 32, rect.y1};
    // For dims over 4096 the byte holds chunks less one: 128 means 129 * 32 = 4128 cells. That
    // case brings a rectangle of the same width, so the limit refuses it and not the mismatch.
    const Case cases[] = {
        {"signature", [](Bytes* b) { (*b)[3] ^= 0x10; }, rect},
        {"bit 6 of the packed word", [&](Bytes* b) { (*b)[word] |= 0x40; }, rect},
        {"bit 7 of the packed word", [&](Bytes* b) { (*b)[word] &= 0x7F; }, rect},
        {"cell size not 96", [&](Bytes* b) { (*b)[word + 1] = 95; }, rect},
        {"dims beside the map's rect", [](Bytes*) {}, wide},
        {"dims over 4096", [&](Bytes* b) { (*b)[word + 3] = 128; }, MathRect{0, 0, 96 * 4128, 96 * 32}},
        {"list width 0", [&](Bytes* b) { (*b)[listAt + 2] &= 0x1F; }, rect},
        {"list longer than the data", [&](Bytes* b) { b->resize(listAt + 2); }, rect},
        {"tags out of order", [&](Bytes* b) { (*b)[listAt] = TRN_TAG_TILE_IDS; }, rect},
        {"cut in the heights", [](Bytes* b) { b->resize(300); }, rect},
        {"no end", [](Bytes* b) { b->pop_back(); }, rect},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        c.spoil(&bad);
        SvcLogCapture log;
        Progress progress;
        TGrowArray<u8> out;
        // A byte already in the buffer shows that a refusal, even one late in the data, removes
        // whatever had been appended and nothing more.
        out.Add(42);
        EXPECT_FALSE(TrnBloat(&c.rect, (u32)bad.size(), bad.data(), &progress.p, &out)) << c.name;
        EXPECT_EQ(out.Count(), 1u) << c.name;
        EXPECT_EQ(log.Count(FAILED, LOG_ERROR), 1u) << c.name;
    }
    // Dims beside the rect say so.
    SvcLogCapture log;
    EXPECT_TRUE(Bloat(good, wide).empty());
    EXPECT_EQ(log.Count(u"do not cover the map's rectangle", LOG_ERROR), 1u);

    // An angle byte of 255 expands, but the import refuses the angle.
    Bytes steep = good;
    // Byte 255 gives about 1.577, beyond the right angle at about 1.5708. Expansion passes it on
    // unchecked, so the refusal falls to the import, while 254 is still accepted.
    steep[angle] = 255;
    const Bytes bloated = Bloat(steep, rect);
    ASSERT_FALSE(bloated.empty());
    EXPECT_GT(1.5707964f, 254 * 282.74335f / 45720 - 1e-7f);
    EXPECT_FALSE(Import(bloated, rect));
    steep[angle] = 254;
    Terrain* t = Import(Bloat(steep, rect), rect);
    ASSERT_TRUE(t);
    TrnDestroy(t);

    // A list of no tiles writes no record, and the import misses it.
    Bytes noTiles = good;
    // After its tag the list has an 8-bit count, a 3-bit width and the packed values, rounded up
    // to whole bytes. Five tiles of 7 bits would take (11 + 35 + 7) / 8 = 6 bytes. The whole list
    // gives way to a single zero count.
    const u32 listBytes = (11 + good[listAt + 1] * (good[listAt + 2] >> 5) + 7) / 8;
    noTiles.erase(noTiles.begin() + (long)listAt + 1, noTiles.begin() + (long)listAt + 1 + listBytes);
    noTiles.insert(noTiles.begin() + (long)listAt + 1, 0);
    const Bytes noList = Bloat(noTiles, rect);
    ASSERT_FALSE(noList.empty());
    EXPECT_FALSE(Import(noList, rect));
}

TEST(TrnData, ExpansionAndImportEachMoveTheProgressElevenTimes) {
    const MathRect rect = RectOf(32, 32);
    const Bytes stripped = MapTerrainEncode(RandomTerrain(32, 32, 2), nullptr);
    // The callback is a plain function pointer, so the lambda cannot capture. Static locals let it
    // count and keep the last value all the same.
    static u32 calls;
    static float last;
    MsProgress progress;
    MsProgressInit(&progress, [](u32, u32, float value) { ++calls, last = value; }, 0);
    // Reset after the init, so that only calls made by the expansion itself are counted.
    calls = 0;
    TGrowArray<u8> out;
    ASSERT_TRUE(TrnBloat(&rect, (u32)stripped.size(), stripped.data(), &progress, &out));
    EXPECT_EQ(calls, 11u);
    MsProgressInit(&progress, [](u32, u32, float value) { ++calls, last = value; }, 0);
    calls = 0;
    Terrain* t = TrnCreate(&rect, 0, out.Count(), out.Ptr(), NO_NAMES, &progress);
    ASSERT_TRUE(t);
    EXPECT_EQ(calls, 11u);
    // The import must end with the bar full, so its number of steps and the share of each have to
    // agree.
    EXPECT_EQ(last, 1.0f);
    TrnDestroy(t);
}

// ---------------------------------------------------------------------------
// The object

TEST(TrnObject, AnEmptyTerrainHangsFromTheMapsTopLeftCorner) {
    struct Case {
        float width, height;
        u32 dx, dy;
    };
    // Sides are rounded up to whole chunks: 100 cells give 128, 33 give 64, and 31.4 give 32. A
    // side of zero is the exception and gives 64 cells, not one chunk.
    const Case cases[] = {{0, 96 * 32, 64, 32}, {96 * 100, 96 * 32, 128, 32}, {96 * 32, 96 * 33, 32, 64},
                          {96 * 4096, 96, 4096, 32}, {96 * 31.4f, 0, 32, 64}};
    for (const Case& c : cases) {
        const MathRect rect = {-1000, 500, -1000 + c.width, 500 + c.height};
        Terrain* t = TrnCreateEmpty(&rect, TERRAIN_FLAG_ALT_MATERIAL);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->dims[0], c.dx) << c.width;
        EXPECT_EQ(t->dims[1], c.dy) << c.height;
        EXPECT_EQ(t->rect[0], -1000.0f);
        EXPECT_EQ(t->rect[3], 500 + c.height);
        EXPECT_EQ(t->rect[2], -1000 + 96.0f * (float)c.dx);
        // The top left corner stays fixed and the rounding grows the terrain to the right and
        // down. A map 96 high from y 500 has its top at 596, and one chunk takes the bottom to 596
        // - 3072 = -2476.
        EXPECT_EQ(t->rect[1], 500 + c.height - 96.0f * (float)c.dy);
        EXPECT_EQ(t->tex.altMaterial, 1);
        TrnDestroy(t);
    }
    const MathRect wide = {0, 0, 96 * 4097, 96};
    // The text is matched against the output of a child process that dies on the assertion, so the
    // test itself goes on. Rewording the assertion breaks this check.
    EXPECT_DEATH(TrnCreateEmpty(&wide, 0), "adjDims->x <= 4096");
}

TEST(TrnObject, AnEmptyTerrainIsFlatFullyLitAndUnshadowed) {
    const MathRect rect = {0, 0, 96 * 64, 96 * 32};
    Terrain* t = TrnCreateEmpty(&rect, 0);
    u32 dims[2];
    TGrowArray<float> heights;
    TrnMapGetHeights(t, dims, &heights);
    ASSERT_EQ(heights.Count(), 64u * 32);
    for (float z : heights)
        ASSERT_EQ(z, -100.0f);
    // The last cell in both directions, so a map allocated too small or filled only in part would
    // show here.
    const u32 far[2] = {63, 31};
    EXPECT_EQ(TrnMapGetTileAt(t, far), 0u);
    EXPECT_EQ(t->mapMgr.intensity.At(40, 20), 255);  // 0.55 + 0.7 sin 40 degrees is above 1
    EXPECT_EQ(t->tex.shadowTint, 0u);
    EXPECT_EQ(t->tex.altMaterial, 0);
    EXPECT_TRUE(t->tex.tileTextures.empty());
    // Starting from all ones shows that decoding clears the bitmap for an unshadowed chunk instead
    // of leaving it untouched.
    std::vector<u8> bitmap(TRN_SHADOW_BITMAP_BYTES, 0xFF);
    const u32 chunk[2] = {1, 0};
    ASSERT_TRUE(TrnMapDecodeShadow(t, chunk, bitmap.data()));
    EXPECT_EQ(bitmap, std::vector<u8>(TRN_SHADOW_BITMAP_BYTES, 0));
    TrnBox box;
    TrnMapGetChunkBounds(t, chunk, &box);
    EXPECT_EQ(box.min.z, -100.0f);
    EXPECT_EQ(box.min.x, 3072.0f);
    EXPECT_EQ(box.min.y, 0.0f);
    EXPECT_EQ(box.max.y, 3072.0f);
    TrnDestroy(t);
}

TEST(TrnObject, PreferencesHoldTheirRangesAndApplyOnlyOnChange) {
    EXPECT_DEATH(TrnGetPref(0), "Invalid pref");
    EXPECT_DEATH(TrnGetPref(3), "Invalid pref");
    // These are the highest values accepted. The next block goes one past the first and below zero
    // on the second, where each refusal logs one line and keeps the stored value.
    TrnSetPref(TRN_PREF_TEX_QUALITY, 4);
    TrnSetPref(TRN_PREF_REFLECTIONS, 3);
    {
        SvcLogCapture log;
        TrnSetPref(TRN_PREF_TEX_QUALITY, 5);
        TrnSetPref(TRN_PREF_REFLECTIONS, -1);
        EXPECT_EQ(log.Total(), 2u);
    }
    EXPECT_EQ(TrnGetPref(TRN_PREF_TEX_QUALITY), 4);
    EXPECT_EQ(TrnGetPref(TRN_PREF_REFLECTIONS), 3);
    const MathRect rect = {0, 0, 96 * 32, 96 * 32};
    Terrain* t = TrnCreateEmpty(&rect, 0);
    EXPECT_EQ(t->tex.texQuality, 4);  // a terrain starts at the current quality
    // Setting a preference changes only the stored value. A terrain that already exists keeps its
    // own copy until TrnApplyPrefs is called on it.
    TrnSetPref(TRN_PREF_TEX_QUALITY, 1);
    EXPECT_EQ(t->tex.texQuality, 4);
    TrnApplyPrefs(t);
    EXPECT_EQ(t->tex.texQuality, 1);
    // The preferences belong to no terrain and outlive this test, so they are put back to 0 for
    // the tests that follow.
    TrnSetPref(TRN_PREF_TEX_QUALITY, 0);
    TrnSetPref(TRN_PREF_REFLECTIONS, 0);
    TrnDestroy(t);
}

// The distance is divided by the chunk size of 3072 and rounded to the nearest whole: 8.4 chunks
// give 8 and 8.5 give 9. The result is held between 3 and 4096, so 5000, about 1.6 chunks, gives
// 3.
TEST(TrnObject, TheViewRadiusIsWholeChunksOfTheViewDistance) {
    struct Case {
        float distance;
        u32 radius;
    };
    for (const Case c : {Case{0, 3}, Case{5000, 3}, Case{30720, 10}, Case{3072 * 8.4f, 8}, Case{3072 * 8.5f, 9},
                         Case{1e30f, 4096}}) {
        EXPECT_EQ(TrnViewRadius(c.distance), c.radius) << c.distance;
        TrnSetViewDistance(c.distance);
        EXPECT_EQ(TrnGetViewRadius(), c.radius);
    }
    // The factor widens the window, never past 12 chunks.
    EXPECT_EQ(TrnWindowRadius(8, 2), 12u);
    // Doubling 5 gives 10, below the cap. Doubling 8 would give 16 and is held at 12.
    EXPECT_EQ(TrnWindowRadius(5, 2), 10u);
    EXPECT_EQ(TrnWindowRadius(8, 1), 8u);
    // The view distance is shared state like the preferences, so it is reset before the next test.
    TrnSetViewDistance(0);
}

// ---------------------------------------------------------------------------
// Light settings

TEST(TrnLight, IntensityOfFlatGroundAndGroundFacingAway) {
    const Vec3 light = {std::cos(TRN_LIGHT_ANGLE_DEFAULT), 0, std::sin(TRN_LIGHT_ANGLE_DEFAULT)};
    EXPECT_EQ(TrnSampleIntensity(-50, -50, -50, -50, -50, &light), 251);
    // A slope rising steeply eastward faces away from a light low in the east.
    const Vec3 low = {1, 0, 0};
    // The heights are passed in the order above, left, the sample, right, below. Only the right
    // one is raised, which tilts the ground away from a light along positive x, and the result
    // stops at 0 instead of going negative.
    EXPECT_EQ(TrnSampleIntensity(0, 0, 0, 1000, 0, &low), 0);
}

TEST(TrnLight, TheShadowTintIsHeldToFifteenPercentOfWhite) {
    TrnTexState tex;
    TrnTexInit(&tex);
    const u8 white[3] = {255, 255, 255}, dim[3] = {10, 20, 30};
    TrnSetShadowTint(&tex, nullptr, white);
    // 15% of 255 is 38 as a whole number. The channels are rounded to 5, 6 and 5 bits: (38 * 31 +
    // 128) / 255 = 5 and (38 * 63 + 128) / 255 = 9.
    const u32 c38 = (38 * 31 + 128) / 255, g38 = (38 * 63 + 128) / 255;
    const u32 white565 = c38 << 11 | g38 << 5 | c38;
    EXPECT_EQ(tex.shadowTint, white565 << 16 | white565);
    TrnSetShadowTint(&tex, nullptr, dim);  // 30 is below 15% of 255: kept
    // The third byte goes to the top five bits and the first to the lowest: 30 becomes 4, 20
    // becomes 5 and 10 becomes 1, packed as 0x20A1. The white case has equal bytes and could not
    // reveal a swapped order.
    const u32 dim565 = ((30 * 31 + 128) / 255) << 11 | ((20 * 63 + 128) / 255) << 5 | (10 * 31 + 128) / 255;
    EXPECT_EQ(tex.shadowTint & 0xFFFF, dim565);
}
