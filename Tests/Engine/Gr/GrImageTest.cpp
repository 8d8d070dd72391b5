// The front end's image calls: files written by extension and read back by
// probing, paletted images made true colour, header-only queries, bad and
// missing files, files of ImageMagick, and the conversions' preconditions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrTestArchive.h"
#include "Engine/Gr/Img/ImgFileTestUtil.h"
#include "Fakes/FakeArchive.h"

namespace {

using namespace imgtest;

// Image memory from GrImageAlloc, freed with the test.
struct GrImage {
    // Points to a table with one pointer per level, not to the pixels. Level() reads it that way,
    // and the same pointer is what gets freed.
    void* bits = nullptr;
    void* palette = nullptr;
    // GR_FORMATS is one past the last real format and stands for "none", the value a failed load
    // leaves behind.
    GR_FORMAT format = GR_FORMATS;
    u32 dims[2] = {0, 0};
    // 0 asks for the full chain down to 1x1. The field keeps the 0 in that case and is not
    // replaced by the real count.
    u32 levels = 0;
    GrImage() = default;
    GrImage(GR_FORMAT f, u32 w, u32 h, u32 l = 0) : format(f), dims{w, h}, levels(l) {
        bits = GrImageAlloc(f, dims, l, &palette);
    }
    // A copy would hold the same bits, and both destructors would free them.
    GrImage(const GrImage&) = delete;
    GrImage& operator=(const GrImage&) = delete;
    // Also runs with bits still null, after a load that failed or was never made. The palette gets
    // no call of its own.
    ~GrImage() { GrImageFree(bits); }
    u8* Level(u32 level) const { return ((u8**)bits)[level]; }
    // Level 0 (or another) as ARGB pixels.
    Argb Pixels(u32 level = 0) const {
        // Each level halves both sides but never below 1: a 4096x1 image is 2x1 at level 11 and
        // 1x1 at level 12.
        const u32 w = std::max(dims[0] >> level, 1u), h = std::max(dims[1] >> level, 1u);
        Argb px(w * h);
        // ImgBlt takes tables of levels. The wanted level is passed as the only one in a table of
        // its own, with its own size, so a single call serves any level.
        u8* dest[2] = {(u8*)px.data(), nullptr};
        const u8* source[2] = {Level(level), nullptr};
        ImgBlt(dest, nullptr, GR_FORMAT_ARGB8888, nullptr, source, (const u32*)palette, format, nullptr, {w, h}, 1,
               0, nullptr);
        return px;
    }
};

// Writes level 0 only. Tests that look at lower levels have to fill those themselves or have them
// built.
void FillArgb(GrImage* image, const Argb& px) {
    const u8* source[2] = {(const u8*)px.data(), nullptr};
    GrImageBlt(image->bits, image->palette, image->format, source, nullptr, GR_FORMAT_ARGB8888, image->dims, 1, 0);
}

// Pixels without alpha carry no colour that a file must keep.
Argb Visible(Argb px) {
    for (u32& v : px) {
        // A pixel such as 0x00112233 becomes 0, while 0x40112233 stays as it is. Both sides of a
        // comparison must go through this.
        if (!(v >> 24))
            v = 0;
    }
    return px;
}

std::string Narrow(const char16_t* text) {
    // Drops the upper byte of each character, which is enough for the plain ASCII names used here.
    return std::string(text, text + std::char_traits<char16_t>::length(text));
}

std::string AsString(const TGrowArray<u8>& data) {
    // Built from pointer and count, so zero bytes inside the file data do not end the string.
    return std::string((const char*)data.Ptr(), data.Count());
}

class GrImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_archive.Open();
    }
    void TearDown() override {
        m_archive.Close();
    }
    // The archive id name of a file put into the archive.
    std::u16string PutFile(u32 fileId, const std::string& data) { return m_archive.Put(fileId, data); }

    GrTestArchive m_archive;
};

TEST_F(GrImageFiles, WrittenByExtensionAndReadBackByProbing) {
    const Argb picture = MakePicture(16, 8, 3, true);
    // The name's extension picks the writer, in either case of letters. The loader goes by the
    // content, so a format may be writable and still not load: .raw and .JPG are encoded here but
    // come back as failures.
    struct Case {
        const char16_t* name;
        GR_FORMAT format;
        u32 encoded;       // nonzero: the type word names a writer of the format
        GR_FORMAT loaded;  // GR_FORMATS: not readable as an image
        const char* magic;  // how the file starts
    } cases[] = {
        {u"/pics/shot.TGA", GR_FORMAT_ARGB8888, 1, GR_FORMAT_ARGB8888, ""},
        {u"/pics/shot.bmp", GR_FORMAT_RGB888, 1, GR_FORMAT_RGB888, "BM"},
        {u"/pics/shot.rle", GR_FORMAT_RGB888, 1, GR_FORMAT_RGB888, "BM"},
        {u"/pics/shot.pcx", GR_FORMAT_RGB888, 1, GR_FORMAT_RGB888, "\x0A"},
        {u"/pics/shot.dcx", GR_FORMAT_RGB888, 1, GR_FORMAT_RGB888, "\xB1\x68\xDE\x3A"},
        {u"/pics/shot.psd", GR_FORMAT_ARGB8888, 1, GR_FORMAT_ARGB8888, "8BPS"},
        {u"/pics/tex.dds", GR_FORMAT_DXT5, 1, GR_FORMAT_DXT5, "DDS "},
        // Without an extension the whole name is the type word.
        {u"/pics/a.b/dds", GR_FORMAT_DXT5, 0, GR_FORMATS, ""},
        {u"/pics/tex.qtex", GR_FORMAT_DXT1, 1, GR_FORMAT_DXT1, "QTEX"},
        {u"/pics/terrain.QTTX", GR_FORMAT_DXT3, 1, GR_FORMAT_DXT3, "QTTX"},
        {u"/pics/level.raw", GR_FORMAT_ARGB8888, 1, GR_FORMATS, ""},
        {u"/pics/shot.JPG", GR_FORMAT_XRGB8888, 1, GR_FORMATS, "\xFF\xD8"},
        {u"/pics/shot.png", GR_FORMAT_ARGB8888, 0, GR_FORMATS, ""},
        {u"/pics/shot.", GR_FORMAT_ARGB8888, 0, GR_FORMATS, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        GrImage image(c.format, 16, 8, 1);
        FillArgb(&image, picture);
        // Read back from the converted image and not taken from the picture, so what DXT or a
        // format without alpha loses is not counted against the file.
        const Argb expected = image.Pixels();

        TGrowArray<u8> data;
        // A stray byte tells two behaviours apart: a successful encode must throw it away, a
        // refused one must leave it as the only content.
        data.Add(0xEE);
        // Both sides are reduced to a yes or no, since only zero or nonzero is compared here.
        EXPECT_EQ(c.encoded != 0, GrImageEncode(&data, c.name, image.bits, nullptr, c.format, image.dims, 1) != 0);
        if (!c.encoded) {
            EXPECT_EQ("\xEE", AsString(data)) << "an unknown type leaves the buffer alone";
            EXPECT_EQ(0u, GrImageSaveFile(c.name, image.bits, nullptr, c.format, image.dims, 1));
            EXPECT_FALSE(FakeStandaloneHas(c.name));
            continue;
        }
        ASSERT_NE(0u, data.Count());
        EXPECT_NE(0xEE, data.Ptr()[0]) << "the buffer starts empty";
        // For an empty magic the length is 0 and the check passes for any content, so those rows
        // say nothing about how the file starts.
        EXPECT_EQ(c.magic, AsString(data).substr(0, std::strlen(c.magic)));
        EXPECT_EQ(1u, GrImageSaveFile(c.name, image.bits, nullptr, c.format, image.dims, 1));
        // Saving must store exactly the bytes that encoding gives in memory, so the two paths
        // cannot drift apart.
        EXPECT_EQ(AsString(data), FakeStandaloneData(c.name));

        GrImage loaded;
        // No palette is asked for, which matters for paletted files only; the formats in this
        // table come back unchanged.
        const u32 result = GrImageLoad(c.name, &loaded.bits, nullptr, &loaded.format, loaded.dims, &loaded.levels);
        if (c.loaded == GR_FORMATS) {
            EXPECT_EQ(0u, result);
            EXPECT_EQ(nullptr, loaded.bits);
            continue;
        }
        ASSERT_EQ(1u, result);
        EXPECT_EQ(c.loaded, loaded.format);
        EXPECT_EQ(16u, loaded.dims[0]);
        EXPECT_EQ(8u, loaded.dims[1]);
        EXPECT_EQ(1u, loaded.levels);
        // Pixels with alpha 0 may come back with another colour, so they are levelled on both
        // sides first.
        EXPECT_EQ(Visible(expected), Visible(loaded.Pixels()));
    }
}

TEST_F(GrImageFiles, PalettedImagesComeBackTrueColourUnlessThePaletteIsAskedFor) {
    struct Case {
        const char16_t* name;
        bool paletteAlpha;
        GR_FORMAT trueColour;
    } cases[] = {
        {u"/pics/opaque.bmp", false, GR_FORMAT_RGB888},
        {u"/pics/opaque.tga", false, GR_FORMAT_RGB888},
        {u"/pics/clear.tga", true, GR_FORMAT_ARGB8888},
        {u"/pics/opaque.pcx", false, GR_FORMAT_RGB888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        GrImage image(GR_FORMAT_P8, 8, 4, 1);
        u32* palette = (u32*)image.palette;
        // Entry 2 is 0xFF02060A: red grows by 1, green by 3 and blue by 5. High entries carry into
        // the next channel, but alpha is set to 0xFF by the OR and cannot change.
        for (u32 i = 0; i < 256; ++i)
            palette[i] = 0xFF000000 | (i * 0x010305);
        // Entry 7 is the one the second pixel uses, so the partly clear colour really appears in
        // the picture and the format has to become ARGB8888.
        if (c.paletteAlpha)
            palette[7] = 0x40112233;
        // The highest index is 31 * 7 = 217, so the cast to a byte cuts nothing off and all 32
        // pixels have different entries.
        for (u32 i = 0; i < 32; ++i)
            image.Level(0)[i] = (u8)(i * 7);
        const Argb expected = image.Pixels();
        ASSERT_EQ(1u, GrImageSaveFile(c.name, image.bits, image.palette, GR_FORMAT_P8, image.dims, 1));

        GrImage trueColour;
        ASSERT_EQ(1u, GrImageLoad(c.name, &trueColour.bits, nullptr, &trueColour.format, trueColour.dims, nullptr));
        EXPECT_EQ(c.trueColour, trueColour.format);
        EXPECT_EQ(expected, trueColour.Pixels());

        // Starts as P8, the format in the file, so a call that left it alone or reported it as
        // stored would fail the check.
        GR_FORMAT format = GR_FORMAT_P8;
        ASSERT_EQ(1u, GrImageLoad(c.name, nullptr, nullptr, &format, nullptr, nullptr));
        EXPECT_EQ(c.trueColour, format) << "the format alone tells the same";

        // Passing a place for the palette is what keeps the image paletted; the same file gave
        // true colour above without it.
        GrImage paletted;
        ASSERT_EQ(1u, GrImageLoad(c.name, &paletted.bits, &paletted.palette, &paletted.format, paletted.dims,
                                  nullptr));
        EXPECT_EQ(GR_FORMAT_P8, paletted.format);
        ASSERT_NE(nullptr, paletted.palette);
        EXPECT_EQ(expected, paletted.Pixels());
    }
}

// More levels than one conversion takes, as a file may hold them.
TEST_F(GrImageFiles, PalettedFileOfThirteenLevelsComesBackTrueColour) {
    // 4096 is 2 to the 12th, so the chain from 4096 down to 1 has 13 levels.
    GrImage image(GR_FORMAT_P8, 4096, 1);
    ASSERT_EQ(13u, GrImageCalcLevelCount(image.dims));
    u32* palette = (u32*)image.palette;
    // Entry i is opaque with i as its red, so a loaded pixel shows which index it came from.
    for (u32 i = 0; i < 256; ++i)
        palette[i] = 0xFF000000 | (i << 16);
    // Level n is filled with index n + 1. The height stays 1 and a pixel is one byte, so 4096 >> n
    // bytes cover it.
    for (u32 level = 0; level < 13; ++level)
        std::memset(image.Level(level), (int)(level + 1), 4096u >> level);
    TGrowArray<u8> dcx;
    // The bare word names the type just as an extension would, and the level count 0 writes the
    // whole chain.
    ASSERT_NE(0u, GrImageEncode(&dcx, u"dcx", image.bits, image.palette, GR_FORMAT_P8, image.dims, 0));
    GrImage loaded;
    ASSERT_EQ(1u, GrImageDecode(dcx.Count(), dcx.Ptr(), &loaded.bits, nullptr, &loaded.format, loaded.dims,
                                &loaded.levels));
    EXPECT_EQ(GR_FORMAT_RGB888, loaded.format);
    EXPECT_EQ(13u, loaded.levels);
    // Levels 11 and 12 hold indices 12 and 13, so their red must be 0x0C and 0x0D. A conversion
    // that stopped early or started over at level 0 would show other values.
    EXPECT_EQ(0xFF0C0000, loaded.Pixels(11)[0]);
    EXPECT_EQ(0xFF0D0000, loaded.Pixels(12)[0]);
}

TEST_F(GrImageFiles, SizeAloneReadsTheHeaderOnly) {
    // 64x32 has seven levels: 64, 32, 16, 8, 4, 2 and 1 wide.
    GrImage image(GR_FORMAT_DXT1, 64, 32);
    TGrowArray<u8> dds;
    ASSERT_NE(0u, GrImageEncode(&dds, u"dds", image.bits, nullptr, GR_FORMAT_DXT1, image.dims, 0));
    // Without its last level the file holds six of the seven.
    u32 dims[2] = {0, 0};
    u32 levels = 0;
    // The 1x1 level still takes a whole DXT1 block of 8 bytes, so this cut removes exactly that
    // level. The count comes from what the data can hold, not from the header alone.
    EXPECT_EQ(1u, GrImageDecode(dds.Count() - 8, dds.Ptr(), nullptr, nullptr, nullptr, dims, &levels));
    EXPECT_EQ(64u, dims[0]);
    EXPECT_EQ(32u, dims[1]);
    EXPECT_EQ(6u, levels);

    // A run-length file cut short is seen only when its pixels are read.
    GrImage flat(GR_FORMAT_ARGB8888, 64, 32, 1);
    // A single colour packs into long runs, which the size check below relies on.
    FillArgb(&flat, Argb(64 * 32, 0xFF102030));
    TGrowArray<u8> tga;
    ASSERT_NE(0u, GrImageEncode(&tga, u"tga", flat.bits, nullptr, GR_FORMAT_ARGB8888, flat.dims, 1));
    // Stored plainly, 2048 pixels would take 8192 bytes, so fewer than 2048 bytes can only be
    // runs.
    ASSERT_LT(tga.Count(), 64u * 32) << "written run-length";
    // Half the file still holds the 18-byte header: a packet covers at most 128 pixels, so at
    // least 16 packets of 5 bytes follow it.
    const u32 cut = tga.Count() / 2;
    GR_FORMAT format = GR_FORMATS;
    EXPECT_EQ(1u, GrImageDecode(cut, tga.Ptr(), nullptr, nullptr, &format, dims, nullptr));
    EXPECT_EQ(GR_FORMAT_ARGB8888, format);
    void* bits = nullptr;
    // The same bytes that answered the format a moment ago must fail here, and bits must stay
    // null.
    EXPECT_EQ(0u, GrImageDecode(cut, tga.Ptr(), &bits, nullptr, &format, dims, nullptr));
    EXPECT_EQ(nullptr, bits);
}

TEST_F(GrImageFiles, BadAndMissingFilesFailWithClearedOutputs) {
    GrImage good(GR_FORMAT_RGB888, 8, 8, 1);
    FillArgb(&good, MakePicture(8, 8, 4, false, 80));  // noise: stored without runs
    TGrowArray<u8> tga;
    ASSERT_NE(0u, GrImageEncode(&tga, u"tga", good.bits, nullptr, GR_FORMAT_RGB888, good.dims, 1));
    TGrowArray<u8> bmp;
    ASSERT_NE(0u, GrImageEncode(&bmp, u"bmp", good.bits, nullptr, GR_FORMAT_RGB888, good.dims, 1));
    std::string hugeBmp = AsString(bmp);
    // A BMP keeps its width as four little-endian bytes from offset 18. The fourth stays 0, so 8
    // turns into 0x7F7F7F, about 8.3 million.
    hugeBmp[18] = hugeBmp[19] = hugeBmp[20] = (char)0x7F;  // width far past the limits
    std::string qttx = AsString(tga);
    // Valid data of one format behind the magic of another: probing picks the terrain reader,
    // which then has to reject the rest.
    std::memcpy(qttx.data(), "QTTX", 4);

    // Missing and empty files fail without a word, while content that cannot be read logs one
    // line. The truncated file has its 18-byte header and four of the eight rows of 24 bytes,
    // which holds only because the noise is stored without runs.
    struct Case {
        const char* what;
        std::string data;
        bool inArchive;  // else not there at all
        u32 logLines;    // "GrImageLoad" lines
    } cases[] = {
        {"missing", "", false, 0},
        {"empty", "", true, 0},
        {"text", "not an image at all", true, 1},
        {"truncated tga", AsString(tga).substr(0, 18 + 3 * 8 * 4), true, 1},
        {"bmp of a forged width", hugeBmp, true, 1},
        {"four bytes", "QTEX", true, 1},
        {"terrain magic on other data", qttx, true, 1},
    };
    u32 fileId = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wchar name[FILE_ID_PATH_CHARS];
        // Every case gets its own number, so the missing file cannot be answered by one that
        // another case stored.
        FileIdToPath(++fileId, name);
        if (c.inArchive)
            PutFile(fileId, c.data);
        // All outputs start with values that a failure must not leave behind; zeros here would
        // hide an output that was never written.
        void* bits = (void*)1;
        GR_FORMAT format = GR_FORMAT_DXT5;
        u32 dims[2] = {9, 9};
        u32 levels = 9;
        LogCapture log(u"GrImageLoad");
        EXPECT_EQ(0u, GrImageLoad(name, &bits, nullptr, &format, dims, &levels));
        EXPECT_EQ(c.logLines, log.Count());
        EXPECT_EQ(nullptr, bits);
        EXPECT_EQ(GR_FORMATS, format);
        EXPECT_EQ(0u, dims[0] | dims[1] | levels);
        TGrowArray<u8> out;
        // The special decoders get the same bytes and have to refuse them too, including a size of
        // 0.
        EXPECT_EQ(0u, GrImageDecodeQtex((u32)c.data.size(), c.data.data(), nullptr, &out));
        EXPECT_EQ(0u, GrImageDecodeCube((u32)c.data.size(), c.data.data(), &bits, &format, dims, &levels));
    }
    // With neither data nor outputs the call has to fail quietly rather than touch a pointer.
    EXPECT_EQ(0u, GrImageDecode(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(GrImageFiles, CubeMapsDecodeOnlyFromCubeFiles) {
    GrImage face(GR_FORMAT_ARGB8888, 4, 4, 1);
    // 4x4 pixels of four bytes make 64 bytes, the size of each face below.
    memset(face.Level(0), 0x11, 64);
    TGrowArray<u8> data;
    ASSERT_NE(0u, GrImageEncode(&data, u"dds", face.bits, nullptr, GR_FORMAT_ARGB8888, face.dims, 1));
    std::string plain = AsString(data);
    void* faces = nullptr;
    GR_FORMAT format;
    u32 dims[2], levels;
    EXPECT_EQ(0u, GrImageDecodeCube((u32)plain.size(), plain.data(), &faces, &format, dims, &levels));

    std::string cube = plain;
    // The five further faces are appended with the bytes 0x21 to 0x25, so each can be recognised
    // by its first byte.
    for (u32 f = 1; f < 6; ++f)
        cube.append(64, (char)(0x20 + f));
    const u32 caps2 = 0x200 | 0xFC00;  // a cube map with all six faces
    // The second caps word is at offset 108 of the DDS header, and the four bytes of "DDS " come
    // before that.
    std::memcpy(&cube[112], &caps2, 4);
    ASSERT_EQ(1u, GrImageDecodeCube((u32)cube.size(), cube.data(), &faces, &format, dims, &levels));
    EXPECT_EQ(GR_FORMAT_ARGB8888, format);
    EXPECT_EQ(4u, dims[0]);
    EXPECT_EQ(1u, levels);
    // The result is indexed by face, then level, then byte. Face 0 is the original image and face
    // 5 the last one appended.
    EXPECT_EQ(0x11, ((u8***)faces)[0][0][0]);
    EXPECT_EQ(0x25, ((u8***)faces)[5][0][0]);
    // One call frees all the faces; they are not freed one by one.
    GrImageFree(faces);
    // One byte short of the sixth face fails the whole cube. The pointer still has its old value
    // at this point, so the null check after it proves that it was cleared.
    EXPECT_EQ(0u, GrImageDecodeCube((u32)cube.size() - 1, cube.data(), &faces, &format, dims, &levels));
    EXPECT_EQ(nullptr, faces);
    // Without a place for the faces the call only answers format and size, and nothing has to be
    // freed.
    EXPECT_EQ(1u, GrImageDecodeCube((u32)cube.size(), cube.data(), nullptr, &format, dims, &levels));
}

TEST_F(GrImageFiles, QtexOfOneLevelGetsItsFullChain) {
    GrImage image(GR_FORMAT_DXT1, 16, 16, 1);
    FillArgb(&image, MakePicture(16, 16, 5, false));
    TGrowArray<u8> file;
    ASSERT_NE(0u, GrImageEncode(&file, u"x.qtex", image.bits, nullptr, GR_FORMAT_DXT1, image.dims, 1));
    TGrowArray<u8> out;
    // The output is a complete image file again and not bare pixels, so GrImageDecode can read its
    // level count.
    ASSERT_EQ(1u, GrImageDecodeQtex(file.Count(), file.Ptr(), nullptr, &out));
    u32 levels = 0;
    ASSERT_EQ(1u, GrImageDecode(out.Count(), out.Ptr(), nullptr, nullptr, nullptr, nullptr, &levels));
    // 16, 8, 4, 2 and 1: the four missing levels were added to the one stored.
    EXPECT_EQ(5u, levels);
}

// TGA and BMP files of another program: the pixels loaded through the
// archive equal ImageMagick's own reading of the same file.
TEST_F(GrImageFiles, ImageMagickFilesLoadToItsPixels) {
    REQUIRE_TOOL(kConvert);
    struct Case {
        const char* name;
        bool alpha;
        std::vector<std::string> options;
    } cases[] = {
        {"plain.tga", false, {}},
        {"alpha.tga", true, {}},
        {"rle.tga", true, {"-compress", "RLE"}},
        {"palette.tga", false, {"-type", "Palette"}},
        {"plain.bmp", false, {"-define", "bmp:format=bmp3"}},
        {"palette.bmp", false, {"-type", "Palette", "-define", "bmp:format=bmp3"}},
        {"rle.bmp", false, {"-type", "Palette", "-compress", "RLE", "-define", "bmp:format=bmp3"}},
    };
    const u32 w = 37, h = 19;  // odd sizes: row padding and run breaks
    u32 fileId = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = TempPath(std::string("grimage-") + c.name + ".pam");
        const std::string out = TempPath(std::string("grimage-") + c.name);
        // Few colours, so that the paletted files keep every pixel.
        Argb picture = MakePicture(w, h, 9, c.alpha, 0);
        // Keeps the top two bits of each colour, so at most 64 colours remain and a palette of 256
        // loses none. 0xFF7F90F0 becomes 0xFF4080C0.
        for (u32& v : picture)
            v &= 0xFFC0C0C0;
        ASSERT_TRUE(ToolWrite(picture, w, h, c.alpha, in, c.options, out));
        u32 tw = 0, th = 0;
        Argb tool;
        // The tool's reading of its own file is the reference, not the picture, so whatever it
        // changed while writing does not count as an error of the loader.
        ASSERT_TRUE(ToolDecode(out, &tw, &th, &tool));
        ASSERT_EQ(w, tw);
        ASSERT_EQ(h, th);
        const Bytes bytes = ReadFile(out);

        GrImage loaded;
        // The archive gets a number and the bytes but no extension, so the loader has to recognise
        // the format from the content.
        const std::u16string name = PutFile(++fileId, std::string(bytes.begin(), bytes.end()));
        ASSERT_EQ(1u, GrImageLoad(name.c_str(), &loaded.bits, nullptr, &loaded.format, loaded.dims, &loaded.levels));
        EXPECT_EQ(w, loaded.dims[0]);
        EXPECT_EQ(h, loaded.dims[1]);
        EXPECT_EQ(0u, MaxDiff(tool, loaded.Pixels(), c.alpha));
    }
}

TEST(GrImage, FlipsMirrorEveryLevel) {
    // The corners are numbered 0 and 1 on top and 2 and 3 below, which is also what the pixels
    // hold. Flipping in x brings 1 to the top left, in y 2, and both together 3.
    struct Case {
        u32 flags;
        u32 topLeft;  // which of the four corners lands top left
    } cases[] = {{0, 0}, {GR_IMAGE_FLIP_X, 1}, {GR_IMAGE_FLIP_Y, 2}, {GR_IMAGE_FLIP_X | GR_IMAGE_FLIP_Y, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        GrImage image(GR_FORMAT_ARGB8888, 2, 2);
        u32* px = (u32*)image.Level(0);
        for (u32 i = 0; i < 4; ++i)
            px[i] = i;
        *(u32*)image.Level(1) = 77;
        // The level count 0 takes in the 1x1 level too, where a flip has nothing to move and must
        // keep the 77.
        GrImageFlip(image.bits, GR_FORMAT_ARGB8888, image.dims, 0, c.flags);
        EXPECT_EQ(c.topLeft, px[0]);
        // The opposite corner always holds the opposite number: after a flip in x the top left is
        // 1 and the bottom right 2.
        EXPECT_EQ(3 - c.topLeft, px[3]);
        EXPECT_EQ(77u, *(u32*)image.Level(1));
    }
}

TEST(GrImage, BuildMipsScalesEachNewLevelFromTheOneAbove) {
    const u32 left = 0xFF0000FF, right = 0xFF00FF00;
    for (GR_FORMAT format : {GR_FORMAT_ARGB8888, GR_FORMAT_RGB565}) {
        SCOPED_TRACE(format);
        GrImage image(format, 64, 64);
        // Left half one colour, right half another: the levels keep the
        // halves apart where the filter does not reach across, and the
        // last one mixes them.
        Argb picture(64 * 64);
        for (u32 i = 0; i < picture.size(); ++i)
            picture[i] = (i % 64) < 32 ? left : right;
        FillArgb(&image, picture);
        const u32 bytesPerPixel = format == GR_FORMAT_ARGB8888 ? 4 : 2;
        // Filled with junk first, so a level that was never built cannot pass by chance.
        for (u32 level = 1; level < 7; ++level)
            std::memset(image.Level(level), 0xA5, (64u >> level) * (64u >> level) * bytesPerPixel);
        // One level is given, and levels 1 to 6 have to be made from it.
        GrImageBuildMips(image.bits, nullptr, format, image.dims, 1, 0, 0.5f);
        for (u32 level = 1; level <= 3; ++level) {
            SCOPED_TRACE(level);
            const Argb px = image.Pixels(level);
            const u32 side = 64 >> level;
            // The samples lie in the middle of each half of the first row. At level 3 the side is
            // 8, so they are columns 2 and 6, two pixels away from the border between the colours.
            EXPECT_EQ(left, px[side / 4]);
            EXPECT_EQ(right, px[3 * side / 4]);
        }
        // Level 6 is a single pixel that covers both halves. An even mix has about 0x80 of blue
        // and of green, so 0x40 leaves room for the filter and for RGB565 rounding.
        const u32 last = image.Pixels(6)[0];
        EXPECT_GT(last & 0xFF, 0x40u);
        EXPECT_GT((last >> 8) & 0xFF, 0x40u);
    }
}

TEST(GrImage, ScaleConvertsThroughArgb) {
    GrImage source(GR_FORMAT_RGB888, 4, 4, 1);
    // One flat colour stays the same under any filter, so only the conversion between the formats
    // can show up as a difference.
    FillArgb(&source, Argb(16, 0xFF336699));
    GrImage dest(GR_FORMAT_RGB565, 8, 2, 1);
    GrImageScale(dest.Level(0), nullptr, GR_FORMAT_RGB565, dest.dims, source.Level(0), nullptr, GR_FORMAT_RGB888,
                 source.dims, 0.5f);
    GrImage expected(GR_FORMAT_RGB565, 8, 2, 1);
    // The expected image goes through the same reduction to RGB565, so both sides are rounded
    // alike. 4x4 and 8x2 both have 16 pixels.
    FillArgb(&expected, Argb(16, 0xFF336699));
    EXPECT_EQ(expected.Pixels(), dest.Pixels());
}

TEST(GrImage, RectangleIntoDxtAtBlockPositions) {
    GrImage source(GR_FORMAT_ARGB8888, 8, 8);
    FillArgb(&source, Argb(64, 0xFFFF0000));
    GrImage dest(GR_FORMAT_DXT1, 16, 16);
    FillArgb(&dest, Argb(256, 0xFF0000FF));
    const u32 rect[4] = {0, 0, 4, 4};
    // DXT stores blocks of 4x4 pixels, so the position must be a multiple of 4 both ways. {4, 8}
    // is the second block across and the third down.
    const u32 pos[2] = {4, 8};
    GrImageBltRect(dest.bits, nullptr, GR_FORMAT_DXT1, pos, dest.dims, source.bits, nullptr, GR_FORMAT_ARGB8888, rect,
                   source.dims, 1, 0);
    const Argb px = dest.Pixels();
    // The first and the last pixel of the block, columns 4 to 7 and rows 8 to 11, must be red. The
    // next pixel to the right and the one above the block must still be blue.
    EXPECT_EQ(0xFFFF0000, px[8 * 16 + 4]);
    EXPECT_EQ(0xFFFF0000, px[11 * 16 + 7]);
    EXPECT_EQ(0xFF0000FF, px[8 * 16 + 8]);
    EXPECT_EQ(0xFF0000FF, px[7 * 16 + 4]);
}

TEST(GrImageDeathTest, ContractViolationsStop) {
    GrImage argb(GR_FORMAT_ARGB8888, 8, 8);
    GrImage dxt(GR_FORMAT_DXT1, 16, 16);
    GrImage p8(GR_FORMAT_P8, 8, 8);
    const u32 rect[4] = {0, 0, 4, 4};
    // (2 | 16) & 3 is 2 and not 0, so x is not on a block border.
    const u32 odd[2] = {2, 0};
    EXPECT_DEATH(GrImageBltRect(dxt.bits, nullptr, GR_FORMAT_DXT1, odd, dxt.dims, argb.bits, nullptr,
                                GR_FORMAT_ARGB8888, rect, argb.dims, 1, 0),
                 "!\\(\\(destPos.x \\| destDims.x\\) & \\(destBlock.x - 1\\)\\)");
    // 12 is not a power of two, which a source size has to be even if the rectangle itself would
    // fit.
    const u32 notPow2[2] = {12, 8};
    const u32 origin[2] = {0, 0};
    EXPECT_DEATH(GrImageBltRect(argb.bits, nullptr, GR_FORMAT_ARGB8888, origin, argb.dims, argb.bits, nullptr,
                                GR_FORMAT_ARGB8888, rect, notPow2, 1, 0),
                 "MathIsPow2\\(sourceDims.x\\)");
    // The image owns a palette, but the call passes null, and indices cannot be made without one.
    EXPECT_DEATH(GrImageBlt(p8.bits, nullptr, GR_FORMAT_P8, argb.bits, nullptr, GR_FORMAT_ARGB8888, argb.dims, 1, 0),
                 "destPalette \\|\\| !\\(ImgFmtClassify\\(destFormat\\) & IMG_FMT_PALETTED\\)");
    void* palette = nullptr;
    // A palette only has meaning together with the pixels that index it, so asking for it alone
    // stops before the four bytes are looked at.
    EXPECT_DEATH(GrImageDecode(4, "abcd", nullptr, &palette, nullptr, nullptr, nullptr), "bits \\|\\| !palette");
    // With no level given there is nothing to scale the others from.
    EXPECT_DEATH(GrImageBuildMips(argb.bits, nullptr, GR_FORMAT_ARGB8888, argb.dims, 0, 0, 0.5f), "levelsProvided");
    EXPECT_DEATH(GrImageFlip(argb.bits, GR_FORMATS, argb.dims, 1, 0), "format < GR_FORMATS");
    TGrowArray<u8> data;
    // The same rule as for the conversion above, on the writing side: paletted pixels need their
    // palette in the file.
    EXPECT_DEATH(GrImageEncode(&data, u"x.tga", p8.bits, nullptr, GR_FORMAT_P8, p8.dims, 1),
                 "palette \\|\\| !\\(ImgFmtClassify\\(format\\) & IMG_FMT_PALETTED\\)");
}

}  // namespace
