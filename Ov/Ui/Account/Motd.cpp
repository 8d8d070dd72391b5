// The message of the day "Motd" beside the login dialog: the announcements of
// archive file 10 that match the player's territory and language, the
// seasonal notices of the current date and the two weekly rotations, each a
// collapsible entry.
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Base/Services/SvcProfile.h"
#include "Base/Services/SvcTokenTable.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiServices.h"

namespace {

// --- the file's sections ---
const TokenDef s_flagTokens[] = {
    {u"LangEnglish", 0x1},      {u"LangKorean", 0x2},      {u"LangFrench", 0x4},     {u"LangGerman", 0x8},
    {u"LangItalian", 0x10},     {u"LangSpanish", 0x20},    {u"LangCHT", 0x40},       {u"LangCHS", 0x80},
    {u"LangJPN", 0x100},        {u"LangPolish", 0x200},    {u"LangRussian", 0x400},  {u"LocAmerica", 0x10000},
    {u"LocKorea", 0x20000},     {u"LocEurope", 0x40000},   {u"LocCHT", 0x80000},     {u"LocJPN", 0x100000},
    {u"LocCHS", 0x200000},      {u"LocCHN", 0x400000},
};
// Languages hold the low 16 bits and territories the high 16, at the positions MotdPlayerMask
// computes: language 6 is LangCHT, 1 << 6 = 0x40, and territory 2 is LocEurope, 1 << 18 = 0x40000.
// A new token must keep to that scheme, and this count must follow it.
static_assert(std::size(s_flagTokens) == 18);

// The table is filled on the first call and shared by all later ones.
const CTokenTable& FlagTable() {
    static const CTokenTable s_table = [] {
        CTokenTable table;
        table.Init((u32)std::size(s_flagTokens), s_flagTokens);
        return table;
    }();
    return s_table;
}

// Counts the terminator, so a token may have up to 63 characters.
constexpr u32 TOKEN_CHARS = 64;  // longer than every token

bool IsBlank(wchar c) {
    return c == u' ' || c == u'\t';
}

// A text of the file, cut to the limit.
std::u16string Limited(const wchar* text, const wchar* section, const wchar* key) {
    // The copy lets the item outlive the profile that the text was read from, which MotdReadFile
    // closes before it returns.
    std::u16string value = text;
    if (value.size() > MOTD_TEXT_MAX_CHARS) {
        LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__, u"MotD section '%s': \"%s\" cut to %u characters", section, key,
                        MOTD_TEXT_MAX_CHARS);
        value.resize(MOTD_TEXT_MAX_CHARS);
    }
    return value;
}

// --- seasonal notices ---
struct Season {
    u8 startMonth, startDay, startHour;
    u8 endMonth, endDay, endHour;
    // Set when the notice runs past New Year, so that its end is taken from the year after its
    // start.
    bool endNextYear;
    TextId header, body;
};
// Periods may overlap, and then each gives its own notice: on 16 April both the row from 3 April
// and the one from 15 April are active. The notice from 12 December has a second row for January,
// because MotdSeasonActive counts from the current year and in January would look for the start in
// the December to come.
const Season s_seasons[MOTD_SEASONS] = {
    {1, 24, 20, 2, 7, 20, false, 99835, 99836},    {6, 20, 19, 7, 4, 19, false, 99845, 99846},
    {10, 11, 19, 11, 2, 20, false, 99855, 99856},  {12, 12, 20, 1, 2, 20, true, 99859, 99860},
    {1, 1, 0, 1, 2, 20, false, 99859, 99860},      {3, 7, 19, 3, 21, 19, false, 99837, 99838},
    {4, 1, 7, 4, 2, 7, false, 99839, 99840},       {4, 3, 19, 4, 17, 19, false, 99841, 99842},
    {4, 15, 19, 5, 6, 19, false, 99843, 79553},    {7, 17, 19, 7, 31, 19, false, 99847, 99848},
    {8, 18, 19, 9, 1, 19, false, 99849, 99850},    {9, 6, 19, 9, 20, 19, false, 99851, 99852},
    {10, 1, 7, 11, 1, 8, false, 99853, 99854},     {11, 14, 20, 11, 28, 20, false, 99857, 99858},
};

constexpr i64 DAY_SECONDS = 86400;

// Days from 1970-01-01 of a proleptic Gregorian date.
constexpr i64 DaysFromCivil(i64 y, i64 m, i64 d) {
    // The year is counted from March, so January and February belong to the year before and the
    // leap day falls at its very end.
    y -= m <= 2 ? 1 : 0;
    // An era is 400 years, or 146097 days. Subtracting 399 makes the division round down for
    // negative years too.
    const i64 era = (y >= 0 ? y : y - 399) / 400;
    const i64 yoe = y - era * 400;
    const i64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const i64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from the algorithm's own origin, 1 March of year 0, to
    // 1970-01-01. For 2001-01-01 the sum is 5 * 146097 + 306 - 719468 = 11323.
    return era * 146097 + doe - 719468;
}

constexpr i64 s_epochDays = DaysFromCivil(2001, 1, 1);

// The inverse of DaysFromCivil, kept only as far as the year. The clock counts seconds from
// 2001-01-01: 0 becomes day 730791, which is era 5, day 306, month 1, and so the year 2001.
i64 YearOf(i64 seconds) {
    const i64 days = seconds / DAY_SECONDS + s_epochDays + 719468;
    const i64 era = days / 146097;
    const i64 doe = days - era * 146097;
    const i64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const i64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const i64 mp = (5 * doy + 2) / 153;
    const i64 month = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted with the year before, so they get one back.
    return yoe + era * 400 + (month <= 2);
}

// Puts a date on the same scale as the clock: 24 January 2001, 20:00 is 23 * 86400 + 20 * 3600 =
// 2059200.
i64 SecondsOf(i64 year, i64 month, i64 day, i64 hour) {
    return (DaysFromCivil(year, month, day) - s_epochDays) * DAY_SECONDS + hour * 3600;
}

// --- weekly rotations ---
struct Weekly {
    // The key that AddWeekly compares with the week's value from ConstCharWeeklyAt.
    u32 value;
    TextId header, body;
};
const Weekly s_weeklyA[] = {
    {24, 100075, 100076},  {12, 100069, 100070},  {25, 100073, 100074},  {23, 100081, 100082}, {128, 100085, 100086},
    {129, 100079, 100080}, {130, 100071, 100072}, {131, 100077, 100078}, {132, 100083, 100084},
};
const Weekly s_weeklyB[] = {
    {28, 100057, 100058}, {9, 100065, 100066}, {14, 100063, 100064},
    {92, 100067, 100068}, {6, 100059, 100060}, {30, 100061, 100062},
};

// Adds one item at most. A value without a row adds nothing, and the list simply lacks that
// rotation.
template <std::size_t N>
void AddWeekly(const Weekly (&table)[N], u32 value, std::vector<MotdItem>* items) {
    for (const Weekly& row : table) {
        if (row.value == value) {
            items->push_back({u"", u"", row.header, row.body});
            return;
        }
    }
}

// --- the panel and its entries ---
constexpr TextId TEXT_ANNOUNCE = 33250;
constexpr u32 ANNOUNCE_TEXT_STYLE = 8;
constexpr u32 LIST_VIEW_STYLES = CTL_VIEW_STYLE_SCROLL_ON_RIGHT;
constexpr u32 PANEL_INSET = 16;
constexpr float FADE_SECONDS = 0.25f;
constexpr u32 CHILD_ANNOUNCE = 0;
constexpr u32 CHILD_LIST = 1;
constexpr u32 ENTRY_CHILD_BUTTON = 0;
constexpr u32 ENTRY_CHILD_HEADER = 1;
constexpr u32 ENTRY_CHILD_BODY = 2;
constexpr u32 HEADER_STYLES = FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_RESIZE_PARENT;
// Links in the body are buttons the player can click.
constexpr u32 BODY_STYLES = HEADER_STYLES | FRAME_STYLE_HIDDEN | CTL_TEXTML_STYLE_LINK_BUTTONS;
constexpr u32 HEADER_FONT_FLAGS = 272;  // underlined, with a shadow
constexpr u32 HEADER_STYLE = 7;
constexpr u32 HEADER_STYLE_CHT = 1;
constexpr u32 HEADER_COLOR = UI_TEXT_COLOR;
constexpr u32 HEADER_COLOR_CHT = 0xFFFFFFFF;
constexpr u32 LANGUAGE_CHT = 6;
constexpr u32 SOUND_CLICK = 175330;
constexpr float ENTRY_WIDTH = 310;
constexpr float ENTRY_INDENT = 20;
constexpr float ENTRY_GAP = 10;
constexpr float BUTTON_SIZE = 16;
constexpr float BUTTON_DROP = 3;
constexpr u32 LINK_CHARS = 257;  // 256 and the terminator

// A text id wins over the literal text. Announcements from the file have no id and are wrapped as
// a literal, so both kinds reach the controls as coded text.
CodedString EntryText(TextId id, const wchar* text) {
    return id != MOTD_TEXT_ID_NONE ? TextFromId(id)
                                   : TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, text, TEXT_PARAM_END);
}

// One entry of the list: a button and a header that stay visible, and a body that shows only while
// expanded. Every change of m_expanded after creation goes through Toggle, and Show then brings
// body, button and layout in line with it.
class MotdEntryCtl : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        ASSERTMSG(msg && msg->createParam, "msg.createParam");
        // The creation data belongs to Motd::Rebuild and lasts for one pass of its loop. Only the
        // expanded flag is kept; the texts go straight to the child controls.
        const MotdEntry& entry = *(const MotdEntry*)msg->createParam;
        m_expanded = entry.expanded != 0;
        const FrameId button = FrameCreate(m_frameId, 0, ENTRY_CHILD_BUTTON, UiCtlBtnExpandProc, nullptr, nullptr);
        FrameSetCursor(button, FRAME_CURSOR_HAND);
        const FrameId header = FrameCreate(m_frameId, HEADER_STYLES, ENTRY_CHILD_HEADER, CtlTextMlProc,
                                           (void*)EntryText(entry.headerTextId, entry.header), nullptr);
        FrameSetCursor(header, FRAME_CURSOR_HAND);
        // Lets the header take left clicks, which OnFrameChildNotify turns into a toggle.
        FrameSetMouseFlags(header, FRAME_MOUSE_LEFT, 0);
        // Style and color depend on the language at creation. A language change needs no handling
        // here, since Motd then rebuilds all entries.
        const bool cht = TextGetLanguage() == LANGUAGE_CHT;
        FrameSetTextStyle(header, cht ? HEADER_STYLE_CHT : HEADER_STYLE);
        CtlSendValue<CTL_TEXTML_MSG_SET_COLOR>(header, cht ? HEADER_COLOR_CHT : HEADER_COLOR);
        CtlSendValue<CTL_TEXTML_MSG_SET_FONT_FLAGS>(header, HEADER_FONT_FLAGS);
        FrameCreate(m_frameId, BODY_STYLES, ENTRY_CHILD_BODY, CtlTextMlProc,
                    (void*)EntryText(entry.bodyTextId, entry.body), nullptr);
        // The body is created hidden; this call opens it for an entry that starts expanded.
        Show();
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        if (msg->controlId == ENTRY_CHILD_BUTTON) {
            // The button turns itself; the entry follows it.
            if (msg->code == CTL_BTN_NOTIFY_CHECKED || msg->code == CTL_BTN_NOTIFY_UNCHECKED)
                Toggle(msg->code == CTL_BTN_NOTIFY_CHECKED);
        } else if (msg->controlId == ENTRY_CHILD_HEADER) {
            // A link in the header only toggles the entry; links are opened from the body alone.
            if (msg->code == FRAME_NOTIFY_MOUSE_DOWN || msg->code == CTL_TEXTML_NOTIFY_LINK_CLICK)
                Toggle(!m_expanded);
        } else if (msg->controlId == ENTRY_CHILD_BODY && msg->code == CTL_TEXTML_NOTIFY_LINK_CLICK) {
            OpenLink(msg->frameId, msg->notifyParam);
        }
    }
    // The y axis points up, so the body is placed first at the bottom and the header above it.
    // With a header 18 high and a body 60 high, the body sits at 10, the header at 80 and its top
    // at 98.
    void OnFramePlace(const FrameMsgPlace*) override {
        const FrameId header = FrameGetChild(m_frameId, ENTRY_CHILD_HEADER);
        const FrameId body = FrameGetChild(m_frameId, ENTRY_CHILD_BODY);
        const FramePoint headerSize = FrameMeasure(header, {ENTRY_WIDTH, 0});
        float y = 0;
        if (m_expanded) {
            const FramePoint bodySize = FrameMeasure(body, {ENTRY_WIDTH, 0});
            FramePlace(body, {ENTRY_INDENT, ENTRY_GAP}, bodySize);
            y = ENTRY_GAP + bodySize.y + ENTRY_GAP;
        }
        FramePlace(header, {ENTRY_INDENT, y}, headerSize);
        const float top = y + headerSize.y;
        // The button hangs from the header's top edge, not its middle, so it stays by the first
        // line when the header wraps. With that top at 98 it sits at 98 - 16 + 3 = 85.
        FramePlace(FrameGetChild(m_frameId, ENTRY_CHILD_BUTTON), {0, top - BUTTON_SIZE + BUTTON_DROP},
                   {BUTTON_SIZE, BUTTON_SIZE});
    }
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        if (!msg->out)
            return;
        const FramePoint header = FrameMeasure(FrameGetChild(m_frameId, ENTRY_CHILD_HEADER), {ENTRY_WIDTH, 0});
        // Must agree with OnFramePlace, or entries overlap in the list. A header of 18 and a body
        // of 60 give 38 collapsed and 108 expanded, which leaves 10 free above the header's top at
        // 98.
        FramePoint size = {header.x, header.y + 2 * ENTRY_GAP};
        if (m_expanded)
            size.y += FrameMeasure(FrameGetChild(m_frameId, ENTRY_CHILD_BODY), {ENTRY_WIDTH, 0}).y + ENTRY_GAP;
        *msg->out = size;
    }

private:
    // The button is set here as well, because a click on the header changes the state without
    // touching it.
    void Show() {
        FrameShow(FrameGetChild(m_frameId, ENTRY_CHILD_BODY), m_expanded);
        CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(FrameGetChild(m_frameId, ENTRY_CHILD_BUTTON), m_expanded ? 1 : 0);
        // The height has changed, so the entry must be measured and placed again.
        FrameInvalidateLayout(m_frameId);
    }
    void Toggle(bool expanded) {
        UiPlaySound(SOUND_CLICK, false);
        m_expanded = expanded;
        Show();
    }
    // The link's address, or its text when it has none; the file is
    // downloaded, so only a web address goes out, and only once the player agreed.
    static void OpenLink(FrameId body, u32 linkCode) {
        wchar target[LINK_CHARS] = {};
        CtlTextMlGetLinkParam(body, linkCode, target, LINK_CHARS);
        if (!target[0])
            CtlTextMlGetLinkText(body, linkCode, target, LINK_CHARS);
        if (target[0])
            UiOpenUrlStringAsk(target);
    }

    bool m_expanded = false;
};

class Motd : public UiCtlInstance {
public:
    void OnFrameDraw(const FrameMsgDraw* msg) override {
        // Draws only in the pass whose layer mask has bit 0.
        if (!(msg->layers & 1))
            return;
        const u32 dims[2] = {128, 128};
        FrameContentAddArtSlicedThirds(m_frameId, UiCtlDrawFrameArea(*msg), UiCtlArtName(UI_ART_PANEL).name, dims,
                                       GR_TEXOP_BLEND, 0, 0, nullptr);
    }
    void OnFrameCreate(const FrameMsgCreate*) override {
        const FrameId announce = FrameCreate(m_frameId, 0, CHILD_ANNOUNCE, CtlTextProc, (void*)TextFromId(TEXT_ANNOUNCE),
                                             u"Announce");
        FrameSetTextStyle(announce, ANNOUNCE_TEXT_STYLE);
        const FrameId view = FrameCreate(m_frameId, LIST_VIEW_STYLES, CHILD_LIST, UiCtlScrollViewProc, nullptr, u"List");
        // The scroll view's page is a frame list; Rebuild fetches it through the view and fills it
        // with entries.
        CtlViewSetContent(view, 0, CtlFrameListProc, nullptr);
        // The panel starts invisible, and only a Rebuild that finds entries fades it in.
        FrameSetOpacity(m_frameId, 0);
        FrameRegisterMessage(m_frameId, FRAME_MSG_LANGUAGE);
        FrameRegisterMessage(m_frameId, FRAME_MSG_NET);
        // Needs the list created above. If the territory isn't known yet, this call adds nothing
        // and a later network event tries again.
        Rebuild();
        FrameApplyForm(m_frameId, u"Motd");
    }
    void OnFrameDestroy() override {
        FrameUnregisterMessage(m_frameId, FRAME_MSG_LANGUAGE);
        FrameUnregisterMessage(m_frameId, FRAME_MSG_NET);
    }
    void OnFrameGetInsets(FrameRect* insets) override { *insets = {PANEL_INSET, PANEL_INSET, PANEL_INSET, PANEL_INSET}; }
    // Which announcements match depends on the language, so the whole list is collected again, not
    // just translated.
    void OnFrameLanguage(const FrameMsgLanguage*) override { Rebuild(); }
    void OnFrameNet(const FrameMsgNet* msg) override {
        if (msg->type == NET_EVENT_AUTH_READY || msg->type == NET_EVENT_CHAT_FILTER)
            Rebuild();
    }

private:
    // Replaces all entries with a fresh collection. It runs on creation, on a language change and
    // on two network events, so it must work any number of times; entries the player had opened or
    // closed return to their starting state.
    void Rebuild() {
        FrameAnimateOpacity(m_frameId, 1, 0, FADE_SECONDS, 0);
        // Still connecting: the old entries stay until the next event.
        const i32 territory = NetGameClientGetServerTerritory();
        if (territory == -1)
            return;
        FrameId list = 0;
        FrameSendMessage(FrameGetChild(m_frameId, CHILD_LIST), CTL_VIEW_MSG_GET_PAGE, nullptr, &list);
        if (!list)
            return;
        // Must come before the loop, because the new items reuse the codes from 0 up.
        CtlSendMsg<CTL_FRAMELIST_MSG_REMOVE_ALL>(list);
        std::vector<MotdItem> items;
        MotdCollect(territory, TextGetLanguage(), TimeGetSeconds(), TimeGetMinutes(), &items);
        for (u32 i = 0; i < (u32)items.size(); ++i) {
            // The entry only points into items, which therefore must stay alive and unchanged
            // until the loop ends. The first entry starts expanded, the others collapsed.
            const MotdEntry entry = {items[i].header.c_str(), items[i].body.c_str(), items[i].headerTextId,
                                     items[i].bodyTextId, i == 0 ? 1 : 0};
            CtlFrameListAddItem(list, 0, i, MotdEntryProc, (void*)&entry);
        }
        // With nothing to list the fade-in is left out, so no empty panel comes up.
        if (!items.empty())
            FrameAnimateOpacity(m_frameId, 0, 1, FADE_SECONDS, 0);
    }
};

}  // namespace

// Reads tokens separated by blanks, each plain or in double quotes, and joins their bits:
// "LangEnglish" LocAmerica gives 0x10001. An empty value is valid and gives 0. One bad token fails
// the whole value, and *flags may then hold the bits of the tokens before it.
bool MotdParseFlags(const wchar* value, u32* flags) {
    *flags = 0;
    const wchar* p = value;
    while (*p) {
        while (IsBlank(*p))
            ++p;
        if (!*p)
            break;
        const wchar* start = p;
        const bool quoted = *p == u'"';
        if (quoted) {
            // The token starts after the quote and runs to the closing one, or to the end of the
            // text if there is none.
            start = ++p;
            while (*p && *p != u'"')
                ++p;
        } else {
            while (*p && !IsBlank(*p))
                ++p;
        }
        const u32 length = (u32)(p - start);
        // Steps over the closing quote, which would otherwise open a new token on the next pass.
        if (quoted && *p)
            ++p;
        // An empty pair of quotes counts as no token.
        if (!length)
            continue;
        wchar token[TOKEN_CHARS];
        // An overlong token is cut to 63 characters to fit the buffer. It is refused below by its
        // full length; the cut copy is only for the log.
        StrCopy(token, start, length + 1 < TOKEN_CHARS ? length + 1 : TOKEN_CHARS);
        i32 bits = -1;
        if (length >= TOKEN_CHARS || !FlagTable().Find(token, &bits)) {
            LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__, u"Unknown flag token '%s' in MotD file", token);
            return false;
        }
        *flags |= (u32)bits;
    }
    return true;
}

// Territory 2 with language 0 gives 0x40001, the bits of LocEurope and LangEnglish.
u32 MotdPlayerMask(i32 territory, u32 language) {
    // Both come from outside (the auth server, the text engine): values
    // past the flag bits match no token instead of shifting out of range.
    u32 mask = 0;
    if (territory >= 0 && territory < 16)
        mask |= 1u << (16 + territory);
    if (language < 16)
        mask |= 1u << language;
    return mask;
}

// Exact asks for all of its bits, partial for at least one, and zero in either sets no condition.
// For the mask 0x40001, partial 0x3 passes through bit 0, while exact 0x3 fails because bit 1 is
// missing.
bool MotdSectionShown(u32 exact, u32 partial, u32 mask) {
    return (exact & mask) == exact && (partial == 0 || (partial & mask) != 0);
}

// Appends the matching announcements in the profile's section order. False means the file couldn't
// be read, and then nothing has been added.
bool MotdReadFile(u32 mask, std::vector<MotdItem>* items) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(MOTD_FILE_ID, name);
    HFile file = FileOpen(name, FILE_OPEN_READ, nullptr);
    if (!file)
        return false;
    u32 bytes = 0;
    // The lock serves only to learn the size before the profile parser gets the file. After the
    // unlock, data is tested for null but never read.
    const void* data = FileLockData(file, &bytes);
    if (data)
        FileUnlockData(file, data);
    HandleClose(file);
    if (!data || bytes > MOTD_FILE_MAX_BYTES) {
        LogMsg(LOG_ERROR, u"MotD file not read: %u bytes", bytes);
        return false;
    }
    HProfile profile = ProfileCreate();
    if (!ProfileAddFile(profile, name)) {
        HandleClose(profile);
        return false;
    }
    u32 sections = 0;
    HProfSectionEnum names = ProfileSectionEnumCreate(profile);
    while (const wchar* section = ProfileSectionEnumNext(names)) {
        // StrCmpI returns 0 on a match, so this section is passed over. It doesn't count towards
        // the limit below, while sections that turn out not to match the player do.
        if (!StrCmpI(section, u"ChatFilter"))
            continue;
        if (++sections > MOTD_MAX_SECTIONS) {
            LogMsg(LOG_ERROR, u"MotD file: sections past the first %u ignored", MOTD_MAX_SECTIONS);
            break;
        }
        u32 exact = 0, partial = 0;
        // A section with an unreadable condition is dropped rather than shown to everyone; the
        // sections after it are still read.
        if (!MotdParseFlags(ProfileGetString(profile, section, u"exact", u"", 0), &exact) ||
            !MotdParseFlags(ProfileGetString(profile, section, u"partial", u"", 0), &partial))
            continue;
        if (!MotdSectionShown(exact, partial, mask))
            continue;
        const wchar* header = ProfileGetString(profile, section, u"header", u"", 0);
        const wchar* text = ProfileGetString(profile, section, u"text", u"", 0);
        // An empty entry would only be a bar to click on.
        if (!header[0] && !text[0])
            continue;
        items->push_back({Limited(header, section, u"header"), Limited(text, section, u"text"), MOTD_TEXT_ID_NONE,
                          MOTD_TEXT_ID_NONE});
    }
    HandleClose(names);
    HandleClose(profile);
    return true;
}

// Tells whether the time falls strictly between the row's start and end in the current year. For
// 20 December 2024 the row from 12 December runs to 2 January 2025.
bool MotdSeasonActive(u32 row, u32 seconds) {
    ASSERT(row < MOTD_SEASONS);
    const Season& s = s_seasons[row];
    const i64 year = YearOf(seconds);
    const i64 start = SecondsOf(year, s.startMonth, s.startDay, s.startHour);
    const i64 end = SecondsOf(year + (s.endNextYear ? 1 : 0), s.endMonth, s.endDay, s.endHour);
    return start < (i64)seconds && (i64)seconds < end;
}

// The order here is the order on screen: announcements, seasonal notices, then the two rotations.
// Since Rebuild expands the first item, a matching announcement is the one shown open.
void MotdCollect(i32 territory, u32 language, u32 seconds, u32 minutes, std::vector<MotdItem>* items) {
    items->clear();
    // The result is ignored on purpose: without the file, the notices and rotations still make up
    // a list.
    MotdReadFile(MotdPlayerMask(territory == -1 ? 0 : territory, language), items);
    // No stop at the first hit, since several seasons can be active at once.
    for (u32 row = 0; row < MOTD_SEASONS; ++row) {
        if (MotdSeasonActive(row, seconds))
            items->push_back({u"", u"", s_seasons[row].header, s_seasons[row].body});
    }
    AddWeekly(s_weeklyA, ConstCharWeeklyAt(0, minutes), items);
    AddWeekly(s_weeklyB, ConstCharWeeklyAt(1, minutes), items);
}

int MotdProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<Motd>(hdr, msg, out);
}

int MotdEntryProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<MotdEntryCtl>(hdr, msg, out);
}
