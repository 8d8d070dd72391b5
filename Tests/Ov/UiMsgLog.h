// The client modules' tests' names for the UI message log of the frame
// system's tests (Engine/Frame/FrUiMsgLog.h).
#pragma once

#include "Engine/Frame/FrUiMsgLog.h"

namespace ov_test {

using UiLogFormatter = fr_test::UiMsgFormatFunc;

inline std::vector<std::string>& UiLog() {
    return fr_test::UiMsgLogLines();
}
inline std::string Narrow(const wchar* text) {
    return fr_test::UiMsgLogNarrow(text);
}
inline std::string UiLogHead(u32 msgId) {
    return fr_test::UiMsgLogId(msgId);
}
inline std::string UiLogWords(u32 msgId, const void* msg, int count) {
    return fr_test::UiMsgLogWords(msgId, msg, count);
}
inline void UiLogStart(const u32* ids, size_t count, UiLogFormatter format) {
    fr_test::UiMsgLogStart(ids, (u32)count, format);
}
inline void UiLogStop() {
    fr_test::UiMsgLogStop();
}
inline std::vector<std::string> UiLogTake() {
    return fr_test::UiMsgLogTake();
}

}  // namespace ov_test
