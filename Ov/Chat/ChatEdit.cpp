// The chat edit line's state that outlives its window: the sent lines, the
// recent whisper partners, the two fields' unsent texts and the completion
// names.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlStr.h"
#include "ChatEditInt.h"
#include "ChatState.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Ov/Chat/Chat.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Friend/Friend.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Party/PartyCli.h"

namespace {

// The coded text each completion name is offered as.
// Below the friend list's own handler, so a rebuild sees the list after the
// event changed it.
constexpr i32 CHAT_EDIT_EVENT_PRIORITY = -1;

// In cursor this means that no walk through the history is under way, in lastEntry that no line
// was sent since the reset. Otherwise lastEntry is the index of the line sent last, and cursor is
// one more than the index of the entry shown last.
constexpr u32 NONE = CHAT_EDIT_NONE;

ChatEditState& Edit() {
    return IChatState().edit;
}

bool SameName(const wchar* a, const wchar* b) {
    return !StrCmp(a, b, CHAT_EDIT_NAME_CHARS);
}

void FreeHistory() {
    // The entries are StrDup copies owned by the history, so they are freed before the array lets
    // go of the pointers.
    for (wchar* text : Edit().history)
        MemFree(text);
    Edit().history.Clear();
}

void SetFragment(ChatEditFragment* fragment, const wchar* text, u32 hadFocus) {
    ASSERTMSG(text, "text");
    // The terminator is counted, so even an empty text is stored with a count of 1.
    const u32 count = StrLen(text) + 1;
    fragment->text.SetCount(count);
    std::memcpy(fragment->text.Ptr(), text, count * sizeof(wchar));
    fragment->hadFocus = hadFocus;
}

void CopyFragment(const ChatEditFragment& fragment, TGrowArray<wchar>* text, u32* hadFocus) {
    const u32 count = fragment.text.Count();
    text->SetCount(count);
    std::memcpy(text->Ptr(), fragment.text.Ptr(), count * sizeof(wchar));
    *hadFocus = fragment.hadFocus;
}

// Wraps the plain name as a coded literal and appends it with its terminator, so that the set is
// one run of texts that can be copied and compared as bytes.
void AddName(TGrowArray<wchar>* set, const wchar* name) {
    const CodedString coded = TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, name, TEXT_PARAM_END);
    set->Append(coded, StrLen(coded) + 1);
}

void AddPartyNames(TGrowArray<wchar>* set) {
    const u32 playerId = MissionCliGetPlayerId();
    const u32 count = PartyCliGetPlayerCount(PARTY_OWN);
    for (u32 n = 0; n < count; ++n) {
        const PartyPlayer* player = PartyCliGetPlayer(PARTY_OWN, n);
        if (!player || !(player->flags & PARTY_PLAYER_PRESENT) || player->playerId == playerId)
            continue;
        const wchar* name = CharCliPlayerGetName(player->playerId);
        if (!name)
            continue;
        wchar stripped[CHAT_EDIT_NAME_CHARS];
        ChatNameStripSuffix(stripped, name, CHAT_EDIT_NAME_CHARS);
        AddName(set, stripped);
    }
}

void OnNetEvent(const EventInfo* info, const void* data) {
    EventPostHeader header;
    if (!EventPostedHeader(info, data, &header))
        return;
    if (header.type == NET_EVENT_FRIEND || header.type == NET_EVENT_FRIEND_INFO)
        ChatEditRebuildNameSet();
}

}  // namespace

void ChatEditHistoryAdd(const wchar* text) {
    ChatEditState& edit = Edit();
    ASSERTMSG(text && *text, "length");
    // The text may be one recalled from the history. Sent unchanged, it is not stored twice;
    // lastEntry moves to it instead. After B of A, B, C is sent again and the cursor is reset,
    // Prev gives B, or Next gives C.
    if (edit.cursor != NONE && edit.cursor > 0) {
        edit.lastEntry = edit.cursor - 1;
        if (!StrCmp(edit.history[edit.lastEntry], text))
            return;
    }
    edit.history.Add(StrDup(text));
    if (edit.history.Count() > CHAT_EDIT_HISTORY_MAX) {
        MemFree(edit.history[0]);
        for (u32 i = 1; i < edit.history.Count(); ++i)
            edit.history[i - 1] = edit.history[i];
        edit.history.SetCount(edit.history.Count() - 1);
        // The entries moved down by one, so the cursor follows to stay on the same text.
        if (edit.cursor != NONE && edit.cursor > 0)
            --edit.cursor;
    }
    edit.lastEntry = edit.history.Count() - 1;
}

// With A, B, C sent and the cursor reset, the calls give C (cursor 3), B (2), A (1) and then A
// again, since stepping back stops at 1. An empty history gives cursor 0 and null.
const wchar* ChatEditHistoryPrev() {
    ChatEditState& edit = Edit();
    if (edit.cursor == NONE) {
        edit.cursor = edit.lastEntry != NONE ? edit.lastEntry + 1 : edit.history.Count();
    } else if (edit.cursor > 1) {
        --edit.cursor;
    }
    return edit.cursor ? edit.history[edit.cursor - 1] : nullptr;
}

// Returns the entry at the cursor and then moves past it: after Prev gave B of A, B, C (cursor 2),
// this gives C and leaves the cursor at 3, where the next call returns null.
const wchar* ChatEditHistoryNext() {
    ChatEditState& edit = Edit();
    if (edit.cursor == NONE)
        edit.cursor = edit.lastEntry != NONE ? edit.lastEntry + 1 : edit.history.Count();
    if (edit.cursor >= edit.history.Count())
        return nullptr;
    return edit.history[edit.cursor++];
}

void ChatEditHistoryResetCursor() {
    Edit().cursor = NONE;
}

void ChatEditAddWhisperName(const wchar* name) {
    ChatEditState& edit = Edit();
    if (!edit.active || !name || !*name)
        return;
    wchar cut[CHAT_EDIT_NAME_CHARS];
    StrCopy(cut, name, CHAT_EDIT_NAME_CHARS);
    u32 slot = 0;
    while (slot < edit.whisperCount && !SameName(edit.whisperNames[slot], cut))
        ++slot;
    if (slot == edit.whisperCount) {
        // A new name takes a new entry, or the least recent one's.
        if (edit.whisperCount < CHAT_EDIT_WHISPER_NAMES)
            ++edit.whisperCount;
        slot = edit.whisperCount - 1;
    }
    // The entries before slot move down by one and the name goes to the front: C used again in A,
    // B, C has slot 2 and gives C, A, B. A ninth name has slot 7 and so replaces the last entry.
    std::memmove(edit.whisperNames[1], edit.whisperNames[0], slot * sizeof(edit.whisperNames[0]));
    std::memcpy(edit.whisperNames[0], cut, sizeof(cut));
    ChatEditRebuildNameSet();
}

const wchar* ChatEditGetLastWhisperName() {
    // The pointer leads into the list, so its text changes when another name comes to the front.
    return Edit().whisperCount ? Edit().whisperNames[0] : nullptr;
}

void ChatEditGetMessageFragment(TGrowArray<wchar>* text, u32* hadFocus) {
    ASSERTMSG(text, "text");
    ASSERTMSG(hadFocus, "hadFocus");
    // Set has to come before Get: after ChatEditReset the count is 0.
    ASSERTMSG(Edit().fragmentMessage.text.Count(), "s_fragmentMessage.Count()");
    CopyFragment(Edit().fragmentMessage, text, hadFocus);
}

void ChatEditGetWhisperFragment(TGrowArray<wchar>* text, u32* hadFocus) {
    ASSERTMSG(text, "text");
    ASSERTMSG(hadFocus, "hadFocus");
    ASSERTMSG(Edit().fragmentWhisperName.text.Count(), "s_fragmentWhisperName.Count()");
    CopyFragment(Edit().fragmentWhisperName, text, hadFocus);
}

void ChatEditSetMessageFragment(const wchar* text, u32 hadFocus) {
    SetFragment(&Edit().fragmentMessage, text, hadFocus);
}

void ChatEditSetWhisperFragment(const wchar* text, u32 hadFocus) {
    SetFragment(&Edit().fragmentWhisperName, text, hadFocus);
}

void ChatEditGetNameSet(TGrowArray<wchar>* out) {
    ChatEditState& edit = Edit();
    ASSERTMSG(out, "packedEncodedTextSet");
    out->SetCount(edit.nameSet.Count());
    if (edit.nameSet.Count())
        std::memcpy(out->Ptr(), edit.nameSet.Ptr(), edit.nameSet.Bytes());
}

void ChatEditSetActive() {
    // Set first, because the rebuild returns at once while active is false.
    Edit().active = true;
    ChatEditRebuildNameSet();
}

void ChatEditSetInactive() {
    Edit().active = false;
}

// Builds a fresh set from the whisper partners, the party, the friends who are not offline and the
// guild members with a nonzero value3, in that order and without the player. A name found in
// several sources is not merged into one.
void ChatEditRebuildNameSet() {
    ChatEditState& edit = Edit();
    if (!edit.active)
        return;
    const wchar* player = MissionCliGetPlayerCharName();
    if (!player)
        player = u"";

    TGrowArray<wchar> set;
    for (u32 i = 0; i < edit.whisperCount; ++i) {
        if (!SameName(edit.whisperNames[i], player))
            AddName(&set, edit.whisperNames[i]);
    }
    AddPartyNames(&set);
    u32 cursor = 0;
    while (const FriendRecord* record = FriendEnum(&cursor)) {
        if (record->status != FRIEND_STATUS_OFFLINE && !SameName(record->characterName, player))
            AddName(&set, record->characterName);
    }
    cursor = 0;
    while (const GuildCliMember* member = GuildCliEnumMembers(&cursor)) {
        if (member->value3 && !SameName(member->charName, player))
            AddName(&set, member->charName);
    }

    // A change of order counts too, as the packed bytes are compared. This has to be worked out
    // before the move takes the contents of set.
    const bool changed = set.Count() != edit.nameSet.Count() ||
                         (set.Count() && std::memcmp(set.Ptr(), edit.nameSet.Ptr(), set.Bytes()) != 0);
    edit.nameSet = std::move(set);
    if (changed)
        FrameBroadcastMessage(UI_MSG_CHAT_NAME_SET, &edit.nameSet, nullptr);
}

// Leaves active as it is and sends no message about the emptied name set.
void ChatEditReset() {
    ChatEditState& edit = Edit();
    FreeHistory();
    edit.cursor = NONE;
    edit.lastEntry = NONE;
    edit.whisperCount = 0;
    edit.fragmentMessage.text.Clear();
    edit.fragmentMessage.hadFocus = 0;
    edit.fragmentWhisperName.text.Clear();
    edit.fragmentWhisperName.hadFocus = 0;
    edit.nameSet.Clear();
    if (edit.registered) {
        EventUnregisterHandler(EVENT_POSTED, OnNetEvent);
        edit.registered = false;
    }
}

void ChatEditRegister() {
    // The flag allows repeated calls and tells ChatEditReset whether there is a handler to remove.
    if (Edit().registered)
        return;
    EventRegisterHandler(EVENT_POSTED, OnNetEvent, CHAT_EDIT_EVENT_PRIORITY);
    Edit().registered = true;
}
