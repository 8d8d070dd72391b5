// Calls between the UI shell's own files, and the seams its tests use.
#pragma once

#include "Base/Rtl/RtlFile.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Const/Const.h"

// --- fonts ---
// A row of the constant font table as the frame system's font registry takes
// it: the glyph files by archive name, null where a range has none, and the
// glyph ranges with inclusive ends.
struct UiFontDefinition {
    u32 fontSet, level, variant, flags;
    u32 extents[2];  // widest glyph, cell height
    i32 baselineOffset;
    wchar names[CONST_GLYPH_RANGES][FILE_ID_PATH_CHARS];
    const wchar* fileNames[CONST_GLYPH_RANGES];  // into names
    FrameFontRange ranges[CONST_GLYPH_RANGES];
};
// Fills *out (not copyable: fileNames point into it) from row.
void UiFontDefinitionOf(u32 row, UiFontDefinition* out);

// --- the tuning ---
// The tuning's floats of a key that must hold exactly count numbers; false
// (and out untouched) otherwise.
struct HandleRec;
bool UiTuningGetFloats(HandleRec* profile, const wchar* key, u32 count, float* out);
