// The root's part in a game session's chat: the log that starts with the
// session, the lines other modules hand it by UI message, the chat edit
// line's refreshes, and the reminders of the root's two timers (the play
// time and the hourly rating notice).
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Text/Text.h"
#include "Ov/Char/Char.h"
#include "Ov/Chat/Chat.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/UiServices.h"
#include "Ov/Ui/UiShellArt.h"
#include "UiShellLocal.h"

namespace {

// How often the play time is checked, not how often the player is told. A reminder can therefore
// come up to about five minutes after it is due.
constexpr float PLAY_TIME_SECONDS = 300;
constexpr u32 REMINDER_EVERY_MINUTES = 60;
constexpr u32 REMINDER_LONG_AFTER_MINUTES = 120;
constexpr u32 TEXT_PLAY_TIME = 31476;
constexpr u32 TEXT_PLAY_TIME_LONG = 31477;
constexpr u32 CHAT_CHANNEL_REMINDER = 2;

constexpr u32 CHANNEL_OBSERVED = 11;

constexpr float RATING_SECONDS = 3600;
// The first notice follows the start message after a second; UiRootRatingTick then changes to the
// hourly interval.
constexpr float RATING_FIRST_SECONDS = 1;
constexpr i32 RATING_TERRITORY = 1;
constexpr PrefId PREF_FLAG_RATING_NOTICE = 18;
constexpr float NOTICE_SHOWN_SECONDS = 3.5f;
constexpr float NOTICE_FADE_SECONDS = 0.25f;
constexpr u32 NOTICE_STYLES = FRAME_STYLE_POPUP;
constexpr u32 NOTICE_LAYER = 1;

// Messages that change what the chat edit line offers.
constexpr u32 CHAT_EDIT_MESSAGES[] = {UI_MSG_GUILD_SET,
                                      UI_MSG_GUILD_LEFT,
                                      UI_MSG_GUILD_MEMBER_ADDED,
                                      UI_MSG_GUILD_MEMBER_REMOVED,
                                      UI_MSG_GUILD_MEMBER_UPDATED,
                                      PARTY_UI_OWN_SET,
                                      PARTY_UI_PLAYER_ADD,
                                      PARTY_UI_PLAYER_REMOVE};
// Registered by OnSession when a session starts, unlike the list above, which UiRootChatRegister
// registers when the root is created.
constexpr u32 SESSION_MESSAGES[] = {UI_MSG_COMM_LINE, UI_MSG_CHAR_AGENT_CHAT, UI_MSG_CHAR_NAMED_CHAT,
                                    UI_MSG_CHAR_PLAYER_CHAT_ALT};

// A line without its text has nothing to show.
template <class Line>
bool HasText(const void* msg) {
    // A null message and a null text are both refused, so callers may dereference the message
    // after true. An empty string still passes.
    if (msg && ((const Line*)msg)->codedText)
        return true;
    LogMsgA(LOG_ERROR, "Chat: a line without its text was dropped");
    return false;
}

// A copy of a coded text, which the next format call may not overwrite.
void Keep(TGrowArray<wchar>* out, CodedString coded) {
    // The extra element copies the terminator, so the array's pointer can be used as a complete
    // string.
    out->Append(coded, StrLen(coded) + 1);
}

// Formats in two steps: first the speaker, joined with the name if one is wanted and present, then
// the whole line. The speaker has to be copied by Keep in between, because the second TextFormat
// call may overwrite the first one's result.
void AppendValue(const UiMsgChatAppend& line, bool named) {
    // A missing value becomes an empty speaker, so the line itself is still shown.
    const wchar* value = line.value ? line.value : u"";
    TGrowArray<wchar> param;
    if (named && line.name && line.name[0])
        Keep(&param, TextFormat(CONST_TEXT_ID_NAME_WITH_SUFFIX, TEXT_PARAM_STR1, value, TEXT_PARAM_STR2, line.name,
                                TEXT_PARAM_END));
    else
        Keep(&param, value);
    ChatLogAdd(TextFormat(CONST_TEXT_ID_CHAT_LINE, TEXT_PARAM_CODED1, param.Ptr(), TEXT_PARAM_CODED2, line.codedText,
                          TEXT_PARAM_END),
               line.channel);
}

// The player's coded name; a player the client does not know has none.
void AppendPlayer(const UiMsgChatAppendPlayer& line) {
    const wchar* name = CharCliPlayerGetName(line.playerId);
    // The observer wording needs both conditions; a line on that channel seen by a non-observer
    // gets the ordinary form.
    const u32 text = line.channel == CHANNEL_OBSERVED && MissionCliIsObserver() ? CONST_TEXT_ID_CHAT_LINE_OBSERVED
                                                                                : CONST_TEXT_ID_CHAT_LINE;
    ChatLogAdd(TextFormat(text, TEXT_PARAM_CODED1, name ? name : u"", TEXT_PARAM_CODED2, line.codedText,
                          TEXT_PARAM_END),
               line.channel);
}

// Every session message clears the text cache and stops the play-time timer. With no payload, or
// with both fields zero, it ends there; otherwise the log, the line messages and the timer are
// started.
void OnSession(FrameId root, const u32* fields) {
    CommClearTextCache();
    FrameKillTimer(root, UI_ROOT_TIMER_PLAY_TIME);
    if (!fields || (!fields[0] && !fields[1]))
        return;
    ChatInit();
    for (u32 id : SESSION_MESSAGES)
        FrameRegisterMessage(root, id);
    FrameSetTimer(root, UI_ROOT_TIMER_PLAY_TIME, PLAY_TIME_SECONDS);
}

// Takes the whole picture, from its corner to its full dimensions, and fits it to the frame's
// current size.
void NoticeDraw(FrameId notice, const FrameMsgDraw& draw) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(UI_ART_RATING_NOTICE, name);
    const u32 dims[2] = {UI_ART_RATING_NOTICE_WIDTH, UI_ART_RATING_NOTICE_HEIGHT};
    const u32 pos[2] = {0, 0};
    const FrameRect rect = {0, 0, draw.width, draw.height};
    FrameContentAddArt(notice, rect, name, dims, pos, dims, UI_IMAGE_LIST_TEXOP, UI_IMAGE_LIST_FLAGS,
                       NOTICE_LAYER, nullptr);
}

}  // namespace

bool UiRootChatMessage(FrameId root, u32 msgId, const void* msg) {
    // Checked ahead of the switch: every id in the list has the same effect, so a new one needs
    // only an entry in the table.
    for (u32 id : CHAT_EDIT_MESSAGES) {
        if (id == msgId) {
            ChatEditRebuildNameSet();
            return true;
        }
    }
    switch (msgId) {
        case UI_MSG_GAME_SESSION:
            OnSession(root, (const u32*)msg);
            return true;
        case UI_MSG_COMM_LINE:
            if (HasText<UiMsgChatAppend>(msg))
                ChatLogAdd(((const UiMsgChatAppend*)msg)->codedText, ((const UiMsgChatAppend*)msg)->channel);
            return true;
        case UI_MSG_CHAR_AGENT_CHAT:
        case UI_MSG_CHAR_NAMED_CHAT:
            if (HasText<UiMsgChatAppend>(msg))
                AppendValue(*(const UiMsgChatAppend*)msg, msgId == UI_MSG_CHAR_NAMED_CHAT);
            return true;
        case UI_MSG_CHAR_PLAYER_CHAT_ALT:
            if (HasText<UiMsgChatAppendPlayer>(msg))
                AppendPlayer(*(const UiMsgChatAppendPlayer*)msg);
            return true;
        case UI_MSG_RATING_NOTICE_START:
            // Removing the old timer first means a repeated start begins the one-second wait
            // afresh.
            FrameKillTimer(root, UI_ROOT_TIMER_RATING);
            FrameSetTimer(root, UI_ROOT_TIMER_RATING, RATING_FIRST_SECONDS);
            return true;
        case UI_MSG_RATING_NOTICE_STOP:
            // Stops further notices only; one already on screen fades out on its own timer.
            FrameKillTimer(root, UI_ROOT_TIMER_RATING);
            return true;
        default:
            return false;
    }
}

void UiRootChatRegister(FrameId root) {
    for (u32 id : CHAT_EDIT_MESSAGES)
        FrameRegisterMessage(root, id);
}

void UiRootPlayTimeTick(FrameId root) {
    // Set again before the early return below, so the checks go on when no reminder is due.
    FrameSetTimer(root, UI_ROOT_TIMER_PLAY_TIME, PLAY_TIME_SECONDS);
    UiContext* context = UiContextGet();
    const u32 now = TimeGetMinutes();
    // With the last reminder at minute 100, a tick at 159 returns and one at 162 goes on.
    if (now - context->lastReminderMinutes < REMINDER_EVERY_MINUTES)
        return;
    // The next hour counts from the reminder actually given: after one at minute 162 the next is
    // due at 222.
    context->lastReminderMinutes = now;
    const u32 minutes = now - context->sessionStartMinutes;
    // The comparison is strict: exactly 120 minutes still gets the normal text, 121 the long one.
    // The formatter below is handed seconds, hence the factor of 60.
    const u32 text = minutes > REMINDER_LONG_AFTER_MINUTES ? TEXT_PLAY_TIME_LONG : TEXT_PLAY_TIME;
    CommCliDisplayCodedText(CHAT_CHANNEL_REMINDER, TextFormat(text, TEXT_PARAM_CODED1,
                                                              ConstTimeFormatElapsed(minutes * 60), TEXT_PARAM_END));
}

void UiRootRatingTick(FrameId root) {
    // Set again before the territory and preference tests, so a player who switches the notice on
    // later sees it at a following hourly tick.
    FrameSetTimer(root, UI_ROOT_TIMER_RATING, RATING_SECONDS);
    if (NetGameClientGetAccountTerritory() != RATING_TERRITORY || !PrefGetFlag(PREF_FLAG_RATING_NOTICE))
        return;
    // A notice that is still there is used again, so two never share the child id.
    FrameId notice = FrameGetChild(root, UI_ROOT_CHILD_RATING);
    if (!notice)
        notice = FrameCreate(root, NOTICE_STYLES, UI_ROOT_CHILD_RATING, UiRatingNoticeProc, nullptr, u"RatingKorea");
    FrameSetLayer(notice, 1);
    FrameAnimateOpacity(notice, 0, 1, NOTICE_FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
    FrameApplyForm(root, u"UiRoot");
}

// The notice runs itself: creation starts a 3.5 second timer, and when that fires the picture
// fades out over a quarter of a second. UiRootRatingTick only has to create it and fade it in.
int UiRatingNoticeProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            FrameSetTimer(hdr->frameId, 0, NOTICE_SHOWN_SECONDS);
            // Clicks pass through to what lies under it.
            FrameSetMouseFlags(hdr->frameId, 0, (u32)-1);
            return 1;
        case FRAME_MSG_TIMER:
            FrameAnimateOpacity(hdr->frameId, 1, 0, NOTICE_FADE_SECONDS, FRAME_FADE_FREE);
            return 1;
        case FRAME_MSG_DRAW:
            NoticeDraw(hdr->frameId, *(const FrameMsgDraw*)msg);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
