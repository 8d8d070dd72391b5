// Cluster models: the ground cover's models of one geoset and one simple
// material. The zone population takes each file's geoset and the index of
// its texture in a list of distinct textures; the model data goes again
// before the call returns.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/Private/MdlBuild.h"
#include "Engine/Model/Private/MdlFile.h"
#include "Engine/Model/Private/MdlShared.h"

namespace {

constexpr u32 CLUSTER_LAYER_FLAGS = 0x40000;       // the only layer flag a cluster material may carry
constexpr u32 CLUSTER_GEOSET_FLAGS = 0x300;        // bits 8 and 9 of the geoset's flag word
constexpr u32 CLUSTER_TEXTURE_FLAGS = GR_TEXTURE_BLIT_SOURCE;

// A texture is the same as another when both parts match without case.
struct TextureKey {
    const wchar* dir;
    u32 dirChars;
    const wchar* name;
};

bool SameKey(const TextureKey& a, const TextureKey& b) {
    return a.dirChars == b.dirChars && !StrCmpI(a.name, b.name) &&
           (!a.dirChars || !StrCmpI(a.dir, b.dir, a.dirChars));
}

// Relative names live in the model's folder; an absolute one is split into
// its own folder and file name, so that the folder joined with the name is
// the texture's path either way.
TextureKey KeyOf(const wchar* modelFile, const wchar* textureName) {
    if (PathIsRelative(textureName))
        return {modelFile, (u32)(PathGetFileName(modelFile) - modelFile), textureName};
    const wchar* file = PathGetFileName(textureName);
    return {textureName, (u32)(file - textureName), file};
}

HGrTexture OpenTexture(const TextureKey& key) {
    if (!key.name[0])
        return nullptr;
    if (!key.dirChars)
        return GrTextureCreateFromFile(key.name, CLUSTER_TEXTURE_FLAGS);
    wchar dir[PATH_MAX_CHARS], path[PATH_MAX_CHARS];
    StrCopy(dir, key.dir, key.dirChars + 1 < PATH_MAX_CHARS ? key.dirChars + 1 : PATH_MAX_CHARS);
    PathJoin(path, dir, key.name, PATH_MAX_CHARS);
    return GrTextureCreateFromFile(path, CLUSTER_TEXTURE_FLAGS);
}

// One geoset and one plain material: a layered one that only turns culling
// off and blends its one texture, or a single binary one.
bool IsCluster(const MdlGeometryData& g) {
    if (g.geosetCount != 1 || g.mtlCount + g.binCount != 1 || g.materialOption)
        return false;
    if (!g.mtlCount)
        return true;
    const MdlLayeredMaterial& m = g.mtls[0];
    if ((m.renderState & ~GR_MATERIAL_DISABLE_CULLING) || !m.stageCount)
        return false;
    const MdlLayeredStage& first = g.mtlStages[m.firstStage];
    return !(first.flags & ~CLUSTER_LAYER_FLAGS) && first.blendOp == GR_TEXOP_BLEND;
}

}  // namespace

void ModelGetClusterInfo(u32 fileNameCount, const wchar* const* fileNames, HGrGeoset* geosets, u32* textureIndices,
                         HGrTexture* textures, u32* clusterFlags, u32* textureCount) {
    ASSERTMSG(fileNameCount, "fileNameCount");
    ASSERTMSG(fileNames, "fileNames");
    ASSERTMSG(geosets, "geosets");
    ASSERTMSG(textureIndices, "textureIndices");
    ASSERTMSG(textures, "textures");
    ASSERTMSG(clusterFlags, "clusterFlags");
    ASSERTMSG(textureCount, "textureCount");

    TArray<CModelGeometry*> geoms;
    geoms.SetCountExact(fileNameCount);
    ModelFileLoadSet(fileNameCount, fileNames, geoms.Ptr());

    TGrowArray<TextureKey> keys;
    for (u32 i = 0; i < fileNameCount; ++i) {
        geosets[i] = nullptr;
        textureIndices[i] = 0;
        clusterFlags[i] = 0;
        CModelGeometry* geom = geoms[i];
        if (!geom)
            continue;
        const MdlGeometryData& g = geom->m_data;
        wchar name[PATH_MAX_CHARS];
        FileDisplayName(fileNames[i], name, arrsize(name));
        if (!IsCluster(g)) {
            LogMsgA(LOG_ERROR, "Model: GetClusterInfo failed on '%S' %s", name, "(undefined)");
            continue;
        }
        if (g.mtlCount && !(g.mtls[0].renderState & GR_MATERIAL_DISABLE_CULLING))
            LogMsgA(LOG_PERF, "ClusterModel '%S' doesn't use GR_MATERIAL_DISABLE_CULLING", name);

        ASSERTMSG(g.geosetCount == 1, "m_geoCount == 1");
        if (!MdlBuildLodGeosets(geom)) {
            LogMsgA(LOG_ERROR, "Model: GetClusterInfo failed on '%S' %s", name, "(geoset refused)");
            continue;
        }
        geosets[i] = HandleDuplicate(geom->m_lodGeosets[0][0]);

        const TextureKey key = KeyOf(fileNames[i], geom->m_textureNames.count ? geom->m_textureNames.names[0] : u"");
        u32 index = 0;
        while (index < keys.Count() && !SameKey(keys[index], key))
            ++index;
        if (index == keys.Count()) {
            keys.Add(key);
            textures[index] = OpenTexture(key);
        }
        textureIndices[i] = index;
        clusterFlags[i] = ((g.geometryFlags & MODEL_GEOMETRY_FLAG_CLASS_1000) ? MODEL_CLUSTER_FLAG_GEOMETRY : 0u) |
                          ((g.geosets[0].flags & CLUSTER_GEOSET_FLAGS) ? MODEL_CLUSTER_FLAG_GEOSET : 0u);
    }
    *textureCount = keys.Count();
    for (u32 i = keys.Count(); i < fileNameCount; ++i)
        textures[i] = nullptr;
    for (CModelGeometry* geom : geoms)
        if (geom)
            MdlSharedRelease(geom, false);
}
