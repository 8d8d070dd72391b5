// Tabards: the shared records and materials of equal capes, the 1:2 picture
// and its quarter turn; the map image's picture files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlHandle.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeGuildCli.h"
#include "FrInputFixture.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Frames/UiFrames.h"

namespace {

// Writes a rect as text so that a failed comparison can be read: left 25, bottom 0, right 75 and
// top 100 give "25,0 50x100". Height is top minus bottom, so y grows upward.
std::string Rect(const FrameRect& r) {
    return frtest::Num(r.left) + "," + frtest::Num(r.bottom) + " " + frtest::Num(r.right - r.left) + "x" +
           frtest::Num(r.top - r.bottom);
}

// The picture is the largest 1:2 rect that fits, centred along the side with room to spare. In
// 40x200 the width decides: 40x80, with (200 - 80) / 2 = 60 below it. In 300x60 the height
// decides: 30x60, with (300 - 30) / 2 = 135 to its left.
TEST(UiTabardPicture, StandsOneToTwoInTheMiddle) {
    struct Case {
        FramePoint dims;
        const char* rect;
    };
    const Case cases[] = {
        {{100, 100}, "25,0 50x100"},
        {{40, 200}, "0,60 40x80"},
        {{50, 100}, "0,0 50x100"},
        {{300, 60}, "135,0 30x60"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rect(UiTabardPictureRect(c.dims)), c.rect) << frtest::Num(c.dims.x) << "x" << frtest::Num(c.dims.y);
}

// The wanted width is the smallest of 64, the offered width and half the offered height, so 500x64
// gives 32x64. An offer of zero gives zero; it does not mean "no limit" as it does for the tips'
// width.
TEST(UiTabardPicture, AsksForAtMostSixtyFourByOneTwentyEight) {
    struct Case {
        FramePoint offered, wanted;
    };
    const Case cases[] = {
        {{500, 500}, {64, 128}},
        {{30, 500}, {30, 60}},
        {{500, 64}, {32, 64}},
        {{0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        const FramePoint wanted = UiTabardMeasure(c.offered);
        EXPECT_EQ(frtest::Num(wanted.x) + "x" + frtest::Num(wanted.y),
                  frtest::Num(c.wanted.x) + "x" + frtest::Num(c.wanted.y));
    }
}

// The key is nine 32-bit words. The last cape word fills the end of the 36 bytes, so a hash that
// stopped short would miss the change to it.
TEST(UiTabardKey, HashesAllThirtySixBytes) {
    UiTabardKey a = {7, 0, {1, 2, 3, 4, 5, 6, 7}};
    UiTabardKey b = a;
    EXPECT_EQ(HashKey36(a), HashKey36(b));
    b.cape[6] = 8;
    EXPECT_NE(HashKey36(a), HashKey36(b));
    // Starts again from a, so that the flags are the only difference and the changed cape word
    // cannot account for the new hash.
    b = a;
    b.flags = UI_TABARD_KEY_OVERLAY;
    EXPECT_NE(HashKey36(a), HashKey36(b));
}

// Clears what the fakes have recorded before each test and checks afterwards that the shared cape
// records are back at their earlier count, so each control has to release the cape it acquired.
class UiTabard : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        FakeGrSceneReset();
        FakeCalls().clear();
        FakeGuildCliGet() = {};
        FakeDownloadGet().requests.clear();
        FakeConstMaps().clear();
        recordsBefore = UiTabardCount();
    }
    void TearDown() override {
        // Some tests end with their controls still alive. The base class has to tear those down
        // first, or their records would still be counted below.
        FrInput::TearDown();
        EXPECT_EQ(UiTabardCount(), recordsBefore) << "a control kept its cape";
    }

    // Makes a tabard without a parent and sets its rects by hand, all three alike, so that the
    // client and visible areas are the whole frame. The cape record is a local that ends with this
    // call, so the control may read it only while it is being created; the cape itself belongs to
    // the caller.
    FrameId MakeWith(const GuildCape& cape, u32 styles = 0, FrameRect rect = {0, 0, 100, 100}) {
        const UiTabardCape record = {0, &cape};
        const FrameId id = FrameCreate(0, styles, m_nextCode++, UiTabardProc, (void*)&record, nullptr);
        Frame* frame = FrameFromId(id);
        frame->rect.frameRect = frame->rect.clientRect = frame->rect.visibleRect = rect;
        frame->rect.link.Unlink();
        return id;
    }
    // Copies the models of layer 5, the one the tabard draws on, so that tests can count and index
    // them. Call it after FrameUpdateContents, which has the control draw.
    std::vector<HGrModel> Quads(FrameId id) {
        std::vector<HGrModel> models;
        for (HGrModel model : FrameFromId(id)->content.layers[5])
            models.push_back(model);
        return models;
    }

    u32 recordsBefore = 0;
};

// The two capes differ in the first word only. RED's 0x1F is the 31 in the paint calls expected
// below.
const GuildCape RED = {{0x1F, 1, 2, 3, 4, 5, 6}};
const GuildCape BLUE = {{0x6A, 1, 2, 3, 4, 5, 6}};

// The overlay style is part of the key: a and b share the plain record while lit gets its own,
// hence two new records for three controls.
TEST_F(UiTabard, EqualCapesShareOneRecordAndOneMaterial) {
    const u32 before = UiTabardCount();
    const FrameId a = MakeWith(RED);
    const FrameId b = MakeWith(RED);
    const FrameId lit = MakeWith(RED, UI_TABARD_STYLE_OVERLAY);
    EXPECT_EQ(UiTabardCount(), before + 2);
    FrameUpdateContents(0);
    ASSERT_EQ(Quads(a).size(), 1u);
    ASSERT_EQ(Quads(b).size(), 1u);
    // Goes from the model's handle to the material object behind it, so the comparison is between
    // the objects themselves.
    const auto materialOf = [&](FrameId id) { return FakeGrMaterialOf(FakeGrModelOf(Quads(id)[0])->material); };
    EXPECT_EQ(materialOf(a), materialOf(b));
    EXPECT_NE(materialOf(a), materialOf(lit));
    // One cape painted for each record.
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"CompositeCreateTabardTexture 0", "CompositeDrawTabard 0 0 31",
                                                      "CompositeCreateTabardTexture 0", "CompositeDrawTabard 0 0 31"}));

    // Another cape on one control leaves the other's alone.
    const UiTabardCape blue = {0, &BLUE};
    // a moves to a record for BLUE, but b still holds the plain RED one, so nothing is freed and
    // the count rises to three.
    FrameSendMessage(a, UI_TABARD_MSG_SET_CAPE, &blue, nullptr);
    EXPECT_EQ(UiTabardCount(), before + 3);
    // lit was the only holder of the overlay record, so that one goes at once and RED for b and
    // BLUE for a remain.
    FrameDestroy(lit);
    EXPECT_EQ(UiTabardCount(), before + 2);
    FrameUpdateContents(0);
    ASSERT_EQ(Quads(b).size(), 1u);
    EXPECT_EQ(FakeGrMaterialOf(FakeGrModelOf(Quads(b)[0])->material)->textures.size(), 1u);
}

TEST_F(UiTabard, ReferencesAreCountedAndFreedIdsReused) {
    UiTabardKey key = {3, 0, {9, 9, 9, 9, 9, 9, 9}};
    const u32 id = UiTabardAcquire(key);
    // A second acquire of an equal key adds a reference to the same record, so two releases are
    // needed before it is freed.
    EXPECT_EQ(UiTabardAcquire(key), id);
    EXPECT_EQ(UiTabardGetRefCount(id), 2u);
    UiTabardRelease(id);
    EXPECT_EQ(UiTabardGetRefCount(id), 1u);
    // This handle is the caller's own and is closed below. It is taken while the record still
    // lives, to show that the material does not depend on the record's last release.
    HGrMaterial material = UiTabardGetMaterial(id);
    UiTabardRelease(id);
    EXPECT_EQ(UiTabardGetRefCount(id), 0u);
    // The material outlives the record for whoever holds a handle.
    EXPECT_TRUE(FakeGrMaterialOf(material));
    HandleClose(material);

    // With another key the lookup cannot match the old record, so getting the same id back means
    // that the freed one was handed out again.
    key.firstWord = 4;
    const u32 next = UiTabardAcquire(key);
    EXPECT_EQ(next, id);
    EXPECT_NE(id, 0u);
    UiTabardRelease(next);
}

// The overlay adds a second texture to the material in both overlay rows. What the fake device
// answers to validation changes only the op of that stage, 7 for 1 and 13 for 0; the texture calls
// stay the same. Low resolution halves each side of the painted texture, from 128x256 to 64x128.
TEST_F(UiTabard, TheOverlayFallsBackToLayersWhereThePassesFail) {
    struct Case {
        int validate;
        u32 styles;
        std::vector<std::string> textures;
        size_t layers;
        u32 overlayOp;  // the pass material's stages take its buffer op
    };
    const Case cases[] = {
        {1, 0, {"CreateEmpty #1 0 128x256 1 320", "Unpack #1 1"}, 1, 0},
        {1, UI_TABARD_STYLE_LOW_RES, {"CreateEmpty #1 0 64x128 1 320", "Unpack #1 1"}, 1, 0},
        {1, UI_TABARD_STYLE_OVERLAY, {"CreateEmpty #1 0 128x256 1 320", "Unpack #1 1", "MaterialPasses #3 1 20003e0"}, 2,
         7},
        {0, UI_TABARD_STYLE_OVERLAY, {"CreateEmpty #1 0 128x256 1 320", "Unpack #1 1", "MaterialPasses #3 1 20003e0"}, 2,
         13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.styles);
        // A fresh scene starts the texture numbers at #1 again and leaves only this row's calls in
        // the list. The device's answer is set before the control exists, so that it is in place
        // when the material is made.
        FakeGrSceneReset();
        FakeGrDevice().validateResult = c.validate;
        const FrameId id = MakeWith(RED, c.styles);
        FrameUpdateContents(0);
        EXPECT_EQ(FakeGrScene().textures, c.textures);
        ASSERT_EQ(Quads(id).size(), 1u);
        const FakeGrMaterial* material = FakeGrMaterialOf(FakeGrModelOf(Quads(id)[0])->material);
        ASSERT_EQ(material->textures.size(), c.layers);
        // Rows with one layer have no second texture to look at, and the size check above keeps
        // index 1 in range here.
        if (c.layers == 2) {
            EXPECT_EQ(FakeGrTextureOf(material->textures[1])->wideFile, UiCtlArtName(UI_TABARD_OVERLAY_FILE).name);
            EXPECT_EQ(material->texOps[1], c.overlayOp);
        }
        // The last two rows have equal keys. If the control stayed, the next one would share its
        // record and paint no texture of its own.
        FrameDestroy(id);
        FakeGrDevice().validateResult = 1;
    }
}

// A 40x200 frame gives the picture 40x80 at height 60, so its corners are 0,60 and 40,140.
TEST_F(UiTabard, ThePictureIsTurnedAQuarter) {
    const FrameId id = MakeWith(RED, 0, {0, 0, 40, 200});
    FrameUpdateContents(0);
    ASSERT_EQ(Quads(id).size(), 1u);
    const FakeGrModel* model = FakeGrModelOf(Quads(id)[0]);
    ASSERT_EQ(model->texTransforms.size(), 1u);
    EXPECT_EQ(model->texTransforms[0].first, 0u);
    const float* m = model->texTransforms[0].second.m;
    // Each texture axis is taken from the other one, with one sign reversed: a turn of 90 degrees
    // without scaling or shift.
    EXPECT_EQ(std::vector<float>(m, m + 8), (std::vector<float>{0, -1, 0, 0, 1, 0, 0, 0}));
    const std::vector<float>& v = FakeGrGeosetOf(model->geoset)->vertices;
    // Four corners of five floats make 20, so the last corner's x and y are at 15 and 16.
    ASSERT_GE(v.size(), 20u);
    // Corners: first (x0, y0) and last (x1, y1), 5 floats each.
    // + 0 turns a -0 into 0.
    EXPECT_EQ(frtest::Num(v[0] + 0) + "," + frtest::Num(v[1]) + " " + frtest::Num(v[15]) + "," + frtest::Num(v[16]),
              "0,60 40,140");
}

TEST_F(UiTabard, TheOwnGuildsCapeFollowsItsChanges) {
    const FrameId none = FrameCreate(0, UI_TABARD_STYLE_OWN_GUILD, 1, UiTabardProc, nullptr, nullptr);
    // The first control has neither an own guild's cape nor a given one and holds no record yet.
    // That is why one record shared by both controls later counts as before + 1.
    const u32 before = UiTabardCount();
    // Without the own guild's cape the given one shows.
    const UiTabardCape given = {5, &RED};
    const FrameId fallback = FrameCreate(0, UI_TABARD_STYLE_OWN_GUILD, 3, UiTabardProc, (void*)&given, nullptr);
    EXPECT_EQ(UiTabardCount(), before + 1);
    FrameDestroy(fallback);
    // Changing the fake tells no one. The new control reads BLUE as it is created, while the first
    // stays without a cape until the broadcast.
    FakeGuildCliGet().capes[0] = BLUE;
    const FrameId own = FrameCreate(0, UI_TABARD_STYLE_OWN_GUILD, 2, UiTabardProc, nullptr, nullptr);
    EXPECT_EQ(UiTabardCount(), before + 1);
    FakeGuildCliGet().capes[0] = RED;
    // Both controls move to RED and share its record, and BLUE's loses its last holder, so the
    // count does not change.
    FrameBroadcastMessage(UI_MSG_GUILD_CAPE_CHANGED, nullptr, nullptr);
    // Both follow now: the one without a cape at first too.
    EXPECT_EQ(UiTabardCount(), before + 1);
    FakeGuildCliGet().capes.clear();
    FrameBroadcastMessage(UI_MSG_GUILD_CAPE_CHANGED, nullptr, nullptr);
    EXPECT_EQ(UiTabardCount(), before + 1);  // the default cape
    FrameDestroy(own);
    FrameDestroy(none);
}

// Map 0 has a picture file of its own, and map 12 takes the one from its record. Map 13 and
// MAP_NONE + 5 have no record in the fake table and answer 0.
TEST_F(UiTabard, TheMapImageShowsItsMapsPicture) {
    MissionClientData pictured = {};
    pictured.words[CONST_MISSION_WORD_IMAGE] = 200001;
    FakeConstMaps()[12] = pictured;
    struct Case {
        u32 mapId;
        u32 fileId;
    };
    const Case cases[] = {{0, UI_MAP_IMAGE_FILE_MAP0}, {12, 200001}, {13, 0}, {MAP_NONE + 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapId);
        EXPECT_EQ(UiMapImageFileId(c.mapId), c.fileId);
    }

    // The map id itself travels in the pointer parameter, so a null pointer here means map 0 and
    // not "no map".
    const FrameId image = FrameCreate(0, 0, 1, UiMapImageProc, (void*)(unsigned_ptr)0, nullptr);
    ASSERT_EQ(FakeDownloadGet().requests.size(), 1u);
    EXPECT_EQ(FakeDownloadGet().requests[0].baseIds, std::vector<u32>{UI_MAP_IMAGE_FILE_MAP0});
    EXPECT_EQ(FakeDownloadGet().requests[0].flags, DOWNLOAD_FLAG_HIGH_PRIORITY);
    EXPECT_TRUE(FrameGetChild(image, UI_MAP_IMAGE_CHILD_CAPTION));
    EXPECT_TRUE(FrameHasClass(FrameGetChild(image, UI_MAP_IMAGE_CHILD_IMAGE), UiCtlTipProc));

    FakeGrSceneReset();
    // Map 13 has no picture file: no second download is asked for, and a texture with ff00ff in it
    // is made instead.
    FrameSendMessage(image, UI_MAP_IMAGE_MSG_SET_MAP, (const void*)(unsigned_ptr)13, nullptr);
    EXPECT_EQ(FakeDownloadGet().requests.size(), 1u);
    ASSERT_EQ(FakeGrScene().textures.size(), 1u);
    EXPECT_NE(FakeGrScene().textures[0].find("ff00ff"), std::string::npos) << FakeGrScene().textures[0];

    // The image asks for a square with the smaller offered side, so 300x120 gives 120x120.
    const FramePoint side = FrameMeasure(image, {300, 120});
    EXPECT_EQ(frtest::Num(side.x) + "x" + frtest::Num(side.y), "120x120");

    const FrameId bare = FrameCreate(0, UI_MAP_IMAGE_STYLE_NO_CHROME | UI_MAP_IMAGE_STYLE_NO_CAPTION, 2,
                                     UiMapImageProc, (void*)(unsigned_ptr)MAP_NONE, nullptr);
    EXPECT_FALSE(FrameGetChild(bare, UI_MAP_IMAGE_CHILD_CAPTION));
    EXPECT_FALSE(FrameHasClass(FrameGetChild(bare, UI_MAP_IMAGE_CHILD_IMAGE), UiCtlTipProc));
    // MAP_NONE asks for no download either; the one request is still map 0's.
    EXPECT_EQ(FakeDownloadGet().requests.size(), 1u);
}

}  // namespace
