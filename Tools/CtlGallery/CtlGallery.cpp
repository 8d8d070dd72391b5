// The gallery: a heading band over a grid of panels, each a title over the
// body of one control group, all in the skin's look.
#include <cmath>

#include "CtlGalleryInt.h"

// ---------------------------------------------------------------------------
// The table of panels, in the grid's cells (5 columns, 3 rows). A control
// that is not built yet has a null body and the text of what its panel will
// show; when it lands, its body procedure takes the null's place (and the
// golden picture is written anew).
// ---------------------------------------------------------------------------
const GalleryPanel GALLERY_PANELS[] = {
    // title                        col row cols rows  body
    {GALLERY_TEXT_BUTTONS,           0, 0, 1, 1, &GalleryButtonsProc, 0},
    {GALLERY_TEXT_CHOICES,           1, 0, 1, 1, &GalleryChoicesProc, 0},
    {GALLERY_TEXT_TEXT,              2, 0, 1, 1, &GalleryTextProc, 0},
    {GALLERY_TEXT_GAUGES,            3, 0, 1, 1, &GalleryGaugesProc, 0},
    {GALLERY_TEXT_MODEL_VIEW,        4, 0, 1, 1, &GalleryModelViewProc, 0},
    {GALLERY_TEXT_SCROLL_BARS,       0, 1, 1, 1, &GalleryScrollBarsProc, 0},
    {GALLERY_TEXT_SCROLL_VIEW,       1, 1, 1, 1, &GalleryScrollViewProc, 0},
    {GALLERY_TEXT_TABS,              2, 1, 1, 1, &GalleryTabsProc, 0},
    {GALLERY_TEXT_FRAME_LIST,        3, 1, 1, 1, &GalleryFrameListProc, 0},
    // Single- and multi-line edits with a selection and a caret, the
    // multi-line one with its scroll bar (CtlEdit).
    {GALLERY_TEXT_EDITS,             4, 1, 1, 1, nullptr, GALLERY_TEXT_EDITS_PENDING},
    {GALLERY_TEXT_LIST,              0, 2, 1, 1, &GalleryListProc, 0},
    {GALLERY_TEXT_DROP_LIST,         1, 2, 1, 1, &GalleryDropListProc, 0},
    // The message dialog is at least 330 x 130, so it spans two cells.
    {GALLERY_TEXT_MESSAGE_DIALOG,    2, 2, 2, 1, &GalleryMessageDialogProc, 0},
    // The input method's candidate and reading windows, with Latin strings (CtlIme).
    {GALLERY_TEXT_INPUT_METHOD,      4, 2, 1, 1, nullptr, GALLERY_TEXT_INPUT_METHOD_PENDING},
};
const u32 GALLERY_PANEL_COUNT = sizeof(GALLERY_PANELS) / sizeof(GALLERY_PANELS[0]);

namespace {

constexpr float MARGIN = 12;        // around the grid
constexpr float GAP = 10;           // between panels
constexpr float HEADING = 44;       // the band at the top
constexpr float TITLE_LEFT = 22;    // a panel's title, past its accent mark
constexpr float EDGE = 2;           // a panel's frame

enum : u32 { CODE_HEADING = 1, CODE_SUBHEADING = 2, CODE_KEYS = 3, CODE_PANEL_FIRST = 100 };
enum : u32 { PANEL_CODE_TITLE = 1, PANEL_CODE_BODY = 2 };

constexpr u32 LABEL_STYLES = CTLTEXT_STYLE_SINGLELINE | CTLTEXT_STYLE_CENTER_V;

// A panel: its frame and title bar, the title, and the body of its controls
// (or, while they are not built, a note of what they will be).
class Panel : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;

    void OnCreate(const FrameMsgCreate* create) {
        const auto* panel = (const GalleryPanel*)create->createParam;
        IGalleryLabel(frameId, PANEL_CODE_TITLE, panel->title, SKIN_TEXT_STYLE_TITLE, LABEL_STYLES);
        if (panel->body) {
            FrameCreate(frameId, 0, PANEL_CODE_BODY, panel->body, nullptr, nullptr);
        } else {
            m_pending = true;
            IGalleryLabel(frameId, PANEL_CODE_BODY, panel->pending, SKIN_TEXT_STYLE_DIM,
                          CTLTEXT_STYLE_CENTER_H | CTLTEXT_STYLE_CENTER_V);
        }
    }
    void Place(float width, float height) {
        const float titleBottom = height - EDGE - SKIN_TITLE_HEIGHT;
        IGalleryPlace(FrameGetChild(frameId, PANEL_CODE_TITLE), TITLE_LEFT, titleBottom, width - 8, height - EDGE);
        const FrameRect body = Body(width, height);
        const float inset = m_pending ? SKIN_PADDING : 0;
        IGalleryPlace(FrameGetChild(frameId, PANEL_CODE_BODY), body.left + inset, body.bottom + inset,
                      body.right - inset, body.top - inset);
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        const auto* draw = (const FrameMsgDraw*)msg;
        if (hdr->msgId != FRAME_MSG_DRAW || !(draw->layers & 1u))
            return;
        SkinDrawPanel(frameId, {0, 0, draw->width, draw->height}, SKIN_TITLE_HEIGHT, 0);
        // The place of a control still to come: an empty slot.
        if (m_pending)
            SkinDrawWell(frameId, Body(draw->width, draw->height), 0);
    }

private:
    // Under the title bar and its line, inside the padding.
    static FrameRect Body(float width, float height) {
        const float pad = EDGE + SKIN_PADDING;
        return {pad, pad, width - pad, height - EDGE - SKIN_TITLE_HEIGHT - 2 - SKIN_PADDING};
    }

    bool m_pending = false;
};

// The whole gallery: the screen, the heading band and the grid.
class Gallery : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;

    void OnCreate(const FrameMsgCreate*) {
        IGalleryLabel(frameId, CODE_HEADING, GALLERY_TEXT_HEADING, SKIN_TEXT_STYLE_TITLE, LABEL_STYLES);
        IGalleryLabel(frameId, CODE_SUBHEADING, GALLERY_TEXT_SUBHEADING, SKIN_TEXT_STYLE_DIM, LABEL_STYLES);
        IGalleryLabel(frameId, CODE_KEYS, GALLERY_TEXT_KEYS, SKIN_TEXT_STYLE_DIM,
                      LABEL_STYLES | CTLTEXT_STYLE_RIGHT);
        for (u32 i = 0; i < GALLERY_PANEL_COUNT; ++i)
            FrameCreate(frameId, 0, CODE_PANEL_FIRST + i, &IGalleryBodyProc<Panel>, (void*)&GALLERY_PANELS[i],
                        nullptr);
    }
    void Place(float width, float height) {
        const FrameId heading = FrameGetChild(frameId, CODE_HEADING);
        const float headingWidth = std::ceil(FrameMeasureUnbounded(heading).x);
        const float bandBottom = height - HEADING;
        IGalleryPlace(heading, MARGIN + 4, bandBottom, MARGIN + 4 + headingWidth, height);
        IGalleryPlace(FrameGetChild(frameId, CODE_SUBHEADING), MARGIN + headingWidth + 24, bandBottom,
                      width / 2 + 200, height);
        IGalleryPlace(FrameGetChild(frameId, CODE_KEYS), width / 2 + 200, bandBottom, width - MARGIN - 4, height);

        const FrameRect grid = {MARGIN, MARGIN, width - MARGIN, bandBottom - GAP};
        const float cellWidth = (grid.right - grid.left + GAP) / GALLERY_COLUMNS;
        const float cellHeight = (grid.top - grid.bottom + GAP) / GALLERY_ROWS;
        for (u32 i = 0; i < GALLERY_PANEL_COUNT; ++i) {
            const GalleryPanel& panel = GALLERY_PANELS[i];
            IGalleryPlace(FrameGetChild(frameId, CODE_PANEL_FIRST + i), grid.left + panel.column * cellWidth,
                          grid.top - (panel.row + panel.rows) * cellHeight + GAP,
                          grid.left + (panel.column + panel.columns) * cellWidth - GAP,
                          grid.top - panel.row * cellHeight);
        }
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        const auto* draw = (const FrameMsgDraw*)msg;
        if (hdr->msgId == FRAME_MSG_DRAW && (draw->layers & 1u))
            SkinDrawScreen(frameId, {0, 0, draw->width, draw->height}, HEADING, 0);
    }
};

// A dialog, so that Tab moves the key focus among the controls.
int GalleryProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE)
        *((const FrameMsgClassCreate*)msg)->baseProc = &CtlDefDlgProc;
    return IGalleryBodyProc<Gallery>(hdr, msg, out);
}

}  // namespace

void IGalleryPlace(FrameId frameId, float left, float bottom, float right, float top) {
    const float x0 = std::round(left), y0 = std::round(bottom);
    FramePlace(frameId, {x0, y0}, {std::max(std::round(right) - x0, 0.0f), std::max(std::round(top) - y0, 0.0f)});
}

FrameId IGalleryCreate(FrameId parent, u32 styles, u32 code, FrameProc proc, void* param) {
    const FrameId frameId = FrameCreate(parent, styles, code, proc, param, nullptr);
    SkinApply(frameId);
    return frameId;
}

FrameId IGalleryLabel(FrameId parent, u32 code, TextId text, u32 textStyle, u32 styles) {
    const FrameId label = FrameCreate(parent, styles, code, &CtlTextProc, nullptr, nullptr);
    FrameSetTextStyle(label, textStyle);
    CtlTextSetCoded(label, TextFromId(text));
    return label;
}

FrameId CtlGalleryCreate(FrameId parent, FramePoint size) {
    const bool fill = size.x <= 0 && size.y <= 0;
    const FrameId gallery =
        FrameCreate(parent, fill ? (u32)FRAME_STYLE_FILL_PARENT : 0u, 1, &GalleryProc, nullptr, nullptr);
    if (!fill)
        FramePlace(gallery, {0, 0}, size);
    // The dialog hands the key focus on to its first tab stop.
    FrameSetFocus(gallery);
    // The coded strings of the build were copied by the controls.
    TextReleaseBuffers();
    return gallery;
}

void CtlGalleryShutdown() {
    SkinShutdown();
}
