// Template codes: skill and equipment templates as bit-packed records written
// with the base64 alphabet, low bits of each byte first.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "AccountTemplateCode.h"
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlTypes.h"
#include "Base/Services/SvcBase64.h"
#include "Ov/Const/Const.h"

namespace {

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
// The longest code an encoder writes: 502 bits in 84 characters.
constexpr u32 CODE_TEXT_MAX = 96;
constexpr u32 CODE_WORDS = CODE_TEXT_MAX * 6 / 32;

u64 BitMask(u32 bitCount) {
    return ((u64)1 << bitCount) - 1;
}

// The bit reader of the decoders: the reading rules of CBitReader (least
// significant bit first; past the end the error word is set and the missing
// bits read as zero) over a fixed buffer, inline, since the decoders read
// a field at a time and template codes are decoded in bulk from chat.
class CodeReader {
public:
    u32 Read(u32 bitCount) {
        if (m_pos + bitCount > m_bits) {
            m_error = 1;
            if (m_pos >= m_bits)
                return 0;
        }
        u64 rack;
        std::memcpy(&rack, m_bytes + (m_pos >> 3), sizeof(rack));
        const u32 value = (u32)((rack >> (m_pos & 7)) & BitMask(bitCount));
        m_pos += bitCount;
        return value;
    }
    u32 Error() const { return m_error; }
    // Whether bitCount more bits are there to read.
    bool Has(u32 bitCount) const { return m_pos + bitCount <= m_bits; }
    // Read() where Has() said the bits are there.
    u32 ReadPresent(u32 bitCount) {
        u64 rack;
        std::memcpy(&rack, m_bytes + (m_pos >> 3), sizeof(rack));
        const u32 value = (u32)((rack >> (m_pos & 7)) & BitMask(bitCount));
        m_pos += bitCount;
        return value;
    }

    template <typename Char>
    static u32 Index(Char ch) {
        return Base64DigitValue((std::make_unsigned_t<Char>)ch);
    }

    // The text's 6-bit groups, low bits first, flushed to whole bytes.
    // Characters 0x80 and above are the code page's '?' here, outside the
    // alphabet like every other character that ends a code.
    template <typename Char>
    void SetText(const Char* text) {
        // Four characters make three whole bytes; the four are looked up
        // side by side, each checked before the next is read.
        u32 count = 0;
        u32 rack = 0;
        u32 rackChars = 0;
        while (count < CODE_BYTES) {
            const u32 a = Index(text[0]);
            if (a == BASE64_NOT_DIGIT)
                break;
            const u32 b = Index(text[1]);
            if (b == BASE64_NOT_DIGIT) {
                rack = a;
                rackChars = 1;
                break;
            }
            const u32 c = Index(text[2]);
            if (c == BASE64_NOT_DIGIT) {
                rack = a | b << 6;
                rackChars = 2;
                break;
            }
            const u32 d = Index(text[3]);
            if (d == BASE64_NOT_DIGIT) {
                rack = a | b << 6 | c << 12;
                rackChars = 3;
                break;
            }
            const u32 group = a | b << 6 | c << 12 | d << 18;
            std::memcpy(m_bytes + count, &group, sizeof(group));
            count += 3;
            text += 4;
        }
        std::memcpy(m_bytes + count, &rack, sizeof(rack));
        count += (6 * rackChars + 7) / 8;
        std::memset(m_bytes + count, 0, 8);
        m_bits = count * 8;
        m_pos = 0;
        m_error = 0;
    }

private:
    u32 m_pos = 0;
    u32 m_bits = 0;
    u32 m_error = 0;
    u8 m_bytes[CODE_BYTES + 8];  // past the code, zeros for whole-word loads
};

// The bit writer of the encoders: CBitWriter's rules (least significant bit
// first, a value wider than its field is fatal, the last byte flushed with
// zero high bits) into a fixed buffer, inline for the same reason.
class CodeWriter {
public:
    // The words live outside the writer, so that its own state stays in
    // registers while they are stored.
    explicit CodeWriter(u32* words) : m_words(words) {}

    void Write(u32 bitCount, u32 value) {
        ASSERTMSG(!(value & ~BitMask(bitCount)), "!(value & ~MathBitMaskCreate(bitCount))");
        m_rack |= (u64)value << m_rackBits;
        m_rackBits += bitCount;
        if (m_rackBits >= 32) {
            ASSERT(m_count < CODE_WORDS);
            m_words[m_count++] = (u32)m_rack;
            m_rack >>= 32;
            m_rackBits -= 32;
        }
    }
    // Flushes to a whole byte and stores the text with its terminator: the
    // bytes' 6-bit groups, the last one padded with zero bits.
    void Finish(std::vector<wchar>* code) {
        ASSERT(m_count + 2 <= CODE_WORDS);
        m_words[m_count] = (u32)m_rack;
        m_words[m_count + 1] = 0;
        const u32 bytes = m_count * 4 + (m_rackBits + 7) / 8;
        const u32 chars = (bytes * 8 + 5) / 6;
        code->resize(chars + 1);
        wchar* text = code->data();
        const u8* data = reinterpret_cast<const u8*>(m_words);
        u32 out = 0;
        for (u32 at = 0; out + 4 <= chars; at += 3, out += 4) {
            const u32 group = data[at] | data[at + 1] << 8 | data[at + 2] << 16;
            text[out] = (wchar)BASE64_ALPHABET[group & 63];
            text[out + 1] = (wchar)BASE64_ALPHABET[(group >> 6) & 63];
            text[out + 2] = (wchar)BASE64_ALPHABET[(group >> 12) & 63];
            text[out + 3] = (wchar)BASE64_ALPHABET[group >> 18];
        }
        for (u32 bit = out * 6; out < chars; ++out, bit += 6) {
            const u32 pair = data[bit / 8] | data[bit / 8 + 1] << 8;
            text[out] = (wchar)BASE64_ALPHABET[(pair >> (bit % 8)) & 63];
        }
        text[chars] = 0;
    }

private:
    u64 m_rack = 0;
    u32 m_rackBits = 0;
    u32 m_count = 0;
    u32* m_words;
};

// Copied over a record before decoding into it.
constexpr AccountTemplateDataEquip s_emptyEquip{};

u32 BitCount(u32 value) {
    return (u32)std::bit_width(value);
}

bool SkillBodyFromBits(CodeReader* reader, AccountTemplateDataSkill* data) {
    const u32 profBits = reader->Read(2) * 2 + 4;
    const u32 primary = reader->Read(profBits);
    const u32 secondary = reader->Read(profBits);
    const u32 attribCount = reader->Read(4);
    const u32 attribBits = reader->Read(4) + 4;
    data->profPrimary = primary;
    data->profSecondary = secondary;
    data->attribCount = attribCount;
    // Unused entries are zero; the whole record is not cleared first, which
    // costs more than the decoding itself.
    std::memset(data->attrib, 0, sizeof(data->attrib) + sizeof(data->attribValue));
    static_assert(offsetof(AccountTemplateDataSkill, attribValue) ==
                  offsetof(AccountTemplateDataSkill, attrib) + sizeof(AccountTemplateDataSkill::attrib));
    bool valid = primary && primary < CHAR_PROFESSIONS && secondary < CHAR_PROFESSIONS;
    if (attribCount >= std::size(data->attrib))
        valid = false;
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

    // The ids first, then their checks without branches on the ids: codes
    // come in bulk and their skills in no order.
    const u32 skillBits = reader->Read(4) + 8;
    u32 skills[8];
    static_assert(std::size(AccountTemplateDataSkill{}.skill) == 8);
    if (reader->Has(8 * skillBits)) {
        for (u32& skill : skills)
            skill = reader->ReadPresent(skillBits);
    } else {
        for (u32& skill : skills)
            skill = reader->Read(skillBits);
    }
    for (u32 i = 0; i < std::size(skills); ++i) {
        const u32 skill = data->skill[i] = skills[i];
        const SkillData* record = ConstSkillGet(skill < SKILLS ? skill : 0);
        if (!record) {
            valid &= skill == 0;
            continue;
        }
        const u32 profession = record->profession;
        valid &= (skill == 0) | ((skill < SKILLS) & (record->player == 1) &
                                 ((profession == 0) | (profession == primary) | (profession == secondary)));
    }
    return valid && !reader->Error();
}

bool EquipBodyFromBits(CodeReader* reader, AccountTemplateDataEquip* data) {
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
bool SkillFromBits(CodeReader& reader, AccountTemplateDataSkill* data) {
    const u32 type = reader.Read(4);
    if (type == HEADER_EQUIP)
        return false;
    if (type == HEADER_SKILL && reader.Read(4) != CODE_VERSION)
        return false;
    return SkillBodyFromBits(&reader, data);
}

bool EquipFromBits(CodeReader& reader, AccountTemplateDataEquip* data) {
    const u32 type = reader.Read(4);
    if (type == HEADER_SKILL)
        return false;
    if (type == HEADER_EQUIP && reader.Read(4) != CODE_VERSION)
        return false;
    return EquipBodyFromBits(&reader, data);
}

}  // namespace

bool AccountTemplateSkillFromText(const char* text, AccountTemplateDataSkill* data) {
    CodeReader reader;
    reader.SetText(text);
    return SkillFromBits(reader, data);
}

bool AccountTemplateEquipFromText(const char* text, AccountTemplateDataEquip* data) {
    CodeReader reader;
    reader.SetText(text);
    *data = s_emptyEquip;
    return EquipFromBits(reader, data);
}

void AccountTemplateSkillToCode(const AccountTemplateDataSkill& data, std::vector<wchar>* code) {
    ASSERTMSG(code, "code");
    ASSERTMSG(data.profPrimary < CHAR_PROFESSIONS, "data.profPrimary < CHAR_PROFESSIONS");
    ASSERTMSG(data.profSecondary < CHAR_PROFESSIONS, "data.profSecondary < CHAR_PROFESSIONS");
    ASSERTMSG(data.attribCount < std::size(data.attrib), "data.attribCount < arrsize(data.attrib)");
    ASSERTMSG(data.attribCount < 16, "data.attribCount < 16");

    u32 words[CODE_WORDS];
    CodeWriter writer(words);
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
    writer.Finish(code);
}

void AccountTemplateEquipToCode(const AccountTemplateDataEquip& data, std::vector<wchar>* code) {
    ASSERTMSG(code, "code");
    u32 words[CODE_WORDS];
    CodeWriter writer(words);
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
    writer.Finish(code);
}

bool AccountTemplateSkillFromCode(const wchar* code, AccountTemplateDataSkill* data, u32* error) {
    u32 scratch;
    if (!error)
        error = &scratch;
    *error = ACCOUNT_TEMPLATE_ERROR_NONE;
    ASSERTMSG(code, "code");
    ASSERTMSG(data, "skillData");
    CodeReader reader;
    reader.SetText(code);
    if (SkillFromBits(reader, data))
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
    CodeReader reader;
    reader.SetText(code);
    *data = s_emptyEquip;
    if (EquipFromBits(reader, data))
        return true;
    *error = ACCOUNT_TEMPLATE_ERROR_DATA;
    return false;
}

u32 AccountTemplateGetCodeType(const wchar* code) {
    ASSERTMSG(code, "code");
    CodeReader reader;
    reader.SetText(code);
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
