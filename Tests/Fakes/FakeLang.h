// Scriptable fake of the language list (Ov/Lang/Lang.h): the slots' ids and
// the languages' names are the script's; validity is the list's own rule, and
// the first slot stands for the system's language.
#pragma once

#include <vector>

#include "Ov/Lang/Lang.h"

struct FakeLang {
    std::vector<u32> slots = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17};
    // A language's name text id: nameBase + the language.
    u32 nameBase = 2563;
    // A language's second name: secondNameBase + the language.
    u32 secondNameBase = 57796;
};
// The script every call reads; reset it with FakeLangGet() = {}.
FakeLang& FakeLangGet();
