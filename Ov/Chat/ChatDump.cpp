// The chat log written to a numbered text file in the player's data folder.
#include <cstdio>
#include <cstring>
#include <string>

#include "Base/Os/OsPath.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "ChatLogInt.h"
#include "Engine/Text/Text.h"
#include "Ov/Chat/Chat.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Const/ConstTextId.h"

namespace {

// Turns the chat log into a text file in two stages. ChatLogDump joins the lines of the channels
// that are not hidden into one coded text and hands it to the text decoder. OnDecoded receives the
// decoded text, picks a file number from the names already in the folder and writes the file.
// Success and used-up numbers are told to the player by a chat notice, while folder and write
// errors go to the program log.
enum : u32 {
    TEXT_DUMP_WRITTEN = 37650,
    TEXT_DUMP_NUMBERS_USED = 37651,
};

// "ov" + three characters + ".txt"
constexpr u32 DUMP_NAME_CHARS = 9;

std::string ToUtf8(const std::u16string& text) {
    // A UTF-16 unit needs at most three bytes in UTF-8, and the extra one is for a terminator.
    std::string out(text.size() * 3 + 1, '\0');
    out.resize(StrToUtf8(out.data(), text.c_str(), (unsigned)out.size()));
    return out;
}

std::u16string DumpFolder() {
    wchar root[MAX_PATH];
    root[0] = 0;
    PathGetDataDir(root, MAX_PATH);
    // No separator is added before the folder name, so the data folder's path has to end with one.
    return std::u16string(root) + CHAT_DUMP_FOLDER;
}

// The decoded text with CRLF line ends, as UTF-16LE with its terminator.
std::string DumpBytes(const wchar* text) {
    std::string bytes;
    auto put = [&bytes](wchar c) {
        bytes.push_back((char)(c & 0xFF));
        bytes.push_back((char)(c >> 8));
    };
    // The text "a\nb" gives the bytes 61 00 0D 00 0A 00 62 00, then the two zero bytes of the
    // terminator.
    for (const wchar* c = text; *c; ++c) {
        if (*c == u'\n')
            put(u'\r');
        put(*c);
    }
    put(0);
    return bytes;
}

void OnDecoded(void*, const wchar* text) {
    const std::u16string folder = DumpFolder();
    const std::string narrowFolder = ToUtf8(folder);
    u32 refusal = OS_PRIVATE_OK;
    if (!OsCreatePrivateFolder(narrowFolder.c_str(), &refusal)) {
        LogMsgA(LOG_ERROR, "Chat: no dump folder %s (%u)", narrowFolder.c_str(), refusal);
        return;
    }
    TGrowArray<PathFindFilesRecord> found;
    PathFindFiles(&found, (folder + u"/ov???.txt").c_str(), PATH_FIND_FILES);
    TGrowArray<const wchar*> names;
    for (u32 i = 0; i < found.Count(); ++i)
        names.Add(PathGetFileName(found[i].path));
    const u32 number = ChatDumpPickNumber(names.Ptr(), names.Count());
    if (!number) {
        CommCliDisplayCodedText(COMM_TYPE_NOTICE,
                                TextFormat(TEXT_DUMP_NUMBERS_USED, TEXT_PARAM_STR1, folder.c_str(), TEXT_PARAM_END));
        return;
    }
    char name[32];
    // Three padded digits keep the name at the length ChatDumpPickNumber accepts: 7 gives
    // "/ov007.txt".
    std::snprintf(name, sizeof(name), "/ov%03u.txt", number);
    const std::u16string path = folder + std::u16string(name, name + std::strlen(name));
    const std::string bytes = DumpBytes(text);
    if (!OsReplacePrivateFile(ToUtf8(path).c_str(), bytes.data(), bytes.size(), 0600)) {
        LogMsgA(LOG_ERROR, "Chat: the chat log could not be written to %s", ToUtf8(path).c_str());
        return;
    }
    CommCliDisplayCodedText(COMM_TYPE_NOTICE,
                            TextFormat(TEXT_DUMP_WRITTEN, TEXT_PARAM_STR1, path.c_str(), TEXT_PARAM_END));
}

}  // namespace

void ChatLogDump() {
    if (!ChatLogExists())
        return;
    TGrowArray<wchar> coded;
    u32 position = 0;
    u32 commType;
    u64 time;
    while (const wchar* text = ChatLogEnum(&position, &commType, &time)) {
        if (ChatLogIsChannelHidden(commType))
            continue;
        TextAppendCodedTo(&coded, text);
        // Two breaks leave an empty line between entries.
        TextAppendIdTo(&coded, CONST_TEXT_ID_LINE_BREAK);
        TextAppendIdTo(&coded, CONST_TEXT_ID_LINE_BREAK);
    }
    if (coded.Count())
        TextDecodeAsync(coded.Ptr(), OnDecoded, nullptr);
}

void ChatLogCancelDumps() {
    // The handler and the null parameter are the pair that ChatLogDump gives to TextDecodeAsync.
    TextDecodeCancel(OnDecoded, nullptr);
}

u32 ChatDumpPickNumber(const wchar* const* fileNames, u32 count) {
    // Only entry 0 starts as true, so a name without leading digits, which reads as 0, changes
    // nothing.
    bool used[CHAT_DUMP_NUMBERS] = {true};
    u32 largest = 0;
    for (u32 i = 0; i < count; ++i) {
        const wchar* name = fileNames[i];
        if (!name || StrLen(name) != DUMP_NAME_CHARS || name[0] != u'o' || name[1] != u'v' ||
            StrCmp(name + 5, u".txt"))
            continue;
        // The leading digits of the three, as a number.
        u32 number = 0;
        // At most three digits are read, so number stays within used; "ov12a.txt" counts as 12.
        for (u32 at = 2; at < 5 && name[at] >= u'0' && name[at] <= u'9'; ++at)
            number = number * 10 + (u32)(name[at] - u'0');
        used[number] = true;
        largest = number > largest ? number : largest;
    }
    // "ov001.txt" and "ov007.txt" give 8; once 999 is taken, the gaps are filled from 1 up.
    if (largest + 1 < CHAT_DUMP_NUMBERS)
        return largest + 1;
    for (u32 number = 1; number < CHAT_DUMP_NUMBERS; ++number) {
        if (!used[number])
            return number;
    }
    return 0;
}
