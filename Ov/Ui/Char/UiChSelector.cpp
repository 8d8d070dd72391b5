// The card selector of the character selection screen: one card per
// character slot in a card selection scene, each visible card's face a live
// picture of the character before the art of the place it stands in.
#include <cmath>
#include <memory>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Model.h"
#include "Ov/Const/Const.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Ov/Ui/CharModel/UiCardSelect.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "UiChSelectorLocal.h"

namespace {

constexpr u32 CARD_SCENE_CHILD = 0;
// Length of the ring of render targets that the visible cards share: a picture stays as rendered
// until eight more renders bring its slot round again.
constexpr u32 PICTURES = 8;
constexpr u32 PICTURE_SIZE = 128;
// Device metric 19: the device draws into textures.
constexpr u32 CAPS_RENDER_TARGETS = 0x100000;
constexpr u32 LINK_CAMERA_TARGET = 39456;
constexpr Vec3 DEFAULT_TARGET{0, 0, -60};
constexpr float EYE_RISE = 77.07708f, EYE_BACK = 27.727728f;
constexpr float PICTURE_FOV = 0.21055f;
constexpr float PICTURE_DEPTH = 1000;
constexpr float BACKDROP_DEPTH = 0.999f;

// Material values of the faces, the area art and the strip.
constexpr u32 FACE_LAYER = 384, FACE_FLAGS = 384, FACE_SORT = 0;
constexpr u32 AREA_LAYER = 384, AREA_FLAGS = 448, AREA_SORT = 1;
constexpr u32 BLANK_TEXTURE_FLAGS = 32;
constexpr u32 STRIP_TEXTURE_FLAGS = 48, STRIP_LAYER = 402, STRIP_FLAGS = 0x20003E0;
constexpr float STRIP_CAP = 502, STRIP_ART = 512;

// Indexed by the region word of the mission data, so the order of the entries matters. The 27
// entries serve regions 0 to 26: region 3 gives 164418, while region 27 falls back to the default
// in UiChSelectorAreaArt.
constexpr u32 AREA_ART[] = {164400, 164406, 164414, 164418, 164410, 164402, 164422, 164404, 164420,
                            164408, 164416, 164412, 256676, 256674, 256670, 256672, 256678, 283980,
                            283986, 283982, 283984, 293931, 256674, 283984, 164412, 164400, 164400};
// Map numbers from this value up are not looked up in the mission table.
constexpr u32 NO_MAP = 880;

struct ArtName {
    explicit ArtName(u32 fileId) { FileIdToPath(fileId, name); }
    wchar name[FILE_ID_PATH_CHARS];
};

HGrMaterial MakeMaterial(HGrTexture texture, u32 op, u32 layerValue, u32 flags, u32 sort) {
    return GrMaterialCreate(1, &texture, &op, &layerValue, nullptr, nullptr, flags, sort);
}

// The texture handle is closed once the material is built on it, so the caller has just the
// returned material to close.
HGrMaterial MakeArtMaterial(u32 fileId, u32 textureFlags, u32 op, u32 layerValue, u32 flags, u32 sort) {
    const ArtName art(fileId);
    HGrTexture texture = GrTextureCreateFromFile(art.name, textureFlags);
    HGrMaterial material = MakeMaterial(texture, op, layerValue, flags, sort);
    HandleClose(texture);
    return material;
}

// A card keeps its own CharacterInfo, which Rename edits without touching the sender's record, and
// one reference on the model for its whole life. The model may be null; the card then shows its
// backdrop alone.
class CCharCard {
public:
    CCharCard(const CharacterInfo& info, UiChModel* model) : m_info(info), m_model(model) {
        if (m_model)
            m_model->AddRef();
        // Cuts the byte count to the maximum before the decoder reads the summary by it.
        const u32 bytes = std::min<u32>(m_info.summaryBytes, NET_CHARACTER_SUMMARY_MAX);
        HGrMaterial area = MakeArtMaterial(UiChSelectorAreaArt(bytes, m_info.summary), 0, GR_TEXOP_LOAD, AREA_LAYER,
                                           AREA_FLAGS, AREA_SORT);
        const float rect[4] = {-1, -1, 1, 1};
        m_backdrop = GrBuildQuad(rect, BACKDROP_DEPTH, 1, area);
        HandleClose(area);
        // The backdrop gets a view state of its own here, once: identity view and an orthographic
        // square from -1 to 1, which the quad fills exactly. It therefore covers the whole picture
        // wherever Render puts the character's camera. The pops give the caller's view and
        // projection back.
        GrTransPush(GR_TRANS_PROJECTION);
        GrTransPush(GR_TRANS_VIEW);
        GrTransIdentity(GR_TRANS_PROJECTION);
        GrTransIdentity(GR_TRANS_VIEW);
        GrTransOrtho(GR_TRANS_PROJECTION, rect, 1);
        GrTransIdentity(GR_TRANS_WORLD);
        GrModelSetTransform(m_backdrop, 0);
        GrModelAttachViewState(m_backdrop);
        GrTransPop(GR_TRANS_VIEW, 1);
        GrTransPop(GR_TRANS_PROJECTION, 1);
    }
    ~CCharCard() {
        if (m_model)
            m_model->Release();
        HandleCloseSafe(m_backdrop);
    }
    // A copy would release the model and close the backdrop a second time.
    CCharCard(const CCharCard&) = delete;
    CCharCard& operator=(const CCharCard&) = delete;

    const wchar* Name() const { return m_info.characterName; }
    void Rename(const wchar* name) { StrCopy(m_info.characterName, name, NET_CHARACTER_NAME_CHARS); }
    void Render(HGrTexture target);

private:
    CharacterInfo m_info;
    UiChModel* m_model;
    HGrModel m_backdrop = nullptr;
    TGrowArray<HGrModel> m_renderList{16};
    TGrowArray<Vec3> m_linkPoints{4};
};

void CCharCard::Render(HGrTexture target) {
    m_linkPoints.SetCount(0);
    if (m_model)
        m_model->GetLinkPoints(LINK_CAMERA_TARGET, &m_linkPoints, nullptr);
    // The camera aims at the first link point the model reports, or at a fixed point when there is
    // no model or no such link. Up is -z, so EYE_BACK, added to z, sets the eye below that point,
    // and EYE_RISE moves it off along y. The default target puts the eye at (0, 77.08, -32.27),
    // about 81.9 units away.
    const Vec3 at = m_linkPoints.Count() ? m_linkPoints[0] : DEFAULT_TARGET;
    const Vec3 eye{at.x, at.y + EYE_RISE, at.z + EYE_BACK};
    const Vec3 up{0, 0, -1};
    GrTransPush(GR_TRANS_PROJECTION);
    GrTransPush(GR_TRANS_VIEW);
    GrTransIdentity(GR_TRANS_VIEW);
    GrTransLookAt(GR_TRANS_VIEW, &eye, &at, &up);
    GrTransIdentity(GR_TRANS_PROJECTION);
    // Half the side of the view square at PICTURE_DEPTH: 1000 * tan(0.105275) is about 105.7. At
    // the eye's distance of 81.9 the picture thus spans some 17.3 units.
    const float h = PICTURE_DEPTH * std::tan(PICTURE_FOV / 2);
    const float square[4] = {-h, -h, h, h};
    GrTransFrustum(GR_TRANS_PROJECTION, square, PICTURE_DEPTH);
    // The model system takes the camera as a position and a unit direction, separately from the
    // transform stack, so both must describe the same view.
    Vec3 facing{at.x - eye.x, at.y - eye.y, at.z - eye.z};
    MathNormalizeInPlace(&facing);
    ModelViewSet(&eye, &facing);
    GrTransIdentity(GR_TRANS_WORLD);

    // The last render left its models and the backdrop in the list; they would be drawn again.
    m_renderList.SetCount(0);
    // Until its files are in, a model draws the model system's placeholder,
    // which would fill the picture: the card shows its area alone till then.
    const HModel model = m_model ? m_model->GetModel() : nullptr;
    if (model && ModelIsLoaded(model))
        m_model->GetModels(&m_renderList);
    // The character's models take the card camera. The backdrop must join the list after this
    // step, or it would lose the view state it got in the constructor.
    if (m_renderList.Count())
        GrModelAttachViewStateArray(m_renderList.Count(), m_renderList.Ptr());
    m_renderList.Add(m_backdrop);

    GrDeviceSetRenderTarget(nullptr, target, 1, nullptr);
    // Depth alone is cleared: the backdrop covers every pixel, so no colour of the target's
    // previous card remains.
    GrDeviceClear(nullptr, GR_CLEAR_DEPTH, nullptr);
    GrDeviceRenderModels(nullptr, m_renderList.Count(), m_renderList.Ptr(), 0);
    // The target changes only between sub-frames.
    GrDeviceFlush(nullptr);
    // The picture must stop being the render target before a face material reads it as a texture.
    GrDeviceSetRenderTarget(nullptr, nullptr, 1, nullptr);
    GrDeviceFlush(nullptr);
    GrTransPop(GR_TRANS_VIEW, 1);
    GrTransPop(GR_TRANS_PROJECTION, 1);
}

class CCharSelector : public UiCtlInstance {
public:
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result);
    void OnFrameDraw(const FrameMsgDraw* msg) override;
    void OnFrameCreate(const FrameMsgCreate* msg) override;
    void OnFrameDestroy() override;
    void OnFrameChildNotify(const FrameMsgNotify* msg) override;
    void OnFramePrepare(const FrameMsgPrepare* msg) override;
    void OnFrameShow(bool shown) override;

private:
    FrameId Scene() const { return FrameGetChild(m_frameId, CARD_SCENE_CHILD); }
    i32 Find(const wchar* name) const;
    void MakePictures();
    void ReleasePictures();

    // Runs parallel to the scene's cards: entry i is scene card i. A free or removed slot stays as
    // a null entry, so the later indices hold.
    std::vector<std::unique_ptr<CCharCard>> m_cards;
    HGrMaterial m_blank = nullptr;
    u32 m_ring = 0;
    // m_pictures[i] is the material that shows m_targets[i]; the pair is made, used and released
    // under one index.
    HGrTexture m_targets[PICTURES] = {};
    HGrMaterial m_pictures[PICTURES] = {};
    bool m_picturesAvailable = false;
};

// Returns the first card of that name. Null entries are skipped, and a null name gives -1 just as
// an unknown one does, so callers that treat the two differently must test the name themselves.
i32 CCharSelector::Find(const wchar* name) const {
    if (!name)
        return -1;
    for (size_t i = 0; i < m_cards.size(); ++i)
        if (m_cards[i] && !StrCmp(m_cards[i]->Name(), name, NET_CHARACTER_NAME_CHARS))
            return (i32)i;
    return -1;
}

// All or nothing: either every target and material exists and m_picturesAvailable is set, or none
// is kept and the cards stay on the blank face.
void CCharSelector::MakePictures() {
    if (!(GrDeviceGetMetric(GR_METRIC_CAPS) & CAPS_RENDER_TARGETS))
        return;
    bool flushed = true;
    const u32 dims[2] = {PICTURE_SIZE, PICTURE_SIZE};
    for (u32 i = 0; i < PICTURES && flushed; ++i) {
        m_targets[i] = GrTextureCreateRenderTarget(dims, 0);
        // Binding the new target and flushing tests whether the device accepts it. If the third
        // one fails, the loop ends with three targets and two materials made.
        GrDeviceSetRenderTarget(nullptr, m_targets[i], 0, nullptr);
        flushed = GrDeviceFlush(nullptr) != 0;
        if (flushed)
            m_pictures[i] = MakeMaterial(m_targets[i], GR_TEXOP_LOAD, FACE_LAYER, FACE_FLAGS, FACE_SORT);
    }
    // Unbinds the last target tried before ReleasePictures may close it.
    GrDeviceSetRenderTarget(nullptr, nullptr, 1, nullptr);
    GrDeviceFlush(nullptr);
    if (!flushed)
        ReleasePictures();
    m_picturesAvailable = flushed;
}

// Also runs after a partly failed MakePictures and again on destroy, so entries may be null;
// clearing them keeps a second call from closing a handle twice.
void CCharSelector::ReleasePictures() {
    for (u32 i = 0; i < PICTURES; ++i) {
        HandleCloseSafe(m_pictures[i]);
        HandleCloseSafe(m_targets[i]);
        m_pictures[i] = nullptr;
        m_targets[i] = nullptr;
    }
    m_picturesAvailable = false;
}

void CCharSelector::OnFrameCreate(const FrameMsgCreate*) {
    MakePictures();
    m_blank = MakeArtMaterial(UI_CH_SELECTOR_ART_BLANK, BLANK_TEXTURE_FLAGS, GR_TEXOP_LOAD, FACE_LAYER, FACE_FLAGS,
                              FACE_SORT);
    const UiCardSelectParams params{0.4f, 0.4f, 0.0f, 1.0f, 1.0f, 8};
    FrameCreate(m_frameId, FRAME_STYLE_FILL_PARENT, CARD_SCENE_CHILD, UiCardSelectProc, (void*)&params, nullptr);
    // OnFramePrepare, which renders the pictures, is driven by this message.
    FrameRegisterMessage(m_frameId, FRAME_MSG_PREPARE);
}

void CCharSelector::OnFrameDestroy() {
    m_cards.clear();
    HandleCloseSafe(m_blank);
    m_blank = nullptr;
    ReleasePictures();
}

bool CCharSelector::HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result) {
    *result = 1;
    switch (hdr->msgId) {
        case UI_CH_SELECTOR_MSG_ADD: {
            const auto* add = (const UiChSelectorAdd*)msg;
            if (add && add->character)
                m_cards.push_back(std::make_unique<CCharCard>(*add->character, add->model));
            else
                m_cards.push_back(nullptr);
            // Every add reaches the scene, free slots included, which keeps both lists the same
            // length. The face is blank until OnFramePrepare first renders the card.
            const UiCardSelectAdd card{1, m_blank, {0, 0, 1, 1}};
            FrameSendMessage(Scene(), CARDSEL_MSG_ADD, &card, nullptr);
            return true;
        }
        case UI_CH_SELECTOR_MSG_CLEAR:
            FrameSendMessage(Scene(), CARDSEL_MSG_CLEAR, nullptr, nullptr);
            m_cards.clear();
            return true;
        case UI_CH_SELECTOR_MSG_SELECT: {
            const wchar* name = (const wchar*)msg;
            const i32 index = Find(name);
            // Null clears the selection by sending -1 on to the scene. An unknown name also finds
            // -1, but must leave the selection as it is.
            if (name && index < 0)
                return true;
            ASSERTMSG(index == -1 || (u32)index < m_cards.size(), "index == (unsigned)-1 || index < m_cards.Count()");
            FrameSendMessage(Scene(), CARDSEL_MSG_SELECT, (const void*)(unsigned_ptr)(i64)index, nullptr);
            return true;
        }
        case UI_CH_SELECTOR_MSG_GET_SELECTED: {
            // Stays -1 if the scene writes no answer.
            i32 selected = -1;
            FrameSendMessage(Scene(), CARDSEL_MSG_GET_SELECTED, nullptr, &selected);
            *(i32*)out = selected;
            return true;
        }
        case UI_CH_SELECTOR_MSG_REMOVE: {
            const i32 index = Find((const wchar*)msg);
            if (index < 0)
                return true;
            // The entry is emptied, not erased: erasing would shift the later cards away from
            // their scene indices. The blank face replaces the last picture, as OnFramePrepare now
            // skips this slot.
            m_cards[(u32)index].reset();
            const UiCardSelectFace face{(u32)index, m_blank};
            FrameSendMessage(Scene(), CARDSEL_MSG_SET_FACE, &face, nullptr);
            return true;
        }
        case UI_CH_SELECTOR_MSG_RENAME: {
            const auto* rename = (const UiChRename*)msg;
            wchar oldName[NET_CHARACTER_NAME_CHARS];
            StrCopy(oldName, rename->oldName, NET_CHARACTER_NAME_CHARS);
            const i32 index = Find(oldName);
            if (index >= 0) {
                wchar newName[NET_CHARACTER_NAME_CHARS];
                StrCopy(newName, rename->newName, NET_CHARACTER_NAME_CHARS);
                m_cards[(u32)index]->Rename(newName);
            }
            return true;
        }
    }
    return false;
}

void CCharSelector::OnFrameChildNotify(const FrameMsgNotify* msg) {
    if (msg->controlId != CARD_SCENE_CHILD || msg->code != CARDSEL_NOTIFY_CHOSEN || !msg->notifyData)
        return;
    const auto* note = (const UiCardSelectNote*)msg->notifyData;
    ASSERTMSG(note->index < m_cards.size(), "index < m_cards.Count()");
    const CCharCard* card = m_cards[note->index].get();
    // The name points into the card and the record lies on the stack, so a receiver that needs
    // them after the notification must copy them.
    UiChSelectorChosen chosen{card ? card->Name() : nullptr, note->value, (i32)note->index};
    FrameNotifyParent(m_frameId, UI_CH_SELECTOR_NOTIFY_CHOSEN, note->index, &chosen);
}

void CCharSelector::OnFramePrepare(const FrameMsgPrepare*) {
    if (!FrameIsVisible(m_frameId) || !m_picturesAvailable)
        return;
    const FrameId scene = Scene();
    for (u32 i = 0; i < m_cards.size(); ++i) {
        if (!m_cards[i])
            continue;
        u32 visible = 0;
        FrameSendMessage(scene, CARDSEL_MSG_IS_VISIBLE, (const void*)(unsigned_ptr)i, &visible);
        if (!visible)
            continue;
        // Advances before use: the first card rendered takes slot 1, and slot 7 is followed by 0.
        // Target and material share the index, so the face shows what was just rendered.
        m_ring = (m_ring + 1) % PICTURES;
        m_cards[i]->Render(m_targets[m_ring]);
        const UiCardSelectFace face{i, m_pictures[m_ring]};
        FrameSendMessage(scene, CARDSEL_MSG_SET_FACE, &face, nullptr);
    }
}

void CCharSelector::OnFrameShow(bool shown) {
    if (shown)
        FrameSendMessage(Scene(), CARDSEL_MSG_RESTART_REVEAL, nullptr, nullptr);
}

void CCharSelector::OnFrameDraw(const FrameMsgDraw* msg) {
    HGrMaterial material =
        MakeArtMaterial(UI_CH_SELECTOR_ART_STRIP, STRIP_TEXTURE_FLAGS, GR_TEXOP_BLEND, STRIP_LAYER, STRIP_FLAGS, 0);
    float vertices[UI_CH_SELECTOR_STRIP_VERTICES][5];
    UiChSelectorStripVertices(msg->width, msg->height, vertices);
    // Vertices come in pairs, top then bottom, for four columns. Neighbouring quads share a
    // column, so three quads of two triangles need 18 indices for 8 vertices.
    const u16 indices[18] = {0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3, 4, 6, 7, 4, 7, 5};
    HGrGeoset geoset = GrGeosetCreate(UI_CH_SELECTOR_STRIP_VERTICES, GR_FVF_XYZ_TEX1, vertices, 18, indices, 0);
    HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
    GrTransPush(GR_TRANS_WORLD);
    GrTransIdentity(GR_TRANS_WORLD);
    GrModelSetTransform(model, 0);
    GrTransPop(GR_TRANS_WORLD, 1);
    FrameContentAddModels(m_frameId, 1, &model, 0);
    // The local handles are closed after the frame has been given the model.
    HandleClose(model);
    HandleClose(geoset);
    HandleClose(material);
}

}  // namespace

// Each failed step ends in the default art: a summary that does not decode, a map out of range, a
// map without mission data, a region past the table.
u32 UiChSelectorAreaArt(u32 summaryBytes, const u8* summary) {
    UiChSummary decoded;
    if (!decoded.Decode(summaryBytes, summary, nullptr) || decoded.map >= NO_MAP)
        return UI_CH_SELECTOR_ART_AREA_DEFAULT;
    const MissionClientData* data = ConstMissionGetClientData(decoded.map);
    if (!data)
        return UI_CH_SELECTOR_ART_AREA_DEFAULT;
    const u32 area = data->words[CONST_MISSION_WORD_REGION];
    return area < arrsize(AREA_ART) ? AREA_ART[area] : UI_CH_SELECTOR_ART_AREA_DEFAULT;
}

void UiChSelectorStripVertices(float width, float height, float out[UI_CH_SELECTOR_STRIP_VERTICES][5]) {
    float cap = STRIP_CAP, uCap = STRIP_CAP / STRIP_ART;
    // Below a width of 1004 two full caps would overlap, so each takes half and the middle quad
    // shrinks to nothing: at 800 both inner columns lie at x = 400. At 1920 the columns are 0,
    // 502, 1418 and 1920, and the middle stretches a single column of the art over 916 units.
    if (width - STRIP_CAP < STRIP_CAP) {
        cap = width / 2;
        uCap = cap / STRIP_CAP;
    }
    const float top = height, bottom = height - UI_CH_SELECTOR_STRIP_HEIGHT;
    const float vTop = 1.0f / 512, vBottom = 0.998046875f, uEdge = 1.0f / 1024;
    // The right cap runs its u back towards 0, which mirrors the left one.
    const float rows[UI_CH_SELECTOR_STRIP_VERTICES][4] = {
        {0, top, uEdge, vTop},         {0, bottom, uEdge, vBottom},          {cap, top, uCap, vTop},
        {cap, bottom, uCap, vBottom},  {width - cap, top, uCap, vTop},       {width - cap, bottom, uCap, vBottom},
        {width, top, 0, vTop},         {width, bottom, 0, vBottom},
    };
    for (u32 i = 0; i < UI_CH_SELECTOR_STRIP_VERTICES; ++i) {
        out[i][0] = rows[i][0];
        out[i][1] = rows[i][1];
        out[i][2] = 0;
        out[i][3] = rows[i][2];
        out[i][4] = rows[i][3];
    }
}

int UiChSelectorProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<CCharSelector>(hdr, msg, out);
}
