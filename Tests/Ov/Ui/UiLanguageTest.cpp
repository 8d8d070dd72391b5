// The UI shell's languages: the string files of every text language with
// their download function; which languages the UI state and the install and
// account territories allow; a choice reaching the preferences, the text
// engine, the network and mission clients and every frame; the language shown
// while the peek key is held, and overrides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Frame/FrameText.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeInstall.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeText.h"
#include "Ov/Const/Const.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/UiLanguage.h"
#include "Ov/Ui/UiMath.h"
#include "Ov/Ui/UiServices.h"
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
i32 s_state = UI_STATE_NONE;

// A game frame's answer to the state query, and every language message.
int ScreenProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_LANGUAGE)
        s_heard.push_back(*(const FrameMsgLanguage*)msg);
    if (hdr->msgId == UI_MSG_GET_STATE)
        *(i32*)out = s_state;
    return 0;
}

// The preference store up, the neighbours' fakes fresh, both languages 0 with
// no override, and a frame that answers the UI state.
class UiLanguageFrames : public UiFrameTest {
protected:
    void SetUp() override {
        UiFrameTest::SetUp();
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInitialize();
        FakeInstallGet() = {};
        FakeNetGameClientGet() = {};
        FakeMissionCliGet() = {};
        s_state = UI_STATE_NONE;
        SetOsLanguage("en_US.UTF-8");
        for (u32 use = 0; use < LANGUAGE_USES; ++use) {
            UiLanguageSet(1, use);
            UiLanguageSet(0, use);
        }
        m_screen = FrameCreate(0, 0, 1, &ScreenProc, nullptr, nullptr);
        FrameRegisterMessage(m_screen, FRAME_MSG_LANGUAGE);
        FrameRegisterMessage(m_screen, UI_MSG_GET_STATE);
        FakeTextReset();
        FakeNetGameClientGet() = {};
        FakeMissionCliGet() = {};
        s_heard.clear();
    }
    void TearDown() override {
        FrameDestroy(m_screen);
        unsetenv("LC_ALL");
        UiFrameTest::TearDown();
    }
    static void SetOsLanguage(const char* locale) { setenv("LC_ALL", locale, 1); }
    FrameId m_screen = 0;
};

TEST_F(UiLanguageFrames, SetReachesEveryModuleOnce) {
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
        EXPECT_EQ(UiLanguageGetChosen(c.use), c.language);
        EXPECT_EQ(FakeText().language, c.textLanguage);
        ASSERT_EQ(s_heard.size(), c.heard);
        EXPECT_EQ(s_heard.back().language, c.textLanguage);
        EXPECT_EQ(s_heard.back().flag, 0u);
    }
    EXPECT_EQ(FakeNetGameClientGet().languages, (std::vector<u32>{3, 17, 0}));
    EXPECT_EQ(FakeMissionCliGet().languages, (std::vector<u32>{3, 17, 0}));
    EXPECT_EQ(FakeMissionCliGet().audioLanguages, std::vector<u32>{2});
    EXPECT_EQ(PrefGetValue(PREF_VALUE_LANGUAGE), 0u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_LANGUAGE_AUDIO), 2u);
    UiLanguageSet(4, LANGUAGE_USE_TEXT);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_LANGUAGE), 4u);
}

// The language rules: UI state, install territory, game master, store and
// account territory, in that order.
TEST_F(UiLanguageFrames, RulesFollowStateAndTerritories) {
    constexpr u32 T = LANGUAGE_USE_TEXT, A = LANGUAGE_USE_AUDIO, NO = 0xFFFFFFFF;
    struct Case {
        const char* name;
        i32 state;
        u32 install;
        i32 account;
        bool gameMaster;
        u32 language, use;
        bool allowed;
        u32 reason;  // when refused
    } cases[] = {
        {"not a text language", UI_STATE_GAME, 1, 1, false, LANGUAGE_RESTRICTED, T, false, 2},
        {"not an audio language", UI_STATE_GAME, 1, 1, false, 6, A, false, 2},
        {"past the languages", UI_STATE_GAME, 1, 1, true, LANGUAGES, T, false, 2},
        {"no such use", UI_STATE_GAME, 1, 1, true, 0, LANGUAGE_USES, false, 2},
        // At the login screen and without a state only the install territory counts.
        {"login, territory 5: no text language", UI_STATE_PREGAME_LOGIN, 5, 1, true, 0, T, false, 0},
        {"login, territory 5: no text language 3", UI_STATE_PREGAME_LOGIN, 5, 1, false, 3, T, false, 0},
        {"login, territory 5: audio 7", UI_STATE_PREGAME_LOGIN, 5, 1, false, 7, A, true, 0},
        {"login, territory 5: audio 0", UI_STATE_PREGAME_LOGIN, 5, 1, false, 0, A, true, 0},
        {"login, territory 5: no audio 3", UI_STATE_PREGAME_LOGIN, 5, 1, false, 3, A, false, 0},
        {"no state, territory 6", UI_STATE_NONE, 6, 1, false, 1, T, false, 0},
        {"login, territory 1: the account does not count", UI_STATE_PREGAME_LOGIN, 1, 5, false, 7, A, true, 0},
        {"login, no install territory", UI_STATE_PREGAME_LOGIN, NO, 5, false, 17, T, true, 0},
        // In the store.
        {"store: 6", UI_STATE_STORE, 1, 1, false, 6, T, false, 3},
        {"store: above 10", UI_STATE_STORE, 1, 1, false, 11, T, false, 3},
        {"store: 10", UI_STATE_STORE, 1, 1, false, 10, T, true, 0},
        {"store, game master: 6", UI_STATE_STORE, 1, 1, true, 6, T, true, 0},
        {"store, account 5: 3", UI_STATE_STORE, 1, 5, false, 3, T, false, 4},
        // In the game the account's territory decides.
        {"account 5: audio 7", UI_STATE_GAME, 1, 5, false, 7, A, true, 0},
        {"account 6: audio 0", UI_STATE_GAME, 1, 6, false, 0, A, true, 0},
        {"account 5: no text 0", UI_STATE_GAME, 1, 5, false, 0, T, false, 4},
        {"account 5: no audio 3", UI_STATE_GAME, 5, 5, false, 3, A, false, 4},
        {"account 1: no audio 7", UI_STATE_GAME, 5, 1, false, 7, A, false, 1},
        {"international: no audio 7", UI_STATE_CHAR_CREATE, 1, -2, false, 7, A, false, 1},
        {"game master, account 1: audio 7", UI_STATE_GAME, 1, 1, true, 7, A, true, 0},
        {"account 1: text 17", UI_STATE_PREGAME_CHAR_SELECT, 1, 1, false, 17, T, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_state = c.state;
        FakeInstallGet().territory = c.install;
        FakeNetGameClientGet().accountTerritory = c.account;
        FakeMissionCliGet().gameMaster = c.gameMaster;
        u32 reason = 99;
        EXPECT_EQ(UiLanguageIsAllowed(c.language, c.use, &reason), c.allowed);
        EXPECT_EQ(reason, c.allowed ? 0u : c.reason);
        EXPECT_EQ(UiLanguageIsAllowed(c.language, c.use, nullptr), c.allowed);

        // TrySet sets exactly what is allowed.
        if (c.use >= LANGUAGE_USES || c.language >= LANGUAGES)
            continue;
        const u32 before = UiLanguageGetChosen(c.use);
        reason = 99;
        EXPECT_EQ(UiLanguageTrySet(c.language, c.use, &reason), c.allowed);
        EXPECT_EQ(UiLanguageGetChosen(c.use), c.allowed ? c.language : before);
        EXPECT_EQ(reason, c.allowed ? 0u : c.reason);
        UiLanguageSet(before, c.use);
    }
    EXPECT_TRUE(UiLanguageIsRestricted(LANGUAGE_RESTRICTED));
    EXPECT_FALSE(UiLanguageIsRestricted(6));
}

TEST_F(UiLanguageFrames, DefaultsComeFromTheOsLanguageAndTheRules) {
    s_state = UI_STATE_GAME;
    struct Case {
        const char* locale;
        i32 account;
        u32 defaultText;
        u32 text, audio;  // after applying the defaults
    } cases[] = {
        {"de_DE.UTF-8", 1, 3, 3, 3},
        {"ja_JP.UTF-8", 1, 8, 8, 0},  // no audio in 8
        {"pl_PL.UTF-8", 1, 9, 9, 0},
        {"zh_CN.UTF-8", 1, 0, 0, 0},  // 7 is no text language: the lowest allowed
        // Nothing from 0 to 10 is allowed: the OS language, as it is.
        {"fr_FR.UTF-8", 5, 2, 2, 2},
        // ... which shows no text when it is the restricted language: the
        // text language stays, the audio language follows.
        {"zh_CN.UTF-8", 5, 7, 2, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        SetOsLanguage(c.locale);
        FakeNetGameClientGet().accountTerritory = c.account;
        EXPECT_EQ(UiLanguageGetDefault(), c.defaultText);
        UiLanguageApplyDefault();
        EXPECT_EQ(UiLanguageGetChosen(LANGUAGE_USE_TEXT), c.text);
        EXPECT_EQ(UiLanguageGetChosen(LANGUAGE_USE_AUDIO), c.audio);
        EXPECT_EQ(FakeText().language, c.text);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_LANGUAGE), c.text);
    }
}

TEST_F(UiLanguageFrames, PeekShowsLanguageZeroWhileTheKeyIsHeld) {
    s_state = UI_STATE_GAME;
    FakeNetGameClientGet().accountTerritory = 1;
    UiLanguageSet(3, LANGUAGE_USE_TEXT);
    s_heard.clear();

    UiLanguagePeekStart();
    EXPECT_EQ(UiLanguageGet(LANGUAGE_USE_TEXT), 0u);
    EXPECT_EQ(UiLanguageGetChosen(LANGUAGE_USE_TEXT), 3u);
    EXPECT_EQ(FakeText().language, 0u);
    ASSERT_EQ(s_heard.size(), 1u);
    EXPECT_EQ(s_heard[0].language, 0u);
    EXPECT_EQ(s_heard[0].flag, 1u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_LANGUAGE), 3u);  // nothing stored

    UiLanguagePeekEnd();
    EXPECT_EQ(UiLanguageGet(LANGUAGE_USE_TEXT), 3u);
    EXPECT_EQ(FakeText().language, 3u);
    ASSERT_EQ(s_heard.size(), 2u);
    EXPECT_EQ(s_heard[1].language, 3u);
    EXPECT_EQ(s_heard[1].flag, 1u);

    // With language 0 chosen it shows the OS language, and with that 0 too
    // nothing happens.
    UiLanguageSet(0, LANGUAGE_USE_TEXT);
    SetOsLanguage("it_IT.UTF-8");
    UiLanguagePeekStart();
    EXPECT_EQ(UiLanguageGet(LANGUAGE_USE_TEXT), 4u);
    UiLanguagePeekEnd();
    EXPECT_EQ(UiLanguageGet(LANGUAGE_USE_TEXT), 0u);
    SetOsLanguage("en_GB.UTF-8");
    s_heard.clear();
    UiLanguagePeekStart();
    EXPECT_EQ(UiLanguageGet(LANGUAGE_USE_TEXT), 0u);
    EXPECT_TRUE(s_heard.empty());
    UiLanguagePeekEnd();  // no override: nothing to end
    EXPECT_TRUE(s_heard.empty());
}

TEST_F(UiLanguageFrames, OverridesTakeTurnsAndEndWithAChoice) {
    s_state = UI_STATE_GAME;
    FakeNetGameClientGet().accountTerritory = 1;
    UiLanguageSetOverride(2, 4, LANGUAGE_USE_TEXT);
    EXPECT_EQ(UiLanguageGet(LANGUAGE_USE_TEXT), 2u);
    EXPECT_EQ(FakeText().language, 2u);
    UiLanguageSetOverride(2, 4, LANGUAGE_USE_TEXT);  // 2 in effect: the alternate
    EXPECT_EQ(UiLanguageGet(LANGUAGE_USE_TEXT), 4u);
    UiLanguageSetOverride(LANGUAGE_RESTRICTED, 4, LANGUAGE_USE_TEXT);  // not allowed: stays
    EXPECT_EQ(UiLanguageGet(LANGUAGE_USE_TEXT), 4u);
    UiLanguageResetOverride();  // the default, 0
    EXPECT_EQ(UiLanguageGet(LANGUAGE_USE_TEXT), 0u);
    EXPECT_EQ(UiLanguageGetChosen(LANGUAGE_USE_TEXT), 0u);

    // An audio override leaves the text engine alone.
    s_heard.clear();
    UiLanguageSetOverride(5, 5, LANGUAGE_USE_AUDIO);
    EXPECT_EQ(UiLanguageGet(LANGUAGE_USE_AUDIO), 5u);
    EXPECT_EQ(FakeText().language, 0u);
    EXPECT_TRUE(s_heard.empty());
    UiLanguagePeekEnd();
    EXPECT_EQ(UiLanguageGet(LANGUAGE_USE_AUDIO), 0u);

    // Choosing a language ends the override.
    UiLanguageSetOverride(2, 2, LANGUAGE_USE_TEXT);
    UiLanguageSet(9, LANGUAGE_USE_TEXT);
    EXPECT_EQ(UiLanguageGet(LANGUAGE_USE_TEXT), 9u);
}

TEST(UiLanguageDeathTest, SetAndOverrideAssertLanguageAndUse) {
    EXPECT_DEATH(UiLanguageSet(LANGUAGES, LANGUAGE_USE_TEXT), "ValidateLanguage\\(language\\)");
    EXPECT_DEATH(UiLanguageSet(0, LANGUAGE_USES), "\\(unsigned\\)use < LANGUAGE_USES");
    EXPECT_DEATH(UiLanguageGet(LANGUAGE_USES), "\\(unsigned\\)use < LANGUAGE_USES");
    EXPECT_DEATH(UiLanguageSetOverride(LANGUAGES, 0, 0), "ValidateLanguage\\(primaryLanguage\\)");
    EXPECT_DEATH(UiLanguageSetOverride(0, LANGUAGES, 0), "ValidateLanguage\\(alternateLanguage\\)");
}

}  // namespace
