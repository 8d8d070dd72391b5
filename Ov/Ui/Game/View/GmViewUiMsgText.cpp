// The UI messages that become texts: the red error text, chat-log lines of
// heroes, guilds, parties and examine mode, NPC speech for the dialogue
// queues, the notices the view forwards, and the hint popup.
#include <algorithm>
#include <string>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameDraw.h"
#include "Engine/Text/Text.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Char/Char.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Gadget/GadgetCli.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiPlace.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

namespace {

// The chat channels the view writes to and reads from.
constexpr u32 CHANNEL_ERROR = 7;
constexpr u32 CHANNEL_NOTICE = 10;
// Hero modes and the speech of a hidden NPC queue share channel 11.
constexpr u32 CHANNEL_HERO = 11;
constexpr u32 CHANNEL_NPC = 11;

// The error text.
constexpr u32 ERROR_TIMER = 0;
constexpr u32 ERROR_STYLE = 0x24020;
constexpr i32 ERROR_LAYER = 1;
constexpr u32 ERROR_TEXT_STYLE = 8;
constexpr u32 ERROR_COLOUR = 0xFFFC423B;
// Used twice: the text stands for 1.5 seconds until the timer fires, then takes another 1.5 to
// fade, about 3 seconds in all.
constexpr float ERROR_SECONDS = 1.5f;

// A hero's fighting mode said in the chat log.
constexpr TextId TEXT_HERO_MODE = 1643;  // "%str1%: %str2%"
// Indexed by the hero's aiMode, so the order is fixed: mode 1 gives text 56360. OnHeroMode takes
// its upper bound from this array's size.
constexpr TextId TEXT_HERO_MODES[] = {56359, 56360, 56361};
constexpr TextId TEXT_NO_NAME = 3;

// Guild invitations by kind, and a party that asks to join.
constexpr TextId TEXT_GUILD_INVITES[GUILD_INVITE_KINDS] = {32919, 1844, 32920};
constexpr TextId TEXT_PARTY_SEARCH = 57793;

// The line of the first dialogue queue is made with this style.
constexpr u32 DIALOGUE_LINE_STYLE_FIRST = 0x1000;

// The hint popup of an account promotion, by kind 0 .. 2.
constexpr u32 HINT_POPUP_CODE = 296;
// Kind 0 gets this style and the centre of the view; the other kinds get HINT_POPUP_STYLE and a
// place at the left.
constexpr u32 HINT_POPUP_STYLE_CENTRED = 816;
constexpr u32 HINT_POPUP_STYLE = 800;
constexpr u32 HINT_POPUP_MOUSE_FLAGS = 17;
// The size is set only on a popup with the fallback body, but the centring of kind 0 reckons with
// it for any body.
constexpr float HINT_POPUP_WIDTH = 350;
constexpr float HINT_POPUP_HEIGHT = 128;
constexpr float HINT_POPUP_LEFT = 25;
constexpr float HINT_POPUP_FROM_TOP = 198;
constexpr float HINT_POPUP_FADE_SECONDS = 0.5f;

// The text of a fixed-size field that the server may have filled to the end.
template <size_t N>
std::u16string Field(const wchar (&chars)[N]) {
    // std::find gives the end of the array when there is no terminator, so a full field yields all
    // N characters. Building the string from the bare pointer would read on past the field.
    return std::u16string(chars, std::find(chars, chars + N, u'\0'));
}

void ShowInChat(u32 channel, CodedString text) {
    CommCliDisplayCodedText(channel, text);
}

// Outside text that reached a message: a coded string that is not well
// formed is dropped with one line.
bool CodedOk(const wchar* text, const char* what) {
    // The null test comes first, so TextValidateCoded only ever sees a real pointer. The second
    // argument just names the source in the log line.
    if (text && TextValidateCoded(text))
        return true;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: %s without a valid text: dropped", what);
    return false;
}

void OnCommLine(FrameId view, u32, const void* msg, void*) {
    CommLineMsg line{};
    // Lines of other channels are no error and are passed over without a log entry.
    if (!GmViewRead(msg, &line) || line.commType != CHANNEL_ERROR)
        return;
    // The view is not tested here because GmViewShowErrorText returns by itself when there is
    // none.
    if (CodedOk(line.codedText, "an error text"))
        GmViewShowErrorText(view, line.codedText);
}

void OnNpcSpeech(FrameId view, u32, const void* msg, void*) {
    CharAgentDialogTextMsg line{};
    if (!GmViewRead(msg, &line) || !CodedOk(line.text, "NPC speech") || !view)
        return;
    // A which of 0 belongs to GM_WINDOW_NPC_DIALOGUE_2 and any other value to
    // GM_WINDOW_NPC_DIALOGUE_1. The line's style further down is chosen by the same test and must
    // stay in step.
    const u32 code = line.which == 0 ? GM_WINDOW_NPC_DIALOGUE_2 : GM_WINDOW_NPC_DIALOGUE_1;
    // The player hid the line's queue: the chat log keeps what was said.
    if (GmViewGetState().visibility[code] & (1u << GM_SHOW_TYPE_PLAYER)) {
        // This struct lives on the stack, so it is good only while the broadcast runs.
        CharAgentChatMsg chat{CHANNEL_NPC, line.text, line.name, line.agent, 0};
        FrameBroadcastMessage(UI_MSG_CHAR_AGENT_CHAT, &chat, nullptr);
        return;
    }
    const FrameId queue = FrameGetChild(view, code);
    if (!queue) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: NPC speech without its dialogue queue: dropped");
        return;
    }
    // The entry is given the original message, not the local copy, and the speaking agent as its
    // number.
    GmViewQueueEntry(queue, GM_WINDOW_ENTRY_DIALOGUE_LINE, line.agent, msg,
                     line.which == 0 ? DIALOGUE_LINE_STYLE_FIRST : 0);
}

// The hint queue (code 107), unless the player hid it; a missing one drops
// the hint with one line.
FrameId HintQueue(FrameId view) {
    // Each window's visibility word holds one bit per show type; only the player's bit is tested.
    // A hidden queue returns 0 silently, unlike a missing one.
    if (!view || (GmViewGetState().visibility[GM_WINDOW_HINT] & (1u << GM_SHOW_TYPE_PLAYER)))
        return 0;
    const FrameId queue = FrameGetChild(view, GM_WINDOW_HINT);
    if (!queue)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a hint without its hint queue: dropped");
    return queue;
}

void OnHint(FrameId view, u32, const void* msg, void*) {
    UiMsgHint hint{};
    if (!GmViewRead(msg, &hint))
        return;
    const FrameId queue = HintQueue(view);
    if (!queue)
        return;
    // A hint the queue holds already is not queued twice.
    if (FrameGetChild(queue, hint.hintId))
        return;
    // The hint's id is the entry's number in the queue, which is what the duplicate test above and
    // OnHintClose rely on.
    GmViewQueueEntry(queue, GM_WINDOW_ENTRY_HINT, hint.hintId, msg);
}

void OnHintClose(FrameId view, u32, const void* msg, void*) {
    u32 hintId = 0;
    if (!GmViewRead(msg, &hintId))
        return;
    // The id itself travels in the message pointer.
    if (const FrameId queue = HintQueue(view))
        FrameSendMessage(queue, UI_FRAME_QUEUE_MSG_REMOVE, (const void*)(unsigned_ptr)hintId, nullptr);
}

void OnHeroMode(FrameId, u32, const void* msg, void*) {
    // The message is the hero's record itself and is not copied through GmViewRead, so the null
    // test has to be made here.
    const HeroActive* hero = (const HeroActive*)msg;
    if (!hero) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a hero's mode without its hero: dropped");
        return;
    }
    // Guards the index into TEXT_HERO_MODES: modes 0 to 2 pass, 3 and above are logged and
    // dropped.
    if (hero->aiMode >= std::size(TEXT_HERO_MODES)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: hero mode %u is none of ours: dropped", hero->aiMode);
        return;
    }
    const wchar* name = CharCliAgentGetName(hero->agent);
    // A plain name has to be wrapped as a literal to become a coded string, which the line below
    // takes as a parameter. An agent without a name gets a stock text instead.
    const CodedString who = name && *name ? TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, name, TEXT_PARAM_END)
                                          : TextFromId(TEXT_NO_NAME);
    // For a hero named Ann in mode 2 this gives "Ann: " followed by text 56361.
    ShowInChat(CHANNEL_HERO, TextFormat(TEXT_HERO_MODE, TEXT_PARAM_CODED1, who, TEXT_PARAM_CODED2,
                                        TextFromId(TEXT_HERO_MODES[hero->aiMode]), TEXT_PARAM_END));
}

// The skill log: "<agent> used <skill>", by the message.
const struct {
    u32 msgId;
    const wchar* phrase;
} SKILL_LOG_PHRASES[] = {
    {UI_MSG_CHAR_SKILL_CANCELED, u" canceled "},
    {AV_UI_MSG_CHAR_SKILL_DONE, u" executed "},
    {UI_MSG_CHAR_AGENT_EVENT_48, u" used "},
    {AV_UI_MSG_CHAR_SKILL_STOPPED, u" was interrupted while using "},
    {AV_UI_MSG_CHAR_SKILL_STARTED, u" is warming up "},
};
constexpr u32 CHANNEL_SKILL_LOG = 5;

// Serves five messages that all start with the words {agent, skill}; only msgId tells them apart.
void OnSkillLog(FrameId, u32 msgId, const void* msg, void*) {
    u32 words[2] = {};
    // The flag is tested first, so with the log off the message is not even read.
    if (!(GmViewGetState().flags & GM_VIEW_FLAG_SKILL_LOG) || !GmViewRead(msg, &words))
        return;
    const SkillData* skill = ConstSkillGet(words[1]);
    if (!skill) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: skill %u is unknown: not logged", words[1]);
        return;
    }
    const wchar* name = CharCliAgentGetName(words[0]);
    CodedString line = name && *name ? TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, name, TEXT_PARAM_END)
                                     : TextFromId(TEXT_NO_NAME);
    // Stays a single space if no row matches, so the name and the skill never run together. A
    // message newly bound to this handler needs its own row in SKILL_LOG_PHRASES.
    const wchar* phrase = u" ";
    for (const auto& row : SKILL_LOG_PHRASES) {
        if (row.msgId == msgId)
            phrase = row.phrase;
    }
    // The line grows from left to right: the name, then the phrase with its own spaces, then the
    // skill's name, as in "Ann used " plus the skill.
    line = TextConcat(line, TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, phrase, TEXT_PARAM_END));
    ShowInChat(CHANNEL_SKILL_LOG, TextConcat(line, TextFromId(skill->nameText)));
}

void OnGuildInvite(FrameId, u32, const void* msg, void*) {
    GuildCliUiInvite added{};
    // The tests run in this order so that the record is touched only when it is there, and its
    // kind is below GUILD_INVITE_KINDS before it indexes the texts.
    if (!GmViewRead(msg, &added) || !added.invite || added.invite->kind >= GUILD_INVITE_KINDS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a guild invitation without its record: dropped");
        return;
    }
    const GuildCliInvite& invite = *added.invite;
    const std::u16string name = Field(invite.guildName);
    const std::u16string tag = Field(invite.tag);
    const TextId text = TEXT_GUILD_INVITES[invite.kind];
    // The text for GUILD_INVITE_GUILD takes the name alone. The others take the tag first and the
    // name second, so the parameters must match the text chosen.
    ShowInChat(CHANNEL_NOTICE, invite.kind == GUILD_INVITE_GUILD
                                   ? TextFormat(text, TEXT_PARAM_STR1, name.c_str(), TEXT_PARAM_END)
                                   : TextFormat(text, TEXT_PARAM_STR1, tag.c_str(), TEXT_PARAM_STR2, name.c_str(),
                                                TEXT_PARAM_END));
}

void OnPartySearch(FrameId, u32, const void* msg, void*) {
    u32 index = 0;
    if (!GmViewRead(msg, &index))
        return;
    // The message holds only an index, and the party client may have no entry for it.
    const PartySearchEntry* entry = PartyCliSearchGet(index);
    if (!entry) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: party search entry %u is unknown: dropped", index);
        return;
    }
    const std::u16string name = Field(entry->name);
    ShowInChat(CHANNEL_NOTICE, TextFormat(TEXT_PARTY_SEARCH, TEXT_PARAM_STR1, name.c_str(), TEXT_PARAM_END));
}

void OnPartyNotice(FrameId, u32, const void* msg, void*) {
    PartyUiResult notice{};
    // Notices go to the channel whose lines OnCommLine picks out, after the same check of the
    // coded text.
    if (GmViewRead(msg, &notice) && CodedOk(notice.text, "a party notice"))
        ShowInChat(CHANNEL_ERROR, notice.text);
}

void OnExamine(FrameId, u32, const void*, void*) {
    // Players who are not game masters cannot switch the mode, and get no line in the chat either.
    if (!MissionCliIsGameMaster())
        return;
    GmViewState& view = GmViewGetState();
    view.flags ^= GM_VIEW_FLAG_EXAMINE;
    // Read after the flag has been flipped, so the line names the new state.
    const wchar* said = (view.flags & GM_VIEW_FLAG_EXAMINE) ? u"Examine mode enabled." : u"Examine mode disabled.";
    ShowInChat(CHANNEL_NOTICE, TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, said, TEXT_PARAM_END));
}

void OnGadgetText(FrameId, u32, const void*, void*) {
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a gadget's agent text has no window here: dropped");
}

// The promotion message a popup's body reads: {kind, the message's words}.
struct HintPopupMsg {
    u32 kind;
    // Borrowed from the message being handled, so a body must not keep this pointer.
    const void* data;
};

// The popup's body until the promotion window is built: its chrome alone.
int HintPopupBodyProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

void OnHintPopup(FrameId view, u32 msgId, const void* msg, void*) {
    if (!view || !msg)
        return;
    // The promotion messages must have consecutive numbers with UI_MSG_PROMOTION_ENDED first: it
    // gives kind 0, the next 1 and the one after 2.
    const u32 kind = msgId - UI_MSG_PROMOTION_ENDED;
    // All kinds share one code, so a new popup replaces the one before, whatever its kind.
    GmViewDestroyChild(view, HINT_POPUP_CODE);
    const GmWindowRow* row = GmViewFindWindow(HINT_POPUP_CODE);
    // A window table row with a procedure wins; without one the popup still appears, with the
    // default body.
    const FrameProc proc = row && row->proc ? row->proc : HintPopupBodyProc;
    const HintPopupMsg popup = {kind, msg};
    // The frame receives the address of this pointer, not of the struct, so a body has to go
    // through two levels. Both are locals and must be read while the frame is being created.
    const HintPopupMsg* param = &popup;
    const FrameId frame =
        FrameCreate(view, kind == 0 ? HINT_POPUP_STYLE_CENTRED : HINT_POPUP_STYLE, HINT_POPUP_CODE, proc,
                    (void*)&param, nullptr);
    FrameSetMouseFlags(frame, HINT_POPUP_MOUSE_FLAGS, 0);
    // Kind 0 goes without UI_HINT_CLOSE, which the other kinds have.
    FrameSubclass(frame, UiCtlHintProc, kind == 0 ? UI_HINT_ALT : UI_HINT_ALT | UI_HINT_CLOSE);
    // The fallback body does nothing about its size, so it is set from here.
    if (proc == HintPopupBodyProc)
        FrameSetSize(frame, {HINT_POPUP_WIDTH, HINT_POPUP_HEIGHT});
    float size[2];
    GmViewGetSize(size);
    // In a view of 1024 by 768 kind 0 is placed at (337, 320) and the other kinds at (25, 570).
    if (kind == 0)
        FrameMove(frame, {(size[0] - HINT_POPUP_WIDTH) / 2, (size[1] - HINT_POPUP_HEIGHT) / 2});
    else
        FrameMove(frame, {HINT_POPUP_LEFT, size[1] - HINT_POPUP_FROM_TOP});
    FrameAnimateOpacity(frame, 0, 1, HINT_POPUP_FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
}

// OnSkillLog and OnHintPopup appear under several messages and work out the case from the message
// number, so a new row for either needs a look at its handler.
const GmViewUiMsgRow TEXT_ROWS[] = {
    {UI_MSG_CHAR_AGENT_DIALOG_TEXT, OnNpcSpeech},
    {UI_MSG_CHAR_SKILL_CANCELED, OnSkillLog},
    {AV_UI_MSG_CHAR_SKILL_DONE, OnSkillLog},
    {UI_MSG_CHAR_AGENT_EVENT_48, OnSkillLog},
    {AV_UI_MSG_CHAR_SKILL_STOPPED, OnSkillLog},
    {AV_UI_MSG_CHAR_SKILL_STARTED, OnSkillLog},
    {UI_MSG_HERO_AI_MODE, OnHeroMode},
    {UI_MSG_COMM_LINE, OnCommLine},
    {UI_MSG_CHAT_FORWARD,
     [](FrameId view, u32, const void* msg, void*) {
         // The message goes on to the chat window as it came, neither read nor checked here.
         if (view)
             GmViewSendToChild(view, GM_WINDOW_CHAT, GM_CHAT_MSG_FORWARDED, msg);
     }},
    {GADGET_UI_AGENT_TEXT, OnGadgetText},
    {UI_MSG_GUILD_INVITE_ADDED, OnGuildInvite},
    {UI_MSG_CHAR_HINT, OnHint},
    {UI_MSG_CHAR_HINT_CLOSE, OnHintClose},
    {PARTY_UI_NOTICE, OnPartyNotice},
    {PARTY_UI_SEARCH_INCOMING, OnPartySearch},
    {UI_MSG_PROMOTION_ENDED, OnHintPopup},
    {UI_MSG_PROMOTION_STARTED, OnHintPopup},
    {UI_MSG_PROMOTION_WARNING, OnHintPopup},
    {UI_MSG_EXAMINE_TOGGLE, OnExamine},
};

}  // namespace

std::span<const GmViewUiMsgRow> GmViewUiMsgTextRows() {
    return TEXT_ROWS;
}

// Shows one error text at a time; GmViewOnTimer later fades it out.
void GmViewShowErrorText(FrameId view, const wchar* codedText) {
    if (!view)
        return;
    // A timer left from an earlier text would fade the new one too soon: an error 1 second after
    // another would stand for only half a second.
    FrameKillTimer(view, ERROR_TIMER);
    GmViewDestroyChild(view, GM_WINDOW_ERROR_TEXT);
    const FrameId text = FrameCreate(view, ERROR_STYLE, GM_WINDOW_ERROR_TEXT, UiCtlTextProc, nullptr, u"TxtError");
    FrameSetLayer(text, ERROR_LAYER);
    FrameSetTextStyle(text, ERROR_TEXT_STYLE);
    // The colour is passed as the pointer's value.
    FrameSendMessage(text, CTLTEXT_MSG_SET_COLOR, (const void*)(unsigned_ptr)ERROR_COLOUR, nullptr);
    CtlTextSetCoded(text, codedText);
    // The timer belongs to the view, not to the text, which is why it has to be killed separately
    // when a text is replaced.
    FrameSetTimer(view, ERROR_TIMER, ERROR_SECONDS);
    FrameApplyForm(view, u"GmView-Popup");
}

// Returns 1 when the timer was the error text's and 0 for any other, or when there is no view.
int GmViewOnTimer(FrameId view, const FrameMsgTimer& timer) {
    if (timer.code != (i32)ERROR_TIMER || !view)
        return 0;
    // Killed at once so that the fade is started only once.
    FrameKillTimer(view, ERROR_TIMER);
    // The text may be gone by now; the timer still counts as handled.
    if (const FrameId text = FrameGetChild(view, GM_WINDOW_ERROR_TEXT))
        FrameAnimateOpacity(text, 1, 0, ERROR_SECONDS, FRAME_FADE_FREE);
    return 1;
}
