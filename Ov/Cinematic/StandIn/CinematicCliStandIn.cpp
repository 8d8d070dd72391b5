// Stand-in of the cinematic client until it is built: nothing plays, so
// there is nothing to reset.
#include "Ov/Cinematic/CinematicCli.h"

void CinematicCliReset() {}

bool CinematicCliIsPlaying() {
    return false;
}
