// The mock device frame: the bezel of an imitated device drawn around the
// screen, scaled with the frame.
#include "Base/Rtl/RtlStr.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace {

// The one mock device: a handheld with a small screen and no bezel art.
const UiMockDevice MOCK_DEVICES[] = {
    {u"SteamDeck", 1280, 800, 96, 2, 1, nullptr},
};

// Anchors {ax, ay} of the nine pieces: top row, middle row, bottom row.
constexpr float ANCHORS[UI_MOCK_BEZEL_PIECES][2] = {
    {0, 1}, {0.5f, 1}, {1, 1}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0},
};
constexpr u32 BEZEL_ART_BLEND = 0;
constexpr u32 BEZEL_ART_FLAGS = 7;
constexpr u32 BEZEL_ART_LAYER = 8;

class UiMockDeviceCtl : public CtlInstance {
public:
    void OnCreate(const FrameMsgCreate* create) {
        m_device = create ? (const UiMockDevice*)create->createParam : nullptr;
        // The bezel only decorates: every click goes to what lies under it.
        FrameSetMouseFlags(frameId, 0, 0xFFFFFFFF);
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId == FRAME_MSG_DRAW && m_device && m_device->bezel)
            Draw(*(const FrameMsgDraw*)msg);
    }

private:
    void Draw(const FrameMsgDraw& draw) {
        for (u32 i = 0; i < UI_MOCK_BEZEL_PIECES; ++i) {
            const UiMockBezelPiece& piece = m_device->bezel[i];
            if (!piece.artFile)
                continue;
            const u32 dims[2] = {piece.width, piece.height};
            const u32 pos[2] = {0, 0};
            FrameContentAddArt(frameId, UiMockBezelPlacePiece(*m_device, i, {draw.width, draw.height}), piece.artFile,
                               dims, pos, dims, BEZEL_ART_BLEND, BEZEL_ART_FLAGS, BEZEL_ART_LAYER, nullptr);
        }
    }

    const UiMockDevice* m_device = nullptr;
};

}  // namespace

const UiMockDevice* UiFindMockDevice(const wchar* name) {
    if (!name || !*name)
        return nullptr;
    for (const UiMockDevice& device : MOCK_DEVICES)
        if (!StrCmpI(device.name, name))
            return &device;
    return nullptr;
}

FrameRect UiMockBezelPlacePiece(const UiMockDevice& device, u32 index, FramePoint frameDims) {
    ASSERT(index < UI_MOCK_BEZEL_PIECES && device.bezel && device.width && device.height);
    const UiMockBezelPiece& piece = device.bezel[index];
    const float w = frameDims.x / (float)device.width * (float)piece.width;
    const float h = frameDims.y / (float)device.height * (float)piece.height;
    const float left = (frameDims.x - w + 1) * ANCHORS[index][0];
    const float bottom = (frameDims.y - h + 1) * ANCHORS[index][1];
    return {left, bottom, left + w, bottom + h};
}

int UiMockDeviceProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return CtlInstanceProc<UiMockDeviceCtl>(hdr, msg, out);
}
