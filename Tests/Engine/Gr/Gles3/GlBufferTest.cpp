// The buffer allocator, attributes and the two draw preparations on llvmpipe:
// placement by size class and stride, end-of-frame reclaim, ageing and
// compaction, attribute layouts read back from GL and drawn, geometry sets
// cached until their buffer goes, CPU skinning and triangle sorting.
#include "Engine/Gr/Gles3/GlTestScript.h"

using IGles3::GlBuffer;
using Alloc = IGles3::GlBufferAlloc;

namespace {

// Runs the buffer code against a live GL context and checks both its bookkeeping and what GL
// really holds. A test fills a scripted geometry set in GlScriptGet(), calls one of the prepare
// functions, and reads the resulting allocation back or draws from it. Dynamic data lasts until
// the end of the frame, while static allocations stay until their buffer is aged out or compacted;
// EndFrames moves that clock. The context's bufferActiveArray mirrors the vertex array bound in
// GL, so the tests change the two together.
class GlBufferTest : public GlScriptFixture {
protected:
    void SetUp() override {
        GlScriptFixture::SetUp();
        glGenVertexArrays(1, &m_array);
        glBindVertexArray(m_array);
        m_context.bufferActiveArray = m_array;
    }
    void TearDown() override {
        GlScriptFixture::TearDown();
        glDeleteVertexArrays(1, &m_array);
    }
    void EndFrames(u32 count) {
        for (u32 i = 0; i < count; ++i)
            IGlBufferEndFrame(&m_context);
    }
    // What GL holds of an allocation.
    static std::vector<u8> ReadBack(const Alloc* alloc) {
        // The element buffer binding is part of the bound vertex array, so reading an index
        // allocation back also changes that array.
        glBindBuffer(alloc->buffer->target, alloc->buffer->name);
        // Only used bytes are mapped, from the allocation's offset; size also counts the padding
        // in front.
        const void* data = glMapBufferRange(alloc->buffer->target, alloc->offset, alloc->used, GL_MAP_READ_BIT);
        EXPECT_NE(data, nullptr);
        // Copied before the unmap, after which the pointer is no longer valid.
        std::vector<u8> bytes((const u8*)data, (const u8*)data + alloc->used);
        glUnmapBuffer(alloc->buffer->target);
        return bytes;
    }
    static std::vector<u8> Floats(std::initializer_list<float> values) {
        std::vector<u8> bytes(values.size() * 4);
        std::memcpy(bytes.data(), values.begin(), bytes.size());
        return bytes;
    }
    static DdiCmdBatchDraw Draw(u32 type, u32 set, u32 drawFlags = 0) {
        DdiCmdBatchDraw draw = {};
        draw.hdr = {sizeof draw, type};
        draw.set = set;
        draw.drawFlags = drawFlags;
        return draw;
    }

    GLuint m_array = 0;
};

TEST_F(GlBufferTest, AllocationsShareBuffersBelowTwoThirdsOfTheirSize) {
    // The arguments after the context choose vertex or index data, the stride, the element count,
    // and dynamic or static. Two thirds of 262144 is 174762 in whole bytes: one byte less still
    // shares a buffer, and that size itself gets a buffer of exactly its own length.
    Alloc* shared = GlBufferAlloc(&m_context, true, 1, 174761, false);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->buffer->capacity, (u32)GL_BUFFER_SHARED_BYTES);
    Alloc* dedicated = GlBufferAlloc(&m_context, true, 1, 174762, false);
    EXPECT_EQ(dedicated->buffer->capacity, 174762u);
    EXPECT_EQ(dedicated->offset, 0u);

    // 100 bytes used: a 24-byte vertex goes to 120, its padding counted in its size.
    Alloc* first = GlBufferAlloc(&m_context, true, 4, 25, true);
    Alloc* second = GlBufferAlloc(&m_context, true, 24, 1, true);
    EXPECT_EQ(second->buffer, first->buffer);
    EXPECT_EQ(second->offset, 120u);
    // 20 bytes of padding from 100 to 120, plus the 24 of the vertex.
    EXPECT_EQ(second->size, 44u);
    EXPECT_EQ(second->used, 24u);
    EXPECT_EQ(first->buffer->used, 144u);
    EXPECT_EQ(first->buffer->live, 144u);
    u32 start = 0, count = 0;
    // The range is in elements, not bytes: 120 / 24 = 5. This is why an allocation has to start on
    // a multiple of its stride.
    IGlBufferGetRange(second, &start, &count);
    EXPECT_EQ(start, 5u);
    EXPECT_EQ(count, 1u);

    // Static and dynamic data never share; indices have buffers of their own.
    EXPECT_NE(first->buffer, shared->buffer);
    Alloc* index = GlBufferAlloc(&m_context, false, 2, 3, true);
    EXPECT_NE(index->buffer, first->buffer);
    EXPECT_EQ(index->buffer->target, (GLenum)GL_ELEMENT_ARRAY_BUFFER);
}

TEST_F(GlBufferTest, EndOfFrameFreesRewindsAgesAndCompacts) {
    Alloc* dynamic = GlBufferAlloc(&m_context, true, 16, 10, true);
    // The buffer, and below it the GL name, are noted now because the checks after the end of the
    // frame do not go through these dynamic allocations again.
    GlBuffer* dynamicBuffer = dynamic->buffer;
    // 200000 bytes is over the sharing limit, so this gets a buffer of its own, which is deleted
    // at the end of the frame instead of being rewound.
    Alloc* big = GlBufferAlloc(&m_context, true, 4, 50000, true);
    const GLuint bigName = big->buffer->name;
    // Static: 210000 of 262144 bytes handed out, 60000 of them kept.
    Alloc* dropped = GlBufferAlloc(&m_context, true, 4, 37500, false);
    Alloc* kept = GlBufferAlloc(&m_context, true, 4, 15000, false);
    GlBuffer* staticBuffer = kept->buffer;
    ASSERT_EQ(dropped->buffer, staticBuffer);
    // Releasing leaves 60000 live bytes in a buffer used up to 210000, which is what makes the end
    // of the frame compact it.
    IGlBufferRelease(&m_context, dropped);
    IGlBufferEndFrame(&m_context);

    EXPECT_EQ(dynamicBuffer->used, 0u);
    EXPECT_EQ(dynamicBuffer->live, 0u);
    EXPECT_FALSE(glIsBuffer(bigName));
    // The allocation outlives its storage: its holder sees the null buffer and has to upload the
    // data again.
    EXPECT_EQ(kept->buffer, nullptr);
    EXPECT_EQ(staticBuffer->used, 0u);
    EXPECT_EQ(staticBuffer->memory, nullptr);
    EXPECT_EQ(m_context.bufferAllocator->frameNumber, 2u);
    // The rewound dynamic buffer serves the next frame from its start.
    Alloc* again = GlBufferAlloc(&m_context, true, 16, 1, true);
    EXPECT_EQ(again->buffer, dynamicBuffer);
    EXPECT_EQ(again->offset, 0u);

    // A buffer last drawn from 600 frames ago survives; at 601 it goes.
    Alloc* idle = GlBufferAlloc(&m_context, false, 2, 30, false);
    GlBuffer* idleBuffer = idle->buffer;
    const GLuint idleName = idleBuffer->name;
    IGlBufferTouch(&m_context, idle);
    // Touching moves the buffer to the tail of the list.
    EXPECT_EQ(m_context.bufferAllocator->buffers.Tail(), idleBuffer);
    // The first of these calls ends the frame of the touch itself, at age 0, so the 601st sees an
    // age of 600 and the one after it 601.
    EndFrames(601);  // the last of them 600 frames after the touch
    EXPECT_EQ(idle->buffer, idleBuffer);
    EndFrames(1);
    EXPECT_EQ(idle->buffer, nullptr);
    EXPECT_FALSE(glIsBuffer(idleName));
}

TEST_F(GlBufferTest, AttributesFollowTheVertexFormat) {
    struct Attribute {
        GLint size;
        GLenum type;
        GLint normalised;
        u32 offset;
    };
    struct Case {
        u32 fvf;
        u32 stride;
        std::vector<Attribute> attributes;
    };
    const Attribute xyz = {3, GL_FLOAT, 0, 0};
    // The fourth has a diffuse colour beside a tangent: read right after the normal.
    const Case cases[] = {
        {GR_FVF_POSITION, 12, {xyz}},
        {0x105, 32, {xyz, {3, GL_FLOAT, 0, 12}, {2, GL_FLOAT, 0, 24}}},
        {0x343, 44, {xyz, {4, GL_UNSIGNED_BYTE, 1, 12}, {4, GL_UNSIGNED_BYTE, 1, 16}, {4, GL_UNSIGNED_BYTE, 1, 20},
                     {4, GL_UNSIGNED_BYTE, 1, 24}, {2, GL_FLOAT, 0, 28}, {2, GL_FLOAT, 0, 36}}},
        {0x13F, 64, {xyz, {4, GL_UNSIGNED_BYTE, 1, 12}, {3, GL_FLOAT, 0, 16}, {4, GL_UNSIGNED_BYTE, 1, 28},
                     {3, GL_FLOAT, 0, 32}, {3, GL_FLOAT, 0, 44}, {2, GL_FLOAT, 0, 56}}},
    };
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    // With a vertex array bound, GL refuses a non-null attribute pointer unless an array buffer is
    // bound. The buffer needs no storage, as nothing is drawn from it.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Not 0, so that a base left out of the pointers would show: the normal of 0x105 must be at 96
    // + 12 = 108.
    const u32 base = 96;
    // Largest first: locations a smaller format leaves are switched off.
    for (u32 i = std::size(cases); i-- > 0;) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.fvf);
        IGlFvfBind(c.fvf, base);
        for (u32 location = 0; location < GL_FVF_MAX_ATTRIBUTES; ++location) {
            GLint enabled = 0;
            glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            // A format's attributes take consecutive locations from 0, so the count alone tells
            // which must be on.
            ASSERT_EQ(enabled != 0, location < c.attributes.size()) << location;
            if (!enabled)
                continue;
            const Attribute& want = c.attributes[location];
            GLint size = 0, type = 0, normalised = 0, stride = 0;
            void* pointer = nullptr;
            glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
            glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
            glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalised);
            glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
            glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
            EXPECT_EQ(size, want.size) << location;
            EXPECT_EQ((GLenum)type, want.type) << location;
            EXPECT_EQ(normalised, want.normalised) << location;
            EXPECT_EQ((u32)stride, c.stride) << location;
            EXPECT_EQ((uintptr_t)pointer, base + want.offset) << location;
        }
    }
    glDeleteBuffers(1, &buffer);

    // The shader side's locations agree, the tangent frame taking three.
    EXPECT_EQ(IGlFvfAttributeLocation(0x13F, GR_FVF_DIFFUSE), 3u);
    EXPECT_EQ(IGlFvfAttributeLocation(0x13F, GR_FVF_TANGENT), 4u);
    EXPECT_EQ(IGlFvfAttributeLocation(0x13F, 0x100), 6u);
    // In 0x343 the position is at 0, the 0x2 field at 1, the tangent frame at 2 to 4 and 0x100 at
    // 5, which puts 0x200 at 6.
    EXPECT_EQ(IGlFvfAttributeLocation(0x343, 0x200), 6u);
    EXPECT_EQ(IGlFvfAttributeLocation(0x343, GR_FVF_TANGENT_FRAME), 2u);
}

TEST_F(GlBufferTest, DynasetDrawsItsColours) {
    // Two triangles over the whole target, position and diffuse colour, drawn
    // from an allocation that does not start at 0.
    GlScriptGeoset& set = GlScriptGet().geosets[2];
    set.fvf = GR_FVF_POSITION | GR_FVF_DIFFUSE;
    const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& corner : corners) {
        const float xyz[3] = {corner[0], corner[1], 0};
        const u32 color = 0xFF2080C0;
        set.vertices.insert(set.vertices.end(), (const u8*)xyz, (const u8*)xyz + 12);
        set.vertices.insert(set.vertices.end(), (const u8*)&color, (const u8*)&color + 4);
    }
    set.indices = {0, 1, 2, 2, 1, 3};
    // Three vertices of 16 bytes push the set's own vertices to offset 48.
    GlBufferAlloc(&m_context, true, 16, 3, true);  // room taken before the set's

    const DdiCmdBatchDraw draw = Draw(DDI_CMD_BATCH_DRAW, 2);
    IGlBufferDraw prepared = {};
    IGlBufferPrepareDynaset(&m_context, draw, &prepared);
    ASSERT_NE(prepared.vertex, nullptr);
    ASSERT_NE(prepared.index, nullptr);
    EXPECT_EQ(prepared.fvf, set.fvf);
    EXPECT_EQ(prepared.vertex->offset, 48u);
    EXPECT_EQ(GlScriptGet().geometryOutputs, 1u);
    EXPECT_EQ(ReadBack(prepared.vertex), set.vertices);

    // In little-endian memory the colour is the bytes C0 80 20 FF, so the attribute arrives blue
    // first; .bgra puts red 0x20, green 0x80 and blue 0xC0 in their places.
    const char* vs = "#version 300 es\nlayout(location = 0) in vec3 p;\nlayout(location = 1) in vec4 c;\n"
                     "out vec4 v;\nvoid main() { v = c.bgra; gl_Position = vec4(p, 1.0); }\n";
    const char* fs = "#version 300 es\nprecision mediump float;\nin vec4 v;\nout vec4 o;\nvoid main() { o = v; }\n";
    GLuint program = glCreateProgram();
    for (auto [kind, text] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // An attached shader is only marked here and goes away with the program.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);
    glUseProgram(program);

    // Another set's array bound meanwhile: the binding brings the set's back.
    glBindVertexArray(m_array);
    m_context.bufferActiveArray = m_array;
    IGlBufferBindForDraw(&m_context, draw, prepared.vertex, prepared.index);
    u32 first = 0, count = 0;
    IGlBufferGetRange(prepared.index, &first, &count);
    // With a buffer bound the pointer argument is a byte offset, hence two bytes per index. The
    // call has no base vertex, so the 48 bytes before the set's vertices must already be in the
    // attribute pointers set by the binding.
    glDrawElements(GL_TRIANGLES, (GLsizei)count, GL_UNSIGNED_SHORT, (const void*)(uintptr_t)(first * 2));
    const std::vector<u32> pixels = m_gl.ReadPixels();
    glUseProgram(0);
    glDeleteProgram(program);
    // The two triangles cover the target, so no pixel may keep an earlier colour.
    for (u32 pixel : pixels)
        ASSERT_EQ(pixel, 0xFF2080C0u);
    // Ageing counts from this frame number, so drawing is what keeps a buffer alive.
    EXPECT_EQ(prepared.vertex->buffer->lastDrawnFrame, m_context.bufferAllocator->frameNumber);
}

TEST_F(GlBufferTest, GeosetIsCachedUntilItsBufferGoes) {
    GlScriptGeoset& set = GlScriptGet().geosets[3];
    set.fvf = 0x101;
    // Three vertices of 20 bytes: a position and one texture coordinate pair.
    set.vertices = Floats({0, 0, 0, 0.5f, 0.5f, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
    set.indices = {0, 1, 2};
    const DdiCmdBatchDraw draw = Draw(DDI_CMD_BATCH_DRAW_GEOSET, 3);
    IGlBufferDraw prepared = {};
    IGlBufferPrepareGeoset(&m_context, 0, draw, &prepared);
    ASSERT_NE(prepared.vertex, nullptr);
    EXPECT_EQ(prepared.fvf, 0x101u);
    EXPECT_FALSE(prepared.softwareTransformed);
    EXPECT_EQ(prepared.vertexCount, 3u);
    EXPECT_EQ(ReadBack(prepared.vertex), set.vertices);
    // The indices are 16 bits each, low byte first: 0, 1, 2.
    EXPECT_EQ(ReadBack(prepared.index), std::vector<u8>({0, 0, 1, 0, 2, 0}));
    EXPECT_NE(std::find(GlScriptGet().realised.begin(), GlScriptGet().realised.end(),
                        std::make_pair((u32)DDI_ID_GEOSET, 3u)),
              GlScriptGet().realised.end());
    IGlBufferBindForDraw(&m_context, draw, prepared.vertex, prepared.index);

    // Reused without reading the set again.
    IGlBufferDraw again = {};
    IGlBufferPrepareGeoset(&m_context, 0, draw, &again);
    EXPECT_EQ(again.vertex, prepared.vertex);
    EXPECT_EQ(again.index, prepared.index);
    EXPECT_EQ(again.vertexCount, 3u);
    // The counter of the scripted set shows the cache at work: the second prepare left it at 1.
    EXPECT_EQ(GlScriptGet().geosetVertexReads, 1u);

    // Idle past 600 frames: the buffers go, the set is rebuilt at its next draw.
    EndFrames(602);
    EXPECT_EQ(prepared.vertex->buffer, nullptr);
    IGlBufferPrepareGeoset(&m_context, 0, draw, &again);
    EXPECT_EQ(GlScriptGet().geosetVertexReads, 2u);
    ASSERT_NE(again.vertex->buffer, nullptr);
    EXPECT_EQ(ReadBack(again.vertex), set.vertices);

    // Destroying the id drops the cache.
    IGlBufferDestroyGeoset(&m_context, 3);
    // The buffer is still live here, so this third read can only come from the cache entry having
    // been dropped.
    IGlBufferPrepareGeoset(&m_context, 0, draw, &again);
    EXPECT_EQ(GlScriptGet().geosetVertexReads, 3u);
}

TEST_F(GlBufferTest, GroupsPastTheBoneLimitAreSkinnedOnTheCpu) {
    struct Case {
        u32 lastGroup;
        u32 fvf;
        bool software;
    };
    // With 66 as the highest group the vertices go up unchanged for the shader to skin. With 67
    // they are skinned here, and the group field, 0x2, leaves the format because it has been used
    // up.
    const Case cases[] = {{66, 0x103, false}, {67, 0x101, true}};
    u32 id = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastGroup);
        GlScriptGeoset& set = GlScriptGet().geosets[id];
        set.fvf = 0x103;
        for (u32 group : {0u, c.lastGroup}) {
            const float xyz[3] = {1, 2, 3};
            const float uv[2] = {0.25f, 0.75f};
            set.vertices.insert(set.vertices.end(), (const u8*)xyz, (const u8*)xyz + 12);
            // Four group bytes per vertex: written as a little-endian number, the group is the
            // first and the other three are 0.
            set.vertices.insert(set.vertices.end(), (const u8*)&group, (const u8*)&group + 4);
            set.vertices.insert(set.vertices.end(), (const u8*)uv, (const u8*)uv + 8);
        }
        set.indices = {0, 1, 1};
        GlScriptGet().bones[c.lastGroup].m[0][3] = 10.0f;  // moves x
        const DdiCmdBatchDraw draw = Draw(DDI_CMD_BATCH_DRAW_GEOSET, id);
        IGlBufferDraw prepared = {};
        IGlBufferPrepareGeoset(&m_context, 0, draw, &prepared);
        EXPECT_EQ(prepared.fvf, c.fvf);
        EXPECT_EQ(prepared.softwareTransformed, c.software);
        const std::vector<u8> bytes = ReadBack(prepared.vertex);
        float x = 0;
        // One vertex in, at 24 bytes for 0x103 or 20 for 0x101, is the x of the vertex in the last
        // group: 1 as stored, or 1 + 10 once the bone has moved it.
        std::memcpy(&x, bytes.data() + GrFvfGetVertexSize(c.fvf), 4);
        EXPECT_EQ(x, c.software ? 11.0f : 1.0f);
        // Skinned vertices are written anew every frame.
        const u32 reads = GlScriptGet().geosetVertexReads;
        IGlBufferPrepareGeoset(&m_context, 0, draw, &prepared);
        EXPECT_EQ(GlScriptGet().geosetVertexReads, reads + (c.software ? 1 : 0));
        // A fresh id for each case, so that the cached vertices of the one before are not reused.
        ++id;
    }
}

TEST_F(GlBufferTest, ShaderFlagsWidenTheGeosetFormat) {
    struct Case {
        u32 source;
        u32 shaderFlags;
        u32 dest;
    };
    // 0x80000 adds a normal, 0x4, to 0x101, but leaves 0x109 alone because it has a diffuse
    // colour, 0x8; 0x100000 adds the normal there too. 0x200000 replaces the normal and both
    // tangent vectors of 0x135 with the packed frame, 0x40, which takes a vertex from 56 bytes
    // down to 32, and changes nothing when the frame is already present.
    const Case cases[] = {
        {0x101, 0x80000, 0x105},
        {0x109, 0x80000, 0x109},
        {0x109, 0x100000, 0x10D},
        {0x135, 0x200000, 0x141},
        {0x141, 0x200000, 0x141},
    };
    u32 id = 10;
    for (const Case& c : cases) {
        GlScriptGeoset& set = GlScriptGet().geosets[id];
        set.fvf = c.source;
        set.vertices.assign(GrFvfGetVertexSize(c.source) * 3, 0);
        set.indices = {0, 1, 2};
        IGlBufferDraw prepared = {};
        IGlBufferPrepareGeoset(&m_context, c.shaderFlags, Draw(DDI_CMD_BATCH_DRAW_GEOSET, id), &prepared);
        EXPECT_EQ(prepared.fvf, c.dest) << std::hex << c.source << " " << c.shaderFlags;
        // The uploaded stride must follow the new format, not the one the set was stored in.
        EXPECT_EQ(prepared.vertex->stride, GrFvfGetVertexSize(c.dest));
        ++id;
    }
}

TEST_F(GlBufferTest, TrianglesSortFarthestFirst) {
    // Depths by vertex; triangles (0,1,2) sum 6, (3,4,5) sum 6, (6,7,8) sum 9.
    const float depths[] = {1, 2, 3, 0, 0, 6, 3, 3, 3};
    struct Case {
        u32 flags;
        std::vector<u16> in;
        std::vector<u16> out;
    };
    // By smallest depth the triangles rank 1, 0 and 3, which puts (6,7,8) first and (3,4,5) last.
    // By largest they rank 3, 6 and 3, so (3,4,5) leads and the tie falls back to index order.
    // Whole triangles move; the three indices inside one keep their order, and with it the
    // winding.
    const Case cases[] = {
        {BE_SORT_SUM, {3, 4, 5, 0, 1, 2, 6, 7, 8}, {6, 7, 8, 0, 1, 2, 3, 4, 5}},
        // Equal sums by first, then second index.
        {BE_SORT_SUM, {2, 1, 0, 0, 2, 1, 0, 1, 2}, {0, 1, 2, 0, 2, 1, 2, 1, 0}},
        {BE_SORT_MIN, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {6, 7, 8, 0, 1, 2, 3, 4, 5}},
        {BE_SORT_MAX, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {3, 4, 5, 0, 1, 2, 6, 7, 8}},
        // One triangle and a stray index stay; an index past the depths counts as 0.
        {BE_SORT_SUM, {0, 1, 2, 7}, {0, 1, 2, 7}},
        {BE_SORT_MAX, {0, 1, 40, 5, 4, 3}, {5, 4, 3, 0, 1, 40}},
    };
    for (const Case& c : cases) {
        std::vector<u16> indices = c.in;
        BeSortTriangles(indices.data(), (u32)indices.size(), depths, 9, c.flags);
        EXPECT_EQ(indices, c.out);
    }

    // A sorted geometry set gets fresh, sorted, per-frame indices every draw.
    GlScriptGeoset& set = GlScriptGet().geosets[6];
    set.fvf = GR_FVF_POSITION;
    // Each vertex is (0, 0, z), so z alone decides the depth and the result must match the first
    // case above.
    for (float z : depths)
        for (float v : {0.0f, 0.0f, z})
            set.vertices.insert(set.vertices.end(), (const u8*)&v, (const u8*)&v + 4);
    set.indices = {3, 4, 5, 0, 1, 2, 6, 7, 8};
    IGlBufferDraw prepared = {};
    IGlBufferPrepareGeoset(&m_context, 0, Draw(DDI_CMD_BATCH_DRAW_GEOSET, 6, BE_SORT_SUM), &prepared);
    const std::vector<u8> bytes = ReadBack(prepared.index);
    std::vector<u16> uploaded(bytes.size() / 2);
    std::memcpy(uploaded.data(), bytes.data(), bytes.size());
    EXPECT_EQ(uploaded, std::vector<u16>({6, 7, 8, 0, 1, 2, 3, 4, 5}));
    // Dynamic, so the sorted indices last only for this frame.
    EXPECT_TRUE(prepared.index->buffer->dynamic);
    // Nothing is cached for the indices, as the order depends on the view at each draw; the
    // vertices do not change and stay cached.
    EXPECT_EQ(m_context.geosetArrays[6]->cachedIndex, nullptr);
    EXPECT_NE(m_context.geosetArrays[6]->cachedVertex, nullptr);
}

}  // namespace
