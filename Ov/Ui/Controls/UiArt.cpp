// Drawing helpers several screens share: the highlight around a chosen or
// lit item, the art bar along a screen's edge, and the small bullet, check
// and panel classes.
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "UiCtlLocal.h"

namespace {

// The 64 x 32 art has room for four 32 x 16 cells; only the first three are images.
constexpr u32 ART_CHECK_IMAGES = 3;
constexpr float HIGHLIGHT_GROW = 2;
constexpr float BAR_HEIGHT = 64;

constexpr float BANNER_CAP = 384;
// The part of the art's width that one cap shows: 768 of 1024 texels over 384 units, two texels a
// unit, the same scale as 256 texels over the banner's height of 128.
constexpr float BANNER_CAP_U = 0.75f;
constexpr float BANNER_HEIGHT = 128;
constexpr u32 BANNER_MATERIAL_FLAGS = 0x20003E0;

// One list shared by every check button, made on class init and closed on class term.
HFrameImageList s_checkImageList;

// Bit n of the mask stands for layer n, so layer 2 tests the value 4. The shift binds tighter than
// the &.
bool DrawsLayer(const void* msg, u32 layer) {
    return (((const FrameMsgDraw*)msg)->layers & 1u << layer) != 0;
}

// The whole frame's area rather than the client's, so that art also lies under the insets.
FrameRect DrawnRect(const void* msg) {
    return UiCtlDrawFrameArea(*(const FrameMsgDraw*)msg);
}

}  // namespace

// The case with both flags has to be tested first, or a selected item under the pointer would get
// the plain selected art.
u32 UiArtHighlightArt(bool selected, bool highlighted) {
    if (selected && highlighted)
        return UI_ART_HIGHLIGHT_BOTH;
    if (selected)
        return UI_ART_HIGHLIGHT_SELECTED;
    return highlighted ? (u32)UI_ART_HIGHLIGHT_LIT : 0u;
}

HGrModel UiArtAddHighlight(FrameId frameId, const FrameRect& rect, u32 layer, bool selected, bool highlighted,
                           HGrModel* modelOut) {
    const u32 art = UiArtHighlightArt(selected, highlighted);
    // The output is cleared as well, so a caller that keeps the handle does not go on using an old
    // one.
    if (!art) {
        if (modelOut)
            *modelOut = nullptr;
        return nullptr;
    }
    // Rectangles run left, bottom, right, top, so the first two sides move down and the last two
    // up: {10, 10, 50, 30} becomes {8, 8, 52, 32}.
    const FrameRect grown = UiCtlRectAdd(rect, {-HIGHLIGHT_GROW, -HIGHLIGHT_GROW, HIGHLIGHT_GROW, HIGHLIGHT_GROW});
    const u32 dims[2] = {16, 16};
    return FrameContentAddArtSlicedThirds(frameId, grown, UiCtlArtName(art).name, dims, ART_BLEND, 0, layer, modelOut);
}

// Only size.x matters; the height is fixed, and the art is stretched sideways to the width.
void UiArtAddBar(FrameId frameId, FramePoint size, u32 layer) {
    const u32 dims[2] = {256, 64};
    const u32 pos[2] = {0, 0};
    FrameContentAddArt(frameId, {0, 0, size.x, BAR_HEIGHT}, UiCtlArtName(UI_ART_BAR).name, dims, pos, dims, ART_BLEND,
                       IMAGE_FLAGS, layer, nullptr);
}

// Disabled wins over lit. The numbers are cell positions in the check art, so they must follow its
// order.
u32 UiArtCheckImage(bool enabled, bool lit) {
    if (!enabled)
        return 2;
    return lit ? 1 : 0;
}

int UiArtBulletProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_DRAW && DrawsLayer(msg, 0)) {
        // The bullet hangs left of the frame, level with its first line.
        const FrameRect r = DrawnRect(msg);
        const u32 dims[2] = {16, 16};
        const u32 pos[2] = {0, 0};
        FrameContentAddArt(hdr->frameId, {r.left - 16, r.bottom - 12, r.left, r.bottom + 4},
                           UiCtlArtName(UI_ART_BULLET).name, dims, pos, dims, GR_TEXOP_ADD_ALPHA, 0, 0, nullptr);
    }
    // Drawing the bullet does not answer the message; the base still gets it and draws the frame's
    // own contents.
    return FrameDefProc(hdr, msg, out);
}

// Replaces the look and size of the button below it; input and the checked state stay with the
// base, which the queries here ask for them.
int UiArtCheckProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT: {
            // Init and term must come in pairs: term sets the handle back to null, which this
            // assertion relies on if the class is set up again.
            ASSERTMSG(!s_checkImageList, "!s_checkImageList");
            const u32 cell[2] = {32, 16};
            const u32 art[2] = {64, 32};
            s_checkImageList = FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, ART_BLEND, IMAGE_FLAGS, cell, art,
                                                           UiCtlArtName(UI_ART_CHECK).name, ART_CHECK_IMAGES);
            return 1;
        }
        case FRAME_MSG_CLASS_TERM:
            if (s_checkImageList)
                HandleClose(s_checkImageList);
            s_checkImageList = nullptr;
            return 1;
        case FRAME_MSG_DRAW_ELEMENT: {
            const auto& element = *(const FrameMsgDrawElement*)msg;
            // Other elements, and element 0 while there is no image list, are left to the base's
            // drawing.
            if (element.element != 0 || !s_checkImageList)
                break;
            // A checked button stays lit after the pointer has left it.
            const bool lit = FrameIsMouseOver(frameId) || CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(frameId) ||
                             CtlQueryMsg<CTL_BTN_MSG_GET_PUSHED>(frameId);
            const FrameRect rect = {element.rect[0], element.rect[1], element.rect[2], element.rect[3]};
            FrameContentAddImage(frameId, rect, s_checkImageList, UiArtCheckImage(FrameIsEnabled(frameId), lit),
                                 element.layer, nullptr);
            return 1;
        }
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = {0, 0, 0, 0};
            return 1;
        // The size is that of one image, whatever label the button carries; the message may come
        // without a place for the answer.
        case FRAME_MSG_MEASURE: {
            const auto& measure = *(const FrameMsgMeasure*)msg;
            if (measure.out)
                *measure.out = {32, 16};
            return 1;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int UiArtPanelProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_DRAW:
            if (DrawsLayer(msg, 0)) {
                const u32 dims[2] = {128, 128};
                FrameContentAddArtSlicedThirds(hdr->frameId, DrawnRect(msg), UiCtlArtName(UI_ART_PANEL).name, dims,
                                               ART_BLEND, 0, 0, nullptr);
            }
            break;
        // Left, bottom, right, top: a 100 x 100 panel leaves 76 x 76 for its contents.
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = {8, 14, 16, 10};
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// Makes four columns of two vertices, whose u runs up to the cap's inner column, stays there
// across the middle and runs back to 0, which mirrors the right cap.
void UiArtBannerVertices(FramePoint size, float vertices[UI_ART_BANNER_VERTICES][5]) {
    const FramePoint outer = FrameRoundToPixel(size);
    const float width = outer.x, top = outer.y;
    const float bottom = FrameRoundToPixel({0, size.y - BANNER_HEIGHT}).y;
    // A banner too narrow for two whole caps has the caps meet in the middle,
    // each showing as much of the cap's art as a whole cap of its width would.
    float cap = BANNER_CAP, u = BANNER_CAP_U;
    // True below a width of 768. At 600, cap is 300 and u is 300 * 0.75 / 384 = 0.5859375; both
    // inner columns then lie at x 300 and the middle has no width. At 1000, the middle runs from
    // 384 to 616.
    if (size.x - BANNER_CAP < BANNER_CAP) {
        cap = size.x / 2;
        u = cap * BANNER_CAP_U / BANNER_CAP;
    }
    const float xs[4] = {0, cap, size.x - cap, width};
    const float us[4] = {1.0f / 1024, u, u, 0};
    for (u32 i = 0; i < 4; ++i) {
        // The v range stops one texel short of the art's top and bottom edges: 1/256 and 255/256.
        const float v[2][5] = {{xs[i], top, 0, us[i], 1.0f / 256}, {xs[i], bottom, 0, us[i], 0.99609375f}};
        for (u32 k = 0; k < 5; ++k) {
            // Even indices are top vertices and odd ones bottom; the triangle list in
            // UiArtAddLoadingBanner depends on this order.
            vertices[i * 2][k] = v[0][k];
            vertices[i * 2 + 1][k] = v[1][k];
        }
    }
}

void UiArtAddLoadingBanner(FrameId frameId, FramePoint size, u32 layer) {
    float vertices[UI_ART_BANNER_VERTICES][5];
    UiArtBannerVertices(size, vertices);
    // The left cap, the stretched middle and the mirrored right cap.
    static const u16 INDICES[18] = {0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3, 4, 6, 7, 4, 7, 5};
    // Created first, so a failure can return with nothing to close.
    HGrGeoset geoset = GrGeosetCreate(UI_ART_BANNER_VERTICES, GR_FVF_XYZ_TEX1, vertices, 18, INDICES, 0);
    if (!geoset)
        return;
    HGrTexture texture = GrTextureCreateFromFile(UiCtlArtName(UI_ART_LOADING_BANNER).name, 0x20);
    const u32 ops[1] = {ART_BLEND};
    const u32 flags[1] = {IMAGE_FLAGS};
    HGrMaterial material = GrMaterialCreate(1, &texture, ops, flags, nullptr, nullptr, BANNER_MATERIAL_FLAGS, 0);
    HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
    if (model) {
        // Placed as the frame system's own models are: the UI's render layer,
        // the identity world transform; the frame's placement comes with the content.
        GrModelSetLayer(model, 6);
        GrTransIdentity(GR_TRANS_WORLD);
        GrModelSetTransform(model, 0);
        FrameContentAddModels(frameId, 1, &model, layer);
        HandleClose(model);
    }
    // These are the function's own handles, closed whether or not a model was made.
    HandleClose(material);
    HandleClose(texture);
    HandleClose(geoset);
}

HGrGeoset UiArtCreateMultiTexQuad(FramePoint size, u32 count, const FramePoint spans[], const FramePoint origins[]) {
    // The limit guards the fixed vertex array below, which has room for 4 * 19 = 76 floats.
    ASSERTMSG(count <= UI_ART_QUAD_MAX_SETS, "count <= UI_ART_QUAD_MAX_SETS");
    ASSERTMSG(!count || (spans && origins), "spans && origins");
    constexpr u32 VERTICES = 4;
    // Position, then one u, v pair for each set: two sets give 7 floats a vertex. Vertices are
    // packed at this stride, not at the array's maximum, to match the vertex format passed at the
    // end.
    const u32 stride = 3 + 2 * count;
    float vertices[VERTICES * (3 + 2 * UI_ART_QUAD_MAX_SETS)];
    // Top left, top right, bottom left, bottom right; y grows upward.
    const float corners[VERTICES][2] = {{0, size.y}, {size.x, size.y}, {0, 0}, {size.x, 0}};
    // How far each corner lies along the span. Texture v grows downward while y grows upward, so
    // the bottom corners take the full v step: origin 0.25 with span 0.5 gives 0.25 at the top and
    // 0.75 at the bottom.
    const float steps[VERTICES][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (u32 v = 0; v < VERTICES; ++v) {
        float* vertex = vertices + v * stride;
        vertex[0] = corners[v][0];
        vertex[1] = corners[v][1];
        vertex[2] = 0;
        for (u32 set = 0; set < count; ++set) {
            vertex[3 + 2 * set] = origins[set].x + steps[v][0] * spans[set].x;
            vertex[4 + 2 * set] = origins[set].y + steps[v][1] * spans[set].y;
        }
    }
    // Both triangles turn the same way, clockwise with y up, so they face the same side.
    static const u16 INDICES[6] = {0, 1, 2, 1, 3, 2};
    return GrGeosetCreate(VERTICES, GR_FVF_POSITION | GR_FVF_TEXCOORDS(count), vertices, 6, INDICES, 0);
}
