// The skill card: the skill list's description panel with the skill's icon,
// name, an optional tag, its stat icons and its description, which follows
// the user's rank and the concise-text preference. A skill drags off it.
#include "Base/Rtl/RtlLog.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlText.h"
#include "GmCtlSkLocal.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"

namespace {

using namespace gmctlsk;

constexpr u32 DESC_STYLES = CTL_VIEW_STYLE_SCROLL_ON_RIGHT;
constexpr u32 CARD_NAME_STYLES = CTLTEXT_STYLE_SINGLELINE;
constexpr u32 CARD_TAG_STYLES = CTLTEXT_STYLE_SINGLELINE | CTLTEXT_STYLE_RIGHT;
constexpr u32 NAME_TEXT_STYLE = 8;
constexpr u32 FLAG_LIT = 0x1;
constexpr u32 FLAG_TAG_A = 0x2;
constexpr u32 FLAG_TAG_B = 0x4;
// Upper rank for the description when the card has no user; skills tied to a title use the other
// limit.
constexpr u32 RANK_TOP = 12;
constexpr u32 RANK_TOP_TITLE = 15;
constexpr const wchar* FORM_TAG = u"GmCtlSkList-Description-Tag";
constexpr const wchar* FORM_NO_TAG = u"GmCtlSkList-Description-NoTag";

// A slot's index in STAT_SLOTS is also its index in the kinds that GmCtlSkCardStatKinds fills, so
// the two orders must stay the same: cost, activation, recharge, upkeep.
struct StatSlot {
    u32 code;
    const wchar* name;
};
const StatSlot STAT_SLOTS[GM_SK_CARD_STATS] = {
    {GM_SK_CARD_CHILD_STAT_COST, u"SkillStat2"},
    {GM_SK_CARD_CHILD_STAT_ACTIVATION, u"SkillStat3"},
    {GM_SK_CARD_CHILD_STAT_RECHARGE, u"SkillStat4"},
    {GM_SK_CARD_CHILD_STAT_UPKEEP, u"SkillStat1"},
};

// The card's state is just the skill, the flags and the user. WriteTexts derives all the texts
// from these three, so a change to any input that affects the wording ends in a call to it.
class SkCard : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        const FrameId icon = FrameCreate(m_frameId, 0, GM_SK_CARD_CHILD_ICON, SKILL_IMAGE, nullptr, u"ImgIcon");
        FrameSetMouseFlags(icon, 0, MOUSE_ALL);
        const CtlViewContent content = {0, CtlTextMlProc, nullptr};
        FrameCreate(m_frameId, DESC_STYLES, GM_SK_CARD_CHILD_DESC, UiCtlScrollViewProc, (void*)&content, u"TxtDesc");
        const FrameId name =
            FrameCreate(m_frameId, CARD_NAME_STYLES, GM_SK_CARD_CHILD_NAME, CtlTextProc, nullptr, u"TxtName");
        FrameSetTextStyle(name, NAME_TEXT_STYLE);
        const FrameId tag =
            FrameCreate(m_frameId, CARD_TAG_STYLES, GM_SK_CARD_CHILD_TAG, CtlTextProc, nullptr, u"TxtTag");
        FrameSetTextStyle(tag, TAG_TEXT_STYLE);
        FrameShow(tag, false);
        FrameApplyForm(m_frameId, FORM_NO_TAG);
        // These messages report changes outside the card that can alter the description.
        // OnFrameDestroy must unregister the same set.
        for (u32 msgId : {(u32)CHAR_UI_ATTRIB_RECORD, (u32)UI_MSG_CHAR_TITLE, (u32)PREF_UI_MSG_FLAG})
            FrameRegisterMessage(m_frameId, msgId);
        // No skill is set yet, so this leaves the texts blank.
        WriteTexts();
    }
    void OnFrameDestroy() override {
        for (u32 msgId : {(u32)CHAR_UI_ATTRIB_RECORD, (u32)UI_MSG_CHAR_TITLE, (u32)PREF_UI_MSG_FLAG})
            FrameUnregisterMessage(m_frameId, msgId);
    }
    void OnFrameMouseDown(const FrameMouseEvent* msg) override {
        // An empty card has nothing to drag, so skill 0 never starts one.
        if (msg->button == PRIMARY_BUTTON && m_skillId)
            BeginDrag(msg->button);
    }
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void*, int* result) {
        *result = 1;
        // Only some messages carry a plain value. The attribute and preference cases ignore it and
        // read the message as a record instead.
        const u32 value = CtlMsgValue(msg);
        switch (hdr->msgId) {
            case GM_SK_CARD_MSG_SET_USER:
                if (value != m_user) {
                    m_user = value;
                    WriteTexts();
                }
                return true;
            case GM_SK_CARD_MSG_SET_FLAGS:
                SetFlags(value);
                return true;
            case GM_SK_CARD_MSG_SET_SKILL:
                SetSkill(value);
                return true;
            case CHAR_UI_ATTRIB_RECORD: {
                const auto* record = (const CharUiAttribRecordMsg*)msg;
                // The attribute record starts with the attribute's id.
                const SkillData* skill = ConstSkillGet(m_skillId);
                // A change counts only for the user shown and for the attribute the skill uses.
                // Without a user the description does not depend on anyone's rank, so there is
                // nothing to rewrite.
                if (record && record->record && record->agent == m_user && m_user && skill &&
                    *(const u32*)record->record == skill->attribute)
                    WriteTexts();
                return true;
            }
            case UI_MSG_CHAR_TITLE:
                if (const SkillData* skill = m_skillId ? ConstSkillGet(m_skillId) : nullptr;
                    skill && skill->title == value)
                    WriteTexts();
                return true;
            case PREF_UI_MSG_FLAG:
                if (const auto* change = (const PrefUiMsg*)msg; change && change->pref == PREF_FLAG_CONCISE_SKILL_TEXT)
                    WriteTexts();
                return true;
            default:
                break;
        }
        return false;
    }

private:
    void SetFlags(u32 flags) {
        if (flags == m_flags)
            return;
        // Only the bits that differ cause work: going from 0x1 to 0x3 leaves 0x2, which rewrites
        // the texts and leaves the icon alone.
        const u32 changed = flags ^ m_flags;
        m_flags = flags;
        if (changed & FLAG_LIT)
            SendValue(FrameGetChild(m_frameId, GM_SK_CARD_CHILD_ICON), GM_CTL_SKILL_IMAGE_MSG_DESATURATED,
                      flags & FLAG_LIT);
        if (changed & (FLAG_TAG_A | FLAG_TAG_B))
            WriteTexts();
    }
    void SetSkill(u32 skillId) {
        // Setting the same skill again keeps the stat icons and the reader's scroll position.
        if (skillId == m_skillId)
            return;
        m_skillId = skillId;
        const FrameId icon = FrameGetChild(m_frameId, GM_SK_CARD_CHILD_ICON);
        SendValue(icon, GM_CTL_SKILL_IMAGE_MSG_SKILL, skillId);
        SendValue(icon, GM_CTL_SKILL_IMAGE_MSG_NOT_ALLOWED, GmSkIsSkillAllowed(skillId) ? 0 : 1);
        // The old stat frames go first because the new ones are created under the same child
        // codes. A slot that had no stat has no frame to destroy.
        for (const StatSlot& slot : STAT_SLOTS)
            if (const FrameId stat = FrameGetChild(m_frameId, slot.code))
                FrameDestroy(stat);
        // Skill 0 or an unknown id gives null: no stat icons are made and WriteTexts blanks the
        // texts.
        const SkillData* skill = skillId ? ConstSkillGet(skillId) : nullptr;
        if (skill) {
            u32 kinds[GM_SK_CARD_STATS];
            // The result is not needed here, since a conflicting pair has already been left as
            // GM_SK_STAT_NONE and the other stats can still be shown.
            GmCtlSkCardStatKinds(*skill, kinds);
            for (u32 i = 0; i < GM_SK_CARD_STATS; ++i) {
                if (kinds[i] == GM_SK_STAT_NONE)
                    continue;
                const GmCtlSkStatCreate create = {skillId, kinds[i]};
                FrameCreate(m_frameId, 0, STAT_SLOTS[i].code, GmCtlSkStatProc, (void*)&create, STAT_SLOTS[i].name);
            }
        }
        WriteTexts();
        // Done after the new text is in place, so that each newly set skill is read from its
        // beginning.
        CtlViewSetScrollV(FrameGetChild(m_frameId, GM_SK_CARD_CHILD_DESC), 0);
    }
    CodedString Description(const SkillData* skill) const {
        if (!skill)
            return TextFromId(CONST_TEXT_ID_EMPTY);
        const bool concise = PrefGetFlag(PREF_FLAG_CONCISE_SKILL_TEXT) != 0;
        if (m_user) {
            // With a user the same rank is passed for both ends, so the text is for that one rank.
            // Without one the ends are 0 and 12, or 0 and 15 for a skill with a title.
            const u32 rank = GmSkGetAttributeRank(m_skillId, m_user);
            return GmSkillGetDescription(m_skillId, rank, rank, concise);
        }
        const u32 top = skill->title != CHAR_TITLE_NONE ? RANK_TOP_TITLE : RANK_TOP;
        return GmSkillGetDescription(m_skillId, 0, top, concise);
    }
    // Rebuilds the description, name and tag from the current state each time, so callers must
    // store their change before calling. It is harmless to call with no skill.
    void WriteTexts() {
        const SkillData* skill = m_skillId ? ConstSkillGet(m_skillId) : nullptr;
        CtlTextMlSetCoded(FrameGetChild(m_frameId, GM_SK_CARD_CHILD_DESC), Description(skill));
        CtlTextSetCoded(FrameGetChild(m_frameId, GM_SK_CARD_CHILD_NAME),
                        TextFromId(skill ? skill->nameText : CONST_TEXT_ID_EMPTY));
        const FrameId tag = FrameGetChild(m_frameId, GM_SK_CARD_CHILD_TAG);
        // Tag A wins when both bits are set; 0 means no tag.
        const TextId tagText = (m_flags & FLAG_TAG_A) ? TEXT_TAG_A : (m_flags & FLAG_TAG_B) ? TEXT_TAG_B : 0;
        // Without a tag the old text may stay in the frame, because the frame is hidden just
        // below.
        if (tagText)
            CtlTextSetCoded(tag, TextFromId(tagText));
        FrameShow(tag, tagText != 0);
        FrameApplyForm(m_frameId, tagText ? FORM_TAG : FORM_NO_TAG);
    }
    void BeginDrag(u32 button) {
        const FrameId self = m_frameId;
        BeginSkillDrag(self, button, GM_SK_CARD_NOTIFY_MAY_DRAG, GM_SK_CARD_NOTIFY_DRAG_SIZE, m_skillId, m_user,
                       [skillId = m_skillId](FramePoint size) {
                           const FrameId drag =
                               FrameCreateDragFrame(0, SKILL_IMAGE, nullptr, size, {size.x / 2, size.y / 2});
                           SendValue(drag, GM_CTL_SKILL_IMAGE_MSG_SKILL, skillId);
                       });
    }

    u32 m_skillId = 0;
    u32 m_flags = 0;
    u32 m_user = 0;
};

}  // namespace

// Fills all four entries whatever the data holds, and returns false when a conflicting pair was
// found. A skill with energy, an activation and a recharge but nothing else gives energy,
// activation, recharge, none, and returns true.
bool GmCtlSkCardStatKinds(const SkillData& skill, u32 kinds[GM_SK_CARD_STATS]) {
    const GmSkillStats stats = GmSkillGetStats(skill);
    bool sound = true;
    for (u32 i = 0; i < GM_SK_CARD_STATS; ++i)
        kinds[i] = GM_SK_STAT_NONE;
    // Both costs, or both upkeeps, are table data the card cannot show: it
    // shows neither of the pair.
    if (stats.energy && stats.adrenaline) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmCtlSkCard: skill %u costs energy and adrenaline", skill.id);
        sound = false;
    } else if (stats.energy) {
        kinds[0] = GM_SK_STAT_ENERGY;
    } else if (stats.adrenaline) {
        kinds[0] = GM_SK_STAT_ADRENALINE;
    }
    if (stats.activation != 0)
        kinds[1] = GM_SK_STAT_ACTIVATION;
    // GM_SKILL_NO_RECHARGE is a marker and not a time, so it must be kept out along with 0.
    if (stats.recharge != 0 && stats.recharge != GM_SKILL_NO_RECHARGE)
        kinds[2] = GM_SK_STAT_RECHARGE;
    // Three stats compete for the last slot. Upkeep with sacrifice is logged and shows neither,
    // while the extra stat appears only when both of those are zero; beside one of them it is
    // dropped without a log.
    if (stats.upkeep && stats.sacrifice) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmCtlSkCard: skill %u has an upkeep and a sacrifice",
                         skill.id);
        sound = false;
    } else if (stats.upkeep) {
        kinds[3] = GM_SK_STAT_UPKEEP;
    } else if (stats.sacrifice) {
        kinds[3] = GM_SK_STAT_SACRIFICE;
    } else if (stats.extra) {
        kinds[3] = GM_SK_STAT_EXTRA;
    }
    return sound;
}

int GmCtlSkCardProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The drag frame is taken down here, and the message still goes on to the card's instance.
    if (hdr->msgId == FRAME_MSG_DRAG_END)
        FrameDestroyDragFrame();
    return UiCtlInstanceProc<SkCard>(hdr, msg, out);
}
