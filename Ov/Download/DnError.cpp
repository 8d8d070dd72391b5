// The download windows' modal error dialog.
#include "Base/Os/OsExe.h"
#include "Base/Os/OsProcess.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Private/DnDlg.h"
#include "Ov/Download/Private/DnInt.h"

namespace {

enum : u32 {
    ID_OK = 1,
    WIDTH = 512,
    HEIGHT = 360,
    PASS_SLEEP_MS = 10,
};
constexpr DnArgb WHITE = 0xFFFFFFFF;
constexpr DnArgb PANEL = 0x80000000;
constexpr DnArgb BUTTON_FACE = 0xFFD4D0C8;
constexpr DnArgb BUTTON_TEXT = 0xFF000000;

class ErrorDlg final : public DnDlg {
public:
    bool pressed = false;
    void ButtonPressed(u32 id) override { pressed = pressed || id == ID_OK; }
};

}  // namespace

void DnErrorShow(const wchar* text) {
    OsReportExitError(text);
    ErrorDlg dlg;
    dlg.DnDlgCreate(DN_WINDOW_TITLE, WIDTH, HEIGHT, 1);
    std::vector<std::unique_ptr<DnCtl>> controls;
    controls.push_back(DnCtlPattern({0, 0, WIDTH, HEIGHT}, DN_BACKGROUND_PATTERN, 4));
    controls.push_back(DnCtlPicture(0, {192, 24, 320, 56}, DnPictureGet(DN_PICTURE_LOGO)));
    controls.push_back(DnCtlFill({32, 80, 480, 288}, PANEL));
    controls.push_back(DnCtlFrame({32, 80, 480, 288}, WHITE));
    controls.push_back(DnCtlText(0, {48, 96, 464, 272}, WHITE, DN_TEXT_BOLD | DN_TEXT_LINES, text));
    controls.push_back(DnCtlButton(ID_OK, {206, 304, 306, 336}, BUTTON_FACE, BUTTON_TEXT, ConstTxtEmbGet(DN_TXT_OK)));
    dlg.DnDlgAddControls(std::move(controls));
    while (!dlg.pressed && dlg.DnDlgPump())
        ExeSleep(PASS_SLEEP_MS);
    dlg.DnDlgDestroy();
}
