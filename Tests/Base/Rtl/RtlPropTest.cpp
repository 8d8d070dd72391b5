/*
 * Checks property contexts, tables of slots that registered procedures fill on creation and clear
 * up on destruction. The fixture registers procedures for three spare slots; they log to s_calls
 * and hand out addresses in s_objects, so tests can compare order and identity. A null current
 * context means the default one, while PROP_CONTEXT_NONE means having none. Registrations outlive
 * a single test, so TearDown takes them back. Misuse that ends the process runs in a gtest child,
 * and the parent then reads the log it wrote.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Base/Os/Os.h"
#include "Base/Rtl/RtlProp.h"

namespace {

// Slots without an owner, so the registered procedures of real modules stay untouched.
constexpr unsigned SLOT_A = 13;
// The three slot numbers ascend, and the expected create order 13, 20, 23 and the reversed destroy
// order depend on that.
constexpr unsigned SLOT_B = 20;
constexpr unsigned SLOT_C = 23;

std::vector<std::string> s_calls;
// The addresses alone matter: &s_objects[SLOT] identifies the object of a slot.
int s_objects[PROP_SLOTS];
// What Create<SLOT_C> read from slot B. SetUp stores a non-null marker, so a null found later
// shows that the procedure ran.
void* s_seenBelow;

// A create procedure gets no slot number, so the number is a template parameter and a slot has its
// own function. Slot B returns null to play a module that creates nothing.
template <unsigned SLOT>
void* Create() {
    s_calls.push_back("create " + std::to_string(SLOT));
    if (SLOT == SLOT_C)
        s_seenBelow = PropGet(SLOT_B);  // earlier slots are already filled
    return SLOT == SLOT_B ? nullptr : &s_objects[SLOT];
}

// Fails the test when the object is not this slot's own, so a test that stores some other pointer
// must empty the slot before its context is destroyed.
template <unsigned SLOT>
void Destroy(void* object) {
    EXPECT_EQ(&s_objects[SLOT], object);
    s_calls.push_back("destroy " + std::to_string(SLOT));
}

class RtlProp : public ::testing::Test {
protected:
    void SetUp() override {
        s_calls.clear();
        s_seenBelow = (void*)1;
        EXPECT_EQ(SLOT_A, PropRegisterCreateProc(SLOT_A, Create<SLOT_A>));
        PropRegisterCreateProc(SLOT_B, Create<SLOT_B>);  // creates nothing: 0 in the slot
        PropRegisterCreateProc(SLOT_C, Create<SLOT_C>);
        EXPECT_EQ(SLOT_A, PropRegisterDestroyProc(SLOT_A, Destroy<SLOT_A>));
        PropRegisterDestroyProc(SLOT_B, Destroy<SLOT_B>);
        PropRegisterDestroyProc(SLOT_C, Destroy<SLOT_C>);
    }
    // Without this, contexts created by later tests would still call the procedures above. The
    // thread also goes back to the default context, even if a test left its own one current.
    void TearDown() override {
        for (unsigned slot : {SLOT_A, SLOT_B, SLOT_C}) {
            PropRegisterCreateProc(slot, nullptr);
            PropRegisterDestroyProc(slot, nullptr);
        }
        PropContextSet(nullptr);
    }
};

// A folder for one death test's files. The child process re-runs the test
// from its start under a fresh temporary home, so the name must not depend
// on its environment: the root is the parent's data folder, passed on in an
// environment variable that the child inherits.
std::string NewDumpDir(const char* suffix = "") {
    // The parent sets the variable; the child finds it present and keeps the parent's root instead
    // of its own temporary home.
    if (!std::getenv("OV_TEST_DUMP_ROOT")) {
        const char* data = std::getenv("XDG_DATA_HOME");
        setenv("OV_TEST_DUMP_ROOT", data ? data : "/tmp", 0);
    }
    // The suffix follows without a separator: "destroy default" gives the folder
    // RtlProp.FatalMisusedestroy default. Cases of one test therefore need different suffixes to
    // keep their logs apart.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(std::getenv("OV_TEST_DUMP_ROOT")) + "/" + test->test_suite_name() + "." + test->name() + suffix;
}

// Turns each char into one unit without decoding, so the path must be ASCII.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A log that does not exist gives an empty string, so the caller's search for its message fails.
// Binary mode keeps the \r\n that the expected messages end with.
std::string CrashLog(const std::string& dir) {
    std::ifstream file(dir + "/Quillfen.log", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(RtlProp, CreateAndDestroyOrder) {
    PropContext* context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    EXPECT_EQ(nullptr, PropContextGet());  // the caller's context is restored
    // Null has replaced the marker from SetUp: Create<SLOT_C> ran and read slot B as empty.
    EXPECT_EQ(nullptr, s_seenBelow);
    // Procedures of the real modules run as well but do not log here, so just the test slots
    // appear.
    EXPECT_EQ((std::vector<std::string>{"create 13", "create 20", "create 23"}), s_calls);
    EXPECT_EQ(&s_objects[SLOT_A], context->slot[SLOT_A]);
    EXPECT_EQ(nullptr, context->slot[SLOT_B]);
    EXPECT_NE(nullptr, context->slot[PROP_SLOT_RANDOM]);  // the real modules' slots fill too

    // Cleared so that the log below holds the destroy calls alone.
    s_calls.clear();
    PropContextDestroy(context);
    // Reverse order; the empty slot is skipped although it has a procedure.
    EXPECT_EQ((std::vector<std::string>{"destroy 23", "destroy 13"}), s_calls);
}

TEST_F(RtlProp, FlagBits) {
    PropContext* bare = PropContextCreate(PROP_FLAG_NO_CREATE);
    EXPECT_TRUE(s_calls.empty());
    for (void* object : bare->slot)
        EXPECT_EQ(nullptr, object);
    EXPECT_TRUE(PropIsInteractive());  // no context: the default one counts as interactive
    PropContextSet(bare);
    EXPECT_FALSE(PropIsDefault());
    EXPECT_FALSE(PropIsInteractive());
    EXPECT_EQ(bare, GetContextSafe());
    PropSet(SLOT_A, &s_objects[0]);
    EXPECT_EQ(&s_objects[0], PropGet(SLOT_A));
    // Emptied before bare is destroyed: Destroy<SLOT_A> expects &s_objects[13] and would reject
    // &s_objects[0].
    PropSet(SLOT_A, nullptr);
    PropContextSet(nullptr);
    EXPECT_TRUE(PropIsDefault());

    // The two flags are independent: a context can be interactive with no slot filled.
    PropContext* interactive = PropContextCreate(PROP_FLAG_INTERACTIVE | PROP_FLAG_NO_CREATE);
    PropContextSet(interactive);
    EXPECT_TRUE(PropIsInteractive());
    PropContextSet(nullptr);
    PropContextDestroy(interactive);
    PropContextDestroy(bare);
}

TEST_F(RtlProp, DestroyingTheCurrentContextLeavesNone) {
    PropContext* context = PropContextCreate(0);
    PropContextSet(context);
    // The thread's current pointer has to be dropped along with the context, or it would dangle.
    PropContextDestroy(context);
    EXPECT_EQ(nullptr, PropContextGet());
}

TEST_F(RtlProp, ContextsArePerThread) {
    PropContext* context = PropContextCreate(PROP_FLAG_NO_CREATE);
    PropContextSet(context);
    // Starts non-null, so the null stored by the thread is a real result. join() finishes before
    // seen is read, which keeps the two threads from touching it at once.
    PropContext* seen = context;
    std::thread([&seen] { seen = PropContextGet(); }).join();
    EXPECT_EQ(nullptr, seen);
    PropContextSet(nullptr);
    PropContextDestroy(context);
}

TEST_F(RtlProp, NoContextValue) {
    // Unlike nullptr, which falls back to the default context, this value yields null even for the
    // random slot and does not count as interactive.
    PropContextSet(PROP_CONTEXT_NONE);
    EXPECT_EQ(nullptr, PropGet(PROP_SLOT_RANDOM));
    EXPECT_FALSE(PropIsInteractive());
    PropContextSet(nullptr);
}

TEST_F(RtlProp, FatalMisuse) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*misuse)();
        const char* text;
    };
    const Case cases[] = {
        {"destroy default", [] { PropContextDestroy(GetContextSafe()); }, "Assertion: context != GetContextSafe()\r\n"},
        {"shutdown with own context",
         [] {
             // PropShutdown insists on the default context being current, so an own context is
             // enough to make it fail.
             PropContextSet(PropContextCreate(PROP_FLAG_NO_CREATE));
             PropShutdown();
         },
         "Assertion: context == &s_defaultContext\r\n"},
        {"set without context",
         [] {
             // Storing null is refused too: there is no table to write to.
             PropContextSet(PROP_CONTEXT_NONE);
             PropSet(SLOT_A, nullptr);
         },
         "Assertion: context != PROP_CONTEXT_NONE\r\n"},
    };
    for (const Case& c : cases) {
        const std::string dir = NewDumpDir(c.name);
        // The dump folder is set inside the child's statement, so the parent's setting stays as it
        // was. The empty pattern accepts whatever is on stderr, since the message is looked for in
        // the log.
        EXPECT_EXIT(
            {
                ErrSetDumpDir(Wide(dir).c_str());
                c.misuse();
            },
            ::testing::ExitedWithCode(1), "")
            << c.name;
        EXPECT_NE(std::string::npos, CrashLog(dir).find(c.text)) << c.name;
    }
}

TEST_F(RtlProp, ShutdownRunsEachDestroyProcedureOnce) {
    // A child process keeps the shut-down default context away from later tests and reports
    // through its exit code, 0 for success and 3 otherwise. The second PropShutdown must add no
    // calls, so the log stays at two entries.
    EXPECT_EXIT(
        {
            PropSet(SLOT_A, &s_objects[SLOT_A]);
            PropSet(SLOT_C, &s_objects[SLOT_C]);
            void* random = PropGet(PROP_SLOT_RANDOM);
            PropShutdown();
            PropShutdown();
            const bool once = s_calls.size() == 2 && s_calls[0] == "destroy 23" && s_calls[1] == "destroy 13";
            // The default context's static random context stays in place.
            std::_Exit(once && PropGet(PROP_SLOT_RANDOM) == random && random ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(RtlProgram, Identity) {
    // Wide and narrow code must spell the same text; a change to one has to reach the other.
    EXPECT_EQ(std::u16string(u"ov1"), ProgramGetCode());
    EXPECT_STREQ("ov1", ProgramGetCodeA());
    EXPECT_EQ(1u, ProgramGetId());
    EXPECT_EQ(std::u16string(u"Ov"), ProgramGetShortName());
    EXPECT_EQ(std::u16string(u"Orvane"), ProgramGetTitle());
    EXPECT_EQ(38136u, ProgramGetBuild());
}

}  // namespace
