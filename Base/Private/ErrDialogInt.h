// The crash dialog's window (library Ov::BaseErrDialog): the template's nine
// controls drawn on a dialog window's canvas, and the dialog procedure that
// drives the send state of ErrDialog.cpp. ErrDumpInt.h has the state.
#pragma once

#include "Base/Os/OsProcess.h"
#include "Base/Os/OsWindow.h"
#include "Base/Rtl/RtlArray.h"
#include "ErrDumpInt.h"

// Dialog units become 96-dpi units as Windows converts them for a dialog's
// font: horizontally the average character width / 4, vertically the
// character height / 8. The dialog font here is DejaVu Sans with a character
// height of 11 units (8 points at 96 dpi); its average width, the width of
// "A".."Z" and "a".."z" halved per 26 and rounded, is 7 units, and its height,
// ascent and descent, is 14 units (both are checked against the font by a test).
constexpr i32 ERR_DIALOG_FONT_HEIGHT = -11;
constexpr i32 ERR_DIALOG_BASE_X = 7;
constexpr i32 ERR_DIALOG_BASE_Y = 14;
// The report's fixed-pitch font and the spacing of its lines.
constexpr i32 ERR_DIALOG_REPORT_FONT_HEIGHT = -12;
constexpr i32 ERR_DIALOG_REPORT_LINE = 15;
// The template's size in dialog units.
constexpr i32 ERR_DIALOG_WIDTH_DU = 420;
constexpr i32 ERR_DIALOG_HEIGHT_DU = 122;
// The notes field's limit in characters (a line break counts two).
constexpr u32 ERR_DIALOG_NOTES_CHARS = 512;
constexpr u32 ERR_DIALOG_ITEM_TEXT = 1024;
// Report lines scrolled by one notch of the wheel.
constexpr i32 ERR_DIALOG_WHEEL_LINES = 3;

// Control ids of the template.
enum : u32 {
    ERR_ID_OK = 1,
    ERR_ID_CANCEL = 2,
    ERR_ID_EXPLAIN = 1000,
    ERR_ID_EXPLAIN_MORE = 1001,
    ERR_ID_NOTES_LABEL = 1002,
    ERR_ID_REPORT = 1003,
    ERR_ID_NOTES = 1004,
    ERR_ID_REPLY = 1005,
    ERR_ID_DETAILS = 1006,
};

enum : u32 {
    ERR_ITEM_STATIC,
    ERR_ITEM_BUTTON,
    ERR_ITEM_DEFAULT_BUTTON,
    ERR_ITEM_CHECK,
    ERR_ITEM_EDIT,       // the notes: multi-line, wants return
    ERR_ITEM_READ_ONLY,  // the report: multi-line, read-only
};

struct ErrDialogItem {
    u32 id;
    u32 kind;
    i32 x, y, width, height;  // dialog units
    bool visible;
    bool enabled;
    char text[ERR_DIALOG_ITEM_TEXT];  // UTF-8, without the mnemonic '&'
};
constexpr u32 ERR_DIALOG_ITEMS = 9;

// Dialog units to 96-dpi units, rounded as Windows does.
OsRect ErrDialogUnitsToRect(i32 x, i32 y, i32 width, i32 height);

class ErrDialogWindow final : public OsWindow {
public:
    explicit ErrDialogWindow(ErrCrashDialog* state);

    // Creates the window with the controls in their first state; false
    // when no window opens (no display).
    bool Open();
    // Pumps until the dialog ends; its result (ERR_ID_OK or ERR_ID_CANCEL).
    int Run();
    // Stops a mailer that still runs and frees the window.
    void Destroy();

    void OnInput(const OsMsg& msg) override;
    void OnDraw(u8* pixels, const OsSize& size) override;

    ErrDialogItem* Item(u32 id);
    OsRect ItemRect(u32 id) const;
    // The visible item at a point (96-dpi units), or null.
    const ErrDialogItem* HitTest(i32 x, i32 y) const;

    // Shows the send outcome; tests record it instead.
    OsMessageBoxProc m_messageBox = OsMessageBox;

    ErrCrashDialog* m_state;
    ErrDialogItem m_items[ERR_DIALOG_ITEMS];
    int m_result = 0;  // 0 while the dialog is open
    u32 m_focus = ERR_ID_NOTES;
    u32 m_pressed = 0;  // the button or check box the mouse holds
    bool m_shift = false;
    bool m_checked = true;
    wchar m_notes[ERR_DIALOG_NOTES_CHARS + 1] = {};
    u32 m_notesChars = 0;
    i32 m_reportTop = 0;     // the first report line shown
    i32 m_reportRows = 1;    // the lines the report box shows
    i32 m_reportColumns = 0; // the columns its lines were broken at
    TGrowArray<u32> m_reportLines;  // start offsets of the broken lines
    u32 m_font = 0;
    u32 m_reportFont = 0;

private:
    // ErrDialogWindow.cpp: the dialog procedure.
    void Command(u32 id);
    void Send();
    void ShowCountdown();
    void OnTimer();
    void ShowDetails();
    void End(int result);
    void MoveFocus(int step);
    void OnKey(u32 key);

    // ErrDialogControls.cpp: drawing and the two edit boxes.
    void DrawItem(const ErrDialogItem& item);
    void DrawStatic(const ErrDialogItem& item, const OsRect& rect);
    void DrawCheck(const ErrDialogItem& item, const OsRect& rect);
    void DrawNotes(const ErrDialogItem& item, const OsRect& rect);
    void DrawReport(const OsRect& rect);
    void DrawScrollBar(const OsRect& rect, i32 first, i32 shown, i32 total);
    void BreakReport(i32 columns);

public:
    // Notes editing and report scrolling (ErrDialogControls.cpp).
    void NotesType(wchar ch);
    void NotesBackspace();
    void ScrollReport(i32 lines);
};

// Runs the crash dialog over the report; 0 when it could not be shown.
int ErrRunCrashDialog(const char* title, const char* kind, const char* file, int line, u32 capacity, char* text);
