// Glyph records: the reader of validated records and the checks that range
// data from files passes before it reaches the reader.
#include "Engine/Gr/Fnt/Private/FntInt.h"

const u8 FNT_RLE_LEVELS[FNT_RLE_LEVEL_COUNT] = {0,   102, 121, 141, 151, 165, 175, 189,
                                                198, 206, 214, 222, 231, 239, 247, 255};

namespace {

enum : u32 {
    RLE_TYPE_ZERO_FIRST = 0x0,
    RLE_TYPE_MULTI = 0x1,
    RLE_TYPE_FULL_FIRST = 0xF,
    RLE_NIBBLE_MAX = 0xF,
};

// The number and run-length codes, shared by the reader and the checks; next
// yields the record's next nibble.
template <class Next>
u32 DecodeNumber(Next&& next) {
    // One nibble holds 0 to 7. Two reach 119: 10, 3 is 2 + 24 = 26. A second nibble of 15 only
    // announces two more, reaching 2047: 10, 15, 3, 1 is 2 + 24 + 128 = 154.
    const u32 a = next();
    if (a < 8)
        return a;
    const u32 b = next();
    if (b < RLE_NIBBLE_MAX)
        return (a - 8) + 8 * b;
    const u32 c = next();
    const u32 d = next();
    return (a - 8) + 8 * c + 128 * d;
}

// Stops adding once the length passes limit, so that no run of outside data
// can overflow.
template <class Next>
u32 DecodeRun(Next&& next, u32 limit) {
    // A nibble of 15 means that another follows: 15, 15, 4 is 16 + 15 + 4 = 35, and a run of
    // exactly 16 is 15, 0. The result is at least 1.
    u32 nibble = next();
    u32 length = nibble + 1;
    while (nibble == RLE_NIBBLE_MAX && length <= limit) {
        nibble = next();
        length += nibble;
    }
    return length;
}

// Two-level records store run lengths only; the value alternates between 0 and 255.
bool IsTwoLevel(u32 type) {
    return type == RLE_TYPE_ZERO_FIRST || type == RLE_TYPE_FULL_FIRST;
}

// Nibbles of outside data; reading past end marks the cursor bad.
struct CheckedNibbles {
    const u8* p;
    const u8* end;
    bool high = false;
    bool bad = false;

    u32 operator()() {
        // The 0 returned past the end also stops DecodeRun, which continues only on 15.
        if (p >= end) {
            bad = true;
            return 0;
        }
        if (!high) {
            high = true;
            // The low nibble comes first, and p moves on only after the high one.
            return *p & RLE_NIBBLE_MAX;
        }
        high = false;
        return *p++ >> 4;
    }
};

enum RleFault : u32 {
    RLE_OK,
    RLE_TRUNCATED,
    RLE_TOO_LARGE,
    RLE_BAD_TYPE,
    RLE_SPAN_PAST_END,
};

// Indexed by RleFault, so both lists must keep the same order.
const char* const RLE_FAULT_TEXT[] = {
    "",
    "record runs past the end of the data",
    "glyph larger than 256 x 256",
    "invalid record type",
    "span runs past the last pixel",
};

// Writes *length only on success. Records end on whole bytes, so one of 7 nibbles is 4 bytes long.
RleFault CheckRecord(const u8* record, const u8* end, u32* length) {
    CheckedNibbles in{record, end};
    DecodeNumber(in);  // top: any value is drawable
    const u32 width = DecodeNumber(in) + 1;
    const u32 height = DecodeNumber(in) + 1;
    const u32 type = in();
    // Tested before the size, because a cursor past the end yields zeros that would pass as a
    // small glyph.
    if (in.bad)
        return RLE_TRUNCATED;
    if (width > FNT_GLYPH_MAX_CX || height > FNT_GLYPH_MAX_CY)
        return RLE_TOO_LARGE;
    if (!IsTwoLevel(type) && type != RLE_TYPE_MULTI)
        return RLE_BAD_TYPE;
    // The size check above keeps the product small, and every count is at least 1, so the loop
    // ends.
    for (u32 remaining = width * height; remaining;) {
        u32 count = 1;
        if (IsTwoLevel(type)) {
            count = DecodeRun(in, remaining);
        } else {
            const u32 code = in();
            if (code == 0 || code == RLE_NIBBLE_MAX)
                count = DecodeRun(in, remaining);
        }
        if (in.bad)
            return RLE_TRUNCATED;
        if (count > remaining)
            return RLE_SPAN_PAST_END;
        remaining -= count;
    }
    *length = (u32)(in.p - record) + (in.high ? 1 : 0);
    return RLE_OK;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reader

u32 FntRle::ReadNibble() {
    // There is no bounds check here, so records from files must pass FntRangeValidate or
    // FntRleMeasure first.
    if (!m_high) {
        m_high = true;
        return *m_data & RLE_NIBBLE_MAX;
    }
    m_high = false;
    return *m_data++ >> 4;
}

u32 FntRle::ReadNumber() {
    return DecodeNumber([this] { return ReadNibble(); });
}

u32 FntRle::ReadRun() {
    // The limit leaves room for one more nibble, so the sum cannot wrap.
    return DecodeRun([this] { return ReadNibble(); }, 0xFFFFFFFF - RLE_NIBBLE_MAX);
}

void FntRle::NextSpan() {
    if (IsTwoLevel(m_rleType)) {
        m_value ^= 0xFF;
        m_spanCount = ReadRun();
        return;
    }
    ASSERTMSG(m_rleType == RLE_TYPE_MULTI, "m_rleType == 0x1");
    const u32 code = ReadNibble();
    // Only the codes 0 and 15 are followed by a run length; the levels between cover one pixel
    // each.
    m_value = FNT_RLE_LEVELS[code];
    m_spanCount = (code == 0 || code == RLE_NIBBLE_MAX) ? ReadRun() : 1;
}

void FntRle::Begin(const u8* record) {
    m_data = record;
    m_high = false;
    m_top = ReadNumber();
    m_width = ReadNumber() + 1;
    m_height = ReadNumber() + 1;
    m_rleType = ReadNibble();
    m_remaining = m_width * m_height;
    // The first span of a two-level glyph flips this to its own value.
    m_value = m_rleType == RLE_TYPE_FULL_FIRST ? 0 : 0xFF;
    // Loading the first span here sets up the rule the readers assert: while pixels remain,
    // m_spanCount is not 0.
    NextSpan();
}

void FntRle::Consume(u32 count) {
    m_spanCount -= count;
    m_remaining -= count;
    // No span is loaded after the last pixel, as those nibbles would belong to the next record.
    // count must not exceed m_spanCount.
    if (!m_spanCount && m_remaining)
        NextSpan();
}

bool FntRle::ReadPixel(u8* value) {
    if (!m_remaining)
        return false;
    ASSERT(m_spanCount);
    *value = m_value;
    Consume(1);
    return true;
}

bool FntRle::ReadSpan(u8* value, u32* count) {
    if (!m_remaining)
        return false;
    ASSERT(m_spanCount);
    ASSERT(m_remaining >= m_spanCount);
    *value = m_value;
    *count = m_spanCount;
    // The outputs are written first because Consume may load the next span over m_value and
    // m_spanCount.
    Consume(m_spanCount);
    return true;
}

// Returns false if the glyph ends before count pixels are passed; a count of 0 succeeds even at
// the end.
bool FntRle::Skip(u32 count) {
    while (count) {
        if (!m_remaining)
            return false;
        ASSERT(m_spanCount);
        const u32 advance = count < m_spanCount ? count : m_spanCount;
        ASSERT(advance <= m_remaining);
        Consume(advance);
        count -= advance;
    }
    return true;
}

u32 FntRle::Measure(const u8* record) {
    FntRle rle;
    rle.Begin(record);
    // The count exceeds the pixels of any valid glyph, so this runs to the record's end and the
    // result is of no interest.
    rle.Skip(0xFFFFFFFF);
    return (u32)(rle.End() - record);
}

// ---------------------------------------------------------------------------
// Checks of outside data

bool FntRleMeasure(const u8* record, const u8* end, u32* length) {
    return CheckRecord(record, end, length) == RLE_OK;
}

// Succeeds only if whole records fill the data exactly, since leftover bytes are checked as
// another record. Empty data gives 0 records. *records is written only on success.
bool FntRangeValidate(const u8* data, u32 bytes, u32 maxRecords, u32* records) {
    if (bytes > FNT_RANGE_MAX_BYTES) {
        LogMsgA(LOG_ERROR, "Font range data rejected: %u bytes, more than %u", bytes, (u32)FNT_RANGE_MAX_BYTES);
        return false;
    }
    u32 count = 0;
    for (u64 offset = 0; offset < bytes; ++count) {
        if (count >= maxRecords) {
            LogMsgA(LOG_ERROR, "Font range data rejected: more than %u glyph records", maxRecords);
            return false;
        }
        u32 length = 0;
        const RleFault fault = CheckRecord(data + offset, data + bytes, &length);
        if (fault != RLE_OK) {
            LogMsgA(LOG_ERROR, "Font range data rejected: glyph record %u at byte %u: %s", count, (u32)offset,
                    RLE_FAULT_TEXT[fault]);
            return false;
        }
        // A valid record has at least five nibbles, thus three bytes, so offset always moves on.
        offset += length;
    }
    *records = count;
    return true;
}
