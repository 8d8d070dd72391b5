// A GL entry-point table that records, one line per call, what the program
// code hands to GL, and calls nothing. GL enums print in hex; tests build the
// expected lines with GlApiLine. Object names are handed out from 1 up.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Gr/Gles3/Private/GlProgram.h"

// Turns GL calls into text lines and collects them in whichever recorder is current. The table's
// entries are lambdas without captures, so they reach the recorder through the static pointer
// behind Current(), which the constructor sets and the destructor clears. A recorder therefore has
// to be alive while the table is called, and only one should exist at a time. Expected and
// recorded lines are both formatted by GlApiLine, so they can be compared as strings.
__attribute__((format(printf, 1, 2))) inline std::string GlApiLine(const char* format, ...) {
    // Text past 255 characters is cut, alike for expected and recorded lines.
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    return line;
}

class GlApiRecorder {
public:
    std::vector<std::string> calls;

    GlApiRecorder() { Current() = this; }
    ~GlApiRecorder() { Current() = nullptr; }
    GlApiRecorder(const GlApiRecorder&) = delete;
    GlApiRecorder& operator=(const GlApiRecorder&) = delete;

    const IGlApi* Api() const { return &s_api; }
    // The swap empties calls, so the next Take returns only what came after; the name counter
    // keeps running.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

private:
    static GlApiRecorder*& Current() {
        // A static local has one instance in the whole program even when several sources include
        // this header, and it starts out null.
        static GlApiRecorder* s_current;
        return s_current;
    }
    template <class... A>
    static void Add(const char* format, A... args) {
        Current()->calls.push_back(GlApiLine(format, args...));
    }
    // n must be at least 1, as names[0] is read for the line. On a fresh recorder n = 3 hands out
    // 1, 2 and 3 and records "GenBuffers 3 -> 1". Buffers and samplers share the counter.
    static void Gen(const char* what, GLsizei n, GLuint* names) {
        for (GLsizei i = 0; i < n; ++i)
            names[i] = ++Current()->m_nextName;
        Add("%s %d -> %u", what, n, names[0]);
    }

    u32 m_nextName = 0;

    // The entries are matched to IGlApi's members by position; Enable and Disable have the same
    // signature, so swapping them would still compile.
    static constexpr IGlApi s_api = {
        [](GLenum cap) { Add("Enable 0x%x", cap); },
        [](GLenum cap) { Add("Disable 0x%x", cap); },
        [](GLenum src, GLenum dst) { Add("BlendFunc 0x%x 0x%x", src, dst); },
        [](GLenum mode) { Add("CullFace 0x%x", mode); },
        [](GLenum mode) { Add("FrontFace 0x%x", mode); },
        [](GLenum fail, GLenum zfail, GLenum zpass) { Add("StencilOp 0x%x 0x%x 0x%x", fail, zfail, zpass); },
        [](GLenum func, GLint ref, GLuint mask) { Add("StencilFunc 0x%x %d 0x%x", func, ref, mask); },
        [](GLsizei n, GLuint* names) { Gen("GenBuffers", n, names); },
        [](GLsizei n, const GLuint* names) { Add("DeleteBuffers %d %u", n, names[0]); },
        [](GLenum target, GLuint buffer) { Add("BindBuffer 0x%x %u", target, buffer); },
        [](GLenum target, GLuint index, GLuint buffer) { Add("BindBufferBase 0x%x %u %u", target, index, buffer); },
        [](GLenum target, GLsizeiptr size, const void*, GLenum usage) {
            Add("BufferData 0x%x %ld 0x%x", target, (long)size, usage);
        },
        [](GLsizei n, GLuint* names) { Gen("GenSamplers", n, names); },
        [](GLsizei n, const GLuint* names) { Add("DeleteSamplers %d %u", n, names[0]); },
        [](GLuint unit, GLuint sampler) { Add("BindSampler %u %u", unit, sampler); },
        [](GLuint sampler, GLenum name, GLint value) { Add("SamplerParameteri %u 0x%x 0x%x", sampler, name, value); },
        [](GLuint sampler, GLenum name, GLfloat value) {
            Add("SamplerParameterf %u 0x%x %g", sampler, name, (double)value);
        },
        [](GLuint program) { Add("UseProgram %u", program); },
        [](GLuint program) { Add("DeleteProgram %u", program); },
        [](GLuint program, const GLchar* name) -> GLint {
            Add("GetUniformLocation %u %s", program, name);
            // This is GL's answer for a uniform that does not exist, as GL_INVALID_INDEX is for a
            // block.
            return -1;
        },
        [](GLint location, GLint value) { Add("Uniform1i %d %d", location, value); },
        [](GLuint program, const GLchar* name) -> GLuint {
            Add("GetUniformBlockIndex %u %s", program, name);
            return GL_INVALID_INDEX;
        },
        [](GLuint program, GLuint index, GLuint binding) {
            Add("UniformBlockBinding %u %u %u", program, index, binding);
        },
    };
};
