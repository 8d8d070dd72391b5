// Material data: the QMAT readers over written and broken blobs, material
// files on the scripted file layer (found by name, loaded in steps, their
// failures logged), and binary materials as the back ends see them.
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Engine/Gr/GrTestArchive.h"
#include "Engine/Gr/GrTestLog.h"
#include "Engine/Gr/Private/GrMatData.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Fakes/FakeArchive.h"
#include "TestContext.h"
#include "Tools/MatWrite/MatWrite.h"

// Stage records compare and print field by field (found by argument lookup).
bool operator==(const DdiStageDef& a, const DdiStageDef& b) {
    // Compares the raw bytes, so a field added to the record is compared without a change here.
    return !std::memcmp(&a, &b, sizeof a);
}
// GoogleTest calls this to print a record when a comparison fails. A new field has to be added
// here by hand to show up.
void PrintTo(const DdiStageDef& r, std::ostream* os) {
    *os << "{" << r.argBits << ", " << r.colorOp << ", " << r.alphaOp << ", " << r.texFlags << ", " << r.texLayer
        << ", " << r.texArray << ", " << r.texTransform << ", " << r.program << ", " << r.secondProgram << "}";
}

namespace {

// Built from iterators, so zero bytes inside a blob are kept. The fake file functions take their
// contents as strings.
std::string Str(const std::vector<u8>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The chunk is switched on separately from the list, so an empty list can still write a layer
// chunk.
MatWriteDesc WithLayers(std::vector<MatWriteLayer> layers) {
    MatWriteDesc desc;
    desc.layers = std::move(layers);
    desc.layerChunk = true;
    return desc;
}

// --- the readers ---

TEST(GrMatChunk, SortCodesNameSortOrders) {
    // The index is the stored code and the entry its sort order: code 4 gives 7. Code 12 is the
    // first past the table, and from there on the answer is 2.
    const u32 orders[] = {1, 2, 3, 4, 7, 5, 6, 10, 11, 15, 16, 9};
    for (u32 code = 0; code < 12; ++code)
        EXPECT_EQ(orders[code], GrMatSortOrder(code)) << code;
    for (u32 code : {12u, 13u, 255u})
        EXPECT_EQ(2u, GrMatSortOrder(code)) << code;
}

TEST(GrMatChunk, StoredOpsMapToTextureOps) {
    const struct {
        u32 stored, op;
    } cases[] = {
        {0, GR_TEXOP_LOAD},       {5, GR_TEXOP_ADD_MODULATE_ALPHA}, {6, GR_TEXOP_BLEND},
        {12, GR_TEXOP_MODULATE},  {14, GR_TEXOP_MODULATE_INVERSE},  {15, GR_TEXOP_ADD_SMOOTH},
        {16, GR_TEXOP_LOAD},      {20, GR_TEXOP_LOAD},              {0xFFFFFFFF, GR_TEXOP_LOAD},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.op, GrMatLayerOp(c.stored)) << c.stored;
}

TEST(GrMatChunk, LayerFlagsConvertAndDropContradictions) {
    // Contradictions are dropped before the pairing check. In "modulate with both alphas" the two
    // alpha bits 0x8 and 0x20 cancel, and 0x10 is left to keep the op. In "both colours" 0x4 and
    // 0x10 cancel, and the op goes too because it has no argument left.
    const struct {
        const char* name;
        u32 stored, flags;
    } cases[] = {
        {"add with constant colour", 0x1 | 0x4, GR_TEXFLAG_ADD_ARG | GR_TEXFLAG_ARG_CONSTANT_COLOR},
        {"doubled modulate with diffuse alpha", 0x200000 | 0x20,
         GR_TEXFLAG_MODULATE_2X_ARG | GR_TEXFLAG_ARG_DIFFUSE_ALPHA},
        {"modulate with both alphas", 0x2 | 0x8 | 0x20 | 0x10, GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_DIFFUSE_COLOR},
        {"two op arguments", 0x1 | 0x2 | 0x4, 0},
        {"both colours, nothing left", 0x1 | 0x4 | 0x10, 0},
        {"argument without op", 0x4 | 0x20, 0},
        {"op without argument", 0x2, 0},
        {"sampling bits move up", 0x40 | 0x80 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000,
         GR_TEXFLAG_CLAMP_U | GR_TEXFLAG_CLAMP_V | GR_TEXFLAG_TRANSFORM | GR_TEXFLAG_PROCEDURAL |
             GR_TEXFLAG_ANISOTROPIC | GR_TEXFLAG_MIP_BIAS_UP | GR_TEXFLAG_MIP_BIAS_DOWN},
        {"0x100 and 0x200", 0x100 | 0x200, 0x200 | 0x400},
        {"mip and alpha test", 0x10000 | 0x20000, GR_TEXFLAG_MIP_LINEAR | GR_TEXFLAG_ALPHA_TEST},
        {"argument only", 0x100000 | 0x1 | 0x4, GR_TEXFLAG_TEXTURE_IDENTITY | GR_TEXFLAG_ADD_ARG |
                                                     GR_TEXFLAG_ARG_CONSTANT_COLOR},
        {"dropped bits", 0x8000 | 0x40000 | 0x80000 | 0x400000 | 0x80000000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.flags, GrMatLayerFlags(c.stored)) << c.name;
}

TEST(GrMatChunk, HeaderFlagsBecomeShaderFlags) {
    // 0x2 and 0x4 lead to the same shader bit, alone or together. 0x8 sets two bits, one of which
    // 0x40 also sets, and the bits in 0xFE00 are ignored.
    const struct {
        u32 headerFlags, shaderFlags;
    } cases[] = {
        {0x1, 0x4000},     {0x2, 0x80000},     {0x4, 0x80000},   {0x6, 0x80000},    {0x8, 0x300000},
        {0x10, 0x40000000}, {0x20, 0x20000},   {0x40, 0x100000}, {0x80, 0x4000000}, {0x100, 0x400000},
        {0xFE00, 0},       {0x1FF, 0x4000 | 0x80000 | 0x300000 | 0x40000000 | 0x20000 | 0x100000 | 0x4000000 |
                                    0x400000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shaderFlags, GrMatHeaderShaderFlags(c.headerFlags)) << c.headerFlags;
}

TEST(GrMatChunk, NegativeTexArraysOutsideTheProceduralOnesReadAsMinusTwo) {
    // -1, -2 and -3 are kept as they are, lower values become -2, and values from 0 up pass
    // unchanged.
    const struct {
        int stored, read;
    } cases[] = {{-1, -1}, {-2, -2}, {-3, -3}, {-4, -2}, {INT_MIN, -2}, {0, 0}, {7, 7}, {INT_MAX, INT_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(c.read, GrMatTexArray(c.stored)) << c.stored;
}

TEST(GrMatChunk, TheWalkFindsChunksThatFitAndStopsAtOneThatDoesNot) {
    MatWriteDesc desc;
    // Without the header chunk the first of these chunks starts right after the 8 bytes that open
    // the blob.
    desc.header = false;
    desc.before = {{0x41414141, {}}, {0x42424242, {1, 2, 3}}, {0x43434343, {9}}};
    std::vector<u8> blob = MatWrite(desc);
    u32 bytes = 0;
    const u8* chunk = GrMatFindChunk(blob.data(), (u32)blob.size(), 0x43434343, &bytes);
    // The blob opens with 8 bytes, the empty first chunk takes 8 and the second 8 + 3 = 11, so the
    // third starts at 27. The returned pointer and size include the chunk's own 8-byte head, hence
    // 8 + 1 = 9.
    ASSERT_EQ(blob.data() + 8 + 8 + 11, chunk);
    EXPECT_EQ(9u, bytes);
    EXPECT_NE(nullptr, GrMatFindChunk(blob.data(), (u32)blob.size(), 0x41414141, nullptr));
    EXPECT_EQ(nullptr, GrMatFindChunk(blob.data(), (u32)blob.size(), 0x44444444, nullptr));
    // The last chunk cut short, and a size that runs past the blob (and past
    // 4 GiB in a 32-bit sum).
    EXPECT_EQ(nullptr, GrMatFindChunk(blob.data(), (u32)blob.size() - 1, 0x43434343, nullptr));
    // Overwrites the size of the second chunk with 0xFFFFFFF8. Adding the 8-byte head in 32 bits
    // gives 0, so a walk that trusted the sum would stay on this chunk instead of stopping.
    blob[8 + 8 + 4] = 0xF8;
    blob[8 + 8 + 5] = blob[8 + 8 + 6] = blob[8 + 8 + 7] = 0xFF;
    EXPECT_EQ(nullptr, GrMatFindChunk(blob.data(), (u32)blob.size(), 0x43434343, nullptr));
    // 16 bytes hold the empty first chunk; fewer hold none.
    EXPECT_NE(nullptr, GrMatFindChunk(blob.data(), 16, 0x41414141, nullptr));
    EXPECT_EQ(nullptr, GrMatFindChunk(blob.data(), 15, 0x41414141, nullptr));
}

TEST(GrMatChunk, HeaderFieldsRoundTripAndAShortHeaderIsRefused) {
    MatWriteDesc desc;
    // The small fields all get different values, so two fields read in swapped order would show.
    desc.texArrayRange = 3;
    desc.textureCount = 2;
    desc.texTransformRange = 4;
    desc.sortCode = 9;
    desc.headerFlags = 0x1A5;
    desc.texTypes = 0x8002;
    desc.values[0] = 0x11223344;
    desc.values[3] = 0xFFFFFFFF;
    const std::vector<u8> blob = MatWrite(desc);
    u32 bytes = 0;
    const u8* chunk = GrMatFindChunk(blob.data(), (u32)blob.size(), QMAT_CHUNK_HEADER, &bytes);
    GrMatHeader header;
    ASSERT_TRUE(GrMatReadHeader(chunk, bytes, &header));
    EXPECT_EQ(3u, header.texArrayRange);
    EXPECT_EQ(2u, header.textureCount);
    EXPECT_EQ(4u, header.texTransformRange);
    EXPECT_EQ(9u, header.sortCode);
    EXPECT_EQ(0x1A5u, header.headerFlags);
    EXPECT_EQ(0x8002u, header.texTypes);
    EXPECT_EQ(0x11223344u, header.values[0]);
    EXPECT_EQ(0xFFFFFFFFu, header.values[3]);
    desc.headerDataBytes = 23;
    const std::vector<u8> shortBlob = MatWrite(desc);
    chunk = GrMatFindChunk(shortBlob.data(), (u32)shortBlob.size(), QMAT_CHUNK_HEADER, &bytes);
    // The short chunk is still found, so the refusal that follows comes from the header reader and
    // not from the walk.
    ASSERT_NE(nullptr, chunk);
    EXPECT_FALSE(GrMatReadHeader(chunk, bytes, &header));
}

TEST(GrMatChunk, LayersRoundTripConverted) {
    // A layer is written as op, flags, texture array, transform and texture. The second one shows
    // the conversion: array -7 is read as -2, while transform 0x102 is kept whole.
    const std::vector<u8> blob = MatWrite(WithLayers({
        {0, 0x0, 0, -1, 1},
        {15, 0x2 | 0x4 | 0x400, -7, 0x102, 0},
        {20, 0x100000 | 0x1 | 0x20, INT_MAX, 3, -1},
    }));
    GrMatLayers layers;
    const char* error = "unset";
    // The reader has three answers: 1 for layers read, 0 for no layer chunk, as with the 16-byte
    // blob at the end, and -1 for a malformed one.
    ASSERT_EQ(1, GrMatReadLayers(blob.data(), (u32)blob.size(), &layers, &error));
    ASSERT_EQ(3u, layers.count);
    EXPECT_EQ((std::vector<u32>{GR_TEXOP_LOAD, GR_TEXOP_ADD_SMOOTH, GR_TEXOP_LOAD}),
              std::vector<u32>(layers.op, layers.op + 3));
    EXPECT_EQ((std::vector<u32>{0, GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_CONSTANT_COLOR | GR_TEXFLAG_TRANSFORM,
                                GR_TEXFLAG_TEXTURE_IDENTITY | GR_TEXFLAG_ADD_ARG | GR_TEXFLAG_ARG_DIFFUSE_ALPHA}),
              std::vector<u32>(layers.flags, layers.flags + 3));
    EXPECT_EQ((std::vector<int>{0, -2, INT_MAX}), std::vector<int>(layers.texArray, layers.texArray + 3));
    EXPECT_EQ((std::vector<int>{-1, 0x102, 3}), std::vector<int>(layers.texTransform, layers.texTransform + 3));
    EXPECT_EQ((std::vector<int>{1, 0, -1}), std::vector<int>(layers.texture, layers.texture + 3));
    EXPECT_EQ(0, GrMatReadLayers(blob.data(), 16, &layers, &error));
}

TEST(GrMatChunk, MalformedLayerChunksAreRefused) {
    const MatWriteLayer one = {0, 0, 0, -1, 0};
    struct Case {
        const char* name;
        MatWriteDesc desc;
        const char* error;
    };
    std::vector<Case> cases;
    // Each case starts from two good layers and makes one change, so the error text can be pinned
    // to that change.
    auto add = [&](const char* name, const char* error, auto change) {
        MatWriteDesc desc = WithLayers({one, one});
        change(desc);
        cases.push_back({name, desc, error});
    };
    add("no layers", "layer count out of range", [](MatWriteDesc& d) { d.layerCount = 0; });
    // One more than the 16 layers allowed.
    add("17 layers", "layer count out of range", [&](MatWriteDesc& d) { d.layers.assign(17, one); });
    // The arrays hold two layers each, so with a count of 3 every array would run into the next.
    add("count past the arrays", "layer arrays overlap", [](MatWriteDesc& d) { d.layerCount = 3; });
    // 0x40000000 entries of 4 bytes come to 4 GiB, which is 0 in 32 bits. The count therefore has
    // to be limited before it is turned into a size.
    add("huge count", "layer count out of range", [](MatWriteDesc& d) { d.layerCount = 0x40000000; });
    // An offset of 36 still fits, as the overlap case below shows, so 37 puts the last array a
    // single byte over the end.
    add("array past the chunk", "layer array outside its chunk",
        [](MatWriteDesc& d) { d.layerOffsets = std::array<i32, 5>{20, 24, 28, 32, 37}; });
    add("array behind the chunk", "layer array outside its chunk",
        [](MatWriteDesc& d) { d.layerOffsets = std::array<i32, 5>{20, 24, 28, 32, -100}; });
    add("array on the fixed fields", "layer array outside its chunk",
        [](MatWriteDesc& d) { d.layerOffsets = std::array<i32, 5>{-4, 24, 28, 32, 36}; });
    // A position added to this offset can overflow a 32-bit int, so the bounds check needs a wider
    // sum.
    add("offset wrapping in 32 bits", "layer array outside its chunk",
        [](MatWriteDesc& d) { d.layerOffsets = std::array<i32, 5>{20, 24, 28, 32, INT_MAX}; });
    add("overlapping arrays", "layer arrays overlap",
        [](MatWriteDesc& d) { d.layerOffsets = std::array<i32, 5>{20, 20, 28, 32, 36}; });
    add("argument-only layer without argument", "argument-only layer without an argument",
        [](MatWriteDesc& d) { d.layers[1].flags = 0x100000; });
    for (const Case& c : cases) {
        const std::vector<u8> blob = MatWrite(c.desc);
        GrMatLayers layers;
        const char* error = nullptr;
        EXPECT_EQ(-1, GrMatReadLayers(blob.data(), (u32)blob.size(), &layers, &error)) << c.name;
        EXPECT_STREQ(c.error, error) << c.name;
    }
    // A layer chunk too short for its own fields.
    MatWriteDesc desc;
    // One byte less than a count and five offsets of 4 bytes each. The zeros would also read as a
    // count of 0, so the message shows that the length is checked first.
    desc.after = {{QMAT_CHUNK_LAYERS, std::vector<u8>(23, 0)}};
    const std::vector<u8> blob = MatWrite(desc);
    GrMatLayers layers;
    const char* error = nullptr;
    EXPECT_EQ(-1, GrMatReadLayers(blob.data(), (u32)blob.size(), &layers, &error));
    EXPECT_STREQ("layer chunk too short", error);
}

// --- material files ---

class GrMatFile : public ::testing::Test {
protected:
    void SetUp() override {
        archive.Open();
    }
    void TearDown() override {
        archive.Close();
    }
    std::u16string PutArchive(u32 fileId, const std::string& bytes) { return archive.Put(fileId, bytes); }
    // A record on fresh data, as creating a material from the file makes it.
    static CIGrMaterialData* Open(const std::u16string& name) {
        // The caller receives one reference and has to release it.
        auto* data = new CIGrMaterialData;
        data->AddRef();
        CIGrMaterialFile* file = IGrMaterialFileAdd(name.c_str(), data);
        // A kept record belongs to the data from here on and goes away with it. When the step
        // returns 0 there is no file to wait for; the record is deleted, and its name can no
        // longer be found.
        if (IGrMaterialFileLoadStep(file, 0))
            data->m_file = file;
        else
            delete file;
        return data;
    }

    GrTestArchive archive;
};

TEST_F(GrMatFile, BadFilesAreLoggedOnceWithTheirReasonAndLeaveAnEmptyBlob) {
    // The signature and version cases are this good file with one part changed, so nothing else in
    // them can be the reason for the refusal.
    const std::vector<u8> good = MatWrite(MatWriteDesc());
    MatWriteDesc wrongVersion;
    wrongVersion.version = 3;
    const struct {
        const char* name;
        std::string bytes;
        std::u16string line;
    } cases[] = {
        {"4 bytes", "QMAT", u"2: Failed to load material from '0x005001': No or insufficient data"},
        {"empty", "", u"2: Failed to load material from '0x005001': No or insufficient data"},
        {"signature", "QMAX" + Str(good).substr(4), u"2: Failed to load material from '0x005001': Incorrect signature"},
        {"version 3", Str(MatWrite(wrongVersion)), u"2: Failed to load material from '0x005001': Incorrect version"},
    };
    for (const auto& c : cases) {
        LogLines log;
        CIGrMaterialData* data = Open(PutArchive(0x5001, c.bytes));
        EXPECT_FALSE(data->HasBlob()) << c.name;
        // Called twice on purpose: the first call settles the failure as a blob of 0 bytes, and
        // the second must accept that blob without loading or logging again.
        IGrMaterialDataEnsure(data);
        IGrMaterialDataEnsure(data);
        EXPECT_TRUE(data->HasBlob()) << c.name;
        EXPECT_EQ(0u, data->BlobBytes()) << c.name;
        EXPECT_EQ(std::vector<std::u16string>{c.line}, log.Take()) << c.name;
        data->Release();
    }
}

TEST_F(GrMatFile, AGoodFileBecomesTheBlobAndTheRecordIsDone) {
    const std::vector<u8> good = MatWrite(WithLayers({{0, 0, 0, -1, 0}}));
    FakeStandalonePut(u"/mat/Stone.qmat", Str(good));
    LogLines log;
    CIGrMaterialData* data = Open(u"/mat/Stone.qmat");
    // Open took a single step and nothing asked for the data yet, so a standalone file arrives
    // whole in that step.
    ASSERT_TRUE(data->HasBlob());
    EXPECT_EQ(good, std::vector<u8>(data->Blob(), data->Blob() + data->BlobBytes()));
    ASSERT_NE(nullptr, data->m_file);
    // A finished record has left the pending list and closed its file, but it can still be found
    // by name so that later materials share it.
    EXPECT_FALSE(data->m_file->m_pendingLink.IsLinked());
    EXPECT_EQ(nullptr, data->m_file->m_openFile);
    EXPECT_EQ(data->m_file, IGrMaterialFileFind(u"/mat/Stone.qmat"));
    // Names match with their case.
    EXPECT_EQ(nullptr, IGrMaterialFileFind(u"/mat/stone.qmat"));
    EXPECT_TRUE(log.Take().empty());
    data->Release();
    // Dropping the last reference to the data removed the file record as well.
    EXPECT_EQ(nullptr, IGrMaterialFileFind(u"/mat/Stone.qmat"));
}

TEST_F(GrMatFile, AMissingFileIsLoggedUnlessItIsAnArchiveFile) {
    LogLines log;
    CIGrMaterialData* data = Open(u"/mat/missing.qmat");
    EXPECT_EQ(nullptr, data->m_file);
    EXPECT_EQ(nullptr, IGrMaterialFileFind(u"/mat/missing.qmat"));
    EXPECT_EQ(std::vector<std::u16string>{u"2: Material '/mat/missing.qmat' file not found"}, log.Take());
    data->Release();

    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(0x5002, name);
    data = Open(name);
    // Unlike the standalone file above, an absent archive file keeps its record. It is not pending
    // either, and asking for the data gives an empty blob.
    ASSERT_NE(nullptr, data->m_file);
    EXPECT_FALSE(data->m_file->m_pendingLink.IsLinked());
    IGrMaterialDataEnsure(data);
    EXPECT_EQ(0u, data->BlobBytes());
    // An archive file may still come with a download: nothing to report.
    for (const std::u16string& line : log.Take())
        EXPECT_EQ(std::u16string::npos, line.find(u"Material")) << std::string(line.begin(), line.end());
    data->Release();
}

TEST_F(GrMatFile, AFileStillArrivingIsTakenByThePollOrAtOnceWhenNeeded) {
    const std::vector<u8> good = MatWrite(MatWriteDesc());
    // Holds archive reads in progress, so both files stay pending after their first step.
    FakeArchiveSetReading(true);
    CIGrMaterialData* polled = Open(PutArchive(0x5003, Str(good)));
    CIGrMaterialData* needed = Open(PutArchive(0x5004, Str(good)));
    ASSERT_NE(nullptr, polled->m_file);
    EXPECT_TRUE(polled->m_file->m_pendingLink.IsLinked());
    EXPECT_NE(nullptr, polled->m_file->m_openFile);
    // The poll must not wait: with the read still under way it returns and leaves the data without
    // a blob.
    GrMaterialPollFiles();
    EXPECT_FALSE(polled->HasBlob());
    // Needing the data waits for its file.
    IGrMaterialDataEnsure(needed);
    EXPECT_EQ(good.size(), needed->BlobBytes());
    // Waiting for one file must not finish or drop the other one that is pending.
    EXPECT_TRUE(polled->m_file->m_pendingLink.IsLinked());
    FakeArchiveSetReading(false);
    GrMaterialPollFiles();
    EXPECT_EQ(good.size(), polled->BlobBytes());
    EXPECT_FALSE(polled->m_file->m_pendingLink.IsLinked());
    polled->Release();
    needed->Release();
}

TEST_F(GrMatFile, DataFromBytesIsSharedByContent) {
    const std::vector<u8> a = MatWrite(MatWriteDesc());
    std::vector<u8> b = a;
    // Same length, last byte different, so a match on size or on the first bytes alone would
    // wrongly share it.
    b.back() ^= 1;
    CIGrMaterialData* first = IGrMaterialDataCreate(a.data(), (u32)a.size());
    // Equal bytes at another address: sharing must go by content, not by pointer.
    CIGrMaterialData* same = IGrMaterialDataCreate(std::vector<u8>(a).data(), (u32)a.size());
    CIGrMaterialData* other = IGrMaterialDataCreate(b.data(), (u32)b.size());
    // A prefix of the first blob, so the length has to be part of the comparison.
    CIGrMaterialData* shorter = IGrMaterialDataCreate(a.data(), (u32)a.size() - 1);
    CIGrMaterialData* empty = IGrMaterialDataCreate(nullptr, 0);
    EXPECT_EQ(first, same);
    EXPECT_NE(first, other);
    EXPECT_NE(first, shorter);
    // With 0 bytes the pointer does not matter. This call took a second reference on the empty
    // data, which is why "empty" is listed twice in the release loop.
    EXPECT_EQ(empty, IGrMaterialDataCreate(a.data(), 0));
    EXPECT_EQ(2u, empty->m_refCount.load());
    for (CIGrMaterialData* data : {first, same, other, shorter, empty, empty})
        data->Release();
    // Gone from the table with the last reference.
    CIGrMaterialData* again = IGrMaterialDataCreate(a.data(), (u32)a.size());
    // A count of 1 means a new object was made. Had the released one still been in the table, this
    // call would have found it there.
    EXPECT_EQ(1u, again->m_refCount.load());
    again->Release();
}

// --- binary materials ---

std::vector<DdiStageDef> Records(std::initializer_list<DdiStageDef> records) {
    return records;
}

struct DrawInfo {
    u32 shaderId, shaderFlags, textureSetId, materialFlags, sortOrder;
};

class GrMatBinary : public GrMatFile {
protected:
    void SetUp() override {
        // The base fixture comes first because its archive has to be open before the context
        // starts.
        GrMatFile::SetUp();
        // Throttled lines of an earlier test are not held against this one.
        ExeTimeTestStep(20000);
        prop.Start(PROP_FLAG_INTERACTIVE);
        const u32 colors[] = {0xFF102030, 0xFF405060, 0xFF708090};
        for (u32 i = 0; i < 3; ++i)
            textures[i] = GrTextureCreateColorEx(&colors[i], 0);
        cube = GrTextureCubeCreateColor(&colors[0], 0);
    }
    // Undoes SetUp in reverse: handles are closed while the context still runs, and the archive
    // goes last.
    void TearDown() override {
        for (HGrMaterial material : materials)
            HandleClose(material);
        for (HGrTexture texture : textures)
            HandleClose(texture);
        HandleClose(cube);
        prop.Stop();
        GrMatFile::TearDown();
    }
    // Hands the material over to TearDown, so a test that stops at a failed ASSERT still has its
    // handles closed.
    HGrMaterial Keep(HGrMaterial material) {
        materials.push_back(material);
        return material;
    }
    HGrMaterial FromFile(const std::u16string& name, std::vector<HGrTexture> set, std::vector<int> transforms = {},
                         u32 flags = 0) {
        return Keep(GrMaterialCreateFromFile(name.c_str(), (u32)set.size(), set.data(), (u32)transforms.size(),
                                             transforms.data(), flags));
    }
    HGrMaterial FromData(const std::vector<u8>& blob, std::vector<HGrTexture> set, std::vector<int> transforms = {},
                         u32 flags = 0) {
        return Keep(GrMaterialCreateFromData((u32)blob.size(), blob.data(), (u32)set.size(), set.data(),
                                             (u32)transforms.size(), transforms.data(), flags));
    }
    // Asking for the draw info also completes a binary material from its loaded data. Until then
    // m_resolved stays false, as AFileStillArrivingIsLoadedByThePoll checks.
    static DrawInfo Info(HGrMaterial material) {
        DrawInfo info;
        IGrMaterialGetDrawInfo(IGrMaterialResolve(material), &info.shaderId, &info.shaderFlags, &info.textureSetId,
                               &info.materialFlags, &info.sortOrder);
        return info;
    }
    static bool Valid(HGrMaterial material) {
        // Needed first: it completes the material, and only then does the validity answer reflect
        // the header and the textures.
        Info(material);
        return IGrMaterialIsValid(IGrMaterialResolve(material)) != 0;
    }
    // The records of one pass as a back end receives them; result 0 is the fallback.
    static std::vector<DdiStageDef> Pass(HGrMaterial material, u32 pass, u32* result, u32* lastPass,
                                         const std::vector<u32>& earlier = {}, u32 capacity = 8) {
        // One count per pass: those of the earlier passes, then this pass's capacity, which the
        // call replaces with the number of records written. "earlier" therefore needs exactly
        // "pass" entries.
        std::vector<u32> stageCount = earlier;
        stageCount.push_back(capacity);
        std::vector<DdiStageDef> stages(capacity);
        u32 flags = 0, renderTargetBits = 0;
        *lastPass = 99;
        *result = DdiMaterialGetPass(Info(material).shaderId, pass, stageCount.data(), stages.data(), &flags,
                                     &renderTargetBits, lastPass);
        // Cuts the buffer to the records actually written, so comparisons do not see unused
        // entries.
        stages.resize(stageCount[pass]);
        return stages;
    }

    TestContext prop;
    HGrTexture textures[3] = {};
    HGrTextureCube cube = nullptr;
    std::vector<HGrMaterial> materials;
};

TEST_F(GrMatBinary, TheSameFileTwiceSharesRecordDataShaderAndMaterial) {
    MatWriteDesc desc;
    desc.textureCount = 2;
    FakeStandalonePut(u"/mat/Wall.qmat", Str(MatWrite(desc)));
    HGrMaterial a = FromFile(u"/mat/Wall.qmat", {textures[0], textures[1]});
    CIGrMaterialFile* file = IGrMaterialFileFind(u"/mat/Wall.qmat");
    ASSERT_NE(nullptr, file);
    HGrMaterial b = FromFile(u"/mat/Wall.qmat", {textures[0], textures[1]});
    EXPECT_EQ(file, IGrMaterialFileFind(u"/mat/Wall.qmat"));
    EXPECT_EQ(IGrMaterialResolve(a), IGrMaterialResolve(b));
    // Other textures: another material on the same shader; other flags or
    // another transform table: another shader on the same data.
    HGrMaterial c = FromFile(u"/mat/Wall.qmat", {textures[1], textures[2]});
    HGrMaterial d = FromFile(u"/mat/Wall.qmat", {textures[0], textures[1]}, {}, 0x1);
    HGrMaterial e = FromFile(u"/mat/Wall.qmat", {textures[0], textures[1]}, {3});
    EXPECT_NE(IGrMaterialResolve(a), IGrMaterialResolve(c));
    // Textures belong to the material and not to the shader, so a different set can reuse the
    // shader.
    EXPECT_EQ(IGrMaterialResolve(a)->m_shader, IGrMaterialResolve(c)->m_shader);
    EXPECT_NE(IGrMaterialResolve(a)->m_shader, IGrMaterialResolve(d)->m_shader);
    EXPECT_NE(IGrMaterialResolve(a)->m_shader, IGrMaterialResolve(e)->m_shader);
    EXPECT_EQ(file, IGrMaterialFileFind(u"/mat/Wall.qmat"));
    EXPECT_TRUE(Valid(a) && Valid(c) && Valid(d));
    EXPECT_EQ(1u, DdiMaterialIsBinary(Info(a).shaderId));
}

TEST_F(GrMatBinary, TheHeaderCompletesTheMaterial) {
    MatWriteDesc desc;
    desc.textureCount = 1;
    desc.texArrayRange = 3;
    desc.sortCode = 4;
    desc.headerFlags = 0x1 | 0x80;
    desc.values[0] = 11;
    desc.values[3] = 44;
    // These are the caller's flags. They are reported back unchanged as material flags, separate
    // from the header's flags.
    HGrMaterial material = FromData(MatWrite(desc), {textures[0]}, {}, 0x1 | 0x80 | 0x4000 | 0x100);
    CIGrMaterial* object = IGrMaterialResolve(material);
    const DrawInfo info = Info(material);
    EXPECT_EQ(7u, info.sortOrder);
    // The header's 0x1 and 0x80 become 0x4000 and 0x4000000. The remaining bits, 0x2, 0x10 and
    // 0x1000, come from the caller's flags.
    EXPECT_EQ(0x2u | 0x10 | 0x1000 | 0x4000 | 0x4000000, info.shaderFlags);
    EXPECT_EQ(0x1u | 0x80 | 0x4000 | 0x100, info.materialFlags);
    EXPECT_EQ(3u, IGrMaterialGetTexArrayRange(object));
    // The first and the last header value are read, so an array that is shifted or cut short would
    // show.
    EXPECT_EQ(11u, object->m_shader->GetHeaderValue(0));
    EXPECT_EQ(44u, object->m_shader->GetHeaderValue(3));
    EXPECT_TRUE(IGrMaterialIsValid(object));
    // Equal bytes from another buffer: the same material.
    EXPECT_EQ(object, IGrMaterialResolve(FromData(MatWrite(desc), {textures[0]}, {}, 0x1 | 0x80 | 0x4000 | 0x100)));
}

TEST_F(GrMatBinary, SortCodesGiveTheMaterialsSortOrder) {
    // Checks the code table through a whole material. Codes 12 and 200 lie past its twelve entries
    // and give order 2.
    const struct {
        u8 code;
        u32 order;
    } cases[] = {{0, 1}, {4, 7}, {9, 15}, {11, 9}, {12, 2}, {200, 2}};
    for (const auto& c : cases) {
        MatWriteDesc desc;
        desc.sortCode = c.code;
        EXPECT_EQ(c.order, Info(FromData(MatWrite(desc), {textures[0]})).sortOrder) << (u32)c.code;
    }
}

TEST_F(GrMatBinary, HeaderAndCallerDisagreeing) {
    struct Case {
        const char* name;
        u8 textureCount, texTransformRange, texArrayRange;
        u16 texTypes;
        std::vector<HGrTexture> set;
        std::vector<int> transforms;
        bool valid;
        std::vector<std::u16string> lines;
    };
    // Too few textures or transforms make a material invalid, while too many are just logged.
    // Texture types have one bit per texture: a cube in second place gives 0x2. A mismatch there
    // is logged, but the material stays valid. Both ranges are refused at 9.
    const std::vector<Case> cases = {
        {"fewer textures", 2, 0, 1, 0, {textures[0]}, {}, false, {u"0: Material expected 2 textures but got 1."}},
        {"more textures", 1, 0, 1, 0, {textures[0], textures[1]}, {}, true,
         {u"0: Material expected 1 textures but got 2."}},
        {"cube expected", 1, 0, 1, 0x1, {textures[0]}, {}, true,
         {u"2: Material '/mat/Case.qmat' texture types 0x1 don't match collage 0x0!"}},
        {"cube given", 2, 0, 1, 0, {textures[0], cube}, {}, true,
         {u"2: Material '/mat/Case.qmat' texture types 0x0 don't match collage 0x2!"}},
        {"fewer transforms", 1, 2, 1, 0, {textures[0]}, {4}, false,
         {u"0: Material /mat/Case.qmat expected 2 texture transform indices but got 1."}},
        {"more transforms", 1, 1, 1, 0, {textures[0]}, {4, 5}, true,
         {u"0: Material /mat/Case.qmat expected 1 texture transform indices but got 2."}},
        {"texArrayRange 8", 1, 0, 8, 0, {textures[0]}, {}, true, {}},
        {"texArrayRange 9", 1, 0, 9, 0, {textures[0]}, {}, false, {u"0: Material texArrayRange 9 invalid."}},
        {"texTransformRange 9", 1, 9, 1, 0, {textures[0]}, {}, false, {u"0: Material texTransformRange 9 invalid."}},
    };
    for (const Case& c : cases) {
        MatWriteDesc desc;
        desc.textureCount = c.textureCount;
        desc.texTransformRange = c.texTransformRange;
        desc.texArrayRange = c.texArrayRange;
        desc.texTypes = c.texTypes;
        FakeStandalonePut(u"/mat/Case.qmat", Str(MatWrite(desc)));
        // Several cases log the same kind of line, so time has to move on in each round or
        // throttling could swallow one.
        ExeTimeTestStep(20000);
        LogLines log;
        // Not passed to Keep: the handle must be closed within the round, or the next case would
        // share this file record and its old data under the same name.
        HGrMaterial material = GrMaterialCreateFromFile(u"/mat/Case.qmat", (u32)c.set.size(), c.set.data(),
                                                        (u32)c.transforms.size(), c.transforms.data(), 0);
        // This check has to come before the log is read, because it is what completes the material
        // and causes the lines.
        EXPECT_EQ(c.valid, Valid(material)) << c.name;
        EXPECT_EQ(c.lines, log.Take()) << c.name;
        HandleClose(material);  // the file goes with its data
    }
    // Without a file the data has no name.
    MatWriteDesc desc;
    desc.texTransformRange = 1;
    desc.texTypes = 0x1;
    LogLines log;
    // Both faults are reported, the texture types first. That one alone would leave the material
    // valid; the missing transform makes it invalid.
    EXPECT_FALSE(Valid(FromData(MatWrite(desc), {textures[0]})));
    EXPECT_EQ((std::vector<std::u16string>{u"2: Embedded material texture types 0x1 don't match collage 0x0!",
                                           u"0: Material <embedded> expected 1 texture transform indices but got 0."}),
              log.Take());
}

TEST_F(GrMatBinary, DataWithoutAUsableHeaderMakesAnInvalidMaterial) {
    MatWriteDesc noHeader;
    noHeader.header = false;
    MatWriteDesc shortHeader;
    shortHeader.headerDataBytes = 20;
    MatWriteDesc cutOff;
    std::vector<u8> cut = MatWrite(cutOff);
    // One byte less makes the last chunk run past the data, so the walk no longer finds it.
    cut.resize(cut.size() - 1);
    for (const std::vector<u8>& blob : {MatWrite(noHeader), MatWrite(shortHeader), cut, std::vector<u8>{'Q'}})
        EXPECT_FALSE(Valid(FromData(blob, {textures[0]})));
    // A file that is missing or no material: logged when loaded, invalid.
    LogLines log;
    EXPECT_FALSE(Valid(FromFile(u"/mat/missing.qmat", {textures[0]})));
    // Five bytes, so the length check answers before the version is looked at.
    FakeStandalonePut(u"/mat/Bad.qmat", "QMAT\x03");
    EXPECT_FALSE(Valid(FromFile(u"/mat/Bad.qmat", {textures[0]})));
    EXPECT_EQ((std::vector<std::u16string>{u"2: Material '/mat/missing.qmat' file not found",
                                           u"2: Failed to load material from '/mat/Bad.qmat': No or insufficient data"}),
              log.Take());
}

TEST_F(GrMatBinary, AFileStillArrivingIsLoadedByThePoll) {
    MatWriteDesc desc;
    // Code 0 gives order 1, which differs from the 2 that unknown codes get, so the later check
    // shows the header was really read.
    desc.sortCode = 0;
    FakeArchiveSetReading(true);
    const std::u16string name = PutArchive(0x6001, Str(MatWrite(desc)));
    HGrMaterial material = FromFile(name, {textures[0]});
    CIGrMaterial* object = IGrMaterialResolve(material);
    const CIGrMaterialData* data = IGrMaterialFileFind(name.c_str())->m_data;
    GrMaterialPollFiles();
    EXPECT_FALSE(data->HasBlob());
    // Remembered to show that the arriving data fills in the existing shader instead of replacing
    // it, since materials already point to it.
    const auto* shader = object->m_shader;
    FakeArchiveSetReading(false);
    GrMaterialPollFiles();
    EXPECT_TRUE(data->HasBlob());
    // The poll brings in the bytes and no more. The material is completed by the Info call that
    // follows.
    EXPECT_FALSE(object->m_resolved);
    EXPECT_EQ(1u, Info(material).sortOrder);
    EXPECT_TRUE(IGrMaterialIsValid(object));
    EXPECT_EQ(shader, object->m_shader);
}

TEST_F(GrMatBinary, LayersBecomeStageRecords) {
    MatWriteDesc desc = WithLayers({
        {0, 0, 1, -1, 1},
        {15, 0x400, -9, 0x101, 0},
    });
    desc.textureCount = 2;
    desc.texTransformRange = 2;
    // The low byte of a layer's transform picks an entry of this table: 0x101 gives entry 1, which
    // is 7. A transform of -1 means none and stays -1.
    HGrMaterial material = FromData(MatWrite(desc), {textures[0], textures[1]}, {5, 7});
    u32 result, lastPass;
    const std::vector<DdiStageDef> records = Pass(material, 0, &result, &lastPass);
    EXPECT_EQ(1u, result);
    EXPECT_EQ(1u, lastPass);
    // Each layer gives one record, and a closing record with GR_TEXOPS as its alpha op ends the
    // list.
    EXPECT_EQ(Records({{0x1, GR_TEXOP_LOAD, GR_TEXOP_FIRST_EFFECT, 0, 1, 1, -1, -1, -1},
                       {0x1, GR_TEXOP_ADD_SMOOTH, GR_TEXOP_FIRST_EFFECT, GR_TEXFLAG_TRANSFORM, 0, -2, 7, -1, -1},
                       {0, GR_TEXOP_LOAD, GR_TEXOPS, 0, -1, INT_MAX, -1, -1, -1}}),
              records);
}

TEST_F(GrMatBinary, ArgumentsAndPassesFromLayers) {
    // A constant colour modulated into the load layer, then two added layers
    // with room for two stages a pass.
    MatWriteDesc desc = WithLayers({
        {0, 0x2 | 0x4, 0, -1, 0},
        {3, 0, 1, -1, 1},
        {3, 0, 0, -1, 2},
    });
    desc.textureCount = 3;
    HGrMaterial material = FromData(MatWrite(desc), {textures[0], textures[1], textures[2]});
    u32 result, lastPass;
    // A capacity of 3 is two stages and the closing record. The constant colour takes a stage of
    // its own, so the three layers do not fit and lastPass is 0.
    const std::vector<DdiStageDef> pass0 = Pass(material, 0, &result, &lastPass, {}, 3);
    EXPECT_EQ(1u, result);
    EXPECT_EQ(0u, lastPass);
    ASSERT_EQ(3u, pass0.size());
    EXPECT_EQ(GR_TEXOP_MODULATE, pass0[0].colorOp);
    EXPECT_EQ(0x101, pass0[0].argBits);
    // The count of pass 0 is passed back in, so the call can tell where the second pass has to
    // take up the layers.
    const std::vector<DdiStageDef> pass1 = Pass(material, 1, &result, &lastPass, {3}, 3);
    EXPECT_EQ(1u, result);
    ASSERT_FALSE(pass1.empty());
    EXPECT_EQ(GR_TEXOPS, pass1.back().alphaOp);
}

TEST_F(GrMatBinary, LayersThatDoNotFitGiveTheFallbackPass) {
    // What a back end receives when the layers cannot be used: a single stage and a closing
    // record, with result 0.
    const std::vector<DdiStageDef> fallback = {{0x10, 0, 16, 0, -1, -1, -1, -1, -1}, {0, 0, 24, 0, -1, -1, -1, -1, -1}};
    const MatWriteLayer load = {0, 0, 0, -1, 0};
    struct Case {
        const char* name;
        std::vector<MatWriteLayer> layers;
        std::vector<int> transforms;
        std::optional<std::array<i32, 5>> offsets;
        std::optional<u32> count;
        bool layerChunk;
    };
    // Transforms are checked by their low byte: 0x7FFFFF05 asks for entry 5 of a table of two. The
    // offset and count cases break the chunk itself, which the layer reader refuses.
    const std::vector<Case> cases = {
        {"no layer chunk", {load}, {}, {}, {}, false},
        {"transform past the table", {{0, 0, 0, 2, 0}}, {1, 2}, {}, {}, true},
        {"transform low byte past the table", {{0, 0, 0, 0x7FFFFF05, 0}}, {1, 2}, {}, {}, true},
        {"negative texture index", {{0, 0, 0, -1, -1}}, {}, {}, {}, true},
        {"overlapping arrays", {load, load}, {}, std::array<i32, 5>{20, 20, 28, 32, 36}, {}, true},
        {"array past the chunk", {load, load}, {}, std::array<i32, 5>{20, 24, 28, 32, 40}, {}, true},
        {"count past the arrays", {load}, {}, {}, 9u, true},
        {"no layers", {}, {}, {}, 0u, true},
    };
    for (const Case& c : cases) {
        MatWriteDesc desc;
        desc.layers = c.layers;
        desc.layerChunk = c.layerChunk;
        desc.layerOffsets = c.offsets;
        desc.layerCount = c.count;
        // The header is made to agree with the table that is passed in, so no transform count
        // mismatch gets in the way of the layer fault under test.
        desc.texTransformRange = (u8)c.transforms.size();
        HGrMaterial material = FromData(MatWrite(desc), {textures[0]}, c.transforms);
        u32 result, lastPass;
        EXPECT_EQ(fallback, Pass(material, 0, &result, &lastPass)) << c.name;
        EXPECT_EQ(0u, result) << c.name;
        // Still the value Pass put there: the fallback does not report a last pass.
        EXPECT_EQ(99u, lastPass) << c.name;
    }
}

TEST_F(GrMatBinary, ALayerTextureIndexPastTheTexturesMakesTheMaterialInvalid) {
    MatWriteDesc desc = WithLayers({{0, 0, 0, -1, 0}, {12, 0, 0, -1, 1}});
    desc.textureCount = 1;
    LogLines log;
    EXPECT_FALSE(Valid(FromData(MatWrite(desc), {textures[0]})));
    EXPECT_EQ(std::vector<std::u16string>{u"2: Material layer 1 uses texture 1 of 1."}, log.Take());
    // The header still says one texture, but the index is checked against the textures given. With
    // two of them, layer 1's texture 1 exists.
    EXPECT_TRUE(Valid(FromData(MatWrite(desc), {textures[0], textures[1]})));
}

TEST_F(GrMatBinary, ChunksAreHandedToTheBackEndsWhole) {
    MatWriteDesc desc;
    desc.after = {{0x48434554, {1, 2, 3, 4}}, {0x53534150, {9}}};
    HGrMaterial material = FromData(MatWrite(desc), {textures[0]}, {6, 2});
    const u32 shaderId = Info(material).shaderId;
    // 99 is a value the call has to overwrite, so the 0 checked below is known to come from it.
    u32 flags = 0, renderTargetBits = 99, transformCount = 0;
    const int* table = nullptr;
    const auto* chunk = static_cast<const u8*>(
        DdiMaterialGetChunk(shaderId, 0x53534150, &flags, &renderTargetBits, &transformCount, &table));
    ASSERT_NE(nullptr, chunk);
    // The chunk comes with its head: four bytes of tag, the size 1 as four little-endian bytes,
    // then the data byte 9. The explicit length of 9 is needed because the text contains zeros.
    EXPECT_EQ(std::string("PASS\x01\0\0\0\x09", 9), std::string((const char*)chunk, 9));
    EXPECT_EQ(0u, renderTargetBits);
    ASSERT_EQ(2u, transformCount);
    // The table is the caller's own list {6, 2}, handed on although the header was left at its
    // default transform range.
    EXPECT_EQ(2, table[1]);
    EXPECT_EQ(nullptr, DdiMaterialGetChunk(shaderId, 0x4E4F4E45, &flags, &renderTargetBits, &transformCount, &table));
    const u32 load = GR_TEXOP_LOAD;
    // A material built from ops instead of data serves as the contrast: its shader must not be
    // reported as binary.
    HGrMaterial layered = Keep(GrMaterialCreate(1, &textures[0], &load, nullptr, nullptr, nullptr, 0, 0));
    EXPECT_EQ(0u, DdiMaterialIsBinary(Info(layered).shaderId));
    EXPECT_EQ(1u, DdiMaterialIsBinary(shaderId));
}

using GrMatBinaryDeathTest = GrMatBinary;

// Each statement dies in a child process, and the pattern is matched against what the child
// printed. The patterns are regular expressions, so the |, ( and ) of the failed conditions are
// escaped.
TEST_F(GrMatBinaryDeathTest, CallerMisuseStopsWithTheFailedCondition) {
    const std::vector<u8> blob = MatWrite(MatWriteDesc());
    const int transform = 0;
    EXPECT_DEATH(GrMaterialCreateFromFile(nullptr, 1, textures, 0, nullptr, 0), "filename");
    EXPECT_DEATH(GrMaterialCreateFromFile(u"/mat/a.qmat", 1, nullptr, 0, nullptr, 0), "!textureCount \\|\\| texture");
    EXPECT_DEATH(GrMaterialCreateFromFile(u"/mat/a.qmat", 1, textures, 1, nullptr, 0),
                 "!texTransformCount \\|\\| texTransform");
    // The transform arguments are valid here, so the 0 byte count is the only thing left to fail.
    EXPECT_DEATH(GrMaterialCreateFromData(0, blob.data(), 1, textures, 1, &transform, 0), "bytes && data");
    EXPECT_DEATH(GrMaterialCreateFromData((u32)blob.size(), blob.data(), 1, textures, 0, nullptr, 0x8000),
                 "!\\(materialFlags & invalidFlags\\)");
    const u32 load = GR_TEXOP_LOAD;
    HGrMaterial layered = Keep(GrMaterialCreate(1, &textures[0], &load, nullptr, nullptr, nullptr, 0, 0));
    u32 flags, renderTargetBits, transformCount;
    const int* table;
    // Asking a material made from ops for a chunk is a caller error and stops the program, while a
    // chunk missing from a binary material just gives null.
    EXPECT_DEATH(DdiMaterialGetChunk(Info(layered).shaderId, QMAT_CHUNK_HEADER, &flags, &renderTargetBits,
                                     &transformCount, &table),
                 "shader->IsBinary\\(\\)");
}

}  // namespace
