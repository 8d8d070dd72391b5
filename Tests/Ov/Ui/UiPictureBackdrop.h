// An opaque backdrop for the UI's picture tests: what an earlier picture left
// on the device stays out of the next one. The colour is the frame's create
// parameter.
#pragma once

#include "Engine/Frame/FrameDraw.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Gr/Gr.h"

inline int UiPictureBackdropProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE) {
        FrameSetUserData(hdr->frameId, (unsigned_ptr)((const FrameMsgCreate*)msg)->createParam);
    } else if (hdr->msgId == FRAME_MSG_DRAW && (((const FrameMsgDraw*)msg)->layers & 1)) {
        const auto& draw = *(const FrameMsgDraw*)msg;
        const u32 color = (u32)FrameGetUserData(hdr->frameId);
        HGrMaterial material = GrMaterialCreateColor(&color, 0x20003E0, 0);
        FrameContentAddQuad(hdr->frameId, {0, 0, draw.width, draw.height}, material, {1, 1}, {0, 0}, 0, nullptr);
        HandleClose(material);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// Behind every other top-level frame, filling the screen.
inline FrameId UiPictureBackdrop(u32 code, u32 color) {
    return FrameCreate(0, FRAME_STYLE_FILL_PARENT, code, UiPictureBackdropProc, (void*)(unsigned_ptr)color, nullptr);
}
