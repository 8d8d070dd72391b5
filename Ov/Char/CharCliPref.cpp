// The preferences the game server hands to the character client.
#include <cstdint>

#include "CharCliContext.h"
#include "CharCliPlayer.h"

#include "Engine/Frame/FrameMsg.h"
#include "Ov/Pref/Pref.h"

namespace {

constexpr u32 SEALED_DECK_COUNT = 20;
constexpr u32 SEALED_DECK_FLAGS = 5;

}  // namespace

// An empty blob is the server keeping none for the character.
void CharCliOnPrefData(u32 count, const u8* bytes) {
    PrefLoadCharacter(count, count ? bytes : nullptr);
}

// A sealed deck: its seed and size, and every deck option switched on.
void CharCliOnDeckMode(u32 agent, u32 value) {
    PrefSetValue(PREF_VALUE_SEALED_SEED, value);
    PrefSetValue(PREF_VALUE_SEALED_COUNT, SEALED_DECK_COUNT);
    for (u32 i = 0; i < SEALED_DECK_FLAGS; ++i)
        PrefSetFlag(PREF_FLAG_SEALED_C0 + i, 1);
    FrameBroadcastMessage(UI_MSG_CHAR_DECK_MODE, (const void*)(uintptr_t)value, nullptr);
    const u32 msg[1] = {agent};
    FrameBroadcastMessage(UI_MSG_SKILL_BAR, msg, nullptr);
}
