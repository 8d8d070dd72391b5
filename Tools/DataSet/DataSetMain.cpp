// OvDataSet: writes the synthetic data set of the loopback file server.
// Arguments: <folder> [-files N] [-seed N] [-manifest M] [-no-maps], where
// -manifest adds a small file for each base id of built-in download manifest
// M, and -no-maps leaves out the demo maps and the files they name (whose
// expansion is most of what a client's first download costs). The
// string files of language 0, the licence text and the composite set are
// always there, and the
// program has the file
// id that the client of this build takes as its own, so that it is not
// offered as an update.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Tools/DataSet/DataSet.h"

#ifndef OV_PROGRAM_FILE_ID
#define OV_PROGRAM_FILE_ID 0
#endif

namespace {

int Usage() {
    std::fprintf(stderr, "usage: OvDataSet <folder> [-files N] [-seed N] [-manifest M] [-no-maps]\n");
    return 2;
}

bool Number(const char* text, u32 max, u32* value) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(text, &end, 10);
    if (!*text || *end || n > max)
        return false;
    *value = (u32)n;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    if (argc < 2 || argv[1][0] == '-')
        return Usage();
    DataSetOptions options;
    options.programFileId = DownloadBuildProgramFileId(OV_PROGRAM_FILE_ID);
    bool maps = true;
    std::vector<u32> manifestIds;
    for (int i = 2; i < argc; i += 2) {
        if (!std::strcmp(argv[i], "-no-maps")) {
            maps = false;
            --i;
            continue;
        }
        if (i + 1 >= argc)
            return Usage();
        u32 value = 0;
        if (!std::strcmp(argv[i], "-files") && Number(argv[i + 1], DATASET_FILES_MAX, &value)) {
            options.fileCount = value;
        } else if (!std::strcmp(argv[i], "-seed") && Number(argv[i + 1], 0xFFFFFFFF, &value)) {
            options.seed = value;
        } else if (!std::strcmp(argv[i], "-manifest") && Number(argv[i + 1], CONST_MANIFESTS - 1, &value)) {
            u32 count = 0;
            const u32* ids = ConstManifestGet(value, &count);
            manifestIds.insert(manifestIds.end(), ids, ids + count);
        } else {
            return Usage();
        }
    }
    DataSetAddLicenceFile(&options);
    DataSetAddUiFiles(&options);
    DataSetAddSceneFiles(&options);
    DataSetAddCompositeFiles(&options);
    if (maps)
        DataSetAddMapFiles(&options);
    DataSetAddSoundFiles(&options);
    // Before the manifests: a manifest that lists a string file too keeps its texts.
    DataSetAddStringFiles(&options);
    options.extraBaseIds.insert(options.extraBaseIds.end(), manifestIds.begin(), manifestIds.end());
    const DataSet set = DataSetBuild(options);
    std::string error;
    if (!DataSetWrite(set, argv[1], &error)) {
        std::fprintf(stderr, "OvDataSet: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu files, %zu forms, table %#x, program %#x\n", set.entries.size(), set.files.size(),
                set.depTableId, set.programFileId);
    return 0;
}
