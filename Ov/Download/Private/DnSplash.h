// The patch splash's windows.
#pragma once

#include <memory>
#include <vector>

#include "Ov/Download/Private/DnDlg.h"

enum : u32 {
    DN_SPLASH_WIDTH = 1280,  // the large splash's design size
    DN_SPLASH_HEIGHT = 800,
    DN_SPLASH_REDRAW_MS = 200,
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

// The status line of a download phase (DOWNLOAD_PHASE_*).
void DnSplashStatusText(wchar* line, unsigned chars, u32 phase, u64 bytes, u32 rate);
void DnSplashCloseWindow();
// 1 to enter the game.
u32 DnSplashRun(u32 fullDownload, u32 updateOption);

// The installer's choice dialog's results.
enum : u32 {
    DN_CHOOSE_RUN = 0,
    DN_CHOOSE_REINSTALL = 1,
    DN_CHOOSE_UNINSTALL = 2,
    DN_CHOOSE_CLOSED = 3,
};
u32 DnSplashChoose(const wchar* installFolder, u32 noRun, u32 cafe);
