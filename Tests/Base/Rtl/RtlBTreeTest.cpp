/*
 * Tests the B-tree by checking its shape as well as its answers. Height goes through the nodes and
 * checks sizes, order and equal leaf depth, while Walk reads the keys through an iterator,
 * greatest first. The tests split a root, find by a bare key, remove down to an empty tree and
 * refuse changes under a live iterator, and the last one runs random operations against
 * std::multiset.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>
#include <vector>

#include "Base/Rtl/Rtl.h"
#include "RtlTestFatal.h"

namespace {

struct Element {
    u32 key;
    u32 check;  // key * 7, to see that the whole element was copied
};

int CompareElements(const void* a, const void* b, void*) {
    u32 ka = ((const Element*)a)->key;
    u32 kb = ((const Element*)b)->key;
    return ka < kb ? -1 : ka > kb ? 1 : 0;
}

// Compares a bare key with an element; userData counts the calls.
int CompareKey(const void* key, const void* element, void* userData) {
    ++*(int*)userData;
    // The key is a bare u32 here, so it may not be read as an Element.
    u32 k = *(const u32*)key;
    u32 e = ((const Element*)element)->key;
    return k < e ? -1 : k > e ? 1 : 0;
}

Element Make(u32 key) {
    return {key, key * 7};
}

// Callers change the tree after a walk, which relies on the iterator no longer being attached once
// this returns.
std::vector<u32> Walk(BTree* tree) {
    std::vector<u32> keys;
    BTree::CIterator it;
    for (void* e = it.Start(tree); e; e = it.Step())
        keys.push_back(((Element*)e)->key);
    return keys;
}

// Checks the node sizes, the equal depth of the leaves and the order; returns the depth.
int CheckNode(const BTree::Node* node, bool root, const u32* low, const u32* high, int depth, int* leafDepth) {
    EXPECT_LE(node->count, BTree::MAX_ELEMENTS);
    // The root may hold fewer than the minimum, but a root without elements must not exist.
    EXPECT_GE(node->count, root ? 1u : (u32)BTree::MIN_ELEMENTS);
    for (u32 i = 0; i < node->count; ++i) {
        const Element* e = (const Element*)node->element[i];
        EXPECT_EQ(e->check, e->key * 7);
        // Bounds are inclusive because equal keys may lie on both sides of the element that
        // separates two nodes.
        if (low) {
            EXPECT_GE(e->key, *low);
        }
        if (high) {
            EXPECT_LE(e->key, *high);
        }
        if (i) {
            EXPECT_LE(((const Element*)node->element[i - 1])->key, e->key);
        }
    }
    // The first child slot decides, and all count + 1 slots must agree with it: an inner node has
    // one child more than it has elements.
    bool leaf = !node->child[0];
    for (u32 i = 0; i <= node->count; ++i)
        EXPECT_EQ(!node->child[i], leaf);
    if (leaf) {
        if (*leafDepth < 0)
            *leafDepth = depth;
        EXPECT_EQ(depth, *leafDepth);
        return depth;
    }
    for (u32 i = 0; i <= node->count; ++i) {
        // Child i lies between elements i - 1 and i; the outermost children take over the bounds
        // of this node.
        const u32* lo = i ? &((const Element*)node->element[i - 1])->key : low;
        const u32* hi = i < node->count ? &((const Element*)node->element[i])->key : high;
        CheckNode(node->child[i], false, lo, hi, depth + 1, leafDepth);
    }
    return *leafDepth;
}

// Returns 0 for an empty tree and 1 for a lone root. Some tests call it just for the checks
// CheckNode makes.
int Height(const BTree& tree) {
    int leafDepth = -1;
    return tree.Root() ? CheckNode(tree.Root(), true, nullptr, nullptr, 1, &leafDepth) : 0;
}

}  // namespace

TEST(RtlBTree, SeventeenthElementSplitsTheRoot) {
    BTree tree(CompareElements, sizeof(Element));
    for (u32 key = 1; key <= 16; ++key) {
        Element e = Make(key * 10);
        tree.Insert(&e);
    }
    EXPECT_EQ(Height(tree), 1);
    EXPECT_EQ(tree.Root()->count, 16u);
    Element e = Make(85);
    tree.Insert(&e);
    EXPECT_EQ(Height(tree), 2);
    ASSERT_EQ(tree.Root()->count, 1u);
    EXPECT_EQ(((Element*)tree.Root()->element[0])->key, 85u);  // the 9th of the 17
    EXPECT_EQ(tree.Root()->child[0]->count, 8u);
    EXPECT_EQ(tree.Root()->child[1]->count, 8u);
}

TEST(RtlBTree, FindWithPartialKeyAndRemove) {
    BTree tree(CompareElements, sizeof(Element));
    u32 key = 5;
    int calls = 0;
    EXPECT_EQ(tree.Find(&key, CompareKey, &calls), nullptr);
    tree.Remove(&key);  // empty tree: nothing happens
    std::vector<void*> stored;
    for (u32 k = 0; k < 200; ++k) {
        Element e = Make(k);
        stored.push_back(tree.Insert(&e));
    }
    key = 123;
    Element* found = (Element*)tree.Find(&key, CompareKey, &calls);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, stored[123]);  // the stored copy stays where it was put
    EXPECT_EQ(found->check, 123u * 7);
    EXPECT_GT(calls, 0);
    key = 1000;
    EXPECT_EQ(tree.Find(&key, CompareKey, &calls), nullptr);

    Element absent = Make(1000);
    tree.Remove(&absent);
    EXPECT_EQ(Walk(&tree).size(), 200u);
    for (u32 k = 0; k < 200; ++k) {
        Element e = Make(k);
        tree.Remove(&e);
        Height(tree);
    }
    EXPECT_EQ(tree.Root(), nullptr);
}

TEST(RtlBTree, IteratorWalksFromTheGreatest) {
    BTree tree(CompareElements, sizeof(Element));
    EXPECT_TRUE(Walk(&tree).empty());
    std::vector<u32> expected;
    for (u32 k = 0; k < 1000; ++k) {
        // 37 shares no factor with 1000, so each key from 0 to 999 comes once, out of order: 0,
        // 37, 74 up to 999, then 36.
        Element e = Make((k * 37) % 1000);
        tree.Insert(&e);
    }
    for (u32 k = 1000; k-- > 0;)
        expected.push_back(k);
    EXPECT_EQ(Walk(&tree), expected);

    // A detached iterator lets the tree change again.
    BTree::CIterator it;
    EXPECT_EQ(((Element*)it.Start(&tree))->key, 999u);
    it.Detach();
    Element e = Make(5000);
    tree.Insert(&e);
}

TEST(RtlBTreeDeathTest, NoChangeWhileIterating) {
    BTree tree(CompareElements, sizeof(Element));
    Element e = Make(1);
    tree.Insert(&e);
    tree.Insert(&e);
    BTree::CIterator it;
    it.Start(&tree);
    EXPECT_FATAL(tree.Insert(&e), "!m_iterators");
    EXPECT_FATAL(tree.Remove(&e), "!m_iterators");
}

// Random inserts (with duplicates), removals, lookups and walks against std::multiset.
TEST(RtlBTree, MatchesStdMultiset) {
    std::mt19937 rng(1102);
    BTree tree(CompareElements, sizeof(Element));
    std::multiset<u32> reference;
    for (int op = 0; op < 30000; ++op) {
        // Phases that grow and shrink the tree, so merges and borrows run at every height.
        bool growing = (op / 5000) % 2 == 0;
        u32 key = rng() % 4000;
        u32 action = rng() % 10;
        // While growing, 6 of 10 actions insert and 2 remove; while shrinking, 3 insert and 5
        // remove. The last 2 look keys up in both phases.
        if (action < (growing ? 6u : 3u)) {
            Element e = Make(key);
            tree.Insert(&e);
            reference.insert(key);
        } else if (action < 8) {
            Element e = Make(key);
            tree.Remove(&e);
            // One Remove takes out one of several equal elements, so the reference erases through
            // an iterator; erase(key) would drop them all.
            auto it = reference.find(key);
            if (it != reference.end())
                reference.erase(it);
        } else {
            int calls = 0;
            Element* found = (Element*)tree.Find(&key, CompareKey, &calls);
            ASSERT_EQ(found != nullptr, reference.count(key) != 0) << "op " << op;
            if (found) {
                ASSERT_EQ(found->key, key);
            }
            Element probe = Make(key);
            auto atLeast = reference.lower_bound(key);
            auto* got = (Element*)tree.FindAtLeast(&probe);
            // Keys are widened to i64 so that -1, for nothing found, cannot equal a key.
            ASSERT_EQ(got ? (i64)got->key : -1, atLeast == reference.end() ? -1 : (i64)*atLeast) << "op " << op;
            // FindBelow is strict, so it must give the element just before the first one not less
            // than key, even if key itself is stored.
            got = (Element*)tree.FindBelow(&probe);
            ASSERT_EQ(got ? (i64)got->key : -1, atLeast == reference.begin() ? -1 : (i64)*std::prev(atLeast))
                << "op " << op;
        }
        if (op % 500 == 499) {
            Height(tree);
            std::vector<u32> expected(reference.rbegin(), reference.rend());
            ASSERT_EQ(Walk(&tree), expected) << "op " << op;
        }
    }
    tree.Clear();
    EXPECT_EQ(tree.Root(), nullptr);
}
