// The own guild's alliance and the held-location list.
#include <algorithm>
#include <cstring>

#include "GuildCliContext.h"
#include "GuildCliMsgHandlers.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"

namespace {

using EntryList = std::vector<std::unique_ptr<GuildCliAllianceEntry>>;

// Entries are matched by GUID because guild ids are set to 0 on a map change while the GUIDs stay.
// Gives end() when no entry matches, which callers must test before they use it.
EntryList::iterator FindByGuid(GuildCliContext* context, const u8* guid) {
    return std::find_if(context->alliance.begin(), context->alliance.end(),
                        [&](const auto& entry) { return GuildCliGuidEqual(entry->guid, guid); });
}

// Finding by guild id searches the list, then the own entry.
const GuildCliAllianceEntry* FindById(GuildCliContext* context, GuildId guildId) {
    if (!guildId)
        guildId = context->ownId;
    for (const auto& entry : context->alliance) {
        if (entry->guildId == guildId)
            return entry.get();
    }
    return context->ownEntry && context->ownEntry->guildId == guildId ? context->ownEntry.get() : nullptr;
}

void ShowOwnEntry(GuildCliContext* context) {
    if (!context->ownEntry)
        return;
    const GuildCliUiEntry payload = {context->ownEntry.get()};
    GuildCliBroadcast(UI_MSG_GUILD_ALLIANCE_SHOWN, &payload);
}

void RemoveEntry(GuildCliContext* context, EntryList::iterator it) {
    // The entry is moved out of the list before the broadcast, so a listener that enumerates no
    // longer finds it, yet the object lives until the end of this function and its guild id and
    // rank can still be read.
    const std::unique_ptr<GuildCliAllianceEntry> entry = std::move(*it);
    context->alliance.erase(it);
    GuildCliBroadcast(UI_MSG_GUILD_ALLIANCE_GONE, &entry->guildId);
    // GuildCliOnAllianceAdd announced the own entry as gone when a rank 3 entry came in, so the
    // loss of that entry brings the own one back.
    if (entry->allianceRank == 3)
        ShowOwnEntry(context);
}

}  // namespace

void GuildCliAllianceSetOwn(GuildCliContext* context, GuildId guildId) {
    const GuildClient::Guild* guild = GuildCliFindGuild(context, guildId);
    context->ownEntry.reset();
    // GuildCliFindGuild turns id 0 into the own guild, so a found record alone does not prove that
    // an id was given; both are tested. On failure the previous own entry is already gone.
    if (!guildId || !guild)
        return;
    // With rank 3 and value 0 a guild outside an alliance counts as its own leader, which
    // GuildCliGetAllianceLeader relies on when the list is empty.
    context->ownEntry = std::make_unique<GuildCliAllianceEntry>();
    *context->ownEntry = {guildId, 0, 3, {}};
    std::memcpy(context->ownEntry->guid, guild->guid, GUILD_GUID_BYTES);
}

void GuildCliAllianceClear(GuildCliContext* context) {
    context->alliance.clear();
    context->ownEntry.reset();
    GuildCliBroadcast(UI_MSG_GUILD_ALLIANCE_CLEARED, nullptr);
}

// Gives the entries with this GUID their current guild id, which GuildCliAllianceClearIds may have
// set to 0. The list and the own entry are both checked, since the own guild can stand in each.
// The result tells Upsert whether to set GUILD_FLAG_IN_ALLIANCE.
bool GuildCliAllianceRefresh(GuildCliContext* context, const u8* guid, GuildId guildId) {
    bool found = false;
    const auto it = FindByGuid(context, guid);
    if (it != context->alliance.end()) {
        (*it)->guildId = guildId;
        found = true;
    }
    if (context->ownEntry && GuildCliGuidEqual(context->ownEntry->guid, guid)) {
        context->ownEntry->guildId = guildId;
        found = true;
    }
    return found;
}

void GuildCliAllianceClearIds(GuildCliContext* context) {
    if (context->ownEntry)
        context->ownEntry->guildId = 0;
    for (const auto& entry : context->alliance)
        entry->guildId = 0;
}

GuildId GuildCliGetAllianceLeader() {
    const GuildCliContext* context = GuildCliGetContext();
    // Looking at the front is enough to find a leading entry, because GuildCliOnAllianceAdd
    // inserts rank 3 there and appends the other ranks.
    if (!context->alliance.empty() && context->alliance.front()->allianceRank == 3)
        return context->alliance.front()->guildId;
    return context->ownEntry ? context->ownEntry->guildId : 0;
}

u32 GuildCliIsPlayerAllianceLeader() {
    const GuildCliContext* context = GuildCliGetContext();
    // Example: own id 12 with rank 5 and an empty list gives 1, since the own entry 12 leads; once
    // a rank 3 entry for guild 30 is at the front the result is 0.
    return context->ownId && context->ownRank == 5 && GuildCliGetAllianceLeader() == context->ownId ? 1 : 0;
}

u32 GuildCliGetAllianceRank(GuildId guildId) {
    const GuildCliAllianceEntry* entry = FindById(GuildCliGetContext(), guildId);
    return entry ? entry->allianceRank : 0;
}

const u8* GuildCliGetAllianceGuildGuid(GuildId guildId) {
    const GuildCliAllianceEntry* entry = FindById(GuildCliGetContext(), guildId);
    return entry ? entry->guid : nullptr;
}

const GuildCliAllianceEntry* GuildCliEnumAlliance(const GuildCliAllianceEntry* entry) {
    const GuildCliContext* context = GuildCliGetContext();
    if (!entry)
        return context->alliance.empty() ? context->ownEntry.get() : context->alliance.front().get();
    // The own entry is not part of the list, so an enumeration that began with it ends after one
    // step. Writing the bound as i + 1 keeps an empty list from wrapping below zero.
    for (size_t i = 0; i + 1 < context->alliance.size(); ++i) {
        if (context->alliance[i].get() == entry)
            return context->alliance[i + 1].get();
    }
    return nullptr;
}

void GuildCliGetAllianceFaction(u32* faction, u32* points) {
    GuildCliContext* context = GuildCliGetContext();
    *faction = GUILD_FACTION_NONE;
    *points = 0;
    if (context->alliance.empty()) {
        const GuildClient::Guild* own =
            context->ownEntry && context->ownEntry->guildId ? GuildCliFindGuild(context, context->ownEntry->guildId)
                                                            : nullptr;
        if (own) {
            *faction = own->faction;
            *points = own->factionPoints;
        }
        return;
    }
    const GuildCliAllianceEntry* first = context->alliance.front().get();
    const GuildClient::Guild* firstGuild = first->guildId ? GuildCliFindGuild(context, first->guildId) : nullptr;
    if (!firstGuild)
        return;
    *faction = firstGuild->faction;
    // The first entry is counted here too if its rank is above 1. With a front guild of rank 3,
    // faction 2 and 500 points, a rank 2 guild of the same faction with 300 and a rank 1 guild
    // with 100, the total is 800; guilds without a record or of another faction add nothing.
    for (const auto& entry : context->alliance) {
        const GuildClient::Guild* guild = entry->guildId ? GuildCliFindGuild(context, entry->guildId) : nullptr;
        if (entry->allianceRank > 1 && guild && guild->faction == *faction)
            *points += guild->factionPoints;
    }
}

const GuildCliHeldLocation* GuildCliFindHeldLocation(u32 mapId) {
    const std::vector<GuildCliHeldLocation>& records = GuildCliGetContext()->held.records;
    // The binary search needs the order by map id that GuildCliOnHeldLocationsDone sets up. The
    // lower bound may be a larger map id, hence the equality test.
    const auto it = std::lower_bound(records.begin(), records.end(), mapId,
                                     [](const GuildCliHeldLocation& record, u32 key) { return record.mapId < key; });
    return it != records.end() && it->mapId == mapId ? &*it : nullptr;
}

u32 GuildCliGetHeldLocationEndByte() {
    return GuildCliGetContext()->held.endByte;
}

//----------------------------------------------------------------------------
u32 GuildCliOnAllianceAdd(const u32* record, void*) {
    GuildCliContext* context = GuildCliGetContext();
    MsgRecordReader reader(record);
    auto entry = std::make_unique<GuildCliAllianceEntry>();
    entry->guildId = reader.U32();
    reader.Bytes(entry->guid, sizeof(entry->guid));
    entry->allianceRank = reader.U32();
    entry->value = reader.U32();
    if (entry->guildId >= GUILDCLI_GUILD_ID_CAP) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GuildCli: message %u for guild %u dropped (%u or more)",
                         record[0], entry->guildId, GUILDCLI_GUILD_ID_CAP);
        return 1;
    }
    GuildClient::Guild* guild =
        entry->guildId < context->guilds.size() ? context->guilds[entry->guildId].get() : nullptr;
    if (!guild) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Guild: %d Rank: %d", (int)entry->guildId,
                         (int)entry->allianceRank);
        return 1;
    }
    if (entry->allianceRank == 2)
        GuildCliInvitesRemoveKind(context, GUILD_INVITE_GUILD, true);
    // An entry with the same GUID is replaced, not doubled. If the old one led, RemoveEntry shows
    // the own entry, and the code below hides it again if the new one leads too.
    const auto old = FindByGuid(context, entry->guid);
    if (old != context->alliance.end())
        RemoveEntry(context, old);
    // The pointer is taken before the move and stays good, because moving a unique_ptr leaves the
    // object where it is.
    const GuildCliUiEntry payload = {entry.get()};
    if (entry->allianceRank == 3) {
        if (context->ownEntry)
            GuildCliBroadcast(UI_MSG_GUILD_ALLIANCE_GONE, &context->ownEntry->guildId);
        context->alliance.insert(context->alliance.begin(), std::move(entry));
    } else {
        context->alliance.push_back(std::move(entry));
    }
    GuildCliBroadcast(UI_MSG_GUILD_ALLIANCE_SHOWN, &payload);
    guild->flags |= GUILD_FLAG_IN_ALLIANCE;
    return 1;
}

u32 GuildCliOnAllianceRemove(const u32* record, void*) {
    GuildCliContext* context = GuildCliGetContext();
    u8 guid[GUILD_GUID_BYTES];
    MsgRecordReader(record).Bytes(guid, sizeof(guid));
    for (const auto& guild : context->guilds) {
        if (guild && GuildCliGuidEqual(guild->guid, guid)) {
            guild->flags &= ~GUILD_FLAG_IN_ALLIANCE;
            break;
        }
    }
    const auto it = FindByGuid(context, guid);
    const bool own = it == context->alliance.end() && context->ownEntry &&
                     GuildCliGuidEqual(context->ownEntry->guid, guid);
    if (it == context->alliance.end() && !own)
        return 1;
    // Copied by value, since the branches below may free the entry it comes from.
    const GuildId guildId = own ? context->ownEntry->guildId : (*it)->guildId;
    if (guildId == context->ownId) {
        // The own guild left the alliance: only the own entry stays.
        context->alliance.clear();
        GuildCliBroadcast(UI_MSG_GUILD_ALLIANCE_CLEARED, nullptr);
        ShowOwnEntry(context);
    } else if (own) {
        // An own entry left over from an earlier guild id.
        context->ownEntry.reset();
        GuildCliBroadcast(UI_MSG_GUILD_ALLIANCE_GONE, &guildId);
    } else {
        RemoveEntry(context, it);
    }
    return 1;
}

u32 GuildCliOnHeldLocation(const u32* record, void*) {
    GuildCliHeldLocations& held = GuildCliGetContext()->held;
    MsgRecordReader reader(record);
    GuildCliHeldLocation location = {};
    location.mapId = reader.U32();
    location.byteValue = reader.U32();
    location.side = reader.U32();
    location.value = reader.U32();
    StrCopy(location.guildName, reader.Str(GUILD_NAME_CHARS), GUILD_NAME_CHARS);
    StrCopy(location.tag, reader.Str(6), GUILD_TAG_CHARS);
    for (u32& value : location.cape.values)
        value = reader.U32();
    // The side indexes sideCounts, so any value but 0 or 1 must be turned away before the count
    // below.
    if (location.side > 1) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GuildCli: message %u with side %u dropped", record[0],
                         location.side);
        return 1;
    }
    // The first location after a finished list starts a new one; until then the old list stays
    // readable.
    if (held.complete) {
        held.records.clear();
        held.sideCounts[0] = held.sideCounts[1] = 0;
        held.complete = false;
    }
    held.records.push_back(location);
    ++held.sideCounts[location.side];
    return 1;
}

u32 GuildCliOnHeldLocationsDone(const u32* record, void*) {
    GuildCliHeldLocations& held = GuildCliGetContext()->held;
    held.endValue = record[1];
    held.endByte = record[2];
    held.complete = true;
    std::sort(held.records.begin(), held.records.end(),
              [](const GuildCliHeldLocation& a, const GuildCliHeldLocation& b) { return a.mapId < b.mapId; });
    GuildCliBroadcast(UI_MSG_GUILD_HELD_LOCATIONS, nullptr);
    return 1;
}
