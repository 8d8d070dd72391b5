// UI-message broadcasts, also while receivers create, destroy, register and
// broadcast again.
#include "FrRecorder.h"

#include "Ov/Account/Cli/AccountCli.h"

namespace frtest {
namespace {

// Two of the game's UI messages; which two does not matter to the frames.
constexpr u32 UI_MSG = UI_MSG_ACCOUNT_FEATURE;
constexpr u32 UI_OTHER = UI_MSG_TEMPLATE_ADDED;

// Gives frames readable names so that a test can state delivery order as a list. Make creates a
// frame under the root and stores its name by id; Receivers turns the log lines of one message
// back into those names. Receivers empties the whole log through Take, so lines of other messages
// are dropped with it and cannot be asked for afterwards.
class FrBroadcast : public FrameTest {
protected:
    FrameId Make(const char* name) {
        FrameProc proc = Named<0>("R");
        const FrameId id = FrameCreate(0, 0, 0, proc, nullptr, nullptr);
        names[id] = name;
        return id;
    }
    // Names of the frames that received msgId, in order.
    std::vector<std::string> Receivers(u32 msgId) {
        std::vector<std::string> out;
        for (const std::string& line : Take()) {
            // For message 5 and frame 12 the line is "R 5 f12", the prefix is "R 5 f" and the rest
            // parses as 12. The " f" at the end keeps message 5 from matching lines of message 57.
            const std::string prefix = "R " + std::to_string(msgId) + " f";
            // Searching backwards from position 0 can only match at the start, so this is a plain
            // starts-with test.
            if (line.rfind(prefix, 0) == 0)
                out.push_back(names[(FrameId)std::stoul(line.substr(prefix.size()))]);
        }
        return out;
    }
    std::map<FrameId, std::string> names;
};

using Names = std::vector<std::string>;

TEST_F(FrBroadcast, RegistrationOrderOnceEachAndUnregister) {
    FrameBroadcastMessage(UI_MSG, nullptr, nullptr);  // nobody registered
    const FrameId a = Make("a");
    const FrameId b = Make("b");
    const FrameId c = Make("c");
    // c registers before a, though it was created later, and a registers twice. The expected "c",
    // "a" shows that registration order counts and that the duplicate adds no second delivery.
    FrameRegisterMessage(c, UI_MSG);
    FrameRegisterMessage(a, UI_MSG);
    FrameRegisterMessage(a, UI_MSG);
    FrameRegisterMessage(b, UI_OTHER);
    Take();

    int payload = 5;
    int answer = 0;
    const void* seenMsg = nullptr;
    void* seenOut = nullptr;
    // Keeps the raw pointers, to show that receivers get the caller's own msg and out and not
    // copies.
    Rec().action = [&](const char*, const FrameMsgHdr* hdr, const void* msg, void* out) {
        if (hdr->msgId == UI_MSG) {
            seenMsg = msg;
            seenOut = out;
        }
    };
    FrameBroadcastMessage(UI_MSG, &payload, &answer);
    Rec().action = nullptr;
    EXPECT_EQ(Receivers(UI_MSG), (Names{"c", "a"}));
    EXPECT_EQ(seenMsg, &payload);
    EXPECT_EQ(seenOut, &answer);

    // One call is enough although a registered twice, so registrations are not counted.
    FrameUnregisterMessage(a, UI_MSG);
    FrameUnregisterMessage(b, UI_MSG);  // not registered: nothing
    FrameBroadcastMessage(UI_MSG, nullptr, nullptr);
    EXPECT_EQ(Receivers(UI_MSG), (Names{"c"}));

    // A destroyed frame's registrations go with it.
    FrameDestroy(c);
    Take();
    FrameBroadcastMessage(UI_MSG, nullptr, nullptr);
    FrameBroadcastMessage(UI_OTHER, nullptr, nullptr);
    Log log = Take();
    // Only b is left, and only for UI_OTHER: the unregister for UI_MSG above did not touch its
    // other registration.
    EXPECT_EQ(log, (Log{"R " + std::to_string(UI_OTHER) + " " + F(b)}));
}

TEST_F(FrBroadcast, DestroyedBeforeItsTurnMissesItRegisteredDuringItWaitsForTheNext) {
    const FrameId first = Make("first");
    const FrameId second = Make("second");
    const FrameId third = Make("third");
    for (FrameId id : {first, second, third})
        FrameRegisterMessage(id, UI_MSG);
    Take();

    FrameId fourth = 0;
    Rec().action = [&](const char*, const FrameMsgHdr* hdr, const void*, void*) {
        if (hdr->msgId == UI_MSG && hdr->frameId == first) {
            // The freed id stays pending, so the frame made next cannot take third's id and be
            // mistaken for it in names.
            FrameDestroy(third);
            fourth = Make("fourth");
            FrameRegisterMessage(fourth, UI_MSG);
        }
    };
    FrameBroadcastMessage(UI_MSG, nullptr, nullptr);
    Rec().action = nullptr;
    EXPECT_EQ(Receivers(UI_MSG), (Names{"first", "second"}));
    FrameBroadcastMessage(UI_MSG, nullptr, nullptr);
    EXPECT_EQ(Receivers(UI_MSG), (Names{"first", "second", "fourth"}));
}

// Registering again puts b behind c and makes it a newcomer to the running broadcast, so it misses
// this one altogether and comes last in the next.
TEST_F(FrBroadcast, ReRegisteringBeforeItsTurnMovesAFrameToTheEnd) {
    const FrameId a = Make("a");
    const FrameId b = Make("b");
    const FrameId c = Make("c");
    for (FrameId id : {a, b, c})
        FrameRegisterMessage(id, UI_MSG);
    Rec().action = [&](const char*, const FrameMsgHdr* hdr, const void*, void*) {
        if (hdr->msgId == UI_MSG && hdr->frameId == a) {
            FrameUnregisterMessage(b, UI_MSG);
            FrameRegisterMessage(b, UI_MSG);
        }
    };
    Take();
    FrameBroadcastMessage(UI_MSG, nullptr, nullptr);
    Rec().action = nullptr;
    EXPECT_EQ(Receivers(UI_MSG), (Names{"a", "c"}));
    FrameBroadcastMessage(UI_MSG, nullptr, nullptr);
    EXPECT_EQ(Receivers(UI_MSG), (Names{"a", "c", "b"}));
}

TEST_F(FrBroadcast, ANestedBroadcastReachesOnlyThoseAlreadyServedThenTheOuterGoesOn) {
    const FrameId a = Make("a");
    const FrameId b = Make("b");
    const FrameId c = Make("c");
    for (FrameId id : {a, b, c})
        FrameRegisterMessage(id, UI_MSG);
    Take();
    int depth = 0;
    Rec().action = [&](const char*, const FrameMsgHdr* hdr, const void*, void*) {
        // The nested broadcast reaches b again. Without the depth check that delivery would
        // broadcast once more, and so on without end.
        if (hdr->msgId == UI_MSG && hdr->frameId == b && !depth) {
            ++depth;
            FrameBroadcastMessage(UI_MSG, nullptr, nullptr);
            --depth;
        }
    };
    FrameBroadcastMessage(UI_MSG, nullptr, nullptr);
    Rec().action = nullptr;
    // a and b are the outer deliveries. The next a and b come from the nested broadcast, which
    // includes b, whose handler is still running, but not c, which has not had its turn. c then
    // gets the outer one.
    EXPECT_EQ(Receivers(UI_MSG), (Names{"a", "b", "a", "b", "c"}));
    FrameBroadcastMessage(UI_MSG, nullptr, nullptr);
    EXPECT_EQ(Receivers(UI_MSG), (Names{"a", "b", "c"}));
}

TEST_F(FrBroadcast, AFrameWithoutADispatchableClassIsSkipped) {
    const FrameId a = Make("a");
    FrameRegisterMessage(a, UI_MSG);
    FrameProc base = Named<1>("B");
    // Puts the class of Proc<2> on top of B, so that creating one frame runs B's creation first.
    Rec().scripts[&Proc<2>].base = base;
    Rec().names[&Proc<2>] = "P";
    // While the base class is created, the newer class cannot receive yet:
    // its frame registers and a broadcast reaches the base only.
    Rec().action = [&](const char* name, const FrameMsgHdr* hdr, const void*, void*) {
        if (std::string(name) == "B" && hdr->msgId == FRAME_MSG_CREATE) {
            FrameRegisterMessage(hdr->frameId, UI_OTHER);
            FrameBroadcastMessage(UI_OTHER, nullptr, nullptr);
        }
    };
    const FrameId frame = FrameCreate(0, 0, 0, &Proc<2>, nullptr, nullptr);
    Rec().action = nullptr;
    const Log log = Take();
    // The first check proves that the broadcast did reach the frame; without it, the missing P
    // line could also mean that nothing was sent.
    EXPECT_NE(std::find(log.begin(), log.end(), "B " + std::to_string(UI_OTHER) + " " + F(frame)), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "P " + std::to_string(UI_OTHER) + " " + F(frame)), log.end());
}

// Receivers that create and destroy frames, register and unregister while one
// broadcast runs: everything is delivered to live frames only (ASan watches).
TEST_F(FrBroadcast, ChurnInsideHandlers) {
    std::vector<FrameId> live;
    for (int i = 0; i < 16; ++i) {
        live.push_back(Make("x"));
        FrameRegisterMessage(live.back(), UI_MSG);
        if (i % 3 == 0)
            FrameRegisterMessage(live.back(), UI_OTHER);
    }
    u32 step = 0;
    std::vector<FrameId> received;
    // Per round of the outer broadcast: who got it, who registered during it.
    std::vector<FrameId> served;
    // Like served, this holds ids for one round only, so a frame that joins in one round may be
    // served in the next.
    std::vector<FrameId> joined;
    auto join = [&](FrameId id) {
        FrameRegisterMessage(id, UI_MSG);
        joined.push_back(id);
    };
    Rec().action = [&](const char*, const FrameMsgHdr* hdr, const void*, void*) {
        if (hdr->msgId != UI_MSG && hdr->msgId != UI_OTHER)
            return;
        EXPECT_TRUE(FrameIsValid(hdr->frameId));
        if (hdr->msgId == UI_MSG) {
            EXPECT_EQ(std::count(served.begin(), served.end(), hdr->frameId), 0) << "twice";
            EXPECT_EQ(std::count(joined.begin(), joined.end(), hdr->frameId), 0) << "registered during it";
            served.push_back(hdr->frameId);
        }
        received.push_back(hdr->frameId);
        ++step;
        // Destroy a frame further on, make a child under this one, make a new top frame.
        if (step % 2 == 0 && !live.empty()) {
            // In the first round step 2 gives 14 % 16 = 14, the fifteenth frame, which is still
            // waiting for its turn when it goes.
            const FrameId victim = live[(step * 7) % live.size()];
            if (victim != hdr->frameId) {
                FrameDestroy(victim);
                live.erase(std::find(live.begin(), live.end(), victim));
            }
        }
        if (step % 3 == 0) {
            // The child is not put in live, so it is not picked as a victim itself; it goes when a
            // frame above it goes.
            join(FrameCreate(hdr->frameId, 0, step, &Proc<0>, nullptr, nullptr));
        }
        if (step % 5 == 0) {
            live.push_back(Make("y"));
            join(live.back());
            FrameRegisterMessage(live.back(), UI_OTHER);
        }
        if (step % 4 == 0)
            FrameUnregisterMessage(hdr->frameId, UI_MSG);
        // Only a UI_MSG handler starts this, so a UI_OTHER delivery does not nest further. The
        // nested handlers advance step too, so the test below may see a larger value.
        if (step % 11 == 0 && hdr->msgId == UI_MSG)
            FrameBroadcastMessage(UI_OTHER, nullptr, nullptr);
        if (step % 13 == 0)
            FrameDestroy(hdr->frameId);  // itself, with its children
    };
    for (int round = 0; round < 6; ++round) {
        served.clear();
        joined.clear();
        FrameBroadcastMessage(UI_MSG, nullptr, nullptr);
        FrameBroadcastMessage(UI_OTHER, nullptr, nullptr);
        // Ids are released only between rounds: served and joined tell frames apart by id, and an
        // id reused within a round would look like a second delivery.
        FrameIdReleasePending();
        // Dead ids must go before the next round creates frames, because a released id could by
        // then name a new one.
        live.erase(std::remove_if(live.begin(), live.end(), [](FrameId id) { return !FrameIsValid(id); }),
                   live.end());
    }
    Rec().action = nullptr;
    // Guards against the churn using up the receivers early, which would let the checks above pass
    // with hardly any deliveries.
    EXPECT_GT(received.size(), 40u);
    Take();
}

// A headless tool's frame tree: the root alone, whose frames hear
// broadcasts; its end drops them, and it starts again.
u32 s_heard;

// Answers UI_MSG with the payload plus one, so the sender can tell that both pointers arrived, and
// leaves the rest to the default procedure.
int HeadlessProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == UI_MSG) {
        ++s_heard;
        *(u32*)out = *(const u32*)msg + 1;
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// The second round repeats everything after a shutdown, so state left behind by the first would
// show up as a wrong count or answer.
TEST(FrHeadless, FramesHearBroadcastsWithoutADeviceUntilTheEnd) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        s_heard = 0;
        FrameSystemInitHeadless();
        const FrameId frame = FrameCreate(0, 0, 0, HeadlessProc, nullptr, nullptr);
        ASSERT_TRUE(FrameIsValid(frame));
        FrameRegisterMessage(frame, UI_MSG);
        const u32 sent = 41;
        u32 answer = 0;
        FrameBroadcastMessage(UI_MSG, &sent, &answer);
        EXPECT_EQ(s_heard, 1u);
        EXPECT_EQ(answer, 42u);
        FrameSystemShutdown();
        EXPECT_FALSE(FrameIsValid(frame));
        // The registration ended with the frame system: sending now is allowed but reaches nobody,
        // and the count stays at 1.
        FrameBroadcastMessage(UI_MSG, &sent, &answer);
        EXPECT_EQ(s_heard, 1u);
    }
}

}  // namespace
}  // namespace frtest
