// The diagnostic log's buffer with its cap, the file form of its text, the
// web probe's body cut, and the settings the tests run with.
#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsReg.h"
#include "Base/Rtl/RtlStr.h"
#include "Net/DiagLib/Private/NetDiagInt.h"

namespace {

constexpr unsigned LINE_BYTES = 4096;

// Must agree with NetDiagLogFileText, or the cap would be checked against the wrong size. "a\r\nb"
// costs 1 + 0 + 2 + 1 = 4, and four bytes are written for it.
u64 FileCost(char ch) {
    return ch == '\n' ? 2 : (ch == '\r' || !ch) ? 0 : 1;
}

// Folds ASCII letters only, whatever the locale; bytes of UTF-8 sequences pass through unchanged.
char Lower(char ch) {
    return ch >= 'A' && ch <= 'Z' ? (char)(ch - 'A' + 'a') : ch;
}

// pattern is lower case.
size_t FindNoCase(const char* text, size_t bytes, size_t from, const char* pattern) {
    const size_t length = std::strlen(pattern);
    // Testing the end before the compare keeps reads inside text, which needs no terminator. With
    // 10 bytes and a 6 byte pattern, positions 0 to 4 are tried; bytes itself is returned for no
    // match.
    for (size_t at = from; at + length <= bytes; ++at) {
        size_t i = 0;
        while (i < length && Lower(text[at + i]) == pattern[i])
            ++i;
        if (i == length)
            return at;
    }
    return bytes;
}

}  // namespace

//============================================================================
// The log buffer
//============================================================================
NetDiagLog::NetDiagLog(u64 outputLimit) : m_outputLimit(outputLimit) {
    m_text.reserve(NET_DIAG_LOG_RESERVE);
}

// The caller holds m_lock. Own text goes in whatever the limit says, but its cost is added to
// m_fileBytes too, so it uses up room that output could have had.
void NetDiagLog::AppendLocked(const char* text, size_t bytes, bool own) {
    if (!bytes)
        return;
    if (!own && m_cutting) {
        m_cut += bytes;
        return;
    }
    const u64 cost = NetDiagFileBytes(text, bytes);
    if (own || m_fileBytes + cost <= m_outputLimit) {
        m_text.insert(m_text.end(), text, text + bytes);
        m_fileBytes += cost;
        return;
    }
    // The whole lines that still fit; the rest, and all output after it, is cut.
    const u64 room = m_outputLimit > m_fileBytes ? m_outputLimit - m_fileBytes : 0;
    // With a limit of 10, 4 bytes used and "ab\ncdef\n" to add, room is 6. The first line costs 4
    // and the second would bring that to 10, so keep is 3, m_fileBytes becomes 8 and 5 bytes count
    // as cut.
    size_t keep = 0;
    u64 keptCost = 0;
    u64 used = 0;
    for (size_t i = 0; i < bytes; ++i) {
        used += FileCost(text[i]);
        if (used > room)
            break;
        if (text[i] == '\n') {
            keep = i + 1;
            keptCost = used;
        }
    }
    m_text.insert(m_text.end(), text, text + keep);
    m_fileBytes += keptCost;
    m_cut += bytes - keep;
    // Nothing resets this. A later short line might still fit in the bytes left over, but would
    // then follow a silent gap in the output.
    m_cutting = true;
}

void NetDiagLog::Append(const char* text, size_t bytes) {
    std::lock_guard<std::mutex> lock(m_lock);
    AppendLocked(text, bytes, false);
}

void NetDiagLog::AppendFormat(bool own, const char* format, va_list args) {
    // Formatted before the lock is taken, so a slow format doesn't hold up other threads, and the
    // line then goes in as one piece.
    char line[LINE_BYTES];
    const int chars = StrVPrintfA(line, sizeof(line), format, args);
    std::lock_guard<std::mutex> lock(m_lock);
    AppendLocked(line, (size_t)chars, own);
}

void NetDiagLog::Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormat(false, format, args);
    va_end(args);
}

void NetDiagLog::PrintfOwn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormat(true, format, args);
    va_end(args);
}

// The two locks are held one after the other, never together, so two logs appended to each other
// from two threads cannot deadlock. The other log keeps its own count: if it cut 300 bytes and 200
// of its text don't fit here, m_cut grows by 500.
void NetDiagLog::AppendLog(const NetDiagLog& other) {
    ASSERT(&other != this);
    std::string text;
    u64 cut;
    {
        std::lock_guard<std::mutex> lock(other.m_lock);
        text.assign(other.m_text.begin(), other.m_text.end());
        cut = other.m_cut;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    AppendLocked(text.data(), text.size(), false);
    m_cut += cut;
}

// Only the count starts again; m_cutting stays set, so output of later tests is still cut and
// shows up in their own counts.
u64 NetDiagLog::TakeCut() {
    std::lock_guard<std::mutex> lock(m_lock);
    const u64 cut = m_cut;
    m_cut = 0;
    return cut;
}

u64 NetDiagLog::OutputRoom() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_cutting || m_fileBytes >= m_outputLimit ? 0 : m_outputLimit - m_fileBytes;
}

std::string NetDiagLog::Text() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return std::string(m_text.begin(), m_text.end());
}

u64 NetDiagFileBytes(const char* text, size_t bytes) {
    u64 cost = 0;
    for (size_t i = 0; i < bytes; ++i)
        cost += FileCost(text[i]);
    return cost;
}

std::string NetDiagLogFileText(const std::string& text) {
    std::string file;
    // The exact final size, since FileCost follows the same rules as the loop below.
    file.reserve(NetDiagFileBytes(text.data(), text.size()));
    for (char ch : text) {
        if (ch == '\n')
            file += "\r\n";
        else if (ch != '\r' && ch)
            file += ch;
    }
    return file;
}

bool NetDiagFindBody(const char* reply, size_t bytes, size_t* start, size_t* length) {
    ASSERT(start && length);
    *start = *length = 0;
    if (!reply)
        return false;
    const size_t open = FindNoCase(reply, bytes, 0, "<body>");
    if (open == bytes)
        return false;
    // 6 is the length of "<body>"; a tag with attributes is not matched. "<BODY>hi</Body>" gives
    // start 6 and length 2, and an empty body is still a success, with length 0.
    const size_t from = open + 6;
    const size_t close = FindNoCase(reply, bytes, from, "</body>");
    if (close == bytes)
        return false;
    *start = from;
    *length = close - from;
    return true;
}

//============================================================================
// Settings
//============================================================================
namespace {

struct Setting {
    const wchar* name;
    const char* value;
};

// Indexed by test number, so the rows must keep the order of the NET_DIAG_TEST values. A null name
// marks a test without a command; the empty graphics default makes GraphicsReport use the
// program's own report.
const Setting s_commands[NET_DIAG_TESTS] = {
    {NET_DIAG_SETTING_ADAPTER_COMMAND, "ip addr"},
    {NET_DIAG_SETTING_CONNECTIONS_COMMAND, "ss -tn"},
    {nullptr, ""},
    {nullptr, ""},
    {NET_DIAG_SETTING_ROUTE_COMMAND, "tracepath -n"},
    {NET_DIAG_SETTING_GRAPHICS_COMMAND, ""},
};

// Indexed by the NET_DIAG_HOST values; the connect test walks the first NET_DIAG_CONNECT_HOSTS
// rows.
const Setting s_hosts[NET_DIAG_HOSTS] = {
    {NET_DIAG_SETTING_DIAG_HOST, "diag.orvane.example"},
    {NET_DIAG_SETTING_FILE_SERVER, "File1.orvane.example"},
    {NET_DIAG_SETTING_AUTH_SERVER, "Auth1.orvane.example"},
    {NET_DIAG_SETTING_WEB_GATE, "gate.orvane.example"},
    {NET_DIAG_SETTING_ADDRESS_CHECK, "checkip.orvane.example"},
    {NET_DIAG_SETTING_ROUTE_HOST, "route.orvane.example"},
};

// The value with its outer spaces dropped, or the default when nothing is left.
std::string ReadString(HKEY key, const Setting& setting) {
    wchar text[NET_DIAG_SETTING_CHARS] = {};
    OsRegGetString(key, setting.name, arrsize(text), text);
    // A UTF-16 unit needs at most three bytes in UTF-8; a surrogate pair takes four for its two
    // units.
    char utf8[NET_DIAG_SETTING_CHARS * 3];
    StrToUtf8(utf8, text, sizeof(utf8));
    std::string value = utf8;
    const size_t first = value.find_first_not_of(" \t");
    if (first == std::string::npos)
        return setting.value;
    // For "  ss -tn " first is 2 and the last kept character is at 7, so 6 characters are taken.
    return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

// A value too large for a port gives the fallback instead of being truncated: 70000 becomes 6112
// for the first port.
u32 ReadPort(const wchar* name, u32 fallback) {
    const u32 port = OsRegGetSettingsDword(name, fallback);
    return port <= 65535 ? port : fallback;
}

}  // namespace

void NetDiagReadSettings(NetDiagSettings* settings) {
    ASSERT(settings);
    HKEY key = OsRegOpenKey(HKEY_CURRENT_USER, OS_SETTINGS_KEY, KEY_READ);
    for (u32 test = 0; test < NET_DIAG_TESTS; ++test)
        settings->commands[test] = s_commands[test].name ? ReadString(key, s_commands[test]) : "";
    for (u32 host = 0; host < NET_DIAG_HOSTS; ++host)
        settings->hosts[host] = ReadString(key, s_hosts[host]);
    if (key)
        OsRegCloseKey(key);
    settings->connectPorts[0] = ReadPort(NET_DIAG_SETTING_CONNECT_PORT, 6112);
    settings->connectPorts[1] = ReadPort(NET_DIAG_SETTING_CONNECT_PORT_2, 80);
}

// Quotes and backslashes have no special meaning here, so an argument that contains a space cannot
// be expressed.
std::vector<std::string> NetDiagSplitCommand(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = line.find_first_not_of(" \t", at)) != std::string::npos) {
        // The last word has no space after it; min turns npos into the line's length, and the next
        // search then ends the loop.
        const size_t end = std::min(line.find_first_of(" \t", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}
