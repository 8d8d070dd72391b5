// The guild client's invitations, the own guild's roster with its staged
// updates, and the guild's event history.
#include <cstring>

#include "GuildCliContext.h"
#include "GuildCliMsgHandlers.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"

namespace {

// The slot must hold an invitation, since its kind is read without a test. The count drops first
// because the kind is gone after Release, and the broadcast comes last so that listeners see the
// list already without the entry.
void RemoveInvite(GuildCliContext* context, u32 slot) {
    --context->inviteCounts[context->invites.Get(slot)->kind];
    context->invites.Release(slot);
    GuildCliBroadcast(UI_MSG_GUILD_INVITE_REMOVED, &slot);
}

// Goes through the name-to-slot map instead of scanning the roster, so memberSlots must change
// together with members. Returns null for an unknown name.
GuildCliMember* FindMember(GuildCliContext* context, const wchar* name) {
    const auto it = context->memberSlots.find(name);
    return it == context->memberSlots.end() ? nullptr : context->members.Get(it->second);
}

// Takes a member out of the slots, the name map and both counts together. The pointer must not be
// used after this call.
void RemoveMember(GuildCliContext* context, GuildCliMember* member) {
    // Copied first because the broadcast still needs the number after the member is released.
    const u32 slot = member->slot;
    --context->memberCount;
    --context->rankCounts[member->rank];
    // The map entry is erased while member->name can still be read.
    context->memberSlots.erase(std::u16string(member->name));
    context->members.Release(slot);
    GuildCliBroadcast(UI_MSG_GUILD_MEMBER_REMOVED, &slot);
}

// Ranks index rankCounts, so a rank from the wire has to pass here before it is stored. The record
// only supplies the message id for the log.
bool RankValid(const u32* record, u32 rank) {
    if (rank < GUILD_RANKS)
        return true;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GuildCli: message %u with rank %u dropped (%u or more)",
                     record[0], rank, GUILD_RANKS);
    return false;
}

// The first staged part creates the update and later parts add to the same one, until
// GuildCliOnMemberCommit applies and drops it.
GuildCliPendingUpdate* Pending(GuildCliContext* context) {
    if (!context->pending)
        context->pending = std::make_unique<GuildCliPendingUpdate>();
    return context->pending.get();
}

}  // namespace

//----------------------------------------------------------------------------
void GuildCliInvitesRemoveKind(GuildCliContext* context, u32 kind, bool announce) {
    for (u32 slot = 1; slot < context->invites.slots.size(); ++slot) {
        const GuildCliInvite* invite = context->invites.Get(slot);
        if (!invite || invite->kind != kind)
            continue;
        // The announced path lowers the count one by one through RemoveInvite, while the quiet
        // path only frees the slot.
        if (announce)
            RemoveInvite(context, slot);
        else
            context->invites.Release(slot);
    }
    // Makes up for the quiet releases: with three invitations of this kind the count would
    // otherwise stay at 3.
    if (!announce)
        context->inviteCounts[kind] = 0;
}

// Sends no broadcast, so a caller that wants the interface to know must tell it.
void GuildCliInvitesClear(GuildCliContext* context) {
    context->invites.Clear();
    std::memset(context->inviteCounts, 0, sizeof(context->inviteCounts));
}

// Slots, name map and counts are emptied together, as the lookups and counts rely on their
// agreement. An update staged in context->pending is left alone, and nothing is broadcast.
void GuildCliMembersClear(GuildCliContext* context) {
    context->members.Clear();
    context->memberSlots.clear();
    context->memberCount = 0;
    std::memset(context->rankCounts, 0, sizeof(context->rankCounts));
}

void GuildCliEventsClear(GuildCliContext* context) {
    context->events.clear();
}

const GuildCliInvite* GuildCliGetInvite(u32 slot) {
    return GuildCliGetContext()->invites.Get(slot);
}

// The result points into the invitation itself, so it lasts no longer than that invitation. An
// empty slot gives null.
const u8* GuildCliGetInviteGuildGuid(u32 slot) {
    const GuildCliInvite* invite = GuildCliGetInvite(slot);
    return invite ? invite->guid : nullptr;
}

u32 GuildCliGetInviteCount(u32 kind) {
    ASSERTMSG(kind < GUILD_INVITE_KINDS, "kind < GUILD_INVITE_KINDS");
    return GuildCliGetContext()->inviteCounts[kind];
}

// The cursor is the next slot to look at, and empty slots are skipped. With slots 1 and 3 filled
// in an array of 4, a walk from 0 returns slot 1 and leaves 2, returns slot 3 and leaves 4, then
// returns null.
const GuildCliInvite* GuildCliEnumInvites(u32* cursor) {
    const GuildCliContext* context = GuildCliGetContext();
    for (u32 slot = *cursor; slot < context->invites.slots.size(); ++slot) {
        if (const GuildCliInvite* invite = context->invites.Get(slot)) {
            *cursor = slot + 1;
            return invite;
        }
    }
    *cursor = u32(context->invites.slots.size());
    return nullptr;
}

const GuildCliMember* GuildCliGetMember(u32 slot) {
    return GuildCliGetContext()->members.Get(slot);
}

// Works like GuildCliEnumInvites, in slot order and not by name or rank. Because the cursor
// already stands past the returned member, removing that member does not upset the walk.
const GuildCliMember* GuildCliEnumMembers(u32* cursor) {
    const GuildCliContext* context = GuildCliGetContext();
    for (u32 slot = *cursor; slot < context->members.slots.size(); ++slot) {
        if (const GuildCliMember* member = context->members.Get(slot)) {
            *cursor = slot + 1;
            return member;
        }
    }
    *cursor = u32(context->members.slots.size());
    return nullptr;
}

// Adds up the counts kept for ranks 3, 4 and 5 instead of walking the roster: counts of 4, 2 and 1
// give 7.
u32 GuildCliCountSeniorMembers() {
    const GuildCliContext* context = GuildCliGetContext();
    return context->rankCounts[3] + context->rankCounts[4] + context->rankCounts[5];
}

// Index 0 is the oldest event held. An index past the end gives null, and a given event's index
// falls by one whenever a full history drops its oldest.
const GuildCliEvent* GuildCliGetEvent(u32 index) {
    const GuildCliContext* context = GuildCliGetContext();
    return index < context->events.size() ? context->events[index].get() : nullptr;
}

//----------------------------------------------------------------------------
u32 GuildCliOnInviteAdd(const u32* record, void*) {
    GuildCliContext* context = GuildCliGetContext();
    MsgRecordReader reader(record);
    auto invite = std::make_unique<GuildCliInvite>();
    reader.Bytes(invite->guid, sizeof(invite->guid));
    StrCopy(invite->guildName, reader.Str(GUILD_NAME_CHARS), GUILD_NAME_CHARS);
    StrCopy(invite->tag, reader.Str(6), GUILD_TAG_CHARS);
    StrCopy(invite->inviter, reader.Str(GUILD_CHAR_NAME_CHARS), GUILD_NAME_CHARS);
    invite->valueA = reader.U32();
    invite->valueB = reader.U32();
    invite->kind = reader.U32();
    // The kind indexes inviteCounts, so it is checked before a slot is taken or a count raised. A
    // dropped message leaves the context unchanged, and the unique_ptr frees the invitation.
    if (invite->kind >= GUILD_INVITE_KINDS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GuildCli: message %u with invitation kind %u dropped",
                         record[0], invite->kind);
        return 1;
    }
    invite->received = TimeGetMs();
    invite->slot = context->invites.Take();
    ++context->inviteCounts[invite->kind];
    // The raw pointer is taken before the move below empties the local unique_ptr. The object
    // itself stays where it is, so the payload remains good for the broadcast.
    const GuildCliUiInvite payload = {invite.get()};
    context->invites.slots[invite->slot] = std::move(invite);
    GuildCliBroadcast(UI_MSG_GUILD_INVITE_ADDED, &payload);
    return 1;
}

u32 GuildCliOnInviteRemove(const u32* record, void*) {
    GuildCliContext* context = GuildCliGetContext();
    MsgRecordReader reader(record);
    u8 guid[GUILD_GUID_BYTES];
    reader.Bytes(guid, sizeof(guid));
    const u32 kind = reader.U32();
    for (u32 slot = 1; slot < context->invites.slots.size(); ++slot) {
        const GuildCliInvite* invite = context->invites.Get(slot);
        // Both kind and guid must match, and the loop stops at the first hit. If the same guild
        // has two invitations of one kind, the one in the lowest slot goes.
        if (invite && invite->kind == kind && GuildCliGuidEqual(invite->guid, guid)) {
            RemoveInvite(context, slot);
            break;
        }
    }
    return 1;
}

u32 GuildCliOnMemberAdd(const u32* record, void*) {
    GuildCliContext* context = GuildCliGetContext();
    MsgRecordReader reader(record);
    auto member = std::make_unique<GuildCliMember>();
    StrCopy(member->name, reader.Str(GUILD_CHAR_NAME_CHARS), GUILD_CHAR_NAME_CHARS);
    StrCopy(member->charName, reader.Str(GUILD_CHAR_NAME_CHARS), GUILD_CHAR_NAME_CHARS);
    StrCopy(member->thirdName, reader.Str(GUILD_CHAR_NAME_CHARS), GUILD_CHAR_NAME_CHARS);
    StrCopy(member->note, reader.Str(GUILD_NOTE_CHARS), GUILD_NOTE_CHARS);
    reader.U32();  // not kept
    member->value1 = reader.U32();
    member->value2 = reader.U32();
    member->value3 = reader.U32();
    member->rank = reader.U32();
    // Checked before the roster is touched, so a bad rank cannot remove an existing member of the
    // same name.
    if (!RankValid(record, member->rank))
        return 1;
    // An empty character name falls back to the member's name, so charName is filled whenever name
    // is.
    if (!member->charName[0])
        StrCopy(member->charName, member->name, GUILD_CHAR_NAME_CHARS);
    member->updated = TimeGetMs();
    // A repeated name replaces the old entry. Listeners get a removal and then an addition, and a
    // memberCount of 10 goes to 9 and back to 10.
    if (GuildCliMember* old = FindMember(context, member->name))
        RemoveMember(context, old);
    member->slot = context->members.Take();
    context->memberSlots[member->name] = member->slot;
    ++context->memberCount;
    ++context->rankCounts[member->rank];
    // Points at the name inside the member, which the slot owns from the next line on, so it
    // outlives the move.
    const GuildCliUiMemberName payload = {member->name};
    context->members.slots[member->slot] = std::move(member);
    GuildCliBroadcast(UI_MSG_GUILD_MEMBER_ADDED, &payload);
    return 1;
}

u32 GuildCliOnMemberRemove(const u32* record, void*) {
    GuildCliContext* context = GuildCliGetContext();
    MsgRecordReader reader(record);
    // A name that is not on the roster is ignored without a log entry.
    if (GuildCliMember* member = FindMember(context, reader.Str(GUILD_CHAR_NAME_CHARS)))
        RemoveMember(context, member);
    return 1;
}

u32 GuildCliOnMemberName(const u32* record, void*) {
    // The staged messages name no member: the part waits in the pending update until a commit says
    // whom it is for. A second name before then overwrites the first.
    GuildCliPendingUpdate* pending = Pending(GuildCliGetContext());
    MsgRecordReader reader(record);
    StrCopy(pending->charName, reader.Str(GUILD_CHAR_NAME_CHARS), GUILD_CHAR_NAME_CHARS);
    pending->flags |= GUILDCLI_PENDING_NAME;
    return 1;
}

u32 GuildCliOnMemberNote(const u32* record, void*) {
    GuildCliPendingUpdate* pending = Pending(GuildCliGetContext());
    MsgRecordReader reader(record);
    reader.U32();  // not kept
    StrCopy(pending->note, reader.Str(GUILD_NOTE_CHARS), GUILD_NOTE_CHARS);
    pending->flags |= GUILDCLI_PENDING_NOTE;
    return 1;
}

u32 GuildCliOnMemberValues(const u32* record, void*) {
    GuildCliPendingUpdate* pending = Pending(GuildCliGetContext());
    // Read directly from the record, where word 0 is the message id. value2 has no staged
    // counterpart and keeps what GuildCliOnMemberAdd stored.
    pending->value1 = record[1];
    pending->value3 = record[2];
    pending->flags |= GUILDCLI_PENDING_VALUES;
    return 1;
}

u32 GuildCliOnMemberRank(const u32* record, void*) {
    // Checked before Pending is called, so a bad rank neither creates an update nor sets a flag,
    // and the commit can use the staged rank unchecked.
    if (!RankValid(record, record[1]))
        return 1;
    GuildCliPendingUpdate* pending = Pending(GuildCliGetContext());
    pending->rank = record[1];
    pending->flags |= GUILDCLI_PENDING_RANK;
    return 1;
}

// Applies the staged parts to the named member. Only parts whose flag is set are copied, so the
// other fields keep their values.
u32 GuildCliOnMemberCommit(const u32* record, void*) {
    GuildCliContext* context = GuildCliGetContext();
    MsgRecordReader reader(record);
    GuildCliMember* member = FindMember(context, reader.Str(GUILD_CHAR_NAME_CHARS));
    if (!member)
        return 1;  // the staged parts wait for the next commit
    const GuildCliPendingUpdate* pending = context->pending.get();
    if (!pending) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GuildCli: message %u dropped (nothing staged)", record[0]);
        return 1;
    }
    // Filled before the changes below, so the payload carries the previous updated and value3
    // while the roster already holds the new ones when listeners run.
    const GuildCliUiMemberUpdated payload = {member->name, member->updated, member->value3};
    if (pending->flags & GUILDCLI_PENDING_NAME)
        StrCopy(member->charName, pending->charName, GUILD_CHAR_NAME_CHARS);
    if (pending->flags & GUILDCLI_PENDING_NOTE)
        StrCopy(member->note, pending->note, GUILD_NOTE_CHARS);
    if (pending->flags & GUILDCLI_PENDING_VALUES) {
        member->value1 = pending->value1;
        // The time stamp moves only with the values; a new name, note or rank alone leaves it as
        // it was.
        member->updated = TimeGetMs();
        member->value3 = pending->value3;
    }
    if (pending->flags & GUILDCLI_PENDING_RANK) {
        // Moves the member from one rank count to the other: going from rank 2 to 4 takes one from
        // rankCounts[2] and adds one to rankCounts[4]. An unchanged rank cancels out.
        --context->rankCounts[member->rank];
        member->rank = pending->rank;
        ++context->rankCounts[member->rank];
    }
    GuildCliBroadcast(UI_MSG_GUILD_MEMBER_UPDATED, &payload);
    // Dropping the update clears its flags too, so parts meant for this member cannot reach the
    // next one committed.
    context->pending.reset();
    return 1;
}

u32 GuildCliOnEvent(const u32* record, void*) {
    GuildCliContext* context = GuildCliGetContext();
    MsgRecordReader reader(record);
    auto event = std::make_unique<GuildCliEvent>();
    event->time = reader.U32();
    StrCopy(event->text, reader.Str(GUILD_NOTE_CHARS), GUILD_NOTE_CHARS);
    // Room is made before the new event is added, so the history never grows past the cap. Were
    // the cap 3, events 0, 1, 2 would lose the first, the rest become 0 and 1, and the new one
    // gets 2.
    if (context->events.size() >= GUILDCLI_EVENT_CAP) {
        // The oldest goes; the others keep their index equal to their position.
        context->events.erase(context->events.begin());
        for (u32 i = 0; i < context->events.size(); ++i)
            context->events[i]->index = i;
    }
    // The size before the push is the position the event is about to take.
    event->index = u32(context->events.size());
    // Growing the vector moves the owning pointers and not the events, so this address still holds
    // after push_back.
    const GuildCliUiEvent payload = {event.get()};
    context->events.push_back(std::move(event));
    GuildCliBroadcast(UI_MSG_GUILD_EVENT, &payload);
    return 1;
}
