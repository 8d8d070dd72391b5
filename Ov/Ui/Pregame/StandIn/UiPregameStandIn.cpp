// Stand-in for the pregame frame until its screens are built: it fills the
// game frame with a quiet screen, a gradient under the game's name and a line
// that says what is still to come; it answers the state of its login screen
// (or, opened without an account name, of its character selection) and logs
// in with a forwarded login.
#include "Base/Rtl/RtlStr.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Ui/Pregame/UiPregame.h"

namespace {

constexpr u32 LAYER_BACKGROUND = 0;
constexpr u32 LAYER_TEXT = 6;
constexpr u32 BANDS = 24;
// The interface's material state: drawn over everything, blended.
constexpr u32 RENDER_STATE_UI = 0x20003E0;
constexpr u32 COLOR_TOP = 0xFF1B2029;
constexpr u32 COLOR_BOTTOM = 0xFF0B0D12;
constexpr u32 COLOR_TITLE = 0xFFF3D7A0;
constexpr u32 COLOR_NOTE = 0xFF8A92A2;
constexpr u32 COLOR_RULE = 0xFFE39A3B;
// The UI states of its screens.
constexpr i32 STATE_LOGIN = 1;
constexpr i32 STATE_CHAR_SELECT = 2;

u32 Mix(u32 a, u32 b, float t) {
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        const float ca = (float)(a >> shift & 0xFF), cb = (float)(b >> shift & 0xFF);
        out |= (u32)(ca + (cb - ca) * t + 0.5f) << shift;
    }
    return out;
}

void Fill(FrameId frameId, const FrameRect& rect, u32 argb) {
    HGrMaterial material = GrMaterialCreateColor(&argb, RENDER_STATE_UI, 0);
    FrameContentAddQuad(frameId, rect, material, {1, 1}, {0, 0}, LAYER_BACKGROUND, nullptr);
    HandleClose(material);
}

void Draw(FrameId frameId, const FrameMsgDraw& draw) {
    const float w = draw.width, h = draw.height;
    if (w <= 0 || h <= 0)
        return;
    if (draw.layers & 1u << LAYER_BACKGROUND) {
        for (u32 band = 0; band < BANDS; ++band) {
            const float top = h - h * (float)band / BANDS, bottom = h - h * (float)(band + 1) / BANDS;
            Fill(frameId, {0, bottom, w, top}, Mix(COLOR_TOP, COLOR_BOTTOM, (float)band / (BANDS - 1)));
        }
        Fill(frameId, {w * 0.35f, h * 0.5f - 1, w * 0.65f, h * 0.5f + 1}, COLOR_RULE);
    }
    if (draw.layers & 1u << LAYER_TEXT) {
        const float title[4] = {0, h * 0.5f + 8, w, h * 0.5f + 48};
        FrameContentAddText(frameId, u"Orvane", (u32)-1, title, FRAME_TEXT_CENTER | FRAME_TEXT_BOTTOM,
                            FRAME_TEXT_STYLE_DEFAULT, 0, COLOR_TITLE, nullptr, nullptr, LAYER_TEXT);
        const float note[4] = {0, h * 0.5f - 40, w, h * 0.5f - 8};
        FrameContentAddText(frameId, u"The way into the world opens here soon.", (u32)-1, note,
                            FRAME_TEXT_CENTER, FRAME_TEXT_STYLE_DEFAULT, 0, COLOR_NOTE, nullptr, nullptr,
                            LAYER_TEXT);
    }
}

}  // namespace

int UiPregameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            const auto* create = (const FrameMsgCreate*)msg;
            FrameSetUserData(hdr->frameId, create && create->createParam ? STATE_LOGIN : STATE_CHAR_SELECT);
            // The screen lets clicks through to nothing; the buttons above it stay reachable.
            FrameSetMouseFlags(hdr->frameId, 0, 0xFFFFFFFF);
            return 1;
        }
        case FRAME_MSG_DESTROY:
            UiPregameLoginStop();
            break;
        case FRAME_MSG_DRAW:
            Draw(hdr->frameId, *(const FrameMsgDraw*)msg);
            break;
        case FRAME_MSG_RECT_CHANGED:
            FrameInvalidate(hdr->frameId);
            break;
        case PREGAME_MSG_GET_STATE:
            if (out)
                *(i32*)out = (i32)FrameGetUserData(hdr->frameId);
            return 1;
        case PREGAME_MSG_LOGIN_FORWARD:
            if (msg)
                UiPregameLoginStart(*(const PregameLoginForward*)msg);
            return 1;
        case PREGAME_MSG_SHOW:
            FrameShow(hdr->frameId, msg != nullptr);
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
