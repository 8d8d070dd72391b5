// Table-driven parser of wide command lines.
//
// The caller describes its options in an array of CmdArgDef rows, creates a
// parser from it, parses a command line (or any text), and reads each value
// by the row's id. Named options start with "-" or "/"; flags may run
// together (-abc), take "+" or "-" (-a+ -b-), and values follow the name
// directly (-port6112), after "=" or ":", or as the next argument. An
// argument "@file" reads more arguments from a text file.
#pragma once

#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlTypes.h"

// CmdArgDef::flags
enum : u32 {
    CMD_KIND_MASK = 0xFF,   // 0 named ("flagged"), 2 required positional, other optional positional
    CMD_KIND_FLAGGED = 0,
    CMD_KIND_OPTIONAL = 1,
    CMD_KIND_REQUIRED = 2,

    CMD_TYPE_MASK = 0xFF00,
    CMD_TYPE_FLAG = 0x000,      // 0 or 1
    CMD_TYPE_FLOAT = 0x100,     // the bits of a 32-bit float
    CMD_TYPE_INT = 0x200,       // signed 32-bit
    CMD_TYPE_STRING = 0x300,    // read with HCmdParserGetString
    CMD_TYPE_UNSIGNED = 0x400,  // unsigned 32-bit

    CMD_FLAG_DEFAULT_ON = 0x20000,       // a flag that starts set
    CMD_NAME_CASE_SENSITIVE = 0x1000000, // otherwise ASCII letters match either case
};

struct CmdArgDef {
    u32 flags;
    const wchar* name;  // without its dash; null for a positional row
    u32 id;
};

// Codes given to the error procedure.
enum : u32 {
    CMD_ERROR_INVALID_ARG = 0,    // "Invalid argument: %s"
    CMD_ERROR_INVALID_FILE = 1,   // "Invalid file: %s"
    CMD_ERROR_INVALID_VALUE = 2,  // "Argument %s invalid value: %s"
    CMD_ERROR_TOO_FEW = 3,        // "Too few arguments"
    CMD_ERROR_TOO_MANY = 4,       // "Too many arguments: %s"
};

// Response files ("@file") nest at most this deep; a deeper one is an invalid file.
constexpr u32 CMD_MAX_RESPONSE_DEPTH = 16;
// Larger response files are refused as invalid files.
constexpr u32 CMD_MAX_RESPONSE_BYTES = 1u << 20;

// (message, code, name or token, value text or null, userData). The texts live
// only for the call.
using CmdErrorProc = void (*)(const wchar* message, u32 code, const wchar* name, const wchar* value,
                              void* userData);
// Takes a positional argument beyond the defined rows; false refuses it.
using CmdExtraArgProc = bool (*)(const wchar* token, void* userData);

using HCmdParser = HHandle;

// Fatal for a positional row with a name, or an unknown value type.
HCmdParser HCmdParserCreate(const CmdArgDef* defs, u32 count);

// A null commandLine parses the process command line without its first token
// (the program). Errors go to errorProc when given; the result is false when
// the parse stopped (a refused argument, an unreadable response file) or a
// required positional argument is missing.
bool HCmdParserParse(HCmdParser parser, CmdExtraArgProc extraArgProc, CmdErrorProc errorProc,
                     const wchar* commandLine, void* userData);

// The value word of the row with that id (a float's bits for float rows).
// Fatal for an id without a row and for a string row.
u32 HCmdParserGetValue(HCmdParser parser, u32 id);
// The text of a string row; valid while the parser lives; never null.
const wchar* HCmdParserGetString(HCmdParser parser, u32 id);

// Leaves the option of that id out of an argument list (one argument each,
// without the program) as HCmdParserParse would read it: its name with an
// inline value or sign is cut from its argument, other flags of the same
// argument stay (-windowedpassword=x keeps -windowed), an argument with
// nothing else goes, and so does a value given as the next argument. The cut
// arguments are changed in place (their removed characters zeroed) and the
// list is packed; returns the count left. Fatal for an id without a row.
u32 HCmdParserRemoveOption(HCmdParser parser, u32 id, wchar** args, u32 count);

// The process command line, as the platform's start-up captured it (program
// first). The text must stay alive; null clears it.
void CmdSetProcessCommandLine(const wchar* commandLine);
const wchar* CmdGetProcessCommandLine();
