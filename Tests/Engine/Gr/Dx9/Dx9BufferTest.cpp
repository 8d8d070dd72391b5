// The buffer allocator, the geometry caches, the vertex declarations and the
// bindings on the recording device: placement by size class and stride, the
// pool fallbacks, lock flags, end-of-frame reclaim, ageing and compaction,
// skinning on the processor past the bone registers, sorted index uploads.
// The device's call log shows what reached Direct3D.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Engine/Gr/BackEnd/BeGeoset.h"
#include "Engine/Gr/BackEnd/BeSort.h"
#include "Engine/Gr/Dx9/Private/Dx9Buffer.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrScene.h"
#include "Fakes/FakeD3d9.h"

using IDx9::DxBuffer;
using Alloc = IDx9::DxBufferAlloc;
using Lines = std::vector<std::string>;

namespace {

// A geometry set (or dynamic vertex set) as the scripted front end hands it over.
struct ScriptSet {
    u32 fvf = GR_FVF_POSITION;
    std::vector<u8> vertices;
    std::vector<u16> indices;
    // Derived from the byte count, so the two cannot disagree: 60,000 bytes of a 12-byte position
    // format are 5,000 vertices.
    u32 VertexCount() const { return (u32)(vertices.size() / GrFvfGetVertexSize(fvf)); }
};

// One recorded FvfConvert call. bones keeps the address that was passed, not the matrices behind
// it, so a test can compare it with S().bones or with null.
struct ScriptConvert {
    u32 dest;
    u32 source;
    u32 count;
    const GrMatrix* bones;
};

// What the scripted front end serves and what it records. The callbacks capture nothing, so they
// reach this state through S(), and the tests fill in the sets and read the counts there.
struct Script {
    std::map<u32, ScriptSet> sets;
    std::vector<std::pair<u32, u32>> realised;  // (id type, id)
    std::map<u32, u64> counters;
    std::vector<ScriptConvert> converts;
    // Goes up at each GeosetGetIndices call. A draw that leaves it unchanged was answered from the
    // cache.
    u32 indexReads = 0;
    u32 outputs = 0;
    GrMatrix bones[2] = {};
    // Handed out by TransGetModelDepthRows. The scripted FvfComputeDepths ignores them and reads z
    // straight from the vertex.
    float rows[2][4] = {{0, 0, 1, 0}, {0, 0, 1, 0}};
};

// A function static lives as long as the process, so its contents would carry over from one test
// to the next if SetUp did not assign a new Script. Its address stays the same, which keeps
// pointers such as S().bones comparable.
Script& S() {
    static Script s_script;
    return s_script;
}

// Callbacks not assigned here stay zero. The set lookups use at(), which throws for an id the test
// has not defined instead of quietly serving an empty set.
GrDdiCallbacks ScriptCallbacks() {
    GrDdiCallbacks c = {};
    c.GeometryGetVertexFvf = [](u32 id) { return S().sets.at(id).fvf; };
    c.GeometryGetVertexCount = [](u32 id) { return S().sets.at(id).VertexCount(); };
    c.GeometryGetIndexCount = [](u32 id) { return (u32)S().sets.at(id).indices.size(); };
    // Stands in for the front end writing a dynamic set into locked memory. The expectations check
    // that the buffer code passes back the count and format it was given, since the copy that
    // follows uses the size of the script's own data and not the size of the destination.
    c.GeometryOutput = [](u32 vertexCount, void* vertices, u32 fvf, u32 indexCount, u16* indices, u32 id, u32,
                          const GrMatrix*, u32* software, u32) {
        const ScriptSet& set = S().sets.at(id);
        ++S().outputs;
        EXPECT_EQ(fvf, set.fvf);
        EXPECT_EQ(vertexCount, set.VertexCount());
        std::memcpy(vertices, set.vertices.data(), set.vertices.size());
        if (indexCount)
            std::memcpy(indices, set.indices.data(), (size_t)indexCount * 2);
        *software = 0;
    };
    // The pointers lead into the stored set and stay good as long as that set is not reassigned.
    // std::map does not move its elements, so adding other sets does no harm.
    c.GeosetGetIndices = [](u32 id, u32* count, const u16** indices, u32* inUse) {
        const ScriptSet& set = S().sets.at(id);
        ++S().indexReads;
        *count = (u32)set.indices.size();
        *indices = set.indices.data();
        *inUse = set.VertexCount();
    };
    c.GeosetGetVertices = [](u32 id, u32* count, const void** vertices, u32* fvf) {
        const ScriptSet& set = S().sets.at(id);
        *count = set.VertexCount();
        *vertices = set.vertices.data();
        *fvf = set.fvf;
    };
    // Positions only; every other component comes out zero.
    c.FvfConvert = [](void* dest, u32 destFvf, const void* source, u32 sourceFvf, u32 count, const GrMatrix* bones) {
        // Recorded before the output is written, so a test sees the formats and the bone pointer
        // of each conversion even where the two formats are equal.
        S().converts.push_back({destFvf, sourceFvf, count, bones});
        const u32 d = GrFvfGetVertexSize(destFvf), s = GrFvfGetVertexSize(sourceFvf);
        std::memset(dest, 0, (size_t)d * count);
        // The strides differ when the shader flags add or drop components, so each side steps by
        // its own vertex size. The 12 bytes are the three position floats, which come first in
        // both formats.
        for (u32 i = 0; i < count; ++i)
            std::memcpy((u8*)dest + (size_t)i * d, (const u8*)source + (size_t)i * s, 12);
    };
    // The depth of a vertex is its z.
    c.FvfComputeDepths = [](float* out, const void* vertices, u32 fvf, u32 count, const float (*)[4]) {
        // z is the third float of the position, hence the 8 bytes added to the start of each
        // vertex.
        for (u32 i = 0; i < count; ++i)
            std::memcpy(&out[i], (const u8*)vertices + (size_t)i * GrFvfGetVertexSize(fvf) + 8, 4);
    };
    c.TransGetModelDepthRows = [](u32, u32, u32, const float (**rows)[4]) { *rows = S().rows; };
    c.TransGetModelTransforms = [](u32, u32, const GrMatrix** transforms) { *transforms = S().bones; };
    c.IdMarkRealised = [](u32, u32 type, u32 id) { S().realised.push_back({type, id}); };
    c.PerfAddCounter = [](u32 counter, u32 amount) { S().counters[counter] += amount; };
    return c;
}

// count vertices of the format at z = depths[i] (or i), each with the group number group.
std::vector<u8> Vertices(u32 fvf, u32 count, u32 group = 0, std::vector<float> depths = {}) {
    const u32 size = GrFvfGetVertexSize(fvf);
    std::vector<u8> bytes((size_t)size * count);
    for (u32 i = 0; i < count; ++i) {
        // x is the vertex number, so each vertex has different bytes and a read-back with vertices
        // out of place does not compare equal. A depths list shorter than count leaves the
        // remaining vertices at z = i.
        const float position[3] = {(float)i, 1, i < depths.size() ? depths[i] : (float)i};
        std::memcpy(&bytes[(size_t)i * size], position, sizeof position);
        // The group number lies right after the 12 bytes of position, and formats without one must
        // not have those bytes overwritten.
        if (fvf & GR_FVF_GROUP)
            std::memcpy(&bytes[(size_t)i * size + 12], &group, 4);
    }
    return bytes;
}

// The outputs of one Prepare call. They start as zero and null, so a draw that gets no memory is
// recognised by its null allocations.
struct Prepared {
    u32 software = 0;
    u32 fvf = 0;
    Alloc* vertex = nullptr;
    Alloc* index = nullptr;
    u32 vertexCount = 0;
};

// Gives each test a fresh recording device and an empty context. Tests work on m_context through
// the IDx calls and compare the device's log. TearDown then checks that nothing created on the way
// is still alive, so a leak in any test fails that test.
class Dx9BufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The script is shared by all tests of the process. Sets, counters and recorded
        // conversions of the test before have to go first.
        S() = Script{};
        FakeD3dReset();
        FakeD3dGet().adapters.push_back(
            FakeD3dCapableAdapter(0x10DE, 0x0400, FakeD3dDriver(6, 14, 10, 7000), "Recording adapter"));
        m_module = D3d9Load();
        ASSERT_NE(m_module, nullptr);
        m_d3d = D3d9GetCreate(m_module)(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        D3dPresentParams params = {};
        params.backBufferWidth = 64;
        params.backBufferHeight = 64;
        params.backBufferFormat = D3DFMT_X8R8G8B8;
        params.backBufferCount = 1;
        params.swapEffect = D3DSWAPEFFECT_DISCARD;
        params.windowed = 1;
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                                      &m_context.device),
                  D3D_OK);
        // Groups 0 to 66 fit the registers and group 67 is the first that does not. The skinning
        // test relies on this number.
        m_context.boneCapacity = 67;
        IDxSetCallbacks(ScriptCallbacks());
        // Throws away what the setup itself logged, so the log a test compares starts with its own
        // first call.
        FakeD3dTakeLog();
    }
    void TearDown() override {
        // gtest runs TearDown even after a fatal failure in SetUp, and then there may be no device
        // to release anything on.
        if (!m_context.device)
            return;
        // Some tests have already made one of these two calls in their body, so both have to cope
        // with a second call that finds nothing left.
        IDxFvfDestroyDeclarations(&m_context);
        IDxBufferReleaseAll(&m_context);
        EXPECT_EQ(m_context.buffers, nullptr);
        // Checked while the device still exists, so a forgotten buffer shows up here by itself and
        // not mixed with the device and interface counts checked at the end.
        EXPECT_EQ(FakeD3dLiveDefaultPool(), 0u);
        m_context.device->Release();
        m_d3d->Release();
        D3dUnload(m_module);
        EXPECT_EQ(FakeD3dLiveObjects(), 0u);
    }

    // Ends frames with no draw in between. The first one closes the frame the test has been
    // drawing in, and each further one is an idle frame for every buffer.
    void EndFrames(u32 count) {
        for (u32 i = 0; i < count; ++i)
            IDxBufferEndFrame(&m_context);
    }
    // Geometry sets and dynamic sets use the same command structure and differ in the header type.
    // Fields not set here are zero.
    static DdiCmdBatchDraw Draw(u32 type, u32 set, u32 drawFlags = 0) {
        DdiCmdBatchDraw draw = {};
        draw.hdr = {sizeof draw, type};
        draw.set = set;
        draw.drawFlags = drawFlags;
        return draw;
    }
    Prepared Geoset(u32 set, u32 shaderFlags = 0, u32 drawFlags = 0) {
        Prepared p;
        IDxBufferPrepareGeoset(&m_context, shaderFlags, Draw(DDI_CMD_BATCH_DRAW_GEOSET, set, drawFlags), &p.software,
                               &p.fvf, &p.vertex, &p.index, &p.vertexCount);
        return p;
    }
    Prepared Dynaset(u32 set) {
        Prepared p;
        IDxBufferPrepareDynaset(&m_context, Draw(DDI_CMD_BATCH_DRAW, set), &p.software, &p.fvf, &p.vertex, &p.index,
                                &p.vertexCount);
        return p;
    }
    // What the device holds of an allocation (the read's own lines are not kept).
    static std::vector<u8> ReadBack(const Alloc* alloc) {
        // The log is taken aside before the read and put back after it, so a test may read data
        // back and still compare the log of the calls it is about.
        const Lines before = FakeD3dTakeLog();
        void* data = nullptr;
        DxBuffer* buffer = alloc->buffer;
        // A buffer holds either a vertex or an index interface, and the other pointer is null. The
        // range is used and not size, because size can include the alignment gap in front of the
        // data. The allocation must still have its buffer: a detached one has null there.
        EXPECT_EQ(buffer->vertex ? buffer->vertex->Lock(alloc->offset, alloc->used, &data, D3DLOCK_READONLY)
                                 : buffer->index->Lock(alloc->offset, alloc->used, &data, D3DLOCK_READONLY),
                  D3D_OK);
        // The bytes are copied out before Unlock, since the locked pointer may not be used after
        // it.
        std::vector<u8> bytes((const u8*)data, (const u8*)data + alloc->used);
        buffer->vertex ? buffer->vertex->Unlock() : buffer->index->Unlock();
        FakeD3dTakeLog();
        FakeD3dGet().log = before;
        return bytes;
    }
    static std::vector<u16> Indices(const Alloc* alloc) {
        const std::vector<u8> bytes = ReadBack(alloc);
        std::vector<u16> indices(bytes.size() / 2);
        std::memcpy(indices.data(), bytes.data(), bytes.size());
        return indices;
    }
    // Goes through m_context.buffers, which is null until something has been allocated, so a draw
    // has to come first.
    IDx9::DxGeosetVertices& VertexEntry(u32 set) { return m_context.buffers->vertexCache[set]; }
    IDx9::DxGeosetIndices& IndexEntry(u32 set) { return m_context.buffers->indexCache[set]; }

    DxContext m_context{};
    D3dModule* m_module = nullptr;
    D3d9* m_d3d = nullptr;
};

TEST_F(Dx9BufferTest, AllocationsShareBuffersBelowTwoThirdsOfTheirSize) {
    // Two thirds of 262,144 is 174,762.67. The limit in whole bytes therefore lies between these
    // two requests: 174,761 still shares a buffer, while 174,762 gets one of exactly its own size.
    Alloc* shared = IDxBufferAlloc(&m_context, true, 1, 174761, false);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->buffer->capacity, (u32)BE_BUFFER_SHARED_BYTES);
    Alloc* dedicated = IDxBufferAlloc(&m_context, true, 1, 174762, false);
    ASSERT_NE(dedicated, nullptr);
    EXPECT_EQ(dedicated->buffer->capacity, 174762u);
    EXPECT_EQ(dedicated->offset, 0u);
    EXPECT_EQ(m_context.buffers->allocator->kinds[IDx9::DX_KIND_VERTEX_DEDICATED].Head(), dedicated->buffer);

    // Strides 12 then 16: the second starts at the next multiple of 16, its gap counted in its size.
    Alloc* twelve = IDxBufferAlloc(&m_context, true, 12, 1, true);
    Alloc* sixteen = IDxBufferAlloc(&m_context, true, 16, 1, true);
    ASSERT_NE(sixteen, nullptr);
    EXPECT_EQ(sixteen->buffer, twelve->buffer);
    EXPECT_EQ(twelve->offset, 0u);
    EXPECT_EQ(sixteen->offset, 16u);
    // The first allocation ends at 12 and the next multiple of 16 is 16, which leaves a gap of 4:
    // size is 16 + 4 = 20, while used stays at the 16 bytes of data. The buffer's own totals count
    // the gap as well, 12 + 20 = 32.
    EXPECT_EQ(sixteen->size, 20u);
    EXPECT_EQ(sixteen->used, 16u);
    EXPECT_EQ(twelve->buffer->used, 32u);
    EXPECT_EQ(twelve->buffer->live, 32u);
    u32 start = 0, count = 0;
    // The range is counted in vertices of the allocation's stride: 16 / 16 = 1. This comes out
    // whole because offsets are rounded up to a multiple of the stride.
    IDxBufferGetRange(sixteen, &start, &count);
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(count, 1u);
    // Per-frame and static data never share; indices have buffers of their own.
    EXPECT_NE(twelve->buffer, shared->buffer);
    Alloc* index = IDxBufferAlloc(&m_context, false, 2, 3, false);
    EXPECT_NE(index->buffer->index, nullptr);
    EXPECT_EQ(index->buffer->vertex, nullptr);

    // Six requests were answered with four buffers, one each for shared static, dedicated,
    // per-frame and index data. Static and per-frame buffers are created with the same usage word;
    // what differs is how they are locked and reclaimed.
    EXPECT_EQ(FakeD3dTakeLog(), (Lines{
                                    "#dev1.CreateVertexBuffer 262144 0x208 0x0 DEFAULT -> #vb1",
                                    "#dev1.CreateVertexBuffer 174762 0x208 0x0 DEFAULT -> #vb2",
                                    "#dev1.CreateVertexBuffer 262144 0x208 0x0 DEFAULT -> #vb3",
                                    "#dev1.CreateIndexBuffer 262144 0x208 INDEX16 DEFAULT -> #ib1",
                                }));
}

TEST_F(Dx9BufferTest, CreationFallsBackThroughThePools) {
    // failures is how many creation calls in a row the device refuses with code. With 2, both
    // default pool attempts fail and the third, in system memory, succeeds; with 3, that one fails
    // too.
    struct Case {
        const char* what;
        u32 failures;
        D3dResult code;
        bool made;
        Lines log;
    };
    const Case cases[] = {
        {"default pool after evicting, then system memory", 2, D3DERR_OUTOFVIDEOMEMORY, true,
         {"#dev1.CreateVertexBuffer 200000 0x208 0x0 DEFAULT = OUTOFVIDEOMEMORY", "#dev1.EvictManagedResources",
          "#dev1.CreateVertexBuffer 200000 0x208 0x0 DEFAULT = OUTOFVIDEOMEMORY",
          "#dev1.CreateVertexBuffer 200000 0x208 0x0 SYSTEMMEM -> #vb1"}},
        {"an internal driver error ends the attempts", 1, D3DERR_DRIVERINTERNALERROR, false,
         {"#dev1.CreateVertexBuffer 200000 0x208 0x0 DEFAULT = DRIVERINTERNALERROR"}},
        {"every pool refused", 3, D3DERR_INVALIDCALL, false,
         {"#dev1.CreateVertexBuffer 200000 0x208 0x0 DEFAULT = INVALIDCALL", "#dev1.EvictManagedResources",
          "#dev1.CreateVertexBuffer 200000 0x208 0x0 DEFAULT = INVALIDCALL",
          "#dev1.CreateVertexBuffer 200000 0x208 0x0 SYSTEMMEM = INVALIDCALL"}},
    };
    for (const Case& c : cases) {
        // The mark stays set once an internal driver error has been seen, so it is cleared by hand
        // or the second case would show in the third.
        m_context.driverError = 0;
        FakeD3dFailNext("CreateVertexBuffer", c.failures, c.code);
        // Per-frame in a dedicated buffer, which goes at the end of the frame.
        Alloc* alloc = IDxBufferAlloc(&m_context, true, 1, 200000, true);
        EXPECT_EQ(alloc != nullptr, c.made) << c.what;
        EXPECT_EQ(m_context.driverError, c.code == D3DERR_DRIVERINTERNALERROR ? 1u : 0u) << c.what;
        EXPECT_EQ(FakeD3dTakeLog(), c.log) << c.what;
        // Frees the dedicated buffer the first case obtained, so that the next case begins without
        // it. Its release line is dropped from the log because the other cases have no such line.
        EndFrames(1);
        FakeD3dTakeLog();
    }
    // Nothing was kept of the failures: the next request makes its buffer.
    // Software vertex processing adds its usage bit.
    m_context.softwareVertexProcessing = 1;
    EXPECT_NE(IDxBufferAlloc(&m_context, false, 2, 3, false), nullptr);
    // The usage differs from the 0x208 of the other buffers by the one bit 0x10.
    EXPECT_EQ(FakeD3dTakeLog(), (Lines{"#dev1.CreateIndexBuffer 262144 0x218 INDEX16 DEFAULT -> #ib1"}));
}

TEST_F(Dx9BufferTest, LockFlagsDiscardOncePerFrame) {
    // An ASSERT inside the lambda returns from the lambda and not from the test, so after a failed
    // lock the later steps still run and the log comparison reports the difference.
    auto lockUnlock = [&](Alloc* alloc) {
        ASSERT_NE(IDxBufferLock(&m_context, alloc), nullptr);
        IDxBufferUnlock(alloc);
    };
    // The first lock of a per-frame buffer in a frame discards the old contents. The second goes
    // to offset 12 of the same buffer and must not discard, or it would throw away what the first
    // one wrote. The static allocation gets another buffer and does not discard even at that
    // buffer's first lock.
    lockUnlock(IDxBufferAlloc(&m_context, true, 12, 1, true));
    lockUnlock(IDxBufferAlloc(&m_context, true, 12, 1, true));
    lockUnlock(IDxBufferAlloc(&m_context, true, 12, 1, false));
    EndFrames(1);
    lockUnlock(IDxBufferAlloc(&m_context, true, 12, 1, true));
    EndFrames(1);
    // With this flag set the locks carry no flags at all, while placement goes on as before, at
    // offsets 0 and 12.
    m_context.adapter.compatFlags = COMPAT_BUFFER_NO_LOCK_FLAGS;
    lockUnlock(IDxBufferAlloc(&m_context, true, 12, 1, true));
    lockUnlock(IDxBufferAlloc(&m_context, true, 12, 1, true));
    // 0x2000 is D3DLOCK_DISCARD and 0x1000 is D3DLOCK_NOOVERWRITE; both come with 0x800,
    // D3DLOCK_NOSYSLOCK. After the first end of frame #vb1 is filled from offset 0 again, which is
    // why the discard returns there.
    EXPECT_EQ(FakeD3dTakeLog(), (Lines{
                                    "#dev1.CreateVertexBuffer 262144 0x208 0x0 DEFAULT -> #vb1",
                                    "#vb1.Lock 0 12 0x2800",
                                    "#vb1.Unlock",
                                    "#vb1.Lock 12 12 0x1800",
                                    "#vb1.Unlock",
                                    "#dev1.CreateVertexBuffer 262144 0x208 0x0 DEFAULT -> #vb2",
                                    "#vb2.Lock 0 12 0x1800",
                                    "#vb2.Unlock",
                                    "#vb1.Lock 0 12 0x2800",
                                    "#vb1.Unlock",
                                    "#vb1.Lock 0 12 0x0",
                                    "#vb1.Unlock",
                                    "#vb1.Lock 12 12 0x0",
                                    "#vb1.Unlock",
                                }));

    // A failed lock yields no memory; an internal driver error marks the context.
    Alloc* alloc = IDxBufferAlloc(&m_context, true, 12, 1, true);
    FakeD3dFailNext("Lock", 1, D3DERR_INVALIDCALL);
    EXPECT_EQ(IDxBufferLock(&m_context, alloc), nullptr);
    EXPECT_EQ(m_context.driverError, 0u);
    FakeD3dFailNext("Lock", 1, D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(IDxBufferLock(&m_context, alloc), nullptr);
    EXPECT_EQ(m_context.driverError, 1u);
}

TEST_F(Dx9BufferTest, EndOfFrameFreesAgesAndCompacts) {
    // A per-frame allocation that fills its dedicated buffer takes the buffer with it.
    Alloc* big = IDxBufferAlloc(&m_context, true, 4, 50000, true);
    ASSERT_NE(big, nullptr);
    Alloc* drawn = IDxBufferAlloc(&m_context, true, 12, 1, false);
    // Allocations made directly, without a Prepare call, have no format yet, so the test fills it
    // in before the draw.
    drawn->fvf = D3DFVF_XYZ;
    IDxBufferSetStream(&m_context, drawn);
    FakeD3dTakeLog();
    // The frame it was drawn in, then 600 idle frames: it survives.
    EndFrames(601);
    EXPECT_EQ(FakeD3dTakeLog(), (Lines{"#vb1.Release -> 0"}));
    ASSERT_NE(drawn->buffer, nullptr);
    EXPECT_EQ(m_context.batch.vertexBuffer, drawn->buffer->vertex);
    // The 601st idle frame ends it; its allocation is detached.
    EndFrames(1);
    EXPECT_EQ(FakeD3dTakeLog(), (Lines{"#vb2.Release -> 0"}));
    EXPECT_EQ(drawn->buffer, nullptr);
    // The remembered binding has to go with the buffer. Otherwise a new buffer that happened to
    // get the same address would pass for one already set, and its SetStreamSource would be
    // skipped.
    EXPECT_EQ(m_context.batch.vertexBuffer, nullptr);

    // A buffer made this late is not idle before its first draw.
    Alloc* late = IDxBufferAlloc(&m_context, true, 12, 1, false);
    EndFrames(1);
    EXPECT_NE(late->buffer, nullptr);

    // The frame number skips 0 when it wraps, and the age is counted across the wrap.
    IDx9::DxBufferAllocator* allocator = m_context.buffers->allocator;
    // The counter runs 0xFFFFFFFF, 1, 2. Compared as plain numbers the last draw would lie far in
    // the future; taken modulo 2^32 the age is 3 at most, far below the limit of 600.
    allocator->frameNumber = 0xFFFFFFFF;
    late->fvf = D3DFVF_XYZ;
    IDxBufferSetStream(&m_context, late);
    EndFrames(2);
    EXPECT_EQ(allocator->frameNumber, 2u);
    EXPECT_NE(late->buffer, nullptr);
    FakeD3dTakeLog();
}

// Four geometry sets of 60,000 bytes fill more than 3/4 of a shared buffer;
// with three released less than 1/4 is live, and the last one's data is
// uploaded again at its next draw.
TEST_F(Dx9BufferTest, CompactedStaticBufferUploadsAgain) {
    for (u32 set = 1; set <= 4; ++set)
        S().sets[set] = {GR_FVF_POSITION, Vertices(GR_FVF_POSITION, 5000), {0, 1, 2}};
    Alloc* vertex[5] = {};
    for (u32 set = 1; set <= 4; ++set) {
        vertex[set] = Geoset(set).vertex;
        ASSERT_NE(vertex[set], nullptr);
        EXPECT_EQ(vertex[set]->buffer, vertex[1]->buffer);
    }
    DxBuffer* buffer = vertex[1]->buffer;
    // Each set takes 5,000 * 12 = 60,000 bytes. The four together use 240,000, above three
    // quarters of 262,144 (196,608). After three releases 60,000 bytes are live, below one quarter
    // (65,536), so both conditions for compaction hold.
    EXPECT_EQ(buffer->used, 240000u);
    for (u32 set = 1; set <= 3; ++set)
        IDxBufferReleaseGeoset(&m_context, set);
    // Released data stays until the end of the frame.
    EXPECT_EQ(vertex[1]->guardValue, (u32)BUFFER_GUARD_VALUE);
    // The cache entry lets go at once, so another draw of set 1 would not be given the released
    // data, while the allocation itself is still there to be read until the frame ends.
    EXPECT_EQ(VertexEntry(1).vertex, nullptr);
    FakeD3dTakeLog();
    EndFrames(1);
    // The buffer is not released and made again. One lock of the whole buffer with the discard
    // flag, with nothing written, empties it for reuse.
    EXPECT_EQ(FakeD3dTakeLog(), (Lines{"#vb1.Lock 0 262144 0x2000", "#vb1.Unlock"}));
    EXPECT_EQ(buffer->used, 0u);
    EXPECT_EQ(buffer->live, 0u);
    // The allocation outlives its place in the buffer. The null buffer is what shows that set 4,
    // which nobody released, has to be uploaded again.
    EXPECT_EQ(vertex[4]->buffer, nullptr);

    const u32 reads = S().indexReads;
    const Prepared again = Geoset(4);
    // The front end is asked for the indices once more, but nothing is written to an index buffer:
    // the log compared below holds the vertex lock and no other.
    EXPECT_EQ(S().indexReads, reads + 1);
    ASSERT_NE(again.vertex, nullptr);
    EXPECT_EQ(again.vertex->buffer, buffer);
    EXPECT_EQ(again.vertex->offset, 0u);
    EXPECT_EQ(ReadBack(again.vertex), S().sets[4].vertices);
    // The indices lay elsewhere and stay.
    EXPECT_NE(again.index, nullptr);
    EXPECT_EQ(FakeD3dTakeLog(), (Lines{"#vb1.Lock 0 60000 0x1800", "#vb1.Unlock"}));
}

TEST_F(Dx9BufferTest, GeosetIsCachedUntilReleased) {
    S().sets[5] = {GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), Vertices(GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), 3), {0, 1, 2}};
    const Prepared first = Geoset(5);
    ASSERT_NE(first.vertex, nullptr);
    ASSERT_NE(first.index, nullptr);
    EXPECT_EQ(first.fvf, (u32)(D3DFVF_XYZ | D3DFVF_TEX1));
    EXPECT_EQ(first.vertexCount, 3u);
    EXPECT_EQ(first.software, 0u);
    EXPECT_FALSE(first.vertex->buffer->dynamic);
    EXPECT_EQ(IDxBufferGetFvf(first.vertex), first.fvf);
    EXPECT_EQ(ReadBack(first.vertex), S().sets[5].vertices);
    EXPECT_EQ(Indices(first.index), S().sets[5].indices);
    // One draw of a new set reports it twice, with the same type and id. The second draw below
    // adds no data, which indexReads shows.
    EXPECT_EQ(S().realised, (std::vector<std::pair<u32, u32>>{{DDI_ID_GEOSET, 5}, {DDI_ID_GEOSET, 5}}));

    const Prepared second = Geoset(5);
    EXPECT_EQ(second.vertex, first.vertex);
    EXPECT_EQ(second.index, first.index);
    EXPECT_EQ(second.fvf, first.fvf);
    EXPECT_EQ(second.vertexCount, 3u);
    EXPECT_EQ(S().indexReads, 1u);
    // Counts vertices drawn, not vertices uploaded: the cached second draw adds its 3 to the first
    // 3.
    EXPECT_EQ(S().counters[GR_COUNTER_VERTICES_HARDWARE_TRANSFORM], 6u);

    IDxBufferReleaseGeoset(&m_context, 5);
    IDxBufferReleaseGeoset(&m_context, 500);  // never drawn
    // The released allocation can still be read in this frame, so its buffer is fetched before the
    // frame ends.
    DxBuffer* buffer = first.vertex->buffer;
    EndFrames(1);
    EXPECT_EQ(buffer->live, 0u);
    EXPECT_NE(Geoset(5).vertex, nullptr);
    EXPECT_EQ(S().indexReads, 2u);
}

TEST_F(Dx9BufferTest, FormatsFromGrAndShaderFlags) {
    // In the dx words the number of texture coordinate sets starts at bit 8, as in D3DFVF. For the
    // last row, 0x500 names sets 0 and 2, so three sets are counted and 0x2 + 0x300 gives 0x302.
    // The tangent rows carry bits from 0x10000 up, and words with those are given to the device as
    // declarations.
    struct FromGr {
        u32 gr;
        u32 dx;
    };
    const FromGr fromGr[] = {
        {GR_FVF_POSITION, 0x2},
        {GR_FVF_POSITION | GR_FVF_GROUP, 0x8006},
        {GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(2), 0x8216},
        {GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT | GR_FVF_TEXCOORDS(2),
         0x30252},
        {GR_FVF_POSITION | GR_FVF_TANGENT_FRAME | GR_FVF_TEXCOORDS(1), 0x40102},
        {GR_FVF_POSITION | 0x500, 0x302},  // sets 0 and 2: counted up to the highest
    };
    for (const FromGr& c : fromGr)
        EXPECT_EQ(IDxFvfFromGr(c.gr), c.dx) << std::hex << c.gr;

    struct Flags {
        u32 source;
        u32 shaderFlags;
        u32 dest;
    };
    // Source and destination are front end formats. A normal is added to 0x101 (0x105) but not to
    // 0x109, whose diffuse colour rules it out under the first flag. The tangent frame takes the
    // place of separate vectors: 0x135 loses 0x34 and gains 0x40, which gives 0x141, and a source
    // that already has it stays as it is.
    const Flags flags[] = {
        {0x101, BE_SHADER_NORMAL_UNLESS_DIFFUSE, 0x105},
        {0x109, BE_SHADER_NORMAL_UNLESS_DIFFUSE, 0x109},
        {0x109, BE_SHADER_NORMAL, 0x10D},
        {0x135, BE_SHADER_TANGENT_FRAME, 0x141},
        {0x141, BE_SHADER_TANGENT_FRAME, 0x141},
    };
    // A new id for each case makes every draw a first draw, so the conversion runs and no cached
    // vertices in another format can answer.
    u32 id = 10;
    for (const Flags& c : flags) {
        S().sets[id] = {c.source, Vertices(c.source, 3), {0, 1, 2}};
        const Prepared p = Geoset(id, c.shaderFlags);
        ASSERT_NE(p.vertex, nullptr);
        EXPECT_EQ(p.fvf, IDxFvfFromGr(c.dest)) << std::hex << c.source << " " << c.shaderFlags;
        EXPECT_EQ(p.vertex->stride, GrFvfGetVertexSize(c.dest));
        // The second case shows that the conversion callback is used even when source and
        // destination are the same format.
        EXPECT_EQ(S().converts.back().dest, c.dest);
        ++id;
    }
}

TEST_F(Dx9BufferTest, DeclarationsFollowTheVertexLayout) {
    D3dVertexElement elements[DX_DECL_MAX_ELEMENTS];
    // Every format's declaration ends where the front end's vertex does.
    const u32 formats[] = {
        GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_TANGENT_FRAME | GR_FVF_TEXCOORDS(2),
        GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_TEXCOORDS(8),
        GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_BITANGENT,
        GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1),
    };
    for (u32 gr : formats) {
        const u32 count = IDxFvfBuildDeclaration(IDxFvfFromGr(gr), elements);
        // count includes the end marker that closes a declaration, so the last real element is the
        // one before it.
        const D3dVertexElement& last = elements[count - 2];
        const u32 bytes = last.type == D3DDECLTYPE_FLOAT3 ? 12 : last.type == D3DDECLTYPE_FLOAT2 ? 8 : 4;
        // If the two layouts disagreed, the device would read components from the wrong bytes. For
        // position, normal and one texture coordinate set, the last element starts at 24 and is 8
        // bytes long, which makes the 32 of the vertex.
        EXPECT_EQ(last.offset + bytes, GrFvfGetVertexSize(gr)) << std::hex << gr;
    }

    // Plain words go to the device as they are; the others get a declaration,
    // made once, the diffuse colour right after the normal as the vertices
    // lie in memory. A refused declaration sets nothing and is asked for again.
    const std::string tangents =
        "POSITION0 @0:FLOAT3 NORMAL0 @12:FLOAT3 COLOR0 @24:D3DCOLOR TANGENT0 @28:FLOAT3 BINORMAL0 @40:FLOAT3 "
        "TEXCOORD0 @52:FLOAT2 TEXCOORD1 @60:FLOAT2";
    const std::string frame =
        "POSITION0 @0:FLOAT3 BLENDINDICES0 @12:D3DCOLOR NORMAL0 @16:D3DCOLOR TANGENT0 @20:D3DCOLOR "
        "BINORMAL0 @24:D3DCOLOR TEXCOORD0 @28:FLOAT2";
    IDxFvfSetFormat(&m_context, 0x112);
    // The one failure is used up by the first 0x30252 call, the second creates and sets the
    // declaration, and the third sets the kept one. Repeated formats are passed on to the device
    // each time, unlike repeated streams.
    FakeD3dFailNext("CreateVertexDeclaration", 1, D3DERR_INVALIDCALL);
    IDxFvfSetFormat(&m_context, 0x30252);
    IDxFvfSetFormat(&m_context, 0x30252);
    IDxFvfSetFormat(&m_context, 0x30252);
    IDxFvfSetFormat(&m_context, 0x48106);
    EXPECT_EQ(FakeD3dTakeLog(), (Lines{
                                    "#dev1.SetFVF 0x112",
                                    "#dev1.CreateVertexDeclaration " + tangents + " = INVALIDCALL",
                                    "#dev1.CreateVertexDeclaration " + tangents + " -> #decl1",
                                    "#dev1.SetVertexDeclaration #decl1",
                                    "#dev1.SetVertexDeclaration #decl1",
                                    "#dev1.CreateVertexDeclaration " + frame + " -> #decl2",
                                    "#dev1.SetVertexDeclaration #decl2",
                                }));
    const u32 live = FakeD3dLiveObjects();
    IDxFvfDestroyDeclarations(&m_context);
    // Two declarations were made, and the refused one left nothing behind. Setting formats needs
    // no buffers, so that state was not created along the way.
    EXPECT_EQ(FakeD3dLiveObjects(), live - 2);
    EXPECT_EQ(m_context.buffers, nullptr);
}

TEST_F(Dx9BufferTest, GroupsPastTheBoneRegistersAreSkinnedOnTheProcessor) {
    const u32 source = GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_TEXCOORDS(1);
    struct Case {
        const char* what;
        u32 lastGroup;
        u32 compatFlags;
        bool processor;
    };
    const Case cases[] = {
        {"last group below boneCapacity", 66, 0, false},
        {"last group at boneCapacity", 67, 0, true},
        {"drivers that skin badly", 0, COMPAT_SOFTWARE_SKINNING, true},
    };
    u32 id = 20;
    for (const Case& c : cases) {
        // Set anew for each case, so a flag from one row does not reach the next.
        m_context.adapter.compatFlags = c.compatFlags;
        S().sets[id] = {source, Vertices(source, 3, c.lastGroup), {0, 1, 2}};
        S().converts.clear();
        S().counters.clear();
        const Prepared p = Geoset(id);
        ASSERT_NE(p.vertex, nullptr) << c.what;
        EXPECT_EQ(p.software, c.processor ? 1u : 0u) << c.what;
        // The group component is gone from the format of skinned vertices, since their positions
        // already have the bones applied: 0x8106 becomes 0x102.
        EXPECT_EQ(p.fvf, c.processor ? 0x102u : 0x8106u) << c.what;
        EXPECT_EQ(p.vertex->buffer->dynamic, c.processor) << c.what;
        // Both paths convert the vertices once for the first draw. What tells them apart is the
        // bone pointer, null when the device does the skinning.
        ASSERT_EQ(S().converts.size(), 1u) << c.what;
        EXPECT_EQ(S().converts[0].bones, c.processor ? S().bones : nullptr) << c.what;
        // Skinned vertices depend on the bones of the moment, so they go into a per-frame buffer
        // and leave no cache entry. The cached case therefore still shows one conversion after the
        // second draw, and the skinned cases show two.
        EXPECT_EQ(VertexEntry(id).vertex != nullptr, !c.processor) << c.what;
        EXPECT_EQ(S().counters[c.processor ? GR_COUNTER_VERTICES_SOFTWARE_TRANSFORM
                                           : GR_COUNTER_VERTICES_HARDWARE_TRANSFORM],
                  3u)
            << c.what;
        // Skinned data is written anew at every draw.
        Geoset(id);
        EXPECT_EQ(S().converts.size(), c.processor ? 2u : 1u) << c.what;
        ++id;
    }
}

TEST_F(Dx9BufferTest, SortedDrawsUploadSortedIndicesEveryDraw) {
    // Triangle sums: (0,1,2) 3, (3,4,5) 3, (0,2,1) 3, (6,7,8) 24.
    S().sets[30] = {GR_FVF_POSITION, Vertices(GR_FVF_POSITION, 9, 0, {1, 1, 1, 1, 1, 1, 8, 8, 8}),
                    {3, 4, 5, 0, 2, 1, 6, 7, 8, 0, 1, 2}};
    // Drawn unsorted first, so that there are cached indices for the sorted draw to replace.
    const Prepared plain = Geoset(30);
    ASSERT_NE(plain.index, nullptr);
    const Prepared sorted = Geoset(30, 0, BE_SORT_SUM);
    ASSERT_NE(sorted.index, nullptr);
    EXPECT_EQ(sorted.vertex, plain.vertex);
    EXPECT_NE(sorted.index, plain.index);
    EXPECT_EQ(IndexEntry(30).index, nullptr);
    EXPECT_TRUE(sorted.index->buffer->dynamic);
    // The triangle at depth 8 is farthest and comes first. The three with sum 3 come out in the
    // reverse of their source order, so comparing the whole list also pins down how ties are
    // placed.
    EXPECT_EQ(Indices(sorted.index), (std::vector<u16>{6, 7, 8, 0, 1, 2, 0, 2, 1, 3, 4, 5}));
    // The cached indices it replaced go at the end of the frame.
    EXPECT_EQ(plain.index->guardValue, (u32)BUFFER_GUARD_VALUE);
    const u32 reads = S().indexReads;
    // Another sort mode reads the source indices again instead of reordering the ones already
    // sorted.
    Geoset(30, 0, BE_SORT_MAX);
    EXPECT_EQ(S().indexReads, reads + 1);

    // Fewer than 6 indices stay as they are.
    S().sets[31] = {GR_FVF_POSITION, Vertices(GR_FVF_POSITION, 3, 0, {1, 2, 3}), {2, 1, 0, 0, 1}};
    // Five indices hold one whole triangle, so there is nothing to put in order, and the two left
    // over must not be lost.
    EXPECT_EQ(Indices(Geoset(31, 0, BE_SORT_SUM).index), (std::vector<u16>{2, 1, 0, 0, 1}));
}

TEST_F(Dx9BufferTest, StreamAndIndicesAreSetOnlyWhenTheyChange) {
    Alloc* a = IDxBufferAlloc(&m_context, true, 12, 2, false);
    Alloc* b = IDxBufferAlloc(&m_context, true, 12, 2, false);
    Alloc* c = IDxBufferAlloc(&m_context, true, 24, 1, false);
    Alloc* index = IDxBufferAlloc(&m_context, false, 2, 3, false);
    a->fvf = b->fvf = D3DFVF_XYZ;
    c->fvf = D3DFVF_XYZ | D3DFVF_TEX1;
    FakeD3dTakeLog();
    IDxBufferSetStream(&m_context, a);
    IDxBufferSetStream(&m_context, b);  // same buffer, same stride
    IDxBufferSetStream(&m_context, c);  // same buffer, another stride
    IDxBufferSetIndices(&m_context, index);
    IDxBufferSetIndices(&m_context, index);
    // The stream is set at offset 0 whatever the allocation, whose place in the buffer is given in
    // vertices by IDxBufferGetRange. That is why a and b can share one binding, while c needs a
    // new one for its stride of 24.
    EXPECT_EQ(FakeD3dTakeLog(), (Lines{
                                    "#dev1.SetStreamSource 0 #vb1 0 12",
                                    "#dev1.SetStreamSource 0 #vb1 0 24",
                                    "#dev1.SetIndices #ib1",
                                }));
    // The most recently drawn buffer goes to the end of the list.
    EXPECT_EQ(m_context.buffers->allocator->buffers.Tail(), index->buffer);
    IDxBufferReleaseAll(&m_context);
    // Cleared together with the buffers, so the next draw sets its stream and indices again
    // instead of comparing with pointers to released objects.
    EXPECT_EQ(m_context.batch.vertexBuffer, nullptr);
    EXPECT_EQ(m_context.batch.stride, 0u);
    EXPECT_EQ(m_context.batch.indexBuffer, nullptr);
    EXPECT_EQ(FakeD3dLiveDefaultPool(), 0u);
}

TEST_F(Dx9BufferTest, DynasetIsWrittenByTheFrontEndEveryFrame) {
    const u32 fvf = GR_FVF_POSITION | GR_FVF_DIFFUSE;
    S().sets[40] = {fvf, Vertices(fvf, 4), {0, 1, 2, 2, 1, 3}};
    const Prepared p = Dynaset(40);
    ASSERT_NE(p.vertex, nullptr);
    ASSERT_NE(p.index, nullptr);
    EXPECT_EQ(p.fvf, (u32)(D3DFVF_XYZ | D3DFVF_DIFFUSE));
    EXPECT_EQ(p.vertexCount, 4u);
    EXPECT_TRUE(p.vertex->buffer->dynamic);
    EXPECT_TRUE(p.index->buffer->dynamic);
    EXPECT_EQ(ReadBack(p.vertex), S().sets[40].vertices);
    EXPECT_EQ(Indices(p.index), S().sets[40].indices);
    // Both buffers are locked at the same time because the front end writes vertices and indices
    // in a single GeometryOutput call. The sizes are 4 vertices of 16 bytes and 6 indices of 2.
    EXPECT_EQ(FakeD3dTakeLog(), (Lines{
                                    "#dev1.CreateVertexBuffer 262144 0x208 0x0 DEFAULT -> #vb1",
                                    "#vb1.Lock 0 64 0x2800",
                                    "#dev1.CreateIndexBuffer 262144 0x208 INDEX16 DEFAULT -> #ib1",
                                    "#ib1.Lock 0 12 0x2800",
                                    "#ib1.Unlock",
                                    "#vb1.Unlock",
                                }));
    // Without memory for its indices the draw gets nothing and the front end writes nothing.
    FakeD3dFailNext("Lock", 1, D3DERR_INVALIDCALL);
    const Prepared none = Dynaset(40);  // the vertex lock fails
    EXPECT_EQ(none.vertex, nullptr);
    EXPECT_EQ(none.index, nullptr);
    // Still the one call of the first draw: a failed lock has to be noticed before the front end
    // is asked to write.
    EXPECT_EQ(S().outputs, 1u);
    EndFrames(1);
    // Whatever the failed draw had already allocated is reclaimed like any other per-frame data.
    EXPECT_EQ(m_context.buffers->allocator->perFrame.Head(), nullptr);
}

}  // namespace
