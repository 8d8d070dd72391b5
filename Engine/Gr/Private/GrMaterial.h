// Materials inside the front end: texture sets, material shaders and the
// material objects that bind them, shared by content.
#pragma once

#include "Engine/Gr/Private/GrInt.h"
#include "Engine/Gr/Private/GrTexture.h"

class CIGrMaterial;
class CIGrMaterialProgram;

// ---------------------------------------------------------------------------
// Counted objects: the handle base's count is the one reference count.

template <class T>
void IGrObjectAddRef(T* object) {
    object->m_refCount.fetch_add(1);
}
// The last reference destroys the object; a release at 0 is fatal.
void IGrObjectRelease(CHandleObject* object);

// ---------------------------------------------------------------------------
// Sharing by content. A table holds no reference; objects leave it through
// their links' destructors. Node carries `THashLink<Node> m_shareLink`; Kind
// (Node or a class derived from it) has `static bool ShareEqual(const Kind&,
// const Kind&)`. Each table is made on first use and lives until exit.
template <class Node, class Kind>
class TGrShareTable {
public:
    // The equal object already in the table, or null after the candidate was
    // added under hash.
    Kind* FindOrAdd(Kind* candidate, u32 hash) {
        if (Node* found = m_table.Find(Key{candidate, hash}))
            return static_cast<Kind*>(found);
        m_table.Add(candidate, hash);
        return nullptr;
    }
    // Every object in the order added (tests and diagnostics).
    Kind* Head() const { return static_cast<Kind*>(m_table.Head()); }
    Kind* Next(const Kind* node) const { return static_cast<Kind*>(m_table.Next(node)); }

private:
    struct Key {
        const Kind* candidate;
        u32 hash;
    };
    struct KeyClass {
        using Key = TGrShareTable::Key;
        static u32 Hash(Key key) { return key.hash; }
        static bool Equal(const Node* node, Key key) {
            return Kind::ShareEqual(*static_cast<const Kind*>(node), *key.candidate);
        }
    };
    THashDecl<Node, KeyClass, LINK_OFFSET(Node, m_shareLink)> m_table;
};

// Finishes a candidate that may be shared: with an equal object in the table
// the candidate is destroyed and the existing object returned, else finish
// (the candidate) runs on the candidate, which stays. One reference added for
// the caller either way.
template <class Node, class Kind, class Finish>
Kind* IGrShare(TGrShareTable<Node, Kind>& table, Kind* candidate, u32 hash, Finish finish) {
    if (Kind* found = table.FindOrAdd(candidate, hash)) {
        delete candidate;
        IGrObjectAddRef(found);
        return found;
    }
    finish(candidate);
    IGrObjectAddRef(candidate);
    return candidate;
}

// Mixes a value into a running hash.
inline u32 IGrHashMix(u32 hash, u32 value) {
    return HashDword(hash ^ value) + 0x9E3779B9u * (hash | 1);
}
inline u32 IGrHashPointer(const void* ptr) {
    const auto bits = (unsigned_ptr)ptr;
    return (u32)bits ^ (u32)((u64)bits >> 32);
}

// ---------------------------------------------------------------------------
// Texture sets (DDI id type 0): the textures of a material in layer order.
class CIGrTextureSet : public CIGrIdObject {
public:
    // Takes a reference on each texture; a null one is fatal.
    CIGrTextureSet(u32 count, CIGrTexture* const textures[]);
    // Releases the textures from the last to the first.
    ~CIGrTextureSet() override;

    static bool ShareEqual(const CIGrTextureSet& a, const CIGrTextureSet& b);
    u32 ShareHash() const;

    u32 Count() const { return m_texture.Count(); }
    // The DDI ids, re-read when the texture-id generation moved.
    const u32* GetIds();

    bool m_ready = false;  // every texture answered ready once
    TArray<CIGrTexture*> m_texture;
    TArray<u32> m_textureIds;
    u32 m_idGeneration = 0;
    u32 m_cubeBits = 0;  // bit i: texture i is a cube texture
    THashLink<CIGrTextureSet> m_shareLink;
};
// The shared set of these textures, one reference added.
CIGrTextureSet* IGrTextureSetCreate(u32 count, CIGrTexture* const textures[]);

// ---------------------------------------------------------------------------
// Material shaders (DDI id type 7): the texture-independent half of a material.

enum : u32 {
    // The shader flags that sharing compares: those the material flags give,
    // and the program bits; the others are computed from layers or passes.
    GR_SHADER_FLAGS_MATERIAL_MASK = 0xB381B9FE,
    GR_SHADER_CULL_CCW = 0x4,  // default culling
    GR_SHADER_CULL_CW = 0x8,
    GR_SHADER_CULL_NONE = 0x10,
    GR_SHADER_SORT_FIRST = 0x2000,
    GR_SHADER_BUMP_ENV_MAP = 0x4000,
    GR_SHADER_CONSTANT_COLOR = 0x20000,
    GR_SHADER_CONSTANT_ZERO = 0x40000,
    GR_SHADER_DIFFUSE = 0x80000,
    GR_SHADER_PROCEDURAL = 0x100000,
    GR_SHADER_TRANSLUCENT_MIXED = 0x400000,
    GR_SHADER_TRANSLUCENT = 0x04000000,
    GR_SHADER_NO_LOAD = 0x08000000,
    GR_SHADER_PROGRAM = 0x10000000,
    GR_SHADER_SECOND_PROGRAM = 0x20000000,
    GR_SHADER_WIREFRAME = 0x40000000,
};

// Material flags read by the creation calls.
enum : u32 {
    GR_MATERIAL_WAIT_FOR_TEXTURES = 0x2,
    GR_MATERIAL_STENCIL_FLAGS = 0xE0000,  // kept only on shaders with GR_SHADER_TRANSLUCENT_MIXED
    GR_MATERIAL_STENCIL_INCREMENT = 0x100000,
    GR_MATERIAL_STENCIL_DECREMENT = 0x200000,
    GR_MATERIAL_STENCIL_TEST = 0x400000,
};

// The layers of a layered shader or the stage records of a pass shader.
class CIGrShaderData : public CHandleObject {
public:
    enum : u32 { TYPE_PASSES = 1, TYPE_NORMAL = 2 };
    explicit CIGrShaderData(u32 dataType) : type(dataType) {}
    ~CIGrShaderData() override;

    u32 type;
    struct {
        TArray<u32> texOp;
        TArray<int> texArray;
        TArray<int> texTransform;
        TArray<u32> texFlags;
    } normal;
    struct {
        TArray<u32> recordCount;  // per pass: stages + 1
        TArray<DdiStageDef> records;
    } passes;
};

class CIGrMaterialShader : public CIGrIdObject {
public:
    ~CIGrMaterialShader() override;

    // Writes the records of pass into stages and their number into
    // stageCount[pass] (on entry the capacity); lastPass 1 on the last pass.
    // 1 done, 0 failed (the caller then draws the fallback pass).
    virtual u32 GetPassStages(u32 pass, u32 stageCount[], DdiStageDef stages[], u32* lastPass) = 0;
    virtual u32 GetHeaderValue(u32 index);
    virtual u32 IsBinary() const { return 0; }
    // Runs while a material on this shader is not resolved; only binary
    // shaders leave materials unresolved.
    virtual void CompleteMaterial(CIGrMaterial* material);

    bool IsTranslucent() const { return (m_flags & GR_SHADER_TRANSLUCENT) != 0; }

    CIGrShaderData* m_data = nullptr;  // one reference, layered and pass shaders
    u32 m_flags = 0;
    u32 m_renderTargetBits = 0;  // bit i: texture i of the set is a render target
    u32 m_texArrayRange = 0;
    u32 m_texTransformRange = 0;
    THashLink<CIGrMaterialShader> m_shareLink;
};
// The sharing table of one kind of shader.
template <class Kind>
using TGrShaderTable = TGrShareTable<CIGrMaterialShader, Kind>;

// Material flags and the asked sort order as shader flags (under
// GR_SHADER_FLAGS_MATERIAL_MASK) for layered, pass and program shaders.
u32 IGrMaterialShaderFlags(u32 materialFlags, u32 sortOrder);

// The layered shader of these layers (GrMaterialCreate), one reference
// added. Bad texture flags are fatal.
CIGrMaterialShader* IGrShaderLayersCreate(u32 layerCount, const u32 texOp[], const u32 texFlags[],
                                          const int texArray[], const int texTransform[], u32 shaderFlags,
                                          u32 renderTargetBits);
// The pass shader of GrMaterialCreatePasses; texLayer holds each stage's
// texture-set index or -1.
CIGrMaterialShader* IGrShaderPassesCreate(u32 passCount, const int bufferOp[], const unsigned stageCount[],
                                          const unsigned texArg[], const int texLayer[], const int texColorOp[],
                                          const int texAlphaOp[], const unsigned texFlags[], const int texArray[],
                                          const int texTransform[], u32 shaderFlags, u32 renderTargetBits);
// The program shader of GrMaterialCreateWithProgram; second[] may be null
// and may hold nulls.
CIGrMaterialShader* IGrShaderProgramCreate(u32 passCount, CIGrMaterialProgram* const pixel[],
                                           CIGrMaterialProgram* const second[], const unsigned textureCount[],
                                           const unsigned texFlags[], const int texArray[], const int texTransform[],
                                           const int frameBlend[], u32 shaderFlags, u32 renderTargetBits);

// Callback slot 23: the stage records of one pass, or the fallback pass
// (diffuse colour, drawn opaque) with answer 0.
u32 DdiMaterialGetPass(u32 shaderId, u32 pass, u32 stageCount[], DdiStageDef stages[], u32* shaderFlags,
                       u32* renderTargetBits, u32* lastPass);

// ---------------------------------------------------------------------------
// Material objects: a texture set and a shader with flags and a sort order.
class CIGrMaterial : public CHandleObject {
public:
    CIGrMaterial(CIGrTextureSet* textureSet, CIGrMaterialShader* shader, u32 flags, u32 sortOrder);
    // Releases the texture set, then the shader.
    ~CIGrMaterial() override;

    static bool ShareEqual(const CIGrMaterial& a, const CIGrMaterial& b);
    u32 ShareHash() const;

    CIGrTextureSet* m_textureSet;  // one reference
    u32 m_flags;
    bool m_resolved;  // nothing pending; binary materials start unresolved
    CIGrMaterialShader* m_shader;  // one reference
    u32 m_sortOrder;
    bool m_valid = true;
    THashLink<CIGrMaterial> m_shareLink;
};

// Resolves the sort order for the shader (logging a bad one), drops the
// stencil flags the shader does not keep, and returns the shared material,
// one reference added. The caller keeps its references on set and shader.
CIGrMaterial* IGrMaterialCreateObject(CIGrTextureSet* textureSet, CIGrMaterialShader* shader, u32 flags,
                                      u32 sortOrder);
// The same for a binary shader: sort order 2 until completed, unresolved, in
// a table of its own, flags as given.
CIGrMaterial* IGrMaterialCreateBinaryObject(CIGrTextureSet* textureSet, CIGrMaterialShader* shader, u32 flags);
// A new handle ("HGrMaterial") on the material.
HGrMaterial IGrMaterialMakeHandle(CIGrMaterial* material);
// The material behind a handle; a bad handle is fatal.
CIGrMaterial* IGrMaterialResolve(HGrMaterial material);

// The object-level twin of GrMaterialCreate for callers that hold texture
// objects: no trimming of layers and no argument checks of its own. One
// added reference on the result.
CIGrMaterial* IGrMaterialCreate(u32 layerCount, CIGrTexture* const textures[], const u32 texOps[],
                                const u32 texFlags[], const int texArray[], const int texTransform[], u32 flags,
                                u32 sortOrder);
void IGrMaterialAddRef(CIGrMaterial* material);
void IGrMaterialRelease(CIGrMaterial* material);

// What a draw needs; completes a pending binary material first.
void IGrMaterialGetDrawInfo(CIGrMaterial* material, u32* shaderId, u32* shaderFlags, u32* textureSetId,
                            u32* materialFlags, u32* sortOrder);
u32 IGrMaterialGetTexArrayRange(CIGrMaterial* material);
u32 IGrMaterialGetTexTransformRange(CIGrMaterial* material);
u32 IGrMaterialIsValid(const CIGrMaterial* material);
u32 IGrMaterialIsReady(CIGrMaterial* material);
// Marks the material's textures for preloading by the device (DDI id deviceId)
// at a draw depth >= 0.
void IGrMaterialAddDepth(CIGrMaterial* material, u32 deviceId, u32 headerIndex, float depth);

// Callback slot 0: the layer count and the texture ids of a texture set.
void DdiTextureSetGetTextures(u32 textureSetId, u32* count, const u32** ids);

// ---------------------------------------------------------------------------
// Material programs (DDI id type 8 for kind 0, 9 for the others) and their
// constant names, shared by content.

class CIGrConstantNames : public CHandleObject {
public:
    CIGrConstantNames(u32 count, const char* const names[]);
    ~CIGrConstantNames() override;

    static bool ShareEqual(const CIGrConstantNames& a, const CIGrConstantNames& b);
    u32 ShareHash() const;

    TArray<char*> m_names;  // own copies
    THashLink<CIGrConstantNames> m_shareLink;
};

class CIGrMaterialProgram : public CIGrIdObject {
public:
    CIGrMaterialProgram(u32 kind, u32 size, const void* data, CIGrConstantNames* names);
    ~CIGrMaterialProgram() override;

    static bool ShareEqual(const CIGrMaterialProgram& a, const CIGrMaterialProgram& b);
    u32 ShareHash() const;

    TArray<u8> m_bytes;
    u32 m_kind;
    CIGrConstantNames* m_constants;  // one reference, or null
    THashLink<CIGrMaterialProgram> m_shareLink;
};

constexpr u32 GR_KEY_MATERIAL = HANDLE_KEY('g', 'r', 'm', 't');
constexpr u32 GR_KEY_MATERIAL_PROGRAM = HANDLE_KEY('g', 'r', 'm', 'p');

// The program behind a handle; a bad handle is fatal.
CIGrMaterialProgram* IGrMaterialProgramResolve(HGrMaterialProgram program);
void IGrMaterialProgramAddRef(CIGrMaterialProgram* program);
void IGrMaterialProgramRelease(CIGrMaterialProgram* program);

// Callback slots 27 (id type 8) and 28 (id type 9).
void DdiMaterialProgramGetData(u32 programId, u32* bytes, const void** data, u32* constantCount,
                               const char* const** constantNames);
void DdiMaterialProgramGetData2(u32 programId, u32* bytes, const void** data, u32* constantCount,
                                const char* const** constantNames);

// ---------------------------------------------------------------------------
// Debug drawing: in modes 2 to 5 every draw takes the material of one of a
// few flat-coloured entries.
class CIGrDebug : public CHandleObject {
public:
    // Releases the entries' materials from the last to the first.
    ~CIGrDebug() override;

    // Given the draw's shader and material flags, overwrites all four with the
    // chosen entry's.
    void Substitute(u32* shaderId, u32* shaderFlags, u32* textureSetId, u32* materialFlags) const;

    struct Entry {
        CIGrMaterial* m_material = nullptr;  // one reference
        u32 m_textureSetId = DDI_INVALID_ID;
        u32 m_shaderId = DDI_INVALID_ID;
        u32 m_shaderFlags = 0;
        u32 m_materialFlags = 0;
    };
    u32 m_forceClear = 0;
    TArray<Entry> m_entries;  // 2, or 6 in mode 5
};
// The debug object of a mode (< GR_DEBUGS) with one reference, null in modes
// 0 and 1; switches the device's performance overlay on in mode 1, off otherwise.
CIGrDebug* GrDebugCreate(u32 mode, u32 deviceId);
void GrDebugRelease(CIGrDebug* debug);
// With the force-clear flag every clear clears colour, to dark blue.
void GrDebugAdjustClear(const CIGrDebug* debug, u32* clearFlags, u32* color);
// Binary materials (material data) and what layered and binary shaders share.

// Fills in what stage splitting leaves to the caller: argument bits, the ops
// they replace, and each texture stage's coordinates and transform from the
// arrays indexed by its texLayer (a layer index); programs -1.
void IGrStageFinishLayers(DdiStageDef records[], u32 count, const int texArray[], const int texTransform[]);

// Callback slot 26: the first chunk with the tag of a binary shader's data
// (its tag), or null; also the shader's flags, render-target bits and
// transform table.
const void* DdiMaterialGetChunk(u32 shaderId, u32 tag, u32* shaderFlags, u32* renderTargetBits, u32* transformCount,
                                const int** transformTable);
// Callback slot 29.
u32 DdiMaterialIsBinary(u32 shaderId);
