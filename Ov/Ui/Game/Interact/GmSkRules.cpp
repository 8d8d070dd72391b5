// What a skill's numbers and use depend on: the rank the agent holds in what
// scales it, whether the current map allows it, the hot key's choice of
// target, and the call key that turns a use into an announcement.
#include <algorithm>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameInput.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"
#include "Ov/Ui/Game/Controls/GmInteractCore.h"
#include "Ov/Ui/Game/Controls/GmInteractDialogs.h"

namespace {

constexpr u32 KEY_ACTION_CALL = 148;
constexpr u32 TITLE_RANK_TOP = 15;
constexpr u32 TITLE_RANK_SCALE = 30;

// Skills barred on maps whose flags carry MAP_FLAG_BARS_FLAGGED.
constexpr u32 FLAG_BARRED_A = 0x80000, FLAG_BARRED_B = 0x2000000;
constexpr u32 MAP_FLAG_BARS_FLAGGED = 0x40000;
// On a sealed-deck map the skill is judged by its PvP version.
constexpr u32 FLAG_JUDGED_BY_PVP = 0x400000;
// Maps of this type hold elite skills only at the usual level cap.
constexpr u32 MAP_TYPE_CAPPED = 1;
constexpr u32 MAP_WORD_LEVEL_CAP = 13;
constexpr u32 USUAL_LEVEL_CAP = 20;
// Target kinds a skill may name; kind 17 names none the client can test.
constexpr u32 TARGET_KINDS = 20;
constexpr u32 TARGET_KIND_UNTESTED = 17;

// The cheap tests come first, so CharCliSkillTargetIsValid is asked only about a real agent and a
// kind inside the known range.
bool CanTarget(u32 kind, u32 agent) {
    return agent && kind < TARGET_KINDS && kind != TARGET_KIND_UNTESTED && CharCliSkillTargetIsValid(kind, agent);
}

// Title progress is enumerated without naming an agent, so it can only answer for the controlled
// one. Heroes get 0 quietly, other agents get 0 with a log entry.
u32 TitleRank(const SkillData& skill, u32 agent) {
    if (CharCliHeroFindByAgent(agent))
        return 0;
    if (agent != CharCliAgentGetControlled()) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmSk: title rank of agent %u, who is not controlled", agent);
        return 0;
    }
    u32 iterator = 0;
    for (i32 title; (title = CharCliTitleEnum(&iterator)) != CHAR_TITLE_END;) {
        if ((u32)title != skill.title)
            continue;
        u32 divisor = 0;
        const u32 points = CharCliTitleGetRankPoints((u32)title, &divisor);
        // Tested before the division below, which a zero divisor would break.
        if (!divisor) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmSk: title %u has no points per rank", (u32)title);
            return 0;
        }
        // The rank reaches its top of 15 at half the divisor: 50 points with a divisor of 200 give
        // 50 * 30 / 200 = 7, and 100 points give 15. The product is taken in 64 bits because
        // points above about 143 million would overflow 32.
        return (u32)std::min<u64>(TITLE_RANK_TOP, (u64)points * TITLE_RANK_SCALE / divisor);
    }
    return 0;
}

}  // namespace

// A title takes precedence over an attribute, as in ScalingLine of the skill texts. An unknown
// skill, agent 0, a missing record and a value of 0 or less all give rank 0.
u32 GmSkGetAttributeRank(u32 skillId, u32 agent) {
    const SkillData* skill = skillId ? ConstSkillGet(skillId) : nullptr;
    if (!skill || !agent)
        return 0;
    if (skill->title != CHAR_TITLE_NONE)
        return TitleRank(*skill, agent);
    if (skill->attribute == CHAR_ATTRIB_NONE)
        return 0;
    const AttribRecord* record = CharCliAttribGet(agent, skill->attribute);
    return record && record->value > 0 ? (u32)record->value : 0;
}

// Skill id 0 passes and an unknown id fails. The map's own bars come first, then the sealed deck,
// then the chapter mask; an earlier answer ends the test.
u32 GmSkIsSkillAllowed(u32 skillId) {
    if (!skillId)
        return 1;
    const SkillData* skill = ConstSkillGet(skillId);
    if (!skill)
        return 0;
    const u32 mapId = MissionCliGetMapId();
    const MissionClientData* map = ConstMissionGetClientData(mapId);
    const bool elite = skill->flags & SKILL_FLAG_ELITE;
    if (map) {
        if ((skill->flags & (FLAG_BARRED_A | FLAG_BARRED_B)) && (map->words[CONST_MISSION_WORD_FLAGS] & MAP_FLAG_BARS_FLAGGED))
            return 0;
        if (elite && map->words[CONST_MISSION_WORD_TYPE] == MAP_TYPE_CAPPED &&
            map->words[MAP_WORD_LEVEL_CAP] != USUAL_LEVEL_CAP)
            return 0;
    }
    // These maps skip both the deck and the chapter test, but not the bars above.
    if (ConstSealedDeckIsMap2(mapId))
        return 1;
    if (ConstSealedDeckIsMap(mapId)) {
        const SkillData* judged = skill;
        if (skill->linkedSkill != SKILL_NONE && (skill->flags & FLAG_JUDGED_BY_PVP))
            judged = ConstSkillGet(skill->linkedSkill);
        // The judged profession goes into the deck lookup, so it must be in range. This also
        // catches a linked skill that is not in the table.
        if (!judged || judged->profession >= CHAR_PROFESSIONS) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmSk: skill %u has no sealed-deck profession", skillId);
            return 0;
        }
        // With a seed of 0 there is no deck to look in, and the skill is judged by its chapter
        // below.
        if (const u32 seed = PrefGetValue(PREF_VALUE_SEALED_SEED)) {
            const bool judgedElite = judged->flags & SKILL_FLAG_ELITE;
            if (judgedElite &&
                judged->profession != CharCliAgentGetPrimaryProfession(CharCliAgentGetControlled()))
                return 0;
            // The deck is searched under the skill's own profession and then under profession 0; a
            // hit in either will do.
            return ConstSealedDeckHasSkill(judged->id, seed, judged->profession, judgedElite) ||
                   ConstSealedDeckHasSkill(judged->id, seed, 0, judgedElite);
        }
    }
    const u32 chapter = skill->chapter & 0xFF;
    if (!chapter)
        return 1;
    // Observing or playing a PvP character selects the PvP mask, anything else the PvE one.
    const u32 mask = MissionCliGetObserveFlag() || CharCliIsPvpCharacter() ? MissionCliGetPvpChapterMask()
                                                                           : MissionCliGetPveChapterMask();
    // The range test guards the shift, which is undefined from 32 up. A mask of binary 0110 allows
    // chapters 1 and 2 and refuses 3.
    return chapter < 32 && ((mask >> chapter) & 1);
}

u32 GmChatIsCallKeyDown() {
    if (MissionCliIsObserver())
        return 0;
    return FrameIsActionHeld(KEY_ACTION_CALL) ? 1 : 0;
}

// Answers 1 once a use has been sent, even if no target fits it, and 0 when nothing was sent.
u32 GmSkUseHotKey(u32 agent, u32 hotKey) {
    if (!agent || hotKey >= GM_SKILL_BAR_HOTKEYS || agent != CharCliAgentGetControlled()) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmSk: hot key %u of agent %u, who is not controlled", hotKey,
                         agent);
        return 0;
    }
    u32 skillId = 0, copy = 0;
    CharCliSkillBarGetHotKey(agent, hotKey, &skillId, &copy);
    const SkillData* skill = skillId ? ConstSkillGet(skillId) : nullptr;
    if (!skill)
        return 0;
    const u8 callFlag = GmChatIsCallKeyDown() ? 1 : 0;
    const u32 kind = skill->bytes[1];
    if (!kind) {
        CharCliSkillUse(agent, hotKey, 0, callFlag);
        return 1;
    }
    // A target that no longer validates counts as none, here and for the automatic one.
    const u32 manual = [] {
        const u32 target = AvGetManualTarget();
        return target && AvValidate(target) ? target : 0;
    }();
    const u32 automatic = [] {
        const u32 target = AvGetAutoTarget();
        return target && AvValidate(target) ? target : 0;
    }();
    const bool autoFirst = automatic && AvIsAutoTargetRecent();
    const u32 first = autoFirst ? automatic : manual;
    const u32 second = autoFirst ? manual : automatic;
    u32 target = manual;
    // The agent itself is tried before the second choice, so a skill that can be used on oneself
    // does not switch targets. Only the second choice becomes the selected target. If none fits,
    // the manual target goes out as it is, possibly 0.
    if (CanTarget(kind, first)) {
        target = first;
    } else if (CanTarget(kind, agent)) {
        target = agent;
    } else if (CanTarget(kind, second)) {
        target = second;
        AvSetTarget(second);
    }
    CharCliSkillUse(agent, hotKey, target, callFlag);
    return 1;
}
