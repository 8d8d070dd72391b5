// The action bar: four skins with a 0.3 s cross-fade, two flashes of 1.2 s,
// a frame and the text, all at the frame's own opacity.
#include <algorithm>

#include "UiCtlBarLocal.h"

namespace {

using namespace uictlbar;

constexpr float ACTION_FADE = 0.3f;
// The number of skins doubles as the value for no skin, one past the last valid index.
constexpr u32 ACTION_NONE = UI_CTL_PROGRESS_ACTION_SKINS;
constexpr u32 FLASH_IDLE = 2;

// One table for all action bars, built in ClassInit and released in ClassTerm.
FillTable s_actionFills;

// Messages change the state and invalidate layers, Draw rebuilds the models of those layers, and
// Tick moves the fades on by setting alpha on models that already exist. Layer 4 holds the fill, 5
// the previous fill during a fade, 6 the text, 8 the frame and 9 the flash.
struct ActionBar : BarBase {
    std::vector<HGrModel> layerModels[FRAME_CONTENT_LAYERS];
    float opacity = 1;
    float transitionTime = 0;
    u32 previousFillSource = ACTION_NONE;
    // Kept apart from layerModels because its alpha also follows the fade.
    std::vector<HGrModel> transitionModels;
    u32 fillSource = ACTION_NONE;
    float flashTime = 0;
    HGrModel flashModel = nullptr;
    float flashIntensity = 0;
    u32 flashState = FLASH_IDLE;  // 0 flash A, 1 flash B
    u32 skin = ACTION_NONE;

    static void ClassInit() {
        u32 files[ACTION_NONE];
        for (u32 i = 0; i < ACTION_NONE; ++i)
            files[i] = UI_CTL_ART_PROGRESS_ACTION_FILL + i;
        // Cells are 256 wide, with the edge band between columns 180 and 186.
        BuildFillTable(&s_actionFills, files, ACTION_NONE, 256, 180, 186);
    }
    static void ClassTerm() { ReleaseFillTable(&s_actionFills); }
    void OnCreate() { FrameSetOpacityNotify(frameId, true); }
    void Release() {
        for (auto& models : layerModels)
            CloseModels(&models);
        CloseModels(&transitionModels);
        if (flashModel)
            HandleClose(flashModel);
    }
    FrameRect Insets() const { return {4, 2, 4, 2}; }
    void OnOpacity(float value) {
        if (Change(&opacity, value, frameId, 0))
            ApplyAlpha();
    }
    // Either of the two low bits redraws both fills, since they show the same value; bit 4 redraws
    // the text.
    void Changed(u32 parts) {
        FrameInvalidateLayers(frameId, ((parts & 3) ? LAYER(4) | LAYER(5) : 0) | ((parts & 4) ? LAYER(6) : 0));
    }

    void ApplyAlpha() {
        for (u32 layer : {4u, 6u, 8u})
            SetAlpha(layerModels[layer], Alpha(opacity));
        // The old fill fades out while the new one stays at the bar's opacity: with 0.15 s left
        // the old one is at half. Once the time is 0 its alpha is 0 too.
        SetAlpha(transitionModels, Alpha(opacity * (1 - UiCtlProgressFadeFactor(transitionTime, ACTION_FADE))));
        if (flashModel)
            GrModelSetAlpha(flashModel, Alpha(opacity * flashIntensity));
    }

    void Draw(const CtlProgressDraw& d) {
        const u32 layers = d.draw.layers;
        // The old handles go before the layers are rebuilt, or they would pile up with each draw.
        for (u32 layer = 0; layer < FRAME_CONTENT_LAYERS; ++layer)
            if (layers & LAYER(layer))
                CloseModels(&layerModels[layer]);
        Turn turn(d);
        const FrameRect& r = turn.rect;
        if (layers & LAYER(4))
            AddFill(frameId, r, s_actionFills.Get(fillSource), d.curr, d.max, 4, &layerModels[4]);
        if (layers & LAYER(5)) {
            CloseModels(&transitionModels);
            if (transitionTime > 0)
                AddFill(frameId, r, s_actionFills.Get(previousFillSource), d.curr, d.max, 5, &transitionModels);
            turn.Add(transitionModels);
        }
        if ((layers & LAYER(6)) && d.text && ShowsText(frameId, {0, 0, d.draw.width, d.draw.height}, turn.vertical))
            AddText(frameId, d.text, r, 0x40, 6, &layerModels[6]);
        // A bar of 200 by 20 gets a frame from -3, -3 to 204, 22. The flash uses the same
        // rectangle.
        const FrameRect framed = Grow(r, 3, 3, 4, 2);
        const float borders[4] = {16, 16, 16, 16};
        const u32 dims[2] = {32, 32};
        if (layers & LAYER(8)) {
            HGrModel model = nullptr;
            FrameContentAddArtSliced(frameId, framed, borders, UiCtlArtName(UI_CTL_ART_PROGRESS_ACTION_FRAME).name,
                                     dims, ART_OP, ART_TINTED, 8, &model);
            Keep(&layerModels[8], model);
        }
        if (layers & LAYER(9)) {
            if (flashModel)
                HandleClose(flashModel);
            flashModel = nullptr;
            if (flashState != FLASH_IDLE) {
                const u32 art = flashState == 0 ? UI_CTL_ART_PROGRESS_ACTION_FLASH_A : UI_CTL_ART_PROGRESS_ACTION_FLASH_B;
                FrameContentAddArtSliced(frameId, framed, borders, UiCtlArtName(art).name, dims, GR_TEXOP_ADD_ALPHA,
                                         ART_TINTED, 9, &flashModel);
                // Listed only to be turned; flashModel remains the one owner of the handle.
                Keep(&turn.built, flashModel);
            }
        }
        // Only layers rebuilt in this call are added. Models of the others were turned when they
        // were built, and a second turn would spoil them.
        for (u32 layer : {4u, 6u, 8u})
            if (layers & LAYER(layer))
                turn.Add(layerModels[layer]);
        turn.Finish();
        // Freshly built models need their alpha now, not at the next tick.
        ApplyAlpha();
    }

    void Tick(float elapsed) {
        if (flashState != FLASH_IDLE) {
            flashTime += elapsed;
            const float intensity = UiCtlProgressFlashIntensity(flashTime);
            // A negative intensity marks the end. With the state idle, redrawing layer 9 closes
            // the flash model and builds no new one.
            if (intensity < 0) {
                flashState = FLASH_IDLE;
                flashIntensity = 0;
                FrameInvalidateLayers(frameId, LAYER(9));
            } else {
                flashIntensity = intensity;
            }
        }
        if (transitionTime > 0) {
            // Stopping at exactly 0 makes the test below hold once, and that redraw drops the old
            // fill.
            transitionTime = std::max(0.0f, transitionTime - elapsed);
            if (transitionTime == 0)
                FrameInvalidateLayers(frameId, LAYER(4) | LAYER(5));
        }
        ApplyAlpha();
    }

    bool Own(u32 msgId, const void* msg) {
        switch (msgId) {
            case UI_CTL_PROGRESS_ACTION_MSG_FLASH_A:
            case UI_CTL_PROGRESS_ACTION_MSG_FLASH_B:
                // A flash always starts over.
                flashState = msgId == UI_CTL_PROGRESS_ACTION_MSG_FLASH_A ? 0 : 1;
                flashTime = 0;
                // The flash starts invisible and rises with the ticks.
                flashIntensity = 0;
                FrameRegisterMessage(frameId, FRAME_MSG_TICK);
                FrameInvalidateLayers(frameId, LAYER(9));
                return true;
            case UI_CTL_PROGRESS_ACTION_MSG_SKIN: {
                const u32 next = CtlMsgValue(msg);
                ASSERTMSG(next <= UI_CTL_PROGRESS_ACTION_SKINS, "skin <= UI_CTL_PROGRESS_ACTION_SKINS");
                // Setting the current skin again is handled but does not restart the fade.
                if (!Change(&skin, next, frameId, 0))
                    return true;
                // Must be saved before fillSource is overwritten. A change during a fade starts
                // from the newer skin, and the oldest one is dropped.
                previousFillSource = fillSource;
                fillSource = next;
                // Only a change between two real skins fades; to or from none it switches at once.
                if (previousFillSource < ACTION_NONE && next < ACTION_NONE) {
                    transitionTime = ACTION_FADE;
                    FrameRegisterMessage(frameId, FRAME_MSG_TICK);
                } else {
                    transitionTime = 0;
                }
                FrameInvalidateLayers(frameId, LAYER(4) | LAYER(5));
                return true;
            }
            default:
                return false;
        }
    }
};

}  // namespace

int UiCtlProgressActionProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return BarProc<ActionBar>(hdr, msg, out);
}
