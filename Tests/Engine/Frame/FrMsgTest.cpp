// Class chains, sending, FrameDefProc, subclassing and notifications.
#include <algorithm>

#include "FrRecorder.h"

namespace frtest {

// One recorder for the whole test program, built at its first use. Frame procedures are plain
// functions with no context of their own, so they find their scripts and the log through this.
Recorder& Rec() {
    static Recorder s_recorder;
    return s_recorder;
}

namespace {

class FrMsg : public FrameTest {};
using FrMsgDeathTest = FrMsg;

// Builds the line the recorder writes for a notification. "to" is the frame that receives it and
// "child" the frame it is about; the two are equal for NOTIFY_SELF.
std::string Notify(const char* proc, const char* msg, FrameId to, FrameId child, u32 code) {
    return std::string(proc) + " " + msg + " f" + std::to_string(to) + " child=" + std::to_string(child) +
           " code=" + std::to_string(code);
}

TEST_F(FrMsg, CreationBuildsTheChainBaseFirstAndDestructionTearsItDownNewestFirst) {
    FrameProc owner = Named<0>("W");
    FrameProc base = Named<1>("B");
    FrameProc proc = Named<2>("P", base);
    // What P answers when asked about its class: base flags 5 and the parameter 77 for B. B's
    // lines below show both values, while P keeps its own parameter, 5.
    Rec().scripts[proc].baseFlags = 0x5;
    Rec().scripts[proc].setBaseParam = true;
    Rec().scripts[proc].baseParam = (void*)77;

    const FrameId parent = FrameCreate(0, 0, 1, owner, nullptr, nullptr);
    Take();
    // P is asked first because only it knows its base, then B. The create messages run the other
    // way, base first, so P can rely on B being ready. The created message comes last, after the
    // notifications, and only P, the newest class, logs it.
    const FrameId frame = FrameCreate(parent, 0, 9, proc, (void*)5, nullptr);
    EXPECT_EQ(Take(), (Log{
                          "P CLASS_INIT",
                          "P CLASS_CREATE param=5",
                          "B CLASS_INIT",
                          "B CLASS_CREATE param=77",
                          "B CREATE " + F(frame) + " param=77 index=0 flags=5",
                          "P CREATE " + F(frame) + " param=5 index=0",
                          Notify("P", "NOTIFY_SELF", frame, frame, FRAME_NOTIFY_CREATED),
                          Notify("W", "CHILD_NOTIFY", parent, frame, FRAME_NOTIFY_CREATED),
                          "P CREATED " + F(frame),
                      }));
    EXPECT_TRUE(FrameIsValid(frame));
    EXPECT_TRUE(FrameHasClass(frame, base));
    EXPECT_EQ(FrameGetChildCode(frame), 9u);

    // A second frame of the same procedures: no class initialisation.
    const FrameId second = FrameCreate(parent, 0, 10, proc, nullptr, nullptr);
    const Log log = Take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "P CLASS_CREATE param=0");
    for (const std::string& line : log)
        EXPECT_EQ(line.find("CLASS_INIT"), std::string::npos) << line;

    // Sending goes to the newest class; FrameDefProc walks to the base and stops there.
    Rec().scripts[proc].result = 10;
    Rec().scripts[base].result = 1;
    EXPECT_EQ(FrameSendMessage(frame, FRAME_MSG_EX, nullptr, nullptr), 11);
    EXPECT_EQ(Take(), (Log{"P 85 " + F(frame), "B 85 " + F(frame)}));

    // The frame and then its parent are told while the whole chain still exists. The destroy
    // messages follow, newest class first, so P can still use B while it cleans up.
    FrameDestroy(frame);
    EXPECT_EQ(Take(), (Log{
                          Notify("P", "NOTIFY_SELF", frame, frame, FRAME_NOTIFY_DESTROYING),
                          Notify("W", "CHILD_NOTIFY", parent, frame, FRAME_NOTIFY_DESTROYING),
                          "P DESTROY " + F(frame),
                          "B DESTROY " + F(frame),
                      }));
    EXPECT_FALSE(FrameIsValid(frame));
    EXPECT_TRUE(FrameIsValid(second));

    // The last frame gone: every used procedure ends once, highest address first.
    FrameFreeRoot();
    Log ended = Take();
    std::vector<FrameProc> procs = {owner, base, proc};
    // The order depends on where the procedures lie in memory, which differs between builds, so
    // the expected lines are worked out at run time.
    std::sort(procs.begin(), procs.end(), [](FrameProc a, FrameProc b) { return (unsigned_ptr)a > (unsigned_ptr)b; });
    Log expectEnded;
    Log tail(ended.end() - 3, ended.end());
    for (FrameProc p : procs)
        expectEnded.push_back(Rec().names[p] + " CLASS_TERM");
    EXPECT_EQ(tail, expectEnded);
    // The test has freed the root itself, so it makes a new one before the fixture's teardown
    // runs.
    FrameCreateRoot();
}

TEST_F(FrMsg, ParentAndChildOrderOfCreationAndDestruction) {
    FrameProc proc = Named<0>("P");
    const FrameId top = FrameCreate(0, 0, 1, proc, nullptr, nullptr);
    const FrameId first = FrameCreate(top, 0, 2, proc, nullptr, nullptr);
    const FrameId second = FrameCreate(top, 0, 3, proc, nullptr, nullptr);
    const FrameId grand = FrameCreate(second, 0, 4, proc, nullptr, nullptr);
    Take();

    // Children go newest first, so second and its whole subtree are gone before first is touched.
    // Each frame is announced before its children, but its destroy message comes after theirs:
    // grand, second, first, top. A parent therefore outlives all its children.
    FrameDestroy(top);
    const u32 d = FRAME_NOTIFY_DESTROYING;
    EXPECT_EQ(Take(), (Log{
                          Notify("P", "NOTIFY_SELF", top, top, d),
                          Notify("P", "NOTIFY_SELF", second, second, d),
                          Notify("P", "CHILD_NOTIFY", top, second, d),
                          Notify("P", "NOTIFY_SELF", grand, grand, d),
                          Notify("P", "CHILD_NOTIFY", second, grand, d),
                          "P DESTROY " + F(grand),
                          "P DESTROY " + F(second),
                          Notify("P", "NOTIFY_SELF", first, first, d),
                          Notify("P", "CHILD_NOTIFY", top, first, d),
                          "P DESTROY " + F(first),
                          "P DESTROY " + F(top),
                      }));
    for (FrameId id : {top, first, second, grand})
        EXPECT_FALSE(FrameIsValid(id));
}

TEST_F(FrMsg, SubclassingExtendsTheChainAndDefProcReachesTheOlderClasses) {
    FrameProc base = Named<0>("B");
    FrameProc proc = Named<1>("P", base);
    FrameProc sub = Named<2>("S");
    const FrameId frame = FrameCreate(0, 0, 1, proc, nullptr, nullptr);
    Take();

    // The result is the new entry's index: B and P hold 0 and 1, so S becomes 2. The flags 0x30
    // are logged in decimal as 48. A subclass is not asked for a base, so there is no class
    // creation line.
    EXPECT_EQ(FrameSubclass(frame, sub, 0x30), 2u);
    EXPECT_EQ(Take(), (Log{"S CLASS_INIT", "S CREATE " + F(frame) + " param=0 index=2 flags=48"}));
    FrameSendMessage(frame, 90, nullptr, nullptr);
    EXPECT_EQ(Take(), (Log{"S 90 " + F(frame), "P 90 " + F(frame), "B 90 " + F(frame)}));

    // A second subclass of the same procedure; flags change on every entry of it.
    EXPECT_EQ(FrameSubclass(frame, sub, 0x1), 3u);
    Take();
    // The third argument is set and the fourth is cleared, on both entries of S. The newest goes
    // from 0x1 to 0x100, the older one from 0x30 to 0x10 and then 0x110.
    FrameSetSubclassFlags(frame, sub, 0x100, 0x21);
    u32 seen[2] = {};
    int calls = 0;
    Rec().action = [&](const char* name, const FrameMsgHdr* hdr, const void*, void*) {
        // The newest entry is called first, so seen[0] belongs to index 3 and seen[1] to index 2.
        // The limit keeps the writes inside the array.
        if (std::string(name) == "S" && calls < 2)
            seen[calls++] = hdr->flags;
    };
    FrameSendMessage(frame, 90, nullptr, nullptr);
    // The dispatchable flag is kept by the frame system itself and shows up beside the caller's
    // flags. Callers may not pass it, as the fatal cases check.
    EXPECT_EQ(seen[0], 0x100u | CLASS_FLAG_DISPATCHABLE);
    EXPECT_EQ(seen[1], 0x110u | CLASS_FLAG_DISPATCHABLE);
    Rec().action = nullptr;
    Take();

    // Removing the newest entry sends nothing.
    FrameRemoveSubclass(frame, 3);
    EXPECT_TRUE(Take().empty());
    FrameSendMessage(frame, 91, nullptr, nullptr);
    // S, P and B each log the message once, so exactly one of the two S entries is gone.
    EXPECT_EQ(Take().size(), 3u);

    // Replacing a class destroys the old one and creates the new one in place.
    FrameProc other = Named<3>("O");
    // The old class gets its destroy message before the new one is initialised. The new class
    // takes over index 2, so the classes below it keep their places.
    FrameSetClass(frame, 2, other, 0);
    EXPECT_EQ(Take(), (Log{"S DESTROY " + F(frame), "O CLASS_INIT", "O CREATE " + F(frame) + " param=0 index=2"}));
    EXPECT_FALSE(FrameHasClass(frame, sub));
    EXPECT_TRUE(FrameHasClass(frame, other));

    // Destruction ends the classes newest first, the subclass included.
    FrameDestroy(frame);
    EXPECT_EQ(Take(), (Log{Notify("O", "NOTIFY_SELF", frame, frame, FRAME_NOTIFY_DESTROYING), "O DESTROY " + F(frame),
                           "P DESTROY " + F(frame), "B DESTROY " + F(frame)}));
}

TEST_F(FrMsg, AClassThatSubclassesDuringItsCreationMakesTheNewestEntry) {
    FrameProc proc = Named<0>("P");
    FrameProc sub = Named<1>("S");
    Rec().action = [&](const char* name, const FrameMsgHdr* hdr, const void*, void*) {
        // The chain grows while P is still handling its own create message. S must end up above P,
        // at index 1, and become the class that gets the created message.
        if (std::string(name) == "P" && hdr->msgId == FRAME_MSG_CREATE)
            FrameSubclass(hdr->frameId, sub, 0);
    };
    const FrameId frame = FrameCreate(0, 0, 1, proc, nullptr, nullptr);
    Rec().action = nullptr;
    const Log log = Take();
    // Only the lines up to S's creation are compared; what lies between them and the final created
    // message is not part of this test.
    const Log head(log.begin(), log.begin() + 5);
    EXPECT_EQ(head, (Log{"P CLASS_INIT", "P CLASS_CREATE param=0", "P CREATE " + F(frame) + " param=0 index=0",
                         "S CLASS_INIT", "S CREATE " + F(frame) + " param=0 index=1"}));
    EXPECT_EQ(log.back(), "S CREATED " + F(frame));
    FrameSendMessage(frame, 100, nullptr, nullptr);
    EXPECT_EQ(Take(), (Log{"S 100 " + F(frame), "P 100 " + F(frame)}));
}

TEST_F(FrMsg, AMessageSentWhileABaseIsCreatedReachesThatBase) {
    FrameProc base = Named<0>("B");
    FrameProc proc = Named<1>("P", base);
    Rec().action = [&](const char* name, const FrameMsgHdr* hdr, const void*, void*) {
        // At this point P has not had its create message yet, so the message must go to B, the
        // newest class that is ready, and not to P.
        if (std::string(name) == "B" && hdr->msgId == FRAME_MSG_CREATE)
            FrameSendMessage(hdr->frameId, 120, nullptr, nullptr);
    };
    const FrameId frame = FrameCreate(0, 0, 1, proc, nullptr, nullptr);
    Rec().action = nullptr;
    const Log log = Take();
    const auto at = std::find(log.begin(), log.end(), "B CREATE " + F(frame) + " param=0 index=0");
    // A fatal check, because the lines after it read the entries that follow the one found.
    ASSERT_NE(at, log.end());
    EXPECT_EQ(*(at + 1), "B 120 " + F(frame));
    EXPECT_EQ(*(at + 2), "P CREATE " + F(frame) + " param=0 index=0");
}

TEST_F(FrMsg, NotificationsStopWhenTheChildHandlesOrDestroysItself) {
    FrameProc owner = Named<0>("W");
    FrameProc proc = Named<1>("P");
    const FrameId parent = FrameCreate(0, 0, 1, owner, nullptr, nullptr);
    const FrameId child = FrameCreate(parent, 0, 2, proc, nullptr, nullptr);
    Take();

    int data = 0;
    // The frame itself is told first and its parent second, both with the same code.
    FrameNotifyParent(child, FRAME_NOTIFY_EX, 7, &data);
    EXPECT_EQ(Take(), (Log{Notify("P", "NOTIFY_SELF", child, child, FRAME_NOTIFY_EX),
                           Notify("W", "CHILD_NOTIFY", parent, child, FRAME_NOTIFY_EX)}));

    Rec().action = [&](const char* name, const FrameMsgHdr* hdr, const void*, void* out) {
        // A non-zero value written to the output means that the frame has dealt with the
        // notification, and the parent is then not told.
        if (std::string(name) == "P" && hdr->msgId == FRAME_MSG_NOTIFY_SELF)
            *(u32*)out = 1;
    };
    FrameNotifyParent(child, FRAME_NOTIFY_EX, 0, nullptr);
    EXPECT_EQ(Take(), (Log{Notify("P", "NOTIFY_SELF", child, child, FRAME_NOTIFY_EX)}));

    Rec().action = [&](const char* name, const FrameMsgHdr* hdr, const void*, void*) {
        // The frame goes away while its own notification is being delivered. The sender must
        // notice this afterwards and not tell the parent about a dead child.
        if (std::string(name) == "P" && hdr->msgId == FRAME_MSG_NOTIFY_SELF)
            FrameDestroy(hdr->frameId);
    };
    FrameNotifyParent(child, FRAME_NOTIFY_EX + 1, 0, nullptr);
    Rec().action = nullptr;
    const Log log = Take();
    EXPECT_FALSE(FrameIsValid(child));
    // The search starts and ends at position 0, so a result of 0 means that the line begins with
    // this text. The destruction sends the parent a notification of its own, so the code has to be
    // part of the text.
    for (const std::string& line : log)
        EXPECT_NE(line.rfind("W CHILD_NOTIFY " + F(parent) + " child=" + std::to_string(child) + " code=8", 0), 0u)
            << line;
}

TEST_F(FrMsg, DefProcOfADeadFrameCallsNothing) {
    FrameProc base = Named<0>("B");
    FrameProc proc = Named<1>("P", base);
    const FrameId frame = FrameCreate(0, 0, 1, proc, nullptr, nullptr);
    FrameDestroy(frame);
    Take();
    // The header is built by hand, as a procedure would still hold it after its frame was
    // destroyed. Unlike sending to a dead id, which is fatal, FrameDefProc returns 0 and calls no
    // class.
    const FrameMsgHdr hdr = {frame, 100, nullptr, 0, 0, 1};
    EXPECT_EQ(FrameDefProc(&hdr, nullptr, nullptr), 0);
    EXPECT_TRUE(Take().empty());
}

TEST_F(FrMsg, TextMessagesCarryTheirArgumentsAndANullTextSendsNothing) {
    FrameProc proc = Named<0>("P");
    const FrameId frame = FrameCreate(0, 0, 1, proc, nullptr, nullptr);
    Take();
    FrameMsgText got = {};
    Rec().action = [&](const char*, const FrameMsgHdr* hdr, const void* msg, void*) {
        // The message is copied while it is being handled, and the checks below read the copy
        // after the call has returned.
        if (hdr->msgId == 200)
            got = *(const FrameMsgText*)msg;
    };
    const float rect[4] = {1, 2, 3, 4};
    // A null text returns 0 without calling the procedure, even with a character count and a
    // rectangle given.
    EXPECT_EQ(FrameSendTextMessage(frame, 200, nullptr, 3, rect, 1, 2, 3, nullptr, nullptr), 0);
    EXPECT_TRUE(Take().empty());
    // The last three numbers differ from each other, so arguments passed on in the wrong order
    // would show in the checks below.
    FrameSendTextMessage(frame, 200, u"abc", 3, rect, 5, 6, 7, nullptr, nullptr);
    Rec().action = nullptr;
    EXPECT_EQ(Take().size(), 1u);
    EXPECT_EQ(got.chars, 3u);
    EXPECT_EQ(got.rect[3], 4.0f);
    EXPECT_EQ(got.layoutFlags, 5u);
    EXPECT_EQ(got.effectFlags, 6u);
    EXPECT_EQ(got.extra, 7u);
}

// Each fatal misuse in a child process, table-driven.
struct FatalCase {
    // Becomes the end of the test's name, so each must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table may not capture anything.
    void (*run)();
    // A regular expression searched for in the output of the process that died, which is why the
    // brackets in the conditions are escaped.
    const char* message;
};

// Names itself as its own base, which would make the chain endless.
int SelfBase(const FrameMsgHdr* hdr, const void* msg, void*) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE)
        *((const FrameMsgClassCreate*)msg)->baseProc = &SelfBase;
    return 0;
}

// Names a usable base, so only the reserved flag beside it can be what fails.
int DispatchableBase(const FrameMsgHdr* hdr, const void* msg, void*) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        *((const FrameMsgClassCreate*)msg)->baseProc = &Proc<40>;
        *((const FrameMsgClassCreate*)msg)->baseFlags = CLASS_FLAG_DISPATCHABLE;
    }
    return 0;
}

// Each row leaves out one precondition of a call. Message and notification ids below the EX values
// belong to the frame system, so passing one to the public calls is fatal.
const FatalCase kFatal[] = {
    {"SelfBase", [] { FrameCreate(0, 0, 1, &SelfBase, nullptr, nullptr); }, "baseProc != proc"},
    {"DispatchableBaseFlags", [] { FrameCreate(0, 0, 1, &DispatchableBase, nullptr, nullptr); },
     "!\\(baseFlags & CLASS_FLAG_DISPATCHABLE\\)"},
    {"SendBelowEx",
     [] { FrameSendMessage(FrameCreate(0, 0, 1, &Proc<41>, nullptr, nullptr), FRAME_MSG_TIP_SHOW, nullptr, nullptr); },
     "msgId >= FRAME_MSG_EX"},
    {"NotifyBelowEx",
     [] { FrameNotifyParent(FrameCreate(0, 0, 1, &Proc<41>, nullptr, nullptr), FRAME_NOTIFY_TOUCH, 0, nullptr); },
     "notifyId >= FRAME_NOTIFY_EX"},
    {"RemoveNotLast",
     [] {
         const FrameId frame = FrameCreate(0, 0, 1, &Proc<41>, nullptr, nullptr);
         // The first subclass gets index 1 and the next one index 2, so index 1 is no longer the
         // last entry and may not be removed.
         const u32 first = FrameSubclass(frame, &Proc<42>, 0);
         FrameSubclass(frame, &Proc<43>, 0);
         FrameRemoveSubclass(frame, first);
     },
     "index == m_classes.Count\\(\\) - 1"},
    {"SetFlagsDispatchable",
     [] {
         FrameSetSubclassFlags(FrameCreate(0, 0, 1, &Proc<41>, nullptr, nullptr), &Proc<41>,
                               CLASS_FLAG_DISPATCHABLE, 0);
     },
     "!\\(set & CLASS_FLAG_DISPATCHABLE\\)"},
    {"SetClassPastEnd",
     [] { FrameSetClass(FrameCreate(0, 0, 1, &Proc<41>, nullptr, nullptr), 5, &Proc<42>, 0); },
     "index < m_classes.Count\\(\\)"},
    {"DeadId",
     [] {
         const FrameId frame = FrameCreate(0, 0, 1, &Proc<41>, nullptr, nullptr);
         FrameDestroy(frame);
         // The id was valid a moment ago, so this checks that a destroyed frame's id is recognised
         // as dead. The row after it covers the id 0.
         FrameSendMessage(frame, 100, nullptr, nullptr);
     },
     "Validate\\(id\\)"},
    {"ZeroId", [] { FrameSendMessage(0, 100, nullptr, nullptr); }, "frameId"},
    {"DestroyZero", [] { FrameDestroy(0); }, "frameId"},
    {"BroadcastBelowEx", [] { FrameBroadcastMessage(FRAME_MSG_TIP_SHOW, nullptr, nullptr); }, "msgId >= FRAME_MSG_EX"},
};

class FrMsgFatal : public FrameTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(FrMsgFatal, Fails) {
    // The whole run happens in a child process, so the frames a case creates and the state it
    // breaks do not reach the other tests.
    EXPECT_DEATH(GetParam().run(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Misuse, FrMsgFatal, ::testing::ValuesIn(kFatal),
                         [](const ::testing::TestParamInfo<FatalCase>& testInfo) {
                             // Uses the row's name instead of its number, so a failing case can be
                             // recognised from the test name.
                             return testInfo.param.name;
                         });

TEST_F(FrMsg, MessageEightyFiveIsTheFirstThatCallersMaySend) {
    FrameProc proc = Named<0>("P");
    const FrameId frame = FrameCreate(0, 0, 1, proc, nullptr, nullptr);
    Take();
    // The limit itself is allowed, and the log shows it as 85. The SendBelowEx case covers the
    // other side, where a lower id is fatal.
    FrameSendMessage(frame, FRAME_MSG_EX, nullptr, nullptr);
    EXPECT_EQ(Take(), (Log{"P 85 " + F(frame)}));
}

}  // namespace
}  // namespace frtest
