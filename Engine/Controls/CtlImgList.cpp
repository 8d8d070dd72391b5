// One image of a frame image list, over the whole frame.
#include "CtlImgInt.h"
#include "CtlObj.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Frame/FrameDraw.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Frame/FrameTree.h"

namespace {

// Shows one image of an image list across a frame, and holds the pointer notifications that CtlImg
// uses too. CtlImageListProc keeps a record per frame from creation to destruction; private
// messages change or report the list and index in it, and drawing and measuring read it. An index
// of (u32)-1 stands for no image: nothing is drawn and the measured size is zero. List handles are
// duplicated on the way in and on the way out, so the record and its callers each close their own.
struct CtlImageList {
    ~CtlImageList() { HandleCloseSafe(imageList); }

    FrameId frameId = 0;
    HFrameImageList imageList = nullptr;  // own duplicate
    u32 imageIndex = (u32)-1;
};

// Duplicating before closing keeps the list alive when the caller passes the handle already held.
// Unlike the material of CtlImg, the list must not be null.
void SetImage(CtlImageList* obj, const CtlImageListImage& image) {
    ASSERTMSG(image.imageList, "image.imageList");
    HFrameImageList imageList = HandleDuplicate(image.imageList);
    HandleCloseSafe(obj->imageList);
    obj->imageList = imageList;
    obj->imageIndex = image.imageIndex;
    FrameInvalidateLayers(obj->frameId, 1u << CTL_LAYER_IMAGE);
}

bool ImgListOnPrivate(const FrameMsgHdr* hdr, CtlImageList* obj, const void* msg, void* out) {
    switch (hdr->msgId) {
        case CTL_IMAGELIST_MSG_GET_IMAGE: {
            ASSERTMSG(out, "image");
            auto* image = (CtlImageListImage*)out;
            image->imageList = obj->imageList ? HandleDuplicate(obj->imageList) : nullptr;
            image->imageIndex = obj->imageIndex;
            return true;
        }
        case CTL_IMAGELIST_MSG_GET_INDEX:
            ASSERTMSG(out, "imageIndex");
            *(u32*)out = obj->imageIndex;
            return true;
        case CTL_IMAGELIST_MSG_SET_INDEX:
            ASSERTMSG(obj->imageList, "m_imageList");
            // The index travels in the message pointer itself, not behind it. (u32)-1 hides the
            // image and keeps the list.
            obj->imageIndex = (u32)(unsigned_ptr)msg;
            FrameInvalidateLayers(obj->frameId, 1u << CTL_LAYER_IMAGE);
            return true;
        case CTL_IMAGELIST_MSG_SET_IMAGE:
            ASSERTMSG(msg, "image");
            SetImage(obj, *(const CtlImageListImage*)msg);
            return true;
        default:
            return false;
    }
}

}  // namespace

// True says that a notification was sent. The parent may have destroyed the frame while handling
// it, so both frame procedures test the frame before they go on to the default handling.
bool CtlImgNotifyPointer(const FrameMsgHdr* hdr, const void* msg) {
    switch (hdr->msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            FrameNotifyParent(hdr->frameId, CTL_IMG_NOTIFY_PRESSED, 0, (void*)msg);
            return true;
        case FRAME_MSG_MOUSE_HOVER:
            // Hover carries its value in the message pointer itself, so it is passed on as a
            // number; the other two pass the pointer on.
            FrameNotifyParent(hdr->frameId, CTL_IMG_NOTIFY_HOVER, (u32)(unsigned_ptr)msg, nullptr);
            return true;
        case FRAME_MSG_DRAG_END:
            FrameNotifyParent(hdr->frameId, CTL_IMG_NOTIFY_DRAG_END, 0, (void*)msg);
            return true;
        default:
            return false;
    }
}

int CtlImageListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            CtlImageList* obj = CtlObjAttach(hdr, new CtlImageList);
            // SetImage gets no message header and invalidates through this id, so the id must be
            // set before the create param is applied.
            obj->frameId = frameId;
            if (const auto* image = (const CtlImageListImage*)((const FrameMsgCreate*)msg)->createParam)
                SetImage(obj, *image);
            return FrameDefProc(hdr, msg, out);
        }
        case FRAME_MSG_DESTROY:
            delete CtlObjDetach<CtlImageList>(hdr);
            return FrameDefProc(hdr, msg, out);
        default:
            break;
    }
    CtlImageList* obj = CtlObjFind<CtlImageList>(hdr);
    if (!obj)
        return FrameDefProc(hdr, msg, out);
    if (hdr->msgId >= FRAME_MSG_EX)
        return ImgListOnPrivate(hdr, obj, msg, out) ? 0 : FrameDefProc(hdr, msg, out);
    switch (hdr->msgId) {
        case FRAME_MSG_DRAW: {
            const auto& draw = *(const FrameMsgDraw*)msg;
            // The shift binds tighter than the &, so this tests the single bit of the image layer.
            if ((draw.layers & 1u << CTL_LAYER_IMAGE) && obj->imageList && obj->imageIndex != (u32)-1)
                FrameContentAddImage(frameId, {0, 0, draw.width, draw.height}, obj->imageList, obj->imageIndex,
                                     CTL_LAYER_IMAGE, nullptr);
            break;
        }
        case FRAME_MSG_MEASURE: {
            FramePoint dims = {0, 0};
            // The size is asked of the list without the index, and the maximum in the message is
            // not applied to it.
            if (obj->imageList && obj->imageIndex != (u32)-1)
                FrameImageListGetImageDims(&dims, obj->imageList);
            *((const FrameMsgMeasure*)msg)->out = dims;
            break;
        }
        default:
            if (CtlImgNotifyPointer(hdr, msg) && !FrameIsValid(frameId))
                return 0;
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

void CtlImageListGetImage(FrameId frameId, HFrameImageList* imageList, u32* imageIndex) {
    ASSERTMSG(frameId, "frameId");
    // The caller gets these values if the message is not answered.
    CtlImageListImage image = {nullptr, (u32)-1};
    FrameSendMessage(frameId, CTL_IMAGELIST_MSG_GET_IMAGE, nullptr, &image);
    // The answer holds a duplicate handle; when the caller does not ask for it, it is closed here
    // or it would leak.
    if (imageList)
        *imageList = image.imageList;
    else
        HandleCloseSafe(image.imageList);
    if (imageIndex)
        *imageIndex = image.imageIndex;
}
