// Shared pieces of the portal tests: replies of the scripted web gate, the
// GUID used as user id and token with the bytes it stands for, and the log
// lines a test wrote.
#pragma once

#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcBase64.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeWeb.h"

inline const std::string kGuidText = "00112233-4455-6677-8899-aabbccddeeff";
// As a GUID record in memory: the first three fields little-endian.
inline const std::vector<u8> kGuidBytes = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                           0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};

inline FakeWebReply Ok(const std::string& children) {
    return {GC_WEB_DONE, 200, "<?xml version=\"1.0\"?>\n<Reply>" + children + "</Reply>\n"};
}
inline FakeWebReply SessionReply(const std::string& session = "S3ss10n") {
    return Ok("<Session>" + session + "</Session>");
}
inline FakeWebReply UserReply() {
    return Ok("<UserId>" + kGuidText + "</UserId>");
}
inline FakeWebReply AccountsReply(const std::vector<std::string>& aliases) {
    std::string rows;
    for (const std::string& alias : aliases)
        rows += "<Row><Id>7</Id><Alias>" + alias + "</Alias></Row>";
    return Ok(rows);
}
inline FakeWebReply TokenReply() {
    return Ok("<Token>" + kGuidText + "</Token>");
}

inline std::string Base64(const std::string& bytes) {
    std::vector<char> text(Base64EncodeSize((u32)bytes.size()));
    Base64Encode((u32)bytes.size(), bytes.data(), (u32)text.size(), text.data());
    return text.data();
}

inline std::string Narrow(const wchar* text) {
    return FakeNarrow(text);
}

// The log lines written while it lives.
class LogCapture {
public:
    LogCapture() {
        Lines().clear();
        LogThrottleFlush();
        LogAddHandler(OnLog);
    }
    ~LogCapture() { LogRemoveHandler(OnLog); }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> s_lines;
        return s_lines;
    }
    static bool Has(const std::string& text) {
        for (const std::string& line : Lines()) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    static void OnLog(int, const wchar* text) { Lines().push_back(Narrow(text)); }
};
