// Texture stage splitting: which layers become which stages of which pass,
// asked for pass by pass as the back ends do.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "Engine/Gr/Private/GrStage.h"

namespace {

struct Layer {
    u32 op;
    u32 flags;
};

// The fields the splitter decides; the caller fills the others.
struct Rec {
    i32 colorOp;
    i32 alphaOp;
    u32 texFlags;
    i32 texLayer;
    bool operator==(const Rec&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rec& r) {
    return out << "{" << r.colorOp << ", " << r.alphaOp << ", 0x" << std::hex << r.texFlags << std::dec << ", "
               << r.texLayer << "}";
}

using Pass = std::vector<Rec>;

struct Split {
    std::vector<Pass> passes;
    bool finished = false;  // a pass came back with done
};

enum : u32 {
    MOD_CONST = GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_CONSTANT_COLOR,
    ADD_CONST = GR_TEXFLAG_ADD_ARG | GR_TEXFLAG_ARG_CONSTANT_COLOR,
    MOD_DIFFUSE = GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_DIFFUSE_COLOR,
    CARRIED = 0x80000,
    WIRE = GR_TEXFLAG_WIREFRAME,
    IDENTITY = GR_TEXFLAG_TEXTURE_IDENTITY,
    DXTL = GR_TEXFLAG_DXTL,
    PASS = GR_TEXOPS,  // alphaOp of the pass record
    KEEP = GR_TEXOP_FIRST_EFFECT,
};

// Asks for passes 0, 1, ... until one comes back done, as a back end does.
Split BuildAll(const std::vector<Layer>& layers, u32 capacity, u32 maxPasses = 16) {
    std::vector<u32> ops, flags;
    for (const Layer& l : layers) {
        ops.push_back(l.op);
        flags.push_back(l.flags);
    }
    Split split;
    std::vector<u32> stageCount(maxPasses + 1, 0);
    for (u32 pass = 0; pass < maxPasses; ++pass) {
        stageCount[pass] = capacity;
        std::vector<DdiStageDef> stages(capacity, DdiStageDef{-7, -7, -7, -7, -7, -7, -7, -7, -7});
        int done = -1;
        GrStageBuildPass((u32)layers.size(), ops.data(), flags.data(), pass, stageCount.data(), stages.data(), &done);
        Pass recs;
        for (u32 i = 0; i < stageCount[pass] && i < capacity; ++i) {
            const DdiStageDef& s = stages[i];
            EXPECT_EQ(s.program, -1);
            recs.push_back({s.colorOp, s.alphaOp, (u32)s.texFlags, s.texLayer});
        }
        split.passes.push_back(recs);
        if (done == 1) {
            split.finished = true;
            break;
        }
        EXPECT_EQ(done, 0);
    }
    return split;
}

struct SplitCase {
    const char* name;
    std::vector<Layer> layers;
    u32 capacity;
    std::vector<Pass> expected;
};

TEST(GrStageBuildPass, SplitsLayersIntoStagesAndPasses) {
    const SplitCase cases[] = {
        {"load then modulate share one pass",
         {{0, 0}, {13, 0}},
         3,
         {{{0, KEEP, 0, 0}, {13, KEEP, 0, 1}, {0, PASS, 0, -1}}}},
        {"a third add goes to a second pass blended by add",
         {{0, 0}, {3, 0}, {3, 0}},
         3,
         {{{0, KEEP, 0, 0}, {3, KEEP, 0, 1}, {0, PASS, 0, -1}}, {{0, KEEP, 0, 2}, {3, PASS, 0, -1}}}},
        {"a wireframe second layer starts its own pass",
         {{0, 0}, {13, WIRE}},
         9,
         {{{0, KEEP, 0, 0}, {0, PASS, 0, -1}}, {{0, KEEP, WIRE, 1}, {13, PASS, WIRE, -1}}}},
        {"a constant modulating a load layer loads by modulate",
         {{0, MOD_CONST}},
         9,
         {{{13, KEEP, MOD_CONST, 0}, {0, PASS, 0, -1}}}},
        {"a later layer's argument goes first and the load follows exchanged",
         {{0, 0}, {4, MOD_CONST}},
         3,
         {{{13, 13, MOD_CONST, 1}, {20, KEEP, 0, 0}, {0, PASS, 0, -1}}}},
        {"an effect exchange without room for the load keeps the order over two passes",
         {{0, 0}, {4, MOD_CONST}},
         2,
         {{{0, KEEP, 0, 0}, {0, PASS, 0, -1}}, {{13, 13, MOD_CONST, 1}, {4, PASS, 0, -1}}}},
        {"an ordinary exchange loads first even when the pass then ends",
         {{0, 0}, {13, ADD_CONST}},
         2,
         {{{3, KEEP, ADD_CONST, 1}, {0, PASS, 0, -1}}, {{0, KEEP, 0, 0}, {13, PASS, 0, -1}}}},
        {"an identity layer gives its argument a stage without a texture",
         {{0, IDENTITY | MOD_DIFFUSE}, {13, 0}},
         9,
         {{{0, KEEP, IDENTITY | MOD_DIFFUSE, -1}, {13, KEEP, 0, 1}, {0, PASS, 0, -1}}}},
        {"an identity layer after a texture still gets its stage",
         {{0, 0}, {13, IDENTITY | MOD_DIFFUSE}},
         9,
         {{{0, KEEP, 0, 0}, {13, KEEP, IDENTITY | MOD_DIFFUSE, -1}, {0, PASS, 0, -1}}}},
        {"an identity first layer left out of a full pass is drawn in the next",
         {{0, IDENTITY | ADD_CONST}, {3, MOD_CONST}},
         2,
         {{{13, KEEP, MOD_CONST, 1}, {0, PASS, 0, -1}}, {{0, KEEP, IDENTITY | ADD_CONST, -1}, {3, PASS, 0, -1}}}},
        {"merging arguments: one loads first, the other follows its texture",
         {{0, 0}, {13, MOD_DIFFUSE}, {13, MOD_CONST}},
         9,
         {{{13, KEEP, MOD_DIFFUSE, 1},
           {13, KEEP, 0, 0},
           {13, KEEP, MOD_CONST, 2},
           {13, KEEP, MOD_CONST, -1},
           {0, PASS, 0, -1}}}},
        {"a DXTL layer combines with its argument by blend",
         {{0, 0}, {13, DXTL}},
         9,
         {{{7, KEEP, DXTL, 1}, {13, KEEP, 0, 0}, {0, PASS, 0, -1}}}},
        {"blend layers take one pass each, blended by their op",
         {{7, 0}, {7, 0}},
         9,
         {{{0, 0, 0, 0}, {7, PASS, 0, -1}}, {{0, 0, 0, 1}, {7, PASS, 0, -1}}}},
        {"associative layers share a pass without a load",
         {{3, 0}, {3, 0}},
         9,
         {{{0, KEEP, 0, 0}, {3, KEEP, 0, 1}, {3, PASS, 0, -1}}}},
        {"bit 0x80000 reaches the later stages and the pass record",
         {{0, CARRIED}, {13, 0}},
         9,
         {{{0, KEEP, CARRIED, 0}, {13, KEEP, CARRIED, 1}, {0, PASS, CARRIED, -1}}}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Split split = BuildAll(c.layers, c.capacity);
        EXPECT_TRUE(split.finished);
        EXPECT_EQ(split.passes, c.expected);
    }
}

TEST(GrStageBuildPass, PassAfterTheLastIsDoneAndWritesNothing) {
    const u32 ops[] = {GR_TEXOP_LOAD, GR_TEXOP_MODULATE};
    const u32 flags[] = {0, 0};
    u32 stageCount[2] = {3, 5};
    DdiStageDef stages[5] = {};
    stages[0].colorOp = 99;
    int done = 0;
    GrStageBuildPass(2, ops, flags, 1, stageCount, stages, &done);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(stageCount[1], 5u);
    EXPECT_EQ(stages[0].colorOp, 99);
}

struct DeathCase {
    const char* name;
    std::vector<Layer> layers;
    u32 pass;
    std::vector<u32> stageCount;
    const char* message;
};

TEST(GrStageBuildPassDeathTest, CallerFaultsStopTheProgram) {
    const DeathCase cases[] = {
        {"an earlier pass count above the one returned",
         {{0, 0}, {13, 0}},
         1,
         {5, 9},
         "\\(state.currentPass == state.pass\\) \\|\\| \\(state.currentStage == stageCount\\[state.currentPass\\]\\)"},
        {"an earlier pass count below the records it needs",
         {{0, MOD_CONST}},
         1,
         {1, 9},
         "state.currentStage <= stageCount\\[state.currentPass\\]"},
        {"an identity layer without an argument op", {{0, IDENTITY}}, 0, {9}, "colorOp != GR_TEXOPS"},
    };
    for (const DeathCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u32> ops, flags;
        for (const Layer& l : c.layers) {
            ops.push_back(l.op);
            flags.push_back(l.flags);
        }
        std::vector<u32> stageCount = c.stageCount;
        std::vector<DdiStageDef> stages(16);
        int done = 0;
        EXPECT_DEATH(GrStageBuildPass((u32)c.layers.size(), ops.data(), flags.data(), c.pass, stageCount.data(),
                                      stages.data(), &done),
                     c.message);
    }
}

}  // namespace

namespace {

std::string Describe(const std::vector<Layer>& layers) {
    std::string text;
    char item[32];
    for (const Layer& l : layers) {
        std::snprintf(item, sizeof item, "{%u, 0x%x}", l.op, l.flags);
        text += item;
    }
    return text;
}

// Every layer list of up to three layers from a spread of ops and valid flag
// words, at small capacities: asked pass by pass, the split must end, every
// pass must draw, and every layer must be drawn exactly once.
TEST(GrStageBuildPass, EveryLayerIsDrawnOnceAndEveryPassDraws) {
    const u32 opChoices[] = {0, 1, 3, 4, 6, 7, 11, 13, 15};
    const u32 flagChoices[] = {0,
                               MOD_CONST,
                               ADD_CONST,
                               MOD_DIFFUSE,
                               GR_TEXFLAG_MODULATE_2X_ARG | GR_TEXFLAG_ARG_DIFFUSE_ALPHA,
                               DXTL,
                               IDENTITY | MOD_DIFFUSE,
                               IDENTITY | ADD_CONST,
                               WIRE,
                               CARRIED};
    const u32 nOps = std::size(opChoices), nFlags = std::size(flagChoices);
    u32 failures = 0;
    for (u32 layerCount = 1; layerCount <= 3; ++layerCount) {
        u32 combos = 1;
        for (u32 i = 0; i < layerCount; ++i)
            combos *= nOps * nFlags;
        for (u32 combo = 0; combo < combos && failures < 10; ++combo) {
            std::vector<Layer> layers;
            bool anyDxtl = false, anyConstant = false;
            for (u32 i = 0, rest = combo; i < layerCount; ++i, rest /= nOps * nFlags) {
                const Layer l = {opChoices[rest % nOps], flagChoices[rest / nOps % nFlags]};
                anyDxtl |= (l.flags & DXTL) != 0;
                anyConstant |= (l.flags & (GR_TEXFLAG_ARG_CONSTANT_COLOR | GR_TEXFLAG_ARG_CONSTANT_ALPHA)) != 0;
                layers.push_back(l);
            }
            if (anyDxtl && anyConstant)
                continue;  // refused at material creation
            for (u32 capacity = 2; capacity <= 4; ++capacity) {
                const Split split = BuildAll(layers, capacity, 2 * layerCount + 2);
                std::vector<u32> drawn(layerCount, 0);
                u32 identityStages = 0, identityLayers = 0;
                bool passesDraw = true;
                for (const Pass& pass : split.passes) {
                    passesDraw &= pass.size() >= 2 && pass.size() <= capacity && pass.back().alphaOp == PASS;
                    for (std::size_t i = 0; i + 1 < pass.size(); ++i) {
                        if (pass[i].texLayer >= 0 && pass[i].texLayer < (i32)layerCount)
                            ++drawn[pass[i].texLayer];
                        else if (pass[i].texFlags & IDENTITY)
                            ++identityStages;
                    }
                }
                bool eachOnce = true;
                for (u32 i = 0; i < layerCount; ++i) {
                    if (layers[i].flags & IDENTITY)
                        ++identityLayers;
                    else
                        eachOnce &= drawn[i] == 1;
                }
                if (split.finished && passesDraw && eachOnce && identityStages == identityLayers)
                    continue;
                ++failures;
                ADD_FAILURE() << "layers " << Describe(layers) << " capacity " << capacity << ": finished "
                              << split.finished << ", passes draw " << passesDraw << ", each layer once " << eachOnce
                              << ", identity stages " << identityStages << " of " << identityLayers << ", passes "
                              << ::testing::PrintToString(split.passes);
                break;
            }
        }
    }
}

}  // namespace
