// Moving and equipping items and mapping between agents and inventories,
// shared by the item windows. Ids and quantities come from the server, so a
// request that no longer fits the items is dropped with a log line.
#include "Base/Rtl/RtlLog.h"
#include "Ov/Char/Char.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Ui/Game/Controls/GmContext.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/UiServices.h"

namespace {
// Its own names: the module is built in batches of sources.
namespace gmitemhelpers {

// Bits 0 and 1 are the weapon slots, and the rest of GM_ITEM_EQUIP_MASK_ALL is armor, so a mask
// with bits of both kinds passes both tests below.
constexpr u32 WEAPON_BITS = 0x3;
constexpr u32 ARMOR_BITS = GM_ITEM_EQUIP_MASK_ALL & ~WEAPON_BITS;

// A mask of 0 is valid here and then fails both the armor and the weapon test. One unknown bit
// invalidates the whole mask, even when its other bits are known.
bool MaskIsValid(u32 equipMask) {
    if (equipMask == (equipMask & GM_ITEM_EQUIP_MASK_ALL))
        return true;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Item: equip mask 0x%X has unknown slots", equipMask);
    return false;
}

// Returns nothing, so a void caller can log and leave in one return statement.
void Refuse(const char* what, u32 item) {
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Item move: %s (item %u) dropped", what, item);
}

bool IsHero(u32 agent) {
    return agent && CharCliHeroFindByAgent(agent) != nullptr;
}

}  // namespace gmitemhelpers
}  // namespace

bool GmItemEquipMaskIsArmor(u32 equipMask) {
    return gmitemhelpers::MaskIsValid(equipMask) && (equipMask & gmitemhelpers::ARMOR_BITS) != 0;
}

bool GmItemEquipMaskIsWeapon(u32 equipMask) {
    return gmitemhelpers::MaskIsValid(equipMask) && (equipMask & gmitemhelpers::WEAPON_BITS) != 0;
}

// The reverse of GmItemGetAgentInventory. The character's own inventory is compared first, then
// those of the heroes; 0 means no match, and callers must check for it.
u32 GmItemGetInventoryAgent(u32 inventory) {
    if (!inventory)
        return 0;
    if (inventory == ItemCliGetInventoryAgent())
        return CharCliAgentGetControlled();
    u32 iterator = 0;
    while (const HeroActive* hero = CharCliHeroEnum(&iterator)) {
        if (!hero->agent)
            break;
        if (hero->inventoryId == inventory)
            return hero->agent;
    }
    return 0;
}

u32 GmItemGetAgentInventory(u32 agent) {
    if (!agent)
        return 0;
    if (agent == CharCliAgentGetControlled())
        return ItemCliGetInventoryAgent();
    const HeroActive* hero = CharCliHeroFindByAgent(agent);
    return hero ? hero->inventoryId : 0;
}

// Only the controlled character and the player's heroes can be dressed. The character's message
// carries just the item, a hero's also names the agent.
void GmItemEquip(u32 item, u32 agent) {
    if (!item || !agent)
        return;
    const bool own = agent == CharCliAgentGetControlled();
    if (!own && !gmitemhelpers::IsHero(agent)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Item equip: agent %u is neither the character nor a hero",
                         agent);
        return;
    }
    // The sound follows the checks, so a dropped request stays silent. It plays as the request
    // goes out, without waiting for an answer.
    UiPlaySound(GM_ITEM_SOUND_EQUIP, false);
    if (own)
        CharCliSendMsg48(item);
    else
        CharCliSendMsg49(agent, item);
}

void GmItemUnequip(u32 agent, u32 equipSlot, u32 bag, u32 slot) {
    // ITEM_EQUIP_SLOT_NONE is refused along with anything above it, so an item that is not worn
    // cannot get through.
    if (bag >= ITEM_BAG_SLOTS || equipSlot >= ITEM_EQUIP_SLOT_NONE) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Item unequip: slot %u into bag %u dropped", equipSlot, bag);
        return;
    }
    // The test for a non-zero agent keeps 0 from counting as the character should the controlled
    // agent be 0 too.
    const bool own = agent && agent == CharCliAgentGetControlled();
    if (!own && !gmitemhelpers::IsHero(agent)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Item unequip: agent %u is neither the character nor a hero",
                         agent);
        return;
    }
    UiPlaySound(GM_ITEM_SOUND_UNEQUIP, false);
    // Callers pass the bag's index, while the messages want its id. The range check above must
    // come before this lookup.
    const u32 bagId = ItemCliGetBagId((i32)bag);
    if (own)
        CharCliSendMsg79(equipSlot, bagId, slot);
    else
        CharCliSendMsg80(agent, equipSlot, bagId, slot);
}

// Picks one of four requests: take off a bag, move a whole stack, move part of one, or unequip a
// worn item into the target slot.
void GmItemMove(u32 item, u32 quantity, u32 bag, u32 slot) {
    if (!item || !quantity || !ItemCliValidate(item))
        return gmitemhelpers::Refuse("an unknown item or no quantity", item);
    if (bag >= ITEM_BAG_SLOTS)
        return gmitemhelpers::Refuse("no such bag", item);
    // ITEM_BAG_SLOTS is one past the last bag index and stands for "this item forms no bag", so it
    // must be set before the call.
    u32 formedBag = ITEM_BAG_SLOTS, bagItems = 0;
    ItemCliGetContainerBag(item, &formedBag, &bagItems);
    // A bag that holds items serves as a bag: it stays where it is.
    if (formedBag != ITEM_BAG_SLOTS && bagItems)
        return gmitemhelpers::Refuse("a bag in use", item);
    const u32 equipSlot = ItemCliGetEquipSlot(item);
    const u32 total = ItemCliGetQuantity(item);
    if (equipSlot == ITEM_EQUIP_SLOT_NONE) {
        if (formedBag != ITEM_BAG_SLOTS)
            ItemCliRequestUnequipBag(item, bag, slot);
        else if (quantity == total)
            ItemCliRequestMove(item, (i32)bag, slot);
        else
            ItemCliRequestMoveQuantity(item, quantity, (i32)bag, slot);
        return;
    }
    // A worn item comes off whole or not at all, because GmItemUnequip takes no quantity.
    if (quantity != total)
        return gmitemhelpers::Refuse("part of an equipped stack", item);
    const u32 inventory = ItemCliGetInventoryOwner(item);
    const u32 agent = GmItemGetInventoryAgent(inventory);
    if (!inventory || !agent)
        return gmitemhelpers::Refuse("an owner that is not known", item);
    GmItemUnequip(agent, equipSlot, bag, slot);
}

// Reads leading digits and stops at the first other character: "12a3" gives 12, and null, empty or
// non-digit text gives 0. Values too large for 32 bits become 0xFFFFFFFF.
u32 GmGoldParseNumber(const wchar* text) {
    u64 value = 0;
    for (; text && *text >= u'0' && *text <= u'9'; ++text) {
        // The sum is 64 bits wide and checked after each digit, so it cannot wrap: 4294967296 is
        // caught as itself and not seen as 0.
        value = value * 10 + (u32)(*text - u'0');
        if (value > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
    }
    return (u32)value;
}
