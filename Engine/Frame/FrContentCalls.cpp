// The content calls with which frame classes fill their layers while they are
// rebuilt, the element drawing message and its fallback procedure.
#include "Engine/Frame/FrameDraw.h"

#include <bit>

#include "Engine/Gr/GrScene.h"
#include "FrLocal.h"

namespace {

// Gives frame classes the calls that put images, quads, art and outlines into a content layer.
// Each builds a model in the frame's local coordinates and hands it to CContent::AddModels, which
// accepts it only while that layer is being rebuilt, so the calls belong in handlers of the draw
// messages. FrameInvalidate and FrameInvalidateLayers request such a rebuild for the next pass.
// FrameDrawElement lets a frame's procedure draw a named element, and FrameElementDefProc answers
// with a plain coloured quad when no class does.
constexpr u32 ELEMENT_RENDER_STATE = 0x20003E0;

// One colour per content layer for elements drawn by the fallback procedure.
constexpr u32 s_layerColor[FRAME_CONTENT_LAYERS] = {
    0xFF000000, 0xFF202020, 0xFF808080, 0xFFFFFFFF, 0xFF808080,
    0xFF808080, 0xFFFFFFFF, 0xFFFFFFFF, 0x20000000, 0x20000000,
};

Frame* ContentFrame(FrameId frameId, u32 layer) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(layer < FRAME_CONTENT_LAYERS, "layer < FRAME_CONTENT_LAYERS");
    return FrameFromId(frameId);
}

// Relies on FrameRect holding left, bottom, right and top as consecutive floats. The pointer is
// good only as long as the rectangle lives.
const float* Floats(const FrameRect& rect) {
    return &rect.left;
}

FrameRect Snapped(const FrameRect& rect) {
    FrameRect out = rect;
    FrameSnapRectUp(&out);
    return out;
}

// With modelOut the layer keeps a duplicate and the caller gets the model.
HGrModel AddModel(Frame* frame, HGrModel model, u32 layer, HGrModel* modelOut) {
    frame->content.AddModels(1, &model, layer, modelOut == nullptr);
    if (!modelOut)
        return nullptr;
    *modelOut = model;
    // The caller has to close this handle; the layer closes only its duplicate. The null returned
    // above just means that no handle was asked for.
    return model;
}

HGrModel QuadModel(const FrameRect& rect, HGrMaterial material, FramePoint texDims, FramePoint texPos) {
    const float texMin[2] = {texPos.x, texPos.y};
    // Converts position and size into two corners: position (0.25, 0) with size (0.25, 0.5) gives
    // (0.25, 0) to (0.5, 0.5).
    const float texMax[2] = {texPos.x + texDims.x, texPos.y + texDims.y};
    HGrModel model = FrameMakeQuadModel(Floats(rect), texMin, texMax, material);
    ASSERTMSG(model, "model");
    // The model takes the current world transform, so anything left over from earlier drawing must
    // be reset first. Its place on screen comes later, from AttachTransforms.
    GrTransIdentity(GR_TRANS_WORLD);
    GrModelSetTransform(model, 0);
    return model;
}

// 256 x 128 passes; 128 x 256 fails for being taller than wide, and a zero side fails because it
// has no bit set.
void CheckArt(const wchar* artFilename, const u32 artDims[2]) {
    ASSERTMSG(artFilename, "artFilename");
    ASSERTMSG(artDims, "artDims");
    ASSERTMSG(std::has_single_bit(artDims[0]), "MathIsPow2(artDims.x)");
    ASSERTMSG(std::has_single_bit(artDims[1]), "MathIsPow2(artDims.y)");
    ASSERTMSG(artDims[0] >= artDims[1], "artDims.x >= artDims.y");
}

}  // namespace

HGrModel FrameContentAddImage(FrameId frameId, const FrameRect& rect, HFrameImageList imgList, u32 index, u32 layer,
                              HGrModel* modelOut) {
    Frame* frame = ContentFrame(frameId, layer);
    FramePoint texDims, texPos;
    HGrMaterial material = FrameImageListGetImage(imgList, index, &texDims, &texPos);
    ASSERTMSG(material, "material");
    HGrModel model = QuadModel(Snapped(rect), material, texDims, texPos);
    // This handle came from the image list call and is closed once the model is built;
    // FrameContentAddQuad leaves its material to the caller.
    HandleClose(material);
    return AddModel(frame, model, layer, modelOut);
}

HGrModel FrameContentAddQuad(FrameId frameId, const FrameRect& rect, HGrMaterial material, FramePoint texDims,
                             FramePoint texPos, u32 layer, HGrModel* modelOut) {
    Frame* frame = ContentFrame(frameId, layer);
    return AddModel(frame, QuadModel(Snapped(rect), material, texDims, texPos), layer, modelOut);
}

HGrModel FrameContentAddArt(FrameId frameId, const FrameRect& rect, const wchar* artFilename, const u32 artDims[2],
                            const u32 texPos[2], const u32 texSize[2], u32 blend, u32 flags, u32 layer,
                            HGrModel* modelOut) {
    Frame* frame = ContentFrame(frameId, layer);
    CheckArt(artFilename, artDims);
    const FrameRect snapped = Snapped(rect);
    // Tested after snapping, which may change the size. An empty rectangle is not an error:
    // nothing is added, and modelOut is nulled so the caller never reads a stale handle.
    if (snapped.left >= snapped.right || snapped.bottom >= snapped.top) {
        if (modelOut)
            *modelOut = nullptr;
        return nullptr;
    }
    HGrModel model = FrameMakeArtQuadModel(Floats(snapped), artFilename, artDims, texPos, texSize, blend, flags);
    ASSERTMSG(model, "grModel");
    return AddModel(frame, model, layer, modelOut);
}

HGrModel FrameContentAddArtSliced(FrameId frameId, const FrameRect& rect, const float borderMargins[4],
                                  const wchar* artFilename, const u32 artDims[2], u32 blend, u32 flags, u32 layer,
                                  HGrModel* modelOut) {
    Frame* frame = ContentFrame(frameId, layer);
    CheckArt(artFilename, artDims);
    ASSERTMSG(borderMargins, "borderMargins");
    // The rectangle is passed on as given, without the snapping that the other calls do.
    HGrModel model = FrameMakeSlicedArtModel(Floats(rect), borderMargins, artFilename, artDims, blend, flags);
    ASSERTMSG(model, "grModel");
    return AddModel(frame, model, layer, modelOut);
}

HGrModel FrameContentAddArtSlicedThirds(FrameId frameId, const FrameRect& rect, const wchar* artFilename,
                                        const u32 artDims[2], u32 blend, u32 flags, u32 layer, HGrModel* modelOut) {
    ASSERTMSG(artDims, "artDims");
    // The picture is cut into a three by three grid: 128 x 64 gives margins of about 42.67 across
    // and 21.33 up.
    const float x = (float)artDims[0] / 3;
    const float y = (float)artDims[1] / 3;
    const float borderMargins[4] = {x, y, x, y};
    return FrameContentAddArtSliced(frameId, rect, borderMargins, artFilename, artDims, blend, flags, layer,
                                    modelOut);
}

void FrameContentAddModels(FrameId frameId, u32 modelCount, const HGrModel* models, u32 layer) {
    Frame* frame = ContentFrame(frameId, layer);
    ASSERTMSG(!modelCount || models, "!modelCount || models");
    // A count of zero is allowed here but asserts in AddModels, hence the test. The layer keeps
    // duplicates, so the caller still owns the handles passed in.
    if (modelCount)
        frame->content.AddModels(modelCount, models, layer, false);
}

HGrModel FrameContentAddOutline(FrameId frameId, const FrameRect& rect, u32 argbColor, u32 dashPattern, u32 layer,
                                HGrModel* modelOut) {
    ASSERTMSG(frameId, "frame");
    Frame* frame = ContentFrame(frameId, layer);
    // The snapped copy is a temporary that lives until the end of this statement, so its floats
    // stay valid for the call.
    HGrModel model = FrameMakeOutlineModel(Floats(Snapped(rect)), argbColor, dashPattern);
    ASSERTMSG(model, "model");
    return AddModel(frame, model, layer, modelOut);
}

void FrameInvalidate(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    // Code 4 is the case in OnRectChanged that takes an explicit layer mask.
    FrameFromId(frameId)->content.OnRectChanged(4, FRAME_CONTENT_ALL_LAYERS);
}

void FrameInvalidateLayers(FrameId frameId, u32 layerFlags) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(layerFlags, "flags");
    FrameFromId(frameId)->content.OnRectChanged(4, layerFlags);
}

int FrameDrawElement(FrameId frameId, u32 element, u32 param, const FrameRect& rect, u32 layer, void* data) {
    ASSERTMSG(frameId, "frameId");
    Frame* frame = FrameFromId(frameId);
    // What data means is up to the procedure that answers; if the fallback does, it must be null
    // or point to an HGrModel.
    const FrameMsgDrawElement msg = {element, param, {rect.left, rect.bottom, rect.right, rect.top}, layer, data};
    return frame->msg.Send(FRAME_MSG_DRAW_ELEMENT, &msg, nullptr);
}

int FrameElementDefProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId != FRAME_MSG_DRAW_ELEMENT)
        return FrameDefProc(hdr, msg, out);
    const auto& add = *(const FrameMsgDrawElement*)msg;
    ASSERTMSG(add.layer < arrsize(s_layerColor), "add.layer < arrsize(s_layerColor)");
    HGrMaterial material = GrMaterialCreateColor(&s_layerColor[add.layer], ELEMENT_RENDER_STATE, 0);
    // Without a live frame there is no layer to fill, and only the material made above is
    // released.
    if (hdr->frameId && FrameIdIsLive(hdr->frameId) && add.layer < FRAME_CONTENT_LAYERS) {
        const FrameRect rect = Snapped({add.rect[0], add.rect[1], add.rect[2], add.rect[3]});
        HGrModel model = QuadModel(rect, material, {1, 1}, {0, 0});
        // A non-null data serves as modelOut, so the sender receives a model handle of its own to
        // close.
        AddModel(FrameFromId(hdr->frameId), model, add.layer, (HGrModel*)add.data);
    }
    HandleClose(material);
    return 0;
}

float FrameGetOpacity(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    // The frame's own value, without the ancestors' share that EffectiveOpacity multiplies in.
    return FrameFromId(frameId)->content.opacity;
}

void FrameFreeArtTexturesNow() {
    FrameFreeArtTextures();
}
