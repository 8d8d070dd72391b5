// The local Prefs file: round trip, values from outside clamped or ignored,
// the reset option and a file that cannot be written.
#include "PrefFixture.h"

#include "Base/Services/SvcProfile.h"

namespace preftest {
namespace {

TEST_F(PrefTest, LocalFileRoundTrips) {
    Init();
    IPrefSetFlag(PREF_FLAG_HD_UI, 0, 0);
    IPrefSetEnumValue(PREF_ENUM_UI_SCALE, 3, 0);
    IPrefSetValue(PREF_VALUE_CAMERA_FOV, 90, 0);
    IPrefSetValue(PREF_VALUE_LAST_LOGIN_METHOD, 2, 0);
    IPrefSetString(PREF_STRING_EMAIL, u"player@orvane.example", 0);
    ASSERT_TRUE(PrefDataSaveLocal());
    const std::string saved = LocalFile();
    // Resetting the store does not touch the fake archive, so the next start has to take its
    // values from the saved file.
    IPrefTestReset();
    Init();
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_HD_UI), 0u);
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_UI_SCALE), 3);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_CAMERA_FOV), 90u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_LAST_LOGIN_METHOD), 2u);
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_EMAIL)), u"player@orvane.example");
    ASSERT_TRUE(PrefDataSaveLocal());
    // Saving what was just loaded must give the same bytes, which also catches a value that loads
    // correctly but is written in another form.
    EXPECT_EQ(LocalFile(), saved);
}

// The rule depends on the kind of preference: an enum index out of range is dropped and the
// default stays, whereas CameraFov=30 is raised to 50 and MobileUiScale=5 lowered to 2.
TEST_F(PrefTest, LocalValuesFromTheFileAreClampedOrIgnored) {
    PutLocalFile(
        u"[Prefs]\r\nUiScale=99\r\nShaderQuality=2\r\nVolMusic=101\r\nCameraFov=30\r\nPregameScene=77\r\n"
        u"Windowed=0\r\nMobileUiScale=5\r\n");
    Init();
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_UI_SCALE), 0);  // index 99 ignored: the default stays
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_SHADER_QUALITY), 2);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_VOL_MUSIC), 0u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_CAMERA_FOV), 50u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_PREGAME_SCENE), 0u);  // unknown code: the first pair
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_WINDOWED), 0u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_MOBILE_UI_SCALE), 2u);
    // Values corrected while loading do not count as changes, so starting with a bad file does not
    // cause a save by itself.
    EXPECT_EQ(PrefGetDirtyFlags(), 0u);
}

TEST_F(PrefTest, ResetLocalSkipsTheFileButStillSaves) {
    PutLocalFile(u"[Prefs]\r\nVolMusic=10\r\n");
    ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
    Init();
    // The default 75 and not the file's 10 shows that the file was not read.
    EXPECT_EQ(PrefGetValue(PREF_VALUE_VOL_MUSIC), 75u);
    PrefSetValue(PREF_VALUE_VOL_MUSIC, 20);
    EXPECT_EQ(PrefGetDirtyFlags(), 1u << PREF_LOCATION_LOCAL);
    PrefFlushLocal();
    // The text is searched as UTF-16 bytes: "VolMusic=20" has 11 characters, hence the explicit
    // 22, without which the string would end at the first zero. The zeros before the digits are
    // written \000 because an octal escape takes up to three digits, and \02 would be a single
    // character.
    EXPECT_NE(LocalFile().find(std::string("V\0o\0l\0M\0u\0s\0i\0c\0=\0002\0000\0", 22)), std::string::npos);
}

// The file also holds the file servers' port, which a save keeps.
TEST_F(PrefTest, LocalSaveKeepsOtherSections) {
    PutLocalFile(u"[File]\r\nClientPort=80\r\n[Prefs]\r\nVolMusic=10\r\n");
    Init();
    PrefSetValue(PREF_VALUE_VOL_MUSIC, 20);
    ASSERT_TRUE(PrefDataSaveLocal());
    wchar path[FILE_ID_PATH_CHARS];
    FileIdToPath(PREF_LOCAL_FILE_ID, path);
    HProfile profile = ProfileCreate();
    // The file is read back through the profile parser and not compared as text, so the test does
    // not depend on the order or layout of the sections.
    ASSERT_TRUE(ProfileAddFile(profile, path));
    EXPECT_EQ(ProfileGetUint(profile, u"File", u"ClientPort", 0, 0), 80u);
    EXPECT_EQ(ProfileGetUint(profile, u"Prefs", u"VolMusic", 0, 0), 20u);
    HandleClose(profile);
}

TEST_F(PrefTest, AnUnwritableFileStaysUnsaved) {
    Init();
    SetDefaultArchive(nullptr);
    PrefSetValue(PREF_VALUE_VOL_MUSIC, 20);
    EXPECT_FALSE(PrefDataSaveLocal());
    PrefFlushAll();
    // A failed save must leave the location marked as changed. That mark is what makes the second
    // flush, with the archive back, write the file; it is cleared only once the save has
    // succeeded.
    EXPECT_EQ(PrefGetDirtyFlags(), 1u << PREF_LOCATION_LOCAL);
    SetDefaultArchive(m_archive);
    PrefFlushAll();
    EXPECT_EQ(PrefGetDirtyFlags(), 0u);
    EXPECT_FALSE(LocalFile().empty());
}

TEST_F(PrefTest, StoreMessagesAndMarks) {
    Init();
    PrefSetValue(PREF_VALUE_VOL_MUSIC, 75);  // unchanged: message, no mark
    EXPECT_EQ(PrefGetDirtyFlags(), 0u);
    PrefSetFlag(PREF_FLAG_HD_UI, 5);         // set already: nothing
    PrefSetFlag(PREF_FLAG_NO_LOD, 5);
    // A flag keeps the word it was given and is not reduced to 1. The comparison with the old
    // value goes by set or clear, which is why the 5 for a flag already set did nothing.
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_NO_LOD), 5u);
    PrefSetString(PREF_STRING_EMAIL, u"a@b");
    EXPECT_EQ(PrefGetDirtyFlags(), 1u << PREF_LOCATION_LOCAL);
    PrefSetString(PREF_STRING_EMAIL, u"A@B");  // case is ignored here
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_EMAIL)), u"a@b");
    IPrefSetString(PREF_STRING_SLOT_ORDER, u"x", 0);
    PrefSetString(PREF_STRING_SLOT_ORDER, u"X");  // but not here
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_SLOT_ORDER)), u"X");
    // Numbers are compared after rounding: 10.2 and 10.4 both give 10, so the second call is no
    // change, while 10.6 gives 11 and is reported.
    PrefSetWindow(5, {0x05, {10.2f, 0, 0, 0}});
    PrefSetWindow(5, {0x05, {10.4f, 0, 0, 0}});  // rounds the same: no change
    PrefSetWindow(5, {0x05, {10.6f, 0, 0, 0}});
    // The string changes above leave no line, because the listener hears only enum, flag, value
    // and window messages.
    EXPECT_EQ(Take(), (std::vector<std::string>{"V 26 75", "F 84 5", "W 5 5", "W 5 5"}));
    FakeNetGameClientGet().accountTerritory = 5;
    EXPECT_EQ(PrefGetChatFilterLevel(), 3u);
    FakeNetGameClientGet().accountTerritory = 1;
    PrefSetChatFilterLevel(0);
    EXPECT_EQ(PrefGetChatFilterLevel(), 0u);
    PrefSetChatFilterLevel(2);
    EXPECT_EQ(PrefGetChatFilterLevel(), 2u);
    EXPECT_EQ(PrefGetPostProcessMask(), 0x1Du | 0x2 | 0x40);
    PrefPlacement placement;
    // A placement has one flag fewer than a window, 0x3F against 0x7F, and another order of
    // numbers: the window's last number, 4, arrives as the placement's second. The way back also
    // takes the window's row and must restore both.
    PrefWindowToPlacement({0x7F, {1, 2, 3, 4}}, &placement);
    EXPECT_EQ(placement.flags, 0x3Fu);
    EXPECT_EQ(placement.number[1], 4.0f);
    PrefWindow back;
    PrefPlacementToWindow(5, placement, &back);
    EXPECT_EQ(back.flags, 0x7Fu);
    EXPECT_EQ(back.number[3], 4.0f);
    // Without a started store a read must stop the program instead of returning a default.
    // TearDown resets the store once more after this.
    IPrefTestReset();
    EXPECT_DEATH(PrefGetFlag(0), "s_initialized");
}

}  // namespace
}  // namespace preftest
