// The gallery: a heading band over a grid of panels, each a title over the
// body of one control group, all in the skin's look.
#include <cmath>

#include "CtlGalleryInt.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/Frame.h"

// ---------------------------------------------------------------------------
// The table of panels, in the grid's cells (5 columns, 3 rows). A new control
// takes cells of its own (and the golden picture is written anew).
// ---------------------------------------------------------------------------
const GalleryPanel GALLERY_PANELS[] = {
    // title                        col row cols rows  body
    {GALLERY_TEXT_BUTTONS,           0, 0, 1, 1, &GalleryButtonsProc},
    {GALLERY_TEXT_CHOICES,           1, 0, 1, 1, &GalleryChoicesProc},
    {GALLERY_TEXT_TEXT,              2, 0, 1, 1, &GalleryTextProc},
    {GALLERY_TEXT_GAUGES,            3, 0, 1, 1, &GalleryGaugesProc},
    {GALLERY_TEXT_MODEL_VIEW,        4, 0, 1, 1, &GalleryModelViewProc},
    {GALLERY_TEXT_SCROLL_BARS,       0, 1, 1, 1, &GalleryScrollBarsProc},
    {GALLERY_TEXT_SCROLL_VIEW,       1, 1, 1, 1, &GalleryScrollViewProc},
    {GALLERY_TEXT_TABS,              2, 1, 1, 1, &GalleryTabsProc},
    {GALLERY_TEXT_FRAME_LIST,        3, 1, 1, 1, &GalleryFrameListProc},
    {GALLERY_TEXT_EDITS,             4, 1, 1, 1, &GalleryEditsProc},
    {GALLERY_TEXT_LIST,              0, 2, 1, 1, &GalleryListProc},
    {GALLERY_TEXT_DROP_LIST,         1, 2, 1, 1, &GalleryDropListProc},
    // The message dialog is at least 330 x 130, so it spans two cells.
    {GALLERY_TEXT_MESSAGE_DIALOG,    2, 2, 2, 1, &GalleryMessageDialogProc},
    // The input method's candidate and reading windows, with Latin strings.
    {GALLERY_TEXT_INPUT_METHOD,      4, 2, 1, 1, &GalleryInputMethodProc},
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

// A panel: its frame and title bar, the title, and the body of its controls.
class Panel : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;

    void OnCreate(const FrameMsgCreate* create) {
        const auto* panel = (const GalleryPanel*)create->createParam;
        IGalleryLabel(frameId, PANEL_CODE_TITLE, panel->title, SKIN_TEXT_STYLE_TITLE, GALLERY_LABEL_STYLES);
        FrameCreate(frameId, 0, PANEL_CODE_BODY, panel->body, nullptr, nullptr);
    }
    // The body under the title bar and its line, inside the padding.
    void Place(float width, float height) {
        const float titleBottom = height - EDGE - SKIN_TITLE_HEIGHT;
        IGalleryPlace(FrameGetChild(frameId, PANEL_CODE_TITLE), TITLE_LEFT, titleBottom, width - 8, height - EDGE);
        const float pad = EDGE + SKIN_PADDING;
        IGalleryPlace(FrameGetChild(frameId, PANEL_CODE_BODY), pad, pad, width - pad,
                      titleBottom - 2 - SKIN_PADDING);
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        const auto* draw = (const FrameMsgDraw*)msg;
        if (hdr->msgId == FRAME_MSG_DRAW && (draw->layers & 1u))
            SkinDrawPanel(frameId, {0, 0, draw->width, draw->height}, SKIN_TITLE_HEIGHT, 0);
    }
};

// The whole gallery: the screen, the heading band and the grid.
class Gallery : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;

    void OnCreate(const FrameMsgCreate*) {
        IGalleryLabel(frameId, CODE_HEADING, GALLERY_TEXT_HEADING, SKIN_TEXT_STYLE_TITLE, GALLERY_LABEL_STYLES);
        IGalleryLabel(frameId, CODE_SUBHEADING, GALLERY_TEXT_SUBHEADING, SKIN_TEXT_STYLE_DIM, GALLERY_LABEL_STYLES);
        IGalleryLabel(frameId, CODE_KEYS, GALLERY_TEXT_KEYS, SKIN_TEXT_STYLE_DIM,
                      GALLERY_LABEL_STYLES | CTLTEXT_STYLE_RIGHT);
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
