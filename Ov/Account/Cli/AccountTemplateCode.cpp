// Template codes: skill and equipment templates as bit-packed records written
// with the base64 alphabet, low bits of each byte first.
#include <algorithm>
#include <bit>
#include <type_traits>

#include "AccountTemplateCode.h"
#include "Base/Os/OsErr.h"
#include "Base/Services/SvcBitIo.h"
#include "Ov/Const/Const.h"

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr u8 NOT_CODE = 0xFF;

struct CodeIndex {
    u8 index[128];
    constexpr CodeIndex() : index() {
        for (u8& value : index)
            value = NOT_CODE;
        for (u32 i = 0; i < 64; ++i)
            index[(u8)ALPHABET[i]] = (u8)i;
    }
};
constexpr CodeIndex s_codeIndex;

enum : u32 {
    HEADER_SKILL = 14,
    HEADER_EQUIP = 15,
    HEADER_OLD_EQUIP = 1,
    CODE_VERSION = 0,
};

// No decoder reads more than 502 bits (a skill template with the widest
// fields), so code text past this many bytes cannot change a result; the cap
// keeps pasted text of any length off the heap.
constexpr u32 CODE_BYTES = 96;
constexpr u32 CODE_CHARS = CODE_BYTES * 8 / 6;

struct CodeBits {
    u8 bytes[CODE_BYTES];
    u32 count = 0;
};

// Characters 0x80 and above are the code page's '?' here, outside the
// alphabet like every other character that ends a code.
template <typename Char>
void TemplateCodeTextToBits(const Char* text, CodeBits* bits) {
    u32 rack = 0;
    u32 rackBits = 0;
    u32 count = 0;
    for (u32 chars = 0; chars < CODE_CHARS; ++chars) {
        const u32 ch = (std::make_unsigned_t<Char>)text[chars];
        const u32 index = ch < 128 ? s_codeIndex.index[ch] : NOT_CODE;
        if (index == NOT_CODE)
            break;
        rack |= index << rackBits;
        rackBits += 6;
        if (rackBits >= 8) {
            bits->bytes[count++] = (u8)rack;
            rack >>= 8;
            rackBits -= 8;
        }
    }
    if (rackBits)
        bits->bytes[count++] = (u8)rack;
    bits->count = count;
}

void TemplateCodeBitsToText(const TArray<u8>& bytes, std::vector<wchar>* code) {
    const u32 chars = (bytes.Count() * 8 + 5) / 6;
    code->resize(chars + 1);
    wchar* out = code->data();
    u32 rack = 0;
    u32 rackBits = 0;
    u32 next = 0;
    for (u32 i = 0; i < chars; ++i) {
        if (rackBits < 6 && next < bytes.Count()) {
            rack |= (u32)bytes[next++] << rackBits;
            rackBits += 8;
        }
        out[i] = (wchar)ALPHABET[rack & 63];
        rack >>= 6;
        rackBits = rackBits > 6 ? rackBits - 6 : 0;
    }
    out[chars] = 0;
}

u32 BitCount(u32 value) {
    return (u32)std::bit_width(value);
}

// The encoders' byte buffer, kept between calls so that encoding allocates
// only the caller's text.
TGrowArray<u8>& EncodeBuffer() {
    thread_local TGrowArray<u8> s_bytes(64);
    s_bytes.SetCount(0);
    return s_bytes;
}

bool SkillBodyFromBits(CBitReader* reader, AccountTemplateDataSkill* data) {
    const u32 profBits = reader->Read(2) * 2 + 4;
    data->profPrimary = reader->Read(profBits);
    data->profSecondary = reader->Read(profBits);
    const u32 primary = data->profPrimary;
    const u32 secondary = data->profSecondary;
    bool valid = primary && primary < CHAR_PROFESSIONS && secondary < CHAR_PROFESSIONS;

    data->attribCount = reader->Read(4);
    if (data->attribCount >= std::size(data->attrib))
        valid = false;
    const u32 attribBits = reader->Read(4) + 4;
    const u32 attribs = std::min<u32>(data->attribCount, std::size(data->attrib));
    for (u32 i = 0; i < attribs; ++i) {
        const u32 attrib = data->attrib[i] = reader->Read(attribBits);
        const u32 rank = data->attribValue[i] = reader->Read(4);
        if (rank > 12 || attrib >= CHAR_ATTRIBS) {
            valid = false;
        } else if (valid) {
            const u32 profession = ConstAttribGetProfession(attrib);
            if (profession == CHAR_PROFESSION_NONE || (profession != primary && profession != secondary))
                valid = false;
            if (ConstAttribIsPrimary(attrib) == 1 && profession != primary)
                valid = false;
        }
    }

    const u32 skillBits = reader->Read(4) + 8;
    for (u32& skill : data->skill) {
        skill = reader->Read(skillBits);
        if (!skill)
            continue;
        const SkillData* record = skill < SKILLS ? ConstSkillGet(skill) : nullptr;
        if (!record || record->player != 1 ||
            (record->profession && record->profession != primary && record->profession != secondary))
            valid = false;
    }
    return valid && !reader->Error();
}

bool EquipBodyFromBits(CBitReader* reader, AccountTemplateDataEquip* data) {
    const u32 itemBits = reader->Read(4);
    const u32 unlockBits = reader->Read(4);
    data->count = reader->Read(3);
    bool valid = true;
    for (u32 i = 0; i < data->count; ++i) {
        AccountTemplateItem& item = data->item[i];
        item.slot = reader->Read(3);
        item.pvpItemIndex = reader->Read(itemBits);
        item.modifierCount = reader->Read(2);
        item.color = reader->Read(4);
        for (u32 m = 0; m < item.modifierCount; ++m) {
            item.modifier[m] = reader->Read(unlockBits);
            if (item.modifier[m] >= ITEM_PVP_UNLOCK_COUNT)
                valid = false;
        }
        if (item.pvpItemIndex >= ITEM_PVP_ITEM_COUNT || item.color >= 14 || item.color == 1)
            valid = false;
    }
    return valid && !reader->Error();
}

// A current header of the kind, or an old headerless code of it.
bool SkillFromBits(const CodeBits& bits, AccountTemplateDataSkill* data) {
    CBitReader reader;
    reader.Init(bits.bytes, bits.count);
    const u32 type = reader.Read(4);
    if (type == HEADER_EQUIP)
        return false;
    if (type == HEADER_SKILL && reader.Read(4) != CODE_VERSION)
        return false;
    return SkillBodyFromBits(&reader, data);
}

bool EquipFromBits(const CodeBits& bits, AccountTemplateDataEquip* data) {
    CBitReader reader;
    reader.Init(bits.bytes, bits.count);
    const u32 type = reader.Read(4);
    if (type == HEADER_SKILL)
        return false;
    if (type == HEADER_EQUIP && reader.Read(4) != CODE_VERSION)
        return false;
    return EquipBodyFromBits(&reader, data);
}

}  // namespace

bool AccountTemplateSkillFromText(const char* text, AccountTemplateDataSkill* data) {
    CodeBits bits;
    TemplateCodeTextToBits(text, &bits);
    *data = {};
    return SkillFromBits(bits, data);
}

bool AccountTemplateEquipFromText(const char* text, AccountTemplateDataEquip* data) {
    CodeBits bits;
    TemplateCodeTextToBits(text, &bits);
    *data = {};
    return EquipFromBits(bits, data);
}

void AccountTemplateSkillToCode(const AccountTemplateDataSkill& data, std::vector<wchar>* code) {
    ASSERTMSG(code, "code");
    ASSERTMSG(data.profPrimary < CHAR_PROFESSIONS, "data.profPrimary < CHAR_PROFESSIONS");
    ASSERTMSG(data.profSecondary < CHAR_PROFESSIONS, "data.profSecondary < CHAR_PROFESSIONS");
    ASSERTMSG(data.attribCount < std::size(data.attrib), "data.attribCount < arrsize(data.attrib)");
    ASSERTMSG(data.attribCount < 16, "data.attribCount < 16");

    TGrowArray<u8>& bytes = EncodeBuffer();
    CBitWriter writer;
    writer.Attach(&bytes);
    writer.Write(4, HEADER_SKILL);
    writer.Write(4, CODE_VERSION);

    const u32 profBitsUsed = BitCount(std::max({data.profPrimary, data.profSecondary, 1u}));
    const u32 profEncoding = profBitsUsed < 5 ? 0 : (profBitsUsed - 3) / 2;
    ASSERTMSG(profEncoding < 4, "bitCountEncoding < 4");
    writer.Write(2, profEncoding);
    writer.Write(profEncoding * 2 + 4, data.profPrimary);
    writer.Write(profEncoding * 2 + 4, data.profSecondary);

    writer.Write(4, data.attribCount);
    u32 attribMax = 1;
    for (u32 index = 0; index < data.attribCount; ++index) {
        ASSERTMSG(data.attrib[index] < CHAR_ATTRIBS, "data.attrib[index] < CHAR_ATTRIBS");
        ASSERTMSG(data.attribValue[index] <= 12, "data.attribValue[index] <= 12");
        attribMax = std::max(attribMax, data.attrib[index]);
    }
    const u32 attribBitsUsed = BitCount(attribMax);
    const u32 attribEncoding = attribBitsUsed < 5 ? 0 : attribBitsUsed - 4;
    ASSERTMSG(attribEncoding < 16, "bitCountEncoding < 16");
    writer.Write(4, attribEncoding);
    for (u32 index = 0; index < data.attribCount; ++index) {
        writer.Write(attribEncoding + 4, data.attrib[index]);
        writer.Write(4, data.attribValue[index]);
    }

    u32 skillMax = 1;
    for (u32 index = 0; index < std::size(data.skill); ++index) {
        ASSERTMSG(data.skill[index] < SKILLS, "data.skill[index] < SKILLS");
        skillMax = std::max(skillMax, data.skill[index]);
    }
    const u32 skillBitsUsed = BitCount(skillMax);
    const u32 skillEncoding = skillBitsUsed < 9 ? 0 : skillBitsUsed - 8;
    ASSERTMSG(skillEncoding < 16, "bitCountEncoding < 16");
    writer.Write(4, skillEncoding);
    for (const u32 skill : data.skill)
        writer.Write(skillEncoding + 8, skill);
    writer.Flush();
    TemplateCodeBitsToText(bytes, code);
}

void AccountTemplateEquipToCode(const AccountTemplateDataEquip& data, std::vector<wchar>* code) {
    ASSERTMSG(code, "code");
    TGrowArray<u8>& bytes = EncodeBuffer();
    CBitWriter writer;
    writer.Attach(&bytes);
    writer.Write(4, HEADER_EQUIP);
    writer.Write(4, CODE_VERSION);
    const u32 itemBits = BitCount(ITEM_PVP_ITEM_COUNT + 1);
    const u32 unlockBits = BitCount(ITEM_PVP_UNLOCK_COUNT + 1);
    ASSERTMSG(itemBits < 16, "bitCountPvpItemIndex < 16");
    ASSERTMSG(unlockBits < 16, "bitCountUnlockId < 16");
    writer.Write(4, itemBits);
    writer.Write(4, unlockBits);
    // The writer refuses a value wider than its field: at most 7 items, 3
    // modifiers and colour 15.
    writer.Write(3, data.count);
    for (u32 i = 0; i < data.count; ++i) {
        const AccountTemplateItem& item = data.item[i];
        writer.Write(3, item.slot);
        writer.Write(itemBits, item.pvpItemIndex);
        writer.Write(2, item.modifierCount);
        writer.Write(4, item.color);
        for (u32 m = 0; m < item.modifierCount; ++m)
            writer.Write(unlockBits, item.modifier[m]);
    }
    writer.Flush();
    TemplateCodeBitsToText(bytes, code);
}

bool AccountTemplateSkillFromCode(const wchar* code, AccountTemplateDataSkill* data, u32* error) {
    u32 scratch;
    if (!error)
        error = &scratch;
    *error = ACCOUNT_TEMPLATE_ERROR_NONE;
    ASSERTMSG(code, "code");
    ASSERTMSG(data, "skillData");
    CodeBits bits;
    TemplateCodeTextToBits(code, &bits);
    *data = {};
    if (SkillFromBits(bits, data))
        return true;
    *error = ACCOUNT_TEMPLATE_ERROR_DATA;
    return false;
}

bool AccountTemplateEquipFromCode(const wchar* code, AccountTemplateDataEquip* data, u32* error) {
    u32 scratch;
    if (!error)
        error = &scratch;
    *error = ACCOUNT_TEMPLATE_ERROR_NONE;
    ASSERTMSG(code, "code");
    ASSERTMSG(data, "equipData");
    CodeBits bits;
    TemplateCodeTextToBits(code, &bits);
    *data = {};
    if (EquipFromBits(bits, data))
        return true;
    *error = ACCOUNT_TEMPLATE_ERROR_DATA;
    return false;
}

u32 AccountTemplateGetCodeType(const wchar* code) {
    ASSERTMSG(code, "code");
    CodeBits bits;
    TemplateCodeTextToBits(code, &bits);
    CBitReader reader;
    reader.Init(bits.bytes, bits.count);
    const u32 type = reader.Read(4);
    if ((type == HEADER_SKILL || type == HEADER_EQUIP) && reader.Read(4) != CODE_VERSION)
        return ACCOUNT_TEMPLATE_CODE_INVALID;
    if (type == HEADER_EQUIP || type == HEADER_OLD_EQUIP) {
        AccountTemplateDataEquip equip{};
        return EquipBodyFromBits(&reader, &equip) ? ACCOUNT_TEMPLATE_CODE_EQUIP : ACCOUNT_TEMPLATE_CODE_INVALID;
    }
    AccountTemplateDataSkill skill{};
    return SkillBodyFromBits(&reader, &skill) ? ACCOUNT_TEMPLATE_CODE_SKILL : ACCOUNT_TEMPLATE_CODE_INVALID;
}

bool AccountTemplateSkillUsesSecondary(const AccountTemplateDataSkill& data) {
    const u32 secondary = data.profSecondary;
    if (!secondary)
        return false;
    for (u32 i = std::min<u32>(data.attribCount, std::size(data.attrib)); i-- > 0;) {
        if (data.attrib[i] < CHAR_ATTRIBS && ConstAttribGetProfession(data.attrib[i]) == secondary)
            return true;
    }
    for (u32 i = std::size(data.skill); i-- > 0;) {
        if (data.skill[i] >= SKILLS)
            continue;
        const SkillData* record = ConstSkillGet(data.skill[i]);
        if (record && record->profession == secondary)
            return true;
    }
    return false;
}

void AccountTemplateSkillPruneSecondary(AccountTemplateDataSkill* data) {
    ASSERTMSG(data, "data");
    if (!AccountTemplateSkillUsesSecondary(*data))
        data->profSecondary = 0;
}
