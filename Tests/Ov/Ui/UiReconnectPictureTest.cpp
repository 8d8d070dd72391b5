// The reconnect dialog drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe) with the data set's art and forms, its texts given
// as the string files would give them, while it counts down: held against a
// golden picture (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Fakes/FakeText.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

enum : u32 { RECONNECT_CODE_BACKDROP = 1, RECONNECT_CODE_DIALOG = 2, RECONNECT_CODE_CAPTURE = 9000 };
constexpr float RECONNECT_W = 440, RECONNECT_H = 200;

// A screen of one dark colour behind the dialog, so that nothing an earlier
// picture left in the device shows through.
int ReconnectBackdropProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_DRAW) {
        const auto& draw = *(const FrameMsgDraw*)msg;
        const u32 argb = 0xFF101318;
        HGrMaterial material = GrMaterialCreateColor(&argb, 0x20003E0, 0);
        FrameContentAddQuad(hdr->frameId, {0, 0, draw.width, draw.height}, material, {1, 1}, {0, 0}, 0, nullptr);
        HandleClose(material);
    }
    return FrameDefProc(hdr, msg, out);
}

// The texts of the string files for the coded strings the dialog shows.
void DeliverReconnectTexts() {
    const std::map<std::u16string, const wchar*> texts = {
        {TextFromId(47343), u"The connection to the game server was lost. Return to the game?"},
        {TextFromId(25), u"Yes"},
        {TextFromId(26), u"No"},
        {TextFormat(1130, TEXT_PARAM_STR1, u"00", TEXT_PARAM_STR2, u"03", TEXT_PARAM_END), u"00:03"},
    };
    while (!FakeText().pending.empty()) {
        const auto it = texts.find(FakeText().pending[0].coded);
        ASSERT_NE(it, texts.end()) << "no text for a request";
        FakeTextDeliver(0, it->second);
    }
}

TEST(UiReconnectPicture, CountingDownMatchesTheGoldenPicture) {
    uipicture::Scene scene;
    ASSERT_TRUE(scene.Start(&FakeTextReset));
    FrameLoadFormFile(scene.FormName().c_str());
    // The game's text styles, as the UI defines them.
    for (u32 i = 0; i < CONST_TEXT_STYLES; ++i) {
        const ConstTextStyle* row = ConstTxtStyleGet(i);
        FrameDefineTextStyle(row->id, row->font, row->flags,
                             0xFF000000u | (u32)row->red << 16 | (u32)row->green << 8 | row->blue, nullptr);
    }
    const FrameId backdrop = FrameCreate(0, 0, RECONNECT_CODE_BACKDROP, ReconnectBackdropProc, nullptr, nullptr);
    FramePlace(backdrop, {0, 0}, {(float)WIDTH, (float)HEIGHT});
    UiReconnectParam param{1, TextFromId(47343)};
    const FrameId box = FrameCreate(0, 0, RECONNECT_CODE_DIALOG, UiReconnectProc, &param, u"DlgReconnect");
    FramePlace(box, {(WIDTH - RECONNECT_W) / 2, (HEIGHT - RECONNECT_H) / 2}, {RECONNECT_W, RECONNECT_H});
    MakeCaptureFrame(RECONNECT_CODE_CAPTURE);
    DrawAndCapture();
    DeliverReconnectTexts();
    DrawAndCapture();
    const std::vector<u32> pixels = DrawAndCapture();
    const FrameRect yes = FrameGetFrameRect(FrameGetChild(box, UI_RECONNECT_CHILD_YES));
    scene.Close();

    // Yes sits in the lower half, below the message.
    EXPECT_GT(yes.right - yes.left, 40.0f);
    EXPECT_LT(yes.top, HEIGHT / 2.0f);
    ExpectGoldenPart(pixels, (u32)(WIDTH - RECONNECT_W) / 2 - 16, (u32)(HEIGHT - RECONNECT_H) / 2 - 16, (u32)RECONNECT_W + 32,
                     (u32)RECONNECT_H + 32, "UiReconnectCountdown.ppm");
}

}  // namespace
