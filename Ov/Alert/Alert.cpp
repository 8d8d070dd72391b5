// The alert dialog's two layouts, its commands and its message loop.
#include "Ov/Alert/Alert.h"

#include "Base/Os/OsWindow.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcUrl.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Alert/Private/AlertCtl.h"
#include "Ov/Const/Const.h"

namespace {

// Builds a dialog on the stack for each alert, fills it from back to front, gives it its first
// focus and pumps window messages until it is done. Both entry points log their text before they
// open the window, so the message is kept when opening fails. A chosen command ends up in
// RunCommand, which stores the answer and sets m_done to end the loop in Run.
constexpr AlertArgb FACE = 0xFFECE9D8;
constexpr AlertArgb TEXT = 0xFF000000;
constexpr AlertArgb LINK = 0xFF003399;
constexpr AlertArgb LINK_HOVER = 0xFFFF3300;
constexpr u32 CAPTION_BYTES = 256;

// A built-in text as UTF-8.
struct Caption {
    // The text sits in the object itself, so a temporary Caption serves just for the call it is
    // written in.
    explicit Caption(u32 textEmb) { StrToUtf8(text, ConstTxtEmbGet(textEmb), sizeof(text)); }
    char text[CAPTION_BYTES];
};

// Opens the dialog with its panel; false without a display.
bool Open(AlertDlg& dlg, u32 urlId) {
    if (!dlg.Create(Caption(CONST_TXT_EMB_MSGBOX_TITLE).text, urlId))
        return false;
    // Added first, so it is painted below the other controls and HitTest reaches it last.
    dlg.AddPanel({0, 0, ALERT_WIDTH, ALERT_HEIGHT}, FACE);
    return true;
}

void Url(u32 urlId, char (&url)[ALERT_URL_CHARS]) {
    UrlGet(urlId, ALERT_URL_CHARS, url);
}

}  // namespace

void AlertDlg::RunCommand(u32 command) {
    switch (command) {
        case ALERT_CMD_LINK:
            // The browser must not open behind the game's full-screen window.
            if (GrDeviceIsCreated()) {
                if (void* window = GrDeviceGetWindow(nullptr))
                    OsWindowMinimize((OsHwnd)window);
            }
            // m_done stays false here, so the dialog remains open and still waits for an answer.
            UrlOpen(m_urlId);
            return;
        case ALERT_CMD_ACCEPT:
        case ALERT_CMD_DECLINE:
            m_result = command == ALERT_CMD_ACCEPT ? 1 : 0;
            m_done = true;
            OsWindowClose(this);
            return;
        default:
            return;
    }
}

void AlertDlg::Run() {
    // FocusFirst only marks the dialog dirty, so the first picture is asked for here.
    OsWindowRedraw(this);
    // The close box closes the window without a command: the answer stays 0.
    while (!m_done && OsWindowIsOpen(this) && OsWindowPumpMessage(true)) {
    }
    // Set for the close box too, so OnInput asks for no more redraws.
    m_done = true;
}

void AlertShow(const char* text, u32 urlId) {
    text = text ? text : "";
    char url[ALERT_URL_CHARS];
    Url(urlId, url);
    LogMsgA(LOG_PERF, "Alert: %s (%s)", text, url);
    AlertDlg dlg;
    if (!Open(dlg, urlId))
        return;
    dlg.AddLabel({16, 16, 584, 128}, TEXT, ALERT_TEXT_WRAP, text);
    dlg.AddButton(ALERT_CMD_ACCEPT, ALERT_CTL_DEFAULT, {262, 167, 338, 190}, FACE, TEXT,
                  Caption(CONST_TXT_EMB_MSGBOX_OK).text);
    dlg.AddLink(ALERT_CMD_LINK, {16, 128, 584, 144}, LINK, LINK_HOVER, ALERT_TEXT_UNDERLINE, url);
    dlg.FocusFirst();
    dlg.Run();
}

u32 AlertAsk(const char* text, const char* detailText, u32 urlId) {
    text = text ? text : "";
    detailText = detailText ? detailText : "";
    char url[ALERT_URL_CHARS];
    Url(urlId, url);
    LogMsgA(LOG_PERF, "Alert: %s / %s (%s)", text, detailText, url);
    AlertDlg dlg;
    if (!Open(dlg, urlId))
        return 0;
    dlg.AddLabel({16, 16, 584, 96}, TEXT, ALERT_TEXT_WRAP, text);
    dlg.AddLabel({16, 128, 584, 144}, TEXT, ALERT_TEXT_WRAP, detailText);
    // Each button is 76 wide with 8 between them, which centres the pair on x = 300, like the
    // single button of AlertShow (262 to 338).
    dlg.AddButton(ALERT_CMD_ACCEPT, ALERT_CTL_DEFAULT, {220, 167, 296, 190}, FACE, TEXT,
                  Caption(CONST_TXT_EMB_YES).text);
    dlg.AddButton(ALERT_CMD_DECLINE, ALERT_CTL_DECLINE, {304, 167, 380, 190}, FACE, TEXT,
                  Caption(CONST_TXT_EMB_NO).text);
    dlg.AddLink(ALERT_CMD_LINK, {16, 96, 584, 128}, LINK, LINK_HOVER, ALERT_TEXT_UNDERLINE, url);
    dlg.FocusFirst();
    dlg.Run();
    return dlg.m_result;
}
