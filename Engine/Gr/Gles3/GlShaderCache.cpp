// The generated-shader cache: shader data records shared by content, vertex
// shaders by key with their fallbacks, fragment shaders by stage lists.
#include "Engine/Gr/Gles3/Private/GlShaderCache.h"

#include <algorithm>
#include <cstring>

#include "Engine/Gr/BackEnd/BeShaderBin.h"
#include "Engine/Gr/BackEnd/BeShaderConst.h"
#include "Engine/Gr/BackEnd/BeShaderGen.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Gr/Gles3/Private/GlShaderGenTss.h"
#include "Engine/Gr/Gles3/Private/GlShaderText.h"

namespace IGles3 {
namespace {

// The common start value of BlobHash and FragmentHash.
constexpr u32 BYTE_HASH_START = 844963502;

// Folds bytes into a running hash, so a call carries on where the last one stopped. Each step
// looks up the hash's top byte and the data byte in g_hashTable, and the u32 sum wraps. A length
// of 0 leaves the hash as it was.
void ByteHash(u32* hash, const void* data, u64 bytes) {
    const u8* p = static_cast<const u8*>(data);
    u32 h = *hash;
    for (u64 i = 0; i < bytes; ++i)
        h += g_hashTable[h >> 24] ^ g_hashTable[p[i]] ^ (h >> 6);
    *hash = h;
}

// Builds the word byte by byte, so the pointer needs no alignment and the host's byte order does
// not matter: bytes 01 02 00 00 give 0x0201, or 513.
u32 LeWord(const u8* p) {
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}

// Where a blob's words point: relative to the word that holds the offset.
const u8* BlobTarget(const u8* blob, u32 at) {
    // The offset is signed and counts from its own word, not from the blob's start: a 40 stored at
    // byte 12 points to byte 52.
    return blob + (i64)at + (i32)LeWord(blob + at);
}

struct GlVertexEntry;

// One record stands for all blobs of the same content, and its reference count tells how many
// ShaderDataAdd calls are still to be released. The id is its index in m_shaderData. A vertex
// record keeps its GL shaders in its entries, so its own shader stays 0.
struct GlShaderData : CHandleObject {
    TArray<u8> blob;  // the whole blob, a private copy
    u32 id = 0;
    bool isPixelShader = false;
    THashLink<GlShaderData> link;
    // Pixel shaders: made at the first request.
    GLuint shader = 0;
    bool made = false;
    GlBinding binding;
    // Pixel shaders of GLSL text: the flip mask shader was made for, and the
    // shaders made for other masks (mask << 32 | shader), since text costs
    // only a compile where tokens would need another translation.
    bool isText = false;
    u32 flipMask = 0;
    TGrowArray<u64> variants;
    // Vertex shaders: the entries made from this record.
    TList<GlVertexEntry> derived;

    // Header words read in this code: token count at byte 8, token offset at 12, constant count at
    // 16, constant offset at 20.
    u32 ConstCount() const { return LeWord(blob.Ptr() + 16); }
    const u8* ConstWords() const { return BlobTarget(blob.Ptr(), 20); }
    const char* ConstName(u32 i) const { return BeShaderBlobGetConstName(blob.Ptr(), i); }
};

// A lookup by content: a blob with its hash.
struct DataKeyRec {
    u32 hash;
    const u8* blob;
};

// Only the tokens, the constant words and the constant names decide. BlobHash reads the same
// parts, so the two must change together, or equal blobs would land on different hashes.
bool BlobsEqual(const u8* a, const u8* b) {
    const u32 tokens = LeWord(a + 8);
    const u32 consts = LeWord(a + 16);
    // Equal counts come first because the compare lengths and the name loop below use one count
    // for both blobs.
    if (tokens != LeWord(b + 8) || consts != LeWord(b + 16))
        return false;
    if (memcmp(BlobTarget(a, 12), BlobTarget(b, 12), 4 * (size_t)tokens) ||
        memcmp(BlobTarget(a, 20), BlobTarget(b, 20), 4 * (size_t)consts))
        return false;
    for (u32 i = 0; i < consts; ++i)
        if (StrCmpA(BeShaderBlobGetConstName(a, i), BeShaderBlobGetConstName(b, i)))
            return false;
    return true;
}

struct DataKey {
    using Key = const DataKeyRec*;
    static u32 Hash(Key key) { return key->hash; }
    static bool Equal(const GlShaderData* node, Key key) { return BlobsEqual(node->blob.Ptr(), key->blob); }
};

u32 BlobHash(const u8* blob) {
    u32 hash = BYTE_HASH_START;
    const u32 consts = LeWord(blob + 16);
    ByteHash(&hash, BlobTarget(blob, 12), 4 * (u64)LeWord(blob + 8));
    ByteHash(&hash, BlobTarget(blob, 20), 4 * (u64)consts);
    for (u32 i = 0; i < consts; ++i) {
        const char* name = BeShaderBlobGetConstName(blob, i);
        // The closing zero is hashed too, so the names "ab", "c" and "a", "bc" feed different
        // bytes.
        ByteHash(&hash, name, strlen(name) + 1);
    }
    return hash;
}

// For a shader that comes from shader data only vertexFormat and vertexShaderId are filled in. The
// rest stays 0, so lights and fog do not split such entries.
struct GlVertexKey {
    u32 keyWord;
    u32 vertexFormat;
    u32 vertexShaderId;
    u32 texGenCount;
    u32 texGen[GL_SHADER_KEY_TEXGENS];
};

// XOR ignores order and cancels pairs: texGen 5, 5 adds nothing, and 1, 2 hashes like 2, 1. Such
// keys merely share a hash; VertexKeysEqual tells them apart by position.
u32 VertexKeyHash(const GlVertexKey& key) {
    u32 hash = key.keyWord ^ key.vertexFormat ^ key.vertexShaderId;
    for (u32 i = 0; i < key.texGenCount; ++i)
        hash ^= key.texGen[i];
    return hash;
}

bool VertexKeysEqual(const GlVertexKey& a, const GlVertexKey& b) {
    if (a.keyWord != b.keyWord || a.vertexFormat != b.vertexFormat || a.vertexShaderId != b.vertexShaderId ||
        a.texGenCount != b.texGenCount)
        return false;
    for (u32 i = 0; i < a.texGenCount; ++i)
        if (a.texGen[i] != b.texGen[i])
            return false;
    return true;
}

// Owned by vertexEntries. An entry made from shader data also hangs in that record's derived list
// and dies with the record; a generated one stays until the cache is destroyed.
struct GlVertexEntry {
    GlVertexKey key;
    GlBinding binding;
    GLuint shader = 0;
    THashLink<GlVertexEntry> link;
    TLink<GlVertexEntry> derivedLink;
};

struct VertexKey {
    using Key = const GlVertexKey*;
    static u32 Hash(Key key) { return VertexKeyHash(*key); }
    static bool Equal(const GlVertexEntry* node, Key key) { return VertexKeysEqual(node->key, *key); }
};

// A key for lookups only: lists points at the caller's words, while GlFragmentRecord holds the
// lasting copy.
struct GlFragmentKey {
    u32 words[4];  // flip mask, projection mask, vertex flags, pass flags
    u32 wordCount;
    const u32* lists;
    u32 hash;
};

// Not tied to any shader data, so a record stays until ShaderCacheDestroy.
struct GlFragmentRecord {
    u32 words[4];
    TArray<u32> lists;
    GLuint shader = 0;
    THashLink<GlFragmentRecord> link;
};

struct FragmentKey {
    using Key = const GlFragmentKey*;
    static u32 Hash(Key key) { return key->hash; }
    static bool Equal(const GlFragmentRecord* node, Key key) {
        // The counts are compared before the lists, so memcmp stays inside both; with no list
        // words it is skipped, as the pointers may be null.
        return !memcmp(node->words, key->words, sizeof(node->words)) && node->lists.Count() == key->wordCount &&
               (!key->wordCount || !memcmp(node->lists.Ptr(), key->lists, 4 * (size_t)key->wordCount));
    }
};

u32 FragmentHash(u32 wordCount, const u32* lists, const u32 keyWords[4]) {
    u32 hash = BYTE_HASH_START;
    u8 bytes[4];
    for (u32 i = 0; i < wordCount + 4; ++i) {
        // List words come first, then the four key words: with wordCount 2, i = 0 and 1 read
        // lists, and i = 2 to 5 read keyWords[0] to keyWords[3].
        const u32 word = i < wordCount ? lists[i] : keyWords[i - wordCount];
        // Low byte first by shifting, so the hash is the same on hosts of either byte order.
        for (u32 b = 0; b < 4; ++b)
            bytes[b] = (u8)(word >> (8 * b));
        ByteHash(&hash, bytes, 4);
    }
    return hash;
}

// Paints opaque magenta and reads no inputs, so it does not depend on what the vertex shader hands
// over.
const char DEFAULT_FRAGMENT_TEXT[] =
    "#version 300 es\nprecision highp float;\nout vec4 fragColor;\nvoid main () {\n"
    "  fragColor = vec4(1.0, 0.0, 1.0, 1.0);\n}\n";
// Passes the position through untransformed with w = 1; it needs attribute 0 and no uniforms.
const char DEFAULT_VERTEX_TEXT[] =
    "#version 300 es\nprecision highp float;\nlayout(location = 0) in vec3 a_position;\nvoid main () {\n"
    "  gl_Position = vec4(a_position, 1.0);\n}\n";
// Both sizes count the closing zero, and the default getters pass these same sizes as the source
// length.
static_assert(sizeof(DEFAULT_FRAGMENT_TEXT) == 117 && sizeof(DEFAULT_VERTEX_TEXT) == 137);

// The cache behind the headers' GlShaderCache handle. File-private, with the
// types it holds; the handle is only ever a pointer to one.
class ShaderCache {
public:
    // Scratch space for the vertex shader paths; nothing in it is meant to last from one call to
    // the next.
    TGrowArray<u32> tokens{64};
    IGlDeviceContext* context = nullptr;
    HASH_DECLARE(GlVertexEntry, VertexKey, link) vertexEntries;
    HASH_DECLARE(GlFragmentRecord, FragmentKey, link) fragmentRecords;
    // Indexed by id. A released record leaves null in its slot, and its id waits in freeIds for
    // reuse.
    TGrowArray<GlShaderData*> m_shaderData{64};
    TGrowArray<u32> freeIds{64};
    HASH_DECLARE(GlShaderData, DataKey, link) pixelData;
    HASH_DECLARE(GlShaderData, DataKey, link) vertexData;
    GLuint defaultFragment = 0;
    GLuint defaultVertex = 0;
    GLuint defaultProgram = 0;
    // The last entry found: draw after draw asks for the same key.
    GlVertexEntry* lastEntry = nullptr;

    // Deletes a shader unless it is a default, which others may share.
    void DeleteShader(GLuint shader) const {
        // A default may sit in many entries, records and variants at once, so deleting it through
        // one would break the others. ShaderCacheDestroy deletes the defaults itself.
        if (shader && shader != defaultFragment && shader != defaultVertex)
            glDeleteShader(shader);
    }
    void DestroyEntry(GlVertexEntry* entry) {
        // lastEntry is read without a table lookup, so a pointer left behind here would be
        // followed after the delete.
        if (lastEntry == entry)
            lastEntry = nullptr;
        vertexEntries.Remove(entry);
        DeleteShader(entry->shader);
        delete entry;
    }
    // The callers see to the id's slot and to the derived entries; this takes the record out of
    // the table that isPixelShader chose when it was added, so that flag must not change in
    // between.
    void DestroyData(GlShaderData* data) {
        (data->isPixelShader ? pixelData : vertexData).Remove(data);
        DeleteShader(data->shader);
        // The cast keeps the low 32 bits, which are the shader, and drops the flip mask above
        // them.
        for (u64 variant : data->variants)
            DeleteShader((GLuint)variant);
        delete data;
    }
    // Null for an id out of range as well as for a released one.
    GlShaderData* DataAt(u32 id) const { return id < m_shaderData.Count() ? m_shaderData[id] : nullptr; }
};

// A plain cast back, valid only for a handle that HandleOf made.
ShaderCache* CacheOf(GlShaderCache* handle) {
    return reinterpret_cast<ShaderCache*>(handle);
}
const ShaderCache* CacheOf(const GlShaderCache* handle) {
    return reinterpret_cast<const ShaderCache*>(handle);
}
GlShaderCache* HandleOf(ShaderCache* cache) {
    return reinterpret_cast<GlShaderCache*>(cache);
}

GlShaderData* NewData(const u8* blob, u32 bytes) {
    auto* data = new GlShaderData;
    // The list finds its link inside an entry by this offset, so it is set before any entry is
    // linked.
    data->derived.SetLinkOffset(LINK_OFFSET(GlVertexEntry, derivedLink));
    data->blob.SetCountExact(bytes);
    memcpy(data->blob.Ptr(), blob, bytes);
    return data;
}

// The names and register words of a record's constants, for the translator.
struct ConstRanges {
    // Borrowed pointers, so the strings must stay alive until the translator has returned.
    TGrowArray<const char*> names{16};
    TGrowArray<u32> words{16};
};

void RangesFromData(const GlShaderData* data, ConstRanges* ranges) {
    const u32 count = data->ConstCount();
    ranges->names.SetCount(count);
    ranges->words.SetCount(count);
    for (u32 i = 0; i < count; ++i) {
        ranges->names[i] = data->ConstName(i);
        ranges->words[i] = LeWord(data->ConstWords() + 4 * (size_t)i);
    }
}

void RangesFromBinding(const GlBinding& binding, ConstRanges* ranges) {
    // A binding is pairs of id and register word: 6 words make 3 constants, with the ids at 0, 2
    // and 4.
    const u32 count = binding.Count() / 2;
    ranges->names.SetCount(count);
    ranges->words.SetCount(count);
    for (u32 i = 0; i < count; ++i) {
        ranges->names[i] = BuiltinConstantName(binding[2 * i]);
        ranges->words[i] = binding[2 * i + 1];
    }
}

void TokensFromData(const GlShaderData* data, TGrowArray<u32>* tokens) {
    BeShaderBlobGetTokens(data->blob.Ptr(), tokens);
}

// A record that carries GLSL text is compiled as written, with one line
// behind its #version line that tells it which samplers read render targets
// (their rows lie bottom-up). 0 when it is not text; the default shader when
// the text is malformed or does not compile (the record comes from material
// data).
GLuint CompileTextData(ShaderCache* cache, const GlShaderData* data, u32 flipMask) {
    const char* text = nullptr;
    u32 length = 0;
    const BeShaderBlobKind kind = BeShaderBlobGetGlsl(data->blob.Ptr(), &text, &length);
    if (kind == SHADERBIN_BLOB_TOKENS)
        return 0;
    const GLenum type = data->isPixelShader ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER;
    GLuint shader = 0;
    if (kind == SHADERBIN_BLOB_GLSL) {
        // GLSL wants the #version line first, so the define goes behind it: "#version 300 es" and
        // its newline are copied as 16 characters, and the rest follows from lineEnd + 1. Text
        // without a newline has no such place and is compiled unchanged.
        const char* lineEnd = static_cast<const char*>(memchr(text, '\n', length));
        IGlText source;
        IGlTextClear(&source);
        if (lineEnd) {
            IGlTextAppendf(&source, "%.*s#define GR_FLIP_MASK %u\n", (int)(lineEnd + 1 - text), text, flipMask);
            IGlTextAppend(&source, lineEnd + 1);
        } else {
            IGlTextAppend(&source, text);
        }
        shader = IGlShaderCompile(type, IGlTextLength(&source), IGlTextPtr(&source));
    } else {
        LogMsgA(LOG_ERROR, "Malformed GLSL text in shader data %u, using the default shader", data->id);
    }
    if (shader)
        return shader;
    // The callers take 0 to mean token data and go on to translate, so failed text has to come
    // back as a default shader instead.
    return data->isPixelShader ? ShaderCacheGetDefaultFragmentShader(HandleOf(cache))
                               : ShaderCacheGetDefaultVertexShader(HandleOf(cache));
}

// The key word with one step less: point lights, then directional lights,
// then fog off; false when fog is off already.
bool ReduceKeyWord(u32* keyWord) {
    // A field is known to be nonzero before it is lowered, so the subtraction cannot borrow from
    // its neighbour. With 2 point lights, 1 directional light and fog on, four calls leave 1 point
    // light, none, no directional light, then no fog; the fifth returns false.
    const u32 word = *keyWord;
    if (word & BE_LIGHTKEY_POINT_MASK)
        *keyWord = word - (1u << BE_LIGHTKEY_POINT_SHIFT);
    else if (word & BE_LIGHTKEY_DIR_MASK)
        *keyWord = word - 1;
    else if (((word & BE_LIGHTKEY_HAZE_MASK) >> BE_LIGHTKEY_HAZE_SHIFT) == BE_HAZE_NONE)
        return false;
    else
        *keyWord = (word & ~BE_LIGHTKEY_HAZE_MASK) | BE_HAZE_NONE << BE_LIGHTKEY_HAZE_SHIFT;
    return true;
}

GLuint GenerateVertex(ShaderCache* cache, GlVertexEntry* entry, u32 boneCount) {
    const GlVertexKey& key = entry->key;
    // Only this copy is reduced. The entry keeps the full key, so later draws with that key find
    // the simpler shader at once and do not repeat the failed tries.
    u32 keyWord = key.keyWord;
    ConstRanges ranges;
    for (;;) {
        // Both are emptied in each round, so nothing a failed try wrote reaches the next one or
        // the caller.
        cache->tokens.SetCount(0);
        entry->binding.SetCount(0);
        if (IGlShaderGenVertex(&cache->tokens, &entry->binding, keyWord, key.vertexFormat, key.texGenCount,
                               key.texGen, boneCount)) {
            RangesFromBinding(entry->binding, &ranges);
            const GLuint shader =
                IGlShaderTranspileVertex(cache->tokens.Ptr(), cache->tokens.Count(), ranges.names.Count(),
                                         ranges.names.Ptr(), ranges.words.Ptr(), key.vertexFormat);
            if (shader)
                return shader;
        }
        LogMsgA(2, "Failed to create vertex shader, reducing complexity.\n");
        if (!ReduceKeyWord(&keyWord))
            break;
    }
    // Keys come from material data: rather than stopping the program, the
    // draw goes on with the default shader and no constants.
    entry->binding.SetCount(0);
    LogMsgA(2, "Failed to create vertex shader for key 0x%x, using default", key.keyWord);
    return ShaderCacheGetDefaultVertexShader(HandleOf(cache));
}

}  // namespace

GlShaderCache* ShaderCacheCreate(IGlDeviceContext* context) {
    auto* cache = new ShaderCache;
    cache->context = context;
    return HandleOf(cache);
}

// Entries go before the shader data because they are linked into the records' derived lists. The
// GL context must be current, as GL objects are deleted here.
void ShaderCacheDestroy(GlShaderCache* handle) {
    ShaderCache* cache = CacheOf(handle);
    while (GlVertexEntry* entry = cache->vertexEntries.Head())
        cache->DestroyEntry(entry);
    while (GlFragmentRecord* record = cache->fragmentRecords.Head()) {
        cache->fragmentRecords.Remove(record);
        cache->DeleteShader(record->shader);
        delete record;
    }
    for (GlShaderData*& data : cache->m_shaderData) {
        if (data) {
            data->m_refCount = 0;
            cache->DestroyData(data);
            data = nullptr;
        }
    }
    // The defaults go last and straight to GL: DeleteShader compares with their names to spare
    // them, so they must stay known until everything else is gone.
    if (cache->defaultProgram)
        glDeleteProgram(cache->defaultProgram);
    if (cache->defaultFragment)
        glDeleteShader(cache->defaultFragment);
    if (cache->defaultVertex)
        glDeleteShader(cache->defaultVertex);
    delete cache;
}

// Returns the id of the record with this content, new or old, and adds one reference, so each call
// needs its own ShaderDataRelease. The blob is copied and need not outlive the call.
u32 ShaderDataAdd(GlShaderCache* handle, const u8* blob) {
    ShaderCache* cache = CacheOf(handle);
    ASSERTMSG(blob && LeWord(blob + 8), "shader && shader->tokenCount");
    // The first token is the version token, with 0xFFFF on top for pixel shaders: 0xFFFF0300 is a
    // pixel shader, 0xFFFE0300 a vertex shader. This read is why a blob needs at least one token.
    const bool isPixel = (LeWord(BlobTarget(blob, 12)) & 0xFFFF0000) == 0xFFFF0000;
    auto& table = isPixel ? cache->pixelData : cache->vertexData;
    const DataKeyRec key{BlobHash(blob), blob};
    GlShaderData* data = table.Find(&key);
    if (!data) {
        // The word at byte 4 counts the bytes after the first 8: a 100 there means a copy of 108
        // bytes.
        data = NewData(blob, 8 + LeWord(blob + 4));
        data->isPixelShader = isPixel;
        // The newest free id goes first: with 3, 7 in freeIds the record gets 7 and 3 remains.
        // With none free it gets the index one past the end, and the table grows by one.
        if (cache->freeIds.Count()) {
            data->id = cache->freeIds[cache->freeIds.Count() - 1];
            cache->freeIds.SetCount(cache->freeIds.Count() - 1);
        } else {
            data->id = cache->m_shaderData.Count();
        }
        if (cache->m_shaderData.Count() <= data->id)
            cache->m_shaderData.SetCount(data->id + 1);
        cache->m_shaderData[data->id] = data;
        table.Add(data, key.hash);
    }
    data->m_refCount.fetch_add(1);
    return data->id;
}

void ShaderDataRelease(GlShaderCache* handle, u32 shaderDataId) {
    ShaderCache* cache = CacheOf(handle);
    GlShaderData* data = cache->DataAt(shaderDataId);
    ASSERTMSG(data, "ptr");
    // The last reference: the derived entries go while the record still lives. They are keyed by
    // its id, which is now free for reuse, so one left behind would answer for the next record
    // with that id.
    if (data->m_refCount.load() == 1) {
        cache->m_shaderData[shaderDataId] = nullptr;
        cache->freeIds.Add(shaderDataId);
        // Relies on the delete in DestroyEntry to take the entry off this list, since nothing
        // unlinks it by hand.
        while (GlVertexEntry* entry = data->derived.Head())
            cache->DestroyEntry(entry);
    }
    const u32 prevCount = data->m_refCount.fetch_sub(1);
    ASSERT(prevCount);
    if (prevCount == 1)
        cache->DestroyData(data);
}

// The binding belongs to the record and serves all its flip mask variants, so *binding holds until
// the record is destroyed. A token shader keeps the flip and projection masks of its first
// request.
GLuint ShaderCacheGetPixelShader(GlShaderCache* handle, const GlBinding** binding, u32 pixelShaderId, u32 flipMask,
                                 u32 projectionMask) {
    ShaderCache* cache = CacheOf(handle);
    ASSERTMSG(pixelShaderId < cache->m_shaderData.Count(), "pixelShaderId < m_shaderData.Count()");
    GlShaderData* ptr = cache->m_shaderData[pixelShaderId];
    ASSERTMSG(ptr && ptr->id == pixelShaderId, "ptr->id == pixelShaderId");
    ASSERTMSG(ptr->isPixelShader, "ptr->isPixelShader");
    if (!ptr->made) {
        // Set whatever the outcome, so a record that ends up with the default shader is not built
        // again at each draw.
        ptr->made = true;
        ShaderBindingBuild(cache->context->shaders.callbacks, ptr->blob.Ptr(), &ptr->binding);
        ptr->shader = CompileTextData(cache, ptr, flipMask);
        // Has to be noted before the token path runs, because after it shader is nonzero for both
        // kinds.
        ptr->isText = ptr->shader != 0;
        ptr->flipMask = flipMask;
        if (!ptr->shader) {
            ConstRanges ranges;
            RangesFromData(ptr, &ranges);
            TGrowArray<u32> tokens;
            TokensFromData(ptr, &tokens);
            ptr->shader = IGlShaderTranspilePixel(tokens.Ptr(), tokens.Count(), ranges.names.Count(),
                                                  ranges.names.Ptr(), ranges.words.Ptr(), flipMask, projectionMask);
        }
        if (!ptr->shader)
            ptr->shader = ShaderCacheGetDefaultFragmentShader(handle);
    }
    *binding = &ptr->binding;
    if (!ptr->isText || flipMask == ptr->flipMask)
        return ptr->shader;
    // Mask 3 with shader 17 is stored as 0x0000000300000011: the upper half is matched, the lower
    // half returned.
    for (u64 variant : ptr->variants)
        if ((u32)(variant >> 32) == flipMask)
            return (GLuint)variant;
    const GLuint shader = CompileTextData(cache, ptr, flipMask);
    // A default shader is stored too, so text that fails for a mask is compiled once for that
    // mask.
    ptr->variants.Add((u64)flipMask << 32 | shader);
    return shader;
}

// boneCount is not part of the key: an entry keeps the shader generated for the count of its first
// request. *binding points into the entry and holds until that is destroyed.
GLuint ShaderCacheGetVertexShader(GlShaderCache* handle, const GlBinding** binding, u32 vertexShaderId, u32 keyWord,
                                  u32 vertexFormat, u32 texGenCount, const u32* texGen, u32 boneCount) {
    ShaderCache* cache = CacheOf(handle);
    GlVertexKey key{};
    key.vertexFormat = vertexFormat;
    key.vertexShaderId = vertexShaderId;
    if (vertexShaderId == GL_SHADER_DATA_NONE) {
        ASSERTMSG(texGenCount < GL_SHADER_KEY_TEXGENS, "texGenCount < arrsize(key.texGen)");
        key.keyWord = keyWord;
        key.texGenCount = texGenCount;
        for (u32 i = 0; i < texGenCount; ++i)
            key.texGen[i] = texGen[i];
    }
    GlVertexEntry* entry = cache->lastEntry;
    if (!entry || !VertexKeysEqual(entry->key, key))
        entry = cache->vertexEntries.Find(&key);
    if (entry) {
        cache->lastEntry = entry;
        *binding = &entry->binding;
        return entry->shader;
    }

    entry = new GlVertexEntry;
    entry->key = key;
    // Added before it has a shader; both branches below fall back to the default, so a failing key
    // is tried just once. The entry becomes lastEntry at its next lookup, not here.
    cache->vertexEntries.Add(entry, VertexKeyHash(key));
    if (vertexShaderId == GL_SHADER_DATA_NONE) {
        entry->shader = GenerateVertex(cache, entry, boneCount);
    } else {
        GlShaderData* data = cache->DataAt(vertexShaderId);
        ASSERTMSG(data, "data");
        ASSERTMSG(!data->isPixelShader, "!vsData->isPixelShader");
        ASSERTMSG(data->id == vertexShaderId, "data->id == vertexShaderId");
        // Lets ShaderDataRelease find this entry and destroy it along with the data.
        data->derived.Link(entry);
        ShaderBindingBuild(cache->context->shaders.callbacks, data->blob.Ptr(), &entry->binding);
        // The vertex key has no flip mask, so vertex text is compiled with GR_FLIP_MASK 0.
        entry->shader = CompileTextData(cache, data, 0);
        if (!entry->shader) {
            ConstRanges ranges;
            RangesFromData(data, &ranges);
            TokensFromData(data, &cache->tokens);
            entry->shader = IGlShaderTranspileVertex(cache->tokens.Ptr(), cache->tokens.Count(),
                                                     ranges.names.Count(), ranges.names.Ptr(), ranges.words.Ptr(),
                                                     vertexFormat);
        }
        if (!entry->shader) {
            LogMsgA(2, "Failed to transpile vertex shader %u, using default", vertexShaderId);
            entry->shader = ShaderCacheGetDefaultVertexShader(handle);
        }
    }
    *binding = &entry->binding;
    return entry->shader;
}

GLuint ShaderCacheGetFragmentShader(GlShaderCache* handle, u32 flipMask, u32 projectionMask, u32 vertexFlags,
                                    u32 passFlags, u32 wordCount, const u32* words) {
    ShaderCache* cache = CacheOf(handle);
    GlFragmentKey key{{flipMask, projectionMask, vertexFlags, passFlags}, wordCount, words, 0};
    // Computed once and used for both the lookup and the later Add.
    key.hash = FragmentHash(wordCount, words, key.words);
    if (GlFragmentRecord* record = cache->fragmentRecords.Find(&key))
        return record->shader;
    auto* record = new GlFragmentRecord;
    memcpy(record->words, key.words, sizeof(key.words));
    record->lists.SetCountExact(wordCount);
    if (wordCount)
        memcpy(record->lists.Ptr(), words, 4 * (size_t)wordCount);
    record->shader = IGlShaderGenFragment(flipMask, projectionMask, vertexFlags, passFlags, wordCount, words);
    // The default is kept in the record, so a combination that cannot be generated is not tried
    // again.
    if (!record->shader)
        record->shader = ShaderCacheGetDefaultFragmentShader(handle);
    cache->fragmentRecords.Add(record, key.hash);
    return record->shader;
}

GLuint ShaderCacheGetDefaultFragmentShader(GlShaderCache* handle) {
    ShaderCache* cache = CacheOf(handle);
    // Compiled at the first request and then shared by all who fall back to it.
    if (!cache->defaultFragment) {
        cache->defaultFragment =
            IGlShaderCompile(GL_FRAGMENT_SHADER, sizeof(DEFAULT_FRAGMENT_TEXT), DEFAULT_FRAGMENT_TEXT);
        ASSERTMSG(cache->defaultFragment, "GL ES 3.0 default fragment shader compilation failed");
    }
    return cache->defaultFragment;
}

bool ShaderCacheIsDefaultFragmentShader(const GlShaderCache* handle, GLuint shader) {
    const ShaderCache* cache = CacheOf(handle);
    // The first test keeps a shader of 0 from passing as the default before the default exists.
    return cache->defaultFragment && shader == cache->defaultFragment;
}

GLuint ShaderCacheGetDefaultVertexShader(GlShaderCache* handle) {
    ShaderCache* cache = CacheOf(handle);
    if (!cache->defaultVertex) {
        cache->defaultVertex = IGlShaderCompile(GL_VERTEX_SHADER, sizeof(DEFAULT_VERTEX_TEXT), DEFAULT_VERTEX_TEXT);
        ASSERTMSG(cache->defaultVertex, "GL ES 3.0 default vertex shader compilation failed");
    }
    return cache->defaultVertex;
}

GLuint ShaderCacheGetDefaultProgram(GlShaderCache* handle) {
    ShaderCache* cache = CacheOf(handle);
    if (!cache->defaultProgram) {
        // May compile either default shader for the first time, so this too needs a current GL
        // context.
        cache->defaultProgram =
            IGlProgramLink(ShaderCacheGetDefaultVertexShader(handle), ShaderCacheGetDefaultFragmentShader(handle));
        ASSERTMSG(cache->defaultProgram, "GL ES 3.0 default program link failed");
    }
    return cache->defaultProgram;
}

void ShaderBindingBuild(const GrDdiCallbacks* callbacks, const u8* blob, GlBinding* binding) {
    ShaderBindingBuildBlob(blob, LeWord(blob + 16), *callbacks, binding);
}

GlShaderCacheStats ShaderCacheGetStats(const GlShaderCache* handle) {
    const ShaderCache* cache = CacheOf(handle);
    GlShaderCacheStats stats{};
    // The comparison adds 1 or 0, so the empty slots of released records do not count: a record,
    // null and a record make 2.
    for (const GlShaderData* data : cache->m_shaderData)
        stats.dataRecords += data != nullptr;
    for (const GlVertexEntry* e = cache->vertexEntries.Head(); e; e = cache->vertexEntries.Next(e))
        ++stats.vertexEntries;
    for (const GlFragmentRecord* r = cache->fragmentRecords.Head(); r; r = cache->fragmentRecords.Next(r))
        ++stats.fragmentRecords;
    return stats;
}

}  // namespace IGles3
