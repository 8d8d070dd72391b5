// The UI shell's data files: profiles in the reader's encoding, art as DDS.
#include "Tools/UiData/UiData.h"

#include <algorithm>
#include <cstdio>

#include "Tools/UiData/UiDataPaint.h"

#include "Engine/Frame/Frame.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Frames/UiFrames.h"
#include "Ov/Ui/Loading/UiLoading.h"
#include "Ov/Ui/UiIcon.h"
#include "Ov/Ui/UiShellArt.h"
#include "Ov/Ui/UiTuning.h"

namespace {

constexpr u32 DDS_MAGIC = 0x20534444;  // "DDS "
// Leaves out the magic word: the 31 words written after it make 124 bytes, and pixels start at
// byte 128.
constexpr u32 DDS_HEADER_BYTES = 124;
constexpr u32 DDS_FLAGS = 0x100F;       // caps, height, width, pitch, pixel format
constexpr u32 DDS_PIXEL_FORMAT_BYTES = 32;
// 0x40 for RGB data plus 0x01 for an alpha channel.
constexpr u32 DDS_RGB_ALPHA = 0x41;
constexpr u32 DDS_CAPS_TEXTURE = 0x1000;
constexpr u32 DDS_FLAG_MIPMAP_COUNT = 0x20000;
constexpr u32 DDS_CAPS_MIPMAPS = 0x400008;  // complex, mipmap

// Half the size, each pixel the mean of the two by two below it.
UiDataPicture HalfSize(const UiDataPicture& p) {
    UiDataPicture half;
    // A side stops at 1 while the other goes on halving: 4x1 gives 2x1, then 1x1. An odd side
    // rounds down, so a width of 5 gives 2 and the last column is not sampled.
    half.width = std::max(1u, p.width / 2);
    half.height = std::max(1u, p.height / 2);
    half.pixels.resize((size_t)half.width * half.height);
    for (u32 y = 0; y < half.height; ++y)
        for (u32 x = 0; x < half.width; ++x) {
            u32 sum[4] = {};
            for (u32 k = 0; k < 4; ++k) {
                // k walks the block, its low bit choosing the column and its high bit the row. The
                // clamp matters for a side of 1, where 2 * x + 1 would lie past the edge and the
                // one row or column counts twice.
                const u32 sx = std::min(2 * x + k % 2, p.width - 1), sy = std::min(2 * y + k / 2, p.height - 1);
                const u32 c = p.pixels[(size_t)sy * p.width + sx];
                // The channels are summed apart so that none carries into its neighbour. The mean
                // rounds down: 255, 255, 255 and 254 give 254. Colour is not weighted by alpha, so
                // transparent pixels count in full.
                for (u32 ch = 0; ch < 4; ++ch)
                    sum[ch] += c >> (8 * ch) & 0xFF;
            }
            u32 c = 0;
            for (u32 ch = 0; ch < 4; ++ch)
                c |= (sum[ch] / 4) << (8 * ch);
            half.pixels[(size_t)y * half.width + x] = c;
        }
    return half;
}

// Low byte first whatever the host's byte order, so DDS_MAGIC comes out as the letters "DDS" and a
// space.
void PutWord(std::vector<u8>* out, u32 value) {
    for (int i = 0; i < 4; ++i)
        out->push_back((u8)(value >> (8 * i)));
}

// UTF-8 to UTF-16 code units; the descriptions are ASCII and Latin text.
std::u16string Widen(const std::string& utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const u8 b = (u8)utf8[i];
        // The lead byte gives the number of bytes to follow and the top bits of the character;
        // each following byte adds six more. C3 A9 starts as 3 with one extra byte and ends as 3
        // << 6 | 0x29 = 0xE9.
        u32 c = b, extra = 0;
        if (b >= 0xF0)
            c = b & 7, extra = 3;
        else if (b >= 0xE0)
            c = b & 15, extra = 2;
        else if (b >= 0xC0)
            c = b & 31, extra = 1;
        ++i;
        // The size test ends a sequence cut off by the end of the text without reading past it.
        for (; extra && i < utf8.size(); --extra, ++i)
            c = c << 6 | ((u8)utf8[i] & 63);
        // A character above 0xFFFF would need a surrogate pair; it becomes one question mark
        // instead.
        out.push_back(c < 0x10000 ? (char16_t)c : u'?');
    }
    return out;
}

}  // namespace

std::vector<u8> UiDataProfile(const std::string& utf8) {
    // The mark is the first unit and goes out low byte first as FF FE, so even an empty text gives
    // a two-byte file.
    const std::u16string text = u"\xFEFF" + Widen(utf8);
    std::vector<u8> out;
    for (char16_t c : text) {
        out.push_back((u8)c);
        out.push_back((u8)(c >> 8));
    }
    return out;
}

// Writes one uncompressed level of 32-bit pixels. The header takes its sizes from width and height
// but the body is whatever pixels holds, so the caller must keep pixels at width * height entries.
// A 2x2 picture gives 128 + 16 = 144 bytes.
std::vector<u8> UiDataDds(const UiDataPicture& picture) {
    std::vector<u8> out;
    // The last two words are the depth and the mipmap count, both unused for a single flat level.
    for (u32 word : {DDS_MAGIC, DDS_HEADER_BYTES, DDS_FLAGS, picture.height, picture.width, picture.width * 4, 0u, 0u})
        PutWord(&out, word);
    // The header's reserved words; they must be there for the pixel format to fall at its place.
    for (int i = 0; i < 11; ++i)
        PutWord(&out, 0);
    // The masks describe an ARGB word. PutWord stores such a word as the bytes B, G, R, A, which
    // is what a reader applying these masks to little-endian words expects.
    for (u32 word : {DDS_PIXEL_FORMAT_BYTES, DDS_RGB_ALPHA, 0u, 32u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u,
                     DDS_CAPS_TEXTURE, 0u, 0u, 0u, 0u})
        PutWord(&out, word);
    for (u32 argb : picture.pixels)
        PutWord(&out, argb);
    return out;
}

std::vector<u8> UiDataDdsMipmapped(const UiDataPicture& picture) {
    // The chain is built before the header because the header holds its length. Each level is made
    // from the one before, down to 1x1: a 4x2 picture gives 4x2, 2x1 and 1x1, so the count is 3
    // and the body has 8 + 2 + 1 = 11 pixels.
    std::vector<UiDataPicture> levels = {picture};
    while (levels.back().width > 1 || levels.back().height > 1)
        levels.push_back(HalfSize(levels.back()));
    std::vector<u8> out;
    // Same layout as UiDataDds, but the last word now holds the level count, and the added flag
    // tells readers to use it.
    for (u32 word : {DDS_MAGIC, DDS_HEADER_BYTES, DDS_FLAGS | DDS_FLAG_MIPMAP_COUNT, picture.height, picture.width,
                     picture.width * 4, 0u, (u32)levels.size()})
        PutWord(&out, word);
    for (int i = 0; i < 11; ++i)
        PutWord(&out, 0);
    for (u32 word : {DDS_PIXEL_FORMAT_BYTES, DDS_RGB_ALPHA, 0u, 32u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u,
                     DDS_CAPS_TEXTURE | DDS_CAPS_MIPMAPS, 0u, 0u, 0u, 0u})
        PutWord(&out, word);
    // Largest level first with no gap between levels, the order in which DDS readers find them.
    for (const UiDataPicture& level : levels)
        for (u32 argb : level.pixels)
            PutWord(&out, argb);
    return out;
}

namespace {

std::vector<UiDataFile> BuildFiles() {
    std::vector<UiDataFile> files;
    files.push_back({UI_FORM_FILE_ID, "forms", UiDataProfile(g_uiDataForms)});
    files.push_back({UI_TUNING_FILE_ID, "tuning", UiDataProfile(g_uiDataTuning)});
    // The agreement's texts go in the reader's encoding too: UTF-16 with its mark.
    constexpr u32 EULA_FILE_IDS[UI_DATA_EULA_LANGUAGES] = {381417, 381418, 381419, 381420};
    static const char* const EULA_NAMES[UI_DATA_EULA_LANGUAGES] = {"agreement", "agreement, French",
                                                                   "agreement, German", "agreement, Spanish"};
    // Ids, names and texts are matched by index alone, so a new language needs its entry at the
    // same place in all three arrays.
    for (u32 i = 0; i < UI_DATA_EULA_LANGUAGES; ++i)
        files.push_back({EULA_FILE_IDS[i], EULA_NAMES[i], UiDataProfile(g_uiDataEula[i])});
    files.push_back({UI_ART_WINDOW_BUTTONS, "window buttons", UiDataDds(UiDataPaint(UI_ART_WINDOW_BUTTONS))});
    files.push_back({UI_ART_DIALOG_ICONS, "dialog icons", UiDataDds(UiDataPaint(UI_ART_DIALOG_ICONS))});
    files.push_back({UI_ART_RECONNECT_ICONS, "reconnect icons", UiDataDds(UiDataPaint(UI_ART_RECONNECT_ICONS))});
    static const char* const CURSOR_NAMES[FRAME_CURSORS] = {"cursor arrow",   "cursor hand",      "cursor size we",
                                                           "cursor size ns", "cursor size nesw", "cursor size nwse"};
    // The file id is the first cursor's id plus the index, so the names must stay in the order of
    // those ids. A larger FRAME_CURSORS without a new name would leave a null one.
    for (u32 cursor = 0; cursor < FRAME_CURSORS; ++cursor)
        files.push_back(
            {UI_ART_CURSOR_FIRST + cursor, CURSOR_NAMES[cursor], UiDataDds(UiDataPaint(UI_ART_CURSOR_FIRST + cursor))});
    files.push_back({UI_ART_GAMEPAD_CURSOR, "gamepad cursor", UiDataDds(UiDataPaint(UI_ART_GAMEPAD_CURSOR))});
    files.push_back({UI_ART_DNSTAT_ICONS, "connection lights", UiDataDds(UiDataPaint(UI_ART_DNSTAT_ICONS))});
    files.push_back({UI_ART_DNSTAT_DOWNLOAD, "download arrow", UiDataDds(UiDataPaint(UI_ART_DNSTAT_DOWNLOAD))});
    files.push_back({UI_ART_RATING_NOTICE, "rating notice", UiDataDds(UiDataPaint(UI_ART_RATING_NOTICE))});
    files.push_back({UI_ART_PAD_GLYPHS, "gamepad buttons", UiDataDds(UiDataPaint(UI_ART_PAD_GLYPHS))});
    files.push_back({UI_ART_SKILL_OVERLAYS, "skill icon overlays", UiDataDds(UiDataPaint(UI_ART_SKILL_OVERLAYS))});
    // Each function returns its array and stores the number of entries in count. They must share
    // one signature for this list to compile.
    for (auto table : {UiDataCtlArt, UiDataSkinArt, UiDataMapArt, UiDataSkillArt, UiDataSkillCardArt, UiDataItemArt,
                       UiDataSelectArt, UiDataCardArt, UiDataNameArt,
                       UiDataCreateArt, UiDataCrCardArt, UiDataCrDollArt, UiDataCrLookArt, UiDataStreakArt,
                       UiDataAgentArt, UiDataGroundArt}) {
        u32 count = 0;
        const UiDataArt* art = table(&count);
        for (u32 i = 0; i < count; ++i)
            files.push_back({art[i].fileId, art[i].name, UiDataDds(art[i].paint())});
    }
    u32 barCount = 0;
    const UiDataArt* barArt = UiDataBarArt(&barCount);
    for (u32 i = 0; i < barCount; ++i)
        files.push_back({barArt[i].fileId, barArt[i].name, UiDataDds(barArt[i].paint())});
    u32 skillCount = 0;
    const UiDataArt* skillArt = UiDataSkillArt(&skillCount);
    for (u32 i = 0; i < skillCount; ++i)
        files.push_back({skillArt[i].fileId, skillArt[i].name, UiDataDds(skillArt[i].paint())});
    u32 loginCount = 0;
    const UiDataArt* loginArt = UiDataLoginArt(&loginCount);
    for (u32 i = 0; i < loginCount; ++i)
        files.push_back({loginArt[i].fileId, loginArt[i].name, UiDataDds(loginArt[i].paint())});
    // These files share one name, so only the file id tells them apart.
    for (u32 i = 0; i < LD_PICTURES; ++i)
        files.push_back({LD_PICTURE_FILE_IDS[i], "loading picture", UiDataDds(UiDataLoadingPicture(i))});
    // Without the faces the game draws its text in the built-in font.
    std::string error;
    // A failure is printed and not passed on: the caller still gets the other files, with nothing
    // in the result to show that fonts are missing.
    if (!UiDataAddFonts(&files, &error))
        std::fprintf(stderr, "UiData: no glyph files: %s\n", error.c_str());
    return files;
}

}  // namespace

// BuildFiles does not call this, so a caller that wants the message has to add it to the list from
// UiDataBuild.
UiDataFile UiDataMotdFile() {
    return {UI_DATA_MOTD_FILE_ID, "message of the day", UiDataProfile(g_uiDataMotd)};
}

// Painting the art is the slow part and its result never changes, so a
// process paints it once.
std::vector<UiDataFile> UiDataBuild() {
    // Built on the first call, and the language makes concurrent first callers wait for it. A font
    // failure in that call therefore lasts for the whole process. Each caller gets its own copy of
    // the list and may add to it.
    static const std::vector<UiDataFile> s_files = BuildFiles();
    return s_files;
}
