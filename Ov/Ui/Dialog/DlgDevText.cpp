// The developers' text style viewer: a sample line in each of the game's text
// styles with what the style is made of, then the named colours of the
// mark-up in use.
#include <vector>

#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlScroll.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "DlgLocal.h"

namespace {

// Fills a scrolling list with two lines for each text style, a sample and a description, followed
// by one line for each mark-up colour. DlgDevTextProc makes the dialog and puts the list into a
// scroll view. The list creates its lines once, in display order, and then places and measures
// them as a plain column. DlgDevTextDescribe builds the description from the style's constant row
// and can be called without the window.
constexpr TextId TEXT_SAMPLE = 41;
constexpr u32 VIEW_STYLES = 0x20380;
constexpr u32 DESCRIPTION_COLOR = 0xFFC7F0FE;
constexpr u32 MARKUP_TEXT_STYLE = 9;
constexpr const wchar* DEV_TEXT_TITLE = u"DlgDevText";

// The position in this table is the style number, so the order matters. FONT_NAMES works the same
// way for the row's font number.
constexpr const wchar* STYLE_NAMES[] = {
    u"BODY",     u"BODY_EMPHASIS", u"BODY_DEEMPHASIS", u"CONTROL",    u"CONTROL_DISABLED", u"CONTROL_HIGHLIGHT",
    u"TITLEBAR", u"HEADER_1",      u"HEADER_2",        u"BANNER_SUB", u"BANNER",           u"CINECAPTION",
};
constexpr const wchar* FONT_NAMES[] = {
    u"BODY", u"BODY_EMPHASIS", u"TITLEBAR", u"HEADER_1", u"HEADER_2", u"CINECAPTION", u"BANNER_SUB", u"BANNER",
};
struct Effect {
    u32 bit;
    const wchar* name;
};
// Each entry names one flag bit, and the names are printed in this order.
constexpr Effect EFFECTS[] = {
    {1, u"Bold"},     {2, u"Hotkey"},          {4, u"Inverse"},      {8, u"Outline"},     {16, u"Shadow"},
    {32, u"Shadow Inverse"}, {64, u"Shadow Soft"}, {128, u"Strikeout"}, {256, u"Underline"},
};
// Each name is used twice in its line, as the colour to apply and as the text shown.
constexpr const wchar* MARKUP_COLORS[] = {
    u"@CinName",    u"@ItemCommon", u"@ItemEnhance", u"@ItemUncommon", u"@ItemRare",
    u"@ItemUnique", u"@ItemDull",   u"@ItemBasic",   u"@ItemBonus",    u"@ItemAssign",
    u"@ItemCustom", u"@ItemRestrict", u"@Label",     u"@Quest",        u"@Warning",
};

template <std::size_t N>
const wchar* NameOf(const wchar* const (&names)[N], u32 index) {
    // A number past the table prints as a question mark, so a style or font without a name here
    // can still be described.
    return index < N ? names[index] : u"?";
}

// The lines of the viewer, top to bottom.
class CDlgDevTextList : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        // The code runs on through both loops to keep each child unique. Style s takes 2s and 2s +
        // 1, and the colours follow.
        u32 code = 0;
        for (u32 style = 0; style < CONST_TEXT_STYLES; ++style) {
            const FrameId sample = Line(code++, CtlTextProc);
            FrameSetTextStyle(sample, style);
            CtlTextSetCoded(sample, TextFromId(TEXT_SAMPLE));
            wchar description[DLG_DEV_TEXT_DESCRIPTION_CHARS];
            DlgDevTextDescribe(style, description, std::size(description));
            const FrameId about = Line(code++, CtlTextProc);
            CtlSendValue<CTLTEXT_MSG_SET_COLOR>(about, DESCRIPTION_COLOR);
            // The description is plain text built here, so it goes in as a literal, while the
            // sample above is a coded text looked up by its id.
            CtlTextSetLiteral(about, description);
        }
        for (const wchar* color : MARKUP_COLORS) {
            wchar markup[64];
            // For @Quest this gives <c=@Quest>@Quest</c>, which the mark-up text control draws in
            // that colour.
            StrPrintf(markup, std::size(markup), u"<c=%s>%s</c>", color, color);
            const FrameId line = Line(code++, CtlTextMlProc, (void*)DlgLiteral(markup));
            FrameSetTextStyle(line, MARKUP_TEXT_STYLE);
        }
    }
    void OnFramePlace(const FrameMsgPlace* msg) override { DlgColumnPlace(m_lines, msg->clientWidth, msg->clientHeight); }
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        if (msg->out)
            *msg->out = DlgColumnMeasure(m_lines);
    }

private:
    // Creation order is display order, since m_lines is what DlgColumnPlace stacks from the top
    // down.
    FrameId Line(u32 code, FrameProc proc, void* param = nullptr) {
        const FrameId line = FrameCreate(m_frameId, 0, code, proc, param, nullptr);
        m_lines.push_back(line);
        return line;
    }

    std::vector<FrameId> m_lines;
};

int DevTextListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<CDlgDevTextList>(hdr, msg, out);
}

}  // namespace

void DlgDevTextDescribe(u32 style, wchar* out, u32 chars) {
    const ConstTextStyle* row = ConstTxtStyleGet(style);
    wchar effects[160];
    // Flags of 5 become 0x5 [Bold, Inverse]. When no flag is set the brackets are left out.
    StrPrintf(effects, std::size(effects), u"%#x", (unsigned)row->flags);
    if (row->flags) {
        StrCat(effects, u" [", std::size(effects));
        bool first = true;
        for (const Effect& effect : EFFECTS) {
            // A bit with no entry in EFFECTS adds no name, but it can still be seen in the number
            // printed before the brackets.
            if (!(row->flags & effect.bit))
                continue;
            if (!first)
                StrCat(effects, u", ", std::size(effects));
            StrCat(effects, effect.name, std::size(effects));
            // Set only after a name has been written, so the comma goes between names and never
            // before the first.
            first = false;
        }
        StrCat(effects, u"]", std::size(effects));
    }
    StrPrintf(out, chars,
              u"    * Style: %s (%d)\n    * Font: %s (%d)\n    * Effects: %s\n    * Color (RGB): 0x%X%X%X (%u, %u, %u)\n"
              u"    * Height: %.1f\n\n",
              NameOf(STYLE_NAMES, style), (int)style, NameOf(FONT_NAMES, row->font), (int)row->font, effects,
              (unsigned)row->red, (unsigned)row->green, (unsigned)row->blue, (unsigned)row->red, (unsigned)row->green,
              (unsigned)row->blue, (double)FrameGetStyleFontHeight(style));
}

int DlgDevTextProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->styles |= DLG_DEV_DIALOG_STYLES;
            return 1;
        case FRAME_MSG_CREATE: {
            const FrameId view = FrameCreate(frameId, VIEW_STYLES, DLG_DEV_TEXT_CHILD_VIEW, UiCtlScrollViewProc, nullptr,
                                             nullptr);
            CtlViewSetContent(view, 0, DevTextListProc, nullptr);
            // The title bar and close button come from subclassing the frame during its creation,
            // not from a baseProc set in the class message.
            FrameSubclass(frameId, UiCtlDlgProc, UI_DLG_TITLE | UI_DLG_CLOSE);
            FrameSetTitle(frameId, DlgLiteral(DEV_TEXT_TITLE));
            return 1;
        }
        case FRAME_MSG_MEASURE: {
            const auto& measure = *(const FrameMsgMeasure*)msg;
            // The window takes the size its view wants within the room offered, so the view must
            // already exist when this is asked.
            if (measure.out)
                *measure.out = FrameMeasure(FrameGetChild(frameId, DLG_DEV_TEXT_CHILD_VIEW),
                                            {measure.maxWidth, measure.maxHeight});
            return 1;
        }
        default:
            return FrameDefProc(hdr, msg, out);
    }
}
