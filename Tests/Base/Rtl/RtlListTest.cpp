/*
 * Checks an intrusive doubly linked list whose links live inside the nodes, so a list owns nothing
 * and linking copies nothing. Each list type is tied to one link member by its offset, which lets
 * a node sit in two lists at once. The tests compare node values after linking, moving and
 * unlinking, and walk the list in both directions to catch a half-updated neighbour. Misuse has to
 * end in a fatal error with a given text. The last test covers a ring of members that share one
 * owner pointer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Base/Rtl/Rtl.h"
#include "RtlTestFatal.h"

namespace {

// Two link members allow membership in two lists at once. One link member can be in only one list
// at a time.
struct Node {
    int value = 0;
    TLink<Node> link;
    TLink<Node> other;
};
using List = LIST_DECLARE(Node, link);
using OtherList = LIST_DECLARE(Node, other);

// Reads the list forwards and checks that the backward links agree.
std::vector<int> Values(const TList<Node>& list) {
    std::vector<int> forward, backward;
    for (Node* node = list.Head(); node; node = list.Next(node))
        forward.push_back(node->value);
    // Inserting at the front turns the walk from the tail back into forward order, so the two
    // vectors can be compared directly.
    for (Node* node = list.Tail(); node; node = list.Prev(node))
        backward.insert(backward.begin(), node->value);
    // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which a function
    // with a result can't do.
    EXPECT_EQ(forward, backward);
    return forward;
}

// Owns the nodes, numbered from 1 by value. The vector gets its size once and never grows, so the
// addresses held by the lists stay valid.
struct Nodes {
    explicit Nodes(int count) : nodes(count) {
        for (int i = 0; i < count; ++i)
            nodes[i].value = i + 1;
    }
    // 0 gives null, which lets the tables of cases below write "no node" as a plain number.
    Node* operator()(int value) { return value ? &nodes[value - 1] : nullptr; }
    std::vector<Node> nodes;
};

}  // namespace

TEST(RtlList, LinkPlacesAndMovesNodes) {
    Nodes n(5);
    List list;
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
    // With a null neighbour, BEFORE means the end and AFTER the start. The four calls give 1, then
    // 2 1, then 2 3 1, then 4 2 3 1.
    list.Link(n(1), LIST_LINK_BEFORE, nullptr);  // tail
    list.Link(n(2), LIST_LINK_AFTER, nullptr);   // head
    list.Link(n(3), LIST_LINK_AFTER, n(2));
    list.Link(n(4), LIST_LINK_BEFORE, n(2));
    EXPECT_EQ(Values(list), (std::vector<int>{4, 2, 3, 1}));

    // Linking a member again moves it.
    list.Link(n(4), LIST_LINK_BEFORE, nullptr);
    EXPECT_EQ(Values(list), (std::vector<int>{2, 3, 1, 4}));
    list.Link(n(1), LIST_LINK_AFTER, nullptr);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 4}));

    // ... also out of another list.
    List second;
    // Both lists use the same link member, so joining the second one has to take the node out of
    // the first and close the gap between 2 and 4.
    second.Link(n(3));
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(Values(second), (std::vector<int>{3}));
    EXPECT_EQ(n(3)->link.CalcLinkOffset(), LINK_OFFSET(Node, link));
}

TEST(RtlList, UnlinkNeedsNoList) {
    Nodes n(3);
    List list;
    for (int i = 1; i <= 3; ++i)
        list.Link(n(i));
    // The link reaches its neighbours by itself, so no list object is needed to take a node out.
    n(2)->link.Unlink();
    EXPECT_FALSE(n(2)->link.IsLinked());
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));
    n(2)->link.Unlink();  // already unlinked: nothing changes
    list.Unlink(n(3));
    list.Unlink(n(1));
    EXPECT_EQ(list.Head(), nullptr);
    {
        // Linked between 1 and 2 and destroyed at the closing brace. Its link has to join the two
        // neighbours, or the list would keep a pointer to a dead node.
        Node temp;
        list.Link(n(1));
        list.Link(&temp);
        list.Link(n(2));
    }  // a node that dies leaves its list
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2}));
}

TEST(RtlList, UnlinkAllAndDestructionLeaveNodesUnlinked) {
    Nodes n(3);
    {
        List list;
        for (int i = 1; i <= 3; ++i)
            list.Link(n(i));
        // This only clears links. The nodes still belong to the vector and can be linked again
        // right away.
        list.UnlinkAll();
        EXPECT_EQ(list.Head(), nullptr);
        for (int i = 1; i <= 3; ++i)
            EXPECT_FALSE(n(i)->link.IsLinked());
        // Filled again so that the list's destructor has members to release.
        for (int i = 1; i <= 3; ++i)
            list.Link(n(i));
    }
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(n(i)->link.IsLinked());
}

TEST(RtlList, NodeInTwoListsAtOnce) {
    Nodes n(3);
    List list;
    OtherList other;
    for (int i = 1; i <= 3; ++i) {
        list.Link(n(i));
        // Adding at the head gives this list the reverse order, so a mix-up of the two links would
        // show in the values.
        other.Link(n(i), LIST_LINK_AFTER, nullptr);
    }
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Values(other), (std::vector<int>{3, 2, 1}));
    other.Unlink(n(2));
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Values(other), (std::vector<int>{3, 1}));
}

namespace {
// Both bounds are exclusive: after 1 and before 5 moves 2, 3 and 4. A null "after" starts at the
// head, and a null "before" runs to the end of the source.
struct MoveCase {
    int after, before;  // source node values; 0 = null
    ELinkType linkType;
    int existing;  // destination node value; 0 = null
    std::vector<int> source, dest;
};
}  // namespace

TEST(RtlList, MoveRange) {
    // Source holds 1..5, destination 10 and 20.
    const MoveCase cases[] = {
        {0, 0, LIST_LINK_BEFORE, 0, {}, {10, 20, 1, 2, 3, 4, 5}},
        {0, 0, LIST_LINK_AFTER, 0, {}, {1, 2, 3, 4, 5, 10, 20}},
        {5, 0, LIST_LINK_BEFORE, 0, {1, 2, 3, 4, 5}, {10, 20}},  // after the last node: empty
        {0, 1, LIST_LINK_BEFORE, 0, {1, 2, 3, 4, 5}, {10, 20}},  // before the first node: empty
        {2, 3, LIST_LINK_BEFORE, 0, {1, 2, 3, 4, 5}, {10, 20}},  // adjacent: empty
        {1, 5, LIST_LINK_AFTER, 10, {1, 5}, {10, 2, 3, 4, 20}},
        {1, 5, LIST_LINK_BEFORE, 10, {1, 5}, {2, 3, 4, 10, 20}},
        {0, 3, LIST_LINK_AFTER, 20, {3, 4, 5}, {10, 20, 1, 2}},
        {3, 0, LIST_LINK_BEFORE, 20, {1, 2, 3}, {10, 4, 5, 20}},
        {4, 0, LIST_LINK_AFTER, 0, {1, 2, 3, 4}, {5, 10, 20}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "after " << c.after << " before " << c.before << " type " << c.linkType
                                        << " existing " << c.existing);
        // Fresh nodes and lists for each case, since a move changes both lists.
        Nodes n(5);
        Node d10, d20;
        d10.value = 10;
        d20.value = 20;
        List source, dest;
        for (int i = 1; i <= 5; ++i)
            source.Link(n(i));
        dest.Link(&d10);
        dest.Link(&d20);
        Node* existing = c.existing == 10 ? &d10 : c.existing == 20 ? &d20 : nullptr;
        // A null destination node puts the range at the end for BEFORE and at the start for AFTER.
        // The moved nodes keep their order either way: 2, 3, 4 placed after 10 gives 10 2 3 4 20.
        dest.MoveRange(&source, n(c.after), n(c.before), c.linkType, existing);
        EXPECT_EQ(Values(source), c.source);
        EXPECT_EQ(Values(dest), c.dest);
    }
}

TEST(RtlList, MoveRangeIntoEmptyList) {
    Nodes n(3);
    List source, dest;
    for (int i = 1; i <= 3; ++i)
        source.Link(n(i));
    dest.MoveRange(&source, nullptr, nullptr, LIST_LINK_BEFORE, nullptr);
    EXPECT_EQ(Values(source), std::vector<int>{});
    EXPECT_EQ(Values(dest), (std::vector<int>{1, 2, 3}));
    // The moved nodes know their new list's end.
    dest.Unlink(n(3));
    // Node 2 is the last node here, so this link goes between it and the end of the new list, not
    // the end of the source.
    dest.Link(n(3), LIST_LINK_AFTER, n(2));
    EXPECT_EQ(Values(dest), (std::vector<int>{1, 2, 3}));
}

TEST(RtlListDeathTest, Misuse) {
    Nodes n(3);
    List list;
    list.Link(n(1));
    EXPECT_FATAL(list.Link(n(1), LIST_LINK_AFTER, n(1)), "node != existingNode");
    // Changing the offset while nodes are linked would make the list look for its links at the
    // wrong place in them.
    EXPECT_FATAL(list.SetLinkOffset(LINK_OFFSET(Node, other)), "!Head()");
    EXPECT_FATAL(list.Link(n(2), (ELinkType)3, nullptr), "linkType");
    // One byte past the start of an aligned node is an odd address, which TermCheck has to turn
    // down.
    EXPECT_FATAL(list.Link((Node*)((u8*)n(2) + 1)), "!TermCheck(ptr)");

    // A plain TList gets no offset from its type, unlike the LIST_DECLARE types, and can't be read
    // before one is set.
    TList<Node> uninit;
    EXPECT_FATAL(uninit.Head(), "m_linkOffset != LINK_OFFSET_UNINIT");

    // AFTER checks that the existing node lies in a list with this offset.
    OtherList other;
    other.Link(n(2));
    // Node 2 is linked through "other" only, so its "link" member gives no position in this list.
    EXPECT_FATAL(list.Link(n(3), LIST_LINK_AFTER, n(2)), "linkOffset == CalcLinkOffset()");

    EXPECT_FATAL(list.MoveRange(&list, nullptr, nullptr, LIST_LINK_BEFORE, nullptr),
                 "sourceTerminator != &m_terminator");
    EXPECT_FATAL(list.MoveRange(&other, nullptr, nullptr, LIST_LINK_BEFORE, nullptr),
                 "m_linkOffset == list->m_linkOffset");
}

// The bounds must come in list order. After node 4 there is no first node to move, and a range
// that starts at node 3 never meets node 1 on its way to the end.
TEST(RtlListDeathTest, MoveRangeOutOfOrder) {
    Nodes n(4);
    List source, dest;
    for (int i = 1; i <= 4; ++i)
        source.Link(n(i));
    // From after the tail to before the head.
    EXPECT_FATAL(dest.MoveRange(&source, n(4), n(1), LIST_LINK_BEFORE, nullptr), "firstNode");
    // From after the second to before the head.
    EXPECT_FATAL(dest.MoveRange(&source, n(2), n(1), LIST_LINK_BEFORE, nullptr), "lastNextNode");
}

namespace {
struct Owner {};
}  // namespace

// Members form a circle, and a new one may join through any member: c enters by way of b. Setting
// the owner through one member changes it for the whole ring.
TEST(RtlOwnerRing, OwnerIsSharedAndDetached) {
    TOwnerRing<Owner> a, b, c;
    Owner owner;
    a.SetOwner(&owner);
    b.Join(&a);
    c.Join(&b);
    EXPECT_EQ(c.Owner(), &owner);
    Owner other;
    c.SetOwner(&other);
    EXPECT_EQ(a.Owner(), &other);
    EXPECT_EQ(b.Owner(), &other);
    // Three steps lead back to the start, so the ring holds exactly three members.
    EXPECT_EQ(a.Next()->Next()->Next(), &a);

    // A member that leaves loses the owner, while its former neighbours point at each other and go
    // on as a ring of two.
    b.Detach();
    EXPECT_TRUE(b.IsAlone());
    EXPECT_EQ(b.Owner(), nullptr);
    EXPECT_EQ(a.Next(), &c);
    EXPECT_EQ(c.Next(), &a);

    b.Join(&a);
    // Breaks up the whole ring from one member, so b and c must end up alone and without an owner
    // too.
    a.DetachAll();
    for (TOwnerRing<Owner>* member : {&a, &b, &c}) {
        EXPECT_TRUE(member->IsAlone());
        EXPECT_EQ(member->Owner(), nullptr);
    }
}
