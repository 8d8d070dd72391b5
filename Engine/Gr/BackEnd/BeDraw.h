// What both back ends' draw batches decide the same way: the draw order of a
// group (four buckets by vertex format), the walk's passes and textures, the
// depth rule, the colour mask and texture factor, the choice of lights, the
// built-in values made from a draw's words and the shadow copies of the
// shader registers they go to.
#pragma once

#include <cmath>
#include <cstring>

#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Gr/BackEnd/BeShaderConst.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrScene.h"

enum : u32 {
    BE_DRAW_BUCKETS = 4,
    BE_DRAW_LIGHTS = 8,  // of each kind a draw takes

    // Draw flags.
    BE_DRAW_DEPTH_EQUAL = 0x4,
    BE_DRAW_KEEP_LEQUAL = 0x40,
    BE_DRAW_NO_DIRECTIONAL = 0x1000,
    BE_DRAW_SORTED_MASK = 0xE0000,
    // Shader flags.
    BE_SHADER_NO_DEPTH_TEST = 0x80,
    BE_SHADER_NO_DEPTH_WRITE = 0x100,
    BE_SHADER_WRITE_IF_UNSORTED = 0x400000,
    BE_SHADER_NO_WRITE_MASK = 0x800000 | 0x1000000 | 0x2000000,
    BE_SHADER_WRITE_RULE = 0x4000000,
    BE_SHADER_DEPTH_BIAS = 0x40000000,
    BE_SHADER_FACTOR_COLOR = 0x20000,
    BE_SHADER_FACTOR_ZERO = 0x40000,
    // Pass flags.
    BE_PASS_NO_COLOR_WRITE = 0x4,
    BE_PASS_ALPHA_WRITE_ONLY = 0x8,
    BE_PASS_LATER_LESSEQUAL = 0x10,
    BE_PASS_NO_DEPTH_TEST = 0x20,
    BE_PASS_NO_DEPTH_WRITE = 0x40,
    BE_PASS_BUMP_MATRICES = 0x400,
    BE_PASS_TEXCOORD_MATRICES = 0x800,
};

// What a shader's pass reports to the draw code when it is made current.
struct BePassValues {
    const u32* constantBinding;  // pixel-shader constants: pairs (constant id, register word); null for none
    u32 constantBindingWords;
    u32 textureCount;
    const i32* textureLayers;  // material layer per texture stage, -1 for none
    u32 texCoordCount;
    const i32* texGen;  // texture-coordinate source words
    const i32* xform;   // per coordinate set a transform index or -1, 0x100 added when projected
    u32 passFlags;
};

// A batch's walk over its items: the pass in force and its index, whether
// its shader was just selected, and what the performance counters get.
template <class Context>
struct BeDrawWalkState {
    Context* context;
    const GrDdiCallbacks* callbacks;
    BePassValues pass;
    u32 passIndex;
    bool justSelected;
    u32 drawCalls;
    u32 materials;
    u32 passes;
};

// Makes the item's pass current: applyShaderPass(shader id, pass, &values,
// last) answers 0 for a shader without passes, and so does this.
template <class Walk, class Item, class ApplyShaderPass>
bool BeDrawApplyPass(Walk& walk, const Item& item, u32 pass, bool* last, ApplyShaderPass applyShaderPass) {
    walk.pass = {};
    if (!applyShaderPass(DdiCommandRead<DdiCmdBatchShader>(item.shader).shader, pass, &walk.pass, last))
        return false;
    auto& batch = walk.context->batch;
    batch.passTextures = walk.pass.textureCount;
    batch.passCoords = walk.pass.texCoordCount;
    walk.justSelected = true;
    return true;
}

// The texture of each of a pass's stages from its layer map: DDI_INVALID_ID
// for no layer, and for a layer past the texture set (layer numbers come from
// material data), with a log line.
void BeDrawLayerTextures(u32 count, const i32* layers, u32 layerCount, const u32* layerIds, u32* ids);

// The textures of the item's set for the pass's stages, unless that set and
// pass are bound already: setStages(count, ids, nearest), with at most
// MAX_STAGES stages.
template <u32 MAX_STAGES, class Walk, class Item, class SetStages>
void BeDrawBindTextures(Walk& walk, const Item& item, SetStages setStages) {
    auto& batch = walk.context->batch;
    if (!walk.justSelected && item.textures == batch.textureSet && walk.passIndex == batch.pass)
        return;
    batch.textureSet = item.textures;
    batch.pass = walk.passIndex;
    u32 layerCount = 0;
    const u32* layerIds = nullptr;
    float nearest = 0.0f;
    if (item.textures) {
        const auto record = DdiCommandRead<DdiCmdBatchTextures>(item.textures);
        walk.callbacks->TextureSetGetTextures(record.textureSet, &layerCount, &layerIds);
        nearest = record.nearest;
    }
    const u32 count = walk.pass.textureCount < MAX_STAGES ? walk.pass.textureCount : MAX_STAGES;
    u32 ids[MAX_STAGES];
    BeDrawLayerTextures(count, walk.pass.textureLayers, layerCount, layerIds, ids);
    setStages(count, ids, nearest);
    ++walk.passes;
    if (walk.passIndex == 0)
        ++walk.materials;
}

template <class Walk>
void BeDrawAddCounters(const Walk& walk) {
    walk.callbacks->PerfAddCounter(GR_COUNTER_DRAW_CALLS, walk.drawCalls);
    walk.callbacks->PerfAddCounter(GR_COUNTER_MATERIALS, walk.materials);
    walk.callbacks->PerfAddCounter(GR_COUNTER_MATERIAL_PASSES, walk.passes);
}

// The colour channels a pass writes: 15 all, 8 alpha only, 0 none.
inline u32 BeDrawColorWriteMask(u32 passFlags) {
    return (passFlags & BE_PASS_NO_COLOR_WRITE) ? 0u : (passFlags & BE_PASS_ALPHA_WRITE_ONLY) ? 8u : 15u;
}

// The texture factor a draw's shader asks for: true with *factor when it
// differs from current.
inline bool BeDrawTextureFactor(u32 shaderFlags, u32 color, u32 current, u32* factor) {
    if ((shaderFlags & BE_SHADER_FACTOR_ZERO) && current != 0) {
        *factor = 0;
        return true;
    }
    if ((shaderFlags & BE_SHADER_FACTOR_COLOR) && current != color) {
        *factor = color;
        return true;
    }
    return false;
}

// One group's draws by vertex format: the first bucket whose key is the
// draw's or is empty, the last one whatever its key. Items carry a next index.
struct BeDrawBuckets {
    struct Bucket {
        u32 key;
        i32 first;
        i32 last;
    };
    Bucket buckets[BE_DRAW_BUCKETS] = {{0, -1, -1}, {0, -1, -1}, {0, -1, -1}, {0, -1, -1}};
    i32 head = -1;
    i32 tail = -1;

    template <class Item>
    void Add(TGrowArray<Item>& items, i32 index, u32 key) {
        u32 b = 0;
        while (b < BE_DRAW_BUCKETS - 1 && buckets[b].key != key && buckets[b].key != 0)
            ++b;
        Bucket& bucket = buckets[b];
        bucket.key = key;
        if (bucket.last < 0)
            bucket.first = index;
        else
            items[(u32)bucket.last].next = index;
        bucket.last = index;
    }
    // Appends the buckets' chains in bucket order and empties them.
    template <class Item>
    void Flush(TGrowArray<Item>& items) {
        for (Bucket& bucket : buckets) {
            if (bucket.first >= 0) {
                if (tail < 0)
                    head = bucket.first;
                else
                    items[(u32)tail].next = bucket.first;
                tail = bucket.last;
            }
            bucket = {0, -1, -1};
        }
    }
};

// The depth state of a draw in a pass. bias: the pass index for passes after
// the first of a shader with BE_SHADER_DEPTH_BIAS, else 0 (each back end
// scales it).
struct BeDepthRule {
    enum Func : u32 { LESS_EQUAL, EQUAL, ALWAYS } func;
    bool write;
    bool test;
    float bias;
};
inline BeDepthRule BeDrawDepthRule(bool depthDisabled, u32 shaderFlags, u32 drawFlags, u32 pass, u32 passFlags) {
    BeDepthRule rule{BeDepthRule::ALWAYS, false, true, 0.0f};
    if (!depthDisabled) {
        rule.func = (pass == 0 || (passFlags & BE_PASS_LATER_LESSEQUAL) || (drawFlags & BE_DRAW_KEEP_LEQUAL))
                        ? BeDepthRule::LESS_EQUAL
                        : BeDepthRule::EQUAL;
        rule.write = !(shaderFlags & BE_SHADER_NO_WRITE_MASK) &&
                     (!(shaderFlags & BE_SHADER_WRITE_RULE) ||
                      ((shaderFlags & BE_SHADER_WRITE_IF_UNSORTED) && !(drawFlags & BE_DRAW_SORTED_MASK)));
    }
    if ((shaderFlags & BE_SHADER_NO_DEPTH_WRITE) || (passFlags & BE_PASS_NO_DEPTH_WRITE))
        rule.write = false;
    if ((shaderFlags & BE_SHADER_NO_DEPTH_TEST) || (passFlags & BE_PASS_NO_DEPTH_TEST))
        rule.test = false;
    if (drawFlags & BE_DRAW_DEPTH_EQUAL)
        rule.func = BeDepthRule::EQUAL;
    if (pass != 0 && (shaderFlags & BE_SHADER_DEPTH_BIAS))
        rule.bias = (float)pass;
    return rule;
}

// The lights of the mask, highest index first: up to eight directional ones
// (none with BE_DRAW_NO_DIRECTIONAL) and eight point lights; every light of
// the mask adds its ambient part. The mask has one bit per light, so indices
// stay within the 32 lights.
template <class Light, class Index>
void BeDrawChooseLights(const Light (&lights)[32], u32 lightMask, u32 drawFlags, float accum[4], u32* dirCount,
                        Index (&dirLights)[BE_DRAW_LIGHTS], u32* pointCount, Index (&pointLights)[BE_DRAW_LIGHTS]) {
    *dirCount = 0;
    *pointCount = 0;
    for (u32 c = 0; c < 4; ++c)
        accum[c] = 0.0f;
    for (Index& light : dirLights)
        light = (Index)-1;
    for (Index& light : pointLights)
        light = (Index)-1;
    for (u32 index = 32; index-- > 0;) {
        if (!(lightMask & (1u << index)))
            continue;
        const Light& light = lights[index];
        if (light.type == GR_LIGHT_DIRECTIONAL) {
            if (*dirCount < BE_DRAW_LIGHTS && !(drawFlags & BE_DRAW_NO_DIRECTIONAL))
                dirLights[(*dirCount)++] = (Index)index;
        } else {
            ASSERTMSG(light.type == GR_LIGHT_OMNI,
                      "(light.type == GR_LIGHT_DIRECTIONAL) || (light.type == GR_LIGHT_OMNI)");
            if (*pointCount < BE_DRAW_LIGHTS)
                pointLights[(*pointCount)++] = (Index)index;
        }
        for (u32 c = 0; c < 3; ++c)
            accum[c] += light.ambient[c];
    }
}

// The batch's lights for a draw: none unless it is lit (a lit shader over
// vertices without a colour of their own).
template <class Light, class Batch>
void BeDrawChooseBatchLights(const Light (&lights)[32], bool lit, const DdiCmdBatchDraw& draw, Batch& batch) {
    batch.dirCount = 0;
    batch.pointCount = 0;
    if (!lit)
        return;
    BeDrawChooseLights(lights, draw.lightMask, draw.drawFlags, batch.lightAccum, &batch.dirCount, batch.dirLights,
                       &batch.pointCount, batch.pointLights);
}

// The texture-coordinate matrices of a pass's coordinate sets that have a
// transform: upload(set, matrix).
template <class Upload>
void BeDrawTexCoordMatrices(const BePassValues& pass, u32 model, const GrDdiCallbacks& callbacks, Upload upload) {
    const u32 n = pass.texCoordCount;
    ASSERTMSG(n <= 7, "selected->texCoordCount <= arrsize(sourceCoords3d)");
    if (!n || !pass.xform)
        return;
    u32 indices[7];
    u32 is3d[7];
    for (u32 i = 0; i < n; ++i) {
        indices[i] = (u32)pass.xform[i];
        is3d[i] = pass.texGen ? ((u32)pass.texGen[i] >> 16) & 1 : 0;
    }
    const float (*matrices)[16] = nullptr;
    callbacks.TransGetModelTexTransforms4x4(model, n, indices, is3d, &matrices);
    for (u32 i = 0; i < n; ++i)
        if (pass.xform[i] != -1)
            upload(i, matrices[i]);
}

// The 2 x 2 bump matrices of a pass's projected coordinate sets (0x100 in
// their transform word), each entry within -1..1: apply(set, four floats).
template <class Apply>
void BeDrawBumpMatrices(const BePassValues& pass, u32 model, const GrDdiCallbacks& callbacks, Apply apply) {
    const u32 n = pass.texCoordCount;
    if (!n || !pass.xform)
        return;
    ASSERTMSG(n <= 7, "selected->texCoordCount <= arrsize(sourceCoords3d)");
    u32 indices[7];
    for (u32 i = 0; i < n; ++i)
        indices[i] = (u32)pass.xform[i];
    const float (*matrices)[4] = nullptr;
    callbacks.TransGetModelTexTransforms2x2(model, n, indices, &matrices);
    for (u32 i = 0; i < n; ++i) {
        if (pass.xform[i] == -1 || !(pass.xform[i] & 0x100))
            continue;
        const float* value = matrices[i];
        u32 first = 0;
        std::memcpy(&first, &value[0], 4);
        ASSERTMSG(first != 0xFFFFFFFF, "*(const dword *)&perturbMatrix[coord][0][0] != (dword)-1");
        ASSERTMSG(std::fabs(value[0]) <= 1.0f, "fabs(perturbMatrix[coord][0][0]) <= 1.0f");
        ASSERTMSG(std::fabs(value[1]) <= 1.0f, "fabs(perturbMatrix[coord][0][1]) <= 1.0f");
        ASSERTMSG(std::fabs(value[2]) <= 1.0f, "fabs(perturbMatrix[coord][1][0]) <= 1.0f");
        ASSERTMSG(std::fabs(value[3]) <= 1.0f, "fabs(perturbMatrix[coord][1][1]) <= 1.0f");
        apply(i, value);
    }
}

// Shadow copies of shader registers, compared as bits, or as floats, where
// a NaN always counts as changed.
inline bool BeSameBits(const float* a, const float* b) {
    return std::memcmp(a, b, 4 * sizeof(float)) == 0;
}
inline bool BeSameFloats(const float* a, const float* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

// Whether a register's value must be sent: false when its copy holds it
// already, else the copy takes it. Registers from copies on have no copy.
inline bool BeShadowChanged(float (*shadow)[4], u32 copies, u32 reg, const float value[4],
                            bool (*same)(const float*, const float*)) {
    if (reg >= copies)
        return true;
    if (same(shadow[reg], value))
        return false;
    std::memcpy(shadow[reg], value, 4 * sizeof(float));
    return true;
}

// The same for count registers from first, compared as bits: false only
// when the copies hold them all.
inline bool BeShadowRunChanged(float (*shadow)[4], u32 copies, u32 first, u32 count, const float* values) {
    if (first >= copies)
        return true;
    const u32 cached = first + count <= copies ? count : copies - first;
    u32 i = 0;
    while (i < cached && BeSameBits(shadow[first + i], values + 4 * i))
        ++i;
    if (i == count)
        return false;
    std::memcpy(shadow[first], values, (size_t)cached * 4 * sizeof(float));
    return true;
}

// grModelColor: an ARGB word as (R, G, B, A), each times the float nearest 1/255.
inline void BeModelColor(u32 color, float value[4]) {
    const float scale = 1.0f / 255.0f;
    value[0] = (float)((color >> 16) & 0xFF) * scale;
    value[1] = (float)((color >> 8) & 0xFF) * scale;
    value[2] = (float)(color & 0xFF) * scale;
    value[3] = (float)(color >> 24) * scale;
}

// grTime: whole seconds of the file time modulo eight hours.
inline float BeTimeSeconds(u64 fileTime) {
    return (float)((fileTime % 288000000000ull) / 10000000ull);
}

// grBones: three rows of the 3 x 4 form per bone, the columns of each 4 x 4.
inline void BeBoneRows(u32 count, const float (*bones)[16], TGrowArray<float>* rows) {
    rows->SetCount(count * 12);
    for (u32 b = 0; b < count; ++b)
        for (u32 r = 0; r < 3; ++r)
            for (u32 c = 0; c < 4; ++c)
                (*rows)[b * 12 + r * 4 + c] = bones[b][c * 4 + r];
}

// The vertex-shader constants below read a register map of one entry per
// built-in, (register count << 16) | first register, all ones where the
// shader does not read it; upload(entry, values) sends them.

// grModelColor, where the shader reads it.
template <class Entry, class Upload>
void BeDrawModelColorConstant(const Entry* registerMap, u32 color, Upload upload) {
    const Entry entry = registerMap[BE_CONST_MODEL_COLOR];
    if (entry == (Entry)-1)
        return;
    float value[4];
    BeModelColor(color, value);
    upload(entry, value);
}

// grTime in all four components, where the shader reads it.
template <class Entry, class Upload>
void BeDrawTimeConstant(const Entry* registerMap, Upload upload) {
    const Entry entry = registerMap[BE_CONST_TIME];
    if (entry == (Entry)-1)
        return;
    const float seconds = BeTimeSeconds(TimeGetFileTime());
    const float value[4] = {seconds, seconds, seconds, seconds};
    upload(entry, value);
}

// A view state's matrices, and the camera's position with w 1.
inline void BeDrawViewMatrices(const GrDdiCallbacks& callbacks, u32 viewState, float view[16], float proj[16],
                               float cameraPos[4]) {
    Vec3 eye{};
    callbacks.TransGetViewStateMatrices(viewState, view, proj, &eye);
    cameraPos[0] = eye.x;
    cameraPos[1] = eye.y;
    cameraPos[2] = eye.z;
    cameraPos[3] = 1.0f;
}

// The draw's world matrix: its model part's first bone, the identity for
// vertices transformed on the processor. Its bones go to grBones where the
// shader reads them, three registers a bone at most as the entry allows.
template <class Entry, class Upload>
void BeDrawWorld(const GrDdiCallbacks& callbacks, const DdiCmdBatchDraw& draw, bool softwareTransformed,
                 Entry boneEntry, float world[16], Upload upload) {
    static const float s_identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(world, s_identity, sizeof s_identity);
    if (softwareTransformed)
        return;
    u32 count = 0;
    const float (*bones)[16] = nullptr;
    callbacks.TransGetModelMatrices4x4(draw.model, draw.part, &count, &bones);
    ASSERTMSG(count && bones, "groupCount");
    std::memcpy(world, bones[0], sizeof s_identity);
    if (boneEntry == (Entry)-1)
        return;
    TGrowArray<float> rows;
    BeBoneRows(count, bones, &rows);
    u32 registers = (u32)boneEntry >> 16;
    if (registers > count * 3)
        registers = count * 3;
    upload((Entry)(registers << 16 | ((u32)boneEntry & 0xFFFF)), rows.Ptr());
}

// The pass walk: every run of consecutive items in draw order that share one
// shader record is drawn completely with pass 0, then with pass 1, up to the
// shader's last pass, before the next run starts. applyPass(item, pass,
// &last) makes the pass current and answers false for a shader without
// passes, whose items are skipped; draw(item) answers false to stop the
// walk; stop() is asked before every step. selected is the batch
// state's selected shader record; *pass follows the walk.
template <class Item, class ApplyPass, class Draw, class Stop>
void BeDrawWalk(const TGrowArray<Item>& items, i32 head, const void*& selected, u32* pass, ApplyPass applyPass,
                Draw draw, Stop stop) {
    i32 curr = head;
    i32 runStart = -1;
    bool advance = true;
    while (!stop()) {
        if (curr >= 0 && selected && items[(u32)curr].shader == selected) {
            if (!draw(items[(u32)curr]))
                return;
            curr = items[(u32)curr].next;
            continue;
        }
        if (!advance) {
            curr = runStart;
            ++*pass;
        } else {
            if (curr < 0)
                return;
            runStart = curr;
            selected = items[(u32)curr].shader;
            *pass = 0;
        }
        ASSERTMSG(curr >= 0, "curr");
        const Item& item = items[(u32)curr];
        bool last = true;
        if (!applyPass(item, *pass, &last)) {
            advance = true;
            selected = nullptr;
            curr = item.next;
            continue;
        }
        advance = last;
        if (!draw(item))
            return;
        curr = item.next;
    }
}

// The value of one pixel-shader constant of a pass: the light accumulation,
// the first directional light (dirColor and dirVector null when none), the
// model colour, the fog colour, or a material constant from the draw, then
// the device (zero and a debug line when neither has it). False for a
// built-in the pixel shaders are not given.
bool BePixelConstantValue(u32 id, const float accum[4], const float* dirColor, const float* dirVector,
                          const float fogColor[4], const DdiCmdBatchDraw& draw, const GrDdiCallbacks& callbacks,
                          u32 deviceId, float value[4]);

// The chosen lights as built-in constants: upload(id, four floats) for
// grLightAmbient, each directional light's direction (w 0) and colour, zero
// in the first pair when there is none, and each point light's position
// (w = 1 / range word) and colour (w = attenuation word).
template <class Light, class Index, class Upload>
void BeDrawLightConstants(const Light (&lights)[32], const float accum[4], u32 dirCount, const Index* dirLights,
                          u32 pointCount, const Index* pointLights, Upload upload) {
    upload(BE_CONST_LIGHT_AMBIENT, accum);
    for (u32 i = 0; i < dirCount; ++i) {
        const u32 index = (u32)dirLights[i];
        ASSERTMSG(index < 32, "lightIndex < arrsize(context->lights)");
        const Light& light = lights[index];
        const float dir[4] = {light.vector[0], light.vector[1], light.vector[2], 0.0f};
        upload(BE_CONST_LIGHT_DIR_DIR0 + i, dir);
        upload(BE_CONST_LIGHT_DIR_DIFFUSE0 + i, light.color);
    }
    if (!dirCount) {
        const float zero[4] = {};
        upload(BE_CONST_LIGHT_DIR_DIR0, zero);
        upload(BE_CONST_LIGHT_DIR_DIFFUSE0, zero);
    }
    for (u32 i = 0; i < pointCount; ++i) {
        const u32 index = (u32)pointLights[i];
        ASSERTMSG(index < 32, "lightIndex < arrsize(context->lights)");
        const Light& light = lights[index];
        // The shader scales by pos.w over the distance and cuts off at
        // diffuse.w: range / 32, and the range itself.
        const float pos[4] = {light.vector[0], light.vector[1], light.vector[2], 1.0f / light.rangeFactor};
        const float diffuse[4] = {light.color[0], light.color[1], light.color[2], light.range};
        upload(BE_CONST_LIGHT_PT_POS0 + i, pos);
        upload(BE_CONST_LIGHT_PT_DIFFUSE0 + i, diffuse);
    }
}

// The device's fog, height fog and lights as the draws read them, from their
// commands. A fog command whose end is 0 or below its start (or not a number)
// switches fog off and writes nothing; start == end gives infinite factors, so
// the fog is all or nothing.
bool BeFogFromCommand(const DdiCmdSetFog& fog, float color[4], float range[4]);
// Off (nothing written) unless the high height is above the low one.
bool BeHeightFogFromCommand(const DdiCmdSetFogHeight& fog, float vector[4]);

constexpr float BE_LIGHT_RANGE_MAX = 1e19f;

// One light record: type, vector, colour, ambient, range factor, range.
template <class Light>
void BeLightFromCommand(const DdiCmdSetLight& rec, Light* light) {
    // rec.light[i] is word i + 1, counting the light index as word 0.
    auto word = [&rec](u32 at) {
        float value;
        std::memcpy(&value, &rec.light[at - 1], sizeof value);
        return value;
    };
    light->type = rec.light[0];
    // The light manager sends red first and the shaders read x as red.
    for (u32 i = 0; i < 3; ++i) {
        light->vector[i] = word(8 + i);
        light->color[i] = word(2 + i);
        light->ambient[i] = word(5 + i);
    }
    light->color[3] = 0.0f;
    light->ambient[3] = 0.0f;
    const float range = word(12);
    light->rangeFactor = 32.0f / range;
    light->range = range > BE_LIGHT_RANGE_MAX ? BE_LIGHT_RANGE_MAX : range;
}
