/*
 * Checks the growable arrays, the bit array and the block pool against worked numbers: how far an
 * allocation grows, where elements end up, which words stay stored and how many blocks a chunk
 * gets. The array tests go from the bare size calculation up to elements that own heap memory. The
 * death tests expect a misuse to stop the program with the text of the failed condition.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Base/Rtl/Rtl.h"
#include "RtlTestFatal.h"

TEST(RtlArray, ArrayCalcAlloc) {
    struct Case {
        u32 required, alloc, chunk, expected, expectedChunk;
    };
    const Case cases[] = {
        {1, 0, 64, 1, 64},          // nothing yet: exactly what is needed
        {100, 10, 64, 100, 64},     // needs more than double and more than a chunk
        {30, 20, 64, 40, 64},       // below a chunk: double
        {70, 40, 64, 104, 64},      // one more chunk
        {1100, 1000, 64, 1152, 64}, // at least a chunk more: rounded to chunks
        {1030, 1000, 64, 1128, 128},// large: the chunk doubles
        {2000, 1000, 64, 2000, 64}, // exactly double
    };
    for (const Case& c : cases) {
        // The chunk goes in and comes back changed, so each case works on a copy. For 70 from 40,
        // doubling would give 80, but a whole chunk is added: 40 + 64 = 104. For 1100 from 1000,
        // one chunk reaches just 1064, so the size is rounded up to 18 * 64 = 1152.
        u32 chunk = c.chunk;
        EXPECT_EQ(ArrayCalcAlloc(c.required, c.alloc, &chunk), c.expected) << c.required << " " << c.alloc;
        EXPECT_EQ(chunk, c.expectedChunk) << c.required << " " << c.alloc;
    }
}

TEST(RtlArray, ArrayReallocOfNothingIsNull) {
    EXPECT_EQ(ArrayRealloc(nullptr, 0), nullptr);
    void* block = ArrayRealloc(nullptr, 16);
    ASSERT_NE(block, nullptr);
    MemFree(block);
}

TEST(RtlArray, GrowArrayKeepsItsElements) {
    TGrowArray<u32> array;
    EXPECT_EQ(array.Chunk(), 64u);
    for (u32 i = 0; i < 5000; ++i)
        array.Add(i * 3);
    ASSERT_EQ(array.Count(), 5000u);
    EXPECT_GE(array.Alloc(), 5000u);
    // Each doubling comes at 16 times the chunk of the moment: 16 * 64 = 1024, 16 * 128 = 2048, 16
    // * 256 = 4096.
    EXPECT_EQ(array.Chunk(), 512u);  // doubled at 1024, 2048 and 4096 elements
    for (u32 i = 0; i < 5000; ++i)
        ASSERT_EQ(array[i], i * 3);

    const u32 more[] = {7, 8, 9};
    array.Insert(1, more, 3);
    array.Append(more, 2);
    array.Insert(0, 42u);
    EXPECT_EQ(array.Count(), 5006u);
    EXPECT_EQ(array[0], 42u);
    EXPECT_EQ(array[1], 0u);
    EXPECT_EQ(array[2], 7u);
    EXPECT_EQ(array[4], 9u);
    EXPECT_EQ(array[5], 3u);
    EXPECT_EQ(array[5004], 7u);
    EXPECT_EQ(array[5005], 8u);

    // An Add that grows the array moves the block its argument refers into, so the value has to be
    // read before the old block goes.
    array.Add(array[5]);  // an element of the array itself
    EXPECT_EQ(array[5006], 3u);

    array.Clear();
    EXPECT_EQ(array.Ptr(), nullptr);
    EXPECT_EQ(array.Count(), 0u);
    EXPECT_EQ(array.Alloc(), 0u);
}

TEST(RtlArray, SetAllocAndSetCountExact) {
    struct Case {
        u32 oldCount, alloc, count, expectedCount;
    };
    const Case cases[] = {
        {5, 3, 0, 3},   // shrinks the count to the allocation
        {5, 10, 0, 5},  // keeps the count
        {5, 10, 7, 7},  // raises it
        {0, 4, 4, 4},
        {5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TArray<u32> array;
        array.SetCountExact(c.oldCount);
        for (u32 i = 0; i < c.oldCount; ++i)
            array[i] = i + 1;
        // The new count is the old one cut to the allocation, or the count argument if that is
        // larger. With 5, 10 and 7, elements 0 to 4 keep 1 to 5 and elements 5 and 6 are zero.
        array.SetAlloc(c.alloc, c.count);
        EXPECT_EQ(array.Alloc(), c.alloc);
        ASSERT_EQ(array.Count(), c.expectedCount);
        for (u32 i = 0; i < c.expectedCount; ++i)
            EXPECT_EQ(array[i], i < c.oldCount ? i + 1 : 0u) << "new elements start zero";
    }
}

namespace {
std::vector<int>* s_destroyed;
// The defaulted moves copy id and leave it in the source, so a moved-from element with an id would
// be recorded as well. The test therefore sets ids and s_destroyed only once the array has stopped
// growing.
struct Tracked {
    int id = 0;
    std::string text;
    Tracked() = default;
    Tracked(Tracked&&) = default;
    Tracked& operator=(Tracked&&) = default;
    Tracked(const Tracked&) = default;
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() {
        if (s_destroyed && id)
            s_destroyed->push_back(id);
    }
};
}  // namespace

TEST(RtlArray, ElementsMoveAndAreDestroyedLastToFirst) {
    std::vector<int> destroyed;
    {
        TGrowArray<Tracked> array;
        for (int i = 1; i <= 300; ++i) {
            Tracked* t = array.New();
            t->text = "element number " + std::to_string(i);  // long enough to own heap memory
        }
        for (int i = 1; i <= 300; ++i)
            ASSERT_EQ(array[i - 1].text, "element number " + std::to_string(i));
        for (int i = 1; i <= 3; ++i)
            array[array.Count() - i].id = i;  // ids only on the last three
        s_destroyed = &destroyed;
        // Element 299 has id 1, 298 has 2 and 297 has 3. The shrink destroys the first of these,
        // and the end of the scope the other two, from the back.
        array.Shrink(array.Count() - 1);
        EXPECT_EQ(destroyed, std::vector<int>{1});
        destroyed.clear();
    }
    s_destroyed = nullptr;
    EXPECT_EQ(destroyed, (std::vector<int>{2, 3}));
}

TEST(RtlArray, ArrayOfArraysIsCleared) {
    TGrowArray<TGrowArray<u32>> outer;
    for (u32 i = 0; i < 100; ++i)
        outer.New()->SetCount(i + 1);
    EXPECT_EQ(outer[99].Count(), 100u);
    outer.Clear();  // the inner blocks go too (checked by the leak sanitizer)
    EXPECT_EQ(outer.Count(), 0u);
}

TEST(RtlArrayDeathTest, Misuse) {
    TGrowArray<u32> array;
    array.SetCount(4);
    EXPECT_FATAL(array[4], "index < m_count");
    EXPECT_FATAL(array.Shrink(5), "count <= this->m_count");
    volatile u32 shift = 1;  // keeps the compiler from seeing the overlap
    // With two elements, dest + 2 lies past source and source + 2 lies past dest, so the ranges
    // share one element.
    EXPECT_FATAL(TArray<u32>::CopyElements(array.Ptr() + shift, array.Ptr(), 2),
                 "(dest + count <= source) || (source + count <= dest)");
}

TEST(RtlBitArray, SetBitsAcrossWordsAndTrim) {
    CBitArray bits;
    bits.SetBits(30, 4, 0xF);
    ASSERT_EQ(bits.Count(), 2u);
    EXPECT_EQ(bits[0], 0xC0000000u);
    EXPECT_EQ(bits[1], 0x3u);
    for (u32 bit : {29u, 34u})
        EXPECT_FALSE(bits.TestBit(bit));
    for (u32 bit : {30u, 31u, 32u, 33u})
        EXPECT_TRUE(bits.TestBit(bit));

    bits.SetBits(32, 2, 0);  // zeros in the last word trim it
    EXPECT_EQ(bits.Count(), 1u);
    bits.SetBits(64, 32, 0xFFFFFFFF);
    EXPECT_EQ(bits.Count(), 3u);
    EXPECT_EQ(bits[2], 0xFFFFFFFFu);
    // The low half, 5, lands in bits 60 to 63 and sets 60 and 62; the high half, 0xA, lands in
    // bits 64 to 67. Clearing 62 and 60 below therefore empties word 1 and trims it.
    bits.SetBits(60, 8, 0xA5);
    EXPECT_EQ(bits[1] >> 28, 0x5u);
    EXPECT_EQ(bits[2] & 0xF, 0xAu);
    bits.SetBits(64, 32, 0);
    bits.ClearBit(62);
    bits.ClearBit(60);
    EXPECT_EQ(bits.Count(), 1u);
    bits.ClearBit(31);
    bits.ClearBit(30);
    EXPECT_EQ(bits.Count(), 0u);
    bits.SetBits(100, 0, 0);  // no field, no growth
    EXPECT_EQ(bits.Count(), 0u);
}

TEST(RtlBitArray, FindFirstSetAndClear) {
    CBitArray bits;
    bits.SetBit(5);
    bits.SetBit(40);
    EXPECT_EQ(bits.FindFirstSet(0, 0xFFFFFFFF), 5);
    EXPECT_EQ(bits.FindFirstSet(0, ~0x3Fu), 40);  // mask hides bit 5
    // The first argument is a word index, not a bit: word 1 starts at bit 32, and its bit 8 is bit
    // 40.
    EXPECT_EQ(bits.FindFirstSet(1, 0xFFFFFFFF), 40);
    EXPECT_EQ(bits.FindFirstSet(2, 0xFFFFFFFF), -1);
    EXPECT_EQ(bits.FindFirstClear(0, 0xFFFFFFFF), 0);
    bits.SetBits(0, 32, 0xFFFFFFFF);
    EXPECT_EQ(bits.FindFirstClear(0, 0xFFFFFFFF), 32);
    // The mask hides bits 32 to 40, so the clear bits 32 to 39 are passed over as well as the set
    // bit 40.
    EXPECT_EQ(bits.FindFirstClear(1, ~0x1FFu), 41);
    bits.SetBits(32, 32, 0xFFFFFFFF);
    EXPECT_EQ(bits.FindFirstClear(0, 0xFFFFFFFF), -1);  // only stored words count
}

TEST(RtlBitArray, SetBytesAndOr) {
    CBitArray a, b;
    const u8 bytes[] = {0x01, 0x00, 0x00, 0x00, 0x80};
    a.SetBytes(bytes, sizeof(bytes));
    ASSERT_EQ(a.Count(), 2u);
    EXPECT_EQ(a[0], 1u);
    EXPECT_EQ(a[1], 0x80u);
    const u8 zeros[8] = {};
    b.SetBytes(zeros, sizeof(zeros));
    EXPECT_EQ(b.Count(), 0u);
    b.SetBit(100);
    b.SetBit(1);
    a.Or(b);
    ASSERT_EQ(a.Count(), 4u);
    EXPECT_EQ(a[0], 3u);
    EXPECT_EQ(a[1], 0x80u);
    EXPECT_EQ(a[3], 1u << 4);
    b.Or(a);
    EXPECT_EQ(b.FindFirstSet(0), 0);
}

TEST(RtlBitArrayDeathTest, ValueWiderThanField) {
    CBitArray bits;
    EXPECT_FATAL(bits.SetBits(0, 3, 8), "(count == 8 * sizeof(value)) || !(value >> count)");
}

TEST(RtlPool, ChunksGrowAndBlocksAreReused) {
    CPool pool;
    std::set<void*> blocks;
    void* first = pool.Alloc(16, "TestBlock");
    EXPECT_EQ(pool.LastChunkBlocks(), 16u);  // 256 / 16
    blocks.insert(first);
    for (int i = 1; i < 16; ++i) {
        void* block = pool.Alloc(16, "TestBlock");
        EXPECT_LT(block, first);  // the highest block comes first
        blocks.insert(block);
    }
    EXPECT_EQ(blocks.size(), 16u);
    EXPECT_EQ(pool.LastChunkBlocks(), 16u);
    void* next = pool.Alloc(16, "TestBlock");
    EXPECT_EQ(pool.LastChunkBlocks(), 32u);
    EXPECT_FALSE(blocks.count(next));
    pool.Free(first);
    EXPECT_EQ(pool.Alloc(16, "TestBlock"), first);

    // Growth is capped at max(512, 32768 / blockBytes) blocks.
    CPool big;
    for (int i = 0; i < 20000; ++i)
        big.Alloc(8, "TestBlock");
    // Chunks double from 32 blocks, so the eighth is the first of 4096, and 8160 blocks are handed
    // out by its end. Uncapped, 20000 blocks would reach a chunk of 16384.
    EXPECT_EQ(big.LastChunkBlocks(), 4096u);
    big.FreeAll("TestBlock");
    EXPECT_EQ(big.LastChunkBlocks(), 0u);
    big.Alloc(8, "TestBlock");
    EXPECT_EQ(big.LastChunkBlocks(), 32u);
}
