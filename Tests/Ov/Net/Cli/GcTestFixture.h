// Shared set-up of the transaction and auth-layer tests: the net events
// caught, both channels registered, a fake default archive, an auth
// connection made active without a socket, and the game layer driven through
// its connection handler.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Fakes/FakeArchive.h"
#include "GcAccount.h"
#include "GcAuthCmd.h"
#include "GcAuthRecords.h"
#include "GcConn.h"
#include "GcGameCmd.h"
#include "GcTrans.h"

struct NetEvent {
    u32 type;
    std::string bytes;
    template <class T>
    T As() const {
        T value{};
        std::memcpy(&value, bytes.data(), std::min(sizeof(T), bytes.size()));
        return value;
    }
};

class GcFixture : public ::testing::Test {
public:
    // The accepted game connection's socket went (its disconnect code).
    static void GameLost();

protected:
    void SetUp() override;
    void TearDown() override;

    static std::vector<NetEvent>& Events();
    std::vector<u32> EventTypes() const;
    // Whether a line logged since the test's start holds part.
    static bool Logged(const std::u16string& part);
    // An auth connection with this key, made active by its ready message.
    GcAuthConn* Activate(u32 key);
    // Until no lookup of the auth server runs (the hosts file is empty).
    static void WaitLookupIdle();
    // The game layer as at the start: no connection, no error.
    void ResetGameLayer();
    // A game connect accepted by the layer, open on m_gameSlot until GameClosed.
    void GameConnected();
    void GameClosed();
    // The game server's error message, through the channel's handler.
    static void GameServerError(u32 code);
    // A decoded reply record of the channel.
    template <class Rec>
    u32 Deliver(const Rec& rec, GcAuthConn* conn = nullptr) {
        std::vector<u32> buffer(MSG_MAX_BUFFER_SIZE / 4);
        std::memcpy(buffer.data(), &rec, sizeof(rec));
        return GcAuthRecv(buffer.data(), conn ? conn : m_conn);
    }
    ExeFileArchive* Container() { return (ExeFileArchive*)FileGetContainer(m_archive); }

    HArchive m_archive = nullptr;
    GcAuthConn* m_conn = nullptr;
    void* m_slot = nullptr;
    static void* s_gameSlot;  // the game layer's slot value of its accepted connection
    static constexpr u32 GAME_CONN_KEY = 77;
};
