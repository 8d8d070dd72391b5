// The chat filter: the built-in word list, then the player's filter file,
// then the account server's, each a suppress list and a censor list.
#include <bitset>
#include <iterator>
#include <string_view>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "ChatFilterInt.h"
#include "ChatState.h"
#include "Net/Const/ConstFilter.h"
#include "Ov/Chat/Chat.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

// Chat texts are filtered on the game context's worker only.
ChatFilterFile& UserFile() {
    return IChatState().userFilter;
}
ChatFilterFile& ServerFile() {
    return IChatState().serverFilter;
}

bool IsWordBoundary(wchar ch) {
    switch (ch) {
    case 0:
    case ' ':
    case '"':
    case ',':
    case '-':
    case '.':
    case ':':
    case ';':
    case '<':
    case '>': return true;
    default: return false;
    }
}

// The text with ASCII letters in lower case, and the pairs of adjacent
// characters it holds, so that most phrases are ruled out without a search.
class Scan {
public:
    void Build(const wchar* text) {
        m_lower.clear();
        for (const wchar* at = text; *at; ++at)
            m_lower.push_back(*at >= 'A' && *at <= 'Z' ? (wchar)(*at + ('a' - 'A')) : *at);
        m_pairs.reset();
        for (size_t i = 1; i < m_lower.size(); ++i)
            m_pairs.set(ChatFilterPairHash(m_lower[i - 1], m_lower[i]));
    }
    bool MayHold(const ChatFilterRule& rule) const {
        return rule.phrase.size() < 2 || m_pairs.test(rule.pairHash);
    }
    size_t Find(const std::u16string& phrase) const {
        return std::u16string_view(m_lower).find(phrase);
    }

private:
    std::u16string m_lower;
    std::bitset<CHAT_FILTER_PAIR_BITS> m_pairs;
};

Scan s_scan;

void ApplyLists(const ChatFilterLists& lists, wchar* text, u32* suppressed) {
    *suppressed = ChatFilterMatch(lists.suppress, true, text);
    if (!*suppressed)
        ChatFilterMatch(lists.censor, false, text);
}

// The player's file, read again when it changed since it was last read; a
// file that cannot be read keeps the lists read before.
void CheckUserFile() {
    ChatFilterFile& user = UserFile();
    const u32 now = TimeGetMs();
    if (user.loaded && now - user.checkMs < CHAT_FILTER_CHECK_MS)
        return;
    user.checkMs = now;
    wchar path[MAX_PATH];
    PathGetDataDir(path, std::size(path));
    if (!path[0] || StrLen(path) + std::size(CHAT_FILTER_FILE_NAME) > std::size(path))
        return;
    StrCat(path, CHAT_FILTER_FILE_NAME, std::size(path));
    const u64 time = OsGetFileTime(path);
    if (!time || (user.loaded && time <= user.time))
        return;
    OsFileData file{};
    const u32 result = OsReadFileWhole(path, 0, CHAT_FILTER_FILE_MAX_BYTES, &file);
    if (result == OS_READ_TOO_LARGE) {
        // Not read again until it changes.
        user.time = time;
        user.loaded = true;
    }
    if (result != OS_READ_OK)
        return;
    ChatFilterLists lists;
    if (ChatFilterParse(file.data, file.bytes, &lists))
        user.lists = std::move(lists);
    MemFree(file.data);
    user.time = file.lastWriteTime;
    user.loaded = true;
}

// The server's file, read once the account server has answered the filter
// list check.
bool CheckServerFile() {
    ChatFilterFile& server = ServerFile();
    if (server.loaded)
        return true;
    if (NetGameClientGetChatFilterStatus() != 0)
        return false;
    server.loaded = true;
    bool read = false;
    if (HFile file = FileOpenId(CHAT_FILTER_SERVER_FILE_ID, FILE_OPEN_READ, nullptr)) {
        u32 bytes = 0;
        if (const void* data = FileLockData(file, &bytes)) {
            read = ChatFilterParse(data, bytes, &server.lists);
            FileUnlockData(file, data);
        }
        HandleClose(file);
    }
    if (!read)
        LogMsg(LOG_PERF, u"Failed to load message of the day file.");
    return true;
}

}  // namespace

u32 ChatFilterMatch(const ChatFilterList& list, bool suppress, wchar* text) {
    if (list.empty())
        return 0;
    s_scan.Build(text);
    for (const ChatFilterRule& rule : list) {
        if (!s_scan.MayHold(rule))
            continue;
        const size_t at = s_scan.Find(rule.phrase);
        if (at == std::u16string_view::npos)
            continue;
        const size_t end = at + rule.phrase.size();
        // Only the first occurrence counts, even when it lies inside a word.
        if (rule.kind == CHAT_FILTER_KIND_WORD && ((at && !IsWordBoundary(text[at - 1])) || !IsWordBoundary(text[end])))
            continue;
        if (suppress) {
            text[0] = 0;
            return 1;
        }
        for (size_t i = at; i < end; ++i)
            text[i] = '-';
        s_scan.Build(text);
    }
    return 0;
}

u32 ChatFilterApply(wchar* text, u32 level) {
    ASSERTMSG(text, "text");
    ConstFilterChatApply(text, level);

    u32 suppressed = 0;
    CheckUserFile();
    ApplyLists(UserFile().lists, text, &suppressed);
    if (suppressed || !level || !CheckServerFile())
        return suppressed;
    ApplyLists(ServerFile().lists, text, &suppressed);
    return suppressed;
}
