// What frames draw: the content layers and the draw messages, opacity and
// fades, the draw pass, the models frames are made of, the content calls,
// image lists, and the image control the gamepad cursor is built from.
#pragma once

#include "Engine/Frame/FrameMsg.h"

// ---------------------------------------------------------------------------
// Content layers, opacity and the draw pass
// ---------------------------------------------------------------------------
// Layers 0-3 and 9 draw in the frame's clip rectangle (the parent's visible
// area), 4-8 in its own visible rectangle; 0 takes the background, 7 is the
// caret layer, shown only while the frame has the key focus.
enum : u32 {
    FRAME_CONTENT_LAYERS = 10,
    FRAME_CONTENT_LAYER_CARET = 7,
    FRAME_CONTENT_ALL_LAYERS = (1u << FRAME_CONTENT_LAYERS) - 1,
};

// FRAME_MSG_DRAW_ELEMENT
struct FrameMsgDrawElement {
    u32 element;
    u32 param;
    float rect[4];
    u32 layer;
    void* data;
};

// FRAME_MSG_DRAW: the class adds models to the layers being rebuilt. The
// rectangles are relative to the frame's bottom-left corner.
struct FrameMsgDraw {
    u32 layers;
    float width;
    float height;
    float frameRect[4];
    float clientRect[4];
};

// FRAME_MSG_RENDER_3D: frames with FRAME_STYLE_CLIP_CHILDREN draw their scene.
struct FrameMsgRender3d {
    float renderElapsed;
    float viewport[4];  // fractions of the screen
};

// Flags of FrameAnimateOpacity.
enum : u32 {
    FRAME_FADE_FREE = 1,         // free the frame when the fade ends
    FRAME_FADE_FOCUS = 2,        // give it the key focus when the fade ends
    FRAME_FADE_FROM_SOURCE = 4,  // jump to the source opacity first
};

void FrameSetOpacity(FrameId frameId, float opacity);
void FrameAnimateOpacity(FrameId frameId, float sourceOpacity, float targetOpacity, float seconds, u32 flags);
// The draw pass: rebuild invalid content, blink the caret, run the fades...
void FrameUpdateContents(float seconds);
// ...then draw every visible frame from the cached command list.
void FrameRenderAll(float renderElapsed);
// Hideable frames draw while the shows are at least as many as the hides.
void FrameShowHideable(bool show);
bool FrameAreHideablesShown();

// Perspective projection over the frame's visible rectangle; a nonzero type
// converts fov from type 0 first.
void FrameSetProjection(FrameId frameId, float fov, float zFar, u32 type);

// ---------------------------------------------------------------------------
// Frame models: each returns a new model that the caller owns. Rectangles are
// {left, bottom, right, top} in UI units; art positions count from the art's
// top-left corner.
// ---------------------------------------------------------------------------
using HGrTexture = HandleRec*;
using HGrMaterial = HandleRec*;
using HGrModel = HandleRec*;

// A new material on the art texture, which is loaded once per file name.
HGrMaterial FrameGetArtMaterial(const wchar* artFile, u32 blend, u32 flags);
HGrModel FrameMakeQuadModel(const float rect[4], const float texMin[2], const float texMax[2], HGrMaterial material);
HGrModel FrameMakeArtQuadModel(const float rect[4], const wchar* artFile, const u32 artDims[2], const u32 texPos[2],
                               const u32 texSize[2], u32 blend, u32 flags);
// Nine slices; borderMargins {at left, at bottom, at right, at top}.
HGrModel FrameMakeSlicedArtModel(const float rect[4], const float borderMargins[4], const wchar* artFile,
                                 const u32 artDims[2], u32 blend, u32 flags);
// A dashed outline: bit i of dashPattern lights pixel i of each 32-unit run.
HGrModel FrameMakeOutlineModel(const float rect[4], u32 argbColor, u32 dashPattern);
void FrameFreeArtTextures();

// The image control, which the controls module supplies through its service
// slot (the frames sit below the controls and do not include them); the
// gamepad cursor is made of image-control frames.
int CtlImgProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The picture an image-control frame draws: material null hides it; dims in
// UI units, texPos and texSize in texture coordinates.
void CtlImgSetImage(FrameId frameId, HGrMaterial material, const float dims[2], const float texPos[2],
                    const float texSize[2]);

// ---------------------------------------------------------------------------
// Content calls
// ---------------------------------------------------------------------------
using HFrameImageList = HandleRec*;

// Content calls, while the frame's layers are rebuilt (FRAME_MSG_DRAW). With
// modelOut the layer keeps a duplicate and the caller owns the model written
// there (and returned); without it the layer takes the model and null comes back.
HGrModel FrameContentAddImage(FrameId frameId, const FrameRect& rect, HFrameImageList imgList, u32 index, u32 layer,
                              HGrModel* modelOut);
HGrModel FrameContentAddQuad(FrameId frameId, const FrameRect& rect, HGrMaterial material, FramePoint texDims,
                             FramePoint texPos, u32 layer, HGrModel* modelOut);
// An empty rect adds nothing and writes 0 to modelOut.
HGrModel FrameContentAddArt(FrameId frameId, const FrameRect& rect, const wchar* artFilename, const u32 artDims[2],
                            const u32 texPos[2], const u32 texSize[2], u32 blend, u32 flags, u32 layer,
                            HGrModel* modelOut);
// borderMargins {left, bottom, right, top} in art pixels.
HGrModel FrameContentAddArtSliced(FrameId frameId, const FrameRect& rect, const float borderMargins[4],
                                  const wchar* artFilename, const u32 artDims[2], u32 blend, u32 flags, u32 layer,
                                  HGrModel* modelOut);
HGrModel FrameContentAddArtSlicedThirds(FrameId frameId, const FrameRect& rect, const wchar* artFilename,
                                        const u32 artDims[2], u32 blend, u32 flags, u32 layer, HGrModel* modelOut);
// The caller keeps its handles.
void FrameContentAddModels(FrameId frameId, u32 modelCount, const HGrModel* models, u32 layer);
HGrModel FrameContentAddOutline(FrameId frameId, const FrameRect& rect, u32 argbColor, u32 dashPattern, u32 layer,
                                HGrModel* modelOut);
// Every content layer, or those in layerFlags, are rebuilt.
void FrameInvalidate(FrameId frameId);
void FrameInvalidateLayers(FrameId frameId, u32 layerFlags);
// FRAME_MSG_DRAW_ELEMENT to the frame; its answer.
int FrameDrawElement(FrameId frameId, u32 element, u32 param, const FrameRect& rect, u32 layer, void* data);
// A base class that draws every element as a quad of its layer's colour; data
// is an HGrModel* that receives the model (a duplicate the caller owns), or null.
int FrameElementDefProc(const FrameMsgHdr* hdr, const void* msg, void* out);
float FrameGetOpacity(FrameId frameId);
void FrameFreeArtTexturesNow();

// ---------------------------------------------------------------------------
// Image lists
// ---------------------------------------------------------------------------
// Numbered pictures of one cell size kept in texture pages; format is a GR_FORMAT.
HFrameImageList FrameImageListCreate(u32 format, u32 texOp, u32 flags, const u32 imgDims[2]);
// Over an art file that holds imageCount pictures in a grid.
HFrameImageList FrameImageListCreateFromArt(u32 format, u32 texOp, u32 flags, const u32 imgDims[2],
                                            const u32 artDims[2], const wchar* artFilename, u32 imageCount);
// A second layer, combined with the first when drawn.
void FrameImageListAddLayer(HFrameImageList imgList, u32 format, u32 texOp, u32 flags);
// The most recently freed index, else a new one.
u32 FrameImageListAllocIndex(HFrameImageList imgList);
void FrameImageListFreeIndex(HFrameImageList imgList, u32 index);
// The page's material (the caller closes it) and the image's texture rectangle.
HGrMaterial FrameImageListGetImage(HFrameImageList imgList, u32 index, FramePoint* texDims, FramePoint* texPos);
// A new texture holding only that image (the caller closes it).
HGrTexture FrameImageListGetPage(HFrameImageList imgList, u32 index, FramePoint* texDims, FramePoint* texPos);
void FrameImageListGetImageDims(FramePoint* dims, HFrameImageList imgList);
// flags bit 1 picks the layer; a and flags bit 0 go to the texture copy.
void FrameImageListSetImage(HFrameImageList imgList, u32 index, HGrTexture texture, const u32 srcPos[2], u32 a,
                            u32 flags);
void FrameImageListBltIntoImage(HFrameImageList imgList, u32 index, const u32 destOffset[2], HGrTexture texture,
                                const u32 srcRect[4], u32 a, u32 flags);
// Equal cell sizes; from layer 0 of the source.
void FrameImageListCopyImage(HFrameImageList dstList, u32 dstIndex, HFrameImageList srcList, u32 srcIndex, u32 flags);
// For materials made afterwards.
void FrameImageListSetMaterialState(HFrameImageList imgList, u32 renderFlags, u32 sortOrder);
