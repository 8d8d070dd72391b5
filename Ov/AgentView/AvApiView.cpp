// The entries that any view answers (position, type, filters, the followed
// agent or marker) and what the UI reads of a character view, from the
// character-data store while the agent has no view.
#include "Ov/AgentView/Api/AgentView.h"

#include <bit>
#include <cmath>

#include "AvChar.h"
#include "AvCharData.h"
#include "AvCharLook.h"
#include "AvManager.h"
#include "AvView.h"

#include "Base/Os/OsErr.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Char/Char.h"

namespace {

// Reported for an agent without a character view. AvCharCreateView limits allegiances to 6, so a
// view made there never answers 7.
constexpr u32 ALLEGIANCE_NONE = 7;
constexpr u32 CLASS_FLAG_MARKED = 0x10;

// For entries whose caller must know that the view exists: they dereference the result at once.
// Queries that may meet an agent without a view call ManagerFindAgent and handle null themselves.
CAvAgent* RequiredView(u32 agentId)
{
    CAvAgent* view = ManagerFindAgent(agentId);
    ASSERTMSG(view, "ptr");
    return view;
}

// Answers from the view's visible data, or from the store while there is no view. The callers pass
// only the energy and health constants, and stat indexes the array unchecked.
void GetStat(u32 agentId, u32 stat, AvCharStatInfo* out)
{
    ASSERTMSG(out, "stat");
    const CAvChar* view = ManagerFindChar(agentId);
    if (!view) {
        AvCharDataGetStat(agentId, stat, out);
        return;
    }
    const IAgentView::CCharStat& shown = view->m_dataVisible.stats[stat];
    // The value is held under the cap first and then to 0..1, because the cap itself may lie above
    // 1: cap 0.8 with value 0.95 gives 0.8, cap 1.5 with value 1.2 gives 1.0.
    out->fraction = std::fmin(shown.cap, shown.value);
    out->fraction = out->fraction < 0.0f ? 0.0f : out->fraction > 1.0f ? 1.0f : out->fraction;
    out->max = shown.max;
    out->rate = shown.valueRate;
    // Only negative caps are corrected; one above 1 is reported as it is.
    out->cap = shown.cap < 0.0f ? 0.0f : shown.cap;
    out->status = view->m_dataVisible.status;
    // This must come last, as it overrides fields filled above. The dead show an empty, still bar
    // with a full cap, while max and status keep what was read.
    if (view->m_dataVisible.TestStatus(CHAR_STATUS_DEAD)) {
        out->fraction = 0.0f;
        out->rate = 0.0f;
        out->cap = 1.0f;
    }
}

}  // namespace

// ---- views in general

int AvValidate(u32 agentId)
{
    // Both must hold: the manager has a view, and the engine still accepts the agent id.
    return ManagerFindAgent(agentId) && AgentValidate(agentId) ? 1 : 0;
}

u32 AvGetType(u32 agentId)
{
    // Agents without a view answer 0 instead of asserting, so callers may ask about any id.
    const CAvAgent* view = ManagerFindAgent(agentId);
    return view ? view->m_kind : 0;
}

void AvGetPosition(float out[3], u32 agentId)
{
    const CAvAgent* view = RequiredView(agentId);
    out[0] = view->m_position.x;
    out[1] = view->m_position.y;
    out[2] = view->m_position.z;
}

float AvGetHeight(u32 agentId)
{
    return RequiredView(agentId)->Height();
}

void AvGetFacing(float out[2], u32 agentId)
{
    const CAvAgent* view = RequiredView(agentId);
    out[0] = view->m_facing.x;
    out[1] = view->m_facing.y;
}

void AvGetVelocity(float out[3], u32 agentId)
{
    AvViewGetVelocity(RequiredView(agentId), out);
}

void AvSetOpacity(u32 agentId, u8 opacity)
{
    AvViewSetOpacity(RequiredView(agentId), opacity);
}

int AvMatchFilter(u32 agentId, u32 mask)
{
    CAvAgent* view = ManagerFindAgent(agentId);
    // MatchFilter also reports a penalty through this pointer. Only the yes or no matters here, so
    // the number is discarded.
    float penalty = 0.0f;
    return view && view->MatchFilter(mask, &penalty) ? 1 : 0;
}

void AvEnumAgents(u32 mask, TGrowArray<u32>* out)
{
    ManagerEnumAgents(mask, out);
}

void AvEnumAgentsInRect(const MapRect* rect, u32 mask, TGrowArray<u32>* out)
{
    ManagerEnumAgentsInRect(rect, mask, out);
}

u32 AvGetViewAgent()
{
    return ManagerGetViewAgent();
}

void AvSetViewAgent(u32 agentId)
{
    // The manager is told before the broadcast, so a handler that calls AvGetViewAgent reads the
    // state after the change.
    ManagerSetViewAgent(agentId);
    // The id itself travels in the pointer argument. Receivers must cast it back to a number and
    // never dereference it.
    FrameBroadcastMessage(UI_MSG_VIEW_AGENT, (const void*)(uintptr_t)agentId, nullptr);
}

void AvSetViewMarker(u32 markerId)
{
    ManagerSetViewMarker(markerId);
    // The id comes from the server: an unknown marker was logged by the
    // manager and has nothing to tell the UI.
    CharMarkerInfo info;
    if (!CharCliMarkerGet(markerId, &info))
        return;
    // The coordinates are sent as float bits in u32 words, 1.0 as 0x3F800000, so a receiver must
    // reinterpret them; plane and extra are passed as they are.
    const AvViewMarkerMsg msg = {markerId,
                                 {std::bit_cast<u32>(info.point.x), std::bit_cast<u32>(info.point.y), info.point.plane,
                                  info.point.extra}};
    // The message lives on this stack frame, so a receiver that needs it after the broadcast must
    // copy it.
    FrameBroadcastMessage(UI_MSG_VIEW_MARKER, &msg, nullptr);
}

u32 AvGetViewMarker()
{
    return ManagerGetViewMarker();
}

void AvGetViewPoint(float out[3])
{
    // Copied out, so the caller holds no pointer into the manager. The followed character writes
    // this point anew in each CAvChar::Update.
    const float* point = ManagerGetViewPoint();
    out[0] = point[0];
    out[1] = point[1];
    out[2] = point[2];
}

void AvSetFilterA(u32 mask)
{
    ManagerSetFilterA(mask);
}

void AvSetFilterB(u32 mask)
{
    ManagerSetFilterB(mask);
}

void AvSetTextMode(u32 mode)
{
    ManagerSetTextMode(mode);
}

// The views keep nothing per player beyond the agent's own view.
void AvForgetPlayer(u32) {}

// ---- character queries

int AvCharExists(u32 agentId)
{
    // True for stored data without a view as well, so it does not prove that entries built on
    // ManagerRequireChar can be called.
    return ManagerFindChar(agentId) || AvCharDataExists(agentId) ? 1 : 0;
}

u32 AvCharGetColor(u32 agentId, u32 variant)
{
    return AvCharGetColor(ManagerRequireChar(agentId), variant);
}

void AvCharGetEnergy(u32 agentId, AvCharStatInfo* out)
{
    GetStat(agentId, AV_CHAR_STAT_ENERGY, out);
}

void AvCharGetHealth(u32 agentId, AvCharStatInfo* out)
{
    GetStat(agentId, AV_CHAR_STAT_HEALTH, out);
}

u32 AvCharGetLevel(u32 agentId)
{
    const CAvChar* view = ManagerFindChar(agentId);
    // The view answers from its own copy of the data, the store only for agents without a view.
    return view ? view->m_dataVisible.level : AvCharDataGetLevel(agentId);
}

u32 AvCharGetPlayerId(u32 agentId)
{
    const CAvChar* view = ManagerFindChar(agentId);
    // 0 means either no character view or a character that is no player.
    return view ? view->m_playerId : 0;
}

void AvCharGetProfessions(u32 agentId, u32* primary, u32* secondary)
{
    // Both values come from the same source, view or store, so the pair is never mixed. In the
    // store, index 0 is the primary profession and 1 the secondary.
    if (const CAvChar* view = ManagerFindChar(agentId)) {
        *primary = view->m_dataVisible.primaryProfession;
        *secondary = view->m_dataVisible.secondaryProfession;
        return;
    }
    *primary = AvCharDataGetProfession(agentId, 0);
    *secondary = AvCharDataGetProfession(agentId, 1);
}

u32 AvCharGetAllegiance(u32 agentId)
{
    const CAvChar* view = ManagerFindChar(agentId);
    return view ? view->m_allegiance : ALLEGIANCE_NONE;
}

u32 AvCharGetFlags(u32 agentId)
{
    const CAvChar* view = ManagerFindChar(agentId);
    return view ? view->m_dataVisible.status : AvCharDataGetStatus(agentId);
}

u32 AvCharGetComboStage(u32 agentId)
{
    // There is no fallback to the store here: the caller needs a character view.
    return ManagerRequireChar(agentId)->m_comboStage;
}

u32 AvCharGetTeamColor(u32 agentId)
{
    return ManagerRequireChar(agentId)->m_dataVisible.teamColor;
}

int AvCharHasMarker(u32 agentId)
{
    const CAvChar* view = ManagerFindChar(agentId);
    return view && (view->m_charFlags & AV_CHAR_FLAG_NPC_MARKER) ? 1 : 0;
}

int AvCharIsClassMarked(u32 agentId)
{
    const CAvChar* view = ManagerFindChar(agentId);
    // The flag belongs to the class record, not to the agent. A view with class 0 has no record,
    // reads flags 0 and is not marked.
    return view && (AvCharGetClassFlags(view) & CLASS_FLAG_MARKED) ? 1 : 0;
}

int AvCharIsPlayer(u32 agentId)
{
    const CAvChar* view = ManagerFindChar(agentId);
    return view && view->m_playerId ? 1 : 0;
}
