// Process services beside the program's entry: the x87 precision switch,
// the application data folder, the caption of the fatal hardware message,
// the floating-point and memory self-test, and the process's argument memory.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Precision-control bits of the x87 control word.
enum : u32 {
    OS_FPU_PRECISION_MASK = 0x300,
    OS_FPU_PRECISION_SINGLE = 0x000,
    OS_FPU_PRECISION_DOUBLE = 0x200,
    OS_FPU_PRECISION_EXTENDED = 0x300,
};
// Caption of the hardware failure message, in narrow characters.
constexpr unsigned OS_APP_CAPTION_CHARS = 256;

u32 OsGetFpuPrecision();
// Loads only the two precision bits when they differ; returns the previous bits.
u32 OsSetFpuPrecision(u32 bits);

// The folder, set on first use to the program folder (ending in a separator)
// and created with its parents when nothing set it before.
void OsGetAppDataDir(unsigned chars, wchar* dst);
// Only while the folder is still unset: keeps path (260 characters) and
// creates it with its parents. Start-up passes the per-user data folder.
void OsSetAppDataDir(const wchar* path);

// The message box of the dialog windows (OsMessageBox), which their start-up
// registers (OsWindowStaticInit) in programs that have them; title and text
// UTF-8. Without one the base library's messages go to the log and standard
// error only.
using OsMessageBoxProc = u32 (*)(const char* title, const char* text);
void OsSetMessageBoxProc(OsMessageBoxProc proc);

void OsSetAppCaption(const wchar* text);
const char* OsGetAppCaption();
// Tells the player that the machine computed wrongly (standard error, the
// log, and the message box when there is one) and ends the process with exit
// code 1, without the leak report.
[[noreturn]] void OsHardwareFailureExit();
// An error that ends the program: logged, printed on standard error (where
// the player who started the program looks, whether or not a window shows
// it as well), and kept for the exit status.
void OsReportExitError(const wchar* text);
// The process's exit status so far: 1 once an error ended the program, else 0.
int OsGetExitStatus();
// One slice of the self-test, paced to take about budgetMs: 1 while no
// failure was found, 0 from the first wrong result on.
u32 OsHardwareSelfTest(u32 budgetMs);

// Starts a program directly (no shell) with a clean signal state: our threads
// block SIGINT and SIGTERM, and ignored signals stay ignored across exec.
// searchPath looks the program up in PATH. 0 and *pid, or an errno code.
int OsSpawnProcess(const char* program, char* const argv[], bool searchPath, int* pid);

// A program run as OsSpawnProcess runs one (argv[0] looked up in PATH), in a
// process group of its own, with an empty input and its output and error
// read back through two pipes. It inherits no other file of ours.
struct OsChildRec;
using HOsChild = OsChildRec*;
enum : u32 { OS_CHILD_OUTPUT = 0, OS_CHILD_ERROR = 1 };
// The step of OsChildStart that failed.
enum : u32 {
    OS_CHILD_STEP_PIPE = 1,      // making the pipes
    OS_CHILD_STEP_REDIRECT = 2,  // handing the pipes to the program
    OS_CHILD_STEP_START = 3,     // starting it (a missing program is ENOENT)
};
// 0 and *child, or an errno code with *step.
int OsChildStart(char* const argv[], HOsChild* child, u32* step);
// Blocks for the next bytes of one pipe: their count, 0 at its end, or -errno.
// One thread per pipe.
int OsChildRead(HOsChild child, u32 pipe, void* buffer, u32 bytes);
// Blocks until the program ends, then ends whatever it left running in its
// group, whose pipes would otherwise never reach their end. 0 and *exitCode
// (its exit status, or 128 + the signal that ended it), or an errno code.
int OsChildWait(HOsChild child, int* exitCode);
// Ends the program and its group at once; any thread, at any time before
// OsChildClose (nothing once it has been waited for). True when this call
// ended it.
bool OsChildTerminate(HOsChild child);
// Closes the pipes and frees the record; a program still running is ended
// and collected first.
void OsChildClose(HOsChild child);

// The argument vector that main received, so that a secret given on the
// command line can be blanked where the system shows it (/proc/PID/cmdline).
// main passes it first thing; a program that does not leaves it unset.
void OsSetProcessArgv(int argc, char** argv);
// Overwrites, in every argument that ends with text (UTF-8 of the wide
// text), those ending bytes with 'x'. Returns the count of arguments changed;
// 0 when main gave no vector.
unsigned OsBlankProcessArg(const wchar* text);
