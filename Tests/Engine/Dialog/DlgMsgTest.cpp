// The message dialog on the whole frame system and the real controls: the
// button sets and their keys, the answers and closing, the check box, links,
// the icon from the dialog image list, a skin's procedures, the layout and
// the measured size.
#include <algorithm>
#include <string>

#include "Engine/Controls/CtlLaidOutFixture.h"
#include "Engine/Dialog/Dialog.h"

namespace ctltest {
namespace {

constexpr FramePoint DLG_POS = {200, 200};
// Make gives every dialog this place and size, so the layout figures further down derive from it:
// a right edge of 400 is the full width and a top of 200 the full height.
constexpr FramePoint DLG_SIZE = {400, 200};

// This body and the text skin's below do nothing but pass on. The tests need them for their
// addresses, which FrameHasClass looks for on the children.
int DlgButtonSkinProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

int DlgTextSkinProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

// The game's message box: a class over the dialog that skins its children.
int DlgLookProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Naming DlgMsgProc as the base lets Make pass this procedure alone to FrameCreate and still
    // get the whole dialog beneath it.
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        *((const FrameMsgClassCreate*)msg)->baseProc = &DlgMsgProc;
        return 0;
    }
    // The order inside the braces matters: the button procedure first, the text procedure second.
    // Swapped, the class checks of the skin test would fail.
    if (hdr->msgId == DLG_MSG_MSG_GET_LOOK) {
        *(DlgMsgLook*)out = {&DlgButtonSkinProc, &DlgTextSkinProc};
        return 0;
    }
    return FrameDefProc(hdr, msg, out);
}

class DlgMsgTest : public CtlLaidOutTest {
protected:
    void TearDown() override {
        // The shutdown releases the dialog image list.
        EventTestDispatch(EVENT_QUIT, 0, nullptr);
        CtlLaidOutTest::TearDown();
    }
    // Makes a dialog under the parent and brings it to rest: created, its text delivered, placed,
    // laid out by one step. A null skin means the plain DlgMsgProc, and a null text is passed on
    // as it is. The create record is a local, so its address holds no longer than this call.
    FrameId Make(u32 styles, const wchar* text = nullptr, FrameProc skin = nullptr) {
        const DlgMsgCreate create = {text};
        const FrameId id = FrameCreate(m_parent, styles, 1, skin ? skin : &DlgMsgProc, (void*)&create, nullptr);
        // Delivered before the step, so that the first layout already has the text. It also leaves
        // nothing pending, which the count at the end of the misuse test relies on.
        FakeTextDeliverAll();
        FramePlace(id, DLG_POS, DLG_SIZE);
        Step(16);
        // Empties the log, so that a later Take holds just what the test itself caused.
        Take();
        return id;
    }
    // The buttons in creation order, with the keys that click them: "5E 2X".
    static std::string Buttons(FrameId dialog) {
        std::string text;
        for (FrameId child = FrameEnumChild(dialog, FRAME_ENUM_FIRST_CHILD, 0); child;
             child = FrameEnumChild(dialog, FRAME_ENUM_NEXT_CHILD, child)) {
            const u32 code = FrameGetChildCode(child);
            // The check box is passed over by its own code, so a set reads the same with or
            // without one: accept and cancel with a check box is still "5E 2X".
            if (code < DLG_MSG_CHILD_BTN_CANCEL || code == DLG_MSG_CHILD_CHECK)
                continue;
            text += (text.empty() ? "" : " ") + W(code);
            text += FrameTestStyles(child, CTL_BTN_STYLE_ENTER) ? "E" : "";
            text += FrameTestStyles(child, CTL_BTN_STYLE_ESCAPE) ? "X" : "";
        }
        return text;
    }
};

TEST_F(DlgMsgTest, TheStylesChooseTheButtonSetAndTheKeysThatClickIt) {
    struct Case {
        u32 styles;
        const char* buttons;
    };
    // The first button of a set takes Enter and the last takes Escape; one between them takes
    // neither, and a lone button takes both. Options A and B together displace accept. With
    // neither that pair nor accept, the set falls back to button 2.
    const Case cases[] = {
        {DLG_MSG_STYLE_BTN_ACCEPT | DLG_MSG_STYLE_BTN_CANCEL, "5E 2X"},
        {DLG_MSG_STYLE_BTN_OPTION_A | DLG_MSG_STYLE_BTN_OPTION_B, "6E 4X"},
        {DLG_MSG_STYLE_BTN_OPTION_A | DLG_MSG_STYLE_BTN_OPTION_B | DLG_MSG_STYLE_BTN_CANCEL, "6E 4 2X"},
        {DLG_MSG_STYLE_BTN_ACCEPT | DLG_MSG_STYLE_BTN_OPTION_A | DLG_MSG_STYLE_BTN_OPTION_B, "6E 4X"},
        {DLG_MSG_STYLE_BTN_ACCEPT, "5EX"},
        {DLG_MSG_STYLE_BTN_OPTION_A, "2EX"},  // one option alone is no set
        {DLG_MSG_STYLE_BTN_CANCEL, "2EX"},
        {0, "2EX"},
    };
    for (const Case& c : cases) {
        const FrameId dialog = Make(c.styles);
        EXPECT_EQ(Buttons(dialog), c.buttons) << c.styles;
        EXPECT_FALSE(FrameGetChild(dialog, DLG_MSG_CHILD_CHECK));
        EXPECT_FALSE(FrameGetChild(dialog, DLG_MSG_CHILD_ICON));
        // None of the cases asks for this style, not even the one with styles 0: the dialog adds
        // it itself.
        EXPECT_TRUE(FrameTestStyles(dialog, FRAME_STYLE_MODAL));
        FrameDestroy(dialog);
        Step(16);
    }
}

TEST_F(DlgMsgTest, EnterClicksTheAcceptButtonAndTheDialogIsGoneAfterItsParentHeard) {
    const u32 cell[2] = {32, 32};
    const u32 art[2] = {256, 256};
    HFrameImageList icons = FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, 3, 0x4, cell, art, u"Icons.tga", 3);
    DlgMsgSetImageList(icons);
    const u32 styles = DLG_MSG_STYLE_BTN_ACCEPT | DLG_MSG_STYLE_BTN_CANCEL | DLG_MSG_STYLE_BTN_CHECK |
                       DLG_MSG_STYLE_ICON_IMAGE2;
    // A \x escape takes in all the hex digits that follow it, so the text after \x100 must not
    // start with 0-9 or a-f. "Save" ends the escape at its S, whereas "Accept" would run into it.
    const FrameId dialog = Make(styles, u"\x100Save the changes?");
    EXPECT_EQ(Buttons(dialog), "5E 2X");
    EXPECT_TRUE(FrameGetChild(dialog, DLG_MSG_CHILD_CHECK));
    // The icon shows image 2 of the list.
    FramePoint texSize, texPos;
    // Called for the texture position alone, which the vertices are compared with below; the image
    // handle it returns is closed at once.
    HandleClose(FrameImageListGetImage(icons, 2, &texSize, &texPos));
    // The test lets go of its own handle while the dialog still shows the icon; the list set for
    // dialogs lasts until the quit in TearDown.
    HandleClose(icons);
    const auto pictures = Layer(FrameGetChild(dialog, DLG_MSG_CHILD_ICON), CTL_LAYER_IMAGE);
    // An assertion that ends the test, since pictures[0] is read next.
    ASSERT_EQ(pictures.size(), 1u);
    const FakeGrGeoset* quad = FakeGrGeosetOf(FakeGrModelOf(pictures[0])->geoset);
    float u = 1, v = 1;
    // Five floats a vertex, with u and v as the last two. Their minima are the corner where the
    // image starts, whatever the order of the vertices.
    for (size_t i = 0; i + 5 <= quad->vertices.size(); i += 5) {
        u = std::min(u, quad->vertices[i + 3]);
        v = std::min(v, quad->vertices[i + 4]);
    }
    EXPECT_FLOAT_EQ(u, texPos.x);
    EXPECT_FLOAT_EQ(v, texPos.y);

    Press(OS_KEY_ENTER);
    // A button's notification is its code plus 6: accept is 5 and gives 11, cancel is 2 and gives
    // 8.
    EXPECT_EQ(Take(), Log({"notify 11 0"}));
    EXPECT_FALSE(FrameIsValid(dialog));

    const FrameId cancelled = Make(DLG_MSG_STYLE_BTN_ACCEPT | DLG_MSG_STYLE_BTN_CANCEL);
    Press(OS_KEY_ESCAPE);
    EXPECT_EQ(Take(), Log({"notify 8 0"}));
    EXPECT_FALSE(FrameIsValid(cancelled));
    // The one button of no style answers both keys.
    for (u32 key : {OS_KEY_ENTER, OS_KEY_ESCAPE}) {
        const FrameId plain = Make(0);
        Press(key);
        EXPECT_EQ(Take(), Log({"notify 8 0"}));
        EXPECT_FALSE(FrameIsValid(plain));
    }
}

TEST_F(DlgMsgTest, KeptOpenItAnswersAgainAndTheCheckBoxNeverClosesIt) {
    const u32 styles = DLG_MSG_STYLE_BTN_OPTION_A | DLG_MSG_STYLE_BTN_OPTION_B | DLG_MSG_STYLE_KEEP_OPEN;
    const FrameId dialog = Make(styles);
    // Makes the button answer as a click would, without the keys. The second answer can come only
    // because the first left the dialog open.
    CtlSendMsg85(FrameGetChild(dialog, DLG_MSG_CHILD_BTN_OPTION_A));
    CtlSendMsg85(FrameGetChild(dialog, DLG_MSG_CHILD_BTN_OPTION_B));
    EXPECT_EQ(Take(), Log({"notify 12 0", "notify 10 0"}));
    EXPECT_TRUE(FrameIsValid(dialog));

    // Made without the keep-open style, so that staying open is owed to the check box and not to
    // the style.
    const FrameId ticked = Make(DLG_MSG_STYLE_BTN_CHECK);
    const FrameId check = FrameGetChild(ticked, DLG_MSG_CHILD_CHECK);
    CtlSendMsg85(check);
    u32 checked = 0;
    FrameSendMessage(ticked, DLG_MSG_MSG_GET_CHECKED, nullptr, &checked);
    EXPECT_EQ(checked, 1u);
    CtlSendMsg85(check);
    // The second number is the state after the click: ticked, then cleared.
    EXPECT_EQ(Take(), Log({"notify 9 1", "notify 9 0"}));
    EXPECT_TRUE(FrameIsValid(ticked));
    // The box is clear at this point, so this is a real change, and the empty log below shows that
    // setting it tells the parent nothing.
    CtlSendValue<DLG_MSG_MSG_SET_CHECKED>(ticked, 1);
    FrameSendMessage(ticked, DLG_MSG_MSG_GET_CHECKED, nullptr, &checked);
    EXPECT_EQ(checked, 1u);
    EXPECT_EQ(Take(), Log{}) << "set quietly";

    // A link clicked in the text closes a dialog that is not kept open.
    const FrameId linked = Make(0, u"\x100Read <a=5>more</a>");
    // The text child is a scroll view and the markup is its page, so the notification sent from
    // there has to pass the view and the dialog to reach the parent.
    const FrameId markup = CtlViewGetPage(FrameGetChild(linked, DLG_MSG_CHILD_TEXT));
    FrameNotifyParent(markup, CTL_TEXTML_NOTIFY_LINK_CLICK, 5, nullptr);
    EXPECT_EQ(Take(), Log({"notify 7 5"}));
    EXPECT_FALSE(FrameIsValid(linked));
}

TEST_F(DlgMsgTest, ButtonsLineTheBottomRightTheIconTheTopLeftAndTheTextTheRest) {
    const u32 styles = DLG_MSG_STYLE_BTN_ACCEPT | DLG_MSG_STYLE_BTN_CANCEL | DLG_MSG_STYLE_ICON_IMAGE0;
    const FrameId dialog = Make(styles, u"\x100Hello");
    // In the dialog's own units.
    const FrameRect d = FrameGetFrameRect(dialog);
    // Edges count from the dialog's bottom left corner with y upward, so an edge along the top
    // reads 200.
    auto rect = [&](u32 code) {
        const FrameRect r = FrameGetFrameRect(FrameGetChild(dialog, code));
        return FrameRect{r.left - d.left, r.bottom - d.bottom, r.right - d.left, r.top - d.bottom};
    };
    const FrameRect cancel = rect(DLG_MSG_CHILD_BTN_CANCEL);
    const FrameRect accept = rect(DLG_MSG_CHILD_BTN_ACCEPT);
    EXPECT_EQ(cancel.right, 400);
    EXPECT_EQ(cancel.bottom, 0);
    EXPECT_EQ(cancel.right - cancel.left, 120);
    // The buttons touch: cancel spans 280 to 400, so accept ends at 280.
    EXPECT_EQ(accept.right, cancel.left);
    const FrameRect icon = rect(DLG_MSG_CHILD_ICON);
    EXPECT_EQ(frtest::Num(icon.left) + " " + frtest::Num(icon.bottom) + " " + frtest::Num(icon.right) + " " +
                  frtest::Num(icon.top),
              "0 144 56 200");
    // Right of the icon and its gap, 10 below the top, 20 short of the right
    // edge, 14 above the buttons.
    const FrameRect text = rect(DLG_MSG_CHILD_TEXT);
    EXPECT_EQ(text.left, 66);
    EXPECT_EQ(text.top, 190);
    EXPECT_EQ(text.right, 380);
    // Measured from the button's top, so the check holds whatever height the buttons have.
    EXPECT_EQ(text.bottom, cancel.top + 14);
}

TEST_F(DlgMsgTest, AShortTextMeasuresAtLeast330By130AndALongOneGrowsUpToTheMaximum) {
    const FrameId dialog = Make(DLG_MSG_STYLE_BTN_ACCEPT, u"\x100Ok?");
    // The x of 0 does not hold the width to nothing, as the 330 shows; the 600 is the greatest
    // height allowed.
    const FramePoint small = FrameMeasure(dialog, {0, 600});
    EXPECT_EQ(small.x, 330);
    EXPECT_EQ(small.y, 130);
    std::u16string words = u"\x100";
    for (int i = 0; i < 60; ++i)
        words += u"many words ";
    CtlSendData<DLG_MSG_MSG_SET_TEXT>(dialog, words.c_str());
    FakeTextDeliverAll();
    const FramePoint tall = FrameMeasure(dialog, {0, 600});
    EXPECT_GT(tall.y, 130);
    EXPECT_LT(tall.y, 600);
    const float limited = FrameMeasure(dialog, {0, 250}).y;
    EXPECT_LE(limited, 250);
    // The lower bound shows that the long text uses nearly all of the 250, rather than dropping
    // back to the 130 of a short one.
    EXPECT_GT(limited, 230);
    // Wide, with an icon: 560 and 40 for the icon hold the text's lines.
    const FrameId wide = Make(DLG_MSG_STYLE_WIDE | DLG_MSG_STYLE_ICON_IMAGE1, words.c_str());
    EXPECT_LE(FrameMeasure(wide, {0, 600}).x, 600);
    EXPECT_GT(FrameMeasure(wide, {0, 600}).x, 360);
}

TEST_F(DlgMsgTest, ASkinsProceduresGoOverEveryButtonAndTheText) {
    const u32 styles = DLG_MSG_STYLE_BTN_OPTION_A | DLG_MSG_STYLE_BTN_OPTION_B | DLG_MSG_STYLE_BTN_CANCEL |
                       DLG_MSG_STYLE_BTN_CHECK;
    const FrameId dialog = Make(styles, nullptr, &DlgLookProc);
    // Accept is missing from these codes because options A and B displace it, as in the table of
    // button sets.
    for (u32 code : {DLG_MSG_CHILD_BTN_CANCEL, DLG_MSG_CHILD_CHECK, DLG_MSG_CHILD_BTN_OPTION_B,
                     DLG_MSG_CHILD_BTN_OPTION_A})
        EXPECT_TRUE(FrameHasClass(FrameGetChild(dialog, code), &DlgButtonSkinProc)) << code;
    EXPECT_TRUE(FrameHasClass(FrameGetChild(dialog, DLG_MSG_CHILD_TEXT), &DlgTextSkinProc));
    // Without a skin, nothing is subclassed.
    const FrameId plain = Make(styles);
    EXPECT_FALSE(FrameHasClass(FrameGetChild(plain, DLG_MSG_CHILD_BTN_CANCEL), &DlgButtonSkinProc));
}

TEST_F(DlgMsgTest, MisuseFailsItsAssertionAndMessagesForMissingChildrenAreIgnored) {
    const FrameId dialog = Make(0);
    u32 checked = 0;
    // The death checks run in a child process, so the dialog here lives on for the messages below.
    // The pattern is the style's name as it stands in the assertion's text.
    EXPECT_DEATH(FrameSendMessage(dialog, DLG_MSG_MSG_GET_CHECKED, nullptr, &checked), "DLG_MSG_STYLE_BTN_CHECK");
    EXPECT_DEATH(CtlSendValue<DLG_MSG_MSG_SET_CHECKED>(dialog, 1), "DLG_MSG_STYLE_BTN_CHECK");
    EXPECT_DEATH(DlgMsgSetImageList(nullptr), "imageList");
    const CtlImgImage image = {};
    CtlSendData<DLG_MSG_MSG_SET_ICON>(dialog, &image);
    CtlSendData<DLG_MSG_MSG_SET_ACCEPT_TEXT>(dialog, u"\x100Yes");
    CtlSendData<DLG_MSG_MSG_SET_CANCEL_TEXT>(dialog, u"\x100No");
    // Make left nothing pending and this dialog has neither an icon nor an accept button, so of
    // the three messages the cancel text alone queues work.
    EXPECT_EQ(FakeText().pending.size(), 1u) << "only button 2 is there";
}

}  // namespace
}  // namespace ctltest
