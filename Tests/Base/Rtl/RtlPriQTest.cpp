/*
 * Checks an intrusive binary heap: the queue refers to Items owned by the caller and reaches their
 * CPriority through the member pointer given to its constructor. The link records the element's
 * index, which changes as the heap is reordered. Priorities are 32-bit times in circular order,
 * not plain unsigned order. Queued elements must stay at their address, so the vectors are sized
 * before the first Insert. ExpectHeap checks the structure between changes and Drain the final
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Base/Rtl/RtlPriQ.h"

namespace {

struct Item {
    int id = 0;
    CPriority link;
};
using Queue = TPriQ<Item>;

// Every element's recorded index and the heap order hold.
void ExpectHeap(const Queue& q) {
    for (u32 i = 0; i < q.Count(); ++i) {
        EXPECT_EQ(q[i]->link.GetIndex(), i);
        EXPECT_TRUE(q[i]->link.IsLinked());
        // The root has no parent; for i == 0 the unsigned (i - 1) / 2 would be 0x7FFFFFFF. Asking
        // that the child is not before its parent lets equal priorities stand in either position.
        if (i) {
            EXPECT_FALSE(CPriority::IsBefore(q[i]->link.GetPriority(), q[(i - 1) / 2]->link.GetPriority()));
        }
    }
}

// Empties the queue, relying on Dequeue to return null at the end. The priority is read after the
// element is unlinked, so removal must leave it in place.
std::vector<u32> Drain(Queue& q) {
    std::vector<u32> out;
    while (Item* item = q.Dequeue()) {
        EXPECT_FALSE(item->link.IsLinked());
        out.push_back(item->link.GetPriority());
    }
    return out;
}

TEST(RtlPriQ, OrdersTimesAcrossThe32BitWrap) {
    // Times shortly before and after the wrap: 0xFFFFFFF0 comes before 0x10.
    const u32 times[] = {0x10, 0xFFFFFFF0, 0x0, 0xFFFFFFFF, 0x7, 0xFFFFFF00, 0x100, 0xFFFFFFF8};
    std::vector<Item> items(arrsize(times));
    Queue q(&Item::link);
    for (std::size_t i = 0; i < items.size(); ++i) {
        q.SetPriority(&items[i], times[i]);
        q.Insert(&items[i]);
        ExpectHeap(q);
    }
    // The times lie within 0x200 of each other across the wrap. Plain unsigned order would have
    // put 0x0 first.
    EXPECT_EQ(Drain(q), (std::vector<u32>{0xFFFFFF00, 0xFFFFFFF0, 0xFFFFFFF8, 0xFFFFFFFF, 0x0, 0x7, 0x10, 0x100}));
}

TEST(RtlPriQ, RandomInsertRemoveReprioritiseMatchesSortedOrder) {
    // Deterministic generator; the base sits just below the wrap.
    u32 seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    // Offsets reach 0xFFFF, so priorities run from 0xFFFF8000 past zero up to 0x7FFF.
    const u32 base = 0xFFFF8000;
    std::vector<Item> items(300);
    Queue q(&Item::link);
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].id = (int)i;
        q.SetPriority(&items[i], base + next() % 0x10000);
        q.Insert(&items[i]);
    }
    ExpectHeap(q);
    for (int round = 0; round < 200; ++round) {
        Item& item = items[next() % items.size()];
        switch (next() % 3) {
            case 0:
                // The item may already be out of the queue, so Remove has to accept an unlinked
                // element.
                q.Remove(&item);
                break;
            case 1:
                q.SetPriority(&item, base + next() % 0x10000);
                break;
            default:
                // Inserting a linked element is fatal, as MisuseIsFatal shows.
                if (!item.link.IsLinked())
                    q.Insert(&item);
        }
        ExpectHeap(q);
    }
    // Subtracting base turns circular order into plain order for std::sort: 0xFFFFFFF0 becomes
    // 0x7FF0 and 0x10 becomes 0x8010. Adding base again wraps back to the real priorities.
    std::vector<u32> expected;
    for (Item& item : items)
        if (item.link.IsLinked())
            expected.push_back(item.link.GetPriority() - base);
    std::sort(expected.begin(), expected.end());
    for (u32& v : expected)
        v += base;
    EXPECT_EQ(Drain(q), expected);
}

TEST(RtlPriQ, SetPriorityOnUnqueuedElementOnlyStoresIt) {
    Item a;
    Queue q(&Item::link);
    q.SetPriority(&a, 42);
    EXPECT_FALSE(a.link.IsLinked());
    EXPECT_EQ(q.Count(), 0u);
    EXPECT_EQ(a.link.GetPriority(), 42u);
}

TEST(RtlPriQ, DestroyingElementOrQueueUnlinks) {
    // Declared before the queue so that it outlives it, while gone is destroyed first, still
    // queued.
    Item kept;
    {
        Queue q(&Item::link);
        {
            Item gone;
            q.SetPriority(&gone, 1);
            q.Insert(&gone);
            q.SetPriority(&kept, 2);
            q.Insert(&kept);
        }
        // With priority 1 gone was the root; its destructor must take it out and move kept from
        // index 1 to 0.
        EXPECT_EQ(q.Count(), 1u);
        EXPECT_EQ(q.Root(), &kept);
        EXPECT_EQ(kept.link.GetIndex(), 0u);
    }
    // The queue went first: the element is unlinked, not freed.
    EXPECT_FALSE(kept.link.IsLinked());
    EXPECT_EQ(kept.link.GetIndex(), 0u);
}

TEST(RtlPriQDeathTest, MisuseIsFatal) {
    // The pattern is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(
        {
            Item a;
            Queue q(&Item::link);
            q.Insert(&a);
            q.Insert(&a);
        },
        "!priority->IsLinked\\(\\)");
    // Without a member pointer the queue cannot find the link inside an element, so Insert has to
    // stop.
    EXPECT_DEATH(
        {
            Item a;
            Queue q;
            q.Insert(&a);
        },
        "m_linkOffset != LINK_OFFSET_UNINIT");
}

}  // namespace
