// Texture stage splitting. Layers are taken in groups whose ops may share a
// pass; each group is written stage by stage until the pass is full or its
// frame-buffer op forbids going on. Every call starts again at the first
// layer and writes records only for the pass it was asked for, so nothing is
// kept between calls and nothing is allocated.
#include <bit>

#include "Engine/Gr/Private/GrStage.h"

namespace {

enum : u32 {
    // Once a stage of a pass has one of these, the later stages and the pass
    // record have it too.
    STAGE_FLAG_CARRIED = 0x80000,
    STAGE_CARRY_MASK = GR_TEXFLAG_WIREFRAME | STAGE_FLAG_CARRIED,
    // A group's layers are bits of a 32-bit mask.
    STAGE_GROUP_MAX = 32,
};

// Ops 0..15 with the current value and the layer value exchanged.
constexpr u32 s_exchangedOp[GR_TEXOP_FIRST_EFFECT] = {
    GR_TEXOP_LOAD,
    GR_TEXOP_CUTOUT_REVERSED,
    GR_TEXOP_CUTOUT_INVERSE_REVERSED,
    GR_TEXOP_ADD,
    GR_TEXOP_ADD_ALPHA_REVERSED,
    GR_TEXOP_ADD_MODULATE_ALPHA_REVERSED,
    GR_TEXOP_ADD_SMOOTH,
    GR_TEXOP_BLEND_REVERSED,
    GR_TEXOP_BLEND_INVERSE_REVERSED,
    GR_TEXOP_BLEND_COLOR_INVERSE,
    GR_TEXOP_BLEND_COLOR,
    GR_TEXOP_BLEND_PREMULTIPLIED_INVERSE,
    GR_TEXOP_BLEND_PREMULTIPLIED,
    GR_TEXOP_MODULATE,
    GR_TEXOP_MODULATE_2X,
    GR_TEXOPS,
};

// Layers with this same op may share one pass.
bool IsShareable(u32 op) {
    return op == GR_TEXOP_ADD || op == GR_TEXOP_ADD_ALPHA || op == GR_TEXOP_ADD_SMOOTH || op == GR_TEXOP_MODULATE;
}

// Layers with this op may be regrouped.
u32 LowBit(u32 mask) {
    return mask & (0u - mask);
}

// The layers of the current group: bit i is layer first + i.
struct StageBits {
    u32 texture;              // need a texture stage
    u32 identity;             // contribute only their argument
    u32 color;                // have an argument op
    u32 nonCommutativeColor;  // their argument op cannot merge into the group's op
};

struct StageState {
    u32 layerCount;
    const u32* op;
    const u32* flags;
    u32* stageCount;
    DdiStageDef* stages;
    u32 pass;
    u32 currentPass;
    u32 currentStage;
    u32 first;
    u32 length;
    u32 loadOp;          // how the pass combines with what lies under it
    u32 loadReversedOp;  // the exchanged op that puts the first layer after a later one
    bool newPass;
    u32 carried;
    StageBits bits;
};

u32 LayerOf(const StageState& state, u32 bit) {
    return state.first + (u32)std::countr_zero(bit);
}

bool AnyLayer(const StageBits& bits) {
    return (bits.texture | bits.identity | bits.color | bits.nonCommutativeColor) != 0;
}

// Layers still waiting for a stage. Identity layers count too: a pass or the
// split that ended with one pending would never draw its argument.
u32 Remaining(const StageBits& bits) {
    return bits.color | bits.texture | bits.identity;
}

// The layers from state.first that may share the passes being built.
void CollectGroup(StageState& state) {
    ASSERT(state.first < state.layerCount);
    const u32 first = state.first;
    const bool firstIsLoad = CheckLoadOp(state.op[first]);
    const u32 refIndex = firstIsLoad ? 1 : 0;
    const bool hasRef = first + refIndex < state.layerCount;
    const u32 refOp = hasRef ? state.op[first + refIndex] : GR_TEXOPS;
    const bool refShareable = hasRef && IsShareable(refOp);

    StageBits bits = {};
    bool tookNonCommutative = false;
    u32 length = 0;
    for (u32 i = 0; first + i < state.layerCount && i < STAGE_GROUP_MAX; ++i) {
        const u32 layer = first + i;
        const u32 layerFlags = state.flags[layer];
        const u32 layerOp = state.op[layer];
        if (i > 0 && (layerFlags & GR_TEXFLAG_WIREFRAME)) {
            state.newPass = true;
            break;
        }
        const u32 argOp = GrStageArgOp(layerFlags);
        bool nonCommutative = false;
        if (argOp != GR_TEXOPS && !(refShareable && argOp == refOp)) {
            // One argument per group may be applied apart from the group's op,
            // and only where the layer's op can be exchanged around it.
            if (tookNonCommutative)
                break;
            if (i > 0 && GrStageExchangedOp(layerOp) == GR_TEXOPS)
                break;
            nonCommutative = tookNonCommutative = true;
        }
        if (i > refIndex && !(layerOp == refOp && refShareable && (firstIsLoad || GrStageOpIsAssociative(refOp))))
            break;
        const u32 bit = 1u << i;
        if (layerFlags & GR_TEXFLAG_TEXTURE_IDENTITY) {
            ASSERTMSG(argOp != GR_TEXOPS, "colorOp != GR_TEXOPS");
            bits.identity |= bit;
        } else {
            bits.texture |= bit;
            if (argOp != GR_TEXOPS)
                bits.color |= bit;
            if (nonCommutative)
                bits.nonCommutativeColor |= bit;
        }
        length = i + 1;
    }
    state.length = length;
    state.bits = bits;
}

// Counts a record of the current pass and writes it when the pass is the one
// asked for.
void WriteRecord(StageState& state, u32 colorOp, u32 alphaOp, u32 texFlags, i32 texLayer) {
    const u32 index = state.currentStage++;
    ASSERTMSG(state.currentStage <= state.stageCount[state.currentPass],
              "state.currentStage <= stageCount[state.currentPass]");
    if (state.currentPass != state.pass)
        return;
    state.stages[index] = {0, (i32)colorOp, (i32)alphaOp, (i32)texFlags, texLayer, 0, 0, -1, -1};
}

void WriteStage(StageState& state, u32 colorOp, u32 alphaOp, u32 layer, i32 texLayer) {
    const u32 layerFlags = state.flags[layer];
    WriteRecord(state, colorOp, alphaOp, layerFlags | state.carried, texLayer);
    state.carried |= layerFlags & STAGE_CARRY_MASK;
}

// Stage records the current pass can still take besides its pass record.
u32 StagesLeft(const StageState& state) {
    const u64 capacity = state.stageCount[state.currentPass];
    return capacity > (u64)state.currentStage + 1 ? (u32)(capacity - state.currentStage - 1) : 0;
}

// A pass starts with the layer whose argument must be applied first: the
// layer combined with its argument becomes the value the rest builds on.
void LoadStage(StageState& state) {
    StageBits& bits = state.bits;
    if (state.currentStage || !(bits.texture & bits.color))
        return;
    u32 chosen;
    if (bits.nonCommutativeColor) {
        ASSERTMSG(bits.nonCommutativeColor == LowBit(bits.nonCommutativeColor),
                  "bits->nonCommutativeColor == MathLowBitValue(bits->nonCommutativeColor)");
        ASSERTMSG(bits.nonCommutativeColor & bits.texture, "bits->nonCommutativeColor & bits->texture");
        chosen = bits.nonCommutativeColor;
    } else {
        chosen = LowBit(bits.texture & bits.color);
    }
    const u32 layer = LayerOf(state, chosen);

    // Loaded ahead of the group's first layer, which then follows with the
    // exchanged op. Once the first layer has gone out in an earlier pass there
    // is nothing left to exchange with.
    u32 reversedOp = GR_TEXOP_LOAD;
    const bool firstPending = ((bits.texture | bits.identity) & 1u) != 0;
    if (chosen != 1u && CheckLoadOp(state.op[state.first]) && firstPending) {
        reversedOp = GrStageExchangedOp(state.op[layer]);
        ASSERTMSG(reversedOp != GR_TEXOPS, "loadReversedOp != GR_TEXOPS");
        // An effect op cannot close a pass, so the first layer must fit in
        // this one too.
        if (reversedOp >= GR_TEXOP_FIRST_EFFECT && StagesLeft(state) < 2)
            return;
    }
    state.loadReversedOp = reversedOp;

    const u32 argOp = GrStageArgOp(state.flags[layer]);
    const bool needsAlpha =
        (reversedOp != GR_TEXOP_LOAD && GrStageOpNeedsAlpha(reversedOp)) || GrStageOpNeedsAlpha(state.loadOp);
    WriteStage(state, argOp, needsAlpha ? argOp : GR_TEXOP_FIRST_EFFECT, layer, (i32)layer);
    bits.texture &= ~chosen;
    bits.color &= ~chosen;
    bits.nonCommutativeColor &= ~chosen;
}

// The next layer with a texture (or an identity layer) by its own op.
void TextureStage(StageState& state) {
    StageBits& bits = state.bits;
    const u32 candidates = (bits.texture | bits.identity) & ~bits.nonCommutativeColor;
    if (!StagesLeft(state) || !candidates)
        return;
    const u32 bit = LowBit(candidates);
    const u32 layer = LayerOf(state, bit);
    const bool fromTexture = (bits.texture & bit) != 0;
    u32 colorOp = GR_TEXOP_LOAD;
    u32 alphaOp = GR_TEXOP_FIRST_EFFECT;
    if (!state.currentStage) {
        if (GrStageOpNeedsAlpha(state.loadOp))
            alphaOp = GR_TEXOP_LOAD;
    } else {
        colorOp = state.op[layer];
        ASSERTMSG(CheckLoadOp(colorOp) || state.currentStage != 1 || state.loadReversedOp == GR_TEXOP_LOAD,
                  "CheckLoadOp(colorOp) || state->currentStage != 1 || state->loadReversedOp == GR_TEXOP_LOAD");
        if (colorOp == GR_TEXOP_LOAD)
            colorOp = state.loadReversedOp;
    }
    WriteStage(state, colorOp, alphaOp, layer, fromTexture ? (i32)layer : -1);
    if (fromTexture)
        bits.texture &= ~bit;
    else
        bits.identity &= ~bit;
}

// A layer's argument by its argument op, once its texture is in.
void ArgumentStage(StageState& state) {
    StageBits& bits = state.bits;
    const u32 candidates = bits.color & ~bits.nonCommutativeColor;
    if (!StagesLeft(state) || (bits.texture & ~bits.nonCommutativeColor) || !candidates)
        return;
    if (state.currentStage == 1 && state.loadReversedOp != GR_TEXOP_LOAD)
        return;
    const u32 bit = LowBit(candidates);
    const u32 layer = LayerOf(state, bit);
    const u32 layerFlags = state.flags[layer];
    const u32 argOp = GrStageArgOp(layerFlags);
    ASSERTMSG(argOp != GR_TEXOPS, "layerFlags & GR_TEXFLAG_MODULATE_2X_ARG");
    if (!state.currentStage) {
        state.loadOp = argOp;
        WriteStage(state, GR_TEXOP_LOAD, GrStageOpNeedsAlpha(argOp) ? GR_TEXOP_LOAD : GR_TEXOP_FIRST_EFFECT, layer,
                   -1);
    } else {
        WriteStage(state, argOp, GR_TEXOP_FIRST_EFFECT, layer, -1);
    }
    bits.identity &= ~bit;
    bits.color &= ~bit;
    bits.nonCommutativeColor &= ~bit;
}

bool PassEnds(const StageState& state) {
    const StageBits& bits = state.bits;
    const u32 remaining = Remaining(bits);
    if (state.currentStage + 1 == state.stageCount[state.currentPass])
        return true;
    if (bits.nonCommutativeColor && !(remaining & ~bits.nonCommutativeColor))
        return true;
    if (!CheckLoadOp(state.loadOp) && !GrStageOpIsAssociative(state.loadOp))
        return true;
    if (!remaining) {
        if (GrStageOpIsAssociative(state.loadOp) || state.first + state.length == state.layerCount || state.newPass)
            return true;
    }
    return (state.carried & GR_TEXFLAG_WIREFRAME) != 0;
}

// Closes the current pass with its pass record; true when the call is over.
// A pending identity layer stays pending for the next pass.
bool EndPass(StageState& state, int* done) {
    WriteRecord(state, state.loadOp, GR_TEXOPS, state.carried, -1);
    ASSERTMSG((state.currentPass == state.pass) || (state.currentStage == state.stageCount[state.currentPass]),
              "(state.currentPass == state.pass) || (state.currentStage == stageCount[state.currentPass])");
    if (state.currentPass == state.pass)
        state.stageCount[state.pass] = state.currentStage;
    state.loadOp = state.op[state.first + state.length - 1];
    state.currentStage = 0;
    state.loadReversedOp = GR_TEXOP_LOAD;
    state.carried &= ~(u32)GR_TEXFLAG_WIREFRAME;
    state.newPass = false;
    if (!Remaining(state.bits) && state.first + state.length == state.layerCount)
        *done = 1;
    if (state.currentPass == state.pass || *done)
        return true;
    ++state.currentPass;
    return false;
}

}  // namespace

bool CheckLoadOp(u32 op) {
    return op == GR_TEXOP_LOAD || op == GR_TEXOP_CUTOUT || op == GR_TEXOP_CUTOUT_INVERSE;
}

u32 GrStageExchangedOp(u32 op) {
    return op < GR_TEXOP_FIRST_EFFECT ? s_exchangedOp[op] : GR_TEXOPS;
}

bool GrStageOpNeedsAlpha(u32 op) {
    return op == GR_TEXOP_BLEND_PREMULTIPLIED || op == GR_TEXOP_BLEND_PREMULTIPLIED_INVERSE ||
           op >= GR_TEXOP_FIRST_EFFECT || GrStageExchangedOp(op) >= GR_TEXOP_FIRST_EFFECT;
}

u32 GrStageArgOp(u32 flags) {
    if (flags & GR_TEXFLAG_ADD_ARG)
        return GR_TEXOP_ADD;
    if (flags & GR_TEXFLAG_DXTL)
        return GR_TEXOP_BLEND;
    if (flags & GR_TEXFLAG_MODULATE_ARG)
        return GR_TEXOP_MODULATE;
    if (flags & GR_TEXFLAG_MODULATE_2X_ARG)
        return GR_TEXOP_MODULATE_2X;
    return GR_TEXOPS;
}

void GrStageBuildPass(u32 layerCount, const u32 op[], const u32 flags[], u32 pass, u32 stageCount[],
                      DdiStageDef stages[], int* done) {
    ASSERT(layerCount);
    ASSERT(op && flags && stageCount && stages && done);
    StageState state = {.layerCount = layerCount,
                        .op = op,
                        .flags = flags,
                        .stageCount = stageCount,
                        .stages = stages,
                        .pass = pass};
    *done = 0;

    bool collect = true;
    for (;;) {
        if (collect) {
            CollectGroup(state);
            if (!state.currentStage)
                state.loadOp = op[state.first];
            state.loadReversedOp = GR_TEXOP_LOAD;
            if (!AnyLayer(state.bits)) {
                state.first += state.length;
                continue;
            }
            collect = false;
        }
        LoadStage(state);
        TextureStage(state);
        ArgumentStage(state);
        if (PassEnds(state)) {
            if (EndPass(state, done))
                return;
        }
        if (!AnyLayer(state.bits)) {
            state.first += state.length;
            collect = true;
        }
    }
}
