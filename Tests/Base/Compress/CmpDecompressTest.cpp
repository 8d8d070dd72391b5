// Decompression: the format's tokens on hand-built streams, and rejection of
// every malformed, truncated or damaged input without reading past buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CmpCorpus.h"
#include "CmpTestUtil.h"

namespace {

const char16_t* const kCorrupt = u"CmpDecompress(): corrupt data";

TEST(CmpDecompress, EmptyAndStoredItemsAreCopied) {
    CmpLogCapture log;
    Bytes out;
    EXPECT_TRUE(CmpTestDecompress({}, 0, &out));
    // A stored item is copied even when it starts with a valid method nibble.
    const Bytes stored = {0x00, 0x00, 0x00, 0x20, 0x41, 0x42};
    EXPECT_TRUE(CmpTestDecompress(stored, 6, &out));
    EXPECT_EQ(out, stored);
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST(CmpDecompress, CompressedLongerThanOutputIsRejected) {
    CmpLogCapture log;
    Bytes out;
    EXPECT_FALSE(CmpTestDecompress(Bytes(12, 0), 8, &out));
    EXPECT_EQ(log.Count(kCorrupt), 1u);
}

TEST(CmpDecompress, UnknownMethodIsRejected) {
    for (u32 method = 2; method < 16; ++method) {
        CmpLogCapture log;
        Bytes stream = CmpBuildStream(CMP_METHOD_WINDOW, {{Lit('a'), Lit('b')}});
        stream[3] = (u8)((stream[3] & 0x0f) | (method << 4));
        Bytes out;
        EXPECT_FALSE(CmpTestDecompress(stream, 64, &out)) << method;
        EXPECT_EQ(log.Count(kCorrupt), 1u);
    }
}

TEST(CmpDecompress, WindowMatchAtDistanceZeroRepeatsTheByte) {
    const Bytes stream = CmpBuildStream(CMP_METHOD_WINDOW, {{Lit('z'), Win(10, 0), Lit('!')}});
    Bytes out;
    ASSERT_TRUE(CmpTestDecodeRaw(stream, 12, &out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "zzzzzzzzzzz!");
}

// Matches of every length code and many distances, overlapping and not,
// against a plain byte-by-byte model of the format.
TEST(CmpDecompress, WindowMatchesCopyLikeTheModel) {
    CRandom random;
    random.Seed(5);
    CmpTestBlock block;
    Bytes expected;
    while (expected.size() < 60000) {
        if (expected.empty() || random.Get() % 3 == 0) {
            const u8 byte = (u8)(random.Get() % 7);
            block.push_back(Lit(byte));
            expected.push_back(byte);
            continue;
        }
        const u32 length = 3 + random.Get() % 256;
        const u32 maxDistance = std::min<u32>((u32)expected.size(), 32768);
        const u32 distance = random.Get() % 4 ? random.Get() % std::min<u32>(maxDistance, 40)
                                              : random.Get() % maxDistance;
        block.push_back(Win(length, distance));
        for (u32 i = 0; i < length; ++i)
            expected.push_back(expected[expected.size() - distance - 1]);
    }
    // Split into blocks of at most 65536 tokens with fresh codes.
    std::vector<CmpTestBlock> blocks;
    for (size_t i = 0; i < block.size(); i += 4096 * 3)
        blocks.emplace_back(block.begin() + (long)i, block.begin() + (long)std::min(block.size(), i + 4096 * 3));
    const Bytes stream = CmpBuildStream(CMP_METHOD_WINDOW, blocks);
    Bytes out;
    ASSERT_TRUE(CmpTestDecompress(stream, (u32)expected.size(), &out));
    EXPECT_EQ(out, expected);
}

// Literal runs of every code shape the decoder has a path for: short codes
// that decode several to a lookup, near-uniform bytes whose codes are almost
// all 8 bits (with few or many byte values lacking an 8-bit code), all
// broken up by matches and block ends, in both methods and at every kind of
// output end.
TEST(CmpDecompress, LiteralRunsDecodeLikeTheModel) {
    CRandom random;
    random.Seed(17);
    struct Shape {
        u32 values;  // literals drawn from 0..values-1
        bool skewed;
        u32 matchEvery;  // one window match per this many tokens on average
    };
    const Shape shapes[] = {
        {256, false, 0},     // every literal 8 bits
        {256, false, 300},   // a few 9-bit literals beside the length codes
        {256, false, 40},    // more of them, and frequent interruptions
        {250, false, 200},   // 8-bit codes with a dozen 7-bit ones
        {230, false, 0},     // still mostly 8 bits
        {64, true, 8},       // short codes, several per lookup
        {256, true, 0},      // codes of many lengths
    };
    std::vector<CmpTestBlock> blocks;
    Bytes expected;
    std::vector<u32> tokenEnds;  // outputs that end between tokens
    for (const Shape& shape : shapes) {
        CmpTestBlock block;
        const u32 tokens = 4096 * (1 + random.Get() % 3);  // a block's size is a multiple of 4096
        for (u32 t = 0; t < tokens; ++t) {
            if (shape.matchEvery && !expected.empty() && random.Get() % shape.matchEvery == 0) {
                const u32 length = 3 + random.Get() % 40;
                const u32 distance = random.Get() % std::min<u32>((u32)expected.size(), 32768);
                block.push_back(Win(length, distance));
                for (u32 i = 0; i < length; ++i)
                    expected.push_back(expected[expected.size() - distance - 1]);
                tokenEnds.push_back((u32)expected.size());
                continue;
            }
            u32 value = random.Get() % shape.values;
            if (shape.skewed)
                value = std::min(value, random.Get() % shape.values);
            block.push_back(Lit((u8)value));
            expected.push_back((u8)value);
            tokenEnds.push_back((u32)expected.size());
        }
        blocks.push_back(block);
    }
    // Each width of the runs of 8-bit literals that this processor has.
    for (const u32 vectorBytes : {32u, 16u, 0u}) {
        const u32 previous = CmpDecodeSetVectorBytes(vectorBytes);
        for (const u32 method : {CMP_METHOD_WINDOW, CMP_METHOD_DELTA}) {
            SCOPED_TRACE(testing::Message() << "vectors " << vectorBytes << " method " << method);
            // (Uniform bytes make the stream a little larger than its output.)
            const Bytes stream = CmpBuildStream(method, blocks);
            Bytes out;
            ASSERT_TRUE(CmpTestDecodeRaw(stream, (u32)expected.size(), &out));
            EXPECT_EQ(out, expected);
            // Shorter outputs end the decoding early, anywhere in a run.
            for (size_t i = 0; i < tokenEnds.size(); i = i * 3 / 2 + 5) {
                const u32 cut = tokenEnds[i];
                ASSERT_TRUE(CmpTestDecodeRaw(stream, cut, &out)) << cut;
                EXPECT_TRUE(std::equal(out.begin(), out.end(), expected.begin())) << cut;
            }
        }
        CmpDecodeSetVectorBytes(previous);
    }
}

// A block whose length and distance alphabets each hold one symbol codes it
// with no bits, but its extra bits still follow in the stream.
TEST(CmpDecompress, LoneCodesStillReadTheirExtraBits) {
    CRandom random;
    random.Seed(23);
    CmpTestBlock literals, matches;
    Bytes expected;
    for (u32 i = 0; i < 4096; ++i) {
        const u8 byte = (u8)random.Get();
        literals.push_back(Lit(byte));
        expected.push_back(byte);
    }
    for (u32 i = 0; i < 4096; ++i) {
        const u32 length = 11 + random.Get() % 2;      // one length code, 1 extra bit
        const u32 distance = 512 + random.Get() % 256;  // one distance code, 8 extra bits
        matches.push_back(Win(length, distance));
        for (u32 k = 0; k < length; ++k)
            expected.push_back(expected[expected.size() - distance - 1]);
    }
    for (const u32 method : {CMP_METHOD_WINDOW, CMP_METHOD_DELTA}) {
        const Bytes stream = CmpBuildStream(method, {literals, matches});
        Bytes out;
        ASSERT_TRUE(CmpTestDecompress(stream, (u32)expected.size(), &out)) << method;
        EXPECT_EQ(out, expected) << method;
    }
}

// An incomplete code leaves table entries without a symbol; a short code
// before a long one must not be read as followed by such an entry.
TEST(CmpDecompress, ShortCodeBeforeALongOneOfAnIncompleteCode) {
    u8 buffer[1024] = {};
    CmpBitWriter w(buffer, sizeof(buffer));
    auto pair = [&w](u32 length, u32 run) {
        w.Write(s_pairCodes.value[length + 32 * run], s_pairLengths[length + 32 * run]);
    };
    w.Write(CMP_METHOD_WINDOW, 4);
    w.Write(CMP_MATCH_MIN_WINDOW - 1, 4);
    // Literal/length: 'a' with 1 bit (code 1), 'b' with 12 bits (code
    // 011111111111); every other code is missing.
    w.Write('b' + 1, 16);
    pair(12, 0);
    pair(1, 0);
    for (u32 left = 'a'; left;) {
        const u32 run = std::min<u32>(left, 8);
        pair(0, run - 1);
        left -= run;
    }
    w.Write(0, 16);  // no distance codes
    w.Write(0, 4);   // 4096 tokens
    std::string expected;
    for (u32 i = 0; i < 400; ++i) {
        const bool b = i % 3 == 1;
        w.Write(b ? 0x7ff : 1, b ? 12 : 1);
        expected += b ? 'b' : 'a';
    }
    w.Flush();
    const Bytes stream(buffer, buffer + w.BytesWritten());
    Bytes out;
    ASSERT_TRUE(CmpTestDecodeRaw(stream, (u32)expected.size(), &out));
    EXPECT_EQ(std::string(out.begin(), out.end()), expected);
}

TEST(CmpDecompress, BadTokensAreRejected) {
    const Bytes old(500, 'o');
    struct Case {
        const char* name;
        u32 method;
        CmpTestBlock tokens;
        u32 outputBytes;
    };
    const Case cases[] = {
        {"distance before the start", CMP_METHOD_WINDOW, {Lit('a'), Lit('b'), Win(3, 2)}, 200},
        {"match past the end of the output", CMP_METHOD_WINDOW, {Lit('a'), Win(10, 0)}, 8},
        {"distance code 30", CMP_METHOD_WINDOW, {Lit('a'), {256, 0, 30, 0}}, 200},
        {"distance code 31", CMP_METHOD_WINDOW, {Lit('a'), {256, 0, 31, 0}}, 200},
        {"delta symbol in method 0", CMP_METHOD_WINDOW, {Lit('a'), {CMP_LITLEN_SYMBOLS, 0, 0, 0}}, 200},
        {"delta before the old copy", CMP_METHOD_DELTA, {Lit('a'), Delta(6, -2)}, 200},
        {"delta past the old copy", CMP_METHOD_DELTA, {Delta(6, 495)}, 200},
        {"delta match past the output", CMP_METHOD_DELTA, {Delta(20, 0)}, 10},
        {"delta symbol 124 and up", CMP_METHOD_DELTA, {{CMP_LITLEN_SYMBOLS, 0, 124, 0}}, 200},
        {"literal/length symbol 314", CMP_METHOD_DELTA, {{CMP_LITLEN_SYMBOLS_DELTA, 0, 0, 0}}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CmpLogCapture log;
        Bytes stream;
        if (c.tokens.back().litLen >= CMP_LITLEN_SYMBOLS_DELTA || c.tokens.back().distance >= CMP_DELTA_SYMBOLS) {
            // Symbols beyond the encoder's alphabets: a hand-written section.
            u8 buffer[128] = {};
            CmpBitWriter w(buffer, sizeof(buffer));
            auto pair = [&w](u32 length, u32 run) {
                w.Write(s_pairCodes.value[length + 32 * run], s_pairLengths[length + 32 * run]);
            };
            w.Write(CMP_METHOD_DELTA, 4);
            w.Write(2, 4);
            w.Write(5, 4);
            const bool badLitLen = c.tokens.back().litLen >= CMP_LITLEN_SYMBOLS_DELTA;
            // Literal/length: 315 symbols, all of length 0 but the last two (1 bit each).
            w.Write(badLitLen ? 315 : CMP_LITLEN_SYMBOLS + 1, 16);
            pair(1, 1);
            for (u32 left = (badLitLen ? 315 : CMP_LITLEN_SYMBOLS + 1) - 2; left;) {
                const u32 run = std::min<u32>(left, 8);
                pair(0, run - 1);
                left -= run;
            }
            w.Write(0, 16);  // no distance code
            w.Write(badLitLen ? 0 : 126, 16);
            if (!badLitLen) {
                pair(1, 1);  // delta symbols 124 and 125
                for (u32 left = 124; left;) {
                    const u32 run = std::min<u32>(left, 8);
                    pair(0, run - 1);
                    left -= run;
                }
            }
            w.Write(0, 4);
            w.Write(0, 1);  // the higher of the two symbols: 314, or 285 (a delta match)
            if (!badLitLen)
                w.Write(1, 1);  // delta symbol 124
            w.Flush();
            stream.assign(buffer, buffer + w.BytesWritten());
        } else {
            stream = CmpBuildStream(c.method, {c.tokens});
        }
        Bytes out;
        EXPECT_FALSE(CmpTestDecodeRaw(stream, c.outputBytes, &out, &old));
        if (stream.size() <= c.outputBytes) {
            EXPECT_FALSE(CmpTestDecompress(stream, c.outputBytes, &out, &old));
            EXPECT_EQ(log.Count(kCorrupt), 1u);
        }
    }
}

TEST(CmpDecompress, DeltaWithoutOldCopyFailsOnlyAtTheFirstDeltaMatch) {
    const Bytes literals = CmpBuildStream(CMP_METHOD_DELTA, {{Lit('a'), Lit('b'), Win(4, 1)}});
    Bytes out;
    ASSERT_TRUE(CmpTestDecodeRaw(literals, 6, &out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "ababab");

    const Bytes withDelta = CmpBuildStream(CMP_METHOD_DELTA, {{Lit('a'), Delta(6, 0)}});
    EXPECT_FALSE(CmpTestDecodeRaw(withDelta, 7, &out));
    CmpLogCapture log;
    EXPECT_FALSE(CmpTestDecompress(withDelta, 100, &out));
    EXPECT_EQ(log.Count(kCorrupt), 1u);
}

// The old-copy cursor: after a delta match near the previous one it follows
// the copy; after a distant one it only moves by the match length. A final
// delta match at offset 0 shows where the cursor stands.
TEST(CmpDecompress, DeltaCursorFollowsNearMatchesOnly) {
    Bytes old(2000);
    for (size_t i = 0; i < old.size(); ++i)
        old[i] = (u8)(i * 7 + i / 251);
    struct Case {
        u32 second;      // old position of the second delta match
        u32 cursorAfter; // where the cursor stands after it
    };
    // The first match at 500 is far from 0: the cursor becomes 0 + 6 = 6.
    const Case cases[] = {{800, 12}, {700, 706}, {761, 767}, {762, 12}, {239, 245}, {238, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        const Bytes stream = CmpBuildStream(
            CMP_METHOD_DELTA, {{Delta(6, 500), Delta(6, (i32)c.second - 6), Delta(8, 0), Lit('x')}});
        Bytes out;
        ASSERT_TRUE(CmpTestDecodeRaw(stream, 21, &out, &old));
        Bytes expected(old.begin() + 500, old.begin() + 506);
        expected.insert(expected.end(), old.begin() + c.second, old.begin() + c.second + 6);
        expected.insert(expected.end(), old.begin() + c.cursorAfter, old.begin() + c.cursorAfter + 8);
        expected.push_back('x');
        EXPECT_EQ(out, expected);
    }
}

TEST(CmpDecompress, BlocksEndAfterTheirSizeOrWithTheOutput) {
    // Two blocks: the first holds exactly 4096 tokens, the second goes on
    // with codes of its own.
    CmpTestBlock first(4096, Lit('a'));
    first[4095] = Lit('b');
    const Bytes stream = CmpBuildStream(CMP_METHOD_WINDOW, {first, {Lit('c'), Win(5, 0)}});
    Bytes out;
    ASSERT_TRUE(CmpTestDecompress(stream, 4102, &out));
    EXPECT_EQ(out[4094], 'a');
    EXPECT_EQ(out[4095], 'b');
    EXPECT_EQ(std::string(out.begin() + 4096, out.end()), "cccccc");

    // A block that claims more tokens than the stream carries ends with the
    // output; one that stops short leaves the output incomplete.
    const Bytes longer = CmpBuildStream(CMP_METHOD_WINDOW, {{Lit('q'), Win(3, 0)}}, 15);
    ASSERT_TRUE(CmpTestDecodeRaw(longer, 4, &out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "qqqq");
    EXPECT_FALSE(CmpTestDecodeRaw(longer, 5, &out));
}

// Every compressed item of the mixed corpus: each shorter input is rejected,
// and damaged inputs never read or write outside the buffers.
TEST(CmpDecompress, TruncatedAndDamagedInputIsRejectedSafely) {
    const auto corpus = CmpCorpus::Mixed(3000, 11);
    size_t flips = 0, rejected = 0;
    for (const auto& item : corpus) {
        for (const bool withOld : {false, true}) {
            SCOPED_TRACE(item.name + (withOld ? " (delta)" : ""));
            const Bytes old = withOld ? CmpCorpus::Edit(item.data, 3) : Bytes();
            const Bytes packed = CmpTestCompress(item.data, withOld ? &old : nullptr);
            if (packed.size() == item.data.size())
                continue;  // stored
            Bytes out;
            ASSERT_TRUE(CmpTestDecompress(packed, (u32)item.data.size(), &out, &old));
            ASSERT_EQ(out, item.data);

            CmpLogCapture log;
            for (size_t cut = 0; cut < packed.size(); ++cut) {
                const Bytes shorter(packed.begin(), packed.begin() + (long)cut);
                EXPECT_FALSE(CmpTestDecompress(shorter, (u32)item.data.size(), &out, &old)) << cut;
            }
            EXPECT_EQ(log.Count(kCorrupt), packed.size());

            for (size_t bit = 0; bit < packed.size() * 8; bit += 1 + bit % 3) {
                Bytes damaged = packed;
                damaged[bit / 8] ^= (u8)(1 << (bit % 8));
                ++flips;
                if (!CmpTestDecompress(damaged, (u32)item.data.size(), &out, &old))
                    ++rejected;
                else
                    EXPECT_EQ(out.size(), item.data.size());
            }
        }
    }
    // The format has no checksum: a flip that turns one literal into another
    // of the same code length decodes (to other bytes of the right size).
    EXPECT_GT(rejected * 3, flips) << rejected << " of " << flips;
}

}  // namespace
