// The friend list's operations for the UI and its handling of the account
// server's friend net events.
#include <cstring>

#include "FriendTable.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

// The chat channel of the server's refusals.
constexpr u32 FRIEND_CHAT_CHANNEL = 7;
// A category word of a server answer outside the server's categories.
constexpr u32 FRIEND_CATEGORY_OTHER = FRIEND_CATEGORIES;

// A local record lives in this table alone: FriendAdd makes it and FriendRemove drops it without
// asking the server. For the other categories those functions only send a request, and
// OnFriendResult changes the table when the answer comes.
bool IsLocal(const FriendRecord* record) {
    return record->category == FRIEND_CATEGORY_LOCAL || record->category == FRIEND_CATEGORY_LOCAL_2;
}

// The type of a request to the server: its categories as they are, any other 3.
u32 ServerType(u32 category) {
    return category <= FRIEND_CATEGORY_IGNORED ? category : 3;
}

// The id must name a live record: one past the slots, or one whose record is gone, trips an
// assertion. Code that may hold an outdated id should look the record up with FriendEnum or a find
// function.
FriendRecord* GetChecked(u32 friendId) {
    FriendTable& table = FriendGetTable();
    ASSERTMSG(friendId < table.Slots(), "friendId < m_array.Count()");
    FriendRecord* record = table.Get(friendId);
    ASSERTMSG(record, "data");
    return record;
}

void BroadcastAdded(const FriendRecord* record) {
    FrameBroadcastMessage(UI_MSG_FRIEND_ADDED, record, nullptr);
}

// Carries only the id, because the callers have already deleted the record by the time they
// broadcast. The message sits on the stack, so its address is good only until the call returns.
void BroadcastRemoved(u32 friendId) {
    FriendRemovedMsg msg{friendId};
    FrameBroadcastMessage(UI_MSG_FRIEND_REMOVED, &msg, nullptr);
}

// The record already holds its new values here, so the caller must save the old category and
// status before changing them. Equal old and new values tell a listener that something else
// changed, such as a name.
void BroadcastChanged(const FriendRecord* record, u32 oldCategory, u32 oldStatus) {
    FriendChangedMsg msg{record, oldCategory, oldStatus};
    FrameBroadcastMessage(UI_MSG_FRIEND_CHANGED, &msg, nullptr);
}

// A name field of a net event, terminated within its field.
struct Name {
    wchar text[FRIEND_NAME_CHARS];
    explicit Name(const wchar (&field)[NET_CHARACTER_NAME_CHARS]) {
        // The copy below takes sizeof(text) bytes from the field, so both sizes must agree or it
        // would read past the field or cut it short.
        static_assert(NET_CHARACTER_NAME_CHARS == FRIEND_NAME_CHARS);
        std::memcpy(text, field, sizeof(text));
        // A field filled to its last character loses that character to the terminator.
        text[FRIEND_NAME_CHARS - 1] = 0;
    }
};

// Applies the server's answer to an add or update request. The friend name is the key: a known
// name is updated or removed, an unknown one is added, and a refusal leaves the table as it was.
void OnFriendResult(const NetFriendEvent& event) {
    FriendTable& table = FriendGetTable();
    const Name friendName(event.friendName);
    const Name characterName(event.characterName);
    if (event.result) {
        CommCliDisplayCodedText(FRIEND_CHAT_CHANNEL, TextFormat(CommGetNoticeTextId(event.result), TEXT_PARAM_STR1,
                                                                friendName.text, TEXT_PARAM_END));
        FrameBroadcastMessage(UI_MSG_FRIEND_REFUSED, nullptr, nullptr);
        return;
    }
    // The name is what the lookup and a new record are keyed by, so an answer without one cannot
    // be matched to anything.
    if (!*friendName.text) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Friend: answer without a friend name, dropped");
        return;
    }
    // Folds every word past the known range into one value, which equals the number of categories
    // and so must never reach SetCategory or the counts.
    const u32 category = event.typeOrState <= FRIEND_CATEGORY_IGNORED ? event.typeOrState : FRIEND_CATEGORY_OTHER;
    if (FriendRecord* record = table.FindByName(friendName.text)) {
        // Saved now because SetCategory overwrites the category, and the listeners need the value
        // from before.
        const u32 oldCategory = record->category;
        const u32 oldStatus = record->status;
        table.SetCharacterName(record, characterName.text);
        // SetGuid asserts that the guid is not zero, so an answer without an id keeps the one the
        // record has.
        if (!FriendGuidIsZero(event.friendId))
            table.SetGuid(record, event.friendId);
        if (category == FRIEND_CATEGORY_NONE) {
            // Remove deletes the record, so the id is taken out first for the broadcast.
            const u32 friendId = record->friendId;
            table.Remove(record);
            BroadcastRemoved(friendId);
            return;
        }
        // An unknown category word still lets the names and guid through; the record just keeps
        // the category it had.
        if (category != FRIEND_CATEGORY_OTHER)
            table.SetCategory(record, category);
        BroadcastChanged(record, oldCategory, oldStatus);
        return;
    }
    // The server says the friend is gone and the table has no such name, so there is nothing to
    // remove or announce.
    if (category == FRIEND_CATEGORY_NONE)
        return;
    if (category == FRIEND_CATEGORY_OTHER) {
        // The table counts five categories only; an entry of no known one
        // would count outside them.
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "Friend: answer with category word %u for an unknown name, dropped", event.typeOrState);
        return;
    }
    // The status stays unknown until a status report for this name reaches OnFriendStatus.
    BroadcastAdded(
        table.Add(category, FRIEND_STATUS_UNKNOWN, event.friendId, friendName.text, characterName.text));
}

void OnRenameResult(const NetFriendRenameEvent& event) {
    FriendTable& table = FriendGetTable();
    const Name name(event.name);
    if (!event.result && *name.text) {
        // The search goes by guid because the event carries the new name, which the table does not
        // know yet.
        if (FriendRecord* record = table.FindByGuid(event.friendId)) {
            table.SetFriendName(record, name.text);
            // Neither category nor status changes in a rename, so the current values also serve as
            // the old ones.
            BroadcastChanged(record, record->category, record->status);
        } else {
            LogMsgThrottledA(LOG_PERF, __FILE__, __LINE__, "Friend: rename result for an id not in the list");
        }
    }
    // Sent for success and failure alike, with the result code, so whoever asked for the rename
    // hears the outcome even when no record changed. The name points into the local copy and ends
    // with this call.
    FriendRenamedMsg msg{name.text, event.result};
    FrameBroadcastMessage(UI_MSG_FRIEND_RENAMED, &msg, nullptr);
}

void OnFriendWord(const NetFriendStatusEvent& event) {
    const Name friendName(event.name);
    FriendRecord* record = FriendGetTable().FindByName(friendName.text);
    if (!record) {
        LogMsgThrottledA(LOG_PERF, __FILE__, __LINE__, "Friend: word report for a name not in the list, dropped");
        return;
    }
    // Stored as received, with no range check. FriendSetCategory zeroes the same field when a
    // friend is moved to the ignored category.
    record->extra = event.word;
    BroadcastChanged(record, record->category, record->status);
}

void OnFriendStatus(const NetFriendInfoEvent& event) {
    FriendTable& table = FriendGetTable();
    const Name friendName(event.name);
    const Name characterName(event.name2);
    FriendRecord* record = table.FindByName(friendName.text);
    if (!record) {
        LogMsgThrottledA(LOG_PERF, __FILE__, __LINE__, "Friend: status report for a name not in the list, dropped");
        return;
    }
    // The category is not touched here; it is saved only to fill the message, while the old status
    // lets listeners see a change such as offline to online.
    const u32 oldCategory = record->category;
    const u32 oldStatus = record->status;
    // A word outside the known statuses becomes unknown, so readers of the record can rely on a
    // value below FRIEND_STATUSES or the unknown one.
    record->status = event.word < FRIEND_STATUSES ? event.word : FRIEND_STATUS_UNKNOWN;
    table.SetCharacterName(record, characterName.text);
    if (!FriendGuidIsZero(event.id))
        table.SetGuid(record, event.id);
    BroadcastChanged(record, oldCategory, oldStatus);
}

// Other handlers see the events too (the chat's name list follows them).
void FriendOnNetEvent(const EventInfo* info, const void* data) {
    EventPostHeader header;
    if (!EventPostedHeader(info, data, &header))
        return;
    switch (header.type) {
        case NET_EVENT_FRIEND: {
            NetFriendEvent event;
            if (EventPostedPayload(info, data, header, &event, sizeof(event), "Friend"))
                OnFriendResult(event);
            break;
        }
        case NET_EVENT_FRIEND_RENAME: {
            NetFriendRenameEvent event;
            if (EventPostedPayload(info, data, header, &event, sizeof(event), "Friend"))
                OnRenameResult(event);
            break;
        }
        case NET_EVENT_FRIEND_STATUS: {
            NetFriendStatusEvent event;
            if (EventPostedPayload(info, data, header, &event, sizeof(event), "Friend"))
                OnFriendWord(event);
            break;
        }
        case NET_EVENT_FRIEND_INFO: {
            NetFriendInfoEvent event;
            if (EventPostedPayload(info, data, header, &event, sizeof(event), "Friend"))
                OnFriendStatus(event);
            break;
        }
        default:
            break;
    }
}

}  // namespace

// The table is emptied before the handler is registered, so the first event meets an empty list
// and an unknown own status.
void FriendInit() {
    FriendClear();
    EventRegisterHandler(EVENT_POSTED, FriendOnNetEvent, 0);
}

// The offline status goes out first. The handler is then taken off before the table is emptied, so
// no later event can add a record again; the table's destructor asserts that none is left.
void FriendShutdown() {
    FriendSetMyStatus(FRIEND_STATUS_OFFLINE);
    EventUnregisterHandler(EVENT_POSTED, FriendOnNetEvent);
    FriendGetTable().RemoveAll();
}

// Drops the records without a removal broadcast for each, so a UI that shows the list has to
// refresh by other means. Nothing is sent to the server either.
void FriendClear() {
    FriendTable& table = FriendGetTable();
    table.RemoveAll();
    table.myStatus = FRIEND_STATUS_UNKNOWN;
}

// Returns a record only for the local categories. For the others the result is null even when the
// request went out, and the record appears later with the added broadcast.
const FriendRecord* FriendAdd(const wchar* characterName, const wchar* friendName, u32 category) {
    ASSERTMSG(characterName && *characterName, "characterName && *characterName");
    ASSERTMSG(friendName && *friendName, "friendName && *friendName");
    if (category != FRIEND_CATEGORY_LOCAL && category != FRIEND_CATEGORY_LOCAL_2) {
        NetGameClientFriendAdd(ServerType(category), characterName, friendName);
        return nullptr;
    }
    FriendTable& table = FriendGetTable();
    // A known friend name is returned as it stands, whatever its category, with no broadcast.
    // Without this check Add would delete the existing record and make a new one under the same
    // name.
    if (FriendRecord* existing = table.FindByName(friendName))
        return existing;
    // A local entry has no server id, so its guid stays zero and it cannot be found by guid.
    FriendRecord* record = table.Add(category, FRIEND_STATUS_ONLINE, nullptr, friendName, characterName);
    BroadcastAdded(record);
    return record;
}

void FriendRemove(u32 friendId) {
    FriendRecord* record = GetChecked(friendId);
    if (IsLocal(record)) {
        FriendGetTable().Remove(record);
        BroadcastRemoved(friendId);
        return;
    }
    NetGameClientFriendUpdate(record->guid, record->friendName, FRIEND_CATEGORY_NONE);
}

void FriendSetCategory(u32 friendId, u32 category) {
    ASSERTMSG(category < FRIEND_CATEGORIES, "category < FRIEND_CATEGORIES");
    FriendRecord* record = GetChecked(friendId);
    // Takes effect at once, whereas the category itself changes only with the server's answer.
    if (category == FRIEND_CATEGORY_IGNORED)
        record->extra = 0;
    if (IsLocal(record)) {
        // The server does not know a local entry, so it is added there instead of updated. The
        // request comes before Remove because the names it passes live in the record that Remove
        // deletes.
        NetGameClientFriendAdd(ServerType(category), record->characterName, record->friendName);
        FriendGetTable().Remove(record);
        BroadcastRemoved(friendId);
        return;
    }
    NetGameClientFriendUpdate(record->guid, record->friendName, ServerType(category));
}

// Does nothing for categories other than friend and ignored. The name in the table changes only
// once OnRenameResult reports success.
void FriendRename(u32 friendId, const wchar* newName) {
    const FriendRecord* record = GetChecked(friendId);
    if (record->category == FRIEND_CATEGORY_FRIEND || record->category == FRIEND_CATEGORY_IGNORED)
        NetGameClientFriendRename(record->guid, newName);
}

void FriendSetMyStatus(u32 status) {
    ASSERTMSG(status < FRIEND_STATUSES, "status < FRIEND_STATUSES");
    FriendGetTable().myStatus = status;
    NetGameClientSetPlayerStatus(status);
}

u32 FriendGetMyStatus() {
    return FriendGetTable().myStatus;
}

const FriendRecord* FriendGet(u32 friendId) {
    return GetChecked(friendId);
}

// Start with a cursor of 0 and call until null. With records at ids 2 and 5, the first call
// returns 2 and leaves 3, the second returns 5 and leaves 6, and the third returns null. The
// cursor is an id and not a pointer, so removing the returned record between calls does no harm.
const FriendRecord* FriendEnum(u32* cursor) {
    const FriendTable& table = FriendGetTable();
    for (u32 id = *cursor; id < table.Slots(); ++id) {
        if (const FriendRecord* record = table.Get(id)) {
            *cursor = id + 1;
            return record;
        }
    }
    *cursor = table.Slots();
    return nullptr;
}

const FriendRecord* FriendFindByName(const wchar* friendName) {
    return FriendGetTable().FindByName(friendName);
}

// Several records may share a character name; this gives whichever the hash finds first. To ask
// about a category, use a check over all of them, as FriendIsIgnored does.
const FriendRecord* FriendFindByCharacterName(const wchar* characterName) {
    return FriendGetTable().FindByCharacterName(characterName);
}

// A zero guid finds nothing, since such records are never entered in the guid hash.
const FriendRecord* FriendFindByGuid(const u8* guid) {
    return FriendGetTable().FindByGuid(guid);
}

u32 FriendGetCategoryCount(u32 category) {
    ASSERTMSG(category < FRIEND_CATEGORIES, "category < FRIEND_CATEGORIES");
    return FriendGetTable().CategoryCount(category);
}

// Looks at every record with the name, so an ignored entry is found even if another record with
// the same character name has a different category.
bool FriendIsIgnored(const wchar* characterName) {
    return FriendGetTable().HasCharacterName(characterName, FRIEND_CATEGORY_IGNORED);
}
