// The UI shell's string files on the real text engine: a decode asks the
// downloader for the file that the constant text table names, in the current
// language, at once, and the demo data set's file decodes once it is in the
// archive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Text/Text.h"
#include "Fakes/FakeArchive.h"
#include "Fakes/FakeDownload.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/UiLanguage.h"
#include "TestContext.h"
#include "Tools/DataSet/DataSet.h"

namespace {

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
    HArchive m_archive = nullptr;
    TestContext m_context;
};

TEST_F(UiLanguageText, DecodeFetchesTheTablesFileAndReadsTheDataSets) {
    // Texts 1 and 1025 of language 0 live in its files 0 and 1; text 5 of
    // language 17 in that language's file 0.
    TextDecodeAsync(TextFromId(1), OnText, nullptr);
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
    TextDecodeAsync(TextAppendId(TextAppendId(TextFromId(0), 2), 1), OnText, nullptr);
    EXPECT_EQ(s_texts.back(), u"Orvane\nPlay");
}

}  // namespace
