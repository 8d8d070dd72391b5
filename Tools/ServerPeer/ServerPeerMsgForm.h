// The peer's own: server messages in the argument form, with the texts and
// bytes they point at held by the message.
#pragma once

#include <bit>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ServerPeer.h"

// The auth server's answer to a request: {id, transaction, result}.
constexpr u32 SERVER_PEER_S2C_AUTH_RESULT = 3;
// Server message ids of the map road and the agents' walks.
enum : u32 {
    SERVER_PEER_S2C_TICK = 0x1E,
    SERVER_PEER_S2C_TIME = 0x1F,
    SERVER_PEER_S2C_AGENT_CREATE = 0x20,
    SERVER_PEER_S2C_AGENT_NOTIFY = 0x22,
    SERVER_PEER_S2C_AGENT_CHECK = 0x23,
    SERVER_PEER_S2C_AGENT_FACING = 0x25,
    SERVER_PEER_S2C_AGENT_HALT = 0x28,
    SERVER_PEER_S2C_AGENT_MOVE = 0x29,
    SERVER_PEER_S2C_AGENT_SPEED = 0x2B,
    SERVER_PEER_S2C_AGENT_TELEPORT = 0x2C,
    SERVER_PEER_S2C_PLAYER_JOIN = 89,
    SERVER_PEER_S2C_AGENT_EVENT = 159,
    SERVER_PEER_S2C_CHAPTERS = 0x17C,
    SERVER_PEER_S2C_TUNING = 0x185,
    SERVER_PEER_S2C_MAP_READY = 0x18E,
    SERVER_PEER_S2C_MAP_INFO = 0x199,
    SERVER_PEER_S2C_OBSERVE_MATCH = 0x19D,
    SERVER_PEER_S2C_OBSERVE_END = 0x19E,
    SERVER_PEER_S2C_MAP_INSTANCE = 0x1A4,
    SERVER_PEER_S2C_CONNECT_ORDER = 0x1A5,
    SERVER_PEER_S2C_SCORE = 0x1A6,
    SERVER_PEER_S2C_TEAM = 0x1AD,
};
// A character name on the wire, in characters with its terminator.
constexpr u32 SERVER_PEER_NAME_CHARS = 20;

inline uintptr_t ServerPeerBits(float value) {
    return std::bit_cast<u32>(value);
}

inline ServerPeerMsg ServerPeerMake(std::initializer_list<uintptr_t> args) {
    ServerPeerMsg msg;
    msg.args = args;
    return msg;
}

// A text the message keeps and points at.
inline uintptr_t ServerPeerHold(ServerPeerMsg* msg, const std::u16string& text) {
    auto held = std::make_shared<std::u16string>(text);
    msg->held.push_back(held);
    return (uintptr_t)held->c_str();
}

// Bytes the message keeps and points at.
inline uintptr_t ServerPeerHold(ServerPeerMsg* msg, const void* bytes, size_t size) {
    auto held = std::make_shared<std::vector<u8>>((const u8*)bytes, (const u8*)bytes + size);
    msg->held.push_back(held);
    return (uintptr_t)held->data();
}

// One item with its general data and its details (0x161), in a dye colour
// of its own or, for 0, its undyed colour.
ServerPeerMsg ServerPeerItemFull(const DemoWorldItem& item, u32 dye = 0);
// An undyed item's dye word, its own colours: what the world's items carry
// and what a character's summary gives a piece it wears undyed.
constexpr u32 SERVER_PEER_DYE_OWN_COLOURS = 57400;

// A still agent of a definition kind at a point, facing a direction (0x20).
inline ServerPeerMsg ServerPeerAgentCreate(u32 agent, u32 classId, u32 kind, u32 flags, DemoWorldPoint at,
                                           DemoWorldPoint facing, float maxSpeed, float radius, u32 time) {
    const auto bits = [](float value) { return ServerPeerBits(value); };
    return ServerPeerMake({SERVER_PEER_S2C_AGENT_CREATE, agent, classId, kind, flags, bits(at.x), bits(at.y), 0,
                           bits(facing.x), bits(facing.y), SERVER_PEER_FACING_KIND, bits(maxSpeed), bits(1.0f),
                           bits(radius), 0, bits(radius), 0, 0, time, 0, bits(0.0f), bits(0.0f), bits(0.0f),
                           bits(0.0f), 0, 0, bits(0.0f), bits(0.0f), 0});
}

// An agent event of a kind with its value (159).
inline ServerPeerMsg ServerPeerAgentEvent(u32 kind, u32 agent, u32 value) {
    return ServerPeerMake({SERVER_PEER_S2C_AGENT_EVENT, kind, agent, value});
}

// The description of an NPC class (86): the character client shows an NPC
// only of a class the server has described; the demo's classes are plain
// figures at full size, with no other words of their own.
inline ServerPeerMsg ServerPeerNpcDefine(u32 classId) {
    constexpr u32 S2C_NPC_DEFINE = 86;
    constexpr u32 CLASS_NUMBER_MASK = 0x0FFFFFFF;
    constexpr u32 MODEL_FILE = 387014;        // the data set's walking figure
    constexpr u32 SCALE_FULL = 0x64000000;    // the look word: drawn at 100%
    ServerPeerMsg define =
        ServerPeerMake({S2C_NPC_DEFINE, classId & CLASS_NUMBER_MASK, MODEL_FILE, 0, SCALE_FULL, 0, 0, 0, 0});
    define.args.push_back(ServerPeerHold(&define, std::u16string()));
    return define;
}
