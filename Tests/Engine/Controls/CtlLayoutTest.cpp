// The layout builder on real frames: children that measure at the sizes a
// test gives them, laid out in rows and columns inside a parent.
#include <map>

#include "CtlFixture.h"
#include "Engine/Controls/CtlInstance.h"

namespace ctltest {
namespace {

using Ui::CLayout;
using Node = CLayout::SizeNode;

// Size of each test child by frame id, shared by the whole file. Child and TestWindow::OnCreate
// fill it, SizedProc answers measuring from it, and a test may change an entry between two
// placements. SetUp empties it so that no size outlives its test.
std::map<FrameId, FramePoint>& Sizes() {
    static std::map<FrameId, FramePoint> s_sizes;
    return s_sizes;
}
FramePoint g_lastMax;  // the maximum the last measured child was given

// The child reports its size from Sizes() even when that is more than the maximum it was given.
// Any limit seen in a child's final rectangle is therefore the layout's work.
int SizedProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_MEASURE) {
        const auto* measure = (const FrameMsgMeasure*)msg;
        g_lastMax = {measure->maxWidth, measure->maxHeight};
        *measure->out = Sizes()[hdr->frameId];
    }
    return FrameDefProc(hdr, msg, out);
}

int PlainProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

// Near and far serve both axes: the first placement argument is horizontal, the second vertical. L
// and T are the same number, as are R and B, so the letter only tells the reader which edge is
// meant.
constexpr u32 L = CLayout::PLACE_NEAR, C = CLayout::PLACE_CENTER, R = CLayout::PLACE_FAR, F = CLayout::PLACE_FILL;
constexpr u32 T = CLayout::PLACE_NEAR, B = CLayout::PLACE_FAR;

class CtlLayout : public CtlTest {
protected:
    void SetUp() override {
        CtlTest::SetUp();
        Sizes().clear();
        m_parent = MakeAt(&PlainProc, 0, {0, 0, 100, 50});
        // AddFrame names children by their code, and the layout looks those codes up in this
        // frame.
        m_layout.SetFrame(m_parent);
    }
    void TearDown() override {
        m_layout.Clear();
        CtlTest::TearDown();
    }
    // The code is what AddFrame takes; the returned id is what At and Sizes() take.
    FrameId Child(u32 code, FramePoint size) {
        const FrameId id = FrameCreate(m_parent, 0, code, &SizedProc, nullptr, nullptr);
        Sizes()[id] = size;
        return id;
    }
    FramePoint Measure(FramePoint max = {100, 50}) const {
        FramePoint size;
        m_layout.Measure(&size, max);
        return size;
    }
    void Place(FrameRect rect = {0, 0, 100, 50}) const {
        m_layout.Place(rect);
        // At reads the frames' own rectangles, so the layout pass has to run before a test looks
        // at them.
        FrameLayoutPass();
    }
    // x0 x1 y0 y1 of a child in its parent.
    static std::string At(FrameId id) {
        // y counts up from the parent's bottom: a child 10 high at the top of the 50 high parent
        // reads "40 50".
        const FrameRect r = FrameFromId(id)->rect.GetRelativeRect();
        return frtest::Num(r.left) + " " + frtest::Num(r.right) + " " + frtest::Num(r.bottom) + " " +
               frtest::Num(r.top);
    }

    FrameId m_parent = 0;
    CLayout m_layout;
};

TEST(CtlLayoutFlags, PlacementNumbersBecomeMarginFlags) {
    struct Case {
        u32 h, v, consume, flags;
    };
    using Ly = CLayout;
    // Consuming applies per axis, and only where the member stands at an edge or fills. {C, B, 1}
    // consumes vertically alone and {C, C, 1} not at all. CENTER is a single flag for either axis.
    const Case cases[] = {
        {L, T, 0, Ly::LEFT | Ly::TOP},
        {L, T, 1, Ly::LEFT | Ly::TOP | Ly::CONSUME_H | Ly::CONSUME_V},
        {C, B, 1, Ly::CENTER | Ly::BOTTOM | Ly::CONSUME_V},
        {R, C, 1, Ly::RIGHT | Ly::CENTER | Ly::CONSUME_H},
        {C, C, 1, Ly::CENTER},
        {F, F, 1, Ly::FILL_H | Ly::FILL_V | Ly::CONSUME_H | Ly::CONSUME_V},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLayout::MakeMarginFlags(c.h, c.v, c.consume), c.flags) << c.h << " " << c.v << " " << c.consume;

    CLayout layout;
    // An edge stays only together with the consume flag of its axis: TOP drops out here for want
    // of CONSUME_V, and RIGHT | BOTTOM with neither flag comes to 0.
    EXPECT_EQ(layout.FilterMarginFlags(Ly::LEFT | Ly::TOP | Ly::CONSUME_H), Ly::LEFT | Ly::CONSUME_H);
    EXPECT_EQ(layout.FilterMarginFlags(Ly::CENTER | Ly::CONSUME_V), Ly::CENTER | Ly::CONSUME_V);
    EXPECT_EQ(layout.FilterMarginFlags(Ly::RIGHT | Ly::BOTTOM), 0u);

    // Spacers consume along the edge they are placed at.
    EXPECT_EQ(layout.BeginRow(L, T, 1)->m_marginFlags, Ly::LEFT | Ly::TOP | Ly::CONSUME_H | Ly::CONSUME_V);
    EXPECT_EQ(layout.AddSpace(3, R, C)->m_marginFlags, Ly::RIGHT | Ly::CENTER | Ly::CONSUME_H);
}

TEST(CtlLayoutFlags, NodeDims) {
    CLayout layout;
    Node* node = layout.BeginRow(L, T, 1);
    // Groups start unlimited.
    EXPECT_EQ(node->m_flags, Node::DIMS_MAX);
    EXPECT_EQ(node->m_dims.x, 100000.0f);
    node->SetKeepWhenHidden(true);
    // A 0 in a maximum means no limit on that axis and is stored as 100000; the 7 is kept as it
    // is.
    node->SetDims({0, 7}, Node::DIMS_TYPE_MAX);
    EXPECT_EQ(node->m_dims.x, 100000.0f);
    EXPECT_EQ(node->m_dims.y, 7.0f);
    // A new type replaces the old one: DIMS_MAX goes, and relative brings DIMS_FIXED with it.
    // KEEP_WHEN_HIDDEN is not part of the type and stays. In relative dims a 0 remains 0.
    node->SetDims({0.5f, 0}, Node::DIMS_TYPE_RELATIVE);
    EXPECT_EQ(node->m_flags, Node::DIMS_RELATIVE | Node::DIMS_FIXED | Node::KEEP_WHEN_HIDDEN);
    EXPECT_EQ(node->m_dims.y, 0.0f);
    node->SetKeepWhenHidden(false);
    node->SetDims({1, 2}, Node::DIMS_TYPE_MIN);
    EXPECT_EQ(node->m_flags, Node::DIMS_MIN);
}

TEST_F(CtlLayout, ARowLinesUpItsMembersFromTheLeft) {
    const FrameId a = Child(1, {30, 10});
    const FrameId b = Child(2, {40, 20});
    m_layout.BeginRow(L, T, 1);
    m_layout.AddFrame(1, L, T, 1);
    m_layout.AddFrame(2, L, T, 1);
    m_layout.End();
    // Along the row the widths add up, 30 + 40; across it the tallest member counts, 20.
    const FramePoint size = Measure();
    EXPECT_EQ(size.x, 70);
    EXPECT_EQ(size.y, 20);
    Place();
    EXPECT_EQ(At(a), "0 30 40 50");
    EXPECT_EQ(At(b), "30 70 30 50");
}

TEST_F(CtlLayout, AColumnStacksItsMembersFromTheTop) {
    const FrameId a = Child(1, {30, 10});
    const FrameId b = Child(2, {40, 20});
    const FrameId c = Child(3, {10, 5});
    m_layout.BeginColumn(L, T, 1);
    m_layout.AddFrame(1, L, T, 1);
    m_layout.AddFrame(2, R, T, 1);
    m_layout.AddFrame(3, C, B, 1);  // from the bottom edge of the column's box
    m_layout.End();
    const FramePoint size = Measure();
    EXPECT_EQ(size.x, 40);
    EXPECT_EQ(size.y, 35);
    // The column's box is its measured 40 x 35 in the top left corner, so it spans y 15..50.
    // Member 3 is centred at x (40 - 10) / 2 = 15 and stands on the box's bottom at 15, which is
    // just what the other two leave free.
    Place();
    EXPECT_EQ(At(a), "0 30 40 50");
    EXPECT_EQ(At(b), "0 40 20 40");
    EXPECT_EQ(At(c), "15 25 15 20");
}

// A column inside a row stands right of the row's first member.
TEST_F(CtlLayout, GroupsNest) {
    const FrameId a = Child(1, {30, 10});
    const FrameId b = Child(2, {20, 15});
    const FrameId c = Child(3, {25, 5});
    m_layout.BeginRow(L, T, 1);
    m_layout.AddFrame(1, L, T, 1);
    m_layout.BeginColumn(L, T, 1);
    m_layout.AddFrame(2, L, T, 1);
    m_layout.AddFrame(3, L, T, 1);
    m_layout.End();
    m_layout.End();
    // The inner column measures 25 x 20, its widest member and 15 + 5. The row adds its width to
    // 30 and takes the larger height.
    const FramePoint size = Measure();
    EXPECT_EQ(size.x, 55);
    EXPECT_EQ(size.y, 20);
    Place();
    EXPECT_EQ(At(a), "0 30 40 50");
    EXPECT_EQ(At(b), "30 50 35 50");
    EXPECT_EQ(At(c), "30 55 30 35");

    // A filling column's box is the whole rect; a centred member takes none of it.
    m_layout.Clear();
    m_layout.BeginColumn(F, F, 1);
    // The inner row is 30 x 10, so it lands at x (100 - 30) / 2 = 35 and y (50 - 10) / 2 = 20.
    // Member 2 still finds the bottom edge of the full box at 0.
    m_layout.BeginRow(C, C, 1);
    m_layout.AddFrame(1, L, T, 1);
    m_layout.End();
    m_layout.AddFrame(2, L, B, 1);
    m_layout.End();
    Place();
    EXPECT_EQ(At(a), "35 65 20 30");
    EXPECT_EQ(At(b), "0 20 0 15");
}

// Relative members share the room the row was given; fixed ones take exactly their dims.
TEST_F(CtlLayout, RelativeMembersAreNotReducedByEachOther) {
    const FrameId a = Child(1, {10, 10});
    const FrameId b = Child(2, {10, 10});
    m_layout.BeginRow(L, T, 1);
    // Half of the row's 100 is 50 for both; taken from what the first one left, the second would
    // get only 25. The 0 for y leaves the child's own height of 10.
    m_layout.AddFrame(1, L, T, 1)->SetDims({0.5f, 0}, Node::DIMS_TYPE_RELATIVE);
    m_layout.AddFrame(2, L, T, 1)->SetDims({0.5f, 0}, Node::DIMS_TYPE_RELATIVE);
    m_layout.End();
    EXPECT_EQ(Measure().x, 100);
    Place();
    EXPECT_EQ(At(a), "0 50 40 50");
    EXPECT_EQ(At(b), "50 100 40 50");

    // Clear drops the nodes but not the frame, so the layout can be built anew without another
    // SetFrame.
    m_layout.Clear();
    m_layout.BeginRow(L, T, 1);
    m_layout.AddFrame(1, L, T, 1)->SetDims({25, 0}, Node::DIMS_TYPE_FIXED);
    m_layout.AddFrame(2, L, T, 1)->SetDims({0, 30}, Node::DIMS_TYPE_MIN);
    m_layout.End();
    // The fixed 25 replaces the first child's own width of 10 and the second keeps its 10. The
    // minimum lifts the second's height from 10 to 30.
    EXPECT_EQ(Measure().x, 35);
    EXPECT_EQ(Measure().y, 30);
    Place();
    EXPECT_EQ(At(a), "0 25 40 50");
    EXPECT_EQ(At(b), "25 35 20 50");

    // A maximum holds the margins too (a is 10 wide and may be 20); fill takes
    // the column's width (its widest member, b's fixed 25), not b's dims.
    m_layout.Clear();
    m_layout.BeginColumn(L, T, 1);
    Node* capped = m_layout.AddFrame(1, L, T, 1);
    capped->SetDims({25, 0}, Node::DIMS_TYPE_MAX);
    capped->SetMargins({5, 0, 0, 0});
    m_layout.AddFrame(2, F, T, 1)->SetDims({25, 0}, Node::DIMS_TYPE_FIXED);
    m_layout.End();
    Place();
    EXPECT_EQ(At(a), "5 15 40 50");
    EXPECT_EQ(At(b), "0 25 30 40");
    // The child now wants 40, but the maximum of 25 less the left margin of 5 leaves it 20, so it
    // ends at 25.
    Sizes()[a] = {40, 10};
    Place();
    EXPECT_EQ(At(a), "5 25 40 50");
}

TEST_F(CtlLayout, HiddenAndMissingChildrenTakeNoSpaceUnlessKept) {
    const FrameId a = Child(1, {30, 10});
    const FrameId b = Child(2, {40, 10});
    const FrameId c = Child(3, {20, 10});
    FrameShow(b, false);
    m_layout.BeginRow(L, T, 1);
    m_layout.AddFrame(1, L, T, 1);
    m_layout.AddFrame(9, L, T, 1);  // no such child
    Node* hidden = m_layout.AddFrame(2, L, T, 1);
    m_layout.AddFrame(3, L, T, 1);
    m_layout.End();
    // Only children 1 and 3 count, 30 + 20. Neither the hidden child nor the code without a child
    // leaves a gap.
    EXPECT_EQ(Measure().x, 50);
    Place();
    EXPECT_EQ(At(a), "0 30 40 50");
    EXPECT_EQ(At(c), "30 50 40 50");

    // The node can be changed after End, without building the layout again. The hidden child's 40
    // comes back, 30 + 40 + 20, while the code without a child still takes nothing.
    hidden->SetKeepWhenHidden(true);
    EXPECT_EQ(Measure().x, 90);
    Place();
    EXPECT_EQ(At(c), "70 90 40 50");
}

TEST_F(CtlLayout, SpacersAndMarginsMoveTheNextMember) {
    const FrameId a = Child(1, {30, 10});
    const FrameId b = Child(2, {20, 10});
    m_layout.BeginRow(L, T, 1);
    m_layout.AddSpace(3, L, T);
    // Margins go left, bottom, right, top. The child starts at 3 + 5 = 8 and its top is at 50 - 4
    // = 46; the right margin then moves the next member from 38 to 40.
    m_layout.AddFrame(1, L, T, 1)->SetMargins({5, 0, 2, 4});
    m_layout.AddFrame(2, L, T, 1);
    m_layout.End();
    const FramePoint size = Measure();
    EXPECT_EQ(size.x, 60);  // 3 + 5 + 30 + 2 + 20
    // The first member's 10 and its top margin of 4.
    EXPECT_EQ(size.y, 14);
    Place();
    EXPECT_EQ(At(a), "8 38 36 46");
    EXPECT_EQ(At(b), "40 60 40 50");
}

TEST_F(CtlLayout, UnlimitedAndExhaustedRoom) {
    Child(1, {30, 10});
    m_layout.BeginRow(L, T, 1);
    m_layout.AddFrame(1, L, T, 1);
    m_layout.End();
    // A 0 in the maximum lifts the limit for that axis alone: here for both, in the next call only
    // for the width.
    Measure({0, 0});
    EXPECT_EQ(g_lastMax.x, 100000);
    EXPECT_EQ(g_lastMax.y, 100000);
    Measure({0, 40});
    EXPECT_EQ(g_lastMax.x, 100000);
    EXPECT_EQ(g_lastMax.y, 40);

    // Margins that take the whole width: the node measures the room it was given.
    m_layout.Clear();
    m_layout.BeginRow(L, T, 1);
    m_layout.AddFrame(1, L, T, 1)->SetMargins({60, 0, 60, 0});
    m_layout.End();
    const FramePoint size = Measure({100, 50});
    // The margins come to 120 of the 100 available, yet the result is the 100 given and not 120 +
    // 30. The height is unaffected.
    EXPECT_EQ(size.x, 100);
    EXPECT_EQ(size.y, 10);

    CLayout empty;
    empty.SetFrame(m_parent);
    // Starts at 1 so that the zeros below show that an empty layout does write its result.
    FramePoint none = {1, 1};
    empty.Measure(&none, {100, 50});
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    empty.Place({0, 0, 100, 50});
}

using CtlLayoutDeath = CtlLayout;
// EXPECT_DEATH runs its statement in a child process, so nothing done inside one, such as a
// BeginRow, reaches the m_layout that the later lines use.
TEST_F(CtlLayoutDeath, MisuseIsFatal) {
    Child(1, {30, 10});
    CLayout& ly = m_layout;
    EXPECT_DEATH(ly.AddFrame(1, L, T, 1), "m_nodes.Count\\(\\) != 0");
    EXPECT_DEATH(ly.End(), "m_nodes.Count\\(\\)");
    EXPECT_DEATH(CLayout::MakeMarginFlags(4, 0, 0), "No valid case for switch variable 'hPlace'");
    EXPECT_DEATH(ly.AddSpace(3, F, T), "!IS_TRUE\\(marginFlags & \\(FILL_H \\| FILL_V\\)\\)");
    EXPECT_DEATH(ly.BeginRow(L, T, 1)->SetDims({1, 1}, 4), "No valid case for switch variable 'dimsType'");
    ly.Clear();

    // A row that never ends, and two top-level groups.
    ly.BeginRow(L, T, 1);
    ly.AddFrame(1, L, T, 1);
    EXPECT_DEATH(Measure(), "node == NULL");
    // Closes the row left open above, so that what fails next is the second top-level group and
    // not the missing End.
    ly.End();
    ly.BeginRow(L, T, 1);
    ly.End();
    // A layout has exactly one outermost group; both Measure and Place hold to that.
    EXPECT_DEATH(Measure(), "index == m_nodes.Count\\(\\) - 1");
    EXPECT_DEATH(m_layout.Place({0, 0, 100, 50}), "index == m_nodes.Count\\(\\) - 1");
    ly.Clear();

    // A spacer centred on both axes names no edge to take its size from.
    ly.BeginRow(L, T, 1);
    ly.AddSpace(3, C, C);
    ly.End();
    EXPECT_DEATH(Measure(), "marginsFlags & EDGE_FLAGS");
    EXPECT_DEATH(m_layout.Place({0, 0, 100, 50}), "marginsFlags & EDGE_FLAGS");
    // The same spacer is still in the layout, but the rect is checked before any node, so it is
    // the rect's assertion that fires.
    EXPECT_DEATH(m_layout.Place({0, 0, -1, 50}), "MathRectIsValid\\(rect\\)");
    ly.Clear();

    // Relative dims below zero.
    ly.BeginRow(L, T, 1);
    ly.AddFrame(1, L, T, 1)->SetDims({-0.5f, 0}, Node::DIMS_TYPE_RELATIVE);
    ly.End();
    // SetDims takes the negative value without complaint; the check comes when the layout is
    // measured.
    EXPECT_DEATH(Measure(), "dims.x >= 0.0f && dims.y >= 0.0f");
}

// A window class built from a layout: two sized children in a row.
int g_windows = 0;

// Counts its live objects in g_windows, so a test can see the instance come and go with its frame.
// The children are made in OnCreate and named by code in BuildLayout, which therefore has to run
// second; the two log entries record that order.
class TestWindow : public CtlInstance {
public:
    TestWindow() { ++g_windows; }
    ~TestWindow() override { --g_windows; }
    void OnCreate(const FrameMsgCreate*) {
        Sizes()[FrameCreate(frameId, 0, 1, &SizedProc, nullptr, nullptr)] = {30, 10};
        Sizes()[FrameCreate(frameId, 0, 2, &SizedProc, nullptr, nullptr)] = {40, 20};
        InputLog().push_back("create");
    }
    void BuildLayout(CLayout& layout) override {
        EXPECT_EQ(&layout, &m_layout);
        EXPECT_EQ(layout.GetFrame(), frameId);
        layout.BeginRow(L, T, 1);
        layout.AddFrame(1, L, T, 1);
        layout.AddFrame(2, R, B, 1);
        layout.End();
        InputLog().push_back("layout");
    }
    void OnMessage(const FrameMsgHdr* hdr, const void*, void*) {
        // Logs just these two messages, so the others a live frame receives do not disturb the
        // comparison of the log.
        if (hdr->msgId == FRAME_MSG_KEY_ACTION || hdr->msgId == FRAME_MSG_DECODED_TEXT)
            InputLog().push_back("message " + W(hdr->msgId));
    }
};

TEST_F(CtlLayout, AnInstanceLivesWithItsFrameAndLaysOutItsChildren) {
    const FrameId win = FrameCreate(0, 0, 7, &CtlInstanceProc<TestWindow>, nullptr, nullptr);
    EXPECT_EQ(Take(), (Log{"create", "layout"}));
    EXPECT_EQ(g_windows, 1);
    // Measuring the window runs its layout without a limit: 30 + 40 wide and 20 high.
    const FramePoint wanted = FrameMeasure(win, {0, 0});
    EXPECT_EQ(wanted.x, 70);
    EXPECT_EQ(wanted.y, 20);

    // The window stands at {10, 10}, but At is relative to the parent, so the offset does not show
    // in the children's numbers.
    FramePlace(win, {10, 10}, {100, 50});
    FrameLayoutPass();
    EXPECT_EQ(At(FrameGetChild(win, 1)), "0 30 40 50");
    EXPECT_EQ(At(FrameGetChild(win, 2)), "30 70 30 50");

    // The key press goes to the focused frame, so the focus has to be set first.
    FrameSetFocus(win);
    Press(OS_KEY_SPACE);
    const FrameMsgDecodedText decoded = {};
    FrameFromId(win)->msg.Send(FRAME_MSG_DECODED_TEXT, &decoded, nullptr);
    EXPECT_EQ(Take(), (Log{"message 32", "message 58"}));

    // Destroying the frame destroys the instance with it, which brings the count back to 0.
    FrameDestroy(win);
    EXPECT_EQ(g_windows, 0);
}

TEST(CtlInstanceDeath, TheInstanceWordMustBeInTheRightState) {
    // Stands in for the frame's instance word, which hdr.param points to. It must be empty when
    // FRAME_MSG_CREATE arrives and filled for the other messages sent here.
    void* word = nullptr;
    FrameMsgHdr hdr = {5, FRAME_MSG_KEY_ACTION, &word, 0, 0, 0};
    const FrameMsgKey key = {};
    EXPECT_DEATH(CtlInstanceProc<TestWindow>(&hdr, &key, nullptr), "\\*hdr.param");
    // Focus is held to a looser rule than the key message: hdr.param itself may be null, but a
    // word that is there must not be empty.
    hdr.msgId = FRAME_MSG_FOCUS;
    EXPECT_DEATH(CtlInstanceProc<TestWindow>(&hdr, nullptr, nullptr), "hdr.param == NULL \\|\\| \\*hdr.param != NULL");
    hdr.msgId = FRAME_MSG_DESTROY;
    EXPECT_DEATH(CtlInstanceProc<TestWindow>(&hdr, nullptr, nullptr), "\\*hdr.param");
    // Any pointer but null will do, since the assertion only asks whether the word is taken.
    word = &hdr;
    hdr.msgId = FRAME_MSG_CREATE;
    const FrameMsgCreate create = {nullptr};
    EXPECT_DEATH(CtlInstanceProc<TestWindow>(&hdr, &create, nullptr), "!\\*hdr.param");
}

}  // namespace
}  // namespace ctltest
