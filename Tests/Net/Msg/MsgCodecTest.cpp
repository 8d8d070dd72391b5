/*
 * Checks the translation between decoded records, which callers and handlers use, and the compact
 * wire form. Records are sent through a MsgTestPipe, whose Sent gives the deciphered bytes
 * written, and Feed passes bytes back through the receiving side to handlers that store them in a
 * MsgTestCapture. A pipe has to be opened, which completes the key agreement, before messages
 * pass. A client message carries bit 15 in its id unless it starts a new batch, and the decoder
 * refuses that bit, so tests clear it before feeding output back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MsgTestChannel.h"
#include "MsgTestPipe.h"

namespace {

using Bytes = std::vector<u8>;

class MsgCodecTest : public ::testing::Test {
protected:
    // The channel has to be registered before a pipe is made on it, and destroyed afterwards so
    // that the next test can register the same ids again.
    void SetUp() override { MsgTestRegisterChannel(); }
    void TearDown() override { MsgChannelDestroyAll(); }
};

// In decoded form the 16-bit value fills a dword and the string its full 8 units, so the record is
// 4 + 4 + 16 = 24 bytes whatever the text.
MsgTestRecord HelloRecord(u32 value, const char16_t* text) {
    MsgTestRecord r;
    r.Dword(7).Dword(value).Str(text, 8);
    return r;
}

// Every field type, with the element counts given.
MsgTestRecord AllRecord(u32 shorts, u32 words, const char16_t* text) {
    MsgTestRecord r;
    const float f = 1.5f, v2[2] = {2.5f, -3.0f};
    const u32 v3[3] = {0xDEADBEEF, 7, 0xFFFFFFFF};
    const u8 b[3] = {0xB0, 0xB1, 0xB2};
    u8 h[20];
    for (u8 k = 0; k < 20; ++k)
        h[k] = u8(0x40 + k);
    // Fields are packed without alignment. The last four numbers, through 0x123456, take a dword
    // each here but 1, 2, 4 and 3 bytes on the wire.
    r.Dword(1).Dword(0x11223344).Raw(&f, 4).Raw(v2, 8).Raw(v3, 12).Dword(0xAB).Dword(0xBEEF).Dword(0x89ABCDEF);
    r.Dword(0x123456).Raw(b, 3).Raw(h, 20).Str(text, 8);
    r.Dword(shorts);
    // All four slots are present whatever the count, with the unused ones zero. The round trip
    // compares them too, so the decoder has to clear what it does not fill.
    for (u32 k = 0; k < 4; ++k) {
        const u16 s = k < shorts ? u16(0x1000 + k) : 0;
        r.Raw(&s, 2);
    }
    r.Dword(0x7788);
    r.Dword(words);
    for (u32 k = 0; k < 2; ++k)
        r.Dword(k < words ? 0xC0DE0000 + k : 0);
    return r;
}

MsgTestRecord RepeatRecord(u32 items) {
    MsgTestRecord r;
    r.Dword(2).Dword(99).Dword(items);
    // "bcd" is the longest text a 4-unit field can hold, as the terminator takes the last unit.
    const char16_t* names[] = {u"a", u"bcd", u""};
    for (u32 k = 0; k < 3; ++k) {
        // An item is 4 + 4 * 2 = 12 bytes, and unused items are zeros, so the record is 12 + 3 *
        // 12 = 48 bytes for any count.
        if (k < items)
            r.Dword(10 + k).Str(names[k], 4);
        else
            r.Zeros(12);
    }
    return r;
}

TEST_F(MsgCodecTest, WireFormOfTheHelloAndTheNewBatch) {
    MsgTestPipe pipe(TEST_CHANNEL);
    ASSERT_EQ(1u, pipe.Open());
    const MsgTestRecord r = HelloRecord(0x1234, u"ab");
    MsgConnSend(pipe.conn, r.Size(), r.bytes.data());
    // The flag travels in the byte count and clears bit 15 of the id on the wire: 07 00 instead of
    // 07 80.
    MsgConnSend(pipe.conn, r.Size() | MSGCONN_NEW_BATCH, r.bytes.data());
    MsgConnSend(pipe.conn, r.Size(), r.bytes.data());
    MsgConnFlush(pipe.conn);
    // Little-endian: id 7 with bit 15, the value 0x1234, the length 2, then two units without a
    // terminator. The 24-byte record shrinks to 10 bytes.
    const Bytes one = {0x07, 0x80, 0x34, 0x12, 0x02, 0x00, 0x61, 0x00, 0x62, 0x00};
    Bytes batch = one;
    batch[1] = 0x00;
    Bytes expected = one;
    expected.insert(expected.end(), batch.begin(), batch.end());
    expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(expected, pipe.Sent());

    // The server's form has no flag; it decodes to the record sent.
    MsgTestCapture capture;
    ASSERT_EQ(1u, pipe.Feed(batch, &capture));
    ASSERT_EQ(1u, capture.records.size());
    EXPECT_EQ(r.bytes, capture.records[0]);
}

struct RoundTrip {
    const char* name;
    MsgTestRecord record;
    u32 wireBytes;
};

TEST_F(MsgCodecTest, EveryFieldTypeRoundTrips) {
    // The sums follow the wire order: 2 bytes of id, the fixed fields, then 2 bytes of length or
    // count before each string or array. Full arrays come to 101 bytes and empty ones to 71. A
    // repeat count is one byte, and an item is 1 byte of number, 2 of length and its units.
    const RoundTrip cases[] = {
        {"all fields, full arrays", AllRecord(4, 2, u"1234567"), 2 + 4 + 4 + 8 + 12 + 1 + 2 + 4 + 3 + 3 + 20 + 2 + 14 + 2 + 8 + 2 + 2 + 8},
        {"empty arrays and string", AllRecord(0, 0, u""), 2 + 4 + 4 + 8 + 12 + 1 + 2 + 4 + 3 + 3 + 20 + 2 + 2 + 2 + 2},
        {"hello of N-1 units", HelloRecord(0xFFFF, u"abcdefg"), 2 + 2 + 2 + 14},
        {"repeat count 0", RepeatRecord(0), 2 + 4 + 1},
        {"two items", RepeatRecord(2), 2 + 4 + 1 + (1 + 2 + 2) + (1 + 2 + 6)},
        {"three items, the last empty", RepeatRecord(3), 2 + 4 + 1 + 5 + 9 + 3},
        {"no fields", MsgTestRecord().Dword(3), 2},
    };
    for (const RoundTrip& c : cases) {
        MsgTestPipe pipe(TEST_CHANNEL);
        ASSERT_EQ(1u, pipe.Open());
        MsgConnSend(pipe.conn, c.record.Size(), c.record.bytes.data());
        MsgConnFlush(pipe.conn);
        Bytes wire = pipe.Sent();
        EXPECT_EQ(c.wireBytes, wire.size()) << c.name;
        wire[1] &= 0x7F;  // the client's flag
        MsgTestCapture capture;
        ASSERT_EQ(1u, pipe.Feed(wire, &capture)) << c.name;
        ASSERT_EQ(1u, capture.records.size()) << c.name;
        const Bytes& got = capture.records[0];
        // The handler's record may be longer than the one sent, so only the leading part is
        // compared.
        ASSERT_GE(got.size(), c.record.bytes.size()) << c.name;
        EXPECT_EQ(c.record.bytes, Bytes(got.begin(), got.begin() + c.record.Size())) << c.name;
    }
}

TEST_F(MsgCodecTest, RepeatCountZeroIgnoresTheRestOfTheRecord) {
    MsgTestPipe pipe(TEST_CHANNEL);
    ASSERT_EQ(1u, pipe.Open());
    MsgTestRecord r;
    r.Dword(2).Dword(5).Dword(0);  // nothing after the count
    MsgConnSend(pipe.conn, r.Size(), r.bytes.data());
    // The record grows from 12 to 112 bytes, yet both sends must give the same 7 bytes. For other
    // messages a size that does not match the descriptor is fatal.
    r.Zeros(100);
    MsgConnSend(pipe.conn, r.Size(), r.bytes.data());
    MsgConnFlush(pipe.conn);
    const Bytes one = {0x02, 0x80, 5, 0, 0, 0, 0};
    Bytes expected = one;
    expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(expected, pipe.Sent());
}

TEST_F(MsgCodecTest, ArgumentFormEqualsStructForm) {
    const char16_t text[] = u"xyz";
    const float f = 1.5f, v2[2] = {2.5f, -3.0f};
    // A float travels in an argument slot as its bit pattern; a plain conversion to an integer
    // would turn 1.5 into 1.
    u32 fw, v2w[2];
    std::memcpy(&fw, &f, 4);
    std::memcpy(v2w, v2, 8);
    const u8 b[3] = {0xB0, 0xB1, 0xB2};
    u8 h[20];
    for (u8 k = 0; k < 20; ++k)
        h[k] = u8(0x40 + k);
    const u16 shorts[3] = {0x1000, 0x1001, 0x1002};
    const u32 words[2] = {0xC0DE0000, 0xC0DE0001};
    // One slot per number, two and three for the vectors, and a pointer for bytes, strings and
    // arrays, with an array's count just before its pointer. The values must match AllRecord(3, 2,
    // "xyz").
    const uintptr_t all[] = {1, 0x11223344, fw, v2w[0], v2w[1], 0xDEADBEEF, 7, 0xFFFFFFFF, 0xAB, 0xBEEF, 0x89ABCDEF,
                             0x123456, uintptr_t(b), uintptr_t(h), uintptr_t(text), 3, uintptr_t(shorts), 0x7788, 2,
                             uintptr_t(words)};
    // Items follow the count directly, and only those counted are given; the padding of the struct
    // form has no place here.
    const uintptr_t repeat[] = {2, 99, 2, 10, uintptr_t(u"a"), 11, uintptr_t(u"bcd")};
    const uintptr_t emptyRepeat[] = {2, 99, 0};

    MsgTestRecord allRecord = AllRecord(3, 2, u"xyz");
    struct Case {
        const uintptr_t* msg;
        u32 count;
        MsgTestRecord record;
    } cases[] = {
        {all, u32(arrsize(all)), allRecord},
        {repeat, u32(arrsize(repeat)), RepeatRecord(2)},
        {emptyRepeat, u32(arrsize(emptyRepeat)), RepeatRecord(0)},
    };
    for (const Case& c : cases) {
        MsgTestPipe byArgs(TEST_CHANNEL), byStruct(TEST_CHANNEL);
        ASSERT_EQ(1u, byArgs.Open());
        ASSERT_EQ(1u, byStruct.Open());
        MsgConnSendDwords(byArgs.conn, c.msg, c.count);
        MsgConnSend(byStruct.conn, c.record.Size(), c.record.bytes.data());
        MsgConnFlush(byArgs.conn);
        MsgConnFlush(byStruct.conn);
        EXPECT_EQ(byStruct.Sent(), byArgs.Sent()) << c.msg[0];
        // Two pipes that both sent nothing would compare equal, so output is required as well.
        EXPECT_FALSE(byArgs.Sent().empty());
    }
}

TEST_F(MsgCodecTest, StreamSplitAtEveryByteDecodesAsWhole) {
    // Many messages of every shape, written by the encoder.
    MsgTestPipe writer(TEST_CHANNEL);
    ASSERT_EQ(1u, writer.Open());
    for (u32 round = 0; round < 4; ++round) {
        const MsgTestRecord records[] = {HelloRecord(0x1234 + round, round ? u"abc" : u""),
                                         AllRecord(round, round % 3, u"zz"), RepeatRecord(round),
                                         MsgTestRecord().Dword(3)};
        // The new-batch flag keeps bit 15 clear, so the stream can be fed to the decoder as it is.
        for (const MsgTestRecord& r : records)
            MsgConnSend(writer.conn, r.Size() | MSGCONN_NEW_BATCH, r.bytes.data());
    }
    MsgConnFlush(writer.conn);
    const Bytes stream = writer.Sent();
    ASSERT_GT(stream.size(), 300u);

    MsgTestCapture whole;
    {
        MsgTestPipe pipe(TEST_CHANNEL);
        ASSERT_EQ(1u, pipe.Open());
        ASSERT_EQ(1u, pipe.Feed(stream, &whole));
    }
    // Four rounds of four records.
    ASSERT_EQ(16u, whole.records.size());
    // Both ends are included, so an empty first or second piece is tried too. Each split needs a
    // new pipe, because the keystream and any partly received message belong to the connection.
    for (u32 at = 0; at <= stream.size(); ++at) {
        MsgTestPipe pipe(TEST_CHANNEL);
        ASSERT_EQ(1u, pipe.Open());
        MsgTestCapture split;
        ASSERT_EQ(1u, pipe.Feed(stream.data(), at, &split));
        ASSERT_EQ(1u, pipe.Feed(stream.data() + at, u32(stream.size() - at), &split));
        ASSERT_EQ(whole.records, split.records) << "split at " << at;
    }
    // Byte by byte as well.
    MsgTestPipe pipe(TEST_CHANNEL);
    ASSERT_EQ(1u, pipe.Open());
    MsgTestCapture bytes;
    for (u8 byte : stream)
        ASSERT_EQ(1u, pipe.Feed(&byte, 1, &bytes));
    EXPECT_EQ(whole.records, bytes.records);
}

struct BadStream {
    const char* name;
    Bytes plain;
    u32 dispatched;  // records that reach the handler before the failure
};

TEST_F(MsgCodecTest, MalformedStreamsAreRefused) {
    const Bytes hello = {0x07, 0x00, 0x34, 0x12, 0x02, 0x00, 0x61, 0x00, 0x62, 0x00};
    // Puts a good message before the bad one, to show that it is still dispatched before the
    // stream fails.
    auto after = [&](Bytes tail) {
        Bytes all = hello;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    auto allFields = [](Bytes tail) {
        Bytes all = {0x01, 0x00};
        // The fixed fields of message 1 take 4 + 4 + 8 + 12 + 1 + 2 + 4 + 3 + 3 + 20 = 61 bytes on
        // the wire; resize fills them with zeros.
        all.resize(2 + 61);
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // The limits are those of the registered messages: a string field of 8 takes at most 7 units,
    // the array 4 elements and the group 3 items. In the last case a good message follows the
    // refused one and must not be dispatched.
    const BadStream cases[] = {
        {"unknown id", {0x63, 0x00, 1, 2, 3}, 0},
        {"id beyond every table", {0xFF, 0x7F}, 0},
        {"id with bit 15", {0x07, 0x80, 0x34, 0x12, 0x00, 0x00}, 0},
        {"string length N", {0x07, 0x00, 0x34, 0x12, 0x08, 0x00}, 0},
        {"string length above N", {0x07, 0x00, 0x34, 0x12, 0xFF, 0xFF}, 0},
        // Message 1 with its fixed fields zero, an empty string, then five elements of four.
        {"element count above N", after(allFields({0x00, 0x00, 0x05, 0x00})), 1},
        {"repeat count above N", after({0x02, 0x00, 1, 0, 0, 0, 4}), 1},
        {"handler refuses the first of two", {0x04, 0x00, 0x01, 0x07, 0x00, 0x34, 0x12, 0x00, 0x00}, 0},
    };
    for (const BadStream& c : cases) {
        MsgTestPipe pipe(TEST_CHANNEL);
        ASSERT_EQ(1u, pipe.Open());
        MsgTestCapture capture;
        EXPECT_EQ(0u, pipe.Feed(c.plain, &capture)) << c.name;
        EXPECT_EQ(c.dispatched, capture.records.size()) << c.name;
        // Later input is refused, however good.
        EXPECT_EQ(0u, pipe.Feed(hello, &capture)) << c.name;
        EXPECT_EQ(c.dispatched, capture.records.size()) << c.name;
    }
}

TEST_F(MsgCodecTest, MessagesBeforeTheKeyAgreementAreDropped) {
    MsgTestPipe pipe(TEST_CHANNEL);
    const MsgTestRecord r = HelloRecord(1, u"a");
    MsgConnSend(pipe.conn, r.Size(), r.bytes.data());
    const u32 writes = pipe.writes;  // the key message
    EXPECT_EQ(MSGCONN_MODE_KEY_EXCHANGE, MsgConnGetMode(pipe.conn));
    ASSERT_EQ(1u, pipe.Open());
    // Nothing may be pending: a message sent too early is discarded, not kept until the keys are
    // agreed.
    MsgConnFlushIfPending(pipe.conn);
    EXPECT_EQ(writes, pipe.writes);
}

using MsgCodecDeathTest = MsgCodecTest;

// The alias gives the fixture a suite name ending in DeathTest, which GoogleTest runs ahead of the
// other suites. Each connection is made inside the death statement, so it exists only in the child
// process.
TEST_F(MsgCodecDeathTest, EncodingErrorsAreFatal) {
    struct Case {
        std::function<void(MsgConn*)> send;
        const char* text;
    };
    const MsgTestRecord longString = HelloRecord(1, u"abcdefgh");
    // Lacks the string, while the next record has 4 bytes too many. Both sizes disagree with the
    // descriptor, and the error names the message id.
    const MsgTestRecord shortRecord = MsgTestRecord().Dword(7).Dword(1);
    const MsgTestRecord longRecord = HelloRecord(1, u"a").Zeros(4);
    MsgTestRecord manyItems = RepeatRecord(3);
    // The repeat count sits at offset 8, after the id and the first number; 4 is one more than the
    // group allows.
    std::memcpy(manyItems.bytes.data() + 8, "\x04\0\0\0", 4);
    MsgTestRecord bigCount = AllRecord(4, 2, u"");
    // The sum is 87, the offset of the first array's count: id, numbers and vectors, four widened
    // numbers, 3 and 20 raw bytes, and the 16-byte string.
    std::memcpy(bigCount.bytes.data() + 4 + 4 + 4 + 8 + 12 + 16 + 3 + 20 + 16, "\x05\0\0\0", 4);
    static const u8 zeros[32] = {};
    // Stops at the count 5, with no array pointer after it, because the count is checked first.
    // Cut to 3 arguments, the same list ends in the middle of the message.
    const uintptr_t argsCount[] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, uintptr_t(zeros), uintptr_t(zeros), uintptr_t(u""), 5};
    const Case cases[] = {
        {[&](MsgConn* c) { MsgConnSend(c, longString.Size(), longString.bytes.data()); }, "strLen < MSG_FIELD_COUNT_GET"},
        {[&](MsgConn* c) { MsgConnSend(c, shortRecord.Size(), shortRecord.bytes.data()); }, "MsgDefErr: 7"},
        {[&](MsgConn* c) { MsgConnSend(c, longRecord.Size(), longRecord.bytes.data()); }, "MsgDefErr: 7"},
        {[&](MsgConn* c) { MsgConnSend(c, manyItems.Size(), manyItems.bytes.data()); }, "structCount <= "},
        {[&](MsgConn* c) { MsgConnSend(c, bigCount.Size(), bigCount.bytes.data()); }, "varBytes <= maxVarBytes"},
        {[&](MsgConn* c) { MsgConnSend(c, 3, longString.bytes.data()); }, "bytes >= sizeof\\(dword\\)"},
        {[&](MsgConn* c) { MsgConnSendDwords(c, argsCount, u32(arrsize(argsCount))); }, "\\*msg <= MSG_FIELD_COUNT_GET"},
        {[&](MsgConn* c) { MsgConnSendDwords(c, argsCount, 3); }, "MsgDefErr: 1"},
        {[&](MsgConn* c) { MsgConnSendDwords(c, argsCount, 0); }, "count"},
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(
            {
                MsgTestPipe pipe(TEST_CHANNEL);
                pipe.Open();
                c.send(pipe.conn);
            },
            c.text)
            << c.text;
    }
}

}  // namespace
