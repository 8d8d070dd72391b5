#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "Base/Rtl/RtlRandom.h"
#include "Base/Rtl/RtlTestFatal.h"
#include "Base/Services/Services.h"

TEST(SvcSpace, FreedBuffersComeBackLargestFirst) {
    CSpace space;
    void* a = space.Alloc(1000);
    space.Free(a);
    // Big enough: the same buffer, its recorded size unchanged.
    EXPECT_EQ(space.Alloc(500), a);
    EXPECT_EQ(space.BlockSize(a), 1000u);
    space.Free(a);

    // Too small: the block grows (and may move).
    void* b = space.Alloc(4000);
    EXPECT_EQ(space.BlockSize(b), 4000u);
    EXPECT_EQ(space.FreeCount(), 0u);
    std::memset(b, 0x5A, 4000);
    space.Free(b);

    // The largest free block is handed out first.
    void* small = space.Alloc(100);
    EXPECT_EQ(small, b);
    void* other = space.Alloc(200);
    EXPECT_NE(other, b);
    space.Free(other);
    space.Free(small);
    EXPECT_EQ(space.FreeCount(), 2u);
    EXPECT_EQ(space.Alloc(10), b);
    EXPECT_EQ(space.Alloc(10), other);
    space.Free(b);
    space.Free(other);

    // Above 64 KB: never kept, and never served from the free queue.
    void* big = space.Alloc(70000);
    EXPECT_EQ(space.BlockSize(big), 70000u);
    space.Free(big);
    EXPECT_EQ(space.BlockSize(big), 0u);
    EXPECT_EQ(space.FreeCount(), 2u);
    void* big2 = space.Alloc(70000);
    EXPECT_EQ(space.FreeCount(), 2u);
    space.Free(big2);

    // Exactly 64 KB is still kept.
    void* edge = space.Alloc(SPACE_KEEP_BYTES);
    EXPECT_EQ(space.FreeCount(), 1u);  // took the largest (4000) and grew it
    space.Free(edge);
    EXPECT_EQ(space.FreeCount(), 2u);
}

TEST(SvcSpace, GlobalSpaceZeroFillsAndServesThreads) {
    void* buffer = SpaceAlloc(3000, false);
    std::memset(buffer, 0xEE, 3000);
    SpaceFree(buffer);
    u8* zeroed = (u8*)SpaceAlloc(2000, true);
    for (u32 i = 0; i < 2000; ++i)
        ASSERT_EQ(zeroed[i], 0) << i;
    SpaceFree(zeroed);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            CRandom random;
            random.Seed(100 + t);
            for (int i = 0; i < 2000; ++i) {
                const u32 bytes = (u32)random.Range(1, 80000);
                u8* p = (u8*)SpaceAlloc(bytes, false);
                p[0] = p[bytes - 1] = (u8)t;
                SpaceFree(p);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
}

TEST(SvcSpaceDeathTest, UnknownBuffersAndZeroBytesAreFatal) {
    int local = 0;
    EXPECT_FATAL(SpaceFree(&local), "space");
    EXPECT_FATAL(SpaceAlloc(0, false), "bytes > 0");
}

TEST(SvcIdCache, InsertContainsAndGrowth) {
    CIdCache cache;
    EXPECT_FALSE(cache.Contains(5));
    cache.Init(3);
    EXPECT_EQ(cache.SlotCount(), 8u);
    EXPECT_TRUE(cache.Insert(5));
    EXPECT_FALSE(cache.Insert(5));
    EXPECT_FALSE(cache.Insert(0));  // 0 marks empty slots
    EXPECT_FALSE(cache.Contains(0));
    EXPECT_TRUE(cache.Contains(5));
    EXPECT_TRUE(cache.Insert(13));  // same start slot as 5: probes on
    EXPECT_TRUE(cache.Insert(7));   // wraps from the last slot
    EXPECT_TRUE(cache.Insert(15));  // wraps to slot 0
    EXPECT_TRUE(cache.Contains(13));
    EXPECT_TRUE(cache.Contains(15));
    EXPECT_FALSE(cache.Contains(21));
    EXPECT_EQ(cache.Count(), 4u);
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_FALSE(cache.Contains(5));

    // 6 new ids into an empty 8-slot set: 18 is not below 16, so it grows to 16.
    const u32 six[] = {1, 2, 3, 4, 5, 6};
    cache.AddMany(6, six);
    EXPECT_EQ(cache.SlotCount(), 16u);
    EXPECT_EQ(cache.Count(), 6u);

    // Below 2/3 load it inserts in place; duplicates count once.
    const u32 more[] = {6, 7, 8};
    cache.AddMany(3, more);
    EXPECT_EQ(cache.SlotCount(), 16u);
    EXPECT_EQ(cache.Count(), 8u);

    // A large batch keeps the old ids through the rebuild.
    std::vector<u32> many;
    for (u32 i = 0; i < 1000; ++i)
        many.push_back(i * 7919u + 1);
    cache.AddMany((u32)many.size(), many.data());
    EXPECT_EQ(cache.SlotCount(), 2048u);
    for (u32 id : many)
        ASSERT_TRUE(cache.Contains(id));
    for (u32 id : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
        EXPECT_TRUE(cache.Contains(id));
}

TEST(SvcIdCacheDeathTest, FullTableIsFatal) {
    EXPECT_FATAL(
        {
            CIdCache cache;
            cache.Init(1);
            cache.Insert(1);
            cache.Insert(2);
            cache.Insert(3);
        },
        "index != start");
}

TEST(SvcStrList, WalksTerminatedStringsOnly) {
    const wchar block[] = {u'a', u'b', 0, 0, u'c', 0, u'd', u'e'};
    const wchar* cursor = block;
    const void* end = block + arrsize(block);
    EXPECT_EQ(StrListNext(&cursor, end), block);
    EXPECT_EQ(cursor, block + 3);
    EXPECT_EQ(StrLen(StrListNext(&cursor, end)), 0u);
    EXPECT_EQ(StrListNext(&cursor, end), block + 4);
    EXPECT_EQ(StrListNext(&cursor, end), nullptr);  // "de" has no terminator
    EXPECT_EQ(cursor, block + 6);

    // A terminator whose second byte lies past end does not count.
    const wchar tail[] = {u'x', 0};
    cursor = tail;
    EXPECT_EQ(StrListNext(&cursor, (const u8*)(tail + 2) - 1), nullptr);
    EXPECT_EQ(StrListNext(&cursor, tail + 2), tail);

    const char narrow[] = {'h', 'i', 0, 'y', 'o'};
    const char* at = narrow;
    EXPECT_STREQ(StrListNextA(&at, narrow + sizeof(narrow)), "hi");
    EXPECT_EQ(StrListNextA(&at, narrow + sizeof(narrow)), nullptr);
    EXPECT_EQ(at, narrow + 3);

    const u32 words[] = {1, 2, 0xFFFFFFFF};
    u32 copy[3] = {};
    MemCopyWords(copy, words, 3);
    EXPECT_EQ(std::memcmp(copy, words, sizeof(words)), 0);
}
