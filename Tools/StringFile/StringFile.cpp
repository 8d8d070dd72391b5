/*
 * Builds string records in memory: a 6-byte header (length with the header included, base, bits
 * per character, low bytes first), then the payload. The packed writer gives each character an
 * index, from a fixed table or by its distance from the record's lowest other character, and falls
 * back to the plain writer. Enciphering takes a finished record and leaves its header readable, so
 * it comes after either writer and before the join.
 */
#include "Tools/StringFile/StringFile.h"

#include "Base/Crypt/Crypt.h"
#include "Base/Rtl/RtlHandle.h"

namespace {

constexpr u32 HEADER_BYTES = 6;
constexpr u32 PACKED_FIRST = 32;  // index of the base character

// Packed indices 1 to 31.
constexpr char16_t kTable[32] = {
    0,    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u's', u't', u'r', u'n', u'u', u'm', u'(', u')',
    u'[', u']', u'<', u'>', u'%', u'#', u'/', u':', u'-', u'\'', u'"', u' ', u',', u'.', u'!', u'\n',
};

// Returns 0 for a character outside the table, so the search starts at 1 and slot 0 never matches.
u32 TableIndex(char16_t ch) {
    for (u32 index = 1; index < 32; ++index) {
        if (kTable[index] == ch)
            return index;
    }
    return 0;
}

std::string Header(u32 length, u32 base, u32 bits) {
    std::string header(HEADER_BYTES, '\0');
    header[0] = (char)(length & 0xFF);
    header[1] = (char)(length >> 8);
    header[2] = (char)(base & 0xFF);
    header[3] = (char)(base >> 8);
    header[4] = (char)bits;
    return header;
}

}  // namespace

std::string StringRecordRaw(u16 length, u16 base, u8 bitsPerChar, const std::string& payload) {
    return Header(length, base, bitsPerChar) + payload;
}

std::string StringRecordPlain(std::u16string_view text) {
    std::string payload;
    for (char16_t ch : text) {
        payload += (char)(ch & 0xFF);
        payload += (char)(ch >> 8);
    }
    return Header(HEADER_BYTES + (u32)payload.size(), 0, 16) + payload;
}

std::string StringRecordPacked(std::u16string_view text) {
    u32 base = 0xFFFF, top = 0;
    bool anyTable = false;
    for (char16_t ch : text) {
        if (TableIndex(ch)) {
            anyTable = true;
        } else {
            base = ch < base ? ch : base;
            top = ch > top ? ch : top;
        }
    }
    if (base > top)
        base = top = 0;  // table characters only
    // For "abc", base is 97 and top 99, so the highest index is 99 - 97 + 32 = 34 and needs 6
    // bits. Table characters alone need 5 bits, an empty text 1.
    const u32 maxIndex = top ? top - base + PACKED_FIRST : anyTable ? 31 : 1;
    u32 bits = 1;
    while ((1u << bits) <= maxIndex)
        ++bits;
    if (bits > 16 || (!base && bits == 16))
        return StringRecordPlain(text);
    std::string payload(((u64)text.size() * bits + 7) / 8, '\0');
    u64 bit = 0;
    for (char16_t ch : text) {
        const u32 table = TableIndex(ch);
        const u32 index = table ? table : ch - base + PACKED_FIRST;
        // Lowest bit first, with no padding between characters: at 6 bits the second index fills
        // bits 6 and 7 of byte 0 and bits 0 to 3 of byte 1.
        for (u32 k = 0; k < bits; ++k, ++bit) {
            if (index >> k & 1)
                payload[bit / 8] = (char)(payload[bit / 8] | (1 << (bit % 8)));
        }
    }
    // A packed record must not read as plain.
    if (!base && bits == 16 && !(payload.size() & 1))
        return StringRecordPlain(text);
    return Header(HEADER_BYTES + (u32)payload.size(), base, bits) + payload;
}

std::string StringRecordEncipher(const std::string& record, u64 key) {
    u8 keyBytes[8];
    for (u32 index = 0; index < 8; ++index)
        keyBytes[index] = (u8)(key >> (8 * index));
    TArray<u8> derived;
    CptKeyDerive(CPT_ALG_RC4, 0, sizeof(keyBytes), keyBytes, &derived);
    HCryptKey cryptKey = CptKeyCreate(CPT_ALG_RC4, 20, derived.Ptr());
    TArray<u8> out;
    // The record must hold at least its header, as this subtraction is unsigned.
    const u32 payloadBytes = (u32)record.size() - HEADER_BYTES;
    CptKeyProcess(cryptKey, &out, payloadBytes, record.data() + HEADER_BYTES);
    HandleClose(cryptKey);
    // RC4 keeps the payload's size, so the length in the copied header still holds.
    return record.substr(0, HEADER_BYTES) + std::string((const char*)out.Ptr(), payloadBytes);
}

std::string StringFileJoin(const std::vector<std::string>& records) {
    std::string file;
    for (const std::string& record : records)
        file += record;
    return file;
}
