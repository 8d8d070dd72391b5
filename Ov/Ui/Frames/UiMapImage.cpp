// The map image control: the picture of a map, square, in the tip chrome,
// with a caption over it.
#include "Ov/Ui/Frames/UiFrames.h"

#include <algorithm>

#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace {

// Shows one map's picture as a square in a child image control. The map id comes from the create
// parameter or from a later set-map message, and both paths end in Show. Show turns the id into a
// file id, requests that file, builds a material from it and sends the material to the image
// child. The children are made once, at creation, so a new map replaces the picture and leaves
// chrome and caption as they are.
constexpr u32 IMAGE_STYLES = FRAME_STYLE_FILL_PARENT;
constexpr i32 IMAGE_LAYER = 1;
constexpr u32 CHROME_FLAGS = UI_TIP_CLOSE;
constexpr u32 CAPTION_STYLES = CTLTEXT_STYLE_SINGLELINE | CTLTEXT_STYLE_CENTER_V | CTLTEXT_STYLE_CENTER_H |
                               FRAME_STYLE_FILL_PARENT;
constexpr TextId TEXT_CAPTION = 691;
constexpr u32 CAPTION_TEXT_STYLE = 8;
constexpr u32 CAPTION_COLOR = 0xFFE6E6E6;
constexpr float PICTURE_SIZE = 256;
constexpr u32 MATERIAL_FLAGS = 0x20003E0;
constexpr u32 TEXTURE_OP = 7;
constexpr u32 LAYER_FLAGS = 402;

class UiMapImageCtl : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        // The id travels in the pointer itself, so a null create parameter reads as map 0, which
        // has a picture of its own. Passing MAP_NONE leaves the picture unset until a set-map
        // message comes.
        const u32 mapId = msg ? (u32)(unsigned_ptr)msg->createParam : MAP_NONE;
        const FrameId image = FrameCreate(m_frameId, IMAGE_STYLES, UI_MAP_IMAGE_CHILD_IMAGE, CtlImgProc, nullptr,
                                          nullptr);
        FrameSetLayer(image, IMAGE_LAYER);
        if (!FrameTestStyles(m_frameId, UI_MAP_IMAGE_STYLE_NO_CHROME))
            FrameSubclass(image, UiCtlTipProc, CHROME_FLAGS);
        if (!FrameTestStyles(m_frameId, UI_MAP_IMAGE_STYLE_NO_CAPTION)) {
            const FrameId caption = FrameCreate(m_frameId, CAPTION_STYLES, UI_MAP_IMAGE_CHILD_CAPTION, CtlTextProc,
                                                nullptr, nullptr);
            CtlTextSetCoded(caption, TextFromId(TEXT_CAPTION));
            FrameSetTextStyle(caption, CAPTION_TEXT_STYLE);
            FrameSendMessage(caption, CTLTEXT_MSG_SET_COLOR, (const void*)(unsigned_ptr)CAPTION_COLOR, nullptr);
        }
        if (mapId != MAP_NONE)
            Show(mapId);
        FrameSetMouseFlags(m_frameId, 0, ~0u);
    }

    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        // The smaller side wins, so an offer of 300 x 200 gives 200 x 200.
        const float side = std::min(msg->maxWidth, msg->maxHeight);
        *msg->out = {side, side};
    }

    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void*, int* result) {
        if (hdr->msgId != UI_MAP_IMAGE_MSG_SET_MAP)
            return false;
        Show((u32)(unsigned_ptr)msg);
        *result = 1;
        return true;
    }

private:
    void Show(u32 mapId) {
        const u32 fileId = UiMapImageFileId(mapId);
        // File id 0 means the map has no picture, so there is nothing to request; the material
        // below is then the plain missing colour.
        if (fileId)
            DownloadRequest(1, &fileId, DOWNLOAD_FLAG_HIGH_PRIORITY);
        const CtlImgImage image = {UiMapImageCreateMaterial(fileId), {1, 1}, {0, 0}, {PICTURE_SIZE, PICTURE_SIZE}};
        FrameSendMessage(FrameGetChild(m_frameId, UI_MAP_IMAGE_CHILD_IMAGE), CTL_IMG_MSG_SET_IMAGE, &image, nullptr);
        // Show owns this handle and closes it on each call, but not before the send, because the
        // message reaches the handle through a pointer to the local image.
        HandleClose(image.material);
    }
};

}  // namespace

u32 UiMapImageFileId(u32 mapId) {
    if (mapId == 0)
        return UI_MAP_IMAGE_FILE_MAP0;
    // Map 0 has been answered above. A map without a record and a record whose image word is 0
    // both come out as 0.
    const MissionClientData* data = ConstMissionGetClientData(mapId);
    return data ? data->words[CONST_MISSION_WORD_IMAGE] : 0;
}

HGrMaterial UiMapImageCreateMaterial(u32 fileId) {
    if (!fileId) {
        const u32 color = UI_MAP_IMAGE_MISSING_COLOR;
        return GrMaterialCreateColor(&color, MATERIAL_FLAGS, 0);
    }
    HGrTexture texture = GrTextureCreateFromFile(UiCtlArtName(fileId).name, 0);
    const u32 ops[1] = {TEXTURE_OP};
    const u32 flags[1] = {LAYER_FLAGS};
    HGrMaterial material = GrMaterialCreate(1, &texture, ops, flags, nullptr, nullptr, MATERIAL_FLAGS, 0);
    // The material has been built by now, so the local texture handle can go; the test covers a
    // file that gave no texture.
    if (texture)
        HandleClose(texture);
    return material;
}

int UiMapImageProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<UiMapImageCtl>(hdr, msg, out);
}
