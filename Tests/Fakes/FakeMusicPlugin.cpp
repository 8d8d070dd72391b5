/*
 * Answers the plug-in loader's calls from one static script object and counts successful loads and
 * all unloads; a handle from MusicPluginLoad is what the export and unload calls insist on.
 */
#include "Fakes/FakeMusicPlugin.h"

#include "Base/Os/OsErr.h"

namespace {

// A non-null token to compare handles with; nothing may dereference it, since no module object
// lies behind it.
MusicPluginModule* const MODULE = reinterpret_cast<MusicPluginModule*>(&FakeMusicPluginGet);

}  // namespace

FakeMusicPlugin& FakeMusicPluginGet() {
    static FakeMusicPlugin s_fake;
    return s_fake;
}

bool MusicPluginReadPath(wchar* path, u32 chars) {
    const FakeMusicPlugin& f = FakeMusicPluginGet();
    if (chars)
        path[0] = 0;
    // The test with >= keeps room for the terminator: a path of 5 units needs chars of at least 6.
    // With chars 0 it always fails, so nothing is written.
    if (!f.hasPath || f.path.size() >= chars)
        return false;
    f.path.copy(path, f.path.size());
    path[f.path.size()] = 0;
    return true;
}

MusicPluginModule* MusicPluginLoad(const wchar* libraryPath) {
    FakeMusicPlugin& f = FakeMusicPluginGet();
    // Noted before the outcome is decided, so a failed load leaves its path here too.
    f.loadedPath = libraryPath;
    if (!f.loads)
        return nullptr;
    ++f.loadCount;
    return MODULE;
}

void* MusicPluginGetExport(MusicPluginModule* module, const char* name) {
    ASSERT(module == MODULE);
    const auto& exports = FakeMusicPluginGet().exports;
    const auto it = exports.find(name);
    return it == exports.end() ? nullptr : it->second;
}

void MusicPluginUnload(MusicPluginModule* module) {
    ASSERT(module == MODULE);
    ++FakeMusicPluginGet().unloadCount;
}
