// Chat filter files from any bytes through the one parser that reads the
// player's file and the server's; the lists it makes keep to the caps, and
// matching them never changes a text's length or anything but hyphens.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Base/Os/OsInit.h"
#include "ChatFilterInt.h"
#include "Fuzz/FuzzInit.h"

namespace {

void CheckList(const ChatFilterList& list) {
    for (const ChatFilterRule& rule : list) {
        if (rule.phrase.empty() || rule.phrase.size() > CHAT_FILTER_PHRASE_MAX)
            __builtin_trap();
        if (rule.kind != CHAT_FILTER_KIND_WORD && rule.kind != CHAT_FILTER_KIND_ANYWHERE)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > CHAT_FILTER_FILE_MAX_BYTES + 16)
        return 0;
    ChatFilterLists lists;
    if (!ChatFilterParse(data, (u32)size, &lists)) {
        if (size <= CHAT_FILTER_FILE_MAX_BYTES || !lists.suppress.empty() || !lists.censor.empty())
            __builtin_trap();
        return 0;
    }
    if (lists.suppress.size() + lists.censor.size() > CHAT_FILTER_RULES_MAX)
        __builtin_trap();
    CheckList(lists.suppress);
    CheckList(lists.censor);

    // The file's own bytes as a chat text make its phrases likely to appear.
    std::vector<wchar> text;
    for (size_t i = 0; i < size && text.size() < 1024; ++i)
        text.push_back(data[i] ? (wchar)data[i] : ' ');
    text.push_back(0);
    std::vector<wchar> copy = text;
    if (ChatFilterMatch(lists.suppress, true, copy.data())) {
        if (copy[0] != 0)
            __builtin_trap();
        copy = text;
    }
    ChatFilterMatch(lists.censor, false, copy.data());
    for (size_t i = 0; i < text.size(); ++i) {
        if (copy[i] != text[i] && copy[i] != '-')
            __builtin_trap();
    }
    return 0;
}
