// The Direct3D 9 back end's vertex and index storage: Direct3D buffers carved
// into allocations (small ones together in shared 256 KB buffers, large ones
// in a buffer of their own), the per-geometry-set caches of uploaded data, and
// the vertex declarations cached per FVF word.
#pragma once

#include "Engine/Gr/BackEnd/BeBuffer.h"
#include "Engine/Gr/Dx9/Private/Dx9Int.h"

enum : u32 {
    DX_BUFFER_USAGE = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
    DX_LOCK_FIRST = D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK,      // a dynamic buffer's first lock in a frame
    DX_LOCK_APPEND = D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK,
};

// The back end's own FVF bits beside Direct3D's, which only a vertex
// declaration can express.
enum : u32 {
    D3DFVF_TANGENT = 0x10000,
    D3DFVF_BITANGENT = 0x20000,
    D3DFVF_TANGENT_FRAME = 0x40000,
    D3DFVF_DECLARATION_ONLY = D3DFVF_TANGENT | D3DFVF_BITANGENT | D3DFVF_TANGENT_FRAME,
};

namespace IDx9 {

struct DxBuffer;

struct DxBufferAlloc {
    TLink<DxBufferAlloc> ringLink;
    DxBuffer* buffer;  // null once detached: its owner uploads again
    u32 fvf;           // Direct3D FVF word, 0 for indices
    u32 guardValue;
    u32 offset;  // bytes, a multiple of stride
    u32 size;    // bytes taken, the alignment gap in front included
    u32 stride;
    u32 used;  // count x stride
    TLink<DxBufferAlloc> frameLink;
    TLink<DxBufferAlloc> allLink;
};

struct DxBuffer {
    D3dIndexBuffer* index;
    D3dVertexBuffer* vertex;
    u32 used;
    u32 live;
    bool dynamic;
    TLink<DxBuffer> bufferLink;
    TLink<DxBuffer> kindLink;
    u32 lastUsedFrame;
    u32 lastLockFrame;
    u32 capacity;
    LIST_DECLARE(DxBufferAlloc, ringLink) allocs;
};

enum : u32 {
    DX_KIND_INDEX_SHARED = 0,
    DX_KIND_INDEX_DEDICATED = 1,
    DX_KIND_VERTEX_SHARED = 2,
    DX_KIND_VERTEX_DEDICATED = 3,
    DX_KINDS = 4,
};

struct DxBufferAllocator {
    LIST_DECLARE(DxBufferAlloc, allLink) allocs;
    LIST_DECLARE(DxBuffer, bufferLink) buffers;  // least recently drawn first
    LIST_DECLARE(DxBuffer, kindLink) kinds[DX_KINDS];
    LIST_DECLARE(DxBufferAlloc, frameLink) perFrame;
    u32 frameNumber;
    CPool pool;
};

struct DxGeosetVertices {
    DxBufferAlloc* vertex;
    u32 fvf;
    u32 softwareTransformed;
};

struct DxGeosetIndices {
    DxBufferAlloc* index;
    u32 vertexCount;
};

struct DxDeclaration : THashKeyVal<u32> {
    THashLink<DxDeclaration> hashLink;
    D3dVertexDeclaration* declaration;
};
using DxDeclarationTable = HASH_DECLARE(DxDeclaration, THashKeyVal<u32>, hashLink);

// What context->buffers points at; made on first use, gone once the buffers
// and the declarations are released.
struct DxBufferState {
    DxBufferAllocator* allocator;
    TGrowArray<DxGeosetVertices> vertexCache;  // by geometry-set id
    TGrowArray<DxGeosetIndices> indexCache;
    DxDeclarationTable* declarations;
};

}  // namespace IDx9

IDx9::DxBufferState* IDxBufferStateOf(DxContext* context);
// Made on first use, frame number 1.
IDx9::DxBufferAllocator* IDxBufferAllocatorOf(DxContext* context);
// Frees the state once it holds nothing.
void IDxBufferStateTrim(DxContext* context);

// stride x count bytes; a per-frame allocation lives until the end of the
// frame. Null when no buffer could be had.
IDx9::DxBufferAlloc* IDxBufferAlloc(DxContext* context, bool isVertex, u32 stride, u32 count, bool perFrame);
// The allocation's bytes, locked; null when the lock failed.
void* IDxBufferLock(DxContext* context, IDx9::DxBufferAlloc* alloc);
void IDxBufferUnlock(IDx9::DxBufferAlloc* alloc);

// The vertex declaration's elements of a Direct3D FVF word, D3DDECL_END
// included; answers the count written (at most DX_DECL_MAX_ELEMENTS).
enum : u32 { DX_DECL_MAX_ELEMENTS = 32 };
u32 IDxFvfBuildDeclaration(u32 fvf, D3dVertexElement elements[DX_DECL_MAX_ELEMENTS]);
