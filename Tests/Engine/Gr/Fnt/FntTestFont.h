// Helpers of the font tests: glyph records written by hand (multi-level
// records of coverage pictures whose values are record levels) and the range
// most tests draw from.
#pragma once

#include <string>
#include <vector>

#include "FntTestUtil.h"
#include "Engine/Gr/GrTestLog.h"

struct FntTestGlyph {
    u32 top, width, height;
    std::vector<u8> coverage;  // width x height, row by row

    // A solid block of 255.
    static FntTestGlyph Block(u32 top, u32 width, u32 height) {
        return {top, width, height, std::vector<u8>(width * height, 255)};
    }
    // Rows drawn with '#' (255), '*' (206), '+' (151), '-' (102), all record
    // levels, and '.' (0).
    static FntTestGlyph Picture(u32 top, const std::vector<std::string>& rows) {
        FntTestGlyph glyph = {top, (u32)rows[0].size(), (u32)rows.size(), {}};
        for (const std::string& row : rows)
            for (char c : row)
                glyph.coverage.push_back(c == '#' ? 255 : c == '*' ? 206 : c == '+' ? 151 : c == '-' ? 102 : 0);
        return glyph;
    }
};

// Records back to back, as a range holds them.
class FntTestRangeWriter {
public:
    // Runs after codes 0 and 15, one code per pixel of the other levels.
    void Add(const FntTestGlyph& glyph) {
        std::vector<u8> nibbles;
        fnttest::PutNumber(&nibbles, glyph.top);
        fnttest::PutNumber(&nibbles, glyph.width - 1);
        fnttest::PutNumber(&nibbles, glyph.height - 1);
        nibbles.push_back(1);
        const std::vector<u8>& c = glyph.coverage;
        for (size_t i = 0; i < c.size();) {
            if (c[i] == 0 || c[i] == 255) {
                size_t run = 1;
                while (i + run < c.size() && c[i + run] == c[i])
                    ++run;
                nibbles.push_back(c[i] ? 15 : 0);
                u32 n = (u32)run - 1;
                for (; n >= 15; n -= 15)
                    nibbles.push_back(15);
                nibbles.push_back((u8)n);
                i += run;
            } else {
                u8 code = 1;
                while (code < 15 && FNT_RLE_LEVELS[code] != c[i])
                    ++code;
                nibbles.push_back(code);
                ++i;
            }
        }
        const std::vector<u8> record = fnttest::Pack(nibbles);
        m_bytes.insert(m_bytes.end(), record.begin(), record.end());
    }
    const std::vector<u8>& Bytes() const { return m_bytes; }

private:
    std::vector<u8> m_bytes;
};


// Characters 33..'z' of a 21-row cell: 'A' and 'B' fill the cell 5 wide, '_'
// is the two lowest rows 6 wide, 'i' a picture with a grey level, the others
// blocks 3 wide on rows 4..15.
inline std::vector<u8> FntTestRange() {
    FntTestRangeWriter writer;
    for (u32 c = 33; c <= 'z'; ++c) {
        if (c == 'A' || c == 'B')
            writer.Add(FntTestGlyph::Block(0, 5, 21));
        else if (c == '_')
            writer.Add(FntTestGlyph::Block(19, 6, 2));
        else if (c == 'i')
            writer.Add(FntTestGlyph::Picture(5, {"+#.", "...", "##+", ".#.", ".#.", "##+"}));
        else
            writer.Add(FntTestGlyph::Block(4, 3, 12));
    }
    return writer.Bytes();
}
