// Texture operations: the per-frame budget, issue order through the queues,
// the blit's clipping and refusals, level removal, and what the back end is
// told of the changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/Gr/Private/GrTexOp.h"
#include "Fakes/FakeGrDdi.h"
#include "TestContext.h"

namespace {

using PixelFn = std::function<u32(u32 x, u32 y)>;

// Gives neighbouring pixels different values, so a blit that lands one pixel off shows up: (3, 2)
// is 0xFF302040. For coordinates below 16 each product keeps to its own byte; beyond that it
// carries into the next one, which matters only to tests that compare with computed values.
u32 Pattern(u32 x, u32 y) {
    return 0xFF000000 | (x * 16) << 16 | (y * 16) << 8 | 0x40;
}

// Each test starts with the limit on and a full budget, and collects log lines in its own queue.
// Textures made through the helpers go into handles in order of creation and are closed in
// TearDown.
class GrTexMod : public ::testing::Test {
protected:
    void SetUp() override {
        prop.Start(PROP_FLAG_INTERACTIVE);
        GrTextureLimitModifications(1);
        IGrTextureResetBudget();
        log = LogQueueCreate(0);
    }
    void TearDown() override {
        // Nothing queued may outlive the test.
        GrTextureLimitModifications(0);
        // With the limit off the pump isn't held back by a budget the test has spent. It has to
        // run before the handles are closed; the limit and the budget then go back to what the
        // next test expects.
        IGrTexturePumpMods();
        GrTextureLimitModifications(1);
        IGrTextureResetBudget();
        for (HGrTexture texture : handles)
            HandleCloseSafe(texture);
        LogQueueDestroy(log);
        prop.Stop();
    }

    // An ARGB 8888 texture of the pattern, closed by the fixture unless the
    // test closes it itself (then it sets the slot to null).
    HGrTexture Argb(u32 w, u32 h, const PixelFn& pixel, u32 flags = GR_TEXTURE_ENABLE_MODIFICATION |
                                                                          GR_TEXTURE_SINGLE_LEVEL,
                    u32 levels = 1) {
        const ImgDims dims = {w, h};
        ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, dims, levels, nullptr);
        for (u32 level = 0; level < levels; ++level) {
            // Halves each side per level and stops at 1, so an 8 x 2 texture has levels of 8 x 2,
            // 4 x 1 and 2 x 1. The pixel function gets coordinates within the level, not those of
            // the top level.
            const u32 lw = w >> level ? w >> level : 1, lh = h >> level ? h >> level : 1;
            for (u32 y = 0; y < lh; ++y)
                for (u32 x = 0; x < lw; ++x)
                    ((u32*)bits[level])[y * lw + x] = pixel(x, y);
        }
        const u32 d[2] = {w, h};
        HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_ARGB8888, d, levels, flags);
        MemFree(bits);
        handles.push_back(texture);
        return texture;
    }
    // Made without GR_TEXTURE_ENABLE_MODIFICATION, yet the tests blit into it. A texture made from
    // bits without that flag refuses blits, as the last test shows.
    HGrTexture Empty(u32 w, u32 h) {
        const u32 d[2] = {w, h};
        handles.push_back(GrTextureCreateEmpty(GR_FORMAT_ARGB8888, d, 0, GR_TEXTURE_SINGLE_LEVEL));
        return handles.back();
    }
    // The cast is unchecked, so this is for 2D textures. Fetch the data again after a write to a
    // duplicated texture: the write gives the duplicate data of its own, and an earlier pointer
    // would still show the shared one.
    static CIGrTexture2dData* Data(HGrTexture texture) {
        return static_cast<CIGrTexture2dData*>(IGrTextureResolve(texture, "texture")->m_data);
    }
    // 1 when nothing waits for the texture, 0 while an operation on it is queued. Asking doesn't
    // run the queue.
    static u32 Ready(HGrTexture texture) { return IGrTextureIsReady(IGrTextureResolve(texture, "texture")); }
    // Reads the memory directly and runs nothing, so a queued change isn't seen yet. The row
    // length is that of the level: in an 8 wide texture, (1, 2) of level 1 is element 2 * 4 + 1 =
    // 9.
    static u32 Pixel(HGrTexture texture, u32 x, u32 y, u32 level = 0) {
        const CIGrTexture2dData* data = Data(texture);
        return ((const u32*)data->m_bits[level])[y * (data->m_dims[0] >> level) + x];
    }
    static std::vector<u32> Level0(HGrTexture texture) {
        const CIGrTexture2dData* data = Data(texture);
        const u32* p = (const u32*)data->m_bits[0];
        return std::vector<u32>(p, p + data->m_dims[0] * data->m_dims[1]);
    }
    // Spends the frame's budget on a texture of its own.
    void Exhaust() {
        // The scratch texture joins handles behind those of the test, which counts for code that
        // indexes from the end. The loop checks before each adjustment, so the scratch operations
        // all run at once and none is left in the queue. It ends only while the limit is on.
        HGrTexture scratch = Argb(4, 4, Pattern);
        while (!IGrTextureBudgetExhausted())
            GrTextureAdjustColor(scratch, 0, 1, 0, 1, 1);
    }
    // A frame end as the device runs it.
    static void NextFrame() {
        // The reset comes first, so the pump starts on a full budget and not on the spent one.
        IGrTextureResetBudget();
        IGrTexturePumpMods();
    }
    // Takes the lines out of the queue, so a second call returns only what was logged in between.
    // Tests also call it just to drop the lines of their own preparation.
    std::u16string Logged() {
        std::u16string out;
        int severity = 0;
        while (const wchar* text = LogQueueGet(log, &severity))
            out += std::u16string(text) + u"\n";
        return out;
    }

    TestContext prop;
    LogQueue* log = nullptr;
    std::vector<HGrTexture> handles;
};

// The rectangle is x0, y0, x1, y1 in the source, with x1 and y1 exclusive. Taking a vector lets
// callers write it as a braced list.
void Blt(HGrTexture dest, u32 x, u32 y, HGrTexture source, std::vector<u32> rect, u32 levelOffset, u32 flags) {
    const u32 pos[2] = {x, y};
    GrTextureBlt(dest, pos, source, rect.data(), levelOffset, flags);
}

TEST_F(GrTexMod, TheBudgetQueuesTheOperationThatFindsItSpent) {
    enum Kind { ADJUST, UNPACK, SMALL_BLEND, LARGE_BLEND, PLAIN_BLT, REMOVE_LEVEL };
    struct Case {
        const char* name;
        u32 limited;
        Kind kind;
        u32 count;
        // Counted from 1. With 60 units a frame, the 61st operation of cost one is the first to
        // wait; at cost ten, six blits spend 60 and the seventh waits.
        u32 firstQueued;  // 0: all run at once
    } cases[] = {
        {"the 61st colour adjustment waits", 1, ADJUST, 61, 61},
        {"sixty adjustments fit one frame", 1, ADJUST, 60, 0},
        {"no limit", 0, ADJUST, 61, 0},
        {"unpacks cost one", 1, UNPACK, 61, 61},
        {"blended blits of 64 x 64 cost one", 1, SMALL_BLEND, 61, 61},
        {"larger blended blits cost ten; the limit is checked before each", 1, LARGE_BLEND, 7, 7},
        {"plain blits cost nothing", 1, PLAIN_BLT, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrTextureLimitModifications(c.limited);
        IGrTextureResetBudget();
        const u32 side = c.kind == LARGE_BLEND ? 128 : 64;
        HGrTexture target = Argb(side, side, Pattern);
        HGrTexture source = Argb(side, side, [](u32, u32) { return 0x80FFFFFFu; });
        const std::vector<u32> whole = {0, 0, side, side};
        for (u32 i = 1; i <= c.count; ++i) {
            switch (c.kind) {
            case ADJUST:
                GrTextureAdjustColor(target, 0, 1, 0, 1, 1);
                break;
            case UNPACK:
                GrTextureUnpack(target, i & 1);
                break;
            case SMALL_BLEND:
            case LARGE_BLEND:
                Blt(target, 0, 0, source, whole, 0, GR_BLT_BLEND);
                break;
            default:
                Blt(target, 0, 0, source, whole, 0, 0);
                break;
            }
            // Once one operation waits, the target stays unready for the rest of the loop, so
            // every i from firstQueued on expects 0. For a count of 60 with firstQueued 0, each
            // one expects 1.
            EXPECT_EQ(Ready(target), c.firstQueued && i >= c.firstQueued ? 0u : 1u) << "operation " << i;
        }
        NextFrame();
        EXPECT_EQ(Ready(target), 1u) << "the next frame's pump runs what waited";
    }
}

TEST_F(GrTexMod, LevelRemovalIgnoresTheBudget) {
    // Leaves out GR_TEXTURE_SINGLE_LEVEL, because removal needs a lower level to take the top's
    // place: 16 x 16 becomes 8 x 8.
    HGrTexture texture = Argb(16, 16, Pattern, GR_TEXTURE_ENABLE_MODIFICATION);
    Exhaust();
    GrTextureRemoveLevel(texture, 0);
    EXPECT_EQ(Ready(texture), 1u);
    EXPECT_EQ(Data(texture)->m_dims[0], 8u);
}

TEST_F(GrTexMod, QueuedOperationsRunInIssueOrderAndKeepTheirSources) {
    struct Case {
        const char* name;
        bool keepSource;
        bool forced;  // run through IGrTextureUpdate instead of the pump
    } cases[] = {
        {"source closed right after the calls", false, false},
        {"source kept: it is adjusted after both blits", true, false},
        {"a forced run needs no frame end", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HGrTexture a = Argb(8, 8, Pattern);
        const std::vector<u32> original = Level0(a);
        HGrTexture b = Empty(16, 16);
        Exhaust();
        // Plain blits cost nothing, but they too are queued once the budget is spent.
        Blt(b, 0, 0, a, {0, 0, 8, 8}, 0, 0);
        Blt(b, 8, 8, a, {0, 0, 8, 8}, 0, 0);
        // If this ran ahead of the blits, b would receive adjusted pixels and the comparison with
        // original would fail.
        GrTextureAdjustColor(a, 0.25f, 1, 0, 1, 1);
        EXPECT_EQ(Ready(b), 0u);
        EXPECT_EQ(Ready(a), 0u) << "the adjustment waits behind the blits that read a";
        if (!c.keepSource) {
            HandleClose(a);
            // handles now ends with a, b and the scratch texture of Exhaust, so a is third from
            // the end. The null keeps TearDown from closing it a second time.
            handles[handles.size() - 3] = nullptr;
        }
        if (c.forced) {
            IGrTextureUpdate(IGrTextureResolve(b, "b"));
        } else {
            EXPECT_EQ(Ready(b), 0u);
            NextFrame();
        }
        EXPECT_EQ(Ready(b), 1u);
        for (u32 y = 0; y < 8; ++y)
            for (u32 x = 0; x < 8; ++x) {
                ASSERT_EQ(Pixel(b, x, y), original[y * 8 + x]) << x << "," << y;
                ASSERT_EQ(Pixel(b, x + 8, y + 8), original[y * 8 + x]) << x << "," << y;
                ASSERT_EQ(Pixel(b, x + 8, y), 0u) << "an empty texture's uncovered part is zero";
                ASSERT_EQ(Pixel(b, x, y + 8), 0u);
            }
        // This holds for the forced case too: only b was updated there, yet the adjustment of a,
        // issued after the blits, is expected to be done as well.
        if (c.keepSource) {
            EXPECT_EQ(Ready(a), 1u);
            EXPECT_NE(Level0(a), original) << "a was adjusted";
        }
    }
}

TEST_F(GrTexMod, ACopyOnWriteWaitsInLineAndSeesEarlierChanges) {
    // The reference is adjusted while there is budget left, so its pixels are ready at once and
    // serve as the expected result without the test repeating the colour arithmetic.
    HGrTexture reference = Argb(8, 8, Pattern);
    GrTextureAdjustColor(reference, 0.125f, 1, 0, 1, 1);
    const std::vector<u32> adjusted = Level0(reference);
    HGrTexture white = Argb(4, 4, [](u32, u32) { return 0xFFFFFFFFu; });

    HGrTexture texture = Argb(8, 8, Pattern);
    Exhaust();
    GrTextureAdjustColor(texture, 0.125f, 1, 0, 1, 1);
    handles.push_back(GrTextureDuplicate(texture));
    HGrTexture copy = handles.back();
    // Three steps must now run in order: the adjustment of texture, the copy of its pixels, then
    // this blit. A copy made too early would lack the adjustment, and one made after the blit
    // would wipe out the white corner.
    Blt(copy, 4, 4, white, {0, 0, 4, 4}, 0, 0);
    EXPECT_NE(Data(copy), Data(texture)) << "the write made the copy its own data";
    EXPECT_EQ(Ready(copy), 0u) << "its content comes from a queued copy";
    NextFrame();
    ASSERT_EQ(Ready(copy), 1u);
    EXPECT_EQ(Level0(texture), adjusted);
    std::vector<u32> expected = adjusted;
    for (u32 y = 4; y < 8; ++y)
        for (u32 x = 4; x < 8; ++x)
            expected[y * 8 + x] = 0xFFFFFFFF;
    EXPECT_EQ(Level0(copy), expected) << "the copy took the adjusted pixels, then the blit";
}

TEST_F(GrTexMod, RefusedBlitsLogAndLeaveTheDestination) {
    struct Case {
        const char* name;
        u32 x, y;
        std::vector<u32> rect;
        u32 levelOffset;
        const char16_t* logged;  // null: the blit is done
    } cases[] = {
        {"position past the right edge", 16, 0, {0, 0, 8, 8}, 0, u"ProcessBlt(): Rectangle entirely outside bounds"},
        {"position past the bottom edge", 0, 99, {0, 0, 8, 8}, 0, u"ProcessBlt(): Rectangle entirely outside bounds"},
        {"x1 <= x0", 0, 0, {4, 0, 4, 8}, 0, u"ProcessBlt(): Rectangle entirely outside bounds"},
        {"rectangle past the source", 0, 0, {8, 0, 16, 8}, 0, u"ProcessBlt(): Rectangle entirely outside bounds"},
        {"level offset 2 of two levels", 0, 0, {0, 0, 8, 8}, 2,
         u"ProcessBlt(): Level offset beyond available level data"},
        {"clipped at the destination's corner", 12, 12, {0, 0, 8, 8}, 0, nullptr},
        {"level offset 1", 4, 4, {0, 0, 4, 4}, 1, nullptr},
    };
    // Two levels, 8 x 8 and 4 x 4, so level offset 1 is the last valid one and 2 is refused.
    HGrTexture source = Argb(8, 8, Pattern, GR_TEXTURE_FORCE_MIP_LEVELS, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HGrTexture dest = Argb(16, 16, [](u32, u32) { return 0xFF112233u; });
        const std::vector<u32> before = Level0(dest);
        Logged();
        Blt(dest, c.x, c.y, source, c.rect, c.levelOffset, 0);
        if (c.logged) {
            EXPECT_EQ(Logged(), std::u16string(c.logged) + u"\n");
            EXPECT_EQ(Level0(dest), before);
            continue;
        }
        EXPECT_EQ(Logged(), u"");
        const u32 sourceSide = 8 >> c.levelOffset;
        for (u32 y = 0; y < 16; ++y)
            for (u32 x = 0; x < 16; ++x) {
                // The comparisons with c.x and c.y come first because the subtractions are
                // unsigned and would wrap. For the blit at (12, 12) the test is true for 12 to 15
                // on each axis: the 4 x 4 pixels left after clipping.
                const bool inside = x >= c.x && y >= c.y && x - c.x < sourceSide && y - c.y < sourceSide;
                const u32 expected = inside ? Pixel(source, x - c.x, y - c.y, c.levelOffset) : 0xFF112233u;
                ASSERT_EQ(Pixel(dest, x, y), expected) << x << "," << y;
            }
    }
}

// A rectangle as large as the texture doesn't prove that the blit fills it: the source may be
// smaller, the position may push part of it over the edge, or the blit may be refused. The rest
// has to read as zero in each case.
TEST_F(GrTexMod, AnEmptyTextureIsZeroWhereItsFirstBlitDoesNotReach) {
    struct Case {
        const char* name;
        u32 x, y;
        std::vector<u32> rect;
        u32 sourceSide;
        u32 levelOffset;
        u32 covered;  // side of the square at (x, y) that the blit fills
    } cases[] = {
        {"part of it", 4, 4, {0, 0, 8, 8}, 8, 0, 8},
        {"a whole-size rectangle clipped to a smaller source", 0, 0, {0, 0, 16, 16}, 8, 0, 8},
        {"a whole-size rectangle clipped at the far edge", 8, 8, {0, 0, 16, 16}, 16, 0, 8},
        {"refused", 0, 0, {0, 0, 16, 16}, 16, 7, 0},
        {"all of it", 0, 0, {0, 0, 16, 16}, 16, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HGrTexture source = Argb(c.sourceSide, c.sourceSide, [](u32, u32) { return 0xFF808080u; });
        HGrTexture dest = Empty(16, 16);
        Blt(dest, c.x, c.y, source, c.rect, c.levelOffset, 0);
        for (u32 y = 0; y < 16; ++y)
            for (u32 x = 0; x < 16; ++x) {
                // With covered at 0, as for the refused blit, the unsigned comparison is false
                // everywhere and the whole texture is expected to be zero.
                const bool inside = x >= c.x && y >= c.y && x - c.x < c.covered && y - c.y < c.covered;
                ASSERT_EQ(Pixel(dest, x, y), inside ? 0xFF808080u : 0u) << x << "," << y;
            }
    }
}

// DXT1 stores blocks of 4 x 4 pixels. The first removal goes from 8 x 8 to a single block; the
// second finds one level left, logs and changes nothing.
TEST_F(GrTexMod, RemovingLevelsStopsAtTheCompressedBlock) {
    const ImgDims dims = {8, 8};
    ImgBits bits = ImgMemAlloc(GR_FORMAT_DXT1, dims, 2, nullptr);
    std::memset(bits[0], 0xFF, ImgCalcFormatLevelSize(GR_FORMAT_DXT1, dims, 0));
    std::memset(bits[1], 0xFF, ImgCalcFormatLevelSize(GR_FORMAT_DXT1, dims, 1));
    const u32 d[2] = {8, 8};
    HGrTexture texture =
        GrTextureCreate(bits, GR_FORMAT_DXT1, d, 2, GR_TEXTURE_ENABLE_MODIFICATION | GR_TEXTURE_FORCE_MIP_LEVELS);
    MemFree(bits);
    handles.push_back(texture);
    Logged();
    GrTextureRemoveLevel(texture, 1);
    const CIGrTexture2dData* data = Data(texture);
    EXPECT_EQ(data->m_dims[0], 4u);
    EXPECT_EQ(data->m_dims[1], 4u);
    EXPECT_EQ(data->m_levels, 1u);
    EXPECT_EQ(Logged(), u"");
    GrTextureRemoveLevel(texture, 1);
    EXPECT_EQ(Logged(), u"ProcessRemoveLevel(): Attempted to remove last level\n");
    EXPECT_EQ(data->m_levels, 1u);
}

// Texture formats come from files; one the image library cannot adjust or
// filter is left as it is, with a log line, never a stop.
TEST_F(GrTexMod, FormatsWithoutAnOperationAreLeftAlone) {
    const ImgDims dims = {4, 4};
    ImgBits bits = ImgMemAlloc(GR_FORMAT_R32F, dims, 1, nullptr);
    std::memset(bits[0], 0x3C, ImgCalcFormatLevelSize(GR_FORMAT_R32F, dims, 0));
    const u32 d[2] = {4, 4};
    HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_R32F, d, 1, GR_TEXTURE_ENABLE_MODIFICATION);
    MemFree(bits);
    handles.push_back(texture);
    // Drops whatever creating the texture logged, so the check below sees the adjustment's line
    // alone.
    Logged();
    const CIGrTexture2dData* data = Data(texture);
    // 4 x 4 pixels of one 32-bit float each make 64 bytes. They are compared as bytes, so even a
    // change of one bit counts.
    const std::vector<u8> before(data->m_bits[0], data->m_bits[0] + 64);
    GrTextureAdjustColor(texture, 0.5f, 2, 1, 0.5f, 1);
    EXPECT_EQ(Logged(), u"GrTextureAdjustColor(): Format 7 has no colour adjustment\n");
    EXPECT_EQ(std::vector<u8>(data->m_bits[0], data->m_bits[0] + 64), before);
}

// The recording back end's lines without the entry call and device index.
std::string Commands() {
    const std::string log = FakeGrDdiTakeLog();
    std::string out;
    for (size_t at = 0; at < log.size();) {
        const size_t end = log.find('\n', at) + 1;
        // The inner find stops at the space before "dev", and the + 1 steps over it, so the outer
        // one finds the space after the device index. In "X dev0 DESTROY_ID 10 5" the command
        // starts at 7. Each line must hold " dev" and end in a newline.
        const size_t cmd = log.find(' ', log.find(" dev", at) + 1) + 1;
        out += log.substr(cmd, end - cmd);
        at = end;
    }
    return out;
}

TEST_F(GrTexMod, TheBackEndHearsOfChangesAsOneRectangleOrADrop) {
    FakeGrDdiReset();
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
    ASSERT_NE(device, nullptr);
    const u32 dev = IGrDeviceResolve(device)->GetId();
    HGrTexture target = Argb(16, 16, Pattern, GR_TEXTURE_ENABLE_MODIFICATION | GR_TEXTURE_FORCE_MIP_LEVELS, 3);
    HGrTexture source = Argb(8, 8, Pattern, GR_TEXTURE_FORCE_MIP_LEVELS, 2);
    const u32 id = IGrTextureGetId(IGrTextureResolve(target, "target"));
    GrDeviceFlush(device);
    Commands();
    // The back end re-creates the texture from the callbacks, as at its next use.
    auto recreate = [&] {
        // The front end reports a change only for a texture the back end has realised and read.
        // After a drop it stays silent until this runs again, which the steps below rely on.
        DdiIdMarkRealised(dev, DDI_ID_TEXTURE, id);
        u32 dims[2], levels, flags;
        FakeGrDdiCallbacks()->TextureGetInfo(id, dims, &levels, &flags);
    };
    std::string out;
    auto flush = [&](const char* label) {
        GrDeviceFlush(device);
        out += std::string("-- ") + label + "\n" + Commands();
    };
    recreate();
    // The two 4 x 4 changes are reported as the one rectangle around both, 0 0 12 12, given as x0
    // y0 x1 y1.
    Blt(target, 0, 0, source, {0, 0, 4, 4}, 0, 0);
    Blt(target, 8, 8, source, {0, 0, 4, 4}, 0, 0);
    flush("two corners");
    // Level 1 of the source is only 4 x 4, yet the expected update covers the whole 16 x 16
    // target.
    Blt(target, 0, 0, source, {0, 0, 8, 8}, 1, 0);
    flush("a blit from a lower level");
    GrTextureAdjustColor(target, 0, 2, 0, 1, 1);
    flush("adjusted");
    GrTextureRemoveLevel(target, 0);
    flush("level removed quietly");
    GrTextureRemoveLevel(target, 1);
    flush("removal announced");
    recreate();
    Exhaust();
    // The waiting blit makes the back end drop its copy straight away. When the pump later runs it
    // there is nothing more to tell, as the texture hasn't been read again.
    Blt(target, 0, 0, source, {0, 0, 4, 4}, 0, 0);
    flush("queued");
    NextFrame();
    flush("run by the pump before the back end re-read it");
    recreate();
    Blt(target, 2, 0, source, {0, 0, 2, 2}, 0, 0);
    flush("re-read, then a blit into the 4 x 4 left");
    const std::string t = std::to_string(id);
    EXPECT_EQ(out, "-- two corners\n"
                   "UPDATE_TEXTURE " + t + " 0 0 12 12\n"
                   "-- a blit from a lower level\n"
                   "UPDATE_TEXTURE " + t + " 0 0 16 16\n"
                   "-- adjusted\n"
                   "UPDATE_TEXTURE " + t + " 0 0 16 16\n"
                   "-- level removed quietly\n"
                   "-- removal announced\n"
                   "DESTROY_ID 10 " + t + "\n"
                   "-- queued\n"
                   "DESTROY_ID 10 " + t + "\n"
                   "-- run by the pump before the back end re-read it\n"
                   "-- re-read, then a blit into the 4 x 4 left\n"
                   "UPDATE_TEXTURE " + t + " 2 0 4 2\n");
    HandleClose(device);
    FakeGrDdiReset();
}

// Each EXPECT_DEATH statement runs in a child process, so the textures of this process stay as
// they were. The texts are regular expressions, hence the escaped parentheses.
TEST_F(GrTexMod, UnknownKindsAndBadCallsAreFatal) {
    HGrTexture fixed = Argb(4, 4, Pattern, 0);
    EXPECT_DEATH(GrTextureAdjustColor(fixed, 0, 1, 0, 1, 1), "data.GetFlags\\(\\) & GR_TEXTURE_ENABLE_MODIFICATION");
    HGrTexture texture = Argb(4, 4, Pattern);
    EXPECT_DEATH(Blt(texture, 0, 0, nullptr, {0, 0, 4, 4}, 0, 0), "sourcePtr");
    EXPECT_DEATH(Blt(fixed, 0, 0, texture, {0, 0, 4, 4}, 0, 0),
                 "destData.GetFlags\\(\\) & GR_TEXTURE_ENABLE_MODIFICATION");
    // The blit of a texture onto itself is tried with the budget spent, the state in which blits
    // are queued.
    Exhaust();
    EXPECT_DEATH(Blt(texture, 0, 0, texture, {0, 0, 4, 4}, 0, 0), "target != source");
    CIGrTextureMod mod;
    mod.m_modType = 2;
    mod.m_linkTarget.data = Data(texture);
    Data(texture)->m_modHead = &mod;
    EXPECT_DEATH(IGrTextureModExecute(&mod), "No valid case for switch variable 'm_modType'");
    // mod lives on the stack and was linked by hand, so it must be unlinked before TearDown pumps
    // the queue and closes the texture.
    Data(texture)->m_modHead = nullptr;
}

}  // namespace
