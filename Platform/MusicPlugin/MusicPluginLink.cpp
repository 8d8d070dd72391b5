// The plug-in as this system has it: never registered.
#include "Platform/MusicPlugin/MusicPlugin.h"

#include "Base/Os/OsErr.h"

// Reports no plug-in path and no module, so a caller that heeds either answer stays clear of the
// two fatal calls.
bool MusicPluginReadPath(wchar* path, u32 chars) {
    // The terminator needs one character, so a null or zero-length buffer is left alone.
    if (path && chars)
        path[0] = 0;
    return false;
}

MusicPluginModule* MusicPluginLoad(const wchar*) {
    return nullptr;
}

void* MusicPluginGetExport(MusicPluginModule*, const char*) {
    ErrFatal("MusicPluginGetExport without MusicPluginLoad", __FILE__, __LINE__);
}

void MusicPluginUnload(MusicPluginModule*) {
    ErrFatal("MusicPluginUnload without MusicPluginLoad", __FILE__, __LINE__);
}
