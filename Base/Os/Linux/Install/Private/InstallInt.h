// The installer's steps, shared by its sources and its tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Base/Os/OsInstall.h"
#include "Base/Os/OsReg.h"

#define INSTALL_VENDOR_KEY u"Software\\Quillfen\\"

enum : u32 {
    INSTALL_STEP_USER = 2,       // writes for this user only (there are no machine-wide settings)
    INSTALL_STEP_OPTIONAL = 4,   // its failure does not stop the installation
};

struct InstallStep {
    u32 flags;
    explicit InstallStep(u32 f) : flags(f) {}
    virtual ~InstallStep() = default;
    virtual bool Do() = 0;  // true on success
    virtual void Undo() = 0;
};
using InstallStepList = std::vector<std::unique_ptr<InstallStep>>;

// A folder and its missing parents. Undo removes what Do created, while
// empty; without Do (uninstall) the folder and its parents below stop.
void InstallAddDirectory(InstallStepList* list, u32 flags, const wchar* path, const wchar* stop);
// A private file of the given bytes, written whole.
void InstallAddFile(InstallStepList* list, u32 flags, const wchar* path, std::string bytes);
// The program file (mode 0700) and its signature file beside it.
void InstallAddProgramFile(InstallStepList* list, u32 flags, const wchar* path, const void* image, u32 bytes,
                           const void* signature);
// A key (and, with a name, a string value in it).
void InstallAddRegString(InstallStepList* list, u32 flags, HKEY root, const wchar* key, const wchar* name,
                         const wchar* text);
// Undo deletes every file that matches the pattern.
void InstallAddFilePattern(InstallStepList* list, u32 flags, const wchar* pattern);

// The desktop entry that starts program, with its uninstall action, as UTF-8.
std::string InstallDesktopEntry(const wchar* name, const wchar* program, const wchar* icon);
// The program's icon, an SVG picture.
std::string InstallIcon();

void InstallBuildSteps(InstallStepList* list, const wchar* program, const wchar* file, const void* image, u32 bytes,
                       const void* signature);

const wchar* InstallGetRegistryFolder();
// The install key; null when there is none.
HKEY InstallOpenKey();

// Tests: the step (1 = the first) whose Do fails from now on; 0 for none. And
// the count of steps of the last run.
void InstallTestFailStep(unsigned step);
unsigned InstallTestLastStepCount();
