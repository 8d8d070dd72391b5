// The skill, effect and sealed-deck tables that OvConstData writes from
// Tools/ConstData/Skills.txt.
#pragma once

#include "Ov/Const/Const.h"

extern const SkillData s_skill[SKILLS];
extern const u32 s_energyTable[CONST_SKILL_ENERGIES];
extern const ConstEffect s_effect[CONST_EFFECTS];
extern const ConstAura s_aura[CONST_AURAS];
extern const ConstGlow s_glow[CONST_GLOWS];
extern const ConstNpcBang s_npcBang[CONST_NPC_BANGS];
extern const ConstFeat s_featData[CONST_FEATS];
extern const ConstStreakClass s_streakClass[CONST_STREAK_CLASSES];
extern const u32 s_skillPair[CONST_SKILL_PAIRS][2];

constexpr u32 CONST_DECK_DRAWS = 20;
constexpr u32 CONST_DECK_PROFESSIONS = 10;

struct ConstDeckPool {
    const u32* skills;
    u32 count;
};

// The deck data of one profession (row 0, no profession, is empty).
struct ConstDeck {
    u32 fixed[2];  // SKILL_NONE when unused
    ConstDeckPool main;
    ConstDeckPool extra1;
    ConstDeckPool extra2;
    ConstDeckPool secondary;
    u32 standardMain;  // includes the fixed skills
    u32 standardSecondary;
    u32 mainDraw;  // which of the seed's draws (1 to 20) seeds the main picks
    u32 secondaryDraw;
};
extern const ConstDeck s_deck[CHAR_PROFESSIONS];
// The professions of a deck of all professions, in building order.
extern const u32 s_deckOrder[CONST_DECK_PROFESSIONS];
extern const u32 s_deckCommon[2];

struct ConstMapRange {
    u32 first;
    u32 last;  // included
};
extern const ConstMapRange s_deckMaps[];
extern const u32 s_deckMapCount;
extern const ConstMapRange s_deckMaps2[];
extern const u32 s_deckMap2Count;

// Appends to out one skill of each non-empty extra pool and then up to count
// (less the extras taken) skills of pool, as the sub-seed's generator chooses.
void ConstSealedDeckPick(std::vector<u32>* out, ConstDeckPool pool, ConstDeckPool extra1, ConstDeckPool extra2,
                         u32 subSeed, u32 count);
