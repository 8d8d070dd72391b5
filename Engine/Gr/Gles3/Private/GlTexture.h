// Texture objects of the OpenGL ES 3 back end: one per texture DDI id, made
// the first time the id is bound, preloaded or drawn into; the depth textures
// render targets of one size share; and the binding of textures to units.
#pragma once

#include "Engine/Gr/Gles3/Private/GlInt.h"
#include "Engine/Gr/Gles3/Private/GlShaderStage.h"  // SHADER_MAX_STAGES: one texture unit per stage

enum : u32 {
    // Format flags.
    FORMAT_COMPRESSED = 2,
    FORMAT_RENDER_TARGET = 4,
    // Texture flag: one level less is skipped for detail.
    GL_TEXTURE_DETAIL_LESS = 0x8,
};

// How a GR_FORMAT is held in GL; internalFormat 0: not supported here.
struct IGlTextureFormat {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    u32 bits;
    u32 flags;
};
const IGlTextureFormat& IGlTextureFormatOf(GR_FORMAT format);

namespace IGles3 {

// A depth-stencil texture shared by every render target of its size.
struct GlDepthTexture {
    u64 key;  // width | height << 32
    u32 width;
    u32 height;
    u32 refCount;
    GLuint name;
    THashLink<GlDepthTexture> hashLink;
};

struct GlTexture {
    GLuint name;         // 0 when storage failed
    u8* m_buffer;        // every level one after another, for updatable textures only
    IGlDeviceContext* m_context;
    float nearest;       // of the current frame
    GlDepthTexture* depth;
    u32 width;
    u32 height;
    u32 flags;
    GR_FORMAT m_format;  // GR_FORMATS while none is chosen
    u32 bits;            // per pixel
    u32 lastUsedFrame;
    u32 levels;
    u32 skipped;         // levels skipped for detail
    u32 m_textureId;
    u32 m_type;          // DDI_TEXTURE_*
    u32 sizeBytes;
    TLink<GlTexture> link;
};

}  // namespace IGles3

class IGlDepthKey {
public:
    using Key = u64;
    static u32 Hash(u64 key) { return HashDword((u32)key) ^ HashDword((u32)(key >> 32) + 0x9E3779B9u); }
    template <class N>
    static u32 NodeHash(const N* node) {
        return Hash(node->key);
    }
    template <class N>
    static bool Equal(const N* node, u64 key) {
        return node->key == key;
    }
};

struct IGlTextureState {
    LIST_DECLARE(IGles3::GlTexture, link) textures;  // least recently used first
    HASH_DECLARE(IGles3::GlDepthTexture, IGlDepthKey, hashLink) depthTextures;
    u32 supported;                  // bit per GR_FORMAT
    u32 texSupportedRenderTargets;  //
    u32 detail;                     // setting 13
    u32 unitCount;                  // units in use
    u32 unitIds[SHADER_MAX_STAGES];  // bound texture id per unit, DDI_INVALID_ID for none
    u32 activeUnit;
};

// The context's texture state, made on first use.
IGlTextureState* IGlTextureStateOf(IGlDeviceContext* context);
IGles3::GlTexture* IGlTextureCreate(IGlDeviceContext* context, u32 textureId);
// Binds ids[0..count) to units 0..count-1 for a draw; nearest: the draw's
// distance to the camera.
void IGlTextureSetStages(IGlDeviceContext* context, u32 count, const u32* ids, float nearest);
void IGlTextureReleaseStages(IGlDeviceContext* context);
// glActiveTexture through the cache; the draw batch uses unit 8 too.
void IGlTextureActivateUnit(IGlDeviceContext* context, u32 unit);
// The texture object of an id, or null.
IGles3::GlTexture* IGlTextureFind(IGlDeviceContext* context, u32 textureId);
