// Hint chrome, the group header, the web link with its pages and tooltip,
// and the shy text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Services/SvcUrl.h"
#include "Engine/Controls/CtlText.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiServices.h"
#include "UiCtlArtProbe.h"
#include "UiCtlPointer.h"

namespace {

using uictltest::ArtFiles;
using uictltest::LayerArt;

// Runs the hint chrome, group header, web link and shy text on real frames and checks what they
// draw, measure and report. Most controls sit under one listening parent whose procedure writes
// reports and opened addresses to HintLog, a single static that procedure and tests share. That
// log outlives a test, so SetUp empties it, and the tests clear it again between stages because
// they compare it whole. Text counts as decoded only after FakeTextDeliverAll, which is why the
// tests call it before reading a name or a link's text.
struct Heard {
    std::vector<std::string> lines;
    std::vector<std::string> urls;
};
// The frame procedure is a plain function with no test object at hand, so it and the tests meet in
// this one function static.
Heard& HintLog() {
    static Heard heard;
    return heard;
}

// A parent that writes down its children's own notifications and the pages opened.
int HintListenerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        // Lower codes are left out, so whole-log comparisons see just the controls' own reports.
        // Code 7 with parameter 0 is written "7:0".
        if (notify.code >= FRAME_NOTIFY_EX)
            HintLog().lines.push_back(std::to_string(notify.code) + ":" + std::to_string(notify.notifyParam));
    }
    // The message's record is the address text itself. Pushing it into a vector of strings copies
    // it, so the log does not depend on the sender's buffer.
    if (hdr->msgId == UI_MSG_OPEN_URL)
        HintLog().urls.push_back((const char*)msg);
    // Logging only observes: each message still goes on to the default handler, which supplies the
    // result.
    return FrameDefProc(hdr, msg, out);
}

class UiCtlHint : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        FakeGrSceneReset();
        FakeTextReset();
        HintLog() = {};
        UrlSetLanguage(0);  // as the shell's start sets it
        parent = MakeAt(HintListenerProc, 0, {0, 0, 1024, 768});
        FrameRegisterMessage(parent, UI_MSG_OPEN_URL);
    }
    void TearDown() override {
        // Comes before the base TearDown, so by then the pointer is no longer on one of the test's
        // frames.
        uictltest::PointAt(0);
        FakeTextReset();
        FrInput::TearDown();
    }
    FrameId parent = 0;
};

// Each look is checked in four ways: insets, art per layer, hit areas and the bounds of what is
// drawn. The loop makes a new frame per look and destroys it at the end, so no layer carries over
// to the next.
TEST_F(UiCtlHint, EachLookDrawsItsBackgroundAndCloseButton) {
    struct Case {
        u32 flags;
        u32 background;
        u32 closeArt;  // 0: no close button
        // The top inset. With a close button it is 26, the button's 10 from the top edge plus its
        // height of 16, so the client ends where the button begins; without one it is 12.
        float top;
    };
    // The warning and the alternative look share one close art; only the plain look has
    // UI_CTL_ART_HINT_CLOSE.
    const Case cases[] = {
        {0, UI_CTL_ART_HINT, 0, 12},
        {UI_HINT_CLOSE, UI_CTL_ART_HINT, UI_CTL_ART_HINT_CLOSE, 26},
        {UI_HINT_WARNING | UI_HINT_CLOSE, UI_CTL_ART_HINT_WARNING, UI_CTL_ART_HINT_CLOSE_WARNING, 26},
        {UI_HINT_ALT, UI_CTL_ART_HINT_ALT, 0, 12},
        {UI_HINT_ALT | UI_HINT_CLOSE, UI_CTL_ART_HINT_ALT, UI_CTL_ART_HINT_CLOSE_WARNING, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const FrameId id = MakeAt(FrameDefProc, parent, {100, 100, 300, 200});
        // The index is kept because the hit tests below call UiCtlHintProc directly and hand it
        // the same index and flags.
        const u32 index = FrameSubclass(id, UiCtlHintProc, c.flags);
        uictltest::InsetClient(id);
        FrameUpdateContents(0);
        const FrameRect insets = FrameGetInsets(id);
        uictltest::ExpectRect(insets, {10, 12, 10, c.top});
        EXPECT_EQ(LayerArt(id, 1), ArtFiles({c.background}));
        EXPECT_EQ(LayerArt(id, 2), c.closeArt ? ArtFiles({c.closeArt}) : ArtFiles({}));
        // The close area is [w - 18, w - 2) x [h - 26, h - 10) of the 200 x 100 hint.
        const i32 close = (c.flags & UI_HINT_CLOSE) ? (i32)FRAME_NC_CLOSE : 1;
        // A look without a close button must answer 1 at every point tried, the points inside the
        // button's area included.
        const auto hit = [&](float x, float y) {
            return uictltest::HitTest(UiCtlHintProc, id, c.flags, index, x, y, 200, 100);
        };
        // For 200 x 100 the area starts at 200 - 18 = 182 and 100 - 26 = 74. The left and bottom
        // edges belong to it, the right and top ones (198 and 90) do not, hence the points just
        // inside and exactly on them.
        EXPECT_EQ(hit(182, 74), close);
        EXPECT_EQ(hit(197.9f, 89.9f), close);
        EXPECT_EQ(hit(198, 80), 1);
        EXPECT_EQ(hit(181.9f, 80), 1);
        EXPECT_EQ(hit(190, 90), 1);
        // Drawn from the client's corner: the art over the frame, the button over its area.
        const auto& layers = FrameFromId(id)->content.layers;
        // The client's corner lies 10 and 12 inside the frame, so the frame's own corner is at
        // (-10, -12) and its far one at (200 - 10, 100 - 12). The button moves by the same amount:
        // 182 - 10 = 172 and 74 - 12 = 62.
        uictltest::ExpectRect(uictltest::ModelBounds(layers[1][0]), {-10, -12, 190, 88});
        if (c.closeArt)
            uictltest::ExpectRect(uictltest::ModelBounds(layers[2][0]), {172, 62, 188, 78});
        FrameDestroy(id);
    }
    // The rectangle helper must agree with the hit area tested above.
    uictltest::ExpectRect(UiCtlHintCloseRect({0, 0, 200, 100}), {182, 74, 198, 90});
}

// Follows the open state through three sources, which differ in reporting: a message from code is
// silent, while the button and a press on the name notify the parent.
TEST_F(UiCtlHint, AGroupHeaderOpensAndClosesAndReportsIt) {
    const FrameId id = FrameCreate(parent, 0, 5, UiCtlGroupHeaderProc, (void*)TextFromId(777), nullptr);
    const FrameId open = FrameGetChild(id, 0);
    const FrameId name = FrameGetChild(id, 1);
    ASSERT_TRUE(FrameHasClass(open, UiCtlBtnExpandProc));
    ASSERT_TRUE(FrameHasClass(name, CtlTextBtnProc));
    EXPECT_TRUE(FrameIsShown(open));
    EXPECT_TRUE(FrameIsEnabled(name));

    // Neither 0 nor 1, so the check fails if the message writes nothing.
    u32 isOpen = 7;
    FrameSendMessage(id, UI_GROUP_HEADER_MSG_GET_OPEN, nullptr, &isOpen);
    EXPECT_EQ(isOpen, 0u);
    // Set from code: no report.
    FrameSendMessage(id, UI_GROUP_HEADER_MSG_SET_OPEN, (const void*)1, nullptr);
    FrameSendMessage(id, UI_GROUP_HEADER_MSG_GET_OPEN, nullptr, &isOpen);
    EXPECT_EQ(isOpen, 1u);
    EXPECT_TRUE(HintLog().lines.empty());
    // The button, then a press on the name, toggle it and say so.
    CtlSendMsg<CTL_BTN_MSG_PRESS>(open);
    for (u32 button : {0u, 1u}) {  // another button: nothing
        // The notification is sent straight to the header, as if its name child (code 1) had
        // reported a mouse press.
        const FrameMsgNotify down = {name, 1, FRAME_NOTIFY_MOUSE_DOWN, button, nullptr};
        FrameFromId(id)->msg.Send(FRAME_MSG_CHILD_NOTIFY, &down, nullptr);
    }
    // The header was open, so the button closes it (7:0) and button 0 on the name opens it again
    // (7:1). Button 1 must add no third line.
    EXPECT_EQ(HintLog().lines, (std::vector<std::string>{"7:0", "7:1"}));

    // The name, decoded, and a new one.
    HintLog().lines.clear();
    FakeTextDeliverAll();
    TGrowArray<wchar> decoded;
    FrameSendMessage(id, UI_GROUP_HEADER_MSG_GET_NAME, nullptr, &decoded);
    EXPECT_EQ(std::u16string(decoded.Ptr()), u"777");
    // Delivering the decoded name is itself reported, once, with code 8. Only the code is
    // compared, not the parameter.
    EXPECT_EQ(HintLog().lines.size(), 1u);
    EXPECT_EQ(HintLog().lines[0].substr(0, 2), "8:");
    FrameSendMessage(id, UI_GROUP_HEADER_MSG_SET_NAME, TextFromId(4242), nullptr);
    FakeTextDeliverAll();
    // The same array is read into again, so this also checks that the old name is replaced and not
    // added to.
    FrameSendMessage(id, UI_GROUP_HEADER_MSG_GET_NAME, nullptr, &decoded);
    EXPECT_EQ(std::u16string(decoded.Ptr()), u"4242");
}

// Compares two styles: the fixed header loses its button and has its name disabled, while the
// inert one only has the name's mouse flags cleared.
TEST_F(UiCtlHint, AFixedGroupHeaderHasNoButtonAndAnInertNameTakesNoPointer) {
    FrameEnableGamepad();
    const FrameId fixed = FrameCreate(parent, UI_GROUP_HEADER_STYLE_FIXED, 5, UiCtlGroupHeaderProc,
                                      (void*)TextFromId(1), nullptr);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(fixed, 0)));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(fixed, 1)));
    const FrameId inert = FrameCreate(parent, UI_GROUP_HEADER_STYLE_NAME_INERT, 6, UiCtlGroupHeaderProc,
                                      (void*)TextFromId(1), nullptr);
    EXPECT_EQ(FrameFromId(FrameGetChild(inert, 1))->mouse.m_flags, 0u);
    EXPECT_NE(FrameFromId(FrameGetChild(fixed, 1))->mouse.m_flags, 0u);
    // Only a header that collapses takes part in the pad's walk.
    EXPECT_EQ(FrameFromId(fixed)->gamepad.flags & 48, 0u);
    // 48 is two bits, 16 and 32. This header must have both set, the fixed one neither.
    EXPECT_EQ(FrameFromId(inert)->gamepad.flags & 48, 48u);
}

// Each setter replaces the address the link holds, and a press on the text child sends it to the
// parent. Because the whole list is compared, a press that opens nothing, opens twice or opens an
// older page fails.
TEST_F(UiCtlHint, AWebLinkOpensItsPage) {
    const FrameId id = FrameCreate(parent, 0, 5, UiCtlWebLinkProc, nullptr, nullptr);
    const FrameId text = FrameGetChild(id, 0);
    ASSERT_TRUE(text);
    const UiWebLinkMap outpost = {120, UI_WEB_LINK_MAP_OUTPOST};
    const UiWebLinkMap mission = {33, 1};
    struct Case {
        u32 msgId;
        const void* arg;
        const char* url;
    };
    // Quest, skill and profession numbers travel in the pointer value itself, a map as a record's
    // address and a guild as UTF-16 text. In a guild's name a space becomes "+", "ä" its two UTF-8
    // bytes %C3%A4, and slashes and dots are escaped too, so "/../" cannot add path steps.
    const Case cases[] = {
        {UI_WEB_LINK_MSG_SET_QUEST, (const void*)12, "https://wiki.orvane.example/wiki/Game_link:Quest_12"},
        {UI_WEB_LINK_MSG_SET_MAP, &outpost, "https://wiki.orvane.example/wiki/Game_link:Outpost_120"},
        {UI_WEB_LINK_MSG_SET_MAP, &mission, "https://wiki.orvane.example/wiki/Game_link:Mission_33"},
        {UI_WEB_LINK_MSG_SET_SKILL, (const void*)3435, "https://wiki.orvane.example/wiki/Game_link:Skill_3435"},
        {UI_WEB_LINK_MSG_SET_PROFESSION, (const void*)10,
         "https://wiki.orvane.example/wiki/Game_link:Skills_for_profession_10"},
        // Other players name guilds: only the encoded name reaches the address.
        {UI_WEB_LINK_MSG_SET_GUILD, u"Die Bären/../x?y", "https://wiki.orvane.example/wiki/Guild:Die+B%C3%A4ren%2F%2E%2E%2Fx%3Fy"},
        {UI_WEB_LINK_MSG_SET_GUILD, u"a_b 9", "https://wiki.orvane.example/wiki/Guild:a_b+9"},
    };
    std::vector<std::string> want;
    for (const Case& c : cases) {
        FrameSendMessage(id, c.msgId, c.arg, nullptr);
        CtlSendMsg<CTL_TEXTBTN_MSG_PRESS>(text);
        want.push_back(c.url);
    }
    EXPECT_EQ(HintLog().urls, want);

    // The fixed pages: the first link, and two rows of another.
    HintLog().urls.clear();
    FrameSendMessage(id, UI_WEB_LINK_MSG_SET_URL, (const void*)(unsigned_ptr)URL_ID_WIKI, nullptr);
    CtlSendMsg<CTL_TEXTBTN_MSG_PRESS>(text);
    char wiki[256];
    // The expected address comes from the same table the link uses, in the language SetUp chose,
    // so no text is repeated here.
    UrlGet(URL_ID_WIKI, sizeof(wiki), wiki);
    EXPECT_EQ(HintLog().urls, std::vector<std::string>{wiki});

    u32 available = 0;
    FrameSendMessage(id, UI_WEB_LINK_MSG_GET_AVAILABLE, nullptr, &available);
    EXPECT_EQ(available, 1u);
}

TEST_F(UiCtlHint, AWebLinksTextIsItsTextButtonsAndATallLinkHasRoomBelow) {
    const FrameId id = FrameCreate(parent, 0, 5, UiCtlWebLinkProc, nullptr, nullptr);
    const FrameId tall = FrameCreate(parent, UI_WEB_LINK_STYLE_TALL, 6, UiCtlWebLinkProc, nullptr, nullptr);
    FrameSendMessage(id, UI_WEB_LINK_MSG_SET_TEXT, TextFromId(321), nullptr);
    // Cleared just before delivery, so the two lines counted below come from decoding alone.
    HintLog().lines.clear();
    FakeTextDeliverAll();
    TGrowArray<wchar> decoded;
    FrameSendMessage(id, UI_WEB_LINK_MSG_GET_TEXT, nullptr, &decoded);
    EXPECT_EQ(std::u16string(decoded.Ptr()), u"321");
    // Each link passes its text's decoding on.
    EXPECT_EQ(HintLog().lines.size(), 2u);
    for (const std::string& line : HintLog().lines)
        EXPECT_EQ(line.substr(0, 2), "8:");
    const FramePoint plain = FrameMeasure(id, {0, 0});
    const FramePoint text = FrameMeasure(FrameGetChild(id, 0), {0, 0});
    EXPECT_EQ(plain.y, text.y);
    // The tall style adds 8 units to the text's height; the plain link above adds none.
    EXPECT_EQ(FrameMeasure(tall, {0, 0}).y, FrameMeasure(FrameGetChild(tall, 0), {0, 0}).y + 8);
}

TEST_F(UiCtlHint, TheLinksTooltipShowsTheHostOfAWikiAndThePathOfOthers) {
    struct Case {
        const char* url;
        const char* shown;
    };
    // A wiki address loses its scheme and all from the next slash; the others lose the scheme
    // only. The fourth row has "wiki" in its path and keeps that path, so the host decides. The
    // second row shows that the scheme's case does not matter.
    const Case cases[] = {
        {"http://wiki.orvane.example/wiki/Game_link:Quest_1", "wiki.orvane.example"},
        {"HTTPS://wiki.orvane.example/wiki/Guild:x", "wiki.orvane.example"},
        {"https://www.orvane.example/account/en", "www.orvane.example/account/en"},
        {"http://www.orvane.example/wiki", "www.orvane.example/wiki"},
        {"ftp://wiki.x/y", "ftp:"},  // no scheme of ours: cut at the first "/"
    };
    for (const Case& c : cases) {
        char shown[256];
        UiCtlWebLinkTipText(c.url, shown, sizeof(shown));
        EXPECT_STREQ(shown, c.shown) << c.url;
    }

    // On the frame: the tip of the text, refreshed by each setter.
    const FrameId id = FrameCreate(0, 0, 99, UiCtlWebLinkProc, nullptr, nullptr);
    const FrameId text = FrameGetChild(id, 0);
    FrameSendMessage(id, UI_WEB_LINK_MSG_SET_SKILL, (const void*)7, nullptr);
    ASSERT_TRUE(FrameHasTip(text));
    for (FrameId f : {id, text}) {
        Frame* frame = FrameFromId(f);
        // Both frames get the same 200 x 24 place by hand, giving the pointer something to be
        // over.
        frame->rect.frameRect = frame->rect.clientRect = frame->rect.visibleRect = {100, 100, 300, 124};
        frame->rect.link.Unlink();
    }
    uictltest::PointAt(text);
    // The tip is found as the child with code -1 of frame 0, not under the link.
    const FrameId tip = FrameGetChild(0, (u32)-1);
    ASSERT_TRUE(tip);
    TGrowArray<wchar> coded;
    // The coded text is enough here, so no decoding has to be delivered first.
    FrameSendMessage(FrameGetChild(tip, 0), CTL_TEXTML_MSG_GET_CODED, nullptr, &coded);
    const std::u16string tipText(coded.Ptr());
    EXPECT_NE(tipText.find(u"wiki.orvane.example"), std::u16string::npos);
    // The page part must be absent, which shows that the tip uses the shortened text and not the
    // full address.
    EXPECT_EQ(tipText.find(u"Skill_7"), std::u16string::npos);
}

TEST_F(UiCtlHint, AShyTextFadesWhileThePointerIsOverItsSibling) {
    const FrameId sibling = MakeAt(FrameDefProc, parent, {100, 100, 300, 300});
    const FrameId inside = MakeAt(FrameDefProc, sibling, {150, 150, 200, 200});
    const FrameId elsewhere = MakeAt(FrameDefProc, parent, {500, 500, 600, 600});
    const FrameId shy = MakeAt(UiCtlTextShyProc, parent, {100, 400, 300, 420});
    // Runs 0.7 of update time in two steps, so opacity is read after the fade and not in the
    // middle of it.
    const auto settle = [] {
        FrameUpdateContents(0.3f);
        FrameUpdateContents(0.4f);
    };
    for (FrameId id : {sibling, inside, elsewhere})
        FrameSetMouseFlags(id, FRAME_MOUSE_HOVER, 0);
    const auto move = [&](FrameId to) {
        uictltest::PointAt(to);
        settle();
        return FrameGetOpacity(shy);
    };
    // No sibling yet: nothing fades.
    uictltest::PointAt(elsewhere);
    EXPECT_FLOAT_EQ(move(sibling), 1.0f);
    // The sibling is named by its child code under the common parent, not by its frame id, and the
    // code travels in the pointer value.
    FrameSendMessage(shy, UI_TEXT_SHY_MSG_SET_SIBLING, (const void*)(unsigned_ptr)FrameGetChildCode(sibling),
                     nullptr);
    EXPECT_FLOAT_EQ(move(elsewhere), 1.0f);
    EXPECT_FLOAT_EQ(move(sibling), 0.2f);
    EXPECT_FLOAT_EQ(move(inside), 0.2f);  // onto its child: no fade
    EXPECT_FLOAT_EQ(move(elsewhere), 1.0f);
    EXPECT_FLOAT_EQ(move(0), 1.0f);

    // Choosing the sibling the pointer is over fades at once; none brings it back.
    FrameSendMessage(shy, UI_TEXT_SHY_MSG_SET_SIBLING, (const void*)(unsigned_ptr)-1, nullptr);
    uictltest::PointAt(inside);
    // Makes sure the pointer already rests inside before the sibling is set. No move follows, so
    // the fade can only come from the setter.
    ASSERT_EQ(FrameGetMouseFocus(), inside);
    FrameSendMessage(shy, UI_TEXT_SHY_MSG_SET_SIBLING, (const void*)(unsigned_ptr)FrameGetChildCode(sibling),
                     nullptr);
    settle();
    EXPECT_FLOAT_EQ(FrameGetOpacity(shy), 0.2f);
    // The code -1 means no sibling: the text returns to full opacity although the pointer has not
    // moved.
    FrameSendMessage(shy, UI_TEXT_SHY_MSG_SET_SIBLING, (const void*)(unsigned_ptr)-1, nullptr);
    settle();
    EXPECT_FLOAT_EQ(FrameGetOpacity(shy), 1.0f);
}

}  // namespace
