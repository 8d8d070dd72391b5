// What the tests of a client module's message tables share: the requests
// caught on their way into the connection (the test links with
// -Wl,--wrap=_Z11MsgConnSendP7MsgConnjPKv), the error lines collected, and
// messages written as the server writes them.
#pragma once

#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Net/Msg/Msg.h"
#include "Net/Msg/MsgTestPipe.h"

namespace msg_test {

using Lines = std::vector<std::string>;
using Words = std::vector<u32>;

// The requests sent, each as its words.
inline std::vector<Words>& Sent() {
    static std::vector<Words> s_sent;
    return s_sent;
}

inline Lines& ErrorLines() {
    static Lines s_lines;
    return s_lines;
}

// A log handler that keeps the error lines.
inline void OnLog(int severity, const wchar* text) {
    if (severity == LOG_ERROR)
        ErrorLines().push_back(fr_test::Narrow(text));
}

// The error lines so far, throttled ones included; the list starts again.
inline Lines TakeErrorLines() {
    LogThrottleFlush();
    Lines lines;
    lines.swap(ErrorLines());
    return lines;
}

// A message as the server writes it: the id, each number in its own width,
// a string as its length and its characters, a repeat group's count a byte,
// an array's count 16 bits.
struct Wire {
    std::vector<u8> bytes;
    Wire& U8(u32 v) { return Put(v, 1); }
    Wire& U16(u32 v) { return Put(v, 2); }
    Wire& U32(u32 v) { return Put(v, 4); }
    Wire& Str(const std::u16string& text) {
        U16(u32(text.size()));
        for (char16_t c : text)
            U16(c);
        return *this;
    }
    Wire& Put(u32 v, u32 size) {
        for (u32 k = 0; k < size; ++k)
            bytes.push_back(u8(v >> 8 * k));
        return *this;
    }
};

// A record in decoded form, its id first.
inline MsgTestRecord Record(u32 id) {
    return std::move(MsgTestRecord().Dword(id));
}

}  // namespace msg_test

// Every request goes through here; the linker sends the calls to MsgConnSend
// this way, and the real one stays at hand for a test that sends for real.
extern "C" void __real__Z11MsgConnSendP7MsgConnjPKv(MsgConn* conn, u32 bytes, const void* record);
extern "C" __attribute__((used)) inline void __wrap__Z11MsgConnSendP7MsgConnjPKv(MsgConn*, u32 bytes,
                                                                                 const void* record) {
    const u32* words = (const u32*)record;
    msg_test::Sent().emplace_back(words, words + (bytes & ~MSGCONN_NEW_BATCH) / sizeof(u32));
}
