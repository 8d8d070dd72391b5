// The texts of the data set: the string files, so that the demo client
// decodes real text, the third-party licence text, and the UI shell's files.
#include <string>
#include <vector>

#include "Ov/Const/Const.h"
#include "Ov/Net/Cli/NetCli.h"
#include "Tools/DataSet/DataSet.h"
#include "Tools/StringFile/StringFile.h"
#include "Tools/UiData/UiData.h"

namespace {

constexpr u32 STRINGS_PER_FILE = 1024;

// Text ids 0 on of language 0.
constexpr const char16_t* ENGLISH_TEXTS[] = {
    u"Orvane", u"Play", u"Options", u"Quit", u"Character", u"Welcome to Orvane!",
};

// Texts of the login screens by their ids.
struct IdText {
    u32 textId;
    const char16_t* text;
};
constexpr IdText ENGLISH_LOGIN_TEXTS[] = {
    {82, u"Please read the player agreement."}, {83, u"Accept"}, {84, u"Decline"}, {292, u"Player Agreement"},
};

std::u16string_view EnglishText(u32 textId) {
    for (const IdText& row : ENGLISH_LOGIN_TEXTS) {
        if (row.textId == textId)
            return row.text;
    }
    return textId < std::size(ENGLISH_TEXTS) ? ENGLISH_TEXTS[textId] : u"";
}

}  // namespace

void DataSetAddStringFiles(DataSetOptions* options) {
    std::vector<std::string> records;
    for (u32 textId = 0; textId < STRINGS_PER_FILE; ++textId) {
        const std::u16string_view text = EnglishText(textId);
        // Both forms the client reads: even ids packed, odd ones plain.
        records.push_back(textId % 2 ? StringRecordPlain(text) : StringRecordPacked(text));
    }
    const std::string file = StringFileJoin(records);
    options->extraBaseIds.push_back(ConstTextGetFileIds(0)[0].fileId);
    options->extraContents.resize(options->extraBaseIds.size());
    options->extraContents.back().assign(file.begin(), file.end());
}

void DataSetAddUiFiles(DataSetOptions* options) {
    std::vector<UiDataFile> files = UiDataBuild();
    files.push_back(UiDataMotdFile());
    for (UiDataFile& file : files) {
        options->extraBaseIds.push_back(file.fileId);
        options->extraContents.resize(options->extraBaseIds.size());
        options->extraContents.back().assign(file.bytes.begin(), file.bytes.end());
    }
}

void DataSetAddLicenceFile(DataSetOptions* options) {
    options->extraBaseIds.push_back(GC_LICENCE_FILE_ID);
    options->extraContents.resize(options->extraBaseIds.size());
    options->extraContents.back().assign(g_dataSetLicenceText,
                                         g_dataSetLicenceText + std::char_traits<char>::length(g_dataSetLicenceText));
}
