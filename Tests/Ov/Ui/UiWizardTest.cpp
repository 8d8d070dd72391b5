// The wizards' shared buttons and the store's decorations as layout tables
// create them: style bits, captions, art and the logo's click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Controls/CtlText.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Frames/UiWizard.h"

namespace {

// The listener is a plain function without a fixture to write to, so the list is static. It
// outlives a test, which is why SetUp clears it.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

// A parent that writes down its children's own notifications and the logo's broadcast.
int ListenerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The message id is checked first, since msg is a FrameMsgNotify only for that message. Codes
    // below FRAME_NOTIFY_EX are left out.
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameMsgNotify*)msg)->code >= FRAME_NOTIFY_EX)
        Heard().push_back("notify " + std::to_string(((const FrameMsgNotify*)msg)->code));
    if (hdr->msgId == UI_STORE_MSG_LOGO_DRAWN)
        Heard().push_back("logo drawn");
    // Listening takes nothing away: each message still gets the default handling.
    return FrameDefProc(hdr, msg, out);
}

std::u16string TextFile(u32 art) {
    return UiCtlArtName(art).name;
}

// The art files the layer draws from.
std::vector<std::u16string> LayerArt(FrameId id, u32 layer) {
    // Follows each model to its material and lists the file of each of its textures, so a model
    // with two textures adds two names.
    std::vector<std::u16string> files;
    for (HGrModel model : FrameFromId(id)->content.layers[layer]) {
        for (HGrTexture texture : FakeGrMaterialOf(FakeGrModelOf(model)->material)->textures)
            files.push_back(FakeGrTextureOf(texture)->wideFile);
    }
    return files;
}

class UiWizard : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        FakeGrSceneReset();
        FakeTextReset();
        Heard().clear();
        parent = MakeAt(ListenerProc, 0, {0, 0, 600, 400});
    }
    void TearDown() override {
        FakeTextReset();
        FrInput::TearDown();
    }
    FrameId parent = 0;
};

// StatePrev and StateCancel use the same procedure, so both rows expect caption 27 and not the 24
// of UiCancelButtonProc.
TEST_F(UiWizard, ButtonsCarryTheirCaptionsAndStyleBits) {
    struct Case {
        const char* row;
        FrameProc proc;
        u32 styles;
        const char16_t* caption;
    };
    const Case cases[] = {
        {"BtnCancel", UiCancelButtonProc, CTL_BTN_STYLE_ESCAPE, u"\x100" u"24"},
        {"BtnNext", UiNextButtonProc, CTL_BTN_STYLE_ENTER, u"\x100" u"28"},
        {"StatePrev", UiPrevButtonProc, CTL_BTN_STYLE_ESCAPE, u"\x100" u"27"},
        {"StateCancel", UiPrevButtonProc, CTL_BTN_STYLE_ESCAPE, u"\x100" u"27"},
        {"CheckoutNext", StoreCheckoutNextButtonProc, CTL_BTN_STYLE_ENTER, u"\x100" u"37736"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Forgets the texts asked for earlier, so that the last pending one is this button's
        // caption.
        FakeText().pending.clear();
        const FrameId id = FrameCreate(parent, 0, 1, c.proc, nullptr, nullptr);
        EXPECT_TRUE(FrameHasClass(id, UiCtlBtnProc));
        // The mask of all ones reads every style bit. The button is created with styles 0, so the
        // bits found, the face among them, are set by its own procedure.
        EXPECT_EQ(FrameTestStyles(id, ~0u), c.styles | UI_BTN_STYLE_FACE);
        ASSERT_FALSE(FakeText().pending.empty());
        EXPECT_EQ(FakeText().pending.back().coded, c.caption);
        // The next row creates its button under the same parent with the same code 1, so this one
        // has to go first.
        FrameDestroy(id);
    }
    FakeText().pending.clear();
    const FrameId warning = FrameCreate(parent, 0, 2, StoreWarningTextProc, nullptr, nullptr);
    EXPECT_TRUE(FrameHasClass(warning, CtlTextProc));
    ASSERT_FALSE(FakeText().pending.empty());
    EXPECT_EQ(FakeText().pending.back().coded, u"\x100" u"40542");
}

TEST_F(UiWizard, TheStoreBarAndLogoDrawTheirArtAndTheLogoAnswersAClick) {
    const FrameId bar = MakeAt(StoreTopBarProc, parent, {0, 380, 600, 388});
    const FrameId logo = MakeAt(StoreLogoProc, parent, {0, 200, 512, 328});
    // Must come before the update: the logo sends its message when it draws, and a parent
    // registered later would not hear it.
    FrameRegisterMessage(parent, UI_STORE_MSG_LOGO_DRAWN);
    FrameUpdateContents(0);
    EXPECT_EQ(LayerArt(bar, 0), std::vector<std::u16string>{TextFile(UI_STORE_ART_TOP_BAR)});
    EXPECT_EQ(LayerArt(logo, 1), std::vector<std::u16string>{TextFile(UI_STORE_ART_LOGO)});
    EXPECT_EQ(Heard(), std::vector<std::string>{"logo drawn"});
    EXPECT_TRUE(FrameHasClass(FrameGetChild(logo, 0), CtlTextProc));

    // Drops the "logo drawn" entry, so that what follows is only what the clicks cause.
    Heard().clear();
    // The middle of the logo: it spans 0 to 512 across and 200 to 328 up, which gives 256 and 264,
    // divided by the root's size because the mouse calls take fractions of it.
    const FramePoint onLogo = {256 / frtest::ROOT_W, 264 / frtest::ROOT_H};
    // A press and release of button 1 on the logo stays silent; the same with button 0 sends the
    // parent notification 7.
    FrameMouseButtonDown(onLogo, 1, false);
    FrameMouseButtonUp(onLogo, 1);
    EXPECT_TRUE(Heard().empty());
    FrameMouseButtonDown(onLogo, 0, false);
    FrameMouseButtonUp(onLogo, 0);
    EXPECT_EQ(Heard(), std::vector<std::string>{"notify 7"});
}

}  // namespace
