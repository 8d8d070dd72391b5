/*
 * Checks an intrusive hash table that links nodes owned by the tests instead of copying them. The
 * node types below differ in their key class, which supplies the hash and the comparison, and each
 * embeds the link that the table threads through it. A table keeps two orders at once: slots for
 * lookups and one full list in insertion order for walks. The tests drive growth, relinking,
 * removal and teardown, and then compare a long random run with standard containers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "Base/Rtl/Rtl.h"
#include "RtlTestFatal.h"

namespace {

// The node derives from its key class, so the table reads the key from the node itself. The link
// has one part for the full list and one for the slot, and both must be free again once the node
// leaves the table.
struct ValNode : THashKeyVal<u32> {
    explicit ValNode(u32 key) : THashKeyVal<u32>(key) {}
    THashLink<ValNode> link;
};
using ValHash = HASH_DECLARE(ValNode, THashKeyVal<u32>, link);

// A key class of the test's own: the key is the hash, so slots are chosen by hand.
struct RawNode {
    explicit RawNode(u32 k) : key(k) {}
    u32 key;
    THashLink<RawNode> link;
};
struct RawKey {
    using Key = u32;
    // Identity hash: the low bits of the key pick the slot, so with 8 slots the keys 0, 8 and 16
    // all meet in slot 0.
    static u32 Hash(u32 key) { return key; }
    static u32 NodeHash(const RawNode* node) { return node->key; }
    static bool Equal(const RawNode* node, u32 key) { return node->key == key; }
};
using RawHash = HASH_DECLARE(RawNode, RawKey, link);

struct NameNode : CHashKeyStrPtrI {
    explicit NameNode(const wchar* name) : CHashKeyStrPtrI(name) {}
    THashLink<NameNode> link;
};
using NameHash = HASH_DECLARE(NameNode, CHashKeyStrPtrI, link);

struct PairNode : CHashKey8 {
    PairNode(u32 a, u32 b) : CHashKey8(a, b) {}
    THashLink<PairNode> link;
};
using PairHash = HASH_DECLARE(PairNode, CHashKey8, link);

// Walks the full list, which runs across slots. N appears only in the return type and body, so
// callers have to name both template arguments.
template <class H, class N>
std::vector<N*> FullList(const H& hash) {
    std::vector<N*> nodes;
    for (N* node = hash.Head(); node; node = hash.Next(node))
        nodes.push_back(node);
    return nodes;
}

}  // namespace

TEST(RtlHash, HashDwordIsFixed) {
    // The compressor shares the table: its values must never change.
    EXPECT_EQ(HashDword(0), 0x9B71C8FFu);
    EXPECT_EQ(HashDword(1), 0xE2258644u);
    EXPECT_EQ(HashDword(0x12345678), 0x858E4741u);
    EXPECT_EQ(HashDword(0xFFFFFFFF), 0x4AA6137Du);

    // Sequential keys spread over the slots.
    std::vector<u32> slots(1024);
    // 65536 keys over 1024 slots average 64 per slot. The bounds allow less than twice that and
    // more than a quarter of it.
    for (u32 key = 0; key < 65536; ++key)
        ++slots[HashDword(key) & 1023];
    EXPECT_LT(*std::max_element(slots.begin(), slots.end()), 128u);
    EXPECT_GT(*std::min_element(slots.begin(), slots.end()), 16u);
}

TEST(RtlHash, FifthNodeInOneSlotDoublesTheSlots) {
    RawHash hash;
    EXPECT_EQ(hash.SlotCount(), 8u);
    std::vector<std::unique_ptr<RawNode>> nodes;
    for (u32 i = 0; i < 4; ++i) {
        nodes.push_back(std::make_unique<RawNode>(i * 8));  // all in slot 0 of 8
        hash.Add(nodes.back().get());
    }
    EXPECT_EQ(hash.SlotCount(), 8u);
    // Key 32 is the fifth in slot 0. With 16 slots, 0, 16 and 32 stay in slot 0 while 8 and 24
    // must move to slot 8, or the lookups below would miss them.
    nodes.push_back(std::make_unique<RawNode>(32));
    hash.Add(nodes.back().get());
    EXPECT_EQ(hash.SlotCount(), 16u);
    for (auto& node : nodes)
        EXPECT_EQ(hash.Find(node->key), node.get());
    // 40 & 15 is 8, a slot that holds 8 and 24, so the miss comes from comparing keys and not from
    // an empty slot.
    EXPECT_EQ(hash.Find(40), nullptr);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((FullList<RawHash, RawNode>(hash).size()), 5u);
}

TEST(RtlHash, GrowsNoFurtherThan1024Slots) {
    RawHash hash;
    std::vector<std::unique_ptr<RawNode>> nodes;
    // Multiples of 2048 share slot 0 at every size up to 2048.
    for (u32 i = 0; i < 40; ++i) {
        nodes.push_back(std::make_unique<RawNode>(i * 2048));
        hash.Add(nodes.back().get());
    }
    // Doubling never separates these keys, so slot 0 stays overfull and only the upper limit stops
    // the growth.
    EXPECT_EQ(hash.SlotCount(), 1024u);
    for (auto& node : nodes)
        EXPECT_EQ(hash.Find(node->key), node.get());

    // Owners may set more slots; insertion then leaves them as they are.
    hash.SetSlotCount(2048);
    // These keys all fall in slot 7 of 2048. Ten of them are more than the four a slot took before
    // doubling above.
    for (u32 i = 0; i < 10; ++i) {
        nodes.push_back(std::make_unique<RawNode>(i * 4096 + 7));
        hash.Add(nodes.back().get());
    }
    EXPECT_EQ(hash.SlotCount(), 2048u);
    hash.SetSlotCount(65536);
    EXPECT_EQ(hash.SlotCount(), 65536u);
    for (auto& node : nodes)
        EXPECT_EQ(hash.Find(node->key), node.get());
    // Relinking keeps the full list in insertion order.
    std::vector<RawNode*> order = FullList<RawHash, RawNode>(hash);
    ASSERT_EQ(order.size(), nodes.size());
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], nodes[i].get());
}

TEST(RtlHashDeathTest, SlotCountMustBePowerOfTwo) {
    RawHash hash;
    // 24 & 23 is 16, not zero, so 24 is no power of two. 1 & 0 is zero, so a count of 1 needs the
    // separate lower bound.
    EXPECT_FATAL(hash.SetSlotCount(24), "!(count & (count - 1))");
    EXPECT_FATAL(hash.SetSlotCount(1), "count >= 2");
    // A declared table already has its 8 slots after construction, so setting it up a second time
    // is fatal.
    EXPECT_FATAL(hash.Initialize(0, 0, 0), "!m_slotListArray.Count()");
}

TEST(RtlHash, DestroyingTheTableUnlinksItsNodes) {
    // The nodes are declared outside the inner scope so that they outlive the table and their
    // links can be inspected afterwards.
    ValNode a(1), b(2);
    {
        ValHash hash;
        hash.Add(&a);
        hash.Add(&b);
    }
    EXPECT_FALSE(a.link.m_fullLink.IsLinked());
    EXPECT_FALSE(a.link.m_slotLink.IsLinked());
    EXPECT_FALSE(b.link.m_slotLink.IsLinked());
}

TEST(RtlHash, NamesMatchWithoutAsciiCase) {
    NameNode alpha(u"Alpha"), beta(u"beta"), umlaut(u"\u00e4rger");
    NameHash hash;
    hash.Add(&alpha);
    hash.Add(&beta);
    hash.Add(&umlaut);
    // The hash has to fold case just as the comparison does; otherwise "ALPHA" could be looked up
    // in a different slot from "Alpha".
    EXPECT_EQ(hash.GetHash(&alpha), StrHashI(u"ALPHA"));
    EXPECT_EQ(hash.Find(u"alpha"), &alpha);
    EXPECT_EQ(hash.Find(u"BETA"), &beta);
    EXPECT_EQ(hash.Find(u"\u00e4rger"), &umlaut);
    EXPECT_EQ(hash.Find(u"\u00c4rger"), nullptr);  // only ASCII letters fold
    EXPECT_EQ(hash.Find(u"alph"), nullptr);
    hash.Remove(&alpha);
    EXPECT_EQ(hash.Find(u"alpha"), nullptr);
    EXPECT_EQ(hash.Head(), &beta);
}

// Random adds, removals, lookups and walks, against std::unordered_map and an
// insertion-order vector.
TEST(RtlHash, MatchesStdUnorderedMap) {
    // A fixed seed makes the sequence repeat, so the op number in a failure message leads back to
    // the same step.
    std::mt19937 rng(20261213);
    ValHash hash;
    std::unordered_map<u32, std::unique_ptr<ValNode>> reference;
    std::vector<u32> order;
    for (int op = 0; op < 20000; ++op) {
        u32 key = rng() % 3000;
        switch (rng() % 4) {
            case 0:
            case 1:
                // Adding only absent keys keeps one node per key, which lets Find have a single
                // right answer.
                if (!reference.count(key)) {
                    auto node = std::make_unique<ValNode>(key);
                    hash.Add(node.get());
                    // Moving the unique_ptr leaves the node at its address, so the pointer the
                    // table has linked stays good.
                    reference[key] = std::move(node);
                    order.push_back(key);
                }
                break;
            case 2: {
                auto it = reference.find(key);
                if (it != reference.end()) {
                    // The node leaves the table first, because erasing the map entry destroys it.
                    hash.Remove(it->second.get());
                    reference.erase(it);
                    order.erase(std::find(order.begin(), order.end(), key));
                }
                break;
            }
            default: {
                auto it = reference.find(key);
                ValNode* found = hash.Find(key);
                ASSERT_EQ(found, it == reference.end() ? nullptr : it->second.get()) << "op " << op;
                break;
            }
        }
        if (op % 1000 == 999) {
            std::vector<u32> walked;
            for (ValNode* node = hash.Head(); node; node = hash.Next(node))
                walked.push_back(node->GetValue());
            ASSERT_EQ(walked, order) << "op " << op;
        }
    }
    // Half the operations try to add and a quarter to remove, so the count settles near two thirds
    // of 3000, enough to reach the slot limit.
    EXPECT_GT(reference.size(), 1000u);
    EXPECT_EQ(hash.SlotCount(), 1024u);
}

// Grid squares by their two coordinates: swapped or negative coordinates
// are other keys, and each finds its own node.
TEST(RtlHash, TwoWordKeysFindTheirOwnNodes) {
    PairHash hash;
    std::vector<std::unique_ptr<PairNode>> nodes;
    for (i32 y = -4; y <= 4; ++y)
        for (i32 x = -4; x <= 4; ++x) {
            // Negative coordinates wrap: -4 is stored as 0xFFFFFFFC.
            nodes.push_back(std::make_unique<PairNode>((u32)x, (u32)y));
            hash.Add(nodes.back().get());
        }
    for (const auto& node : nodes) {
        EXPECT_EQ(HashTableFind8(hash, node->GetKey8()), node.get());
        EXPECT_EQ(hash.GetHash(node.get()), HashKey8(node->GetKey8()));
    }
    // 0xFFFFFFFB is -5, one step outside the grid, and 0x80000000 differs from the stored 0 in its
    // top bit alone.
    const u32 missing[][2] = {{5, 0}, {0, 0xFFFFFFFB}, {0x80000000, 0}};
    for (const auto& key : missing)
        EXPECT_EQ(HashTableFind8(hash, key), nullptr);
    // Both words count: keys that differ in one word only hash apart.
    const u32 a[2] = {1, 2}, b[2] = {2, 1}, c[2] = {1, 3};
    EXPECT_NE(HashKey8(a), HashKey8(b));
    EXPECT_NE(HashKey8(a), HashKey8(c));
    for (const auto& node : nodes)
        hash.Remove(node.get());
}
