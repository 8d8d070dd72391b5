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
AgentPoint ReadPoint(MsgRecordReader& reader) {
    AgentPoint point{};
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
u32 On48(const u32* record, void*) {
    MsgRecordReader reader(record);
    const wchar* name = reader.Str(NAME_CHARS);
    u32 values[6];
    reader.Bytes(values, sizeof(values));
    CharCliOnAcctNameDataCreate(name, values);
    return 1;
}

u32 On49(const u32* record, void*) {
    CharCliOnAcctNameDataName(MsgRecordReader(record).Str(NAME_CHARS));
    return 1;
}

u32 On50(const u32* record, void*) {
    CharCliOnAcctNameDataValues(record + 1);
    return 1;
}

u32 On51(const u32* record, void*) {
    CharCliOnViewText(MsgRecordReader(record).Str(64));
    return 1;
}

u32 On58(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    u32 count;
    const u32* words = reader.Array<u32>(48, &count);
    CharCliOnAttribMsg58(agent, count, words);
    return 1;
}

u32 On61(const u32* record, void*) {
    MsgRecordReader reader(record);
    const wchar* sender = reader.Str(SHORT_CHARS);
    const wchar* text = reader.Str(TEXT_CHARS);
    const u32 style = reader.U32();
    CharCliOnTimedMessage(sender, text, style, reader.U32());
    return 1;
}

u32 On71(const u32* record, void*) {
    MsgRecordReader reader(record);
    const float f1 = reader.F32();
    const float f2 = reader.F32();
    const AgentPoint point = ReadPoint(reader);
    CharCliOnPointFloatPair(f1, f2, &point, point.plane);
    return 1;
}

u32 On73(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 quest = reader.U32();
    const AgentPoint marker = ReadPoint(reader);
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

u32 On76(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 quest = reader.U32();
    const wchar* description = reader.Str(TEXT_CHARS);
    CharCliOnQuestDesc(quest, description, reader.Str(TEXT_CHARS));
    return 1;
}

template <void (*Receiver)(u32, const AgentPoint*, u32)>
u32 QuestMarker(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 quest = reader.U32();
    const AgentPoint marker = ReadPoint(reader);
    Receiver(quest, &marker, reader.U32());
    return 1;
}

u32 On80(const u32* record, void*) {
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

u32 On86(const u32* record, void*) {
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

u32 On87(const u32* record, void*) {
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

u32 On89(const u32* record, void*) {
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

u32 On95(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    const u32 value = reader.U32();
    CharCliOnAgentChat(agent, reader.Str(SHORT_CHARS), value);
    return 1;
}

u32 On96(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 value = reader.U32();
    const wchar* name = reader.Str(NAME_CHARS);
    CharCliOnNamedChat(name, reader.Str(6), value);
    return 1;
}

u32 On102(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    const AgentPoint point = ReadPoint(reader);
    CharCliOnHeroMoveToPoint(agent, &point);
    return 1;
}

u32 On103(const u32* record, void*) {
    MsgRecordReader reader(record);
    const AgentPoint point = ReadPoint(reader);
    CharCliOnFlagPoint(&point);
    return 1;
}

u32 On110(const u32* record, void*) {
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

u32 On115(const u32* record, void*) {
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

u32 On116(const u32* record, void*) {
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

u32 On120(const u32* record, void*) {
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

u32 On122(const u32* record, void*) {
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

u32 On126(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 kind = reader.U32();
    const wchar* text = reader.Str(TEXT_CHARS);
    const u32 value1 = reader.U32();
    CharCliOnNpcDialog(kind, text, value1, reader.U32());
    return 1;
}

u32 On135(const u32* record, void*) {
    CharCliOnAgentView135(record + 1);
    return 1;
}

u32 On137(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 value = reader.U32();
    u32 words[3];
    reader.Bytes(words, sizeof(words));
    CharCliOnAgentView137(value, words, ReadVec2(reader));
    return 1;
}

u32 On141(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 markerId = reader.U32();
    const AgentPoint point = ReadPoint(reader);
    const u32 value = reader.U32();
    const u32 word1 = reader.U32();
    const u32 word2 = reader.U32();
    CharCliOnMarkerDefine(markerId, &point, value, word1, word2, reader.Str(SHORT_CHARS));
    return 1;
}

// Each knot word holds two signed 16-bit coordinates, x in the low half.
u32 On145(const u32* record, void*) {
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

u32 On148(const u32* record, void*) {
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

u32 On152(const u32* record, void*) {
    CharCliOnRewardListAppend(record + 1);
    return 1;
}

u32 On155(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    CharCliOnAgentName(agent, reader.Str(NAME_CHARS));
    return 1;
}

u32 On158(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    const wchar* name = reader.Str(NAME_CHARS);
    const u32 style = reader.U32();
    CharCliOnAgentDialogText(agent, name, style, reader.Str(LINE_CHARS));
    return 1;
}

// Agent events and float properties: kind and agent first; the second form
// adds a source agent (events) or a value (floats) before the last word.
u32 On159(const u32* record, void*) {
    CharCliOnAgentEvent(record[2], record[1], 0, record[3]);
    return 1;
}

u32 On160(const u32* record, void*) {
    CharCliOnAgentEvent(record[2], record[1], record[3], record[4]);
    return 1;
}

u32 On162(const u32* record, void*) {
    CharCliOnAgentFloat(record[2], record[1], 0, std::bit_cast<float>(record[3]));
    return 1;
}

u32 On163(const u32* record, void*) {
    CharCliOnAgentFloat(record[2], record[1], record[3], std::bit_cast<float>(record[4]));
    return 1;
}

u32 On161(const u32* record, void*) {
    MsgRecordReader reader(record);
    const Vec2 point = ReadVec2(reader);
    const u32 plane = reader.U32();
    const u32 agent = reader.U32();
    const u32 word = reader.U32();
    const u32 byte1 = reader.U32();
    CharCliOnAgentViewPoint(point, plane, agent, word, byte1, reader.U32());
    return 1;
}

u32 On164(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    const Vec2 point = ReadVec2(reader);
    const u32 plane = reader.U32();
    u32 values[4];
    reader.Bytes(values, sizeof(values));
    CharCliOnAgentMoveTo(agent, point, plane, values[0], values[1], values[2], values[3]);
    return 1;
}

u32 On168(const u32* record, void*) {
    MsgRecordReader reader(record);
    const Vec2 point = ReadVec2(reader);
    const u32 plane = reader.U32();
    CharCliOnSoundAt(point, plane, reader.U32());
    return 1;
}

u32 On173(const u32* record, void*) {
    CharCliOnFollowMarker(record[1]);  // the byte after the marker is not used
    return 1;
}

u32 On178(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    const u32 owner = reader.U32();
    const wchar* name = reader.Str(NAME_CHARS);
    u32 values[3];
    reader.Bytes(values, sizeof(values));
    CharCliOnPetAdd(agent, owner, name, values[0], values[1], values[2]);
    return 1;
}

u32 On181(const u32* record, void*) {
    MsgRecordReader reader(record);
    u32 count;
    const u8* bytes = reader.Array<u8>(256, &count);
    CharCliOnPrefData(count, bytes);
    return 1;
}

u32 On187(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 id = reader.U32();
    const u32 value = reader.U32();
    CharCliOnObjectiveAdd(id, value, reader.Str(TEXT_CHARS));
    return 1;
}

u32 On192(const u32* record, void*) {
    MsgRecordReader reader(record);
    u32 values[3];
    reader.Bytes(values, sizeof(values));
    const wchar* text1 = reader.Str(TEXT_CHARS);
    CharCliOnScoreNotice(values[0], values[1], values[2], text1, reader.Str(TEXT_CHARS));
    return 1;
}

u32 On199(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 kind = reader.U32();
    const u32 value = reader.U32();
    u32 count;
    const u32* items = reader.Array<u32>(16, &count);
    CharCliOnVendorItems(kind, value, count, items);
    return 1;
}

u32 On218(const u32* record, void*) {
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

u32 On224(const u32* record, void*) {
    MsgRecordReader reader(record);
    reader.U32();  // the selector is always 2 here
    u32 count;
    const u32* words = reader.Array<u32>(16, &count);
    CharCliOnIntListAppendSel(2, count, words);
    return 1;
}

u32 On233(const u32* record, void*) {
    CharCliOnStats(record + 1);
    return 1;
}

u32 On243(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 index = reader.U32();
    const u32 id = reader.U32();
    const u32 max = reader.U32();
    CharCliOnTitleTrack(index, id, max, reader.Str(SHORT_CHARS));
    return 1;
}

u32 On246(const u32* record, void*) {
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
    at(48) = On48;
    at(49) = On49;
    at(50) = On50;
    at(51) = On51;
    at(52) = Words<CharCliOnPartyValue>;
    at(53) = Words<CharCliOnAgentScalePair>;
    at(54) = Words<CharCliOnAttribMsg54>;
    at(55) = Words<CharCliOnAttribMsg55>;
    at(56) = Words<CharCliOnAttribMsg56>;
    at(57) = Words<CharCliOnAttribMsg57>;
    at(58) = On58;
    at(59) = Words<CharCliOnAttribMsg59>;
    at(60) = Words<CharCliOnPlayerFlags>;
    at(61) = On61;
    at(62) = Words<CharCliOnAgentRemove>;
    at(63) = Words<CharCliOnBuffSourceAdd>;
    at(64) = Words<CharCliOnBuffSourceRemove>;
    at(65) = Words<CharCliOnBuffTargetAdd>;
    at(66) = Words<CharCliOnBuffTargetAddTimed>;
    at(67) = Words<CharCliOnBuffTargetExtendTimed>;
    at(68) = Words<CharCliOnBuffTargetRemove>;
    at(69) = Words<CharCliOnCinematicPair>;
    at(70) = Words<CharCliOnAgentFloatPair>;
    at(71) = On71;
    at(72) = Words<CharCliOnAgentViewByte>;
    at(73) = On73;
    at(74) = Words<CharCliOnQuestDone>;
    at(75) = WordList<CharCliOnQuestDoneBits>;
    at(76) = On76;
    at(77) = QuestMarker<CharCliOnQuestMarkerInit>;
    at(78) = Words<CharCliOnQuestReward>;
    at(80) = On80;
    at(81) = QuestMarker<CharCliOnQuestMarker>;
    at(82) = Words<CharCliOnQuestRemove>;
    at(83) = QuestMarker<CharCliOnQuestActive>;
    at(84) = NumberText<CharCliOnQuestObjective, TEXT_CHARS>;
    at(86) = On86;
    at(87) = On87;
    at(88) = NumberText<CharCliOnPlayerName, NAME_CHARS>;
    at(89) = On89;
    at(90) = Words<CharCliOnPlayerRemove>;
    at(91) = Words<CharCliOnClientFlags>;
    at(92) = Words<CharCliOnControlledPair>;
    at(93) = Text<CharCliOnCodedTextAppend, LINE_CHARS>;
    at(94) = Words<CharCliOnPlayerChat>;
    at(95) = On95;
    at(96) = On96;
    at(97) = Words<CharCliOnPlayerChatAlt>;
    at(98) = Words<CharCliOnAiMode>;
    at(99) = Words<CharCliOnAiTarget>;
    at(100) = Words<CharCliOnSkillMsg100>;
    at(101) = Words<CharCliOnSkillMsg101>;
    at(102) = On102;
    at(103) = On103;
    at(104) = Words<CharCliOnSkillMsg104>;
    at(105) = Words<CharCliOnSkillMsg105>;
    at(106) = Words<CharCliOnFilePreload>;
    at(107) = Words<CharCliOnProgressValue>;
    at(108) = Words<CharCliOnQuestRewardAlt>;
    at(109) = Words<CharCliOnEquipWeapons>;
    at(110) = On110;
    at(111) = Words<CharCliOnEquipSlot>;
    at(112) = Words<CharCliOnPartyMode>;
    at(113) = Words<CharCliOnHenchmanAdd>;
    at(114) = Words<CharCliOnHeroActivate>;
    at(115) = On115;
    at(116) = On116;
    at(117) = Words<CharCliOnHeroDeactivate>;
    at(118) = Words<CharCliOnHeroDisable>;
    at(119) = Words<CharCliOnHeroEnable>;
    at(120) = On120;
    at(121) = Words<CharCliOnHeroUpdate>;
    at(122) = On122;
    at(123) = Words<CharCliOnHintClose>;
    at(124) = Words<CharCliOnContextWord124>;
    at(125) = Words<CharCliOnContextWord125>;
    at(126) = On126;
    at(128) = Text<CharCliOnDialogTextAppend, LINE_CHARS>;
    at(129) = Words<CharCliOnDialogOpen>;
    at(130) = Words<CharCliOnSkillOwnedQuery>;
    at(131) = Words<CharCliOnAgentNotice>;
    at(132) = WordList<CharCliOnIntListAppend>;
    at(133) = Words<CharCliOnIntListOffer>;
    at(134) = Words<CharCliOnIntListPairOffer>;
    at(135) = On135;
    at(136) = Words<CharCliOnAgentView136>;
    at(137) = On137;
    at(138) = WordList<CharCliOnMapInitData>;
    at(139) = Words<CharCliOnMapInitBegin>;
    at(140) = Words<CharCliOnMapMark>;
    at(141) = On141;
    at(142) = Words<CharCliOnMarkerRemove>;
    at(143) = Words<CharCliOnMarkerByte>;
    at(144) = Words<CharCliOnMarkerWord>;
    at(145) = On145;
    at(146) = Words<CharCliOnCompassPair>;
    at(147) = Words<CharCliOnAgentValueSet>;
    at(148) = On148;
    at(149) = Words<CharCliOnMapBitsSet>;
    at(150) = Words<CharCliOnRewardNotice>;
    at(151) = NumberText<CharCliOnRewardList, TEXT_CHARS>;
    at(152) = On152;
    at(153) = Words<CharCliOnMapBitSet>;
    at(154) = Words<CharCliOnAgentWord>;
    at(155) = On155;
    at(156) = Words<CharCliOnMorale>;
    at(157) = Words<CharCliOnAgentGauge>;
    at(158) = On158;
    at(159) = On159;
    at(160) = On160;
    at(161) = On161;
    at(162) = On162;
    at(163) = On163;
    at(164) = On164;
    at(165) = NumberText<CharCliOnAgentSpeech, LINE_CHARS>;
    at(166) = Words<CharCliOnAgentAppearance>;
    at(167) = Words<CharCliOnAgentAnim>;
    at(168) = On168;
    at(169) = Words<CharCliOnAgentSound>;
    at(170) = Words<CharCliOnAgentDisplay>;
    at(171) = Words<CharCliOnStateReset>;
    at(172) = Words<CharCliOnFollowAgent>;
    at(173) = On173;
    at(174) = Words<CharCliOnAgentClass>;
    at(175) = Text<CharCliOnPlayerNameOverride, NAME_CHARS>;
    at(176) = Words<CharCliOnPlayerLinkSet>;
    at(177) = Words<CharCliOnPlayerLink>;
    at(178) = On178;
    at(179) = Words<CharCliOnPetRemove>;
    at(180) = NumberText<CharCliOnPetRename, NAME_CHARS>;
    at(181) = On181;
    at(182) = Words<CharCliOnProfessionBits>;
    at(183) = Words<CharCliOnProfession>;
    at(184) = Words<CharCliOnNoticeFlag>;
    at(185) = TextNumber<CharCliOnNoteListAdd, TEXT_CHARS>;
    at(186) = Words<CharCliOnNoteListClear>;
    at(187) = On187;
    at(188) = Words<CharCliOnObjectiveDone>;
    at(189) = NumberText<CharCliOnObjectiveText, TEXT_CHARS>;
    at(190) = Words<CharCliOnAgentReset>;
    at(191) = WordList<CharCliOnScoreListAppend>;
    at(192) = On192;
    at(193) = Words<CharCliOnScoreHistory>;
    at(194) = Words<CharCliOnScoreUpdate>;
    at(195) = Words<CharCliOnVendorReply>;
    at(196) = Words<CharCliOnVendorOpen>;
    at(197) = NumberText<CharCliOnVendorQuote, LINE_CHARS>;
    at(198) = Words<CharCliOnVendorResult>;
    at(199) = On199;
    at(200) = Words<CharCliOnVendorPrice>;
    at(201) = Words<CharCliOnVendorState>;
    at(202) = Words<CharCliOnVendorList>;
    at(203) = Words<CharCliOnVendorFlags>;
    at(204) = Words<CharCliOnVendorClose>;
    at(205) = Words<CharCliOnVendorCost>;
    at(206) = Words<CharCliOnVendorUnlock>;
    at(207) = Words<CharCliOnSkillMsg207>;
    at(208) = Words<CharCliOnSkillMsg208>;
    at(209) = Words<CharCliOnSkillMsg209>;
    at(210) = Words<CharCliOnSkillMsg210>;
    at(211) = WordList<CharCliOnSkillBits>;
    at(212) = Words<CharCliOnSkillListOffer>;
    at(213) = Words<CharCliOnSkillCaptureDone>;
    at(214) = Words<CharCliOnSkillLearned>;
    at(215) = WordList<CharCliOnIntListAppend>;
    at(216) = WordList<CharCliOnIntListAppend2>;
    at(217) = Words<CharCliOnSkillMsg217>;
    at(218) = On218;
    at(219) = WordList<CharCliOnSkillMsg219>;
    at(220) = Words<CharCliOnSkillMsg220>;
    at(221) = Words<CharCliOnSkillMsg221>;
    at(222) = Words<CharCliOnSkillMsg222>;
    at(223) = Words<CharCliOnDeckMode>;
    at(224) = On224;
    at(225) = Words<CharCliOnSkillOffer>;
    at(226) = Words<CharCliOnSkillMsg226>;
    at(227) = Words<CharCliOnSkillMsg226>;
    at(228) = Words<CharCliOnSkillOther>;
    at(229) = Words<CharCliOnSkillMsg229>;
    at(230) = Words<CharCliOnSkillMsg230>;
    at(231) = Words<CharCliOnSkillMsg231>;
    at(232) = Words<CharCliOnSkillMsg232>;
    at(233) = On233;
    at(234) = Words<CharCliOnStatA>;
    at(235) = Words<CharCliOnStatB>;
    at(236) = Words<CharCliOnStatC>;
    at(237) = Words<CharCliOnStatD>;
    at(238) = Words<CharCliOnStatAdd>;
    at(239) = Words<CharCliOnStatVisibility>;
    at(240) = Words<CharCliOnAgentFlagsA>;
    at(241) = Words<CharCliOnAgentFlagsB>;
    at(242) = Words<CharCliOnTeamToken>;
    at(243) = On243;
    at(244) = Words<CharCliOnPlayerTitle>;
    at(245) = Words<CharCliOnTitleValue>;
    at(246) = On246;
    at(247) = Words<CharCliOnVendorBalance>;
    at(248) = Words<CharCliOnAgentForget>;
    at(249) = WordList<CharCliOnIntListAppend2>;
    at(250) = WordList<CharCliOnFlagBits>;
    at(251) = Words<CharCliOnFlagBit>;
    at(252) = Words<CharCliOnEffectValues>;
    at(253) = TextNumber<CharCliOnNamedValue, NAME_CHARS>;
    // The ids without a row.
    for (u32 id : {79u, 85u, 127u})
        at(id) = MsgRecvNotHandled;
    return h;
}

}  // namespace

constinit const std::array<MsgHandler, CHARCLI_MSG_RECV_SPAN> g_charCliMsgHandlers = MakeHandlers();
