// Model rendering by sort group, seen from the scene fake (what the device
// asks of the model and light layers) and the recording back end (the draw
// batches it writes). The cases are golden logs under Golden/; run with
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
#include "Fakes/FakeGrDdi.h"
#include "Fakes/FakeGrSceneFrame.h"
#include "GrTestGolden.h"

namespace {

constexpr u32 LIT = GR_SHADER_DIFFUSE;

// A part of a model in the sort group; the rest as most tests want it.
GrDrawItem Item(u32 sortGroup, float distance, u32 shader, u32 textureSet, u32 view = 1) {
    GrDrawItem item = {};
    item.dynasetId = DDI_INVALID_ID;
    item.geosetId = 40;
    item.sortGroup = sortGroup;
    item.distance = distance;
    item.shaderId = shader;
    item.textureSetId = textureSet;
    item.viewId = view;
    item.color = 0xFFFFFFFF;
    return item;
}

// The parts of one model, numbered by their place in it, so that the logs
// show the order.
std::vector<GrDrawItem> Numbered(std::vector<GrDrawItem> items, u32 modelId = 50) {
    for (u32 i = 0; i < items.size(); ++i) {
        items[i].modelId = modelId;
        items[i].part = i + 1;
    }
    return items;
}

class GrDevRender : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDdiReset();
        FakeGrSceneDrawReset();
        prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(prop);
        device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        ASSERT_NE(device, nullptr);
        ptr = IGrDeviceResolve(device);
        ASSERT_TRUE(GrDeviceValidate(device));
        FakeGrDdiTakeLog();
        FakeGrSceneFrameTakeLog();
    }
    void TearDown() override {
        HandleClose(device);
        PropContextSet(nullptr);
        PropContextDestroy(prop);
        FakeGrSceneDrawReset();
        FakeGrDdiReset();
        FakeGrSceneFrameTakeLog();
    }

    // Renders and flushes; the scene's calls, then the back end's records
    // without the entry call and device ("DRAW_BATCH ...", nested records
    // indented).
    std::string Render(const std::vector<HGrModel>& models, u32 flags = 0) {
        GrDeviceRenderModels(device, (u32)models.size(), models.data(), flags);
        GrDeviceFlush(device);
        FakeGrSceneFrameTakeLog();
        std::string scene = FakeGrSceneDrawTakeLog();
        const std::string dev = " dev" + std::to_string(ptr->GetId());
        for (size_t at; (at = scene.find(dev)) != std::string::npos;)
            scene.erase(at, dev.size());
        std::string backEnd;
        std::istringstream lines(FakeGrDdiTakeLog());
        for (std::string line; std::getline(lines, line);)
            backEnd += line.substr(line.find(' ', line.find(' ') + 1) + 1) + "\n";
        return "scene:\n" + scene + "back end:\n" + backEnd;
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

    PropContext* prop = nullptr;
    HGrDevice device = nullptr;
    CIGrDevice* ptr = nullptr;
};

TEST_F(GrDevRender, NoPartsWriteNoBatchButTheFrameIsBegunAndTheCallCounted) {
    const u32 calls = GrPerfGetCounter(GR_COUNTER_RENDER_CALLS, GR_PERIOD_CURRENT);
    const u32 models = GrPerfGetCounter(GR_COUNTER_MODELS, GR_PERIOD_CURRENT);
    GrDeviceRenderModels(device, 0, nullptr, 0);
    EXPECT_TRUE(ptr->InFrame());
    EXPECT_TRUE(ptr->InSubFrame());
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_RENDER_CALLS, GR_PERIOD_CURRENT), calls + 1);
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_MODELS, GR_PERIOD_CURRENT), models);

    const HGrModel empty[2] = {FakeGrSceneDrawAddModel({}), FakeGrSceneDrawAddModel({})};
    const std::string log = Render({empty[0], empty[1]});
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_RENDER_CALLS, GR_PERIOD_CURRENT), calls + 2);
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_MODELS, GR_PERIOD_CURRENT), models + 2);
    ExpectGolden("RenderNoParts", log);
}

TEST_F(GrDevRender, NearestFirstGroupsOrderByNearestShaderThenTextureSetWithIdsBreakingTies) {
    // Group 2. Shaders 5 and 7 are both nearest at 10: 5 goes first. Shader 7's
    // texture sets 3 and 8 are both nearest at 10: 3 goes first. Shader 5's
    // set 4 (nearest 10) goes before set 6 (20); within set 4 the view decides.
    const HGrModel first = FakeGrSceneDrawAddModel(Numbered({
        Item(2, 10, 7, 3),
        Item(2, 20, 5, 6),
        Item(2, 10, 7, 8),
    }));
    const HGrModel second = FakeGrSceneDrawAddModel(Numbered({
        Item(2, 10, 5, 4, 2),
        Item(2, 3, 9, 2),
        Item(2, 30, 5, 4, 0),
    }, 51));
    ExpectGolden("RenderNearestTies", Render({first, second}));
}

TEST_F(GrDevRender, GroupsDrawInGroupOrderAndItemByItemGroupsNumberEachDraw) {
    // Filed from the last group to the first. Group 5 sorts farthest first
    // (equal distances by shader), group 12 by state; groups 1 and 12 share a
    // number per group, groups 5 and 16 take one per draw.
    const HGrModel model = FakeGrSceneDrawAddModel(Numbered({
        Item(16, 1, 3, 3),
        Item(16, 2, 3, 3),
        Item(12, 5, 8, 2),
        Item(12, 1, 6, 2),
        Item(5, 9, 4, 1),
        Item(5, 5, 4, 1),
        Item(5, 9, 2, 1),
        Item(1, 7, 1, 1),
        Item(1, 7, 1, 1),
    }));
    ExpectGolden("RenderGroupNumbers", Render({model}));
}

TEST_F(GrDevRender, HalfColourFlagHalvesEveryChannel) {
    struct Case {
        u32 color;
        u32 drawFlags;
    };
    const Case cases[] = {
        {0xFF808080, DDI_DRAW_HALF_COLOR},  // 0x7F404040
        {0xFFFFFFFF, DDI_DRAW_HALF_COLOR},  // 0x7F7F7F7F
        {0x01010101, DDI_DRAW_HALF_COLOR | 0x4},  // 0, the other flag kept
        {0xFF808080, 0},
    };
    std::vector<GrDrawItem> items;
    for (const Case& c : cases) {
        // Farthest first: in table order.
        items.push_back(Item(4, 10.0f - (float)items.size(), 1, 1));
        items.back().color = c.color;
        items.back().drawFlags = c.drawFlags;
    }
    ExpectGolden("RenderHalfColor", Render({FakeGrSceneDrawAddModel(Numbered(items))}));
}

TEST_F(GrDevRender, ALightChooserRefusingTheFifthItemStartsASecondBatch) {
    FakeGrSceneDrawSetAmbient(0xFF102030);
    FakeGrSceneDrawSetChooser([](u32 call, const u32 input[2], u32* lightMask, u32* usage) -> u32 {
        if (call == 5)
            return 0;
        *lightMask = input[0];
        *usage |= input[0];
        return 1;
    });
    std::vector<GrDrawItem> items;
    for (u32 i = 0; i < 6; ++i) {
        items.push_back(Item(1, 1, 2, 3, i));  // the views keep them in order
        items.back().shaderFlags = LIT;
        items.back().lightInput[0] = 1u << i;
        items.back().lightInput[1] = 70 + i;
    }
    // One batch ends before item 5; the second repeats the shader and the
    // texture set although they did not change, and asks again for item 5.
    ExpectGolden("RenderLightSplit", Render({FakeGrSceneDrawAddModel(Numbered(items))}));
}

TEST_F(GrDevRender, LightsAreChosenOnlyForLitItemsWithNormalsOrForTheDebugDrawing) {
    // The chooser refuses everything but leaves a mask of its own: a batch's
    // first item is drawn with it, any other one starts the next batch.
    FakeGrSceneDrawSetChooser([](u32, const u32 input[2], u32* lightMask, u32*) -> u32 {
        *lightMask = input[1];
        return 0;
    });
    HGrDynaset withNormals = GrDynasetCreate(GR_FVF_POSITION | GR_FVF_NORMAL, 0);
    HGrDynaset withoutNormals = GrDynasetCreate(GR_FVF_POSITION | GR_FVF_DIFFUSE, 0);
    const u32 withNormalsId = IGrIdResolve(withNormals, GR_KEY_DYNASET, DDI_ID_GEOMETRY)->GetId();
    const u32 withoutNormalsId = IGrIdResolve(withoutNormals, GR_KEY_DYNASET, DDI_ID_GEOMETRY)->GetId();
    std::vector<GrDrawItem> items = {
        Item(4, 9, 1, 1),  // lit geoset: asked
        Item(4, 8, 2, 1),  // unlit: mask 0, never asked
        Item(4, 7, 1, 1),  // lit dynaset with normals: asked
        Item(4, 6, 1, 1),  // lit dynaset without normals: mask 0
    };
    items[0].shaderFlags = items[2].shaderFlags = items[3].shaderFlags = LIT;
    items[2].dynasetId = withNormalsId;
    items[3].dynasetId = withoutNormalsId;
    for (u32 i = 0; i < items.size(); ++i)
        items[i].lightInput[1] = 0x10 << i;
    const HGrModel model = FakeGrSceneDrawAddModel(Numbered(items));
    std::string log = Render({model});
    // With the debug drawing every item with normals is asked.
    GrDeviceSetDebugMode(device, 4);
    ASSERT_NE(ptr->m_debug, nullptr);
    GrDeviceFlush(device);
    FakeGrDdiTakeLog();
    log += Render({model});
    ExpectGolden("RenderLightChoice", log);
    HandleClose(withNormals);
    HandleClose(withoutNormals);
}

TEST_F(GrDevRender, KeptNearestDistancesOnlyGrowWithZeros) {
    // Texture set 900 lies past every table entry earlier calls made.
    const HGrModel measured = FakeGrSceneDrawAddModel(Numbered({Item(1, 4, 1, 3), Item(1, 8, 1, 5)}));
    const HGrModel moved = FakeGrSceneDrawAddModel(Numbered({Item(1, 50, 1, 3), Item(1, 1, 1, 5), Item(1, 2, 1, 900)}));
    std::string log = Render({measured});
    // Kept: sets 3 and 5 keep 4 and 8, set 900 gets 0 and comes first.
    log += Render({moved}, GR_RENDER_KEEP_NEAREST);
    // Measured again: 5 (1), 900 (2), 3 (50).
    log += Render({moved});
    ExpectGolden("RenderKeepNearest", log);
}

TEST_F(GrDevRender, RenderFlagsGoToTheModelLayerAndGroupSixteenDrawsLast) {
    const HGrModel model = FakeGrSceneDrawAddModel(Numbered({Item(16, 1, 1, 1), Item(15, 1, 1, 1), Item(16, 2, 1, 1)}));
    ExpectGolden("RenderFlags", Render({model}, GR_RENDER_GROUP_16_ONLY));
    for (u32 flags : {GR_RENDER_ONLY_GROUPS_1_TO_3 | GR_RENDER_KEEP_NEAREST, (u32)GR_RENDER_SKIP_GROUPS_1_TO_3}) {
        char line[80];
        std::snprintf(line, sizeof line, "scene:\nAddVisibleParts model1 categories=0xffffffff flags=0x%x\n", flags);
        EXPECT_EQ(Render({model}, flags).substr(0, std::strlen(line)), line);
    }
}

TEST_F(GrDevRender, LargeGroupsComeOutInTheirSortOrder) {
    // Many items with many equal keys, in one batch of several times the
    // queue's growth step: the header's size must still cover them all.
    std::mt19937 random(7);
    std::vector<GrDrawItem> items;
    for (u32 i = 0; i < 3000; ++i) {
        static const u32 groups[] = {2, 7, 13};
        GrDrawItem item = Item(groups[i % 3], (float)(random() % 40), random() % 12, random() % 9, random() % 3);
        item.modelId = 10000 + i;
        items.push_back(item);
    }
    const HGrModel model = FakeGrSceneDrawAddModel(items);
    const std::string log = Render({model});

    std::map<u32, float> shaderNearest, setNearest;
    for (const GrDrawItem& item : items) {
        for (auto [table, id] : {std::pair{&shaderNearest, item.shaderId}, std::pair{&setNearest, item.textureSetId}}) {
            auto [it, added] = table->emplace(id, item.distance);
            if (!added)
                it->second = std::min(it->second, item.distance);
        }
    }
    auto key = [&](const GrDrawItem& item) {
        switch (item.sortGroup) {
            case 2:
                return std::make_tuple(0.0f, shaderNearest[item.shaderId], item.shaderId,
                                       setNearest[item.textureSetId], item.textureSetId, item.viewId);
            case 7:
                return std::make_tuple(-item.distance, 0.0f, item.shaderId, 0.0f, item.textureSetId, item.viewId);
            default:
                return std::make_tuple(0.0f, 0.0f, item.shaderId, 0.0f, item.textureSetId, item.viewId);
        }
    };
    const std::vector<std::pair<u32, u32>> order = DrawOrder(log);
    ASSERT_EQ(order.size(), items.size());
    std::vector<bool> seen(items.size());
    for (u32 i = 0; i < order.size(); ++i) {
        const u32 index = order[i].first - 10000;
        ASSERT_LT(index, items.size());
        EXPECT_FALSE(seen[index]) << "item " << index << " twice";
        seen[index] = true;
        if (i) {
            const GrDrawItem& a = items[order[i - 1].first - 10000];
            const GrDrawItem& b = items[index];
            ASSERT_TRUE(a.sortGroup < b.sortGroup || (a.sortGroup == b.sortGroup && !(key(b) < key(a))))
                << "draw " << i;
        }
    }
    const size_t header = log.find("DRAW_BATCH");
    ASSERT_NE(header, std::string::npos);
    EXPECT_EQ(log.find("DRAW_BATCH", header + 1), std::string::npos) << "one batch";
    u32 nested = 0;
    for (const char* type : {"BATCH_SHADER", "BATCH_TEXTURES"})
        for (size_t at = 0; (at = log.find(type, at)) != std::string::npos; ++at)
            nested += 16;
    const u32 bytes = 16 + nested + (u32)items.size() * (u32)sizeof(DdiCmdBatchDraw);
    EXPECT_NE(log.find("bytes=" + std::to_string(bytes) + "\n"), std::string::npos) << "header's batch bytes";
    EXPECT_GT(bytes, 2 * GR_QUEUE_CHUNK);
}

TEST_F(GrDevRender, BrokenContractsStop) {
    const HGrModel inDefault = FakeGrSceneDrawAddModel({Item(GR_SORT_DEFAULT, 1, 1, 1)});
    EXPECT_DEATH(GrDeviceRenderModels(device, 1, &inDefault, 0), "!array\\[GR_SORT_DEFAULT\\]\\.Count\\(\\)");
    const HGrModel notAModel = device;
    EXPECT_DEATH(GrDeviceRenderModels(device, 1, &notAModel, 0), "accessKey");
}

}  // namespace
