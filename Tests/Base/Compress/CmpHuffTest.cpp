// The bit rack and the canonical Huffman codes.
#include <gtest/gtest.h>

#include <vector>

#include "Base/Rtl/RtlRandom.h"
#include "CmpTestUtil.h"

namespace {

TEST(CmpBits, WordsAreLittleEndianWithBitsMostSignificantFirst) {
    u8 buffer[12] = {};
    CmpBitWriter writer(buffer, sizeof(buffer));
    writer.Write(0x5, 3);         // 101
    writer.Write(0x1234567, 29);  // fills the first word exactly
    writer.Write(0x3, 2);         // 11, then padding
    writer.Flush();
    EXPECT_EQ(writer.BytesWritten(), 8u);
    const u32 word0 = (0x5u << 29) | 0x1234567u;
    EXPECT_EQ(buffer[0], (u8)word0);
    EXPECT_EQ(buffer[3], (u8)(word0 >> 24));
    EXPECT_EQ(buffer[7], 0xC0);  // the last word: 11 then zero bits
    EXPECT_EQ(buffer[4] | buffer[5] | buffer[6], 0);

    CmpBitReader reader(buffer, 8);
    EXPECT_EQ(reader.Read(3), 0x5u);
    EXPECT_EQ(reader.Read(29), 0x1234567u);
    EXPECT_EQ(reader.Read(2), 0x3u);
    EXPECT_FALSE(reader.Overrun());
}

TEST(CmpBits, ReadsPastTheEndAsZeroBitsAndReportsIt) {
    const u8 word[4] = {0xff, 0xff, 0xff, 0xff};
    CmpBitReader reader(word, 4);
    EXPECT_EQ(reader.BitsRead(), 0u);
    EXPECT_EQ(reader.Read(29), 0x1fffffffu);
    EXPECT_FALSE(reader.Overrun());
    EXPECT_EQ(reader.BitsRead(), 29u);
    EXPECT_EQ(reader.Read(8), 0xe0u);  // the 3 bits left, then 5 zero bits
    EXPECT_TRUE(reader.Overrun());
    EXPECT_EQ(reader.Read(31), 0u);
    EXPECT_EQ(reader.BitsRead(), 68u);  // zero bits past the end count

    // A trailing partial word is not part of the stream.
    const u8 bytes[7] = {0, 0, 0, 0x80, 0xff, 0xff, 0xff};
    CmpBitReader partial(bytes, 7);
    EXPECT_EQ(partial.Read(1), 1u);
    EXPECT_EQ(partial.Read(31), 0u);
    EXPECT_EQ(partial.Read(8), 0u);
    EXPECT_TRUE(partial.Overrun());
}

TEST(CmpBits, WriterDropsWordsPastItsEnd) {
    u8 buffer[8] = {0, 0, 0, 0, 0xaa, 0xaa, 0xaa, 0xaa};
    CmpBitWriter writer(buffer, 7);  // one whole word
    writer.Write(0x7fffffff, 31);
    EXPECT_FALSE(writer.Overflowed());
    writer.Write(0x7fffffff, 31);
    writer.Write(0x7fffffff, 31);
    writer.Flush();
    EXPECT_EQ(writer.BytesWritten(), 4u);
    EXPECT_TRUE(writer.Overflowed());
    EXPECT_EQ(buffer[4], 0xaa);
}

TEST(CmpHuff, FixedPairCodeIsCompleteAndCanonical) {
    double kraft = 0;
    for (u32 pair = 0; pair < 256; ++pair)
        kraft += 1.0 / (double)(1u << s_pairLengths[pair]);
    EXPECT_DOUBLE_EQ(kraft, 1.0);
    EXPECT_EQ(s_pairLengths[8], 3);  // (L 8, r 0)
    EXPECT_EQ(s_pairCodes.value[8], 0x7);
    EXPECT_EQ(s_pairLengths[0], 4);  // (L 0, r 0)
    EXPECT_EQ(s_pairCodes.value[0], 0x9);
    // Every 16-bit code starts with 8 zero bits.
    for (u32 pair = 0; pair < 256; ++pair) {
        if (s_pairLengths[pair] == 16) {
            EXPECT_LT(s_pairCodes.value[pair], 256) << pair;
        }
    }
}

TEST(CmpHuff, EqualFrequenciesGiveComplementedCanonicalCodes) {
    const u32 freq[4] = {5, 5, 5, 5};
    CHuffEncoder encoder;
    encoder.Build(4, freq, nullptr);
    for (u32 s = 0; s < 4; ++s) {
        EXPECT_EQ(encoder.GetCode(s).bitCount, 2u);
        EXPECT_EQ(encoder.GetCode(s).value, 3 - s);
    }

    // Unequal: the most frequent symbols get the shortest, all-ones codes.
    const u32 skewed[5] = {1, 8, 0, 4, 2};
    encoder.Build(5, skewed, nullptr);
    EXPECT_EQ(encoder.GetCode(1).bitCount, 1u);
    EXPECT_EQ(encoder.GetCode(1).value, 1u);
    EXPECT_EQ(encoder.GetCode(3).bitCount, 2u);
    EXPECT_EQ(encoder.GetCode(3).value, 1u);
    EXPECT_EQ(encoder.GetCode(0).bitCount, 3u);  // ties by lower symbol first
    EXPECT_EQ(encoder.GetCode(0).value, 1u);
    EXPECT_EQ(encoder.GetCode(4).value, 0u);
    EXPECT_EQ(encoder.GetCode(2).bitCount, 0u);
}

TEST(CmpHuff, LoneSymbolIsSentWithoutBits) {
    u32 freq[HUFF_MAX_SYMBOLS] = {};
    freq[41] = 7;
    u8 buffer[64] = {};
    CmpBitWriter writer(buffer, sizeof(buffer));
    CHuffEncoder encoder;
    encoder.Build(HUFF_MAX_SYMBOLS, freq, &writer);
    EXPECT_EQ(encoder.Count(), 42u);
    EXPECT_EQ(encoder.GetCode(41).bitCount, 0u);
    encoder.WriteSymbol(&writer, 41);
    writer.Write(0x2b, 6);  // a marker after the section
    writer.Flush();

    CmpBitReader reader(buffer, writer.BytesWritten());
    EXPECT_EQ(reader.Read(16), 42u);  // the count; then 5 runs of 8 zeros and one of 2
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(HuffPairDecoder().Decode(&reader), 0u + 32 * 7);
    EXPECT_EQ(HuffPairDecoder().Decode(&reader), 0u + 32 * 1);
    EXPECT_EQ(reader.Read(6), 0x2bu);

    CmpBitReader again(buffer, writer.BytesWritten());
    CHuffDecoder decoder;
    EXPECT_TRUE(decoder.Read(&again));
    EXPECT_EQ(decoder.Decode(&again), 41u);
    EXPECT_EQ(decoder.Decode(&again), 41u);
    EXPECT_EQ(again.Read(6), 0x2bu);
}

// Codes from several frequency shapes survive the section and decode back,
// including codes longer than the decoder's first table and folded lengths.
TEST(CmpHuff, SectionAndSymbolsRoundTrip) {
    struct Shape {
        const char* name;
        u32 count;
        std::vector<u32> freq;
    };
    std::vector<Shape> shapes;
    CRandom random;
    random.Seed(77);
    {
        std::vector<u32> f(HUFF_MAX_SYMBOLS);
        for (u32& x : f)
            x = random.Get() % 1000;
        shapes.push_back({"uniformish", HUFF_MAX_SYMBOLS, f});
    }
    {
        std::vector<u32> f(285);
        for (u32 s = 0; s < 285; ++s)
            f[s] = s % 3 ? 0 : 1 + (100000 >> (s / 12));
        shapes.push_back({"sparse skewed", 285, f});
    }
    {
        std::vector<u32> f(45);  // Fibonacci: a tree deeper than 31 levels
        u32 a = 1, b = 1;
        for (u32& x : f) {
            x = a;
            const u32 c = a + b;
            a = b;
            b = c;
        }
        shapes.push_back({"fibonacci", 45, f});
    }
    shapes.push_back({"two", 2, {3, 9}});
    shapes.push_back({"last of many", 124, std::vector<u32>(124, 0)});
    shapes.back().freq[123] = 1;

    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::vector<u32> symbols;
        for (u32 s = 0; s < shape.count; ++s) {
            for (u32 n = 0; n < std::min<u32>(shape.freq[s], 3); ++n)
                symbols.push_back(s);
        }
        std::vector<u8> buffer(1 << 16);
        CmpBitWriter writer(buffer.data(), (u32)buffer.size());
        CHuffEncoder encoder;
        encoder.Build(shape.count, shape.freq.data(), &writer);

        double kraft = 0;
        u32 longest = 0;
        for (u32 s = 0; s < encoder.Count(); ++s) {
            const u32 bits = encoder.GetCode(s).bitCount;
            if (bits)
                kraft += 1.0 / (double)(1ull << bits);
            longest = std::max(longest, bits);
        }
        EXPECT_LE(longest, HUFF_MAX_BITS);
        if (symbols.size() > 3 && shape.count > 2) {
            EXPECT_DOUBLE_EQ(kraft, 1.0);
        }

        for (u32 s : symbols)
            encoder.WriteSymbol(&writer, s);
        writer.Flush();
        CmpBitReader reader(buffer.data(), writer.BytesWritten());
        CHuffDecoder decoder;
        ASSERT_TRUE(decoder.Read(&reader));
        for (u32 s : symbols)
            ASSERT_EQ(decoder.Decode(&reader), s);
        EXPECT_FALSE(reader.Overrun());
    }
}

TEST(CmpHuff, DepthsAboveTheLimitAreFoldedBack) {
    std::vector<u32> sorted(40);  // highest first
    u64 a = 1, b = 1;
    for (u32 i = 0; i < 40; ++i) {
        sorted[39 - i] = (u32)a;
        const u64 c = a + b;
        a = b;
        b = c;
    }
    u32 groups[HUFF_MAX_BITS + 1];
    HuffComputeLengths(40, sorted.data(), groups);
    u32 leaves = 0;
    double kraft = 0;
    for (u32 len = 0; len <= HUFF_MAX_BITS; ++len) {
        leaves += groups[len];
        kraft += groups[len] / (double)(1ull << len);
    }
    EXPECT_EQ(groups[0], 0u);
    EXPECT_EQ(leaves, 40u);
    EXPECT_DOUBLE_EQ(kraft, 1.0);
    EXPECT_GT(groups[HUFF_MAX_BITS], 0u);
}

// Malformed sections: the table is cleared and decodes symbol 0 from no bits.
TEST(CmpHuff, MalformedSectionsClearTheTable) {
    auto pair = [](CmpBitWriter* w, u32 length, u32 run) {
        const u32 p = length + 32 * run;
        w->Write(s_pairCodes.value[p], s_pairLengths[p]);
    };
    struct Case {
        const char* name;
        void (*write)(CmpBitWriter*, decltype(pair)&);
    };
    const Case cases[] = {
        {"run longer than the symbols left",
         [](CmpBitWriter* w, decltype(pair)& p) {
             w->Write(5, 16);
             p(w, 3, 7);
         }},
        {"over-subscribed",
         [](CmpBitWriter* w, decltype(pair)& p) {
             w->Write(3, 16);
             p(w, 1, 2);  // three codes of one bit
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        u8 buffer[64] = {};
        CmpBitWriter writer(buffer, sizeof(buffer));
        c.write(&writer, pair);
        writer.Write(0xffff, 16);
        writer.Flush();
        CmpBitReader reader(buffer, sizeof(buffer));
        CHuffDecoder decoder;
        EXPECT_FALSE(decoder.Read(&reader));
        const u32 window = reader.Peek();
        EXPECT_EQ(decoder.Decode(&reader), 0u);
        EXPECT_EQ(reader.Peek(), window);
    }
}

TEST(CmpHuff, SymbolsBeyondTheLargestAlphabetDecodeAsInvalid) {
    // 400 symbols of length 9 (a complete code needs 512): the last ones lie
    // beyond every alphabet of the format.
    u8 buffer[256] = {};
    CmpBitWriter writer(buffer, sizeof(buffer));
    writer.Write(400, 16);
    for (u32 i = 0; i < 50; ++i)
        writer.Write(s_pairCodes.value[9 + 32 * 7], s_pairLengths[9 + 32 * 7]);
    writer.Flush();
    CmpBitReader reader(buffer, writer.BytesWritten());
    CHuffDecoder decoder;
    ASSERT_TRUE(decoder.Read(&reader));
    EXPECT_EQ(decoder.Lookup(0xff800000u), CHuffDecoder::Entry(0u, 9));            // code 111111111
    EXPECT_EQ(decoder.Lookup(0xff000000u), CHuffDecoder::Entry(1u, 9));            // code 111111110
    EXPECT_EQ(decoder.Lookup(((511u - 313) << 23)), CHuffDecoder::Entry(313u, 9));  // the last valid one
    EXPECT_EQ(decoder.Lookup(((511u - 314) << 23)), CHuffDecoder::Entry(HUFF_SYMBOL_INVALID, 9));
    EXPECT_EQ(decoder.Lookup(((511u - 399) << 23)), CHuffDecoder::Entry(HUFF_SYMBOL_INVALID, 9));
    EXPECT_EQ(decoder.Lookup(0), CHuffDecoder::Entry(0, 0));  // no code: incomplete
}

}  // namespace
