// Button drawing and measuring, each asking the class chain for its settings
// first so that a skin subclassed on top can change them.
#include <algorithm>

#include "CtlBtnInt.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/Gr.h"

namespace {

constexpr u32 BACKGROUND_RENDER_FLAGS = 0x20003e0;
constexpr u32 COLOR_ACTIVE = 0xff8080ff;  // checked or pushed
constexpr u32 COLOR_HOVER = 0xff808080;
constexpr u32 COLOR_IDLE = 0xff404040;
constexpr u32 TEXT_COLOR_DISABLED = 0xff808080;
constexpr u32 TEXT_COLOR_HOVER = 0xffffffff;
constexpr u32 TEXT_COLOR = 0xffdcdcdc;
constexpr u32 TEXT_FONT_FLAGS = 2;

// The record starts at zero because a button without a skin does not fill it in: it then has a box
// of no size, no spacing and images at natural size.
CtlBtnSettings GetSettings(FrameId frameId) {
    CtlBtnSettings settings = {};
    FrameSendMessage(frameId, CTL_BTN_MSG_GET_SETTINGS, nullptr, &settings);
    return settings;
}

bool HasBox(FrameId frameId) {
    // A test with several bits is met by any one of them, so either style is enough.
    return FrameTestStyles(frameId, CTL_BTN_STYLE_CHECKBOX | CTL_BTN_STYLE_RADIO) &&
           !FrameTestStyles(frameId, CTL_BTN_STYLE_NOBOX);
}

float AspectFactor(FrameId frameId) {
    // The test returns the masked bits themselves, so the two-bit field can be compared as a
    // number.
    switch (FrameTestStyles(frameId, CTL_BTN_STYLE_ASPECT_MASK)) {
        case 0x200000: return 3;
        case 0x400000: return 4.5f;
        case 0x600000: return 6;
        default: return 1;
    }
}

FramePoint CellDims(HFrameImageList imageList) {
    FramePoint cell = {0, 0};
    FrameImageListGetImageDims(&cell, imageList);
    return cell;
}

// The image cell scaled by f (only when wanted), centred in the frame and
// inset by the margins.
FrameRect ScaledPicture(FramePoint cell, float f, bool wanted, float width, float height, const float margins[4]) {
    // The size is scaled first, and the margins are then cut from the scaled picture. A cell 200
    // wide at 0.5 in a frame of 100, with side margins of 2, runs from 2 to 98.
    const float w = wanted ? cell.x * f : cell.x;
    const float h = wanted ? cell.y * f : cell.y;
    FrameRect rect;
    rect.left = margins[0] + (width - w) / 2;
    rect.right = rect.left - margins[0] + w - margins[2];
    rect.bottom = margins[1] + (height - h) / 2;
    rect.top = rect.bottom - margins[1] + h - margins[3];
    return rect;
}

FrameRect PictureRect(const CtlBtn& btn, const CtlBtnSettings& settings, bool box, float width, float height) {
    // An image list takes the place of the box, even for a check box or radio button.
    if (btn.imageList) {
        const FramePoint cell = CellDims(btn.imageList);
        const float* margins = settings.imageMargins;
        // An empty cell gets the factor 0 instead of a division by zero.
        const float fx = cell.x > 0 ? width / cell.x : 0;
        const float fy = cell.y > 0 ? height / cell.y : 0;
        switch (settings.imageMode) {
            case 1:
                return {margins[0], margins[1], width - margins[2], height - margins[3]};
            case 2: {
                // The larger factor makes the picture cover the frame both ways. A 40 by 20 cell
                // in a 100 by 40 frame gets 2.5 and becomes 100 by 50, reaching 5 past the top and
                // bottom. Factors up to 1 are not applied, so nothing shrinks.
                const float f = std::max(fy, fx);
                return ScaledPicture(cell, f, f > 1, width, height, margins);
            }
            case 3: {
                // The smaller factor makes the picture fit both ways: 200 by 50 in 100 by 40 gets
                // 0.5 and becomes 100 by 25. A picture that already fits is not enlarged.
                const float f = std::min(fy, fx);
                return ScaledPicture(cell, f, f < 1, width, height, margins);
            }
            default:
                // At the left edge and centred in height: a cell 16 high in a frame of 40 runs
                // from 12 to 28.
                return {0, (height - cell.y) / 2, cell.x, (height + cell.y) / 2};
        }
    }
    if (box)
        return {0, (height - settings.boxHeight) / 2, settings.boxWidth, (height + settings.boxHeight) / 2};
    // An empty picture at the left edge leaves the text the full width.
    return {0, 0, 0, 0};
}

// A rect of no size still passes; only a turned-over one fails. The background needs this after
// its inset of 1 a side, which turns a frame 1 wide into left 1, right 0.
bool IsValid(const FrameRect& rect) {
    return rect.right >= rect.left && rect.top >= rect.bottom;
}

}  // namespace

void CtlBtnDrawBackground(FrameId frameId, const CtlBtn& btn, const FrameMsgDrawElement& element) {
    const FrameRect rect = {element.rect[0] + 1, element.rect[1] + 1, element.rect[2] - 1, element.rect[3] - 1};
    if (!IsValid(rect))
        return;
    u32 color = COLOR_IDLE;
    // Checked or pushed outranks the pointer, so a checked button does not change its background
    // on hover.
    if (btn.state & (CTL_BTN_STATE_CHECKED | CTL_BTN_STATE_PUSHED))
        color = COLOR_ACTIVE;
    else if (FrameIsMouseOver(frameId))
        color = COLOR_HOVER;
    HGrMaterial material = GrMaterialCreateColor(&color, BACKGROUND_RENDER_FLAGS, 0);
    FrameContentAddQuad(frameId, rect, material, {1, 1}, {0, 0}, element.layer, nullptr);
    HandleClose(material);
}

void CtlBtnDraw(FrameId frameId, CtlBtn* btn, const FrameMsgDraw& draw) {
    const CtlBtnSettings settings = GetSettings(frameId);
    // The settings request runs skin code, which may destroy the frame and btn with it.
    if (!FrameIsValid(frameId))
        return;
    const bool box = HasBox(frameId);
    // Content is placed from the client origin, so the button lays out its
    // client area: within the frame's size it would sit off by the insets.
    const float width = draw.clientRect[2] - draw.clientRect[0];
    const float height = draw.clientRect[3] - draw.clientRect[1];
    const FrameRect picture = PictureRect(*btn, settings, box, width, height);

    if (draw.layers & 1u << CTL_LAYER_BUTTON) {
        if (btn->imageList)
            FrameContentAddImage(frameId, picture, btn->imageList, btn->imageIndex, CTL_LAYER_BUTTON, nullptr);
        else if (box)
            FrameDrawElement(frameId, CTL_BTN_ELEMENT_BOX, 0, picture, CTL_LAYER_BUTTON, nullptr);
    }
    const wchar* text = btn->text.Decoded();
    if ((draw.layers & 1u << CTL_LAYER_TEXT) && text) {
        // A picture wider than the frame leaves the text an empty rect.
        const float x0 = std::min(picture.right + (box ? settings.boxSpacing : 0), width);
        // With a box 16 wide and a spacing of 4 in a frame of 80, the text gets 20 to 80.
        const float rect[4] = {x0, 0, std::max(width, x0), height};
        // Beside a box the text starts next to it; without one it is centred in what the picture
        // leaves.
        const u32 layout = box ? (u32)FRAME_TEXT_VCENTER : (u32)(FRAME_TEXT_CENTER | FRAME_TEXT_VCENTER);
        FrameSendTextMessage(frameId, CTL_BTN_MSG_DRAW_TEXT, text, (u32)-1, rect, layout, TEXT_FONT_FLAGS,
                             btn->state & CTL_BTN_STATE_BLINK ? 1 : 0, nullptr, nullptr);
    }
    if (box) {
        // Kept for gamepad navigation. Buttons without a box never set it here.
        btn->focusHalfSize[0] = (picture.right - picture.left) / 2;
        btn->focusHalfSize[1] = (picture.top - picture.bottom) / 2;
    }
}

void CtlBtnDrawText(FrameId frameId, const FrameMsgText& record) {
    // The extra value is the blink phase; when it is not zero the text is in its hidden half and
    // nothing is added.
    if (record.extra)
        return;
    u32 color = TEXT_COLOR;
    // Disabled is tested first, so a disabled button does not light up under the pointer.
    if (!FrameIsEnabled(frameId))
        color = TEXT_COLOR_DISABLED;
    else if (FrameIsMouseOver(frameId))
        color = TEXT_COLOR_HOVER;
    FrameContentAddText(frameId, record.text, record.chars, record.rect, record.layoutFlags, FRAME_TEXT_STYLE_DEFAULT,
                        record.effectFlags, color, record.params, record.models, CTL_LAYER_TEXT);
}

void CtlBtnMeasure(FrameId frameId, const CtlBtn& btn, const FrameMsgMeasure& measure) {
    const CtlBtnSettings settings = GetSettings(frameId);
    if (!FrameIsValid(frameId))
        return;
    const bool box = HasBox(frameId);
    FramePoint size;
    if (const wchar* text = btn.text.Decoded()) {
        const float x0 = box ? settings.boxWidth + settings.boxSpacing : 0;
        // If the box alone is wider than the limit, the rect becomes empty rather than turned
        // over.
        const float rect[4] = {x0, 0, std::max(measure.maxWidth, x0), measure.maxHeight};
        // Text beside a box is not held to a single line; the text of a plain button is.
        size = FrameMeasureText(frameId, text, (u32)-1, rect, box ? 0u : (u32)FRAME_TEXT_SINGLE_LINE,
                                FRAME_TEXT_STYLE_DEFAULT, TEXT_FONT_FLAGS, nullptr);
    } else if (btn.imageList) {
        size = CellDims(btn.imageList);
    } else {
        // With neither text nor picture the button is a square of the font's height, so it never
        // shrinks to nothing.
        const float side = FrameGetFontHeight(frameId);
        size = {side, side};
    }
    // The aspect applies to the content before the box is added. Text of 30 by 10 at 4.5 becomes
    // 45 wide, and a box of 16 with a spacing of 4 then makes it 65.
    size.x = std::max(size.x, size.y * AspectFactor(frameId));
    if (box) {
        size.x += settings.boxWidth + settings.boxSpacing;
        size.y = std::max(size.y, settings.boxHeight);
    }
    *measure.out = size;
}
