// The test channel of the codec and connection tests: one message of every
// field type, a repeat group, an empty message, one the handler refuses and
// one of a fixed 146 wire bytes; the same descriptors in both directions.
#pragma once

#include <map>
#include <vector>

#include "MsgConnInt.h"
#include "MsgInt.h"

constexpr u32 TEST_CHANNEL = 0x21;

inline const u32 TEST_HELLO[] = {7, MSG_U16, MSG_S(8)};
inline const u32 TEST_ALL[] = {1,      MSG_W1,     MSG_F,   MSG_F2,         MSG_F3,    MSG_U8, MSG_U16,
                               MSG_U32, 0x304,     MSG_B(3), MSG_H(20),     MSG_S(8),  MSG_A(2, 4),
                               0x208,  MsgArrayCountCode(4, 2), 0xA};
inline const u32 TEST_REPEAT[] = {2, MSG_U32, MSG_R(3), MSG_U8, MSG_S(4)};
inline const u32 TEST_EMPTY[] = {3};
inline const u32 TEST_REFUSED[] = {4, MSG_U8};
inline const u32 TEST_BLOCK[] = {5, MSG_B(144)};

// Decoded records, each cut to its descriptor's largest size.
struct MsgTestCapture {
    std::vector<std::vector<u8>> records;
};

inline u32 MsgTestCaptureProc(const u32* record, void* context) {
    static const std::map<u32, std::pair<const u32*, u32>> s_defs = {
        {7, {TEST_HELLO, 3}}, {1, {TEST_ALL, u32(arrsize(TEST_ALL))}}, {2, {TEST_REPEAT, 5}}, {3, {TEST_EMPTY, 1}}, {5, {TEST_BLOCK, 2}}};
    const auto& def = s_defs.at(record[0]);
    const u32 bytes = MsgDescriptorMaxBytes(def.first, def.second, MSG_FIELD_LIMIT_RECV);
    const u8* from = reinterpret_cast<const u8*>(record);
    if (context)
        static_cast<MsgTestCapture*>(context)->records.emplace_back(from, from + bytes);
    return 1;
}

inline u32 MsgTestRefuseProc(const u32*, void*) {
    return 0;
}

inline void MsgTestRegisterChannel() {
    static const MsgSendDef s_send[] = {{TEST_HELLO, 3}, {TEST_ALL, u32(arrsize(TEST_ALL))}, {TEST_REPEAT, 5},
                                        {TEST_EMPTY, 1}, {TEST_REFUSED, 2}, {TEST_BLOCK, 2}};
    static const MsgRecvDef s_recv[] = {{TEST_HELLO, 3, MsgTestCaptureProc},   {TEST_ALL, u32(arrsize(TEST_ALL)), MsgTestCaptureProc},
                                        {TEST_REPEAT, 5, MsgTestCaptureProc},  {TEST_EMPTY, 1, MsgTestCaptureProc},
                                        {TEST_REFUSED, 2, MsgTestRefuseProc}, {TEST_BLOCK, 2, MsgTestCaptureProc}};
    MsgChannelRegister(TEST_CHANNEL, 0, s_send, 6, s_recv, 6);
}
