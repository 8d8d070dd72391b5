// Inside the friend list: the table of records, by id and by name and guid.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "Base/Rtl/RtlIdMgr.h"
#include "Ov/Friend/Friend.h"

class FriendTable {
public:
    ~FriendTable();

    // A record with the same friend name goes first; names are cut to fit and
    // an empty character name takes the friend name.
    FriendRecord* Add(u32 category, u32 status, const u8* guid, const wchar* friendName, const wchar* characterName);
    void Remove(FriendRecord* record);
    void RemoveAll();
    void SetCategory(FriendRecord* record, u32 category);
    // An empty name is ignored.
    void SetCharacterName(FriendRecord* record, const wchar* name);
    void SetFriendName(FriendRecord* record, const wchar* name);
    // A zero guid is a caller's fault.
    void SetGuid(FriendRecord* record, const u8* guid);

    // Null for an id that holds no record.
    FriendRecord* Get(u32 friendId) const;
    u32 Slots() const { return m_ids.Count(); }
    FriendRecord* FindByName(const wchar* friendName) const;
    FriendRecord* FindByCharacterName(const wchar* characterName) const;
    // Whether any record with that character name is of the category.
    bool HasCharacterName(const wchar* characterName, u32 category) const;
    FriendRecord* FindByGuid(const u8* guid) const;
    u32 CategoryCount(u32 category) const { return m_categoryCount[category]; }

    u32 myStatus = FRIEND_STATUS_UNKNOWN;

private:
    using NameHash = std::unordered_multimap<std::u16string, FriendRecord*>;
    static void Unhash(NameHash* hash, const std::u16string& key, const FriendRecord* record);

    TIdMgr<FriendRecord*> m_ids;
    u32 m_categoryCount[FRIEND_CATEGORIES] = {};
    NameHash m_friendTable;
    NameHash m_characterTable;
    NameHash m_friendUserGuidTable;  // keyed by the 16 bytes; zero guids stay out
};

FriendTable& FriendGetTable();
bool FriendGuidIsZero(const u8* guid);
