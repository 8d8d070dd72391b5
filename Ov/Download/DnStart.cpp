// The downloader's start and end in the program's life, and the installer's
// choice dialog.
#include <atomic>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Download/Private/DnDlg.h"
#include "Ov/Download/Private/DnInt.h"
#include "Ov/Download/Private/DnSplash.h"
#include "Ov/Download/Private/DnState.h"

namespace {

constexpr DnArgb RED = 0xFFFF4040;
constexpr DnArgb LINK_FOCUSED = 0xFFFFE080;

class ChoiceDlg final : public DnDlg {
public:
    u32 result = DN_CHOOSE_CLOSED;
    void ButtonPressed(u32 id) override {
        if (id >= 1 && id <= DN_CHOOSE_CLOSED)
            result = id - 1;
    }
};

}  // namespace

u32 DnSplashChoose(const wchar* installFolder, u32 noRun, u32 cafe) {
    ChoiceDlg dlg;
    dlg.DnDlgCreate(DN_WINDOW_TITLE, DN_DLG_WIDTH, DN_DLG_HEIGHT, 1);
    std::vector<std::unique_ptr<DnCtl>> c;
    c.push_back(DnCtlPattern({0, 0, DN_DLG_WIDTH, DN_DLG_HEIGHT}, DN_BACKGROUND_PATTERN, 4));
    c.push_back(DnCtlPicture(0, {192, 16, 320, 48}, DnPictureGet(DN_PICTURE_LOGO)));
    c.push_back(DnCtlText(0, {32, 64, 480, 88}, DN_WHITE, 0, ConstTxtEmbGet(DN_TXT_INSTALLED_AT)));
    c.push_back(DnCtlFrame({32, 92, 480, 132}, DN_WHITE));
    c.push_back(DnCtlPicture(0, {40, 104, 56, 120}, DnPictureGet(DN_PICTURE_FOLDER)));
    c.push_back(DnCtlText(0, {64, 92, 472, 132}, DN_WHITE, DN_TEXT_VCENTER, installFolder));
    const bool showCafe = cafe && !noRun;
    c.push_back(DnCtlText(0, {32, 148, 480, 172}, showCafe ? RED : DN_WHITE, DN_TEXT_BOLD,
                          ConstTxtEmbGet(showCafe ? DN_TXT_CAFE : DN_TXT_WHAT_TO_DO)));
    const u32 linkFlags = DN_TEXT_VCENTER | DN_TEXT_HEIGHT_18;
    if (!noRun)
        c.push_back(DnCtlLink(1, {48, 184, 480, 216}, DN_WHITE, LINK_FOCUSED, linkFlags,
                              ConstTxtEmbGet(cafe ? DN_TXT_PATCH : DN_TXT_RUN)));
    c.push_back(DnCtlLink(2, {48, 224, 480, 256}, DN_WHITE, LINK_FOCUSED, linkFlags, ConstTxtEmbGet(DN_TXT_REINSTALL)));
    c.push_back(DnCtlLink(3, {48, 264, 480, 296}, DN_WHITE, LINK_FOCUSED, linkFlags, ConstTxtEmbGet(DN_TXT_UNINSTALL)));
    dlg.DnDlgAddControls(std::move(c));
    while (dlg.result == DN_CHOOSE_CLOSED && dlg.DnDlgPump())
        ExeSleep(DN_DLG_PASS_SLEEP_MS);
    dlg.DnDlgDestroy();
    return dlg.result;
}

// The choice's results are the splash results one for one: run the installed
// program, reinstall (continue as not installed), uninstall, stop.
u32 DownloadSplash(const wchar* installedPath, u32 uninstall, u32 param) {
    ASSERT(installedPath);
    (void)param;
    // Without a display nobody can choose: install as the run asked.
    const OsSize screen = OsGetScreenSize();
    if (!screen.width || !screen.height)
        return DOWNLOAD_SPLASH_NOT_INSTALLED;
    return DnSplashChoose(installedPath, uninstall, 0);
}

void DownloadSetup(u32 keep) {
    DownloadSetEnabled(keep);
}

void DownloadSetGameStarted() {
    ASSERTMSG(!IDnState().gameStarted.exchange(true), "!s_gameStarted.exchange(true)");
}

void DownloadGameRunning() {
    DnSplashCloseWindow();
}

// The file client is one per process and reached through its own calls.
FileClient* FileClientGetHandle() {
    return nullptr;
}

void DownloadShutdown() {
    ASSERTMSG(!PropContextGet(), "!PropContextGet()");
    DnSplashCloseWindow();
    FcShutdown();
    DnArchiveRelease();
    DownloadSetEnabled(0);
}
