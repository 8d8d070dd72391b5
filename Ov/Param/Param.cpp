/*
 * Turns a command line into arrays of flags, strings and numbers that the rest of the program
 * reads and changes by option id. s_options ties each name to an id and a type; a parse clears the
 * old values, runs the parser over that table and copies each result to the slot its id selects.
 * ParamParse does this for the process command line, once, and needs ParamStaticInit to have
 * captured that line before. The setters write to the same slots, so a value set before a parse is
 * lost and one set after it wins. The arrays have no lock; only the parsed mark is atomic.
 */
#include "Ov/Param/Param.h"

#include <atomic>

#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlCmd.h"
#include "Base/Rtl/RtlStr.h"
#include "ParamInt.h"

// Static storage starts as zeros, so before a parse the getters give 0 and empty strings, and the
// parsed mark is false.
static ParamState s_param;

static constexpr u32 FLAG = CMD_KIND_FLAGGED | CMD_TYPE_FLAG;
static constexpr u32 STRING = CMD_KIND_FLAGGED | CMD_TYPE_STRING;
static constexpr u32 NUMBER = CMD_KIND_FLAGGED | CMD_TYPE_UNSIGNED;

// Names stand without their "-" or "/". The report lists the options in this order and finds their
// help by name, so a new row here needs one in s_help of ParamReport.cpp too, or the option is
// listed without a text.
static const CmdArgDef s_options[] = {
    {STRING, u"authsrv", PARAM_STRING_AUTHSRV},
    {FLAG, u"autologin", PARAM_FLAG_AUTOLOGIN},
    {FLAG, u"bmp", PARAM_FLAG_BMP},
    {STRING, u"character", PARAM_STRING_CHARACTER},
    {FLAG, u"diag", PARAM_FLAG_DIAG},
    {FLAG, u"dsound", PARAM_FLAG_DSOUND},
    {STRING, u"email", PARAM_STRING_EMAIL},
    {FLAG, u"exit", PARAM_FLAG_EXIT},
    {STRING, u"filesrv", PARAM_STRING_FILESRV},
    {NUMBER, u"fps", PARAM_VALUE_FPS},
    {FLAG, u"fqdn", PARAM_FLAG_FQDN},
    {FLAG, u"lodfull", PARAM_FLAG_LODFULL},
    {FLAG, u"image", PARAM_FLAG_IMAGE},
    {FLAG, u"log", PARAM_FLAG_LOG},
    {STRING, u"map", PARAM_STRING_MAP},
    {FLAG, u"mce", PARAM_FLAG_MCE},
    {STRING, u"mock", PARAM_STRING_MOCK},
    {FLAG, u"mute", PARAM_FLAG_MUTE},
    {FLAG, u"nofqdn", PARAM_FLAG_NOFQDN},
    {FLAG, u"nopatchui", PARAM_FLAG_NOPATCHUI},
    {FLAG, u"noshaders", PARAM_FLAG_NOSHADERS},
    {FLAG, u"nosound", PARAM_FLAG_NOSOUND},
    {FLAG, u"noui", PARAM_FLAG_NOUI},
    {FLAG, u"oldfov", PARAM_FLAG_OLDFOV},
    {FLAG, u"fmod", PARAM_FLAG_FMOD},
    {STRING, u"password", PARAM_STRING_PASSWORD},
    {FLAG, u"perf", PARAM_FLAG_PERF},
    {NUMBER, u"port", PARAM_VALUE_PORT},
    {STRING, u"portal", PARAM_STRING_PORTAL},
    {STRING, u"portaldll", PARAM_STRING_PORTALDLL},
    {FLAG, u"prefresetlocal", PARAM_FLAG_PREFRESETLOCAL},
    {FLAG, u"repair", PARAM_FLAG_REPAIR},
    {FLAG, u"resetmap", PARAM_FLAG_RESETMAP},
    {FLAG, u"sndasio", PARAM_FLAG_SNDASIO},
    {FLAG, u"sndfastbuf", PARAM_FLAG_SNDFASTBUF},
    {FLAG, u"sndwinmm", PARAM_FLAG_SNDWINMM},
    {NUMBER, u"sai", PARAM_VALUE_SAI},
    {NUMBER, u"stress", PARAM_VALUE_STRESS},
    {FLAG, u"uisizenormal", PARAM_FLAG_UISIZENORMAL},
    {FLAG, u"uninstall", PARAM_FLAG_UNINSTALL},
    {FLAG, u"update", PARAM_FLAG_UPDATE},
    {FLAG, u"windowed", PARAM_FLAG_WINDOWED},
};
static_assert(arrsize(s_options) == 42);

const CmdArgDef* ParamGetOptions(u32* count) {
    *count = arrsize(s_options);
    return s_options;
}

void ParamParseCommandLine(const wchar* commandLine) {
    // A repeated parse must not keep the last one's values. Clearing whole arrays also resets the
    // ids that have no name, which the loop over the table below does not reach.
    for (auto& flag : s_param.flags)
        flag = 0;
    ParamWipeStrings();
    for (auto& value : s_param.values)
        value = 0;

    HCmdParser parser = HCmdParserCreate(s_options, arrsize(s_options));
    ASSERT(parser);
    // An unknown option ends the parse there; what came before it stays, and
    // the report tells the user what was lost.
    ParamReportBegin();
    HCmdParserParse(parser, nullptr, ParamReportError, commandLine, nullptr);
    ParamReportEnd(s_options, arrsize(s_options));
    // A slot is the id less the first id of its type: email is 47 - 44 = 3 in strings, fps is 59 -
    // 57 = 2 in values.
    for (const CmdArgDef* ptr = s_options; ptr != s_options + arrsize(s_options); ++ptr) {
        switch (ptr->flags & CMD_TYPE_MASK) {
        case CMD_TYPE_FLAG:
            ASSERTMSG(ptr->id - PARAM_FLAG_FIRST < arrsize(s_param.flags),
                      "ptr->id - PARAM_FLAG_FIRST < arrsize(s_flags)");
            s_param.flags[ptr->id - PARAM_FLAG_FIRST] = HCmdParserGetValue(parser, ptr->id);
            break;
        case CMD_TYPE_STRING:
            ASSERTMSG(ptr->id - PARAM_STRING_FIRST < arrsize(s_param.strings),
                      "ptr->id - PARAM_STRING_FIRST < arrsize(s_strings)");
            StrCopy(s_param.strings[ptr->id - PARAM_STRING_FIRST], HCmdParserGetString(parser, ptr->id),
                    PARAM_STRING_CHARS);
            break;
        case CMD_TYPE_UNSIGNED:
            ASSERTMSG(ptr->id - PARAM_VALUE_FIRST < arrsize(s_param.values),
                      "ptr->id - PARAM_VALUE_FIRST < arrsize(s_values)");
            s_param.values[ptr->id - PARAM_VALUE_FIRST] = HCmdParserGetValue(parser, ptr->id);
            break;
        default:
            ErrFatal("No valid case for switch variable 'ptr->flags & CMD_TYPE_MASK'", __FILE__, __LINE__);
        }
    }
    // The parser wipes its copies as it closes.
    HandleClose(parser);
    // Only the process's own line is captured in the state and shown by the system, so a line
    // passed in by the caller is left alone. The password must be in its slot by now, since that
    // copy is the text searched for; the slot itself keeps it.
    if (!commandLine)
        ParamBlankProcessSecret(s_param.strings[(u32)PARAM_STRING_PASSWORD - PARAM_STRING_FIRST]);
}

ParamState& IParamState() {
    return s_param;
}

void ParamWipeStrings() {
    // The size covers all 13 buffers of 260 characters, so what lies behind a short string's
    // terminator goes too.
    OsSecureZeroMemory(s_param.strings, sizeof(s_param.strings));
}

void ParamParse() {
    // The mark is set before the parse starts, so of several callers one goes on and the others
    // return at once, and a later call does not undo what the setters changed.
    if (s_param.parsed.exchange(true))
        return;
    ParamParseCommandLine(nullptr);
}

u32 ParamGetFlag(u32 flag) {
    ASSERTMSG(flag - PARAM_FLAG_FIRST < arrsize(s_param.flags),
              "flag - PARAM_FLAG_FIRST < (sizeof(s_flags) / sizeof((s_flags)[0]))");
    return s_param.flags[flag - PARAM_FLAG_FIRST];
}

const wchar* ParamGetString(u32 string) {
    // The subtraction is unsigned, so one comparison checks both ends of the range: id 43 gives 43
    // - 44 = 0xFFFFFFFF, which is not below 13.
    ASSERTMSG(string - PARAM_STRING_FIRST < arrsize(s_param.strings),
              "string - PARAM_STRING_FIRST < (sizeof(s_strings) / sizeof((s_strings)[0]))");
    return s_param.strings[string - PARAM_STRING_FIRST];
}

u32 ParamGetValue(u32 value) {
    ASSERTMSG(value - PARAM_VALUE_FIRST < arrsize(s_param.values),
              "value - PARAM_VALUE_FIRST < (sizeof(s_values) / sizeof((s_values)[0]))");
    return s_param.values[value - PARAM_VALUE_FIRST];
}

u32 ParamSetFlag(u32 flag, u32 value) {
    ASSERTMSG(flag - PARAM_FLAG_FIRST < arrsize(s_param.flags),
              "flag - PARAM_FLAG_FIRST < (sizeof(s_flags) / sizeof((s_flags)[0]))");
    s_param.flags[flag - PARAM_FLAG_FIRST] = value;
    return 1;
}

u32 ParamSetValue(u32 value, u32 number) {
    ASSERTMSG(value - PARAM_VALUE_FIRST < arrsize(s_param.values),
              "value - PARAM_VALUE_FIRST < (sizeof(s_values) / sizeof((s_values)[0]))");
    s_param.values[value - PARAM_VALUE_FIRST] = number;
    return 1;
}

u32 ParamSetString(u32 string, const wchar* text) {
    ASSERTMSG(string - PARAM_STRING_FIRST < arrsize(s_param.strings),
              "string - PARAM_STRING_FIRST < (sizeof(s_strings) / sizeof((s_strings)[0]))");
    ASSERT(text);
    // Nothing of a longer value that was there before may stay behind.
    wchar* dst = s_param.strings[string - PARAM_STRING_FIRST];
    // text must not point into this same buffer, as the pointer ParamGetString gives for this id
    // does: it is emptied before the copy.
    OsSecureZeroMemory(dst, sizeof(s_param.strings[0]));
    StrCopy(dst, text, PARAM_STRING_CHARS);
    return 1;
}
