// Texture sets: the textures of a material in layer order, shared by content
// and named to the back ends by DDI id (type 0).
#include "Engine/Gr/Private/GrMaterial.h"

namespace {

// The table is built on the first call, so no other static has to be set up before it.
TGrShareTable<CIGrTextureSet, CIGrTextureSet>& TextureSets() {
    static TGrShareTable<CIGrTextureSet, CIGrTextureSet> s_table;
    return s_table;
}

}  // namespace

void IGrObjectRelease(CHandleObject* object) {
    // fetch_sub returns the count before the decrement: with two holders the releases see 2 and
    // then 1, and only the one that sees 1 deletes.
    const u32 prevCount = object->m_refCount.fetch_sub(1);
    ASSERT(prevCount);
    if (prevCount == 1)
        delete object;
}

// Takes one reference per texture, given back in the destructor. m_texture and m_textureIds share
// the layer as index.
CIGrTextureSet::CIGrTextureSet(u32 count, CIGrTexture* const textures[]) {
    m_texture.SetCountExact(count);
    m_textureIds.SetCountExact(count);
    for (u32 layer = 0; layer < count; ++layer) {
        ASSERTMSG(textures[layer], "m_texture[layer]");
        m_texture[layer] = textures[layer];
        IGrTextureAddRef(textures[layer]);
        m_textureIds[layer] = IGrTextureGetId(textures[layer]);
        // The mask holds 32 layers, and cubes at layers 0 and 2 set the bits of 5.
        if (layer < 32 && IGrTextureGetType(textures[layer]) == DDI_TEXTURE_CUBE)
            m_cubeBits |= 1u << layer;
    }
    m_idGeneration = IGrTextureGetIdGeneration();
}

CIGrTextureSet::~CIGrTextureSet() {
    // The test comes before the decrement, so an empty set runs no pass and the unsigned index
    // never wraps inside the body.
    for (u32 layer = m_texture.Count(); layer-- > 0;)
        IGrTextureRelease(m_texture[layer]);
}

// Compares texture pointers in layer order, so {A, B} and {B, A} are different sets.
bool CIGrTextureSet::ShareEqual(const CIGrTextureSet& a, const CIGrTextureSet& b) {
    if (a.m_texture.Count() != b.m_texture.Count())
        return false;
    for (u32 layer = 0; layer < a.m_texture.Count(); ++layer)
        if (a.m_texture[layer] != b.m_texture[layer])
            return false;
    return true;
}

// Mixes in just what ShareEqual compares, so equal sets have equal hashes.
u32 CIGrTextureSet::ShareHash() const {
    u32 hash = m_texture.Count();
    for (const CIGrTexture* texture : m_texture)
        hash = IGrHashMix(hash, IGrHashPointer(texture));
    return hash;
}

// The pointer leads into the set's own array, which a later call may rewrite.
const u32* CIGrTextureSet::GetIds() {
    // A texture that copied its data on write has a new id; the generation
    // tells that some texture did.
    const u32 generation = IGrTextureGetIdGeneration();
    if (generation != m_idGeneration) {
        for (u32 layer = 0; layer < m_texture.Count(); ++layer)
            m_textureIds[layer] = IGrTextureGetId(m_texture[layer]);
        m_idGeneration = generation;
    }
    return m_textureIds.Ptr();
}

CIGrTextureSet* IGrTextureSetCreate(u32 count, CIGrTexture* const textures[]) {
    // The candidate is built in full first, because the hash and the comparison both work on
    // finished sets.
    auto* candidate = new CIGrTextureSet(count, textures);
    return IGrShare(TextureSets(), candidate, candidate->ShareHash(),
                    [](CIGrTextureSet* set) { IGrIdRegister(set, DDI_ID_TEXTURE_SET); });
}

void DdiTextureSetGetTextures(u32 textureSetId, u32* count, const u32** ids) {
    auto* set = static_cast<CIGrTextureSet*>(IGrIdDeref(DDI_ID_TEXTURE_SET, textureSetId));
    *ids = set->GetIds();
    *count = set->Count();
}
