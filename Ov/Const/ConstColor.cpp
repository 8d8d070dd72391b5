// Team, guild and dye colour shifts.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Services/SvcColor.h"
#include "Ov/Const/Const.h"

namespace {

// Produces colour shifts from three sources. A team id selects a table row; a guild colour selects
// a row and blends its brightness between two ends; an item colour is either a set of packed bit
// fields or, with the dye flag, one or more dyes. Dyes are looked up as byte records, and several
// are averaged as RGB and turned back into a record, so both cases end in ConstColorRecordToShift.
// The byte scales used when mixing and when reading a record therefore have to stay matched.
constexpr float PI = 3.14159265f;

struct TeamColor {
    u32 argb;
    u32 pale;
    u32 text;
    ColorShift shift;
};

// Row 0 is never read: id 0 is refused.
constexpr TeamColor TEAM_COLORS[CONST_TEAM_COLORS] = {
    {0, 0, 0, {0, 0, 0, 0, 0}},
    {0xFF0000FF, 0xFF99CCFF, 2174, {0, 1, 3.89f, 0.59f, 1}},
    {0xFFFF0000, 0xFFFF9999, 2175, {0, 1, 0, 1.01f, 1}},
    {0xFFFFFF00, 0xFFFFFF99, 2176, {0, 1, 1.05f, 1.18f, 1.08f}},
    {0xFF00FFFF, 0xFF99FFFF, 2177, {0, 1, 3.0f, 0.73f, 1}},
    {0xFFFF00FF, 0xFFFF99FF, 2178, {0, 1, 4.68f, 0.66f, 1.09f}},
    {0xFF00FF00, 0xFF99FF99, 2179, {0, 1, 1.89f, 0.73f, 1}},
    {0xFF606060, 0xFFCCCCCC, 2180, {0, 1, 0, 0, 1}},
};

const TeamColor& Team(u32 id) {
    // Zero is refused, but an id past the table is accepted and takes the last row.
    ASSERTMSG(id, "colorId");
    return TEAM_COLORS[id < CONST_TEAM_COLORS ? id : CONST_TEAM_COLORS - 1];
}

struct GuildColor {
    // Hue is in radians; the brightness ends apply to the lowest and highest brightness step.
    float amount, hue, saturation, value;
    float brightnessMin, brightnessMax;
};

constexpr GuildColor GUILD_COLORS[COLOR_COUNT_GUILD] = {
    {1, 0, 1, 1, -0.4f, 0.4f},          {1, 0.6f, 1, 1, -0.1f, 0.3f},
    {1, 0.73f, 0.8f, 0.7f, -0.15f, 0.3f}, {1, 0.96f, 1, 0.5f, -0.1f, 0.7f},
    {1, 1.41f, 1, 0.2f, -1, 0.1f},      {1, 1.8f, 0.6f, 1, -0.1f, 0.3f},
    {1, 0.9f, 1, 1, 0.1f, 0.5f},        {1, 2.78f, 0.8f, 0.8f, -0.1f, 0.35f},
    {1, 4.16f, 1, 1, -0.3f, 0.3f},      {1, 3.84f, 0.9f, 0.8f, -0.5f, 0},
    {1, 3.42f, 1, 1, -0.1f, 0.6f},      {1, 5.32f, 0.8f, 0.4f, -0.3f, 0.3f},
    {1, 4.83f, 0.8f, 0.69f, -0.1f, 0.5f}, {1, 5.55f, 1, 0.15f, -0.4f, 0.7f},
    {1, 5.9f, 0.8f, 0.6f, -0.05f, 0.5f},  {1, 0, 0, 1, -0.2f, 0.6f},
};

// One field of a packed (undyed) item colour: value = min + bits x scale.
struct PackedField {
    u32 shift, width;
    float min, max;
    float scale;
};

// Dividing by the largest bit value makes all ones reach max: two bits from 0.5 to 1.25 step by
// 0.25.
constexpr PackedField Field(u32 shift, u32 width, float min, float max) {
    return {shift, width, min, max, (max - min) / (float)((1u << width) - 1)};
}

// Brightness, amount, hue, saturation, value; the scales are worked out
// when the program is compiled.
constexpr PackedField PACKED_FIELDS[5] = {
    Field(14, 2, -0.25f, 0),
    Field(12, 2, 0.5f, 1.25f),
    Field(7, 5, 0, 6.2831855f),
    Field(2, 5, 0, 2.214f),
    Field(0, 2, 1.0f, 1.3f),
};

// Through the fields above this is a neutral shift: brightness bits 3 give 0, amount bits 2 give
// 1, hue 0, saturation bits 14 give about 1, and value 1.
constexpr u32 DEFAULT_PACKED = 57400;
// Below this a packed colour is one dye number; from here up it is a row of four-bit dye numbers.
constexpr u32 SINGLE_DYES = 16;
constexpr u32 DYE_FIRST = 1, DYE_LAST = 13;
constexpr u32 MIX_DYES_MAX = 4;
constexpr u32 SLOTS[] = {9, 2, 3, 4, 5, 6, 7, 8};

float PackedValue(const PackedField& field, u32 packed) {
    // The shift binds tighter than &, so the field is moved down first and then masked.
    const u32 bits = packed >> field.shift & ((1u << field.width) - 1);
    return field.min + (float)bits * field.scale;
}

// Clamps before narrowing; a plain cast would turn 300 into 44.
u8 RoundByte(float value) {
    const i32 rounded = MathRound(value);
    return (u8)(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
}

// Mixes the dyes of a packed colour (16 and up) into one colour record.
// False when it names no dye.
bool MixDyes(u32 packed, u32 material, ColorRecord* mixed) {
    u8 rgb[MIX_DYES_MAX][3];
    u32 count = 0, brightness = 0, amount = 0;
    // Goes from the lowest four bits upwards: 0x305 yields dye 5, skips the zero and yields dye 3.
    for (u32 rest = packed; rest; rest >>= 4) {
        const u32 dye = rest & 0xF;
        if (dye < DYE_FIRST || dye > DYE_LAST)
            continue;
        // Tested before the write, as rgb has room for only MIX_DYES_MAX dyes.
        if (count == MIX_DYES_MAX) {
            // Item data may name more dyes than an item takes.
            LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__,
                            u"Item colour 0x%X mixes more than %u dyes; the first %u are used", packed, MIX_DYES_MAX,
                            MIX_DYES_MAX);
            break;
        }
        const ColorRecord& record = *ConstItemGetColorData(dye, material);
        ConstColorRecordToRgb(record, rgb[count]);
        brightness += record.bytes[0];
        amount += record.bytes[1];
        ++count;
    }
    // Also keeps the averages below from dividing by zero.
    if (!count)
        return false;
    u8 mix[3];
    ColorAverageRoundUp(count, &rgb[0][0], mix);
    float h, s, l;
    // The bytes are stored blue first, as ConstColorRecordToRgb writes them, so index 2 goes in as
    // red.
    ColorRgbToHsl(mix[2] / 255.0f, mix[1] / 255.0f, mix[0] / 255.0f, &h, &s, &l);
    mixed->bytes[0] = (u8)(brightness / count);
    mixed->bytes[1] = (u8)(10 + amount / count);
    mixed->bytes[2] = RoundByte(h * 255.0f);
    // A quarter scale, because 64 stands for full saturation in a record. With s = 0.5 the byte is
    // 0.6 x 63.75, rounded to 38, which reads back as about 0.59.
    mixed->bytes[3] = RoundByte((s + 0.1f) * 255.0f * 0.25f);
    mixed->bytes[4] = RoundByte(l * 255.0f);
    return true;
}

}  // namespace

u32* ConstColorGetTeamColor(u32* argb, u32 id) {
    *argb = Team(id).argb;
    return argb;
}

u32* ConstColorGetTeamColorLight(u32* argb, u32 id) {
    *argb = Team(id).pale;
    return argb;
}

u32 ConstColorGetTeamColorName(u32 id) {
    return Team(id).text;
}

u32 ConstColorGetTeamColorText(u32 id) {
    return Team(id).text;
}

// Points into the constant table, so it stays valid and must not be freed.
const ColorShift* ConstColorGetTeamColorShift(u32 id) {
    return &Team(id).shift;
}

u32 ConstColorGuildPack(ColorGuild colorGuild) {
    ASSERTMSG(colorGuild.colorId < COLOR_COUNT_GUILD, "colorGuild.colorId < COLOR_COUNT_GUILD");
    // A larger brightness would spill into the next colour id and unpack as another colour.
    ASSERTMSG(colorGuild.brightness < COLOR_COUNT_GUILD_BRIGHTNESS,
              "colorGuild.brightness < COLOR_COUNT_GUILD_BRIGHTNESS");
    return colorGuild.colorId * COLOR_COUNT_GUILD_BRIGHTNESS + colorGuild.brightness;
}

ColorGuild ConstColorGuildUnpack(u32 packed) {
    ASSERTMSG(packed < 256, "packed < 256");
    return {packed / COLOR_COUNT_GUILD_BRIGHTNESS, packed % COLOR_COUNT_GUILD_BRIGHTNESS};
}

void ConstColorGetGuildShift(ColorGuild color, ColorShift* result) {
    ASSERTMSG(color.brightness < COLOR_COUNT_GUILD_BRIGHTNESS, "color.brightness < COLOR_COUNT_GUILD_BRIGHTNESS");
    ASSERTMSG(color.colorId < COLOR_COUNT_GUILD, "color.colorId < COLOR_COUNT_GUILD");
    ASSERTMSG(result, "result");
    const GuildColor& row = GUILD_COLORS[color.colorId];
    // Runs from 0 to 1, hence the count less one. For row 0, halfway between -0.4 and 0.4 is 0.
    const float level = (float)color.brightness / (float)(COLOR_COUNT_GUILD_BRIGHTNESS - 1);
    result->brightness = row.brightnessMin + level * (row.brightnessMax - row.brightnessMin);
    result->amount = row.amount;
    result->hue = row.hue;
    result->saturation = row.saturation;
    result->value = row.value;
}

void ConstColorGetGuildShiftPacked(u32 packed, ColorShift* result) {
    ASSERTMSG(packed < 256, "packed < 256");
    ASSERTMSG(result, "result");
    ConstColorGetGuildShift(ConstColorGuildUnpack(packed), result);
}

// Neutral bytes are 128 for brightness (0) and value (1), and 64 for amount and saturation (1).
// The hue byte spans a full turn, so 128 is half of it.
void ConstColorRecordToShift(const ColorRecord& record, ColorShift* shift) {
    const u8* b = record.bytes;
    shift->brightness = (float)((i32)b[0] - 128) / 255.0f;
    shift->amount = (float)(b[1] * 4) / 256.0f;
    shift->hue = (float)b[2] * 2.0f * PI / 256.0f;
    shift->saturation = (float)(b[3] * 4) / 256.0f;
    shift->value = (float)(b[4] * 2) / 256.0f;
}

void ConstColorRecordToRgb(const ColorRecord& record, u8 out[3]) {
    const u8* b = record.bytes;
    const float hue = b[2] / 255.0f;
    const float saturation = b[3] / 64.0f < 1.0f ? b[3] / 64.0f : 1.0f;
    // Squeezes lightness into 0.25 to 0.75, so even byte 0 does not give black.
    const float lightness = b[4] / 510.0f + 0.25f;
    float red, green, blue;
    ColorHslToRgb(hue, saturation, lightness, &red, &green, &blue);
    out[0] = RoundByte(blue * 255.0f);
    out[1] = RoundByte(green * 255.0f);
    out[2] = RoundByte(red * 255.0f);
}

void ConstColorHueScale(u8 hue, u8 scaleA, u8 scaleB, float out[3]) {
    i8 signedHue = (i8)hue;
    // The hue is in hundredths of a turn, and a negative one is moved up by a full turn: -10
    // becomes 90, about 5.65 radians.
    if (signedHue < 0)
        signedHue = (i8)(u8)(hue + 100);
    out[0] = (float)signedHue * 0.06283185f;
    out[1] = (float)(i8)scaleA * 0.01f + 1.0f;
    out[2] = (float)(i8)scaleB * 0.01f + 1.0f;
}

void ConstItemColorUnpack(u32 packed, u32 flags, u32 material, ColorShift* shift) {
    ASSERTMSG(shift, "shift");
    // Without the dye flag the bits hold the shift itself, and material plays no part.
    if (!(flags & ITEM_COLOR_FLAG_DYE)) {
        shift->brightness = PackedValue(PACKED_FIELDS[0], packed);
        shift->amount = PackedValue(PACKED_FIELDS[1], packed);
        shift->hue = PackedValue(PACKED_FIELDS[2], packed);
        shift->saturation = PackedValue(PACKED_FIELDS[3], packed);
        shift->value = PackedValue(PACKED_FIELDS[4], packed);
        return;
    }
    if (material >= ITEM_MATERIALS)
        material = 1;
    ColorRecord mixed;
    const bool single = packed < SINGLE_DYES;
    // The test depends on the form: a single dye is checked by range, a mix by whether MixDyes
    // found a dye. mixed is filled only when that succeeds, so it must not be read on this path.
    if (single ? packed < DYE_FIRST || packed >= ITEM_COLORS : !MixDyes(packed, material, &mixed)) {
        // Item data names no dye: the item keeps its own colour.
        LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__, u"Item colour 0x%X names no dye; the neutral shift is used",
                        packed);
        ConstColorRecordToShift(*ConstItemGetColorData(0, material), shift);
        return;
    }
    if (single) {
        ConstColorRecordToShift(*ConstItemGetColorData(packed, material), shift);
        return;
    }
    ConstColorRecordToShift(mixed, shift);
}

bool ConstItemColorIsDefault(u32 packed, u32 flags) {
    // The same number means different things with and without the flag, so each form has its own
    // default.
    return flags & ITEM_COLOR_FLAG_DYE ? packed == ITEM_COLOR_IDENTITY : packed == DEFAULT_PACKED;
}

u32 ConstItemColorGetSlot(u32 index) {
    return index < arrsize(SLOTS) ? SLOTS[index] : 0;
}
