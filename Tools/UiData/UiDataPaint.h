// Painting the UI data's art: a canvas over one cell of a picture and the
// shapes the pictures are built of, on the skin's painting
// (Tools/CtlGallery/SkinPaint.h).
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Tools/CtlGallery/SkinPaint.h"
#include "Tools/UiData/UiData.h"

namespace uidata {

using Inside = std::function<bool(float x, float y)>;

// Paints into one cell of a picture.
class Canvas : public SkinPaint::Area {
public:
    Canvas(UiDataPicture* picture, u32 x0, u32 y0, u32 width, u32 height)
        : Area(picture->pixels.data() + (size_t)y0 * picture->width + x0, picture->width, width, height) {}
    void FillGradient(u32 top, u32 bottom, const Inside& inside) { Area::FillGradient({top, bottom}, inside); }
};

constexpr float TURN = 6.2831853f;
constexpr float PI = 3.14159265f;

// Colours that several sheets share: the dialogs' slate body, gilt, the
// blue steel of the card frames, and the metal and wood of equipment.
constexpr u32 BODY_TOP = 0xFF2A303C, BODY_BOTTOM = 0xFF222731;
constexpr u32 GOLD = 0xFFE8C25A, GOLD_DARK = 0xFF7A5A18;
constexpr u32 CARD_STEEL_LIGHT = 0xFF7C8AA6, CARD_STEEL_DARK = 0xFF2E3545;
constexpr u32 STEEL_LIGHT = 0xFFE4E8EE, STEEL_DARK = 0xFF7A8494;
constexpr u32 WOOD_LIGHT = 0xFFB07A44, WOOD_DARK = 0xFF5A3818;

// 0 below edge0, 1 above edge1, eased in between.
inline float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

inline UiDataPicture Blank(u32 width, u32 height) {
    UiDataPicture p;
    p.width = width;
    p.height = height;
    p.pixels.assign((size_t)width * height, 0);
    return p;
}

// A picture painted as one cell.
inline UiDataPicture Paint(u32 width, u32 height, const std::function<void(Canvas*)>& paint) {
    UiDataPicture p = Blank(width, height);
    Canvas c(&p, 0, 0, width, height);
    paint(&c);
    return p;
}

inline Inside Stroke(float ax, float ay, float bx, float by, float width) {
    return [=](float x, float y) { return SkinPaint::SegmentDistance(x, y, ax, ay, bx, by) <= width / 2; };
}

// A closed polygon, grown (grow > 0) or shrunk (grow < 0) by a distance.
inline Inside Polygon(std::vector<std::pair<float, float>> points, float grow = 0) {
    return [points = std::move(points), grow](float x, float y) {
        bool in = false;
        float nearest = 1e9f;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                in = !in;
            nearest = std::min(nearest, SkinPaint::SegmentDistance(x, y, xi, yi, xj, yj));
        }
        return grow >= 0 ? in || nearest <= grow : in && nearest >= -grow;
    };
}

inline Inside Ring(float cx, float cy, float r, float width) {
    return [=](float x, float y) {
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        return std::fabs(d - r) <= width / 2;
    };
}

inline Inside Union(Inside a, Inside b) {
    return [=](float x, float y) { return a(x, y) || b(x, y); };
}

// The outline of a rectangle, width thick, centred on its edges.
inline Inside Frame(float x0, float y0, float x1, float y1, float width) {
    return Union(Union(Stroke(x0, y0, x1, y0, width), Stroke(x1, y0, x1, y1, width)),
                 Union(Stroke(x1, y1, x0, y1, width), Stroke(x0, y1, x0, y0, width)));
}

// Paints each cell of a sheet of count cells, row after row.
inline UiDataPicture Sheet(u32 width, u32 height, u32 cellW, u32 cellH, u32 count,
                           const std::function<void(Canvas*, u32)>& paint) {
    UiDataPicture p = Blank(width, height);
    const u32 perRow = width / cellW;
    for (u32 i = 0; i < count; ++i) {
        Canvas c(&p, (i % perRow) * cellW, (i / perRow) * cellH, cellW, cellH);
        paint(&c, i);
    }
    return p;
}

inline Inside Outside(Inside shape) {
    return [shape](float x, float y) { return !shape(x, y); };
}

inline Inside Both(Inside a, Inside b) {
    return [a, b](float x, float y) { return a(x, y) && b(x, y); };
}

}  // namespace uidata

// A picture of the controls' art and how it is painted.
struct UiDataArt {
    u32 fileId;
    const char* name;
    UiDataPicture (*paint)();
};
const UiDataArt* UiDataCtlArt(u32* count);
// The shared art and the engine controls' skins.
const UiDataArt* UiDataSkinArt(u32* count);
// The bars' art and the loading screen's band.
const UiDataArt* UiDataBarArt(u32* count);
// The skill cards' stat icons, glows and capture rings.
const UiDataArt* UiDataSkillCardArt(u32* count);
// The login screen's logos and rating notice.
const UiDataArt* UiDataLoginArt(u32* count);
// Map pictures and the tabards' cloth.
const UiDataArt* UiDataMapArt(u32* count);
// The streaks' ribbons and the agents' blob shadow.
const UiDataArt* UiDataStreakArt(u32* count);
// The health bar and the target pointer drawn over characters.
const UiDataArt* UiDataAgentArt(u32* count);
// The selection rings and the footprints' atlases laid on the ground.
const UiDataArt* UiDataGroundArt(u32* count);
// The skill images' frames, marks and glows, and the demo skills' icons.
const UiDataArt* UiDataSkillArt(u32* count);
// The item slots' grounds, rims, key caps, digits and marks, and the colour swatches.
const UiDataArt* UiDataItemArt(u32* count);
// The character selection screen's panel behind the selected character and
// the plate behind the cards.
const UiDataArt* UiDataSelectArt(u32* count);
// The card scenes' frame, glow, blank card, areas and character kinds.
const UiDataArt* UiDataCardArt(u32* count);
// The store offer's pictures beside the character cards.
const UiDataArt* UiDataNameArt(u32* count);
// Character creation's step strip: the step marks and the current step's band.
const UiDataArt* UiDataCreateArt(u32* count);
// Character creation's campaign, profession and sex cards, the campaigns'
// advertisements and the camera help.
const UiDataArt* UiDataCrCardArt(u32* count);
// Character creation's download icons, one per kind of equipment.
const UiDataArt* UiDataCrDollArt(u32* count);
// Character creation's look pages: doll cells, label banners, the height slider.
const UiDataArt* UiDataCrLookArt(u32* count);
// Loading picture index (0 the default) of LD_PICTURE_FILE_IDS, 1024 x 512.
UiDataPicture UiDataLoadingPicture(u32 index);
// Appends the glyph files of the font table; false with the reason when a
// face cannot be read or rendered.
bool UiDataAddFonts(std::vector<UiDataFile>* files, std::string* error);
