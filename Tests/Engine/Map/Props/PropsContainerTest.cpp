// The container: gathering through the partition and the visibility rows,
// the props' models on their first frame, display modes and the per-prop
// calls of the game.
#include <cmath>
#include <cstring>

#include "Fakes/FakePostProc.h"
#include "Tests/Engine/Map/Props/PropsTestChunk.h"

namespace {

// The rows of both layers at level 3: 50 rows of two words.
u32 s_rows[2][100];

// Stands in for the map's visibility lookup. Type 0 drives the main list and type 1 the reflection
// list; outTerm, when asked for, points one past the last word of the rows.
const u32* VisRows(u32 visType, u32 level, const u32** outTerm) {
    EXPECT_EQ(level, PROPS_VIS_LEVEL);
    if (outTerm)
        *outTerm = s_rows[visType] + 100;
    return s_rows[visType];
}

// Global, because the link takes a plain function that has no way to be handed the texture.
HGrTexture s_cube;

HGrTexture CubeMap(const Vec3*) {
    return s_cube;
}

// A row is two words, so column 25 of row 24 is bit 25 of word 48, and column 40 would be bit 8 of
// word 49.
void SetBit(u32 visType, u32 row, u32 column) {
    s_rows[visType][row * 2 + column / 32] |= 1u << (column % 32);
}

// The caller owns the handle and must close it.
HGrTexture NewTexture() {
    const u32 texel = 0xFF808080;
    const u8* levels[1] = {(const u8*)&texel};
    const u32 dims[2] = {1, 1};
    return GrTextureCreate(levels, GR_FORMAT_ARGB8888, dims, 1, 0);
}

class PropsContainerTest : public PropsTest {
protected:
    void SetUp() override {
        PropsTest::SetUp();
        // The rows are static and outlive a test; without this, bits set by one test would show
        // props in the next.
        std::fill(&s_rows[0][0], &s_rows[0][0] + 200, 0u);
    }

    static void Update(Props* props, Vec3 eye = {0, -1000, -500}) {
        const Vec3 target = {0, 0, 0};
        PropsUpdate(props, &eye, &target, 20000);
    }

    // One main pass, which makes the gathered props' models.
    static void Draw(Props* props, u32 frame = 1) {
        TGrowArray<HGrModel> models;
        PropsAnimate(props, false, 0.1f, frame, &models, nullptr);
    }

    // Keeps the order of the list, which some tests check along with its members.
    static std::vector<u32> Indices(const std::vector<Prop*>& list) {
        std::vector<u32> out;
        for (const Prop* prop : list)
            out.push_back(prop->index);
        return out;
    }
};

// With the camera at the map's centre the window's cell (24, 24) holds the
// cell of x and y in [0, 1536).
TEST_F(PropsContainerTest, VisibilityRowsChooseTheLists) {
    const PropsMapLink link = {VisRows, nullptr};
    TestProp a, b;
    a.position = {768, -768, 0};
    b.position = {768 + 1536, -768, 0};
    PropsPtr props = Loaded({a, b}, {}, &link);
    SetBit(0, 24, 24);
    // The second prop lies 1536 units further along x, one cell and so one column on. Each prop is
    // visible in one layer only, so mixed-up layers would swap the lists.
    SetBit(1, 24, 25);
    Update(props.get(), {0, 0, -500});
    EXPECT_EQ(Indices(props->mainList), (std::vector<u32>{0}));
    EXPECT_EQ(Indices(props->reflectionList), (std::vector<u32>{1}));
}

TEST_F(PropsContainerTest, PropInSeveralCellsIsListedOnce) {
    TestProp prop;  // at the corner of four cells
    PropsPtr props = Loaded({prop});
    // Makes sure the prop is tagged into the partition at all before the lists are checked for
    // duplicates.
    EXPECT_EQ(props->partition.GetEntry(props->propArray[0].get())->tags.Head() != nullptr, true);
    Update(props.get());
    EXPECT_EQ(Indices(props->mainList), (std::vector<u32>{0}));
    EXPECT_EQ(Indices(props->reflectionList), (std::vector<u32>{0}));
}

TEST_F(PropsContainerTest, AlwaysPropIsOnBothListsWhateverTheCamera) {
    const PropsMapLink link = {VisRows, nullptr};  // nothing visible
    TestProp always, plain;
    always.flags = PROP_FLAG_ALWAYS;
    always.position = {-6000, -6000, 0};
    PropsPtr props = Loaded({always, plain}, {}, &link);
    // One camera is far from the prop and one nearer, and no row has a bit set, so the lists can
    // only come from the flag.
    for (const Vec3& eye : {Vec3{6000, 6000, -100}, Vec3{0, 0, -100}}) {
        Update(props.get(), eye);
        EXPECT_EQ(Indices(props->mainList), (std::vector<u32>{0}));
        EXPECT_EQ(Indices(props->reflectionList), (std::vector<u32>{0}));
    }
    // Its model leaves it off the partition, so it is listed once where
    // everything shows; and it has no impostor.
    Draw(props.get());
    std::fill(&s_rows[0][0], &s_rows[0][0] + 200, 0xFFFFFFFFu);
    Update(props.get(), {-6000, -6000, -100});
    // The partition's props come first and the flagged one after them. Had it stayed in the
    // partition too, 0 would appear twice.
    EXPECT_EQ(Indices(props->mainList), (std::vector<u32>{1, 0}));
    ASSERT_TRUE(props->propArray[0]->model);
    // No distance reaches infinity, so the model is never swapped for an impostor.
    EXPECT_EQ(FakeModelGetState(props->propArray[0]->model).impostorDistance, INFINITY);
}

// A draw radius from the chunk is capped, so that no prop is tagged into most
// of the map's cells; a model without a bound keeps the prop where it was.
TEST_F(PropsContainerTest, PlacementsStayBounded) {
    TestProp prop;
    std::vector<u8> expanded = Bloated(StrippedChunk({prop}));
    // The offset skips the header, the 5-byte section tag and the 2-byte count to reach the radius
    // in the first record. Reading 0 there first shows that the right field is about to be
    // overwritten.
    MsReader radius(expanded.data() + PROPS_HEADER_BYTES + 5 + 2 + PROPS_RECORD_RADIUS, 4);
    ASSERT_EQ(radius.F32(), 0);
    const float huge = 1e30f;
    std::memcpy(expanded.data() + PROPS_HEADER_BYTES + 5 + 2 + PROPS_RECORD_RADIUS, &huge, 4);
    // 49152 units a side, or 32 cells, so that it is the cap and not the edge of the map that
    // limits the spread.
    MapParams wide = {};
    wide.x0 = wide.y0 = -24576;
    wide.x1 = wide.y1 = 24576;
    PropsPtr props(PropsImport(&wide, (u32)expanded.size(), expanded.data(), TEST_NAMES, false, nullptr));
    ASSERT_TRUE(props);
    const u8* cells = props->partition.GetEntry(props->propArray[0].get())->cells;
    // The capped radius in whole cells, counted to both sides of the prop, which stands on a cell
    // corner.
    const u32 side = (u32)std::ceil(PROP_MAX_RADIUS / 1536) * 2;
    EXPECT_LE((u32)(cells[2] - cells[0]), side);
    EXPECT_LE((u32)(cells[3] - cells[1]), side);

    // A zero radius stands for a model without a bound. The second Update has to find the prop
    // still, so drawing must not have placed it anew with a radius of nothing.
    FakeModelGet().files[u"rock.mdl"].radius = 0;
    PropsPtr unbound = Loaded({prop});
    Update(unbound.get());
    Draw(unbound.get());
    ASSERT_TRUE(unbound->propArray[0]->model);
    Update(unbound.get());
    EXPECT_EQ(unbound->mainList.size(), 1u);
}

// A record without a draw radius is placed with a default one until its
// model's bound is known, then with the bound.
TEST_F(PropsContainerTest, ModelBoundPlacesPropsWithoutRadius) {
    FakeModelGet().files[u"rock.mdl"].radius = 3000;
    TestProp prop;
    prop.position = {768, -768, 0};  // the middle of a cell
    PropsPtr props = Loaded({prop});
    // Points into the partition's entry and is read again after Draw, so it shows the new
    // placement without a second lookup.
    const u8* cells = props->partition.GetEntry(props->propArray[0].get())->cells;
    EXPECT_EQ(cells[2] - cells[0], 1);
    Update(props.get());
    // Drawing makes the model, and with it the bound is known: 3000 * 0.988 = 2964 reaches from x
    // = -2196 to 3732, which is cells -2 to 2.
    Draw(props.get());
    EXPECT_EQ(cells[2] - cells[0], 5);  // 768 +- 3000 * 0.988 spans five cells
}

TEST_F(PropsContainerTest, FarPropsAreNotGathered) {
    TestProp near, far;
    far.position = {6000, 6000, 0};
    PropsPtr props = Loaded({near, far});
    // The props are about 8500 and 17000 units from this camera: both outside 3000, both inside
    // 20000.
    const Vec3 eye = {-6000, -6000, -100}, target = {0, 0, 0};
    PropsUpdate(props.get(), &eye, &target, 3000);
    EXPECT_TRUE(props->mainList.empty());
    PropsUpdate(props.get(), &eye, &target, 20000);
    EXPECT_EQ(props->mainList.size(), 2u);
}

TEST_F(PropsContainerTest, FirstFrameMakesTheModel) {
    s_cube = NewTexture();
    HGrTexture surface = NewTexture();
    FakePostProcGet().surfaces[6] = surface;
    // Without a row function nothing is hidden, so the prop is gathered by distance alone.
    const PropsMapLink link = {nullptr, CubeMap};
    FakeModelGet().files[u"tree.mdl"].radius = 300;
    TestProp prop;
    prop.name = 1;
    prop.position = {10, 20, -30};
    prop.flags = PROP_FLAG_MODEL_FLAG | PROP_FLAG_CUBE_MAP | PROP_FLAG_POST_SURFACE;
    prop.scaleCode = 255;
    const TestPairs textures = {{0, 3}};
    PropsPtr props = Imported(Bloated(StrippedChunk({prop}, {}, &textures)), false, &link);
    ASSERT_TRUE(props);
    // Name and model are null until the first frame has made the model, so callers must be ready
    // for null.
    EXPECT_EQ(PropGetModelName(props.get(), 0), nullptr);
    EXPECT_EQ(PropGetModel(props.get(), 0), nullptr);
    // Asked for before there is a model: the request is kept and must reach the model once it is
    // made, with the same 12 and 3.
    PropPlaySequence(props.get(), 0, 12, 3);
    Update(props.get());
    Draw(props.get());
    HModel model = props->propArray[0]->model;
    ASSERT_TRUE(model);
    EXPECT_EQ(CallCount("ModelCreate tree.mdl 64"), 1u);
    EXPECT_EQ(CallCount("ModelPlaySequence #1 12 3"), 1u);
    const FakeModelState& state = FakeModelGetState(model);
    // Three textures are handed over at creation, one bit each: the chunk's own, the cube map and
    // the post surface.
    EXPECT_EQ(state.createTextures, 1u << 3 | 1u << 4 | 1u << 5);
    ASSERT_EQ(FakeGrScene().fileTextures.size(), 1u);
    EXPECT_EQ(FakeGrScene().fileTextures[0], u"moss.tex");
    EXPECT_EQ(state.layer, 3u);
    EXPECT_FLOAT_EQ(state.position.y, 20);
    EXPECT_FLOAT_EQ(state.up.z, -1);
    EXPECT_FLOAT_EQ(state.scale, PropsScaleFromCode(255));
    EXPECT_EQ(state.impostorDistance, 0);  // no id, no always flag
    EXPECT_EQ(std::u16string(PropGetModelName(props.get(), 0)), u"tree.mdl");
    // The caller gets a handle of its own to the same model and has to close it, or the model
    // would outlive the container and the live count below would not be zero.
    HModel duplicate = PropGetModel(props.get(), 0);
    EXPECT_EQ(FakeModelGetState(duplicate).serial, FakeModelGetState(model).serial);
    HandleClose(duplicate);
    EXPECT_FLOAT_EQ(props->propArray[0]->modelData->radius, 300);
    // The container goes first, as its model was made with the textures that are closed after it.
    props.reset();
    EXPECT_EQ(FakeModelLiveCount(), 0u);
    HandleClose(s_cube);
    HandleClose(surface);
    FakePostProcGet().surfaces[6] = nullptr;
}

TEST_F(PropsContainerTest, SevenModeCyclesRestoreEveryProp) {
    TestProp plain, noCollision, shownAlt;
    noCollision.flags = PROP_FLAG_NO_COLLISION;
    shownAlt.flags = PROP_FLAG_SHOWN_ALT;
    PropsPtr props = Loaded({plain, noCollision, shownAlt});
    Update(props.get());
    Draw(props.get());
    // Effect model kind per mode 0..6 of each prop.
    const u32 expected[3][7] = {{2, 1, 3, 9, 10, 0, 0}, {0, 1, 0, 9, 10, 0, 0}, {2, 0, 0, 9, 10, 0, 0}};
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(FakeModelGetState(props->propArray[i]->model).effectModel, 0u);
    // The first call gives mode 0, so a new container starts before the modes. Seven calls run
    // through them all and end at 6, where each effect is back at 0.
    for (u32 mode = 0; mode < PROPS_VIS_MODES; ++mode) {
        PropsCycleVisMode(props.get());
        EXPECT_EQ(props->visMode, mode);
        for (u32 i = 0; i < 3; ++i) {
            const FakeModelState& state = FakeModelGetState(props->propArray[i]->model);
            // The flags change only modes 0 to 2: the prop without collision shows nothing in 0
            // and 2, the shownAlt one nothing in 1 and 2. Modes 3 and 4 treat all three alike.
            EXPECT_EQ(state.effectModel, expected[i][mode]) << "mode " << mode << " prop " << i;
            // Mode 5 shows no effect model but switches the material instead, and mode 6 has to
            // put that back.
            EXPECT_EQ(state.materialMode, mode == 5 ? 2u : 0u);
        }
    }
}

TEST_F(PropsContainerTest, SameColorTwiceChangesNothing) {
    // Bit 2 marks texture 2 as one the colour is applied to, which is why texture 2 is reset
    // below.
    FakeModelGet().files[u"rock.mdl"].blitTextures = 1u << 2;
    PropsPtr props = Loaded({TestProp(), TestProp()});
    Update(props.get());
    Draw(props.get());
    // Cleared after the first frame, so only what the colour call makes is counted.
    FakeGrScene().textures.clear();
    FakeCalls().clear();
    const float values[5] = {0.5f, 1, 0, 1, 1};
    PropSetColorAdjust(props.get(), 0, values);
    const u32 serial = FakeModelGetState(props->propArray[0]->model).serial;
    EXPECT_EQ(CallCount("ModelResetTexture #" + std::to_string(serial) + " 2"), 1u);
    ASSERT_EQ(FakeGrScene().textures.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(FakeGrScene().textures[0].rfind("AdjustColor ", 0), 0u);
    PropSetColorAdjust(props.get(), 0, values);
    // Still one: the same five values on the same prop must not build the texture again.
    EXPECT_EQ(FakeGrScene().textures.size(), 1u);
    // The second prop shares the entry.
    PropSetColorAdjust(props.get(), 1, values);
    // Entry 0 stands for no colour, so one colour in use makes two entries, and both props refer
    // to entry 1.
    EXPECT_EQ(props->colors.size(), 2u);
    EXPECT_EQ(props->propArray[1]->color, 1);
    // Five zeros are a colour of their own, not "none".
    const float zeros[5] = {};
    PropSetColorAdjust(props.get(), 1, zeros);
    EXPECT_EQ(props->colors.size(), 3u);
    EXPECT_EQ(props->propArray[1]->color, 2);
}

struct CallbackLog {
    std::vector<std::pair<void*, u32>> calls;
};
// Global, since the callback's user pointer is itself under test and cannot carry the log.
CallbackLog s_callbacks;

void TextureCallback(HGrTexture texture, void* user, u32 second) {
    EXPECT_TRUE(texture);
    s_callbacks.calls.emplace_back(user, second);
}

TEST_F(PropsContainerTest, TextureCallbackRunsOnTheModelsTexture) {
    FakeModelGet().files[u"rock.mdl"].blitTextures = 1u << 1;
    // The log outlives a test, so it starts afresh.
    s_callbacks = {};
    PropsPtr props = Loaded({TestProp(), TestProp()});
    int user = 0;
    // Before the model: kept, and run when the model is made.
    PropSetTextureCallback(props.get(), 0, TextureCallback, &user);
    EXPECT_TRUE(s_callbacks.calls.empty());
    Update(props.get());
    Draw(props.get());
    // Two models were made but one call came: the prop without a callback adds none.
    ASSERT_EQ(s_callbacks.calls.size(), 1u);
    EXPECT_EQ(s_callbacks.calls[0], std::make_pair((void*)&user, 0u));
    PropSetTextureCallback(props.get(), 1, TextureCallback, nullptr);
    // Entry 0 means no callback and entry 1 is the one in use. The second prop passes another user
    // pointer, yet no third entry appears.
    EXPECT_EQ(props->textureCallbacks.size(), 2u);  // found by the callback alone
    // A null callback takes the prop back to entry 0.
    PropSetTextureCallback(props.get(), 1, nullptr, nullptr);
    EXPECT_EQ(props->propArray[1]->textureCallback, 0);
}

TEST_F(PropsContainerTest, PlacementsNameEveryProp) {
    TestProp a, b;
    b.name = 2;
    b.flags = PROP_FLAG_NO_COLLISION;
    PropsPtr props = Loaded({a, b}, {{77, 1}});
    TGrowArray<PropPlacement> placements;
    PropGetPlacements(props.get(), &placements);
    ASSERT_EQ(placements.Count(), 2u);
    // No frame has been drawn, so the names come from the chunk and do not need a model.
    EXPECT_EQ(std::u16string(placements[1].modelName), u"house.mdl");
    // -1 marks a prop without an id.
    EXPECT_EQ(placements[0].id, -1);
    EXPECT_EQ(placements[1].id, 77);
    EXPECT_EQ(placements[1].index, 1u);
    // The second flag was not in the chunk: it comes from the id 77, so placements report the
    // flags as import left them.
    EXPECT_EQ(placements[1].flags, (u32)(PROP_FLAG_NO_COLLISION | PROP_FLAG_NO_IMPOSTOR));
}

}  // namespace
