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

// Takes a decoded record, an array of 32-bit words whose payload starts at word 1, and spreads its
// fields over the parameters of a receiver. Messages whose fields match the parameter list go
// through the Words template, a few common shapes through other templates, and the rest through
// handlers of their own that walk the record with a MsgRecordReader. The reader is a cursor, so
// fields must be read in layout order, even the ones that are thrown away. Handlers keep no state
// between messages, and those defined here return 1 even when they drop one. The constant table at
// the end ties message ids to handlers.
constexpr u32 MONSTER_COMPOSITE_MAX_DWORDS = 8;
// Serves both as the array size given to the reader and as the size of the local buffer in
// OnCompassList, so the two stay in step when it changes.
constexpr u32 CHAR_MAX_DRAW_MINIMAP_KNOT_COUNT = 16;

// Field sizes of the message layouts (string units, array elements).
constexpr u32 NAME_CHARS = 32;
// These sizes describe the records, not a preference of the receivers. Changing one without the
// message layout makes the handlers read a field with the wrong extent.
constexpr u32 SHORT_CHARS = 8;
constexpr u32 TEXT_CHARS = 128;
constexpr u32 LINE_CHARS = 122;

//----------------------------------------------------------------------------
// Receivers whose parameters are the message's fields in order, each one
// word: numbers and agents as they are, floats from their bits.
template <typename T>
T FieldWord(const u32* record, size_t index) {
    // A float travels as its raw bits: the word 0x3F800000 must become 1.0, while a static_cast
    // would turn it into 1065353216.0. The bit_cast compiles only because float and u32 have the
    // same size. Other types take the cast, so a parameter narrower than the word keeps just what
    // the conversion keeps.
    if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<float>(record[index]);
    else
        return static_cast<T>(record[index]);
}

// The unnamed function pointer is there only so that Args can be deduced from the receiver's
// signature; its value is not used. The record is marked maybe_unused because for a receiver
// without parameters the pack expands to nothing and no word is read.
template <auto Receiver, typename... Args, size_t... I>
void CallWithWords(void (*)(Args...), [[maybe_unused]] const u32* record, std::index_sequence<I...>) {
    Receiver(FieldWord<Args>(record, I + 1)...);
}

// The receiver's own signature is the only description of the message here. Adding, removing or
// reordering its parameters silently changes which words are read, so the signature must follow
// the layout. It fits only void receivers whose fields take one word each; strings, arrays and
// points need another handler.
template <auto Receiver>
u32 Words(const u32* record, void*) {
    // The lambda is called at compile time only to count the receiver's parameters: three
    // parameters give the index sequence 0, 1, 2 and so the words 1, 2 and 3.
    CallWithWords<Receiver>(Receiver, record, std::make_index_sequence<[]<typename... Args>(void (*)(Args...)) {
                                return sizeof...(Args);
                            }(Receiver)>());
    return 1;
}

// A float pair and the 16-bit plane that follows it.
MapPoint ReadPoint(MsgRecordReader& reader) {
    // Three reads in a fixed order: x, y, then the plane, which takes a read of its own. Callers
    // rely on the cursor standing just behind the plane afterwards, since most of them go on
    // reading from there.
    MapPoint point{};
    point.x = reader.F32();
    point.y = reader.F32();
    point.plane = reader.U32();
    return point;
}

// The variant for receivers that take the plane as a separate argument or have none. It leaves the
// cursor behind y, so a plane that follows must be read by the caller.
Vec2 ReadVec2(MsgRecordReader& reader) {
    const float x = reader.F32();
    // x is already in a local, which leaves a single read in this expression and makes it plain
    // that y comes second.
    return {x, reader.F32()};
}

//----------------------------------------------------------------------------
u32 OnAcctNameDataCreate(const u32* record, void*) {
    // The name comes first in the record and six words follow it. They are copied into a local
    // array, so the pointer given to the receiver is good only for the duration of the call.
    MsgRecordReader reader(record);
    const wchar* name = reader.Str(NAME_CHARS);
    u32 values[6];
    reader.Bytes(values, sizeof(values));
    CharCliOnAcctNameDataCreate(name, values);
    return 1;
}

u32 OnAcctNameDataName(const u32* record, void*) {
    // The temporary reader lives until the end of the whole statement, so it still exists while
    // the receiver runs.
    CharCliOnAcctNameDataName(MsgRecordReader(record).Str(NAME_CHARS));
    return 1;
}

u32 OnAcctNameDataValues(const u32* record, void*) {
    // No reader and no copy: the receiver gets a pointer straight to word 1 and no count, so it
    // must know by itself how many words the message has.
    CharCliOnAcctNameDataValues(record + 1);
    return 1;
}

u32 OnViewText(const u32* record, void*) {
    // The size is written here as a number because this string has a length that none of the
    // shared field sizes covers.
    CharCliOnViewText(MsgRecordReader(record).Str(64));
    return 1;
}

u32 OnAttribSetAll(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    u32 count;
    // Array returns the elements and writes their number through the pointer. It has to run before
    // the call below, because an argument list gives no guarantee that count would be filled in
    // before it is read.
    const u32* words = reader.Array<u32>(48, &count);
    CharCliOnAttribMsg58(agent, count, words);
    return 1;
}

u32 OnTimedMessage(const u32* record, void*) {
    MsgRecordReader reader(record);
    const wchar* sender = reader.Str(SHORT_CHARS);
    const wchar* text = reader.Str(TEXT_CHARS);
    const u32 style = reader.U32();
    // At most one read is left inside a receiver's argument list. C++ does not fix the order in
    // which arguments are evaluated, so two reads there could swap their fields; the earlier ones
    // therefore go into locals first. The other reader handlers keep the same rule.
    CharCliOnTimedMessage(sender, text, style, reader.U32());
    return 1;
}

u32 OnPointFloatPair(const u32* record, void*) {
    MsgRecordReader reader(record);
    const float f1 = reader.F32();
    const float f2 = reader.F32();
    const MapPoint point = ReadPoint(reader);
    // The plane is handed over twice, inside the point and as an argument of its own, because the
    // receiver has a parameter for each.
    CharCliOnPointFloatPair(f1, f2, &point, point.plane);
    return 1;
}

// The marker point sits between the quest number and the map id, and the final number comes after
// the three strings. The marker is a local, so the receiver gets an address that ends with the
// call.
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
    // For the payload 3, a, b, c the receiver gets the count 3 and a pointer to a. With a count of
    // 0 the pointer still stands just behind the count, and nothing may be read through it. The
    // count is passed on as it is, without a check here.
    Receiver(record[1], record + 2);
    return 1;
}

// Both strings have the same size and type, so swapping them would compile without complaint; the
// description must be read first.
u32 OnQuestDesc(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 quest = reader.U32();
    const wchar* description = reader.Str(TEXT_CHARS);
    CharCliOnQuestDesc(quest, description, reader.Str(TEXT_CHARS));
    return 1;
}

// One body for the three messages that carry a quest, a point and a trailing word: the initial
// marker, the changed marker and the active quest. They differ only in the receiver named in the
// table.
template <void (*Receiver)(u32, const MapPoint*, u32)>
u32 QuestMarker(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 quest = reader.U32();
    const MapPoint marker = ReadPoint(reader);
    Receiver(quest, &marker, reader.U32());
    return 1;
}

// Same tail as OnQuestAdd, three short strings and a number, but the flags follow the quest
// directly, with no marker and no map id between them.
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
    // The number is read into a local first because it precedes the string in the record. Chars is
    // chosen per table row, so a row with the wrong size compiles and shows up only as a wrongly
    // read string.
    MsgRecordReader reader(record);
    const u32 number = reader.U32();
    Receiver(number, reader.Str(Chars));
    return 1;
}

// A string of chars units alone.
template <void (*Receiver)(const wchar*), u32 Chars>
u32 Text(const u32* record, void*) {
    // Chars has to be given explicitly in the table row, as nothing in the receiver's signature
    // reveals the size of the field.
    Receiver(MsgRecordReader(record).Str(Chars));
    return 1;
}

// A string, then a number.
template <void (*Receiver)(const wchar*, u32), u32 Chars>
u32 TextNumber(const u32* record, void*) {
    // The mirror of NumberText: here the string has to be taken first, since the number can be
    // reached only after the cursor has passed the whole text field.
    MsgRecordReader reader(record);
    const wchar* text = reader.Str(Chars);
    Receiver(text, reader.U32());
    return 1;
}

u32 OnNpcDefine(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 classNumber = reader.U32();
    // The receiver's block has eight words but the message fills only seven of them. Entry 6 is
    // never assigned, and the empty initialiser is what makes it 0.
    u32 block[8] = {};
    for (u32 i = 0; i < 5; ++i)
        block[i] = reader.U32();
    // Entries 0 to 5 come from consecutive reads, and the next read goes to entry 7, skipping 6.
    // Folding this into one loop over the block would shift the last value into the wrong entry
    // and take one read too many.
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
        // The check stands before the copy because memcpy would otherwise write past fileIds. A
        // count of exactly 8 passes. A dropped message still returns 1, and the receiver is not
        // called.
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: message 87 with %u model words dropped", count);
        return 1;
    }
    // The receiver gets a full array of eight, zeroed first. With three model words, entries 0 to
    // 2 hold them and entries 3 to 7 stay 0.
    u32 fileIds[MONSTER_COMPOSITE_MAX_DWORDS] = {};
    std::memcpy(fileIds, words, count * sizeof(u32));
    CharCliOnNpcModels(classNumber, count, fileIds);
    return 1;
}

// The fields of the message do not stand in the order of the receiver's data block: consecutive
// reads go to entries 3, 6 and 4. Entries 0, 1, 2 and 7 are not in the message and stay 0.
u32 OnPlayerJoin(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 player = reader.U32();
    const u32 agent = reader.U32();
    u32 data[8] = {};
    data[3] = reader.U32();
    data[6] = reader.U32();
    data[4] = reader.U32();
    // The value is thrown away, but the read must stay: it moves the cursor over the word so that
    // the name after it is found at its proper place.
    reader.U32();  // not used
    // Entry 5 is not sent; it is unpacked from the appearance word in entry 3, so that entry must
    // have been read before this line.
    data[5] = static_cast<u32>(CharDataAppearanceUnpack(3, data[3]));
    CharCliOnPlayerJoin(player, agent, data, reader.Str(NAME_CHARS));
    return 1;
}

u32 OnAgentChat(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    const u32 value = reader.U32();
    // In the record the number comes before the string, while the receiver takes it last. Reading
    // it into a local beforehand keeps the record order in spite of the different parameter order.
    CharCliOnAgentChat(agent, reader.Str(SHORT_CHARS), value);
    return 1;
}

// The receiver takes name, text, value, but the record holds value, name, text. The text is a
// field of only six units.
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
    // The receiver has no plane argument; it gets the plane inside the point.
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
    // Word 1 goes over as the first argument and the rest as a bare pointer without a count, so
    // the receiver relies on the fixed length of the message.
    CharCliOnEquipAll(record[1], record + 2);
    return 1;
}

// The hero, its level and its four further words; both hero messages start so.
struct HeroHead {
    // Plain values copied out of the record, so the head holds no pointer into it.
    u32 hero;
    u32 level;
    u32 values[4];
};
HeroHead ReadHeroHead(MsgRecordReader& reader) {
    // The head is left uninitialised on purpose of no later reader: all six words are assigned
    // below before it is returned. A field added to the struct needs a read here as well.
    HeroHead head;
    head.hero = reader.U32();
    head.level = reader.U32();
    // The loop goes through values by reference and takes four reads; the cursor then stands on
    // the first field in which the two hero messages differ.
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
    // One zero array is passed for both the parts and the colours. The receiver takes them as
    // separate parameters, and both then point to the same zeros. The name is passed as null.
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
    // Parts and colours are two whole arrays one after the other, not interleaved pairs, and the
    // first block is the parts.
    u32 parts[HERO_PARTS];
    u32 colours[HERO_PARTS];
    reader.Bytes(parts, sizeof(parts));
    reader.Bytes(colours, sizeof(colours));
    // Skips one word between the colours and the name; without this read the name would be taken
    // one field too early.
    reader.U32();  // not used
    // This form carries no skills, so the count is 0 and the list is null. The receiver has to go
    // by the count before it touches the pointer.
    CharCliOnHeroData(head.hero, head.level, head.values, 0, nullptr, disabled, equipDisplay, parts, colours,
                      reader.Str(NAME_CHARS));
    return 1;
}

u32 OnHeroOffers(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 value = reader.U32();
    const u32 count = reader.U32();
    // The parentheses value-initialise the elements, so fields the message does not carry, such as
    // values[1], start at zero. For a count of 0 one element is still allocated, which gives the
    // receiver a pointer to a real element along with the count 0. The array is released when the
    // handler returns, so the pointer must not be kept.
    std::unique_ptr<HeroData[]> offers(new HeroData[count ? count : 1]());
    for (u32 i = 0; i < count; ++i) {
        HeroData& offer = offers[i];
        offer.hero = reader.U32();
        // The level is not in the message; every offer gets this fixed one.
        offer.level = 20;
        offer.values[0] = reader.U32();
        // Index 1 is passed over: the three words sent per offer go to values 0, 2 and 3.
        offer.values[2] = reader.U32();
        offer.values[3] = reader.U32();
        // The word counts only as zero or not zero: 0 gives flags 0, while 1 or 5 both give 2.
        // Storing the word itself would set other bits.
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
    // The five words after the strings are taken as one block and then passed one by one, which
    // keeps their order independent of argument evaluation.
    reader.Bytes(values, sizeof(values));
    CharCliOnHint(hintId, text1, text2, text3, values[0], values[1], values[2], values[3], values[4]);
    return 1;
}

// The two numbers around the text are not neighbours in the record: the kind precedes it, while
// value1 and the last word follow it.
u32 OnNpcDialog(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 kind = reader.U32();
    const wchar* text = reader.Str(TEXT_CHARS);
    const u32 value1 = reader.U32();
    CharCliOnNpcDialog(kind, text, value1, reader.U32());
    return 1;
}

u32 OnAgentView135(const u32* record, void*) {
    // The payload is passed on in place from word 1, with neither a count nor a copy.
    CharCliOnAgentView135(record + 1);
    return 1;
}

u32 OnAgentView137(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 value = reader.U32();
    u32 words[3];
    reader.Bytes(words, sizeof(words));
    // The three words must be copied out before this call, since the point is read inside the
    // argument list and comes after them in the record.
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
    // The point carries its plane, so value is the first word behind the plane. The string closes
    // the record and is the one read left in the call.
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
    // This must precede the loop: sixteen knots fill the 32 coordinates of the buffer exactly, and
    // a seventeenth would write beyond its end.
    if (count > CHAR_MAX_DRAW_MINIMAP_KNOT_COUNT) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: message 145 with %u knots dropped", count);
        return 1;
    }
    i32 knots[2 * CHAR_MAX_DRAW_MINIMAP_KNOT_COUNT];
    for (u32 i = 0; i < count; ++i) {
        // The cast to i16 restores the sign before widening to i32. The word 0xFFF60005 gives x =
        // 5 from the low half and y = -10 from the high half; without the cast y would come out as
        // 65526.
        knots[2 * i] = static_cast<i16>(words[i] & 0xFFFF);
        knots[2 * i + 1] = static_cast<i16>(words[i] >> 16);
    }
    // Only the first 2 * count entries of knots have been written. The rest of the buffer is
    // uninitialised, so the receiver may read no further than the count allows.
    CharCliOnCompassList(kind, value, count, knots);
    return 1;
}

u32 OnMapBitsLoad(const u32* record, void*) {
    MsgRecordReader reader(record);
    CharWordList lists[5];
    // Five lists follow each other, each with a count of its own, and the position of a list in
    // the array is all that tells the receiver which one it is.
    for (CharWordList& list : lists) {
        u32 count;
        list.words = reader.Array<u32>(32, &count);
        // The length is given in bytes, not in words: a full list of 32 words is 128 bytes, an
        // empty one 0.
        list.bytes = count * sizeof(u32);
    }
    CharCliOnMapBitsLoad(lists);
    return 1;
}

u32 OnRewardListAppend(const u32* record, void*) {
    // Passes the payload in place; the receiver gets no length and must know the layout.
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
    // The style stands between the two strings, and these have different sizes, so the three reads
    // cannot trade places.
    CharCliOnAgentDialogText(agent, name, style, reader.Str(LINE_CHARS));
    return 1;
}

// Agent events and float properties: kind and agent first; the second form
// adds a source agent (events) or a value (floats) before the last word.
u32 OnAgentEvent(const u32* record, void*) {
    // The receiver wants the agent first, the record has the kind first, hence word 2 before word
    // 1. This form names no source agent, so 0 is passed in its place.
    CharCliOnAgentEvent(record[2], record[1], 0, record[3]);
    return 1;
}

u32 OnAgentEventSourced(const u32* record, void*) {
    // With the payload 7, 42, 9, 3 the receiver is called with agent 42, kind 7, source 9 and
    // value 3.
    CharCliOnAgentEvent(record[2], record[1], record[3], record[4]);
    return 1;
}

u32 OnAgentFloat(const u32* record, void*) {
    // Same swap of kind and agent as for the events. The last word must be reinterpreted, not
    // converted, because it holds the bits of a float.
    CharCliOnAgentFloat(record[2], record[1], 0, std::bit_cast<float>(record[3]));
    return 1;
}

u32 OnAgentFloatValued(const u32* record, void*) {
    // Only word 4 is a float here; word 3 is passed on as a plain number.
    CharCliOnAgentFloat(record[2], record[1], record[3], std::bit_cast<float>(record[4]));
    return 1;
}

// Unlike in OnAgentMoveTo, the point comes before the agent in this record, so the two handlers
// cannot share their reads.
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
    // Four words follow the plane; they are read as a block and then given to the receiver as
    // separate arguments.
    u32 values[4];
    reader.Bytes(values, sizeof(values));
    CharCliOnAgentMoveTo(agent, point, plane, values[0], values[1], values[2], values[3]);
    return 1;
}

u32 OnSoundAt(const u32* record, void*) {
    MsgRecordReader reader(record);
    // The plane goes over as an argument of its own, which is why the point is read without it.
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
    // Owner and agent come before the name, these three words after it, so the block can be read
    // only once the name has been passed.
    u32 values[3];
    reader.Bytes(values, sizeof(values));
    CharCliOnPetAdd(agent, owner, name, values[0], values[1], values[2]);
    return 1;
}

u32 OnPrefData(const u32* record, void*) {
    MsgRecordReader reader(record);
    u32 count;
    // The elements are bytes here, so count is a number of bytes, up to 256, and not of words as
    // in the other array messages.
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
    // The three numbers lead the record and the two texts follow; the first text needs a local so
    // that only the second is read inside the call.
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
    // The items pointer comes from the reader and is passed on without a copy, together with the
    // count that bounds it.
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
    // The last word lies behind both arrays and is read only for a bar that is accepted. The
    // reader is local, so leaving it unread above has no effect on later messages.
    CharCliOnSkillBar(agent, count, skills, copies, reader.U32());
    return 1;
}

u32 OnIntListAppendSel(const u32* record, void*) {
    MsgRecordReader reader(record);
    // The read is needed although its result is dropped: the array starts behind the selector.
    reader.U32();  // the selector is always 2 here
    u32 count;
    const u32* words = reader.Array<u32>(16, &count);
    CharCliOnIntListAppendSel(2, count, words);
    return 1;
}

u32 OnStats(const u32* record, void*) {
    // The receiver gets the whole payload in place and without a count, so its idea of the number
    // of stats must match the layout.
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
    // The size of this array decides how many words are taken before the first name; changing it
    // moves both strings.
    u32 words[9];
    reader.Bytes(words, sizeof(words));
    const wchar* name1 = reader.Str(SHORT_CHARS);
    CharCliOnTitleDefine(title, words, name1, reader.Str(SHORT_CHARS));
    return 1;
}

}  // namespace

// constinit makes the compiler build the table, so it is complete before any dynamic
// initialisation runs and a row that cannot be evaluated at compile time is an error. The handlers
// above have internal linkage and are reached through this table. Some ids share a handler on
// purpose, such as the two pending-use messages and the long and short list messages. A new
// message needs a row here, and its handler must match the layout, since the compiler checks only
// the handler's signature.
constinit const std::array<MsgHandler, CHARCLI_MSG_RECV_SPAN> g_charCliMsgHandlers =
    MsgHandlersFromRows<CHARCLI_MSG_RECV_FIRST, CHARCLI_MSG_RECV_SPAN>(nullptr, {
        {CHARCLI_RECV_ACCT_NAME_DATA_CREATE, OnAcctNameDataCreate},
        {CHARCLI_RECV_ACCT_NAME_DATA_NAME, OnAcctNameDataName},
        {CHARCLI_RECV_ACCT_NAME_DATA_VALUES, OnAcctNameDataValues},
        {CHARCLI_RECV_VIEW_TEXT, OnViewText},
        {CHARCLI_RECV_PARTY_VALUE, Words<CharCliOnPartyValue>},
        {CHARCLI_RECV_AGENT_SCALE_PAIR, Words<CharCliOnAgentScalePair>},
        {CHARCLI_RECV_ATTRIB_ACK, Words<CharCliOnAttribMsg54>},
        {CHARCLI_RECV_ATTRIB_CREATE, Words<CharCliOnAttribMsg55>},
        {CHARCLI_RECV_ATTRIB_POINTS_AVAIL, Words<CharCliOnAttribMsg56>},
        {CHARCLI_RECV_ATTRIB_EXTRA, Words<CharCliOnAttribMsg57>},
        {CHARCLI_RECV_ATTRIB_SET_ALL, OnAttribSetAll},
        {CHARCLI_RECV_ATTRIB_SET, Words<CharCliOnAttribMsg59>},
        {CHARCLI_RECV_PLAYER_FLAGS, Words<CharCliOnPlayerFlags>},
        {CHARCLI_RECV_TIMED_MESSAGE, OnTimedMessage},
        {CHARCLI_RECV_AGENT_REMOVE, Words<CharCliOnAgentRemove>},
        {CHARCLI_RECV_BUFF_SOURCE_ADD, Words<CharCliOnBuffSourceAdd>},
        {CHARCLI_RECV_BUFF_SOURCE_REMOVE, Words<CharCliOnBuffSourceRemove>},
        {CHARCLI_RECV_BUFF_TARGET_ADD, Words<CharCliOnBuffTargetAdd>},
        {CHARCLI_RECV_BUFF_TARGET_ADD_TIMED, Words<CharCliOnBuffTargetAddTimed>},
        {CHARCLI_RECV_BUFF_TARGET_EXTEND_TIMED, Words<CharCliOnBuffTargetExtendTimed>},
        {CHARCLI_RECV_BUFF_TARGET_REMOVE, Words<CharCliOnBuffTargetRemove>},
        {CHARCLI_RECV_CINEMATIC_PAIR, Words<CharCliOnCinematicPair>},
        {CHARCLI_RECV_AGENT_FLOAT_PAIR, Words<CharCliOnAgentFloatPair>},
        {CHARCLI_RECV_POINT_FLOAT_PAIR, OnPointFloatPair},
        {CHARCLI_RECV_AGENT_VIEW_BYTE, Words<CharCliOnAgentViewByte>},
        {CHARCLI_RECV_QUEST_ADD, OnQuestAdd},
        {CHARCLI_RECV_QUEST_DONE, Words<CharCliOnQuestDone>},
        {CHARCLI_RECV_QUEST_DONE_BITS, WordList<CharCliOnQuestDoneBits>},
        {CHARCLI_RECV_QUEST_DESC, OnQuestDesc},
        {CHARCLI_RECV_QUEST_MARKER_INIT, QuestMarker<CharCliOnQuestMarkerInit>},
        {CHARCLI_RECV_QUEST_REWARD, Words<CharCliOnQuestReward>},
        {CHARCLI_RECV_QUEST_CREATE, OnQuestCreate},
        {CHARCLI_RECV_QUEST_MARKER, QuestMarker<CharCliOnQuestMarker>},
        {CHARCLI_RECV_QUEST_REMOVE, Words<CharCliOnQuestRemove>},
        {CHARCLI_RECV_QUEST_ACTIVE, QuestMarker<CharCliOnQuestActive>},
        {CHARCLI_RECV_QUEST_OBJECTIVE, NumberText<CharCliOnQuestObjective, TEXT_CHARS>},
        {CHARCLI_RECV_NPC_DEFINE, OnNpcDefine},
        {CHARCLI_RECV_NPC_MODELS, OnNpcModels},
        {CHARCLI_RECV_PLAYER_NAME, NumberText<CharCliOnPlayerName, NAME_CHARS>},
        {CHARCLI_RECV_PLAYER_JOIN, OnPlayerJoin},
        {CHARCLI_RECV_PLAYER_REMOVE, Words<CharCliOnPlayerRemove>},
        {CHARCLI_RECV_CLIENT_FLAGS, Words<CharCliOnClientFlags>},
        {CHARCLI_RECV_CONTROLLED_PAIR, Words<CharCliOnControlledPair>},
        {CHARCLI_RECV_CODED_TEXT_APPEND, Text<CharCliOnCodedTextAppend, LINE_CHARS>},
        {CHARCLI_RECV_PLAYER_CHAT, Words<CharCliOnPlayerChat>},
        {CHARCLI_RECV_AGENT_CHAT, OnAgentChat},
        {CHARCLI_RECV_NAMED_CHAT, OnNamedChat},
        {CHARCLI_RECV_PLAYER_CHAT_ALT, Words<CharCliOnPlayerChatAlt>},
        {CHARCLI_RECV_AI_MODE, Words<CharCliOnAiMode>},
        {CHARCLI_RECV_AI_TARGET, Words<CharCliOnAiTarget>},
        {CHARCLI_RECV_SKILL_BAR_FLAG, Words<CharCliOnSkillMsg100>},
        {CHARCLI_RECV_SKILL_BAR_FLAGS, Words<CharCliOnSkillMsg101>},
        {CHARCLI_RECV_HERO_MOVE_TO_POINT, OnHeroMoveToPoint},
        {CHARCLI_RECV_FLAG_POINT, OnFlagPoint},
        {CHARCLI_RECV_SKILL_BAR_CURRENT, Words<CharCliOnSkillMsg104>},
        {CHARCLI_RECV_SKILL_BAR_CURRENT_CLEAR, Words<CharCliOnSkillMsg105>},
        {CHARCLI_RECV_FILE_PRELOAD, Words<CharCliOnFilePreload>},
        {CHARCLI_RECV_PROGRESS_VALUE, Words<CharCliOnProgressValue>},
        {CHARCLI_RECV_QUEST_REWARD_ALT, Words<CharCliOnQuestRewardAlt>},
        {CHARCLI_RECV_EQUIP_WEAPONS, Words<CharCliOnEquipWeapons>},
        {CHARCLI_RECV_EQUIP_ALL, OnEquipAll},
        {CHARCLI_RECV_EQUIP_SLOT, Words<CharCliOnEquipSlot>},
        {CHARCLI_RECV_PARTY_MODE, Words<CharCliOnPartyMode>},
        {CHARCLI_RECV_HENCHMAN_ADD, Words<CharCliOnHenchmanAdd>},
        {CHARCLI_RECV_HERO_ACTIVATE, Words<CharCliOnHeroActivate>},
        {CHARCLI_RECV_HERO_DATA, OnHeroData},
        {CHARCLI_RECV_HERO_DATA_FULL, OnHeroDataFull},
        {CHARCLI_RECV_HERO_DEACTIVATE, Words<CharCliOnHeroDeactivate>},
        {CHARCLI_RECV_HERO_DISABLE, Words<CharCliOnHeroDisable>},
        {CHARCLI_RECV_HERO_ENABLE, Words<CharCliOnHeroEnable>},
        {CHARCLI_RECV_HERO_OFFERS, OnHeroOffers},
        {CHARCLI_RECV_HERO_UPDATE, Words<CharCliOnHeroUpdate>},
        {CHARCLI_RECV_HINT, OnHint},
        {CHARCLI_RECV_HINT_CLOSE, Words<CharCliOnHintClose>},
        {CHARCLI_RECV_CONTEXT_WORD_124, Words<CharCliOnContextWord124>},
        {CHARCLI_RECV_CONTEXT_WORD_125, Words<CharCliOnContextWord125>},
        {CHARCLI_RECV_NPC_DIALOG, OnNpcDialog},
        {CHARCLI_RECV_DIALOG_TEXT_APPEND, Text<CharCliOnDialogTextAppend, LINE_CHARS>},
        {CHARCLI_RECV_DIALOG_OPEN, Words<CharCliOnDialogOpen>},
        {CHARCLI_RECV_SKILL_OWNED_QUERY, Words<CharCliOnSkillOwnedQuery>},
        {CHARCLI_RECV_AGENT_NOTICE, Words<CharCliOnAgentNotice>},
        {CHARCLI_RECV_INT_LIST_APPEND, WordList<CharCliOnIntListAppend>},
        {CHARCLI_RECV_INT_LIST_OFFER, Words<CharCliOnIntListOffer>},
        {CHARCLI_RECV_INT_LIST_PAIR_OFFER, Words<CharCliOnIntListPairOffer>},
        {CHARCLI_RECV_AGENT_VIEW_135, OnAgentView135},
        {CHARCLI_RECV_AGENT_VIEW_136, Words<CharCliOnAgentView136>},
        {CHARCLI_RECV_AGENT_VIEW_137, OnAgentView137},
        {CHARCLI_RECV_MAP_INIT_DATA, WordList<CharCliOnMapInitData>},
        {CHARCLI_RECV_MAP_INIT_BEGIN, Words<CharCliOnMapInitBegin>},
        {CHARCLI_RECV_MAP_MARK, Words<CharCliOnMapMark>},
        {CHARCLI_RECV_MARKER_DEFINE, OnMarkerDefine},
        {CHARCLI_RECV_MARKER_REMOVE, Words<CharCliOnMarkerRemove>},
        {CHARCLI_RECV_MARKER_BYTE, Words<CharCliOnMarkerByte>},
        {CHARCLI_RECV_MARKER_WORD, Words<CharCliOnMarkerWord>},
        {CHARCLI_RECV_COMPASS_LIST, OnCompassList},
        {CHARCLI_RECV_COMPASS_PAIR, Words<CharCliOnCompassPair>},
        {CHARCLI_RECV_AGENT_VALUE_SET, Words<CharCliOnAgentValueSet>},
        {CHARCLI_RECV_MAP_BITS_LOAD, OnMapBitsLoad},
        {CHARCLI_RECV_MAP_BITS_SET, Words<CharCliOnMapBitsSet>},
        {CHARCLI_RECV_REWARD_NOTICE, Words<CharCliOnRewardNotice>},
        {CHARCLI_RECV_REWARD_LIST, NumberText<CharCliOnRewardList, TEXT_CHARS>},
        {CHARCLI_RECV_REWARD_LIST_APPEND, OnRewardListAppend},
        {CHARCLI_RECV_MAP_BIT_SET, Words<CharCliOnMapBitSet>},
        {CHARCLI_RECV_AGENT_WORD, Words<CharCliOnAgentWord>},
        {CHARCLI_RECV_AGENT_NAME, OnAgentName},
        {CHARCLI_RECV_MORALE, Words<CharCliOnMorale>},
        {CHARCLI_RECV_AGENT_GAUGE, Words<CharCliOnAgentGauge>},
        {CHARCLI_RECV_AGENT_DIALOG_TEXT, OnAgentDialogText},
        {CHARCLI_RECV_AGENT_EVENT, OnAgentEvent},
        {CHARCLI_RECV_AGENT_EVENT_SOURCED, OnAgentEventSourced},
        {CHARCLI_RECV_AGENT_VIEW_POINT, OnAgentViewPoint},
        {CHARCLI_RECV_AGENT_FLOAT, OnAgentFloat},
        {CHARCLI_RECV_AGENT_FLOAT_VALUED, OnAgentFloatValued},
        {CHARCLI_RECV_AGENT_MOVE_TO, OnAgentMoveTo},
        {CHARCLI_RECV_AGENT_SPEECH, NumberText<CharCliOnAgentSpeech, LINE_CHARS>},
        {CHARCLI_RECV_AGENT_APPEARANCE, Words<CharCliOnAgentAppearance>},
        {CHARCLI_RECV_AGENT_ANIM, Words<CharCliOnAgentAnim>},
        {CHARCLI_RECV_SOUND_AT, OnSoundAt},
        {CHARCLI_RECV_AGENT_SOUND, Words<CharCliOnAgentSound>},
        {CHARCLI_RECV_AGENT_DISPLAY, Words<CharCliOnAgentDisplay>},
        {CHARCLI_RECV_STATE_RESET, Words<CharCliOnStateReset>},
        {CHARCLI_RECV_FOLLOW_AGENT, Words<CharCliOnFollowAgent>},
        {CHARCLI_RECV_FOLLOW_MARKER, OnFollowMarker},
        {CHARCLI_RECV_AGENT_CLASS, Words<CharCliOnAgentClass>},
        {CHARCLI_RECV_PLAYER_NAME_OVERRIDE, Text<CharCliOnPlayerNameOverride, NAME_CHARS>},
        {CHARCLI_RECV_PLAYER_LINK_SET, Words<CharCliOnPlayerLinkSet>},
        {CHARCLI_RECV_PLAYER_LINK, Words<CharCliOnPlayerLink>},
        {CHARCLI_RECV_PET_ADD, OnPetAdd},
        {CHARCLI_RECV_PET_REMOVE, Words<CharCliOnPetRemove>},
        {CHARCLI_RECV_PET_RENAME, NumberText<CharCliOnPetRename, NAME_CHARS>},
        {CHARCLI_RECV_PREF_DATA, OnPrefData},
        {CHARCLI_RECV_PROFESSION_BITS, Words<CharCliOnProfessionBits>},
        {CHARCLI_RECV_PROFESSION, Words<CharCliOnProfession>},
        {CHARCLI_RECV_NOTICE_FLAG, Words<CharCliOnNoticeFlag>},
        {CHARCLI_RECV_NOTE_LIST_ADD, TextNumber<CharCliOnNoteListAdd, TEXT_CHARS>},
        {CHARCLI_RECV_NOTE_LIST_CLEAR, Words<CharCliOnNoteListClear>},
        {CHARCLI_RECV_OBJECTIVE_ADD, OnObjectiveAdd},
        {CHARCLI_RECV_OBJECTIVE_DONE, Words<CharCliOnObjectiveDone>},
        {CHARCLI_RECV_OBJECTIVE_TEXT, NumberText<CharCliOnObjectiveText, TEXT_CHARS>},
        {CHARCLI_RECV_AGENT_RESET, Words<CharCliOnAgentReset>},
        {CHARCLI_RECV_SCORE_LIST_APPEND, WordList<CharCliOnScoreListAppend>},
        {CHARCLI_RECV_SCORE_NOTICE, OnScoreNotice},
        {CHARCLI_RECV_SCORE_HISTORY, Words<CharCliOnScoreHistory>},
        {CHARCLI_RECV_SCORE_UPDATE, Words<CharCliOnScoreUpdate>},
        {CHARCLI_RECV_VENDOR_REPLY, Words<CharCliOnVendorReply>},
        {CHARCLI_RECV_VENDOR_OPEN, Words<CharCliOnVendorOpen>},
        {CHARCLI_RECV_VENDOR_QUOTE, NumberText<CharCliOnVendorQuote, LINE_CHARS>},
        {CHARCLI_RECV_VENDOR_RESULT, Words<CharCliOnVendorResult>},
        {CHARCLI_RECV_VENDOR_ITEMS, OnVendorItems},
        {CHARCLI_RECV_VENDOR_PRICE, Words<CharCliOnVendorPrice>},
        {CHARCLI_RECV_VENDOR_STATE, Words<CharCliOnVendorState>},
        {CHARCLI_RECV_VENDOR_LIST, Words<CharCliOnVendorList>},
        {CHARCLI_RECV_VENDOR_FLAGS, Words<CharCliOnVendorFlags>},
        {CHARCLI_RECV_VENDOR_CLOSE, Words<CharCliOnVendorClose>},
        {CHARCLI_RECV_VENDOR_COST, Words<CharCliOnVendorCost>},
        {CHARCLI_RECV_VENDOR_UNLOCK, Words<CharCliOnVendorUnlock>},
        {CHARCLI_RECV_ADRENALINE_GAIN, Words<CharCliOnSkillMsg207>},
        {CHARCLI_RECV_ADRENALINE_CLEAR, Words<CharCliOnSkillMsg208>},
        {CHARCLI_RECV_ADRENALINE_SET, Words<CharCliOnSkillMsg209>},
        {CHARCLI_RECV_ADRENALINE_USE, Words<CharCliOnSkillMsg210>},
        {CHARCLI_RECV_SKILL_BITS, WordList<CharCliOnSkillBits>},
        {CHARCLI_RECV_SKILL_LIST_OFFER, Words<CharCliOnSkillListOffer>},
        {CHARCLI_RECV_SKILL_CAPTURE_DONE, Words<CharCliOnSkillCaptureDone>},
        {CHARCLI_RECV_SKILL_LEARNED, Words<CharCliOnSkillLearned>},
        {CHARCLI_RECV_INT_LIST_APPEND_SHORT, WordList<CharCliOnIntListAppend>},
        {CHARCLI_RECV_INT_LIST_APPEND2, WordList<CharCliOnIntListAppend2>},
        {CHARCLI_RECV_SKILL_BAR_SLOT, Words<CharCliOnSkillMsg217>},
        {CHARCLI_RECV_SKILL_BAR, OnSkillBar},
        {CHARCLI_RECV_SKILL_INV_BITS, WordList<CharCliOnSkillMsg219>},
        {CHARCLI_RECV_SKILL_INV_ADD, Words<CharCliOnSkillMsg220>},
        {CHARCLI_RECV_SKILL_INV_SET, Words<CharCliOnSkillMsg221>},
        {CHARCLI_RECV_SKILL_INV_REMOVE, Words<CharCliOnSkillMsg222>},
        {CHARCLI_RECV_DECK_MODE, Words<CharCliOnDeckMode>},
        {CHARCLI_RECV_INT_LIST_APPEND_SEL, OnIntListAppendSel},
        {CHARCLI_RECV_SKILL_OFFER, Words<CharCliOnSkillOffer>},
        {CHARCLI_RECV_PENDING_USE_DONE, Words<CharCliOnSkillMsg226>},
        {CHARCLI_RECV_PENDING_USE_DONE_ALT, Words<CharCliOnSkillMsg226>},
        {CHARCLI_RECV_SKILL_OTHER, Words<CharCliOnSkillOther>},
        {CHARCLI_RECV_RECHARGE_START, Words<CharCliOnSkillMsg229>},
        {CHARCLI_RECV_RECHARGE_END, Words<CharCliOnSkillMsg230>},
        {CHARCLI_RECV_RECHARGE_HOLD, Words<CharCliOnSkillMsg231>},
        {CHARCLI_RECV_RECHARGE_START_EX, Words<CharCliOnSkillMsg232>},
        {CHARCLI_RECV_STATS, OnStats},
        {CHARCLI_RECV_STAT_A, Words<CharCliOnStatA>},
        {CHARCLI_RECV_STAT_B, Words<CharCliOnStatB>},
        {CHARCLI_RECV_STAT_C, Words<CharCliOnStatC>},
        {CHARCLI_RECV_STAT_D, Words<CharCliOnStatD>},
        {CHARCLI_RECV_STAT_ADD, Words<CharCliOnStatAdd>},
        {CHARCLI_RECV_STAT_VISIBILITY, Words<CharCliOnStatVisibility>},
        {CHARCLI_RECV_AGENT_FLAGS_A, Words<CharCliOnAgentFlagsA>},
        {CHARCLI_RECV_AGENT_FLAGS_B, Words<CharCliOnAgentFlagsB>},
        {CHARCLI_RECV_TEAM_TOKEN, Words<CharCliOnTeamToken>},
        {CHARCLI_RECV_TITLE_TRACK, OnTitleTrack},
        {CHARCLI_RECV_PLAYER_TITLE, Words<CharCliOnPlayerTitle>},
        {CHARCLI_RECV_TITLE_VALUE, Words<CharCliOnTitleValue>},
        {CHARCLI_RECV_TITLE_DEFINE, OnTitleDefine},
        {CHARCLI_RECV_VENDOR_BALANCE, Words<CharCliOnVendorBalance>},
        {CHARCLI_RECV_AGENT_FORGET, Words<CharCliOnAgentForget>},
        {CHARCLI_RECV_INT_LIST_APPEND2_LONG, WordList<CharCliOnIntListAppend2>},
        {CHARCLI_RECV_FLAG_BITS, WordList<CharCliOnFlagBits>},
        {CHARCLI_RECV_FLAG_BIT, Words<CharCliOnFlagBit>},
        {CHARCLI_RECV_EFFECT_VALUES, Words<CharCliOnEffectValues>},
        {CHARCLI_RECV_NAMED_VALUE, TextNumber<CharCliOnNamedValue, NAME_CHARS>},
        // The ids without a row.
        {79, MsgRecvNotHandled},
        {85, MsgRecvNotHandled},
        {127, MsgRecvNotHandled},
    });
