// Stand-ins for the calls of the material layer and the instance code that
// the build makes, until their code joins this module: one solid material per
// file material, no textures, no effect model, no child models.
#include "Base/Rtl/RtlArray.h"
#include "Engine/Model/Private/MdlModel.h"
#include "Engine/Model/Private/MdlTex.h"

struct MtlSet {
    u32 key;
    TGrowArray<HGrMaterial> materials;
};

namespace {
// Solid materials look alike: one set per key and size serves every geometry.
// Held for the process, from a pointer that stays reachable at exit.
TGrowArray<MtlSet*>& Sets() {
    static auto* sets = new TGrowArray<MtlSet*>;
    return *sets;
}
}  // namespace

void MdlTexLoadTextures(CModelGeometry*, u32, HGrTexture[6]) {}

void MtlSetGet(CModelGeometry* geom, u32 key, HGrTexture[6], u32, MtlSet** set, u32*) {
    const u32 count = geom->m_data.mtlCount + geom->m_data.binCount;
    for (MtlSet* made : Sets())
        if (made->key == key && made->materials.Count() == count) {
            *set = made;
            return;
        }
    auto* made = new MtlSet;
    made->key = key;
    const u32 color = (key ? 0x80000000 : 0xFF000000) | 0x808080;
    for (u32 i = 0; i < count; ++i)
        made->materials.Add(GrMaterialCreateColorDefault(&color));
    Sets().Add(made);
    *set = made;
}

HGrMaterial MtlSetMaterial(const MtlSet* set, u32 index) {
    return index < set->materials.Count() ? set->materials[index] : nullptr;
}

u32 MtlSetCount(const MtlSet* set) {
    return set->materials.Count();
}

void MdlTexSetEffectModel(CModel*, u32) {}

HModel ModelCreateAt(const wchar*, const Vec3*) {
    return nullptr;
}

void ModelLink(HModel, u32, HModel, u32) {}

void ModelMakeWorldMatrix(const Vec3* p, const Vec3* f, const Vec3* u, float s, float row0[4], float row1[4],
                          float row2[4]) {
    const Vec3 c = {f->y * u->z - f->z * u->y, f->z * u->x - f->x * u->z, f->x * u->y - f->y * u->x};
    const float r0[4] = {-s * c.x, s * c.y, -s * c.z, p->x};
    const float r1[4] = {-s * f->x, s * f->y, -s * f->z, p->y};
    const float r2[4] = {-s * u->x, s * u->y, -s * u->z, p->z};
    for (int i = 0; i < 4; ++i) {
        row0[i] = r0[i];
        row1[i] = r1[i];
        row2[i] = r2[i];
    }
}

CModel::~CModel() = default;
