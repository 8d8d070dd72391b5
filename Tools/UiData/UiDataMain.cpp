// OvUiData <folder>: writes the UI shell's data files into a private folder,
// each named by its file id (forms and tuning as ".txt", art as ".dds").
#include <cstdio>
#include <string>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Os/OsSafeFile.h"
#include "Tools/UiData/UiData.h"

// Returns 2 for a wrong argument count and 1 when the folder or a file cannot be made. The first
// failed write ends the run, so files written before it stay in the folder.
int main(int argc, char** argv) {
    BaseStaticInit();
    if (argc != 2) {
        std::fputs("usage: OvUiData <folder>\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    if (!OsCreatePrivateFolder(folder.c_str())) {
        std::fprintf(stderr, "OvUiData: cannot make the folder %s\n", folder.c_str());
        return 1;
    }
    u32 count = 0;
    std::vector<UiDataFile> files = UiDataBuild();
    for (UiDataFile& cape : UiDataCapeFiles())
        files.push_back(std::move(cape));
    for (const UiDataFile& file : files) {
        // The extension follows the content first: more than four bytes starting with "DD" give
        // ".dds", whatever the name. The size test comes first so that short or empty data is not
        // indexed.
        const bool art = file.bytes.size() > 4 && file.bytes[0] == 'D' && file.bytes[1] == 'D';
        // Matches the entry's name exactly, so renaming that entry would turn its extension into
        // ".txt".
        const bool glyphs = std::string(file.name) == "glyph range";
        const std::string path =
            folder + "/" + std::to_string(file.fileId) + (art ? ".dds" : glyphs ? ".glyphs" : ".txt");
        if (!OsReplacePrivateFile(path.c_str(), file.bytes.data(), file.bytes.size(), 0600)) {
            std::fprintf(stderr, "OvUiData: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%u %s (%zu bytes)\n", file.fileId, file.name, file.bytes.size());
        ++count;
    }
    std::printf("%u files\n", count);
    return 0;
}
