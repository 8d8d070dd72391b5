// The start record that the UI takes when the game is entered.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsInput.h"
#include "Base/Rtl/RtlStr.h"
#include "Ov/Main/Main.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"

namespace {

// The option when given, else the preference.
const wchar* OptionOrPref(u32 option, PrefId pref) {
    // ParamGetString has to give a readable string here, since its first character is tested
    // without a null check.
    const wchar* text = ParamGetString(option);
    // An option given as empty text counts as not given, so the command line cannot blank out a
    // stored preference.
    return text[0] ? text : PrefGetString(pref);
}

}  // namespace

// MainCliEnterGame reaches this through MainCliCreateUi, after PrefInitialize, because most fields
// are read straight from the preferences.
void MainCliGetStartInfo(MainCliStartInfo* info) {
    // The whole record is zeroed first, so that no field or padding byte carries stack contents
    // into the UI's copy.
    std::memset(info, 0, sizeof(*info));
    info->flags = (ParamGetFlag(PARAM_FLAG_START_A) ? (u32)MAIN_START_FLAG_A : 0u) |
                  (ParamGetFlag(PARAM_FLAG_START_B) ? (u32)MAIN_START_FLAG_B : 0u);
    info->soundEax = PrefGetFlag(PREF_FLAG_SOUND_EAX);
    info->soundOptimizeStereo = PrefGetFlag(PREF_FLAG_SOUND_OPTIMIZE_STEREO);
    const wchar* email = OptionOrPref(PARAM_STRING_EMAIL, PREF_STRING_EMAIL);
    ASSERTMSG(email, "email");
    StrCopy(info->email, email, arrsize(info->email));
    // This is 1 only when Alt, Ctrl and Shift are all down at the moment of this call; two of the
    // three give 0.
    info->modifierKeysHeld = OsInputIsKeyDownAsync(OS_KEY_ALT) && OsInputIsKeyDownAsync(OS_KEY_CTRL) &&
                                     OsInputIsKeyDownAsync(OS_KEY_SHIFT)
                                 ? 1
                                 : 0;
    info->postProcess = PrefGetFlag(PREF_FLAG_POST_PROCESS);
    info->soundGlobalFocus = PrefGetFlag(PREF_FLAG_SOUND_GLOBAL_FOCUS);
    info->soundHardware3d = PrefGetFlag(PREF_FLAG_SOUND_HARDWARE_3D);
    // The FMOD option overrides the preference: with it given the field is 0, whatever is stored.
    info->soundSoftware3d = !ParamGetFlag(PARAM_FLAG_FMOD) && PrefGetFlag(PREF_FLAG_SOUND_SOFTWARE_3D) ? 1 : 0;
    // The password comes from the option alone and has no preference to fall back on. This puts a
    // second copy of it in the record, so a caller has to wipe both, as MainCliCreateUi does.
    StrCopy(info->password, ParamGetString(PARAM_STRING_PASSWORD), arrsize(info->password));
    const wchar* name = OptionOrPref(PARAM_STRING_CHARACTER, PREF_STRING_SECURITY_CHARACTER_NAME);
    ASSERTMSG(name, "securityCharacterName");
    StrCopy(info->securityCharacterName, name, arrsize(info->securityCharacterName));
    info->reflections = (u32)PrefGetEnum(PREF_ENUM_REFLECTIONS);
    info->shadowQuality = (u32)PrefGetEnum(PREF_ENUM_SHADOW_QUALITY);
    info->terrainQuality = (u32)PrefGetEnum(PREF_ENUM_TERRAIN_QUALITY);
    info->textureLod = PrefGetValue(PREF_VALUE_TEXTURE_LOD);
    info->noLod = PrefGetFlag(PREF_FLAG_NO_LOD);
    info->volMaster = PrefGetValue(PREF_VALUE_VOL_MASTER);
    info->volMusic = PrefGetValue(PREF_VALUE_VOL_MUSIC);
    info->volBackground = PrefGetValue(PREF_VALUE_VOL_BACKGROUND);
    info->volDialog = PrefGetValue(PREF_VALUE_VOL_DIALOG);
    info->volEffect = PrefGetValue(PREF_VALUE_VOL_EFFECT);
    info->volUi = PrefGetValue(PREF_VALUE_VOL_UI);
    info->soundQuality = PrefGetValue(PREF_VALUE_SOUND_QUALITY);
}
