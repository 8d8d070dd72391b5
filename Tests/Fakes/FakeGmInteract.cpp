/*
 * Keeps three scripted records, for skills, core actions and dialog windows, and answers the
 * interaction services from them. Calls land in two separate logs: the skill, world action and
 * person calls go to FakeCalls, those of the game view's key actions to FakeGmDialogs::calls
 * through Note. Tooltip procedures store what their create message carries and otherwise act as
 * plain frames. The commander lookups share one slot array, which adding and removing a hero only
 * log and never change.
 */
#include "Fakes/FakeGmInteract.h"

#include "Base/Os/OsErr.h"
#include "Engine/Frame/FrameTree.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Game/Controls/GmContext.h"

FakeGmSkState& FakeGmSk() {
    static FakeGmSkState s_state;
    return s_state;
}

void FakeGmSkReset() {
    FakeGmSk() = {};
}

CodedString GmSkillGetDescription(u32 skillId, u32 rankLow, u32 rankHigh, bool concise) {
    FakeCalls().push_back("GmSkillGetDescription " + std::to_string(skillId) + " " + std::to_string(rankLow) + " " +
                          std::to_string(rankHigh) + " " + std::to_string(concise ? 1 : 0));
    const SkillData* skill = ConstSkillGet(skillId);
    // An unknown skill falls back to text id 1 in place of reading a null record; the ranks are
    // still handed to the formatter.
    const TextId text = !skill ? 1 : concise ? skill->shortDescriptionText : skill->descriptionText;
    return TextFormat(text, TEXT_PARAM_NUM1, rankLow, TEXT_PARAM_NUM2, rankHigh, TEXT_PARAM_END);
}

// The first argument is ignored: an agent has one rank for whatever is asked, and 0 if none is
// scripted.
u32 GmSkGetAttributeRank(u32, u32 agent) {
    const auto it = FakeGmSk().ranks.find(agent);
    return it == FakeGmSk().ranks.end() ? 0 : it->second;
}

TextId GmSkGetTypeName(u32) {
    return FakeGmSk().typeName;
}

u32 GmSkIsSkillAllowed(u32 skillId) {
    return FakeGmSk().disallowed.count(skillId) ? 0 : 1;
}

int GmTipSkillProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE) {
        const auto* record = (const GmTipSkillRecord*)((const FrameMsgCreate*)msg)->createParam;
        // The record is copied, so a test can read it after the creator's own is gone. A tooltip
        // made without a record is not noted.
        if (record)
            FakeGmSk().tips.push_back(*record);
    }
    return FrameDefProc(hdr, msg, out);
}

namespace {
// An item tooltip that writes down its record when it is made.
template <bool COUNTED>
int ItemTip(const char* name, const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE) {
        // The create parameter is read as plain u32 words, two of them or three when COUNTED, so
        // the record passed in must be at least that long.
        const auto* words = (const u32*)((const FrameMsgCreate*)msg)->createParam;
        if (words) {
            std::string line = std::string(name) + " " + std::to_string(words[0]) + " " + std::to_string(words[1]);
            // Words 12, 3 and 1 give "ItemTipCountedProc 12 3 1"; an uncounted tip would stop
            // after the 3.
            if (COUNTED)
                line += " " + std::to_string(words[2]);
            FakeGmSk().itemTips.push_back(line);
        }
    }
    return FrameDefProc(hdr, msg, out);
}
}  // namespace

int ItemTipProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return ItemTip<false>("ItemTipProc", hdr, msg, out);
}

int ItemTipCountedProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return ItemTip<true>("ItemTipCountedProc", hdr, msg, out);
}

int PvpItemTipProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return ItemTip<false>("PvpItemTipProc", hdr, msg, out);
}

int PvpUnlockTipProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return ItemTip<false>("PvpUnlockTipProc", hdr, msg, out);
}

// ---- The core actions.
FakeGmCore& FakeGmCoreGet() {
    static FakeGmCore s_core;
    return s_core;
}

u32 GmCoreActionGetWorldAction(u32 agent) {
    const auto found = FakeGmCoreGet().worldActions.find(agent);
    return found == FakeGmCoreGet().worldActions.end() ? GM_WORLD_ACTION_NONE : found->second;
}

void GmCoreActionDoWorldAction(u32 action, u32 agent, u32 noCall) {
    FakeCalls().push_back("GmCoreActionDoWorldAction " + std::to_string(action) + " " + std::to_string(agent) + " " +
                          std::to_string(noCall));
}

u32 GmChatIsCallKeyDown() {
    return FakeGmCoreGet().callKeyDown;
}

// ---- The windows the game view's key actions reach.

FakeGmDialogs& FakeGmDialogsGet() {
    static FakeGmDialogs s_fake;
    return s_fake;
}

namespace {

void Note(const std::string& line) {
    FakeGmDialogsGet().calls.push_back(line);
}

}  // namespace

void GmViewRegisterDevKeys(FrameId) {
    Note("GmViewRegisterDevKeys");
}

u32 GmViewDevKey(FrameId, u32 key, u32) {
    return FakeGmDialogsGet().devKeys.count(key) ? 1 : 0;
}

u32 GmSkUseHotKey(u32 agent, u32 hotKey) {
    Note("GmSkUseHotKey " + std::to_string(agent) + " " + std::to_string(hotKey));
    return 0;
}

// Start with *enumIndex at 0 and call until null. With heroes in slots 0 and 2 only, the calls
// answer slot 0 and leave 1, then answer slot 2 and leave 3, then answer null with the index at
// GM_CONTEXT_HEROES.
const GmHeroCommander* GmHeroCommanderEnum(u32* enumIndex) {
    ASSERTMSG(enumIndex, "enumIndex");
    for (; *enumIndex < GM_CONTEXT_HEROES; ++*enumIndex) {
        const GmHeroCommander& record = FakeGmDialogsGet().commanders[*enumIndex];
        if (record.heroId) {
            // The index has to move past the slot before returning, or the next call would find
            // the same hero again.
            ++*enumIndex;
            return &record;
        }
    }
    return nullptr;
}

const GmHeroCommander* GmHeroCommanderGetBySlot(u32 slot) {
    // The range test comes first because the second half indexes the array with slot. A free slot
    // answers null just like one out of range.
    if (slot >= GM_CONTEXT_HEROES || !FakeGmDialogsGet().commanders[slot].heroId)
        return nullptr;
    return &FakeGmDialogsGet().commanders[slot];
}

const GmHeroCommander* GmHeroCommanderFind(u32 heroId) {
    for (const GmHeroCommander& record : FakeGmDialogsGet().commanders) {
        // Hero id 0 marks a free slot, so asking for 0 must match nothing.
        if (heroId && record.heroId == heroId)
            return &record;
    }
    return nullptr;
}

// Answers a commander only if the test has already put this hero in a slot; otherwise the call is
// logged and the answer is null.
const GmHeroCommander* GmHeroCommanderAdd(u32 heroId) {
    Note("GmHeroCommanderAdd " + std::to_string(heroId));
    return GmHeroCommanderFind(heroId);
}

void GmHeroCommanderRemove(u32 heroId) {
    Note("GmHeroCommanderRemove " + std::to_string(heroId));
}

void GmHeroCommanderSync() {
    Note("GmHeroCommanderSync");
}

namespace {

// Narrows a name for the log: each unit from 0x80 up becomes one '?', so a surrogate pair shows as
// two. A null name gives an empty string, which leaves two spaces in a row in the line.
std::string PersonName(const wchar* name) {
    std::string out;
    for (; name && *name; ++name)
        out += *name < 0x80 ? (char)*name : '?';
    return out;
}

}  // namespace

void PersonNotifyFriend(u32 type, const wchar* name, const wchar* characterName) {
    FakeCalls().push_back("PersonNotifyFriend " + std::to_string(type) + " " + PersonName(name) + " " +
                          PersonName(characterName));
}

void PersonNotifyGuildMember(u32 type, const wchar* name, const wchar* characterName) {
    FakeCalls().push_back("PersonNotifyGuildMember " + std::to_string(type) + " " + PersonName(name) + " " +
                          PersonName(characterName));
}
