// The character client's UI messages of the attribute, skill, quest and map
// receivers as text lines, shared by their tests and the stream test.
#pragma once

#include <cmath>
#include <string>

#include "CharCliContext.h"
#include "CharCliQuest.h"
#include "FrUiMsgLog.h"
#include "Ov/Char/Char.h"

namespace char_format {

// The record message holds a pointer to the attribute, which is followed here. Agent 7 with
// attribute 3, base 4, value 6, refund 2 and raise 5 gives {7, 3 4/6 -2 +5}; the minus and plus
// are labels, not signs. Other ids are plain words, three for the profession and two for the rest.
inline std::string AttribMsg(u32 msgId, const void* msg) {
    if (msgId == CHAR_UI_ATTRIB_RECORD) {
        const auto* record = (const CharUiAttribRecordMsg*)msg;
        const AttribRecord& r = *record->record;
        return fr_test::UiLogHead(msgId) + " {" + std::to_string(record->agent) + ", " + std::to_string(r.id) + " " +
               std::to_string(r.baseValue) + "/" + std::to_string(r.value) + " -" + std::to_string(r.refundCost) +
               " +" + std::to_string(r.raiseCost) + "}";
    }
    return fr_test::UiLogWords(msgId, msg, msgId == CHAR_UI_PROFESSION ? 3 : 2);
}

// Payloads of UI_MSG_ADRENALINE_GAIN and UI_MSG_RECHARGE carry floats after
// their words.
inline std::string SkillMsg(u32 msgId, const void* msg) {
    // Two views of one payload. Words and floats are both four bytes wide, so an index means the
    // same position in either view.
    const u32* words = (const u32*)msg;
    const float* floats = (const float*)msg;
    // Infinity is caught first because converting it to an integer is undefined. Finite values
    // lose their fraction, so 2.9 becomes 2.
    auto num = [](float value) { return std::isinf(value) ? std::string("inf") : std::to_string((int)value); };
    switch (msgId) {
        // The third word is printed as signed, so 0xFFFFFFFF appears as -1.
        case UI_MSG_SKILL_INV_ADD:
            return fr_test::UiLogHead(msgId) + " {" + std::to_string(words[0]) + ", " + std::to_string(words[1]) +
                   ", " + std::to_string((i32)words[2]) + "}";
        case UI_MSG_SKILL_LEARNED:
            return fr_test::UiLogWords(msgId, msg, 1);
        case UI_MSG_ADRENALINE_GAIN:
            return fr_test::UiLogHead(msgId) + " {" + std::to_string(words[0]) + ", " + num(floats[1]) + "}";
        case UI_MSG_ADRENALINE:
        case UI_MSG_SKILL_BAR:
            return fr_test::UiLogWords(msgId, msg, 1);
        case UI_MSG_HOTKEY_FLAG:
            return fr_test::UiLogWords(msgId, msg, 3);
        case UI_MSG_PENDING_USE:
        case UI_MSG_HOTKEY_CURRENT:
            return fr_test::UiLogWords(msgId, msg, 4);
        case UI_MSG_RECHARGE: {
            std::string line = fr_test::UiLogWords(msgId, msg, 3);
            // Removes the closing brace so that the two floats can follow the three words: {1, 2,
            // 3} becomes {1, 2, 3, 4, inf}.
            line.pop_back();
            return line + ", " + num(floats[3]) + ", " + num(floats[4]) + "}";
        }
        case UI_MSG_SKILL_INV_REMOVE:
            return fr_test::UiLogWords(msgId, msg, 2);
        default:
            return fr_test::UiLogHead(msgId);
    }
}

// An infinite x marks a missing position, and then y and the plane are ignored. Otherwise the
// coordinates are cut to whole numbers.
inline std::string Point(const MapPoint& point) {
    if (std::isinf(point.x))
        return "none";
    return std::to_string((int)point.x) + "," + std::to_string((int)point.y) + "," + std::to_string(point.plane);
}

// Each group of ids shares one payload structure, so an id placed in the wrong group would have
// its memory misread. Ids without a case log only their head.
inline std::string QuestMsg(u32 msgId, const void* msg) {
    std::string line = fr_test::UiLogHead(msgId);
    switch (msgId) {
    case CHAR_UI_QUEST_ADD:
    case CHAR_UI_QUEST_DESC:
    case CHAR_UI_QUEST_MARKER:
    case CHAR_UI_QUEST_ACTIVE:
    case CHAR_UI_QUEST_MARKER_INIT: {
        const auto* notice = (const CharQuestNotice*)msg;
        return line + " quest " + std::to_string(notice->quest) + " at " + Point(notice->marker) + " map " +
               std::to_string(notice->mapId) + " flags " + std::to_string(notice->flags);
    }
    case CHAR_UI_QUEST_REWARD:
    case CHAR_UI_FLAG_BIT: {
        const auto* notice = (const CharRewardNotice*)msg;
        line += " present " + std::to_string(notice->present);
        // The values may be absent; the line then ends after the present field.
        if (notice->values)
            line += " {" + std::to_string(notice->values->words[0]) + ", " + std::to_string(notice->values->words[1]) +
                    ", " + std::to_string(notice->values->words[2]) + ", " +
                    std::to_string(notice->values->words[3]) + "}";
        return line;
    }
    case CHAR_UI_OBJECTIVE_ADD: {
        const auto* notice = (const CharObjectiveNotice*)msg;
        return line + " {" + std::to_string(notice->id) + ", " + std::to_string(notice->value) + ", " +
               fr_test::Narrow(notice->text) + "}";
    }
    // The text is written out here, whereas the fixture's formatter leaves this id to its two-word
    // default.
    case UI_MSG_CHAR_NOTE_ADD: {
        const auto* notice = (const CharNoteMsg*)msg;
        return line + " {" + fr_test::Narrow(notice->text) + ", " + std::to_string(notice->value) + "}";
    }
    case UI_MSG_CHAR_REWARD_LIST: {
        const auto* notice = (const CharRewardListMsg*)msg;
        line += " kind " + std::to_string(notice->kind) + " " + fr_test::Narrow(notice->text);
        // Records are eight words apart and only the first word of each is printed, so two records
        // show words 0 and 8. The fixture's formatter prints all eight words of the first record
        // instead.
        for (u32 i = 0; i < notice->count; ++i)
            line += " [" + std::to_string(notice->records[8 * i]) + "]";
        return line;
    }
    case CHAR_UI_QUEST_REMOVE:
    case CHAR_UI_OBJECTIVE_DONE:
    case CHAR_UI_OBJECTIVE_TEXT:
        return fr_test::UiLogWords(msgId, msg, 1);
    case CHAR_UI_AGENT_VALUE:
        return fr_test::UiLogWords(msgId, msg, 2);
    default:
        return line;
    }
}

// The marker message carries its number in the pointer itself, and the map bit message points to
// two words. For other ids the payload is not read.
inline std::string MapMsg(u32 msgId, const void* msg) {
    if (msgId == CHAR_UI_MARKER)
        return fr_test::UiLogHead(msgId) + " " + std::to_string((u32)(uintptr_t)msg);
    if (msgId == CHAR_UI_MAP_BIT)
        return fr_test::UiLogWords(msgId, msg, 2);
    return fr_test::UiLogHead(msgId);
}

}  // namespace char_format
