// What the UI's pictures put into the test archive: the data set's UI files,
// and real text (DejaVu glyph ranges and a string file) with the fonts,
// styles and language files that the text engine and the frame system read
// it from, as the UI's start sets them up. Call Put before the device's
// context, Install inside it.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Frame/FrameText.h"
#include "Engine/Gr/GrTestArchive.h"
#include "Engine/Text/Text.h"
#include "Ov/Ui/UiTuning.h"
#include "Tools/FontRange/FontRange.h"
#include "Tools/StringFile/StringFile.h"
#include "Tools/UiData/UiDataShared.h"

namespace uipicture {

constexpr const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr FrameFontRange LATIN = {0x20, 0x7E};
constexpr u32 STRINGS_PER_FILE = 1024;
constexpr u32 FONT_FILE_ID = 7001;  // one a variant from here
constexpr u32 STRING_FILE_ID = 7100;  // one a thousand and twenty-four text ids from here

// A text of the string files by its id.
struct IdText {
    TextId id;
    const char16_t* text;
};

// A font variant: its face, cell height and widest glyph (0: twice the
// cell).
struct Font {
    const char* face;
    u32 cell;
    u32 maxWidth = 0;
    u32 MaxWidth() const { return maxWidth ? maxWidth : 2 * cell; }
};
// A text style: its font variant, colour and glyph effects.
struct Style {
    u32 style, font, color;
    u32 flags = 0;
};

// Text styles 0 to count - 1 on font 0 in one colour.
inline std::vector<Style> OneColourStyles(u32 count, u32 color) {
    std::vector<Style> styles;
    for (u32 style = 0; style < count; ++style)
        styles.push_back({style, 0, color});
    return styles;
}

// The data set's UI files (forms, tuning, art) into the archive; the form
// file's name.
inline std::u16string PutUiData(GrTestArchive* archive) {
    std::u16string formName;
    for (const UiDataFile& file : UiDataShared()) {
        const std::u16string name = archive->Put(file.fileId, std::string(file.bytes.begin(), file.bytes.end()));
        if (file.fileId == UI_FORM_FILE_ID)
            formName = name;
    }
    return formName;
}

class Text {
public:
    // Empty when a face is missing.
    bool Put(GrTestArchive* archive, const std::vector<Font>& fonts,
             const std::vector<std::pair<u32, std::u16string>>& texts) {
        m_fonts = fonts;
        for (u32 i = 0; i < fonts.size(); ++i) {
            std::string error;
            std::vector<u8> bytes;
            if (!FontRangeMake(fonts[i].face, fonts[i].cell, fonts[i].MaxWidth(), LATIN.first, LATIN.last + 1, &bytes,
                               &error))
                return false;
            m_fontNames.push_back(archive->Put(FONT_FILE_ID + i, std::string(bytes.begin(), bytes.end())));
        }
        // As many string files as the highest text id needs.
        u32 files = 1;
        for (const auto& text : texts)
            files = std::max(files, text.first / STRINGS_PER_FILE + 1);
        for (u32 file = 0; file < files; ++file) {
            std::vector<std::string> records(STRINGS_PER_FILE, StringRecordPlain(u""));
            for (const auto& [id, text] : texts)
                if (id / STRINGS_PER_FILE == file)
                    records[id % STRINGS_PER_FILE] = StringRecordPlain(text);
            m_stringNames.push_back(archive->Put(STRING_FILE_ID + file, StringFileJoin(records)));
        }
        return true;
    }
    // Inside the device's context, before the frame system starts.
    void Install(const std::vector<Style>& styles) const {
        TextSetDownloadFunc(&DownloadNothing, STRINGS_PER_FILE);
        std::vector<const wchar*> stringNames;
        for (const std::u16string& name : m_stringNames)
            stringNames.push_back(name.c_str());
        TextRegisterLanguageFiles(TEXT_LANGUAGE_ENGLISH, (u32)stringNames.size(), stringNames.data());
        for (u32 i = 0; i < m_fonts.size(); ++i) {
            const u32 extents[2] = {m_fonts[i].MaxWidth(), m_fonts[i].cell};
            const wchar* names[1] = {m_fontNames[i].c_str()};
            FrameDefineFont(0, 0, i, 0, extents, 1, names, &LATIN, 0);
        }
        for (const Style& s : styles)
            FrameDefineTextStyle(s.style, s.font, s.flags, s.color, nullptr);
    }

private:
    static void DownloadNothing(u32) {}  // the test archive holds every file already
    std::vector<Font> m_fonts;
    std::vector<std::u16string> m_fontNames;
    std::vector<std::u16string> m_stringNames;
};

}  // namespace uipicture
