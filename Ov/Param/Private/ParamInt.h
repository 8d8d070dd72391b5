// Inside the options module (and its tests).
#pragma once

#include <atomic>

#include "Base/Rtl/RtlTypes.h"
#include "Ov/Param/Param.h"

struct CmdArgDef;

// Room for the parse report's complaints and a line for each option.
constexpr unsigned PARAM_REPORT_CHARS = 8192;
// Arguments come from the user or a response file and may be long: each is
// quoted in the report to this many characters.
constexpr unsigned PARAM_REPORT_QUOTE_CHARS = 64;

struct ParamReportState {
    unsigned complaints;
    unsigned dropped;
    bool help;
    // The name part that matched no option; the parser reports the whole
    // argument next, as the argument that ends the parse.
    wchar unknown[PARAM_REPORT_QUOTE_CHARS + 4];
    wchar text[PARAM_REPORT_CHARS];
};

// All the options module keeps: the options' values, whether the process
// command line was parsed, that command line, and the last parse's report.
// ParamParseCommandLine starts the values and the report over.
struct ParamState {
    u32 flags[PARAM_FLAG_COUNT];
    wchar strings[PARAM_STRING_COUNT][PARAM_STRING_CHARS];
    u32 values[PARAM_VALUE_COUNT];
    std::atomic<bool> parsed;
    wchar* commandLine;  // MemAlloc block, from start-up
    ParamReportState report;
};
ParamState& IParamState();

// The wide command line captured at start-up, the program first.
const wchar* ParamGetCommandLine();

// Builds the wide command line from the NUL-separated arguments of the
// process (UTF-8): arguments that hold blanks, and empty ones, are put in
// double quotes so that the parser's tokenizer gives them back (a double quote
// inside an argument cannot be carried). A MemAlloc block.
wchar* ParamBuildCommandLine(const char* args, std::size_t bytes);

// Blanks the secret where the system shows the arguments and in the
// captured command line, once the parse has read it.
void ParamBlankProcessSecret(const wchar* secret);
// Wipes every string option's buffer.
void ParamWipeStrings();

// Clears every option and parses commandLine (null: the process command line)
// into them, as the first ParamParse does.
void ParamParseCommandLine(const wchar* commandLine);

// The user's report of a parse (ParamGetParseReport): cleared before the
// parse, fed by the parser's error procedure, ended with the option list when
// anything was reported.
void ParamReportBegin();
void ParamReportError(const wchar* message, u32 code, const wchar* name, const wchar* value, void* userData);
void ParamReportEnd(const CmdArgDef* options, unsigned count);
