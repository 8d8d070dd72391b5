// The receiving table of the character client: each handler turns a decoded
// game-server message into the arguments of one receiver. The decoder has
// bounded every count and terminated every string, so a handler only
// rearranges fields; what the values mean is checked by the receivers.
#include <bit>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "CharCliContext.h"
#include "CharCliPlayer.h"
#include "CharCliQuest.h"

#include "Base/Rtl/RtlLog.h"
#include "Ov/Char/Cli/CharCliMsg.h"

namespace {

constexpr u32 MONSTER_COMPOSITE_MAX_DWORDS = 8;
constexpr u32 CHAR_MAX_DRAW_MINIMAP_KNOT_COUNT = 16;

// Field sizes of the message layouts (string units, array elements).
constexpr u32 NAME_CHARS = 32;
constexpr u32 SHORT_CHARS = 8;
constexpr u32 TEXT_CHARS = 128;
constexpr u32 LINE_CHARS = 122;

//----------------------------------------------------------------------------
// Receivers whose parameters are the message's fields in order, each one
// word: numbers and agents as they are, floats from their bits.
template <typename T>
T FieldWord(const u32* record, size_t index) {
    if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<float>(record[index]);
    else
        return static_cast<T>(record[index]);
}

template <auto Receiver, typename... Args, size_t... I>
void CallWithWords(void (*)(Args...), [[maybe_unused]] const u32* record, std::index_sequence<I...>) {
    Receiver(FieldWord<Args>(record, I + 1)...);
}

template <auto Receiver>
u32 Words(const u32* record, void*) {
    CallWithWords<Receiver>(Receiver, record, std::make_index_sequence<[]<typename... Args>(void (*)(Args...)) {
                                return sizeof...(Args);
                            }(Receiver)>());
    return 1;
}

// A float pair and the 16-bit plane that follows it.
MapPoint ReadPoint(MsgRecordReader& reader) {
    MapPoint point{};
    point.x = reader.F32();
    point.y = reader.F32();
    point.plane = reader.U32();
    return point;
}

Vec2 ReadVec2(MsgRecordReader& reader) {
    const float x = reader.F32();
    return {x, reader.F32()};
}

//----------------------------------------------------------------------------
u32 OnAcctNameDataCreate(const u32* record, void*) {
    MsgRecordReader reader(record);
    const wchar* name = reader.Str(NAME_CHARS);
    u32 values[6];
    reader.Bytes(values, sizeof(values));
    CharCliOnAcctNameDataCreate(name, values);
    return 1;
}

u32 OnAcctNameDataName(const u32* record, void*) {
    CharCliOnAcctNameDataName(MsgRecordReader(record).Str(NAME_CHARS));
    return 1;
}

u32 OnAcctNameDataValues(const u32* record, void*) {
    CharCliOnAcctNameDataValues(record + 1);
    return 1;
}

u32 OnViewText(const u32* record, void*) {
    CharCliOnViewText(MsgRecordReader(record).Str(64));
    return 1;
}

u32 OnAttribSetAll(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    u32 count;
    const u32* words = reader.Array<u32>(48, &count);
    CharCliOnAttribMsg58(agent, count, words);
    return 1;
}

u32 OnTimedMessage(const u32* record, void*) {
    MsgRecordReader reader(record);
    const wchar* sender = reader.Str(SHORT_CHARS);
    const wchar* text = reader.Str(TEXT_CHARS);
    const u32 style = reader.U32();
    CharCliOnTimedMessage(sender, text, style, reader.U32());
    return 1;
}

u32 OnPointFloatPair(const u32* record, void*) {
    MsgRecordReader reader(record);
    const float f1 = reader.F32();
    const float f2 = reader.F32();
    const MapPoint point = ReadPoint(reader);
    CharCliOnPointFloatPair(f1, f2, &point, point.plane);
    return 1;
}

u32 OnQuestAdd(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 quest = reader.U32();
    const MapPoint marker = ReadPoint(reader);
    const u32 mapId = reader.U32();
    const u32 flags = reader.U32();
    const wchar* name = reader.Str(SHORT_CHARS);
    const wchar* name2 = reader.Str(SHORT_CHARS);
    const wchar* name3 = reader.Str(SHORT_CHARS);
    CharCliOnQuestAdd(quest, &marker, mapId, flags, name, name2, name3, reader.U32());
    return 1;
}

// A message that is one word array: its count and its words.
template <void (*Receiver)(u32, const u32*)>
u32 WordList(const u32* record, void*) {
    Receiver(record[1], record + 2);
    return 1;
}

u32 OnQuestDesc(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 quest = reader.U32();
    const wchar* description = reader.Str(TEXT_CHARS);
    CharCliOnQuestDesc(quest, description, reader.Str(TEXT_CHARS));
    return 1;
}

template <void (*Receiver)(u32, const MapPoint*, u32)>
u32 QuestMarker(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 quest = reader.U32();
    const MapPoint marker = ReadPoint(reader);
    Receiver(quest, &marker, reader.U32());
    return 1;
}

u32 OnQuestCreate(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 quest = reader.U32();
    const u32 flags = reader.U32();
    const wchar* name = reader.Str(SHORT_CHARS);
    const wchar* name2 = reader.Str(SHORT_CHARS);
    const wchar* name3 = reader.Str(SHORT_CHARS);
    CharCliOnQuestCreate(quest, flags, name, name2, name3, reader.U32());
    return 1;
}

// A number, then a string of chars units.
template <void (*Receiver)(u32, const wchar*), u32 Chars>
u32 NumberText(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 number = reader.U32();
    Receiver(number, reader.Str(Chars));
    return 1;
}

// A string of chars units alone.
template <void (*Receiver)(const wchar*), u32 Chars>
u32 Text(const u32* record, void*) {
    Receiver(MsgRecordReader(record).Str(Chars));
    return 1;
}

// A string, then a number.
template <void (*Receiver)(const wchar*, u32), u32 Chars>
u32 TextNumber(const u32* record, void*) {
    MsgRecordReader reader(record);
    const wchar* text = reader.Str(Chars);
    Receiver(text, reader.U32());
    return 1;
}

u32 OnNpcDefine(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 classNumber = reader.U32();
    u32 block[8] = {};
    for (u32 i = 0; i < 5; ++i)
        block[i] = reader.U32();
    block[5] = reader.U32();
    block[7] = reader.U32();
    CharCliOnNpcDefine(classNumber, block, reader.Str(SHORT_CHARS));
    return 1;
}

u32 OnNpcModels(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 classNumber = reader.U32();
    u32 count;
    const u32* words = reader.Array<u32>(MONSTER_COMPOSITE_MAX_DWORDS, &count);
    // The layout bounds the list; a longer one would not fit the copy.
    if (count > MONSTER_COMPOSITE_MAX_DWORDS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: message 87 with %u model words dropped", count);
        return 1;
    }
    u32 fileIds[MONSTER_COMPOSITE_MAX_DWORDS] = {};
    std::memcpy(fileIds, words, count * sizeof(u32));
    CharCliOnNpcModels(classNumber, count, fileIds);
    return 1;
}

u32 OnPlayerJoin(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 player = reader.U32();
    const u32 agent = reader.U32();
    u32 data[8] = {};
    data[3] = reader.U32();
    data[6] = reader.U32();
    data[4] = reader.U32();
    reader.U32();  // not used
    data[5] = static_cast<u32>(CharDataAppearanceUnpack(3, data[3]));
    CharCliOnPlayerJoin(player, agent, data, reader.Str(NAME_CHARS));
    return 1;
}

u32 OnAgentChat(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    const u32 value = reader.U32();
    CharCliOnAgentChat(agent, reader.Str(SHORT_CHARS), value);
    return 1;
}

u32 OnNamedChat(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 value = reader.U32();
    const wchar* name = reader.Str(NAME_CHARS);
    CharCliOnNamedChat(name, reader.Str(6), value);
    return 1;
}

u32 OnHeroMoveToPoint(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    const MapPoint point = ReadPoint(reader);
    CharCliOnHeroMoveToPoint(agent, &point);
    return 1;
}

u32 OnFlagPoint(const u32* record, void*) {
    MsgRecordReader reader(record);
    const MapPoint point = ReadPoint(reader);
    CharCliOnFlagPoint(&point);
    return 1;
}

u32 OnEquipAll(const u32* record, void*) {
    CharCliOnEquipAll(record[1], record + 2);
    return 1;
}

// The hero, its level and its four further words; both hero messages start so.
struct HeroHead {
    u32 hero;
    u32 level;
    u32 values[4];
};
HeroHead ReadHeroHead(MsgRecordReader& reader) {
    HeroHead head;
    head.hero = reader.U32();
    head.level = reader.U32();
    for (u32& value : head.values)
        value = reader.U32();
    return head;
}

u32 OnHeroData(const u32* record, void*) {
    MsgRecordReader reader(record);
    const HeroHead head = ReadHeroHead(reader);
    u32 skillCount;
    const u32* skills = reader.Array<u32>(HERO_SKILLS, &skillCount);
    const u32 disabled = reader.U32();
    const u32 equipDisplay = reader.U32();
    const u32 none[HERO_PARTS] = {};
    CharCliOnHeroData(head.hero, head.level, head.values, skillCount, skills, disabled, equipDisplay, none, none,
                      nullptr);
    return 1;
}

u32 OnHeroDataFull(const u32* record, void*) {
    MsgRecordReader reader(record);
    const HeroHead head = ReadHeroHead(reader);
    const u32 disabled = reader.U32();
    const u32 equipDisplay = reader.U32();
    u32 parts[HERO_PARTS];
    u32 colours[HERO_PARTS];
    reader.Bytes(parts, sizeof(parts));
    reader.Bytes(colours, sizeof(colours));
    reader.U32();  // not used
    CharCliOnHeroData(head.hero, head.level, head.values, 0, nullptr, disabled, equipDisplay, parts, colours,
                      reader.Str(NAME_CHARS));
    return 1;
}

u32 OnHeroOffers(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 value = reader.U32();
    const u32 count = reader.U32();
    std::unique_ptr<HeroData[]> offers(new HeroData[count ? count : 1]());
    for (u32 i = 0; i < count; ++i) {
        HeroData& offer = offers[i];
        offer.hero = reader.U32();
        offer.level = 20;
        offer.values[0] = reader.U32();
        offer.values[2] = reader.U32();
        offer.values[3] = reader.U32();
        offer.flags = reader.U32() ? 2 : 0;
    }
    CharCliOnHeroOffers(count, offers.get(), value);
    return 1;
}

u32 OnHint(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 hintId = reader.U32();
    const wchar* text1 = reader.Str(SHORT_CHARS);
    const wchar* text2 = reader.Str(SHORT_CHARS);
    const wchar* text3 = reader.Str(SHORT_CHARS);
    u32 values[5];
    reader.Bytes(values, sizeof(values));
    CharCliOnHint(hintId, text1, text2, text3, values[0], values[1], values[2], values[3], values[4]);
    return 1;
}

u32 OnNpcDialog(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 kind = reader.U32();
    const wchar* text = reader.Str(TEXT_CHARS);
    const u32 value1 = reader.U32();
    CharCliOnNpcDialog(kind, text, value1, reader.U32());
    return 1;
}

u32 OnAgentView135(const u32* record, void*) {
    CharCliOnAgentView135(record + 1);
    return 1;
}

u32 OnAgentView137(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 value = reader.U32();
    u32 words[3];
    reader.Bytes(words, sizeof(words));
    CharCliOnAgentView137(value, words, ReadVec2(reader));
    return 1;
}

u32 OnMarkerDefine(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 markerId = reader.U32();
    const MapPoint point = ReadPoint(reader);
    const u32 value = reader.U32();
    const u32 word1 = reader.U32();
    const u32 word2 = reader.U32();
    CharCliOnMarkerDefine(markerId, &point, value, word1, word2, reader.Str(SHORT_CHARS));
    return 1;
}

// Each knot word holds two signed 16-bit coordinates, x in the low half.
u32 OnCompassList(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 kind = reader.U32();
    const u32 value = reader.U32();
    u32 count;
    const u32* words = reader.Array<u32>(CHAR_MAX_DRAW_MINIMAP_KNOT_COUNT, &count);
    if (count > CHAR_MAX_DRAW_MINIMAP_KNOT_COUNT) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: message 145 with %u knots dropped", count);
        return 1;
    }
    i32 knots[2 * CHAR_MAX_DRAW_MINIMAP_KNOT_COUNT];
    for (u32 i = 0; i < count; ++i) {
        knots[2 * i] = static_cast<i16>(words[i] & 0xFFFF);
        knots[2 * i + 1] = static_cast<i16>(words[i] >> 16);
    }
    CharCliOnCompassList(kind, value, count, knots);
    return 1;
}

u32 OnMapBitsLoad(const u32* record, void*) {
    MsgRecordReader reader(record);
    CharWordList lists[5];
    for (CharWordList& list : lists) {
        u32 count;
        list.words = reader.Array<u32>(32, &count);
        list.bytes = count * sizeof(u32);
    }
    CharCliOnMapBitsLoad(lists);
    return 1;
}

u32 OnRewardListAppend(const u32* record, void*) {
    CharCliOnRewardListAppend(record + 1);
    return 1;
}

u32 OnAgentName(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    CharCliOnAgentName(agent, reader.Str(NAME_CHARS));
    return 1;
}

u32 OnAgentDialogText(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    const wchar* name = reader.Str(NAME_CHARS);
    const u32 style = reader.U32();
    CharCliOnAgentDialogText(agent, name, style, reader.Str(LINE_CHARS));
    return 1;
}

// Agent events and float properties: kind and agent first; the second form
// adds a source agent (events) or a value (floats) before the last word.
u32 OnAgentEvent(const u32* record, void*) {
    CharCliOnAgentEvent(record[2], record[1], 0, record[3]);
    return 1;
}

u32 OnAgentEventSourced(const u32* record, void*) {
    CharCliOnAgentEvent(record[2], record[1], record[3], record[4]);
    return 1;
}

u32 OnAgentFloat(const u32* record, void*) {
    CharCliOnAgentFloat(record[2], record[1], 0, std::bit_cast<float>(record[3]));
    return 1;
}

u32 OnAgentFloatValued(const u32* record, void*) {
    CharCliOnAgentFloat(record[2], record[1], record[3], std::bit_cast<float>(record[4]));
    return 1;
}

u32 OnAgentViewPoint(const u32* record, void*) {
    MsgRecordReader reader(record);
    const Vec2 point = ReadVec2(reader);
    const u32 plane = reader.U32();
    const u32 agent = reader.U32();
    const u32 word = reader.U32();
    const u32 byte1 = reader.U32();
    CharCliOnAgentViewPoint(point, plane, agent, word, byte1, reader.U32());
    return 1;
}

u32 OnAgentMoveTo(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    const Vec2 point = ReadVec2(reader);
    const u32 plane = reader.U32();
    u32 values[4];
    reader.Bytes(values, sizeof(values));
    CharCliOnAgentMoveTo(agent, point, plane, values[0], values[1], values[2], values[3]);
    return 1;
}

u32 OnSoundAt(const u32* record, void*) {
    MsgRecordReader reader(record);
    const Vec2 point = ReadVec2(reader);
    const u32 plane = reader.U32();
    CharCliOnSoundAt(point, plane, reader.U32());
    return 1;
}

u32 OnFollowMarker(const u32* record, void*) {
    CharCliOnFollowMarker(record[1]);  // the byte after the marker is not used
    return 1;
}

u32 OnPetAdd(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    const u32 owner = reader.U32();
    const wchar* name = reader.Str(NAME_CHARS);
    u32 values[3];
    reader.Bytes(values, sizeof(values));
    CharCliOnPetAdd(agent, owner, name, values[0], values[1], values[2]);
    return 1;
}

u32 OnPrefData(const u32* record, void*) {
    MsgRecordReader reader(record);
    u32 count;
    const u8* bytes = reader.Array<u8>(256, &count);
    CharCliOnPrefData(count, bytes);
    return 1;
}

u32 OnObjectiveAdd(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 id = reader.U32();
    const u32 value = reader.U32();
    CharCliOnObjectiveAdd(id, value, reader.Str(TEXT_CHARS));
    return 1;
}

u32 OnScoreNotice(const u32* record, void*) {
    MsgRecordReader reader(record);
    u32 values[3];
    reader.Bytes(values, sizeof(values));
    const wchar* text1 = reader.Str(TEXT_CHARS);
    CharCliOnScoreNotice(values[0], values[1], values[2], text1, reader.Str(TEXT_CHARS));
    return 1;
}

u32 OnVendorItems(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 kind = reader.U32();
    const u32 value = reader.U32();
    u32 count;
    const u32* items = reader.Array<u32>(16, &count);
    CharCliOnVendorItems(kind, value, count, items);
    return 1;
}

u32 OnSkillBar(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    u32 count;
    const u32* skills = reader.Array<u32>(8, &count);
    u32 copyCount;
    const u32* copies = reader.Array<u32>(8, &copyCount);
    // A copy for every skill, or the bar is not loaded.
    if (copyCount != count) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: skill bar of agent %u with %u skills and %u copies dropped",
                         agent, count, copyCount);
        return 1;
    }
    CharCliOnSkillBar(agent, count, skills, copies, reader.U32());
    return 1;
}

u32 OnIntListAppendSel(const u32* record, void*) {
    MsgRecordReader reader(record);
    reader.U32();  // the selector is always 2 here
    u32 count;
    const u32* words = reader.Array<u32>(16, &count);
    CharCliOnIntListAppendSel(2, count, words);
    return 1;
}

u32 OnStats(const u32* record, void*) {
    CharCliOnStats(record + 1);
    return 1;
}

u32 OnTitleTrack(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 index = reader.U32();
    const u32 id = reader.U32();
    const u32 max = reader.U32();
    CharCliOnTitleTrack(index, id, max, reader.Str(SHORT_CHARS));
    return 1;
}

u32 OnTitleDefine(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 title = reader.U32();
    u32 words[9];
    reader.Bytes(words, sizeof(words));
    const wchar* name1 = reader.Str(SHORT_CHARS);
    CharCliOnTitleDefine(title, words, name1, reader.Str(SHORT_CHARS));
    return 1;
}

//----------------------------------------------------------------------------
constexpr std::array<MsgHandler, CHARCLI_MSG_RECV_SPAN> MakeHandlers() {
    std::array<MsgHandler, CHARCLI_MSG_RECV_SPAN> h{};
    auto at = [&h](u32 id) -> MsgHandler& { return h[id - CHARCLI_MSG_RECV_FIRST]; };
    at(CHARCLI_RECV_ACCT_NAME_DATA_CREATE) = OnAcctNameDataCreate;
    at(CHARCLI_RECV_ACCT_NAME_DATA_NAME) = OnAcctNameDataName;
    at(CHARCLI_RECV_ACCT_NAME_DATA_VALUES) = OnAcctNameDataValues;
    at(CHARCLI_RECV_VIEW_TEXT) = OnViewText;
    at(CHARCLI_RECV_PARTY_VALUE) = Words<CharCliOnPartyValue>;
    at(CHARCLI_RECV_AGENT_SCALE_PAIR) = Words<CharCliOnAgentScalePair>;
    at(CHARCLI_RECV_ATTRIB_ACK) = Words<CharCliOnAttribMsg54>;
    at(CHARCLI_RECV_ATTRIB_CREATE) = Words<CharCliOnAttribMsg55>;
    at(CHARCLI_RECV_ATTRIB_POINTS_AVAIL) = Words<CharCliOnAttribMsg56>;
    at(CHARCLI_RECV_ATTRIB_EXTRA) = Words<CharCliOnAttribMsg57>;
    at(CHARCLI_RECV_ATTRIB_SET_ALL) = OnAttribSetAll;
    at(CHARCLI_RECV_ATTRIB_SET) = Words<CharCliOnAttribMsg59>;
    at(CHARCLI_RECV_PLAYER_FLAGS) = Words<CharCliOnPlayerFlags>;
    at(CHARCLI_RECV_TIMED_MESSAGE) = OnTimedMessage;
    at(CHARCLI_RECV_AGENT_REMOVE) = Words<CharCliOnAgentRemove>;
    at(CHARCLI_RECV_BUFF_SOURCE_ADD) = Words<CharCliOnBuffSourceAdd>;
    at(CHARCLI_RECV_BUFF_SOURCE_REMOVE) = Words<CharCliOnBuffSourceRemove>;
    at(CHARCLI_RECV_BUFF_TARGET_ADD) = Words<CharCliOnBuffTargetAdd>;
    at(CHARCLI_RECV_BUFF_TARGET_ADD_TIMED) = Words<CharCliOnBuffTargetAddTimed>;
    at(CHARCLI_RECV_BUFF_TARGET_EXTEND_TIMED) = Words<CharCliOnBuffTargetExtendTimed>;
    at(CHARCLI_RECV_BUFF_TARGET_REMOVE) = Words<CharCliOnBuffTargetRemove>;
    at(CHARCLI_RECV_CINEMATIC_PAIR) = Words<CharCliOnCinematicPair>;
    at(CHARCLI_RECV_AGENT_FLOAT_PAIR) = Words<CharCliOnAgentFloatPair>;
    at(CHARCLI_RECV_POINT_FLOAT_PAIR) = OnPointFloatPair;
    at(CHARCLI_RECV_AGENT_VIEW_BYTE) = Words<CharCliOnAgentViewByte>;
    at(CHARCLI_RECV_QUEST_ADD) = OnQuestAdd;
    at(CHARCLI_RECV_QUEST_DONE) = Words<CharCliOnQuestDone>;
    at(CHARCLI_RECV_QUEST_DONE_BITS) = WordList<CharCliOnQuestDoneBits>;
    at(CHARCLI_RECV_QUEST_DESC) = OnQuestDesc;
    at(CHARCLI_RECV_QUEST_MARKER_INIT) = QuestMarker<CharCliOnQuestMarkerInit>;
    at(CHARCLI_RECV_QUEST_REWARD) = Words<CharCliOnQuestReward>;
    at(CHARCLI_RECV_QUEST_CREATE) = OnQuestCreate;
    at(CHARCLI_RECV_QUEST_MARKER) = QuestMarker<CharCliOnQuestMarker>;
    at(CHARCLI_RECV_QUEST_REMOVE) = Words<CharCliOnQuestRemove>;
    at(CHARCLI_RECV_QUEST_ACTIVE) = QuestMarker<CharCliOnQuestActive>;
    at(CHARCLI_RECV_QUEST_OBJECTIVE) = NumberText<CharCliOnQuestObjective, TEXT_CHARS>;
    at(CHARCLI_RECV_NPC_DEFINE) = OnNpcDefine;
    at(CHARCLI_RECV_NPC_MODELS) = OnNpcModels;
    at(CHARCLI_RECV_PLAYER_NAME) = NumberText<CharCliOnPlayerName, NAME_CHARS>;
    at(CHARCLI_RECV_PLAYER_JOIN) = OnPlayerJoin;
    at(CHARCLI_RECV_PLAYER_REMOVE) = Words<CharCliOnPlayerRemove>;
    at(CHARCLI_RECV_CLIENT_FLAGS) = Words<CharCliOnClientFlags>;
    at(CHARCLI_RECV_CONTROLLED_PAIR) = Words<CharCliOnControlledPair>;
    at(CHARCLI_RECV_CODED_TEXT_APPEND) = Text<CharCliOnCodedTextAppend, LINE_CHARS>;
    at(CHARCLI_RECV_PLAYER_CHAT) = Words<CharCliOnPlayerChat>;
    at(CHARCLI_RECV_AGENT_CHAT) = OnAgentChat;
    at(CHARCLI_RECV_NAMED_CHAT) = OnNamedChat;
    at(CHARCLI_RECV_PLAYER_CHAT_ALT) = Words<CharCliOnPlayerChatAlt>;
    at(CHARCLI_RECV_AI_MODE) = Words<CharCliOnAiMode>;
    at(CHARCLI_RECV_AI_TARGET) = Words<CharCliOnAiTarget>;
    at(CHARCLI_RECV_SKILL_BAR_FLAG) = Words<CharCliOnSkillMsg100>;
    at(CHARCLI_RECV_SKILL_BAR_FLAGS) = Words<CharCliOnSkillMsg101>;
    at(CHARCLI_RECV_HERO_MOVE_TO_POINT) = OnHeroMoveToPoint;
    at(CHARCLI_RECV_FLAG_POINT) = OnFlagPoint;
    at(CHARCLI_RECV_SKILL_BAR_CURRENT) = Words<CharCliOnSkillMsg104>;
    at(CHARCLI_RECV_SKILL_BAR_CURRENT_CLEAR) = Words<CharCliOnSkillMsg105>;
    at(CHARCLI_RECV_FILE_PRELOAD) = Words<CharCliOnFilePreload>;
    at(CHARCLI_RECV_PROGRESS_VALUE) = Words<CharCliOnProgressValue>;
    at(CHARCLI_RECV_QUEST_REWARD_ALT) = Words<CharCliOnQuestRewardAlt>;
    at(CHARCLI_RECV_EQUIP_WEAPONS) = Words<CharCliOnEquipWeapons>;
    at(CHARCLI_RECV_EQUIP_ALL) = OnEquipAll;
    at(CHARCLI_RECV_EQUIP_SLOT) = Words<CharCliOnEquipSlot>;
    at(CHARCLI_RECV_PARTY_MODE) = Words<CharCliOnPartyMode>;
    at(CHARCLI_RECV_HENCHMAN_ADD) = Words<CharCliOnHenchmanAdd>;
    at(CHARCLI_RECV_HERO_ACTIVATE) = Words<CharCliOnHeroActivate>;
    at(CHARCLI_RECV_HERO_DATA) = OnHeroData;
    at(CHARCLI_RECV_HERO_DATA_FULL) = OnHeroDataFull;
    at(CHARCLI_RECV_HERO_DEACTIVATE) = Words<CharCliOnHeroDeactivate>;
    at(CHARCLI_RECV_HERO_DISABLE) = Words<CharCliOnHeroDisable>;
    at(CHARCLI_RECV_HERO_ENABLE) = Words<CharCliOnHeroEnable>;
    at(CHARCLI_RECV_HERO_OFFERS) = OnHeroOffers;
    at(CHARCLI_RECV_HERO_UPDATE) = Words<CharCliOnHeroUpdate>;
    at(CHARCLI_RECV_HINT) = OnHint;
    at(CHARCLI_RECV_HINT_CLOSE) = Words<CharCliOnHintClose>;
    at(CHARCLI_RECV_CONTEXT_WORD_124) = Words<CharCliOnContextWord124>;
    at(CHARCLI_RECV_CONTEXT_WORD_125) = Words<CharCliOnContextWord125>;
    at(CHARCLI_RECV_NPC_DIALOG) = OnNpcDialog;
    at(CHARCLI_RECV_DIALOG_TEXT_APPEND) = Text<CharCliOnDialogTextAppend, LINE_CHARS>;
    at(CHARCLI_RECV_DIALOG_OPEN) = Words<CharCliOnDialogOpen>;
    at(CHARCLI_RECV_SKILL_OWNED_QUERY) = Words<CharCliOnSkillOwnedQuery>;
    at(CHARCLI_RECV_AGENT_NOTICE) = Words<CharCliOnAgentNotice>;
    at(CHARCLI_RECV_INT_LIST_APPEND) = WordList<CharCliOnIntListAppend>;
    at(CHARCLI_RECV_INT_LIST_OFFER) = Words<CharCliOnIntListOffer>;
    at(CHARCLI_RECV_INT_LIST_PAIR_OFFER) = Words<CharCliOnIntListPairOffer>;
    at(CHARCLI_RECV_AGENT_VIEW_135) = OnAgentView135;
    at(CHARCLI_RECV_AGENT_VIEW_136) = Words<CharCliOnAgentView136>;
    at(CHARCLI_RECV_AGENT_VIEW_137) = OnAgentView137;
    at(CHARCLI_RECV_MAP_INIT_DATA) = WordList<CharCliOnMapInitData>;
    at(CHARCLI_RECV_MAP_INIT_BEGIN) = Words<CharCliOnMapInitBegin>;
    at(CHARCLI_RECV_MAP_MARK) = Words<CharCliOnMapMark>;
    at(CHARCLI_RECV_MARKER_DEFINE) = OnMarkerDefine;
    at(CHARCLI_RECV_MARKER_REMOVE) = Words<CharCliOnMarkerRemove>;
    at(CHARCLI_RECV_MARKER_BYTE) = Words<CharCliOnMarkerByte>;
    at(CHARCLI_RECV_MARKER_WORD) = Words<CharCliOnMarkerWord>;
    at(CHARCLI_RECV_COMPASS_LIST) = OnCompassList;
    at(CHARCLI_RECV_COMPASS_PAIR) = Words<CharCliOnCompassPair>;
    at(CHARCLI_RECV_AGENT_VALUE_SET) = Words<CharCliOnAgentValueSet>;
    at(CHARCLI_RECV_MAP_BITS_LOAD) = OnMapBitsLoad;
    at(CHARCLI_RECV_MAP_BITS_SET) = Words<CharCliOnMapBitsSet>;
    at(CHARCLI_RECV_REWARD_NOTICE) = Words<CharCliOnRewardNotice>;
    at(CHARCLI_RECV_REWARD_LIST) = NumberText<CharCliOnRewardList, TEXT_CHARS>;
    at(CHARCLI_RECV_REWARD_LIST_APPEND) = OnRewardListAppend;
    at(CHARCLI_RECV_MAP_BIT_SET) = Words<CharCliOnMapBitSet>;
    at(CHARCLI_RECV_AGENT_WORD) = Words<CharCliOnAgentWord>;
    at(CHARCLI_RECV_AGENT_NAME) = OnAgentName;
    at(CHARCLI_RECV_MORALE) = Words<CharCliOnMorale>;
    at(CHARCLI_RECV_AGENT_GAUGE) = Words<CharCliOnAgentGauge>;
    at(CHARCLI_RECV_AGENT_DIALOG_TEXT) = OnAgentDialogText;
    at(CHARCLI_RECV_AGENT_EVENT) = OnAgentEvent;
    at(CHARCLI_RECV_AGENT_EVENT_SOURCED) = OnAgentEventSourced;
    at(CHARCLI_RECV_AGENT_VIEW_POINT) = OnAgentViewPoint;
    at(CHARCLI_RECV_AGENT_FLOAT) = OnAgentFloat;
    at(CHARCLI_RECV_AGENT_FLOAT_VALUED) = OnAgentFloatValued;
    at(CHARCLI_RECV_AGENT_MOVE_TO) = OnAgentMoveTo;
    at(CHARCLI_RECV_AGENT_SPEECH) = NumberText<CharCliOnAgentSpeech, LINE_CHARS>;
    at(CHARCLI_RECV_AGENT_APPEARANCE) = Words<CharCliOnAgentAppearance>;
    at(CHARCLI_RECV_AGENT_ANIM) = Words<CharCliOnAgentAnim>;
    at(CHARCLI_RECV_SOUND_AT) = OnSoundAt;
    at(CHARCLI_RECV_AGENT_SOUND) = Words<CharCliOnAgentSound>;
    at(CHARCLI_RECV_AGENT_DISPLAY) = Words<CharCliOnAgentDisplay>;
    at(CHARCLI_RECV_STATE_RESET) = Words<CharCliOnStateReset>;
    at(CHARCLI_RECV_FOLLOW_AGENT) = Words<CharCliOnFollowAgent>;
    at(CHARCLI_RECV_FOLLOW_MARKER) = OnFollowMarker;
    at(CHARCLI_RECV_AGENT_CLASS) = Words<CharCliOnAgentClass>;
    at(CHARCLI_RECV_PLAYER_NAME_OVERRIDE) = Text<CharCliOnPlayerNameOverride, NAME_CHARS>;
    at(CHARCLI_RECV_PLAYER_LINK_SET) = Words<CharCliOnPlayerLinkSet>;
    at(CHARCLI_RECV_PLAYER_LINK) = Words<CharCliOnPlayerLink>;
    at(CHARCLI_RECV_PET_ADD) = OnPetAdd;
    at(CHARCLI_RECV_PET_REMOVE) = Words<CharCliOnPetRemove>;
    at(CHARCLI_RECV_PET_RENAME) = NumberText<CharCliOnPetRename, NAME_CHARS>;
    at(CHARCLI_RECV_PREF_DATA) = OnPrefData;
    at(CHARCLI_RECV_PROFESSION_BITS) = Words<CharCliOnProfessionBits>;
    at(CHARCLI_RECV_PROFESSION) = Words<CharCliOnProfession>;
    at(CHARCLI_RECV_NOTICE_FLAG) = Words<CharCliOnNoticeFlag>;
    at(CHARCLI_RECV_NOTE_LIST_ADD) = TextNumber<CharCliOnNoteListAdd, TEXT_CHARS>;
    at(CHARCLI_RECV_NOTE_LIST_CLEAR) = Words<CharCliOnNoteListClear>;
    at(CHARCLI_RECV_OBJECTIVE_ADD) = OnObjectiveAdd;
    at(CHARCLI_RECV_OBJECTIVE_DONE) = Words<CharCliOnObjectiveDone>;
    at(CHARCLI_RECV_OBJECTIVE_TEXT) = NumberText<CharCliOnObjectiveText, TEXT_CHARS>;
    at(CHARCLI_RECV_AGENT_RESET) = Words<CharCliOnAgentReset>;
    at(CHARCLI_RECV_SCORE_LIST_APPEND) = WordList<CharCliOnScoreListAppend>;
    at(CHARCLI_RECV_SCORE_NOTICE) = OnScoreNotice;
    at(CHARCLI_RECV_SCORE_HISTORY) = Words<CharCliOnScoreHistory>;
    at(CHARCLI_RECV_SCORE_UPDATE) = Words<CharCliOnScoreUpdate>;
    at(CHARCLI_RECV_VENDOR_REPLY) = Words<CharCliOnVendorReply>;
    at(CHARCLI_RECV_VENDOR_OPEN) = Words<CharCliOnVendorOpen>;
    at(CHARCLI_RECV_VENDOR_QUOTE) = NumberText<CharCliOnVendorQuote, LINE_CHARS>;
    at(CHARCLI_RECV_VENDOR_RESULT) = Words<CharCliOnVendorResult>;
    at(CHARCLI_RECV_VENDOR_ITEMS) = OnVendorItems;
    at(CHARCLI_RECV_VENDOR_PRICE) = Words<CharCliOnVendorPrice>;
    at(CHARCLI_RECV_VENDOR_STATE) = Words<CharCliOnVendorState>;
    at(CHARCLI_RECV_VENDOR_LIST) = Words<CharCliOnVendorList>;
    at(CHARCLI_RECV_VENDOR_FLAGS) = Words<CharCliOnVendorFlags>;
    at(CHARCLI_RECV_VENDOR_CLOSE) = Words<CharCliOnVendorClose>;
    at(CHARCLI_RECV_VENDOR_COST) = Words<CharCliOnVendorCost>;
    at(CHARCLI_RECV_VENDOR_UNLOCK) = Words<CharCliOnVendorUnlock>;
    at(CHARCLI_RECV_ADRENALINE_GAIN) = Words<CharCliOnSkillMsg207>;
    at(CHARCLI_RECV_ADRENALINE_CLEAR) = Words<CharCliOnSkillMsg208>;
    at(CHARCLI_RECV_ADRENALINE_SET) = Words<CharCliOnSkillMsg209>;
    at(CHARCLI_RECV_ADRENALINE_USE) = Words<CharCliOnSkillMsg210>;
    at(CHARCLI_RECV_SKILL_BITS) = WordList<CharCliOnSkillBits>;
    at(CHARCLI_RECV_SKILL_LIST_OFFER) = Words<CharCliOnSkillListOffer>;
    at(CHARCLI_RECV_SKILL_CAPTURE_DONE) = Words<CharCliOnSkillCaptureDone>;
    at(CHARCLI_RECV_SKILL_LEARNED) = Words<CharCliOnSkillLearned>;
    at(CHARCLI_RECV_INT_LIST_APPEND_SHORT) = WordList<CharCliOnIntListAppend>;
    at(CHARCLI_RECV_INT_LIST_APPEND2) = WordList<CharCliOnIntListAppend2>;
    at(CHARCLI_RECV_SKILL_BAR_SLOT) = Words<CharCliOnSkillMsg217>;
    at(CHARCLI_RECV_SKILL_BAR) = OnSkillBar;
    at(CHARCLI_RECV_SKILL_INV_BITS) = WordList<CharCliOnSkillMsg219>;
    at(CHARCLI_RECV_SKILL_INV_ADD) = Words<CharCliOnSkillMsg220>;
    at(CHARCLI_RECV_SKILL_INV_SET) = Words<CharCliOnSkillMsg221>;
    at(CHARCLI_RECV_SKILL_INV_REMOVE) = Words<CharCliOnSkillMsg222>;
    at(CHARCLI_RECV_DECK_MODE) = Words<CharCliOnDeckMode>;
    at(CHARCLI_RECV_INT_LIST_APPEND_SEL) = OnIntListAppendSel;
    at(CHARCLI_RECV_SKILL_OFFER) = Words<CharCliOnSkillOffer>;
    at(CHARCLI_RECV_PENDING_USE_DONE) = Words<CharCliOnSkillMsg226>;
    at(CHARCLI_RECV_PENDING_USE_DONE_ALT) = Words<CharCliOnSkillMsg226>;
    at(CHARCLI_RECV_SKILL_OTHER) = Words<CharCliOnSkillOther>;
    at(CHARCLI_RECV_RECHARGE_START) = Words<CharCliOnSkillMsg229>;
    at(CHARCLI_RECV_RECHARGE_END) = Words<CharCliOnSkillMsg230>;
    at(CHARCLI_RECV_RECHARGE_HOLD) = Words<CharCliOnSkillMsg231>;
    at(CHARCLI_RECV_RECHARGE_START_EX) = Words<CharCliOnSkillMsg232>;
    at(CHARCLI_RECV_STATS) = OnStats;
    at(CHARCLI_RECV_STAT_A) = Words<CharCliOnStatA>;
    at(CHARCLI_RECV_STAT_B) = Words<CharCliOnStatB>;
    at(CHARCLI_RECV_STAT_C) = Words<CharCliOnStatC>;
    at(CHARCLI_RECV_STAT_D) = Words<CharCliOnStatD>;
    at(CHARCLI_RECV_STAT_ADD) = Words<CharCliOnStatAdd>;
    at(CHARCLI_RECV_STAT_VISIBILITY) = Words<CharCliOnStatVisibility>;
    at(CHARCLI_RECV_AGENT_FLAGS_A) = Words<CharCliOnAgentFlagsA>;
    at(CHARCLI_RECV_AGENT_FLAGS_B) = Words<CharCliOnAgentFlagsB>;
    at(CHARCLI_RECV_TEAM_TOKEN) = Words<CharCliOnTeamToken>;
    at(CHARCLI_RECV_TITLE_TRACK) = OnTitleTrack;
    at(CHARCLI_RECV_PLAYER_TITLE) = Words<CharCliOnPlayerTitle>;
    at(CHARCLI_RECV_TITLE_VALUE) = Words<CharCliOnTitleValue>;
    at(CHARCLI_RECV_TITLE_DEFINE) = OnTitleDefine;
    at(CHARCLI_RECV_VENDOR_BALANCE) = Words<CharCliOnVendorBalance>;
    at(CHARCLI_RECV_AGENT_FORGET) = Words<CharCliOnAgentForget>;
    at(CHARCLI_RECV_INT_LIST_APPEND2_LONG) = WordList<CharCliOnIntListAppend2>;
    at(CHARCLI_RECV_FLAG_BITS) = WordList<CharCliOnFlagBits>;
    at(CHARCLI_RECV_FLAG_BIT) = Words<CharCliOnFlagBit>;
    at(CHARCLI_RECV_EFFECT_VALUES) = Words<CharCliOnEffectValues>;
    at(CHARCLI_RECV_NAMED_VALUE) = TextNumber<CharCliOnNamedValue, NAME_CHARS>;
    // The ids without a row.
    for (u32 id : {79u, 85u, 127u})
        at(id) = MsgRecvNotHandled;
    return h;
}

}  // namespace

constinit const std::array<MsgHandler, CHARCLI_MSG_RECV_SPAN> g_charCliMsgHandlers = MakeHandlers();
