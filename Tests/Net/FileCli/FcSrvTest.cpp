// The file server connection: its receive parser on bytes, and the whole
// connection against the loopback file server over real sockets, with a
// recording file client in place of the task layer.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsReg.h"
#include "Base/Rtl/Exe/ExeFileTestUtil.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcProfile.h"
#include "FcCli.h"
#include "FcSrvInt.h"
#include "Tools/FileServerPeer/FileServerPeer.h"

namespace {

// ---------------------------------------------------------------------------
// Parser
// ---------------------------------------------------------------------------
struct ParseLog {
    // Completed sequence cycles, which is not the number of messages that carry the new sequence
    // byte.
    u32 echoes = 0;
    std::vector<std::pair<u8, u32>> messages;  // (type, length)
};

void OnEcho(void* user) {
    ++((ParseLog*)user)->echoes;
}

// Accepts whatever it is given, so a failed feed in the table is the parser's own refusal and not
// the sink's.
bool OnMessage(void* user, u8 type, const u8*, u32 bytes) {
    ((ParseLog*)user)->messages.emplace_back(type, bytes);
    return true;
}

// The length counts the 4 header bytes and is stored low byte first: 1460 gives B4 05. The header
// carries the length asked for even where the buffer differs: a length of 3 still yields 4 bytes,
// so the parser has a whole header to refuse.
std::vector<u8> Msg(u8 seq, u8 type, u32 length) {
    std::vector<u8> msg(length >= 4 && length <= 40000 ? length : 4, 0);
    msg[0] = seq;
    msg[1] = type;
    msg[2] = (u8)length;
    msg[3] = (u8)(length >> 8);
    return msg;
}

struct ParseCase {
    const char* name;
    std::vector<std::vector<u8>> reads;  // offered in turn, with what was left over
    bool ok;
    u32 messages;
    u32 echoes;
    // Bytes the parser has not consumed after the last read; compared only where the case is
    // expected to succeed.
    u32 leftOver;
};

std::vector<u8> Cat(std::initializer_list<std::vector<u8>> parts) {
    std::vector<u8> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The end is cut to the size of the input, so 40000 simply means the rest; the start is not cut
// and must lie inside it.
std::vector<u8> Slice(const std::vector<u8>& v, size_t from, size_t to) {
    return std::vector<u8>(v.begin() + (long)from, v.begin() + (long)std::min(to, v.size()));
}

TEST(FcSrvParser, FramingTable) {
    // A new parser takes this sequence byte as the current one. The next value completes a cycle,
    // and repeating it completes no second one; a value one older or two ahead is refused.
    const u8 seq = FILESRV_FIRST_SEQUENCE;
    const auto info = Msg(seq, FILESRV_MSG_SERVER_INFO, 32);
    // This length and the one after it sit on both sides of the limit for messages handled in
    // place, so both ways through the parser are taken.
    const auto inplace = Msg(seq, FILESRV_MSG_FILE_DATA, FILESRV_MSG_INPLACE_BYTES);
    const auto assembled = Msg(seq, FILESRV_MSG_FILE_DATA, FILESRV_MSG_INPLACE_BYTES + 1);
    const auto longest = Msg(seq, FILESRV_MSG_FILE_DATA, FILESRV_MSG_MAX_BYTES);
    const std::vector<ParseCase> cases = {
        {"one whole message", {info}, true, 1, 0, 0},
        {"1460 bytes in place", {inplace}, true, 1, 0, 0},
        {"1461 bytes assembled", {assembled}, true, 1, 0, 0},
        {"32772 bytes in three reads", {Slice(longest, 0, 100), Slice(longest, 100, 20000), Slice(longest, 20000, 40000)},
         true, 1, 0, 0},
        {"split header", {Slice(info, 0, 2), Slice(info, 2, 32)}, true, 1, 0, 0},
        {"split body leaves it unconsumed", {Slice(info, 0, 20)}, true, 0, 0, 20},
        {"two in one read", {Cat({info, Msg(seq, FILESRV_MSG_IDLE, 4)})}, true, 2, 0, 0},
        {"echo completes a cycle once", {Cat({Msg(seq + 1, FILESRV_MSG_IDLE, 4), Msg(seq + 1, FILESRV_MSG_IDLE, 4)})},
         true, 2, 1, 0},
        {"echo plus two", {Msg(seq + 2, FILESRV_MSG_IDLE, 4)}, false, 0, 0, 0},
        {"older echo", {Msg(seq - 1, FILESRV_MSG_IDLE, 4)}, false, 0, 0, 0},
        {"length 3", {Msg(seq, FILESRV_MSG_IDLE, 3)}, false, 0, 0, 0},
        {"length 32773", {Msg(seq, FILESRV_MSG_FILE_DATA, 32773)}, false, 0, 0, 0},
        {"client type from the server", {Msg(seq, FILESRV_MSG_REQUEST, 12)}, false, 0, 0, 0},
        {"type 16", {Msg(seq, 16, 12)}, false, 0, 0, 0},
        {"server information too short", {Msg(seq, FILESRV_MSG_SERVER_INFO, 31)}, false, 0, 0, 0},
        {"file header too short", {Msg(seq, FILESRV_MSG_FILE_HEADER, 19)}, false, 0, 0, 0},
        {"empty file data", {Msg(seq, FILESRV_MSG_FILE_DATA, 4)}, false, 0, 0, 0},
        {"long message of a bad type", {Msg(seq, 12, 2000)}, false, 0, 0, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        ParseLog log;
        // A parser for each case, since the sequence and a partly assembled message carry over
        // from one feed to the next.
        FcSrvParser* parser = FcSrvParserCreate(FcSrvParserSink{&log, OnEcho, OnMessage});
        std::vector<u8> pending;
        bool ok = true;
        for (const auto& read : c.reads) {
            // Works as a receive buffer does: the bytes left over stay in front and the next read
            // is added behind them. A header split 2 + 30 is therefore offered as 2 bytes and then
            // as all 32.
            pending.insert(pending.end(), read.begin(), read.end());
            u32 used = 0;
            ok = FcSrvParserFeed(parser, pending.data(), (u32)pending.size(), &used);
            ASSERT_LE(used, pending.size());
            pending.erase(pending.begin(), pending.begin() + used);
            // A refusal ends the stream, so the remaining reads are not offered.
            if (!ok)
                break;
        }
        EXPECT_EQ(c.ok, ok);
        EXPECT_EQ(c.messages, log.messages.size());
        EXPECT_EQ(c.echoes, log.echoes);
        if (c.ok) {
            EXPECT_EQ(c.leftOver, pending.size());
        }
        FcSrvParserDelete(parser);
    }
}

// ---------------------------------------------------------------------------
// Connection against the loopback file server
// ---------------------------------------------------------------------------
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Keeps the low byte of each character, which is enough for the plain ASCII of the log lines and
// profile texts used here.
std::string Narrow(const wchar* text) {
    std::string out;
    for (const wchar* p = text; *p; ++p)
        out += (char)*p;
    return out;
}

struct Received {
    u32 fileId, crc, outputBytes;
    std::vector<u8> data;
};

// Filled by the callbacks and the log handler, which can run on the client's threads while the
// test waits. Each addition is made under the lock and signalled through the condition variable,
// which is what wakes Wait.
struct ClientLog {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<u32> serverChanges;  // program file ids; 0 for a lost server
    std::vector<u32> cancelReplies;
    std::vector<Received> files;
    std::vector<u32> wanted;  // file ids the recording client accepts
    std::vector<std::string> errors;
};
// The callbacks are free functions and reach the running test's log through this pointer. They use
// it without a null check, so it may be cleared only after FcSrvShutdown.
ClientLog* s_log;

// The predicate runs with the log's lock held and must not take it again. The result is false only
// if the predicate still fails when the time is up.
template <class Pred>
bool Wait(Pred pred, int ms = 5000) {
    std::unique_lock<std::mutex> lock(s_log->lock);
    return s_log->changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return pred(*s_log); });
}

// For state the client's own threads change without a signal: polled until
// it holds, the time only a guard against a hang.
template <class Pred>
bool PollUntil(Pred pred) {
    for (int i = 0; i < 5000; ++i) {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look after the final sleep, so a state reached during it still counts.
    return pred();
}

void LogHandler(int severity, const wchar* text) {
    if (severity < LOG_ERROR || !s_log)
        return;
    // Only errors whose text begins with the connection's own prefix are kept, so errors from
    // elsewhere neither fail the tests that expect none nor take the first place in the list.
    const std::string line = Narrow(text);
    if (line.rfind("FileSrv", 0) != 0)
        return;
    std::lock_guard<std::mutex> lock(s_log->lock);
    s_log->errors.push_back(line);
    s_log->changed.notify_all();
}

std::vector<u8> Bytes(u32 count, u32 seed) {
    std::vector<u8> out(count);
    // Without the last term the pattern would repeat every 256 bytes, because 256 * 7 is a
    // multiple of 256, and a block delivered at the wrong offset could go unnoticed. With seed 1,
    // byte 0 is 31 and byte 256 is 32.
    for (u32 i = 0; i < count; ++i)
        out[i] = (u8)(seed * 31 + i * 7 + (i >> 8));
    return out;
}

FileServerFile File(u32 fileId, u32 bytes) {
    FileServerFile f;
    f.fileId = fileId;
    f.data = Bytes(bytes, fileId);
    f.outputBytes = bytes;
    // Not computed from the data: file 0x3001 gets 0x6A5B. The tests only check that the value
    // reaches the file client unchanged.
    f.crc = fileId ^ 0x5A5A;
    return f;
}

// The local profile of the default archive, where the port is saved.
HProfile OpenProfile() {
    wchar path[FILE_ID_PATH_CHARS];
    FileIdToPath(FILE_ID_LOCAL_PROFILE, path);
    HProfile profile = ProfileCreate();
    ProfileAddFile(profile, path);
    // The caller owns the handle and gives it back through HandleClose or SaveProfile.
    return profile;
}

// Closes the handle as well, so the profile must not be used after this call.
void SaveProfile(HProfile profile) {
    wchar path[FILE_ID_PATH_CHARS];
    FileIdToPath(FILE_ID_LOCAL_PROFILE, path);
    EXPECT_TRUE(ProfileSave(profile, path));
    HandleClose(profile);
}

u32 ProfileValue(const wchar* section, const wchar* key) {
    // Opened anew for each question, so the answer is what was saved and not what some open
    // profile holds. A missing key reads as 0.
    HProfile profile = OpenProfile();
    const u32 value = ProfileGetUint(profile, section, key, 0, 0);
    HandleClose(profile);
    return value;
}

u32 SavedPort() {
    return ProfileValue(FILECLI_PROFILE_SECTION, FILECLI_PROFILE_PORT_KEY);
}

// Gives each test a directory, a default archive to hold the local profile, and a log that the
// callbacks fill. A test starts its own peer, connects with Start, names the files it accepts with
// Want and asks for them with Request.
class FcSrvConn : public ExeFileTestDir {
protected:
    void SetUp() override {
        ExeFileTestDir::SetUp();
        // Set before the handler is added and before any connection starts, as both write through
        // it.
        s_log = &m_log;
        LogAddHandler(LogHandler);
        u32 error = 0;
        m_archive = FileArchiveOpen(Path("data.dat").c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        ASSERT_TRUE(m_archive);
        FileArchiveSetDefault(m_archive);
    }
    void TearDown() override {
        // The connection stops first, while the log, the archive and the default archive its
        // threads may use still exist.
        FcSrvShutdown();
        LogRemoveHandler(LogHandler);
        {
            std::lock_guard<std::mutex> lock(m_log.lock);
            for (Received& r : m_log.files)
                r.data.clear();
        }
        s_log = nullptr;
        // Back to the real clock whichever way the test ended; a clock left standing would carry
        // over into the next test.
        ExeTimeTestSetManual(false);
        FileArchiveSetDefault(nullptr);
        HandleClose(m_archive);
        EXPECT_TRUE(ExeFileTestWaitGone(Path("data.dat"), true));
        ExeFileTestDir::TearDown();
    }
    void Start(const FileServerPeer& peer) {
        FcSetFileServer(peer.Address().c_str());
        FcSrvInitialize(0);
        // The first recorded server change marks the connection as ready. The list must be empty
        // beforehand, or the wait ends at once on an old entry; tests that connect more than once
        // clear it for this reason.
        ASSERT_TRUE(Wait([](ClientLog& l) { return !l.serverChanges.empty(); }));
        EXPECT_EQ(u32(FILECLI_STATE_CONNECTED), FcSrvGetState());
    }
    // Must come before Request: a file that arrives while its id is not listed is refused, and
    // that ends the connection. Ids are only added, and a repeated one does no harm.
    void Want(std::initializer_list<u32> ids) {
        std::lock_guard<std::mutex> lock(m_log.lock);
        m_log.wanted.insert(m_log.wanted.end(), ids);
    }
    void Request(std::initializer_list<u32> ids) {
        std::vector<FcSrvRequest> entries;
        for (u32 id : ids)
            entries.push_back({id, 0});
        FcSrvSendRequests((u32)entries.size(), entries.data());
    }
    ClientLog m_log;
    HArchive m_archive = nullptr;
};

}  // namespace

// The file client's side, recorded.
void FcOnServerChanged(u32 programFileId, u32, u32) {
    std::lock_guard<std::mutex> lock(s_log->lock);
    s_log->serverChanges.push_back(programFileId);
    s_log->changed.notify_all();
}

void FcOnCancelReply(u32 lastFileId) {
    std::lock_guard<std::mutex> lock(s_log->lock);
    s_log->cancelReplies.push_back(lastFileId);
    s_log->changed.notify_all();
}

// Takes over the data block: it copies the bytes if the file is wanted and frees the block in
// either case. Returning 0 tells the connection that nobody asked for the file.
u32 FcOnFileReceived(u32 fileId, u32 crc, u32 outputBytes, u32 compressedBytes, void* data) {
    std::lock_guard<std::mutex> lock(s_log->lock);
    bool wanted = false;
    for (u32 id : s_log->wanted)
        wanted |= id == fileId;
    if (wanted)
        s_log->files.push_back({fileId, crc, outputBytes, std::vector<u8>((u8*)data, (u8*)data + compressedBytes)});
    MemFree(data);
    s_log->changed.notify_all();
    return wanted ? 1 : 0;
}

PropContext* FcGetContext() {
    return nullptr;
}

namespace {

TEST_F(FcSrvConn, FilesArriveWholeAcrossShortAndLongMessages) {
    FileServerScript script;
    script.programFileId = 0x2006;
    script.depTableId = 0x2001;
    script.chunkBytes = 5000;  // long messages, assembled by the client
    // The sizes cover a single byte, a file that needs several long messages, and one of 1460
    // bytes.
    script.files = {File(0x3001, 1), File(0x3002, 20000), File(0x3003, 1460)};
    FileServerPeer peer(script);
    ASSERT_NE(0u, peer.Port());
    Start(peer);
    EXPECT_EQ(0x2006u, m_log.serverChanges[0]);
    EXPECT_EQ(peer.Port(), FcGetServerPort());
    Want({0x3001, 0x3002, 0x3003});
    Request({0x3001, 0x3002, 0x3003});
    ASSERT_TRUE(Wait([](ClientLog& l) { return l.files.size() == 3; }));
    // The files are compared by position, so they must also arrive in the order requested.
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(script.files[i].fileId, m_log.files[i].fileId);
        EXPECT_EQ(script.files[i].crc, m_log.files[i].crc);
        EXPECT_EQ(script.files[i].data, m_log.files[i].data);
    }
    // With nothing outstanding the last file is acknowledged at once, so the
    // server has been told of every byte.
    EXPECT_TRUE(peer.WaitFor([](const FileServerSeen& s) { return s.ackedBytes == 1 + 20000 + 1460; }, 5000));
    FcSrvProgress progress{};
    FcSrvGetProgress(&progress);
    // The three sizes add up: 1 + 20000 + 1460. The total of 0 below means that no file is in
    // transfer any more.
    EXPECT_EQ(21461u, progress.bytesReceived);
    EXPECT_EQ(0u, progress.fileBytesTotal);
    EXPECT_TRUE(m_log.errors.empty());
}

TEST_F(FcSrvConn, CancelIsAnsweredWithTheLastFileStarted) {
    FileServerScript script;
    script.programFileId = 1;
    script.files = {File(0x10, 10)};
    FileServerPeer peer(script);
    Start(peer);
    Want({0x10});
    Request({0x10});
    ASSERT_TRUE(Wait([](ClientLog& l) { return l.files.size() == 1; }));
    // Sent only after the file has arrived, so the last file the server started is certain to be
    // 0x10.
    FcSrvSendCancel();
    ASSERT_TRUE(Wait([](ClientLog& l) { return l.cancelReplies.size() == 1; }));
    EXPECT_EQ(0x10u, m_log.cancelReplies[0]);
}

TEST_F(FcSrvConn, WindowModeIsAnnounced) {
    FileServerScript script;
    script.programFileId = 1;
    FileServerPeer peer(script);
    Start(peer);
    FcSrvSetWindowMode(1);
    // The whole list is compared, so this also shows that connecting announced no window of its
    // own.
    EXPECT_TRUE(peer.WaitFor([](const FileServerSeen& s) { return s.windows == std::vector<u32>{512}; }, 5000));
    // Silence cannot be waited for, so the next announcement proves it: had this call sent
    // anything, the list would be 512, 512, 16384.
    FcSrvSetWindowMode(1);  // unchanged: nothing more
    FcSrvSetWindowMode(0);
    EXPECT_TRUE(
        peer.WaitFor([](const FileServerSeen& s) { return s.windows == std::vector<u32>{512, 16384}; }, 5000));
}

// Each fault drops the server: the file in transfer is lost, the file client
// hears of the lost server, and the reason is logged.
TEST_F(FcSrvConn, ServerFaultsTable) {
    struct Case {
        FileServerFault fault;
        // A part of the expected error line, or null where the table asks for no particular text.
        const char* logged;
    };
    const Case cases[] = {
        {FileServerFault::BAD_ECHO, "bad sequence byte"},
        {FileServerFault::LENGTH_3, "bad message length 3"},
        {FileServerFault::LENGTH_32773, "bad message length 32773"},
        {FileServerFault::SECOND_HEADER, "while"},
        {FileServerFault::OVERRUN, "beyond the file in transfer"},
        {FileServerFault::CLOSE_MID_FILE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.fault);
        FileServerScript script;
        script.programFileId = 1;
        script.fault = c.fault;
        script.files = {File(0x50, 3000)};
        FileServerPeer peer(script);
        {
            // Each case starts with empty lists; otherwise Start would return on the previous
            // case's entry and the indexes below would point at old changes.
            std::lock_guard<std::mutex> lock(m_log.lock);
            m_log.serverChanges.clear();
            m_log.errors.clear();
        }
        Start(peer);
        Want({0x50});
        Request({0x50});
        // The first change is the connection with program file id 1, the second the loss of the
        // server, reported as 0.
        ASSERT_TRUE(Wait([](ClientLog& l) { return l.serverChanges.size() >= 2; }));
        EXPECT_EQ(0u, m_log.serverChanges[1]);
        // The file broken off in transfer is not handed over in part.
        EXPECT_TRUE(m_log.files.empty());
        if (c.logged) {
            ASSERT_FALSE(m_log.errors.empty());
            EXPECT_NE(std::string::npos, m_log.errors[0].find(c.logged)) << m_log.errors[0];
        }
        FcSrvProgress progress{};
        FcSrvGetProgress(&progress);
        EXPECT_EQ(0u, progress.fileBytesTotal);
        // Ends the session while its peer still exists, and lets the next case initialize the
        // connection again.
        FcSrvShutdown();
    }
}

TEST_F(FcSrvConn, UnwantedFileEndsTheConnection) {
    FileServerScript script;
    script.programFileId = 1;
    script.files = {File(0x60, 10)};
    FileServerPeer peer(script);
    Start(peer);
    // Want is left out on purpose: the file arrives complete, FcOnFileReceived answers 0, and the
    // connection drops the server for it.
    Request({0x60});
    ASSERT_TRUE(Wait([](ClientLog& l) { return l.serverChanges.size() >= 2; }));
    EXPECT_EQ(0u, m_log.serverChanges[1]);
    ASSERT_FALSE(m_log.errors.empty());
    EXPECT_NE(std::string::npos, m_log.errors[0].find("not requested"));
}

// A server that stops in mid-file is dropped after 30 s of silence on the
// stepped clock while files are outstanding, and not before.
TEST_F(FcSrvConn, SilenceOnTheSteppedClock) {
    FileServerScript script;
    script.programFileId = 1;
    script.fault = FileServerFault::SILENT;
    script.files = {File(0x70, 3000)};
    FileServerPeer peer(script);
    Start(peer);
    Want({0x70});
    // Marks files as outstanding, which is what puts the short limit of 30 s in force.
    FcSrvSetBusy(true);
    Request({0x70});
    // The silence starts with the last bytes the client took: the first half
    // of the file, before the clock stands still. Bytes taken after it would
    // restart the silence on the stepped clock.
    auto halfTaken = [] {
        FcSrvProgress progress;
        FcSrvGetProgress(&progress);
        // Half of the 3000 bytes, the point at which the server falls silent.
        return progress.fileBytesReceived == 1500;
    };
    ASSERT_TRUE(PollUntil(halfTaken));
    ExeTimeTestSetManual(true);
    // 29 s is followed by 1 s more, so the limit is met only at the second tick. The spare second
    // also covers the real time between the last bytes and the stopping of the clock.
    ExeTimeTestStep(29000);
    FcSrvTestTick();
    EXPECT_EQ(u32(FILECLI_STATE_CONNECTED), FcSrvGetState());
    ExeTimeTestStep(1000);
    FcSrvTestTick();
    ASSERT_TRUE(Wait([](ClientLog& l) { return l.serverChanges.size() >= 2; }));
    EXPECT_EQ(0u, m_log.serverChanges[1]);
    ASSERT_FALSE(m_log.errors.empty());
    EXPECT_NE(std::string::npos, m_log.errors[0].find("silent"));
    FcSrvSetBusy(false);
}

// A quiet session stays connected: the loopback server answers each
// keep-alive, so fifteen idle minutes on the stepped clock (the silence limit
// is six) pass without a drop or an error line, one keep-alive every five.
TEST_F(FcSrvConn, AQuietConnectionIsKeptAlive) {
    FileServerScript script;
    script.programFileId = 1;
    FileServerPeer peer(script);
    Start(peer);
    ExeTimeTestSetManual(true);
    // When the tick sent a keep-alive, and when the client last heard the server.
    const auto times = [] {
        FcSrvState& s = FcSrvS();
        std::lock_guard<CCritSect> lock(s.lock);
        return s.current ? std::make_pair(s.current->lastKeepAlive, s.current->lastRecv) : std::make_pair(0u, 0u);
    };
    u32 sent = 0;
    // Ninety steps of 10 s make the 900 s. Small steps let each keep-alive go out and be answered
    // near its due time.
    for (u32 second = 10; second <= 15 * 60; second += 10) {
        ExeTimeTestStep(10000);
        FcSrvTestTick();
        const u32 now = ExeTimeGetMs();
        // The answer is heard before the clock moves on.
        if (times().first == now) {
            ++sent;
            // The answer crosses a real socket while the stepped clock stands still, so once it is
            // heard the receive time equals the present step. Stepping on without it would stamp
            // the answer with a later time.
            PollUntil([&] { return times().second == now; });
            ASSERT_EQ(now, times().second) << second;
        }
        ASSERT_EQ(u32(FILECLI_STATE_CONNECTED), FcSrvGetState()) << second;
    }
    EXPECT_EQ(3u, sent);
    // The peer's own count must agree with the keep-alives seen on the client's side.
    EXPECT_EQ(3u, peer.Seen().keepAlives);
    EXPECT_EQ(1u, m_log.serverChanges.size());
    // The first error is read only when the check fails, and then the list is not empty.
    EXPECT_TRUE(m_log.errors.empty()) << m_log.errors[0];
}

// A server that takes the connection and never sends its server information
// is closed once the time-out (the setting's, else 60 s) has passed since the
// connect started, and not before. The next attempt goes to the port given,
// where the server now answers.
TEST_F(FcSrvConn, ServerInformationTimesOutAndTheServerIsTriedAgain) {
    const struct {
        const char* name;
        u32 setting;  // 0: none
        u32 timeoutMs;
    } cases[] = {
        {"default", 0, FILECLI_INFO_TIMEOUT_MS_DEFAULT},
        {"setting", 20000, 20000},
    };
    // Polls the connection's state for its single server. The test is applied under the state's
    // lock, and it also fails while the server list does not hold exactly one entry.
    auto waitServer = [](bool (*pred)(const FcServer&)) {
        return PollUntil([&] {
            FcSrvState& s = FcSrvS();
            std::lock_guard<CCritSect> lock(s.lock);
            return s.servers.size() == 1 && pred(*s.servers[0]);
        });
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HKEY key = OsRegCreateKey(HKEY_CURRENT_USER, OS_SETTINGS_KEY, KEY_ALL_ACCESS);
        ASSERT_TRUE(key);
        if (c.setting) {
            ASSERT_TRUE(OsRegSetDword(key, FILECLI_INFO_TIMEOUT_SETTING, c.setting));
        } else {
            // Removes a value left by an earlier run, which would otherwise replace the default
            // this case measures.
            OsRegDeleteValue(key, FILECLI_INFO_TIMEOUT_SETTING);
        }
        OsRegCloseKey(key);
        FileServerScript script;
        script.programFileId = 0x2006;
        script.fault = FileServerFault::NO_SERVER_INFO;
        FileServerPeer peer(script);
        {
            std::lock_guard<std::mutex> lock(m_log.lock);
            m_log.serverChanges.clear();
            m_log.errors.clear();
        }
        // The clock is stopped before the connect starts, so the start time is exact and a step of
        // one millisecond less than the time-out really falls short of it.
        ExeTimeTestSetManual(true);
        FcSetFileServer(peer.Address().c_str());
        FcSrvInitialize(0);
        // The socket must exist before the clock moves, or the step would not be measured against
        // an open connection.
        ASSERT_TRUE(waitServer([](const FcServer& srv) { return srv.sock != nullptr; }));
        ExeTimeTestStep(c.timeoutMs - 1);
        FcSrvTestTick();
        // Nothing signals that a disconnect did not happen, so a short real pause gives a
        // premature one the chance to reach the peer.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(0u, peer.Seen().disconnects);
        EXPECT_EQ(u32(FILECLI_STATE_CONNECTING), FcSrvGetState());
        ExeTimeTestStep(1);
        FcSrvTestTick();
        ASSERT_TRUE(peer.WaitFor([](const FileServerSeen& seen) { return seen.disconnects == 1; }, 5000));
        // The peer can see the close before the client has finished with the server. The retry
        // below needs the server to be neither connected nor connecting.
        ASSERT_TRUE(waitServer([](const FcServer& srv) { return !srv.sock && !srv.connecting; }));
        ASSERT_FALSE(m_log.errors.empty());
        EXPECT_NE(std::string::npos, m_log.errors[0].find("no server information")) << m_log.errors[0];
        // Tried again after the retry interval, on the same port.
        ExeTimeTestStep(FCSRV_RETRY_MS);
        FcSrvTestTick();
        ASSERT_TRUE(Wait([](ClientLog& l) { return !l.serverChanges.empty(); }));
        EXPECT_EQ(0x2006u, m_log.serverChanges[0]);
        // The first connection timed out and the second is the retry. It gets the server
        // information, so the fault does not play again, and the error count below stays at 1.
        EXPECT_EQ(2u, peer.Seen().connections);
        EXPECT_EQ(1u, m_log.errors.size());
        FcSrvShutdown();
        ExeTimeTestSetManual(false);
    }
    // The setting lives outside the test's directory, so it is removed here for the tests that
    // follow.
    HKEY key = OsRegOpenKey(HKEY_CURRENT_USER, OS_SETTINGS_KEY, KEY_ALL_ACCESS);
    OsRegDeleteValue(key, FILECLI_INFO_TIMEOUT_SETTING);
    OsRegCloseKey(key);
}

// A new port is written to the local profile 17 ticks after the server
// change, with the preferences beside it kept; a change during the countdown
// is saved with it. The next start looks a bare host name up on the port
// the profile holds.
TEST_F(FcSrvConn, PortIsSavedSeventeenTicksAfterAChange) {
    FileServerScript script;
    script.programFileId = 1;
    FileServerPeer first(script), second(script);
    ASSERT_TRUE(first.Port() && second.Port());
    HProfile prefs = OpenProfile();
    // A value in another section, there to show that saving the port does not replace the rest of
    // the profile.
    ProfileSetUint(prefs, u"Prefs", u"VolMusic", 10, 0);
    SaveProfile(prefs);
    // The timer stays still on the frozen clock: the test ticks.
    ExeTimeTestSetManual(true);
    Start(first);
    for (u32 tick = 1; tick <= 5; ++tick)
        FcSrvTestTick();
    {
        // A faster server on the second port, as a lookup could add it.
        FcSrvState& s = FcSrvS();
        // The client's own threads use the same state, so the server is added and chosen under its
        // lock.
        std::lock_guard<CCritSect> lock(s.lock);
        auto* srv = new FcServer;
        ASSERT_TRUE(AddrFromString(&srv->address, Wide("127.0.0.1:" + std::to_string(second.Port())).c_str(), 0));
        srv->flags = FCSRV_FLAG_READY;
        srv->key = ++s.lastKey;
        // The new server goes into the full list and into the list that is chosen from. From here
        // on the connection's state holds the pointer, and the test does not delete it.
        s.servers.push_back(srv);
        s.dcList[0].push_back(srv);
        // Raising the current server's latency to the switch margin makes FcSrvChoose leave it for
        // the added one.
        s.current->latency = FCSRV_SWITCH_MARGIN_MS;
        FcSrvChoose(s);
        ASSERT_EQ(srv, s.current);
    }
    // The port in use changes at once; only the saved copy waits for the countdown.
    EXPECT_EQ(second.Port(), FcGetServerPort());
    // The second change does not restart the countdown: 5 ticks before it, 11 here and the one
    // after the loop make 17, counted from the first change.
    for (u32 tick = 6; tick <= 16; ++tick) {
        FcSrvTestTick();
        ASSERT_EQ(0u, SavedPort()) << "tick " << tick;
    }
    FcSrvTestTick();
    EXPECT_EQ(second.Port(), SavedPort());
    EXPECT_EQ(10u, ProfileValue(u"Prefs", u"VolMusic"));

    FcSrvShutdown();
    {
        std::lock_guard<std::mutex> lock(m_log.lock);
        // Cleared so that the wait below sees the change of the new session and not one of the
        // old.
        m_log.serverChanges.clear();
    }
    HProfile profile = OpenProfile();
    // The profile holds the second port at this point. Writing the first one over it means that
    // only a start that reads the profile can reach the first peer.
    ProfileSetUint(profile, FILECLI_PROFILE_SECTION, FILECLI_PROFILE_PORT_KEY, first.Port(), 0);
    SaveProfile(profile);
    // The first peer was already connected to earlier in the test, so the new connection is
    // checked as one more than this count.
    const u32 connections = first.Seen().connections;
    FcSetFileServer(u"127.0.0.1");
    FcSrvInitialize(0);
    EXPECT_EQ(first.Port(), FcGetServerPort());
    ASSERT_TRUE(Wait([](ClientLog& l) { return !l.serverChanges.empty(); }));
    EXPECT_EQ(connections + 1, first.Seen().connections);
    EXPECT_TRUE(m_log.errors.empty());
}

// The saved port is outside input: anything but 1..65535 gives the default.
TEST_F(FcSrvConn, SavedPortFromTheProfile) {
    // The values are kept as text so that a word which is no number can be tried too; the null
    // entry writes no port key at all.
    const std::pair<const wchar*, u32> cases[] = {
        {nullptr, FILECLI_PORT_DEFAULT}, {u"80", 80},    {u"65535", 65535},
        {u"0", FILECLI_PORT_DEFAULT},    {u"65536", FILECLI_PORT_DEFAULT}, {u"port", FILECLI_PORT_DEFAULT},
    };
    for (const auto& [text, port] : cases) {
        // Begins with an empty profile instead of the saved one, so the port key of the case
        // before does not carry over.
        HProfile profile = ProfileCreate();
        // Gives the profile some content even in the case that has no port key.
        ProfileSetString(profile, u"Prefs", u"VolMusic", u"10", 0);
        if (text)
            ProfileSetString(profile, FILECLI_PROFILE_SECTION, FILECLI_PROFILE_PORT_KEY, text, 0);
        SaveProfile(profile);
        EXPECT_EQ(port, FcSrvLoadPort()) << (text ? Narrow(text) : "no key");
    }
}

}  // namespace
