// Small controls of the game's windows: the chrome of hint boxes, the header
// line of a collapsible group, the text link to a web or wiki page, and the
// text that fades while the pointer is over a sibling.
#include <cstring>

#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcUrl.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Controls/UiTip.h"
#include "Ov/Ui/UiServices.h"
#include "UiCtlLocal.h"

namespace {


// --- hint ---

constexpr u32 HINT_LAYER_ART = 1, HINT_LAYER_CLOSE = 2;
constexpr float HINT_CLOSE_RIGHT = 2, HINT_CLOSE_TOP = 10;
// One set serves the whole class: UiCtlHintProc fills it at class init and empties it at class
// term, and DrawHint merely borrows a handle from it.
HFrameImageList s_closeStandardImgList, s_closeAltImgList, s_closeWarningImgList;

// The art is 32 by 16 and is cut into cells of 16 by 16, so it yields 32 / 16 = 2 images side by
// side: DrawHint picks 0 at rest and 1 while the button is hot or pressed. The caller owns the
// list and gives it back through ReleaseList.
HFrameImageList MakeCloseList(u32 art) {
    const u32 cell[2] = {16, 16};
    const u32 dims[2] = {32, 16};
    return FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, ART_BLEND, IMAGE_FLAGS, cell, dims, UiCtlArtName(art).name,
                                       2);
}

// An empty handle is skipped, and a closed one is set to null so that the asserts at the next
// class init hold.
void ReleaseList(HFrameImageList* list) {
    if (*list)
        HandleClose(*list);
    *list = nullptr;
}

// Warning is tested first and wins when both flags are set. UiCtlHintArt tests in the same order,
// so the close button and the box around it come from the same variant.
HFrameImageList HintCloseList(u32 flags) {
    if (flags & UI_HINT_WARNING)
        return s_closeWarningImgList;
    return (flags & UI_HINT_ALT) ? s_closeAltImgList : s_closeStandardImgList;
}

void DrawHint(const FrameMsgHdr* hdr, const FrameMsgDraw& draw) {
    const FrameId frameId = hdr->frameId;
    // The frame's rectangle, not the client's: the box has to run under the insets as well.
    const FrameRect r = UiCtlDrawFrameArea(draw);
    // The shift binds tighter than the mask, so HINT_LAYER_ART = 1 tests the bit worth 2 and
    // HINT_LAYER_CLOSE = 2 the bit worth 4. A draw may ask for either layer alone.
    if (draw.layers & 1u << HINT_LAYER_ART) {
        const u32 dims[2] = {32, 32};
        FrameContentAddArtSlicedThirds(frameId, r, UiCtlArtName(UiCtlHintArt(hdr->flags)).name, dims, ART_BLEND, 0,
                                       HINT_LAYER_ART, nullptr);
    }
    const HFrameImageList list = HintCloseList(hdr->flags);
    if ((draw.layers & 1u << HINT_LAYER_CLOSE) && (hdr->flags & UI_HINT_CLOSE) && list) {
        u32 pressed = 0, hot = 0;
        FrameGetNcElements(frameId, &pressed, &hot);
        // Pressed counts as well as hot, so the button stays lit while it is the pressed element,
        // even if it is no longer the hot one.
        const u32 image = (hot == FRAME_NC_CLOSE || pressed == FRAME_NC_CLOSE) ? 1 : 0;
        FrameContentAddImage(frameId, UiCtlHintCloseRect(r), list, image, HINT_LAYER_CLOSE, nullptr);
    }
}

// --- group header ---

constexpr u32 HEADER_OPEN = 0, HEADER_NAME = 1;
constexpr u32 HEADER_NAME_STYLES = 0xA0000;
constexpr u32 HEADER_NAME_COLOR = 0xFFFFEAB8, HEADER_NAME_HOVER = 0xFFFFF5DF;
constexpr u32 HEADER_NAME_FONT = 16, HEADER_NAME_TEXT_STYLE = 8;
constexpr u32 HEADER_GAMEPAD_FLAGS = 48;

// --- web link ---

constexpr u32 LINK_TEXT = 0;
constexpr u32 LINK_TEXT_STYLES = 0x300;
constexpr u32 LINK_PLACEMENT = 0xC4;
constexpr u32 LINK_TIP_STYLES = 0x2000;
// Size of every character buffer on the way from a link to its tip or to the browser, the
// terminator included. The buffers are passed along with this same count, so they have to grow
// together.
constexpr u32 URL_TEXT_CHARS = 256;
constexpr u32 GUILD_NAME_GROWTH = 128;

// --- shy text ---

constexpr float SHY_FULL = 1.0f, SHY_FADED = 0.2f;
// The text gets out of the way in 0.2 seconds and takes three times as long, 0.6, to come back.
constexpr float SHY_FADE_OUT_SECONDS = 0.2f, SHY_FADE_IN_SECONDS = 0.6f;

// State of one shy text, allocated when its frame is created and deleted when the frame is
// destroyed. The frame's param slot holds the pointer in between.
struct TextShy {
    FrameId m_frameId;
    // Child code of the watched sibling under the common parent; any negative value means that
    // none is watched.
    i32 m_siblingCode = -1;
};

// Whether frame is the sibling of code or lies inside it; no sibling, no frame: false.
bool InSibling(FrameId shyId, i32 code, FrameId frame) {
    // These tests come before the parent is looked up, so a text without a sibling needs no
    // parent. They also keep a negative code from being cast to a huge unsigned one below.
    if (code < 0 || !frame)
        return false;
    const FrameId parentFrameId = FrameGetParent(shyId);
    ASSERTMSG(parentFrameId, "parentFrameId");
    // The sibling is looked up by code on each call and no handle is kept, so it may be created
    // after the text, or destroyed and created again.
    const FrameId sibling = FrameGetChild(parentFrameId, (u32)code);
    return sibling && FrameIsAncestor(sibling, frame);
}

// Both directions start from a fixed opacity, not from the present one. Call it only when the
// state really changes: a second fade out would jump back to full opacity and start over, which is
// why both callers compare the old and new state first.
void Fade(FrameId frameId, bool out) {
    if (out)
        FrameAnimateOpacity(frameId, SHY_FULL, SHY_FADED, SHY_FADE_OUT_SECONDS, 0);
    else
        FrameAnimateOpacity(frameId, SHY_FADED, SHY_FULL, SHY_FADE_IN_SECONDS, 0);
}

}  // namespace

// --- hint ---

u32 UiCtlHintArt(u32 classFlags) {
    if (classFlags & UI_HINT_WARNING)
        return UI_CTL_ART_HINT_WARNING;
    return (classFlags & UI_HINT_ALT) ? UI_CTL_ART_HINT_ALT : UI_CTL_ART_HINT;
}

// Uses the same two offsets that UiCtlHintProc puts in its chrome record, so the button is drawn
// where the close chrome is told it is.
FrameRect UiCtlHintCloseRect(const FrameRect& r) {
    return UiCtlCloseBox(r, HINT_CLOSE_RIGHT, HINT_CLOSE_TOP);
}

int UiCtlHintProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const UiCtlCloseChrome chrome = {(hdr->flags & UI_HINT_CLOSE) != 0, {10, 12, 10, 12}, 26, HINT_CLOSE_RIGHT,
                                     HINT_CLOSE_TOP, HINT_LAYER_CLOSE};
    // The close chrome sees each message first. What it handles ends here and reaches neither the
    // switch below nor FrameDefProc.
    if (UiCtlCloseChromeMsg(hdr, msg, out, chrome))
        return 1;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT:
            // Init must not run twice without a term in between: the handles would be overwritten
            // and their lists could no longer be released.
            ASSERTMSG(!s_closeStandardImgList, "!s_closeStandardImgList");
            ASSERTMSG(!s_closeWarningImgList, "!s_closeWarningImgList");
            s_closeStandardImgList = MakeCloseList(UI_CTL_ART_HINT_CLOSE);
            s_closeAltImgList = MakeCloseList(UI_CTL_ART_HINT_CLOSE_WARNING);
            s_closeWarningImgList = MakeCloseList(UI_CTL_ART_HINT_CLOSE_WARNING);
            return 1;
        case FRAME_MSG_CLASS_TERM:
            ReleaseList(&s_closeStandardImgList);
            ReleaseList(&s_closeAltImgList);
            ReleaseList(&s_closeWarningImgList);
            return 1;
        // Drawing falls through to FrameDefProc, unlike the two class messages above, which are
        // finished here.
        case FRAME_MSG_DRAW:
            DrawHint(hdr, *(const FrameMsgDraw*)msg);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// --- group header ---

void UiCtlGroupHeader::OnFrameCreate(const FrameMsgCreate* msg) {
    // The two children are known by their codes from here on: the other methods keep no handles
    // and ask for HEADER_OPEN or HEADER_NAME when they need one. The header's own create parameter
    // is handed on unchanged to the name button.
    const FrameId open = FrameCreate(m_frameId, 0, HEADER_OPEN, UiCtlBtnExpandProc, nullptr, u"CheckOpen");
    const FrameId name =
        FrameCreate(m_frameId, HEADER_NAME_STYLES, HEADER_NAME, CtlTextBtnProc, msg->createParam, u"TxtName");
    CtlSendValue<CTL_TEXTBTN_MSG_SET_NORMAL_COLOR>(name, HEADER_NAME_COLOR);
    CtlSendValue<CTL_TEXTBTN_MSG_SET_HIGHLIGHT_COLOR>(name, HEADER_NAME_HOVER);
    CtlSendValue<CTL_TEXTBTN_MSG_SET_TEXT_STYLE>(name, HEADER_NAME_FONT);
    FrameSetTextStyle(name, HEADER_NAME_TEXT_STYLE);
    FrameApplyForm(m_frameId, u"UiCtlGroupHeader");
    // With the mouse taken off the name, a press on it no longer arrives in OnFrameChildNotify, so
    // only the button itself folds the group by mouse.
    if (FrameTestStyles(m_frameId, UI_GROUP_HEADER_STYLE_NAME_INERT))
        FrameSetMouseFlags(name, 0, MOUSE_ALL);
    // A fixed header offers the user no way to fold it. The button is hidden, not destroyed, so
    // the messages that read or set the open state still have a child to talk to.
    if (FrameTestStyles(m_frameId, UI_GROUP_HEADER_STYLE_FIXED)) {
        FrameShow(open, false);
        FrameEnable(name, false);
    } else {
        FrameSetGamepadFlags(m_frameId, HEADER_GAMEPAD_FLAGS, 0);
    }
}

void UiCtlGroupHeader::OnFrameChildNotify(const FrameMsgNotify* msg) {
    // The owner gets one notification with 1 for open and 0 for closed; the button's other codes
    // stop here.
    if (msg->controlId == HEADER_OPEN) {
        if (msg->code == CTL_BTN_NOTIFY_CHECKED || msg->code == CTL_BTN_NOTIFY_UNCHECKED)
            FrameNotifyParent(m_frameId, UI_GROUP_HEADER_NOTIFY_OPEN, msg->code == CTL_BTN_NOTIFY_CHECKED, nullptr);
        return;
    }
    if (msg->controlId != HEADER_NAME)
        return;
    // A mouse press on the name with parameter 0 is turned into a press of the open button. The
    // resulting change comes back through the branch above, so the owner hears of it in the same
    // way whichever part was clicked.
    if (msg->code == CTL_TEXTBTN_NOTIFY_DECODED)
        FrameNotifyParent(m_frameId, UI_GROUP_HEADER_NOTIFY_NAME, msg->notifyParam, nullptr);
    else if (msg->code == FRAME_NOTIFY_MOUSE_DOWN && msg->notifyParam == 0)
        CtlSendMsg<CTL_BTN_MSG_PRESS>(FrameGetChild(m_frameId, HEADER_OPEN));
}

// Stores the handle and returns it too, so that a caller can fetch and test it in one condition.
// The pointer must not be null.
FrameId UiCtlGroupHeader::GetOpenButton(FrameId* frameId) {
    *frameId = FrameGetChild(m_frameId, HEADER_OPEN);
    return *frameId;
}

// True means that the message was one of the header's own, with the result already set to 1; false
// leaves it to the normal dispatch. The children are looked up for every message but used only in
// the four cases.
bool UiCtlGroupHeader::HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result) {
    const FrameId open = FrameGetChild(m_frameId, HEADER_OPEN);
    const FrameId name = FrameGetChild(m_frameId, HEADER_NAME);
    *result = 1;
    switch (hdr->msgId) {
        case UI_GROUP_HEADER_MSG_GET_OPEN:
            ASSERTMSG(out, "isOpen");
            *(u32*)out = CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(open);
            return true;
        case UI_GROUP_HEADER_MSG_GET_NAME: {
            ASSERTMSG(out, "decodedName");
            auto* decoded = (TGrowArray<wchar>*)out;
            // One more than the length, for the terminator: a name of 5 characters gives an array
            // of 6. The caller's array keeps that count.
            const u32 chars = CtlQueryMsg<CTL_TEXTBTN_MSG_GET_TEXT_LENGTH>(name) + 1;
            decoded->SetCount(chars);
            CtlTextBtnGetText(name, decoded->Ptr(), chars);
            return true;
        }
        case UI_GROUP_HEADER_MSG_SET_OPEN:
            // The message pointer is itself the value: null closes the group, anything else opens
            // it. It must not be read through.
            CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(open, msg != nullptr);
            return true;
        case UI_GROUP_HEADER_MSG_SET_NAME:
            ASSERTMSG(msg, "codedName");
            CtlTextBtnSetCoded(name, (const wchar*)msg);
            return true;
        default:
            return false;
    }
}

int UiCtlGroupHeaderProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<UiCtlGroupHeader>(hdr, msg, out);
}

// --- web link ---

struct UiCtlWebLink {
    FrameId m_frameId = 0;
    // Starts at 1. A click asserts that it is not zero, and UI_WEB_LINK_MSG_GET_AVAILABLE reports
    // it.
    u32 m_pageIsAvailable = 1;
    // Starts at the count of types, which is no type at all and which ChangeType refuses.
    // CreateWebLink replaces it before the first address is built.
    u32 m_linkType = UI_WEB_LINK_TYPES;
    // Filled for guild links, terminator included, and empty for the other types.
    TGrowArray<wchar> m_guildName{GUILD_NAME_GROWTH};
    // What it numbers depends on m_linkType: an address, a quest, a mission, a skill or a
    // profession. Guild links leave it at 0.
    u32 m_id = 0;
    // Used by map links to choose between the outpost page and the mission page of the same m_id.
    u32 m_mapKind = 0;

    // Every setter starts from a clean link of its type.
    void ChangeType(u32 requiredType) {
        // Everything a former type may have left is wiped, so a setter must store its own values
        // after this call, not before.
        m_guildName.SetCount(0);
        m_id = 0;
        m_mapKind = 0;
        m_linkType = requiredType;
        ASSERTMSG(UI_WEB_LINK_TYPES != m_linkType, "LINK_TYPES != m_linkType");
        ASSERTMSG(requiredType == m_linkType, "requiredType == m_linkType");
    }
};

namespace {

// The tooltip shows where the link goes: without the scheme, and of a wiki
// only its host.
void RefreshTip(UiCtlWebLink* link) {
    // Nothing is cached: the address is built anew from the link's fields, shortened, widened and
    // wrapped as literal coded text, because the tip takes a coded string and not plain
    // characters.
    char url[URL_TEXT_CHARS];
    UiCtlWebLinkGetUrl(link, url, URL_TEXT_CHARS);
    char shown[URL_TEXT_CHARS];
    UiCtlWebLinkTipText(url, shown, URL_TEXT_CHARS);
    wchar wide[URL_TEXT_CHARS];
    StrFromUtf8(wide, shown, URL_TEXT_CHARS);
    const CodedString text = TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, wide, TEXT_PARAM_END);
    // The size is in bytes and counts the terminator: 20 characters of 2 bytes give (20 + 1) * 2 =
    // 42.
    FrameSetTip(FrameGetChild(link->m_frameId, LINK_TEXT), LINK_TIP_STYLES, UiTipTextProc, (void*)text,
                (StrLen(text) + 1) * sizeof(wchar));
}

void CreateWebLink(const FrameMsgHdr* hdr) {
    auto* link = new UiCtlWebLink();
    link->m_frameId = hdr->frameId;
    *hdr->param = link;
    // The text child has to exist before RefreshTip, which hangs the tip on it. It shows the text
    // for unknown until the owner sends its own.
    FrameCreate(hdr->frameId, LINK_TEXT_STYLES, LINK_TEXT, CtlTextBtnProc, (void*)TextFromId(CONST_TEXT_ID_UNKNOWN),
                nullptr);
    // The link is given a valid address at once, so a tip or a click works before any setter has
    // been called.
    link->ChangeType(UI_WEB_LINK_URL);
    link->m_id = UI_WEB_LINK_INITIAL_URL;
    RefreshTip(link);
    FrameRegisterMessage(hdr->frameId, FRAME_MSG_LANGUAGE);
}

// The setters; true when the message was one of them.
bool SetLink(UiCtlWebLink* link, u32 msgId, const void* msg) {
    // Addresses, quests, skills and professions come as a number in the message pointer itself;
    // guilds and maps come as real pointers, whose contents are copied. Each argument is checked
    // before ChangeType wipes the former link. The tip is left to the caller.
    switch (msgId) {
        case UI_WEB_LINK_MSG_SET_URL: {
            const u32 urlId = (u32)(unsigned_ptr)msg;
            ASSERTMSG(urlId != URL_ID_NONE, "urlId != URL_ID_NONE");
            ASSERTMSG(urlId < URL_IDS, "urlId < URL_IDS");
            link->ChangeType(UI_WEB_LINK_URL);
            link->m_id = urlId;
            return true;
        }
        case UI_WEB_LINK_MSG_SET_QUEST: {
            const u32 challengeId = (u32)(unsigned_ptr)msg;
            ASSERTMSG(challengeId < UI_WEB_LINK_CHALLENGES, "challengeId < CHALLENGES");
            link->ChangeType(UI_WEB_LINK_QUEST);
            link->m_id = challengeId;
            return true;
        }
        case UI_WEB_LINK_MSG_SET_GUILD: {
            const auto* guildName = (const wchar*)msg;
            ASSERTMSG(guildName, "guildName");
            ASSERTMSG(guildName[0], "guildName[0]");
            link->ChangeType(UI_WEB_LINK_GUILD);
            // The count includes the terminator, so a name of 5 characters takes 6 places.
            const u32 chars = StrLen(guildName) + 1;
            link->m_guildName.SetCount(chars);
            StrCopy(link->m_guildName.Ptr(), guildName, chars);
            return true;
        }
        case UI_WEB_LINK_MSG_SET_MAP: {
            const auto& map = *(const UiWebLinkMap*)msg;
            ASSERTMSG(map.missionId < UI_WEB_LINK_MISSIONS, "msg.missionId < MISSIONS");
            ASSERTMSG(map.missionMap < UI_WEB_LINK_MISSION_MAPS, "msg.missionMap < MISSION_MAPS");
            link->ChangeType(UI_WEB_LINK_MAP);
            link->m_id = map.missionId;
            link->m_mapKind = map.missionMap;
            return true;
        }
        case UI_WEB_LINK_MSG_SET_SKILL: {
            const u32 skillId = (u32)(unsigned_ptr)msg;
            ASSERTMSG(skillId < UI_WEB_LINK_SKILLS, "skillId < SKILLS");
            link->ChangeType(UI_WEB_LINK_SKILL);
            link->m_id = skillId;
            return true;
        }
        case UI_WEB_LINK_MSG_SET_PROFESSION: {
            const u32 professionId = (u32)(unsigned_ptr)msg;
            ASSERTMSG(professionId < UI_WEB_LINK_PROFESSIONS, "professionId < CHAR_PROFESSIONS");
            link->ChangeType(UI_WEB_LINK_PROFESSION);
            link->m_id = professionId;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

void UiCtlWebLinkTipText(const char* url, char* shown, u32 chars) {
    ASSERTMSG(chars, "chars");
    // The game's pages go out over https; either scheme is dropped.
    const char* rest = url;
    for (const char* scheme : {"http://", "https://"}) {
        // The lengths are 7 and 8. The order of the two does not matter, as they differ at the
        // fifth character and one address cannot match both.
        const unsigned len = StrLenA(scheme);
        if (!StrCmpIA(url, scheme, len)) {
            rest = url + len;
            break;
        }
    }
    StrCopyA(shown, rest, chars);
    // This has to follow the removal of the scheme: the first slash is then the one after the
    // host, and cutting there turns host/page into host. With the scheme still in front, the cut
    // would fall inside it.
    if (UiIsWikiUrl(shown)) {
        if (char* slash = StrChrA(shown, '/'))
            *slash = 0;
    }
}

void UiCtlWebLinkGetUrl(const UiCtlWebLink* link, char* urlText, u32 charCount) {
    ASSERTMSG(urlText, "urlText");
    ASSERTMSG(charCount, "charCount");
    // Holds the page name of the wiki types. An address link leaves it unwritten and has its text
    // from UrlGet already, hence the test of the type after the switch.
    char page[URL_TEXT_CHARS];
    switch (link->m_linkType) {
        case UI_WEB_LINK_URL:
            UrlGet(link->m_id, charCount, urlText);
            break;
        case UI_WEB_LINK_QUEST:
            // Quest 12 gives the page Game_link:Quest_12; the wiki's address is put in front of it
            // at the end.
            StrPrintfA(page, arrsize(page), "Game_link:Quest_%u", link->m_id);
            break;
        case UI_WEB_LINK_GUILD: {
            // The name comes from other players: it reaches the address only encoded.
            const wchar* name = link->m_guildName.Count() ? link->m_guildName.Ptr() : u"";
            TGrowArray<char> utf8;
            // Both conversions ask for the size first, since neither can be told from the count of
            // characters: one character may take several UTF-8 bytes, and percent-encoding may
            // turn one byte into three characters.
            utf8.SetCount(StrUtf8Bytes(name));
            StrToUtf8(utf8.Ptr(), name, utf8.Count());
            TGrowArray<char> encoded;
            encoded.SetCount(UrlEncodeSize(utf8.Ptr()));
            UrlEncode(encoded.Ptr(), utf8.Ptr(), encoded.Count());
            StrPrintfA(page, arrsize(page), "Guild:%s", encoded.Ptr());
            break;
        }
        // Any kind but the outpost leads to the mission page: id 7 gives Game_link:Outpost_7 or
        // Game_link:Mission_7.
        case UI_WEB_LINK_MAP:
            if (link->m_mapKind == UI_WEB_LINK_MAP_OUTPOST)
                StrPrintfA(page, arrsize(page), "Game_link:Outpost_%u", link->m_id);
            else
                StrPrintfA(page, arrsize(page), "Game_link:Mission_%u", link->m_id);
            break;
        case UI_WEB_LINK_SKILL:
            StrPrintfA(page, arrsize(page), "Game_link:Skill_%u", link->m_id);
            break;
        case UI_WEB_LINK_PROFESSION:
            StrPrintfA(page, arrsize(page), "Game_link:Skills_for_profession_%u", link->m_id);
            break;
        default:
            ASSERTMSG(false, "m_linkType < LINK_TYPES");
            break;
    }
    if (link->m_linkType != UI_WEB_LINK_URL)
        UrlGetPage(URL_ID_WIKI, page, charCount, urlText);
    ASSERTMSG(urlText[0], "urlText[0]");
}

int UiCtlWebLinkProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Null until creation has stored the link and again after destruction, so the cases that
    // messages may reach outside that span test it first.
    auto* link = hdr->param ? (UiCtlWebLink*)*hdr->param : nullptr;
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            CreateWebLink(hdr);
            break;
        case FRAME_MSG_DESTROY:
            delete link;
            *hdr->param = nullptr;
            break;
        case FRAME_MSG_LANGUAGE:
            if (link)
                RefreshTip(link);
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto& notify = *(const FrameMsgNotify*)msg;
            if (!link || notify.controlId != LINK_TEXT)
                break;
            // The address is built at the click, so it follows the latest setter even if the tip
            // was made earlier.
            if (notify.code == CTL_TEXTBTN_NOTIFY_CLICK) {
                ASSERTMSG(link->m_pageIsAvailable, "m_pageIsAvailable");
                char url[URL_TEXT_CHARS];
                UiCtlWebLinkGetUrl(link, url, URL_TEXT_CHARS);
                UiOpenUrlStringA(url);
                return 1;
            }
            if (notify.code == CTL_TEXTBTN_NOTIFY_DECODED) {
                FrameNotifyParent(frameId, UI_WEB_LINK_NOTIFY_DECODED, notify.notifyParam, nullptr);
                return 1;
            }
            break;
        }
        case FRAME_MSG_PLACE: {
            const auto& place = *(const FrameMsgPlace*)msg;
            FrameRect margins = {0, 0, place.clientWidth, place.clientHeight};
            FramePlaceInMargins(FrameGetChild(frameId, LINK_TEXT), LINK_PLACEMENT, &margins, nullptr);
            return 1;
        }
        case FRAME_MSG_MEASURE: {
            const auto& measure = *(const FrameMsgMeasure*)msg;
            // The caller may pass no place for the answer. The tall style adds 8 to the height of
            // the text and leaves the width alone.
            if (measure.out) {
                *measure.out = FrameMeasure(FrameGetChild(frameId, LINK_TEXT), {measure.maxWidth, measure.maxHeight});
                if (FrameTestStyles(frameId, UI_WEB_LINK_STYLE_TALL))
                    measure.out->y += 8;
            }
            return 1;
        }
        case UI_WEB_LINK_MSG_GET_TEXT: {
            ASSERTMSG(out, "decodedText");
            const FrameId text = FrameGetChild(frameId, LINK_TEXT);
            auto* decoded = (TGrowArray<wchar>*)out;
            const u32 chars = CtlQueryMsg<CTL_TEXTBTN_MSG_GET_TEXT_LENGTH>(text) + 1;
            decoded->SetCount(chars);
            CtlTextBtnGetText(text, decoded->Ptr(), chars);
            return 1;
        }
        case UI_WEB_LINK_MSG_GET_AVAILABLE:
            ASSERTMSG(out, "pageIsAvailable");
            *(u32*)out = link->m_pageIsAvailable;
            return 1;
        // Changes the words shown and nothing else; where the link leads is up to the setters in
        // SetLink.
        case UI_WEB_LINK_MSG_SET_TEXT:
            CtlTextBtnSetCoded(FrameGetChild(frameId, LINK_TEXT), (const wchar*)msg);
            return 1;
        default:
            // Every setter ends here, so the tip is rebuilt in one place after the link has its
            // new values.
            if (link && SetLink(link, hdr->msgId, msg)) {
                RefreshTip(link);
                return 1;
            }
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// --- shy text ---

int UiCtlTextShyProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    auto* shy = hdr->param ? (TextShy*)*hdr->param : nullptr;
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        // The text control becomes the base procedure; this one adds the fade and leaves text and
        // drawing to it.
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &CtlTextProc;
            return 1;
        case FRAME_MSG_CREATE:
            shy = new TextShy{frameId};
            *hdr->param = shy;
            FrameRegisterMessage(frameId, FRAME_MSG_MOUSE_FOCUS_CHANGED);
            break;
        case FRAME_MSG_DESTROY:
            delete shy;
            *hdr->param = nullptr;
            break;
        case FRAME_MSG_MOUSE_FOCUS_CHANGED: {
            if (!shy)
                break;
            const auto& changed = *(const FrameMsgMouseFocusChanged*)msg;
            // Only crossing the sibling's border counts. From outside to inside is false, then
            // true, and the text fades; from one child of the sibling to another is true both
            // times, and nothing happens.
            const bool inOld = InSibling(frameId, shy->m_siblingCode, changed.oldFocus);
            const bool inNew = InSibling(frameId, shy->m_siblingCode, changed.newFocus);
            if (inOld != inNew)
                Fade(frameId, inNew);
            break;
        }
        case UI_TEXT_SHY_MSG_SET_SIBLING: {
            const i32 code = (i32)(unsigned_ptr)msg;
            if (!shy || code == shy->m_siblingCode)
                return 1;
            const FrameId mouse = FrameGetMouseFocus();
            // The pointer stands still here while the sibling changes, so both codes are tested
            // against the same frame. If it already rests on the new sibling, the text fades at
            // once; with code -1 a faded text comes back. The old code must be read before it is
            // overwritten below.
            const bool inOld = InSibling(frameId, shy->m_siblingCode, mouse);
            const bool inNew = InSibling(frameId, code, mouse);
            if (inOld != inNew)
                Fade(frameId, inNew);
            shy->m_siblingCode = code;
            return 1;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
