// The peer's own: server messages in the argument form, with the texts and
// bytes they point at held by the message.
#pragma once

#include <bit>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ServerPeer.h"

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
