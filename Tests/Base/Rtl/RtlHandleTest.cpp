#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Base/Rtl/Rtl.h"
#include "RtlTestFatal.h"

namespace {

constexpr u32 KEY_TEST = HANDLE_KEY('t', 'e', 's', 't');
std::vector<std::string>* s_events;

struct TestObject : CHandleObject {
    explicit TestObject(const char* n) : name(n) {}
    ~TestObject() override {
        if (s_events)
            s_events->push_back(std::string("delete ") + name);
    }
    const char* name;
};

void OnClose(HHandle handle) {
    if (s_events)
        s_events->push_back("close");
}

HHandle s_dupOld, s_dupNew;
void OnDuplicate(HHandle oldHandle, HHandle newHandle) {
    s_dupOld = oldHandle;
    s_dupNew = newHandle;
}

u32 AllocCount() {
    u32 allocCount, chunkCount;
    HandleGetCounts(&allocCount, &chunkCount);
    return allocCount;
}

u32 ChunkCount() {
    u32 allocCount, chunkCount;
    HandleGetCounts(&allocCount, &chunkCount);
    return chunkCount;
}

}  // namespace

TEST(RtlHandle, KeyIsReadingOrder) {
    EXPECT_EQ(HANDLE_KEY('f', 'i', 'l', 'e'), 0x66696C65u);
}

TEST(RtlHandle, ChunksOf256AreFreedWithTheLastHandle) {
    ASSERT_EQ(AllocCount(), 0u) << "another test left handles open";
    std::vector<HHandle> handles;
    TestObject* object = new TestObject("shared");
    for (int i = 0; i < 256; ++i)
        handles.push_back(HandleCreate(object, "HTest", KEY_TEST, nullptr, nullptr));
    EXPECT_EQ(ChunkCount(), 1u);
    EXPECT_EQ(object->m_refCount, 256u);
    handles.push_back(HandleCreate(object, "HTest", KEY_TEST, nullptr, nullptr));
    EXPECT_EQ(ChunkCount(), 2u);
    EXPECT_EQ(AllocCount(), 257u);
    for (HHandle handle : handles)
        HandleClose(handle);
    EXPECT_EQ(AllocCount(), 0u);
    EXPECT_EQ(ChunkCount(), 0u);

    TestObject* again = new TestObject("again");
    HHandle handle = HandleCreate(again, "HTest", KEY_TEST, nullptr, nullptr);
    EXPECT_EQ(ChunkCount(), 1u);
    HandleClose(handle);
    EXPECT_EQ(ChunkCount(), 0u);
}

TEST(RtlHandle, LastCloseDeletesTheObjectBeforeItsCloseProc) {
    std::vector<std::string> events;
    s_events = &events;
    TestObject* object = new TestObject("a");
    HHandle first = HandleCreate(object, "HTest", KEY_TEST, OnClose, OnDuplicate);
    HHandle second = HandleDuplicate(first);
    EXPECT_EQ(s_dupOld, first);
    EXPECT_EQ(s_dupNew, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(object->m_refCount, 2u);
    EXPECT_EQ(second->typeName, std::string("HTest"));
    HandleClose(first);
    EXPECT_EQ(events, std::vector<std::string>{"close"});
    EXPECT_EQ(HandleGetObject(second, KEY_TEST), object);
    HandleClose(second);
    EXPECT_EQ(events, (std::vector<std::string>{"close", "delete a", "close"}));
    s_events = nullptr;
    HandleCloseSafe(nullptr);
}

TEST(RtlHandle, GetObjectChecksTheKey) {
    TestObject* object = new TestObject("k");
    HHandle keyed = HandleCreate(object, "HTest", KEY_TEST, nullptr, nullptr);
    HHandle open = HandleCreate(object, "HAny", 0, nullptr, nullptr);
    EXPECT_EQ(HandleGetObject(nullptr, KEY_TEST), nullptr);
    EXPECT_EQ(HandleGetObject(keyed, KEY_TEST), object);
    EXPECT_EQ(HandleGetObject(open, 0x12345678), object);  // a stored key 0 takes any key
    EXPECT_FATAL_PREFIX(HandleGetObject(keyed, 0x66696C65),
                        "accessKey (0x66696c65) != rec->accessKey (0x74657374),  recObject (0x");
    HandleClose(keyed);
    HandleClose(open);
}

TEST(RtlHandle, ClosedRecordIsNotReusedAtOnce) {
    TestObject* keep = new TestObject("keep");
    HHandle anchor = HandleCreate(keep, "HTest", KEY_TEST, nullptr, nullptr);
    std::set<HHandle> closed;
    for (int i = 0; i < 50; ++i) {
        TestObject* object = new TestObject("x");
        HHandle handle = HandleCreate(object, "HTest", KEY_TEST, nullptr, nullptr);
        EXPECT_FALSE(closed.count(handle)) << i;
        HandleClose(handle);
        closed.insert(handle);
    }
    HandleClose(anchor);
}

TEST(RtlHandleDeathTest, Misuse) {
    TestObject* object = new TestObject("m");
    HHandle handle = HandleCreate(object, "HTest", KEY_TEST, nullptr, nullptr);
    HHandle other = HandleDuplicate(handle);
    HandleClose(other);
    EXPECT_FATAL(HandleClose(nullptr), "handle");
    EXPECT_FATAL(HandleDuplicate(nullptr), "handle");
    EXPECT_FATAL(HandleClose(other), "rec->object");
    EXPECT_FATAL(HandleGetObject(other, KEY_TEST), "rec->object");
    EXPECT_FATAL(HandleCreate(nullptr, "HTest", KEY_TEST, nullptr, nullptr), "object");
    EXPECT_FATAL(delete object, "!m_refCount");
    object->m_refCount = 0;
    EXPECT_FATAL(HandleClose(handle), "prevCount");
    object->m_refCount = 1;
    HandleClose(handle);
}

TEST(RtlHandle, ThreadsCreateAndCloseConcurrently) {
    u32 before = AllocCount();
    std::vector<std::thread> threads;
    TestObject* shared = new TestObject("shared");
    HHandle anchor = HandleCreate(shared, "HTest", KEY_TEST, nullptr, nullptr);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([shared] {
            std::vector<HHandle> mine;
            for (int round = 0; round < 20; ++round) {
                for (int i = 0; i < 100; ++i)
                    mine.push_back(HandleCreate(shared, "HTest", KEY_TEST, nullptr, nullptr));
                for (HHandle handle : mine) {
                    EXPECT_EQ(HandleGetObject(handle, KEY_TEST), shared);
                    HandleClose(handle);
                }
                mine.clear();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared->m_refCount, 1u);
    HandleClose(anchor);
    EXPECT_EQ(AllocCount(), before);
}
