// Qtex: DXT levels in which runs of uniform blocks (transparent, one alpha,
// one colour) are replaced by a run-length bit stream and only the other
// blocks are stored raw. "QTTX" terrain levels leave out the tile borders and
// rebuild them by mirroring.
#include <algorithm>

#include "Base/Compress/Compress.h"
#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/Img/Private/ImgFilePrivate.h"
#include "Engine/Gr/Img/Private/ImgPrivate.h"

namespace {

// Packs and unpacks chains of DXT levels. A level is a size and flags, then a bit stream of passes
// that name the blocks a short code can replace, then the other blocks raw. Two block sets, one
// for alpha and one for colour, record what is settled: the passes skip colour-done blocks, and
// each raw part skips the blocks of its own set. Writer and reader must therefore run the passes
// in the same order and mark the same blocks. The rebuild functions decode a file, scale its
// levels down in ARGB and encode the full chain.
constexpr u32 QTEX_HEADER_BYTES = 12;
constexpr u32 LEVEL_HEADER_BYTES = 8;  // QtexLevel {bytes, flags}
constexpr u32 LEVEL_FLAGS = 0x1F;
constexpr u32 PASS_FLAGS = 0x0F;
constexpr u32 TERRAIN_DIM = 256;
constexpr u32 QTEX_RUN_MAX = 18;
constexpr u32 COLOR_SEARCH_MAX = 8;

bool HasAlphaPart(GR_FORMAT f) {
    return f != GR_FORMAT_DXT1;
}
bool HasColorPart(GR_FORMAT f) {
    return f != GR_FORMAT_DXTA;
}
bool IsExplicitAlpha(GR_FORMAT f) {
    return f == GR_FORMAT_DXT2 || f == GR_FORMAT_DXT3;
}
bool IsInterpAlpha(GR_FORMAT f) {
    return f == GR_FORMAT_DXT4 || f == GR_FORMAT_DXT5 || f == GR_FORMAT_DXTA || f == GR_FORMAT_DXTL;
}
u32 BlockBytes(GR_FORMAT f) {
    return (f == GR_FORMAT_DXT1 || f == GR_FORMAT_DXTA) ? 8 : 16;
}
// Alpha takes the first 8 bytes of a 16-byte block. DXTA gets 8 here too but has no colour part,
// so callers test HasColorPart before they use this.
u32 ColorOffset(GR_FORMAT f) {
    return HasAlphaPart(f) ? 8 : 0;
}

bool IsBorder(u32 coord) {
    return (TERRAIN_BORDERS >> (coord & 31)) & 1;
}

// One bit per block.
class CBlockSet {
public:
    // Must run before each level. The array grows when needed and does not shrink, so one set
    // serves levels of falling size; 4096 blocks take 128 words.
    void Reset(u32 blocks) {
        const u32 words = (blocks + 31) / 32;
        if (m_words.Count() < words)
            m_words.SetCountExact(words);
        std::memset(m_words.Ptr(), 0, (std::size_t)words * 4);
    }
    bool Test(u32 b) const { return (m_words.Ptr()[b >> 5] >> (b & 31)) & 1; }
    void Set(u32 b) { m_words.Ptr()[b >> 5] |= 1u << (b & 31); }

private:
    TArray<u32> m_words;
};

// Marks the border blocks as done in both sets, so that passes and raw parts leave them out.
// ImgQtexFillTerrainBorders supplies them once the other blocks are decoded.
void MarkTerrainBorders(CBlockSet* alphaDone, CBlockSet* colorDone) {
    const u32 side = TERRAIN_DIM / DXT_BLOCK_CX;
    for (u32 r = 0; r < side; ++r) {
        for (u32 c = 0; c < side; ++c) {
            if (IsBorder(c) || IsBorder(r)) {
                alphaDone->Set(r * side + c);
                colorDone->Set(r * side + c);
            }
        }
    }
}

bool IsTerrainLevel(GR_FORMAT format, u32 w, u32 h) {
    return IsExplicitAlpha(format) && w == TERRAIN_DIM && h == TERRAIN_DIM;
}

// ---------------------------------------------------------------------------
// Bit stream: the compressed format's bit rack (32-bit little-endian words,
// bits taken from bit 31 down). Run lengths and block types:

u32 ReadRun(CmpBitReader* reader) {
    // A 1 is a run of 1, 01 is a run of 18, and 00 with four more bits x is a run of 17 - x. So
    // 000000 gives 17 and 001111 gives 2, and the lengths 1 to 18 have one code each.
    if (reader->Read(1))
        return 1;
    if (reader->Read(1))
        return QTEX_RUN_MAX;
    return 17 - reader->Read(4);
}

// Type 0 is a single 0 bit. With three types, 10 is type 1 and 11 is type 2; with two types, a
// single 1 is type 1.
u32 ReadType(CmpBitReader* reader, bool threeTypes) {
    if (!reader->Read(1))
        return 0;
    return threeTypes ? 1 + reader->Read(1) : 1;
}

// Must mirror ReadRun. For lengths 2 to 17 the value 17 - length is at most 15, so the top two of
// the six bits are 0 and mark the long form: length 5 gives 12, written as 001100.
void PutRun(CmpBitWriter* writer, u32 length) {
    if (length == 1)
        writer->Write(1, 1);
    else if (length == QTEX_RUN_MAX)
        writer->Write(1, 2);
    else
        writer->Write(17 - length, 6);
}

void PutType(CmpBitWriter* writer, u32 type, bool threeTypes) {
    if (!threeTypes)
        writer->Write(type, 1);
    else if (!type)
        writer->Write(0, 1);
    else
        writer->Write(type == 1 ? 2 : 3, 2);
}

// Raw blocks start at the first word after those the passes read from.
u32 StreamWords(const CmpBitReader& reader) {
    // Rounds up to whole words: after 33 bits the answer is 2, and raw data starts at the third
    // word. A stream from which no bit was read still counts as one word.
    const u64 words = (reader.BitsRead() + 31) / 32;
    return words ? (u32)words : 1;
}

u32 RunCodeBits(u32 length) {
    return length == 1 ? 1 : length == QTEX_RUN_MAX ? 2 : 6;
}
u32 TypeBits(u32 type, bool threeTypes) {
    return threeTypes && type ? 2 : 1;
}

constexpr u8 NOT_VISITED = 0xFF;

// Calls fn(length, type) for every run of the visited blocks.
template <class Fn>
void ForEachRun(const u8* types, u32 blockCount, Fn fn) {
    // Blocks marked NOT_VISITED do not break a run, so it may reach across them. A run ends when
    // the type changes or at 18 blocks: 20 equal blocks give runs of 18 and 2.
    u32 length = 0, type = 0;
    for (u32 b = 0; b < blockCount; ++b) {
        if (types[b] == NOT_VISITED)
            continue;
        if (length && (types[b] != type || length == QTEX_RUN_MAX)) {
            fn(length, type);
            length = 0;
        }
        type = types[b];
        ++length;
    }
    if (length)
        fn(length, type);
}

// Writes the pass when it saves bits: cost strictly below 64 bits a block.
bool WritePassRuns(CmpBitWriter* writer, const u8* types, u32 blockCount, bool threeTypes, u32 headerBits,
                   u32 headerValue) {
    // The runs are walked twice, first to add up the cost, then to write. Each block of a non-zero
    // type saves 64 bits of raw data. With two types and no header, one such block behind 396 of
    // type 0 costs 22 * 3 + 2 = 68 bits to save 64, so the pass is dropped.
    u64 cost = headerBits, saving = 0;
    ForEachRun(types, blockCount, [&](u32 length, u32 type) {
        cost += RunCodeBits(length) + TypeBits(type, threeTypes);
        if (type)
            saving += 64ull * length;
    });
    // Nothing has been written at this point, so on false the caller must leave its flag and the
    // block sets as they were.
    if (cost >= saving)
        return false;
    writer->Write(headerValue, headerBits);
    ForEachRun(types, blockCount, [&](u32 length, u32 type) {
        PutRun(writer, length);
        PutType(writer, type, threeTypes);
    });
    return true;
}

// Applies fn(block, type) to the visited blocks (those not in skip) as the runs say.
template <class Fn>
void ReadPassRuns(CmpBitReader* reader, const CBlockSet& skip, u32 blockCount, bool threeTypes, Fn fn) {
    u32 b = 0;
    auto nextVisited = [&] {
        while (b < blockCount && skip.Test(b))
            ++b;
        return b < blockCount;
    };
    // fn may set the bit of the block it is given, even when skip is that same set: b has passed
    // its test by then and moves on right after. A run longer than the blocks that are left ends
    // with them.
    while (nextVisited()) {
        const u32 length = ReadRun(reader);
        const u32 type = ReadType(reader, threeTypes);
        for (u32 i = 0; i < length && nextVisited(); ++i, ++b)
            fn(b, type);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Block helpers

static bool ImgQtexIsUniformInterpAlpha(const u8* alpha) {
    // The six bytes hold sixteen 3-bit codes. The factor has the lowest bit of each code set, so
    // the product repeats the first code sixteen times, and equality means that all pixels use one
    // code.
    u64 codes = 0;
    for (u32 i = 0; i < 6; ++i)
        codes |= (u64)alpha[2 + i] << (8 * i);
    return codes == (codes & 7) * 0x249249249249ull;
}

static u32 ImgQtexInterpAlphaValue(const u8* alpha) {
    u32 table[8];
    ImgDxtBuildAlphaTable(table, alpha[0], alpha[1]);
    return table[alpha[2] & 7];
}

static u32 ImgQtexBlockColor(const u8* colorBlock) {
    u32 pixels[16];
    ImgDxtDecodeBlock(pixels, colorBlock, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
    return pixels[0];
}

// ---------------------------------------------------------------------------
// Passes. Each visits the blocks that are not colour-done.

static void ImgQtexReadTransparent(CmpBitReader* reader, CBlockSet* alphaDone, CBlockSet* colorDone, u8* blocks,
                                   u32 blockCount, u32 blockBytes) {
    ReadPassRuns(reader, *colorDone, blockCount, false, [&](u32 b, u32 type) {
        if (type != 1)
            return;
        u8* block = blocks + (std::size_t)b * blockBytes;
        // With colour0 not above colour1, DXT 1 is in three-colour mode, where index 3 is
        // transparent. A DXT 1 block has no separate alpha part, so both sets are marked below.
        ImgFilePutLe32(block, 0xFFFFFFFEu);  // colour0 0xFFFE, colour1 0xFFFF
        ImgFilePutLe32(block + 4, 0xFFFFFFFFu);
        alphaDone->Set(b);
        colorDone->Set(b);
    });
}

static void ImgQtexReadExplicitAlpha(CmpBitReader* reader, CBlockSet* alphaDone, const CBlockSet& colorDone, u8* blocks,
                                     u32 blockCount, u32 blockBytes) {
    const u32 v = reader->Read(4);
    ReadPassRuns(reader, colorDone, blockCount, true, [&](u32 b, u32 type) {
        if (!type)
            return;
        u8* block = blocks + (std::size_t)b * blockBytes;
        // Each byte holds two 4-bit alphas, so v is doubled: 10 fills the eight bytes with 0xAA.
        std::memset(block, type == 1 ? 0 : (int)(v | (v << 4)), 8);
        alphaDone->Set(b);
    });
}

static void ImgQtexReadInterpAlpha(CmpBitReader* reader, CBlockSet* alphaDone, const CBlockSet& colorDone, u8* blocks,
                                   u32 blockCount, u32 blockBytes) {
    const u32 a = reader->Read(8);
    ReadPassRuns(reader, colorDone, blockCount, true, [&](u32 b, u32 type) {
        if (!type)
            return;
        u8* block = blocks + (std::size_t)b * blockBytes;
        std::memset(block, 0, 8);
        // With all codes 0 each pixel takes the first end value, so setting the ends to a gives a
        // uniform alpha of a, and eight zero bytes give 0.
        if (type == 2)
            block[0] = block[1] = (u8)a;
        alphaDone->Set(b);
    });
}

static void ImgQtexReadColor(CmpBitReader* reader, CBlockSet* colorDone, u8* blocks, u32 blockCount, u32 blockBytes,
                             u32 colorOffset, bool allowThreeColor) {
    const u32 c = reader->Read(24);
    u8 canonical[8];
    // Encoded once, as all blocks of the pass get the same eight bytes. allowThreeColor must match
    // the writer's, or the colour that comes out might not be the one the writer tested.
    ImgDxtEncodeColorBlock(canonical, 0xFF000000u | c, allowThreeColor);
    ReadPassRuns(reader, *colorDone, blockCount, false, [&](u32 b, u32 type) {
        if (type != 1)
            return;
        std::memcpy(blocks + (std::size_t)b * blockBytes + colorOffset, canonical, 8);
        colorDone->Set(b);
    });
}

static bool ImgQtexWriteTransparent(CmpBitWriter* writer, CBlockSet* alphaDone, CBlockSet* colorDone, const u8* blocks,
                                    u32 blockCount, u8* types) {
    for (u32 b = 0; b < blockCount; ++b) {
        if (colorDone->Test(b)) {
            types[b] = NOT_VISITED;
            continue;
        }
        const u8* block = blocks + (std::size_t)b * 8;
        const u32 ends = ImgFileLe32(block);
        // Any pair of ends in three-colour mode will do. The ends are not stored: a block with
        // both ends 0 is read back with 0xFFFE and 0xFFFF, and is still fully transparent.
        types[b] = (ImgFileLe32(block + 4) == 0xFFFFFFFFu && (ends & 0xFFFF) <= (ends >> 16)) ? 1 : 0;
    }
    if (!WritePassRuns(writer, types, blockCount, false, 0, 0))
        return false;
    for (u32 b = 0; b < blockCount; ++b) {
        if (types[b] == 1) {
            alphaDone->Set(b);
            colorDone->Set(b);
        }
    }
    return true;
}

// Shared by the two alpha passes: value[b] is the uniform alpha of a
// visited block or -1; the header is the non-zero value that first reaches
// the highest count.
static bool WriteAlphaPass(CmpBitWriter* writer, CBlockSet* alphaDone, const i32* values, u32 blockCount, u8* types,
                           u32 headerBits) {
    // The values 255, 255, 0, 128, -1 make 255 the header and give the types 2, 2, 1, 0, 0. Zero
    // is left out of the count because type 1 stands for it; with no other uniform value the
    // header stays 0 and type 2 is not used.
    u32 counts[256] = {};
    u32 header = 0, best = 0;
    for (u32 b = 0; b < blockCount; ++b) {
        if (values[b] > 0 && ++counts[values[b]] > best) {
            best = counts[values[b]];
            header = (u32)values[b];
        }
    }
    for (u32 b = 0; b < blockCount; ++b) {
        if (types[b] == NOT_VISITED)
            continue;
        types[b] = values[b] == 0 ? 1 : (header && values[b] == (i32)header) ? 2 : 0;
    }
    if (!WritePassRuns(writer, types, blockCount, true, headerBits, header))
        return false;
    for (u32 b = 0; b < blockCount; ++b) {
        if (types[b] == 1 || types[b] == 2)
            alphaDone->Set(b);
    }
    return true;
}

static bool ImgQtexWriteExplicitAlpha(CmpBitWriter* writer, CBlockSet* alphaDone, const CBlockSet& colorDone,
                                      const u8* blocks, u32 blockCount, u8* types, TArray<i32>* values) {
    values->SetCountExact(blockCount);
    for (u32 b = 0; b < blockCount; ++b) {
        (*values)[b] = -1;
        types[b] = colorDone.Test(b) ? NOT_VISITED : 0;
        if (types[b] == NOT_VISITED)
            continue;
        const u64 a = ImgLoad64(blocks + (std::size_t)b * 16);
        // The factor repeats the lowest four bits sixteen times, so equality means one alpha for
        // the whole block.
        if (a == (a & 0xF) * 0x1111111111111111ull)
            (*values)[b] = (i32)(a & 0xF);
    }
    return WriteAlphaPass(writer, alphaDone, values->Ptr(), blockCount, types, 4);
}

static bool ImgQtexWriteInterpAlpha(CmpBitWriter* writer, CBlockSet* alphaDone, const CBlockSet& colorDone,
                                    const u8* blocks, u32 blockCount, u32 blockBytes, u8* types, TArray<i32>* values) {
    values->SetCountExact(blockCount);
    for (u32 b = 0; b < blockCount; ++b) {
        (*values)[b] = -1;
        types[b] = colorDone.Test(b) ? NOT_VISITED : 0;
        if (types[b] == NOT_VISITED)
            continue;
        const u8* alpha = blocks + (std::size_t)b * blockBytes;
        // The test is on the codes, not on the resulting alphas: a block with equal ends but mixed
        // codes keeps -1 and is stored raw.
        if (ImgQtexIsUniformInterpAlpha(alpha))
            (*values)[b] = (i32)ImgQtexInterpAlphaValue(alpha);
    }
    return WriteAlphaPass(writer, alphaDone, values->Ptr(), blockCount, types, 8);
}

static bool ImgQtexWriteColor(CmpBitWriter* writer, CBlockSet* colorDone, const u8* blocks, u32 blockCount,
                              u32 blockBytes, u32 colorOffset, bool allowThreeColor, u8* types,
                              TArray<u32>* colors) {
    // Colours of the uniform opaque visited blocks, 0 for the others.
    colors->SetCountExact(blockCount);
    TArray<u32> sorted;
    sorted.SetCountExact(blockCount);
    u32 uniformCount = 0;
    for (u32 b = 0; b < blockCount; ++b) {
        (*colors)[b] = 0;
        types[b] = colorDone->Test(b) ? NOT_VISITED : 0;
        if (types[b] == NOT_VISITED)
            continue;
        const u8* block = blocks + (std::size_t)b * blockBytes + colorOffset;
        const u32 index = ImgFileLe32(block + 4);
        // These four words are the ones in which all sixteen 2-bit indices agree. Blocks with
        // mixed indices stay type 0.
        if (index != 0 && index != 0x55555555u && index != 0xAAAAAAAAu && index != 0xFFFFFFFFu)
            continue;
        const u32 color = ImgQtexBlockColor(block);
        // Drops the transparent index of three-colour mode. It also lets 0 stand for no colour in
        // the list, since an opaque colour has a non-zero top byte.
        if ((color >> 24) != 255)
            continue;
        (*colors)[b] = color;
        sorted[uniformCount++] = color;
    }
    // Sorting puts equal colours side by side, so one walk can count them. On a tie the smaller
    // value stays, because a later group must be larger to win.
    std::sort(sorted.begin(), sorted.begin() + uniformCount);
    u32 candidate = 0, best = 0;
    for (u32 i = 0; i < uniformCount;) {
        u32 j = i;
        while (j < uniformCount && sorted[j] == sorted[i])
            ++j;
        if (j - i > best) {
            best = j - i;
            candidate = sorted[i];
        }
        i = j;
    }
    if (!best)
        return false;
    for (u32 b = 0; b < blockCount; ++b) {
        if (types[b] != NOT_VISITED)
            types[b] = (*colors)[b] == candidate ? 1 : 0;
    }
    // The colour that the one-colour encoder reproduces exactly.
    u32 c = candidate;
    // Encodes and decodes until the colour comes back unchanged, for at most 8 turns. The header
    // gets c and not candidate, because the reader runs the same encoder on the stored value.
    for (u32 i = 0; i < COLOR_SEARCH_MAX; ++i) {
        u8 block[8];
        ImgDxtEncodeColorBlock(block, c, allowThreeColor);
        const u32 next = ImgQtexBlockColor(block);
        if (next == c)
            break;
        c = next;
    }
    if (!WritePassRuns(writer, types, blockCount, false, 24, c & 0xFFFFFF))
        return false;
    for (u32 b = 0; b < blockCount; ++b) {
        if (types[b] == 1)
            colorDone->Set(b);
    }
    return true;
}

// ---------------------------------------------------------------------------

void ImgQtexFillTerrainBorders(u8* blocks, u32 blockCount) {
    const u32 side = TERRAIN_DIM / DXT_BLOCK_CX;
    ASSERT(blockCount == side * side);
    for (u32 r = 0; r < side; ++r) {
        for (u32 c = 0; c < side; ++c) {
            const bool mirrorX = IsBorder(c), mirrorY = IsBorder(r);
            if (!mirrorX && !mirrorY)
                continue;
            // Exclusive or with 3 mirrors inside a group of four blocks: 0 and 3 swap, and so do 1
            // and 2. The source must not be a border block itself, or its contents might not be
            // there yet when it is read.
            const u8* src = blocks + (std::size_t)((mirrorY ? r ^ 3 : r) * side + (mirrorX ? c ^ 3 : c)) * 16;
            u8* dst = blocks + (std::size_t)(r * side + c) * 16;
            for (u32 row = 0; row < 4; ++row) {
                const u32 srcRow = mirrorY ? 3 - row : row;
                u32 alpha = ImgFileLe16(src + 2 * srcRow);
                u32 index = src[12 + srcRow];
                if (mirrorX) {
                    // Reverses the four 4-bit alphas of a row, so 0x1234 becomes 0x4321. The next
                    // line does the same with four 2-bit indices: 0x1B becomes 0xE4.
                    alpha = ((alpha & 0xF) << 12) | ((alpha & 0xF0) << 4) | ((alpha >> 4) & 0xF0) | (alpha >> 12);
                    index = ((index & 3) << 6) | ((index & 0xC) << 2) | ((index >> 2) & 0xC) | (index >> 6);
                }
                ImgFilePutLe16(dst + 2 * row, alpha);
                dst[12 + row] = (u8)index;
            }
            // Mirroring moves pixels but leaves their colours alone, so the two end colours are
            // copied as they are.
            std::memcpy(dst + 8, src + 8, 4);
        }
    }
}

u32 ImgQtexProbe(const void* data, u32 bytes, GR_FORMAT* format, ImgDims* dims, u32* levels) {
    const u8* p = (const u8*)data;
    if (bytes < 20)
        return 0;
    const u32 magic = ImgFileLe32(p);
    if (magic != QTEX_MAGIC && magic != QTTX_MAGIC)
        return 0;
    const u32 code = ImgFileLe32(p + 4);
    u32 f = 0;
    while (f < 8 && IMG_FILE_DXT_CODES[f] != code)
        ++f;
    if (f == 8)
        return 0;
    // The position in the code table is the distance from GR_FORMAT_DXT1, so the table and the
    // enum must keep the same order.
    const GR_FORMAT fmt = (GR_FORMAT)(GR_FORMAT_DXT1 + f);
    const ImgDims d = {ImgFileLe16(p + 8), ImgFileLe16(p + 10)};
    if (!ImgFileCheckDims(fmt, d, bytes)) {
        LogMsgA(LOG_ERROR, "ImgQtexProbe: image of %ux%u in %u bytes outside the limits\n", d.x, d.y, bytes);
        return 0;
    }
    u32 count = 0;
    u64 offset = QTEX_HEADER_BYTES;
    // Counts levels by following their sizes until the data ends exactly or both sides have
    // shifted down to 0. An image of 256x64 can have up to 9 levels; bytes behind a full chain are
    // ignored.
    while ((d.x >> count) || (d.y >> count)) {
        if (offset + LEVEL_HEADER_BYTES > bytes) {
            LogMsgA(LOG_ERROR, "ImgQtexProbe: level %u header runs past the end of the data\n", count);
            return 0;
        }
        const u32 levelBytes = ImgFileLe32(p + offset);
        const u32 flags = ImgFileLe32(p + offset + 4);
        // The size includes the 8 header bytes, so a level must be larger than that. This also
        // makes offset move forward on each turn.
        if (levelBytes <= LEVEL_HEADER_BYTES || offset + levelBytes > bytes || (flags & ~LEVEL_FLAGS)) {
            LogMsgA(LOG_ERROR, "ImgQtexProbe: bad level %u (size %u, flags 0x%x, %u bytes of data)\n", count,
                    levelBytes, flags, bytes);
            return 0;
        }
        ++count;
        offset += levelBytes;
        if (offset == bytes)
            break;
    }
    *format = fmt;
    *dims = d;
    *levels = count;
    return 1;
}

u32 ImgQtexDecode(const void* data, u32 bytes, GR_FORMAT format, const ImgDims& dims, u32 levels, u8* const* bits,
                  u32* palette) {
    ASSERT(!palette);
    ASSERT(format >= GR_FORMAT_DXT1 && format <= GR_FORMAT_DXTN);
    const u8* p = (const u8*)data;
    const u32 blockBytes = BlockBytes(format);
    const u32 colorOffset = ColorOffset(format);
    CBlockSet alphaDone, colorDone;
    u32 w = dims.x, h = dims.y;
    u64 offset = QTEX_HEADER_BYTES;
    for (u32 level = 0; level < levels; ++level) {
        if (offset + LEVEL_HEADER_BYTES >= bytes || ImgFileLe32(p + offset) <= LEVEL_HEADER_BYTES ||
            offset + ImgFileLe32(p + offset) > bytes) {
            LogMsgA(LOG_ERROR, "ImgQtexDecode: level %u runs past the end of the data\n", level);
            return 0;
        }
        const u32 levelBytes = ImgFileLe32(p + offset);
        const u32 flags = ImgFileLe32(p + offset + 4);
        const u8* levelData = p + offset + LEVEL_HEADER_BYTES;
        const u32 dataWords = (levelBytes - LEVEL_HEADER_BYTES) / 4;
        const u32 blocksX = (w + 3) / 4, blocksY = (h + 3) / 4;
        const u32 blockCount = blocksX * blocksY;
        u8* blocks = bits[level];

        // Both sets are shared by the levels and must start empty on each. Terrain borders have to
        // be marked before the first pass, since the writer left them out of its runs.
        alphaDone.Reset(blockCount);
        colorDone.Reset(blockCount);
        CmpBitReader reader(levelData, 4 * dataWords);
        // The flag counts only for a 256x256 level with explicit alpha, because the mirroring
        // below is built for 16-byte blocks and 64 blocks a side.
        const bool terrain = (flags & QTEX_FLAG_TERRAIN) && IsTerrainLevel(format, w, h);
        if (terrain)
            MarkTerrainBorders(&alphaDone, &colorDone);
        // The passes read from one stream, so their order must be the writer's. A DXT 1 block
        // settled as transparent is in colorDone and is not visited again by the colour pass.
        if ((flags & QTEX_FLAG_TRANSPARENT) && format == GR_FORMAT_DXT1)
            ImgQtexReadTransparent(&reader, &alphaDone, &colorDone, blocks, blockCount, blockBytes);
        if ((flags & QTEX_FLAG_EXPLICIT_ALPHA) && IsExplicitAlpha(format))
            ImgQtexReadExplicitAlpha(&reader, &alphaDone, colorDone, blocks, blockCount, blockBytes);
        if ((flags & QTEX_FLAG_INTERP_ALPHA) && IsInterpAlpha(format))
            ImgQtexReadInterpAlpha(&reader, &alphaDone, colorDone, blocks, blockCount, blockBytes);
        if ((flags & QTEX_FLAG_COLOR) && HasColorPart(format))
            ImgQtexReadColor(&reader, &colorDone, blocks, blockCount, blockBytes, colorOffset,
                             format == GR_FORMAT_DXT1);

        // Raw parts after the last fetched stream word; missing words read 0.
        const u32 rawStart = (flags & PASS_FLAGS) ? StreamWords(reader) : 0;
        const u32 rawWords = rawStart < dataWords ? dataWords - rawStart : 0;
        const u8* raw = levelData + 4 * (std::size_t)rawStart;
        u32 next = 0;
        auto rawWord = [&] {
            const u32 v = next < rawWords ? ImgFileLe32(raw + 4 * (std::size_t)next) : 0;
            ++next;
            return v;
        };
        if (HasAlphaPart(format)) {
            for (u32 b = 0; b < blockCount; ++b) {
                if (alphaDone.Test(b))
                    continue;
                u8* block = blocks + (std::size_t)b * blockBytes;
                ImgFilePutLe32(block, rawWord());
                ImgFilePutLe32(block + 4, rawWord());
            }
        }
        if (HasColorPart(format)) {
            // Raw data is sorted by kind: first the alpha of all open blocks, then the colour ends
            // of all open blocks (pass 0), then their index words (pass 1).
            for (u32 pass = 0; pass < 2; ++pass) {
                for (u32 b = 0; b < blockCount; ++b) {
                    if (!colorDone.Test(b))
                        ImgFilePutLe32(blocks + (std::size_t)b * blockBytes + colorOffset + 4 * pass, rawWord());
                }
            }
        }
        // Must come last, as the border blocks are copied from blocks that the raw parts may have
        // filled.
        if (terrain)
            ImgQtexFillTerrainBorders(blocks, blockCount);

        w = ImgFileHalve(w);
        h = ImgFileHalve(h);
        offset += levelBytes;
    }
    return 1;
}

u32 ImgQtexWrite(const u8* const* bits, GR_FORMAT format, const ImgDims& dims, u32 levels, u32 magic,
                 ImgFileData* file) {
    if (!(ImgFmtClassify(format) & IMG_FMT_COMPRESSED) || dims.x >= 65536 || dims.y >= 65536 || !levels)
        return 0;
    if (format < GR_FORMAT_DXT1 || format > GR_FORMAT_DXTN)
        ErrFatal("No valid case for switch variable 'format'", __FILE__, __LINE__);
    const u32 bitCount = ImgFmtGetBitCount(format);
    const ImgDims blockSize = {DXT_BLOCK_CX, DXT_BLOCK_CY};
    const u32 blockBytes = BlockBytes(format);
    const u32 colorOffset = ColorOffset(format);

    // Room for all levels stored raw. A pass is kept only when it makes its level smaller, so this
    // is an upper bound, and the array is cut to the used length at the end.
    u64 total = QTEX_HEADER_BYTES;
    for (u32 level = 0; level < levels; ++level)
        total += LEVEL_HEADER_BYTES + ImgCalcLevelSize(bitCount, blockSize, dims, level);
    ASSERT(total < 0x80000000u);
    file->SetCount((u32)total);
    u8* out = file->Ptr();
    ImgFilePutLe32(out, magic);
    ImgFilePutLe32(out + 4, IMG_FILE_DXT_CODES[format - GR_FORMAT_DXT1]);
    ImgFilePutLe16(out + 8, dims.x);
    ImgFilePutLe16(out + 10, dims.y);

    CBlockSet alphaDone, colorDone;
    TArray<u8> types;
    TArray<i32> values;
    TArray<u32> colors;
    u32 offset = QTEX_HEADER_BYTES;
    u32 w = dims.x, h = dims.y;
    for (u32 level = 0; level < levels; ++level) {
        const u32 blockCount = ((w + 3) / 4) * ((h + 3) / 4);
        const u8* blocks = bits[level];
        u8* levelOut = out + offset;
        u32 flags = 0;
        CmpBitWriter writer(levelOut + LEVEL_HEADER_BYTES, (u32)(total - offset - LEVEL_HEADER_BYTES));
        alphaDone.Reset(blockCount);
        colorDone.Reset(blockCount);
        types.SetCountExact(blockCount);

        // Borders are left out in level 0 of a QTTX file alone; the smaller levels store all their
        // blocks.
        if (magic == QTTX_MAGIC && level == 0 && IsTerrainLevel(format, w, h)) {
            flags |= QTEX_FLAG_TERRAIN;
            MarkTerrainBorders(&alphaDone, &colorDone);
        }
        // A flag is set only for a pass that was written, since the reader takes a pass from the
        // stream for each flag that applies to the format.
        if (format == GR_FORMAT_DXT1 &&
            ImgQtexWriteTransparent(&writer, &alphaDone, &colorDone, blocks, blockCount, types.Ptr()))
            flags |= QTEX_FLAG_TRANSPARENT;
        if (IsExplicitAlpha(format) &&
            ImgQtexWriteExplicitAlpha(&writer, &alphaDone, colorDone, blocks, blockCount, types.Ptr(), &values))
            flags |= QTEX_FLAG_EXPLICIT_ALPHA;
        if (IsInterpAlpha(format) && ImgQtexWriteInterpAlpha(&writer, &alphaDone, colorDone, blocks, blockCount,
                                                            blockBytes, types.Ptr(), &values))
            flags |= QTEX_FLAG_INTERP_ALPHA;
        if (HasColorPart(format) && ImgQtexWriteColor(&writer, &colorDone, blocks, blockCount, blockBytes,
                                                      colorOffset, format == GR_FORMAT_DXT1, types.Ptr(), &colors))
            flags |= QTEX_FLAG_COLOR;
        writer.Flush();
        ASSERT(!writer.Overflowed());  // a pass is written only when it saves more than it costs
        u32 pos = LEVEL_HEADER_BYTES + writer.BytesWritten();

        if (HasAlphaPart(format)) {
            for (u32 b = 0; b < blockCount; ++b) {
                if (!alphaDone.Test(b)) {
                    std::memcpy(levelOut + pos, blocks + (std::size_t)b * blockBytes, 8);
                    pos += 8;
                }
            }
        }
        if (HasColorPart(format)) {
            for (u32 part = 0; part < 2; ++part) {
                for (u32 b = 0; b < blockCount; ++b) {
                    if (!colorDone.Test(b)) {
                        std::memcpy(levelOut + pos, blocks + (std::size_t)b * blockBytes + colorOffset + 4 * part, 4);
                        pos += 4;
                    }
                }
            }
        }
        // Size and flags are known only after the passes and the raw parts, so the level header is
        // filled in last. The size includes its 8 bytes and leads the reader to the next level.
        ImgFilePutLe32(levelOut, pos);
        ImgFilePutLe32(levelOut + 4, flags);
        ASSERTMSG(pos <= LEVEL_HEADER_BYTES + ImgCalcLevelSize(bitCount, blockSize, dims, level),
                  "levelInfo->bytes <= 2 * sizeof(dword) + ImgCalcLevelSize(bitCount, Coord2u(DXT_BLOCK_CX, "
                  "DXT_BLOCK_CY), dims, level)");
        offset += pos;
        w = ImgFileHalve(w);
        h = ImgFileHalve(h);
    }
    file->SetCount(offset);
    return 1;
}

u32 ImgQtexEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                  ImgFileData* file) {
    (void)palette;
    return ImgQtexWrite(bits, format, dims, levels, QTEX_MAGIC, file);
}

u32 ImgQttxEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                  ImgFileData* file) {
    (void)palette;
    return ImgQtexWrite(bits, format, dims, levels, QTTX_MAGIC, file);
}

// ---------------------------------------------------------------------------
// Re-encoder: one level in, the full chain out, in steps that a caller can
// spread over several frames.

struct QtexRebuildState {
    // Levels in the file's own format: the decoded input first, later also the new levels that the
    // encoder reads.
    ImgBits decoded;
    GR_FORMAT format;
    ImgDims dims;
    // Levels below this number come from the file and go to the encoder as decoded, without a trip
    // back from ARGB.
    u32 levelsProvided;
    u32 levelsTotal;
    u32 nextScale;
    u32 nextConvert;
    ImgBits argb;
    u32 step;  // 0 decode, 1 to ARGB, 2 scale, 3 convert back, 4 encode
};

namespace {

ImgDims LevelDims(const ImgDims& dims, u32 level) {
    // A side that shifts down to 0 counts as 1: level 7 of 256x64 is 2x1.
    return {dims.x >> level ? dims.x >> level : 1, dims.y >> level ? dims.y >> level : 1};
}

void FreeRebuildState(QtexRebuildState* state) {
    if (state->argb != state->decoded)
        MemFree(state->argb);
    MemFree(state->decoded);
    MemFree(state);
}

// One step; 1 while more steps follow, else the result (state freed).
u32 RebuildStep(QtexRebuildState* state, u32 bytes, const void* data, ImgFileData* file, bool* done) {
    *done = false;
    // data and bytes are read in step 0 alone. Scaling and converting back do one level per call,
    // so a chain that grows from 1 to 9 levels takes 1 + 1 + 8 + 8 + 1 = 19 calls.
    switch (state->step) {
    case 0: {
        if (!ImgQtexProbe(data, bytes, &state->format, &state->dims, &state->levelsProvided)) {
            *done = true;
            return 0;
        }
        // Several levels of any format but DXTN would be left as they are.
        if (state->levelsProvided != 1 && state->format != GR_FORMAT_DXTN) {
            LogMsgA(LOG_ERROR, "ImgQtexRebuild: the file already holds %u levels\n", state->levelsProvided);
            *done = true;
            return 0;
        }
        state->decoded = ImgMemAlloc(state->format, state->dims, 0, nullptr);
        if (!ImgQtexDecode(data, bytes, state->format, state->dims, state->levelsProvided, state->decoded,
                           nullptr)) {
            *done = true;
            return 0;
        }
        state->levelsTotal = ImgCalcLevelCount(state->dims);
        state->nextScale = state->nextConvert = state->levelsProvided;
        state->step = 1;
        return 1;
    }
    case 1:
        state->argb = ImgMemAlloc(GR_FORMAT_ARGB8888, state->dims, 0, nullptr);
        // Level by level: a DXTN file may hold a longer chain than one blit converts.
        for (u32 level = 0; level < state->levelsProvided; ++level)
            ImgBlt(state->argb + level, nullptr, GR_FORMAT_ARGB8888, nullptr, state->decoded + level, nullptr,
                   state->format, nullptr, LevelDims(state->dims, level), 1, 0, nullptr);
        state->step = 2;
        return 1;
    case 2:
        if (state->nextScale < state->levelsTotal) {
            const u32 level = state->nextScale++;
            // Each level is made from the finished one before it, so the levels must be scaled in
            // rising order.
            ImgScale((u32*)state->argb[level], LevelDims(state->dims, level), (const u32*)state->argb[level - 1],
                     LevelDims(state->dims, level - 1), 1.0f);
            return 1;
        }
        // With no level left to scale, the same call goes on to the next step, so no call passes
        // without work.
        state->step = 3;
        [[fallthrough]];
    case 3:
        if (state->nextConvert < state->levelsTotal) {
            const u32 level = state->nextConvert++;
            ImgBlt(state->decoded + level, nullptr, state->format, nullptr, state->argb + level, nullptr,
                   GR_FORMAT_ARGB8888, nullptr, LevelDims(state->dims, level), 1, 0, nullptr);
            return 1;
        }
        state->step = 4;
        [[fallthrough]];
    default: {
        // The tag of the input is not kept: the result is written as plain Qtex, with the terrain
        // borders stored like other blocks.
        file->SetCount(0);
        file->SetChunk(0x10000);
        const u32 result =
            ImgQtexEncode(state->decoded, nullptr, state->format, state->dims, state->levelsTotal, file);
        *done = true;
        return result;
    }
    }
}

}  // namespace

// Without holder the whole job runs in one call. With holder each call does one step and keeps the
// state in *holder, which must be null at the first call. The job is over when *holder is null
// again, and the result counts then; a 1 with *holder still set means that more steps follow.
u32 ImgQtexRebuild(u32 bytes, const void* data, ImgFileData* file, QtexRebuildState** holder) {
    QtexRebuildState* state = holder ? *holder : nullptr;
    if (!state) {
        // The zeroed memory is what selects step 0 and keeps both image pointers null until they
        // are allocated.
        state = (QtexRebuildState*)MEMALLOC(sizeof(QtexRebuildState), MEM_FLAG_ZERO);
        if (holder)
            *holder = state;
    }
    bool done = false;
    u32 result;
    do {
        result = RebuildStep(state, bytes, data, file, &done);
    } while (!holder && !done);
    if (done) {
        FreeRebuildState(state);
        if (holder)
            *holder = nullptr;
    }
    return result;
}
