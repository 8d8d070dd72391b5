// Whether a character counts as one of the own party's: its footsteps are
// heard and its combat stance keeps the manager alert.
#include "Ov/AgentView/Api/AgentView.h"

#include "AvChar.h"
#include "AvCharStatus.h"
#include "AvManager.h"
#include "AvMapCache.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Party/PartyCli.h"

namespace {

constexpr u32 OWN_PARTY = 0;

bool InOwnParty(const CAvChar* view) {
    u32 found = 0;
    if (view->m_playerId)
        return PartyCliFindPlayer(OWN_PARTY, view->m_playerId, &found);
    const u32 classFlags = AvCharGetClassFlags(view);
    if (classFlags & AV_CHAR_CLASS_FLAG_HENCHMAN)
        return PartyCliFindHenchman(OWN_PARTY, view->m_agent, &found);
    if (classFlags & AV_CHAR_CLASS_FLAG_HERO)
        return PartyCliFindHeroOwner(OWN_PARTY, view->m_agent, &found);
    // Other agents are listed by the character client, which keeps no such
    // list yet: they are not counted.
    return false;
}

}  // namespace

void AvCharUpdatePartyFlag(CAvChar* view) {
    const u32 before = view->m_charFlags & AV_CHAR_FLAG_PARTY_MEMBER;
    if (AvMapGetMapKind() == MISSION_MAP_GAME) {
        view->m_charFlags &= ~AV_CHAR_FLAG_PARTY_MEMBER;
        if (InOwnParty(view))
            view->m_charFlags |= AV_CHAR_FLAG_PARTY_MEMBER;
    } else if (view->m_playerId || (AvCharGetClassFlags(view) & AV_CHAR_CLASS_FLAG_HENCHMAN)) {
        view->m_charFlags |= AV_CHAR_FLAG_PARTY_MEMBER;
    }
    const u32 after = view->m_charFlags & AV_CHAR_FLAG_PARTY_MEMBER;
    if (!(view->m_charFlags & AV_CHAR_FLAG_COMBAT_STANCE) || before == after)
        return;
    if (after)
        ManagerAlertAdd();
    else
        ManagerAlertRemove();
}

void AvCharRefreshParty(u32 agent) {
    if (AvMapGetMapKind() == MISSION_MAP_OUTPOST)
        return;
    if (CAvChar* view = ManagerFindChar(agent))
        AvCharUpdatePartyFlag(view);
}

void AvCharRefreshPartyAll() {
    if (AvMapGetMapKind() == MISSION_MAP_OUTPOST)
        return;
    const u32 count = ManagerGetTableCount();
    for (u32 agent = 1; agent < count; ++agent) {
        if (CAvChar* view = ManagerFindChar(agent))
            AvCharUpdatePartyFlag(view);
    }
}
