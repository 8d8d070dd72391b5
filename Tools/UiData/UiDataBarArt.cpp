// The bars' art and the loading screen's pictures. Bars are wells with a
// glossy fill whose lit leading edge sits where the art's edge columns say;
// the loading pictures are painted landscapes, one per map kind, in the light
// of a time of day, with layered ridges fading into haze.
#include <algorithm>
#include <cmath>

#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Loading/UiLoading.h"
#include "Tools/CtlGallery/Skin.h"
#include "Tools/UiData/UiDataPaint.h"

namespace {

using namespace uidata;
using SkinPaint::Disc;
using SkinPaint::Mix;
using SkinPaint::RoundRect;

// --- bars ---
struct FillColors {
    // Light is the top of a fill and the base of its bright edge, dark is the bottom, and mid
    // tints only the gloss line.
    u32 light, mid, dark;
};

// A fill strip: the filled part left of the edge columns [edgeLeft, edgeRight)
// with a lit edge, the empty track right of them.
UiDataPicture FillStrip(u32 width, u32 edgeLeft, u32 edgeRight, FillColors fill) {
    return Paint(width, 16, [=](Canvas* c) {
        // The two edge columns may come in either order, and the later one counts as filled. The
        // action bars' 180 and 186 give a lit edge from 180 to 187; the stat bars' 5 and 4 give 4
        // to 6, which is two columns.
        const float e0 = (float)std::min(edgeLeft, edgeRight), e1 = (float)std::max(edgeLeft, edgeRight) + 1;
        const float h = 16;
        // The empty track: a dark translucent well.
        c->FillGradient(0xC0080A0E, 0xC0161A22, RoundRect(e1, 0, (float)width, h, 0));
        // Two darker rows under the top edge make the track look sunken.
        c->Fill(0x40000000, RoundRect(e1, 0, (float)width, 2, 0));
        // The fill: light at the top, deep below, a gloss line across.
        c->FillGradient(fill.light, fill.dark, RoundRect(0, 0, e1, h, 0));
        // The mask lowers the alpha to 0x80 and leaves the colour alone, so the gloss is half
        // transparent over the gradient.
        c->Fill(Mix(fill.mid, 0xFFFFFFFF, 0.35f) & 0x80FFFFFF, RoundRect(0, 3, e1, 5, 0));
        c->Fill(0x50000000, RoundRect(0, h - 2, e1, h, 0));
        // The leading edge glows.
        c->Fill(Mix(fill.light, 0xFFFFFFFF, 0.6f), RoundRect(e0, 0, e1, h, 0));
        // A fainter column just before the edge softens the step from the fill. It stops one row
        // short at the top and bottom.
        c->Fill(0x60FFFFFF & Mix(fill.light, 0xFFFFFFFF, 0.8f), RoundRect(e0 - 1, 1, e0, h - 1, 0));
    });
}

// A frame around a bar, drawn sliced: a dark outline, a lighter rim, the
// inside left clear for the fill.
UiDataPicture BarFrame(u32 size, float inset, u32 rim, bool openLeft = false, bool openRight = false) {
    return Paint(size, size, [=](Canvas* c) {
        const float s = (float)size;
        // An open side is made by pushing that edge 8 pixels out of the picture, where it is
        // clipped. The shift must exceed the inset: with an inset of 7 the inner line lands at
        // -1.5 and stays out of sight, and a much larger inset would bring it back.
        const float x0 = openLeft ? -8 : 0, x1 = openRight ? s + 8 : s;
        c->Fill(SKIN_COLOR_OUTLINE, Frame(x0 + 0.5f, 0.5f, x1 - 0.5f, s - 0.5f, 1));
        c->Fill(rim, Frame(x0 + 1.5f, 1.5f, x1 - 1.5f, s - 1.5f, 1));
        // The shadow line where the fill begins, half a pixel outside the clear middle. With an
        // inset of 2 it falls on the rim at 1.5 and darkens it.
        c->Fill(0x90000000, Frame(x0 + inset - 0.5f, inset - 0.5f, x1 - inset + 0.5f, s - inset + 0.5f, 1));
        // Between the rim and the inner line lies a band of inset - 3 pixels: one for an inset of
        // 4, four for 7. At 3 or less there is no room for it.
        if (inset > 3)
            c->FillGradient(0xFF3A4253, 0xFF1E232D,
                            [=](float x, float y) {
                                // The band is what lies within 2 pixels of the outside but not in
                                // the middle. The bounds follow x0 and x1, so on an open side the
                                // band runs to the picture's edge and the slices meet without a
                                // gap.
                                const bool inner = x >= x0 + inset - 1 && x < x1 - inset + 1 && y >= inset - 1 &&
                                                   y < s - inset + 1;
                                return !inner && x >= x0 + 2 && x < x1 - 2 && y >= 2 && y < s - 2;
                            });
    });
}

// A glow ring over a frame's edge: a flash or a mark.
UiDataPicture Glow(u32 size, u32 color, float width) {
    return Paint(size, size, [=](Canvas* c) {
        const float s = (float)size;
        for (float k = 0; k < width; k += 1) {
            // Each ring is one pixel wide and the alpha falls evenly inward. A width of 6 gives
            // 200, 167, 133, 100, 67 and 33; a width of 3 gives 200, 133 and 67.
            const u32 alpha = (u32)std::lround(200 * (1 - k / width));
            // The colour's own alpha is dropped and the ring's takes its place.
            c->Fill(alpha << 24 | (color & 0xFFFFFF), Frame(k + 0.5f, k + 0.5f, s - k - 0.5f, s - k - 0.5f, 1));
        }
    });
}

UiDataPicture RateArrows() {
    return Paint(32, 16, [](Canvas* c) {
        // Falling: a chevron pointing left in the first 10 x 16 cell; rising: right in the second.
        const std::vector<std::pair<float, float>> left = {{1.5f, 8}, {7.5f, 2}, {9, 3.5f}, {4.5f, 8}, {9, 12.5f}, {7.5f, 14}};
        // The left chevron mirrored about x = 10, the border of the two cells, so its tip at 1.5
        // moves to 18.5. The columns from 20 on stay unused.
        std::vector<std::pair<float, float>> right;
        for (auto [x, y] : left)
            right.push_back({20 - x, y});
        c->Fill(SKIN_COLOR_OUTLINE, Polygon(left, 1));
        c->Fill(0xFFE86A4A, Polygon(left));
        c->Fill(SKIN_COLOR_OUTLINE, Polygon(right, 1));
        c->Fill(0xFF7FD46A, Polygon(right));
    });
}

// Two pictures share this function: with frame set, three nested rings around a clear middle;
// without it, a fill in white and grey.
UiDataPicture White(bool frame) {
    return Paint(16, 16, [frame](Canvas* c) {
        if (frame) {
            c->Fill(0xC0000000, Frame(0.5f, 0.5f, 15.5f, 15.5f, 1));
            c->Fill(0xFFFFFFFF, Frame(1.5f, 1.5f, 14.5f, 14.5f, 1));
            c->Fill(0x80FFFFFF, Frame(2.5f, 2.5f, 13.5f, 13.5f, 1));
            return;
        }
        // White fill left of the edge (columns 6 and 5), clear after it.
        c->FillGradient(0xFFFFFFFF, 0xFFB0B0B0, RoundRect(0, 0, 7, 16, 0));
        c->Fill(0x60FFFFFF, RoundRect(0, 3, 7, 5, 0));
    });
}

UiDataPicture Marker() {
    return Paint(16, 16, [](Canvas* c) {
        // The bright line covers columns 5 and 6, the edge columns of the white fill, with a
        // fainter column 4 before it.
        c->Fill(0xFFFFF4D8, RoundRect(5, 0, 7, 16, 0));
        c->Fill(0x60FFF4D8, RoundRect(4, 0, 5, 16, 0));
    });
}

// The band along the loading screen's bottom: a dark slate gradient under an
// amber rule.
UiDataPicture Band() {
    // Nothing changes from left to right, so 8 columns are enough for a band that is stretched
    // across. The gradient also grows more opaque downward, from alpha 0xB0 to 0xF0.
    return Paint(8, 32, [](Canvas* c) {
        c->FillGradient(0xB0161A22, 0xF0080A0E, RoundRect(0, 2, 8, 32, 0));
        c->Fill(SKIN_COLOR_ACCENT_DARK, RoundRect(0, 0, 8, 1, 0));
        c->Fill(0x80F6C477, RoundRect(0, 1, 8, 2, 0));
    });
}

// --- loading pictures ---
struct Light {
    // Land colours the farthest ridge and near the closest, with mixes of the two between. Haze
    // tints the far ridges and the mist in the valleys.
    u32 skyTop, skyHorizon, sun, haze, land, near;
    // The sun's place is a fraction of the 1024 x 768 display; its size is a radius in display
    // units.
    float sunX, sunY, sunSize;
    bool night;
};

// Times of day and places: golden dusk, pale dawn, cold noon, green mist,
// desert heat, moonlit night, storm.
constexpr Light LIGHTS[] = {
    {0xFF2B2A48, 0xFFE8A560, 0xFFFFE2A0, 0xFFC98A5A, 0xFF4A3A3C, 0xFF1A1418, 0.68f, 0.42f, 26, false},
    {0xFF3C5A8A, 0xFFF2C0B0, 0xFFFFF0D8, 0xFFD8B0B4, 0xFF5A6478, 0xFF222838, 0.25f, 0.47f, 22, false},
    {0xFF3A6EB0, 0xFFC8DCEC, 0xFFFFFFF0, 0xFFB8CCE0, 0xFF6E84A0, 0xFF2A3446, 0.8f, 0.18f, 18, false},
    {0xFF4E6A6A, 0xFFC8D4B0, 0xFFF8F4D0, 0xFFA8B89C, 0xFF3E5A44, 0xFF16261A, 0.35f, 0.3f, 20, false},
    {0xFF6A5AA0, 0xFFF8C878, 0xFFFFF0C0, 0xFFE0A870, 0xFFB07848, 0xFF4A2E20, 0.55f, 0.36f, 30, false},
    {0xFF05081A, 0xFF1E3050, 0xFFE8F0FF, 0xFF2A3A58, 0xFF1A2438, 0xFF080C16, 0.72f, 0.22f, 16, true},
    {0xFF23202E, 0xFF6A6478, 0xFFD0D0E0, 0xFF545064, 0xFF34303E, 0xFF121018, 0.3f, 0.3f, 14, false},
};

// Mix for the big pictures: the same blend, rounded without the library call.
u32 Lerp(u32 a, u32 b, float t) {
    // The four channels, alpha too, are blended one by one, and adding 0.5 before the cut rounds
    // to nearest: 16 and 32 at t = 0.5 give 24. Keep t within 0 to 1, or a channel can leave its 8
    // bits and spoil its neighbours.
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        const float ca = (float)(a >> shift & 0xFF);
        const float cb = (float)(b >> shift & 0xFF);
        out |= (u32)(ca + (cb - ca) * t + 0.5f) << shift;
    }
    return out;
}

float Hash(u32 a, u32 b) {
    u32 h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0xC2B2AE3Du;
    h ^= h >> 13;
    return (float)(h & 0xFFFFFF) / (float)0x1000000;
}

// The ridge line of layer k, in display units (768 high), growing downward.
float Ridge(u32 seed, u32 k, float x) {
    // Nearer layers start lower on the screen: 390, 460, 530 and 600 for k = 0 to 3.
    const float base = 390 + 70 * (float)k;
    float h = base;
    for (u32 j = 0; j < 4; ++j) {
        // Four sine waves are added, each finer than the last. Nearer layers get tighter and
        // flatter waves: layer 0 can swing 133 units from its base, layer 3 about 65.
        const float freq = (0.004f + 0.006f * (float)j) * (1 + 0.3f * (float)k);
        const float amp = (70 - 14 * (float)j) / (1 + 0.35f * (float)k) * (j == 0 ? 1.0f : 0.5f);
        // Subtracting raises the land, as y grows downward. The hash shifts each wave along x, and
        // k * 8 + j gives every wave of every layer its own shift.
        h -= amp * std::sin(x * freq + 6.2831853f * Hash(seed, k * 8 + j));
    }
    return h;
}

// Things that stand on the nearest ridge: a keep with towers, or pines.
bool Standing(u32 seed, u32 theme, float x, float y) {
    // The theme is a row of LIGHTS: a keep for the first and last, pines for rows 2 and 3, nothing
    // for the others. A reordered table needs these numbers changed as well.
    if (theme == 0 || theme == 6) {
        const float cx = 260 + 480 * Hash(seed, 99);
        // The whole keep stands at the ground height under its centre, so its walls are level on
        // sloping land. They reach 10 units below that height to bed them in the ridge.
        const float g = Ridge(seed, 3, cx);
        const float w = 130;
        if (x > cx - w / 2 && x < cx + w / 2 && y > g - 90 && y < g + 10)
            return true;
        // The side towers are 22 wide and 140 high, from cx - 71 and cx + 49, so they sit evenly
        // about the centre.
        for (float tx : {cx - w / 2 - 6, cx + w / 2 - 16}) {
            if (x > tx && x < tx + 22 && y > g - 140 && y < g) {
                // In the top 8 units the part past 4 of every 8 is left open, which gives the
                // battlements; the point then counts as sky.
                const bool merlon = y < g - 132 && std::fmod(x - tx, 8.0f) > 4;
                return !merlon;
            }
            // A pointed roof on each tower: 13 to either side at the base, 2 more than the wall,
            // narrowing to nothing 26 units higher.
            if (std::fabs(x - (tx + 11)) < 13 - (g - 140 - y) * 0.5f && y > g - 166 && y <= g - 140)
                return true;
        }
        return x > cx - 14 && x < cx + 14 && y > g - 150 && y < g - 90 && !(y < g - 142 && std::fmod(x, 8.0f) > 4);
    }
    if (theme == 3 || theme == 2) {
        const float step = 38;
        const float cell = std::floor(x / step);
        // Each strip 38 wide holds one pine at a hashed place. A point is tested against its own
        // strip's tree alone, which keeps the test cheap and ends a crown at the strip's border.
        // The offsets 500 and 900 draw place and height from different hash values.
        const float tx = cell * step + step * Hash(seed, (u32)(cell + 500));
        const float tall = 60 + 60 * Hash(seed, (u32)(cell + 900));
        const float g = Ridge(seed, 3, tx);
        const float up = g - y;
        // The crown narrows in a straight line: a pine 100 tall is 29 wide to either side at the
        // foot and 1 at the tip.
        return up > 0 && up < tall && std::fabs(x - tx) < (tall - up) * 0.28f + 1;
    }
    return false;
}

UiDataPicture LoadingPicture(u32 index) {
    // Any index works, as the themes repeat after the last row. Index 7 has the light of index 0
    // but another seed, hence other ridges.
    const u32 theme = index % (u32)std::size(LIGHTS);
    const Light& l = LIGHTS[theme];
    const u32 seed = index * 7919 + 17;
    UiDataPicture p = Blank(1024, 512);
    // Each repeat of the themes moves the sun by 0.13 of the width, and fmod brings it back into
    // the picture. Index 7 has it at 0.68 + 0.13 = 0.81, about column 829.
    const float sunX = 1024 * std::fmod(l.sunX + 0.13f * (float)(index / std::size(LIGHTS)), 1.0f);
    const float sunY = 768 * l.sunY;
    const bool water = theme == 1;
    const float waterLine = 470;
    float ridges[4][1024];
    for (u32 k = 0; k < 4; ++k)
        for (u32 x = 0; x < 1024; ++x)
            ridges[k][x] = Ridge(seed, k, (float)x);
    // What depends on the column or the row alone, worked out once.
    float colWave[1024], colSin[1024], colCos[1024];
    for (u32 px = 0; px < 1024; ++px) {
        const float x = (float)px + 0.5f;
        colWave[px] = std::sin(x * 0.011f + 3 * Hash(seed, 1));
        // Together with the row's sine and cosine these give sin(a + b) as sin a cos b + cos a sin
        // b, so slanted clouds need no trigonometry for each pixel.
        colSin[px] = std::sin(x * 0.003f);
        colCos[px] = std::cos(x * 0.003f);
    }
    // At eight times the fall-off length the glow is 0.55 times e to the -8, less than half a step
    // of a colour channel, so Lerp would round it away.
    const float glowReach = l.sunSize * 6 * 8;  // past it the glow is nothing
    for (u32 py = 0; py < 512; ++py) {
        // The 512 rows stand for 768 display units, so heights, the sun and the ridges are all
        // worked out at the displayed size and the sun looks round once stretched.
        const float y = ((float)py + 0.5f) * 1.5f;  // shown 1024 x 768
        const float t = std::clamp(y / 560, 0.0f, 1.0f);
        // The power keeps the upper sky's colour longer: halfway down to 560 the mix is only about
        // a third of the horizon's.
        const u32 sky = Lerp(l.skyTop, l.skyHorizon, std::pow(t, 1.6f));
        const float rowSin = std::sin(y * 0.045f), rowCos = std::cos(y * 0.045f);
        const float mist = 0.25f * std::exp(-std::fabs(y - 520) / 60);
        const bool sea = water && y > waterLine;
        const float depth = sea ? (y - waterLine) / (768 - waterLine) : 0;
        const float ripple = std::sin(y * 0.9f);
        // The water takes its colour from the sky and darkens toward the viewer, with 0.35 of near
        // at the water line and 0.8 at the bottom.
        const u32 seaColor = Lerp(Lerp(l.skyTop, l.skyHorizon, 0.45f), l.near, 0.35f + 0.45f * depth);
        const float vy = (y - 384) / 384;
        for (u32 px = 0; px < 1024; ++px) {
            const float x = (float)px + 0.5f;
            // From here on each layer is laid over the pixel so far, back to front: sky, sun,
            // stars, clouds, sea, ridges, mist, vignette. Moving a step changes what hides what.
            u32 c = sky;
            const float dx = x - sunX, dy = y - sunY;
            if (std::fabs(dx) < glowReach && std::fabs(dy) < glowReach) {
                const float d = std::sqrt(dx * dx + dy * dy);
                c = Lerp(c, l.sun, 0.55f * std::exp(-d / (l.sunSize * 6)));
                if (d < l.sunSize)
                    c = Lerp(c, l.sun, std::clamp(l.sunSize - d, 0.0f, 1.0f));
            }
            // About 15 in 10,000 pixels become stars. The brightness uses other hash inputs than
            // the choice does; with the same ones every star would have nearly full brightness.
            if (l.night && y < 500 && Hash(px, py * 3 + 1) > 0.9985f)
                c = Lerp(c, 0xFFFFFFFF, 0.5f + 0.5f * Hash(px, py));
            // Clouds: soft bands drifting across the sky.
            const float cloud = colWave[px] * (rowSin * colCos[px] + rowCos * colSin[px]);
            // The wave product is at most 1, so the blend stays at or below 0.405 and clouds never
            // hide the sky entirely. They start from nothing at the threshold, without a hard
            // edge.
            if (cloud > 0.55f && y < 420)
                c = Lerp(c, Lerp(l.haze, 0xFFFFFFFF, 0.3f), (cloud - 0.55f) * 0.9f);
            if (sea) {
                // The sun's path glitters on the water.
                const float path = std::exp(-std::fabs(dx) / 40) * (ripple + 0.4f * colWave[px] > 0.2f ? 1.0f : 0.3f);
                c = Lerp(seaColor, l.sun, std::clamp(0.5f * path, 0.0f, 1.0f));
            }
            // Far to near, so a nearer ridge covers the ones behind it.
            for (u32 k = 0; k < 4; ++k) {
                // With water the nearest ridge is left out, as it would cover most of the sea.
                if (water && k == 3)
                    continue;
                const float ridge = ridges[k][px];
                const bool in = y > ridge || (k == 3 && Standing(seed, theme, x, y));
                if (!in)
                    continue;
                // One for the farthest ridge and zero for the nearest, so haze takes 0.55 of the
                // first and none of the last.
                const float far = 1 - (float)k / 3;
                u32 land = Lerp(l.land, l.near, (float)k / 3);
                // Snow lies in the top 26 units of the two far ridges, and only where they rise
                // above y = 370. It comes before the haze, which then dims it with distance.
                if (theme == 2 && k < 2 && y - ridge < 26 && ridge < 370)
                    land = Lerp(land, 0xFFF2F6FF, 0.8f);  // snow on the far peaks
                land = Lerp(land, l.haze, 0.55f * far);
                // Lit from the sun's side, darker lower down.
                land = Lerp(land, l.near, std::clamp((y - ridge) / 500, 0.0f, 0.5f));
                c = sea ? Lerp(land, seaColor, 0.55f) : land;  // the shore mirrored in the water
            }
            // Haze lies in the valleys between the ridges.
            c = Lerp(c, l.haze, mist);
            // A vignette gathers the eye to the middle.
            const float vx = (x - 512) / 512;
            // Within about 0.38 of the half width and height the value is below zero and clamps to
            // no darkening. The middle of a side gets 0.3, and the corners reach the limit of 0.6.
            c = Lerp(c, 0xFF000000, std::clamp(0.35f * (vx * vx + vy * vy) - 0.05f, 0.0f, 0.6f));
            // Forcing the alpha makes the picture opaque whatever the blends left there.
            p.pixels[(size_t)py * 1024 + px] = c | 0xFF000000;
        }
    }
    return p;
}

}  // namespace

const UiDataArt* UiDataBarArt(u32* count) {
    // These tables are static, so the lambdas below can read them without a capture and can paint
    // long after this call has returned.
    static const FillColors ACTION[4] = {{0xFFF6C477, 0xFFE39A3B, 0xFF8A5518},
                                         {0xFF8FD0F0, 0xFF3D8FC4, 0xFF1A4A70},
                                         {0xFF9EE08A, 0xFF4FA83B, 0xFF24561A},
                                         {0xFFF09080, 0xFFC44A3B, 0xFF6A1E18}};
    // Rows 0 to 8 belong to the ids counted from UI_CTL_ART_PROGRESS_STAT_FILL, row 9 to the team
    // bar and row 10 to the last fill.
    static const FillColors STAT[11] = {
        {0xFFF08070, 0xFFC43A2B, 0xFF5A1410}, {0xFF80B8F8, 0xFF3A78D0, 0xFF163870}, {0xFF9EE08A, 0xFF4FA83B, 0xFF24561A},
        {0xFFF6C477, 0xFFE39A3B, 0xFF8A5518}, {0xFFC8A0F0, 0xFF8A5AC8, 0xFF3E2262}, {0xFF90E0D8, 0xFF3AA8A0, 0xFF185450},
        {0xFFF8B070, 0xFFE07830, 0xFF703410}, {0xFF9A4A44, 0xFF6A2A26, 0xFF2E1210}, {0xFFFFE8A0, 0xFFE8C050, 0xFF806018},
        {0xFFE0E0E0, 0xFFA0A0A0, 0xFF505050}, {0xFFE8ECF4, 0xFFB8C0D0, 0xFF606878}};
    // An entry costs nothing until its paint is called. The edge columns given to FillStrip belong
    // to the picture's layout: 180 and 186 in the 256-wide action bars, 5 and 4 in the 16-wide
    // stat bars.
    static const UiDataArt ART[] = {
        {UI_CTL_ART_PROGRESS_ACTION_FILL + 0, "action bar, amber", [] { return FillStrip(256, 180, 186, ACTION[0]); }},
        {UI_CTL_ART_PROGRESS_ACTION_FILL + 1, "action bar, blue", [] { return FillStrip(256, 180, 186, ACTION[1]); }},
        {UI_CTL_ART_PROGRESS_ACTION_FILL + 2, "action bar, green", [] { return FillStrip(256, 180, 186, ACTION[2]); }},
        {UI_CTL_ART_PROGRESS_ACTION_FILL + 3, "action bar, red", [] { return FillStrip(256, 180, 186, ACTION[3]); }},
        {UI_CTL_ART_PROGRESS_ACTION_FLASH_A, "action bar flash", [] { return Glow(32, 0xFFFFFFFF, 6); }},
        {UI_CTL_ART_PROGRESS_ACTION_FRAME, "action bar frame", [] { return BarFrame(32, 4, SKIN_COLOR_PANEL_EDGE); }},
        {UI_CTL_ART_PROGRESS_ACTION_FLASH_B, "action bar warm flash", [] { return Glow(32, SKIN_COLOR_ACCENT_LIGHT, 6); }},
        {UI_CTL_ART_PROGRESS_STAT_FILL + 0, "stat bar, health", [] { return FillStrip(16, 5, 4, STAT[0]); }},
        {UI_CTL_ART_PROGRESS_STAT_FILL + 1, "stat bar, energy", [] { return FillStrip(16, 5, 4, STAT[1]); }},
        {UI_CTL_ART_PROGRESS_STAT_FILL + 2, "stat bar, green", [] { return FillStrip(16, 5, 4, STAT[2]); }},
        {UI_CTL_ART_PROGRESS_STAT_FILL + 3, "stat bar, amber", [] { return FillStrip(16, 5, 4, STAT[3]); }},
        {UI_CTL_ART_PROGRESS_STAT_FILL + 4, "stat bar, violet", [] { return FillStrip(16, 5, 4, STAT[4]); }},
        {UI_CTL_ART_PROGRESS_STAT_FILL + 5, "stat bar, teal", [] { return FillStrip(16, 5, 4, STAT[5]); }},
        {UI_CTL_ART_PROGRESS_STAT_FILL + 6, "stat bar, orange", [] { return FillStrip(16, 5, 4, STAT[6]); }},
        {UI_CTL_ART_PROGRESS_STAT_FILL + 7, "stat bar, low cap", [] { return FillStrip(16, 5, 4, STAT[7]); }},
        {UI_CTL_ART_PROGRESS_STAT_FILL + 8, "stat bar, gold", [] { return FillStrip(16, 5, 4, STAT[8]); }},
        {UI_CTL_ART_PROGRESS_STAT_TEAM, "stat bar, team", [] { return FillStrip(16, 5, 4, STAT[9]); }},
        {UI_CTL_ART_PROGRESS_STAT_FILL_LAST, "stat bar, silver", [] { return FillStrip(16, 5, 4, STAT[10]); }},
        {UI_CTL_ART_PROGRESS_STAT_FRAME_WIDE, "stat bar wide frame", [] { return BarFrame(32, 7, SKIN_COLOR_PANEL_EDGE); }},
        {UI_CTL_ART_PROGRESS_STAT_FRAME, "stat bar frame", [] { return BarFrame(16, 2, SKIN_COLOR_PANEL_EDGE); }},
        {UI_CTL_ART_PROGRESS_STAT_MARK_A, "stat bar mark", [] { return Glow(16, SKIN_COLOR_ACCENT_LIGHT, 3); }},
        {UI_CTL_ART_PROGRESS_STAT_MARK_B, "stat bar second mark", [] { return Glow(16, 0xFF8FD0F0, 3); }},
        {UI_CTL_ART_PROGRESS_STAT_MARK_AB, "stat bar both marks", [] { return Glow(16, 0xFFFFFFFF, 3); }},
        {UI_CTL_ART_PROGRESS_STAT_FRAME_OPEN_RIGHT, "stat bar frame open right",
         [] { return BarFrame(32, 7, SKIN_COLOR_PANEL_EDGE, false, true); }},
        {UI_CTL_ART_PROGRESS_STAT_FRAME_OPEN_LEFT, "stat bar frame open left",
         [] { return BarFrame(32, 7, SKIN_COLOR_PANEL_EDGE, true, false); }},
        {UI_CTL_ART_PROGRESS_COLOR_FILL, "colour bar fill", [] { return White(false); }},
        {UI_CTL_ART_PROGRESS_COLOR_MARKER, "colour bar marker", [] { return Marker(); }},
        {UI_CTL_ART_PROGRESS_COLOR_BORDER, "colour bar border", [] { return White(true); }},
        {UI_CTL_ART_PROGRESS_RATE_ARROWS, "rate arrows", [] { return RateArrows(); }},
        {LD_ART_BAND, "loading band", [] { return Band(); }},
    };
    *count = (u32)std::size(ART);
    // The table lives as long as the program, so the caller may keep the pointer and must not free
    // it. The length goes out through count, which must not be null.
    return ART;
}

// The result is always 1024 x 512 and painted anew on each call, pixel by pixel, so a caller that
// needs it twice should keep it.
UiDataPicture UiDataLoadingPicture(u32 index) {
    return LoadingPicture(index);
}
