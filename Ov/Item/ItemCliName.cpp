// Item texts: the cached standard forms, else the name builder, with the
// customised-for line and the closing line added on request.
#include "ItemContext.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"

using namespace ItemClient;

namespace {

// Answers text requests either from strings the item already holds or by running the name builder
// kept in the item client's context. The item queries first demand an item with its details, then
// choose between cached and built text by flags, quantity or value, and some finish by adding
// lines to the description. The PvP queries start from constant records instead and feed the same
// builder without an item. Results can point into an item's own strings, so a caller copies what
// it must keep.
constexpr u32 FLAGS_CACHED_NAME = 0xFD;
constexpr u32 FLAGS_CACHED_INFO = 0xE5;
constexpr u32 FLAG_PLURAL = 0x2;
constexpr u32 FLAG_CUSTOMIZED_LINE = 0x4;
constexpr u32 FLAG_LAST_LINE = 0x10;
constexpr u32 TEXT_CUSTOMIZED_FOR = 2503;
constexpr u32 TEXT_LAST_LINE = 77462;
constexpr u32 MODIFIER_PVP_ATTRIBUTE = 633;
constexpr u32 MODIFIER_ATTRIBUTE = 1;
constexpr u32 ATTRIBUTE_NONE = 51;

// The query words serve only the log line; since a failure is logged here, callers just return on
// null.
const CItem* DetailedForText(u32 itemId, const char* query) {
    const CItem* item = ItemFind(itemId);
    if (!item || !item->IsDetailHigh()) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemCli: %s of item %u, unknown or without its details",
                         query, itemId);
        return nullptr;
    }
    return item;
}

// The one call of the builder for an item.
void Build(const CItem* item, u32 quantity, u32 value, u32 flags, const wchar** name, const wchar** singular,
           const wchar** description) {
    // A quantity of 0 stands for the item's own: with 5 in the stack, 0 builds the text for 5 and
    // 1 builds it for one.
    ItemNameBuild(&ItemCliGetContext()->nameBuilder, item->baseName.c_str(), quantity ? quantity : item->quantity, item->data.type, value, flags,
                  item->data.flags, item->data.unitValue, item->price, u32(item->code.size()), item->code.data(), name,
                  singular, description);
}

// Each line needs its request flag and something on the item that calls for it; if neither
// applies, the description comes back as it was, null included. The order matters: the closing
// line sees the result of the first step, so it gets a line break even when the description was
// empty at the start.
const wchar* AddLines(const CItem* item, u32 flags, const wchar* description) {
    if ((flags & FLAG_CUSTOMIZED_LINE) && item->customizedFor) {
        const wchar* line = nullptr;
        // An empty or null description takes the line alone, so that the text never opens with a
        // line break.
        if (description && description[0])
            line = TextAppendFormat(TextAppendId(description, CONST_TEXT_ID_LINE_BREAK), TEXT_CUSTOMIZED_FOR,
                                    TEXT_PARAM_STR1, item->customizedFor->c_str(), TEXT_PARAM_END);
        else
            line = TextFormat(TEXT_CUSTOMIZED_FOR, TEXT_PARAM_STR1, item->customizedFor->c_str(), TEXT_PARAM_END);
        description = line;
    }
    if ((flags & FLAG_LAST_LINE) && (item->data.flags & ITEM_DATA_FLAG_LAST_LINE)) {
        if (description && description[0])
            description = TextAppendId(TextAppendId(description, CONST_TEXT_ID_LINE_BREAK), TEXT_LAST_LINE);
        else
            description = TextFromId(TEXT_LAST_LINE);
    }
    return description;
}

// The pointer is into the item's own string and lasts no longer than that string; an absent text
// becomes null.
const wchar* Or(const std::optional<std::u16string>& text) {
    return text ? text->c_str() : nullptr;
}

}  // namespace

// The description pointer may be null when only the name is wanted, but text must be valid. Both
// outputs are cleared first, so an unknown item leaves null rather than old values.
void ItemCliGetName(u32 itemId, u32 flags, u32 quantity, u32 value, const wchar** text, const wchar** description) {
    *text = nullptr;
    if (description)
        *description = nullptr;
    const CItem* item = DetailedForText(itemId, "the name");
    if (!item)
        return;
    // The mask holds each of the low eight flag bits except FLAG_PLURAL, which then picks the
    // form: 0xFF gives nameText, 0xFD gives singularName, while 0xEF lacks 0x10 and goes to the
    // builder. An explicit quantity also forces a build.
    if ((flags & FLAGS_CACHED_NAME) == FLAGS_CACHED_NAME && !quantity) {
        *text = (flags & FLAG_PLURAL ? item->nameText : item->singularName).c_str();
        if (description)
            *description = Or(item->description);
    } else {
        const wchar* name = nullptr;
        const wchar* singular = nullptr;
        const wchar* built = nullptr;
        // Just one of the two name outputs is requested, by FLAG_PLURAL; the other is passed as
        // null, as is a description the caller did not ask for.
        Build(item, quantity, value, flags, flags & FLAG_PLURAL ? &name : nullptr,
              flags & FLAG_PLURAL ? nullptr : &singular, description ? &built : nullptr);
        *text = flags & FLAG_PLURAL ? name : singular;
        if (description)
            *description = built;
    }
    if (description)
        *description = AddLines(item, flags, *description);
}

void ItemCliGetNameSimple(u32 itemId, u32 flags, u32 quantity, const wchar** text, const wchar** description) {
    ItemCliGetName(itemId, flags, quantity, 0, text, description);
}

// The result is a name form, not the item's description: the builder's description output is left
// null and no lines are added.
const wchar* ItemCliGetDescription(u32 itemId, u32 flags, u32 quantity) {
    const CItem* item = DetailedForText(itemId, "the description");
    if (!item)
        return nullptr;
    // Only the two lowest bits count here, so 0x3 and 0x13 both return the cached name, whereas
    // 0x1 builds the singular.
    if ((flags & 3) == 3 && !quantity)
        return item->nameText.c_str();
    const wchar* name = nullptr;
    const wchar* singular = nullptr;
    Build(item, quantity, 0, flags, flags & FLAG_PLURAL ? &name : nullptr, flags & FLAG_PLURAL ? nullptr : &singular,
          nullptr);
    return flags & FLAG_PLURAL ? name : singular;
}

const wchar* ItemCliGetInfoText(u32 itemId, u32 flags, u32 value) {
    const CItem* item = DetailedForText(itemId, "the information text");
    if (!item)
        return nullptr;
    const wchar* description = nullptr;
    // This mask leaves out 0x2, 0x8 and 0x10, so these bits do not prevent the cached text; 0xE5
    // and 0xF5 both use it. A value other than 0 needs a build, because the cached description was
    // not made for it.
    if (!value && (flags & FLAGS_CACHED_INFO) == FLAGS_CACHED_INFO)
        description = Or(item->description);
    else
        Build(item, 0, value, flags, nullptr, nullptr, &description);
    return AddLines(item, flags, description);
}

const wchar* ItemCliGetElementName(u32 element) {
    const ConstItemElement* record = ConstItemGetElement(element);
    return record ? TextFromId(record->text) : nullptr;
}

const wchar* ItemCliFormatGold(u32 amount, u32 longForm) {
    return ItemNameFormatGold(amount, longForm);
}

// An index out of range trips the assertion, while an index in range without a record leaves the
// outputs null.
void ItemCliGetPvpItemName(u32 pvpItemIndex, u32 flags, const wchar** text, const wchar** description) {
    ASSERTMSG(pvpItemIndex < ITEM_PVP_ITEM_COUNT, "pvpItemIndex < ITEM_PVP_ITEM_COUNT");
    *text = nullptr;
    if (description)
        *description = nullptr;
    const ConstPvpItem* record = ConstItemPvpGetItem(pvpItemIndex);
    if (!record)
        return;
    // The record's words: type, flags, then its code words (count, words).
    const u32 type = record->values[0];
    // Bit 0 is masked off before the builder sees the flags: 0x5 arrives as 0x4.
    const u32 itemFlags = record->values[1] & ~1u;
    const u32 count = record->values[2];
    // Without data the word count is passed as 0, so the builder is not told of words behind a
    // null pointer.
    ItemNameBuild(&ItemCliGetContext()->nameBuilder, TextFromId(record->nameText), 1, type, 0, flags, itemFlags, 0, 0, record->data ? count : 0,
                  record->data, text, nullptr, description);
}

void ItemCliGetPvpUnlockName(u32 unlockIndex, u32 flags, u32 codeCount, const u32* code, const wchar** text,
                             const wchar** description) {
    ASSERTMSG(unlockIndex < ITEM_PVP_UNLOCK_COUNT, "unlockIndex < ITEM_PVP_UNLOCK_COUNT");
    *text = nullptr;
    if (description)
        *description = nullptr;
    const ConstPvpUnlock* record = ConstItemPvpGetUnlock(unlockIndex);
    if (!record)
        return;
    // The type is fixed to component and the code words are the caller's, so one unlock can be
    // named with different modifier values.
    ItemNameBuild(&ItemCliGetContext()->nameBuilder, TextFromId(record->nameText), 1, ITEM_TYPE_COMPONENT, 0, flags, record->values[0] & ~1u, 0, 0,
                  codeCount, code, text, nullptr, description);
}

// The value reported is the first of the given values, or 0 when there are none: {30, 5} gives 30.
// The result is 1 only if a text was produced.
u32 ItemCliPvpUnlockDescribe(u32 unlockIndex, u32 flags, u32 valueCount, const u32* values, const wchar** text,
                             u32* value) {
    ASSERTMSG(unlockIndex < ITEM_PVP_UNLOCK_COUNT, "unlockIndex < ITEM_PVP_UNLOCK_COUNT");
    const wchar* description = nullptr;
    ItemCliGetPvpUnlockName(unlockIndex, flags, valueCount, values, text, &description);
    *value = valueCount ? values[0] : 0;
    return *text ? 1 : 0;
}

// The outputs start as no attribute and 0, which is what a caller finds when the record or its
// data is missing.
u32 ItemCliGetPvpItemAttribute(u32 pvpItemIndex, u32* attribute, u32* value) {
    *attribute = ATTRIBUTE_NONE;
    *value = 0;
    ASSERTMSG(pvpItemIndex < ITEM_PVP_ITEM_COUNT, "pvpItemIndex < ITEM_PVP_ITEM_COUNT");
    const ConstPvpItem* record = ConstItemPvpGetItem(pvpItemIndex);
    if (!record || !record->data)
        return 0;
    for (u32 i = 0; i < record->values[2]; ++i) {
        const u32 word = record->data[i];
        const u32 modifier = ItemCodeModifier(word);
        // Modifier 633 settles the search and returns 1; modifier 1 fills the outputs but the scan
        // goes on, so a later match overwrites them and the result stays 0 if no 633 follows. The
        // word 0x27901205 has modifier 633, attribute 18 and value 5.
        if (modifier == MODIFIER_PVP_ATTRIBUTE || modifier == MODIFIER_ATTRIBUTE) {
            *attribute = ItemCodeHigh(word);
            *value = word & 0xFF;
            if (modifier == MODIFIER_PVP_ATTRIBUTE)
                return 1;
        }
    }
    return 0;
}
