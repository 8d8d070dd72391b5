// Character creation's look pages: the doll cells' frame, the banner behind
// a choice grid's label, the height slider's track with its scale, the band
// down the body page and the slider's marker, in the skin's dark panels and
// amber accents.
#include "Ov/Ui/Game/CharCreate/UiCharCreate.h"
#include "Ov/Ui/Game/Doll/GmDoll.h"
#include "Tools/CtlGallery/Skin.h"
#include "Tools/UiData/UiDataPaint.h"

namespace {

using namespace uidata;
using SkinPaint::Mix;
using SkinPaint::RoundRect;

Inside Between(const Inside& outer, const Inside& inner) {
    return [=](float x, float y) { return outer(x, y) && !inner(x, y); };
}

// A portrait cell: a dark well lit from above, a bevelled rim with a thin
// gilded line inside it.
UiDataPicture DollFrame() {
    UiDataPicture p = Blank(64, 64);
    Canvas c(&p, 0, 0, 64, 64);
    c.Fill(SKIN_COLOR_OUTLINE, RoundRect(0, 0, 64, 64, 7));
    c.FillGradient(SKIN_COLOR_PANEL_EDGE, SKIN_COLOR_PANEL, RoundRect(1, 1, 63, 63, 6));
    c.FillGradient(0xFF283040, SKIN_COLOR_WELL, RoundRect(5, 5, 59, 59, 4));
    c.Fill(GOLD_DARK, Between(RoundRect(5, 5, 59, 59, 4), RoundRect(6, 6, 58, 58, 3.5f)));
    c.Fill(0x30FFFFFF, Stroke(8, 1.5f, 56, 1.5f, 1));
    return p;
}

// A pennant-like banner filling the art: dark cloth with a gilded rim, a
// notch cut into its right end, lit along its top.
UiDataPicture LabelBanner() {
    UiDataPicture p = Blank(256, 64);
    Canvas c(&p, 0, 0, 256, 64);
    const std::vector<std::pair<float, float>> shape = {{1, 2}, {255, 2}, {230, 32}, {255, 62}, {1, 62}};
    c.Fill(GOLD_DARK, Polygon(shape));
    c.FillGradient(Mix(SKIN_COLOR_SELECTION, 0xFF000000, 0.1f), Mix(SKIN_COLOR_PANEL, 0xFF000000, 0.35f),
                   Polygon(shape, -4));
    c.Fill(Mix(GOLD, 0xFFFFFFFF, 0.3f) & 0x90FFFFFF, Stroke(8, 7, 236, 7, 1.5f));
    c.Fill(0x60000000, Stroke(8, 58, 236, 58, 2));
    return p;
}

// The slider's track: a sunken groove along the left part, and at the right
// the scale, a column of ticks growing from short to tall.
UiDataPicture SliderTrack() {
    UiDataPicture p = Blank(512, 64);
    Canvas c(&p, 0, 0, 512, 64);
    c.Fill(SKIN_COLOR_OUTLINE, RoundRect(0, 22, 425, 42, 10));
    c.FillGradient(SKIN_COLOR_WELL, SKIN_COLOR_WELL_EDGE, RoundRect(2, 24, 423, 40, 8));
    c.Fill(Mix(SKIN_COLOR_ACCENT, 0xFF000000, 0.4f), Stroke(10, 32, 415, 32, 3));
    c.Fill(0x40FFFFFF, Stroke(12, 25.5f, 413, 25.5f, 1));
    for (u32 i = 0; i < 8; ++i) {
        const float x = 432 + 10 * (float)i, h = 8 + 5 * (float)i;
        c.Fill(0x90000000, Stroke(x + 1, 57, x + 1, 57 - h, 3));
        c.FillGradient(SKIN_COLOR_ACCENT_LIGHT, SKIN_COLOR_ACCENT_DARK, Stroke(x, 56, x, 56 - h, 3));
    }
    return p;
}

// A soft dark band that fades out towards its left and right edges.
UiDataPicture BodyBand() {
    UiDataPicture p = Blank(128, 128);
    for (u32 y = 0; y < 128; ++y) {
        for (u32 x = 0; x < 128; ++x) {
            const float t = std::fabs((float)x - 63.5f) / 64;
            const u32 alpha = (u32)(150 * (1 - t * t));
            p.pixels[(size_t)y * 128 + x] = alpha << 24 | (Mix(SKIN_COLOR_PANEL, SKIN_COLOR_SCREEN, (float)y / 127) &
                                                           0xFFFFFF);
        }
    }
    return p;
}

// The marker beside the scale: a thin amber bracket, its ends turned in.
UiDataPicture SliderMarker() {
    UiDataPicture p = Blank(32, 32);
    Canvas c(&p, 0, 0, 32, 32);
    c.Fill(0x80000000, Stroke(17, 2, 17, 30, 3));
    c.FillGradient(SKIN_COLOR_ACCENT_LIGHT, SKIN_COLOR_ACCENT_DARK, Stroke(16, 1.5f, 16, 30.5f, 2));
    c.Fill(GOLD, Stroke(8, 1.5f, 16, 1.5f, 2));
    c.Fill(GOLD, Stroke(8, 30.5f, 16, 30.5f, 2));
    return p;
}

}  // namespace

const UiDataArt* UiDataCrLookArt(u32* count) {
    static const UiDataArt ART[] = {
        {GM_ART_DOLL_FRAME, "doll cell frame", DollFrame},
        {CR_ART_LABEL_BANNER, "creation label banner", LabelBanner},
        {CR_ART_SLIDER_TRACK, "height slider track", SliderTrack},
        {CR_ART_BODY_BAND, "body page band", BodyBand},
        {CR_ART_SLIDER_MARKER, "height slider marker", SliderMarker},
    };
    *count = (u32)std::size(ART);
    return ART;
}
