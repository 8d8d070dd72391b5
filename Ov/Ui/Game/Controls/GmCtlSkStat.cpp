// The stat icon: one property of a skill as a small picture and a number,
// with a tooltip naming it; and the properties as the skill table holds them.
#include <cmath>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlText.h"
#include "GmCtlSkLocal.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Controls/UiTip.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"

namespace {

using namespace gmctlsk;

constexpr u32 IMAGE_STYLES = 0x300;
constexpr u32 STAT_TEXT_STYLES = 0x88300;
constexpr u32 TEXT_STYLE_VALUE = 1;
constexpr u32 STAT_ICON_SIZE = 16;
constexpr u32 STAT_ICON_COUNT = 11;
// Both children use this placement against one shared margins rectangle, so the order of the calls
// in Place decides the layout: the picture is placed first, at the right, and the number goes into
// what that call leaves.
constexpr u32 IMAGE_PLACE = FRAME_PLACE_CONSUME_X | FRAME_PLACE_RIGHT | FRAME_PLACE_CENTER;
constexpr float STAT_TEXT_DROP = 4;
constexpr u32 UPKEEP_WORD = 0x20000;
constexpr u32 SKILL_FLAG_EXTRA_STAT = 0x1;

// One row of KINDS: which cell of the icon art a stat shows, and which text names it in the
// tooltip.
struct Kind {
    u32 image;
    TextId tip;
};
// The stat kind is the index, so the rows must stay in the order of the GM_SK_STAT constants. The
// image numbers follow the art instead: kind 0 shows cell 8 and kind 7 shows cell 0. Each must
// stay below STAT_ICON_COUNT.
const Kind KINDS[GM_SK_STAT_KINDS] = {
    {8, CONST_TEXT_ID_UNKNOWN}, {4, 905}, {5, 906}, {1, 907}, {7, 73188},
    {2, 910}, {3, 908}, {0, 909}, {6, CONST_TEXT_ID_UNKNOWN}, {10, CONST_TEXT_ID_UNKNOWN},
};

// Shared by all stat icons. It is made at class init and closed at class term, and Create hands it
// to each new picture, so no icon may be created outside that span.
HFrameImageList s_statIconImageList;

CodedString Number(u32 value) {
    return TextFormat(CONST_TEXT_ID_NUMBER, TEXT_PARAM_NUM1, value, TEXT_PARAM_END);
}

CodedString Percent(CodedString number) {
    return TextFormat(TEXT_PERCENT, TEXT_PARAM_CODED1, number, TEXT_PARAM_END);
}

// The tooltip formats its text when it shows.
struct StatTip {
    // Must stay the first member: CreateTip is given a pointer to the factory and casts it back to
    // the whole StatTip to reach the ids behind it.
    UiTipFactory factory;
    u32 skillId;
    u32 kind;
};

// Copies the two ids out of the StatTip and builds the text anew on each GetText call, so it needs
// nothing from the icon frame.
class StatTipContent : public UiTipContent {
public:
    explicit StatTipContent(const StatTip& tip) : m_skillId(tip.skillId), m_kind(tip.kind) {}
    CodedString GetText() override {
        return TextFormat(GmCtlSkStatTipText(m_kind), TEXT_PARAM_CODED1, GmCtlSkStatValueText(m_skillId, m_kind),
                          TEXT_PARAM_END);
    }
    bool OnMessage(const FrameMsgHdr*, const void*, void*) override { return false; }
    void GetMessages(TGrowArray<u32>*) override {}

private:
    u32 m_skillId;
    u32 m_kind;
};

UiTipContent* CreateTip(const UiTipFactory* factory) {
    return new StatTipContent(*(const StatTip*)factory);
}

// The number is formatted once, here, whereas the tooltip works its value out again whenever its
// text is asked for. The caller has already checked that kind is in range.
void Create(FrameId frameId, const GmCtlSkStatCreate& create) {
    const CtlImageListImage image = {s_statIconImageList, GmCtlSkStatImage(create.kind)};
    FrameCreate(frameId, IMAGE_STYLES, GM_SK_STAT_CHILD_IMAGE, CtlImageListProc, (void*)&image, nullptr);
    const FrameId text = FrameCreate(frameId, STAT_TEXT_STYLES, GM_SK_STAT_CHILD_TEXT, CtlTextProc, nullptr, nullptr);
    FrameSetTextStyle(text, TEXT_STYLE_VALUE);
    CtlTextSetCoded(text, GmCtlSkStatValueText(create.skillId, create.kind));
    const StatTip tip = {{&CreateTip}, create.skillId, create.kind};
    FrameSetTip(frameId, 0, UiTipContentProc, (void*)&tip, sizeof(tip));
}

void Place(FrameId frameId, const FrameMsgPlace& place) {
    FrameRect margins = {0, 0, place.clientWidth, place.clientHeight};
    FramePlaceInMargins(FrameGetChild(frameId, GM_SK_STAT_CHILD_IMAGE), IMAGE_PLACE, &margins, nullptr);
    // Done after the picture is placed, so that only the number is shifted down.
    FrameMarginsShrink(STAT_TEXT_DROP, FRAME_PLACE_TOP, &margins);
    FramePlaceInMargins(FrameGetChild(frameId, GM_SK_STAT_CHILD_TEXT), IMAGE_PLACE, &margins, nullptr);
}

// The children sit side by side, so widths add and the taller one sets the height: a 16 by 16
// picture with a 20 by 12 number measures 36 by 16.
FramePoint Measure(FrameId frameId) {
    const FramePoint image = FrameMeasureUnbounded(FrameGetChild(frameId, GM_SK_STAT_CHILD_IMAGE));
    const FramePoint text = FrameMeasureUnbounded(FrameGetChild(frameId, GM_SK_STAT_CHILD_TEXT));
    return {image.x + text.x, std::max(image.y, text.y)};
}

}  // namespace

// Three stats are packed into value13: the low byte is the extra stat, the next the energy code,
// the third the sacrifice. A value of 0x00210503 gives extra 3, energy code 5 and sacrifice 33.
// Whatever is not filled in stays 0, including energy when its code is out of range.
GmSkillStats GmSkillGetStats(const SkillData& skill) {
    GmSkillStats stats = {};
    // The energy code is a byte of the table file: one past the energy table
    // costs nothing rather than reading past it.
    const u32 code = skill.value13 >> 8 & 0xFF;
    if (code < CONST_SKILL_ENERGIES) {
        stats.energy = *ConstSkillGetEnergy(code);
    } else {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmCtlSkStat: skill %u has energy code %u", skill.id, code);
    }
    stats.adrenaline = skill.adrenaline & 0xFFFF;
    stats.activation = skill.timeA;
    stats.recharge = skill.recharge;
    // The whole word has to match; another nonzero value does not count as upkeep.
    stats.upkeep = skill.values17[0] == UPKEEP_WORD;
    stats.sacrifice = skill.value13 >> 16 & 0xFF;
    stats.extra = (skill.flags & SKILL_FLAG_EXTRA_STAT) ? (skill.value13 & 0xFF) : 0;
    return stats;
}

u32 GmCtlSkStatImage(u32 kind) {
    ASSERTMSG(kind < GM_SK_STAT_KINDS, "kind < GM_SK_STAT_KINDS");
    return KINDS[kind].image;
}

TextId GmCtlSkStatTipText(u32 kind) {
    ASSERTMSG(kind < GM_SK_STAT_KINDS, "kind < GM_SK_STAT_KINDS");
    return KINDS[kind].tip;
}

// An id with no skill record is read as a skill whose stats are all zero, so the caller still gets
// a text.
CodedString GmCtlSkStatValueText(u32 skillId, u32 kind) {
    ASSERTMSG(kind < GM_SK_STAT_KINDS, "kind < GM_SK_STAT_KINDS");
    const SkillData* skill = ConstSkillGet(skillId);
    const GmSkillStats stats = skill ? GmSkillGetStats(*skill) : GmSkillStats{};
    switch (kind) {
        case GM_SK_STAT_ADRENALINE:
            // Rounds up to whole strikes, since a part of a strike still takes a full one. If a
            // strike were worth 25, then 80 would give (80 + 24) / 25 = 4, and 0 would stay 0.
            return Number((stats.adrenaline + ADRENALINE_PER_STRIKE - 1) / ADRENALINE_PER_STRIKE);
        case GM_SK_STAT_FIVE:
            return Percent(Number(5));
        case GM_SK_STAT_ENERGY:
            return Number(stats.energy);
        case GM_SK_STAT_SACRIFICE:
            return Percent(Number(stats.sacrifice));
        case GM_SK_STAT_ACTIVATION:
            // Asks for the activation time by skill id instead of using stats.activation, and
            // shows a negative time as 0.
            return GmSkFormatQuarterSeconds(std::max(0.0f, GmSkGetActivationTime(skillId)));
        case GM_SK_STAT_RECHARGE:
            return Number(stats.recharge);
        case GM_SK_STAT_UPKEEP:
            // The amount is always one, put into the negative number format; the skill record is
            // not consulted.
            return TextFormat(CONST_TEXT_ID_NEGATIVE, TEXT_PARAM_NUM1, 1u, TEXT_PARAM_END);
        case GM_SK_STAT_EXTRA:
            return Number(skill ? (skill->value13 & 0xFF) : 0);
        default:
            return TextFromId(CONST_TEXT_ID_UNKNOWN);
    }
}

int GmCtlSkStatProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT: {
            ASSERTMSG(!s_statIconImageList, "!s_statIconImageList");
            const u32 cell[2] = {STAT_ICON_SIZE, STAT_ICON_SIZE};
            // 128 by 32 in cells of 16 gives 8 columns and 2 rows, room for 16 cells, of which the
            // first 11 are used.
            const u32 dims[2] = {128, 32};
            s_statIconImageList = FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, GR_TEXOP_BLEND,
                                                          GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_CONSTANT_ALPHA, cell,
                                                          dims, UiCtlArtName(GM_CTL_ART_SKILL_STATS).name,
                                                          STAT_ICON_COUNT);
            return 1;
        }
        case FRAME_MSG_CLASS_TERM:
            ASSERTMSG(s_statIconImageList, "s_statIconImageList");
            HandleClose(s_statIconImageList);
            s_statIconImageList = nullptr;
            return 1;
        case FRAME_MSG_CREATE: {
            const auto* create = (const GmCtlSkStatCreate*)((const FrameMsgCreate*)msg)->createParam;
            ASSERTMSG(create, "msg.createParam");
            ASSERTMSG(create->kind < GM_SK_STAT_KINDS, "createParam.kind < GM_SK_STAT_KINDS");
            // Unlike placing and measuring, creation goes on to FrameDefProc afterwards, as does a
            // measure message that has no out pointer.
            Create(hdr->frameId, *create);
            break;
        }
        case FRAME_MSG_PLACE:
            Place(hdr->frameId, *(const FrameMsgPlace*)msg);
            return 1;
        case FRAME_MSG_MEASURE:
            if (const auto& measure = *(const FrameMsgMeasure*)msg; measure.out) {
                *measure.out = Measure(hdr->frameId);
                return 1;
            }
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
