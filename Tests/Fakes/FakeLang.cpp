/*
 * Answers every language query from one static script, which the accessor builds on first use,
 * except validity, which is fixed.
 */
#include "Fakes/FakeLang.h"

FakeLang& FakeLangGet() {
    static FakeLang s_fake;
    return s_fake;
}

u32 LangGetCount() {
    return (u32)FakeLangGet().slots.size();
}

u32 LangEnum(u32 index) {
    const FakeLang& fake = FakeLangGet();
    return index < fake.slots.size() ? fake.slots[index] : 0;
}

u32 LangGetLabelTextId(u32 language) {
    return FakeLangGet().nameBase + language;
}

u32 LangGetSecondLabelTextId(u32 language) {
    return FakeLangGet().secondNameBase + language;
}

bool LangIsValidPrimary(u32 language) {
    return language != 7;
}

bool LangIsValidAlternate(u32 language) {
    return language <= 5 || language == 7;
}

u32 LangMakeValidAlternate(u32 language) {
    if (LangIsValidAlternate(language))
        return language;
    const FakeLang& fake = FakeLangGet();
    // With slots {7, 2}, language 9 gives 7; with {6, 2} or no slots it gives 0.
    return !fake.slots.empty() && LangIsValidAlternate(fake.slots[0]) ? fake.slots[0] : 0;
}
