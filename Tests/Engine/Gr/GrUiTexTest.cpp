// User-interface picture textures: the two streams of an archive file with the
// models' impostor unpacker scripted, and the picture chunk of chunk files on
// the scripted disk, well-formed and broken, with the models' placeholder for
// images that cannot be shown. OV_WRITE_CORPUS=1 writes the chunk files as the
// fuzz target's seeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Base/Services/SvcRiff.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestArchive.h"
#include "Engine/Gr/GrTestLog.h"
#include "Engine/Gr/Img/ImgFileTestUtil.h"
#include "Engine/Gr/Private/GrTexture.h"
#include "Fakes/FakeArchive.h"
#include "Fakes/FakeGrDdi.h"
#include "Fakes/FakeModel.h"
#include "TestContext.h"
#include "TestPaths.h"

namespace {

using namespace imgtest;

// ChunkFile writes this id in front of the picture chunk. The chunk-missing case stores the same
// data under 4002 instead, and the loader must then find nothing.
constexpr u32 PICTURE_CHUNK = 4003;

// An image file of the library's writer holding one ARGB 8888 level.
Bytes ImageFile(const char16_t* type, u32 w, u32 h, const Argb& px) {
    // The encoder takes an array of level pointers, so the single level still goes in through an
    // array of one.
    const u8* level[1] = {reinterpret_cast<const u8*>(px.data())};
    const u32 dims[2] = {w, h};
    TGrowArray<u8> file;
    // A function that returns a value cannot use ASSERT_NE, so a failed encode is only recorded
    // and the caller gets whatever bytes there are.
    EXPECT_NE(0u, GrImageEncode(&file, type, level, nullptr, GR_FORMAT_ARGB8888, dims, 1));
    return Bytes(file.Ptr(), file.Ptr() + file.Count());
}

// Low byte first whatever the host's byte order: 4003 is 0x0FA3 and goes out as A3 0F 00 00.
void PutLe32(Bytes* out, u32 value) {
    for (u32 i = 0; i < 4; ++i)
        out->push_back((u8)(value >> (8 * i)));
}

// The picture chunk: its four header words, padding up to the image, the image.
Bytes PictureChunk(u32 first, u32 third, u32 offset, u32 padding, const Bytes& image) {
    // The offset counts from the start of the chunk, so a well-formed chunk has offset = 16 +
    // padding, as in 28 with 12 bytes of padding. Nothing here checks that, which lets the broken
    // cases pass offsets that lie.
    Bytes chunk;
    PutLe32(&chunk, first);
    // The second word is junk in the well-formed chunks too, and they must still load, so the
    // loader may not judge a chunk by it.
    PutLe32(&chunk, 0xDEADBEEF);
    PutLe32(&chunk, third);
    PutLe32(&chunk, offset);
    // Filler that is not zero: a loader that took the image from byte 16 whatever the offset says
    // would meet these bytes instead of the image.
    chunk.insert(chunk.end(), padding, 0xA5);
    chunk.insert(chunk.end(), image.begin(), image.end());
    return chunk;
}

struct Chunk {
    u32 id;
    Bytes data;
    // With 1 here the size field is one more than the bytes stored, so a last chunk runs past the
    // end of the file.
    u32 claimedExtra = 0;  // the header claims this many bytes more than follow
};

// The signature takes four bytes and the type one, so the first chunk header starts at byte 5.
// Chunks follow each other without alignment: after a first chunk of 9 bytes the second header
// starts at 5 + 8 + 9 = 22 and its data at 30. Only the low byte of type is kept.
Bytes ChunkFile(u32 type, const std::vector<Chunk>& chunks) {
    Bytes file;
    PutLe32(&file, RIFF_SIGNATURE);
    file.push_back((u8)type);
    for (const Chunk& c : chunks) {
        PutLe32(&file, c.id);
        PutLe32(&file, (u32)c.data.size() + c.claimedExtra);
        file.insert(file.end(), c.data.begin(), c.data.end());
    }
    return file;
}

// Resets the fakes around each test and doubles as a leak check: a test must close each texture it
// receives, or TearDown fails on the texture count.
class GrUiTex : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDdiReset();
        FakeCalls().clear();
        FakeModelGet() = {};
        archive.Open();
        prop.Start(PROP_FLAG_INTERACTIVE);
    }
    void TearDown() override {
        // Closes a placeholder a test left scripted. This comes before the model fake is cleared,
        // because the handle would otherwise be lost and the count below could not reach zero.
        if (FakeModelGet().placeholder)
            HandleClose(FakeModelGet().placeholder);
        FakeModelGet() = {};
        EXPECT_EQ(0u, IGrTextureCount());
        prop.Stop();
        archive.Close();
        FakeGrDdiReset();
    }
    ExeFileArchive* Container() const { return archive.Container(); }
    // The loader is given the name with stream 0. The tests name streams 1 and 12 only to open
    // those textures directly for comparison.
    static std::u16string IdName(u32 fileId, u32 stream = 0) {
        wchar name[FILE_ID_PATH_CHARS];
        FileIdStreamToPath(fileId, stream, name);
        return name;
    }
    void PutStream(u32 fileId, u32 stream, const Bytes& data) {
        // Built from a range of iterators, so zero bytes inside an image do not end the string.
        FakeArchivePut(Container(), fileId, stream, std::string(data.begin(), data.end()));
    }
    // The placeholder the models hand out next: a texture of its own.
    static HGrTexture ScriptPlaceholder() {
        const u32 color = 0xFFFF00FF;
        return FakeModelGet().placeholder = GrTextureCreateColorEx(&color, GR_TEXTURE_ENABLE_MODIFICATION);
    }
    static u32 Id(HGrTexture texture) { return IGrTextureGetId(IGrTextureResolve(texture, "texturePtr")); }
    static Argb Pixels(HGrTexture texture, u32* w, u32* h) {
        // Reads the texture the way a back end does, by id through the callbacks, so the test sees
        // what would be drawn.
        const GrDdiCallbacks* cb = IGrDdiCallbacks();
        u32 dims[2], levels, flags;
        cb->TextureGetInfo(Id(texture), dims, &levels, &flags);
        *w = dims[0];
        *h = dims[1];
        // Prefilled with a marker value so that a blit that writes nothing does not pass for a
        // picture. The pitch below is in bytes: 8 pixels make 32.
        Argb px((size_t)dims[0] * dims[1], 0x12345678);
        cb->TextureBlt(Id(texture), px.data(), GR_FORMAT_ARGB8888, dims[0] * 4, 0);
        return px;
    }

    TestContext prop;
    GrTestArchive archive;
};

// Stand-ins for outputs that must be overwritten; never dereferenced.
HGrTexture Stale() {
    // One static record, so each call gives the same non-null address, and an output never written
    // can be told from both null and a real texture.
    static HandleRec s_rec;
    return &s_rec;
}

// When stream 1 is missing the unpacker is asked once, and its answer decides about stream 12 too:
// if it fails, an existing stream 12 is not loaded; if it claims success, stream 12 is loaded even
// though stream 1 is still absent.
TEST_F(GrUiTex, ArchiveStreamsNeedStreamOneOrTheImpostor) {
    const Bytes colourFile = ImageFile(u"tga", 8, 8, MakePicture(8, 8, 1, false));
    const Bytes secondFile = ImageFile(u"tga", 4, 4, MakePicture(4, 4, 2, true));
    // NOT_ASKED expects no call at all, FAILS returns 0, UNPACKS stores stream 1 and returns 1,
    // CLAIMS_ONLY returns 1 and stores nothing.
    enum Impostor { NOT_ASKED, FAILS, UNPACKS, CLAIMS_ONLY };
    struct Case {
        const char* what;
        bool hasColour, hasSecond;
        Impostor impostor;
        bool wantColour, wantSecond;
    } cases[] = {
        {"both streams", true, true, NOT_ASKED, true, true},
        {"stream 1 only", true, false, NOT_ASKED, true, false},
        {"stream 12 without stream 1 or impostor", false, true, FAILS, false, false},
        {"nothing at all", false, false, FAILS, false, false},
        {"impostor unpacks stream 1", false, true, UNPACKS, true, true},
        {"impostor claims success but writes nothing", false, true, CLAIMS_ONLY, false, true},
    };
    u32 nextId = 0x1234;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new id for each case, from 0x1235 on, because the streams of earlier cases stay in the
        // archive and would count as present.
        const u32 FILE_ID = ++nextId;
        FakeCalls().clear();
        if (c.hasColour)
            PutStream(FILE_ID, 1, colourFile);
        if (c.hasSecond)
            PutStream(FILE_ID, 12, secondFile);
        // Captures the case by reference, so it is good for this pass only. The next pass replaces
        // it and TearDown clears it.
        FakeModelGet().unpackUiImpostor = [&](u32 fileId) -> u32 {
            EXPECT_EQ(FILE_ID, fileId);
            if (c.impostor == UNPACKS)
                PutStream(fileId, 1, colourFile);
            return c.impostor == UNPACKS || c.impostor == CLAIMS_ONLY;
        };
        HGrTexture colour = Stale(), second = Stale();
        LoadUiTextureFiles(IdName(FILE_ID).c_str(), &colour, 0, &second, GR_TEXTURE_SINGLE_LEVEL);
        // The id appears in decimal: the third case, 0x1237, expects "IMdlDecompUnpackUiImpostor
        // 4663".
        const std::vector<std::string> calls =
            c.impostor == NOT_ASKED ? std::vector<std::string>{}
                                    : std::vector<std::string>{"IMdlDecompUnpackUiImpostor " + std::to_string(FILE_ID)};
        EXPECT_EQ(calls, FakeCalls());
        // The file textures are shared by name: the same data as the streams' own.
        for (auto [texture, want, stream, flags] : {std::tuple{colour, c.wantColour, 1u, 0u},
                                                    std::tuple{second, c.wantSecond, 12u, (u32)GR_TEXTURE_SINGLE_LEVEL}}) {
            SCOPED_TRACE(stream);
            if (!want) {
                EXPECT_EQ(nullptr, texture);
                continue;
            }
            ASSERT_NE(nullptr, texture);
            ASSERT_NE(Stale(), texture);
            // Opened with the flags the loader was given for that stream. Equal ids show that the
            // output came from this very stream, not from the other one.
            HGrTexture byName = GrTextureCreateFromFile(IdName(FILE_ID, stream).c_str(), flags);
            EXPECT_EQ(Id(byName), Id(texture));
            HandleClose(byName);
            HandleClose(texture);
        }
    }
}

TEST_F(GrUiTex, ArchiveOutputsMayBeLeftOut) {
    constexpr u32 FILE_ID = 0x2345;
    PutStream(FILE_ID, 1, ImageFile(u"tga", 4, 4, MakePicture(4, 4, 3, false)));
    PutStream(FILE_ID, 12, ImageFile(u"tga", 4, 4, MakePicture(4, 4, 4, false)));
    // Both outputs left out: the call only has to return, and the texture count in TearDown shows
    // that it kept nothing open.
    LoadUiTextureFiles(IdName(FILE_ID).c_str(), nullptr, 0, nullptr, 0);
    HGrTexture second = Stale();
    LoadUiTextureFiles(IdName(FILE_ID).c_str(), nullptr, 0, &second, 0);
    ASSERT_NE(nullptr, second);
    HandleClose(second);
    // Stream 1 exists, so asking for the second texture alone is no reason to call the unpacker.
    EXPECT_TRUE(FakeCalls().empty());
}

// The models' impostor unpacker writes the image records of chunks 4003 and
// 4010 as they stand into streams 1 and 12: each shows the image inside,
// wherever its header puts it.
TEST_F(GrUiTex, ArchiveStreamsHoldingImageRecordsShowTheirImages) {
    // The two pictures differ in size and content, so swapped streams would show. Over the two
    // cases each stream holds a tga once and a dds once.
    const Argb colourPx = MakePicture(8, 4, 7, true), secondPx = MakePicture(4, 4, 8, false);
    const struct {
        const char* what;
        Bytes colour, second;
    } cases[] = {
        {"images right after the header", PictureChunk(1, 1, 16, 0, ImageFile(u"tga", 8, 4, colourPx)),
         PictureChunk(1, 1, 16, 0, ImageFile(u"dds", 4, 4, secondPx))},
        {"images after padding", PictureChunk(1, 1, 28, 12, ImageFile(u"dds", 8, 4, colourPx)),
         PictureChunk(1, 1, 20, 4, ImageFile(u"tga", 4, 4, secondPx))},
    };
    u32 fileId = 0x3456;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++fileId;
        PutStream(fileId, 1, c.colour);
        PutStream(fileId, 12, c.second);
        HGrTexture colour = Stale(), second = Stale();
        LoadUiTextureFiles(IdName(fileId).c_str(), &colour, 0, &second, GR_TEXTURE_SINGLE_LEVEL);
        ASSERT_NE(nullptr, colour);
        ASSERT_NE(nullptr, second);
        for (auto [texture, want, w, h] :
             {std::tuple{colour, &colourPx, 8u, 4u}, std::tuple{second, &secondPx, 4u, 4u}}) {
            u32 gotW = 0, gotH = 0;
            EXPECT_EQ(*want, Pixels(texture, &gotW, &gotH));
            EXPECT_EQ(w, gotW);
            EXPECT_EQ(h, gotH);
            HandleClose(texture);
        }
    }
}

// NONE is a null texture and one log line, IMAGE the picture and no log line, PLACEHOLDER the
// models' texture and one log line.
enum Result { NONE, IMAGE, PLACEHOLDER };

struct DiskCase {
    // Widened character by character into the path, so keep it ASCII, and unique, as the seeds
    // share one folder.
    const char* name;  // also the seed's file name
    Bytes file;
    Result result;
    Argb picture = {};  // what an IMAGE result shows
    u32 w = 0, h = 0;
};

std::vector<DiskCase> DiskCases() {
    const Argb px = MakePicture(8, 4, 5, true);
    const Bytes tga = ImageFile(u"tga", 8, 4, px);
    const Bytes dds = ImageFile(u"dds", 8, 4, px);
    // The size of a whole chunk without padding. An offset equal to it is still in range but
    // leaves an empty image, which gives the placeholder; one more is outside the chunk and gives
    // nothing.
    const u32 size16 = (u32)tga.size() + 16;
    // Puts a chunk with another id first, so the loader has to step over it to reach the picture.
    auto file = [](u32 type, Bytes chunk) { return ChunkFile(type, {{7, Bytes(9, 1)}, {PICTURE_CHUNK, chunk}}); };
    // A fault in the file or the chunk header gives NONE; a sound header with an image that cannot
    // be shown gives PLACEHOLDER. The offset 0xFFFFFFF0 is there because adding 16 to it wraps to
    // 0 in 32 bits, so a range check that adds first would let it through. The cut header has 15
    // of its 16 bytes.
    return {
        {"offset-16", file(2, PictureChunk(1, 1, 16, 0, tga)), IMAGE, px, 8, 4},
        {"type-5-padded", file(5, PictureChunk(1, 1, 24, 8, dds)), IMAGE, px, 8, 4},
        {"bad-first-word", file(2, PictureChunk(2, 1, 16, 0, tga)), NONE},
        {"bad-third-word", file(2, PictureChunk(1, 0, 16, 0, tga)), NONE},
        {"offset-15", file(2, PictureChunk(1, 1, 15, 0, tga)), NONE},
        {"offset-past-chunk", file(2, PictureChunk(1, 1, size16 + 1, 0, tga)), NONE},
        {"offset-wraps", file(2, PictureChunk(1, 1, 0xFFFFFFF0u, 0, tga)), NONE},
        {"offset-at-end", file(2, PictureChunk(1, 1, size16, 0, tga)), PLACEHOLDER},
        {"header-cut", file(2, Bytes{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 16, 0, 0}), NONE},
        {"chunk-missing", ChunkFile(2, {{4002, PictureChunk(1, 1, 16, 0, tga)}}), NONE},
        {"chunk-runs-past-end", ChunkFile(2, {{PICTURE_CHUNK, PictureChunk(1, 1, 16, 0, tga), 1}}), NONE},
        {"type-1", file(1, PictureChunk(1, 1, 16, 0, tga)), NONE},
        {"type-3", file(3, PictureChunk(1, 1, 16, 0, tga)), NONE},
        {"no-chunk-file", tga, NONE},
        {"empty", {}, NONE},
        {"image-unrecognized", file(2, PictureChunk(1, 1, 16, 0, Bytes(64, 0x55))), PLACEHOLDER},
        {"image-cut", file(2, PictureChunk(1, 1, 16, 0, Bytes(tga.begin(), tga.begin() + 30))), PLACEHOLDER},
        {"image-not-power-of-two", file(2, PictureChunk(1, 1, 16, 0, ImageFile(u"tga", 6, 4, MakePicture(6, 4, 6, false)))),
         PLACEHOLDER},
    };
}

TEST_F(GrUiTex, PictureChunkOnDisk) {
    for (const DiskCase& c : DiskCases()) {
        SCOPED_TRACE(c.name);
        const std::u16string path = u"/ui/" + std::u16string(c.name, c.name + std::strlen(c.name)) + u".mdl";
        FakeStandalonePut(path, std::string(c.file.begin(), c.file.end()));
        FakeCalls().clear();
        // Scripted for every case, also those that must not use it, so that a wrong fallback shows
        // up in the recorded calls.
        HGrTexture placeholder = ScriptPlaceholder();
        const LogLines log;
        HGrTexture colour = Stale(), second = Stale();
        LoadUiTextureFiles(path.c_str(), &colour, 0, &second, 0);
        EXPECT_EQ(nullptr, second);  // never from a chunk file
        EXPECT_EQ(c.result == NONE ? 0u : 1u, (u32)(colour != nullptr));
        // Anything but a shown image must be reported exactly once, with the quoted path.
        EXPECT_EQ(c.result == IMAGE ? 0u : 1u, log.Count(u"'" + path + u"'"));
        const std::vector<std::string> calls = c.result == PLACEHOLDER
                                                   ? std::vector<std::string>{"MdlTexCreateWhiteTexture 64"}
                                                   : std::vector<std::string>{};
        EXPECT_EQ(calls, FakeCalls());
        if (c.result == PLACEHOLDER) {
            EXPECT_EQ(placeholder, colour);
        }
        if (c.result == IMAGE) {
            u32 w = 0, h = 0;
            EXPECT_EQ(c.picture, Pixels(colour, &w, &h));
            EXPECT_EQ(c.w, w);
            EXPECT_EQ(c.h, h);
        }
        if (colour)
            HandleClose(colour);
        // After a placeholder result this is the same handle as colour, closed once for each
        // holder. The exchange empties the fake, so TearDown does not close it again.
        if (FakeModelGet().placeholder)
            HandleClose(std::exchange(FakeModelGet().placeholder, nullptr));
        // Only the first character is looked at. The seeds are written even when a check above
        // failed, since those checks do not stop the test.
        if (const char* write = std::getenv("OV_WRITE_CORPUS"); write && *write == '1') {
            EXPECT_TRUE(WriteFile(OvTestSourcePath(OV_CORPUS_DIR) + "/" + c.name, c.file));
        }
    }
}

TEST_F(GrUiTex, DiskPathWithoutColourOutputOpensNothing) {
    const LogLines log;
    HGrTexture second = Stale();
    LoadUiTextureFiles(u"/ui/absent.mdl", nullptr, 0, &second, 0);
    EXPECT_EQ(nullptr, second);
    // With no colour output wanted the missing file is not even reported. The second call wants
    // one, and gets null and one line.
    EXPECT_EQ(0u, log.Count(u"UI texture"));
    HGrTexture colour = Stale();
    LoadUiTextureFiles(u"/ui/absent.mdl", &colour, 0, nullptr, 0);
    EXPECT_EQ(nullptr, colour);
    EXPECT_EQ(1u, log.Count(u"UI texture '/ui/absent.mdl' file not found"));
}

}  // namespace
