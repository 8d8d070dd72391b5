// The peer's side of the social clients: the friend list's requests and the
// comm client's lines as the peer decodes them, and the friend answers,
// reports and stored messages that a test sends when it says.
#include <cstring>

#include "ServerPeer.h"
#include "ServerPeerMsgForm.h"

namespace {

enum : u32 {
    C2S_AUTH_FRIEND_UPDATE = 12,
    C2S_AUTH_PLAYER_STATUS = 14,
    C2S_AUTH_CODED_TEXT = 17,
    C2S_AUTH_FRIEND_ADD = 26,
    C2S_AUTH_FRIEND_RENAME = 27,
    C2S_GAME_CHAT = 100,
    S2C_AUTH_STRING = 4,
    S2C_AUTH_FRIEND_ENTRY = 10,
    S2C_AUTH_FRIEND_STATUS = 11,
    S2C_AUTH_STORED_MESSAGE_NEW = 18,
    S2C_AUTH_STORED_MESSAGES_DONE = 19,
    S2C_AUTH_FRIEND_WORD = 32,
};

constexpr u32 CODED_TEXT_CHARS = 256;
// Like the limit above, this is the field's size in 16-bit characters, at which Field stops if it
// meets no terminator.
constexpr u32 CHAT_TEXT_CHARS = 138;

// A string field of a decoded record, up to its terminator or its end.
std::u16string Field(const void* at, u32 chars) {
    const auto* text = (const char16_t*)at;
    u32 count = 0;
    while (count < chars && text[count])
        ++count;
    return std::u16string(text, count);
}

}  // namespace

// The three friend requests leave the switch and are queued for AnswerFriendRequest in the order
// they came; the other messages are noted elsewhere or ignored, and return.
void ServerPeer::RecordAuth(const u32* record) {
    ServerPeerFriendRequest request{record[0], record[1], 0, {}, {}, {}};
    switch (record[0]) {
        case C2S_AUTH_FRIEND_ADD:
            request.word = record[2];
            request.characterName = Field(record + 3, SERVER_PEER_NAME_CHARS);
            // The second name follows the first, counted in 16-bit characters. The cast has to
            // come before the addition, or the offset would count 32-bit words and land twice as
            // far on.
            request.name = Field((const char16_t*)(record + 3) + SERVER_PEER_NAME_CHARS, SERVER_PEER_NAME_CHARS);
            break;
        case C2S_AUTH_FRIEND_UPDATE:
            request.word = record[2];
            std::memcpy(request.friendId, record + 3, sizeof(request.friendId));
            break;
        case C2S_AUTH_FRIEND_RENAME:
            std::memcpy(request.friendId, record + 2, sizeof(request.friendId));
            // The id begins at word 2 and takes four words, so the name starts at word 6. A rename
            // has no word of its own, which stays 0.
            request.name = Field(record + 6, SERVER_PEER_NAME_CHARS);
            break;
        case C2S_AUTH_PLAYER_STATUS:
            m_seen.playerStatuses.push_back(record[1]);
            return;
        case C2S_AUTH_CODED_TEXT:
            m_seen.codedTexts.push_back(Field(record + 1, CODED_TEXT_CHARS));
            return;
        default:
            return;
    }
    m_seen.friendRequests.push_back(request);
}

void ServerPeer::RecordGame(const u32* record) {
    if (record[0] == C2S_GAME_CHAT)
        m_seen.chatLines.push_back({record[1], Field(record + 2, CHAT_TEXT_CHARS)});
}

// Answers the oldest request not yet answered, and returns false if there is none. The request
// counts as answered before anything is sent, so a failed send does not bring it back.
bool ServerPeer::AnswerFriendRequest(u32 result, const u8* guid, const std::u16string& name) {
    ServerPeerFriendRequest request;
    {
        // Held only while the request is copied out. Whatever sends takes the procedures' lock
        // first and the peer's own second, so sending with this one held would turn that order
        // round.
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_seen.friendRequestsAnswered >= m_seen.friendRequests.size())
            return false;
        request = m_seen.friendRequests[m_seen.friendRequestsAnswered++];
    }
    std::vector<std::vector<uintptr_t>> messages;
    // A result of 0 is success and puts the details ahead of the result: the new name for a
    // rename, the whole entry for an add or an update. Any other result goes out alone. The
    // request's transId ties them to it.
    if (!result && request.msgId == C2S_AUTH_FRIEND_RENAME)
        messages.push_back({S2C_AUTH_STRING, request.transId, (uintptr_t)name.c_str()});
    else if (!result)
        messages.push_back(
            {S2C_AUTH_FRIEND_ENTRY, request.transId, request.word, (uintptr_t)guid, (uintptr_t)name.c_str()});
    messages.push_back({SERVER_PEER_S2C_AUTH_RESULT, request.transId, result});
    return SendAuth(messages);
}

bool ServerPeer::SendFriendStatus(u32 status, const u8* guid, const std::u16string& friendName,
                                  const std::u16string& characterName) {
    // The message carries the addresses of the caller's id and strings, so these have to stay
    // alive until SendAuth returns.
    return SendAuth({{S2C_AUTH_FRIEND_STATUS, status, (uintptr_t)guid, (uintptr_t)friendName.c_str(),
                      (uintptr_t)characterName.c_str()}});
}

bool ServerPeer::SendFriendWord(const std::u16string& friendName, u32 word, u16 shortWord, u8 firstByte,
                                u8 secondByte) {
    // The name is the first parameter but the last field of the message.
    return SendAuth({{S2C_AUTH_FRIEND_WORD, word, shortWord, firstByte, secondByte, (uintptr_t)friendName.c_str()}});
}

bool ServerPeer::SendStoredMessage(u32 word, u32 packedTime, const u8* id, const std::u16string& name,
                                   const std::u16string& name2, const std::u16string& text) {
    return SendAuth({{S2C_AUTH_STORED_MESSAGE_NEW, word, packedTime, (uintptr_t)id, (uintptr_t)name.c_str(),
                      (uintptr_t)name2.c_str(), (uintptr_t)text.c_str()}});
}

bool ServerPeer::SendStoredMessagesDone(u32 result) {
    return SendAuth({{S2C_AUTH_STORED_MESSAGES_DONE, result}});
}
