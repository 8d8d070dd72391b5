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

void CinematicCliUpdate(float, float position[3], float lookAt[3], float* fov, u32* flags) {
    for (int i = 0; i < 3; ++i)
        position[i] = lookAt[i] = 0;
    *fov = 0;
    *flags = CIN_UPDATE_ENDED;
}

void CinematicCliRequestSkip() {
    FakeCalls().push_back("CinematicCliRequestSkip");
}

void CinematicCliStaticInit() {}

namespace {

u32 Take(const u32*, void*) {
    return 1;
}

constexpr std::array<MsgHandler, CIN_MSG_RECV_SPAN> TakeAll() {
    std::array<MsgHandler, CIN_MSG_RECV_SPAN> handlers{};
    handlers.fill(Take);
    return handlers;
}

}  // namespace

constinit const std::array<MsgHandler, CIN_MSG_RECV_SPAN> g_cinMsgHandlers = TakeAll();
