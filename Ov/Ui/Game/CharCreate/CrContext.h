// The creation context: every choice of the character being made, the
// pacing of the profession and colour requests to the server's creation
// agent, and the creation's own UI messages that the pages follow.
#pragma once

#include "Engine/Frame/FrameMsg.h"

// Steps of the creation wizard.
enum : u32 {
    CR_STATE_CHAPTER = 0,
    CR_STATE_PROFESSION = 1,
    CR_STATE_SEX = 2,
    CR_STATE_APPEARANCE = 3,
    CR_STATE_BODY = 4,
    CR_STATE_NAME = 5,
    CREATE_STATES = 6,  // also "not started"
};

// The creation's UI messages, broadcast by the context.
enum : u32 {
    CR_MSG_APPEARANCE = 0x20000000,    // value in the pointer: the slot that changed
    CR_MSG_SEX = 0x20000001,
    CR_MSG_CHAPTER = 0x20000002,       // value in the pointer: the chapter
    CR_MSG_CAN_CREATE = 0x20000003,    // Create's availability may have changed
    CR_MSG_SLOT_ITEM = 0x20000004,     // value in the pointer: the creation slot
    CR_MSG_FLAGS = 0x20000005,
    CR_MSG_PROFESSION = 0x20000006,
    CR_MSG_STATE = 0x20000008,
};

// Context flags.
enum : u32 {
    CR_FLAG_SHOW_HEADGEAR = 0x1,
    CR_FLAG_PVP = 0x2,
    CR_FLAG_MODE_0 = 0x4,
    CR_FLAG_MODE_2 = 0x8,  // offered in chapter 1 only
    CR_FLAG_MODE_1 = 0x10,
    CR_FLAG_MODES = CR_FLAG_MODE_0 | CR_FLAG_MODE_1 | CR_FLAG_MODE_2,
};

constexpr u32 CR_RACES = 3;
constexpr u32 CR_SEXES = 2;
constexpr u32 CR_PROFESSIONS = 11;  // 0 (none) to 10
constexpr u32 CR_PROFESSION_NONE = 11;
constexpr u32 EQUIPMENT_SLOTS = 9;  // creation slots
constexpr u32 CR_EQUIP_SLOT_NONE = 9;
constexpr u32 CR_CHAPTER_4 = 4;

// The item client's equip slot of a creation slot; CR_EQUIP_SLOT_NONE for
// slots that map to none.
u32 CrCreationSlotToEquipSlot(u32 slot);

// The number of choices of an appearance slot for a race, sex and profession
// (0 for slots without a choice grid), and a stored value back to its choice.
u32 CrAppearanceChoiceCount(u32 slot, u32 race, u32 sex, u32 profession);
u32 CrAppearanceValueToChoice(u32 slot, u32 value, u32 race, u32 sex, u32 profession);
// A choice to the value the slot stores (the choice itself without tables).
u32 CrAppearanceChoiceToValue(u32 slot, u32 choice, u32 race, u32 sex, u32 profession);

class CrContext {
public:
    explicit CrContext(FrameId pregame);
    CrContext(const CrContext&) = delete;
    CrContext& operator=(const CrContext&) = delete;

    void Start(bool pvp);

    u32 GetAppearance() const;
    u32 GetAppearanceOfSex(u32 sex) const;
    i32 GetAppearanceSlot(u32 slot) const;
    u32 GetState() const { return m_state; }
    u32 GetSex() const { return m_sex; }
    u32 GetRace() const { return m_race; }
    u32 GetProfession() const { return m_profession; }
    u32 GetChapter() const { return m_chapter; }
    FrameId GetPregameFrame() const { return m_pregame; }
    bool IsPvp() const { return (m_flags & CR_FLAG_PVP) != 0; }
    u32 TestFlags(u32 mask) const { return m_flags & mask; }
    u32 GetSlotColor(u32 slot) const;
    u32 GetEquippedItem(u32 slot) const;
    bool IsSlotBusy(u32 slot) const;
    bool IsProfessionAllowed(u32 profession) const;
    bool IsRequestPending() const { return m_netRequestPending != 0; }
    u32 GetPendingProfession() const { return m_pendingProfession; }
    bool CanCreate() const;

    void SetState(u32 state);
    void SetSex(u32 sex);
    void SetChapter(u32 chapter);
    void SetAppearanceSlot(u32 slot, u32 choice);
    void SetFlags(u32 mask);
    void ClearFlags(u32 mask);
    void SetNameValid(bool valid);
    void SetSlotColor(u32 slot, u32 color);
    void MarkSubmitted() { m_submitted = 1; }

    void RequestProfession(u32 profession);
    void OnProfessionChanged(u32 profession);
    void OnItemEquipped(u32 item);
    void OnItemRemoved(u32 item);
    // The per-frame request pump.
    void Pump();

private:
    struct SlotRecord {
        u32 color;
        u32 reserved[4];
        u32 flags;  // bit 0: changed
    };

    u32& Current();
    void SendProfession(u32 profession);
    void SendSlot(u32 slot);
    void MarkPending();
    void ClearPending(bool wasCreatable);
    void ChangeFlags(u32 flags);

    u32 m_appearance[CR_RACES][CR_SEXES][CR_PROFESSIONS];
    u32 m_nameValid = 0;
    u32 m_submitted = 0;
    u32 m_netRequestPending = 0;
    u32 m_flags = 0;
    u32 m_race = 0;
    FrameId m_pregame;
    u32 m_sex = 0;
    u32 m_state = CREATE_STATES;
    u32 m_items[EQUIPMENT_SLOTS] = {};
    SlotRecord m_slots[EQUIPMENT_SLOTS] = {};
    u32 m_requestedSlots = 0;
    u32 m_deferredSlots = 0;
    u32 m_lastColorRequest = 0;
    u32 m_chapter = 0;
    u32 m_profession = 1;
    u32 m_lastProfessionRequest = 0;
    u32 m_pendingProfession = CR_PROFESSION_NONE;
};
