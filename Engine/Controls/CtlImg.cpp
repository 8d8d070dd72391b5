// A texture rectangle through a material, stretched, fitted or cropped to
// keep the texture's aspect, with optional texture transforms.
#include "Engine/Controls/CtlImg.h"

#include <algorithm>

#include "CtlImgInt.h"
#include "CtlObj.h"
#include "Engine/Frame/FrameDraw.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Gr/GrScene.h"

namespace {

// Keeps one material and the texture rectangle to show through it, and answers the frame's
// messages from that record. CtlImgProc makes the record on creation, finds it again for later
// messages and deletes it on destruction; private messages go through OnPrivate, which can replace
// the image or its transforms. Draw works out the quad and leaves the whole texture's place in
// picture, which the coordinate messages read, so their answers follow the last draw and not a
// later resize. Updating the layout or notifying the parent can end the frame, and the record with
// it, so the frame is tested before going on.
struct CtlImg {
    ~CtlImg() { HandleCloseSafe(material); }

    float dims[2] = {};
    FrameRect picture = {};  // where the whole texture rect was last drawn
    HGrMaterial material = nullptr;  // own duplicate
    float texSize[2] = {};
    float texPos[2] = {};
    TGrowArray<CtlImgTexTransform> texTransforms{4};
};

// A new image brings a new natural size, so the layout is invalidated along with the drawing.
void Redraw(FrameId frameId) {
    FrameInvalidate(frameId);
    FrameInvalidateLayout(frameId);
}

// The new handle is duplicated before the old one is closed, so passing the material already held
// does not release it in between. A null material is accepted: the sizes are still stored and
// Measure goes on using them, while Draw shows nothing.
void SetImage(CtlImg* obj, const CtlImgImage& image) {
    HGrMaterial material = image.material ? HandleDuplicate(image.material) : nullptr;
    HandleCloseSafe(obj->material);
    obj->material = material;
    for (int i = 0; i < 2; ++i) {
        obj->dims[i] = image.dims[i];
        obj->texSize[i] = image.texSize[i];
        obj->texPos[i] = image.texPos[i];
    }
}

void AssertPicture(const FrameRect& rect) {
    ASSERTMSG(rect.right >= rect.left && rect.top >= rect.bottom, "MathRectIsValid(rect)");
}

// v runs down from the top while frame y runs up from the bottom, hence 1 - v. In a picture of {0,
// 0, 200, 100}, uv (0.25, 0.25) lands at (50, 75).
FramePoint ToFrame(const FrameRect& r, FramePoint uv) {
    return {r.left + uv.x * (r.right - r.left), r.bottom + (1 - uv.y) * (r.top - r.bottom)};
}

FramePoint FromFrame(const FrameRect& r, FramePoint p) {
    const float w = r.right - r.left;
    const float h = r.top - r.bottom;
    // The picture is empty until the first draw; answering zero avoids a division by zero.
    if (w == 0 || h == 0)
        return {0, 0};
    return {(p.x - r.left) / w, 1 - (p.y - r.bottom) / h};
}

// The natural size, scaled down (never up) to fit: first the width, then the height.
FramePoint Measure(const CtlImg& obj, float maxWidth, float maxHeight) {
    FramePoint size = {obj.dims[0], obj.dims[1]};
    // 400 x 200 into 100 x 40: the width step gives 100 x 50, then the height step gives 80 x 40.
    if (maxWidth < size.x) {
        size.y = size.x > 0 ? size.y * maxWidth / size.x : size.y;
        size.x = maxWidth;
    }
    if (maxHeight < size.y) {
        size.x = size.y > 0 ? size.x * maxHeight / size.y : size.x;
        size.y = maxHeight;
    }
    return size;
}

void Draw(FrameId frameId, CtlImg* obj, const FrameMsgDraw& draw) {
    if (!(draw.layers & CTL_LAYER_MASK_IMAGE) || !obj->material)
        return;
    // The layout update can destroy the frame and, through CtlImgProc, delete obj, so obj is not
    // touched again before the validity test.
    FrameUpdateLayout(frameId);
    if (!FrameIsValid(frameId))
        return;
    const float w = draw.width;
    const float h = draw.height;
    FramePoint texSize = {obj->texSize[0], obj->texSize[1]};
    FramePoint texPos = {obj->texPos[0], obj->texPos[1]};
    FrameRect quad = {0, 0, w, h};
    obj->picture = quad;
    // Without a size on either side there is no aspect to keep.
    const bool aspect = w > 0 && h > 0 && obj->dims[0] > 0 && obj->dims[1] > 0;
    const float frameAspect = aspect ? w / h : 1;
    const float texAspect = aspect ? obj->dims[0] / obj->dims[1] : 1;
    const bool narrower = frameAspect <= texAspect;
    if (aspect && FrameTestStyles(frameId, CTL_IMG_STYLE_FILL | CTL_IMG_STYLE_FILL_CORNER)) {
        // s is the share of the texture that is kept on each axis. A 200 x 100 frame and a square
        // texture have aspects 2 and 1, so s is (1, 0.5) and half the texture's height is drawn.
        const FramePoint s = narrower ? FramePoint{frameAspect / texAspect, 1} : FramePoint{1, texAspect / frameAspect};
        if (!FrameTestStyles(frameId, CTL_IMG_STYLE_FILL_CORNER)) {
            // Half of the cut goes to each side: with s.y at 0.5 the position moves by a quarter
            // of texSize.y. This needs the full texSize, so it comes before the scaling below.
            texPos.x += texSize.x * (1 - s.x) / 2;
            texPos.y += texSize.y * (1 - s.y) / 2;
        }
        texSize = {texSize.x * s.x, texSize.y * s.y};
        // Dividing by s gives the size of the uncropped texture, 200 x 200 in the example;
        // centred, the picture is {0, -50, 200, 150} and reaches past the frame.
        const float pw = w / s.x;
        const float ph = h / s.y;
        if (FrameTestStyles(frameId, CTL_IMG_STYLE_FILL_CORNER))
            obj->picture = {0, 0, pw, ph};
        else
            obj->picture = {(w - pw) / 2, (h - ph) / 2, (w + pw) / 2, (h + ph) / 2};
    } else if (aspect && FrameTestStyles(frameId, CTL_IMG_STYLE_FIT)) {
        // Here s shrinks the quad and leaves the texture whole: the same frame and texture give
        // (0.5, 1) and a quad of {50, 0, 150, 100}.
        const FramePoint s = narrower ? FramePoint{1, frameAspect / texAspect} : FramePoint{texAspect / frameAspect, 1};
        const float pw = w * s.x;
        const float ph = h * s.y;
        quad = {(w - pw) / 2, (h - ph) / 2, (w + pw) / 2, (h + ph) / 2};
        obj->picture = quad;
    }
    HGrModel model = nullptr;
    // The model is asked for when there are transforms to put on it; its handle is closed below
    // once they are set.
    FrameContentAddQuad(frameId, quad, obj->material, texSize, texPos, CTL_LAYER_IMAGE,
                        obj->texTransforms.Count() ? &model : nullptr);
    if (!model)
        return;
    for (const CtlImgTexTransform& t : obj->texTransforms) {
        // Starting again from the identity keeps one record's matrix from being multiplied into
        // the next.
        GrTransIdentity(GR_TRANSFORM_TEXTURE);
        GrTransMultiply(GR_TRANSFORM_TEXTURE, t.rows[0], t.rows[1], t.rows[2]);
        GrModelSetTexTransform(model, t.index);
    }
    HandleClose(model);
}

// True means the message was answered here; CtlImgProc then returns 0 without calling the default
// procedure.
bool OnPrivate(const FrameMsgHdr* hdr, CtlImg* obj, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case CTL_IMG_MSG_TO_FRAME:
            AssertPicture(obj->picture);
            *(FramePoint*)out = ToFrame(obj->picture, *(const FramePoint*)msg);
            return true;
        case CTL_IMG_MSG_FROM_FRAME:
            AssertPicture(obj->picture);
            *(FramePoint*)out = FromFrame(obj->picture, *(const FramePoint*)msg);
            return true;
        case CTL_IMG_MSG_SET_IMAGE:
            ASSERTMSG(msg, "prop");
            SetImage(obj, *(const CtlImgImage*)msg);
            Redraw(frameId);
            return true;
        case CTL_IMG_MSG_SET_TEX_TRANSFORMS: {
            const auto* transforms = (const CtlImgTexTransforms*)msg;
            // The new set replaces the old one, and a null message or a zero count just clears it.
            // The natural size stays the same, so the layout is not invalidated.
            obj->texTransforms.SetCount(0);
            if (transforms && transforms->count)
                obj->texTransforms.Append(transforms->records, transforms->count);
            FrameInvalidate(frameId);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

int CtlImgProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            CtlImg* obj = CtlObjAttach(hdr, new CtlImg);
            if (const auto* image = (const CtlImgImage*)((const FrameMsgCreate*)msg)->createParam)
                SetImage(obj, *image);
            Redraw(frameId);
            return FrameDefProc(hdr, msg, out);
        }
        case FRAME_MSG_DESTROY:
            delete CtlObjDetach<CtlImg>(hdr);
            return FrameDefProc(hdr, msg, out);
        default:
            break;
    }
    CtlImg* obj = CtlObjFind<CtlImg>(hdr);
    if (!obj)
        return FrameDefProc(hdr, msg, out);
    if (hdr->msgId >= FRAME_MSG_EX)
        return OnPrivate(hdr, obj, msg, out) ? 0 : FrameDefProc(hdr, msg, out);
    switch (hdr->msgId) {
        case FRAME_MSG_DRAW:
            Draw(frameId, obj, *(const FrameMsgDraw*)msg);
            if (!FrameIsValid(frameId))
                return 0;
            break;
        case FRAME_MSG_MEASURE: {
            const auto& measure = *(const FrameMsgMeasure*)msg;
            *measure.out = Measure(*obj, measure.maxWidth, measure.maxHeight);
            break;
        }
        default:
            if (CtlImgNotifyPointer(hdr, msg) && !FrameIsValid(frameId))
                return 0;
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// Null arrays count as zeros; with zero dims there is no aspect to keep and the control measures 0
// x 0. The handler makes its own duplicate, so the caller still owns material. The parameters come
// in another order than the fields of CtlImgImage.
void CtlImgSetImage(FrameId frameId, HGrMaterial material, const float dims[2], const float texPos[2],
                    const float texSize[2]) {
    ASSERTMSG(frameId, "frameId");
    CtlImgImage image = {material, {}, {}, {}};
    for (int i = 0; i < 2; ++i) {
        image.dims[i] = dims ? dims[i] : 0;
        image.texPos[i] = texPos ? texPos[i] : 0;
        image.texSize[i] = texSize ? texSize[i] : 0;
    }
    FrameSendMessage(frameId, CTL_IMG_MSG_SET_IMAGE, &image, nullptr);
}
