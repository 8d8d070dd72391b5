// The process-wide tables: decoding trees and 8-bit lookups of the code
// books, powers, block windows, the synthesis window and the band tables.
#include <cmath>
#include <cstring>

#include "Mp3Local.h"
#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Platform/Mp3/Mp3Kernels.h"

// Builds and frees the lookup data that the layer III decoder reads from g_mp3. Mp3BuildTables
// turns the constant code books into trees, then lets Walk run every 8-bit prefix down each tree
// to fill the flat lookups, so table and tree resolve a code alike. The powers, ratios and sine
// windows are computed in double and stored as float. g_mp3 is static, so its pointers start null,
// and it owns the memory behind the trees, the second lookups and pow43. Run Mp3BuildTables before
// decoding and Mp3FreeTables before building again, because a second build overwrites the pointers
// without freeing them.
Mp3Tables g_mp3;
bool s_mp3Started;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The synthesis window D[0..256] in units of 2^-16; the rest mirrors it.
const i32 kWindowHalf[257] = {
    0, -1, -1, -1, -1, -1, -1, -2, -2, -2, -2, -3, -3, -4, -4, -5,
    -5, -6, -7, -7, -8, -9, -10, -11, -13, -14, -16, -17, -19, -21, -24, -26,
    -29, -31, -35, -38, -41, -45, -49, -53, -58, -63, -68, -73, -79, -85, -91, -97,
    -104, -111, -117, -125, -132, -139, -147, -154, -161, -169, -176, -183, -190, -196, -202, -208,
    -213, -218, -222, -225, -227, -228, -228, -227, -224, -221, -215, -208, -200, -189, -177, -163,
    -146, -127, -106, -83, -57, -29, 2, 36, 72, 111, 153, 197, 244, 294, 347, 401,
    459, 519, 581, 645, 711, 779, 848, 919, 991, 1064, 1137, 1210, 1283, 1356, 1428, 1498,
    1567, 1634, 1698, 1759, 1817, 1870, 1919, 1962, 2001, 2032, 2057, 2075, 2085, 2087, 2080, 2063,
    2037, 2000, 1952, 1893, 1822, 1739, 1644, 1535, 1414, 1280, 1131, 970, 794, 605, 402, 185,
    -45, -288, -545, -814, -1095, -1388, -1692, -2006, -2330, -2663, -3004, -3351, -3705, -4063, -4425, -4788,
    -5153, -5517, -5879, -6237, -6589, -6935, -7271, -7597, -7910, -8209, -8491, -8755, -8998, -9219, -9416, -9585,
    -9727, -9838, -9916, -9959, -9966, -9935, -9863, -9750, -9592, -9389, -9139, -8840, -8492, -8092, -7640, -7134,
    -6574, -5959, -5288, -4561, -3776, -2935, -2037, -1082, -70, 998, 2122, 3300, 4533, 5818, 7154, 8540,
    9975, 11455, 12980, 14548, 16155, 17799, 19478, 21189, 22929, 24694, 26482, 28289, 30112, 31947, 33791, 35640,
    37489, 39336, 41176, 43006, 44821, 46617, 48390, 50137, 51853, 53534, 55178, 56778, 58333, 59838, 61289, 62684,
    64019, 65290, 66494, 67629, 68692, 69679, 70590, 71420, 72169, 72835, 73415, 73908, 74313, 74630, 74856, 74992,
    75038};

// Long and short band boundaries: MPEG-1 44.1, 48, 32 kHz; MPEG-2 22.05, 24,
// 16 kHz; MPEG-2.5 follows the encoders: 11.025 and 12 kHz take the 16 kHz
// bands, 8 kHz the doubled ones.
const Mp3BandTable kBands[9] = {
    {{0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 52, 62, 74, 90, 110, 134, 162, 196, 238, 288, 342, 418, 576},
     {0, 4, 8, 12, 16, 22, 30, 40, 52, 66, 84, 106, 136, 192}},
    {{0, 4, 8, 12, 16, 20, 24, 30, 36, 42, 50, 60, 72, 88, 106, 128, 156, 190, 230, 276, 330, 384, 576},
     {0, 4, 8, 12, 16, 22, 28, 38, 50, 64, 80, 100, 126, 192}},
    {{0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 54, 66, 82, 102, 126, 156, 194, 240, 296, 364, 448, 550, 576},
     {0, 4, 8, 12, 16, 22, 30, 42, 58, 78, 104, 138, 180, 192}},
    {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
     {0, 4, 8, 12, 18, 24, 32, 42, 56, 74, 100, 132, 174, 192}},
    {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 114, 136, 162, 194, 232, 278, 332, 394, 464, 540, 576},
     {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 136, 180, 192}},
    {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
     {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192}},
    {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
     {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192}},
    {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
     {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192}},
    {{0, 12, 24, 36, 48, 60, 72, 88, 108, 132, 160, 192, 232, 280, 336, 400, 476, 566, 568, 570, 572, 574, 576},
     {0, 8, 16, 24, 36, 52, 72, 96, 124, 160, 162, 164, 166, 192}},
};

// Follows the 8 bits of `prefix` from `node`: the lookup entry of the leaf
// reached, with its length in bits, or -1 with *end at the node after 8 bits.
// A missing branch ends as value 0 after the bit that finds it missing, as
// the decoder's tree walk does.
i32 Walk(const Mp3Node* nodes, u32 node, u32 prefix, u32* end) {
    u32 len = 0;
    while (nodes[node].value < 0 && len < 8) {
        // Bits are taken from the top of the prefix down, so a code of 3 bits is found by all 32
        // prefixes that begin with it.
        const i16 next = nodes[node].child[(prefix >> (7 - len)) & 1];
        ++len;
        if (next < 0)
            return (i32)(MP3_LOOKUP_LEAF | len << 8);
        node = (u32)next;
    }
    // A 3-bit code with value 0x11 gives 0x8000 | 0x300 | 0x11 = 0x8311. Testing after the loop
    // lets a leaf reached by exactly the eighth bit count as well.
    if (nodes[node].value >= 0)
        return (i32)(MP3_LOOKUP_LEAF | len << 8 | (u32)nodes[node].value);
    if (end)
        *end = node;
    return -1;
}

// Builds the tree of one code book (values packed x << 4 | y) and its lookups.
void BuildBook(u32 t) {
    const Mp3CodeBook& book = g_mp3CodeBooks[t];
    // A book without codes leaves its pointers in trees and lookup2 as they were.
    if (!book.codes)
        return;
    Mp3Node* nodes = (Mp3Node*)MEMALLOC(MP3_TREE_NODES * sizeof(Mp3Node), 0);
    u32 used = 1;
    nodes[0] = {{-1, -1}, -1};
    const bool quad = t >= 32;
    const u32 count = quad ? 16 : book.size * book.size;
    for (u32 i = 0; i < count; ++i) {
        const u32 len = book.lengths[i];
        // With size 6, entry 20 is x = 3, y = 2 and packs to 0x32; a count1 index is already the
        // packed quadruple.
        const u32 value = quad ? i : (i / book.size) << 4 | (i % book.size);
        u32 node = 0;
        // Code words are right-aligned, so the first bit of the stream is bit len - 1. Walk reads
        // its prefix in the same order.
        for (u32 b = len; b-- > 0;) {
            const u32 bit = (book.codes[i] >> b) & 1;
            if (nodes[node].child[bit] < 0) {
                // A full binary tree with 256 leaves has 511 nodes, so the pool holds a 16 by 16
                // book whose code leaves no branch open.
                ASSERT(used < MP3_TREE_NODES);
                nodes[used] = {{-1, -1}, -1};
                nodes[node].child[bit] = (i16)used++;
            }
            node = (u32)nodes[node].child[bit];
        }
        nodes[node].value = (i32)value;
    }
    g_mp3.trees[t] = nodes;
    // Counting comes before allocating: each prefix that stops at an inner node needs a block of
    // 256 entries, and the filling loop meets the same prefixes in the same order.
    u32 second = 0;
    for (u32 prefix = 0; prefix < 256; ++prefix)
        second += Walk(nodes, 0, prefix, nullptr) < 0;
    g_mp3.lookup2[t] = (u16*)MEMALLOC((second ? second : 1) * 256 * sizeof(u16), 0);
    second = 0;
    for (u32 prefix = 0; prefix < 256; ++prefix) {
        u32 node = 0;
        const i32 entry = Walk(nodes, 0, prefix, &node);
        if (entry >= 0) {
            g_mp3.lookup[t][prefix] = (u16)entry;
            const u32 value = (u32)entry & 0xFF;
            // Entry 0x8430 has length 4 and values 3 and 0, so one sign bit follows and the signed
            // length is 5. In a count1 book each set bit of the value brings a sign.
            const u32 signs = quad ? (u32)__builtin_popcount(value) : (u32)(value >> 4 != 0) + (u32)((value & 15) != 0);
            g_mp3.signedLength[t][prefix] = (u8)((((u32)entry >> 8) & 0x7F) + signs);
            continue;
        }
        // The block number is at most 255, so the leaf flag stays clear and sends the reader on to
        // lookup2.
        g_mp3.lookup[t][prefix] = (u16)second;
        u16* table = g_mp3.lookup2[t] + 256 * second++;
        for (u32 next = 0; next < 256; ++next) {
            u32 deep = node;
            const i32 e = Walk(nodes, node, next, &deep);
            // This walk counts from 0 again, so an 11-bit code is stored with length 3. Node
            // indices are below 512 and cannot look like a leaf.
            table[next] = e >= 0 ? (u16)e : (u16)deep;
        }
    }
}

}  // namespace

void Mp3BuildTables() {
    Mp3KernelStartup();
    g_mp3.useSse = (Mp3KernelProbe() & MP3_CPU_SSE) != 0;
    for (u32 t = 0; t < MP3_NUM_CODE_TABLES; ++t)
        BuildBook(t);
    g_mp3.pow43 = (float*)MEMALLOC(MP3_POW43_COUNT * sizeof(float), 0);
    for (u32 i = 0; i < MP3_POW43_COUNT; ++i)
        g_mp3.pow43[i] = (float)std::pow((double)i, 4.0 / 3.0);
    for (int i = 0; i < 4; ++i)
        g_mp3.pow2Quarter[i] = (float)std::pow(2.0, i / 4.0);
    for (int p = 0; p < 7; ++p) {
        // Position 3 gives tan = 1 and 0.5 for both factors. Position 6 gives a huge but finite
        // tan, so the pair rounds to 1 and almost 0. There is no row for position 7.
        const double k = std::tan(p * kPi / 12);
        g_mp3.isRatio[p][0] = (float)(k / (1 + k));
        g_mp3.isRatio[p][1] = (float)(1 / (1 + k));
    }
    for (int i = 0; i < 32; ++i) {
        g_mp3.isLsf[0][i] = (float)std::pow(2.0, -0.25 * i);
        g_mp3.isLsf[1][i] = (float)std::pow(2.0, -0.5 * i);
    }
    for (int i = 0; i < 36; ++i) {
        const float normal = (float)std::sin((i + 0.5) * kPi / 36);
        g_mp3.windows[0][i] = normal;
        // The falling edge covers only entries 24 to 29, from about 0.991 to 0.131. windows[3] is
        // the same curve reversed: entry i equals windows[1][35 - i].
        g_mp3.windows[1][i] = i < 18 ? normal
                              : i < 24 ? 1.0f
                              : i < 30 ? (float)std::sin((i - 18 + 0.5) * kPi / 12)
                                       : 0.0f;
        g_mp3.windows[3][i] = i < 6 ? 0.0f
                              : i < 12 ? (float)std::sin((i - 6 + 0.5) * kPi / 12)
                              : i < 18 ? 1.0f
                                       : normal;
        g_mp3.windows[2][i] = 0;
    }
    // D[i] for i > 256 mirrors D[512 - i]; every other block of 64 is negated.
    for (int i = 0; i < 512; ++i) {
        // Entry 257 takes D[255] = 74992 and stores 37496. Entry 64 lies in an odd block, so its
        // -213 is negated and stored as 106.5.
        const i32 base = kWindowHalf[i <= 256 ? i : 512 - i];
        const i32 sign = (i / 64) & 1 ? -1 : 1;
        g_mp3.synthWindow[i] = (float)(sign * base) * (32768.0f / 65536.0f);
    }
    std::memcpy(g_mp3.bands, kBands, sizeof(kBands));
}

void Mp3FreeTables() {
    for (u32 t = 0; t < MP3_NUM_CODE_TABLES; ++t) {
        MemFree(g_mp3.trees[t]);
        // The pointers are nulled so that a later build or free starts from the same state as the
        // first.
        g_mp3.trees[t] = nullptr;
        MemFree(g_mp3.lookup2[t]);
        g_mp3.lookup2[t] = nullptr;
    }
    MemFree(g_mp3.pow43);
    g_mp3.pow43 = nullptr;
}
