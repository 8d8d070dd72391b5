// Vertex and index storage of the OpenGL ES 3 back end: GL buffer objects
// carved into allocations, small ones together in shared 256 KB buffers, each
// buffer with a CPU copy that the front end writes into; the vertex-array
// objects that remember a set's bindings; attributes from a GR_FVF word.
#pragma once

#include "Engine/Gr/BackEnd/BeBuffer.h"
#include "Engine/Gr/BackEnd/BeGeoset.h"
#include "Engine/Gr/BackEnd/BeSort.h"
#include "Engine/Gr/Gles3/Private/GlInt.h"

enum : u32 {
    GL_BUFFER_SHARED_BYTES = BE_BUFFER_SHARED_BYTES,
    GL_DRAW_SORTED = BE_SORTED,  // draw flags of a transparent set, whose triangles are sorted
    GL_SHADER_NORMAL_UNLESS_DIFFUSE = BE_SHADER_NORMAL_UNLESS_DIFFUSE,  // shader flags a geometry set answers to
    GL_FVF_MAX_ATTRIBUTES = 14,  // locations one format may take
};

namespace IGles3 {

struct GlBuffer;

struct GlBufferAlloc {
    TLink<GlBufferAlloc> bufferLink;
    GlBuffer* buffer;  // null once detached: its owner rebuilds it
    u32 fvf;           // 0 for indices
    u32 guardValue;
    u32 offset;        // bytes, a multiple of stride
    u32 size;          // bytes taken, padding included
    u32 stride;
    u32 used;          // stride x count
    TLink<GlBufferAlloc> releaseLink;
    TLink<GlBufferAlloc> allLink;
};

struct GlBuffer {
    GLenum target;
    GLuint name;
    u8* memory;  // CPU copy of capacity bytes, or null
    u32 used;
    u32 live;
    bool dynamic;
    TLink<GlBuffer> allLink;
    TLink<GlBuffer> classLink;
    u32 lastDrawnFrame;
    u32 lastWrittenFrame;
    u32 capacity;
    LIST_DECLARE(GlBufferAlloc, bufferLink) allocs;
};

enum : u32 {
    GL_CLASS_INDEX_SHARED = 0,
    GL_CLASS_INDEX_DEDICATED = 1,
    GL_CLASS_VERTEX_SHARED = 2,
    GL_CLASS_VERTEX_DEDICATED = 3,
    GL_CLASSES = 4,
};

struct GlBufferAllocator {
    LIST_DECLARE(GlBufferAlloc, allLink) allocs;
    LIST_DECLARE(GlBuffer, allLink) buffers;  // least recently drawn first
    LIST_DECLARE(GlBuffer, classLink) classes[GL_CLASSES];
    LIST_DECLARE(GlBufferAlloc, releaseLink) release;
    u32 frameNumber;
    CPool pool;
};

// A set's vertex-array object and what is bound in it.
struct GlVertexArray {
    GLuint array;
    GlBufferAlloc* boundVertex;
    GlBufferAlloc* boundIndex;
    GlBufferAlloc* cachedVertex;
    GlBufferAlloc* cachedIndex;
    u32 cachedFvf;
    bool cachedSoftware;
    u32 cachedVertexCount;
};

}  // namespace IGles3

// stride x count bytes; a dynamic allocation lives until the end of the
// frame. Null when no buffer could be had.
IGles3::GlBufferAlloc* GlBufferAlloc(IGlDeviceContext* context, bool vertex, u32 stride, u32 count, bool dynamic);

// What a draw's preparation hands to the draw batch.
struct IGlBufferDraw {
    bool softwareTransformed;
    u32 fvf;  // the bucket key
    IGles3::GlBufferAlloc* vertex;
    IGles3::GlBufferAlloc* index;
    u32 vertexCount;
};

IGles3::GlBufferAllocator* IGlBufferAllocatorOf(IGlDeviceContext* context);
// Freed at the end of the frame.
void IGlBufferRelease(IGlDeviceContext* context, IGles3::GlBufferAlloc* alloc);
void IGlBufferUpload(IGles3::GlBufferAlloc* alloc);
void IGlBufferTouch(IGlDeviceContext* context, IGles3::GlBufferAlloc* alloc);
void IGlBufferGetRange(const IGles3::GlBufferAlloc* alloc, u32* first, u32* count);
// The buffer's CPU copy, made again when compaction freed it; notes the write.
u8* IGlBufferMemory(IGlDeviceContext* context, IGles3::GlBufferAlloc* alloc);

// DDI_CMD_BATCH_DRAW and DDI_CMD_BATCH_DRAW_GEOSET (with the flags of the
// shader in force).
void IGlBufferPrepareDynaset(IGlDeviceContext* context, const DdiCmdBatchDraw& draw, IGlBufferDraw* out);
void IGlBufferPrepareGeoset(IGlDeviceContext* context, u32 shaderFlags, const DdiCmdBatchDraw& draw,
                            IGlBufferDraw* out);
void IGlBufferBindForDraw(IGlDeviceContext* context, const DdiCmdBatchDraw& draw, IGles3::GlBufferAlloc* vertex,
                          IGles3::GlBufferAlloc* index);

// Attributes of the bound vertex-array object from the bound GL_ARRAY_BUFFER at base.
void IGlFvfBind(u32 fvf, u32 base);
u32 IGlFvfAttributeLocation(u32 fvf, u32 element);
