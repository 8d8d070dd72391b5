// Inside the options module (and its tests).
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct CmdArgDef;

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
