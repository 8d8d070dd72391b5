// The installation's small splash: the connecting page with its ever slower
// bar and the logo's shine, the install folder page, the download page and
// the failure pages; and the write probe of the program's folder.
#include "Base/Os/OsInstall.h"
#include "Base/Os/OsPatch.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Download/Private/DnInt.h"
#include "Ov/Download/Private/DnSplash.h"

namespace {

enum : u32 {
    SMALL_ID_CHANGE = 2,
    SMALL_ID_FOLDER_OK = 3,
    SMALL_ID_FAILURE_OK = 4,
    SMALL_ID_BAR = 5,
    SMALL_ID_SHINE = 7,
    SMALL_ID_FOLDER = 8,
};

// The first step's cost in 1/4096 ms; each step costs 1/1024 more than the one before.
constexpr u64 CONNECT_STEP_COST = 4000;
constexpr DnArgb BAR = 0xFFE0E0E0;
constexpr DnArgb SHINE_LOW = 0xFF404040;   // grey 64
constexpr DnArgb SHINE_HIGH = 0xFF6A6A6A;  // grey 106
constexpr OsRect LOGO = {192, 48, 320, 80};
constexpr OsRect STATUS = {32, 136, 480, 168};
constexpr OsRect BAR_RECT = {96, 200, 416, 224};

}  // namespace

u32 DnSmallSplashConnectSteps(u32 ms) {
    const u64 t = ms;
    if (t * DN_BAR_ONE < CONNECT_STEP_COST)
        return 0;
    u64 remaining = t;
    u64 cost = CONNECT_STEP_COST;
    u32 k = 0;
    while (k < DN_BAR_ONE) {
        const u64 spent = cost / DN_BAR_ONE;
        remaining = remaining > spent ? remaining - spent : 0;
        ++k;
        cost += cost / 1024;
        if (remaining * DN_BAR_ONE / cost == 0)
            break;
    }
    return k;
}

DnSmallSplash::DnSmallSplash() {
    DnDlgCreate(DN_WINDOW_TITLE, DN_SMALL_WIDTH, DN_SMALL_HEIGHT, 1);
    DnGetInstallFolder(m_folder, PATH_MAX_CHARS);
}

void DnSmallSplash::Logo(std::vector<std::unique_ptr<DnCtl>>& controls) {
    controls.push_back(DnCtlPattern({0, 0, DN_SMALL_WIDTH, DN_SMALL_HEIGHT}, DN_BACKGROUND_PATTERN, 4));
    controls.push_back(DnCtlPicture(0, LOGO, DnPictureGet(DN_PICTURE_LOGO)));
}

void DnSmallSplash::BuildConnectingPage() {
    std::vector<std::unique_ptr<DnCtl>> c;
    Logo(c);
    c.push_back(DnCtlText(0, STATUS, DN_WHITE, DN_TEXT_CENTER | DN_TEXT_VCENTER | DN_TEXT_HEIGHT_18,
                          ConstTxtEmbGet(DN_TXT_CONNECTING)));
    c.push_back(DnCtlBar(SMALL_ID_BAR, BAR_RECT, BAR));
    DnDlgAddControls(std::move(c));
    m_shownMs = TimeGetPlatformMs();
    m_phase = DN_SMALL_CONNECTING;
}

void DnSmallSplash::UpdateConnecting(u32 state) {
    const u32 now = TimeGetPlatformMs();
    if (state < FILECLI_STATE_CONNECTED) {
        const u32 steps = DnSmallSplashConnectSteps(now - m_shownMs);
        DnDlgSetValue(SMALL_ID_BAR, &steps, sizeof(steps));
        return;
    }
    if (!m_shining) {
        if (now - m_shownMs <= DN_SMALL_FULL_AFTER_MS)
            return;
        const u32 full = DN_BAR_ONE;
        DnDlgSetValue(SMALL_ID_BAR, &full, sizeof(full));
        std::vector<std::unique_ptr<DnCtl>> c;
        c.push_back(DnCtlPicture(0, LOGO, DnPictureGet(DN_PICTURE_LOGO)));
        c.push_back(DnCtlShine(SMALL_ID_SHINE, LOGO, SHINE_LOW, SHINE_HIGH));
        DnDlgAddControls(std::move(c));
        m_shining = true;
        m_shineMs = now;
    }
    const u32 sweep = (now - m_shineMs) / 2;
    DnDlgSetValue(SMALL_ID_SHINE, &sweep, sizeof(sweep));
    if (now - m_shineMs < DN_SMALL_SHINE_MS)
        return;
    wchar installed[PATH_MAX_CHARS];
    if (InstallGetPath(PATH_MAX_CHARS, installed)) {
        BuildDownloadPage();
        m_phase = DN_SMALL_FOLDER_CONFIRMED;
    } else {
        BuildFolderPage();
    }
}

void DnSmallSplash::BuildFolderPage() {
    DnDlgClearControls();
    std::vector<std::unique_ptr<DnCtl>> c;
    Logo(c);
    c.push_back(DnCtlFrame({32, 128, 480, 176}, DN_WHITE));
    c.push_back(DnCtlPicture(0, {44, 144, 60, 160}, DnPictureGet(DN_PICTURE_FOLDER)));
    c.push_back(DnCtlText(SMALL_ID_FOLDER, {72, 128, 472, 176}, DN_WHITE, DN_TEXT_VCENTER, m_folder));
    c.push_back(DnCtlButton(SMALL_ID_CHANGE, {112, 232, 240, 264}, DN_BUTTON_FACE, DN_BUTTON_TEXT,
                            ConstTxtEmbGet(DN_TXT_CHANGE)));
    c.push_back(DnCtlButton(SMALL_ID_FOLDER_OK, {272, 232, 400, 264}, DN_BUTTON_FACE, DN_BUTTON_TEXT,
                            ConstTxtEmbGet(DN_TXT_OK)));
    c.back()->m_flags |= DNCTL_FLAG_DEFAULT | DNCTL_FLAG_INITIAL_FOCUS;
    DnDlgAddControls(std::move(c));
    m_phase = DN_SMALL_FOLDER;
}

void DnSmallSplash::BuildDownloadPage() {
    DnDlgClearControls();
    std::vector<std::unique_ptr<DnCtl>> c;
    Logo(c);
    c.push_back(DnCtlText(0, STATUS, DN_WHITE, DN_TEXT_CENTER | DN_TEXT_VCENTER | DN_TEXT_HEIGHT_18,
                          ConstTxtEmbGet(DN_TXT_DOWNLOADING)));
    c.push_back(DnCtlPercentBar(SMALL_ID_BAR, BAR_RECT, DN_WHITE, DN_WHITE));
    DnDlgAddControls(std::move(c));
    m_percent = 0xFFFFFFFF;
}

void DnSmallSplash::BuildFailurePage(u32 text, u32 phase) {
    DnDlgClearControls();
    std::vector<std::unique_ptr<DnCtl>> c;
    Logo(c);
    c.push_back(DnCtlFill({32, 104, 480, 280}, DN_PANEL));
    c.push_back(DnCtlFrame({32, 104, 480, 280}, DN_WHITE));
    c.push_back(DnCtlText(0, {48, 120, 464, 264}, DN_WHITE, DN_TEXT_BOLD | DN_TEXT_LINES, ConstTxtEmbGet(text)));
    c.push_back(DnCtlButton(SMALL_ID_FAILURE_OK, {206, 304, 306, 336}, DN_BUTTON_FACE, DN_BUTTON_TEXT,
                            ConstTxtEmbGet(DN_TXT_OK)));
    DnDlgAddControls(std::move(c));
    m_phase = phase;
}

void DnSmallSplash::ShowInstallFailure() {
    BuildFailurePage(DN_TXT_UNABLE_TO_INSTALL, DN_SMALL_INSTALL_FAILED);
}

void DnSmallSplash::ButtonPressed(u32 id) {
    switch (id) {
        case SMALL_ID_CHANGE:
            if (m_phase == DN_SMALL_FOLDER && InFolderChoose(PATH_MAX_CHARS, m_folder))
                DnDlgSetText(SMALL_ID_FOLDER, m_folder);
            break;
        case SMALL_ID_FOLDER_OK:
            if (m_phase == DN_SMALL_FOLDER) {
                BuildDownloadPage();
                m_phase = DN_SMALL_DOWNLOADING;
            }
            break;
        case SMALL_ID_FAILURE_OK:
            m_phase = DN_SMALL_CLOSED;
            break;
        default:
            break;
    }
}

u32 DnSmallSplash::Update(u32 state) {
    if (m_phase == DN_SMALL_NOT_BUILT)
        BuildConnectingPage();
    switch (m_phase) {
        case DN_SMALL_CONNECTING:
            if (state >= FILECLI_STATE_CONNECT_FAILURE)
                BuildFailurePage(DN_TXT_UNABLE_TO_CONNECT, DN_SMALL_CONNECT_FAILED);
            else
                UpdateConnecting(state);
            break;
        case DN_SMALL_DOWNLOADING:
            // The installer checks and makes the folder the player confirmed.
            if (InFolderCheck(PATH_MAX_CHARS, m_folder)) {
                DnSetInstallFolder(m_folder);
                m_phase = DN_SMALL_FOLDER_CONFIRMED;
            } else {
                BuildFolderPage();
            }
            break;
        case DN_SMALL_FOLDER_CONFIRMED:
            if (state == FILECLI_STATE_CONNECT_FAILURE) {
                BuildFailurePage(DN_TXT_UNABLE_TO_CONNECT, DN_SMALL_CONNECT_FAILED);
            } else {
                u32 signature, percent, phase, rate, filesLeft;
                u64 bytes;
                DownloadGetStatus(&signature, &percent, &phase, &bytes, &rate, &filesLeft);
                if (percent != m_percent) {
                    m_percent = percent;
                    DnDlgSetValue(SMALL_ID_BAR, &percent, sizeof(percent));
                }
            }
            break;
        default:
            break;
    }
    if (m_phase == DN_SMALL_CLOSED || !DnDlgPump())
        return 0;
    return 1;
}

bool DnSmallSplash::ReadyForUpdate() const {
    return m_phase == DN_SMALL_FOLDER_CONFIRMED;
}

// The probe file goes again at once: the folder stays as it was, and private.
bool DnSplashProbeWriteAccess() {
    wchar program[PATH_MAX_CHARS];
    PathGetProgramPath(program, PATH_MAX_CHARS);
    for (const wchar* extension : {u".tmp", u".000"}) {
        wchar probe[PATH_MAX_CHARS];
        PathSetExtension(probe, program, extension, PATH_MAX_CHARS);
        const int fd = OsPatchOpen(probe, true, 0);
        if (fd >= 0) {
            OsCloseFile(fd);
            PathDeleteFile(probe);
            return true;
        }
        LogMsg(LOG_ERROR, u"The program's folder does not take %s", probe);
        if (!InstallRequireAdmin())
            return false;
    }
    return true;
}
