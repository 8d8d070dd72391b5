// The patch splash: connects to the file servers, replaces the program when
// they offer a newer one and fetches the base manifest, showing progress.
// Without a display the headless path does the same work.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsInstall.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsProcess.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Event/Event.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Download/Private/DnDlg.h"
#include "Ov/Download/Private/DnInt.h"
#include "Ov/Download/Private/DnSplash.h"
#include "Ov/Download/Private/DnState.h"

namespace {

// Runs the start's download as a loop: each pass looks for a quit request, asks the file client
// about the current step, moves the step on and hands the state to the window, which draws it and
// answers whether to continue. DownloadRunPatchUi is the way in and takes the headless loop
// instead when there is no display. The window is made inside the loop, held in IDnState and
// deleted by DnSplashCloseWindow; it stays open when the manifest is complete. A result of 0 tells
// the caller not to go on.
enum : u32 {
    LARGE_ID_BAR = DN_SPLASH_BAR,
    LARGE_ID_STATUS = 3,
    LARGE_ID_FILES = 4,
    LARGE_ID_OK = 6,
};

// A current program outside install mode goes through WAIT_SERVER, PREPARE, MANIFEST and DONE.
// Otherwise the path is WAIT_SERVER, FETCH_PROGRAM and UPDATE, which ends the loop unless an
// installation fails. FAILED is never left: the loop ends when the window closes or the program
// quits.
enum : u32 {
    STEP_WAIT_SERVER = 0,
    STEP_FETCH_PROGRAM = 1,
    STEP_UPDATE = 2,
    STEP_PREPARE = 3,
    STEP_MANIFEST = 4,
    STEP_DONE = 5,
    STEP_FAILED = 6,
};

// The errors that end the program here besides DOWNLOAD_FAILED_TEXT; the log
// holds the details before them.
constexpr const wchar* UPDATE_FAILED_TEXT = u"Update failed: the new program could not be written or started";
constexpr const wchar* INSTALL_FAILED_TEXT = u"Installation failed: the program could not be installed";
constexpr DnArgb BAR_BACK = 0xFF303030;

// Returns a reference to the owning pointer, so that DnSplashRun can store a new window in it and
// DnSplashCloseWindow can clear it.
DnSplashWindow*& Splash() {
    return IDnState().splash;
}

// Divides each edge, so {160, 480, 1120, 544} becomes {80, 240, 560, 272} at half size. The
// divisor is cast to keep the division signed.
OsRect Scaled(const OsRect& r, u32 divisor) {
    const i32 d = (i32)divisor;
    return {r.left / d, r.top / d, r.right / d, r.bottom / d};
}

// The request's state, asked once more when the client finished meanwhile.
u32 PollRequest(u32 sequence) {
    FcPoll();
    u32 state = FcGetRequestState(sequence);
    FcProgress progress;
    if (FcGetProgress(&progress) >= FILECLI_STATE_COMPLETE && state < FILECLI_STATE_COMPLETE)
        state = FcGetRequestState(sequence);
    return state;
}

}  // namespace

// ---------------------------------------------------------------------------
// Large splash
// ---------------------------------------------------------------------------
DnLargeSplash::DnLargeSplash(bool half) : m_divisor(half ? 2 : 1) {
    // The window starts without controls; the first Update builds the progress page.
    DnDlgCreate(DN_WINDOW_TITLE, DN_SPLASH_WIDTH / m_divisor, DN_SPLASH_HEIGHT / m_divisor, 1);
}

bool DnLargeSplash::NeedsHalfSize(const OsSize& screen, float dpiScale) {
    // One side that is too short is enough for half size, while a screen that fits exactly keeps
    // the full size.
    return (float)screen.width < (float)DN_SPLASH_WIDTH * dpiScale ||
           (float)screen.height < (float)DN_SPLASH_HEIGHT * dpiScale;
}

void DnLargeSplash::ButtonPressed(u32 id) {
    // Only the phase changes inside the callback. The next Update sees it and returns 0, and
    // DnSplashRun then deletes the window.
    if (id == LARGE_ID_OK)
        m_phase = DN_LARGE_CLOSED;
}

void DnLargeSplash::Background(std::vector<std::unique_ptr<DnCtl>>& controls) {
    controls.push_back(DnCtlImage(0, Scaled({0, 0, DN_SPLASH_WIDTH, DN_SPLASH_HEIGHT}, m_divisor),
                                  DnImageGet(DN_IMAGE_BACKGROUND)));
    controls.push_back(DnCtlImage(0, Scaled({320, 96, 960, 216}, m_divisor), DnImageGet(DN_IMAGE_TITLE)));
}

void DnLargeSplash::BuildProgressPage() {
    std::vector<std::unique_ptr<DnCtl>> controls;
    Background(controls);
    // Scaling the rectangles does not change the text height, so the half-size window picks the
    // smaller one itself.
    const u32 big = m_divisor == 1 ? DN_TEXT_HEIGHT_36 : DN_TEXT_HEIGHT_18;
    controls.push_back(DnCtlText(LARGE_ID_STATUS, Scaled({160, 480, 1120, 544}, m_divisor), DN_WHITE,
                                 DN_TEXT_CENTER | DN_TEXT_VCENTER | big, ConstTxtEmbGet(DN_TXT_CONNECTING_TO)));
    controls.push_back(DnCtlText(LARGE_ID_FILES, Scaled({160, 544, 1120, 592}, m_divisor), DN_WHITE,
                                 DN_TEXT_CENTER | DN_TEXT_VCENTER, u""));
    controls.push_back(DnCtlImageBar(LARGE_ID_BAR, Scaled({240, 624, 1040, 656}, m_divisor), BAR_BACK,
                                     DnImageGet(DN_IMAGE_BAR_FILL)));
    DnDlgAddControls(std::move(controls));
}

void DnLargeSplash::BuildFailurePage() {
    // The progress controls are removed first, so the status, file count and bar do not remain
    // with the failure text. Update stops calling ShowProgress once this page is up.
    DnDlgClearControls();
    std::vector<std::unique_ptr<DnCtl>> controls;
    Background(controls);
    controls.push_back(DnCtlFill(Scaled({208, 384, 1072, 616}, m_divisor), DN_PANEL));
    controls.push_back(DnCtlText(0, Scaled({240, 400, 1040, 600}, m_divisor), DN_WHITE,
                                 DN_TEXT_CENTER | DN_TEXT_LINES | DN_TEXT_BOLD,
                                 ConstTxtEmbGet(DN_TXT_UNABLE_TO_CONNECT)));
    controls.push_back(DnCtlButton(LARGE_ID_OK, Scaled({560, 640, 720, 696}, m_divisor), DN_BUTTON_FACE, DN_BUTTON_TEXT,
                                   ConstTxtEmbGet(DN_TXT_OK)));
    DnDlgAddControls(std::move(controls));
}

void DnLargeSplash::DnLargeSplashShowStatus(u32 percent, u32 phase, u64 bytes, u32 rate, u32 filesLeft) {
    DnDlgSetValue(LARGE_ID_BAR, &percent, sizeof(percent));
    wchar line[DN_LINE_CHARS];
    DnSplashStatusText(line, DN_LINE_CHARS, phase, bytes, rate);
    DnDlgSetText(LARGE_ID_STATUS, line);
    DnFilesRemainingText(line, DN_LINE_CHARS, filesLeft);
    DnDlgSetText(LARGE_ID_FILES, line);
}

void DnLargeSplash::ShowProgress() {
    u32 signature, percent, phase, rate, filesLeft;
    u64 bytes;
    DownloadGetStatus(&signature, &percent, &phase, &bytes, &rate, &filesLeft);
    const u32 now = TimeGetPlatformMs();
    // An unchanged signature means there is nothing new to draw. A changed one waits for the
    // redraw interval, except at 100 percent, which is shown at once. A skipped change leaves
    // m_signature alone, so a later pass still draws it.
    if (signature == m_signature || (now - m_changedMs < DN_SPLASH_REDRAW_MS && percent != 100))
        return;
    m_signature = signature;
    m_changedMs = now;
    DnLargeSplashShowStatus(percent, phase, bytes, rate, filesLeft);
}

u32 DnLargeSplash::Update(u32 state) {
    if (m_phase == DN_LARGE_NOT_BUILT) {
        BuildProgressPage();
        m_phase = DN_LARGE_PROGRESS;
    }
    if (m_phase == DN_LARGE_PROGRESS) {
        // DnSplashRun also passes this value for its own failed step, so this one test brings up
        // the page whatever made the step fail.
        if (state == FILECLI_STATE_CONNECT_FAILURE) {
            BuildFailurePage();
            m_phase = DN_LARGE_FAILED;
        } else {
            ShowProgress();
        }
    }
    // The phase is tested before pumping, so a window the player has closed with OK is not pumped
    // again.
    if (m_phase == DN_LARGE_CLOSED || !DnDlgPump())
        return 0;
    return 1;
}

bool DnLargeSplash::ReadyForUpdate() const {
    // False before the first Update and after a failure or a close, so an update starts only from
    // a progress page that has been built.
    return m_phase == DN_LARGE_PROGRESS;
}

// An unknown count gives an empty line, not a stale one. Only 1 takes the singular text; 0 takes
// the plural.
void DnFilesRemainingText(wchar* line, unsigned chars, u32 filesLeft) {
    if (filesLeft == DOWNLOAD_FILES_UNKNOWN)
        line[0] = 0;
    else
        StrPrintf(line, chars, ConstTxtEmbGet(filesLeft == 1 ? DN_TXT_FILE_REMAINING : DN_TXT_FILES_REMAINING),
                  filesLeft);
}

void DnSplashStatusText(wchar* line, unsigned chars, u32 phase, u64 bytes, u32 rate) {
    switch (phase) {
        case DOWNLOAD_PHASE_DOWNLOADING: {
            const u32 kb = (u32)(bytes / 1024);
            // The rate is rounded to the nearest KB: 1,536 gives (1536 + 512) / 1024 = 2. The
            // 64-bit sum cannot overflow for a rate near the top of u32.
            const u32 kbPerSecond = (u32)(((u64)rate + 512) / 1024);
            // From 1000 KB on, the amount is split into thousands and one decimal digit: 2,560 KB
            // gives 2 and 25 % 10 = 5. The digit is cut, not rounded.
            if (kb >= 1000)
                StrPrintf(line, chars, ConstTxtEmbGet(DN_TXT_DOWNLOADING_MB), kb / 1000, kb / 100 % 10, kbPerSecond);
            else
                StrPrintf(line, chars, ConstTxtEmbGet(DN_TXT_DOWNLOADING_KB), kb, kbPerSecond);
            return;
        }
        case DOWNLOAD_PHASE_EXPANDING:
            StrCopy(line, ConstTxtEmbGet(DN_TXT_DECOMPRESSING), chars);
            return;
        case DOWNLOAD_PHASE_DONE:
            StrCopy(line, ConstTxtEmbGet(DN_TXT_LOADING), chars);
            return;
        case DOWNLOAD_PHASE_FAILED:
            StrCopy(line, ConstTxtEmbGet(DN_TXT_FAILED), chars);
            return;
        // Covers the connecting phase and any value not listed above.
        default:
            StrCopy(line, ConstTxtEmbGet(DN_TXT_CONNECTING_TO), chars);
            return;
    }
}

// ---------------------------------------------------------------------------
// The state machine
// ---------------------------------------------------------------------------
void DnSplashCloseWindow() {
    // Deleting null does nothing, so this may be called with no window. Clearing the pointer is
    // what lets DnSplashRun build another one.
    delete Splash();
    Splash() = nullptr;
}

// Install mode needs the rights to install, and starts in the installer's
// default folder; a snapshot means an installation that only patches.
bool SetUpInstallMode(u32* installMode) {
    // Written through the pointer, so the rest of DnSplashRun also sees the mode as switched off.
    if (DnArchiveGetSnapshot())
        *installMode = 0;
    if (!*installMode)
        return true;
    // A refusal ends DnSplashRun before any request or window is made.
    if (!InstallRequireAdmin())
        return false;
    wchar folder[MAX_PATH];
    InFolderGetDefault(MAX_PATH, folder);
    // DnRunUpdate later joins this folder with the program's name to form the target, so it must
    // be set before the update step.
    DnSetInstallFolder(folder);
    return true;
}

u32 DnSplashRun(u32 installMode, u32 fullDownload, u32 installFromDiscs, u32 updateOption) {
    if (!SetUpInstallMode(&installMode))
        return 0;
    // The bar shows the request in progress from its start. Before the first
    // nothing is wanted, which the tracker would count as all done: it waits.
    DnTrackRestart(1);
    u32 step = STEP_WAIT_SERVER;
    // 0 means that the step has no request yet. FETCH_PROGRAM and MANIFEST send theirs when they
    // see 0 and only poll it on later passes, so leaving FETCH_PROGRAM resets it.
    u32 sequence = 0;
    u32 programFileId = 0;
    // The failed step is passed through again and again while the window waits for the player;
    // this keeps the report to one.
    bool failureReported = false;
    for (;;) {
        // The loop holds the context's thread: a quit request is only seen here.
        if (EventIsQuitting()) {
            LogMsg(LOG_ERROR, u"Download stopped: the program is quitting");
            DnSplashCloseWindow();
            return 0;
        }
        // A value for "not set": each case must replace it before the assertion below.
        u32 state = (u32)-1;
        FcProgress progress;
        switch (step) {
            case STEP_WAIT_SERVER:
                FcPoll();
                state = FcGetProgramFileId(&programFileId);
                // The same second look as in PollRequest: the client may have finished after the
                // id was first asked for.
                if (FcGetProgress(&progress) >= FILECLI_STATE_COMPLETE && state < FILECLI_STATE_COMPLETE)
                    state = FcGetProgramFileId(&programFileId);
                if (state == FILECLI_STATE_CONNECT_FAILURE || (state == FILECLI_STATE_COMPLETE && !programFileId))
                    step = STEP_FAILED;
                else if (state == FILECLI_STATE_COMPLETE) {
                    const bool current = programFileId == DnGetBuildProgramFileId();
                    // Tested before the fetch, so a program that could not be replaced is not
                    // downloaded first.
                    if (!current && !DnSplashProbeWriteAccess()) {
                        OsReportExitError(UPDATE_FAILED_TEXT);
                        DnSplashCloseWindow();
                        return 0;
                    }
                    // Install mode fetches the program even when it is current, because the
                    // installation needs the image to write.
                    step = current && !installMode ? STEP_PREPARE : STEP_FETCH_PROGRAM;
                }
                break;
            case STEP_FETCH_PROGRAM:
                if (!sequence) {
                    // Restarted before the request is made, so that the progress shown belongs to
                    // this request alone.
                    DnTrackRestart(0);
                    sequence = FcRequestProgramFile();
                }
                state = PollRequest(sequence);
                if (state >= FILECLI_STATE_CONNECT_FAILURE)
                    step = STEP_FAILED;
                else if (state == FILECLI_STATE_COMPLETE)
                    step = STEP_UPDATE, sequence = 0;
                break;
            case STEP_PREPARE:
                if (installMode || installFromDiscs) {
                    // The window is closed for the disc installation. If that succeeds, this same
                    // pass builds a new one below.
                    DnSplashCloseWindow();
                    if (!DnArchiveInstallFromDiscs())
                        return 0;
                }
                step = STEP_MANIFEST;
                // No request is under way in this step, so the client's overall state is what the
                // window gets.
                state = FcGetProgress(&progress);
                break;
            case STEP_MANIFEST:
                if (!sequence) {
                    DnTrackRestart(0);
                    sequence = DnRequestBaseManifest(fullDownload);
                }
                state = PollRequest(sequence);
                if (state >= FILECLI_STATE_CONNECT_FAILURE)
                    step = STEP_FAILED;
                else if (state == FILECLI_STATE_COMPLETE)
                    step = STEP_DONE;
                break;
            // Reached while an update waits for its window and while a failure is shown; neither
            // has a request to poll.
            default:
                state = FcGetProgress(&progress);
                break;
        }
        // Comes after the step's work, so it serves the first pass and also the one in which
        // PREPARE closed the window.
        if (!Splash() && installMode) {
            Splash() = new DnSmallSplash();
        } else if (!Splash()) {
            const bool half = DnLargeSplash::NeedsHalfSize(OsGetScreenSize(), OsGetDpiScale());
            Splash() = new DnLargeSplash(half);
        }
        ASSERTMSG(state != (u32)-1, "state != (EFileCliState)-1");
        // Said at once, however the window is closed afterwards.
        if (step == STEP_FAILED && !failureReported) {
            OsReportExitError(DOWNLOAD_FAILED_TEXT);
            failureReported = true;
        }
        // A failed step shows the connect failure until the player closes it.
        if (!Splash()->Update(step == STEP_FAILED ? (u32)FILECLI_STATE_CONNECT_FAILURE : state)) {
            DnSplashCloseWindow();
            return 0;
        }
        // A window that is not ready leaves the step at UPDATE, and the next pass tries again.
        if (step == STEP_UPDATE && Splash()->ReadyForUpdate()) {
            // The new program runs, or the update was refused: this one ends.
            // A failed installation is shown until the player closes it.
            const u32 started = DnRunUpdate(programFileId, updateOption, installMode);
            if (started || !installMode) {
                if (!started)
                    OsReportExitError(UPDATE_FAILED_TEXT);
                DnSplashCloseWindow();
                return 0;
            }
            OsReportExitError(INSTALL_FAILED_TEXT);
            // The installation error has just been reported, so the failed step must not add the
            // download error on the next pass.
            failureReported = true;
            Splash()->ShowInstallFailure();
            step = STEP_FAILED;
        }
        if (step == STEP_DONE) {
            // Unlike the other exits, this one leaves the window open, so it is repainted for the
            // last time here.
            Splash()->DnDlgRepaint();
            // A full download returns 0 although its files are complete: the caller is not to
            // continue with this run.
            return fullDownload ? 0 : 1;
        }
        ExeSleep(DN_DLG_PASS_SLEEP_MS);
    }
}

// Without a display the headless path runs to its end.
u32 DnSplashRunHeadless(u32 fullDownload, u32 fqdn) {
    DownloadStartHeadless(fullDownload, fqdn);
    DownloadTrackBegin(0, 0);
    // The empty stored line lets the first progress line of this run out at once.
    DnHeadlessReportReset();
    for (;;) {
        // The loop holds the context's thread: a quit request is only seen here.
        if (EventIsQuitting()) {
            LogMsg(LOG_ERROR, u"Download stopped: the program is quitting");
            return 0;
        }
        const u32 status = DnHeadlessPoll();
        // Progress lines appear only for the manifest; fetching a program prints none. The last
        // line is marked final, so the interval cannot hold it back.
        if (status == DOWNLOAD_STATUS_FILES || status == DOWNLOAD_STATUS_DONE)
            DnHeadlessReport(status == DOWNLOAD_STATUS_DONE);
        switch (status) {
            case DOWNLOAD_STATUS_DONE:
                DownloadTrackEnd();
                return fullDownload ? 0 : 1;
            case DOWNLOAD_STATUS_PATCHED:
                // DnRunUpdate succeeded, so this run ends without reporting an error.
                return 0;
            case DOWNLOAD_STATUS_FAILED:
                OsReportExitError(DOWNLOAD_FAILED_TEXT);
                return 0;
            default:
                ExeSleep(DN_DLG_PASS_SLEEP_MS);
                break;
        }
    }
}

u32 DownloadRunPatchUi(u32 notInstalledRun, u32 image, u32 updateOrRepair, u32 updateOption, u32 fqdn) {
    ASSERTMSG(PropContextGet() && PropIsInteractive(), "PropContextGet() && PropIsInteractive()");
    // With downloads disabled the caller may go on at once, and no file client is set up.
    if (!DownloadIsEnabled())
        return 1;
    const OsSize screen = OsGetScreenSize();
    // A screen without width or height is treated like a missing display.
    if (!OsHasDisplay() || !screen.width || !screen.height)
        return DnSplashRunHeadless(image, fqdn);
    // Done only for the windowed path, since DownloadStartHeadless makes the same call itself.
    DnInitFileClient(fqdn);
    return DnSplashRun(notInstalledRun, image, updateOrRepair, updateOption) ? 1 : 0;
}
