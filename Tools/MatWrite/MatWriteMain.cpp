// OvMatWrite: writes one QMAT material file from command-line options.
#include <cstdio>
#include <string>
#include <vector>

#include "Tools/MatWrite/MatWrite.h"

namespace {

const char kUsage[] =
    "usage: OvMatWrite <out> [options]\n"
    "  --signature N --version N        container words (QMAT, 4)\n"
    "  --no-header 1                    leave out the header chunk\n"
    "  --arrays N --textures N --transforms N --sort N --flags N --types N\n"
    "  --values a,b,c,d                 the four header values\n"
    "  --header-bytes N                 keep only N bytes of the header chunk's data\n"
    "  --layer op,flags,array,transform,texture   one layer (file numbering)\n"
    "  --layer-count N                  stored layer count\n"
    "  --layer-offsets a,b,c,d,e        stored array offsets\n"
    "  --raw TAG:hex / --raw-first TAG:hex       a raw chunk behind / ahead\n";

}  // namespace

// Exit code 2 means the command line was unusable, 1 that the file could not be written.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    MatWriteDesc desc;
    std::string error;
    // Options start behind the output path in argv[1]; with a path alone the range is empty, and
    // the argc check above keeps it valid.
    if (!MatWriteParseArgs(std::vector<std::string>(argv + 2, argv + argc), &desc, &error)) {
        std::fprintf(stderr, "OvMatWrite: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    // The bytes are complete before fopen truncates the target, so rejected options leave an
    // existing file as it was.
    const std::vector<u8> bytes = MatWrite(desc);
    FILE* out = std::fopen(argv[1], "wb");
    // Buffered bytes may reach the disk only in fclose, so its result counts as part of the write.
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out)) {
        std::fprintf(stderr, "OvMatWrite: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
