// Inside the item client: the name builder, which turns an item's record into
// its coded name and description, the gold formatter and the item type table.
#pragma once

#include "Base/Rtl/Rtl.h"
#include "Engine/Text/Text.h"
#include "Ov/Item/ItemCli.h"

// Display flags of ItemNameBuild.
enum : u32 {
    ITEM_NAME_DISPLAY_COLORED = 0x1,
    ITEM_NAME_DISPLAY_PRICE = 0x8,  // with a non-zero price
    ITEM_NAME_DISPLAY_TYPE_FOOTER = 0x20,
    ITEM_NAME_DISPLAY_TYPE_HEADER = 0x40,
    ITEM_NAME_DISPLAY_VALUE = 0x80,
    ITEM_NAME_DISPLAY_HIDE_PARTS = 0x100,
    ITEM_NAME_DISPLAY_REQUIREMENTS = 0x200,
    ITEM_NAME_DISPLAY_QUANTITY_FORM = 0x400,
};

// Build flags: what the current build has met so far.
enum : u32 {
    ITEM_NAME_BUILD_MODIFIER_COLOR = 0x1,
    ITEM_NAME_BUILD_DAMAGE_PREFIX = 0x2,
    ITEM_NAME_BUILD_COLORED = 0x4,
    ITEM_NAME_BUILD_QUANTITY_FORM = 0x8,
    ITEM_NAME_BUILD_INSCRIPTION = 0x10,
    ITEM_NAME_BUILD_PREFIX = 0x20,
    ITEM_NAME_BUILD_SUFFIX = 0x40,
    ITEM_NAME_BUILD_NO_MODIFIERS = 0x80,
    ITEM_NAME_BUILD_PRICE = 0x100,
    ITEM_NAME_BUILD_REQUIREMENTS = 0x200,
    ITEM_NAME_BUILD_REQUIREMENT = 0x400,  // the pending condition is a requirement
    ITEM_NAME_BUILD_TYPE_FOOTER = 0x800,
    ITEM_NAME_BUILD_HIDE_PARTS = 0x1000,
    ITEM_NAME_BUILD_DYE = 0x2000,
};

// Item flags the builder reads.
enum : u32 {
    ITEM_NAME_FLAG_VALUE = 0x1,
    ITEM_NAME_FLAG_UNIQUE = 0x10,
    ITEM_NAME_FLAG_RARE = 0x20000,
    ITEM_NAME_FLAG_TWO_HANDED = 0x200000,
    ITEM_NAME_FLAG_GOLD = 0x400000,
    ITEM_NAME_FLAG_HEADER_LINE = 0x800000,
    ITEM_NAME_FLAG_COMPONENT_ALT = 0x4000000,
    ITEM_NAME_FLAG_PVP = 0x10000000,
};

constexpr u32 ITEM_NAME_EQUIP_SLOT_NONE = 9;
constexpr u32 ITEM_NAME_TEXT_NONE = 100298;
constexpr u32 ITEM_NAME_CHAR_KINDS = 12;
constexpr u32 ITEM_NAME_DAMAGE_NONE = 14;
constexpr u32 ITEM_NAME_RESTRICT_NONE = 51;  // no attribute restriction
constexpr u32 ITEM_NAME_COLORS = 9;
constexpr u32 ITEM_NAME_SECTIONS = 3;
// What a name-part word makes of the word after it.
constexpr u32 ITEM_NAME_MARKER_INSCRIPTION = 1;
constexpr u32 ITEM_NAME_MARKER_PREFIX = 2;
constexpr u32 ITEM_NAME_MARKER_SUFFIX = 4;

// Fields of a modifier word.
constexpr u32 ItemWordKind(u32 word) {
    return word >> 30;
}
constexpr u32 ItemWordId(u32 word) {
    return (word >> 20) & 0x3FF;
}
constexpr bool ItemWordEndsGroup(u32 word) {
    return word & 0x80000;
}
constexpr bool ItemWordIgnored(u32 word) {
    return ItemWordKind(word) == 3 || (word & 0x40000);
}
constexpr u32 ItemWordA(u32 word) {
    return word & 0xFF;
}
constexpr u32 ItemWordB(u32 word) {
    return (word >> 8) & 0x3FF;
}
constexpr i32 ItemWordS(u32 word) {
    return ItemWordB(word) & 0x200 ? (i32)ItemWordB(word) - 1024 : (i32)ItemWordB(word);
}
constexpr u32 ItemWordW(u32 word) {
    return word & 0x3FFFF;
}

// The builder's state: one per item-client context, reused by every build.
struct ItemName {
    u32 attribRank;
    u32 m_attribRestrict;
    CodedString m_baseName;
    u32 m_colorCurr;
    u32 damageType;
    u32 buildFlags;
    u32 inscription;
    u32 itemFlags;
    u32 itemType;
    u32 value;
    u32 rememberedNumber;
    u32 rememberedAttrib;
    u32 charKind;
    u32 section;
    TGrowArray<wchar> condition;
    TGrowArray<wchar> prefix;
    TGrowArray<wchar> line;
    TGrowArray<wchar> sections[ITEM_NAME_SECTIONS];
    TGrowArray<wchar> suffix;
    // The description as the last build joined it.
    TGrowArray<wchar> description;
    u32 rememberedSkill;  // of a skill word that a later rank word completes
    bool rejectLogged;  // outside data is logged once a build
};

void ItemNameInit(ItemName* builder);

// Builds the texts of an item; each out pointer may be null. The results live
// in the text engine's scratch buffers or the builder's own, until the next
// build or TextReleaseBuffers. Returns the last text produced, or null.
CodedString ItemNameBuild(ItemName* builder, CodedString baseName, u32 quantity, u32 type, u32 value,
                          u32 displayFlags, u32 itemFlags, u32 unitValue, u32 price, u32 wordCount,
                          const u32* words, CodedString* name, CodedString* singularName,
                          CodedString* description);

// An amount of gold: long form "k thousand r" (2500), short form 2501.
CodedString ItemNameFormatGold(u32 amount, u32 longForm);

// The item type table; types out of range answer none.
u32 ItemNameGetEquipSlot(u32 type);
u32 ItemNameGetEquipMask(u32 type);
u32 ItemNameGetTypeText(u32 type);
u32 ItemNameComponentFits(u32 componentClass, u32 type);
u32 ItemNameComponentFlagsFit(u32 componentFlags, u32 baseType, u32 baseFlags, u32 strict);

// Inside the builder (ItemNameProps.cpp): one word of a line group; index is
// the word's place in words.
void ItemNameRunWord(ItemName* b, u32 count, const u32* words, u32 index, u32 groupStart, u32 marker);
// Shared steps of the builder.
void ItemNameFlush(ItemName* b);
void ItemNameSetLine(ItemName* b, u32 section, u32 color);
void ItemNameCond(ItemName* b, CodedString condition);
void ItemNameReject(ItemName* b, u32 word);
bool ItemNameMaySetAffix(const ItemName* b);
void ItemNameSetSuffix(ItemName* b, CodedString suffix);
