// A character as the pregame scene and the character screens show it: its
// animated model, the shared pair of character lights, the rule that puts
// equipment on it and the stances that suit the item in its hands.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Model.h"
#include "Ov/Composite/Api/Composite.h"

// A character's animated model as the character screens and the pregame scene
// show it, built from its packed appearance and worn items by the composite
// models. Reference counted: the creator holds the first reference, every
// further holder adds one, and the last Release deletes it.
class UiChModel {
public:
    // Candidate animations by kind; kind 1 stands in for every empty kind.
    static constexpr u32 SEQUENCE_KINDS = 7;
    static constexpr u32 SEQUENCE_KIND_IDLE = 1;
    static constexpr u32 SLOT_ITEMS = 9;
    static constexpr u32 DEFAULT_SEQUENCE_IDLE = 0x8985FC38;

    UiChModel();
    UiChModel(const UiChModel&) = delete;
    UiChModel& operator=(const UiChModel&) = delete;

    void AddRef();
    void Release();

    // A new look; the model is made again unless the composite takes it in place.
    void SetAppearance(u32 appearance);
    // The starter items of a chapter for the look's profession, in the dye
    // colour (any dye colour at random when it is not one).
    void DressStarter(u32 chapter, u32 color);
    void ClearItems();
    void AddItem(u32 itemId, u32 color, u32 second);
    // The item of one equipment slot, put on by the pregame's equipment rule.
    void SetSlotItem(u32 itemId, u32 slot);
    void SetSequences(u32 kind, u32 count, const u32* ids);
    // One of the kind's animations at random; the model must exist.
    void PlaySequence(u32 kind, u32 flags);
    // Fades, animates and gathers the model's graphics models, which are
    // appended to models (may be null); they stay valid until the next update.
    void Update(float seconds, TGrowArray<HGrModel>* models);
    void GetModels(TGrowArray<HGrModel>* models) const;
    void SetHighlight(bool on) { m_highlight = on ? 1 : 0; }
    void ApplyHighlight();
    void SetTargetOpacity(float opacity) { m_targetOpacity = opacity; }
    // The next animation starts at a random phase.
    void MarkRandomStart() { m_flags |= FLAG_RANDOM_START; }
    void SetPosition(const Vec3& position, const Vec3& forward);
    // Links the model of an archive file at its own link key.
    void LinkModel(u32 fileId);
    void GetLinkPoints(u32 linkKey, TGrowArray<Vec3>* positions, TGrowArray<Vec3>* second) const;
    float GetScale() const;
    // The head's height at the smallest and the largest body scale, and the
    // current height; zeros while the model is not loaded or not updated.
    void MeasureHeight(float bodyScaleHeights[2], float* height);
    // Makes this the composite models' focus (the player's own character).
    void SetFocus();

    u32 GetAppearance() const { return m_appearance; }
    HModel GetModel() const { return m_model; }
    HCompositePlayer GetComposite() const { return m_composite; }
    u32 GetSlotItem(u32 slot) const { return slot < SLOT_ITEMS ? m_slotItems[slot] : 0; }
    static UiChModel* GetFocus();

private:
    static constexpr u32 FLAG_RANDOM_START = 0x1;
    ~UiChModel();
    void CloseGathered();

    i32 m_refCount = 1;
    u32 m_appearance = 0;
    HCompositePlayer m_composite = nullptr;
    u32 m_flags = 0;
    Vec3 m_forward{0, 1, 0};
    TGrowArray<HGrModel> m_gathered{64};
    u32 m_highlight = 0;
    u32 m_slotItems[SLOT_ITEMS] = {};
    HModel m_linked = nullptr;
    u32 m_linkKey = 0;  // the action point m_linked rides on
    HModel m_model = nullptr;
    float m_targetOpacity = 1;
    float m_opacity = 1;
    Vec3 m_position{0, 0, 0};
    TGrowArray<u32> m_sequence[SEQUENCE_KINDS];
    float m_time = 0;
    float m_sequenceLength = 0;
    u32 m_sequenceIndex = 0;
};

// The pair of character lights in a zone of their own, made by the first
// user and closed by the last.
void UiCharLightsAcquire();
void UiCharLightsRelease();
void UiCharLightsApply(u32 count, const HGrModel* models);
// Users of the lights (0: none made).
u32 UiCharLightsGetUsers();

// Equipment slots of the items table; the hands are 0 (main) and 1 (off).
constexpr u32 UI_CHAR_EQUIP_SLOTS = 9;
enum : u32 {
    UI_CHAR_EQUIP_MAIN_HAND = 0,
    UI_CHAR_EQUIP_OFF_HAND = 1,
};
// Flags of UiCharModelApplyEquipment: 1, 4 and 8 leave slots 4, 7 and 8
// empty; 2 holds the last pose of the stance.
enum : u32 {
    UI_CHAR_EQUIP_HIDE_4 = 0x1,
    UI_CHAR_EQUIP_HOLD = 0x2,
    UI_CHAR_EQUIP_HIDE_7 = 0x4,
    UI_CHAR_EQUIP_HIDE_8 = 0x8,
};
// Puts equipment slot index of items (colours: a dye per slot, or null) on
// the composite, and for the hands the stance on the model (may be null).
void UiCharModelApplyEquipment(HCompositePlayer composite, HModel model, const u32* items, const u32* colors,
                               u32 index, u32 flags);
// Plays the first stance of the item's type that the model has.
void UiCharModelPlayStance(HModel model, u32 itemId, bool hold);
// The animation id of a stance letter ('a' to 'z'; any other byte the no-stance id).
u32 UiCharStanceSequence(u8 letter);
