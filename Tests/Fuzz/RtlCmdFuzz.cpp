// The command-line parser over any text: the bytes as a UTF-16 command line,
// and the same bytes as a response file; the text's blank-separated words as
// an argument list that an option is taken out of.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlCmd.h"
#include "Base/Rtl/RtlStr.h"
#include "Fuzz/FuzzInit.h"

namespace {

const CmdArgDef s_defs[] = {
    {CMD_KIND_REQUIRED | CMD_TYPE_STRING, nullptr, 1},
    {CMD_KIND_OPTIONAL | CMD_TYPE_INT, nullptr, 2},
    {CMD_TYPE_FLAG, u"a", 3},
    {CMD_TYPE_FLAG | CMD_FLAG_DEFAULT_ON, u"ab", 4},
    {CMD_TYPE_FLAG, u"lod", 5},
    {CMD_TYPE_FLAG, u"lodfull", 6},
    {CMD_TYPE_UNSIGNED, u"port", 7},
    {CMD_TYPE_FLOAT, u"f", 8},
    {CMD_TYPE_STRING, u"name", 9},
    {CMD_TYPE_STRING | CMD_NAME_CASE_SENSITIVE, u"Name", 10},
    {CMD_TYPE_INT, u"n", 1000},
};

std::size_t s_touched;

void OnError(const wchar* message, u32 code, const wchar* name, const wchar* value, void*) {
    s_touched += StrLen(message) + code + (name ? StrLen(name) : 0) + (value ? StrLen(value) : 0);
}

bool OnExtra(const wchar* token, void* userData) {
    s_touched += StrLen(token);
    return (*static_cast<unsigned*>(userData))++ % 2 == 0;
}

void ParseAll(const wchar* text, bool extra) {
    HCmdParser parser = HCmdParserCreate(s_defs, sizeof(s_defs) / sizeof(s_defs[0]));
    unsigned calls = 0;
    HCmdParserParse(parser, extra ? OnExtra : nullptr, OnError, text, &calls);
    for (const CmdArgDef& def : s_defs) {
        if ((def.flags & CMD_TYPE_MASK) == CMD_TYPE_STRING)
            s_touched += StrLen(HCmdParserGetString(parser, def.id));
        else
            s_touched += HCmdParserGetValue(parser, def.id);
    }
    HandleClose(parser);
}

// The words as arguments less the string option and less a flag: what is
// left is a packed prefix of the list, each argument no longer than it was.
void RemoveFromWords(const wchar* text) {
    std::vector<std::u16string> words(1);
    for (const wchar* c = text; *c; ++c) {
        if (*c == u' ')
            words.emplace_back();
        else
            words.back() += *c;
    }
    for (const u32 id : {9u, 3u}) {
        std::vector<std::u16string> storage = words;
        std::vector<wchar*> args;
        for (std::u16string& word : storage)
            args.push_back(word.data());
        HCmdParser parser = HCmdParserCreate(s_defs, sizeof(s_defs) / sizeof(s_defs[0]));
        const u32 kept = HCmdParserRemoveOption(parser, id, args.data(), (u32)args.size());
        HandleClose(parser);
        if (kept > args.size())
            __builtin_trap();
        for (u32 i = 0; i < kept; ++i)
            s_touched += StrLen(args[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As a command line: little-endian UTF-16, terminated.
    std::vector<wchar> text(size / 2 + 1, 0);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text[i / 2] = (wchar)(data[i] | (data[i + 1] << 8));
    ParseAll(text.data(), size % 2 != 0);
    RemoveFromWords(text.data());

    // As a response file: UTF-16 after a byte-order mark, else UTF-8.
    static const std::string path = "/tmp/OvRtlCmdFuzz." + std::to_string(getpid()) + ".rsp";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        std::u16string line = u"@";
        line.append(path.begin(), path.end());
        ParseAll(line.c_str(), true);
        std::remove(path.c_str());
    }
    return 0;
}
