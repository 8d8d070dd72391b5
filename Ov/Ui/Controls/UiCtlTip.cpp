// Small controls of the game's look: the chrome of tooltips and pop-ups, the
// running light around a selection, and the text button that opens one of
// the game's web pages.
#include <algorithm>
#include <cmath>

#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Text/Text.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Controls/UiTip.h"
#include "Ov/Ui/UiServices.h"
#include "UiCtlLocal.h"

namespace {

// Normal, hot and pressed, in the order of the indices that UiCtlTipCloseImage returns.
constexpr u32 TIP_CLOSE_IMAGES = 3;
// Layer numbers, not masks: they are tested and invalidated as 1u << layer.
constexpr u32 TIP_LAYER_COLOR = 0, TIP_LAYER_ART = 1, TIP_LAYER_CLOSE = 2;
constexpr float TIP_CLOSE_SIZE = 16, TIP_CLOSE_MARGIN = 4;

// Shared by all tips: made at class init, closed and nulled at class term. DrawTip leaves out the
// close button while it is null.
HFrameImageList s_closeImgList;

// The param slot holds the ARGB value itself, not a pointer to it. A frame without a slot gets 0,
// whose alpha is zero, so no colour is filled in.
u32 TipBackground(const FrameMsgHdr* hdr) {
    return hdr->param ? (u32)(unsigned_ptr)*hdr->param : 0;
}

// Adds content just for the layers whose bits are set in draw.layers, so a change of the close
// button can be redrawn without the other two.
void DrawTip(const FrameMsgHdr* hdr, const FrameMsgDraw& draw) {
    const FrameId frameId = hdr->frameId;
    const FrameRect r = UiCtlDrawFrameArea(draw);
    const u32 background = TipBackground(hdr);
    if ((draw.layers & 1u << TIP_LAYER_COLOR) && HasAlpha(background)) {
        HGrMaterial material = GrMaterialCreateColor(&background, COLOR_MATERIAL_FLAGS, 0);
        // The fill stops 2 units short of each edge: an area from 0 to 100 is filled from 2 to 98.
        FrameContentAddQuad(frameId, UiCtlRectAdd(r, {2, 2, -2, -2}), material, {1, 1}, {0, 0}, TIP_LAYER_COLOR,
                            nullptr);
        // Closes the handle created above once the quad has been added; otherwise each redraw of
        // this layer would leak one.
        HandleClose(material);
    }
    if (draw.layers & 1u << TIP_LAYER_ART) {
        const u32 dims[2] = {32, 32};
        // The frame art depends on the background too, which is why a new colour has to redraw
        // more than the colour layer.
        const u32 art = HasAlpha(background) ? UI_CTL_ART_TIP_COLOR : UI_CTL_ART_TIP;
        FrameContentAddArtSlicedThirds(frameId, r, UiCtlArtName(art).name, dims, ART_BLEND, 0, TIP_LAYER_ART, nullptr);
    }
    if ((draw.layers & 1u << TIP_LAYER_CLOSE) && (hdr->flags & UI_TIP_CLOSE) && s_closeImgList) {
        u32 pressed = 0, hot = 0;
        FrameGetNcElements(frameId, &pressed, &hot);
        FrameContentAddImage(frameId, UiCtlTipCloseRect(r), s_closeImgList, UiCtlTipCloseImage(hot, pressed),
                             TIP_LAYER_CLOSE, nullptr);
    }
}

// --- running light ---

struct AnimSelection {
    float phase = 0;
    float speed = 0;
    HGrModel model = nullptr;
};

// A band around the unit square, inset by width, its texture running once
// around; v runs from vOuter on the outside to vInner on the inside.
HGrGeoset Band(float width, float vOuter, float vInner) {
    // The first corner is repeated so that the last side ends at u = 1. Sharing vertex 0 would
    // make u run from 0.75 back to 0 there.
    static const float CORNERS[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    float vertices[10][5];
    for (u32 i = 0; i < 5; ++i) {
        const float x = CORNERS[i][0], y = CORNERS[i][1];
        const float u = 0.25f * (float)i;
        float* outer = vertices[i];
        float* inner = vertices[i + 5];
        outer[0] = x, outer[1] = y, outer[2] = 0, outer[3] = u, outer[4] = vOuter;
        // Moves the corner inwards on both axes. With width 0.1 the corner (1, 0) gets the inner
        // point (0.9, 0.1), with the same u as its outer point.
        inner[0] = x ? 1 - width : width, inner[1] = y ? 1 - width : width, inner[2] = 0, inner[3] = u,
        inner[4] = vInner;
    }
    u16 indices[24];
    for (u16 side = 0; side < 4; ++side) {
        // Outer points are 0 to 4 and inner points 5 to 9. Side 0 gives the triangles 0, 1, 6 and
        // 0, 6, 5; side 3 uses 3, 4, 8 and 9, so no index passes the tenth vertex.
        const u16 a = side, b = side + 1, c = side + 5, d = side + 6;
        const u16 quad[6] = {a, b, d, a, d, c};
        for (u32 k = 0; k < 6; ++k)
            indices[side * 6 + k] = quad[k];
    }
    return GrGeosetCreate(10, GR_FVF_XYZ_TEX1, vertices, 24, indices, 0);
}

// Moves the light by shifting the texture and not the vertices. The model must exist already, as
// the transform is handed to it here.
void SetPhase(AnimSelection* sel, float phase) {
    sel->phase = phase;
    static const float Y[4] = {0, 1, 0, 0}, Z[4] = {0, 0, 1, 0};
    // The last element is the offset, so the texture is read at u - phase. At phase 0.25 the
    // corner with u = 0.25 shows what the first corner showed at phase 0; the light moves towards
    // higher u as the phase grows.
    const float x[4] = {1, 0, 0, -phase};
    // Multiplying builds on the current transform, so it has to be reset first or the shifts would
    // add up from call to call.
    GrTransIdentity(GR_TRANSFORM_TEXTURE);
    GrTransMultiply(GR_TRANSFORM_TEXTURE, x, Y, Z);
    GrModelSetTexTransform(sel->model, 0);
}

AnimSelection* BuildSelection(bool slow) {
    auto* sel = new AnimSelection();
    // At 0.2 turns a second a lap takes 5 seconds, at 0.5 it takes 2.
    sel->speed = slow ? 0.2f : 0.5f;
    // A fraction of the unit square, which drawing stretches to the frame: 0.13 on a frame 200
    // wide and 100 high gives about 26 units at the sides and 13 at top and bottom.
    const float width = slow ? 0.051948052f : 0.12987013f;
    HGrTexture texture = GrTextureCreateFromFile(UiCtlArtName(UI_CTL_ART_SELECTION_LIGHT).name, 0x20);
    HGrMaterial materials[2];
    for (u32 i = 0; i < 2; ++i) {
        const u32 ops[1] = {GR_TEXOP_ADD_ALPHA};
        const u32 flags[1] = {i ? 0x31Au | 0x800u : 0x31Au};
        materials[i] = GrMaterialCreate(1, &texture, ops, flags, nullptr, nullptr, 0x1E0, 0xF);
    }
    // Two bands of the same shape lie on top of each other. They read different halves of the
    // texture's v range and use materials that differ in one flag.
    const HGrGeoset sets[2] = {Band(width, 0.5f, 1), Band(width, 0, 0.5f)};
    sel->model = GrModelCreate(2, sets, materials, nullptr, nullptr);
    // The local handles are closed once the model has been created from them; the model is the one
    // handle kept in sel.
    for (u32 i = 0; i < 2; ++i) {
        if (sets[i])
            HandleClose(sets[i]);
        HandleClose(materials[i]);
    }
    // Both materials were made from this one texture, so it is closed once, after the loop.
    HandleClose(texture);
    SetPhase(sel, 0);
    return sel;
}

// --- web page button ---

struct UrlInfo {
    u32 urlId;
    u32 labelText;
};
// Callers pass a position in this table, not a urlId, so the order must not change. Labels may
// repeat: positions 0 and 5 share text 40153 but open the ids 26 and 31.
constexpr UrlInfo s_urlInfo[] = {
    {26, 40153}, {27, 13},    {28, 14},    {29, 16},    {30, 15},    {31, 40153}, {32, 13},
    {33, 89069}, {34, 16},    {35, 15},    {36, 15},    {4, 12},     {8, 31412},  {17, 59044},
    {40, 87515}, {41, 87516}, {42, 87517}, {43, 87518}, {44, 87519}, {45, 87520}, {46, 87521},
    {47, 87522}, {48, 87523}, {49, 87524}, {50, 87524}, {51, 87523},
};
static_assert(arrsize(s_urlInfo) == UI_CTL_URLS);

// The slot holds the table position itself; without a slot the first entry is used.
u32 UrlIndex(const FrameMsgHdr* hdr) {
    return hdr->param ? (u32)(unsigned_ptr)*hdr->param : 0;
}

}  // namespace

// Y grows upwards, so the box hangs down from r.top. In a 200 by 100 rectangle with both gaps at 4
// it spans x 180 to 196 and y 80 to 96.
FrameRect UiCtlCloseBox(const FrameRect& r, float right, float top) {
    return {r.right - right - TIP_CLOSE_SIZE, r.top - top - TIP_CLOSE_SIZE, r.right - right, r.top - top};
}

bool UiCtlHitCloseBox(const FrameMsgHitTest& hit, float right, float top) {
    const FrameRect box = UiCtlCloseBox({0, 0, hit.width, hit.height}, right, top);
    // The left and bottom edges count as inside, the right and top ones do not: with the box at x
    // 180 to 196, 180 hits and 196 misses.
    return hit.x >= box.left && hit.x < box.right && hit.y >= box.bottom && hit.y < box.top;
}

// Answers the messages that depend on a close button. True means the caller should stop there;
// false means it should go on with its own handling.
bool UiCtlCloseChromeMsg(const FrameMsgHdr* hdr, const void* msg, void* out, const UiCtlCloseChrome& chrome) {
    switch (hdr->msgId) {
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = chrome.insets;
            // A larger top inset keeps the client area clear of the button; the other three sides
            // stay as given.
            if (chrome.close)
                ((FrameRect*)out)->top = chrome.closeTop;
            return true;
        case FRAME_MSG_HIT_TEST: {
            if (!chrome.close)
                return false;
            const auto& hit = *(const FrameMsgHitTest*)msg;
            // On a miss the result is left as it came, but the message still counts as handled.
            if (UiCtlHitCloseBox(hit, chrome.right, chrome.top))
                *hit.result = FRAME_NC_CLOSE;
            return true;
        }
        case FRAME_MSG_NC_ELEMENTS:
            // Redraws just the button's layer, and returns false so that the message also reaches
            // the caller's own handling.
            if (((const FrameMsgNcElements*)msg)->changedMask & 1u << FRAME_NC_CLOSE)
                FrameInvalidateLayers(hdr->frameId, 1u << chrome.layer);
            return false;
        default:
            return false;
    }
}

FrameRect UiCtlTipCloseRect(const FrameRect& r) {
    return UiCtlCloseBox(r, TIP_CLOSE_MARGIN, TIP_CLOSE_MARGIN);
}

// The pressed image needs the pointer to be on the button as well: if it is pressed and the
// pointer then slides off, image 0 comes back until the pointer returns.
u32 UiCtlTipCloseImage(u32 hot, u32 pressed) {
    if (hot != FRAME_NC_CLOSE)
        return 0;
    return pressed == FRAME_NC_CLOSE ? 2 : 1;
}

int UiCtlTipProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    // With a close button the top inset is 20, which is the 4 unit margin plus the 16 unit box;
    // without one it is 9.
    const UiCtlCloseChrome chrome = {(hdr->flags & UI_TIP_CLOSE) != 0, {7, 9, 7, 9}, 20, TIP_CLOSE_MARGIN,
                                     TIP_CLOSE_MARGIN, TIP_LAYER_CLOSE};
    // Runs before the switch, so insets are answered here and do not go on to FrameDefProc.
    if (UiCtlCloseChromeMsg(hdr, msg, out, chrome))
        return 1;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT: {
            ASSERTMSG(!s_closeImgList, "!s_closeImgList");
            const u32 cell[2] = {16, 16};
            const u32 art[2] = {128, 16};
            s_closeImgList = FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, ART_BLEND, IMAGE_FLAGS, cell, art,
                                                         UiCtlArtName(UI_CTL_ART_DLG_BUTTONS).name, TIP_CLOSE_IMAGES);
            return 1;
        }
        case FRAME_MSG_CLASS_TERM:
            if (s_closeImgList)
                HandleClose(s_closeImgList);
            // Nulled so that a later class init passes its assert and no draw uses a closed
            // handle.
            s_closeImgList = nullptr;
            return 1;
        case FRAME_MSG_DRAW:
            DrawTip(hdr, *(const FrameMsgDraw*)msg);
            break;
        case UI_CTL_MSG_SET_BACKGROUND: {
            // The colour travels in the msg pointer itself. It is stored and redrawn only if it
            // differs and the frame has a slot.
            const u32 argb = (u32)(unsigned_ptr)msg;
            if (hdr->param && TipBackground(hdr) != argb) {
                *hdr->param = (void*)(unsigned_ptr)argb;
                FrameInvalidate(frameId);
            }
            return 1;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// Adds the elapsed share of a turn and keeps the fraction: 0.9 at speed 0.5 after 0.3 seconds is
// 1.05, which becomes 0.05. A negative result restarts at 0.
float UiCtlAnimSelectionStep(float phase, float speed, float seconds) {
    const float next = std::fmod(phase + speed * seconds, 1.0f);
    // fmod keeps the sign; rounding can land on 1 itself.
    if (next < 0 || next >= 1)
        return 0;
    return next;
}

int UiCtlAnimSelectionProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    auto* sel = hdr->param ? (AnimSelection*)*hdr->param : nullptr;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            ASSERTMSG(!sel, "!obj");
            *hdr->param = BuildSelection(FrameTestStyles(frameId, UI_ANIM_SELECTION_STYLE_SLOW) != 0);
            // Starts the timer; the timer message below sets it again on each tick.
            FrameSetTimer(frameId, 0, UI_ANIM_SELECTION_PERIOD);
            break;
        case FRAME_MSG_TIMER:
            if (!sel)
                break;
            FrameSetTimer(frameId, 0, UI_ANIM_SELECTION_PERIOD);
            // Steps by the time that really passed, so a late tick moves the light further and
            // does not slow it down.
            SetPhase(sel, UiCtlAnimSelectionStep(sel->phase, sel->speed, ((const FrameMsgTimer*)msg)->elapsed));
            FrameInvalidate(frameId);
            return 1;
        case FRAME_MSG_DRAW: {
            const auto& draw = *(const FrameMsgDraw*)msg;
            if (!sel || !sel->model || !(draw.layers & 1u << UI_ANIM_SELECTION_LAYER))
                break;
            // Stretches the unit square over the frame: the corner (1, 1) lands on (width,
            // height). Done at draw time, so a resized frame needs no new geometry.
            const float x[4] = {draw.width, 0, 0, 0}, y[4] = {0, draw.height, 0, 0}, z[4] = {0, 0, 1, 0};
            GrTransIdentity(GR_TRANSFORM_WORLD);
            GrTransMultiply(GR_TRANSFORM_WORLD, x, y, z);
            GrModelSetTransform(sel->model, 0);
            FrameContentAddModels(frameId, 1, &sel->model, UI_ANIM_SELECTION_LAYER);
            break;
        }
        case FRAME_MSG_DESTROY:
            if (sel) {
                // The struct has no destructor to close the model, so that comes before the
                // delete. The slot is then nulled, and later messages find no selection.
                if (sel->model)
                    HandleClose(sel->model);
                delete sel;
                *hdr->param = nullptr;
            }
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// Maps a table position to the page's id, for example 0 to 26 and 11 to 4.
u32 UiCtlUrlId(u32 index) {
    ASSERTMSG(index < arrsize(s_urlInfo), "url < arrsize(s_urlInfo)");
    return s_urlInfo[index].urlId;
}

int UiCtlUrlProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE: {
            const auto& create = *(const FrameMsgClassCreate*)msg;
            // The create parameter is the table position. The base text button gets the label as
            // its own parameter instead, so it does not see the number.
            const u32 index = (u32)(unsigned_ptr)create.createParam;
            ASSERTMSG(index < arrsize(s_urlInfo), "url < arrsize(s_urlInfo)");
            *create.baseProc = &CtlTextBtnProc;
            *create.baseParam = (void*)TextFromId(s_urlInfo[index].labelText);
            return 1;
        }
        case FRAME_MSG_CREATE:
            // Keeps the position for later clicks, because class creation above used it just for
            // the label.
            if (hdr->param)
                *hdr->param = ((const FrameMsgCreate*)msg)->createParam;
            break;
        case UI_CTL_URL_MSG_SET: {
            const u32 index = (u32)(unsigned_ptr)msg;
            ASSERTMSG(index < arrsize(s_urlInfo), "url < arrsize(s_urlInfo)");
            // Label and stored position change together, so a click opens the page that the button
            // names.
            CtlSendData<CTL_TEXTBTN_MSG_SET_CODED>(hdr->frameId, TextFromId(s_urlInfo[index].labelText));
            if (hdr->param)
                *hdr->param = (void*)(unsigned_ptr)index;
            return 1;
        }
        case FRAME_MSG_NOTIFY_SELF: {
            const auto& notify = *(const FrameMsgNotify*)msg;
            // The position is read at the moment of the click, so the latest UI_CTL_URL_MSG_SET
            // counts. The notification then still goes on to the base.
            if (notify.code == CTL_TEXTBTN_NOTIFY_CLICK)
                UiOpenUrl(UiCtlUrlId(UrlIndex(hdr)));
            break;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

namespace {

constexpr u32 MODE_ICON_SIZE = 64;
constexpr u32 MODE_ICON_LAYER = 4;
HFrameImageList s_modeIcons;

// The picture of each icon in the art; none for UI_MODE_ICONS.
constexpr i32 MODE_ICON_IMAGES[UI_MODE_ICONS + 1] = {2, 3, 0, 1, -1};
// Text ids by icon; 0 means that the icon has no tip, and callers check for it before
// SetModeIconTip.
constexpr u32 MODE_ICON_TIPS[UI_MODE_ICONS + 1] = {79790, 79878, 0, 79792, 0};

// The shell's text tip keeps a copy: coded strings live only until the next release.
void SetModeIconTip(FrameId frameId, u32 icon) {
    const CodedString text = TextFromId(MODE_ICON_TIPS[icon]);
    // The size is in bytes and includes the terminator: a text of 5 characters passes 6 wchars.
    FrameSetTip(frameId, 0, UiTipTextProc, (void*)text, (StrLen(text) + 1) * sizeof(wchar));
}

// Draws one picture of the shared image list, scaled to the frame. It starts out as UI_MODE_ICONS,
// the value for no picture, so creating it with that value changes nothing.
class ModeIcon : public CtlInstance {
public:
    void OnCreate(const FrameMsgCreate* create) { SetIcon((u32)(unsigned_ptr)create->createParam); }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void* out) {
        if (hdr->msgId != FRAME_MSG_DRAW)
            return;
        const auto& draw = *(const FrameMsgDraw*)msg;
        const i32 image = MODE_ICON_IMAGES[m_icon];
        if (!(draw.layers & 1u << MODE_ICON_LAYER) || image < 0 || !s_modeIcons)
            return;
        // Takes the smaller scale so that the picture stays square and fits: a frame of 128 by 96
        // gives 64 * 1.5 = 96, centred at x 16 and y 0.
        const float side = MODE_ICON_SIZE * std::min(draw.width / MODE_ICON_SIZE, draw.height / MODE_ICON_SIZE);
        const float x = (draw.width - side) / 2, y = (draw.height - side) / 2;
        FrameContentAddImage(frameId, {x, y, x + side, y + side}, s_modeIcons, (u32)image, MODE_ICON_LAYER, nullptr);
    }
    void SetIcon(u32 icon) {
        ASSERTMSG(icon <= UI_MODE_ICONS, "icon <= UI_MODE_ICONS");
        if (icon == m_icon)
            return;
        m_icon = icon;
        // Replaces the text of a tip that is already on. Choosing an icon does not turn a tip on;
        // UI_MODE_ICON_MSG_SET_TIP does.
        if (FrameHasTip(frameId) && MODE_ICON_TIPS[icon])
            SetModeIconTip(frameId, icon);
        FrameInvalidate(frameId);
    }
    u32 m_icon = UI_MODE_ICONS;
};

}  // namespace

int UiCtlModeIconProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT: {
            ASSERTMSG(!s_modeIcons, "!s_imageList");
            const u32 cell[2] = {MODE_ICON_SIZE, MODE_ICON_SIZE};
            // 256 by 64 in cells of 64 gives four pictures, the range 0 to 3 used in
            // MODE_ICON_IMAGES.
            const u32 art[2] = {256, 64};
            s_modeIcons = FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, ART_BLEND, 26, cell, art,
                                                      UiCtlArtName(UI_CTL_ART_MODE_ICONS).name, UI_MODE_ICONS);
            break;
        }
        case FRAME_MSG_CLASS_TERM:
            ASSERTMSG(s_modeIcons, "s_imageList");
            HandleClose(s_modeIcons);
            s_modeIcons = nullptr;
            break;
        case UI_MODE_ICON_MSG_SET:
            CtlInstanceGet<ModeIcon>(hdr)->SetIcon((u32)(unsigned_ptr)msg);
            return 1;
        case UI_MODE_ICON_MSG_SET_TIP: {
            const u32 icon = CtlInstanceGet<ModeIcon>(hdr)->m_icon;
            // A null msg removes the tip and anything else turns it on, using the text of the
            // current icon if it has one.
            if (!msg)
                FrameRemoveTip(hdr->frameId);
            else if (MODE_ICON_TIPS[icon])
                SetModeIconTip(hdr->frameId, icon);
            return 1;
        }
        case FRAME_MSG_MEASURE: {
            const int result = FrameDefProc(hdr, msg, out);
            const auto& measure = *(const FrameMsgMeasure*)msg;
            if (measure.out) {
                *measure.out = {MODE_ICON_SIZE, MODE_ICON_SIZE};
                // A maximum of 0 or less sets no limit: maxWidth 40 with maxHeight 0 measures 40
                // by 64.
                if (measure.maxWidth > 0)
                    measure.out->x = std::min(measure.out->x, measure.maxWidth);
                if (measure.maxHeight > 0)
                    measure.out->y = std::min(measure.out->y, measure.maxHeight);
            }
            return result;
        }
        default:
            break;
    }
    return CtlInstanceProc<ModeIcon>(hdr, msg, out);
}

u32 UiCtlModeIconTipText(u32 icon) {
    ASSERTMSG(icon <= UI_MODE_ICONS, "icon <= UI_MODE_ICONS");
    return MODE_ICON_TIPS[icon];
}

// For UI_MODE_ICONS the -1 comes back as 0xFFFFFFFF, so callers must check for it before using it
// as an image index.
u32 UiCtlModeIconImage(u32 icon) {
    ASSERTMSG(icon <= UI_MODE_ICONS, "icon <= UI_MODE_ICONS");
    return (u32)MODE_ICON_IMAGES[icon];
}
