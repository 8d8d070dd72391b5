// Fake of the cinematic client: its reset goes to FakeCalls ("CinematicCliReset");
// whether one plays is FakeCinematicCliPlaying().
#include "Fakes/FakeCinematicCli.h"
#include "Fakes/FakeCalls.h"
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
