// The data set's sound files: the two profiles, the generated MP3s and three
// scripts that play them.
#include <cstdio>
#include <string>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlStr.h"
#include "Tools/DataSet/DataSet.h"
#include "Tools/SoundScript/SoundScript.h"

namespace {

// The profile reader takes UTF-16 little-endian text with a byte-order mark.
std::vector<u8> Utf16Profile(const char* text) {
    std::vector<u8> out = {0xFF, 0xFE};
    for (const char* p = text; *p; ++p) {
        out.push_back((u8)*p);
        out.push_back(0);
    }
    return out;
}

void AddFile(DataSetOptions* options, u32 fileId, std::vector<u8> bytes) {
    options->extraBaseIds.push_back(fileId);
    options->extraContents.resize(options->extraBaseIds.size());
    options->extraContents.back() = std::move(bytes);
}

// A script's "string" line naming an archive file by its id.
std::string ArchiveString(u32 fileId) {
    wchar path[4];
    FileIdToPath(fileId, path);
    char utf8[16];
    StrToUtf8(utf8, path, sizeof(utf8));
    return "string " + std::string(utf8) + "\n";
}

// The wind loop, faded in, under the ambient category, for as long as the
// script's sound lives.
std::string WindScript() {
    return ArchiveString(175340) + R"(
PushInt 0xD38060D0      ; the "ambient" category
Category
PushInt 0
Loop                    ; 0: loops
PushInt 0
PushInt -3000
VolumeKey
PushInt 4000
PushInt -600
VolumeKey
PushInt 0
Play
hold:
PushInt 1000
Wait
Jump hold
)";
}

// One of three chimes at a time, never the same twice running, at a pitch
// a little above or below, every two to six seconds.
std::string ChimesScript() {
    return ArchiveString(175326) + ArchiveString(175334) + ArchiveString(96693) + R"(
PushInt -1
StoreVar 0
Drop
next:
PushVar 0
PushInt 0
PushInt 2
RandomOther
StoreVar 0
PushInt 90
PushInt 110
Random
Pitch
PushInt 50
Volume
Play
PushInt 2000
PushInt 6000
Random
Wait
Jump next
)";
}

// The music loop, started again three seconds after it ends.
std::string MusicScript() {
    return ArchiveString(134812) + R"(
again:
PushInt 0
PushInt 0
PushInt 0
PushInt 0
PlayMusic
playing:
PushInt 500
Wait
PushMusicPlaying
JumpIfNonZero playing
PushInt 3000
Wait
Jump again
)";
}

void AddScript(DataSetOptions* options, u32 fileId, const std::string& text) {
    std::vector<u8> file;
    std::string error;
    if (!SoundScriptAssemble(text, &file, &error)) {
        std::fprintf(stderr, "OvDataSet: sound script %u: %s\n", fileId, error.c_str());
        return;
    }
    AddFile(options, fileId, std::move(file));
}

}  // namespace

void DataSetAddSoundFiles(DataSetOptions* options) {
    AddFile(options, DATASET_SOUND_CATEGORIES_ID, Utf16Profile(g_dataSetSoundCategories));
    AddFile(options, DATASET_SOUND_ENVIRONMENTS_ID, Utf16Profile(g_dataSetSoundEnvironments));
    for (u32 i = 0; i < g_dataSetSoundCount; ++i) {
        const DataSetSoundFile& sound = g_dataSetSounds[i];
        AddFile(options, sound.fileId, std::vector<u8>(sound.bytes, sound.bytes + sound.size));
    }
    AddScript(options, DATASET_SCRIPT_WIND_ID, WindScript());
    AddScript(options, DATASET_SCRIPT_CHIMES_ID, ChimesScript());
    AddScript(options, DATASET_SCRIPT_MUSIC_ID, MusicScript());
}
