// Titles and title tracks as the server defines them, the players' titles,
// and the title window's queries with their rank texts.
#include <cstdint>

#include "CharCliContext.h"
#include "CharCliPlayer.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/ConstTextId.h"

namespace {

constexpr TextId TEXT_TITLE_DECIMAL = 33145;  // %num1%.%num2%
constexpr TextId TEXT_TITLE_BRACKETS = 10;
constexpr TextId TEXT_TITLE_PLAIN = 11;
constexpr TextId TEXT_TITLE_TRACK_MAX = 33146;  // the name, then the maximum
// Words of a title's definition: its track, and its points per rank step.
constexpr u32 TITLE_WORD_TRACK = 2;
constexpr u32 TITLE_WORD_RANK_DIVISOR = 7;

// The name getters and the track formatting pass through here, so a name that was never set reads
// as an empty text instead of null. CharCliOnTitleValue tests the raw pointer instead, because
// there null decides the outcome.
const wchar* NotNull(const wchar* text) {
    return text ? text : u"";
}

// For callers that may only name a defined title. Where an unknown title is an ordinary case, the
// code calls CharCliDirectFind itself and handles null.
Title* RequireTitle(u32 title) {
    Title* record = CharCliDirectFind(&CharCliGetContext()->titles, title);
    ASSERTMSG(record, "index < m_count");
    return record;
}

TitleTrack* RequireTrack(u32 index) {
    TitleTrack* track = CharCliDirectFind(&CharCliGetContext()->titleTracks, index);
    ASSERTMSG(track, "index < m_count");
    return track;
}

// The title index itself travels in the pointer argument. A receiver casts it back to an integer
// and must not dereference it.
void BroadcastTitle(u32 title) {
    FrameBroadcastMessage(UI_MSG_CHAR_TITLE, (const void*)(uintptr_t)title, nullptr);
}

}  // namespace

// --- receivers ---

void CharCliOnTitleTrack(u32 index, u32 id, u32 max, const wchar* name) {
    if (index >= CHARCLI_TABLE_LIMIT) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: title track %u is past the table's limit; dropped",
                         index);
        return;
    }
    // A repeated index overwrites the earlier track. No message goes out here, so a window sees
    // the change only when it asks again.
    TitleTrack* track = CharCliDirectGrow(&CharCliGetContext()->titleTracks, index, CHARCLI_TABLE_LIMIT);
    track->id = id;
    track->max = max;
    CharCliStrReplace(&track->name, name);
}

void CharCliOnTitleDefine(u32 title, const u32 words[9], const wchar* name1, const wchar* name2) {
    if (title >= CHARCLI_TABLE_LIMIT) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: title %u is past the table's limit; dropped", title);
        return;
    }
    Title* record = CharCliDirectGrow(&CharCliGetContext()->titles, title, CHARCLI_TABLE_LIMIT);
    // Every word is replaced, data[1] included, so a new definition also overwrites a value set by
    // CharCliOnTitleValue. The caller's array must be as long as the record's; the bound in the
    // parameter is not enforced.
    for (u32 i = 0; i < arrsize(record->data); ++i)
        record->data[i] = words[i];
    CharCliStrReplace(&record->names[0], name1);
    CharCliStrReplace(&record->names[1], name2);
    BroadcastTitle(title);
}

// Only a title with a second name keeps a value.
void CharCliOnTitleValue(u32 title, u32 value) {
    Title* record = CharCliDirectFind(&CharCliGetContext()->titles, title);
    if (!record) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: value of undefined title %u; dropped", title);
        return;
    }
    if (!record->names[1])
        return;
    // This is the word CharCliTitleEnum tests, so a value of 0 takes the title out of the
    // enumeration.
    record->data[1] = value;
    BroadcastTitle(title);
}

void CharCliOnPlayerTitle(u32 player, u32 title) {
    PlayerRecord* record = CharCliPlayerGrow(CharCliGetContext(), player, "CharCli: player title");
    if (!record)
        return;
    record->title = title;
    const u32 msg[2] = {player, title};
    FrameBroadcastMessage(UI_MSG_CHAR_PLAYER_TITLE, msg, nullptr);
}

// --- queries ---

i32 CharCliTitleEnum(u32* iterator) {
    // The caller starts the iterator at 0 and calls until CHAR_TITLE_END. With data[1] of 0, 5, 0,
    // 9 the calls return 1, then 3, then the end.
    ASSERTMSG(iterator, "iterator");
    const TGrowArray<Title>& titles = CharCliGetContext()->titles;
    while (*iterator < titles.Count()) {
        // The iterator moves on before the test; otherwise a title with value 0 would be tested
        // forever.
        const u32 title = (*iterator)++;
        if (titles[title].data[1])
            return (i32)title;
    }
    return CHAR_TITLE_END;
}

const wchar* CharCliTitleGetName(u32 title) {
    return NotNull(RequireTitle(title)->names[0]);
}

const wchar* CharCliTitleGetName2(u32 title) {
    return NotNull(RequireTitle(title)->names[1]);
}

const Title* CharCliTitleGetRecord(u32 title) {
    return RequireTitle(title);
}

// An unknown title reads as 0 here, unlike in the name getters, which assert.
u32 CharCliTitleGetValue(u32 title) {
    const Title* record = CharCliDirectFind(&CharCliGetContext()->titles, title);
    return record ? record->data[1] : 0;
}

// Word 2 of the title is the track's index in titleTracks, not the track's id. If the title or its
// track is unknown, both results are 0, so test the divisor before dividing by it.
u32 CharCliTitleGetRankPoints(u32 title, u32* divisor) {
    ASSERTMSG(divisor, "divisor");
    *divisor = 0;
    const Title* record = CharCliDirectFind(&CharCliGetContext()->titles, title);
    const TitleTrack* track = record ? CharCliDirectFind(&CharCliGetContext()->titleTracks, record->data[TITLE_WORD_TRACK])
                                     : nullptr;
    if (!track)
        return 0;
    *divisor = record->data[TITLE_WORD_RANK_DIVISOR];
    return track->max;
}

const TitleTrack* CharCliTitleTrackGetRecord(u32 index) {
    return RequireTrack(index);
}

// The bracket choice counts only together with withMax; without it the bare name comes back.
const wchar* CharCliTitleTrackGetName(u32 index, u32 bracket, u32 withMax) {
    const TitleTrack* track = RequireTrack(index);
    const wchar* name = NotNull(track->name);
    if (!withMax)
        return name;
    // The format bit rides in the track's first byte.
    const wchar* max = CharCliFormatTitleValue(track->id & CHAR_TITLE_FORMAT_DECIMAL, track->max);
    return TextAppendFormat(TextFromId(bracket ? TEXT_TITLE_BRACKETS : TEXT_TITLE_PLAIN), TEXT_TITLE_TRACK_MAX,
                            TEXT_PARAM_CODED1, name, TEXT_PARAM_CODED2, max, TEXT_PARAM_END);
}

// The decimal form counts in tenths: 1234 gives 123 and 4, shown as 123.4, and 7 gives 0.7. Other
// bits in flags are ignored.
const wchar* CharCliFormatTitleValue(u32 flags, u32 value) {
    if (flags & CHAR_TITLE_FORMAT_DECIMAL)
        return TextFormat(TEXT_TITLE_DECIMAL, TEXT_PARAM_NUM1, value / 10, TEXT_PARAM_NUM2, value % 10,
                          TEXT_PARAM_END);
    return TextFormat(CONST_TEXT_ID_NUMBER, TEXT_PARAM_NUM1, value, TEXT_PARAM_END);
}
