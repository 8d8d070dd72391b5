// The UI shell's string files on the real text engine: a decode asks the
// downloader for the file that the constant text table names, in the current
// language, at once, and the demo data set's file decodes once it is in the
// archive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Text/Text.h"
#include "Fakes/FakeArchive.h"
#include "Fakes/FakeDownload.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Ui/UiLanguage.h"
#include "TestContext.h"
#include "Tools/DataSet/DataSet.h"

namespace {

constexpr TextId TEXT_PLAY = 451;  // the selection screen's Play

std::vector<std::u16string> s_texts;

void OnText(void*, const wchar* text) {
    s_texts.emplace_back(text);
}

class UiLanguageText : public ::testing::Test {
protected:
    void SetUp() override {
        FakeArchiveReset();
        FakeDownloadGet() = {};
        FakeCalls().clear();
        s_texts.clear();
        u32 error = 0;
        m_archive = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        ASSERT_TRUE(m_archive);
        FileArchiveSetDefault(m_archive);
        m_context.Start(0);
        UiLanguageInitText();
    }
    void TearDown() override {
        TextDecodeCancel(OnText, nullptr);
        m_context.Stop();
        FileArchiveSetDefault(nullptr);
        HandleClose(m_archive);
        FakeArchiveReset();
    }
    std::vector<u32> Requested() const {
        std::vector<u32> ids;
        for (const FakeDownload::Request& request : FakeDownloadGet().requests) {
            EXPECT_EQ(request.flags, (u32)DOWNLOAD_FLAG_HIGH_PRIORITY);
            ids.insert(ids.end(), request.baseIds.begin(), request.baseIds.end());
        }
        return ids;
    }
    // Puts language 0's string files of the demo data set in the archive.
    void PutDataSetTexts() {
        DataSetOptions options;
        options.fileCount = 0;
        DataSetAddStringFiles(&options);
        const DataSet set = DataSetBuild(options);
        for (u32 file = 0; file < CONST_TEXT_FILES; ++file)
            for (const DataSetEntry& e : set.entries)
                if (e.baseId == ConstTextGetFileIds(0)[file].fileId)
                    FakeArchivePut((ExeFileArchive*)FileGetContainer(m_archive), e.baseId, 0,
                                   std::string(e.contents.begin(), e.contents.end()));
    }
    HArchive m_archive = nullptr;
    TestContext m_context;
};

TEST_F(UiLanguageText, DecodeFetchesTheTablesFileAndReadsTheDataSets) {
    // Texts 451 and 1025 of language 0 live in its files 0 and 1; text 5 of
    // language 17 in that language's file 0.
    TextDecodeAsync(TextFromId(TEXT_PLAY), OnText, nullptr);
    TextDecodeAsync(TextFromId(1025), OnText, nullptr);
    TextSetLanguage(17);
    TextDecodeAsync(TextFromId(5), OnText, nullptr);
    TextSetLanguage(0);
    TextUpdate(16);
    EXPECT_EQ(Requested(), (std::vector<u32>{ConstTextGetFileIds(0)[0].fileId, ConstTextGetFileIds(0)[1].fileId,
                                             ConstTextGetFileIds(17)[0].fileId}));
    EXPECT_TRUE(s_texts.empty());
    // Each is sent at once, not left in a batch of the pregame's download mode.
    EXPECT_EQ(FakeCalls(), std::vector<std::string>(3, "DownloadFlushPending"));

    DataSetOptions options;
    options.fileCount = 0;
    DataSetAddStringFiles(&options);
    const DataSet set = DataSetBuild(options);
    for (const DataSetEntry& e : set.entries) {
        if (e.baseId == ConstTextGetFileIds(0)[0].fileId)
            FakeArchivePut((ExeFileArchive*)FileGetContainer(m_archive), e.baseId, 0,
                           std::string(e.contents.begin(), e.contents.end()));
    }
    TextUpdate(16);  // the poll at 32 ms finds the file
    EXPECT_EQ(s_texts, std::vector<std::u16string>{u"Play"});
    TextDecodeAsync(TextFromId(0), OnText, nullptr);  // cached: at once
    EXPECT_EQ(s_texts, (std::vector<std::u16string>{u"Play", u"Orvane"}));
    // Text 2 is the line break between sections.
    TextDecodeAsync(TextAppendId(TextAppendId(TextFromId(0), 2), TEXT_PLAY), OnText, nullptr);
    EXPECT_EQ(s_texts.back(), u"Orvane\nPlay");
}

// Every id of the shared names reads, in the demo data set, as the code
// means it: a number format never reads as a word, a break is a break, and
// the chat log's lines and the wiki's note are there.
TEST_F(UiLanguageText, TheSharedTextIdsReadAsTheCodeMeansThem) {
    PutDataSetTexts();
    const struct {
        const char* what;
        CodedString coded;
        std::u16string text;
    } cases[] = {
        {"fallback", TextFromId(CONST_TEXT_ID_FALLBACK), u"Orvane"},
        {"empty", TextFromId(CONST_TEXT_ID_EMPTY), u""},
        {"line break", TextAppendId(TextFromId(CONST_TEXT_ID_UNKNOWN), CONST_TEXT_ID_LINE_BREAK), u"-\n"},
        {"unknown", TextFromId(CONST_TEXT_ID_UNKNOWN), u"-"},
        {"number", TextFormat(CONST_TEXT_ID_NUMBER, TEXT_PARAM_NUM1, 12u, TEXT_PARAM_END), u"12"},
        {"negative", TextFormat(CONST_TEXT_ID_NEGATIVE, TEXT_PARAM_NUM1, 12u, TEXT_PARAM_END), u"-12"},
        {"paragraph break", TextAppendId(TextFromId(CONST_TEXT_ID_UNKNOWN), CONST_TEXT_ID_PARAGRAPH_BREAK),
         u"-\n\n"},
        {"literal", TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, u"Gull Rock", TEXT_PARAM_END), u"Gull Rock"},
        {"chat line",
         TextFormat(CONST_TEXT_ID_CHAT_LINE, TEXT_PARAM_STR1, u"Ann", TEXT_PARAM_STR2, u"hello", TEXT_PARAM_END),
         u"Ann: hello"},
        {"observed chat line",
         TextFormat(CONST_TEXT_ID_CHAT_LINE_OBSERVED, TEXT_PARAM_STR1, u"Ann", TEXT_PARAM_STR2, u"hello",
                    TEXT_PARAM_END),
         u"Ann (observed): hello"},
        {"name with suffix",
         TextFormat(CONST_TEXT_ID_NAME_WITH_SUFFIX, TEXT_PARAM_STR1, u"Ann", TEXT_PARAM_STR2, u"HL", TEXT_PARAM_END),
         u"Ann [HL]"},
        {"wiki note", TextFromId(CONST_TEXT_ID_WIKI_NOTE),
         u"The wiki is written by players: what it says is theirs, not the game's."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s_texts.clear();
        std::vector<wchar> coded(c.coded, c.coded + StrLen(c.coded) + 1);
        TextDecodeAsync(coded.data(), OnText, nullptr);
        for (u32 step = 0; step < 8 && s_texts.empty(); ++step)
            TextUpdate(16);
        ASSERT_EQ(s_texts.size(), 1u);
        EXPECT_EQ(s_texts[0], c.text);
    }
}

// Attribute names and descriptions keep clear of the shared ids, and of the
// data set's other texts: attribute 0's name once read as a name with its tag.
TEST_F(UiLanguageText, AttributeTextsHaveIdsOfTheirOwn) {
    const u32 shared[] = {CONST_TEXT_ID_FALLBACK, CONST_TEXT_ID_EMPTY, CONST_TEXT_ID_LINE_BREAK,
                          CONST_TEXT_ID_UNKNOWN, CONST_TEXT_ID_NUMBER, CONST_TEXT_ID_NEGATIVE,
                          CONST_TEXT_ID_PARAGRAPH_BREAK, CONST_TEXT_ID_LITERAL, CONST_TEXT_ID_CHAT_LINE,
                          CONST_TEXT_ID_CHAT_LINE_OBSERVED, CONST_TEXT_ID_NAME_WITH_SUFFIX, CONST_TEXT_ID_WIKI_NOTE};
    for (u32 attrib = 0; attrib < CHAR_ATTRIBS; ++attrib) {
        SCOPED_TRACE(attrib);
        for (u32 id : {ConstAttribGetName(attrib), ConstAttribGetDescription(attrib)}) {
            for (u32 other : shared)
                EXPECT_NE(id, other);
            // The chapter and campaign names sit below; the skill texts above.
            EXPECT_TRUE(id > 99200 && id < 99303) << id;
        }
    }
}

}  // namespace
