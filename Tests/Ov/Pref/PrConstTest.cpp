// The definition tables: ids, locations and defaults of every row, the
// clamps of the numeric rows and the recommended graphics settings.
#include "PrefFixture.h"

#include "Base/Os/OsSys.h"

namespace preftest {
namespace {

// Flag rows 0 to 107: location (A, C, L) and default (with no graphics caps).
const char FLAG_LOCATIONS[] =
    "AAAAAAAAAAACCCCCCAALLAAAAAAAAAAAAAAAAAAAAAAALLLACCAAAALLLAAAAAAAALALLAALLLLLLLLALLLLLAAAAAAAALLLLLLLLLLLLLLL";
// Both strings are indexed by the row number, so a new flag row needs a character at the same
// place in each. Row 0 reads 'A' and '0': location 0, off by default.
const char FLAG_DEFAULTS[] =
    "000000000001111110110101100000000000000000000111101000000111011111011011111111010000000000000010011010010010";

TEST_F(PrefTest, FlagRowsKeepTheirLocationsAndDefaults) {
    Init();
    u32 perLocation[PREF_LOCATION_COUNT] = {};
    for (PrefId pref = 0; pref < PREF_FLAGS; ++pref) {
        const PrefFlagInfo& info = PrConstGetFlagInfo(pref);
        SCOPED_TRACE(pref);
        // 'A' stands for location 0, 'C' for 1, and 'L' for 2.
        EXPECT_EQ(info.location, (u32)(FLAG_LOCATIONS[pref] == 'A' ? 0 : FLAG_LOCATIONS[pref] == 'C' ? 1 : 2));
        // A flag row has a name exactly when its location is the local one.
        EXPECT_EQ(info.name != nullptr, info.location == PREF_LOCATION_LOCAL);
        EXPECT_EQ(PrefGetFlag(pref), (u32)(FLAG_DEFAULTS[pref] - '0'));
        ++perLocation[info.location];
    }
    // The three totals add up to the 108 rows. They have to be changed by hand when a row is added
    // or moved, even if the string above is already updated.
    EXPECT_EQ(perLocation[0], 61u);
    EXPECT_EQ(perLocation[1], 8u);
    EXPECT_EQ(perLocation[2], 39u);
}

// The pref is the row's index in the table, while id is a separate number that need not match it.
// A def or a clamp result of SYSTEM is replaced by the real language when the test runs.
struct ValueCase {
    PrefId pref;
    const char16_t* name;
    u32 id;
    u32 location;
    u32 def;
    std::vector<std::pair<u32, u32>> clamps;  // set -> stored
};

// It must differ from every real value listed in the cases, since the test swaps each occurrence
// for the language.
const u32 SYSTEM = 0xEEEEEEEE;  // stands for the system language

// A value out of range mostly does not stop at the nearer bound but falls to the lower one: a
// CameraFov of 101 becomes 50, not 100, and a CameraRotationSpeed of 200 becomes 25. The languages
// fall back to the system language instead. Rows with an empty clamp list check only the name, id,
// location and default.
const ValueCase VALUE_CASES[] = {
    {PREF_VALUE_AUTO_TOURN_PARTY_SORT, u"AutoTournPartySort", 27, 0, 1, {{0, 0}, {1, 1}}},
    {PREF_VALUE_CHAT_STATE, u"ChatState", 16, 2, 0, {{0xFFFFFFFF, 0xFFFFFFFF}}},
    {PREF_VALUE_DISTRICT_LANGUAGE_A, u"DistrictLastVisitedLanguage", 29, 0, 18, {{12345, 12345}}},
    {PREF_VALUE_DISTRICT_LANGUAGE_B, u"DistrictLastVisitedLanguage", 30, 0, 7, {}},
    {PREF_VALUE_FLOATER_SCALE, u"FloaterScale", 21, 2, 50, {{100, 100}}},
    {PREF_VALUE_FULLSCREEN_GAMMA, u"FullscreenGamma", 15, 2, 0, {{229376, 229376}, {229377, 0}}},
    {PREF_VALUE_INVENTORY_BAG, u"InventoryBag", 12, 2, 1, {{5, 5}}},
    {PREF_VALUE_LANGUAGE, u"Language", 0, 2, SYSTEM, {{7, 0}, {17, 17}, {42, SYSTEM}, {0xFFFFFFFF, SYSTEM}}},
    {PREF_VALUE_LANGUAGE_AUDIO, u"LanguageAudio", 20, 2, SYSTEM, {{7, 7}, {5, 5}, {6, SYSTEM}}},
    {PREF_VALUE_SCREEN_SIZE_X, u"ScreenSizeX", 2, 2, 1024, {{600, 640}, {0, 640}, {5000, 5000}}},
    {PREF_VALUE_SCREEN_SIZE_Y, u"ScreenSizeY", 3, 2, 768, {{2000, 2000}, {479, 480}}},
    {PREF_VALUE_SKILL_LIST_SORT_METHOD, u"SkillListSortMethod", 25, 0, 0, {{3, 3}}},
    {PREF_VALUE_SKILL_LIST_VIEW_MODE, u"SkillListViewMode", 26, 0, 2, {{0, 0}}},
    {PREF_VALUE_SOUND_QUALITY, u"SoundQuality", 17, 2, 2, {{4, 4}}},
    {PREF_VALUE_STORAGE_BAG_PAGE, u"StorageBagPage", 23, 2, 0, {{15, 0}, {14, 14}}},
    {PREF_VALUE_TEXTURE_LOD, u"TextureLod", 4, 2, 2, {{3, 0}}},
    {PREF_VALUE_VOL_BACKGROUND, u"VolBackground", 9, 2, 75, {{100, 100}, {0, 0}}},
    {PREF_VALUE_VOL_DIALOG, u"VolDialog", 18, 2, 75, {}},
    {PREF_VALUE_VOL_EFFECT, u"VolEffect", 10, 2, 75, {}},
    {PREF_VALUE_VOL_MUSIC, u"VolMusic", 11, 2, 75, {}},
    {PREF_VALUE_VOL_UI, u"VolUi", 19, 2, 75, {}},
    {PREF_VALUE_WINDOW_POS_X, u"WindowPosX", 5, 2, 0, {{0x80000000, 0}, {0x7FFFFFFF, 0x7FFFFFFF}}},
    {PREF_VALUE_WINDOW_SIZE_X, u"WindowSizeX", 7, 2, 1024, {{10, 20}}},
    {PREF_VALUE_CAMERA_FOV, u"CameraFov", 36, 2, 75, {{30, 50}, {101, 50}}},
    {PREF_VALUE_CAMERA_ROTATION_SPEED, u"CameraRotationSpeed", 37, 2, 100, {{200, 25}, {175, 175}}},
    {PREF_VALUE_SCREEN_BORDERLESS, u"ScreenBorderless", 38, 2, 2, {}},
    {PREF_VALUE_VOL_MASTER, u"VolMaster", 39, 2, 100, {{1000, 1000}}},
    {PREF_VALUE_CLOCK_MODE, u"ClockMode", 40, 0, 0, {{2, 2}}},
    {PREF_VALUE_MOBILE_UI_SCALE, u"MobileUiScale", 41, 2, 2, {{(u32)-1, (u32)-1}}},
    {PREF_VALUE_LAST_LOGIN_METHOD, u"LastLoginMethod", 43, 2, 0, {{2, 2}}},
    {PREF_VALUE_PREGAME_SCENE, u"PregameScene", 44, 2, 3, {{1, 1}}},
};

TEST_F(PrefTest, ValueRowsIdsDefaultsAndClamps) {
    // The memory is set before Init because the TextureLod default depends on it; with 256 MiB the
    // default is 0.
    FakeGrDevice().videoMemory = 8u << 20;  // TextureLod 2
    Init();
    // The language is asked for at run time, so the expected values hold on a machine with any
    // system language.
    const u32 system = OsGetDefaultLanguage();
    for (const ValueCase& c : VALUE_CASES) {
        SCOPED_TRACE(c.pref);
        const PrefValueInfo& info = PrConstGetValueInfo(c.pref);
        EXPECT_EQ(std::u16string(info.name), c.name);
        EXPECT_EQ(info.id, c.id);
        EXPECT_EQ(info.location, c.location);
        // Language stores 0 for 7, as its first clamp shows, so a system language of 7 is expected
        // as 0 there. LanguageAudio keeps 7 as it is.
        const u32 def = c.def == SYSTEM ? (c.pref == PREF_VALUE_LANGUAGE && system == 7 ? 0 : system) : c.def;
        EXPECT_EQ(PrefGetValue(c.pref), def);
        // The pairs run in order on the same row, so each starts from what the one before it
        // stored. IPrefSetValue is used because PrefSetValue asserts on a value that would be
        // clamped.
        for (auto [in, out] : c.clamps) {
            IPrefSetValue(c.pref, in, 0);
            EXPECT_EQ(PrefGetValue(c.pref), out == SYSTEM ? (c.pref == PREF_VALUE_LANGUAGE && system == 7 ? 0 : system)
                                                          : out)
                << in;
        }
    }
}

TEST_F(PrefTest, StrictRowsRefuseClientValuesOutOfRange) {
    Init();
    // The upper bound itself is accepted.
    PrefSetValue(PREF_VALUE_VOL_MUSIC, 100);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_VOL_MUSIC), 100u);
    // The volume of 101 is a caller's fault; from stored data it becomes the lower bound.
    EXPECT_DEATH(PrefSetValue(PREF_VALUE_VOL_MUSIC, 101), "clampedValue == clientValue");
    EXPECT_DEATH(PrefSetValue(PREF_VALUE_MOBILE_UI_SCALE, 3), "clampedValue == clientValue");
    // EXPECT_DEATH runs its statement in a child process, so the volume here is still 100 and the
    // 0 below comes from this call.
    IPrefSetValue(PREF_VALUE_VOL_MUSIC, 101, 0);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_VOL_MUSIC), 0u);
    IPrefSetValue(PREF_VALUE_MOBILE_UI_SCALE, 3, 0);
    // This row falls back to its default of 2 and not to a lower bound: VALUE_CASES shows that -1
    // is stored unchanged.
    EXPECT_EQ(PrefGetValue(PREF_VALUE_MOBILE_UI_SCALE), 2u);
    EXPECT_DEATH(PrefSetValue(PREF_VALUES, 0), "pref < PREF_VALUES");
    // The text is a regular expression, so the parentheses are escaped.
    EXPECT_DEATH(PrConstGetFlagInfo(PREF_FLAGS), "pref < arrsize\\(s_flagInfo\\)");
}

TEST_F(PrefTest, EnumerationsStoreTheIndexOfTheirValue) {
    Init();
    // Index 1 is the default, and it holds the value 0. The table has six entries, with -1 at
    // index 0 and 4 at index 5.
    EXPECT_EQ(PrefGetEnumIndex(PREF_ENUM_UI_SCALE), 1u);
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_SHADER_QUALITY), 3);
    PrefSetEnum(PREF_ENUM_UI_SCALE, -1);
    EXPECT_EQ(PrefGetEnumIndex(PREF_ENUM_UI_SCALE), 0u);
    PrefSetEnum(PREF_ENUM_UI_SCALE, 4);
    PrefSetEnum(PREF_ENUM_UI_SCALE, 4);  // no change, no message
    PrefSetEnum(PREF_ENUM_UI_SCALE, 9);  // not in the table: index 0
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_UI_SCALE), -1);
    // Each line gives the row and the new index, not the value. UiScale is row 6, so setting 4
    // reports "E 6 5". Four calls leave three lines because the repeated 4 sends nothing.
    EXPECT_EQ(Take(), (std::vector<std::string>{"E 6 0", "E 6 5", "E 6 0"}));
    const char16_t* names[] = {u"CharSortOrder", u"MultiSample", u"Reflections", u"ShaderQuality",
                               u"ShadowQuality", u"TerrainQuality", u"UiScale", u"FpsLimit"};
    // The three arrays are in row order and need one entry for each of the PREF_ENUMS rows. Row
    // and id differ: UiScale is row 6 with id 5.
    const u32 ids[] = {7, 3, 0, 6, 2, 1, 5, 8};
    const u32 counts[] = {3, 5, 4, 4, 5, 5, 6, 4};
    for (PrefId pref = 0; pref < PREF_ENUMS; ++pref) {
        EXPECT_EQ(std::u16string(PrConstGetEnumInfo(pref).name), names[pref]);
        EXPECT_EQ(PrConstGetEnumInfo(pref).id, ids[pref]);
        EXPECT_EQ(PrConstGetEnumInfo(pref).tableCount, counts[pref]);
    }
}

TEST_F(PrefTest, LookupsByIdAndByLocation) {
    PrefId pref;
    PrefFlagInfo flag;
    // A failed lookup returns 0 and sets pref to the row count, which is not a valid row.
    EXPECT_EQ(PrConstFindFlagById(0, &pref, &flag), 0);  // id 0 is not used
    EXPECT_EQ(pref, (PrefId)PREF_FLAGS);
    // ASSERT stops the test here on failure, since the next check reads what the lookup found. Id
    // 116 belongs to row 107, the last flag.
    ASSERT_EQ(PrConstFindFlagById(116, &pref, &flag), 1);
    EXPECT_EQ(pref, 107u);
    PrefValueInfo value;
    EXPECT_EQ(PrConstFindValueById(22, &pref, &value), 0);
    // Ids 29 and 30 share the name DistrictLastVisitedLanguage, so only the id tells the two rows
    // apart.
    ASSERT_EQ(PrConstFindValueById(29, &pref, &value), 1);
    EXPECT_EQ(pref, 3u);
    PrefWindowInfo window;
    EXPECT_EQ(PrConstFindWindowById(41, &pref, &window), 0);
    ASSERT_EQ(PrConstFindWindowById(94, &pref, &window), 1);
    EXPECT_EQ(pref, 96u);
    EXPECT_EQ(window.location, (u32)PREF_LOCATION_CHAR);
    // The only local window and the only character window.
    pref = 0;
    // The variable pref is both the start of the search and its result. It is stepped past 73
    // before the second call, so that search does not start at the row just found.
    ASSERT_EQ(PrConstNextWindow(PREF_LOCATION_LOCAL, &pref, &window), 1);
    EXPECT_EQ(pref, 73u);
    ++pref;
    EXPECT_EQ(PrConstNextWindow(PREF_LOCATION_LOCAL, &pref, &window), 0);
    EXPECT_EQ(PrConstGetWindowInfo(53).flags, (u32)PREF_WINDOW_FLAG_DEFAULT_OPEN);
    EXPECT_EQ(PrConstGetWindowInfo(54).flags, 0u);
}

// The numbers in expected fill PrefGraphicsDefaults in its declared order, so a change to the
// order of its fields also changes what each case means.
struct DetectCase {
    u32 fromDevice;
    u32 caps;
    u32 megabytes;
    u32 p, v;
    PrefGraphicsDefaults expected;
};

constexpr u32 ALL_CAPS = 0x2000000 | 0x8000 | 0x40000 | 0x400000 | 0x100;

// The last number, the texture level, is 0 from 32 MiB up, 1 at 16 MiB and 2 at 8 MiB. Reflections
// reach 3 only in the first case, with 256 MiB and both levels at 2.
const DetectCase DETECT_CASES[] = {
    {1, ALL_CAPS, 256, 2, 2, {1, 1, 1, 3, 2, 3, 0}},
    {1, 0, 16, 1, 1, {0, 0, 0, 0, 1, 1, 1}},
    {1, ALL_CAPS, 64, 1, 0, {0, 1, 0, 1, 1, 3, 0}},
    {1, 0x100, 32, 0, 0, {0, 0, 0, 1, 1, 1, 0}},  // P and V both 0: terrain 1
    {1, 0x100, 16, 0, 1, {0, 0, 0, 0, 1, 2, 1}},
    {0, ALL_CAPS, 128, 9, 9, {0, 1, 0, 2, 2, 3, 0}},  // without a device P = V = 1
    {0, 0, 8, 0, 0, {0, 0, 0, 0, 1, 1, 2}},
};

// There is no fixture here, so the test resets the fake device before each case and again at the
// end, to keep its figures out of later tests.
TEST(PrefDetect, RecommendedGraphicsSettings) {
    for (const DetectCase& c : DETECT_CASES) {
        FakeGrDeviceReset();
        // The same caps and memory go into the metrics and into the plain fields, so a case has
        // one set of figures whichever source is read. Memory is in bytes: 8 MiB is 8 << 20, or
        // 8388608.
        FakeGrDevice().metrics[0][GR_METRIC_CAPS] = c.caps;
        FakeGrDevice().metrics[0][GR_METRIC_VIDEO_MEMORY] = c.megabytes << 20;
        FakeGrDevice().metrics[0][GR_METRIC_CAPS_LEVEL_P] = c.p;
        FakeGrDevice().metrics[0][GR_METRIC_CAPS_LEVEL_V] = c.v;
        FakeGrDevice().caps = c.caps;
        FakeGrDevice().videoMemory = c.megabytes << 20;
        PrefGraphicsDefaults out;
        PrefDetectGraphics(c.fromDevice, &out);
        const u32 got[] = {out.word0, out.postProcess, out.word2, out.reflections, out.shadowQuality,
                           out.terrainQuality, out.textureLod};
        const PrefGraphicsDefaults& e = c.expected;
        const u32 want[] = {e.word0, e.postProcess, e.word2, e.reflections, e.shadowQuality, e.terrainQuality,
                            e.textureLod};
        // Comparing all seven numbers as one list prints the whole result on a mismatch. The 7
        // must match the length of both arrays.
        EXPECT_EQ(std::vector<u32>(got, got + 7), std::vector<u32>(want, want + 7)) << c.megabytes << " MiB";
    }
    FakeGrDeviceReset();
}

TEST_F(PrefTest, DetectedDefaultsAndUiSizeNormal) {
    FakeGrDevice().caps = ALL_CAPS;
    FakeGrDevice().videoMemory = 256u << 20;
    // The file and the flag are both in place before Init, which has to settle the conflict
    // between them.
    PutLocalFile(u"[Prefs]\r\nUiScale=4\r\nMobileUiScale=0\r\n");
    ParamSetFlag(PARAM_FLAG_UISIZENORMAL, 1);
    Init();
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_REFLECTIONS), 2);  // V = 1 without a device
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_TERRAIN_QUALITY), 3);
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_SHADOW_QUALITY), 2);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_POST_PROCESS), 1u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_TEXTURE_LOD), 0u);
    // The flag wins over the file: UiScale ends at 0 instead of following the stored 4, and
    // MobileUiScale ends at 2 instead of the stored 0. Both are the defaults of their rows.
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_UI_SCALE), 0);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_MOBILE_UI_SCALE), 2u);
}

}  // namespace
}  // namespace preftest
