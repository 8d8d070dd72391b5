// Coded texts, chat lines, hints, NPC dialogs, the accumulated word lists and
// the notes the game server sends to the character client.
#include <cstring>

#include "CharCliContext.h"
#include "CharCliPlayer.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Char/Char.h"
#include "Ov/Cinematic/CinematicCli.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Download/Download.h"
#include "Ov/Friend/Friend.h"
#include "Ov/Mission/MissionClock.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/AgentView/Api/AgentView.h"

namespace {

constexpr u32 TEXT_CHAT_SUFFIX_SLOT6 = 10;
constexpr u32 TEXT_CHAT_SUFFIX = 11;
constexpr u32 APPEARANCE_SLOT_CHAT = 6;

// The word list that the skill offers hand out besides list 0; it lives with
// the module, not the context, as the offers empty it.
TGrowArray<u32>& ScratchList() {
    // Each thread has a list of its own, so words appended on one thread are not seen by an offer
    // handled on another.
    static thread_local TGrowArray<u32> s_list(64);
    return s_list;
}

// Joins a fragment onto the text so far, over the earlier terminator.
void AppendFragment(TGrowArray<wchar>* buffer, const wchar* fragment) {
    // A null fragment counts as empty text: it adds no characters but still leaves the buffer
    // terminated.
    if (!fragment)
        fragment = u"";
    // Count includes the terminator, so joining starts on top of it: "ab" has Count 3, "cd" is
    // written from index 2, and the new Count is 5.
    const u32 at = buffer->Count() ? buffer->Count() - 1 : 0;
    const u32 chars = StrLen(fragment) + 1;
    buffer->SetCount(at + chars);
    for (u32 i = 0; i < chars; ++i)
        (*buffer)[at + i] = fragment[i];
}

const wchar* PendingText(TGrowArray<wchar>* buffer) {
    // An unfilled buffer and one that holds just a terminator both read as null. The result points
    // into the buffer, so it is good only until the buffer changes.
    return buffer->Count() && (*buffer)[0] ? buffer->Ptr() : nullptr;
}

enum ChatIgnore { CHAT_NAME_NONE, CHAT_NAME_BY_PLAYER, CHAT_NAME_GIVEN };

// The pending coded text ready for display, or null with the text emptied when
// it is malformed or its sender ignored; *show tells which.
CodedString TakeChatText(const char* receiver, ChatIgnore ignore, u32 player, const wchar* name, bool validateEmpty,
                         bool* show) {
    // A null result can mean refused or merely empty, which is why callers test *show. When the
    // text is accepted it stays in the buffer, and each caller clears it after its broadcast;
    // otherwise the next line would be joined onto it.
    CharCliContext* context = CharCliGetContext();
    const wchar* pending = PendingText(&context->pendingCodedText);
    *show = false;
    // Without validateEmpty, an empty text skips validation and is passed on as null with *show
    // set.
    if ((pending || validateEmpty) && !TextValidateCoded(pending ? pending : u"")) {
        LogMsgA(LOG_ERROR, "Invalid coded string received from server");
        context->pendingCodedText.Clear();
        return nullptr;
    }
    if (ignore == CHAT_NAME_BY_PLAYER) {
        // A bare player number has the class base bits clear, so a value with any of them set is
        // refused before the table lookup.
        if (player & CHAR_CLASS_BASE_MASK) {
            LogMsgA(LOG_ERROR, "%s: player %u is not a player number; dropped", receiver, player);
            context->pendingCodedText.Clear();
            return nullptr;
        }
        // For an unknown player the name stays as the caller passed it, which is null, so the
        // ignore list is not consulted and the text is shown.
        if (const PlayerRecord* record = CharCliDirectFind(&context->playerRecords, player))
            name = record->rawName;
    }
    if (ignore != CHAT_NAME_NONE && name && *name && FriendIsIgnored(name)) {
        context->pendingCodedText.Clear();
        return nullptr;
    }
    *show = true;
    if (!pending)
        return nullptr;
    return TextResolveParams(pending, TEXT_PARAM_PLAYER1, TEXT_PARAM_PLAYER3, CharCliPlayerGetName);
}

void BroadcastIntLists(u32 msgId, u32 value, TGrowArray<u32>* first, TGrowArray<u32>* second) {
    // The message holds pointers into both lists, so they may be cleared only after the broadcast
    // has returned.
    CharIntListPairMsg msg{value, {first->Count(), second->Count()}, {first->Ptr(), second->Ptr()}};
    FrameBroadcastMessage(msgId, &msg, nullptr);
}

}  // namespace

// --- Coded texts and chat lines ---

void CharCliOnCodedTextAppend(const wchar* fragment) {
    // A text can arrive in several pieces, which gather here until one of the chat receivers below
    // consumes them.
    AppendFragment(&CharCliGetContext()->pendingCodedText, fragment);
}

void CharCliOnPlayerChat(u32 player, u32 channel) {
    bool show;
    CodedString text = TakeChatText("CharCliOnPlayerChat", CHAT_NAME_BY_PLAYER, player, nullptr, false, &show);
    if (!show)
        return;
    CharCliContext* context = CharCliGetContext();
    // Player 0 falls back to the controlled player when the suffix is chosen. Without that player
    // or its record, the text goes out with no suffix.
    const u32 owner = player ? player : context->controlledPlayer;
    if (const PlayerRecord* record = owner ? CharCliDirectFind(&context->playerRecords, owner) : nullptr) {
        // The suffix depends on whether appearance slot 6, unpacked from the record's data[3],
        // holds anything.
        const bool slot6 = CharDataAppearanceUnpack(APPEARANCE_SLOT_CHAT, record->data[3]) != 0;
        text = TextAppendId(text, slot6 ? TEXT_CHAT_SUFFIX_SLOT6 : TEXT_CHAT_SUFFIX);
    }
    CharPlayerChatMsg msg{channel, text, 0};
    FrameBroadcastMessage(UI_MSG_COMM_LINE, &msg, nullptr);
    context->pendingCodedText.Clear();
}

void CharCliOnAgentChat(u32 agent, const wchar* sender, u32 value) {
    bool show;
    // CHAT_NAME_NONE bypasses the ignore list, so the sender string has no influence on whether
    // the line is shown.
    CodedString text = TakeChatText("CharCliOnAgentChat", CHAT_NAME_NONE, 0, nullptr, false, &show);
    if (!show)
        return;
    CharAgentChatMsg msg{value, text, sender, agent, 0};
    FrameBroadcastMessage(UI_MSG_CHAR_AGENT_CHAT, &msg, nullptr);
    CharCliGetContext()->pendingCodedText.Clear();
}

void CharCliOnNamedChat(const wchar* name, const wchar* tag, u32 value) {
    bool show;
    // The name comes with the call, so the ignore test needs no player record. Validation is asked
    // for even when no text is pending, unlike in the other chat receivers.
    CodedString text = TakeChatText("CharCliOnNamedChat", CHAT_NAME_GIVEN, 0, name, true, &show);
    if (!show)
        return;
    CharNamedChatMsg msg{value, text, name, tag};
    FrameBroadcastMessage(UI_MSG_CHAR_NAMED_CHAT, &msg, nullptr);
    CharCliGetContext()->pendingCodedText.Clear();
}

void CharCliOnPlayerChatAlt(u32 player, u32 channel) {
    bool show;
    CodedString text = TakeChatText("CharCliOnPlayerChatAlt", CHAT_NAME_BY_PLAYER, player, nullptr, false, &show);
    if (!show)
        return;
    // No suffix is added here, and the player number goes along in the field that
    // CharCliOnPlayerChat fills with 0.
    CharPlayerChatMsg msg{channel, text, player};
    FrameBroadcastMessage(UI_MSG_CHAR_PLAYER_CHAT_ALT, &msg, nullptr);
    CharCliGetContext()->pendingCodedText.Clear();
}

// --- Texts shown as they come ---

void CharCliOnViewText(const wchar* text) {
    FrameBroadcastMessage(UI_MSG_CHAR_VIEW_TEXT, text, nullptr);
}

void CharCliOnTimedMessage(const wchar* sender, const wchar* text, u32 style, u32 value) {
    // Empty strings become null, so listeners have a single form of "no text" to test for.
    CharTimedMessageMsg msg{sender && *sender ? sender : nullptr, text && *text ? text : nullptr, style, -1.0f,
                            value};
    FrameBroadcastMessage(MISSION_UI_SCREEN_MESSAGE, &msg, nullptr);
}

void CharCliOnHint(u32 hintId, const wchar* text1, const wchar* text2, const wchar* text3, u32 value1, u32 value2,
                   u32 value3, u32 value4, u32 value5) {
    // This bit is reserved for the client, and refusing it keeps ids sent by the server apart from
    // the client's own.
    if (hintId & UiMsgHint::HINT_ID_BIT_CLIENT) {
        LogMsgA(LOG_ERROR, "CharCliOnHint: hint 0x%08X carries the client's bit; dropped", hintId);
        return;
    }
    // Seconds on the wire; the hint shows half a second longer.
    UiMsgHint msg{hintId, {text1, text2, text3}, {value2, value3, value4}, value1 * 1000 + 500, value5};
    // value1 is the time, so 3 goes out as 3500 ms, while value2 to value4 fill the list placed
    // before it.
    FrameBroadcastMessage(UI_MSG_CHAR_HINT, &msg, nullptr);
}

void CharCliOnHintClose(u32 hintId) {
    const u32 msg[1] = {hintId};
    FrameBroadcastMessage(UI_MSG_CHAR_HINT_CLOSE, msg, nullptr);
}

// --- NPC dialogs ---

void CharCliOnDialogTextAppend(const wchar* fragment) {
    // Dialog text has a buffer separate from chat, so the pieces of the two can arrive interleaved
    // without mixing.
    AppendFragment(&CharCliGetContext()->pendingDialogText, fragment);
}

void CharCliOnDialogOpen(u32 agent) {
    // The controlled character is turned to the agent before the dialog is announced.
    CharCliControlledFace(agent);
    CharCliContext* context = CharCliGetContext();
    // The text must have been gathered beforehand; without it the dialog opens with a null text.
    // The message points into the buffer, hence the clearing after the broadcast.
    CharDialogOpenMsg msg{1, agent, PendingText(&context->pendingDialogText)};
    FrameBroadcastMessage(UI_MSG_CHAR_DIALOG_OPEN, &msg, nullptr);
    context->pendingDialogText.Clear();
}

void CharCliOnNpcDialog(u32 kind, const wchar* text, u32 value1, u32 value2) {
    // Goes through CharCliPostDialogOption so that options built elsewhere reach listeners by the
    // same broadcast.
    CharCliPostDialogOption({kind, text, value1, value2});
}

void CharCliPostDialogOption(const CharNpcDialogMsg& option) {
    FrameBroadcastMessage(UI_MSG_CHAR_NPC_DIALOG, &option, nullptr);
}

// --- Accumulated word lists ---

void CharCliOnIntListAppend(u32 count, const u32* words) {
    // Words pile up in three lists: this one, accumIntList[1] and ScratchList. An offer sends the
    // lists it uses and empties them, so words left without an offer become part of the next one.
    CharCliGetContext()->accumIntList[0].Append(words, count);
}

void CharCliOnIntListAppend2(u32 count, const u32* words) {
    ScratchList().Append(words, count);
}

void CharCliOnIntListAppendSel(u32 flag, u32 count, const u32* words) {
    // Any non-zero flag selects list 1, which is sent by the pair offer; flag 0 adds to the same
    // list as CharCliOnIntListAppend.
    CharCliGetContext()->accumIntList[flag ? 1 : 0].Append(words, count);
}

void CharCliOnIntListOffer(u32 value) {
    TGrowArray<u32>& list = CharCliGetContext()->accumIntList[0];
    CharIntListMsg msg{value, list.Count(), list.Ptr()};
    FrameBroadcastMessage(UI_MSG_CHAR_INT_LIST_OFFER, &msg, nullptr);
    list.Clear();
}

void CharCliOnIntListPairOffer(u32 value) {
    CharCliContext* context = CharCliGetContext();
    TGrowArray<u32>* lists = context->accumIntList;
    // The two lists go out as a pair and must have equal counts; two empty lists pass as well.
    if (lists[0].Count() != lists[1].Count()) {
        // The lists stay as they are: a later offer may still even them up.
        LogMsgA(LOG_ERROR, "CharCliOnIntListPairOffer: lists of %u and %u words; dropped", lists[0].Count(),
                lists[1].Count());
        return;
    }
    BroadcastIntLists(UI_MSG_CHAR_INT_LIST_PAIR_OFFER, value, &lists[0], &lists[1]);
    lists[0].Clear();
    lists[1].Clear();
}

void CharCliOnSkillListOffer() {
    TGrowArray<u32>& list = CharCliGetContext()->accumIntList[0];
    // The scratch list comes first here and list 0 second, the reverse of CharCliOnSkillOffer.
    // Listeners tell the lists apart by position, so the order matters.
    BroadcastIntLists(UI_MSG_CHAR_SKILL_LIST_OFFER, 0, &ScratchList(), &list);
    ScratchList().Clear();
    list.Clear();
}

void CharCliOnSkillOffer(u32 value) {
    TGrowArray<u32>& list = CharCliGetContext()->accumIntList[0];
    // List 0 comes first here, and the caller's value goes along where the list offer sends 0.
    BroadcastIntLists(UI_MSG_CHAR_SKILL_OFFER, value, &list, &ScratchList());
    ScratchList().Clear();
    list.Clear();
}

// --- Notes ---

void CharCliOnNoteListAdd(const wchar* text, u32 value) {
    // The pointer starts as null because CharCliStrReplace takes the place of whatever text is
    // already there.
    Note note{value, nullptr};
    CharCliStrReplace(&note.text, text);
    CharCliGetContext()->noteList.Add(note);
    // Listeners receive an empty string instead of null when the note has no text.
    CharNoteMsg msg{note.text ? note.text : u"", value};
    FrameBroadcastMessage(UI_MSG_CHAR_NOTE_ADD, &msg, nullptr);
}

void CharCliOnNoteListClear() {
    // NoteFree is handed over so that the entries' texts are released along with the list.
    CharCliTableFree(&CharCliGetContext()->noteList, NoteFree);
    FrameBroadcastMessage(UI_MSG_CHAR_NOTE_CLEAR, nullptr, nullptr);
}

// --- Texts and values shown as they come ---

void CharCliOnAgentDialogText(u32 agent, const wchar* name, u32 style, const wchar* text) {
    CharAgentDialogTextMsg msg{agent, name, text, 0, style};
    FrameBroadcastMessage(UI_MSG_CHAR_AGENT_DIALOG_TEXT, &msg, nullptr);
}

void CharCliOnAgentSpeech(u32 agent, const wchar* text) {
    CharAgentTextMsg msg{agent, text};
    FrameBroadcastMessage(UI_MSG_CHAR_AGENT_SPEECH, &msg, nullptr);
}

void CharCliOnNamedValue(const wchar* text, u32 value) {
    CharValueTextMsg msg{value, text};
    FrameBroadcastMessage(UI_MSG_CHAR_NAMED_VALUE, &msg, nullptr);
}

void CharCliOnCinematicPair(float f1, float f2) {
    const float msg[2] = {f1, f2};
    FrameBroadcastMessage(CIN_UI_SCREEN_SCALE, msg, nullptr);
}

void CharCliOnAgentFloatPair(float f1, float f2, u32 agent) {
    // Of the four words only the first is used here, for the agent; CharCliOnPointFloatPair fills
    // all four with a position.
    CharFloatPairMsg msg{f1, f2, {agent, 0, 0, 0}};
    FrameBroadcastMessage(AV_UI_MSG_CHAR_SHAKE, &msg, nullptr);
}

void CharCliOnPointFloatPair(float f1, float f2, const MapPoint* point, u32 plane) {
    u32 x, y;
    // The words carry the raw bits of the coordinates, since a cast would convert the number
    // instead: a float 1.0 travels as 0x3F800000, not as 1.
    std::memcpy(&x, &point->x, sizeof(x));
    std::memcpy(&y, &point->y, sizeof(y));
    CharFloatPairMsg msg{f1, f2, {x, y, plane, point->extra}};
    FrameBroadcastMessage(UI_MSG_CHAR_CAMERA_JITTER_AT, &msg, nullptr);
}

void CharCliOnSkillOwnedQuery(u32 agent, u32 skill) {
    // Answered from the owned bits alone, the same test that comes first in CharCliSkillIsKnown;
    // the number of copies is not reported.
    const u32 owned = CharCliGetContext()->skillInventory.ownedSkillBits.TestBit(skill) ? 1 : 0;
    const u32 msg[3] = {agent, skill, owned};
    FrameBroadcastMessage(UI_MSG_CHAR_SKILL_OWNED, msg, nullptr);
}

void CharCliOnAgentNotice(u32 agent, u32 kind, u32 flags) {
    switch (kind) {
        case 0: {
            // The two low bits are sent as separate words: flags 2 gives 0 and then 1.
            const u32 msg[3] = {agent, flags & 1, (flags >> 1) & 1};
            FrameBroadcastMessage(UI_MSG_CHAR_AGENT_NOTICE0, msg, nullptr);
            return;
        }
        case 1: {
            const u32 msg[1] = {agent};
            FrameBroadcastMessage(UI_MSG_CHAR_AGENT_NOTICE1, msg, nullptr);
            return;
        }
        case 2: {
            const u32 msg[2] = {agent, flags};
            FrameBroadcastMessage(UI_MSG_CHAR_AGENT_NOTICE2, msg, nullptr);
            return;
        }
        case 3:
        case 4:
        // Kinds 3 to 5 become message ids by offset, so the three ids from
        // UI_MSG_CHAR_AGENT_NOTICE3 on must stay consecutive. The agent and flags are not passed
        // on.
        case 5: FrameBroadcastMessage(UI_MSG_CHAR_AGENT_NOTICE3 + (kind - 3), nullptr, nullptr); return;
        default: return;
    }
}

void CharCliOnNoticeFlag() {
    const u32 msg[2] = {0, 0};
    FrameBroadcastMessage(UI_MSG_PROMOTION_WARNING, msg, nullptr);
}

void CharCliOnFilePreload(u32 fileId) {
    constexpr u32 PRELOAD_FLAGS = 20;
    TGrowArray<u32>& ids = CharCliGetContext()->preloadFileIds;
    // The list is kept in ascending order, so the scan can stop at the first id that is not
    // smaller. With {3, 8}, id 5 stops at index 1 and is inserted there, while id 8 stops at index
    // 1 and is recognised as present.
    u32 at = 0;
    while (at < ids.Count() && ids[at] < fileId)
        ++at;
    if (at < ids.Count() && ids[at] == fileId)
        return;
    ids.Insert(at, fileId);
    // Reached just for ids that were not in the list, so repeated notices do not request the same
    // file again.
    DownloadRequest(1, &fileId, PRELOAD_FLAGS);
}

void CharCliOnProgressValue(u32 n, u32 value) {
    // n counts fifths: 3 goes out as 0.6 and 5 as 1.0.
    CharScreenEffectMsg msg{value, (float)n / 5.0f};
    FrameBroadcastMessage(UI_MSG_CHAR_SCREEN_EFFECT, &msg, nullptr);
}

void CharCliOnCompassList(u32 kind, u32 value, u32 count, const i32* knots) {
    CharCompassListMsg msg{kind, value, count, knots};
    FrameBroadcastMessage(UI_MSG_CHAR_COMPASS_LIST, &msg, nullptr);
}

void CharCliOnCompassPair(u32 value1, u32 value2) {
    const u32 msg[2] = {value1, value2};
    FrameBroadcastMessage(UI_MSG_CHAR_COMPASS_PAIR, msg, nullptr);
}

void CharCliOnRewardNotice(u32 value1, u32 value2, u32 value3, u32 value4, u32 value5) {
    const u32 reward[4] = {4, value3, value5, value4};
    // value3 or value5 must be non-zero for a reward to be attached; value4 alone does not count,
    // and the message then has a null pointer.
    const bool present = value3 || value5;
    // The pointer refers to a local array, so listeners must copy what they want to keep. Just the
    // two low bits of value1 and value2 are passed on, so 6 becomes 2.
    CharRewardNoticeMsg msg{0, present ? 1u : 0u, present ? reward : nullptr, value2 & 3, value1 & 3};
    FrameBroadcastMessage(UI_MSG_CHAR_REWARD_NOTICE, &msg, nullptr);
}

void CharCliOnRewardList(u32 kind, const wchar* text) {
    TGrowArray<RewardRecord>& list = CharCliGetContext()->pendingRewardList;
    // Sends what CharCliOnRewardListAppend has gathered. An empty list must give null here,
    // because there is no first record whose words could be pointed to.
    CharRewardListMsg msg{kind, list.Count(), list.Count() ? list.Ptr()->words : nullptr, text};
    FrameBroadcastMessage(UI_MSG_CHAR_REWARD_LIST, &msg, nullptr);
    list.Clear();
}

void CharCliOnRewardListAppend(const u32 words[4]) {
    // Zeroed first, so anything in the record besides the four copied words has a defined value.
    RewardRecord record{};
    for (u32 i = 0; i < 4; ++i)
        record.words[i] = words[i];
    CharCliGetContext()->pendingRewardList.Add(record);
}

void CharCliOnScoreNotice(u32 value1, u32 value2, u32 value3, const wchar* text1, const wchar* text2) {
    CharScoreNoticeMsg msg{{value1, value2, value3}, {text1, text2}};
    FrameBroadcastMessage(UI_MSG_CHAR_SCORE_NOTICE, &msg, nullptr);
}

void CharCliOnSkillCaptureDone() {
    FrameBroadcastMessage(UI_MSG_CHAR_SKILL_CAPTURE_DONE, nullptr, nullptr);
}

void CharCliOnPartyValue(u32 player, u32 agent) {
    PartyCliSetMemberAgent(player, agent);
}

void CharCliOnControlledPair(u32 agent, u32 other, u32 value) {
    // Agent 0 is refused separately, so it cannot match when the controlled agent is also 0.
    if (!agent || agent != CharCliAgentGetControlled())
        return;
    AvValues values;
    values.words[0] = value;
    // The agent is only the condition; the value is displayed at the other one.
    AvShow(other, AV_SHOW_VALUE_PAIR, values);
}
