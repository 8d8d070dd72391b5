// Panel bodies of the small controls: buttons, check boxes and radio
// buttons, static and mark-up text, slider and progress bars, scroll bars.
#include <algorithm>
#include <cmath>

#include "CtlGalleryInt.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlSlider.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/Frame.h"

namespace {

using L = Ui::CLayout;
using Node = L::SizeNode;

// The other two style sets build on this one, so a flag added here reaches the push buttons, the
// check boxes and the radio buttons alike.
constexpr u32 BUTTON_STYLES = CTL_STYLE_TABSTOP;
constexpr u32 BOX_STYLES = BUTTON_STYLES | CTL_BTN_STYLE_CHECKBOX;
constexpr u32 RADIO_STYLES = BUTTON_STYLES | CTL_BTN_STYLE_RADIO;
constexpr float BUTTON_HEIGHT = 30;
constexpr float SPACE = 8;

// --- buttons ---

class Buttons : public CtlInstance {
public:
    // The classes here that set this flag give their children explicit rectangles in Place; Text
    // and Gauges leave it out and describe their arrangement in BuildLayout instead.
    static constexpr bool PLACES_CHILDREN = true;
    // The status label shares one code space with the buttons, whose codes are text ids, so this
    // number must differ from every id in ITEMS.
    enum : u32 { CODE_STATUS = 100 };

    // Each button is created with its text id as child code. That lets Place find it again from
    // ITEMS, and lets OnMessage turn a notification straight into the button's name without a
    // table.
    void OnCreate(const FrameMsgCreate*) {
        for (const Item& item : ITEMS) {
            const FrameId button = IGalleryCreate(frameId, item.styles, item.text, &CtlBtnProc, nullptr);
            CtlBtnSetText(button, TextFromId(item.text));
        }
        // One that cannot be pressed, and a toggle shown pressed in.
        FrameEnable(FrameGetChild(frameId, GALLERY_TEXT_LOCKED), false);
        // Auto-run has the check box style together with the no-box style, so it takes the checked
        // message although it sits among the push buttons.
        CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(FrameGetChild(frameId, GALLERY_TEXT_AUTO_RUN), 1);
        IGalleryLabel(frameId, CODE_STATUS, GALLERY_TEXT_NOTHING_PRESSED, SKIN_TEXT_STYLE_DIM,
                      GALLERY_LABEL_STYLES | CTLTEXT_STYLE_CENTER_H);
    }
    // Two by two from the top, the last one across the whole width, and the
    // last pressed below.
    void Place(float width, float height) {
        // Two columns share the width left after one gap: a width of 408 gives w = 200, with
        // columns starting at 0 and 208.
        const float w = (width - SPACE) / 2;
        for (u32 i = 0; i < std::size(ITEMS); ++i) {
            // With five items the last has index 4, which is even, so it starts at x = 0 on a row
            // of its own and can take the full width. With an even number of items it would start
            // in the right column and end at the same edge as usual.
            const bool wide = i + 1 == std::size(ITEMS);
            const float x = i % 2 ? w + SPACE : 0;
            // y grows upwards, so rows are counted down from the height. At a height of 200 the
            // three rows have their tops at 200, 162 and 124, and each reaches 30 below its top.
            const float top = height - (float)(i / 2) * (BUTTON_HEIGHT + SPACE);
            IGalleryPlace(FrameGetChild(frameId, ITEMS[i].text), x, top - BUTTON_HEIGHT, wide ? width : x + w, top);
        }
        IGalleryPlace(FrameGetChild(frameId, CODE_STATUS), 0, 0, width, GALLERY_ROW);
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId != FRAME_MSG_CHILD_NOTIFY)
            return;
        const auto& notify = *(const FrameMsgNotify*)msg;
        // The status label is a child too, but its code is not a text id and must not reach the
        // name lookup below.
        if (notify.code != CTL_BTN_NOTIFY_ACTIVATED || notify.controlId == CODE_STATUS)
            return;
        // The control id is the text id of the pressed button. Its text is fetched into a local
        // buffer and put in place of %str1%, so pressing Trade shows "Pressed: Trade".
        TGrowArray<wchar> name;
        TextFromIdTo(&name, notify.controlId);
        CtlTextSetCoded(FrameGetChild(frameId, CODE_STATUS),
                        TextFormatTo(&m_status, GALLERY_TEXT_LAST_PRESSED, TEXT_PARAM_CODED1, name.Ptr(),
                                     TEXT_PARAM_END));
    }

private:
    // Child codes are the text ids.
    struct Item {
        TextId text;
        u32 styles;
    };
    // The order here is the order on screen: even indexes go left, odd ones right, and the last
    // entry gets the wide row.
    static constexpr Item ITEMS[] = {
        {GALLERY_TEXT_SET_SAIL, BUTTON_STYLES},
        {GALLERY_TEXT_TRADE, BUTTON_STYLES},
        {GALLERY_TEXT_LOCKED, BUTTON_STYLES},
        {GALLERY_TEXT_AUTO_RUN, BUTTON_STYLES | CTL_BTN_STYLE_CHECKBOX | CTL_BTN_STYLE_NOBOX},
        {GALLERY_TEXT_EMBARK, BUTTON_STYLES | CTL_BTN_STYLE_ENTER},  // Enter presses it
    };
    TGrowArray<wchar> m_status;
};

// --- check boxes and radio buttons ---

class Choices : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;

    // Both column headings use their text id as child code, as the boxes do, so Place can find all
    // eight children by text id. A text may therefore appear only once in this panel.
    void OnCreate(const FrameMsgCreate*) {
        IGalleryLabel(frameId, GALLERY_TEXT_OPTIONS, GALLERY_TEXT_OPTIONS, SKIN_TEXT_STYLE_DIM, GALLERY_LABEL_STYLES);
        IGalleryLabel(frameId, GALLERY_TEXT_TRAVEL, GALLERY_TEXT_TRAVEL, SKIN_TEXT_STYLE_DIM, GALLERY_LABEL_STYLES);
        for (const Item& item : ITEMS) {
            const FrameId box = IGalleryCreate(frameId, item.styles, item.text, &CtlBtnProc, nullptr);
            CtlBtnSetText(box, TextFromId(item.text));
            if (item.checked)
                CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(box, 1);
        }
        FrameEnable(FrameGetChild(frameId, GALLERY_TEXT_HARDCORE), false);
    }
    // Check boxes in the left column, the radio group in the narrower right one.
    void Place(float width, float height) {
        // Rounding puts the column edge on a whole pixel. A width of 300 gives a split of 168: the
        // left column runs from 0 to 160, the right one from 168 to 300.
        const float split = std::round(width * 0.56f);
        for (u32 c = 0; c < 2; ++c) {
            const float x0 = c ? split : 0;
            const float x1 = c ? width : split - SPACE;
            IGalleryPlace(FrameGetChild(frameId, c ? GALLERY_TEXT_TRAVEL : GALLERY_TEXT_OPTIONS), x0, height - GALLERY_ROW,
                          x1, height);
            // ITEMS is read as two blocks of three: indexes 0 to 2 fill the left column, 3 to 5
            // the right one. Adding an entry means changing this arithmetic as well.
            for (u32 i = 0; i < 3; ++i) {
                // Item i starts (i + 1) * (GALLERY_ROW + 4) below the top, which leaves one row
                // for the heading and a gap of 4 above every item.
                const float top = height - GALLERY_ROW - 4 - (float)i * (GALLERY_ROW + 4);
                IGalleryPlace(FrameGetChild(frameId, ITEMS[c * 3 + i].text), x0, top - GALLERY_ROW, x1, top);
            }
        }
    }

private:
    struct Item {
        TextId text;
        u32 styles;
        bool checked;
    };
    // Check boxes come first and radio buttons second, as Place expects. Only the first radio
    // button carries the group style, and only one of the three starts checked.
    static constexpr Item ITEMS[] = {
        {GALLERY_TEXT_SHOW_NAMES, BOX_STYLES, true},
        {GALLERY_TEXT_AUTO_LOOT, BOX_STYLES, false},
        {GALLERY_TEXT_HARDCORE, BOX_STYLES, false},
        {GALLERY_TEXT_WALK, RADIO_STYLES | CTL_BTN_STYLE_GROUP, false},
        {GALLERY_TEXT_RUN, RADIO_STYLES, true},
        {GALLERY_TEXT_RIDE, RADIO_STYLES, false},
    };
};

// --- static and mark-up text ---

class Text : public CtlInstance {
public:
    enum : u32 { CODE_STATIC = 1, CODE_MARKUP = 2 };

    void OnCreate(const FrameMsgCreate*) {
        IGalleryLabel(frameId, CODE_STATIC, GALLERY_TEXT_STATIC_SAMPLE, SKIN_TEXT_STYLE_BODY, 0);
        const FrameId markup = FrameCreate(frameId, 0, CODE_MARKUP, &CtlTextMlProc, nullptr, nullptr);
        CtlTextMlSetCoded(markup, TextFromId(GALLERY_TEXT_MARKUP_SAMPLE));
    }
    // The layout names its frames by child code, so these codes must match the ones given in
    // OnCreate. Both texts fill the width, and the mark-up text follows the static one in the
    // column.
    void BuildLayout(L& layout) override {
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1);
        layout.AddFrame(CODE_STATIC, L::PLACE_FILL, L::PLACE_NEAR, 1)->SetMargins({0, 12, 0, 0});
        layout.AddFrame(CODE_MARKUP, L::PLACE_FILL, L::PLACE_NEAR, 1);
        layout.End();
    }
};

// --- slider and progress bars ---

class Gauges : public CtlInstance {
public:
    enum : u32 { CODE_VOLUME = 1, CODE_VALUE, CODE_SLIDER, CODE_VOLUME_BAR, CODE_EXPERIENCE, CODE_EXPERIENCE_BAR };
    static constexpr i32 VOLUME = 65;
    static constexpr u32 EXPERIENCE = 37;  // percent

    void OnCreate(const FrameMsgCreate*) {
        IGalleryLabel(frameId, CODE_VOLUME, GALLERY_TEXT_VOLUME, SKIN_TEXT_STYLE_BODY, GALLERY_LABEL_STYLES);
        IGalleryLabel(frameId, CODE_VALUE, GALLERY_TEXT_NUMBER, SKIN_TEXT_STYLE_ACCENT,
                      GALLERY_LABEL_STYLES | CTLTEXT_STYLE_RIGHT);
        // The range is local to this function, so the pointer handed to the slider is good only
        // until OnCreate returns. The cast drops const because the creation parameter is not a
        // const pointer.
        const CtlSliderRange range = {0, 100};
        const FrameId slider = IGalleryCreate(frameId, CTL_STYLE_TABSTOP, CODE_SLIDER, &CtlSliderProc, (void*)&range);
        CtlSendValue<CTL_SLIDER_MSG_SET_VALUE>(slider, (u32)VOLUME);
        IGalleryCreate(frameId, CTL_PROGRESS_STYLE_COUNT, CODE_VOLUME_BAR, &CtlProgressProc, nullptr);
        IGalleryLabel(frameId, CODE_EXPERIENCE, GALLERY_TEXT_EXPERIENCE, SKIN_TEXT_STYLE_BODY, GALLERY_LABEL_STYLES);
        const FrameId experience =
            IGalleryCreate(frameId, CTL_PROGRESS_STYLE_PERCENT, CODE_EXPERIENCE_BAR, &CtlProgressProc, nullptr);
        CtlSendValue<CTL_PROGRESS_MSG_SET_CURR>(experience, EXPERIENCE);
        // This comes last because it writes to both the volume bar and the number label, which
        // must exist by then. It also replaces the raw "%num1%" the label was created with by
        // "65".
        ShowVolume(VOLUME);
    }
    void BuildLayout(L& layout) override {
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1);
        // The caption and the number share a row and are placed at opposite ends of it. Their
        // minimum height keeps the row at GALLERY_ROW or more.
        layout.BeginRow(L::PLACE_FILL, L::PLACE_NEAR, 1);
        layout.AddFrame(CODE_VOLUME, L::PLACE_NEAR, L::PLACE_NEAR, 1)->SetDims({0, GALLERY_ROW}, Node::DIMS_TYPE_MIN);
        layout.AddFrame(CODE_VALUE, L::PLACE_FAR, L::PLACE_NEAR, 1)->SetDims({0, GALLERY_ROW}, Node::DIMS_TYPE_MIN);
        layout.End();
        layout.AddFrame(CODE_SLIDER, L::PLACE_FILL, L::PLACE_NEAR, 1)->SetDims({0, 22}, Node::DIMS_TYPE_FIXED);
        Node* bar = layout.AddFrame(CODE_VOLUME_BAR, L::PLACE_FILL, L::PLACE_NEAR, 1);
        bar->SetDims({0, 22}, Node::DIMS_TYPE_FIXED);
        bar->SetMargins({0, 0, 0, SPACE});
        Node* label = layout.AddFrame(CODE_EXPERIENCE, L::PLACE_FILL, L::PLACE_NEAR, 1);
        label->SetDims({0, GALLERY_ROW}, Node::DIMS_TYPE_MIN);
        label->SetMargins({0, 0, 0, 12});
        layout.AddFrame(CODE_EXPERIENCE_BAR, L::PLACE_FILL, L::PLACE_NEAR, 1)->SetDims({0, 22}, Node::DIMS_TYPE_FIXED);
        layout.End();
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId != FRAME_MSG_CHILD_NOTIFY)
            return;
        const auto& notify = *(const FrameMsgNotify*)msg;
        // The new value comes in the notification itself, so the slider is not asked for it.
        // Notifications from other children, and other slider codes, change nothing.
        if (notify.controlId == CODE_SLIDER && notify.code == CTL_SLIDER_NOTIFY_CHANGED)
            ShowVolume((i32)notify.notifyParam);
    }

private:
    // The bar and the number follow the slider.
    void ShowVolume(i32 volume) {
        // The slider's range is 0 to 100, and its value goes to the bar unscaled.
        CtlSendValue<CTL_PROGRESS_MSG_SET_CURR>(FrameGetChild(frameId, CODE_VOLUME_BAR), (u32)volume);
        CtlTextSetCoded(FrameGetChild(frameId, CODE_VALUE),
                        TextFormatTo(&m_value, GALLERY_TEXT_NUMBER, TEXT_PARAM_NUM1, (u32)volume, TEXT_PARAM_END));
    }

    TGrowArray<wchar> m_value;
};

// --- scroll bars ---

// A marker in a well that two bars move: the horizontal one across, the
// vertical one down.
class ScrollBars : public IGalleryWellBody {
public:
    static constexpr bool PLACES_CHILDREN = true;
    enum : u32 { CODE_V = 1, CODE_H, CODE_V_TEXT, CODE_H_TEXT, CODE_MARKER };
    static constexpr u32 RANGE = 100;
    // The page shortens the travel: the last position is 100 - 20 = 80 for the vertical bar and
    // 100 - 25 = 75 for the horizontal one. Share relies on this.
    static constexpr u32 PAGE_V = 20, PAGE_H = 25;
    static constexpr u32 STEP = 5;
    static constexpr float MARKER = 12;

    void OnCreate(const FrameMsgCreate*) {
        IGalleryLabel(frameId, CODE_V_TEXT, GALLERY_TEXT_VERTICAL, SKIN_TEXT_STYLE_BODY, GALLERY_LABEL_STYLES);
        IGalleryLabel(frameId, CODE_H_TEXT, GALLERY_TEXT_HORIZONTAL, SKIN_TEXT_STYLE_BODY, GALLERY_LABEL_STYLES);
        const CtlScrollRange range = {0, RANGE};
        const struct {
            u32 code, styles, page, pos;
        } bars[] = {{CODE_V, 0, PAGE_V, 30}, {CODE_H, CTL_SCROLL_STYLE_HORIZONTAL, PAGE_H, 60}};
        for (const auto& b : bars) {
            const FrameId bar = IGalleryCreate(frameId, b.styles | CTL_STYLE_TABSTOP, b.code, &CtlScrollProc, nullptr);
            // Range and page are set before the position, so the bar knows its limits when the
            // position arrives.
            CtlSendData<CTL_SCROLL_MSG_SET_RANGE>(bar, &range);
            CtlSendValue<CTL_SCROLL_MSG_SET_PAGE>(bar, b.page);
            CtlSendValue<CTL_SCROLL_MSG_SET_POS>(bar, b.pos);
        }
        FrameCreate(frameId, 0, CODE_MARKER, &MarkerProc, nullptr, nullptr);
        // The readouts and the marker need the bars' positions, so this waits until all five
        // children exist.
        ShowPositions();
    }
    // The readouts on top, the well under them with the bars along its right
    // and bottom edges.
    void Place(float width, float height) {
        IGalleryPlace(FrameGetChild(frameId, CODE_V_TEXT), 0, height - GALLERY_ROW, width / 2, height);
        IGalleryPlace(FrameGetChild(frameId, CODE_H_TEXT), width / 2, height - GALLERY_ROW, width, height);
        const float bar = SKIN_BAR_THICKNESS;
        // The well keeps 2 pixels clear of the bars and 4 of the readouts. With a bar thickness of
        // 16, a row of 20 and a panel of 300 by 200 it becomes {0, 18, 282, 176}. It must be set
        // before PlaceMarker, which reads it.
        m_well = {0, bar + 2, width - bar - 2, height - GALLERY_ROW - 4};
        IGalleryPlace(FrameGetChild(frameId, CODE_V), width - bar, m_well.bottom, width, m_well.top);
        IGalleryPlace(FrameGetChild(frameId, CODE_H), 0, 0, m_well.right, bar);
        PlaceMarker();
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        // DrawWell sees every message first; when it returns true the message goes no further
        // here.
        if (DrawWell(hdr, msg) || hdr->msgId != FRAME_MSG_CHILD_NOTIFY)
            return;
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.controlId != CODE_V && notify.controlId != CODE_H)
            return;
        const FrameId bar = notify.frameId;
        // The page is asked from the bar that sent the message, so one switch serves both bars. It
        // is made signed so that it can be negated for paging back.
        const i32 page = (i32)CtlQueryMsg<CTL_SCROLL_MSG_GET_PAGE>(bar);
        switch (notify.code) {
            // Steps and pages only ask the bar to scroll. The readouts and the marker change in
            // the position case alone.
            case CTL_SCROLL_NOTIFY_STEP_FORWARD: Scroll(bar, (i32)STEP); break;
            case CTL_SCROLL_NOTIFY_STEP_BACK: Scroll(bar, -(i32)STEP); break;
            case CTL_SCROLL_NOTIFY_PAGE_FORWARD: Scroll(bar, page); break;
            case CTL_SCROLL_NOTIFY_PAGE_BACK: Scroll(bar, -page); break;
            case CTL_SCROLL_NOTIFY_POSITION:
                // The bar must hold the new position first, because ShowPositions reads the
                // positions back from the bars.
                CtlSendValue<CTL_SCROLL_MSG_SET_POS>(bar, notify.notifyParam);
                ShowPositions();
                break;
            default: break;
        }
    }

private:
    static void Scroll(FrameId bar, i32 delta) {
        // The message carries an unsigned value, so a backward step travels as its two's
        // complement: -5 is sent as 0xFFFFFFFB.
        CtlSendValue<CTL_SCROLL_MSG_SMOOTH_SCROLL>(bar, (u32)delta);
    }
    // The marker has no state of its own. On the first layer it fills its whole area with the
    // outline colour and then all but a one-pixel edge with the accent colour; every message,
    // drawing included, still goes on to the default procedure.
    static int MarkerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
        if (hdr->msgId == FRAME_MSG_DRAW && (((const FrameMsgDraw*)msg)->layers & 1u)) {
            const auto* draw = (const FrameMsgDraw*)msg;
            SkinDrawFlat(hdr->frameId, {0, 0, draw->width, draw->height}, SKIN_COLOR_OUTLINE, 0);
            SkinDrawFlat(hdr->frameId, {1, 1, draw->width - 1, draw->height - 1}, SKIN_COLOR_ACCENT, 0);
        }
        return FrameDefProc(hdr, msg, out);
    }
    // Each position as a share of the positions the bar can take.
    static float Share(FrameId bar) {
        const u32 page = CtlQueryMsg<CTL_SCROLL_MSG_GET_PAGE>(bar);
        // A page as large as the range leaves no travel, and 0 is returned instead of dividing by
        // it. At the start the vertical bar gives 30 / 80 = 0.375 and the horizontal one 60 / 75 =
        // 0.8.
        const u32 last = RANGE > page ? RANGE - page : 0;
        return last ? std::min((float)CtlQueryMsg<CTL_SCROLL_MSG_GET_POS>(bar) / (float)last, 1.0f) : 0;
    }
    void PlaceMarker() {
        // This is the room for the marker's lower left corner, so the marker's size comes off the
        // right and top besides the 4-pixel border. The well {0, 18, 282, 176} gives {4, 22, 266,
        // 160}.
        const FrameRect room = {m_well.left + 4, m_well.bottom + 4, m_well.right - 4 - MARKER, m_well.top - 4 - MARKER};
        // In a well too small for the marker, it stays where it was.
        if (room.right < room.left || room.top < room.bottom)
            return;
        const float x = room.left + (room.right - room.left) * Share(FrameGetChild(frameId, CODE_H));
        // The vertical position counts downwards while y grows upwards, so the share is taken off
        // the top. In the room above, a share of 0.375 gives y = 160 - 138 * 0.375 = 108.25.
        const float y = room.top - (room.top - room.bottom) * Share(FrameGetChild(frameId, CODE_V));
        IGalleryPlace(FrameGetChild(frameId, CODE_MARKER), x, y, x + MARKER, y + MARKER);
    }
    void ShowPositions() {
        const u32 v = CtlQueryMsg<CTL_SCROLL_MSG_GET_POS>(FrameGetChild(frameId, CODE_V));
        const u32 h = CtlQueryMsg<CTL_SCROLL_MSG_GET_POS>(FrameGetChild(frameId, CODE_H));
        // Both readouts are formatted in the same buffer, so the first label is given its text
        // before the second format overwrites it.
        CtlTextSetCoded(FrameGetChild(frameId, CODE_V_TEXT),
                        TextFormatTo(&m_text, GALLERY_TEXT_VERTICAL, TEXT_PARAM_NUM1, v, TEXT_PARAM_END));
        CtlTextSetCoded(FrameGetChild(frameId, CODE_H_TEXT),
                        TextFormatTo(&m_text, GALLERY_TEXT_HORIZONTAL, TEXT_PARAM_NUM1, h, TEXT_PARAM_END));
        PlaceMarker();
    }

    TGrowArray<wchar> m_text;
};

}  // namespace

// The panel classes are local to this file; this function and the four after it are how other
// files reach them, each binding one class to the shared body procedure.
int GalleryButtonsProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return IGalleryBodyProc<Buttons>(hdr, msg, out);
}

int GalleryChoicesProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return IGalleryBodyProc<Choices>(hdr, msg, out);
}

int GalleryTextProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return IGalleryBodyProc<Text>(hdr, msg, out);
}

int GalleryGaugesProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return IGalleryBodyProc<Gauges>(hdr, msg, out);
}

int GalleryScrollBarsProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return IGalleryBodyProc<ScrollBars>(hdr, msg, out);
}
