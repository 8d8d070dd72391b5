// The gallery's own parts: its texts, the table of panels and the frame
// procedures of the panels' bodies.
#pragma once

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Text/Text.h"
#include "Tools/CtlGallery/CtlGallery.h"
#include "Tools/CtlGallery/Skin.h"

// The panels' labels: one line, centred on its height.
constexpr u32 GALLERY_LABEL_STYLES = CTLTEXT_STYLE_SINGLELINE | CTLTEXT_STYLE_CENTER_V;
// The height of a labelled line.
constexpr float GALLERY_ROW = 24;

// The texts of the string file, by text id (0 is never used). A new text
// goes at the end, with its line in CtlGalleryText.cpp.
enum : TextId {
    GALLERY_TEXT_HEADING = 1,
    GALLERY_TEXT_SUBHEADING,
    GALLERY_TEXT_KEYS,
    // Panel titles.
    GALLERY_TEXT_BUTTONS,
    GALLERY_TEXT_CHOICES,
    GALLERY_TEXT_TEXT,
    GALLERY_TEXT_GAUGES,
    GALLERY_TEXT_MODEL_VIEW,
    GALLERY_TEXT_SCROLL_BARS,
    GALLERY_TEXT_SCROLL_VIEW,
    GALLERY_TEXT_TABS,
    GALLERY_TEXT_FRAME_LIST,
    GALLERY_TEXT_EDITS,
    GALLERY_TEXT_LIST,
    GALLERY_TEXT_DROP_LIST,
    GALLERY_TEXT_MESSAGE_DIALOG,
    GALLERY_TEXT_INPUT_METHOD,
    // Buttons.
    GALLERY_TEXT_SET_SAIL,
    GALLERY_TEXT_TRADE,
    GALLERY_TEXT_LOCKED,
    GALLERY_TEXT_AUTO_RUN,
    GALLERY_TEXT_EMBARK,
    GALLERY_TEXT_LAST_PRESSED,  // %str1%: the button's text
    GALLERY_TEXT_NOTHING_PRESSED,
    // Choices.
    GALLERY_TEXT_OPTIONS,
    GALLERY_TEXT_SHOW_NAMES,
    GALLERY_TEXT_AUTO_LOOT,
    GALLERY_TEXT_HARDCORE,
    GALLERY_TEXT_TRAVEL,
    GALLERY_TEXT_WALK,
    GALLERY_TEXT_RUN,
    GALLERY_TEXT_RIDE,
    // Text.
    GALLERY_TEXT_STATIC_SAMPLE,
    GALLERY_TEXT_MARKUP_SAMPLE,
    // Gauges.
    GALLERY_TEXT_VOLUME,
    GALLERY_TEXT_EXPERIENCE,
    GALLERY_TEXT_NUMBER,  // %num1%
    // Model view.
    GALLERY_TEXT_TURN,
    // Scroll bars.
    GALLERY_TEXT_VERTICAL,    // %num1%: the position
    GALLERY_TEXT_HORIZONTAL,  // %num1%
    // Scroll view.
    GALLERY_TEXT_LOG,
    // Tabs.
    GALLERY_TEXT_TAB_STATS,
    GALLERY_TEXT_TAB_SKILLS,
    GALLERY_TEXT_TAB_LORE,
    GALLERY_TEXT_PAGE_STATS,
    GALLERY_TEXT_PAGE_SKILLS,
    GALLERY_TEXT_PAGE_LORE,
    // Frame list.
    GALLERY_TEXT_MEMBER_FIRST,  // five names, then five callings
    GALLERY_TEXT_CALLING_FIRST = GALLERY_TEXT_MEMBER_FIRST + 5,
    GALLERY_TEXT_LEVEL = GALLERY_TEXT_CALLING_FIRST + 5,  // "Lv %num1%"
    GALLERY_TEXT_SELECTED,  // %str1%: the member's name
    // List.
    GALLERY_TEXT_CARGO,
    GALLERY_TEXT_QUANTITY,
    GALLERY_TEXT_PRICE,
    GALLERY_TEXT_GOODS_FIRST,  // ten goods
    // Drop list.
    GALLERY_TEXT_SAIL_TO = GALLERY_TEXT_GOODS_FIRST + 10,
    GALLERY_TEXT_PORT_FIRST,  // five ports
    // Message dialog.
    GALLERY_TEXT_HARBOUR_FEE = GALLERY_TEXT_PORT_FIRST + 5,
    GALLERY_TEXT_PAY,
    GALLERY_TEXT_REFUSE,
    GALLERY_TEXT_ALWAYS_PAY,
    GALLERY_TEXT_BOX_TICKED,
    GALLERY_TEXT_BOX_CLEARED,
    // Edits.
    GALLERY_TEXT_SHIP,
    GALLERY_TEXT_PASSWORD,
    GALLERY_TEXT_SHIP_HINT,
    GALLERY_TEXT_PASSWORD_HINT,
    GALLERY_TEXT_NOTE_HINT,
    // Input method.
    GALLERY_TEXT_CANDIDATES,
    GALLERY_TEXT_READING,
    GALLERY_TEXT_COUNT,
};

struct GalleryText {
    TextId id;
    const char16_t* text;
};
extern const GalleryText GALLERY_TEXTS[];
extern const u32 GALLERY_TEXT_ENTRIES;

// Every string file holds this many ids; the gallery's fit in the first.
constexpr u32 GALLERY_STRINGS_PER_FILE = 256;
static_assert(GALLERY_TEXT_COUNT <= GALLERY_STRINGS_PER_FILE);

// One panel of the grid: a title over a body of one control group.
struct GalleryPanel {
    TextId title;
    u8 column, row;    // the top-left cell, counted from the top-left
    u8 columns, rows;  // cells spanned
    FrameProc body;    // the controls
};

constexpr u32 GALLERY_COLUMNS = 5;
constexpr u32 GALLERY_ROWS = 3;

extern const GalleryPanel GALLERY_PANELS[];
extern const u32 GALLERY_PANEL_COUNT;

// The body procedures (CtlGalleryPanels.cpp, CtlGalleryViews.cpp,
// CtlGalleryEdits.cpp).
int GalleryButtonsProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int GalleryChoicesProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int GalleryTextProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int GalleryGaugesProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int GalleryScrollBarsProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int GalleryModelViewProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int GalleryScrollViewProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int GalleryTabsProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int GalleryFrameListProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int GalleryListProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int GalleryDropListProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int GalleryMessageDialogProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int GalleryEditsProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int GalleryInputMethodProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// Shared by the bodies: a skinned control made and laid out as a child.
FrameId IGalleryCreate(FrameId parent, u32 styles, u32 code, FrameProc proc, void* param);
// A static text of a text id in one of the skin's text styles.
FrameId IGalleryLabel(FrameId parent, u32 code, TextId text, u32 textStyle, u32 styles);

// The procedure of a body built on CtlInstance; a class that places its
// children itself (PLACES_CHILDREN) gets Place(width, height) on every place.
template <class T>
int IGalleryBodyProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if constexpr (T::PLACES_CHILDREN) {
        if (hdr->msgId == FRAME_MSG_PLACE) {
            const auto* place = (const FrameMsgPlace*)msg;
            CtlInstanceGet<T>(hdr)->Place(place->clientWidth, place->clientHeight);
        }
    }
    return CtlInstanceProc<T>(hdr, msg, out);
}

// A body with a sunken well behind some of its controls, at m_well.
class IGalleryWellBody : public CtlInstance {
protected:
    // True for a draw message, whose background it drew.
    bool DrawWell(const FrameMsgHdr* hdr, const void* msg) const {
        if (hdr->msgId != FRAME_MSG_DRAW)
            return false;
        if (((const FrameMsgDraw*)msg)->layers & 1u)
            SkinDrawWell(frameId, m_well, 0);
        return true;
    }

    FrameRect m_well = {};
};

// A child placed at a rect of whole units (crisp edges at one unit a pixel).
void IGalleryPlace(FrameId frameId, float left, float bottom, float right, float top);
