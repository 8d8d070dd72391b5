// The composites' texture cache: one texture a file and resolution for all
// composites, so that a crowd in the same armour shares its textures; a
// missing file stands in as its half-size twin scaled up until it arrives.
#include <algorithm>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlLog.h"
#include "Ov/Composite/Private/CpsTexture.h"

namespace {

// Requests for the twin are kept apart from those of the file itself.
constexpr u32 KEY_TWIN_BIT = 0x80000000;
// Textures whose pixels the blits read and write.
constexpr u32 CACHE_TEXTURE_FLAGS = GR_TEXTURE_ENABLE_MODIFICATION;
// Twin pictures larger than this are taken for damaged: the blit textures'
// sources are far smaller, and the scaled copy doubles both sides.
constexpr u32 MAX_TWIN_SIDE = 2048;
constexpr u32 MAX_IMAGE_LEVELS = 12;

struct CacheNode : THashKeyVal<u32> {
    explicit CacheNode(u32 key) : THashKeyVal(key) {}
    THashLink<CacheNode> link;
    u32 scaled = 0;
    HGrTexture texture = nullptr;
};
using CacheTable = HASH_DECLARE(CacheNode, THashKeyVal<u32>, link);

// Built on first use: the tables allocate their slot arrays.
CacheTable& Files() {
    static CacheTable table;
    return table;
}
CacheTable& ClassSkins() {
    static CacheTable table;
    return table;
}

void Empty(CacheTable& table) {
    while (CacheNode* node = table.Head()) {
        table.Remove(node);
        HandleClose(node->texture);
        delete node;
    }
}

bool PathOf(u32 fileId, wchar path[FILE_ID_PATH_CHARS]) {
    if (!fileId || fileId > FILE_ID_MAX) {
        LogMsgA(LOG_ERROR, "CompositeCacheGetTexture(): file id 0x%x is out of range", fileId);
        return false;
    }
    FileIdToPath(fileId, path);
    return true;
}

// The twin of an absent file scaled up to the file's size, one level more,
// its own levels below; null when the twin cannot be loaded.
HGrTexture LoadScaledTwin(u32 fileId) {
    wchar path[FILE_ID_PATH_CHARS];
    if (!PathOf(fileId + 1, path))
        return nullptr;
    void* srcBits = nullptr;
    GR_FORMAT format = GR_FORMAT_ARGB8888;
    u32 dims[2] = {}, levels = 0;
    if (!GrImageLoad(path, &srcBits, nullptr, &format, dims, &levels))
        return nullptr;
    if (!srcBits || !dims[0] || !dims[1] || dims[0] > MAX_TWIN_SIDE || dims[1] > MAX_TWIN_SIDE || !levels ||
        levels >= MAX_IMAGE_LEVELS) {
        LogMsgA(LOG_ERROR, "CompositeCacheGetTexture(): twin 0x%x of %ux%u with %u levels is unusable", fileId + 1,
                dims[0], dims[1], levels);
        if (srcBits)
            GrImageFree(srcBits);
        return nullptr;
    }
    const u32 bigDims[2] = {dims[0] * 2, dims[1] * 2};
    void* imgBits = GrImageAlloc(format, bigDims, levels + 1, nullptr);
    ASSERTMSG(imgBits, "imgBits");
    void** srcLevels = (void**)srcBits;
    void** imgLevels = (void**)imgBits;
    GrImageScale(imgLevels[0], nullptr, format, bigDims, srcLevels[0], nullptr, format, dims, 1.0f);
    GrImageBlt(imgLevels + 1, nullptr, format, srcBits, nullptr, format, dims, levels, 0);
    HGrTexture texture = GrTextureCreate(imgBits, format, bigDims, levels + 1, CACHE_TEXTURE_FLAGS);
    GrImageFree(imgBits);
    GrImageFree(srcBits);
    if (!texture)
        LogMsgA(LOG_ERROR, "CompositeCacheGetTexture(): the scaled twin of 0x%x could not be made", fileId);
    return texture;
}

}  // namespace

HGrTexture CompositeCacheGetTexture(u32 fileId, u32 cacheFlags, u32* scaled) {
    ASSERTMSG(fileId, "fileId");
    if (scaled)
        *scaled = 0;
    const u32 key = fileId | ((cacheFlags & 1) ? KEY_TWIN_BIT : 0);
    const u32 loadId = (cacheFlags & 3) == COMPOSITE_CACHE_HALF_TWIN ? fileId + 1 : fileId;
    wchar path[FILE_ID_PATH_CHARS];
    if (!PathOf(loadId, path))
        return nullptr;
    const bool present = FileExistsPath(nullptr, path);

    CacheTable& table = Files();
    if (CacheNode* node = table.Find(key)) {
        if (!(node->scaled && !(cacheFlags & 1) && present)) {
            if (scaled)
                *scaled = node->scaled;
            return HandleDuplicate(node->texture);
        }
        // The full file has arrived: its substitute goes.
        table.Remove(node);
        HandleClose(node->texture);
        delete node;
    }

    HGrTexture texture = nullptr;
    u32 isScaled = 0;
    if (cacheFlags == COMPOSITE_CACHE_SUBSTITUTE && !present) {
        texture = LoadScaledTwin(fileId);
        isScaled = texture ? 1 : 0;
    }
    if (!texture) {
        texture = GrTextureCreateFromFile(path, CACHE_TEXTURE_FLAGS);
        if (!texture) {
            LogMsgA(LOG_ERROR, "CompositeCacheGetTexture(): texture 0x%x could not be loaded", loadId);
            return nullptr;
        }
        if (cacheFlags == COMPOSITE_CACHE_HALF_OF_FULL)
            GrTextureRemoveLevel(texture, 0);
    }
    auto* node = new CacheNode(key);
    node->scaled = isScaled;
    node->texture = texture;
    table.Add(node, HashDword(key));
    if (scaled)
        *scaled = isScaled;
    return HandleDuplicate(texture);
}

HGrTexture CompositeCacheFindClassSkin(u32 classId) {
    const CacheNode* node = ClassSkins().Find(classId);
    return node ? HandleDuplicate(node->texture) : nullptr;
}

void CompositeCacheAddClassSkin(u32 classId, HGrTexture texture) {
    ASSERTMSG(texture, "texture");
    CacheTable& table = ClassSkins();
    if (CacheNode* old = table.Find(classId)) {
        table.Remove(old);
        HandleClose(old->texture);
        delete old;
    }
    auto* node = new CacheNode(classId);
    node->texture = HandleDuplicate(texture);
    table.Add(node, HashDword(classId));
}

void CompositeCacheClear() {
    Empty(Files());
    Empty(ClassSkins());
}
