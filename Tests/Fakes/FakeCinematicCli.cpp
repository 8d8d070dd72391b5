// Fake of the cinematic client: its reset goes to FakeCalls ("CinematicCliReset");
// whether one plays is FakeCinematicCliPlaying(); the server's cinematic
// messages are taken and dropped.
#include "Fakes/FakeCinematicCli.h"
#include "Fakes/FakeCalls.h"
#include "Ov/Cinematic/CinMsgTable.h"
#include "Ov/Cinematic/CinematicCli.h"

void CinematicCliReset() {
    FakeCalls().push_back("CinematicCliReset");
}

bool& FakeCinematicCliPlaying() {
    static bool s_playing = false;
    return s_playing;
}

bool CinematicCliIsPlaying() {
    return FakeCinematicCliPlaying();
}

std::deque<FakeCinematicFrame>& FakeCinematicCliFrames() {
    static std::deque<FakeCinematicFrame> s_frames;
    return s_frames;
}

std::function<void()>& FakeCinematicCliOnEnd() {
    static std::function<void()> s_onEnd;
    return s_onEnd;
}

void CinematicCliUpdate(float, float position[3], float lookAt[3], float* fov, u32* flags) {
    // An empty queue reports the end with zeroed outputs, but leaves the playing flag alone and
    // does not run the end hook.
    if (FakeCinematicCliFrames().empty()) {
        for (int i = 0; i < 3; ++i)
            position[i] = lookAt[i] = 0;
        *fov = 0;
        *flags = CIN_UPDATE_ENDED;
        return;
    }
    // Copied, because the pop destroys the queue's own element.
    const FakeCinematicFrame frame = FakeCinematicCliFrames().front();
    FakeCinematicCliFrames().pop_front();
    position[0] = frame.eye.x;
    position[1] = frame.eye.y;
    position[2] = frame.eye.z;
    lookAt[0] = frame.target.x;
    lookAt[1] = frame.target.y;
    lookAt[2] = frame.target.z;
    *fov = frame.fov;
    *flags = frame.flags;
    if (frame.flags & CIN_UPDATE_ENDED) {
        // The outputs are written and the flag is cleared before the hook runs, so a hook that
        // asks CinematicCliIsPlaying gets false, and frames it queues wait for the next update.
        FakeCinematicCliPlaying() = false;
        if (FakeCinematicCliOnEnd())
            FakeCinematicCliOnEnd()();
    }
}

void CinematicCliRequestSkip() {
    FakeCalls().push_back("CinematicCliRequestSkip");
}

void CinematicCliStaticInit() {}

namespace {

u32 Take(const u32*, void*) {
    return 1;
}

// Gives every message slot the same handler, which ignores its message and returns 1. It is
// constexpr so that the constinit table below is filled before any dynamic initialization could
// read it.
constexpr std::array<MsgHandler, CIN_MSG_RECV_SPAN> TakeAll() {
    std::array<MsgHandler, CIN_MSG_RECV_SPAN> handlers{};
    handlers.fill(Take);
    return handlers;
}

}  // namespace

constinit const std::array<MsgHandler, CIN_MSG_RECV_SPAN> g_cinMsgHandlers = TakeAll();
