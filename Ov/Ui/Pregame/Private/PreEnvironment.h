// The pregame's 3-D backdrops: one scene per chapter behind the login and the
// character screens. The frame loads one, applies it, focuses a character in
// it, updates it every render and asks where the characters stand, whether
// the scene drives the camera and how its characters are lit.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Gr/GrScene.h"

class UiChModel;

// The scenes' up: the world's z axis points down.
constexpr Vec3 PRE_UP{0, 0, -1};

class PreEnvironment {
public:
    PreEnvironment() = default;
    PreEnvironment(const PreEnvironment&) = delete;
    PreEnvironment& operator=(const PreEnvironment&) = delete;

    // Unloads a loaded scene, then deletes it.
    void Release();
    void Load();
    // Loading must come first ("m_loaded").
    void Apply();
    void Update(float seconds, const Vec3& camera, const Vec3& lookAt);
    // The character the scene frames (not owned; null for none).
    void SetFocusModel(UiChModel* model);
    // Either pointer may be null.
    void GetPlacement(Vec3* position, Vec3* forward) const;
    // Nonzero when the scene supplies the camera for that time.
    u32 GetCamera(float seconds, Vec3* camera, Vec3* lookAt, float* fov);

    // The light zone of the scene's characters; null: the shared character lights.
    virtual HGrLightZone GetLightZone() const = 0;
    virtual u32 HasSceneCamera() const = 0;
    // The model texture quality the scene needs.
    virtual u32 GetTextureQuality() const = 0;

    UiChModel* GetFocusModel() const { return m_focusModel; }
    u32 IsLoaded() const { return m_loaded; }

protected:
    virtual ~PreEnvironment() = default;
    virtual void OnLoad() = 0;
    // Closes every handle the scene made.
    virtual void OnUnload() = 0;
    virtual void OnApply() = 0;
    virtual void OnUpdate(float seconds, const Vec3& camera, const Vec3& lookAt) = 0;
    virtual void OnFocusModel() {}
    virtual u32 OnGetCamera(float, Vec3*, Vec3*, float*) { return 0; }

    UiChModel* m_focusModel = nullptr;
    u32 m_started = 0;
    u32 m_loaded = 0;
    Vec3 m_placement{0, 0, 0};
    Vec3 m_placementForward{0, 1, 0};
};

// The four backdrops; the frame picks one by the PregameScene preference.
PreEnvironment* PreChapter1Create();
PreEnvironment* PreChapter2Create();
PreEnvironment* PreChapter3Create();
PreEnvironment* PreChapter4Create();
// The view transform looking from eye at target; mirror negates both heights
// (a water reflection's view), relative moves the eye over the origin (what
// stays around the camera, such as the sky).
void PreEnvironmentLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, bool mirror, bool relative);
