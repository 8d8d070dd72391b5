// A scripted installer (Base/Os/OsInstall.h) for tests of start-up's install
// and update decisions.
#pragma once

#include <string>
#include <vector>

#include "Base/Os/OsInstall.h"

struct FakeInstall {
    std::u16string installedPath;  // InstallGetPath's answer; empty: not installed
    u32 requireAdmin = 1;          // InstallRequireAdmin's answer
    unsigned uninstalls = 0;       // InstallUninstall calls
    std::u16string cdPath;         // InstallGetCdPath's answer: the install source folder
    std::vector<u32> chapters;     // InstallSetChapter calls
    std::u16string defaultFolder;  // InFolderGetDefault's and InFolderChoose's answer
    u32 folderCheck = 1;           // InFolderCheck's answer
    std::vector<std::u16string> folderChecks;  // InFolderCheck calls
    unsigned folderChoices = 0;    // InFolderChoose calls
    u32 runResult = 1;             // InstallRun's answer
    std::vector<std::u16string> runs;  // InstallRun's target paths
    u32 territory = 0xFFFFFFFF;    // InstallGetTerritory's answer: none registered; InstallSetTerritory sets it
};
// The script every call reads; reset it with FakeInstallGet() = {}.
FakeInstall& FakeInstallGet();
