// The constant font table handed to the frame system's font registry.
#include "Ov/Ui/UiShellArt.h"

#include "UiLocal.h"

void UiFontDefinitionOf(u32 row, UiFontDefinition* out) {
    const ConstFont* font = ConstFontGet(row);
    const ConstGlyphRange* ranges = ConstFontGetGlyphRanges();
    *out = {font->fontSet, font->level, font->variant, font->flags, {font->width, font->height},
            font->baselineOffset};
    for (u32 i = 0; i < CONST_GLYPH_RANGES; ++i) {
        out->fileNames[i] = nullptr;
        if (font->fileId[i]) {
            FileIdToPath(font->fileId[i], out->names[i]);
            out->fileNames[i] = out->names[i];
        }
        out->ranges[i] = {ranges[i].first, ranges[i].end - 1};
    }
}

void UiDefineFonts() {
    // The registry keeps the table until exit; a later creation of the UI
    // finds it defined.
    static bool s_defined;
    if (s_defined)
        return;
    s_defined = true;
    for (u32 row = 0; row < CONST_FONTS; ++row) {
        UiFontDefinition font;
        UiFontDefinitionOf(row, &font);
        FrameDefineFont(font.fontSet, font.level, font.variant, font.flags, font.extents, CONST_GLYPH_RANGES,
                        font.fileNames, font.ranges, font.baselineOffset);
    }
}
