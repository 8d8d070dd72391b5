/*
 * Answers the character client's calls from one script object that a test fills beforehand.
 * Queries look their answer up there and fall back to a fixed value, such as 0 or null, for a key
 * the test did not set. Preference blobs, movement calls and target reports are appended to lists
 * in the script, while other requests become text lines in the shared FakeCalls log, where their
 * order against other services shows. Setting the facing, dropping the bundle and editing the
 * skill bar also change the script, so later queries see the result. The script outlives a single
 * test and the log is separate from it, so resetting one leaves the other as it was.
 */
#include "Fakes/FakeCharCli.h"

#include "Base/Os/OsErr.h"
#include "Fakes/FakeCalls.h"
#include "Ov/Char/Cli/CharCliMsg.h"

// The object is built on the first call and then lives as long as the program, so its address
// stays good even after a reset by assignment.
FakeCharCli& FakeCharCliGet() {
    static FakeCharCli s_fake;
    return s_fake;
}

int CharCliSendPrefData(u32 bytes, const void* data) {
    ASSERT(data || !bytes);
    // The blob is copied by length, so zero bytes inside it survive, and it is recorded before the
    // scripted result is returned, whatever that result is.
    FakeCharCliGet().prefs.emplace_back((const char*)data, bytes);
    return FakeCharCliGet().sendPrefsResult;
}

// One handler is held at a time: a new one replaces the last, and null removes it.
void CharCliSetPrefsHandler(CharCliPrefsHandler handler) {
    FakeCharCliGet().prefsHandler = handler;
}

void FakeCharCliDeliverPrefs(const std::string& prefs) {
    // The code under test must have registered its handler before a test delivers anything.
    ASSERT(FakeCharCliGet().prefsHandler);
    // An empty blob arrives as size 0 with a null pointer, so a handler must check the size before
    // it reads.
    FakeCharCliGet().prefsHandler((u32)prefs.size(), prefs.empty() ? nullptr : prefs.data());
}

// The returned text belongs to the script's map entry; it goes stale once that entry is changed or
// the script is reset.
const wchar* CharCliPlayerGetName(u32 playerId) {
    auto found = FakeCharCliGet().playerNames.find(playerId);
    return found == FakeCharCliGet().playerNames.end() ? nullptr : found->second.c_str();
}

u32 CharCliAgentGetControlled() {
    return FakeCharCliGet().controlledAgent;
}

u32 CharCliAgentGetPrimaryProfession(u32 agent) {
    const auto found = FakeCharCliGet().professions.find(agent);
    return found == FakeCharCliGet().professions.end() ? 0 : found->second.first;
}

u32 CharCliAgentGetSecondaryProfession(u32 agent) {
    const auto found = FakeCharCliGet().professions.find(agent);
    return found == FakeCharCliGet().professions.end() ? 0 : found->second.second;
}

u32 CharCliPlayerFindByName(const wchar* name) {
    if (!name)
        return 0;
    // The map runs in ascending id order, so of two players with the same name the lower id wins.
    // The comparison is exact, including case. Id 0 is passed over because 0 is the answer for no
    // match.
    for (const auto& [id, playerName] : FakeCharCliGet().playerNames) {
        if (id && playerName == name)
            return id;
    }
    return 0;
}

// The iterator is a plain index that the caller starts at 0. It moves on after each hero and stays
// put at the end, so further calls keep giving null.
const HeroActive* CharCliHeroEnum(u32* iterator) {
    ASSERT(iterator);
    const std::vector<HeroActive>& heroes = FakeCharCliGet().heroes;
    return *iterator < heroes.size() ? &heroes[(*iterator)++] : nullptr;
}

// A 0 marks the end of the list, so a scripted row of 0 looks like the end to a caller even though
// the iterator has moved past it.
u32 CharCliScoreEnum(u32* iterator) {
    ASSERT(iterator);
    const std::vector<u32>& rows = FakeCharCliGet().scoreRows;
    return *iterator < rows.size() ? rows[(*iterator)++] : 0;
}

const HeroActive* CharCliHeroFindByAgent(u32 agent) {
    for (const HeroActive& hero : FakeCharCliGet().heroes) {
        // Agent 0 finds nothing, even when a scripted hero has no agent set.
        if (agent && hero.agent == agent)
            return &hero;
    }
    return nullptr;
}

const wchar* CharCliHeroGetOwnName(u32 hero) {
    const auto found = FakeCharCliGet().heroOwnNames.find(hero);
    return found == FakeCharCliGet().heroOwnNames.end() ? nullptr : found->second.c_str();
}

bool CharCliAttribHasState(u32 agent) {
    return FakeCharCliGet().attribPoints.count(agent) != 0;
}

i32 CharCliAttribGetAgentValue(u32 agent) {
    // The state must exist before the value is read; callers ask CharCliAttribHasState first. With
    // the key present, the operator[] below reads the entry and adds none.
    ASSERTMSG(CharCliAttribHasState(agent), "attribState");
    return FakeCharCliGet().attribPoints[agent].first;
}

u32 CharCliAttribGetExtra(u32 agent) {
    ASSERTMSG(CharCliAttribHasState(agent), "attribState");
    return FakeCharCliGet().attribPoints[agent].second;
}

const AttribRecord* CharCliAttribGet(u32 agent, u32 attrib) {
    auto found = FakeCharCliGet().attribs.find({agent, attrib});
    return found == FakeCharCliGet().attribs.end() ? nullptr : &found->second;
}

void CharCliGetControlledFacing(float facing[2]) {
    facing[0] = FakeCharCliGet().facing.x;
    facing[1] = FakeCharCliGet().facing.y;
}

u32 CharCliControlledIsHalted() {
    return FakeCharCliGet().halted;
}

void CharCliMoveDirection(const Vec2& direction, float speed, int forward, int side, bool send) {
    // The values follow the field order of FakeCharMove: speed lands in value, and the 0 after it
    // fills plane.
    FakeCharCliGet().moves.push_back({FakeCharMove::DIRECTION, direction.x, direction.y, speed, 0, forward, side, send});
}

void CharCliMoveToPoint(const MapPoint& point) {
    // The 0 fills value, which a point move does not use, so that the plane lands in its own
    // field.
    FakeCharCliGet().moves.push_back({FakeCharMove::POINT, point.x, point.y, 0, point.plane});
}

void CharCliMoveToPointFar(const MapPoint& point) {
    FakeCharCliGet().moves.push_back({FakeCharMove::POINT_FAR, point.x, point.y, 0, point.plane});
}

void CharCliSendPositionReport() {
    FakeCharCliGet().moves.push_back({FakeCharMove::REPORT});
}

void CharCliTurn(float rotation) {
    // Both ends of the range are allowed.
    ASSERTMSG((rotation >= -1.0f) && (rotation <= 1.0f), "(rotation >= -1.0f) && (rotation <= 1.0f)");
    // The two zeros stand for x and y, so that the rotation lands in value.
    FakeCharCliGet().moves.push_back({FakeCharMove::TURN, 0, 0, rotation});
}

// Besides recording the call, this stores the facing, so the next CharCliGetControlledFacing
// returns it. The move calls above leave the facing alone.
u32 CharCliSetFacing(const Vec2& facing) {
    FakeCharCliGet().moves.push_back({FakeCharMove::FACING, facing.x, facing.y});
    FakeCharCliGet().facing = facing;
    return 1;
}

// The fake takes no character message: each is logged and dropped.
constinit const std::array<MsgHandler, CHARCLI_MSG_RECV_SPAN> g_charCliMsgHandlers =
    MsgHandlersNotHandled<CHARCLI_MSG_RECV_SPAN>();

// The fake keeps no context.
void CharCliStaticInit() {}

// Only the call is logged; the script keeps its contents, so a test still has to reset that
// itself.
void CharCliReset() {
    FakeCalls().push_back("CharCliReset");
}

u32 CharCliGetStat(u32 stat) {
    const auto found = FakeCharCliGet().stats.find(stat);
    return found == FakeCharCliGet().stats.end() ? 0 : found->second;
}

u32 CharCliPlayerGetAgent(u32 playerId) {
    const auto found = FakeCharCliGet().playerAgents.find(playerId);
    return found == FakeCharCliGet().playerAgents.end() ? 0 : found->second;
}

// The output is cleared before the lookup, so an unknown marker returns 0 and leaves an empty
// record instead of old data. The info pointer must not be null.
int CharCliMarkerGet(u32 markerId, CharMarkerInfo* info) {
    *info = {};
    const auto found = FakeCharCliGet().markers.find(markerId);
    if (found == FakeCharCliGet().markers.end())
        return 0;
    info->id = markerId;
    info->point = found->second;
    return 1;
}

const CBitArray* CharCliGetDoneQuestBits() {
    return &FakeCharCliGet().doneQuestBits;
}

u32 CharCliMapTestBitsAlt(u32 mapId) {
    const CBitArray* pair = FakeCharCliGet().mapLocBits;
    // The order is crossed: the second set gives bit 1 and the first gives bit 2. A map in the
    // first set only answers 2, in the second only 1, in both 3, in neither 0.
    return (pair[1].TestBit(mapId) ? 1u : 0u) | (pair[0].TestBit(mapId) ? 2u : 0u);
}

const CBitArray* CharCliGetMapBitsState() {
    return &FakeCharCliGet().mapLocBitsAlt[0];
}

const CBitArray* CharCliGetMapBitsAlt2() {
    return &FakeCharCliGet().mapLocBitsAlt[1];
}

void CharCliSendMsg96(u32 value1, u32 value2) {
    FakeCalls().push_back("char profession " + std::to_string(value1) + " " + std::to_string(value2));
}

// Reports go to the script's own list, not to FakeCalls, so their order against logged calls is
// not recorded.
void CharMsgSendTarget(u32 target, u32 autoMark) {
    FakeCharCliGet().targets.push_back({target, autoMark});
}

const u32* CharCliClassFindRecord(u32 classId) {
    const auto found = FakeCharCliGet().classes.find(classId);
    return found == FakeCharCliGet().classes.end() ? nullptr : found->second.data();
}

// For callers that require the class to exist: a missing record is an assertion here, where
// CharCliClassFindRecord returns null.
const u32* CharCliClassGetRecord(u32 classId) {
    const u32* record = CharCliClassFindRecord(classId);
    ASSERTMSG(record, "baseClass == CHAR_CLASS_PLAYER_BASE");
    return record;
}

// The lookup takes two steps, agent to class id and class id to record. If either is missing the
// shared record of zeros is returned, so the result is never null.
const u32* CharCliAgentGetClassData(u32 agent) {
    static const std::array<u32, 8> s_none = {};
    const auto found = FakeCharCliGet().agentClasses.find(agent);
    if (found == FakeCharCliGet().agentClasses.end())
        return s_none.data();
    const u32* record = CharCliClassFindRecord(found->second);
    return record ? record : s_none.data();
}

u32 CharCliAgentGetModelValue(u32 agent) {
    const auto found = FakeCharCliGet().modelValues.find(agent);
    // The default carries 0x64, which is 100, in its top byte.
    return found == FakeCharCliGet().modelValues.end() ? 0x64000000 : found->second;
}

// Each call gives one file and advances the index. With two models the indexes 0 and 1 return 1,
// and index 2 returns 0 with both the index and the file id left untouched.
u32 CharCliAgentEnumModels(u32 agent, u32* index, u32* fileId) {
    const auto found = FakeCharCliGet().agentModels.find(agent);
    if (found == FakeCharCliGet().agentModels.end() || *index >= found->second.size())
        return 0;
    *fileId = found->second[*index];
    ++*index;
    return 1;
}

u32 CharCliAgentGetEquipItem(u32 agent, u32 slotCode) {
    const auto found = FakeCharCliGet().equipItems.find({agent, slotCode});
    return found == FakeCharCliGet().equipItems.end() ? 0 : found->second;
}

u32 CharCliAgentGetRelation(u32 agent) {
    const auto found = FakeCharCliGet().relations.find(agent);
    return found == FakeCharCliGet().relations.end() ? 3 : found->second;
}

const wchar* CharCliAgentGetName(u32 agent) {
    const auto found = FakeCharCliGet().agentNames.find(agent);
    return found == FakeCharCliGet().agentNames.end() ? nullptr : found->second.c_str();
}

void CharCliPostDialogOption(const CharNpcDialogMsg& option) {
    // A null text is logged as empty, which leaves two spaces in a row between the kind and the
    // first value.
    FakeCalls().push_back("CharCliPostDialogOption " + std::to_string(option.kind) + " " + FakeNarrow(option.text) +
                          " " + std::to_string(option.value1) + " " + std::to_string(option.value2));
}

const u32* CharCliPlayerGetData(u32 playerId) {
    const auto found = FakeCharCliGet().playerData.find(playerId);
    return found == FakeCharCliGet().playerData.end() ? nullptr : found->second.data();
}

const wchar* CharCliGetPlayerNameOverride() {
    const std::u16string& name = FakeCharCliGet().playerNameOverride;
    return name.empty() ? nullptr : name.c_str();
}

u32 CharCliAgentGetComposite(u32 agent) {
    const auto found = FakeCharCliGet().agentComposites.find(agent);
    return found == FakeCharCliGet().agentComposites.end() ? 0 : found->second;
}

u32 CharCliAgentGetCompositePart(u32 agent, u32 part) {
    // The part is checked before the agent is looked up, so a part of 5 or more asserts even for
    // an agent with no entry. Parts 0 to 4 index the five stored words.
    ASSERTMSG(part < 5, "id < 5");
    const auto found = FakeCharCliGet().agentCompositeParts.find(agent);
    return found == FakeCharCliGet().agentCompositeParts.end() ? 0 : found->second[part];
}

u32 CharCliAgentGetCompositeColor(u32 agent, u32 part) {
    ASSERTMSG(part < 5, "id < 5");
    const auto found = FakeCharCliGet().agentCompositeColors.find(agent);
    return found == FakeCharCliGet().agentCompositeColors.end() ? 0 : found->second[part];
}

void CharCliPlayerSetFaded(int faded) {
    // Any nonzero argument is stored as 1, so the query answers just 0 or 1.
    FakeCharCliGet().playerFaded = faded ? 1 : 0;
}

u32 CharCliPlayerIsFaded() {
    return FakeCharCliGet().playerFaded;
}

u32 CharCliControlledEventIsRecent() {
    return FakeCharCliGet().eventRecent;
}

void CharCliSendMsg40() {
    FakeCalls().push_back("CharCliSendMsg40");
}

// The bundle can be dropped once: the first call clears it, logs and returns 1, and a repeat
// returns 0 and logs nothing.
u32 CharCliDropBundle() {
    if (!FakeCharCliGet().bundle)
        return 0;
    FakeCharCliGet().bundle = 0;
    FakeCalls().push_back("CharCliDropBundle");
    return 1;
}

u32 CharCliIsPvpCharacter() {
    return FakeCharCliGet().pvpCharacter;
}

// The game view's pointer requests: "CharCliSendMsg66 <agent>",
// "CharCliSendMsg68 <player>", "CharCliSendAnnounce <type> <value>",
// "CharCliDropGold <amount>", "CharCliDropItem <item>", "CharCliUseOnAgent
// <agent> <id>".
void CharCliSendMsg66(u32 agent) {
    FakeCalls().push_back("CharCliSendMsg66 " + std::to_string(agent));
}

void CharCliSendMsg68(u32 value) {
    FakeCalls().push_back("CharCliSendMsg68 " + std::to_string(value));
}

void CharCliSendAnnounce(u32 type, u32 value) {
    FakeCalls().push_back("CharCliSendAnnounce " + std::to_string(type) + " " + std::to_string(value));
}

void CharCliDropGold(u32 amount) {
    FakeCalls().push_back("CharCliDropGold " + std::to_string(amount));
}

void CharCliDropItem(u32 item) {
    FakeCalls().push_back("CharCliDropItem " + std::to_string(item));
}

void CharCliUseOnAgent(u32 agent, u32 id) {
    FakeCalls().push_back("CharCliUseOnAgent " + std::to_string(agent) + " " + std::to_string(id));
}

// Equipping and taking off, the character's and a hero's: "CharCliSendMsg48
// <item>", "CharCliSendMsg49 <agent> <item>", "CharCliSendMsg79 <equip slot>
// <bag id> <slot>", "CharCliSendMsg80 <agent> <equip slot> <bag id> <slot>".
void CharCliSendMsg48(u32 item) {
    FakeCalls().push_back("CharCliSendMsg48 " + std::to_string(item));
}

void CharCliSendMsg49(u32 agent, u32 item) {
    FakeCalls().push_back("CharCliSendMsg49 " + std::to_string(agent) + " " + std::to_string(item));
}

void CharCliSendMsg79(u32 value1, u32 value2, u32 value3) {
    FakeCalls().push_back("CharCliSendMsg79 " + std::to_string(value1) + " " + std::to_string(value2) + " " +
                          std::to_string(value3));
}

void CharCliSendMsg80(u32 agent, u32 value1, u32 value2, u32 value3) {
    FakeCalls().push_back("CharCliSendMsg80 " + std::to_string(agent) + " " + std::to_string(value1) + " " +
                          std::to_string(value2) + " " + std::to_string(value3));
}

namespace {

// The fallback applies only to a key that is absent; a stored 0 is returned as 0. Using find keeps
// a query from adding entries to the map.
template <class Map>
u32 Find(const Map& map, const std::pair<u32, u32>& key, u32 otherwise) {
    const auto found = map.find(key);
    return found == map.end() ? otherwise : found->second;
}

// Joins the numbers with single spaces and none at the ends: {7, 2, 40, 1} becomes "7 2 40 1".
std::string Words(std::initializer_list<u32> words) {
    std::string line;
    for (u32 word : words)
        line += (line.empty() ? "" : " ") + std::to_string(word);
    return line;
}

}  // namespace

// Returns the copy index, not the skill, which comes out through the pointer; either pointer may
// be null. A skill with no stored copy counts as copy 1. An empty hot key gives 0 for both, even
// if a copy is still stored for it.
u32 CharCliSkillBarGetHotKey(u32 agent, u32 hotKey, u32* skill, u32* copy) {
    const u32 id = Find(FakeCharCliGet().hotKeySkills, {agent, hotKey}, 0);
    const u32 copyIndex = id ? Find(FakeCharCliGet().hotKeyCopies, {agent, hotKey}, 1) : 0;
    if (skill)
        *skill = id;
    if (copy)
        *copy = copyIndex;
    return copyIndex;
}

u32 CharCliSkillBarGetHotKeyData(u32 agent, u32 hotKey) {
    return Find(FakeCharCliGet().adrenaline, {agent, hotKey}, 0);
}

u32 CharCliSkillBarTestHotKeyFlag(u32 agent, u32 hotKey) {
    return FakeCharCliGet().disabledHotKeys.count({agent, hotKey}) ? 1 : 0;
}

bool CharCliSkillBarIsHotKeyPending(u32 agent, u32 hotKey) {
    return FakeCharCliGet().pendingHotKeys.count({agent, hotKey}) != 0;
}

u32 CharCliSkillBarGetRecharge(u32 agent, u32 hotKey) {
    return Find(FakeCharCliGet().recharges, {agent, hotKey}, 0);
}

u32 CharCliSkillIsKnown(u32 skill) {
    const auto found = FakeCharCliGet().knownSkills.find(skill);
    return found == FakeCharCliGet().knownSkills.end() ? 0 : found->second;
}

// Skill 0 empties the hot key. The request is logged in either case, and the bar changes at once
// without waiting for an answer.
void CharCliSkillBarSetHotKey(u32 agent, u32 hotKey, u32 skill, u32 copy) {
    FakeCalls().push_back("92 " + Words({agent, hotKey, skill, copy}));
    FakeCharCli& fake = FakeCharCliGet();
    if (skill)
        fake.hotKeySkills[{agent, hotKey}] = skill;
    else
        fake.hotKeySkills.erase({agent, hotKey});
    // The copy is stored even when the hot key was just emptied; CharCliSkillBarGetHotKey ignores
    // it until a skill is there again.
    fake.hotKeyCopies[{agent, hotKey}] = copy;
}

void CharCliSkillBarSwapHotKeys(u32 agent, u32 hotKey1, u32 hotKey2) {
    // Both hot keys are read before anything is changed, because the log line and the crossed
    // copies below need the old contents.
    u32 skill1, copy1, skill2, copy2;
    CharCliSkillBarGetHotKey(agent, hotKey1, &skill1, &copy1);
    CharCliSkillBarGetHotKey(agent, hotKey2, &skill2, &copy2);
    // The message depends on which hot keys hold a skill. If agent 7 has skill 40, copy 1, on hot
    // key 2 and hot key 5 is empty, swapping them logs "95 7 40 1 5", whichever of the two is
    // named first. Two empty hot keys log nothing.
    if (skill1 && skill2)
        FakeCalls().push_back("94 " + Words({agent, skill1, copy1, skill2, copy2}));
    else if (skill1)
        FakeCalls().push_back("95 " + Words({agent, skill1, copy1, hotKey2}));
    else if (skill2)
        FakeCalls().push_back("95 " + Words({agent, skill2, copy2, hotKey1}));
    FakeCharCli& fake = FakeCharCliGet();
    // Here operator[] creates an entry of 0 for an empty hot key, so that there is something to
    // swap with.
    std::swap(fake.hotKeySkills[{agent, hotKey1}], fake.hotKeySkills[{agent, hotKey2}]);
    // The copies are written from the values read above and not swapped in the map, since a
    // default copy of 1 may have no entry there.
    fake.hotKeyCopies[{agent, hotKey1}] = copy2;
    fake.hotKeyCopies[{agent, hotKey2}] = copy1;
    // Removes the entries of 0 that the swap leaves for empty hot keys, so a test that looks at
    // the map finds only hot keys with a skill.
    for (u32 hotKey : {hotKey1, hotKey2}) {
        if (!fake.hotKeySkills[{agent, hotKey}])
            fake.hotKeySkills.erase({agent, hotKey});
    }
}

void CharCliSkillUse(u32 agent, u32 hotKey, u32 targetAgent, u8 modifier) {
    u32 skill, copy;
    CharCliSkillBarGetHotKey(agent, hotKey, &skill, &copy);
    // An empty or recharging hot key is ignored without a log line. The disabled and pending sets
    // are not consulted, and a use starts no recharge, so repeated uses are each logged until the
    // test sets one.
    if (!skill || CharCliSkillBarGetRecharge(agent, hotKey))
        return;
    // The skill alone picks the message number. Skill 40, copy 1, used on agent 9 with modifier 0
    // gives "70 40 1 9 0", or "39 40 1 9 0" if it is listed in message39Skills. The modifier
    // widens to u32 and so prints as a number, not a character.
    const char* message = FakeCharCliGet().message39Skills.count(skill) ? "39 " : "70 ";
    FakeCalls().push_back(message + Words({skill, copy, targetAgent, modifier}));
}

bool CharCliSkillBarIsHotKeyActive(u32 agent, u32 hotKey) {
    return FakeCharCliGet().activeHotKeys.count({agent, hotKey}) != 0;
}

void CharCliSkillBarSendHotKey(u32 agent, u32 hotKey) {
    FakeCalls().push_back("CharCliSkillBarSendHotKey " + std::to_string(agent) + " " + std::to_string(hotKey));
}

// The request is logged without a look at the hero's bar or recharge, and the answer is 0 each
// time.
u32 CharCliHeroSkillUse(u32 agent, u32 hotKey, u32 targetAgent) {
    FakeCalls().push_back("CharCliHeroSkillUse " + std::to_string(agent) + " " + std::to_string(hotKey) + " " +
                          std::to_string(targetAgent));
    return 0;
}

u32 CharCliHeroSkillCancel(u32 agent, u32 hotKey) {
    FakeCalls().push_back("CharCliHeroSkillCancel " + std::to_string(agent) + " " + std::to_string(hotKey));
    return 0;
}

// An owner without a pet answers 0.
u32 CharCliPetFindByOwner(u32 owner) {
    const auto found = FakeCharCliGet().pets.find(owner);
    return found == FakeCharCliGet().pets.end() ? 0 : found->second;
}
