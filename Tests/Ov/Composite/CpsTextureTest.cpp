// The composites' texture cache, the blits of components into a model's blit
// textures, and tabards, against the fake graphics front end, models and
// archive with small synthetic files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Fakes/FakeArchive.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeModel.h"
#include "Ov/Composite/Private/CpsComponent.h"
#include "Ov/Composite/Private/CpsData.h"
#include "Ov/Composite/Private/CpsTabard.h"
#include "Ov/Composite/Private/CpsTexture.h"
#include "Ov/Guild/Cli/GuildCli.h"

namespace {

// Filled by OnLog and searched by HasLog. SetUp empties it before each test, and some tests empty
// it again halfway so that a later check can't match an earlier line.
std::vector<std::string> s_logs;

// Narrows the text so that tests can search with plain strings. A character outside ASCII becomes
// '?', which keeps one output character for each input character.
void OnLog(int, const wchar* text) {
    std::string narrow;
    for (const wchar* p = text; *p; ++p)
        narrow.push_back(*p < 128 ? (char)*p : '?');
    s_logs.push_back(narrow);
}

// Turns a file id into the path under which the fakes record it, so tests can compare ids with the
// entries of fileTextures and wideFile.
std::u16string PathOf(u32 fileId) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    FileIdToPath(fileId, path);
    return path;
}

// Textures are compared by serial and not by handle, because two handles that are closed
// separately may stand for the same texture.
u32 Serial(HGrTexture texture) {
    return FakeGrTextureOf(texture)->serial;
}

// The form in which the fake's texture log names a texture, such as "#12" for serial 12.
std::string Hash(u32 serial) {
    return "#" + std::to_string(serial);
}

// Builds the synthetic data file in memory. Each call returns the builder itself, so that fields
// can be chained in file order.
struct Bytes {
    std::string data;
    Bytes& U8(u8 value) {
        data.push_back((char)value);
        return *this;
    }
    // Writes the low byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
    Bytes& U32(u32 value) {
        for (u32 i = 0; i < 4; ++i)
            U8((u8)(value >> (8 * i)));
        return *this;
    }
    // A record: its word from type, extra bits and the files given (index, id).
    Bytes& Record(u32 type, u32 extra, const std::vector<std::pair<u32, u32>>& files) {
        // The word says which files are present and the ids follow in the order of the list, so
        // the list should ascend by index. The second record of CpsComponentTest, with indices 0
        // to 4, sets the low bits 0x1F and is followed by five ids.
        u32 word = type << COMPOSITE_WORD_TYPE_SHIFT | extra;
        for (const auto& file : files)
            word |= 1u << file.first;
        U32(word);
        for (const auto& file : files)
            U32(file.second);
        return *this;
    }
};

// A profession, sex and component whose layout covers both the skin and the
// armour blit texture with two rectangles or more, and one with none.
struct Layout {
    u32 profession = 0, sex = 0, component = 0;
};
// True when there is at least one rectangle and none has its left edge past its right or its top
// past its bottom. Words 0 and 1 are the near corner, 2 and 3 the far one; equal edges pass.
bool ValidRects(const Layout& layout, u32 blitId) {
    u32 count = 0;
    const ConstCompositeEntry* rects = ConstCompositeGet(layout.profession, layout.sex, blitId, layout.component, &count);
    for (u32 i = 0; i < count; ++i)
        if (rects[i].words[0] > rects[i].words[2] || rects[i].words[1] > rects[i].words[3])
            return false;
    return count != 0;
}
// Masked dyes need true rectangles, which the synthetic layout table does not hold yet.
bool FindValidLayout(Layout* found) {
    // Takes the first match, by profession, then sex, then component. On failure *found is left as
    // it was, so callers must test the result, and they skip the rest of their test.
    for (u32 profession = 0; profession < CHAR_PROFESSIONS; ++profession)
        for (u32 sex = 0; sex < 2; ++sex)
            for (u32 component = 0; component < COMPOSITE_COMPONENTS; ++component) {
                const Layout layout = {profession, sex, component};
                if (ValidRects(layout, COMPOSITE_BLIT_SKIN) && ValidRects(layout, COMPOSITE_BLIT_ARMOR)) {
                    *found = layout;
                    return true;
                }
            }
    return false;
}
// With empty set, finds a component without rectangles in either blit texture; otherwise one with
// at least two in both, so that a loop that stops after the first rectangle is noticed. It counts
// rectangles but doesn't look at their coordinates, unlike FindValidLayout.
Layout FindLayout(bool empty) {
    for (u32 profession = 0; profession < CHAR_PROFESSIONS; ++profession)
        for (u32 sex = 0; sex < 2; ++sex)
            for (u32 component = 0; component < COMPOSITE_COMPONENTS; ++component) {
                u32 skin = 0, armor = 0;
                ConstCompositeGet(profession, sex, COMPOSITE_BLIT_SKIN, component, &skin);
                ConstCompositeGet(profession, sex, COMPOSITE_BLIT_ARMOR, component, &armor);
                if (empty ? (!skin && !armor) : (skin >= 2 && armor >= 2))
                    return {profession, sex, component};
            }
    // A non-fatal failure, because the fatal ASSERT macros can't be used in a function that
    // returns a value. The test is marked failed but goes on with the all-zero layout.
    ADD_FAILURE() << "no such layout in the tables";
    return {};
}

class CpsTexture : public ::testing::Test {
protected:
    void SetUp() override {
        static bool s_logging;
        // The static flag outlives the fixture object, so the handler is added once for the whole
        // process however many tests run. TearDown doesn't remove it.
        if (!s_logging) {
            LogAddHandler(OnLog);
            s_logging = true;
        }
        s_logs.clear();
        // The fakes keep their state between tests, so they are reset before the archive is opened
        // on them. Texture logs, picture sizes and failure switches from an earlier test would
        // otherwise leak into this one.
        FakeArchiveReset();
        FakeGrDeviceReset();
        FakeGrSceneReset();
        FakeModelGet() = {};
        m_archive = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(m_archive);
        FileArchiveSetDefault(m_archive);
    }
    void TearDown() override {
        // The cache holds its own texture references, so they are dropped while the device and
        // archive are still in place. The archive goes last, after it has ceased to be the
        // default.
        CompositeCacheClear();
        CompositeDataDestroy();
        // The model and blit handles are null in tests that never call MakeModel, hence the safe
        // form of the close.
        HandleCloseSafe(m_model);
        for (HGrTexture texture : m_blit)
            HandleCloseSafe(texture);
        FileArchiveSetDefault(nullptr);
        HandleClose(m_archive);
    }

    // Makes the file present in the archive. The content is a dummy, since the tests look at which
    // files are loaded and not at what is in them.
    void Put(u32 fileId) {
        FakeArchivePut((ExeFileArchive*)FileGetContainer(m_archive), fileId, 0, "texture");
    }
    // GrImageLoad finds the file as a picture of this size.
    void PutImage(u32 fileId, u32 width, u32 height) {
        FakeGrDevice().imageDims.push_back({PathOf(fileId), {width, height}});
    }
    // Loads a data file of no id lists and these records after the placeholder.
    void LoadData(const Bytes& records) {
        Bytes file;
        // A zero byte for no id lists, then a zero word as the placeholder. The placeholder takes
        // id 0, so the first record passed in is composite id 1 and the second id 2.
        file.U8(0).U32(0);
        file.data += records.data;
        FakeArchivePut((ExeFileArchive*)FileGetContainer(m_archive), COMPOSITE_DATA_FILE_ID, 0, file.data);
        CompositeDataLoad(COMPOSITE_DATA_FILE_ID);
    }
    // A model whose three blit textures are empty ones at the resolution.
    void MakeModel(u32 resolution) {
        ModelCreateParams params = {};
        params.fileName = u"";
        // The fixture keeps each handle as well as passing it to the model, so tests can recognise
        // the destination of a blit by serial. TearDown closes these handles apart from the model.
        for (u32 blit = 0; blit < 3; ++blit)
            params.textures[blit] = m_blit[blit] = CompositeTexCreate(blit, resolution, 0);
        m_model = ModelCreate(&params);
    }
    // A reference to the fake's live log, not a copy. Tests clear it after their own setup, so
    // that what remains comes from the call under test.
    std::vector<std::string>& Ops() { return FakeGrScene().textures; }
    bool HasLog(const std::string& text) const {
        for (const std::string& line : s_logs)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    // The lines of the texture log that begin with the prefix.
    std::vector<std::string> OpsStarting(const std::string& prefix) {
        // The lines are copied in log order, so the result survives a later clear. A prefix that
        // ends in a texture name needs a space after it, or "#1" would also match "#12".
        std::vector<std::string> lines;
        for (const std::string& line : Ops())
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }

    HandleRec* m_archive = nullptr;
    HModel m_model = nullptr;
    HGrTexture m_blit[3] = {};
};

// --- the cache ---

TEST_F(CpsTexture, CacheSharesOneTextureAFileAndKeepsTwinRequestsApart) {
    Put(1000);
    Put(1001);
    // Starts at a value the cache isn't expected to write, so that the check for 0 proves the
    // output was set.
    u32 scaled = 9;
    HGrTexture a = CompositeCacheGetTexture(1000, COMPOSITE_CACHE_FULL, &scaled);
    HGrTexture b = CompositeCacheGetTexture(1000, COMPOSITE_CACHE_FULL, nullptr);
    HGrTexture twin = CompositeCacheGetTexture(1000, COMPOSITE_CACHE_HALF_TWIN, nullptr);
    ASSERT_TRUE(a && b && twin);
    EXPECT_EQ(scaled, 0u);
    EXPECT_EQ(Serial(a), Serial(b));
    EXPECT_NE(Serial(a), Serial(twin));
    // Three requests but two loads: the second full request is served from the cache, and the twin
    // request loads the next id, 1001.
    EXPECT_EQ(FakeGrScene().fileTextures, (std::vector<std::u16string>{PathOf(1000), PathOf(1001)}));
    HandleClose(a);
    HandleClose(b);
    HandleClose(twin);

    // After a clear the file is loaded again.
    CompositeCacheClear();
    HGrTexture again = CompositeCacheGetTexture(1000, COMPOSITE_CACHE_FULL, nullptr);
    EXPECT_EQ(FakeGrScene().fileTextures.size(), 3u);
    HandleClose(again);
}

TEST_F(CpsTexture, SubstituteStandsInUntilTheFullFileArrives) {
    PutImage(2001, 8, 4);
    Put(2001);
    u32 scaled = 0;
    HGrTexture substitute = CompositeCacheGetTexture(2000, COMPOSITE_CACHE_SUBSTITUTE, &scaled);
    ASSERT_TRUE(substitute);
    EXPECT_EQ(scaled, 1u);
    EXPECT_EQ(FakeGrTextureOf(substitute)->dims[0], 16u);
    EXPECT_EQ(FakeGrTextureOf(substitute)->dims[1], 8u);
    EXPECT_EQ(OpsStarting("ImageScale"), std::vector<std::string>{"ImageScale 0 8x4 -> 0 16x8"});
    EXPECT_TRUE(FakeGrScene().fileTextures.empty());

    // Still absent: the substitute is answered again.
    HGrTexture same = CompositeCacheGetTexture(2000, COMPOSITE_CACHE_FULL, &scaled);
    EXPECT_EQ(scaled, 1u);
    EXPECT_EQ(Serial(same), Serial(substitute));

    Put(2000);
    // The same request as before now finds the file, so the cache must replace its entry. The
    // handles already given out still belong to the test and are closed one by one below.
    HGrTexture full = CompositeCacheGetTexture(2000, COMPOSITE_CACHE_FULL, &scaled);
    ASSERT_TRUE(full);
    EXPECT_EQ(scaled, 0u);
    EXPECT_EQ(FakeGrTextureOf(full)->wideFile, PathOf(2000));
    for (HGrTexture texture : {substitute, same, full})
        HandleClose(texture);
}

TEST_F(CpsTexture, HalfSizeRequestsNeverTakeSubstitutes) {
    // A twin request loads F + 1 directly, and what it cached is never swapped.
    Put(3001);
    u32 scaled = 9;
    HGrTexture twin = CompositeCacheGetTexture(3000, COMPOSITE_CACHE_HALF_TWIN, &scaled);
    ASSERT_TRUE(twin);
    EXPECT_EQ(scaled, 0u);
    Put(3000);
    HGrTexture again = CompositeCacheGetTexture(3000, COMPOSITE_CACHE_HALF_TWIN, &scaled);
    EXPECT_EQ(Serial(again), Serial(twin));
    EXPECT_TRUE(OpsStarting("ImageScale").empty());

    // Half of the full file drops its largest level; it counts as the twin.
    Put(3100);
    // The twin 3101 isn't put in the archive; this mode loads 3100 itself and then removes level
    // 0.
    HGrTexture half = CompositeCacheGetTexture(3100, COMPOSITE_CACHE_HALF_OF_FULL, nullptr);
    // Both half-size modes share one cache entry for a file, so this gets the texture already
    // loaded from 3001 although 3000 is now present.
    HGrTexture shared = CompositeCacheGetTexture(3000, COMPOSITE_CACHE_HALF_OF_FULL, nullptr);
    EXPECT_EQ(Serial(shared), Serial(twin));
    HandleClose(shared);
    ASSERT_TRUE(half);
    // Exactly one removal is expected, which also shows that the shared request above did not
    // strip a level from the cached twin.
    EXPECT_EQ(OpsStarting("RemoveLevel"), std::vector<std::string>{"RemoveLevel " + Hash(Serial(half)) + " 0"});
    for (HGrTexture texture : {twin, again, half})
        HandleClose(texture);
}

TEST_F(CpsTexture, TexturesThatDoNotLoadStayNullAndAreTriedAgain) {
    FakeGrScene().failFileTextures = true;
    // No twin either: the full file is tried and fails too.
    EXPECT_EQ(CompositeCacheGetTexture(4000, COMPOSITE_CACHE_SUBSTITUTE, nullptr), nullptr);
    EXPECT_TRUE(HasLog("could not be loaded"));
    // A failed load must not be remembered as an answer: the same id has to succeed as soon as the
    // fake stops failing.
    FakeGrScene().failFileTextures = false;
    HGrTexture texture = CompositeCacheGetTexture(4000, COMPOSITE_CACHE_FULL, nullptr);
    EXPECT_NE(texture, nullptr);
    HandleCloseSafe(texture);

    // Ids from the data file past the archive's names are refused.
    s_logs.clear();
    // The twin is the id plus one, so for the largest id it would lie past the end.
    EXPECT_EQ(CompositeCacheGetTexture(FILE_ID_MAX, COMPOSITE_CACHE_HALF_TWIN, nullptr), nullptr);
    EXPECT_TRUE(HasLog("out of range"));
    // A twin too large for a blit source is taken for damaged.
    PutImage(5001, 4096, 16);
    // The result isn't checked, as the point is that the picture is rejected before any scaling.
    // It may be null, so it is closed with the safe form.
    HGrTexture big = CompositeCacheGetTexture(5000, COMPOSITE_CACHE_SUBSTITUTE, nullptr);
    EXPECT_TRUE(HasLog("unusable"));
    EXPECT_TRUE(OpsStarting("ImageScale").empty());
    HandleCloseSafe(big);
}

TEST_F(CpsTexture, ClassSkinsAreSharedByClassUntilCleared) {
    EXPECT_EQ(CompositeCacheFindClassSkin(7), nullptr);
    HGrTexture skin = CompositeTexCreate(COMPOSITE_BLIT_SKIN, 0, 0);
    // The cache takes a reference beside the caller's. Clearing it therefore forgets the class but
    // leaves both skin and found usable, and each must still be closed.
    CompositeCacheAddClassSkin(7, skin);
    HGrTexture found = CompositeCacheFindClassSkin(7);
    ASSERT_TRUE(found);
    EXPECT_EQ(Serial(found), Serial(skin));
    EXPECT_EQ(CompositeCacheFindClassSkin(8), nullptr);
    CompositeCacheClear();
    EXPECT_EQ(CompositeCacheFindClassSkin(7), nullptr);
    // The cache held its own reference: the caller's handles stay good.
    EXPECT_EQ(Serial(found), Serial(skin));
    HandleClose(found);
    HandleClose(skin);
}

// --- blits ---

TEST_F(CpsTexture, BlitTexturesHaveTheirSizesAtBothResolutions) {
    HGrTexture full = CompositeTexCreate(COMPOSITE_BLIT_ARMOR, 0, 0);
    HGrTexture half = CompositeTexCreate(COMPOSITE_BLIT_SKIN, 1, 0);
    HGrTexture tabard = CompositeCreateTabardTexture(1);
    // Resolution 0 is full size and 1 halves each side. The last two numbers of a line are the
    // level count and the flags.
    EXPECT_EQ(Ops(), (std::vector<std::string>{
                         "CreateEmpty " + Hash(Serial(full)) + " 19 512x512 0 0",
                         "CreateEmpty " + Hash(Serial(half)) + " 15 256x128 0 8",
                         "CreateEmpty " + Hash(Serial(tabard)) + " 19 128x64 0 72",
                     }));
    for (HGrTexture texture : {full, half, tabard})
        HandleClose(texture);
}

TEST_F(CpsTexture, PlainBlitCopiesEachRectangleBackToItsPlace) {
    const Layout layout = FindLayout(false);
    MakeModel(1);
    HGrTexture source = CompositeTexCreate(COMPOSITE_BLIT_ARMOR, 1, 0);
    Ops().clear();
    CompositeTexBlit(m_model, source, layout.profession, layout.sex, COMPOSITE_BLIT_ARMOR, layout.component, 1,
                     COMPOSITE_BLT_REPLACE);

    u32 count = 0, bounds[4];
    const ConstCompositeEntry* rects =
        ConstCompositeGet(layout.profession, layout.sex, COMPOSITE_BLIT_ARMOR, layout.component, &count);
    CompositeTexGetBounds(layout.profession, layout.sex, COMPOSITE_BLIT_ARMOR, layout.component, bounds);
    std::vector<std::string> expected;
    // The source holds just the component's bounding box, so source coordinates are relative to
    // the corner of the bounds while the destination keeps its place in the blit texture. Each
    // coordinate is halved before the subtraction, which matters for odd values: 4 and 1 give 4/2
    // - 1/2 = 2, while (4 - 1)/2 would give 1.
    for (u32 i = 0; i < count; ++i) {
        const u32* r = rects[i].words;
        char line[160];
        std::snprintf(line, sizeof(line), "Blt %s %u,%u <- %s %u,%u,%u,%u 0 0", Hash(Serial(m_blit[1])).c_str(),
                      r[0] / 2, r[1] / 2, Hash(Serial(source)).c_str(), r[0] / 2 - bounds[0] / 2,
                      r[1] / 2 - bounds[1] / 2, r[2] / 2 - bounds[0] / 2, r[3] / 2 - bounds[1] / 2);
        expected.push_back(line);
    }
    // Compares the whole log, so the order of the rectangles counts and any further texture
    // operation fails the test.
    EXPECT_EQ(Ops(), expected);
    HandleClose(source);
}

TEST_F(CpsTexture, DyedBlitWithAMaskWorksOnAPowerOfTwoCopy) {
    Layout layout;
    if (!FindValidLayout(&layout))
        GTEST_SKIP() << "the layout table holds no rectangles";
    MakeModel(0);
    HGrTexture source = CompositeTexCreate(COMPOSITE_BLIT_ARMOR, 0, 0);
    HGrTexture mask = CompositeTexCreate(COMPOSITE_BLIT_ARMOR, 0, 0);
    const CCompositeColor color(ColorShift{0.5f, 1, 2, 1, 1});
    Ops().clear();
    Composite::ITextureBlit(m_model, source, layout.profession, layout.sex, COMPOSITE_BLIT_ARMOR, layout.component,
                            0, COMPOSITE_BLT_REPLACE, &color, mask);

    u32 count = 0, bounds[4];
    ConstCompositeGet(layout.profession, layout.sex, COMPOSITE_BLIT_ARMOR, layout.component, &count);
    CompositeTexGetBounds(layout.profession, layout.sex, COMPOSITE_BLIT_ARMOR, layout.component, bounds);
    // The smallest power of two not below the value: 300 gives 512, 256 stays 256, and 0 gives 1.
    auto pow2 = [](u32 v) {
        u32 p = 1;
        while (p < v)
            p *= 2;
        return p;
    };
    const u32 w = pow2(bounds[2] - bounds[0]), h = pow2(bounds[3] - bounds[1]);
    // Fatal, because the lines below index the first four entries.
    ASSERT_GE(Ops().size(), 4u);
    // The work texture is made inside the blit and no handle comes back, so its name is cut from
    // the log. "CreateEmpty " is 12 characters long, and the name runs up to the next space.
    const std::string work = Ops()[0].substr(12, Ops()[0].find(' ', 12) - 12);
    // One level, kept: the device refuses a level count without the flag that keeps it.
    const u32 flags = GR_TEXTURE_ENABLE_MODIFICATION | GR_TEXTURE_FORCE_MIP_LEVELS;
    // The width is raised to the height when it is smaller: an area of 64x128 needs a 128x128
    // copy, while 128x64 stays as it is.
    EXPECT_EQ(Ops()[0], "CreateEmpty " + work + " 19 " + std::to_string(std::max(w, h)) + "x" + std::to_string(h) +
                            " 1 " + std::to_string(flags));
    EXPECT_EQ(Ops()[1], "Copy " + work + " 0,0 <- " + Hash(Serial(source)) + " 0");
    EXPECT_EQ(Ops()[2], "Copy " + work + " 0,0 <- " + Hash(Serial(mask)) + " 4");
    EXPECT_EQ(Ops()[3], "AdjustColor " + work + " 0.500 1.000 2.000 1.000 1.000");
    // Per rectangle the plain picture, then the dye where the mask lets it through.
    const std::vector<std::string> blts = OpsStarting("Blt");
    ASSERT_EQ(blts.size(), 2 * count);
    // The blits come in pairs, so three rectangles give six lines, with the plain ones at even
    // indices. The order within a pair matters: the plain picture replaces what is there and would
    // cover a dye drawn before it.
    for (u32 i = 0; i < count; ++i) {
        EXPECT_NE(blts[2 * i].find("<- " + Hash(Serial(source)) + " "), std::string::npos);
        EXPECT_EQ(blts[2 * i].substr(blts[2 * i].size() - 4), " 0 0");
        EXPECT_NE(blts[2 * i + 1].find("<- " + work + " "), std::string::npos);
        EXPECT_EQ(blts[2 * i + 1].substr(blts[2 * i + 1].size() - 4), " 0 3");
    }
    HandleClose(source);
    HandleClose(mask);
}

TEST_F(CpsTexture, BlitsWithoutBlitTextureOrRectanglesPaintNothing) {
    const Layout empty = FindLayout(true);
    MakeModel(0);
    HGrTexture source = CompositeTexCreate(COMPOSITE_BLIT_SKIN, 0, 0);
    const CCompositeColor color(ColorShift{0, 1, 0, 1, 1});
    Ops().clear();
    CompositeTexBlit(m_model, source, empty.profession, empty.sex, COMPOSITE_BLIT_SKIN, empty.component, 0, 1);
    // The dyed path must also give up before it creates its work texture, since the log is
    // expected to stay empty.
    Composite::ITextureBlit(m_model, source, empty.profession, empty.sex, COMPOSITE_BLIT_SKIN, empty.component, 0, 1,
                            &color, source);
    // Blit id 3 has no texture on the model.
    const Layout layout = FindLayout(false);
    // This layout does have rectangles, so the missing texture is what stops the blit. MakeModel
    // fills blit ids 0 to 2.
    Composite::ITextureBlit(m_model, source, layout.profession, layout.sex, 3, layout.component, 0, 1, &color,
                            nullptr);
    EXPECT_TRUE(Ops().empty());
    EXPECT_TRUE(HasLog("Composite::ITextureBlit(): ModelGetTexture() with blit id 3 failed"));
    HandleClose(source);
}

// --- components ---

class CpsComponentTest : public CpsTexture {
protected:
    void SetUp() override {
        // The base fixture comes first because LoadData writes into the archive that it opens.
        CpsTexture::SetUp();
        Bytes records;
        // 1: an item of sex 1 files (geometry 500, armour 600, skin 800 dyed
        // whole), an overlay; 2: a base part of sex 0 with both masks.
        records.Record(15, 1u << 11 | 1u << 14, {{5, 500}, {6, 600}, {8, 800}});
        // The ids lie far enough apart that a file's twin, its id plus one, is no other file of
        // these records.
        records.Record(3, 0, {{0, 200}, {1, 210}, {2, 220}, {3, 230}, {4, 240}});
        LoadData(records);
        CompositeComponentInit(&m_component);
    }
    void TearDown() override {
        // The component holds cached textures, so it is cleared before the base fixture takes down
        // the cache, the data and the archive.
        CompositeComponentClear(&m_component);
        CpsTexture::TearDown();
    }
    CompositeComponent m_component;
};

TEST_F(CpsComponentTest, HalfResolutionItemLoadsTheTwinsOfItsSex) {
    u32 scaled = 9, overlay = 9;
    CompositeComponentSet(&m_component, 1, 1, 1, &scaled);
    EXPECT_EQ(scaled, 0u);
    EXPECT_EQ(m_component.flags, COMPONENT_FLAG_OVERLAY | COMPONENT_FLAG_HALF | COMPONENT_FLAG_SKIN_DYE);
    EXPECT_EQ(CompositeComponentGetGeometry(&m_component, &overlay), 500u);
    EXPECT_EQ(overlay, 1u);
    // At half resolution each texture comes from its twin, 601 for 600 and 801 for 800, and the
    // full files aren't touched. Twins aren't substitutes, so scaled is 0.
    EXPECT_EQ(FakeGrScene().fileTextures, (std::vector<std::u16string>{PathOf(601), PathOf(801)}));
    EXPECT_EQ(m_component.m_texture[COMPONENT_TEX_ARMOR_MASK], nullptr);
    EXPECT_EQ(m_component.m_texture[COMPONENT_TEX_SKIN_MASK], nullptr);

    // An id without a record leaves the component empty.
    CompositeComponentSet(&m_component, 7, 0, 0, &scaled);
    EXPECT_EQ(m_component.m_id, 0u);
    EXPECT_EQ(m_component.m_texture[COMPONENT_TEX_ARMOR], nullptr);
    EXPECT_TRUE(HasLog("no composite record 7"));
}

TEST_F(CpsComponentTest, SubstitutesAreSwappedOnceTheirFilesArrive) {
    // All of record 2's textures are present except the armour, 210. It has just its twin's
    // picture, 211, so it alone is a substitute and a single scaled flag is expected.
    for (u32 file : {220u, 230u, 240u})
        Put(file);
    PutImage(211, 8, 8);
    u32 scaled = 0;
    CompositeComponentSet(&m_component, 2, 0, 0, &scaled);
    EXPECT_EQ(scaled, 1u);
    EXPECT_EQ(m_component.flags, COMPONENT_FLAG_ARMOR_DYE | COMPONENT_FLAG_SKIN_DYE | COMPONENT_FLAG_SCALED_0);
    const u32 substitute = Serial(m_component.m_texture[COMPONENT_TEX_ARMOR]);

    // Nothing has arrived yet, so a refresh must keep the same texture and go on reporting it as
    // scaled. It may therefore be called again until scaled becomes 0.
    CompositeComponentRefreshScaled(&m_component, &scaled);
    EXPECT_EQ(scaled, 1u);
    EXPECT_EQ(Serial(m_component.m_texture[COMPONENT_TEX_ARMOR]), substitute);

    Put(210);
    CompositeComponentRefreshScaled(&m_component, &scaled);
    EXPECT_EQ(scaled, 0u);
    EXPECT_EQ(m_component.flags, COMPONENT_FLAG_ARMOR_DYE | COMPONENT_FLAG_SKIN_DYE);
    EXPECT_EQ(FakeGrTextureOf(m_component.m_texture[COMPONENT_TEX_ARMOR])->wideFile, PathOf(210));
}

TEST_F(CpsComponentTest, PaintingDyesWhatTheComponentAllows) {
    Layout layout = FindLayout(false);
    MakeModel(0);
    u32 skinRects = 0, armorRects = 0;
    ConstCompositeGet(layout.profession, layout.sex, COMPOSITE_BLIT_SKIN, layout.component, &skinRects);
    ConstCompositeGet(layout.profession, layout.sex, COMPOSITE_BLIT_ARMOR, layout.component, &armorRects);

    // The item: its skin is dyed as a whole (no mask), its armour has no
    // mask and stays undyed though it has a colour.
    for (u32 file : {600u, 800u})
        Put(file);
    CompositeComponentSet(&m_component, 1, 1, 0, nullptr);
    CompositeComponentSetColorA(&m_component, ColorRecord{{128, 64, 0, 64, 64}});
    CompositeComponentSetColorB(&m_component, ColorRecord{{200, 64, 32, 64, 64}});
    Ops().clear();
    CompositeComponentBlit(&m_component, m_model, layout.profession, layout.sex, layout.component, 0);
    const std::string skin = Hash(Serial(m_component.m_texture[COMPONENT_TEX_SKIN]));
    ASSERT_GE(Ops().size(), 2u);
    // The cache shares one texture among all users of a file, so the dye is applied to a
    // duplicate. Adjusting the cached texture itself would recolour every other component that
    // uses it.
    EXPECT_EQ(Ops()[0].rfind("Duplicate " + skin + " -> ", 0), 0u);
    EXPECT_EQ(OpsStarting("AdjustColor").size(), 1u);
    // Work textures belong to the masked dye, and this item has no mask.
    EXPECT_EQ(OpsStarting("CreateEmpty").size(), 0u);
    u32 toSkin = 0, toArmor = 0;
    for (const std::string& line : OpsStarting("Blt")) {
        // Counts a blit by its destination and by the last number of its line: 1 for the skin
        // texture, 0 for the armour. The space after the name keeps "#1" from matching "#12".
        if (line.rfind("Blt " + Hash(Serial(m_blit[0])) + " ", 0) == 0 && line.substr(line.size() - 2) == " 1")
            ++toSkin;
        if (line.rfind("Blt " + Hash(Serial(m_blit[1])) + " ", 0) == 0 && line.substr(line.size() - 2) == " 0")
            ++toArmor;
    }
    EXPECT_EQ(toSkin, skinRects);
    EXPECT_EQ(toArmor, armorRects);

    // The base part with both masks and one shift for both: two masked dyes.
    if (!FindValidLayout(&layout))
        GTEST_SKIP() << "the layout table holds no rectangles";
    ConstCompositeGet(layout.profession, layout.sex, COMPOSITE_BLIT_SKIN, layout.component, &skinRects);
    ConstCompositeGet(layout.profession, layout.sex, COMPOSITE_BLIT_ARMOR, layout.component, &armorRects);
    for (u32 file : {210u, 220u, 230u, 240u})
        Put(file);
    CompositeComponentSet(&m_component, 2, 0, 0, nullptr);
    CompositeComponentSetColor(&m_component, ColorShift{0.1f, 1, 0, 1, 1});
    Ops().clear();
    CompositeComponentBlit(&m_component, m_model, layout.profession, layout.sex, layout.component, 0);
    // One work texture and one colour adjustment for each of skin and armour. Every rectangle is
    // then blitted twice, plain and dyed: two skin and three armour rectangles would give ten
    // blits.
    EXPECT_EQ(OpsStarting("CreateEmpty").size(), 2u);
    EXPECT_EQ(OpsStarting("AdjustColor").size(), 2u);
    EXPECT_EQ(OpsStarting("Blt").size(), 2 * (skinRects + armorRects));
}

// --- tabards ---

GuildCape Cape(u32 shape, u32 pattern, u32 emblem, u32 finish) {
    return GuildCape{{0x12, 0x34, 0x56, shape, pattern, emblem, finish}};
}

TEST_F(CpsTexture, PlainTabardDrawsOnlyTheColouredShape) {
    HGrTexture target = CompositeCreateTabardTexture(0);
    const GuildCape cape = Cape(2, 0, 0, 0);
    Ops().clear();
    CompositeDrawTabard(target, 0, 0, &cape);
    ColorShift shift;
    ConstColorGetGuildShiftPacked(0x12, &shift);
    char adjust[96];
    std::snprintf(adjust, sizeof(adjust), "AdjustColor %s %.3f %.3f %.3f %.3f %.3f", Hash(Serial(target)).c_str(),
                  shift.brightness, shift.amount, shift.hue, shift.saturation, shift.value);
    // Exactly two operations: with pattern, emblem and finish all 0, no other layer may touch the
    // target. The shape is copied in first and then coloured in place.
    ASSERT_EQ(Ops().size(), 2u);
    EXPECT_EQ(Ops()[0].rfind("Copy " + Hash(Serial(target)) + " 0,0 <- #", 0), 0u);
    EXPECT_EQ(Ops()[1], adjust);
    EXPECT_EQ(FakeGrScene().fileTextures, std::vector<std::u16string>{PathOf(ConstGuildGetImagePair(2)[0])});
    HandleClose(target);
}

TEST_F(CpsTexture, FullTabardAtHalfSizeAddsPatternFinishAndEmblem) {
    HGrTexture target = CompositeCreateTabardTexture(1);
    const GuildCape cape = Cape(1, 3, 5, 13);
    Ops().clear();
    CompositeDrawTabard(target, 1, 4, &cape);
    const std::string t = Hash(Serial(target));
    std::vector<std::string> onTarget;
    for (const std::string& line : Ops())
        if (line.rfind("Copy " + t + " ", 0) == 0)
            onTarget.push_back(line.substr(0, line.find(" <- ")) + line.substr(line.rfind(' ')));
    EXPECT_EQ(onTarget, (std::vector<std::string>{
                            "Copy " + t + " 0,0 0",   // the shape
                            "Copy " + t + " 0,0 3",   // the pattern
                            "Copy " + t + " 0,0 5",   // the finish's alpha
                            "Copy " + t + " 0,0 3",   // the finish
                            "Copy " + t + " 52,0 5",  // the emblem's alpha, 104 / 2 across
                            "Copy " + t + " 52,0 3",  // the emblem
                        }));
    // Every file loses its largest level; finish 13's values; the team
    // colour darkened for the pattern.
    EXPECT_EQ(OpsStarting("RemoveLevel").size(), 4u);
    ColorShift team = *ConstColorGetTeamColorShift(4);
    char darker[64];
    std::snprintf(darker, sizeof(darker), " %.3f %.3f %.3f %.3f %.3f", team.brightness - 0.25f, team.amount,
                  team.hue, team.saturation, team.value);
    std::vector<std::string> adjusts;
    for (const std::string& line : OpsStarting("AdjustColor"))
        adjusts.push_back(line.substr(line.find(' ', 12)));
    ASSERT_EQ(adjusts.size(), 4u);
    // The adjustments follow the drawing order of shape, pattern, finish and emblem, so index 1 is
    // the pattern and index 2 the finish.
    EXPECT_EQ(adjusts[1], darker);
    EXPECT_EQ(adjusts[2], " 0.900 1.000 2.800 0.900 1.000");
    EXPECT_EQ(OpsStarting("Unpack").size(), 2u);
    HandleClose(target);
}

TEST_F(CpsTexture, TabardValuesPastTheirTablesDrawNone) {
    struct Case {
        GuildCape cape;
        u32 copies;  // onto the target
    };
    // Each of the first four capes is one past the end of a single table, and the last cape holds
    // the highest valid values. Six copies are one for the shape, one for the pattern and two each
    // for the finish and the emblem, which copy their alpha separately.
    const Case cases[] = {
        {Cape(9, 0, 0, 0), 1},      // shape 0
        {Cape(0, 32, 0, 0), 1},     // no pattern
        {Cape(0, 0, 174, 0), 1},    // no emblem
        {Cape(0, 0, 0, 14), 1},     // no finish
        {Cape(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF), 1},
        {Cape(8, 31, 173, 13), 6},  // the last of each
    };
    for (const Case& c : cases) {
        HGrTexture target = CompositeCreateTabardTexture(0);
        Ops().clear();
        FakeGrScene().fileTextures.clear();
        // Without this a shape file cached by an earlier case would not be loaded again, and the
        // check on the first loaded file would find an empty list.
        CompositeCacheClear();
        s_logs.clear();
        CompositeDrawTabard(target, 0, 0, &c.cape);
        // A shape past the table falls back to shape 0 and is still drawn, whereas a pattern,
        // emblem or finish out of range is left out.
        const u32 shape = c.cape.values[TABARD_SHAPE] < 9 ? c.cape.values[TABARD_SHAPE] : 0;
        ASSERT_FALSE(FakeGrScene().fileTextures.empty());
        EXPECT_EQ(FakeGrScene().fileTextures[0], PathOf(ConstGuildGetImagePair(shape)[0]));
        EXPECT_EQ(OpsStarting("Copy " + Hash(Serial(target)) + " ").size(), c.copies) << c.cape.values[TABARD_SHAPE];
        // Works both ways: each cape with a bad value must log it, and the cape at the limits must
        // log nothing of the kind.
        EXPECT_EQ(HasLog("out of range"), c.copies == 1) << c.cape.values[TABARD_SHAPE];
        HandleClose(target);
    }
}

}  // namespace
