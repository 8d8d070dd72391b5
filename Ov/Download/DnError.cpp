// The download windows' modal error dialog.
#include "Base/Os/OsExe.h"
#include "Base/Os/OsProcess.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Private/DnDlg.h"
#include "Ov/Download/Private/DnInt.h"

namespace {

// Shows one error text in a modal window and returns once the player presses OK or the window's
// pump reports that it has ended. The press arrives as a ButtonPressed callback that only sets a
// flag; the loop in DnErrorShow reads it between passes and destroys the window after the loop.
enum : u32 {
    ERROR_ID_OK = 1,
};

class ErrorDlg final : public DnDlg {
public:
    bool pressed = false;
    // Once set, the flag stays set, so a later press with another id cannot clear it.
    void ButtonPressed(u32 id) override { pressed = pressed || id == ERROR_ID_OK; }
};

}  // namespace

void DnErrorShow(const wchar* text) {
    // Reported before any window call, so the report does not wait for the player to close the
    // dialog.
    OsReportExitError(text);
    ErrorDlg dlg;
    dlg.DnDlgCreate(DN_WINDOW_TITLE, DN_DLG_WIDTH, DN_DLG_HEIGHT, 1);
    std::vector<std::unique_ptr<DnCtl>> controls;
    controls.push_back(DnCtlPattern({0, 0, DN_DLG_WIDTH, DN_DLG_HEIGHT}, DN_BACKGROUND_PATTERN, 4));
    controls.push_back(DnCtlPicture(0, {192, 24, 320, 56}, DnPictureGet(DN_PICTURE_LOGO)));
    controls.push_back(DnCtlFill({32, 80, 480, 288}, DN_PANEL));
    controls.push_back(DnCtlFrame({32, 80, 480, 288}, DN_WHITE));
    controls.push_back(DnCtlText(0, {48, 96, 464, 272}, DN_WHITE, DN_TEXT_BOLD | DN_TEXT_LINES, text));
    controls.push_back(DnCtlButton(ERROR_ID_OK, {206, 304, 306, 336}, DN_BUTTON_FACE, DN_BUTTON_TEXT,
                                   ConstTxtEmbGet(DN_TXT_OK)));
    dlg.DnDlgAddControls(std::move(controls));
    while (!dlg.pressed && dlg.DnDlgPump())
        ExeSleep(DN_DLG_PASS_SLEEP_MS);
    dlg.DnDlgDestroy();
}
