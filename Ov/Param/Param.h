// The program's command-line options: numbered flags, strings and numbers,
// parsed once at start-up and read by id from anywhere.
#pragma once

#include "Base/Rtl/Rtl.h"

enum : u32 {
    PARAM_FLAG_FIRST = 0,
    PARAM_FLAG_COUNT = 44,
    PARAM_STRING_FIRST = 44,
    PARAM_STRING_COUNT = 13,
    PARAM_VALUE_FIRST = 57,
    PARAM_VALUE_COUNT = 6,
    PARAM_STRING_CHARS = 260,
};

// Option ids. Those without a command-line name keep their defaults unless a
// setter changes them.
enum : u32 {
    PARAM_FLAG_AUTOLOGIN = 1,
    PARAM_FLAG_BMP = 2,
    PARAM_FLAG_DIAG = 4,
    PARAM_FLAG_DSOUND = 5,
    PARAM_FLAG_IMAGE = 6,
    PARAM_FLAG_NOFQDN = 9,
    PARAM_FLAG_FQDN = 10,
    PARAM_FLAG_LOCAL_SERVERS = 13,  // no name: authsrv and portal become the loopback address
    PARAM_FLAG_LODFULL = 14,
    PARAM_FLAG_LOG = 15,
    PARAM_FLAG_MUTE = 18,
    PARAM_FLAG_NO_DOWNLOAD_QUEUES = 20,  // no name: the download set-up frees its queues
    PARAM_FLAG_START_A = 19,  // no name: bit 0 of the game's start record flags
    PARAM_FLAG_NOPATCHUI = 21,
    PARAM_FLAG_NOSHADERS = 22,
    PARAM_FLAG_NOSOUND = 23,
    PARAM_FLAG_NOUI = 24,
    PARAM_FLAG_OLDFOV = 25,
    PARAM_FLAG_FMOD = 26,
    PARAM_FLAG_PERF = 27,
    PARAM_FLAG_START_B = 28,  // no name: bit 1 of the game's start record flags
    PARAM_FLAG_MCE = 29,
    PARAM_FLAG_REPAIR = 30,
    PARAM_FLAG_RESETMAP = 31,
    PARAM_FLAG_SNDASIO = 32,
    PARAM_FLAG_SNDFASTBUF = 33,
    PARAM_FLAG_SNDWINMM = 34,
    PARAM_FLAG_UNINSTALL = 37,
    PARAM_FLAG_UPDATE = 38,
    PARAM_FLAG_WAIT_FOR_DEBUGGER = 39,  // no name
    PARAM_FLAG_WINDOWED = 40,
    PARAM_FLAG_PREFRESETLOCAL = 41,
    PARAM_FLAG_EXIT = 42,
    PARAM_FLAG_UISIZENORMAL = 43,

    PARAM_STRING_AUTHSRV = 45,
    PARAM_STRING_CHARACTER = 46,
    PARAM_STRING_EMAIL = 47,
    PARAM_STRING_MAP = 48,
    PARAM_STRING_MOCK = 49,
    PARAM_STRING_FILESRV = 50,  // "host:port" in place of the built-in file server names
    PARAM_STRING_PASSWORD = 51,
    PARAM_STRING_PLAYBACK = 52,  // no name
    PARAM_STRING_NO_CONTEXT = 53,  // no name
    PARAM_STRING_PORTALDLL = 54,
    PARAM_STRING_PORTAL = 55,
    PARAM_STRING_RECORD = 56,  // no name

    PARAM_VALUE_PORT = 57,
    PARAM_VALUE_FPS = 59,
    PARAM_VALUE_STRESS = 61,
    PARAM_VALUE_SAI = 62,
};

// Captures the process command line; part of the program's start-up.
void ParamStaticInit();

// Parses the process command line into the options; only the first call works.
void ParamParse();
// What the parse could not take, for the user: a line for each unknown
// option, stray argument, unreadable response file or bad value, then the
// list of options. Empty when the command line was clean. The parse still
// ends at the first argument it cannot take, so the report says that the
// arguments after it are ignored.
const wchar* ParamGetParseReport();
// Whether the argument that ended the parse asks for help ("-help", "--help",
// "-?", or "help" or "?" after "/"): then the report is the list of options
// (after what a bad value before it made it say), and the program prints it
// and ends.
bool ParamHelpRequested();

u32 ParamGetFlag(u32 flag);
// The option's 260-character buffer; empty when not given, never null.
const wchar* ParamGetString(u32 string);
u32 ParamGetValue(u32 value);

// Return 1.
u32 ParamSetFlag(u32 flag, u32 value);
u32 ParamSetValue(u32 value, u32 number);
// Copies at most 259 characters and the terminator.
u32 ParamSetString(u32 string, const wchar* text);

// The option table the command line is parsed by (a restart reads the
// arguments by it to leave the password out).
const CmdArgDef* ParamGetOptions(u32* count);
