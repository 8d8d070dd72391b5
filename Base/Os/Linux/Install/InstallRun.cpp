// Installation as an ordered list of reversible steps, undone in reverse when
// a required one fails, and the same list, built again, for uninstallation.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsPatch.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "InstallInt.h"

static unsigned s_failStep;
static unsigned s_lastStepCount;

void InstallTestFailStep(unsigned step) {
    s_failStep = step;
}

unsigned InstallTestLastStepCount() {
    return s_lastStepCount;
}

void InstallBuildSteps(InstallStepList* list, const wchar* program, const wchar* file, const void* image, u32 bytes,
                       const void* signature) {
    wchar dataRoot[MAX_PATH], folder[MAX_PATH], path[MAX_PATH], running[MAX_PATH];
    InstallGetFolderPath(INSTALL_FOLDER_DATA, arrsize(dataRoot), dataRoot);
    PathRemoveFilename(folder, program, arrsize(folder));
    const wchar* name = IInStrGetLocalizedGameName()[0] ? IInStrGetLocalizedGameName() : u"Orvane";

    InstallAddDirectory(list, 0, folder, dataRoot);
    InstallAddProgramFile(list, 0, file, image, bytes, signature);

    InstallAddRegString(list, INSTALL_STEP_USER, HKEY_CURRENT_USER, INSTALL_VENDOR_KEY, nullptr, nullptr);
    InstallAddRegString(list, INSTALL_STEP_USER, HKEY_CURRENT_USER, InstallGetRegistryFolder(), u"Path", program);
    PathGetProgramPath(running, arrsize(running));
    InstallAddRegString(list, INSTALL_STEP_USER, HKEY_CURRENT_USER, InstallGetRegistryFolder(), u"Src", running);

    wchar icons[MAX_PATH], icon[MAX_PATH], apps[MAX_PATH];
    InstallGetFolderPath(INSTALL_FOLDER_ICONS, arrsize(icons), icons);
    StrPrintf(icon, arrsize(icon), u"%s%s.svg", icons, name);
    InstallAddDirectory(list, INSTALL_STEP_USER, icons, dataRoot);
    InstallAddFile(list, INSTALL_STEP_USER, icon, InstallIcon());
    InstallGetFolderPath(INSTALL_FOLDER_APPLICATIONS, arrsize(apps), apps);
    StrPrintf(path, arrsize(path), u"%s%s.desktop", apps, name);
    InstallAddDirectory(list, INSTALL_STEP_USER, apps, dataRoot);
    InstallAddFile(list, INSTALL_STEP_USER, path, InstallDesktopEntry(name, program, icon));

    if (image)
        return;
    // What the program leaves beside itself: its archive, update twins and
    // their signatures, and its logs.
    static const wchar* const s_leftovers[] = {u".dat", u".snapshot", u".tmp", u".0??", u".sig", u".tmp.sig",
                                               u".0??.sig"};
    for (const wchar* suffix : s_leftovers) {
        wchar base[MAX_PATH];
        PathRemoveExtension(base, program, arrsize(base));
        StrPrintf(path, arrsize(path), u"%s%s", base, suffix);
        InstallAddFilePattern(list, 0, path);
    }
    PathJoin(path, folder, u"*.log", arrsize(path));
    InstallAddFilePattern(list, 0, path);
}

static bool PathIsPlain(const wchar* path) {
    for (const wchar* p = path; *p; ++p) {
        if (*p < 0x20 || *p == 0x7F)
            return false;
    }
    return true;
}

u32 InstallRun(const void* image, u32 bytes, const wchar* path, u32 imageFlag, const void* signature) {
    ASSERT(path);
    if (!PathIsPlain(path) || PathIsRelative(path)) {
        LogMsgA(LOG_ERROR, "Install: '%S' is not a program path", path);
        return 0;
    }
    // An image that would not be started is not installed either.
    if (bytes && !OsPatchVerify(image, bytes, signature)) {
        LogMsgA(LOG_ERROR, "Install: the signature of the program for %S does not check; nothing is installed", path);
        return 0;
    }
    wchar file[MAX_PATH], running[MAX_PATH];
    PathGetProgramPath(running, arrsize(running));
    if (!StrCmp(path, running))
        PathSetExtension(file, path, u".tmp", arrsize(file));
    else
        StrCopy(file, path, arrsize(file));

    InstallStepList steps;
    InstallBuildSteps(&steps, path, file, image, bytes, signature);
    s_lastStepCount = (unsigned)steps.size();
    // Every step writes for this user: there is no other root to fall back to.
    std::size_t stopped = steps.size();
    bool injected = false;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        injected = s_failStep == i + 1;
        if (!injected && steps[i]->Do())
            continue;
        if (!injected && (steps[i]->flags & INSTALL_STEP_OPTIONAL))
            continue;
        stopped = i;
        break;
    }
    if (stopped < steps.size()) {
        LogMsgA(LOG_ERROR, "Install: step %u of %u failed; the installation is undone", (unsigned)stopped + 1,
                (unsigned)steps.size());
        // A step that failed undoes what it did; one that a test failed did nothing.
        for (std::size_t i = injected ? stopped : stopped + 1; i-- > 0;)
            steps[i]->Undo();
        return 0;
    }
    steps.clear();
    OsPatchRun(image, bytes, file, imageFlag, signature);
    return 1;
}

void InstallUninstall() {
    wchar path[MAX_PATH];
    if (!InstallGetPath(arrsize(path), path))
        return;
    InstallStepList steps;
    InstallBuildSteps(&steps, path, path, nullptr, 0, nullptr);
    // Last step first, so that each folder is empty when its turn comes.
    for (std::size_t i = steps.size(); i-- > 0;)
        steps[i]->Undo();
    steps.clear();
    OsRegDeleteKey(HKEY_LOCAL_MACHINE, InstallGetRegistryFolder());
    OsRegDeleteKey(HKEY_CURRENT_USER, InstallGetRegistryFolder());
    // No window to show it in: the log says it.
    LogMsgA(LOG_DEBUG, "%s", InStrGet(INSTALL_STRING_UNINSTALLED));
}
