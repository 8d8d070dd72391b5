// The peer's own: one connection's state, and the lock its socket and
// message procedures hold while they run.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "ServerPeer.h"

struct ServerPeer::Session {
    ExeSocketHandle sock = nullptr;
    bool game = false;
    bool closed = false;
    bool silent = false;  // SILENT_HANDSHAKE: takes everything in, answers nothing
    std::vector<u8> preamble;
    MsgConn* conn = nullptr;
    // SPLIT_HANDSHAKE: writes wait here until the pause has passed.
    bool holding = false;
    std::vector<u8> held;
    u32 perfNext = 0;
    // A game connection to the server that prepares character creation.
    bool creation = false;
    // The account preferences being saved: the total announced, the bytes so far.
    bool prefsOpen = false;
    u32 prefsTotal = 0;
    std::vector<u8> prefs;
    // A game connection: the game type and map it names, and its character.
    u32 gameType = 0;
    u32 mapId = 0;
    u8 characterId[16] = {};
    // The map road, when the map is one of the world's.
    std::unique_ptr<ServerPeerRoad> road;
};

// Taken first by every procedure and by whatever sends from outside them;
// the peer's own lock second.
std::recursive_mutex& ServerPeerProcLock();
