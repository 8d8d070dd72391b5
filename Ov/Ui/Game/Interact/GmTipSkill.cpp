// The tooltip over a skill icon: the skill's name, its stat icons along the
// top right, and its description, which follows the agent's rank and the
// concise-descriptions preference while it is open.
#include <algorithm>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Controls/CtlDef.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameTree.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"

namespace {

constexpr u32 CHILD_STYLES = 0x300;
// Stat icons use their stat number as child code, so the two text children must keep codes that no
// stat has.
constexpr u32 CHILD_DESCRIPTION = 11;
constexpr u32 CHILD_NAME = 12;
constexpr u32 TEXT_COLOR = 0xFFF0F0F0;

constexpr PrefId PREF_FLAG_CONCISE_DESCRIPTIONS = 50;
constexpr u32 MOUSE_ALL = ~0u;
constexpr u32 KEY_ACTION_HERO_SKILL = 208;  // whose key the hints name
constexpr TextId TEXT_KEY_HINT = 54515;
constexpr TextId TEXT_ENABLE_AI_HINT = 56680;

// The stats in placing order, from the right edge leftwards.
constexpr u32 STATS_RIGHT_TO_LEFT[] = {GM_SK_STAT_RECHARGE, GM_SK_STAT_ACTIVATION, GM_SK_STAT_ADRENALINE,
                                       GM_SK_STAT_ENERGY,   GM_SK_STAT_EXTRA,      GM_SK_STAT_SACRIFICE,
                                       GM_SK_STAT_UPKEEP};
// Applied in both MeasureTop and Place. The two must agree, or the icons would not fit the width
// that was measured.
constexpr float STAT_MIN_WIDTH = 35;
// The stat icons stand this much into the name's line.
constexpr float STAT_OVERLAP = 4;
constexpr float LINE_GAP = 5;
constexpr float NAME_GAP = 2;
constexpr float DESCRIPTION_MIN_WIDTH = 200;

// The tooltip's own copy of the create record, kept in the frame's parameter slot from create to
// destroy.
struct Tip {
    GmTipSkillRecord record;
};

// Decides which stat children exist at all. Measure and Place do not ask again: they take a
// missing child as a stat that is not shown.
bool StatShown(const SkillData& skill, u32 stat) {
    const GmSkillStats stats = GmSkillGetStats(skill);
    switch (stat) {
        case GM_SK_STAT_ADRENALINE: return stats.adrenaline != 0;
        case GM_SK_STAT_ENERGY: return stats.energy != 0;
        case GM_SK_STAT_SACRIFICE: return stats.sacrifice != 0;
        case GM_SK_STAT_EXTRA: return stats.extra != 0;
        // GM_SKILL_NO_RECHARGE is a marker and not a time, so it is hidden just as 0 is.
        case GM_SK_STAT_RECHARGE: return stats.recharge != 0 && stats.recharge != GM_SKILL_NO_RECHARGE;
        case GM_SK_STAT_ACTIVATION: return stats.activation != 0;
        case GM_SK_STAT_UPKEEP: return stats.upkeep;
        default: return false;
    }
}

// The display name of the first key bound to the hero skill action, or the
// action's own name.
CodedString HintKeyName() {
    // FrameEnumOsKeys moves index on with each call, so the loop goes past bound keys that have no
    // display name until it finds one that has.
    u32 index = 0, osKey = 0;
    while (FrameEnumOsKeys(KEY_ACTION_HERO_SKILL, &index, &osKey))
        if (ConstKeyIsNamed(osKey))
            return ConstKeyGetName(osKey);
    return ConstKeyGetName(KEY_ACTION_HERO_SKILL);
}

// Builds the whole text anew on each call, with the rank and the preference as they are at that
// moment. That is why a call to WriteDescription is enough to bring an open tooltip up to date.
CodedString Description(const GmTipSkillRecord& record) {
    CodedString text;
    switch (record.powerType) {
        case GM_TIP_SKILL_POWER_OWN:
            // The rank is looked up now and not kept in the record, so a changed attribute or
            // title shows at the next rewrite.
            text = GmSkGetRankDescription(record.skillId, GmSkGetAttributeRank(record.skillId, record.agentId));
            break;
        case GM_TIP_SKILL_POWER_RANK:
            text = GmSkGetRankDescription(record.skillId, record.rank);
            break;
        default:
            // An unknown power type is logged and then treated as the range, so the tooltip still
            // shows a description.
            if (record.powerType != GM_TIP_SKILL_POWER_RANGE)
                LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmTipSkill: power type %u shows the whole range",
                                 record.powerType);
            text = GmSkGetRangeDescription(record.skillId);
            break;
    }
    const u32 hints = record.flags & (GM_TIP_SKILL_FLAG_SHOW_KEY_HINT | GM_TIP_SKILL_FLAG_SHOW_ENABLE_AI_HINT);
    if (!hints)
        return text;
    // Only one hint text can be chosen below, so a record that asks for both gets the description
    // alone.
    if (hints == (GM_TIP_SKILL_FLAG_SHOW_KEY_HINT | GM_TIP_SKILL_FLAG_SHOW_ENABLE_AI_HINT)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmTipSkill: skill %u asks for both hints; shows neither",
                         record.skillId);
        return text;
    }
    const TextId hint = hints == GM_TIP_SKILL_FLAG_SHOW_KEY_HINT ? TEXT_KEY_HINT : TEXT_ENABLE_AI_HINT;
    // The break goes in only once a hint is certain, so a description without one does not end in
    // an empty paragraph.
    text = TextAppendId(text, CONST_TEXT_ID_PARAGRAPH_BREAK);
    return TextAppendFormat(text, hint, TEXT_PARAM_CODED1, HintKeyName(), TEXT_PARAM_END);
}

void WriteDescription(FrameId frameId, const Tip& tip) {
    CtlTextMlSetCoded(FrameGetChild(frameId, CHILD_DESCRIPTION), Description(tip.record));
}

FrameId CreateText(FrameId frameId, u32 code, CodedString text) {
    const FrameId child = FrameCreate(frameId, CHILD_STYLES, code, CtlTextMlProc, nullptr, nullptr);
    FrameSetMouseFlags(child, 0, MOUSE_ALL);
    CtlSendValue<CTL_TEXTML_MSG_SET_COLOR>(child, TEXT_COLOR);
    CtlTextMlSetCoded(child, text);
    return child;
}

// An unknown skill still gets a tooltip: no stat icons, the placeholder as its name, and the
// placeholder that Description produces.
void Create(FrameId frameId, Tip* tip) {
    const GmTipSkillRecord& record = tip->record;
    const SkillData* skill = record.skillId ? ConstSkillGet(record.skillId) : nullptr;
    if (!skill)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmTipSkill: skill %u is not in the table", record.skillId);
    if (skill)
        for (u32 stat : STATS_RIGHT_TO_LEFT) {
            if (!StatShown(*skill, stat))
                continue;
            // This record lives only for one pass of the loop, so the icon has to take what it
            // needs from it while it is being created.
            const GmCtlSkStatCreate create = {record.skillId, stat};
            const FrameId child = FrameCreate(frameId, CHILD_STYLES, stat, GmCtlSkStatProc, (void*)&create, nullptr);
            FrameSetMouseFlags(child, 0, MOUSE_ALL);
        }
    CreateText(frameId, CHILD_NAME, TextFromId(skill ? skill->nameText : CONST_TEXT_ID_UNKNOWN));
    // Starts empty and is filled by WriteDescription, the same path that later changes take.
    CreateText(frameId, CHILD_DESCRIPTION, TextFromId(CONST_TEXT_ID_EMPTY));
    WriteDescription(frameId, *tip);
    FrameRegisterMessage(frameId, PREF_UI_MSG_FLAG);
    // Only the agent's own rank can change while the tooltip is open. A fixed rank or a range
    // depends on nothing but the skill and the preference.
    if (record.powerType == GM_TIP_SKILL_POWER_OWN) {
        FrameRegisterMessage(frameId, CHAR_UI_ATTRIB_RECORD);
        FrameRegisterMessage(frameId, UI_MSG_CHAR_TITLE);
    }
}

// Whether a UI message changes what the description shows.
bool Rewrites(const Tip& tip, u32 msgId, const void* msg) {
    // May be null for an unknown skill; the two rank messages then never cause a rewrite, while
    // the preference still does.
    const SkillData* skill = ConstSkillGet(tip.record.skillId);
    switch (msgId) {
        case PREF_UI_MSG_FLAG: {
            const auto* change = (const PrefUiMsg*)msg;
            return change && change->pref == PREF_FLAG_CONCISE_DESCRIPTIONS;
        }
        case CHAR_UI_ATTRIB_RECORD: {
            // The attribute record starts with the attribute's id.
            const auto* change = (const CharUiAttribRecordMsg*)msg;
            // Changes to other agents or to other attributes leave the text as it is. The record
            // pointer is tested before its id is read.
            return tip.record.powerType == GM_TIP_SKILL_POWER_OWN && skill && change && change->record &&
                   change->agent == tip.record.agentId && change->record->id == skill->attribute;
        }
        case UI_MSG_CHAR_TITLE:
            // The message's value is compared as the id of the title that changed.
            return tip.record.powerType == GM_TIP_SKILL_POWER_OWN && skill && CtlMsgValue(msg) == skill->title;
        default:
            return false;
    }
}

// What the name and the icons take up along the top. Measure uses all of it; Place fills in only
// the heights, which are all that TopLine reads.
struct Sizes {
    FramePoint name;
    float statsWidth = 0;
    float statsHeight = 0;
};

Sizes MeasureTop(FrameId frameId, FramePoint limit) {
    Sizes sizes;
    sizes.name = FrameMeasure(FrameGetChild(frameId, CHILD_NAME), limit);
    for (u32 stat : STATS_RIGHT_TO_LEFT)
        if (const FrameId child = FrameGetChild(frameId, stat)) {
            const FramePoint size = FrameMeasure(child, limit);
            // Icons 30 and 48 wide count as 35 + 48 = 83, because the narrow one is raised to the
            // minimum.
            sizes.statsWidth += std::max(size.x, STAT_MIN_WIDTH);
            sizes.statsHeight = std::max(sizes.statsHeight, size.y);
        }
    return sizes;
}

float TopLine(const Sizes& sizes) {
    // A name 18 high beside icons 24 high gives max(18, 24 - 4, 0) = 20. Without icons the middle
    // term is -4 and the name's height decides.
    return std::max({sizes.name.y, sizes.statsHeight - STAT_OVERLAP, 0.0f});
}

void Measure(FrameId frameId, const FrameMsgMeasure& measure) {
    if (!measure.out)
        return;
    const FramePoint limit = {measure.maxWidth, measure.maxHeight};
    const Sizes sizes = MeasureTop(frameId, limit);
    const FrameId description = FrameGetChild(frameId, CHILD_DESCRIPTION);
    float width = sizes.name.x + NAME_GAP + sizes.statsWidth;
    // The top row sets the width unless it is narrower than 200. A name of 120 with one icon of 35
    // makes 157; if the description, measured at 200, takes 180, the tooltip becomes 180 wide. A
    // top row of 200 or more is kept, and the description wraps to it.
    if (width < DESCRIPTION_MIN_WIDTH)
        width = std::max(width, FrameMeasure(description, {DESCRIPTION_MIN_WIDTH, measure.maxHeight}).x);
    // The description is measured again at the final width, since its height depends on where its
    // lines wrap. A top line of 20 and a text of 40 make 20 + 5 + 40 = 65.
    const float height = TopLine(sizes) + LINE_GAP + FrameMeasure(description, {width, measure.maxHeight}).y;
    *measure.out = {width, height};
}

void Place(FrameId frameId, const FrameMsgPlace& place) {
    FrameRect margins = {0, 0, place.clientWidth, place.clientHeight};
    FrameMarginsParams params = {};
    // The name goes first and takes its width from the left of the margins; the icons then share
    // what remains, each taking its width from the right. This is why the stats are listed from
    // right to left.
    FramePlaceInMargins(FrameGetChild(frameId, CHILD_NAME), FRAME_PLACE_CONSUME_X | FRAME_PLACE_TOP | FRAME_PLACE_LEFT,
                        &margins, &params);
    Sizes sizes;
    // FramePlaceInMargins reports the placed height back through params, so the top line follows
    // what was really placed.
    sizes.name.y = std::max(params.height, 0.0f);
    for (u32 stat : STATS_RIGHT_TO_LEFT)
        if (const FrameId child = FrameGetChild(frameId, stat)) {
            FrameMarginsParams statParams = {FrameMarginsParams::INPUT_WIDTH_MIN, STAT_MIN_WIDTH};
            FramePlaceInMargins(child, FRAME_PLACE_CONSUME_X | FRAME_PLACE_TOP | FRAME_PLACE_RIGHT, &margins,
                                &statParams);
            sizes.statsHeight = std::max(sizes.statsHeight, statParams.height);
        }
    // The name and the icons have used up width in the margins, so these start afresh for the
    // description, which gets the full width.
    margins = {0, 0, place.clientWidth, place.clientHeight};
    // The same offset that Measure adds above the description, so the text gets the height
    // measured for it.
    FrameMarginsShrink(TopLine(sizes) + LINE_GAP, FRAME_PLACE_TOP, &margins);
    FramePlaceInMargins(FrameGetChild(frameId, CHILD_DESCRIPTION), FRAME_PLACE_TOP | FRAME_PLACE_LEFT, &margins,
                        nullptr);
}

}  // namespace

int GmTipSkillProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Null until the create message has stored the tip, and again after destroy, so the cases
    // below test it before use.
    Tip* tip = hdr->param ? (Tip*)*hdr->param : nullptr;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &UiCtlTipProc;
            return 1;
        case FRAME_MSG_CREATE: {
            const auto* record = (const GmTipSkillRecord*)((const FrameMsgCreate*)msg)->createParam;
            ASSERTMSG(hdr->param && !tip, "!obj");
            ASSERTMSG(record, "msg.createParam");
            // The record is copied, so the caller's may go away once the create message has
            // returned.
            tip = new Tip{*record};
            *hdr->param = tip;
            // Runs after the tip is in the frame's slot, so messages that reach this frame while
            // its children are being made already find it.
            Create(hdr->frameId, tip);
            break;
        }
        case FRAME_MSG_DESTROY:
            for (u32 msgId : {(u32)PREF_UI_MSG_FLAG, (u32)CHAR_UI_ATTRIB_RECORD, (u32)UI_MSG_CHAR_TITLE})
                FrameUnregisterMessage(hdr->frameId, msgId);
            delete tip;
            // Clearing the slot keeps a message that arrives later in the teardown from reaching
            // the deleted tip.
            if (hdr->param)
                *hdr->param = nullptr;
            break;
        case FRAME_MSG_MEASURE:
            if (tip) {
                Measure(hdr->frameId, *(const FrameMsgMeasure*)msg);
                return 1;
            }
            break;
        case FRAME_MSG_PLACE:
            if (tip) {
                Place(hdr->frameId, *(const FrameMsgPlace*)msg);
                return 1;
            }
            break;
        default:
            // The rewrite does not consume the message: it still goes on to FrameDefProc.
            if (tip && Rewrites(*tip, hdr->msgId, msg))
                WriteDescription(hdr->frameId, *tip);
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
