// What the user is told about a command line the parse could not take
// whole. The parse keeps its rule (it ends at the first argument it cannot
// take), so the arguments after that one are lost: the report names the
// argument and lists the options, so that the mistake is found at once.
#include "Base/Rtl/RtlCmd.h"
#include "Base/Rtl/RtlStr.h"
#include "Ov/Param/Param.h"
#include "ParamInt.h"

namespace {

constexpr unsigned kReportChars = PARAM_REPORT_CHARS;
constexpr unsigned kQuoteChars = PARAM_REPORT_QUOTE_CHARS;
// The width of the option column of the list: the longest name and kind.
constexpr unsigned kNameColumn = 18;
// Lines of complaints before the rest is only counted.
constexpr unsigned kMaxComplaints = 8;

ParamReportState& Report() {
    return IParamState().report;
}

void Append(const wchar* format, ...) {
    // The text's own length is the write position, so each call adds to the end and is given just
    // the room left, terminator included. Text from the user has to be passed as an argument and
    // not as the format, since it may hold a "%".
    const unsigned used = StrLen(Report().text);
    va_list args;
    va_start(args, format);
    StrVPrintf(Report().text + used, kReportChars - used, format, args);
    va_end(args);
}

// text cut to kQuoteChars characters, marked when cut.
void Quote(wchar* dst, unsigned dstChars, const wchar* text) {
    // Text of 64 characters is kept whole; 65 become the first 64 and "...". With the terminator
    // that is 68, which is why the buffers have kQuoteChars + 4.
    const bool cut = StrLen(text) > kQuoteChars;
    StrPrintf(dst, dstChars, cut ? u"%.*s..." : u"%.*s", (int)kQuoteChars, text);
}

bool StartComplaint() {
    ParamReportState& report = Report();
    // False tells the caller to write no line. After 8 complaints the text stops growing and
    // dropped counts on, which keeps room for the option list.
    if (report.complaints == kMaxComplaints) {
        ++report.dropped;
        return false;
    }
    ++report.complaints;
    return true;
}

// What each option does in this program, a line each. Options that choose
// what only another system has (its sound outputs) or that no part of the
// program reads are still taken, so that an older command line runs, and
// marked as doing nothing.
struct OptionHelp {
    // Matched against the names in the option table, so it has no "-" either.
    const wchar* name;
    const wchar* text;
    bool inert;
};
// Rows are found by name, so their order has no effect on the list.
constexpr OptionHelp s_help[] = {
    {u"authsrv", u"the auth server to log in at (host or host:port)", false},
    {u"autologin", u"logs in as soon as the login screen has a saved account", false},
    {u"bmp", u"screenshots are BMP files rather than JPEG", false},
    {u"character", u"the character to play after the login", false},
    {u"diag", u"writes a network check to NetworkDiag.log, then quits", false},
    {u"dsound", u"the DirectSound output", true},
    {u"email", u"the account's e-mail address for the login", false},
    {u"exit", u"starts and quits at once", false},
    {u"filesrv", u"the file server (host:port) in place of the built-in names", false},
    {u"fps", u"the highest frame rate, frames a second", false},
    {u"fqdn", u"the download looks up the file servers by full domain name", false},
    {u"lodfull", u"draws models at full detail, without stand-ins", false},
    {u"image", u"downloads every file of the data, not only the base ones", false},
    {u"log", u"writes the log to Ov.log beside the program", false},
    {u"map", u"kept for older command lines", true},
    {u"mce", u"opens full screen; its media-centre relaunch does nothing here", false},
    {u"mock", u"shows the game framed as the named device's screen", false},
    {u"mute", u"plays sound to a silent output", false},
    {u"nofqdn", u"looks up the auth server by its short name", false},
    {u"nopatchui", u"downloads the data without the splash window", false},
    {u"noshaders", u"draws without the graphics device's shader features", false},
    {u"nosound", u"starts no sound at all", false},
    {u"noui", u"hides the interface's windows", false},
    {u"oldfov", u"the login scene's older, diagonal field of view", false},
    {u"fmod", u"the other audio kit", true},
    {u"password", u"the account's password for the login", false},
    {u"perf", u"kept for older command lines", true},
    {u"port", u"kept for older command lines", true},
    {u"portal", u"the account portal (host or host:port)", false},
    {u"portaldll", u"kept for older command lines", true},
    {u"prefresetlocal", u"starts from default local preferences, not the saved ones", false},
    {u"repair", u"copies the data from the install discs' folder first", false},
    {u"resetmap", u"enters the game on the starting map", false},
    {u"sndasio", u"the audio kit's ASIO output", true},
    {u"sndfastbuf", u"the audio kit's short buffers", true},
    {u"sndwinmm", u"the audio kit's WinMM output", true},
    {u"sai", u"kept for older command lines", true},
    {u"stress", u"runs a hardware self-test of this many ms each frame", false},
    {u"uisizenormal", u"sets the interface size back to normal", false},
    {u"uninstall", u"removes the installed program and its settings", false},
    {u"update", u"copies the data from the install discs' folder first", false},
    {u"windowed", u"opens the game in a window rather than full screen", false},
};

const OptionHelp* HelpOf(const wchar* name) {
    for (const OptionHelp& help : s_help)
        if (!StrCmp(help.name, name))
            return &help;
    return nullptr;
}

const wchar s_ignored[] = u"it and every argument after it are ignored";

// "-help", "--help", "-?" and the same after "/".
bool AsksForHelp(const wchar* argument) {
    // A bare "help" is not a request but a stray argument. The second dash is skipped only after a
    // first one, so "--help" matches and "/-help" does not.
    if (argument[0] != u'-' && argument[0] != u'/')
        return false;
    const wchar* name = argument + 1;
    if (argument[0] == u'-' && *name == u'-')
        ++name;
    return !StrCmpI(name, u"help") || !StrCmp(name, u"?");
}

}  // namespace

void ParamReportBegin() {
    Report() = {};
}

void ParamReportError(const wchar* message, u32 code, const wchar* name, const wchar* value, void*) {
    // An unknown option arrives as two calls. CMD_ERROR_INVALID_ARG brings the name part, which is
    // only kept in unknown; CMD_ERROR_TOO_MANY then brings the whole argument, and the two
    // together choose the wording.
    ParamReportState& report = Report();
    wchar first[kQuoteChars + 4], second[kQuoteChars + 4];
    // The parser may have no name or value to give; a null becomes an empty string.
    Quote(first, arrsize(first), name ? name : u"");
    Quote(second, arrsize(second), value ? value : u"");
    switch (code) {
    case CMD_ERROR_INVALID_ARG:
        StrCopy(report.unknown, first, arrsize(report.unknown));
        // Returns rather than breaks, because the end of the function clears the name that the
        // next call needs.
        return;
    case CMD_ERROR_TOO_MANY:
        // A request for help is no mistake: it adds no complaint, and ParamReportEnd writes the
        // list because of the help mark alone.
        if (AsksForHelp(first)) {
            report.help = true;
            break;
        }
        if (!StartComplaint())
            break;
        // With no name kept, the argument did not fail as an option and is a stray one. With "foo"
        // kept, "-foo" is reported as the unknown option itself, while "-mutefoo" is reported as
        // "foo" in "-mutefoo".
        if (!report.unknown[0])
            Append(u"Unexpected argument \"%s\": %s.\n", first, s_ignored);
        else if ((first[0] == u'-' || first[0] == u'/') && !StrCmp(first + 1, report.unknown))
            Append(u"Unknown option \"%s\": %s.\n", first, s_ignored);
        else
            Append(u"Unknown option \"%s\" in \"%s\": %s.\n", report.unknown, first, s_ignored);
        break;
    case CMD_ERROR_INVALID_FILE:
        if (StartComplaint())
            Append(u"Cannot read the response file \"%s\": %s.\n", first, s_ignored);
        break;
    case CMD_ERROR_INVALID_VALUE:
        // Leaves out the words about ignored arguments, as a bad value does not end the parse.
        if (StartComplaint())
            Append(u"Option \"-%s\" has a bad value \"%s\".\n", first, second);
        break;
    default:
        if (StartComplaint())
            Append(u"%s.\n", message);
        break;
    }
    // A kept name belongs to one argument only; left behind, it would make a later stray argument
    // look like an unknown option.
    report.unknown[0] = 0;
}

void ParamReportEnd(const CmdArgDef* options, unsigned count) {
    ParamReportState& report = Report();
    // Leaves the text empty, by which a caller sees that there is nothing to tell.
    if (!report.complaints && !report.help)
        return;
    // With 12 complaints the text holds 8 lines and then "... and 4 more."
    if (report.dropped)
        Append(u"... and %u more.\n", report.dropped);
    Append(u"Options (after \"-\" or \"/\"; \"@file\" reads more arguments from a file; sound plays "
           u"through OpenAL Soft):\n");
    for (unsigned i = 0; i < count; ++i) {
        wchar item[PARAM_STRING_CHARS];
        const u32 type = options[i].flags & CMD_TYPE_MASK;
        // Shows the kind of value the option takes: "-mute", "-email <text>", "-fps <number>".
        StrPrintf(item, arrsize(item), u"-%s%s", options[i].name,
                  type == CMD_TYPE_STRING ? u" <text>" : type == CMD_TYPE_FLAG ? u"" : u" <number>");
        const OptionHelp* help = HelpOf(options[i].name);
        // An option without a help row is still listed, by name and kind alone.
        if (!help) {
            Append(u"  %s\n", item);
            continue;
        }
        // Pads the item so that the texts line up. The longest items, such as "-character <text>",
        // have 17 characters and fit the column of 18; a longer one would push its text to the
        // right.
        Append(u"  %-*s %s%s\n", (int)kNameColumn, item, help->text, help->inert ? u" (does nothing here)" : u"");
    }
}

const wchar* ParamGetParseReport() {
    // Points into the shared state, so the next parse changes what the caller sees through it.
    return Report().text;
}

bool ParamHelpRequested() {
    return Report().help;
}
