// Controls drawn for real on the OpenGL ES 3 device (Mesa's surfaceless
// llvmpipe) through the frame system and the graphics front end: a frame
// pass run by hand, the screen captured once the pass has drawn everything,
// and its bottom-left corner held against a golden picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Base/Os/GoldenPicture.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/Gr.h"
#include "Tests/Engine/Event/EvtTestDrive.h"
#include "TestPaths.h"

namespace ctlpicture {

// The smallest screen whose UI unit is one pixel; pictures are cut from its
// bottom-left corner.
constexpr u32 WIDTH = 1280;
constexpr u32 HEIGHT = 720;
// Each channel may differ by this much from a golden picture: llvmpipe's
// rounding of blended edges moves by a step between Mesa releases.
constexpr unsigned TOLERANCE = 2;

inline std::vector<u32>*& CaptureTarget() {
    static std::vector<u32>* s_capture;
    return s_capture;
}

// Registered for the end of the frame pass: reads the screen back once.
inline int CaptureProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    std::vector<u32>*& target = CaptureTarget();
    if (hdr->msgId == FRAME_MSG_FRAME_END && target) {
        GrDeviceFlush(nullptr);
        const u32 dims[2] = {WIDTH, HEIGHT};
        void* levels[1] = {target->data()};
        GrDeviceCaptureScreen(nullptr, GR_FORMAT_ARGB8888, dims, levels);
        target = nullptr;
    }
    return FrameDefProc(hdr, msg, out);
}

inline FrameId MakeCaptureFrame(u32 childCode) {
    const FrameId capture = FrameCreate(0, 0, childCode, &CaptureProc, nullptr, nullptr);
    FrameRegisterMessage(capture, FRAME_MSG_FRAME_END);
    return capture;
}

inline void Dispatch(u32 id, u32 value) {
    u8 frameData[8] = {};
    EventTestDispatch(id, sizeof(value), &value, id == EVENT_FRAME ? frameData : nullptr);
}

// One tick and one frame pass; the screen as it was drawn (top row first, ARGB).
inline std::vector<u32> DrawAndCapture() {
    std::vector<u32> pixels(WIDTH * HEIGHT);
    CaptureTarget() = &pixels;
    Dispatch(EVENT_TICK, 16);
    Dispatch(EVENT_FRAME, 16);
    EXPECT_EQ(CaptureTarget(), nullptr) << "the frame pass never ended";
    CaptureTarget() = nullptr;
    return pixels;
}

// The pixel at root (x, y), y counted upward as the UI does.
inline u32 PixelAt(const std::vector<u32>& pixels, u32 x, u32 y) {
    return pixels[(HEIGHT - 1 - y) * WIDTH + x];
}

inline bool Near(u32 argb, u32 expected, unsigned tolerance = TOLERANCE) {
    for (u32 shift = 0; shift < 24; shift += 8) {
        const int delta = (int)(argb >> shift & 0xFF) - (int)(expected >> shift & 0xFF);
        if (delta > (int)tolerance || delta < -(int)tolerance)
            return false;
    }
    return true;
}

// The width x height of the screen from root (left, bottom) against Golden/<name>.
inline void ExpectGoldenPart(const std::vector<u32>& pixels, u32 left, u32 bottom, u32 width, u32 height,
                             const char* name) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve((size_t)width * height * 3);
    for (u32 y = HEIGHT - bottom - height; y < HEIGHT - bottom; ++y)
        for (u32 x = left; x < left + width; ++x) {
            const u32 argb = pixels[y * WIDTH + x];
            rgb.insert(rgb.end(), {(std::uint8_t)(argb >> 16), (std::uint8_t)(argb >> 8), (std::uint8_t)argb});
        }
    ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/" + name, rgb, width, height, TOLERANCE);
}

// The bottom-left width x height of the screen against Golden/<name>.
inline void ExpectGolden(const std::vector<u32>& pixels, u32 width, u32 height, const char* name) {
    ExpectGoldenPart(pixels, 0, 0, width, height, name);
}

}  // namespace ctlpicture
