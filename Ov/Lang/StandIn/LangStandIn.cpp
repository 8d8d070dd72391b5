// Stand-in for the language list until it is built: the languages in id
// order, without the system's language first.
#include "Ov/Lang/Lang.h"

#include "Base/Os/OsErr.h"

namespace {

struct Language {
    u32 id;
    u32 nameTextId;
};
constexpr Language LANGUAGES[LANG_SLOTS] = {
    {0, 2563}, {1, 2564}, {2, 2565}, {3, 2566},  {4, 2567},   {5, 2568},
    {6, 2569}, {7, 2570}, {8, 57795}, {9, 44179}, {10, 58781}, {17, 2572},
};

}  // namespace

u32 LangGetIdAt(u32 slot) {
    ASSERTMSG(slot < LANG_SLOTS, "index < arrsize(s_langEnumLUT)");
    return LANGUAGES[slot].id;
}

u32 LangGetNameTextId(u32 language) {
    for (const Language& entry : LANGUAGES)
        if (entry.id == language)
            return entry.nameTextId;
    return LANG_NO_NAME_TEXT_ID;
}

bool LangIsValidPrimary(u32 language) {
    return language != 7;
}

bool LangIsValidAlternate(u32 language) {
    return language <= 5 || language == 7;
}
