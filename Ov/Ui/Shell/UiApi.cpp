// The UI's creation, start and end: the device, the frame system with its
// key bindings, text styles, forms and tuning, and the start preferences
// handed to sound, the map and the agent views.
#include <algorithm>
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsProcess.h"
#include "Base/Os/OsSys.h"
#include "Base/Os/OsWindow.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Agent/Agent.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Event/Event.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"
#include "Engine/Services/PostProc/PostProc.h"
#include "Engine/Sound/Sound.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Controls/GmApi.h"
#include "Ov/Ui/UiInput.h"
#include "Ov/Ui/UiLanguage.h"
#include "Ov/Ui/UiShellArt.h"
#include "Ov/Ui/UiTuning.h"
#include "UiShellLocal.h"

namespace {

// The driver's error event, which the device's window posts.
constexpr u32 EVENT_DRIVER_ERROR = EVENT_APP_A;
// Device capabilities that option "noshaders" turns off.
constexpr u32 NOSHADERS_CAPS = 0x3008000;
constexpr u32 MODEL_EFFECTS_FILE_ID = 206255;

// The default gamepad bindings: 3 modifier sets x 21 buttons x {key, tap, hold}.
struct PadBinding {
    u32 button;
    // Slots left out of a row are 0, meaning no binding: {7, {0, 306, 147}} has no plain key, 306
    // on a tap and 147 on a hold.
    u32 codes[GAMEPAD_BINDING_SLOTS];
};
constexpr PadBinding PAD_SET_0[] = {
    {1, {128}}, {2, {302}}, {3, {311}}, {4, {309}}, {5, {303}}, {6, {140}}, {7, {0, 306, 147}}, {8, {0, 305, 147}},
    {9, {307}}, {10, {308}}, {11, {183}}, {12, {312}}, {13, {0, 202, 188}}, {14, {304}}, {15, {0, 203, 160}},
    {16, {317}},
};
constexpr PadBinding PAD_SET_1[] = {
    {1, {164}}, {2, {165}}, {3, {166}}, {4, {167}}, {5, {136}}, {6, {161}}, {11, {183}}, {12, {207}},
    {13, {0, 159}}, {14, {316}}, {15, {0, 160, 253}}, {16, {315}},
};
constexpr PadBinding PAD_SET_2[] = {
    {1, {168}}, {2, {169}}, {3, {170}}, {4, {171}}, {11, {183}}, {12, {206}}, {13, {310}}, {14, {182}},
    {15, {142}}, {16, {143}},
};
constexpr u32 PAD_AXES[GAMEPAD_AXIS_COUNT] = {1, 2, 0, 0, 0, 0};
// 307 and 308 are the codes PAD_SET_0 gives to buttons 9 and 10, which the other two sets leave
// unbound; change them together.
constexpr u32 PAD_MODIFIER_KEYS[OS_GAMEPAD_MODIFIER_COUNT] = {0, 307, 308};

// Set once UiCreate can no longer fail. UiDestroy does nothing while it is false, so a failed
// creation has to clean up through Abandon.
bool s_created;
bool s_headless;
// A copy of the caller's record. The auto login is given its address, so it must be stopped before
// the record is wiped.
MainCliStartInfo s_startRecord;
const UiMockDevice* s_mockDevice;

void ArchiveName(u32 fileId, wchar name[FILE_ID_PATH_CHARS]) {
    FileIdToPath(fileId, name);
}

// After the frame system's pass: the texts its frames asked for are copied.
void UiOnFrameEnd(const EventInfo*, const void*) {
    TextReleaseBuffers();
}

void UiOnDriverError(const EventInfo*, const void*) {
    OsReportExitError(ConstTxtEmbGet(CONST_TXT_EMB_VIDEO_DRIVER_ERROR));
    LogMsgA(LOG_ERROR, "Driver internal error encountered.");
    // Asks the event loop to quit; the teardown is not done inside the handler.
    EventPostQuit();
}

template <u32 N>
void SetPadBindings(u32 modifierSet, const PadBinding (&rows)[N]) {
    // Starts as zeros, so buttons without a row stay unbound. With three slots to a button, button
    // 7 fills entries 21 to 23. A row's button must be below GAMEPAD_BUTTON_COUNT, since the copy
    // does not check it.
    u32 table[GAMEPAD_BUTTON_COUNT * GAMEPAD_BINDING_SLOTS] = {};
    for (const PadBinding& row : rows)
        std::copy(row.codes, row.codes + GAMEPAD_BINDING_SLOTS, table + row.button * GAMEPAD_BINDING_SLOTS);
    FrameSetGamepadBindings(modifierSet, GAMEPAD_BUTTON_COUNT, table, GAMEPAD_AXIS_COUNT, PAD_AXES);
}

// The first language that may be used so: the preferred one, else 0 to 10.
void ChooseLanguage(u32 preferred, u32 use) {
    // The fallback takes the lowest number that is accepted. If none is, the function returns
    // without a word and no language has been set by it.
    if (UiLanguageTrySet(preferred, use, nullptr))
        return;
    for (u32 language = 0; language <= 10; ++language)
        if (UiLanguageTrySet(language, use, nullptr))
            return;
}

float Volume(PrefId pref) {
    // Preferences hold percent: 75 gives 0.75, and 250 is held to 1.
    return std::clamp((float)PrefGetValue(pref) / 100, 0.0f, 1.0f);
}

// Draws on two sources: info, the record given at the start, and the stored preferences for camera
// and volumes. It names no device, so UiCreate calls it after FrameSystemInit.
void ApplyStartPrefs(const MainCliStartInfo& info) {
    MapSetPref(MAP_PREF_REFLECTIONS, info.reflections);
    MapSetPref(MAP_PREF_TERRAIN_QUALITY, info.terrainQuality);
    MapSetPref(MAP_PREF_NO_LOD, info.noLod != 0);
    // Comes after the map preferences above, which it puts into effect.
    MapApplyTerrainPrefs();
    GmSetCameraFov((float)PrefGetValue(PREF_VALUE_CAMERA_FOV));
    GmSetCameraRotateSpeed((float)PrefGetValue(PREF_VALUE_CAMERA_ROTATION_SPEED) / 100);
    AvPrefsSet(AV_PREFS_SHADOW_QUALITY, info.shadowQuality);

    SndSetMasterVolume(Volume(PREF_VALUE_VOL_MASTER));
    SndSetTypeVolume(SND_TYPE_MUSIC, Volume(PREF_VALUE_VOL_MUSIC));
    SndSetTypeVolume(SND_TYPE_BACKGROUND, Volume(PREF_VALUE_VOL_BACKGROUND));
    SndSetTypeVolume(SND_TYPE_EFFECT, Volume(PREF_VALUE_VOL_EFFECT));
    SndSetTypeVolume(SND_TYPE_DIALOG, Volume(PREF_VALUE_VOL_DIALOG));
    SndSetTypeVolume(SND_TYPE_UI, Volume(PREF_VALUE_VOL_UI));
    SndSetQuality(std::min(info.soundQuality, SND_QUALITY_MAX));
    SndSetOutputOption(info.soundOptimizeStereo != 0 ? 1 : 0);
    SndSetHardware3d(info.soundHardware3d != 0);
    SndSetEax(info.soundEax != 0);
    SndSetOpenAl(info.soundSoftware3d != 0);
    SndSetGlobalFocus(info.soundGlobalFocus != 0);

    // Set for both modes, so that switching between window and full screen keeps the same texture
    // detail.
    GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_TEXTURE_LOD, info.textureLod);
    GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_TEXTURE_LOD, info.textureLod);
    ModelImpostorsStart();
    ModelEffectsLoad(MODEL_EFFECTS_FILE_ID, nullptr);
}

// The picture of the mark-up texts' list items, one 16 x 16 cell.
void SetMarkupBullet() {
    wchar name[FILE_ID_PATH_CHARS];
    ArchiveName(UI_ART_BULLET, name);
    const float size[2] = {16, 16};
    const float origin[2] = {0, 0};
    CtlTextMlSetBullet(name, size, origin, size, origin);
}

void DefineTextStyles() {
    for (u32 i = 0; i < CONST_TEXT_STYLES; ++i) {
        const ConstTextStyle* row = ConstTxtStyleGet(i);
        // Packed as opaque ARGB: red 0x12, green 0x34 and blue 0x56 give 0xFF123456.
        const u32 color = 0xFF000000u | (u32)row->red << 16 | (u32)row->green << 8 | row->blue;
        FrameDefineTextStyle(row->id, row->font, row->flags, color, nullptr);
    }
}

// The weak-card check of a new device: false when the player declined.
bool CheckCard(HGrDevice device) {
    const u32 vendor = GrDeviceGetMetric(device, GR_METRIC_VENDOR_ID);
    const u32 id = GrDeviceGetMetric(device, GR_METRIC_DEVICE_ID);
    if (!UiCardNeedsWarning(vendor, id))
        return true;
    // The game window is put out of the way while the question is asked. It is restored only on a
    // yes; after a no, UiCreate closes the device.
    if (void* window = GrDeviceGetWindow(device))
        OsWindowMinimize((OsHwnd)window);
    if (!UiAsk(ConstTxtEmbGet(CONST_TXT_EMB_CONTINUE), ConstTxtEmbGet(CONST_TXT_EMB_VIDEO_UNSUPPORTED)))
        return false;
    if (void* window = GrDeviceGetWindow(device))
        OsWindowRestore((OsHwnd)window);
    // A yes is not enough: the device must still validate after the window was minimised and
    // restored, or creation fails as if the player had declined.
    return GrDeviceValidate(device) != 0;
}

// A creation that failed keeps nothing, the password least of all.
void Abandon() {
    // Stopped first because it was started on s_startRecord, which is wiped below.
    UiGameAutoLoginStop();
    EventPostQuit();
    UiContextDestroy();
    OsSecureZeroMemory(&s_startRecord, sizeof(s_startRecord));
    s_mockDevice = nullptr;
}

}  // namespace

// Gives 1 when the UI is up or runs headless, and 0 when it failed, in which case Abandon has
// already undone the work and asked for the quit.
u32 UiCreate(const MainCliStartInfo& info) {
    ASSERTMSG(!s_created, "!s_created");
    UiContextCreate();
    s_startRecord = info;
    // Given the static copy, not info, which need not outlive this call.
    UiGameAutoLoginStart(&s_startRecord);
    s_mockDevice = UiFindMockDevice(ParamGetString(PARAM_STRING_MOCK));
    // Headless counts as created, but no device, event handlers or frame system exist; UiStart and
    // UiDestroy test s_headless for that reason.
    if (!UiHasWindow()) {
        LogMsgA(LOG_DEBUG, "No display: the game window stays closed");
        UiLanguageInitText();
        s_created = true;
        s_headless = true;
        return 1;
    }

    HGrDevice device = nullptr;
    // Modifier keys held at the start ask for safe mode.
    if (!UiCreateDevice(&device, info.modifierKeysHeld != 0, s_mockDevice)) {
        OsReportExitError(ConstTxtEmbGet(CONST_TXT_EMB_VIDEO_INIT_FAILED));
        Abandon();
        return 0;
    }
    if (!CheckCard(device)) {
        HandleClose(device);
        Abandon();
        return 0;
    }
    // From here on UiDestroy does the cleaning up instead of Abandon.
    s_created = true;
    EventRegisterHandler(EVENT_DRIVER_ERROR, UiOnDriverError, 0);
    EventRegisterHandler(EVENT_FRAME, UiOnFrameEnd, -1);
    // The capabilities go before the frame system is set up on the device.
    if (ParamGetFlag(PARAM_FLAG_NOSHADERS))
        GrDeviceDisableCaps(device, NOSHADERS_CAPS);
    FrameSystemInit(device);

    if (s_mockDevice)
        FrameSetDpiScaling(true, s_mockDevice->dpiScaling);
    else
        FrameSetDpiScaling(PrefGetFlag(PREF_FLAG_DPI_SCALING) != 0, 0);

    ChooseLanguage(PrefGetValue(PREF_VALUE_LANGUAGE), LANGUAGE_USE_TEXT);
    // Text and sound fall back separately. Even when they are to match, only the preferred number
    // is shared, so the two can end up in different languages.
    ChooseLanguage(PrefGetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT) ? PrefGetValue(PREF_VALUE_LANGUAGE)
                                                                     : PrefGetValue(PREF_VALUE_LANGUAGE_AUDIO),
                   LANGUAGE_USE_AUDIO);
    UiLanguageInitText();

    // A mock device's values come before the stored preferences, and the Steam Deck's own scale
    // before the desktop one.
    if (s_mockDevice) {
        FrameSetUiSize((i32)s_mockDevice->uiSize);
        FrameSetHandheld(s_mockDevice->handheld != 0);
    } else if (GcPlatformIsSteamDeck()) {
        FrameSetUiSize((i32)PrefGetValue(PREF_VALUE_MOBILE_UI_SCALE));
        FrameSetHandheld(true);
    } else {
        FrameSetUiSize(PrefGetEnum(PREF_ENUM_UI_SCALE));
        FrameSetHandheld(false);
    }

    // The window is read from the device here, while this function still holds its handle.
    SndSetWindow(GrDeviceGetWindow(device));
    // The frame system keeps the device as its default.
    HandleClose(device);

    if (ParamGetFlag(PARAM_FLAG_NOUI)) {
        FrameShowHideable(false);
        AvDisable();
    }
    FrameSetKeyRemap(CONST_KEY_BINDINGS, ConstKeyGetDefaultBindings());
    // The preference only switches the gamepad on or off; the bindings are set whenever the
    // feature is there, so they are ready if it is enabled later.
    if (AccountFeatureIsEnabled(CLIENT_FEATURE_GAMEPAD)) {
        FrameEnableGamepad();
        SetPadBindings(0, PAD_SET_0);
        SetPadBindings(1, PAD_SET_1);
        SetPadBindings(2, PAD_SET_2);
        FrameSetGamepadModifierKeys(OS_GAMEPAD_MODIFIER_COUNT, PAD_MODIFIER_KEYS);
        FrameSetGamepadEnabled(PrefGetFlag(PREF_FLAG_ENABLE_GAMEPAD) != 0);
    }
    // UiDestroy calls PostProcShutdown whether or not this ran.
    if (s_startRecord.postProcess)
        PostProcInit(PrefGetPostProcessMask());
    ApplyStartPrefs(s_startRecord);
    // Fonts come before the text styles, each of which names a font.
    UiDefineFonts();
    DefineTextStyles();
    SetMarkupBullet();

    wchar name[FILE_ID_PATH_CHARS];
    ArchiveName(UI_TUNING_FILE_ID, name);
    UiLoadTuning(name);
    ArchiveName(UI_FORM_FILE_ID, name);
    FrameLoadFormFile(name);
    return 1;
}

void UiStart() {
    if (s_headless)
        return;
    const UiTuning* tuning = UiGetTuning();
    const u32 diameter = tuning->cursorDiameter;
    // A diameter of 0 leaves the cursor art unset. The hot spot is the middle, rounded down: 33
    // gives 16.
    if (diameter) {
        wchar name[FILE_ID_PATH_CHARS];
        ArchiveName(UI_ART_GAMEPAD_CURSOR, name);
        const u32 dims[2] = {diameter, diameter};
        const u32 hotSpot[2] = {diameter / 2, diameter / 2};
        FrameSetGamepadCursorArt(name, dims, hotSpot, (float)tuning->cursorOverlaySize);
    }
    CtlEditSetOskEnabled(AccountFeatureIsEnabled(CLIENT_FEATURE_ON_SCREEN_KEYBOARD));
    // Uses the tuning and forms that UiCreate loaded, so UiStart must follow a successful
    // UiCreate. The mock device is null in a normal run.
    FrameCreate(0, 0, 0, UiRootProc, const_cast<UiMockDevice*>(s_mockDevice), u"Root");
    FrameApplyForm(0, u"SCREEN");
}

void UiDestroy() {
    // Makes the call harmless after a failed UiCreate or a second time.
    if (!s_created)
        return;
    UiGameAutoLoginStop();
    if (s_headless) {
        UiContextDestroy();
        OsSecureZeroMemory(&s_startRecord, sizeof(s_startRecord));
        s_created = s_headless = false;
        return;
    }
    // Its material goes before the device does.
    CtlTextMlSetBullet(nullptr, nullptr, nullptr, nullptr, nullptr);
    // The handlers go before the systems they serve, so no frame or driver event reaches them
    // during the shutdown.
    EventUnregisterHandler(EVENT_DRIVER_ERROR, UiOnDriverError);
    EventUnregisterHandler(EVENT_FRAME, UiOnFrameEnd);
    SndSetWindow(nullptr);
    PostProcShutdown();
    ModelImpostorsStop();
    UiInputRelease();
    FrameSystemShutdown();
    UiContextDestroy();
    // Wiped only after the auto login and the UI context are gone.
    OsSecureZeroMemory(&s_startRecord, sizeof(s_startRecord));
    s_mockDevice = nullptr;
    s_created = false;
}

// Points at the live record, not a copy; after UiDestroy or a failed UiCreate it holds zeros.
MainCliStartInfo* UiGetStartRecord() {
    return &s_startRecord;
}

