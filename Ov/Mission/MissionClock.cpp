// The mission clock, the progress bars, the text the server sends in pieces,
// and the announcements of mission events worded for the player's own team,
// other teams and observers.
#include "Ov/Const/ConstTextId.h"
#include "Ov/Mission/MissionClock.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "MissionContext.h"
#include "MissionParts.h"
#include "MissionPartsMsg.h"
#include "MissionTeamTable.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Net/Msg/Msg.h"
#include "Ov/Const/Const.h"

namespace {

// Example: a start at tick 50000 with 2000 ms elapsed stores time 48000. At tick 53000 the clock
// has run 5000 ms, and with a limit of 60000 it shows 55000 remaining.
struct Clock {
    u32 limit = 0;  // ms; 0: counts up
    // Running: the tick at which it read 0; stopped: the elapsed ms.
    u32 time = 0;
    u32 flags = 0;
    std::u16string text;
};

// The id is also the bar's index in the state's array. The fraction is kept within 0 to 1 by every
// write after construction.
struct Bar {
    i32 value = 0;
    u32 value2 = 0;
    u32 value3 = 0;
    std::u16string text1;  // empty: none
    std::u16string text2;
    u32 id = 0;
    float rate = 0;
    float fraction = 0;
};

// The array and the order list change together: each id in the list has a live bar, which the
// frame update relies on when it dereferences without a check.
struct ClockState {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Bar> bars[MISSION_BARS];
    std::vector<u32> order;  // bar ids in creation order
    std::u16string text;     // the pieces so far
};

ClockState& State() {
    static ClockState s_state;
    return s_state;
}

// The comma expression logs and then yields 1, so a handler that drops a message returns the same
// value as one that used it.
#define CLOCK_DROP(format, id, ...) \
    (LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Mission message 0x%x dropped: " format, id, ##__VA_ARGS__), 1u)

// Needs a clock: callers check for one or have just made it. The text pointer leads into the
// clock's own string, which the next text message or removal changes.
void BroadcastClock() {
    const Clock& clock = *State().clock;
    const MissionUiClock msg = {clock.flags & 1, (clock.flags >> 1) & 1, clock.text.c_str()};
    FrameBroadcastMessage(MISSION_UI_CLOCK, &msg, nullptr);
}

void BroadcastBar(u32 msgId, u32 id) {
    FrameBroadcastMessage(msgId, &id, nullptr);
}

// A rate or fraction from the wire; one that is no number counts as 0.
float WireFloat(u32 bits) {
    const float value = std::bit_cast<float>(bits);
    // Infinities count as 0 too. A NaN would pass through Clamp01, since both of its comparisons
    // are false, and then stay in the fraction through every later update.
    return std::isfinite(value) ? value : 0.0f;
}

float Clamp01(float value) {
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

void SetNumbers(Bar* bar, u32 value, u32 rateBits, u32 fractionBits, u32 value2, u32 value3) {
    // Only the low byte counts, and it is signed: 255 becomes -1 and 200 becomes -56.
    bar->value = i32(i8(u8(value)));
    bar->rate = WireFloat(rateBits);
    bar->fraction = Clamp01(WireFloat(fractionBits));
    bar->value2 = value2;
    bar->value3 = value3;
}

// Ids come from the wire, so the range is checked before the array is indexed. An id out of range
// and an unused one both give null.
Bar* FindBar(u32 id) {
    return id < MISSION_BARS ? State().bars[id].get() : nullptr;
}

// --- announcements ---

enum Colour : u8 { DEFAULT, RED, WHITE, GREEN };
// NONE means that this audience is shown nothing, PLAIN takes the text as it is, and FORMATTED
// puts the team's text into it.
enum Form : u8 { NONE, PLAIN, FORMATTED };

struct Wording {
    u32 text;
    Form form;
};
// The event number is the index into the table, so the order of the rows matters. DEFAULT keeps
// the colour worked out from the team and the viewer.
struct EventRow {
    Wording observer, own, other;
    Colour colour;
};
constexpr Wording N = {0, NONE};
constexpr Wording P(u32 text) {
    return {text, PLAIN};
}
constexpr Wording F(u32 text) {
    return {text, FORMATTED};
}
// Events 4, 6, 11, 12, 14, 16 and 17 have more to them below.
constexpr EventRow EVENTS[] = {
    {N, P(2628), N, RED},
    {N, P(2629), N, RED},
    {F(2632), P(2630), P(2631), DEFAULT},
    {F(54520), P(37712), P(54519), DEFAULT},
    {F(2638), P(2636), F(2638), DEFAULT},
    {F(2635), P(2633), P(2634), DEFAULT},
    {F(2640), P(2639), N, DEFAULT},
    {P(2641), P(2641), P(2641), WHITE},
    {P(2642), P(2642), P(2642), WHITE},
    {F(2645), P(2643), P(2644), DEFAULT},
    {P(28139), P(28139), P(28139), DEFAULT},
    {F(54747), P(54746), P(54745), DEFAULT},
    {P(58608), P(58608), P(58608), DEFAULT},
    {N, N, N, DEFAULT},
    {P(2646), P(2646), P(2646), WHITE},
    {P(2647), P(2647), P(2647), WHITE},
    {F(2649), P(2648), N, DEFAULT},
    {F(2651), P(2650), N, DEFAULT},
};
constexpr u32 TEXT_EVENT_14_SECOND = 2653;
constexpr u32 TEXT_MISSION_NUMBER = 2652;

// The mission number as a second line, except on maps of types 0, 3 and 16.
const wchar* MissionSecondText() {
    // The null for those map types passes through to the message, where it means no second line.
    const MissionCliContext* context = MissionCliGetContext();
    const u32 type = MissionCliGetMapType(context->mapId);
    if (type == 0 || type == 3 || type == 16)
        return nullptr;
    return TextFormat(TEXT_MISSION_NUMBER, TEXT_PARAM_NUM1, context->missionNumber, TEXT_PARAM_END);
}

// Picks the wording by audience first, observers before own team before others. The colour is
// settled in steps, each overriding the one before: own or other, an observer's team colour, the
// row's colour, then the event's special case.
void Announce(u32 event, u32 token) {
    if (event >= std::size(EVENTS))
        return;
    const TeamParty* party = nullptr;
    // Token 0 means no team: a player who is not an observer then gets the wording for other
    // teams, in red unless the event says otherwise. A token that is not 0 but fails validation
    // drops the announcement.
    if (token) {
        if (!MissionCliValidateTeam(token))
            return;
        party = MissionTeamFind(MissionTeamFindMember(token, 0));
    }
    const bool observer = (MissionCliGetContext()->playerFlags & PLAYER_FLAG_OBSERVER) != 0;
    const TeamParty* ownParty = MissionTeamFind(PartyCall(&MissionPartyCalls::playerPartyId));
    // An observer can have an own party as well, so own and observer may both be true; events 4,
    // 11 and 12 tell those cases apart.
    const bool own = party && ownParty && ownParty->token == party->token;

    u32 colour = own || observer ? MISSION_COLOR_GREEN : MISSION_COLOR_RED;
    if (observer && party && party->colour)
        ConstColorGetTeamColorLight(&colour, party->colour);
    // Without a party or a team colour the formatted texts still need a name to insert, hence the
    // fallback.
    const u32 teamText = party && party->colour ? ConstColorGetTeamColorText(party->colour) : CONST_TEXT_ID_UNKNOWN;

    const EventRow& row = EVENTS[event];
    Wording wording = observer ? row.observer : (own ? row.own : row.other);
    // An observer of the own party reads the plain own-team text instead of the formatted 2638.
    if (event == 4 && observer && own)
        wording = P(2636);
    if (wording.form == NONE)
        return;
    switch (row.colour) {
    case RED: colour = MISSION_COLOR_RED; break;
    case WHITE: colour = MISSION_COLOR_WHITE; break;
    default: break;
    }
    const wchar* second = nullptr;
    switch (event) {
    // Other teams have no wording here, so this turns the own team's green into red.
    case 6:
        if (!observer)
            colour = MISSION_COLOR_RED;
        break;
    // The usual colours are reversed: the own team sees red and other teams green. For observers
    // white replaces even the team's light colour.
    case 11:
    case 12:
        if (observer)
            colour = own ? MISSION_COLOR_RED : MISSION_COLOR_WHITE;
        else
            colour = own ? MISSION_COLOR_RED : MISSION_COLOR_GREEN;
        break;
    case 14:
        second = TextFromId(TEXT_EVENT_14_SECOND);
        break;
    case 16:
    // Observers get the announcement without the mission number.
    case 17:
        if (!observer)
            second = MissionSecondText();
        break;
    default:
        break;
    }
    // The zero start leaves the style at 0; the other fields are set below.
    MissionUiScreenMessage msg{};
    msg.text = wording.form == FORMATTED
                   ? TextFormat(wording.text, TEXT_PARAM_CODED1, TextFromId(teamText), TEXT_PARAM_END)
                   : TextFromId(wording.text);
    msg.second = second;
    msg.seconds = -1.0f;
    msg.color = colour;
    FrameBroadcastMessage(MISSION_UI_SCREEN_MESSAGE, &msg, nullptr);
}

}  // namespace

// Drops everything without telling the UI, unlike the remove handlers, which broadcast.
void MissionClockReset() {
    ClockState& state = State();
    state.clock.reset();
    for (auto& bar : state.bars)
        bar.reset();
    state.order = {};
    state.text = {};
}

// --- the clock ---

bool MissionCliGetClockRemaining(u32* ms) {
    const Clock* clock = State().clock.get();
    if (!clock) {
        *ms = 0;
        return false;
    }
    // The unsigned subtraction stays right when the tick counter wraps between start and now. With
    // a limit, the result stops at 0 once the elapsed time reaches it.
    const u32 elapsed = (clock->flags & MISSION_CLOCK_RUNNING) ? TimeGetMs() - clock->time : clock->time;
    *ms = !clock->limit ? elapsed : (elapsed < clock->limit ? clock->limit - elapsed : 0);
    return true;
}

u32 MissionOnClockStart(const u32* record, void*) {
    ClockState& state = State();
    // The reader moves through the record, so the fields have to be read in the order they were
    // sent: text, flags, elapsed, limit.
    MsgRecordReader reader(record);
    const wchar* text = reader.Str(MISSION_TEXT_FIELD_CHARS);
    const u32 flags = reader.U32();
    const u32 elapsed = reader.U32();
    const u32 limit = reader.U32();
    // A start replaces a running clock, and the UI hears of the removal before it hears of the new
    // clock.
    if (state.clock) {
        FrameBroadcastMessage(MISSION_UI_CLOCK_REMOVED, nullptr, nullptr);
        state.clock.reset();
    }
    state.clock = std::make_unique<Clock>();
    state.clock->limit = limit;
    state.clock->flags = flags | MISSION_CLOCK_RUNNING;
    // The start is dated back by the time already elapsed. If that is more than the current tick
    // the value wraps, and the later subtraction undoes it.
    state.clock->time = TimeGetMs() - elapsed;
    state.clock->text = text;
    BroadcastClock();
    return 1;
}

// The client's clock is only ever set back to the server's, never forward.
u32 MissionOnClockTick(const u32* record, void*) {
    Clock* clock = State().clock.get();
    if (!clock)
        return 1;
    const u32 elapsed = record[1];
    if (clock->flags & MISSION_CLOCK_RUNNING) {
        const u32 start = TimeGetMs() - elapsed;
        // With time 48000 at tick 53000, a server value of 4000 gives start 49000, which is later,
        // so the clock goes back from 5000 to 4000 ms. A value of 6000 gives 47000 and is ignored.
        // The signed difference keeps this right across a tick wrap.
        if (i32(start - clock->time) <= 0)
            return 1;
        clock->time = start;
    } else {
        // A stopped clock takes the server's value in either direction; an equal one causes no
        // broadcast.
        if (elapsed == clock->time)
            return 1;
        clock->time = elapsed;
    }
    BroadcastClock();
    return 1;
}

u32 MissionOnClockStop(const u32* record, void*) {
    if (Clock* clock = State().clock.get()) {
        // From here on time holds elapsed milliseconds instead of a start tick, so flag and value
        // must change together. No message goes to the UI; the next query returns the frozen time.
        clock->flags &= ~MISSION_CLOCK_RUNNING;
        clock->time = record[1];
    }
    return 1;
}

u32 MissionOnClockText(const u32* record, void*) {
    Clock* clock = State().clock.get();
    if (!clock)
        return 1;
    MsgRecordReader reader(record);
    clock->text = reader.Str(MISSION_TEXT_FIELD_CHARS);
    // Any value but 0 sets bit 0. Bit 1 and the running bit are kept, so a new text does not stop
    // the clock.
    clock->flags = (clock->flags & ~1u) | (reader.U32() ? 1u : 0u);
    BroadcastClock();
    return 1;
}

u32 MissionOnClockRemove(const u32*, void*) {
    ClockState& state = State();
    if (state.clock) {
        state.clock.reset();
        FrameBroadcastMessage(MISSION_UI_CLOCK_REMOVED, nullptr, nullptr);
    }
    return 1;
}

// --- the progress bars ---

void MissionCliProgressUpdate(float seconds) {
    // One bad frame time would otherwise turn the fractions into NaN for good.
    if (!std::isfinite(seconds))
        return;
    ClockState& state = State();
    for (u32 id : state.order) {
        Bar& bar = *state.bars[id];
        // A fraction of 0.9 with rate 0.5 over 0.25 seconds would reach 1.025 and is held at 1. A
        // negative rate runs the bar down to 0.
        bar.fraction = Clamp01(bar.fraction + seconds * bar.rate);
    }
}

bool MissionCliProgressGet(u32 barId, MissionProgressBar* out) {
    const Bar* bar = FindBar(barId);
    if (!bar) {
        *out = {};
        return false;
    }
    // The text pointers lead into the bar itself and are not copies; an empty text is given as
    // null.
    out->id = bar->id;
    out->text1 = bar->text1.empty() ? nullptr : bar->text1.c_str();
    out->text2 = bar->text2.empty() ? nullptr : bar->text2.c_str();
    out->value = bar->value;
    out->rate = bar->rate;
    out->fraction = bar->fraction;
    out->value2 = bar->value2;
    out->value3 = bar->value3;
    return true;
}

u32 MissionOnBarAdd(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 id = reader.U32();
    if (id >= MISSION_BARS)
        return CLOCK_DROP("bar %u (ids below %u)", record[0], id, MISSION_BARS);
    // A second add does not overwrite: the bar in place keeps its values, and its id stays in the
    // order list once.
    if (FindBar(id))
        return CLOCK_DROP("bar %u is there already", record[0], id);
    auto bar = std::make_unique<Bar>();
    bar->id = id;
    bar->text1 = reader.Str(MISSION_TEXT_FIELD_CHARS);
    bar->text2 = reader.Str(MISSION_TEXT_FIELD_CHARS);
    // Read into locals because C++ leaves the order in which arguments are evaluated open; only
    // the last read can stand in the call itself.
    const u32 value = reader.U32();
    const u32 rate = reader.U32();
    const u32 fraction = reader.U32();
    const u32 value2 = reader.U32();
    SetNumbers(bar.get(), value, rate, fraction, value2, reader.U32());
    ClockState& state = State();
    // Stored before the broadcast, so that a receiver can look the new bar up by its id.
    state.bars[id] = std::move(bar);
    state.order.push_back(id);
    BroadcastBar(MISSION_UI_BAR_ADDED, id);
    return 1;
}

u32 MissionOnBarChange(const u32* record, void*) {
    Bar* bar = FindBar(record[1]);
    if (!bar)
        return CLOCK_DROP("bar %u is not there", record[0], record[1]);
    // This message has no text in front of its numbers, so they are read by fixed position. The
    // bar's texts stay as they are.
    SetNumbers(bar, record[2], record[3], record[4], record[5], record[6]);
    BroadcastBar(MISSION_UI_BAR_CHANGED, record[1]);
    return 1;
}

u32 MissionOnBarTexts(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 id = reader.U32();
    Bar* bar = FindBar(id);
    if (!bar)
        return CLOCK_DROP("bar %u is not there", record[0], id);
    bar->text1 = reader.Str(MISSION_TEXT_FIELD_CHARS);
    bar->text2 = reader.Str(MISSION_TEXT_FIELD_CHARS);
    BroadcastBar(MISSION_UI_BAR_CHANGED, id);
    return 1;
}

u32 MissionOnBarRemove(const u32* record, void*) {
    const u32 id = record[1];
    if (!FindBar(id))
        return CLOCK_DROP("bar %u is not there", record[0], id);
    // Sent while the bar still exists, so that receivers can read it one last time.
    BroadcastBar(MISSION_UI_BAR_REMOVING, id);
    ClockState& state = State();
    state.bars[id].reset();
    // Without this the next frame update would dereference the bar just freed.
    std::erase(state.order, id);
    return 1;
}

// --- text pieces and announcements ---

u32 MissionOnTextPiece(const u32* record, void*) {
    MsgRecordReader reader(record);
    const std::u16string_view piece = reader.Str(MISSION_TEXT_FIELD_CHARS);
    std::u16string& text = State().text;
    // A piece is taken whole or not at all. With 4000 characters held, a piece of 100 is dropped
    // and the text kept, and a later piece of 96 still fits.
    if (text.size() + piece.size() > MISSION_TEXT_CHARS_MAX)
        return CLOCK_DROP("a piece of %u characters past the text's %u", record[0], u32(piece.size()),
                          MISSION_TEXT_CHARS_MAX);
    text += piece;
    return 1;
}

u32 MissionOnTextShow(const u32* record, void*) {
    std::u16string text;
    // The swap empties the store, so the next piece begins a new text, and the local keeps the
    // characters alive during the broadcast. With no pieces received, an empty text is shown.
    text.swap(State().text);
    MissionUiScreenMessage msg{};
    msg.text = text.c_str();
    msg.seconds = -1.0f;
    msg.color = record[1] ? MISSION_COLOR_GREEN : MISSION_COLOR_RED;
    FrameBroadcastMessage(MISSION_UI_SCREEN_MESSAGE, &msg, nullptr);
    return 1;
}

u32 MissionOnTextChat(const u32*, void*) {
    std::u16string text;
    text.swap(State().text);
    const wchar* chars = text.c_str();
    // The message data is the address of the pointer, not the characters. Both end with this
    // function.
    FrameBroadcastMessage(MISSION_UI_CHAT_TEXT, &chars, nullptr);
    return 1;
}

u32 MissionOnAnnounce(const u32* record, void*) {
    // The record's first word after the message id is the event number, the second the team token.
    Announce(record[1], record[2]);
    return 1;
}
