// The default binding of every OS key: a key action, the key itself where it
// keeps its own meaning, or 116 where it has no default.
#include "Ov/Const/Const.h"

namespace {

constexpr u32 NO_DEFAULT = 116;

struct KeyAction {
    u32 key;
    u32 action;
};

// Keys may share an action, as 13 and 22 share 149, so an action doesn't lead back to a single
// key.
constexpr KeyAction KEY_ACTIONS[] = {
    {0, 137},  {1, 148},  {2, 208},  {3, 160},  {4, 147},  {9, 175},  {10, 158}, {13, 149}, {14, 195}, {15, 192},
    {16, 174}, {17, 161}, {18, 190}, {20, 136}, {21, 128}, {22, 149}, {28, 172}, {29, 162}, {30, 163}, {31, 173},
    {32, 129}, {33, 130}, {34, 131}, {35, 132}, {36, 178}, {37, 179}, {38, 180}, {39, 181}, {40, 184}, {41, 228},
    {42, 141}, {43, 135}, {49, 164}, {50, 165}, {51, 166}, {52, 167}, {53, 168}, {54, 169}, {55, 170}, {56, 171},
    {65, 162}, {66, 194}, {67, 147}, {68, 163}, {69, 146}, {70, 160}, {71, 186}, {72, 138}, {73, 139}, {74, 218},
    {75, 143}, {76, 142}, {77, 140}, {78, 185}, {79, 189}, {80, 191}, {81, 145}, {82, 183}, {83, 172}, {84, 159},
    {85, 182}, {86, 188}, {87, 173}, {88, 177}, {89, 253}, {90, 144}, {105, 136}, {113, 187}, {115, 187},
};

constexpr u32 NO_DEFAULT_KEYS[] = {44, 45, 46, 47, 58, 59, 60, 61, 62, 63, 64, 107, 108, 109, 112, 114};

struct DefaultBindings {
    u32 codes[CONST_KEY_BINDINGS];
    // Every key starts as its own code and the lists then overwrite their entries, so the first
    // loop must stay first. Key 5 is in neither list and keeps 5, key 44 becomes 116 and key 0
    // becomes 137.
    constexpr DefaultBindings() : codes() {
        for (u32 key = 0; key < CONST_KEY_BINDINGS; ++key)
            codes[key] = key;
        // No key stands in both lists; one that did would end with its action, since KEY_ACTIONS
        // is applied last.
        for (u32 key : NO_DEFAULT_KEYS)
            codes[key] = NO_DEFAULT;
        for (const KeyAction& bound : KEY_ACTIONS)
            codes[bound.key] = bound.action;
    }
};

constexpr DefaultBindings s_defaults;

}  // namespace

const u32* ConstKeyGetDefaultBindings() {
    return s_defaults.codes;
}
