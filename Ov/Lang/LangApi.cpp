// The language list: ids, names, and which languages serve which use.
#include <iterator>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsSys.h"
#include "LangInt.h"
#include "Ov/Lang/Lang.h"

namespace {

struct Language {
    u32 id;
    u32 labelTextId;
    u32 secondLabelTextId;
};
// In id order, which is also the enumeration order after the system's language.
constexpr Language s_languages[] = {
    {0, 2563, 57796},   {1, 2564, 57797},   {2, 2565, 57798},   {3, 2566, 57799},
    {4, 2567, 57800},   {5, 2568, 57801},   {6, 2569, 57802},   {7, 2570, 57803},
    {8, 57795, 57804},  {9, 44179, 57805},  {10, 58781, 58782}, {17, 2572, 57806},
};
// Build fills ids to exactly LANG_COUNT entries from this table, so a row added or removed without
// changing the count must not compile.
static_assert(std::size(s_languages) == LANG_COUNT);

struct EnumOrder {
    u32 systemLanguage;
    u32 ids[LANG_COUNT];
};

// Only English, Korean, French, German, Italian and Spanish count as the
// system's language; any other system is an English one.
u32 SystemLanguage() {
    const u32 language = OsGetDefaultLanguage();
    return language <= OS_LANGUAGE_SPANISH ? language : OS_LANGUAGE_DEFAULT;
}

// Puts the system's language first, then the rest in table order: system language 2 gives 2, 0, 1,
// 3 and so on up to 17. The system's language must have a row in the table, or nothing is skipped
// and the loop writes one entry past ids.
void Build(EnumOrder* order) {
    order->systemLanguage = SystemLanguage();
    u32 count = 0;
    order->ids[count++] = order->systemLanguage;
    for (const Language& language : s_languages) {
        if (language.id != order->systemLanguage)
            order->ids[count++] = language.id;
    }
}

// Built on the first call and returned by mutable reference, so that LangRebuildEnumOrder can
// refill the same object in place.
EnumOrder& Order() {
    static EnumOrder s_langEnumLUT = [] {
        EnumOrder order{};
        Build(&order);
        return order;
    }();
    return s_langEnumLUT;
}

// Searches by id because ids are not row numbers: 17 sits in row 11. Ids without a row, such as 11
// to 16, give null.
const Language* Find(u32 id) {
    for (const Language& language : s_languages) {
        if (language.id == id)
            return &language;
    }
    return nullptr;
}

}  // namespace

void LangRebuildEnumOrder() {
    Build(&Order());
}

u32 LangGetCount() {
    return LANG_COUNT;
}

u32 LangEnum(u32 index) {
    ASSERTMSG(index < LANG_COUNT, "index < arrsize(s_langEnumLUT)");
    return Order().ids[index];
}

u32 LangGetLabelTextId(u32 language) {
    const Language* found = Find(language);
    return found ? found->labelTextId : LANG_NO_NAME_TEXT_ID;
}

u32 LangGetSecondLabelTextId(u32 language) {
    const Language* found = Find(language);
    return found ? found->secondLabelTextId : LANG_NO_NAME_TEXT_ID;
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
    // Taken from the stored order, not asked of the system again: language 9 with a stored system
    // language of 3 gives 3.
    const u32 system = Order().systemLanguage;
    return LangIsValidAlternate(system) ? system : 0;
}
