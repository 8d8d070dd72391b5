// Textures as the back ends see them through their callbacks, with files on
// the scripted file layer: sharing by name, loading and its failures, the
// placeholder, changes sent at the flush, cube textures, and files written
// by ImageMagick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestArchive.h"
#include "Engine/Gr/Img/ImgFileTestUtil.h"
#include "Engine/Gr/Private/GrTexture.h"
#include "Fakes/FakeArchive.h"
#include "Fakes/FakeGrDdi.h"
#include "Engine/Gr/GrTestLog.h"
#include "TestContext.h"

namespace {

using namespace imgtest;

// What a back end learns of a texture.
struct Info {
    u32 width, height, levels, flags;
    // The first format the texture offers, which is the answer for index 0.
    GR_FORMAT format;
};

// Fixture for textures on a null device, with fake files and a fake back end that logs the records
// sent to it. Tests create textures, let frames pass with Pump, read results through the back-end
// callbacks, and collect what a flush sends with Commands.
class GrTexture : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDdiReset();
        archive.Open();
        prop.Start(PROP_FLAG_INTERACTIVE);
        device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        ASSERT_NE(nullptr, device);
        deviceId = IGrIdResolve(device, GR_KEY_DEVICE, DDI_ID_DEVICE)->GetId();
        // The result is dropped on purpose: this takes the records of creating the device out of
        // the log, so that a test sees its own records only.
        Commands();
    }
    void TearDown() override {
        // The kept handles go first, so that any texture or cube still counted below is one that a
        // test or the library failed to let go. The device must outlive them.
        for (HGrTexture texture : handles)
            HandleClose(texture);
        EXPECT_EQ(0u, IGrTextureCount());
        EXPECT_EQ(0u, IGrTextureCubeCount());
        HandleClose(device);
        prop.Stop();
        archive.Close();
        FakeGrDdiReset();
    }
    // Closed with the test.
    HGrTexture Keep(HGrTexture texture) {
        // Returns its argument so that a creating call can be wrapped in place. A handle kept here
        // must not be closed by the test as well, since TearDown closes it.
        handles.push_back(texture);
        return texture;
    }
    // The archive id name of a file, which need not be there.
    static std::u16string IdName(u32 fileId) {
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(fileId, name);
        return name;
    }
    std::u16string PutArchive(u32 fileId, const Bytes& data) {
        // Built from a range and not from a C string, because image files contain zero bytes.
        return archive.Put(fileId, std::string(data.begin(), data.end()));
    }
    // Looks the id up afresh on each call. That matters because making a texture unique moves its
    // object to another id.
    static u32 Id(HGrTexture texture) { return IGrTextureGetId(IGrTextureResolve(texture, "texturePtr")); }
    // Asks the same callbacks a back end uses and not the object's fields, so the tests see the
    // placeholder wherever a device would see it.
    static Info InfoOf(HGrTexture texture) {
        const GrDdiCallbacks* cb = IGrDdiCallbacks();
        Info info = {};
        u32 dims[2];
        cb->TextureGetInfo(Id(texture), dims, &info.levels, &info.flags);
        info.width = dims[0];
        info.height = dims[1];
        u32 bpp = 0;
        EXPECT_EQ(1u, cb->TextureGetFormat(Id(texture), 0, &info.format, &bpp));
        return info;
    }
    // A level as a back end copies it, in ARGB 8888.
    static Argb Pixels(HGrTexture texture, u32 level = 0) {
        const Info info = InfoOf(texture);
        // Level sides halve but never drop below one: level 3 of an 8 x 4 texture is 1 x 1, not 1
        // x 0.
        const u32 w = std::max(info.width >> level, 1u), h = std::max(info.height >> level, 1u);
        // The filler shows up pixels the blit leaves unwritten. Its alpha byte is not zero, so it
        // cannot pass as transparent either.
        Argb px(w * h, 0x12345678);
        IGrDdiCallbacks()->TextureBlt(Id(texture), px.data(), GR_FORMAT_ARGB8888, w * 4, level);
        return px;
    }
    // The device now holds a copy of the texture: changes are sent to it.
    void Realise(HGrTexture texture) { DdiIdMarkRealised(deviceId, DDI_ID_TEXTURE, Id(texture)); }
    // The records the flush sends, without the entry call numbers and device.
    std::string Commands() {
        // Changes are queued until a flush, so the flush has to come before the log is taken.
        // Taking the log also empties it, and a second call returns only what is new.
        GrDeviceFlush(device);
        const std::string log = FakeGrDdiTakeLog();
        std::string out;
        for (size_t at = 0; at < log.size();) {
            // Relies on every record ending in a newline. Without one, npos + 1 would wrap to 0
            // and the loop would start over.
            const size_t end = log.find('\n', at) + 1;
            const std::string line = log.substr(at, end - at);
            // Finds the space that ends the word starting with "dev". What follows it is the
            // record's name and arguments, with the newline kept, and this is what the tests
            // compare.
            const size_t name = line.find(' ', line.find(" dev") + 1);
            out += line.substr(name + 1);
            at = end;
        }
        return out;
    }
    // Runs the texture work of that many frames without a flush, so the records it causes wait for
    // the next Commands call.
    static void Pump(u32 frames) {
        for (u32 i = 0; i < frames; ++i)
            IGrTexturePump();
    }

    TestContext prop;
    GrTestArchive archive;
    HGrDevice device = nullptr;
    u32 deviceId = 0;
    std::vector<HGrTexture> handles;
};

// Every pixel without alpha (the placeholder's colour is the decoder's).
bool Transparent(const Argb& px) {
    for (u32 v : px) {
        if (v >> 24)
            return false;
    }
    // An empty picture does not count as transparent, so a read that gave no pixels cannot pass.
    return !px.empty();
}

// A file of the image library's writer holding one level of a picture.
Bytes ImageFile(const char16_t* type, GR_FORMAT format, u32 w, u32 h, const Argb& px) {
    Image image;
    // Converts the picture into the file's format first. For the DXT formats this loses precision,
    // so such files do not hold exactly the pixels passed in.
    FromArgb(&image, format, {w, h}, px);
    TGrowArray<u8> file;
    const u32 dims[2] = {w, h};
    EXPECT_NE(0u, GrImageEncode(&file, type, image.bits, nullptr, format, dims, 1));
    return Bytes(file.Ptr(), file.Ptr() + file.Count());
}

// Uncompressed pixels of four bytes with alpha. Different seeds give files with different
// contents.
Bytes Tga(u32 w, u32 h, u32 seed = 1) {
    return ImageFile(u"tga", GR_FORMAT_ARGB8888, w, h, MakePicture(w, h, seed, true));
}

TEST(GrTextureFormats, CandidatesFollowTheTableAndEndInNoFormat) {
    using F = GR_FORMAT;
    const F argb = GR_FORMAT_ARGB8888, xrgb = GR_FORMAT_XRGB8888, a4 = GR_FORMAT_ARGB4444, a1 = GR_FORMAT_ARGB1555,
            rgb = GR_FORMAT_RGB888, r565 = GR_FORMAT_RGB565, r555 = GR_FORMAT_RGB555, abgr = GR_FORMAT_ABGR8888,
            bgr = GR_FORMAT_BGR888, al88 = GR_FORMAT_AL88;
    // Two fallback tails recur in the table: this one keeps alpha in its first choices, while the
    // next starts with the opaque 16-bit formats.
    const std::vector<F> shared = {a4, argb, abgr};
    const std::vector<F> colors = {r565, r555, a1, a4, rgb, xrgb, argb, bgr, abgr};
    // Takes the head by value, so that a braced list can be passed and extended in place.
    auto with = [](std::vector<F> head, const std::vector<F>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Rows are indexed by the value of GR_FORMAT, so a new format needs its row at the same
    // position as in the enumeration.
    const std::vector<std::vector<F>> expected = {
        {argb, a4, abgr},
        {xrgb, r565, r555, a1, a4, rgb, argb, bgr, abgr},
        {a4, argb, abgr},
        {a1, a4, argb, abgr},
        {rgb, argb, r565, r555, a1, a4, bgr, abgr},
        {r565, r555, a1, a4, rgb, xrgb, argb, bgr, abgr},
        {r555, a1, r565, a4, rgb, xrgb, argb, bgr, abgr},
        with({GR_FORMAT_R32F}, colors),
        with({al88, al88}, shared),
        with({GR_FORMAT_AL44, al88}, shared),
        with({GR_FORMAT_AL8, al88}, shared),
        with({GR_FORMAT_L8, al88}, colors),
        with({GR_FORMAT_A8}, shared),
        with({GR_FORMAT_P8, a1}, shared),
        {GR_FORMAT_VU88, GR_FORMAT_UV88},
        with({GR_FORMAT_DXT1, GR_FORMAT_DXT3, a1}, shared),
        with({GR_FORMAT_DXT2}, shared),
        with({GR_FORMAT_DXT3}, shared),
        with({GR_FORMAT_DXT4}, shared),
        with({GR_FORMAT_DXT5}, shared),
        with({GR_FORMAT_DXTA, GR_FORMAT_DXT5}, shared),
        with({GR_FORMAT_DXTL}, colors),
        {GR_FORMAT_DXTN, r565, r555, a1, a4, rgb, xrgb, argb, abgr},
        with({GR_FORMAT_INTZ}, colors),
        with({abgr}, shared),
        with({bgr}, colors),
        {GR_FORMAT_UV88},
    };
    // Has to be an assertion that ends the test, because the loop below indexes the table with
    // every format.
    ASSERT_EQ(expected.size(), (size_t)GR_FORMATS);
    for (u32 format = 0; format < GR_FORMATS; ++format) {
        SCOPED_TRACE(format);
        std::vector<F> got;
        // The longest row has eleven entries (L8: two of its own and nine colours). The bound of
        // 16 only keeps a list without an end from looping forever.
        for (u32 index = 0; index < 16; ++index) {
            const F candidate = IGrTextureGetFormatCandidate((F)format, index);
            if (candidate == GR_FORMATS)
                break;
            got.push_back(candidate);
        }
        EXPECT_EQ(expected[format], got);
        // Indices well past the end must also answer GR_FORMATS, not just the first one after the
        // last candidate.
        EXPECT_EQ(GR_FORMATS, IGrTextureGetFormatCandidate((F)format, (u32)got.size() + 3));
    }
}

TEST_F(GrTexture, TheFormatQueryEndsWithNoFormatAndNoBits) {
    // Opaque, so the texture is DXT1. Its candidates are DXT1, DXT3, ARGB1555, ARGB4444, ARGB8888
    // and ABGR8888, which makes index 1 DXT3, index 5 the last one and index 6 the end.
    const u32 color = 0xFF336699;
    HGrTexture texture = Keep(GrTextureCreateColor(&color));
    GR_FORMAT format = GR_FORMATS;
    u32 bpp = 0;
    const GrDdiCallbacks* cb = IGrDdiCallbacks();
    ASSERT_EQ(1u, cb->TextureGetFormat(Id(texture), 1, &format, &bpp));
    EXPECT_EQ(GR_FORMAT_DXT3, format);
    EXPECT_EQ(8u, bpp);
    ASSERT_EQ(1u, cb->TextureGetFormat(Id(texture), 5, &format, &bpp));
    EXPECT_EQ(GR_FORMAT_ABGR8888, format);
    EXPECT_EQ(32u, bpp);
    EXPECT_EQ(0u, cb->TextureGetFormat(Id(texture), 6, &format, &bpp));
    // The outputs are overwritten at the end of the list too, so the values of the previous query
    // do not linger.
    EXPECT_EQ(GR_FORMATS, format);
    EXPECT_EQ(0u, bpp);
    EXPECT_EQ(DDI_TEXTURE_2D, cb->TextureGetType(Id(texture)));
    EXPECT_EQ(1u, cb->TextureExists(Id(texture)));
    EXPECT_EQ(0u, cb->TextureExists(Id(texture) + 100));
}

// Files that cannot become a texture: the message once, with the name, and
// the transparent placeholder (3 levels, 1 when single level).
TEST_F(GrTexture, BadFilesLogOnceAndShowThePlaceholder) {
    // A DDS header that claims an image past the image library's limits.
    Bytes huge = ImageFile(u"dds", GR_FORMAT_DXT1, 8, 8, MakePicture(8, 8, 2, false));
    // 1048576 texels a side, written over the height and width fields of the DDS header at bytes
    // 12 and 16. The rest of the file stays a valid 8 x 8 image.
    const u32 side = 1u << 20;
    std::memcpy(&huge[12], &side, 4);
    std::memcpy(&huge[16], &side, 4);
    struct Case {
        const char* what;
        Bytes file;  // empty: none
        u32 flags;
        // Holds the path as well: the test cuts it out from between the quotes, so the file name
        // and the expected message cannot drift apart.
        std::u16string message;
    } cases[] = {
        {"missing", {}, 0, u"Texture '/tex/missing.tga' file not found"},
        {"missing, one level", {}, GR_TEXTURE_SINGLE_LEVEL, u"Texture '/tex/missing.tga' file not found"},
        {"3 x 8", Tga(3, 8), 0, u"Texture '/tex/3x8.tga' dimensions too small"},
        {"6 x 8", Tga(6, 8), 0, u"Texture '/tex/6x8.tga' dimensions not a power of two"},
        {"no image", Bytes(100, 0x55), 0, u"Texture '/tex/noise.tga' format unrecognized"},
        {"beyond the image library", huge, 0, u"Texture '/tex/huge.dds' format unrecognized"},
        {"more levels than a blit converts",
         ImageFile(u"dds", GR_FORMAT_DXT1, 4096, 4, MakePicture(4096, 4, 3, false)), 0,
         u"Texture '/tex/wide.dds' dimensions too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text between the first and the last quote, for example /tex/3x8.tga.
        const std::u16string path = c.message.substr(c.message.find(u'\'') + 1,
                                                     c.message.rfind(u'\'') - c.message.find(u'\'') - 1);
        if (!c.file.empty())
            FakeStandalonePut(path, std::string(c.file.begin(), c.file.end()));
        // Has to exist before the texture is created, because the message may come from the
        // creating call itself.
        const LogLines log;
        HGrTexture texture = Keep(GrTextureCreateFromFile(path.c_str(), c.flags));
        // Thirty frames cover several polling periods of ten, so a message repeated by each new
        // attempt would be counted.
        Pump(30);
        EXPECT_EQ(1u, log.Count(c.message));
        // The first count is for the exact message, this one for any texture message. Together
        // they rule out a second complaint in other words.
        EXPECT_EQ(1u, log.Count(u"Texture '"));
        const Info info = InfoOf(texture);
        EXPECT_EQ(4u, info.width);
        EXPECT_EQ(4u, info.height);
        EXPECT_EQ((c.flags & GR_TEXTURE_SINGLE_LEVEL) ? 1u : 3u, info.levels);
        EXPECT_EQ(GR_FORMAT_DXT1, info.format);
        EXPECT_TRUE(Transparent(Pixels(texture)));
        // A failed load is final and the placeholder counts as ready, unlike an archive file that
        // is still to be downloaded.
        EXPECT_TRUE(IGrTextureIsReady(IGrTextureResolve(texture, "texturePtr")));
    }
}

TEST_F(GrTexture, ArchiveFilesNotYetDownloadedWaitQuietlyAndLoadWhenTheyArrive) {
    // Captures by the common start of all texture messages. The count must still be zero at the
    // end of the test.
    LogCapture log(u"Texture '");
    const std::u16string name = IdName(0x77);
    HGrTexture texture = Keep(GrTextureCreateFromFile(name.c_str(), 0));
    // Marks the placeholder as copied by the device, so that the arrival of the real picture has
    // something to throw away.
    Realise(texture);
    Pump(25);
    EXPECT_FALSE(IGrTextureIsReady(IGrTextureResolve(texture, "texturePtr")));
    Info info = InfoOf(texture);
    EXPECT_EQ(4u, info.width);
    // While waiting there is one level, though no single-level flag was given. A file that failed
    // for good shows three.
    EXPECT_EQ(1u, info.levels);
    EXPECT_EQ(GR_FORMAT_DXT1, info.format);
    EXPECT_TRUE(Transparent(Pixels(texture)));
    // Clears the log, so that the comparison after the arrival sees only what the arrival caused.
    Commands();

    const Argb picture = MakePicture(8, 4, 5, true);
    PutArchive(0x77, ImageFile(u"tga", GR_FORMAT_ARGB8888, 8, 4, picture));
    // Polled every ten frames: the arrival shows at the next poll at the latest.
    Pump(9);
    // The 25 frames before need not end on a poll, but any ten frames in a row contain one, and
    // these are the nine above plus one.
    IGrTexturePump();
    EXPECT_TRUE(IGrTextureIsReady(IGrTextureResolve(texture, "texturePtr")));
    // Size and format have changed, so the device's copy is dropped as a whole instead of being
    // updated by rectangle.
    EXPECT_EQ("DESTROY_ID 10 " + std::to_string(Id(texture)) + "\n", Commands());
    info = InfoOf(texture);
    EXPECT_EQ(8u, info.width);
    EXPECT_EQ(4u, info.height);
    // The file holds one level. The chain is built down to 1 x 1: 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
    EXPECT_EQ(4u, info.levels);
    EXPECT_EQ(GR_FORMAT_ARGB8888, info.format);
    EXPECT_EQ(picture, Pixels(texture));
    EXPECT_EQ(0u, log.Count());
}

// A copy forced out of a source still reading its file, whose handle was
// closed at once: finishing the load runs the copy, which lets go of the
// source while the forcing still walks it.
TEST_F(GrTexture, ACopyForcedFromAClosedSourceStillLoadingTakesItsPixels) {
    const Argb picture = MakePicture(8, 4, 9, true);
    // Keeps the fake archive's reads unfinished, so the source is still loading when the copy is
    // requested.
    FakeArchiveSetReading(true);
    // Not passed to Keep, because this test closes the handle itself before the copy has run.
    HGrTexture source = GrTextureCreateFromFile(
        PutArchive(0x79, ImageFile(u"tga", GR_FORMAT_ARGB8888, 8, 4, picture)).c_str(), 0);
    const u32 dims[2] = {8, 4};
    HGrTexture copy = Keep(GrTextureCreateEmpty(GR_FORMAT_ARGB8888, dims, 0, GR_TEXTURE_SINGLE_LEVEL));
    const i32 origin[2] = {0, 0};
    GrTextureCopy(copy, origin, source, 0);
    HandleClose(source);
    // Forces the pending copy. No frame is pumped in this test, so the source's load has to be
    // finished from within this call.
    IGrTextureUpdate(IGrTextureResolve(copy, "texturePtr"));
    FakeArchiveSetReading(false);
    EXPECT_TRUE(IGrTextureIsReady(IGrTextureResolve(copy, "texturePtr")));
    EXPECT_EQ(picture, Pixels(copy));
}

// The levels a file lacks are filtered from the ones it has, except in
// formats without a filter, which keep the levels they came with.
TEST_F(GrTexture, FilesOfOneLevelGetTheirChainWhereTheFormatAllows) {
    // An 8 x 8 DXT5 file gains the levels 4, 2 and 1 and ends with four. DXTN has no filter and
    // stays at one.
    struct Case {
        GR_FORMAT format;
        u32 levels;
    } cases[] = {{GR_FORMAT_DXT5, 4}, {GR_FORMAT_DXTN, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const Bytes file = ImageFile(u"dds", c.format, 8, 8, MakePicture(8, 8, 7, false));
        // The format is added to the id so that the two cases use different files. One name would
        // let the second request share the texture of the first.
        HGrTexture texture = Keep(GrTextureCreateFromFile(PutArchive(0x600 + c.format, file).c_str(), 0));
        const Info info = InfoOf(texture);
        EXPECT_EQ(c.format, info.format);
        EXPECT_EQ(c.levels, info.levels);
    }
    Image face;
    FromArgb(&face, GR_FORMAT_DXTN, {8, 8}, MakePicture(8, 8, 8, false));
    // All six faces may point to the same bits, since the creating call is not given ownership of
    // them.
    u8** faces[6] = {face.bits, face.bits, face.bits, face.bits, face.bits, face.bits};
    const u32 dims[2] = {8, 8};
    u32 dimsOut[2], levels, flags;
    HGrTextureCube cube = Keep(GrTextureCubeCreate(faces, GR_FORMAT_DXTN, dims, 1, 0));
    IGrDdiCallbacks()->TextureGetInfo(Id(cube), dimsOut, &levels, &flags);
    EXPECT_EQ(1u, levels);
}

TEST_F(GrTexture, ArchiveFilesShowTheirIdInMessages) {
    const std::u16string name = PutArchive(0xC8, Bytes(64, 0x33));
    // The id is shown as six hexadecimal digits and not as the encoded archive name. The capture
    // starts before the creating call, which logs at once for a file that is already there.
    LogCapture log(u"Texture '0x0000c8' format unrecognized");
    Keep(GrTextureCreateFromFile(name.c_str(), 0));
    EXPECT_EQ(1u, log.Count());
}

TEST_F(GrTexture, FilesAreSharedByNameWithoutCaseAndByMipChoice) {
    const Bytes file = Tga(8, 8);
    FakeStandalonePut(u"/tex/Stone.tga", std::string(file.begin(), file.end()));
    HGrTexture a = Keep(GrTextureCreateFromFile(u"/tex/Stone.tga", 0));
    HGrTexture b = Keep(GrTextureCreateFromFile(u"/TEX/stone.TGA", 0));
    // The choice of levels is part of what is shared by: one level and a full chain need different
    // data, so this request gets its own id.
    HGrTexture single = Keep(GrTextureCreateFromFile(u"/tex/Stone.tga", GR_TEXTURE_SINGLE_LEVEL));
    HGrTexture modify = Keep(GrTextureCreateFromFile(u"/tex/Stone.tga", GR_TEXTURE_ENABLE_MODIFICATION));
    CIGrTexture* pa = IGrTextureResolve(a, "a");
    EXPECT_EQ(pa, IGrTextureResolve(b, "b")) << "read-only requests share one texture object";
    EXPECT_NE(Id(a), Id(single));
    EXPECT_EQ(1u, InfoOf(single).levels);
    EXPECT_EQ(4u, InfoOf(a).levels);
    EXPECT_NE(pa, IGrTextureResolve(modify, "modify")) << "a modifying request gets its own object";
    EXPECT_EQ(Id(a), Id(modify)) << "on the same data";
    EXPECT_TRUE(pa->m_data->GetFlags() & GR_TEXTURE_BLIT_SOURCE);
}

TEST_F(GrTexture, MissingFilesAreTriedAgainByTheNextRequest) {
    HGrTexture first = Keep(GrTextureCreateFromFile(u"/tex/late.tga", 0));
    const Bytes file = Tga(16, 16);
    FakeStandalonePut(u"/tex/late.tga", std::string(file.begin(), file.end()));
    HGrTexture second = Keep(GrTextureCreateFromFile(u"/tex/late.tga", 0));
    // A failed load is not handed out again for the same name. The second request reads the file
    // that has appeared since and gets data of its own.
    EXPECT_NE(Id(first), Id(second));
    EXPECT_EQ(16u, InfoOf(second).width);
    // The earlier texture keeps its placeholder. A later success does not reach back to it.
    EXPECT_EQ(4u, InfoOf(first).width);
}

TEST_F(GrTexture, DuplicatesShareTheObjectUnlessModifiable) {
    const u32 color = 0xFF00FF00;
    HGrTexture plain = Keep(GrTextureCreateColor(&color));
    HGrTexture copy = Keep(GrTextureDuplicate(plain));
    EXPECT_EQ(IGrTextureResolve(plain, "p"), IGrTextureResolve(copy, "c"));
    const u32 dims[2] = {8, 8};
    // Textures created empty are meant to be written, so a duplicate becomes a second object that
    // for now points to the same data.
    HGrTexture empty = Keep(GrTextureCreateEmpty(GR_FORMAT_ARGB8888, dims, 0, 0));
    HGrTexture other = Keep(GrTextureDuplicate(empty));
    CIGrTexture* po = IGrTextureResolve(other, "o");
    EXPECT_NE(IGrTextureResolve(empty, "e"), po);
    EXPECT_EQ(Id(empty), Id(other));
    // The counter moves when a texture's id changes, so it shows whether MakeUnique really made a
    // copy.
    const u32 generation = IGrTextureGetIdGeneration();
    IGrTextureMakeUnique(po);
    EXPECT_NE(Id(empty), Id(other)) << "the write through a shared handle copies the data";
    EXPECT_EQ(generation + 1, IGrTextureGetIdGeneration());
    // After the first call this object is the sole user of its data, so the id stays and the
    // counter does not move.
    IGrTextureMakeUnique(po);
    EXPECT_EQ(generation + 1, IGrTextureGetIdGeneration()) << "a sole owner writes in place";
}

TEST_F(GrTexture, ColourTexturesAreOneBlockOnThreeLevels) {
    // The alpha of the colour picks the format: 0 and 255 fit DXT1, values between need DXT5. With
    // alpha 0 the colour is lost, so transparent red decodes to plain zero.
    struct Case {
        u32 color;
        GR_FORMAT format;
        u32 expected;  // the decoded pixel
    } cases[] = {
        {0x00FF0000, GR_FORMAT_DXT1, 0x00000000},  // the transparent black block
        {0xFFFFFFFF, GR_FORMAT_DXT1, 0xFFFFFFFF},
        {0x80FFFFFF, GR_FORMAT_DXT5, 0x80FFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        HGrTexture texture = Keep(GrTextureCreateColor(&c.color));
        const Info info = InfoOf(texture);
        EXPECT_EQ(c.format, info.format);
        EXPECT_EQ(3u, info.levels);
        // The levels are 4 x 4, 2 x 2 and 1 x 1. The shift gives their 16, 4 and 1 pixels, all
        // decoded from the same kind of block.
        for (u32 level = 0; level < 3; ++level)
            EXPECT_EQ(Argb(std::max(16u >> (2 * level), 1u), c.expected), Pixels(texture, level));
        HGrTextureCube cube = Keep(GrTextureCubeCreateColor(&c.color, 0));
        Argb face(16, 1);
        // Reads the last face. The pitch is in bytes: four pixels of four bytes make 16.
        IGrDdiCallbacks()->TextureCubeBlt(Id(cube), 5, face.data(), GR_FORMAT_ARGB8888, 16, 0);
        EXPECT_EQ(Argb(16, c.expected), face);
    }
}

TEST_F(GrTexture, RectanglesOfAFrameGoOutAsTheirUnionUnlessTheWholeTextureChanged) {
    const u32 dims[2] = {64, 64};
    HGrTexture texture = Keep(GrTextureCreateEmpty(GR_FORMAT_ARGB8888, dims, 0, 0));
    // Rectangles and changes are recorded on the data, not on the handle, and only 2D data takes
    // them, hence the cast.
    auto* data = static_cast<CIGrTexture2dData*>(IGrTextureResolve(texture, "t")->m_data);
    const std::string id = std::to_string(Id(texture));
    Realise(texture);
    EXPECT_EQ("", Commands()) << "not realised when it was made";
    u32 info[4];
    // Plays the part of a back end reading the texture before rectangles are expected to go out.
    // The same call comes before the last rectangle below.
    IGrDdiCallbacks()->TextureGetInfo(Id(texture), info, &info[2], &info[3]);
    // The union of 0 0 8 4 and 40 48 64 64 is 0 0 64 64. One record goes out for both, though it
    // also covers texels that did not change.
    IGrTextureAddDirtyRect(data, 0, 0, 8, 4);
    IGrTextureAddDirtyRect(data, 40, 48, 64, 64);
    EXPECT_EQ("UPDATE_TEXTURE " + id + " 0 0 64 64\n", Commands());
    // The flush used up the rectangles, so a second one has nothing to send.
    EXPECT_EQ("", Commands());

    // A change of the whole texture takes precedence over the rectangle added after it: one
    // DESTROY_ID goes out and no UPDATE_TEXTURE.
    IGrTextureMarkChanged(data);
    IGrTextureAddDirtyRect(data, 4, 4, 8, 8);
    EXPECT_EQ("DESTROY_ID 10 " + id + "\n", Commands()) << "the whole texture is read again anyway";
    // The device has to hold a copy again, otherwise the next rectangle would have nothing to
    // update.
    Realise(texture);
    IGrDdiCallbacks()->TextureGetInfo(Id(texture), info, &info[2], &info[3]);
    IGrTextureAddDirtyRect(data, 4, 4, 8, 8);
    EXPECT_EQ("UPDATE_TEXTURE " + id + " 4 4 8 8\n", Commands());
}

TEST_F(GrTexture, CursorTexturesOfAnotherSizeNeverBecomeReady) {
    const Argb picture = MakePicture(16, 16, 4, true);
    Image image;
    FromArgb(&image, GR_FORMAT_ARGB8888, {16, 16}, picture);
    LogCapture log(u"Cursor dimensions must be 32x32");
    const u32 dims[2] = {16, 16};
    // Creation still returns a handle. The wrong size shows only in the message and in a texture
    // that never reports ready.
    HGrTexture texture = Keep(GrTextureCreate(image.bits, GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_CURSOR));
    EXPECT_EQ(1u, log.Count());
    EXPECT_FALSE(IGrTextureIsReady(IGrTextureResolve(texture, "t")));
    HGrTexture empty = Keep(GrTextureCreateEmpty(GR_FORMAT_ARGB8888, dims, 0, GR_TEXTURE_CURSOR));
    // The capture adds up over the test, so the second message brings the count to two.
    EXPECT_EQ(2u, log.Count());
    EXPECT_FALSE(IGrTextureIsReady(IGrTextureResolve(empty, "t")));
}

TEST_F(GrTexture, BitsTakenByTheDeviceAreReadAgainFromTheFile) {
    const Argb picture = MakePicture(8, 8, 6, false);
    const Bytes file = ImageFile(u"dds", GR_FORMAT_DXT5, 8, 8, picture);
    FakeStandalonePut(u"/tex/moss.dds", std::string(file.begin(), file.end()));
    HGrTexture texture = Keep(GrTextureCreateFromFile(u"/tex/moss.dds", DDI_TEXTURE_TRANSFER_DEVICE));
    const u32 id = Id(texture);
    EXPECT_EQ(GR_FORMAT_DXT5, InfoOf(texture).format);
    // The reference is what was decoded at the first load, not the picture, because DXT5 does not
    // keep the pixels exactly.
    const Argb loaded = Pixels(texture);
    Realise(texture);
    // The back end says it has its own copy, so the texture lets its bits go. With a file behind
    // it they can be had again.
    IGrDdiCallbacks()->TextureReleaseBits(id);
    GR_FORMAT format;
    u32 bpp;
    IGrDdiCallbacks()->TextureGetFormat(id, 0, &format, &bpp);
    EXPECT_EQ(GR_FORMAT_DXT1, format) << "answers as a texture without bits until the file is read again";
    // Empties the log before the file is read again, so that the comparison below sees only the
    // effect of that.
    Commands();
    // Ten frames are enough for the file to be noticed and decoded again. The device then has to
    // drop its copy and fetch the new bits.
    Pump(10);
    EXPECT_EQ("DESTROY_ID 10 " + std::to_string(id) + "\n", Commands());
    IGrDdiCallbacks()->TextureGetFormat(id, 0, &format, &bpp);
    EXPECT_EQ(GR_FORMAT_DXT5, format);
    EXPECT_EQ(loaded, Pixels(texture));

    // A reader of the bits ends the hand-over.
    IGrDdiCallbacks()->TextureReleaseBits(id);
    // Asks for the same file while the bits are released. It shares the data under the same id
    // and, as it needs to read the bits, turns the hand-over off for all users of that data.
    HGrTexture reader = Keep(GrTextureCreateFromFile(u"/tex/moss.dds", GR_TEXTURE_BLIT_SOURCE));
    EXPECT_EQ(id, Id(reader));
    EXPECT_FALSE(IGrTextureResolve(reader, "r")->m_data->GetFlags() & DDI_TEXTURE_TRANSFER_DEVICE);
    Pump(10);
    EXPECT_EQ(loaded, Pixels(texture));
}

TEST_F(GrTexture, SampledAlphaComesFromTheLastLevelPastTheEnd) {
    Argb picture(16 * 16, 0x20FFFFFF);
    Image image;
    FromArgb(&image, GR_FORMAT_DXT5, {16, 16}, picture);
    // Level 0 is filled already, so levels 1 to 4 are derived from it. Five levels take 16 x 16
    // down to 1 x 1.
    ImgMipGenerate(image.bits, GR_FORMAT_DXT5, &image.dims, nullptr, 1, 5);
    // Mark the last level apart.
    ImgDxtEncodeAlphaBlock(image.bits[4], 0xC0);
    const u32 dims[2] = {16, 16};
    HGrTexture texture = Keep(GrTextureCreate(image.bits, GR_FORMAT_DXT5, dims, 5, 0));
    const float uv[2] = {0.5f, 0.5f};
    // The alpha has gone through DXT5 encoding, so a difference of one is accepted. The cast
    // avoids an unsigned difference.
    EXPECT_NEAR(0x20, (int)GrTextureSampleAlpha(texture, uv, 0), 1);
    EXPECT_EQ(0xC0u, GrTextureSampleAlpha(texture, uv, 4));
    // Level 9 does not exist and is answered from level 4, the only one with 0xC0, which shows
    // that the last level is used and not the first.
    EXPECT_EQ(0xC0u, GrTextureSampleAlpha(texture, uv, 9));
    const u32 opaque = 0xFF000000;
    // An opaque colour is stored as DXT1, for which the answer is full alpha.
    EXPECT_EQ(255u, GrTextureSampleAlpha(Keep(GrTextureCreateColor(&opaque)), uv, 0)) << "not DXT5";
}

TEST_F(GrTexture, RectangleCopiesOfGoneTexturesAreIgnored) {
    const u32 dims[2] = {8, 8};
    HGrTexture texture = GrTextureCreateRenderTarget(dims, 1);
    // Read before the handle is closed, because the back end may still hold the id of a texture
    // that is gone.
    const u32 id = Id(texture);
    HandleClose(texture);
    // Neither filled nor compared: the test passes when the call for the unknown id returns
    // without stopping the process.
    u8 dest[8 * 8 * 4];
    void* levels[1] = {dest};
    const u32 pos[2] = {0, 0}, rect[4] = {0, 0, 8, 8}, pitch = 32;
    IGrDdiCallbacks()->TextureBltRect(id, levels, GR_FORMAT_ARGB8888, pos, dims, &pitch, rect, 1);
}

TEST_F(GrTexture, RenderTargetsKeepNoBitsAndResizeThroughTheDevices) {
    const u32 dims[2] = {64, 32};
    HGrTexture target = Keep(GrTextureCreateRenderTargetEx(dims, GR_FORMAT_R32F, 1));
    Info info = InfoOf(target);
    EXPECT_EQ(64u, info.width);
    EXPECT_EQ(1u, info.levels);
    // Compares the whole flag word, so a flag that is added or lost by this way of creating a
    // target is noticed.
    EXPECT_EQ(0x10330u, info.flags);
    EXPECT_EQ(GR_FORMAT_R32F, info.format);
    Realise(target);
    const u32 bigger[2] = {128, 128};
    // Size and format change together while the texture keeps its id. The device only learns that
    // its copy is void and asks for the new description.
    GrTextureResizeRenderTarget(target, bigger, GR_FORMAT_ARGB8888);
    EXPECT_EQ("DESTROY_ID 10 " + std::to_string(Id(target)) + "\n", Commands());
    info = InfoOf(target);
    EXPECT_EQ(128u, info.height);
    EXPECT_EQ(GR_FORMAT_ARGB8888, info.format);
    EXPECT_EQ(0x10130u, InfoOf(Keep(GrTextureCreateRenderTarget(dims, 0))).flags);
}

TEST_F(GrTexture, CubeFilesAreSharedAndBadOnesShowTransparentFaces) {
    LogCapture log(u"Cube texture '/tex/flat.dds' format unrecognized");
    // A valid DDS file of a single picture. It has no six faces, so it is refused as a cube though
    // it would load as a 2D texture.
    const Bytes flat = ImageFile(u"dds", GR_FORMAT_DXT1, 8, 8, MakePicture(8, 8, 1, false));
    FakeStandalonePut(u"/tex/flat.dds", std::string(flat.begin(), flat.end()));
    HGrTextureCube cube = Keep(GrTextureCubeCreateFromFile(u"/tex/flat.dds", 0));
    HGrTextureCube again = Keep(GrTextureCubeCreateFromFile(u"/TEX/FLAT.dds", 0));
    // The second request differs in case only and shares the object even though the load failed,
    // so the message appears once for both.
    EXPECT_EQ(IGrTextureResolve(cube, "c"), IGrTextureResolve(again, "a"));
    EXPECT_EQ(1u, log.Count());
    const u32 id = Id(cube);
    const GrDdiCallbacks* cb = IGrDdiCallbacks();
    EXPECT_EQ(DDI_TEXTURE_CUBE, cb->TextureGetType(id));
    u32 dims[2], levels, flags;
    cb->TextureGetInfo(id, dims, &levels, &flags);
    EXPECT_EQ(4u, dims[0]);
    EXPECT_EQ(3u, levels);
    // The placeholder has to be there for all six faces, since a back end reads them one by one.
    for (u32 face = 0; face < 6; ++face) {
        Argb px(16, 1);
        cb->TextureCubeBlt(id, face, px.data(), GR_FORMAT_ARGB8888, 16, 0);
        EXPECT_TRUE(Transparent(px)) << face;
    }
}

TEST_F(GrTexture, CubeLevelsWithoutPixelsDeliverTheTransparentBlock) {
    Image face;
    FromArgb(&face, GR_FORMAT_ARGB8888, {8, 8}, Argb(64, 0xFF102030));
    // One level is passed to the creating call, so only the first pointer describes a source
    // level. Level 1 is built from it.
    u8* levels[2] = {face.bits[0], face.bits[0]};
    u8** faces[6] = {levels, levels, levels, levels, levels, levels};
    const u32 dims[2] = {8, 8};
    HGrTextureCube cube = Keep(GrTextureCubeCreate(faces, GR_FORMAT_ARGB8888, dims, 1, 0));
    auto* data = IGrTextureResolve(cube, "c")->m_data;
    ((u8***)data->m_bits)[2][1] = nullptr;
    Argb px(16, 1);
    // Reads face 2, whose level 1 was just taken away. That level is 4 x 4, hence 16 pixels and a
    // pitch of 16 bytes.
    IGrDdiCallbacks()->TextureCubeBlt(Id(cube), 2, px.data(), GR_FORMAT_ARGB8888, 16, 1);
    EXPECT_TRUE(Transparent(px));
    // Face 3 still has its level. Halving a picture of one colour gives the same colour, so the
    // expected value is exact.
    IGrDdiCallbacks()->TextureCubeBlt(Id(cube), 3, px.data(), GR_FORMAT_ARGB8888, 16, 1);
    EXPECT_EQ(Argb(16, 0xFF102030), px) << "the level built from the one above";
}

// TGA, BMP and DDS files of another program load to the pixels that program
// reads from them (DXT within the rounding of its decoder).
TEST_F(GrTexture, ImageMagickFilesLoadToItsPixels) {
    REQUIRE_TOOL(kConvert);
    struct Case {
        const char* name;
        bool alpha;
        std::vector<std::string> options;
        // The largest difference allowed. Zero demands the exact pixels, and the DXT files get
        // three.
        u32 tolerance;
    } cases[] = {
        {"plain.tga", false, {}, 0},
        {"alpha.tga", true, {"-compress", "RLE"}, 0},
        {"plain.bmp", false, {"-define", "bmp:format=bmp3"}, 0},
        {"palette.bmp", false, {"-type", "Palette", "-define", "bmp:format=bmp3"}, 0},
        {"dxt1.dds", false, {"-define", "dds:compression=dxt1", "-define", "dds:mipmaps=0"}, 3},
        {"dxt5.dds", true, {"-define", "dds:compression=dxt5", "-define", "dds:mipmaps=3"}, 3},
        {"plain.dds", true, {"-define", "dds:compression=none"}, 0},
    };
    const u32 w = 32, h = 16;
    u32 fileId = 0x300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The picture goes to the tool as a PAM file. The second path ends in the case's name,
        // whose extension is that of the file to be loaded.
        const std::string in = TempPath(std::string("grtexture-") + c.name + ".pam");
        const std::string out = TempPath(std::string("grtexture-") + c.name);
        Argb picture = MakePicture(w, h, 17, c.alpha);
        if (std::string(c.name).find("palette") != std::string::npos) {
            // Keeps the top two bits of red, green and blue, which leaves at most 4 * 4 * 4 = 64
            // colours. They fit a palette of 256, so this case can demand exact pixels.
            for (u32& v : picture)
                v &= 0xFFC0C0C0;
        }
        ASSERT_TRUE(ToolWrite(picture, w, h, c.alpha, in, c.options, out));
        u32 tw = 0, th = 0;
        Argb tool;
        // The tool's own reading of the file is the reference. Comparing with the source picture
        // would also count what DXT compression loses.
        ASSERT_TRUE(ToolDecode(out, &tw, &th, &tool));
        const Bytes bytes = ReadFile(out);
        // The id is raised before it is used, so every case has a file of its own and none is
        // served from a texture shared by name.
        HGrTexture texture = Keep(GrTextureCreateFromFile(PutArchive(++fileId, bytes).c_str(), 0));
        const Info info = InfoOf(texture);
        EXPECT_EQ(w, info.width);
        EXPECT_EQ(h, info.height);
        EXPECT_LE(MaxDiff(tool, Pixels(texture), c.alpha), c.tolerance);
    }
}

TEST_F(GrTexture, FilesOfTheFrameAreDecodedUpToTheByteBudget) {
    // Four archive files of 32 KiB each that arrive after their textures
    // were made: two are decoded per frame (the second reaches 64 KiB), the
    // others at the next frame.
    std::vector<HGrTexture> textures;
    // The files are missing at this point, so all four textures start out waiting and are due at
    // the same poll.
    for (u32 i = 0; i < 4; ++i)
        textures.push_back(Keep(GrTextureCreateFromFile(IdName(0x500 + i).c_str(), 0)));
    for (u32 i = 0; i < 4; ++i)
        PutArchive(0x500 + i, Tga(128, 64, i + 1));
    auto ready = [&] {
        u32 count = 0;
        for (HGrTexture t : textures)
            count += IGrTextureIsReady(IGrTextureResolve(t, "t"));
        return count;
    };
    Pump(9);
    EXPECT_EQ(0u, ready()) << "polled ten frames after the creating call";
    // The tenth frame polls the archive and finds all four files. The first leaves the budget
    // open, the second reaches it, and the other two are put off.
    Pump(1);
    EXPECT_EQ(2u, ready());
    // The files left over are decoded in the very next frame and do not wait another ten for a
    // poll.
    Pump(1);
    EXPECT_EQ(4u, ready());
}

using GrTextureDeathTest = GrTexture;

// Runs under a suite name ending in DeathTest, which gtest schedules ahead of the other suites.
// Each death happens in a child process, so the handles kept here are still closed by TearDown.
TEST_F(GrTextureDeathTest, MisuseStopsWithTheFailedCondition) {
    Image image;
    FromArgb(&image, GR_FORMAT_ARGB8888, {8, 8}, Argb(64, 0xFF000000));
    // One side of 2 is below the smallest size, and 12 is large enough but not a power of two.
    // Both end at the same check.
    const u32 dims[2] = {8, 8}, small[2] = {2, 8}, odd[2] = {8, 12};
    // The patterns are regular expressions searched for in the child's error output, so a part of
    // the failed condition is enough. Where one contains brackets, they are escaped.
    EXPECT_DEATH(GrTextureCreate(nullptr, GR_FORMAT_ARGB8888, dims, 1, 0), "bits");
    EXPECT_DEATH(GrTextureCreate(image.bits, GR_FORMATS, dims, 1, 0), "format < GR_FORMATS");
    // P8 pixels are indices into a palette, and this call has no argument to pass one.
    EXPECT_DEATH(GrTextureCreate(image.bits, GR_FORMAT_P8, dims, 1, 0), "IMG_FMT_PALETTED");
    EXPECT_DEATH(GrTextureCreate(image.bits, GR_FORMAT_ARGB8888, small, 1, 0), "CheckDimsError");
    EXPECT_DEATH(GrTextureCreate(image.bits, GR_FORMAT_ARGB8888, odd, 1, 0), "CheckDimsError");
    EXPECT_DEATH(GrTextureCreateEmpty(GR_FORMAT_ARGB8888, dims, 2, 0), "GR_TEXTURE_FORCE_MIP_LEVELS");
    EXPECT_DEATH(GrTextureCreateFromFile(u"/tex/a.tga", GR_TEXTURE_TRANSFER_OWNERSHIP), "TRANSFER_OWNERSHIP");
    u8** faces[6] = {image.bits, image.bits, image.bits, image.bits, image.bits, image.bits};
    EXPECT_DEATH(GrTextureCubeCreate(faces, GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_ENABLE_MODIFICATION),
                 "!\\(flags & GR_TEXTURE_ENABLE_MODIFICATION\\)");
    EXPECT_DEATH(GrTextureCubeCreateFromFile(u"/tex/a.dds", GR_TEXTURE_CURSOR), "!\\(flags & GR_TEXTURE_CURSOR\\)");
    // A valid cube handle, used to show that the calls for 2D textures check the kind of texture
    // and not just the handle.
    HGrTextureCube cube = Keep(GrTextureCubeCreate(faces, GR_FORMAT_ARGB8888, dims, 1, 0));
    const float uv[2] = {0, 0};
    EXPECT_DEATH(GrTextureSampleAlpha(cube, uv, 0), "DDI_TEXTURE_2D");
    EXPECT_DEATH(GrTextureResizeRenderTarget(cube, dims, GR_FORMAT_ARGB8888), "DDI_TEXTURE_2D");
    u32 px[64];
    EXPECT_DEATH(IGrDdiCallbacks()->TextureBlt(Id(cube), px, GR_FORMAT_ARGB8888, 32, 0), "DDI_TEXTURE_2D");
    HGrTexture flat = Keep(GrTextureCreate(image.bits, GR_FORMAT_ARGB8888, dims, 1, 0));
    // An 8 x 8 texture has the levels 0 to 3, so 4 is the first one out of range.
    EXPECT_DEATH(IGrDdiCallbacks()->TextureBlt(Id(flat), px, GR_FORMAT_ARGB8888, 32, 4), "level < m_levels");
    EXPECT_DEATH(GrTextureResizeRenderTarget(flat, dims, GR_FORMAT_ARGB8888), "DDI_TEXTURE_RENDER_TARGET");
    // Bits can be released only by a texture created for the hand-over. This one was made from
    // memory without that flag.
    EXPECT_DEATH(IGrDdiCallbacks()->TextureReleaseBits(Id(flat)), "DDI_TEXTURE_TRANSFER_DEVICE");
}

}  // namespace
