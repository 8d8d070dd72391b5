// What the heroes tell the player in the chat log at a map's start, and a
// hero as it joins: unspent attribute points and, where they will fight, an
// empty skill bar or no weapon in hand, each naming the key that mends it.
#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Text/Text.h"
#include "Ov/Char/Char.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

namespace {

constexpr u32 CHANNEL_NOTICE = 10;
constexpr u32 CHANNEL_HERO = 11;

constexpr TextId TEXT_HERO_LINE = 1643;  // "%str1%: %str2%"
constexpr TextId TEXT_NO_NAME = 3;
constexpr TextId TEXT_UNSPENT_POINTS = 56362;
constexpr TextId TEXT_NO_SKILLS = 56560;
constexpr TextId TEXT_NO_WEAPON = 56561;
// The guide hero's own line where it is bound to the party.
constexpr TextId TEXT_GUIDE_STAYS = 82876;
constexpr TextId TEXT_GUIDE_NAME = 82779;
constexpr u32 HERO_GUIDE = 16;
constexpr u32 MAP_FLAG_GUIDE_BOUND = 0x40000;

// Fewer points than this, or no more than half the second value, are not
// worth a word.
constexpr i32 UNSPENT_POINTS_MIN = 10;
constexpr u32 EQUIP_SLOT_MAIN_HAND = 0;

// The name of the first key bound to the action, else the action's own.
CodedString KeyName(u32 action) {
    const CodedString bound = GmViewBoundKeyName(action);
    return bound ? bound : ConstKeyGetName(action);
}

// The name the server gave the hero, else its agent's.
CodedString HeroName(const HeroActive& hero) {
    const wchar* name = CharCliHeroGetOwnName(hero.hero);
    if (!name)
        name = CharCliAgentGetName(hero.agent);
    return name && *name ? TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, name, TEXT_PARAM_END)
                         : TextFromId(TEXT_NO_NAME);
}

void Say(const HeroActive& hero, CodedString line) {
    CommCliDisplayCodedText(CHANNEL_HERO, TextFormat(TEXT_HERO_LINE, TEXT_PARAM_CODED1, HeroName(hero),
                                                     TEXT_PARAM_CODED2, line, TEXT_PARAM_END));
}

void SayGuideStays(const HeroActive& hero) {
    if (hero.hero == HERO_GUIDE && (MissionCliGetMapFlags() & MAP_FLAG_GUIDE_BOUND))
        CommCliDisplayCodedText(CHANNEL_NOTICE, TextFormat(TEXT_GUIDE_STAYS, TEXT_PARAM_CODED1,
                                                           TextFromId(TEXT_GUIDE_NAME), TEXT_PARAM_END));
}

bool SkillBarIsEmpty(u32 agent) {
    for (u32 hotKey = 0; hotKey < GM_VIEW_HOT_KEYS; ++hotKey) {
        u32 skill = 0, copy = 0;
        CharCliSkillBarGetHotKey(agent, hotKey, &skill, &copy);
        if (skill)
            return false;
    }
    return true;
}

void OnHeroActivated(FrameId view, u32, const void* msg, void*) {
    const HeroActive* hero = (const HeroActive*)msg;
    if (!hero) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a hero joined without its record: dropped");
        return;
    }
    GmViewHeroAttributeWarning(view, *hero);
    SayGuideStays(*hero);
}

const GmViewUiMsgRow HERO_ROWS[] = {
    {UI_MSG_HERO_ACTIVATED, OnHeroActivated},
};

}  // namespace

std::span<const GmViewUiMsgRow> GmViewUiMsgHeroRows() {
    return HERO_ROWS;
}

void GmViewHeroAttributeWarning(FrameId, const HeroActive& hero) {
    // Until the server has sent the hero's attributes there is nothing to spend.
    if (!CharCliAttribHasState(hero.agent))
        return;
    const i32 unspent = CharCliAttribGetAgentValue(hero.agent);
    if (unspent < UNSPENT_POINTS_MIN || (u32)unspent <= CharCliAttribGetExtra(hero.agent) >> 1)
        return;
    Say(hero, TextFormat(TEXT_UNSPENT_POINTS, TEXT_PARAM_NUM1, (u32)unspent, TEXT_PARAM_CODED1,
                         KeyName(GM_KEY_DECK_BUILDER), TEXT_PARAM_END));
}

void GmViewHeroWarnings(FrameId view) {
    u32 iterator = 0;
    while (const HeroActive* hero = CharCliHeroEnum(&iterator)) {
        GmViewHeroAttributeWarning(view, *hero);
        if (!GmViewIsExplorable())
            continue;
        if (SkillBarIsEmpty(hero->agent))
            Say(*hero, TextFormat(TEXT_NO_SKILLS, TEXT_PARAM_CODED1, KeyName(GM_KEY_DECK_BUILDER), TEXT_PARAM_END));
        if (!ItemCliGetEquipped(hero->inventoryId, EQUIP_SLOT_MAIN_HAND, nullptr))
            Say(*hero, TextFormat(TEXT_NO_WEAPON, TEXT_PARAM_CODED1, KeyName(GM_KEY_INVENTORY), TEXT_PARAM_END));
        SayGuideStays(*hero);
    }
}
