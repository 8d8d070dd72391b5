// The patch splash's windows.
#pragma once

#include <memory>
#include <vector>

#include "Base/Rtl/RtlStr.h"
#include "Ov/Download/Private/DnDlg.h"

enum : u32 {
    DN_SPLASH_WIDTH = 1280,  // the large splash's design size
    DN_SPLASH_HEIGHT = 800,
    DN_SPLASH_REDRAW_MS = 200,
    DN_SPLASH_BAR = 2,  // the large splash's progress bar
};

// Large splash phases.
enum : u32 {
    DN_LARGE_NOT_BUILT = 0,
    DN_LARGE_PROGRESS = 1,
    DN_LARGE_FAILED = 2,
    DN_LARGE_CLOSED = 3,
};

class DnSplashWindow : public DnDlg {
public:
    // 0 once the window was closed.
    virtual u32 Update(u32 state) = 0;
    virtual bool ReadyForUpdate() const = 0;
    // The installation failure page, where the window has one.
    virtual void ShowInstallFailure() {}
};

class DnLargeSplash final : public DnSplashWindow {
public:
    explicit DnLargeSplash(bool half);
    // Whether a screen (with its DPI factor) is too small for the full design.
    static bool NeedsHalfSize(const OsSize& screen, float dpiScale);

    u32 Update(u32 state) override;
    bool ReadyForUpdate() const override;
    void ButtonPressed(u32 id) override;
    // The progress page's texts and bar for one status.
    void DnLargeSplashShowStatus(u32 percent, u32 phase, u64 bytes, u32 rate, u32 filesLeft);

    u32 m_phase = DN_LARGE_NOT_BUILT;

private:
    void Background(std::vector<std::unique_ptr<DnCtl>>& controls);
    void BuildProgressPage();
    void BuildFailurePage();
    void ShowProgress();

    u32 m_divisor;
    u32 m_signature = 0xFFFFFFFF;
    u32 m_changedMs = 0;
};

enum : u32 {
    DN_SMALL_WIDTH = 512,  // the small splash's design size
    DN_SMALL_HEIGHT = 360,
    DN_SMALL_FULL_AFTER_MS = 749,  // the connecting page shows at least this long
    DN_SMALL_SHINE_MS = 500,       // the logo shines this long before the page moves on
};

// Small splash phases.
enum : u32 {
    DN_SMALL_NOT_BUILT = 0,
    DN_SMALL_CONNECTING = 1,
    DN_SMALL_FOLDER = 2,
    DN_SMALL_DOWNLOADING = 3,
    DN_SMALL_FOLDER_CONFIRMED = 4,
    DN_SMALL_CONNECT_FAILED = 5,
    DN_SMALL_INSTALL_FAILED = 6,
    DN_SMALL_CLOSED = 7,
};

// The installation's splash: connecting, choosing the install folder, then
// downloading.
class DnSmallSplash final : public DnSplashWindow {
public:
    DnSmallSplash();

    u32 Update(u32 state) override;
    bool ReadyForUpdate() const override;
    void ButtonPressed(u32 id) override;
    void ShowInstallFailure() override;

    u32 m_phase = DN_SMALL_NOT_BUILT;

private:
    void Logo(std::vector<std::unique_ptr<DnCtl>>& controls);
    void BuildConnectingPage();
    void UpdateConnecting(u32 state);
    void BuildFolderPage();
    void BuildDownloadPage();
    void BuildFailurePage(u32 text, u32 phase);

    u32 m_shownMs = 0;
    u32 m_shineMs = 0;
    bool m_shining = false;
    u32 m_percent = 0xFFFFFFFF;
    wchar m_folder[PATH_MAX_CHARS] = {};
};

// The connecting bar's steps of DN_BAR_ONE after ms on the page: ever slower.
u32 DnSmallSplashConnectSteps(u32 ms);
// Whether the program's folder takes a new file (its ".tmp" twin, else its
// ".000" one); false when it does not and the rights to it are missing.
bool DnSplashProbeWriteAccess();

// The status line of a download phase (DOWNLOAD_PHASE_*).
void DnSplashStatusText(wchar* line, unsigned chars, u32 phase, u64 bytes, u32 rate);
void DnSplashCloseWindow();
// 1 to enter the game. Install mode fetches and installs the program with the
// small splash; install from discs fills the archive from the install discs.
u32 DnSplashRun(u32 installMode, u32 fullDownload, u32 installFromDiscs, u32 updateOption);

// The installer's choice dialog's results.
enum : u32 {
    DN_CHOOSE_RUN = 0,
    DN_CHOOSE_REINSTALL = 1,
    DN_CHOOSE_UNINSTALL = 2,
    DN_CHOOSE_CLOSED = 3,
};
u32 DnSplashChoose(const wchar* installFolder, u32 noRun, u32 cafe);
