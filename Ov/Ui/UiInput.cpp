// Input glyphs: the key or gamepad button that triggers a key action, as an
// image of the keyboard glyph sheet or of the active pad's glyph sheet. The
// sheets are made on first use.
#include "Ov/Ui/UiInput.h"

#include "Base/Os/OsErr.h"
#include "Base/Os/OsInput.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Gr/Img/GrFormat.h"
#include "Ov/Ui/UiShellArt.h"

namespace {

// Image lists of the glyph sheets, in the look of the game's controls.
constexpr u32 GLYPH_TEX_OP = 7;
constexpr u32 GLYPH_FLAGS = 0x12;

constexpr u32 KEY_GLYPH_ART = UI_ART_KEY_GLYPHS;
constexpr u32 KEY_GLYPH_ART_DIMS[2] = {UI_ART_KEY_GLYPHS_SIZE, UI_ART_KEY_GLYPHS_SIZE};
constexpr u32 KEY_GLYPH_CELL[2] = {UI_ART_KEY_GLYPH_SIZE, UI_ART_KEY_GLYPH_SIZE};
constexpr u32 KEY_GLYPHS = UI_ART_KEY_GLYPH_CELLS;
constexpr u32 KEY_GLYPH_DIGIT_0 = 9;  // digits 1 to 9 are glyphs 0 to 8
// F1 to F12 take glyphs 10 to 21, right after the ten digits.
constexpr u32 KEY_GLYPH_F1 = 10;

constexpr u32 PAD_GLYPH_ART = UI_ART_PAD_GLYPHS;
constexpr u32 PAD_GLYPH_ART_DIMS[2] = {256, 512};
constexpr u32 PAD_GLYPH_CELL[2] = {64, 64};

// The sizes are filled in together with the list, so they mean something only while imageList is
// set; a null imageList marks an entry still to be made.
struct PadGlyphs {
    HFrameImageList imageList;
    u32 columns;
    u32 rows;
    u32 imageCount;
};

HFrameImageList s_keyGlyphs;
PadGlyphs s_padGlyphs[GAMEPAD_FAMILY_COUNT];

HFrameImageList ListFromArt(u32 fileId, const u32 artDims[2], const u32 cell[2], u32 count) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    return FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, GLYPH_TEX_OP, GLYPH_FLAGS, cell, artDims, name, count);
}

// The keyboard glyph of an OS key; false for a key that has none.
bool KeyGlyph(u32 osKey, u32* index) {
    // The subtractions rely on each run of key codes being consecutive: OS_KEY_4 gives 3 and
    // OS_KEY_F3 gives 12. Zero is tested by itself because its glyph follows that of 9. Keypad
    // digits share the glyphs of the other digit keys.
    if (osKey >= OS_KEY_1 && osKey <= OS_KEY_9)
        *index = osKey - OS_KEY_1;
    else if (osKey == OS_KEY_0 || osKey == OS_KEY_PAD_0)
        *index = KEY_GLYPH_DIGIT_0;
    else if (osKey >= OS_KEY_PAD_1 && osKey <= OS_KEY_PAD_9)
        *index = osKey - OS_KEY_PAD_1;
    else if (osKey >= OS_KEY_F1 && osKey <= OS_KEY_F12)
        *index = osKey - OS_KEY_F1 + KEY_GLYPH_F1;
    else
        return false;
    return true;
}

// The list stays owned here: the caller gets the stored handle, not a reference of its own, and
// UiInputRelease closes it.
HFrameImageList KeyGlyphs() {
    if (!s_keyGlyphs)
        s_keyGlyphs = ListFromArt(KEY_GLYPH_ART, KEY_GLYPH_ART_DIMS, KEY_GLYPH_CELL, KEY_GLYPHS);
    return s_keyGlyphs;
}

void PadGlyph(u32 button, HFrameImageList* imageList, u32* index) {
    ASSERTMSG(button < GAMEPAD_BUTTON_COUNT, "buttonId >= GAMEPAD_BUTTON_NONE && buttonId < GAMEPAD_BUTTON_COUNT");
    u32 family = UiGetGamepadFamily();
    // Without an active pad only UiInputGetButtonGlyph gets here, since UiInputGetActionSlot asks
    // for a pad glyph only when there is a family.
    if (family == GAMEPAD_FAMILY_NONE)
        family = OS_GAMEPAD_FAMILY_LETTERS;
    ASSERTMSG(family < GAMEPAD_FAMILY_COUNT, "family > GAMEPAD_FAMILY_NONE && family < GAMEPAD_FAMILY_COUNT");
    PadGlyphs& glyphs = s_padGlyphs[family];
    if (!glyphs.imageList) {
        // 256 / 64 gives 4 columns and 512 / 64 gives 8 rows, so 32 images: button 1 is image 0
        // and button 0 is image 31.
        glyphs.columns = PAD_GLYPH_ART_DIMS[0] / PAD_GLYPH_CELL[0];
        glyphs.rows = PAD_GLYPH_ART_DIMS[1] / PAD_GLYPH_CELL[1];
        glyphs.imageCount = glyphs.columns * glyphs.rows;
        glyphs.imageList = ListFromArt(PAD_GLYPH_ART, PAD_GLYPH_ART_DIMS, PAD_GLYPH_CELL, glyphs.imageCount);
    }
    *imageList = glyphs.imageList;
    // Button 0 is no button: the sheet's last picture.
    *index = button == GAMEPAD_BUTTON_NONE ? glyphs.imageCount - 1 : button - 1;
}

}  // namespace

u32 UiGetGamepadFamily() {
    // A negative index means no active pad and has to be tested before the cast, which would turn
    // it into a huge pad number.
    const i32 pad = FrameGetActiveGamepad();
    return pad < 0 ? GAMEPAD_FAMILY_NONE : OsGamepadGetFamily((u32)pad);
}

bool UiInputGetActionSlot(u32 action, HFrameImageList* imageList, u32* index, u32* osKey,
                          FrameGamepadBindingDesc* binding, u32* source) {
    ASSERT(imageList && index);
    // The outputs are cleared before the lookup, so each path that finds nothing leaves them
    // defined.
    if (osKey)
        *osKey = 0;
    if (binding)
        *binding = {};
    *imageList = nullptr;
    *index = 0;
    u32 from = UI_INPUT_SOURCE_NONE;
    // An active pad rules out the keyboard: an action without a pad binding yields false even when
    // a key is mapped to it.
    if (UiGetGamepadFamily() != GAMEPAD_FAMILY_NONE) {
        FrameGamepadBindingDesc found = {};
        if (FrameGamepadFindBinding(action, &found)) {
            from = UI_INPUT_SOURCE_GAMEPAD;
            if (binding)
                *binding = found;
            PadGlyph(found.button, imageList, index);
        }
    } else {
        u32 enumIndex = 0;
        u32 key = 0;
        if (FrameEnumOsKeys(action, &enumIndex, &key)) {
            // The key is reported before the glyph test, so a letter comes back in *osKey although
            // the function returns false.
            if (osKey)
                *osKey = key;
            u32 glyph;
            if (KeyGlyph(key, &glyph)) {
                from = UI_INPUT_SOURCE_KEY;
                *imageList = KeyGlyphs();
                *index = glyph;
            }
        }
    }
    if (source)
        *source = from;
    return from != UI_INPUT_SOURCE_NONE;
}

void UiInputGetButtonGlyph(u32 button, HFrameImageList* imageList, u32* index) {
    ASSERT(imageList && index);
    PadGlyph(button, imageList, index);
}

void UiInputRelease() {
    HandleCloseSafe(s_keyGlyphs);
    // Without this reset KeyGlyphs would go on handing out the closed handle.
    s_keyGlyphs = nullptr;
    for (PadGlyphs& glyphs : s_padGlyphs) {
        HandleCloseSafe(glyphs.imageList);
        glyphs = {};
    }
}
