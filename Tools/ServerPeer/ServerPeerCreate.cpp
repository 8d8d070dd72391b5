// The game server's side of character creation: the client's word that
// creation may begin is recorded, a profession request sets the creation
// agent's profession, a dye colour is taken, and the character is made with a
// summary of its appearance and joins the account's list.
#include <algorithm>
#include <cstring>

#include "ServerPeer.h"
#include "ServerPeerMsgForm.h"

#include "Net/Msg/Msg.h"
#include "Ov/Mission/MissionSummary.h"

namespace {

enum : u32 {
    C2S_CREATE_PROFESSION = 96,
    C2S_CREATE_READY = 138,
    C2S_CREATE_COLOR = 132,
    C2S_CREATE_CHARACTER = 139,
    S2C_CREATE_PROFESSION = 183,  // {agent, primary, secondary, flags}
    S2C_CREATE_CHARACTER = 392,   // {id, name, start map, summary bytes}
};
constexpr u32 SUMMARY_BYTES = 8;  // the appearance alone, and a word of 0

}  // namespace

bool ServerPeer::AnswerCreate(MsgConn* conn, const u32* record) {
    const u32 id = record[0];
    if (id != C2S_CREATE_PROFESSION && id != C2S_CREATE_COLOR && id != C2S_CREATE_CHARACTER &&
        id != C2S_CREATE_READY)
        return false;
    ServerPeerCreateRequest request{id, {}, {}};
    if (id == C2S_CREATE_READY) {
        m_seen.createRequests.push_back(request);
        Changed();
        return true;
    }
    if (id != C2S_CREATE_CHARACTER) {
        request.words = {record[1], record[2]};
        m_seen.createRequests.push_back(request);
        if (id == C2S_CREATE_PROFESSION) {
            const uintptr_t profession[] = {S2C_CREATE_PROFESSION, m_script.createAgent, record[2], 0, 0};
            MsgConnSendDwords(conn, profession, 5);
            MsgConnFlush(conn);
        }
        Changed();
        return true;
    }
    // The record: id, name (20 characters), appearance and a word of 0, mode bits.
    wchar name[SERVER_PEER_NAME_CHARS];
    std::memcpy(name, record + 1, sizeof(name));
    name[SERVER_PEER_NAME_CHARS - 1] = 0;
    request.name = name;
    u32 words[3];
    std::memcpy(words, (const u8*)(record + 1) + sizeof(name), sizeof(words));
    request.words.assign(words, words + 3);
    m_seen.createRequests.push_back(request);

    // A new id, unlike every listed one, even after deletes and restarts.
    ServerPeerCharacter character{request.name, {0xC0}, 0, {}};
    for (u32 n = 0;; ++n) {
        character.id[1] = u8(n);
        character.id[2] = u8(n >> 8);
        if (std::none_of(m_script.characters.begin(), m_script.characters.end(),
                         [&](const ServerPeerCharacter& c) { return !std::memcmp(c.id, character.id, 16); }))
            break;
    }
    // A start map the world has no ground for gives way to the world's first
    // map, where its play goes, so that the card names the map it enters.
    u32 startMap = m_script.createStartMap & 0xFFFF;
    if (m_script.world && !m_script.world->maps.empty() && !DemoWorldFindMap(*m_script.world, startMap))
        startMap = m_script.world->maps[0].id;
    // The list shows it as it was made, a new character on its start map,
    // not as the demo character of its place in the list.
    MissionCharSummary kept{};
    kept.appearance = words[0];
    kept.level = 1;
    kept.map = startMap;
    MissionCliPackCharSummary(kept, &character.summary);
    m_script.characters.push_back(character);
    SaveState();
    if (m_script.onCharacterChange)
        m_script.onCharacterChange("created " + std::string(request.name.begin(), request.name.end()));
    u8 summary[SUMMARY_BYTES] = {};
    std::memcpy(summary, &words[0], sizeof(words[0]));
    // An array goes as its count and a pointer to its items.
    const uintptr_t created[] = {S2C_CREATE_CHARACTER, (uintptr_t)character.id, (uintptr_t)request.name.c_str(),
                                 startMap, SUMMARY_BYTES, (uintptr_t)summary};
    MsgConnSendDwords(conn, created, 6);
    MsgConnFlush(conn);
    Changed();
    return true;
}
