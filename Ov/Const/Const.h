// The game's constant tables.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    CONST_TXT_EMB_COUNT = 72,
    CONST_TXT_EMB_INSTALL_FIRST = 27,  // 15 installer texts
    CONST_TXT_EMB_CRASH_FIRST = 42,    // 10 crash dialog texts
};

// Built-in text id (below CONST_TXT_EMB_COUNT) in the current language.
const wchar* ConstTxtEmbGet(u32 id);

// The default key binding table: one key code for each of the 117 OS keys.
constexpr u32 CONST_KEY_BINDINGS = 117;
const u32* ConstKeyGetDefaultBindings();

// The constant string table that the text engine installs.
constexpr u32 CONST_TEXT_STRINGS = 100298;
const wchar* const* ConstTextGetTable();

// The constant manifests: lists of base ids compiled into the program
// (0: everything needed to play; 1 and 2: requested for the UI).
enum : u32 { CONST_MANIFESTS = 3 };
const u32* ConstManifestGet(u32 manifest, u32* count);
