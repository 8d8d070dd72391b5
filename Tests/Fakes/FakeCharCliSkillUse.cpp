/*
 * Answers skill target and title queries from one static record that a test fills beforehand.
 */
#include "Fakes/FakeCharCliSkillUse.h"

#include "Ov/Char/Char.h"

FakeCharCliSkillUse& FakeCharCliSkillUseGet() {
    static FakeCharCliSkillUse s_state;
    return s_state;
}

u32 CharCliSkillTargetIsValid(u32 targetType, u32 targetAgent) {
    return FakeCharCliSkillUseGet().targets.count({targetType, targetAgent}) ? 1 : 0;
}

i32 CharCliTitleEnum(u32* iterator) {
    const auto& titles = FakeCharCliSkillUseGet().titleRanks;
    // The iterator holds the lowest title still to report: with titles 3 and 7, calls starting at
    // 0 return 3, 7 and then the end value, leaving it at 4, 8 and 8.
    const auto next = titles.lower_bound(*iterator);
    if (next == titles.end())
        return CHAR_TITLE_END;
    *iterator = next->first + 1;
    return (i32)next->first;
}

u32 CharCliTitleGetRankPoints(u32 title, u32* divisor) {
    const auto& titles = FakeCharCliSkillUseGet().titleRanks;
    const auto found = titles.find(title);
    *divisor = found == titles.end() ? 0 : found->second.second;
    return found == titles.end() ? 0 : found->second.first;
}
