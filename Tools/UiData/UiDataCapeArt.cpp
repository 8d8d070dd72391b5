// The guilds' capes: nine cape shapes, each with its finish, the patterns
// that a second colour fills, and the emblems. They are painted in one red,
// which a guild's colours shift to their own. An emblem's or a finish's
// alpha carries its mask in the low half (0 to 127), which the painter
// stretches to full as it lays the colour on. Each file has its smaller
// levels: a cape drawn at half size drops the largest.
#include "Ov/Const/Const.h"
#include "UiDataPaint.h"

using SkinPaint::Mix;

namespace {

using uidata::PI;

constexpr u32 CAPE_W = 256, CAPE_H = 128;
constexpr u32 EMBLEM_SIDE = 128;
constexpr u32 SAMPLES = 4;
constexpr u32 CAPE_CLOTH = 0xFFB02A22, CAPE_CLOTH_DARK = 0xFF6E1612;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The share of a pixel's samples that a shape covers. The grid's corners
// decide a pixel wholly inside or outside, which most are.
template <class Inside>
float Coverage(u32 px, u32 py, const Inside& inside) {
    const auto at = [&](u32 sx, u32 sy) {
        return inside((float)px + ((float)sx + 0.5f) / SAMPLES, (float)py + ((float)sy + 0.5f) / SAMPLES);
    };
    const u32 corners = (at(0, 0) ? 1 : 0) + (at(SAMPLES - 1, 0) ? 1 : 0) + (at(0, SAMPLES - 1) ? 1 : 0) +
                        (at(SAMPLES - 1, SAMPLES - 1) ? 1 : 0);
    if (corners == 0 || corners == 4)
        return corners ? 1.0f : 0.0f;
    u32 hits = 0;
    for (u32 sy = 0; sy < SAMPLES; ++sy)
        for (u32 sx = 0; sx < SAMPLES; ++sx)
            hits += inside((float)px + ((float)sx + 0.5f) / SAMPLES, (float)py + ((float)sy + 0.5f) / SAMPLES) ? 1 : 0;
    return (float)hits / (SAMPLES * SAMPLES);
}

u32 Alpha(u32 rgb, float alpha) {
    return (u32)std::lround(Clamp01(alpha) * 255) << 24 | (rgb & 0xFFFFFF);
}

// --- cape shapes ---

// The lowest point of the cloth at x (0 to 1 across) for each shape; the
// cape hangs in the texture's lower half, so its hem lies below v = 0.5.
float HemAt(u32 shape, float x) {
    const float c = std::fabs(x - 0.5f) * 2;  // 0 in the middle, 1 at the sides
    switch (shape) {
        case 1: return 0.86f + 0.12f * c;                                    // swallowtail
        case 2: return 0.98f - 0.16f * c;                                    // pointed
        case 3: return 0.98f - 0.14f * c * c;                                // rounded
        case 4: return std::fmod(x * 3, 1.0f) < 0.8f ? 0.97f : 0.84f;        // three tongues
        case 5: return 0.9f + 0.07f * std::fabs(std::sin(x * PI * 5));       // scalloped
        case 6: return std::fmod(x * 6, 1.0f) < 0.5f ? 0.97f : 0.9f;         // castellated
        case 7: return 0.84f + 0.14f * x;                                    // slanted
        case 8: return 0.93f + 0.04f * std::sin(x * PI * 4);                 // wavy
        default: return 0.97f;                                               // straight
    }
}

bool InCape(u32 shape, float x, float y) {
    return y / CAPE_H < HemAt(shape, x / CAPE_W) && x >= 1 && x < CAPE_W - 1;
}

// Woven red cloth in soft folds, darker into the hem.
UiDataPicture PaintCapeShape(u32 shape) {
    UiDataPicture p = uidata::Blank(CAPE_W, CAPE_H);
    for (u32 py = 0; py < CAPE_H; ++py)
        for (u32 px = 0; px < CAPE_W; ++px) {
            const float cover = Coverage(px, py, [&](float x, float y) { return InCape(shape, x, y); });
            if (cover <= 0)
                continue;
            const float u = ((float)px + 0.5f) / CAPE_W, v = ((float)py + 0.5f) / CAPE_H;
            const float folds = 0.5f + 0.5f * std::sin(u * PI * 2 * 4.5f + 0.8f * std::sin(v * PI * 2));
            const float grain = (px + 2 * py) % 4 < 2 ? 1.0f : 0.93f;
            const float shade = (0.72f + 0.28f * folds) * grain * (1 - 0.25f * Clamp01((v - HemAt(shape, u) + 0.2f) * 5));
            p.pixels[(size_t)py * CAPE_W + px] = Alpha(Mix(CAPE_CLOTH_DARK, CAPE_CLOTH, shade), cover);
        }
    return p;
}

// The finish: a trim along the hem and sides with a running vine inside it,
// pale metal that a finish's colour turns to gold, silver or lacquer.
UiDataPicture PaintCapeFinish(u32 shape) {
    UiDataPicture p = uidata::Blank(CAPE_W, CAPE_H);
    const auto trim = [&](float x, float y) {
        if (!InCape(shape, x, y))
            return false;
        const float hem = HemAt(shape, x / CAPE_W) * CAPE_H - y;
        return hem < 7 || x < 7 || x > CAPE_W - 7 || std::fabs(hem - 12 - 2.5f * std::sin(x * 0.3f)) < 1.2f;
    };
    for (u32 py = 0; py < CAPE_H; ++py)
        for (u32 px = 0; px < CAPE_W; ++px) {
            const float cover = Coverage(px, py, trim);
            const float glint = 0.85f + 0.15f * std::sin(((float)px + (float)py) * 0.7f);
            const u32 metal = Mix(0xFF8A8070, 0xFFF2EAD8, glint);
            p.pixels[(size_t)py * CAPE_W + px] = Alpha(metal, cover * 127.0f / 255.0f);
        }
    return p;
}

// --- patterns: where a guild's second colour lies ---

// Pattern 1 to 31 at (u, v) of the cape, 0 to 1 across and down.
bool InPattern(u32 pattern, float u, float v) {
    const float d = u - v * 2 + 0.5f;  // along a bend, corner to corner of the hanging part
    switch (pattern) {
        case 1: return u < 0.5f;                                        // per pale
        case 2: return v > 0.72f;                                       // per fess, the lower part
        case 3: return d > 0;                                           // per bend
        case 4: return u + v * 2 - 1.5f > 0;                            // per bend sinister
        case 5: return (u < 0.5f) != (v > 0.72f);                       // quarterly
        case 6: return std::fabs(u - 0.5f) < 0.09f;                     // a pale
        case 7: return std::fabs(v - 0.72f) < 0.06f;                    // a fess
        case 8: return std::fabs(d) < 0.12f;                            // a bend
        case 9: return std::fabs(u - 0.5f) < 0.08f || std::fabs(v - 0.7f) < 0.05f;  // a cross
        case 10: return std::fabs(d) < 0.1f || std::fabs(u + v * 2 - 1.5f) < 0.1f;  // a saltire
        case 11: return v > 0.95f - std::fabs(u - 0.5f) * 0.6f && v < 1.07f - std::fabs(u - 0.5f) * 0.6f;  // chevron
        case 12: return (u32)(u * 6) % 2 == 1;                          // paly
        case 13: return (u32)(v * 10) % 2 == 1;                         // barry
        case 14: return (u32)((u + v * 2) * 5) % 2 == 1;                // bendy
        case 15: return ((u32)(u * 8) + (u32)(v * 8)) % 2 == 1;         // chequy
        case 16: return std::fabs(std::fmod(u * 6, 1.0f) - 0.5f) + std::fabs(std::fmod(v * 8, 1.0f) - 0.5f) < 0.4f;  // lozengy
        case 17: return u < 0.07f || u > 0.93f || v > 0.9f;            // a border
        case 18: return v < 0.62f;                                      // a chief
        case 19: return v > 0.88f;                                      // a base
        case 20: return v > 0.55f + std::fabs(u - 0.5f) * 0.8f;         // a pile
        case 21: return std::fmod(std::atan2(v - 0.5f, u - 0.5f) + PI, PI / 4) < PI / 8;  // gyronny
        case 22: {                                                      // semé of roundels
            const float cx = std::fmod(u * 8, 1.0f) - 0.5f, cy = std::fmod(v * 8 + ((u32)(u * 8) % 2) * 0.5f, 1.0f) - 0.5f;
            return cx * cx + cy * cy < 0.06f;
        }
        case 23: return std::fabs(u - 0.5f) < 0.2f;                     // a broad pale
        case 24: return v > 0.6f && v < 0.8f;                           // a broad fess
        case 25: return u < 0.33f || u > 0.67f;                         // per pale, the flanks
        case 26: return v > 0.6f && std::fabs(std::sin(u * PI * 8)) * 0.06f + 0.72f < v;  // per fess wavy
        case 27: return std::fmod(v * 10 + std::sin(u * PI * 6) * 0.4f, 2.0f) < 1;         // barry wavy
        case 28: return std::fabs(u - 0.5f) < 0.05f + 0.3f * (v - 0.5f) && v > 0.5f;       // a pale widening
        case 29: return (u - 0.5f) * (u - 0.5f) + (v - 0.72f) * (v - 0.72f) * 4 < 0.05f;   // a roundel
        case 30: return std::fmod(u * 4, 1.0f) < 0.5f && v > 0.6f;      // indented lower part
        case 31: return u < 0.25f || v < 0.58f;                         // a canton and chief
        default: return false;
    }
}

UiDataPicture PaintPattern(u32 pattern) {
    UiDataPicture p = uidata::Blank(CAPE_W, CAPE_H);
    for (u32 py = 0; py < CAPE_H; ++py)
        for (u32 px = 0; px < CAPE_W; ++px) {
            const float cover =
                Coverage(px, py, [&](float x, float y) { return InPattern(pattern, x / CAPE_W, y / CAPE_H); });
            p.pixels[(size_t)py * CAPE_W + px] = Alpha(0xFFFFFF, cover);
        }
    return p;
}

// --- emblems: a charge inside a frame ---

// Charges in a 128-pixel square, centred at (64, 64).
bool InCharge(u32 charge, float x, float y) {
    const float cx = x - 64, cy = y - 64, r = std::sqrt(cx * cx + cy * cy), a = std::atan2(cy, cx);
    switch (charge) {
        case 0: {  // a five-pointed star: inside when the point lies within its ten edges
            bool in = false;
            for (u32 i = 0, j = 9; i < 10; j = i++) {
                const float ri = i % 2 ? 13 : 32, rj = j % 2 ? 13 : 32;
                const float ai = -PI / 2 + (float)i * PI / 5, aj = -PI / 2 + (float)j * PI / 5;
                const float xi = ri * std::cos(ai), yi = ri * std::sin(ai) + 3;
                const float xj = rj * std::cos(aj), yj = rj * std::sin(aj) + 3;
                if ((yi > cy) != (yj > cy) && cx < (xj - xi) * (cy - yi) / (yj - yi) + xi)
                    in = !in;
            }
            return in;
        }
        case 1:  // a crescent
            return r < 30 && (cx - 12) * (cx - 12) + (cy + 4) * (cy + 4) > 26 * 26;
        case 2:  // a sun: a disc and rays
            return r < 16 || (r < 32 && std::fabs(std::sin(a * 6)) < 0.35f);
        case 3:  // a tower with its battlements and gate
            return std::fabs(cx) < 18 && cy > -24 && cy < 32 && !(cy < -16 && std::fmod(cx + 18, 12.0f) > 6) &&
                   !(std::fabs(cx) < 6 && cy > 14) && !(std::fabs(cx) < 3 && std::fabs(cy + 2) < 5);
        case 4:  // a sword, point down
            return (std::fabs(cx) < 3.5f && cy > -18 && cy < 34 - std::fabs(cx) * 2) ||
                   (std::fabs(cx) < 16 && std::fabs(cy + 20) < 3) || (std::fabs(cx) < 2.5f && cy > -34 && cy < -20) ||
                   (cx * cx + (cy + 36) * (cy + 36) < 16);
        case 5: {  // an anchor
            const bool shank = std::fabs(cx) < 3 && cy > -26 && cy < 28;
            const bool stock = std::fabs(cx) < 14 && std::fabs(cy + 18) < 2.5f;
            const bool ring = std::fabs(std::sqrt(cx * cx + (cy + 30) * (cy + 30)) - 5) < 2;
            const bool arms = std::fabs(std::sqrt(cx * cx + (cy - 6) * (cy - 6)) - 24) < 3 && cy > 14;
            return shank || stock || ring || arms;
        }
        case 6:  // a fir tree
            return (cy < 22 && cy > -32 && std::fabs(cx) < (cy + 32) * 0.45f - std::fmod(cy + 32, 18.0f) * 0.3f) ||
                   (std::fabs(cx) < 4 && cy >= 22 && cy < 32);
        case 7:  // three waves
            return std::fabs(std::fmod(cy + 36 + 6 * std::sin(cx * 0.2f), 20.0f) - 10) < 3.5f && std::fabs(cx) < 30 &&
                   std::fabs(cy) < 28;
        case 8:  // a crown
            return std::fabs(cx) < 28 && cy < 20 && cy > -4 - 18 * std::fabs(std::cos(cx * PI / 28 * 1.5f));
        case 9:  // a gull, wings spread
            return std::fabs(cy + 6 - std::fabs(cx) * 0.5f + 0.012f * cx * cx) < 4 && std::fabs(cx) < 32;
        case 10:  // a fish
            return ((cx + 6) * (cx + 6) / 600 + cy * cy / 150 < 1) ||
                   (cx > 14 && cx < 32 && std::fabs(cy) < (cx - 14) * 0.8f);
        case 11:  // a key
            return std::fabs(std::sqrt((cx + 16) * (cx + 16) + cy * cy) - 9) < 3.5f ||
                   (cx > -7 && cx < 30 && std::fabs(cy) < 2.5f) || (cx > 18 && cx < 30 && cy > 0 && cy < 10 &&
                                                                    std::fmod(cx, 6.0f) < 3);
        default: return false;
    }
}

// A heater shield, shrunk by inset.
bool InShield(float cx, float cy, float inset) {
    const float half = 40 - inset, top = -44 + inset, bottom = 50 - inset;
    if (cy < top || cy > bottom)
        return false;
    const float t = cy < 6 ? 0 : (cy - 6) / (bottom - 6);
    return std::fabs(cx) < half * std::sqrt(std::max(0.0f, 1 - t * t));
}

// Frames: 0 none; outlines round the charge; grounds with the charge cut
// out of them.
bool InEmblem(u32 charge, u32 frame, float x, float y) {
    const float cx = x - 64, cy = y - 64, r = std::sqrt(cx * cx + cy * cy);
    const float box = std::max(std::fabs(cx), std::fabs(cy)), diamond = std::fabs(cx) + std::fabs(cy);
    const float hexagon = std::max(std::fabs(cx) * 0.87f + std::fabs(cy) * 0.5f, std::fabs(cy));
    const float turn = std::atan2(cy, cx) + PI;
    const bool c = InCharge(charge, x, y);
    switch (frame) {
        case 1: return c || std::fabs(r - 50) < 4;                                   // a ring
        case 2: return c || std::fabs(r - 50) < 2.5f || std::fabs(r - 43) < 1.5f;   // a double ring
        case 3: return c || std::fabs(diamond - 56) < 4;                             // a lozenge
        case 4: return c || (box > 42 && box < 48);                                  // a square
        case 5: return r < 52 && !c;                                                 // a roundel ground
        case 6: return diamond < 58 && !c;                                           // a lozenge ground
        case 7: return box < 46 && !c;                                               // a square ground
        case 8: return c || (std::fabs(std::fmod(turn, PI / 8) - PI / 16) < 0.05f && r > 42 && r < 56);  // rays
        case 9: return c || (std::fabs(r - 50) < 3 && std::fabs(cy) > 12);          // a broken ring
        case 10: return c || (hexagon > 44 && hexagon < 49);                         // a hexagon
        case 11: return c || (std::fabs(std::fabs(cy) - 41) < 3 && std::fabs(cx) < 40);  // bars above and below
        case 12: return c || (InShield(cx, cy, 0) && !InShield(cx, cy, 5));          // a shield
        case 13: return InShield(cx, cy, 0) && !c;                                   // a shield ground
        case 14: return c || (r > 44 && r < 54 && std::fmod(turn, PI / 6) < PI / 12);  // a cogged ring
        default: return c;
    }
}

UiDataPicture PaintEmblem(u32 index) {
    const u32 charge = (index - 1) % 12, frame = (index - 1) / 12;
    UiDataPicture p = uidata::Blank(EMBLEM_SIDE, EMBLEM_SIDE);
    for (u32 py = 0; py < EMBLEM_SIDE; ++py)
        for (u32 px = 0; px < EMBLEM_SIDE; ++px) {
            const float cover = Coverage(px, py, [&](float x, float y) { return InEmblem(charge, frame, x, y); });
            // A little relief: lighter towards the top left.
            const float light = 0.85f + 0.15f * (1 - ((float)px + (float)py) / (2 * EMBLEM_SIDE));
            p.pixels[(size_t)py * EMBLEM_SIDE + px] = Alpha(Mix(CAPE_CLOTH_DARK, CAPE_CLOTH, light), cover * 127.0f / 255.0f);
        }
    return p;
}

}  // namespace

std::vector<UiDataFile> UiDataCapeFiles() {
    std::vector<UiDataFile> files;
    for (u32 shape = 0; shape < ConstGuildGetImagePairCount(); ++shape) {
        files.push_back({ConstGuildGetImagePair(shape)[0], "cape shape", UiDataDdsMipmapped(PaintCapeShape(shape))});
        files.push_back({ConstGuildGetImagePair(shape)[1], "cape finish", UiDataDdsMipmapped(PaintCapeFinish(shape))});
    }
    for (u32 pattern = 1; pattern < ConstGuildGetImageCount(); ++pattern)
        files.push_back({*ConstGuildGetImage(pattern), "cape pattern", UiDataDdsMipmapped(PaintPattern(pattern))});
    for (u32 emblem = 1; emblem < ConstGuildGetEmblemCount(); ++emblem)
        files.push_back({*ConstGuildGetEmblemFileId(emblem), "cape emblem", UiDataDdsMipmapped(PaintEmblem(emblem))});
    return files;
}
