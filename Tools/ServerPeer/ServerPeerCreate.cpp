// The game server's side of character creation: the client's word that
// creation may begin is recorded, a profession request sets the creation
// agent's profession, a dye colour is taken, and the character is made with a
// summary of its appearance and joins the account's list.
#include <cstring>

#include "ServerPeer.h"

#include "Net/Msg/Msg.h"

namespace {

enum : u32 {
    C2S_CREATE_PROFESSION = 96,
    C2S_CREATE_READY = 138,
    C2S_CREATE_COLOR = 132,
    C2S_CREATE_CHARACTER = 139,
    S2C_CREATE_PROFESSION = 183,  // {agent, primary, secondary, flags}
    S2C_CREATE_CHARACTER = 392,   // {id, name, start map, summary bytes}
};
constexpr u32 NAME_CHARS = 20;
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
    wchar name[NAME_CHARS];
    std::memcpy(name, record + 1, sizeof(name));
    name[NAME_CHARS - 1] = 0;
    request.name = name;
    u32 words[3];
    std::memcpy(words, (const u8*)(record + 1) + sizeof(name), sizeof(words));
    request.words.assign(words, words + 3);
    m_seen.createRequests.push_back(request);

    ServerPeerCharacter character{request.name, {0xC0, (u8)m_script.characters.size()}, 0};
    m_script.characters.push_back(character);
    if (m_script.onCharacterChange)
        m_script.onCharacterChange("created " + std::string(request.name.begin(), request.name.end()));
    u8 summary[SUMMARY_BYTES] = {};
    std::memcpy(summary, &words[0], sizeof(words[0]));
    // An array goes as its count and a pointer to its items.
    const uintptr_t created[] = {S2C_CREATE_CHARACTER, (uintptr_t)character.id, (uintptr_t)request.name.c_str(),
                                 m_script.createStartMap & 0xFFFF, SUMMARY_BYTES, (uintptr_t)summary};
    MsgConnSendDwords(conn, created, 6);
    MsgConnFlush(conn);
    Changed();
    return true;
}
