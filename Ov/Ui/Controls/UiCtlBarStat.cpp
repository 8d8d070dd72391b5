// The stat bar: nine skins and team colours, a 0.2 s cross-fade between
// skins, the low cap, rate arrows, two marks, a frame and the text.
#include <algorithm>

#include "UiCtlBarLocal.h"

namespace {

using namespace uictlbar;

// Draws a progress bar whose fill art is looked up in one table by skin and team colour. A change
// of either goes from Own to UpdateFillSource, which starts a cross-fade: Draw puts the new fill
// on layer 4 and the old one on layer 5, and Tick updates the old one's alpha until the time runs
// out. The low cap uses layer 5 too, so the two exclude each other. The transition models outlive
// a draw for the sake of Tick, while the other models are closed when Draw ends. The fill table is
// shared between bars and lasts from ClassInit to ClassTerm.
constexpr float STAT_FADE = 0.2f;
constexpr u8 FADED_ALPHA = 60;
// One past the last table index, used to mean that there is no fill source.
constexpr u32 STAT_NONE = UI_CTL_PROGRESS_STAT_FILL_SOURCES;
constexpr u32 LOW_CAP_SOURCE = 7;

FillTable s_statFills;

struct StatBar : BarBase {
    float transitionTime = 0;
    u32 previousFillSource = STAT_NONE;
    std::vector<HGrModel> transitionModels;
    u32 fillSource = STAT_NONE;
    // No 32-bit max is larger than this start value, so the test in Draw stays false until a cap
    // has been sent.
    u32 lowMax = 0xFFFFFFFF;
    i32 arrows = 0;
    // Starts one past the last skin, so no skin is chosen yet; teamColorId starts the same way.
    u32 skin = UI_CTL_PROGRESS_STAT_SKINS;
    u32 teamColorId = UI_CTL_PROGRESS_COLOR_IDS;
    float maxTextWidth = 0;
    u32 marks = 0;

    static void ClassInit() {
        // The table order is fixed: entries 0 to 8 are consecutive art files, 9 has a file of its
        // own, and those from 10 on share the team art. LOW_CAP_SOURCE and the result of
        // UiCtlProgressStatFillSource are indexes into this order, so it cannot be rearranged
        // alone.
        u32 files[STAT_NONE];
        for (u32 i = 0; i < 9; ++i)
            files[i] = UI_CTL_ART_PROGRESS_STAT_FILL + i;
        files[9] = UI_CTL_ART_PROGRESS_STAT_FILL_LAST;
        for (u32 i = 10; i < STAT_NONE; ++i)
            files[i] = UI_CTL_ART_PROGRESS_STAT_TEAM;
        BuildFillTable(&s_statFills, files, STAT_NONE, 16, 5, 4);
        AddArrowReference();
    }
    static void ClassTerm() {
        ReleaseFillTable(&s_statFills);
        DropArrowReference();
    }
    void Release() { CloseModels(&transitionModels); }
    FrameRect Insets() const {
        if (FrameTestStyles(frameId, UI_CTL_PROGRESS_STAT_STYLE_WIDE_FRAME))
            return {0, 0, 0, 0};
        return {2, 2, 2, 2};
    }
    void Changed(u32 parts) {
        u32 layers = 0;
        if (parts & 1)
            layers |= LAYER(4);
        if (parts & 2)
            layers |= LAYER(4) | LAYER(5);
        if (parts & 4)
            layers |= LAYER(8);
        FrameInvalidateLayers(frameId, layers);
    }
    // Depends on the remaining time alone, so a redraw in the middle of a fade gives the same
    // alpha as the ticks do.
    u8 TransitionAlpha() const { return Alpha(1 - UiCtlProgressFadeFactor(transitionTime, STAT_FADE)); }

    void UpdateFillSource() {
        // The current source is saved before it is replaced. A change during a fade therefore
        // fades from the latest skin, not from the mix on screen.
        previousFillSource = fillSource;
        fillSource = UiCtlProgressStatFillSource(skin, teamColorId);
        // A cross-fade needs a real source at both ends, so the first skin appears at once. The
        // faded style is left out because Draw forces one fixed alpha on the transition models.
        if (previousFillSource < STAT_NONE && fillSource < STAT_NONE &&
            !FrameTestStyles(frameId, UI_CTL_PROGRESS_STAT_STYLE_FADED)) {
            transitionTime = STAT_FADE;
            FrameRegisterMessage(frameId, FRAME_MSG_TICK);
        } else {
            transitionTime = 0;
        }
        FrameInvalidateLayers(frameId, LAYER(4) | LAYER(5));
    }

    void DrawFrame(const FrameRect& r, std::vector<HGrModel>* built) {
        HGrModel model = nullptr;
        if (!FrameTestStyles(frameId, UI_CTL_PROGRESS_STAT_STYLE_WIDE_FRAME)) {
            const u32 dims[2] = {16, 16};
            FrameContentAddArtSlicedThirds(frameId, Grow(r, 2, 2, 2, 2),
                                           UiCtlArtName(UI_CTL_ART_PROGRESS_STAT_FRAME).name, dims, ART_OP,
                                           ART_TINTED, 6, &model);
        } else {
            u32 art = UI_CTL_ART_PROGRESS_STAT_FRAME_WIDE;
            // With r running from 10 to 110, the closed wide frame spans 3 to 117 and the one open
            // on the right 3 to 110. If both open styles are set, the right one wins.
            float left = 7, right = 7;
            if (FrameTestStyles(frameId, UI_CTL_PROGRESS_STAT_STYLE_OPEN_RIGHT)) {
                art = UI_CTL_ART_PROGRESS_STAT_FRAME_OPEN_RIGHT;
                right = 0;
            } else if (FrameTestStyles(frameId, UI_CTL_PROGRESS_STAT_STYLE_OPEN_LEFT)) {
                art = UI_CTL_ART_PROGRESS_STAT_FRAME_OPEN_LEFT;
                left = 0;
            }
            const u32 dims[2] = {32, 32};
            FrameContentAddArtSlicedThirds(frameId, Grow(r, left, 2, right, 2), UiCtlArtName(art).name, dims, ART_OP,
                                           ART_TINTED, 6, &model);
        }
        Keep(built, model);
    }

    void Draw(const CtlProgressDraw& d) {
        const u32 layers = d.draw.layers;
        Turn turn(d);
        const FrameRect& r = turn.rect;
        std::vector<HGrModel> built;
        if (layers & LAYER(4))
            AddFill(frameId, r, s_statFills.Get(fillSource), d.curr, d.max, 4, &built);
        if (layers & LAYER(5)) {
            // Closed before the cases below, so that neither a low cap nor a finished fade leaves
            // old transition models behind.
            CloseModels(&transitionModels);
            // A low cap leaves no room for the cross-fade.
            if (lowMax < d.max) {
                AddFill(frameId, r, s_statFills.Get(LOW_CAP_SOURCE), lowMax, d.max, 5, &built);
            } else if (transitionTime > 0) {
                // These go to the member list, not to the local one, because Tick changes their
                // alpha between draws.
                AddFill(frameId, r, s_statFills.Get(previousFillSource), d.curr, d.max, 5, &transitionModels);
                SetAlpha(transitionModels, TransitionAlpha());
            }
        }
        if (layers & LAYER(6))
            DrawFrame(r, &built);
        if (layers & LAYER(8)) {
            const bool always = FrameTestStyles(frameId, UI_CTL_PROGRESS_STAT_STYLE_TEXT) != 0;
            const bool text = d.text && (always || ShowsText(frameId, {0, 0, d.draw.width, d.draw.height}, turn.vertical));
            if (text) {
                // Text forced on by the style may run far past both ends of the bar; otherwise it
                // gets the bar's own rectangle.
                const FrameRect tr = always ? Grow(r, 5000, 0, 5000, 0) : r;
                // The room kept for the arrows never shrinks with a narrower text.
                maxTextWidth = std::max(maxTextWidth, AddText(frameId, d.text, tr, 0x10, 8, &built));
            }
            // Arrows come after the text because they need its measured width. Both sit on layer
            // 8, so a change of arrows redraws the text as well.
            if (arrows)
                AddArrows(frameId, 8, r, arrows, text ? maxTextWidth : 0, &built);
        }
        if ((layers & LAYER(9)) && marks) {
            // Indexed by the two mark bits: 1 gives A, 2 gives B and 3 the combined art. Entry 0
            // is not reached, since marks is not zero here and Own sets only those two bits.
            static const u32 MARK_ART[4] = {0, UI_CTL_ART_PROGRESS_STAT_MARK_A, UI_CTL_ART_PROGRESS_STAT_MARK_B,
                                            UI_CTL_ART_PROGRESS_STAT_MARK_AB};
            const u32 dims[2] = {16, 16};
            HGrModel model = nullptr;
            FrameContentAddArtSlicedThirds(frameId, Grow(r, 2, 2, 2, 2), UiCtlArtName(MARK_ART[marks & 3]).name, dims,
                                           ART_OP, ART_TINTED, 9, &model);
            Keep(&built, model);
        }
        // Runs after the models are built so that it overrides an alpha set earlier in this draw.
        if (FrameTestStyles(frameId, UI_CTL_PROGRESS_STAT_STYLE_FADED)) {
            SetAlpha(built, FADED_ALPHA);
            SetAlpha(transitionModels, FADED_ALPHA);
        }
        turn.Add(built);
        turn.Add(transitionModels);
        turn.Finish();
        CloseModels(&built);
    }

    void Tick(float elapsed) {
        if (transitionTime <= 0)
            return;
        transitionTime = std::max(0.0f, transitionTime - elapsed);
        // At 0 the layers need a redraw, in which Draw closes the old skin's models and adds no
        // new ones. Until then a change of alpha is enough.
        if (transitionTime == 0)
            FrameInvalidateLayers(frameId, LAYER(4) | LAYER(5));
        else
            SetAlpha(transitionModels, TransitionAlpha());
    }

    bool Own(u32 msgId, const void* msg) {
        const u32 value = CtlMsgValue(msg);
        switch (msgId) {
            case UI_CTL_PROGRESS_STAT_MSG_MARK_A:
            case UI_CTL_PROGRESS_STAT_MSG_MARK_B: {
                // Each message owns one bit and leaves the other alone: with marks at 3, sending 0
                // for mark A leaves 2.
                const u32 bit = msgId == UI_CTL_PROGRESS_STAT_MSG_MARK_A ? 1u : 2u;
                Change(&marks, value ? marks | bit : marks & ~bit, frameId, LAYER(9));
                return true;
            }
            case UI_CTL_PROGRESS_STAT_MSG_LOW_MAX:
                Change(&lowMax, value, frameId, LAYER(5));
                return true;
            case UI_CTL_PROGRESS_STAT_MSG_ARROWS:
                Change(&arrows, (i32)value, frameId, LAYER(8));
                return true;
            case UI_CTL_PROGRESS_STAT_MSG_SKIN:
                // The bound itself is allowed, as it is the start value and lets a sender go back
                // to no skin.
                ASSERTMSG(value <= UI_CTL_PROGRESS_STAT_SKINS, "skin <= UI_CTL_PROGRESS_STAT_SKINS");
                // Mask 0 because UpdateFillSource invalidates the layers itself; an unchanged skin
                // starts no fade.
                if (Change(&skin, value, frameId, 0))
                    UpdateFillSource();
                return true;
            case UI_CTL_PROGRESS_STAT_MSG_COLOR_ID:
                ASSERTMSG(value <= UI_CTL_PROGRESS_COLOR_IDS, "colorId <= COLOR_IDS");
                if (Change(&teamColorId, value, frameId, 0))
                    UpdateFillSource();
                return true;
            default:
                return false;
        }
    }
};

}  // namespace

int UiCtlProgressStatProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return BarProc<StatBar>(hdr, msg, out);
}
