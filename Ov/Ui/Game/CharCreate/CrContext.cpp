// The creation context. The server keeps a creation agent for the player, so
// a profession or a dye colour is a request that takes effect when the
// client modules report it; at most one is outstanding, professions wait
// 50 ms and colours 500 ms after the last request.
#include "Ov/Ui/Game/CharCreate/CrContext.h"

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlRandom.h"
#include "Engine/Sound/Sound.h"
#include "Engine/Text/Text.h"
#include "Ov/Char/Char.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Const/Const.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/UiIcon.h"
#include "Private/CrLocal.h"

namespace {

constexpr u32 PROFESSION_DELAY_MS = 50;
constexpr u32 COLOR_DELAY_MS = 500;
// SetSlotColor sets this bit when a slot's colour changes, and SendSlot clears it by zeroing the
// flags once the colour has been requested.
constexpr u32 SLOT_CHANGED = 0x1;
constexpr u32 MUSIC_MODE_CREATION = 4;
constexpr u32 PROFESSION_FIRST = 1;

// Preference flags creation sets: 13 on, 14 the kind of character, 15 and 16 off.
constexpr PrefId PREF_FLAG_CREATE_STARTED = 13;
constexpr PrefId PREF_FLAG_CREATE_PVP = 14;
constexpr PrefId PREF_FLAG_CREATE_CLEAR_A = 15;
constexpr PrefId PREF_FLAG_CREATE_CLEAR_B = 16;

// Composite choice kinds by sex.
constexpr u32 COMPOSITE_FACES[CR_SEXES] = {11, 10};
constexpr u32 COMPOSITE_HAIR_STYLES[CR_SEXES] = {13, 12};

// Indexed by creation slot, giving the item client's equip slot. Creation slot 0 maps to equip
// slot 4, slots 5 and 6 to 0 and 1, and the last two to none. The preview counts on slot 0 being
// the head when the headgear flag changes, so a new order here needs a matching change there.
constexpr u32 EQUIP_SLOTS[EQUIPMENT_SLOTS] = {4, 2, 3, 6, 5, 0, 1, CR_EQUIP_SLOT_NONE, CR_EQUIP_SLOT_NONE};

// One track for each of the professions 1 to 10, indexed by profession - 1. Profession 0 has no
// entry, so callers must rule it out before they index.
constexpr u32 MUSIC_TRACKS[10] = {0xBD8403A2, 0xBFC032E8, 0x84342CB6, 0x4362D1C8, 0xC7B94686,
                                  0x57339EEC, 0xA068CDB1, 0xD22A5138, 0xBD6A64DC, 0xBEC4444D};

// True for 1 to 10. Code that reaches the conversion helpers checks this first and keeps race
// below CR_RACES.
bool HasAppearanceTables(u32 profession) {
    return profession >= PROFESSION_FIRST && profession < CR_PROFESSIONS;
}

u32 Count(u32 slot, u32 race, u32 profession, u32 sex) {
    return ConstCharGetAppearanceCount(slot, race, profession, sex);
}

// Turns a choice, which counts from 0 within one race, into the number stored in the packed
// appearance. The parameters run race, sex, profession here but race, profession, sex in Count and
// RandomAppearance. All are u32, so the compiler won't notice a swap.
u32 ChoiceToValue(u32 slot, u32 choice, u32 race, u32 sex, u32 profession) {
    switch (slot) {
        case CHAR_APPEARANCE_FACE:
            // Face values of the three races lie end to end. If races 0 and 1 have 5 and 7 faces,
            // choice 2 of race 2 becomes 2 + 5 + 7 = 14, and choice 2 of race 0 stays 2.
            if (race >= 1)
                choice += Count(slot, 0, profession, sex);
            if (race >= 2)
                choice += Count(slot, 1, profession, sex);
            return choice;
        case CHAR_APPEARANCE_HAIR_COLOR:
            // Race 0 stores its choices unchanged; the other races go through a conversion
            // function, as do hair style and skin colour below.
            return race ? ConstCharAppearance1FromChapter(choice, race, profession) : choice;
        case CHAR_APPEARANCE_HAIR_STYLE:
            return race ? ConstCharAppearance2FromChapter(choice, race, profession, sex) : choice;
        case CHAR_APPEARANCE_SKIN_COLOR:
            return race ? ConstCharAppearance7FromChapter(choice, race, profession) : choice;
        default:
            return choice;
    }
}

// A random index among those of the colour list that are offered at random;
// count when none is.
u32 RandomOffered(u32 count, const u32* (*flags)(u32)) {
    u32 offered[256];
    u32 kept = 0;
    // The second condition keeps writes inside the array: once 256 indices have been kept, later
    // colours are not considered.
    for (u32 i = 0; i < count && kept < 256; ++i) {
        if (*flags(i) & 1)
            offered[kept++] = i;
    }
    // Returning count, which is one past the last valid index, marks "none offered" and also
    // avoids a modulo by zero. The caller has to test for it.
    return kept ? offered[RandomGet() % kept] : count;
}

// Draws choices first, converts them to stored values, then packs each into its own field of one
// word. A result of 0 means that nothing could be drawn.
u32 RandomAppearance(u32 race, u32 profession, u32 sex) {
    // Profession 0 has no conversion tables, so it has no appearance to draw.
    if (!HasAppearanceTables(profession))
        return 0;
    const u32 faces = CrAppearanceChoiceCount(CHAR_APPEARANCE_FACE, race, sex, profession);
    const u32 styles = CrAppearanceChoiceCount(CHAR_APPEARANCE_HAIR_STYLE, race, sex, profession);
    const u32 hairColors = CrAppearanceChoiceCount(CHAR_APPEARANCE_HAIR_COLOR, race, sex, profession);
    const u32 skinColors = CrAppearanceChoiceCount(CHAR_APPEARANCE_SKIN_COLOR, race, sex, profession);
    // Each count is a divisor or a list length below, so one empty list gives up the whole draw
    // before a modulo by zero can happen.
    if (!faces || !styles || !hairColors || !skinColors)
        return 0;
    const u32 face = RandomGet() % faces;
    const u32 style = RandomGet() % styles;
    u32 hair = RandomOffered(hairColors, ConstColorHairGetFlags);
    u32 skin = RandomOffered(skinColors, ConstColorSkinGetFlags);
    // RandomOffered returns the count itself when no colour is offered at random; the first colour
    // stands in for that case.
    hair = hair < hairColors ? hair : 0;
    skin = skin < skinColors ? skin : 0;
    // The low four bits give 0 to 15, so the height runs from -8 to 7. The cast comes before the
    // subtraction to keep the result signed.
    const i32 height = (i32)(RandomGet() & 15) - 8;
    u32 packed = CharCliAppearancePack(CHAR_APPEARANCE_SKIN_COLOR,
                                       (i32)ChoiceToValue(CHAR_APPEARANCE_SKIN_COLOR, skin, race, sex, profession));
    packed |= CharCliAppearancePack(CHAR_APPEARANCE_HAIR_COLOR,
                                    (i32)ChoiceToValue(CHAR_APPEARANCE_HAIR_COLOR, hair, race, sex, profession));
    packed |= CharCliAppearancePack(CHAR_APPEARANCE_HAIR_STYLE,
                                    (i32)ChoiceToValue(CHAR_APPEARANCE_HAIR_STYLE, style, race, sex, profession));
    packed |= CharCliAppearancePack(CHAR_APPEARANCE_FACE,
                                    (i32)ChoiceToValue(CHAR_APPEARANCE_FACE, face, race, sex, profession));
    // Race, profession and sex repeat the table indices inside the word. SetAppearanceSlot reads
    // the race back from here, so it has to agree with the entry's place in the table.
    packed |= CharCliAppearancePack(CHAR_APPEARANCE_RACE, (i32)race);
    packed |= CharCliAppearancePack(CHAR_APPEARANCE_PROFESSION, (i32)profession);
    packed |= CharCliAppearancePack(CHAR_APPEARANCE_SEX, (i32)sex);
    packed |= CharCliAppearancePack(CHAR_APPEARANCE_HEIGHT, height);
    return packed;
}

// Packing -1 sets all bits of the slot's field, which makes it the mask that clears the old value.
// Without the clearing, old and new bits would be mixed by the OR.
u32 ReplaceSlot(u32 appearance, u32 slot, i32 value) {
    return (appearance & ~CharCliAppearancePack(slot, -1)) | CharCliAppearancePack(slot, value);
}

// The value travels in the pointer itself, not behind it. Receivers cast it back and must not
// dereference it; a value of 0 arrives as a null pointer.
void Broadcast(u32 msgId, u32 value = 0) {
    FrameBroadcastMessage(msgId, (const void*)(unsigned_ptr)value, nullptr);
}

}  // namespace

u32 CrCreationSlotToEquipSlot(u32 slot) {
    return slot < EQUIPMENT_SLOTS ? EQUIP_SLOTS[slot] : CR_EQUIP_SLOT_NONE;
}

// The count starts at 0, so a lookup that does not write it reports no choices. Masking the sex
// with 1 keeps the index inside the two-entry tables.
u32 CrAppearanceChoiceCount(u32 slot, u32 race, u32 sex, u32 profession) {
    u32 count = 0;
    switch (slot) {
        case CHAR_APPEARANCE_FACE:
            CompositeDataLookup(COMPOSITE_FACES[sex & 1], race, profession, &count);
            return count;
        case CHAR_APPEARANCE_HAIR_STYLE:
            CompositeDataLookup(COMPOSITE_HAIR_STYLES[sex & 1], race, profession, &count);
            return count;
        case CHAR_APPEARANCE_HAIR_COLOR:
            ConstColorHairGet(race, sex, profession, &count);
            return count;
        case CHAR_APPEARANCE_SKIN_COLOR:
            ConstColorSkinGet(race, sex, profession, &count);
            return count;
        default:
            return 0;
    }
}

// Undoes ChoiceToValue. Input without tables, and a value that no choice produces, comes back
// unchanged, so the result can lie beyond the choice count.
u32 CrAppearanceValueToChoice(u32 slot, u32 value, u32 race, u32 sex, u32 profession) {
    if (!HasAppearanceTables(profession) || race >= CR_RACES)
        return value;
    switch (slot) {
        case CHAR_APPEARANCE_FACE: {
            // The race is found from the value alone, and the race argument plays no part. With 5,
            // 7 and 6 faces, value 14 is not below 5 or 12 but is below 18, so it becomes 14 - 5 -
            // 7 = 2.
            const u32 c0 = Count(slot, 0, profession, sex), c1 = Count(slot, 1, profession, sex),
                      c2 = Count(slot, 2, profession, sex);
            if (value < c0)
                return value;
            if (value < c0 + c1)
                return value - c0;
            if (value < c0 + c1 + c2)
                return value - c0 - c1;
            return value;
        }
        case CHAR_APPEARANCE_HAIR_STYLE:
        case CHAR_APPEARANCE_HAIR_COLOR:
        case CHAR_APPEARANCE_SKIN_COLOR: {
            // For race 0 the conversion returns the choice itself, so a search could find nothing
            // but the value. Hair style skips this shortcut and reaches the same result through
            // the loop.
            if (slot != CHAR_APPEARANCE_HAIR_STYLE && !race)
                return value;
            const u32 count = Count(slot, race, profession, sex);
            // The conversion functions have no inverse here, so each choice is converted and
            // compared until one matches. If two choices gave the same value, the lower one would
            // win.
            for (u32 i = 0; i < count; ++i) {
                if (ChoiceToValue(slot, i, race, sex, profession) == value)
                    return i;
            }
            return value;
        }
        default:
            return value;
    }
}

u32 CrAppearanceChoiceToValue(u32 slot, u32 choice, u32 race, u32 sex, u32 profession) {
    return HasAppearanceTables(profession) && race < CR_RACES ? ChoiceToValue(slot, choice, race, sex, profession)
                                                              : choice;
}

CrContext::CrContext(FrameId pregame) : m_pregame(pregame) {
    // No request yet: the first goes at once, whatever the clock reads.
    const u32 now = ExeTimeGetMs();
    // The subtraction may wrap when the clock is still small, which does no harm. At clock 100 the
    // stamp wraps below zero, yet now minus the stamp is still 500 in unsigned arithmetic.
    m_lastColorRequest = now - COLOR_DELAY_MS;
    m_lastProfessionRequest = now - PROFESSION_DELAY_MS;
    PrefSetFlag(PREF_FLAG_CREATE_STARTED, 1);
    PrefSetFlag(PREF_FLAG_CREATE_CLEAR_A, 0);
    PrefSetFlag(PREF_FLAG_CREATE_CLEAR_B, 0);
    m_sex = RandomGet() & 1;
    TextSetPlayerSex(m_sex == 1);
    // Each combination of race, sex and profession gets its own look up front, 3 * 2 * 11 = 66
    // entries. Switching sex or profession and back therefore brings back the earlier look with
    // the player's edits.
    for (u32 race = 0; race < CR_RACES; ++race)
        for (u32 sex = 0; sex < CR_SEXES; ++sex)
            for (u32 profession = 0; profession < CR_PROFESSIONS; ++profession)
                m_appearance[race][sex][profession] = RandomAppearance(race, profession, sex);
    // All slots start with the same random dye. It is written straight into the records, so no
    // request goes out here; SendProfession passes the colours on later.
    const u32 color = ConstItemColorGetSlot(RandomGet() % CR_DYE_COLORS);
    for (SlotRecord& slot : m_slots)
        slot.color = color;
}

void CrContext::Start(bool pvp) {
    if (pvp) {
        // Both flag changes go through one call, so listeners get one message at most and don't
        // see PvP combined with a leftover mode flag.
        ChangeFlags((m_flags | CR_FLAG_PVP) & ~CR_FLAG_MODES);
        PrefSetFlag(PREF_FLAG_CREATE_PVP, 1);
    } else {
        ChangeFlags(m_flags & ~CR_FLAG_PVP);
        PrefSetFlag(PREF_FLAG_CREATE_PVP, 0);
    }
    if (m_state != CR_STATE_CHAPTER)
        SetState(CR_STATE_CHAPTER);
}

// The reference points at the entry for the present race, sex and profession. Change those members
// first and write through it afterwards, as SetChapter does with m_race.
u32& CrContext::Current() {
    return m_appearance[m_race][m_sex][m_profession];
}

u32 CrContext::GetAppearance() const {
    return m_appearance[m_race][m_sex][m_profession];
}

// Reads the other sex's look for the same race and profession without switching to it.
u32 CrContext::GetAppearanceOfSex(u32 sex) const {
    ASSERTMSG(sex < CR_SEXES, "sex < CHAR_APPEARANCE_SEXES");
    return m_appearance[m_race][sex][m_profession];
}

// Gives the stored value, not the choice. For faces, hair and skin, CrAppearanceValueToChoice
// turns it back into an index.
i32 CrContext::GetAppearanceSlot(u32 slot) const {
    return CharCliAppearanceUnpack(slot, GetAppearance());
}

u32 CrContext::GetSlotColor(u32 slot) const {
    ASSERTMSG(slot < EQUIPMENT_SLOTS, "slot < EQUIPMENT_SLOTS");
    return m_slots[slot].color;
}

u32 CrContext::GetEquippedItem(u32 slot) const {
    ASSERTMSG(slot < EQUIPMENT_SLOTS, "slot < EQUIPMENT_SLOTS");
    return m_items[slot];
}

// A slot is busy while its colour change waits to be sent or waits for its answer. The preview
// leaves busy slots alone until then. The slot must be below 32 for the shift to be defined.
bool CrContext::IsSlotBusy(u32 slot) const {
    return ((m_requestedSlots | m_deferredSlots) >> slot) & 1;
}

// Chapter 0 marks a profession that is not tied to a chapter, and those pass whatever m_chapter
// is.
bool CrContext::IsProfessionAllowed(u32 profession) const {
    const u32 chapter = ConstCharGetProfessionChapter(profession);
    return !chapter || chapter == m_chapter;
}

// A colour or profession request blocks creation both while it waits to be sent and while it is
// unanswered. Code that changes one of these members takes the result before and after, so that it
// can announce a change.
bool CrContext::CanCreate() const {
    return m_nameValid && !m_netRequestPending && !m_deferredSlots && m_pendingProfession == CR_PROFESSION_NONE;
}

// CREATE_STATES is only the starting value of m_state and is not accepted here. Because it differs
// from all real steps, the first call from Start goes through and broadcasts.
void CrContext::SetState(u32 state) {
    ASSERTMSG(state < CREATE_STATES, "state < CREATE_STATES");
    if (state == m_state)
        return;
    m_state = state;
    LogMsgA(LOG_DEBUG, "CharCreate: step %u", state);
    Broadcast(CR_MSG_STATE);
    // Entering the profession step starts the track of the current profession; a profession change
    // during that step is handled by OnProfessionChanged.
    if (state == CR_STATE_PROFESSION && m_profession >= PROFESSION_FIRST && m_profession < CR_PROFESSIONS)
        SndSetMusicState(MUSIC_MODE_CREATION, MUSIC_TRACKS[m_profession - 1]);
}

// Needs no server request: the other sex has its own entry in the table, and GetAppearance returns
// that one as soon as m_sex changes.
void CrContext::SetSex(u32 sex) {
    ASSERTMSG(sex < CR_SEXES, "sex < CHAR_APPEARANCE_SEXES");
    if (sex == m_sex)
        return;
    m_sex = sex;
    TextSetPlayerSex(sex == 1);
    Broadcast(CR_MSG_SEX);
}

// Accepts 0 for no chapter, or 1 to 3. Picking the same chapter again is not filtered out: it asks
// for the profession again and broadcasts.
void CrContext::SetChapter(u32 chapter) {
    m_chapter = chapter;
    if (chapter != 1)
        ChangeFlags(m_flags & ~CR_FLAG_MODE_2);
    if (chapter) {
        ASSERTMSG(chapter != CR_CHAPTER_4, "chapter != CHAPTER_4");
        ASSERTMSG(chapter - 1 < CR_RACES, "chapter - 1 < CHAPTER_RACES");
        m_race = chapter - 1;
        // m_race was set just before, so this writes to the new race's entry. It matters for an
        // entry that RandomAppearance left at 0, which does not carry its race yet.
        Current() = ReplaceSlot(Current(), CHAR_APPEARANCE_RACE, (i32)m_race);
        // A profession of this chapter itself stays; one that another chapter
        // introduced, and the first six, which every chapter offers, give way
        // to profession 1, the card the profession page selects.
        const u32 introduced = ConstCharGetProfessionChapter(m_profession);
        const u32 profession = introduced && introduced == chapter ? m_profession : PROFESSION_FIRST;
        // MarkPending requires that nothing is outstanding, so in that case the profession is
        // parked for Pump. When nothing is outstanding it goes at once, without the delay that
        // RequestProfession applies.
        if (m_submitted || m_netRequestPending) {
            const bool wasCreatable = CanCreate();
            m_pendingProfession = profession;
            m_lastProfessionRequest = ExeTimeGetMs();
            if (wasCreatable != CanCreate())
                Broadcast(CR_MSG_CAN_CREATE);
        } else {
            SendProfession(profession);
        }
    } else {
        // Without a chapter a parked profession is dropped, while m_race keeps its last value.
        m_pendingProfession = CR_PROFESSION_NONE;
    }
    Broadcast(CR_MSG_CHAPTER, chapter);
}

// Takes a choice and stores the converted value. Race, sex and profession are refused because they
// also select the table entry, and changing them in the word alone would make the two disagree.
void CrContext::SetAppearanceSlot(u32 slot, u32 choice) {
    ASSERTMSG(slot < CHAR_APPEARANCES, "property < CHAR_APPEARANCES");
    ASSERTMSG(slot != CHAR_APPEARANCE_PROFESSION, "property != CHAR_APPEARANCE_PROFESSION");
    ASSERTMSG(slot != CHAR_APPEARANCE_SEX, "property != CHAR_APPEARANCE_SEX");
    ASSERTMSG(slot != CHAR_APPEARANCE_RACE, "property != CHAR_APPEARANCE_RACE");
    const u32 race = (u32)CharCliAppearanceUnpack(CHAR_APPEARANCE_RACE, Current());
    // A slot without conversion, such as the height, keeps the choice as it is, so a negative
    // height passed as u32 comes out right after the cast back to i32.
    const u32 value = CrAppearanceChoiceToValue(slot, choice, race, m_sex, m_profession);
    const u32 packed = ReplaceSlot(Current(), slot, (i32)value);
    if (packed == Current())
        return;
    Current() = packed;
    Broadcast(CR_MSG_APPEARANCE, slot);
}

// The one place that writes m_flags, so listeners hear of each real change once and of nothing
// else.
void CrContext::ChangeFlags(u32 flags) {
    if (flags == m_flags)
        return;
    m_flags = flags;
    Broadcast(CR_MSG_FLAGS);
}

void CrContext::SetFlags(u32 mask) {
    ChangeFlags(m_flags | mask);
}

void CrContext::ClearFlags(u32 mask) {
    ChangeFlags(m_flags & ~mask);
}

void CrContext::SetNameValid(bool valid) {
    const bool wasCreatable = CanCreate();
    m_nameValid = valid ? 1 : 0;
    if (wasCreatable != CanCreate())
        Broadcast(CR_MSG_CAN_CREATE);
}

// Callers must have checked that no request is outstanding. Setting the flag makes CanCreate
// false, so comparing with the earlier result alone tells whether to broadcast.
void CrContext::MarkPending() {
    ASSERTMSG(!m_netRequestPending, "!m_netRequestPending");
    const bool wasCreatable = CanCreate();
    m_netRequestPending = 1;
    if (wasCreatable)
        Broadcast(CR_MSG_CAN_CREATE);
}

// Runs when an answer arrives. The caller takes wasCreatable before it changes anything, otherwise
// its own changes would be missing from the comparison.
void CrContext::ClearPending(bool wasCreatable) {
    m_netRequestPending = 0;
    if (wasCreatable != CanCreate())
        Broadcast(CR_MSG_CAN_CREATE);
}

void CrContext::RequestProfession(u32 profession) {
    const u32 now = ExeTimeGetMs();
    // Each parked request replaces the one before and restarts the wait. With the last one sent at
    // 1000 and answered, a request at 1030 is parked, one at 1070 replaces it, and Pump sends that
    // one from 1120 on. The unsigned difference stays right when the clock wraps.
    if (m_submitted || m_netRequestPending || now - m_lastProfessionRequest < PROFESSION_DELAY_MS) {
        const bool wasCreatable = CanCreate();
        m_pendingProfession = profession;
        m_lastProfessionRequest = now;
        if (wasCreatable != CanCreate())
            Broadcast(CR_MSG_CAN_CREATE);
        return;
    }
    SendProfession(profession);
}

// Must be called with no request outstanding. Clearing the parked profession first keeps Pump from
// sending it a second time.
void CrContext::SendProfession(u32 profession) {
    m_pendingProfession = CR_PROFESSION_NONE;
    m_lastProfessionRequest = ExeTimeGetMs();
    MarkPending();
    // A PvP character is sent with chapter 0, whatever chapter was set.
    CharCliSendMsg96(IsPvp() ? 0 : m_chapter, profession);
    // The server dresses the new profession's agent afresh: the chosen
    // colours go along again.
    for (u32 slot = 0; slot < EQUIPMENT_SLOTS; ++slot) {
        // These requests set no bit in m_requestedSlots, so they don't make the slots busy. Slots
        // that map to none are left out, which leaves seven.
        const u32 equip = EQUIP_SLOTS[slot];
        if (equip != CR_EQUIP_SLOT_NONE)
            ItemCliRequestEquipColor(equip, m_slots[slot].color);
    }
}

void CrContext::OnProfessionChanged(u32 profession) {
    const bool wasCreatable = CanCreate();
    // The current profession changes here, on the answer, and not when it is requested. An answer
    // out of range keeps the old one but still ends the wait below.
    m_profession = profession < CR_PROFESSIONS ? profession : m_profession;
    Broadcast(CR_MSG_PROFESSION);
    // The appearance message goes out as well because a new profession means another table entry.
    // The preview registers for this message and not for CR_MSG_PROFESSION.
    Broadcast(CR_MSG_APPEARANCE, CHAR_APPEARANCE_PROFESSION);
    ClearPending(wasCreatable);
    if (m_state == CR_STATE_PROFESSION && m_profession >= PROFESSION_FIRST)
        SndSetMusicState(MUSIC_MODE_CREATION, MUSIC_TRACKS[m_profession - 1]);
}

// Records the colour at once and then sends, parks or drops the request. The record is also what
// SendProfession reads, so a colour that is not sent now still goes along with the next
// profession.
void CrContext::SetSlotColor(u32 slot, u32 color) {
    ASSERTMSG(slot < EQUIPMENT_SLOTS, "slot < EQUIPMENT_SLOTS");
    SlotRecord& record = m_slots[slot];
    if (record.color == color)
        return;
    record.flags |= SLOT_CHANGED;
    record.color = color;
    // A slot that no equip slot wears has nothing to dye at the server, and
    // a request for it would never be answered.
    if (EQUIP_SLOTS[slot] == CR_EQUIP_SLOT_NONE)
        return;
    const u32 bit = 1u << slot;
    // An empty PvP slot has no item to dye. A request parked for it earlier is withdrawn, since a
    // set bit would go on blocking creation.
    if (!m_items[slot] && IsPvp()) {
        if (m_deferredSlots & bit) {
            const bool wasCreatable = CanCreate();
            m_deferredSlots &= ~bit;
            if (wasCreatable != CanCreate())
                Broadcast(CR_MSG_CAN_CREATE);
        }
        return;
    }
    const u32 now = ExeTimeGetMs();
    if (m_submitted || m_netRequestPending || now - m_lastColorRequest < COLOR_DELAY_MS) {
        const bool wasCreatable = CanCreate();
        // Just the slot is remembered, not the colour. Several quick changes to slot 2 set the
        // same bit, 1 << 2 = 4, and end in one request with the last colour.
        m_deferredSlots |= bit;
        m_lastColorRequest = now;
        if (wasCreatable != CanCreate())
            Broadcast(CR_MSG_CAN_CREATE);
        return;
    }
    SendSlot(slot);
}

// The slot must map to an equip slot and no request may be outstanding. SetSlotColor checks the
// mapping before it parks a slot, so Pump need not repeat it.
void CrContext::SendSlot(u32 slot) {
    m_requestedSlots |= 1u << slot;
    m_lastColorRequest = ExeTimeGetMs();
    MarkPending();
    ItemCliRequestEquipColor(EQUIP_SLOTS[slot], m_slots[slot].color);
    m_slots[slot].flags = 0;
}

void CrContext::OnItemEquipped(u32 item) {
    if (item)
        UiIconRelease(item);
    const u32 equip = ItemCliGetEquipSlot(item);
    const bool wasCreatable = CanCreate();
    for (u32 slot = 0; slot < EQUIPMENT_SLOTS; ++slot) {
        // The second test matters because two creation slots map to CR_EQUIP_SLOT_NONE; an item
        // without an equip slot would otherwise land in slot 7.
        if (EQUIP_SLOTS[slot] == equip && equip != CR_EQUIP_SLOT_NONE) {
            m_items[slot] = item;
            // Cleared before the broadcast: the preview skips busy slots, so it would ignore the
            // message if the bit were still set.
            m_requestedSlots &= ~(1u << slot);
            Broadcast(CR_MSG_SLOT_ITEM, slot);
            break;
        }
    }
    // Ends the wait even when the item matched no creation slot.
    ClearPending(wasCreatable);
}

void CrContext::OnItemRemoved(u32 item) {
    if (item)
        UiIconRelease(item);
    const bool wasCreatable = CanCreate();
    for (u32 slot = 0; slot < EQUIPMENT_SLOTS; ++slot) {
        // The slot is found by the item it holds. Empty slots hold 0, so without the first test a
        // zero item would match the first empty slot.
        if (item && m_items[slot] == item) {
            m_items[slot] = 0;
            m_requestedSlots &= ~(1u << slot);
            Broadcast(CR_MSG_SLOT_ITEM, slot);
            break;
        }
    }
    ClearPending(wasCreatable);
}

// Sends at most one request per call, and none while an answer is due. After MarkSubmitted nothing
// more leaves here, so parked requests stay parked.
void CrContext::Pump() {
    if (m_submitted || m_netRequestPending)
        return;
    const u32 now = ExeTimeGetMs();
    // The profession goes before the colours because SendProfession repeats them anyway.
    if (m_pendingProfession != CR_PROFESSION_NONE && now - m_lastProfessionRequest >= PROFESSION_DELAY_MS) {
        SendProfession(m_pendingProfession);
        return;
    }
    // The same limit as elsewhere: more than 499 means at least 500.
    if (m_deferredSlots && now - m_lastColorRequest > COLOR_DELAY_MS - 1) {
        u32 slot = 0;
        // Takes the lowest set bit; the test above guarantees that there is one. With slots 2 and
        // 4 parked, slot 2 goes now, and slot 4 waits for the answer and for a new delay, since
        // SendSlot restarts the clock.
        while (!((m_deferredSlots >> slot) & 1))
            ++slot;
        m_deferredSlots &= ~(1u << slot);
        SendSlot(slot);
    }
}
