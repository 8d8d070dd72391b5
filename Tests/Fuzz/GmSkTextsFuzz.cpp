// Any skill record through the skill texts, the allowed rules, the ranks and
// the skill tooltip: table rows are outside data, so every field of the
// record, the map it is judged on and the tooltip's record come from the
// bytes. Combinations no text describes show the placeholder; nothing may
// stop the program.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Engine/Event/Event.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeCharCliSkillUse.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeText.h"
#include "Fuzz/FuzzFrames.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzReader.h"
#include "Ov/Char/Char.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"

namespace {

// Each input is read front to back by one reader: ReadSkill puts a row in the fake skill table and
// passes on only its id, then Texts, Rules and Tooltip call the skill functions with that id. The
// order of the reads is therefore the input format, and moving one changes what saved inputs mean.
// Results are dropped, since only a crash or a failed check counts. The map, ranks and preferences
// Rules sets are still in place when Tooltip builds its frame.
constexpr u32 EMPTY_FILE_ID = 3;
constexpr u32 PLAYER = 100, HERO = 200;
constexpr PrefId PREF_CONCISE = 50;
constexpr u32 MAPS[] = {1, 2, 721, 796, 830, 0xFFFFFFFF};

// The record as the table would hold it, its id kept so that a row names itself.
u32 ReadSkill(FuzzReader& in) {
    SkillData skill = {};
    const std::vector<u8> bytes = in.Take<u8>(sizeof(skill));
    // A short input fills only the front of the record and the rest stays zero; with no bytes
    // left, data() may be null, which memcpy must not be given.
    if (!bytes.empty())
        std::memcpy(&skill, bytes.data(), bytes.size());
    // Folds any id into 1 .. SKILLS - 1, so row 0 is never written: a raw id of 0 gives 1, and
    // SKILLS - 1 wraps to 1 as well.
    const u32 id = 1 + skill.id % (SKILLS - 1);
    skill.id = id;
    FakeConstSkills()[id] = skill;
    return id;
}

void Texts(FuzzReader& in, u32 skill) {
    PrefSetFlag(PREF_CONCISE, in.Read(1) & 1);
    FakeMissionCliGet().mapCampaign5 = in.Read(1) & 1;
    GmSkGetTypeTextId(skill, in.Read(1) & 1);
    GmSkGetTypeText(skill);
    GmSkGetAttributeText(skill);
    GmSkillGetDescription(skill, in.Read(1), in.Read(4), in.Read(1) & 1);
    GmSkGetRangeDescription(skill);
    GmSkGetRankDescription(skill, in.Read(4));
    float seconds;
    const u32 bits = in.Read(4);
    // Copying the bits instead of converting the number lets NaN, infinities and negative
    // durations through.
    std::memcpy(&seconds, &bits, sizeof(seconds));
    GmSkFormatQuarterSeconds(seconds);
    TGrowArray<wchar> buffer;
    GmSkFormatScaledValue(&buffer, (i32)in.Read(4), (i32)in.Read(4), in.Read(4), in.Read(4));
}

void Rules(FuzzReader& in, u32 skill) {
    FakeMissionCliGet().map = MAPS[in.Read(1) % std::size(MAPS)];
    // A map id at or past CONST_MAP_IDS, as 0xFFFFFFFF is, has its words written to row 0.
    MissionClientData& map = FakeConstMaps()[FakeMissionCliGet().map < CONST_MAP_IDS ? FakeMissionCliGet().map : 0];
    map.words[CONST_MISSION_WORD_TYPE] = in.Read(1) % 3;
    map.words[CONST_MISSION_WORD_FLAGS] = in.Read(4);
    map.words[13] = in.Read(1);
    FakeMissionCliGet().pveChapterMask = in.Read(4);
    FakeMissionCliGet().pvpChapterMask = in.Read(4);
    FakeMissionCliGet().observeFlag = in.Read(1) & 1;
    PrefSetValue(PREF_VALUE_SEALED_SEED, in.Read(1) & 1 ? in.Read(4) : 0);
    FakeCharCliGet().professions[PLAYER] = {in.Read(1) % 12, 0};
    GmSkIsSkillAllowed(skill);
    FakeCharCliGet().attribs[{PLAYER, in.Read(1)}] = {0, 0, (i32)in.Read(4), 0, 0};
    FakeCharCliSkillUseGet().titleRanks[in.Read(1) % 50] = {in.Read(4), in.Read(1) & 1 ? in.Read(4) : 0};
    // The free id takes its four bytes even when another agent is picked.
    const u32 agents[] = {0, PLAYER, HERO, in.Read(4)};
    GmSkGetAttributeRank(skill, agents[in.Read(1) % 4]);
}

void Tooltip(FuzzReader& in, u32 skill) {
    // Besides the row just stored: id 0, the first id past the table's range, and any id at all.
    const u32 ids[] = {skill, 0, SKILLS, in.Read(4)};
    GmTipSkillRecord record = {ids[in.Read(1) % 4], in.Read(1), in.Read(1) % 5, PLAYER, in.Read(4)};
    if (in.Read(1) & 1)
        record.agentId = in.Read(4);
    // The frame gets a pointer to the local record, so it is destroyed before this function
    // returns.
    const FrameId tip = FrameCreate(0, 0, 1, GmTipSkillProc, &record, nullptr);
    for (u32 step = 0; step < 8 && in.Left(); ++step) {
        switch (in.Read(1) % 5) {
            case 0: {
                const AttribRecord attribute = {in.Read(1), 0, (i32)in.Read(4), 0, 0};
                const CharUiAttribRecordMsg change = {in.Read(1) & 1 ? PLAYER : in.Read(4), &attribute};
                FrameBroadcastMessage(CHAR_UI_ATTRIB_RECORD, &change, nullptr);
                break;
            }
            case 1:
                FrameBroadcastMessage(UI_MSG_CHAR_TITLE, (const void*)(uintptr_t)in.Read(1), nullptr);
                break;
            case 2: PrefSetFlag(PREF_CONCISE, in.Read(1) & 1); break;
            case 3: FakeTextDeliverAll(); break;
            default: {
                const FramePoint size = FrameMeasure(tip, {(float)in.Read(2), (float)in.Read(2)});
                FramePlace(tip, {0, 0}, size);
                FrameLayoutPass();
                break;
            }
        }
    }
    FrameDestroy(tip);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once per process, in this order. Preferences are not initialised again, so Texts and
    // Rules set theirs on every input.
    static const bool s_started =
        (FuzzFramesStart(EMPTY_FILE_ID), ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1), PrefInitialize(), true);
    (void)s_started;
    FakeTextReset();
    FakeConstSkills().clear();
    FakeConstMaps().clear();
    // Emptied before the player and hero are set, as the assignment would wipe them; without these
    // resets a crash could depend on earlier inputs.
    FakeCharCliGet() = {};
    FakeCharCliGet().controlledAgent = PLAYER;
    HeroActive hero = {};
    hero.agent = HERO;
    FakeCharCliGet().heroes = {hero};
    FakeCharCliSkillUseGet() = {};
    FakeMissionCliGet() = {};
    FuzzReader in = {data, size};
    const u32 skill = ReadSkill(in);
    Texts(in, skill);
    Rules(in, skill);
    Tooltip(in, skill);
    TextReleaseBuffers();
    FuzzFramesEndInput();
    return 0;
}
