// Texture objects: made lazily per texture id from what the front end says of
// the texture, held in immutable GL storage, filled level by level; updatable
// ones keep every level in one CPU block so that rectangle updates need no
// read-back. Render targets share depth textures by size.
#include <cmath>

#include "Engine/Gr/Gles3/Private/GlTexture.h"

using IGles3::GlDepthTexture;
using IGles3::GlTexture;

namespace {

// Keeps three records in step with the GL objects: the context's array by texture id, the state's
// list in order of use, and the id believed bound on each unit. Stage sets, preloads and render
// target requests go through FindOrCreate to IGlTextureCreate, which questions the front end,
// picks a format and calls Fill. Storage that GL refuses still leaves an object in the array, with
// name 0, so users of a texture test its name, and IGlTextureRebuild tries again. Whatever binds
// outside the stage functions uses the active unit and ends with RestoreActiveUnit. Objects leave
// through DestroyObject, which clears all three records.
constexpr IGlTextureFormat s_formats[GR_FORMATS] = {
    {0, GL_RGBA, GL_UNSIGNED_BYTE, 32, FORMAT_RENDER_TARGET},          // ARGB 8888
    {0, GL_RGBA, GL_UNSIGNED_BYTE, 32, FORMAT_RENDER_TARGET},          // XRGB 8888
    {0, 0, 0, 16, FORMAT_RENDER_TARGET},                               // ARGB 4444
    {0, 0, 0, 16, FORMAT_RENDER_TARGET},                               // ARGB 1555
    {0, GL_RGB, GL_UNSIGNED_BYTE, 24, FORMAT_RENDER_TARGET},           // RGB 888
    {0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, FORMAT_RENDER_TARGET},    // RGB 565
    {0, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, FORMAT_RENDER_TARGET}, // RGB 555
    {GL_R32F, GL_RED, GL_FLOAT, 32, 0},                                // R 32F
    {0, 0, 0, 16, 0},                                                  // AL 88
    {0, 0, 0, 8, 0},                                                   // AL 44
    {0, 0, 0, 8, 0},                                                   // AL 8
    {0, 0, 0, 8, 0},                                                   // L 8
    {0, 0, 0, 8, 0},                                                   // A 8
    {0, 0, 0, 8, 0},                                                   // P 8
    {0, 0, 0, 16, 0},                                                  // VU 88
    {0, GL_RGB, 0, 4, FORMAT_COMPRESSED},                              // DXT1
    {0, GL_RGBA, 0, 8, FORMAT_COMPRESSED},                             // DXT2
    {0, GL_RGBA, 0, 8, FORMAT_COMPRESSED},                             // DXT3
    {0, GL_RGBA, 0, 8, FORMAT_COMPRESSED},                             // DXT4
    {0, GL_RGBA, 0, 8, FORMAT_COMPRESSED},                             // DXT5
    {0, 0, 0, 8, FORMAT_COMPRESSED},                                   // DXTA
    {0, GL_RGBA, 0, 8, FORMAT_COMPRESSED},                             // DXTL
    {0, GL_RGBA, 0, 8, FORMAT_COMPRESSED},                             // DXTN
    {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 32, FORMAT_RENDER_TARGET},  // INTZ
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 32, FORMAT_RENDER_TARGET},   // ABGR 8888
    {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, 24, FORMAT_RENDER_TARGET},     // BGR 888
    {GL_RG8_SNORM, GL_RG, GL_BYTE, 16, 0},                             // UV 88
};

// Keeps a side at one texel once the shift has used it up: an 8 x 2 texture has levels of 8 x 2, 4
// x 1, 2 x 1 and 1 x 1.
u32 Max1(u32 value) {
    return value ? value : 1;
}

GLenum TargetOf(u32 type) {
    switch (type) {
        case DDI_TEXTURE_2D:
            return GL_TEXTURE_2D;
        case 1:
            return GL_TEXTURE_3D;
        case DDI_TEXTURE_CUBE:
            return GL_TEXTURE_CUBE_MAP;
        default:
            ErrFatal("No valid case for switch variable 'type'", __FILE__, __LINE__);
    }
}

// Sets one bit per format, so GR_FORMATS must not exceed 32. ChooseFormat tests candidates against
// these masks, which therefore have to be filled before the first texture is made.
void ComputeMasks(IGlTextureState* state) {
    state->supported = 0;
    state->texSupportedRenderTargets = 0;
    for (u32 i = 0; i < GR_FORMATS; ++i) {
        // glTexStorage2D takes sized internal formats only, so an entry with 0 here can never be
        // chosen. It keeps its place because the table is indexed by GR_FORMAT.
        if (!s_formats[i].internalFormat)
            continue;
        state->supported |= 1u << i;
        if (s_formats[i].flags & FORMAT_RENDER_TARGET)
            state->texSupportedRenderTargets |= 1u << i;
    }
}

u32 SizeBytes(const GlTexture* texture) {
    return DdiBackEndTextureBytes(texture->width, texture->height, texture->bits, texture->levels, texture->skipped);
}

u64 LevelBytes(const GlTexture* texture, u32 level) {
    // Widened before the multiplication: 16384 x 16384 at 32 bits is 2^33 bits, which 32-bit
    // arithmetic would lose.
    return (u64)Max1(texture->width >> level) * Max1(texture->height >> level) * texture->bits / 8;
}

u32 LevelPitch(const GlTexture* texture, u32 level) {
    return Max1(texture->width >> level) * texture->bits / 8;
}

// Takes the first format in the front end's order that the mask allows. If ARGB 8888 is offered
// first and ABGR 8888 second, bit 0 is clear and bit 24 is set, so the second wins with 32 bits.
// m_format must be GR_FORMATS on entry, because that value is how the assertion below recognises
// that nothing matched.
void ChooseFormat(IGlDeviceContext* context, IGlTextureState* state, GlTexture* texture) {
    const bool renderTarget = texture->flags & DDI_TEXTURE_RENDER_TARGET;
    const u32 mask = renderTarget ? state->texSupportedRenderTargets : state->supported;
    GR_FORMAT candidate;
    u32 bits = 0;
    for (u32 index = 0; IGlCallbacks().TextureGetFormat(texture->m_textureId, index, &candidate, &bits); ++index) {
        // This tests the depth the front end reports for the candidate; the depth stored below
        // comes from the table.
        if (renderTarget && bits == 16)
            continue;
        if (candidate < GR_FORMATS && (mask & (1u << candidate))) {
            texture->m_format = candidate;
            texture->bits = s_formats[candidate].bits;
            break;
        }
    }
    ASSERTMSG(texture->m_format != GR_FORMATS, "m_format != GR_FORMATS");
    if (renderTarget)
        ASSERTMSG(state->texSupportedRenderTargets & (1u << texture->m_format),
                  "context->texSupportedRenderTargets & (1 << m_format)");
    (void)context;
}

// Creation binds on the active unit: give the unit back what the stage
// binding believes it holds.
void RestoreActiveUnit(IGlDeviceContext* context, GLenum target) {
    // Unbinding comes first, so the early returns leave the unit empty for this target instead of
    // holding a texture that unitIds does not know of.
    glBindTexture(target, 0);
    IGlTextureState* state = context->textureState;
    const u32 unit = state->activeUnit;
    if (unit >= state->unitCount || state->unitIds[unit] == DDI_INVALID_ID)
        return;
    GlTexture* bound = IGlTextureFind(context, state->unitIds[unit]);
    // A bound texture of another target was not disturbed by the caller's bind, so it needs
    // nothing here.
    if (bound && bound->name && TargetOf(bound->m_type) == target)
        glBindTexture(target, bound->name);
}

// Immutable storage and every level; false leaves the object without a GL texture.
bool Fill(IGlDeviceContext* context, GlTexture* texture) {
    const IGlTextureFormat& format = s_formats[texture->m_format];
    const GLenum target = TargetOf(texture->m_type);
    // TargetOf accepts type 1 as a 3D texture, but the storage and upload calls below are for two
    // dimensions or cube faces only.
    if (texture->m_type != DDI_TEXTURE_2D && texture->m_type != DDI_TEXTURE_CUBE)
        ErrFatal("No valid case for switch variable 'type'", __FILE__, __LINE__);
    const bool renderTarget = texture->flags & DDI_TEXTURE_RENDER_TARGET;

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(target, name);
    // Drops an error left by earlier calls, so that the check below speaks of the storage call
    // alone.
    glGetError();
    glTexStorage2D(target, (GLsizei)texture->levels, format.internalFormat, (GLsizei)texture->width,
                   (GLsizei)texture->height);
    if (glGetError() != GL_NO_ERROR) {
        RestoreActiveUnit(context, target);
        glDeleteTextures(1, &name);
        LogMsgA(LOG_ERROR, "Texture %u: no storage for %ux%u, %u levels, format %u", texture->m_textureId,
                texture->width, texture->height, texture->levels, (u32)texture->m_format);
        return false;
    }
    texture->name = name;
    // A render target gets its pixels by being drawn to: no level is requested from the front end
    // and m_buffer stays null.
    if (renderTarget) {
        RestoreActiveUnit(context, target);
        return true;
    }

    // Levels are as wide as their pixels: rows of 1, 2 or 3 bytes are not padded.
    u64 chainBytes = 0;
    for (u32 level = 0; level < texture->levels; ++level)
        chainBytes += LevelBytes(texture, level);
    // Only a kept block can serve IGlTextureUpdate, which asserts m_buffer. Cube maps and textures
    // whose bits are handed over to the device do without.
    const bool keep = texture->m_type == DDI_TEXTURE_2D && !(texture->flags & DDI_TEXTURE_TRANSFER_DEVICE);
    // A kept block holds the whole chain: 4 x 2 at 32 bits with 3 levels takes 32 + 8 + 4 = 44
    // bytes. Otherwise room for level 0, the largest, is enough, since each level and face
    // overwrites the one before after its upload.
    u8* levels = (u8*)MEMALLOC((std::size_t)(keep ? chainBytes : LevelBytes(texture, 0)), 0);
    // The default alignment of 4 would make GL expect 12 bytes for a row of three 24-bit pixels,
    // where LevelPitch gives 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GrDdiCallbacks& callbacks = IGlCallbacks();
    const u32 faces = texture->m_type == DDI_TEXTURE_CUBE ? 6 : 1;
    for (u32 face = 0; face < faces; ++face) {
        u8* at = levels;
        for (u32 level = 0; level < texture->levels; ++level) {
            const u32 w = Max1(texture->width >> level);
            const u32 h = Max1(texture->height >> level);
            const u32 pitch = LevelPitch(texture, level);
            if (faces == 1) {
                callbacks.TextureBlt(texture->m_textureId, at, texture->m_format, pitch, level);
                glTexSubImage2D(GL_TEXTURE_2D, (GLint)level, 0, 0, (GLsizei)w, (GLsizei)h, format.format,
                                format.type, at);
            } else {
                callbacks.TextureCubeBlt(texture->m_textureId, face, at, texture->m_format, pitch, level);
                glTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, (GLint)level, 0, 0, (GLsizei)w,
                                (GLsizei)h, format.format, format.type, at);
            }
            // Advancing only for a kept block leaves the levels packed one after another, the
            // layout IGlTextureUpdate walks again to find them.
            if (keep)
                at += LevelBytes(texture, level);
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (keep)
        texture->m_buffer = levels;
    else
        MemFree(levels);
    RestoreActiveUnit(context, target);
    // This must follow the last blit, which still reads the texture's pixels through the front
    // end.
    if (texture->flags & DDI_TEXTURE_TRANSFER_DEVICE)
        callbacks.TextureReleaseBits(texture->m_textureId);
    return true;
}

// Gives up one reference to the shared depth texture; the last one deletes the GL object and takes
// the record out of the table, so that a later lookup by size cannot find it. Clearing
// texture->depth first makes a second call harmless.
void ReleaseDepth(IGlTextureState* state, GlTexture* texture) {
    GlDepthTexture* depth = texture->depth;
    if (!depth)
        return;
    texture->depth = nullptr;
    ASSERTMSG(depth->refCount, "m_refCount.count");
    if (--depth->refCount)
        return;
    glDeleteTextures(1, &depth->name);
    state->depthTextures.Remove(depth);
    delete depth;
}

// Needs context->textureState alive, for both the unit records and the depth table. The array slot
// is emptied here, which IGlTextureCreate requires before it makes the same id anew.
void DestroyObject(GlTexture* texture) {
    IGlDeviceContext* context = texture->m_context;
    ASSERTMSG(texture == context->texArray[texture->m_textureId], "this == m_context->texArray[m_textureId]");
    context->texArray[texture->m_textureId] = nullptr;
    // Deleting unbinds it from every unit; a new object for the id must be bound again.
    IGlTextureState* state = context->textureState;
    for (u32 unit = 0; unit < state->unitCount; ++unit) {
        if (state->unitIds[unit] == texture->m_textureId)
            state->unitIds[unit] = DDI_INVALID_ID;
    }
    if (texture->name)
        glDeleteTextures(1, &texture->name);
    MemFree(texture->m_buffer);
    ReleaseDepth(state, texture);
    delete texture;  // unlinks it
}

void GrowArray(IGlDeviceContext* context, u32 count) {
    if (context->texArray.Count() < count)
        context->texArray.SetCount(count);
}

// The array grows first, because IGlTextureCreate indexes it without a bounds check. The result is
// never null but may have name 0.
GlTexture* FindOrCreate(IGlDeviceContext* context, u32 textureId) {
    ASSERT(textureId != DDI_INVALID_ID);
    GrowArray(context, textureId + 1);
    GlTexture* texture = context->texArray[textureId];
    if (!texture)
        texture = IGlTextureCreate(context, textureId);
    ASSERTMSG(texture, "texture");
    ASSERTMSG(texture == context->texArray[texture->m_textureId], "this == m_context->texArray[m_textureId]");
    return texture;
}

// Counts the texture's bytes once per frame and moves it to the list's end.
void MarkUsed(IGlDeviceContext* context, GlTexture* texture, bool withDistance, float nearest) {
    if (texture->lastUsedFrame != context->frameNumber) {
        texture->lastUsedFrame = context->frameNumber;
        context->textureBytesFrame += texture->sizeBytes;
        if (withDistance)
            texture->nearest = nearest;
    } else if (withDistance && nearest < texture->nearest) {
        // Within a frame only a smaller distance replaces the stored one, so the nearest use wins:
        // 30, then 12, then 20 leaves 12.
        texture->nearest = nearest;
    }
    context->textureState->textures.Link(texture);
}

}  // namespace

const IGlTextureFormat& IGlTextureFormatOf(GR_FORMAT format) {
    ASSERT(format < GR_FORMATS);
    return s_formats[format];
}

IGlTextureState* IGlTextureStateOf(IGlDeviceContext* context) {
    if (!context->textureState) {
        IGlTextureState* state = new IGlTextureState{};
        ComputeMasks(state);
        // Zero from the initialisation would read as texture id 0 being bound, and a stage set
        // asking for that id would skip its bind.
        for (u32& id : state->unitIds)
            id = DDI_INVALID_ID;
        context->textureState = state;
    }
    return context->textureState;
}

// Returns null both for an id beyond the array and for an empty slot, and never creates anything.
GlTexture* IGlTextureFind(IGlDeviceContext* context, u32 textureId) {
    return textureId < context->texArray.Count() ? context->texArray[textureId] : nullptr;
}

// The array must already reach textureId and its slot must be empty. The order inside matters:
// ChooseFormat reads flags, Fill reads size, type and format, and SizeBytes needs the chosen bits.
GlTexture* IGlTextureCreate(IGlDeviceContext* context, u32 textureId) {
    ASSERTMSG(!context->texArray[textureId], "!context->texArray[textureId]");
    IGlTextureState* state = IGlTextureStateOf(context);
    GlTexture* texture = new GlTexture{};
    texture->m_context = context;
    // Any real distance is smaller, so the first one MarkUsed receives in this same frame is
    // taken.
    texture->nearest = INFINITY;
    texture->m_format = GR_FORMATS;
    texture->lastUsedFrame = context->frameNumber;
    texture->m_textureId = textureId;

    const GrDdiCallbacks& callbacks = IGlCallbacks();
    texture->m_type = callbacks.TextureGetType(textureId);
    u32 dims[2] = {};
    callbacks.TextureGetInfo(textureId, dims, &texture->levels, &texture->flags);
    texture->width = dims[0];
    texture->height = dims[1];
    ChooseFormat(context, state, texture);
    // The result is not needed here: a refusal shows as name 0, and the object is registered all
    // the same, so that later uses do not retry the storage each time.
    Fill(context, texture);
    texture->sizeBytes = SizeBytes(texture);

    context->texArray[textureId] = texture;
    state->textures.Link(texture);
    callbacks.IdMarkRealised(context->deviceId, DDI_ID_TEXTURE, textureId);
    return texture;
}

// Unit changes have to come through here. A direct glActiveTexture elsewhere would leave
// activeUnit stale, and RestoreActiveUnit would then rebind the wrong texture.
void IGlTextureActivateUnit(IGlDeviceContext* context, u32 unit) {
    IGlTextureState* state = IGlTextureStateOf(context);
    if (state->activeUnit == unit)
        return;
    glActiveTexture(GL_TEXTURE0 + unit);
    state->activeUnit = unit;
}

// Works in two passes, first emptying units that are no longer wanted, then binding those whose id
// differs. With three units in use and a count of 1, units 2 and 1 are emptied, unit 0 is
// compared, and unitCount stays 3 until IGlTextureReleaseStages.
void IGlTextureSetStages(IGlDeviceContext* context, u32 count, const u32* ids, float nearest) {
    ASSERTMSG(count <= SHADER_MAX_STAGES, "samplerCount <= SHADER_MAX_STAGES");
    IGlTextureState* state = IGlTextureStateOf(context);
    // New units start as empty, so the comparisons below never read an id left from before a
    // release.
    for (; state->unitCount < count; ++state->unitCount)
        state->unitIds[state->unitCount] = DDI_INVALID_ID;
    for (u32 unit = state->unitCount; unit-- > 0;) {
        if (state->unitIds[unit] == DDI_INVALID_ID || (unit < count && ids[unit] != DDI_INVALID_ID))
            continue;
        IGlTextureActivateUnit(context, unit);
        glBindTexture(GL_TEXTURE_2D, 0);
        state->unitIds[unit] = DDI_INVALID_ID;
    }
    for (u32 unit = count; unit-- > 0;) {
        if (ids[unit] == state->unitIds[unit])
            continue;
        // Holds because the first pass has already set the record of such a unit to
        // DDI_INVALID_ID, which makes the comparison above skip it.
        ASSERTMSG(ids[unit] != DDI_INVALID_ID, "textureId[index] != DDI_INVALID_ID");
        // Creation may bind on the unit active at this moment, which need not be this one; the
        // unit is therefore activated only afterwards.
        GlTexture* texture = FindOrCreate(context, ids[unit]);
        MarkUsed(context, texture, true, nearest);
        if (texture->name) {
            IGlTextureActivateUnit(context, unit);
            glBindTexture(TargetOf(texture->m_type), texture->name);
        }
        state->unitIds[unit] = ids[unit];
    }
}

// Empties every unit in use and forgets the count, after which RestoreActiveUnit has nothing to
// bind back.
void IGlTextureReleaseStages(IGlDeviceContext* context) {
    IGlTextureState* state = IGlTextureStateOf(context);
    for (u32 unit = state->unitCount; unit-- > 0;) {
        if (state->unitIds[unit] == DDI_INVALID_ID)
            continue;
        IGlTextureActivateUnit(context, unit);
        glBindTexture(GL_TEXTURE_2D, 0);
        state->unitIds[unit] = DDI_INVALID_ID;
    }
    state->unitCount = 0;
}

void IGlTexturePreload(IGlDeviceContext* context, const DdiCommand* cmd) {
    if (!context->devContext)
        return;
    IGlTextureStateOf(context);
    // Grows once for 32 ids per word, so that the array is not enlarged again and again as the ids
    // are visited.
    GrowArray(context, 32 * DdiBackEndPreloadWords(cmd) + 1);
    DdiBackEndForEachPreloadId(cmd, [context](u32 id) { MarkUsed(context, FindOrCreate(context, id), false, 0.0f); });
}

// Refreshes a rectangle in the kept block through the front end, then uploads the matching part of
// each level from there. A texture not yet made, or without storage, can be skipped: Fill fetches
// whole levels when it is made.
void IGlTextureUpdate(IGlDeviceContext* context, const DdiCommand* cmd) {
    const DdiCmdUpdateTexture update = DdiCommandRead<DdiCmdUpdateTexture>(cmd);
    GlTexture* texture = IGlTextureFind(context, update.texture);
    if (!texture || !texture->name)
        return;
    ASSERTMSG(texture->m_buffer, "m_buffer");
    ASSERTMSG(texture->m_type == DDI_TEXTURE_2D, "m_type == DDI_TEXTURE_2D");
    const IGlTextureFormat& format = s_formats[texture->m_format];
    ASSERTMSG(!(format.flags & FORMAT_COMPRESSED), "!(format.flags & FORMAT_COMPRESSED)");
    const u32 left = update.rect[0];
    const u32 top = update.rect[1];
    const u32 right = update.rect[2] < texture->width ? update.rect[2] : texture->width;
    const u32 bottom = update.rect[3] < texture->height ? update.rect[3] : texture->height;
    // Also catches a rectangle that lies wholly outside: at width 64, a span of 70 to 80 is cut to
    // 70 to 64 and ends here.
    if (left >= right || top >= bottom)
        return;

    void* levelBits[16];
    u32 pitches[16];
    ASSERT(texture->levels <= 16);
    u8* at = texture->m_buffer;
    for (u32 level = 0; level < texture->levels; ++level) {
        levelBits[level] = at;
        pitches[level] = LevelPitch(texture, level);
        at += LevelBytes(texture, level);
    }
    const u32 destPos[2] = {left, top};
    const u32 dims[2] = {texture->width, texture->height};
    const u32 rect[4] = {left, top, right, bottom};
    // Source and destination positions are the same, so the pixels land in the block where the
    // full image has them.
    IGlCallbacks().TextureBltRect(texture->m_textureId, levelBits, texture->m_format, destPos, dims, pitches, rect,
                                  texture->levels);

    glBindTexture(GL_TEXTURE_2D, texture->name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (u32 level = 0; level < texture->levels; ++level) {
        // Every texel of the level the rectangle touches, its far edge rounded up.
        const u32 x = left >> level;
        const u32 y = top >> level;
        // The left edge rounds down and the right edge up. A span of 5 to 9 at level 2 gives x = 1
        // and x1 = (9 + 3) >> 2 = 3, so texels 1 and 2 are sent. The 64-bit sum keeps the addition
        // from overflowing.
        const u32 x1 = (u32)(((u64)right + (1u << level) - 1) >> level);
        const u32 y1 = (u32)(((u64)bottom + (1u << level) - 1) >> level);
        const u32 w = Max1(x1 - x);
        const u32 h = Max1(y1 - y);
        // The source rows are those of the whole level, not of the rectangle; without this GL
        // would step by w and shear the image.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, (GLint)Max1(texture->width >> level));
        const u8* source = (const u8*)levelBits[level] + (u64)y * pitches[level] + (u64)x * texture->bits / 8;
        glTexSubImage2D(GL_TEXTURE_2D, (GLint)level, (GLint)x, (GLint)y, (GLsizei)w, (GLsizei)h, format.format,
                        format.type, source);
    }
    // Fill sets only the alignment, so a row length left behind would spoil its next upload.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    RestoreActiveUnit(context, GL_TEXTURE_2D);
}

void IGlTextureDestroy(IGlDeviceContext* context, u32 textureId) {
    GlTexture* texture = IGlTextureFind(context, textureId);
    if (!texture)
        return;
    // The texture being drawn to must not be destroyed; the device has to switch its target first.
    ASSERTMSG(textureId != IGlDeviceGetRenderTarget(context), "textureId != IGlDeviceGetRenderTarget(context)");
    DestroyObject(texture);
    ASSERTMSG(!context->texArray[textureId], "!context->texArray[textureId]");
}

void IGlTextureDestroyAll(IGlDeviceContext* context, bool all) {
    if (!all)
        return;
    if (IGlTextureState* state = context->textureState) {
        // The loop ends because deleting an object unlinks it, which moves the head on. The state
        // goes last, since DestroyObject uses it for each texture.
        while (GlTexture* texture = state->textures.Head())
            DestroyObject(texture);
        delete state;
        context->textureState = nullptr;
    }
    context->texArray.Clear();
}

void IGlTextureRebuild(IGlDeviceContext* context) {
    IGlTextureState* state = IGlTextureStateOf(context);
    ComputeMasks(state);
    // By id, so that each is made once.
    for (u32 id = 0; id < context->texArray.Count(); ++id) {
        GlTexture* texture = context->texArray[id];
        if (!texture || texture->name)
            continue;
        // The slot is emptied and refilled under the same id, and units that recorded the id are
        // cleared, so the next stage set binds the new object. A second refusal just leaves name 0
        // again.
        DestroyObject(texture);
        IGlTextureCreate(context, id);
    }
}

bool IGlTextureGetSize(IGlDeviceContext* context, u32 textureId, u32* width, u32* height) {
    const GlTexture* texture = IGlTextureFind(context, textureId);
    if (!texture)
        return false;
    *width = texture->width;
    *height = texture->height;
    return true;
}

// Format and size are filled in even when the call fails, while color and depth are then 0. A
// texture without the render target flag is unsupported; one with the flag but no storage reports
// that video memory ran out.
u32 IGlTexturePrepareRenderTarget(IGlDeviceContext* context, u32 textureId, bool needDepth, IGlRenderTarget* out) {
    GlTexture* texture = FindOrCreate(context, textureId);
    out->format = texture->m_format;
    out->width = texture->width;
    out->height = texture->height;
    out->color = 0;
    out->depth = 0;
    if (!(texture->flags & DDI_TEXTURE_RENDER_TARGET))
        return DDI_RESULT_UNSUPPORTED;
    ASSERTMSG(texture->m_type == DDI_TEXTURE_2D, "m_type == DDI_TEXTURE_2D");
    if (!texture->name)
        return DDI_RESULT_OUT_OF_VIDEO_MEMORY;
    out->color = texture->name;
    if (!needDepth)
        return DDI_RESULT_OK;
    // The texture holds its reference until it is destroyed, so repeated calls neither search
    // again nor raise the count.
    if (!texture->depth) {
        IGlTextureState* state = context->textureState;
        // Width fills the low half and height the high half, so 1024 x 512 and 512 x 1024 do not
        // share a depth texture.
        const u64 key = (u64)texture->width | (u64)texture->height << 32;
        GlDepthTexture* depth = state->depthTextures.Find(key);
        if (!depth) {
            depth = new GlDepthTexture{};
            depth->key = key;
            depth->width = texture->width;
            depth->height = texture->height;
            glGenTextures(1, &depth->name);
            glBindTexture(GL_TEXTURE_2D, depth->name);
            glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH24_STENCIL8, (GLsizei)texture->width, (GLsizei)texture->height);
            RestoreActiveUnit(context, GL_TEXTURE_2D);
            state->depthTextures.Add(depth);
        }
        ++depth->refCount;
        texture->depth = depth;
    }
    out->depth = texture->depth->name;
    return DDI_RESULT_OK;
}

// Changes only the accounting, the skipped levels and the byte size derived from them; the GL
// storage keeps all its levels.
void IGlTextureSetDetail(IGlDeviceContext* context, u32 value) {
    IGlTextureState* state = IGlTextureStateOf(context);
    if (state->detail == value)
        return;
    state->detail = value;
    for (GlTexture* texture = state->textures.Head(); texture; texture = state->textures.Next(texture)) {
        // A flagged texture skips one level fewer: for a value of 2 it skips 1 and others skip 2,
        // while 0 stays 0 instead of wrapping.
        u32 skip = value && (texture->flags & GL_TEXTURE_DETAIL_LESS) ? value - 1 : value;
        // At least one level stays counted: with 3 levels and a value of 5, skip becomes 2.
        if (skip > texture->levels - 1)
            skip = texture->levels - 1;
        texture->skipped = skip;
        texture->sizeBytes = SizeBytes(texture);
    }
}
