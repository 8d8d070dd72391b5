// The sound libraries kept off the terminal: OpenAL Soft's log level and the
// ALSA library's error handler, and the one line a player reads instead.
#include "Base/Os/OsSound.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "Base/Rtl/RtlLog.h"

namespace {

// The ALSA library's error handler and the call that installs it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* format, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

// Without a sound card every device it tries says so, several lines each.
void OnAlsaError(const char* file, int line, const char* function, int err, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (err)
        LogMsgA(LOG_DEBUG, "ALSA lib %s:%d:(%s) %s (error %d)", file ? file : "", line, function ? function : "", text,
                err);
    else
        LogMsgA(LOG_DEBUG, "ALSA lib %s:%d:(%s) %s", file ? file : "", line, function ? function : "", text);
}

}  // namespace

void OsSoundStaticInit() {
    // Read when the library first starts, so it must be there before.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
}

void OsSoundRouteLibraryMessages() {
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        // OpenAL Soft loads the library by this name; the same copy is
        // shared. Kept loaded, since the handler must stay.
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        if (auto set = (AlsaSetErrorHandler)dlsym(library, "snd_lib_error_set_handler"))
            set(OnAlsaError);
    });
}

void OsSoundReportSilent() {
    static std::atomic<bool> s_reported{false};
    if (s_reported.exchange(true))
        return;
    std::fputs("Sound: no sound device could be opened; the game plays silently.\n", stderr);
    std::fflush(stderr);
}
