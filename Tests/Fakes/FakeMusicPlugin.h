// Scriptable fake of the music plug-in's way in
// (Platform/MusicPlugin/MusicPlugin.h): the settings value, whether the
// library loads and which exports it has; loads and unloads are counted.
#pragma once

#include <map>
#include <string>

#include "Platform/MusicPlugin/MusicPlugin.h"

struct FakeMusicPlugin {
    bool hasPath = false;
    std::u16string path;
    bool loads = false;
    std::map<std::string, void*> exports;

    std::u16string loadedPath;  // of the last load
    u32 loadCount = 0;
    u32 unloadCount = 0;
};
// The script every call reads; reset it with FakeMusicPluginGet() = {}.
FakeMusicPlugin& FakeMusicPluginGet();
