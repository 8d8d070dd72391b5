// The character screens' records: a character's summary.
#pragma once

#include <vector>

#include "Base/Rtl/RtlTypes.h"

// A character's summary as the screens read it, from the bytes of the
// character list (at most 64).
class UiChSummary {
public:
    struct Item {
        u32 compositeId;
        u32 color;
        u32 third;
        bool operator==(const Item&) const = default;
    };
    static constexpr u32 TAG_NONE = 0x6E657762;

    // False, with the record at its defaults, for bytes the codec refuses;
    // upgraded (may be null) tells whether an older version was read.
    bool Decode(u32 count, const u8* bytes, bool* upgraded);
    void Encode(std::vector<u8>* bytes) const;

    // The character's current values; true when any of them changed. The
    // location (map, tag, place) is kept only when setLocation is given and
    // the map is one a summary may keep. At most 5 items are kept.
    bool Set(u32 pvp, bool setLocation, u32 map, u32 tag, const u8 place[16], u32 appearance, u32 chapter,
             u32 itemCount, const u32* compositeIds, const u32* colors, const u32* thirds, u32 secondaryProfession,
             u32 level, u32 flagA, u32 modeBit0, u32 modeBit3, u32 modeBit1);

    // False, with the outputs zeroed, past the item count.
    bool GetItem(u32 index, u32* compositeId, u32* color, u32* third) const;
    bool HasPlace() const;
    // The primary profession, from the appearance.
    u32 GetProfession() const;
    bool operator==(const UiChSummary&) const = default;

    u32 appearance = 0;
    u32 chapter = 1;
    u8 placeId[16] = {};  // the instanced place the character is in; zero for none
    std::vector<Item> items;  // at most 5
    u32 level = 0;
    u32 map = 0;
    u32 tag = TAG_NONE;
    u32 pvp = 0;
    u32 secondaryProfession = 0;  // 0 for none
    u32 flagA = 0;
    u32 modeBit0 = 0;
    u32 modeBit3 = 0;
    u32 modeBit1 = 0;
};

// ---------------------------------------------------------------------------
// The info panel beside the selected character card: name, professions, PvP
// line, campaign, level, location and mode icons. The create parameter is
// the character's name; message 90 shows another character.
// ---------------------------------------------------------------------------
enum : u32 {
    UI_CH_INFO_MSG_GET_CHAPTER = 85,          // out i32: -1 for none
    UI_CH_INFO_MSG_GET_PVP = 86,              // out u32
    UI_CH_INFO_MSG_GET_PROF_PRIMARY = 87,     // out u32: CHAR_PROFESSION_NONE for none
    UI_CH_INFO_MSG_GET_PROF_SECONDARY = 88,   // out u32: CHAR_PROFESSION_NONE for none
    UI_CH_INFO_MSG_GET_SUMMARY_VALID = 89,    // out u32
    UI_CH_INFO_MSG_SHOW = 90,                 // const wchar*: the character's name
};
// The children, by child code; the mode icons follow from UI_CH_INFO_CHILD_ICON.
enum : u32 {
    UI_CH_INFO_CHILD_CAMPAIGN = 0,
    UI_CH_INFO_CHILD_LEVEL = 1,
    UI_CH_INFO_CHILD_LOCATION = 2,
    UI_CH_INFO_CHILD_NAME = 3,
    UI_CH_INFO_CHILD_PROFESSIONS = 4,
    UI_CH_INFO_CHILD_INVALID = 5,
    UI_CH_INFO_CHILD_PVP = 6,
    UI_CH_INFO_CHILD_ICON = 7,
};
struct FrameMsgHdr;
int UiChInfoProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// A character's animated model as the character screens and the pregame scene
// show it, built from its packed appearance and worn items by the composite
// models. Reference counted: the creator holds the first reference, every
// further holder adds one, and the last Release deletes it.
// ---------------------------------------------------------------------------
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Model/Model.h"
#include "Ov/Composite/Composite.h"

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

// ---------------------------------------------------------------------------
// The character selection screen, a child of the pregame frame; it reports
// to the pregame with the PREGAME_SELECT_NOTIFY_* notifications.
// ---------------------------------------------------------------------------
#include "Engine/Frame/Frame.h"

enum : u32 {
    CHAR_SELECT_MSG_GET_SELECTED = 85,  // out u32: the selected slot, -1 for none
    CHAR_SELECT_MSG_SELECTED = 87,      // const wchar*: the pregame selected that character (null: none)
    CHAR_SELECT_MSG_REFRESH = 88,
};
int UiCharSelectProc(const FrameMsgHdr* hdr, const void* msg, void* out);
