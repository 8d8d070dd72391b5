// The program with its session recorded or played back. The options that
// name the record file have no command-line name in the program, so this
// build takes the file from its environment and sets the option after the
// program's own parse, which reads the process's whole command line:
//
//   OV_DEMO_RECORD=<file> OvDemoSession <program options...>
//   OV_DEMO_PLAYBACK=<file> OvDemoSession <program options...>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Base/Rtl/RtlStr.h"
#include "Ov/Main/Main.h"
#include "Ov/Param/Param.h"

namespace {

u32 s_which;
wchar s_file[PARAM_STRING_CHARS];

void SetSessionFile() {
    ParamParse();
    ParamSetString(s_which, s_file);
}

const char* Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value ? value : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const char* record = Named("OV_DEMO_RECORD");
    const char* playback = Named("OV_DEMO_PLAYBACK");
    const char* file = record ? record : playback;
    if (!file || (record && playback) || std::strlen(file) >= PARAM_STRING_CHARS) {
        std::fprintf(stderr, "%s: set one of OV_DEMO_RECORD and OV_DEMO_PLAYBACK to the record file\n", argv[0]);
        return 2;
    }
    s_which = record ? PARAM_STRING_RECORD : PARAM_STRING_PLAYBACK;
    StrFromUtf8(s_file, file, PARAM_STRING_CHARS);
    return MainProgramRun(argc, argv, SetSessionFile);
}
