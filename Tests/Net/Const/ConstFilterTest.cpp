/*
 * Loads word lists into the chat filter and checks which characters it replaces with dashes.
 * BuildList turns readable words into the bytes that ConstFilterLoad takes, and the fixture loads
 * one such list before each of its tests. The loaded tree is state inside the filter, not in the
 * fixture, so it lasts until another list is accepted. The refusal test depends on that, and the
 * empty list's test loads its own list for the same reason.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Net/Const/ConstFilter.h"

namespace {

// One action per level, with actions[0] for level 1; 0 means the word does not count at that
// level. As the table shows, 1 masks anywhere, 2 also when the letters are spaced out, 3 only at a
// word's start and 4 only as a whole word.
struct Word {
    std::u16string text;
    u8 actions[FILTER_LEVELS];
};

// Builds the wire form of a word tree: each node's children are laid out
// together, sorted, breadth first, the root's children first.
struct TrieNode {
    // Stays all 0 on a node that is only a prefix of longer words.
    u8 actions[FILTER_LEVELS] = {};
    // The map keeps siblings in ascending order, which the loader demands.
    std::map<wchar, std::unique_ptr<TrieNode>> children;
};

// The list is a header with the node count and the root's child count, then a record per node:
// character, first child's index, child count and three actions, the 16-bit values low byte first.
// "ab" and "c" give nodes a, c, b, where a has first child 2 and count 1.
std::vector<u8> BuildList(const std::vector<Word>& words) {
    TrieNode root;
    for (const Word& word : words) {
        TrieNode* node = &root;
        for (wchar ch : word.text) {
            std::unique_ptr<TrieNode>& child = node->children[ch];
            if (!child)
                child = std::make_unique<TrieNode>();
            node = child.get();
        }
        // Only the last node of a word gets its actions; a repeated word takes those of its last
        // entry.
        std::copy(word.actions, word.actions + FILTER_LEVELS, node->actions);
    }
    std::vector<std::pair<wchar, TrieNode*>> order;
    for (auto& [ch, child] : root.children)
        order.push_back({ch, child.get()});
    std::vector<u16> firstChild(order.size());
    // The vector grows while it is walked, so it is indexed: push_back may move its storage and
    // would invalidate iterators. A node's children start at the size before they are added.
    for (size_t i = 0; i < order.size(); ++i) {
        firstChild[i] = (u16)order.size();
        for (auto& [ch, child] : order[i].second->children)
            order.push_back({ch, child.get()});
        firstChild.resize(order.size());
    }
    std::vector<u8> out = {(u8)order.size(), (u8)(order.size() >> 8), (u8)root.children.size(),
                           (u8)(root.children.size() >> 8)};
    for (size_t i = 0; i < order.size(); ++i) {
        const u16 count = (u16)order[i].second->children.size();
        // For a childless node the noted index is just where the next children would go, possibly
        // past the end, so 0 is written.
        const u16 first = count ? firstChild[i] : 0;
        const u8 rec[FILTER_REC_BYTES] = {(u8)order[i].first, (u8)(order[i].first >> 8), (u8)first, (u8)(first >> 8),
                                          (u8)count, (u8)(count >> 8), order[i].second->actions[0],
                                          order[i].second->actions[1], order[i].second->actions[2]};
        out.insert(out.end(), rec, rec + FILTER_REC_BYTES);
    }
    return out;
}

class ConstFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // "bad" and "badder" share a path, to test the longest match and the fall back to a
        // shorter one; each action from 1 to 4 has at least one word.
        const std::vector<Word> words = {
            {u"bad", {1, 1, 1}},
            {u"badder", {0, 1, 1}},  // only from level 2 on
            {u"spam", {2, 2, 2}},
            {u"ham", {3, 3, 3}},
            {u"eel", {4, 4, 4}},
            {u"x", {1, 1, 1}},
            {u"\u3042\u304B", {1, 1, 1}},  // hiragana a-ka
            // The terminator starts a slot too, so 16 characters is the
            // longest word the ring of 17 resolves.
            {u"abcdefghijklmnop", {1, 1, 1}},
            {u"0123456789abcdefg", {1, 1, 1}},
        };
        const std::vector<u8> list = BuildList(words);
        // A fatal failure here keeps the test body from running on a tree left by an earlier test.
        ASSERT_TRUE(ConstFilterLoad(list.data(), (u32)list.size()));
    }
};

TEST_F(ConstFilterTest, Table) {
    // Levels 1 to 3 filter, and 0 and 4 lie just outside. In "s p a m" the spaces stay, while the
    // dots of "s.p.a.m" are masked with the letters. "baddez" at level 2 follows "badder" up to
    // the z, then falls back to "bad" and leaves "dez".
    struct Case {
        const char* name;
        std::u16string text;
        unsigned level;
        std::u16string expect;
    } cases[] = {
        {"level 0 leaves text", u"bad spam", 0, u"bad spam"},
        {"level 4 leaves text", u"bad spam", 4, u"bad spam"},
        {"plain word", u"so bad!", 1, u"so ---!"},
        {"inside a word, action 1", u"abadb", 1, u"a---b"},
        {"spaced, action 2", u"s p a m", 1, u"- - - -"},
        {"spaced, action 1 not masked", u"b a d", 1, u"b a d"},
        {"punctuation counts as space", u"s.p.a.m", 1, u"-------"},
        {"upper case", u"BAD", 1, u"---"},
        {"full width", u"\uFF42\uFF21\uFF44", 1, u"---"},
        {"katakana matches hiragana", u"\u30A2\u30AB", 1, u"--"},
        {"half-width katakana", u"\uFF71\uFF76", 1, u"--"},
        {"longest reached match", u"badder", 2, u"------"},
        {"longer word not at this level", u"badder", 1, u"---der"},
        {"shorter match when longer breaks off", u"baddez", 2, u"---dez"},
        {"action 3 at word start", u"a ham", 1, u"a ---"},
        {"action 3 inside a word", u"shame", 1, u"shame"},
        {"action 4 whole word", u"eel.", 1, u"---."},
        {"action 4 followed by letter", u"eels", 1, u"eels"},
        {"single character", u"a x b", 1, u"a - b"},
        {"only spaces and punctuation", u"  ,.!? ", 3, u"  ,.!? "},
        {"empty", u"", 1, u""},
        {"longest match the ring holds", u"abcdefghijklmnop", 1, u"----------------"},
        {"ring overrun drops the match", u"0123456789abcdefg", 1, u"0123456789abcdefg"},
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        // Masks in place and takes no length, so it works on a copy that ends with the string's
        // terminator.
        ConstFilterChatApply(text.data(), c.level);
        EXPECT_EQ(text, c.expect) << c.name;
    }
}

TEST_F(ConstFilterTest, MalformedListsAreRefusedAndTheTreeStays) {
    // Holds no "bad", so if a damaged copy of it were accepted, the text below would come out
    // unmasked.
    const std::vector<u8> good = BuildList({{u"ab", {1, 1, 1}}, {u"c", {1, 1, 1}}});
    auto with = [&](size_t at, u8 value) {
        std::vector<u8> list = good;
        list[at] = value;
        return list;
    };
    // Nodes: 0 'a', 1 'c', 2 'b'.
    const size_t node0 = FILTER_LIST_HEADER_BYTES, node1 = node0 + FILTER_REC_BYTES;
    // Most cases change one byte of the good list. Offset 2 claims 4 root children among 3 nodes;
    // a child count of 3 or 2 from index 2 ends at 5 or 4, also past 3. The second root becomes
    // another 'a', so equal siblings are refused as well as descending ones.
    struct Case {
        const char* name;
        std::vector<u8> list;
    } cases[] = {
        {"header cut", {3, 0}},
        {"size too short", std::vector<u8>(good.begin(), good.end() - 1)},
        {"size too long", [&] { auto l = good; l.push_back(0); return l; }()},
        {"node count above the cap", {0xFF, 0xFF, 0, 0}},
        {"root range outside", with(2, 4)},
        {"child range outside", with(node0 + 4, 3)},
        {"child count outside", with(node0 + 4, 2)},
        {"unsorted root", with(node1, 'a')},
        {"node character 0", with(node0, 0)},
        {"unknown action", with(node1 + 8, FILTER_ACTIONS)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ConstFilterLoad(c.list.data(), (u32)c.list.size())) << c.name;
        std::u16string text = u"so bad";
        // The fixture's tree must still mask after each refusal, not just after the last.
        ConstFilterChatApply(text.data(), 1);
        EXPECT_EQ(text, u"so ---") << c.name;
    }
    EXPECT_FALSE(ConstFilterLoad(nullptr, 12));
}

// A header of zeros, no nodes and no roots, is a valid list. It replaces any tree left by the
// tests before, so "bad" passes even at level 3.
TEST(ConstFilter, EmptyListMasksNothing) {
    const u8 empty[FILTER_LIST_HEADER_BYTES] = {};
    ASSERT_TRUE(ConstFilterLoad(empty, sizeof(empty)));
    std::u16string text = u"bad";
    ConstFilterChatApply(text.data(), 3);
    EXPECT_EQ(text, u"bad");
}

}  // namespace
