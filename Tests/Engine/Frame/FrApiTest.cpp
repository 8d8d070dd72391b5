// Frame ids, closing, re-entrant destruction, the state calls and the hierarchy.
#include "FrRecorder.h"

namespace frtest {
namespace {

class FrApi : public FrameTest {};

TEST_F(FrApi, DeadIdsAreNotLiveAndComeBackOnlyAfterTheNextTick) {
    FrameProc proc = Named<0>("P");
    // Parent 0 in FrameCreate means the root: the new frame reports the root's id as its parent,
    // while the root itself reports 0.
    EXPECT_EQ(FrameGetParent(FrameCreate(0, 0, 1, proc, nullptr, nullptr)), FrameGetRoot()->Id());
    EXPECT_EQ(FrameGetParent(FrameGetRoot()->Id()), 0u);

    const FrameId a = FrameCreate(0, 0, 1, proc, nullptr, nullptr);
    const FrameId b = FrameCreate(0, 0, 2, proc, nullptr, nullptr);
    FrameDestroy(a);
    FrameDestroy(b);
    EXPECT_FALSE(FrameIsValid(a));
    EXPECT_FALSE(FrameIsValid(b));
    EXPECT_FALSE(FrameIsValid(0));
    EXPECT_FALSE(FrameIsValid(100000));
    FrameDestroy(a);  // no longer live: ignored

    // Both ids are dead but still pending, so this frame must get a third one. Code that still
    // holds a or b then cannot reach an unrelated frame by mistake.
    const FrameId same = FrameCreate(0, 0, 3, proc, nullptr, nullptr);
    EXPECT_NE(same, a);
    EXPECT_NE(same, b);

    FrameIdReleasePending();
    EXPECT_EQ(FrameCreate(0, 0, 4, proc, nullptr, nullptr), b);  // the last released first
    EXPECT_EQ(FrameCreate(0, 0, 5, proc, nullptr, nullptr), a);
}

TEST_F(FrApi, CloseCanBeRefusedByTheFrameOrItsParent) {
    FrameProc owner = Named<0>("W");
    FrameProc proc = Named<1>("P");
    const FrameId parent = FrameCreate(0, 0, 1, owner, nullptr, nullptr);
    const FrameId child = FrameCreate(parent, 0, 2, proc, nullptr, nullptr);
    Take();

    std::string refuser;
    // One handler serves both procedures. It reads refuser by reference, so assigning a new name
    // below changes who refuses without installing another handler.
    Rec().action = [&](const char* name, const FrameMsgHdr* hdr, const void* msg, void* out) {
        if (refuser == name && hdr->msgId == FRAME_MSG_CLOSE)
            *(u32*)out = 1;
        // A parent answers through notifyData inside the notice, not through out as the closing
        // frame does.
        if (refuser == name && hdr->msgId == FRAME_MSG_CHILD_NOTIFY &&
            ((const FrameMsgNotify*)msg)->code == FRAME_NOTIFY_CLOSE)
            *(u32*)((const FrameMsgNotify*)msg)->notifyData = 1;
    };

    refuser = "P";
    FrameClose(child);
    EXPECT_TRUE(FrameIsValid(child));
    // The frame is asked first, and its refusal ends the close: no notice goes out.
    EXPECT_EQ(Take(), (Log{"P CLOSE " + F(child)}));

    refuser = "W";
    FrameClose(child);
    EXPECT_TRUE(FrameIsValid(child));
    EXPECT_EQ(Take().size(), 3u);  // close, the child's own notice, the parent's

    refuser = "";
    // Takes the frame record instead of the id. The result is 1 when nobody refused and the frame
    // was destroyed.
    EXPECT_EQ(FrameCloseRecord(FrameFromId(child)), 1);
    EXPECT_FALSE(FrameIsValid(child));
    const Log log = Take();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log.back(), "P DESTROY " + F(child));
}

TEST_F(FrApi, DestroyingAgainFromTheDestroyingNoticeIsSafe) {
    FrameProc owner = Named<0>("W");
    FrameProc proc = Named<1>("P");
    const FrameId parent = FrameCreate(0, 0, 1, owner, nullptr, nullptr);
    const FrameId child = FrameCreate(parent, 0, 2, proc, nullptr, nullptr);
    const FrameId grand = FrameCreate(child, 0, 3, proc, nullptr, nullptr);
    Take();
    // The name test keeps this to the parent. P also gets a CHILD_NOTIFY, as the parent of grand,
    // and must not react to it.
    Rec().action = [&](const char* name, const FrameMsgHdr* hdr, const void* msg, void*) {
        if (std::string(name) == "W" && hdr->msgId == FRAME_MSG_CHILD_NOTIFY &&
            ((const FrameMsgNotify*)msg)->code == FRAME_NOTIFY_DESTROYING)
            FrameDestroy(((const FrameMsgNotify*)msg)->frameId);
    };
    FrameDestroy(child);
    Rec().action = nullptr;
    const u32 d = FRAME_NOTIFY_DESTROYING;
    // Builds a notice line as the log writes it: procedure W, message CHILD_NOTIFY, to 2 and from
    // 3 give "W CHILD_NOTIFY f2 child=3 code=" and the number of the code.
    auto notify = [](const char* procName, const char* msg, FrameId to, FrameId from, u32 code) {
        return std::string(procName) + " " + msg + " f" + std::to_string(to) + " child=" + std::to_string(from) +
               " code=" + std::to_string(code);
    };
    // The inner destruction skips the second notice; the outer one stops.
    EXPECT_EQ(Take(), (Log{
                          notify("P", "NOTIFY_SELF", child, child, d),
                          notify("W", "CHILD_NOTIFY", parent, child, d),
                          notify("P", "NOTIFY_SELF", grand, grand, d),
                          notify("P", "CHILD_NOTIFY", child, grand, d),
                          "P DESTROY " + F(grand),
                          "P DESTROY " + F(child),
                      }));
    EXPECT_FALSE(FrameIsValid(child));
    EXPECT_FALSE(FrameIsValid(grand));
    EXPECT_TRUE(FrameIsValid(parent));
}

TEST_F(FrApi, AParentThatDestroysItsNewChildWhileNotifiedEndsCreationCleanly) {
    FrameProc owner = Named<0>("W");
    FrameProc proc = Named<1>("P");
    const FrameId parent = FrameCreate(0, 0, 1, owner, nullptr, nullptr);
    Rec().action = [&](const char*, const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameMsgNotify*)msg)->code == FRAME_NOTIFY_CREATED)
            FrameDestroy(((const FrameMsgNotify*)msg)->frameId);
    };
    Take();
    const FrameId child = FrameCreate(parent, 0, 2, proc, nullptr, nullptr);
    Rec().action = nullptr;
    // The id handed back is nonzero although the frame is already dead, so a nonzero result of
    // FrameCreate does not prove that the frame is live.
    EXPECT_NE(child, 0u);
    EXPECT_FALSE(FrameIsValid(child));
    // Notices log their code as a number, so the CREATED notice itself does not match here. A
    // match could only be a separate message sent to a frame that is gone.
    for (const std::string& line : Take())
        EXPECT_EQ(line.find("CREATED"), std::string::npos) << line;
}

TEST_F(FrApi, EnableAndShowSendOnlyOnChangeAndAfterTheStateChanged) {
    FrameProc proc = Named<0>("P");
    const FrameId parent = FrameCreate(0, FRAME_STYLE_HIDDEN | FRAME_STYLE_DISABLED, 1, proc, nullptr, nullptr);
    EXPECT_FALSE(FrameIsShown(parent));
    EXPECT_FALSE(FrameIsEnabled(parent));
    const FrameId child = FrameCreate(parent, 0, 2, proc, nullptr, nullptr);
    Take();

    // The parent starts disabled, so this turns true only if FrameEnable changes the state before
    // it sends the message.
    bool stateSeen = false;
    Rec().action = [&](const char*, const FrameMsgHdr* hdr, const void*, void*) {
        if (hdr->msgId == FRAME_MSG_ENABLE)
            stateSeen = FrameIsEnabled(hdr->frameId);
    };
    FrameEnable(child, true);
    FrameShow(child, true);
    EXPECT_TRUE(Take().empty());
    FrameEnable(parent, true);
    // Must be checked before the next call, whose own ENABLE message sets stateSeen back to false.
    EXPECT_TRUE(stateSeen);
    FrameEnable(child, false);
    FrameShow(parent, true);
    FrameSetShown(0, false);
    Rec().action = nullptr;
    EXPECT_EQ(Take(), (Log{"P ENABLE " + F(parent) + " 1", "P ENABLE " + F(child) + " 0", "P SHOW " + F(parent) + " 1"}));

    // FrameIsShown reads the child's own setting, while FrameIsVisible also depends on its parent.
    // Hiding the parent changes only the second.
    FrameShow(parent, false);
    EXPECT_TRUE(FrameIsShown(child));
    EXPECT_FALSE(FrameIsVisible(child));
    FrameShow(parent, true);
    EXPECT_TRUE(FrameIsVisible(child));
    FrameSetRenderEnabled(child, false);
    EXPECT_TRUE(FrameIsVisible(child));
    EXPECT_EQ(FrameFromId(child)->state.Test(FRAME_STATE_NOT_RENDERED), FRAME_STATE_NOT_RENDERED);
    FrameSetHideable(child, false);
    FrameSetOpacityNotify(child, true);
    // Comparing the whole word shows that no other bit is left over. DISABLED comes from the
    // FrameEnable call above, and hiding the parent did not mark the child HIDDEN.
    EXPECT_EQ(FrameFromId(child)->state.Get(),
              (u32)(FRAME_STATE_INITIAL_100 | FRAME_STATE_CREATED | FRAME_STATE_DISABLED | FRAME_STATE_NOT_RENDERED |
                    FRAME_STATE_OPACITY_NOTIFY));
    EXPECT_FALSE(FrameIsDestroying(child));
    EXPECT_FALSE(FrameHasFocus(child));
    EXPECT_FALSE(FrameIsMouseOver(child));
}

// The second argument holds the bits that flipped, so the old state is newState with those bits
// inverted. HIDDEN, TRANSPARENT and CLIPPED_OUT each make a frame invisible; DISABLED does not.
TEST(FrState, VisibilityChangesWhenExactlyOneSideIsInvisible) {
    struct Case {
        u32 newState, changed;
        bool expect;
    };
    // In the last case the old state is CLIPPED_OUT ^ (CLIPPED_OUT | HIDDEN) = HIDDEN. The frame
    // was invisible before and is invisible now, so nothing changed although two bits did.
    const Case cases[] = {
        {FRAME_STATE_HIDDEN, FRAME_STATE_HIDDEN, true},
        {0, FRAME_STATE_TRANSPARENT, true},
        {FRAME_STATE_HIDDEN | FRAME_STATE_CLIPPED_OUT, FRAME_STATE_CLIPPED_OUT, false},
        {FRAME_STATE_DISABLED, FRAME_STATE_DISABLED, false},
        {FRAME_STATE_CLIPPED_OUT, FRAME_STATE_CLIPPED_OUT | FRAME_STATE_HIDDEN, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameStateVisibilityChanged(c.newState, c.changed), c.expect) << c.newState << " " << c.changed;
}

// The walk goes from the frame upwards and ends at the popup, so the disabled outer frame counts
// for plain but not for inner.
TEST_F(FrApi, EnabledInTreeStopsAtTheFirstTopLevelFrame) {
    FrameProc proc = Named<0>("P");
    const FrameId outer = FrameCreate(0, FRAME_STYLE_DISABLED, 1, proc, nullptr, nullptr);
    const FrameId popup = FrameCreate(outer, FRAME_STYLE_POPUP, 2, proc, nullptr, nullptr);
    const FrameId inner = FrameCreate(popup, 0, 3, proc, nullptr, nullptr);
    const FrameId plain = FrameCreate(outer, 0, 4, proc, nullptr, nullptr);
    EXPECT_TRUE(FrameIsEnabledInTree(inner));
    EXPECT_FALSE(FrameIsEnabledInTree(plain));
    // The popup is still part of the walk that ends at it.
    FrameEnable(popup, false);
    EXPECT_FALSE(FrameIsEnabledInTree(inner));
    EXPECT_EQ(FrameTestStyles(popup, FRAME_STYLE_POPUP | FRAME_STYLE_MODAL), (u32)FRAME_STYLE_POPUP);
}

TEST_F(FrApi, HierarchyQueries) {
    FrameProc proc = Named<0>("P");
    const FrameId top = FrameCreate(0, 0, 7, proc, nullptr, u"Top");
    const FrameId a = FrameCreate(top, 0, 1, proc, nullptr, nullptr);
    const FrameId b = FrameCreate(top, 0, 2, proc, nullptr, nullptr);
    const FrameId c = FrameCreate(top, 0, 1, proc, nullptr, nullptr);
    const FrameId grand = FrameCreate(b, 0, 1, proc, nullptr, nullptr);

    EXPECT_EQ(FrameGetChild(0, 7), top);
    EXPECT_EQ(FrameGetChild(top, 1), a);  // the first of equal codes
    EXPECT_EQ(FrameGetChild(top, 2), b);
    EXPECT_EQ(FrameGetChild(top, 3), 0u);
    EXPECT_EQ(FrameGetParent(grand), b);

    struct Step {
        u32 which;
        FrameId from;
        FrameId expect;
    };
    // Here the DEPTH kinds also stay among the direct children: after b comes c, not b's own child
    // grand. Stepping past either end gives 0.
    const Step steps[] = {
        {FRAME_ENUM_FIRST_CHILD, 0, a}, {FRAME_ENUM_LAST_CHILD, 0, c}, {FRAME_ENUM_NEXT_CHILD, a, b},
        {FRAME_ENUM_PREV_CHILD, b, a},  {FRAME_ENUM_NEXT_CHILD, c, 0}, {FRAME_ENUM_FIRST_DEPTH, 0, a},
        {FRAME_ENUM_LAST_DEPTH, 0, c},  {FRAME_ENUM_NEXT_DEPTH, b, c}, {FRAME_ENUM_PREV_DEPTH, a, 0},
    };
    for (const Step& step : steps)
        EXPECT_EQ(FrameEnumChild(top, step.which, step.from), step.expect) << step.which;
    EXPECT_EQ(FrameEnumChild(grand, FRAME_ENUM_FIRST_CHILD, 0), 0u);

    EXPECT_TRUE(FrameIsAncestor(top, grand));
    // A frame counts as its own ancestor.
    EXPECT_TRUE(FrameIsAncestor(grand, grand));
    EXPECT_FALSE(FrameIsAncestor(grand, top));
    EXPECT_FALSE(FrameIsAncestor(a, grand));
    EXPECT_FALSE(FrameIsAncestor(top, 0));
    // The name was given as "Top", so the stored hash ignores case.
    EXPECT_EQ(FrameFromId(top)->relation.NameHash(), StrHashI(u"top"));

    EXPECT_EQ(FrameGetUserData(a), 0u);
    FrameSetUserData(a, 0xABCDEF);
    EXPECT_EQ(FrameGetUserData(a), 0xABCDEFu);

    FrameDestroyChildren(top);
    for (FrameId id : {a, b, c, grand})
        EXPECT_FALSE(FrameIsValid(id));
    EXPECT_TRUE(FrameIsValid(top));
    EXPECT_EQ(FrameEnumChild(top, FRAME_ENUM_FIRST_CHILD, 0), 0u);
}

TEST_F(FrApi, BadEnumerationKindIsFatal) {
    const FrameId top = FrameCreate(0, 0, 1, Named<0>("P"), nullptr, nullptr);
    EXPECT_DEATH(FrameEnumChild(top, 8, 0), "No valid case for switch variable 'relation'");
}

// CREATED is not yet set while the CREATE message runs, and FrameDestroy insists on it. The
// parent's CREATED notice comes after it is set, which is why destroying the child from there
// works.
TEST_F(FrApi, DestroyingAFrameDuringItsOwnCreationIsFatal) {
    Rec().action = [](const char*, const FrameMsgHdr* hdr, const void*, void*) {
        if (hdr->msgId == FRAME_MSG_CREATE)
            FrameDestroy(hdr->frameId);
    };
    EXPECT_DEATH(FrameCreate(0, 0, 1, Named<0>("P"), nullptr, nullptr),
                 "frame->state.Test\\(FRAME_STATE_CREATED\\)");
}

}  // namespace
}  // namespace frtest
