/*
 * Tests the bit writer, which packs values into a growing byte array from the low bit up, and the
 * bit reader that takes them out in the same order. A writer needs Attach before the first Write
 * and Flush after the last one. The reader reports running out of data through Error, while misuse
 * of either is fatal.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Base/Rtl/RtlRandom.h"
#include "Base/Rtl/RtlTestFatal.h"
#include "Base/Services/Services.h"

TEST(SvcBitIo, WriterPacksLowBitsFirst) {
    TGrowArray<u8> out;
    CBitWriter writer;
    writer.Attach(&out);
    // 5 fills bits 0 to 2 and 17 starts at bit 3: 5 + (17 << 3) = 141 = 0x8D.
    writer.Write(3, 5);
    writer.Write(5, 17);
    ASSERT_EQ(out.Count(), 1u);
    EXPECT_EQ(out[0], 0x8D);
    // Four bits do not fill a byte, so they wait in the writer until Flush pads them with zeros.
    writer.Write(4, 0xF);
    EXPECT_EQ(out.Count(), 1u);
    writer.Flush();
    ASSERT_EQ(out.Count(), 2u);
    EXPECT_EQ(out[1], 0x0F);
    writer.Flush();  // nothing pending: nothing added
    EXPECT_EQ(out.Count(), 2u);
}

TEST(SvcBitIo, ReaderPastTheEndSetsErrorAndReadsZeros) {
    const u8 one = 0xAB;
    CBitReader reader;
    reader.Init(&one, 1);
    EXPECT_FALSE(reader.IsAtEnd());
    // The 8 bits that exist are kept as the low part and the 4 missing ones read as zero.
    EXPECT_EQ(reader.Read(12), 0x0ABu);
    EXPECT_EQ(reader.Error(), 1u);
    EXPECT_EQ(reader.BytesRead(), 1u);

    reader.Init(&one, 1);
    EXPECT_EQ(reader.Read(0), 0u);
    EXPECT_EQ(reader.Read(8), 0xABu);
    EXPECT_EQ(reader.Error(), 0u);
    EXPECT_TRUE(reader.IsAtEnd());
    // Being at the end is no error, nor is reading 0 bits there; the first missing bit is.
    EXPECT_EQ(reader.Read(0), 0u);
    EXPECT_EQ(reader.Error(), 0u);
    EXPECT_EQ(reader.Read(1), 0u);
    EXPECT_EQ(reader.Error(), 1u);

    reader.Reset();
    EXPECT_TRUE(reader.IsAtEnd());
    EXPECT_EQ(reader.Read(32), 0u);
    EXPECT_EQ(reader.Error(), 1u);
}

TEST(SvcBitIo, RandomRoundTrip) {
    RandomSeed(0x5EED, 0xB175);
    std::vector<std::pair<u32, u32>> values;
    TGrowArray<u8> out;
    CBitWriter writer;
    writer.Attach(&out);
    u32 bits = 0;
    for (int i = 0; i < 5000; ++i) {
        const u32 count = RandomRange(0, 33);
        // Shifting a 32-bit 1 by 32 is undefined, so the full width takes the value unmasked.
        const u32 value = count == 32 ? RandomGet() : RandomGet() & ((1u << count) - 1);
        writer.Write(count, value);
        values.emplace_back(count, value);
        bits += count;
    }
    writer.Flush();
    EXPECT_EQ(out.Count(), (bits + 7) / 8);

    CBitReader reader;
    reader.Init(out);
    for (const auto& [count, value] : values)
        ASSERT_EQ(reader.Read(count), value);
    EXPECT_EQ(reader.Error(), 0u);
    EXPECT_EQ(reader.BytesRead(), out.Count());
}

TEST(SvcBitIoDeathTest, WriterMisuseIsFatal) {
    TGrowArray<u8> out;
    // 8 needs four bits: the writer refuses a value with bits above the count instead of cutting
    // it.
    EXPECT_FATAL(
        {
            CBitWriter writer;
            writer.Attach(&out);
            writer.Write(3, 8);
        },
        "!(value & ~MathBitMaskCreate(bitCount))");
    EXPECT_FATAL(
        {
            CBitWriter writer;
            writer.Write(1, 1);
        },
        "m_targetArray");
    EXPECT_FATAL(
        {
            CBitWriter writer;
            writer.Attach(&out);
            writer.Write(33, 1);
        },
        "count <= 8 * sizeof(unsigned)");
    EXPECT_FATAL(CBitReader().Read(33), "bitCount <= 32");
}
