// The agent texts over the scene; of them only the image is made yet, and it
// does not follow its agent on the screen.
#include "Ov/Ui/Game/AgentText/GmAgentText.h"

#include "Engine/Frame/FrameLayout.h"
#include "Engine/Frame/FrameTree.h"

// Runs a frame that shows one image. Creation copies the caller's record to the heap and keeps the
// copy as the frame's user data, drawing reads it back, and destruction frees it; every message
// then goes on to FrameDefProc. The calls for resets and elapsed time have empty bodies.
void AtReset() {}

void AtPartyReset() {}

void AtBaseEdgeUpdate(float) {}

int AtImageProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frame = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            const auto* create = (const FrameMsgCreate*)msg;
            const auto* given = create ? (const AtImageRecord*)create->createParam : nullptr;
            if (!given)
                break;
            auto* record = new AtImageRecord(*given);
            FrameSetUserData(frame, (unsigned_ptr)record);
            FrameSetSize(frame, record->size);
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (AtImageRecord*)FrameGetUserData(frame);
            // Cleared after the delete so that a later message finds null, which the draw case
            // tests for, and not a freed record.
            FrameSetUserData(frame, 0);
            break;
        case FRAME_MSG_DRAW: {
            const auto* record = (const AtImageRecord*)FrameGetUserData(frame);
            const auto& draw = *(const FrameMsgDraw*)msg;
            // The layer is tested as a bit: a record with layer 2 draws only when draw.layers has
            // 0x4 set.
            if (record && record->imageList && (draw.layers & (1u << record->layer)))
                FrameContentAddImage(frame, {0, 0, draw.width, draw.height}, record->imageList, record->index,
                                     record->layer, nullptr);
            break;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
