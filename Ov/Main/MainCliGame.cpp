// The game context's start. For now the game is an empty context that runs
// its frames until the quit; the download, the network, the UI and sound
// join here as they are built.
#include "Engine/Event/Event.h"
#include "Ov/Main/Main.h"

static void MainCliOnQuit(const EventInfo*, const void*) {}

void MainCliOnCreate(const EventInfo*, const void*) {
    EventRegisterHandler(EVENT_QUIT, MainCliOnQuit, 0);
    EventSetFrameRate(60);
}
