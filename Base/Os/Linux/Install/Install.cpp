// The installer's texts and what it registered: the install key of the
// settings file, where user data and the XDG folders are.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsInstall.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsReg.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "InstallInt.h"

// Holds the installer's texts and reads and writes what is registered under the install key.
// InstallInit fills the three statics that the other functions share; until then the text getters
// give empty text and the registry folder is a built-in default. Registry access goes through
// InstallOpenKey, and the setters reach it through InstallOpenForWrite, which first asks
// InstallGetPath for a usable path. The folder functions do without the registry and build on the
// personal folder.
static const char* const* s_installStrings;
static wchar s_gameName[INSTALL_GAME_NAME_CHARS];
// Empty until InstallInit runs, so its first character also serves as the mark that initialization
// has happened.
static wchar s_registryFolder[OS_REG_KEY_CHARS];

void InstallInit(const char* const strings[INSTALL_STRINGS], const GUID&) {
    ASSERTMSG(!s_registryFolder[0], "!s_registryFolder[0]");
    ASSERT(strings);
    // Only the pointer is kept, so the caller's table must outlive every later InStrGet.
    s_installStrings = strings;
    StrAnsiToUnicode(s_gameName, strings[INSTALL_STRING_GAME_NAME], arrsize(s_gameName));
    // The vendor key already ends in a backslash, so the title follows it directly and names the
    // subkey.
    StrPrintf(s_registryFolder, arrsize(s_registryFolder), u"%s%s", INSTALL_VENDOR_KEY, ProgramGetTitle());
}

const char* InStrGet(unsigned index) {
    ASSERTMSG(index < INSTALL_STRINGS, "index < arrsize(s_installStrings)");
    return s_installStrings ? s_installStrings[index] : "";
}

void InStrGetWide(unsigned index, unsigned chars, wchar* buf) {
    StrAnsiToUnicode(buf, InStrGet(index), chars);
}

const wchar* IInStrGetLocalizedGameName() {
    return s_gameName;
}

const wchar* InstallGetRegistryFolder() {
    return s_registryFolder[0] ? s_registryFolder : u"Software\\Quillfen\\Orvane";
}

// This user's first, as an installation for all users would be looked up after it.
HKEY InstallOpenKey() {
    if (HKEY key = OsRegOpenKey(HKEY_CURRENT_USER, InstallGetRegistryFolder(), KEY_ALL_ACCESS))
        return key;
    // The result can still be null. An open key belongs to the caller, who closes it.
    return OsRegOpenKey(HKEY_LOCAL_MACHINE, InstallGetRegistryFolder(), KEY_ALL_ACCESS);
}

u32 InstallGetPath(unsigned chars, wchar* out) {
    ASSERT(out && chars);
    out[0] = 0;
    HKEY key = InstallOpenKey();
    // Starts empty, so a missing key ends in the same rejection below as an empty value.
    wchar value[MAX_PATH] = {};
    if (key)
        OsRegGetString(key, u"Path", arrsize(value), value);
    OsRegCloseKey(key);
    if (!value[0] || PathIsRelative(value) || !PathFromString(out, value, chars)) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

void InstallGetCdPath(wchar* out, unsigned chars) {
    HKEY key = InstallOpenKey();
    OsRegGetString(key, u"CD", chars, out);
    OsRegCloseKey(key);
}

u32 InstallGetTerritory() {
    HKEY key = InstallOpenKey();
    // A missing install key gives 0xFFFFFFFF, which stays distinct from the 0 that territory
    // starts with once a key is found.
    if (!key)
        return 0xFFFFFFFF;
    u32 territory = 0;
    OsRegGetDword(key, u"Territory", &territory);
    OsRegCloseKey(key);
    return territory;
}

// Values are written only beside a valid registered path.
static HKEY InstallOpenForWrite() {
    wchar path[MAX_PATH];
    if (!InstallGetPath(arrsize(path), path))
        return nullptr;
    // InstallGetPath has closed its own handle, so the key is opened anew for the setter.
    return InstallOpenKey();
}

void InstallSetTerritory(u32 territory) {
    HKEY key = InstallOpenForWrite();
    OsRegSetDword(key, u"Territory", territory);
    OsRegCloseKey(key);
}

void InstallSetChapter(u32 chapter) {
    HKEY key = InstallOpenForWrite();
    wchar name[32];
    // Each chapter gets a value of its own: 3 is stored as "Chapter 3" with the text "1", and
    // earlier chapters stay registered.
    StrPrintf(name, arrsize(name), u"%s %d", u"Chapter", (int)chapter);
    OsRegSetString(key, name, u"1");
    OsRegCloseKey(key);
}

void InstallGetUserDataDir(wchar* out, unsigned chars) {
    ASSERT(out && chars);
    out[0] = 0;
    wchar root[MAX_PATH];
    PathGetPersonalDir(root, arrsize(root));
    if (!root[0])
        return;
    PathJoin(out, root, s_gameName[0] ? s_gameName : u"Orvane", chars);
    PathCreateDirectory(out, PATH_CREATE_PARENTS);
}

u32 InstallGetFolderPath(u32 folder, unsigned chars, wchar* out) {
    ASSERT(out && chars);
    wchar root[MAX_PATH];
    PathGetPersonalDir(root, arrsize(root));
    out[0] = 0;
    if (!root[0])
        return 0;
    // The folder argument indexes this table, so its order must follow the INSTALL_FOLDER
    // constants; entry 0 is the root itself.
    static const wchar* const s_subfolders[] = {u"", u"applications/", u"icons/hicolor/scalable/apps/"};
    ASSERT(folder < arrsize(s_subfolders));
    PathJoin(out, root, s_subfolders[folder], chars);
    const unsigned len = StrLen(out);
    // Callers append file names directly, so the folder should end in a slash. It is added only if
    // the terminator still fits: with 10 chars, a length of 8 gets it and 9 does not.
    if (len && len + 1 < chars && out[len - 1] != u'/')
        StrCat(out, u"/", chars);
    return 1;
}

u32 InstallRequireAdmin() {
    return 1;
}

void InstallRunElevated() {}
