#include "Fakes/FakeLang.h"

FakeLang& FakeLangGet() {
    static FakeLang s_fake;
    return s_fake;
}

u32 LangGetIdAt(u32 slot) {
    const FakeLang& fake = FakeLangGet();
    return slot < fake.slots.size() ? fake.slots[slot] : 0;
}

u32 LangGetNameTextId(u32 language) {
    return FakeLangGet().nameBase + language;
}

bool LangIsValidPrimary(u32 language) {
    return language != 7;
}

bool LangIsValidAlternate(u32 language) {
    return language <= 5 || language == 7;
}
