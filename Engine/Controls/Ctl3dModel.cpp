// The model view: one animated model in a frame, lit by one directional
// light and seen from an eye point, drawn in the frame system's 3-D pass.
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Model.h"

namespace {

constexpr float FIELD_OF_VIEW = 0.5235988f;  // 30 degrees
constexpr float FAR_PLANE = 1000;
constexpr u32 MODEL_FLAGS = 50;
constexpr u32 MODEL_ARRAY_STEP = 64;
constexpr Vec3 UP = {0, 0, -1};  // z grows downward in the world

// One loaded model, its light and its camera. The setters can come in any order, but a model and a
// light must both have been asked for before the first 3-D pass. Every handle held here is owned
// by the view.
class Ctl3dModel : public CtlInstance {
public:
    // The light goes before the zone it was created in, the same order SetLight uses when it
    // replaces them.
    ~Ctl3dModel() override {
        HandleCloseSafe(m_light);
        HandleCloseSafe(m_zone);
        HandleCloseSafe(m_model);
    }

    void SetLight(const Ctl3dModelLight& record) {
        m_lightSet = true;
        HandleCloseSafe(m_light);
        // The early return below would otherwise leave a closed handle here, which Render would
        // draw with and the destructor would close again.
        m_light = nullptr;
        // Only both intensities at zero mean no light: ambient 0 with diffuse 0.5 still builds
        // one. The zone of an earlier light stays until the next real light replaces it, and
        // Render does not reach it while m_light is null.
        if (record.ambientIntensity == 0 && record.diffuseIntensity == 0)
            return;
        HandleCloseSafe(m_zone);
        m_zone = GrLightZoneCreate(GR_LIGHT_ZONE_EXCLUSIVE);
        m_light = GrLightCreateInZone(m_zone, GR_LIGHT_DIRECTIONAL, record.diffuse, record.diffuseIntensity);
        GrLightSetDirection(m_light, &record.direction, 0);
        GrLightSetAmbient(m_light, record.ambient, record.ambientIntensity);
        // The light stays off between passes; Render turns it on around its own draw call.
        GrLightDisable(m_light);
    }

    void SetModel(const wchar* fileName) {
        ASSERTMSG(fileName, "fileName");
        // Set before the load is tried, so that a file that fails to load counts as a model asked
        // for and not as a missing call.
        m_modelSet = true;
        HandleCloseSafe(m_model);
        // The entries came from the model just closed and must not be used after it.
        m_models.SetCount(0);
        const Vec3 origin = {0, 0, 0};
        const ModelCreateParams params = {fileName, &origin, MODEL_FLAGS, {}};
        m_model = ModelCreate(&params);
        if (!m_model)
            return;
        // This update takes no time. It is run for the list of render models, which is needed at
        // once to place the first of them.
        ModelUpdate(m_model, 0, &m_models, 0);
        // A model file without geometry has nothing to place.
        if (!m_models.Count())
            return;
        // The placement is made under an identity world transform, so it does not depend on what
        // the caller had set; the pop gives the caller's transform back.
        GrTransPush(GR_TRANS_WORLD);
        GrTransIdentity(GR_TRANS_WORLD);
        GrModelSetTransform(m_models[0], 0);
        GrTransPop(GR_TRANS_WORLD, 1);
    }

    void Play(const Ctl3dModelSequence& sequence) {
        if (m_model)
            ModelPlaySequence(m_model, sequence.sequenceId, sequence.flags);
    }

    // Advances the animation by the time since the last pass, then draws with its own camera,
    // light and fog settings. Whatever it pushes or enables is popped or disabled again before the
    // end, so a new early return must not come between those pairs.
    void Render(const FrameMsgRender3d& render) {
        // The flags are tested rather than the handles: a null handle is a normal result of a
        // failed load or a dark light, while an unset flag means that the owner forgot a call.
        ASSERTMSG(m_modelSet, "m_model");
        ASSERTMSG(m_lightSet, "m_light");
        // A model that could not be loaded, or a light of no intensity: nothing to show.
        if (!m_model || !m_light)
            return;
        // With the count at zero before the update, what the array holds afterwards belongs to
        // this pass alone.
        m_models.SetCount(0);
        ModelUpdate(m_model, render.renderElapsed, &m_models, 0);
        GrTransPush(GR_TRANS_PROJECTION);
        GrTransPush(GR_TRANS_VIEW);
        GrTransIdentity(GR_TRANS_PROJECTION);
        GrTransIdentity(GR_TRANS_VIEW);
        GrTransLookAt(GR_TRANS_VIEW, &m_eye, &m_target, &UP);
        FrameSetProjection(frameId, FIELD_OF_VIEW, FAR_PLANE, 0);
        if (const u32 count = m_models.Count()) {
            GrModelAttachViewStateArray(count, m_models.Ptr());
            GrModelSetLightZone(count, m_models.Ptr(), m_zone);
            // Only depth is cleared: the model is not hidden by what was drawn before it, and the
            // colours behind it remain.
            GrDeviceClear(nullptr, GR_CLEAR_DEPTH, nullptr);
            GrLightEnable(m_light);
            // The current fog is saved first, because the two calls after it overwrite the fog
            // settings.
            GrDevicePushFog(nullptr);
            const u32 noFog = 0;
            GrDeviceSetFog(nullptr, &noFog, 0, 0);
            GrDeviceSetFogHeight(nullptr, 0, 0);
            GrDeviceRenderModels(nullptr, count, m_models.Ptr(), 0);
            GrLightDisable(m_light);
            GrDevicePopFog(nullptr);
        }
        GrTransPop(GR_TRANS_PROJECTION, 1);
        GrTransPop(GR_TRANS_VIEW, 1);
    }

    // Eye and target both start at the origin, which gives no viewing direction, so the owner has
    // to move at least one of them. A line of sight straight along z would run parallel to UP and
    // leave the roll undefined.
    Vec3 m_eye = {0, 0, 0};
    Vec3 m_target = {0, 0, 0};

private:
    HGrLight m_light = nullptr;
    HGrLightZone m_zone = nullptr;
    HModel m_model = nullptr;
    TGrowArray<HGrModel> m_models{MODEL_ARRAY_STEP};
    bool m_modelSet = false;
    bool m_lightSet = false;
};

// The view's own messages; false for one it does not know.
bool ModelOnPrivate(const FrameMsgHdr* hdr, const void* msg) {
    Ctl3dModel* view = CtlInstanceGet<Ctl3dModel>(hdr);
    switch (hdr->msgId) {
        case CTL_3DMODEL_MSG_SET_EYE:
            ASSERTMSG(msg, "eye");
            view->m_eye = *(const Vec3*)msg;
            return true;
        case CTL_3DMODEL_MSG_SET_LIGHT:
            ASSERTMSG(msg, "light");
            view->SetLight(*(const Ctl3dModelLight*)msg);
            return true;
        case CTL_3DMODEL_MSG_SET_MODEL:
            // The name is passed on unchecked because SetModel asserts it itself.
            view->SetModel((const wchar*)msg);
            return true;
        case CTL_3DMODEL_MSG_PLAY:
            ASSERTMSG(msg, "sequence");
            view->Play(*(const Ctl3dModelSequence*)msg);
            return true;
        case CTL_3DMODEL_MSG_SET_TARGET:
            ASSERTMSG(msg, "target");
            view->m_target = *(const Vec3*)msg;
            return true;
        default:
            return false;
    }
}

}  // namespace

int Ctl3dModelProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            // The frame system gives its 3-D pass to the frames that clip their children.
            *((const FrameMsgClassCreate*)msg)->styles |= FRAME_STYLE_CLIP_CHILDREN;
            break;
        case FRAME_MSG_RENDER_3D:
            CtlInstanceGet<Ctl3dModel>(hdr)->Render(*(const FrameMsgRender3d*)msg);
            return FrameDefProc(hdr, msg, out);
        default:
            // The range test comes first because ModelOnPrivate looks up the instance before it
            // looks at the id. Ids it does not know go on to CtlInstanceProc like any other
            // message.
            if (hdr->msgId >= FRAME_MSG_EX && ModelOnPrivate(hdr, msg))
                return FrameDefProc(hdr, msg, out);
            break;
    }
    return CtlInstanceProc<Ctl3dModel>(hdr, msg, out);
}

void Ctl3dModelSetEye(FrameId frameId, const Vec3* eye) {
    CtlSendData<CTL_3DMODEL_MSG_SET_EYE>(frameId, eye);
}

void Ctl3dModelSetTarget(FrameId frameId, const Vec3* target) {
    CtlSendData<CTL_3DMODEL_MSG_SET_TARGET>(frameId, target);
}

void Ctl3dModelSetLight(FrameId frameId, const Ctl3dModelLight* light) {
    CtlSendData<CTL_3DMODEL_MSG_SET_LIGHT>(frameId, light);
}

void Ctl3dModelSetModel(FrameId frameId, const wchar* fileName) {
    CtlSendData<CTL_3DMODEL_MSG_SET_MODEL>(frameId, fileName);
}

void Ctl3dModelPlaySequence(FrameId frameId, u32 sequenceId, u32 flags) {
    // The fields stand in the opposite order to the parameters. The record lives only for this
    // call, which is enough because Play reads both fields at once and keeps no pointer.
    const Ctl3dModelSequence sequence = {flags, sequenceId};
    CtlSendData<CTL_3DMODEL_MSG_PLAY>(frameId, &sequence);
}
