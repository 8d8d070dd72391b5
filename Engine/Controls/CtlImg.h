// Pictures: an image of an image list (CtlImageList), a texture rectangle
// (CtlImg), the drag frame that shows a model (CtlDragModel) and the model
// view (Ctl3dModel).
//
// The image control's frame procedure and picture, CtlImgProc and
// CtlImgSetImage, are declared in Engine/Frame/FrameDraw.h: the frames'
// gamepad cursor uses them.
#pragma once

#include "Engine/Controls/CtlDef.h"
#include "Engine/Frame/FrameDraw.h"

// ---------------------------------------------------------------------------
// CtlImageList: one image of a frame image list
// ---------------------------------------------------------------------------
struct CtlImageListImage {
    HFrameImageList imageList;
    u32 imageIndex;
};

enum : u32 {
    CTL_IMAGELIST_MSG_GET_IMAGE = 85,    // out CtlImageListImage; the list is a duplicate the caller closes
    CTL_IMAGELIST_MSG_GET_INDEX = 86,    // out u32
    CTL_IMAGELIST_MSG_SET_INDEX = 87,    // value
    CTL_IMAGELIST_MSG_SET_IMAGE = 88,    // const CtlImageListImage*
};

// Create param: const CtlImageListImage* or null.
int CtlImageListProc(const FrameMsgHdr* hdr, const void* msg, void* out);
void CtlImageListGetImage(FrameId frameId, HFrameImageList* imageList, u32* imageIndex);

// ---------------------------------------------------------------------------
// CtlImg: a texture rectangle through a material
// ---------------------------------------------------------------------------
enum : u32 {
    CTL_IMG_STYLE_FILL = 0x2000,         // crop the texture to the frame's aspect, centred
    CTL_IMG_STYLE_FILL_CORNER = 0x4000,  // crop from the texture position's corner
    CTL_IMG_STYLE_FIT = 0x8000,          // shrink the picture to the texture's aspect, centred
};

enum : u32 {
    CTL_IMG_MSG_TO_FRAME = 85,     // const FramePoint* {u, v} in, FramePoint* out
    CTL_IMG_MSG_FROM_FRAME = 86,   // const FramePoint* in, FramePoint* {u, v} out
    CTL_IMG_MSG_SET_IMAGE = 87,    // const CtlImgImage*
    CTL_IMG_MSG_SET_TEX_TRANSFORMS = 88,  // const CtlImgTexTransforms*
};

// Create param of CtlImgProc (or null) and record of CTL_IMG_MSG_SET_IMAGE.
struct CtlImgImage {
    HGrMaterial material;  // null hides the picture
    float texSize[2];
    float texPos[2];
    float dims[2];  // the natural size in UI units
};

struct CtlImgTexTransform {
    u32 index;         // the model's texture transform index
    float rows[3][4];  // multiplied onto the identity
};

struct CtlImgTexTransforms {
    u32 count;
    const CtlImgTexTransform* records;
};

// ---------------------------------------------------------------------------
// CtlDragModel: a model that follows the pointer
// ---------------------------------------------------------------------------
// The frame that follows the pointer in a drag and shows one graphics model:
// the create param is the model or null, the frame keeps its own reference.
enum : u32 {
    CTL_DRAGMODEL_MSG_SET = 85,  // HGrModel or null in the message pointer
};
int CtlDragModelProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// Ctl3dModel: a model view
// ---------------------------------------------------------------------------
// One model file in a frame, lit by one directional light and seen from an
// eye point looking at a target (world units, z downward), drawn in the
// frame system's 3-D pass. Before the first pass the view must have been
// given a model and a light; a model that cannot be loaded, or a light of no
// intensity, leaves the view empty.
enum : u32 {
    CTL_3DMODEL_MSG_SET_EYE = 85,     // const Vec3*
    CTL_3DMODEL_MSG_SET_LIGHT = 86,   // const Ctl3dModelLight*
    CTL_3DMODEL_MSG_SET_MODEL = 88,   // const wchar* file name
    CTL_3DMODEL_MSG_PLAY = 89,        // const Ctl3dModelSequence*
    CTL_3DMODEL_MSG_SET_TARGET = 90,  // const Vec3*
};

struct Ctl3dModelLight {
    u8 ambient[3];  // r, g, b
    float ambientIntensity;
    Vec3 direction;  // the way the light travels, in world axes
    u8 diffuse[3];
    float diffuseIntensity;
};

struct Ctl3dModelSequence {
    u32 flags;
    u32 sequenceId;
};

int Ctl3dModelProc(const FrameMsgHdr* hdr, const void* msg, void* out);
void Ctl3dModelSetEye(FrameId frameId, const Vec3* eye);
void Ctl3dModelSetTarget(FrameId frameId, const Vec3* target);
void Ctl3dModelSetLight(FrameId frameId, const Ctl3dModelLight* light);
void Ctl3dModelSetModel(FrameId frameId, const wchar* fileName);
void Ctl3dModelPlaySequence(FrameId frameId, u32 sequenceId, u32 flags);
