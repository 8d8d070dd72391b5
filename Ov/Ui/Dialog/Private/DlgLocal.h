// What the shell's dialogs share inside the module.
#pragma once

#include <vector>

#include "Engine/Controls/CtlSlider.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Ui/Controls/UiControls.h"

// A text shown as it stands, not from the text files.
inline CodedString DlgLiteral(const wchar* text) {
    return TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, text, TEXT_PARAM_END);
}

// The options pages' labels and their headers' text style; a label stands
// level with the control beside it.
constexpr u32 DLG_LABEL_COLOR = UI_TEXT_LIT_COLOR;
constexpr u32 DLG_LABEL_STYLES = CTLTEXT_STYLE_CENTER_V;
constexpr u32 DLG_HEADER_TEXT_STYLE = 8;

// Beside the mobile HUD a page's left and right columns take these shares
// of its width, the right one kept this far from the page's edge.
constexpr float DLG_MOBILE_LEFT_SHARE = 0.5f, DLG_MOBILE_RIGHT_SHARE = 0.475f, DLG_MOBILE_MARGIN = 20;

// The buttons' texts the boxes and pages share.
constexpr TextId DLG_TEXT_OK = 23;
constexpr TextId DLG_TEXT_CANCEL = 24;
constexpr TextId DLG_TEXT_UNDO = 41982;

// The developer dialogs' class styles.
constexpr u32 DLG_DEV_DIALOG_STYLES = 0x20;

// A text child; colour 0 keeps its text style's.
inline FrameId DlgText(FrameId parent, u32 code, u32 styles, CodedString text, u32 color = 0,
                       const wchar* name = nullptr, FrameProc proc = CtlTextProc) {
    const FrameId label = FrameCreate(parent, styles, code, proc, nullptr, name);
    CtlTextSetCoded(label, text);
    if (color)
        CtlSendValue<CTLTEXT_MSG_SET_COLOR>(label, color);
    return label;
}

// A column of frames stacked from the top, each as wide as the column.
void DlgColumnPlace(const std::vector<FrameId>& frames, float width, float height);
// The widest frame and the sum of the heights.
FramePoint DlgColumnMeasure(const std::vector<FrameId>& frames);

// The text style viewer's description of a text style: its name, font,
// effects, colour and height.
constexpr u32 DLG_DEV_TEXT_DESCRIPTION_CHARS = 512;
void DlgDevTextDescribe(u32 style, wchar* out, u32 chars);

// A column whose frames are stacked down from its top, each row as high as
// its tallest frame measures at its width. Without place it only measures:
// a page's measure and its placement share one layout.
class DlgStack {
public:
    DlgStack(float left, float width, float top, bool place) : m_left(left), m_width(width), m_top(top), m_place(place) {}
    // Across the column, at least minHeight high.
    void Add(FrameId frame, float minHeight = 0);
    // Centred, at least minWidth wide.
    void Centred(FrameId frame, float minWidth);
    // Side by side: the left frame leftWidth wide, the right one after a gap
    // to the column's end.
    void Row(FrameId left, FrameId right, float leftWidth, float gap);
    void Space(float height) { m_top -= height; }
    float Top() const { return m_top; }

private:
    void Put(FrameId frame, float x, float width, float height);
    float m_left, m_width, m_top;
    bool m_place;
};

// What the graphics page and its advanced panel both write: a device metric
// in the windowed and the full-screen mode; post-processing on or off (on
// and running with restart: started again with the wanted effects).
void DlgGrSetBothModes(u32 metric, u32 value);
void DlgGrPostProcess(bool on, bool restart);

// --- what the options pages share ---
namespace Ui {
class CLayout;
}
// Children made the pages' way, their styles with FRAME_STYLE_RELAYOUT_PARENT
// and FRAME_STYLE_RESIZE_PARENT added.
// A label: a plain text in the page's own text style and the labels' colour.
FrameId DlgOptText(FrameId page, u32 code, TextId text, u32 styles = 0, const wchar* name = nullptr);
// The page's header, in the header text style.
FrameId DlgOptHeader(FrameId page, u32 code, TextId text, const wchar* name = nullptr);
// A game check box showing the state.
FrameId DlgOptCheck(FrameId page, u32 code, TextId text, bool checked, u32 styles = 0,
                    const wchar* name = nullptr);
// A game slider over {min, max} at value.
FrameId DlgOptSlider(FrameId page, u32 code, i32 min, i32 max, i32 value, const wchar* name = nullptr);
// Positions a slider of that range on value, kept inside the range.
struct CtlSliderRange;
void DlgOptSetSlider(FrameId slider, const CtlSliderRange& range, i32 value);
// A game drop list of the texts, the selected one at index.
FrameId DlgOptDropList(FrameId page, u32 code, const TextId* texts, u32 count, u32 index,
                       const wchar* name = nullptr);
// Its entries again: the texts, the one at index selected.
void DlgOptFillDropList(FrameId list, const TextId* texts, u32 count, u32 index);
// The pages' columns: with the account feature "MobileHUD" a row of a left
// column of half the width, 20 units clear of the right one of 0.475; else
// one column. Next moves to the right column where there is one.
struct DlgOptColumns {
    explicit DlgOptColumns(Ui::CLayout& target);
    void Next();
    void End();
    Ui::CLayout& layout;
    bool two;
};
// The page's frame in its place: the whole width, its measured height.
void DlgOptAddLine(Ui::CLayout& layout, u32 code);
// A gap along the column.
void DlgOptAddGap(Ui::CLayout& layout, float size);
// A text child's text arrived: its size may have changed with it.
bool DlgOptTextArrived(const FrameMsgNotify& notify);
// Lays the page out again once, on the next frame, for any number of
// children that changed size at once: its size goes up to the scroll view.
// Pass the page's timer messages to OnTimer; true when it was the
// re-layout's.
class DlgRelayout {
public:
    void Request(FrameId page);
    bool OnTimer(FrameId page, i32 code);
    bool IsPending(i32 code) const { return code == TIMER && m_pending; }
    static constexpr i32 TIMER = 0;

private:
    bool m_pending = false;
};
