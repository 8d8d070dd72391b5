// The fake device's states and draws: what a draw reads is checked against
// the buffers, indices and formats bound, and memory draws are recorded.
#include <algorithm>
#include <cstring>

#include "Fakes/FakeD3d9Int.h"

namespace FakeD3dInt {

namespace {

// Each method counts and logs its call, then gives a scripted failure the first say, and only then
// checks its arguments, so a call that fails leaves the bindings and states as they were. The
// setters find the fake object behind an interface pointer and store it; the draws later read
// stream 0, the indices, and the FVF or declaration. A draw needs an open scene. Nothing is
// rendered: the two buffer draws only check ranges, and DrawPrimitiveUP also copies its vertices
// into a list unless the fake is only counting.
u32 VertexCount(u32 type, u32 primitives) {
    switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    case D3DPT_TRIANGLESTRIP: return primitives + 2;
    default: return 0;
    }
}

// nullptr for a state not listed, which makes SetRenderState log the number instead.
const char* RenderStateName(u32 state) {
    switch (state) {
    case D3DRS_ZENABLE: return "ZENABLE";
    case D3DRS_ZWRITEENABLE: return "ZWRITEENABLE";
    case D3DRS_ZFUNC: return "ZFUNC";
    case D3DRS_DITHERENABLE: return "DITHERENABLE";
    case D3DRS_FOGENABLE: return "FOGENABLE";
    case D3DRS_TEXTUREFACTOR: return "TEXTUREFACTOR";
    case D3DRS_CLIPPLANEENABLE: return "CLIPPLANEENABLE";
    case D3DRS_AMBIENT: return "AMBIENT";
    case D3DRS_LOCALVIEWER: return "LOCALVIEWER";
    case D3DRS_NORMALIZENORMALS: return "NORMALIZENORMALS";
    case D3DRS_MULTISAMPLEANTIALIAS: return "MULTISAMPLEANTIALIAS";
    case D3DRS_COLORWRITEENABLE: return "COLORWRITEENABLE";
    case D3DRS_DEPTHBIAS: return "DEPTHBIAS";
    default: return nullptr;
    }
}

}  // namespace

// --- state ---
D3dResult FakeDevice::SetRenderState(u32 state, u32 value) {
    Call c(name, Fn_SetRenderState);
    if (c.logs) {
        const char* stateName = RenderStateName(state);
        if (stateName)
            c.Args("%s 0x%x", stateName, value);
        else
            c.Args("%u 0x%x", state, value);
    }
    // D3D_OK is zero, so only a failure enters the branch. A scripted fault leaves by exception
    // from here, before any state changes.
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    // Guards the array write below: 255 is the last state taken.
    if (state >= FAKE_D3D_RENDER_STATES)
        return c.End(D3DERR_INVALIDCALL);
    renderStates[state] = value;
    // The call's stored result starts as D3D_OK, so a success may return directly; a failure has
    // to pass through End to be recorded.
    return D3D_OK;
}

D3dResult FakeDevice::SetTextureStageState(u32 stage, u32 type, u32 value) {
    Call c(name, Fn_SetTextureStageState);
    if (c.logs)
        c.Args("%u %u 0x%x", stage, type, value);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    // Only the stage is checked, 0 to 7, and the value is not kept. SetTexture and SetSamplerState
    // take 16 stages.
    return c.End(stage < 8 ? D3D_OK : D3DERR_INVALIDCALL);
}

D3dResult FakeDevice::SetSamplerState(u32 sampler, u32 type, u32 value) {
    Call c(name, Fn_SetSamplerState);
    if (c.logs)
        c.Args("%u %u 0x%x", sampler, type, value);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    return c.End(sampler < FAKE_D3D_STAGES ? D3D_OK : D3DERR_INVALIDCALL);
}

D3dResult FakeDevice::SetMaterial(const D3dMaterial* m) {
    Call c(name, Fn_SetMaterial);
    // A null material reaches this point, since it is refused only after the script has answered.
    if (c.logs && m) {
        const D3dColorValue* colours[] = {&m->diffuse, &m->ambient, &m->specular, &m->emissive};
        // Same order as colours: a diffuse of 1, 0.5, 0, 1 is logged as d1,0.5,0,1.
        const char tags[] = {'d', 'a', 's', 'e'};
        for (u32 i = 0; i < 4; ++i)
            c.Args("%c%g,%g,%g,%g", tags[i], colours[i]->r, colours[i]->g, colours[i]->b, colours[i]->a);
        c.Args("p%g", m->power);
    }
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    if (!m)
        return c.End(D3DERR_INVALIDCALL);
    material = *m;
    return D3D_OK;
}

// The sums are 64-bit so that a huge x cannot wrap back into the target. Touching the edge is
// allowed: x 600 with width 40 fits a target 640 wide, width 41 does not. The depth tests are
// written as negated comparisons so that a NaN fails them too.
D3dResult FakeDevice::SetViewport(const D3dViewport* v) {
    Call c(name, Fn_SetViewport);
    if (c.logs && v)
        c.Args("%u %u %u %u %g %g", v->x, v->y, v->width, v->height, v->minZ, v->maxZ);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    // Inside the current target.
    if (!v || !renderTarget || (u64)v->x + v->width > renderTarget->desc.width ||
        (u64)v->y + v->height > renderTarget->desc.height || !(v->minZ >= 0.0f && v->minZ <= v->maxZ) ||
        !(v->maxZ <= 1.0f))
        return c.End(D3DERR_INVALIDCALL);
    viewport = *v;
    return D3D_OK;
}

D3dResult FakeDevice::SetTexture(u32 stage, D3dBaseTexture* texture) {
    Call c(name, Fn_SetTexture);
    if (c.logs)
        c.Args("%u %s", stage, NameOf(texture));
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    Obj* t = BaseTextureOf(texture);
    // Null unbinds the stage; a pointer that is not null but matches no known texture or cube is
    // an error.
    if (stage >= FAKE_D3D_STAGES || (texture && !t))
        return c.End(D3DERR_INVALIDCALL);
    // No reference is taken here. The binding stays valid because Forget removes an object from
    // the device when it goes away.
    textures[stage] = t;
    return D3D_OK;
}

D3dResult FakeDevice::SetFVF(u32 word) {
    Call c(name, Fn_SetFVF);
    if (c.logs)
        c.Args("0x%x", word);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    // An FVF and a declaration replace each other.
    fvf = word;
    declaration = nullptr;
    return D3D_OK;
}

D3dResult FakeDevice::SetVertexDeclaration(D3dVertexDeclaration* d) {
    Call c(name, Fn_SetVertexDeclaration);
    if (c.logs)
        c.Args("%s", NameOf(d));
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    // FindAs gives null both for an unknown pointer and for an object of another kind, so the next
    // test needs d itself to tell an error from an unbind.
    FakeDecl* found = FindAs<FakeDecl>(d, Kind::Decl);
    if (d && !found)
        return c.End(D3DERR_INVALIDCALL);
    declaration = found;
    // With a null declaration neither format is left, and draws fail until one is set again.
    fvf = 0;
    return D3D_OK;
}

D3dResult FakeDevice::SetStreamSource(u32 stream, D3dVertexBuffer* buffer, u32 offset, u32 stride) {
    Call c(name, Fn_SetStreamSource);
    if (c.logs)
        c.Args("%u %s %u %u", stream, NameOf(buffer), offset, stride);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    FakeVb* found = FindAs<FakeVb>(buffer, Kind::Vb);
    if (stream >= FAKE_D3D_STREAMS || (buffer && !found))
        return c.End(D3DERR_INVALIDCALL);
    // Offset and stride are stored unchecked; a draw tests them against the buffer size, when the
    // vertex count is known.
    streams[stream] = {found, offset, stride};
    return D3D_OK;
}

D3dResult FakeDevice::SetIndices(D3dIndexBuffer* buffer) {
    Call c(name, Fn_SetIndices);
    if (c.logs)
        c.Args("%s", NameOf(buffer));
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    FakeIb* found = FindAs<FakeIb>(buffer, Kind::Ib);
    if (buffer && !found)
        return c.End(D3DERR_INVALIDCALL);
    indices = found;
    return D3D_OK;
}

D3dResult FakeDevice::SetVertexShader(D3dVertexShader* shader) {
    Call c(name, Fn_SetVertexShader);
    if (c.logs)
        c.Args("%s", NameOf(shader));
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    FakeVs* found = FindAs<FakeVs>(shader, Kind::Vs);
    if (shader && !found)
        return c.End(D3DERR_INVALIDCALL);
    vertexShader = found;
    return D3D_OK;
}

D3dResult FakeDevice::SetPixelShader(D3dPixelShader* shader) {
    Call c(name, Fn_SetPixelShader);
    if (c.logs)
        c.Args("%s", NameOf(shader));
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    FakePs* found = FindAs<FakePs>(shader, Kind::Ps);
    if (shader && !found)
        return c.End(D3DERR_INVALIDCALL);
    pixelShader = found;
    return D3D_OK;
}

namespace {
// Adds to the caller's log line. In logging mode the floats are read before the range check, so
// the array must hold four per register even for a call that will be refused.
void ConstantArgs(Call& c, u32 start, const float* values, u32 registers) {
    if (!c.logs)
        return;
    c.Args("%u %u", start, registers);
    for (u32 i = 0; values && i < registers * 4; ++i)
        c.Args("%g", values[i]);
}
}  // namespace

D3dResult FakeDevice::SetVertexShaderConstantF(u32 start, const float* values, u32 registers) {
    Call c(name, Fn_SetVertexShaderConstantF);
    ConstantArgs(c, start, values, registers);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    // The back end uses at least 96 registers on every adapter with vertex shaders.
    const u32 caps = Adapter().caps.maxVertexShaderConst;
    // An adapter reporting 0 gets 256, one reporting 32 gets 96, and one reporting 128 keeps 128.
    const u32 limit = caps ? std::max(caps, 96u) : 256;
    if (!values || (u64)start + registers > limit)
        return c.End(D3DERR_INVALIDCALL);
    return D3D_OK;
}

D3dResult FakeDevice::SetPixelShaderConstantF(u32 start, const float* values, u32 registers) {
    Call c(name, Fn_SetPixelShaderConstantF);
    ConstantArgs(c, start, values, registers);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    // The limit is fixed, whatever the adapter: start 220 with 4 registers passes, with 5 it
    // fails.
    if (!values || (u64)start + registers > 224)
        return c.End(D3DERR_INVALIDCALL);
    return D3D_OK;
}

// --- drawing ---
D3dResult FakeDevice::DrawPrimitive(u32 type, u32 startVertex, u32 primitives) {
    Call c(name, Fn_DrawPrimitive);
    if (c.logs)
        c.Args("%s %u %u", PrimitiveName(type), startVertex, primitives);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    // Inside a scene an empty draw succeeds before any binding is looked at; outside one it falls
    // through and fails below.
    if (inScene && primitives == 0)
        return D3D_OK;
    const u32 count = VertexCount(type, primitives);
    const StreamBinding& s = streams[0];
    // The buffer is tested before it is read. With offset 32, stride 16, start vertex 4 and two
    // listed triangles, the draw needs 32 + (4 + 6) * 16 = 192 bytes.
    if (!inScene || !count || (!fvf && !declaration) || !s.buffer || !s.stride || s.buffer->buffer.isLocked ||
        (u64)s.offset + ((u64)startVertex + count) * s.stride > s.buffer->buffer.bytes)
        return c.End(D3DERR_INVALIDCALL);
    return D3D_OK;
}

D3dResult FakeDevice::DrawIndexedPrimitive(u32 type, i32 baseVertex, u32 minIndex, u32 vertices, u32 startIndex,
                                           u32 primitives) {
    Call c(name, Fn_DrawIndexedPrimitive);
    if (c.logs)
        c.Args("%s %d %u %u %u %u", PrimitiveName(type), baseVertex, minIndex, vertices, startIndex, primitives);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    if (inScene && primitives == 0)
        return D3D_OK;
    const u32 count = VertexCount(type, primitives);
    const StreamBinding& s = streams[0];
    // Signed and 64-bit, because the base may be negative: base -4 with minIndex 4 starts at
    // vertex 0, with minIndex 3 at -1, which is refused before the cast to unsigned.
    const i64 first = (i64)baseVertex + minIndex;
    // Indices are taken as two bytes each: start 6 and count 6 need 24 bytes. These checks must
    // come before the loop, which reads the index data without further bounds tests.
    if (!inScene || !count || (!fvf && !declaration) || !s.buffer || !s.stride || !indices ||
        s.buffer->buffer.isLocked || indices->buffer.isLocked || first < 0 ||
        (u64)s.offset + ((u64)first + vertices) * s.stride > s.buffer->buffer.bytes ||
        ((u64)startIndex + count) * 2 > indices->buffer.bytes)
        return c.End(D3DERR_INVALIDCALL);
    // Every index inside the vertex range the draw names.
    const u8* data = indices->buffer.data.get() + (size_t)startIndex * 2;
    for (u32 i = 0; i < count; ++i) {
        u16 index;
        // Copied out rather than read through a u16 pointer, which keeps clear of alignment and
        // aliasing rules.
        std::memcpy(&index, data + (size_t)i * 2, 2);
        // Compared before the base vertex is added. The first test keeps the unsigned subtraction
        // from wrapping: with minIndex 10 and 4 vertices, 10 to 13 pass and 14 fails.
        if (index < minIndex || index - minIndex >= vertices)
            return c.End(D3DERR_INVALIDCALL);
    }
    return D3D_OK;
}

// Unlike the buffer draws, an empty draw gets no early success: it still needs a pointer, a stride
// and a vertex format. After a success, DrawPrimitive fails until SetStreamSource binds a buffer
// again.
D3dResult FakeDevice::DrawPrimitiveUP(u32 type, u32 primitives, const void* vertices, u32 stride) {
    Call c(name, Fn_DrawPrimitiveUP);
    if (c.logs)
        c.Args("%s %u %u", PrimitiveName(type), primitives, stride);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    const u32 count = VertexCount(type, primitives);
    // VertexCount gives 0 for an unknown type, so primitives without vertices mean a bad type.
    if (!inScene || !vertices || !stride || (primitives && !count) || (!fvf && !declaration))
        return c.End(D3DERR_INVALIDCALL);
    if (!g_fake.countingOnly) {
        FakeD3dUpDraw draw;
        draw.type = type;
        draw.primitives = primitives;
        draw.stride = stride;
        draw.fvf = fvf;
        draw.texture = textures[0] ? textures[0]->name : "";
        const u8* bytes = static_cast<const u8*>(vertices);
        // The bytes are copied, so the caller may reuse its memory after the call. Two listed
        // triangles at stride 20 store 6 * 20 = 120 bytes.
        draw.vertices.assign(bytes, bytes + (size_t)count * stride);
        S().upDraws.push_back(std::move(draw));
    }
    // Drawing from memory leaves no vertex buffer on stream 0.
    streams[0] = {};
    return D3D_OK;
}

}  // namespace FakeD3dInt
