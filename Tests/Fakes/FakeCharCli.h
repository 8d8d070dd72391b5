// Scriptable fake of the character client (Ov/Char/Char.h): records the
// character preference blobs sent.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Base/Rtl/RtlBitArray.h"
#include "Ov/Char/Char.h"

// One movement call of the controlled character: a direction move (x, y the
// direction, value the distance), a point or far point (x, y, plane), a
// position report, a turn rate (value) or a facing (x, y).
struct FakeCharMove {
    enum Kind { DIRECTION, POINT, POINT_FAR, REPORT, TURN, FACING } kind;
    float x = 0, y = 0, value = 0;
    u32 plane = 0;
    int forward = 0, side = 0;
    bool send = false;
};

struct FakeCharCli {
    int sendPrefsResult = 1;  // 0: no current character
    std::vector<std::string> prefs;  // every blob handed over, sent or refused
    CharCliPrefsHandler prefsHandler = nullptr;
    std::map<u32, std::u16string> playerNames;  // names by player id; others give null (FindByName reads them too)
    u32 controlledAgent = 0;                      // CharCliAgentGetControlled
    u32 pvpCharacter = 0;                         // CharCliIsPvpCharacter
    u32 playerFaded = 0;                          // CharCliPlayerSetFaded's last word, CharCliPlayerIsFaded
    u32 eventRecent = 0;                          // CharCliControlledEventIsRecent
    std::map<u32, u32> playerAgents;              // CharCliPlayerGetAgent by player id; others 0
    std::map<u32, u32> stats;                     // CharCliGetStat by stat; others 0
    std::map<u32, MapPoint> markers;              // CharCliMarkerGet's points by marker id; others undefined
    std::vector<HeroActive> heroes;               // CharCliHeroEnum order; FindByAgent searches them
    std::vector<u32> scoreRows;                   // CharCliScoreEnum's rows in order
    std::map<std::pair<u32, u32>, AttribRecord> attribs;  // by {agent, attribute}; others give null
    // The agents with an attribute state: {unspent points, second value}
    // (CharCliAttribGetAgentValue, CharCliAttribGetExtra); the others have none.
    std::map<u32, std::pair<i32, u32>> attribPoints;
    std::map<u32, std::u16string> heroOwnNames;  // CharCliHeroGetOwnName by hero; others null
    std::map<u32, std::pair<u32, u32>> professions;  // {primary, secondary} by agent; others have none
    // The quest and map bit sets the queries hand out; CharCliMapTestBitsAlt
    // reads mapLocBits as the client does (second set 1, first set 2).
    CBitArray doneQuestBits;
    CBitArray mapLocBits[2];
    CBitArray mapLocBitsAlt[2];
    // Class records by class id (CharCliClassFindRecord, CharCliClassGetRecord);
    // other ids have none.
    std::map<u32, std::array<u32, 8>> classes;
    // CharCliAgentGetRelation by agent; others answer 3 (hostile).
    std::map<u32, u32> relations;
    // (CharCliPostDialogOption goes to FakeCalls as
    // "CharCliPostDialogOption <kind> <text> <value1> <value2>".)
    // CharCliAgentGetName by agent (others null), CharCliPlayerGetData by
    // player (others null), CharCliGetPlayerNameOverride (empty: null).
    std::map<u32, std::u16string> agentNames;
    std::map<u32, std::array<u32, 8>> playerData;
    std::u16string playerNameOverride;
    // CharCliAgentGetComposite, ...Part and ...Color by agent; others 0.
    std::map<u32, u32> agentComposites;
    std::map<u32, std::array<u32, 5>> agentCompositeParts, agentCompositeColors;
    // The agents' classes (CharCliAgentGetClassData answers the class's
    // record; an agent without one answers a record of zeros), their look
    // words (CharCliAgentGetModelValue; others 0x64000000, size 100%) and
    // the model files CharCliAgentEnumModels lists.
    std::map<u32, u32> agentClasses;
    std::map<u32, u32> modelValues;
    std::map<u32, std::vector<u32>> agentModels;
    // CharCliAgentGetEquipItem by {agent, slot code}; others answer 0.
    std::map<std::pair<u32, u32>, u32> equipItems;
    // Every selection report sent (CharMsgSendTarget): {target, auto mark}.
    std::vector<std::pair<u32, u32>> targets;
    // The controlled character: its facing (CharCliGetControlledFacing;
    // CharCliSetFacing takes a new one), its halt flag
    // (CharCliControlledIsHalted) and its movement calls in order.
    Vec2 facing = {1, 0};
    u32 halted = 0;
    std::vector<FakeCharMove> moves;
    // The game view's key actions: the skills on the bars by {agent, hot key}
    // (CharCliSkillBarGetHotKey, copy 1; others empty), the hot keys being
    // activated (CharCliSkillBarIsHotKeyActive), whether the character is
    // PvP-only, whether it carries a bundle to drop (CharCliDropBundle
    // answers it and then carries none) and each owner's pet
    // (CharCliPetFindByOwner). The requests go to FakeCalls:
    // "CharCliSendMsg40", "CharCliDropBundle", "CharCliSkillBarSendHotKey 7 2",
    // "CharCliHeroSkillUse 7 2 9", "CharCliHeroSkillCancel 7 2".
    std::map<std::pair<u32, u32>, u32> hotKeySkills;
    std::set<std::pair<u32, u32>> activeHotKeys;
    // The skill bars' slots, by {agent, hot key}: the copy on it (others 1,
    // 0 when empty), its adrenaline (CharCliSkillBarGetHotKeyData), the
    // milliseconds it still recharges (CharCliSkillBarGetRecharge), its flag
    // bit (a hero's disabled skill) and the pending uses; the copies of the
    // owned skills (CharCliSkillIsKnown; others 0) and the skills whose use is
    // message 39. The requests are recorded in FakeCalls with their client
    // message, and the bar follows them: "92 <agent> <hot key> <skill>
    // <copy>" (CharCliSkillBarSetHotKey), "94 <agent> <skill 1> <copy 1>
    // <skill 2> <copy 2>" (a swap of two skills), "95 <agent> <skill> <copy>
    // <hot key>" (a swap with an empty hot key), "70 <skill> <copy> <target>
    // <modifier>" or "39 ..." (CharCliSkillUse).
    std::map<std::pair<u32, u32>, u32> hotKeyCopies;
    std::map<std::pair<u32, u32>, u32> adrenaline;
    std::map<std::pair<u32, u32>, u32> recharges;
    std::set<std::pair<u32, u32>> disabledHotKeys;
    std::set<std::pair<u32, u32>> pendingHotKeys;
    std::map<u32, u32> knownSkills;
    std::set<u32> message39Skills;
    u32 bundle = 0;
    std::map<u32, u32> pets;
};
// The script every call reads; reset it with FakeCharCliGet() = {}.
FakeCharCli& FakeCharCliGet();
// Delivers the character preference blob to the handler.
void FakeCharCliDeliverPrefs(const std::string& prefs);
