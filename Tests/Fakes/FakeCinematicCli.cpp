// Fake of the cinematic client: its reset goes to FakeCalls ("CinematicCliReset").
#include "Fakes/FakeCalls.h"
#include "Ov/Cinematic/CinematicCli.h"

void CinematicCliReset() {
    FakeCalls().push_back("CinematicCliReset");
}
