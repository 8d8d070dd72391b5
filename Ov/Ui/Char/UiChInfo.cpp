// The info panel beside the selected character card: the character's name,
// professions, PvP line, campaign, level and location, read from its summary,
// with the mode icons of the modes it was created in beside the name.
#include <algorithm>
#include <iterator>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace {

// Turns one character's stored summary into a stack of text lines with mode icons beside the name,
// and answers queries about that character. Creation makes every child once; Show then looks the
// character up by name, decodes its summary, fills the members and decides which children are
// visible. Placing and measuring skip hidden children, so the visibility set by Show shapes the
// layout. The query messages read the members left by the last Show, and the show message runs it
// again for another character.
constexpr u32 TEXT_PROFESSIONS = 767;  // primary and secondary
constexpr u32 TEXT_PVE = 456;
constexpr u32 TEXT_PVP = 457;
constexpr u32 TEXT_LEVEL = 458;
constexpr u32 TEXT_LOCATION = 455;
constexpr u32 TEXT_IN_PLACE = 511;  // an instanced place has no map name
constexpr u32 TEXT_INVALID = 460;
// Appended to each line so the text engine picks the forms of the
// character's sex (appearance slot 6).
constexpr u32 TEXT_FORM_OF_SEX[2] = {11, 10};

constexpr u32 TEXT_CHILD_STYLES = FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_RESIZE_PARENT;
constexpr u32 NAME_TEXT_STYLE = 8;
constexpr u32 MODE_ICONS = 4;
// This is the order of creation and also the order from top to bottom, used alike by placing and
// measuring. The invalid line can stand last because the lines between it and the name are hidden
// whenever it is shown.
constexpr u32 CREATE_ORDER[] = {UI_CH_INFO_CHILD_NAME,     UI_CH_INFO_CHILD_PROFESSIONS, UI_CH_INFO_CHILD_PVP,
                                UI_CH_INFO_CHILD_CAMPAIGN, UI_CH_INFO_CHILD_LEVEL,       UI_CH_INFO_CHILD_LOCATION,
                                UI_CH_INFO_CHILD_INVALID};
constexpr float MARGIN_LEFT = 15;
// Lower bounds of the measured size, applied after MARGIN_LEFT has been added to both the width
// and the height of the stack.
constexpr float MIN_WIDTH = 256;
constexpr float MIN_HEIGHT = 140;
constexpr u32 FIRST_CAMPAIGN = 1;
constexpr u32 LAST_CAMPAIGN = 5;
constexpr u32 LAST_PROFESSION = 10;

constexpr u32 SUMMARY_PVP = 0x1;
constexpr u32 SUMMARY_VALID = 0x2;
constexpr u32 SUMMARY_FLAG_A = 0x4;

class CUiChInfo : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        ASSERTMSG(msg && msg->createParam, "msg.createParam");
        // All children must exist before Show runs at the end, since Show looks them up by code to
        // set their text and visibility.
        for (u32 code : CREATE_ORDER) {
            const u32 styles = code == UI_CH_INFO_CHILD_INVALID ? 0 : TEXT_CHILD_STYLES;
            FrameCreate(m_frameId, styles, code, CtlTextProc, nullptr, nullptr);
        }
        FrameSetTextStyle(Child(UI_CH_INFO_CHILD_NAME), NAME_TEXT_STYLE);
        for (u32 i = 0; i < MODE_ICONS; ++i)
            FrameCreate(m_frameId, 0, UI_CH_INFO_CHILD_ICON + i, UiCtlModeIconProc, (void*)(unsigned_ptr)UI_MODE_ICONS,
                        nullptr);
        Show((const wchar*)msg->createParam);
    }

    void OnFramePlace(const FrameMsgPlace* msg) override {
        const float f = FrameGetFontHeight(m_frameId);
        const float width = std::max(0.0f, msg->clientWidth - MARGIN_LEFT);
        // Vertical positions grow upwards: the stack starts at the client height and each line is
        // placed by its lower edge. With a font height of 16 and a client height of 140, a name 20
        // high goes to 140 - (8 + 20) = 112.
        float top = msg->clientHeight;
        for (u32 code : CREATE_ORDER) {
            const FrameId child = Child(code);
            if (!FrameIsShown(child))
                continue;
            const FramePoint size = FrameMeasure(child, {width, 0});
            top -= f / 2 + size.y;
            const bool name = code == UI_CH_INFO_CHILD_NAME;
            // The name keeps its own width, up to the room available, so that the icons can follow
            // it; the other lines get the full width.
            FramePlace(child, {MARGIN_LEFT, top}, {name ? std::min(size.x, width) : width, size.y});
            if (name)
                PlaceIcons(MARGIN_LEFT + size.x + f / 2, top, size.y + f / 2, size.y);
        }
    }

    // A line's text decodes after the panel may have stacked the lines: its
    // height changes then, so the lines are stacked again.
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        // The class check keeps the same code number from another kind of child, such as an icon,
        // from setting off a layout.
        if (msg->code == CTL_TEXT_NOTIFY_DECODED && FrameHasClass(msg->frameId, CtlTextProc)) {
            FrameInvalidateLayout(m_frameId);
            FrameUpdateLayout(m_frameId);
        }
    }

    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        if (!msg->out)
            return;
        const float f = FrameGetFontHeight(m_frameId);
        // A limit of 0 or less is passed on to the children as 0; a real limit loses the left
        // margin first and stops at 0.
        const float maxWidth = msg->maxWidth > 0 ? std::max(0.0f, msg->maxWidth - MARGIN_LEFT) : 0;
        FramePoint stacked = {0, 0};
        for (u32 code : CREATE_ORDER) {
            const FrameId child = Child(code);
            if (!FrameIsShown(child))
                continue;
            const FramePoint size = FrameMeasure(child, {maxWidth, 0});
            float lineWidth = size.x;
            // The icon side is computed as in OnFramePlace, from the line height plus half the
            // font height, so the measured room fits the icons that are placed.
            if (code == UI_CH_INFO_CHILD_NAME)
                lineWidth += IconsWidth(size.y + f / 2, f);
            stacked.x = std::max(stacked.x, lineWidth);
            stacked.y += f / 2 + size.y;
        }
        *msg->out = {std::max(MIN_WIDTH, stacked.x + MARGIN_LEFT), std::max(MIN_HEIGHT, stacked.y + MARGIN_LEFT)};
    }

    // The get messages need out and the show message needs the name in msg. An id not listed here
    // returns false with *result untouched, which leaves it to the caller.
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result) {
        switch (hdr->msgId) {
            case UI_CH_INFO_MSG_GET_CHAPTER:
                ASSERTMSG(out, "chapter");
                *(i32*)out = m_chapter;
                break;
            case UI_CH_INFO_MSG_GET_PVP:
                ASSERTMSG(out, "isPvp");
                *(u32*)out = m_summaryFlags & SUMMARY_PVP ? 1 : 0;
                break;
            case UI_CH_INFO_MSG_GET_PROF_PRIMARY:
                ASSERTMSG(out, "profPrimary");
                *(u32*)out = m_profPrimary;
                break;
            case UI_CH_INFO_MSG_GET_PROF_SECONDARY:
                ASSERTMSG(out, "profSecondary");
                *(u32*)out = m_profSecondary;
                break;
            case UI_CH_INFO_MSG_GET_SUMMARY_VALID:
                ASSERTMSG(out, "summaryIsValid");
                *(u32*)out = m_summaryFlags & SUMMARY_VALID ? 1 : 0;
                break;
            case UI_CH_INFO_MSG_SHOW:
                ASSERTMSG(msg, "name");
                Show((const wchar*)msg);
                break;
            default:
                return false;
        }
        *result = 1;
        return true;
    }

private:
    FrameId Child(u32 code) const { return FrameGetChild(m_frameId, code); }

    void SetText(u32 code, CodedString text) { CtlTextSetCoded(Child(code), text); }

    // A line in the forms of the character's sex.
    void SetLine(u32 code, CodedString text) { SetText(code, TextAppendId(text, m_sexForm)); }

    void Show(const wchar* name) {
        // The name is copied into the member first, because the lookup, the comparison and the
        // name line below all work from that copy.
        StrCopy(m_characterName, name, (unsigned)std::size(m_characterName));
        CharacterInfo info;
        // Success is judged by the name left in info: if it differs from the one asked for, the
        // character was not found.
        NetGameClientGetCharacterInfo(m_characterName, &info);
        UiChSummary summary;
        bool valid = false;
        // The list may have lost the character (deleted or renamed on the
        // server) since the screen named it: it shows as a summary that
        // cannot be read.
        if (StrCmp(m_characterName, info.characterName, (unsigned)std::size(info.characterName))) {
            LogMsg(LOG_ERROR, u"UiChInfo: character %s is not in the character list", m_characterName);
        } else {
            bool upgraded = false;
            // The stored byte count is capped at the buffer's size, so Decode is never told to
            // read beyond info.summary.
            const u32 bytes = std::min<u32>(info.summaryBytes, (u32)sizeof(info.summary));
            // A summary that decodes but reports an upgrade counts as unreadable too, so the panel
            // shows the invalid line for it.
            valid = summary.Decode(bytes, info.summary, &upgraded) && !upgraded;
        }
        // This has to be set before the first SetLine, which appends it to the text.
        m_sexForm = TEXT_FORM_OF_SEX[CharCliAppearanceUnpack(CHAR_APPEARANCE_SEX, summary.appearance) ? 1 : 0];

        // The name is a parameter of a literal text and goes through SetText, so no form of sex is
        // appended to it.
        SetText(UI_CH_INFO_CHILD_NAME,
                TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, m_characterName, TEXT_PARAM_END));
        // This comes before ShowSummary, which may hide the campaign line again.
        for (u32 code : {UI_CH_INFO_CHILD_CAMPAIGN, UI_CH_INFO_CHILD_LEVEL, UI_CH_INFO_CHILD_LOCATION,
                         UI_CH_INFO_CHILD_PROFESSIONS, UI_CH_INFO_CHILD_PVP})
            FrameShow(Child(code), valid);
        FrameShow(Child(UI_CH_INFO_CHILD_INVALID), !valid);
        if (valid) {
            ShowSummary(summary);
        } else {
            // The members are reset so that queries do not answer with the previous character's
            // values. Clearing m_modeBits also switches every icon off in the loop below.
            m_chapter = -1;
            m_profPrimary = CHAR_PROFESSION_NONE;
            m_profSecondary = CHAR_PROFESSION_NONE;
            m_summaryFlags = 0;
            m_modeBits = 0;
            SetLine(UI_CH_INFO_CHILD_INVALID, TextFromId(TEXT_INVALID));
        }
        for (u32 i = 0; i < MODE_ICONS; ++i) {
            const FrameId icon = Child(UI_CH_INFO_CHILD_ICON + i);
            // Bit i belongs to icon i: with m_modeBits at 0x9, icons 0 and 3 are on. An icon that
            // is off is sent UI_MODE_ICONS, the value it was created with.
            const u32 on = m_modeBits >> i & 1;
            FrameSendMessage(icon, UI_MODE_ICON_MSG_SET, (void*)(unsigned_ptr)(on ? i : UI_MODE_ICONS), nullptr);
            FrameSendMessage(icon, UI_MODE_ICON_MSG_SET_TIP, (void*)(unsigned_ptr)on, nullptr);
            // Only the icons of the character's modes take room beside the name.
            FrameShow(icon, valid && on);
        }
        // Texts and visibility have changed, so the old stacking no longer holds. It is only
        // marked as outdated here, whereas the decode notification also updates it at once.
        FrameInvalidateLayout(m_frameId);
    }

    void ShowSummary(const UiChSummary& summary) {
        m_chapter = (i32)summary.chapter;
        m_profPrimary = summary.GetProfession();
        // The profession numbers are stored as the summary gives them, so the query messages
        // return them unchecked; Professions applies its range check to its own copies.
        m_profSecondary = summary.secondaryProfession;
        const bool pvp = summary.pvp != 0;
        m_summaryFlags = (pvp ? SUMMARY_PVP : 0) | SUMMARY_VALID | (summary.flagA ? SUMMARY_FLAG_A : 0);
        // Icon 2 has no bit in the summary.
        m_modeBits = (summary.modeBit0 ? 0x1 : 0) | (summary.modeBit1 ? 0x2 : 0) | (summary.modeBit3 ? 0x8 : 0);

        // A place wins over a map. Map 0 is not looked up, and both map 0 and a map without client
        // data leave the location line empty but still shown.
        if (summary.HasPlace())
            SetLine(UI_CH_INFO_CHILD_LOCATION, Location(TextFromId(TEXT_IN_PLACE)));
        else if (const MissionClientData* map = summary.map ? ConstMissionGetClientData(summary.map) : nullptr)
            SetLine(UI_CH_INFO_CHILD_LOCATION, Location(TextFromId(map->words[CONST_MISSION_WORD_NAME])));
        else
            CtlTextSetLiteral(Child(UI_CH_INFO_CHILD_LOCATION), u"");

        SetLine(UI_CH_INFO_CHILD_PVP, TextFromId(pvp ? TEXT_PVP : TEXT_PVE));
        // Chapters 1 to 5 of a character that is not PvP have a campaign line; chapter 0 or 6
        // hides it, and so does PvP.
        const bool campaign = !pvp && summary.chapter >= FIRST_CAMPAIGN && summary.chapter <= LAST_CAMPAIGN;
        FrameShow(Child(UI_CH_INFO_CHILD_CAMPAIGN), campaign);
        if (campaign)
            SetLine(UI_CH_INFO_CHILD_CAMPAIGN, TextFromId(ConstChapterGetTextB(summary.chapter)));
        SetLine(UI_CH_INFO_CHILD_LEVEL, TextFormat(TEXT_LEVEL, TEXT_PARAM_NUM1, summary.level, TEXT_PARAM_END));
        SetLine(UI_CH_INFO_CHILD_PROFESSIONS, Professions(m_profPrimary, m_profSecondary));
    }

    static CodedString Location(CodedString place) {
        return TextFormat(TEXT_LOCATION, TEXT_PARAM_CODED1, place, TEXT_PARAM_END);
    }

    static CodedString Professions(u32 primary, u32 secondary) {
        // A primary above 10 is treated as 0. Primary 3 with secondary 0 gives the name of 3
        // alone, 3 with 5 gives both names, and 12 with secondary 0 gives the unknown text.
        if (primary > LAST_PROFESSION)
            primary = 0;
        if (secondary >= 1 && secondary <= LAST_PROFESSION)
            return TextFormat(TEXT_PROFESSIONS, TEXT_PARAM_CODED1, TextFromId(ConstCharGetProfessionName(primary)),
                              TEXT_PARAM_CODED2, TextFromId(ConstCharGetProfessionName(secondary)), TEXT_PARAM_END);
        return TextFromId(primary ? ConstCharGetProfessionName(primary) : CONST_TEXT_ID_UNKNOWN);
    }

    // The shown icons in a row from x on the name's line.
    void PlaceIcons(float x, float nameBottom, float side, float nameHeight) {
        for (u32 i = 0; i < MODE_ICONS; ++i) {
            const FrameId icon = Child(UI_CH_INFO_CHILD_ICON + i);
            if (!FrameIsShown(icon))
                continue;
            // The icon is centred on the name's line. A side of 28 on a name 20 high shifts it by
            // (20 - 28) / 2 = -4, so it extends 4 beyond the line at the bottom and at the top.
            FramePlace(icon, {x, nameBottom + (nameHeight - side) / 2}, {side, side});
            x += side;
        }
    }

    float IconsWidth(float side, float gap) const {
        u32 count = 0;
        for (u32 i = 0; i < MODE_ICONS; ++i)
            count += FrameIsShown(Child(UI_CH_INFO_CHILD_ICON + i)) ? 1 : 0;
        // The gap counts once for the whole row: two icons of side 28 with a gap of 16 need 16 +
        // 56 = 72. Without icons the name gets no extra width.
        return count ? gap + side * (float)count : 0;
    }

    wchar m_characterName[NET_CHARACTER_NAME_CHARS] = {};
    i32 m_chapter = -1;
    u32 m_summaryFlags = 0;
    u32 m_profPrimary = CHAR_PROFESSION_NONE;
    u32 m_profSecondary = CHAR_PROFESSION_NONE;
    u32 m_modeBits = 0;
    u32 m_sexForm = TEXT_FORM_OF_SEX[0];
};

}  // namespace

int UiChInfoProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<CUiChInfo>(hdr, msg, out);
}
