// The UI shell's data files: the form file and the tuning profile from the
// descriptions beside this tool (Forms.txt, Tuning.txt), and the shell's art
// (window buttons, cursors, dialog icons, the gamepad cursor) painted from
// shapes in the skin's colours at each art id's size. OvDataSet adds them to
// the demo data set; OvUiData writes them into a folder for a person to look at.
#pragma once

#include <string>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

struct UiDataFile {
    u32 fileId;
    const char* name;  // what the file is, for a person
    std::vector<u8> bytes;
};

// The demo skills' icons: archive files from this id on, one for each of the
// synthetic skill table's skills 1 to 20 (skill n: first + n - 1).
constexpr u32 UI_DATA_SKILL_ICON_FIRST = 385001;
constexpr u32 UI_DATA_SKILL_ICONS = 20;
// The demo world's own skills' icons (Tools/ConstData/Skills.txt's named
// skills 1001 to 1012, in order): an emblem on a ground in the colour of the
// skill's kind, each from its row of UiDataSkillArt.cpp.
constexpr u32 UI_DATA_DEMO_SKILL_ICON_FIRST = 385021;
constexpr u32 UI_DATA_DEMO_SKILL_ICONS = 12;
// The demo items' icons: a sword, a shield, a helm, a potion, a ring, a bow,
// a scroll and a bag, each in the 52 x 57 corner of its 64 x 64 file that an
// item slot shows.
constexpr u32 UI_DATA_ITEM_ICON_FIRST = 385101;
constexpr u32 UI_DATA_ITEM_ICONS = 8;

// The streaks' ribbon textures that the streak classes name: a soft glow
// and a blade's sweep.
constexpr u32 UI_DATA_STREAK_GLOW = 9192;
constexpr u32 UI_DATA_STREAK_SWEEP = 85014;
// The soft round shadow laid under agents (the views name it by its file
// reference 0x0100247E).
constexpr u32 UI_DATA_SHADOW_BLOB = 9087;
// The health bar over a character's head and the pointer over the target.
constexpr u32 UI_DATA_HEALTH_BAR = 95099;
constexpr u32 UI_DATA_TARGET_POINTER = 104587;
// The rings under a selected agent, solid and dashed: white bands near the
// edge of a square the overlay stretches over the ring's diameter.
constexpr u32 UI_DATA_SELECT_RING = 9089;
constexpr u32 UI_DATA_SELECT_RING_DASHED = 9091;
// The footprints' atlases (file references 0x010157FB and 0x0102EEBE), 256 x
// 256 in four columns and two rows, toe up: columns 0 and 1 boots, 2 and 3
// bare feet, all left feet; row 0 crisp, row 1 faint. The plain one is damp
// earth in colour and alpha, white where clear; the detailed one holds the
// hollow's normal (x across, y toward the toe, z out of the ground, as
// 0.5 + 0.5 n) in its colour and the depth in its alpha.
constexpr u32 UI_DATA_FOOTPRINTS = 87548;
constexpr u32 UI_DATA_FOOTPRINTS_DETAILED = 191423;

// Every file, in a fixed order.
std::vector<UiDataFile> UiDataBuild();
// The guilds' cape textures at the ids of the constant guild tables: cape
// shapes with their finishes, patterns and emblems. The client fetches them
// when a cape is drawn, so no manifest names them.
std::vector<UiDataFile> UiDataCapeFiles();
// The message of the day, archive file 10: the auth server hands it out
// rather than the download manifest, so it is not among UiDataBuild's files.
constexpr u32 UI_DATA_MOTD_FILE_ID = 10;
UiDataFile UiDataMotdFile();

// A profile text (UTF-8) as the profile reader takes it: UTF-16 little-endian
// with its byte-order mark.
std::vector<u8> UiDataProfile(const std::string& utf8);

// A picture of ARGB pixels, top row first.
struct UiDataPicture {
    u32 width = 0, height = 0;
    std::vector<u32> pixels;
};
// The art of an art id (UI_ART_* of Ov/Ui/Ui.h, UI_CTL_ART_* of
// Ov/Ui/Controls/UiControls.h); an empty picture for another id.
UiDataPicture UiDataPaint(u32 fileId);
// An uncompressed 32-bit DDS file of the picture.
std::vector<u8> UiDataDds(const UiDataPicture& picture);
// The same with every smaller level down to one pixel, for textures that are
// also drawn at half size.
std::vector<u8> UiDataDdsMipmapped(const UiDataPicture& picture);

extern const char g_uiDataForms[];
extern const char g_uiDataTuning[];
// The user agreement in English, French, German and Spanish (UTF-8), and the
// message of the day's profile.
constexpr u32 UI_DATA_EULA_LANGUAGES = 4;
extern const char* const g_uiDataEula[UI_DATA_EULA_LANGUAGES];
extern const char g_uiDataMotd[];
