// The game control gallery: titled panels of the in-game controls (skill
// images in every frame kind and with their overlays, badge rows, list
// highlights, the virtual joystick, guild tabards, a map image, colour
// pickers, item slots, agent labels, and skill bars of the player and a hero)
// laid out on one 1280 x 720 screen in the game's dialog chrome, over skills 1
// to 20 of whatever skill table is in force. The program and its golden test
// both build it.
#pragma once

#include <string>
#include <vector>

#include "Engine/Frame/FrameMsg.h"

constexpr u32 GM_GALLERY_WIDTH = 1280;
constexpr u32 GM_GALLERY_HEIGHT = 720;
constexpr u32 GM_GALLERY_SKILLS = 20;
// Frame codes from here on are the gallery's.
constexpr u32 GM_GALLERY_CODE_FIRST = 100;

// The panels' titles: DejaVu Sans Bold over printable ASCII, as an archive
// file that the caller puts at GM_GALLERY_FONT_FILE_ID.
constexpr u32 GM_GALLERY_FONT_FILE_ID = 7001;
bool GmGalleryMakeFont(std::vector<u8>* bytes, std::string* error);
// The demo's texts (Tools/DataSet/Texts.txt) as string files of
// GM_GALLERY_STRINGS_PER_FILE texts each, which the caller puts at
// GM_GALLERY_STRING_FILE_ID on, one id a file: the agent labels read them.
constexpr u32 GM_GALLERY_STRING_FILE_ID = 7100;
constexpr u32 GM_GALLERY_STRINGS_PER_FILE = 1024;
std::vector<std::string> GmGalleryMakeStrings();
// Inside the device's context, before the frame system starts: the titles'
// font (fontName: the font file's archive name) and text styles, and the
// stringFiles string files.
void GmGalleryDefineText(const wchar* fontName, u32 stringFiles);

// The demo items of the item slots: the caller puts them in the item
// client's table (and its composite icons, from the data set's demo item
// icons) before GmGalleryCreate; the slots tint by rarity when the
// preference store is up with the rarity colours on.
struct GmGalleryItem {
    u32 itemId;
    u32 iconFileId;  // a file the archive lacks for the downloading slot
    u32 flags;       // rarity bits
    u32 quantity;
};
const GmGalleryItem* GmGalleryItems(u32* count);

// The skill bars show the character client's bars of these agents: the
// caller fills them (the hero among the player's heroes) before
// GmGalleryCreate, on the kind of map the bars are made for.
constexpr u32 GM_GALLERY_PLAYER_AGENT = 5;
constexpr u32 GM_GALLERY_HERO_AGENT = 9;

// The kit page: gold displays in their styles and a gold edit, over the item
// client's carried and storage gold as the caller sets them, with the gold
// amount dialog open; GmGalleryKitShowSplit puts the stack split dialog of
// item GM_GALLERY_SPLIT_ITEM in its place (modal dialogs stand in the middle
// of the screen, one at a time).
constexpr u32 GM_GALLERY_CARRIED_GOLD = 499;
constexpr u32 GM_GALLERY_STORAGE_GOLD = 25000;
constexpr u32 GM_GALLERY_SPLIT_ITEM = 4;
void GmGalleryCreateKit(FrameId parent);
void GmGalleryKitShowSplit();

// The gallery's frames under parent (0: the top). The art comes from the
// default archive; the skill table must hold skills 1 to GM_GALLERY_SKILLS.
void GmGalleryCreate(FrameId parent);
