// Handing web addresses to the desktop's browser.
#pragma once

// Starts the desktop's opener (xdg-open, found on PATH, run without a shell
// and with no signals blocked) for an http or https address and returns at
// once. Any other scheme, and an address with control characters, is refused
// with a log line. True when the opener was started.
bool OsShellOpenUrl(const char* url);
// The same for a local file (an absolute UTF-8 path, handed over as a file:
// address): the desktop's viewer for its kind opens it. A relative path, and
// one with control characters, is refused with a log line.
bool OsShellOpenFile(const char* path);

// The procedure that starts the opener for an address that passed the checks
// (for a file, its file: address).
// Tests put their own in place so that no browser starts. Null puts the
// standard one back. Returns the previous procedure.
using OsShellLaunchProc = bool (*)(const char* url);
OsShellLaunchProc OsShellSetLaunchProc(OsShellLaunchProc proc);
