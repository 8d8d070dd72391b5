// The resume record: archive file 11, which lets a restarted client go back
// to its outpost within ten minutes.
#include <cstring>

#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlCrc.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "MissionContext.h"

namespace {

// Saves the current outpost connection to a small checked file and connects from it again after a
// restart. Saving copies the context's connect parameters, character id and time into a record,
// which is packed into a fixed byte layout. Reading goes through ReadRecord, which unpacks the
// file only if size, version, build, check sum and age fit. Resuming turns such a record back into
// connect parameters and starts the map server connection.
constexpr u32 RESUME_VERSION = 1;
// The check sum takes the last four bytes and covers everything before them.
constexpr u32 CRC_OFFSET = MISSION_RESUME_BYTES - 4;

// Writes the low byte first, so the file does not depend on the machine's byte order or on
// alignment: 0x01020304 is stored as 04 03 02 01. Get32 is the inverse.
void Put32(u8* at, u32 value) {
    for (u32 i = 0; i < 4; ++i)
        at[i] = (u8)(value >> (8 * i));
}

u32 Get32(const u8* at) {
    // Each byte is widened to u32 before its shift; as a plain int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return (u32)at[0] | (u32)at[1] << 8 | (u32)at[2] << 16 | (u32)at[3] << 24;
}

// The record of file 11 as it stands now: false without a valid one.
bool ReadRecord(MissionResumeRecord* out) {
    if (!FileIdExists(nullptr, MISSION_RESUME_FILE_ID, 0))
        return false;
    HFile file = FileOpenId(MISSION_RESUME_FILE_ID, FILE_OPEN_READ, nullptr);
    if (!file)
        return false;
    bool valid = false;
    u32 bytes = 0;
    if (const void* data = FileLockData(file, &bytes)) {
        // Unpacking copies what it keeps into the caller's record, so the data can be unlocked and
        // the file closed right after.
        valid = MissionResumeUnpack(bytes, (const u8*)data, ProgramGetBuild(), TimeGetMinutes(), out);
        FileUnlockData(file, data);
    }
    HandleClose(file);
    return valid;
}

}  // namespace

// The offsets are fixed and must match MissionResumeUnpack. The address has room for six words (17
// to 40) and the character id for 16 bytes (49 to 64); a larger size of either needs the later
// offsets moved in both functions. The check sum is written last because it covers the other
// bytes.
void MissionResumePack(const MissionResumeRecord& record, u8 bytes[MISSION_RESUME_BYTES]) {
    bytes[0] = (u8)record.version;
    Put32(bytes + 1, record.build);
    Put32(bytes + 5, record.gameType);
    Put32(bytes + 9, record.mapId);
    Put32(bytes + 13, record.outpostFlag);
    for (u32 i = 0; i < MISSION_ADDRESS_WORDS; ++i)
        Put32(bytes + 17 + 4 * i, record.address[i]);
    Put32(bytes + 41, record.value);
    Put32(bytes + 45, record.extra);
    std::memcpy(bytes + 49, record.characterId, MISSION_CHAR_ID_BYTES);
    Put32(bytes + 65, record.minutes);
    Put32(bytes + CRC_OFFSET, CrcCompute(0, bytes, CRC_OFFSET));
}

// The output is cleared first and filled only after the last check, so a refused record leaves it
// zeroed.
bool MissionResumeUnpack(u32 count, const u8* bytes, u32 build, u32 nowMinutes, MissionResumeRecord* out) {
    *out = {};
    if (count != MISSION_RESUME_BYTES || !bytes) {
        LogMsgA(LOG_PERF, "MissionCli: a resume record of %u bytes is ignored", count);
        return false;
    }
    if (bytes[0] != RESUME_VERSION || Get32(bytes + 1) != build ||
        Get32(bytes + CRC_OFFSET) != CrcCompute(0, bytes, CRC_OFFSET)) {
        LogMsgA(LOG_PERF, "MissionCli: a resume record of another version, build or check sum is ignored");
        return false;
    }
    const u32 saved = Get32(bytes + 65);
    // A saved time ahead of the clock is refused before the unsigned subtraction could wrap. With
    // a limit of 10 and a record saved at minute 100, minute 110 still passes, while 99 and 111
    // fail.
    if (nowMinutes < saved || nowMinutes - saved > MISSION_RESUME_MAX_AGE_MINUTES) {
        LogMsgA(LOG_DEBUG, "MissionCli: a resume record saved at minute %u is too old at %u", saved, nowMinutes);
        return false;
    }
    MissionResumeRecord record{};
    record.version = bytes[0];
    record.build = Get32(bytes + 1);
    record.gameType = Get32(bytes + 5);
    record.mapId = Get32(bytes + 9);
    record.outpostFlag = Get32(bytes + 13);
    for (u32 i = 0; i < MISSION_ADDRESS_WORDS; ++i)
        record.address[i] = Get32(bytes + 17 + 4 * i);
    record.value = Get32(bytes + 41);
    record.extra = Get32(bytes + 45);
    std::memcpy(record.characterId, bytes + 49, MISSION_CHAR_ID_BYTES);
    record.minutes = saved;
    *out = record;
    return true;
}

void MissionCliSaveResumeRecord() {
    const MissionCliContext* context = MissionCliGetContext();
    // Without an outpost, or as an observer, there is nothing to return to, so an older record is
    // removed instead of being left for the next start.
    if (!context->connect.outpostFlag || (context->gameFlags & GAME_FLAG_OBSERVER)) {
        MissionCliDeleteResumeRecord();
        return;
    }
    HFile file = FileOpenId(MISSION_RESUME_FILE_ID, FILE_OPEN_WRITE, nullptr);
    if (!file)
        return;
    MissionResumeRecord record{};
    record.version = RESUME_VERSION;
    record.build = ProgramGetBuild();
    record.gameType = context->connect.gameType;
    record.mapId = context->connect.mapId;
    record.outpostFlag = context->connect.outpostFlag;
    std::memcpy(record.address, context->connect.address, sizeof(record.address));
    record.value = context->connect.value;
    record.extra = context->connect.extra;
    std::memcpy(record.characterId, context->characterId, MISSION_CHAR_ID_BYTES);
    record.minutes = TimeGetMinutes();
    u8 bytes[MISSION_RESUME_BYTES];
    MissionResumePack(record, bytes);
    FileWrite(file, bytes, sizeof(bytes));
    HandleClose(file);
}

void MissionCliDeleteResumeRecord() {
    if (FileIdExists(nullptr, MISSION_RESUME_FILE_ID, 0))
        FileDeleteId(nullptr, MISSION_RESUME_FILE_ID);
}

// Returns false and changes nothing without a valid record. The character id is not compared here;
// MissionCliHasResumeRecord does that.
bool MissionCliResume() {
    MissionResumeRecord record;
    if (!ReadRecord(&record))
        return false;
    MissionConnectParams params{};
    params.gameType = record.gameType;
    params.mapId = record.mapId;
    params.outpostFlag = record.outpostFlag;
    std::memcpy(params.address, record.address, sizeof(params.address));
    params.value = record.value;
    params.extra = record.extra;
    // The guild state of the session before belongs to no map now.
    MissionCliResetGuild();
    MissionCliConnectMapServer(params, 0);
    return true;
}

// A null id gives false before the file is opened. Each call with an id reads and checks the file
// again.
bool MissionCliHasResumeRecord(const u8 characterId[MISSION_CHAR_ID_BYTES]) {
    MissionResumeRecord record;
    return characterId && ReadRecord(&record) &&
           !std::memcmp(record.characterId, characterId, MISSION_CHAR_ID_BYTES);
}

void MissionCliGetResumeAddress(u32 address[MISSION_ADDRESS_WORDS]) {
    MissionResumeRecord record;
    ReadRecord(&record);
    std::memcpy(address, record.address, sizeof(record.address));
}

void MissionCliGetConnectAddress(u32 address[MISSION_ADDRESS_WORDS]) {
    // Takes the live connection's address, not the file's. The size is spelled out because the
    // array parameter is really a pointer.
    std::memcpy(address, MissionCliGetContext()->connect.address, sizeof(u32) * MISSION_ADDRESS_WORDS);
}
