// The defaults of the account, character and local preferences, applied
// through the internal setters without marking.
#include "Base/Os/OsSys.h"
#include "Ov/Const/Const.h"
#include "PrefInt.h"

namespace {

// The range includes last, so a single row is given as {18, 18}. The numbers are row indexes, not
// blob ids.
void FlagsToDefault(PrefId first, PrefId last) {
    for (PrefId pref = first; pref <= last; ++pref)
        IPrefSetFlag(pref, PrConstGetFlagInfo(pref).defaultValue, 0);
}

void SetFlags(std::initializer_list<PrefId> prefs, u32 value) {
    for (PrefId pref : prefs)
        IPrefSetFlag(pref, value, 0);
}

void SetValues(std::initializer_list<PrefId> prefs, u32 value) {
    for (PrefId pref : prefs)
        IPrefSetValue(pref, value, 0);
}

}  // namespace

void PrefResetAccountDefaults() {
    IPrefSetString(PREF_STRING_SLOT_ORDER, u"", 0);
    // The rows whose default is not kept from the first start, in this order.
    const PrefId ranges[][2] = {{0, 10},  {18, 18}, {21, 24}, {36, 43}, {47, 47}, {50, 53}, {57, 64},
                                {79, 79}, {66, 66}, {70, 70}, {85, 90}};
    // The gaps matter: rows 11 to 16 and 48 to 49 are left to PrefResetCharacterDefaults, so an
    // account reset does not disturb them.
    for (const auto& range : ranges)
        FlagsToDefault(range[0], range[1]);
    for (PrefId pref : {PREF_VALUE_AUTO_TOURN_PARTY_SORT, PREF_VALUE_SKILL_LIST_FILTER_RARITY,
                        PREF_VALUE_SKILL_LIST_SORT_METHOD, PREF_VALUE_SKILL_LIST_VIEW_MODE})
        IPrefResetMappedValue(pref, 0);
    IPrefSetValue(PREF_VALUE_CLOCK_MODE, 0, 0);
    // This is the table that BuildKeys compares with, so bindings that stay equal to it are not
    // written to the account blob.
    IPrefApplyKeyBindings(ConstKeyGetDefaultBindings());
}

// Covers flags only; strings, values and windows of the character keep their current contents.
void PrefResetCharacterDefaults() {
    FlagsToDefault(11, 16);
    FlagsToDefault(48, 49);
}

void PrefResetLocalDefaults() {
    // Text and audio start from the same language, in line with the match flag set to 1 below.
    const u32 language = OsGetDefaultLanguage();
    IPrefSetValue(PREF_VALUE_LANGUAGE, language, 0);
    IPrefSetValue(PREF_VALUE_LANGUAGE_AUDIO, language, 0);
    IPrefSetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT, 1, 0);

    PrefGraphicsDefaults detected;
    // Passing 0 queries the capabilities without a device, so reflections can start at 2 at most.
    // With 64 MB and the bits 0x100, 0x8000 and 0x2000000 present, the result is reflections 2,
    // terrain 3, shadows 2, post-processing on and texture LOD 0. The fields word0 and word2 are
    // not used here.
    PrefDetectGraphics(0, &detected);
    IPrefSetEnumValue(PREF_ENUM_REFLECTIONS, (i32)detected.reflections, 0);
    IPrefSetEnumValue(PREF_ENUM_TERRAIN_QUALITY, (i32)detected.terrainQuality, 0);
    IPrefSetEnumValue(PREF_ENUM_SHADOW_QUALITY, (i32)detected.shadowQuality, 0);
    IPrefSetFlag(PREF_FLAG_POST_PROCESS, detected.postProcess, 0);
    IPrefSetValue(PREF_VALUE_TEXTURE_LOD, detected.textureLod, 0);

    IPrefSetValue(PREF_VALUE_FULLSCREEN_GAMMA, 0, 0);
    IPrefSetFlag(PREF_FLAG_VERTICAL_SYNC, 1, 0);
    IPrefSetFlag(PREF_FLAG_NO_LOD, 0, 0);
    IPrefSetEnumValue(PREF_ENUM_MULTI_SAMPLE, 0, 0);
    IPrefSetEnumValue(PREF_ENUM_SHADER_QUALITY, 3, 0);
    IPrefSetValue(PREF_VALUE_TEX_FILTER_MODE, 0, 0);
    IPrefSetEnumValue(PREF_ENUM_UI_SCALE, 0, 0);
    // The same value that PrefClampMobileUiScale falls back to for input out of range.
    IPrefSetValue(PREF_VALUE_MOBILE_UI_SCALE, 2, 0);
    IPrefSetEnumValue(PREF_ENUM_FPS_LIMIT, 0, 0);
    IPrefSetFlag(PREF_FLAG_WINDOWED_FULLSCREEN, 0, 0);
    IPrefSetValue(PREF_VALUE_REFRESH, 0, 0);
    // Screen and window size are separate preferences that start out equal, and the windowed flag
    // below is set to 1.
    IPrefSetValue(PREF_VALUE_SCREEN_SIZE_X, 1024, 0);
    IPrefSetValue(PREF_VALUE_SCREEN_SIZE_Y, 768, 0);
    SetValues({PREF_VALUE_WINDOW_POS_X, PREF_VALUE_WINDOW_POS_Y}, 0);
    IPrefSetValue(PREF_VALUE_WINDOW_SIZE_X, 1024, 0);
    IPrefSetValue(PREF_VALUE_WINDOW_SIZE_Y, 768, 0);
    IPrefSetFlag(PREF_FLAG_WINDOWED, 1, 0);
    IPrefSetValue(PREF_VALUE_SCREEN_BORDERLESS, 2, 0);
    IPrefSetValue(PREF_VALUE_VOL_MASTER, 100, 0);
    SetValues({PREF_VALUE_VOL_BACKGROUND, PREF_VALUE_VOL_EFFECT, PREF_VALUE_VOL_MUSIC, PREF_VALUE_VOL_DIALOG,
               PREF_VALUE_VOL_UI, PREF_VALUE_CAMERA_FOV},
              75);
    IPrefSetValue(PREF_VALUE_CAMERA_ROTATION_SPEED, 100, 0);
    IPrefSetValue(PREF_VALUE_FLOATER_SCALE, 50, 0);
    IPrefSetValue(PREF_VALUE_INVENTORY_BAG, 1, 0);
    SetValues({PREF_VALUE_CHAT_TAB, PREF_VALUE_CHAT_STATE}, 0);
    IPrefSetValue(PREF_VALUE_DISTRICT_LANGUAGE_A, 18, 0);
    IPrefSetValue(PREF_VALUE_DISTRICT_LANGUAGE_B, 7, 0);
    IPrefSetValue(PREF_VALUE_DISTRICT_NON_INTERNATIONAL_A, 18, 0);
    IPrefSetValue(PREF_VALUE_DISTRICT_NON_INTERNATIONAL_B, 7, 0);
    IPrefSetValue(PREF_VALUE_SOUND_QUALITY, 2, 0);
    // Hardware 3D sound goes off here and software 3D goes on just after, so exactly one of the
    // two is set.
    SetFlags({PREF_FLAG_SOUND_EAX, PREF_FLAG_SOUND_GLOBAL_FOCUS, PREF_FLAG_SOUND_HARDWARE_3D,
              PREF_FLAG_SOUND_OPTIMIZE_STEREO},
             0);
    IPrefSetFlag(PREF_FLAG_SOUND_SOFTWARE_3D, 1, 0);
    IPrefSetFlag(PREF_FLAG_HIDE_ACCOUNT_NAME, 0, 0);
    SetFlags({PREF_FLAG_WARN_ON_URL_LAUNCH_GENERIC, PREF_FLAG_WARN_ON_URL_LAUNCH_WIKI,
              PREF_FLAG_MARKETPLACE_DELIST_WARNING, PREF_FLAG_MARKETPLACE_OVERDRAFT_WARNING},
             1);
    IPrefSetFlag(PREF_FLAG_PLAYER_RESOLUTION, 0, 0);
    IPrefSetFlag(PREF_FLAG_EMAIL_ADDRESS, 1, 0);
    SetValues({PREF_VALUE_SEALED_SEED, PREF_VALUE_SEALED_COUNT}, 0);
    // Relies on the five flags having consecutive indexes from PREF_FLAG_SEALED_C0; inserting
    // another flag among them would reset the wrong row.
    for (PrefId pref = PREF_FLAG_SEALED_C0; pref < PREF_FLAG_SEALED_C0 + 5; ++pref)
        IPrefSetFlag(pref, 1, 0);
    // These are on whatever the hardware reports; of the post-processing flags,
    // PREF_FLAG_POST_PROCESS alone follows the detection above.
    SetFlags({PREF_FLAG_DPI_SCALING, PREF_FLAG_HD_UI, PREF_FLAG_POST_PROC_BLOOM_HD, PREF_FLAG_POST_PROC_SSAO}, 1);
    IPrefSetValue(PREF_VALUE_PREGAME_SCENE, 3, 0);
    IPrefSetFlag(PREF_FLAG_START_MENU_DRAGGING, 0, 0);
    IPrefSetFlag(PREF_FLAG_DIALOG_PINNING, 1, 0);
}
