// What every screen that shows a whole character needs: the shared pair of
// character lights, the rule that puts equipment on a character's composite,
// and the stance that suits the item in the hands.
#include "Base/Os/OsErr.h"
#include "Engine/Model/Model.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Ui/CharModel/UiCharModel.h"

namespace {

// One factor scales both intensity and ambient when the lights are made, so their balance is the
// same at either quality.
struct CharLight {
    u8 rgb[3];
    float intensity;
    u8 ambient[3];
    Vec3 direction;
};
// The key light from the upper front, the fill from below.
constexpr CharLight LIGHTS[2] = {
    {{0x86, 0xA4, 0xD1}, 0.347f, {0x70, 0x62, 0x62}, {0.219465f, -0.845841f, 0.484308f}},
    {{0xFF, 0xCD, 0x7D}, 0.323232f, {0, 0, 0}, {0, -1, 0}},
};
// Reduced textures come with halved lights.
constexpr float REDUCED_QUALITY_SCALE = 0.5f;

u32 s_charLightRefCount = 0;
HGrLightZone s_zone = nullptr;
HGrLight s_lights[2] = {};
u32 s_quality = 0;

// Stances to try by the type of the item in the hands, best first.
constexpr u32 STANCE_BYTES = 12;
// Unused itemTypes entries are 0, which StancesOf skips, so an item of type 0 gets the default
// list. Seven letters leave five zero bytes in the field.
struct StanceList {
    u8 itemTypes[4];
    char letters[STANCE_BYTES];
};
constexpr StanceList STANCES[] = {
    {{1, 2, 12, 27}, "wstuhcr"}, {{5}, "bswuhcr"},  {{6}, "phbuscr"},  {{15}, "hbwsucr"},
    {{22}, "rswcubh"},           {{24}, "stuhbcr"}, {{26}, "crswuhb"}, {{28}, "tsrcubh"},
    {{32}, "dswtuhc"},           {{35}, "yhcwsur"}, {{36}, "atrswch"},
};
constexpr char DEFAULT_STANCES[STANCE_BYTES] = "usthbcr";
// For 'u' (117) UiCharStanceSequence adds 116, which gives 0x8985FC38, the default idle of
// UiChModel.
constexpr u32 SEQUENCE_STANCE_BASE = 0x8985FBC4;
constexpr u32 SEQUENCE_NO_STANCE = 0x33E46F23;
constexpr u32 PLAY_FLAGS_STANCE = 16;
constexpr u32 PLAY_FLAGS_STANCE_HOLD = 18;

const char* StancesOf(u32 itemId) {
    const ItemData* data = itemId ? ItemCliGetData(itemId) : nullptr;
    if (!data)
        return DEFAULT_STANCES;
    for (const StanceList& list : STANCES) {
        for (u8 type : list.itemTypes) {
            if (type && type == data->type)
                return list.letters;
        }
    }
    return DEFAULT_STANCES;
}

// An id that fails validation counts as 0, so its slot is emptied rather than given that item.
u32 Known(u32 itemId) {
    return itemId && ItemCliValidate(itemId) ? itemId : 0;
}

u32 ColorOf(const u32* colors, u32 slot) {
    return colors ? colors[slot] : 0;
}

}  // namespace

void UiCharLightsAcquire() {
    const u32 quality = ModelGetTextureQuality();
    // The first user makes the lights, and the quality at that moment fixes their strength until
    // the last one releases them: reduced quality turns 0.347 into 0.1735.
    if (s_charLightRefCount++)
        return;
    s_quality = quality;
    const float k = quality ? REDUCED_QUALITY_SCALE : 1.0f;
    s_zone = GrLightZoneCreate(GR_LIGHT_ZONE_EXCLUSIVE);
    for (u32 i = 0; i < arrsize(LIGHTS); ++i) {
        s_lights[i] = GrLightCreateInZone(s_zone, GR_LIGHT_DIRECTIONAL, LIGHTS[i].rgb, LIGHTS[i].intensity * k);
        GrLightSetAmbient(s_lights[i], LIGHTS[i].ambient, k);
        GrLightSetDirection(s_lights[i], &LIGHTS[i].direction, 0);
    }
}

void UiCharLightsRelease() {
    ASSERTMSG(s_charLightRefCount, "s_charLightRefCount");
    if (--s_charLightRefCount)
        return;
    for (HGrLight& light : s_lights) {
        HandleClose(light);
        light = nullptr;
    }
    HandleClose(s_zone);
    s_zone = nullptr;
}

void UiCharLightsApply(u32 count, const HGrModel* models) {
    ASSERTMSG(s_charLightRefCount, "s_charLightRefCount");
    ASSERTMSG(count && models, "count && models");
    GrModelSetLightZone(count, models, s_zone);
}

u32 UiCharLightsGetUsers() {
    return s_charLightRefCount;
}

u32 UiCharStanceSequence(u8 c) {
    if (c < 'a' || c > 'z')
        return SEQUENCE_NO_STANCE;
    // The comparisons shift the later letters down, so some share an id: 'j' and 'k' both add 106,
    // 'q' and 'v' 112, 'x' and 'z' 118, while 'w' adds 117.
    return SEQUENCE_STANCE_BASE + c - (c >= 'k') - (c >= 'v') - 4 * (c == 'v') - (c >= 'z') - (c == 'z');
}

void UiCharModelPlayStance(HModel model, u32 itemId, bool hold) {
    ASSERTMSG(model, "model");
    const u32 flags = hold ? PLAY_FLAGS_STANCE_HOLD : PLAY_FLAGS_STANCE;
    // The whole field is tried, its zero padding as the no-stance id.
    const char* letters = StancesOf(itemId);
    // Letters are tried in order and the first one the model has wins, with the first animation of
    // its range. If none matches, index 0 is played.
    for (u32 i = 0; i < STANCE_BYTES; ++i) {
        u32 count = 0, first = 0;
        ModelGetSequenceRange(model, UiCharStanceSequence((u8)letters[i]), &count, &first);
        if (count) {
            ModelPlaySequenceIndex(model, first, flags);
            return;
        }
    }
    ModelPlaySequenceIndex(model, 0, flags);
}

void UiCharModelApplyEquipment(HCompositePlayer composite, HModel model, const u32* items, const u32* colors,
                               u32 index, u32 flags) {
    ASSERT(items && index < UI_CHAR_EQUIP_SLOTS);
    // A hidden slot is cleared whatever items holds for it, before the item is looked up.
    if (((flags & UI_CHAR_EQUIP_HIDE_4) && index == 4) || ((flags & UI_CHAR_EQUIP_HIDE_7) && index == 7) ||
        ((flags & UI_CHAR_EQUIP_HIDE_8) && index == 8)) {
        CompositeSetSlotItem(composite, index, 0, 0);
        return;
    }
    const bool hold = (flags & UI_CHAR_EQUIP_HOLD) != 0;
    if (index != UI_CHAR_EQUIP_MAIN_HAND && index != UI_CHAR_EQUIP_OFF_HAND) {
        CompositeSetSlotItem(composite, index, Known(items[index]), ColorOf(colors, index));
        return;
    }
    // Both hands are read whichever one changed, as a two-handed main item decides what the off
    // hand may show; callers must fill both entries.
    const u32 mainHand = Known(items[UI_CHAR_EQUIP_MAIN_HAND]);
    const u32 offHand = Known(items[UI_CHAR_EQUIP_OFF_HAND]);
    const ItemData* mainData = mainHand ? ItemCliGetData(mainHand) : nullptr;
    if (mainData && (mainData->flags & ITEM_DATA_FLAG_TWO_HANDED)) {
        // The off hand is emptied even when it is the slot being set. Its entry in items is left
        // alone, so a later call with a one-handed main item puts it back.
        CompositeSetSlotItem(composite, UI_CHAR_EQUIP_OFF_HAND, 0, 0);
        CompositeSetSlotItem(composite, UI_CHAR_EQUIP_MAIN_HAND, mainHand, ColorOf(colors, UI_CHAR_EQUIP_MAIN_HAND));
        if (model)
            UiCharModelPlayStance(model, mainHand, hold);
        return;
    }
    CompositeSetSlotItem(composite, UI_CHAR_EQUIP_OFF_HAND, offHand, ColorOf(colors, UI_CHAR_EQUIP_OFF_HAND));
    CompositeSetSlotItem(composite, UI_CHAR_EQUIP_MAIN_HAND, mainHand, ColorOf(colors, UI_CHAR_EQUIP_MAIN_HAND));
    if (!model)
        return;
    // An empty hand passes 0 and gets the default stances. After an off-hand change with an item
    // in the main hand, the main hand's stance is requested last.
    UiCharModelPlayStance(model, index == UI_CHAR_EQUIP_MAIN_HAND ? mainHand : offHand, hold);
    if (index == UI_CHAR_EQUIP_OFF_HAND && mainHand)
        UiCharModelPlayStance(model, mainHand, hold);
}
