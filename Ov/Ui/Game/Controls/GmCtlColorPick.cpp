// The colour picker: a grid of swatch buttons, each the swatch mask
// recoloured by one dye or guild colour, that grow and light up under the
// pointer and when chosen.
#include <cmath>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/UiMath.h"
#include "GmCtlLocal.h"

namespace {

constexpr u32 LIST_FORMAT = GR_FORMAT_DXT3;
constexpr u32 LIST_TEX_OP = GR_TEXOP_BLEND;
constexpr u32 LIST_FLAGS = 0x192;
constexpr u32 PICK_CELL = 32;
// The art is one strip of 128 by 32, which gives four cells of 32.
constexpr u32 ART_DIMS[2] = {128, 32};
constexpr u32 ART_IMAGES = 4;
// The swatch is a radio button that acts on the press and draws no box.
constexpr u32 SWATCH_CLASS_STYLES = CTL_BTN_STYLE_CLICK_ON_PRESS | CTL_BTN_STYLE_NOBOX | CTL_BTN_STYLE_RADIO;
constexpr i32 PICK_SELECTION_LAYER = 2;
constexpr u32 PICK_LAYER_COLOR = 0, PICK_LAYER_FRAME = 1;
constexpr float SMOOTH_TIME = 0.075f, SCALE_REST = 0.85f, SCALE_LIT = 1.0f;
// Packed guild colours run from 0 to one below this product; ShiftOf refuses the rest.
constexpr u32 GUILD_COLORS = COLOR_COUNT_GUILD * COLOR_COUNT_GUILD_BRIGHTNESS;

// One list shared by all pickers, made at class init and closed at class term. It can be null, and
// its users test for that.
HFrameImageList sm_swatchImageList;

// One colour cell. It keeps only how the cell looks; whether it is checked or pushed is asked of
// the underlying button on each tick. Both image lists are borrowed: the picker passes them in and
// the swatch never closes them.
class Swatch : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;

    void OnCreate(const FrameMsgCreate* create) {
        colorImage = (u32)(unsigned_ptr)create->createParam;
        // The selection child starts hidden, which matches m_chosen starting false; UpdateState
        // acts only on a change, so the two must agree from the start.
        const FrameId selection = FrameCreate(frameId, 0, GM_CTL_COLOR_SWATCH_CHILD_SELECTION,
                                              UiCtlAnimSelectionProc, nullptr, nullptr);
        FrameShow(selection, false);
        FrameSetLayer(selection, PICK_SELECTION_LAYER);
        FrameSetMouseFlags(selection, 0, ALL_MOUSE_FLAGS);
        // The ticks drive both the polling of the state and the growth, so without them the swatch
        // would keep its resting look.
        FrameRegisterMessage(frameId, FRAME_MSG_TICK);
    }

    // The look follows the button's state: chosen or held down shows the
    // running light; hovered or focused only raises and lights the swatch.
    void UpdateState() {
        // Starting from zero makes a query that gets no answer count as not checked and not
        // pushed.
        u32 checked = 0, pushed = 0;
        FrameSendMessage(frameId, CTL_BTN_MSG_GET_CHECKED, nullptr, &checked);
        FrameSendMessage(frameId, CTL_BTN_MSG_GET_PUSHED, nullptr, &pushed);
        const bool chosen = checked || pushed;
        const bool lit = chosen || FrameIsMouseOver(frameId) || FrameHasFocus(frameId);
        // The comparisons need the state of the previous tick, so the members are overwritten only
        // afterwards.
        if (chosen != m_chosen)
            FrameShow(FrameGetChild(frameId, GM_CTL_COLOR_SWATCH_CHILD_SELECTION), chosen);
        if (lit != m_lit)
            FrameSetLayer(frameId, lit ? 1 : 0);
        m_chosen = chosen;
        m_lit = lit;
        // Only the target jumps; Tick moves the value towards it.
        m_spring.target = lit ? SCALE_LIT : SCALE_REST;
    }

    void Draw(const FrameMsgDraw& draw) {
        if (!(draw.layers & (1u << PICK_LAYER_COLOR)))
            return;
        // The image shrinks around the centre of the frame: at the resting scale of 0.85, a swatch
        // 32 wide draws 27.2 wide with 2.4 free on either side.
        const float w = draw.width * m_spring.value, h = draw.height * m_spring.value;
        const float x = (draw.width - w) / 2, y = (draw.height - h) / 2;
        const FrameRect rect = {x, y, x + w, y + h};
        if (classImageList)
            FrameContentAddImage(frameId, rect, classImageList,
                                 m_lit ? GM_CTL_COLOR_SWATCH_IMAGE_RAISED : GM_CTL_COLOR_SWATCH_IMAGE_FRAME,
                                 PICK_LAYER_FRAME, nullptr);
        // With noColor set, only the frame image is drawn and the cell shows no colour.
        if (colorImageList && !noColor)
            FrameContentAddImage(frameId, rect, colorImageList, colorImage, PICK_LAYER_COLOR, nullptr);
    }

    // The state is read first so that the spring already moves towards the new target in the same
    // tick.
    void Tick(const FrameMsgTick& tick) {
        UpdateState();
        MathSmoothDamp(&m_spring, tick.smoothed);
        FrameInvalidate(frameId);
    }

    // The selection covers the full cell and does not follow the spring's scale.
    void Place(const FrameMsgPlace& place) const {
        if (const FrameId selection = FrameGetChild(frameId, GM_CTL_COLOR_SWATCH_CHILD_SELECTION))
            FramePlace(selection, {0, 0}, {place.clientWidth, place.clientHeight});
    }

    HFrameImageList classImageList = nullptr;
    u32 colorImage = 0;
    HFrameImageList colorImageList = nullptr;
    u32 noColor = 0;
    // Target and value both start at the resting scale, so a new swatch does not animate until it
    // is lit.
    SmoothValue m_spring = {SMOOTH_TIME, SCALE_REST, SCALE_REST, 0};
    bool m_chosen = false;
    bool m_lit = false;
};

// Owns the swatches' pictures and the current choice. One index ties everything together: colour i
// is child frame i, and its picture is at m_images[i] in colorImageList. The number of colours is
// fixed at creation; later messages can change only the colours and the selection.
class Picker : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;

    ~Picker() override {
        if (colorImageList)
            HandleClose(colorImageList);
    }

    void OnCreate(const FrameMsgCreate* create) {
        ASSERTMSG(create && create->createParam, "msg.createParam");
        const auto& param = *(const GmCtlColorPickCreate*)create->createParam;
        m_colorCount = param.m_colorCount;
        firstIsNone = param.firstIsNone;
        guildColors = param.guildColors;
        // Zero rows means one, which keeps the division in GmCtlColorPickCell valid.
        rows = param.rows ? param.rows : 1;
        const u32 dims[2] = {PICK_CELL, PICK_CELL};
        colorImageList = FrameImageListCreate(LIST_FORMAT, LIST_TEX_OP, LIST_FLAGS, dims);
        for (u32 i = 0; i < m_colorCount; ++i) {
            // Without a list, index 0 is still stored so that m_images keeps one entry per colour.
            const u32 image = colorImageList ? FrameImageListAllocIndex(colorImageList) : 0;
            m_images.push_back(image);
            FrameCreate(frameId, 0, i, GmCtlColorSwatchProc, (void*)(unsigned_ptr)image, nullptr);
        }
        // This comes last because it fills the allocated images and sends messages to the swatches
        // made above.
        SetColors(param.colors, param.selected);
    }

    FrameId SwatchFrame(u32 index) const { return FrameGetChild(frameId, index); }

    // On false the shift is left unset and must not be used. Only guild colours are range checked
    // here; dye colours are unpacked as they come.
    bool ShiftOf(u32 color, ColorShift* shift) const {
        if (!guildColors) {
            ConstItemColorUnpack(color, ITEM_COLOR_FLAG_DYE, 0, shift);
            return true;
        }
        if (color >= GUILD_COLORS) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ColorPick: guild colour %u is past the guild colours",
                             color);
            return false;
        }
        ConstColorGetGuildShiftPacked(color, shift);
        return true;
    }

    // Recolours the pictures and replaces the selection. A non-null colors must hold m_colorCount
    // entries; null keeps the present pictures but still updates the selection. A selection of -1
    // means none.
    void SetColors(const u32* colors, i32 newSelected) {
        // The count is cast to signed so that -1 compares properly. With 10 colours, -1 to 9 pass,
        // while 10 or -2 is logged and becomes -1.
        if (newSelected >= (i32)m_colorCount || newSelected < -1) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ColorPick: selection %d is past the %u colours",
                             newSelected, m_colorCount);
            newSelected = -1;
        }
        FramePoint texDims, texPos;
        HGrTexture mask = sm_swatchImageList
                              ? FrameImageListGetPage(sm_swatchImageList, GM_CTL_COLOR_SWATCH_IMAGE_MASK, &texDims,
                                                      &texPos)
                              : nullptr;
        // The old swatch is unchecked explicitly, since a new selection of -1 checks no other
        // swatch in its place. The member still holds the old index here and changes only at the
        // end.
        if (selected >= 0)
            if (const FrameId old = SwatchFrame((u32)selected))
                FrameSendMessage(old, CTL_BTN_MSG_SET_CHECKED, (const void*)0, nullptr);
        for (u32 i = 0; i < m_colorCount; ++i) {
            const FrameId swatch = SwatchFrame(i);
            ColorShift shift;
            // When a colour is refused, its swatch keeps the picture it had.
            if (mask && colorImageList && colors && ShiftOf(colors[i], &shift)) {
                // The colour shift alters the texture it is given, so each swatch tints its own
                // duplicate and the shared mask stays clean for the next one.
                HGrTexture tinted = GrTextureDuplicate(mask);
                GrTextureAdjustColor(tinted, shift.brightness, shift.amount, shift.hue, shift.saturation,
                                     shift.value);
                const u32 origin[2] = {0, 0};
                FrameImageListSetImage(colorImageList, m_images[i], tinted, origin, 0, 0);
                HandleClose(tinted);
            }
            if (!swatch)
                continue;
            // Only the first swatch can be the "none" entry; its picture is still made, but Draw
            // leaves it out.
            const GmCtlColorSwatchImages images = {sm_swatchImageList, colorImageList,
                                                   (u32)(firstIsNone && i == 0)};
            FrameSendMessage(swatch, GM_CTL_COLOR_SWATCH_MSG_SET_IMAGES, &images, nullptr);
            if ((i32)i == newSelected)
                FrameSendMessage(swatch, CTL_BTN_MSG_SET_CHECKED, (const void*)1, nullptr);
        }
        // The page handle serves the whole loop, so it is closed once, after the last duplicate.
        if (mask)
            HandleClose(mask);
        selected = newSelected;
    }

    void Place(const FrameMsgPlace& place) const {
        for (u32 i = 0; i < m_colorCount; ++i) {
            FramePoint pos;
            float side;
            const FrameId swatch = SwatchFrame(i);
            if (swatch && GmCtlColorPickCell(i, m_colorCount, rows, place.clientWidth, place.clientHeight, &pos, &side))
                FramePlace(swatch, pos, {side, side});
        }
    }

    // Index of the chosen colour, or -1 for none.
    i32 selected = -1;
    u32 m_colorCount = 0;
    HFrameImageList colorImageList = nullptr;
    bool firstIsNone = false;
    bool guildColors = false;
    u32 rows = 1;
    std::vector<u32> m_images;  // each swatch's picture in colorImageList
};

}  // namespace

// Gives cell i its square. With 10 cells in 2 rows, 200 wide and 100 high, there are 5 columns and
// the cell is min(40, 100) = 40; cell 7 is in column 2 of row 1, at x = 80 and y = 100 - 40 - 40 =
// 20. Row 0 has the largest y. On false, pos and side are not written.
bool GmCtlColorPickCell(u32 i, u32 count, u32 rows, float width, float height, FramePoint* pos, float* side) {
    if (width <= 0 || height <= 0 || !count || !rows)
        return false;
    // Rounds up so that a partly filled row still fits: 7 cells in 2 rows take 4 columns.
    const u32 cols = (count + rows - 1) / rows;
    // Bounded by the whole height, not a row's share of it: rows fit only
    // when the width allows it.
    const float cell = std::fmin(width / (float)cols, height);
    *pos = {(float)(i % cols) * cell, height - cell - (float)(i / cols) * cell};
    *side = cell;
    return true;
}

int GmCtlColorPickProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT: {
            ASSERTMSG(!sm_swatchImageList, "!sm_swatchImageList");
            const u32 dims[2] = {PICK_CELL, PICK_CELL};
            sm_swatchImageList = FrameImageListCreateFromArt(LIST_FORMAT, LIST_TEX_OP, LIST_FLAGS, dims, ART_DIMS,
                                                             UiCtlArtName(GM_CTL_ART_COLOR_SWATCH).name, ART_IMAGES);
            break;
        }
        case FRAME_MSG_CLASS_TERM:
            if (sm_swatchImageList) {
                HandleClose(sm_swatchImageList);
                sm_swatchImageList = nullptr;
            }
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto& notify = *(const FrameMsgNotify*)msg;
            // Other notifications leave the switch and go on to CtlInstanceProc.
            if (notify.code != FRAME_NOTIFY_EX)
                break;
            Picker* picker = CtlInstanceGet<Picker>(hdr);
            // Stored before the parent is told, so a parent that asks for the selection while
            // handling the notification gets the new one. The picker is not touched after that
            // call.
            picker->selected = (i32)notify.controlId;
            FrameNotifyParent(hdr->frameId, GM_CTL_COLOR_PICK_NOTIFY_PICKED, notify.controlId, nullptr);
            return 1;
        }
        case FRAME_MSG_PLACE:
            CtlInstanceGet<Picker>(hdr)->Place(*(const FrameMsgPlace*)msg);
            break;
        case GM_CTL_COLOR_PICK_MSG_GET_SELECTED:
            if (out)
                *(i32*)out = CtlInstanceGet<Picker>(hdr)->selected;
            return 1;
        case GM_CTL_COLOR_PICK_MSG_SELECT: {
            Picker* picker = CtlInstanceGet<Picker>(hdr);
            // The index comes as unsigned, so -1 fails the assertion; clearing the selection goes
            // through the set-colors message instead.
            const u32 colorIndex = (u32)(unsigned_ptr)msg;
            ASSERTMSG(colorIndex < picker->m_colorCount, "colorIndex < m_colorCount");
            FrameSendMessage(picker->SwatchFrame(colorIndex), CTL_BTN_MSG_PRESS, nullptr, nullptr);
            // Pressing the swatch can run handlers that destroy this frame, and the picker with
            // it, so the frame is checked before the member is written.
            if (FrameIsValid(hdr->frameId))
                picker->selected = (i32)colorIndex;
            return 1;
        }
        case GM_CTL_COLOR_PICK_MSG_SET_COLORS: {
            ASSERTMSG(msg, "msg");
            const auto& colors = *(const GmCtlColorPickColors*)msg;
            CtlInstanceGet<Picker>(hdr)->SetColors(colors.colors, colors.selected);
            return 1;
        }
        default: break;
    }
    return CtlInstanceProc<Picker>(hdr, msg, out);
}

// The layer between the swatch and the stock button: it names CtlBtnProc as its base and answers
// the drawing and inset messages itself, so they never reach the button.
int GmCtlColorSwatchBaseProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE: {
            const auto& create = *(const FrameMsgClassCreate*)msg;
            *create.baseProc = CtlBtnProc;
            *create.styles |= SWATCH_CLASS_STYLES;
            *create.baseParam = nullptr;  // a button without a label
            break;
        }
        // The swatch draws itself: the button's elements and insets stay empty.
        case FRAME_MSG_DRAW_ELEMENT:
        case FRAME_MSG_GET_INSETS:
            return 0;
        default: break;
    }
    return FrameDefProc(hdr, msg, out);
}

// The swatch's own state sits on top of GmCtlColorSwatchBaseProc, which in turn sits on the
// button. The checked, pushed and press messages are not handled here and pass on through
// CtlInstanceProc.
int GmCtlColorSwatchProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE: {
            const auto& create = *(const FrameMsgClassCreate*)msg;
            *create.baseProc = GmCtlColorSwatchBaseProc;
            *create.styles |= SWATCH_CLASS_STYLES;
            *create.baseParam = nullptr;  // the image index is the swatch's own
            break;
        }
        case FRAME_MSG_DRAW: CtlInstanceGet<Swatch>(hdr)->Draw(*(const FrameMsgDraw*)msg); break;
        case FRAME_MSG_TICK: CtlInstanceGet<Swatch>(hdr)->Tick(*(const FrameMsgTick*)msg); break;
        case FRAME_MSG_PLACE: CtlInstanceGet<Swatch>(hdr)->Place(*(const FrameMsgPlace*)msg); break;
        // The lists are stored as plain handles, and either may be null, in which case Draw skips
        // that image.
        case GM_CTL_COLOR_SWATCH_MSG_SET_IMAGES: {
            ASSERTMSG(msg, "msg");
            const auto& images = *(const GmCtlColorSwatchImages*)msg;
            Swatch* swatch = CtlInstanceGet<Swatch>(hdr);
            swatch->classImageList = images.classImageList;
            swatch->colorImageList = images.colorImageList;
            swatch->noColor = images.noColor;
            FrameInvalidate(hdr->frameId);
            return 1;
        }
        default: break;
    }
    return CtlInstanceProc<Swatch>(hdr, msg, out);
}
