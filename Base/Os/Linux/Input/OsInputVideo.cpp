// SDL's video on the display the session names. Left to itself SDL tries
// every driver it has: without a display the Wayland probe complains on
// standard error, and when an X server turns a connection away SDL settles on
// its offscreen driver without a word, so that one query finds no display and
// the next opens a window nobody sees. Only the drivers that a session
// variable names are asked here, each a few times: an X server between two
// clients (Xvfb resets when its last client leaves) turns connections away
// for a moment. When the X server goes away under the window, the program
// ends at once with a log line: Xlib would end it through exit(), and the
// program's statics, torn down then, still hold the lost display's resources.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "Base/Rtl/RtlLog.h"
#include "OsInputSdl.h"

namespace {

constexpr unsigned VIDEO_TRIES = 20;
constexpr long VIDEO_RETRY_MS = 50;
constexpr unsigned ERROR_BYTES = 256;

std::mutex s_lock;
// The named display turned every try away: the rest of the run goes without one.
bool s_refused;

void Pause(long ms) {
    timespec ts{0, ms * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

const char* Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && value[0] ? value : nullptr;
}

int OnDisplayLost(void*) {
    static const char SAID[] = "Display: the connection to the display was lost; quitting";
    LogMsgA(LOG_ERROR, "%s", SAID);
    std::fprintf(stderr, "%s\n", SAID);
    std::fflush(stderr);
    _exit(1);
}

// SDL loads Xlib itself: its handler setter is found in the library loaded.
void WatchXConnection() {
    static bool s_watching;
    if (s_watching)
        return;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib)
        return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"))) {
        set(OnDisplayLost);
        s_watching = true;
    }
    dlclose(xlib);
}

bool StartVideo() {
    // A driver chosen for the run (the tests' dummy and offscreen ones) is taken as it is.
    if (Named("SDL_VIDEODRIVER"))
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;

    std::lock_guard<std::mutex> lock(s_lock);
    if (s_refused)
        return false;
    struct Driver {
        const char* name;
        const char* display;
    };
    Driver drivers[2];
    unsigned count = 0;
    // SDL's own order: X11 first, where a Wayland desktop runs X programs too.
    if (const char* display = Named("DISPLAY"))
        drivers[count++] = {"x11", display};
    if (const char* display = Named("WAYLAND_DISPLAY"))
        drivers[count++] = {"wayland", display};
    if (!count) {
        SDL_SetError("neither DISPLAY nor WAYLAND_DISPLAY names a display");
        return false;
    }

    char why[ERROR_BYTES] = "";
    for (unsigned attempt = 1; attempt <= VIDEO_TRIES; ++attempt) {
        for (unsigned i = 0; i < count; ++i) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers[i].name);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                if (std::strcmp(drivers[i].name, "x11") == 0)
                    WatchXConnection();
                if (attempt > 1)
                    LogMsgA(LOG_PERF, "Display: %s opened at try %u", drivers[i].display, attempt);
                return true;
            }
            if (i == 0)
                std::snprintf(why, sizeof(why), "%s", SDL_GetError());
        }
        if (attempt < VIDEO_TRIES)
            Pause(VIDEO_RETRY_MS);
    }
    s_refused = true;
    char said[ERROR_BYTES * 2];
    std::snprintf(said, sizeof(said), "No window: the display %s cannot be opened (%s); going on without one",
                  drivers[0].display, why);
    // Said where the player who started the program looks: a window was expected.
    LogMsgA(LOG_ERROR, "%s", said);
    std::fprintf(stderr, "%s\n", said);
    std::fflush(stderr);
    SDL_SetError("%s", why);
    return false;
}

}  // namespace

bool OsInputStartVideo() {
    if (!StartVideo())
        return false;
    OsInputRegisterSdlClipboard();
    return true;
}
