// The queue and the dispatcher on their own, without a running context.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EvtLocal.h"

namespace {

// The payload pointers in the result still point at the queue's memory, not at copies. Use them
// before writing to the queue again and while it exists.
std::vector<EvtRecord> ReadAll(EvtQueue& queue) {
    EvtQueueReader reader;
    std::vector<EvtRecord> records;
    EvtRecord record;
    queue.Attach(&reader);
    while (queue.Read(&reader, &record))
        records.push_back(record);
    queue.Detach(&reader);
    return records;
}

// Needs a payload of at least four bytes; the size isn't checked here.
u32 Value(const EvtRecord& record) {
    u32 value;
    std::memcpy(&value, record.payload, sizeof(value));
    return value;
}

TEST(EvtQueue, RecordsAreAlignedAndQuitCloses) {
    EvtQueue queue;
    const u8 three[3] = {1, 2, 3};
    const u32 tail = 0xABCD;
    ASSERT_EQ(queue.Write(EVENT_BUTTON_DOWN, sizeof(three), three, 0, nullptr), 1);
    ASSERT_EQ(queue.Write(EVENT_QUIT, 0, nullptr, 0, nullptr), 1);
    // Writing the quit record closes the queue at once, before anyone has read it. Later writes
    // return 0 and leave no record, but what is already queued can still be read.
    EXPECT_TRUE(queue.IsClosed());
    EXPECT_EQ(queue.Write(EVENT_MOUSE_LEAVE, sizeof(tail), &tail, 0, nullptr), 0);

    EvtQueueReader reader;
    EvtRecord first;
    EvtRecord quit;
    EvtRecord none;
    queue.Attach(&reader);
    ASSERT_TRUE(queue.Read(&reader, &first));
    ASSERT_TRUE(queue.Read(&reader, &quit));
    EXPECT_FALSE(queue.Read(&reader, &none));
    queue.Detach(&reader);

    EXPECT_EQ(first.id, (u32)EVENT_BUTTON_DOWN);
    EXPECT_EQ(first.bytes, 3u);
    EXPECT_EQ(std::memcmp(first.payload, three, 3), 0);
    EXPECT_EQ(quit.id, (u32)EVENT_QUIT);
    EXPECT_EQ(quit.bytes, 0u);
    // 4-byte header + 3 bytes padded to 4: the next record starts 8 bytes on.
    EXPECT_EQ((const u8*)quit.payload - (const u8*)first.payload, 8);
    // Even an empty record has a payload address, and it is aligned like the others.
    EXPECT_EQ((std::uintptr_t)quit.payload % 4, 0u);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(EvtQueue, TwoPartPayloadAndSourceFlag) {
    EvtQueue queue;
    const EventPostHeader header = {7, 8, 5};
    const char body[5] = {'h', 'e', 'l', 'l', 'o'};
    // The two parts are stored back to back as one payload, so a reader sees a single block of
    // their combined size.
    queue.Write(EVENT_POSTED, sizeof(header), &header, sizeof(body), body);
    // Changes the default for later writes only: the record already queued keeps its flag off.
    queue.SetLiveSource();
    queue.Write(EVENT_TICK, 0, nullptr, 0, nullptr);
    queue.Write(EVENT_FRAME, 0, nullptr, 0, nullptr, 0);  // explicit flag wins

    const std::vector<EvtRecord> records = ReadAll(queue);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].bytes, sizeof(header) + sizeof(body));
    EXPECT_EQ(std::memcmp(records[0].payload, &header, sizeof(header)), 0);
    EXPECT_EQ(std::memcmp((const u8*)records[0].payload + sizeof(header), body, sizeof(body)), 0);
    EXPECT_FALSE(records[0].source);
    EXPECT_TRUE(records[1].source);
    EXPECT_FALSE(records[2].source);
}

TEST(EvtQueue, ReaderSeesOnlyWhatWasThereAtAttach) {
    EvtQueue queue;
    for (u32 i = 0; i < 3; ++i)
        queue.Write(EVENT_DPI, sizeof(i), &i, 0, nullptr);

    EvtQueueReader reader;
    EvtRecord record;
    queue.Attach(&reader);
    ASSERT_TRUE(queue.Read(&reader, &record));
    EXPECT_EQ(Value(record), 0u);
    const u32 later = 100;
    // Written while the reader is attached, so this reader must not see it; the next one does.
    queue.Write(EVENT_DPI, sizeof(later), &later, 0, nullptr);
    ASSERT_TRUE(queue.Read(&reader, &record));
    EXPECT_EQ(Value(record), 1u);
    // Put record 1 back, then stop reading: 1 and 2 return ahead of the later write.
    queue.Unread(&reader);
    queue.Detach(&reader);

    std::vector<u32> values;
    for (const EvtRecord& r : ReadAll(queue))
        values.push_back(Value(r));
    // Record 0 was consumed and doesn't come back. Record 1 was put back and 2 was never read, so
    // both stay ahead of 100.
    EXPECT_EQ(values, (std::vector<u32>{1, 2, 100}));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(EvtQueue, ManyBlocksKeepOrderAndReuseFreeBlocks) {
    EvtQueue queue;
    u8 payload[600] = {};
    // Rounds two and three write into a queue whose blocks have been read and released, so a
    // mistake in reusing them would show up as a wrong count or order.
    for (int round = 0; round < 3; ++round) {
        for (u32 i = 0; i < 200; ++i) {  // ~120 KB: many 8 KB blocks
            std::memcpy(payload, &i, sizeof(i));
            ASSERT_EQ(queue.Write(EVENT_PAD_DISCONNECTED, sizeof(payload), payload, 0, nullptr), 1);
        }
        const std::vector<EvtRecord> records = ReadAll(queue);
        ASSERT_EQ(records.size(), 200u);
        for (u32 i = 0; i < 200; ++i)
            ASSERT_EQ(Value(records[i]), i);
    }
    // A record larger than a block gets a block of its own size.
    std::vector<u8> big(20000, 0x5A);
    // 20000 bytes exceed a block but still fit the 0xFFFF size limit tested below.
    ASSERT_EQ(queue.Write(EVENT_PAD_DISCONNECTED, (u32)big.size(), big.data(), 0, nullptr), 1);
    const std::vector<EvtRecord> records = ReadAll(queue);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].bytes, big.size());
    EXPECT_EQ(std::memcmp(records[0].payload, big.data(), big.size()), 0);
}

TEST(EvtQueue, OversizedRecordIsFatal) {
    EvtQueue queue;
    // One byte more than 0xFFFF, the smallest payload that has to fail.
    std::vector<u8> big(0x10000);
    EXPECT_DEATH(queue.Write(EVENT_PAD_DISCONNECTED, (u32)big.size(), big.data(), 0, nullptr), "0xFFFF");
    // The source flag shares the header field with the id, so an id must stay below it or the two
    // would mix.
    EXPECT_DEATH(queue.Write(SOURCE_FLAG, 0, nullptr, 0, nullptr), "hdr.id < SOURCE_FLAG");
}

// ---------------------------------------------------------------------------
// Dispatch
// ---------------------------------------------------------------------------

EvtDispatcher* s_dispatcher;
// Handlers are plain functions with no argument of the test's own, so the log, the stop condition
// and the dispatcher are shared through globals that SetUp resets.
std::string s_calls;
// Character code of the handler that should stop the dispatch; 0 matches none.
u32 s_stopAt;

// Logs the name before stopping, so the handler that stops still appears in the log.
void Record(char name, const EventInfo* info) {
    s_calls += name;
    if (s_stopAt == (u32)name)
        *info->stop = 1;
}

void HandlerA(const EventInfo* info, const void*) {
    Record('A', info);
}
void HandlerB(const EventInfo* info, const void*) {
    Record('B', info);
}
void HandlerC(const EventInfo* info, const void*) {
    Record('C', info);
}
void HandlerD(const EventInfo* info, const void*) {
    Record('D', info);
}
// Removes the handler after it.
void RemovesC(const EventInfo* info, const void*) {
    Record('r', info);
    s_dispatcher->Unregister(info->id, HandlerC);
}
// Adds D at the lowest priority, so this dispatch reaches it.
void AddsD(const EventInfo* info, const void*) {
    Record('+', info);
    // Nothing checks for an earlier registration, so each dispatch that gets here adds one more D.
    s_dispatcher->Register(info->id, HandlerD, -100);
}
// Dispatches its own id again once: the inner dispatch ends where this one stands.
void Nests(const EventInfo* info, const void*) {
    static bool s_nested;
    Record('n', info);
    // Without this guard the inner dispatch would reach this handler again and recurse without
    // end.
    if (!s_nested) {
        s_nested = true;
        s_calls += '(';
        s_dispatcher->Dispatch(0, info->id, 0, nullptr, nullptr);
        s_calls += ')';
        s_nested = false;
    }
}
void RemovesSelf(const EventInfo* info, const void*) {
    Record('s', info);
    // Removes the entry that is being called at this moment; the dispatcher still has to find the
    // handler after it.
    s_dispatcher->Unregister(info->id, RemovesSelf);
}

class EvtDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        s_dispatcher = &m_dispatcher;
        s_calls.clear();
        s_stopAt = 0;
    }
    // Clears the log first, so the returned string covers this dispatch alone.
    std::string Run(u32 id = EVENT_CHAR) {
        s_calls.clear();
        m_dispatcher.Dispatch(0, id, 0, nullptr, nullptr);
        return s_calls;
    }
    EvtDispatcher m_dispatcher;
};

TEST_F(EvtDispatch, PriorityThenRegistrationOrder) {
    m_dispatcher.Register(EVENT_CHAR, HandlerA, 0);
    m_dispatcher.Register(EVENT_CHAR, HandlerB, 5);
    m_dispatcher.Register(EVENT_CHAR, HandlerC, 0);
    m_dispatcher.Register(EVENT_CHAR, HandlerD, -1);
    // B has the highest priority, 5. A and C share 0 and keep their order of registration, and D
    // at -1 comes last.
    EXPECT_EQ(Run(), "BACD");
    EXPECT_EQ(Run(EVENT_START), "");
    m_dispatcher.Unregister(EVENT_CHAR, HandlerA);
    m_dispatcher.Unregister(EVENT_CHAR, HandlerA);  // absent: nothing
    EXPECT_EQ(Run(), "BCD");
    // C stops the dispatch, so D is not called.
    s_stopAt = 'C';
    EXPECT_EQ(Run(), "BC");
}

TEST_F(EvtDispatch, HandlersChangeTheListWhileCalled) {
    m_dispatcher.Register(EVENT_CHAR, RemovesC, 10);
    m_dispatcher.Register(EVENT_CHAR, HandlerC, 5);
    m_dispatcher.Register(EVENT_CHAR, AddsD, 4);
    m_dispatcher.Register(EVENT_CHAR, RemovesSelf, 3);
    m_dispatcher.Register(EVENT_CHAR, HandlerB, 1);
    // C is removed before its turn and never runs. D joins at -100 and still runs in the same
    // pass, after B, and removing s doesn't cost B its call.
    EXPECT_EQ(Run(), "r+sBD");
    // C and the self-remover are gone; D was added once more.
    EXPECT_EQ(Run(), "r+BDD");
}

TEST_F(EvtDispatch, NestedDispatchStopsAtTheOuterHandler) {
    m_dispatcher.Register(EVENT_CHAR, HandlerA, 10);
    m_dispatcher.Register(EVENT_CHAR, Nests, 5);
    m_dispatcher.Register(EVENT_CHAR, HandlerB, 0);
    // The outer pass calls A and n. The inner one starts from the top, calls A and n again and
    // ends there without reaching B, so B runs just once, from the outer pass.
    EXPECT_EQ(Run(), "An(An)B");
}

TEST_F(EvtDispatch, CarriesInfoAndData) {
    struct Seen {
        static void Handler(const EventInfo* info, const void* data) {
            s_calls = std::to_string(info->mode) + "," + std::to_string(info->id) + "," +
                      std::to_string(info->bytes) + "," + (const char*)data;
            *(u64*)info->outData = 42;
        }
    };
    m_dispatcher.Register(EVENT_FRAME, Seen::Handler, 0);
    u64 out = 0;
    // The 3 bytes are "xy" and its terminator, so the handler can read the data as a string. It
    // also writes eight bytes through outData, which is why a u64 is passed here and not null as
    // in the other tests.
    m_dispatcher.Dispatch(EVENT_MODE_SOURCE, EVENT_FRAME, 3, "xy", &out);
    EXPECT_EQ(s_calls, "2,2,3,xy");
    EXPECT_EQ(out, 42u);
}

}  // namespace
