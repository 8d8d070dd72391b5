// The recorder, the record file and the playback reader: limits, secrets,
// divergence, wait points and malformed files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "EvtLocal.h"
#include "TestContext.h"
#include "TestFile.h"

namespace {

using Bytes = std::vector<u8>;

// Appends the low 16 bits of value, low byte first. Higher bits are dropped without notice, so a
// record count passed here must stay at or below 65535.
void PutU16(Bytes* out, u32 value) {
    out->push_back((u8)value);
    out->push_back((u8)(value >> 8));
}

// Splits the value into halves, low half first, so 0x0A0B0C0D goes out as 0D 0C 0B 0A.
void PutU32(Bytes* out, u32 value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Magic first, then the build, four bytes each. The defaults give a header that playback accepts;
// a test overrides one of them to have the file refused.
Bytes Header(u32 magic = EVENT_FILE_MAGIC, u32 build = ProgramGetBuild()) {
    Bytes out;
    PutU32(&out, magic);
    PutU32(&out, build);
    return out;
}

// The process id keeps runs side by side from sharing a file, and a forked child gets a path
// different from its parent's. HOME must be set, because a std::string cannot be built from a null
// pointer.
std::string TestPath(const char* name) {
    return std::string(std::getenv("HOME")) + "/" + std::to_string(getpid()) + "-" + name;
}

// Each char becomes one UTF-16 unit with no decoding, so the text has to be ASCII.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete when a caller opens it. A file already there is replaced.
void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

Bytes ReadFile(const std::string& path) {
    return TestReadFile<Bytes>(path);
}

// The payload is a copy, so records outlive the file bytes they were parsed from, which may be a
// temporary at the call.
struct Parsed {
    u32 id;
    bool source;
    Bytes payload;
};

std::vector<Parsed> ParseRecords(const Bytes& file) {
    std::vector<Parsed> out;
    const u8* cursor = file.data();
    const u8* term = file.data() + file.size();
    u32 build = 0;
    EXPECT_EQ(EventRecCheckHeader(&cursor, term, &build), 1);
    u32 id, bytes;
    bool source;
    while (const u8* payload = EventRecParse(&cursor, term, &id, &bytes, &source))
        out.push_back({id, source, Bytes(payload, payload + bytes)});
    // The loop ends at the first null payload. Only a cursor that reached the end shows that the
    // whole file was consumed and not just a leading part.
    EXPECT_EQ(cursor, term);
    return out;
}

// Global because the log handler is a plain function with no context argument. The fixture clears
// it before each test.
std::vector<std::u16string> s_log;

// Lines of other severities are dropped, so a test can demand an empty s_log even when harmless
// lines were logged.
void CaptureLog(int severity, const wchar* text) {
    if (severity == LOG_ERROR)
        s_log.push_back(text);
}

// Matches a part of a line, so an expected text can leave out what varies between runs, such as
// the file's path.
bool Logged(const std::u16string& text) {
    for (const std::u16string& line : s_log) {
        if (line.find(text) != std::u16string::npos)
            return true;
    }
    return false;
}

// A context of the current thread that delivers by hand, without the scheduler.
class EvtRecContext : public ::testing::Test {
protected:
    // The property context has to be running before EventGetContext, since the event context is
    // kept in one of its slots.
    void SetUp() override {
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        m_context = EventGetContext();
        s_log.clear();
        LogAddHandler(CaptureLog);
    }
    // The handler goes first, so lines logged while the context is torn down do not reach s_log.
    void TearDown() override {
        LogRemoveHandler(CaptureLog);
        m_prop.Stop();
    }
    // Switches recording on by hand: a non-empty recordFile marks the context as recording. The
    // copy includes the terminator, and the name with it must fit recordFile. The limit is set
    // here too, because the recorder checks its byte count against it.
    void Record(const std::string& path) {
        const std::u16string name = Wide(path);
        std::memcpy(m_context->recordFile, name.c_str(), (name.size() + 1) * sizeof(wchar));
        m_context->recorder.limit = EVENT_RECORD_LIMIT;
    }
    // With source set the event counts as one from outside, which is the kind the recorder keeps;
    // otherwise it goes out with mode 0.
    void Deliver(u32 id, const Bytes& payload, bool source = true) {
        EventDeliver(m_context, source ? (u32)EVENT_MODE_SOURCE : 0u, id, (u32)payload.size(), payload.data());
    }
    void Start() {
        const EventStartRecord start = {ExeTimeGetFileTime(), 1000, 0};
        Deliver(EVENT_START, Bytes((const u8*)&start, (const u8*)(&start + 1)));
    }

    TestContext m_prop;
    EventContext* m_context = nullptr;
};

// Twelve bytes: the key or character, the repeat word and the modifiers. The low modifier byte
// therefore sits at payload[8], where the secrets test looks for it.
Bytes Key(u32 key, u32 repeat = 0, u32 modifiers = 0) {
    Bytes out;
    PutU32(&out, key);
    PutU32(&out, repeat);
    PutU32(&out, modifiers);
    return out;
}

// Reads back what PutU32 wrote first. The payload must hold at least four bytes. Each byte is
// widened before its shift, so a top byte of 0x80 or more does not run into the sign bit of an
// int.
u32 FirstWord(const Bytes& payload) {
    return (u32)payload[0] | (u32)payload[1] << 8 | (u32)payload[2] << 16 | (u32)payload[3] << 24;
}

// ---------------------------------------------------------------------------
// The byte limit
// ---------------------------------------------------------------------------
TEST_F(EvtRecContext, ExactlyTheLimitIsWrittenAndOneByteMoreDiscardsTheRecording) {
    const std::string path = TestPath("limit.rec");
    Record(path);
    // Posted events of 3 + 65532 bytes each, then one that fills the limit exactly.
    Bytes big(65532, 0x5A);
    u32 left = EVENT_RECORD_LIMIT;
    // A posted record costs an id byte and a two-byte count besides its payload, so a big one
    // takes 65535 bytes and the loop stops with less than that left.
    while (left >= 3 + big.size()) {
        Deliver(EVENT_POSTED, big);
        left -= 3 + (u32)big.size();
    }
    // The record's own 3 bytes come out of what is left: 103 left would mean a payload of 100. The
    // limit's remainder after division by 65535 must be at least 3, or the subtraction would wrap.
    Deliver(EVENT_POSTED, Bytes(left - 3, 0x33));
    // The limit is inclusive: a recording that fills it exactly is still active and can be
    // written. The recorder's count covers the records only, so the file is larger by its header.
    ASSERT_EQ(m_context->recorder.bytes, EVENT_RECORD_LIMIT);
    ASSERT_TRUE(m_context->recordFile[0]);
    ASSERT_EQ(EventRecWriteFile(&m_context->recorder, m_context->recordFile), 1);
    EXPECT_EQ(ReadFile(path).size(), EVENT_FILE_HEADER_BYTES + EVENT_RECORD_LIMIT);

    // An event of no payload takes one byte: over the limit, the recording goes for good.
    Deliver(EVENT_APP_A, {});
    // The name is cleared along with the blocks. If it stayed, later events would begin a
    // recording that lacks the start of the session.
    EXPECT_FALSE(m_context->recordFile[0]);
    EXPECT_EQ(m_context->recorder.bytes, 0u);
    EXPECT_TRUE(m_context->recorder.blocks.Empty());
    std::remove(path.c_str());
}

// ---------------------------------------------------------------------------
// Secrets never reach the file, which is private
// ---------------------------------------------------------------------------
TEST_F(EvtRecContext, SecretsAreBlankedAndTheFileIsPrivate) {
    const std::string path = TestPath("secret.rec");
    Record(path);
    const u32 KEY_P = OS_KEY_P, KEY_TAB = OS_KEY_TAB, KEY_X = OS_KEY_X;

    // The start record's extra bytes may hold anything a creator passes.
    const EventStartRecord start = {ExeTimeGetFileTime(), 1000, 6};
    // The third field of the start record counts the extra bytes that follow it, here the six
    // letters added below.
    Bytes startBytes((const u8*)&start, (const u8*)(&start + 1));
    for (char c : std::string("hunter"))
        startBytes.push_back((u8)c);
    Deliver(EVENT_START, startBytes);

    Deliver(EVENT_KEY_DOWN, Key(KEY_TAB));  // moves the focus into the password entry
    // Blanking a release follows its press, not just this switch. Tab was pressed in the clear, so
    // its release stays readable; P was pressed while input was secret, so its release is blanked
    // even after the switch is off, or it would give the key away.
    EventSetSecretInput(true);
    Deliver(EVENT_KEY_UP, Key(KEY_TAB));
    Deliver(EVENT_KEY_DOWN, Key(KEY_P, 0, EVENT_MOD_SHIFT));
    Deliver(EVENT_CHAR, Key(u'P', 0, EVENT_MOD_SHIFT));
    Deliver(EVENT_IME_CHAR, Key(u'q'));
    Deliver(EVENT_KEY_DOWN, Key(KEY_P, OS_KEY_REPEAT, EVENT_MOD_SHIFT));
    // {start, end, cursor, composing, Korean, clauses, text bytes, clause bytes}, tail bytes, text.
    Bytes composition;
    // Text of 4 bytes plus clauses of 0 bytes make the tail of 4, which is the two UTF-16 units
    // appended next.
    for (u32 word : {1u, 2u, 2u, 1u, 0u, 0u, 4u, 0u, 4u})
        PutU32(&composition, word);
    composition.insert(composition.end(), {'q', 0, 'q', 0});
    Deliver(EVENT_IME_COMPOSITION, composition);
    EventSetSecretInput(false);
    Deliver(EVENT_KEY_UP, Key(KEY_P));       // its press was blanked
    Deliver(EVENT_KEY_DOWN, Key(KEY_X));
    Deliver(EVENT_CHAR, Key(u'x'));

    // A credential posted from another thread keeps its header only.
    const char key[] = "session-key";
    m_context->posted.SetLiveSource();  // as a live context's
    // The size counts the terminator too: 11 letters and a zero make 12 bytes. Both posts only
    // wait in the queue until EventDeliverQueue runs below.
    ASSERT_EQ(EventPostSecret(m_context, 2, 9, key, sizeof(key)), 1);
    ASSERT_EQ(EventPost(m_context, 2, 10, "open", 4), 1);
    // Static, because the handler lambda captures nothing and so cannot reach an ordinary local.
    // Clearing it keeps a repeated run of the test independent of the last one.
    static std::string s_dispatched;
    s_dispatched.clear();
    EventRegisterHandler(
        EVENT_POSTED,
        [](const EventInfo* info, const void* data) {
            // info->bytes includes the post header, so its size is taken off to append the payload
            // alone.
            s_dispatched.append((const char*)data + sizeof(EventPostHeader), info->bytes - sizeof(EventPostHeader));
        },
        0);
    EventDeliverQueue(m_context, &m_context->posted);
    // Handlers see the bytes; only the recording is blanked.
    EXPECT_EQ(s_dispatched, std::string(key, sizeof(key)) + "open");

    ASSERT_EQ(EventRecWriteFile(&m_context->recorder, m_context->recordFile), 1);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits. Read and write for the owner is the exact mode wanted,
    // with nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const std::vector<Parsed> records = ParseRecords(ReadFile(path));
    struct Expect {
        u32 id;
        u32 firstWord;  // the key or unit as recorded
    };
    // Rows stand in delivery order, with the posts last because they waited in the queue. For the
    // start record the first word is the low half of the file time, and for a post it is the type.
    const Expect expect[] = {
        {EVENT_START, (u32)start.fileTime},
        {EVENT_KEY_DOWN, KEY_TAB},
        {EVENT_KEY_UP, KEY_TAB},  // pressed before the secret entry had the focus
        {EVENT_KEY_DOWN, EVENT_SECRET_KEY},
        {EVENT_CHAR, EVENT_SECRET_CHAR},
        {EVENT_IME_CHAR, EVENT_SECRET_CHAR},
        {EVENT_KEY_DOWN, EVENT_SECRET_KEY},
        {EVENT_IME_COMPOSITION, 0},
        {EVENT_KEY_UP, EVENT_SECRET_KEY},
        {EVENT_KEY_DOWN, KEY_X},
        {EVENT_CHAR, u'x'},
        {EVENT_POSTED, 9},
        {EVENT_POSTED, 10},
    };
    // Stops the test on a wrong count, because the loop and the checks after it index into
    // records.
    ASSERT_EQ(records.size(), arrsize(expect));
    for (u32 i = 0; i < arrsize(expect); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].id, expect[i].id);
        EXPECT_TRUE(records[i].source);
        EXPECT_EQ(FirstWord(records[i].payload), expect[i].firstWord);
    }
    // The modifiers stay, so the replayed input state follows.
    EXPECT_EQ(records[3].payload[8], EVENT_MOD_SHIFT);
    // The extra bytes are still six in number but all zero, so the count in the start record
    // remains true.
    EXPECT_EQ(records[0].payload.size(), sizeof(EventStartRecord) + 6);
    EXPECT_EQ(Bytes(records[0].payload.begin() + sizeof(EventStartRecord), records[0].payload.end()), Bytes(6, 0));
    // Only the lengths stay, so that the record still holds what its header says.
    Bytes blankedComposition;
    // Nine header words, then the four tail bytes as one zero word. Positions and the composing
    // mark are zeroed as well; text bytes and tail bytes keep their 4.
    for (u32 word : {0u, 0u, 0u, 0u, 0u, 0u, 4u, 0u, 4u, 0u})
        PutU32(&blankedComposition, word);
    EXPECT_EQ(records[7].payload, blankedComposition);
    // Type 9, the value 2 and a size of 12 survive, followed by twelve zeros in place of the
    // credential.
    EXPECT_EQ(records[11].payload, (Bytes{9, 0, 0, 0, 2, 0, 0, 0, sizeof(key), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Blanking applies to a single post: the ordinary one queued right after the secret keeps its
    // text.
    EXPECT_EQ(Bytes(records[12].payload.end() - 4, records[12].payload.end()), (Bytes{'o', 'p', 'e', 'n'}));
    std::remove(path.c_str());
}

// ---------------------------------------------------------------------------
// Divergence: a replayed frame-data event against the live frame data
// ---------------------------------------------------------------------------

std::vector<Bytes> s_diverged;

void OnDiverge(const EventInfo* info, const void* data) {
    s_diverged.emplace_back((const u8*)data, (const u8*)data + info->bytes);
}

TEST_F(EvtRecContext, FrameDataDifferentFromTheLiveOneDispatchesDivergence) {
    s_diverged.clear();
    EventRegisterHandler(EVENT_DIVERGE, OnDiverge, 0);
    // On a little-endian machine this value lies in memory as the bytes 1 to 8, the same as the
    // first replayed payload.
    m_context->frameData = 0x0807060504030201ull;
    const Bytes same = {1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes other = {9, 2, 3, 4, 5, 6, 7, 8};
    EventDeliver(m_context, EVENT_MODE_STREAM, EVENT_FRAME_DATA, 8, same.data());
    EXPECT_TRUE(s_diverged.empty());
    EventDeliver(m_context, EVENT_MODE_STREAM, EVENT_FRAME_DATA, 8, other.data());
    ASSERT_EQ(s_diverged.size(), 1u);
    // The divergence payload is 16 bytes, the replayed data first and the live data after it.
    // Swapping the halves would fail the comparison.
    Bytes both = other;
    both.insert(both.end(), same.begin(), same.end());
    EXPECT_EQ(s_diverged[0], both);
}

// ---------------------------------------------------------------------------
// Wait points of the stream
// ---------------------------------------------------------------------------

u32 s_streamFrames;

void CountFrame(const EventInfo* info, const void*) {
    EXPECT_EQ(info->mode & EVENT_MODE_STREAM, (u32)EVENT_MODE_STREAM);
    ++s_streamFrames;
}

TEST_F(EvtRecContext, AWaitPointNeverSignalledHoldsTheStream) {
    m_context->flags |= EVT_FLAG_PLAYBACK;
    s_streamFrames = 0;
    EventRegisterHandler(EVENT_FRAME, CountFrame, 0);
    Bytes stream;
    const EventStartRecord start = {ExeTimeGetFileTime(), 1000, 0};
    stream.push_back(EVENT_START);
    // The start record carries a two-byte count because its size can vary. The tick, frame and
    // wait point records below have fixed sizes and go without one.
    PutU16(&stream, sizeof(start));
    stream.insert(stream.end(), (const u8*)&start, (const u8*)(&start + 1));
    // Gives tick, frame, wait 0, tick, frame, wait 5, and then the last tick and frame added after
    // the loop. Wait 0 lets the stream go on, so two frames come through before the wait on 5
    // holds the third.
    for (u32 bit : {0u, 5u}) {  // bit 0 is no wait at all
        for (u32 id : {EVENT_TICK, EVENT_FRAME}) {
            stream.push_back((u8)id);
            PutU32(&stream, 16);
        }
        stream.push_back(EVENT_WAIT_POINT);
        PutU32(&stream, bit);
    }
    stream.push_back(EVENT_TICK);
    PutU32(&stream, 16);
    stream.push_back(EVENT_FRAME);
    PutU32(&stream, 16);
    u32 bytes = (u32)stream.size();
    ASSERT_EQ(EventPostStream(m_context, stream.data(), &bytes), 1);
    // bytes goes in as the size offered and comes back as the size taken, so equality shows that
    // the queue accepted the whole stream.
    ASSERT_EQ(bytes, stream.size());

    // Far more passes than the stream has stops, so a wait that wrongly gave way after a few
    // passes would show as a third frame.
    for (int pass = 0; pass < 10; ++pass)
        EventRunStream(m_context);
    EXPECT_EQ(s_streamFrames, 2u);
    EXPECT_EQ(m_context->waitBit, 5u);
    EXPECT_FALSE(m_context->stream.IsEmpty());

    // The signal releases the held part, and one more pass plays it to the end. waitBit then
    // returns to 0, the value for no wait, which is why bit 0 cannot be waited for.
    EventSignalWaitBit(m_context, 5);
    EventRunStream(m_context);
    EXPECT_EQ(s_streamFrames, 3u);
    EXPECT_EQ(m_context->waitBit, 0u);
    EXPECT_TRUE(m_context->stream.IsEmpty());
}

// ---------------------------------------------------------------------------
// Malformed record files: a log line and an error result, never a fatal error
// ---------------------------------------------------------------------------

enum Outcome { REFUSED, FAILED, PLAYED };

// A null log means that no error line may appear at all. The struct stores a bare pointer, so the
// text has to outlive the case.
struct FileCase {
    const char* name;
    Bytes bytes;
    Outcome outcome;
    const char16_t* log;  // part of the error line; null for none
};

// The bytes go in exactly as given, counts included, so a case can write a count that does not
// match what follows.
Bytes WithRecords(std::initializer_list<u8> records) {
    Bytes out = Header();
    out.insert(out.end(), records);
    return out;
}

// A file of one variable-size record: header words, then a tail of tailBytes.
Bytes WithVariable(u32 id, std::initializer_list<u32> words, u32 tailBytes) {
    Bytes out = Header();
    out.push_back((u8)id);
    // The count covers the words and the tail: a post of three words with 4 tail bytes gives 16.
    // It is stored in 16 bits, so the sum must not pass 65535.
    PutU16(&out, (u32)words.size() * 4 + tailBytes);
    for (u32 word : words)
        PutU32(&out, word);
    out.insert(out.end(), tailBytes, 0x61);
    // One empty record follows, so a reader that steps too far or too short over the variable one
    // does not end cleanly.
    out.push_back(EVENT_APP_A);
    return out;
}

void NoOp(const EventInfo*, const void*) {}

// In a child: plays the file to its end and exits 0 when the outcome and the log match.
void PlayCase(const FileCase& c) {
    // A playback that never finishes is killed by the alarm signal after 60 seconds, and that does
    // not count as an exit with code 0.
    alarm(60);
    const std::string path = TestPath("case.rec");
    // The path carries the child's own process id, so a file left by an earlier case does not
    // stand in for the missing one.
    if (c.bytes.size() != 1 || c.bytes[0] != 0xFF)  // 0xFF alone: no file at all
        WriteFile(path, c.bytes);
    LogAddHandler(CaptureLog);
    // ExeRun is entered only when a context was created, since it blocks until something quits it,
    // and a refused file leaves nothing to do so.
    const bool created = EventContextCreatePlayback(NoOp, Wide(path).c_str());
    if (created)
        ExeRun();
    const Outcome outcome = !created ? REFUSED : EventPlaybackFailed() ? FAILED : PLAYED;
    // With a log text one matching line is enough, whatever the outcome: a skipped empty record is
    // logged although the file plays through.
    bool ok = outcome == c.outcome && (c.log ? Logged(c.log) : s_log.empty());
    if (!ok) {
        std::fprintf(stderr, "outcome %d, %zu error lines\n", outcome, s_log.size());
        for (const std::u16string& line : s_log)
            std::fprintf(stderr, "  %s\n", std::string(line.begin(), line.end()).c_str());
    }
    // _exit runs no exit handlers or static destructors and flushes no streams, so stderr is
    // flushed by hand first.
    std::fflush(stderr);
    _exit(ok ? 0 : 1);
}

TEST(EvtFile, MalformedFilesEndPlaybackWithALogLineAndAnError) {
    Bytes otherBuild = Header(EVENT_FILE_MAGIC, 1);
    Bytes tooLarge = Header();
    // resize counts the header already present, so this file is one byte over the maximum and the
    // next one exactly at it. The filler is a run of one-byte empty records, so the largest file
    // is valid and plays.
    tooLarge.resize(EVENT_FILE_MAX_BYTES + 1, EVENT_APP_A);
    Bytes largest = Header();
    largest.resize(EVENT_FILE_MAX_BYTES, EVENT_APP_A);
    const std::string expected = std::to_string(ProgramGetBuild());
    // A named local, because the case below keeps only a pointer into it. The found build is the 1
    // given to otherBuild.
    const std::u16string buildLine = u"': found 1, expected " + Wide(expected);
    // Faults in the header or the size are found on creation, so they are REFUSED; a bad record is
    // met only while playing, so it is FAILED. In the huge text case, 0xFFFFFFFE plus 4 wraps to 2
    // in 32 bits and would equal the tail of 2, so the sum needs a wider type. The valid
    // composition has 2 text bytes and 12 clause bytes for its tail of 14.
    const FileCase cases[] = {
        {"missing", {0xFF}, REFUSED, u"Failed to open playback file"},
        {"empty", {}, REFUSED, u"Invalid playback file"},
        {"short header", {'r', 't', 'v', 'e', 1}, REFUSED, u"Invalid playback file"},
        {"wrong magic", Header(0x65767473), REFUSED, u"Invalid playback file"},
        {"other build", otherBuild, REFUSED, buildLine.c_str()},
        {"too large", tooLarge, REFUSED, u"Invalid playback file"},
        {"id 48", WithRecords({EVENT_APP_A, 48}), FAILED, u"Event log file invalid"},
        {"id 48 with the source bit", WithRecords({48 | 0x80}), FAILED, u"Event log file invalid"},
        {"variable record past the end", WithRecords({EVENT_POSTED, 20, 0, 1, 2, 3}), FAILED,
         u"Event log file invalid"},
        {"variable count cut", WithRecords({EVENT_POSTED, 20}), FAILED, u"Event log file invalid"},
        {"fixed record past the end", WithRecords({EVENT_KEY_DOWN, 1, 2, 3, 4, 5}), FAILED,
         u"Event log file invalid"},
        {"u16 count of 0", WithRecords({EVENT_IME_CANDIDATES_CHANGED, 0, 0, EVENT_APP_A}), PLAYED,
         u"Event: empty record 16 skipped"},
        // Variable-size records hold what their header says, or the file is invalid.
        {"post shorter than its header", WithRecords({EVENT_POSTED, 2, 0, 1, 2}), FAILED, u"Event log file invalid"},
        {"post of more bytes than it holds", WithVariable(EVENT_POSTED, {7, 1, 5}, 4), FAILED,
         u"Event log file invalid"},
        {"post of fewer bytes than it holds", WithVariable(EVENT_POSTED, {7, 1, 3}, 4), FAILED,
         u"Event log file invalid"},
        {"post", WithVariable(EVENT_POSTED, {7, 1, 4}, 4), PLAYED, nullptr},
        {"start whose extra bytes disagree", WithVariable(EVENT_START, {1, 0, 1000, 100}, 3), FAILED,
         u"Event log file invalid"},
        {"candidates without their strings", WithVariable(EVENT_IME_CANDIDATES_OPENED, {0, 0, 0, 0, 0, 0, 0, 8}, 0),
         FAILED, u"Event log file invalid"},
        {"candidates", WithVariable(EVENT_IME_CANDIDATES_CHANGED, {0, 0, 0, 0, 0, 0, 0, 8}, 8), PLAYED, nullptr},
        {"reading cut", WithVariable(EVENT_IME_READING, {1, 2, 0, 4}, 2), FAILED, u"Event log file invalid"},
        {"composition tail not its text and clauses", WithVariable(EVENT_IME_COMPOSITION, {0, 1, 1, 1, 0, 0, 2, 2, 2}, 2),
         FAILED, u"Event log file invalid"},
        {"composition of a huge text", WithVariable(EVENT_IME_COMPOSITION, {0, 1, 1, 1, 0, 0, 0xFFFFFFFE, 4, 2}, 2),
         FAILED, u"Event log file invalid"},
        {"composition", WithVariable(EVENT_IME_COMPOSITION, {0, 1, 1, 1, 0, 1, 2, 12, 14}, 14), PLAYED, nullptr},
        {"header only", Header(), PLAYED, nullptr},
        {"largest file", largest, PLAYED, nullptr},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh process, because PlayCase ends its own and ExeRun runs once per
        // process. The parent sees just the exit code and the stderr lines.
        EXPECT_EXIT(PlayCase(c), ::testing::ExitedWithCode(0), "");
    }
}

// In a child: a recording of 10,000 empty records plays to its end with the
// first line and one count line, not a line for each record.
void PlayFloodOfEmptyRecords() {
    alarm(60);
    Bytes bytes = Header();
    // Each record is three bytes: the id with its source flag and a count of 0. Of the 10000, one
    // is logged in full, which leaves the 9999 named in the count line.
    for (u32 record = 0; record < 10000; ++record)
        bytes.insert(bytes.end(), {EVENT_IME_CANDIDATES_CHANGED | EVENT_HDR_ID_FLAG_SOURCE, 0, 0});
    const std::string path = TestPath("flood.rec");
    WriteFile(path, bytes);
    LogAddHandler(CaptureLog);
    const bool created = EventContextCreatePlayback(NoOp, Wide(path).c_str());
    if (created)
        ExeRun();
    LogThrottleFlush();  // as the log file's close at the end of the run does
    const std::vector<std::u16string> expected = {
        u"Event: empty record 16 skipped",
        u"Log: 9999 more lines like \"Event: empty record 16 skipped\" were not logged",
    };
    // Compares the whole log, so an extra line, a missing one or a changed order fails, unlike the
    // partial match in PlayCase.
    const bool ok = created && !EventPlaybackFailed() && s_log == expected;
    if (!ok) {
        std::fprintf(stderr, "%zu error lines\n", s_log.size());
        // Capped at ten lines, since a throttle that failed could leave thousands.
        for (size_t line = 0; line < s_log.size() && line < 10; ++line)
            std::fprintf(stderr, "  %s\n", std::string(s_log[line].begin(), s_log[line].end()).c_str());
    }
    std::fflush(stderr);
    _exit(ok ? 0 : 1);
}

TEST(EvtFile, AFloodOfBadRecordsLogsTheFirstAndACount) {
    EXPECT_EXIT(PlayFloodOfEmptyRecords(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
