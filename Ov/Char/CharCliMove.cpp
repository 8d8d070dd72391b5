// The player's actions as server commands: movement and facing of the
// controlled character, actions on targets and the one-message commands.
#include <algorithm>
#include <cmath>

#include "CharCliContext.h"
#include "CharMsgSend.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Map/Map.h"
#include "Ov/Char/Char.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/MissionMsg.h"

namespace {

// Checks the player's actions against the local state and passes them on as server messages.
// Movement is also predicted on the controlled character; if the prediction is refused, OnRefused
// halts the character, yet the message still goes out. The guards differ by command: Alive for a
// living character, Controlled for a dead one too, OnGameMap for the map kind, and none where the
// call is passed straight through. Quest commands go through FindQuest first, which relies on the
// quest log being sorted.
constexpr u32 WEAPON_KIND_BUNDLE = 6;

// The payload of CHAR_UI_QUEST_MARKER. It is broadcast as an untyped pointer, so listeners depend
// on this field order.
struct UiQuestActive {
    u32 quest;
    MapPoint marker;
    u32 mapId;
    u32 flags;
};

ChCliChar* Controlled() {
    return CharCliGetContext()->playerControlledChar;
}

// Null both when no character is controlled and when it is dead, so callers need one test.
ChCliChar* Alive() {
    ChCliChar* ch = Controlled();
    return ch && !ch->IsDead() ? ch : nullptr;
}

bool OnGameMap() {
    return MissionCliGetMapKind() == MISSION_MAP_GAME;
}

// The lower edges belong to the map and the upper ones do not: with x from 0 to 100, 0 is inside
// and 100 is outside.
bool InMap(const MapPoint& point) {
    MapRect rect;
    MapGetRect(&rect);
    return point.x >= rect.x0 && point.x < rect.x1 && point.y >= rect.y0 && point.y < rect.y1;
}

// A refused prediction halts the character so that it does not drift from
// the server; a character off the map puts every agent back to the server's.
void OnRefused(ChCliChar* ch) {
    CharCliCharHalt(ch);
    // Read after the halt, so the test is made on where the character came to rest.
    const MapPoint here = CharAgentPoint(ch->m_agent);
    if (!MapPathIsPointOnMap(&here))
        AgentResyncAll();
}

// The quest log may lose a quest to the server while the UI still shows it:
// such a command is logged and dropped.
Challenge* FindQuest(u32 quest) {
    TGrowArray<Challenge>& log = CharCliGetContext()->challengeSortArray;
    Challenge* begin = log.Ptr();
    Challenge* end = begin + log.Count();
    // The binary search needs the log in ascending quest order. In a log of 3, 7, 9 a search for 8
    // stops at 9, which the equality test then rejects.
    Challenge* it = std::lower_bound(begin, end, quest, [](const Challenge& c, u32 q) { return c.quest < q; });
    if (it != end && it->quest == quest)
        return it;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: quest %u is not in the quest log; command dropped",
                     quest);
    return nullptr;
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

// The direction code of the forward and side axes' signs.
u32 DirectionCode(int forward, int side) {
    // Rows go by the forward sign and columns by the side sign, each shifted by 1 to index from 0.
    // Forward 1 with side -1 reads row 2, column 0: code 2. Both axes at 0 give code 1, the same
    // as straight forwards.
    static constexpr u32 s_codes[3][3] = {
        {5, 4, 6},  // backwards
        {7, 1, 8},  // sideways only
        {2, 1, 3},  // forwards
    };
    return s_codes[Sign(forward) + 1][Sign(side) + 1];
}

}  // namespace

// Predicts a step of direction times speed: direction (0.6, 0.8) at speed 10 aims 6 and 8 units
// away. With send false the character moves locally and the server is not told.
void CharCliMoveDirection(const Vec2& direction, float speed, int forward, int side, bool send) {
    ChCliChar* ch = Alive();
    if (!ch)
        return;
    // Taken before the prediction starts, because the message reports the starting point and the
    // displacement, not the destination.
    const MapPoint point = CharAgentPoint(ch->m_agent);
    const Vec2 motion = {direction.x * speed, direction.y * speed};
    const u32 code = DirectionCode(forward, side);
    const MapPoint dest = {point.x + motion.x, point.y + motion.y, point.plane, point.extra};
    if (!CharCliCharMoveTo(ch, point, dest, direction, code))
        OnRefused(ch);
    if (send)
        CharMsgSendMoveDirection(point.x, point.y, point.plane, motion.x, motion.y, code);
}

// A point outside the map rectangle is ignored before anything moves or is sent.
void CharCliMoveToPoint(const MapPoint& point) {
    if (!InMap(point))
        return;
    ChCliChar* ch = Alive();
    if (!ch)
        return;
    if (!CharCliCharWalkTo(ch, point))
        OnRefused(ch);
    CharMsgSendMoveToPoint(point.x, point.y, point.plane);
}

// Sends only: unlike CharCliMoveToPoint it starts no local walk, so the character does not move
// from this call itself.
void CharCliMoveToPointFar(const MapPoint& point) {
    if (!InMap(point) || !Alive())
        return;
    CharMsgSendMoveToPointFar(point.x, point.y, point.plane);
}

// Reports a position only if it differs from the last report by at least 1 unit on an axis, or in
// plane. After (100, 200), a stop at (100.4, 200.9) on the same plane sends nothing, while (101,
// 200) does.
void CharCliSendPositionReport() {
    CharCliContext* context = CharCliGetContext();
    ChCliChar* ch = Alive();
    if (!ch)
        return;
    const MapPoint point = CharAgentPoint(ch->m_agent);
    // The last reported plane is kept in the word beside moveTarget.
    if (std::fabs(point.x - context->moveTarget.x) < 1.0f && std::fabs(point.y - context->moveTarget.y) < 1.0f &&
        point.plane == context->moveTargetSequence)
        return;
    ASSERTMSG(ch == context->playerControlledChar, "character == context->playerControlledChar");
    // Point and plane are stored together, since the next call compares both with them.
    context->moveTarget = {point.x, point.y};
    context->moveTargetSequence = point.plane;
    // Reached only when a report is due; the early return above leaves the character as it is.
    CharCliCharStop(ch);
    // Where the client stops, beside the server's answer, in a session's log.
    LogMsgA(LOG_DEBUG, "CharCli: the position report (%g, %g) plane %u", double(point.x), double(point.y),
            point.plane);
    CharMsgSendPositionReport(point.x, point.y, point.plane);
}

// The range is asserted even when there is no living character to turn.
void CharCliTurn(float rotation) {
    ASSERTMSG((rotation >= -1.0f) && (rotation <= 1.0f), "(rotation >= -1.0f) && (rotation <= 1.0f)");
    if (ChCliChar* ch = Alive())
        CharCliCharTurn(ch, rotation);
}

// Returns 0 without a living character, otherwise the result of CharCliCharSetFacing.
u32 CharCliSetFacing(const Vec2& facing) {
    ChCliChar* ch = Alive();
    return ch ? CharCliCharSetFacing(ch, facing) : 0;
}

// Takes a dead character too, so turning can still be switched off after death.
void CharCliSetTurning(bool on) {
    if (ChCliChar* ch = Controlled())
        CharCliCharSetTurning(ch, on);
}

// Unlike the target commands below, this needs a game map but accepts a dead character.
void CharCliTargetCommand38(u32 target, u32 flag) {
    if (!OnGameMap())
        return;
    ChCliChar* ch = Controlled();
    if (!ch)
        return;
    // Local movement ends before the action is sent, as in the macro below.
    CharCliCharHalt(ch);
    CharMsgSendWorldAction0(target, flag);
}

// Expands to several statements that declare ch and may return, so it fits only as the body of a
// void function, once in each. The send is not reached without a living character.
#define CHARCLI_TARGET_COMMAND(call) \
    ChCliChar* ch = Alive();          \
    if (!ch)                          \
        return;                       \
    CharCliCharHalt(ch);              \
    call

void CharCliTargetCommand51(u32 target) {
    CHARCLI_TARGET_COMMAND(CharMsgSendWorldAction1(target));
}
void CharCliTargetCommand57(u32 target, u32 flag) {
    CHARCLI_TARGET_COMMAND(CharMsgSendWorldAction2(target, flag));
}
void CharCliTargetCommand63(u32 target, u32 flag) {
    CHARCLI_TARGET_COMMAND(CharMsgSendWorldAction3(target, flag));
}
void CharCliTargetCommand73(u32 target) {
    CHARCLI_TARGET_COMMAND(CharMsgSendGameViewTarget73(target));
}
void CharCliTargetCommand81(u32 target, u32 flag) {
    CHARCLI_TARGET_COMMAND(CharMsgSendWorldAction5(target, flag));
}
void CharCliTargetCommand82(u32 target, u32 value) {
    CHARCLI_TARGET_COMMAND(CharMsgSendGameViewTarget82(target, value));
}
#undef CHARCLI_TARGET_COMMAND

void CharCliSendDialogChoice(u32 choice) {
    if (Alive())
        CharMsgSendDialogChoice(choice);
}
void CharCliSendMsg83(u32 value) {
    if (Alive())
        CharMsgSendDialogCommand(value);
}
void CharCliSendMsg60(u32 value) {
    if (Alive())
        CharMsgSendSkillPlacing(value);
}
void CharCliSendMsg40() {
    if (Alive())
        CharMsgSendCharCommand();
}
// Needs a controlled character, but not a living one.
void CharCliSendMsg41(u32 value) {
    if (Controlled())
        CharMsgSendEffectWindow41(value);
}
void CharCliSendAnnounce(u32 type, u32 value) {
    CharMsgSendAnnounce(type, value);
}

// From here to CharCliSendMsg49 the arguments are forwarded unchecked, whatever state the
// character or map is in.
void CharCliAgentDropBundle(u32 heroAgent) {
    CharMsgSendAgentDropBundle(heroAgent);
}
void CharCliWeaponSetSelect(u32 weaponSet) {
    CharMsgSendWeaponSetSelect(weaponSet);
}
void CharCliSendMsg37(u32 agent, u32 value1, u32 value2) {
    CharMsgSendWeaponBar(agent, value1, value2);
}
void CharCliSendMsg48(u32 item) {
    CharMsgSendItemCommand(item);
}
void CharCliSendMsg49(u32 agent, u32 item) {
    CharMsgSendItemAgentCommand(agent, item);
}
// An amount of 0 sends nothing.
void CharCliDropGold(u32 amount) {
    if (amount)
        CharMsgSendDropGold(amount);
}
void CharCliDropItem(u32 item) {
    if (OnGameMap())
        CharMsgSendDropItem(item);
}
// Sends the same message as CharCliSendMsg49, but only for a living character.
void CharCliUseOnAgent(u32 agent, u32 id) {
    if (Alive())
        CharMsgSendItemAgentCommand(agent, id);
}
void CharCliSendMsg79(u32 value1, u32 value2, u32 value3) {
    CharMsgSendInventoryCommand(value1, value2, value3);
}
void CharCliSendMsg80(u32 agent, u32 value1, u32 value2, u32 value3) {
    CharMsgSendInventoryAgentCommand(agent, value1, value2, value3);
}

void CharCliAgentSetAiMode(u32 agent, u32 mode) {
    ASSERTMSG(mode < CHAR_AI_MODES, "mode < CHAR_AI_MODES");
    CharMsgSendAgentAiMode(agent, mode);
}
void CharCliAgentSetTarget(u32 agent, u32 target) {
    CharMsgSendAgentTarget(agent, target);
}
// Only the position and plane are sent; point.extra stays behind.
void CharCliAgentFlagPoint(u32 agent, const MapPoint& point) {
    if (OnGameMap())
        CharMsgSendHeroFlag(agent, point.x, point.y, point.plane);
}
void CharCliPartyFlagPoint(const MapPoint& point) {
    if (OnGameMap())
        CharMsgSendPartyFlag(point.x, point.y, point.plane);
}

// Returns 1 if the command was sent and 0 if no bundle is held. The equipment is not changed here.
u32 CharCliDropBundle() {
    ChCliChar* ch = Controlled();
    if (!ch || ch->weaponKind != WEAPON_KIND_BUNDLE || !ch->equip[0])
        return 0;
    CharMsgSendDropBundle();
    return 1;
}

// Returns the map kind whether or not anything was sent; a caller knows the message went out if
// the result is MISSION_MAP_OUTPOST.
u32 CharCliHeroAdd(u32 hero) {
    ASSERTMSG(hero < HEROES, "hero < HEROES");
    ASSERTMSG(hero != HERO_UNUSED, "hero != HERO_UNUSED");
    const u32 kind = MissionCliGetMapKind();
    if (kind == MISSION_MAP_OUTPOST)
        CharMsgSendHeroAdd(hero);
    return kind;
}

u32 CharCliHeroRemove(u32 hero) {
    // HEROES itself is accepted here, one more than CharCliHeroAdd allows.
    ASSERTMSG(hero <= HEROES, "hero <= HEROES");
    ASSERTMSG(hero != HERO_UNUSED, "hero != HERO_UNUSED");
    const u32 kind = MissionCliGetMapKind();
    if (kind == MISSION_MAP_OUTPOST)
        CharMsgSendHeroRemove(hero);
    return kind;
}

void CharCliQuestSetActive(u32 quest) {
    const Challenge* challenge = FindQuest(quest);
    if (!challenge)
        return;
    // Set before the broadcast, so a listener that asks for the active quest gets the new one.
    CharCliGetContext()->activeChallenge = quest;
    // A marker counts as absent only when both coordinates are infinite; one finite coordinate is
    // enough to broadcast it.
    const bool hasPoint = !std::isinf(challenge->marker.x) || !std::isinf(challenge->marker.y);
    if (hasPoint) {
        const UiQuestActive payload = {quest, challenge->marker, challenge->mapId, challenge->flags};
        FrameBroadcastMessage(CHAR_UI_QUEST_MARKER, &payload, nullptr);
    }
    // The second argument is 1 when the log holds no marker point for the quest.
    CharMsgSendQuestSetActive(quest, hasPoint ? 0 : 1);
}

void CharCliQuestSendMsg17(u32 quest) {
    if (FindQuest(quest))
        CharMsgSendQuestLogCommand(quest);
}

void CharCliQuestSendMsg18(u32 quest) {
    if (FindQuest(quest))
        CharMsgSendQuestTrackerCommand(quest);
}

void CharCliQuestClearActive() {
    // No quest is 0xFFFFFFFF here: 0 is a quest id.
    CharCliGetContext()->activeChallenge = 0xFFFFFFFF;
    FrameBroadcastMessage(CHAR_UI_QUEST_ACTIVE_CLEARED, nullptr, nullptr);
    CharMsgSendQuestClearActive();
}

// Returns 1 when there is no living character and 0 once sent, the opposite sense to
// CharCliDropBundle.
u32 CharCliVendorTransact(u32 kind, u32 value1, u32 giveCount, const u32* giveItems, const u8* giveQuantities,
                          u32 value2, u32 recvCount, const u32* recvItems, const u8* recvQuantities) {
    if (!Alive())
        return 1;
    // Giving every item whole needs no quantities.
    if (giveQuantities) {
        // Stacks of 5 and 3 given as 5 and 3 are whole, so the array is dropped; given as 5 and 2
        // it is sent in full. An empty list counts as whole. recvQuantities is passed on
        // unchanged.
        bool whole = true;
        for (u32 i = 0; i < giveCount && whole; ++i)
            whole = giveQuantities[i] == ItemCliGetQuantity(giveItems[i]);
        if (whole)
            giveQuantities = nullptr;
    }
    CharMsgSendVendorTransact(kind, value1, giveCount, giveItems, giveQuantities, value2, recvCount, recvItems,
                              recvQuantities);
    return 0;
}

// This and the vendor commands after it are dropped silently without a living character; the
// caller gets no result.
void CharCliVendorTrade(u32 kind, u32 flag, u32 value1, u32 giveCount, const u32* giveItems, u32 value2,
                        u32 recvCount, const u32* recvItems) {
    if (Alive())
        CharMsgSendVendorTrade(kind, flag, value1, giveCount, giveItems, value2, recvCount, recvItems);
}
void CharCliVendorSendMsg75(u32 value) {
    if (Alive())
        CharMsgSendTradeVendorCommand(value);
}
void CharCliVendorSendMsg52(u32 selection, u32 value, u32 count, const u32* items) {
    if (Alive())
        CharMsgSendGuildServiceRequest(selection, value, count, items);
}
void CharCliVendorSendMsg53(u32 value1, u32 value2, u32 value3) {
    if (Alive())
        CharMsgSendGuildFactionRequest(value1, value2, value3);
}
void CharCliVendorSendMsg54(u32 value, const wchar* name, const wchar* tag) {
    if (Alive())
        CharMsgSendGuildRegister(value, name, tag);
}
void CharCliVendorSendMsg56(u32 value, const u32 design[7]) {
    if (Alive())
        CharMsgSendGuildTabard(value, design);
}
void CharCliSendAcctName(u32 kind, const wchar* name) {
    if (Alive())
        CharMsgSendAcctName(kind, name);
}

// The commands from here on do not look at the character; only the two Msg44 forms check the map
// kind.
void CharCliSendMsg32(u32 value) {
    CharMsgSendGameViewByte(value);
}
void CharCliSendMsg33(u32 agent, u32 value) {
    CharMsgSendEffectWindow33(agent, value);
}
void CharCliSendMsg34(u32 agent, u32 value) {
    CharMsgSendEffectWindow34(agent, value);
}
void CharCliSendMsg36(u32 agent, u32 value) {
    CharMsgSendSkillMonitor(agent, value);
}
// Sends with the flag fixed at 1 and returns the map kind, so a result other than MISSION_MAP_GAME
// means nothing was sent.
u32 CharCliSendMsg44(u32 value) {
    const u32 kind = MissionCliGetMapKind();
    if (kind != MISSION_MAP_GAME)
        return kind;
    CharMsgSendGameViewMap(value, 1);
    return kind;
}
// The same message with the caller's flag, and no sign of whether it was sent.
void CharCliSendMsg44Alt(u32 value, u32 flag) {
    if (OnGameMap())
        CharMsgSendGameViewMap(value, flag);
}
void CharCliSendMsg47(u32 value) {
    CharMsgSendGameView47(value);
}
void CharCliSendMsg65(u32 agent, u32 value) {
    CharMsgSendAgentTemplate(agent, value);
}
void CharCliSendMsg66(u32 agent) {
    CharMsgSendGameViewAgent(agent);
}
void CharCliSendMsg67(u32 value) {
    CharMsgSendMapWindow(value);
}
void CharCliSendMsg68(u32 value) {
    CharMsgSendGameView68(value);
}
void CharCliSendMsg85(u32 value) {
    CharMsgSendListCommand(value);
}
void CharCliSendMsg87(u32 value1, u32 value2) {
    CharMsgSendEquipmentVisibility(value1, value2);
}
void CharCliTitleSendMsg88(u32 title) {
    CharMsgSendTitle88(title);
}
void CharCliTitleSendMsg89() {
    CharMsgSendTitle89();
}
void CharCliSkillCaptureSendMsg90() {
    CharMsgSendSkillCapture();
}
void CharCliSkillCaptureSendMsg91(u32 skill) {
    CharMsgSendSkillCaptureChoice(skill);
}
void CharCliSendMsg96(u32 value1, u32 value2) {
    CharMsgSendCharCreateCommand(value1, value2);
}
void CharCliSelectSend(u32 agent1, u32 agent2) {
    CharMsgSendSelectReport(agent1, agent2);
}
// Sends the same message as CharCliSelectSend, with autoMark in the place of the second agent.
void CharMsgSendTarget(u32 target, u32 autoMark) {
    CharMsgSendSelectReport(target, autoMark);
}
// knotCount must match the array behind knots, as it is not checked here.
void CharCliCompassDraw(u32 value, u32 knotCount, const CharMsgKnot* knots) {
    CharMsgSendCompassDraw(value, knotCount, knots);
}
void CharCliVote(const wchar* name, u32 vote) {
    // The vote is checked by assertion only; the name is forwarded as it comes.
    ASSERTMSG(vote < CHAR_VOTES, "vote < CHAR_VOTES");
    CharMsgSendVote(name, vote);
}
