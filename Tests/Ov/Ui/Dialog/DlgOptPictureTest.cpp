// The key binding and gamepad pages drawn for real on the OpenGL ES 3 device
// (Mesa's surfaceless llvmpipe), each inside a game dialog standing in for
// the options dialog, with the data set's art, the demo's texts from string
// files and DejaVu glyphs; held against golden pictures (OV_WRITE_GOLDEN=1
// writes them).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Engine/Text/Text.h"
#include "Fakes/FakeUi.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/Dialog/DlgPictureText.h"
#include "Tests/Ov/Ui/UiDemoTexts.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace dlgoptpicture {

using namespace ctlpicture;

enum : u32 { CODE_BACKDROP = 1, CODE_DIALOG = 2, CODE_CAPTURE = 9000 };
constexpr u32 CODE_PAGE = 0;  // the page among the dialog's children
constexpr float DIALOG_W = 640, DIALOG_H = 440;
constexpr u32 PICTURE_W = 680, PICTURE_H = 480;
constexpr u32 PICTURE_LEFT = (WIDTH - PICTURE_W) / 2, PICTURE_BOTTOM = (HEIGHT - PICTURE_H) / 2;

// The texts both pages show, by text id: the demo's own, so that a label the
// demo lacks is missing from the picture too.
const std::vector<u32> PAGE_TEXTS = {8,     20,    21,    164,   165,   167,   168,   169,   38703, 41930, 41982,
                                     79554, 79555, 79556, 79571, 79606, 79612, 79613, 79614, 79615, 79616};

// The options dialog's stand-in: the game's dialog chrome with the page
// (its create parameter) filling its client area.
int HostProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE: {
            const auto& create = *(const FrameMsgClassCreate*)msg;
            *create.baseProc = &UiCtlDlgProc;
            *create.baseFlags = UI_DLG_TITLE;
            return 1;
        }
        case FRAME_MSG_CREATE:
            FrameSetTitle(hdr->frameId, TextFormat(8, TEXT_PARAM_STR1, u"Options", TEXT_PARAM_END));
            FrameCreate(hdr->frameId, 0, CODE_PAGE, (FrameProc)((const FrameMsgCreate*)msg)->createParam, nullptr,
                        nullptr);
            break;
        case FRAME_MSG_PLACE: {
            const auto& place = *(const FrameMsgPlace*)msg;
            FramePlace(FrameGetChild(hdr->frameId, CODE_PAGE), {0, 0}, {place.clientWidth, place.clientHeight});
            break;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// The demo's English names and labels of keys and actions (text ids 96000
// to 96599 of its texts).
std::vector<dlgpicture::Text> KeyTexts(const std::map<u32, std::u16string>& demo) {
    std::vector<dlgpicture::Text> texts;
    for (auto it = demo.lower_bound(96000); it != demo.end() && it->first < 96600; ++it)
        texts.push_back({it->first, it->second.c_str()});
    return texts;
}

class DlgOptPicture : public ::testing::Test {
protected:
    // The scene with the pages' texts and a font.
    testing::AssertionResult Start() {
        m_demo = UiDemoTexts();
        std::vector<dlgpicture::Text> texts;
        std::vector<u32> missing;
        for (const u32 id : PAGE_TEXTS) {
            const auto it = m_demo.find(id);
            if (it == m_demo.end() || it->second.empty())
                missing.push_back(id);
            else
                texts.push_back({id, it->second.c_str()});
        }
        EXPECT_EQ(missing, std::vector<u32>{}) << "texts the demo lacks";
        const std::vector<dlgpicture::Text> keyTexts = KeyTexts(m_demo);
        if (keyTexts.empty())
            return testing::AssertionFailure() << "no key texts in the demo's texts";
        texts.insert(texts.end(), keyTexts.begin(), keyTexts.end());
        const testing::AssertionResult started = dlgpicture::Start(&m_scene, texts);
        if (!started)
            return started;
        UiPictureBackdrop(CODE_BACKDROP, 0xFF101318);
        MakeCaptureFrame(CODE_CAPTURE);
        return testing::AssertionSuccess();
    }
    // The dialog around page, in the middle of the screen.
    void Open(FrameProc page) {
        m_dialog = FrameCreate(0, 0, CODE_DIALOG, HostProc, (void*)page, nullptr);
        FramePlace(m_dialog, {(WIDTH - DIALOG_W) / 2, (HEIGHT - DIALOG_H) / 2}, {DIALOG_W, DIALOG_H});
    }
    FrameId Page() const { return FrameGetChild(m_dialog, CODE_PAGE); }
    // The string files are read as the first decodes ask for them.
    static std::vector<u32> Draw() {
        DrawAndCapture();
        DrawAndCapture();
        return DrawAndCapture();
    }

    std::map<u32, std::u16string> m_demo;  // the texts point into it
    uipicture::Scene m_scene;
    FrameId m_dialog = 0;
};

TEST_F(DlgOptPicture, TheKeyAndGamepadPagesMatchTheirGoldenPictures) {
    FakeUiGet().tuning.cursorSpeeds[0] = 0.6f;
    FakeUiGet().tuning.cursorSpeeds[1] = 1;
    FakeUiGet().tuning.cursorSpeeds[2] = 1.6f;
    ASSERT_TRUE(Start());

    Open(DlgKeyProc);
    // The player captured A, which is bound to another action.
    const FrameId box = FrameGetChild(Page(), DLG_KEY_CHILD_CAPTURE);
    FrameSetFocus(box);
    FrameDecodeText(box, ConstKeyGetName(65), 0);
    FrameNotifyParent(box, DLG_KEY_NOTIFY_CAPTURED, 65, nullptr);
    const std::vector<u32> keyPixels = Draw();
    const bool bindEnabled = FrameIsEnabled(FrameGetChild(Page(), DLG_KEY_CHILD_BIND));
    FrameDestroy(m_dialog);

    Open(DlgOptGamepadProc);
    const std::vector<u32> padPixels = Draw();
    FrameDestroy(m_dialog);
    m_scene.Close();
    FakeUiGet() = {};

    EXPECT_TRUE(bindEnabled);
    ExpectGoldenPart(keyPixels, PICTURE_LEFT, PICTURE_BOTTOM, PICTURE_W, PICTURE_H, "DlgKeyPage.ppm");
    ExpectGoldenPart(padPixels, PICTURE_LEFT, PICTURE_BOTTOM, PICTURE_W, PICTURE_H, "DlgGamepadPage.ppm");
}

}  // namespace dlgoptpicture
