// The UI shell's languages as the text engine and the frames see them: the
// string files of every text language with their download function, and the
// text language going to the text engine and to every frame.
#include <gtest/gtest.h>

#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Frame/Frame.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeOsInput.h"
#include "Fakes/FakeText.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Ui.h"
#include "Tests/Engine/Event/EvtTestDrive.h"
#include "UiFrameFixture.h"

namespace {

TEST(UiLanguage, InitTextRegistersEveryLanguagesFilesAndDownloads) {
    FakeTextReset();
    FakeDownloadGet() = {};
    UiLanguageInitText();

    const FakeTextState& text = FakeText();
    EXPECT_EQ(text.stringsPerFile, 1024u);
    const u32 order[] = {0, 1, 2, 3, 4, 5, 6, 8, 17, 7, 9, 10};
    ASSERT_EQ(text.languageFiles.size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i) {
        const auto& files = text.languageFiles[i];
        SCOPED_TRACE(files.language);
        EXPECT_EQ(files.language, order[i]);
        ASSERT_EQ(files.names.size(), 99u);
        const ConstFileRef* ids = ConstTextGetFileIds(order[i]);
        for (u32 file = 0; file < 99; ++file) {
            // The archive's own name of the table's id.
            ASSERT_EQ(ExtractArchiveFileId(files.names[file].c_str(), nullptr), ids[file].fileId) << file;
            ASSERT_EQ(files.names[file].size(), 2u);
        }
    }

    // The text engine asks for a file by its id: one high-priority request.
    ASSERT_TRUE(text.downloadFunc);
    const u32 fileId = ConstTextGetFileIds(17)[42].fileId;
    text.downloadFunc(fileId);
    ASSERT_EQ(FakeDownloadGet().requests.size(), 1u);
    EXPECT_EQ(FakeDownloadGet().requests[0].baseIds, std::vector<u32>{fileId});
    EXPECT_EQ(FakeDownloadGet().requests[0].flags, (u32)DOWNLOAD_FLAG_HIGH_PRIORITY);
    EXPECT_EQ(FakeDownloadGet().requests[0].flags, 16u);
}

std::vector<FrameMsgLanguage> s_heard;

int LanguageProc(const FrameMsgHdr* hdr, const void* msg, void*) {
    if (hdr->msgId == FRAME_MSG_LANGUAGE)
        s_heard.push_back(*(const FrameMsgLanguage*)msg);
    return 0;
}

using UiLanguageFrames = UiFrameTest;

TEST_F(UiLanguageFrames, SetTextLanguageReachesTextEngineAndFrames) {
    FakeTextReset();
    s_heard.clear();
    const FrameId frame = FrameCreate(0, 0, 1, &LanguageProc, nullptr, nullptr);
    FrameRegisterMessage(frame, FRAME_MSG_LANGUAGE);

    struct Case {
        u32 language, use;
        u32 textLanguage;  // the text engine's afterwards
        size_t heard;      // language messages so far
    } cases[] = {
        {3, LANGUAGE_USE_TEXT, 3, 1},
        {3, LANGUAGE_USE_TEXT, 3, 1},   // unchanged: nothing to tell
        {2, LANGUAGE_USE_AUDIO, 3, 1},  // the audio language is not the text's
        {17, LANGUAGE_USE_TEXT, 17, 2},
        {0, LANGUAGE_USE_TEXT, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        UiLanguageSet(c.language, c.use);
        EXPECT_EQ(FakeText().language, c.textLanguage);
        ASSERT_EQ(s_heard.size(), c.heard);
        EXPECT_EQ(s_heard.back().language, c.textLanguage);
        EXPECT_EQ(s_heard.back().flag, 0u);
    }
    UiLanguageSet(0, LANGUAGE_USE_AUDIO);
    FrameDestroy(frame);
}

TEST(UiLanguageDeathTest, SetAssertsLanguageAndUse) {
    EXPECT_DEATH(UiLanguageSet(LANGUAGES, LANGUAGE_USE_TEXT), "ValidateLanguage\\(language\\)");
    EXPECT_DEATH(UiLanguageSet(0, LANGUAGE_USES), "\\(unsigned\\)use < LANGUAGE_USES");
}

}  // namespace
