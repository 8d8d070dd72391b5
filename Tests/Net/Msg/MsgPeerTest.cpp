#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "MsgConnInt.h"
#include "MsgInt.h"
#include "Tools/KeyBlock/KeyBlockPrivate.h"

namespace {

using Bytes = std::vector<u8>;

constexpr u32 CHANNEL = 0x24;
constexpr u32 SIDE = 1;
constexpr u32 PAYLOAD = 144;

const u32 DATA_UP[] = {5, MSG_U32, MSG_B(PAYLOAD)};       // client to server
const u32 DATA_DOWN[] = {6, MSG_U32, MSG_B(PAYLOAD)};     // server to client
const u32 NAME_DOWN[] = {7, MSG_S(8)};

// What one side received: messages counted, payloads checked against the
// pattern of their sequence number.
struct Side {
    u32 messages = 0;
    u32 bad = 0;
    u32 lastId = 0;
    std::vector<u32> codes;
};

u8 Pattern(u32 seq, u32 k) {
    return u8(seq * 31 + k * 7);
}

u32 Receive(const u32* record, void* context) {
    auto* side = static_cast<Side*>(context);
    side->lastId = record[0];
    if (record[0] == 5 || record[0] == 6) {
        const u32 seq = record[1];
        const u8* payload = reinterpret_cast<const u8*>(record + 2);
        for (u32 k = 0; k < PAYLOAD; ++k)
            side->bad += payload[k] != Pattern(seq, k);
        side->bad += seq != side->messages;
    }
    ++side->messages;
    return 1;
}

u32 RecordNotify(void* context, u32 code) {
    static_cast<Side*>(context)->codes.push_back(code);
    return 1;
}

void Collect(void* param, const void* bytes, u32 size) {
    auto* wire = static_cast<Bytes*>(param);
    wire->insert(wire->end(), static_cast<const u8*>(bytes), static_cast<const u8*>(bytes) + size);
}

class MsgPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const MsgSendDef send[] = {{DATA_UP, 3}};
        static const MsgRecvDef recv[] = {{DATA_DOWN, 3, Receive}, {NAME_DOWN, 2, Receive}};
        MsgChannelRegister(CHANNEL, 0, send, 1, recv, 2);
        MsgChannelRegisterPeer(CHANNEL, SIDE, Receive);
        u32 blockBytes = 0;
        const u8* block = MsgKeyExchangeGetBlock(&blockBytes);
        const u8 seed[MSG_KEY_BYTES] = {0x11, 0x22, 0x33};
        client = MsgConnCreate(nullptr, CHANNEL, RecordNotify, blockBytes, block, MSG_KEY_BYTES, seed);
        peer = MsgConnCreatePeer(nullptr, CHANNEL, SIDE, RecordNotify, sizeof(KEY_BLOCK_PRIVATE_EXPONENT),
                                 KEY_BLOCK_PRIVATE_EXPONENT, blockBytes, block, nullptr);
        ASSERT_NE(nullptr, client);
        ASSERT_NE(nullptr, peer);
        MsgConnSetWriter(client, Collect, &up);
        MsgConnSetWriter(peer, Collect, &down);
    }
    void TearDown() override {
        MsgConnDestroy(client, false, 0);
        MsgConnDestroy(peer, false, 0);
        MsgChannelDestroyAll();
    }

    // Hands each side what the other wrote; false when a side refused it.
    bool Pump() {
        Bytes toPeer, toClient;
        toPeer.swap(up);
        toClient.swap(down);
        const bool peerTook = toPeer.empty() || MsgConnReceive(peer, toPeer.data(), u32(toPeer.size()), &server);
        const bool clientTook =
            toClient.empty() || MsgConnReceive(client, toClient.data(), u32(toClient.size()), &player);
        return peerTook && clientTook;
    }

    void SendData(MsgConn* conn, u32 id, u32 seq) {
        u8 record[8 + PAYLOAD];
        std::memcpy(record, &id, 4);
        std::memcpy(record + 4, &seq, 4);
        for (u32 k = 0; k < PAYLOAD; ++k)
            record[8 + k] = Pattern(seq, k);
        MsgConnSend(conn, sizeof(record), record);
    }

    MsgConn* client = nullptr;
    MsgConn* peer = nullptr;
    Bytes up, down;
    Side player, server;
};

TEST_F(MsgPeerTest, MirrorChannelSwapsTheDirections) {
    EXPECT_EQ(2u, MsgChannelCountDefs(CHANNEL, SIDE, false));
    EXPECT_EQ(1u, MsgChannelCountDefs(CHANNEL, SIDE, true));
}

TEST_F(MsgPeerTest, KeyAgreementAndMessagesBothWays) {
    ASSERT_FALSE(up.empty());  // the key message
    ASSERT_TRUE(Pump());
    EXPECT_EQ(MSGCONN_MODE_ENCRYPTED, MsgConnGetMode(peer));
    ASSERT_TRUE(Pump());
    EXPECT_EQ(MSGCONN_MODE_ENCRYPTED, MsgConnGetMode(client));
    EXPECT_EQ(std::vector<u32>{0}, player.codes);
    EXPECT_EQ(std::vector<u32>{0}, server.codes);
    EXPECT_EQ(0, std::memcmp(client->keySeed, peer->keySeed, MSG_KEY_BYTES));

    SendData(client, 5, 0);
    SendData(peer, 6, 0);
    const uintptr_t name[] = {7, uintptr_t(u"peer")};
    MsgConnSendDwords(peer, name, 2);
    MsgConnFlush(client);
    MsgConnFlush(peer);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(1u, server.messages);
    EXPECT_EQ(5u, server.lastId);  // the client's flag is masked
    EXPECT_EQ(2u, player.messages);
    EXPECT_EQ(7u, player.lastId);
    EXPECT_EQ(0u, player.bad + server.bad);
}

TEST_F(MsgPeerTest, TenMegabytesEachWayStayInStep) {
    ASSERT_TRUE(Pump());
    ASSERT_TRUE(Pump());
    constexpr u32 MESSAGES = (10u << 20) / (2 + 4 + PAYLOAD) + 1;
    for (u32 seq = 0; seq < MESSAGES; ++seq) {
        SendData(client, 5, seq);
        SendData(peer, 6, seq);
        if (seq % 997 == 0) {
            MsgConnFlushIfPending(client);
            ASSERT_TRUE(Pump()) << seq;
        }
    }
    MsgConnFlush(client);
    MsgConnFlush(peer);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(MESSAGES, server.messages);
    EXPECT_EQ(MESSAGES, player.messages);
    EXPECT_EQ(0u, player.bad + server.bad);
}

TEST_F(MsgPeerTest, FaultScripts) {
    // An error record instead of the reply.
    ASSERT_TRUE(Pump());
    down.clear();
    MsgConnPeerSendError(peer, 17);
    EXPECT_FALSE(Pump());
    EXPECT_EQ(std::vector<u32>{17}, player.codes);
}

TEST_F(MsgPeerTest, RawBytesAfterTheAgreement) {
    ASSERT_TRUE(Pump());
    ASSERT_TRUE(Pump());
    // A well-formed message written raw, then an id the client does not know.
    const u8 message[] = {0x07, 0x00, 0x01, 0x00, 0x41, 0x00};
    MsgConnWriteRaw(peer, sizeof(message), message, true);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(1u, player.messages);
    const u8 unknown[] = {0x63, 0x00};
    MsgConnWriteRaw(peer, sizeof(unknown), unknown, true);
    EXPECT_FALSE(Pump());
    EXPECT_EQ(1u, player.messages);
}

TEST_F(MsgPeerTest, PeerRefusesWhatOnlyAServerSends) {
    const u8 reply[22] = {1, 22};
    EXPECT_EQ(0u, MsgConnReceive(peer, reply, sizeof(reply), &server));
    EXPECT_EQ(MSGCONN_MODE_KEY_EXCHANGE, MsgConnGetMode(peer));
}

}  // namespace
