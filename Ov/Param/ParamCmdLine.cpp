// The process command line as one wide string, captured at start-up.
#include <cstdlib>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsInit.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlCmd.h"
#include "Base/Rtl/RtlStr.h"
#include "Ov/Param/Param.h"
#include "ParamInt.h"

static wchar* s_commandLine;

static bool NeedsQuotes(const char* arg, std::size_t bytes) {
    if (!bytes)
        return true;
    for (std::size_t i = 0; i < bytes; ++i) {
        const char c = arg[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x1A')
            return true;
    }
    return false;
}

wchar* ParamBuildCommandLine(const char* args, std::size_t bytes) {
    // Each byte gives at most one unit; two quotes and a blank per argument.
    std::size_t argCount = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        argCount += args[i] == 0;
    if (bytes && args[bytes - 1] != 0)
        ++argCount;
    const std::size_t chars = bytes + 3 * argCount + 1;
    wchar* line = static_cast<wchar*>(MEMALLOC(chars * sizeof(wchar), 0));
    std::size_t used = 0;
    for (std::size_t start = 0; start < bytes;) {
        std::size_t end = start;
        while (end < bytes && args[end])
            ++end;
        const bool quote = NeedsQuotes(args + start, end - start);
        if (used)
            line[used++] = u' ';
        if (quote)
            line[used++] = u'"';
        used += StrFromUtf8N(line + used, args + start, (unsigned)(chars - used), (unsigned)(end - start));
        if (quote)
            line[used++] = u'"';
        start = end + 1;
    }
    line[used] = 0;
    return line;
}

static void ParamFreeCommandLine() {
    CmdSetProcessCommandLine(nullptr);
    MemFree(s_commandLine);
    s_commandLine = nullptr;
}

const wchar* ParamGetCommandLine() {
    return s_commandLine ? s_commandLine : u"";
}

void ParamStaticInit() {
    BaseStaticInit();
    if (s_commandLine)
        return;
    std::size_t bytes;
    char* args = OsGetProcessArgs(&bytes);
    s_commandLine = ParamBuildCommandLine(args, bytes);
    MemFree(args);
    CmdSetProcessCommandLine(s_commandLine);
    std::atexit(ParamFreeCommandLine);
}
