// The data set's sound files as the sound layer reads them: both profiles
// load with every section the text names, and every sound the client plays
// by file id is an MP3 the decoder takes, when the build made them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Sound/Mp3/Mp3.h"
#include "Engine/Sound/Sound.h"
#include "SndInt.h"
#include "Tools/DataSet/DataSet.h"

namespace {

std::map<u32, std::vector<u8>> SoundFiles() {
    DataSetOptions options;
    DataSetAddSoundFiles(&options);
    std::map<u32, std::vector<u8>> files;
    for (size_t i = 0; i < options.extraBaseIds.size(); ++i)
        files[options.extraBaseIds[i]] = options.extraContents[i];
    return files;
}

std::vector<std::string> s_errors;
void OnLog(int severity, const wchar* text) {
    char narrow[512];
    StrToUtf8(narrow, text, sizeof(narrow));
    if (severity >= LOG_ERROR)
        s_errors.push_back(narrow);
}

// The file in a folder under the working folder; its name as the layer takes it.
std::u16string Put(const std::string& name, const std::vector<u8>& bytes) {
    std::filesystem::create_directories("DataSetSounds");
    const std::string path = "DataSetSounds/" + name;
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
    return std::u16string(path.begin(), path.end());
}

TEST(DataSetSound, ProfilesLoadIntoTheSoundLayer) {
    std::map<u32, std::vector<u8>> files = SoundFiles();
    ASSERT_TRUE(files.count(DATASET_SOUND_CATEGORIES_ID));
    ASSERT_TRUE(files.count(DATASET_SOUND_ENVIRONMENTS_ID));
    s_errors.clear();
    LogAddHandler(OnLog);
    SndLoadCategories(Put("categories.ini", files[DATASET_SOUND_CATEGORIES_ID]).c_str());
    SndLoadEnvironments(Put("environments.ini", files[DATASET_SOUND_ENVIRONMENTS_ID]).c_str());
    LogRemoveHandler(OnLog);
    EXPECT_TRUE(s_errors.empty()) << s_errors.front();
    const struct {
        const char16_t* name;
        u32 soundType;
        i32 minSounds, maxSounds;
    } cases[] = {{u"default", 1, 8, 16}, {u"music", 3, 1, 2},   {u"ui", 2, 4, 8},
                 {u"ambient", 0, 4, 12}, {u"effects", 1, 8, 24}, {u"voice", 4, 2, 4}};
    for (const auto& c : cases) {
        const SndCategory* category = SndCategoryFind(SndCategoryId(c.name));
        ASSERT_NE(category, nullptr);
        char name[16];
        StrToUtf8(name, c.name, sizeof(name));
        EXPECT_STREQ(category->name, name);
        EXPECT_EQ(category->soundType, c.soundType) << name;
        EXPECT_EQ(category->minSounds, c.minSounds) << name;
        EXPECT_EQ(category->maxSounds, c.maxSounds) << name;
    }
    // plain, cave, hall, forest
    EXPECT_EQ(SndGetEnvironmentCount(), 4u);
    SndCategoryDeleteAll();
    SndFreeEnvironments();
    std::filesystem::remove_all("DataSetSounds");
}

TEST(DataSetSound, SoundsTheClientPlaysAreMp3s) {
    const std::map<u32, std::vector<u8>> files = SoundFiles();
    if (!files.count(175324))
        GTEST_SKIP() << "the build had no sox or lame";
    // The UI's clicks and chimes, the login music, a whisper; and the wind.
    const u32 played[] = {175324, 175326, 175328, 175330, 175332, 175334, 96693, 134812, 152357, 175340};
    Mp3Startup();
    for (u32 id : played) {
        const auto found = files.find(id);
        ASSERT_NE(found, files.end()) << id;
        static Mp3Stream s_stream;
        SndFormat format{};
        ASSERT_TRUE(Mp3Open(&s_stream, found->second.data(), (u32)found->second.size(), &format)) << id;
        EXPECT_EQ(format.samplesPerSec, 44100u) << id;
        // The music streams; the short sounds decode whole.
        if (id == 134812)
            EXPECT_GT(found->second.size(), SND_WHOLE_DECODE_MAX_BYTES);
        else
            EXPECT_LE(found->second.size(), SND_WHOLE_DECODE_MAX_BYTES) << id;
    }
    Mp3Shutdown();
}

// The three scripts assemble into files the sound layer takes as scripts.
TEST(DataSetSound, ScriptsBuildAndNameTheDataSetsSounds) {
    const std::map<u32, std::vector<u8>> files = SoundFiles();
    for (u32 id : {DATASET_SCRIPT_WIND_ID, DATASET_SCRIPT_CHIMES_ID, DATASET_SCRIPT_MUSIC_ID}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(files.count(id));
        const std::vector<u8>& file = files.at(id);
        CSndScriptCode* code = SndScriptCodeBuild(file.data(), (u32)file.size(), u"");
        ASSERT_NE(code, nullptr);
        SndScriptCodeFree(code);
    }
}

}  // namespace
