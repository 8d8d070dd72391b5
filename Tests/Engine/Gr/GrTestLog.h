// The log lines written while a front-end test runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Base/Rtl/RtlLog.h"

// Every log line while it lives; counts those holding a text.
class LogLines {
public:
    LogLines() {
        s_lines.clear();
        LogAddHandler(Handler);
    }
    ~LogLines() { LogRemoveHandler(Handler); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    u32 Count(std::u16string_view text) const {
        u32 count = 0;
        for (const std::u16string& line : s_lines)
            count += line.find(text) != std::u16string::npos;
        return count;
    }

private:
    static void Handler(int, const wchar* text) { s_lines.emplace_back(text); }
    static inline std::vector<std::u16string> s_lines;
};
