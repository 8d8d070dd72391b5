// The texts of the shell's dialog pictures: string files holding the given
// texts by id (every other text empty) and DejaVu Sans as font 0 with every
// text style in one colour, put into a picture scene's archive and installed
// as the scene starts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Frame/Frame.h"
#include "Engine/Text/Text.h"
#include "Tests/Engine/Controls/CtlPictureFont.h"
#include "Tests/Ov/Ui/UiPictureScene.h"
#include "Tools/StringFile/StringFile.h"

namespace dlgpicture {

struct Text {
    TextId id;
    const char16_t* text;
};

constexpr u32 FONT_FILE_ID = 7001;  // the string files follow it
constexpr u32 STRINGS_PER_FILE = 1024;
constexpr u32 TEXT_STYLES = 16;
constexpr u32 TEXT_COLOUR = 0xFFE8E0D0;

// As many string files as the highest id needs.
inline std::vector<std::string> StringFiles(const std::vector<Text>& texts) {
    u32 count = 0;
    for (const Text& text : texts)
        count = std::max(count, text.id / STRINGS_PER_FILE + 1);
    std::vector<std::string> files;
    for (u32 file = 0; file < count; ++file) {
        std::vector<std::string> records(STRINGS_PER_FILE, StringRecordPlain(u""));
        for (const Text& text : texts)
            if (text.id / STRINGS_PER_FILE == file)
                records[text.id % STRINGS_PER_FILE] = StringRecordPacked(text.text);
        files.push_back(StringFileJoin(records));
    }
    return files;
}

inline void DownloadNothing(u32) {}  // the test archive holds every file already

// Starts the scene with the texts and the font.
inline testing::AssertionResult Start(uipicture::Scene* scene, const std::vector<Text>& texts) {
    const std::string range = ctlpicture::DejaVuRange();
    if (range.empty())
        return testing::AssertionFailure() << "no DejaVu Sans at " << ctlpicture::DEJAVU;
    const std::u16string fontName = scene->Archive()->Put(FONT_FILE_ID, range);
    std::vector<std::u16string> stringNames;
    u32 fileId = FONT_FILE_ID + 1;
    for (const std::string& file : StringFiles(texts))
        stringNames.push_back(scene->Archive()->Put(fileId++, file));
    return scene->Start([&] {
        TextSetDownloadFunc(&DownloadNothing, STRINGS_PER_FILE);
        std::vector<const wchar*> names;
        for (const std::u16string& name : stringNames)
            names.push_back(name.c_str());
        TextRegisterLanguageFiles(TEXT_LANGUAGE_ENGLISH, (u32)names.size(), names.data());
        const u32 extents[2] = {ctlpicture::MAX_GLYPH_WIDTH, ctlpicture::CELL};
        const wchar* fontNames[1] = {fontName.c_str()};
        FrameDefineFont(0, 0, 0, 0, extents, 1, fontNames, &ctlpicture::LATIN, 0);
        for (u32 style = 0; style < TEXT_STYLES; ++style)
            FrameDefineTextStyle(style, 0, 0, TEXT_COLOUR, nullptr);
    });
}

}  // namespace dlgpicture
