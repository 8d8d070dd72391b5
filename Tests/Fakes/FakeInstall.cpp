/*
 * Answers the installer calls from one script object and notes calls such as uninstalls, chapters
 * and runs back into it. Nothing is installed, elevated or launched, so a test sets the answers
 * first and reads the counts and lists afterwards.
 */
#include "Fakes/FakeInstall.h"

#include "Base/Os/OsErr.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlStr.h"

FakeInstall& FakeInstallGet() {
    static FakeInstall s_install;
    return s_install;
}

void InstallInit(const char* const strings[INSTALL_STRINGS], const GUID&) {
    ASSERT(strings);
}

u32 InstallGetPath(unsigned chars, wchar* out) {
    ASSERT(out && chars);
    StrCopy(out, FakeInstallGet().installedPath.c_str(), chars);
    // Success follows from the copied text: an empty scripted path reports 0, not installed.
    return out[0] ? 1 : 0;
}

void InstallGetUserDataDir(wchar* out, unsigned chars) {
    ASSERT(out && chars);
    out[0] = 0;
}

u32 InstallGetTerritory() {
    return FakeInstallGet().territory;
}

void InstallSetTerritory(u32 territory) {
    FakeInstallGet().territory = territory;
}

u32 InstallRequireAdmin() {
    return FakeInstallGet().requireAdmin;
}

void InstallRunElevated() {}

void InstallUninstall() {
    ++FakeInstallGet().uninstalls;
}

void InstallGetCdPath(wchar* out, unsigned chars) {
    ASSERT(out && chars);
    StrCopy(out, FakeInstallGet().cdPath.c_str(), chars);
}

void InstallSetChapter(u32 chapter) {
    FakeInstallGet().chapters.push_back(chapter);
}

void InFolderGetDefault(unsigned chars, wchar* out) {
    ASSERT(out && chars);
    StrCopy(out, FakeInstallGet().defaultFolder.c_str(), chars);
}

u32 InFolderChoose(unsigned chars, wchar* path) {
    ++FakeInstallGet().folderChoices;
    // Choosing always succeeds with the default folder; the path passed in is overwritten.
    InFolderGetDefault(chars, path);
    return 1;
}

u32 InFolderCheck(unsigned chars, wchar* path) {
    ASSERT(path && chars);
    FakeInstallGet().folderChecks.emplace_back(path);
    return FakeInstallGet().folderCheck;
}

u32 InstallRun(const void* image, u32 bytes, const wchar* path, u32, const void*) {
    ASSERT(image && bytes && path);
    FakeInstallGet().runs.emplace_back(path);
    // The image is only checked for presence; the answer is the script's.
    return FakeInstallGet().runResult;
}
