// The message of the day: which sections of file 10 a player sees, the
// file's limits, the seasonal notices on the stepped clock, the weekly
// rotations, and the panel's entries under a test parent.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Event/Event.h"
#include "Engine/Text/Text.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeText.h"
#include "Fakes/FakeCalls.h"
#include "ActTestArchive.h"
#include "FrInputFixture.h"
#include "Ov/Const/Const.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/UiServices.h"

namespace {

using namespace std::chrono;

// What the root frame would be asked to open.
std::vector<std::string> s_asked;

int UrlListener(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == UI_MSG_OPEN_URL_ASK) {
        s_asked.push_back((const char*)msg);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// A net event as the network client posts it, without data.
void PostNet(u32 type) {
    const EventPostHeader header = {type, 0, 0};
    EventTestDispatch(EVENT_POSTED, sizeof(header), &header);
}

u32 ClickSounds() {
    u32 count = 0;
    for (const std::string& call : FakeCalls())
        count += call.rfind("SndPlay afe1 0102 ", 0) == 0 ? 1 : 0;  // file 175330
    return count;
}

// Seconds since 2001-01-01 00:00 UTC of a UTC date and time.
u32 At(int y, unsigned m, unsigned d, int hour, int minute = 0, int second = 0) {
    const sys_days day = year_month_day{year{y}, month{m}, std::chrono::day{d}};
    const sys_days origin = year_month_day{year{2001}, January, std::chrono::day{1}};
    return (u32)((day - origin).count() * 86400 + hour * 3600 + minute * 60 + second);
}

std::vector<u32> ActiveSeasons(u32 seconds) {
    std::vector<u32> rows;
    for (u32 row = 0; row < MOTD_SEASONS; ++row) {
        if (MotdSeasonActive(row, seconds))
            rows.push_back(row);
    }
    return rows;
}

std::string Narrow(const wchar* text) {
    std::string out;
    for (; *text; ++text)
        out.push_back(*text < 0x80 ? (char)*text : '?');
    return out;
}

u32 Flags(const wchar* value) {
    u32 flags = 0xDEAD;
    EXPECT_TRUE(MotdParseFlags(value, &flags)) << Narrow(value);
    return flags;
}

constexpr u32 GERMAN = 3, ENGLISH = 0;

TEST(MotdMatch, SectionsShowToThePlayersTheirTokensName) {
    EXPECT_EQ(Flags(u""), 0u);
    EXPECT_EQ(Flags(u"LangGerman LocEurope"), 0x8u | 0x40000u);
    // Case, tabs, runs of blanks and quotes make no difference.
    EXPECT_EQ(Flags(u"\t\"langgerman\"   LOCEUROPE "), 0x8u | 0x40000u);
    EXPECT_EQ(Flags(u"LocKorea LocJPN"), 0x20000u | 0x100000u);
    EXPECT_EQ(Flags(u"LangRussian LocCHN LangEnglish"), 0x400u | 0x400000u | 0x1u);

    struct Case {
        const wchar* exact;
        const wchar* partial;
        i32 territory;
        u32 language;
        bool shown;
    };
    const Case cases[] = {
        {u"", u"", 0, ENGLISH, true},
        {u"", u"", 6, 10, true},
        {u"LangGerman LocEurope", u"", 2, GERMAN, true},
        {u"LangGerman LocEurope", u"", 2, ENGLISH, false},
        {u"LangGerman LocEurope", u"", 0, GERMAN, false},
        {u"", u"LocKorea LocJPN", 1, ENGLISH, true},
        {u"", u"LocKorea LocJPN", 4, GERMAN, true},
        {u"", u"LocKorea LocJPN", 0, ENGLISH, false},
        {u"LangEnglish", u"LocAmerica LocEurope", 2, ENGLISH, true},
        {u"LangEnglish", u"LocAmerica LocEurope", 3, ENGLISH, false},
        // Values from outside the token table's range match nothing but the empty condition.
        {u"", u"", 40, 99, true},
        {u"LangEnglish", u"", 40, 99, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MotdSectionShown(Flags(c.exact), Flags(c.partial), MotdPlayerMask(c.territory, c.language)), c.shown)
            << Narrow(c.exact) << " / " << Narrow(c.partial) << " " << c.territory << " "
            << c.language;
    }
}

TEST(MotdMatch, AnUnknownTokenFailsTheValue) {
    for (const wchar* value : {u"LangKlingon", u"LangGerman Loc", u"LangGermanLocEurope", u"Lang\"German\"",
                               u"LangEnglishLangEnglishLangEnglishLangEnglishLangEnglishLangEnglishLangEnglish"}) {
        u32 flags = 0;
        EXPECT_FALSE(MotdParseFlags(value, &flags)) << Narrow(value);
    }
    // An unterminated quote still ends its token at the end of the value.
    u32 flags = 0;
    EXPECT_TRUE(MotdParseFlags(u"LocKorea \"LangKorean", &flags));
    EXPECT_EQ(flags, 0x20000u | 0x2u);
}

// Row 3 runs over the turn of the year; row 4 keeps the notice up in the first
// days of January; 1 April has row 6 alone.
TEST(MotdSeasons, RowsAreActiveBetweenTheirDatesOfTheCurrentYear) {
    struct Case {
        u32 seconds;
        std::vector<u32> rows;
    };
    const Case cases[] = {
        {At(2026, 12, 12, 20, 0, 1), {3}},
        {At(2026, 12, 31, 23, 59, 59), {3}},
        {At(2027, 1, 1, 0, 0, 1), {4}},
        {At(2027, 1, 2, 19, 59, 59), {4}},
        {At(2027, 1, 2, 20), {}},
        {At(2027, 4, 1, 7, 0, 1), {6}},
        {At(2027, 4, 2, 6, 59, 59), {6}},
        {At(2027, 4, 2, 7), {}},
        {At(2027, 4, 16, 12), {7, 8}},
        {At(2028, 2, 1, 12), {0}},
        {At(2027, 6, 10, 12), {}},
        {At(2027, 10, 20, 12), {2, 12}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActiveSeasons(c.seconds), c.rows) << c.seconds;
}

class MotdFile : public ::testing::Test {
protected:
    void SetUp() override { m_archive.Open(); }
    void TearDown() override { m_archive.Close(); }
    void Put(const std::string& bytes) { m_archive.Put(MOTD_FILE_ID, bytes); }
    std::vector<std::u16string> Headers(i32 territory, u32 language, bool* read = nullptr) {
        std::vector<MotdItem> items;
        const bool ok = MotdReadFile(MotdPlayerMask(territory, language), &items);
        if (read)
            *read = ok;
        std::vector<std::u16string> headers;
        for (const MotdItem& item : items) {
            EXPECT_EQ(item.headerTextId, (u32)MOTD_TEXT_ID_NONE);
            headers.push_back(item.header);
        }
        return headers;
    }
    ActTestArchive m_archive;
};

TEST_F(MotdFile, SectionsInFileOrderWithoutTheChatFilterAndBadTokens) {
    Put(ActTestUtf16(u"[News]\nheader = Harbour festival\ntext = \"Lanterns, music and <b>boats</b>.\"\n"
                u"[ChatFilter]\nheader = not news\n"
                u"[Europe]\nexact = LangGerman LocEurope\nheader = Hafenfest\ntext = Laternen\n"
                u"[Broken]\nexact = LangKlingon\nheader = never\n"
                u"[Far east]\npartial = LocKorea LocJPN\nheader = Lantern night\n"
                u"[chatfilter]\nheader = not news either\n"));
    EXPECT_EQ(Headers(0, ENGLISH), (std::vector<std::u16string>{u"Harbour festival"}));
    EXPECT_EQ(Headers(2, GERMAN), (std::vector<std::u16string>{u"Harbour festival", u"Hafenfest"}));
    EXPECT_EQ(Headers(4, GERMAN), (std::vector<std::u16string>{u"Harbour festival", u"Lantern night"}));
    std::vector<MotdItem> items;
    MotdReadFile(MotdPlayerMask(0, ENGLISH), &items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].body, u"Lanterns, music and <b>boats</b>.");
}

TEST_F(MotdFile, TheDownloadedFileIsCapped) {
    bool read = true;
    // No file: nothing, and no error.
    EXPECT_TRUE(Headers(0, ENGLISH, &read).empty());
    EXPECT_FALSE(read);

    // A file past 64 KiB is not read at all.
    std::u16string big = u"[Big]\nheader = big\ntext = \"" + std::u16string(MOTD_FILE_MAX_BYTES / 2, u'x') + u"\"\n";
    Put(ActTestUtf16(big));
    EXPECT_TRUE(Headers(0, ENGLISH, &read).empty());
    EXPECT_FALSE(read);

    // Past 64 sections the rest is left; the chat filter's section is not one of them.
    std::u16string many = u"[ChatFilter]\nword = a\n";
    for (u32 i = 0; i < MOTD_MAX_SECTIONS + 5; ++i)
        many += u"[S" + std::u16string(1, (char16_t)(u'A' + i / 26)) + std::u16string(1, (char16_t)(u'a' + i % 26)) +
                u"]\nheader = h\n";
    Put(ActTestUtf16(many));
    EXPECT_EQ(Headers(0, ENGLISH, &read).size(), MOTD_MAX_SECTIONS);
    EXPECT_TRUE(read);

    // A text past 2,048 characters is cut there.
    Put(ActTestUtf16(u"[Long]\nheader = \"" + std::u16string(MOTD_TEXT_MAX_CHARS + 100, u'h') + u"\"\ntext = \"" +
                std::u16string(MOTD_TEXT_MAX_CHARS + 1, u't') + u"\"\n"));
    std::vector<MotdItem> items;
    ASSERT_TRUE(MotdReadFile(MotdPlayerMask(0, ENGLISH), &items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].header.size(), MOTD_TEXT_MAX_CHARS);
    EXPECT_EQ(items[0].body, std::u16string(MOTD_TEXT_MAX_CHARS, u't'));

    // Bytes that are no profile give no sections.
    Put(std::string("\x01\x02\x03", 3));
    EXPECT_TRUE(Headers(0, ENGLISH).empty());
    // Nor does a section with nothing to show.
    Put(ActTestUtf16(u"[Empty]\nexact = LangEnglish\n[Full]\nheader = shown\n"));
    EXPECT_EQ(Headers(0, ENGLISH), (std::vector<std::u16string>{u"shown"}));
}

// The demonstration world's file: the welcome for everyone, the festival in
// the player's language.
TEST_F(MotdFile, TheDataSetsMessageOfTheDay) {
    const UiDataFile file = UiDataMotdFile();
    EXPECT_EQ(file.fileId, (u32)MOTD_FILE_ID);
    Put(std::string(file.bytes.begin(), file.bytes.end()));
    const std::vector<std::u16string> english = Headers(0, ENGLISH);
    ASSERT_EQ(english.size(), 3u);
    EXPECT_EQ(english[0], u"Welcome to Orvane");
    EXPECT_EQ(english[1], u"The Lantern Festival");
    EXPECT_EQ(Headers(2, GERMAN), (std::vector<std::u16string>{u"Welcome to Orvane", u"Das Laternenfest", u"Quiet hours"}));
    EXPECT_EQ(Headers(1, 1).size(), 1u);
}

// Each rotation adds exactly one entry a week, from minute 222660 on.
TEST_F(MotdFile, EachRotationAddsOneEntryAWeek) {
    const u32 quiet = At(2027, 6, 10, 12);  // no seasonal notice
    std::vector<MotdItem> items;
    MotdCollect(0, ENGLISH, quiet, CONST_WEEK_ORIGIN_MINUTE, &items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].headerTextId, 100069u);  // rotation A's 12
    EXPECT_EQ(items[0].bodyTextId, 100070u);
    EXPECT_EQ(items[1].headerTextId, 100057u);  // rotation B's 28
    EXPECT_EQ(items[1].bodyTextId, 100058u);
    MotdCollect(0, ENGLISH, quiet, CONST_WEEK_ORIGIN_MINUTE + CONST_WEEK_MINUTES, &items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].headerTextId, 100071u);  // A's 130
    EXPECT_EQ(items[1].headerTextId, 100065u);  // B's 9
    for (u32 week = 0; week < 2 * 9 * 6; ++week) {
        MotdCollect(-1, ENGLISH, quiet, CONST_WEEK_ORIGIN_MINUTE + week * CONST_WEEK_MINUTES, &items);
        ASSERT_EQ(items.size(), 2u) << week;
        EXPECT_NE(items[0].headerTextId, items[1].headerTextId);
        for (const MotdItem& item : items)
            EXPECT_EQ(item.bodyTextId, item.headerTextId + 1) << week;
    }
    // The file's sections come first, then the season, then the rotations.
    Put(ActTestUtf16(u"[News]\nheader = first\n"));
    MotdCollect(0, ENGLISH, At(2027, 4, 1, 12), CONST_WEEK_ORIGIN_MINUTE, &items);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].header, u"first");
    EXPECT_EQ(items[1].headerTextId, 99839u);
    EXPECT_EQ(items[2].headerTextId, 100069u);
}

// The panel under a test parent, on the stepped clock.
class MotdPanel : public frtest::FrInput {
protected:
    void SetUp() override {
        m_archive.Open();
        FrInput::SetUp();
        TimeUseContextClock();
        // A quiet day: no seasonal notice.
        TimeContextSet(TimeSecondsToFileTime(At(2026, 12, 1, 12)), ExeTimeGetMs());
        FakeTextReset();
        m_archive.LoadForms();
        FakeCalls().clear();
        s_asked.clear();
        FakeNetGameClientGet() = {};
        m_archive.Put(MOTD_FILE_ID, ActTestUtf16(u"[News]\nheader = Harbour festival\n"
                               u"text = \"Lanterns <a=1 text=https://www.orvane.example/festival>boats</a> "
                               u"<a=2>www.orvane.example</a> <a=3 text=file:///etc/passwd>file</a>\"\n"));
        m_parent = FrameCreate(0, 0, 1, FrameDefProc, nullptr, nullptr);
        FramePlace(m_parent, {0, 0}, {frtest::ROOT_W, frtest::ROOT_H});
    }
    void TearDown() override {
        FrameDestroy(m_parent);
        TimeUseSystemClock();
        FrInput::TearDown();
        m_archive.Close();
    }
    // The stepped clock goes forward to the time, a day at most a step.
    static void StepTo(u32 seconds) {
        while (TimeGetSeconds() < seconds)
            TimeContextAdvance(std::min<u32>(seconds - TimeGetSeconds(), 86400) * 1000);
    }
    FrameId Open() {
        const FrameId motd = FrameCreate(m_parent, 0, 4, MotdProc, nullptr, u"Motd");
        FramePlace(motd, {600, 100}, {380, 500});
        FakeTextDeliverAll();
        FrameLayoutPass();
        // Past the fade in.
        FrameUpdateContents(1);
        return motd;
    }
    static FrameId List(FrameId motd) {
        FrameId list = 0;
        FrameSendMessage(FrameGetChild(motd, 1), CTL_VIEW_MSG_GET_PAGE, nullptr, &list);
        return list;
    }
    static u32 Entries(FrameId motd) {
        u32 count = 0;
        while (FrameGetChild(List(motd), count))
            ++count;
        return count;
    }
    // A press and release of the left button on the middle of the frame.
    static void Click(FrameId frame) {
        const FrameRect r = FrameGetFrameRect(frame);
        ASSERT_LT(r.left, r.right);
        const FramePoint on = {(r.left + r.right) / 2 / frtest::ROOT_W, (r.bottom + r.top) / 2 / frtest::ROOT_H};
        FrameMouseMove(on);
        FrameMouseButtonDown(on, 0, false);
        FrameMouseButtonUp(on, 0);
    }
    static FrameId Entry(FrameId motd, u32 index) { return FrameGetChild(List(motd), index); }
    static bool Expanded(FrameId entry) { return FrameIsShown(FrameGetChild(entry, 2)); }
    ActTestArchive m_archive;
    FrameId m_parent = 0;
};

TEST_F(MotdPanel, WaitsForTheAuthServerThenListsItsEntries) {
    const FrameId motd = Open();
    EXPECT_EQ(Entries(motd), 0u);
    FakeNetGameClientGet().serverTerritory = 0;
    // New year's eve: the file's section, row 3, and the two rotations.
    StepTo(At(2026, 12, 31, 22));
    PostNet(NET_EVENT_AUTH_READY);
    FrameLayoutPass();
    EXPECT_EQ(Entries(motd), 4u);
    EXPECT_TRUE(Expanded(Entry(motd, 0)));
    for (u32 i = 1; i < 4; ++i)
        EXPECT_FALSE(Expanded(Entry(motd, i))) << i;
    // Other net events leave the list; the chat filter's rebuilds it.
    StepTo(At(2027, 4, 1, 12));
    PostNet(NET_EVENT_LOGIN);
    const FrameId first = Entry(motd, 0);
    EXPECT_TRUE(FrameIsValid(first));
    PostNet(NET_EVENT_CHAT_FILTER);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_EQ(Entries(motd), 4u);
    // Back to connecting: the old entries stay.
    FakeNetGameClientGet().serverTerritory = -1;
    PostNet(NET_EVENT_AUTH_READY);
    EXPECT_EQ(Entries(motd), 4u);
    FrameDestroy(motd);
}

TEST_F(MotdPanel, EntriesOpenAndCloseWithAClickAndOpenOnlyWebLinks) {
    FakeNetGameClientGet().serverTerritory = 0;
    const FrameId motd = Open();
    ASSERT_EQ(Entries(motd), 3u);
    const FrameId second = Entry(motd, 1);
    const FrameId button = FrameGetChild(second, 0);
    // A click on the button opens the entry; one on its header closes it.
    Click(button);
    EXPECT_TRUE(Expanded(second));
    EXPECT_EQ(CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(button), 1u);
    FrameLayoutPass();
    Click(FrameGetChild(second, 1));
    EXPECT_FALSE(Expanded(second));
    EXPECT_EQ(CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(button), 0u);
    EXPECT_EQ(ClickSounds(), 2u);
    // An expanded entry is taller by its body.
    const float closed = FrameMeasureUnbounded(second).y;
    FrameLayoutPass();
    Click(FrameGetChild(second, 1));
    EXPECT_GT(FrameMeasureUnbounded(second).y, closed);

    // A link of the body is offered to the player only as a web address.
    const FrameId listener = FrameCreate(0, 0, 9, UrlListener, nullptr, nullptr);
    FrameRegisterMessage(listener, UI_MSG_OPEN_URL_ASK);
    const FrameId body = FrameGetChild(Entry(motd, 0), 2);
    for (u32 link : {1u, 2u, 3u})
        FrameNotifyParent(body, CTL_TEXTML_NOTIFY_LINK_CLICK, link, nullptr);
    EXPECT_EQ(s_asked, (std::vector<std::string>{"https://www.orvane.example/festival"}));
    FrameDestroy(listener);
    FrameDestroy(motd);
}

}  // namespace
