// The delete, rename and paid rename dialogs and the store offer drawn for
// real on the OpenGL ES 3 device (Mesa's surfaceless llvmpipe), the dialogs in
// the game's dialog chrome, with the data set's art, their texts decoded from
// string files and drawn in DejaVu Sans, each dialog as the player has typed
// into it; held against golden pictures (OV_WRITE_GOLDEN=1 writes them).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Engine/Controls/CtlEdit.h"
#include "Fakes/FakeNetGameClient.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

constexpr u32 TEXT_STYLES = 16;
constexpr u32 TEXT_COLOUR = 0xFFE8E0D0;
enum : u32 { CODE_SCREEN = 1, CODE_BACKDROP = 3, CODE_CAPTURE = 9000 };

constexpr uipicture::IdText DIALOG_TEXTS[] = {
    {3, u"-"},
    {24, u"Cancel"},
    {444, u"Cancel"},
    {445, u"Rename"},
    {446, u"%str1% must take a new name before playing again. Choose one:"},
    {448, u"Delete"},
    {469, u"To delete %str1% for good, type the character's name:"},
    {1165, u"Name style:"},
    {1168, u"Latin letters"},
    {1171, u"%num1% more letters may be added."},
    {1172, u"No more letters may be added."},
    {1173, u"This name is too long."},
    {1179, u"No more than %num1% letters"},
    {1180, u"No more than %num1% letters"},
    {1181, u"At least %num1% letters"},
    {1182, u"At least %num1% letters"},
    {1191, u"At least two words"},
    {1192, u"At least two words"},
    {1197, u"Latin letters only, each word capitalised"},
    {1198, u"Latin letters only, each word capitalised"},
    {60, u"Visit the Store"},
    {82394, u"Another Character Slot"},
    {82397, u"Room for one more hero"},
    {87530, u"Renaming <c=#FFEAB8>%str1%</c> spends one paid rename. Paid renames left: %num1%"},
    {87531, u"Type the character's current name:"},
    {87532, u"Choose the new name:"},
    {87733, u"No paid renames are left."},
    {87734, u"A paid rename is available."},
    {87735, u"The current name is not typed yet."},
    {87736, u"The current name matches."},
};

// Each dialog at the width given and the height it measures there.
struct Shot {
    FrameProc proc;
    const void* param;
    u32 width;
    const char* golden;
    std::function<void(FrameId)> prepare;
};

void Type(FrameId edit, const wchar* text) {
    CtlEditSetText(edit, text);
    FrameNotifyParent(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
}

FrameId NameEdit(FrameId dialog, u32 creator) {
    return FrameGetChild(FrameGetChild(dialog, creator), UI_NAME_CHILD_EDIT);
}

// The frame system takes its fonts once: every dialog is drawn in one scene.
TEST(UiChDialogPicture, DialogsMatchTheirGoldenPictures) {
    FakeNetGameClientGet() = {};
    FakeNetGameClientGet().upgrades[UI_CH_UPGRADE_RENAMES] = 1;
    const UiChPaidRenameParam paid = {u"Ada Brightwater"};
    const Shot shots[] = {
        {UiChDeleteProc, u"Ada Brightwater", 420, "UiChDelete.ppm",
         [](FrameId dialog) { Type(FrameGetChild(dialog, UI_CH_DELETE_CHILD_EDIT), u"ada   BRIGHTWATER"); }},
        // A digit in the new name: the rules mark it and Rename waits.
        {UiChRenameProc, u"Ada Brightwater", 450, "UiChRename.ppm",
         [](FrameId dialog) { Type(NameEdit(dialog, UI_CH_RENAME_CHILD_NAME), u"Ada Br1ghtwater"); }},
        {UiChPaidRenameProc, &paid, 450, "UiChPaidRename.ppm",
         [](FrameId dialog) {
             Type(FrameGetChild(dialog, UI_CH_PAID_RENAME_CHILD_CURRENT), u"Ada Brightwater");
             Type(NameEdit(dialog, UI_CH_PAID_RENAME_CHILD_NAME), u"Ada Stormwater");
         }},
    };

    uipicture::Scene scene;
    ASSERT_TRUE(uipicture::StartWithTexts(&scene, DIALOG_TEXTS, TEXT_STYLES, TEXT_COLOUR));
    UiPictureBackdrop(CODE_BACKDROP, 0xFF101318);
    const FrameId screen = FrameCreate(0, 0, CODE_SCREEN, FrameDefProc, nullptr, nullptr);
    FramePlace(screen, {0, 0}, {WIDTH, HEIGHT});
    MakeCaptureFrame(CODE_CAPTURE);
    std::vector<std::vector<u32>> pictures;
    std::vector<bool> actionEnabled;
    std::vector<u32> heights;
    for (const Shot& shot : shots) {
        const FrameId dialog = FrameCreate(screen, 48, 10, shot.proc, const_cast<void*>(shot.param), nullptr);
        ASSERT_TRUE(dialog) << shot.golden;
        FrameSubclass(dialog, UiCtlDlgProc, 0);
        shot.prepare(dialog);
        const u32 height = (u32)FrameMeasure(dialog, {(float)shot.width, 0}).y;
        heights.push_back(height);
        FramePlace(dialog, {(float)(WIDTH - shot.width) / 2, (float)(HEIGHT - height) / 2},
                   {(float)shot.width, (float)height});
        // The string files are read as the first decode asks for them.
        DrawAndCapture();
        DrawAndCapture();
        pictures.push_back(DrawAndCapture());
        actionEnabled.push_back(FrameIsEnabled(FrameGetChild(dialog, shot.proc == UiChDeleteProc
                                                                          ? (u32)UI_CH_DELETE_CHILD_DELETE
                                                                          : (u32)UI_CH_RENAME_CHILD_RENAME)));
        FrameDestroy(dialog);
    }
    // The store offer of an account that may buy a character slot.
    FakeNetGameClientGet().accessBits[NET_ACCESS_EFFECTIVE] = 1;
    const FrameId offer = FrameCreate(screen, 0, 11, UiChPurchaseProc, nullptr, u"Purchase");
    CtlSendValue<UI_CH_PURCHASE_MSG_SET_BITS>(offer, 1);
    const FramePoint offerSize = FrameMeasure(offer, {0, 0});
    const u32 offerW = (u32)offerSize.x, offerH = (u32)offerSize.y;
    FramePlace(offer, {(float)(WIDTH - offerW) / 2, (float)(HEIGHT - offerH) / 2}, offerSize);
    DrawAndCapture();
    DrawAndCapture();
    const std::vector<u32> offerPicture = DrawAndCapture();
    scene.Close();
    ExpectGoldenPart(offerPicture, (WIDTH - offerW) / 2 - 16, (HEIGHT - offerH) / 2 - 16, offerW + 32, offerH + 32,
                     "UiChPurchase.ppm");
    EXPECT_EQ(actionEnabled, (std::vector<bool>{true, false, true}));
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Shot& shot = shots[i];
        ExpectGoldenPart(pictures[i], (WIDTH - shot.width) / 2 - 16, (HEIGHT - heights[i]) / 2 - 16, shot.width + 32,
                         heights[i] + 32, shot.golden);
    }
}

}  // namespace
