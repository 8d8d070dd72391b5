// The installer: where the game is installed and where user data goes,
// installation, uninstallation, and the install folder. Installs are for the
// current user only: the program under the user's data folder, a desktop
// entry and an icon under the XDG folders, and the values the registry would
// hold in the settings file (Base/Os/OsReg.h).
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct GUID;

enum : unsigned {
    INSTALL_STRINGS = 15,
    INSTALL_STRING_GAME_NAME = 0,
    INSTALL_STRING_INVALID_FOLDER = 4,
    INSTALL_STRING_CREATE_FAILED = 5,
    INSTALL_STRING_NO_SPACE = 13,
    INSTALL_STRING_UNINSTALLED = 14,
    INSTALL_GAME_NAME_CHARS = 260,
    INSTALL_NEED_MB = 3600,  // free space an install folder must have, in units of 1,000,000 bytes
};

// Folders of InstallGetFolderPath.
enum : u32 {
    INSTALL_FOLDER_DATA = 0,          // $XDG_DATA_HOME (default ~/.local/share)
    INSTALL_FOLDER_APPLICATIONS = 1,  // its desktop entries: applications/
    INSTALL_FOLDER_ICONS = 2,         // its scalable application icons: icons/hicolor/scalable/apps/
};

// Once, from start-up: the 15 install texts of the current language (the
// caller keeps them alive; text 0 is the localised game name) and the
// product's Game Explorer GUID.
void InstallInit(const char* const strings[INSTALL_STRINGS], const GUID& gameGuid);
const char* InStrGet(unsigned index);
void InStrGetWide(unsigned index, unsigned chars, wchar* buf);
const wchar* IInStrGetLocalizedGameName();

// The installed program file, made a full path; 0 and an empty string when
// the game is not installed.
u32 InstallGetPath(unsigned chars, wchar* out);
void InstallGetCdPath(wchar* out, unsigned chars);
// 0xFFFFFFFF when no installation is registered; 0 when it has no territory.
u32 InstallGetTerritory();
void InstallSetTerritory(u32 territory);
void InstallSetChapter(u32 chapter);

// The per-user data folder: the user's data root joined with the localised
// game name, created private to the user; empty when there is no data root.
void InstallGetUserDataDir(wchar* out, unsigned chars);
// An INSTALL_FOLDER_* folder with a trailing '/'; 1 when it was found.
u32 InstallGetFolderPath(u32 folder, unsigned chars, wchar* out);

// 1: a per-user install never needs elevation.
u32 InstallRequireAdmin();
// At exit: nothing to restart, since nothing asks for elevation.
void InstallRunElevated();

// Installs the image (with its detached signature) as the program file path
// and starts it through the self-replacement (OsPatchRun); 1 on success, 0
// after every step done was undone.
u32 InstallRun(const void* image, u32 bytes, const wchar* path, u32 imageFlag, const void* signature = nullptr);
// Removes the registered installation.
void InstallUninstall();

// The install folder. There is no folder dialog: the default folder is the
// user data folder (or the folder of a registered installation).
void InFolderGetDefault(unsigned chars, wchar* out);
// Puts the default folder in path and returns 1, as a chooser whose user took it.
u32 InFolderChoose(unsigned chars, wchar* path);
// 1 when the folder can be made and written and has room; else logs the
// reason (the texts of a message box) and returns 0.
u32 InFolderCheck(unsigned chars, wchar* path);
// Makes the full path of path into out, creates the folder and a test file in
// it; 0 (path made full) or an errno code (ENOENT for an empty path).
u32 InFolderPrepare(unsigned chars, wchar* path, wchar* out);
// Appends the game name to path and tries InFolderPrepare, leaving nothing
// behind; 1 when it worked.
u32 InFolderTryDefault(unsigned chars, wchar* path);
