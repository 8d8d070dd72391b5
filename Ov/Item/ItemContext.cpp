// The item client's slot object and its item records: general data,
// details, the cached texts, price, quantity, and destroying.
#include "ItemContext.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Const/Const.h"

using namespace ItemClient;

namespace {

// Owns the item records, stored at their item id in a context that is made on first use. A record
// fills in two steps: general data creates or resets it, then details bring quantity, code words
// and base name, from which the texts are built. Later changes of quantity, price or customised
// text alter the record first and then go through ItemRefresh, which tells the agent view, the UI
// and this hook. Removal works the other way round: links to a record are cut before it is freed.
ItemCliRefreshProc s_compositeRefresh;
constexpr u32 BUILD_ALL = 255;

// Null becomes an empty string. The record keeps its own copy, so the caller's buffer may change
// afterwards.
std::u16string Copy(const wchar* text) {
    return text ? std::u16string(text) : std::u16string();
}

// The slot is not set yet, so a call of ItemCliGetContext from here would create a second context.
// The clear is harmless in this respect: its item and inventory loops find nothing in a new
// context.
void* Create() {
    auto* context = new ItemCliContext{};
    ItemNameInit(&context->nameBuilder);
    ItemCliAgentRegister();
    ItemCliContextClear(context);
    return context;
}

// Clearing comes before the delete because it also takes the file table's completion callback back
// from the downloader, which would otherwise call into freed memory.
void Destroy(void* object) {
    auto* context = static_cast<ItemCliContext*>(object);
    if (!context)
        return;
    ItemCliContextClear(context);
    delete context;
}

// Its details go: code, customised-for text and the cached texts.
void DropDetails(CItem* item) {
    item->code.clear();
    item->customizedFor.reset();
    item->description.reset();
    item->baseName.clear();
    item->nameText.clear();
    item->singularName.clear();
    item->internalFlags &= ~ITEM_FLAG_INTERNAL_DETAILS;
}

// Nothing may keep pointing at a record that goes: the bag it forms, a bag
// slot still holding it, the bundle and the equip sets.
void Forget(ItemCliContext* context, CItem* item) {
    for (auto& bag : context->bagArray)
        if (bag && bag->container == item)
            bag->container = nullptr;
    // The slot is tested before it is emptied, so that itemCount drops only for an item the bag
    // really holds.
    if (CBag* bag = item->holdingBag; bag && item->slot < bag->slots.size() && bag->slots[item->slot] == item) {
        bag->slots[item->slot] = nullptr;
        --bag->itemCount;
    }
    for (auto& [id, inventory] : context->inventoryTable) {
        if (inventory->bundle == item)
            inventory->bundle = nullptr;
        for (auto& pair : inventory->equipSets)
            for (CItem*& hand : pair)
                if (hand == item)
                    hand = nullptr;
    }
}

}  // namespace

void ItemCliSetCompositeRefresh(ItemCliRefreshProc refresh) {
    s_compositeRefresh = refresh;
}

void ItemCliRegister() {
    PropRegisterCreateProc(PROP_SLOT_ITEM, Create);
    PropRegisterDestroyProc(PROP_SLOT_ITEM, Destroy);
}

// Callers can use the result without a null check, as a missing context is made here.
ItemCliContext* ItemCliGetContext() {
    auto* context = static_cast<ItemCliContext*>(PropGet(PROP_SLOT_ITEM));
    if (!context) {
        // Made on first use, also on a thread whose slots started before the
        // client registered.
        context = static_cast<ItemCliContext*>(Create());
        PropSet(PROP_SLOT_ITEM, context);
    }
    return context;
}

// Goes from the outside in: inventories, then the bags left over, then the items. Each stage still
// finds the records it has to detach, and by the time items are destroyed no bag or inventory is
// left to search.
void ItemCliContextClear(ItemCliContext* context) {
    ++context->generation;
    // ItemInventoryDestroy erases its own entry, which is what ends this loop.
    while (!context->inventoryTable.empty())
        ItemInventoryDestroy(context->inventoryTable.begin()->second.get());
    context->ownInventory = nullptr;
    // Bags left in the store go with their records; their items are told.
    for (auto& bag : context->bagArray) {
        if (!bag)
            continue;
        // The item must still name this bag; one that has moved on keeps its new place.
        for (CItem* item : bag->slots)
            if (item && item->holdingBag == bag.get()) {
                item->holdingBag = nullptr;
                item->slot = 0;
                item->internalFlags &= ~ITEM_FLAG_INTERNAL_INVENTORY;
            }
        if (bag->container && bag->container->formedBag == bag.get())
            bag->container->formedBag = nullptr;
    }
    context->bagArray.clear();
    context->bagFree.clear();
    // ItemDestroy empties the entry but leaves the array's size alone, so the loop stays valid.
    for (auto& item : context->itemArray)
        if (item)
            ItemDestroy(item.get());
    context->assignments.Clear();
    context->files.Clear();
    context->markets.Clear();
}

void ItemCliReset() {
    ItemCliContextClear(ItemCliGetContext());
}

// The id is the array index. Ids past the end and gaps between known items both give null.
CItem* ItemFind(u32 itemId) {
    const ItemCliContext* context = ItemCliGetContext();
    return itemId < context->itemArray.size() ? context->itemArray[itemId].get() : nullptr;
}

CItem* ItemFindNamed(u32 itemId) {
    return itemId < ITEM_ITEM_ID_LIMIT ? ItemFind(itemId) : nullptr;
}

// The first match wins, and words behind the terminator do not count. The pointer leads into the
// code array and is invalid once the details are dropped or replaced.
const u32* CItem::FindCode(u32 modifier) const {
    for (const u32& word : code) {
        if (word == ITEM_CODE_TERMINATOR)
            break;
        if (ItemCodeModifier(word) == modifier)
            return &word;
    }
    return nullptr;
}

// The fallback marks an absent modifier; a word that is present with value 0 returns 0.
u32 CItem::CodeValue(u32 modifier, u32 fallback) const {
    const u32* word = FindCode(modifier);
    return word ? ItemCodeValue(*word) : fallback;
}

u32 CItem::CodeHigh(u32 modifier, u32 fallback) const {
    const u32* word = FindCode(modifier);
    return word ? ItemCodeHigh(*word) : fallback;
}

// A known id keeps its record, so pointers from bags, equip sets and the bundle stay good. Price
// and the inventory bit survive; the details go and must be applied again. Returns whether the
// item was known before.
bool ItemApplyGeneral(const ItemGeneralData& general) {
    ItemCliContext* context = ItemCliGetContext();
    ASSERTMSG(general.itemId < ITEM_ITEM_ID_LIMIT, "itemId < ITEM_ITEM_ID_LIMIT");
    CItem* item = ItemFind(general.itemId);
    const bool existed = item != nullptr;
    u32 price = 0;
    u8 inInventory = 0;
    if (item) {
        price = item->price;
        inInventory = item->internalFlags & ITEM_FLAG_INTERNAL_INVENTORY;
        ItemCliUnassign(item->itemId);
        DropDetails(item);
    } else {
        // The array grows to fit the id: for id 40 and 10 entries it gets 41, with 10 to 39 empty.
        if (context->itemArray.size() <= general.itemId)
            context->itemArray.resize(general.itemId + 1);
        context->itemArray[general.itemId] = std::make_unique<CItem>();
        item = context->itemArray[general.itemId].get();
        item->itemId = general.itemId;
    }
    item->data.type = u8(general.type);
    item->data.dyeVariant = u8(general.dyeVariant);
    item->data.dyeColor = u16(general.dyeColor);
    item->data.unitValue = general.unitValue;
    item->data.flags = general.flags;
    // The top bit is not part of the file id: 0x80000123 is stored as 0x123.
    item->data.fileId = general.wireFileId & 0x7FFFFFFF;
    item->quantity = 1;
    item->formula = ITEM_FORMULA_NONE;
    item->formulaMultiplier = 0;
    item->profession = ITEM_PROFESSION_NONE;
    item->price = price;
    item->internalFlags = inInventory;
    // The field is one higher than the formula, so that 0 can mean none: 1 gives formula 0.
    if (general.formulaField) {
        item->formula = u16(general.formulaField - 1);
        item->formulaMultiplier = u8(general.formulaMultiplier);
    }
    // An item outside the inventory starts with no place. One inside keeps its bag, slot and set
    // mask, because the bag and the sets still point at it.
    if (!inInventory) {
        item->holdingBag = nullptr;
        item->slot = 0;
        item->equipSetMask = 0;
    }
    if ((general.wireFileId & ITEM_FILE_ID_TRACK) && !(general.flags & ITEM_DATA_FLAG_COMPOSITE)) {
        const u32 fileId = general.wireFileId & ~ITEM_FILE_ID_TRACK;
        ItemCliFileTableAdd(general.itemId, 1, &fileId);
    }
    return existed;
}

// The code must come without a terminator, as one is added here. Quantity, code and base name are
// stored before the texts are built from them. Nothing is broadcast.
void ItemApplyDetails(CItem* item, u32 catalogId, u32 quantity, const wchar* baseName, u32 count, const u32* code) {
    ASSERTMSG(!count || code[count - 1] != ITEM_CODE_TERMINATOR,
              "!count || code[count - 1] != ITEM_CODE_TERMINATOR");
    item->catalogId = catalogId;
    item->quantity = u16(quantity);
    item->code.assign(code, code + count);
    item->code.push_back(ITEM_CODE_TERMINATOR);
    item->baseName = Copy(baseName);
    ItemRebuildTexts(item);
    item->internalFlags |= ITEM_FLAG_INTERNAL_DETAILS;
    if (item->data.type == ITEM_TYPE_BOOK) {
        if (const u32* word = item->FindCode(ITEM_MODIFIER_BOOK)) {
            // The value is a signed 18-bit number.
            const i32 book = i32(ItemCodeValue(*word) << 14) >> 14;
            // The shifts carry the sign: 0x3FFFF becomes -1 and is refused, while 5 stays 5.
            if (book >= 0 && book < i32(ITEM_BOOKS)) {
                // The pages' pictures, then the book's own, as one list.
                const ConstItemBook* record = ConstItemGetBook(u32(book));
                std::vector<u32> files;
                for (const ConstItemPage* page = record->pageStart; page < record->pageTerm; ++page)
                    if (page->fileId)
                        files.push_back(page->fileId);
                if (record->tocFileId)
                    files.push_back(record->tocFileId);
                if (!files.empty())
                    ItemCliFileTableAdd(item->itemId, u32(files.size()), files.data());
            }
        }
    }
}

// A null description clears the stored one, so having none stays distinct from an empty text.
void ItemRebuildTexts(CItem* item) {
    const wchar* name = nullptr;
    const wchar* singular = nullptr;
    const wchar* description = nullptr;
    ItemNameBuild(&ItemCliGetContext()->nameBuilder, item->baseName.c_str(), item->quantity, item->data.type, 0, BUILD_ALL, item->data.flags,
                  item->data.unitValue, item->price, u32(item->code.size()), item->code.data(), &name, &singular,
                  &description);
    item->nameText = Copy(name);
    item->singularName = Copy(singular);
    if (description)
        item->description = Copy(description);
    else
        item->description.reset();
}

// Needs the details, since the name is rebuilt from base name and code. The singular name does not
// depend on the quantity and is not asked for.
void ItemSetQuantity(CItem* item, u32 quantity) {
    ASSERTMSG(item->IsDetailHigh(), "item->IsDetailHigh()");
    item->quantity = u16(quantity);
    const wchar* name = nullptr;
    const wchar* description = nullptr;
    ItemNameBuild(&ItemCliGetContext()->nameBuilder, item->baseName.c_str(), item->quantity, item->data.type, 0, BUILD_ALL, item->data.flags,
                  item->data.unitValue, item->price, u32(item->code.size()), item->code.data(), &name, nullptr,
                  &description);
    item->nameText = Copy(name);
    if (description)
        item->description = Copy(description);
    else
        item->description.reset();
    ItemRefresh(item);
}

// A price may come before the details; it is then kept, and ItemApplyDetails builds the texts with
// it.
void ItemSetPrice(CItem* item, u32 price) {
    item->price = price;
    if (item->IsDetailHigh())
        ItemRebuildTexts(item);
    ItemRefresh(item);
}

void ItemSetCustomizedFor(CItem* item, const wchar* text) {
    item->customizedFor = Copy(text);
    ItemRefresh(item);
}

// Call this after the record is changed, as listeners read the new values back by id.
void ItemRefresh(CItem* item) {
    if (item->agentId)
        AvItemRefresh(item->agentId);
    ItemBroadcast(ITEM_UI_ITEM_CHANGED, {item->itemId});
    if (s_compositeRefresh)
        s_compositeRefresh(item->itemId);
}

// The pointer is dead after this call. The array entry stays, empty, so other ids keep their
// index.
void ItemDestroy(CItem* item) {
    ItemCliContext* context = ItemCliGetContext();
    ItemCliUnassign(item->itemId);
    DropDetails(item);
    ASSERTMSG(context->itemArray[item->itemId].get() == item, "m_itemArray[itemId] == item");
    Forget(context, item);
    context->itemArray[item->itemId].reset();
}

// At most eight words fit. An empty list sends a null payload, and the payload lives only as long
// as this call, so a listener must copy what it keeps.
void ItemBroadcast(u32 msgId, std::initializer_list<u32> words) {
    u32 payload[8] = {};
    u32 n = 0;
    for (u32 word : words)
        payload[n++] = word;
    FrameBroadcastMessage(msgId, n ? payload : nullptr, nullptr);
}
