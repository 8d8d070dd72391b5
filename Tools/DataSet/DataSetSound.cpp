// The data set's sound files: the two profiles and the generated MP3s.
#include <string>

#include "Tools/DataSet/DataSet.h"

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

}  // namespace

void DataSetAddSoundFiles(DataSetOptions* options) {
    AddFile(options, DATASET_SOUND_CATEGORIES_ID, Utf16Profile(g_dataSetSoundCategories));
    AddFile(options, DATASET_SOUND_ENVIRONMENTS_ID, Utf16Profile(g_dataSetSoundEnvironments));
    for (u32 i = 0; i < g_dataSetSoundCount; ++i) {
        const DataSetSoundFile& sound = g_dataSetSounds[i];
        AddFile(options, sound.fileId, std::vector<u8>(sound.bytes, sound.bytes + sound.size));
    }
}
