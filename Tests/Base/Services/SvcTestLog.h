// Collects the log lines written while it lives.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"

class SvcLogCapture {
public:
    // Every capture starts with no burst of throttled lines open.
    SvcLogCapture() {
        LogThrottleFlush();
        Lines().clear();
        LogAddHandler(Handler);
    }
    ~SvcLogCapture() { LogRemoveHandler(Handler); }

    // Lines with the given severity (-1: any) that contain text.
    size_t Count(const std::u16string& text, int severity = -1) const {
        std::lock_guard<std::mutex> lock(Lock());
        size_t count = 0;
        for (const auto& line : Lines()) {
            if ((severity < 0 || line.first == severity) && line.second.find(text) != std::u16string::npos)
                ++count;
        }
        return count;
    }
    size_t Total() const {
        std::lock_guard<std::mutex> lock(Lock());
        return Lines().size();
    }
    // Every line captured, one a line, for a failing test's message.
    std::string Text() const {
        std::lock_guard<std::mutex> lock(Lock());
        std::string out;
        for (const auto& line : Lines()) {
            out += std::to_string(line.first) + ": ";
            for (char16_t c : line.second)
                out += c < 0x80 ? (char)c : '?';
            out += '\n';
        }
        return out;
    }

private:
    static std::vector<std::pair<int, std::u16string>>& Lines() {
        static std::vector<std::pair<int, std::u16string>> s_lines;
        return s_lines;
    }
    static std::mutex& Lock() {
        static std::mutex s_lock;
        return s_lock;
    }
    static void Handler(int severity, const wchar* text) {
        std::lock_guard<std::mutex> lock(Lock());
        Lines().emplace_back(severity, std::u16string(text));
    }
};
