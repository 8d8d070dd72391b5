// The life cycle every pregame backdrop shares: load, apply, update and
// unload, and the queries the pregame frame makes of it.
#include "PreEnvironment.h"

#include "Base/Os/OsErr.h"
#include "Engine/Model/Model.h"
#include "Engine/Services/PostProc/PostProc.h"

// Deletes the object, so the caller's pointer is dead afterwards; the destructor is protected,
// which keeps outside code from deleting a scene directly.
void PreEnvironment::Release() {
    if (m_loaded) {
        // Has to run before the delete: by the time the base destructor runs, the derived scene is
        // gone and its OnUnload can no longer be reached.
        OnUnload();
        m_loaded = 0;
    }
    delete this;
}

void PreEnvironment::Load() {
    const Vec3 origin{0, 0, 0}, ahead{0, 1, 0};
    ModelViewSet(&origin, &ahead);
    PostProcReset();
    OnLoad();
    m_started = 1;
    m_loaded = 1;
}

void PreEnvironment::Apply() {
    ASSERTMSG(m_loaded, "m_loaded");
    OnApply();
}

void PreEnvironment::Update(float seconds, const Vec3& camera, const Vec3& lookAt) {
    OnUpdate(seconds, camera, lookAt);
}

void PreEnvironment::SetFocusModel(UiChModel* model) {
    // The pointer is stored before the hook runs, so OnFocusModel already finds the new model, or
    // null, in m_focusModel.
    m_focusModel = model;
    OnFocusModel();
}

void PreEnvironment::GetPlacement(Vec3* position, Vec3* forward) const {
    if (position)
        *position = m_placement;
    if (forward)
        *forward = m_placementForward;
}

u32 PreEnvironment::GetCamera(float seconds, Vec3* camera, Vec3* lookAt, float* fov) {
    return OnGetCamera(seconds, camera, lookAt, fov);
}
