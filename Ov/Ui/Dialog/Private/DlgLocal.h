// What the shell's dialogs share inside the module.
#pragma once

#include <vector>

#include "Engine/Frame/Frame.h"
#include "Engine/Text/Text.h"

// A text shown as it stands, not from the text files.
inline CodedString DlgLiteral(const wchar* text) {
    constexpr TextId TEXT_LITERAL = 8;
    return TextFormat(TEXT_LITERAL, TEXT_PARAM_STR1, text, TEXT_PARAM_END);
}

// A column of frames stacked from the top, each as wide as the column.
void DlgColumnPlace(const std::vector<FrameId>& frames, float width, float height);
// The widest frame and the sum of the heights.
FramePoint DlgColumnMeasure(const std::vector<FrameId>& frames);

// The text style viewer's description of a text style: its name, font,
// effects, colour and height.
constexpr u32 DLG_DEV_TEXT_DESCRIPTION_CHARS = 512;
void DlgDevTextDescribe(u32 style, wchar* out, u32 chars);

// --- what the options pages share ---
namespace Ui {
class CLayout;
}
// Children made the pages' way, their styles with FRAME_STYLE_RELAYOUT_PARENT
// and FRAME_STYLE_RESIZE_PARENT added.
FrameId DlgOptText(FrameId page, u32 code, TextId text, u32 styles = 0, const wchar* name = nullptr);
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
// Lays the page out again once, on the next frame: its size goes up to the
// scroll view. Pass the page's timer messages to OnTimer; true when it was
// the re-layout's.
class DlgOptRelayout {
public:
    void Schedule(FrameId page);
    bool OnTimer(FrameId page, i32 code);
    bool IsPending(i32 code) const { return code == TIMER && m_pending; }
    static constexpr i32 TIMER = 0;

private:
    bool m_pending = false;
};
