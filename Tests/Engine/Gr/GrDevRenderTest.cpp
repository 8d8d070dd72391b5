// Model rendering by sort group on real models, materials, geometry sets,
// view states and lights; the recording back end shows the light commands
// and the draw batches. The cases are golden logs under Golden/; run with
// OV_WRITE_GOLDEN=1 to write them anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Private/GrDynGeom.h"
#include "Engine/Gr/Private/GrInt.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrModel.h"
#include "GrSceneTestUtil.h"
#include "GrTestGolden.h"

namespace {

// Texture flags that make shaders differ without changing what they draw.
constexpr u32 s_shaderKinds[] = {0, GR_TEXFLAG_CLAMP_U, GR_TEXFLAG_CLAMP_V, GR_TEXFLAG_CLAMP_U | GR_TEXFLAG_CLAMP_V,
                                 GR_TEXFLAG_MIP_POINT, GR_TEXFLAG_MIP_LINEAR, GR_TEXFLAG_MIP_BIAS_UP,
                                 GR_TEXFLAG_MIP_BIAS_DOWN, GR_TEXFLAG_ANISOTROPIC, GR_TEXFLAG_CLAMP_U | GR_TEXFLAG_MIP_POINT,
                                 GR_TEXFLAG_CLAMP_V | GR_TEXFLAG_MIP_POINT, GR_TEXFLAG_CLAMP_U | GR_TEXFLAG_MIP_LINEAR};
constexpr u32 LIT_ARGS = GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_DIFFUSE_COLOR;

// A model part: its sort order, its depth (view z), a shader and a texture
// chosen by number (equal numbers share the object), lit or not, its colour
// and material flags.
struct Part {
    u32 sort;
    float z;
    u32 shader = 0;
    u32 texture = 0;
    bool lit = false;
    u32 color = 0xFFFFFFFF;
    u32 materialFlags = 0;
};

bool Translucent(u32 sort) {
    return !((sort >= 1 && sort <= 3) || (sort >= 12 && sort <= 14));
}

class GrDevRender : public GrSceneTest {
protected:
    void SetUp() override {
        GrSceneTest::SetUp();
        ASSERT_TRUE(GrDeviceValidate(device));
        FakeGrDdiTakeLog();
    }
    HGrTexture Texture(u32 number) {
        auto found = textures.find(number);
        if (found != textures.end())
            return found->second;
        const u32 color = 0xFF000000 | (number + 1) * 0x010203;
        return textures[number] = Keep(GrTextureCreateColor(&color));
    }
    HGrMaterial Material(const Part& part) {
        const auto key = std::make_tuple(part.sort, part.shader, part.texture, part.lit, part.materialFlags);
        auto found = materials.find(key);
        if (found != materials.end())
            return found->second;
        HGrTexture texture = Texture(part.texture);
        const u32 op = Translucent(part.sort) ? GR_TEXOP_BLEND : GR_TEXOP_LOAD;
        const u32 texFlags = s_shaderKinds[part.shader] | (part.lit ? LIT_ARGS : 0);
        return materials[key] =
                   Keep(GrMaterialCreate(1, &texture, &op, &texFlags, nullptr, nullptr, part.materialFlags, part.sort));
    }
    // A model of the parts under a view state of its own when newView (the
    // view transform set again), else the current one; lit by zone when given.
    HGrModel Model(const std::vector<Part>& parts, bool newView = false, HGrLightZone zone = nullptr) {
        std::vector<HGrGeoset> geometry;
        std::vector<HGrMaterial> partMaterials;
        std::vector<u32> colors;
        for (const Part& part : parts) {
            geometry.push_back(Triangle(0, 0, part.z));
            partMaterials.push_back(Material(part));
            colors.push_back(part.color);
        }
        HGrModel model = Keep(GrModelCreate((u32)parts.size(), geometry.data(), partMaterials.data(), nullptr,
                                            colors.data()));
        GrModelSetTransform(model, 0);
        if (newView)
            GrTransIdentity(GR_TRANSFORM_VIEW);
        GrModelAttachViewState(model);
        if (zone)
            GrModelSetLightZone(1, &model, zone);
        return model;
    }
    u32 IdOf(HGrModel model) { return IGrModelResolve(model)->GetId(); }

    // Renders and flushes; the back end's light commands and draw batches
    // (nested records indented), without the entry call and device.
    std::string Render(const std::vector<HGrModel>& models, u32 flags = 0) {
        GrDeviceRenderModels(device, (u32)models.size(), models.data(), flags);
        GrDeviceFlush(device);
        std::string backEnd;
        std::istringstream lines(FakeGrDdiTakeLog());
        for (std::string line; std::getline(lines, line);) {
            line = line.substr(line.find(' ', line.find(' ') + 1) + 1);
            if (!line.rfind("DRAW_BATCH", 0) || !line.rfind("  ", 0) || !line.rfind("SET_LIGHT", 0))
                backEnd += line + "\n";
        }
        return backEnd;
    }

    // The draw records' (model id, part) in the order written.
    static std::vector<std::pair<u32, u32>> DrawOrder(const std::string& log) {
        std::vector<std::pair<u32, u32>> order;
        for (size_t at = 0; (at = log.find(" model=", at)) != std::string::npos; ++at) {
            const u32 model = (u32)std::strtoul(log.c_str() + at + 7, nullptr, 10);
            const size_t part = log.find(" part=", at);
            order.emplace_back(model, (u32)std::strtoul(log.c_str() + part + 6, nullptr, 10));
        }
        return order;
    }

    std::map<u32, HGrTexture> textures;
    std::map<std::tuple<u32, u32, u32, bool, u32>, HGrMaterial> materials;
};

// Ids come from the id tables, whose values depend on what earlier tests
// freed: each id is written as its rank among the ids of its kind in the
// text, which keeps their order.
std::string RankIds(const std::string& text) {
    static const char* const kinds[] = {"model=", "set=", "view=", "BATCH_SHADER ", "BATCH_TEXTURES "};
    std::string out = text;
    for (const char* kind : kinds) {
        const size_t length = std::strlen(kind);
        std::map<u32, u32> ranks;
        for (size_t at = 0; (at = out.find(kind, at)) != std::string::npos; at += length)
            ranks[(u32)std::strtoul(out.c_str() + at + length, nullptr, 10)] = 0;
        u32 rank = 0;
        for (auto& entry : ranks)
            entry.second = ++rank;
        std::string next;
        size_t from = 0;
        for (size_t at; (at = out.find(kind, from)) != std::string::npos;) {
            char* end = nullptr;
            const u32 id = (u32)std::strtoul(out.c_str() + at + length, &end, 10);
            next += out.substr(from, at + length - from) + "#" + std::to_string(ranks[id]);
            from = (size_t)(end - out.c_str());
        }
        out = next + out.substr(from);
    }
    return out;
}

void ExpectIdGolden(const char* name, const std::string& log) {
    ExpectGolden(name, RankIds(log));
}

TEST_F(GrDevRender, NoPartsWriteNoBatchButTheFrameIsBegunAndTheCallCounted) {
    const u32 calls = GrPerfGetCounter(GR_COUNTER_RENDER_CALLS, GR_PERIOD_CURRENT);
    const u32 models = GrPerfGetCounter(GR_COUNTER_MODELS, GR_PERIOD_CURRENT);
    GrDeviceRenderModels(device, 0, nullptr, 0);
    EXPECT_TRUE(ptr->InFrame());
    EXPECT_TRUE(ptr->InSubFrame());
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_RENDER_CALLS, GR_PERIOD_CURRENT), calls + 1);
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_MODELS, GR_PERIOD_CURRENT), models);

    const HGrModel hidden[2] = {Model({{2, 10}}), Model({{5, 10}})};
    for (HGrModel model : hidden)
        GrModelSetVisible(model, 0);
    EXPECT_EQ(Render({hidden[0], hidden[1]}), "");
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_RENDER_CALLS, GR_PERIOD_CURRENT), calls + 2);
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_MODELS, GR_PERIOD_CURRENT), models + 2);
    EXPECT_EQ(IGrModelResolve(hidden[0])->m_renderRefCount, 0u) << "the flush let go of the models";
}

TEST_F(GrDevRender, NearestFirstGroupsOrderByNearestShaderThenTextureSetWithIdsBreakingTies) {
    // Sort order 2. Shaders 1 and 2 are both nearest at z 10: 1 goes first.
    // Shader 1's texture sets 1 and 3 are both nearest at 10: 1 goes first.
    // Shader 2's set 4 (nearest 10) goes before set 2 (20); within set 4 the
    // view decides. Shader 3 is nearest of all.
    const HGrModel first = Model({{2, 10, 1, 1}, {2, 20, 2, 2}, {2, 10, 1, 3}});
    const HGrModel second = Model({{2, 10, 2, 4}, {2, 3, 3, 5}}, true);
    const HGrModel third = Model({{2, 30, 2, 4}}, true);
    ExpectIdGolden("RenderNearestTies", Render({third, first, second}));
}

TEST_F(GrDevRender, GroupsDrawInGroupOrderAndItemByItemGroupsNumberEachDraw) {
    // Sort order 5 sorts farthest first (equal depths by shader), 12 by
    // state; orders 1 and 12 share a number per group, 5 and 16 take one per
    // draw.
    const HGrModel model = Model({
        {16, 1, 3, 3},
        {16, 2, 3, 3},
        {12, 5, 8, 2},
        {12, 1, 6, 2},
        {5, 9, 4, 1},
        {5, 5, 4, 1},
        {5, 9, 2, 1},
        {1, 7, 1, 1},
        {1, 7, 1, 1},
    });
    ExpectIdGolden("RenderGroupNumbers", Render({model}));
    ExpectIdGolden("RenderFlags", Render({model}, GR_RENDER_GROUP_16_ONLY));
}

TEST_F(GrDevRender, HalfColourFlagHalvesEveryChannel) {
    struct Case {
        u32 color;
        u32 materialFlags;
    };
    const Case cases[] = {
        {0xFF808080, DDI_DRAW_HALF_COLOR},        // 0x7F404040
        {0xFFFFFFFF, DDI_DRAW_HALF_COLOR},        // 0x7F7F7F7F
        {0x01010101, DDI_DRAW_HALF_COLOR | 0x4},  // 0, the other flag kept
        {0xFF808080, 0},
    };
    std::vector<Part> parts;
    for (const Case& c : cases) {
        // Farthest first: in table order.
        parts.push_back({4, 100.0f - 10 * (float)parts.size()});
        parts.back().color = c.color;
        parts.back().materialFlags = c.materialFlags;
    }
    ExpectIdGolden("RenderHalfColor", Render({Model(parts)}));
}

TEST_F(GrDevRender, ABatchEndsWhereTheLightSlotsRunOut) {
    // Four lit parts in zones of eight lights each fill the 32 slots; the
    // fifth part's light finds none outside the batch, so a second batch
    // starts with it, beginning again with a shader and a texture-set record.
    std::vector<HGrModel> models;
    const u8 white[3] = {255, 255, 255};
    for (u32 i = 0; i < 6; ++i) {
        HGrLightZone zone = Keep(GrLightZoneCreate(GR_LIGHT_ZONE_EXCLUSIVE));
        for (u32 l = 0; l < (i < 4 ? 8u : 1u); ++l)
            Keep(GrLightCreateInZone(zone, GR_LIGHT_DIRECTIONAL, white, 1.0f + (float)(i * 8 + l)));
        // Equal shader and texture set: the views keep them in order.
        models.push_back(Model({{1, 10, 0, 0, true}}, true, zone));
    }
    const std::string log = Render(models);
    EXPECT_EQ(DrawOrder(log).size(), 6u);
    ExpectIdGolden("RenderLightSplit", log);
}

TEST_F(GrDevRender, LightsArePickedOnlyForLitPartsWithNormalsOrForTheDebugDrawing) {
    const u8 white[3] = {255, 255, 255};
    HGrLightZone zone = Keep(GrLightZoneCreate(GR_LIGHT_ZONE_EXCLUSIVE));
    Keep(GrLightCreateInZone(zone, GR_LIGHT_DIRECTIONAL, white, 1.0f));
    HGrDynaset withNormals = Keep(GrDynasetCreate(GR_FVF_POSITION | GR_FVF_NORMAL, 0));
    HGrDynaset withoutNormals = Keep(GrDynasetCreate(GR_FVF_POSITION | GR_FVF_DIFFUSE, 0));
    for (HGrDynaset dynaset : {withNormals, withoutNormals}) {
        auto* object = static_cast<CIGrDynaset*>(IGrIdResolve(dynaset, GR_KEY_DYNASET, DDI_ID_GEOMETRY));
        void* vertices = object->LockVertices(3);
        std::memset(vertices, 0, 3 * (size_t)GrFvfGetVertexSize(object->GetVertexFvf()));
        const float lo[3] = {-1, -1, 9}, hi[3] = {1, 1, 11};
        object->UnlockVertices(lo, hi);
    }
    // Lit geoset: lights; unlit: none; lit dynasets with and without normals.
    const Part lit = {4, 9, 1, 1, true}, unlit = {4, 8, 2, 1};
    HGrModel model = Keep(GrModelCreate(
        4, std::vector<HGrGeoset>{Triangle(0, 0, 9), Triangle(0, 0, 8), withNormals, withoutNormals}.data(),
        std::vector<HGrMaterial>{Material(lit), Material(unlit), Material(lit), Material(lit)}.data(), nullptr,
        nullptr));
    GrModelSetTransform(model, 0);
    GrModelAttachViewState(model);
    GrModelSetLightZone(1, &model, zone);
    std::string log = Render({model});
    // With the debug drawing every part with normals is lit.
    GrDeviceSetDebugMode(device, 4);
    ASSERT_NE(ptr->m_debug, nullptr);
    GrDeviceFlush(device);
    FakeGrDdiTakeLog();
    log += Render({model});
    ExpectIdGolden("RenderLightChoice", log);
}

TEST_F(GrDevRender, KeptNearestDistancesOnlyGrowWithZeros) {
    const HGrModel measured = Model({{1, 4, 1, 3}, {1, 8, 1, 5}});
    // A texture set whose id lies past every id drawn before, so past the tables.
    Part fresh = {1, 2, 1, 100};
    for (;; ++fresh.texture) {
        u32 shader, flags, textureSet, materialFlags, sort;
        IGrMaterialGetDrawInfo(IGrMaterialResolve(Material(fresh)), &shader, &flags, &textureSet, &materialFlags,
                               &sort);
        if (textureSet >= 600)
            break;
    }
    const HGrModel moved = Model({{1, 50, 1, 3}, {1, 1, 1, 5}, fresh});
    std::string log = Render({measured});
    // Kept: sets 3 and 5 keep their depths, the fresh set gets 0 and comes first.
    log += Render({moved}, GR_RENDER_KEEP_NEAREST);
    // Measured again: 5, the fresh set, 3.
    log += Render({moved});
    ExpectIdGolden("RenderKeepNearest", log);
}

TEST_F(GrDevRender, LargeGroupsComeOutInTheirSortOrder) {
    // Many parts with many equal keys, in one batch of several times the
    // queue's growth step: the header's size must still cover them all.
    std::mt19937 random(7);
    static const u32 sorts[] = {2, 7, 13};
    std::vector<std::vector<Part>> views(3);
    for (u32 i = 0; i < 3000; ++i)
        views[random() % 3].push_back({sorts[i % 3], (float)(1 + random() % 40), (u32)(random() % 12),
                                       (u32)(random() % 9)});
    std::vector<HGrModel> models;
    for (const std::vector<Part>& parts : views)
        models.push_back(Model(parts, true));
    const std::string log = Render(models);

    // Each draw's keys, found from its model and part.
    struct Keys {
        u32 sort;
        float depth;
        u32 shader, textureSet, view;
    };
    std::map<std::pair<u32, u32>, Keys> keys;
    std::map<u32, float> shaderNearest, setNearest;
    for (HGrModel model : models) {
        CIGrModel* object = IGrModelResolve(model);
        for (u32 i = 0; i < IGrModelGetSubmodelCount(object); ++i) {
            const GrSubmodel* s = IGrModelGetSubmodel(object, i);
            keys[{object->GetId(), i}] = {s->sortOrder, s->depth, s->shaderId, s->materialId, s->viewId};
            for (auto [table, id] : {std::pair{&shaderNearest, s->shaderId}, std::pair{&setNearest, s->materialId}}) {
                auto [it, added] = table->emplace(id, s->depth);
                if (!added)
                    it->second = std::min(it->second, s->depth);
            }
        }
    }
    auto key = [&](const Keys& k) {
        switch (k.sort) {
            case 2:
                return std::make_tuple(0.0f, shaderNearest[k.shader], k.shader, setNearest[k.textureSet],
                                       k.textureSet, k.view);
            case 7:
                return std::make_tuple(-k.depth, 0.0f, k.shader, 0.0f, k.textureSet, k.view);
            default:
                return std::make_tuple(0.0f, 0.0f, k.shader, 0.0f, k.textureSet, k.view);
        }
    };
    const std::vector<std::pair<u32, u32>> order = DrawOrder(log);
    ASSERT_EQ(order.size(), 3000u);
    std::map<std::pair<u32, u32>, bool> seen;
    for (u32 i = 0; i < order.size(); ++i) {
        ASSERT_TRUE(keys.count(order[i])) << "draw " << i;
        EXPECT_FALSE(seen[order[i]]) << "draw " << i << " twice";
        seen[order[i]] = true;
        if (i) {
            const Keys& a = keys[order[i - 1]];
            const Keys& b = keys[order[i]];
            ASSERT_TRUE(a.sort < b.sort || (a.sort == b.sort && !(key(b) < key(a)))) << "draw " << i;
        }
    }
    const size_t header = log.find("DRAW_BATCH");
    ASSERT_NE(header, std::string::npos);
    EXPECT_EQ(log.find("DRAW_BATCH", header + 1), std::string::npos) << "one batch";
    u32 nested = 0;
    for (const char* type : {"BATCH_SHADER", "BATCH_TEXTURES"})
        for (size_t at = 0; (at = log.find(type, at)) != std::string::npos; ++at)
            nested += 16;
    const u32 bytes = 16 + nested + 3000 * (u32)sizeof(DdiCmdBatchDraw);
    EXPECT_NE(log.find("bytes=" + std::to_string(bytes) + "\n"), std::string::npos) << "header's batch bytes";
    EXPECT_GT(bytes, 2 * GR_QUEUE_CHUNK);
}

TEST_F(GrDevRender, BrokenContractsStop) {
    const HGrModel notAModel = device;
    EXPECT_DEATH(GrDeviceRenderModels(device, 1, &notAModel, 0), "accessKey");
}

}  // namespace
