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

// The argument vector that main received, so that a secret given on the
// command line can be blanked where the system shows it (/proc/PID/cmdline).
// main passes it first thing; a program that does not leaves it unset.
void OsSetProcessArgv(int argc, char** argv);
// Overwrites, in every argument that ends with text (UTF-8 of the wide
// text), those ending bytes with 'x'. Returns the count of arguments changed;
// 0 when main gave no vector.
unsigned OsBlankProcessArg(const wchar* text);
