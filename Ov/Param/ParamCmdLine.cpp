// The process command line as one wide string, captured at start-up.
#include <cstdlib>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsInit.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsProcess.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlCmd.h"
#include "Base/Rtl/RtlStr.h"
#include "Ov/Param/Param.h"
#include "ParamInt.h"


static bool NeedsQuotes(const char* arg, std::size_t bytes) {
    if (!bytes)
        return true;
    // These characters count as blanks between arguments; BlankToken tests for the same set, plus
    // the double quote, so the two must change together.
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
    // The last argument may come without its NUL; it still needs room for its quotes and blank.
    if (bytes && args[bytes - 1] != 0)
        ++argCount;
    // For "ov", "-map" and "a b", each with its NUL, this is 12 + 3 * 3 + 1 = 22 units, of which
    // the finished line takes 13 and a terminator.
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
        // Steps over the NUL. An empty argument has end equal to start, so it still moves on by
        // one after giving its pair of quotes.
        start = end + 1;
    }
    line[used] = 0;
    return line;
}

// Overwrites text where it ends a token, as the value of an option does.
static void BlankToken(wchar* line, const wchar* text) {
    // text must not be empty, or the search below would step on by nothing;
    // ParamBlankProcessSecret returns early for that case.
    const unsigned chars = StrLen(text);
    for (wchar* at = StrStr(line, text); at; at = StrStr(at + chars, text)) {
        // With the secret "ab", the token "ab" is blanked but "abc" is left, as its next character
        // is neither a blank, a quote nor the end.
        const wchar next = at[chars];
        if (next && !StrChr(u" \"\t\r\n\x1A", next))
            continue;
        for (unsigned i = 0; i < chars; ++i)
            at[i] = u'x';
    }
}

void ParamBlankProcessSecret(const wchar* secret) {
    if (!secret[0])
        return;
    OsBlankProcessArg(secret);
    if (wchar* line = IParamState().commandLine)
        BlankToken(line, secret);
}

static void ParamFreeCommandLine() {
    // The parser is told first that there is no line any more, before the block is wiped and
    // freed.
    CmdSetProcessCommandLine(nullptr);
    wchar*& line = IParamState().commandLine;
    if (line)
        OsSecureZeroMemory(line, StrLen(line) * sizeof(wchar));
    MemFree(line);
    line = nullptr;
    ParamWipeStrings();
}

const wchar* ParamGetCommandLine() {
    const wchar* line = IParamState().commandLine;
    return line ? line : u"";
}

void ParamStaticInit() {
    BaseStaticInit();
    wchar*& line = IParamState().commandLine;
    // A second call neither captures again nor registers a second exit handler.
    if (line)
        return;
    std::size_t bytes;
    char* args = OsGetProcessArgs(&bytes);
    line = ParamBuildCommandLine(args, bytes);
    // The raw arguments may hold the password, so they are wiped once the wide line is built from
    // them.
    OsSecureZeroMemory(args, bytes);
    MemFree(args);
    CmdSetProcessCommandLine(line);
    std::atexit(ParamFreeCommandLine);
}
