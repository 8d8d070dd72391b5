// The model effects file: the translucent look, the selection's highlight,
// the hover's lighter glow, the hurt flash and the tint, each effect the game's
// views add in every combination with the others, and one binary material
// that glows under either highlight.
#include <algorithm>
#include <cstring>
#include <string>

#include "Engine/Model/ModelFile.h"
#include "ModelWrite.h"

namespace {

// Stored (file) texture operations.
enum : u32 {
    STORED_OP_ADD = 1,
    STORED_OP_BLEND = 4,
    STORED_OP_MODULATE_2X = 7,
};
// Stored stage flag: the layer's coordinates go through its texture transform.
constexpr u32 STORED_FLAG_TRANSFORM = 0x40;
// Texture-coordinate words below 0 are made by the device: -2 from the
// view-space normal.
constexpr i32 COORDS_NORMAL = -2;

enum : u32 { TEX_GLOW, TEX_COUNT };
enum : u32 { COLOR_WARM, COLOR_HOVER, COLOR_GHOST, COLOR_HURT, COLOR_COUNT };
const u32 kColors[COLOR_COUNT] = {0xFFFFD890, 0xFF706850, 0x8090FFC0, 0xFFC02818};

struct Layer {
    u32 texOp, texType, texIndex, flags;
    i32 texArray;
};
struct Effect {
    u32 key;
    u32 flags;
    std::vector<Layer> layers;
    bool glows;  // the binary material takes its glowing replacement
};

const Layer kWarmGlow = {STORED_OP_ADD, QMET_TEX_TYPE_COLOR, COLOR_WARM, 0, 0};
const Layer kHoverGlow = {STORED_OP_ADD, QMET_TEX_TYPE_COLOR, COLOR_HOVER, 0, 0};
const Layer kGlowRamp = {STORED_OP_MODULATE_2X, QMET_TEX_TYPE_TEXTURE, TEX_GLOW, 0, COORDS_NORMAL};
const Layer kGhost = {STORED_OP_BLEND, QMET_TEX_TYPE_COLOR, COLOR_GHOST, STORED_FLAG_TRANSFORM, COORDS_NORMAL};
const Layer kHurt = {STORED_OP_ADD, QMET_TEX_TYPE_COLOR, COLOR_HURT, 0, 0};

// Each effect alone, its id as its key; the game's views combine the ones
// after the highlight.
const Effect kTranslucent = {MODEL_WRITE_EFFECT_TRANSLUCENT, QMET_RECORD_FLAG_ENV_TRANSFORM, {kGhost}, false};
const Effect kHighlight = {MODEL_WRITE_EFFECT_HIGHLIGHT, 0, {kWarmGlow, kGlowRamp}, true};
const Effect kHover = {MODEL_WRITE_EFFECT_HOVER, 0, {kHoverGlow, kGlowRamp}, true};
const Effect kHurtFlash = {MODEL_WRITE_EFFECT_HURT_FLASH, 0, {kHurt}, false};
// The tint is the colour of the model's tint vector, which the record's flag
// lays over its surfaces; it adds no layer.
const Effect kTint = {MODEL_WRITE_EFFECT_TINT, QMET_RECORD_FLAG_TINT, {}, false};

// A combination's key holds its ids largest first from the low byte, as a
// model keeps its effect list; its layers are its effects' in order of id.
Effect Combine(const std::vector<const Effect*>& parts) {
    Effect out{0, 0, {}, false};
    for (size_t i = 0; i < parts.size(); ++i) {
        out.key |= parts[parts.size() - 1 - i]->key << (8 * i);
        out.flags |= parts[i]->flags;
        out.layers.insert(out.layers.end(), parts[i]->layers.begin(), parts[i]->layers.end());
        out.glows = out.glows || parts[i]->glows;
    }
    return out;
}

std::vector<Effect> Effects() {
    const std::vector<const Effect*> views = {&kTranslucent, &kHover, &kHurtFlash, &kTint};
    std::vector<Effect> effects = {kHighlight};
    for (u32 mask = 1; mask < 1u << views.size(); ++mask) {
        std::vector<const Effect*> parts;
        for (size_t i = 0; i < views.size(); ++i) {
            if (mask >> i & 1)
                parts.push_back(views[i]);
        }
        effects.push_back(Combine(parts));
    }
    std::sort(effects.begin(), effects.end(), [](const Effect& a, const Effect& b) { return a.key < b.key; });
    return effects;
}

const char* const kConstNames[] = {"mdlGlowColor", "mdlGlowAnim"};
const float kGlowColor[4] = {1.0f, 0.85f, 0.55f, 1.0f};

// Little-endian words, with rel words pointed once their targets are placed.
class Writer : public ModelWriteBytes {
public:
    // The rel word at `word` now points here.
    void Point(size_t word) { Set32(word, (u32)(i32)((i64)Here() - (i64)word)); }
    // count rel words, for elements placed later.
    size_t Words(size_t count) {
        const size_t at = Here();
        for (size_t i = 0; i < count; ++i)
            U32(0);
        return at;
    }
    void Array(size_t relWord, const std::vector<u32>& values) {
        Point(relWord);
        for (u32 v : values)
            U32(v);
    }
    void Wide(size_t relWord, const std::u16string& text) {
        Point(relWord);
        for (char16_t c : text + u'\0') {
            out.push_back((u8)c);
            out.push_back((u8)(c >> 8));
        }
        while (Here() % 4)
            out.push_back(0);
    }
    void Narrow(size_t relWord, const char* text) {
        Point(relWord);
        do
            out.push_back((u8)*text);
        while (*text++);
        while (Here() % 4)
            out.push_back(0);
    }
    std::vector<u8> Take() { return std::move(out); }
};

void WriteLayerRecords(Writer* w, const std::vector<Effect>& effects) {
    w->Point(QMET_HEADER_LAYER_RECORDS);
    const size_t records = w->Words(effects.size());
    for (size_t e = 0; e < effects.size(); ++e) {
        w->Point(records + 4 * e);
        const Effect& effect = effects[e];
        w->U32(effect.flags);
        w->U32((u32)effect.layers.size());
        const size_t arrays = w->Words(5);
        std::vector<u32> columns[5];
        for (const Layer& l : effect.layers) {
            columns[0].push_back(l.texOp);
            columns[1].push_back(l.texType);
            columns[2].push_back(l.texIndex);
            columns[3].push_back(l.flags);
            columns[4].push_back((u32)l.texArray);
        }
        for (u32 a = 0; a < 5; ++a)
            w->Array(arrays + 4 * a, columns[a]);
    }
}

// The glowing replacement: the effect's glow ramp and the material's own first
// texture, a fixed glow colour and the model's first animated constant.
void WriteGlowEntry(Writer* w, size_t entry) {
    w->Set32(entry + QMET_ENTRY_TEX_COUNT, 2);
    w->Array(entry + QMET_ENTRY_TEX_TYPE, {QMET_ENTRY_TEX_EFFECT, QMET_ENTRY_TEX_MODEL});
    w->Array(entry + QMET_ENTRY_TEX_INDEX, {TEX_GLOW, 0});
    w->Set32(entry + QMET_ENTRY_CONST_COUNT, 2);
    w->Array(entry + QMET_ENTRY_CONST_NAME, {0, 1});
    w->Array(entry + QMET_ENTRY_CONST_TYPE, {QMET_CONST_FIXED, QMET_CONST_ANIMATED});
    w->Array(entry + QMET_ENTRY_CONST_VALUE, {0, 0});
}

std::vector<u8> Write(bool byName) {
    const std::vector<Effect> effects = Effects();
    // By id one material is covered; by name a second key, stored with
    // capitals, can never be found.
    const std::vector<std::u16string> keyNames = {u"./models/hero/Boots.qmat", u"./models/hero/cape.qmat"};
    const std::vector<std::u16string> glowNames = {u"effects/boots_glow.qmat", u"effects/cape_glow.qmat"};
    const std::vector<std::u16string> texNames = {u"effects/glow_ramp.dds"};
    const u32 keyCount = byName ? (u32)keyNames.size() : 1;

    Writer w;
    w.Words(QMET_HEADER_BYTES / 4);
    w.Set32(QMET_HEADER_MAGIC, QMET_MAGIC);
    w.Set32(QMET_HEADER_VERSION, QMET_VERSION);
    w.Set32(QMET_HEADER_FLAGS, byName ? 0 : QMET_FLAG_FILE_IDS);
    w.Set32(QMET_HEADER_EFFECT_COUNT, (u32)effects.size());
    w.Set32(QMET_HEADER_BINARY_KEY_COUNT, keyCount);
    w.Set32(QMET_HEADER_TEX_COUNT, TEX_COUNT);
    w.Set32(QMET_HEADER_COLOR_COUNT, COLOR_COUNT);

    std::vector<u32> keys;
    for (const Effect& e : effects)
        keys.push_back(e.key);
    w.Array(QMET_HEADER_EFFECT_KEYS, keys);
    WriteLayerRecords(&w, effects);

    w.Point(QMET_HEADER_BINARY_KEYS);
    const size_t binaryKeys = byName ? w.Words(keyCount) : w.U32(MODEL_WRITE_BINARY_MATERIAL);
    w.Point(QMET_HEADER_BINARY_TABLES);
    const size_t tables = w.Words(effects.size());
    std::vector<size_t> glowEntries;
    for (size_t e = 0; e < effects.size(); ++e) {
        w.Point(tables + 4 * e);
        const size_t table = w.Words((size_t)keyCount * QMET_ENTRY_BYTES / 4);
        if (!effects[e].glows)
            continue;
        for (u32 k = 0; k < keyCount; ++k)
            glowEntries.push_back(table + (size_t)k * QMET_ENTRY_BYTES);
    }
    for (size_t entry : glowEntries)
        WriteGlowEntry(&w, entry);

    w.Point(QMET_HEADER_CONST_NAMES);
    const size_t names = w.Words(2);
    for (u32 i = 0; i < 2; ++i)
        w.Narrow(names + 4 * i, kConstNames[i]);
    w.Point(QMET_HEADER_CONST_VALUES);
    for (float f : kGlowColor)
        w.F(f);
    w.Array(QMET_HEADER_COLORS, std::vector<u32>(kColors, kColors + COLOR_COUNT));

    w.Point(QMET_HEADER_TEXTURES);
    if (!byName) {
        w.U32(MODEL_WRITE_EFFECT_TEX_GLOW);
        for (size_t entry : glowEntries)
            w.Set32(entry + QMET_ENTRY_MATERIAL, MODEL_WRITE_BINARY_MATERIAL_GLOW);
    } else {
        const size_t textures = w.Words(TEX_COUNT);
        for (u32 i = 0; i < TEX_COUNT; ++i)
            w.Wide(textures + 4 * i, texNames[i]);
        for (u32 k = 0; k < keyCount; ++k)
            w.Wide(binaryKeys + 4 * k, keyNames[k]);
        for (size_t i = 0; i < glowEntries.size(); ++i)
            w.Wide(glowEntries[i] + QMET_ENTRY_MATERIAL, glowNames[i % keyCount]);
    }
    w.Set32(QMET_HEADER_SIZE_CHECK, (u32)(w.Here() - QMET_HEADER_BYTES));
    return w.Take();
}

}  // namespace

std::vector<u8> ModelWriteEffects() {
    return Write(false);
}

std::vector<u8> ModelWriteEffectsByName() {
    return Write(true);
}
