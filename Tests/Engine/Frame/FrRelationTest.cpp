// Frame relations: lookups by code and name, layers and depth order, child
// order, markers, and the popup activation list and overlays.
#include "FrRecorder.h"

namespace frtest {
namespace {

class FrRelation : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        proc = Named<0>("P");
    }
    FrameId Make(FrameId parent, u32 code, u32 styles = 0, const wchar* name = nullptr) {
        return FrameCreate(parent, styles, code, proc, nullptr, name);
    }
    // The children of parent in the order of a walk.
    static std::vector<FrameId> Walk(FrameId parent, u32 first, u32 next) {
        std::vector<FrameId> ids;
        for (FrameId id = FrameEnumChild(parent, first, 0); id; id = FrameEnumChild(parent, next, id))
            ids.push_back(id);
        return ids;
    }
    static std::vector<FrameId> Depth(FrameId parent) {
        return Walk(parent, FRAME_ENUM_FIRST_DEPTH, FRAME_ENUM_NEXT_DEPTH);
    }
    static std::vector<FrameId> Children(FrameId parent) {
        return Walk(parent, FRAME_ENUM_FIRST_CHILD, FRAME_ENUM_NEXT_CHILD);
    }
    // Only the activation messages of the log.
    static Log Activations() {
        Log out;
        for (const std::string& line : Take()) {
            if (line.rfind("P 2 ", 0) == 0)
                out.push_back(line);
        }
        return out;
    }
    static std::vector<FrameId> Popups() {
        TGrowArray<Frame*> frames;
        FrameCollectPopups(&frames);
        std::vector<FrameId> ids;
        for (Frame* frame : frames)
            ids.push_back(frame->Id());
        return ids;
    }

    FrameProc proc = nullptr;
};

// FRAME_MSG_ACTIVATE carries 0 or 1 as its record pointer.
std::string Act(FrameId id, int active) {
    return "P 2 f" + std::to_string(id) + (active ? " on" : " off");
}

TEST_F(FrRelation, CodesFindEveryChildNamesOnlyTheFirst) {
    const FrameId parent = Make(0, 1);
    const FrameId first = Make(parent, 7, 0, u"Name");
    const FrameId second = Make(parent, 8, 0, u"name");
    const FrameId other = Make(0, 7);  // the same code under another parent
    EXPECT_EQ(FrameGetChild(parent, 7), first);
    EXPECT_EQ(FrameGetChild(parent, 8), second);
    EXPECT_EQ(FrameGetChild(0, 7), other);
    EXPECT_EQ(FrameGetChild(parent, 9), 0u);
    EXPECT_EQ(FrameFindChildByName(parent, StrHashI(u"NAME")), first);
    EXPECT_EQ(FrameFindChildByName(0, StrHashI(u"name")), 0u);

    // Gone from both tables with the frame; the second name does not move up.
    FrameDestroy(first);
    EXPECT_EQ(FrameGetChild(parent, 7), 0u);
    EXPECT_EQ(FrameFindChildByName(parent, StrHashI(u"name")), 0u);

    // Many children outgrow the first slot array.
    std::vector<FrameId> many;
    for (u32 code = 100; code < 200; ++code)
        many.push_back(Make(parent, code));
    for (u32 code = 100; code < 200; ++code)
        EXPECT_EQ(FrameGetChild(parent, code), many[code - 100]);
}

TEST_F(FrRelation, LayersOrderTheDepthListStably) {
    const FrameId parent = Make(0, 1);
    const FrameId a = Make(parent, 1);
    const FrameId b = Make(parent, 2);
    const FrameId c = Make(parent, 3);
    FrameSetLayer(b, 1);
    EXPECT_EQ(Depth(parent), (std::vector<FrameId>{a, c, b}));
    EXPECT_EQ(Children(parent), (std::vector<FrameId>{a, b, c}));

    // The same layer again changes nothing, not even the place among equals.
    FrameSetLayer(a, 0);
    EXPECT_EQ(Depth(parent), (std::vector<FrameId>{a, c, b}));
    FrameSetLayer(a, 1);  // joins layer 1 after b
    EXPECT_EQ(Depth(parent), (std::vector<FrameId>{c, b, a}));
    FrameSetLayer(c, -1);
    EXPECT_EQ(FrameGetLayer(c), -1);
    const FrameId d = Make(parent, 4);  // new frames enter at their layer's end
    EXPECT_EQ(Depth(parent), (std::vector<FrameId>{c, d, b, a}));
    EXPECT_EQ(FrameEnumChild(parent, FRAME_ENUM_LAST_DEPTH, 0), a);
    EXPECT_EQ(FrameEnumChild(parent, FRAME_ENUM_PREV_DEPTH, a), b);

    bool changed = true;
    const CRelation& rel = FrameFromId(parent)->relation;
    EXPECT_EQ(rel.EnumWithLayer(FRAME_ENUM_NEXT_DEPTH, &FrameFromId(c)->relation, &changed)->Id(), d);
    EXPECT_TRUE(changed);
    EXPECT_EQ(rel.EnumWithLayer(FRAME_ENUM_NEXT_DEPTH, &FrameFromId(b)->relation, &changed)->Id(), a);
    EXPECT_FALSE(changed);
    changed = true;
    EXPECT_EQ(rel.EnumWithLayer(FRAME_ENUM_NEXT_DEPTH, &FrameFromId(a)->relation, &changed), nullptr);
    EXPECT_FALSE(changed);
}

TEST_F(FrRelation, DepthOrderCallsMoveInTheChildList) {
    const FrameId parent = Make(0, 1);
    const FrameId a = Make(parent, 1);
    const FrameId b = Make(parent, 2);
    const FrameId c = Make(parent, 3);
    FrameSetDepthOrder(a, 1, 0);  // before nothing: the end
    EXPECT_EQ(Children(parent), (std::vector<FrameId>{b, c, a}));
    FrameSetDepthOrder(a, 0, 0);  // after nothing: the head
    EXPECT_EQ(Children(parent), (std::vector<FrameId>{a, b, c}));
    FrameSetDepthOrder(a, 0, b);
    EXPECT_EQ(Children(parent), (std::vector<FrameId>{b, a, c}));
    FrameSetDepthOrder(c, 1, b);
    EXPECT_EQ(Children(parent), (std::vector<FrameId>{c, b, a}));
    FrameSetDepthOrder(c, 5, a);  // another relation changes nothing
    EXPECT_EQ(Children(parent), (std::vector<FrameId>{c, b, a}));

    const FrameId stranger = Make(0, 9);
    EXPECT_DEATH(FrameSetDepthOrder(a, 0, stranger), "!sibling \\|\\| sibling->relation.GetParent\\(\\) == parent");
}

TEST_F(FrRelation, MarkersHoldTheirPlaceAndAreSkipped) {
    const FrameId parent = Make(0, 1);
    const FrameId a = Make(parent, 1);
    const FrameId b = Make(parent, 2);
    CRelation& rel = FrameFromId(parent)->relation;
    CRelation marker;
    rel.m_childList.Link(&marker, LIST_LINK_AFTER, nullptr);  // at the head
    EXPECT_EQ(Children(parent), (std::vector<FrameId>{a, b}));
    EXPECT_EQ(rel.MoveMarker(FRAME_ENUM_FIRST_CHILD, &marker)->Id(), a);
    FrameDestroy(a);  // the walk survives the removal
    EXPECT_EQ(rel.MoveMarker(FRAME_ENUM_NEXT_CHILD, &marker)->Id(), b);
    EXPECT_EQ(rel.MoveMarker(FRAME_ENUM_NEXT_CHILD, &marker), nullptr);
    EXPECT_EQ(rel.MoveMarker(FRAME_ENUM_PREV_CHILD, &marker)->Id(), b);
    EXPECT_EQ(rel.m_childList.Head(), &marker);
    marker.m_childLink.Unlink();
}

class FrPopup : public FrRelation {
protected:
    void SetUp() override {
        FrRelation::SetUp();
        // FRAME_MSG_ACTIVATE is logged with its state.
        Rec().action = [](const char*, const FrameMsgHdr* hdr, const void* msg, void*) {
            if (hdr->msgId == FRAME_MSG_ACTIVATE)
                Rec().log.back() += msg ? " on" : " off";
        };
    }
};

TEST_F(FrPopup, ANewPopupIsActivatedAndTheOldOneDeactivated) {
    const FrameId a = Make(0, 1, FRAME_STYLE_POPUP);
    EXPECT_EQ(Activations(), (Log{Act(a, 0), Act(a, 1)}));
    const FrameId b = Make(0, 2, FRAME_STYLE_POPUP);
    EXPECT_EQ(Activations(), (Log{Act(b, 0), Act(b, 1)}));  // appended, then activated in place
    EXPECT_EQ(Popups(), (std::vector<FrameId>{a, b}));

    const FrameId inA = Make(a, 3);
    FrameActivate(inA);
    EXPECT_EQ(Activations(), (Log{Act(b, 0), Act(a, 1)}));
    EXPECT_EQ(Popups(), (std::vector<FrameId>{b, a}));

    const FrameId plain = Make(0, 4);
    FrameActivate(plain);  // in no popup: only the active one hears
    EXPECT_EQ(Activations(), (Log{Act(a, 0)}));
    EXPECT_EQ(Popups(), (std::vector<FrameId>{b, a}));

    // Destroying the active popup activates the one before it.
    FrameDestroy(a);
    EXPECT_EQ(Activations(), (Log{Act(a, 0), Act(b, 1)}));
    EXPECT_EQ(Popups(), (std::vector<FrameId>{b}));
    FrameDestroy(b);
    EXPECT_EQ(Activations(), (Log{Act(b, 0)}));
    EXPECT_TRUE(Popups().empty());
}

TEST_F(FrPopup, TheToolTipAndTheDragFrameStayOnTop) {
    const FrameId a = Make(0, 1, FRAME_STYLE_POPUP);
    const FrameId tip = Make(0, (u32)-1, FRAME_STYLE_POPUP);
    EXPECT_EQ(Popups(), (std::vector<FrameId>{a, tip}));
    Take();

    // A popup made while the tip shows goes right below it; the old one hears nothing.
    const FrameId b = Make(0, 2, FRAME_STYLE_POPUP);
    EXPECT_EQ(Activations(), (Log{Act(b, 0), Act(b, 1)}));
    EXPECT_EQ(Popups(), (std::vector<FrameId>{a, b, tip}));

    FrameActivate(a);
    EXPECT_EQ(Popups(), (std::vector<FrameId>{b, a, tip}));

    // The drag frame never takes the place of the popup that was active.
    const FrameId drag = Make(0, (u32)-2, FRAME_STYLE_POPUP);
    EXPECT_EQ(Popups(), (std::vector<FrameId>{b, a, drag, tip}));
    FrameActivate(tip);
    EXPECT_EQ(Popups(), (std::vector<FrameId>{b, a, drag, tip}));
}

TEST_F(FrPopup, OverlaysAreListedInCreationOrder) {
    const FrameId a = Make(0, 1, FRAME_STYLE_OVERLAY);
    const FrameId b = Make(0, 2, FRAME_STYLE_OVERLAY);
    TGrowArray<Frame*> frames;
    FrameCollectOverlays(&frames);
    ASSERT_EQ(frames.Count(), 2u);
    EXPECT_EQ(frames[0]->Id(), a);
    EXPECT_EQ(frames[1]->Id(), b);
    EXPECT_TRUE(Activations().empty());
    FrameDestroy(a);
    frames.Clear();
    FrameCollectOverlays(&frames);
    EXPECT_EQ(frames.Count(), 1u);
    EXPECT_DEATH(FrameCollectOverlays(nullptr), "array");
    EXPECT_DEATH(Make(0, 3, FRAME_STYLE_POPUP | FRAME_STYLE_OVERLAY), "A frame cannot be both a popup and an overlay.");
}

TEST_F(FrPopup, CreateStylesHideAndDisableAndAPopupEndsTheEnabledWalk) {
    const FrameId parent = Make(0, 1, FRAME_STYLE_DISABLED);
    const FrameId popup = Make(parent, 2, FRAME_STYLE_POPUP | FRAME_STYLE_HIDDEN | FRAME_STYLE_DISABLED);
    EXPECT_FALSE(FrameIsShown(popup));
    EXPECT_FALSE(FrameIsEnabled(popup));
    const FrameId inside = Make(popup, 3);
    EXPECT_FALSE(FrameIsEnabledInTree(inside));
    FrameEnable(popup, true);
    EXPECT_TRUE(FrameIsEnabledInTree(inside));  // the disabled parent does not reach past the popup
    EXPECT_FALSE(FrameIsEnabledInTree(parent));
}

}  // namespace
}  // namespace frtest
