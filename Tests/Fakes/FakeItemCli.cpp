/*
 * Answers item queries from script maps and structs, each reached through an accessor that returns
 * a reference to a function-local static: a test writes an entry and the next query reads it.
 * Requests such as moves, bag removal and colours leave that script as it is and only add a text
 * line to FakeCalls, in call order. Nothing here empties the scripts, so entries carry over to the
 * next test unless it clears them.
 */
#include "Fakes/FakeItemCli.h"

#include "Fakes/FakeCalls.h"

#include <string>

#include "Engine/Text/Text.h"
#include "Ov/Item/ItemMsgTable.h"

namespace {
// The text id with which ItemCliFormatGold passes finished words through TextFormat as a string
// parameter.
constexpr TextId TEXT_LITERAL = 8;
}  // namespace

std::map<u32, ItemData>& FakeItemCliItems() {
    static std::map<u32, ItemData> s_items;
    return s_items;
}

bool ItemCliValidate(u32 itemId) {
    // An item is valid exactly when it has item data; an entry in the quantity or text maps alone
    // is not enough.
    return FakeItemCliItems().count(itemId) != 0;
}

std::map<u32, std::u16string>& FakeItemCliDescriptions() {
    static std::map<u32, std::u16string> s_texts;
    return s_texts;
}

// Separate from the descriptions, so an item can have one text without the other.
std::map<u32, std::u16string>& FakeItemCliInfoTexts() {
    static std::map<u32, std::u16string> s_texts;
    return s_texts;
}

const wchar* ItemCliGetDescription(u32 itemId, u32, u32) {
    const auto found = FakeItemCliDescriptions().find(itemId);
    // The pointer leads into the map's own string, so it lasts only until that entry is changed or
    // erased.
    return found == FakeItemCliDescriptions().end() ? nullptr : found->second.c_str();
}

const wchar* ItemCliGetInfoText(u32 itemId, u32, u32) {
    const auto found = FakeItemCliInfoTexts().find(itemId);
    return found == FakeItemCliInfoTexts().end() ? nullptr : found->second.c_str();
}

const ItemData* ItemCliGetData(u32 itemId) {
    const auto found = FakeItemCliItems().find(itemId);
    // Adding other items leaves this pointer valid, as std::map does not move its entries; erasing
    // the item does not.
    return found == FakeItemCliItems().end() ? nullptr : &found->second;
}

std::map<u32, u32>& FakeItemCliQuantities() {
    static std::map<u32, u32> s_quantities;
    return s_quantities;
}

u32 ItemCliGetQuantity(u32 itemId) {
    const auto found = FakeItemCliQuantities().find(itemId);
    return found == FakeItemCliQuantities().end() ? 0 : found->second;
}

FakeItemCliInventory& FakeItemCliInventoryGet() {
    static FakeItemCliInventory s_inventory;
    return s_inventory;
}

u32 ItemCliGetInventoryAgent() {
    return FakeItemCliInventoryGet().owner;
}

u32 ItemCliGetEquipped(u32 owner, u32 slot, u32* visibility) {
    // Cleared before the owner is checked, so the caller reads 0 whether or not something is
    // equipped.
    if (visibility)
        *visibility = 0;
    const FakeItemCliInventory& inventory = FakeItemCliInventoryGet();
    // Only the scripted owner has equipment; another agent gets 0 even for a filled slot.
    if (owner != inventory.owner)
        return 0;
    const auto found = inventory.equipped.find(slot);
    return found == inventory.equipped.end() ? 0 : found->second;
}

FakeItemCliDescribe& FakeItemCliDescribeGet() {
    static FakeItemCliDescribe s_describe;
    return s_describe;
}

u32 ItemCliPvpUnlockDescribe(u32 unlockIndex, u32 flags, u32 valueCount, const u32* values, const wchar** text,
                             u32* value) {
    FakeItemCliDescribe& describe = FakeItemCliDescribeGet();
    // Recorded before the answer is picked, so scripted and generated answers both leave a call.
    // The values are copied, since the caller's array may not outlive the call.
    describe.calls.push_back({unlockIndex, flags, std::vector<u32>(values, values + valueCount)});
    // An empty scripted text selects the generated one below, and the scripted value is then
    // ignored; the scripted result counts either way.
    if (!describe.text.empty()) {
        *text = describe.text.c_str();
        *value = describe.value;
        return describe.result;
    }
    // Outlives the return because the caller gets a bare pointer; the next generated text on the
    // same thread overwrites it.
    thread_local std::u16string s_text;
    std::string narrow = "PvP unlock " + std::to_string(unlockIndex);
    // Unlock 5 with values 7 and 9 gives "PvP unlock 5: 7, 9" and value 7; with no values it gives
    // "PvP unlock 5" and 0.
    for (u32 i = 0; i < valueCount; ++i)
        narrow += (i ? ", " : ": ") + std::to_string(values[i]);
    s_text.assign(narrow.begin(), narrow.end());
    *text = s_text.c_str();
    *value = valueCount ? values[0] : 0;
    return describe.result;
}

std::map<u32, u32>& FakeItemCliEquipSlots() {
    static std::map<u32, u32> s_slots;
    return s_slots;
}

u32 ItemCliGetEquipSlot(u32 itemId) {
    const auto found = FakeItemCliEquipSlots().find(itemId);
    // Unlike the lookups that fall back to 0, an unlisted item answers the explicit no-slot
    // constant.
    return found == FakeItemCliEquipSlots().end() ? ITEM_EQUIP_SLOT_NONE : found->second;
}

void ItemCliRequestEquipColor(u32 equipSlot, u32 color) {
    FakeCalls().push_back("item slot colour " + std::to_string(equipSlot) + " " + std::to_string(color));
}

// Only logs: the scripted items, quantities and inventory stay filled.
void ItemCliReset() {
    FakeCalls().push_back("ItemCliReset");
}

void ItemCliEnableFileTracking(u32 serverNumber) {
    FakeCalls().push_back("ItemCliEnableFileTracking " + std::to_string(serverNumber));
}

// The composites' start-up hands it over; the fake asks for no files.
void ItemCliSetCompositeManifestQuery(ItemCompositeManifestQuery) {}

// The tables register; the messages are logged and dropped.
constinit const std::array<MsgHandler, ITEM_MSG_RECV_SPAN> g_itemMsgHandlers =
    MsgHandlersNotHandled<ITEM_MSG_RECV_SPAN>();

void ItemCliRegister() {}

void ItemCliSetCompositeRefresh(ItemCliRefreshProc) {}

std::map<u32, u32>& FakeItemCliBundleVariants() {
    static std::map<u32, u32> s_variants;
    return s_variants;
}

std::map<u32, u32>& FakeItemCliWeaponVariants() {
    static std::map<u32, u32> s_variants;
    return s_variants;
}

u32 ItemCliGetBundleVariant(u32 itemId) {
    const auto found = FakeItemCliBundleVariants().find(itemId);
    return found == FakeItemCliBundleVariants().end() ? 0 : found->second;
}

u32 ItemCliGetWeaponVariant(u32 itemId) {
    const auto found = FakeItemCliWeaponVariants().find(itemId);
    return found == FakeItemCliWeaponVariants().end() ? 0 : found->second;
}

FakeItemCliCommands& FakeItemCliCommandsGet() {
    static FakeItemCliCommands s_commands;
    return s_commands;
}

u32 ItemCliGetGold() {
    return FakeItemCliCommandsGet().gold;
}

u32 ItemCliGetStorageGold() {
    return FakeItemCliCommandsGet().storageGold;
}

const wchar* ItemCliFormatGold(u32 amount, u32) {
    // One buffer serves all calls, so a caller that needs two amounts must copy the first before
    // formatting the second.
    static std::u16string s_text;
    const std::string digits = std::to_string(amount) + " gold";
    // Digits and " gold" are ASCII, so widening character by character is exact: 250 becomes "250
    // gold".
    const std::u16string literal(digits.begin(), digits.end());
    s_text = TextFormat(TEXT_LITERAL, TEXT_PARAM_STR1, literal.c_str(), TEXT_PARAM_END);
    return s_text.c_str();
}

u32 ItemCliGetInventoryOwner(u32 itemId) {
    const auto found = FakeItemCliCommandsGet().owners.find(itemId);
    return found == FakeItemCliCommandsGet().owners.end() ? 0 : found->second;
}

u32 ItemCliGetBagId(i32 bagSlot) {
    // The cast turns a negative slot into a large key: a bag id for slot -1 has to be scripted
    // under 0xFFFFFFFF.
    const auto found = FakeItemCliCommandsGet().bagIds.find((u32)bagSlot);
    return found == FakeItemCliCommandsGet().bagIds.end() ? 0 : found->second;
}

u32 ItemCliRequestMove(u32 itemId, i32 bagSlot, u32 slot) {
    FakeCalls().push_back("ItemCliRequestMove " + std::to_string(itemId) + " " + std::to_string(bagSlot) + " " +
                          std::to_string(slot));
    // Reports success without moving anything; owners and bag ids stay as scripted. The log keeps
    // the slot's sign, as in "ItemCliRequestMove 7 -1 3".
    return 1;
}

u32 ItemCliRequestMoveQuantity(u32 itemId, u32 quantity, i32 bagSlot, u32 slot) {
    FakeCalls().push_back("ItemCliRequestMoveQuantity " + std::to_string(itemId) + " " + std::to_string(quantity) +
                          " " + std::to_string(bagSlot) + " " + std::to_string(slot));
    return 1;
}

void ItemCliRequestUnequipBag(u32 bagItemId, u32 bagSlot, u32 slot) {
    FakeCalls().push_back("ItemCliRequestUnequipBag " + std::to_string(bagItemId) + " " + std::to_string(bagSlot) +
                          " " + std::to_string(slot));
}

// Both outputs are written unconditionally, so they must not be null. An item without an entry
// gets bag index 21 and count 0.
void ItemCliGetContainerBag(u32 itemId, u32* bagIndex, u32* itemCount) {
    const auto& containers = FakeItemCliCommandsGet().containers;
    const auto found = containers.find(itemId);
    *bagIndex = found == containers.end() ? 21 : found->second.first;
    *itemCount = found == containers.end() ? 0 : found->second.second;
}

u32 ItemCliGetKindCode(u32 itemId) {
    const auto found = FakeItemCliCommandsGet().kindCodes.find(itemId);
    // The fallback is 1498 rather than 0, so a test that needs another code must list the item.
    return found == FakeItemCliCommandsGet().kindCodes.end() ? 1498 : found->second;
}

u32 ItemCliGetUseKind(u32 itemId) {
    const auto found = FakeItemCliCommandsGet().useKinds.find(itemId);
    return found == FakeItemCliCommandsGet().useKinds.end() ? 0 : found->second;
}

void ItemCliSendSignal78() {
    FakeCalls().push_back("ItemCliSendSignal78");
}

void ItemCliSendSignal79() {
    FakeCalls().push_back("ItemCliSendSignal79");
}

void ItemCliSendSignal7A() {
    FakeCalls().push_back("ItemCliSendSignal7A");
}
