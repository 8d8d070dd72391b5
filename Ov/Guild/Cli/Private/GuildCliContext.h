// Inside the guild client: the per-thread context in property slot 15.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Ov/Guild/Cli/GuildCli.h"

// A slot table: slot 0 is never used, so that 0 means none; freed slots are
// taken again last-freed-first.
template <class T>
struct GuildCliSlots {
    std::vector<std::unique_ptr<T>> slots = std::vector<std::unique_ptr<T>>(1);
    std::vector<u32> free;

    u32 Take() {
        if (!free.empty()) {
            const u32 slot = free.back();
            free.pop_back();
            return slot;
        }
        slots.emplace_back();
        return u32(slots.size() - 1);
    }
    void Release(u32 slot) {
        slots[slot].reset();
        free.push_back(slot);
    }
    T* Get(u32 slot) const { return slot < slots.size() ? slots[slot].get() : nullptr; }
    void Clear() {
        slots.clear();
        slots.emplace_back();
        free.clear();
    }
};

enum : u32 {
    GUILDCLI_PENDING_NAME = 0x1,
    GUILDCLI_PENDING_NOTE = 0x2,
    GUILDCLI_PENDING_VALUES = 0x4,
    GUILDCLI_PENDING_RANK = 0x8,
};
struct GuildCliPendingUpdate {
    u32 flags = 0;  // GUILDCLI_PENDING_*
    wchar charName[GUILD_CHAR_NAME_CHARS] = {};
    wchar note[GUILD_NOTE_CHARS] = {};
    u32 value1 = 0;
    u32 rank = 0;
    u32 value3 = 0;
};

struct GuildCliHeldLocations {
    std::vector<GuildCliHeldLocation> records;
    u32 sideCounts[2] = {};
    u32 endByte = 0;
    u32 endValue = 0;
    bool complete = false;
};

struct GuildCliContext {
    std::unique_ptr<GuildCliAllianceEntry> ownEntry;
    std::vector<std::unique_ptr<GuildCliAllianceEntry>> alliance;  // display order, the leader first
    wchar charName[GUILD_CHAR_NAME_CHARS] = {};
    u32 dataReady = 0;
    GuildId ownId = 0;
    u8 ownGuid[GUILD_GUID_BYTES] = {};
    u32 hallMap = GUILD_MAP_NONE;
    wchar announcement[GUILD_ANNOUNCEMENT_CHARS] = {};
    wchar author[GUILD_CHAR_NAME_CHARS] = {};
    u32 ownRank = 0;
    u32 highMark = 0;
    GuildCliHeldLocations held;
    std::vector<std::unique_ptr<GuildCliEvent>> events;  // arrival order
    // The guild table: records by guild id (null where none came).
    GuildId serverFlagBGuild = 0;
    std::vector<std::unique_ptr<GuildClient::Guild>> guilds;
    GuildCliSlots<GuildCliInvite> invites;
    u32 inviteCounts[GUILD_INVITE_KINDS] = {};
    GuildCliSlots<GuildCliMember> members;
    std::unordered_map<std::u16string, u32> memberSlots;  // by name, exact
    u32 memberCount = 0;
    u32 rankCounts[GUILD_RANKS] = {};
    std::unique_ptr<GuildCliPendingUpdate> pending;
};

// The calling thread's context; fatal when its property context has none.
GuildCliContext* GuildCliGetContext();
void GuildCliContextStaticInit();
// Everything emptied, without a UI message.
void GuildCliFullReset(GuildCliContext* context);

// The record of a guild id (0: the own guild), or null.
GuildClient::Guild* GuildCliFindGuild(GuildCliContext* context, GuildId guildId);
bool GuildCliGuidEqual(const u8* a, const u8* b);
void GuildCliBroadcast(u32 msgId, const void* payload);

// Inside the tables of invitations, members and events.
void GuildCliInvitesRemoveKind(GuildCliContext* context, u32 kind, bool announce);
void GuildCliInvitesClear(GuildCliContext* context);
void GuildCliMembersClear(GuildCliContext* context);
void GuildCliEventsClear(GuildCliContext* context);

// Inside the alliance.
void GuildCliAllianceSetOwn(GuildCliContext* context, GuildId guildId);
void GuildCliAllianceClear(GuildCliContext* context);
bool GuildCliAllianceRefresh(GuildCliContext* context, const u8* guid, GuildId guildId);
void GuildCliAllianceClearIds(GuildCliContext* context);
