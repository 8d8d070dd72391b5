// Sound categories: their ids, voice limits and the category file.
#include <cmath>
#include <unordered_map>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcProfile.h"
#include "SndInt.h"

namespace {

// What a category made later gets: the defaults while no file was read,
// nothing (a limit of 0) once one was.
enum class Mode { Defaults, FileRead };
Mode s_mode = Mode::Defaults;

std::unordered_map<u32, SndCategory*> s_categories;
// Holds the same pointers as s_categories; SndCategoryDeleteAll frees them through this list.
std::vector<SndCategory*> s_order;  // every category, in creation order

constexpr i32 DEFAULTS_MIN_SOUNDS = 4;
// Equals what ScaledLimit gives for 4 and 12 at a load scale of 0.5.
constexpr i32 DEFAULTS_LIMIT = 8;
constexpr i32 DEFAULTS_MAX_SOUNDS = 12;
constexpr i32 MAX_LIMIT = 65535;

constexpr wchar DEFAULT_NAME[] = u"default";

// Digit values of the letters a..z in the base-23 id.
constexpr u8 LETTER_DIGITS[26] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  9,  10, 11,
                                  12, 13, 14, 15, 16, 17, 18, 19, 15, 20, 21, 22, 21};

// Goes in a straight line from minSounds at scale 0 to maxSounds at scale 1, rounded: 4 and 12 at
// 0.3 give 6.4, so 6.
i32 ScaledLimit(const SndCategory& category, float loadScale) {
    return (i32)std::lround(category.minSounds + (float)(category.maxSounds - category.minSounds) * loadScale);
}

bool AnySolo() {
    for (const SndCategory* category : s_order) {
        if (category->solo)
            return true;
    }
    return false;
}

// Mute wins over solo, and one soloed category brings every category without solo to 0. Otherwise
// a change of a single voice is ignored unless atOnce is set, so a limit of 8 stays at a computed
// 9 but moves to 10. This keeps small load changes from shifting limits back and forth.
void ComputeLimit(SndCategory* category, float loadScale, bool anySolo, bool atOnce) {
    if (category->mute || (anySolo && !category->solo)) {
        category->limit = 0;
        return;
    }
    const i32 limit = ScaledLimit(*category, loadScale);
    if (atOnce || std::abs(limit - category->limit) > 1)
        category->limit = limit;
}

// The id must be new, which FindOrMake ensures; a repeat would replace the map entry while s_order
// kept both.
SndCategory* Make(u32 id) {
    auto* category = new SndCategory;
    category->id = id;
    if (s_mode == Mode::Defaults) {
        category->minSounds = DEFAULTS_MIN_SOUNDS;
        category->limit = DEFAULTS_LIMIT;
        category->maxSounds = DEFAULTS_MAX_SOUNDS;
    } else {
        category->effects = 0;
    }
    s_categories[id] = category;
    s_order.push_back(category);
    return category;
}

SndCategory* FindOrMake(u32 id) {
    const auto it = s_categories.find(id);
    return it != s_categories.end() ? it->second : Make(id);
}

// Fills the category with the section's id, creating it if needed, so a repeated section
// overwrites the earlier values. Missing keys take the defaults given here, and without Effects
// the category is silent in the room. The limit is left to the caller.
void LoadSection(HProfile profile, const wchar* section) {
    if (StrLen(section) > SND_CATEGORY_NAME_CHARS) {
        LogMsg(LOG_ERROR, u"Sound: Category name '%s' is longer than seven characters", section);
        return;
    }
    SndCategory* category = FindOrMake(SndCategoryId(section));
    category->volume = ProfileGetInt(profile, section, u"Volume", 0, 0);
    category->effects = ProfileGetInt(profile, section, u"Effects", SND_VOLUME_SILENT, 0);
    category->minSounds = ProfileGetInt(profile, section, u"MinSounds", 4, 0);
    category->maxSounds = ProfileGetInt(profile, section, u"MaxSounds", 8, 0);
    category->soundType = ProfileGetUint(profile, section, u"SoundType", 0, 0);
    category->mode3d = ProfileGetUint(profile, section, u"3DMode", 0, 0);
    category->solo = ProfileGetInt(profile, section, u"Solo", 0, 0) != 0;
    category->mute = ProfileGetInt(profile, section, u"Mute", 0, 0) != 0;
    // Values from the file that the engine cannot use are brought into range.
    if (category->soundType >= SND_NUM_TYPES) {
        LogMsg(LOG_ERROR, u"Sound: Category '%s' has sound type %u; 0 is used", section, category->soundType);
        category->soundType = 0;
    }
    category->volume = std::clamp(category->volume, SND_VOLUME_SILENT, 0);
    category->minSounds = std::clamp(category->minSounds, 0, MAX_LIMIT);
    category->maxSounds = std::clamp(category->maxSounds, 0, MAX_LIMIT);
    const u32 length = StrLen(section);
    // Writes the whole array, so the name is terminated and old characters are cleared. Characters
    // outside ASCII become question marks.
    for (u32 i = 0; i <= SND_CATEGORY_NAME_CHARS; ++i)
        category->name[i] = i >= length ? 0 : section[i] < 0x80 ? (char)section[i] : '?';
}

void LogUnreadable(const wchar* fileName) {
    wchar display[PATH_MAX_CHARS];
    FileDisplayName(fileName, display, arrsize(display));
    LogMsg(LOG_ERROR, u"Sound: Failed to load category init file %s", display);
}

}  // namespace

// Reads the letters as base-23 digits, the first being the lowest place: digits d0, d1, d2 give d0
// + 23 * d1 + 529 * d2. Case is ignored and other characters take no place, so "a_b" and "AB" get
// the same id. With 26 letters on 23 digits, different names can also collide and then share a
// category. Seven letters still fit in 32 bits with the base added; longer names can wrap.
u32 SndCategoryId(const wchar* name) {
    u32 sum = 0;
    u32 place = 1;
    for (const wchar* c = name; *c; ++c) {
        wchar lower = *c >= 'A' && *c <= 'Z' ? (wchar)(*c - 'A' + 'a') : *c;
        if (lower < 'a' || lower > 'z')
            continue;
        sum += LETTER_DIGITS[lower - 'a'] * place;
        place *= 23;
    }
    return 0x30000000u + sum;
}

// Never returns null: an unknown id gives the default category, which is created on first need.
SndCategory* SndCategoryFind(u32 id) {
    const auto it = s_categories.find(id);
    if (it != s_categories.end())
        return it->second;
    return FindOrMake(SndCategoryId(DEFAULT_NAME));
}

void SndCategoryUpdateLimits(float loadScale) {
    const bool anySolo = AnySolo();
    for (SndCategory* category : s_order)
        ComputeLimit(category, loadScale, anySolo, false);
}

// Pointers obtained from SndCategoryFind are dangling after this.
void SndCategoryDeleteAll() {
    for (SndCategory* category : s_order)
        delete category;
    s_order.clear();
    s_categories.clear();
}

// Without a readable file, existing categories stay and later ones get the built-in defaults.
void SndLoadCategories(const wchar* fileName) {
    if (!fileName || !*fileName) {
        s_mode = Mode::Defaults;
        return;
    }
    HProfile profile = ProfileCreate();
    if (!ProfileAddFile(profile, fileName)) {
        HandleClose(profile);
        LogUnreadable(fileName);
        s_mode = Mode::Defaults;
        return;
    }
    // Set before any section is read, because Make looks at the mode when LoadSection creates a
    // category.
    s_mode = Mode::FileRead;
    std::vector<SndCategory*> loaded;
    HProfSectionEnum sections = ProfileSectionEnumCreate(profile);
    while (const wchar* section = ProfileSectionEnumNext(sections)) {
        LoadSection(profile, section);
        // Repeats the length test of LoadSection, since a refused section has no category of its
        // own and the lookup could return the default one.
        if (StrLen(section) <= SND_CATEGORY_NAME_CHARS)
            loaded.push_back(SndCategoryFind(SndCategoryId(section)));
    }
    HandleClose(sections);
    HandleClose(profile);
    // Limits wait until all sections are read, as a solo in the last one affects the first. They
    // are applied at once, without the tolerance of one voice.
    const bool anySolo = AnySolo();
    for (SndCategory* category : loaded)
        ComputeLimit(category, SndGetLoadScale(), anySolo, true);
}
