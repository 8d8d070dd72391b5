// The cinematic client: scripts parsed from their bytes, tracks played on
// the test's clock (the elapsed seconds the game camera hands over), and a
// cinematic's life through the server's messages, against the recording
// fakes of the map, the views, sound, post-processing and the downloader.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CinScript.h"
#include "Ov/Cinematic/CinMsgTable.h"
#include "Ov/Cinematic/CinematicCli.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameTree.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeSound.h"
#include "Net/Msg/MsgClientTestKit.h"
#include "TestContext.h"

using namespace msg_test;

namespace {

constexpr float PI = 3.14159265f;

// Angles come out of the client in radians, while the scripts and the expected values are in
// degrees.
float Degrees(float radians) {
    return radians * 180 / PI;
}

// A script as the server writes it.
struct Script {
    // The version byte goes in first, and it also fixes the layout of what follows: any version
    // but 0 puts a group byte into each statement that St writes. A Script is therefore bound to
    // one layout from its construction on.
    std::vector<u8> bytes;
    bool grouped;
    explicit Script(u8 version) : bytes{version}, grouped(version != 0) {}
    Script& U8(u32 v) { return Put(v, 1); }
    Script& U16(u32 v) { return Put(v, 2); }
    Script& U32(u32 v) { return Put(v, 4); }
    // Appends the low n bytes of v, least significant first, so U16(500) adds 0xF4, 0x01. Higher
    // bits are cut without notice, and negative values go in as their two's complement. Returning
    // the script lets statements be chained in the order in which they are to lie in the bytes.
    Script& Put(u32 v, int n) {
        for (int i = 0; i < n; ++i)
            bytes.push_back(u8(v >> (8 * i)));
        return *this;
    }
    // Writes one 16-bit unit for each char and closes with a zero unit. Going through u8 keeps a
    // char above 0x7F from being sign-extended.
    Script& Str(const char* text) {
        for (; *text; ++text)
            U16(u8(*text));
        return U16(0);
    }
    // A statement's number and common header.
    Script& St(u32 number, u32 track, i32 ms, u32 group = 0) {
        // The group byte sits between number and track, and only in a grouped script; in a version
        // 0 script the group argument has no effect. The header is thus 6 bytes or 7, and the
        // statement's own values must be chained right after it.
        U8(number);
        if (grouped)
            U8(group);
        return U8(track).U32(u32(ms));
    }
    // A camera angle key.
    Script& Angle(u32 track, i32 ms, u32 distance, i32 yaw, i32 pitch, u32 flags) {
        // Adds 6 bytes behind the header: distance 2, yaw 2, pitch 1, flags 1. Yaw and pitch are
        // whole degrees cut to their field, so a yaw of -170 is stored as 0xFF56 and a pitch of
        // -10 as 0xF6.
        return St(CIN_ST_ANGLE, track, ms).U16(distance).U16(u32(yaw) & 0xFFFF).U8(u32(pitch) & 0xFF).U8(flags);
    }
};

// The capture request carries pointers, not values: whoever answers it writes the pose through
// them into the sender's storage.
struct CaptureMsg {
    float* position;
    float* lookAt;
    float* fov;
};

// The game view's camera, handed out when the cinematic captures it: 100
// units east of the origin at eye height.
int GameViewProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The frame is registered for the capture alone; whatever else reaches it goes to the default
    // handling.
    if (hdr->msgId != CIN_UI_CAPTURE_CAMERA)
        return FrameDefProc(hdr, msg, out);
    const auto* capture = static_cast<const CaptureMsg*>(msg);
    const float position[3] = {100, 0, 0};
    // Looking at the origin from 100 units along x gives the starting pose a distance of 100 and a
    // yaw of 0, which the camera tests build on.
    std::copy_n(position, 3, capture->position);
    std::fill_n(capture->lookAt, 3, 0.0f);
    *capture->fov = 1;
    return 1;
}

// Turns a recorded UI message into the one line the tests compare. The payload's layout depends on
// the message, so each case reads only the words it knows; ids without a case show just their
// head, and their payload is not checked.
std::string Format(u32 msgId, const void* msg) {
    const auto* words = static_cast<const u32*>(msg);
    char line[96];
    switch (msgId) {
    // The first word holds the bits of a float, the fade's seconds, so it is reinterpreted rather
    // than converted: a fade of 500 ms shows as 0.5.
    case CIN_UI_FADE_IN:
        std::snprintf(line, sizeof(line), "0x%08X {%g}", msgId, double(std::bit_cast<float>(words[0])));
        return line;
    case CIN_UI_FADE_COLOUR:
        std::snprintf(line, sizeof(line), "0x%08X {%g, 0x%08X, %u}", msgId, double(std::bit_cast<float>(words[0])),
                      words[1], words[2]);
        return line;
    case CIN_UI_BEGIN:
        return fr_test::UiLogWords(msgId, msg, 1);
    // Here the payload is a pointer to the text, not the text itself, hence the extra dereference.
    case CIN_UI_TEXT:
        return fr_test::UiLogHead(msgId) + " " + fr_test::Narrow(*static_cast<const wchar* const*>(msg));
    default:
        return fr_test::UiLogHead(msgId);
    }
}

// Drives the client as the game does: Recv hands records to the message handlers, Update moves the
// clock and returns the camera, and the Take functions fetch what the client told the UI, the
// fakes and the log. Taking also empties, so a test takes once to discard the lines of its
// preparation and again to see only what the step under test caused.
class CinematicTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The context starts first, since the UI log and the frame below are set up inside it;
        // TearDown stops it last.
        m_props.Start(PROP_FLAG_INTERACTIVE);
        static const u32 ids[] = {CIN_UI_SCREEN_SCALE, CIN_UI_SCREEN_EFFECT, CIN_UI_SERVER_PAIR, CIN_UI_BEGIN,
                                  CIN_UI_TEXT,         CIN_UI_CAPTION,       CIN_UI_END,         CIN_UI_BEGIN_FLAGGED,
                                  CIN_UI_FADE_IN,      CIN_UI_FADE_COLOUR};
        fr_test::UiLogStart(ids, u32(std::size(ids)), Format);
        // Without a view registered for the capture message, no one would fill in the pose the
        // camera starts from.
        FrameRegisterMessage(FrameCreate(0, 0, 0, GameViewProc, nullptr, nullptr), CIN_UI_CAPTURE_CAMERA);
        // The fakes are shared by the tests of the process, so places and altitudes left by an
        // earlier test have to go.
        FakeAgentViewGet() = {};
        FakeMapGet() = {};
        // The flush comes before the clear, so that lines held back from an earlier test do not
        // count as errors of this one.
        LogThrottleFlush();
        ErrorLines().clear();
        LogAddHandler(OnLog);
        FakeCalls().clear();
    }
    void TearDown() override {
        // The client's state outlives the fixture. It is reset while the context and the logs are
        // still up, and the next test starts without a script.
        CinematicCliReset();
        LogRemoveHandler(OnLog);
        fr_test::UiLogStop();
        m_props.Stop();
    }

    static void Recv(std::vector<u32> words, const void* tail = nullptr, u32 tailBytes = 0) {
        // The record has the full buffer size and is zeroed, so fields a test leaves out read as
        // 0. The first word is the message id, which also selects the handler, counted from
        // CIN_MSG_RECV_FIRST; the tail follows directly after the last word given. Words and tail
        // together must fit the buffer.
        std::vector<u32> record(MSG_MAX_BUFFER_SIZE / 4, 0);
        std::copy(words.begin(), words.end(), record.begin());
        if (tailBytes)
            std::memcpy(&record[words.size()], tail, tailBytes);
        g_cinMsgHandlers[record[0] - CIN_MSG_RECV_FIRST](record.data(), nullptr);
    }
    static void Piece(const u8* bytes, u32 count) { Recv({CIN_RECV_PIECE, count}, bytes, count); }
    // The script in pieces of the largest size, then the empty piece.
    static void Send(const Script& script) {
        // The last piece carries only what is left. The empty piece is what completes the script:
        // until it arrives, the bytes are collected but not parsed.
        for (u32 at = 0; at < script.bytes.size(); at += CIN_PIECE_BYTES)
            Piece(script.bytes.data() + at, std::min<u32>(CIN_PIECE_BYTES, u32(script.bytes.size()) - at));
        Piece(nullptr, 0);
    }
    static void Bind(u32 token, u32 agent, const char* name) {
        // The name field has a fixed size and is sent whole, zero-padded. The name must be shorter
        // than CIN_NAME_CHARS so that a terminator remains.
        wchar chars[CIN_NAME_CHARS] = {};
        for (u32 i = 0; name[i]; ++i)
            chars[i] = wchar(name[i]);
        Recv({CIN_RECV_BIND, token, agent}, chars, sizeof(chars));
    }
    // A received script begun, its track 1 started.
    static void Play(const Script& script) {
        // The order matters: a begin or a track start without a received script is dropped with an
        // error. Track time starts at 0 here and moves only through Update.
        Send(script);
        Recv({CIN_RECV_BEGIN});
        Recv({CIN_RECV_START_TRACK, 1});
    }
    struct Camera {
        float position[3], lookAt[3], fov;
        u32 flags;
    };
    static Camera Update(float seconds) {
        // Zeroed first, so a value the client leaves alone reads as 0 instead of garbage.
        Camera camera{};
        CinematicCliUpdate(seconds, camera.position, camera.lookAt, &camera.fov, &camera.flags);
        return camera;
    }
    static CiCliScript* Running() { return CinematicCliGetScript(); }
    static Lines TakeUi() { return fr_test::UiLogTake(); }
    static Lines TakeCalls() {
        Lines calls;
        calls.swap(FakeCalls());
        return calls;
    }
    static bool Has(const Lines& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    TestContext m_props;
};

// ---- the byte format ----

TEST_F(CinematicTest, ACameraKeyReadsElevenBytesOrTwelveWithGroups) {
    // Both layouts must parse to the same events; only the byte count differs.
    for (u8 version : {0, 1}) {
        SCOPED_TRACE(version);
        Script script(version);
        script.Angle(1, 1500, 300, 190, 0xF6, 0x08).St(28, 1, 2000);
        CiCliScript parsed;
        ASSERT_TRUE(CinScriptParse(&parsed, script.bytes.data(), u32(script.bytes.size())));
        ASSERT_EQ(parsed.events.size(), 2u);
        // Version byte, camera key, then a bare header: 1 + 12 + 6 = 19 bytes without groups, 1 +
        // 13 + 7 = 21 with them.
        EXPECT_EQ(script.bytes.size(), 1u + (version ? 13 : 12) + (version ? 7 : 6));
        const CiEvent& key = parsed.events[0];
        EXPECT_EQ(key.kind, CIN_ST_ANGLE);
        EXPECT_EQ(key.track, 1u);
        EXPECT_FLOAT_EQ(key.time, 1.5f);
        // Events keep their values as raw words: distance and angles are float bits, the flags a
        // plain integer.
        EXPECT_EQ(std::bit_cast<float>(key.a), 300.0f);
        // The yaw of 190 degrees comes back as 190 - 360 = -170, and the pitch byte 0xF6 is read
        // as signed, 246 - 256 = -10.
        EXPECT_NEAR(Degrees(std::bit_cast<float>(key.b)), -170.0f, 1e-4);
        EXPECT_NEAR(Degrees(std::bit_cast<float>(key.c)), -10.0f, 1e-4);
        EXPECT_EQ(key.d, 0x08u);
        EXPECT_EQ(parsed.events[1].kind, 28u);
    }
}

TEST_F(CinematicTest, BrokenDataEndsTheParseKeepingWhatCameBefore) {
    // One complete statement in front of each tail: its event must survive whatever follows it.
    const Script good = Script(0).St(10, 1, 0).U16(500);
    // A tail's complete statements count and the first broken one ends the parse. In "truncated
    // value" statement 28 is whole and statement 10 has one of its two value bytes, which leaves 2
    // events; in "no such statement" the valid 28 behind the unknown 2 is not reached.
    const struct {
        const char* name;
        std::vector<u8> tail;  // after the good statement
        bool ok;
        size_t events;
    } rows[] = {
        {"nothing more", {}, true, 1},
        {"truncated time", {10, 1, 0, 0}, false, 1},
        {"truncated value", {28, 1, 0, 0, 0, 0, 10, 1, 0, 0, 0, 0, 7}, false, 2},
        {"no such statement", {2, 1, 0, 0, 0, 0, 28, 1, 0, 0, 0, 0}, false, 1},
        {"statement past the table", {95, 1, 0, 0, 0, 0}, false, 1},
        {"string without terminator", {34, 1, 0, 0, 0, 0, 'a', 0, 'b', 0}, false, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<u8> bytes = good.bytes;
        bytes.insert(bytes.end(), row.tail.begin(), row.tail.end());
        CiCliScript parsed;
        EXPECT_EQ(CinScriptParse(&parsed, bytes.data(), u32(bytes.size())), row.ok);
        EXPECT_EQ(parsed.events.size(), row.events);
        EXPECT_EQ(TakeErrorLines(), row.ok ? Lines{} : Lines{"Invalid cinematic script received"});
    }
    // No bytes at all is an error, as even the version is missing, but a version alone is a valid
    // script without events.
    CiCliScript empty;
    EXPECT_FALSE(CinScriptParse(&empty, nullptr, 0));
    EXPECT_EQ(TakeErrorLines(), Lines{"Invalid cinematic script received"});
    const u8 version = 1;
    CiCliScript bare;
    EXPECT_TRUE(CinScriptParse(&bare, &version, 1));
    EXPECT_TRUE(bare.events.empty() && bare.tracks.empty());
}

TEST_F(CinematicTest, PositionsTracksAndSoundScalesAreReadAsTheyAreMeant) {
    FakeMapGet().altitude = 25;
    Script script(0);
    // Position statements carry no time or track, so they are written without St: number, position
    // id, then signed whole coordinates. Id 3 is given twice and the later one wins; id 4 gives
    // only x and y and takes its z from the map's altitude, 25.
    script.U8(CIN_ST_POSITION).U8(3).U32(1).U32(2).U32(3);
    script.U8(CIN_ST_POSITION).U8(3).U32(10).U32(u32(-20)).U32(30);
    script.U8(CIN_ST_POSITION_GROUND).U8(4).U32(5).U32(6);
    // These become events 0 to 3, on tracks 2, 2, 0 and 2. Of the sound scales below only the
    // second becomes an event, number 4 on track 0.
    script.St(1, 2, 0).U32(0).St(1, 2, 0).U32(1);
    script.St(1, 0, 0).U32(2);
    script.St(1, 2, 0).U32(3);
    // A category past the table is dropped; a volume past 100 % is full.
    script.St(CIN_ST_SOUND_SCALE, 0, 0).U8(4).U8(50).U16(0);
    script.St(CIN_ST_SOUND_SCALE, 0, 0).U8(3).U8(150).U16(0);
    CiCliScript parsed;
    ASSERT_TRUE(CinScriptParse(&parsed, script.bytes.data(), u32(script.bytes.size())));
    // Two entries for ids 3 and 4: the size counts the positions given, not the highest id.
    EXPECT_EQ(parsed.positions.size(), 2u);
    EXPECT_EQ(parsed.positions[3].x, 10.0f);
    EXPECT_EQ(parsed.positions[3].y, -20.0f);
    EXPECT_EQ(parsed.positions[3].z, 30.0f);
    EXPECT_EQ(parsed.positions[4].z, 25.0f);
    ASSERT_EQ(parsed.events.size(), 5u);
    EXPECT_EQ(parsed.events[4].a, 3u);
    EXPECT_EQ(parsed.events[4].b, 100u);
    // Track 2's events are not contiguous: its last run counts.
    ASSERT_EQ(parsed.tracks.size(), 3u);
    EXPECT_EQ(parsed.tracks[2].first, 3u);
    EXPECT_EQ(parsed.tracks[2].count, 1u);
    // Track 0 has events 2 and 4, so its last run is event 4 alone.
    EXPECT_EQ(parsed.tracks[0].first, 4u);
    EXPECT_EQ(parsed.tracks[0].count, 1u);
}

// ---- the player ----

TEST_F(CinematicTest, ScreenFadesTakeTheirColourRow) {
    // Statement 12 names a colour row, statement 11 does not and gets the same colour and last
    // value as row 10 here. All three lie at time 0, so an update of no length fires them, in
    // script order.
    Play(Script(0).St(12, 1, 0).U16(500).U8(3).St(12, 1, 0).U16(250).U8(10).St(11, 1, 0).U16(1000));
    TakeUi();
    Update(0);
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(CIN_UI_FADE_COLOUR) + " {0.5, 0x23288CFF, 4}",
                               fr_test::UiLogHead(CIN_UI_FADE_COLOUR) + " {0.25, 0xFF000000, 7}",
                               fr_test::UiLogHead(CIN_UI_FADE_COLOUR) + " {1, 0xFF000000, 7}"}));
}

TEST_F(CinematicTest, CameraKeysTurnTheShortWayAndKeepTheFieldOfViewSane) {
    // The captured camera looks west from 100 units east: yaw 0.
    Play(Script(0)
             .Angle(1, 0, 100, 170, 0, 0)
             .Angle(1, 2000, 100, -170, 0, 0x01)  // interpolated, no direction
             .St(CIN_ST_FOV, 1, 1000)
             .U8(20)
             .U8(0));
    // From 170 to -170 is -340 degrees one way and +20 the other. The key takes the +20 over two
    // seconds: 180 after one, 190 after two. The yaw is left at 190 rather than wrapped to -170.
    Camera camera = Update(0);
    EXPECT_NEAR(Degrees(Running()->m_cameraAngle.yaw), 170.0f, 1e-3);
    EXPECT_FLOAT_EQ(camera.fov, CIN_FOV_DEFAULT);
    camera = Update(1);
    // Halfway: through 180 degrees, not back through 0.
    EXPECT_NEAR(Degrees(Running()->m_cameraAngle.yaw), 180.0f, 1e-3);
    // A 20 degree field of view is outside the camera's range.
    EXPECT_FLOAT_EQ(camera.fov, CIN_FOV_DEFAULT);
    camera = Update(1);
    EXPECT_NEAR(Degrees(Running()->m_cameraAngle.yaw), 190.0f, 1e-3);
    // At yaw 190 and distance 100 around the origin, x is 100 * cos(190), which equals -100 *
    // cos(10); y follows the same way with the sine.
    EXPECT_NEAR(camera.position[0], -100 * std::cos(10 * PI / 180), 1e-3);
    EXPECT_NEAR(camera.position[1], -100 * std::sin(10 * PI / 180), 1e-3);
}

TEST_F(CinematicTest, KeysAtOneTimeJumpAndKeysOutOfOrderArePassed) {
    // An interpolated key at or before the one ahead of it is reached at once.
    for (const i32 secondMs : {1000, 500}) {
        SCOPED_TRACE(secondMs);
        Play(Script(0).Angle(1, 1000, 100, 0, 0, 0).Angle(1, secondMs, 300, 0, 0, 0x01));
        // At half a second the first key is still ahead. The second must not be taken yet, even
        // when its own time is 500 ms, because keys are passed in script order.
        Update(0.5f);
        EXPECT_EQ(Running()->m_cameraAngle.distance, 100.0f);
        // At one second both keys are passed in a single update. The time between them is 0 or
        // -500 ms, which leaves nothing to interpolate over, so the distance is 300 at once.
        Update(0.5f);
        EXPECT_EQ(Running()->m_cameraAngle.distance, 300.0f);
        CinematicCliReset();
    }
}

TEST_F(CinematicTest, LookAtWaitsForItsCharacterTokenToBeBound) {
    // The agent stands at 10, 20, 30 and is 40 high; the look-at point is moved by three quarters
    // of that height, 30 - 30 = 0 in z.
    FakeAgentViewGet().places[77] = {{10, 20, 30}, 40};
    Send(Script(0).St(CIN_ST_LOOK_CHAR, 1, 0).U8(5).U8(0));
    Recv({CIN_RECV_BEGIN});
    Recv({CIN_RECV_START_TRACK, 1});
    Camera camera = Update(0.1f);
    EXPECT_EQ(camera.lookAt[0], 0.0f);
    const Lines errors = TakeErrorLines();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], "Character token 5 unavailable for resolution");
    Bind(5, 77, "Ann");
    // The statement fired in the first update, yet the binding still takes effect: the token is
    // looked up again later, not just when the key is reached.
    camera = Update(0.1f);
    EXPECT_EQ(camera.lookAt[0], 10.0f);
    EXPECT_EQ(camera.lookAt[1], 20.0f);
    EXPECT_EQ(camera.lookAt[2], 30.0f - 0.75f * 40);
    EXPECT_TRUE(TakeErrorLines().empty());
}

TEST_F(CinematicTest, ARepeatCountOfTwoPlaysItsGroupThreeTimes) {
    // Groups need a version 1 script. Group 5 fades at 0 and repeats at one second; the count of 2
    // comes on top of the first pass, which makes three fades of 0.1. Group 6 is outside the
    // repeat and plays its 0.2 once.
    Play(Script(1).St(10, 1, 0, 5).U16(100).St(CIN_ST_REPEAT, 1, 1000, 5).U8(2).St(10, 1, 0, 6).U16(200));
    TakeUi();
    // More updates than three passes need, so that a fourth pass would show up in the log.
    for (int step = 0; step < 10; ++step)
        Update(1);
    EXPECT_EQ(TakeUi(),
              (Lines{fr_test::UiLogHead(CIN_UI_FADE_IN) + " {0.1}", fr_test::UiLogHead(CIN_UI_FADE_IN) + " {0.2}",
                     fr_test::UiLogHead(CIN_UI_FADE_IN) + " {0.1}", fr_test::UiLogHead(CIN_UI_FADE_IN) + " {0.1}"}));
}

// ---- the client ----

TEST_F(CinematicTest, ACinematicEndsOnceItsPendingEventsHaveFired) {
    // A complete script already counts as playing, but the UI hears nothing until the begin
    // message.
    Send(Script(0).Angle(1, 0, 200, 0, 0, 0).St(10, 1, 3000).U16(500));
    EXPECT_TRUE(CinematicCliIsPlaying());
    EXPECT_TRUE(TakeUi().empty());
    Recv({CIN_RECV_BEGIN});
    EXPECT_EQ(TakeUi(), Lines{fr_test::UiLogHead(CIN_UI_BEGIN) + " {1}"});
    const Lines begin = TakeCalls();
    for (const char* call : {"MapPause", "AvCinematicBegin", "DownloadSetPaused 1"})
        EXPECT_TRUE(Has(begin, call)) << call;
    Recv({CIN_RECV_START_TRACK, 1});
    // The end arrives while the fade at three seconds is still pending. It is only noted: two
    // updates pass without the ended flag, and the third fires the fade and then ends, in that
    // order.
    Recv({CIN_RECV_END});
    EXPECT_EQ(Update(1).flags, 0u);
    EXPECT_EQ(Update(1).flags, 0u);
    EXPECT_TRUE(TakeUi().empty());
    EXPECT_EQ(Update(1).flags, u32(CIN_UPDATE_ENDED));
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(CIN_UI_FADE_IN) + " {0.5}", fr_test::UiLogHead(CIN_UI_END)}));
    EXPECT_FALSE(CinematicCliIsPlaying());
    const Lines end = TakeCalls();
    for (const char* call : {"MapResume", "AvCinematicEnd", "DownloadSetPaused 0", "PostProcFadeOut 0",
                             "SndSetVar 0x302fd00d 0"})
        EXPECT_TRUE(Has(end, call)) << call;
}

TEST_F(CinematicTest, AStopEndsAtTheNextUpdateAndAResetTellsNoOne) {
    Play(Script(0).St(10, 1, 3000).U16(500));
    // Unlike the end message, a stop does not wait for the event at three seconds; the next update
    // ends the cinematic.
    Recv({CIN_RECV_STOP});
    EXPECT_EQ(Update(0.1f).flags, u32(CIN_UPDATE_ENDED));
    EXPECT_TRUE(Has(TakeUi(), fr_test::UiLogHead(CIN_UI_END)));

    Play(Script(0).St(10, 1, 3000).U16(500));
    TakeUi();
    TakeCalls();
    // A reset sends no UI message, but it must still undo what the begin switched: map, agent
    // views and downloads.
    CinematicCliReset();
    EXPECT_FALSE(CinematicCliIsPlaying());
    EXPECT_TRUE(TakeUi().empty());
    const Lines calls = TakeCalls();
    for (const char* call : {"MapResume", "AvCinematicEnd", "DownloadSetPaused 0"})
        EXPECT_TRUE(Has(calls, call)) << call;
}

TEST_F(CinematicTest, ANewScriptReplacesTheRunningOne) {
    Play(Script(0).St(28, 1, 0));
    TakeUi();
    TakeCalls();
    const u8 version = 0;
    // The first piece of a new script is enough to end the running one, before the new script is
    // complete. Between that piece and the empty one, nothing is playing.
    Piece(&version, 1);
    EXPECT_EQ(TakeUi(), Lines{fr_test::UiLogHead(CIN_UI_END)});
    EXPECT_FALSE(CinematicCliIsPlaying());
    Piece(nullptr, 0);
    ASSERT_TRUE(CinematicCliIsPlaying());
    TakeCalls();
    // A script that never began switches nothing back when it is replaced,
    // and a begun one does not begin again.
    Send(Script(0).St(28, 1, 0));
    EXPECT_TRUE(TakeUi().empty());
    EXPECT_FALSE(Has(TakeCalls(), "AvCinematicEnd"));
    Recv({CIN_RECV_BEGIN});
    TakeUi();
    TakeCalls();
    Recv({CIN_RECV_BEGIN});
    EXPECT_TRUE(TakeUi().empty());
    EXPECT_FALSE(Has(TakeCalls(), "AvCinematicBegin"));
    // The error log has not been taken before in this test, so the one line, from the second
    // begin, also shows that the replacements logged none.
    EXPECT_EQ(TakeErrorLines().size(), 1u);
}

TEST_F(CinematicTest, CommandsWithoutAScriptAreDropped) {
    for (const u32 id : {CIN_RECV_START_TRACK, CIN_RECV_BIND, CIN_RECV_BEGIN, CIN_RECV_END}) {
        SCOPED_TRACE(id);
        Recv({id, 1, 2});
        const Lines errors = TakeErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("dropped"), std::string::npos);
    }
    // A stop or a pair without a script is ignored silently, unlike the four commands above.
    Recv({CIN_RECV_STOP});
    Recv({CIN_RECV_PAIR, 1, 2});
    EXPECT_TRUE(TakeErrorLines().empty());
    EXPECT_FALSE(CinematicCliIsPlaying());
    // Before the begin the pair is not shown either.
    Send(Script(0));
    Recv({CIN_RECV_PAIR, 1, 2});
    EXPECT_TRUE(TakeUi().empty());
}

TEST_F(CinematicTest, AScriptPastTheReceiveLimitIsDropped) {
    const std::vector<u8> piece(CIN_PIECE_BYTES, 28);
    // The loop runs once more than the number of whole pieces that fit, so the total is past the
    // limit whether or not the limit is a multiple of the piece size.
    for (u32 i = 0; i <= CIN_RECEIVE_MAX / CIN_PIECE_BYTES; ++i)
        Piece(piece.data(), CIN_PIECE_BYTES);
    EXPECT_EQ(TakeErrorLines().size(), 1u);
    // The empty piece after the overflow must not turn the dropped bytes into a script, and the
    // next script must start from an empty buffer: exactly one event, with nothing left over in
    // front.
    Piece(nullptr, 0);
    EXPECT_FALSE(CinematicCliIsPlaying());
    Send(Script(0).St(28, 1, 0));
    ASSERT_TRUE(CinematicCliIsPlaying());
    EXPECT_EQ(Running()->events.size(), 1u);
}

}  // namespace
