// The guild client: what the client knows about guilds on the current game
// server (the own guild, the guilds in view, invitations, the roster, the
// event history, the alliance and the held locations), the guild requests,
// and the UI messages that announce each change.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    // Client to server, ids 179 to 191.
    GUILDCLI_MSG_SEND_FIRST = 179,
    GUILDCLI_MSG_SEND_LAST = 191,
    // Server to client, ids 278 to 308.
    GUILDCLI_MSG_RECV_FIRST = 278,
    GUILDCLI_MSG_RECV_LAST = 308,
};
enum : u32 {
    GUILDCLI_S2C_ALLIANCE_ADD = 278,
    GUILDCLI_S2C_ALLIANCE_REMOVE = 279,
    GUILDCLI_S2C_GUILD_SET = 280,
    GUILDCLI_S2C_GUILD_LEFT = 281,
    GUILDCLI_S2C_HELD_LOCATION = 282,
    GUILDCLI_S2C_HELD_LOCATIONS_DONE = 283,
    GUILDCLI_S2C_DATA_READY = 284,
    GUILDCLI_S2C_RANK = 285,
    GUILDCLI_S2C_STATUS3 = 286,
    GUILDCLI_S2C_EVENT = 287,
    GUILDCLI_S2C_GUILD_SHORT = 288,
    GUILDCLI_S2C_GUILD_FULL = 289,
    GUILDCLI_S2C_FACTION = 290,
    GUILDCLI_S2C_INVITE_ADD = 291,
    GUILDCLI_S2C_INVITE_REMOVE = 292,
    GUILDCLI_S2C_STATUS1 = 293,
    GUILDCLI_S2C_FEATURE_LEVEL = 294,
    GUILDCLI_S2C_MEMBER_ADD = 295,
    GUILDCLI_S2C_MEMBER_REMOVE = 296,
    GUILDCLI_S2C_MEMBER_NAME = 297,
    GUILDCLI_S2C_MEMBER_COMMIT = 298,
    GUILDCLI_S2C_MEMBER_NOTE = 299,
    GUILDCLI_S2C_MEMBER_VALUES = 300,
    GUILDCLI_S2C_MEMBER_RANK = 301,
    GUILDCLI_S2C_HALL_MAP = 302,
    GUILDCLI_S2C_ANNOUNCEMENT = 303,
    GUILDCLI_S2C_STATUS2 = 304,
    GUILDCLI_S2C_DATA_RESET = 305,
    GUILDCLI_S2C_RESULT = 306,
    GUILDCLI_S2C_HIGH_MARK = 307,
    GUILDCLI_S2C_308 = 308,
};

// The module's start-up step: registers its message tables on the game-server
// channel, once, and the context of property slot 15.
void GuildCliMsgStaticInit();

using GuildId = u32;
constexpr u32 GUILD_RANKS = 6;  // 0 to 5; 5 is the highest
constexpr u32 GUILD_GUID_BYTES = 16;
constexpr u32 GUILD_NAME_CHARS = 32;
constexpr u32 GUILD_TAG_CHARS = 5;  // at most 4 characters and the end
constexpr u32 GUILD_CHAR_NAME_CHARS = 20;
constexpr u32 GUILD_NOTE_CHARS = 64;
constexpr u32 GUILD_ANNOUNCEMENT_CHARS = 256;
constexpr u32 GUILD_FACTION_NONE = 4;
constexpr u32 GUILD_STATUS_KIND_NONE = 7;
constexpr u32 GUILD_MAP_NONE = 880;
// Ids the server may give; a message with a larger one is dropped.
constexpr u32 GUILDCLI_GUILD_ID_CAP = 65536;
// The event history keeps the newest this many.
constexpr u32 GUILDCLI_EVENT_CAP = 4096;

// Five byte values, a 16-bit value and a byte value, as the messages carry them.
struct GuildCape {
    u32 values[7];
};

enum : u32 {
    GUILD_FLAG_IN_ALLIANCE = 0x1,
    GUILD_FLAG_FULL = 0x2,
    GUILD_FLAG_SERVER_A = 0x4,
    GUILD_FLAG_SERVER_B = 0x8,
};

namespace GuildClient {
struct Guild {
    u8 guid[GUILD_GUID_BYTES];
    GuildId guildId;
    u32 status1;
    u32 featureLevel;  // the cape is offered from 20, the guild hall from 40
    wchar name[GUILD_NAME_CHARS];
    u32 status2;
    u32 faction;  // 0 to 3, or GUILD_FACTION_NONE
    u32 factionPoints;
    u32 status3;
    wchar tag[GUILD_TAG_CHARS];
    u32 flags;  // GUILD_FLAG_*
    GuildCape cape;
    u32 statusKind;  // 0 to 6, or GUILD_STATUS_KIND_NONE
};
}  // namespace GuildClient

struct GuildCliAllianceEntry {
    GuildId guildId;  // 0 after a map change until the record comes again
    u32 value;
    u32 allianceRank;  // 3 leads; 2 and 3 count for the faction total
    u8 guid[GUILD_GUID_BYTES];
};

enum : u32 {
    GUILD_INVITE_GUILD = 0,  // to an alliance
    GUILD_INVITE_GUEST = 1,
    GUILD_INVITE_MEMBER = 2,
    GUILD_INVITE_KINDS = 3,
};
struct GuildCliInvite {
    wchar guildName[GUILD_NAME_CHARS];
    wchar tag[GUILD_TAG_CHARS];
    wchar inviter[GUILD_NAME_CHARS];
    u32 valueB;
    u32 received;  // TimeGetMs
    u32 valueA;
    u32 slot;
    u32 kind;  // GUILD_INVITE_*
    u8 guid[GUILD_GUID_BYTES];
};

struct GuildCliMember {
    wchar name[GUILD_CHAR_NAME_CHARS];  // the key
    wchar charName[GUILD_CHAR_NAME_CHARS];
    wchar thirdName[GUILD_CHAR_NAME_CHARS];
    wchar note[GUILD_NOTE_CHARS];
    u32 value1;
    u32 updated;  // TimeGetMs when value 1 and value 3 were last set
    u32 value2;
    u32 rank;
    u32 value3;
    u32 slot;
};

struct GuildCliEvent {
    u32 time;
    wchar text[GUILD_NOTE_CHARS];
    u32 index;
};

struct GuildCliHeldLocation {
    u32 byteValue;
    u32 side;  // 0 or 1
    u32 value;
    wchar guildName[GUILD_NAME_CHARS];
    wchar tag[GUILD_TAG_CHARS];
    GuildCape cape;
    u32 mapId;
};

// UI messages of the guild client; the payload of each is a pointer to the
// record named beside it.
enum UiMsgGuild : u32 {
    UI_MSG_GUILD_ALLIANCE_SHOWN = 0x100000C8,    // GuildCliUiEntry
    UI_MSG_GUILD_ALLIANCE_GONE = 0x100000C9,     // {guild id}
    UI_MSG_GUILD_ALLIANCE_CLEARED = 0x100000CA,  // none
    UI_MSG_GUILD_SET = 0x100000CB,               // GuildCliUiGuildSet
    UI_MSG_GUILD_LEFT = 0x100000CC,              // none
    UI_MSG_GUILD_HELD_LOCATIONS = 0x100000CD,    // none
    UI_MSG_GUILD_DATA_READY = 0x100000CE,        // none
    UI_MSG_GUILD_RANK = 0x100000CF,              // {rank}
    UI_MSG_GUILD_FULL = 0x100000D0,              // GuildCliUiGuild
    UI_MSG_GUILD_SHORT = 0x100000D1,             // GuildCliUiGuild
    UI_MSG_GUILD_STATUS3 = 0x100000D2,           // {status 3}
    UI_MSG_GUILD_EVENT = 0x100000D3,             // GuildCliUiEvent
    UI_MSG_GUILD_FACTION = 0x100000D4,           // {faction, points}
    UI_MSG_GUILD_INVITE_ADDED = 0x100000D5,      // GuildCliUiInvite
    UI_MSG_GUILD_INVITE_REMOVED = 0x100000D6,    // {slot}
    UI_MSG_GUILD_FEATURE_LEVEL = 0x100000D7,     // {guild id, level}
    UI_MSG_GUILD_MEMBER_ADDED = 0x100000D8,      // {member name}
    UI_MSG_GUILD_MEMBER_REMOVED = 0x100000D9,    // {slot}
    UI_MSG_GUILD_MEMBER_UPDATED = 0x100000DA,    // GuildCliUiMemberUpdated
    UI_MSG_GUILD_HALL_MAP = 0x100000DB,          // {map id}
    UI_MSG_GUILD_ANNOUNCEMENT = 0x100000DC,      // GuildCliUiAnnouncement
    UI_MSG_GUILD_STATUS1 = 0x100000DD,           // {status 1}
    UI_MSG_GUILD_STATUS2 = 0x100000DE,           // {status 2}
    UI_MSG_GUILD_RESULT = 0x100000DF,            // {request id, code}
    UI_MSG_GUILD_CAPE_CHANGED = 0x100000E0,      // none
};
// Local refusals of a request, in UI_MSG_GUILD_RESULT.
enum : u32 {
    GUILD_RESULT_NO_INVITE = 17,
    GUILD_RESULT_RANK_TOO_LOW = 25,
};

struct GuildCliUiEntry {
    const GuildCliAllianceEntry* entry;
};
struct GuildCliUiGuildSet {
    const wchar* name;
    const wchar* tag;
    GuildCape cape;
};
struct GuildCliUiGuild {
    GuildId guildId;
    const GuildClient::Guild* guild;
};
struct GuildCliUiEvent {
    const GuildCliEvent* event;
};
struct GuildCliUiInvite {
    const GuildCliInvite* invite;
};
struct GuildCliUiMemberName {
    const wchar* name;
};
struct GuildCliUiMemberUpdated {
    const wchar* name;
    u32 previousUpdated;
    u32 previousValue3;
};
struct GuildCliUiAnnouncement {
    const wchar* text;
    const wchar* author;
};

// Getters: a guild id of 0 means the own guild; an id without a record gives
// the stated default.
GuildId GuildCliGetPlayerGuildId();
const u8* GuildCliGetPlayerGuildGuid();
u32 GuildCliGetPlayerRank();
const wchar* GuildCliGetPlayerCharName();  // null when empty
u32 GuildCliIsDataReady();
const wchar* GuildCliGetName(GuildId guildId);          // null
const wchar* GuildCliGetTag(GuildId guildId);           // null
u32 GuildCliGetFeatureLevel(GuildId guildId);           // 0
const GuildCape* GuildCliGetCape(GuildId guildId);      // null, also below level 20
u32 GuildCliGetStatus1(GuildId guildId);                // 0
u32 GuildCliGetStatus2(GuildId guildId);                // 0
u32 GuildCliGetStatus3(GuildId guildId);                // 0
u32 GuildCliGetStatusKind(GuildId guildId);             // GUILD_STATUS_KIND_NONE
void GuildCliGetFaction(GuildId guildId, u32* faction, u32* points);  // GUILD_FACTION_NONE, 0
u32 GuildCliIsInAlliance(GuildId guildId);              // 0
u32 GuildCliHasServerFlagA(GuildId guildId);            // 0
GuildId GuildCliGetServerFlagBGuild();
u32 GuildCliGetGuildHallMap();  // GUILD_MAP_NONE below feature level 40
const wchar* GuildCliGetAnnouncement();
const wchar* GuildCliGetAnnouncementAuthor();
u32 GuildCliGetHighMark();

// Requests: the request id comes back in UI_MSG_GUILD_RESULT, from the
// server or from a local refusal (nothing is sent then).
void GuildCliRequest179(u32 requestId, const wchar* name);
void GuildCliRequest180(u32 requestId, const wchar* name);
void GuildCliInviteGuild(u32 requestId, const wchar* guildName);
void GuildCliInviteGuest(u32 requestId, const wchar* charName);
void GuildCliInviteMember(u32 requestId, const wchar* charName);
void GuildCliInviteAccept(u32 requestId, u32 inviteSlot);
void GuildCliInviteDecline(u32 requestId, u32 inviteSlot);
void GuildCliRequest184(u32 requestId, const wchar* name);
void GuildCliRequest185(u32 requestId, GuildId guildId);
void GuildCliRequest186(u32 requestId, const wchar* name);
void GuildCliRequest187(u32 requestId);
void GuildCliAllianceLeave(u32 requestId);
void GuildCliRequest189(u32 requestId, const wchar* name);
void GuildCliSetAnnouncement(u32 requestId, const wchar* text);
void GuildCliRequest191Guild(u32 requestId, const wchar* guildName);
void GuildCliRequest191Member(u32 requestId, const wchar* charName);

// Resets: everything (then UI_MSG_GUILD_LEFT); the guild ids on a map change
// (GUID-keyed data stays); the own guild id and rank.
void GuildCliReset();
void GuildCliClearGuildIds();
void GuildCliClearPlayerGuild();

// Invitations, members and events.
const GuildCliInvite* GuildCliGetInvite(u32 slot);
const u8* GuildCliGetInviteGuildGuid(u32 slot);
u32 GuildCliGetInviteCount(u32 kind);
// The next entry at or after *cursor (start 0), the cursor moved past it;
// null at the end.
const GuildCliInvite* GuildCliEnumInvites(u32* cursor);
const GuildCliMember* GuildCliGetMember(u32 slot);
const GuildCliMember* GuildCliEnumMembers(u32* cursor);
u32 GuildCliCountSeniorMembers();  // ranks 3 to 5
const GuildCliEvent* GuildCliGetEvent(u32 index);

// Alliance and held locations.
GuildId GuildCliGetAllianceLeader();
u32 GuildCliIsPlayerAllianceLeader();
u32 GuildCliGetAllianceRank(GuildId guildId);
const u8* GuildCliGetAllianceGuildGuid(GuildId guildId);
// Null gives the first entry; an entry the next one of the list.
const GuildCliAllianceEntry* GuildCliEnumAlliance(const GuildCliAllianceEntry* entry);
void GuildCliGetAllianceFaction(u32* faction, u32* points);
const GuildCliHeldLocation* GuildCliFindHeldLocation(u32 mapId);
u32 GuildCliGetHeldLocationEndByte();
