// The user agreement dialog under a test parent that stands for the login
// front frame: the file of the text language, its reading limits, one line
// item a line, and one answer however often the buttons are pressed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Text/Text.h"
#include "Fakes/FakeText.h"
#include "ActTestArchive.h"
#include "FrInputFixture.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace {

struct Heard {
    u32 code;
    u32 param;
};
std::vector<Heard> s_heard;

int ParentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.code == ACT_DLG_EULA_NOTIFY_ACCEPT || notify.code == ACT_DLG_EULA_NOTIFY_DECLINE)
            s_heard.push_back({notify.code, notify.notifyParam});
    }
    return FrameDefProc(hdr, msg, out);
}

class ActDlgEulaTest : public frtest::FrInput {
protected:
    void SetUp() override {
        m_archive.Open();
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        FakeTextReset();
        m_archive.LoadForms();
        // One line in the common text, two in French, three in German, four in Spanish.
        Put(381417, ActTestUtf16(u"One", true));
        Put(381418, ActTestUtf16(u"Un\nDeux", true));
        Put(381419, ActTestUtf16(u"Eins\nZwei\nDrei", false));
        Put(381420, ActTestUtf16(u"Uno\nDos\nTres\nCuatro", true));
        s_heard.clear();
        m_parent = FrameCreate(0, 0, 1, ParentProc, nullptr, nullptr);
        FramePlace(m_parent, {0, 0}, {frtest::ROOT_W, frtest::ROOT_H});
    }
    void TearDown() override {
        FrameDestroy(m_parent);
        FrInput::TearDown();
        m_archive.Close();
    }
    void Put(u32 fileId, const std::string& bytes) { m_archive.Put(fileId, bytes); }
    // The dialog as the front frame opens it, laid out at a readable size.
    FrameId Open(i32 territory) {
        const FrameId dialog = FrameCreate(m_parent, 0, 10, ActDlgEulaProc, (void*)(intptr_t)territory, u"Eula");
        FrameSubclass(dialog, UiCtlDlgProc, 0);
        FramePlace(dialog, {100, 100}, {480, 400});
        FrameLayoutPass();
        return dialog;
    }
    static FrameId List(FrameId dialog) {
        FrameId list = 0;
        FrameSendMessage(FrameGetChild(dialog, ACT_DLG_EULA_CHILD_TEXT), CTL_VIEW_MSG_GET_PAGE, nullptr, &list);
        return list;
    }
    static u32 Lines(FrameId dialog) {
        u32 count = 0;
        while (FrameGetChild(List(dialog), count))
            ++count;
        return count;
    }
    static bool Enabled(FrameId dialog, u32 child) { return FrameIsEnabled(FrameGetChild(dialog, child)); }

    ActTestArchive m_archive;
    FrameId m_parent = 0;
};

TEST_F(ActDlgEulaTest, ShowsTheFileOfTheTextLanguageOneItemALine) {
    struct Case {
        u32 language;
        u32 lines;
    };
    // English, French, German, Spanish, Polish (the common text), and a
    // language past the table, which takes language 0's.
    const Case cases[] = {{0, 1}, {2, 2}, {3, 3}, {5, 4}, {9, 1}, {17, 1}};
    for (const Case& c : cases) {
        TextSetLanguage(c.language);
        const FrameId dialog = Open(2);
        EXPECT_EQ(Lines(dialog), c.lines) << c.language;
        EXPECT_TRUE(Enabled(dialog, ACT_DLG_EULA_CHILD_ACCEPT)) << c.language;
        FrameDestroy(dialog);
    }
}

TEST_F(ActDlgEulaTest, TheTextFollowsALanguageChange) {
    TextSetLanguage(0);
    const FrameId dialog = Open(0);
    EXPECT_EQ(Lines(dialog), 1u);
    TextSetLanguage(3);
    FrameSetLanguage(3, 1);
    FrameLayoutPass();
    EXPECT_EQ(Lines(dialog), 3u);
    FrameDestroy(dialog);
}

TEST_F(ActDlgEulaTest, LinesAreLaidOutAgainOnlyForANewWidth) {
    const FrameId dialog = Open(0);
    const FrameId first = FrameGetChild(List(dialog), 0);
    ASSERT_TRUE(first);
    // The lines' own layout passes leave them as they are.
    FrameInvalidateLayout(dialog);
    FrameLayoutPass();
    EXPECT_EQ(FrameGetChild(List(dialog), 0), first);
    FramePlace(dialog, {100, 100}, {300, 400});
    FrameLayoutPass();
    EXPECT_NE(FrameGetChild(List(dialog), 0), first);
    EXPECT_EQ(Lines(dialog), 1u);
    FrameDestroy(dialog);
}

TEST_F(ActDlgEulaTest, EachButtonAnswersOnceAndDisablesBoth) {
    for (const u32 button : {ACT_DLG_EULA_CHILD_ACCEPT, ACT_DLG_EULA_CHILD_DECLINE}) {
        s_heard.clear();
        const FrameId dialog = Open(1);
        const FrameId pressed = FrameGetChild(dialog, button);
        // A double click: the second reaches the dialog before the front frame takes it down.
        FrameNotifyParent(pressed, CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
        FrameNotifyParent(pressed, CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
        ASSERT_EQ(s_heard.size(), 1u) << button;
        if (button == ACT_DLG_EULA_CHILD_ACCEPT) {
            EXPECT_EQ(s_heard[0].code, (u32)ACT_DLG_EULA_NOTIFY_ACCEPT);
            EXPECT_EQ(s_heard[0].param, 25u);
        } else {
            EXPECT_EQ(s_heard[0].code, (u32)ACT_DLG_EULA_NOTIFY_DECLINE);
        }
        EXPECT_FALSE(Enabled(dialog, ACT_DLG_EULA_CHILD_ACCEPT));
        EXPECT_FALSE(Enabled(dialog, ACT_DLG_EULA_CHILD_DECLINE));
        FrameDestroy(dialog);
    }
}

TEST_F(ActDlgEulaTest, ATextThatCannotBeReadLeavesOnlyDecline) {
    struct Case {
        const char* what;
        std::string bytes;  // of the common file; none: no file
        bool accept;
        u32 lines;
    };
    const Case cases[] = {
        // A missing file shows nothing, but stops no one.
        {"missing", "", true, 0},
        {"odd size", ActTestUtf16(u"One", true) + "x", false, 0},
        {"past the limit", std::string(ACT_EULA_TEXT_MAX_BYTES + 2, 'a'), false, 0},
        {"at the limit", ActTestUtf16(std::u16string(ACT_EULA_TEXT_MAX_BYTES / 2 - 1, u'a'), true), true, 0},
        {"a mark and nothing more", ActTestUtf16(u"", true), true, 0},
    };
    for (const Case& c : cases) {
        if (c.bytes.size())
            Put(381417, c.bytes);
        else
            FileDeleteId(m_archive.Handle(), 381417);
        const FrameId dialog = Open(0);
        EXPECT_EQ(Enabled(dialog, ACT_DLG_EULA_CHILD_ACCEPT), c.accept) << c.what;
        EXPECT_TRUE(Enabled(dialog, ACT_DLG_EULA_CHILD_DECLINE)) << c.what;
        if (c.lines || !c.accept) {
            EXPECT_EQ(Lines(dialog), c.lines) << c.what;
        }
        FrameDestroy(dialog);
    }
}

TEST_F(ActDlgEulaTest, ATerritoryWithoutAnAgreementLeavesOnlyDecline) {
    for (const i32 territory : {-1, 7, 1000}) {
        const FrameId dialog = Open(territory);
        EXPECT_FALSE(Enabled(dialog, ACT_DLG_EULA_CHILD_ACCEPT)) << territory;
        EXPECT_EQ(Lines(dialog), 0u);
        FrameNotifyParent(FrameGetChild(dialog, ACT_DLG_EULA_CHILD_DECLINE), CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
        FrameDestroy(dialog);
    }
    EXPECT_EQ(s_heard.size(), 3u);
}

// The demonstration world's agreement: readable in each of its four languages,
// each its own text, in many lines.
TEST_F(ActDlgEulaTest, TheDataSetsAgreementIsReadableInEachLanguage) {
    const u32 fileIds[UI_DATA_EULA_LANGUAGES] = {381417, 381418, 381419, 381420};
    const u32 languages[UI_DATA_EULA_LANGUAGES] = {0, 2, 3, 5};
    std::vector<u32> lines;
    for (u32 i = 0; i < UI_DATA_EULA_LANGUAGES; ++i) {
        const std::vector<u8> bytes = UiDataProfile(g_uiDataEula[i]);
        Put(fileIds[i], std::string(bytes.begin(), bytes.end()));
        TextSetLanguage(languages[i]);
        const FrameId dialog = Open(0);
        EXPECT_TRUE(Enabled(dialog, ACT_DLG_EULA_CHILD_ACCEPT)) << i;
        lines.push_back(Lines(dialog));
        EXPECT_GT(lines.back(), 12u) << i;
        FrameDestroy(dialog);
    }
}

TEST(ActEulaText, ReadsUtf16PastItsMark) {
    const char16_t marked[] = {0xFEFF, u'O', u'k'};
    const char16_t plain[] = {u'O', u'k'};
    const wchar* text = nullptr;
    u32 chars = 0;
    ASSERT_TRUE(ActEulaText(marked, sizeof(marked), &text, &chars));
    EXPECT_EQ(std::u16string(text, chars), u"Ok");
    ASSERT_TRUE(ActEulaText(plain, sizeof(plain), &text, &chars));
    EXPECT_EQ(std::u16string(text, chars), u"Ok");
    EXPECT_EQ(text, (const wchar*)plain);
    ASSERT_TRUE(ActEulaText(marked, 2, &text, &chars));
    EXPECT_EQ(chars, 0u);
    // Odd, empty and oversized files are unreadable; nothing is written.
    text = nullptr;
    EXPECT_FALSE(ActEulaText(marked, 3, &text, &chars));
    EXPECT_FALSE(ActEulaText(marked, 0, &text, &chars));
    EXPECT_FALSE(ActEulaText(nullptr, 2, &text, &chars));
    EXPECT_FALSE(ActEulaText(marked, ACT_EULA_TEXT_MAX_BYTES + 2, &text, &chars));
    EXPECT_EQ(text, nullptr);
}

}  // namespace
