// Colour ramps: coverage to destination pixels for one text colour and one
// font's levels, cached by key and freed after long disuse.
#include "Engine/Gr/Fnt/Private/FntInt.h"
#include "Engine/Gr/Private/GrInt.h"

namespace {

// Turns a text colour and four coverage levels into a table of finished destination pixels.
// FntColorGetRamp looks the key up in s_ramps, builds a missing ramp through BuildRows and
// s_convert, and resets its age; FntColorAge counts the age up and frees old ramps.
// FntColorStaticInit and FntColorSetConvert have to run before the first ramp is requested. The
// returned table belongs to the cache and lasts until FntColorAge frees it.
struct FntColorKey {
    u32 format;
    u32 colour;
    u8 levels[4];
};

struct FntColorRamp {
    FntColorKey key;
    u32 m_ramp[FONT_RAMP_ROWS * FONT_RAMP_ROW];
    u32 age;
    THashLink<FntColorRamp> m_link;
};

class CColorKeyOps {
public:
    using Key = FntColorKey;

    // Summing bytes ignores their order, so colours 0x010200 and 0x020100 collide; Equal tells
    // them apart.
    static u32 Hash(const FntColorKey& key) {
        u32 hash = key.format;
        for (u32 shift = 0; shift < 32; shift += 8)
            hash += (key.colour >> shift) & 0xFF;
        for (u8 level : key.levels)
            hash += level;
        return hash;
    }
    template <class N>
    static u32 NodeHash(const N* node) {
        return Hash(node->key);
    }
    template <class N>
    static bool Equal(const N* node, const FntColorKey& key) {
        const FntColorKey& own = node->key;
        return own.format == key.format && own.colour == key.colour && own.levels[0] == key.levels[0] &&
               own.levels[1] == key.levels[1] && own.levels[2] == key.levels[2] && own.levels[3] == key.levels[3];
    }
};

using RampCache = HASH_DECLARE(FntColorRamp, CColorKeyOps, m_link);
RampCache* s_ramps;
FntColorConvertFn s_convert;

u32 Argb(u32 alpha, const u32 channel[3]) {
    return alpha << 24 | channel[2] << 16 | channel[1] << 8 | channel[0];
}

// The alpha and the colour (blue, green, red) of every coverage value.
void BuildRows(FntColorRamp* ramp) {
    const u32 c[4] = {ramp->key.colour & 0xFF, (ramp->key.colour >> 8) & 0xFF, (ramp->key.colour >> 16) & 0xFF,
                      ramp->key.colour >> 24};
    const u32 l0 = ramp->key.levels[0], l1 = ramp->key.levels[1], l2 = ramp->key.levels[2],
              l3 = ramp->key.levels[3];
    ASSERTMSG(l2, "denom");
    u32 dark[3], bright[3];
    for (u32 k = 0; k < 3; ++k) {
        // The minimum keeps dark no brighter than c, even when l1 lies above l2, so the unsigned
        // c[k] - dark[k] below cannot wrap.
        dark[k] = c[k] * FntMin(l1, l2) / l2;
        const u32 other = c[(k + 1) % 3] > c[(k + 2) % 3] ? c[(k + 1) % 3] : c[(k + 2) % 3];
        // Mixes in the stronger of the other two channels: blue 60, green 30 and red 0 become 110,
        // 70 and 20. The result is at least c[k], so bright[k] - c[k] cannot wrap either.
        bright[k] = FntMin(255, (5 * c[k] + other) / 3);
    }
    u32 alpha[FONT_RAMP_ROW];
    u32 colour[FONT_RAMP_ROW][3];
    for (u32 i = 0; i < FONT_RAMP_ROW; ++i) {
        // For c[3] 255, l0 10 and l1 110, coverage 60 gives 255 * 50 / 100 = 127. Testing both
        // ends first keeps equal levels away from the division.
        alpha[i] = i <= l0 ? 0 : i >= l1 ? c[3] : c[3] * (i - l0) / (l1 - l0);
        for (u32 k = 0; k < 3; ++k) {
            // When l3 equals l2, every i above l2 lands here, so the division by l3 - l2 is not
            // reached with zero.
            if (i > l2 && i >= l3) {
                colour[i][k] = bright[k];
            } else if (i > l2) {
                ASSERTMSG(l3 != l2, "denom");
                colour[i][k] = c[k] + (bright[k] - c[k]) * (i - l2) / (l3 - l2);
            } else if (i > l1) {
                ASSERTMSG(l2 != l1, "denom");
                colour[i][k] = dark[k] + (c[k] - dark[k]) * (i - l1) / (l2 - l1);
            } else {
                colour[i][k] = dark[k];
            }
        }
    }
    const GR_FORMAT format = (GR_FORMAT)ramp->key.format;
    for (u32 j = 0; j < FONT_RAMP_ROW; ++j)
        ramp->m_ramp[FONT_RAMP_NORMAL + j] = s_convert(format, GR_FORMAT_ARGB8888, Argb(alpha[j], colour[j]));
    // Over black whose alpha grows from row to row.
    for (u32 row = 1; row < FONT_RAMP_ROWS; ++row) {
        const u32 blackIndex = row - 1;
        const u32 black = alpha[16 * blackIndex];
        for (u32 j = 0; j < FONT_RAMP_ROW; ++j) {
            const u32 a = alpha[j];
            // The alpha of text laid over black: 128 over 128 gives 255 - 127 * 127 / 255 = 192.
            // The channels are then divided by it, 200 becoming 200 * 128 / 192 = 133; a combined
            // alpha of 0 skips that division.
            const u32 combined = 255 - (255 - black) * (255 - a) / 255;
            u32 channel[3];
            for (u32 k = 0; k < 3; ++k)
                channel[k] = combined ? colour[j][k] * a / combined : colour[j][k];
            const u32 index = (row - 1) * FONT_RAMP_ROW + j;
            u32* const m_ramp = ramp->m_ramp;
            m_ramp[index + FONT_RAMP_BLENDED_BLACK] = s_convert(format, GR_FORMAT_ARGB8888, Argb(combined, channel));
            // alpha[0] is 0, so the first blended row has no black and must equal the normal row.
            ASSERT(blackIndex || (m_ramp[index + FONT_RAMP_BLENDED_BLACK] == m_ramp[index + FONT_RAMP_NORMAL]));
        }
    }
}

void Free(FntColorRamp* ramp) {
    s_ramps->Remove(ramp);
    delete ramp;
}

}  // namespace

void FntColorStaticInit() {
    if (!s_ramps)
        s_ramps = new RampCache;
}

void FntColorSetConvert(FntColorConvertFn convert) {
    // Ramps already cached keep the pixels of the converter they were built with.
    s_convert = convert;
}

const u32* FntColorGetRamp(GR_FORMAT format, u32 colour, const u8 levels[4]) {
    ASSERT(s_ramps);
    const FntColorKey key{format, colour, {levels[0], levels[1], levels[2], levels[3]}};
    FntColorRamp* ramp = s_ramps->Find(key);
    if (!ramp) {
        ASSERT(s_convert);
        ramp = new FntColorRamp;
        ramp->key = key;
        BuildRows(ramp);
        s_ramps->Add(ramp);
    }
    ramp->age = 0;
    return ramp->m_ramp;
}

void FntColorAge(u32 releaseAll) {
    if (!s_ramps)
        return;
    for (FntColorRamp* ramp = s_ramps->Head(); ramp;) {
        // Read before Free deletes the node that holds the link.
        FntColorRamp* next = s_ramps->Next(ramp);
        if (releaseAll || ++ramp->age >= FONT_RAMP_MAX_AGE)
            Free(ramp);
        ramp = next;
    }
}

u32 FntColorCount() {
    u32 count = 0;
    for (FntColorRamp* ramp = s_ramps ? s_ramps->Head() : nullptr; ramp; ramp = s_ramps->Next(ramp))
        ++count;
    return count;
}
