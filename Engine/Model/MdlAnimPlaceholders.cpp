// Stand-ins for the instance, material and impostor code that land beside
// the animation code; this file goes when they do.
#include "Base/Os/OsErr.h"
#include "Engine/Model/Private/MdlImpostor.h"
#include "Engine/Model/Private/MdlInstance.h"
#include "Engine/Model/Private/MdlTex.h"

// Gives access to the instance behind a handle and edits parts of its state, such as its opacity
// and the children hanging on its action points.
CModel::~CModel() = default;

CModel* MdlGetModel(HModel model) {
    auto* object = static_cast<CModel*>(HandleGetObject(model, MODEL_ACCESS_KEY));
    ASSERTMSG(object, "iModel");
    return object;
}

void MdlSetCurrentOpacity(CModel* model, u32 opacity) {
    model->opacity = opacity;
}

// Finds the child by pointer in the action points whose key matches; a point without a child list
// is passed over. Only the first match is removed, and if there is none nothing changes.
void MdlUnlinkChild(CModel* parent, u32 key, CModel* child) {
    for (MdlActionPointState& ap : parent->m_actionPoints) {
        if (ap.key != key || !ap.children)
            continue;
        for (u32 i = 0; i < ap.children->Count(); ++i) {
            if ((*ap.children)[i] == child) {
                // Later entries move down one slot, so the order of the remaining children holds:
                // taking B from A, B, C leaves A, C.
                for (u32 j = i + 1; j < ap.children->Count(); ++j)
                    (*ap.children)[j - 1] = (*ap.children)[j];
                ap.children->SetCount(ap.children->Count() - 1);
                return;
            }
        }
    }
}

void MdlLinkChild(CModel*, u32, HModel, u32) {}

void MdlTexUpdate(i32) {}
u32 MdlInstanceMaterialsLoaded(CModel*) {
    return 1;
}

bool MdlImpostorsEnabled() {
    return false;
}
i32 MdlImpostorGetFade(HandleRec*) {
    return -1;
}
void MdlImpostorSetPlacement(HandleRec*, const Vec3*, const Vec3*, const Vec3*) {}
void MdlImpostorFrame(i32) {}

HModel ModelCreateAt(const wchar*, const Vec3*) {
    return nullptr;
}
