// The context's cache of compiled shaders that shader objects share: shader
// data of material files (once per content, numbered, counted), vertex
// shaders by generator key, fragment shaders by stage lists, and the magenta
// defaults that stand in whenever generation or translation fails. Nothing
// is evicted; the cache lives from the first state reset to ShaderDestroyAll.
//
// Shader names handed out stay the cache's: callers never delete them. The
// defaults are shared by every entry that fell back to them and are deleted
// only with the cache.
#pragma once

#include "Engine/Gr/Gles3/Private/GlInt.h"

namespace IGles3 {

// A handle: the cache's type is private to its source file.
class GlShaderCache;

// Pairs (constant id, register word) sorted by id; register word = first
// register | count << 16. Ids below BE_CONST_BUILTINS are built-ins, the
// others BE_CONST_BUILTINS + a material constant id.
using GlBinding = TGrowArray<u32>;

enum : u32 {
    GL_SHADER_DATA_NONE = 0xFFFFFFFF,  // vertexShaderId: generate from the key
    GL_SHADER_KEY_TEXGENS = 8,         // texGen words a vertex key holds; at most 7 are used
};

// Made by the first ShaderStatesReset of a context, destroyed by
// ShaderDestroyAll after every shader object has released its data ids.
GlShaderCache* ShaderCacheCreate(IGlDeviceContext* context);
void ShaderCacheDestroy(GlShaderCache* cache);

// The id of the data record for a checked blob's content (made when new),
// with one more reference. blob is a whole blob as BeShaderBinGetBlob gives
// it; the cache keeps its own copy.
u32 ShaderDataAdd(GlShaderCache* cache, const u8* blob);
// One reference less; the last one frees the id for reuse and, for vertex
// shader data, drops the vertex entries made from it.
void ShaderDataRelease(GlShaderCache* cache, u32 shaderDataId);

// The fragment shader of a pixel shader data record, translated at its first
// request with that request's masks (later masks are not used); the default
// fragment shader when translation fails. A record of GLSL text is compiled
// once for each flip mask it is asked for. *binding receives the record's
// constant binding.
GLuint ShaderCacheGetPixelShader(GlShaderCache* cache, const GlBinding** binding, u32 pixelShaderId, u32 flipMask,
                                 u32 projectionMask);

// The vertex shader for a key. vertexShaderId GL_SHADER_DATA_NONE generates
// it from keyWord (the generator's light key, BE_LIGHTKEY_*), vertexFormat and
// the texGen words (texGenCount < 8), reducing point lights, directional
// lights, then fog while generation or translation fails; the default vertex
// shader, with an empty binding, when even fog off fails (keys come from
// material data, so this is never fatal). Otherwise the vertex shader data record's
// shader translated for vertexFormat (keyWord and texGen are ignored), or the
// default vertex shader when it does not translate. *binding receives the
// entry's constant binding.
GLuint ShaderCacheGetVertexShader(GlShaderCache* cache, const GlBinding** binding, u32 vertexShaderId, u32 keyWord,
                                  u32 vertexFormat, u32 texGenCount, const u32* texGen, u32 boneCount);

// The fragment shader generated from a stage pass's lists (IGlShaderGenFragment),
// or the default fragment shader when the words do not generate one.
GLuint ShaderCacheGetFragmentShader(GlShaderCache* cache, u32 flipMask, u32 projectionMask, u32 vertexFlags,
                                    u32 passFlags, u32 wordCount, const u32* words);

// Compiled on first need and kept until the cache goes; failing to build
// them is fatal.
GLuint ShaderCacheGetDefaultFragmentShader(GlShaderCache* cache);
GLuint ShaderCacheGetDefaultVertexShader(GlShaderCache* cache);
GLuint ShaderCacheGetDefaultProgram(GlShaderCache* cache);
// Whether shader is the default fragment shader (never compiling it).
bool ShaderCacheIsDefaultFragmentShader(const GlShaderCache* cache, GLuint shader);

// The constant binding of a shader blob: per named constant its built-in id,
// or BE_CONST_BUILTINS + the id the front end registers the name under
// (callbacks->MatConstRegister), with the constant's register word; sorted by
// id. Appends to binding.
void ShaderBindingBuild(const GrDdiCallbacks* callbacks, const u8* blob, GlBinding* binding);

// Counts for tests: live data records, vertex entries, fragment records.
struct GlShaderCacheStats {
    u32 dataRecords;
    u32 vertexEntries;
    u32 fragmentRecords;
};
GlShaderCacheStats ShaderCacheGetStats(const GlShaderCache* cache);

}  // namespace IGles3
