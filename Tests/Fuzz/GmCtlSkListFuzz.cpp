// The skill list driven by any bytes: entries of any skill id and flags, as
// owners pass them on from the servers, added, removed and selected, while
// the grouping, the view, the user and the open groups change. Unknown
// skills are logged and dropped; nothing may stop the program.
#include <cstddef>
#include <cstdint>

#include "Engine/Controls/CtlScroll.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeGmInteract.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeSkillTable.h"
#include "Fakes/FakeText.h"
#include "Fuzz/FuzzFrames.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzReader.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

namespace {

constexpr u32 EMPTY_FILE_ID = 3;
constexpr u32 MAX_STEPS = 96;
constexpr u32 PLAYER = 100, HERO = 200;

// Mostly the table's skills, sometimes anything.
u32 ReadSkill(FuzzReader& in) {
    // Picks 0 to 199 wrap onto ids 1 to FAKE_SKILL_COUNT, never 0; the other 56 of 256 values take
    // four raw bytes, which may be any id, 0 included.
    const u32 pick = in.Read(1);
    if (pick < 200)
        return 1 + pick % FAKE_SKILL_COUNT;
    return in.Read(4);
}

// Asks the list's group view for its page, then walks up to seven siblings on from the first
// child. The walk stops as soon as a lookup gives 0, so callers must expect 0.
FrameId AnyGroup(FrameId list, u32 pick) {
    FrameId page = 0;
    FrameSendMessage(FrameGetChild(list, GM_SK_LIST_CHILD_GROUPS), CTL_VIEW_MSG_GET_PAGE, nullptr, &page);
    FrameId group = FrameEnumChild(page, FRAME_ENUM_FIRST_CHILD, 0);
    for (u32 i = 0; group && i < pick % 8; ++i)
        group = FrameEnumChild(page, FRAME_ENUM_NEXT_CHILD, group);
    return group;
}

// Runs one operation, chosen by one byte. Each case reads its own number of bytes, so changing
// what a case reads shifts the meaning of everything after it in a saved input.
void Step(FuzzReader& in, FrameId list) {
    switch (in.Read(1) % 10) {
        case 0:
        case 1: {
            const GmSkListEntry entry = {ReadSkill(in), in.Read(4)};
            FrameSendMessage(list, GM_SK_LIST_MSG_ADD, &entry, nullptr);
            break;
        }
        case 2: CtlSendValue<GM_SK_LIST_MSG_REMOVE>(list, ReadSkill(in)); break;
        case 3: CtlSendValue<GM_SK_LIST_MSG_SELECT>(list, ReadSkill(in)); break;
        case 4: PrefSetValue(PREF_VALUE_SKILL_LIST_SORT, in.Read(1) % SKILL_LIST_SORT_METHODS); break;
        case 5: PrefSetValue(PREF_VALUE_SKILL_LIST_VIEW, in.Read(1) % SKILL_LIST_VIEW_MODES); break;
        case 6: {
            // The raw id is read whether or not it is chosen, and before the index byte, so this
            // case always takes five bytes.
            const u32 users[] = {0, PLAYER, HERO, in.Read(4)};
            CtlSendValue<GM_SK_LIST_MSG_SET_USER>(list, users[in.Read(1) % 4]);
            break;
        }
        case 7:
            // Sent to the group's parent as if the group itself had been toggled.
            if (const FrameId group = AnyGroup(list, in.Read(1)))
                FrameNotifyParent(group, GM_SK_GROUP_NOTIFY_TOGGLE, 0, nullptr);
            break;
        case 8: {
            const CharUiProfessionMsg change = {in.Read(1) & 1 ? PLAYER : HERO, in.Read(1) % 11, in.Read(1) % 11};
            // The fake client is updated before the broadcast, so a handler that asks it for the
            // professions finds the new ones.
            FakeCharCliGet().professions[change.agent] = {change.primary, change.secondary};
            FrameBroadcastMessage(CHAR_UI_PROFESSION, &change, nullptr);
            break;
        }
        default:
            // Delivering texts is a step of its own, so it can fall after entries were removed or
            // the list was cleared.
            if (in.Read(1) & 1)
                FakeTextDeliverAll();
            else
                CtlSendValue<GM_SK_LIST_MSG_CLEAR>(list, 0);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once per process; the comma operators keep the order, with the parameter flag set
    // before the preferences start.
    static const bool s_started = (FuzzFramesStart(EMPTY_FILE_ID), ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1),
                                   PrefInitialize(), FakeSkillTableInstall(), true);
    (void)s_started;
    // The fakes and the skill list context are global, so each input puts them back before it
    // creates its list.
    FakeTextReset();
    FakeGmSkReset();
    SkillListContextReset();
    FakeCharCliGet() = {};
    FakeCharCliGet().controlledAgent = PLAYER;
    HeroActive hero = {};
    hero.agent = HERO;
    FakeCharCliGet().heroes = {hero};
    FakeMissionCliGet() = {};
    FuzzReader in = {data, size};
    PrefSetValue(PREF_VALUE_SKILL_LIST_SORT, in.Read(1) % SKILL_LIST_SORT_METHODS);
    const u32 styles = in.Read(1) & 1 ? (u32)GM_SK_LIST_STYLE_NO_CARD : 0u;
    const FrameId list = FrameCreate(0, styles, 1, GmCtlSkListProc, nullptr, nullptr);
    CtlSendValue<GM_SK_LIST_MSG_SET_PREF_TYPE>(list, in.Read(1) % GM_CTL_SKILL_LIST_PREF_TYPES);
    FramePlace(list, {10, 10}, {300, 480});
    // The last step may run out of bytes and read zeros: a final byte of 2 removes skill 1, as
    // pick 0 maps to 1 + 0.
    for (u32 step = 0; step < MAX_STEPS && in.Left(); ++step)
        Step(in, list);
    // Layout and content update run on whatever state the steps left, so they must come before the
    // list is destroyed.
    FrameLayoutPass();
    FrameUpdateContents(0);
    FrameDestroy(list);
    FuzzFramesEndInput();
    return 0;
}
