// What the game's bars share: the fill strip and its fill sources, the fades,
// the flash, the rate arrows and the models they are drawn with.
#include <algorithm>
#include <cmath>

#include "Engine/Gr/GrScene.h"
#include "Ov/Const/Const.h"
#include "UiCtlBarLocal.h"
#include "UiCtlLocal.h"

namespace uictlbar {

namespace {

constexpr u32 TEAM_FILE_FLAGS = 0x70;  // modifiable: recoloured per team
constexpr u32 FALLBACK_FILL = 0xFFFF00FF;
constexpr u32 FALLBACK_REST = 0xFF800080;
constexpr u32 TEXT_LAYOUT = FRAME_TEXT_CENTER | FRAME_TEXT_VCENTER | FRAME_TEXT_SINGLE_LINE;
constexpr float MIN_TEXT_HEIGHT = 0.7f;  // of the font height
constexpr u32 RENDER_LAYER_UI = 6;       // where the frame system's own models draw
constexpr u32 TEAM_FIRST = 10;           // the first team fill source

// Shared by all users of the arrows. The list lives from the first AddArrowReference to the last
// DropArrowReference.
HFrameImageList s_rateArrows;
u32 s_rateArrowRefs;

}  // namespace

// The clamp comes first because the cast to u8 would wrap anything above 255. 0.5 gives 127.5,
// which rounds to 128.
u8 Alpha(float a) {
    return (u8)std::lround(std::clamp(a, 0.0f, 1.0f) * 255);
}

// Positive amounts move each side outward. Top is the larger y here, so it grows by adding and
// bottom by subtracting.
FrameRect Grow(const FrameRect& r, float left, float bottom, float right, float top) {
    return {r.left - left, r.bottom - bottom, r.right + right, r.top + top};
}

// Closes the handles the list owns and empties it, so a second call does nothing.
void CloseModels(std::vector<HGrModel>* models) {
    for (HGrModel model : *models)
        if (model)
            HandleClose(model);
    models->clear();
}

// Works in two passes: the first loads every file into one image list, the second asks the list
// for the material and the texture rectangle of each image. All sources of a table share the same
// cell size and edge columns. The table must have been released, or never built, before.
void BuildFillTable(FillTable* table, const u32* files, u32 count, u32 cellWidth, u32 edgeLeft, u32 edgeRight) {
    ASSERTMSG(!table->list, "!ptr->material");
    const u32 cell[2] = {cellWidth, 16};
    table->list = FrameImageListCreate(GR_FORMAT_ARGB8888, ART_OP, LIST_FLAGS, cell);
    const u32 origin[2] = {0, 0};
    for (u32 i = 0; i < count; ++i) {
        const u32 index = FrameImageListAllocIndex(table->list);
        // The second pass looks images up by i, and the table is indexed the same way, so the list
        // has to hand out its indices in file order from 0.
        ASSERTMSG(index == i, "imageIndexToFillSourceIndexLut.Count() == imageIndex");
        const bool teamBase = files[i] == UI_CTL_ART_PROGRESS_STAT_TEAM;
        HGrTexture texture = GrTextureCreateFromFile(UiCtlArtName(files[i]).name, teamBase ? TEAM_FILE_FLAGS
                                                                                             : FILL_FILE_FLAGS);
        // Each team source gets its own tinted duplicate, and the untinted texture is closed at
        // once. Index 10 takes colour 7, 11 takes colour 1, 12 takes colour 2. The team file may
        // only be listed from TEAM_FIRST on, because i - TEAM_FIRST is unsigned and would wrap
        // below it.
        if (teamBase) {
            // The first team source wears team colour 7.
            const ColorShift& s = *ConstColorGetTeamColorShift(i == TEAM_FIRST ? 7 : i - TEAM_FIRST);
            HGrTexture copy = GrTextureDuplicate(texture);
            GrTextureAdjustColor(copy, s.brightness, s.amount, s.hue, s.saturation, s.value);
            HandleClose(texture);
            texture = copy;
        }
        FrameImageListSetImage(table->list, index, texture, origin, 0, 0);
        HandleClose(texture);
    }
    table->sources.resize(count);
    for (u32 i = 0; i < count; ++i) {
        FramePoint dims = {}, pos = {};
        UiCtlProgressFillSource& src = table->sources[i];
        src.material = FrameImageListGetImage(table->list, i, &dims, &pos);
        // The image's position and size become the u and v limits that UiCtlProgressFillSpans and
        // AddFill sample between.
        src.uMin = pos.x;
        src.vMin = pos.y;
        src.uMax = pos.x + dims.x;
        src.vMax = pos.y + dims.y;
        src.cellWidth = cellWidth;
        src.cellHeight = 16;
        src.edgeLeft = edgeLeft;
        src.edgeRight = edgeRight;
    }
}

// Gives back the material handles, then the list. Setting the list to null is what lets
// BuildFillTable pass its assertion on a later build.
void ReleaseFillTable(FillTable* table) {
    for (UiCtlProgressFillSource& src : table->sources)
        if (src.material)
            HandleClose(src.material);
    table->sources.clear();
    if (table->list)
        HandleClose(table->list);
    table->list = nullptr;
}

void AddArrowReference() {
    // The old count is tested, so only the step from 0 to 1 loads the art. It holds two images of
    // 10 by 16: index 0 for negative rates, index 1 for positive ones.
    if (!s_rateArrowRefs++) {
        ASSERTMSG(!s_rateArrows, "!sm_rateArrowImageList");
        const u32 cell[2] = {10, 16};
        const u32 art[2] = {32, 16};
        s_rateArrows = FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, ART_OP, LIST_FLAGS, cell, art,
                                                   UiCtlArtName(UI_CTL_ART_PROGRESS_RATE_ARROWS).name, 2);
    }
}

void DropArrowReference() {
    ASSERTMSG(s_rateArrowRefs, "sm_referenceCount");
    // The new count is tested, so the list goes with the last user. Each drop needs an earlier
    // add, since the unsigned count would wrap below 0.
    if (!--s_rateArrowRefs) {
        if (s_rateArrows)
            HandleClose(s_rateArrows);
        s_rateArrows = nullptr;
    }
}

// The vertices run top left, bottom left, top right, bottom right, with v 0 at the top edge. The
// two triangles share the diagonal from top left to bottom right.
HGrGeoset QuadGeoset(const FrameRect& r) {
    const float v[4][5] = {{r.left, r.top, 0, 0, 0},
                           {r.left, r.bottom, 0, 0, 1},
                           {r.right, r.top, 0, 1, 0},
                           {r.right, r.bottom, 0, 1, 1}};
    static const u16 INDICES[6] = {0, 2, 3, 0, 3, 1};
    return GrGeosetCreate(4, GR_FVF_XYZ_TEX1, v, 6, INDICES, 0);
}

// The caller owns the returned model, or gets null if creation fails. The geoset handle stays the
// caller's to close.
HGrModel UiModel(HGrGeoset geoset, HGrMaterial material) {
    HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
    if (!model)
        return nullptr;
    GrModelSetLayer(model, RENDER_LAYER_UI);
    // The vertices are already in frame coordinates, so the world transform is reset before the
    // model's transform is set.
    GrTransIdentity(GR_TRANS_WORLD);
    GrModelSetTransform(model, 0);
    return model;
}

// Draws the whole strip, filled part and rest. With keep, the model handles pass to that list and
// its owner must close them; without it they are closed here once the frame has the content.
void AddFill(FrameId frameId, const FrameRect& rect, const UiCtlProgressFillSource* src, u32 curr, u32 max, u32 layer,
             std::vector<HGrModel>* keep) {
    if (!src || !src->material) {
        // Without a source the strip is two flat quads that meet at the fill position. A bar from
        // 0 to 200 with 50 of 200 splits into 0 to 50 and 50 to 200. A maximum of 0 counts as
        // empty and avoids the division.
        const float f = max ? std::min(1.0f, (float)curr / (float)max) : 0.0f;
        const float fill = rect.left + (rect.right - rect.left) * f;
        const u32 colors[2] = {FALLBACK_FILL, FALLBACK_REST};
        const FrameRect parts[2] = {{rect.left, rect.bottom, fill, rect.top}, {fill, rect.bottom, rect.right, rect.top}};
        for (u32 i = 0; i < 2; ++i) {
            HGrMaterial material = GrMaterialCreateColor(&colors[i], MATERIAL_FLAGS, 0);
            HGrModel model = nullptr;
            FrameContentAddQuad(frameId, parts[i], material, {1, 1}, {0, 0}, layer, &model);
            HandleClose(material);
            if (model && keep)
                keep->push_back(model);
            else if (model)
                HandleClose(model);
        }
        return;
    }
    UiCtlProgressFillSpan spans[3];
    const u32 count = UiCtlProgressFillSpans(rect.left, rect.right, *src, curr, max, spans);
    // Room for the most spans possible: three quads of 4 vertices and 6 indices each.
    float v[12][5];
    u16 indices[18];
    for (u32 i = 0; i < count; ++i) {
        const UiCtlProgressFillSpan& s = spans[i];
        const float quad[4][5] = {{s.x0, rect.top, 0, s.u0, src->vMin},
                                  {s.x0, rect.bottom, 0, s.u0, src->vMax},
                                  {s.x1, rect.top, 0, s.u1, src->vMin},
                                  {s.x1, rect.bottom, 0, s.u1, src->vMax}};
        std::copy(&quad[0][0], &quad[0][0] + 20, &v[i * 4][0]);
        // Indices count from the quad's own first vertex, so the second quad uses 4, 6, 7 and 4,
        // 7, 5.
        const u16 b = (u16)(i * 4);
        const u16 tri[6] = {b, (u16)(b + 2), (u16)(b + 3), b, (u16)(b + 3), (u16)(b + 1)};
        std::copy(tri, tri + 6, indices + i * 6);
    }
    HGrGeoset geoset = GrGeosetCreate(count * 4, GR_FVF_XYZ_TEX1, v, count * 6, indices, 0);
    if (!geoset)
        return;
    HGrModel model = UiModel(geoset, src->material);
    HandleClose(geoset);
    if (!model)
        return;
    FrameContentAddModels(frameId, 1, &model, layer);
    if (keep)
        keep->push_back(model);
    else
        HandleClose(model);
}

void SetAlpha(const std::vector<HGrModel>& models, u8 alpha) {
    for (HGrModel model : models)
        GrModelSetAlpha(model, alpha);
}

void SetColor(const std::vector<HGrModel>& models, u32 argb) {
    for (HGrModel model : models)
        GrModelSetColor(model, &argb);
}

// The model of a content call kept for turning, alpha or colour.
void Keep(std::vector<HGrModel>* keep, HGrModel model) {
    // SetAlpha and SetColor hand every entry on without a null test, so a null model is left out
    // here.
    if (model)
        keep->push_back(model);
}

// A font height of 20 needs a bar at least 14 high. The rectangle must be the one seen on screen,
// not the turned one.
bool ShowsText(FrameId frameId, const FrameRect& drawn, bool vertical) {
    return !vertical && drawn.top - drawn.bottom >= MIN_TEXT_HEIGHT * FrameGetFontHeight(frameId);
}

// Returns the width of the text, measured with the same rectangle, layout and flags it was drawn
// with, so that arrows can be placed beside it. Here keep must not be null.
float AddText(FrameId frameId, const wchar* text, const FrameRect& rect, u32 effectFlags, u32 layer,
              std::vector<HGrModel>* keep) {
    // The text sits one unit lower than the bar's rectangle; its height is unchanged.
    const float r[4] = {rect.left, rect.bottom - 1, rect.right, rect.top - 1};
    TGrowArray<HHandle> models;
    FrameContentAddText(frameId, text, StrLen(text), r, TEXT_LAYOUT, FRAME_TEXT_STYLE_DEFAULT, effectFlags, TEXT_COLOR,
                        nullptr, &models, layer);
    for (u32 i = 0; i < models.Count(); ++i)
        keep->push_back(models.Ptr()[i]);
    return FrameMeasureText(frameId, text, StrLen(text), r, TEXT_LAYOUT, FRAME_TEXT_STYLE_DEFAULT, effectFlags, nullptr)
        .x;
}

void AddArrows(FrameId frameId, u32 layer, const FrameRect& rect, i32 arrows, float textWidth,
               std::vector<HGrModel>* keep) {
    TGrowArray<HGrModel> models;
    UiCtlProgressAddRateArrows(frameId, layer, rect, arrows, FrameGetFontHeight(frameId), textWidth, &models);
    keep->insert(keep->end(), models.Ptr(), models.Ptr() + models.Count());
}

// A vertical bar is laid out as a horizontal one, so the drawing code only deals with left to
// right. Finish then turns the built models upright.
Turn::Turn(const CtlProgressDraw& d) : rect({0, 0, d.draw.width, d.draw.height}) {
    vertical = CtlProgressRectIsVertical(rect);
    if (vertical)
        CtlProgressRotateRect(&rect);
}

// Call it once, after the last model is added. Only models listed in built are turned.
void Turn::Finish() {
    if (vertical && !built.empty())
        CtlProgressRotateModels((u32)built.size(), built.data());
}

}  // namespace uictlbar

using namespace uictlbar;

// Slides the source's cell along the bar without scaling it, so that its edge columns land on the
// fill position, and stretches its first and last columns over whatever the cell leaves uncovered.
// Returns one to three spans.
u32 UiCtlProgressFillSpans(float left, float right, const UiCtlProgressFillSource& source, u32 curr, u32 max,
                           UiCtlProgressFillSpan spans[3]) {
    // More than the maximum fills the bar, no further.
    const float f = max ? std::min(1.0f, (float)curr / (float)max) : 0.0f;
    const float d = (float)source.edgeRight - (float)source.edgeLeft;
    // The edge band's width d is taken off the travel, so with d at 0 or more it stays inside the
    // bar even when empty or full. Bar 0 to 200, edges 180 and 186, half full: x is 194 * 0.5 = 97
    // and the band covers 97 to 103.
    const float x = std::round(left + ((right - left) - d) * f);
    const float x0 = d >= 0 ? x : x + d;
    const float x1 = d >= 0 ? x + d : x;
    const float cw = (float)source.cellWidth;
    // s and e are where the whole cell would begin and end. In the same example with a cell 256
    // wide they are -83 and 173, so the middle span covers 0 to 173, skips the first 83 columns,
    // and a last span fills 173 to 200.
    const float s = x0 - (float)source.edgeLeft;
    const float e = x1 + (cw - (float)source.edgeRight);
    const float a = std::max(s, left);
    const float b = std::min(e, right);
    const float du = source.uMax - source.uMin;
    const float ua = source.uMin + (a - s) / cw * du;
    const float ub = source.uMax - (e - b) / cw * du;
    u32 n = 0;
    // Both u values are equal here, which repeats a single column over the whole span.
    if (a > left)
        spans[n++] = {left, a, source.uMin, source.uMin};
    spans[n++] = {a, b, ua, ub};
    if (e < right)
        spans[n++] = {b, right, source.uMax, source.uMax};
    return n;
}

// Eases from 0 to 1 as the remaining time runs down: half the time left gives 0.5, a quarter left
// gives 0.84. Remaining must lie between 0 and duration, as the clamp bounds the result and not
// the input. A duration of 0 counts as finished.
float UiCtlProgressFadeFactor(float remaining, float duration) {
    if (duration <= 0)
        return 1;
    const float t = 1 - remaining / duration;
    return std::clamp(3 * t * t - 2 * t * t * t, 0.0f, 1.0f);
}

// The time is what remains of the fade: the full time gives from, 0 gives to. All four bytes are
// blended separately, alpha included.
u32 UiCtlProgressBlendColor(float time, u32 from, u32 to) {
    const float k = UiCtlProgressFadeFactor(time, UI_CTL_PROGRESS_COLOR_FADE);
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        const float a = (float)(from >> shift & 0xFF), b = (float)(to >> shift & 0xFF);
        out |= (u32)std::floor(a + (b - a) * k) << shift;
    }
    return out;
}

float UiCtlProgressFlashIntensity(float flashTime) {
    if (flashTime < UI_CTL_PROGRESS_FLASH_RISE)
        return UiCtlProgressFadeFactor(UI_CTL_PROGRESS_FLASH_RISE - flashTime, UI_CTL_PROGRESS_FLASH_RISE);
    // The time since the peak is passed as the remaining time, which turns the curve round: 1 at
    // the peak, 0 at the end. After that -1 tells the caller that the flash is over.
    if (flashTime < UI_CTL_PROGRESS_FLASH_TIME)
        return UiCtlProgressFadeFactor(flashTime - UI_CTL_PROGRESS_FLASH_RISE,
                                       UI_CTL_PROGRESS_FLASH_TIME - UI_CTL_PROGRESS_FLASH_RISE);
    return -1;
}

void UiCtlProgressFlashColors(float opacity, float flash, u32 color, u32* background, u32* foreground) {
    // Squaring makes the alpha fall faster than the opacity: 0.5 gives 64, not 128. Opacity must
    // stay within 0 to 1 for the value to fit the top byte.
    const u32 a = (u32)std::lround(opacity * opacity * 255);
    *background = a << 24;
    u32 rgb = 0;
    for (u32 shift = 0; shift < 24; shift += 8) {
        const float c = (float)(color >> shift & 0xFF);
        // Each channel moves towards white by the flash share: 100 at 0.5 becomes 178. The alpha
        // of color is ignored.
        rgb |= (u32)std::lround(c + (255 - c) * flash) << shift;
    }
    *foreground = a << 24 | rgb;
}

u32 UiCtlProgressStatFillSource(u32 skin, u32 colorId) {
    // A valid colour id is looked at first and has a source only with skin 5: colour 3 gives 13.
    // Without one, skins 0 to 6 are their own index, 7 and 8 move up by one, and anything else
    // yields the source count.
    if (colorId < UI_CTL_PROGRESS_COLOR_IDS)
        return skin == 5 ? TEAM_FIRST + colorId : UI_CTL_PROGRESS_STAT_FILL_SOURCES;
    if (skin <= 6)
        return skin;
    if (skin == 7)
        return 8;
    return skin == 8 ? 9 : UI_CTL_PROGRESS_STAT_FILL_SOURCES;
}

// Negative counts run leftward from the middle, positive ones rightward. The cell gives only the
// proportions, and its height must not be 0. Returns how many rectangles were written.
u32 UiCtlProgressArrowRects(const FrameRect& rect, i32 arrows, float arrowHeight, float textWidth, FramePoint cell,
                            FrameRect* out, u32 capacity) {
    const u32 n = (u32)std::abs(arrows);
    const float cx = (rect.left + rect.right) / 2, cy = (rect.bottom + rect.top) / 2;
    const float aw = cell.x / cell.y * arrowHeight;
    // One arrow width more than the row needs, kept as a margin towards the bar's end.
    const float total = (float)n * aw + aw;
    const float reserved = textWidth > 0 ? textWidth + 2 * aw : 3 * aw;
    // The first arrow stays inside the bar, so that a count the bar cannot
    // hold loses its far arrows rather than all of them.
    const float firstRight = std::min(rect.right, std::max(rect.left + total, cx - reserved / 2));
    // Bar 0 to 100, arrows 10 wide, two of them, text 40: reserved is 60, so the row would start
    // at 80, but the margin pulls it back to 70. The arrows cover 70 to 80 and 80 to 90.
    const float firstLeft = std::max(rect.left, std::min(rect.right - total, cx + reserved / 2));
    u32 placed = 0;
    for (u32 i = 0; i < n && placed < capacity; ++i) {
        const float x0 = arrows < 0 ? firstRight - aw * (float)(i + 1) : firstLeft + aw * (float)i;
        // Later arrows lie further out, so the first one that does not fit ends the row.
        if (x0 < rect.left || x0 + aw > rect.right)
            break;
        out[placed++] = {x0, cy - arrowHeight / 2, x0 + aw, cy + arrowHeight / 2};
    }
    return placed;
}

void UiCtlProgressAddRateArrows(FrameId frameId, u32 layer, const FrameRect& rect, i32 arrows, float arrowHeight,
                                float textWidth, TGrowArray<HGrModel>* models) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(layer < FRAME_CONTENT_LAYERS, "contentLayer < FRAME_CONTENT_LAYERS");
    ASSERTMSG(rect.right >= rect.left && rect.top >= rect.bottom, "MathRectIsValid(boundingRect)");
    ASSERTMSG(arrows != 0, "0 != arrows");
    ASSERTMSG(arrowHeight > 0.0f, "arrowHeight > 0.0f");
    ASSERTMSG(textWidth >= 0.0f, "textWidth >= 0.0f");
    // Nothing is drawn unless some user holds an arrow reference.
    if (!s_rateArrows)
        return;
    FramePoint cell = {};
    FrameImageListGetImageDims(&cell, s_rateArrows);
    if (cell.x <= 0 || cell.y <= 0)
        return;
    constexpr u32 MOST = 16;
    FrameRect rects[MOST];
    const u32 count = UiCtlProgressArrowRects(rect, arrows, arrowHeight, textWidth, cell, rects, MOST);
    for (u32 i = 0; i < count; ++i) {
        HGrModel model = nullptr;
        // A handle is requested only if the caller passed a list, and it then belongs to that
        // list's owner.
        FrameContentAddImage(frameId, rects[i], s_rateArrows, arrows < 0 ? 0 : 1, layer, models ? &model : nullptr);
        if (models && model)
            models->Add(model);
    }
}

