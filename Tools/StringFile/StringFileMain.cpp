// OvStringFile: writes a string file from UTF-8 lines on standard input, one
// text id per line, starting at the file's first id.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlStr.h"
#include "Tools/StringFile/StringFile.h"

namespace {

const char kUsage[] =
    "usage: OvStringFile <out> [--plain] [--key HEX] < lines\n"
    "  records are packed unless --plain; --key enciphers every payload\n";

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    bool plain = false;
    u64 key = 0;
    for (int arg = 2; arg < argc; ++arg) {
        if (!std::strcmp(argv[arg], "--plain")) {
            plain = true;
        } else if (!std::strcmp(argv[arg], "--key") && arg + 1 < argc) {
            // Base 16 takes the digits with or without 0x. A --key that ends the command line has
            // no value and gets the usage message.
            key = std::strtoull(argv[++arg], nullptr, 16);
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    std::vector<std::string> records;
    std::string line;
    while (std::getline(std::cin, line)) {
        // UTF-8 never needs fewer bytes than the UTF-16 units it decodes to, so the line's size
        // plus one leaves room for a terminator.
        std::u16string text(line.size() + 1, u'\0');
        const unsigned chars = StrFromUtf8N((wchar*)text.data(), line.c_str(), (unsigned)text.size(),
                                            (unsigned)line.size());
        text.resize(chars);
        std::string record = plain ? StringRecordPlain(text) : StringRecordPacked(text);
        // Key 0 stands for no key, so "--key 0" writes the payloads unenciphered. An empty line
        // still adds a record, a bare header, which keeps the later lines on their text ids.
        records.push_back(key ? StringRecordEncipher(record, key) : record);
    }
    const std::string bytes = StringFileJoin(records);
    FILE* out = std::fopen(argv[1], "wb");
    // The close is checked as well, because buffered bytes may fail to reach the disk only then.
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out)) {
        std::fprintf(stderr, "OvStringFile: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
