// The skill progress: a skill icon with an action bar that fills over the
// skill's activation, and short glowing pieces over the icon when it ends,
// is interrupted or is cancelled. The bar goes beside the icon in a wide
// frame, else under it, or over it in the lower half of the screen.
#include <cmath>
#include <limits>

#include "Engine/Controls/CtlSlider.h"
#include "GmCtlSkLocal.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"

namespace {

using namespace gmctlsk;

constexpr float WIDE_ASPECT = 1.2f;
// Matches the bar's maximum, which is set in thousandths of a second, so the bar fills in exactly
// the time it was given.
constexpr float FILL_RATE = 1000;  // bar units a second
constexpr u32 SKIN_DONE = 0, SKIN_STOPPED = 2, SKIN_RUNNING = 3;
constexpr u32 PIECE_ART_SIZE = 16;
constexpr u32 PIECE_LAYER = 5;
constexpr u32 PIECE_TIMER = 1;
constexpr u32 PIECE_SLICE_FLAGS = 4;
// The icon's tooltip hangs from the bar: below it, or above it in the lower
// half of the screen.
constexpr u32 TIP_PLACE = FRAME_TIP_BOTTOM | FRAME_TIP_LEFT;
constexpr u32 TIP_ANCHOR_BELOW = FRAME_TIP_LEFT | FRAME_TIP_TOP;
constexpr u32 TIP_ANCHOR_ABOVE = FRAME_TIP_BOTTOM | FRAME_TIP_LEFT;
// As a fade-out time this means that no timer is started, so the piece keeps its opacity. Infinity
// compares equal to itself, so the exact test is reliable.
constexpr float STAYS = std::numeric_limits<float>::infinity();

// An overlay piece: fades in, then out after its fade-in time unless it stays.
struct PieceCreate {
    u32 artFile;
    u32 artSize[2];
    float margins[4];
    float fadeIn;
    float opacity;
    float fadeOut;
};

// The layer orders the piece among the control's children. The table uses 2 to 4, which puts the
// pieces above the bar on 0 and the icon on 1.
struct PieceDef {
    PieceCreate create;
    i32 layer;
};
// Piece 0 marks an interrupt or a cancel; pieces 1 and 2 appear together when the skill is done.
// The row index is also added to the first piece's child code.
const PieceDef PIECES[GM_SK_PROGRESS_PIECES] = {
    {{GM_CTL_ART_SKILL_PROGRESS_PIECE_1, {16, 16}, {8, 4, 8, 4}, 0.2f, 0.8f, 1.1f}, 4},
    {{GM_CTL_ART_SKILL_PROGRESS_PIECE_2, {16, 16}, {8, 4, 8, 4}, 0.2f, 1.0f, 0.7f}, 3},
    {{GM_CTL_ART_SKILL_PROGRESS_PIECE_3, {16, 16}, {8, 4, 8, 4}, 1.3f, 0.7f, 2.5f}, 2},
};

class SkPiece : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        const auto* create = (const PieceCreate*)msg->createParam;
        ASSERTMSG(create, "msg.createParam");
        ASSERTMSG(create->artFile, "createParam.artworkStaticFilename");
        // The piece keeps its own copy, because the timer and draw handlers need these values long
        // after creation.
        m_create = *create;
        FrameSetMouseFlags(m_frameId, 0, MOUSE_ALL);
        FrameAnimateOpacity(m_frameId, 0, m_create.opacity, m_create.fadeIn, FRAME_FADE_FROM_SOURCE);
        if (m_create.fadeOut != STAYS)
            FrameSetTimer(m_frameId, PIECE_TIMER, m_create.fadeIn);
    }
    void OnFrameTimer(const FrameMsgTimer* msg) override {
        // Starts from the opacity the piece has at this moment rather than from the planned one,
        // so the fade-out begins without a jump.
        if (msg->code == PIECE_TIMER)
            FrameAnimateOpacity(m_frameId, FrameGetOpacity(m_frameId), 0, m_create.fadeOut, 0);
    }
    void OnFrameDraw(const FrameMsgDraw* msg) override {
        // The shift binds tighter than the mask, so this tests bit 5 (0x20) of the layers to draw.
        if (!(msg->layers & 1u << PIECE_LAYER))
            return;
        FrameContentAddArtSliced(m_frameId, {0, 0, msg->width, msg->height}, m_create.margins,
                                 UiCtlArtName(m_create.artFile).name, m_create.artSize, GR_TEXOP_BLEND,
                                 PIECE_SLICE_FLAGS, PIECE_LAYER, nullptr);
    }

private:
    PieceCreate m_create = {};
};

int SkPieceProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<SkPiece>(hdr, msg, out);
}

class SkProgress : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        FrameSetMouseFlags(m_frameId, 0, MOUSE_ALL);
        // The icon child is made only here, while the style is tested again at each use. Clearing
        // the no-icon style later would make OnFramePlace assert on a missing icon.
        if (!NoIcon()) {
            const FrameId icon = FrameCreate(m_frameId, 0, GM_SK_PROGRESS_CHILD_ICON, SKILL_IMAGE, nullptr, nullptr);
            FrameSetLayer(icon, 1);
        }
        const FrameId bar =
            FrameCreate(m_frameId, 0, GM_SK_PROGRESS_CHILD_BAR, UiCtlProgressActionProc, nullptr, nullptr);
        FrameSetLayer(bar, 0);
        FrameSetMouseFlags(bar, 0, MOUSE_ALL);
        SendValue(bar, UI_CTL_PROGRESS_ACTION_MSG_SKIN, SKIN_RUNNING);
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        // A mouse press on any child goes up as FRAME_NOTIFY_EX + 1, which keeps it apart from the
        // bar's own FRAME_NOTIFY_EX, passed on unchanged below. Other notifications stop here.
        if (msg->code == FRAME_NOTIFY_MOUSE_DOWN)
            FrameNotifyParent(m_frameId, FRAME_NOTIFY_EX + 1, msg->notifyParam, msg->notifyData);
        else if (msg->controlId == GM_SK_PROGRESS_CHILD_BAR && msg->code == FRAME_NOTIFY_EX)
            FrameNotifyParent(m_frameId, FRAME_NOTIFY_EX, msg->notifyParam, msg->notifyData);
    }
    void OnFrameRectChanged(const FrameMsgRectChanged* msg) override {
        const FramePoint centre = FrameMapPoint(m_frameId, {msg->width / 2, msg->height / 2}, 0);
        FramePoint root = {};
        FrameGetPlacement(0, nullptr, &root, nullptr, nullptr);
        // Heights grow upwards, so a small y is low on the screen. With a root 768 high, a centre
        // at 300 is below 384 and counts as the lower half.
        const bool lower = centre.y < root.y / 2;
        // Layout is invalidated only when the half changes, so moving within one half costs no new
        // placement.
        if (lower != m_lowerHalf) {
            m_lowerHalf = lower;
            FrameInvalidateLayout(m_frameId);
        }
    }
    void OnFramePlace(const FrameMsgPlace* msg) override {
        const FrameId bar = FrameGetChild(m_frameId, GM_SK_PROGRESS_CHILD_BAR);
        const float barHeight = FrameMeasureUnbounded(bar).y;
        const GmSkProgressPlacement at =
            GmCtlSkProgressPlace(msg->clientWidth, msg->clientHeight, barHeight, NoIcon(), m_lowerHalf);
        const FrameId icon = NoIcon() ? 0 : FrameGetChild(m_frameId, GM_SK_PROGRESS_CHILD_ICON);
        ASSERTMSG(NoIcon() || icon, "iconFrameId");
        Put(icon, at.icon);
        Put(bar, at.bar);
        // Pieces exist only after MakePiece has run. A missing one is found as 0, and Put skips
        // it.
        for (u32 i = 0; i < GM_SK_PROGRESS_PIECES; ++i)
            Put(FrameGetChild(m_frameId, GM_SK_PROGRESS_CHILD_PIECE_FIRST + i), at.icon);
        if (icon) {
            // The offset leads from the icon's bottom left corner to the bar's bottom, or to its
            // top in the lower half. For a 50 by 50 frame and a bar 10 high, y is -10 in the upper
            // half and 50 + 10 = 60 in the lower.
            const FramePoint offset = {at.bar.left - at.icon.left,
                                       at.bar.bottom - at.icon.bottom + (m_lowerHalf ? barHeight : 0)};
            FrameSetTipPlacement(icon, TIP_PLACE, m_lowerHalf ? TIP_ANCHOR_ABOVE : TIP_ANCHOR_BELOW, offset);
        }
    }
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result) {
        *result = 1;
        const FrameId bar = FrameGetChild(m_frameId, GM_SK_PROGRESS_CHILD_BAR);
        switch (hdr->msgId) {
            case GM_SK_PROGRESS_MSG_INTERRUPT:
            case GM_SK_PROGRESS_MSG_CANCEL:
                MakePiece(0);
                SendValue(bar, UI_CTL_PROGRESS_ACTION_MSG_SKIN, SKIN_STOPPED);
                SendValue(bar, UI_CTL_PROGRESS_ACTION_MSG_FLASH_B, 0);
                // Only a cancel rewrites the bar: with both maximum and current at 1 it shows
                // full, whatever the skill's length was. An interrupt leaves these values alone.
                if (hdr->msgId == GM_SK_PROGRESS_MSG_CANCEL) {
                    SendValue(bar, CTL_PROGRESS_MSG_SET_MAX, 1);
                    SendValue(bar, CTL_PROGRESS_MSG_SET_CURR, 1);
                }
                return true;
            case GM_SK_PROGRESS_MSG_DONE:
                // Stops the bar's own advance before the end effects. The next start message sets
                // the rate again.
                CtlProgressSetIncrementsPerSecond(bar, 0);
                MakePiece(1);
                MakePiece(2);
                SendValue(bar, UI_CTL_PROGRESS_ACTION_MSG_SKIN, SKIN_DONE);
                SendValue(bar, UI_CTL_PROGRESS_ACTION_MSG_FLASH_A, 0);
                return true;
            case GM_SK_PROGRESS_MSG_GET_SKILL:
                ASSERTMSG(out, "skillId");
                *(u32*)out = m_skillId;
                return true;
            case GM_SK_PROGRESS_MSG_SET_SKILL:
                SetSkill(CtlMsgValue(msg));
                return true;
            case GM_SK_PROGRESS_MSG_START: {
                ASSERTMSG(msg, "msg");
                const float seconds = *(const float*)msg;
                // The message points to a float in seconds. 1.5 seconds gives a maximum of 1500,
                // and rounding up keeps even a tiny positive time at 1 or more.
                SendValue(bar, CTL_PROGRESS_MSG_SET_MAX, (u32)std::ceil(seconds * 1000));
                // Sets the bar back to empty, since an earlier run may have left it partly or
                // wholly filled.
                SendValue(bar, CTL_PROGRESS_MSG_SET_CURR, 0);
                CtlProgressSetIncrementsPerSecond(bar, FILL_RATE);
                SendValue(bar, UI_CTL_PROGRESS_ACTION_MSG_SKIN, SKIN_RUNNING);
                return true;
            }
            default:
                return false;
        }
    }

private:
    bool NoIcon() const { return FrameTestStyles(m_frameId, GM_SK_PROGRESS_STYLE_NO_ICON) != 0; }
    // Turns edges into a position and a size for FramePlace. A child id of 0 is skipped, so
    // callers can pass absent children.
    static void Put(FrameId child, const FrameRect& r) {
        if (child)
            FramePlace(child, {r.left, r.bottom}, {r.right - r.left, r.top - r.bottom});
    }
    void MakePiece(u32 index) {
        const u32 code = GM_SK_PROGRESS_CHILD_PIECE_FIRST + index;
        // An older piece with the same code is removed first, so a repeated event restarts the
        // effect and a lookup by code finds one child.
        if (const FrameId old = FrameGetChild(m_frameId, code))
            FrameDestroy(old);
        const FrameId piece = FrameCreate(m_frameId, 0, code, SkPieceProc, (void*)&PIECES[index].create, nullptr);
        FrameSetLayer(piece, PIECES[index].layer);
        // A new piece has no rectangle of its own yet; the layout pass puts it over the icon in
        // OnFramePlace.
        FrameInvalidateLayout(m_frameId);
    }
    void SetSkill(u32 skillId) {
        // Setting the same skill again does nothing. As m_skillId starts at 0, setting 0 on a new
        // control also ends here, before any icon, tip or text is touched.
        if (skillId == m_skillId)
            return;
        m_skillId = skillId;
        if (!NoIcon()) {
            const FrameId icon = FrameGetChild(m_frameId, GM_SK_PROGRESS_CHILD_ICON);
            SendValue(icon, GM_CTL_SKILL_IMAGE_MSG_SKILL, skillId);
            GmTipSkillRecord tip = {skillId, 0, GM_TIP_SKILL_POWER_RANGE, 0, 0};
            FrameSetTip(icon, 0, GmTipSkillProc, &tip, sizeof(tip));
        }
        // An id without skill data gives a null pointer, and the bar then gets the empty text.
        const SkillData* skill = ConstSkillGet(skillId);
        CtlSendData<CTL_PROGRESS_MSG_SET_TEXT>(FrameGetChild(m_frameId, GM_SK_PROGRESS_CHILD_BAR),
                                               TextFromId(skill ? skill->nameText : CONST_TEXT_ID_EMPTY));
    }

    u32 m_skillId = 0;
    // Starts as the upper half, so the bar goes under the icon until OnFrameRectChanged finds
    // otherwise.
    bool m_lowerHalf = false;
};

}  // namespace

// Works only from its arguments and touches no frame. Rectangles are left, bottom, right, top with
// y growing upwards, so the icon square sits at the top left.
GmSkProgressPlacement GmCtlSkProgressPlace(float w, float h, float barHeight, bool noIcon, bool lowerHalf) {
    GmSkProgressPlacement at = {};
    const float s = noIcon ? 0 : std::min(w, h);
    at.icon = {0, h - s, s, h};
    // For 200 by 40 and a bar 16 high the ratio is 5: the icon takes 40 by 40, and the bar runs
    // from x 40 to 200 and y 12 to 28, centred. A bar taller than the frame is cut to the frame's
    // height.
    if (w / h >= WIDE_ASPECT) {
        const float b = std::min(barHeight, h);
        at.bar = {s, h / 2 - b / 2, w, h / 2 + b / 2};
    } else {
        // The bar may lie outside the frame. For 50 by 80 and a bar 10 high it covers y 20 to 30,
        // under the icon, but in the lower half it covers 80 to 90, above the frame's top edge.
        const float y = lowerHalf ? h : h - s - barHeight;
        at.bar = {0, y, s, y + barHeight};
    }
    return at;
}

int GmCtlSkProgressProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<SkProgress>(hdr, msg, out);
}
