// The queries the attribute, hero, pet and score windows call: each hands on
// to the store that keeps the data.
#include "CharCliContext.h"

// Forwards attribute, profession, hero, pet, buff and score calls to the functions that do the
// work and keeps no state of its own. The hero counts and the henchman walk read the shared
// CharCliContext directly. Enumerating calls take an iterator that the caller owns and passes back
// unchanged for the next entry.
void CharCliAttribRequestDecrease(u32 agent, u32 attrib) {
    CharCliAttribDecrease(agent, attrib);
}

void CharCliAttribRequestIncrease(u32 agent, u32 attrib) {
    CharCliAttribIncrease(agent, attrib);
}

void CharCliAttribRequestSet(u32 agent, u32 count, const u32* ids, const u32* values) {
    CharCliAttribSendSet(agent, count, ids, values);
}

const AttribRecord* CharCliAttribGet(u32 agent, u32 attrib) {
    ASSERTMSG(attrib < CHAR_ATTRIBS, "attrib < CHAR_ATTRIBS");
    return CharCliAttribGetRecord(agent, attrib);
}

i32 CharCliAttribGetAgentValue(u32 agent) {
    return CharCliAttribGetPointsAvail(agent);
}

u32 CharCliAgentGetPrimaryProfession(u32 agent) {
    return CharCliProfessionGetPrimary(agent);
}

u32 CharCliAgentGetSecondaryProfession(u32 agent) {
    return CharCliProfessionGetSecondary(agent);
}

u32 CharCliAgentGetProfessionBits(u32 agent) {
    return CharCliProfessionGetSecondaryBits(agent);
}

const HeroActive* CharCliHeroEnum(u32* iterator) {
    return CharCliHeroEnumActive(iterator);
}

const HeroData* CharCliHeroPoolEnum(u32* iterator) {
    return CharCliHeroEnumPool(iterator);
}

u32 CharCliHeroCount() {
    return CharCliGetContext()->heroTable.active.Count();
}

u32 CharCliHeroPoolCount() {
    return CharCliGetContext()->heroTable.pool.Count();
}

const HeroData* CharCliHeroFindById(u32 hero) {
    return CharCliHeroFindData(hero);
}

// An unknown hero and one with an empty name both give null, so a caller needs a single test
// before using a name of its own choice.
const wchar* CharCliHeroGetOwnName(u32 hero) {
    const HeroData* data = CharCliHeroFindData(hero);
    return data && data->name[0] ? data->name : nullptr;
}

const HeroActive* CharCliHeroFindByAgent(u32 agent) {
    return CharCliHeroFindActive(agent);
}

u32 CharCliHeroTestPoolFlag(u32 hero) {
    return CharCliHeroIsDisabled(hero);
}

// The iterator is an index that starts at 0, and a result of 0 ends the walk. Do not change the
// list meanwhile: with 10, 20 and 10 already returned, adding 5 shifts the entries and 10 comes
// again.
u32 CharCliHenchmanEnum(u32* iterator) {
    ASSERTMSG(iterator, "iterator");
    const TGrowArray<u32>& henchmen = CharCliGetContext()->henchmanAgents;
    return *iterator < henchmen.Count() ? henchmen[(*iterator)++] : 0;
}

// Check the result before reading out, which is left unwritten when the agent has no pet.
u32 CharCliPetGetInfo(u32 agent, Pet* out) {
    return CharCliPetGet(agent, out);
}

const BuffSource* CharCliBuffEnumSource(u32 agent, u32* iterator) {
    return CharCliBuffEnumSources(agent, iterator);
}

const BuffTarget* CharCliBuffEnumTarget(u32 agent, u32* iterator) {
    return CharCliBuffEnumTargets(agent, iterator);
}

u32 CharCliScoreEnum(u32* iterator) {
    return CharCliScoreEnumTeams(iterator);
}

void CharCliScoreGetSeries(u32 row, u32 column, TGrowArray<u32>* out) {
    CharCliScoreGetColumn(row, column, out);
}
