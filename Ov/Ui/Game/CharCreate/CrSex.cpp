// The sex page: two cards, each a live picture of the new character as that
// sex drawn into a texture of its own, or a still picture where the device
// cannot draw into textures or the model has nothing to draw yet.
#include <cmath>

#include "Base/Rtl/RtlArray.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Model.h"
#include "Engine/Text/Text.h"
#include "Ov/Ui/CharModel/UiCardSelect.h"
#include "Ov/Ui/CharModel/UiCharModel.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "Private/CrLocal.h"

namespace {

// Draws the new character once as each sex into a texture of its own and shows that texture on the
// sex's card. OnFrameCreate makes the targets, cards and models, and Dress fits both models to
// what the context says. While the page is visible, OnFramePrepare renders each model, and
// ShowFace switches its card between the live texture and the still picture. Without render
// targets the prepare step does nothing and the still pictures stay. The chosen sex is written
// straight to the context.
constexpr u32 SEXES = 2;
// This table and the next are indexed by sex, which is also the card's index.
constexpr u32 SEX_ART[SEXES] = {164467, 164465};
constexpr TextId SEX_TEXT[SEXES] = {421, 420};
// Device metric 19: the device draws into textures.
constexpr u32 CAPS_RENDER_TARGETS = 0x100000;
constexpr u32 TARGET_W = 256, TARGET_H = 512;
constexpr u32 TARGET_LAYER = 384, TARGET_FLAGS = 384, TARGET_SORT = 0;
constexpr u32 LINK_CAMERA = 36543;
// The view's up vector is -z, so a larger z is lower: the eye sits about 0.7 below the point it
// looks at and the view tilts slightly upward.
constexpr Vec3 EYE_OFFSET{0, 67.06707f, 1.401402f}, TARGET_OFFSET{0, 0, 0.700701f};
constexpr float PICTURE_DEPTH = 1000, PICTURE_HALF_ANGLE = 0.1563035f;
constexpr u32 CREATION_SLOT_FIRST = 0;

class CrSex : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override;
    void OnFrameDestroy() override;
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void*, void*, int* result) {
        if (hdr->msgId != CR_MSG_PROFESSION)
            return false;
        Dress();
        *result = 1;
        return true;
    }
    void OnFrameShow(bool shown) override {
        if (shown)
            FrameSendMessage(Cards(), CARDSEL_MSG_RESTART_REVEAL, nullptr, nullptr);
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override;
    void OnFramePrepare(const FrameMsgPrepare* msg) override;

private:
    FrameId Cards() const { return FrameGetChild(m_frameId, CR_CARDS_CHILD); }
    void MakeTargets();
    void ReleaseTargets();
    void Dress();
    // Whether the model had anything to draw.
    bool Render(u32 sex, float seconds);
    void ShowFace(u32 sex, bool live);

    CrContext* m_context = nullptr;
    // Created in OnFrameCreate and released in OnFrameDestroy; Dress and Render use them without a
    // null check, so they must exist before either runs.
    UiChModel* m_models[SEXES] = {};
    // After MakeTargets either both targets exist or neither does, which is why OnFramePrepare
    // tests only the first.
    HGrTexture m_targets[SEXES] = {};
    HGrMaterial m_materials[SEXES] = {};
    // The page keeps these handles after adding the cards, because ShowFace puts the still
    // pictures back when a model has nothing to draw. OnFrameDestroy closes them.
    HGrMaterial m_pictures[SEXES] = {};
    // Which face each card shows now. False at the start matches the still pictures the cards are
    // added with.
    bool m_live[SEXES] = {};
    // This array and the next are scratch space for Render, emptied at each call and kept to reuse
    // their memory.
    TGrowArray<HGrModel> m_drawn{16};
    TGrowArray<Vec3> m_points{4};
};

void CrSex::MakeTargets() {
    if (!(GrDeviceGetMetric(GR_METRIC_CAPS) & CAPS_RENDER_TARGETS))
        return;
    const u32 dims[2] = {TARGET_W, TARGET_H};
    bool bound = true;
    for (u32 i = 0; i < SEXES && bound; ++i) {
        m_targets[i] = GrTextureCreateRenderTarget(dims, 0);
        GrDeviceSetRenderTarget(nullptr, m_targets[i], 0, nullptr);
        // The flush result tells whether the device took the target. One failure ends the loop,
        // and both sexes then fall back to still pictures.
        bound = GrDeviceFlush(nullptr) != 0;
        if (!bound)
            break;
        const u32 op = GR_TEXOP_LOAD, layer = TARGET_LAYER;
        m_materials[i] = GrMaterialCreate(1, &m_targets[i], &op, &layer, nullptr, nullptr, TARGET_FLAGS, TARGET_SORT);
        ASSERTMSG(GrDeviceValidateMaterial(nullptr, m_materials[i]), "GrDeviceValidateMaterial(NULL, s_material[i])");
    }
    // The device is turned away from the last target and flushed before ReleaseTargets may close
    // that texture.
    GrDeviceSetRenderTarget(nullptr, nullptr, 1, nullptr);
    GrDeviceFlush(nullptr);
    if (!bound)
        ReleaseTargets();
    ASSERTMSG(GrDeviceValidate(nullptr), "GrDeviceValidate(NULL)");
}

void CrSex::ReleaseTargets() {
    for (u32 i = 0; i < SEXES; ++i) {
        HandleCloseSafe(m_materials[i]);
        HandleCloseSafe(m_targets[i]);
        // Cleared handles make OnFramePrepare see that there are no targets, and keep a second
        // call from OnFrameDestroy from closing the old ones again.
        m_materials[i] = nullptr;
        m_targets[i] = nullptr;
    }
}

void CrSex::OnFrameCreate(const FrameMsgCreate* msg) {
    ASSERTMSG(msg->createParam, "msg.createParam");
    m_context = (CrContext*)msg->createParam;
    MakeTargets();
    const UiCardSelectParams params{0.4f, 0.8f, -0.2f, 0, 1.0f, 4};
    const FrameId cards = CrCreateCards(m_frameId, params);
    // Cards are added in sex order, so card index and sex are the same number. The selection below
    // and OnFrameChildNotify rely on that.
    for (u32 sex = 0; sex < SEXES; ++sex) {
        m_pictures[sex] = CrCardPicture(SEX_ART[sex], false);
        const UiCardSelectAdd add{1, m_pictures[sex], {0, 0, 1, 1}};
        FrameSendMessage(cards, CARDSEL_MSG_ADD, &add, nullptr);
        CrSetCardText(cards, sex, TextFromId(SEX_TEXT[sex]));
        FrameSendMessage(cards, CARDSEL_MSG_ENABLE, (const void*)(unsigned_ptr)sex, nullptr);
        m_models[sex] = new UiChModel();
    }
    FrameSendMessage(cards, CARDSEL_MSG_SELECT, (const void*)(unsigned_ptr)m_context->GetSex(), nullptr);
    // Dress touches both models, so it has to come after the loop that creates them.
    Dress();
    FrameRegisterMessage(m_frameId, CR_MSG_PROFESSION);
    FrameRegisterMessage(m_frameId, FRAME_MSG_PREPARE);
}

void CrSex::OnFrameDestroy() {
    for (u32 sex = 0; sex < SEXES; ++sex) {
        if (m_models[sex])
            m_models[sex]->Release();
        m_models[sex] = nullptr;
        HandleCloseSafe(m_pictures[sex]);
        m_pictures[sex] = nullptr;
    }
    ReleaseTargets();
}

void CrSex::Dress() {
    // For a PvP character the race stands in for the chapter, shifted by one: race 0 gives chapter
    // 1 and race 2 gives chapter 3. A chapter of 0 is taken as 1.
    u32 chapter = m_context->IsPvp() ? m_context->GetRace() + 1 : m_context->GetChapter();
    if (!chapter)
        chapter = 1;
    for (u32 sex = 0; sex < SEXES; ++sex) {
        m_models[sex]->SetAppearance(m_context->GetAppearanceOfSex(sex));
        m_models[sex]->DressStarter(chapter, m_context->GetSlotColor(CREATION_SLOT_FIRST));
    }
}

bool CrSex::Render(u32 sex, float seconds) {
    UiChModel& model = *m_models[sex];
    m_drawn.SetCount(0);
    model.Update(seconds, &m_drawn);
    m_points.SetCount(0);
    model.GetLinkPoints(LINK_CAMERA, &m_points, nullptr);
    // The camera hangs on the first link point, so a model without one cannot be framed. Leaving
    // here, before a transform is pushed or a target bound, means there is nothing to undo.
    if (!m_drawn.Count() || !m_points.Count())
        return false;
    const Vec3 at = m_points[0];
    const Vec3 eye{at.x + EYE_OFFSET.x, at.y + EYE_OFFSET.y, at.z + EYE_OFFSET.z};
    const Vec3 target{at.x + TARGET_OFFSET.x, at.y + TARGET_OFFSET.y, at.z + TARGET_OFFSET.z};
    const Vec3 up{0, 0, -1};
    GrTransPush(GR_TRANS_PROJECTION);
    GrTransPush(GR_TRANS_VIEW);
    GrTransIdentity(GR_TRANS_VIEW);
    GrTransLookAt(GR_TRANS_VIEW, &eye, &target, &up);
    GrTransIdentity(GR_TRANS_PROJECTION);
    // The half width is 1000 * tan(0.1563), about 157.6, and the half height is twice that, about
    // 315.2. This matches the 256 by 512 target, so the figure is not stretched.
    const float w = PICTURE_DEPTH * std::tan(PICTURE_HALF_ANGLE), h = w * TARGET_H / TARGET_W;
    const float rect[4] = {-w, -h, w, h};
    GrTransFrustum(GR_TRANS_PROJECTION, rect, PICTURE_DEPTH);
    Vec3 facing{target.x - eye.x, target.y - eye.y, target.z - eye.z};
    MathNormalizeInPlace(&facing);
    ModelViewSet(&eye, &facing);
    GrTransIdentity(GR_TRANS_WORLD);
    GrModelAttachViewStateArray(m_drawn.Count(), m_drawn.Ptr());
    GrDeviceSetRenderTarget(nullptr, m_targets[sex], 1, nullptr);
    GrDeviceClear(nullptr, GR_CLEAR_DEPTH, nullptr);
    // Held until the flush has drawn them.
    GrModelCache(m_drawn.Count(), m_drawn.Ptr());
    GrDeviceRenderModels(nullptr, m_drawn.Count(), m_drawn.Ptr(), 0);
    // The target changes only between sub-frames.
    GrDeviceFlush(nullptr);
    GrModelUncache(m_drawn.Count(), m_drawn.Ptr());
    GrDeviceSetRenderTarget(nullptr, nullptr, 1, nullptr);
    GrDeviceFlush(nullptr);
    // These pops undo the two pushes in reverse order, so the caller's view and projection come
    // back.
    GrTransPop(GR_TRANS_VIEW, 1);
    GrTransPop(GR_TRANS_PROJECTION, 1);
    return true;
}

// Sends the card a new face only when the state changes, not on each prepared frame.
void CrSex::ShowFace(u32 sex, bool live) {
    if (m_live[sex] == live)
        return;
    m_live[sex] = live;
    const UiCardSelectFace face{sex, live ? m_materials[sex] : m_pictures[sex]};
    FrameSendMessage(Cards(), CARDSEL_MSG_SET_FACE, &face, nullptr);
}

void CrSex::OnFramePrepare(const FrameMsgPrepare* msg) {
    if (!FrameIsVisible(m_frameId) || !m_targets[0])
        return;
    // Render runs first and its answer picks the face, so a card turns to the live texture only
    // after something was drawn into it.
    for (u32 sex = 0; sex < SEXES; ++sex)
        ShowFace(sex, Render(sex, msg->renderElapsed));
}

void CrSex::OnFrameChildNotify(const FrameMsgNotify* msg) {
    if (msg->controlId != CR_CARDS_CHILD || msg->code != CARDSEL_NOTIFY_CHOSEN)
        return;
    const auto* note = (const UiCardSelectNote*)msg->notifyData;
    // The index is used as the sex, so anything past the two cards is dropped.
    if (!note || note->index >= SEXES)
        return;
    m_context->SetSex(note->index);
    if (note->value)
        FrameNotifyParent(m_frameId, CR_PAGE_NOTIFY_NEXT, 0, nullptr);
}

}  // namespace

int CrSexProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<CrSex>(hdr, msg, out);
}
