// A thread with a character client context whose UI messages, error log lines
// and sent requests the effect, hero, morale, observer and pet tests read.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "CharCliContext.h"
#include "FrUiMsgLog.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Ov/Char/Char.h"
#include "TestContext.h"

namespace charcli_test {

using Lines = std::vector<std::string>;

// Turns what the character client does into plain values that a test can compare whole: UI
// messages become text lines through Format, error log lines collect in ErrorLines, and outgoing
// requests collect here as lists of words. SetUp starts the context, resets the fakes and attaches
// the log handlers, and TearDown detaches them. This list and ErrorLines are function-local
// statics shared by every test in the process, so SetUp empties them both.
inline std::vector<std::vector<u32>>& Sent() {
    static std::vector<std::vector<u32>> s_sent;
    return s_sent;
}

// Declared apart from its definition because the attribute, which lets the compiler check
// arguments against the format, is not accepted on a definition in this position.
inline std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Fmt(const char* format, ...) {
    // Longer results are cut to 255 characters and stay terminated, so text of open length is put
    // together from several calls.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// For messages whose pointer argument is itself the value: the low 32 bits are taken and nothing
// is dereferenced.
inline u32 Word(const void* msg) {
    return (u32)(std::uintptr_t)msg;
}

// The x coordinate alone decides whether a point is set; y is not looked at when x is
// CHAR_POINT_NONE.
inline std::string ActiveText(const HeroActive& hero) {
    std::string point = hero.commandPoint.x == CHAR_POINT_NONE ? "none"
                                                               : Fmt("%g,%g", hero.commandPoint.x, hero.commandPoint.y);
    return Fmt("hero %u agent %u inv %u ai %u target %u point %s", hero.hero, hero.agent, hero.inventoryId,
               hero.aiMode, hero.lockedTarget, point.c_str());
}

inline std::string DataText(const HeroData& hero) {
    std::string text = Fmt("hero %u agent %u level %u flags %u values %u %u %u %u skills", hero.hero, hero.agent,
                           hero.level, hero.flags, hero.values[0], hero.values[1], hero.values[2], hero.values[3]);
    // Without skills the text runs straight on from "skills" to " equip", which is how expected
    // lines show an empty list.
    for (u32 i = 0; i < hero.skillCount; ++i)
        text += Fmt(" %u", hero.skills[i]);
    text += Fmt(" equip %u parts", hero.equipDisplay);
    for (u32 part : hero.parts)
        text += Fmt(" %u", part);
    // The name is joined on directly rather than through Fmt, so the buffer's length does not
    // limit it.
    return text + " \"" + fr_test::Narrow(hero.name) + "\"";
}

// The id is the only clue to what msg points at, so each case must cast to the type sent with that
// id. The result starts with the log head and one space, which expected lines repeat.
inline std::string Format(u32 id, const void* msg) {
    const std::string head = fr_test::UiLogHead(id) + " ";
    switch (id) {
        case UI_MSG_CHAR_BUFF_SOURCE_ADD: {
            const auto* add = (const BuffSourceMsg*)msg;
            // The values are read through the message's record pointer, so the record must still
            // be alive when this runs.
            return head + Fmt("agent %u skill %u value %u buffId %u target %u", add->agent, add->record->skill,
                              add->record->value, add->record->buffId, add->record->targetAgent);
        }
        case UI_MSG_CHAR_BUFF_TARGET_ADD: {
            const auto* add = (const BuffTargetMsg*)msg;
            return head + Fmt("agent %u skill %u value %u buffId %u source %u duration %g", add->agent,
                              add->record->skill, add->record->value, add->record->buffId, add->record->sourceAgent,
                              add->record->duration);
        }
        case UI_MSG_CHAR_BUFF_TARGET_EXTEND: {
            const auto* extend = (const BuffExtendMsg*)msg;
            return head + Fmt("buffId %u word %u duration %g", extend->buffId, extend->word, extend->duration);
        }
    case UIMSG_HERO_ACTIVATE:
    case UIMSG_HERO_AI_MODE:
    case UIMSG_HERO_DEACTIVATE:
    case UIMSG_HERO_TARGET:
        return head + ActiveText(*(const HeroActive*)msg);
    case UIMSG_HERO_DATA_ADD:
    case UIMSG_HERO_DISABLE:
    case UIMSG_HERO_ENABLE:
    case UIMSG_HERO_UPDATE:
        return head + DataText(*(const HeroData*)msg);
    case UIMSG_HERO_MOVE_POINT: {
        const auto* move = (const HeroMovePointMsg*)msg;
        return head + Fmt("agent %u point %g,%g plane %u", move->agent, move->point.x, move->point.y,
                          move->point.plane);
    }
    case UI_MSG_CHAR_HERO_OFFERS: {
        const auto* offers = (const HeroOffersMsg*)msg;
        // An empty offer list prints 0 as its first hero, without reading offers[0].
        return head + Fmt("count %u first %u value %u", offers->count, offers->count ? offers->offers[0].hero : 0,
                          offers->value);
    }
    case UIMSG_OBSERVER_RANK: {
        const auto* rank = (const ObserverRankMsg*)msg;
        std::string text = head + "teams";
        for (u32 i = 0; i < rank->count; ++i)
            text += Fmt(" %u", rank->teamTokens[i]);
        return text;
    }
    case UI_MSG_CHAR_BUFF_TARGET_REMOVE:
    case UIMSG_PET_REMOVE:
    case UIMSG_PET_RENAME:
    case UI_MSG_CHAR_PLAYER_LINK:
        // These ids pass a number in place of a pointer; treating it as an address would read
        // arbitrary memory.
        return head + Fmt("word %u", Word(msg));
    default:
        // Ids without a case, such as UI_MSG_CHAR_MORALE and UIMSG_PET_ADD, are printed as two
        // words.
        return fr_test::UiLogWords(id, msg, 2);
    }
}

class CharCliEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CharCliContextStaticInit();
        m_props.Start(PROP_FLAG_INTERACTIVE);
        m_context = CharCliGetContext();
        // The thread's clock, which the tests step.
        TimeContextSet(1, 1000);
        // A message that a test wants to see needs its id here, and a case in Format if two plain
        // words do not describe it.
        static const u32 s_ids[] = {
            UI_MSG_CHAR_BUFF_SOURCE_ADD,
            UI_MSG_CHAR_BUFF_SOURCE_REMOVE,
            UI_MSG_CHAR_BUFF_TARGET_ADD,
            UI_MSG_CHAR_BUFF_TARGET_EXTEND,
            UI_MSG_CHAR_BUFF_TARGET_REMOVE,
            UIMSG_HERO_ACTIVATE,
            UIMSG_HERO_DATA_ADD,
            UIMSG_HERO_AI_MODE,
            UIMSG_HERO_DEACTIVATE,
            UIMSG_HERO_DISABLE,
            UIMSG_HERO_ENABLE,
            UIMSG_HERO_UPDATE,
            UIMSG_HERO_TARGET,
            UIMSG_HERO_MOVE_POINT,
            UI_MSG_CHAR_HERO_OFFERS,
            UI_MSG_CHAR_MORALE,
            UI_MSG_CHAR_PLAYER_LINK,
            UIMSG_PET_ADD,
            UIMSG_PET_REMOVE,
            UIMSG_PET_AI_MODE,
            UIMSG_PET_TARGET,
            UIMSG_PET_RENAME,
            UIMSG_OBSERVER_RANK,
        };
        fr_test::UiLogStart(s_ids, (u32)(sizeof(s_ids) / sizeof(s_ids[0])), Format);
        // Flushed and cleared before the handler is attached, so nothing left from an earlier test
        // counts as this one's error.
        LogThrottleFlush();
        ErrorLines().clear();
        LogAddHandler(OnLog);
        // The fakes are reached through references that outlive a test, so they are assigned fresh
        // values here.
        FakeAgentGet() = {};
        FakeAgentViewGet() = {};
        FakeMissionCliGet() = {};
        FakeNetGameClientGet() = {};
        // Requests are caught on their way into the connection.
        FakeNetGameClientGet().gameConn = (MsgConn*)&m_props;
        Sent().clear();
    }
    void TearDown() override {
        LogRemoveHandler(OnLog);
        m_props.Stop();
        fr_test::UiLogStop();
        // The connection pointer set in SetUp aims at m_props, which dies with the fixture, so it
        // must not stay behind.
        FakeNetGameClientGet() = {};
    }

    // Static because OnLog is registered as a plain function and has no fixture object to reach.
    static Lines& ErrorLines() {
        static Lines s_lines;
        return s_lines;
    }
    static Lines TakeErrors() {
        Lines lines;
        // The swap hands over the lines and leaves the shared list empty, so a second call returns
        // just what was logged in between.
        lines.swap(ErrorLines());
        LogThrottleFlush();
        return lines;
    }
    static Lines TakeUi() { return fr_test::UiLogTake(); }

    TestContext m_props;
    CharCliContext* m_context = nullptr;

private:
    static void OnLog(int severity, const wchar* text) {
        // Other severities are dropped, so a test that expects no errors can still log warnings.
        if (severity == LOG_ERROR)
            ErrorLines().push_back(fr_test::Narrow(text));
    }
};

}  // namespace charcli_test
