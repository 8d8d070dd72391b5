// The character client's context in property slot 11: its creation, the
// reset between maps and its destruction.
#include <cstring>

#include "CharCliContext.h"

#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Pref/Pref.h"

namespace {

// Zeroed, with every table's growth step and the points at +infinity; the
// agent simulation makes a character object for each character agent from now.
void* Create() {
    // The parentheses value-initialize the object, so plain members without an initializer of
    // their own start at zero.
    auto* context = new CharCliContext();
    AgentRegisterDef(OV_AGENTDEF_CHAR, CharCliCharFactory);
    return context;
}

// The sound layer has no fading stop yet: each sound ends at once instead of
// fading out over 500 ms.
void ReleaseSounds(CharCliContext* context) {
    // The list is cleared after the handles are closed, so a second call closes none of them
    // twice.
    for (HSound sound : context->sounds)
        HandleCloseSafe(sound);
    context->sounds.Clear();
}

// Frees what the block holds, then the block itself. The pointer is nulled because
// CharCliContextReset runs this on a context that lives on, and Destroy comes to it again later.
void FreeAcctNameData(CharCliContext* context) {
    if (!context->acctNameData)
        return;
    AcctNameDataFree(context->acctNameData);
    delete context->acctNameData;
    context->acctNameData = nullptr;
}

// The account name first, then the members from the last declared to the
// first.
void Destroy(void* object) {
    // Frees everything CharCliContextReset frees and also what that leaves in place, such as the
    // unlock bits, the title tracks and the map bits. A new member that owns memory needs its line
    // here, and one in the reset if it should not outlast a map.
    auto* context = static_cast<CharCliContext*>(object);
    FreeAcctNameData(context);
    context->unlockBits.Clear();
    CharCliTableFree(&context->titleTracks, TitleTrackFree);
    CharCliTableFree(&context->titles, TitleFree);
    CharCliTableFree(&context->playerRecords, PlayerRecordFree);
    CharCliTableFree(&context->npcClasses, NpcClassFree);
    CharCliTableFree(&context->markers, MarkerFree);
    CharCliTableFree(&context->agentRecords, AgentRecordFree);
    ReleaseSounds(context);
    SkillInventoryFree(&context->skillInventory);
    CharCliTableFree(&context->hotKeyStates, HotKeyStateFree);
    context->skillAdrenalineUpdateArray.Clear();
    ChCliScoreFree(&context->scoreData);
    context->professionSortArray.Clear();
    CharCliTableFree(&context->petTable, PetFree);
    MemFree(context->playerNameOverride);
    context->playerNameOverride = nullptr;
    ChCliObserverFree(&context->observer);
    MoraleTableFree(&context->moraleTable);
    context->mapLocBitsExtra.Clear();
    context->mapLocBitsAlt[1].Clear();
    context->mapLocBitsAlt[0].Clear();
    context->mapLocBits[1].Clear();
    context->mapLocBits[0].Clear();
    context->agentValues.Clear();
    context->mapBits.Clear();
    ChCliHeroFree(&context->heroTable);
    context->henchmanAgents.Clear();
    CharCliTableFree(&context->objectives, ObjectiveFree);
    context->preloadFileIds.Clear();
    CharCliTableFree(&context->challengeSortArray, ChallengeFree);
    context->doneChallengeBits.Clear();
    CharCliTableFree(&context->buffStates, BuffStateFree);
    CharCliTableFree(&context->noteList, NoteFree);
    // The character objects belong to the agent simulation.
    context->charList.UnlinkAll();
    // From here on no character object is linked to the list, so deleting the context leaves none
    // of them chained to freed memory.
    CharCliTableFree(&context->attribStore, AttribStateFree);
    context->displays.Clear();
    context->agentPools.Clear();
    context->scoreList.Clear();
    context->pendingRewardList.Clear();
    context->accumMapInitData.Clear();
    context->accumIntList[1].Clear();
    context->accumIntList[0].Clear();
    context->pendingDialogText.Clear();
    context->pendingCodedText.Clear();
    delete context;
}

}  // namespace

// The context must already exist in its property slot. The assertion covers a missing one, so
// callers use the result without a test of their own.
CharCliContext* CharCliGetContext() {
    auto* context = static_cast<CharCliContext*>(PropGet(PROP_SLOT_CHAR));
    ASSERTMSG(context, "context");
    return context;
}

// Only registers the two procedures; no context is made here. Destroy receives the same pointer
// that Create returned, as a plain void pointer.
void CharCliContextStaticInit() {
    PropRegisterCreateProc(PROP_SLOT_CHAR, Create);
    PropRegisterDestroyProc(PROP_SLOT_CHAR, Destroy);
}

void CharCliStaticInit() {
    static bool s_registered = false;
    // Further calls do nothing, so the procedures and the two hooks are registered once however
    // many users start this client.
    if (!s_registered) {
        s_registered = true;
        CharCliContextStaticInit();
        // The clients below this one reach it only through what it hands them.
        CommCliSetPlayerNameProc(CharCliPlayerGetName);
        PrefSetCharacterSender(CharCliSendPrefData);
    }
}

// Empties the context in place instead of making a new one, so pointers to it stay good across
// maps. The unlock bits, title tracks, score data, map bits, map location bits and finished
// challenge bits are left as they are, and so is the list of character objects.
void CharCliContextReset(CharCliContext* context) {
    FreeAcctNameData(context);
    context->pendingCodedText.Clear();
    context->pendingDialogText.Clear();
    context->accumIntList[0].Clear();
    context->accumIntList[1].Clear();
    context->accumMapInitData.Clear();
    // The dimensions and the offset describe the data just cleared; left behind, they would be
    // applied to the next map's data.
    context->accumMapInitDims = {};
    context->accumMapInitOffset = 0;
    context->pendingRewardList.Clear();
    context->scoreList.Clear();
    context->agentPools.Clear();
    context->displays.Clear();
    CharCliTableFree(&context->attribStore, AttribStateFree);
    CharCliTableFree(&context->noteList, NoteFree);
    CharCliTableFree(&context->buffStates, BuffStateFree);
    CharCliTableFree(&context->challengeSortArray, ChallengeFree);
    context->preloadFileIds.Clear();
    CharCliTableFree(&context->objectives, ObjectiveFree);
    context->henchmanAgents.Clear();
    ChCliHeroFree(&context->heroTable);
    context->agentValues.Clear();
    MoraleTableFree(&context->moraleTable);
    CharCliTableFree(&context->petTable, PetFree);
    context->professionSortArray.Clear();
    context->skillAdrenalineUpdateArray.Clear();
    CharCliTableFree(&context->hotKeyStates, HotKeyStateFree);
    SkillInventoryFree(&context->skillInventory);
    CharCliTableFree(&context->agentRecords, AgentRecordFree);
    CharCliTableFree(&context->markers, MarkerFree);
    CharCliTableFree(&context->npcClasses, NpcClassFree);
    CharCliTableFree(&context->playerRecords, PlayerRecordFree);
    CharCliTableFree(&context->titles, TitleFree);
    ReleaseSounds(context);
    ChCliObserverFree(&context->observer);
    context->flagPoint = CharPointNone();
    CharCliClearMoveTarget(context);
    context->activeChallenge = 0;
    context->clientFlags = 0;
    // Word 3 of the pending effect lasts across maps.
    context->pendingEffect[0] = 0;
    context->pendingEffect[1] = 0;
    context->pendingEffect[3] = 0;
    context->pendingEffect[4] = 0;
    context->agentEventValue10 = 0;
    context->pendingStat = 0;
    context->controlledPlayer = 0;
    // The character object is not owned here, so the pointer is dropped without freeing anything.
    // HeroUpdateEquipment tests it for null before using it.
    context->playerControlledChar = nullptr;
    context->partyMode = 0;
    context->contextWord124 = 0;
    context->contextWord125 = 0;
    // A null text frees the old name and leaves a null pointer.
    CharCliStrReplace(&context->playerNameOverride, nullptr);
    context->agentEvent64 = 0;
    context->playerTeamToken = 0;
    for (CharStat& stat : context->stat)
        stat = {};
    context->statA = 0;
    context->statB = 0;
    context->statC = 0;
    context->statVisBits = 0;
    context->effectValueA = 0;
    context->effectValueB = 0;
}

void CharCliReset() {
    CharCliContextReset(CharCliGetContext());
}

// Makes *owned a private copy of text and frees the block it held, which must be one that MemFree
// accepts. Null and empty text both end as a null pointer, so a reader has one case to test and
// never finds an empty string.
void CharCliStrReplace(wchar** owned, const wchar* text) {
    if (!text || !*text) {
        MemFree(*owned);
        *owned = nullptr;
        return;
    }
    // A fresh block first: text may lie in the old one.
    const std::size_t bytes = (StrLen(text) + 1) * sizeof(wchar);
    // The size includes the closing zero: a text of 3 characters takes 4 * sizeof(wchar) bytes.
    // The old block is freed only after the copy, so passing *owned + 2 to cut off two characters
    // works.
    auto* copy = (wchar*)MEMALLOC(bytes, 0);
    std::memcpy(copy, text, bytes);
    MemFree(*owned);
    *owned = copy;
}

// The hero code passes addresses of locals and of table records here, so a receiver must copy
// whatever it wants to keep after the call.
void CharCliBroadcast(u32 msgId, const void* msg) {
    FrameBroadcastMessage(msgId, msg, nullptr);
}

// The target, its sequence number and its pointer are cleared together, so no part of an old
// target is left beside an empty one.
void CharCliClearMoveTarget(CharCliContext* context) {
    context->moveTarget = CharVecNone();
    context->moveTargetSequence = 0;
    context->moveTargetPtr = nullptr;
}
