// Replacing the running program with a new image. An image is started only
// when its detached Ed25519 signature (a file beside it, named after it with
// ".sig" added) checks against the public key of the "PatchKey" setting.
#pragma once

#include "Base/Os/OsReg.h"
#include "Base/Rtl/RtlCmd.h"
#include "Base/Rtl/RtlTypes.h"

enum : unsigned {
    OS_PATCH_SIGNATURE_BYTES = 64,
    OS_PATCH_KEY_BYTES = 32,
    OS_PATCH_PIECE_BYTES = 65536,
    OS_PATCH_MAX_IMAGE_BYTES = 1u << 30,
};

// The setting that holds the public key: 64 hexadecimal digits, under
// HKEY_CURRENT_USER.
#define OS_PATCH_KEY_SETTING_KEY OS_SETTINGS_KEY
#define OS_PATCH_KEY_SETTING_VALUE u"PatchKey"

// Writes the image (when given, with its 64-byte signature) beside target as
// its ".tmp" twin and starts it; without an image starts target (or the
// running program) itself. Nonzero when a program was started; 0, with a log
// line and nothing replaced, when the signature does not check.
u32 OsPatchRun(const void* image, u32 bytes, const wchar* target, u32 imageFlag,
               const void* signature = nullptr);
// From the downloader's start: 0 when this instance, running from a twin, has
// put itself in place and started the program (the caller ends the process);
// 1 otherwise, after removing leftover twins.
u32 OsPatchFinish();
// Starts the running program's file again with the same arguments; nonzero on success.
u32 OsPatchRestart();
// The same less one option of the table defs: the option of dropId and its
// value are left out of the arguments (a secret the first start was given
// must not be handed on).
u32 OsPatchRestartWithout(const CmdArgDef* defs, u32 count, u32 dropId);
u32 OsPatchLaunchWithout(const wchar* program, const CmdArgDef* defs, u32 count, u32 dropId);
// Starts a program with this process's arguments (and "-image" when asked)
// once its signature checks; nonzero on success.
u32 OsPatchLaunch(const wchar* program, u32 imageFlag);
// Writes a whole private file (mode 0700) through a temporary file renamed
// over path, under the rule of private files (OsSafeFile.h); 1 on success.
u32 OsPatchWriteFile(const wchar* path, const void* data, u32 bytes, unsigned waitMs);
// A file descriptor, or -1. A file opened to write is emptied and goes through
// the rule of private files.
int OsPatchOpen(const wchar* path, bool write, unsigned waitMs);
// True when the program file's signature file checks against the key setting.
bool OsPatchVerifyFile(const wchar* program);
// True when signature checks for the bytes against the key setting.
bool OsPatchVerify(const void* data, u32 bytes, const void* signature);

// Tests: the arguments a started program gets in place of this process's own
// (a null-terminated list, without the program name; null restores them), and
// the process id of the last program started (0 when none).
void OsPatchTestSetArguments(const char* const* args);
int OsPatchTestLastPid();
