// The adaptive-music plug-in's way in: the folder named by the settings value
// "MusicPath" of the key Software\Tunecraft, the library "tc_Orvane.dll" in
// it, and the lookup of its exports. Our own layer. On this system the value
// is absent, so the plug-in is never loaded: it would be a library named by a
// setting and loaded unchecked.
#pragma once

#include "Base/Rtl/RtlTypes.h"

#define MUSIC_PLUGIN_KEY u"Software\\Tunecraft"
#define MUSIC_PLUGIN_VALUE u"MusicPath"
#define MUSIC_PLUGIN_LIBRARY u"tc_Orvane.dll"

struct MusicPluginModule;

// The value into path (chars characters with the terminator); false when it
// is absent or does not fit.
bool MusicPluginReadPath(wchar* path, u32 chars);
// Null when the library cannot be loaded.
MusicPluginModule* MusicPluginLoad(const wchar* libraryPath);
// Null when the library has no such export.
void* MusicPluginGetExport(MusicPluginModule* module, const char* name);
void MusicPluginUnload(MusicPluginModule* module);
