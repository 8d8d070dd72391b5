// The recording and replay of one frame's GL calls (BenchGlFrame.h).
#include "BenchGlFrame.h"

#include <dlfcn.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using u32 = std::uint32_t;

// Texture and sampler bindings are recorded and restored for units 0 to 7.
constexpr u32 UNITS = 8;

// A uniform block's contents as the program uploaded them before a draw.
struct BlockUpload {
    // The GL name of the buffer, so that the replay fills the same object the draw reads from.
    GLint buffer;
    GLenum usage;
    std::vector<unsigned char> bytes;
};

// One uniform, or one element of a uniform array, since each element has its own location. The
// type decides which vector is filled; the other stays empty.
struct Uniform {
    GLint location;
    GLenum type;
    std::vector<GLfloat> floats;
    std::vector<GLint> ints;
    bool operator==(const Uniform& o) const {
        return location == o.location && type == o.type && floats == o.floats && ints == o.ints;
    }
};

// Fixed::enabled follows this order, and the printed table reads entry 0 as blending and entry 1
// as the depth test, so those two must keep their places.
constexpr GLenum CAPS[] = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_STENCIL_TEST, GL_SCISSOR_TEST,
                           GL_POLYGON_OFFSET_FILL};
constexpr u32 CAP_COUNT = sizeof(CAPS) / sizeof(CAPS[0]);

// State is kept in the types glGet returns and cast back when it is applied. Arrays are compared
// member by member with memcmp, so padding between the members plays no part.
struct Fixed {
    GLboolean enabled[CAP_COUNT];
    GLint blend[4];  // src rgb, dst rgb, src alpha, dst alpha
    GLint blendEquation[2];
    GLint depthFunc, cullFace, frontFace;
    GLboolean depthMask, colorMask[4];
    GLint viewport[4], scissor[4];
    GLfloat offset[2];
    GLint stencil[7];  // func, ref, value mask, fail, depth fail, pass, write mask
};

// GL object names, not contents. The replay therefore works only in the same context and while
// these objects still exist.
struct Binding {
    GLint framebuffer, program, array;
    GLint textures[UNITS], cubes[UNITS], samplers[UNITS];
};

enum class CallKind { ELEMENTS, ARRAYS, CLEAR, BLIT };

// A call with the state it was made under. Only the fields of its kind are filled in; the rest
// keep their zeros, so a clear has a count of 0.
struct Call {
    CallKind kind;
    Binding binding;
    Fixed fixed;
    std::vector<Uniform> uniforms;  // changed since the program's last draw
    std::vector<BlockUpload> blocks;  // uniform blocks uploaded since the call before
    GLenum mode = 0, type = 0;
    GLsizei count = 0;
    GLint first = 0;
    uintptr_t offset = 0;
    GLbitfield mask = 0;
    GLfloat clearColor[4] = {};
    GLfloat clearDepth = 0;
    GLint clearStencil = 0;
    GLint blit[8] = {};
    GLint readFramebuffer = 0;
    GLenum filter = 0;
};

// While this is false the wrappers below only pass calls on.
bool s_recording;
// Uploads wait here until the next recorded call takes them.
std::vector<BlockUpload> s_pendingBlocks;
BenchGlUploads s_uploads;
std::vector<Call> s_calls;
// GL keeps uniform values in the program object, so the last known values are kept for each
// program and not for the call before.
std::map<GLint, std::vector<Uniform>> s_programUniforms;

template <class F>
F Real(const char* name) {
    // RTLD_NEXT searches the libraries loaded after this program. A plain lookup of the name could
    // find the wrapper below, which would then call itself without end.
    return (F)dlsym(RTLD_NEXT, name);
}
using DrawElementsFn = void (*)(GLenum, GLsizei, GLenum, const void*);
using DrawArraysFn = void (*)(GLenum, GLint, GLsizei);
using ClearFn = void (*)(GLbitfield);
using BlitFn = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
// Looked up during static initialization, before main. The GL library must be loaded at startup,
// because dlsym gives null for a name it does not find.
DrawElementsFn s_drawElements = Real<DrawElementsFn>("glDrawElements");
DrawArraysFn s_drawArrays = Real<DrawArraysFn>("glDrawArrays");
ClearFn s_clear = Real<ClearFn>("glClear");
BlitFn s_blit = Real<BlitFn>("glBlitFramebuffer");
using BufferDataFn = void (*)(GLenum, GLsizeiptr, const void*, GLenum);
using BufferSubDataFn = void (*)(GLenum, GLintptr, GLsizeiptr, const void*);
using MapBufferRangeFn = void* (*)(GLenum, GLintptr, GLsizeiptr, GLbitfield);
using TexSubImageFn = void (*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*);
BufferDataFn s_bufferData = Real<BufferDataFn>("glBufferData");
BufferSubDataFn s_bufferSubData = Real<BufferSubDataFn>("glBufferSubData");
MapBufferRangeFn s_mapBufferRange = Real<MapBufferRangeFn>("glMapBufferRange");
TexSubImageFn s_texSubImage = Real<TexSubImageFn>("glTexSubImage2D");

GLint Get(GLenum name) {
    // GL leaves the variable alone when it rejects a query, so the result is then 0.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

Binding ReadBinding() {
    Binding b{};
    b.framebuffer = Get(GL_DRAW_FRAMEBUFFER_BINDING);
    b.program = Get(GL_CURRENT_PROGRAM);
    b.array = Get(GL_VERTEX_ARRAY_BINDING);
    // The texture and sampler queries answer for the active unit, so the loop has to switch it. It
    // is put back afterwards, or the program's next texture bind would land on unit 7.
    const GLint active = Get(GL_ACTIVE_TEXTURE);
    for (u32 u = 0; u < UNITS; ++u) {
        glActiveTexture(GL_TEXTURE0 + u);
        b.textures[u] = Get(GL_TEXTURE_BINDING_2D);
        b.cubes[u] = Get(GL_TEXTURE_BINDING_CUBE_MAP);
        b.samplers[u] = Get(GL_SAMPLER_BINDING);
    }
    glActiveTexture((GLenum)active);
    return b;
}

Fixed ReadFixed() {
    Fixed f{};
    for (u32 i = 0; i < CAP_COUNT; ++i)
        f.enabled[i] = glIsEnabled(CAPS[i]);
    f.blend[0] = Get(GL_BLEND_SRC_RGB);
    f.blend[1] = Get(GL_BLEND_DST_RGB);
    f.blend[2] = Get(GL_BLEND_SRC_ALPHA);
    f.blend[3] = Get(GL_BLEND_DST_ALPHA);
    f.blendEquation[0] = Get(GL_BLEND_EQUATION_RGB);
    f.blendEquation[1] = Get(GL_BLEND_EQUATION_ALPHA);
    f.depthFunc = Get(GL_DEPTH_FUNC);
    f.cullFace = Get(GL_CULL_FACE_MODE);
    f.frontFace = Get(GL_FRONT_FACE);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &f.depthMask);
    glGetBooleanv(GL_COLOR_WRITEMASK, f.colorMask);
    glGetIntegerv(GL_VIEWPORT, f.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, f.scissor);
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &f.offset[0]);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &f.offset[1]);
    // The order is that of Fixed::stencil, and ApplyFixed picks the values by the same indices.
    const GLenum stencil[7] = {GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK, GL_STENCIL_FAIL,
                               GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS, GL_STENCIL_WRITEMASK};
    for (u32 i = 0; i < 7; ++i)
        f.stencil[i] = Get(stencil[i]);
    return f;
}

// Chooses between the float and the integer query. Booleans and samplers are read and set as
// integers.
bool IsFloat(GLenum type) {
    switch (type) {
        case GL_FLOAT:
        case GL_FLOAT_VEC2:
        case GL_FLOAT_VEC3:
        case GL_FLOAT_VEC4:
        case GL_FLOAT_MAT2:
        case GL_FLOAT_MAT3:
        case GL_FLOAT_MAT4:
            return true;
        default:
            return false;
    }
}

// The number of scalars GL writes for one value, which sizes the buffer passed to glGetUniform: a
// 3x3 matrix takes 9. A count too small would let GL write past its end.
u32 Components(GLenum type) {
    switch (type) {
        case GL_FLOAT_VEC2:
        case GL_INT_VEC2:
        case GL_BOOL_VEC2:
            return 2;
        case GL_FLOAT_VEC3:
        case GL_INT_VEC3:
        case GL_BOOL_VEC3:
            return 3;
        case GL_FLOAT_VEC4:
        case GL_INT_VEC4:
        case GL_BOOL_VEC4:
        case GL_FLOAT_MAT2:
            return 4;
        case GL_FLOAT_MAT3:
            return 9;
        case GL_FLOAT_MAT4:
            return 16;
        default:
            return 1;
    }
}

// The program's uniforms that differ from what its last draw had.
std::vector<Uniform> ReadChangedUniforms(GLint program) {
    std::vector<Uniform> now;
    // Program 0 means that none is bound, so there is nothing to ask.
    if (!program)
        return now;
    const GLint active = [&] {
        GLint n = 0;
        glGetProgramiv((GLuint)program, GL_ACTIVE_UNIFORMS, &n);
        return n;
    }();
    for (GLint i = 0; i < active; ++i) {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform((GLuint)program, (GLuint)i, sizeof(name), &length, &size, &type, name);
        std::string base(name, (size_t)length);
        // GL reports an array under the name of its first element. For "bones[0]" of size 3 the
        // base becomes "bones", and the loop below asks for "bones[0]", "bones[1]" and "bones[2]".
        if (base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0)
            base.resize(base.size() - 3);
        for (GLint e = 0; e < size; ++e) {
            const std::string element = size > 1 ? base + "[" + std::to_string(e) + "]" : base;
            const GLint location = glGetUniformLocation((GLuint)program, element.c_str());
            // Members of uniform blocks have no location. Their values are carried by the recorded
            // block uploads.
            if (location < 0)
                continue;
            Uniform u{location, type, {}, {}};
            if (IsFloat(type)) {
                u.floats.resize(Components(type));
                glGetUniformfv((GLuint)program, location, u.floats.data());
            } else {
                u.ints.resize(Components(type));
                glGetUniformiv((GLuint)program, location, u.ints.data());
            }
            now.push_back(std::move(u));
        }
    }
    // A program not seen before gets an empty list here, so all its uniforms count as changed at
    // its first draw.
    std::vector<Uniform>& last = s_programUniforms[program];
    std::vector<Uniform> changed;
    for (const Uniform& u : now) {
        bool same = false;
        // An equal entry has the same location, type and values, so a uniform with any new value
        // finds none.
        for (const Uniform& l : last)
            same = same || l == u;
        if (!same)
            changed.push_back(u);
    }
    // The full set is kept, not just the changes; otherwise an unchanged uniform would look new at
    // the next draw.
    last = std::move(now);
    return changed;
}

// Runs before the real call is passed on, so it sees the state that call will use. It takes over
// the block uploads gathered since the last recorded call.
Call Record(CallKind kind) {
    Call call;
    call.kind = kind;
    call.blocks = std::move(s_pendingBlocks);
    // A vector that was moved from has no promised contents, so it is emptied explicitly.
    s_pendingBlocks.clear();
    call.binding = ReadBinding();
    call.fixed = ReadFixed();
    // Clears and blits use no uniforms. Changes made before one stay unreported until that
    // program's next draw picks them up.
    if (kind == CallKind::ELEMENTS || kind == CallKind::ARRAYS)
        call.uniforms = ReadChangedUniforms(call.binding.program);
    return call;
}

}  // namespace

// The back end's GL calls come here first (the program's own definitions
// take the place of the library's); each goes on to the library's.
extern "C" {

GL_APICALL void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    if (s_recording) {
        Call call = Record(CallKind::ELEMENTS);
        call.mode = mode;
        call.count = count;
        call.type = type;
        // With an index buffer bound, this pointer is really a byte offset into it. It is kept as
        // a number and cast back for the replay; the buffer itself comes with the vertex array.
        call.offset = (uintptr_t)indices;
        s_calls.push_back(std::move(call));
    }
    s_drawElements(mode, count, type, indices);
}

GL_APICALL void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    if (s_recording) {
        Call call = Record(CallKind::ARRAYS);
        call.mode = mode;
        call.first = first;
        call.count = count;
        s_calls.push_back(std::move(call));
    }
    s_drawArrays(mode, first, count);
}

GL_APICALL void GL_APIENTRY glClear(GLbitfield mask) {
    if (s_recording) {
        Call call = Record(CallKind::CLEAR);
        call.mask = mask;
        // The clear values are not part of Fixed, since only this call uses them.
        glGetFloatv(GL_COLOR_CLEAR_VALUE, call.clearColor);
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &call.clearDepth);
        call.clearStencil = Get(GL_STENCIL_CLEAR_VALUE);
        s_calls.push_back(std::move(call));
    }
    s_clear(mask);
}

GL_APICALL void GL_APIENTRY glBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0,
                                              GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask,
                                              GLenum filter) {
    if (s_recording) {
        Call call = Record(CallKind::BLIT);
        const GLint box[8] = {srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1};
        std::memcpy(call.blit, box, sizeof(box));
        call.mask = mask;
        call.filter = filter;
        // Only a blit reads from a framebuffer, so Binding holds just the draw side and the read
        // side is stored here.
        call.readFramebuffer = Get(GL_READ_FRAMEBUFFER_BINDING);
        s_calls.push_back(std::move(call));
    }
    s_blit(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}

// The uploads are counted only: the replay draws from what they left.
GL_APICALL void GL_APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    // A null pointer only reserves storage, so it does not count as an upload.
    if (s_recording && data) {
        ++s_uploads.bufferCalls;
        s_uploads.bufferBytes += (size_t)size;
        // The draws' uniform block values: the replay uploads them again.
        if (target == GL_UNIFORM_BUFFER) {
            const auto* bytes = (const unsigned char*)data;
            // The bytes are copied, because the caller may reuse its memory before the replay. The
            // buffer's name is read now, while it is still bound.
            s_pendingBlocks.push_back({Get(GL_UNIFORM_BUFFER_BINDING), usage, {bytes, bytes + size}});
        }
    }
    s_bufferData(target, size, data, usage);
}

GL_APICALL void GL_APIENTRY glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    if (s_recording) {
        ++s_uploads.bufferCalls;
        s_uploads.bufferBytes += (size_t)size;
    }
    s_bufferSubData(target, offset, size, data);
}

GL_APICALL void* GL_APIENTRY glMapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access) {
    // Only mappings for writing count, with the whole mapped length, however much of it is then
    // written.
    if (s_recording && (access & GL_MAP_WRITE_BIT)) {
        ++s_uploads.bufferCalls;
        s_uploads.bufferBytes += (size_t)length;
    }
    return s_mapBufferRange(target, offset, length, access);
}

GL_APICALL void GL_APIENTRY glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                                            GLsizei height, GLenum format, GLenum type, const void* pixels) {
    if (s_recording) {
        ++s_uploads.textureCalls;
        // Counted in texels, whatever the format, so a 64 x 32 update adds 2048.
        s_uploads.texels += (size_t)width * (size_t)height;
    }
    s_texSubImage(target, level, x, y, width, height, format, type, pixels);
}

}  // extern "C"

namespace {

// ---- The plain loop.

void SetUniform(const Uniform& u) {
    // Array elements were recorded one by one, so each call sets a single value.
    const GLsizei one = 1;
    switch (u.type) {
        case GL_FLOAT:
            glUniform1fv(u.location, one, u.floats.data());
            break;
        case GL_FLOAT_VEC2:
            glUniform2fv(u.location, one, u.floats.data());
            break;
        case GL_FLOAT_VEC3:
            glUniform3fv(u.location, one, u.floats.data());
            break;
        case GL_FLOAT_VEC4:
            glUniform4fv(u.location, one, u.floats.data());
            break;
        case GL_FLOAT_MAT2:
            // glGetUniformfv returns matrices in the column order that GL expects back, so none is
            // transposed.
            glUniformMatrix2fv(u.location, one, GL_FALSE, u.floats.data());
            break;
        case GL_FLOAT_MAT3:
            glUniformMatrix3fv(u.location, one, GL_FALSE, u.floats.data());
            break;
        case GL_FLOAT_MAT4:
            glUniformMatrix4fv(u.location, one, GL_FALSE, u.floats.data());
            break;
        case GL_INT_VEC2:
        case GL_BOOL_VEC2:
            glUniform2iv(u.location, one, u.ints.data());
            break;
        case GL_INT_VEC3:
        case GL_BOOL_VEC3:
            glUniform3iv(u.location, one, u.ints.data());
            break;
        case GL_INT_VEC4:
        case GL_BOOL_VEC4:
            glUniform4iv(u.location, one, u.ints.data());
            break;
        default:  // ints, booleans and samplers
            glUniform1iv(u.location, one, u.ints.data());
            break;
    }
}

// Sets only what differs from the record before, or everything when was is null. The comparison is
// with that record and not with GL, so it holds only if nothing else changed the state in between.
void ApplyFixed(const Fixed& f, const Fixed* was) {
    for (u32 i = 0; i < CAP_COUNT; ++i) {
        if (!was || was->enabled[i] != f.enabled[i])
            (f.enabled[i] ? glEnable : glDisable)(CAPS[i]);
    }
    if (!was || std::memcmp(was->blend, f.blend, sizeof(f.blend)))
        glBlendFuncSeparate((GLenum)f.blend[0], (GLenum)f.blend[1], (GLenum)f.blend[2], (GLenum)f.blend[3]);
    if (!was || std::memcmp(was->blendEquation, f.blendEquation, sizeof(f.blendEquation)))
        glBlendEquationSeparate((GLenum)f.blendEquation[0], (GLenum)f.blendEquation[1]);
    if (!was || was->depthFunc != f.depthFunc)
        glDepthFunc((GLenum)f.depthFunc);
    if (!was || was->cullFace != f.cullFace)
        glCullFace((GLenum)f.cullFace);
    if (!was || was->frontFace != f.frontFace)
        glFrontFace((GLenum)f.frontFace);
    if (!was || was->depthMask != f.depthMask)
        glDepthMask(f.depthMask);
    if (!was || std::memcmp(was->colorMask, f.colorMask, sizeof(f.colorMask)))
        glColorMask(f.colorMask[0], f.colorMask[1], f.colorMask[2], f.colorMask[3]);
    if (!was || std::memcmp(was->viewport, f.viewport, sizeof(f.viewport)))
        glViewport(f.viewport[0], f.viewport[1], f.viewport[2], f.viewport[3]);
    if (!was || std::memcmp(was->scissor, f.scissor, sizeof(f.scissor)))
        glScissor(f.scissor[0], f.scissor[1], f.scissor[2], f.scissor[3]);
    if (!was || std::memcmp(was->offset, f.offset, sizeof(f.offset)))
        glPolygonOffset(f.offset[0], f.offset[1]);
    // A change in any of the seven values sends all three stencil calls.
    if (!was || std::memcmp(was->stencil, f.stencil, sizeof(f.stencil))) {
        glStencilFunc((GLenum)f.stencil[0], f.stencil[1], (GLuint)f.stencil[2]);
        glStencilOp((GLenum)f.stencil[3], (GLenum)f.stencil[4], (GLenum)f.stencil[5]);
        glStencilMask((GLuint)f.stencil[6]);
    }
}

void ApplyBinding(const Binding& b, const Binding* was) {
    // Only the draw target is bound; a blit sets its read framebuffer itself.
    if (!was || was->framebuffer != b.framebuffer)
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, (GLuint)b.framebuffer);
    if (!was || was->program != b.program)
        glUseProgram((GLuint)b.program);
    if (!was || was->array != b.array)
        glBindVertexArray((GLuint)b.array);
    for (u32 u = 0; u < UNITS; ++u) {
        const bool texture = !was || was->textures[u] != b.textures[u];
        const bool cube = !was || was->cubes[u] != b.cubes[u];
        // The active unit is switched only when a texture bind follows. glBindSampler takes the
        // unit as an argument and does not depend on it.
        if (texture || cube)
            glActiveTexture(GL_TEXTURE0 + u);
        if (texture)
            glBindTexture(GL_TEXTURE_2D, (GLuint)b.textures[u]);
        if (cube)
            glBindTexture(GL_TEXTURE_CUBE_MAP, (GLuint)b.cubes[u]);
        if (!was || was->samplers[u] != b.samplers[u])
            glBindSampler(u, (GLuint)b.samplers[u]);
    }
}

// One recorded call through raw GL, after the uniform blocks uploaded
// before it and the state that changed from the call before it (all of it
// without one).
void ReplayCall(const Call& call, const Call* was) {
    for (const BlockUpload& block : call.blocks) {
        glBindBuffer(GL_UNIFORM_BUFFER, (GLuint)block.buffer);
        // The replay goes through the library pointers and not the wrappers, so it adds nothing to
        // the recorded calls or upload counts.
        s_bufferData(GL_UNIFORM_BUFFER, (GLsizeiptr)block.bytes.size(), block.bytes.data(), block.usage);
    }
    ApplyBinding(call.binding, was ? &was->binding : nullptr);
    ApplyFixed(call.fixed, was ? &was->fixed : nullptr);
    // glUniform works on the current program, so the uniforms must follow ApplyBinding.
    for (const Uniform& u : call.uniforms)
        SetUniform(u);
    switch (call.kind) {
        case CallKind::ELEMENTS:
            s_drawElements(call.mode, call.count, call.type, (const void*)call.offset);
            break;
        case CallKind::ARRAYS:
            s_drawArrays(call.mode, call.first, call.count);
            break;
        case CallKind::CLEAR:
            // The clear values are set each time, since ApplyFixed does not cover them.
            glClearColor(call.clearColor[0], call.clearColor[1], call.clearColor[2], call.clearColor[3]);
            glClearDepthf(call.clearDepth);
            glClearStencil(call.clearStencil);
            s_clear(call.mask);
            break;
        case CallKind::BLIT:
            glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)call.readFramebuffer);
            s_blit(call.blit[0], call.blit[1], call.blit[2], call.blit[3], call.blit[4], call.blit[5], call.blit[6],
                   call.blit[7], call.mask, call.filter);
            break;
    }
}

const char* KindName(CallKind kind) {
    switch (kind) {
        case CallKind::ELEMENTS: return "elements";
        case CallKind::ARRAYS: return "arrays";
        case CallKind::CLEAR: return "clear";
        case CallKind::BLIT: return "blit";
    }
    // Reached only by a value outside the enumeration; every named kind returns above.
    return "?";
}

}  // namespace

void BenchGlRecordBegin() {
    s_calls.clear();
    s_pendingBlocks.clear();
    s_uploads = {};
    // Forgetting the old values makes each program's first draw record all its uniforms, so the
    // new recording does not depend on an earlier one. Recording is switched on last, when all the
    // lists are empty.
    s_programUniforms.clear();
    s_recording = true;
}

void BenchGlRecordEnd() {
    // The calls are kept, so they can be counted and replayed until the next recording begins.
    s_recording = false;
}

size_t BenchGlCallCount() {
    return s_calls.size();
}

BenchGlUploads BenchGlRecordedUploads() {
    return s_uploads;
}

void BenchGlReplay() {
    // The first call has none before it and therefore sets the full state, whatever an earlier
    // replay left behind. After that, was points into s_calls, which must not grow during the
    // loop.
    const Call* was = nullptr;
    for (const Call& call : s_calls) {
        ReplayCall(call, was);
        was = &call;
    }
}

void BenchGlPrintCallTimes(FILE* out, unsigned passes) {
    // prefix[n]: the first n calls from the frame's start up to a finish,
    // the median of the passes (the machine's load moves single ones).
    const size_t n = s_calls.size();
    // Indexed by the number of calls replayed. Entry 0 stays empty, and prefix[0] below stays 0 as
    // the base for the first call.
    std::vector<std::vector<double>> times(n + 1);
    for (unsigned pass = 0; pass < passes; ++pass) {
        // Each pass replays every prefix from the start, so the work grows with the square of the
        // call count: 200 calls mean 200 * 201 / 2 = 20,100 replayed calls a pass.
        for (size_t end = 1; end <= n; ++end) {
            // Waits for earlier work, so that it is not charged to this measurement.
            glFinish();
            const auto start = std::chrono::steady_clock::now();
            const Call* was = nullptr;
            for (size_t i = 0; i < end; ++i) {
                ReplayCall(s_calls[i], was);
                was = &s_calls[i];
            }
            // GL calls may return before their work is done. This wait puts the work inside the
            // measured time.
            glFinish();
            times[end].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::vector<double> prefix(n + 1);
    for (size_t end = 1; end <= n; ++end) {
        std::vector<double>& t = times[end];
        // Puts the middle value in its place without a full sort. With 5 passes that is the third
        // smallest, and with 4 also the third.
        std::nth_element(t.begin(), t.begin() + (ptrdiff_t)(t.size() / 2), t.end());
        // With no passes there are no times, and the prefix counts as 0.
        prefix[end] = t.empty() ? 0 : t[t.size() / 2];
    }
    constexpr double MS = 1e3;
    std::fprintf(out, "the frame up to a finish: %.2f ms\n", prefix[n] * MS);
    std::fprintf(out, "call kind framebuffer program count viewport blend depth texture0 ms\n");
    std::map<GLint, double> byProgram;
    for (size_t i = 0; i < n; ++i) {
        const Call& c = s_calls[i];
        // A call's cost is what it adds to the prefix: 3.0 ms up to call 6 and 3.4 ms with it give
        // 0.4 ms. The two medians come from separate runs, so noise can make a cheap call come out
        // slightly negative.
        const double ms = (prefix[i + 1] - prefix[i]) * MS;
        // Draws are summed by program. Clears and blits share the key -1, which no GL program name
        // can have.
        byProgram[c.kind == CallKind::ELEMENTS || c.kind == CallKind::ARRAYS ? c.binding.program : -1] += ms;
        char blend[32] = "-";
        // Shows the color factors as hexadecimal GL constants, such as 302/303 for source alpha
        // and one minus source alpha. A dash means that blending is off.
        if (c.fixed.enabled[0])
            std::snprintf(blend, sizeof(blend), "%x/%x", c.fixed.blend[0], c.fixed.blend[1]);
        std::fprintf(out, "%zu %s %d %d %d %dx%d %s %d %d %.3f\n", i, KindName(c.kind), c.binding.framebuffer,
                     c.binding.program, (int)c.count, c.fixed.viewport[2], c.fixed.viewport[3], blend,
                     c.fixed.enabled[1], c.binding.textures[0], ms);
    }
    std::fprintf(out, "program ms (-1: clears and blits)\n");
    for (const auto& [program, ms] : byProgram)
        std::fprintf(out, "%d %.3f\n", program, ms);
}
