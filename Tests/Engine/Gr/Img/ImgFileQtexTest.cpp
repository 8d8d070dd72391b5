// Qtex: round trips of every DXT format, the pass decisions and their bit
// stream, terrain borders and malformed headers.
#include <algorithm>

#include "ImgFileTestUtil.h"

namespace {

using namespace imgtest;

// The codes are the four letters of the name read as a little-endian word: 0x31545844 is "DXT1".
// They follow the order of the GR_FORMAT values from GR_FORMAT_DXT1 on, as
// FormatCodesFollowTheFormats indexes them by that distance.
const u32 kFormatCodes[8] = {0x31545844, 0x32545844, 0x33545844, 0x34545844,
                             0x35545844, 0x41545844, 0x4C545844, 0x4E545844};

// A picture with regions the passes replace: transparent, one alpha, one
// colour, beside noise.
Argb RegionPicture(u32 w, u32 h, u32 seed) {
    Argb px = MakePicture(w, h, seed, true, 40);
    // At a height of 32 the bands are 8 rows each: rows 0 to 7 transparent, 8 to 15 one opaque
    // colour, 16 to 23 alpha 0x80 in the left half, and noise elsewhere. The band edges fall on
    // multiples of 4, so no block mixes two bands.
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            u32& p = px[y * w + x];
            if (y < h / 4)
                p = 0;
            else if (y < h / 2)
                p = 0xFF336699;
            else if (y < 3 * h / 4 && x < w / 2)
                p = (p & 0x00FFFFFF) | 0x80000000;
        }
    }
    return px;
}

// Fully transparent pixels keep no colour.
Argb Visible(Argb px) {
    // A block that is transparent throughout may be replaced by a fixed one, so colours under
    // alpha 0 need not survive and must not count in a comparison.
    for (u32& p : px)
        p = (p >> 24) ? p : 0;
    return px;
}

Bytes Level(const Bytes& file, u32 index, u32* flags = nullptr) {
    // Levels follow the 12-byte file header one after another. Each starts with its size, which
    // counts its own 8-byte header, and then its flags, so adding the size leads to the next
    // level. The bytes returned include that header, so a level's stream or blocks start at byte
    // 8. The level asked for must exist, as nothing is checked here.
    u32 offset = 12;
    for (u32 i = 0; i < index; ++i)
        offset += Le32(file, offset);
    const u32 size = Le32(file, offset);
    if (flags)
        *flags = Le32(file, offset + 4);
    return Bytes(file.begin() + offset, file.begin() + offset + size);
}

class QtexFormatTest : public ::testing::TestWithParam<GR_FORMAT> {};

TEST_P(QtexFormatTest, RoundTripKeepsPixelsAndShrinks) {
    const GR_FORMAT format = GetParam();
    const ImgDims dims = {64, 32};
    Image image;
    FromArgb(&image, format, dims, RegionPicture(64, 32, 7 + format));
    const u32 levels = ImgCalcLevelCount(dims);
    // The smaller levels are filled with the first blocks of level 0, which are valid blocks of
    // the format and fit because each level is smaller than level 0.
    for (u32 level = 1; level < levels; ++level)
        std::memcpy(image.bits[level], image.bits[0], ImgCalcFormatLevelSize(format, dims, level));
    const Bytes file = Encode(ImgQtexEncode, image, levels);
    ASSERT_FALSE(file.empty());
    // The size with nothing replaced: the file header, then for each level its 8-byte header and
    // all its blocks. The regions must bring the file below that.
    u32 raw = 12;
    for (u32 level = 0; level < levels; ++level)
        raw += 8 + ImgCalcFormatLevelSize(format, dims, level);
    EXPECT_LT(file.size(), raw);

    Image back;
    u32 result = 0;
    ASSERT_TRUE(Decode(ImgQtexProbe, ImgQtexDecode, file, &back, &result));
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(back.format, format);
    EXPECT_EQ(back.levels, levels);
    for (u32 level = 0; level < levels; ++level) {
        const Argb want = Visible(ToArgb(image, level)), got = Visible(ToArgb(back, level));
        // One-colour blocks may come back with the colour the encoder reproduces.
        EXPECT_LE(MaxDiff(want, got, false), 8u) << "level " << level;
        EXPECT_EQ(MaxDiff(want, got, true), MaxDiff(want, got, false)) << "alpha differs, level " << level;
    }
    // The decoded file encodes to the same bytes.
    EXPECT_EQ(Encode(ImgQtexEncode, back, levels), file);
}

INSTANTIATE_TEST_SUITE_P(AllDxt, QtexFormatTest,
                         ::testing::Values(GR_FORMAT_DXT1, GR_FORMAT_DXT2, GR_FORMAT_DXT3, GR_FORMAT_DXT4,
                                           GR_FORMAT_DXT5, GR_FORMAT_DXTA, GR_FORMAT_DXTL, GR_FORMAT_DXTN));

TEST(QtexTest, UniformOpaqueDxt5IsOneInterpolatedAlphaRun) {
    const ImgDims dims = {16, 16};
    Image image;
    FromArgb(&image, GR_FORMAT_DXT5, dims, MakePicture(16, 16, 3, false, 60));
    // Every block: alpha 255 in one uniform form (alpha0 = 255, codes 0).
    for (u32 b = 0; b < 16; ++b) {
        u8* block = image.bits[0] + 16 * b;
        std::memset(block, 0, 8);
        block[0] = 255;
        block[1] = 7;
    }
    const Bytes file = Encode(ImgQtexEncode, image);
    u32 flags;
    const Bytes level = Level(file, 0, &flags);
    EXPECT_EQ(flags & 0x04, 0x04u);
    // Header 255, then one run of 16 blocks of type 2: "00" 0001 "11".
    const u32 stream = Le32(level, 8);
    EXPECT_EQ(stream >> 24, 255u);
    EXPECT_EQ((stream >> 16) & 0xFF, 0x07u);  // 00 0001 11
    Image back;
    ASSERT_TRUE(Decode(ImgQtexProbe, ImgQtexDecode, file, &back));
    // The stream keeps only the alpha value, so the decoder writes 255 to both endpoints. The 7
    // that was in the second one is gone, but with all codes 0 each pixel still takes the first.
    for (u32 b = 0; b < 16; ++b) {
        const u8* block = back.bits[0] + 16 * b;
        EXPECT_EQ(block[0], 255);
        EXPECT_EQ(block[1], 255);
        for (u32 i = 2; i < 8; ++i)
            EXPECT_EQ(block[i], 0);
    }
}

TEST(QtexTest, Dxt1WithoutUniformBlocksIsStoredRaw) {
    const ImgDims dims = {8, 8};
    Image image;
    image.Alloc(GR_FORMAT_DXT1, dims, 1);
    CRandom random;
    random.Seed(11);
    for (u32 b = 0; b < 4; ++b) {
        u32* block = (u32*)(image.bits[0] + 8 * b);
        // The low half is colour0, 0xF000 + b, and the high half is colour1, 0x8000. With colour0
        // the larger, the block has four colours and no transparent index, and the mixed indices
        // keep it from being one colour.
        block[0] = 0x8000F000u + b;          // colour0 > colour1
        block[1] = 0x1B1B1B1Bu ^ (b << 8);  // mixed indices
    }
    const Bytes file = Encode(ImgQtexEncode, image);
    u32 flags;
    const Bytes level = Level(file, 0, &flags);
    EXPECT_EQ(flags, 0u);
    // Without flags there is no stream word either: 8 bytes of header and 4 blocks of 8 bytes.
    ASSERT_EQ(level.size(), 8u + 32u);
    for (u32 b = 0; b < 4; ++b) {
        // Blocks are stored in two parts, the colour words of all blocks at bytes 8 to 23 and then
        // the index words at 24 to 39.
        EXPECT_EQ(Le32(level, 8 + 4 * b), *(const u32*)(image.bits[0] + 8 * b));
        EXPECT_EQ(Le32(level, 24 + 4 * b), *(const u32*)(image.bits[0] + 8 * b + 4));
    }
}

TEST(QtexTest, FortyTransparentBlocksAreRunsOf18_18And4) {
    const ImgDims dims = {160, 4};
    Image image;
    image.Alloc(GR_FORMAT_DXT1, dims, 1);
    for (u32 b = 0; b < 40; ++b) {
        u32* block = (u32*)(image.bits[0] + 8 * b);
        // colour0 is 0xFFFE and colour1 0xFFFF, so index 3 means transparent, and every index is
        // 3. This is the very form the decoder writes, which lets the last check compare bytes.
        block[0] = 0xFFFFFFFEu;
        block[1] = 0xFFFFFFFFu;
    }
    const Bytes file = Encode(ImgQtexEncode, image);
    u32 flags;
    const Bytes level = Level(file, 0, &flags);
    EXPECT_EQ(flags, 0x01u);
    ASSERT_EQ(level.size(), 12u);  // one stream word, no raw blocks
    // "01" "1", "01" "1", "00" 1101 "1"
    const u32 word = Le32(level, 8);
    // 18 is the longest run and has the short code "01". The three runs take 3 + 3 + 7 = 13 bits,
    // and the shift by 19 puts them at the top of the word.
    EXPECT_EQ(word, 0b0110110011011u << 19);
    Image back;
    ASSERT_TRUE(Decode(ImgQtexProbe, ImgQtexDecode, file, &back));
    EXPECT_EQ(std::memcmp(back.bits[0], image.bits[0], 320), 0);
}

TEST(QtexTest, OnePixelImageHasOneBlock) {
    Image image;
    FromArgb(&image, GR_FORMAT_DXT3, {1, 1}, {0x7F102030});
    const Bytes file = Encode(ImgQtexEncode, image);
    Image back;
    // Even 1x1 is stored as a whole 4x4 block. The result is compared with ToArgb(image), where
    // the alpha has already been cut to the four bits of DXT3, so it must match exactly; the
    // colour may move a little.
    ASSERT_TRUE(Decode(ImgQtexProbe, ImgQtexDecode, file, &back));
    EXPECT_EQ(back.levels, 1u);
    EXPECT_LE(MaxDiff(ToArgb(back), ToArgb(image)), 8u);
    EXPECT_EQ(ToArgb(back)[0] >> 24, ToArgb(image)[0] >> 24);
}

TEST(QtexTest, FlagOfAnotherFormatIsIgnored) {
    // A DXT5 level flagged 0x02 (explicit alpha): read as raw blocks after
    // the first stream word.
    Bytes file = {'Q', 'T', 'E', 'X', 'D', 'X', 'T', '5', 4, 0, 4, 0};
    // The size is the level header, one stream word and one raw block: 8 + 4 + 16 = 28. The word
    // is there because the flags are not 0, even though the flag does not apply to DXT5.
    const u32 header[3] = {8 + 4 + 16, 0x02, 0};
    file.insert(file.end(), (const u8*)header, (const u8*)header + 12);
    for (u32 i = 0; i < 16; ++i)
        file.push_back((u8)(i * 7 + 1));
    Image back;
    ASSERT_TRUE(Decode(ImgQtexProbe, ImgQtexDecode, file, &back));
    // Alpha part first, then endpoints and indices.
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(back.bits[0][i], (u8)(i * 7 + 1)) << i;
}

TEST(QtexTest, RawBlocksStartAfterTheWordThatHoldsTheStreamsLastBit) {
    // DXT1 runs of one block, transparent and not by turns: two bits a block,
    // so 16 blocks fill one stream word exactly and a 17th starts a second.
    for (const u32 blocks : {16u, 17u}) {
        // Rounds up to whole words: 16 blocks give 63 / 32 = 1 word, 17 blocks give 65 / 32 = 2.
        std::vector<u32> words((2 * blocks + 31) / 32, 0);
        for (u32 b = 0, bit = 0; b < blocks; ++b, bit += 2)
            words[bit / 32] |= (0b10u | (b % 2 == 0)) << (30 - bit % 32);
        const u32 rawBlocks = blocks / 2;
        // Only the odd blocks are raw, 8 of them in both cases. Their colour words 0x1000 + k come
        // first, then their index words 0x2000 + k. Block 5 is raw block 2 and must get 0x1002 and
        // 0x2002, so starting one word early or late shows in every raw block.
        for (u32 part = 0; part < 2; ++part)
            for (u32 k = 0; k < rawBlocks; ++k)
                words.push_back(0x1000 * (part + 1) + k);
        Bytes file = {'Q', 'T', 'E', 'X', 'D', 'X', 'T', '1', (u8)(4 * blocks), 0, 4, 0};
        const u32 header[2] = {8 + 4 * (u32)words.size(), 0x01};
        file.insert(file.end(), (const u8*)header, (const u8*)(header + 2));
        file.insert(file.end(), (const u8*)words.data(), (const u8*)(words.data() + words.size()));
        Image back;
        ASSERT_TRUE(Decode(ImgQtexProbe, ImgQtexDecode, file, &back)) << blocks;
        for (u32 b = 0; b < blocks; ++b) {
            const u32* block = (const u32*)(back.bits[0] + 8 * b);
            const bool transparent = b % 2 == 0;
            EXPECT_EQ(block[0], transparent ? 0xFFFFFFFEu : 0x1000 + b / 2) << blocks << " block " << b;
            EXPECT_EQ(block[1], transparent ? 0xFFFFFFFFu : 0x2000 + b / 2) << blocks << " block " << b;
        }
    }
}

TEST(QtexTest, TerrainLevelOmitsAndMirrorsBorders) {
    const ImgDims dims = {256, 256};
    Image image;
    image.Alloc(GR_FORMAT_DXT3, dims, 1);
    CRandom random;
    random.Seed(5);
    for (u32 i = 0; i < 4096 * 4; ++i)
        ((u32*)image.bits[0])[i] = random.Get() * 2 + 1;
    const Bytes file = Encode(ImgQttxEncode, image);
    u32 flags;
    const Bytes level = Level(file, 0, &flags);
    EXPECT_EQ(flags, 0x10u);
    // In each 32 columns or rows of blocks, 0, 1, 30 and 31 are border. Of 64 that leaves 56, so
    // 56 * 56 = 3136 blocks of 16 bytes are stored and 4096 - 3136 = 960 are left out.
    EXPECT_EQ(level.size(), 8u + 3136u * 16u);

    Image back;
    ASSERT_TRUE(Decode(ImgQtexProbe, ImgQtexDecode, file, &back));
    auto block = [](const Image& im, u32 c, u32 r) { return im.bits[0] + (r * 64 + c) * 16; };
    u32 border = 0;
    for (u32 r = 0; r < 64; ++r) {
        for (u32 c = 0; c < 64; ++c) {
            const bool bx = (0xC0000003u >> (c & 31)) & 1, by = (0xC0000003u >> (r & 31)) & 1;
            if (!bx && !by) {
                EXPECT_EQ(std::memcmp(block(back, c, r), block(image, c, r), 16), 0);
                continue;
            }
            ++border;
            // Pixel (x, y) of a border block is pixel (mirrored x, mirrored y) of its source.
            u32 got[16], src[16];
            ImgDxtDecodeBlock(got, block(back, c, r), DXT_BLOCK_EXPLICIT, DXT_ALPHA_STRAIGHT);
            // c ^ 3 finds the stored block on the other side of the border's edge: 0 takes 3, 1
            // takes 2, 30 takes 29 and 31 takes 28. Block (0, 31) is mirrored both ways and comes
            // from (3, 28).
            ImgDxtDecodeBlock(src, block(image, bx ? c ^ 3 : c, by ? r ^ 3 : r), DXT_BLOCK_EXPLICIT,
                              DXT_ALPHA_STRAIGHT);
            // Pixels are compared because mirroring moves the alphas and indices within the block,
            // so its bytes differ from those of the source.
            for (u32 y = 0; y < 4; ++y)
                for (u32 x = 0; x < 4; ++x)
                    ASSERT_EQ(got[y * 4 + x], src[(by ? 3 - y : y) * 4 + (bx ? 3 - x : x)]) << c << "," << r;
        }
    }
    EXPECT_EQ(border, 960u);
}

TEST(QtexTest, ProbeCountsTheLevelsPresent) {
    Image image;
    FromArgb(&image, GR_FORMAT_DXT1, {4, 4}, MakePicture(4, 4, 2, false));
    std::memcpy(image.bits[1], image.bits[0], 8);
    std::memcpy(image.bits[2], image.bits[0], 8);
    const Bytes three = Encode(ImgQtexEncode, image, 3);
    const Bytes level2 = Level(three, 2);
    // Level returns the level with its header, so its size is exactly what the last level takes in
    // the file. The file header holds no level count; the probe has to find it by walking the
    // sizes to the end.
    const Bytes two(three.begin(), three.end() - level2.size());
    GR_FORMAT format;
    ImgDims dims;
    u32 levels = 0;
    ASSERT_TRUE(ImgQtexProbe(two.data(), (u32)two.size(), &format, &dims, &levels));
    EXPECT_EQ(levels, 2u);
    ASSERT_TRUE(ImgQtexProbe(three.data(), (u32)three.size(), &format, &dims, &levels));
    EXPECT_EQ(levels, 3u);
}

TEST(QtexTest, MalformedHeadersAreRejected) {
    Image image;
    FromArgb(&image, GR_FORMAT_DXT5, {8, 8}, MakePicture(8, 8, 4, true));
    const Bytes good = Encode(ImgQtexEncode, image, 1);
    // Writes one 32-bit word into a fresh copy: the format code is at 4, width and height at 8,
    // the first level's size at 12 and its flags at 16.
    auto with = [&](u32 offset, u32 value) {
        Bytes b = good;
        std::memcpy(&b[offset], &value, 4);
        return b;
    };
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"level past the end", with(12, (u32)good.size())},
        {"level size 8", with(12, 8)},
        {"flag bit 5", with(16, 0x20)},
        {"format code", with(4, 0x36545844)},
        {"zero width", [&] { Bytes b = good; b[8] = b[9] = 0; return b; }()},
        {"huge dims", with(8, 0xFFFFFFFFu)},
        {"short header", Bytes(good.begin(), good.begin() + 19)},
        {"level header cut", [&] { Bytes b = good; b.insert(b.end(), {1, 2, 3}); return b; }()},
    };
    // The first level starts at byte 12, so a size equal to the whole file runs 12 bytes past the
    // end. 19 bytes are one short of the file header and a level header, and three bytes after the
    // last level count as the start of another level.
    for (const auto& [name, bytes] : cases) {
        GR_FORMAT format;
        ImgDims dims;
        u32 levels;
        EXPECT_EQ(ImgQtexProbe(bytes.data(), (u32)bytes.size(), &format, &dims, &levels), 0u) << name;
    }
    // Not a compressed format, or too large: nothing is written.
    Image argb;
    argb.Alloc(GR_FORMAT_ARGB8888, {4, 4}, 1);
    u32 result = 1;
    Encode(ImgQtexEncode, argb, 1, &result);
    EXPECT_EQ(result, 0u);
}

TEST(QtexTest, FormatCodesFollowTheFormats) {
    for (u32 f = 0; f < 8; ++f) {
        Image image;
        image.Alloc((GR_FORMAT)(GR_FORMAT_DXT1 + f), {4, 4}, 1);
        std::memset(image.bits[0], 0x5A, ImgCalcFormatLevelSize(image.format, image.dims, 0));
        const Bytes file = Encode(ImgQtexEncode, image);
        EXPECT_EQ(Le32(file, 4), kFormatCodes[f]);
    }
}

}  // namespace

namespace {

using namespace imgtest;

TEST(QtexRebuildTest, OneLevelGetsItsChainInOneCallOrInSteps) {
    const ImgDims dims = {32, 16};
    Image image;
    FromArgb(&image, GR_FORMAT_DXT5, dims, MakePicture(32, 16, 17, true));
    const Bytes one = Encode(ImgQtexEncode, image, 1);

    ImgFileData whole;
    // Without a state pointer the whole chain is built in one call. 32x16 gives six levels, down
    // to 1x1, and level 0 must keep its pixels.
    ASSERT_EQ(ImgQtexRebuild((u32)one.size(), one.data(), &whole, nullptr), 1u);
    const Bytes rebuilt(whole.Ptr(), whole.Ptr() + whole.Count());
    Image back;
    ASSERT_TRUE(Decode(ImgQtexProbe, ImgQtexDecode, rebuilt, &back));
    EXPECT_EQ(back.levels, 6u);
    EXPECT_EQ(ToArgb(back, 0), ToArgb(image, 0));
    // The 1x1 level is about the mean of the picture.
    const Argb top = ToArgb(image, 0);
    double alpha = 0;
    for (u32 v : top)
        alpha += v >> 24;
    EXPECT_NEAR((double)(ToArgb(back, 5)[0] >> 24), alpha / top.size(), 24.0);

    // In steps: decode, convert, five scales, five conversions back, encode.
    QtexRebuildState* state = nullptr;
    ImgFileData stepped;
    u32 calls = 0, result;
    // A null state starts the work, and the call sets it back to null when the work is over, so it
    // alone ends the loop. The same data is passed every time. The steps add up to 1 + 1 + 5 + 5 +
    // 1 = 13; the limit of 100 stops a rebuild that never ends.
    do {
        result = ImgQtexRebuild((u32)one.size(), one.data(), &stepped, &state);
        ++calls;
    } while (state && calls < 100);
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(calls, 13u);
    EXPECT_EQ(Bytes(stepped.Ptr(), stepped.Ptr() + stepped.Count()), rebuilt);
}

// Records the largest block asked of the heap while it lives.
class HeapRecorder {
public:
    HeapRecorder() {
        s_largest = 0;
        // The hooks are plain functions, so the former client and the maximum are static. Only one
        // recorder may live at a time: a second would keep kClient as its inner client, and Alloc
        // would call itself.
        s_inner = MemSetHeapCli(&kClient);
    }
    ~HeapRecorder() { MemSetHeapCli(s_inner); }
    HeapRecorder(const HeapRecorder&) = delete;
    HeapRecorder& operator=(const HeapRecorder&) = delete;
    std::size_t Largest() const { return s_largest; }

private:
    static void* Alloc(std::size_t bytes, u32 flags, const char* file, int line) {
        // The size is noted before the request is passed on, so one that fails counts too.
        s_largest = std::max(s_largest, bytes);
        return s_inner->alloc(bytes, flags, file, line);
    }
    static void* Realloc(void* block, std::size_t bytes, u32 flags, const char* file, int line) {
        s_largest = std::max(s_largest, bytes);
        return s_inner->realloc(block, bytes, flags, file, line);
    }
    static void Walk(MemReportProc proc, MemReportContext* context) { s_inner->walk(proc, context); }
    static void Free(void* block) { s_inner->free(block); }
    static std::size_t Size(const void* block) { return s_inner->size(block); }
    static constexpr MemHeapCli kClient = {Alloc, Walk, Free, Realloc, Size};
    static inline const MemHeapCli* s_inner;
    static inline std::size_t s_largest;
};

TEST(QtexRebuildTest, SmallFileClaimingAHugeTextureIsRefusedBeforeAllocating) {
    // 21 bytes: the header of a 16384x16384 DXT1 texture and a level of 9 bytes.
    const Bytes file = {'Q', 'T', 'E', 'X', 'D', 'X', 'T', '1', 0x00, 0x40, 0x00, 0x40, 9, 0, 0, 0, 0, 0, 0, 0, 0};
    LogCapture log(u"outside the limits");
    std::size_t largest;
    QtexRebuildState* state = nullptr;
    u32 result;
    {
        // The recorder lives only in this scope, which keeps the test's own checks from counting.
        // `out` is declared after it and so is freed first, while the recorder's client is still
        // set; the maximum must be read before the scope ends.
        HeapRecorder heap;
        ImgFileData out;
        result = ImgQtexRebuild((u32)file.size(), file.data(), &out, &state);
        largest = heap.Largest();
    }
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(state, nullptr);  // refused at the first step
    // A level 0 of that size would take 4096 * 4096 blocks of 8 bytes, 128 MiB, so the limit of 64
    // KiB tells clearly whether it was asked for.
    EXPECT_LT(largest, 1u << 16);
    EXPECT_EQ(log.Count(), 1u);
}

TEST(QtexRebuildTest, DxtnChainLongerThanOneBlitConvertsIsKept) {
    // 4096x1 has 13 levels, one more than a blit converts in one call.
    const ImgDims dims = {4096, 1};
    const u32 levels = ImgCalcLevelCount(dims);
    ASSERT_EQ(levels, (u32)MAX_LEVEL_COUNT);
    Image image;
    image.Alloc(GR_FORMAT_DXTN, dims, levels);
    CRandom random;
    random.Seed(31);
    // Each level gets its own random bytes, so a chain made anew from level 0 would not match; the
    // levels of the file must come through as they are.
    for (u32 level = 0; level < levels; ++level)
        for (u32 i = 0; i < ImgCalcFormatLevelSize(GR_FORMAT_DXTN, dims, level); ++i)
            image.bits[level][i] = (u8)random.Get();
    const Bytes file = Encode(ImgQtexEncode, image, levels);

    ImgFileData out;
    ASSERT_EQ(ImgQtexRebuild((u32)file.size(), file.data(), &out, nullptr), 1u);
    Image back;
    ASSERT_TRUE(Decode(ImgQtexProbe, ImgQtexDecode, Bytes(out.Ptr(), out.Ptr() + out.Count()), &back));
    ASSERT_EQ(back.levels, levels);
    for (u32 level = 0; level < levels; ++level)
        EXPECT_EQ(ToArgb(back, level), ToArgb(image, level)) << level;
}

TEST(QtexRebuildTest, BadDataGivesZeroAndFreesTheState) {
    const Bytes junk(64, 0x51);
    QtexRebuildState* state = nullptr;
    ImgFileData file;
    EXPECT_EQ(ImgQtexRebuild((u32)junk.size(), junk.data(), &file, &state), 0u);
    // A failure leaves the state null just as the end of the work does, so a caller's loop over
    // the state ends either way.
    EXPECT_EQ(state, nullptr);
    // A file that already holds several levels is not rebuilt.
    Image image;
    FromArgb(&image, GR_FORMAT_DXT1, {8, 8}, MakePicture(8, 8, 3, false));
    // 8x8 would have four levels; two of them are enough for the rebuild to refuse the file.
    const Bytes two = Encode(ImgQtexEncode, image, 2);
    EXPECT_EQ(ImgQtexRebuild((u32)two.size(), two.data(), &file, nullptr), 0u);
}

}  // namespace
