// The decoded records of the auth server's replies (message id first, each
// field as the channel's descriptor lays it out).
#pragma once

#include "Ov/Net/Cli/NetGameClient.h"

// Names the ids of the auth server's replies and gives the fixed layouts in which their decoded
// fields are read. The id is the first word of each struct, so a handler behind GcAuthRecv can
// view the u32 record it is given as the struct for that id. The second word is a transaction id
// only in replies that have one; in others, such as notices and whispers, it is ordinary data.
// Arrays have their full capacity here, and a length or count before a variable one tells how much
// is filled.
enum : u32 {
    S2C_KEEP_ALIVE = 0,
    S2C_READY = 1,
    S2C_BETA_INVITE_COUNT = 2,
    S2C_RESULT = 3,
    S2C_STRING = 4,
    S2C_CHARACTER = 7,
    S2C_ADDRESS = 8,
    S2C_PLAY = 9,
    S2C_FRIEND = 10,
    S2C_FRIEND_INFO = 11,
    S2C_WHISPER = 12,
    S2C_NOTICE = 13,
    S2C_STORED_MESSAGE = 16,
    S2C_ACCOUNT_INFO = 17,
    S2C_STORED_MESSAGE_NEW = 18,
    S2C_STORED_MESSAGES_DONE = 19,
    S2C_EMAIL_STATUS = 20,
    S2C_AUTH_DATA = 22,
    S2C_FILTER_LIST = 23,
    S2C_RIGHTS = 24,
    S2C_DISTRICTS = 26,
    S2C_LOGIN_VALUES = 27,
    S2C_SHOP_STATUS = 28,
    S2C_SHOP_CATALOG_GEN = 29,
    S2C_FRIEND_STATUS = 32,
    S2C_FRIEND_STATUS_2 = 33,
    S2C_SHOP_ITEM = 35,
    S2C_SHOP_PROMOTION_BITS = 38,

    S2C_STRING_CHARS = 2048,
    // Room for 50 upgrade entries of 4 bytes each (u16 id, u16 count).
    S2C_UPGRADE_BYTES_MAX = 200,
    // Same value as GC_FILTER_BLOCK_MAX; keep the two equal.
    S2C_FILTER_BLOCK_MAX = 4096,
};

#pragma pack(push, 4)
struct S2cTransWord {  // 2, 3, 19 (no transaction), 20, 28, 38
    u32 id;
    u32 transId;
    u32 value;
};
struct S2cString {
    u32 id;
    u32 transId;
    wchar text[S2C_STRING_CHARS];
};
struct S2cCharacter {
    u32 id;
    u32 transId;
    u8 characterId[NET_ID_BYTES];
    u32 value;
    wchar name[NET_CHARACTER_NAME_CHARS];
    u32 summaryBytes;
    u8 summary[NET_CHARACTER_SUMMARY_MAX];
};
struct S2cAddress {
    u32 id;
    u32 transId;
    u32 value;
    u8 address[NET_ADDRESS_BYTES];
    u32 result;
};
struct S2cPlay {
    u32 id;
    u32 transId;
    u32 value;
    u32 count;
    u8 address[NET_ADDRESS_BYTES];
    u32 word;
};
struct S2cFriend {
    u32 id;
    u32 transId;
    u32 word;
    u8 friendId[NET_ID_BYTES];
    wchar name[NET_CHARACTER_NAME_CHARS];
};
struct S2cFriendInfo {
    u32 id;
    u32 word;
    u8 friendId[NET_ID_BYTES];
    wchar name[NET_CHARACTER_NAME_CHARS];
    wchar name2[NET_CHARACTER_NAME_CHARS];
};
struct S2cWhisper {
    u32 id;
    u32 word;
    wchar name[NET_CHARACTER_NAME_CHARS];
    wchar text[NET_CODED_TEXT_CHARS];
};
struct S2cNotice {
    u32 id;
    u32 type;
    u32 value;
    wchar text[256];
    wchar text2[256];
};
struct S2cStoredMessage {
    u32 id;
    u32 word;
    u32 packedTime;
    u8 key[NET_ID_BYTES];
    wchar name[NET_CHARACTER_NAME_CHARS];
    wchar name2[NET_CHARACTER_NAME_CHARS];
    wchar text[256];
};
struct S2cAccountInfo {
    u32 id;
    u32 transId;
    u32 territory;
    u32 word;
    u8 maskA[8];
    u8 maskB[8];
    u8 accountId[NET_ID_BYTES];
    u8 characterId[NET_ID_BYTES];
    // Must be in the account before GcAccountSetMasks runs, because the effective masks are
    // computed from the current account type.
    u32 accountType;
    u32 upgradeBytes;
    u8 upgrades[S2C_UPGRADE_BYTES_MAX];
    u32 flag;
    u32 counter;
};
// 16 + 16 for the masks + 32 for the ids + 8 + 200 + 8 = 280, which holds only while NET_ID_BYTES
// is 16.
static_assert(sizeof(S2cAccountInfo) == 280);
struct S2cAuthData {
    u32 id;
    u32 transId;
    u32 bytes;
    u8 data[NET_AUTH_DATA_MAX];
};
struct S2cFilterList {
    u32 id;
    u32 bytes;
    u8 data[S2C_FILTER_BLOCK_MAX];
};
// Carries no account type, so the effective masks depend on the one already stored. The masks
// start at byte 8 here but at byte 16 in S2cAccountInfo.
struct S2cRights {
    u32 id;
    u32 word;
    u8 maskA[8];
    u8 maskB[8];
    u32 upgradeBytes;
    u8 upgrades[S2C_UPGRADE_BYTES_MAX];
};
static_assert(sizeof(S2cRights) == 228);
struct S2cDistricts {
    u32 id;
    u32 transId;
    u32 pairs;
    struct {
        u32 index;
        u32 count;
    } pair[NET_DISTRICT_COUNTS];
};
struct S2cTwoValues {  // 27 {trans, value, value, result}; 29 {trans, generation, word}
    u32 id;
    u32 transId;
    u32 first;
    u32 second;
    // Filled for 27 only; the fields of 29 end at second.
    u32 result;
};
struct S2cFriendStatus {
    u32 id;
    u32 word;
    u32 shortWord;
    u32 firstByte;
    u32 secondByte;
    wchar name[NET_CHARACTER_NAME_CHARS];
};
// Five full words take 20 bytes, which leaves 40 for the name.
static_assert(sizeof(S2cFriendStatus) == 60);
struct S2cShopItem {
    u32 id;
    u32 transId;
    u32 value;
    u8 item[16];
};
#pragma pack(pop)
