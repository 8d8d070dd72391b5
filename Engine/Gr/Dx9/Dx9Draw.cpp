// Draw batches on Direct3D 9: the front end's nested draw records put into an
// order that saves state changes (within a group, by vertex declaration),
// then drawn run by run, every pass of a run's shader over all of the run's
// draws before the next run starts.
#include "Engine/Gr/Dx9/Private/Dx9Draw.h"

#include "Engine/Gr/BackEnd/BeStateList.h"
#include "Engine/Gr/GrPerf.h"

namespace {

// Process-wide: one batch executes at a time, on the DDI thread.
TGrowArray<IDxDrawItem> s_items(256);
// Index into s_items of the first draw to make; -1 stands for an empty list, which IDxDrawBatch
// takes as nothing to draw.
i32 s_head = -1;

// The values here shadow device state. A setter that finds its value already in the shadow skips
// the device call, so a wrong entry would suppress a call that is needed.
constexpr IDxBatchState MakeTemplate() {
    IDxBatchState state{};
    state.cameraPos[3] = 1.0f;
    // All ones differs from a mask built of Direct3D's four channel bits (0 to 15), so the first
    // such mask reaches the device.
    state.colorWrite = (u32)-1;
    state.textureFactor = (u32)-1;
    state.depthFunc = D3DCMP_LESSEQUAL;
    state.depthWrite = 1;
    state.depthTest = 1;
    state.viewState = (u32)-1;
    // A device starts, and comes back from a reset, with fog off.
    state.drawFlags = DX_DRAW_NO_FOG;
    for (u32& light : state.dirLights)
        light = (u32)-1;
    for (u32& light : state.pointLights)
        light = (u32)-1;
    return state;
}
constexpr IDxBatchState s_template = MakeTemplate();

// The records of a batch come from the front end but are read as outside
// bytes: any that does not fit drops the whole batch.
bool Malformed(const char* what, u32 offset, u32 type) {
    // The offset counts from the start of the batch record itself, not from the first nested
    // record.
    LogMsgA(LOG_ERROR, "Draw batch dropped: %s (record type %u at byte %u)", what, type, offset);
    // Items added before the bad record go too, so no partly built list is left to walk. The
    // constant false lets callers fail with a single return.
    s_items.SetCount(0);
    s_head = -1;
    return false;
}

// Gives the smallest size a type may have; a longer record is accepted and stepped over by its own
// byte count. 0 marks an unknown type, which CheckRecords refuses.
u32 RecordSize(u32 type) {
    switch (type) {
        case DDI_CMD_BATCH_SHADER:
            return sizeof(DdiCmdBatchShader);
        case DDI_CMD_BATCH_TEXTURES:
            return sizeof(DdiCmdBatchTextures);
        case DDI_CMD_BATCH_DRAW:
        case DDI_CMD_BATCH_DRAW_GEOSET:
            return sizeof(DdiCmdBatchDraw);
        default:
            return 0;
    }
}

// Every record inside the batch in bounds, of a known type and at least its size.
bool CheckRecords(const u8* begin, const u8* curr, const u8* term) {
    // Stays true once set, since a shader record applies to all draws after it until another
    // replaces it.
    bool drawable = false;  // a shader is in force
    while (curr < term) {
        const u32 offset = (u32)(curr - begin);
        // Tested before the copy below, which would otherwise read past term when fewer bytes than
        // a header remain.
        if ((size_t)(term - curr) < sizeof(DdiCommand))
            return Malformed("record header past the batch's end", offset, 0);
        DdiCommand record;
        std::memcpy(&record, curr, sizeof record);
        const u32 size = RecordSize(record.type);
        if (!size)
            return Malformed("unknown record type inside the batch", offset, record.type);
        // The minimum also rules out a record of 0 bytes, on which this loop and the one in
        // IDxDrawBuildList would never advance. Multiples of 4 keep the next header on a 4-byte
        // step.
        if (record.bytes < size || record.bytes % 4)
            return Malformed("record size does not fit its type", offset, record.type);
        // Compared with the bytes left rather than by adding to curr, so a huge size cannot wrap
        // the pointer. With 40 bytes left, a record of 44 is refused and one of 40 ends the batch
        // exactly.
        if (record.bytes > (size_t)(term - curr))
            return Malformed("record past the batch's end", offset, record.type);
        curr += record.bytes;
        if (record.type == DDI_CMD_BATCH_SHADER || record.type == DDI_CMD_BATCH_TEXTURES) {
            // curr already points past the record here, so equality means no draw follows to use
            // the state it sets.
            if (curr == term)
                return Malformed("shader or texture record ends the batch", offset, record.type);
            // A texture record alone does not make a draw legal: item building and DrawItem both
            // read the shader record through its pointer.
            drawable |= record.type == DDI_CMD_BATCH_SHADER;
        } else if (!drawable) {
            return Malformed("draw before any shader record", offset, record.type);
        }
    }
    // A batch with no nested records passes as well; it yields an empty list.
    return true;
}

// The vertices a draw may address stay inside its vertex allocation.
bool FitsAllocation(const IDxDrawItem& item) {
    // An item without vertices passes because DrawItem skips it.
    if (!item.vertex)
        return true;
    u32 start = 0;
    u32 count = 0;
    IDxBufferGetRange(item.vertex, &start, &count);
    // A draw claiming 24 vertices from an allocation of 20 fails here.
    if (item.vertexCount > count)
        return false;
    // Indices into no vertices at all address past them whatever they are.
    if (!item.index)
        return true;
    // start and count now describe the index range. An indexed draw with a vertexCount of 0 passes
    // only if that range is empty too.
    IDxBufferGetRange(item.index, &start, &count);
    return item.vertexCount || !count;
}

}  // namespace

// Replaces the shadow and sends nothing to the device, so it belongs where the device itself is
// back at the template's values.
void IDxDrawResetState(DxContext* context) {
    context->batch = s_template;
}

void IDxDrawClearFormat(DxContext* context) {
    context->batch.vertexFormat = 0;
}

const TGrowArray<IDxDrawItem>& IDxDrawItems() {
    return s_items;
}

i32 IDxDrawHead() {
    return s_head;
}

// Works in two passes: CheckRecords first walks all the headers, then the loop below reads records
// without testing sizes again. The items keep pointers into the command's bytes, so the list is
// usable only while those bytes stay in place.
bool IDxDrawBuildList(DxContext* context, const DdiCommand* cmd) {
    s_items.SetCount(0);
    s_head = -1;
    if (cmd->bytes < sizeof(DdiCmdDrawBatch))
        return Malformed("batch record too small", 0, cmd->type);
    const auto batch = DdiCommandRead<DdiCmdDrawBatch>(cmd);
    const u8* begin = (const u8*)cmd;
    // batchBytes counts the batch record itself as well as the nested ones, so it can equal
    // cmd->bytes but not be less.
    if (batch.batchBytes < cmd->bytes)
        return Malformed("batch bytes smaller than the batch record", 0, cmd->type);
    // Steps by the record's stated size, not by sizeof, so a longer batch record still leads to
    // the first nested one.
    const u8* curr = begin + cmd->bytes;
    const u8* term = begin + batch.batchBytes;
    if (!CheckRecords(begin, curr, term))
        return false;
    BeDrawBuckets buckets;
    const DdiCommand* shader = nullptr;
    const DdiCommand* textures = nullptr;
    u32 group = 0;
    while (curr < term) {
        const auto* record = (const DdiCommand*)curr;
        curr += record->bytes;
        if (record->type == DDI_CMD_BATCH_SHADER) {
            // Remembered, not queued: later draws carry this pointer until another shader record
            // comes. A new shader leaves the current textures in force, and the reverse.
            shader = record;
            continue;
        }
        if (record->type == DDI_CMD_BATCH_TEXTURES) {
            textures = record;
            continue;
        }
        const auto draw = DdiCommandRead<DdiCmdBatchDraw>(record);
        // Flushing at a change of group keeps sorting from moving draws across it. Groups 0, 0, 1
        // flush once before the third draw and once after the loop.
        if (draw.group != group) {
            buckets.Flush(s_items);
            group = draw.group;
        }
        IDxDrawItem item{record, textures, shader, 0, nullptr, nullptr, 0, -1};
        u32 fvf = 0;
        if (record->type == DDI_CMD_BATCH_DRAW_GEOSET)
            IDxBufferPrepareGeoset(context, DdiCommandRead<DdiCmdBatchShader>(shader).shaderFlags, draw,
                                   &item.softwareTransformed, &fvf, &item.vertex, &item.index, &item.vertexCount);
        else
            IDxBufferPrepareDynaset(context, draw, &item.softwareTransformed, &fvf, &item.vertex, &item.index,
                                    &item.vertexCount);
        // Can be tested only after the prepare calls, which fill in the buffers and the vertex
        // count.
        if (!FitsAllocation(item))
            return Malformed("draw addresses more vertices than it has", (u32)((const u8*)record - begin),
                             record->type);
        // Taken before Add, so it is the new item's position. Buckets work with indices because a
        // growing array may move its items.
        const i32 index = (i32)s_items.Count();
        s_items.Add(item);
        buckets.Add(s_items, index, fvf);
    }
    // The last group has no change of group after it, so it is flushed here, before the head is
    // read.
    buckets.Flush(s_items);
    s_head = buckets.head;
    return true;
}

namespace {

using Walk = BeDrawWalkState<DxContext>;

void BindTextures(Walk& walk, const IDxDrawItem& item) {
    BeDrawBindTextures<SHADER_CACHED_SAMPLERS>(walk, item, [&walk](u32 count, const u32* ids, float nearest) {
        IDxTextureSetStages(walk.context, count, ids, nearest);
    });
}

void ApplyColorAndFactor(Walk& walk, u32 shaderFlags, const DdiCmdBatchDraw& draw) {
    DxContext* context = walk.context;
    IDxBatchState& batch = context->batch;
    // The mask depends on the pass, not on the draw, so within one pass the device call is made at
    // most once.
    const u32 write = BeDrawColorWriteMask(walk.pass.passFlags);
    if (write != batch.colorWrite) {
        context->device->SetRenderState(D3DRS_COLORWRITEENABLE, write);
        batch.colorWrite = write;
    }
    u32 factor = 0;
    // A false result leaves both the device and the shadow as they were.
    if (BeDrawTextureFactor(shaderFlags, draw.color, batch.textureFactor, &factor)) {
        context->device->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
        batch.textureFactor = factor;
    }
}

void ApplyDrawFlags(DxContext* context, const DdiCmdBatchDraw& draw) {
    IDxBatchState& batch = context->batch;
    // The fog bit is negative: set means no fog. With fog off in the context it is forced on, so a
    // draw with flags 0 right after a reset matches the template and changes nothing.
    u32 flags = draw.drawFlags;
    if (!context->fogEnabled)
        flags |= DX_DRAW_NO_FOG;
    const u32 changed = flags ^ batch.drawFlags;
    if (!changed)
        return;
    if (changed & DX_DRAW_NO_FOG)
        IDxDrawSetRenderState(context, D3DRS_FOGENABLE, (flags & DX_DRAW_NO_FOG) ? 0 : 1);
    // Without a multisampled target the render state is left alone, yet the bit is still recorded
    // below.
    if ((changed & DX_DRAW_NO_MULTISAMPLE) && context->aaType != D3DMULTISAMPLE_NONE)
        IDxDrawSetRenderState(context, D3DRS_MULTISAMPLEANTIALIAS, (flags & DX_DRAW_NO_MULTISAMPLE) ? 0 : 1);
    batch.drawFlags = flags;
}

// False when the device reported an internal driver error.
bool DrawItem(Walk& walk, const IDxDrawItem& item) {
    DxContext* context = walk.context;
    IDxBatchState& batch = context->batch;
    // Returning true lets the walk go on to the next draw. justSelected stays as it was, so the
    // first item that does draw still sees it.
    if (!item.vertex)
        return true;
    const auto draw = DdiCommandRead<DdiCmdBatchDraw>(item.draw);
    const auto shader = DdiCommandRead<DdiCmdBatchShader>(item.shader);
    const u32 fvf = IDxBufferGetFvf(item.vertex);
    BindTextures(walk, item);
    walk.justSelected = false;
    batch.drawRecord = item.draw;
    // Vertices that carry their own diffuse colour are not lit, even under a lit shader.
    const bool lit = (shader.shaderFlags & DX_SHADER_LIT) && !(fvf & D3DFVF_DIFFUSE);
    // Must precede the vertex shader selection, which takes the light counts chosen here.
    BeDrawChooseBatchLights(context->lights, lit, draw, batch);
    IDx9::ShaderSelectVertexShader(context, shader.shader, draw.drawFlags, walk.passIndex, fvf, batch.dirCount,
                                   batch.pointCount, draw.constants, draw.constantCount, batch.registerMap);
    if (lit)
        IDxDrawSetLightConstants(context);
    ApplyColorAndFactor(walk, shader.shaderFlags, draw);
    IDxDrawSetModelColor(context, draw.color);
    ApplyDrawFlags(context, draw);
    IDxDrawApplyDepth(context, shader.shaderFlags, draw.drawFlags, walk.passIndex, walk.pass.passFlags);
    IDxDrawSetHaze(context);
    IDxDrawSetTransforms(context, item, draw);
    if (walk.pass.constantBinding)
        IDxDrawSetPixelConstants(context, walk.pass, draw);
    IDxDrawSetTime(context);
    if (walk.pass.passFlags & DX_PASS_TEXCOORD_MATRICES)
        IDxDrawSetTexCoordMatrices(context, walk.pass, draw.model);
    if (walk.pass.passFlags & DX_PASS_BUMP_MATRICES)
        IDxDrawSetBumpMatrices(context, walk.pass, draw.model);
    IDxBufferSetStream(context, item.vertex);
    u32 start = 0;
    u32 count = 0;
    IDxBufferGetRange(item.vertex, &start, &count);
    D3dResult result;
    if (!item.index) {
        // Without indices the whole vertex allocation is drawn: 36 vertices make 12 triangles, and
        // a remainder under three is dropped by the division.
        result = context->device->DrawPrimitive(D3DPT_TRIANGLELIST, start, count / 3);
    } else {
        IDxBufferSetIndices(context, item.index);
        u32 indexStart = 0;
        u32 indexCount = 0;
        IDxBufferGetRange(item.index, &indexStart, &indexCount);
        // start is the base vertex added to each index, so indices count from the allocation's own
        // beginning: with start 100, index 5 reads vertex 105.
        result = context->device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, (i32)start, 0, item.vertexCount, indexStart,
                                                       indexCount / 3);
    }
    ++walk.drawCalls;
    if (result != D3DERR_DRIVERINTERNALERROR)
        return true;
    // Later batches see this flag and return DDI_RESULT_RESET_PENDING before drawing.
    context->broken = 1;
    IDxDeviceMarkDriverError(context);
    return false;
}

}  // namespace

u32 IDxDrawBatch(DxContext* context, const DdiCommand* cmd, u32* size) {
    // The size is set before any early return, so the caller can step over the nested records even
    // when nothing is drawn. A batch record of 32 bytes with batchBytes 400 gives 400; with
    // batchBytes 0 it gives 32.
    const u32 batchBytes = cmd->bytes >= sizeof(DdiCmdDrawBatch) ? DdiCommandRead<DdiCmdDrawBatch>(cmd).batchBytes : 0;
    *size = batchBytes > cmd->bytes ? batchBytes : cmd->bytes;
    if (!context->device) {
        ASSERTMSG(false, "context->device");
        return DDI_RESULT_NO_DEVICE;
    }
    if (!context->inScene) {
        const u32 result = IDxDeviceBeginScene(context);
        if (result != DDI_RESULT_OK)
            return result;
    }
    if (context->devLost)
        return DDI_RESULT_DEVICE_LOST;
    const u32 ambient = cmd->bytes >= sizeof(DdiCmdDrawBatch) ? DdiCommandRead<DdiCmdDrawBatch>(cmd).ambient : 0;
    if (ambient != context->ambient) {
        IDxDrawSetRenderState(context, D3DRS_AMBIENT, ambient);
        context->ambient = ambient;
    }
    // A malformed batch has been logged and dropped by now, so it reports OK just as an empty one
    // does.
    if (!IDxDrawBuildList(context, cmd) || s_head < 0)
        return DDI_RESULT_OK;
    if (context->broken)
        return DDI_RESULT_RESET_PENDING;
    IDxBatchState& batch = context->batch;
    Walk walk{context, &IDxCallbacks(), {}, 0, false, 0, 0, 0};
    context->drawInBatch = 1;
    auto applyPass = [&](const IDxDrawItem& item, u32 pass, bool* last) {
        return BeDrawApplyPass(walk, item, pass, last, [context](u32 shader, u32 p, IDx9::DxPassValues* out, bool* l) {
            return IDx9::ShaderApplyPass(context, shader, p, out, l);
        });
    };
    auto draw = [&](const IDxDrawItem& item) { return DrawItem(walk, item); };
    // A loss noticed between draws ends the walk.
    BeDrawWalk(s_items, s_head, batch.shaderRecord, &walk.passIndex, applyPass, draw,
               [context] { return context->devLost != 0; });
    // Unbinding and the shadow resets below go together: a pointer left in the shadow would claim
    // something is still bound that the device has let go.
    D3dDevice* device = context->device;
    DX_ASSERT_RESULT(device->SetStreamSource(0, nullptr, 0, 0));
    DX_ASSERT_RESULT(device->SetIndices(nullptr));
    context->drawInBatch = 0;
    IDxTextureResetStages(context);
    device->SetPixelShader(nullptr);
    device->SetVertexShader(nullptr);
    batch.textureSet = nullptr;
    batch.viewState = (u32)-1;
    // This points into the command's bytes, which the next batch may not share, so it must not be
    // compared with a later record.
    batch.shaderRecord = nullptr;
    batch.indexBuffer = nullptr;
    batch.pixelShader = nullptr;
    batch.vertexBuffer = nullptr;
    batch.vertexShader = nullptr;
    BeDrawAddCounters(walk);
    // Tested again because DrawItem may have set the flag during the walk.
    return context->broken ? DDI_RESULT_RESET_PENDING : DDI_RESULT_OK;
}

// Uses the fixed-function texture stage, so it needs no shader of its own.
void ShaderStatesResetSimple(DxContext* context) {
    // Alpha blending and texture x vertex colour on stage 0, for the overlay.
    static const u32 s_renderStates[] = {1u << SHADER_RS_SRCBLEND | 1u << SHADER_RS_DESTBLEND |
                                             1u << SHADER_RS_ALPHABLENDENABLE,
                                         0, SHADER_BLEND_SRCALPHA, SHADER_BLEND_INVSRCALPHA, 1};
    // One mask word, then one value for each bit set in it: two bits, two filters.
    static const u32 s_sampler[] = {1u << SHADER_SS_MAGFILTER | 1u << SHADER_SS_MINFILTER, SHADER_TEXF_POINT,
                                    SHADER_TEXF_POINT};
    static const u32 s_stage[] = {1u << SHADER_TSS_COLOROP | 1u << SHADER_TSS_COLORARG1 | 1u << SHADER_TSS_COLORARG2 |
                                      1u << SHADER_TSS_ALPHAOP | 1u << SHADER_TSS_ALPHAARG1,
                                  SHADER_TOP_MODULATE, SHADER_TA_TEXTURE, SHADER_TA_DIFFUSE, SHADER_TOP_MODULATE,
                                  SHADER_TA_TEXTURE};
    // Stage states have no effect while a pixel shader is bound, so it is removed first, in the
    // shadow and on the device.
    if (context->batch.pixelShader) {
        context->batch.pixelShader = nullptr;
        context->device->SetPixelShader(nullptr);
    }
    IDx9::ApplyRenderStates(context, arrsize(s_renderStates), s_renderStates);
    IDx9::ApplySamplerStates(context, 0, arrsize(s_sampler), s_sampler);
    IDx9::ApplyTextureStageStates(context, 0, arrsize(s_stage), s_stage);
}
