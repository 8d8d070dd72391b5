// The web probe's reply: any bytes find at most the first body between its
// tags, and the body goes into the diagnostic log within the log's cap.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Base/Os/OsInit.h"
#include "Fuzz/FuzzInit.h"
#include "Net/DiagLib/Private/NetDiagInt.h"

namespace {

bool TagAt(const uint8_t* data, size_t size, size_t at, const char* tag) {
    const size_t length = std::strlen(tag);
    if (at > size || size - at < length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        const char ch = (char)data[at + i];
        if ((ch >= 'A' && ch <= 'Z' ? (char)(ch - 'A' + 'a') : ch) != tag[i])
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > NET_DIAG_REPLY_MAX_BYTES)
        return 0;
    size_t start = 0, length = 0;
    const char* reply = (const char*)data;
    if (NetDiagFindBody(reply, size, &start, &length)) {
        if (start < 6 || start > size || length > size - start || !TagAt(data, size, start - 6, "<body>") ||
            !TagAt(data, size, start + length, "</body>"))
            __builtin_trap();
        for (size_t at = start; at < start + length; ++at) {
            if (TagAt(data, size, at, "</body>"))
                __builtin_trap();  // not the first close after the open
        }
    } else if (start || length) {
        __builtin_trap();
    }

    // As the probe writes it, into a log that is nearly full.
    NetDiagLog log(64);
    log.Append(reply + start, length);
    log.Append("\n\n", 2);
    log.PrintfOwn("Completed\n");
    const std::string text = log.Text();
    const std::string file = NetDiagLogFileText(text);
    if (file.size() > 64 + 11 || file.size() != NetDiagFileBytes(text.data(), text.size()) ||
        file.compare(file.size() - 11, 11, "Completed\r\n") != 0)
        __builtin_trap();
    return 0;
}
