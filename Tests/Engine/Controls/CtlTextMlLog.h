// The error lines the mark-up control logs, caught for the tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"

namespace ctltest {

inline std::vector<std::u16string>& MlLogLines() {
    static std::vector<std::u16string> s_lines;
    return s_lines;
}

inline void MlLogHandler(int severity, const wchar* text) {
    if (severity == LOG_ERROR)
        MlLogLines().push_back(text);
}

inline std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// Catches the error lines while it lives.
class MlLogCapture {
public:
    // Every capture starts with no burst of throttled lines open.
    MlLogCapture() {
        LogThrottleFlush();
        MlLogLines().clear();
        LogAddHandler(MlLogHandler);
    }
    ~MlLogCapture() { LogRemoveHandler(MlLogHandler); }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        for (const std::u16string& line : MlLogLines())
            out.push_back(Narrow(line));
        MlLogLines().clear();
        return out;
    }
};

}  // namespace ctltest
