// Draw batches: the front end's nested draw records put into an order that
// saves state changes (within a group, by vertex format), then drawn run by
// run, every pass of a run's shader over all of the run's draws before the
// next run starts.
#include "Engine/Gr/Gles3/Private/GlDraw.h"

#include <vector>

#include "Engine/Gr/BackEnd/BeDraw.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Gles3/Private/GlBuffer.h"
#include "Engine/Gr/Gles3/Private/GlShaderObject.h"
#include "Engine/Gr/Gles3/Private/GlTexture.h"

namespace {

// Process-wide: one batch executes at a time, on the DDI thread.
TGrowArray<IGlDrawItem> s_items(256);
// Where the walk over s_items starts; a negative value means the batch has nothing to draw. The
// order of drawing comes from the links between items, not from their order in the array.
i32 s_head = -1;

// The cached state starts as a new GL context does: depth test off, depth writes on, GL_LESS. The
// setters compare with this cache before they call GL, so a value here that GL does not hold would
// make them skip a call they need.
constexpr IGlBatchState MakeTemplate() {
    IGlBatchState state{};
    state.cameraPos[3] = 1.0f;
    // All 32 bits set, while the mask handed to glColorMask uses four. A first pass that writes
    // all channels as 0xF therefore still differs from the cache and is sent.
    state.colorMask = (u32)-1;
    state.textureFactor = (u32)-1;
    // The depth rule maps to ALWAYS, EQUAL or LEQUAL, so the first draw differs from this and
    // sends its function.
    state.depthFunc = GL_LESS;
    state.depthMask = 1;
    state.depthTest = 0;
    // Stands for no view, so the first draw builds its matrices.
    state.viewState = (u32)-1;
    for (i32& light : state.dirLights)
        light = -1;
    for (i32& light : state.pointLights)
        light = -1;
    // The same value as NOT_MAPPED in GlDrawConst.cpp: an entry left like this makes the uniform
    // setters return without a GL call. Zero would not do, as it is a valid location.
    for (i32& entry : state.registerMap)
        entry = -1;
    return state;
}
constexpr IGlBatchState s_template = MakeTemplate();

}  // namespace

// Rewrites the cache and makes no GL call, so it fits a moment when GL itself holds the default
// values.
void IGlDrawResetState(IGlDeviceContext* context) {
    context->batch = s_template;
}

// Items stand in record order; to follow the drawing order, start at IGlDrawHead. The contents
// last until the next IGlDrawBuildList.
const TGrowArray<IGlDrawItem>& IGlDrawItems() {
    return s_items;
}
i32 IGlDrawHead() {
    return s_head;
}

// Appends one item per draw record, then lets the buckets link the items by index, which stays
// valid when the array grows. Items keep pointers into the command's memory, so the command must
// outlive the walk.
void IGlDrawBuildList(IGlDeviceContext* context, const DdiCommand* cmd) {
    s_items.SetCount(0);
    s_head = -1;
    BeDrawBuckets buckets;
    const auto batch = DdiCommandRead<DdiCmdDrawBatch>(cmd);
    const u8* curr = (const u8*)cmd + cmd->bytes;
    // batchBytes counts from the start of the command, header included. With a header of 16 bytes
    // and batchBytes of 112, the nested records fill bytes 16 to 111.
    const u8* term = (const u8*)cmd + batch.batchBytes;
    const DdiCommand* shader = nullptr;
    const DdiCommand* textures = nullptr;
    u32 group = 0;
    while (curr < term) {
        const auto* record = (const DdiCommand*)curr;
        // A record must at least cover its own header, or the loop would stop advancing, and must
        // end inside the batch.
        ASSERTMSG(record->bytes >= sizeof(DdiCommand) && record->bytes <= (u64)(term - curr), "curr != term");
        curr += record->bytes;
        switch (record->type) {
            case DDI_CMD_BATCH_SHADER:
                // Shader and texture records set what the following draws use until the next such
                // record, so one at the very end would serve no draw.
                ASSERTMSG(curr != term, "curr != term");
                shader = record;
                continue;
            case DDI_CMD_BATCH_TEXTURES:
                ASSERTMSG(curr != term, "curr != term");
                textures = record;
                continue;
            case DDI_CMD_BATCH_DRAW:
            case DDI_CMD_BATCH_DRAW_GEOSET:
                break;
            default:
                ErrFatal("Encountered unknown command inside draw batch", __FILE__, __LINE__);
        }
        // A draw needs a shader record before it. Textures may still be null here.
        ASSERTMSG(shader, "curr->shader");
        const auto draw = DdiCommandRead<DdiCmdBatchDraw>(record);
        // Sorting stays inside a group, so draws never move across a group border. For groups 0,
        // 0, 3, 3 the flush comes before the third draw. The test is for a different number, so
        // groups need not ascend.
        if (draw.group != group) {
            buckets.Flush(s_items);
            group = draw.group;
        }
        IGlBufferDraw prepared{};
        if (record->type == DDI_CMD_BATCH_DRAW_GEOSET)
            IGlBufferPrepareGeoset(context, DdiCommandRead<DdiCmdBatchShader>(shader).shaderFlags, draw, &prepared);
        else
            IGlBufferPrepareDynaset(context, draw, &prepared);
        i32 index = (i32)s_items.Count();
        s_items.Add({record, textures, shader, prepared.softwareTransformed, prepared.vertex, prepared.index,
                     prepared.vertexCount, -1});
        buckets.Add(s_items, index, prepared.fvf);
    }
    // No later draw closes the last group, so it is flushed here, before the head is read.
    buckets.Flush(s_items);
    s_head = buckets.head;
}

namespace {

using Walk = BeDrawWalkState<IGlDeviceContext>;

void BindTextures(Walk& walk, const IGlDrawItem& item) {
    BeDrawBindTextures<SHADER_MAX_STAGES>(walk, item, [&walk](u32 count, const u32* ids, float nearest) {
        IGlTextureSetStages(walk.context, count, ids, nearest);
    });
}

void ApplyColorAndFactor(Walk& walk, u32 shaderFlags, const DdiCmdBatchDraw& draw) {
    IGlDeviceContext* context = walk.context;
    IGlBatchState& batch = context->batch;
    const u32 mask = BeDrawColorWriteMask(walk.pass.passFlags);
    if (mask != batch.colorMask) {
        // Bits 0 to 3 are red, green, blue and alpha: a mask of 7 writes colour and leaves alpha
        // alone.
        glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
        batch.colorMask = mask;
    }
    u32 factor = 0;
    if (BeDrawTextureFactor(shaderFlags, draw.color, batch.textureFactor, &factor)) {
        IGles3::ShaderSetRenderState(context, SHADER_RS_TEXTUREFACTOR, factor);
        batch.textureFactor = factor;
    }
}

// Fog needs both the context's switch and a draw that does not refuse it. The added no-fog bit
// goes into the batch's copy alone; the draw's own flags stay as recorded.
void ApplyDrawFlags(IGlDeviceContext* context, const DdiCmdBatchDraw& draw) {
    IGlBatchState& batch = context->batch;
    u32 flags = draw.drawFlags;
    if (!context->fogOn)
        flags |= GL_DRAW_NO_FOG;
    // Compared with what GL holds rather than with the last draw's flags: the
    // state reset turns fog off while the cached flags may still say fog.
    const u32 fog = (flags & GL_DRAW_NO_FOG) ? 0 : 1;
    if ((IGles3::RenderStateCurrent(context, SHADER_RS_FOGENABLE) != 0) != (fog != 0))
        IGles3::ShaderSetRenderState(context, SHADER_RS_FOGENABLE, fog);
    batch.drawFlags = flags;
}

// GL ES has no polygon mode: a wireframe pass draws each triangle's three
// edges as lines, from the index range read back (or the vertices in order).
void DrawWireframe(const IGlDrawItem& item) {
    std::vector<u16> lines;
    auto addTriangle = [&lines](u16 a, u16 b, u16 c) { lines.insert(lines.end(), {a, b, b, c, c, a}); };
    GLuint indexBuffer = 0;
    if (!item.index) {
        // Line indices have 16 bits, so the last triangle that can be drawn starts at vertex
        // 65532. Vertices that do not fill a triangle are dropped: 7 vertices give two triangles.
        for (u32 v = 0; v + 2 < item.vertexCount && v + 2 <= 0xFFFF; v += 3)
            addTriangle((u16)v, (u16)(v + 1), (u16)(v + 2));
    } else {
        u32 start = 0;
        u32 count = 0;
        IGlBufferGetRange(item.index, &start, &count);
        indexBuffer = item.index->buffer->name;
        // Leftover indices are dropped, 8 becoming 6. Nothing left means an early return, since GL
        // rejects mapping an empty range.
        count -= count % 3;
        if (!count)
            return;
        // The copy in memory is preferred. Without one, the mapping reads whatever element buffer
        // is bound, so IGlBufferBindForDraw must have run first, as it has in DrawItem.
        const u8* memory = item.index->buffer->memory;
        const auto* indices = memory ? (const u16*)(memory + (size_t)start * 2)
                                     : (const u16*)glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, (GLintptr)start * 2,
                                                                    (GLsizeiptr)count * 2, GL_MAP_READ_BIT);
        if (!indices)
            return;
        lines.reserve((size_t)count * 2);
        for (u32 i = 0; i < count; i += 3)
            addTriangle(indices[i], indices[i + 1], indices[i + 2]);
        // GL refuses to draw from or re-use a mapped buffer freely, so the mapping ends as soon as
        // the indices are copied into lines; the indices pointer is dead from here.
        if (!memory)
            glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    }
    if (lines.empty())
        return;
    // A buffer of its own for the draw: binding it changes the vertex
    // array's element binding, which is put back after.
    GLuint lineBuffer = 0;
    glGenBuffers(1, &lineBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, lineBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(lines.size() * 2), lines.data(), GL_STREAM_DRAW);
    glDrawElements(GL_LINES, (GLsizei)lines.size(), GL_UNSIGNED_SHORT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glDeleteBuffers(1, &lineBuffer);
}

// Brings all state for one item in the current pass up to date, then issues its draw call. The
// program has to be selected before the constants, because they go to the current program through
// the batch's register map.
void DrawItem(Walk& walk, const IGlDrawItem& item) {
    IGlDeviceContext* context = walk.context;
    IGlBatchState& batch = context->batch;
    // An item without vertices leaves state and the draw counter untouched.
    if (!item.vertex)
        return;
    const auto draw = DdiCommandRead<DdiCmdBatchDraw>(item.draw);
    const auto shader = DdiCommandRead<DdiCmdBatchShader>(item.shader);
    BindTextures(walk, item);
    walk.justSelected = false;
    batch.drawRecord = item.draw;
    // Vertices that carry their own diffuse colour are drawn unlit even under a lit shader. The
    // light choice below still runs, with lit false.
    const bool lit = (shader.shaderFlags & GL_SHADER_LIT) && !(item.vertex->fvf & GR_FVF_DIFFUSE);
    BeDrawChooseBatchLights(context->lights, lit, draw, batch);
    // Fog and the fragment depth test settle before the program is chosen:
    // they decide whether the lean fragment shader may draw.
    ApplyDrawFlags(context, draw);
    IGlDrawApplyDepth(context, shader.shaderFlags, draw.drawFlags, walk.passIndex, walk.pass.passFlags);
    IGlShaderSelectVertexShader(context, shader.shader, draw, walk.passIndex, item.vertex->fvf);
    if (lit)
        IGlDrawSetLightConstants(context);
    ApplyColorAndFactor(walk, shader.shaderFlags, draw);
    IGlDrawSetModelColor(context, draw.color);
    IGlDrawSetHaze(context);
    IGlDrawSetTransforms(context, item, draw);
    if (walk.pass.constantBinding)
        IGlDrawSetPixelConstants(context, walk.pass, draw);
    IGlDrawSetTime(context);
    if (walk.pass.passFlags & GL_PASS_TEXCOORD_MATRICES)
        IGlDrawSetTexCoordMatrices(context, walk.pass, draw.model);
    if (walk.pass.passFlags & GL_PASS_BUMP_MATRICES)
        IGlDrawSetBumpMatrices(context, walk.pass, draw.model);
    IGlBufferBindForDraw(context, draw, item.vertex, item.index);
    if (IGles3::RenderStateCurrent(context, SHADER_RS_FILLMODE) == SHADER_FILL_WIREFRAME) {
        DrawWireframe(item);
    } else if (!item.index) {
        glDrawArrays(GL_TRIANGLES, 0, (GLsizei)item.vertexCount);
    } else {
        // The range is counted in indices, the GL offset in bytes: a start of 12 becomes offset 24
        // in the bound element buffer.
        u32 start = 0;
        u32 count = 0;
        IGlBufferGetRange(item.index, &start, &count);
        glDrawElements(GL_TRIANGLES, (GLsizei)count, GL_UNSIGNED_SHORT, (const void*)((uintptr_t)start * 2));
    }
    ++walk.drawCalls;
}

}  // namespace

// The size is written before the device check, so the caller learns the length of the whole batch,
// nested records included, even when drawing fails.
u32 IGlDrawBatch(IGlDeviceContext* context, const DdiCommand* cmd, u32* size) {
    *size = DdiCommandRead<DdiCmdDrawBatch>(cmd).batchBytes;
    if (context->devContext == EGL_NO_CONTEXT) {
        ASSERTMSG(false, "context->devContext");
        return DDI_RESULT_NO_DEVICE;
    }
    IGlDrawBuildList(context, cmd);
    if (s_head < 0)
        return DDI_RESULT_OK;
    IGlBatchState& batch = context->batch;
    Walk walk{context, context->shaders.callbacks, {}, 0, false, 0, 0, 0};
    context->drawInBatch = true;
    auto applyPass = [&](const IGlDrawItem& item, u32 pass, bool* last) {
        return BeDrawApplyPass(walk, item, pass, last,
                               [context](u32 shader, u32 p, IGles3::GlPassValues* out, bool* l) {
                                   return IGles3::ShaderApplyPass(context, shader, p, out, l);
                               });
    };
    auto draw = [&](const IGlDrawItem& item) {
        DrawItem(walk, item);
        return true;
    };
    // The walk writes the pass number straight into walk.passIndex, which DrawItem reads for the
    // depth rule and the choice of vertex shader.
    BeDrawWalk(s_items, s_head, batch.shaderRecord, &walk.passIndex, applyPass, draw, [] { return false; });
    context->drawInBatch = false;
    IGlTextureReleaseStages(context);
    // These keys hold for one batch. A later command could place another record at the same
    // address, or give the same view number other matrices, and a stale key would then match
    // wrongly. The depth and colour caches stay, because GL keeps those values between batches.
    batch.textureSet = nullptr;
    batch.viewState = (u32)-1;
    batch.shaderRecord = nullptr;
    BeDrawAddCounters(walk);
    return DDI_RESULT_OK;
}
