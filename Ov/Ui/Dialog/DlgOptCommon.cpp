// The controls and columns the options pages are made of.
#include <algorithm>

#include "Engine/Controls/CtlList.h"
#include "Engine/Controls/CtlLayout.h"
#include "Ov/Download/Download.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "DlgLocal.h"

namespace {

// Makes the text, check box, slider and drop list children that options pages share, and arranges
// them in one or two layout columns. The creators set a control's text or value and hand back its
// frame. DlgOptColumns opens layout nodes in its constructor, so a page adds its first group,
// calls Next, adds the second and calls End. DlgRelayout folds repeated layout requests into one
// timer pass.
constexpr u32 PAGE_CHILD_STYLES = FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_RESIZE_PARENT;
constexpr float LEFT_COLUMN = 0.5f;
constexpr float RIGHT_COLUMN = 0.475f;
constexpr float COLUMN_GAP = 20;

}  // namespace

FrameId DlgOptText(FrameId page, u32 code, TextId text, u32 styles, const wchar* name) {
    return DlgText(page, code, styles | PAGE_CHILD_STYLES, TextFromId(text), DLG_LABEL_COLOR, name);
}

FrameId DlgOptHeader(FrameId page, u32 code, TextId text, const wchar* name) {
    const FrameId header = DlgText(page, code, PAGE_CHILD_STYLES, TextFromId(text), 0, name);
    FrameSetTextStyle(header, DLG_HEADER_TEXT_STYLE);
    return header;
}

FrameId DlgOptCheck(FrameId page, u32 code, TextId text, bool checked, u32 styles, const wchar* name) {
    const FrameId box =
        FrameCreate(page, styles | PAGE_CHILD_STYLES | CTL_BTN_STYLE_CHECKBOX, code, UiCtlBtnProc, nullptr, name);
    CtlBtnSetText(box, TextFromId(text));
    CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(box, checked ? 1 : 0);
    return box;
}

FrameId DlgOptSlider(FrameId page, u32 code, i32 min, i32 max, i32 value, const wchar* name) {
    const FrameId slider = FrameCreate(page, PAGE_CHILD_STYLES, code, UiCtlSliderProc, nullptr, name);
    const CtlSliderRange range = {min, max};
    CtlSendData<CTL_SLIDER_MSG_SET_RANGE>(slider, &range);
    // The range must be in place first, because the control checks the value against it.
    DlgOptSetSlider(slider, range, value);
    return slider;
}

void DlgOptSetSlider(FrameId slider, const CtlSliderRange& range, i32 value) {
    // A stored value may lie outside the slider's range, which it refuses.
    CtlSendValue<CTL_SLIDER_MSG_SET_VALUE>(slider, (u32)std::clamp(value, range.min, range.max));
}

FrameId DlgOptDropList(FrameId page, u32 code, const TextId* texts, u32 count, u32 index, const wchar* name) {
    const FrameId list = FrameCreate(page, PAGE_CHILD_STYLES, code, UiCtlDropListProc, nullptr, name);
    DlgOptFillDropList(list, texts, count, index);
    return list;
}

// Clearing first lets a filled list be filled again. Each item's param is its position, and an
// index at or past count selects nothing, so null texts with a count of 0 leave an empty list.
void DlgOptFillDropList(FrameId list, const TextId* texts, u32 count, u32 index) {
    CtlSendMsg<CTL_DROPLIST_MSG_CLEAR>(list);
    for (u32 i = 0; i < count; ++i)
        CtlDropListAddItem(list, TextFromId(texts[i]), i);
    if (index < count)
        CtlSendValue<CTL_DROPLIST_MSG_SELECT>(list, index);
}

DlgOptColumns::DlgOptColumns(Ui::CLayout& target)
    : layout(target), two(AccountFeatureIsEnabled(CLIENT_FEATURE_MOBILE_HUD)) {
    using L = Ui::CLayout;
    if (!two) {
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_NEAR, 1);
        return;
    }
    // Two nodes stay open from here, the row and the left column inside it; End relies on that
    // number.
    layout.BeginRow(L::PLACE_FILL, L::PLACE_NEAR, 1);
    L::SizeNode* left = layout.BeginColumn(L::PLACE_NEAR, L::PLACE_NEAR, 1);
    left->SetDims({LEFT_COLUMN, 0}, L::SizeNode::DIMS_TYPE_RELATIVE);
    left->SetMargins({0, 0, COLUMN_GAP, 0});
}

void DlgOptColumns::Next() {
    using L = Ui::CLayout;
    // With one column the second group simply continues below the first.
    if (!two)
        return;
    layout.End();
    layout.BeginColumn(L::PLACE_NEAR, L::PLACE_NEAR, 1)->SetDims({RIGHT_COLUMN, 0}, L::SizeNode::DIMS_TYPE_RELATIVE);
}

void DlgOptColumns::End() {
    layout.End();
    // The column is closed before the row that holds it.
    if (two)
        layout.End();
}

void DlgOptAddLine(Ui::CLayout& layout, u32 code) {
    using L = Ui::CLayout;
    layout.AddFrame(code, L::PLACE_FILL, L::PLACE_NEAR, 1);
}

void DlgOptAddGap(Ui::CLayout& layout, float size) {
    using L = Ui::CLayout;
    layout.AddSpace(size, L::PLACE_NEAR, L::PLACE_NEAR);
}

bool DlgOptTextArrived(const FrameMsgNotify& notify) {
    return notify.code == CTL_TEXT_NOTIFY_DECODED && FrameHasClass(notify.frameId, CtlTextProc);
}

void DlgRelayout::Request(FrameId page) {
    // Ten requests before the timer fires still give one layout pass.
    if (m_pending)
        return;
    m_pending = true;
    FrameSetTimer(page, TIMER, 0);
}

bool DlgRelayout::OnTimer(FrameId page, i32 code) {
    if (code != TIMER || !m_pending)
        return false;
    FrameKillTimer(page, TIMER);
    // Cleared before the layout runs, so a request raised by the layout itself starts a new timer
    // instead of being dropped.
    m_pending = false;
    FrameInvalidateLayout(page);
    FrameUpdateLayout(page);
    return true;
}
