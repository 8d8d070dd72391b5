// A scripted installer (Base/Os/OsInstall.h) for tests of start-up's install
// and update decisions.
#pragma once

#include <string>

#include "Base/Os/OsInstall.h"

struct FakeInstall {
    std::u16string installedPath;  // InstallGetPath's answer; empty: not installed
    u32 requireAdmin = 1;          // InstallRequireAdmin's answer
    unsigned uninstalls = 0;       // InstallUninstall calls
};
// The script every call reads; reset it with FakeInstallGet() = {}.
FakeInstall& FakeInstallGet();
