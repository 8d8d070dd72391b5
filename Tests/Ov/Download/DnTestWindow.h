// Closing the download windows the way a player does, through SDL's event queue.
#pragma once

#include <SDL2/SDL.h>

// The last window SDL made is the dialog's.
inline void DnTestCloseLastWindow() {
    for (unsigned id = 64; id > 0; --id) {
        if (SDL_GetWindowFromID(id)) {
            SDL_Event event = {};
            event.type = SDL_WINDOWEVENT;
            event.window.event = SDL_WINDOWEVENT_CLOSE;
            event.window.windowID = id;
            SDL_PushEvent(&event);
            return;
        }
    }
}
