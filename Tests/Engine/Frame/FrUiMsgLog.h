// UI messages as text lines, caught by a listener frame of the real frame
// system that registers for the ids a test names; the test's own format
// function writes each line. Start and stop on the thread that broadcasts
// (the frame system's state is that thread's). Needs Engine/Frame/Private and
// Tests/Engine/Frame on the include path.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Frame/Frame.h"
#include "FrTestRoot.h"

namespace fr_test {

using UiLogFormatter = std::string (*)(u32 msgId, const void* msg);

inline std::vector<std::string>& UiLog() {
    static std::vector<std::string> s_lines;
    return s_lines;
}

inline UiLogFormatter& UiLogFormat() {
    static UiLogFormatter s_format;
    return s_format;
}

// Wide text as ASCII, '?' for anything else.
inline std::string Narrow(const wchar* text) {
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? (char)*text : '?';
    return out;
}

// A message id as "0x" and eight upper-case hex digits.
inline std::string UiLogHead(u32 msgId) {
    char head[16];
    std::snprintf(head, sizeof(head), "0x%08X", msgId);
    return head;
}

// The id and the first count words of the payload, "0x... {1, 2}"; the id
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

inline int UiLogListenerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId > 0x10000000) {
        UiLog().push_back(UiLogFormat()(hdr->msgId, msg));
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// A root and a listener frame registered for each id; UiLogStop frees them.
inline void UiLogStart(const u32* ids, u32 count, UiLogFormatter format) {
    UiLog().clear();
    UiLogFormat() = format;
    frtest::RootCreate();
    const FrameId listener = FrameCreate(0, 0, 0, UiLogListenerProc, nullptr, nullptr);
    for (u32 i = 0; i < count; ++i)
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

}  // namespace fr_test
