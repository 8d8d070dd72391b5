// The auth layer's records in the default archive: the machine id, the
// remembered server address and the chat filter list.
#include "Base/Rtl/RtlCrc.h"
#include "Base/Rtl/RtlTime.h"
#include "GcTestFixture.h"

namespace {

using GcAuthStoreTest = GcFixture;

// Laid over the stored stream byte for byte, so the field order and sizes must match it: 16 + 4 +
// 4 = 24 bytes.
struct MachineRecord {
    u8 id[16];
    u32 regenerations;
    u32 hash;
};

MachineRecord StoredMachineId(ExeFileArchive* archive) {
    MachineRecord record{};
    const std::string bytes = FakeArchiveData(archive, GC_AUTH_FILE_RECORDS, GC_AUTH_STREAM_MACHINE_ID);
    EXPECT_EQ(bytes.size(), sizeof(record));
    // The size check above does not stop the test, so the copy takes the smaller size and a short
    // stream leaves the remaining fields zero.
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof(record)));
    return record;
}

std::string IdOf(const u8* id) {
    return std::string((const char*)id, 16);
}

// A process start on a computer: the id as this run reads it.
std::string RunOn(const wchar* computer) {
    // Nothing here clears the archive, so each run finds the record that the run before it left,
    // and the regeneration count adds up across calls.
    GcAuthCmdResetStore();
    GcAuthCmdSetComputerName(computer);
    return IdOf(GcAuthCmdGetMachineId());
}

TEST_F(GcAuthStoreTest, MachineIdFollowsTheComputerThreeTimes) {
    const std::string first = RunOn(u"host-a");
    EXPECT_EQ(GcAuthCmdGetMachineIdState(), (u32)GC_MACHINE_ID_VALID);
    EXPECT_NE(first, std::string(16, '\0'));
    EXPECT_EQ(StoredMachineId(Container()).regenerations, 1u);
    EXPECT_EQ(RunOn(u"HOST-A"), first);  // the name's hash ignores case

    // The archive copied to other computers: a new id each time, counted.
    const std::string second = RunOn(u"host-b");
    EXPECT_NE(second, first);
    EXPECT_EQ(StoredMachineId(Container()).regenerations, 2u);
    const std::string third = RunOn(u"host-c");
    EXPECT_NE(third, second);
    EXPECT_EQ(StoredMachineId(Container()).regenerations, 3u);
    // After three the stored id goes with the archive.
    EXPECT_EQ(RunOn(u"host-d"), third);
    // The record has room for one id, so going back to the first computer does not bring its first
    // id back.
    EXPECT_EQ(RunOn(u"host-a"), third);
    EXPECT_EQ(StoredMachineId(Container()).regenerations, 3u);
}

TEST_F(GcAuthStoreTest, BadMachineRecordIsReplaced) {
    FakeArchivePut(Container(), GC_AUTH_FILE_RECORDS, GC_AUTH_STREAM_MACHINE_ID, "short");
    RunOn(u"host-a");
    EXPECT_EQ(StoredMachineId(Container()).regenerations, 1u);
}

// Builds the stream by hand: the address, then the time of writing as 4 bytes, 28 in all. The
// limit is 12 * 3600 = 43200 seconds, so an age of 43000 is 200 inside it and 43300 is 100 past
// it, which leaves room for the clock to move during the test. The truncated case lacks just the
// last byte.
std::string ServerRecord(u32 address, u32 ageSeconds) {
    ExeAddress addr{};
    addr.family = 2;
    addr.port = 0xE017;
    addr.address = address;
    const u32 written = TimeGetSeconds() - ageSeconds;
    std::string bytes((const char*)&addr, sizeof(addr));
    bytes.append((const char*)&written, 4);
    return bytes;
}

TEST_F(GcAuthStoreTest, RememberedServerIsUsedForTwelveHours) {
    const struct {
        const char* name;
        std::string record;
        u32 expected;
    } cases[] = {
        {"fresh", ServerRecord(0x0100007F, 43000), 0x0100007F},
        {"older than 12 h", ServerRecord(0x0100007F, 43300), 0},
        {"truncated", ServerRecord(0x0100007F, 0).substr(0, 27), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the address held from the case before, so that the getter has to read this case's
        // record.
        GcAuthCmdResetStore();
        FakeArchivePut(Container(), GC_AUTH_FILE_RECORDS, GC_AUTH_STREAM_SERVER, c.record);
        EXPECT_EQ(GcAuthCmdGetRememberedServer().address, c.expected);
    }
    // Written once, kept for the run; a failed connect forgets it.
    ExeAddress addr{};
    addr.address = 0x0200007F;
    GcAuthCmdRememberServer(addr);
    EXPECT_EQ(GcAuthCmdGetRememberedServer().address, 0x0200007Fu);
    EXPECT_EQ(FakeArchiveData(Container(), GC_AUTH_FILE_RECORDS, GC_AUTH_STREAM_SERVER).size(), 28u);
    void* slot = nullptr;
    EXPECT_FALSE(GcAuthCmdOnConnection(GC_CONN_CODE_FAILED, nullptr, 0, nullptr, &slot));
    EXPECT_EQ(GcAuthCmdGetRememberedServer().address, 0u);
}

// The download of the list: {size, CRC-32, data}, here stored uncompressed
// (equal sizes).
std::string FilterDownload(const std::string& list, u32 crcDelta = 0, u32 size = 0) {
    const u32 bytes = size ? size : (u32)list.size();
    const u32 crc = CrcCompute(0, list.data(), list.size()) + crcDelta;
    std::string out((const char*)&bytes, 4);
    out.append((const char*)&crc, 4);
    return out + list;
}

struct FilterCase {
    const char* name;
    std::string download;
    bool stored;  // file 10 holds the list afterwards (else the old one)
};

TEST_F(GcAuthStoreTest, ChatFilterListEndsInStatusZero) {
    // These are 22 bytes. The false size of 30000 stays below 32768, so that case tests the
    // missing data and not the size limit.
    const std::string list = "bad words\nworse words\n";
    const FilterCase cases[] = {
        {"good", FilterDownload(list), true},
        {"CRC mismatch", FilterDownload(list, 1), false},
        {"size above 32768", FilterDownload(std::string(40000, 'x')), false},
        {"size field larger than the data", FilterDownload(list, 0, 30000), false},
        {"download past its cap", FilterDownload(std::string(70000, 'x')), false},
        {"empty block at once", "", false},
        {"header only", std::string(5, 'h'), false},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        GcAuthCmdResetStore();
        Events().clear();
        FakeArchivePut(Container(), GC_AUTH_FILE_CHAT_FILTER, 0, "old list");
        GcAuthConn* conn = Activate(20);
        EXPECT_EQ(GcAuthCmdGetFilterListStatus(), -1);
        // The last block carries the remainder. An empty download sends no block here, so the
        // closing block below is the first to arrive.
        for (std::size_t at = 0; at < c.download.size(); at += GC_FILTER_BLOCK_MAX) {
            S2cFilterList block{S2C_FILTER_LIST, 0, {}};
            block.bytes = (u32)std::min<std::size_t>(GC_FILTER_BLOCK_MAX, c.download.size() - at);
            std::memcpy(block.data, c.download.data() + at, block.bytes);
            EXPECT_EQ(Deliver(block, conn), 1u);
        }
        Events().clear();
        // Zero bytes mark the end of the download. Stored or refused, the list then gives status 0
        // and a single event; a refused one leaves the old list in the archive.
        EXPECT_EQ(Deliver(S2cFilterList{S2C_FILTER_LIST, 0, {}}, conn), 1u);
        EXPECT_EQ(GcAuthCmdGetFilterListStatus(), 0);
        EXPECT_EQ(EventTypes(), std::vector<u32>{NET_EVENT_CHAT_FILTER});
        EXPECT_EQ(FakeArchiveData(Container(), GC_AUTH_FILE_CHAT_FILTER, 0), c.stored ? list : "old list");
        EXPECT_TRUE(conn->download.empty());
        GcAuthCmdReset();
    }
}

TEST_F(GcAuthStoreTest, EmptyListDeletesTheCache) {
    FakeArchivePut(Container(), GC_AUTH_FILE_CHAT_FILTER, 0, "old list");
    GcAuthConn* conn = Activate(21);
    // Exactly the 8-byte header, with size 0 and the CRC of no data. That is a valid empty list,
    // unlike a closing block with nothing before it, which keeps the old list.
    S2cFilterList block{S2C_FILTER_LIST, 8, {}};
    const std::string download = FilterDownload("");
    std::memcpy(block.data, download.data(), 8);
    Deliver(block, conn);
    Deliver(S2cFilterList{S2C_FILTER_LIST, 0, {}}, conn);
    EXPECT_FALSE(FakeArchiveHas(Container(), GC_AUTH_FILE_CHAT_FILTER, 0));
}

TEST_F(GcAuthStoreTest, OversizedBlockCountIsDropped) {
    GcAuthConn* conn = Activate(22);
    Deliver(S2cFilterList{S2C_FILTER_LIST, GC_FILTER_BLOCK_MAX + 1, {}}, conn);
    EXPECT_TRUE(conn->download.empty());
    EXPECT_EQ(GcAuthCmdGetFilterListStatus(), -1);
}

}  // namespace
