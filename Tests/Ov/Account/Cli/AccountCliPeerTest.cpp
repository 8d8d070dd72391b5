// The account client behind the network client, against the loopback game
// server: scripted account messages sent at chosen moments, and the UI
// messages they give compared with golden logs. Each step ends with an
// account text "-- <step>", so a log reads as the script that made it; the
// client's log lines about dropped messages are in it as "log: ...".
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "AccountCliContext.h"
#include "AccountCliUiLog.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Const/Const.h"
#include "Ov/Net/Cli/GcPeerGolden.h"
#include "Ov/Net/Cli/GcPeerSession.h"

namespace {

using namespace GcScenario;
using namespace accountcli_test;
using Message = std::vector<uintptr_t>;

// Written by FreezeClock and subtracted in Relative. It stays 0 until then, so a scenario that
// logs a started promotion has to freeze the clock first.
u32 s_start;  // the context's seconds when the clock was frozen

// On the context's thread, in order with the UI messages.
void OnAccountLog(int, const wchar* text) {
    // The handler is given the program's other log lines too. Only those that begin with
    // "AccountCli:" go into the golden log, so logging elsewhere doesn't change it.
    const std::string line = Narrow(text);
    if (line.rfind("AccountCli:", 0) == 0)
        UiLog().push_back("log: " + line);
}

// The UI log is started before the handler is added, because the handler appends to it. End goes
// the other way round: handler off, log stopped, and the network client shut down last.
void Create(const EventInfo*, const void*) {
    CreateBase();
    StartOnPeer();
    UiLogStart();
    LogAddHandler(OnAccountLog);
}

void End() {
    LogRemoveHandler(OnAccountLog);
    UiLogStop();
    NetGameClientShutdown();
}

// Sends the messages, then the step's text, and waits until the client has
// handled them all.
void Step(const std::string& label, const std::vector<Message>& messages) {
    // The messages and the closing text travel over one connection in the order sent, so once the
    // text's line is the last in the log, the messages before it have been handled. A label should
    // differ from the one before it, or the wait could be met by the older line.
    for (const Message& message : messages)
        CHECK(s_peer->SendGame(message));
    // Widened one char at a time, which is right for ASCII labels only. The string is a local
    // because the message holds just a pointer to its characters, which must stay valid during
    // SendGame.
    const std::u16string text = u"-- " + std::u16string(label.begin(), label.end());
    CHECK(s_peer->SendGame({ACCOUNTCLI_S2C_TEXT, (uintptr_t)text.c_str()}));
    const std::string want = fr_test::UiLogHead(UI_MSG_ACCOUNT_TEXT) + " \"-- " + label + "\"";
    WaitForLastLine(want);
}

// A line of the test's own, between the client's.
void Note(const std::string& line) {
    // The line is appended on the context's thread, where the client's lines are added too, so the
    // two can't collide. After a Step it lands behind that step's marker.
    OnContext([&] { UiLog().push_back(line); });
}

// The context's clock frozen, then moved by whole seconds.
void FreezeClock() {
    FreezeContextClock();
    // Read after the freeze, so later offsets count from a moment that no longer moves.
    OnContext([] { s_start = TimeGetSeconds(); });
}

// Moves the clock and returns once the context has seen the new time. The target is taken from the
// context's own seconds before the step, then the context is polled until it shows exactly that
// value or WAIT_MS has passed. A message sent right after is therefore handled at the new time.
void StepClock(u32 seconds) {
    u32 target = 0;
    OnContext([&] { target = TimeGetSeconds() + seconds; });
    ExeTimeTestStep(seconds * 1000);
    CHECK(WaitOnContext([] { return true; }));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    // Starting from 0 makes the loop read the context's time at least once. The real steady clock
    // sets the deadline, since the test's clock stands still.
    for (u32 now = 0; now != target && std::chrono::steady_clock::now() < end;)
        OnContext([&] { now = TimeGetSeconds(); });
}

// Absolute times as offsets from the frozen start, so the log holds still.
std::string Relative(const std::string& line) {
    // Only the line of a started promotion carries an absolute time; other lines pass unchanged.
    if (line.rfind(fr_test::UiLogHead(UI_MSG_PROMOTION_STARTED), 0) != 0)
        return line;
    // The end time is the last field, so the last comma finds it whatever stands before. With
    // s_start 1000, a line ending in ", 1480}" becomes ", start+480}": stoul stops at the brace,
    // which is then put back.
    const size_t comma = line.rfind(", ");
    const u32 end = (u32)std::stoul(line.substr(comma + 2));
    return line.substr(0, comma + 2) + "start+" + std::to_string(end - s_start) + "}";
}

void RunScenario(void (*scenario)()) {
    RunOnPeer(Create, scenario, End);
}

#define EXPECT_ACCOUNT_SCENARIO(scenario) EXPECT_SCENARIO_CHILD(120, RunScenario(scenario))

//----------------------------------------------------------------------------
void Features() {
    ConnectGame();
    // Feature 3 comes twice with different numbers, so the queries below show what a second update
    // does to a held entry. The ids are sent out of order on purpose of the lookup, not of the
    // log.
    Step("features", {{ACCOUNTCLI_S2C_FEATURE, 9, 5, 1},
                      {ACCOUNTCLI_S2C_FEATURE, 3, 2, 0},
                      {ACCOUNTCLI_S2C_FEATURE, 7, 1, 4},
                      {ACCOUNTCLI_S2C_FEATURE, 3, 6, 2}});
    OnContext([] {
        // Feature 4 was never sent, so its line shows what the getters return for an unknown id.
        for (const u32 feature : {3u, 7u, 9u, 4u}) {
            UiLog().push_back("feature " + std::to_string(feature) + ": count " +
                              std::to_string(AccountCliFeatureGetCount(feature)) + ", remaining " +
                              std::to_string(AccountCliFeatureGetRemaining(feature)));
        }
    });
    CheckGolden("Features", Relative);
}

TEST(AccountCliPeer, FeatureUpdates) {
    EXPECT_ACCOUNT_SCENARIO(Features);
}

//----------------------------------------------------------------------------
void Promotions() {
    ConnectGame();
    FreezeClock();
    // Eight minutes left: the 45, 30 and 10 minute warnings count as given.
    Step("start with 8 minutes left", {{ACCOUNTCLI_S2C_PROMOTION_START, 3, 3600, 480}});
    // The steps add up to the labels: 480 - 60 = 420 seconds is 7 minutes, 420 - 140 = 280, and
    // 280 - 255 = 25. The updates carry no time left, so the client has to work it out from its
    // own clock.
    StepClock(60);
    Step("update at 7 minutes", {{ACCOUNTCLI_S2C_PROMOTION_UPDATE, 3, 3600}});
    StepClock(140);
    Step("update at 280 seconds", {{ACCOUNTCLI_S2C_PROMOTION_UPDATE, 3, 3600}});
    StepClock(255);
    Step("update at 25 seconds", {{ACCOUNTCLI_S2C_PROMOTION_UPDATE, 3, 3600}});
    // Promotion 3 is still running with 25 seconds left, so two run at once until the next step.
    Step("second promotion", {{ACCOUNTCLI_S2C_PROMOTION_START, 4, 1200, 7200}});
    Step("end the first of two", {{ACCOUNTCLI_S2C_PROMOTION_END, 3}});
    // Id 8 is within range but was never started, unlike the out-of-range ids in Dropped.
    Step("end one not running", {{ACCOUNTCLI_S2C_PROMOTION_END, 8}});
    OnContext([] { UiLog().push_back("promotion " + std::to_string(AccountCliGetPromotion())); });
    Step("end the last", {{ACCOUNTCLI_S2C_PROMOTION_END, 4}});
    OnContext([] { UiLog().push_back("promotion " + std::to_string(AccountCliGetPromotion())); });
    CheckGolden("Promotions", Relative);
}

TEST(AccountCliPeer, PromotionCountdowns) {
    EXPECT_ACCOUNT_SCENARIO(Promotions);
}

//----------------------------------------------------------------------------
std::string DescribeLine(u32 index) {
    std::string line;
    OnContext([&] {
        const wchar* text = nullptr;
        u32 value = 0;
        const u32 result = AccountCliPvpUnlockDescribe(index, 0, &text, &value);
        line = "describe " + std::to_string(index) + ": " + std::to_string(result) + " \"" + Narrow(text) + "\" " +
               std::to_string(value);
    });
    return line;
}

// Lists the numbers of the set bits, bit n being bit n % 32 of word n / 32. The word 0x5 gives " 0
// 2". The getter runs on the context's thread and returns a copy.
std::string BitsLine(const char* name, AccountCliBits (*get)()) {
    std::string line;
    OnContext([&] {
        const AccountCliBits bits = get();
        line = std::string(name) + " bits:";
        for (u32 n = 0; n < bits.size() * 32; ++n) {
            if (bits[n / 32] >> (n % 32) & 1)
                line += " " + std::to_string(n);
        }
    });
    return line;
}

AccountCliBits HeroBits() {
    return AccountCliGetContext()->unlocks.heroBits;
}

AccountCliBits PvpBits() {
    u32 words = 0;
    const u32* bits = AccountCliGetPvpUnlockBits(&words);
    return AccountCliBits(bits, bits + words);
}

AccountCliBits SkillBits() {
    u32 words = 0;
    const u32* bits = AccountCliGetSkillUnlockBits(&words);
    return AccountCliBits(bits, bits + words);
}

void Unlocks() {
    ConnectGame();
    const u32 heroWords[] = {0x5};
    // Hero 12 is unlocked and removed within one step, so the bits noted next show whether the
    // removal took hold beside hero 40.
    Step("heroes, 40 silent", {{ACCOUNTCLI_S2C_HERO_UNLOCK, 12, 1, 2, 3, 0},
                               {ACCOUNTCLI_S2C_HERO_UNLOCK, 40, 0, 0, 0, 1},
                               {ACCOUNTCLI_S2C_HERO_REMOVE, 12}});
    Note(BitsLine("hero", HeroBits));
    // The message holds the word count and a pointer, so heroWords has to outlive the send.
    Step("hero words", {{ACCOUNTCLI_S2C_HERO_BITS, 1, (uintptr_t)heroWords}});
    Note(BitsLine("hero", HeroBits));
    // The number before the values is their count: 2 for 10 and 20 here, 3 in the third message
    // for this unlock. The second message keeps the count and changes the values.
    Step("pvp unlock 9", {{ACCOUNTCLI_S2C_PVP_UNLOCK, 9, 0, 2, 10, 20}});
    Step("same value count, silent", {{ACCOUNTCLI_S2C_PVP_UNLOCK, 9, 1, 2, 11, 21}});
    Note(DescribeLine(9));
    Step("another value count", {{ACCOUNTCLI_S2C_PVP_UNLOCK, 9, 0, 3, 1, 2, 3}});
    Note(DescribeLine(9));
    Step("remove one not held", {{ACCOUNTCLI_S2C_PVP_UNLOCK_REMOVE, 4}});
    Note(BitsLine("pvp", PvpBits));
    // Two pending entries, then a commit that names neither: it applies to what has been gathered
    // so far.
    Step("transfer 3 and 7", {{ACCOUNTCLI_S2C_PVP_UNLOCK_PENDING, 3, 1, 30},
                              {ACCOUNTCLI_S2C_PVP_UNLOCK_PENDING, 7, 2, 70, 71},
                              {ACCOUNTCLI_S2C_PVP_UNLOCK_COMMIT}});
    Note(BitsLine("pvp", PvpBits));
    Note(DescribeLine(7));
    Step("remove 3", {{ACCOUNTCLI_S2C_PVP_UNLOCK_REMOVE, 3}});
    // 0x10 in the second word is bit 32 + 4 = 36.
    const u32 skillWords[] = {0, 0x10};
    Step("skills", {{ACCOUNTCLI_S2C_SKILL_UNLOCK, 100, 0},
                    {ACCOUNTCLI_S2C_SKILL_UNLOCK, 101, 1},
                    {ACCOUNTCLI_S2C_SKILL_UNLOCK_REMOVE, 100}});
    Note(BitsLine("skill", SkillBits));
    Step("skill words", {{ACCOUNTCLI_S2C_SKILL_BITS, 2, (uintptr_t)skillWords}});
    Note(BitsLine("skill", SkillBits));
    CheckGolden("Unlocks", Relative);
}

TEST(AccountCliPeer, Unlocks) {
    EXPECT_ACCOUNT_SCENARIO(Unlocks);
}

//----------------------------------------------------------------------------
void Dropped() {
    ConnectGame();
    // An id equal to its count is the first one out of range. The labels spell these counts as
    // numbers, so a changed constant needs a new label and golden log as well.
    const std::vector<std::pair<std::string, Message>> steps = {
        {"remove unlock 390", {ACCOUNTCLI_S2C_PVP_UNLOCK_REMOVE, ITEM_PVP_UNLOCK_COUNT}},
        {"unlock 390", {ACCOUNTCLI_S2C_PVP_UNLOCK, ITEM_PVP_UNLOCK_COUNT, 0, 1, 5}},
        {"pending unlock 65535", {ACCOUNTCLI_S2C_PVP_UNLOCK_PENDING, 0xFFFF, 1, 5}},
        {"remove skill 3436", {ACCOUNTCLI_S2C_SKILL_UNLOCK_REMOVE, SKILLS}},
        {"skill 3436", {ACCOUNTCLI_S2C_SKILL_UNLOCK, SKILLS, 0}},
        {"end promotion 10", {ACCOUNTCLI_S2C_PROMOTION_END, ACCOUNT_PROMOTIONS}},
        {"start promotion 10", {ACCOUNTCLI_S2C_PROMOTION_START, ACCOUNT_PROMOTIONS, 60, 60}},
        {"update promotion 255", {ACCOUNTCLI_S2C_PROMOTION_UPDATE, 255, 60}},
    };
    for (const auto& [label, message] : steps) {
        OnContext([] { LogThrottleFlush(); });  // one source line logs several of them
        // One message to a step, so each log line stands directly before the marker of the message
        // that caused it.
        Step(label, {message});
    }
    // The connection goes on after them.
    Step("then a feature", {{ACCOUNTCLI_S2C_FEATURE, 1, 1, 0}});
    Note(BitsLine("pvp", PvpBits));
    Note(BitsLine("skill", SkillBits));
    OnContext([] {
        // No pending entry may be left by the dropped messages, and none of them may have become
        // the current promotion.
        UiLog().push_back("pending " + std::to_string(AccountCliGetContext()->unlocks.pending.entries.size()) +
                          ", promotion " + std::to_string(AccountCliGetPromotion()));
    });
    CheckGolden("Dropped", Relative);
}

TEST(AccountCliPeer, OutOfRangeMessagesAreDropped) {
    EXPECT_ACCOUNT_SCENARIO(Dropped);
}

}  // namespace
