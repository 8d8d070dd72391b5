// Fake of the message layer (Net/Msg/Msg.h): keeps what each channel
// registered, with the layer's checks, for tests to read.
#pragma once

#include <map>
#include <vector>

#include "Net/Msg/Msg.h"

struct FakeMsgDef {
    std::vector<u32> format;  // copied at registration, as the layer reads it
    MsgHandler dispatch;      // null for a send definition
};

struct FakeMsgChannel {
    std::map<u32, FakeMsgDef> send;  // by message id
    std::map<u32, FakeMsgDef> recv;
    u32 largestRecvBytes = 0;
};

std::map<u32, FakeMsgChannel>& FakeMsgChannels();
void FakeMsgReset();

// Size of a message's unpacked record (the id word and a slot per field) and
// of its wire form in bits (the 16-bit id and the packed fields).
u32 FakeMsgUnpackedBytes(const std::vector<u32>& format);
u32 FakeMsgWireBits(const std::vector<u32>& format);

// What MsgConnSend was given, in order: the connection and the record's bytes.
struct FakeMsgSent {
    MsgConn* conn;
    std::vector<u8> record;
};
std::vector<FakeMsgSent>& FakeMsgSends();
