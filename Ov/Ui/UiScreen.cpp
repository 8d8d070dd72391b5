// Screenshots, in two steps: the key raises the detail settings and hides
// what should not show, and once the next frame has been rendered with them
// its back buffer goes to a numbered file and the settings come back.
#include "Ov/Ui/UiScreen.h"

#include "Base/Os/OsErr.h"
#include "Base/Os/OsInstall.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Agent/Agent.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Engine/Frame/FrameDraw.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"
#include "Engine/Text/Text.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Param/Param.h"

namespace {

constexpr TextId TEXT_SCREENSHOT_SAVED = 1862;
constexpr TextId TEXT_SCREENSHOT_NO_NAME = 1863;
constexpr u32 SCREENSHOT_NUMBERS = 1000;  // names 001 to 999
// The detail a shot is taken at: the best terrain, reflections and shadows,
// and the full texture level.
constexpr u32 SHOT_DETAIL = 3;
constexpr u32 SHOT_TEXTURE_LOD = 0;
constexpr u32 SHOT_MODES[] = {GR_MODE_FULLSCREEN, GR_MODE_WINDOWED};

struct SavedSettings {
    u32 reflections;
    u32 terrainQuality;
    u32 shadowQuality;
    u32 textureLod;
};

bool s_waitComplete;
bool s_hideUi;
SavedSettings s_saved;

void SetTextureLod(u32 lod) {
    for (u32 mode : SHOT_MODES)
        GrDeviceSetModeMetric(nullptr, mode, GR_METRIC_TEXTURE_LOD, lod);
}

// The number in a name "ovNNN.ext"; false when those are not three digits.
bool NameNumber(const wchar* name, u32* number) {
    *number = 0;
    for (u32 i = 2; i < 5; ++i) {
        if (name[i] < u'0' || name[i] > u'9')
            return false;
        *number = *number * 10 + (u32)(name[i] - u'0');
    }
    return true;
}

// The back buffer into a new image of the device's size; null without one.
void* ReadBackBuffer(u32 dims[2]) {
    dims[0] = GrDeviceGetMetric(GR_METRIC_WIDTH);
    dims[1] = GrDeviceGetMetric(GR_METRIC_HEIGHT);
    if (!dims[0] || !dims[1])
        return nullptr;
    // The back buffer's alpha means nothing in a picture: the pixels are read
    // as XRGB, which the JPEG writer takes.
    void** srcBits = (void**)GrImageAlloc(GR_FORMAT_XRGB8888, dims, 1, nullptr);
    ASSERTMSG(srcBits, "srcBits");
    ASSERTMSG(srcBits[0], "srcBits[0]");
    GrDeviceReadPixels(nullptr, GR_FORMAT_XRGB8888, dims, srcBits);
    return srcBits;
}

// The shot as a BMP file of RGB 888 pixels under the name's number.
bool SaveBmp(wchar* path, u32 chars, const void* srcBits, const u32 dims[2]) {
    PathSetExtension(path, path, u".bmp", chars);
    void** dstBits = (void**)GrImageAlloc(GR_FORMAT_RGB888, dims, 1, nullptr);
    ASSERTMSG(dstBits, "dstBits");
    ASSERTMSG(dstBits[0], "dstBits[0]");
    GrImageBlt(dstBits, nullptr, GR_FORMAT_RGB888, srcBits, nullptr, GR_FORMAT_XRGB8888, dims, 1, 0);
    const bool saved = GrImageSave(path, dstBits, nullptr, GR_FORMAT_RGB888, dims, 1);
    GrImageFree(dstBits);
    return saved;
}

void Save(wchar* path, u32 chars) {
    u32 dims[2];
    void* srcBits = ReadBackBuffer(dims);
    if (!srcBits)
        return;
    bool saved = false;
    if (!ParamGetFlag(PARAM_FLAG_BMP))
        saved = GrImageSave(path, srcBits, nullptr, GR_FORMAT_XRGB8888, dims, 1);
    if (!saved)
        saved = SaveBmp(path, chars, srcBits, dims);
    GrImageFree(srcBits);
    if (saved)
        CommCliDisplayCodedText(COMM_TYPE_NOTICE,
                                TextFormat(TEXT_SCREENSHOT_SAVED, TEXT_PARAM_STR1, path, TEXT_PARAM_END));
    else
        LogMsg(LOG_ERROR, u"Screenshot: %s could not be written", path);
}

void Restore() {
    if (s_hideUi) {
        FrameShowHideable(true);
        AvEnable();
        s_hideUi = false;
    }
    FrameShowCursor(true);
    ModelSuppressImpostors(false);
    MapSetPref(MAP_PREF_TERRAIN_QUALITY, s_saved.terrainQuality);
    MapSetPref(MAP_PREF_REFLECTIONS, s_saved.reflections);
    AvPrefsSet(AV_PREFS_SHADOW_QUALITY, s_saved.shadowQuality);
    SetTextureLod(s_saved.textureLod);
    MapApplyTerrainPrefs();
}

}  // namespace

void UiScreenPrepare(bool keepUi) {
    if (s_waitComplete)
        return;
    if (!keepUi) {
        FrameShowHideable(false);
        AvDisable();
        s_hideUi = true;
    }
    FrameShowCursor(false);
    ModelSuppressImpostors(true);
    s_saved.reflections = MapGetPref(MAP_PREF_REFLECTIONS);
    s_saved.terrainQuality = MapGetPref(MAP_PREF_TERRAIN_QUALITY);
    s_saved.shadowQuality = AvPrefsGet(AV_PREFS_SHADOW_QUALITY);
    s_saved.textureLod = GrDeviceGetMetric(GR_METRIC_TEXTURE_LOD);
    MapSetPref(MAP_PREF_TERRAIN_QUALITY, SHOT_DETAIL);
    MapSetPref(MAP_PREF_REFLECTIONS, SHOT_DETAIL);
    AvPrefsSet(AV_PREFS_SHADOW_QUALITY, s_saved.shadowQuality > SHOT_DETAIL ? s_saved.shadowQuality : SHOT_DETAIL);
    SetTextureLod(SHOT_TEXTURE_LOD);
    MapApplyTerrainPrefs();
    s_waitComplete = true;
}

void UiScreenCapture() {
    ASSERTMSG(s_waitComplete, "s_waitComplete");
    wchar path[MAX_PATH];
    if (UiScreenMakePath(arrsize(path), path))
        Save(path, arrsize(path));
    else
        CommCliDisplayCodedText(COMM_TYPE_NOTICE, TextFromId(TEXT_SCREENSHOT_NO_NAME));
    Restore();
    s_waitComplete = false;
}

bool UiScreenMakePath(u32 chars, wchar* path) {
    ASSERT(path && chars);
    wchar folder[MAX_PATH];
    InstallGetUserDataDir(folder, arrsize(folder));
    // Without a data folder the name would land in the current folder.
    if (!folder[0])
        return false;
    PathJoin(folder, folder, u"Screens", arrsize(folder));
    const u32 created = PathCreateDirectory(folder, PATH_CREATE_PARENTS);
    if (created != PATH_CREATE_OK && created != PATH_CREATE_ALREADY_EXISTS) {
        LogMsg(LOG_ERROR, u"Screenshot: folder %s could not be made (%u)", folder, created);
        return false;
    }

    wchar pattern[MAX_PATH];
    PathJoin(pattern, folder, u"ov???.???", arrsize(pattern));
    TGrowArray<PathFindFilesRecord> found;
    PathFindFiles(&found, pattern, PATH_FIND_FILES);
    bool used[SCREENSHOT_NUMBERS] = {};
    u32 highest = 0;
    for (const PathFindFilesRecord& record : found) {
        u32 number;
        if (!NameNumber(PathGetFileName(record.path), &number))
            continue;
        used[number] = true;
        if (number > highest)
            highest = number;
    }
    u32 number = highest + 1;
    if (number >= SCREENSHOT_NUMBERS) {
        for (number = 1; number < SCREENSHOT_NUMBERS && used[number]; ++number) {
        }
        if (number == SCREENSHOT_NUMBERS)
            return false;
    }
    wchar name[16];
    StrPrintf(name, arrsize(name), u"ov%03u.jpg", number);
    PathJoin(path, folder, name, chars);
    // A path cut short would name another file.
    return !StrCmp(PathGetFileName(path), name);
}
