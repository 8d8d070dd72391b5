// Upgrades of old account and character blobs, one version at a time. Blobs
// before account version 4 and character version 5 have no length words.
#include "Base/Os/OsErr.h"
#include "Base/Services/SvcUpgrade.h"
#include "PrefInt.h"

namespace {

// The account windows that were open by default before version 4.
constexpr PrefId WINDOW_ROWS_CLOSED_FIRST = 44;
// Both ends are inclusive and are preference rows, not the window ids found in blobs.
constexpr PrefId WINDOW_ROWS_CLOSED_LAST = 72;

// Checks the input's version and writes the next one; the cursor is past it.
bool StartStep(u32 bytes, const u8* data, u32 version, PrefCursor* in, TGrowArray<u8>* out) {
    u32 found;
    *in = PrefCursor(data, bytes, 0);
    // A step accepts exactly its own version, so it can't be applied to a blob of another layout.
    if (!in->U16(&found) || found != version)
        return false;
    PrefPutU16(out, version + 1);
    return true;
}

// Copies {u8 n, 2n bytes}; with a length word first when withLength is set.
bool CopyCounted(PrefCursor* in, TGrowArray<u8>* out, bool withLength) {
    u32 count;
    if (!in->U8(&count))
        return false;
    const u8* data = in->Take(count * 2);
    if (!data)
        return false;
    // The length covers the count byte and the data, but not itself: n = 3 writes 7.
    if (withLength)
        PrefPutU16(out, 1 + count * 2);
    out->Add((u8)count);
    out->Append(data, count * 2);
    return true;
}

// Blobs of 'f' flag and 'k' key chunks: the keys copy over, rewrite turns
// the flags into the next version's.
template <class RewriteFlags>
bool UpgradeFlagsAndKeys(u32 bytes, const u8* data, u32 version, TGrowArray<u8>* out, RewriteFlags rewrite) {
    PrefCursor in(data, bytes, 0);
    if (!StartStep(bytes, data, version, &in, out))
        return false;
    // The loop condition guarantees one byte, so reading the tag can't fail.
    while (in.Left()) {
        u32 tag;
        in.U8(&tag);
        out->Add((u8)tag);
        // An 'f' chunk succeeds if rewrite does; any other chunk must be a 'k' that copies
        // completely. On failure the output holds a partial blob, and the false result is what
        // tells the caller to drop it.
        if (tag == 'f' ? !rewrite(&in, out) : tag != 'k' || !CopyCounted(&in, out, false))
            return false;
    }
    return true;
}

bool UpgradeAcct1(u32 bytes, const u8* data, void*, TGrowArray<u8>* out) {
    return UpgradeFlagsAndKeys(bytes, data, 1, out, [](PrefCursor* in, TGrowArray<u8>* to) {
        u32 word;
        if (!in->U16(&word))
            return false;
        // The first word marks bits 3 to 6 as present, the second holds their values. Bits 3 to 5
        // are kept and bit 6 is inverted: 0x08 becomes 0x48, and 0x48 becomes 0x08.
        PrefPutU16(to, 0x78);
        PrefPutU16(to, (word & 0x38) | (~word & 0x40));
        return true;
    });
}

bool UpgradeAcct2(u32 bytes, const u8* data, void*, TGrowArray<u8>* out) {
    return UpgradeFlagsAndKeys(bytes, data, 2, out, [](PrefCursor* in, TGrowArray<u8>* to) {
        const u8* masks = in->Take(4);
        if (!masks)
            return false;
        // The two masks now follow a count: 2 presence bytes, then 2 value bytes.
        to->Add(2);
        to->Append(masks, 4);
        return true;
    });
}

bool CopyWindows3(PrefCursor* in, TGrowArray<u8>* out) {
    u32 maskBytes;
    if (!in->U8(&maskBytes))
        return false;
    const u8* mask = in->Take(maskBytes);
    if (!mask)
        return false;
    // The place of the length word is remembered and filled in at the end, when the size of the
    // records is known.
    const u32 at = out->Count();
    PrefPutU16(out, 0);
    out->Add((u8)maskBytes);
    out->Append(mask, maskBytes);
    // Each set bit has one record, in rising id order; id 10 is bit 2 of mask byte 1.
    for (u32 id = 0; id < maskBytes * 8; ++id) {
        if (!((mask[id / 8] >> (id % 8)) & 1))
            continue;
        // The flag byte tells the record's length, so it is taken first and the remaining bytes
        // after it. Both lie side by side in the blob, which lets the record be appended from the
        // flag byte in one piece.
        const u8* flagByte = in->Take(1);
        if (!flagByte || !in->Take(PrefWindowEncodedBytes(*flagByte) - 1))
            return false;
        const u8* record = flagByte;
        const u32 recordAt = out->Count();
        out->Append(record, PrefWindowEncodedBytes(*flagByte));
        PrefId pref;
        PrefWindowInfo info;
        // Rows in the range lose their open flag, in the output copy only. A record whose id is
        // unknown is copied unchanged.
        if (PrConstFindWindowById(id, &pref, &info) && pref >= WINDOW_ROWS_CLOSED_FIRST &&
            pref <= WINDOW_ROWS_CLOSED_LAST)
            (*out)[recordAt] &= (u8)~PREF_WINDOW_OPEN;
    }
    // Less 2, because the length word does not count itself.
    const u32 length = out->Count() - at - 2;
    (*out)[at] = (u8)length;
    (*out)[at + 1] = (u8)(length >> 8);
    return true;
}

bool UpgradeAcct3(u32 bytes, const u8* data, void*, TGrowArray<u8>* out) {
    PrefCursor in(data, bytes, 0);
    if (!StartStep(bytes, data, 3, &in, out))
        return false;
    while (in.Left()) {
        u32 tag;
        in.U8(&tag);
        out->Add((u8)tag);
        bool ok;
        switch (tag) {
            // "f" holds n presence bytes and n value bytes after its count.
            case 'f':
            case 'k':
            case 's': ok = CopyCounted(&in, out, true); break;
            case 'w': ok = CopyWindows3(&in, out); break;
            // An unknown tag fails the whole upgrade, since these chunks carry no length by which
            // to skip it.
            default: ok = false; break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// For versions whose layout did not change: the number goes up by one and the rest is copied as it
// is.
bool UpgradeVersion(u32 bytes, const u8* data, void*, TGrowArray<u8>* out) {
    if (bytes < 2)
        return false;
    PrefPutU16(out, (data[0] | (u32)data[1] << 8) + 1);
    out->Append(data + 2, bytes - 2);
    return true;
}

bool UpgradeChar2(u32 bytes, const u8* data, void*, TGrowArray<u8>* out) {
    PrefCursor in(data, bytes, 0);
    u32 flagByte;
    if (!StartStep(bytes, data, 2, &in, out) || !in.U8(&flagByte))
        return false;
    // This version has no tags: after the flag byte, everything to the end is key data in units of
    // two bytes. An odd rest is refused, and so are more than 255 units, because the new count is
    // a single byte.
    const u32 pairs = in.Left() / 2;
    if (in.Left() % 2 || pairs > 0xFF)
        return false;
    out->Add('f');
    // Flag bits 0 to 2 move up to bits 3 to 5: 0x5 becomes 0x28.
    PrefPutU16(out, (flagByte & 0x7) << 3);
    // Without key data no 'k' chunk is written at all.
    if (pairs) {
        out->Add('k');
        out->Add((u8)pairs);
        out->Append(in.Take(pairs * 2), pairs * 2);
    }
    return true;
}

bool UpgradeChar3(u32 bytes, const u8* data, void*, TGrowArray<u8>* out) {
    return UpgradeFlagsAndKeys(bytes, data, 3, out, [](PrefCursor* in, TGrowArray<u8>* to) {
        u32 word;
        if (!in->U16(&word))
            return false;
        // The same word serves as presence mask and as values, so set flags are present and on,
        // and clear ones are left out.
        PrefPutU16(to, word);
        PrefPutU16(to, word);
        return true;
    });
}

bool SkipWindows4(PrefCursor* in) {
    u32 count;
    if (!in->U8(&count))
        return false;
    for (u32 i = 0; i < count; ++i) {
        const u8* head = in->Take(2);  // id, flag byte
        // Less 1 because the flag byte, which counts towards the record, was taken along with the
        // id.
        if (!head || !in->Take(PrefWindowEncodedBytes(head[1]) - 1))
            return false;
    }
    return true;
}

bool UpgradeChar4(u32 bytes, const u8* data, void*, TGrowArray<u8>* out) {
    PrefCursor in(data, bytes, 0);
    if (!StartStep(bytes, data, 4, &in, out))
        return false;
    // Only the flags reach the new version. Key and window chunks are still read through to find
    // the next tag, and a broken one fails the upgrade.
    while (in.Left()) {
        u32 tag;
        in.U8(&tag);
        bool ok;
        switch (tag) {
            case 'f': {
                const u8* masks = in.Take(4);
                ok = masks != nullptr;
                if (ok) {
                    out->Add('f');
                    // The length of what follows: one count byte and four mask bytes.
                    PrefPutU16(out, 5);
                    out->Add(2);
                    out->Append(masks, 4);
                }
                break;
            }
            case 'k': {
                u32 count;
                ok = in.U8(&count) && in.Take(count * 2);
                break;
            }
            case 'w': ok = SkipWindows4(&in); break;
            default: ok = false; break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Indexed by the version a step starts from: entry 1 turns version 1 into 2. Null marks a version
// that has no upgrade.
const UpgradeStep s_acctSteps[PREF_BLOB_VERSION_ACCT] = {
    nullptr, UpgradeAcct1, UpgradeAcct2, UpgradeAcct3, UpgradeVersion, UpgradeVersion, UpgradeVersion, UpgradeVersion,
};
const UpgradeStep s_charSteps[PREF_BLOB_VERSION_CHAR] = {
    nullptr, nullptr, UpgradeChar2, UpgradeChar3, UpgradeChar4,
};

// Reads the blob's version from its first two bytes, low byte first, and runs the steps from
// there. A blob newer than the current version is refused, and success means that the chain ended
// exactly at the current version.
bool Filter(u32 bytes, const void* data, u32 version, const UpgradeStep* steps, TGrowArray<u8>* out) {
    if (bytes < 2)
        return false;
    const u8* blob = (const u8*)data;
    const u32 from = blob[0] | (u32)blob[1] << 8;
    return from <= version && UpgradeChainRun(bytes, data, from, version, steps, nullptr, out) == version;
}

}  // namespace

bool PrefDataFilterAcct(u32 bytes, const void* data, TGrowArray<u8>* out) {
    return Filter(bytes, data, PREF_BLOB_VERSION_ACCT, s_acctSteps, out);
}

bool PrefDataFilterChar(u32 bytes, const void* data, TGrowArray<u8>* out) {
    return Filter(bytes, data, PREF_BLOB_VERSION_CHAR, s_charSteps, out);
}
