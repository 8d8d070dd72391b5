// The card selection scene's instance and cards, shared by its input and
// its drawing code.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Gr/GrScene.h"
#include "Ov/Ui/CharModel/UiCardSelect.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiMath.h"

enum : u32 {
    UI_CARD_REVEALED = 0x1,
    UI_CARD_ENABLED = 0x2,
    UI_CARD_HOT = 0x4,
    UI_CARD_SELECTED = 0x8,
    UI_CARD_VERTICAL = 0x10,
    UI_CARD_DRAWN = 0x20,
};

// Sounds of the scene, by archive file id.
enum : u32 {
    UI_CARD_SOUND_REVEAL = 175326,
    UI_CARD_SOUND_HOT = 175324,
    UI_CARD_SOUND_CHOOSE = 175330,
};

// Art of the scene: the glow border and the card frame.
enum : u32 {
    UI_CARD_ART_BORDER = 164397,
    UI_CARD_ART_FRAME = 164307,
};

struct UiCard {
    HGrModel frameModel = nullptr;
    u32 flags = 0;
    HGrModel faceModel = nullptr;
    float rect[4] = {};
    SmoothValue scale{0.1f, 1, 1, 0};
    float borderPhase = 0;
    HGrModel borderModel = nullptr;
    std::u16string coded;
    std::u16string decoded;
    bool hasDecoded = false;
    TGrowArray<HHandle> glyphModels{16};
    Vec3 textOffset{0, 0, 0};
    float textFit = 1;  // the caption's shrink, so that no word is cut
    GrMatrix world{};
};

// The scale, at most 1, at which every piece of a caption that the line
// breaker may not cut (a word; a Chinese, Japanese or Korean character
// stands alone) fits a line of the width; measure gives a piece's width.
float UiCardCaptionFit(const wchar* text, u32 chars, float width,
                       const std::function<float(const wchar* piece, u32 chars)>& measure);

class UiCardSelect : public UiCtlInstance {
public:
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result);
    void GamepadMove(const FrameMsgGamepadMove* msg, u32* handled);

    void OnFrameCreate(const FrameMsgCreate* msg) override;
    void OnFrameDestroy() override;
    void OnFrameGamepadNavigate(const FrameMsgGamepadNavigate* msg, FrameGamepadNavigateReply* reply) override;
    void OnFrameKeyAction(const FrameMsgKey* msg) override;
    void OnFrameLanguage(const FrameMsgLanguage* msg) override;
    void OnFrameMouseDown(const FrameMouseEvent* msg) override;
    void OnFrameMouseMove(const FrameMouseEvent* msg) override;
    void OnFrameMouseWheel(const FrameMouseEvent* msg) override;
    void OnFramePrepare(const FrameMsgPrepare* msg) override;
    void OnFrameRender3d(const FrameMsgRender3d* msg) override;
    void OnFramePlace(const FrameMsgPlace* msg) override;
    void OnFrameDecodedText(const FrameMsgDecodedText* msg) override;

    // Input and selection (UiCardSelect.cpp).
    float PathPos(u32 index) const;
    void Choose(u32 index, u32 activate);
    void ScrollTo();
    void Step(i32 direction);
    bool ScrollSettled() const;
    i32 PickCard(const Vec3& origin, const Vec3& dir, bool onlyOnScreen) const;
    void MakePickRay(float x, float y, Vec3* origin, Vec3* dir) const;

    // Path, cards and drawing (UiCardSelectDraw.cpp).
    void Layout(float width, float height);
    void SamplePath(float t, Vec3* pos, Vec3* tangent) const;
    void PushCamera() const;
    void PopCamera() const;
    void BuildCard(UiCard* card, u32 enabled, HGrMaterial material, const float uvRect[4]);
    void DeleteCard(UiCard* card);
    void PlaceCard(UiCard* card, const Vec3& pos, const Vec3& tangent, float fade);
    void LayoutText(u32 index);
    Vec2 ProjectCentre(u32 index) const;

    float m_innerRect[4] = {};
    float m_outerRect[4] = {};
    std::vector<std::unique_ptr<UiCard>> m_cards;
    float m_frameSize[2] = {};
    std::vector<SmoothValue> m_fadeIn;
    float m_fov = 1.308997f;
    float m_mouse[2] = {};
    u32 m_mouseSelect = 0;
    UiCardSelectParams m_params{};
    TGrowArray<HGrModel> m_renderModels{64};
    i32 m_selected = -1;
    SmoothValue m_scroll{0.5f, 0, 0, 0};
    std::vector<Vec3> m_arcPoints;
    u32 m_revealPhase = 0;
    float m_textScale[2] = {1, 1};
    Vec3 m_textUnit{1, 1, 1};
    float m_revealTime = 0;
    float m_viewWidth = 2;
};

// Fixed camera of the scene.
constexpr float UI_CARD_CAMERA_Z = -1.3032253f;
constexpr float UI_CARD_FAR = 100;
