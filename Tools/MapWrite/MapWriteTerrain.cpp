// The terrain encoder, the writing side of the terrain's codecs.
#include "Tools/MapWrite/MapWriteTerrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <queue>

namespace terrainenc {

// Turns a ground description into the tagged byte stream of a terrain chunk. MapTerrainEncode
// checks the whole description first, then appends header, heights, tiles, surface and the
// optional shadow and shiny records in a fixed order to one byte vector. Heights go patch by
// patch: MapTerrainForward makes whole-number coefficients, and PutChunk packs 64 patches with a
// Huffman table of their own, its lengths from MapTerrainCodeLengths. MapTerrainInverse runs here
// too, to correct rounding and to report the decoded heights. Bit-packed parts and plain bytes
// share the vector, so bits are aligned before bytes follow.
constexpr u32 SIGNATURE = 0x87821134;
constexpr u32 VERSION = 17;
// The surface and shiny records share the value 3; the shiny one is written last before the end
// tag, and a zero byte follows its tag.
constexpr u8 TAG_TERRAIN = 0, TAG_HEIGHTS = 1, TAG_TILE_MAP = 2, TAG_SURFACE = 3, TAG_TILE_BYTES = 4,
             TAG_TILE_IDS = 5, TAG_SHADOWS = 7, TAG_SHINY = 3, TAG_END = 255;
constexpr u32 CHUNK = 32;
// A coefficient from -512 to 510 is its own symbol, shifted by ZERO: -3 becomes 509 and 510
// becomes 1022. Anything else, such as 511, is sent as ESCAPE followed by its raw offset.
constexpr u32 SYMBOLS = 1024, ESCAPE = 1023, MAX_LENGTH = 18;
constexpr i32 ZERO = 512;
// 272 bits are 32 cells and a border cell at each end, 8 bits a cell; that makes 34 bytes a row.
// The mask's 128 bytes hold one bit for each of the 1024 cells.
constexpr u32 SHADOW_BITS = 272, SHADOW_STRIDE = 34, SHADOW_BLOCK = 128;
// Heights are held inside this so that every coefficient fits 16 bits.
constexpr float HEIGHT_LIMIT = 16000;

void PutU8(std::vector<u8>* out, u32 v) {
    out->push_back((u8)v);
}
// Low byte first on any host; the cast in PutU8 drops the higher bits, so callers need not mask.
void PutU16(std::vector<u8>* out, u32 v) {
    PutU8(out, v);
    PutU8(out, v >> 8);
}
void PutU32(std::vector<u8>* out, u32 v) {
    PutU16(out, v);
    PutU16(out, v >> 16);
}
void PutF32(std::vector<u8>* out, float f) {
    u32 v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}

// Bits most significant first.
struct Bits {
    std::vector<u8>* out;
    u64 window = 0;
    u32 count = 0;

    // Fewer than 8 bits stay pending between calls, so 32 more still fit the window. Put(5, 3)
    // then Put(1, 6) gathers 101000001: the byte 0xA0 goes out and a single 1 bit waits.
    void Put(u32 value, u32 bits) {
        window = window << bits | (value & ((1ull << bits) - 1));
        count += bits;
        while (count >= 8) {
            count -= 8;
            out->push_back((u8)(window >> count));
        }
        window &= (1ull << count) - 1;
    }
    void Align() {
        if (count)
            Put(0, 8 - count);
    }
};

// Zero still takes one bit, so a width is never 0 and can be stored as width - 1. 255 gives 8 and
// 256 gives 9.
u32 BitsFor(u32 value) {
    u32 n = 1;
    while (n < 32 && value >> n)
        ++n;
    return n;
}

// The sum of squared differences between a patch's decoded and wanted heights.
double PatchError(const i32 coeffs[16], const float wanted[16]) {
    i32 z[16];
    MapTerrainInverse(coeffs, z);
    double e = 0;
    for (u32 i = 0; i < 16; ++i)
        e += ((double)z[i] - wanted[i]) * ((double)z[i] - wanted[i]);
    return e;
}

// The exact inverse of one pass of MapTerrainInverse. Heights 1, 3, 5, 7 give 4, 2, 1, 1, and back
// again 4 - 2 - 1 = 1, 4 - 2 + 1 = 3, 4 + 2 - 1 = 5, 4 + 2 + 1 = 7.
void Forward1(const double z[4], double v[4]) {
    v[0] = (z[0] + z[1] + z[2] + z[3]) / 4;
    v[1] = (z[2] + z[3] - z[0] - z[1]) / 4;
    v[2] = (z[1] - z[0]) / 2;
    v[3] = (z[3] - z[2]) / 2;
}

struct Chunk {
    // 64 patches, 8 by 8 in row order. Coefficient 0 of each is the patch's rounded average
    // height, give or take the nudging, and is coded apart from the 15 others.
    i32 coeffs[64][16];
};

// One chunk's height stream: bases and widths, the Huffman table, the 64
// sub-blocks.
void PutChunk(const Chunk& chunk, Bits* bits) {
    // Two ranges are gathered in one walk: lo1 to hi1 over the averages, lo2 to hi2 over the
    // escaped values only. Without an escape the second range stays 0 to 0 and costs a width of 1.
    i32 lo1 = chunk.coeffs[0][0], hi1 = lo1, lo2 = 0, hi2 = 0;
    bool escapes = false;
    std::vector<u32> counts(SYMBOLS, 0);
    for (const auto& sb : chunk.coeffs) {
        lo1 = std::min(lo1, sb[0]);
        hi1 = std::max(hi1, sb[0]);
        for (u32 i = 1; i < 16; ++i) {
            const i32 v = sb[i];
            if (v >= -ZERO && v < (i32)ESCAPE - ZERO) {
                ++counts[(u32)(v + ZERO)];
                continue;
            }
            ++counts[ESCAPE];
            lo2 = escapes ? std::min(lo2, v) : v;
            hi2 = escapes ? std::max(hi2, v) : v;
            escapes = true;
        }
    }
    // Offsets from the lowest value are never negative. The 4-bit width field holds up to 16 bits,
    // enough because HEIGHT_LIMIT keeps the coefficients within 16 bits.
    const u32 k1 = BitsFor((u32)(hi1 - lo1)), k2 = BitsFor((u32)(hi2 - lo2));
    bits->Put((u32)(u16)(i16)lo1, 16);
    bits->Put(k1 - 1, 4);
    bits->Put((u32)(u16)(i16)lo2, 16);
    bits->Put(k2 - 1, 4);
    bits->Align();

    const std::vector<u8> lengths = MapTerrainCodeLengths(counts, MAX_LENGTH);
    // perLength[0] collects the unused symbols; the loops below start at 1 and leave it out.
    u32 perLength[MAX_LENGTH + 1] = {}, most = 0;
    for (u32 s = 0; s < SYMBOLS; ++s)
        ++perLength[lengths[s]];
    for (u32 len = 1; len <= MAX_LENGTH; ++len)
        most = std::max(most, perLength[len]);
    const u32 width = BitsFor(most);
    bits->Put(width - 1, 8);
    for (u32 len = 1; len <= MAX_LENGTH; ++len)
        bits->Put(perLength[len], width);
    // Canonical codes: by length, then by symbol.
    u32 codes[SYMBOLS] = {};
    // Lengths 1, 2, 2 give the codes 0, 10, 11: the shift at each new length keeps a shorter code
    // from being the start of a longer one. Symbols are listed in this same order, so the codes
    // themselves need not be stored.
    u32 code = 0;
    for (u32 len = 1; len <= MAX_LENGTH; ++len) {
        code <<= 1;
        for (u32 s = 0; s < SYMBOLS; ++s)
            if (lengths[s] == len) {
                bits->Put(s, 10);
                codes[s] = code++;
            }
    }
    for (const auto& sb : chunk.coeffs) {
        bits->Put((u32)(sb[0] - lo1), k1);
        for (u32 i = 1; i < 16; ++i) {
            const i32 v = sb[i];
            // This test must match the one that counted the symbols; a symbol that was not counted
            // has length 0 and would write no bits.
            const u32 s = v >= -ZERO && v < (i32)ESCAPE - ZERO ? (u32)(v + ZERO) : ESCAPE;
            bits->Put(codes[s], lengths[s]);
            if (s == ESCAPE)
                bits->Put((u32)(v - lo2), k2);
        }
    }
    bits->Align();
}

// A bit-packed byte list: count, width, values.
void PutList(const std::vector<u8>& values, std::vector<u8>* out) {
    Bits bits{out};
    bits.Put((u32)values.size(), 8);
    if (values.empty())
        return;
    u8 most = 0;
    for (u8 v : values)
        most = std::max(most, v);
    // The width is stored as it is, not less one, and 3 bits hold at most 7; the encoder therefore
    // refuses values above 127. The list 0, 3, 1, 2 has width 2 and takes 8 + 3 + 8 = 19 bits,
    // padded to 3 bytes.
    const u32 width = BitsFor(most);
    bits.Put(width, 3);
    for (u8 v : values)
        bits.Put(v, width);
    bits.Align();
}

// Chunk (cx, cy)'s shadow bitmap: its cells and a border of one, 8 x 8 bits a
// cell; and its cell mask of fully shadowed cells.
void ChunkShadow(const MapTerrainDesc& d, u32 cx, u32 cy, std::vector<u8>* out) {
    std::vector<u8> bitmap(SHADOW_BITS * SHADOW_STRIDE, 0);
    u8 mask[SHADOW_BLOCK] = {};
    for (i32 r = -1; r <= (i32)CHUNK; ++r)
        for (i32 c = -1; c <= (i32)CHUNK; ++c) {
            // Signed 64-bit, as the border of the first chunks lies at -1. Border cells come from
            // the neighbouring chunk; those beyond the map count as lit.
            const i64 x = (i64)cx * CHUNK + c, y = (i64)cy * CHUNK + r;
            if (x < 0 || y < 0 || x >= d.dims[0] || y >= d.dims[1] || !d.shadowCells[(size_t)y * d.dims[0] + x])
                continue;
            for (u32 sy = 0; sy < 8; ++sy)
                for (u32 sx = 0; sx < 8; ++sx) {
                    const u32 bx = (u32)(c + 1) * 8 + sx, by = (u32)(r + 1) * 8 + sy;
                    bitmap[by * SHADOW_STRIDE + bx / 8] |= (u8)(0x80 >> (bx % 8));
                }
            // The mask has no border, so only the chunk's own cells enter it.
            if (r >= 0 && c >= 0 && r < (i32)CHUNK && c < (i32)CHUNK)
                mask[(r * CHUNK + c) / 8] |= (u8)(0x80 >> ((r * CHUNK + c) % 8));
        }
    const std::vector<u8> runs = MapTerrainShadowRuns(bitmap.data(), SHADOW_BITS, SHADOW_STRIDE, SHADOW_BITS);
    PutU32(out, (u32)runs.size());
    out->insert(out->end(), runs.begin(), runs.end());
    out->insert(out->end(), mask, mask + SHADOW_BLOCK);
}

// Row-order values in chunk order.
std::vector<u8> ChunkOrder(const std::vector<u8>& rows, u32 dx, u32 dy) {
    // Whole chunks one after another, each row by row. On a map 64 cells wide, output byte 32 is
    // the first cell of row 1, not cell 32 of row 0.
    std::vector<u8> out;
    out.reserve(rows.size());
    for (u32 cy = 0; cy < dy / CHUNK; ++cy)
        for (u32 cx = 0; cx < dx / CHUNK; ++cx)
            for (u32 r = 0; r < CHUNK; ++r)
                for (u32 c = 0; c < CHUNK; ++c)
                    out.push_back(rows[(size_t)(cy * CHUNK + r) * dx + cx * CHUNK + c]);
    return out;
}

}  // namespace terrainenc
using namespace terrainenc;

// Columns first, then rows, in whole numbers. MapTerrainForward undoes the steps in the opposite
// order, so a change here has to be mirrored there.
void MapTerrainInverse(const i32 e[16], i32 out[16]) {
    i32 w[16];
    for (u32 c = 0; c < 4; ++c) {
        const i32 v0 = e[c], v1 = e[4 + c], v2 = e[8 + c], v3 = e[12 + c];
        w[c] = v0 - v1 - v2;
        w[4 + c] = v0 - v1 + v2;
        w[8 + c] = v0 + v1 - v3;
        w[12 + c] = v0 + v1 + v3;
    }
    for (u32 r = 0; r < 4; ++r) {
        const i32* v = w + 4 * r;
        out[4 * r + 0] = v[0] - v[1] - v[2];
        out[4 * r + 1] = v[0] - v[1] + v[2];
        out[4 * r + 2] = v[0] + v[1] - v[3];
        out[4 * r + 3] = v[0] + v[1] + v[3];
    }
}

void MapTerrainForward(const float heights[16], i32 coeffs[16]) {
    // Undo the rows, then the columns, in real numbers.
    double w[16], v[16];
    for (u32 r = 0; r < 4; ++r) {
        const double z[4] = {heights[4 * r], heights[4 * r + 1], heights[4 * r + 2], heights[4 * r + 3]};
        Forward1(z, w + 4 * r);
    }
    for (u32 c = 0; c < 4; ++c) {
        const double z[4] = {w[c], w[4 + c], w[8 + c], w[12 + c]};
        double col[4];
        Forward1(z, col);
        for (u32 r = 0; r < 4; ++r)
            v[4 * r + c] = col[r];
    }
    // Each decoded height is a signed sum of 9 coefficients, so rounding each by up to 0.5 can
    // move it by up to 4.5.
    for (u32 i = 0; i < 16; ++i)
        coeffs[i] = (i32)std::lround(v[i]);
    // Rounding moves the decoded heights by a few units: nudge coefficients
    // while that brings the patch closer.
    double best = PatchError(coeffs, heights);
    // The wanted heights may have fractions, so the error need not reach 0; the loop stops when a
    // pass finds no gain, and after four passes in any case.
    for (u32 pass = 0; pass < 4 && best > 0; ++pass) {
        bool better = false;
        for (u32 i = 0; i < 16; ++i)
            for (i32 step : {-1, 1}) {
                // A step stays only if it strictly lowers the error; otherwise it is taken back
                // before the next trial.
                coeffs[i] += step;
                const double e = PatchError(coeffs, heights);
                if (e < best) {
                    best = e;
                    better = true;
                } else {
                    coeffs[i] -= step;
                }
            }
        if (!better)
            break;
    }
}

// Joins the two lightest nodes until one is left; a symbol's length is its leaf's depth. Counts 5,
// 1, 1, 2 give lengths 1, 3, 3, 2. maxLength must leave ample room for the used symbols, as 18
// does for 1024, since the loop ends only once the tree fits.
std::vector<u8> MapTerrainCodeLengths(const std::vector<u32>& countsIn, u32 maxLength) {
    std::vector<u32> counts = countsIn;
    std::vector<u8> lengths(counts.size(), 0);
    for (;;) {
        // Nodes: leaves first, then joins; ties go to the older node so the
        // result never depends on the queue's internals.
        struct Node {
            u64 weight;
            // Index into parent, which grows with every leaf and join, so a lower id is an older
            // node.
            u32 id;
        };
        auto later = [](const Node& a, const Node& b) { return a.weight != b.weight ? a.weight > b.weight : a.id > b.id; };
        std::priority_queue<Node, std::vector<Node>, decltype(later)> queue(later);
        std::vector<i32> parent;
        std::vector<u32> leafOf;
        for (u32 s = 0; s < counts.size(); ++s)
            if (counts[s]) {
                queue.push({counts[s], (u32)parent.size()});
                parent.push_back(-1);
                leafOf.push_back(s);
            }
        if (leafOf.empty())
            return lengths;
        // A lone leaf has depth 0, which would read as unused, so it gets length 1.
        if (leafOf.size() == 1) {
            lengths[leafOf[0]] = 1;
            return lengths;
        }
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            const u32 id = (u32)parent.size();
            parent.push_back(-1);
            parent[a.id] = parent[b.id] = (i32)id;
            queue.push({a.weight + b.weight, id});
        }
        u32 longest = 0;
        for (u32 leaf = 0; leaf < leafOf.size(); ++leaf) {
            u32 depth = 0;
            for (i32 n = parent[leaf]; n >= 0; n = parent[(u32)n])
                ++depth;
            lengths[leafOf[leaf]] = (u8)depth;
            longest = std::max(longest, depth);
        }
        // Halving and adding 1 keeps used symbols used and draws the counts toward 1 and 2, which
        // evens out the tree: 1000 and 1 become 501 and 1.
        if (longest <= maxLength)
            return lengths;
        // Too deep: flatten the counts and build again.
        for (u32& c : counts)
            c = c ? c / 2 + 1 : 0;
    }
}

// Each row stands alone: runs alternate clear and set, starting with clear, and end when they add
// up to bitsPerRow.
std::vector<u8> MapTerrainShadowRuns(const u8* bitmap, u32 bitsPerRow, u32 rowStride, u32 rows) {
    std::vector<u8> out;
    for (u32 y = 0; y < rows; ++y) {
        const u8* row = bitmap + (size_t)y * rowStride;
        auto bit = [&](u32 i) { return (row[i / 8] >> (7 - i % 8) & 1) != 0; };
        bool value = false;
        // A row that starts set gets an empty clear run first, to keep the alternation.
        if (bitsPerRow && bit(0)) {
            out.push_back(0);
            value = true;
        }
        for (u32 x = 0; x < bitsPerRow;) {
            u32 run = 0;
            while (x + run < bitsPerRow && bit(x + run) == value)
                ++run;
            x += run;
            // 255 means 254 bits and the same value goes on, so a clear row of 272 bits is 255,
            // 18.
            for (; run > 254; run -= 254)
                out.push_back(255);
            out.push_back((u8)run);
            value = !value;
        }
    }
    return out;
}

std::vector<u8> MapTerrainEncode(const MapTerrainDesc& d, std::vector<float>* decoded) {
    const u32 dx = d.dims[0], dy = d.dims[1];
    const size_t cells = (size_t)dx * dy;
    // All checks come before any output, so a refused description leaves decoded untouched. The
    // limits mirror the field widths: 4096 cells make 128 chunks, stored as 127 in one byte.
    if (!dx || !dy || dx % CHUNK || dy % CHUNK || dx > 4096 || dy > 4096 || d.heights.size() != cells ||
        d.tileMap.size() != cells || (!d.shadowCells.empty() && d.shadowCells.size() != cells) || d.tileBytes.empty() ||
        d.tileBytes.size() > 63 || d.tileBytes.size() != d.tileIds.size() || d.viewChunks > 63 || d.lightAngle > 254)
        return {};
    for (u8 t : d.tileMap)
        if (t >= d.tileBytes.size())
            return {};
    for (size_t i = 0; i < d.tileBytes.size(); ++i)
        if (d.tileBytes[i] > 127 || d.tileIds[i] > 127)
            return {};

    std::vector<u8> out;
    PutU32(&out, SIGNATURE);
    PutU32(&out, VERSION);
    PutU8(&out, TAG_TERRAIN);
    PutU32(&out, (dx / CHUNK - 1) << 24 | (dy / CHUNK - 1) << 16 | 96 << 8 | 0x80 | d.viewChunks);
    PutU8(&out, d.lightAngle);
    PutU16(&out, d.shadowTint);
    PutU8(&out, d.lightFactors[0]);
    PutU8(&out, d.lightFactors[1]);

    PutU8(&out, TAG_HEIGHTS);
    if (decoded)
        decoded->assign(cells, 0);
    // Writes into out directly; PutChunk ends aligned, so no pending bits are left when the next
    // tag is put.
    Bits bits{&out};
    for (u32 cy = 0; cy < dy / CHUNK; ++cy)
        for (u32 cx = 0; cx < dx / CHUNK; ++cx) {
            Chunk chunk;
            for (u32 sb = 0; sb < 64; ++sb) {
                const u32 x0 = cx * CHUNK + (sb & 7) * 4, y0 = cy * CHUNK + (sb >> 3) * 4;
                float patch[16];
                for (u32 r = 0; r < 4; ++r)
                    for (u32 c = 0; c < 4; ++c)
                        patch[4 * r + c] = std::clamp(d.heights[(size_t)(y0 + r) * dx + x0 + c], -HEIGHT_LIMIT, HEIGHT_LIMIT);
                MapTerrainForward(patch, chunk.coeffs[sb]);
                // Taken from the final coefficients, so these are the heights after clamping,
                // rounding and nudging.
                if (decoded) {
                    i32 z[16];
                    MapTerrainInverse(chunk.coeffs[sb], z);
                    for (u32 r = 0; r < 4; ++r)
                        for (u32 c = 0; c < 4; ++c)
                            (*decoded)[(size_t)(y0 + r) * dx + x0 + c] = (float)z[4 * r + c];
                }
            }
            PutChunk(chunk, &bits);
        }

    PutU8(&out, TAG_TILE_MAP);
    const std::vector<u8> tiles = ChunkOrder(d.tileMap, dx, dy);
    out.insert(out.end(), tiles.begin(), tiles.end());
    PutU8(&out, TAG_TILE_BYTES);
    PutList(d.tileBytes, &out);
    PutU8(&out, TAG_TILE_IDS);
    PutList(d.tileIds, &out);
    // The surface map's two-bit quadrants: 0 lets the blend pick them.
    PutU8(&out, TAG_SURFACE);
    // Two bits a cell, so four cells share a byte.
    out.insert(out.end(), cells / 4, 0);
    if (!d.shadowCells.empty()) {
        PutU8(&out, TAG_SHADOWS);
        for (u32 cy = 0; cy < dy / CHUNK; ++cy)
            for (u32 cx = 0; cx < dx / CHUNK; ++cx)
                ChunkShadow(d, cx, cy, &out);
    }
    if (d.shiny) {
        PutU8(&out, TAG_SHINY);
        PutU8(&out, 0);
        for (float v : d.shinyValues)
            PutF32(&out, v);
    }
    PutU8(&out, TAG_END);
    return out;
}
