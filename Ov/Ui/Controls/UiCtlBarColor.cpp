// The colour bar, a white fill and frame tinted by colours that fade in over
// 0.5 s, with a marker and arrows; and the flash bar, two flat rectangles
// whose fill flashes white and settles on a spring.
#include <algorithm>
#include <cmath>

#include "Ov/Ui/UiMath.h"
#include "UiCtlBarLocal.h"

namespace {

using namespace uictlbar;

// Runs two kinds of progress bar by handing a bar struct to the shared BarProc template. The
// colour bar builds models when one of its layers is redrawn and keeps the fill and border models
// afterwards, so that Tick and Own can tint them without a redraw. The flash bar makes its two
// models once in OnCreate; later OnPlace changes only their geometry and ApplyColors only their
// colours. The fill sources and the white rectangle are shared by the bars of a class: ClassInit
// must build them before a bar uses them, and ClassTerm releases them.
constexpr u32 COLOR_FILL_FLAGS = 0x19A;
constexpr u32 WHITE_FLAGS = 0x1A;
constexpr float FLASH_SMOOTH_TIME = 0.5f;

UiCtlProgressFillSource s_fill;
UiCtlProgressFillSource s_marker;
HGrModel s_whiteRectangle;

// A single material straight on its file.
void BuildSource(UiCtlProgressFillSource* src, u32 file, const char* name) {
    // A source may be built only while it is empty; building over a filled one would overwrite the
    // material handle and leave it unclosed.
    ASSERTMSG(!src->material, name);
    HGrTexture texture = GrTextureCreateFromFile(UiCtlArtName(file).name, FILL_FILE_FLAGS);
    const u32 ops[1] = {ART_OP};
    const u32 flags[1] = {COLOR_FILL_FLAGS};
    HGrMaterial material = GrMaterialCreate(1, &texture, ops, flags, nullptr, nullptr, MATERIAL_FLAGS, 0);
    // The texture is needed only to create the material, so its local handle is closed here; the
    // source keeps just the material, until ReleaseSource.
    HandleClose(texture);
    *src = {material, 0, 0, 1, 1, 16, 16, 6, 5};
}

// Resetting the struct after the close makes a second call harmless and lets BuildSource's
// assertion hold if the class is set up again.
void ReleaseSource(UiCtlProgressFillSource* src) {
    if (src->material)
        HandleClose(src->material);
    *src = {};
}

// The time field is the seconds left, counting down to 0. The visible colour is worked out from
// time, from and to on each request and is not stored.
struct ColorFade {
    float time = 0;
    u32 from = 0xFFFFFFFF, to = 0xFFFFFFFF;
    u32 Shown() const { return UiCtlProgressBlendColor(time, from, to); }
    // A new colour fades from the one shown now.
    void Set(u32 color) {
        // Shown() has to be read before the other two fields change. A colour that arrives with
        // 0.2 s left then starts from the mix on screen at that moment instead of jumping to the
        // old target.
        from = Shown();
        to = color;
        time = UI_CTL_PROGRESS_COLOR_FADE;
    }
};

struct ColorBar : BarBase {
    i32 arrows = 0;
    // Owned handles kept between draws for tinting. A redraw of their layer closes them and builds
    // new ones, and Release closes the last set.
    std::vector<HGrModel> borderModels;
    ColorFade border;
    std::vector<HGrModel> fillModels;
    ColorFade fill;

    static void ClassInit() {
        BuildSource(&s_fill, UI_CTL_ART_PROGRESS_COLOR_FILL, "!sm_fillBaseFillSource.material");
        BuildSource(&s_marker, UI_CTL_ART_PROGRESS_COLOR_MARKER, "!sm_fillMarkerFillSource.material");
        AddArrowReference();
    }
    static void ClassTerm() {
        ReleaseSource(&s_fill);
        ReleaseSource(&s_marker);
        DropArrowReference();
    }
    // The tick is registered for the bar's whole life, so a colour message only has to set a
    // fade's time for Tick to pick it up.
    void OnCreate() { FrameRegisterMessage(frameId, FRAME_MSG_TICK); }
    void Release() {
        CloseModels(&fillModels);
        CloseModels(&borderModels);
    }
    FrameRect Insets() const { return {2, 2, 2, 2}; }
    // Either of the two low bits redraws both the fill and the marker, since both are placed from
    // curr and max.
    void Changed(u32 parts) {
        if (parts & 3)
            FrameInvalidateLayers(frameId, LAYER(4) | LAYER(5));
    }

    void Draw(const CtlProgressDraw& d) {
        const u32 layers = d.draw.layers;
        Turn turn(d);
        const FrameRect& r = turn.rect;
        std::vector<HGrModel> built;
        if (layers & LAYER(4)) {
            // The handles of the previous draw are released before the list is filled again. The
            // new models then take the colour of a fade still in progress, so a redraw does not
            // restart it.
            CloseModels(&fillModels);
            AddFill(frameId, r, &s_fill, d.curr, d.max, 4, &fillModels);
            SetColor(fillModels, fill.Shown());
            turn.Add(fillModels);
        }
        // The marker is not tinted, so its models go to the local list and are not needed after
        // this draw.
        if (layers & LAYER(5))
            AddFill(frameId, r, &s_marker, d.curr, d.max, 5, &built);
        if ((layers & LAYER(6)) && arrows)
            AddArrows(frameId, 6, r, arrows, 0, &built);
        if (layers & LAYER(8)) {
            CloseModels(&borderModels);
            const u32 dims[2] = {16, 16};
            HGrModel model = nullptr;
            FrameContentAddArtSlicedThirds(frameId, Grow(r, 3, 3, 3, 3),
                                           UiCtlArtName(UI_CTL_ART_PROGRESS_COLOR_BORDER).name, dims, ART_OP,
                                           ART_TINTED, 8, &model);
            Keep(&borderModels, model);
            SetColor(borderModels, border.Shown());
            turn.Add(borderModels);
        }
        turn.Add(built);
        turn.Finish();
        // Only the local list is closed here; fillModels and borderModels must stay open for Tick
        // and Own.
        CloseModels(&built);
    }

    // Moves both fades on by tinting the kept models, with no layer invalidated. A fade at 0 is
    // skipped.
    void Tick(float elapsed) {
        for (auto [fade, models] : {std::pair{&border, &borderModels}, std::pair{&fill, &fillModels}}) {
            if (fade->time <= 0)
                continue;
            // With 0.1 s left and 0.25 s elapsed the time becomes 0, not negative, and the colour
            // for time 0 is still applied once before the check above starts to skip this fade.
            fade->time = std::max(0.0f, fade->time - elapsed);
            SetColor(*models, fade->Shown());
        }
    }

    bool Own(u32 msgId, const void* msg) {
        switch (msgId) {
            case UI_CTL_PROGRESS_COLOR_MSG_BORDER:
                ASSERTMSG(msg, "borderColor");
                border.Set(*(const u32*)msg);
                // Models already on screen take the fade's first colour at once; if nothing has
                // been drawn yet, Draw applies it later.
                SetColor(borderModels, border.Shown());
                return true;
            case UI_CTL_PROGRESS_COLOR_MSG_FILL:
                ASSERTMSG(msg, "fillColor");
                fill.Set(*(const u32*)msg);
                SetColor(fillModels, fill.Shown());
                return true;
            case UI_CTL_PROGRESS_COLOR_MSG_ARROWS:
                // The message value is unsigned and is read as signed here, so 0xFFFFFFFF means
                // -1.
                Change(&arrows, (i32)CtlMsgValue(msg), frameId, LAYER(6));
                return true;
            default:
                return false;
        }
    }
};

struct FlashBar : BarBase {
    // Everything after the smoothing time starts at 0. A flash sets only the value to 1, which
    // leaves 0 as the rest point that MathSmoothDamp returns to.
    SmoothValue flash = {FLASH_SMOOTH_TIME, 0, 0, 0};
    float opacity = 1;
    HGrModel background = nullptr;
    HGrModel foreground = nullptr;
    u32 color = 0xFFFFFFFF;

    static void ClassInit() {
        ASSERTMSG(!s_whiteRectangle, "!sm_whiteRectangleModel");
        const u32 white = 0xFFFFFFFF;
        HGrTexture texture = GrTextureCreateColor(&white);
        const u32 ops[1] = {ART_OP};
        const u32 flags[1] = {WHITE_FLAGS};
        HGrMaterial material = GrMaterialCreate(1, &texture, ops, flags, nullptr, nullptr, MATERIAL_FLAGS, 0);
        HGrGeoset geoset = QuadGeoset({0, 0, 1, 1});
        s_whiteRectangle = UiModel(geoset, material);
        // QuadGeoset can give back no geometry, so the handle is tested before it is closed, as in
        // OnPlace.
        if (geoset)
            HandleClose(geoset);
        HandleClose(material);
        HandleClose(texture);
    }
    static void ClassTerm() {
        ASSERTMSG(s_whiteRectangle, "sm_whiteRectangleModel");
        HandleClose(s_whiteRectangle);
        s_whiteRectangle = nullptr;
    }
    void OnCreate() {
        // Each bar needs duplicates of its own because geometry and colour are set per bar;
        // changing the shared model would affect the other bars. They must exist before
        // ApplyColors and OnPlace run below.
        background = GrModelDuplicate(s_whiteRectangle);
        foreground = GrModelDuplicate(s_whiteRectangle);
        FrameSetOpacityNotify(frameId, true);
        ApplyColors();
        OnPlace();
    }
    void Release() {
        ASSERTMSG(background, "m_backgroundModel");
        ASSERTMSG(foreground, "m_foregroundModel");
        HandleClose(background);
        HandleClose(foreground);
    }
    FrameRect Insets() const { return {0, 0, 0, 0}; }
    // Three pixels leave a fill one pixel high, because OnPlace insets it by one pixel at the top
    // and bottom.
    float MeasureHeight() const { return 3 * FrameGetPixelSize(); }
    void OnOpacity(float value) {
        // The layer mask is 0 because new colours are set straight on the models; Change serves
        // only to tell whether the value differs.
        if (Change(&opacity, value, frameId, 0))
            ApplyColors();
    }
    void Changed(u32 parts) {
        if (parts & 3)
            OnPlace();
    }

    // Opacity, flash value and tint together give both colours, so code that changes one of the
    // three has to call this afterwards.
    void ApplyColors() {
        u32 back = 0, fore = 0;
        UiCtlProgressFlashColors(opacity, flash.value, color, &back, &fore);
        GrModelSetColor(background, &back);
        GrModelSetColor(foreground, &fore);
    }

    // The background over the frame, the fill one pixel inside it, whole pixels wide.
    void OnPlace() {
        const FrameRect fr = FrameGetFrameRect(frameId);
        const FramePoint size = FrameRoundToPixel({fr.right - fr.left, fr.top - fr.bottom});
        const float p = FrameGetPixelSize();
        const u32 curr = CtlQueryMsg<CTL_PROGRESS_MSG_GET_CURR>(frameId);
        const u32 max = CtlQueryMsg<CTL_PROGRESS_MSG_GET_MAX>(frameId);
        // A max of 0 counts as empty instead of dividing by zero, and a curr above max is held at
        // a full bar.
        const float f = max ? std::min(1.0f, (float)curr / (float)max) : 0.0f;
        // With a width of 102, a pixel size of 1 and 30 of 120, the fill is (102 - 2) * 0.25 = 25
        // pixels, from x = 1 to 26. The lower bound keeps the width above zero for an empty bar or
        // one narrower than its border.
        const float n = std::max(0.001f, std::round((size.x - 2 * p) * f / p));
        const FrameRect rects[2] = {{0, 0, size.x, size.y}, {p, p, p + n * p, size.y - p}};
        const HGrModel models[2] = {background, foreground};
        for (u32 i = 0; i < 2; ++i) {
            HGrGeoset geoset = QuadGeoset(rects[i]);
            // Without new geometry the model keeps what it had.
            if (!geoset)
                continue;
            GrModelSetGeoset(models[i], 0, geoset);
            HandleClose(geoset);
        }
        FrameInvalidateLayers(frameId, LAYER(0) | LAYER(1));
    }

    void Draw(const CtlProgressDraw& d) {
        if (d.draw.layers & LAYER(0))
            FrameContentAddModels(frameId, 1, &background, 0);
        if (d.draw.layers & LAYER(1))
            FrameContentAddModels(frameId, 1, &foreground, 1);
    }

    void Tick(float elapsed) {
        MathSmoothDamp(&flash, elapsed);
        ApplyColors();
    }

    bool Own(u32 msgId, const void* msg) {
        switch (msgId) {
            case UI_CTL_PROGRESS_FLASH_MSG_FLASH:
                // A new flash starts again from 1 even while the last one is settling. The tick is
                // registered here and not in OnCreate, so a bar that has not flashed does not ask
                // for ticks.
                flash.value = 1;
                FrameRegisterMessage(frameId, FRAME_MSG_TICK);
                ApplyColors();
                return true;
            case UI_CTL_PROGRESS_FLASH_MSG_COLOR:
                ASSERTMSG(msg, "color");
                if (*(const u32*)msg != color) {
                    color = *(const u32*)msg;
                    ApplyColors();
                }
                return true;
            default:
                return false;
        }
    }
};

}  // namespace

int UiCtlProgressColorProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return BarProc<ColorBar>(hdr, msg, out);
}

int UiCtlProgressFlashProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return BarProc<FlashBar>(hdr, msg, out);
}
