// The registry's place here: keys and typed values kept in the user's settings
// file (the settings folder's "Settings", written private to the user). It
// holds no secret: it is read when others may read it, but not when another
// user owns it or others may write to it. There are no machine-wide settings:
// keys under HKEY_LOCAL_MACHINE never open.
// A null key makes every reader give an empty result and every writer do nothing.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct OsRegKeyRec;
using HKEY = OsRegKeyRec*;

extern const HKEY HKEY_CURRENT_USER;
extern const HKEY HKEY_LOCAL_MACHINE;

// The key under HKEY_CURRENT_USER that holds the program's own settings.
#define OS_SETTINGS_KEY u"Software\\Quillfen\\Settings"

enum : u32 {
    KEY_READ = 1,
    KEY_WRITE = 2,
    KEY_ALL_ACCESS = KEY_READ | KEY_WRITE,
};

enum : unsigned { OS_REG_KEY_CHARS = 256, OS_REG_SETTINGS_MAX_BYTES = 1 << 20 };

// Key names take '\' or '/' between components and compare ignoring case.
HKEY OsRegOpenKey(HKEY root, const wchar* keyName, u32 access);
HKEY OsRegCreateKey(HKEY root, const wchar* keyName, u32 access);
void OsRegCloseKey(HKEY key);
// 0 on success, else an errno code: ENOENT when missing, ENOTEMPTY when the
// key has subkeys (they are never deleted with it).
int OsRegDeleteKey(HKEY root, const wchar* keyName);
void OsRegDeleteValue(HKEY key, const wchar* valueName);
// The string value cut to chars - 1 characters; empty when missing or a number.
void OsRegGetString(HKEY key, const wchar* valueName, unsigned chars, wchar* dest);
// 1 and the value when a number is stored; else 0 and out 0 (a null key
// leaves out as it was).
u32 OsRegGetDword(HKEY key, const wchar* valueName, u32* out);
// True when the settings file took the value.
bool OsRegSetString(HKEY key, const wchar* valueName, const wchar* text);
bool OsRegSetDword(HKEY key, const wchar* valueName, u32 value);
// A number among the program's own settings (OS_SETTINGS_KEY); fallback when
// it is missing, not a number, or 0.
u32 OsRegGetSettingsDword(const wchar* valueName, u32 fallback);
// The string under "Software\<program>", from HKEY_LOCAL_MACHINE when that
// opens, else from HKEY_CURRENT_USER; empty when neither opens.
void OsRegGetProgramString(const wchar* program, const wchar* valueName, wchar* dest, unsigned chars);
