// A cinematic camera frame: the cinematic client plays a small script, sent
// as the server sends it, that swings the camera round the fountain from the
// south and closes in; on the test's clock, the town square is drawn on
// llvmpipe from the camera the client hands out, and held against a golden
// picture (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/GoldenPicture.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Model/Model.h"
#include "Net/Msg/Msg.h"
#include "Ov/Cinematic/CinMsgTable.h"
#include "Ov/Cinematic/CinematicCli.h"
#include "TestPaths.h"
#include "Tests/Base/Services/SvcTestLog.h"
#include "Tools/MapView/MapView.h"
#include "Tests/Tools/MapView/MapViewTestKit.h"

namespace {

constexpr u32 WIDTH = 320, HEIGHT = 240;
// As the square's other pictures: every channel within llvmpipe's step.
constexpr unsigned TOLERANCE = 3;
constexpr float FRAME = 1.0f / 30;

// Statements of the script and the client's messages, by number.
constexpr u32 ST_POSITION = 8, ST_ANGLE = 23, ST_LOOK_POSITION = 30;
constexpr u32 KEY_EASE = 0x01;

using mapviewtest::OnDefaultContext;

// A script of the first format, as the server writes it.
struct Script {
    std::vector<u8> bytes{0};
    Script& Put(u32 v, int n) {
        for (int i = 0; i < n; ++i)
            bytes.push_back(u8(v >> (8 * i)));
        return *this;
    }
    Script& Statement(u32 number, u32 track, u32 ms) { return Put(number, 1).Put(track, 1).Put(ms, 4); }
    // A named point (whole units), and the camera's key round the point it looks at.
    Script& Position(u32 token, i32 x, i32 y, i32 z) {
        return Put(ST_POSITION, 1).Put(token, 1).Put(u32(x), 4).Put(u32(y), 4).Put(u32(z), 4);
    }
    Script& Angle(u32 ms, u32 distance, i32 yaw, i32 pitch, u32 flags) {
        return Statement(ST_ANGLE, 1, ms).Put(distance, 2).Put(u32(yaw), 2).Put(u32(pitch), 1).Put(flags, 1);
    }
};

void Receive(std::vector<u32> words, const u8* tail = nullptr, u32 tailBytes = 0) {
    std::vector<u32> record(MSG_MAX_BUFFER_SIZE / 4, 0);
    std::copy(words.begin(), words.end(), record.begin());
    if (tailBytes)
        std::memcpy(&record[words.size()], tail, tailBytes);
    g_cinMsgHandlers[record[0] - CIN_MSG_RECV_FIRST](record.data(), nullptr);
}

// The game view's camera when the cinematic takes it: the viewer's own.
MapViewCamera s_gameCamera;
float s_gameFieldOfView;

int GameViewProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId != CIN_UI_CAPTURE_CAMERA)
        return FrameDefProc(hdr, msg, out);
    struct Capture {
        float* position;
        float* lookAt;
        float* fov;
    };
    const auto* capture = static_cast<const Capture*>(msg);
    const Vec3& e = s_gameCamera.eye;
    const Vec3& t = s_gameCamera.target;
    capture->position[0] = e.x, capture->position[1] = e.y, capture->position[2] = e.z;
    capture->lookAt[0] = t.x, capture->lookAt[1] = t.y, capture->lookAt[2] = t.z;
    *capture->fov = s_gameFieldOfView;
    return 1;
}

TEST(MapViewCinematic, TheCameraSwingsRoundTheFountainAndClosesIn) {
    GlTestDevice device(WIDTH, HEIGHT);
    ASSERT_TRUE(device.Ok());
    ModelForceMaterialLoad(true);
    const std::string archive = std::string(std::getenv("OV_TEST_ROOT")) + "/CinematicSquare.dat";
    std::string error;
    ASSERT_TRUE(mapviewtest::WriteTownSquare(archive, &error)) << error;
    MapViewSource source;
    {
        OnDefaultContext context;
        ASSERT_TRUE(source.Open(archive.c_str(), "small", &error)) << error;
    }
    std::vector<u32> pixels;
    {
        SvcLogCapture log;
        MapViewScene scene(WIDTH, HEIGHT);
        scene.Load(source.MapName());
        s_gameCamera = scene.StartCamera();
        s_gameFieldOfView = scene.FieldOfView();
        scene.SetCamera(s_gameCamera);
        scene.Settle();
        // The game view, under a frame root of its own.
        FrameSystemInitHeadless();
        const FrameId view = FrameCreate(0, 0, 0, GameViewProc, nullptr, nullptr);
        FrameRegisterMessage(view, CIN_UI_CAPTURE_CAMERA);
        // Round the fountain's bowl: from the south, high and far, to the
        // south-east, lower and nearer, easing.
        const Script script = Script()
                                  .Position(1, 0, 0, -230)
                                  .Statement(ST_LOOK_POSITION, 1, 0)
                                  .Put(1, 1)
                                  .Put(0, 1)
                                  .Angle(0, 1000, -90, 28, 0)
                                  .Angle(4000, 420, -30, 10, KEY_EASE);
        Receive({CIN_RECV_PIECE, u32(script.bytes.size())}, script.bytes.data(), u32(script.bytes.size()));
        Receive({CIN_RECV_PIECE, 0});
        Receive({CIN_RECV_BEGIN});
        Receive({CIN_RECV_START_TRACK, 1});
        ASSERT_TRUE(CinematicCliIsPlaying());
        const u32 frames = 60;  // 2 s
        for (u32 frame = 0; frame < frames; ++frame) {
            float position[3], lookAt[3], fov;
            u32 flags = 0;
            CinematicCliUpdate(FRAME, position, lookAt, &fov, &flags);
            scene.SetCamera({{position[0], position[1], position[2]}, {lookAt[0], lookAt[1], lookAt[2]}});
            scene.SetFieldOfView(fov);
            scene.Advance(FRAME);
            scene.Draw();
            GrDeviceFlush(device.Handle());
            if (frame + 1 == frames) {
                pixels = device.Capture();
                // Half-way along the eased swing: between its keys' yaws and
                // distances, above the ground.
                const float dx = position[0] - lookAt[0], dy = position[1] - lookAt[1];
                const float yaw = std::atan2(dy, dx) * 180 / 3.14159265f;
                EXPECT_GT(yaw, -90.0f);
                EXPECT_LT(yaw, -30.0f);
                EXPECT_LT(position[2], lookAt[2]);
            }
            GrDeviceEndFrame(device.Handle());
        }
        CinematicCliReset();
        FrameDestroy(view);
        FrameSystemShutdown();
        EXPECT_EQ(log.Count(u"", LOG_ERROR), 0u);
    }
    ModelForceMaterialLoad(false);
    ModelShutdown();
    {
        OnDefaultContext context;
        source.Close();
    }
    ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/CinematicSquare.ppm", mapviewtest::Rgb(pixels), WIDTH,
                        HEIGHT, TOLERANCE);
}

}  // namespace
