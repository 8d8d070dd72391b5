// Shared set-up of the transaction and auth-layer tests: the net events
// caught, the auth channel registered, a fake default archive, and an auth
// connection made active without a socket.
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

// What the game layer's test double saw and answers.
struct GameCmdScript {
    u32 error = 0;
    bool connecting = false;
    std::vector<int> closes;  // the immediate flag of each close
    u32 connects = 0;
    u32 connectTransId = 0;
};
GameCmdScript& GameCmd();

class GcFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static std::vector<NetEvent>& Events();
    std::vector<u32> EventTypes() const;
    // An auth connection with this key, made active by its ready message.
    GcAuthConn* Activate(u32 key);
    // Until no lookup of the auth server runs (the hosts file is empty).
    static void WaitLookupIdle();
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
};
