// The game's progress and stat bars over the engine progress bar: textured
// fill strips whose leading edge sits at the value, cross-fades between
// skins, flashes, tinted colour fades and the rate arrows.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Controls/Controls.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Ui.h"

namespace {

constexpr u32 ART_OP = GR_TEXOP_BLEND;
// Modulated by the model's constant colour and alpha, so alpha and tints apply.
constexpr u32 ART_TINTED = GR_TEXFLAG_ARG_CONSTANT_ALPHA | GR_TEXFLAG_ARG_CONSTANT_COLOR | 0x2;
constexpr u32 LIST_FLAGS = GR_TEXFLAG_ARG_CONSTANT_ALPHA | 0x2;
constexpr u32 MATERIAL_FLAGS = 0x20003E0;
constexpr u32 FILL_FILE_FLAGS = 0x30;
constexpr u32 TEAM_FILE_FLAGS = 0x70;  // modifiable: recoloured per team
constexpr u32 COLOR_FILL_FLAGS = 0x19A;
constexpr u32 WHITE_FLAGS = 0x1A;
constexpr u32 FALLBACK_FILL = 0xFFFF00FF;
constexpr u32 FALLBACK_REST = 0xFF800080;
constexpr u32 TEXT_COLOR = 0xFFF0F0F0;
constexpr u32 TEXT_LAYOUT = FRAME_TEXT_CENTER | FRAME_TEXT_VCENTER | FRAME_TEXT_SINGLE_LINE;
constexpr float MIN_TEXT_HEIGHT = 0.7f;  // of the font height
constexpr float STAT_FADE = 0.2f;
constexpr float ACTION_FADE = 0.3f;
constexpr u8 FADED_ALPHA = 60;
constexpr u32 NO_SOURCE_ACTION = UI_CTL_PROGRESS_ACTION_SKINS;
constexpr u32 TEAM_FIRST = 10;
constexpr u32 TEAM_TERM = UI_CTL_PROGRESS_STAT_FILL_SOURCES;
constexpr u32 FLASH_IDLE = 2;
constexpr float FLASH_SMOOTH_TIME = 0.5f;
constexpr u32 RENDER_LAYER_UI = 6;  // where the frame system's own models draw

// --- class statics ---
struct FillTable {
    HFrameImageList list = nullptr;
    std::vector<UiCtlProgressFillSource> sources;
};
FillTable s_actionFills;
FillTable s_statFills;
UiCtlProgressFillSource s_colorFill;
UiCtlProgressFillSource s_colorMarker;
HFrameImageList s_rateArrows;
u32 s_rateArrowRefs;
HGrModel s_whiteRectangle;

u8 Alpha(float a) {
    return (u8)std::lround(std::clamp(a, 0.0f, 1.0f) * 255);
}

FrameRect Grow(const FrameRect& r, float left, float bottom, float right, float top) {
    return {r.left - left, r.bottom - bottom, r.right + right, r.top + top};
}

FrameRect DrawRect(const CtlProgressDraw& d) {
    return {0, 0, d.draw.width, d.draw.height};
}

void CloseModels(std::vector<HGrModel>* models) {
    for (HGrModel model : *models)
        if (model)
            HandleClose(model);
    models->clear();
}

void BuildFillTable(FillTable* table, const u32* files, u32 count, u32 cellWidth, u32 edgeLeft, u32 edgeRight) {
    ASSERTMSG(!table->list, "!ptr->material");
    const u32 cell[2] = {cellWidth, 16};
    table->list = FrameImageListCreate(GR_FORMAT_ARGB8888, ART_OP, LIST_FLAGS, cell);
    const u32 origin[2] = {0, 0};
    for (u32 i = 0; i < count; ++i) {
        const u32 index = FrameImageListAllocIndex(table->list);
        ASSERTMSG(index == i, "imageIndexToFillSourceIndexLut.Count() == imageIndex");
        const bool teamBase = files[i] == UI_CTL_ART_PROGRESS_STAT_TEAM;
        HGrTexture texture = GrTextureCreateFromFile(UiCtlArtName(files[i]).name, teamBase ? TEAM_FILE_FLAGS
                                                                                             : FILL_FILE_FLAGS);
        if (teamBase) {
            // The first team source wears team colour 7.
            float s[5];
            ConstColorGetTeamColorShift(i == TEAM_FIRST ? 7 : i - TEAM_FIRST, s);
            HGrTexture copy = GrTextureDuplicate(texture);
            GrTextureAdjustColor(copy, s[0], s[1], s[2], s[3], s[4]);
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

void ReleaseFillTable(FillTable* table) {
    for (UiCtlProgressFillSource& src : table->sources)
        if (src.material)
            HandleClose(src.material);
    table->sources.clear();
    if (table->list)
        HandleClose(table->list);
    table->list = nullptr;
}

void BuildSingleSource(UiCtlProgressFillSource* src, u32 file, const char* name) {
    ASSERTMSG(!src->material, name);
    HGrTexture texture = GrTextureCreateFromFile(UiCtlArtName(file).name, FILL_FILE_FLAGS);
    const u32 ops[1] = {ART_OP};
    const u32 flags[1] = {COLOR_FILL_FLAGS};
    src->material = GrMaterialCreate(1, &texture, ops, flags, nullptr, nullptr, MATERIAL_FLAGS, 0);
    HandleClose(texture);
    *src = {src->material, 0, 0, 1, 1, 16, 16, 6, 5};
}

void ReleaseSingleSource(UiCtlProgressFillSource* src) {
    if (src->material)
        HandleClose(src->material);
    *src = {};
}

void AddArrowReference() {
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
    if (!--s_rateArrowRefs) {
        if (s_rateArrows)
            HandleClose(s_rateArrows);
        s_rateArrows = nullptr;
    }
}

// A quad of the material's whole texture over rect.
HGrGeoset QuadGeoset(const FrameRect& r) {
    const float v[4][5] = {{r.left, r.top, 0, 0, 0},
                           {r.left, r.bottom, 0, 0, 1},
                           {r.right, r.top, 0, 1, 0},
                           {r.right, r.bottom, 0, 1, 1}};
    static const u16 INDICES[6] = {0, 2, 3, 0, 3, 1};
    return GrGeosetCreate(4, GR_FVF_XYZ_TEX1, v, 6, INDICES, 0);
}

// A model of the UI's render layer, placed as the frame's content is.
HGrModel UiModel(HGrGeoset geoset, HGrMaterial material) {
    HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
    if (!model)
        return nullptr;
    GrModelSetLayer(model, RENDER_LAYER_UI);
    GrTransIdentity(GR_TRANS_WORLD);
    GrModelSetTransform(model, 0);
    return model;
}

// Adds the fill strip (or the flat fallback without a source) to the layer;
// the models' handles go to keep, or are closed.
void AddFill(FrameId frameId, const FrameRect& rect, const UiCtlProgressFillSource* src, u32 curr, u32 max, u32 layer,
             std::vector<HGrModel>* keep) {
    if (!src || !src->material) {
        const float f = max ? (float)curr / (float)max : 0.0f;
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
    float v[12][5];
    u16 indices[18];
    for (u32 i = 0; i < count; ++i) {
        const UiCtlProgressFillSpan& s = spans[i];
        const float quad[4][5] = {{s.x0, rect.top, 0, s.u0, src->vMin},
                                  {s.x0, rect.bottom, 0, s.u0, src->vMax},
                                  {s.x1, rect.top, 0, s.u1, src->vMin},
                                  {s.x1, rect.bottom, 0, s.u1, src->vMax}};
        std::copy(&quad[0][0], &quad[0][0] + 20, &v[i * 4][0]);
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

// Vertical bars are drawn turned a quarter and their models turned back.
struct Turn {
    bool vertical;
    FrameRect rect;
    std::vector<HGrModel> built;
    explicit Turn(FrameRect r) : vertical(CtlProgressRectIsVertical(r)), rect(r) {
        if (vertical)
            CtlProgressRotateRect(&rect);
    }
    void Finish() {
        if (vertical && !built.empty())
            CtlProgressRotateModels((u32)built.size(), built.data());
    }
};

// The model of a content call kept for turning, alpha or colour.
void Keep(std::vector<HGrModel>* keep, HGrModel model) {
    if (model)
        keep->push_back(model);
}

bool ShowsText(FrameId frameId, const FrameRect& drawn, bool vertical) {
    return !vertical && drawn.top - drawn.bottom >= MIN_TEXT_HEIGHT * FrameGetFontHeight(frameId);
}

float AddText(FrameId frameId, const wchar* text, const FrameRect& rect, u32 effectFlags, u32 layer,
              std::vector<HGrModel>* keep) {
    const float r[4] = {rect.left, rect.bottom - 1, rect.right, rect.top - 1};
    TGrowArray<HHandle> models;
    FrameContentAddText(frameId, text, StrLen(text), r, TEXT_LAYOUT, FRAME_TEXT_STYLE_DEFAULT, effectFlags, TEXT_COLOR,
                        nullptr, &models, layer);
    for (u32 i = 0; i < models.Count(); ++i)
        keep->push_back(models.Ptr()[i]);
    return FrameMeasureText(frameId, text, StrLen(text), r, TEXT_LAYOUT, FRAME_TEXT_STYLE_DEFAULT, effectFlags, nullptr)
        .x;
}

// Measure: as wide as asked, a line high.
void Measure(const void* msg, float height) {
    const auto& m = *(const FrameMsgMeasure*)msg;
    if (m.out)
        *m.out = {m.maxWidth, height};
}

// --- stat bar ---
struct StatBar {
    FrameId frameId = 0;
    float transitionTime = 0;
    u32 previousFillSource = UI_CTL_PROGRESS_STAT_FILL_SOURCES;
    std::vector<HGrModel> transitionModels;
    u32 fillSource = UI_CTL_PROGRESS_STAT_FILL_SOURCES;
    u32 lowMax = 0xFFFFFFFF;
    i32 arrows = 0;
    u32 skin = UI_CTL_PROGRESS_STAT_SKINS;
    u32 teamColorId = UI_CTL_PROGRESS_COLOR_IDS;
    float maxTextWidth = 0;
    u32 marks = 0;
};

const UiCtlProgressFillSource* StatSource(u32 index) {
    return index < s_statFills.sources.size() ? &s_statFills.sources[index] : nullptr;
}

void StatUpdateFillSource(StatBar* bar) {
    const u32 next = UiCtlProgressStatFillSource(bar->skin, bar->teamColorId);
    bar->previousFillSource = bar->fillSource;
    bar->fillSource = next;
    const bool both = bar->previousFillSource < TEAM_TERM && next < TEAM_TERM;
    if (both && !FrameTestStyles(bar->frameId, UI_CTL_PROGRESS_STAT_STYLE_FADED)) {
        bar->transitionTime = STAT_FADE;
        FrameRegisterMessage(bar->frameId, FRAME_MSG_TICK);
    } else {
        bar->transitionTime = 0;
    }
    FrameInvalidateLayers(bar->frameId, 1u << 4 | 1u << 5);
}

void StatDraw(StatBar* bar, const CtlProgressDraw& d) {
    const FrameId id = bar->frameId;
    const u32 layers = d.draw.layers;
    Turn turn(DrawRect(d));
    const FrameRect& r = turn.rect;
    std::vector<HGrModel> built;
    if (layers & 1u << 4)
        AddFill(id, r, StatSource(bar->fillSource), d.curr, d.max, 4, &built);
    if (layers & 1u << 5) {
        CloseModels(&bar->transitionModels);
        if (bar->lowMax < d.max) {
            AddFill(id, r, StatSource(7), bar->lowMax, d.max, 5, &built);
        } else if (bar->transitionTime > 0) {
            AddFill(id, r, StatSource(bar->previousFillSource), d.curr, d.max, 5, &bar->transitionModels);
            SetAlpha(bar->transitionModels, Alpha(1 - UiCtlProgressFadeFactor(bar->transitionTime, STAT_FADE)));
        }
    }
    if (layers & 1u << 6) {
        HGrModel model = nullptr;
        if (!FrameTestStyles(id, UI_CTL_PROGRESS_STAT_STYLE_WIDE_FRAME)) {
            const u32 dims[2] = {16, 16};
            FrameContentAddArtSlicedThirds(id, Grow(r, 2, 2, 2, 2), UiCtlArtName(UI_CTL_ART_PROGRESS_STAT_FRAME).name,
                                           dims, ART_OP, ART_TINTED, 6, &model);
        } else {
            u32 art = UI_CTL_ART_PROGRESS_STAT_FRAME_WIDE;
            float left = 7, right = 7;
            if (FrameTestStyles(id, UI_CTL_PROGRESS_STAT_STYLE_OPEN_RIGHT)) {
                art = UI_CTL_ART_PROGRESS_STAT_FRAME_OPEN_RIGHT;
                right = 0;
            } else if (FrameTestStyles(id, UI_CTL_PROGRESS_STAT_STYLE_OPEN_LEFT)) {
                art = UI_CTL_ART_PROGRESS_STAT_FRAME_OPEN_LEFT;
                left = 0;
            }
            const u32 dims[2] = {32, 32};
            FrameContentAddArtSlicedThirds(id, Grow(r, left, 2, right, 2), UiCtlArtName(art).name, dims, ART_OP,
                                           ART_TINTED, 6, &model);
        }
        Keep(&built, model);
    }
    if (layers & 1u << 8) {
        const bool always = FrameTestStyles(id, UI_CTL_PROGRESS_STAT_STYLE_TEXT) != 0;
        const bool text = d.text && (always || ShowsText(id, DrawRect(d), turn.vertical));
        if (text) {
            const FrameRect tr = always ? Grow(r, 5000, 0, 5000, 0) : r;
            bar->maxTextWidth = std::max(bar->maxTextWidth, AddText(id, d.text, tr, 0x10, 8, &built));
        }
        if (bar->arrows) {
            TGrowArray<HGrModel> arrows;
            UiCtlProgressAddRateArrows(id, 8, r, bar->arrows, FrameGetFontHeight(id), text ? bar->maxTextWidth : 0,
                                       &arrows);
            for (u32 i = 0; i < arrows.Count(); ++i)
                built.push_back(arrows.Ptr()[i]);
        }
    }
    if ((layers & 1u << 9) && bar->marks) {
        static const u32 MARK_ART[4] = {0, UI_CTL_ART_PROGRESS_STAT_MARK_A, UI_CTL_ART_PROGRESS_STAT_MARK_B,
                                        UI_CTL_ART_PROGRESS_STAT_MARK_AB};
        const u32 dims[2] = {16, 16};
        HGrModel model = nullptr;
        FrameContentAddArtSlicedThirds(id, Grow(r, 2, 2, 2, 2), UiCtlArtName(MARK_ART[bar->marks & 3]).name, dims,
                                       ART_OP, ART_TINTED, 9, &model);
        Keep(&built, model);
    }
    if (FrameTestStyles(id, UI_CTL_PROGRESS_STAT_STYLE_FADED)) {
        SetAlpha(built, FADED_ALPHA);
        SetAlpha(bar->transitionModels, FADED_ALPHA);
    }
    turn.built = built;
    turn.built.insert(turn.built.end(), bar->transitionModels.begin(), bar->transitionModels.end());
    turn.Finish();
    CloseModels(&built);
}

void StatTick(StatBar* bar, float elapsed) {
    if (bar->transitionTime <= 0)
        return;
    bar->transitionTime = std::max(0.0f, bar->transitionTime - elapsed);
    if (bar->transitionTime == 0)
        FrameInvalidateLayers(bar->frameId, 1u << 4 | 1u << 5);
    else
        SetAlpha(bar->transitionModels, Alpha(1 - UiCtlProgressFadeFactor(bar->transitionTime, STAT_FADE)));
}

// Stores a changed value and rebuilds the layers; false when it is the same.
template <class T>
bool Change(T* field, T value, FrameId frameId, u32 layers) {
    if (*field == value)
        return false;
    *field = value;
    if (layers)
        FrameInvalidateLayers(frameId, layers);
    return true;
}

bool StatOwn(StatBar* bar, u32 msgId, const void* msg) {
    const u32 value = CtlMsgValue(msg);
    switch (msgId) {
        case UI_CTL_PROGRESS_STAT_MSG_MARK_A:
        case UI_CTL_PROGRESS_STAT_MSG_MARK_B: {
            const u32 bit = msgId == UI_CTL_PROGRESS_STAT_MSG_MARK_A ? 1u : 2u;
            Change(&bar->marks, value ? bar->marks | bit : bar->marks & ~bit, bar->frameId, 1u << 9);
            return true;
        }
        case UI_CTL_PROGRESS_STAT_MSG_LOW_MAX:
            Change(&bar->lowMax, value, bar->frameId, 1u << 5);
            return true;
        case UI_CTL_PROGRESS_STAT_MSG_ARROWS:
            Change(&bar->arrows, (i32)value, bar->frameId, 1u << 8);
            return true;
        case UI_CTL_PROGRESS_STAT_MSG_SKIN:
            ASSERTMSG(value <= UI_CTL_PROGRESS_STAT_SKINS, "skin <= UI_CTL_PROGRESS_STAT_SKINS");
            if (Change(&bar->skin, value, bar->frameId, 0))
                StatUpdateFillSource(bar);
            return true;
        case UI_CTL_PROGRESS_STAT_MSG_COLOR_ID:
            ASSERTMSG(value <= UI_CTL_PROGRESS_COLOR_IDS, "colorId <= COLOR_IDS");
            if (Change(&bar->teamColorId, value, bar->frameId, 0))
                StatUpdateFillSource(bar);
            return true;
        default:
            return false;
    }
}

// --- action bar ---
struct ActionBar {
    FrameId frameId = 0;
    std::vector<HGrModel> layerModels[FRAME_CONTENT_LAYERS];
    float opacity = 1;
    float transitionTime = 0;
    u32 previousFillSource = NO_SOURCE_ACTION;
    std::vector<HGrModel> transitionModels;
    u32 fillSource = NO_SOURCE_ACTION;
    float flashTime = 0;
    HGrModel flashModel = nullptr;
    float flashIntensity = 0;
    u32 flashState = FLASH_IDLE;
    u32 skin = UI_CTL_PROGRESS_ACTION_SKINS;
};

const UiCtlProgressFillSource* ActionSource(u32 index) {
    return index < s_actionFills.sources.size() ? &s_actionFills.sources[index] : nullptr;
}

void ActionApplyAlpha(ActionBar* bar) {
    const u8 alpha = Alpha(bar->opacity);
    for (u32 layer : {4u, 6u, 8u})
        SetAlpha(bar->layerModels[layer], alpha);
    SetAlpha(bar->transitionModels,
             Alpha(bar->opacity * (1 - UiCtlProgressFadeFactor(bar->transitionTime, ACTION_FADE))));
    if (bar->flashModel)
        GrModelSetAlpha(bar->flashModel, Alpha(bar->opacity * bar->flashIntensity));
}

void ActionDraw(ActionBar* bar, const CtlProgressDraw& d) {
    const FrameId id = bar->frameId;
    const u32 layers = d.draw.layers;
    for (u32 layer = 0; layer < FRAME_CONTENT_LAYERS; ++layer)
        if (layers & 1u << layer)
            CloseModels(&bar->layerModels[layer]);
    Turn turn(DrawRect(d));
    const FrameRect& r = turn.rect;
    if (layers & 1u << 4)
        AddFill(id, r, ActionSource(bar->fillSource), d.curr, d.max, 4, &bar->layerModels[4]);
    if (layers & 1u << 5) {
        CloseModels(&bar->transitionModels);
        if (bar->transitionTime > 0)
            AddFill(id, r, ActionSource(bar->previousFillSource), d.curr, d.max, 5, &bar->transitionModels);
    }
    if ((layers & 1u << 6) && d.text && ShowsText(id, DrawRect(d), turn.vertical))
        AddText(id, d.text, r, 0x40, 6, &bar->layerModels[6]);
    const FrameRect framed = Grow(r, 3, 3, 4, 2);
    const float borders[4] = {16, 16, 16, 16};
    const u32 dims[2] = {32, 32};
    if (layers & 1u << 8) {
        HGrModel model = nullptr;
        FrameContentAddArtSliced(id, framed, borders, UiCtlArtName(UI_CTL_ART_PROGRESS_ACTION_FRAME).name, dims,
                                 ART_OP, ART_TINTED, 8, &model);
        Keep(&bar->layerModels[8], model);
    }
    if (layers & 1u << 9) {
        if (bar->flashModel)
            HandleClose(bar->flashModel);
        bar->flashModel = nullptr;
        if (bar->flashState != FLASH_IDLE) {
            const u32 art = bar->flashState == 0 ? UI_CTL_ART_PROGRESS_ACTION_FLASH_A : UI_CTL_ART_PROGRESS_ACTION_FLASH_B;
            FrameContentAddArtSliced(id, framed, borders, UiCtlArtName(art).name, dims, GR_TEXOP_ADD_ALPHA, ART_TINTED,
                                     9, &bar->flashModel);
        }
    }
    for (u32 layer : {4u, 6u, 8u})
        if (layers & 1u << layer)
            turn.built.insert(turn.built.end(), bar->layerModels[layer].begin(), bar->layerModels[layer].end());
    if (layers & 1u << 5)
        turn.built.insert(turn.built.end(), bar->transitionModels.begin(), bar->transitionModels.end());
    if ((layers & 1u << 9) && bar->flashModel)
        turn.built.push_back(bar->flashModel);
    turn.Finish();
    ActionApplyAlpha(bar);
}

void ActionTick(ActionBar* bar, float elapsed) {
    if (bar->flashState != FLASH_IDLE) {
        bar->flashTime += elapsed;
        const float intensity = UiCtlProgressFlashIntensity(bar->flashTime);
        if (intensity < 0) {
            bar->flashState = FLASH_IDLE;
            bar->flashIntensity = 0;
            FrameInvalidateLayers(bar->frameId, 1u << 9);
        } else {
            bar->flashIntensity = intensity;
        }
    }
    if (bar->transitionTime > 0) {
        bar->transitionTime = std::max(0.0f, bar->transitionTime - elapsed);
        if (bar->transitionTime == 0)
            FrameInvalidateLayers(bar->frameId, 1u << 4 | 1u << 5);
    }
    ActionApplyAlpha(bar);
}

bool ActionOwn(ActionBar* bar, u32 msgId, const void* msg) {
    switch (msgId) {
        case UI_CTL_PROGRESS_ACTION_MSG_FLASH_A:
        case UI_CTL_PROGRESS_ACTION_MSG_FLASH_B:
            // A flash always starts over.
            bar->flashState = msgId == UI_CTL_PROGRESS_ACTION_MSG_FLASH_A ? 0 : 1;
            bar->flashTime = 0;
            bar->flashIntensity = 0;
            FrameRegisterMessage(bar->frameId, FRAME_MSG_TICK);
            FrameInvalidateLayers(bar->frameId, 1u << 9);
            return true;
        case UI_CTL_PROGRESS_ACTION_MSG_SKIN: {
            const u32 skin = CtlMsgValue(msg);
            ASSERTMSG(skin <= UI_CTL_PROGRESS_ACTION_SKINS, "skin <= UI_CTL_PROGRESS_ACTION_SKINS");
            if (skin == bar->skin)
                return true;
            bar->skin = skin;
            bar->previousFillSource = bar->fillSource;
            bar->fillSource = skin;
            if (bar->previousFillSource < NO_SOURCE_ACTION && skin < NO_SOURCE_ACTION) {
                bar->transitionTime = ACTION_FADE;
                FrameRegisterMessage(bar->frameId, FRAME_MSG_TICK);
            } else {
                bar->transitionTime = 0;
            }
            FrameInvalidateLayers(bar->frameId, 1u << 4 | 1u << 5);
            return true;
        }
        default:
            return false;
    }
}

// --- colour bar ---
struct ColorFade {
    float time = 0;
    u32 from = 0xFFFFFFFF, to = 0xFFFFFFFF;
    u32 Shown() const { return UiCtlProgressBlendColor(time, from, to); }
    void Set(u32 color) {
        from = Shown();
        to = color;
        time = UI_CTL_PROGRESS_COLOR_FADE;
    }
};

struct ColorBar {
    FrameId frameId = 0;
    i32 arrows = 0;
    std::vector<HGrModel> borderModels;
    ColorFade border;
    std::vector<HGrModel> fillModels;
    ColorFade fill;
};

void ColorDraw(ColorBar* bar, const CtlProgressDraw& d) {
    const FrameId id = bar->frameId;
    const u32 layers = d.draw.layers;
    Turn turn(DrawRect(d));
    const FrameRect& r = turn.rect;
    std::vector<HGrModel> built;
    if (layers & 1u << 4) {
        CloseModels(&bar->fillModels);
        AddFill(id, r, &s_colorFill, d.curr, d.max, 4, &bar->fillModels);
        SetColor(bar->fillModels, bar->fill.Shown());
        built.insert(built.end(), bar->fillModels.begin(), bar->fillModels.end());
    }
    if (layers & 1u << 5)
        AddFill(id, r, &s_colorMarker, d.curr, d.max, 5, &built);
    if ((layers & 1u << 6) && bar->arrows) {
        TGrowArray<HGrModel> arrows;
        UiCtlProgressAddRateArrows(id, 6, r, bar->arrows, FrameGetFontHeight(id), 0, &arrows);
        for (u32 i = 0; i < arrows.Count(); ++i)
            built.push_back(arrows.Ptr()[i]);
    }
    if (layers & 1u << 8) {
        CloseModels(&bar->borderModels);
        const u32 dims[2] = {16, 16};
        HGrModel model = nullptr;
        FrameContentAddArtSlicedThirds(id, Grow(r, 3, 3, 3, 3), UiCtlArtName(UI_CTL_ART_PROGRESS_COLOR_BORDER).name,
                                       dims, ART_OP, ART_TINTED, 8, &model);
        Keep(&bar->borderModels, model);
        SetColor(bar->borderModels, bar->border.Shown());
        built.insert(built.end(), bar->borderModels.begin(), bar->borderModels.end());
    }
    turn.built = built;
    turn.Finish();
    // The fill and border models stay with the bar for recolouring.
    for (HGrModel model : built) {
        const bool kept = std::find(bar->fillModels.begin(), bar->fillModels.end(), model) != bar->fillModels.end() ||
                          std::find(bar->borderModels.begin(), bar->borderModels.end(), model) !=
                              bar->borderModels.end();
        if (!kept)
            HandleClose(model);
    }
}

void ColorTick(ColorBar* bar, float elapsed) {
    for (auto [fade, models] : {std::pair{&bar->border, &bar->borderModels}, std::pair{&bar->fill, &bar->fillModels}}) {
        if (fade->time <= 0)
            continue;
        fade->time = std::max(0.0f, fade->time - elapsed);
        SetColor(*models, fade->Shown());
    }
}

bool ColorOwn(ColorBar* bar, u32 msgId, const void* msg) {
    switch (msgId) {
        case UI_CTL_PROGRESS_COLOR_MSG_BORDER:
            ASSERTMSG(msg, "borderColor");
            bar->border.Set(*(const u32*)msg);
            SetColor(bar->borderModels, bar->border.Shown());
            return true;
        case UI_CTL_PROGRESS_COLOR_MSG_FILL:
            ASSERTMSG(msg, "fillColor");
            bar->fill.Set(*(const u32*)msg);
            SetColor(bar->fillModels, bar->fill.Shown());
            return true;
        case UI_CTL_PROGRESS_COLOR_MSG_ARROWS:
            Change(&bar->arrows, (i32)CtlMsgValue(msg), bar->frameId, 1u << 6);
            return true;
        default:
            return false;
    }
}

// --- flash bar ---
struct FlashBar {
    FrameId frameId = 0;
    SmoothValue flash = {FLASH_SMOOTH_TIME, 0, 0, 0};
    float opacity = 1;
    HGrModel background = nullptr;
    HGrModel foreground = nullptr;
    u32 color = 0xFFFFFFFF;
};

void FlashApplyColors(FlashBar* bar) {
    u32 back = 0, fore = 0;
    UiCtlProgressFlashColors(bar->opacity, bar->flash.value, bar->color, &back, &fore);
    GrModelSetColor(bar->background, &back);
    GrModelSetColor(bar->foreground, &fore);
}

void FlashPlace(FlashBar* bar) {
    const FrameRect fr = FrameGetFrameRect(bar->frameId);
    const FramePoint size = FrameRoundToPixel({fr.right - fr.left, fr.top - fr.bottom});
    const float p = FrameGetPixelSize();
    const u32 curr = CtlQueryMsg<CTL_PROGRESS_MSG_GET_CURR>(bar->frameId);
    const u32 max = CtlQueryMsg<CTL_PROGRESS_MSG_GET_MAX>(bar->frameId);
    const float f = max ? std::min(1.0f, (float)curr / (float)max) : 0.0f;
    const float n = std::max(0.001f, std::round((size.x - 2 * p) * f / p));
    const FrameRect rects[2] = {{0, 0, size.x, size.y}, {p, p, p + n * p, size.y - p}};
    const HGrModel models[2] = {bar->background, bar->foreground};
    for (u32 i = 0; i < 2; ++i) {
        HGrGeoset geoset = QuadGeoset(rects[i]);
        if (!geoset)
            continue;
        GrModelSetGeoset(models[i], 0, geoset);
        HandleClose(geoset);
    }
    FrameInvalidateLayers(bar->frameId, 3);
}

bool FlashOwn(FlashBar* bar, u32 msgId, const void* msg) {
    switch (msgId) {
        case UI_CTL_PROGRESS_FLASH_MSG_FLASH:
            bar->flash.value = 1;
            FrameRegisterMessage(bar->frameId, FRAME_MSG_TICK);
            FlashApplyColors(bar);
            return true;
        case UI_CTL_PROGRESS_FLASH_MSG_COLOR:
            ASSERTMSG(msg, "color");
            if (*(const u32*)msg != bar->color) {
                bar->color = *(const u32*)msg;
                FlashApplyColors(bar);
            }
            return true;
        default:
            return false;
    }
}

// --- the procedures' common frame ---
template <class Bar>
Bar* Get(const FrameMsgHdr* hdr) {
    ASSERTMSG(hdr->param && *hdr->param, "obj");
    return (Bar*)*hdr->param;
}

template <class Bar>
Bar* Create(const FrameMsgHdr* hdr) {
    ASSERTMSG(hdr->param && !*hdr->param, "!obj");
    Bar* bar = new Bar;
    bar->frameId = hdr->frameId;
    *hdr->param = bar;
    return bar;
}

template <class Bar>
void Destroy(const FrameMsgHdr* hdr) {
    Bar* bar = Get<Bar>(hdr);
    *hdr->param = nullptr;
    delete bar;
}

int ClassCreate(const void* msg) {
    *((const FrameMsgClassCreate*)msg)->baseProc = CtlProgressProc;
    return 0;
}

// The engine bar's change notice as the layers each bar rebuilds.
u32 ChangedLayers(u32 parts, u32 onValue, u32 onRange, u32 onText) {
    u32 layers = 0;
    if (parts & 1)
        layers |= onValue;
    if (parts & 2)
        layers |= onRange;
    if (parts & 4)
        layers |= onText;
    return layers;
}

void Insets(const void* out, float l, float b, float r, float t) {
    ASSERTMSG(out, "clientBorder");
    *(FrameRect*)out = {l, b, r, t};
}

}  // namespace

u32 UiCtlProgressFillSpans(float left, float right, const UiCtlProgressFillSource& source, u32 curr, u32 max,
                           UiCtlProgressFillSpan spans[3]) {
    const float f = max ? (float)curr / (float)max : 0.0f;
    const float d = (float)source.edgeRight - (float)source.edgeLeft;
    const float x = std::round(left + ((right - left) - d) * f);
    const float x0 = d >= 0 ? x : x + d;
    const float x1 = d >= 0 ? x + d : x;
    const float cw = (float)source.cellWidth;
    const float s = x0 - (float)source.edgeLeft;
    const float e = x1 + (cw - (float)source.edgeRight);
    const float a = std::max(s, left);
    const float b = std::min(e, right);
    const float du = source.uMax - source.uMin;
    const float ua = source.uMin + (a - s) / cw * du;
    const float ub = source.uMax - (e - b) / cw * du;
    u32 n = 0;
    if (a > left)
        spans[n++] = {left, a, source.uMin, source.uMin};
    spans[n++] = {a, b, ua, ub};
    if (e < right)
        spans[n++] = {b, right, source.uMax, source.uMax};
    return n;
}

float UiCtlProgressFadeFactor(float remaining, float duration) {
    if (duration <= 0)
        return 1;
    const float t = 1 - remaining / duration;
    return std::clamp(3 * t * t - 2 * t * t * t, 0.0f, 1.0f);
}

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
    if (flashTime < UI_CTL_PROGRESS_FLASH_TIME)
        return UiCtlProgressFadeFactor(flashTime - UI_CTL_PROGRESS_FLASH_RISE,
                                       UI_CTL_PROGRESS_FLASH_TIME - UI_CTL_PROGRESS_FLASH_RISE);
    return -1;
}

void UiCtlProgressFlashColors(float opacity, float flash, u32 color, u32* background, u32* foreground) {
    const u32 a = (u32)std::lround(opacity * opacity * 255);
    *background = a << 24;
    u32 rgb = 0;
    for (u32 shift = 0; shift < 24; shift += 8) {
        const float c = (float)(color >> shift & 0xFF);
        rgb |= (u32)std::lround(c + (255 - c) * flash) << shift;
    }
    *foreground = a << 24 | rgb;
}

u32 UiCtlProgressStatFillSource(u32 skin, u32 colorId) {
    if (colorId < UI_CTL_PROGRESS_COLOR_IDS)
        return skin == 5 ? TEAM_FIRST + colorId : UI_CTL_PROGRESS_STAT_FILL_SOURCES;
    if (skin <= 6)
        return skin;
    if (skin == 7)
        return 8;
    return skin == 8 ? 9 : UI_CTL_PROGRESS_STAT_FILL_SOURCES;
}

u32 UiCtlProgressArrowRects(const FrameRect& rect, i32 arrows, float arrowHeight, float textWidth, FramePoint cell,
                            FrameRect* out, u32 capacity) {
    const u32 n = (u32)std::abs(arrows);
    const float cx = (rect.left + rect.right) / 2, cy = (rect.bottom + rect.top) / 2;
    const float aw = cell.x / cell.y * arrowHeight;
    const float total = (float)n * aw + aw;
    const float reserved = textWidth > 0 ? textWidth + 2 * aw : 3 * aw;
    // The first arrow stays inside the bar, so that a count the bar cannot
    // hold loses its far arrows rather than all of them.
    const float firstRight = std::min(rect.right, std::max(rect.left + total, cx - reserved / 2));
    const float firstLeft = std::max(rect.left, std::min(rect.right - total, cx + reserved / 2));
    u32 placed = 0;
    for (u32 i = 0; i < n && placed < capacity; ++i) {
        const float x0 = arrows < 0 ? firstRight - aw * (float)(i + 1) : firstLeft + aw * (float)i;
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
        FrameContentAddImage(frameId, rects[i], s_rateArrows, arrows < 0 ? 0 : 1, layer, models ? &model : nullptr);
        if (models && model)
            models->Add(model);
    }
}

int UiCtlProgressStatProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            return ClassCreate(msg);
        case FRAME_MSG_CLASS_INIT: {
            u32 files[UI_CTL_PROGRESS_STAT_FILL_SOURCES];
            for (u32 i = 0; i < 9; ++i)
                files[i] = UI_CTL_ART_PROGRESS_STAT_FILL + i;
            files[9] = UI_CTL_ART_PROGRESS_STAT_FILL_LAST;
            for (u32 i = TEAM_FIRST; i < TEAM_TERM; ++i)
                files[i] = UI_CTL_ART_PROGRESS_STAT_TEAM;
            BuildFillTable(&s_statFills, files, UI_CTL_PROGRESS_STAT_FILL_SOURCES, 16, 5, 4);
            AddArrowReference();
            break;
        }
        case FRAME_MSG_CLASS_TERM:
            ReleaseFillTable(&s_statFills);
            DropArrowReference();
            break;
        case FRAME_MSG_CREATE:
            Create<StatBar>(hdr);
            break;
        case FRAME_MSG_DESTROY: {
            StatBar* bar = Get<StatBar>(hdr);
            CloseModels(&bar->transitionModels);
            Destroy<StatBar>(hdr);
            break;
        }
        case FRAME_MSG_GET_INSETS:
            if (FrameTestStyles(hdr->frameId, UI_CTL_PROGRESS_STAT_STYLE_WIDE_FRAME))
                return 1;
            Insets(out, 2, 2, 2, 2);
            return 1;
        case FRAME_MSG_MEASURE:
            Measure(msg, FrameGetFontHeight(hdr->frameId) + 2);
            return 1;
        case FRAME_MSG_TICK:
            StatTick(Get<StatBar>(hdr), ((const FrameMsgTick*)msg)->smoothed);
            break;
        case CTL_PROGRESS_MSG_DRAW:
            StatDraw(Get<StatBar>(hdr), *(const CtlProgressDraw*)msg);
            return 1;
        case CTL_PROGRESS_MSG_INVALIDATE:
            FrameInvalidateLayers(hdr->frameId, ChangedLayers(CtlMsgValue(msg), 1u << 4, 1u << 4 | 1u << 5, 1u << 8));
            return 1;
        default:
            if (hdr->msgId >= UI_CTL_PROGRESS_STAT_MSG_MARK_A && StatOwn(Get<StatBar>(hdr), hdr->msgId, msg))
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int UiCtlProgressActionProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            return ClassCreate(msg);
        case FRAME_MSG_CLASS_INIT: {
            u32 files[UI_CTL_PROGRESS_ACTION_SKINS];
            for (u32 i = 0; i < UI_CTL_PROGRESS_ACTION_SKINS; ++i)
                files[i] = UI_CTL_ART_PROGRESS_ACTION_FILL + i;
            BuildFillTable(&s_actionFills, files, UI_CTL_PROGRESS_ACTION_SKINS, 256, 180, 186);
            break;
        }
        case FRAME_MSG_CLASS_TERM:
            ReleaseFillTable(&s_actionFills);
            break;
        case FRAME_MSG_CREATE:
            Create<ActionBar>(hdr);
            FrameSetOpacityNotify(hdr->frameId, true);
            break;
        case FRAME_MSG_DESTROY: {
            ActionBar* bar = Get<ActionBar>(hdr);
            for (auto& models : bar->layerModels)
                CloseModels(&models);
            CloseModels(&bar->transitionModels);
            if (bar->flashModel)
                HandleClose(bar->flashModel);
            Destroy<ActionBar>(hdr);
            break;
        }
        case FRAME_MSG_GET_INSETS:
            Insets(out, 4, 2, 4, 2);
            return 1;
        case FRAME_MSG_OPACITY: {
            ActionBar* bar = Get<ActionBar>(hdr);
            if (Change(&bar->opacity, *(const float*)msg, hdr->frameId, 0))
                ActionApplyAlpha(bar);
            break;
        }
        case FRAME_MSG_MEASURE:
            Measure(msg, FrameGetFontHeight(hdr->frameId) + 2);
            return 1;
        case FRAME_MSG_TICK:
            ActionTick(Get<ActionBar>(hdr), ((const FrameMsgTick*)msg)->smoothed);
            break;
        case CTL_PROGRESS_MSG_DRAW:
            ActionDraw(Get<ActionBar>(hdr), *(const CtlProgressDraw*)msg);
            return 1;
        case CTL_PROGRESS_MSG_INVALIDATE: {
            const u32 bar = 1u << 4 | 1u << 5;
            FrameInvalidateLayers(hdr->frameId, ChangedLayers(CtlMsgValue(msg), bar, bar, 1u << 6));
            return 1;
        }
        default:
            if (hdr->msgId >= UI_CTL_PROGRESS_ACTION_MSG_FLASH_A && ActionOwn(Get<ActionBar>(hdr), hdr->msgId, msg))
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int UiCtlProgressColorProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            return ClassCreate(msg);
        case FRAME_MSG_CLASS_INIT:
            BuildSingleSource(&s_colorFill, UI_CTL_ART_PROGRESS_COLOR_FILL, "!sm_fillBaseFillSource.material");
            BuildSingleSource(&s_colorMarker, UI_CTL_ART_PROGRESS_COLOR_MARKER, "!sm_fillMarkerFillSource.material");
            AddArrowReference();
            break;
        case FRAME_MSG_CLASS_TERM:
            ReleaseSingleSource(&s_colorFill);
            ReleaseSingleSource(&s_colorMarker);
            DropArrowReference();
            break;
        case FRAME_MSG_CREATE:
            Create<ColorBar>(hdr);
            FrameRegisterMessage(hdr->frameId, FRAME_MSG_TICK);
            break;
        case FRAME_MSG_DESTROY: {
            ColorBar* bar = Get<ColorBar>(hdr);
            CloseModels(&bar->fillModels);
            CloseModels(&bar->borderModels);
            Destroy<ColorBar>(hdr);
            break;
        }
        case FRAME_MSG_GET_INSETS:
            Insets(out, 2, 2, 2, 2);
            return 1;
        case FRAME_MSG_MEASURE:
            Measure(msg, FrameGetFontHeight(hdr->frameId) + 2);
            return 1;
        case FRAME_MSG_TICK:
            ColorTick(Get<ColorBar>(hdr), ((const FrameMsgTick*)msg)->smoothed);
            break;
        case CTL_PROGRESS_MSG_DRAW:
            ColorDraw(Get<ColorBar>(hdr), *(const CtlProgressDraw*)msg);
            return 1;
        case CTL_PROGRESS_MSG_INVALIDATE: {
            const u32 bar = 1u << 4 | 1u << 5;
            FrameInvalidateLayers(hdr->frameId, ChangedLayers(CtlMsgValue(msg), bar, bar, 0));
            return 1;
        }
        default:
            if (hdr->msgId >= UI_CTL_PROGRESS_COLOR_MSG_BORDER && ColorOwn(Get<ColorBar>(hdr), hdr->msgId, msg))
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int UiCtlProgressFlashProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            return ClassCreate(msg);
        case FRAME_MSG_CLASS_INIT: {
            ASSERTMSG(!s_whiteRectangle, "!sm_whiteRectangleModel");
            const u32 white = 0xFFFFFFFF;
            HGrTexture texture = GrTextureCreateColor(&white);
            const u32 ops[1] = {ART_OP};
            const u32 flags[1] = {WHITE_FLAGS};
            HGrMaterial material = GrMaterialCreate(1, &texture, ops, flags, nullptr, nullptr, MATERIAL_FLAGS, 0);
            HGrGeoset geoset = QuadGeoset({0, 0, 1, 1});
            s_whiteRectangle = UiModel(geoset, material);
            if (geoset)
                HandleClose(geoset);
            HandleClose(material);
            HandleClose(texture);
            break;
        }
        case FRAME_MSG_CLASS_TERM:
            ASSERTMSG(s_whiteRectangle, "sm_whiteRectangleModel");
            HandleClose(s_whiteRectangle);
            s_whiteRectangle = nullptr;
            break;
        case FRAME_MSG_CREATE: {
            FlashBar* bar = Create<FlashBar>(hdr);
            bar->background = GrModelDuplicate(s_whiteRectangle);
            bar->foreground = GrModelDuplicate(s_whiteRectangle);
            FrameSetOpacityNotify(hdr->frameId, true);
            FlashApplyColors(bar);
            break;
        }
        case FRAME_MSG_DESTROY: {
            FlashBar* bar = Get<FlashBar>(hdr);
            ASSERTMSG(bar->background, "m_backgroundModel");
            ASSERTMSG(bar->foreground, "m_foregroundModel");
            HandleClose(bar->background);
            HandleClose(bar->foreground);
            Destroy<FlashBar>(hdr);
            break;
        }
        case FRAME_MSG_GET_INSETS:
            Insets(out, 0, 0, 0, 0);
            return 1;
        case FRAME_MSG_OPACITY: {
            FlashBar* bar = Get<FlashBar>(hdr);
            if (Change(&bar->opacity, *(const float*)msg, hdr->frameId, 0))
                FlashApplyColors(bar);
            break;
        }
        case FRAME_MSG_PLACE:
            FlashPlace(Get<FlashBar>(hdr));
            break;
        case FRAME_MSG_MEASURE:
            Measure(msg, 3 * FrameGetPixelSize());
            return 1;
        case FRAME_MSG_TICK: {
            FlashBar* bar = Get<FlashBar>(hdr);
            MathSmoothDamp(&bar->flash, ((const FrameMsgTick*)msg)->smoothed);
            FlashApplyColors(bar);
            break;
        }
        case CTL_PROGRESS_MSG_DRAW: {
            FlashBar* bar = Get<FlashBar>(hdr);
            const u32 layers = ((const CtlProgressDraw*)msg)->draw.layers;
            if (layers & 1)
                FrameContentAddModels(hdr->frameId, 1, &bar->background, 0);
            if (layers & 2)
                FrameContentAddModels(hdr->frameId, 1, &bar->foreground, 1);
            return 1;
        }
        case CTL_PROGRESS_MSG_INVALIDATE:
            if (CtlMsgValue(msg) & 3)
                FlashPlace(Get<FlashBar>(hdr));
            return 1;
        default:
            if (hdr->msgId >= UI_CTL_PROGRESS_FLASH_MSG_FLASH && FlashOwn(Get<FlashBar>(hdr), hdr->msgId, msg))
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
