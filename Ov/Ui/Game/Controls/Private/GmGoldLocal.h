// What the gold display, the gold edit and the dialogs share inside the kit.
#pragma once

#include "Engine/Frame/FrameDraw.h"
#include "Engine/Text/Text.h"

// The dialogs' buttons.
constexpr TextId GM_GOLD_TEXT_OK = 23;
constexpr TextId GM_GOLD_TEXT_CANCEL = 24;

// The coins' image list, made on the first hold and freed with the last
// release; a hold returns it (the holder keeps no reference of its own).
HFrameImageList GmGoldIconsHold();
void GmGoldIconsRelease();
// The class styles the kit's dialogs add to their base dialog procedure.
constexpr u32 GM_GOLD_DIALOG_CLASS_STYLES = 0x30;
// The dialogs' forms' design size.
constexpr float GM_GOLD_DIALOG_WIDTH = 300, GM_GOLD_DIALOG_HEIGHT = 128;
// A dialog of the kit in the game's dialog chrome at code under parent,
// with the title, in the middle of the parent; its form lays it out.
FrameId GmGoldMakeDialog(FrameId parent, u32 code, u32 styles, FrameProc proc, void* create, TextId title);
