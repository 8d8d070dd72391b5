// Texture objects on llvmpipe: levels and faces read back exactly through a
// framebuffer, the format choice, rectangle updates, unit binding, render
// targets with their shared depth textures, preload, detail and storage
// failure.
#include "Engine/Gr/Gles3/GlTestScript.h"

using IGles3::GlTexture;

namespace {

// Each test enters a texture description in the script under an id, lets the texture code make or
// change the object, then compares the object's fields, the script's counters and the texels GL
// returns. The description has to be in place first, because the texture calls receive just the
// context and the id. The objects sit in the context's texArray, indexed by that id, which is how
// the tests reach those made on demand by a stage, preload or render-target call.
class GlTextureTest : public GlScriptFixture {
protected:
    // The array is grown only when the id lies past its end, so objects made earlier in the same
    // test keep their slots: id 10 needs a count of at least 11.
    GlTexture* Create(u32 id, const GlScriptTexture& t) {
        GlScriptGet().textures[id] = t;
        if (m_context.texArray.Count() <= id)
            m_context.texArray.SetCount(id + 1);
        return IGlTextureCreate(&m_context, id);
    }
    // BGR888 stores no alpha, and GL reads a missing alpha as one, so the expected texel gets 0xFF
    // in its top byte. Other formats compare unchanged.
    static u32 Expected(GR_FORMAT format, u32 texel) {
        return format == GR_FORMAT_BGR888 ? (texel | 0xFF000000) : texel;
    }
    // GL reports the 2D binding of the active unit alone, so the unit is selected before the
    // query, and it stays active afterwards.
    GLuint BoundOnUnit(u32 unit) {
        IGlTextureActivateUnit(&m_context, unit);
        GLint name = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return (GLuint)name;
    }
};

TEST_F(GlTextureTest, EveryLevelReadsBackExactly) {
    struct Case {
        GR_FORMAT format;
        u32 width, height, levels, flags;
    };
    // Rows of 6 bytes (level 2 of the second) catch a default unpack alignment.
    const Case cases[] = {
        {GR_FORMAT_ABGR8888, 256, 128, 9, 0},
        {GR_FORMAT_BGR888, 8, 8, 4, 0},
        {GR_FORMAT_ABGR8888, 16, 16, 5, DDI_TEXTURE_TRANSFER_DEVICE},
    };
    u32 id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(id);
        GlTexture* texture = Create(id, {DDI_TEXTURE_2D, c.width, c.height, c.levels, c.flags, {c.format}});
        ASSERT_NE(texture->name, 0u);
        EXPECT_EQ(texture->m_format, c.format);
        const u32 bytes = c.format == GR_FORMAT_BGR888 ? 3 : 4;
        u64 offset = 0;
        for (u32 level = 0; level < c.levels; ++level) {
            // Each side halves per level but never falls below 1: 256 x 128 at level 8 shifts to 1
            // x 0 and is read as 1 x 1.
            const u32 w = std::max(1u, c.width >> level), h = std::max(1u, c.height >> level);
            const std::vector<u32> texels = GlScriptReadLevel(GL_TEXTURE_2D, texture->name, level, w, h);
            for (u32 y = 0; y < h; ++y)
                for (u32 x = 0; x < w; ++x)
                    ASSERT_EQ(texels[y * w + x], Expected(c.format, GlScriptTexel(id, 0, level, x, y)))
                        << "level " << level << " at " << x << ", " << y;
            // Updatable textures keep the levels one after another.
            if (texture->m_buffer) {
                // Four bytes hold a texel of either size; the comparison below covers the 3 or 4
                // bytes the format really has.
                u8 first[4];
                GlScriptWriteTexel(first, c.format, GlScriptTexel(id, 0, level, 0, 0));
                EXPECT_EQ(std::memcmp(texture->m_buffer + offset, first, bytes), 0) << "level " << level;
            }
            // Levels are packed without row padding. For the 8 x 8 BGR888 texture they start at
            // bytes 0, 192, 240 and 252.
            offset += (u64)w * h * bytes;
        }
        const bool transfer = c.flags & DDI_TEXTURE_TRANSFER_DEVICE;
        EXPECT_EQ(texture->m_buffer == nullptr, transfer);
        // The whole list is compared, so the first two cases must have released nothing and the
        // transfer case its own id alone.
        EXPECT_EQ(GlScriptGet().released, transfer ? std::vector<u32>{id} : std::vector<u32>{});
        EXPECT_EQ(GlScriptGet().realised.back(), std::make_pair((u32)DDI_ID_TEXTURE, id));
        ++id;
    }
    // The size is four thirds of level 0 in integer arithmetic, not a sum over the levels: 131072
    // * 4 / 3 gives 174762, while the nine levels really add up to 174764.
    EXPECT_EQ(m_context.texArray[1]->sizeBytes, 256u * 128 * 4 * 4 / 3);
}

TEST_F(GlTextureTest, CubeFacesReadBackExactly) {
    GlTexture* texture = Create(3, {DDI_TEXTURE_CUBE, 8, 8, 3, 0, {GR_FORMAT_ABGR8888}});
    ASSERT_NE(texture->name, 0u);
    EXPECT_EQ(texture->m_buffer, nullptr);
    // Six faces of three levels, each fetched by a blt of its own.
    EXPECT_EQ(GlScriptGet().blts, 18u);
    // The GL face targets are consecutive, so the face number is simply added to positive X. Level
    // 1 of an 8 x 8 face is 4 x 4.
    for (u32 face : {0u, 3u, 5u}) {
        const std::vector<u32> texels = GlScriptReadLevel(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, texture->name, 1, 4, 4);
        for (u32 y = 0; y < 4; ++y)
            for (u32 x = 0; x < 4; ++x)
                ASSERT_EQ(texels[y * 4 + x], GlScriptTexel(3, face, 1, x, y)) << face;
    }
}

TEST_F(GlTextureTest, FirstSupportedCandidateIsChosen) {
    const GR_FORMAT xrgb[] = {GR_FORMAT_XRGB8888, GR_FORMAT_RGB565, GR_FORMAT_RGB555, GR_FORMAT_ARGB1555,
                              GR_FORMAT_ARGB4444, GR_FORMAT_RGB888, GR_FORMAT_ARGB8888, GR_FORMAT_BGR888,
                              GR_FORMAT_ABGR8888};
    struct Case {
        std::vector<GR_FORMAT> candidates;
        u32 flags;
        GR_FORMAT chosen;
    };
    // The order of the candidates decides. In the long list seven formats are passed over and
    // BGR888, the eighth, wins although ABGR8888 follows it; the render-target flag does not
    // change that.
    const Case cases[] = {
        {{GR_FORMAT_ARGB8888, GR_FORMAT_ARGB4444, GR_FORMAT_ABGR8888}, 0, GR_FORMAT_ABGR8888},
        {{std::begin(xrgb), std::end(xrgb)}, 0, GR_FORMAT_BGR888},
        {{std::begin(xrgb), std::end(xrgb)}, DDI_TEXTURE_RENDER_TARGET, GR_FORMAT_BGR888},
        {{GR_FORMAT_R32F, GR_FORMAT_RGB565}, 0, GR_FORMAT_R32F},
        {{GR_FORMAT_VU88, GR_FORMAT_UV88}, 0, GR_FORMAT_UV88},
    };
    u32 id = 10;
    for (const Case& c : cases) {
        GlTexture* texture = Create(id, {DDI_TEXTURE_2D, 8, 8, 1, c.flags, c.candidates});
        EXPECT_EQ(texture->m_format, c.chosen) << id;
        EXPECT_NE(texture->name, 0u) << id;
        EXPECT_EQ(texture->bits, IGlTextureFormatOf(c.chosen).bits);
        ++id;
    }
}

TEST_F(GlTextureTest, UpdateUploadsTheRectangleInEveryLevel) {
    GlTexture* texture = Create(4, {DDI_TEXTURE_2D, 16, 16, 5, 0, {GR_FORMAT_ABGR8888}});
    struct Case {
        u32 rect[4];
        u32 changed[4];  // the rectangle as clamped
    };
    // The second reaches texel 2 of level 1 only through its rounded-up edge.
    const Case cases[] = {{{10, 10, 11, 11}, {10, 10, 11, 11}},
                          {{3, 1, 5, 2}, {3, 1, 5, 2}},
                          {{12, 0, 99, 4}, {12, 0, 16, 4}}};
    u32 generation = 0;
    // A model of the texture's contents, one array per level. It carries over from one rectangle
    // to the next, so texels outside the current rectangle must still show what earlier updates
    // left there.
    std::vector<std::vector<u32>> expected;
    for (u32 level = 0; level < 5; ++level) {
        const u32 n = 16 >> level;
        expected.emplace_back(n * n);
        for (u32 y = 0; y < n; ++y)
            for (u32 x = 0; x < n; ++x)
                expected[level][y * n + x] = GlScriptTexel(4, 0, level, x, y);
    }
    for (const Case& c : cases) {
        // The generation goes up before the update, so the source supplies new texels. An update
        // that touches too much or too little then differs from the model.
        GlScriptGet().updateGeneration = ++generation;
        DdiCmdUpdateTexture cmd = {{sizeof cmd, DDI_CMD_UPDATE_TEXTURE}, 4, {c.rect[0], c.rect[1], c.rect[2], c.rect[3]}};
        IGlTextureUpdate(&m_context, &cmd.hdr);
        for (u32 level = 0; level < 5; ++level) {
            const u32 n = 16 >> level;
            // Left and top edges round down, right and bottom edges round up. For {3, 1, 5, 2} at
            // level 1, x runs from 3 >> 1 = 1 to (5 + 1) >> 1 = 3, so texels 1 and 2 change;
            // rounding down would end at 2 and lose texel 2.
            const u32 x1 = (c.changed[2] + (1u << level) - 1) >> level, y1 = (c.changed[3] + (1u << level) - 1) >> level;
            for (u32 y = c.changed[1] >> level; y < y1; ++y)
                for (u32 x = c.changed[0] >> level; x < x1; ++x)
                    expected[level][y * n + x] = GlScriptTexel(4, 0, level, x, y, generation);
            ASSERT_EQ(GlScriptReadLevel(GL_TEXTURE_2D, texture->name, level, n, n), expected[level])
                << "rectangle " << generation << ", level " << level;
        }
    }
    // One rectangle blt per update, however many levels it uploads.
    EXPECT_EQ(GlScriptGet().bltRects, 3u);
    // An empty rectangle, and an id without an object, do nothing.
    DdiCmdUpdateTexture empty = {{sizeof empty, DDI_CMD_UPDATE_TEXTURE}, 4, {5, 5, 5, 9}};
    IGlTextureUpdate(&m_context, &empty.hdr);
    DdiCmdUpdateTexture absent = {{sizeof absent, DDI_CMD_UPDATE_TEXTURE}, 40, {0, 0, 4, 4}};
    IGlTextureUpdate(&m_context, &absent.hdr);
    EXPECT_EQ(GlScriptGet().bltRects, 3u);
}

TEST_F(GlTextureTest, StagesRebindOnlyChangedUnits) {
    for (u32 id : {5u, 6u, 7u, 8u})
        GlScriptGet().textures[id] = {DDI_TEXTURE_2D, 8, 8, 1, 0, {GR_FORMAT_ABGR8888}};
    m_context.frameNumber = 2;
    const u32 first[] = {5, 6, 7, 8};
    // The four textures are only described so far; setting the stages makes them. Their GL names
    // can therefore be read only after this call.
    IGlTextureSetStages(&m_context, 4, first, 10.0f);
    const GLuint name5 = m_context.texArray[5]->name, name7 = m_context.texArray[7]->name;
    EXPECT_EQ(BoundOnUnit(0), name5);
    EXPECT_EQ(BoundOnUnit(3), m_context.texArray[8]->name);
    // Made in this frame: their bytes were counted at creation's frame, not again.
    const u32 bytes = m_context.textureBytesFrame;

    // Two ways to empty a unit: an invalid id in the list clears unit 1, and a list shorter than
    // the one before clears unit 3.
    const u32 second[] = {5, DDI_INVALID_ID, 7};
    IGlTextureSetStages(&m_context, 3, second, 4.0f);
    EXPECT_EQ(BoundOnUnit(0), name5);
    EXPECT_EQ(BoundOnUnit(1), 0u);
    EXPECT_EQ(BoundOnUnit(2), name7);
    EXPECT_EQ(BoundOnUnit(3), 0u);
    EXPECT_EQ(m_context.textureBytesFrame, bytes);

    // A new frame counts each texture once and keeps the nearest distance.
    m_context.frameNumber = 3;
    IGlTextureReleaseStages(&m_context);
    IGlTextureSetStages(&m_context, 3, second, 9.0f);
    IGlTextureReleaseStages(&m_context);
    IGlTextureSetStages(&m_context, 3, second, 2.0f);
    // Two textures of 8 x 8 x 4 bytes add 512, although both were set twice in this frame with a
    // release between.
    EXPECT_EQ(m_context.textureBytesFrame, bytes + 2 * 8 * 8 * 4);
    EXPECT_EQ(m_context.texArray[5]->nearest, 2.0f);
    // Texture 6 was last set in the first call, at distance 10, and later calls leave its value
    // alone.
    EXPECT_EQ(m_context.texArray[6]->nearest, 10.0f);
    // The texture of unit 0 ends at the tail of the list, not that of the highest unit.
    EXPECT_EQ(m_context.textureState->textures.Tail(), m_context.texArray[5]);

    // A texture dropped while bound and made again for its id is bound anew.
    IGlTextureDestroy(&m_context, 5);
    // The ids equal those of the previous call and no release came between. Comparing ids alone
    // would skip unit 0, whose binding GL reset to 0 when the bound texture was deleted.
    IGlTextureSetStages(&m_context, 3, second, 2.0f);
    ASSERT_NE(IGlTextureFind(&m_context, 5), nullptr);
    EXPECT_EQ(BoundOnUnit(0), m_context.texArray[5]->name);
}

TEST_F(GlTextureTest, RenderTargetRoundTrip) {
    GlScriptGet().textures[20] = {DDI_TEXTURE_2D, 32, 16, 1, DDI_TEXTURE_RENDER_TARGET, {GR_FORMAT_ARGB8888,
                                                                                           GR_FORMAT_ARGB4444,
                                                                                           GR_FORMAT_ABGR8888}};
    IGlRenderTarget target = {};
    ASSERT_EQ(IGlTexturePrepareRenderTarget(&m_context, 20, true, &target), (u32)DDI_RESULT_OK);
    EXPECT_EQ(target.format, GR_FORMAT_ABGR8888);
    EXPECT_EQ(target.width, 32u);
    EXPECT_EQ(target.height, 16u);
    ASSERT_NE(target.color, 0u);
    ASSERT_NE(target.depth, 0u);
    // A render target's contents come from drawing, so nothing is fetched from the script.
    EXPECT_EQ(GlScriptGet().blts, 0u);

    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
    // Attaching to the combined point needs a format with both depth and stencil; with any other
    // the completeness check below fails.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, target.depth, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), (GLenum)GL_FRAMEBUFFER_COMPLETE);
    glViewport(0, 0, 32, 16);
    // Multiples of 1/255 are stored exactly in 8 bits: 64, 128 and 192 read back as 0x40, 0x80 and
    // 0xC0, which is 0xFF4080C0.
    glClearColor(64 / 255.0f, 128 / 255.0f, 192 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // The scissor test limits glClear too, so the second clear colours just x 4 to 11 and y 2 to
    // 5. Rows count the same way in the read-back, so a vertically flipped result would fail.
    glScissor(4, 2, 8, 4);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);

    const std::vector<u32> texels = GlScriptReadLevel(GL_TEXTURE_2D, target.color, 0, 32, 16);
    for (u32 y = 0; y < 16; ++y)
        for (u32 x = 0; x < 32; ++x) {
            const bool inside = x >= 4 && x < 12 && y >= 2 && y < 6;
            ASSERT_EQ(texels[y * 32 + x], inside ? 0xFFFF0000u : 0xFF4080C0u) << x << ", " << y;
        }
}

TEST_F(GlTextureTest, RenderTargetsOfOneSizeShareTheirDepth) {
    for (u32 id : {21u, 22u, 23u})
        GlScriptGet().textures[id] = {DDI_TEXTURE_2D, 64, 64, 1, DDI_TEXTURE_RENDER_TARGET, {GR_FORMAT_ABGR8888}};
    // Only the width differs from the other two targets, which is enough to need a separate depth
    // texture.
    GlScriptGet().textures[23].width = 32;
    GlScriptGet().textures[24] = {DDI_TEXTURE_2D, 64, 64, 1, 0, {GR_FORMAT_ABGR8888}};
    IGlRenderTarget a = {}, b = {}, c = {}, plain = {};
    ASSERT_EQ(IGlTexturePrepareRenderTarget(&m_context, 21, true, &a), 0u);
    ASSERT_EQ(IGlTexturePrepareRenderTarget(&m_context, 22, true, &b), 0u);
    ASSERT_EQ(IGlTexturePrepareRenderTarget(&m_context, 23, true, &c), 0u);
    EXPECT_EQ(a.depth, b.depth);
    EXPECT_NE(a.depth, c.depth);
    // Asking again takes no second reference.
    ASSERT_EQ(IGlTexturePrepareRenderTarget(&m_context, 21, true, &a), 0u);
    EXPECT_EQ(m_context.texArray[21]->depth->refCount, 2u);
    // Without the render-target flag there is no colour texture.
    EXPECT_EQ(IGlTexturePrepareRenderTarget(&m_context, 24, false, &plain), (u32)DDI_RESULT_UNSUPPORTED);
    EXPECT_EQ(plain.color, 0u);

    // This drops one of two references, so the depth texture must outlive it; destroying 22 drops
    // the last and deletes it. Texture 23's depth is untouched by both.
    IGlTextureDestroy(&m_context, 21);
    EXPECT_EQ(IGlTextureFind(&m_context, 21), nullptr);
    EXPECT_TRUE(glIsTexture(a.depth));
    IGlTextureDestroy(&m_context, 22);
    EXPECT_FALSE(glIsTexture(a.depth));
    EXPECT_FALSE(glIsTexture(a.color));
    EXPECT_TRUE(glIsTexture(c.depth));
}

TEST_F(GlTextureTest, StorageFailureLeavesNoTextureUntilRebuilt) {
    // A width of 1048576 texels is far beyond the largest texture llvmpipe supports, so allocating
    // the storage fails.
    GlScriptGet().textures[30] = {DDI_TEXTURE_2D, 1u << 20, 4, 1, DDI_TEXTURE_RENDER_TARGET, {GR_FORMAT_ABGR8888}};
    IGlRenderTarget target = {};
    EXPECT_EQ(IGlTexturePrepareRenderTarget(&m_context, 30, false, &target), (u32)DDI_RESULT_OUT_OF_VIDEO_MEMORY);
    EXPECT_EQ(target.color, 0u);
    const u32 ids[] = {30};
    IGlTextureSetStages(&m_context, 1, ids, 1.0f);
    EXPECT_EQ(BoundOnUnit(0), 0u);
    IGlTextureReleaseStages(&m_context);

    // The description is changed before the rebuild, which has to read it again: the target then
    // reports the new width of 8.
    GlScriptGet().textures[30].width = 8;
    IGlTextureRebuild(&m_context);
    EXPECT_EQ(IGlTexturePrepareRenderTarget(&m_context, 30, false, &target), (u32)DDI_RESULT_OK);
    EXPECT_NE(target.color, 0u);
    EXPECT_EQ(target.width, 8u);
}

TEST_F(GlTextureTest, PreloadMakesEveryTextureOfTheSet) {
    for (u32 id : {0u, 33u})
        GlScriptGet().textures[id] = {DDI_TEXTURE_2D, 8, 8, 1, 0, {GR_FORMAT_ABGR8888}};
    // With one slot, id 33 lies outside the array, so the preload has to grow it. The resulting 65
    // is one more than the 64 ids that two words can name.
    m_context.texArray.SetCount(1);
    // The words follow the header directly, and the command's size covers both. Bit b of word w
    // stands for id w * 32 + b: value 1 in word 0 is id 0, value 2 in word 1 is id 33.
    struct {
        DdiCmdPreloadTextures hdr;
        u32 words[2];
    } cmd = {{{sizeof cmd, DDI_CMD_PRELOAD_TEXTURES}, 2}, {1u, 2u}};
    IGlTexturePreload(&m_context, &cmd.hdr.hdr);
    EXPECT_EQ(m_context.texArray.Count(), 65u);
    ASSERT_NE(IGlTextureFind(&m_context, 0), nullptr);
    ASSERT_NE(IGlTextureFind(&m_context, 33), nullptr);
    // Words in order, bits from the highest down.
    EXPECT_EQ(m_context.textureState->textures.Tail(), m_context.texArray[33]);

    // In a later frame a preload counts each texture's bytes once.
    m_context.frameNumber = 2;
    IGlTexturePreload(&m_context, &cmd.hdr.hdr);
    IGlTexturePreload(&m_context, &cmd.hdr.hdr);
    // Two textures of 256 bytes give 512; counting both calls would give 1024.
    EXPECT_EQ(m_context.textureBytesFrame, 2u * 8 * 8 * 4);
}

TEST_F(GlTextureTest, DetailSkipsLevelsInTheSize) {
    GlTexture* plain = Create(40, {DDI_TEXTURE_2D, 64, 64, 7, 0, {GR_FORMAT_ABGR8888}});
    GlTexture* less = Create(41, {DDI_TEXTURE_2D, 64, 64, 7, GL_TEXTURE_DETAIL_LESS, {GR_FORMAT_ABGR8888}});
    GlTexture* single = Create(42, {DDI_TEXTURE_2D, 64, 64, 1, 0, {GR_FORMAT_ABGR8888}});
    // The textures already exist, so the new detail must reach them as well as later ones. Detail
    // 2 turns the plain 64 x 64 texture into 16 x 16, or 1365 bytes with its levels; the flagged
    // one skips one level fewer and stays at 32 x 32, or 5461 bytes.
    IGlTextureSetDetail(&m_context, 2);
    EXPECT_EQ(plain->skipped, 2u);
    EXPECT_EQ(plain->sizeBytes, 16u * 16 * 4 * 4 / 3);
    EXPECT_EQ(less->skipped, 1u);
    EXPECT_EQ(less->sizeBytes, 32u * 32 * 4 * 4 / 3);
    // A single level leaves nothing to skip, and its size is level 0 alone, without the extra
    // third.
    EXPECT_EQ(single->skipped, 0u);
    EXPECT_EQ(single->sizeBytes, 64u * 64 * 4);
    IGlTextureSetDetail(&m_context, 0);
    // One level fewer than detail 0 has to stop at 0; in unsigned arithmetic 0 - 1 would wrap to a
    // huge count.
    EXPECT_EQ(less->skipped, 0u);
}

}  // namespace
