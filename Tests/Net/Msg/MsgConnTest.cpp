/*
 * Follows a connection from the key agreement through buffered sending to its destruction.
 * Handshake records reach MsgConnReceive whole, split or followed by enciphered messages, and the
 * callback and the returned value show how each was taken. Once encrypted, messages collect in a
 * staging buffer that goes out when a segment is full or on a flush, which a MsgQueue can do for
 * several connections. Twin pipes share a seed, so one can encipher what another receives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Base/Os/OsExe.h"
#include "MsgTestChannel.h"
#include "MsgTestPipe.h"
#include "TestContext.h"

namespace {

using Bytes = std::vector<u8>;

class MsgConnTest : public ::testing::Test {
protected:
    void SetUp() override { MsgTestRegisterChannel(); }
    void TearDown() override { MsgChannelDestroyAll(); }
};

// Collects what the callback reports. The result is what Notify returns, and a zero there makes
// the receive fail.
struct Notes {
    std::vector<u32> codes;
    u32 result = 1;
    MsgTestCapture capture;
};

// The callback and the handlers share the context: Notes starts with no
// capture, so records go to its own.
u32 Notify(void* context, u32 code) {
    auto* notes = static_cast<Notes*>(context);
    notes->codes.push_back(code);
    return notes->result;
}

// Handlers get the context passed to MsgConnReceive, here a Notes, so the capture inside it has to
// be picked out.
u32 CaptureIntoNotes(const u32* record, void* context) {
    return MsgTestCaptureProc(record, &static_cast<Notes*>(context)->capture);
}

const Bytes HELLO = {0x07, 0x00, 0x34, 0x12, 0x00, 0x00};

struct HandshakeCase {
    const char* name;
    Bytes block;
    u32 result;
    u32 mode;
    std::vector<u32> codes;
};

TEST_F(MsgConnTest, HandshakeRecords) {
    // A channel of its own, since the handlers on TEST_CHANNEL are not written for a Notes
    // context.
    static const u32 hello[] = {7, MSG_U16, MSG_S(8)};
    static const MsgRecvDef recv[] = {{hello, 3, CaptureIntoNotes}};
    MsgChannelRegister(0x22, 0, nullptr, 0, recv, 1);
    const Bytes reply = MsgTestPipe::ReplyRecord();
    // A record is a type byte, a length byte that counts both header bytes, and a body. {2, 6,
    // 0x2A, 0, 0, 0} is thus an error with a 4-byte little-endian code, 42. A key reply must be
    // exactly 2 + 20 = 22 bytes and is reported as code 0. An incomplete record is no error: it
    // waits for more input.
    const HandshakeCase cases[] = {
        {"one key reply", reply, 1, MSGCONN_MODE_ENCRYPTED, {0}},
        {"error record", {2, 6, 0x2A, 0, 0, 0}, 0, MSGCONN_MODE_KEY_EXCHANGE, {42}},
        {"error record with more body", {2, 9, 5, 0, 0, 0, 1, 2, 3}, 0, MSGCONN_MODE_KEY_EXCHANGE, {5}},
        {"error record too short for its code", {2, 5, 1, 0, 0}, 0, MSGCONN_MODE_KEY_EXCHANGE, {}},
        {"key message from the server", {0, 4, 1, 2}, 0, MSGCONN_MODE_KEY_EXCHANGE, {}},
        {"unknown type", {3, 2}, 0, MSGCONN_MODE_KEY_EXCHANGE, {}},
        {"length 0", {1, 0}, 0, MSGCONN_MODE_KEY_EXCHANGE, {}},
        {"length 1", {1, 1}, 0, MSGCONN_MODE_KEY_EXCHANGE, {}},
        {"key reply of 21 bytes", {1, 21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0,
         MSGCONN_MODE_KEY_EXCHANGE, {}},
        {"key reply of 23 bytes", {1, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0,
         MSGCONN_MODE_KEY_EXCHANGE, {}},
        {"a record cut short waits", {2, 6, 1}, 1, MSGCONN_MODE_KEY_EXCHANGE, {}},
    };
    for (const HandshakeCase& c : cases) {
        MsgTestPipe pipe(0x22, Notify);
        Notes notes;
        const Bytes& block = c.block;
        EXPECT_EQ(c.result, MsgConnReceive(pipe.conn, block.data(), u32(block.size()), &notes)) << c.name;
        EXPECT_EQ(c.mode, MsgConnGetMode(pipe.conn)) << c.name;
        EXPECT_EQ(c.codes, notes.codes) << c.name;
        if (!c.result) {  // refused for good
            // After a failure even a valid key reply is refused.
            EXPECT_EQ(0u, MsgConnReceive(pipe.conn, reply.data(), u32(reply.size()), &notes)) << c.name;
        }
    }
}

TEST_F(MsgConnTest, KeyReplyAndMessagesInOneBlock) {
    MsgTestPipe pipe(TEST_CHANNEL);
    Bytes block = MsgTestPipe::ReplyRecord();
    // The keystream the reply sets up, from a twin connection with the same seed.
    MsgTestPipe twin(TEST_CHANNEL);
    ASSERT_EQ(1u, twin.Open());
    Bytes messages = HELLO;
    messages.insert(messages.end(), HELLO.begin(), HELLO.end());
    const Bytes cipher = twin.Encipher(messages);
    // The cipher text follows the key reply in the same block, so the receiver has to switch to
    // the new keystream partway through its input.
    block.insert(block.end(), cipher.begin(), cipher.end());
    MsgTestCapture capture;
    EXPECT_EQ(1u, MsgConnReceive(pipe.conn, block.data(), u32(block.size()), &capture));
    EXPECT_EQ(2u, capture.records.size());
    // The callback's refusal fails the receive.
    MsgTestPipe refused(0x21, [](void*, u32) -> u32 { return 0; });
    // 22 bytes is the key reply alone, so the failure comes from the callback and not from the
    // messages.
    EXPECT_EQ(0u, MsgConnReceive(refused.conn, block.data(), 22, nullptr));
}

TEST_F(MsgConnTest, HandshakeSplitAtEveryByteIsReassembled) {
    MsgTestPipe twin(TEST_CHANNEL);
    ASSERT_EQ(1u, twin.Open());
    Bytes block = MsgTestPipe::ReplyRecord();
    const Bytes cipher = twin.Encipher(HELLO);
    block.insert(block.end(), cipher.begin(), cipher.end());
    for (u32 at = 0; at <= block.size(); ++at) {
        MsgTestPipe pipe(TEST_CHANNEL);
        MsgTestCapture capture;
        ASSERT_EQ(1u, MsgConnReceive(pipe.conn, block.data(), at, &capture)) << at;
        // The mode changes as soon as the 22nd byte arrives, without waiting for the message
        // behind it.
        EXPECT_EQ(at >= 22 ? MSGCONN_MODE_ENCRYPTED : MSGCONN_MODE_KEY_EXCHANGE, MsgConnGetMode(pipe.conn)) << at;
        ASSERT_EQ(1u, MsgConnReceive(pipe.conn, block.data() + at, u32(block.size() - at), &capture)) << at;
        EXPECT_EQ(1u, capture.records.size()) << at;
    }
    // The error record too, one byte at a time: the code reaches the callback once whole.
    MsgTestPipe pipe(TEST_CHANNEL, Notify);
    Notes notes;
    const Bytes error = {2, 6, 7, 0, 0, 0};
    // Sends all but the last byte. Until the record is complete there must be neither a callback
    // nor a failure.
    for (u32 k = 0; k + 1 < error.size(); ++k)
        ASSERT_EQ(1u, MsgConnReceive(pipe.conn, &error[k], 1, &notes));
    EXPECT_TRUE(notes.codes.empty());
    EXPECT_EQ(0u, MsgConnReceive(pipe.conn, &error.back(), 1, &notes));
    EXPECT_EQ(std::vector<u32>{7}, notes.codes);
}

TEST_F(MsgConnTest, StagingFlushesWhenFull) {
    MsgTestPipe pipe(TEST_CHANNEL);
    ASSERT_EQ(1u, pipe.Open());
    const u32 writes = pipe.writes;
    MsgTestRecord block;
    block.Dword(5).Zeros(144);  // 146 bytes on the wire
    // Nine blocks make 1314 bytes and stay staged. The tenth brings the total to 1460, one full
    // segment, which is written at once without a flush.
    for (u32 k = 0; k < 9; ++k)
        MsgConnSend(pipe.conn, block.Size(), block.bytes.data());
    EXPECT_EQ(writes, pipe.writes);
    MsgConnSend(pipe.conn, block.Size(), block.bytes.data());
    EXPECT_EQ(writes + 1, pipe.writes);
    EXPECT_EQ(MSGCONN_SEGMENT_BYTES, pipe.wire.size());
    const Bytes one = {0x02, 0x00};  // three bytes wait for the next flush
    MsgTestRecord r;
    r.Dword(2).Dword(9).Dword(0);
    MsgConnSend(pipe.conn, r.Size(), r.bytes.data());
    EXPECT_EQ(writes + 1, pipe.writes);
    MsgConnFlushIfPending(pipe.conn);
    EXPECT_EQ(writes + 2, pipe.writes);
    // The blocks fill the segment exactly, so this adds just the 7 bytes of the repeat message: 2
    // of id, 4 of value and 1 of count.
    EXPECT_EQ(MSGCONN_SEGMENT_BYTES + 7, pipe.wire.size());
    MsgConnFlushIfPending(pipe.conn);
    EXPECT_EQ(writes + 2, pipe.writes);

    // A message across the boundary: the first flush takes its first part.
    MsgConnSend(pipe.conn, r.Size(), r.bytes.data());
    // With 7 bytes staged, the tenth block reaches 1467. The segment takes its first 139 bytes and
    // 7 stay behind for the flush below.
    for (u32 k = 0; k < 10; ++k)
        MsgConnSend(pipe.conn, block.Size(), block.bytes.data());
    EXPECT_EQ(writes + 3, pipe.writes);
    MsgConnFlush(pipe.conn);
    const Bytes sent = pipe.Sent();
    MsgTestPipe reader(TEST_CHANNEL);
    ASSERT_EQ(1u, reader.Open());
    Bytes plain = sent;
    for (u32 at = 0; at < plain.size();) {  // drop the client's flags
        plain[at + 1] &= 0x7F;
        // Steps by whole messages, told apart by the low byte of the id: message 5 is 146 bytes
        // long, the empty repeat message 7.
        at += plain[at] == 5 ? 146 : 7;
    }
    MsgTestCapture capture;
    ASSERT_EQ(1u, reader.Feed(plain, &capture));
    // Ten blocks, two repeat messages and ten blocks again.
    EXPECT_EQ(22u, capture.records.size());
}

TEST_F(MsgConnTest, DestroyWithPendingBytesSendsNothing) {
    auto* pipe = new MsgTestPipe(TEST_CHANNEL);
    ASSERT_EQ(1u, pipe->Open());
    MsgQueue* queue = MsgQueueCreate(16);
    MsgConnSetQueue(pipe->conn, queue);
    const u32 writes = pipe->writes;
    MsgTestRecord r;
    r.Dword(3);
    MsgConnSend(pipe->conn, r.Size(), r.bytes.data());
    MsgConnDestroy(pipe->conn, false, 0);
    // The pipe is deleted below and must not keep a pointer to the destroyed connection.
    pipe->conn = nullptr;
    EXPECT_EQ(writes, pipe->writes);
    // The queue forgot it.
    EXPECT_TRUE(std::isinf(MsgQueueTimeUntilFlush(queue)));
    // Would reach the destroyed connection if the queue still listed it.
    MsgQueueFlushAll(queue);
    MsgQueueFree(queue);
    delete pipe;
}

TEST_F(MsgConnTest, FlushQueueTiming) {
    // Time moves only by the explicit steps below, so the expected values are exact.
    TestManualClock clock;
    MsgTestPipe a(TEST_CHANNEL), b(TEST_CHANNEL);
    ASSERT_EQ(1u, a.Open());
    ASSERT_EQ(1u, b.Open());
    MsgQueue* queue = MsgQueueCreate(16);
    EXPECT_TRUE(std::isinf(MsgQueueTimeUntilFlush(queue)));
    MsgConnSetQueue(a.conn, queue);
    MsgConnSetQueue(b.conn, queue);
    MsgTestRecord r;
    r.Dword(3);
    MsgConnSend(a.conn, r.Size(), r.bytes.data());
    // A new queue's first flush is due at once.
    EXPECT_FLOAT_EQ(-0.001f, MsgQueueTimeUntilFlush(queue));
    MsgConnSend(b.conn, r.Size(), r.bytes.data());
    MsgConnSend(a.conn, r.Size(), r.bytes.data());
    // Connection a has sent twice but is flushed with everything it has staged, so both its
    // messages and b's one go out.
    MsgQueueFlushAll(queue);
    EXPECT_EQ(2u, a.Sent().size() / 2);
    EXPECT_EQ(2u, b.Sent().size());
    EXPECT_TRUE(std::isinf(MsgQueueTimeUntilFlush(queue)));

    ExeTimeTestStep(5);
    MsgConnSend(b.conn, r.Size(), r.bytes.data());
    // The deadline counts from the last flush: 16 - 5 = 11 ms remain. After 20 ms more it is 9 ms
    // overdue.
    EXPECT_FLOAT_EQ(0.011f, MsgQueueTimeUntilFlush(queue));
    ExeTimeTestStep(20);
    EXPECT_FLOAT_EQ(-0.009f, MsgQueueTimeUntilFlush(queue));
    MsgQueueSetInterval(queue, 100);
    // A new interval applies to the wait already running: 100 - 25 = 75 ms.
    EXPECT_FLOAT_EQ(0.075f, MsgQueueTimeUntilFlush(queue));
    MsgQueueFlushAll(queue);
    EXPECT_EQ(4u, b.Sent().size());
    MsgConnSetQueue(a.conn, nullptr);
    MsgQueueFree(queue);  // b is not pending: it keeps the queue, but does not touch it again
}

u32 s_entropyCalls;
// Fills with a fixed byte so the seed can be recognised, and counts calls to show that one request
// covers the whole seed.
void FakeEntropy(u32 bytes, void* buffer) {
    ++s_entropyCalls;
    std::memset(buffer, 0x5A, bytes);
}

TEST_F(MsgConnTest, SeedFromTheEntropySource) {
    s_entropyCalls = 0;
    MsgSetEntropySource(FakeEntropy);
    // With no seed given, the connection takes one from the entropy source. Byte 19 is the last of
    // the 20, so the check below shows the seed was filled to its end.
    MsgConn* conn = MsgConnCreate(nullptr, TEST_CHANNEL, nullptr, 0, nullptr, 0, nullptr);
    EXPECT_EQ(1u, s_entropyCalls);
    EXPECT_EQ(0x5A, conn->keySeed[19]);
    MsgConnDestroy(conn, false, 0);
    // The source is global, and the death test for a missing one relies on its being unset.
    MsgSetEntropySource(nullptr);
    // A channel that is not registered gives null. The 20-byte seed is passed in, so no entropy
    // source is needed to get that far.
    EXPECT_EQ(nullptr, MsgConnCreate(nullptr, 0x55, nullptr, 0, nullptr, 20, "01234567890123456789"));
}

using MsgConnDeathTest = MsgConnTest;

// Flushing is fatal until the keys are agreed, so the second case leaves the pipe unopened. The
// last pattern is an alternation: either text in the message is enough.
TEST_F(MsgConnDeathTest, CallerErrorsAreFatal) {
    EXPECT_DEATH(MsgConnCreate(nullptr, TEST_CHANNEL, nullptr, 0, nullptr, 0, nullptr), "entropy source");
    EXPECT_DEATH(
        {
            MsgTestPipe pipe(TEST_CHANNEL);
            MsgConnFlush(pipe.conn);
        },
        "mc->mode == MSGCONN_MODE_ENCRYPTED");
    EXPECT_DEATH(MsgQueueFlushAll(nullptr), "msgQ");
    EXPECT_DEATH(
        {
            MsgTestPipe pipe(TEST_CHANNEL);
            MsgConnDestroy(pipe.conn, false, 3);
        },
        "prop|index < m_count");
}

}  // namespace
