// The friend table: records by id, friend name, character name and guid.
#include "FriendTable.h"

#include <cstring>

#include "Base/Os/OsErr.h"

namespace {

// Keeps each friend record in an id manager and in up to three hashes, by friend name, character
// name and guid, with a running count per category. The table owns the records: Add allocates
// them, Remove deletes them, and pointers handed out by the find functions die with them. Hash
// keys are copies of the record's fields, so names and guids must be changed through the setters,
// which take the old key out before writing the new one. All callers share the one table from
// FriendGetTable.
std::u16string GuidKey(const u8* guid) {
    // Two bytes go into each character, so 16 bytes make a key of 8 and guids can use the same
    // hash type as names. The length is explicit, so zero bytes inside a guid do not end the key.
    std::u16string key(FRIEND_GUID_BYTES / 2, u'\0');
    std::memcpy(key.data(), guid, FRIEND_GUID_BYTES);
    return key;
}

// Stops one short of the field to leave room for the terminator, and turns a null source into an
// empty name.
void CopyName(wchar* dst, const wchar* src) {
    u32 chars = 0;
    for (; src && chars < FRIEND_NAME_CHARS - 1 && src[chars]; ++chars)
        dst[chars] = src[chars];
    dst[chars] = 0;
}

}  // namespace

bool FriendGuidIsZero(const u8* guid) {
    for (u32 i = 0; i < FRIEND_GUID_BYTES; ++i) {
        if (guid[i])
            return false;
    }
    return true;
}

FriendTable& FriendGetTable() {
    static FriendTable s_table;
    return s_table;
}

FriendTable::~FriendTable() {
    // One slot is never on the free list, hence the 1. After three records with ids 1 to 3 have
    // all been removed, there are 4 slots and 3 free ids. The table is a function static, so this
    // runs at program exit and RemoveAll must have been called before.
    ASSERTMSG(m_ids.Count() == m_ids.FreeCount() + 1, "m_array.Count() == m_freeId.Count() + 1");
    ASSERTMSG(m_friendTable.empty() && m_characterTable.empty() && m_friendUserGuidTable.empty(),
              "hash tables empty");
    for (const u32 count : m_categoryCount)
        ASSERTMSG(!count, "!m_categoryCount[category]");
}

// Keys can repeat, so the entry is picked by its record pointer; erasing by key alone would also
// drop other records with the same name.
void FriendTable::Unhash(NameHash* hash, const std::u16string& key, const FriendRecord* record) {
    auto [first, last] = hash->equal_range(key);
    for (auto it = first; it != last; ++it) {
        if (it->second == record) {
            // The erase invalidates the iterator, so the loop must end here.
            hash->erase(it);
            return;
        }
    }
}

FriendRecord* FriendTable::Add(u32 category, u32 status, const u8* guid, const wchar* friendName,
                               const wchar* characterName) {
    ASSERTMSG(category < FRIEND_CATEGORIES, "category < FRIEND_CATEGORIES");
    // Uses the name before it is cut, and deletes the old record, so pointers to that one are
    // invalid after Add.
    if (FriendRecord* existing = FindByName(friendName))
        Remove(existing);
    auto* record = new FriendRecord{};
    record->category = category;
    record->status = status;
    if (guid)
        std::memcpy(record->guid, guid, FRIEND_GUID_BYTES);
    CopyName(record->friendName, friendName);
    CopyName(record->characterName, characterName && *characterName ? characterName : friendName);
    record->friendId = m_ids.New(record);
    m_friendTable.emplace(record->friendName, record);
    m_characterTable.emplace(record->characterName, record);
    // Records without a guid stay out, or they would all share one key and be found by a zero
    // guid.
    if (!FriendGuidIsZero(record->guid))
        m_friendUserGuidTable.emplace(GuidKey(record->guid), record);
    ++m_categoryCount[category];
    return record;
}

// The hash entries are found through the record's current fields, so everything is taken out
// before the delete. The caller must not use the record afterwards.
void FriendTable::Remove(FriendRecord* record) {
    m_ids.Delete(record->friendId);
    --m_categoryCount[record->category];
    Unhash(&m_friendTable, record->friendName, record);
    Unhash(&m_characterTable, record->characterName, record);
    if (!FriendGuidIsZero(record->guid))
        Unhash(&m_friendUserGuidTable, GuidKey(record->guid), record);
    delete record;
}

void FriendTable::RemoveAll() {
    // Ids start at 1, in step with the one slot the destructor does not expect to be free.
    for (u32 id = 1; id < m_ids.Count(); ++id) {
        if (FriendRecord* record = m_ids.Get(id))
            Remove(record);
    }
}

void FriendTable::SetCategory(FriendRecord* record, u32 category) {
    ASSERTMSG(category < FRIEND_CATEGORIES, "category < FRIEND_CATEGORIES");
    --m_categoryCount[record->category];
    ++m_categoryCount[category];
    record->category = category;
}

void FriendTable::SetCharacterName(FriendRecord* record, const wchar* name) {
    if (!name || !*name)
        return;
    wchar copy[FRIEND_NAME_CHARS];
    CopyName(copy, name);
    // Compares after the cut, so a long name that shortens to the stored one counts as unchanged.
    if (!std::u16string_view(copy).compare(record->characterName))
        return;
    // Must come before the copy: the old name is the key to find the entry, and once overwritten
    // the entry would stay behind and later point to a deleted record.
    Unhash(&m_characterTable, record->characterName, record);
    std::memcpy(record->characterName, copy, sizeof(copy));
    m_characterTable.emplace(record->characterName, record);
}

void FriendTable::SetFriendName(FriendRecord* record, const wchar* name) {
    if (!name || !*name)
        return;
    wchar copy[FRIEND_NAME_CHARS];
    CopyName(copy, name);
    if (!std::u16string_view(copy).compare(record->friendName))
        return;
    Unhash(&m_friendTable, record->friendName, record);
    std::memcpy(record->friendName, copy, sizeof(copy));
    m_friendTable.emplace(record->friendName, record);
}

void FriendTable::SetGuid(FriendRecord* record, const u8* guid) {
    ASSERTMSG(!FriendGuidIsZero(guid), "!guid.IsZero()");
    if (!std::memcmp(record->guid, guid, FRIEND_GUID_BYTES))
        return;
    // A zero guid was never hashed, so there is no entry to take out.
    if (!FriendGuidIsZero(record->guid))
        Unhash(&m_friendUserGuidTable, GuidKey(record->guid), record);
    std::memcpy(record->guid, guid, FRIEND_GUID_BYTES);
    m_friendUserGuidTable.emplace(GuidKey(record->guid), record);
}

FriendRecord* FriendTable::Get(u32 friendId) const {
    return m_ids.Get(friendId);
}

FriendRecord* FriendTable::FindByName(const wchar* friendName) const {
    auto it = m_friendTable.find(friendName ? friendName : u"");
    return it == m_friendTable.end() ? nullptr : it->second;
}

FriendRecord* FriendTable::FindByCharacterName(const wchar* characterName) const {
    auto it = m_characterTable.find(characterName ? characterName : u"");
    return it == m_characterTable.end() ? nullptr : it->second;
}

// Walks all records under the name, where FindByCharacterName stops at the first.
bool FriendTable::HasCharacterName(const wchar* characterName, u32 category) const {
    auto [first, last] = m_characterTable.equal_range(characterName ? characterName : u"");
    for (auto it = first; it != last; ++it) {
        if (it->second->category == category)
            return true;
    }
    return false;
}

FriendRecord* FriendTable::FindByGuid(const u8* guid) const {
    auto it = m_friendUserGuidTable.find(GuidKey(guid));
    return it == m_friendUserGuidTable.end() ? nullptr : it->second;
}
