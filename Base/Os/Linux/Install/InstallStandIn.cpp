// The installer's least behaviour: nothing is installed, so every update and
// uninstall decision of start-up falls through to "run as not installed".
#include "Base/Os/OsInstall.h"

#include "Base/Os/OsErr.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlStr.h"

static const char* const* s_installStrings;

void InstallInit(const char* const strings[INSTALL_STRINGS], const GUID&) {
    ASSERTMSG(!s_installStrings, "!s_registryFolder[0]");
    ASSERT(strings);
    s_installStrings = strings;
}

u32 InstallGetPath(unsigned chars, wchar* out) {
    ASSERT(out && chars);
    out[0] = 0;
    return 0;
}

void InstallGetUserDataDir(wchar* out, unsigned chars) {
    ASSERT(out && chars);
    out[0] = 0;
    wchar root[MAX_PATH];
    PathGetPersonalDir(root, arrsize(root));
    if (!root[0])
        return;
    wchar name[MAX_PATH] = u"Orvane";
    if (s_installStrings && s_installStrings[0] && s_installStrings[0][0])
        StrAnsiToUnicode(name, s_installStrings[0], arrsize(name));
    PathJoin(out, root, name, chars);
    PathCreateDirectory(out, PATH_CREATE_PARENTS);
}

u32 InstallRequireAdmin() {
    return 1;
}

void InstallRunElevated() {}

void InstallUninstall() {}
