// The log lines written while a front-end test runs.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlLog.h"

// Every log line while it lives, with its severity.
class LogLines {
public:
    LogLines() {
        s_lines.clear();
        LogAddHandler(Handler);
    }
    ~LogLines() { LogRemoveHandler(Handler); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    // The lines holding text.
    u32 Count(std::u16string_view text) const {
        u32 count = 0;
        for (const std::u16string& line : s_lines)
            count += line.find(text) != std::u16string::npos;
        return count;
    }
    // "severity: text" per line so far, emptied.
    std::vector<std::u16string> Take() { return std::exchange(s_lines, {}); }

private:
    static void Handler(int severity, const wchar* text) {
        s_lines.push_back(std::u16string(1, u'0' + (char16_t)severity) + u": " + text);
    }
    static inline std::vector<std::u16string> s_lines;
};
