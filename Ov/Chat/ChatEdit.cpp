// The chat edit line's state that outlives its window: the sent lines, the
// recent whisper partners, the two fields' unsent texts and the completion
// names.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlStr.h"
#include "ChatEditInt.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Ov/Chat/Chat.h"
#include "Ov/Char/Char.h"
#include "Ov/Friend/Friend.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Party/PartyCli.h"

namespace {

// The coded text each completion name is offered as.
constexpr TextId CHAT_EDIT_NAME_TEXT = 8;
// Below the friend list's own handler, so a rebuild sees the list after the
// event changed it.
constexpr i32 CHAT_EDIT_EVENT_PRIORITY = -1;

constexpr u32 NONE = ~0u;

// Oldest first. The cursor sits before entry s_cursor (s_history.Count() at
// the newest end); the entry before it is the current one.
TGrowArray<wchar*> s_history;
u32 s_cursor = NONE;
u32 s_lastEntry = NONE;

wchar s_whisperNames[CHAT_EDIT_WHISPER_NAMES][CHAT_EDIT_NAME_CHARS];  // most recent first
u32 s_whisperCount;

struct Fragment {
    TGrowArray<wchar> text;  // terminated once set
    u32 hadFocus;
};
Fragment s_fragmentMessage;
Fragment s_fragmentWhisperName;

TGrowArray<wchar> s_nameSet;
bool s_active;
bool s_registered;

bool SameName(const wchar* a, const wchar* b) {
    return !StrCmp(a, b, CHAT_EDIT_NAME_CHARS);
}

void FreeHistory() {
    for (wchar* text : s_history)
        MemFree(text);
    s_history.Clear();
}

void SetFragment(Fragment* fragment, const wchar* text, u32 hadFocus) {
    ASSERTMSG(text, "text");
    const u32 count = StrLen(text) + 1;
    fragment->text.SetCount(count);
    std::memcpy(fragment->text.Ptr(), text, count * sizeof(wchar));
    fragment->hadFocus = hadFocus;
}

void CopyFragment(const Fragment& fragment, TGrowArray<wchar>* text, u32* hadFocus) {
    const u32 count = fragment.text.Count();
    text->SetCount(count);
    std::memcpy(text->Ptr(), fragment.text.Ptr(), count * sizeof(wchar));
    *hadFocus = fragment.hadFocus;
}

void AddName(TGrowArray<wchar>* set, const wchar* name) {
    const CodedString coded = TextFormat(CHAT_EDIT_NAME_TEXT, TEXT_PARAM_STR1, name, TEXT_PARAM_END);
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
    ASSERTMSG(text && *text, "length");
    if (s_cursor != NONE && s_cursor > 0) {
        s_lastEntry = s_cursor - 1;
        if (!StrCmp(s_history[s_lastEntry], text))
            return;
    }
    s_history.Add(StrDup(text));
    if (s_history.Count() > CHAT_EDIT_HISTORY_MAX) {
        MemFree(s_history[0]);
        for (u32 i = 1; i < s_history.Count(); ++i)
            s_history[i - 1] = s_history[i];
        s_history.SetCount(s_history.Count() - 1);
        if (s_cursor != NONE && s_cursor > 0)
            --s_cursor;
    }
    s_lastEntry = s_history.Count() - 1;
}

const wchar* ChatEditHistoryPrev() {
    if (s_cursor == NONE) {
        s_cursor = s_lastEntry != NONE ? s_lastEntry + 1 : s_history.Count();
    } else if (s_cursor > 1) {
        --s_cursor;
    }
    return s_cursor ? s_history[s_cursor - 1] : nullptr;
}

const wchar* ChatEditHistoryNext() {
    if (s_cursor == NONE)
        s_cursor = s_lastEntry != NONE ? s_lastEntry + 1 : s_history.Count();
    if (s_cursor >= s_history.Count())
        return nullptr;
    return s_history[s_cursor++];
}

void ChatEditHistoryResetCursor() {
    s_cursor = NONE;
}

void ChatEditAddWhisperName(const wchar* name) {
    if (!s_active || !name || !*name)
        return;
    wchar cut[CHAT_EDIT_NAME_CHARS];
    StrCopy(cut, name, CHAT_EDIT_NAME_CHARS);
    u32 slot = 0;
    while (slot < s_whisperCount && !SameName(s_whisperNames[slot], cut))
        ++slot;
    if (slot == s_whisperCount) {
        // A new name takes a new entry, or the least recent one's.
        if (s_whisperCount < CHAT_EDIT_WHISPER_NAMES)
            ++s_whisperCount;
        slot = s_whisperCount - 1;
    }
    std::memmove(s_whisperNames[1], s_whisperNames[0], slot * sizeof(s_whisperNames[0]));
    std::memcpy(s_whisperNames[0], cut, sizeof(cut));
    ChatEditRebuildNameSet();
}

const wchar* ChatEditGetLastWhisperName() {
    return s_whisperCount ? s_whisperNames[0] : nullptr;
}

void ChatEditGetMessageFragment(TGrowArray<wchar>* text, u32* hadFocus) {
    ASSERTMSG(text, "text");
    ASSERTMSG(hadFocus, "hadFocus");
    ASSERTMSG(s_fragmentMessage.text.Count(), "s_fragmentMessage.Count()");
    CopyFragment(s_fragmentMessage, text, hadFocus);
}

void ChatEditGetWhisperFragment(TGrowArray<wchar>* text, u32* hadFocus) {
    ASSERTMSG(text, "text");
    ASSERTMSG(hadFocus, "hadFocus");
    ASSERTMSG(s_fragmentWhisperName.text.Count(), "s_fragmentWhisperName.Count()");
    CopyFragment(s_fragmentWhisperName, text, hadFocus);
}

void ChatEditSetMessageFragment(const wchar* text, u32 hadFocus) {
    SetFragment(&s_fragmentMessage, text, hadFocus);
}

void ChatEditSetWhisperFragment(const wchar* text, u32 hadFocus) {
    SetFragment(&s_fragmentWhisperName, text, hadFocus);
}

void ChatEditGetNameSet(TGrowArray<wchar>* out) {
    ASSERTMSG(out, "packedEncodedTextSet");
    out->SetCount(s_nameSet.Count());
    if (s_nameSet.Count())
        std::memcpy(out->Ptr(), s_nameSet.Ptr(), s_nameSet.Bytes());
}

void ChatEditSetActive() {
    s_active = true;
    ChatEditRebuildNameSet();
}

void ChatEditSetInactive() {
    s_active = false;
}

void ChatEditRebuildNameSet() {
    if (!s_active)
        return;
    const wchar* player = MissionCliGetPlayerCharName();
    if (!player)
        player = u"";

    TGrowArray<wchar> set;
    for (u32 i = 0; i < s_whisperCount; ++i) {
        if (!SameName(s_whisperNames[i], player))
            AddName(&set, s_whisperNames[i]);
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

    const bool changed = set.Count() != s_nameSet.Count() ||
                         (set.Count() && std::memcmp(set.Ptr(), s_nameSet.Ptr(), set.Bytes()) != 0);
    s_nameSet = std::move(set);
    if (changed)
        FrameBroadcastMessage(UI_MSG_CHAT_NAME_SET, &s_nameSet, nullptr);
}

void ChatEditReset() {
    FreeHistory();
    s_cursor = NONE;
    s_lastEntry = NONE;
    s_whisperCount = 0;
    s_fragmentMessage.text.Clear();
    s_fragmentMessage.hadFocus = 0;
    s_fragmentWhisperName.text.Clear();
    s_fragmentWhisperName.hadFocus = 0;
    s_nameSet.Clear();
    if (s_registered) {
        EventUnregisterHandler(EVENT_POSTED, OnNetEvent);
        s_registered = false;
    }
}

void ChatEditRegister() {
    if (s_registered)
        return;
    EventRegisterHandler(EVENT_POSTED, OnNetEvent, CHAT_EDIT_EVENT_PRIORITY);
    s_registered = true;
}
