/*
 * Records the pictures set on image controls in one static map by frame. Each entry owns a
 * material reference, which the next set or the reset closes.
 */
#include "Fakes/FakeControls.h"

std::map<FrameId, FakeCtlImage>& FakeCtlImages() {
    static std::map<FrameId, FakeCtlImage> s_images;
    return s_images;
}

void FakeControlsReset() {
    // Closing comes first, since clearing the map drops the raw handles without releasing them.
    for (auto& [frameId, image] : FakeCtlImages())
        HandleCloseSafe(image.material);
    FakeCtlImages().clear();
}

int CtlImgProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

void CtlImgSetImage(FrameId frameId, HGrMaterial material, const float dims[2], const float texPos[2],
                    const float texSize[2]) {
    ASSERTMSG(frameId, "frameId");
    FakeCtlImage& image = FakeCtlImages()[frameId];
    HandleCloseSafe(image.material);
    image.material = material ? HandleDuplicate(material) : nullptr;
    // A null array is stored as zeros, so no values remain from an earlier call.
    for (int i = 0; i < 2; ++i) {
        image.dims[i] = dims ? dims[i] : 0;
        image.texPos[i] = texPos ? texPos[i] : 0;
        image.texSize[i] = texSize ? texSize[i] : 0;
    }
    ++image.sets;
}
