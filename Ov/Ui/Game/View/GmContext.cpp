// The in-game windows' shared context, and the small API they call.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlStr.h"
#include "Ov/Download/Download.h"
#include "Ov/Ui/Game/AutoTourn/GmAutoTourn.h"
#include "Ov/Ui/Game/Controls/GmContext.h"
#include "Ov/Ui/Game/Guild/GmGuild.h"
#include "Ov/Ui/Game/Observe/GmObserve.h"

namespace {

// The one context, null before GmContextCreate and after GmContextDestroy. GmContextGet asserts on
// null and does not create the context on demand.
GmContext* s_context;

constexpr float MAP_ZOOM_START = 1.0f;

// Puts the context in its start-of-map state. Creation and reset share it, so a field added to the
// context needs its start value here to begin each map afresh.
void Clear(GmContext* context) {
    context->playerDeckState = 0;
    for (u32& word : context->heroDeckState)
        word = 0;
    // The records' storage stays for the next map.
    context->heroCommanders.SetCount(0);
    for (u32& id : context->commanderHeroIds)
        id = 0;
    context->mapZoom = MAP_ZOOM_START;
    context->battleTournament = GM_CONTEXT_TOURNAMENT_NONE;
    // Both lists start with a single zero entry, not empty. The store is needed because element 0
    // may still hold a value from the previous map.
    for (TGrowArray<u16>* list : {&context->battleListA, &context->battleListB}) {
        list->SetCount(1);
        (*list)[0] = 0;
    }
    context->partySearchTab = 0;
}

// Item kind text ids: with flag 0x10000, else with flag 0x100000, else.
struct KindTexts {
    u32 type;
    u32 marked;
    u32 upgraded;
    u32 plain;
};
constexpr u32 ITEM_FLAG_KIND_ANY = 0x4000000;
constexpr u32 ITEM_FLAG_MARKED = 0x10000;
constexpr u32 ITEM_FLAG_UPGRADED = 0x100000;
constexpr u32 TEXT_ANY_KIND = 39906;
constexpr u32 KIND_TEXT_NOT_TESTED = 0;  // the type has no text for flag 0x10000 alone
// Searched from the top by type. For type 2, flag 0x10000 gives 8624, flag 0x100000 alone gives
// 8636, and neither gives GM_TEXT_NONE.
constexpr KindTexts KIND_TEXTS[] = {
    {0, 53717, 8629, 8629},    {4, 53717, 8629, 8629},    {7, 53717, 8629, 8629},
    {13, 53717, 8629, 8629},   {16, 53717, 8629, 8629},   {19, 53717, 8629, 8629},
    {2, 8624, 8636, GM_TEXT_NONE},   {5, 8625, 8637, GM_TEXT_NONE},   {15, 8626, 8638, GM_TEXT_NONE},
    {26, 8627, 8639, GM_TEXT_NONE},  {27, 8628, 8640, GM_TEXT_NONE},  {32, 21694, 21697, GM_TEXT_NONE},
    {35, 39535, 39539, GM_TEXT_NONE}, {36, 39536, 39540, GM_TEXT_NONE},
    {12, KIND_TEXT_NOT_TESTED, 39659, GM_TEXT_NONE}, {22, KIND_TEXT_NOT_TESTED, 39660, GM_TEXT_NONE},
    {24, KIND_TEXT_NOT_TESTED, 39661, GM_TEXT_NONE},
};

constexpr float TEXT_SECONDS_PER_CHAR = 0.075f;
constexpr float TEXT_SECONDS_BASE = 1.0f;

}  // namespace

void GmContextCreate() {
    ASSERTMSG(!s_context, "!s_context");
    GmContext* context = new GmContext;
    context->heroCommanders.SetAlloc(GM_CONTEXT_HEROES, 0);
    Clear(context);
    // Set before the three other contexts are created, so GmContextGet already works while they
    // start up.
    s_context = context;
    AtnContextCreate();
    GuildContextCreate();
    ObContextCreate();
}

void GmContextDestroy() {
    // Destroying twice, or without a create, does nothing.
    if (!s_context)
        return;
    AtnContextDestroy();
    GuildContextDestroy();
    ObContextDestroy();
    delete s_context;
    s_context = nullptr;
}

void GmContextReset() {
    AtnContextReset();
    GuildContextReset();
    ObContextReset();
    ASSERTMSG(s_context, "s_context");
    Clear(s_context);
}

GmContext* GmContextGet() {
    ASSERTMSG(s_context, "s_context");
    return s_context;
}

float GmApiGetTextDisplayTime(const wchar* text) {
    ASSERTMSG(text, "text");
    // A text of 40 characters stays for 40 * 0.075 + 1 = 4 seconds, and an empty one for 1 second.
    return (float)StrLen(text) * TEXT_SECONDS_PER_CHAR + TEXT_SECONDS_BASE;
}

u32 GmApiGetItemKindTextId(u32 itemType, u32 itemFlags) {
    // This flag wins over the type, even a type that has no row.
    if (itemFlags & ITEM_FLAG_KIND_ANY)
        return TEXT_ANY_KIND;
    for (const KindTexts& row : KIND_TEXTS) {
        if (row.type != itemType)
            continue;
        // Flag 0x10000 is tested first, so it wins when both are set. Type 12 skips this test:
        // with 0x110000 it gets 39659, with 0x10000 alone its plain value.
        if (row.marked != KIND_TEXT_NOT_TESTED && (itemFlags & ITEM_FLAG_MARKED))
            return row.marked;
        return (itemFlags & ITEM_FLAG_UPGRADED) ? row.upgraded : row.plain;
    }
    return GM_TEXT_NONE;
}

u32 GmApiIsMobileHudOff() {
    return AccountFeatureIsEnabled(CLIENT_FEATURE_MOBILE_HUD) ? 0 : 1;
}
