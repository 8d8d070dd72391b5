/*
 * Replaces the agent views with a recorder and a script. View commands mostly become text lines in
 * FakeCalls, a few only store their value in the static FakeAgentView, and some do both so that
 * later queries see the change. Queries read that same object, with characters, places, types and
 * items held in maps keyed by agent id. Sequence callbacks are queued and run only when a test
 * calls FakeAgentViewRunCallbacks. Entries marked weak give way to a strong definition of the same
 * name when a test links one.
 */
#include "Fakes/FakeAgentView.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "Base/Os/OsErr.h"
#include "Engine/Map/Map.h"

FakeAgentView& FakeAgentViewGet() {
    static FakeAgentView s_fake;
    return s_fake;
}

namespace {

// Printf into a FakeCalls line.
template <typename... Args>
void Record(const char* format, Args... args) {
    char line[256];
    // Output beyond 255 characters is cut. AvShow builds its own string, so its lines have no such
    // limit.
    std::snprintf(line, sizeof(line), format, args...);
    FakeCalls().push_back(line);
}

FakeCharView FakeAgentViewChar(u32 agent) {
    const auto& chars = FakeAgentViewGet().chars;
    const auto found = chars.find(agent);
    // Returns a copy, and a default one for an unknown agent. Using find instead of operator[]
    // keeps a query from adding characters to the script.
    return found == chars.end() ? FakeCharView{} : found->second;
}

}  // namespace

void FakeAgentViewRunCallbacks() {
    // The queue is moved out before anything runs, so a callback that queues another one appends
    // to the member and not to the vector being walked. The new one waits for the next call.
    const std::vector<AvCallback> callbacks = std::move(FakeAgentViewGet().callbacks);
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly.
    FakeAgentViewGet().callbacks.clear();
    for (const AvCallback callback : callbacks)
        callback();
}

void AvDisable() {
    FakeCalls().push_back("AvDisable");
}

void AvEnable() {
    FakeCalls().push_back("AvEnable");
}

void AvSetAutoTargetMask(u32 set, u32 clear) {
    FakeCalls().push_back("AvSetAutoTargetMask " + std::to_string(set) + " " + std::to_string(clear));
}

u32 AvPrefsGet(u32 pref) {
    // Shadow quality is the one preference the fake holds; asking for another trips the assertion.
    ASSERT(pref == AV_PREFS_SHADOW_QUALITY);
    return FakeAgentViewGet().shadowQuality;
}

void AvPrefsSet(u32 pref, u32 value) {
    ASSERT(pref == AV_PREFS_SHADOW_QUALITY);
    FakeCalls().push_back("AvPrefsSet " + std::to_string(pref) + " " + std::to_string(value));
    FakeAgentViewGet().shadowQuality = value;
}

void AvResetAll() {
    FakeCalls().push_back("AvResetAll");
}

void AvClearAll() {
    FakeCalls().push_back("AvClearAll");
}

void AvMusicSetTrack(u32 index) {
    Record("AvMusicSetTrack %u", index);
}

void AvCharCreate(u32 agent, u32 classId) {
    Record("AvCharCreate %u 0x%08X", agent, classId);
}

void AvCharCreatePlayer(u32 agent, u32 classId, u32 player) {
    Record("AvCharCreatePlayer %u 0x%08X player %u", agent, classId, player);
}

void AvCharDestroy(u32 agent) {
    Record("AvCharDestroy %u", agent);
}

void AvForgetPlayer(u32 agent) {
    Record("AvForgetPlayer %u", agent);
}

void AvCharRefreshParty(u32 agent) {
    Record("AvCharRefreshParty %u", agent);
}

void AvCharRefreshPartyAll() {
    FakeCalls().push_back("AvCharRefreshPartyAll");
}

void AvCharQueueAllegiance(u32 agent, u32 relation) {
    Record("AvCharQueueAllegiance %u %u", agent, relation);
}

void AvSetViewAgent(u32 agent) {
    Record("AvSetViewAgent %u", agent);
}

void AvSetViewMarker(u32 marker) {
    Record("AvSetViewMarker %u", marker);
}

u32 AvGetViewAgent() {
    return FakeAgentViewGet().viewAgent;
}

void AvSetCamera(const float eye[3], const float target[3]) {
    FakeAgentView& fake = FakeAgentViewGet();
    std::copy(eye, eye + 3, fake.cameraEye);
    std::copy(target, target + 3, fake.cameraTarget);
    // The recorded line carries no coordinates. Tests read the last points and the number of sets
    // from the script object.
    ++fake.cameraSets;
    FakeCalls().push_back("AvSetCamera");
}

void AvUpdate(float elapsed) {
    Record("AvUpdate %g", (double)elapsed);
}

void AvRender(float, TGrowArray<HandleRec*>*, u32* first, u32* count) {
    // Either output may be null. Both counts are 0 because the fake adds nothing to the array.
    if (first)
        *first = 0;
    if (count)
        *count = 0;
    FakeCalls().push_back("AvRender");
}

u32 ManagerTestMode(u32 mask) {
    // The result is the shared bits, not 0 or 1: flags 0x6 under mask 0x3 give 0x2.
    return FakeAgentViewGet().modeFlags & mask;
}

// The views' own selection takes the place of the three target entries in
// the tests that link the views' library beside the fake.
__attribute__((weak)) u32 AvGetManualTarget() {
    return FakeAgentViewGet().manualTarget;
}

__attribute__((weak)) u32 AvGetTarget() {
    return FakeAgentViewGet().target;
}

u32 AvCharGetAllegiance(u32 agent) {
    return FakeAgentViewChar(agent).allegiance;
}

u32 AvCharGetComboStage(u32 agent) {
    return FakeAgentViewChar(agent).stateByte;
}

u32 AvCharGetFlags(u32 agent) {
    return FakeAgentViewChar(agent).flags;
}

u32 AvCharGetLevel(u32 agent) {
    return FakeAgentViewChar(agent).level;
}

void AvCharSetProfessions(u32 agent, u32 primary, u32 secondary) {
    // operator[] adds the agent with default values if it has no entry yet. The change shows in
    // AvCharGetProfessions and leaves no line in FakeCalls.
    FakeCharView& view = FakeAgentViewGet().chars[agent];
    view.primary = primary;
    view.secondary = secondary;
}

void AvCharGetProfessions(u32 agent, u32* primary, u32* secondary) {
    *primary = FakeAgentViewChar(agent).primary;
    *secondary = FakeAgentViewChar(agent).secondary;
}

__attribute__((weak)) void AvSetTarget(u32 agent) {
    Record("AvSetTarget %u", agent);
    // Stored as well as recorded, so that AvGetManualTarget answers the agent just selected. The
    // separate target field stays as scripted.
    FakeAgentViewGet().manualTarget = agent;
}

void AvCharQueueSequenceCallback(AvCallback proc) {
    ASSERT(proc);
    FakeCalls().push_back("AvCharQueueSequenceCallback");
    // Duplicates are kept: a procedure queued twice is called twice.
    FakeAgentViewGet().callbacks.push_back(proc);
}

namespace {

// Indexed by EAvShow, so the order must follow the enum. These names are part of the recorded
// lines, and changing one changes what AvShow writes.
constexpr const char* kAvShowNames[] = {
    "composite", "composite part", "class value", "aura", "effect word4", "effect word5", "effect word3",
    "effect words21", "event", "float value", "float pool", "float", "equip set", "equip clear", "appearance",
    "npc class set", "npc class clear", "flags A", "flags B", "gauge", "move", "item move", "anim", "item anim",
    "sound", "scale pair", "view byte", "value pair", "view 135", "view 136", "view 137", "view point", "forget",
    "reset", "stat amount", "stat typed",
};
// Checks the number of names only; two names swapped would still compile.
static_assert(std::size(kAvShowNames) == AV_SHOWS);

}  // namespace

void AvShow(u32 agent, EAvShow kind, const AvValues& values) {
    ASSERT(kind < AV_SHOWS);
    std::string line = "AvShow " + std::to_string(agent) + " " + kAvShowNames[kind];
    // Only trailing zeros are dropped, so a zero in the middle keeps later words in place: 7 0 1 0
    // is written as "7 0 1", and all zeros add nothing.
    std::size_t words = std::size(values.words);
    while (words && !values.words[words - 1])
        --words;
    for (std::size_t i = 0; i < words; ++i)
        line += " " + std::to_string(values.words[i]);
    // Floats are trimmed in the same way and marked with f, so 0.5 followed by zeros adds " f0.5"
    // and cannot be taken for a word.
    std::size_t floats = std::size(values.floats);
    while (floats && values.floats[floats - 1] == 0)
        --floats;
    for (std::size_t i = 0; i < floats; ++i) {
        char number[32];
        std::snprintf(number, sizeof(number), " f%g", values.floats[i]);
        line += number;
    }
    if (values.path)
        line += " " + FakeNarrow(values.path);
    // The extra words have an explicit count, so their zeros are all written: two words 4 and 0
    // add " + 4 0".
    if (values.extraCount) {
        line += " +";
        for (u32 i = 0; i < values.extraCount; ++i)
            line += " " + std::to_string(values.extra[i]);
    }
    FakeCalls().push_back(line);
}

void AvItemRefresh(u32 agent) {
    Record("AvItemRefresh %u", agent);
}

void AvItemSetAssignee(u32 agent, u32 assignee) {
    Record("AvItemSetAssignee %u %u", agent, assignee);
}

void AvItemPickUp(u32 agent, u32 picker) {
    Record("AvItemPickUp %u %u", agent, picker);
}

void AvAgentItemEvent(u32 itemAgent, u32 carrierAgent) {
    Record("AvAgentItemEvent %u %u", itemAgent, carrierAgent);
}

void AvCreateItemView(u32 agent, u32 itemId) {
    Record("AvCreateItemView %u %u", agent, itemId);
}

u32 AvItemGetItemId(u32 agent) {
    // Looked up with find, so asking about an agent without an item answers 0 and leaves the map
    // unchanged.
    const auto found = FakeAgentViewGet().itemIds.find(agent);
    return found == FakeAgentViewGet().itemIds.end() ? 0 : found->second;
}

void AvItemRelease(u32 agent) {
    Record("AvItemRelease %u", agent);
}

void AvGadgetCreate(u32 agent, u32 gadgetIndex) {
    Record("AvGadgetCreate %u %u", agent, gadgetIndex);
}

void AvGadgetDestroy(u32 agent) {
    Record("AvGadgetDestroy %u", agent);
}

void AvGadgetActivate(u32 agent, u32 state) {
    Record("AvGadgetActivate %u 0x%x", agent, state);
}

void AvGadgetDeactivate(u32 agent, u32 state) {
    Record("AvGadgetDeactivate %u 0x%x", agent, state);
}

void AvGadgetLaunch(u32 agent) {
    Record("AvGadgetLaunch %u", agent);
}

void AvGadgetSetColor(u32 agent, u32 colorId) {
    Record("AvGadgetSetColor %u %u", agent, colorId);
}

void AvGadgetSetTeam(u32 agent, u32 teamToken) {
    Record("AvGadgetSetTeam %u 0x%x", agent, teamToken);
}

void AvGadgetSetUntargetable(u32 agent, u32 on) {
    Record("AvGadgetSetUntargetable %u %u", agent, on);
}

u32 AvGadgetGetFlags(u32) {
    return 0;
}

void AvGadgetQueueProjectile(u32 agent, float targetX, float targetY, u32 targetPlane, float flightSeconds,
                             u32 effectId, u32 extra) {
    Record("AvGadgetQueueProjectile %u %g,%g plane %u %g effect %u %u", agent, (double)targetX, (double)targetY,
           targetPlane, (double)flightSeconds, effectId, extra);
}

void AvGadgetQueueCallback(u32 agent, AvCallback, u32 value) {
    // The callback itself is not kept: FakeAgentViewRunCallbacks will not call it, and only the
    // agent and value can be checked.
    Record("AvGadgetQueueCallback %u %u", agent, value);
}

void AvCinematicBegin() {
    FakeCalls().push_back("AvCinematicBegin");
    // A plain flag, not a depth: after two begins, a single end makes AvIsCinematic answer 0.
    FakeAgentViewGet().cinematic = 1;
}

void AvCinematicEnd() {
    FakeCalls().push_back("AvCinematicEnd");
    FakeAgentViewGet().cinematic = 0;
}

int AvIsCinematic() {
    return FakeAgentViewGet().cinematic;
}

void AvGetVelocity(float out[3], u32 agent) {
    ASSERT(FakeAgentViewGet().places.count(agent));  // the view must exist
    // operator[] adds a zeroed entry when a placed agent has no scripted velocity, which is how
    // such an agent reads as standing still.
    const std::array<float, 3> velocity = FakeAgentViewGet().velocities[agent];
    std::copy(velocity.begin(), velocity.end(), out);
}

void SelectSetTargetCursor(const MapPoint* point) {
    if (point)
        Record("SelectSetTargetCursor %g %g plane %u", double(point->x), double(point->y), point->plane);
    else
        FakeCalls().push_back("SelectSetTargetCursor none");
}

void SelectSetAimDirection(const float direction[2]) {
    // Only the latest direction is kept, and no line goes to FakeCalls.
    FakeAgentViewGet().aim[0] = direction[0];
    FakeAgentViewGet().aim[1] = direction[1];
}

int AvValidate(u32 agent) {
    // An agent's view exists exactly when it has an entry in places; its character, type and item
    // entries do not count.
    return FakeAgentViewGet().places.count(agent) ? 1 : 0;
}

void AvGetPosition(float out[3], u32 agent) {
    // at() throws for an agent without a place, so a test must script the place before code asks
    // for a position, height or facing.
    const FakeViewPlace& place = FakeAgentViewGet().places.at(agent);
    std::copy(place.position, place.position + 3, out);
}

float AvGetHeight(u32 agent) {
    return FakeAgentViewGet().places.at(agent).height;
}

void AvGetFacing(float out[2], u32 agent) {
    const FakeViewPlace& place = FakeAgentViewGet().places.at(agent);
    out[0] = place.facing[0];
    out[1] = place.facing[1];
}

void AvEnumAgents(u32 mask, TGrowArray<u32>* out) {
    // The map walks ids in ascending order. Matches are added to whatever out already holds, and a
    // place with filter 0 is never listed.
    for (const auto& [agent, place] : FakeAgentViewGet().places)
        if (place.filter & mask)
            out->Add(agent);
}

void AvEnumAgentsInRect(const MapRect* rect, u32 mask, TGrowArray<u32>* out) {
    for (const auto& [agent, place] : FakeAgentViewGet().places) {
        const float x = place.position[0];
        const float y = place.position[1];
        // Only the first two coordinates are compared, so the third position value and the height
        // have no influence. A rectangle with x0 greater than x1 matches nothing.
        if ((place.filter & mask) && rect->x0 <= x && x <= rect->x1 && rect->y0 <= y && y <= rect->y1)
            out->Add(agent);
    }
}

int AvAnimate(u32 agent, u32 sequenceId, u32 loop, u32 variant) {
    Record("AvAnimate %u %u loop %u variant %u", agent, sequenceId, loop, variant);
    // The answer is 0 whatever the agent, as with the sequence and fade calls below; no animation
    // state is kept.
    return 0;
}

void AvAnimateEnd(u32 agent) {
    Record("AvAnimateEnd %u", agent);
}

int AvSequencePlay(u32 agent, u32 sequenceId, u32 loop) {
    Record("AvSequencePlay %u %u loop %u", agent, sequenceId, loop);
    return 0;
}

int AvSequenceStop(u32 agent, u32 sequenceId) {
    Record("AvSequenceStop %u %u", agent, sequenceId);
    return 0;
}

int AvSequenceSetPosition(u32 agent, u32 sequenceId, float fraction) {
    Record("AvSequenceSetPosition %u %u %g", agent, sequenceId, double(fraction));
    return 0;
}

void AvAttachLipSync(u32 agent, HandleRec*) {
    Record("AvAttachLipSync %u", agent);
}

void AvDetachLipSync(u32 agent) {
    Record("AvDetachLipSync %u", agent);
}

void AvSetEquipHidden(u32 agent, int unequip) {
    Record("AvSetEquipHidden %u %d", agent, unequip);
}

int AvFadeTo(u32 agent, float target, u32 ms) {
    Record("AvFadeTo %u %g %u", agent, double(target), ms);
    return 0;
}

void AvSetOpacity(u32 agent, u8 opacity) {
    // Stores the last value without a line in FakeCalls, so repeated settings cannot be told
    // apart.
    FakeAgentViewGet().opacity[agent] = opacity;
}

// Weak, so a strong AvCharGetPlayerId elsewhere in the link takes its place without a duplicate
// symbol error.
__attribute__((weak)) u32 AvCharGetPlayerId(u32 agent) {
    return FakeAgentViewChar(agent).playerId;
}

__attribute__((weak)) u32 AvGetType(u32 agent) {
    const auto found = FakeAgentViewGet().types.find(agent);
    return found == FakeAgentViewGet().types.end() ? 0 : found->second;
}

__attribute__((weak)) u32 AvPickAgent(u32 filter, const float screen[2]) {
    Record("AvPickAgent 0x%x %g,%g", filter, screen[0], screen[1]);
    // The filter and point are only recorded: the scripted agent is answered even if its place
    // would not match the filter.
    return FakeAgentViewGet().pick;
}

__attribute__((weak)) u32 AvGetHover() {
    return FakeAgentViewGet().hover;
}

__attribute__((weak)) void AvSelectHover(u32 agent) {
    Record("AvSelectHover %u", agent);
    // AvGetHover answers this agent from here on, until another call or the test changes it.
    FakeAgentViewGet().hover = agent;
}

__attribute__((weak)) u32 AvGetAutoTarget() {
    return FakeAgentViewGet().autoTarget;
}

__attribute__((weak)) int AvIsAutoTargetRecent() {
    return FakeAgentViewGet().autoRecent;
}

void AvSetFilterA(u32 mask) {
    FakeAgentViewGet().filterA = mask;
}

int AvMatchFilter(u32 agent, u32 mask) {
    const auto& places = FakeAgentViewGet().places;
    const auto found = places.find(agent);
    // An agent without a place never matches. With filter 0x5, mask 0x4 gives 1 and mask 0x2 gives
    // 0.
    return found != places.end() && (found->second.filter & mask) ? 1 : 0;
}

int AvCharIsPlayer(u32 agent) {
    // Reads the script directly rather than through AvCharGetPlayerId, so replacing that weak
    // function does not change this answer.
    return FakeAgentViewChar(agent).playerId ? 1 : 0;
}

namespace {

// Shared by the five target keys. The test chooses the outcome in advance through cycled: the
// filter and direction only appear in the recorded line, and no search of the places is made.
u32 Cycle(const char* name, u32 filter) {
    Record("%s 0x%x", name, filter);
    // With cycled left at 0, pressing a key therefore leaves no manual target.
    FakeAgentViewGet().manualTarget = FakeAgentViewGet().cycled;
    return FakeAgentViewGet().cycled;
}

}  // namespace

u32 AvTargetNearest(u32 filter) {
    return Cycle("AvTargetNearest", filter);
}

u32 AvTargetNext(u32 filter) {
    return Cycle("AvTargetNext", filter);
}

u32 AvTargetPrev(u32 filter) {
    return Cycle("AvTargetPrev", filter);
}

u32 AvTargetLeft(u32 filter) {
    return Cycle("AvTargetLeft", filter);
}

u32 AvTargetRight(u32 filter) {
    return Cycle("AvTargetRight", filter);
}

void AvClearTarget() {
    FakeCalls().push_back("AvClearTarget");
    // Clears the manual target alone; the scripted target and automatic target keep their values.
    FakeAgentViewGet().manualTarget = 0;
}
