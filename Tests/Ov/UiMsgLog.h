// UI messages of a client module as text lines, caught by a listener frame of
// the real frame system: each test names the ids it listens to and how a
// message reads ("0x10000001 {7, 3, 1}" for a payload of words). Start and
// stop on the thread that broadcasts (the frame system's state is that
// thread's).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Frame/Frame.h"
#include "FrTestRoot.h"

namespace ov_test {

inline std::vector<std::string>& UiLog() {
    static std::vector<std::string> s_log;
    return s_log;
}

inline std::string Narrow(const wchar* text) {
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? (char)*text : '?';
    return out;
}

// "0x100000C8", the head of every line.
inline std::string UiLogHead(u32 msgId) {
    char head[16];
    std::snprintf(head, sizeof(head), "0x%08X", msgId);
    return head;
}

// The head and the first count words of the payload, "0x... {1, 2}"; the head
// alone for none.
inline std::string UiLogWords(u32 msgId, const void* msg, int count) {
    std::string line = UiLogHead(msgId);
    if (count <= 0)
        return line;
    const u32* words = (const u32*)msg;
    line += " {";
    for (int i = 0; i < count; ++i)
        line += (i ? ", " : "") + std::to_string(words[i]);
    return line + "}";
}

using UiLogFormatter = std::string (*)(u32 msgId, const void* msg);

inline UiLogFormatter& UiLogFormat() {
    static UiLogFormatter s_format;
    return s_format;
}

inline int UiLogListenerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId >= 0x10000001) {
        UiLog().push_back(UiLogFormat()(hdr->msgId, msg));
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// A root and a listener frame registered for the ids; UiLogStop frees them.
inline void UiLogStart(const u32* ids, size_t count, UiLogFormatter format) {
    UiLog().clear();
    UiLogFormat() = format;
    frtest::RootCreate();
    const FrameId listener = FrameCreate(0, 0, 0, UiLogListenerProc, nullptr, nullptr);
    for (size_t i = 0; i < count; ++i)
        FrameRegisterMessage(listener, ids[i]);
}

inline void UiLogStop() {
    frtest::RootFree();
}

// The lines caught since the last call.
inline std::vector<std::string> UiLogTake() {
    std::vector<std::string> lines;
    lines.swap(UiLog());
    return lines;
}

}  // namespace ov_test
