// What the user is told about a command line the parse could not take
// whole. The parse keeps its rule (it ends at the first argument it cannot
// take), so the arguments after that one are lost: the report names the
// argument and lists the options, so that the mistake is found at once.
#include "Base/Rtl/RtlCmd.h"
#include "Base/Rtl/RtlStr.h"
#include "Ov/Param/Param.h"
#include "ParamInt.h"

namespace {

constexpr unsigned kReportChars = 4096;
// Arguments come from the user or a response file and may be long: each is
// quoted to this many characters.
constexpr unsigned kQuoteChars = 64;
// Option names per line of the list: the list stays readable in a terminal.
constexpr unsigned kLineChars = 78;
// Lines of complaints before the rest is only counted.
constexpr unsigned kMaxComplaints = 8;

wchar s_report[kReportChars];

struct ReportState {
    unsigned complaints;
    unsigned dropped;
    bool help;
    // The name part that matched no option; the parser reports the whole
    // argument next, as the argument that ends the parse.
    wchar unknown[kQuoteChars + 4];
};
ReportState s_state;

void Append(const wchar* format, ...) {
    const unsigned used = StrLen(s_report);
    va_list args;
    va_start(args, format);
    StrVPrintf(s_report + used, kReportChars - used, format, args);
    va_end(args);
}

// text cut to kQuoteChars characters, marked when cut.
void Quote(wchar* dst, unsigned dstChars, const wchar* text) {
    const bool cut = StrLen(text) > kQuoteChars;
    StrPrintf(dst, dstChars, cut ? u"%.*s..." : u"%.*s", (int)kQuoteChars, text);
}

bool StartComplaint() {
    if (s_state.complaints == kMaxComplaints) {
        ++s_state.dropped;
        return false;
    }
    ++s_state.complaints;
    return true;
}

const wchar s_ignored[] = u"it and every argument after it are ignored";

// "-help", "--help", "-?" and the same after "/".
bool AsksForHelp(const wchar* argument) {
    if (argument[0] != u'-' && argument[0] != u'/')
        return false;
    const wchar* name = argument + 1;
    if (argument[0] == u'-' && *name == u'-')
        ++name;
    return !StrCmpI(name, u"help") || !StrCmp(name, u"?");
}

}  // namespace

void ParamReportBegin() {
    s_report[0] = 0;
    s_state = {};
}

void ParamReportError(const wchar* message, u32 code, const wchar* name, const wchar* value, void*) {
    wchar first[kQuoteChars + 4], second[kQuoteChars + 4];
    Quote(first, arrsize(first), name ? name : u"");
    Quote(second, arrsize(second), value ? value : u"");
    switch (code) {
    case CMD_ERROR_INVALID_ARG:
        StrCopy(s_state.unknown, first, arrsize(s_state.unknown));
        return;
    case CMD_ERROR_TOO_MANY:
        if (AsksForHelp(first)) {
            s_state.help = true;
            break;
        }
        if (!StartComplaint())
            break;
        if (!s_state.unknown[0])
            Append(u"Unexpected argument \"%s\": %s.\n", first, s_ignored);
        else if ((first[0] == u'-' || first[0] == u'/') && !StrCmp(first + 1, s_state.unknown))
            Append(u"Unknown option \"%s\": %s.\n", first, s_ignored);
        else
            Append(u"Unknown option \"%s\" in \"%s\": %s.\n", s_state.unknown, first, s_ignored);
        break;
    case CMD_ERROR_INVALID_FILE:
        if (StartComplaint())
            Append(u"Cannot read the response file \"%s\": %s.\n", first, s_ignored);
        break;
    case CMD_ERROR_INVALID_VALUE:
        if (StartComplaint())
            Append(u"Option \"-%s\" has a bad value \"%s\".\n", first, second);
        break;
    default:
        if (StartComplaint())
            Append(u"%s.\n", message);
        break;
    }
    s_state.unknown[0] = 0;
}

void ParamReportEnd(const CmdArgDef* options, unsigned count) {
    if (!s_state.complaints && !s_state.help)
        return;
    if (s_state.dropped)
        Append(u"... and %u more.\n", s_state.dropped);
    Append(u"Options (after \"-\" or \"/\"; \"@file\" reads more arguments from a file):\n");
    unsigned lineChars = 0;
    for (unsigned i = 0; i < count; ++i) {
        wchar item[PARAM_STRING_CHARS];
        const u32 type = options[i].flags & CMD_TYPE_MASK;
        StrPrintf(item, arrsize(item), u"-%s%s", options[i].name,
                  type == CMD_TYPE_STRING ? u" <text>" : type == CMD_TYPE_FLAG ? u"" : u" <number>");
        const unsigned itemChars = StrLen(item);
        if (lineChars && lineChars + 1 + itemChars > kLineChars) {
            Append(u"\n");
            lineChars = 0;
        }
        Append(lineChars ? u" %s" : u"  %s", item);
        lineChars += itemChars + (lineChars ? 1 : 2);
    }
    Append(u"\n");
}

const wchar* ParamGetParseReport() {
    return s_report;
}

bool ParamHelpRequested() {
    return s_state.help;
}
