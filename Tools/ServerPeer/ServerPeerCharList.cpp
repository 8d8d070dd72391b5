// The peer's character list as the auth server keeps it: the demo's
// summaries, and the answers to select, delete, rename, paid rename and the
// store's promotion bits.
#include <algorithm>
#include <cstring>
#include <string>

#include "ServerPeer.h"
#include "ServerPeerMsgForm.h"

#include "Base/Rtl/RtlStr.h"
#include "Net/Msg/Msg.h"
#include "Ov/Char/Char.h"
#include "Ov/Mission/MissionSummary.h"

namespace {

// Packs summaries for demo characters and answers the client's list requests against
// m_script.characters, which select, delete and rename all search by name. AnswerCharacterList
// notes each request it knows in m_seen, changes the list where the request succeeds, and ends in
// a shared tail that sends the result, flushes and signals the change. A select leaves the chosen
// name in m_current, from which CurrentCharacterMap later finds the character again and unpacks
// its map.
enum : u32 {
    C2S_CHARACTER_DELETE = 7,
    C2S_CHARACTER_SELECT = 10,
    C2S_CHARACTER_RENAME = 42,
    C2S_SHOP_PROMOTION_BITS = 53,
    C2S_CHARACTER_PAID_RENAME = 55,
    S2C_RESULT = 3,
    S2C_ACCOUNT = 17,
    S2C_PROMOTION_BITS = 38,
};

std::u16string Name(const u32* field) {
    const auto* text = (const wchar*)field;
    u32 chars = 0;
    // Stops at the first zero unit or one short of the field's width, so a field without a
    // terminator still gives a bounded name.
    while (chars < SERVER_PEER_NAME_CHARS - 1 && text[chars])
        ++chars;
    return std::u16string(text, chars);
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    // Works unit by unit for the request log and the change callback: each unit outside ASCII
    // becomes one question mark, so a surrogate pair becomes two.
    for (char16_t c : text)
        out += c < 0x80 ? (char)c : '?';
    return out;
}

}  // namespace

std::vector<u8> ServerPeerDemoSummary(const DemoWorld* world, u32 n) {
    // Without a world's characters: a first-level character of the first
    // profession in its own clothes.
    DemoWorldCharacter plain{};
    plain.profession = 1;
    plain.level = 1;
    const bool listed = world && !world->characters.empty();
    // The index wraps round the world's characters: with three of them, n = 4 takes the second.
    // The reference may point at plain, which therefore has to live as long as look.
    const DemoWorldCharacter& look = listed ? world->characters[n % world->characters.size()] : plain;
    MissionCharSummary s{};
    // Chapters count from 1 and races from 0, with chapter 0 standing for none: chapter 3 packs
    // race 2, while 0 and 1 both pack race 0. The summary's own chapter field below keeps the
    // unshifted number.
    s.appearance = CharDataAppearancePack(CHAR_APPEARANCE_FACE, (i32)look.face) |
                   CharDataAppearancePack(CHAR_APPEARANCE_HAIR_COLOR, (i32)look.hairColour) |
                   CharDataAppearancePack(CHAR_APPEARANCE_HAIR_STYLE, (i32)look.hairStyle) |
                   CharDataAppearancePack(CHAR_APPEARANCE_PROFESSION, (i32)look.profession) |
                   CharDataAppearancePack(CHAR_APPEARANCE_RACE, (i32)(look.chapter ? look.chapter - 1 : 0)) |
                   CharDataAppearancePack(CHAR_APPEARANCE_HEIGHT, look.height) |
                   CharDataAppearancePack(CHAR_APPEARANCE_SEX, (i32)look.sex) |
                   CharDataAppearancePack(CHAR_APPEARANCE_SKIN_COLOR, (i32)look.skin);
    s.chapter = look.chapter;
    s.level = look.level;
    s.secondaryProfession = look.secondary;
    s.pvp = look.pvp;
    // Worn pieces beyond the summary's room are dropped, the first ones being kept in order.
    s.itemCount = (u32)std::min<size_t>(look.worn.size(), MISSION_SUMMARY_ITEMS);
    for (u32 i = 0; i < s.itemCount; ++i) {
        s.itemIds[i] = look.worn[i].id;
        s.itemColors[i] = look.worn[i].colour;
    }
    s.tag = 0x6E657762;
    s.modeBit0 = n % 2;
    // The headgear it wears shows on the character screen as in the world,
    // whether or not its files were already at hand when the list came.
    s.flagA = 1;
    std::vector<u8> bytes;
    MissionCliPackCharSummary(s, &bytes);
    return bytes;
}

u32 ServerPeer::CurrentCharacterMap() const {
    const auto character = std::find_if(m_script.characters.begin(), m_script.characters.end(),
                                        [&](const ServerPeerCharacter& c) { return c.name == m_current; });
    // Zero is the answer for every failure: no character of the current name, an empty summary, or
    // one that does not unpack.
    if (character == m_script.characters.end() || character->summary.empty())
        return 0;
    MissionCharSummary summary{};
    bool upgraded = false;
    if (!MissionCliUnpackCharSummary((u32)character->summary.size(), character->summary.data(), &summary, &upgraded))
        return 0;
    return summary.map;
}

bool ServerPeer::AnswerCharacterList(MsgConn* conn, const u32* record) {
    const u32 id = record[0];
    const u32 transId = record[1];
    // Names must match exactly. The iterator points into the live list, so it is no longer valid
    // once an element is erased.
    auto find = [&](const std::u16string& name) {
        return std::find_if(m_script.characters.begin(), m_script.characters.end(),
                            [&](const ServerPeerCharacter& c) { return c.name == name; });
    };
    // Stays 0 for success unless a case below sets a refusal.
    u32 result = 0;
    switch (id) {
        case C2S_CHARACTER_SELECT: {
            const std::u16string name = Name(record + 2);
            m_seen.characterRequests.push_back("select " + Narrow(name));
            const auto character = find(name);
            if (character == m_script.characters.end()) {
                // Leaves before m_current is touched, so a failed select keeps the earlier choice.
                result = SERVER_PEER_NO_CHARACTER;
                break;
            }
            m_current = name;
            // The account's record names the character that is now current.
            const u8 masks[8] = {0xFF};
            // A named local because the account message carries a pointer to its bytes; like masks
            // and the character's id, it must outlive the send.
            const Upgrades upgrades = AccountUpgrades();
            const uintptr_t account[] = {S2C_ACCOUNT, transId, 0, 0, (uintptr_t)masks, (uintptr_t)masks,
                                         (uintptr_t)m_script.accountId, (uintptr_t)character->id, 0, upgrades.count,
                                         (uintptr_t)upgrades.bytes, m_script.acceptedEula, 0};
            // The account record goes out ahead of the result that the shared tail sends for the
            // same transId.
            MsgConnSendDwords(conn, account, arrsize(account));
            break;
        }
        case C2S_CHARACTER_DELETE: {
            const std::u16string name = Name(record + 2);
            m_seen.characterRequests.push_back("delete " + Narrow(name));
            const auto character = find(name);
            if (character == m_script.characters.end()) {
                result = SERVER_PEER_NO_CHARACTER;
            } else {
                // After this the iterator is dead, so the callback's line is built from name, the
                // copy read from the request. The state is saved before the callback runs.
                m_script.characters.erase(character);
                SaveState();
                if (m_script.onCharacterChange)
                    m_script.onCharacterChange("deleted " + Narrow(name));
            }
            break;
        }
        case C2S_CHARACTER_RENAME:
        case C2S_CHARACTER_PAID_RENAME: {
            const std::u16string oldName = Name(record + 2);
            // The second name sits at a fixed distance of SERVER_PEER_NAME_CHARS units, however
            // short the first one is. The cast to wchar makes the addition count units: at 20
            // units that is 40 bytes, or record + 12.
            const std::u16string newName = Name((const u32*)((const wchar*)(record + 2) + SERVER_PEER_NAME_CHARS));
            m_seen.characterRequests.push_back(std::string(id == C2S_CHARACTER_RENAME ? "rename " : "paid rename ") +
                                               Narrow(oldName) + " " + Narrow(newName));
            const auto character = find(oldName);
            if (character == m_script.characters.end()) {
                result = SERVER_PEER_NO_CHARACTER;
            } else if (newName.empty() || find(newName) != m_script.characters.end()) {
                // An empty new name gets the same refusal as one in use. Renaming a character to
                // its present name is refused too, since the search finds the character itself. A
                // missing old name is reported first.
                result = SERVER_PEER_NAME_TAKEN;
            } else {
                character->name = newName;
                character->value = 0;
                SaveState();
            }
            break;
        }
        case C2S_SHOP_PROMOTION_BITS: {
            m_seen.characterRequests.push_back("promotion bits");
            // The bits travel in their own message; the tail still follows with a result of 0.
            const uintptr_t bits[] = {S2C_PROMOTION_BITS, transId, m_script.promotionBits};
            MsgConnSendDwords(conn, bits, arrsize(bits));
            break;
        }
        default:
            // Returns ahead of the tail, so an id not handled here is neither noted nor answered.
            return false;
    }
    // Closes every handled request, refused or not, echoing its transId. The one flush also covers
    // whatever the case queued before it, and Changed comes after both the list and m_seen are up
    // to date.
    const uintptr_t done[] = {S2C_RESULT, transId, result};
    MsgConnSendDwords(conn, done, arrsize(done));
    MsgConnFlush(conn);
    Changed();
    return true;
}
