// A scripted front end for the back end's texture and geometry code: the
// callbacks answer from tables the test fills, texels follow a formula, and
// every call that matters is counted. The callbacks reach the back end the way
// the front end's do, through a device creation on the OpenGL ES 3 entry; the
// code under test then runs on a hand-made device context over a bare
// surfaceless GL context.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "Engine/Gr/Gles3/Private/GlBuffer.h"
#include "Engine/Gr/Gles3/Private/GlTexture.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Gles3/GlTestContext.h"

// One scripted texture, looked up by id. Width and height are those of level 0, and the smaller
// levels are derived from them. The candidates are offered in the order listed, so the back end
// sees the first entry at index 0.
struct GlScriptTexture {
    u32 type = DDI_TEXTURE_2D;
    u32 width = 16;
    u32 height = 16;
    u32 levels = 1;
    u32 flags = 0;
    std::vector<GR_FORMAT> candidates = {GR_FORMAT_ABGR8888};
};

// Vertices are raw bytes laid out as fvf says. The vertex count is never stored: the callbacks
// divide the byte size by the vertex size, so the bytes must hold whole vertices. With three
// position floats a vertex takes 12 bytes, and 36 bytes make 3 vertices.
struct GlScriptGeoset {
    u32 fvf = GR_FVF_POSITION;
    std::vector<u8> vertices;
    std::vector<u16> indices;
};

// Tables going in and counters coming out, in one place. Callbacks look ids up with at(), which
// throws on an id the test did not register, so fill the tables before the back end asks.
struct GlScript {
    std::map<u32, GlScriptTexture> textures;
    std::map<u32, GlScriptGeoset> geosets;  // also the dynasets, by id
    std::vector<u32> released;              // TextureReleaseBits
    std::vector<std::pair<u32, u32>> realised;  // (id type, id)
    u32 blts = 0;
    u32 bltRects = 0;
    u32 geosetVertexReads = 0;
    u32 geometryOutputs = 0;
    // At 0 a rectangle update writes the same texels as a full blt. Set another value before an
    // update to tell the two apart.
    u32 updateGeneration = 0;  // changes the texels BltRect writes
    GrMatrix bones[128];
};

// The callbacks capture nothing, so they reach the test's tables through this one shared instance.
inline GlScript& GlScriptGet() {
    static GlScript s_script;
    return s_script;
}

// The texel of a level: distinct per texture, face, level and position.
inline u32 GlScriptTexel(u32 id, u32 face, u32 level, u32 x, u32 y, u32 generation = 0) {
    // Texture 1, face 0, level 1, texel (2, 3): alpha 0x3B + 0x17 = 0x52, red 2, green 3, blue 14
    // + 9 + 1 = 0x18, giving 0x52020318. The shift drops whatever the alpha sum carries past 8
    // bits, and positions repeat every 256 texels.
    return (id * 0x3B + face * 0x51 + level * 0x17 + generation * 0x6D) << 24 | (x & 0xFF) << 16 | (y & 0xFF) << 8 |
           ((x * 7 + y * 3 + level) & 0xFF);
}

// ABGR 8888 and BGR 888 get the texel (bytes R, G, B, A); other formats zeros.
inline void GlScriptWriteTexel(u8* at, GR_FORMAT format, u32 texel) {
    // 0x52020318 becomes the bytes 02 03 18 52. BGR 888 copies the first three, losing the alpha
    // that carries the id and face.
    const u8 bytes[4] = {(u8)(texel >> 16), (u8)(texel >> 8), (u8)texel, (u8)(texel >> 24)};
    if (format == GR_FORMAT_BGR888 || format == GR_FORMAT_ABGR8888)
        std::memcpy(at, bytes, format == GR_FORMAT_BGR888 ? 3 : 4);
    else
        std::memset(at, 0, IGlTextureFormatOf(format).bits / 8);
}

// Writes one whole level. Rows start pitch bytes apart, and any padding after a row's last texel
// is left untouched.
inline void GlScriptFill(u32 id, u32 face, u8* dest, GR_FORMAT format, u32 pitch, u32 level) {
    const GlScriptTexture& t = GlScriptGet().textures.at(id);
    // Sides stop at 1: a 16 x 4 texture has a 2 x 1 level 3.
    const u32 w = std::max(1u, t.width >> level), h = std::max(1u, t.height >> level);
    const u32 bytes = IGlTextureFormatOf(format).bits / 8;
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x)
            GlScriptWriteTexel(dest + y * pitch + x * bytes, format, GlScriptTexel(id, face, level, x, y));
}

// A level (or face level) as ARGB words, texel (x, y) at [y * w + x].
inline std::vector<u32> GlScriptReadLevel(GLenum target, GLuint name, u32 level, u32 w, u32 h) {
    // Needs the GL context that owns the texture to be current. The framebuffer binding is left at
    // 0, not at what it was before.
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, name, (GLint)level);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), (GLenum)GL_FRAMEBUFFER_COMPLETE);
    // ReadPixels puts the framebuffer's top row first, but a texture's row 0 is the bottom one.
    // The loop below turns the rows back: with h = 4, texel row 0 comes from flipped row 3.
    const std::vector<u32> flipped = GlTestContext::ReadPixels(0, 0, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    std::vector<u32> texels(flipped.size());
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x)
            texels[y * w + x] = flipped[(h - 1 - y) * w + x];
    return texels;
}
// The table is built once and its address stays valid for the whole run. Each callback fetches the
// script anew, so resetting the script between tests needs no reinstall. Entries not assigned here
// stay zero.
inline const GrDdiCallbacks* GlScriptCallbacks() {
    static GrDdiCallbacks s_callbacks = [] {
        GrDdiCallbacks c = {};
        c.TextureGetType = [](u32 id) { return GlScriptGet().textures.at(id).type; };
        c.TextureGetInfo = [](u32 id, u32 dims[2], u32* levels, u32* flags) {
            const GlScriptTexture& t = GlScriptGet().textures.at(id);
            dims[0] = t.width;
            dims[1] = t.height;
            *levels = t.levels;
            *flags = t.flags;
        };
        c.TextureGetFormat = [](u32 id, u32 index, GR_FORMAT* format, u32* bits) -> u32 {
            const GlScriptTexture& t = GlScriptGet().textures.at(id);
            // An index past the last candidate ends the list: the outputs get GR_FORMATS and 0
            // bits, and the comma expression returns its last operand, 0.
            if (index >= t.candidates.size())
                return *format = GR_FORMATS, *bits = 0, 0;
            *format = t.candidates[index];
            *bits = IGlTextureFormatOf(*format).bits;
            return 1;
        };
        c.TextureBlt = [](u32 id, void* dest, GR_FORMAT format, u32 pitch, u32 level) {
            ++GlScriptGet().blts;
            GlScriptFill(id, 0, (u8*)dest, format, pitch, level);
        };
        // Shares the blts counter with TextureBlt, so a cube counts one for each face level asked
        // for.
        c.TextureCubeBlt = [](u32 id, u32 face, void* dest, GR_FORMAT format, u32 pitch, u32 level) {
            ++GlScriptGet().blts;
            GlScriptFill(id, face, (u8*)dest, format, pitch, level);
        };
        // Writes the next generation's texels over the rectangle's footprint in every level.
        c.TextureBltRect = [](u32 id, void* const* dest, GR_FORMAT format, const u32 pos[2], const u32 dims[2],
                              const u32* pitches, const u32 rect[4], u32 levels) {
            GlScript& s = GlScriptGet();
            ++s.bltRects;
            // The offsets below come from rect alone, so pos must name the same corner.
            EXPECT_EQ(pos[0], rect[0]);
            EXPECT_EQ(pos[1], rect[1]);
            (void)dims;
            for (u32 l = 0; l < levels; ++l) {
                // The far edges round up and the near ones down, so a texel covered only in part
                // is still written. For rect {3, 0, 6, 5} at level 1, columns 1 to 2 and rows 0 to
                // 2 are written.
                const u32 x1 = (rect[2] + (1u << l) - 1) >> l, y1 = (rect[3] + (1u << l) - 1) >> l;
                // Positions are absolute within the level, so dest[l] is its texel (0, 0), and
                // each texel takes four bytes.
                for (u32 y = rect[1] >> l; y < y1; ++y)
                    for (u32 x = rect[0] >> l; x < x1; ++x)
                        GlScriptWriteTexel((u8*)dest[l] + y * pitches[l] + x * 4, format,
                                           GlScriptTexel(id, 0, l, x, y, s.updateGeneration));
            }
        };
        c.TextureReleaseBits = [](u32 id) { GlScriptGet().released.push_back(id); };
        c.IdMarkRealised = [](u32, u32 type, u32 id) { GlScriptGet().realised.push_back({type, id}); };
        c.GeometryGetVertexFvf = [](u32 id) { return GlScriptGet().geosets.at(id).fvf; };
        c.GeometryGetVertexCount = [](u32 id) {
            const GlScriptGeoset& g = GlScriptGet().geosets.at(id);
            return (u32)(g.vertices.size() / GrFvfGetVertexSize(g.fvf));
        };
        c.GeometryGetIndexCount = [](u32 id) { return (u32)GlScriptGet().geosets.at(id).indices.size(); };
        c.GeometryOutput = [](u32 vertexCount, void* vertices, u32 fvf, u32 indexCount, u16* indices, u32 id, u32,
                              const GrMatrix*, u32* software, u32) {
            const GlScriptGeoset& g = GlScriptGet().geosets.at(id);
            ++GlScriptGet().geometryOutputs;
            // The vertices are copied byte for byte with no conversion, so the layout asked for
            // must be the scripted one.
            EXPECT_EQ(fvf, g.fvf);
            std::memcpy(vertices, g.vertices.data(), (size_t)vertexCount * GrFvfGetVertexSize(fvf));
            if (indexCount)
                std::memcpy(indices, g.indices.data(), (size_t)indexCount * 2);
            *software = 0;
        };
        // Hands out pointers into the script's own vectors: they hold only until the test resizes
        // or resets that geoset.
        c.GeosetGetIndices = [](u32 id, u32* count, const u16** indices, u32* inUse) {
            const GlScriptGeoset& g = GlScriptGet().geosets.at(id);
            *count = (u32)g.indices.size();
            *indices = g.indices.data();
            *inUse = (u32)(g.vertices.size() / GrFvfGetVertexSize(g.fvf));
        };
        c.GeosetGetVertices = [](u32 id, u32* count, const void** vertices, u32* fvf) {
            GlScript& s = GlScriptGet();
            const GlScriptGeoset& g = s.geosets.at(id);
            // Lets a test see whether the back end fetched the vertices again or reused what it
            // had.
            ++s.geosetVertexReads;
            *count = (u32)(g.vertices.size() / GrFvfGetVertexSize(g.fvf));
            *vertices = g.vertices.data();
            *fvf = g.fvf;
        };
        c.FvfConvert = [](void* dest, u32 destFvf, const void* source, u32 sourceFvf, u32 count,
                          const GrMatrix* transforms) {
            ConvertFvf(dest, 0, destFvf, source, sourceFvf, count, transforms, false);
        };
        // Depth = z of the position.
        c.FvfComputeDepths = [](float* out, const void* vertices, u32 fvf, u32 count, const float (*)[4]) {
            const u32 stride = GrFvfGetVertexSize(fvf);
            // Offset 8 is the third float, so the position must come first in the vertex. The rows
            // passed in are ignored.
            for (u32 i = 0; i < count; ++i)
                std::memcpy(&out[i], (const u8*)vertices + i * stride + 8, 4);
        };
        c.TransGetModelDepthRows = [](u32, u32, u32, const float (**rows)[4]) {
            // Static because only the address is handed out. The row picks z, in line with
            // FvfComputeDepths.
            static const float s_rows[1][4] = {{0, 0, 1, 0}};
            *rows = s_rows;
        };
        c.TransGetModelTransforms = [](u32, u32, const GrMatrix** transforms) {
            *transforms = GlScriptGet().bones;
        };
        return c;
    }();
    return &s_callbacks;
}

// A GL context current on this thread, the scripted callbacks installed in
// the back end, and a fresh device context for the code under test.
class GlScriptFixture : public ::testing::Test {
protected:
    static constexpr u32 DEVICE_INDEX = 5;

    // Runs once per suite: the rasteriser setting and the surfaceless size must be in place before
    // the creation command, which also carries the callbacks in.
    static void SetUpTestSuite() {
        GlTestPinRasteriser();
        IGlSetSurfaceless(16, 16);
        DdiCmdCreateDevice create = {{sizeof create, DDI_CMD_CREATE_DEVICE}, 0, GlScriptCallbacks()};
        GlDdi(DEVICE_INDEX, sizeof create, &create);
    }
    static void TearDownTestSuite() {
        DdiCmdBare destroy = {{sizeof destroy, DDI_CMD_DESTROY_DEVICE}};
        GlDdi(DEVICE_INDEX, sizeof destroy, &destroy);
    }
    void SetUp() override {
        // Clears the previous test's tables and counters, so a test fills its script in its own
        // body, after this.
        GlScriptGet() = GlScript{};
        for (GrMatrix& m : GlScriptGet().bones)
            m.SetIdentity();
        ASSERT_TRUE(m_gl.Ok());
        ASSERT_TRUE(m_gl.MakeCurrent());
        m_context.frameNumber = 1;
        m_context.deviceId = DEVICE_INDEX;
        m_context.renderTarget = DDI_INVALID_ID;
        m_context.hardwareBoneLimit = GL_HARDWARE_BONE_LIMIT;
        // Read after MakeCurrent, so it is the context of m_gl.
        m_context.devContext = eglGetCurrentContext();
    }
    // Runs while m_gl still exists, because deleting GL objects needs their context. The error
    // check comes last so that it covers the clean-up too.
    void TearDown() override {
        IGlTextureDestroyAll(&m_context, true);
        IGlBufferDestroyAll(&m_context);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }

    // Declared before m_context, so it is destroyed after it.
    GlTestContext m_gl;
    IGlDeviceContext m_context{};
};
