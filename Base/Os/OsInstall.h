// The installer: where the game is installed and where user data goes,
// installation, uninstallation and the elevated restart.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct GUID;

enum : unsigned { INSTALL_STRINGS = 15 };

// Once, from start-up: the 15 install texts of the current language (the
// caller keeps them alive; text 0 is the localised game name) and the
// product's Game Explorer GUID.
void InstallInit(const char* const strings[INSTALL_STRINGS], const GUID& gameGuid);

// The installed program file, made a full path; 0 and an empty string when
// the game is not installed.
u32 InstallGetPath(unsigned chars, wchar* out);

// The per-user data folder: the user's data root joined with the localised
// game name, created private to the user; empty when there is no data root.
void InstallGetUserDataDir(wchar* out, unsigned chars);

// 1 when this process may write the installation; 0 when an elevated restart
// has been scheduled instead.
u32 InstallRequireAdmin();

// At exit: restarts the program elevated when InstallRequireAdmin asked for it.
void InstallRunElevated();

// Removes the registered installation.
void InstallUninstall();
