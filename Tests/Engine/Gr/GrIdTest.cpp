// DDI ids: reuse, realised ids per device and the records their destruction,
// change and preload queue.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Gr/Private/GrInt.h"
#include "Fakes/FakeGrDdi.h"

namespace {

// Takes its id in the constructor and has no destructor of its own:
// ObjectsRegisterAndReleaseTheirIdsOnDestruction shows that destroying the object is enough to
// give the id back.
class TestIdObject : public CIGrIdObject {
public:
    explicit TestIdObject(u32 type) { IGrIdRegister(this, type); }
};

TEST(GrIdMgr, ReusesTheLastReleasedIdFirstAndNeverIssuesZero) {
    IdMgr table;
    // One object is added again and again, because this test looks at the numbers handed out and
    // not at who holds them.
    CIGrIdObject dummy;
    std::vector<u32> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(table.Add(&dummy));
    EXPECT_EQ(ids, (std::vector<u32>{1, 2, 3}));
    table.Remove(2);
    EXPECT_EQ(table.Add(&dummy), 2u) << "the fourth takes the second's id";
    // Released as 1 then 3, the ids come back as 3 then 1, last in first out. With none left free,
    // the next Add has to count on to 4.
    table.Remove(1);
    table.Remove(3);
    EXPECT_FALSE(table.Exists(3));
    EXPECT_EQ(table.Add(&dummy), 3u);
    EXPECT_EQ(table.Add(&dummy), 1u);
    EXPECT_EQ(table.Add(&dummy), 4u);
    EXPECT_EQ(table.Get(0), nullptr) << "id 0 answers null without stopping";
    EXPECT_FALSE(table.Exists(0));
    // Exists takes a number beyond the table and answers false, while Get stops on one, as the
    // death test below shows.
    EXPECT_FALSE(table.Exists(99));
    EXPECT_EQ(table.Get(4), &dummy);
}

TEST(GrIdMgr, LookUpsWhileAnotherThreadAddsSeeEveryPublishedId) {
    // Look-ups take no lock: ids added on another thread, across several of
    // the table's pages, must be found as soon as their number is handed over.
    IdMgr table;
    constexpr u32 COUNT = 20000;
    // Sized once before the thread starts, so the addresses stored in the table stay valid and id
    // n can be matched to objects[n - 1].
    std::vector<CIGrIdObject> objects(COUNT);
    std::atomic<u32> published{0};
    std::thread writer([&] {
        for (u32 i = 0; i < COUNT; ++i) {
            ASSERT_EQ(table.Add(&objects[i]), i + 1);
            // The release store comes after Add and pairs with the acquire load in the loop below:
            // a reader that sees i + 1 also sees what Add wrote for that id.
            published.store(i + 1, std::memory_order_release);
        }
    });
    u32 checked = 0;
    while (checked < COUNT) {
        // The writer may have moved on by none or by many ids since the last round. Each id is
        // checked once, from checked + 1 up to last.
        const u32 last = published.load(std::memory_order_acquire);
        for (u32 id = checked + 1; id <= last; ++id)
            ASSERT_EQ(table.Get(id), &objects[id - 1]) << id;
        checked = last;
    }
    // Remove and the last Add run after the join, so the table is changed by one thread at a time.
    writer.join();
    table.Remove(COUNT);
    EXPECT_FALSE(table.Exists(COUNT));
    EXPECT_EQ(table.Add(&objects[0]), COUNT);
}

TEST(GrIdMgr, EmptyTableAnswersIdZero) {
    IdMgr table;
    // Nothing was ever added, so id 0 must be answered without relying on a first entry.
    EXPECT_EQ(table.Get(0), nullptr);
}

TEST(GrId, ObjectsRegisterAndReleaseTheirIdsOnDestruction) {
    auto a = std::make_unique<TestIdObject>(DDI_ID_VIEW_STATE);
    auto b = std::make_unique<TestIdObject>(DDI_ID_VIEW_STATE);
    auto c = std::make_unique<TestIdObject>(DDI_ID_VIEW_STATE);
    EXPECT_EQ(a->GetType(), (u32)DDI_ID_VIEW_STATE);
    // The table is found by type and does not belong to this test, so a fixed number cannot be
    // expected, only one that is not zero.
    EXPECT_NE(a->GetId(), 0u);
    // Kept before the reset, since b is gone when its id is looked up and then handed to d.
    const u32 second = b->GetId();
    b.reset();
    EXPECT_FALSE(IGrIdExists(DDI_ID_VIEW_STATE, second));
    auto d = std::make_unique<TestIdObject>(DDI_ID_VIEW_STATE);
    EXPECT_EQ(d->GetId(), second);
    EXPECT_EQ(IGrIdDeref(DDI_ID_VIEW_STATE, second), d.get());
}

// Two devices, so that a test can tell a record sent to one from a record sent to both. Tests mark
// ids as realised for a device, cause a record, and compare Flush with the expected lines.
class GrIdDevices : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDdiReset();
        for (auto& device : devices)
            device = std::make_unique<CIGrDevice>(DDI_INTERFACE_NULL);
    }
    void TearDown() override {
        for (auto& device : devices)
            device.reset();
        // Reset once more after the devices are gone, so that neither log lines nor a hook reach
        // the next test.
        FakeGrDdiReset();
    }
    // What each device's flush sends, one line per record, per device.
    std::string Flush() {
        std::string out;
        for (auto& device : devices) {
            IGrDeviceFlushQueues(device.get());
            // The log is taken after each single flush. Taken after both, it would no longer be
            // split by position in the array.
            const std::string log = FakeGrDdiTakeLog();
            // Drop the "#n devN " prefix: the device is named by its position here.
            for (size_t at = 0; at < log.size();) {
                const size_t end = log.find('\n', at);
                // Skips two spaces: in "#5 dev2 PRESENT skip=0" they are at 2 and 7, so the text
                // starts at 8. The length end + 1 - text keeps the line break.
                const size_t text = log.find(' ', log.find(' ', at) + 1) + 1;
                out += std::to_string(&device - devices) + ": " + log.substr(text, end + 1 - text);
                at = end + 1;
            }
        }
        return out;
    }
    u32 Id(int i) const { return devices[i]->GetId(); }

    std::unique_ptr<CIGrDevice> devices[2];
};

TEST_F(GrIdDevices, DestructionGoesToEveryDeviceThatRealisedTheIdOnce) {
    auto texture = std::make_unique<TestIdObject>(DDI_ID_TEXTURE);
    auto never = std::make_unique<TestIdObject>(DDI_ID_TEXTURE);
    auto other = std::make_unique<TestIdObject>(DDI_ID_TEXTURE);
    const u32 id = texture->GetId();
    DdiIdMarkRealised(Id(0), DDI_ID_TEXTURE, id);
    DdiIdMarkRealised(Id(1), DDI_ID_TEXTURE, id);
    // The third texture is realised on the second device alone, so its record may appear under
    // "1:" only.
    DdiIdMarkRealised(Id(1), DDI_ID_TEXTURE, other->GetId());

    never.reset();
    EXPECT_EQ(Flush(), "") << "never realised: nothing queued";
    texture.reset();
    const std::string destroy = "DESTROY_ID 10 " + std::to_string(id) + "\n";
    EXPECT_EQ(Flush(), "0: " + destroy + "1: " + destroy);
    // A forward of a live object drops the copies once; the device's bit is gone.
    GrIdForwardDestroy(DDI_ID_TEXTURE, other->GetId());
    // The first forward cleared the bit, so this one finds no device to tell, and neither does the
    // destruction of the object afterwards.
    GrIdForwardDestroy(DDI_ID_TEXTURE, other->GetId());
    EXPECT_EQ(Flush(), "1: DESTROY_ID 10 " + std::to_string(other->GetId()) + "\n");
    other.reset();
    EXPECT_EQ(Flush(), "");
}

TEST_F(GrIdDevices, BackEndMarksIdsRealisedThroughTheCreationCallbacks) {
    // As a real back end does: it keeps the table of the creation record and
    // reports each object it makes for an id while it draws.
    auto texture = std::make_unique<TestIdObject>(DDI_ID_TEXTURE);
    const u32 textureId = texture->GetId();
    IGrDeviceQueueRecord(devices[1].get(), 2, DDI_CMD_CREATE_DEVICE, DdiCmdCreateDevice{{}, 0, IGrDdiCallbacks()});
    // This flush has to come before the hook is used, because the fake has the callback table only
    // once the creation record was delivered.
    EXPECT_EQ(Flush(), "1: CREATE_DEVICE 0\n");
    // Runs in the middle of a flush, so the id is marked realised while records are being
    // delivered. Only the second device has a record queued, hence only that one gets the mark.
    FakeGrDdiSetHook([&](u32 device, const DdiCommand*) {
        FakeGrDdiCallbacks()->IdMarkRealised(device, DDI_ID_TEXTURE, textureId);
    });
    IGrDeviceQueueRecord(devices[1].get(), 2, DDI_CMD_PRESENT, DdiCmdPresent{{}, 0});
    EXPECT_EQ(Flush(), "1: PRESENT skip=0\n");
    // Unhooked before the destruction, since the hook would mark the id realised again while
    // DESTROY_ID is delivered.
    FakeGrDdiSetHook(nullptr);
    texture.reset();
    EXPECT_EQ(Flush(), "1: DESTROY_ID 10 " + std::to_string(textureId) + "\n");
}

TEST_F(GrIdDevices, ForgottenDeviceGetsNoMoreRecords) {
    auto texture = std::make_unique<TestIdObject>(DDI_ID_TEXTURE);
    DdiIdMarkRealised(Id(0), DDI_ID_TEXTURE, texture->GetId());
    DdiIdMarkRealised(Id(1), DDI_ID_TEXTURE, texture->GetId());
    // The device itself lives on and is still flushed; only its marks are dropped, so its part of
    // the log must stay empty.
    GrIdForgetDevice(Id(0));
    const u32 rect[4] = {1, 2, 3, 4};
    GrIdTextureChanged(texture->GetId(), rect);
    const std::string id = std::to_string(texture->GetId());
    texture.reset();
    // The destruction is sent ahead of the change although it was asked for later: the order of
    // calls is not the order of sending.
    EXPECT_EQ(Flush(), "1: DESTROY_ID 10 " + id + "\n1: UPDATE_TEXTURE " + id + " 1 2 3 4\n");
}

TEST_F(GrIdDevices, TextureChangesGoToRealisingDevicesInQueueOneAndKeepTheBit) {
    auto texture = std::make_unique<TestIdObject>(DDI_ID_TEXTURE);
    const std::string id = std::to_string(texture->GetId());
    const u32 rect[4] = {0, 8, 16, 24};
    GrIdTextureChanged(texture->GetId(), rect);
    EXPECT_EQ(Flush(), "");
    DdiIdMarkRealised(Id(1), DDI_ID_TEXTURE, texture->GetId());
    GrIdTextureChanged(texture->GetId(), rect);
    // The same rectangle twice gives two records, so equal changes are not merged.
    GrIdTextureChanged(texture->GetId(), rect);
    const std::string update = "1: UPDATE_TEXTURE " + id + " 0 8 16 24\n";
    EXPECT_EQ(Flush(), update + update);
    texture.reset();
    EXPECT_EQ(Flush(), "1: DESTROY_ID 10 " + id + "\n");
}

TEST_F(GrIdDevices, PreloadMarksTheSelectedIdsUntilTheNextFlush) {
    struct Case {
        const char* name;
        std::vector<u32> ids;
        // Bit i of the mask selects ids[i], so 0b101 on {3, 4, 5} takes 3 and 5.
        u32 mask;
        const char* sent;
    };
    std::vector<u32> forty;
    for (u32 i = 0; i < 40; ++i)
        forty.push_back(i + 1);
    // The record holds a word count and a bit set in which id n is bit n % 32 of word n / 32. Ids
    // 3 and 5 give 0x28 in one word. Ids 1 to 40 fill bits 1 to 31 of the first word, 0xfffffffe,
    // and nine bits of the second, 0x1ff. Id 33 alone still needs two words, the first being 0.
    const Case cases[] = {
        {"count over 31 ignores the mask", forty, 0, "0: PRELOAD_TEXTURES 2 0xfffffffe 0x1ff\n"},
        {"mask picks the first and third", {3, 4, 5}, 0b101, "0: PRELOAD_TEXTURES 1 0x28\n"},
        {"no id skipped", {DDI_INVALID_ID, 33}, 0b11, "0: PRELOAD_TEXTURES 2 0x0 0x2\n"},
        {"nothing selected", {3, 4}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrIdMarkPreload(Id(0), (u32)c.ids.size(), c.ids.data(), c.mask, 0);
        EXPECT_EQ(Flush(), c.sent);
        // Without new marks a second flush sends nothing, which also keeps one case from leaking
        // into the next.
        EXPECT_EQ(Flush(), "") << "cleared after the flush";
    }
}

TEST(GrIdDeathTest, MisuseStopsWithItsText) {
    TestIdObject shader(DDI_ID_SHADER);
    const u32 id = shader.GetId();
    // Dereferencing through the type stops on id 0, unlike IdMgr::Get, which answers null for it.
    EXPECT_DEATH(IGrIdDeref(DDI_ID_TEXTURE_SET, 0), "ptr");
    EXPECT_DEATH(IGrIdTable(DDI_ID_SHADER).Get(id + 1000), "index < m_refArray.Count\\(\\)");
    // The object got its id in its constructor, and a second registration would leave the first id
    // without an owner.
    EXPECT_DEATH(IGrIdRegister(&shader, DDI_ID_SHADER), "m_id == DDI_INVALID_ID");
    EXPECT_DEATH(GrIdMarkPreload(1, 0, nullptr, 0, -1), "depth >= 0");
    // The braces end the object's life inside the statement, so its destructor runs with a
    // reference still counted and must stop.
    EXPECT_DEATH(
        {
            TestIdObject held(DDI_ID_SHADER);
            held.m_refCount = 1;
        },
        "!m_refCount");
}

TEST(GrIdDeathTest, WrongTypeStopsDereferenceAndHandleResolution) {
    const u32 key = HANDLE_KEY('g', 'r', 'm', 'd');
    TestIdObject* model = new TestIdObject(DDI_ID_MODEL);
    HandleRec* handle = HandleCreate(model, "HGrModel", key, nullptr, nullptr);
    EXPECT_EQ(IGrIdResolve(handle, key, DDI_ID_MODEL), model);
    // Handle and key are right and only the type differs, so it is the type check that stops here
    // and not the key check.
    EXPECT_DEATH(IGrIdResolve(handle, key, DDI_ID_GEOSET), "ptr->m_type == type");
    EXPECT_DEATH(IGrIdResolve(nullptr, key, DDI_ID_MODEL), "ptr");
    HandleClose(handle);
}

}  // namespace
