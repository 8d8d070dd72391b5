/*
 * Converts character summaries between MissionCharSummary and a packed little-endian record with a
 * 37-byte head followed by up to five items of five bytes. Packing writes version 8 directly.
 * Unpacking copies the input and raises it one version at a time through Upgrade, so a single
 * reader for the current layout serves every accepted version. Each step checks the record's size
 * and item count before copying, and a failed step ends in a refusal. No state is kept between
 * calls.
 */
#include "Ov/Mission/MissionSummary.h"

#include <cstring>

#include "Base/Rtl/RtlLog.h"

namespace {

// Offsets of the current record; versions 4 to 7 share them.
constexpr u32 OFS_VERSION = 0;
constexpr u32 OFS_MAP = 2;
constexpr u32 OFS_TAG = 4;
constexpr u32 OFS_APPEARANCE = 8;
constexpr u32 OFS_PLACE = 12;
constexpr u32 OFS_FLAGS = 28;
constexpr u32 OFS_COUNT = 32;
// The count is the single byte at 32; the four bytes from 33 to 36 are reserved, and packing
// leaves them zero.
constexpr u32 OFS_ITEMS = 37;
// Version 3 had an unused word where the flags are now, and no reserved bytes.
constexpr u32 V3_OFS_PLACE = 16;
constexpr u32 V3_OFS_ITEMS = 33;

// Flag word bits.
constexpr u32 BIT_CHAPTER = 0, BIT_LEVEL = 4, BIT_PVP = 9, BIT_SECONDARY = 10, BIT_FLAG_A = 14, BIT_MODE0 = 15,
              BIT_MODE3 = 16, BIT_MODE1 = 17;

// Built byte by byte, so the result depends neither on the machine's byte order nor on the
// alignment of p.
u32 Get16(const u8* p) {
    return (u32)p[0] | (u32)p[1] << 8;
}
u32 Get32(const u8* p) {
    return Get16(p) | Get16(p + 2) << 16;
}
void Put16(u8* p, u32 v) {
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
}
void Put32(u8* p, u32 v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

using Bytes = std::vector<u8>;

// A record of the given item size holds its count's items; the count is one byte.
bool HoldsItems(const Bytes& in, u32 itemsAt, u32 itemSize) {
    const u32 count = in[OFS_COUNT];
    return count <= MISSION_SUMMARY_ITEMS && in.size() >= itemsAt + itemSize * count;
}

// Versions 4 to 7 keep the current offsets; a step rewrites flags, items and version.
bool UpgradeSame(const Bytes& in, u32 from, u32 itemSize, u32 keepFlags, u32 setFlags, u32 newItemSize, Bytes* out) {
    if (in.size() < OFS_ITEMS || Get16(in.data()) != from || !HoldsItems(in, OFS_ITEMS, itemSize))
        return false;
    const u32 count = in[OFS_COUNT];
    out->assign(OFS_ITEMS + newItemSize * count, 0);
    std::memcpy(out->data(), in.data(), OFS_ITEMS);
    Put16(out->data() + OFS_VERSION, from + 1);
    Put32(out->data() + OFS_FLAGS, (Get32(in.data() + OFS_FLAGS) & keepFlags) | setFlags);
    for (u32 i = 0; i < count; ++i)
        std::memcpy(out->data() + OFS_ITEMS + newItemSize * i, in.data() + OFS_ITEMS + itemSize * i, itemSize);
    return true;
}

bool Upgrade3(const Bytes& in, Bytes* out) {
    if (in.size() < OFS_ITEMS || Get16(in.data()) != 3 || !HoldsItems(in, V3_OFS_ITEMS, 4))
        return false;
    const u32 count = in[OFS_COUNT];
    out->assign(OFS_ITEMS + 4 * count, 0);
    Put16(out->data() + OFS_VERSION, 4);
    // Map, tag and appearance, the bytes 2 to 11, lie at the same offsets in both versions; the
    // four place words move from 16 to 12.
    std::memcpy(out->data() + OFS_MAP, in.data() + OFS_MAP, OFS_PLACE - OFS_MAP);
    std::memcpy(out->data() + OFS_PLACE, in.data() + V3_OFS_PLACE, 16);
    // Such records predate chapters: the appearance tells the second one apart.
    const u32 race = Get32(in.data() + OFS_APPEARANCE) >> 20 & 0xF;
    Put32(out->data() + OFS_FLAGS, (race == 7 || race == 8 ? 2u : 1u) << BIT_CHAPTER);
    (*out)[OFS_COUNT] = (u8)count;
    std::memcpy(out->data() + OFS_ITEMS, in.data() + V3_OFS_ITEMS, 4 * count);
    return true;
}

// One step from the record's version to the next.
bool Upgrade(u32 version, const Bytes& in, Bytes* out) {
    switch (version) {
        case 3:
            return Upgrade3(in, out);
        case 4:
            return UpgradeSame(in, 4, 4, ~0u, 1u << BIT_FLAG_A, 4, out);
        case 5:
            // Keeps the bits 0 to 14 and clears the mode bits, which thus read as 0 after the
            // upgrade. The step from 7 keeps bits 15 and 16 too and clears from 17 up.
            return UpgradeSame(in, 5, 4, (1u << BIT_MODE0) - 1, 0, 5, out);
        case 6:
            return UpgradeSame(in, 6, 5, (1u << BIT_MODE0) - 1, 0, 5, out);
        case 7:
            return UpgradeSame(in, 7, 5, (1u << BIT_MODE1) - 1, 0, 5, out);
        default:
            return false;
    }
}

// The width must be below 32 for the shift to be defined. In 0x4142, four bits at 0 give chapter 2
// and five bits at 4 give level 20.
u32 Bits(u32 word, u32 at, u32 width) {
    return word >> at & ((1u << width) - 1);
}

// Summaries come from the network, once per character of the list.
#define REFUSE(why, count) \
    (LogMsgThrottled(2, __FILE__, __LINE__, u"Character summary refused (%u bytes): " why ".", (unsigned)(count)), false)

}  // namespace

void MissionCliPackCharSummary(const MissionCharSummary& s, std::vector<u8>* bytes) {
    // Surplus items are cut off rather than refused: an itemCount of 9 writes five items and a
    // record of 62 bytes.
    const u32 count = s.itemCount < MISSION_SUMMARY_ITEMS ? s.itemCount : MISSION_SUMMARY_ITEMS;
    bytes->assign(OFS_ITEMS + 5 * count, 0);
    u8* p = bytes->data();
    Put16(p + OFS_VERSION, MISSION_SUMMARY_VERSION);
    Put16(p + OFS_MAP, s.map);
    Put32(p + OFS_TAG, s.tag);
    Put32(p + OFS_APPEARANCE, s.appearance);
    for (u32 i = 0; i < 4; ++i)
        Put32(p + OFS_PLACE + 4 * i, s.placeId[i]);
    const u32 flags = (s.chapter & 0xF) << BIT_CHAPTER | (s.level & 0x1F) << BIT_LEVEL | (s.pvp & 1) << BIT_PVP |
                      (s.secondaryProfession & 0xF) << BIT_SECONDARY | (s.flagA & 1) << BIT_FLAG_A |
                      (s.modeBit0 & 1) << BIT_MODE0 | (s.modeBit3 & 1) << BIT_MODE3 | (s.modeBit1 & 1) << BIT_MODE1;
    Put32(p + OFS_FLAGS, flags);
    p[OFS_COUNT] = (u8)count;
    for (u32 i = 0; i < count; ++i) {
        u8* item = p + OFS_ITEMS + 5 * i;
        Put16(item, s.itemIds[i]);
        Put16(item + 2, s.itemColors[i]);
        item[4] = (u8)s.itemThirds[i];
    }
}

bool MissionCliUnpackCharSummary(u32 count, const u8* bytes, MissionCharSummary* out, bool* upgraded) {
    if (upgraded)
        *upgraded = false;
    *out = {};
    // Two bytes are the least that holds a version number; the full size is checked once the
    // version is known.
    if (!bytes || count < 2)
        return REFUSE("too short", count);
    Bytes record(bytes, bytes + count);
    u32 version = Get16(record.data());
    if (version > MISSION_SUMMARY_VERSION)
        return REFUSE("newer version", count);
    for (; version < MISSION_SUMMARY_VERSION; ++version) {
        // A step reads the old record while it fills the new one, so they must be separate
        // buffers. Versions below 3 have no step and are refused here.
        Bytes next;
        if (!Upgrade(version, record, &next))
            return REFUSE("old version it cannot upgrade", count);
        record.swap(next);
        if (upgraded)
            *upgraded = true;
    }
    // Matters for input that was already version 8, since the loop did not run and no upgrade step
    // has checked its size.
    if (record.size() < OFS_ITEMS)
        return REFUSE("too short", count);
    const u8* p = record.data();
    out->appearance = Get32(p + OFS_APPEARANCE);
    for (u32 i = 0; i < 4; ++i)
        out->placeId[i] = Get32(p + OFS_PLACE + 4 * i);
    out->map = Get16(p + OFS_MAP);
    out->tag = Get32(p + OFS_TAG);
    const u32 flags = Get32(p + OFS_FLAGS);
    out->chapter = Bits(flags, BIT_CHAPTER, 4);
    out->level = Bits(flags, BIT_LEVEL, 5);
    out->pvp = Bits(flags, BIT_PVP, 1);
    out->secondaryProfession = Bits(flags, BIT_SECONDARY, 4);
    out->flagA = Bits(flags, BIT_FLAG_A, 1);
    out->modeBit0 = Bits(flags, BIT_MODE0, 1);
    out->modeBit3 = Bits(flags, BIT_MODE3, 1);
    out->modeBit1 = Bits(flags, BIT_MODE1, 1);
    const u32 items = p[OFS_COUNT];
    // This refusal comes after the other fields are filled in, so out is meaningful only when the
    // function returns true. Three items need at least 52 bytes.
    if (items > MISSION_SUMMARY_ITEMS || record.size() < OFS_ITEMS + 5 * items)
        return REFUSE("item count past the record", count);
    out->itemCount = items;
    for (u32 i = 0; i < items; ++i) {
        const u8* item = p + OFS_ITEMS + 5 * i;
        out->itemIds[i] = Get16(item);
        out->itemColors[i] = Get16(item + 2);
        out->itemThirds[i] = item[4];
    }
    return true;
}
