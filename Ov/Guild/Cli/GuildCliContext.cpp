// The guild client's context in property slot 15, its getters and resets,
// and the own guild and guild records that the server sends.
#include <cstring>

#include "GuildCliContext.h"
#include "GuildCliMsgHandlers.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

constexpr u32 FEATURE_LEVEL_CAPE = 20;
constexpr u32 FEATURE_LEVEL_HALL = 40;
constexpr TextId TEXT_ANNOUNCEMENT = 532;

void* Create() {
    return new GuildCliContext;
}

// The containers free their entries; nobody is told at teardown.
void Destroy(void* object) {
    delete static_cast<GuildCliContext*>(object);
}

// A null name is stored as an empty string, which GuildCliGetPlayerCharName turns back into null.
void CopyCharName(GuildCliContext* context) {
    const wchar* name = MissionCliGetPlayerCharName();
    StrCopy(context->charName, name ? name : u"", GUILD_CHAR_NAME_CHARS);
}

// Own guild left (281) and guild data reset (305) share this.
void LeaveGuild(GuildCliContext* context) {
    // The own id and rank are wiped before the three clears, so a listener that asks for the own
    // guild id on the alliance broadcast gets 0. Guild records, invitations and the high mark are
    // left alone.
    std::memset(context->ownGuid, 0, sizeof(context->ownGuid));
    context->ownId = 0;
    context->hallMap = GUILD_MAP_NONE;
    context->announcement[0] = 0;
    context->author[0] = 0;
    context->ownRank = 0;
    GuildCliAllianceClear(context);
    GuildCliEventsClear(context);
    GuildCliMembersClear(context);
}

// The guild id of a message, when it names a guild with a record.
GuildClient::Guild* NamedGuild(GuildCliContext* context, const u32* record, GuildId guildId) {
    // The cap is tested first so that the two failures get different log lines; ids 0 to 65535
    // pass.
    if (guildId >= GUILDCLI_GUILD_ID_CAP) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GuildCli: message %u for guild %u dropped (%u or more)",
                         record[0], guildId, GUILDCLI_GUILD_ID_CAP);
        return nullptr;
    }
    // The vector is indexed by guild id and may have null slots for ids that were skipped, so both
    // its size and the pointer must be checked.
    GuildClient::Guild* guild = guildId < context->guilds.size() ? context->guilds[guildId].get() : nullptr;
    if (!guild) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GuildCli: message %u for guild %u dropped (no record)",
                         record[0], guildId);
    }
    return guild;
}

const GuildClient::Guild* FindGuild(GuildId guildId) {
    return GuildCliFindGuild(GuildCliGetContext(), guildId);
}

// A status change of messages 286, 293 and 304; the windows hear of the own
// guild's only.
void SetStatus(const u32* record, u32 GuildClient::Guild::*field, u32 msgId) {
    GuildCliContext* context = GuildCliGetContext();
    MsgRecordReader reader(record);
    const GuildId guildId = reader.U32();
    const u32 value = reader.U32();
    GuildClient::Guild* guild = NamedGuild(context, record, guildId);
    if (!guild)
        return;
    guild->*field = value;
    if (guildId == context->ownId)
        GuildCliBroadcast(msgId, &value);
}

// Makes or updates the record of a guild in four steps: read the message, find the slot, fill it,
// link it to the alliance. Messages that go through NamedGuild take effect only after this has
// made the record.
void Upsert(const u32* record, bool full) {
    GuildCliContext* context = GuildCliGetContext();
    MsgRecordReader reader(record);
    const GuildId guildId = reader.U32();
    // Must come before the resize below, which would otherwise grow the vector to whatever id the
    // message holds.
    if (guildId >= GUILDCLI_GUILD_ID_CAP) {
        NamedGuild(context, record, guildId);  // the log line
        return;
    }
    u8 guid[GUILD_GUID_BYTES];
    reader.Bytes(guid, sizeof(guid));
    const wchar* name = reader.Str(GUILD_NAME_CHARS);
    const wchar* tag = reader.Str(6);
    const u32 level = reader.U32();
    // The fields are read strictly in message order, and the full form has extra ones: the status
    // kind after the level and three statuses after the points. Moving a read shifts the ones that
    // follow.
    const u32 statusKind = full ? reader.U32() : 0;
    GuildCape cape;
    for (u32& value : cape.values)
        value = reader.U32();
    const u32 faction = reader.U32();
    const u32 points = reader.U32();
    u32 status3 = 0, status2 = 0, status1 = 0;
    if (full) {
        status3 = reader.U32();
        status2 = reader.U32();
        status1 = reader.U32();
    }
    const u32 flagByte = reader.U32();

    // Resizing has to come before the reference is taken, since growth can move the slots. Id 40
    // in a vector of 10 makes 41 slots, and the new ones stay null until their own record comes.
    if (guildId >= context->guilds.size())
        context->guilds.resize(guildId + 1);
    std::unique_ptr<GuildClient::Guild>& slot = context->guilds[guildId];
    if (!slot) {
        // make_unique zeroes the record, but the value for no status kind is 7 and not 0, so it is
        // set separately.
        slot = std::make_unique<GuildClient::Guild>();
        slot->statusKind = GUILD_STATUS_KIND_NONE;
    } else if (!GuildCliGuidEqual(slot->guid, guid)) {
        // Another guild has this id now.
        slot->flags = 0;
        // These fields would survive a short message, which does not carry them, so the previous
        // guild's values are cleared here.
        slot->status1 = 0;
        slot->status2 = 0;
        slot->statusKind = GUILD_STATUS_KIND_NONE;
    }
    GuildClient::Guild* guild = slot.get();
    std::memcpy(guild->guid, guid, sizeof(guid));
    guild->guildId = guildId;
    guild->featureLevel = level;
    guild->faction = faction;
    guild->factionPoints = points;
    guild->status3 = status3;
    guild->cape = cape;
    StrCopy(guild->name, name, GUILD_NAME_CHARS);
    StrCopy(guild->tag, tag, GUILD_TAG_CHARS);
    if (full) {
        guild->status1 = status1;
        guild->status2 = status2;
        guild->statusKind = statusKind;
        // A full record starts the flags afresh, which drops the alliance bit and both server
        // bits; the steps below set again those that still hold.
        guild->flags = GUILD_FLAG_FULL;
    }
    if (flagByte & 1)
        guild->flags |= GUILD_FLAG_SERVER_A;
    if (flagByte & 2)
        guild->flags |= GUILD_FLAG_SERVER_B;
    if (guild->flags & GUILD_FLAG_SERVER_B)
        context->serverFlagBGuild = guildId;
    // After a map change the alliance entries have guild id 0; matching by GUID gives them the id
    // back and tells whether this guild is among them.
    if (GuildCliAllianceRefresh(context, guild->guid, guildId))
        guild->flags |= GUILD_FLAG_IN_ALLIANCE;
    const GuildCliUiGuild payload = {guildId, guild};
    GuildCliBroadcast(full ? UI_MSG_GUILD_FULL : UI_MSG_GUILD_SHORT, &payload);
}

// A request goes out only when the own rank allows it.
bool RankAllows(u32 requestId, bool allowed) {
    if (allowed)
        return true;
    // A refusal has the same {request id, code} shape as the server's answer, so listeners need
    // only one path. Example: rank 3 asking for request 184, which needs 4, gets code 25 and
    // nothing goes out.
    const u32 payload[] = {requestId, GUILD_RESULT_RANK_TOO_LOW};
    GuildCliBroadcast(UI_MSG_GUILD_RESULT, payload);
    return false;
}

// The struct goes out byte for byte with its own size, so T must be a plain struct that starts
// with the message id and holds no pointers. Without a connection nothing is sent.
template <class T>
void Send(const T& message) {
    if (MsgConn* conn = GcGameGetConn())
        MsgConnSend(conn, sizeof(message), &message);
}

}  // namespace

//----------------------------------------------------------------------------
void GuildCliFullReset(GuildCliContext* context) {
    // Wipes the own guild's values first, then the collections. Unlike LeaveGuild it also drops
    // the guild records, so pointers from the getters and enumerations must not be kept across it.
    context->charName[0] = 0;
    context->dataReady = 0;
    context->ownId = 0;
    context->highMark = 0;
    context->ownRank = 0;
    context->hallMap = GUILD_MAP_NONE;
    context->announcement[0] = 0;
    context->author[0] = 0;
    std::memset(context->ownGuid, 0, sizeof(context->ownGuid));
    GuildCliAllianceClear(context);
    GuildCliEventsClear(context);
    context->guilds.clear();
    context->serverFlagBGuild = 0;
    GuildCliInvitesClear(context);
    GuildCliMembersClear(context);
    context->pending.reset();
}

GuildCliContext* GuildCliGetContext() {
    // The pointer is fetched anew on each call from the property slot that
    // GuildCliContextStaticInit registers, so that step must come first.
    auto* context = static_cast<GuildCliContext*>(PropGet(PROP_SLOT_GUILD));
    ASSERTMSG(context, "context");
    return context;
}

void GuildCliContextStaticInit() {
    PropRegisterCreateProc(PROP_SLOT_GUILD, Create);
    PropRegisterDestroyProc(PROP_SLOT_GUILD, Destroy);
}

GuildClient::Guild* GuildCliFindGuild(GuildCliContext* context, GuildId guildId) {
    // After the own id is put in, a missing record still gives null: GuildCliClearGuildIds, for
    // example, empties the vector.
    if (!guildId)
        guildId = context->ownId;
    return guildId < context->guilds.size() ? context->guilds[guildId].get() : nullptr;
}

bool GuildCliGuidEqual(const u8* a, const u8* b) {
    return std::memcmp(a, b, GUILD_GUID_BYTES) == 0;
}

void GuildCliBroadcast(u32 msgId, const void* payload) {
    FrameBroadcastMessage(msgId, payload, nullptr);
}

//----------------------------------------------------------------------------
GuildId GuildCliGetPlayerGuildId() {
    return GuildCliGetContext()->ownId;
}

const u8* GuildCliGetPlayerGuildGuid() {
    return GuildCliGetContext()->ownGuid;
}

u32 GuildCliGetPlayerRank() {
    return GuildCliGetContext()->ownRank;
}

const wchar* GuildCliGetPlayerCharName() {
    const GuildCliContext* context = GuildCliGetContext();
    return context->charName[0] ? context->charName : nullptr;
}

u32 GuildCliIsDataReady() {
    return GuildCliGetContext()->dataReady;
}

const wchar* GuildCliGetName(GuildId guildId) {
    const GuildClient::Guild* guild = FindGuild(guildId);
    return guild ? guild->name : nullptr;
}

const wchar* GuildCliGetTag(GuildId guildId) {
    const GuildClient::Guild* guild = FindGuild(guildId);
    return guild ? guild->tag : nullptr;
}

u32 GuildCliGetFeatureLevel(GuildId guildId) {
    const GuildClient::Guild* guild = FindGuild(guildId);
    return guild ? guild->featureLevel : 0;
}

const GuildCape* GuildCliGetCape(GuildId guildId) {
    const GuildClient::Guild* guild = FindGuild(guildId);
    // Points into the record, so it is good only while the record lives. Level 19 gives null even
    // if cape values were received, level 20 gives the cape.
    return guild && guild->featureLevel >= FEATURE_LEVEL_CAPE ? &guild->cape : nullptr;
}

u32 GuildCliGetStatus1(GuildId guildId) {
    const GuildClient::Guild* guild = FindGuild(guildId);
    return guild ? guild->status1 : 0;
}

u32 GuildCliGetStatus2(GuildId guildId) {
    const GuildClient::Guild* guild = FindGuild(guildId);
    return guild ? guild->status2 : 0;
}

u32 GuildCliGetStatus3(GuildId guildId) {
    const GuildClient::Guild* guild = FindGuild(guildId);
    return guild ? guild->status3 : 0;
}

u32 GuildCliGetStatusKind(GuildId guildId) {
    const GuildClient::Guild* guild = FindGuild(guildId);
    return guild ? guild->statusKind : GUILD_STATUS_KIND_NONE;
}

void GuildCliGetFaction(GuildId guildId, u32* faction, u32* points) {
    const GuildClient::Guild* guild = FindGuild(guildId);
    *faction = guild ? guild->faction : GUILD_FACTION_NONE;
    *points = guild ? guild->factionPoints : 0;
}

u32 GuildCliIsInAlliance(GuildId guildId) {
    const GuildClient::Guild* guild = FindGuild(guildId);
    // The masked bit is returned as it is; this gives 1 because the flag is 0x1, whereas
    // GuildCliHasServerFlagA must turn 0x4 into 1.
    return guild ? guild->flags & GUILD_FLAG_IN_ALLIANCE : 0;
}

u32 GuildCliHasServerFlagA(GuildId guildId) {
    const GuildClient::Guild* guild = FindGuild(guildId);
    return guild && (guild->flags & GUILD_FLAG_SERVER_A) ? 1 : 0;
}

GuildId GuildCliGetServerFlagBGuild() {
    return GuildCliGetContext()->serverFlagBGuild;
}

u32 GuildCliGetGuildHallMap() {
    GuildCliContext* context = GuildCliGetContext();
    // Id 0 asks for the own guild. The stored map is held back until the level reaches 40, so it
    // may be received earlier.
    const GuildClient::Guild* guild = GuildCliFindGuild(context, 0);
    return guild && guild->featureLevel >= FEATURE_LEVEL_HALL ? context->hallMap : GUILD_MAP_NONE;
}

const wchar* GuildCliGetAnnouncement() {
    return GuildCliGetContext()->announcement;
}

const wchar* GuildCliGetAnnouncementAuthor() {
    const GuildCliContext* context = GuildCliGetContext();
    // With no announcement this returns the empty announcement text, so the caller gets an empty
    // string and never null, and no author appears without a text.
    return context->announcement[0] ? context->author : context->announcement;
}

u32 GuildCliGetHighMark() {
    return GuildCliGetContext()->highMark;
}

//----------------------------------------------------------------------------
namespace {

// These structs are the messages as sent: their members are u32 values, arrays of 2-byte
// characters and a 16-byte GUID, which leave no padding. NameMsg, for example, takes 4 + 4 + 20 *
// 2 = 48 bytes.
struct NameMsg {
    u32 id, requestId;
    wchar name[GUILD_CHAR_NAME_CHARS];
};
struct InviteMsg {
    u32 id, requestId;
    wchar name[GUILD_NAME_CHARS];
    u32 kind;
};
struct InviteAnswerMsg {
    u32 id, requestId;
    u8 guid[GUILD_GUID_BYTES];
    u32 kind;
};
struct GuildIdMsg {
    u32 id, requestId, guildId;
};
struct BareMsg {
    u32 id, requestId;
};
struct AnnouncementMsg {
    u32 id, requestId;
    wchar text[GUILD_ANNOUNCEMENT_CHARS];
};
// The kind stands before the name here but after it in InviteMsg; both are 76 bytes, so the size
// check cannot tell a mix-up.
struct KindNameMsg {
    u32 id, requestId, kind;
    wchar name[GUILD_NAME_CHARS];
};
static_assert(sizeof(NameMsg) == 48 && sizeof(InviteMsg) == 76 && sizeof(InviteAnswerMsg) == 28 &&
              sizeof(AnnouncementMsg) == 520 && sizeof(KindNameMsg) == 76);

void SendName(u32 msgId, u32 requestId, const wchar* name) {
    NameMsg message = {msgId, requestId, {}};
    // A null name is sent as an empty one. The braces above have already zeroed the array before
    // the copy.
    StrCopy(message.name, name ? name : u"", arrsize(message.name));
    Send(message);
}

void SendInvite(u32 requestId, const wchar* name, u32 kind) {
    InviteMsg message = {181, requestId, {}, kind};
    StrCopy(message.name, name ? name : u"", arrsize(message.name));
    Send(message);
}

void SendInviteAnswer(u32 msgId, u32 requestId, u32 slot) {
    // The caller gives a slot, but the message needs the GUID and kind, so the invitation must
    // still exist here. If it does not, code 17 is broadcast and nothing is sent.
    const GuildCliInvite* invite = GuildCliGetInvite(slot);
    if (!invite) {
        const u32 payload[] = {requestId, GUILD_RESULT_NO_INVITE};
        GuildCliBroadcast(UI_MSG_GUILD_RESULT, payload);
        return;
    }
    InviteAnswerMsg message = {msgId, requestId, {}, invite->kind};
    std::memcpy(message.guid, invite->guid, sizeof(message.guid));
    Send(message);
}

void SendKindName(u32 requestId, u32 kind, const wchar* name) {
    KindNameMsg message = {191, requestId, kind, {}};
    StrCopy(message.name, name ? name : u"", arrsize(message.name));
    Send(message);
}

u32 Rank() {
    return GuildCliGetContext()->ownRank;
}

}  // namespace

void GuildCliRequest179(u32 requestId, const wchar* name) {
    // An allowed request is sent at once and changes nothing in the context; the server's messages
    // do that later.
    if (RankAllows(requestId, Rank() >= 5))
        SendName(179, requestId, name);
}

void GuildCliRequest180(u32 requestId, const wchar* name) {
    if (RankAllows(requestId, Rank() == 5))
        SendName(180, requestId, name);
}

void GuildCliInviteGuild(u32 requestId, const wchar* guildName) {
    if (RankAllows(requestId, Rank() >= 5))
        SendInvite(requestId, guildName, GUILD_INVITE_GUILD);
}

void GuildCliInviteGuest(u32 requestId, const wchar* charName) {
    if (RankAllows(requestId, Rank() >= 4))
        SendInvite(requestId, charName, GUILD_INVITE_GUEST);
}

void GuildCliInviteMember(u32 requestId, const wchar* charName) {
    if (RankAllows(requestId, Rank() >= 4))
        SendInvite(requestId, charName, GUILD_INVITE_MEMBER);
}

void GuildCliInviteAccept(u32 requestId, u32 inviteSlot) {
    SendInviteAnswer(182, requestId, inviteSlot);
}

void GuildCliInviteDecline(u32 requestId, u32 inviteSlot) {
    SendInviteAnswer(183, requestId, inviteSlot);
}

void GuildCliRequest184(u32 requestId, const wchar* name) {
    if (RankAllows(requestId, Rank() >= 4))
        SendName(184, requestId, name);
}

void GuildCliRequest185(u32 requestId, GuildId guildId) {
    // The mask keeps the low 16 bits, which leaves an id below GUILDCLI_GUILD_ID_CAP unchanged.
    if (RankAllows(requestId, Rank() >= 5))
        Send(GuildIdMsg{185, requestId, guildId & 0xFFFF});
}

void GuildCliRequest186(u32 requestId, const wchar* name) {
    if (RankAllows(requestId, Rank() >= 4))
        SendName(186, requestId, name);
}

void GuildCliRequest187(u32 requestId) {
    Send(BareMsg{187, requestId});
}

void GuildCliAllianceLeave(u32 requestId) {
    // The guild that leads sends nothing. A guild outside an alliance leads through its own entry,
    // and after LeaveGuild both ids are 0, so neither sends this request.
    if (GuildCliGetAllianceLeader() != GuildCliGetContext()->ownId)
        Send(BareMsg{188, requestId});
}

void GuildCliRequest189(u32 requestId, const wchar* name) {
    if (RankAllows(requestId, Rank() >= 4))
        SendName(189, requestId, name);
}

void GuildCliSetAnnouncement(u32 requestId, const wchar* text) {
    if (!RankAllows(requestId, Rank() >= 4))
        return;
    AnnouncementMsg message = {190, requestId, {}};
    StrCopy(message.text, text ? text : u"", arrsize(message.text));
    Send(message);
}

void GuildCliRequest191Guild(u32 requestId, const wchar* guildName) {
    if (RankAllows(requestId, Rank() >= 4))
        SendKindName(requestId, GUILD_INVITE_GUILD, guildName);
}

void GuildCliRequest191Member(u32 requestId, const wchar* charName) {
    if (RankAllows(requestId, Rank() >= 4))
        SendKindName(requestId, GUILD_INVITE_MEMBER, charName);
}

//----------------------------------------------------------------------------
void GuildCliClearGuildIds() {
    GuildCliContext* context = GuildCliGetContext();
    context->ownId = 0;
    context->ownRank = 0;
    // The alliance keeps its entries and GUIDs with id 0, and Upsert fills the ids in again when
    // the records arrive under their new ids.
    GuildCliAllianceClearIds(context);
    context->guilds.clear();
}

void GuildCliClearPlayerGuild() {
    GuildCliContext* context = GuildCliGetContext();
    // Guild records and alliance entries stay; only the own id and rank are cut.
    context->ownId = 0;
    context->ownRank = 0;
}

//----------------------------------------------------------------------------
u32 GuildCliOnGuildSet(const u32* record, void*) {
    GuildCliContext* context = GuildCliGetContext();
    MsgRecordReader reader(record);
    const GuildId guildId = reader.U32();
    // The guild's record must have arrived before this message; otherwise it is logged and
    // dropped, with the own guild unchanged.
    GuildClient::Guild* guild = NamedGuild(context, record, guildId);
    if (!guild)
        return 1;
    context->ownId = guildId;
    reader.Bytes(context->ownGuid, sizeof(context->ownGuid));
    context->ownRank = reader.U32();
    GuildCliInvitesRemoveKind(context, GUILD_INVITE_MEMBER, false);
    CopyCharName(context);
    GuildCliAllianceSetOwn(context, guildId);
    const GuildCliUiGuildSet payload = {guild->name, guild->tag, guild->cape};
    GuildCliBroadcast(UI_MSG_GUILD_SET, &payload);
    return 1;
}

u32 GuildCliOnGuildLeft(const u32*, void*) {
    GuildCliContext* context = GuildCliGetContext();
    LeaveGuild(context);
    CopyCharName(context);
    GuildCliBroadcast(UI_MSG_GUILD_LEFT, nullptr);
    return 1;
}

u32 GuildCliOnDataReset(const u32*, void*) {
    GuildCliContext* context = GuildCliGetContext();
    // Besides what leaving a guild clears, the high mark and the invitations go; listeners hear
    // the same message as for leaving.
    LeaveGuild(context);
    context->highMark = 0;
    GuildCliInvitesClear(context);
    GuildCliBroadcast(UI_MSG_GUILD_LEFT, nullptr);
    return 1;
}

u32 GuildCliOnDataReady(const u32*, void*) {
    GuildCliGetContext()->dataReady = 1;
    GuildCliBroadcast(UI_MSG_GUILD_DATA_READY, nullptr);
    return 1;
}

u32 GuildCliOnRank(const u32* record, void*) {
    // record[0] is the message id, so the fields start at record[1], which also serves as the
    // payload.
    GuildCliGetContext()->ownRank = record[1];
    GuildCliBroadcast(UI_MSG_GUILD_RANK, &record[1]);
    return 1;
}

u32 GuildCliOnStatus1(const u32* record, void*) {
    SetStatus(record, &GuildClient::Guild::status1, UI_MSG_GUILD_STATUS1);
    return 1;
}

u32 GuildCliOnStatus2(const u32* record, void*) {
    SetStatus(record, &GuildClient::Guild::status2, UI_MSG_GUILD_STATUS2);
    return 1;
}

u32 GuildCliOnStatus3(const u32* record, void*) {
    SetStatus(record, &GuildClient::Guild::status3, UI_MSG_GUILD_STATUS3);
    return 1;
}

u32 GuildCliOnGuildShort(const u32* record, void*) {
    Upsert(record, false);
    return 1;
}

u32 GuildCliOnGuildFull(const u32* record, void*) {
    Upsert(record, true);
    return 1;
}

u32 GuildCliOnFaction(const u32* record, void*) {
    GuildCliContext* context = GuildCliGetContext();
    GuildClient::Guild* guild = NamedGuild(context, record, record[1]);
    if (!guild)
        return 1;
    guild->faction = record[2];
    guild->factionPoints = record[3];
    // The payload starts at record[2] and so covers faction and points together. Only the own
    // guild's change is announced, though another guild's is stored too.
    if (record[1] == context->ownId)
        GuildCliBroadcast(UI_MSG_GUILD_FACTION, &record[2]);
    return 1;
}

u32 GuildCliOnFeatureLevel(const u32* record, void*) {
    GuildCliContext* context = GuildCliGetContext();
    GuildClient::Guild* guild = NamedGuild(context, record, record[1]);
    if (!guild)
        return 1;
    guild->featureLevel = record[2];
    // Announced for other guilds as well as the own one; record[1] and record[2] give the pair
    // {guild id, level}.
    GuildCliBroadcast(UI_MSG_GUILD_FEATURE_LEVEL, &record[1]);
    return 1;
}

u32 GuildCliOnHallMap(const u32* record, void*) {
    GuildCliGetContext()->hallMap = record[1];
    GuildCliBroadcast(UI_MSG_GUILD_HALL_MAP, &record[1]);
    return 1;
}

u32 GuildCliOnAnnouncement(const u32* record, void*) {
    GuildCliContext* context = GuildCliGetContext();
    MsgRecordReader reader(record);
    StrCopy(context->announcement, reader.Str(GUILD_ANNOUNCEMENT_CHARS), GUILD_ANNOUNCEMENT_CHARS);
    StrCopy(context->author, reader.Str(GUILD_CHAR_NAME_CHARS), GUILD_CHAR_NAME_CHARS);
    // An empty text adds no notice line, yet the broadcast below still goes out.
    if (context->announcement[0]) {
        const CodedString line = TextFormat(TEXT_ANNOUNCEMENT, TEXT_PARAM_STR1, context->author, TEXT_PARAM_STR2,
                                            context->announcement, TEXT_PARAM_END);
        CommCliDisplayCodedText(COMM_TYPE_NOTICE, line);
    }
    const GuildCliUiAnnouncement payload = {context->announcement, GuildCliGetAnnouncementAuthor()};
    GuildCliBroadcast(UI_MSG_GUILD_ANNOUNCEMENT, &payload);
    return 1;
}

u32 GuildCliOnResult(const u32* record, void*) {
    // Passes on request id and code as received, in the form that the local refusals in RankAllows
    // and SendInviteAnswer also use.
    GuildCliBroadcast(UI_MSG_GUILD_RESULT, &record[1]);
    return 1;
}

u32 GuildCliOnHighMark(const u32* record, void*) {
    GuildCliContext* context = GuildCliGetContext();
    const u32 value = record[1];
    // Keeps the largest value until a 0 resets it: from a mark of 0, the values 5, 3, 0, 3 leave
    // it at 5, 5, 0, 3.
    context->highMark = value == 0 ? 0 : value > context->highMark ? value : context->highMark;
    return 1;
}

u32 GuildCliOn308(const u32*, void*) {
    GuildCliBroadcast(UI_MSG_GUILD_CAPE_CHANGED, nullptr);
    return 1;
}
